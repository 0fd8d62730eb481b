/*
 * Edits the sources of the alarm task being edited: checks its name, adds the sources found under
 * a tree node and removes selected rows. OnAddSources and a double click on a leaf both end in
 * AddCollected, which gives new sources unused ids and puts them into both the list control and
 * task.channels. A row carries its source id as item data, which is how removal finds the entry in
 * the task.
 */
#include "alarm/engine/AlarmArming.h"
#include "alarm/engine/AlarmSourceTree.h"
#include "alarm/engine/AlarmTaskEditRules.h"
#include "alarm/engine/AlarmTaskSources.h"
#include "alarm/engine/ConfigAlarmDlg.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/TreeTips.h"
#include "platform/win/Cursor.h"

#include <set>

namespace {

// Source ids in use by the copy: a document loaded since the id table was
// last rebuilt may use ids the table still counts as free.
int AllocUnusedSourceId(const AlarmTaskMap& tasks)
{
    std::set<int32_t> used;
    for (const auto& [id, task] : tasks)
        for (const tagAlarmParam& source : task.channels)
            used.insert(source.id);
    // An id the copy already uses is dropped and the next one asked for; the bound on tries ends
    // the search if the allocator keeps returning used ids.
    for (int tries = 0; tries <= kLastAlarmSourceId; ++tries) {
        const int id = AllocAlarmSourceId();
        if (id < 0 || used.count(id) == 0)
            return id;
    }
    return -1;
}

} // namespace

bool CConfigAlarmDlg::AcceptName(const std::wstring& name)
{
    const TaskNameCheck check = CheckTaskName(m_editor.Records(), m_editor.CurrentId(), name);
    if (check == TaskNameCheck::kAccepted)
        return true;
    m_controls.Warn(check == TaskNameCheck::kTooLong ? L"The alarmtask name is too long!" : L"This alarmtask exists!");
    m_editName.SetFocus();
    return false;
}

void CConfigAlarmDlg::AddCollected(CFLXmlNode* node, tagAlarmTask& task)
{
    std::vector<tagAlarmParam> found;
    CollectSources(node, task, found, [this]() { return AllocUnusedSourceId(m_editor.Records()); });
    if (found.empty()) {
        m_controls.Warn(L"The Channel is exist!");
        return;
    }
    // Only the rows added now end up selected.
    ClearRowSelection(m_list);
    int row = m_list.GetItemCount();
    for (tagAlarmParam& source : found) {
        // A source the list takes no row for stays out of the task too, so the two keep the same
        // entries.
        if (!AddSourceRow(source, row))
            continue;
        m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        task.channels.push_back(source);
        ++row;
    }
    if (row > 0)
        m_list.EnsureVisible(row - 1, FALSE);
}

void CConfigAlarmDlg::OnAddSources()
{
    tagAlarmTask* task = CurrentTask();
    if (!task)
        return;
    task->change = kChangeEditing;
    HTREEITEM item = PickedTreeItem(m_tree);
    if (!item)
        return;
    CFLXmlNode* node = NodeOfData(m_tree.GetItemData(item));
    if (!node)
        return;
    AddCollected(node, *task);
    // Moving on to the next sibling lets repeated adds walk down the tree.
    HTREEITEM next = m_tree.GetNextSiblingItem(item);
    m_tree.SelectItem(next ? next : item);
}

void CConfigAlarmDlg::OnTreeGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    AnswerDeviceTip(m_tree, pNMHDR);
}

void CConfigAlarmDlg::OnTreeDblClk(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    if (m_editor.EditMode() == kEditView)
        return;
    HTREEITEM item = m_tree.GetSelectedItem();
    tagAlarmTask* task = CurrentTask();
    if (!item || !task || m_tree.ItemHasChildren(item))
        return;
    // Only the item under the pointer counts: a double click beside the
    // selection adds nothing.
    POINT cursor{};
    GetCursorPos(&cursor);
    CPoint point(cursor);
    m_tree.ScreenToClient(&point);
    UINT flags = 0;
    if (m_tree.HitTest(point, &flags) != item)
        return;
    task->change = kChangeEditing;
    if (CFLXmlNode* node = NodeOfData(m_tree.GetItemData(item)))
        AddCollected(node, *task);
}

void CConfigAlarmDlg::OnRemoveSources()
{
    tagAlarmTask* task = CurrentTask();
    if (!task)
        return;
    int lastRemoved = -1;
    // Runs from the bottom up because removing a row shifts those below it: with rows 2 and 3
    // selected, removing 2 first would turn 3 into 2 and a rising loop would skip it.
    for (int row = m_list.GetItemCount() - 1; row >= 0; --row) {
        if ((m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) == 0)
            continue;
        const auto id = static_cast<int32_t>(m_list.GetItemData(row));
        const auto before = task->channels.size();
        std::erase_if(task->channels, [id](const tagAlarmParam& source) { return source.id == id; });
        if (task->channels.size() == before)
            continue;
        task->change = kChangeEditing;
        m_list.RemoveRowData(row, true);
        lastRemoved = row;
    }
    // lastRemoved is still -1 when nothing was selected or no selected row matched a source of the
    // task.
    if (lastRemoved < 0) {
        m_controls.Warn(L"please select one channel to remove!");
        return;
    }
    SelectRowNear(m_list, lastRemoved);
}
