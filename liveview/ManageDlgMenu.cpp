/*
 * Fills the window menu of a right click and carries out its commands. Each row of kWndCommands
 * ties a command id to the rule that enables it and to its handler: OnCtrlRightClick tests the
 * rules against a tagWndMenuState to enable the menu's items, and OnWndCommand runs the handler
 * found by the same id. Handlers for a single window act on m_nSelectedWnd, so the right click
 * stores the selection before it gathers the state. Closing a channel or all windows appends one
 * job per play entry to the video request queue.
 */
#include "liveview/ManageDlg.h"

#include "core/context/CommonData.h"
#include "core/events/VideoRequestQueue.h"
#include "core/language/InitLanguage.h"
#include "core/roles/BottomToolTargets.h"
#include "core/roles/DeviceTreeTargets.h"
#include "core/roles/SoundOwner.h"
#include "core/roles/WindowRights.h"
#include "liveview/BottomToolDlg.h"
#include "liveview/ColorDlg.h"
#include "liveview/PTZControlDlg.h"
#include "liveview/RemoteDlg.h"
#include "liveview/SplitLayouts.h"
#include "organisation/model/OrganizationDirectory.h"
#include "liveview/MenuDlg.h"
#include "platform/win/Monitor.h"
#include "platform/win/SysMetrics.h"
#include "res/resource.h"

#include <cstring>
#include <utility>

// The window menu of a right click and the window commands behind it.

namespace {

// Rights byte of saving windows to a task.
constexpr int kRightTask = 2;
// Mode of MarkTaskWindows that releases the task windows.
constexpr int kReleaseTaskWindows = 5;
// Method 48's answer for a window a running task owns.
constexpr int kTaskWindowMode = 2;

// "MapToVMS" reaches no handler and is not offered.
const CManageDlg::tagWndCommand kWndCommands[] = {
    {{ID_WND_CLOSE, L"CloseCurrentWnd", -1, EWndCondition::NotTask}, &CManageDlg::OnCloseWindow},
    {{ID_WND_CLOSE_ALL, L"CloseAllWindow", -1, EWndCondition::Always}, &CManageDlg::OnCloseAllWindows},
    {{ID_WND_AUDIO, L"Audio", -1, EWndCondition::Open}, &CManageDlg::OnAudio},
    {{ID_WND_COLOR, L"Color", -1, EWndCondition::Open}, &CManageDlg::OnColor},
    {{ID_WND_RECORD, L"Start Record", -1, EWndCondition::Open}, &CManageDlg::OnRecord},
    {{ID_WND_CATCH_PIC, L"CatchPIC", -1, EWndCondition::Open}, &CManageDlg::OnCatchPicture},
    {{ID_WND_VOICE_TALK, L"StartVoiceTalk", -1, EWndCondition::Open}, &CManageDlg::OnVoiceTalkCommand},
    {{ID_WND_SAVE_TO_TASK, L"SaveToTask", kRightTask, EWndCondition::Open}, &CManageDlg::OnSaveToTask},
    {{ID_WND_CLOSE_CHANNEL, nullptr, -1, EWndCondition::Open}, &CManageDlg::OnCloseChannelWindows},
    {{ID_WND_MOUSE_PTZ, nullptr, -1, EWndCondition::Open}, &CManageDlg::OnMousePtzCommand},
    // Reached only from the skinned menu, under the ids of its items.
    {{IDC_MENU_FAV, L"Favorite", -1, EWndCondition::Always}, &CManageDlg::OnAddToFavorites},
    {{IDC_MENU_SEND_PB, L"SendPb", WindowRightByte(GUARDED_PLAYBACK_PAGE), EWndCondition::OnlineChannel}, &CManageDlg::OnPlaybackFromWnd},
    {{IDC_MENU_EMAP, L"MapPos", WindowRightByte(GUARDED_MAP), EWndCondition::OnMap}, &CManageDlg::OnLocateOnMap},
};

// The skinned menu's items that run a window command.
constexpr std::pair<UINT, UINT> kMenuItemCommands[] = {
    {IDC_MENU_TALK, ID_WND_VOICE_TALK}, {IDC_MENU_PIC, ID_WND_CATCH_PIC},    {IDC_MENU_RECORD, ID_WND_RECORD},
    {IDC_MENU_CLOSE, ID_WND_CLOSE},     {IDC_MENU_AUDIO, ID_WND_AUDIO},      {IDC_MENU_COLOR, ID_WND_COLOR},
    {IDC_MENU_TASK, ID_WND_SAVE_TO_TASK}, {IDC_MENU_FAV, IDC_MENU_FAV},        {IDC_MENU_SEND_PB, IDC_MENU_SEND_PB},
    {IDC_MENU_EMAP, IDC_MENU_EMAP},
};

// Appends a close job for one play entry. The pane argument is the window's handle, not its index
// in the grid; the callers cast the PaneHandle to int for it.
void QueueClose(CVideoRequestQueue& queue, int pane, const tagPlayInfo& entry)
{
    tagVideoRequest job{};
    job.kind = 1;
    job.phase = 0;
    job.priority = 1;
    job.windowKey = pane;
    // Copies the full length of the job's field, so the entry's array must be at least as long.
    std::memcpy(job.deviceId, entry.deviceId, sizeof job.deviceId);
    job.channel = entry.channel;
    job.stream = 0;
    queue.Append(job);
}

} // namespace

// The span views the static table, so it stays valid and nothing is copied.
std::span<const CManageDlg::tagWndCommand> CManageDlg::WndCommands()
{
    return kWndCommands;
}

// Returns the row with this id, or null for an id that has none; callers must test for null. The
// pointer leads into the static table and is not to be freed.
const CManageDlg::tagWndCommand* CManageDlg::FindWndCommand(UINT id)
{
    for (const tagWndCommand& command : kWndCommands)
        if (command.rule.id == id)
            return &command;
    return nullptr;
}

void CManageDlg::OnWndCommand(UINT nID)
{
    // The panel's close-all button has an id of its own and is mapped to the menu's row, so both
    // run the same handler.
    const tagWndCommand* command = FindWndCommand(nID == IDC_MANAGE_CLOSE_ALL ? ID_WND_CLOSE_ALL : nID);
    if (command && command->handler)
        (this->*(command->handler))();
}

tagWndMenuState CManageDlg::GetWndMenuState()
{
    tagWndMenuState state;
    // With no window selected the handle stays empty and every window flag below comes out false;
    // the rights are still gathered.
    const PaneHandle pane = m_nSelectedWnd >= 0 ? m_VideoCtrl.GetWndHandle(m_nSelectedWnd) : PaneHandle();
    state.open = pane && IsWndOpen(pane);
    state.taskWindow = pane && m_VideoCtrl.GetWndMode(pane) == kTaskWindowMode;
    // The channel's state and its place on the map are asked for only when the window is open.
    state.channelOnline = state.open && IsWndChannelOnline(pane) != 0;
    state.onMap = state.open && IsWndOnMap(pane) != 0;
    if (ILiveViewApp* app = App()) {
        // The application answers a right with the all-rights flag included.
        for (int right : {kRightTask, WindowRightByte(GUARDED_PLAYBACK_PAGE), WindowRightByte(GUARDED_MAP)})
            if (app->HasUserRight(right))
                state.rights.push_back(right);
    }
    return state;
}

void CManageDlg::OnCtrlRightClick(int window, int x, int y)
{
    (void)window;
    // A colour dialog that still serves a channel is closed before the selection changes.
    if (m_pColorDlg && m_pColorDlg->ServesChannel())
        m_pColorDlg->OnClose();
    // The selection comes from the control's current window, not from the event's window argument.
    // It has to be stored here, since the title and the menu state below are made from it.
    m_nSelectedWnd = m_VideoCtrl.GetCurWnd();
    NotifyPtzOfSelection();
    ShowWndChannelInPeers();
    CMenuDlg* menu = m_pMenuDlg.get();
    if (!menu || !menu->GetSafeHwnd())
        return;
    const tagWndMenuState state = GetWndMenuState();
    CString title;
    // Windows count from 0 in the code and from 1 on the screen: index 0 is titled with number 1.
    title.Format(LangText(L"Window:%d"), m_nSelectedWnd + 1);
    menu->SetTitle(title);

    // Talk, record and audio have two items each. The same menu object serves every right click,
    // so the plain items are shown and the _SEL ones hidden again before the updates below run.
    for (UINT id : {IDC_MENU_TALK, IDC_MENU_RECORD, IDC_MENU_AUDIO})
        menu->ShowItem(id, true);
    for (UINT id : {IDC_MENU_TALK_SEL, IDC_MENU_RECORD_SEL, IDC_MENU_AUDIO_SEL})
        menu->ShowItem(id, false);
    menu->EnableStreamItems(state.open);
    // Each item that runs a window command follows that command's row.
    for (const auto& [item, command] : kMenuItemCommands) {
        // An item whose command has no row or no handler is disabled. The picture item, for
        // instance, follows the row of ID_WND_CATCH_PIC, whose condition is an open window.
        const tagWndCommand* row = FindWndCommand(command);
        menu->EnableItem(item, row && row->handler && IsWndCommandEnabled(row->rule, state));
    }
    // "PbNow" has no command.
    menu->EnableItem(IDC_MENU_PLAY_PB, false);
    menu->EnableItem(IDC_MENU_SYN, HasTvWallTargets());
    UpdateTalkMenuItem(state.open);
    UpdateRecordMenuItem(state.open);

    const POINT cursor = {x, y};
    RECT monitor = {0, 0, 0, 0};
    MONITORINFO info{};
    // GetMonitorInfo fails unless cbSize is set beforehand. If it fails, the primary screen's size
    // from 0, 0 stands in, so the menu still gets a rectangle to be placed in.
    info.cbSize = sizeof info;
    if (GetMonitorInfo(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &info))
        monitor = info.rcMonitor;
    else
        monitor = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    menu->ShowAt(PlaceWndMenu(cursor, monitor, kWndMenuWidth, kWndMenuHeight), SIZE{kWndMenuWidth, kWndMenuHeight});
    if (m_pRemoteDlg && m_pRemoteDlg->GetSafeHwnd())
        m_pRemoteDlg->UpdateKeys();
}

void CManageDlg::OnCloseWindow()
{
    if (m_nSelectedWnd < 0)
        return;
    const PaneHandle pane = m_VideoCtrl.GetWndHandle(m_nSelectedWnd);
    // OnWndCommand runs a handler without testing its rule, so a window owned by a task is turned
    // away here as well.
    if (!pane || m_VideoCtrl.GetWndMode(pane) == kTaskWindowMode)
        return;
    // CloseWndStreams and RefreshWnd take the grid index, whereas SetTitle and SetWndStateIcon
    // take the window's handle.
    CloseWndStreams(m_nSelectedWnd);
    m_VideoCtrl.SetTitle(pane, L"", 0);
    m_VideoCtrl.SetWndStateIcon(pane, 2, 1, 0);
    m_VideoCtrl.RefreshWnd(m_nSelectedWnd);
}

void CManageDlg::OnCloseChannelWindows()
{
    if (m_pPtzControl && m_pPtzControl->GetSafeHwnd())
        m_pPtzControl->OnCurrentVideoStopped();
    // The id starts out empty and stays so when no window is selected; nothing is closed then,
    // though the PTZ panel has already been told.
    char deviceId[32] = {};
    int channel = -1;
    if (m_nSelectedWnd >= 0)
        GetWndChannel(m_nSelectedWnd, deviceId, &channel);
    if (deviceId[0])
        CloseChannelWnds(deviceId, channel);
}

// Only the windows that show the channel go idle: a window playing another
// channel keeps its mark.
void CManageDlg::CloseChannelWnds(const char* deviceId, int channel)
{
    COrganizationDirectory* directory = Directory();
    CVideoRequestQueue* queue = GetVideoRequestQueue(CCommonData::PeekInstance());
    // Without the directory or the queue no window is touched, so none is marked idle while its
    // stream has no close job.
    if (!directory || !queue)
        return;
    for (int i = 0; i < kMaxWindows; ++i) {
        const PaneHandle pane = m_VideoCtrl.GetWndHandle(i);
        if (!pane)
            continue;
        std::vector<tagPlayInfo> entries;
        directory->GetWndPlayInfo(static_cast<int>(pane), entries);
        bool shown = false;
        for (const tagPlayInfo& entry : entries) {
            // The comparison stops at the field's length, so an id that fills the whole array is
            // not read past its end.
            if (entry.channel != channel || std::strncmp(entry.deviceId, deviceId, sizeof entry.deviceId) != 0)
                continue;
            QueueClose(*queue, static_cast<int>(pane), entry);
            shown = true;
        }
        // A window may hold several entries for the channel: each gets its own job, but the window
        // goes idle once. If windows 0 and 3 show the channel with one entry each, two jobs are
        // queued and both windows go idle.
        if (shown) {
            m_VideoCtrl.SetWndIdle(i, TRUE);
            ReleaseFromZoom(i);
        }
    }
}

void CManageDlg::OnCloseAllWindows()
{
    // The order matters to the task bar: it releases the task windows before anything is closed
    // and is told to stop the task last. CloseAllWnds does not test the window mode, so task
    // windows are closed along with the others.
    CBottomToolDlg* bar = m_pBottomBar.get();
    if (bar)
        bar->MarkTaskWindows(kReleaseTaskWindows);
    if (m_pPtzControl && m_pPtzControl->GetSafeHwnd())
        m_pPtzControl->OnAllVideoClosed();
    CloseAllWnds();
    if (bar)
        bar->StopTaskFromPanel();
}

// Like CloseWndStreams, the close jobs are queued without a pause between
// them; the queue's worker spaces them 5 ms apart.
void CManageDlg::CloseAllWnds()
{
    COrganizationDirectory* directory = Directory();
    CVideoRequestQueue* queue = GetVideoRequestQueue(CCommonData::PeekInstance());
    for (int i = 0; i < kMaxWindows; ++i) {
        const PaneHandle pane = m_VideoCtrl.GetWndHandle(i);
        if (!pane)
            continue;
        // Unlike in CloseChannelWnds, the window is made idle and its title cleared even without a
        // directory or queue; only the close jobs are left out then.
        m_VideoCtrl.SetWndIdle(i, TRUE);
        ReleaseFromZoom(i);
        if (directory && queue) {
            std::vector<tagPlayInfo> entries;
            directory->GetWndPlayInfo(static_cast<int>(pane), entries);
            for (const tagPlayInfo& entry : entries)
                QueueClose(*queue, static_cast<int>(pane), entry);
        }
        m_VideoCtrl.SetTitle(pane, L"", 0);
        m_VideoCtrl.SetWndStateIcon(pane, 2, 1, 0);
        m_VideoCtrl.RefreshWnd(i);
    }
}

// Switches the sound of the selected window on or off. The first entry in state 1 decides and ends
// the loop; entries in other states are passed over, and if none is in state 1 nothing happens.
void CManageDlg::OnAudio()
{
    CCommonData* context = CCommonData::PeekInstance();
    COrganizationDirectory* directory = Directory();
    if (!context || !directory || m_nSelectedWnd < 0)
        return;
    const PaneHandle pane = m_VideoCtrl.GetWndHandle(m_nSelectedWnd);
    std::vector<tagPlayInfo> entries;
    directory->GetWndPlayInfo(static_cast<int>(pane), entries);
    for (const tagPlayInfo& entry : entries) {
        if (entry.state != 1)
            continue;
        // Sound is asked for and closed under the live view's owner mark, which is also the mark
        // it is opened with below.
        if (context->IsSoundOn(entry.deviceId, entry.channel, SOUND_OWNER_LIVE_VIEW))
            context->CloseSoundIf(entry.deviceId, entry.channel, SOUND_OWNER_LIVE_VIEW);
        else
            context->OpenSound(static_cast<int>(pane), entry.deviceId, entry.channel, SOUND_OWNER_LIVE_VIEW);
        return;
    }
}
