/*
 * Runs the search page against real files in a temporary folder and reads back its list, status
 * text and path table. A test writes files into day folders, fills the page's condition and starts
 * a search, which goes on while messages are pumped; the finished rows are then taken into the
 * list. Each row's item data is the key to its full path. The page keeps its condition, department
 * set and item counter between searches, and several tests rely on that.
 */
#include "platform/testing/Pump.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/testing/WinTest.h"
#include "platform/win/CodePage.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/UiHook.h"
#include "playback/LocalFileSearchDlg.h"

#include <gtest/gtest.h>

#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The local recordings page's search over day folders made for the test:
// which files become rows, what the rows show and which path each keeps.

namespace {

namespace fs = std::filesystem;

constexpr __time64_t kDay0 = 1774742400;   // 2026-03-29 00:00:00 UTC
constexpr __time64_t kHour = 3600;

// Gives each test an empty folder tree, a host window and a page created inside it. Member order
// matters: the time zone is set before the page is constructed, and the page is destroyed before
// its host.
class ProbeLocalSearch : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's files.
        // Whatever an earlier process with the same id left behind is removed first.
        m_root = fs::temp_directory_path() / ("kavo-probe-local-" + std::to_string(getpid()));
        fs::remove_all(m_root);
        for (int kind = 0; kind < LOCAL_KIND_COUNT; ++kind)
            fs::create_directories(Root(kind));
        // Created without WS_VISIBLE, so nothing appears on screen. It has to exist before the
        // page, which is created as its child.
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_POPUP, 0, 0, 1200, 800, HWND(), HMENU()));
        CLocalFileSearchDlg::tagPaths paths;
        for (int kind = 0; kind < LOCAL_KIND_COUNT; ++kind)
            paths.roots[kind] = Wide(Root(kind).string());
        paths.user = L"admin";
        paths.logFolder = Wide((m_root / "log").string());
        page.SetPaths(paths);
        ASSERT_TRUE(page.Create(&host));
    }
    void TearDown() override
    {
        // The page goes before its parent window, and the files only after both.
        page.DestroyWindow();
        host.DestroyWindow();
        fs::remove_all(m_root);
    }

    static CString Wide(const std::string& s) { return CString(kavo::ToWide(s).c_str()); }
    fs::path Root(int kind) const { return m_root / ("kind" + std::to_string(kind)); }
    // Folders are laid out as root, user, then day as YYYYMMDD. The user here must equal the one
    // Search puts into the condition, or no file is found.
    fs::path Day(int kind, const char* day) const { return Root(kind) / "admin" / day; }

    // Writes a file of exactly the given size, creating its day folder when needed. The stream is
    // a temporary that closes at the end of its statement, so the size is final on return and a
    // later Written is not undone by a late flush.
    fs::path File(int kind, const char* day, const std::string& name, size_t bytes = 2048)
    {
        fs::create_directories(Day(kind, day));
        const fs::path p = Day(kind, day) / name;
        std::ofstream(p, std::ios::binary) << std::string(bytes, 'x');
        return p;
    }

    // Sets access and modification time alike, in whole seconds. Call it after File, since writing
    // would set the time to now.
    static void Written(const fs::path& p, __time64_t when)
    {
        const struct timeval times[2] = {{static_cast<time_t>(when), 0}, {static_cast<time_t>(when), 0}};
        ASSERT_EQ(utimes(p.c_str(), times), 0);
    }

    // Runs one search to its end. It leaves deviceId, channel and the department set as they are,
    // so a test sets those beforehand. A failed ASSERT leaves only this helper, and the test goes
    // on with its own checks.
    void Search(int kind, __time64_t start, __time64_t end, int treeKind = LOCAL_TREE_ALL)
    {
        tagLocalSearchCond& c = page.Condition();
        c.fileKind = kind;
        c.treeKind = treeKind;
        c.start = start;
        c.end = end;
        c.user = L"admin";
        ASSERT_TRUE(page.StartSearch());
        // Searching turns false only while messages are pumped or work goes on elsewhere, so the
        // rows are not read before this wait is over.
        ASSERT_TRUE(kavo::test::PumpUntil([&] { return !page.Searching(); }));
        page.TakeRows();
        kavo::test::PumpEvents();
    }

    std::wstring Cell(int row, int column) { return page.List().GetItemText(row, column).GetString(); }
    std::string PathOf(int row)
    {
        const auto found = page.RowPaths().find(page.List().GetItemData(row));
        return found == page.RowPaths().end() ? "<none>" : kavo::ToNarrow(found->second.GetString(), CP_UTF8);
    }

    // The times in file names are plain clock times while kDay0 counts from UTC midnight; with the
    // zone fixed to UTC both agree on every machine.
    ScopedTimeZone m_zone{"UTC"};
    fs::path m_root;
    CWnd host;
    CLocalFileSearchDlg page;
};

TEST_F(ProbeLocalSearch, ThreeVoiceTalkTracksOfOneBaseNameMakeOneRowKeepingTheDatPath)
{
    // The name carries only clock times, so the date in the start cell has to come from the day
    // folder: 20260329 and 101500 give 2026-03-29 10:15:00.
    const std::string base = "North(3)_Gate(D0042)_Lane2(2)_101500-102000";
    File(0, "20260329", base + ".src");
    File(0, "20260329", base + ".des");
    const fs::path dat = File(0, "20260329", base + ".dat");
    Search(0, kDay0, kDay0 + 86399);
    ASSERT_EQ(page.List().GetItemCount(), 1);
    EXPECT_EQ(Cell(0, 3), kavo::ToWide(base)) << "the filename cell shows the base name";
    EXPECT_EQ(PathOf(0), dat.string());
    EXPECT_EQ(Cell(0, 1), L"2026-03-29 10:15:00");
    EXPECT_EQ(Cell(0, 4), L"VoiceTalk");
    EXPECT_EQ(page.StatusText(), CString(L"Search is over! Total 1 records!"));
}

TEST_F(ProbeLocalSearch, AKindOneFileIsKeptByItsLastWriteTimeWhenItStartsBeforeTheSpan)
{
    // The span is 10:00 to 11:00. This file starts at 09:00 and its name ends at 09:30, both
    // outside, yet its last write at 10:30 brings it in.
    const fs::path inside = File(1, "20260329", "A(1)_B(D1)_C(0)_090000-093000.dav");
    Written(inside, kDay0 + 10 * kHour + 30 * 60);
    // Same times in the name, but written at 12:00, after the span, so it is left out.
    const fs::path across = File(1, "20260329", "A(1)_B(D1)_C(1)_090000-093000.dav");
    Written(across, kDay0 + 12 * kHour);
    // Its times lie inside the span, so only the capital extension can keep it out.
    const fs::path capital = File(1, "20260329", "A(1)_B(D1)_C(2)_101000-101500.DAV");
    Written(capital, kDay0 + 10 * kHour + 20 * 60);
    // Times and extension would both pass; zero length alone excludes it.
    const fs::path empty = File(1, "20260329", "A(1)_B(D1)_C(3)_101000-101500.dav", 0);
    Written(empty, kDay0 + 10 * kHour + 20 * 60);
    Search(1, kDay0 + 10 * kHour, kDay0 + 11 * kHour);
    ASSERT_EQ(page.List().GetItemCount(), 1) << "only the file last written inside the span";
    EXPECT_EQ(PathOf(0), inside.string());
    EXPECT_EQ(Cell(0, 1), L"2026-03-29 09:00:00");
    EXPECT_EQ(Cell(0, 2), L"2026-03-29 10:30:00") << "end: the last-write time, not the name's";
    EXPECT_EQ(Cell(0, 4), L"LocalRecord");
}

TEST_F(ProbeLocalSearch, DownloadedRecordingsOfThreeDaysAndTheirSizeInKilobytes)
{
    File(3, "20260329", "HQ(1)_Gate(D1)_Lane(2)_20260329101500-20260329102000.dad", 1023);
    File(3, "20260331", "HQ(1)_Gate(D1)_Lane(2)_20260331080000-20260331081000.hik", 1022);
    File(3, "20260331", "HQ(1)_Gate(D1)_Lane(2)_20260331090000-20260331091000.qy", 4096);
    // Ends at the last second of 31 March, so three day folders are visited. The one for 30 March
    // was never created.
    Search(3, kDay0, kDay0 + 3 * 86400 - 1);
    ASSERT_EQ(page.List().GetItemCount(), 2) << "\".qy\" is not listed; the missing middle day adds nothing";
    EXPECT_EQ(Cell(0, 0), L"1");
    EXPECT_EQ(Cell(1, 0), L"2");
    EXPECT_EQ(Cell(0, 1), L"2026-03-29 10:15:00");
    EXPECT_EQ(Cell(0, 2), L"2026-03-29 10:20:00");
    EXPECT_EQ(Cell(0, 4), L"DownLoad");
    EXPECT_EQ(Cell(0, 5), L"1") << "(1023 + 1) >> 10";
    EXPECT_EQ(Cell(1, 5), L"0") << "(1022 + 1) >> 10";
    EXPECT_EQ(Cell(1, 3), L"HQ(1)_Gate(D1)_Lane(2)_20260331080000-20260331081000.hik");
    EXPECT_EQ(page.StatusText(), CString(L"Search is over! Total 2 records!"));
}

TEST_F(ProbeLocalSearch, ASecondSearchRestartsTheNumberButKeepsCountingItemData)
{
    File(3, "20260329", "HQ(1)_Gate(D1)_Lane(2)_20260329101500-20260329102000.dad");
    File(3, "20260329", "HQ(1)_Gate(D1)_Lane(2)_20260329111500-20260329112000.dad");
    Search(3, kDay0, kDay0 + 86399);
    ASSERT_EQ(page.List().GetItemCount(), 2);
    // Takes the highest key of the first search and below the lowest of the second, so the check
    // does not depend on the order of the rows.
    DWORD_PTR last = 0;
    for (int i = 0; i < 2; ++i)
        last = std::max(last, page.List().GetItemData(i));
    Search(3, kDay0, kDay0 + 86399);
    ASSERT_EQ(page.List().GetItemCount(), 2);
    EXPECT_EQ(Cell(0, 0), L"1");
    DWORD_PTR lowest = ~DWORD_PTR(0);
    for (int i = 0; i < 2; ++i)
        lowest = std::min(lowest, page.List().GetItemData(i));
    // Keys run on across searches: if the first used n and n + 1, the second begins at n + 2,
    // while the number column starts at 1 again.
    EXPECT_EQ(lowest, last + 1);
    EXPECT_EQ(page.RowPaths().size(), 2u) << "the path table is emptied at the start";
}

TEST_F(ProbeLocalSearch, DeviceAndChannelItemsMatchTheBracketedFields)
{
    // The other two files each differ from the wanted one in a single field, the channel or the
    // device, so each comparison is tested by itself.
    File(3, "20260329", "HQ(1)_Gate(D1)_Lane(2)_20260329101500-20260329102000.dad");
    File(3, "20260329", "HQ(1)_Gate(D1)_Lane(3)_20260329101500-20260329102000.dad");
    File(3, "20260329", "HQ(1)_Yard(D10)_Lane(2)_20260329101500-20260329102000.dad");
    page.Condition().deviceId = L"D1";
    page.Condition().channel = 2;
    Search(3, kDay0, kDay0 + 86399, LOCAL_TREE_CHANNEL);
    ASSERT_EQ(page.List().GetItemCount(), 1);
    EXPECT_EQ(Cell(0, 3), L"HQ(1)_Gate(D1)_Lane(2)_20260329101500-20260329102000.dad");
    // Channel 2 is still in the condition, but a device item ignores it and Lane(3) is counted
    // too.
    Search(3, kDay0, kDay0 + 86399, LOCAL_TREE_DEVICE);
    EXPECT_EQ(page.List().GetItemCount(), 2) << "device id compared exactly: D10 is not D1";
}

TEST_F(ProbeLocalSearch, ADepartmentItemKeepsTheFilesOfItsDepartments)
{
    File(3, "20260329", "North(3)_Gate(D1)_Lane(2)_20260329101500-20260329102000.dad");
    File(3, "20260329", "Sub(4)_Gate(D2)_Lane(2)_20260329101500-20260329102000.dad");
    File(3, "20260329", "South(5)_Gate(D3)_Lane(2)_20260329101500-20260329102000.dad");
    // Matched against the number in the first bracket: 3 and 4 stay, 5 goes. The set remains
    // filled for the second search, where LOCAL_TREE_ALL pays it no attention.
    page.Departments() = {3, 4};
    Search(3, kDay0, kDay0 + 86399, LOCAL_TREE_DEPARTMENT);
    EXPECT_EQ(page.List().GetItemCount(), 2);
    Search(3, kDay0, kDay0 + 86399, LOCAL_TREE_ALL);
    EXPECT_EQ(page.List().GetItemCount(), 3);
}


TEST_F(ProbeLocalSearch, TheSearchButtonWithoutATreeItemAsksForOne)
{
    page.SendMessage(WM_COMMAND, MAKEWPARAM(1229, BN_CLICKED), 0);
    EXPECT_EQ(page.StatusText(), CString(L"Please select tree item first!"));
    EXPECT_FALSE(page.Searching());
}

TEST_F(ProbeLocalSearch, AStartEqualToTheEndIsRefused)
{
    // An item must be selected first, otherwise the click ends at the tree item message and the
    // times are not compared.
    const HTREEITEM item = page.Tree().InsertItem(L"Organisation");
    page.Tree().SelectItem(item);
    SYSTEMTIME day{};
    day.wYear = 2026;
    day.wMonth = 3;
    day.wDay = 29;
    day.wHour = 10;
    // All four pickers get the same moment, which makes start and end equal. The refusal therefore
    // covers equality as well as a later start.
    for (const int id : {1084, 1235, 1088, 1236}) {
        const HWND picker = kavo::test::FindChildById(page.GetSafeHwnd(), id);
        ASSERT_TRUE(picker) << id;
        CWnd::FromHandle(picker)->SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&day));
    }
    page.SendMessage(WM_COMMAND, MAKEWPARAM(1229, BN_CLICKED), 0);
    EXPECT_EQ(page.StatusText(), CString(L"Start time can't be more than end time!"));
    EXPECT_FALSE(page.Searching());
}


TEST_F(ProbeLocalSearch, ClosingDuringASearchAsksAndNoKeepsItRunning)
{
    tagLocalSearchCond& c = page.Condition();
    c.fileKind = 3;
    c.treeKind = LOCAL_TREE_ALL;
    // A span of 4000 days keeps the search busy long enough to be still running when the page is
    // asked to close.
    c.start = kDay0 - 4000 * 86400LL;
    c.end = kDay0;
    c.user = L"admin";
    ASSERT_TRUE(page.StartSearch());
    ASSERT_TRUE(page.Searching());
    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder installed(responder);
    // The answer is queued before the call because QueryClose raises the box and needs the reply
    // before it returns.
    responder.QueueMessageBoxAnswer(IDNO);
    // A result of 1 means the page stays open, 0 that it may close.
    EXPECT_EQ(page.QueryClose(), 1);
    ASSERT_EQ(responder.MessageBoxes().size(), 1u);
    const kavo::CMessageBoxRequest box = responder.MessageBoxes()[0];
    EXPECT_EQ(box.text, CString(L"Are you sure to exit while Recode is searching?"));
    EXPECT_EQ(box.caption, CString(L"System Prompt"));
    // The low four bits of the type hold the buttons and the next four the icon, so other flags do
    // not disturb either comparison.
    EXPECT_EQ(box.type & 0xF, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(box.type & 0xF0, static_cast<UINT>(MB_ICONQUESTION));
    EXPECT_TRUE(page.Searching()) << "No: the search goes on";

    responder.QueueMessageBoxAnswer(IDYES);
    // Yes ends the search before QueryClose returns, and no rows reach the list.
    EXPECT_EQ(page.QueryClose(), 0);
    EXPECT_FALSE(page.Searching());
    EXPECT_EQ(page.List().GetItemCount(), 0);
}

TEST(ProbeLocalKinds, TheExtensionsOfEachKindCompareCaseSensitively)
{
    // The comparison is exact, dot and case included, so ".dav" passes for kind 1 while ".DAV"
    // does not.
    const struct
    {
        int kind;
        const wchar_t* ext;
        bool accepted;
    } cases[] = {
        {0, L".src", true}, {0, L".des", true}, {0, L".dat", true}, {0, L".dav", false},
        {1, L".dav", true}, {1, L".DAV", false}, {2, L".bmp", true}, {2, L".jpg", false},
        {3, L".dad", true}, {3, L".dh", true}, {3, L".hik", true}, {3, L".zl", true},
        {3, L".xm", true}, {3, L".bk", true}, {3, L".tvt", true}, {3, L".qy", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalKindAccepts(c.kind, c.ext), c.accepted) << c.kind << " " << kavo::ToNarrow(c.ext, CP_UTF8);
    EXPECT_EQ(std::wstring(LocalKindTypeText(0)), L"VoiceTalk");
    EXPECT_EQ(std::wstring(LocalKindTypeText(1)), L"LocalRecord");
    EXPECT_EQ(std::wstring(LocalKindTypeText(2)), L"SnapShot");
    EXPECT_EQ(std::wstring(LocalKindTypeText(3)), L"DownLoad");
}

} // namespace
