/*
 * Ends single alarms, either the one shown in the video panes or one named by its source, and
 * takes their rows out of the window. Both entry points first release the row's wall plays and
 * notify its CDS receivers, then leave the common part to ConfirmRow. ConfirmRow records the event
 * and removes the row from the list, the details, the counter and finally the map, so no reference
 * to the row may be used after it. m_shownAlarm covers an alarm that is still shown although its
 * row is no longer in m_alarms.
 */
#include "alarm/centre/AlarmDlg.h"

#include "core/context/CommonData.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/win/Time.h"

#include <cstring>
#include <utility>

namespace {

constexpr int kStepConfirm = 2;

} // namespace

void CAlarmDlg::ConfirmShownAlarm()
{
    // At most one alarm is ended per call: the loop passes over items that have nothing to confirm
    // and returns after the first that has.
    for (const tagAlarmVideoItem& item : m_alarmVideoItems) {
        const auto found = m_alarms.find(item.rowKey);
        if (found == m_alarms.end()) {
            if (m_shownAlarm.state == -1)
                continue;
            if (!m_shownAlarm.tvPlays.empty())
                StopAlarmTvWall(std::exchange(m_shownAlarm.tvPlays, {}));
            // The list is emptied as it is handed over, so the same receivers can't be notified a
            // second time from this record.
            if (!m_shownAlarm.forwards.empty())
                SendAlarmVerify(m_shownAlarm.deviceId, m_shownAlarm.channel, m_shownAlarm.sourceClass,
                                m_shownAlarm.alarmType, m_shownAlarm.time, std::exchange(m_shownAlarm.forwards, {}));
            PushAlarmEnd(m_shownAlarm.deviceId, m_shownAlarm.channel, m_shownAlarm.alarmType, m_shownAlarm.timeText,
                         m_shownAlarm.sourceClass);
            // A state of -1 marks the record as used up; the test at the top of this branch then
            // skips it on the next call.
            m_shownAlarm.state = -1;
            m_detailId = -1;
            ClearDetailText();
            return;
        }
        tagAlarmInfo& row = found->second;
        if (row.highlight == 0)
            continue;
        // iDms rows are confirmed from their own window.
        if (row.kind == ALARM_KIND_IDMS)
            return;
        if (!row.tvPlays.empty())
            StopAlarmTvWall(std::exchange(row.tvPlays, {}));
        if (!row.forwards.empty())
            SendAlarmVerify(row.deviceId, row.channel, row.sourceClass, row.alarmType, row.time,
                            std::exchange(row.forwards, {}));
        // This has to come before ConfirmRow, which erases the row these arguments are read from.
        PushAlarmEnd(row.deviceId, row.channel, row.alarmType, row.timeTextA, row.sourceClass);
        ConfirmRow(found);
        return;
    }
}

// listItem is only a hint for the line to delete. It is used if that line still carries the row's
// key; otherwise the list is searched.
void CAlarmDlg::ConfirmRow(std::map<int, tagAlarmInfo>::iterator found, int listItem)
{
    tagAlarmInfo& row = found->second;
    row.confirmed = 1;
    int alarmType = row.alarmType;
    int channel = row.channel;
    // Only the local copies are adapted for the record and the call to m_dorvan; row.alarmType
    // stays as it was and decides about the counter below.
    if (alarmType == ALARM_TYPE_EXTERNAL && row.sourceClass == ALARM_SOURCE_HOST)
        alarmType = ALARM_TYPE_HOST;
    // A disconnection concerns the whole device, so it is recorded with channel -1 even if the row
    // says 0. An iDms source keeps its channel.
    if (alarmType == ALARM_TYPE_DISCONNECT && row.sourceClass != ALARM_SOURCE_IDMS)
        channel = -1;
    RecordAlarmEvent(kStepConfirm, row.deviceId, channel, alarmType, _time64(nullptr), 0, row.time);
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->m_dorvan)
        context->m_dorvan->AlarmCentreCall(row.deviceId, channel, alarmType);
    if (listItem >= 0 && listItem < m_alarmList.GetItemCount() &&
        static_cast<int>(m_alarmList.GetItemData(listItem)) == row.key)
        m_alarmList.DeleteAlarmItem(listItem);
    else
        for (int item = m_alarmList.GetItemCount() - 1; item >= 0; --item)
            if (static_cast<int>(m_alarmList.GetItemData(item)) == row.key)
                m_alarmList.DeleteAlarmItem(item);
    // Whatever still points to this key is reset before the row goes.
    if (row.key == m_detailId) {
        m_detailId = -1;
        ClearDetailText();
    }
    ForgetDetailOf(row.key);
    if (row.key == m_lastAlarm.rowKey)
        m_lastAlarm.rowKey = -1;
    if (row.alarmType < ALARM_TYPE_IDMS_FIRST)
        --m_deviceAlarmCount;
    // The erase comes last because row refers to the element inside the map.
    m_alarms.erase(found);
}

// The alarm video pop-up has already told the engine that the alarm ended.
// The row's wall plays and receivers are released here as by any other
// confirmation: the row and with it their only record go away.
void CAlarmDlg::ConfirmAlarmBySource(const char* deviceId, int channel, int alarmType, const char* timeText,
                                     int deviceClass)
{
    if (!deviceId || !timeText)
        return;
    for (auto found = m_alarms.begin(); found != m_alarms.end(); ++found) {
        tagAlarmInfo& row = found->second;
        // All five fields must agree, and channel and type are compared as the row stores them,
        // not as ConfirmRow adapts them for its record.
        if (std::strncmp(row.deviceId, deviceId, sizeof(row.deviceId)) == 0 && row.channel == channel &&
            row.alarmType == alarmType && std::strncmp(row.timeTextA, timeText, sizeof(row.timeTextA)) == 0 &&
            row.sourceClass == deviceClass) {
            if (!row.tvPlays.empty())
                StopAlarmTvWall(std::exchange(row.tvPlays, {}));
            if (!row.forwards.empty())
                SendAlarmVerify(row.deviceId, row.channel, row.sourceClass, row.alarmType, row.time,
                                std::exchange(row.forwards, {}));
            ConfirmRow(found);
            // The iterator is invalid once ConfirmRow has erased its element, so the loop must not
            // advance.
            return;
        }
    }
}
