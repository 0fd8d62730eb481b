/*
 * Turns events of the four-pane alarm video control into device selections, a context menu and
 * voice talk actions. Events enter through OnAlarmVideoEvent; what the current pane plays is read
 * afresh from the directory by CurrentPanePlay, and selection and menu state both follow from it.
 * The member m_talkFromAlarmVideo marks a talk started here, and whoever changes it must call
 * TellEngineTalk afterwards. Menu and strip button keep the state last written to them, so
 * UpdateVideoWndMenu has to follow a change of pane, play or talk.
 */
#include "alarm/centre/AlarmDlg.h"

#include "alarm/centre/AlarmVideoMenuRules.h"
#include "alarm/centre/RelateWndToolDlg.h"
#include "core/context/CommonData.h"
#include "core/language/ErrorMessages.h"
#include "core/language/InitLanguage.h"
#include "core/roles/AlarmTalkHandOver.h"
#include "core/roles/LiveViewTargets.h"
#include "core/roles/WindowRights.h"
#include "core/roles/WindowSlots.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/SourceAccess.h"
#include "organisation/state/DeviceState.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "platform/dorvan/DorvanRecords.h"
#include "platform/win/Cursor.h"

#include <cstring>
#include <optional>
#include <string>

// The panes of the alarm video area as the operator works them: what a
// click selects, the pane menu and the strip's talk button, a talk started
// from a pane and the live view's results for the panes.

namespace {

constexpr int kEventContextMenu = 1;
constexpr int kEventClick = -600;
constexpr int kEventDblClick = -601;
constexpr int kGetCurrentPane = 19;
constexpr int kShowOnePane = 17;
// Items of the "AlarmVideo" menu.
constexpr UINT kMenuMapToVms = 32797;
constexpr UINT kMenuSendToPlayback = 32847;

// A field filled to its full width has no terminator, so the length is bounded by width instead of
// being left to the string constructor.
std::string FieldText(const char* text, size_t width)
{
    return std::string(text, strnlen(text, width));
}

// The same channel playing, or nothing playing either time.
bool SamePlay(const std::optional<tagPlayInfo>& now, const std::optional<tagPlayInfo>& before)
{
    // Two idle states count as equal, so a menu opened on an idle pane still acts if the pane is
    // idle afterwards; playing against idle is a mismatch.
    if (!now || !before)
        return !now && !before;
    return std::strncmp(now->deviceId, before->deviceId, sizeof(now->deviceId)) == 0 &&
           now->channel == before->channel;
}

IAlarmTalkHandOver* TalkHandOver()
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? dynamic_cast<IAlarmTalkHandOver*>(context->GetAlarmEngine()) : nullptr;
}

} // namespace

// The control knows panes by number, the directory by window handle, so AlarmPaneHandle translates
// first; 0 means there is no such pane. Every failure on the way gives nullopt, which callers
// treat the same as an idle pane.
std::optional<tagPlayInfo> CAlarmDlg::CurrentPanePlay()
{
    if (!m_alarmVideo.GetSafeHwnd())
        return std::nullopt;
    const int pane = AlarmPaneHandle(m_alarmVideo.InvokeHelper(kGetCurrentPane, {}).Int());
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    if (pane == 0 || !directory)
        return std::nullopt;
    std::vector<tagPlayInfo> playing;
    if (directory->GetWndPlayInfo(pane, playing) != 0)
        return std::nullopt;
    // Only an entry with state 1 counts as playing. It is returned as a copy, because the vector
    // ends with this call.
    for (const tagPlayInfo& entry : playing)
        if (entry.state == 1)
            return entry;
    return std::nullopt;
}

// Without a context or a panel this returns 0 and leaves the outputs untouched, so callers
// initialise them first. Null may be passed for a value the caller doesn't need.
int CAlarmDlg::MainPanelTalk(std::string* deviceId, int* channel, int* kind)
{
    CCommonData* context = CCommonData::PeekInstance();
    auto* panel = dynamic_cast<IManageDlgTalkRecord*>(context ? context->GetWindow(SLOT_MANAGE) : nullptr);
    return panel ? panel->GetTalkRecord(deviceId, channel, kind) : 0;
}

void CAlarmDlg::ToggleAlarmVideoTalk()
{
    if (!m_alarmVideo.GetSafeHwnd())
        return;
    const int current = m_alarmVideo.InvokeHelper(kGetCurrentPane, {}).Int();
    CCommonData* context = CCommonData::PeekInstance();
    if (auto* panel = dynamic_cast<IManageDlgAlarmTarget*>(context ? context->GetWindow(SLOT_MANAGE) : nullptr))
        panel->ToggleVoiceTalkOfWnd(AlarmPaneHandle(current));
    // The mark is set before TellEngineTalk because that call sends the member's present value.
    m_talkFromAlarmVideo = 1;
    TellEngineTalk();
}

// The engine decides whether a talk holds an alarm's video on the live
// view's talk as it stands: it is told the mark with the panel's current
// talk whenever either changes (the panel reports every change of its talk).
void CAlarmDlg::TellEngineTalk()
{
    IAlarmTalkHandOver* engine = TalkHandOver();
    if (!engine)
        return;
    std::string deviceId;
    int channel = -1;
    // Without a talk the engine gets an empty id and channel -1, whatever the outputs held.
    if (MainPanelTalk(&deviceId, &channel, nullptr) == 0) {
        deviceId.clear();
        channel = -1;
    }
    engine->SetTalkHandOver(m_talkFromAlarmVideo, deviceId.c_str(), channel);
}

// Opens no menu: the engine is told the talk first, then the menu items and the strip's button are
// brought up to date.
void CAlarmDlg::ShowVideoWndMenu()
{
    TellEngineTalk();
    UpdateVideoWndMenu();
}

bool CAlarmDlg::IsLinkTalkedTo(const tagAlarmVideoLink& link)
{
    std::string deviceId;
    int channel = -1;
    if (MainPanelTalk(&deviceId, &channel, nullptr) == 0)
        return false;
    // Device and channel must both match: a talk to channel 0 of a device doesn't count for a link
    // to its channel 1.
    return deviceId == FieldText(link.linkedDeviceId, sizeof(link.linkedDeviceId)) && channel == link.linkedChannel;
}

// The main panel ends the voice talk started from a pane and reopens its channel.
void CAlarmDlg::EndAlarmVideoTalk()
{
    CCommonData* context = CCommonData::PeekInstance();
    if (auto* panel = dynamic_cast<IManageDlgRouting*>(context ? context->GetWindow(SLOT_MANAGE) : nullptr))
        panel->OpenChannelInWindow(1, 0);
    // Cleared after the panel has acted and before the engine is told, so the engine receives 0
    // together with the talk that remains.
    m_talkFromAlarmVideo = 0;
    TellEngineTalk();
}

void CAlarmDlg::OnAlarmVideoEvent(int eventId)
{
    if (eventId == kEventDblClick) {
        OnAlarmVideoDblClick();
        return;
    }
    if (eventId != kEventClick && eventId != kEventContextMenu)
        return;
    // A left click and a context click both select the source and refresh the menu first; a left
    // click then stops, as it has no popup.
    SelectPaneSource();
    UpdateVideoWndMenu();
    CMenu* popup = eventId == kEventContextMenu ? m_videoMenu.GetSubMenu(0) : nullptr;
    if (!popup || !m_alarmVideo.GetSafeHwnd())
        return;
    // The menu is made for what the pane plays now; an alarm's linkage may
    // end it or open another channel in the pane while the menu is open.
    const int pane = m_alarmVideo.InvokeHelper(kGetCurrentPane, {}).Int();
    const std::optional<tagPlayInfo> shown = CurrentPanePlay();
    POINT cursor{};
    GetCursorPos(&cursor);
    // TrackPopupMenu runs its own message loop, in which this dialog may be destroyed. The handle
    // is kept in a local so that it can be tested without reading a member.
    const HWND self = m_hWnd;
    const UINT chosen =
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, cursor.x, cursor.y, this);
    // The IsWindow test has to stand before anything that reads a member. A choice is dropped if
    // the pane changed meanwhile: opened on pane 2 playing channel 3, it no longer counts once
    // pane 2 plays channel 5.
    if (chosen == 0 || !::IsWindow(self) || !m_alarmVideo.GetSafeHwnd() ||
        m_alarmVideo.InvokeHelper(kGetCurrentPane, {}).Int() != pane || !SamePlay(CurrentPanePlay(), shown))
        return;
    // With TPM_RETURNCMD the menu only returns the chosen id, so the command is sent here and
    // reaches the ordinary command handlers.
    SendMessage(WM_COMMAND, chosen);
}

void CAlarmDlg::SelectPaneSource()
{
    const std::optional<tagPlayInfo> entry = CurrentPanePlay();
    CCommonData* context = CCommonData::PeekInstance();
    if (!entry || !context)
        return;
    const std::string deviceId = FieldText(entry->deviceId, sizeof(entry->deviceId));
    // The window object can exist before or after its window does, hence the handle test beside
    // the cast. An idle pane never gets here, so the earlier selection stays.
    if (auto* list = dynamic_cast<CDeviceState*>(context->GetWindow(SLOT_DEVICE_STATE)); list && list->GetSafeHwnd())
        list->SelectDevice(deviceId.c_str());
    if (auto* tree = dynamic_cast<CDeviceTreeDlg*>(context->GetWindow(SLOT_DEVICE_TREE)); tree && tree->GetSafeHwnd())
        tree->SelectChannelItem(deviceId.c_str(), entry->channel);
}

// A double click shows the current pane alone, the next one all four again.
void CAlarmDlg::OnAlarmVideoDblClick()
{
    m_singlePane = m_singlePane == 0 ? 1 : 0;
    if (m_alarmVideo.GetSafeHwnd())
        m_alarmVideo.InvokeHelper(kShowOnePane, {CMarletArg::I4(m_singlePane)});
    UpdateVideoWndMenu();
}

void CAlarmDlg::UpdateVideoWndMenu()
{
    if (!m_alarmVideo.GetSafeHwnd())
        return;
    const int current = m_alarmVideo.InvokeHelper(kGetCurrentPane, {}).Int();
    CMenu* popup = m_videoMenu.GetSubMenu(0);
    if (current < 0 || popup == nullptr)
        return;
    const std::optional<tagPlayInfo> entry = CurrentPanePlay();
    bool deviceFound = false;
    bool canTalk = false;
    AlarmPaneTalk talk;
    if (entry) {
        const std::string deviceId = FieldText(entry->deviceId, sizeof(entry->deviceId));
        std::string talkDevice;
        talk.state = MainPanelTalk(&talkDevice, nullptr, &talk.kind);
        // Only the device is compared, so a talk to another channel of the same device also counts
        // as the same.
        talk.sameDevice = talkDevice == deviceId;
        if (COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance()))
            if (CFLDevice* device = directory->FindDevice(deviceId.c_str())) {
                deviceFound = true;
                // Talking needs the control right on the device; a device absent from the
                // directory leaves both flags false.
                canTalk = CSourceAccess::Device(*device, SourceUse::Control);
            }
    }
    // Enabled as "send_to_playback" acts: by the right its opener asks and the pane's linked channel.
    const bool mayPlayBack = UserMayOpen(GUARDED_PLAYBACK_PAGE) && CurrentPanePlaybackTarget().has_value();
    const AlarmVideoMenuState menu = AlarmVideoMenuFor(!entry, deviceFound, canTalk, talk, mayPlayBack);
    CInitLanguage* language = CInitLanguage::GetInstance();
    // The first refresh removes the item; later calls find nothing to delete and change nothing.
    popup->DeleteMenu(kMenuMapToVms, MF_BYCOMMAND);
    popup->ModifyMenu(CAlarmDlg::kVideoMenuSendToRemote, MF_BYCOMMAND | MF_STRING, CAlarmDlg::kVideoMenuSendToRemote,
                      language->GetText(L"send_to_remote"));
    popup->ModifyMenu(kMenuSendToPlayback, MF_BYCOMMAND | MF_STRING, kMenuSendToPlayback,
                      language->GetText(L"send_to_playback"));
    // Enabling comes after ModifyMenu, which replaces the item's state along with its text; in the
    // other order a greyed item would become enabled again.
    popup->EnableMenuItem(kMenuSendToPlayback, MF_BYCOMMAND | (menu.playbackEnabled ? MF_ENABLED : MF_GRAYED));
    popup->ModifyMenu(CAlarmDlg::kVideoMenuTalk, MF_BYCOMMAND | MF_STRING, CAlarmDlg::kVideoMenuTalk,
                      language->GetText(menu.talkText));
    popup->EnableMenuItem(CAlarmDlg::kVideoMenuTalk, MF_BYCOMMAND | (menu.talkEnabled ? MF_ENABLED : MF_GRAYED));
    if (m_relateTool)
        m_relateTool->ShowTalkState(menu.talkEnabled, menu.talkPressed);
}

void CAlarmDlg::OnVideoMenuTalk()
{
    // The toggle doesn't refresh the menu itself, so the refresh follows it and reads the panel's
    // new talk.
    ToggleAlarmVideoTalk();
    UpdateVideoWndMenu();
}

void CAlarmDlg::OnAlarmVideoResult(const tagLogicMsg& record)
{
    // Only a non-zero arg1 raises a notice, which points at the caller's record instead of copying
    // it. The menu is refreshed either way, as the result may concern what the pane plays.
    if (record.arg1 != 0) {
        tagResultNotice notice{};
        notice.nRequester = tagResultNotice::LIVE_VIEW;
        notice.nStatus = 3;
        notice.pEvent = &record;
        ShowOperationResult(notice);
    }
    UpdateVideoWndMenu();
}
