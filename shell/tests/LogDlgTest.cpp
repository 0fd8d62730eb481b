// The log window over a log database built in the test: its query fills the
// list newest on top, the category tree filters it, "Clean" empties it; and
// the log intake passes from the pump window to the log window's timer while
// a worker thread is still logging, losing no line and storing none twice.

#include "shell/LogDlg.h"
#include "shell/LogTreeDlg.h"
#include "shell/LogPumpWnd.h"
#include "shell/tests/TempFolder.h"

#include "core/context/AppQueues.h"
#include "core/context/OrgFlags.h"
#include "core/language/InitLanguage.h"
#include "core/events/BoardCommandPump.h"
#include "core/logs/LogData.h"
#include "core/logs/LogDrain.h"
#include "core/logs/LogLineDecoder.h"
#include "core/logs/LogStore.h"
#include "core/logs/LogTables.h"
#include "platform/sqlite/VLXSQLite.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Clock.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/CodePage.h"
#include "platform/win/Dc.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/UiHook.h"
#include "testsupport/ShippedLanguage.h"
#include "toolkit/ColumnFit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace kavo::test;

namespace {

// A log database in a temporary folder, shared by the store, the drain and the dialogs built from
// Parts(). Tests bring rows in by three ways: packed straight into the database, through the
// store, or as raw lines that pass queue, drain, decoder and store as in the program.
class LogWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        kavo_SQLite_Initialize();
        const std::string db = (m_folder.Path() / "log.db").string();
        ASSERT_EQ(kavo_SQLite_Connect(db.c_str(), &m_db), 0);
        kavo_SQLite_CreateTab(m_db);
        m_store.SetDatabase(m_db);
        m_store.SetLogin(L"127.0.0.1", L"operator");
        // The flag is global to the program, so its old value is kept and TearDown puts it back;
        // otherwise the value set here would leak into the tests that run later.
        m_firstOrgDone = firstOrgDone;
        firstOrgDone = true;
    }
    void TearDown() override
    {
        firstOrgDone = m_firstOrgDone;
        kavo_SQLite_DisConnect(m_db);
        kavo_SQLite_UnInitialize();
    }

    // Writes one row past the queue and the store, under the same user name that Parts() gives the
    // dialog. A failed ASSERT here ends this helper and marks the test as failed, but the calling
    // test runs on.
    void AddRow(const wchar_t* time, const wchar_t* event, int logClass, int type)
    {
        CLogEntry entry;
        entry.time = time;
        entry.event = event;
        entry.operation = L"op";
        entry.result = L"ok";
        entry.logClass = logClass;
        entry.type = type;
        const LogDataBytes bytes = PackLogData(MakeLogData(entry, L"operator", 2));
        ASSERT_GE(kavo_SQLite_AddLogData(m_db, bytes.data()), 0);
    }

    // Counts the rows in the database, not those in the list: the blank query narrows nothing, and
    // with room for 0 rows and no buffer the call just returns the number. Comparing it with the
    // list's count shows that emptying the list leaves the database whole.
    int RowCount() const
    {
        BYTE query[kLogDataSize] = {};
        return kavo_SQLite_SelectLogData(m_db, query, 0, nullptr);
    }

    // What a dialog asks of the program. The lambdas hold the fixture's address, so a dialog must
    // be gone before the fixture is. A test that needs another answer changes its own copy before
    // handing it to the dialog.
    tagLogDlgParts Parts()
    {
        tagLogDlgParts parts;
        parts.database = [this] { return m_db; };
        parts.userName = [] { return CString(L"operator"); };
        parts.allRights = [] { return false; };
        parts.programFolder = m_folder.Folder();
        parts.maxRows = [] { return 3000; };
        // The dialog's timer reaches the drain through this call; after the pump window hands
        // over, it is the way queued lines get into the database.
        parts.onTick = [this] { m_drain.OnTimer(true); };
        return parts;
    }

    // Date and time of day are separate pickers, so both ends of the range need two calls with the
    // same value. The tests call this after InitView, because opening the window sets the pickers
    // to today.
    void SetRange(CLogDlg& dlg, const CTime& begin, const CTime& end)
    {
        dlg.StartDate().SetTime(&begin);
        dlg.StartTime().SetTime(&begin);
        dlg.EndDate().SetTime(&end);
        dlg.EndTime().SetTime(&end);
    }

    // Reads a column as the list shows it, top to bottom, so one comparison with a vector checks
    // the number of rows, their order and their texts together.
    std::vector<CString> Column(CLogDlg& dlg, int column)
    {
        std::vector<CString> texts;
        for (int i = 0; i < dlg.List().GetItemCount(); ++i)
            texts.push_back(dlg.List().GetItemText(i, column));
        return texts;
    }

    // The order of these members matters: the drain is built from the folder and from pointers to
    // the queues, the decoder and the store, so it is declared after them and destroyed before
    // them.
    CTempFolder m_folder;
    HANDLE m_db{};
    CAppQueues m_queues;
    CLogStore m_store;
    // The decoder does not know the database; it passes a decoded entry to this callback, which
    // gives it to the store.
    CLogLineDecoder m_decoder{tagLogDecoderParts{
        {}, [] { return nullptr; }, {}, [this](const CLogEntry& entry) { m_store.AddLogToDatabase(entry, false); }}};
    CLogDrain m_drain{tagLogDrainParts{&m_queues, &m_decoder, &m_store, m_folder.Folder(),
                                       [] { return CString(L"operator"); }, [] { return false; }}};
    bool m_firstOrgDone = false;
};

TEST_F(LogWindow, QueryShowsTheRowsNewestOnTopAndTheTreeFiltersThem)
{
    AddRow(L"2026-03-01 10:00:00", L"first", 2, 12);
    AddRow(L"2026-03-01 11:00:00", L"second", 1, 11);
    AddRow(L"2026-03-01 12:00:00", L"third", 2, 15);
    AddRow(L"2026-03-02 12:00:00", L"next day", 2, 12);

    CLogDlg dlg(Parts());
    ASSERT_TRUE(dlg.CreateHidden());
    dlg.InitView();
    EXPECT_EQ(dlg.List().GetItemCount(), 0) << "empty before the first query";
    // The range ends at 23:59:59 on 1 March, so the row of noon on 2 March stays out and three of
    // the four rows are listed. Their numbers run down, 3 for the newest to 1 for the oldest.
    SetRange(dlg, CTime(2026, 3, 1, 0, 0, 0), CTime(2026, 3, 1, 23, 59, 59));
    dlg.OnQuery();
    EXPECT_EQ(Column(dlg, 4), (std::vector<CString>{L"third", L"second", L"first"}));
    EXPECT_EQ(Column(dlg, 0), (std::vector<CString>{L"3", L"2", L"1"}));

    // The same call takes a class or a type. 2 is the class of "first" and "third", whose types
    // are 12 and 15; 11 is the type of "second" alone. No query runs in between, so the filter
    // works on the result already read.
    dlg.ShowEntries(2);
    EXPECT_EQ(Column(dlg, 4), (std::vector<CString>{L"third", L"first"}));
    dlg.ShowEntries(11);
    EXPECT_EQ(Column(dlg, 4), (std::vector<CString>{L"second"}));

    dlg.OnClean();
    EXPECT_EQ(dlg.List().GetItemCount(), 0);
    EXPECT_EQ(RowCount(), 4) << "Clean deletes nothing";
    dlg.DestroyWindow();
}

TEST_F(LogWindow, ALongResultFillsInSlicesWithTheSameRowsAndAnotherQueryStopsIt)
{
    // Two full slices and a rest of 7 rows, so the fill takes three steps and ends on a short one;
    // a plain multiple of the slice size would not reach that case.
    const int rows = 2 * CLogDlg::kFillSliceRows + 7;
    m_store.BeginBatch();
    for (int n = 0; n < rows; ++n) {
        CLogEntry entry;
        // Row n is stamped n seconds after midnight, so n = 3725 gives 01:02:05. The times rise
        // with n and no two are equal, which makes the order by time the order of the row numbers
        // too.
        entry.time.Format(L"2026-03-01 %02d:%02d:%02d", n / 3600, n / 60 % 60, n % 60);
        entry.event.Format(L"row %d", n);
        entry.logClass = 2;
        entry.type = 12;
        m_store.AddLogToDatabase(entry, false);
    }
    m_store.EndBatch();

    tagLogDlgParts parts = Parts();
    // Raised above the fixture's 3000, so that the limit does not decide how many rows this test
    // sees.
    parts.maxRows = [] { return 50000; };
    CLogDlg dlg(std::move(parts));
    ASSERT_TRUE(dlg.CreateHidden());
    dlg.InitView();
    SetRange(dlg, CTime(2026, 3, 1, 0, 0, 0), CTime(2026, 3, 1, 23, 59, 59));
    dlg.OnQuery();
    // OnQuery itself puts in one slice. The others arrive while messages are pumped, so the full
    // count can be checked only after the wait below.
    EXPECT_EQ(dlg.List().GetItemCount(), CLogDlg::kFillSliceRows) << "the first slice at once";
    ASSERT_TRUE(PumpUntil([&] { return !dlg.IsFilling(); }));
    ASSERT_EQ(dlg.List().GetItemCount(), rows);
    // The newest on top with the highest number, as when the list was filled at once.
    for (int row = 0; row < rows; row += 997) {
        // Numbers start at 1 and events at "row 0", hence the difference of one between the two
        // checks: list row 997 shows the number rows - 997 and the event "row " with rows - 998. A
        // step of 997 samples the whole list without reading all its cells.
        EXPECT_EQ(dlg.List().GetItemText(row, 0), CString(std::to_wstring(rows - row).c_str()));
        EXPECT_EQ(dlg.List().GetItemText(row, 4), CString((L"row " + std::to_wstring(rows - 1 - row)).c_str()));
    }

    // Clean comes while the second fill still has slices to deliver, as nothing was pumped in
    // between. The pump after it gives a leftover slice its chance to arrive, which would show as
    // a count above 0.
    dlg.OnQuery();
    dlg.OnClean();
    PumpEvents();
    EXPECT_EQ(dlg.List().GetItemCount(), 0) << "no slice of the stopped fill comes after Clean";
    EXPECT_FALSE(dlg.IsFilling());
    dlg.DestroyWindow();
}

// Opening sets the caption, the five columns (a column whose heading or cell
// texts are wider widens to hold them whole), the category tree, today's
// whole day and the buttons.
TEST_F(LogWindow, SetUpGivesTheCaptionColumnsTreeAndPickersOfToday)
{
    CLogDlg dlg(Parts());
    ASSERT_TRUE(dlg.CreateHidden());
    // Windows counts a child as visible only when its parents are, so the window is shown first;
    // otherwise the checks for hidden buttons at the end would say nothing about the buttons.
    dlg.ShowWindow(SW_SHOW);
    dlg.InitView();
    CTreeCtrl& tree = dlg.Tree();
    // Searches the tree by caption. An entry on the stack is the first of a row of siblings: the
    // inner loop walks that row and pushes the first child of the items it passes. An empty tree
    // or an unknown caption gives a null handle.
    const auto FindItem = [&tree](const CString& text) {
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
    };
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_EQ(caption, LangText(L"Log") + L"-" + L"operator");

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
        ASSERT_TRUE(dlg.List().GetColumn(i, &column)) << "column " << i;
        EXPECT_EQ(CString(text), LangText(columns[i].title));
        EXPECT_GE(column.cx, columns[i].width);
        // The number and event columns must keep their width exactly, 40 and 1500. The three
        // between them may have grown to hold their texts, so for those the lower bound above is
        // the whole check.
        if (i != 1 && i != 2 && i != 3) {
            EXPECT_EQ(column.cx, columns[i].width);
        }
        EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
    }
    // Columns count from 0, so index 5 would be a sixth; that the call fails proves there are just
    // five.
    LVCOLUMN sixth{};
    EXPECT_FALSE(dlg.List().GetColumn(5, &sixth));
    EXPECT_NE(dlg.List().GetExtendedStyle() & LVS_EX_GRIDLINES, 0u);
    EXPECT_NE(dlg.List().GetExtendedStyle() & LVS_EX_FULLROWSELECT, 0u);

    // The value is the item's filter number, as ShowEntries takes it: 0 for the root, 1 to 3 for
    // the classes and 11 to 16 for the types below them. "AlarmInfo" has no types under it.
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
    // The loop below finds the ten listed items; the count makes sure that the tree holds nothing
    // besides them.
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
    for (LPCTSTR text : {L"RealPlayType", L"PlaybackType", L"TalkType", L"LocalRecordType"}) {
        ASSERT_TRUE(child);
        EXPECT_EQ(tree.GetItemText(child), LangText(text));
        child = tree.GetNextSiblingItem(child);
    }
    EXPECT_EQ(tree.GetSelectedItem(), FindItem(LangText(L"AllInfo")));

    SYSTEMTIME today{};
    GetLocalTime(&today);
    SYSTEMTIME date{}, time{};
    dlg.StartDate().GetTime(&date);
    dlg.StartTime().GetTime(&time);
    EXPECT_EQ(date.wDay, today.wDay);
    // Times are compared as seconds of the day: the start is 0, and the end is 23:59:59, which is
    // 86399.
    EXPECT_EQ(time.wHour * 3600 + time.wMinute * 60 + time.wSecond, 0);
    dlg.EndTime().GetTime(&time);
    EXPECT_EQ(time.wHour * 3600 + time.wMinute * 60 + time.wSecond, 23 * 3600 + 59 * 60 + 59);

    EXPECT_FALSE(kavo::test::IsEnabled(dlg.GetDlgItem(IDC_LOG_CLEAN)->GetSafeHwnd()));
    EXPECT_FALSE(kavo::test::IsVisible(dlg.GetDlgItem(IDC_LOG_DELETE_ONE)->GetSafeHwnd()));
    EXPECT_FALSE(kavo::test::IsVisible(dlg.GetDlgItem(IDC_LOG_CLEAR)->GetSafeHwnd()));
    EXPECT_EQ(dlg.List().GetItemCount(), 0);
    dlg.DestroyWindow();
}

// Every operation the log intake writes stands whole in the "OpType" column,
// in either language (before, the column kept 150 pixels, even maximised, and
// cut "Download tvwall xml file").
TEST_F(LogWindow, TheOperationColumnHoldsEveryOperationWhole)
{
    // 2 is English and 1 is Chinese. The texts are loaded before the dialog is built, since the
    // column is fitted to the words of the language in use.
    for (const int language : {2, 1}) {
        UseShippedLanguage(language);
        CLogDlg dlg(Parts());
        ASSERT_TRUE(dlg.CreateHidden());
        dlg.ShowWindow(SW_SHOWMAXIMIZED);
        dlg.InitView();
        CListCtrl& list = dlg.List();
        CClientDC dc(&list);
        // The texts are measured in the list's own font; with the font a new device context starts
        // with, the widths would not be those the list draws.
        dc.SelectObject(list.GetFont());
        int count = 0;
        const tagLogOperation* operations = LogOperations(&count);
        for (int i = 0; i < count; ++i) {
            const CString text = LangText(operations[i].text);
            EXPECT_LE(dc.GetTextExtent(text).cx + kColumnTextMargin, list.GetColumnWidth(2))
                << "\"" << CStringA(text).GetString() << "\" is cut, language " << language;
        }
        dlg.DestroyWindow();
        // The loaded language is shared by the whole program. Dropping it lets the next round load
        // its own texts and keeps Chinese from staying on for later tests.
        CInitLanguage::DeleteInstance();
    }
}

// The device popup hangs from the device edit's bottom-left corner.
TEST_F(LogWindow, DevicePopupOpensBelowTheDeviceEdit)
{
    CLogDlg dlg(Parts());
    ASSERT_TRUE(dlg.CreateHidden());
    dlg.ShowWindow(SW_SHOW);
    dlg.InitView();
    dlg.ShowDeviceTree();
    CLogTreeDlg* popup = dlg.DeviceTree();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->GetSafeHwnd());
    EXPECT_TRUE(popup->IsWindowVisible());
    CRect edit;
    CRect rect;
    dlg.GetDlgItem(IDC_LOG_DEVICE)->GetWindowRect(&edit);
    popup->GetWindowRect(&rect);
    // Both rectangles are in screen coordinates, so the corners can be compared without converting
    // either.
    EXPECT_EQ(rect.TopLeft(), CPoint(edit.left, edit.bottom));
    EXPECT_EQ(rect.Size(), CSize(236, 477));
    dlg.DestroyWindow();
}

TEST_F(LogWindow, DeviceFilterNarrowsTheQueryUntilCleaned)
{
    AddRow(L"2026-03-01 10:00:00", L"no device", 2, 12);
    CLogEntry onDevice;
    onDevice.time = L"2026-03-01 11:00:00";
    onDevice.event = L"on D1";
    onDevice.logClass = 2;
    onDevice.type = 12;
    // AddRow has no place for a source, so this entry is filled by hand. The filter below has to
    // match this id, while the box shows the device's name.
    onDevice.sourceId = L"D1";
    onDevice.sourceKind = LOG_SOURCE_DEVICE;
    const LogDataBytes bytes = PackLogData(MakeLogData(onDevice, L"operator", 2));
    ASSERT_GE(kavo_SQLite_AddLogData(m_db, bytes.data()), 0);

    CLogDlg dlg(Parts());
    ASSERT_TRUE(dlg.CreateHidden());
    dlg.InitView();
    SetRange(dlg, CTime(2026, 3, 1, 0, 0, 0), CTime(2026, 3, 1, 23, 59, 59));
    dlg.SetDeviceFilter(tagLogDevice{"D1", 2, L"Gate DVR"});
    CString shown;
    dlg.GetDlgItemText(IDC_LOG_DEVICE, shown);
    EXPECT_EQ(shown, L"Gate DVR");
    dlg.OnQuery();
    EXPECT_EQ(Column(dlg, 4), (std::vector<CString>{L"on D1"}));

    // Clean drops the device filter but leaves the date range, so the next query finds both rows
    // without the pickers being set again.
    dlg.OnClean();
    EXPECT_FALSE(dlg.DeviceFilter().has_value());
    dlg.OnQuery();
    EXPECT_EQ(Column(dlg, 4), (std::vector<CString>{L"on D1", L"no device"}));
    dlg.DestroyWindow();
}

TEST_F(LogWindow, UserFilterListsOtherUsersFoldersOnlyWithAllRights)
{
    // A folder under "log" stands for a user. "operator" is the user himself, "guard" is another
    // one, and ".hidden" must not turn up in the combo.
    std::filesystem::create_directories(m_folder.Path() / "log" / "operator");
    std::filesystem::create_directories(m_folder.Path() / "log" / "guard");
    std::filesystem::create_directories(m_folder.Path() / "log" / ".hidden");
    // Captured by reference, so that changing it alters the answer the same dialog gets. The
    // second fill then has to replace the first: had it appended, the count would be 3 and not 2.
    bool allRights = false;
    tagLogDlgParts parts = Parts();
    parts.allRights = [&allRights] { return allRights; };
    CLogDlg dlg(std::move(parts));
    ASSERT_TRUE(dlg.CreateHidden());
    dlg.FillUserCombo();
    EXPECT_EQ(dlg.UserCombo().GetCount(), 1);
    allRights = true;
    dlg.FillUserCombo();
    ASSERT_EQ(dlg.UserCombo().GetCount(), 2) << "the user's own folder is not listed twice";
    CString second;
    dlg.UserCombo().GetLBText(1, second);
    EXPECT_EQ(second, L"guard");
    dlg.DestroyWindow();
}

TEST_F(LogWindow, UserDropDownWidensToItsLongestEntry)
{
    const CString longName = L"night-shift-supervisor-of-the-north-gate";
    std::filesystem::create_directories(m_folder.Path() / "log" / "operator");
    std::filesystem::create_directories(m_folder.Path() / "log" / kavo::ToNarrow(longName.GetString()));
    tagLogDlgParts parts = Parts();
    parts.allRights = [] { return true; };
    CLogDlg dlg(std::move(parts));
    ASSERT_TRUE(dlg.CreateHidden());
    dlg.FillUserCombo();
    CComboBox& combo = dlg.UserCombo();
    CRect face;
    combo.GetWindowRect(&face);
    int textWidth = 0;
    {
        CClientDC dc(&combo);
        CFont* old = dc.SelectObject(combo.GetFont());
        textWidth = dc.GetTextExtent(longName).cx;
        dc.SelectObject(old);
    }
    // With a name that fits the closed combo, the width check below could pass without any
    // widening.
    ASSERT_GT(textWidth, face.Width()) << "the fixture's name must be wider than the combo";
    combo.ShowDropDown(TRUE);
    // The scroll bar takes its room from the list, so the text's width alone would not be enough
    // to show the name whole.
    EXPECT_GT(combo.GetDroppedWidth(), textWidth + GetSystemMetrics(SM_CXVSCROLL));
    combo.ShowDropDown(FALSE);
    dlg.DestroyWindow();
}

TEST_F(LogWindow, IntakePassesToTheLogWindowWithoutLosingOrDoublingALine)
{
    kavo::CFrozenClock clock;
    // Timers now fire only when AdvanceTimers is called, so the test decides how many ticks either
    // window gets and where the handover falls between them.
    kavo::win::SetManualTimers(true);
    constexpr int kLines = 120;
    tagBoardPumpParts boardParts;
    boardParts.queues = &m_queues;
    CBoardCommandPump board{std::move(boardParts)};
    CLogPumpWnd pump(m_drain, board, [] { return true; });
    ASSERT_TRUE(pump.CreatePump());

    std::atomic<int> written{0};
    std::thread worker([&] {
        for (int i = 0; i < kLines; ++i) {
            // The number makes the lines differ, so that a line stored twice can be told from two
            // separate ones.
            m_queues.AppendLogLine(CString(L"Op=CMS_Login\nNum=") + CString(std::to_wstring(i).c_str()));
            ++written;
            std::this_thread::yield();
        }
    });
    // A few ticks of the pump window, then the log window is built while the
    // worker may still be logging.
    for (int tick = 0; tick < 3; ++tick)
        kavo::win::AdvanceTimers(CLogPumpWnd::kDrainMs);
    CLogDlg dlg(Parts());
    ASSERT_TRUE(dlg.CreateHidden());
    // The dialog exists before the handover, so there is a window whose timer can take the intake
    // over. From here on the test advances time by the dialog's interval.
    pump.HandOverDrain();
    // The worker must be finished before the queue is drained; while it still writes, an empty
    // queue could be filled again the next moment.
    worker.join();
    // At ten lines a tick 120 lines need 12 ticks; the bound of 14 leaves two to spare and keeps
    // the loop from running on if the queue does not empty.
    for (int tick = 0; tick < kLines / 10 + 2 && m_queues.LogLineCount() > 0; ++tick)
        kavo::win::AdvanceTimers(CLogDlg::kIntakeMs);
    EXPECT_EQ(m_queues.LogLineCount(), 0u);
    EXPECT_EQ(RowCount(), kLines);

    std::vector<BYTE> bytes(kLogDataSize * kLines);
    BYTE query[kLogDataSize] = {};
    ASSERT_EQ(kavo_SQLite_SelectLogData(m_db, query, kLines, bytes.data()), kLines);
    std::set<std::string> events;
    // The row count alone would miss one line lost and another stored twice, as it would still be
    // 120. The set then holds fewer than 120 texts.
    for (int i = 0; i < kLines; ++i)
        events.insert(UnpackLogData(&bytes[static_cast<std::size_t>(i) * kLogDataSize]).event);
    EXPECT_EQ(events.size(), static_cast<std::size_t>(kLines)) << "every line stored once";
    dlg.DestroyWindow();
    pump.DestroyWindow();
    // The manual mode is global; left on, it would stop the timers of the tests that follow.
    kavo::win::SetManualTimers(false);
}

// A line of the device service whose operation is not in the table passes
// the intake as any other: its row is stored with an empty operation, class
// and type 0, and the log window's operation column stays empty for it.
TEST_F(LogWindow, AnOperationOutsideTheTableLeavesTheOperationEmpty)
{
    kavo::win::SetManualTimers(true);
    tagBoardPumpParts boardParts;
    boardParts.queues = &m_queues;
    CBoardCommandPump board{std::move(boardParts)};
    CLogPumpWnd pump(m_drain, board, [] { return true; });
    ASSERT_TRUE(pump.CreatePump());
    CLogDlg dlg(Parts());
    ASSERT_TRUE(dlg.CreateHidden());
    pump.HandOverDrain();
    m_queues.AppendLogLine(L"Time=20260301_101530\nOp=PTZ_Control\nRet=0\nNum=601");
    // The second line has a known operation and serves as the control: the empty fields must come
    // from the unknown name, not from an intake that fills nothing.
    m_queues.AppendLogLine(L"Time=20260301_101531\nOp=RealPlay_Stop\nRet=0\nNum=602");
    for (int tick = 0; tick < 5 && m_queues.LogLineCount() > 0; ++tick)
        kavo::win::AdvanceTimers(CLogDlg::kIntakeMs);
    ASSERT_EQ(RowCount(), 2);

    std::vector<BYTE> bytes(kLogDataSize * 2);
    BYTE query[kLogDataSize] = {};
    ASSERT_EQ(kavo_SQLite_SelectLogData(m_db, query, 2, bytes.data()), 2);
    for (int i = 0; i < 2; ++i) {
        const tagLogData row = UnpackLogData(&bytes[static_cast<std::size_t>(i) * kLogDataSize]);
        // The rows are told apart by the number in their text, so the order in which the database
        // returns them does not matter.
        const bool unknown = std::string(row.event).find("601") != std::string::npos;
        EXPECT_STREQ(row.operation, unknown ? "" : "Stop video") << row.event;
        EXPECT_EQ(row.logClass, unknown ? 0 : 2) << row.event;
        EXPECT_EQ(row.type, unknown ? 0 : 12) << row.event;
    }

    dlg.InitView();
    SetRange(dlg, CTime(2026, 3, 1, 0, 0, 0), CTime(2026, 3, 1, 23, 59, 59));
    dlg.OnQuery();
    // The device's stamp 20260301_101530 is stored as 2026-03-01 10:15:30, the form the query's
    // range is compared with.
    EXPECT_EQ(Column(dlg, 1), (std::vector<CString>{L"2026-03-01 10:15:31", L"2026-03-01 10:15:30"}));
    EXPECT_EQ(Column(dlg, 2), (std::vector<CString>{L"Stop video", L""}));
    dlg.DestroyWindow();
    pump.DestroyWindow();
    kavo::win::SetManualTimers(false);
}

} // namespace

// Every command of the window through its message map, as the operator uses
// them after the window is opened: the buttons, the category tree, a click
// into the device box, the export's save dialog and the close box.
TEST_F(LogWindow, ItsCommandsThroughTheWindow)
{
    // The rows carry today's date because the window opens on today's range, and this test leaves
    // the time pickers as they are.
    const CTime today = CTime::GetCurrentTime();
    CString morning;
    morning.Format(L"%04d-%02d-%02d 08:00:00", today.GetYear(), today.GetMonth(), today.GetDay());
    CString noon = morning;
    noon.Replace(L"08:00:00", L"12:00:00");
    AddRow(morning, L"server, up", 1, 11);
    AddRow(noon, L"live", 2, 12);

    // Answers message boxes and file dialogs in place of a user and records them; without it the
    // test would stand waiting at the first box.
    kavo::CRecordingResponder ui;
    kavo::CScopedUiResponder scope(ui);
    CLogDlg dlg(Parts());
    ASSERT_TRUE(dlg.CreateHidden());
    dlg.Open(nullptr);
    const auto Button = [&](int id) { return dlg.GetDlgItem(id)->GetSafeHwnd(); };
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_EQ(caption, L"Log-operator");
    EXPECT_TRUE(IsVisible(dlg.GetSafeHwnd()));
    EXPECT_FALSE(IsEnabled(Button(IDC_LOG_CLEAN)));
    EXPECT_FALSE(IsVisible(Button(IDC_LOG_DELETE_ONE)));
    EXPECT_FALSE(IsVisible(Button(IDC_LOG_CLEAR)));
    EXPECT_FALSE(IsVisible(Button(IDC_LOG_TAB))) << "the tab control has no role and is not seen";

    // Begin after end: the message, nothing queried.
    const CTime tomorrow = today + CTimeSpan(1, 0, 0, 0);
    dlg.StartDate().SetTime(&tomorrow);
    Click(Button(IDC_LOG_CHECK));
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].text, L"Begin Date greater than End Date!");
    EXPECT_FALSE(IsEnabled(Button(IDC_LOG_CLEAN)));

    dlg.StartDate().SetTime(&today);
    Click(Button(IDC_LOG_CHECK));
    EXPECT_EQ(Column(dlg, 4), (std::vector<CString>{L"live", L"server, up"}));
    EXPECT_TRUE(IsEnabled(Button(IDC_LOG_CLEAN)));

    // "ServerType" in the tree.
    HTREEITEM server = nullptr;
    CTreeCtrl& tree = dlg.Tree();
    // This walk passes over the children of a closed item, so finding 11 also shows that
    // "EventInfo" stands open when the window comes up.
    for (HTREEITEM item = tree.GetRootItem(); item && !server; item = tree.GetNextItem(item, TVGN_NEXTVISIBLE))
        if (tree.GetItemData(item) == 11)
            server = item;
    ASSERT_NE(server, nullptr);
    tree.SelectItem(server);
    PumpEvents();
    EXPECT_EQ(Column(dlg, 4), (std::vector<CString>{L"server, up"}));

    // The export writes the whole result, oldest first, whatever the category;
    // a text with a comma is quoted so that it reads back as one field.
    const std::filesystem::path csv = m_folder.Path() / "out.csv";
    // The answer is queued before the click, because the save dialog is asked for while the click
    // is being handled.
    ui.QueueFileDialogAnswer(kavo::CFileDialogAnswer{true, {CString(csv.string().c_str())}, 1});
    Click(Button(IDC_LOG_EXPORT));
    ASSERT_EQ(ui.FileDialogs().size(), 1u);
    EXPECT_FALSE(ui.FileDialogs()[0].open);
    EXPECT_EQ(ui.FileDialogs()[0].defaultExt, L"csv");
    // Opened as binary, so that the line ends are compared as the bytes written, \r\n included.
    std::ifstream file(csv, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, "Time,OpType,ErrorInfo,Event\r\n[" + kavo::ToNarrow(morning.GetString()) +
                           "],op,ok,\"server, up\"\r\n[" + kavo::ToNarrow(noon.GetString()) + "],op,ok,live\r\n");
    EXPECT_EQ(ui.MessageBoxes().back().text, L"Log Export Success!");

    // "DeleteOne" does nothing; a click into the device box opens the popup.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOG_DELETE_ONE, BN_CLICKED));
    // One row and not two: the tree still filters by "ServerType", and the command has changed
    // nothing.
    EXPECT_EQ(Column(dlg, 4).size(), 1u);
    Click(Button(IDC_LOG_DEVICE));
    ASSERT_NE(dlg.DeviceTree(), nullptr);
    EXPECT_TRUE(IsVisible(dlg.DeviceTree()->GetSafeHwnd()));
    dlg.DeviceTree()->ShowWindow(SW_HIDE);

    Click(Button(IDC_LOG_CLEAN));
    EXPECT_EQ(dlg.List().GetItemCount(), 0);
    EXPECT_FALSE(IsEnabled(Button(IDC_LOG_CLEAN)));
    EXPECT_EQ(RowCount(), 2) << "Clean deletes nothing";

    // The close box hides the window and leaves the query view.
    Click(Button(IDC_LOG_CHECK));
    dlg.SendMessage(WM_CLOSE);
    EXPECT_FALSE(IsVisible(dlg.GetSafeHwnd()));
    // The query just before had filled the result again, so an empty one here is the work of
    // closing. The window is merely hidden, which is why the test still destroys it.
    EXPECT_TRUE(dlg.QueryResult().empty());
    dlg.DestroyWindow();
}
