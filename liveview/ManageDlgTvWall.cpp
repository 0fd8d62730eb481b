/*
 * Holds the list of TV walls and sends what the live view shows to chosen screens of them.
 * OnTvWallConfig fills m_TvWalls and registers the servers with m_VmsLogins; SetTvWallTargets sets
 * the screens, and SendToTvWalls gathers the windows into one scheme task and shares them out, one
 * operation to a screen. A target counts only while the loaded list names it, so the list has to
 * come first. Login handles are copied into the application's VMS list under its lock, both after
 * a relogin and from the disconnect callback.
 */
#include "liveview/ManageDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "liveview/SplitLayouts.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/SourceAccess.h"
#include "organisation/model/TreeNodes.h"
#include "platform/tolbex/Tolbex.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "platform/win/MessageBox.h"
#include "platform/win/RegularFile.h"
#include "platform/win/WinApp.h"
#include "schemes/MonitorScheme.h"
#include "tvwall/ConfigTvWallDlg.h"
#include "tvwall/ConfigTvWnd.h"
#include "tvwall/TNLVMSOperate.h"
#include "tvwall/SendtoVMSDlg.h"
#include "tvwall/TunnelRequest.h"
#include "tvwall/TvWallRules.h"
#include "tvwall/TvWallWnd.h"
#include "tvwall/VmsChannelButton.h"
#include "tvwall/VmsSchemeStore.h"
#include "tvwall/XMLTvWallList.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

namespace {

// The fixed name is how SendToTvWalls finds the task that FillTvWallOperation has built.
constexpr char kSendTaskName[] = "sendtomatrix";
// The door's notices tell of something not done: a failure's colour.
constexpr COLORREF kDoorNoticeColour = 255;
constexpr int kPurposeVms = 2;
constexpr int kSendTimeSpan = 10;
constexpr int kSendPreset = -1;

// A screen takes video only while its server is online and the server's
// enable byte of that screen is set.
bool IsServerScreenOn(COrganizationDirectory* directory, const char* serverId, int screen)
{
    CFLServer* server = directory ? directory->FindServer(serverId) : nullptr;
    return server && directory->GetServerState(serverId) != 0 && CSourceAccess::ServerChannel(*server, screen);
}

// Callers test the device for null first; this does not.
bool IsIpc(const CFLDevice* device)
{
    return std::strcmp(device->deviceType, "IPC") == 0;
}

// The width comes from the array itself, so long text is cut and still terminated: a field of 32
// keeps at most 31 characters. Null becomes an empty string.
template <size_t N>
void CopyField(char (&field)[N], const char* text)
{
    std::snprintf(field, N, "%s", text ? text : "");
}

} // namespace

// Defined here, where CVmsChannelButton is a complete type: the entry owns its buttons through
// unique_ptr, whose deletion needs that.
CManageDlg::tagTvWallEntry::~tagTvWallEntry() = default;

// The buttons go with their entries, so a pointer kept to either is dead after this.
void CManageDlg::ClearVmsServerList()
{
    m_TvWalls.clear();
}

// A list handed in is used and saved; with a null list or a count of 0 or less the file saved
// earlier is read instead. The old walls go first, so a load that fails leaves no walls, and the
// viewers are not told.
void CManageDlg::OnTvWallConfig(const void* list, int count)
{
    ClearVmsServerList();
    if (m_strTvWallFile.IsEmpty())
        m_strTvWallFile = VmsFolder() + L"/vms.xml";
    XMLTvWallList document;
    int result = TVWALLLIST_LOAD_FAILED;
    if (list && count > 0) {
        // The server's text is kept byte for byte, written whole or not at
        // all; the text the file already holds (each login's) is not written again.
        const std::string text(static_cast<const char*>(list), static_cast<size_t>(count));
        const std::filesystem::path file = kavo::NativePath(m_strTvWallFile);
        std::string stored;
        if (!kavo::ReadRegularFile(file, stored, text.size()) || stored != text)
            kavo::CAtomicFile::Write(file, text);
        // Parsed from the text in memory, so the walls load even when the file could not be
        // written.
        result = document.Parse(text.c_str());
    } else {
        result = document.LoadFile(kavo::ToNarrow(m_strTvWallFile.GetString()).c_str());
    }
    if (result != TVWALLLIST_OK)
        return;
    m_strServerUrl = document.serverurl;
    m_strServerUrl2 = document.serverur2;
    COrganizationDirectory* directory = Directory();
    for (XMLTvWall* wall = document.GetFirstTvWall(); wall; wall = document.GetNextTvWall()) {
        auto entry = std::make_unique<tagTvWallEntry>();
        entry->title = wall->title;
        entry->id = CStringA(std::to_string(wall->id).c_str());
        entry->value1 = wall->order;
        entry->value2 = wall->id;
        entry->picture = wall->pic;
        entry->pictureWidth = wall->pic_width;
        entry->pictureHeight = wall->pic_height;
        for (XMLVmsChannel* screen = wall->GetFirstVmsChannel(); screen; screen = wall->GetNextVmsChannel()) {
            tagTvWallTarget target{};
            CopyField(target.serverId, screen->sid);
            // The list counts screens from 1 and the rest of the code from 0: num 3 becomes screen
            // 2, the index that the enable byte and the operation's screen flag use.
            target.screen = screen->num - 1;
            target.value1 = screen->width;
            target.value2 = screen->height;
            SplitScreenPosition(screen->pos, &target.posX, &target.posY);
            auto button = std::make_unique<CVmsChannelButton>();
            // If the button cannot be created, the screen is still entered below and can be sent
            // to; only its button is missing.
            if (button->Create(CString(kavo::ToWide(screen->name)), WS_CHILD | BS_OWNERDRAW, RECT{}, this, 0)) {
                button->m_nWallKey = wall->order;
                button->m_nScreenKey = screen->order;
                button->SetFont(GetFont());
                button->SetToolTip(CString(kavo::ToWide(screen->name)));
                entry->buttons.push_back(std::move(button));
            }
            // Keyed by the screen's order, the same value the button carries, so a repeated order
            // within one wall replaces the earlier target.
            entry->screens[screen->order] = target;
            entry->screenNames[screen->order] = screen->name;
            // A server offline now is logged in by the relogin timer once it is back.
            CFLServer* server = directory ? directory->FindServer(screen->sid) : nullptr;
            // Text that is not a number gives port 0 and is refused with the rest. The range is
            // tested before the cast, since 65536 would become 0 in 16 bits.
            const int port = server ? std::atoi(server->auxText2) : 0;
            if (server && server->auxText1[0] && port > 0 && port <= 65535)
                m_VmsLogins.AddServer(server->auxText1, static_cast<uint16_t>(port));
        }
        // Every wall of the list stays: the windows showing it enable a
        // screen by its server's state and the user's right at each refresh.
        m_TvWalls.push_back(std::move(entry));
    }
    // m_nTvWallListViewer names one viewer at a time, 1 being the send dialog. The viewers are
    // told only after the loop, so that they find the whole list.
    if (m_nTvWallListViewer == 1 && m_pSendToVmsDlg && m_pSendToVmsDlg->GetSafeHwnd())
        m_pSendToVmsDlg->ReloadModelsAndWalls(m_pSendToVmsDlg->GetOrigin());
    // The global alarm settings show the list on their TV-wall page.
    constexpr int kListViewerGlobalAlarm = 2;
    if (m_nTvWallListViewer == kListViewerGlobalAlarm)
        if (CCommonData* context = CCommonData::PeekInstance())
            if (auto* consumer = dynamic_cast<ITvWallListConsumer*>(context->GetWindow(SLOT_GLOBAL_ALARM)))
                consumer->RefreshTvWalls();
    // The alarm output page refills its VMS list.
    constexpr int kListViewerOutputPage = 3;
    if (m_nTvWallListViewer == kListViewerOutputPage)
        if (CCommonData* context = CCommonData::PeekInstance())
            if (auto* consumer = dynamic_cast<ITvWallListConsumer*>(context->GetWindow(SLOT_RELATE_ALARM)))
                consumer->RefreshTvWalls();
    // The tour configuration is refilled with the new walls.
    constexpr int kListViewerTourConfig = 4;
    if (CCommonData* context = CCommonData::PeekInstance(); m_nTvWallListViewer == kListViewerTourConfig && context)
        if (auto* tour = dynamic_cast<CConfigTvWallDlg*>(context->GetWindow(SLOT_CONFIG_TV_WALL)))
            tour->RefreshVmsList();
}

// Gives the order key of the first match, in the order of the walls; 0 means not found, and
// SendToTvWalls leaves such a target out.
int CManageDlg::FindVmsServer(const char* serverId, int screen) const
{
    for (const auto& wall : m_TvWalls)
        for (const auto& [key, target] : wall->screens)
            if (std::strcmp(target.serverId, serverId) == 0 && target.screen == screen)
                return key;
    return 0;
}

// The three values describe one choice and are replaced together. The vector is taken by value and
// moved, so the caller's copy is not shared.
void CManageDlg::SetTvWallTargets(int followMode, int followedWnd, std::vector<tagTvWallTarget> targets)
{
    m_nTvWallFollowMode = followMode;
    m_nTvWallFollowedWnd = followedWnd;
    m_TvWallTargets = std::move(targets);
}

bool CManageDlg::HasTvWallTargets() const
{
    // The leading :: picks the free function; without it the name would mean this member, which
    // takes no arguments.
    return ::HasTvWallTargets(m_nTvWallFollowMode, m_nTvWallFollowedWnd, m_TvWallTargets.size());
}

// Builds the send task in the scheme from the live windows: choice 1 takes those that play, 0 a
// single followed window, any other value a run of neighbouring windows. Returns 0 if the task
// cannot be made, 1 if a channel was entered, and for an empty task 1 for a VMS and -1 for other
// purposes.
int CManageDlg::FillTvWallOperation(CMonitorScheme& scheme, int choice, int* followedWnd, int purpose,
                                    int fromSelected)
{
    // Which windows go, and into which slot of the task.
    std::vector<std::pair<int, int>> used;
    int windowCount = 0;
    COrganizationDirectory* directory = Directory();
    if (choice == 1) {
        // Playing windows are packed without gaps: if windows 0, 2 and 5 play, they take slots 0,
        // 1 and 2 and the task has three windows. If none plays, the task gets the layout's count
        // with all windows empty.
        for (int i = 0; i < kMaxWindows; ++i) {
            const PaneHandle pane = m_VideoCtrl.GetWndHandle(i);
            if (!pane || !directory || directory->FindPlayingInfo(static_cast<int>(pane), nullptr) != 0)
                continue;
            used.emplace_back(i, static_cast<int>(used.size()));
        }
        windowCount = used.empty() ? m_nWndsInLayout : static_cast<int>(used.size());
    } else if (choice == 0) {
        // A negative window means the selected one, and the choice is written back so that the
        // caller goes on following that window.
        if (followedWnd && *followedWnd < 0)
            *followedWnd = m_nSelectedWnd;
        const int window = followedWnd ? *followedWnd : m_nSelectedWnd;
        const int first = GetFirstVisibleWnd();
        // Outside a VMS send the window keeps its place in the view: with window 4 first and
        // window 6 followed, the task has three windows and the channel goes to slot 2. For a VMS,
        // or with a single window shown, it is one window and slot 0.
        windowCount = purpose == kPurposeVms || m_bSingleWnd ? 1 : std::max(1, window - std::max(first, 0) + 1);
        if (window >= 0)
            used.emplace_back(window, windowCount - 1);
    } else {
        const int start = fromSelected ? m_nSelectedWnd : GetFirstVisibleWnd();
        windowCount = m_bSingleWnd ? 1 : m_nWndsInLayout;
        // Starting at window 2 with four in the layout, windows 2 to 5 go to slots 0 to 3. The run
        // ends early at kMaxWindows, and the slots left over stay empty.
        for (int k = 0; k < windowCount && start >= 0 && start + k < kMaxWindows; ++k)
            used.emplace_back(start + k, k);
    }
    // A wall screen's operation carries at most 64 windows.
    windowCount = std::min(windowCount, purpose == kPurposeVms ? kVmsOperateWindows : kSchemeWindowSlots);
    // A task left from an earlier fill of the same scheme is removed first, so its channels do not
    // mix with the new ones.
    scheme.DeleteTask(kSendTaskName);
    CSchemeTask* task = scheme.AddTask(kSendTaskName, windowCount);
    if (!task || task->SetWindowCount(windowCount) != 0)
        return 0;
    // For a VMS a task window goes with the channel it shows now; otherwise
    // it stands for every channel of the running task's window.
    CSchemeTask* running = purpose == kPurposeVms ? nullptr : GetRunningTask();
    int filled = 0;
    for (const auto& [window, slot] : used) {
        // Skips the windows that the limit above has cut off: with 64 task windows, the last slot
        // is 63.
        if (slot < 0 || slot >= windowCount || !task->m_Windows[slot])
            continue;
        // A window of the running task is copied with all its channels or, if that task window is
        // missing, left empty; it does not fall back to the channel shown.
        if (const int taskWnd = running ? GetRunningTaskWnd(window) : -1; taskWnd >= 0) {
            if (running->m_Windows[taskWnd])
                filled += CopyTaskWindowToWall(*running->m_Windows[taskWnd], *task->m_Windows[slot], directory);
            continue;
        }
        char deviceId[32] = {};
        int channel = -1;
        GetWndChannel(window, deviceId, &channel);
        CFLDevice* device = directory && deviceId[0] ? directory->FindDevice(deviceId) : nullptr;
        if (!device)
            continue;
        const bool ipc = IsIpc(device);
        CFLChannel* node = ipc ? nullptr : directory->FindChannel(device, channel);
        if (!ipc && !node)
            continue;
        // An IP camera has no channel node, so its own id, read as a number, stands for the
        // channel id, with channel number 0 and the device's name as title.
        const int channelId = ipc ? std::atoi(deviceId) : node->channelId;
        XMLChannel* entry = task->m_Windows[slot]->AddChannel(channelId, 0, kSendTimeSpan, kSendPreset, 0);
        entry->SetDeviceId(deviceId);
        entry->no = ipc ? 0 : channel;
        entry->devType = TvWallMakerCode(device->manufacturer);
        entry->SetChlTitle(ipc ? device->deviceName : node->channelName);
        ++filled;
    }
    // An empty task is still a success for a VMS: SendToTvWalls then sends operations whose
    // windows hold no channel.
    if (filled > 0)
        return 1;
    return purpose == kPurposeVms ? 1 : -1;
}

// Each channel of the task's window whose device is known and has the
// channel open goes with the task entry's fields; a known maker replaces the
// copied device type.
int CManageDlg::CopyTaskWindowToWall(CSchemeWindow& source, CSchemeWindow& target, COrganizationDirectory* directory)
{
    int copied = 0;
    for (XMLChannel* c = directory ? source.GetFirstChannel() : nullptr; c; c = source.GetNextChannel()) {
        CFLXmlNode* parent = nullptr;
        CFLXmlNode* node = nullptr;
        if (directory->FindNodeWithParent(std::to_string(c->id).c_str(), c->devType, &parent, &node) != 1)
            continue;
        auto* channel = dynamic_cast<CFLChannel*>(node);
        // The search may find a channel or a device. For a channel the device is its parent;
        // otherwise the found node itself has to be the device.
        auto* device = dynamic_cast<CFLDevice*>(channel ? parent : node);
        // Only what the user may watch goes to a wall: a channel, or an IP camera as a whole.
        if (!device || (!channel && !IsIpc(device)) ||
            !CSourceAccess::LiveStream(*device, channel ? channel->channelNumber : 0))
            continue;
        // Stream, time span and preset come from the task's entry, unlike a plain live window,
        // which is entered with fixed values.
        XMLChannel* entry = target.AddChannel(c->id, c->subStream, c->timeSpan, c->presetPos, c->devType);
        entry->SetDeviceId(device->deviceId);
        entry->no = channel ? channel->channelNumber : 0;
        if (const int maker = TvWallMakerCode(device->manufacturer))
            entry->devType = maker;
        entry->SetChlTitle(channel ? channel->channelName : device->deviceName);
        ++copied;
    }
    return copied;
}

// Reports a failure in a message box, which waits for the user; FollowTvWall makes the same send
// without one.
void CManageDlg::SendToTvWallTargets(int fromSelected)
{
    if (!SendToTvWalls(fromSelected))
        MessageBox(LangText(L"Sending to vms is defeated!"), LangText(L"System Prompt"), MB_ICONWARNING);
}

// False means only that the task could not be built. Having no follow mode or no usable screen
// counts as success, and the sends themselves are not checked.
bool CManageDlg::SendToTvWalls(int fromSelected)
{
    COrganizationDirectory* directory = Directory();
    // The map puts the screens in the order of their keys, and a screen chosen twice is sent to
    // once.
    std::map<int, tagTvWallTarget> usable;
    for (const tagTvWallTarget& target : m_TvWallTargets) {
        if (!IsServerScreenOn(directory, target.serverId, target.screen))
            continue;
        // Receiver 0 addresses no VMS: a screen of a server whose id is not
        // a number is left out, as the send dialog leaves it out.
        if (!ReadScreenReceiver(target.serverId, nullptr)) {
            std::fprintf(stderr, "TV-wall screen of \"%s\" not followed: its server id is not a number\n",
                         target.serverId);
            continue;
        }
        if (const int key = FindVmsServer(target.serverId, target.screen))
            usable[key] = target;
    }
    if (m_nTvWallFollowMode < 0 || usable.empty())
        return true;
    CMonitorScheme scheme;
    // Worked on as a copy and written back, so a negative followed window is stored as the window
    // selected at this send.
    int followed = m_nTvWallFollowedWnd;
    const int result = FillTvWallOperation(scheme, m_nTvWallFollowMode, &followed, kPurposeVms, fromSelected);
    m_nTvWallFollowedWnd = followed;
    CSchemeTask* task = result == 0 ? nullptr : scheme.FindTask(kSendTaskName);
    if (!task)
        return false;
    const std::vector<int> shares = SplitTvWallShares(task->windows, static_cast<int>(usable.size()));
    // next runs on from screen to screen while w starts again at 0: with shares of 4 and 2, the
    // first screen gets task windows 0 to 3 and the second gets 4 and 5 as its own 0 and 1.
    int next = 0;
    int index = 0;
    for (const auto& [key, target] : usable) {
        const int share = shares[static_cast<size_t>(index++)];
        // A screen without a share gets no operation at all, so nothing replaces what it shows.
        if (share == 0)
            continue;
        CTNLVMSOperate operation;
        operation.SendType = VMS_SEND_REPLACE;
        operation.Alarm = 0;
        operation.SetScreenFlag(target.screen, true);
        operation.SetWindowNum(share);
        for (int w = 0; w < share; ++w, ++next) {
            // A task window that does not exist leaves the screen's window empty but still counts
            // towards the share.
            CSchemeWindow* source = next < kSchemeWindowSlots ? task->m_Windows[next] : nullptr;
            for (XMLChannel* c = source ? source->GetFirstChannel() : nullptr; c; c = source->GetNextChannel()) {
                XMLProtocalChannel* sent =
                    operation.m_Windows[w]->AddChannel(c->id, c->subStream, c->timeSpan, c->presetPos, c->devType);
                sent->SetDeviceId(c->deviceId);
                sent->no = c->no;
                sent->SetChlTitle(c->chlTitle);
            }
        }
        // The id was accepted by ReadScreenReceiver above, so atoi does not turn a non-number into
        // receiver 0 here.
        SendTunnelRequest(operation, DORVAN_TV_WALL_OPERATE, std::atoi(target.serverId));
    }
    return true;
}

// Does nothing unless the follow rule covers this window. A failed send is logged and shown in the
// message bar, so following never stops the user with a box.
void CManageDlg::FollowTvWall(int window)
{
    if (!FollowRuleSends(m_nTvWallFollowMode, m_nTvWallFollowedWnd, window) || SendToTvWalls(0))
        return;
    const CString text = LangText(L"Sending to vms is defeated!");
    if (CCommonData* context = CCommonData::PeekInstance())
        context->GetRequestDoor().LogNotice(DorvanLogOp::WallPacket, true, text);
    ShowDoorNotice(text);
}

// Every VMS of the login's list is logged in, also one that no wall screen
// names, besides the servers behind the walls.
int CManageDlg::ReloginVmsServers()
{
    if (auto* app = dynamic_cast<ITvWallApp*>(AfxGetApp())) {
        std::vector<std::pair<std::string, int>> listed;
        {
            // The list is copied under its lock and the lock released before the logins are
            // touched. SyncVmsListHandles takes the same lock further down, which would be
            // undefined behaviour while this thread still held it.
            CVmsSchemeStore& store = app->GetVmsStore();
            std::lock_guard<std::mutex> hold(store.m_csVmsList);
            for (const auto& entry : store.m_VmsList)
                listed.emplace_back(entry->ip, entry->port);
        }
        for (const auto& [ip, port] : listed)
            if (!ip.empty() && port > 0 && port <= 65535)
                m_VmsLogins.AddServer(ip, static_cast<uint16_t>(port));
    }
    // Callbacks are set for each handle that Relogin returns. The disconnect callback gets this
    // dialog as a raw pointer, so the dialog has to outlive the logins; messages are received and
    // dropped.
    for (int handle : m_VmsLogins.Relogin(&TOLBEX_Login)) {
        TOLBEX_SetDisconnectCallback(handle, &CManageDlg::OnVmsDisconnect, this);
        TOLBEX_SetMessageCallback(handle, [](int, const char*, void*) {}, nullptr);
    }
    SyncVmsListHandles();
    ShowVmsStatesInTourConfig();
    // A withdrawal of a grant change that a VMS refused (a login lost
    // meanwhile) is tried again through the logins live now.
    if (CCommonData* context = CCommonData::PeekInstance())
        context->GetRequestDoor().RetryRefusedVmsWithdrawals();
    return 1;
}

void CManageDlg::ShowVmsStatesInTourConfig()
{
    CCommonData* context = CCommonData::PeekInstance();
    if (auto* tour = context ? dynamic_cast<CConfigTvWallDlg*>(context->GetWindow(SLOT_CONFIG_TV_WALL)) : nullptr)
        tour->ShowVmsState();
}

LRESULT CManageDlg::OnVmsLoginLost(WPARAM, LPARAM)
{
    ShowVmsStatesInTourConfig();
    return 0;
}

// Copies the live handles into the application's VMS list, matching on both address and port. Each
// entry is set to 0 first, so one whose login is gone does not keep a stale handle.
void CManageDlg::SyncVmsListHandles()
{
    auto* app = dynamic_cast<ITvWallApp*>(AfxGetApp());
    if (!app)
        return;
    const std::vector<tagVmsLoginEntry> logins = m_VmsLogins.Entries();
    CVmsSchemeStore& store = app->GetVmsStore();
    std::lock_guard<std::mutex> hold(store.m_csVmsList);
    for (const auto& entry : store.m_VmsList) {
        entry->loginHandle = 0;
        for (const tagVmsLoginEntry& login : logins)
            if (login.address == entry->ip && login.port == entry->port && login.handle > 0)
                entry->loginHandle = login.handle;
    }
}

// The user pointer is the dialog given at registration. The login is updated before the sync,
// which would otherwise copy the lost handle again, and the window message goes last, so the list
// is current when it is handled.
void CManageDlg::OnVmsDisconnect(const char* address, int port, int handle, void* user)
{
    std::printf("\n %s:%d disconnect, loginId = %d", address ? address : "", port, handle);
    std::fflush(stdout);
    if (auto* panel = static_cast<CManageDlg*>(user)) {
        panel->m_VmsLogins.OnDisconnect(address, port, handle);
        panel->SyncVmsListHandles();
        // Windows are the interface thread's: the state line is shown there.
        panel->PostMessage(kMsgVmsLoginLost);
    }
}

// Refreshes the online states of the two wall windows that exist at the time; a slot that is
// empty, of another class or without a handle is skipped.
LRESULT CManageDlg::OnOrgReloaded(WPARAM, LPARAM)
{
    CCommonData* context = CCommonData::PeekInstance();
    if (!context)
        return 0;
    if (auto* wall = dynamic_cast<CTvWallWnd*>(context->GetWindow(SLOT_TV_WALL)); wall && wall->GetSafeHwnd())
        wall->UpdateOnlineStates();
    if (auto* cell = dynamic_cast<CConfigTvWnd*>(context->GetWindow(SLOT_CONFIG_TV)); cell && cell->GetSafeHwnd())
        cell->UpdateOnlineStates();
    return 0;
}

// The bar is started and placed at each notice before the text is added, so a caller needs no
// preparation.
void CManageDlg::ShowDoorNotice(const CString& text)
{
    m_MsgBar.Start(this);
    m_MsgBar.Reposition();
    m_MsgBar.AddMessage(kDoorNoticeColour, text);
}
