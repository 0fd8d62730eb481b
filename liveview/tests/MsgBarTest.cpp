// The message bar: lines shown in order one per pass, the box closing 2000 ms
// after its last line on the layer's clock, or once a long line has had the
// time it takes to read, and widening to hold a long line on one row; the
// snapshot a click names, and the panel's disk-space line; a covered owner's
// box stays hidden but fed.

#include "liveview/tests/LiveTestWorld.h"

#include "liveview/MsgBar.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/UiHook.h"
#include "testsupport/TestFolder.h"

#include <filesystem>
#include <fstream>

namespace livetest {
namespace {

TEST(MsgBarQueue, LinesComeOutInOrderAndLongOnesAreCut)
{
    CMsgBarQueue queue;
    queue.Add(1, L"first");
    queue.Add(2, CString(L'x', 300));
    tagMsgBarLine line;
    ASSERT_TRUE(queue.Take(&line));
    EXPECT_EQ(line.colour, 1u);
    EXPECT_EQ(line.text, CString(L"first"));
    ASSERT_TRUE(queue.Take(&line));
    EXPECT_EQ(line.text.GetLength(), kMsgBarLineChars);
    EXPECT_FALSE(queue.Take(&line));
}

TEST(MsgBarQueue, IdleAfterTwoSecondsAcrossTheTickWrap)
{
    EXPECT_FALSE(IsMsgBarIdle(1000, 3000, kMsgBarIdleMs));
    EXPECT_TRUE(IsMsgBarIdle(1000, 3001, kMsgBarIdleMs));
    EXPECT_FALSE(IsMsgBarIdle(0xFFFFFF00u, 1000, kMsgBarIdleMs));
    EXPECT_TRUE(IsMsgBarIdle(0xFFFFFF00u, 2000, kMsgBarIdleMs));
    EXPECT_FALSE(IsMsgBarIdle(1000, 5000, 4000));
    EXPECT_TRUE(IsMsgBarIdle(1000, 5001, 4000));
}

// Two seconds for a line read in less, 50 ms a character for a longer one.
TEST(MsgBarQueue, ALineStandsTwoSecondsOrTheTimeItTakesToRead)
{
    const struct
    {
        int characters;
        DWORD standMs;
    } cases[] = {{0, 2000}, {24, 2000}, {40, 2000}, {41, 2050}, {96, 4800}, {kMsgBarLineChars, 12750}};
    for (const auto& c : cases)
        EXPECT_EQ(MsgBarStandMs(CString(L'x', c.characters)), c.standMs) << c.characters;
}

TEST(MsgBarQueue, ClickNamesTheLastSnapshotUnderTheFolder)
{
    struct Case { const char* name; const wchar_t* text; const wchar_t* folder; const wchar_t* file; };
    const Case cases[] = {
        {"one", L"Saved /pic/a.bmp\r\n", L"/pic/", L"/pic/a.bmp"},
        {"two, the later", L"/pic/a.bmp\r\n/pic/b.bmp\r\n", L"/pic/", L"/pic/b.bmp"},
        {"doubled separators", L"C:\\\\pic\\\\a.bmp", L"C:\\pic\\", L"C:\\pic\\a.bmp"},
        {"none", L"SS disk space not enough", L"/pic/", L""},
        {"folder without picture", L"/pic/notes.txt", L"/pic/", L""},
        {"empty folder", L"/pic/a.bmp", L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindSnapshotInText(c.text, c.folder), CString(c.file)) << c.name;
}

TEST(DiskNotice, LineBlinksWhileTheDiskStaysLowAndIsWithdrawnWhenItClears)
{
    CDiskNotice notice;
    using A = CDiskNotice;
    const struct {
        bool low;
        CDiskNotice::Action action;
    } ticks[] = {
        {false, A::NOTHING},   {true, A::QUEUE_LINE}, {true, A::RESET_BAR}, {true, A::QUEUE_LINE},
        {false, A::RESET_BAR}, {false, A::NOTHING},   {true, A::QUEUE_LINE},
    };
    int tick = 0;
    for (const auto& t : ticks)
        EXPECT_EQ(notice.Tick(t.low), t.action) << "tick " << tick++;
}

TEST(MsgBarRect, TheBoxIs205By75AtTheOwnersLowerLeftCorner)
{
    const CRect box = CMsgBar::GetBarRect(RECT{100, 200, 900, 700});
    EXPECT_EQ(box, CRect(105, 625, 310, 700));
}

// Wider for a longer line, within the owner's width less 5 pixels each side;
// never narrower than 205.
TEST(MsgBarRect, TheBoxWidensWithinTheOwner)
{
    const struct
    {
        RECT owner;
        int width;
        int right;
    } cases[] = {
        {{100, 200, 900, 700}, 100, 310},  {{100, 200, 900, 700}, 500, 605}, {{100, 200, 900, 700}, 790, 895},
        {{100, 200, 900, 700}, 1200, 895}, {{100, 200, 250, 700}, 500, 310},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRect(CMsgBar::GetBarRect(c.owner, c.width)), CRect(105, 625, c.right, 700)) << c.width;
}

class MsgBarTest : public LiveViewFixture
{
protected:
    kavo::test::CManualTimers timers;
    CMsgBar bar;
};

TEST_F(MsgBarTest, ThreeLinesThenSilenceCloseTwoSecondsAfterTheThird)
{
    CreatePanel();
    bar.Start(&panel);
    ASSERT_TRUE(bar.IsOpen());
    bar.AddMessage(255, L"one");
    bar.AddMessage(0xFF00, L"two");
    bar.AddMessage(0xFF0000, L"three");
    timers.Advance(20);
    EXPECT_EQ(bar.PendingCount(), 2u) << "one line per pass";
    timers.Advance(40);
    EXPECT_EQ(bar.PendingCount(), 0u);
    EXPECT_EQ(Text(bar.GetText().GetString()), "one\r\ntwo\r\nthree\r\n");
    const DWORD third = bar.m_dwLastLineTime;
    CRect box;
    bar.GetBarWindow()->GetWindowRect(&box);
    EXPECT_EQ(box.Size(), CSize(CMsgBar::kBoxWidth, CMsgBar::kBoxHeight)) << "short lines keep the box";

    timers.Advance(1900);
    EXPECT_TRUE(bar.IsOpen());
    while (GetTickCount() - third <= kMsgBarIdleMs)
        timers.Advance(20);
    timers.Advance(20);
    EXPECT_FALSE(bar.IsOpen());

    // A notice afterwards opens a new box.
    bar.Start(&panel);
    bar.AddMessage(255, L"again");
    timers.Advance(20);
    EXPECT_TRUE(bar.IsOpen());
    EXPECT_EQ(Text(bar.GetText().GetString()), "again\r\n");
}

// A notice naming a long file widens the box to hold it on one row, the
// whole of it in view within the owner, and stays the time it takes to read,
// longer than two seconds. Before, it wrapped over more rows than the 205 x
// 75 box holds and went two seconds after it.
TEST_F(MsgBarTest, ALongLineWidensTheBoxAndStandsTheTimeItTakesToRead)
{
    CreatePanel();
    bar.Start(&panel);
    const CString line = CString(L"A file of this name already exists; this download is saved as ") +
                         L"North Gate(2)_Guard Room IPC 3(2003)_Guard Room IPC 3(0)_20261215000000-20261215000100(2).dad";
    bar.AddMessage(0, line);
    timers.Advance(20);
    ASSERT_EQ(Text(bar.GetText().GetString()), Text(line.GetString()) + "\r\n");
    const DWORD shown = bar.m_dwLastLineTime;
    kavo::test::PumpEvents();
    CRect box;
    bar.GetBarWindow()->GetWindowRect(&box);
    CRect owner;
    panel.GetClientRect(&owner);
    panel.ClientToScreen(&owner);
    EXPECT_GT(box.Width(), CMsgBar::kBoxWidth);
    EXPECT_LE(box.right, owner.right - 5) << "within the owner";
    const std::optional<kavo::test::CScrollBarView> scroll =
        kavo::test::VerticalScrollBar(kavo::test::FindChildById(bar.GetBarWindow()->GetSafeHwnd(), IDC_MSG_BAR_TEXT));
    EXPECT_TRUE(!scroll || scroll->maximum == 0) << "the whole notice in view, nothing to scroll to";

    const DWORD readMs = static_cast<DWORD>(line.GetLength()) * kMsgBarReadMsPerChar;
    ASSERT_GT(readMs, kMsgBarIdleMs);
    timers.Advance(kMsgBarIdleMs + 100);
    EXPECT_TRUE(bar.IsOpen()) << "still up two seconds after the long line";
    while (GetTickCount() - shown + 20 <= readMs)
        timers.Advance(20);
    EXPECT_TRUE(bar.IsOpen());
    timers.Advance(40);
    EXPECT_FALSE(bar.IsOpen()) << "closed once the long line had its time";
}

TEST_F(MsgBarTest, ClickOpensOnlyAnExistingSnapshotAndClosesTheBox)
{
    kavo::CRecordingResponder shell;
    kavo::CScopedUiResponder scope(shell);
    const CTestFolder snapshots("msgbar-snapshots");
    const std::filesystem::path& folder = snapshots.Path();
    std::ofstream(folder / "a b.bmp") << "BM";
    const CString picture = CString(kavo::ToWide(folder.string() + "/"));
    CreatePanel();
    app.picturePath = picture;

    struct Case { const char* name; CString line; CString onlyRead; size_t opened; };
    const Case cases[] = {
        {"missing file", picture + L"x.bmp", L"0", 0},
        {"read-only setting", picture + L"a b.bmp", L"1", 0},
        {"existing file", picture + L"a b.bmp", L"0", 1},
    };
    for (const Case& c : cases) {
        app.onlyRead = c.onlyRead;
        const size_t before = shell.ShellRequests().size();
        bar.Start(&panel);
        bar.AddMessage(255, c.line);
        timers.Advance(20);
        bar.OnTextClicked();
        kavo::test::PumpEvents();
        EXPECT_FALSE(bar.IsOpen()) << c.name;
        EXPECT_EQ(shell.ShellRequests().size() - before, c.opened) << c.name;
    }
    const kavo::CShellRequest opened = shell.ShellRequests().back();
    EXPECT_EQ(Text(opened.parameters.GetString()), "/n,/select,\"" + Text((picture + L"a b.bmp").GetString()) + "\"")
        << "the file goes as one quoted argument";
}

// The message bar over an owner that another window covers at the test
// point: hidden, yet it takes its lines; shown again once uncovered.
TEST_F(MsgBarTest, CoveredOwnerKeepsTheBoxHiddenButFed)
{
    CreatePanel();
    bar.Start(&panel);
    bar.Reposition();
    ASSERT_NE(bar.GetBarWindow(), nullptr);
    CRect client;
    panel.GetClientRect(&client);
    panel.ClientToScreen(&client);
    const struct
    {
        bool covered;
    } cases[] = {{false}, {true}, {false}};
    CWnd cover;
    ASSERT_TRUE(cover.CreateEx(0, nullptr, L"cover", WS_POPUP, client.left - 20, client.bottom - 140, 260, 160, HWND(),
                               HMENU()));
    for (const auto& c : cases) {
        cover.ShowWindow(c.covered ? SW_SHOWNA : SW_HIDE);
        bar.Reposition();
        bar.AddMessage(255, c.covered ? L"hidden" : L"shown");
        timers.Advance(20);
        EXPECT_TRUE(bar.IsOpen()) << c.covered;
        EXPECT_EQ(bar.PendingCount(), 0u) << c.covered;
        EXPECT_EQ(bar.GetBarWindow()->IsWindowVisible() != FALSE, !c.covered) << c.covered;
    }
    cover.DestroyWindow();
}

} // namespace
} // namespace livetest
