/*
 * Shows the plans of the scheme and switches one window between browsing and editing. The scheme
 * held by the application is the data source: the fill methods copy its tasks, plan names and plan
 * items into the controls, and the combo's index is tied to plan ids through a map rebuilt with
 * it. While a plan is edited, the item list is the working copy, read and rewritten through row
 * structs, and the scheme stays untouched until a save. RefreshPlans must run after the window
 * exists, since it writes straight to the controls.
 */
#include "schemes/PlanDlg.h"

#include "core/language/InitLanguage.h"
#include "core/roles/SchemeEditorTargets.h"
#include "platform/win/CodePage.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Dc.h"
#include "platform/win/Edit.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WinApp.h"
#include "res/resource.h"
#include "schemes/MonitorScheme.h"
#include "toolkit/ColumnFit.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr int kTaskColumnWidth = 120;
constexpr int kTimeColumnWidth = 80;
// The name edit covers the plan combo's selection field, not its list.
constexpr int kNameEditHeight = 20;

// The length search stops at the field's size, so a name that fills its array without a
// terminating zero is not read past its end.
CString SchemeText(const char* text, std::size_t bytes)
{
    return CString(kavo::ToWide(std::string_view(text, strnlen(text, bytes))).c_str());
}

} // namespace

IMPLEMENT_DYNAMIC(CPlanDlg, CDialog)

BEGIN_MESSAGE_MAP(CPlanDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_PLAN_NAME, &CPlanDlg::OnPlanSelChange)
    ON_CBN_DROPDOWN(IDC_PLAN_NAME, &CPlanDlg::OnPlanNameDropDown)
    ON_BN_CLICKED(IDC_PLAN_NEW, &CPlanDlg::OnNewPlan)
    ON_BN_CLICKED(IDC_PLAN_MODIFY, &CPlanDlg::OnModifyPlan)
    ON_BN_CLICKED(IDC_PLAN_DELETE, &CPlanDlg::OnDeletePlan)
    ON_BN_CLICKED(IDC_PLAN_ADD, &CPlanDlg::OnAddTask)
    ON_LBN_DBLCLK(IDC_PLAN_TASKS, &CPlanDlg::OnTaskListDblClk)
    ON_BN_CLICKED(IDC_PLAN_REMOVE, &CPlanDlg::OnRemoveItems)
    ON_NOTIFY(NM_DBLCLK, IDC_PLAN_ITEMS, &CPlanDlg::OnListDblClk)
    ON_BN_CLICKED(IDC_PLAN_SAVE, &CPlanDlg::OnSavePlan)
    ON_BN_CLICKED(IDC_PLAN_CANCEL, &CPlanDlg::OnCancelEdit)
    ON_BN_CLICKED(IDC_PLAN_EXIT, &CPlanDlg::OnExit)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CPlanDlg::CPlanDlg() : CDialog(IDD, nullptr) {}

CPlanDlg::~CPlanDlg()
{
    m_mapIndexToPlanId.clear();
    // Closing only hides the window, so it can still exist when the object goes away.
    DestroyWindow();
}

void CPlanDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PLAN_NAME, m_cbPlanName);
    DDX_Control(pDX, IDC_PLAN_TASKS, m_lbTasks);
    DDX_Control(pDX, IDC_PLAN_ITEMS, m_listItems);
}

// TRUE marks the key as handled, so Enter does not press the focused button either. Other keys,
// such as Tab, keep their usual dialog handling.
BOOL CPlanDlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter and Esc close nothing; an open cell editor took its keys before.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CPlanDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which binds the list and combo members to their controls,
    // so it must come before they are used below.
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    m_editTime.AttachToList(this, &m_listItems);
    // Column 1 is the start time, the only column registered for editing in place.
    m_editTime.m_map.Register(&m_listItems, 1, &m_editTime);
    m_editTime.SetTimeMode();
    // Long task names scroll sideways over the window's width.
    CRect client;
    GetClientRect(&client);
    m_lbTasks.SetHorizontalExtent(client.Width());
    m_lbTasks.ModifyStyleEx(0, WS_EX_LEFTSCROLLBAR);
    m_listItems.InsertColumn(0, LangText(L"TaskName"), LVCFMT_CENTER, kTaskColumnWidth);
    m_listItems.InsertColumn(1, LangText(L"Start Time"), LVCFMT_CENTER, kTimeColumnWidth);
    FitColumnsToHeadings(m_listItems);
    m_listItems.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    return TRUE;
}

// Null when the application object does not offer the editor interface. The scheme belongs to the
// application, so callers must not delete it.
CMonitorScheme* CPlanDlg::Scheme() const
{
    auto* app = dynamic_cast<ISchemeEditorApp*>(AfxGetApp());
    return app ? &app->GetPlanScheme() : nullptr;
}

void CPlanDlg::Warn(LPCTSTR text)
{
    MessageBox(LangText(text), LangText(L"System Prompt"), MB_OK | MB_ICONWARNING);
}

bool CPlanDlg::Ask(LPCTSTR text)
{
    return MessageBox(LangText(text), LangText(L"System Prompt"), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CPlanDlg::RefreshPlans()
{
    ShowBrowseControls();
    FillTaskNames();
    CMonitorScheme* scheme = Scheme();
    CSchemePlan* first = scheme ? scheme->GetFirstPlan() : nullptr;
    if (!first) {
        m_listItems.DeleteAllItems();
        ShowNoPlan();
        return;
    }
    // Items of the first plan go with the combo filled next, which ends on index 0, so both show
    // the same plan.
    ShowPlanItems(*first);
    FillPlanNames();
}

void CPlanDlg::ShowBrowseControls()
{
    for (UINT id : {IDC_PLAN_NAME_EDIT, IDC_PLAN_SAVE, IDC_PLAN_CANCEL, IDC_PLAN_UP, IDC_PLAN_DOWN})
        GetDlgItem(id)->ShowWindow(SW_HIDE);
    for (UINT id : {IDC_PLAN_ADD, IDC_PLAN_REMOVE})
        GetDlgItem(id)->EnableWindow(FALSE);
    m_cbPlanName.ShowWindow(SW_SHOW);
    // Undoes ShowNoPlan, which disables the combo. When no plan is left, ShowNoPlan must therefore
    // run after this method, not before it.
    m_cbPlanName.EnableWindow(TRUE);
    for (UINT id : {IDC_PLAN_NEW, IDC_PLAN_MODIFY, IDC_PLAN_DELETE})
        GetDlgItem(id)->EnableWindow(TRUE);
}

void CPlanDlg::EnterEditControls(const CString& name)
{
    for (UINT id : {IDC_PLAN_DELETE, IDC_PLAN_NEW, IDC_PLAN_MODIFY})
        GetDlgItem(id)->EnableWindow(FALSE);
    for (UINT id : {IDC_PLAN_SAVE, IDC_PLAN_CANCEL})
        GetDlgItem(id)->ShowWindow(SW_SHOW);
    for (UINT id : {IDC_PLAN_ADD, IDC_PLAN_REMOVE})
        GetDlgItem(id)->EnableWindow(TRUE);
    // A hidden combo keeps its selection. SaveModifiedPlan relies on this to find the plan being
    // changed, so the combo must not be refilled or reselected during an edit.
    m_cbPlanName.ShowWindow(SW_HIDE);
    CWnd* edit = GetDlgItem(IDC_PLAN_NAME_EDIT);
    CRect place;
    m_cbPlanName.GetWindowRect(&place);
    // MoveWindow places a child in its parent's client coordinates, while GetWindowRect gives
    // screen coordinates.
    ScreenToClient(&place);
    // The smaller height wins: a combo 23 high gives an edit of 20, one 18 high gives 18.
    edit->MoveWindow(place.left, place.top, place.Width(), std::min(static_cast<int>(place.Height()), kNameEditHeight));
    edit->SetWindowText(name);
    edit->ShowWindow(SW_SHOW);
    edit->SetFocus();
    if (auto* box = dynamic_cast<CEdit*>(edit)) {
        box->SetSel(0, -1);
        box->SendMessage(EM_SCROLLCARET);
    }
}

void CPlanDlg::ShowNoPlan()
{
    for (UINT id : {IDC_PLAN_NAME, IDC_PLAN_MODIFY, IDC_PLAN_DELETE})
        GetDlgItem(id)->EnableWindow(FALSE);
}

void CPlanDlg::FillTaskNames()
{
    m_lbTasks.ResetContent();
    if (CMonitorScheme* scheme = Scheme())
        for (CSchemeTask* task = scheme->GetFirstTask(); task; task = scheme->GetNextTask())
            m_lbTasks.AddString(SchemeText(task->name, sizeof task->name));
    // With no tasks nothing gets selected; the add commands test for the negative index that
    // results.
    m_lbTasks.SetCurSel(0);
}

void CPlanDlg::FillPlanNames()
{
    // Map and combo are emptied and filled together, so an index never leads to a plan of an
    // earlier fill.
    m_mapIndexToPlanId.clear();
    m_cbPlanName.ResetContent();
    if (CMonitorScheme* scheme = Scheme()) {
        int index = 0;
        for (CSchemePlan* plan = scheme->GetFirstPlan(); plan; plan = scheme->GetNextPlan(), ++index) {
            // The key is the plan's place in the scheme's order. It equals the combo index only
            // while the combo adds names at its end, without sorting.
            m_mapIndexToPlanId[index] = plan->id;
            m_cbPlanName.AddString(SchemeText(plan->name, sizeof plan->name));
        }
    }
    // Selecting from code sends no CBN_SELCHANGE, so the caller has to show the matching items
    // itself.
    m_cbPlanName.SetCurSel(0);
}

void CPlanDlg::ShowPlanItems(CSchemePlan& plan)
{
    CMonitorScheme* scheme = Scheme();
    std::vector<tagPlanRow> rows;
    for (CSchemePlanItem* item = plan.GetFirstItem(); item; item = plan.GetNextItem()) {
        const CSchemeTask* task = scheme ? scheme->FindTaskById(item->taskId) : nullptr;
        // An item whose task is gone still gets a row, with an empty name. A save then refuses
        // that row until it is removed.
        rows.push_back({task ? SchemeText(task->name, sizeof task->name) : CString(), FormatBeginTime(item->beginTime)});
    }
    WriteRows(rows);
}

std::vector<tagPlanRow> CPlanDlg::ReadRows() const
{
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // size.
    std::vector<tagPlanRow> rows(static_cast<std::size_t>(std::max(0, m_listItems.GetItemCount())));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        rows[i] = {m_listItems.GetItemText(i, 0), m_listItems.GetItemText(i, 1)};
    return rows;
}

// Rebuilds the list from nothing, so earlier selections and row positions are lost. Select a row
// only after this call.
void CPlanDlg::WriteRows(const std::vector<tagPlanRow>& rows)
{
    m_listItems.DeleteAllItems();
    for (const tagPlanRow& row : rows) {
        const int index = m_listItems.InsertItem(m_listItems.GetItemCount(), row.task);
        m_listItems.SetItemText(index, 1, row.time);
    }
}

void CPlanDlg::SelectAllRows(bool selected)
{
    // The mask limits the change to the selection; the focused row stays as it is.
    for (int i = 0; i < m_listItems.GetItemCount(); ++i)
        m_listItems.SetItemState(i, selected ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

void CPlanDlg::OnPlanSelChange()
{
    CMonitorScheme* scheme = Scheme();
    const int index = m_cbPlanName.GetCurSel();
    if (!scheme || index < 0)
        return;
    CString name;
    // Reads the list entry, because the selection field may not yet hold the new text when this
    // notification arrives.
    m_cbPlanName.GetLBText(index, name);
    if (CSchemePlan* plan = scheme->FindPlan(kavo::ToNarrow(name.GetString()).c_str()))
        ShowPlanItems(*plan);
}

void CPlanDlg::OnPlanNameDropDown()
{
    CClientDC dc(&m_cbPlanName);
    // A fresh DC has the system font, which would measure the names wrongly. The old font goes
    // back before the DC is released.
    CFont* old = dc.SelectObject(m_cbPlanName.GetFont());
    int widest = 0;
    for (int i = 0; i < m_cbPlanName.GetCount(); ++i) {
        CString name;
        m_cbPlanName.GetLBText(i, name);
        // Each name gets room for a vertical scroll bar, and one digit's width is added at the end
        // as a margin. With names of 90 and 130 pixels, a bar of 17 and a digit of 7, the list
        // becomes 130 + 17 + 7 = 154 wide.
        widest = std::max(widest, static_cast<int>(dc.GetTextExtent(name).cx) + GetSystemMetrics(SM_CXVSCROLL));
    }
    widest += dc.GetTextExtent(CString(L"0")).cx;
    dc.SelectObject(old);
    m_cbPlanName.SetDroppedWidth(static_cast<UINT>(widest));
}

void CPlanDlg::OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    // Start times can be changed only while creating or modifying; in browse mode a double click
    // does nothing.
    if (m_nEditMode == 1 || m_nEditMode == 2)
        CListCtrlMap::OnListClick(&m_listItems, &m_editTime, pNMHDR);
}
