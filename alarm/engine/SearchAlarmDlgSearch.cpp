/*
 * Runs the record search of the alarm search page and shows what it finds. StartSearch turns the
 * chosen times, tree node, user and filters into m_conditions and starts m_run, whose batches come
 * back to the page as window messages. OnSearchBatch merges them into m_mapResults, and the
 * finished batch, if it asks for it, has FillResultList build the rows. FillResultList also notes
 * each row's result key in m_mapRowKeys, and OnCellButton goes from the clicked row through that
 * key to the record and its links.
 */
#include "alarm/engine/SearchAlarmDlg.h"

#include "alarm/engine/AlarmSearchPageRules.h"
#include "core/base/LocalHourCache.h"
#include "core/base/SafeFileName.h"
#include "core/context/CommonData.h"
#include "core/context/ModulePath.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "core/roles/AlarmRecordSource.h"
#include "core/roles/BottomToolTargets.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/TreeNodes.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Profile.h"
#include "platform/win/Time.h"
#include "platform/win/WinApp.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// Joins the date of one control with the clock of another: day 10 June 2026 and clock 08:30:00
// give 08:30:00 on that day. The date carried by clock and any milliseconds are ignored.
int64_t LocalTime(const SYSTEMTIME& day, const SYSTEMTIME& clock)
{
    return SystemLocalTime(day.wYear, day.wMonth, day.wDay, clock.wHour, clock.wMinute, clock.wSecond);
}

std::wstring Translate(const wchar_t* key)
{
    const CString text = LangText(key);
    return std::wstring(text.GetString(), text.GetLength());
}

std::string Utf8(const CString& text)
{
    return kavo::ToNarrow(std::wstring_view(text.GetString(), text.GetLength()), CP_UTF8);
}

// A language file's translation of a key ('#' standing for a blank), empty
// when the file has none.
std::wstring TranslateWith(const std::wstring& file, const wchar_t* key)
{
    wchar_t value[CInitLanguage::kMaxTextLength + 1] = {};
    // The size passed counts the terminator, so the buffer holds one character more than
    // kMaxTextLength.
    GetPrivateProfileStringW(L"String", key, L"", value, CInitLanguage::kMaxTextLength + 1, file.c_str());
    std::wstring text(value);
    std::replace(text.begin(), text.end(), L'#', L' ');
    return text;
}

} // namespace

void CSearchAlarmDlg::OnSearchButton()
{
    OnSearch();
}

void CSearchAlarmDlg::OnSearch()
{
    // The run itself decides between start and stop, not m_bSearching, which only follows it.
    if (m_run.Running())
        StopSearch();
    else
        StartSearch();
}

void CSearchAlarmDlg::StopSearch()
{
    m_run.RequestStop(false);
    // When the wait runs out, the page stays in its searching state, so another press while the
    // run lives asks it to stop again.
    if (!m_run.WaitFor(1000)) {
        SetStatus(L"Searching is doing!");
        return;
    }
    m_bSearching = 0;
    SetSearchCaption(L"Search");
    SetStatus(L"Searching had been stopped!");
}

void CSearchAlarmDlg::StartSearch()
{
    SYSTEMTIME day{};
    SYSTEMTIME begin{};
    SYSTEMTIME end{};
    m_date.GetTime(&day);
    m_begin.GetTime(&begin);
    m_end.GetTime(&end);
    // The checks below work on a copy. A refused start returns before m_conditions is replaced, so
    // the earlier conditions stay in place.
    tagAlarmSearchConditions conditions = m_conditions;
    // Both ends lie on the same day, so a search cannot cross midnight: 22:00 to 06:00 is refused
    // below, and so are two equal times.
    conditions.begin = LocalTime(day, begin);
    conditions.end = LocalTime(day, end);
    if (conditions.begin >= conditions.end) {
        SetStatus(L"Begin Date greater than End Date!");
        m_begin.SetFocus();
        return;
    }
    m_tree.FinishFilling();
    const HTREEITEM item = m_tree.GetSelectedItem();
    if (!item) {
        SetStatus(L"Please select tree item first!");
        return;
    }
    // A node that names no source (root, server, iDms) is refused like no
    // selection rather than searching with the previous scope.
    if (!SetSearchScope(NodeOfData(m_tree.GetItemData(item)), m_nTreeMode, conditions)) {
        SetStatus(L"Please select tree item first!");
        return;
    }
    // Results, row keys and rows are emptied together and only once the input is accepted. A key
    // left behind would let OnCellButton open a record of the previous search.
    m_mapResults.clear();
    m_mapRowKeys.clear();
    m_list.DeleteAllRows();
    conditions.statusFilter = m_skin.m_cbxAlarmStatus.GetCurSel();
    conditions.kindFilter = KindFilterOfIndex(m_skin.m_cbxAlarmType.GetCurSel());

    // An application without this interface gives an empty server name instead of stopping the
    // search.
    auto* app = dynamic_cast<IBottomToolApp*>(AfxGetApp());
    CString user;
    CSkinCbx& users = m_skin.m_cbxUserList;
    // Without a selected user the name stays empty.
    if (users.GetCurSel() >= 0)
        users.GetLBText(users.GetCurSel(), user);
    const CString server = app ? app->GetLoginServer() : CString();
    // Names as the alarm centre's record writer makes them.
    const std::filesystem::path alarm =
        m_recordRoot.empty() ? kavo::NativePath((CString(GetModulePathInfo(HINSTANCE()).folder) + L"Alarm").GetString())
                             : std::filesystem::path(m_recordRoot);
    // The user names the folder, and server and user together begin the file name. If SafeFileName
    // leaves them as they are, server "srv" and user "ann" give the folder Alarm/ann and the
    // prefix "srv_ann".
    conditions.folder = (alarm / Utf8(SafeFileName(user))).string();
    conditions.filePrefix = Utf8(SafeFileName(server)) + "_" + Utf8(SafeFileName(user));
    // Stored before the start, because both the worker and CopyKeptRecords are given their
    // conditions from the member.
    m_conditions = conditions;

    SetStatus(L"Search is doing...");
    m_bSearching = 1;
    const HWND page = GetSafeHwnd();
    // Holds only the window handle, not the page object. The batch travels as a raw pointer in the
    // message and is owned by OnSearchBatch from then on.
    auto post = [page](std::unique_ptr<tagAlarmSearchBatch> batch) {
        // Ownership is given up only after the message was accepted. If posting fails, the
        // unique_ptr still holds the batch and frees it.
        if (::PostMessage(page, WM_KAVO_ALARM_SEARCH_BATCH, 0, reinterpret_cast<LPARAM>(batch.get())))
            batch.release();
    };
    // The arguments are evaluated first, so the language files and the kept records are gathered
    // here, in the caller, before the run begins.
    if (!m_run.Start(CAlarmSearchWorker(m_conditions, RecordKindTexts()), CopyKeptRecords(), post)) {
        m_bSearching = 0;
        SetStatus(L"Failed to start the search!");
        SetSearchCaption(L"Search");
        return;
    }
    SetSearchCaption(L"Stop");
}

// The current translation first, then every language file of the folder in
// name order, so records written under another language are recognised too.
std::vector<std::pair<std::string, int>> CSearchAlarmDlg::RecordKindTexts() const
{
    namespace fs = std::filesystem;
    std::vector<std::function<std::wstring(const wchar_t*)>> translations = {Translate};
    const fs::path folder = m_languageFolder.empty()
                                ? kavo::NativePath((CString(GetModulePathInfo(HINSTANCE()).folder) + L"Language").GetString())
                                : fs::path(m_languageFolder);
    std::vector<std::wstring> files;
    std::error_code error;
    // The error code takes the place of an exception: a missing or unreadable folder ends the loop
    // and leaves just the current translation. The extension is compared exactly, so a file ending
    // in ".INI" is passed over.
    for (fs::directory_iterator entry(folder, error), last; !error && entry != last; entry.increment(error))
        if (entry->path().extension() == ".ini" && entry->is_regular_file(error))
            files.push_back(kavo::ToWide(entry->path().string(), CP_UTF8));
    // Directory iteration has no promised order; sorting makes the order of the translations the
    // same on each run.
    std::sort(files.begin(), files.end());
    for (const std::wstring& file : files)
        translations.push_back([file](const wchar_t* key) { return TranslateWith(file, key); });
    return CAlarmSearchWorker::KindTexts(translations);
}

std::vector<std::vector<AlarmRecordEntry>> CSearchAlarmDlg::CopyKeptRecords() const
{
    std::vector<std::vector<AlarmRecordEntry>> kept;
    CCommonData* context = CCommonData::PeekInstance();
    auto* centre = context ? dynamic_cast<IAlarmRecordSource*>(context->GetWindow(SLOT_ALARM)) : nullptr;
    if (!centre)
        return kept;
    COrganizationDirectory* directory = GetOrgDirectory(context);
    // Tells BuildKeptLookups how many numbers a source has. A host fills only the last count with
    // its channels, a device the two before it with channels and alarm inputs. An unknown id or a
    // missing directory gives the default counts.
    auto source = [directory](const std::string& id, bool host) {
        tagSearchSourceCounts counts;
        if (!directory)
            return counts;
        if (host) {
            if (CFLAlarmHost* node = directory->FindAlarmHost(id.c_str()))
                counts = {true, 0, 0, node->GetChannelCount()};
        } else if (CFLDevice* node = directory->FindDevice(id.c_str())) {
            counts = {true, node->GetChannelCount(), node->GetAlarmInCount(), 0};
        }
        return counts;
    };
    for (const tagKeptLookup& lookup : BuildKeptLookups(m_conditions, source)) {
        // The list is added before the query fills it in place, so a lookup that finds nothing
        // still keeps its own, empty, entry.
        kept.emplace_back();
        centre->FindRecordLinks(lookup.sourceId.c_str(), lookup.number, lookup.kind, kept.back());
    }
    return kept;
}

LRESULT CSearchAlarmDlg::OnSearchBatch(WPARAM, LPARAM lParam)
{
    // Takes back the pointer that the post callback released, so the batch is freed on each way
    // out.
    std::unique_ptr<tagAlarmSearchBatch> batch(reinterpret_cast<tagAlarmSearchBatch*>(lParam));
    if (!batch)
        return 0;
    // Results gather over the batches of a run; the rows are built once, at its end.
    for (auto& [key, record] : batch->records)
        CAlarmSearchWorker::StoreResult(m_mapResults, record);
    // Line 0 names a whole file passed over (no regular file at its name).
    // Records left out of the result are the operator's to know.
    for (const tagAlarmSearchError& error : batch->errors) {
        if (error.line == 0)
            std::fprintf(stderr, "alarm search: file skipped: %s: %s\n", error.file.c_str(), error.reason.c_str());
        else
            std::fprintf(stderr, "alarm search: damaged record line skipped: %s:%d: %s\n", error.file.c_str(),
                         error.line, error.reason.c_str());
    }
    if (batch->finished) {
        if (batch->fill)
            FillResultList();
        else
            m_bSearching = 0;
    }
    return 0;
}

void CSearchAlarmDlg::FillResultList()
{
    // Painting is off while the rows are built and must be switched on again at the end, or the
    // list would stay frozen.
    m_list.SetRedraw(FALSE);
    m_list.DeleteAllRows();
    CString status;
    status.Format(LangText(L"Search is finished!Total num %d result"), static_cast<int>(m_mapResults.size()));
    m_skin.m_stResult.SetText(status);
    m_mapRowKeys.clear();
    CString text;
    const CString link = LangText(L"Link");
    // Rows follow the key order of the map. The number shown is the row index plus one, while
    // m_mapRowKeys is keyed by the index itself.
    for (const auto& [key, record] : m_mapResults) {
        const int row = m_list.GetItemCount();
        text.Format(L"%d", row + 1);
        m_list.InsertItem(row, text);
        m_list.SetItemText(row, 1, AlarmEventText(record, Translate).c_str());
        m_list.SetItemText(row, 2, AlarmStateText(record.confirm, Translate).c_str());
        text.Format(L"%d", static_cast<int>(record.links.size()));
        // A record without linked resources has nothing to open: its count stands without a button.
        if (record.links.empty())
            m_list.SetItemText(row, 3, text);
        else
            m_list.SetCellButton(row, 3, text, link);
        m_list.SetItemText(row, 4, AlarmTimeText(record.start, -1).c_str());
        m_list.SetItemText(row, 5, AlarmTimeText(record.end, 0).c_str());
        m_list.SetItemText(row, 6, AlarmTimeText(record.confirm, 1).c_str());
        m_mapRowKeys[row] = key.c_str();
    }
    m_list.SetRedraw(TRUE);
    m_bSearching = 0;
    SetSearchCaption(L"Search");
}

LRESULT CSearchAlarmDlg::OnCellButton(WPARAM wParam, LPARAM)
{
    // The low word is the row and the high word the column: 0x00030005 means row 5, column 3, the
    // link column.
    const int row = LOWORD(wParam);
    const int column = HIWORD(wParam);
    if (column != 3)
        return 0;
    const auto rowKey = m_mapRowKeys.find(row);
    if (rowKey == m_mapRowKeys.end())
        return 0;
    const auto found = m_mapResults.find(rowKey->second.GetString());
    if (found == m_mapResults.end() || found->second.links.empty())
        return 0;
    const AlarmRecordEntry& record = found->second;
    // The playback span: from the appearance to the disappearance, at least a minute.
    const int64_t end = record.end > record.start + 60 ? record.end : record.start + 60;
    // With start 1000, an end of 1030 is loaded as 1060, while an end of 1200 stays. A record
    // whose end is still 0 also gets the one minute.
    m_linkDlg.Load(record.start, end, record.links);
    m_linkDlg.FillList();
    CRect page;
    CRect dialog;
    GetWindowRect(&page);
    m_linkDlg.GetWindowRect(&dialog);
    // Centres the dialog on the page: a page from 100 to 900 and a dialog 400 wide give a left
    // edge of 300. SWP_NOSIZE makes the two zero sizes count for nothing.
    m_linkDlg.SetWindowPos(nullptr, page.left + (page.Width() - dialog.Width()) / 2,
                           page.top + (page.Height() - dialog.Height()) / 2, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    return 0;
}
