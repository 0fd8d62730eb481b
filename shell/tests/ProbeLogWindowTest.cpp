// Blind probes of the log window over a log database of its own: its set-up
// (caption, columns, category tree, pickers), the query with its limit and
// row order, the category filter, "Clean", the CSV export, the retention of
// "admin/xml/system.xml", the user filter and the query record's layout.

#include "shell/LogDlg.h"
#include "shell/LogQuery.h"
#include "shell/LogRetention.h"

#include "core/language/InitLanguage.h"
#include "core/logs/LogData.h"
#include "organisation/model/FLChannel.h"
#include "organisation/model/FLDevice.h"
#include "organisation/model/FLServer.h"
#include "platform/sqlite/VLXSQLite.h"
#include "platform/testing/WinTest.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Time.h"
#include "platform/win/UiHook.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The one user of these probes: AddRows stamps the rows with it, the window gets it as its current
// user, and the caption and the user filter are checked against it.
const CString kUser = L"op";

// Turns a count of seconds since midnight into a time text on the current local date. Today(4999)
// gives 01:23:19, since 4999 / 3600 is 1, 83 % 60 is 23 and 4999 % 60 is 19. The date has to be
// the current one because the window's pickers start on today, from 00:00:00 to 23:59:59, and
// other rows would fall outside a default query. Nothing wraps the hour, so keep the argument
// between 0 and 86399.
CString Today(int seconds)
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    CString text;
    text.Format(L"%04d-%02d-%02d %02d:%02d:%02d", now.wYear, now.wMonth, now.wDay, seconds / 3600,
                (seconds / 60) % 60, seconds % 60);
    return text;
}

// Builds a real log window over a fresh database in a test folder. GoogleTest makes a new fixture
// object for each test, so rows, limits, rights and recorded dialogs do not carry over from one
// test to the next.
class ProbeLogWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp skips the test body, but TearDown still runs, which is why
        // TearDown tests m_dlg before it touches the window.
        ASSERT_GE(kavo_SQLite_Initialize(), 0);
        const std::string db = (m_folder.Path() / "KSoft_Sqlite.db").string();
        ASSERT_GE(kavo_SQLite_Connect(db.c_str(), &m_db), 0);
        kavo_SQLite_CreateTab(m_db);

        // The window gets callbacks rather than values for the database, the rights and the row
        // limit. They capture the fixture and read its members when called, so a test can change
        // m_maxRows or m_allRights after the window exists.
        tagLogDlgParts parts;
        parts.database = [this] { return m_db; };
        parts.userName = [] { return kUser; };
        parts.allRights = [this] { return m_allRights; };
        parts.programFolder = Program();
        parts.maxRows = [this] { return m_maxRows; };
        parts.onTick = [] {};
        m_dlg = std::make_unique<CLogDlg>(parts);
        ASSERT_TRUE(m_dlg->CreateHidden());
        m_dlg->ShowWindow(SW_SHOW);
        m_dlg->InitView();
    }
    void TearDown() override
    {
        // The window goes first, while its C++ object and the database are still there; its
        // database callback hands out m_db, so the connection is closed only after the window
        // object is gone.
        if (m_dlg && m_dlg->GetSafeHwnd())
            m_dlg->DestroyWindow();
        m_dlg.reset();
        kavo_SQLite_DisConnect(m_db);
        kavo_SQLite_UnInitialize();
    }

    // The slash at the end lets paths be appended directly. The tests expect "log" and
    // "admin/xml/system.xml" below this folder.
    CString Program() const { return m_folder.Folder() + L"/"; }

    // Packs the entries one after another into a single buffer of fixed-size records and stores
    // them in one batch call; the returned count must match the number of entries. An ASSERT here
    // leaves only this helper, not the calling test, so a test goes on after a failed insert.
    void AddRows(const std::vector<CLogEntry>& entries)
    {
        std::vector<BYTE> rows;
        for (const CLogEntry& entry : entries) {
            const LogDataBytes bytes = PackLogData(MakeLogData(entry, kUser, 2));
            rows.insert(rows.end(), bytes.begin(), bytes.end());
        }
        ASSERT_EQ(kavo_SQLite_AddLogDataBatch(m_db, rows.data(), static_cast<int>(entries.size())),
                  static_cast<int>(entries.size()));
    }
    // Operation and result are fixed to "Op" and "Ok", which the list and CSV checks rely on. The
    // source fields keep their defaults; the device filter test sets them itself.
    static CLogEntry Entry(const CString& time, int logClass, int type, const CString& event)
    {
        CLogEntry entry;
        entry.time = time;
        entry.logClass = logClass;
        entry.type = type;
        entry.operation = L"Op";
        entry.result = L"Ok";
        entry.event = event;
        return entry;
    }
    // Asks the storage directly with a zeroed query record, past the window's dates, filters and
    // row limit. This tells a list that was merely emptied from rows that were really deleted, and
    // it also counts the row of the year 2000 that a default query would not show.
    int CountAll()
    {
        LogDataBytes query{};
        return kavo_SQLite_SelectLogData(m_db, query.data(), 0, nullptr);
    }
    // SendMessage returns only after the handler has finished, so a test can check the list, the
    // recorded boxes or the exported file right after the call.
    void Press(int id) { m_dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    HWND Item(int id) { return m_dlg->GetDlgItem(id)->GetSafeHwnd(); }
    CListCtrl& List() { return m_dlg->List(); }
    // Searches the tree with a stack instead of recursion: it pops an item, walks along its
    // siblings and pushes the first child of those that have one. The comparison is on the
    // displayed text, so callers pass the LangText form. An empty tree or an unknown text gives a
    // null item.
    HTREEITEM FindItem(const CString& text)
    {
        CTreeCtrl& tree = m_dlg->Tree();
        std::vector<HTREEITEM> stack{tree.GetRootItem()};
        while (!stack.empty()) {
            HTREEITEM item = stack.back();
            stack.pop_back();
            for (; item; item = tree.GetNextSiblingItem(item)) {
                if (tree.GetItemText(item) == text)
                    return item;
                if (HTREEITEM child = tree.GetChildItem(item))
                    stack.push_back(child);
            }
        }
        return HTREEITEM();
    }
    // Picks the category with a mouse click instead of a selection call, so the window reacts as
    // it would to a user. TRUE asks for the rectangle of the label alone, whose centre is clicked.
    // GetItemRect fails for an item under a collapsed parent, so the tree must be expanded.
    void ChooseCategory(const CString& text)
    {
        HTREEITEM item = FindItem(text);
        ASSERT_TRUE(item);
        CRect rect;
        ASSERT_TRUE(m_dlg->Tree().GetItemRect(item, &rect, TRUE));
        kavo::test::Click(m_dlg->Tree().GetSafeHwnd(), rect.CenterPoint());
    }
    // The answer must be queued before the button is pressed, because the file dialog is answered
    // while Press is still running. The file is read in binary mode so that the "\r\n" line ends
    // reach the comparison unchanged. A file that cannot be opened gives an empty string, which no
    // expected header equals.
    std::string Export(const fs::path& file)
    {
        kavo::CFileDialogAnswer answer;
        answer.ok = true;
        answer.paths = {kavo::WidePath(file)};
        m_ui.QueueFileDialogAnswer(answer);
        Press(IDC_LOG_EXPORT);
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The heading line goes through LangText like the column titles, so it follows the loaded
    // language. The "NO." column of the list has no place in the CSV.
    std::string Header()
    {
        return std::string(CStringA(LangText(L"Time") + L"," + LangText(L"OpType") + L"," + LangText(L"ErrorInfo") +
                                    L"," + LangText(L"Event"))
                               .GetString()) +
               "\r\n";
    }

    // Members are destroyed in reverse order of declaration, so the folder outlives the window and
    // the dialog responder declared after it.
    CTestFolder m_folder{"probe_logwnd"};
    HANDLE m_db{};
    bool m_allRights = false;
    // The default limit that the 5000-row test runs into; the callback reads it anew, so a test
    // may lower it before pressing the query button.
    int m_maxRows = 3000;
    // Records message boxes and file dialogs and supplies the queued answers. It has to be
    // declared before m_uiScope, which is constructed with a reference to it.
    kavo::CRecordingResponder m_ui;
    kavo::CScopedUiResponder m_uiScope{m_ui};
    std::unique_ptr<CLogDlg> m_dlg;
};

} // namespace

TEST_F(ProbeLogWindow, SetUpGivesTheCaptionColumnsTreeAndPickersOfToday)
{
    CString caption;
    m_dlg->GetWindowText(caption);
    EXPECT_EQ(caption, LangText(L"Log") + L"-" + kUser);

    const struct
    {
        LPCTSTR title;
        int width;
    } columns[] = {{L"NO.", 40}, {L"Time", 140}, {L"OpType", 150}, {L"ErrorInfo", 70}, {L"Event", 1500}};
    for (int i = 0; i < 5; ++i) {
        wchar_t text[64] = {};
        LVCOLUMN column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.pszText = text;
        column.cchTextMax = 64;
        ASSERT_TRUE(List().GetColumn(i, &column)) << "column " << i;
        EXPECT_EQ(CString(text), LangText(columns[i].title));
        // A column whose heading or cell texts are wider widens to hold them whole.
        EXPECT_GE(column.cx, columns[i].width);
        // Only "Time" and "ErrorInfo" may come out wider than their base width; the other three
        // columns must match it exactly.
        if (i != 1 && i != 3)
            EXPECT_EQ(column.cx, columns[i].width);
        EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
    }
    // Asking for index 5 must fail, which proves there are no more than the five columns checked
    // above.
    LVCOLUMN sixth{};
    EXPECT_FALSE(List().GetColumn(5, &sixth));
    EXPECT_NE(List().GetExtendedStyle() & LVS_EX_GRIDLINES, 0u);
    EXPECT_NE(List().GetExtendedStyle() & LVS_EX_FULLROWSELECT, 0u);

    // The value is the number stored with the tree item. The category filter compares it with a
    // row's class or type: 1 to 3 are classes, 11 to 16 are types, and 0 shows everything. A null
    // parent marks the root.
    const struct
    {
        LPCTSTR text;
        int value;
        LPCTSTR parent;
    } items[] = {
        {L"AllInfo", 0, nullptr},           {L"EventInfo", 1, L"AllInfo"},       {L"ServerType", 11, L"EventInfo"},
        {L"EmpType", 13, L"EventInfo"},     {L"OptionInfo", 2, L"AllInfo"},      {L"RealPlayType", 12, L"OptionInfo"},
        {L"PlaybackType", 15, L"OptionInfo"}, {L"TalkType", 16, L"OptionInfo"}, {L"LocalRecordType", 14, L"OptionInfo"},
        {L"AlarmInfo", 3, L"AllInfo"},
    };
    CTreeCtrl& tree = m_dlg->Tree();
    // Together with the loop below, which finds all ten texts, this count rules out additional
    // items.
    EXPECT_EQ(tree.GetCount(), 10u);
    for (const auto& item : items) {
        const HTREEITEM found = FindItem(LangText(item.text));
        ASSERT_TRUE(found) << CStringA(item.text).GetString();
        EXPECT_EQ(static_cast<int>(tree.GetItemData(found)), item.value);
        const HTREEITEM parent = tree.GetParentItem(found);
        if (item.parent)
            EXPECT_EQ(tree.GetItemText(parent), LangText(item.parent));
        else
            EXPECT_FALSE(parent);
    }
    // Children in the listed order under "OptionInfo".
    HTREEITEM child = tree.GetChildItem(FindItem(LangText(L"OptionInfo")));
    // The order on screen does not follow the stored values: these four carry 12, 15, 16 and 14.
    for (LPCTSTR text : {L"RealPlayType", L"PlaybackType", L"TalkType", L"LocalRecordType"}) {
        ASSERT_TRUE(child);
        EXPECT_EQ(tree.GetItemText(child), LangText(text));
        child = tree.GetNextSiblingItem(child);
    }
    EXPECT_EQ(tree.GetSelectedItem(), FindItem(LangText(L"AllInfo")));

    SYSTEMTIME today{};
    GetLocalTime(&today);
    SYSTEMTIME date{}, time{};
    m_dlg->StartDate().GetTime(&date);
    m_dlg->StartTime().GetTime(&time);
    EXPECT_EQ(date.wDay, today.wDay);
    EXPECT_EQ(time.wHour * 3600 + time.wMinute * 60 + time.wSecond, 0);
    m_dlg->EndTime().GetTime(&time);
    EXPECT_EQ(time.wHour * 3600 + time.wMinute * 60 + time.wSecond, 23 * 3600 + 59 * 60 + 59);

    // "Clean" becomes available only with a query view, and no query has run yet.
    EXPECT_FALSE(kavo::test::IsEnabled(Item(IDC_LOG_CLEAN)));
    EXPECT_FALSE(kavo::test::IsVisible(Item(IDC_LOG_DELETE_ONE)));
    EXPECT_FALSE(kavo::test::IsVisible(Item(IDC_LOG_CLEAR)));
    EXPECT_EQ(List().GetItemCount(), 0);
}

TEST_F(ProbeLogWindow, AQueryOf5000RowsShowsTheLimitWithTheFirstReturnedRowOnTop)
{
    // The rows lie one second apart, from second 0 to 4999. With a limit of 3000 the newest ones
    // remain, seconds 4999 down to 2000, and the row number falls with the list index: index 0
    // shows 3000 and index 2999 shows 1.
    std::vector<CLogEntry> entries;
    for (int i = 0; i < 5000; ++i)
        entries.push_back(Entry(Today(i), 1, 11, CString(L"event ") + CString(std::to_wstring(i).c_str())));
    AddRows(entries);

    Press(IDC_LOG_CHECK);
    ASSERT_EQ(List().GetItemCount(), 3000);
    EXPECT_EQ(m_dlg->QueryResult().size(), 3000u);
    // Newest first from the storage module: the newest row on top, numbered 3000.
    EXPECT_EQ(List().GetItemText(0, 0), CString(L"3000"));
    EXPECT_EQ(List().GetItemText(0, 1), Today(4999));
    EXPECT_EQ(List().GetItemText(0, 2), CString(L"Op"));
    EXPECT_EQ(List().GetItemText(0, 3), CString(L"Ok"));
    EXPECT_EQ(List().GetItemText(0, 4), CString(L"event 4999"));
    EXPECT_EQ(List().GetItemText(2999, 0), CString(L"1"));
    EXPECT_EQ(List().GetItemText(2999, 1), Today(2000));
    EXPECT_TRUE(kavo::test::IsEnabled(Item(IDC_LOG_CLEAN)));

    // The export writes the result in its own order: the opposite one.
    const std::string csv = Export(m_folder.Path() / "log.csv");
    // The time is written in square brackets and the other fields follow bare. The oldest row
    // kept, second 2000, comes first in the file.
    const std::string first = std::string("[") + CStringA(Today(2000)).GetString() + "],Op,Ok,event 2000\r\n";
    // Guards the substr calls below, which throw when the start lies past the end. The last line
    // is as long as the first, so the same check also keeps the subtraction for it from going
    // below zero.
    ASSERT_GE(csv.size(), Header().size() + first.size());
    EXPECT_EQ(csv.substr(0, Header().size()), Header());
    EXPECT_EQ(csv.substr(Header().size(), first.size()), first);
    const std::string last = std::string("[") + CStringA(Today(4999)).GetString() + "],Op,Ok,event 4999\r\n";
    EXPECT_EQ(csv.substr(csv.size() - last.size()), last);
}

TEST_F(ProbeLogWindow, TheLocalLimitBoundsTheRowsRead)
{
    std::vector<CLogEntry> entries;
    for (int i = 0; i < 20; ++i)
        entries.push_back(Entry(Today(100 + i), 2, 12, L"e"));
    AddRows(entries);
    // Set after the window was built, so this also shows that the limit is fetched at the query
    // and not at creation.
    m_maxRows = 7;
    Press(IDC_LOG_CHECK);
    EXPECT_EQ(List().GetItemCount(), 7);
}

TEST_F(ProbeLogWindow, BeginAfterEndIsRefusedAndBeginEqualToEndIsAccepted)
{
    AddRows({Entry(Today(0), 1, 11, L"midnight")});
    SYSTEMTIME late{};
    m_dlg->StartTime().GetTime(&late);
    // Begin becomes 12:00:00 and end 11:00:00 on the same day, so only the time of day makes the
    // range invalid.
    late.wHour = 12;
    m_dlg->StartTime().SetTime(&late);
    SYSTEMTIME early = late;
    early.wHour = 11;
    m_dlg->EndTime().SetTime(&early);
    Press(IDC_LOG_CHECK);
    ASSERT_EQ(m_ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_ui.MessageBoxes()[0].text, LangText(L"Begin Date greater than End Date!"));
    EXPECT_EQ(m_ui.MessageBoxes()[0].caption, LangText(L"System Prompt"));
    // The refused query must not enter the query view, so "Clean" stays disabled.
    EXPECT_FALSE(kavo::test::IsEnabled(Item(IDC_LOG_CLEAN)));

    // Begin and end both become 00:00:00. The row stored at exactly that second must be found, so
    // both bounds of the range are inclusive.
    SYSTEMTIME zero = late;
    zero.wHour = 0;
    zero.wMinute = 0;
    zero.wSecond = 0;
    m_dlg->StartTime().SetTime(&zero);
    m_dlg->EndTime().SetTime(&zero);
    Press(IDC_LOG_CHECK);
    // The responder keeps its records, so a count that is still 1 means the second query raised no
    // message.
    EXPECT_EQ(m_ui.MessageBoxes().size(), 1u);
    EXPECT_TRUE(kavo::test::IsEnabled(Item(IDC_LOG_CLEAN)));
    EXPECT_EQ(List().GetItemCount(), 1);
}

TEST_F(ProbeLogWindow, ACategoryShowsTheRowsWhoseCategoryOrTypeEqualsIt)
{
    // Classes and types are chosen to overlap: two rows share class 1 with different types, and
    // the alarm row has type 18, which has no tree item and can be reached only through its class
    // or "AllInfo".
    AddRows({Entry(Today(10), 1, 11, L"server"), Entry(Today(20), 2, 12, L"realplay"),
             Entry(Today(30), 3, 18, L"alarm"), Entry(Today(40), 1, 13, L"emp")});
    Press(IDC_LOG_CHECK);
    ASSERT_EQ(List().GetItemCount(), 4);

    // The query button is not pressed again from here on; the click alone must change the list.
    // "ServerType" stands for 11 and matches one row by type.
    ChooseCategory(LangText(L"ServerType"));
    ASSERT_EQ(List().GetItemCount(), 1);
    EXPECT_EQ(List().GetItemText(0, 4), CString(L"server"));

    // "EventInfo" stands for 1 and matches by class, so it takes in the rows of type 11 and type
    // 13.
    ChooseCategory(LangText(L"EventInfo"));
    EXPECT_EQ(List().GetItemCount(), 2);

    ChooseCategory(LangText(L"AlarmInfo"));
    ASSERT_EQ(List().GetItemCount(), 1);
    EXPECT_EQ(List().GetItemText(0, 4), CString(L"alarm"));

    ChooseCategory(LangText(L"AllInfo"));
    EXPECT_EQ(List().GetItemCount(), 4);
}

TEST_F(ProbeLogWindow, CleanLeavesTheQueryViewAndDeletesNothing)
{
    AddRows({Entry(Today(10), 1, 11, L"a"), Entry(Today(20), 1, 11, L"b")});
    Press(IDC_LOG_CHECK);
    ASSERT_EQ(List().GetItemCount(), 2);
    Press(IDC_LOG_CLEAN);
    EXPECT_EQ(List().GetItemCount(), 0);
    EXPECT_FALSE(kavo::test::IsEnabled(Item(IDC_LOG_CLEAN)));
    // Counted in the storage, since the empty list alone would look the same if the rows had been
    // deleted.
    EXPECT_EQ(CountAll(), 2);
    // Outside the query view the export writes the header alone.
    EXPECT_EQ(Export(m_folder.Path() / "empty.csv"), Header());
}

TEST_F(ProbeLogWindow, TheExportAsksForACsvFileAndTellsItsSuccess)
{
    EXPECT_EQ(Export(m_folder.Path() / "header.csv"), Header());
    const auto dialogs = m_ui.FileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    // False means a save dialog, not an open dialog.
    EXPECT_FALSE(dialogs[0].open);
    EXPECT_EQ(dialogs[0].defaultExt, CString(L"csv"));
    EXPECT_EQ(dialogs[0].filter, CString(L"Log Files (*.csv) | *.csv|All Files(*.*)|*.*|"));
    const auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, LangText(L"Log Export Success!"));

    // Cancelling ends the export without a file or a message.
    Press(IDC_LOG_EXPORT);
    // Export queued a single answer and the first press used it up, so the second press finds none
    // and counts as cancelled. The count therefore stays at the one success message.
    EXPECT_EQ(m_ui.MessageBoxes().size(), 1u);
}

TEST_F(ProbeLogWindow, AnEventWithCommasStaysInItsColumn)
{
    // Sound form: the text is quoted, so a CSV reader keeps it in one column.
    AddRows({Entry(Today(5), 1, 11, L"open 1,2 failed")});
    Press(IDC_LOG_CHECK);
    const std::string csv = Export(m_folder.Path() / "comma.csv");
    // Only the field holding the comma is put in quotes; the others stay bare. The whole file is
    // compared, so an additional line would fail too.
    const std::string row = std::string("[") + CStringA(Today(5)).GetString() + "],Op,Ok,\"open 1,2 failed\"\r\n";
    EXPECT_EQ(csv, Header() + row);
}

TEST_F(ProbeLogWindow, RowsOlderThanTheKeptMonthsAreDeletedAtTheQuery)
{
    // The old row lies outside the default range of today and would not appear in the list in any
    // case, so its deletion is checked with CountAll.
    AddRows({Entry(L"2000-01-01 00:00:00", 1, 11, L"old"), Entry(Today(1), 1, 11, L"new")});
    ASSERT_EQ(CountAll(), 2);

    // No system.xml, then no "Log" element, then 0 months: nothing deleted.
    Press(IDC_LOG_CHECK);
    EXPECT_EQ(CountAll(), 2);
    const fs::path xml = m_folder.Path() / "admin" / "xml" / "system.xml";
    fs::create_directories(xml.parent_path());
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the next query reads it.
    std::ofstream(xml) << "<System><Other keep=\"1\"/></System>";
    Press(IDC_LOG_CHECK);
    EXPECT_EQ(CountAll(), 2);
    std::ofstream(xml, std::ios::trunc) << "<System><Log keep=\"0\"/></System>";
    Press(IDC_LOG_CHECK);
    EXPECT_EQ(CountAll(), 2);

    // "Log" is now the second element and has two attributes, and its setting must still be found.
    // The file changed between two presses on the same window, so the retention is read again at
    // the query.
    std::ofstream(xml, std::ios::trunc) << "<System><Other/><Log months=\"1\" other=\"9\"/></System>";
    Press(IDC_LOG_CHECK);
    EXPECT_EQ(CountAll(), 1);
    ASSERT_EQ(List().GetItemCount(), 1);
    EXPECT_EQ(List().GetItemText(0, 4), CString(L"new"));
}

// Months are counted as fixed blocks of 30 days. Two months before 3 July 2013 10:00 are 60 days,
// which gives 4 May, whereas two calendar months would give 3 May. Zero months give no range at
// all, so the caller has nothing to delete.
TEST(ProbeLogRetention, OneMonthIsThirtyDaysBackFrom1971)
{
    const CTime now(2013, 7, 3, 10, 0, 0);
    const auto range = OldLogRange(2, now);
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(range->begin, CString(L"1971-01-01 00:00:00"));
    EXPECT_EQ(range->end, CString(L"2013-05-04 10:00:00"));
    EXPECT_FALSE(OldLogRange(0, now).has_value());
}

TEST_F(ProbeLogWindow, WithAllRightsTheUserFilterListsTheUserFoldersOnce)
{
    const fs::path log = m_folder.Path() / "log";
    // "op" repeats the current user and must not be listed twice, ".hidden" must be left out, and
    // so must the plain file created below.
    for (const char* name : {"alice", "op", ".hidden", "bob"})
        fs::create_directories(log / name);
    std::ofstream(log / "file.txt") << "x";

    m_dlg->FillUserCombo();
    CComboBox& users = m_dlg->UserCombo();
    // Without all rights the folders are ignored and the user sees only the own name.
    ASSERT_EQ(users.GetCount(), 1);
    CString text;
    users.GetLBText(0, text);
    EXPECT_EQ(text, kUser);

    m_allRights = true;
    m_dlg->FillUserCombo();
    std::vector<CString> names;
    for (int i = 0; i < users.GetCount(); ++i) {
        users.GetLBText(i, text);
        names.push_back(text);
    }
    // The second fill must replace the earlier content: three names, not the old entry plus three.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], kUser);
    // The current user has to come first, but the order of the other folders is left open, since
    // directory listings guarantee none.
    EXPECT_TRUE((names[1] == L"alice" && names[2] == L"bob") || (names[1] == L"bob" && names[2] == L"alice"));
    EXPECT_EQ(users.GetCurSel(), 0);
}

TEST_F(ProbeLogWindow, TheLogFolderIsCreatedWhenMissing)
{
    // The test folder starts without "log", so filling the list with all rights has to create it.
    m_allRights = true;
    m_dlg->FillUserCombo();
    EXPECT_TRUE(fs::is_directory(m_folder.Path() / "log"));
}

TEST_F(ProbeLogWindow, TheDevicePopupOpensBelowTheDeviceEdit)
{
    m_dlg->ShowDeviceTree();
    CLogTreeDlg* popup = m_dlg->DeviceTree();
    // These are ASSERTs because the lines below dereference the popup.
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->GetSafeHwnd());
    EXPECT_TRUE(popup->IsWindowVisible());
    CRect edit, rect;
    ::GetWindowRect(Item(IDC_LOG_DEVICE), &edit);
    popup->GetWindowRect(&rect);
    // Both rectangles are in screen coordinates, so they compare directly: the popup shares the
    // edit's left edge and starts where the edit ends.
    EXPECT_EQ(rect.left, edit.left);
    EXPECT_EQ(rect.top, edit.bottom);
    EXPECT_EQ(rect.Width(), 236);
    EXPECT_EQ(rect.Height(), 477);
}

// Pins the byte layout the storage module is handed. The checked fields adjoin: device id at 584,
// kind at 648, user at 652, language at 716, begin at 720 and end at 752, up to the full 784
// bytes. Moving one field shifts those behind it.
TEST(ProbeLogQueryRecord, FieldsOfTheQueryRecord)
{
    tagLogQuery query;
    query.begin = L"2013-07-01 00:00:00";
    query.end = L"2013-07-01 23:59:59";
    query.language = 3;
    query.userName = L"alice";
    query.deviceId = "D17";
    query.deviceKind = 6;
    const LogDataBytes bytes = MakeLogQueryRecord(query);
    ASSERT_EQ(bytes.size(), 784u);
    // Reads up to the first zero byte, so the texts in the record must be zero-terminated.
    auto text = [&](std::size_t offset) { return std::string(reinterpret_cast<const char*>(bytes.data() + offset)); };
    // Puts four bytes together with the lowest first, so the language 3 is stored as 3, 0, 0, 0.
    auto number = [&](std::size_t offset) {
        return static_cast<int>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                                bytes[offset + 3] << 24);
    };
    EXPECT_EQ(text(720), "2013-07-01 00:00:00");
    EXPECT_EQ(text(752), "2013-07-01 23:59:59");
    EXPECT_EQ(number(716), 3);
    EXPECT_EQ(text(652), "alice");
    EXPECT_EQ(text(584), "D17");
    EXPECT_EQ(number(648), 6);
    // Whatever lies before the device id must stay zero in a query record.
    for (std::size_t i = 0; i < 584; ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
}


// A tree node gives a filter according to its type: a device gives kind 2, a server kind 5, and a
// channel no value, so callers must check the result before using it.
TEST(ProbeLogDeviceFilter, DevicesServersGiveAFilterAndChannelsDoNot)
{
    CFLDevice device;
    std::strcpy(device.deviceId, "D1");
    std::strcpy(device.deviceName, "Gate");
    const auto fromDevice = LogDeviceOfNode(&device);
    ASSERT_TRUE(fromDevice.has_value());
    EXPECT_EQ(fromDevice->id, "D1");
    EXPECT_EQ(fromDevice->kind, 2);
    EXPECT_EQ(fromDevice->name, CString(L"Gate"));

    CFLServer server;
    std::strcpy(server.serverId, "S9");
    const auto fromServer = LogDeviceOfNode(&server);
    ASSERT_TRUE(fromServer.has_value());
    EXPECT_EQ(fromServer->kind, 5);

    CFLChannel channel;
    EXPECT_FALSE(LogDeviceOfNode(&channel).has_value());
}

TEST_F(ProbeLogWindow, ThePickedDeviceFiltersTheQueryUntilClean)
{
    // The two rows share class, type and source kind and differ in the source id, so only the id
    // can separate them.
    CLogEntry mine = Entry(Today(10), 1, 11, L"gate row");
    mine.sourceId = L"D1";
    mine.sourceKind = 2;
    CLogEntry other = Entry(Today(20), 1, 11, L"other row");
    other.sourceId = L"D2";
    other.sourceKind = 2;
    AddRows({mine, other});

    tagLogDevice gate;
    gate.id = "D1";
    gate.kind = 2;
    gate.name = L"Gate";
    m_dlg->SetDeviceFilter(gate);
    EXPECT_EQ(kavo::test::Text(Item(IDC_LOG_DEVICE)), CString(L"Gate"));
    Press(IDC_LOG_CHECK);
    ASSERT_EQ(List().GetItemCount(), 1);
    EXPECT_EQ(List().GetItemText(0, 4), CString(L"gate row"));

    Press(IDC_LOG_CLEAN);
    // "Clean" drops the device filter as well as the rows and empties the edit; the next query
    // therefore returns both rows again.
    EXPECT_FALSE(m_dlg->DeviceFilter().has_value());
    EXPECT_EQ(kavo::test::Text(Item(IDC_LOG_DEVICE)), CString(L""));
    Press(IDC_LOG_CHECK);
    EXPECT_EQ(List().GetItemCount(), 2);
}
