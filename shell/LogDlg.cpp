/*
 * Runs the log window: it queries the log database, shows the rows by category and exports them.
 * The window is created once and then shown and hidden, so its intake timer goes on while it is
 * out of sight. OnQuery fills m_result, ShowEntries picks the entries of the chosen category from
 * it, and FillSlice puts them into the list a slice at a time, driven by a second timer. The
 * entries being filled in are held as pointers, so a running fill has to be stopped before control
 * returns to the message loop with a changed m_result. m_bQueryView tells whether a query's result
 * is on view; without it the list stays empty and an export holds just the header.
 */
#include "shell/LogDlg.h"

#include "shell/LogCsv.h"
#include "shell/LogQuery.h"
#include "shell/LogRetention.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "core/language/LangFilter.h"
#include "core/logs/LogTables.h"
#include "platform/win/CodePage.h"
#include "platform/win/CommonDialogs.h"
#include "platform/win/Dc.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/FileApi.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Time.h"
#include "toolkit/ColumnFit.h"

#include <algorithm>
#include <utility>

namespace {

struct tagLogColumn
{
    // An English key, translated when InitView inserts the column.
    LPCTSTR title;
    int width;
};
// The position in this table is the column index that InitView uses for fitting widths and
// FillSlice for setting texts, so the order must change in all three together.
constexpr tagLogColumn kColumns[] = {
    {L"NO.", 40}, {L"Time", 140}, {L"OpType", 150}, {L"ErrorInfo", 70}, {L"Event", 1500},
};
// The device service's failure codes, whose result texts the log shows.
constexpr uint32_t kFirstLogFailureCode = 0x81000002u;
// The range includes this code: from 0x81000002 to 0x81000016 there are 21 result texts to
// measure.
constexpr uint32_t kLastLogFailureCode = 0x81000016u;
constexpr LPCTSTR kTypeNames[] = {L"AllType",  L"ServerType", L"RealPlayType", L"EmpType",  L"LocalRecordType",
                                  L"PlaybackType", L"TalkType", L"AlarmType", L"UpdateType"};

} // namespace

BEGIN_MESSAGE_MAP(CLogDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_LOG_CHECK, &CLogDlg::OnQuery)
    ON_BN_CLICKED(IDC_LOG_CLEAN, &CLogDlg::OnClean)
    ON_BN_CLICKED(IDC_LOG_EXPORT, &CLogDlg::OnExport)
    ON_BN_CLICKED(IDC_LOG_DELETE_ONE, &CLogDlg::OnDeleteOne)
    ON_NOTIFY(TVN_SELCHANGED, IDC_LOG_TREE, &CLogDlg::OnCategoryChanged)
    ON_CBN_DROPDOWN(IDC_LOG_TYPE, &CLogDlg::OnDropDownType)
    ON_CBN_DROPDOWN(IDC_LOG_USER, &CLogDlg::OnDropDownUser)
END_MESSAGE_MAP()

CLogDlg::CLogDlg(tagLogDlgParts parts) : CDialog(IDD, nullptr), m_parts(std::move(parts)) {}

// Creates the window without showing it. OnInitDialog starts the intake timer, so the ticks begin
// here and not at the first Open.
BOOL CLogDlg::CreateHidden()
{
    return Create(IDD, nullptr);
}

BOOL CLogDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Registers this window under its slot; OnDestroy takes it out again.
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_LOG, this);
    CInitLanguage::GetInstance()->TranslateWindow(this);
    m_tree.SubclassDlgItem(IDC_LOG_TREE, this);
    m_list.SubclassDlgItem(IDC_LOG_LIST, this);
    m_user.SubclassDlgItem(IDC_LOG_USER, this);
    m_type.SubclassDlgItem(IDC_LOG_TYPE, this);
    m_startDate.SubclassDlgItem(IDC_LOG_START_DATE, this);
    m_startTime.SubclassDlgItem(IDC_LOG_START_TIME, this);
    m_endDate.SubclassDlgItem(IDC_LOG_END_DATE, this);
    m_endTime.SubclassDlgItem(IDC_LOG_END_TIME, this);
    AnchorControl(m_list.GetSafeHwnd(), 0, 0, 100, 100);
    AnchorControl(m_tree.GetSafeHwnd(), 0, 0, 0, 100);
    for (const int id : {IDC_LOG_CHECK, IDC_LOG_EXPORT, IDC_LOG_CLEAN})
        if (CWnd* button = GetDlgItem(id))
            AnchorControl(button->GetSafeHwnd(), 0, 100);
    EnsureDeviceTree();
    SetTimer(kIntakeTimer, kIntakeMs);
    return TRUE;
}

// Swallows Escape and Enter, which the dialog would otherwise take as Cancel and OK. A click on
// the device box opens the device tree instead of reaching the edit, so the device is picked there
// and not typed.
BOOL CLogDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return TRUE;
    if (pMsg->message == WM_LBUTTONDOWN) {
        CWnd* edit = GetDlgItem(IDC_LOG_DEVICE);
        if (edit && pMsg->hwnd == edit->GetSafeHwnd()) {
            ShowDeviceTree();
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// Afterwards m_pDeviceTree is either null or a tree whose window was created. A failed attempt is
// thrown away, so the next call starts afresh; a failure in OnInitDialog is therefore made good
// when the box is clicked.
bool CLogDlg::EnsureDeviceTree()
{
    if (m_pDeviceTree)
        return true;
    // The callbacks capture this dialog; the tree is owned by it through m_pDeviceTree.
    m_pDeviceTree = std::make_unique<CLogTreeDlg>(CLogTreeDlg::tagCallbacks{
        [this](const tagLogDevice& device) { SetDeviceFilter(device); }, [this] { ClearDeviceFilter(); }});
    if (m_pDeviceTree->CreateHidden(this))
        return true;
    m_pDeviceTree.reset();
    return false;
}

void CLogDlg::ShowDeviceTree()
{
    if (!EnsureDeviceTree())
        return;
    CRect edit;
    if (CWnd* box = GetDlgItem(IDC_LOG_DEVICE))
        box->GetWindowRect(&edit);
    // The left edge and the bottom of the box become the tree's top left corner, so it drops down
    // like a list.
    m_pDeviceTree->SetWindowPos(&CWnd::wndTop, edit.left, edit.bottom, 236, 477, SWP_SHOWWINDOW);
}

// Stores the device for the next query; rows already on view are not filtered by it.
void CLogDlg::SetDeviceFilter(const tagLogDevice& device)
{
    if (m_pDeviceTree && m_pDeviceTree->GetSafeHwnd())
        m_pDeviceTree->ShowWindow(SW_HIDE);
    m_device = device;
    SetDlgItemText(IDC_LOG_DEVICE, device.name);
}

void CLogDlg::ClearDeviceFilter()
{
    // An empty m_device makes OnQuery leave the device fields of the query at their defaults, that
    // is, without a chosen device.
    m_device.reset();
    SetDlgItemText(IDC_LOG_DEVICE, L"");
}

void CLogDlg::OnDestroy()
{
    KillTimer(kIntakeTimer);
    StopFill();
    // The slot is cleared only while it still holds this window, so another one registered since
    // is not removed.
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(SLOT_LOG) == this)
        context->SetWindow(SLOT_LOG, nullptr);
    CDialog::OnDestroy();
}

void CLogDlg::OnTimer(UINT_PTR nIDEvent)
{
    // The callback is optional, and an empty std::function would throw when called.
    if (nIDEvent == kIntakeTimer && m_parts.onTick)
        m_parts.onTick();
    if (nIDEvent == kFillTimer)
        FillSlice();
}

void CLogDlg::OnSize(UINT, int, int)
{
    ArrangeOnSize();
}

// Creates the window if needed, centres it over the given one and starts with an empty view. With
// an area from x 100 that is 1000 wide and an own width of 600, the left edge becomes 100 + 400 /
// 2 = 300. Without a window to centre on, the position stays as it was.
void CLogDlg::Open(CWnd* over)
{
    if (!GetSafeHwnd() && !CreateHidden())
        return;
    CRect own;
    GetWindowRect(&own);
    if (over && over->GetSafeHwnd()) {
        CRect area;
        over->GetWindowRect(&area);
        SetWindowPos(nullptr, area.left + (area.Width() - own.Width()) / 2,
                     area.top + (area.Height() - own.Height()) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    ShowWindow(SW_SHOW);
    InitView();
}

// Hides the window instead of destroying it, so the intake timer keeps ticking. The rows are
// dropped to free their memory, after StopFill has let go of the pointers to them.
void CLogDlg::OnCloseWindow()
{
    ShowWindow(SW_HIDE);
    m_bQueryView = false;
    StopFill();
    m_result.clear();
}

void CLogDlg::InitView()
{
    SetWindowText(LangText(L"Log") + L"-" + (m_parts.userName ? m_parts.userName() : CString()));
    // Takes the first column away until none is left, so that opening again does not add a second
    // set and the headings follow the current language.
    while (m_list.DeleteColumn(0)) {
    }
    int index = 0;
    for (const tagLogColumn& column : kColumns)
        m_list.InsertColumn(index++, LangText(column.title), LVCFMT_LEFT, column.width);
    FitColumnsToHeadings(m_list);
    // The time column shows a date and a time.
    FitColumnToTexts(m_list, 1, {L"0000-00-00 00:00:00"});
    // The result column holds every result text whole.
    FitColumnToTexts(m_list, 3, {LangText(LogResultKey(0)), LangText(LogResultKey(1))});
    // The codes have the top bit set, so as int32_t they are negative, the form in which
    // LogResultKey takes them.
    for (uint32_t code = kFirstLogFailureCode; code <= kLastLogFailureCode; ++code)
        FitColumnToTexts(m_list, 3, {LangText(LogResultKey(static_cast<int32_t>(code)))});
    // The operation column holds every operation the log intake writes.
    int operationCount = 0;
    // The count comes back through the pointer, so the call must precede the loop.
    const tagLogOperation* operations = LogOperations(&operationCount);
    for (int i = 0; i < operationCount; ++i)
        FitColumnToTexts(m_list, 2, {LangText(operations[i].text)});
    m_list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    InsertCategoryTree();

    // The default range is the whole current day, from 00:00:00 to 23:59:59.
    const CTime now = CTime::GetCurrentTime();
    const CTime dayStart(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
    const CTime dayEnd(now.GetYear(), now.GetMonth(), now.GetDay(), 23, 59, 59);
    m_startDate.SetTime(&dayStart);
    m_startTime.SetTime(&dayStart);
    m_endDate.SetTime(&dayEnd);
    m_endTime.SetTime(&dayEnd);

    m_type.ResetContent();
    for (LPCTSTR name : kTypeNames)
        m_type.AddString(LangText(name));
    m_type.SetCurSel(0);
    FillUserCombo();

    for (const int id : {IDC_LOG_DELETE_ONE, IDC_LOG_CLEAR})
        if (CWnd* button = GetDlgItem(id))
            button->ShowWindow(SW_HIDE);
    // There is nothing to clean until a query has run; OnQuery enables the button.
    if (CWnd* clean = GetDlgItem(IDC_LOG_CLEAN))
        clean->EnableWindow(FALSE);
    // Cleared before ShowEntries, which then just empties the list.
    m_bQueryView = false;
    m_result.clear();
    ClearDeviceFilter();
    ShowEntries(m_nCategory);
}

// Rebuilds the tree in the current language. A category names its parent by index into the table,
// and the lookup goes to items already inserted, so a parent has to stand before its children.
void CLogDlg::InsertCategoryTree()
{
    m_tree.DeleteAllItems();
    std::vector<HTREEITEM> items;
    for (const tagLogCategory& category : kLogCategories) {
        const HTREEITEM parent = category.parent < 0 ? TVI_ROOT : items[static_cast<std::size_t>(category.parent)];
        const HTREEITEM item = m_tree.InsertItem(LangText(category.text), parent, TVI_LAST);
        m_tree.SetItemData(item, static_cast<DWORD_PTR>(category.value));
        items.push_back(item);
    }
    // Expanding waits until the whole table is in, because an item without children cannot be
    // expanded.
    for (HTREEITEM item : items)
        if (m_tree.ItemHasChildren(item))
            m_tree.Expand(item, TVE_EXPAND);
    m_nCategory = 0;
    m_tree.SelectItem(items.front());
}

// Replaces the rows by those of a category, taken from the result already held, so changing the
// category needs no new query. The first slice is added at once and the rest follows by timer.
void CLogDlg::ShowEntries(int category)
{
    StopFill();
    m_list.SetRedraw(FALSE);
    m_list.DeleteAllItems();
    m_list.SetRedraw(TRUE);
    if (!m_bQueryView)
        return;
    m_fillEntries = EntriesOfCategory(m_result, category);
    m_fillNumber = static_cast<int>(m_fillEntries.size());
    FillSlice();
}

// Numbered in the result's order, the last on top: the rows are appended
// from the last entry up, so no row is ever moved.
void CLogDlg::FillSlice()
{
    m_list.SetRedraw(FALSE);
    // m_fillNumber is both the number of the next row and the count still to add, so it carries
    // the position from one slice to the next. Three entries give the rows 3, 2, 1 from the top.
    for (int n = 0; n < kFillSliceRows && m_fillNumber > 0; ++n, --m_fillNumber) {
        const CLogEntry* entry = m_fillEntries[static_cast<std::size_t>(m_fillNumber - 1)];
        CString text;
        text.Format(L"%d", m_fillNumber);
        const int row = m_list.InsertItem(m_list.GetItemCount(), text);
        m_list.SetItemText(row, 1, entry->time);
        m_list.SetItemText(row, 2, entry->operation);
        m_list.SetItemText(row, 3, entry->result);
        m_list.SetItemText(row, 4, entry->event);
    }
    m_list.SetRedraw(TRUE);
    // WM_TIMER is delivered when no other message is waiting, so the window keeps answering input
    // between slices of a long result.
    if (m_fillNumber > 0)
        SetTimer(kFillTimer, 0);
    else
        StopFill();
}

// May be called with no fill running: killing a timer that is not set has no effect here.
void CLogDlg::StopFill()
{
    KillTimer(kFillTimer);
    m_fillEntries.clear();
    m_fillNumber = 0;
}

// The user's own name is added first and selected. Names of other users' log folders follow if the
// rights allow it, with the own folder left out so that it is not listed twice.
void CLogDlg::FillUserCombo()
{
    m_user.ResetContent();
    const CString self = m_parts.userName ? m_parts.userName() : CString();
    m_user.AddString(self);
    if (m_parts.allRights && m_parts.allRights())
        for (const CString& folder : LogUserFolders(m_parts.programFolder, self))
            m_user.AddString(folder);
    m_user.SetCurSel(0);
}

void CLogDlg::OnCategoryChanged(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // Without a selected item the former category stays in force.
    if (const HTREEITEM item = m_tree.GetSelectedItem())
        m_nCategory = static_cast<int>(m_tree.GetItemData(item));
    ShowEntries(m_nCategory);
}

// Joins the date of one control and the clock of the other. The fixed widths with leading zeros
// make text order the same as time order: "2024-01-09 23:00:00" sorts before "2024-01-10
// 00:00:00".
CString CLogDlg::PickedTime(CDateTimeCtrl& date, CDateTimeCtrl& time) const
{
    SYSTEMTIME day{};
    SYSTEMTIME clock{};
    date.GetTime(&day);
    time.GetTime(&clock);
    CString text;
    text.Format(L"%04d-%02d-%02d %02d:%02d:%02d", day.wYear, day.wMonth, day.wDay, clock.wHour, clock.wMinute,
                clock.wSecond);
    return text;
}

void CLogDlg::Prompt(LPCTSTR key)
{
    MessageBox(LangText(key), LangText(L"System Prompt"), MB_OK | MB_ICONEXCLAMATION);
}

void CLogDlg::OnQuery()
{
    tagLogQuery query;
    query.begin = PickedTime(m_startDate, m_startTime);
    query.end = PickedTime(m_endDate, m_endTime);
    // A text comparison, which works because of PickedTime's format. Equal times pass, and a
    // refused range leaves the former result on view.
    if (query.begin > query.end) {
        Prompt(L"Begin Date greater than End Date!");
        m_startDate.SetFocus();
        return;
    }
    m_bQueryView = true;
    // The pointers of a running fill go first, then the entries they refer to.
    StopFill();
    m_result.clear();
    // Without a database the query counts as done with no rows, so the list is emptied.
    const HANDLE database = m_parts.database ? m_parts.database() : HANDLE();
    if (database) {
        // Expired logs are deleted before the query, so they do not turn up in its result. If no
        // setting can be read, nothing is deleted.
        if (const std::optional<int> months = ReadLogSetting(LogSettingPath(m_parts.programFolder)))
            DeleteOldLogs(database, *months, CTime::GetCurrentTime());
        query.language = CInitLanguage::GetInstance()->GetLanguageIndex();
        const int selected = m_user.GetCurSel();
        if (selected >= 0)
            m_user.GetLBText(selected, query.userName);
        if (m_device) {
            query.deviceId = CString(kavo::ToWide(m_device->id).c_str());
            query.deviceKind = m_device->kind;
        }
        const int maxRows = m_parts.maxRows ? m_parts.maxRows() : kDefaultLogQueryMax;
        // A limit of 0 or below is replaced by the default.
        m_result = RunLogQuery(database, query, maxRows > 0 ? maxRows : kDefaultLogQueryMax);
    }
    ShowEntries(m_nCategory);
    if (CWnd* clean = GetDlgItem(IDC_LOG_CLEAN))
        clean->EnableWindow(TRUE);
}

// Empties the view and the device filter; the database is not touched, and the chosen category
// stays.
void CLogDlg::OnClean()
{
    m_bQueryView = false;
    m_result.clear();
    ClearDeviceFilter();
    ShowEntries(m_nCategory);
    if (CWnd* clean = GetDlgItem(IDC_LOG_CLEAN))
        clean->EnableWindow(FALSE);
}

void CLogDlg::OnExport()
{
    CFileDialog dialog(FALSE, L"csv", nullptr, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                       LangFilter(L"Log Files (*.csv) | *.csv|All Files(*.*)|*.*|"), this);
    dialog.m_ofn.lpstrInitialDir = m_parts.programFolder;
    if (dialog.DoModal() != IDOK)
        return;
    const tagLogCsvHeader header{LangText(L"Time"), LangText(L"OpType"), LangText(L"ErrorInfo"), LangText(L"Event")};
    static const std::vector<CLogEntry> kNoRows;
    // Writes the whole query result, not just the category on view.
    if (WriteLogCsv(dialog.GetPathName(), header, m_bQueryView ? m_result : kNoRows))
        Prompt(L"Log Export Success!");
    else
        Prompt(L"Log Export Failed!");
}

// Lists the subfolders of "log", creating that folder if it is missing. The name is appended
// directly, so programFolder must end with its separator. If the search cannot start, the list is
// empty.
std::vector<CString> LogUserFolders(const CString& programFolder, const CString& except)
{
    std::vector<CString> folders;
    const CString root = programFolder + L"log";
    if (GetFileAttributesW(root) == INVALID_FILE_ATTRIBUTES)
        CreateDirectoryW(root, nullptr);
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(root + L"/*", &found);
    if (search == INVALID_HANDLE_VALUE)
        return folders;
    do {
        const CString name = found.cFileName;
        const DWORD attributes = found.dwFileAttributes;
        // Takes plain directories: files are passed over, and so are hidden or system folders.
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
            continue;
        if (name == L"." || name == L".." || name == except)
            continue;
        folders.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return folders;
}

void CLogDlg::WidenDropDown(CComboBox& combo)
{
    // The widest entry in the list's font, with room for the scroll bar and a margin of one "0".
    CClientDC dc(&combo);
    // Text is measured in the font selected into the DC, so the combo's own must be in place
    // before the loop.
    CFont* old = dc.SelectObject(combo.GetFont());
    int widest = 0;
    CString text;
    for (int i = 0; i < combo.GetCount(); ++i) {
        combo.GetLBText(i, text);
        widest = std::max(widest, static_cast<int>(dc.GetTextExtent(text).cx));
    }
    // With a widest text of 120, a scroll bar of 17 and a "0" of 7 pixels, the list becomes 144
    // wide.
    widest += GetSystemMetrics(SM_CXVSCROLL) + static_cast<int>(dc.GetTextExtent(CString(L"0")).cx);
    // The old font goes back before the DC is released, so the combo's font is not left selected
    // in it.
    dc.SelectObject(old);
    combo.SetDroppedWidth(static_cast<UINT>(widest));
}
