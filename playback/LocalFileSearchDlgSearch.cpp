/*
 * Runs the page's search from the controls to the list rows. ReadCondition turns tree, pickers and
 * combos into m_Cond, and StartSearch hands it to m_Worker with the page as receiver. The worker's
 * callbacks only put rows and the end notice into a queue under m_QueueLock and post WM_LF_ROWS;
 * TakeRows then empties the queue on the window's thread, and AddRow fills the list. Each new row
 * gets a key, kept in m_SearchRows in order of arrival and in m_RowPaths with its path. The same
 * button starts and stops a search, and QueryClose ends a running one before the page closes.
 */
#include "playback/LocalFileSearchDlg.h"

#include "core/base/SafeFileName.h"
#include "core/context/ContextProgramFolder.h"
#include "core/language/InitLanguage.h"
#include "core/roles/LocalRecordingsTargets.h"
#include "organisation/model/TreeNodes.h"
#include "platform/dorvan/OrgNode.h"
#include "platform/win/Afx.h"
#include "platform/win/FileApi.h"

// The page's search: the condition from the controls, the worker's rows
// taken on this thread, the user list and the close check.

namespace {

constexpr const wchar_t* kSearch = L"Search";
constexpr const wchar_t* kStop = L"Stop";

} // namespace

// The folders handed to DeleteLocalFile along with a path. The search itself is given
// m_Paths.roots without this addition.
std::vector<CString> CLocalFileSearchDlg::Roots() const
{
    std::vector<CString> roots(m_Paths.roots.begin(), m_Paths.roots.end());
    roots.push_back(m_Paths.pictureRoot);
    return roots;
}

void CLocalFileSearchDlg::SearchButtonCaption(LPCWSTR text)
{
    CxSkinButton& button = Button(CLocalFSearchBmp::BTN_SEARCH);
    button.SetText(LangText(text));
    if (button.GetSafeHwnd())
        button.Invalidate();
}

// Refreshes the folders and rights from the login, then rebuilds the user list. The user's own
// name comes first and is selected; a user with all rights also gets one entry for each suitable
// subfolder of the log folder.
void CLocalFileSearchDlg::FillUserCombo()
{
    // Before a login the program names no user and no folders: taken then, a
    // search would read its day folders from the file system's root, so the
    // page keeps the folders it has until there is a login to take them from.
    auto* app = dynamic_cast<ILocalRecordingsApp*>(AfxGetApp());
    if (app && !app->GetLoginUserName().IsEmpty())
    {
        m_Paths.roots = {app->GetTalkFolder(), app->GetRecordFolder(), app->GetPictureFolder(),
                         app->GetDownloadFolder()};
        m_Paths.pictureRoot = app->GetPictureFolder();
        m_Paths.user = app->GetLoginUserName();
        m_Paths.allRights = app->LoginHasAllRights();
        m_Paths.logFolder = ContextProgramFolder() + L"log";
    }
    // The folders above are taken over even when the combo has no window yet; only the filling
    // needs one.
    if (!m_Skin.m_UserCombo.GetSafeHwnd())
        return;
    // The organisation is there once the login has loaded it.
    if (!m_Tree.GetRootItem())
    {
        FillTree();
        RebuildTreeNameIndex();
    }
    m_Skin.m_UserCombo.ResetContent();
    m_Skin.m_UserCombo.AddString(m_Paths.user);
    if (m_Paths.allRights && !m_Paths.logFolder.IsEmpty())
    {
        // The result is not needed: if the folder already exists, the call fails and leaves it as
        // it is.
        CreateDirectoryW(m_Paths.logFolder, nullptr);
        WIN32_FIND_DATAW data{};
        HANDLE find = FindFirstFileW(m_Paths.logFolder + L"/*.*", &data);
        if (find != INVALID_HANDLE_VALUE)
        {
            do
            {
                const CString name = data.cFileName;
                // Only plain, visible folders count as users. The current user is left out because
                // the name was added above and would appear twice.
                if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
                    (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0 || name == L"." ||
                    name == L".." || name == m_Paths.user)
                    continue;
                m_Skin.m_UserCombo.AddString(SafeFileName(name));
            } while (FindNextFileW(find, &data));
            FindClose(find);
        }
    }
    m_Skin.m_UserCombo.SetCurSel(0);
}

// Adds the node's own department and all departments below it to m_Departments. It only adds, so
// the caller clears the set first; a null node ends the recursion.
void CLocalFileSearchDlg::CollectDepartments(IFLXmlNode* node)
{
    if (!node)
        return;
    if (auto* department = dynamic_cast<IFLDepartment*>(node))
        m_Departments.insert(department->departmentId);
    for (int i = 0; i < node->GetDepartmentCount(); ++i)
        CollectDepartments(node->GetDepartmentAt(i));
}

// Fills m_Cond and returns true, or returns false with m_Cond untouched, since every check comes
// before the reset. A missing selection or a wrong time span is explained in the status text.
bool CLocalFileSearchDlg::ReadCondition()
{
    m_Tree.FinishFilling();
    const HTREEITEM item = m_Tree.GetSelectedItem();
    if (!item)
    {
        m_Skin.m_PlayInfo.SetText(LangText(L"Please select tree item first!"));
        return false;
    }
    // Each limit is put together from two pickers: the day from the date picker and the clock time
    // from the time picker. Both structures are filled again for the end.
    SYSTEMTIME date{}, time{};
    m_StartDate.GetTime(&date);
    m_StartTime.GetTime(&time);
    const __time64_t start = LocalTimeOf({date.wYear, date.wMonth, date.wDay, time.wHour, time.wMinute, time.wSecond});
    m_EndDate.GetTime(&date);
    m_EndTime.GetTime(&time);
    const __time64_t end = LocalTimeOf({date.wYear, date.wMonth, date.wDay, time.wHour, time.wMinute, time.wSecond});
    // Equal times are refused too: 08:00:00 to 08:00:00 on one day would be an empty span.
    if (start >= end)
    {
        m_Skin.m_PlayInfo.SetText(LangText(L"Start time can't be more than end time!"));
        return false;
    }
    IFLXmlNode* node = NodeOfData(m_Tree.GetItemData(item));
    if (!node)
        return false;
    // Starting from a fresh condition keeps a device or channel of the previous search from
    // lingering in fields that this selection does not set.
    m_Cond = tagLocalSearchCond{};
    m_Cond.start = start;
    m_Cond.end = end;
    // A combo without a selection gives -1, which becomes kind 0.
    m_Cond.fileKind = std::max(0, m_Skin.m_KindCombo.GetCurSel());
    if (m_Skin.m_UserCombo.GetCurSel() >= 0)
        m_Skin.m_UserCombo.GetLBText(m_Skin.m_UserCombo.GetCurSel(), m_Cond.user);
    switch (node->GetNodeType())
    {
    case FL_NODE_DEVICE:
        if (auto* device = dynamic_cast<IFLDevice*>(node))
        {
            m_Cond.treeKind = LOCAL_TREE_DEVICE;
            m_Cond.deviceId = CString(CA2W(device->deviceId));
        }
        break;
    case FL_NODE_CHANNEL:
        if (auto* channel = dynamic_cast<IFLChannel*>(node))
        {
            m_Cond.channel = channel->channelNumber;
            // A channel's device is found through the tree: the parent item's node supplies the
            // device id.
            const HTREEITEM up = m_Tree.GetParentItem(item);
            if (auto* device = up ? dynamic_cast<IFLDevice*>(NodeOfData(m_Tree.GetItemData(up))) : nullptr)
                m_Cond.deviceId = CString(CA2W(device->deviceId));
            m_Cond.treeKind = LOCAL_TREE_CHANNEL;
        }
        break;
    case FL_NODE_DEPARTMENT:
        m_Departments.clear();
        CollectDepartments(node);
        m_Cond.treeKind = LOCAL_TREE_DEPARTMENT;
        break;
    default:
        break;
    }
    return true;
}

// Stops playback in every case, then either stops the running search or starts a new one.
void CLocalFileSearchDlg::OnBtnSearch()
{
    OnBtnStop();
    if (m_Worker.Running())
    {
        // If the worker does not end within the limit, the page stays in its searching state and
        // the user can press again.
        if (!m_Worker.Stop(1000))
        {
            m_Skin.m_PlayInfo.SetText(LangText(L"Searching is doing!"));
            return;
        }
        // Takes in the rows still queued, so that what was found before the stop stays in the
        // list.
        TakeRows();
        m_bSearching = false;
        m_Skin.m_PlayInfo.SetText(LangText(L"Searching had been stopped!"));
        SearchButtonCaption(kSearch);
        return;
    }
    if (!ReadCondition())
        return;
    StartSearch();
}

// Empties everything left by the previous search before the worker starts. m_SearchRows must begin
// empty because the worker's row numbers index it from 0.
bool CLocalFileSearchDlg::StartSearch()
{
    {
        std::lock_guard<std::mutex> hold(m_QueueLock);
        m_Queue.clear();
        m_bOverQueued = false;
    }
    m_RowPaths.clear();
    m_SearchRows.clear();
    if (m_List.GetSafeHwnd())
        m_List.DeleteAllItems();
    m_nPlayAll = 0;
    m_bSearching = true;
    tagLocalSearchJob job{m_Cond, m_Paths.roots, m_Departments};
    if (!m_Worker.Start(std::move(job), *this))
    {
        m_bSearching = false;
        return false;
    }
    // The worker's messages are posted, so they are handled after this method has returned; a very
    // short search therefore cannot have its "Search" caption overwritten here.
    SearchButtonCaption(kStop);
    return true;
}

// Posts only when the queue was empty. Three rows arriving before TakeRows runs cause one message,
// and since TakeRows takes the whole queue, the next row after it posts again.
void CLocalFileSearchDlg::OnLocalRow(const tagLocalSearchRow& row)
{
    std::lock_guard<std::mutex> hold(m_QueueLock);
    const bool wake = m_Queue.empty();
    m_Queue.push_back(row);
    if (wake && GetSafeHwnd())
        PostMessage(WM_LF_ROWS, 0, 0);
}

// Records the end beside the rows under the same lock, so TakeRows sees it no earlier than the
// rows queued before it.
void CLocalFileSearchDlg::OnLocalSearchOver(int total, bool stopped)
{
    std::lock_guard<std::mutex> hold(m_QueueLock);
    m_bOverQueued = true;
    m_nOverTotal = total;
    m_bOverStopped = stopped;
    if (GetSafeHwnd())
        PostMessage(WM_LF_ROWS, 0, 0);
}

LRESULT CLocalFileSearchDlg::OnRows(WPARAM, LPARAM)
{
    TakeRows();
    return 0;
}

void CLocalFileSearchDlg::TakeRows()
{
    std::deque<tagLocalSearchRow> rows;
    bool over = false;
    int total = 0;
    bool stopped = false;
    {
        std::lock_guard<std::mutex> hold(m_QueueLock);
        // Swapping keeps the lock short: the slow list work below runs without it and does not
        // hold up the worker. Clearing the flag makes the end count once.
        rows.swap(m_Queue);
        over = m_bOverQueued;
        m_bOverQueued = false;
        total = m_nOverTotal;
        stopped = m_bOverStopped;
    }
    for (const tagLocalSearchRow& row : rows)
        AddRow(row);
    // Rows are added first, so the closing text follows the last of them. A stopped search is left
    // out because OnBtnSearch writes its own text.
    if (over && !stopped && m_bSearching)
    {
        SearchButtonCaption(kSearch);
        m_bSearching = false;
        // An empty list alone does not tell a search that found nothing from
        // one that has not run: the words say it.
        CString text;
        if (total == 0)
            text = LangText(L"Search is over! No file is found!");
        else
            text.Format(LangText(L"Search is over! Total %d records!"), total);
        m_Skin.m_PlayInfo.SetText(text);
    }
}

// Appends a new row or, for a merge, changes the name and perhaps the path of one added earlier in
// the same search.
void CLocalFileSearchDlg::AddRow(const tagLocalSearchRow& row)
{
    if (row.merge)
    {
        if (row.row < 0 || row.row >= static_cast<int>(m_SearchRows.size()))
            return;
        // row.row counts the rows in order of arrival, not list positions. If the user deletes the
        // first of three rows, a merge for row 2 still finds its key here, and the loop finds that
        // key at list index 1. If the row itself was deleted, nothing matches and nothing changes.
        const DWORD_PTR data = m_SearchRows[static_cast<size_t>(row.row)];
        for (int i = 0; i < m_List.GetItemCount(); ++i)
        {
            if (m_List.GetItemData(i) != data)
                continue;
            m_List.SetItemText(i, 3, row.fileName);
            if (row.replacePath)
                m_RowPaths[data] = row.path;
            break;
        }
        return;
    }
    const int index = m_List.GetItemCount();
    CString number;
    number.Format(L"%d", index + 1);
    m_List.InsertItem(index, number);
    m_List.SetItemText(index, 1, CTime(row.begin).Format(L"%Y-%m-%d %H:%M:%S"));
    m_List.SetItemText(index, 2, CTime(row.end).Format(L"%Y-%m-%d %H:%M:%S"));
    m_List.SetItemText(index, 3, row.fileName);
    m_List.SetItemText(index, 4, LangText(LocalKindTypeText(row.kind)));
    CString size;
    size.Format(L"%llu", static_cast<unsigned long long>(row.sizeKB));
    m_List.SetItemText(index, 5, size);
    // The counter is not reset between searches, so keys remembered from an earlier list do not
    // match the rows of a new one.
    if (++m_nRowCounter == -1)
        m_nRowCounter = 1;
    // Going through unsigned keeps a negative counter from being sign-extended where DWORD_PTR is
    // 64 bits wide.
    const DWORD_PTR data = static_cast<DWORD_PTR>(static_cast<unsigned>(m_nRowCounter));
    m_List.SetItemData(index, data);
    m_SearchRows.push_back(data);
    m_RowPaths[data] = row.path;
}

// Returns 1 to keep the page open and 0 to let it close. On 0 the list is empty, the player is
// stopped and the slider and status text are reset.
int CLocalFileSearchDlg::QueryClose()
{
    if (m_bSearching)
    {
        if (::MessageBoxW(GetSafeHwnd(), LangText(L"Are you sure to exit while Recode is searching?"),
                          LangText(L"System Prompt"), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return 1;
        // The search may have ended by itself while the question was open, so the worker is asked
        // again whether it still runs.
        if (m_Worker.Running() && !m_Worker.Stop(1000))
        {
            m_Skin.m_PlayInfo.SetText(LangText(L"Faied to exit Searching Thread!Waiting..."));
            return 1;
        }
        m_bSearching = false;
        SearchButtonCaption(kSearch);
    }
    if (m_List.GetSafeHwnd())
        m_List.DeleteAllItems();
    m_nPlayAll = 0;
    m_pPlayer->Stop();
    m_Skin.m_PlayInfo.SetText(L"");
    m_Skin.m_PosSlider.SetPos(0);
    return 0;
}
