/*
 * Runs the task editor, which switches between a view state and an edit state. m_entries holds the
 * channels of all windows, while the list control shows those of one window, so the visible rows
 * must be stored before another window is shown. Picking a task replaces m_entries as a whole and
 * rebuilds the tabs, the count combo and the list to match. Tabs count from 0 and windows from 1;
 * CurrentWindow converts between them.
 */
#include "schemes/TaskDlg.h"

#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "core/roles/SchemeEditorTargets.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/tree/DeviceTreeFill.h"
#include "platform/win/CodePage.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Dc.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WinApp.h"
#include "res/resource.h"
#include "schemes/MissingChannels.h"
#include "schemes/MonitorScheme.h"
#include "schemes/TaskEditRules.h"
#include "toolkit/ColumnFit.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// The tab items' size in pixels.
constexpr int kTabWidth = 39;
constexpr int kTabHeight = 19;

// The channel list's columns: header key and width in pixels.
struct tagTaskColumn
{
    // A language key, translated when OnInitDialog inserts the columns.
    LPCTSTR header;
    int width;
};
// The entries must stand in TaskListColumn order, because their index is used as the list's column
// number.
constexpr tagTaskColumn kColumns[TASK_COL_COUNT] = {
    {L"NO.", 50}, {L"DeviceName", 80}, {L"ChannelName", 80}, {L"ChannelID", 80},
    {L"StopTime(s)", 140}, {L"StopPos", 100}, {L"MaLiu", 70},
};

// Limits in seconds for the dwell cell editor, up to one hour.
constexpr int kDwellMin = 10;
constexpr int kDwellMax = 3600;

// The name edit covers the task-name combo's selection field, not its list.
constexpr int kNameEditHeight = 20;

// Plain decimal digits, so that FindStringExact can match the text in the count combo and
// CellNumber can read it back.
CString CountText(int count)
{
    CString text;
    text.Format(L"%d", count);
    return text;
}

} // namespace

IMPLEMENT_DYNAMIC(CTaskDlg, CDialog)

BEGIN_MESSAGE_MAP(CTaskDlg, CDialog)
    ON_MESSAGE(WM_KAVO_ORG_RELOADED, &CTaskDlg::OnRefreshTree)
    ON_BN_CLICKED(IDC_TASK_EXIT, &CTaskDlg::OnExit)
    ON_BN_CLICKED(IDC_TASK_NEW, &CTaskDlg::OnNewTask)
    ON_CBN_SELCHANGE(IDC_TASK_WINDOW_COUNT, &CTaskDlg::OnWindowCountChange)
    ON_CBN_SELCHANGE(IDC_TASK_NAME, &CTaskDlg::OnTaskSelChange)
    ON_NOTIFY(TCN_SELCHANGE, IDC_TASK_WINDOW_TABS, &CTaskDlg::OnWindowTabChange)
    ON_BN_CLICKED(IDC_TASK_DELETE, &CTaskDlg::OnDeleteTask)
    ON_NOTIFY(TCN_SELCHANGING, IDC_TASK_WINDOW_TABS, &CTaskDlg::OnWindowTabChanging)
    ON_BN_CLICKED(IDC_TASK_ADD, &CTaskDlg::OnAddChannels)
    ON_BN_CLICKED(IDC_TASK_REMOVE, &CTaskDlg::OnRemoveChannels)
    ON_BN_CLICKED(IDC_TASK_UP, &CTaskDlg::OnMoveUp)
    ON_BN_CLICKED(IDC_TASK_DOWN, &CTaskDlg::OnMoveDown)
    ON_BN_CLICKED(IDC_TASK_MODIFY, &CTaskDlg::OnModifyTask)
    ON_BN_CLICKED(IDC_TASK_SAVE, &CTaskDlg::OnSaveTask)
    ON_BN_CLICKED(IDC_TASK_CANCEL, &CTaskDlg::OnCancelEdit)
    ON_NOTIFY(NM_DBLCLK, IDC_TASK_CHANNELS, &CTaskDlg::OnListDblClk)
    ON_NOTIFY(NM_CLICK, IDC_TASK_CHANNELS, &CTaskDlg::OnListClick)
    ON_NOTIFY(NM_RCLICK, IDC_TASK_CHANNELS, &CTaskDlg::OnListRClick)
    ON_WM_CLOSE()
    ON_NOTIFY(NM_DBLCLK, IDC_TASK_TREE, &CTaskDlg::OnTreeDblClk)
    ON_CBN_DROPDOWN(IDC_TASK_NAME, &CTaskDlg::OnTaskNameDropDown)
    ON_COMMAND(ID_TASK_CUR_WINDOW, &CTaskDlg::OnApplyDwellToWindow)
    ON_COMMAND(ID_TASK_ALL_WINDOWS, &CTaskDlg::OnApplyDwellToAllWindows)
    ON_NOTIFY(TVN_GETINFOTIPW, IDC_TASK_TREE, &CTaskDlg::OnTreeGetInfoTip)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CTaskDlg::CTaskDlg() : CDialog(IDD, nullptr) {}

CTaskDlg::~CTaskDlg()
{
    // Destroyed here, while the object is still a CTaskDlg, so that its message map still leads to
    // OnDestroy and SLOT_TASK is cleared. In a base destructor this class's handlers would no
    // longer be reached.
    DestroyWindow();
}

void CTaskDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TASK_WINDOW_TABS, m_tabWindows);
    DDX_Control(pDX, IDC_TASK_TREE, m_treeDevices);
    DDX_Control(pDX, IDC_TASK_WINDOW_COUNT, m_cbWindowCount);
    DDX_Control(pDX, IDC_TASK_NAME, m_cbTaskName);
    DDX_Control(pDX, IDC_TASK_CHANNELS, m_listChannels);
}

BOOL CTaskDlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter and Esc close nothing; an open cell editor took its keys before.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CTaskDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the control members to their windows; the
    // tab, list, tree and combo calls below depend on it.
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_TASK, this);

    m_tabWindows.SetItemSize(CSize(kTabWidth, kTabHeight));

    m_editDwell.AttachToList(this, &m_listChannels);
    m_editPreset.AttachToList(this, &m_listChannels);
    m_cbStream.AttachToList(&m_listChannels);
    m_editDwell.m_nMax = kDwellMax;
    m_editDwell.m_nMin = kDwellMin;
    m_editDwell.m_map.Register(&m_listChannels, TASK_COL_DWELL, &m_editDwell);
    m_editPreset.m_map.Register(&m_listChannels, TASK_COL_PRESET, &m_editPreset);
    m_cbStream.m_map.Register(&m_listChannels, TASK_COL_STREAM, &m_cbStream);
    // The single choice of the stream cell; it is the same text that WindowRows writes through
    // RowTexts.
    m_cbStream.AddString(LangText(L"Major"));

    // The tree borrows the context's icon list; a tree view does not destroy the image list it is
    // given.
    if (CCommonData* context = CCommonData::PeekInstance())
        m_treeDevices.SetImageList(&context->m_iconList, TVSIL_NORMAL);

    for (int column = 0; column < TASK_COL_COUNT; ++column)
        m_listChannels.InsertColumn(column, LangText(kColumns[column].header), LVCFMT_CENTER, kColumns[column].width);
    FitColumnsToHeadings(m_listChannels);
    m_listChannels.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);

    FillWindowCounts(0);

    // The menu object outlives the dialog window, so when the window is created again the loaded
    // menu is kept.
    if (!m_menuDwell.GetSafeHmenu() && m_menuDwell.LoadMenu(IDR_MENU_TASK)) {
        if (CMenu* popup = m_menuDwell.GetSubMenu(0)) {
            // ModifyMenu sets the id along with the text, so the item's present id is passed back
            // in. With a different id the ON_COMMAND entries would no longer match.
            popup->ModifyMenu(0, MF_BYPOSITION | MF_STRING, popup->GetMenuItemID(0), LangText(L"CurTaskWindow"));
            popup->ModifyMenu(1, MF_BYPOSITION | MF_STRING, popup->GetMenuItemID(1), LangText(L"AllTaskWindow"));
        }
    }
    return TRUE;
}

void CTaskDlg::OnDestroy()
{
    // The slot is cleared only while it still names this window, so a window registered later is
    // not knocked out.
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(SLOT_TASK) == this)
        context->SetWindow(SLOT_TASK, nullptr);
    CDialog::OnDestroy();
}

// Gives the application's own scheme, not a copy, or null when the application does not implement
// ISchemeEditorApp; callers must test for null.
CMonitorScheme* CTaskDlg::Scheme() const
{
    auto* app = dynamic_cast<ISchemeEditorApp*>(AfxGetApp());
    return app ? &app->GetPlanScheme() : nullptr;
}

tagTaskRowTexts CTaskDlg::RowTexts() const
{
    return {LangText(L"Nothing"), LangText(L"Major")};
}

void CTaskDlg::Warn(LPCTSTR text)
{
    MessageBox(LangText(text), LangText(L"System Prompt"), MB_OK | MB_ICONWARNING);
}

bool CTaskDlg::Ask(LPCTSTR text)
{
    return MessageBox(LangText(text), LangText(L"System Prompt"), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CTaskDlg::ResetView()
{
    // The first department of the whole tree is picked, also when the editor
    // opens while its tree still fills.
    m_treeDevices.FinishFilling();
    if (m_treeDevices.GetSafeHwnd())
        m_treeDevices.SelectItem(m_treeDevices.GetRootItem());
    // Must come before ShowNoTask: this enables the name combo, Modify and Delete, which
    // ShowNoTask disables again when the scheme has no task.
    EnterViewState();
    FillTaskNames();
    // Forgotten before the first task is shown, so each reset allows one more notice per task.
    m_toldMissing.clear();
    CMonitorScheme* scheme = Scheme();
    CSchemeTask* first = scheme ? scheme->GetFirstTask() : nullptr;
    if (first)
        ShowTask(*first);
    else
        ShowNoTask();
    m_tabWindows.SetCurSel(0);
}

// Loads the entries before showing window 1 from them. The notice about missing channels comes
// last because its message box blocks until answered, and by then the view behind it is complete.
void CTaskDlg::ShowTask(CSchemeTask& task)
{
    const std::vector<tagMissingChannel> missing = LoadTaskEntries(task);
    ShowWindowEntries(1);
    // FindStringExact ignores case and gives the first match, so of two tasks with the same name
    // the upper one is selected.
    const int index = m_cbTaskName.FindStringExact(-1, CString(kavo::ToWide(task.name).c_str()));
    if (index >= 0)
        m_cbTaskName.SetCurSel(index);
    ShowWindowCount(task.windows);
    BuildWindowTabs(CountText(task.windows));
    TellMissingChannels(task, missing);
}

void CTaskDlg::TellMissingChannels(const CSchemeTask& task, const std::vector<tagMissingChannel>& missing)
{
    // The set insert succeeds only the first time for a task id, which limits the notice to one.
    // The empty test comes first, so a task with nothing missing is not marked and can still be
    // reported if channels disappear later.
    if (missing.empty() || !m_toldMissing.insert(task.id).second)
        return;
    const CString name(kavo::ToWide(std::string_view(task.name, strnlen(task.name, sizeof task.name))).c_str());
    MessageBox(MissingChannelsNotice(name, missing, LangText(L"Their rows stay in the task until you remove them.")),
               LangText(L"System Prompt"), MB_OK | MB_ICONWARNING);
}

void CTaskDlg::ShowNoTask()
{
    m_entries.clear();
    ShowWindowEntries(1);
    FillWindowCounts(0);
    m_cbWindowCount.SetCurSel(0);
    // One tab is kept even without a task, so CurrentWindow still gives 1.
    BuildWindowTabs(L"1");
    m_cbTaskName.EnableWindow(FALSE);
    GetDlgItem(IDC_TASK_MODIFY)->EnableWindow(FALSE);
    GetDlgItem(IDC_TASK_DELETE)->EnableWindow(FALSE);
}

// The mirror image of EnterEditState: a control that one of them shows or enables is hidden or
// disabled by the other. A new control has to be added to both.
void CTaskDlg::EnterViewState()
{
    GetDlgItem(IDC_TASK_NAME_EDIT)->ShowWindow(SW_HIDE);
    for (UINT id : {IDC_TASK_WINDOW_COUNT, IDC_TASK_ADD, IDC_TASK_REMOVE, IDC_TASK_UP, IDC_TASK_DOWN})
        GetDlgItem(id)->EnableWindow(FALSE);
    for (UINT id : {IDC_TASK_SAVE, IDC_TASK_CANCEL})
        GetDlgItem(id)->ShowWindow(SW_HIDE);
    m_cbTaskName.ShowWindow(SW_SHOW);
    m_cbTaskName.EnableWindow(TRUE);
    for (UINT id : {IDC_TASK_NEW, IDC_TASK_MODIFY, IDC_TASK_DELETE})
        GetDlgItem(id)->EnableWindow(TRUE);
}

void CTaskDlg::EnterEditState(const CString& name)
{
    m_cbTaskName.ShowWindow(SW_HIDE);
    CWnd* edit = GetDlgItem(IDC_TASK_NAME_EDIT);
    CRect place;
    // A hidden window keeps its rectangle, so the combo can still be measured here. The result is
    // in screen coordinates, while MoveWindow expects the dialog's own.
    m_cbTaskName.GetWindowRect(&place);
    ScreenToClient(&place);
    // A combo 24 pixels high gives an edit of 20; one of 18 gives 18.
    edit->MoveWindow(place.left, place.top, place.Width(), std::min(static_cast<int>(place.Height()), kNameEditHeight));
    edit->SetWindowText(name);
    edit->ShowWindow(SW_SHOW);
    // The focus moves before New and Modify are disabled below: a disabled button that kept it
    // would leave the keyboard without a target.
    edit->SetFocus();
    if (auto* box = dynamic_cast<CEdit*>(edit)) {
        // The whole name is selected, so typing replaces it.
        box->SetSel(0, -1);
        box->SendMessage(EM_SCROLLCARET);
    }
    for (UINT id : {IDC_TASK_NEW, IDC_TASK_MODIFY, IDC_TASK_DELETE})
        GetDlgItem(id)->EnableWindow(FALSE);
    for (UINT id : {IDC_TASK_SAVE, IDC_TASK_CANCEL})
        GetDlgItem(id)->ShowWindow(SW_SHOW);
    for (UINT id : {IDC_TASK_WINDOW_COUNT, IDC_TASK_ADD, IDC_TASK_REMOVE, IDC_TASK_UP, IDC_TASK_DOWN})
        GetDlgItem(id)->EnableWindow(TRUE);
}

void CTaskDlg::FillWindowCounts(int storedCount)
{
    m_cbWindowCount.ResetContent();
    const std::vector<int>& counts = TaskWindowCounts();
    for (int count : counts)
        m_cbWindowCount.AddString(CountText(count));
    // If the standard counts lack a stored count of 5, "5" is added at the end of the list so that
    // ShowWindowCount can select it. Passing 0 gives the standard counts alone.
    if (storedCount > 0 && std::find(counts.begin(), counts.end(), storedCount) == counts.end())
        m_cbWindowCount.AddString(CountText(storedCount));
}

void CTaskDlg::ShowWindowCount(int count)
{
    FillWindowCounts(count);
    // A count of 0 or less that is not in the list yields -1 here, which clears the selection.
    m_cbWindowCount.SetCurSel(m_cbWindowCount.FindStringExact(-1, CountText(count)));
}

// With nothing selected the text stays empty, and ChosenWindowCount then gives 0.
CString CTaskDlg::ChosenWindowCountText() const
{
    CString text;
    const int index = m_cbWindowCount.GetCurSel();
    if (index >= 0)
        m_cbWindowCount.GetLBText(index, text);
    return text;
}

int CTaskDlg::ChosenWindowCount() const
{
    return CellNumber(ChosenWindowCountText());
}

// The map is filled in scheme order with a running index, so it matches the combo's positions only
// while AddString appends. Giving the combo a sorted style would break that link.
void CTaskDlg::FillTaskNames()
{
    m_mapIndexToTaskId.clear();
    m_cbTaskName.ResetContent();
    if (CMonitorScheme* scheme = Scheme()) {
        int index = 0;
        for (CSchemeTask* task = scheme->GetFirstTask(); task; task = scheme->GetNextTask(), ++index) {
            m_mapIndexToTaskId[index] = task->id;
            m_cbTaskName.AddString(CString(kavo::ToWide(task->name).c_str()));
        }
    }
    m_cbTaskName.SetCurSel(0);
}

// Replaces all entries, including rows stored but not yet saved. Missing channels are collected
// per entry, so a channel used in two windows is listed twice, and without a directory each entry
// counts as missing.
std::vector<tagMissingChannel> CTaskDlg::LoadTaskEntries(CSchemeTask& task)
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    std::vector<tagMissingChannel> missing;
    m_entries = ReadTaskEntries(task, [directory, &missing](tagTaskChannelEntry& entry) {
        if (!NameTaskEntry(entry, directory))
            missing.push_back({entry.window, entry.channelId});
    });
    return missing;
}

void CTaskDlg::ShowWindowEntries(int window)
{
    std::vector<tagTaskRow> rows = WindowRows(m_entries, window, RowTexts());
    WriteRows(rows);
}

// The list must still be showing this very window: its rows are filed under the number given,
// whichever window they came from.
void CTaskDlg::StoreWindowEntries(int window)
{
    StoreWindowRows(m_entries, window, ReadRows(), RowTexts());
}

int CTaskDlg::CurrentWindow() const
{
    // With no tab selected, GetCurSel gives -1 and the result is window 0, a number that
    // ReadTaskEntries does not assign and WriteTaskEntries does not write.
    return m_tabWindows.GetCurSel() + 1;
}

std::vector<tagTaskRow> CTaskDlg::ReadRows() const
{
    std::vector<tagTaskRow> rows(static_cast<std::size_t>(std::max(0, m_listChannels.GetItemCount())));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        for (int column = 0; column < TASK_COL_COUNT; ++column)
            rows[i].cells[column] = m_listChannels.GetItemText(i, column);
        // The kind has no column of its own and travels as item data. Without it StoreWindowRows
        // would lose what the id refers to, and the directory lookup needs both.
        rows[i].kind = static_cast<int>(m_listChannels.GetItemData(i));
        rows[i].selected = (m_listChannels.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    }
    return rows;
}

void CTaskDlg::WriteRows(const std::vector<tagTaskRow>& rows)
{
    m_listChannels.DeleteAllItems();
    for (const tagTaskRow& row : rows)
        AppendRow(row, row.selected);
}

void CTaskDlg::AppendRow(const tagTaskRow& row, bool select)
{
    const int index = m_listChannels.InsertItem(m_listChannels.GetItemCount(), row.cells[TASK_COL_NUMBER]);
    // Starts at 1 because InsertItem has already set the text of column 0.
    for (int column = 1; column < TASK_COL_COUNT; ++column)
        m_listChannels.SetItemText(index, column, row.cells[column]);
    m_listChannels.SetItemData(index, static_cast<DWORD_PTR>(row.kind));
    if (select)
        m_listChannels.SetItemState(index, LVIS_SELECTED, LVIS_SELECTED);
}

void CTaskDlg::SelectRows(bool selected)
{
    for (int i = 0; i < m_listChannels.GetItemCount(); ++i)
        m_listChannels.SetItemState(i, selected ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

void CTaskDlg::ScrollListToEnd()
{
    if (const int count = m_listChannels.GetItemCount(); count > 0)
        m_listChannels.EnsureVisible(count - 1, FALSE);
}

// Rebuilds the tabs and fits the list beneath them. The closing loop selects from the last tab
// down to the first, so tab 0 ends up selected and CurrentWindow gives 1; callers therefore show
// window 1.
void CTaskDlg::BuildWindowTabs(const CString& countText)
{
    m_tabWindows.DeleteAllItems();
    const int count = CellNumber(countText);
    for (int i = 0; i < count; ++i)
        m_tabWindows.InsertItem(i, CountText(i + 1));
    int bottom = 0;
    for (int i = 0; i < count; ++i) {
        CRect item;
        // Tabs may wrap into several rows, so the lowest edge of all items counts. The rectangle
        // is relative to the tab control and is converted through screen coordinates to the
        // dialog's.
        if (m_tabWindows.GetItemRect(i, &item)) {
            m_tabWindows.ClientToScreen(&item);
            ScreenToClient(&item);
            bottom = std::max(bottom, static_cast<int>(item.bottom));
        }
    }
    CRect list;
    m_listChannels.GetWindowRect(&list);
    ScreenToClient(&list);
    // The list's lower edge stays where it was and only its top moves: with tabs ending at 142 and
    // a list ending at 400, the list becomes 258 high.
    m_listChannels.SetWindowPos(&CWnd::wndTop, list.left, bottom, list.Width(), std::max(0, list.bottom - bottom),
                                SWP_SHOWWINDOW);
    // Selecting by program sends no notification: the caller shows the window.
    for (int i = count - 1; i >= 0; --i)
        m_tabWindows.SetCurSel(i);
}

void CTaskDlg::OnWindowTabChanging(NMHDR*, LRESULT* pResult)
{
    // This notification arrives while the old tab is still selected, so CurrentWindow names the
    // window being left. The result of 0 lets the change go ahead.
    StoreWindowEntries(CurrentWindow());
    *pResult = 0;
}

void CTaskDlg::OnWindowTabChange(NMHDR*, LRESULT* pResult)
{
    // By now the new tab is selected, and the rows of the old one were stored in
    // OnWindowTabChanging.
    ShowWindowEntries(CurrentWindow());
    *pResult = 0;
}

void CTaskDlg::OnTaskSelChange()
{
    CMonitorScheme* scheme = Scheme();
    const int index = m_cbTaskName.GetCurSel();
    if (!scheme || index < 0)
        return;
    CString name;
    m_cbTaskName.GetLBText(index, name);
    // The task is looked up by the name shown in the combo; if the scheme has none of that name,
    // the view stays as it is.
    CSchemeTask* task = scheme->FindTask(kavo::ToNarrow(name.GetString()).c_str());
    if (!task)
        return;
    // Rebuilding the tabs by program does not trigger OnWindowTabChanging, so the previous task's
    // rows are not stored. They go when LoadTaskEntries replaces the entries.
    BuildWindowTabs(CountText(task->windows));
    ShowWindowCount(task->windows);
    const std::vector<tagMissingChannel> missing = LoadTaskEntries(*task);
    ShowWindowEntries(1);
    TellMissingChannels(*task, missing);
}

void CTaskDlg::OnWindowCountChange()
{
    // Has to come first, while the tabs still tell which window the rows belong to. Entries above
    // the new count are not removed here: going from 9 windows to 4 and back to 9 shows the
    // channels of windows 5 to 9 again.
    StoreWindowEntries(CurrentWindow());
    ShowWindowEntries(1);
    BuildWindowTabs(ChosenWindowCountText());
}

void CTaskDlg::OnTaskNameDropDown()
{
    CClientDC dc(&m_cbTaskName);
    // Text is measured in the font selected into the device context, so the combo's own font has
    // to be there first. The old one goes back before the context is released.
    CFont* old = dc.SelectObject(m_cbTaskName.GetFont());
    int widest = 0;
    for (int i = 0; i < m_cbTaskName.GetCount(); ++i) {
        CString name;
        m_cbTaskName.GetLBText(i, name);
        // Room for a scroll bar is added to each name: a widest name of 180 with a bar of 17 makes
        // 197, and a "0" of 7 pixels as margin below makes 204.
        widest = std::max(widest, static_cast<int>(dc.GetTextExtent(name).cx) + GetSystemMetrics(SM_CXVSCROLL));
    }
    widest += dc.GetTextExtent(CString(L"0")).cx;
    dc.SelectObject(old);
    // This sets a minimum: the list does not drop narrower than the combo itself, even when there
    // are no names.
    m_cbTaskName.SetDroppedWidth(static_cast<UINT>(widest));
}

LRESULT CTaskDlg::OnRefreshTree(WPARAM, LPARAM)
{
    m_treeDevices.ClearItemIndex();
    if (m_treeDevices.GetSafeHwnd()) {
        TreeFillSettings& settings = GetTreeFillSettings();
        // The assignment goes through a reference into the shared settings. The fill takes no
        // arguments, so they must be in place before it starts; ResetView finishes a fill that is
        // still under way.
        settings = TreeFillSettings{&m_treeDevices, TREE_MODE_ALARM, 1, 256, -1, -1};
        FillDeviceTreeInSlices();
    }
    return 0;
}
