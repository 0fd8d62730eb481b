/*
 * Confirms the whole list in slices so that the window stays responsive, and leads from an alarm
 * to its source or its recordings. OnConfirmAllAlarms takes a snapshot of the row keys, and
 * ConfirmAllSlice works through it with m_confirmAllNext, setting a timer as long as keys remain.
 * After the last key the remaining work depends on the filter: one engine command, wall stop and
 * CDS message for all, or the end of the shown alarm alone. The playback path resolves the current
 * video pane through m_alarmVideoLinks before it opens the page.
 */
#include "alarm/centre/AlarmDlg.h"

#include "core/context/CommonData.h"
#include "core/events/AlarmCommand.h"
#include "core/roles/DeviceTreeTargets.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/SourceAccess.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Cursor.h"
#include "platform/win/Time.h"

#include <cstring>
#include <string>
#include <utility>

// The engine told of an alarm ended by confirmation, the confirmation of
// every alarm of the list; going from an alarm to its source in the tree and
// the grid, and to the playback window.

namespace {

constexpr int kAlarmEventCommand = 100;
constexpr int kOccurrenceConfirmed = 3;
constexpr int kEndAllOfKindCommand = 101;
constexpr int kLinkageFilter = 7;
constexpr int kGetCurrentPane = 19;
constexpr int kTreeView = 0;
constexpr int kArmedOnlyView = 1;

// Null also when the window in the slot doesn't implement Target, so one test by the caller covers
// all cases.
template <class Target>
Target* Peer(WindowSlot slot)
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? dynamic_cast<Target*>(context->GetWindow(slot)) : nullptr;
}

} // namespace

void CAlarmDlg::PushAlarmEnd(const char* deviceId, int channel, int alarmType, const char* timeText, int sourceClass)
{
    CCommonData* context = CCommonData::PeekInstance();
    if (!context)
        return;
    tagAlarmCommand command{};
    command.type = kAlarmEventCommand;
    command.param1 = alarmType;
    command.param2 = kOccurrenceConfirmed;
    // A text longer than the field is cut and still terminated.
    std::snprintf(command.deviceId, sizeof(command.deviceId), "%s", deviceId);
    std::snprintf(command.timeText, sizeof(command.timeText), "%s", timeText);
    command.channel = channel;
    command.valid = 1;
    command.deviceClass = sourceClass;
    context->PushAlarmEvent(command);
}

void CAlarmDlg::OnConfirmAllAlarms()
{
    // A run still in progress is completed first, because the lines below overwrite its keys and
    // counters.
    FinishConfirmAll();
    m_confirmAllKeys.clear();
    // Keys are stored from the bottom line up: lines with keys 12, 11, 10 from top to bottom give
    // 10, 11, 12. Alarms that arrive later are not in the snapshot and stay unconfirmed.
    for (int item = m_alarmList.GetItemCount() - 1; item >= 0; --item)
        m_confirmAllKeys.push_back(static_cast<int>(m_alarmList.GetItemData(item)));
    m_confirmAllNext = 0;
    m_confirmAllKept = 0;
    ConfirmAllSlice(kConfirmAllSliceRows);
}

void CAlarmDlg::FinishConfirmAll()
{
    // The full key count is at least as large as what remains, so this one slice reaches the end
    // and also runs the closing part.
    if (IsConfirmingAll())
        ConfirmAllSlice(m_confirmAllKeys.size());
}

// Walks the lines of the click from the last to the first. Lines come and
// go meanwhile only on top (arrivals) or by key (confirmations, the bound of
// the list), so each line is looked up by its key, where it is expected first.
void CAlarmDlg::ConfirmAllSlice(size_t rows)
{
    // A Windows timer repeats until it is killed. It is set again below only if keys remain, which
    // also cancels a pending tick when FinishConfirmAll completes the run.
    KillTimer(kConfirmAllTimer);
    CRowRun run(*this);
    for (; rows > 0 && IsConfirmingAll(); --rows) {
        const int key = m_confirmAllKeys[m_confirmAllNext++];
        int item = m_alarmList.GetItemCount() - 1 - m_confirmAllKept;
        if (item < 0 || static_cast<int>(m_alarmList.GetItemData(item)) != key) {
            // The expected line holds another key, so the list is searched. A key that is not
            // found has lost its line since the snapshot and needs nothing more.
            item = m_alarmList.FindAlarmItem(key);
            if (item < 0)
                continue;
            // The count is corrected from the real position so that the next guess fits again: a
            // line found at 6 of 10 has 3 lines below it.
            m_confirmAllKept = m_alarmList.GetItemCount() - 1 - item;
        }
        const auto found = m_alarms.find(key);
        if (found == m_alarms.end()) {
            // A line without a row in m_alarms has nothing to confirm and is only removed.
            m_alarmList.DeleteAlarmItem(item);
            continue;
        }
        tagAlarmInfo& alarm = found->second;
        if (alarm.kind == ALARM_KIND_IDMS) {
            // iDms alarms are not confirmed from here. Their line stays, and counting it moves the
            // expected position one line up.
            ++m_confirmAllKept;
            continue;
        }
        // Under this filter each alarm is ended on its own. Under the others the rows are only
        // confirmed here, and the engine, the wall and the CDS servers are told once after the
        // last slice.
        if (m_alarmFilter == kLinkageFilter) {
            if (!alarm.tvPlays.empty())
                StopAlarmTvWall(std::exchange(alarm.tvPlays, {}));
            if (!alarm.forwards.empty())
                SendAlarmVerify(alarm.deviceId, alarm.channel, alarm.sourceClass, alarm.alarmType, alarm.time,
                                std::exchange(alarm.forwards, {}));
            PushAlarmEnd(alarm.deviceId, alarm.channel, alarm.alarmType, alarm.timeTextA, alarm.sourceClass);
        }
        // Passing the line spares ConfirmRow a search of the list. The alarm reference is dead
        // afterwards.
        ConfirmRow(found, item);
    }
    if (IsConfirmingAll()) {
        // The remaining keys wait for a timer message, which Windows delivers only when no other
        // messages are queued, so input is handled between slices.
        SetTimer(kConfirmAllTimer, 0, nullptr);
        return;
    }
    m_confirmAllKeys.clear();
    m_confirmAllNext = 0;
    if (m_alarmFilter != kLinkageFilter) {
        if (IAlarmTaskSource* engine = TaskSource())
            engine->PostCommand(kEndAllOfKindCommand, m_alarmFilter, 0);
        StopAllAlarmTvWall();
        SendVerifyToAllCds();
        return;
    }
    if (m_shownAlarm.state == -1)
        return;
    if (!m_shownAlarm.tvPlays.empty())
        StopAlarmTvWall(std::exchange(m_shownAlarm.tvPlays, {}));
    if (!m_shownAlarm.forwards.empty())
        SendAlarmVerify(m_shownAlarm.deviceId, m_shownAlarm.channel, m_shownAlarm.sourceClass, m_shownAlarm.alarmType,
                        m_shownAlarm.time, std::exchange(m_shownAlarm.forwards, {}));
    PushAlarmEnd(m_shownAlarm.deviceId, m_shownAlarm.channel, m_shownAlarm.alarmType, m_shownAlarm.timeText,
                 m_shownAlarm.sourceClass);
    // Marks the shown alarm as ended, so that ConfirmShownAlarm doesn't report it again.
    m_shownAlarm.state = -1;
}

void CAlarmDlg::OnAlarmListDblClk(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    ClearFirstHighlight();
    POINT cursor{};
    GetCursorPos(&cursor);
    CPoint point(cursor);
    m_alarmList.ScreenToClient(&point);
    // The row is taken from the cursor position and not from the notification; a click beside the
    // rows gives -1 and leads nowhere.
    const int item = m_alarmList.HitTest(point);
    if (item >= 0)
        GoToAlarmSource(static_cast<int>(m_alarmList.GetItemData(item)));
}

void CAlarmDlg::GoToAlarmSource(int key)
{
    const auto found = m_alarms.find(key);
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    if (found == m_alarms.end() || !directory || (m_gridView != kTreeView && m_gridView != kArmedOnlyView))
        return;
    const tagAlarmInfo& alarm = found->second;
    // The tree is completed before the lookups below, which would otherwise miss items not yet
    // inserted.
    m_deviceTree.FinishFilling();
    HTREEITEM item = nullptr;
    CFLXmlNode* node = nullptr;
    // The kind of device on display must match the alarm's source, 0 for devices and 1 for alarm
    // hosts. For any other pairing the window stays as it is.
    if (m_deviceKind == 0 && alarm.sourceClass == ALARM_SOURCE_DEVICE) {
        CFLDevice* device = directory->FindDevice(alarm.deviceId);
        if (!device)
            return;
        node = device;
        // An external alarm names its alarm input, also on a single camera.
        if (alarm.alarmType == ALARM_TYPE_DISCONNECT)
            item = m_deviceTree.FindItemById(FL_NODE_DEVICE, alarm.deviceId);
        else if (alarm.alarmType == ALARM_TYPE_EXTERNAL)
            item = m_deviceTree.FindDeviceSubItem(alarm.channel, device, FL_NODE_ALARM);
        else if (std::strcmp(device->deviceType, "IPC") == 0)
            item = m_deviceTree.FindItemById(FL_NODE_DEVICE, alarm.deviceId);
        else
            item = m_deviceTree.FindDeviceSubItem(alarm.channel, device, FL_NODE_CHANNEL);
    } else if (m_deviceKind == 1 && alarm.sourceClass == ALARM_SOURCE_HOST) {
        CFLAlarmHost* host = directory->FindAlarmHost(alarm.deviceId);
        if (!host)
            return;
        node = host;
        item = alarm.alarmType == ALARM_TYPE_DISCONNECT ? m_deviceTree.FindItemById(FL_NODE_ALARM_HOST, alarm.deviceId)
                                                         : m_deviceTree.FindHostChannelItem(host, alarm.channel);
    } else {
        return;
    }
    // A missing tree item only skips the selection; the grid is still scrolled to the device or
    // host.
    if (item)
        m_deviceTree.SelectItem(item);
    ScrollGridToNode(node);
}

std::optional<CAlarmDlg::tagPlaybackTarget> CAlarmDlg::CurrentPanePlaybackTarget()
{
    if (!m_alarmVideo.GetSafeHwnd())
        return std::nullopt;
    // The links are keyed by the pane's window handle, not by its index.
    const int pane = AlarmPaneHandle(m_alarmVideo.InvokeHelper(kGetCurrentPane, {}).Int());
    const tagAlarmVideoLink* link = nullptr;
    // Placeholder links are passed over, and a pane handle of 0 matches nothing.
    for (const tagAlarmVideoLink& candidate : m_alarmVideoLinks)
        if (pane != 0 && candidate.placeholder == 0 && candidate.pane == pane) {
            link = &candidate;
            break;
        }
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    CFLDevice* device = link && directory ? directory->FindDevice(link->linkedDeviceId) : nullptr;
    if (!device || !CSourceAccess::Device(*device, SourceUse::Playback))
        return std::nullopt;
    // A single camera is addressed by its device id with the flag 1 and needs the playback right
    // on the device only. Other devices also need it on the channel and are addressed by the
    // channel's id as text, so id 42 gives "42" with the flag 0.
    if (std::strcmp(device->deviceType, "IPC") == 0)
        return tagPlaybackTarget{device->deviceId, 1};
    CFLChannel* channel = directory->FindChannel(device, link->linkedChannel);
    if (!channel || !CSourceAccess::Channel(*device, channel->channelNumber, SourceUse::Playback))
        return std::nullopt;
    return tagPlaybackTarget{std::to_string(channel->channelId), 0};
}

void CAlarmDlg::OnSendToPlayback()
{
    const std::optional<tagPlaybackTarget> target = CurrentPanePlaybackTarget();
    // The target is settled before the page is opened, so a pane without a playable source doesn't
    // switch the window.
    if (!target)
        return;
    auto* bottom = Peer<IBottomToolTreeTarget>(SLOT_BOTTOM_TOOL);
    if (!bottom || !bottom->OpenPlaybackPage())
        return;
    if (auto* playback = Peer<IPlaybackDlgTreeTarget>(SLOT_PLAYBACK))
        playback->LocateAndQuery(target->key.c_str(), target->isDevice, 0, 0);
}
