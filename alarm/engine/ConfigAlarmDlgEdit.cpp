#include "alarm/engine/AlarmArming.h"
#include "alarm/engine/AlarmContextLookups.h"
#include "alarm/engine/AlarmEditLog.h"
#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/AlarmEngineCodes.h"
#include "alarm/engine/AlarmSourceTree.h"
#include "alarm/engine/AlarmTaskEditRules.h"
#include "alarm/engine/AlarmTaskSources.h"
#include "alarm/engine/ConfigAlarmDlg.h"
#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/TreeNodes.h"
#include "res/resource.h"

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
    for (int tries = 0; tries <= kLastAlarmSourceId; ++tries) {
        const int id = AllocAlarmSourceId();
        if (id < 0 || used.count(id) == 0)
            return id;
    }
    return -1;
}

} // namespace

void CConfigAlarmDlg::OnNew()
{
    m_list.DeleteAllRows();
    const int id = GetFreeTaskId(m_mapTask);
    if (id < 0)
        return;
    tagAlarmTask task;
    task.id = id;
    const CString prefix = CInitLanguage::GetInstance()->GetText(L"Subzone");
    SetTaskName(task, MakeDefaultTaskName(m_mapTask, id, std::wstring(prefix.GetString())));
    task.change = kChangeEditing;
    m_mapTask[id] = task;
    m_nEditMode = kEditNew;
    const int index = m_combo.AddString(TaskName(task).c_str());
    m_combo.SetItemData(index, static_cast<DWORD_PTR>(id));
    m_combo.SetCurSel(index);
    m_nCurrentId = id;
    m_controls.SetButtons(false, false);
    ShowEditMode();
}

void CConfigAlarmDlg::OnModify()
{
    if (RefusedWhileRunning())
        return;
    tagAlarmTask* task = CurrentTask();
    if (m_combo.GetCurSel() < 0 || !task)
        return;
    m_backup = *task;
    task->change = kChangeEditing;
    m_nEditMode = kEditModify;
    m_controls.SetButtons(false, false);
    ShowEditMode();
}

void CConfigAlarmDlg::OnDelete()
{
    if (RefusedWhileRunning())
        return;
    const int index = m_combo.GetCurSel();
    if (index < 0)
        return;
    if (m_controls.Ask(L"Are you sure to delete the task?")) {
        m_list.DeleteAllRows();
        if (auto it = m_mapTask.find(static_cast<int>(m_combo.GetItemData(index))); it != m_mapTask.end()) {
            it->second.channels.clear();
            it->second.change = kChangeDeleted;
        }
        m_combo.DeleteString(static_cast<UINT>(index));
        m_nEditMode = kEditDelete;
        OnSave();
    }
    m_nCurrentId = m_controls.SelectLastEntry();
    if (m_nCurrentId >= 0)
        ShowTaskChannels(m_nCurrentId);
    ShowViewMode();
}

void CConfigAlarmDlg::OnSave()
{
    if (RefusedWhileRunning())
        return;
    CString text;
    m_editName.GetWindowText(text);
    std::wstring name(text.GetString());
    if (m_nEditMode != kEditDelete) {
        const TaskNameCheck check = CheckTaskName(m_mapTask, m_nCurrentId, name);
        if (check != TaskNameCheck::kAccepted) {
            m_controls.Warn(check == TaskNameCheck::kTooLong ? L"The alarmtask name is too long!" : L"This alarmtask exists!");
            m_editName.SetFocus();
            return;
        }
    }
    ApplyTaskSave(m_mapTask, m_nCurrentId, name);
    if (CAlarmEngine* engine = ContextAlarmEngine()) {
        engine->SetTaskList(m_mapTask);
        engine->PostCommand(kCmdSaveDocument, 1, 0);
    }
    SendAlarmEditLog(m_nEditMode, {kLogTaskNew, kLogTaskModified, kLogTaskDeleted}, name);
    if (m_nEditMode != kEditDelete)
        m_controls.RenameSelected(name, m_nCurrentId);
    m_nEditMode = kEditView;
    m_controls.SetButtons(true, true);
    ShowViewMode();
}

void CConfigAlarmDlg::OnCancelEdit()
{
    if (m_nEditMode == kEditNew) {
        const int index = m_combo.GetCurSel();
        if (index < 0)
            return;
        m_list.DeleteAllRows();
        m_mapTask.erase(static_cast<int>(m_combo.GetItemData(index)));
        m_combo.DeleteString(static_cast<UINT>(index));
    } else if (m_nEditMode == kEditModify) {
        if (tagAlarmTask* task = CurrentTask())
            *task = m_backup;
    }
    m_nEditMode = kEditView;
    ShowViewMode();
    if (m_combo.GetCount() == 0)
        m_controls.SetButtons(true, false);
    else
        SelectTask(SelectedCentreTask(), true);
}

void CConfigAlarmDlg::AddCollected(CFLXmlNode* node, tagAlarmTask& task)
{
    std::vector<tagAlarmParam> found;
    CollectSources(node, task, found, [this]() { return AllocUnusedSourceId(m_mapTask); });
    if (found.empty()) {
        m_controls.Warn(L"The Channel is exist!");
        return;
    }
    ClearRowSelection(m_list);
    int row = m_list.GetItemCount();
    for (tagAlarmParam& source : found) {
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
    HTREEITEM next = m_tree.GetNextSiblingItem(item);
    m_tree.SelectItem(next ? next : item);
}

void CConfigAlarmDlg::OnTreeDblClk(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    if (m_nEditMode == kEditView)
        return;
    HTREEITEM item = m_tree.GetSelectedItem();
    tagAlarmTask* task = CurrentTask();
    if (!item || !task || m_tree.ItemHasChildren(item))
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
    if (lastRemoved < 0) {
        m_controls.Warn(L"please select one channel to remove!");
        return;
    }
    SelectRowNear(m_list, lastRemoved);
}
