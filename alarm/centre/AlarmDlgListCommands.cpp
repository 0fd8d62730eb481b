/*
 * Turns clicks on the alarm list into work on the alarms behind the rows. The rows carry keys as
 * item data, and confirming goes through those keys, so the list order doesn't matter. A header
 * click sorts m_alarms into m_sortRows, from which the list is then rebuilt under the current
 * filter.
 */
#include "alarm/centre/AlarmDlg.h"

#include "platform/win/CommCtrl.h"
#include "platform/win/Cursor.h"
#include <utility>
#include <vector>

void CAlarmDlg::OnConfirmKey()
{
    // The exchange empties m_menuAlarmKeys, so the keys of one right click are confirmed at most
    // once.
    ConfirmAlarmKeys(std::exchange(m_menuAlarmKeys, {}));
}

void CAlarmDlg::OnConfirmSelectedAlarms()
{
    ConfirmAlarmKeys(SelectedAlarmKeys());
}

std::vector<int> CAlarmDlg::SelectedAlarmKeys() const
{
    std::vector<int> keys;
    for (int item = m_alarmList.GetItemCount() - 1; item >= 0; --item)
        if ((m_alarmList.GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED) != 0)
            keys.push_back(static_cast<int>(m_alarmList.GetItemData(item)));
    return keys;
}

void CAlarmDlg::ConfirmAlarmKeys(const std::vector<int>& keys)
{
    CRowRun run(*this);
    for (const int key : keys) {
        const auto found = m_alarms.find(key);
        // A key may outlive its alarm, for instance while the menu is open, so a missing one is
        // skipped; IDMS alarms aren't confirmed here.
        if (found == m_alarms.end() || found->second.kind == ALARM_KIND_IDMS)
            continue;
        tagAlarmInfo& alarm = found->second;
        if (!alarm.tvPlays.empty())
            StopAlarmTvWall(std::exchange(alarm.tvPlays, {}));
        if (!alarm.forwards.empty())
            SendAlarmVerify(alarm.deviceId, alarm.channel, alarm.sourceClass, alarm.alarmType, alarm.time,
                            std::exchange(alarm.forwards, {}));
        PushAlarmEnd(alarm.deviceId, alarm.channel, alarm.alarmType, alarm.timeTextA, alarm.sourceClass);
        ConfirmRow(found, m_alarmList.FindAlarmItem(key));
    }
}

void CAlarmDlg::OnRClickAlarmList(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* click = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    if (click != nullptr && click->iItem >= 0) {
        // The selection is stored before the menu opens, so the command acts on the rows selected
        // at the click.
        m_menuAlarmKeys = SelectedAlarmKeys();
        POINT cursor{};
        GetCursorPos(&cursor);
        m_menuFile.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
    }
    *pResult = 1;
}

void CAlarmDlg::OnAlarmListHeaderClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    CHeaderCtrl* header = m_alarmList.GetSafeHwnd() ? m_alarmList.GetHeaderCtrl() : nullptr;
    if (header == nullptr || pNMHDR->hwndFrom != header->GetSafeHwnd())
        return;
    SortAlarmList(reinterpret_cast<NMHEADER*>(pNMHDR)->iItem);
}

void CAlarmDlg::SortAlarmList(int column)
{
    BOOL* flag = nullptr;
    switch (column) {
    case 2:
        flag = &m_sortTime;
        break;
    case 3:
        flag = &m_sortConfirm;
        break;
    case 4:
        flag = &m_sortKind;
        break;
    default:
        return;
    }
    FinishConfirmAll();
    // The flag is used first and flipped after: a click with TRUE sorts with true and leaves
    // FALSE, so the next click on that column reverses the order.
    m_sortRows = SortAlarms(m_alarms, column, *flag != FALSE);
    *flag = !*flag;
    RebuildAlarmList(m_alarmFilter);
}

void CAlarmDlg::RebuildAlarmList(int filter)
{
    m_alarmList.SetRedraw(FALSE);
    m_alarmList.ClearRowRecords();
    m_alarmList.DeleteAllItems();
    // The first of the order on top, each next row below the last.
    for (const tagAlarmInfo& alarm : m_sortRows)
        if (FilterAdmits(filter, alarm))
            FormatAlarmRow(alarm, true);
    m_alarmList.SetRedraw(TRUE);
    m_alarmList.Invalidate();
    // Deleting the items lost the selection, so the shown alarm is selected and described again.
    RefreshShownDetail();
}
