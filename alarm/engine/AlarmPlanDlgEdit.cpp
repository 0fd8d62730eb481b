#include "alarm/engine/AlarmArming.h"
#include "alarm/engine/AlarmContextLookups.h"
#include "alarm/engine/AlarmEditLog.h"
#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/AlarmEngineCodes.h"
#include "alarm/engine/AlarmPlanDlg.h"
#include "alarm/engine/AlarmPlanEditRules.h"
#include "core/context/CommonData.h"
#include "core/language/ErrorMessages.h"
#include "core/language/InitLanguage.h"
#include "res/resource.h"

void CAlarmPlanDlg::OnNew()
{
    m_list.DeleteAllItems();
    const int id = GetFreePlanId(m_mapPlan);
    if (id < 0)
        return;
    tagAlarmPlan plan;
    plan.id = id;
    const CString prefix = CInitLanguage::GetInstance()->GetText(L"Project");
    SetPlanName(plan, MakeDefaultPlanName(m_mapPlan, id, std::wstring(prefix.GetString())));
    plan.change = kChangeEditing;
    m_mapPlan[id] = plan;
    m_nEditMode = kEditNew;
    AddPlanToCombo(plan);
    m_combo.SetCurSel(m_combo.GetCount() - 1);
    m_nCurrentId = id;
    m_controls.SetButtons(false, false);
    ShowEditMode();
}

void CAlarmPlanDlg::OnModify()
{
    if (RefusedWhileRunning())
        return;
    tagAlarmPlan* plan = CurrentPlan();
    if (m_combo.GetCurSel() < 0 || !plan)
        return;
    m_backup = *plan;
    plan->change = kChangeEditing;
    m_nEditMode = kEditModify;
    m_controls.SetButtons(false, false);
    ShowEditMode();
}

void CAlarmPlanDlg::OnDelete()
{
    if (RefusedWhileRunning())
        return;
    const int index = m_combo.GetCurSel();
    if (index < 0)
        return;
    if (m_controls.Ask(L"Are you sure to delete the plan?")) {
        m_list.DeleteAllItems();
        if (auto it = m_mapPlan.find(static_cast<int>(m_combo.GetItemData(index))); it != m_mapPlan.end()) {
            it->second.entries.clear();
            it->second.change = kChangeDeleted;
        }
        m_combo.DeleteString(static_cast<UINT>(index));
        m_nEditMode = kEditDelete;
        OnSave();
    }
    m_nCurrentId = m_controls.SelectLastEntry();
    if (m_nCurrentId >= 0)
        ShowPlanEntries(m_nCurrentId);
    ShowViewMode();
}

void CAlarmPlanDlg::OnAddTask()
{
    tagAlarmPlan* plan = CurrentPlan();
    if (!plan)
        return;
    plan->change = kChangeEditing;
    const int selected = m_listTasks.GetCurSel();
    if (selected < 0) {
        ShowMessageByIndex(24);
        return;
    }
    if (selected + 1 < m_listTasks.GetCount())
        m_listTasks.SetCurSel(selected + 1);
    const auto task = m_mapTask.find(static_cast<int>(m_listTasks.GetItemData(selected)));
    if (task == m_mapTask.end())
        return;
    ClearRowSelection(m_list);
    const int row = m_list.GetItemCount();
    AddEntryRow(task->second, row);
    plan->entries.push_back(task->second);
    m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    m_list.EnsureVisible(row, FALSE);
}

void CAlarmPlanDlg::OnRemoveEntries()
{
    tagAlarmPlan* plan = CurrentPlan();
    if (!plan)
        return;
    int lastRemoved = -1;
    for (int row = m_list.GetItemCount() - 1; row >= 0; --row) {
        if ((m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) == 0)
            continue;
        if (row >= static_cast<int>(plan->entries.size()))
            continue;
        plan->entries.erase(plan->entries.begin() + row);
        plan->change = kChangeEditing;
        m_list.DeleteItem(row);
        lastRemoved = row;
    }
    if (lastRemoved < 0) {
        m_controls.Warn(L"please select one channel to remove!");
        return;
    }
    SelectRowNear(m_list, lastRemoved);
}

void CAlarmPlanDlg::OnSave()
{
    if (RefusedWhileRunning())
        return;
    CString text;
    m_editName.GetWindowText(text);
    std::wstring name(text.GetString());
    if (m_nEditMode != kEditDelete) {
        const PlanNameCheck check = CheckPlanName(m_mapPlan, m_nCurrentId, name);
        if (check == PlanNameCheck::kBadLength) {
            m_controls.Warn(L"The alarmplan name is not correct!");
            m_editName.SetFocus();
            return;
        }
        if (!StoreEntryTimes())
            return;
        if (check == PlanNameCheck::kExists) {
            m_controls.Warn(L"This alarmplan exists!");
            m_editName.SetFocus();
            return;
        }
    }
    ApplyPlanSave(m_mapPlan, m_nCurrentId, name);
    if (CAlarmEngine* engine = ContextAlarmEngine()) {
        engine->SetPlanList(m_mapPlan);
        engine->PostCommand(kCmdSaveDocument, kSavePlans, 0);
    }
    SendAlarmEditLog(m_nEditMode, {kLogPlanNew, kLogPlanModified, kLogPlanDeleted}, name);
    if (m_nEditMode != kEditDelete)
        m_controls.RenameSelected(name, m_nCurrentId);
    m_nEditMode = kEditView;
    m_controls.SetButtons(true, true);
    ShowViewMode();
}

void CAlarmPlanDlg::OnCancelEdit()
{
    if (m_nEditMode == kEditNew) {
        const int index = m_combo.GetCurSel();
        if (index < 0)
            return;
        m_list.DeleteAllItems();
        m_mapPlan.erase(static_cast<int>(m_combo.GetItemData(index)));
        m_combo.DeleteString(static_cast<UINT>(index));
    } else if (m_nEditMode == kEditModify) {
        if (tagAlarmPlan* plan = CurrentPlan())
            *plan = m_backup;
    }
    m_nEditMode = kEditView;
    ShowViewMode();
    if (m_combo.GetCount() == 0)
        m_controls.SetButtons(true, false);
    else
        SelectPlan(SelectedCentrePlan(), true);
}
