#include "alarm/engine/AlarmPlanDlg.h"

#include "alarm/engine/AlarmContextLookups.h"
#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/AlarmEngineCodes.h"
#include "alarm/engine/AlarmPlanEditRules.h"
#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "core/roles/AlarmTaskQuery.h"
#include "core/roles/SchemeEditorTargets.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Time.h"
#include "platform/win/WinApp.h"
#include "res/resource.h"
#include "toolkit/ListCtrlMap.h"

namespace {

constexpr int kStartColumn = 1;
constexpr int kEndColumn = 2;

} // namespace

BEGIN_MESSAGE_MAP(CAlarmPlanDlg, CDialog)
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_CBN_SELCHANGE(IDC_APLAN_NAME_COMBO, &CAlarmPlanDlg::OnSelectPlan)
    ON_CBN_DROPDOWN(IDC_APLAN_NAME_COMBO, &CAlarmPlanDlg::OnDropdownPlan)
    ON_BN_CLICKED(IDC_APLAN_NEW, &CAlarmPlanDlg::OnNew)
    ON_BN_CLICKED(IDC_APLAN_MODIFY, &CAlarmPlanDlg::OnModify)
    ON_BN_CLICKED(IDC_APLAN_DELETE, &CAlarmPlanDlg::OnDelete)
    ON_BN_CLICKED(IDC_APLAN_ADD, &CAlarmPlanDlg::OnAddTask)
    ON_BN_CLICKED(IDC_APLAN_REMOVE, &CAlarmPlanDlg::OnRemoveEntries)
    ON_BN_CLICKED(IDC_APLAN_SAVE, &CAlarmPlanDlg::OnSave)
    ON_BN_CLICKED(IDC_APLAN_CANCEL, &CAlarmPlanDlg::OnCancelEdit)
    ON_BN_CLICKED(IDC_APLAN_EXIT, &CAlarmPlanDlg::CloseEditor)
    ON_NOTIFY(NM_DBLCLK, IDC_APLAN_ENTRIES, &CAlarmPlanDlg::OnEntryDblClk)
END_MESSAGE_MAP()

namespace {

constexpr tagAlarmEditorIds kPlanEditorIds{IDC_APLAN_NEW,    IDC_APLAN_MODIFY, IDC_APLAN_DELETE, IDC_APLAN_ADD,
                                           IDC_APLAN_REMOVE, IDC_APLAN_SAVE,   IDC_APLAN_CANCEL};

} // namespace

CAlarmPlanDlg::CAlarmPlanDlg() : CDialog(IDD, nullptr), m_controls(*this, m_combo, m_editName, kPlanEditorIds) {}

CAlarmPlanDlg::~CAlarmPlanDlg()
{
    DestroyWindow();
}

void CAlarmPlanDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_APLAN_NAME_COMBO, m_combo);
    DDX_Control(pDX, IDC_APLAN_NAME_EDIT, m_editName);
    DDX_Control(pDX, IDC_APLAN_TASKS, m_listTasks);
    DDX_Control(pDX, IDC_APLAN_ENTRIES, m_list);
}

BOOL CAlarmPlanDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage* language = CInitLanguage::GetInstance();
    language->TranslateWindow(this);
    ClaimWindowSlot(SLOT_ALARM_PLAN, this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, language->GetText(L"AlarmTaskName"), LVCFMT_CENTER, 80);
    m_list.InsertColumn(kStartColumn, language->GetText(L"StartTime"), LVCFMT_CENTER, 70);
    m_list.InsertColumn(kEndColumn, language->GetText(L"Endtime"), LVCFMT_CENTER, 70);
    m_editStart.AttachToList(this, &m_list);
    m_editStart.SetTimeMode();
    m_editStart.m_map.Register(&m_list, kStartColumn, &m_editStart);
    m_editEnd.AttachToList(this, &m_list);
    m_editEnd.SetTimeMode();
    m_editEnd.m_map.Register(&m_list, kEndColumn, &m_editEnd);
    m_controls.EnableButton(IDC_APLAN_NEW, true);
    if (m_combo.GetCurSel() < 0)
        m_controls.SetButtons(true, false);
    ShowViewMode();
    return TRUE;
}

void CAlarmPlanDlg::OnDestroy()
{
    ReleaseWindowSlot(SLOT_ALARM_PLAN, this);
    CDialog::OnDestroy();
}

bool CAlarmPlanDlg::IsPlanRunning(int id) const
{
    if (IAlarmTaskQuery* centre = ContextAlarmCentre())
        return centre->IsPlanRunning(id);
    // Without the alarm centre the engine's own state answers.
    AlarmPlanMap current;
    if (CAlarmEngine* engine = ContextAlarmEngine())
        engine->GetPlanList(current);
    const auto it = current.find(id);
    return it != current.end() && it->second.used != 0;
}

bool CAlarmPlanDlg::RefusedWhileRunning()
{
    if (!IsPlanRunning(m_nCurrentId))
        return false;
    m_controls.Warn(L"Alarmplan is running!");
    return true;
}

int CAlarmPlanDlg::SelectedCentrePlan() const
{
    IAlarmTaskQuery* centre = ContextAlarmCentre();
    return centre ? centre->GetSelectedPlan() : -1;
}

void CAlarmPlanDlg::PrepareToShow()
{
    if (!GetSafeHwnd())
        return;
    m_mapTask.clear();
    m_mapPlan.clear();
    if (CAlarmEngine* engine = ContextAlarmEngine()) {
        engine->GetTaskList(m_mapTask);
        engine->GetPlanList(m_mapPlan);
    }
    ReloadTasks();
}

void CAlarmPlanDlg::ReloadTasks()
{
    m_list.DeleteAllItems();
    m_combo.ResetContent();
    m_combo.SetWindowText(L"");
    m_listTasks.ResetContent();
    for (const auto& [id, task] : m_mapTask) {
        const int index = m_listTasks.AddString(TaskName(task).c_str());
        m_listTasks.SetItemData(index, static_cast<DWORD_PTR>(id));
    }
    for (const auto& [id, plan] : m_mapPlan)
        AddPlanToCombo(plan);
    if (m_mapPlan.empty()) {
        m_controls.SetButtons(true, false);
    } else {
        m_controls.ShowControl(IDC_APLAN_NAME_COMBO, true);
        SelectPlan(SelectedCentrePlan(), true);
    }
    ShowViewMode();
}

void CAlarmPlanDlg::SwitchAlarmItem(int id, bool on)
{
    // The engine holds every plan: the bar's menu works with the editor closed.
    if (CAlarmEngine* engine = ContextAlarmEngine())
        engine->PostCommand(kCmdSwitchPlan, id, on ? 1 : 0);
    if (auto it = m_mapPlan.find(id); it != m_mapPlan.end())
        it->second.used = on ? 1 : 0;
}

void CAlarmPlanDlg::AddPlanToCombo(const tagAlarmPlan& plan)
{
    const int index = m_combo.AddString(PlanName(plan).c_str());
    m_combo.SetItemData(index, static_cast<DWORD_PTR>(plan.id));
}

void CAlarmPlanDlg::FillPlanCombo()
{
    m_list.DeleteAllItems();
    m_combo.ResetContent();
    for (auto& [id, plan] : m_mapPlan) {
        AddPlanToCombo(plan);
        if (id == m_nCurrentId) {
            m_combo.SetCurSel(m_combo.GetCount() - 1);
            ShowPlanEntries(id);
        }
        plan.change = kChangeStored;
    }
}

void CAlarmPlanDlg::OnSelectPlan()
{
    const int index = m_combo.GetCurSel();
    if (index >= 0)
        SelectPlan(static_cast<int>(m_combo.GetItemData(index)), false);
}

void CAlarmPlanDlg::OnDropdownPlan()
{
    StoreEntryTimes();
}

void CAlarmPlanDlg::SelectPlan(int id, bool force)
{
    // The combo's own visibility: the bar fills the editor before it shows it.
    if ((m_combo.GetStyle() & WS_VISIBLE) == 0 || (id == m_nCurrentId && !force) || m_combo.GetCount() == 0)
        return;
    int index = 0;
    for (int i = 0; i < m_combo.GetCount(); ++i)
        if (static_cast<int>(m_combo.GetItemData(i)) == id)
            index = i;
    m_combo.SetCurSel(index);
    m_nCurrentId = static_cast<int>(m_combo.GetItemData(index));
    ShowPlanEntries(m_nCurrentId);
    const tagAlarmPlan* plan = CurrentPlan();
    const bool editing = plan && plan->change == kChangeEditing;
    m_controls.SetButtons(!editing, !editing);
    if (editing)
        ShowEditMode();
    else
        ShowViewMode();
}

tagAlarmPlan* CAlarmPlanDlg::CurrentPlan()
{
    auto it = m_mapPlan.find(m_nCurrentId);
    return it == m_mapPlan.end() ? nullptr : &it->second;
}

void CAlarmPlanDlg::ShowPlanEntries(int id)
{
    m_list.DeleteAllItems();
    auto it = m_mapPlan.find(id);
    if (it == m_mapPlan.end())
        return;
    int row = 0;
    for (const tagAlarmTask& entry : it->second.entries)
        AddEntryRow(entry, row++);
}

void CAlarmPlanDlg::AddEntryRow(const tagAlarmTask& entry, int row)
{
    const int item = m_list.InsertItem(row, TaskName(entry).c_str());
    m_list.SetItemText(item, kStartColumn, FormatTimeOfDay(entry.start).c_str());
    m_list.SetItemText(item, kEndColumn, FormatTimeOfDay(entry.end).c_str());
    m_list.SetItemData(item, static_cast<DWORD_PTR>(entry.id));
}

void CAlarmPlanDlg::OnEntryDblClk(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const tagAlarmPlan* plan = CurrentPlan();
    if (!plan || plan->change != kChangeEditing)
        return;
    CListCtrlMap::OnListClick(&m_list, &m_editStart, pNMHDR);
    CListCtrlMap::OnListClick(&m_list, &m_editEnd, pNMHDR);
}

int CAlarmPlanDlg::StoreEntryTimes()
{
    tagAlarmPlan* plan = CurrentPlan();
    if (!plan)
        return 0;
    std::vector<tagPlanEntryCells> rows;
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        rows.push_back({std::wstring(m_list.GetItemText(row, kStartColumn).GetString()),
                        std::wstring(m_list.GetItemText(row, kEndColumn).GetString())});
    if (!::StoreEntryTimes(*plan, rows, static_cast<std::time_t>(_time64(nullptr)))) {
        m_controls.Warn(L"Endtime must be more than Starttime!");
        return 0;
    }
    return 1;
}

void CAlarmPlanDlg::OnClose()
{
    CloseEditor();
}

void CAlarmPlanDlg::CloseEditor()
{
    auto* app = dynamic_cast<ISchemeEditorApp*>(AfxGetApp());
    const bool closingAll = app && app->IsClosingAllDialogs();
    if (FirstEditedPlan(m_mapPlan) >= 0 && !closingAll && m_controls.Ask(L"Do you save this alarmplan?")) {
        if (RefusedWhileRunning())
            return;
        OnSave();
    }
    m_mapTask.clear();
    m_mapPlan.clear();
    m_nEditMode = kEditView;
    m_nCurrentId = -1;
    m_list.DeleteAllItems();
    m_combo.ResetContent();
    m_combo.SetWindowText(L"");
    m_listTasks.ResetContent();
    ShowViewMode();
    ShowWindow(SW_HIDE);
}
