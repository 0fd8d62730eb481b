/*
 * Shows alarm plans and lets the user edit the times of their entries in place. PrepareToShow
 * copies the tasks and has m_editor fetch the plans, then ReloadTasks fills the task list and lets
 * m_editor refill the rest, which comes back here to draw the entry rows. Edited times live only
 * in the list cells until StoreEntryTimes reads them into the current plan. Closing drops the
 * copies and hides the window, so the same dialog object serves the next showing.
 */
#include "alarm/engine/AlarmPlanDlg.h"

#include "alarm/engine/AlarmArming.h"
#include "alarm/engine/AlarmContextLookups.h"
#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/AlarmEngineCodes.h"
#include "alarm/engine/AlarmPlanEditRules.h"
#include "core/language/InitLanguage.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Time.h"
#include "res/resource.h"
#include "toolkit/ColumnFit.h"
#include "toolkit/ListCtrlMap.h"

namespace {

// Column 0 holds the task name. These two indexes tie together the headings, the in-place edits
// and the reading back in StoreEntryTimes.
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

constexpr tagAlarmRecordKind kPlanKind{L"Alarmplan is running!",
                                       L"Are you sure to delete the plan?",
                                       L"Do you save this alarmplan?",
                                       L"Project",
                                       kLastEditorPlanId,
                                       kSavePlans,
                                       kCmdSwitchPlan,
                                       {kLogPlanNew, kLogPlanModified, kLogPlanDeleted}};

} // namespace

// Members are built in the order the header declares them, whatever the order here. m_combo,
// m_editName and m_controls must stay declared ahead of m_editor, which receives them.
CAlarmPlanDlg::CAlarmPlanDlg()
    : CDialog(IDD, nullptr), m_controls(*this, m_combo, m_editName, kPlanEditorIds),
      m_editor(*this, m_controls, m_combo, m_editName, kPlanKind)
{
}

CAlarmPlanDlg::~CAlarmPlanDlg()
{
    // Destroying the window here, not in the base destructor, lets OnDestroy still run and release
    // the window slot while the members exist.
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
    FitColumnsToHeadings(m_list);
    // Each edit is registered for a single column, which is why OnEntryDblClk offers the click to
    // both.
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

void CAlarmPlanDlg::PrepareToShow()
{
    if (!GetSafeHwnd())
        return;
    // Hidden with an unsaved plan (not closed): shown again as it was left.
    if (m_editor.KeepsUnsavedCopy())
        return;
    // Cleared before the engine is asked, so without an engine the task list ends up empty instead
    // of showing old tasks.
    m_mapTask.clear();
    if (CAlarmEngine* engine = ContextAlarmEngine())
        engine->GetTaskList(m_mapTask);
    m_editor.FetchRecords();
    ReloadTasks();
}

void CAlarmPlanDlg::ReloadTasks()
{
    m_listTasks.ResetContent();
    for (const auto& [id, task] : m_mapTask) {
        const int index = m_listTasks.AddString(TaskName(task).c_str());
        // The item data carries the task id, by which OnAddTask finds the task in m_mapTask; the
        // position in the list box says nothing about the id.
        m_listTasks.SetItemData(index, static_cast<DWORD_PTR>(id));
    }
    m_editor.Refill();
}

void CAlarmPlanDlg::SwitchAlarmItem(int id, bool on)
{
    m_editor.Switch(id, on);
}

void CAlarmPlanDlg::FillPlanCombo()
{
    m_editor.FillCombo();
}

void CAlarmPlanDlg::OnSelectPlan()
{
    const int index = m_combo.GetCurSel();
    if (index >= 0)
        SelectPlan(static_cast<int>(m_combo.GetItemData(index)), false);
}

void CAlarmPlanDlg::OnDropdownPlan()
{
    // Opening the combo may lead to another plan, whose rows replace the shown ones, so the times
    // are stored first. The result is not used: after a refused time the warning has been shown
    // and the combo still opens.
    StoreEntryTimes();
}

void CAlarmPlanDlg::ShowPlanEntries(int id)
{
    // The rows go before the lookup, so an id without a plan leaves an empty list.
    m_list.DeleteAllItems();
    auto it = m_editor.Records().find(id);
    if (it == m_editor.Records().end())
        return;
    // Row n shows entries[n]. StoreEntryTimes and OnRemoveEntries match rows to entries by this
    // position alone, so the list must not be sorted or filtered.
    int row = 0;
    for (const tagAlarmTask& entry : it->second.entries)
        AddEntryRow(entry, row++);
}

void CAlarmPlanDlg::AddEntryRow(const tagAlarmTask& entry, int row)
{
    const int item = m_list.InsertItem(row, TaskName(entry).c_str());
    m_list.SetItemText(item, kStartColumn, FormatTimeOfDay(entry.start).c_str());
    m_list.SetItemText(item, kEndColumn, FormatTimeOfDay(entry.end).c_str());
    // This is the task's id, and it repeats when a plan holds the same task twice, so it cannot
    // identify a row.
    m_list.SetItemData(item, static_cast<DWORD_PTR>(entry.id));
}

void CAlarmPlanDlg::OnEntryDblClk(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    // The times open for editing only while the plan is marked kChangeEditing; otherwise the
    // double click does nothing.
    const tagAlarmPlan* plan = CurrentPlan();
    if (!plan || plan->change != kChangeEditing)
        return;
    CListCtrlMap::OnListClick(&m_list, &m_editStart, pNMHDR);
    CListCtrlMap::OnListClick(&m_list, &m_editEnd, pNMHDR);
}

int CAlarmPlanDlg::StoreEntryTimes()
{
    // Without a current plan this returns 0 with no warning, and AcceptName then refuses the name
    // as well.
    tagAlarmPlan* plan = CurrentPlan();
    if (!plan)
        return 0;
    std::vector<tagPlanEntryCells> rows;
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        rows.push_back({std::wstring(m_list.GetItemText(row, kStartColumn).GetString()),
                        std::wstring(m_list.GetItemText(row, kEndColumn).GetString())});
    // The leading :: selects the free function from the plan rules; the bare name would find this
    // method instead.
    if (!::StoreEntryTimes(*plan, rows, static_cast<std::time_t>(_time64(nullptr)))) {
        m_controls.Warn(L"Endtime must be more than Starttime!");
        return 0;
    }
    return 1;
}

LRESULT CAlarmPlanDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message is handled first, so Follow sees the unsaved state that the handler has just
    // left, whichever handler it was.
    const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
    m_keepAbove.Follow();
    return result;
}

void CAlarmPlanDlg::OnClose()
{
    CloseEditor();
}

void CAlarmPlanDlg::CloseEditor()
{
    // A zero answer calls the closing off: the window stays and the copies are kept.
    if (!m_editor.OfferSaveOnClose())
        return;
    m_mapTask.clear();
    m_listTasks.ResetContent();
    m_editor.Empty();
    ShowWindow(SW_HIDE);
}
