/*
 * Drives the single voice talk through m_talk, whose state goes from none through setting up to
 * running and back. The toggles post a request and rewrite the block at once, without waiting;
 * OnVoiceTalkResult later settles it from the answer and has to tell an answer to the present talk
 * from a late one to a talk already left. OpenChannelInWindow is the check that drops a running
 * talk, and RecordTalk asks for its recording. The panes, menus and bars are drawn from the block,
 * so a change to it has to be followed by a refresh of the controls.
 */
#include "liveview/ManageDlg.h"

#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "core/roles/BottomToolTargets.h"
#include "core/roles/LiveViewTargets.h"
#include "core/roles/SoundOwner.h"
#include "core/roles/WndRecordTargets.h"
#include "core/roles/WndTalkTargets.h"
#include "liveview/CaptureNames.h"
#include "liveview/MenuDlg.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/SourceAccess.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Time.h"
#include "platform/win/WinApp.h"
#include "res/resource.h"
#include "tvwall/TNLVMSOperate.h"
#include "tvwall/TunnelRequest.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Voice talk with a device: at most one at a time, held in the talk block,
// started and stopped by requests whose answers come back as events 701 and
// 702; the talk check that ends a talk whose window or device went away, and
// the talk recording.

namespace {

// Method 48's answer for a window a running task owns.
constexpr int kTaskWindowMode = 2;
// Method 40's talk actions and images.
constexpr int kTalkIconOn = 4;
constexpr int kTalkIconOff = 6;
constexpr int kTalkImage = 7;
constexpr int kTalkRecordedImage = 8;
// Send types of the Tunnel notice after a talk started or stopped.
constexpr int kNoticeTalkStarted = 6;
constexpr int kNoticeTalkStopped = 7;

// Looks the window up anew at each call and gives null when the context, the window, its handle or
// the wanted role is missing, so a caller needs only one test. The result should not be kept,
// because the window may be closed later.
template <class Role>
Role* Peer(WindowSlot slot)
{
    CCommonData* context = CCommonData::PeekInstance();
    CWnd* window = context ? context->GetWindow(slot) : nullptr;
    return window && window->GetSafeHwnd() ? dynamic_cast<Role*>(window) : nullptr;
}

// The length is bounded by the field's width because a fixed-size field filled to its last byte
// has no terminator. A null field gives an empty string.
std::string Text(const char* field, size_t width)
{
    return field ? std::string(field, strnlen(field, width)) : std::string();
}

// The second PathIsDirectory covers a folder that someone else creates between the first test and
// CreateDirectory, which then fails although the folder exists. Only the last level is created, so
// parents have to be ensured first.
bool EnsureFolder(const CString& folder)
{
    return PathIsDirectory(folder) || CreateDirectory(folder, nullptr) || PathIsDirectory(folder);
}

// Any setting other than "0" counts as recorded, an empty one too; without the application's
// interface nothing is recorded.
bool TalkRecorded()
{
    auto* app = dynamic_cast<ILiveViewApp*>(AfxGetApp());
    return app && app->GetTalkRecord() != L"0";
}

} // namespace

// While a talk is being set up the answer is 1 for whatever device is asked, because the block
// holds no device id until the start has been answered.
int CManageDlg::GetVoiceTalkState(const char* deviceId, int channel)
{
    if (m_talk.state == TALK_SETTING_UP)
        return 1;
    if (!IsTalkDevice(m_talk, deviceId))
        return 0;
    // Channel -1 asks for a talk with the device as a whole. With a channel talk running on
    // channel 2, channel 2 gets the running state, while channel 3 and -1 both get 0.
    if (channel == -1)
        return m_talk.kind == kDeviceTalk ? m_talk.state : 0;
    return m_talk.kind != kDeviceTalk && m_talk.channel == channel ? m_talk.state : 0;
}

// A null id, a missing directory or an unknown device gives code 0, so a request can still be
// built for a device that has left the directory.
int CManageDlg::TalkMaker(const char* deviceId)
{
    COrganizationDirectory* directory = Directory();
    CFLDevice* device = directory && deviceId ? directory->FindDevice(deviceId) : nullptr;
    return device ? TalkMakerCode(Text(device->manufacturer, sizeof device->manufacturer).c_str()) : 0;
}

int CManageDlg::GetTalkState(std::string* deviceId)
{
    if (deviceId)
        *deviceId = Text(m_talk.deviceId, sizeof m_talk.deviceId);
    return m_talk.state;
}

// Every output is optional and a null pointer is skipped. During set-up the block carries only its
// state, so the other outputs are then those of a fresh block.
int CManageDlg::GetTalkRecord(std::string* deviceId, int* channel, int* kind)
{
    if (channel)
        *channel = m_talk.channel;
    if (kind)
        *kind = m_talk.kind;
    return GetTalkState(deviceId);
}

// Talking needs the right to control the device, not just to watch it. An empty id is refused
// before the directory is searched.
bool CManageDlg::CanTalkWith(const char* deviceId)
{
    COrganizationDirectory* directory = Directory();
    CFLDevice* device = directory && deviceId && deviceId[0] ? directory->FindDevice(deviceId) : nullptr;
    return device && CSourceAccess::Device(*device, SourceUse::Control);
}

// The message is posted, not sent, so the bar handles it after the calling method has gone on, and
// several of them arrive in the order they were posted.
void CManageDlg::PostTalkHold(UINT message)
{
    CCommonData* context = CCommonData::PeekInstance();
    CWnd* bar = context ? context->GetWindow(SLOT_BOTTOM_TOOL) : nullptr;
    if (bar && bar->GetSafeHwnd())
        bar->PostMessage(message, static_cast<WPARAM>(GetSafeHwnd().Value()), 0);
}

void CManageDlg::ToggleVoiceTalkOfWnd(int pane)
{
    COrganizationDirectory* directory = Directory();
    if (!directory || !pane)
        return;
    std::vector<tagPlayInfo> entries;
    directory->GetWndPlayInfo(pane, entries);
    for (const tagPlayInfo& entry : entries)
        if (entry.state == 1) {
            // Only the first playing entry is toggled: going on would act on the block that this
            // call has just changed.
            ToggleVoiceTalk(entry, entry.channel, pane);
            return;
        }
}

// Wraps a bare device and channel in a play entry. The zeroed entry and the copy of one byte less
// than the field keep the id terminated. Pane 0 is passed on, so the talk belongs to no pane and
// the bottom bar gets no hold; a null id stays empty and is refused by the other overload.
void CManageDlg::ToggleVoiceTalk(const char* deviceId, int channel, int)
{
    tagPlayInfo entry{};
    if (deviceId)
        std::strncpy(entry.deviceId, deviceId, sizeof entry.deviceId - 1);
    entry.channel = channel;
    ToggleVoiceTalk(entry, channel, 0);
    RefreshTalkControls();
}

// Returns 1 once a start is posted, and -1 both when a stop is posted and when nothing is sent, so
// -1 alone does not prove that a talk was ended.
int CManageDlg::ToggleVoiceTalk(const tagPlayInfo& entry, int channel, int pane)
{
    IDorvan* module = Module();
    CCommonData* context = CCommonData::PeekInstance();
    const std::string deviceId = Text(entry.deviceId, sizeof entry.deviceId);
    // Nothing is sent for an entry without a device, so nothing may wait for
    // an answer either: the block stays as it is.
    if (deviceId.empty() || !module)
        return -1;
    const bool taskWindow = pane && m_VideoCtrl.GetWndMode(static_cast<PaneHandle>(pane)) == kTaskWindowMode;
    const bool sameDevice = m_talk.state != TALK_NONE && IsTalkDevice(m_talk, entry.deviceId);
    if (!sameDevice) {
        // A running talk with another device is stopped before the new one starts. The stop must
        // be built here, while the block still holds the old kind and channel: a talk on channel 3
        // of a device is stopped with 0 and channel 3, a device talk with 1.
        if (m_talk.state == TALK_RUNNING) {
            const std::string running = Text(m_talk.deviceId, sizeof m_talk.deviceId);
            const bool deviceTalk = m_talk.kind == kDeviceTalk;
            const tagLogicMsg stop = BuildTalkRequest(DORVAN_STOP_TALK, deviceTalk ? 1 : 0, m_talk.channel,
                                                      TalkMaker(running.c_str()), running);
            module->PostRequest(&stop);
            if (taskWindow)
                PostTalkHold(WM_KAVO_TALK_ENDED);
        }
        // Both the test and the close name the live view as owner, so sound that another owner has
        // opened on this channel is left alone here.
        if (context && context->IsSoundOn(deviceId.c_str(), channel, SOUND_OWNER_LIVE_VIEW))
            context->CloseSoundIf(deviceId.c_str(), channel, SOUND_OWNER_LIVE_VIEW);
        m_nTalkWnd = pane;
        // When a task window switches devices, the bar gets the ended message for the old talk
        // first and then this one, so it finishes in the started state. Swapping the two would
        // leave the hold released.
        if (taskWindow)
            PostTalkHold(WM_KAVO_TALK_STARTED);
        // Only the state is stored; device, channel and kind are filled in by OnVoiceTalkResult
        // when the start succeeds.
        m_talk = tagTalkBlock{};
        m_talk.state = TALK_SETTING_UP;
        const tagLogicMsg start = BuildTalkRequest(DORVAN_START_TALK, 1, channel, TalkMaker(deviceId.c_str()), deviceId);
        module->PostRequest(&start);
        return 1;
    }
    // A running talk of this device ends with a stop naming it, whatever its
    // kind: a record without a code would reach the device service as nothing.
    if (taskWindow)
        PostTalkHold(WM_KAVO_TALK_ENDED);
    // A channel talk is stopped on the channel it runs on, not the one asked for: running on
    // channel 2 and toggled from channel 5, it is stopped with 0 and channel 2. Otherwise the stop
    // carries 1 and the caller's channel. Both values must be taken before the block is cleared.
    const bool channelTalk = m_talk.state == TALK_RUNNING && m_talk.kind != kDeviceTalk;
    const int stopChannel = channelTalk ? m_talk.channel : channel;
    // Cleared before the answer, so the talk counts as over at once; a failed stop puts it back in
    // OnVoiceTalkResult. m_nTalkWnd is kept for that case.
    m_talk = tagTalkBlock{};
    const tagLogicMsg stop =
        BuildTalkRequest(DORVAN_STOP_TALK, channelTalk ? 0 : 1, stopChannel, TalkMaker(deviceId.c_str()), deviceId);
    module->PostRequest(&stop);
    return -1;
}

void CManageDlg::OnVoiceTalkCommand()
{
    if (m_nSelectedWnd >= 0)
        ToggleVoiceTalkOfWnd(static_cast<int>(m_VideoCtrl.GetWndHandle(m_nSelectedWnd)));
    RefreshTalkControls();
}

// A channel can play in several panes, so each playing entry gets the icon. The entry's window
// value is the pane handle, and FindPaneOwner finds the video control holding it, which need not
// be this dialog's own; a pane without an owner is passed over.
void CManageDlg::SetTalkIcons(const char* deviceId, int channel, int action, int image)
{
    COrganizationDirectory* directory = Directory();
    if (!directory)
        return;
    std::vector<tagPlayInfo> entries;
    directory->GetChannelPlayInfo(deviceId, channel, 1, entries);
    for (const tagPlayInfo& entry : entries) {
        if (entry.state != 1)
            continue;
        int kind = VIDEO_CTRL_NONE;
        int index = -1;
        const auto pane = static_cast<PaneHandle>(entry.window);
        if (CVideowindowctrl1* ctrl = FindPaneOwner(pane, VIDEO_CTRL_MAP_FULL, &kind, &index))
            ctrl->SetWndStateIcon(pane, action, image, 1);
    }
}

// A playing entry is not enough: a video control must also own its pane now, so an entry whose
// pane has no owner does not count as shown.
bool CManageDlg::IsChannelShown(const char* deviceId, int channel)
{
    COrganizationDirectory* directory = Directory();
    if (!directory)
        return false;
    std::vector<tagPlayInfo> entries;
    directory->GetChannelPlayInfo(deviceId, channel, 1, entries);
    for (const tagPlayInfo& entry : entries) {
        int kind = VIDEO_CTRL_NONE;
        int index = -1;
        if (entry.state == 1 && FindPaneOwner(static_cast<PaneHandle>(entry.window), VIDEO_CTRL_MAP_FULL, &kind, &index))
            return true;
    }
    return false;
}

// Settles the block once two guards have dropped answers that do not concern it. A successful
// start makes the talk running, a failed start clears it, a successful stop clears it if it is the
// named device's, and a failed stop restores it from the answer. The controls are refreshed last,
// so that they show the settled state.
void CManageDlg::OnVoiceTalkResult(int kind, bool start, bool success, const char* deviceId, int channel)
{
    const std::string id = Text(deviceId, 32);
    const int image = TalkRecorded() ? kTalkRecordedImage : kTalkImage;
    CCommonData* context = CCommonData::PeekInstance();
    IDorvan* module = Module();
    // A start, or a failed stop, of another device than the running talk's
    // is no answer to this talk: the talk, its icons, its window and the
    // bottom bar's hold go on as they are.
    if ((start || !success) && m_talk.state == TALK_RUNNING && !IsTalkDevice(m_talk, id.c_str())) {
        RefreshTalkControls();
        return;
    }
    // A failed stop while a talk is being set up is that of the talk left
    // for it: the set-up goes on, and its own answer decides, whichever of
    // the two answers comes first.
    if (!start && !success && m_talk.state == TALK_SETTING_UP) {
        RefreshTalkControls();
        return;
    }
    if (start && success) {
        // The block is rebuilt from the answer alone. m_nTalkWnd is not touched, since it still
        // names the pane the talk was started from, which OpenChannelInWindow compares later.
        m_talk = tagTalkBlock{};
        m_talk.state = TALK_RUNNING;
        std::strncpy(m_talk.deviceId, id.c_str(), sizeof m_talk.deviceId - 1);
        m_talk.channel = channel;
        m_talk.kind = kind;
        if (kind == kDeviceTalk && context)
            context->CloseSound();
        SetTalkIcons(id.c_str(), channel, kTalkIconOn, image);
        if (image == kTalkRecordedImage)
            RecordTalk(id.c_str(), channel, IsChannelShown(id.c_str(), channel) ? 1 : 0);
    } else if (start) {
        // There is no earlier talk to return to, as ToggleVoiceTalk stopped and dropped it before
        // posting the start. The ended message takes back a hold set at that time.
        m_talk = tagTalkBlock{};
        m_nTalkWnd = 0;
        PostTalkHold(WM_KAVO_TALK_ENDED);
    } else if (success) {
        // A stop ends the talk of the device it names: a talk being set up,
        // or running with another device, goes on with its window.
        const bool othersTalk = m_talk.state == TALK_SETTING_UP ||
                                (m_talk.state == TALK_RUNNING && !IsTalkDevice(m_talk, id.c_str()));
        if (!othersTalk) {
            m_talk = tagTalkBlock{};
            m_nTalkWnd = 0;
        }
        // The icons go off even when the block belongs to another talk: after a switch of devices,
        // the old talk's panes keep their icons until this answer comes.
        SetTalkIcons(id.c_str(), channel, kTalkIconOff, image);
        if (module) {
            // One yes from CanTalk, asked with 1 and then with 0, leads to a talk check, two noes
            // to a stop of the talk recording, so exactly one request follows.
            const bool canTalk = module->CanTalk(id.c_str(), channel, 1) || module->CanTalk(id.c_str(), channel, 0);
            const tagLogicMsg after = canTalk ? BuildAfterTalk(DORVAN_TALK_CHECK, channel, id, 0)
                                              : BuildAfterTalk(DORVAN_STOP_TALK_RECORD, channel, id, 0);
            module->PostRequest(&after);
        }
    } else {
        // The toggle cleared the block when it posted the stop, but the talk goes on, so it is
        // entered again as running and the bar's hold is set again.
        m_talk = tagTalkBlock{};
        m_talk.state = TALK_RUNNING;
        std::strncpy(m_talk.deviceId, id.c_str(), sizeof m_talk.deviceId - 1);
        m_talk.channel = channel;
        m_talk.kind = kind;
        PostTalkHold(WM_KAVO_TALK_STARTED);
    }
    RefreshTalkControls();
    // The notice goes out only for something that happened, and with receiver 0, which addresses
    // no single VMS.
    if (success && module) {
        CTNLVMSOperate notice;
        notice.SendType = start ? kNoticeTalkStarted : kNoticeTalkStopped;
        SendTunnelRequest(notice, DORVAN_TALK_NOTICE, 0);
    }
}

void CManageDlg::RefreshTalkControls()
{
    if (auto* alarm = Peer<IAlarmDlgLiveTarget>(SLOT_ALARM))
        alarm->ShowVideoWndMenu();
    // The map's pane and the pop-up video window it keeps.
    if (auto* map = Peer<IPictureDlgLiveTarget>(SLOT_PICTURE)) {
        map->RefreshTalkButton();
        map->RefreshFullPaneButtons();
    }
    UpdateWndToolBar();
}

// Opens nothing: it decides whether the running talk may go on, and does nothing while a talk is
// only being set up.
void CManageDlg::OpenChannelInWindow(int closing, int pane)
{
    if (m_talk.state != TALK_RUNNING)
        return;
    COrganizationDirectory* directory = Directory();
    IDorvan* module = Module();
    if (!directory || !module)
        return;
    const std::string id = Text(m_talk.deviceId, sizeof m_talk.deviceId);
    bool notPlaying = true;
    std::vector<tagPlayInfo> entries;
    directory->GetChannelPlayInfo(id.c_str(), m_talk.channel, 1, entries);
    for (const tagPlayInfo& entry : entries)
        if (entry.state == 1)
            notPlaying = false;
    const bool online = m_talk.kind != kDeviceTalk || directory->GetDeviceState(id.c_str()) == 1;
    // The talk ends when its channel plays nowhere (a channel talk), its device is offline (a
    // device talk), closing is set, or the pane given is the one it was started from. Pane 0 never
    // matches, even when m_nTalkWnd is 0, so a talk started without a pane is not ended by that
    // test.
    if ((notPlaying && m_talk.kind != kDeviceTalk) || closing || !online || (pane != 0 && pane == m_nTalkWnd)) {
        CFLDevice* device = directory->FindDevice(id.c_str());
        const tagLogicMsg stop =
            BuildTalkCheckStop(m_talk, device ? Text(device->manufacturer, sizeof device->manufacturer).c_str() : "");
        module->PostRequest(&stop);
        // Cleared only after the stop has been built from it, and without waiting for the answer.
        m_talk = tagTalkBlock{};
        return;
    }
    // Only a device talk can get here with nothing playing, since a channel talk was stopped
    // above.
    if (notPlaying && TalkRecorded() &&
        (module->CanTalk(id.c_str(), m_talk.channel, 1) || module->CanTalk(id.c_str(), m_talk.channel, 0))) {
        const tagLogicMsg check = BuildAfterTalk(DORVAN_TALK_CHECK, m_talk.channel, id, 1);
        if (CCommonData* context = CCommonData::PeekInstance())
            context->SendLogicCommand(&check);
    }
}

// Asks for the talk to be recorded into the user's folder of the day. A folder that cannot be made
// is reported to the user; missing names end the method silently, and the talk itself goes on in
// both cases.
void CManageDlg::RecordTalk(const char* deviceId, int channel, int shown)
{
    CString user;
    CString talks;
    int minutes = 0;
    if (auto* app = dynamic_cast<IBottomToolApp*>(AfxGetApp()))
        user = app->GetLoginUser();
    if (auto* app = dynamic_cast<IWndTalkApp*>(AfxGetApp()))
        talks = app->GetTalkPath();
    if (auto* app = dynamic_cast<IWndRecordApp*>(AfxGetApp()))
        minutes = std::atoi(kavo::ToNarrow(app->GetRecordMinutes().GetString()).c_str());
    // The time is taken once for both folder and file name, so a talk begun at midnight cannot get
    // the day from one side and the hour from the other. At 14:05:09 the name gets the time part
    // 140509.
    const CTime now = CTime::GetCurrentTime();
    const CString userFolder = talks + L"/" + SafeCaptureUser(user);
    const CString dayFolder = BuildCaptureFolder(talks, user, now.Format(L"%Y%m%d"));
    // The folders are ensured from the top down because each needs the one above it, and the first
    // failure ends the chain. The empty path is tested first, as the user's folder would otherwise
    // start at the root.
    if (talks.IsEmpty() || !EnsureFolder(talks) || !EnsureFolder(userFolder) || !EnsureFolder(dayFolder)) {
        MessageBox(LangText(L"The path is wrong!"), LangText(L"System Prompt"), MB_OK | MB_ICONWARNING);
        return;
    }
    COrganizationDirectory* directory = Directory();
    CCommonData* context = CCommonData::PeekInstance();
    tagCaptureNames names;
    if (!directory || !context || !deviceId || !GetCaptureNames(*directory, deviceId, channel, &names))
        return;
    const CString path = dayFolder + L"/" + BuildCaptureFileName(names, now.Format(L"%H%M%S"), L".dat");
    const tagLogicMsg request = BuildTalkRecordRequest(shown == 1, channel, minutes, Text(deviceId, 32),
                                                       kavo::NativePath(path).string());
    context->SendLogicCommand(&request);
}

// Swaps the plain and the selected form of the sound and talk items, so that one of each pair
// shows.
void CManageDlg::UpdateTalkMenuItem(bool open)
{
    CMenuDlg* menu = m_pMenuDlg.get();
    char deviceId[33] = {};
    int channel = -1;
    if (m_nSelectedWnd >= 0)
        GetWndChannel(m_nSelectedWnd, deviceId, &channel);
    CCommonData* context = CCommonData::PeekInstance();
    const bool soundOn = context && deviceId[0] && context->IsSoundOn(deviceId, channel, SOUND_OWNER_LIVE_VIEW);
    if (menu && menu->GetSafeHwnd()) {
        menu->ShowItem(IDC_MENU_AUDIO, !soundOn);
        menu->ShowItem(IDC_MENU_AUDIO_SEL, soundOn);
    }
    const tagTalkMenuItem item = TalkMenuItem(CanTalkWith(deviceId), m_talk, deviceId);
    // Stored before the menu is tested, so the text is right even while no menu window exists.
    m_strTalkMenuText = item.text;
    if (!menu || !menu->GetSafeHwnd())
        return;
    const bool enabled = item.enabled && open;
    menu->ShowItem(IDC_MENU_TALK, !item.selected);
    menu->ShowItem(IDC_MENU_TALK_SEL, item.selected);
    menu->EnableItem(IDC_MENU_TALK, enabled);
    menu->EnableItem(IDC_MENU_TALK_SEL, enabled);
}
