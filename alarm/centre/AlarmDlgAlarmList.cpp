/*
 * Turns incoming alarm records into blinking cells, stored alarms and list rows, and keeps the
 * three in step. OnAlarmArrived deals with an ended alarm at once; a started one may get a cell,
 * then a row if the current filter admits it, then a place in m_alarms through StoreAlarm, which
 * also applies the size limit. Drops from that limit are gathered while a timer runs, written out
 * by ReportDroppedAlarms and shown by OnDroppedAlarms through a posted message. FilterAlarmList
 * rebuilds the rows from m_alarms and erases the admitted entries that can no longer have one.
 */
#include "alarm/centre/AlarmDlg.h"

#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/win/CodePage.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Process.h"

#include <cstring>
#include <utility>

namespace {

// Cell classes of the blinking entries.
constexpr int kCellIpc = 2;
constexpr int kCellChannel = 3;
constexpr int kCellAlarmInput = 4;
constexpr int kCellHostZone = 5;

// The filter buttons by filter 0..7.
constexpr UINT kFilterButtons[kAlarmFilterCount] = {1173, 1175, 1177, 1174, 1176, 1178, 1179, 1180};

void CopyId(char (&field)[32], const std::string& text)
{
    // strncpy writes no terminator when it fills its limit, so the field is cleared first and one
    // byte is held back: an id of 40 characters is stored as its first 31 and a zero.
    std::memset(field, 0, sizeof(field));
    std::strncpy(field, text.c_str(), sizeof(field) - 1);
}

CString Translate(const wchar_t* key)
{
    return CInitLanguage::GetInstance()->GetText(key);
}

} // namespace

void CAlarmDlg::OnAlarmArrived(tagLogicMsg& record, int64_t alarmTime)
{
    const std::string deviceId = record.GetDeviceId();
    const int alarmType = record.arg1;
    const int state = record.arg2;
    const int channel = record.GetInt(AlarmField::kChannel);
    const int sourceClass = record.GetInt(AlarmField::kSourceClass);
    const int zoneFlag = record.GetInt(AlarmField::kHostFlag);
    const bool hostZone = sourceClass == ALARM_SOURCE_HOST && zoneFlag == 0;
    const tagAlarmCell cell = AlarmCellOf(alarmType, channel, sourceClass, zoneFlag);

    if (state == kAlarmStateEnded) {
        m_alarmKeeping.Ended(m_alarms, deviceId.c_str(), channel, alarmType, sourceClass);
        // A disconnect alarm adds no cell when it starts, so there is none to take back when it
        // ends.
        if (alarmType != ALARM_TYPE_DISCONNECT)
            m_blinkCells.RemoveNewest(deviceId.c_str(), channel, alarmType, hostZone);
        if (m_blinkCells.empty())
            KillTimer(kBlinkTimer);
        RecordAlarmEvent(1, deviceId.c_str(), cell.channel, cell.kind, alarmTime, sourceClass, alarmTime);
        return;
    }

    // Read before Add: afterwards it could no longer be told whether this alarm brought the first
    // cell and the timer has to start.
    const bool blinking = !m_blinkCells.empty();
    tagAlarmBmp blink;
    CopyId(blink.deviceId, deviceId);
    blink.channel = channel;
    blink.alarmType = alarmType;
    // A host zone blinks without a directory lookup. Other sources need a known device, because
    // its type selects the cell class; an unknown device gets no cell, yet its alarm goes on to
    // the steps below.
    if (hostZone && alarmType == ALARM_TYPE_EXTERNAL) {
        blink.cellClass = kCellHostZone;
        m_blinkCells.Add(blink);
    } else if (alarmType != ALARM_TYPE_DISCONNECT) {
        COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
        if (CFLDevice* device = directory ? directory->FindDevice(deviceId.c_str()) : nullptr) {
            // An IPC uses class 2 whatever the alarm type. On other devices an external alarm goes
            // to class 4 and anything else to class 3.
            if (std::strcmp(device->deviceType, "IPC") == 0)
                blink.cellClass = kCellIpc;
            else
                blink.cellClass = alarmType == ALARM_TYPE_EXTERNAL ? kCellAlarmInput : kCellChannel;
            m_blinkCells.Add(blink);
        }
    }
    // Started once for the first entry: setting it again would start its
    // period again, and alarms coming faster than the period would hold
    // every blinking cell in one phase.
    if (!blinking && !m_blinkCells.empty())
        SetTimer(kBlinkTimer, kBlinkPeriod, nullptr);
    RecordAlarmEvent(0, deviceId.c_str(), cell.channel, cell.kind, alarmTime, sourceClass, alarmTime);

    tagAlarmInfo alarm;
    CopyId(alarm.deviceId, deviceId);
    alarm.channel = channel;
    alarm.alarmType = alarmType;
    alarm.state = state;
    // The key decides the alarm's place in m_alarms, and FilterAlarmList reads key order as age,
    // so keys have to rise with arrival.
    alarm.key = NextAlarmSequence();
    alarm.sourceClass = sourceClass;
    alarm.kind = AlarmKindOf(alarmType, sourceClass);
    alarm.time = alarmTime;
    const CString timeText = FormatAlarmTime(alarmTime);
    wcsncpy(alarm.timeText, timeText.GetString(), std::size(alarm.timeText) - 1);
    kavo::CopyToNarrowField(alarm.timeTextA, sizeof(alarm.timeTextA),
                            std::wstring_view(timeText.GetString(), timeText.GetLength()));
    // The row is tried before storing: an admitted alarm that cannot have a row, for example from
    // a withheld source, is not kept either. With the window hidden or the alarm filtered out
    // there is no such test here; FilterAlarmList makes it when a filter next admits the alarm.
    if (m_isShown && FilterAdmits(m_alarmFilter, alarm)) {
        const int shown = FormatAlarmRow(alarm);
        KeepAlarmRowsWhole();
        if (shown == 0)
            return;
    }
    // Counted before StoreAlarm, whose trimming lowers the same count for the alarms it drops.
    if (alarmType < ALARM_TYPE_IDMS_FIRST)
        ++m_deviceAlarmCount;
    StoreAlarm(alarm);
}

// A dropped alarm has to disappear from whatever refers to its key: the device alarm count, the
// selected detail and the list row. Anything new that remembers alarm keys needs its own clean-up
// in this loop.
void CAlarmDlg::StoreAlarm(const tagAlarmInfo& alarm)
{
    m_alarms[alarm.key] = alarm;
    m_alarmKeeping.Added(m_alarms, alarm);
    const std::vector<tagDroppedAlarm> dropped = m_alarmKeeping.Trim(m_alarms);
    if (dropped.empty())
        return;
    for (const tagDroppedAlarm& gone : dropped) {
        if (gone.alarmType < ALARM_TYPE_IDMS_FIRST)
            --m_deviceAlarmCount;
        if (gone.key == m_detailId)
            m_detailId = -1;
        ForgetDetailOf(gone.key);
        if (gone.unconfirmed)
            ++m_burstUnconfirmedDropped;
        // The list may have no window, and a kept alarm has no row while the filter excludes it,
        // so -1 is a normal result here.
        const int item = m_alarmList.GetSafeHwnd() ? m_alarmList.FindAlarmItem(gone.key) : -1;
        if (item >= 0)
            m_alarmList.DeleteAlarmItem(item);
    }
    // A burst is reported once, after it has passed.
    if (m_burstDropped == 0)
        SetTimer(kDropReportTimer, kDropReportDelay, nullptr);
    // Added only after the zero test above, which recognises the first drop of a burst: drops of 2
    // and then 3 start the timer once and are reported as 5.
    m_burstDropped += dropped.size();
}

void CAlarmDlg::ReportDroppedAlarms()
{
    // While a notice is open the counts are left to grow and a running timer is not stopped;
    // OnDroppedAlarms settles both when the notice closes.
    if (m_dropNoticeOpen)
        return;
    KillTimer(kDropReportTimer);
    // Taking the counts and leaving zero makes the next drop the first of a new burst, which
    // starts the timer again.
    const size_t dropped = std::exchange(m_burstDropped, 0);
    const size_t unconfirmed = std::exchange(m_burstUnconfirmedDropped, 0);
    CString line;
    line.Format(L"alarm centre: %u alarms dropped (%u of them unconfirmed), more than %u kept",
                static_cast<unsigned>(dropped), static_cast<unsigned>(unconfirmed),
                static_cast<unsigned>(kMaxAlarmsKept));
    OutputDebugStringW(line);
    if (unconfirmed == 0)
        return;
    // No box inside a timer's work: the notice comes after the tick.
    m_dropNoticeOpen = true;
    PostMessage(WM_KAVO_DROPPED_ALARMS, unconfirmed);
}

// Serves two messages under one number: a non-zero wParam is the count to show, zero says that the
// box has closed. They cannot be confused, because ReportDroppedAlarms posts nothing when the
// unconfirmed count is 0.
LRESULT CAlarmDlg::OnDroppedAlarms(WPARAM wParam, LPARAM)
{
    if (wParam == 0) {
        m_dropNoticeOpen = false;
        // Drops during the notice are reported in their turn.
        if (m_burstDropped != 0)
            SetTimer(kDropReportTimer, kDropReportDelay, nullptr);
        else
            KillTimer(kDropReportTimer);
        return 0;
    }
    CString notice;
    notice.Format(L"%s: %u", Translate(L"Unconfirmed alarms dropped from the full alarm list").GetString(),
                  static_cast<unsigned>(wParam));
    // Only the handle outlives the box: what runs under it may end the window.
    const HWND self = m_hWnd;
    ::MessageBoxW(self, notice, Translate(L"System Prompt"), MB_OK | MB_ICONWARNING);
    ::PostMessageW(self, WM_KAVO_DROPPED_ALARMS, 0, 0);
    return 0;
}

// Returns 1 when a row was added and 0 when the alarm is confirmed, withheld, has no texts or is
// refused by the list. OnAlarmArrived and FilterAlarmList answer 0 by not keeping the alarm, so a
// new reason to return 0 here also removes alarms from m_alarms.
int CAlarmDlg::FormatAlarmRow(const tagAlarmInfo& alarm, bool atBottom)
{
    if (alarm.confirmed != 0)
        return 0;
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    // A source no longer given to him (his rights changed) keeps no row.
    if (directory == nullptr ||
        directory->IsAlarmWithheld(alarm.deviceId, alarm.channel, alarm.alarmType, alarm.sourceClass))
        return 0;
    tagAlarmRowTexts texts;
    if (!BuildAlarmRowTexts(alarm, LookUpAlarmSource(*directory, alarm), Translate, texts))
        return 0;
    CString number;
    number.Format(L"%d", m_alarmList.GetItemCount() + 1);
    const int unconfirmed = alarm.confirmed == 0 ? 1 : 0;
    const int item = atBottom ? m_alarmList.AppendAlarmRow(alarm.key, number, texts.colour, texts.backColour,
                                                           unconfirmed, alarm.highlight)
                              : m_alarmList.AddAlarmRow(alarm.key, number, texts.colour, texts.backColour,
                                                        unconfirmed, alarm.highlight);
    if (item < 0)
        return 0;
    m_alarmList.SetAlarmCell(alarm.key, 2, alarm.timeText, texts.colour, texts.backColour);
    m_alarmList.SetAlarmCell(alarm.key, 3, Translate(L"NoAlarmConfirm"), texts.colour, texts.backColour);
    m_alarmList.SetAlarmCell(alarm.key, 4, texts.description, texts.colour, texts.backColour);
    return 1;
}

void CAlarmDlg::FilterAlarmList(int filter)
{
    FinishConfirmAll();
    m_sortTime = TRUE;
    m_sortConfirm = TRUE;
    m_sortKind = TRUE;
    m_alarmFilter = filter;
    for (UINT id : kFilterButtons) {
        if (CxSkinButton* button = ButtonOfId(id); button && button->GetSafeHwnd()) {
            button->m_bChecked = FALSE;
            button->Invalidate();
        }
    }
    // A filter outside 0 to 7 leaves all these buttons unchecked, while the list is still rebuilt
    // with it.
    if (filter >= 0 && filter < kAlarmFilterCount)
        if (CxSkinButton* button = ButtonOfId(kFilterButtons[filter]); button && button->GetSafeHwnd()) {
            button->m_bChecked = TRUE;
            button->Invalidate();
        }
    if (!m_alarmList.GetSafeHwnd())
        return;
    m_alarmList.SetRedraw(FALSE);
    m_alarmList.ClearRowRecords();
    m_alarmList.DeleteAllItems();
    // From the newest alarm down, each row below the last: the order of rows
    // put on top in key order, without moving a row already in the list.
    for (auto it = m_alarms.end(); it != m_alarms.begin();) {
        --it;
        const tagAlarmInfo& alarm = it->second;
        if (FilterAdmits(filter, alarm) && FormatAlarmRow(alarm, true) == 0) {
            // The reference alarm ends with the erase below, so the detail and the count are
            // settled first.
            if (alarm.key == m_detailId)
                m_detailId = -1;
            if (alarm.alarmType < ALARM_TYPE_IDMS_FIRST)
                --m_deviceAlarmCount;
            // erase returns the next higher entry and the loop steps down from there, so nothing
            // is skipped: with keys 5, 7 and 9, erasing 7 gives 9, and the next step reaches 5.
            it = m_alarms.erase(it);
        }
    }
    m_alarmList.SetRedraw(TRUE);
    m_alarmList.Invalidate();
    KeepAlarmRowsWhole();
    ShowAlarmDetail();
}

void CAlarmDlg::OnBlinkTimer()
{
    BlinkGridCells();
}
