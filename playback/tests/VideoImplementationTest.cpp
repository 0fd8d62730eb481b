/*
 * Drives the real playback container window with its pages and checks what an operator would see:
 * page choice, layout, full screen, hiding and closing. The tests create the container inside a
 * test context, grant rights, open it, then click, send messages or set members and read the state
 * back. Hiding keeps the page for the next opening, while closing first asks the pages and then
 * resets them, and many tests turn on that difference. Where a page or message bar comes from
 * elsewhere, the context supplies a double that writes to a record held by the test, since the
 * double itself is handed over to its user.
 */
#include "playback/VideoImplementation.h"
#include "playback/VideoImplementationRules.h"
#include "core/roles/LiveStripTargets.h"
#include "platform/win/WinApp.h"
#include "platform/win/Monitor.h"
#include "platform/win/ResourceTable.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/UiHook.h"
#include "core/roles/PeerWindows.h"
#include "core/roles/PlaybackPageRoles.h"

#include <utility>
#include <vector>

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

using namespace kavo::test;

namespace {

// WS_POPUP without WS_CHILD makes an owned top-level window. Windows does not hide such a window
// along with its owner, so the container has to do it.
const kavo::res::DialogEntry kFloatingTemplate = {
    1, WS_POPUP, 0, 0, 0, 100, 50, L"", 0, L"", 0, 0, 0, 0, L"", nullptr, 0};

// The container over an empty platform, its rights given by the test.
class ContainerTest : public testing::Test
{
protected:
    // The context comes first because the container creates its pages within it; TearDown undoes
    // the two in reverse order.
    void SetUp() override
    {
        m_context = CTestContextBuilder().Build();
        ASSERT_TRUE(m_container.Create(CVideoImplementation::IDD, nullptr));
    }
    void TearDown() override
    {
        m_container.DestroyWindow();
        m_context.reset();
    }

    // Rights bytes 6..9: playback, download, local recordings, alarm search.
    void Allow(bool playback, bool download, bool local, bool alarm)
    {
        // All four bytes are written on each call, so a later call also takes back rights granted
        // earlier. The numbers are literal here, which pins the layout of the rights array.
        m_rights[6] = playback;
        m_rights[7] = download;
        m_rights[8] = local;
        m_rights[9] = alarm;
    }
    // The page is chosen before the window is shown. The false says that the user lacks all
    // rights, so the bytes in m_rights decide.
    void Open()
    {
        m_container.ShowDefaultPage(false, m_rights);
        m_container.ShowWindow(SW_SHOW);
    }

    CTestContext m_context;
    CVideoImplementation m_container;
    BYTE m_rights[28] = {};
};

// Tabs stand in page order, so index 2 is the local recordings. A missing right disables the tab
// instead of removing it, and the first allowed page is shown although it is third in the row.
TEST_F(ContainerTest, OnlyLocalRecordingsShowsThatPageFirstAndDisablesTheOtherTabs)
{
    Allow(false, false, true, false);
    Open();
    EXPECT_EQ(m_container.m_nPage, videoimp::PAGE_LOCAL);
    EXPECT_TRUE(m_container.m_LocalFileDlg.IsWindowVisible());
    EXPECT_FALSE(m_container.m_PlaybackDlg.IsWindowVisible());
    EXPECT_FALSE(IsEnabled(m_container.m_Tabs[0].GetSafeHwnd()));
    EXPECT_TRUE(IsEnabled(m_container.m_Tabs[2].GetSafeHwnd()));
    EXPECT_FALSE(IsEnabled(m_container.m_Tabs[3].GetSafeHwnd()));
}

TEST_F(ContainerTest, HiddenKeepsItsPageUntilTheRightsNoLongerAllowIt)
{
    Allow(true, true, true, true);
    Open();
    EXPECT_EQ(m_container.m_nPage, videoimp::PAGE_PLAYBACK);
    Click(m_container.m_Tabs[2].GetSafeHwnd());
    EXPECT_EQ(m_container.m_nPage, videoimp::PAGE_LOCAL);
    Click(m_container.m_HideButton.GetSafeHwnd());
    EXPECT_FALSE(m_container.IsWindowVisible());
    // This mark lets the next opening tell a hidden window from a closed one, and so keep the page
    // instead of starting at the first allowed one.
    EXPECT_EQ(m_container.m_nHiddenByButton, 1);
    Open();
    EXPECT_EQ(m_container.m_nPage, videoimp::PAGE_LOCAL);

    Click(m_container.m_HideButton.GetSafeHwnd());
    // The remembered local page has lost its right, so the choice falls to the first page still
    // allowed, here download.
    Allow(false, true, false, false);
    Open();
    EXPECT_EQ(m_container.m_nPage, videoimp::PAGE_DOWNLOAD);
}

// Pop-ups of the pages float over the screen: a page's magnifier goes when
// another tab is chosen, and any pop-up the container owns goes when it hides.
TEST_F(ContainerTest, PagePopupsHideWithTheirPageAndTheContainer)
{
    Allow(true, true, true, true);
    Open();
    Click(m_container.m_Tabs[2].GetSafeHwnd());
    CLocalFileForRoomDlg& magnifier = m_container.m_LocalFileDlg.Magnifier();
    ASSERT_TRUE(magnifier.GetSafeHwnd());
    magnifier.ShowWindow(SW_SHOW);
    Click(m_container.m_Tabs[0].GetSafeHwnd());
    EXPECT_FALSE(magnifier.IsWindowVisible()) << "not left over the playback page";

    CDialog floating;
    // The parent given is a page, but Windows makes the page's top-level window the owner of a
    // pop-up. That is why the container, when it hides, can find this dialog without the page
    // knowing of it.
    ASSERT_TRUE(floating.CreateIndirect(&kFloatingTemplate, &m_container.m_PlaybackDlg));
    floating.ShowWindow(SW_SHOW);
    ASSERT_TRUE(floating.IsWindowVisible());
    Click(m_container.m_HideButton.GetSafeHwnd());
    EXPECT_FALSE(floating.IsWindowVisible()) << "not left over the main window";
    floating.DestroyWindow();
}

// m_nPrepared goes 1, 0, 1 over open, close and open, so a close undoes the preparation and the
// next opening does it afresh. The download tab is chosen before the close to show that it is not
// remembered: the second opening is back at playback.
TEST_F(ContainerTest, CloseResetsThePlaybackPageAndTheNextOpenStartsOver)
{
    Allow(true, true, true, true);
    Open();
    EXPECT_EQ(m_container.m_PlaybackDlg.m_nPrepared, 1);
    Click(m_container.m_Tabs[1].GetSafeHwnd());
    Click(m_container.m_CloseButton.GetSafeHwnd());
    EXPECT_FALSE(m_container.IsWindowVisible());
    EXPECT_EQ(m_container.m_PlaybackDlg.m_nPrepared, 0);
    EXPECT_EQ(m_container.m_nHiddenByButton, 0);
    Open();
    EXPECT_EQ(m_container.m_nPage, videoimp::PAGE_PLAYBACK);
    EXPECT_EQ(m_container.m_PlaybackDlg.m_nPrepared, 1);
}

// A child's rectangle in the container's client coordinates.
CRect PlaceIn(CWnd& parent, HWND child)
{
    CRect rect;
    ::GetWindowRect(child, &rect);
    // GetWindowRect answers in screen coordinates; this turns both corners into client coordinates
    // of the parent, so the result does not depend on where the window stands.
    parent.ScreenToClient(&rect);
    return rect;
}

TEST_F(ContainerTest, TabsAndButtonsStandAtTheirRowsWithTheirCaptions)
{
    Allow(true, true, true, true);
    Open();
    // The expected rectangles belong to this window size, so it is set before anything is
    // measured.
    m_container.MoveWindow(0, 0, 1016, 774);
    struct Row
    {
        int id;
        RECT rect;
        const wchar_t* caption;
    };
    // Neighbours share an edge: the tabs meet at 128, 238 and 349, the two right-hand buttons at
    // 957. The tabs end at 32, just above the pages, which begin at 34.
    const Row rows[] = {
        {1119, {15, 2, 128, 32}, L"PlaybackType"}, {1120, {128, 2, 238, 32}, L"Download"},
        {1121, {238, 2, 349, 32}, L"LocalFile Search"}, {1122, {349, 2, 461, 32}, L"SearchAlarm"},
        {1019, {957, 2, 1014, 23}, L""},           {1051, {900, 2, 957, 23}, L""},
    };
    for (const Row& row : rows) {
        CWnd* item = m_container.GetDlgItem(row.id);
        ASSERT_NE(item, nullptr) << row.id;
        EXPECT_EQ(PlaceIn(m_container, item->GetSafeHwnd()), CRect(row.rect)) << row.id;
        // GetDlgItem gives the attached C++ object if there is one, else a temporary plain CWnd.
        // The cast therefore also proves that the control was bound to a skin button.
        auto* button = dynamic_cast<CxSkinButton*>(item);
        ASSERT_NE(button, nullptr) << row.id;
        EXPECT_EQ(button->m_strCaption, CString(row.caption)) << row.id;
    }
}

TEST_F(ContainerTest, PagesFillTheClientBelowTheTabsAndTheFreeClientDragsTheWindow)
{
    Allow(true, true, true, true);
    Open();
    CRect client;
    m_container.GetClientRect(&client);
    // The strip above the pages is 34 high. Download and local recordings are measured too, though
    // playback is the page on show, so hidden pages must be laid out as well.
    const CRect below(0, 34, client.Width(), client.Height());
    EXPECT_EQ(PlaceIn(m_container, m_container.m_PlaybackDlg.GetSafeHwnd()), below);
    EXPECT_EQ(PlaceIn(m_container, m_container.m_DownloadDlg.GetSafeHwnd()), below);
    EXPECT_EQ(PlaceIn(m_container, m_container.m_LocalFileDlg.GetSafeHwnd()), below);
    // The point is free client: x 600 is past the last tab, which ends at 461, and y 10 is above
    // the pages. WM_NCHITTEST takes screen coordinates, and the answer HTCAPTION makes Windows
    // drag the window as if by a title bar.
    CPoint free(600, 10);
    m_container.ClientToScreen(&free);
    EXPECT_EQ(m_container.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(free.x, free.y)), LRESULT(HTCAPTION));
}

TEST_F(ContainerTest, ShowingTheDefaultPageLeavesFullScreen)
{
    Allow(true, true, true, true);
    Open();
    // The window is still visible and in full screen when the default page is asked for again, so
    // ShowDefaultPage itself must end that mode.
    m_container.ToggleFullScreen();
    ASSERT_EQ(m_container.m_bFullScreen, 1);
    m_container.ShowDefaultPage(false, m_rights);
    EXPECT_EQ(m_container.m_bFullScreen, 0);
}

// A download waiting in the queue: the page asks, and the operator's No
// keeps the whole window open; Yes closes it.
TEST_F(ContainerTest, CloseWhileADownloadWaitsAsksAndNoKeepsTheWindowOpen)
{
    Allow(true, true, true, true);
    Open();
    DownloadJobSlot& slot = m_container.m_DownloadDlg.m_Queue.Slot();
    DownloadQueueEntry entry;
    entry.key = 5;
    // The entry joins the slot before SetEntryState, which picks it by its key 5.
    slot.entries.push_back(entry);
    const CString target = L"/nowhere/default.dad";
    slot.SetEntryState(5, DOWNLOAD_WAITING, &target);
    // The answer is set beforehand in place of the operator's, so the click can return without
    // anyone at the screen.
    m_container.m_DownloadDlg.m_nCloseAnswer = IDNO;
    Click(m_container.m_CloseButton.GetSafeHwnd());
    EXPECT_TRUE(m_container.IsWindowVisible());
    // A refused close must leave no half-closed state: the playback page is still prepared and the
    // queue still holds its entry.
    EXPECT_EQ(m_container.m_PlaybackDlg.m_nPrepared, 1);
    EXPECT_EQ(slot.entries.size(), 1u);

    m_container.m_DownloadDlg.m_nCloseAnswer = IDYES;
    Click(m_container.m_CloseButton.GetSafeHwnd());
    EXPECT_FALSE(m_container.IsWindowVisible());
    EXPECT_EQ(m_container.m_PlaybackDlg.m_nPrepared, 0);
}

// Checks the window and the playback page together, since both must change on each switch. On
// entering, the tabs go and the page takes the whole client from y 0; on leaving, it drops back to
// y 34 below the tabs and the window returns to its former rectangle.
TEST_F(ContainerTest, FullScreenCoversTheMonitorAndLeavingRestoresTheRectangle)
{
    Allow(true, true, true, true);
    Open();
    m_container.SetWindowPos(nullptr, 40, 30, 1024, 768, SWP_NOZORDER);
    CRect before;
    m_container.GetWindowRect(&before);
    m_container.ToggleFullScreen();
    EXPECT_EQ(m_container.m_bFullScreen, 1);
    EXPECT_EQ(m_container.m_PlaybackDlg.m_nFullScreen, 1);
    EXPECT_FALSE(m_container.m_Tabs[0].IsWindowVisible());
    CRect full;
    m_container.GetWindowRect(&full);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    // The monitor is found by the window's centre, and the comparison uses rcMonitor rather than
    // the work area, so the task bar is covered too.
    ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint(before.CenterPoint(), MONITOR_DEFAULTTOPRIMARY), &info));
    EXPECT_EQ(full, CRect(info.rcMonitor));
    CRect client;
    m_container.GetClientRect(&client);
    EXPECT_EQ(PlaceIn(m_container, m_container.m_PlaybackDlg.GetSafeHwnd()), client) << "the page fills the screen";
    m_container.ToggleFullScreen();
    CRect after;
    m_container.GetWindowRect(&after);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(m_container.m_Tabs[0].IsWindowVisible());
    m_container.GetClientRect(&client);
    EXPECT_EQ(PlaceIn(m_container, m_container.m_PlaybackDlg.GetSafeHwnd()), CRect(0, 34, client.right, client.bottom));
    EXPECT_EQ(m_container.m_PlaybackDlg.m_nFullScreen, 0);
}

// The application's screen rectangle: the monitor of the last full-screen switch.
class CScreenApp : public CWinApp, public ILiveStripApp
{
public:
    RECT GetScreenRect() const override { return screen; }
    void SetScreenRect(const RECT& rect) override { screen = rect; }
    CString GetRemoteSetting() const override { return L"1"; }
    bool IsLoginReady() const override { return true; }
    bool HasAllRights() const override { return true; }
    CString GetOnlyRead() const override { return L"0"; }
    CString GetPicturePath() const override { return CString(); }
    RECT screen{};
};

// Leaving full screen without a rectangle of its own, the window is centred
// at 1024 x 768 on the program's screen rectangle, not on the system screen.
TEST_F(ContainerTest, LeavingFullScreenWithoutARectangleCentresOnTheProgramsScreen)
{
    // The object is passed to nobody: constructing a CWinApp makes it the current application, and
    // the container has to find the screen rectangle through that. It must therefore exist before
    // the toggle.
    CScreenApp app;
    app.screen = RECT{1600, 0, 3520, 1080};
    Allow(true, true, true, true);
    Open();
    // Both members are set by hand to reach a state without a saved rectangle, which entering full
    // screen would have filled. The toggle then takes the leaving path.
    m_container.m_bFullScreen = 1;
    m_container.m_rcSaved = CRect();
    m_container.ToggleFullScreen();
    CRect placed;
    m_container.GetWindowRect(&placed);
    // The screen is 1920 x 1080 from x 1600, so left is 1600 + (1920 - 1024) / 2 = 2048 and top is
    // (1080 - 768) / 2 = 156.
    EXPECT_EQ(placed, CRect(2048, 156, 3072, 924));
    EXPECT_EQ(m_container.m_bFullScreen, 0);
    EXPECT_TRUE(m_container.IsWindowVisible());
}

// A window whose centre lies on no monitor covers the primary screen's size
// from the origin.
TEST_F(ContainerTest, FullScreenOffEveryMonitorCoversThePrimarySizeAtTheOrigin)
{
    Allow(true, true, true, true);
    Open();
    m_container.SetWindowPos(nullptr, -200000, -200000, 1024, 768, SWP_NOZORDER);
    CRect before;
    m_container.GetWindowRect(&before);
    // Confirms the precondition: with MONITOR_DEFAULTTONULL a point off every monitor gives a null
    // handle. Without it the test could pass through the ordinary monitor path.
    ASSERT_EQ(MonitorFromPoint(before.CenterPoint(), MONITOR_DEFAULTTONULL), HMONITOR());
    m_container.ToggleFullScreen();
    CRect full;
    m_container.GetWindowRect(&full);
    EXPECT_EQ(full, CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    m_container.ToggleFullScreen();
    m_container.GetWindowRect(&full);
    EXPECT_EQ(full, before) << "leaving puts it back where it was";
}

// A dialog normally turns Esc into a cancel, which would close the window. The key goes to
// controls inside the playback page, a tree and then the video control, so the container has to
// catch it on behalf of its children. Outside full screen nothing changes; within it, only the
// mode ends.
TEST_F(ContainerTest, EscIsSwallowedAndLeavesFullScreen)
{
    Allow(true, true, true, true);
    Open();
    PressKey(m_container.m_PlaybackDlg.m_Tree.GetSafeHwnd(), VK_ESCAPE);
    EXPECT_TRUE(m_container.IsWindowVisible());
    EXPECT_EQ(m_container.m_bFullScreen, 0);
    m_container.ToggleFullScreen();
    PressKey(m_container.m_PlaybackDlg.m_VideoCtrl.GetSafeHwnd(), VK_ESCAPE);
    EXPECT_EQ(m_container.m_bFullScreen, 0);
    EXPECT_TRUE(m_container.IsWindowVisible());
}

} // namespace

namespace {

// The alarm search page as the container asks it at a close.
struct tagAlarmPageAnswers
{
    int refuse = 0;
    int asked = 0;
};

// Holds a reference to the answers, because the page object is handed over through a unique_ptr
// and the test keeps no pointer to it. The answers must outlive the page.
class CAlarmSearchPageDouble : public CWnd, public IAlarmSearchPageRole
{
public:
    explicit CAlarmSearchPageDouble(tagAlarmPageAnswers& answers) : m_answers(answers) {}
    void FillUserCombo() override {}
    int CheckCloseWhileSearching() override
    {
        ++m_answers.asked;
        return m_answers.refuse;
    }

private:
    tagAlarmPageAnswers& m_answers;
};

class ContainerCloseTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_context = CTestContextBuilder()
                        .Parts([this](tagContextParts& parts) {
                            // The factory runs when the container needs its alarm search page, and
                            // it captures this, so the fixture must still exist then.
                            parts.peerWindows.Register(PEER_SEARCH_ALARM, [this](CWnd*) {
                                return std::make_unique<CAlarmSearchPageDouble>(m_alarm);
                            });
                        })
                        .Build();
        ASSERT_TRUE(m_container.Create(CVideoImplementation::IDD, nullptr));
        // All bytes stay zero; the true passed below grants every page without them.
        BYTE rights[28] = {};
        m_container.ShowDefaultPage(true, rights);
        m_container.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        m_container.DestroyWindow();
        m_context.reset();
    }
    // The high word of the WM_COMMAND parameter is zero, which is BN_CLICKED, so this equals a
    // press of the close button. SendMessage returns once the handler is done, so results can be
    // read at once.
    void Close() { m_container.SendMessage(WM_COMMAND, CVideoImplementation::IDC_CLOSE, 0); }

    // Declared before the container, and so destroyed after it, since the alarm page refers to it.
    // For the same reason m_answers precedes the scoped responder that points to it.
    tagAlarmPageAnswers m_alarm;
    kavo::CRecordingResponder m_answers;
    kavo::CScopedUiResponder m_answering{m_answers};
    CTestContext m_context;
    CVideoImplementation m_container;
};

// The pages are asked in turn (download, local recordings, slice analysis,
// alarm search); the first that refuses keeps the window open and the pages
// after it are not asked.
TEST_F(ContainerCloseTest, EachPageMayKeepTheWindowOpenAndTheFirstRefusalEndsTheAsking)
{
    ASSERT_TRUE(m_container.m_LocalFileDlg.StartSearch());
    m_container.m_SliceDlg.m_nAnalysing = 1;
    const CString searching = L"Are you sure to exit while Recode is searching?";
    const CString analysing = L"Now is analysing slice, do you want to stop it?";
    // The steps depend on their order, because a Yes ends that page's work for good. Step 1 stops
    // at the search. Step 2 ends the search and stops at the analysis. Step 3 ends the analysis
    // and reaches the alarm page, so its count becomes 1. Step 4 meets no question, and the count
    // becomes 2.
    struct Step
    {
        const char* label;
        int alarmRefuses;
        std::vector<int> answers;          // of the pages' questions, in turn
        std::vector<CString> questions;    // asked by this close, in turn
        int alarmAsked;
        bool open;
    } steps[] = {
        {"the local search goes on", 1, {IDNO}, {searching}, 0, true},
        {"the local search ends, the analysis goes on", 1, {IDYES, IDNO}, {searching, analysing}, 0, true},
        {"the analysis ends, the alarm search refuses", 1, {IDYES}, {analysing}, 1, true},
        {"every page lets it close", 0, {}, {}, 2, false},
    };
    for (const Step& step : steps) {
        m_alarm.refuse = step.alarmRefuses;
        for (int answer : step.answers)
            m_answers.QueueMessageBoxAnswer(answer);
        // The responder keeps the boxes of earlier steps, so only those past this mark belong to
        // the present close.
        const size_t before = m_answers.MessageBoxes().size();
        Close();
        std::vector<CString> asked;
        for (size_t i = before; i < m_answers.MessageBoxes().size(); ++i)
            asked.push_back(m_answers.MessageBoxes()[i].text);
        EXPECT_EQ(asked, step.questions) << step.label;
        EXPECT_EQ(m_alarm.asked, step.alarmAsked) << step.label;
        EXPECT_EQ(m_container.IsWindowVisible() != FALSE, step.open) << step.label;
    }
    // The Yes answers must have really stopped the work, not just let the close pass.
    EXPECT_FALSE(m_container.m_LocalFileDlg.Searching());
    EXPECT_EQ(m_container.m_SliceDlg.m_nAnalysing, 0);
}

} // namespace

namespace {

// A message bar as the live view builds it, writing down what it is asked.
class CRecordedBar : public IMessageBarRole
{
public:
    struct Log
    {
        int starts = 0;
        int closes = 0;
        std::vector<std::pair<COLORREF, CString>> lines;
    };
    explicit CRecordedBar(Log& log) : m_log(log) {}
    void Start(CWnd*) override
    {
        ++m_log.starts;
        m_open = true;
    }
    bool IsOpen() const override { return m_open; }
    void Reposition() override {}
    void AddMessage(COLORREF colour, const CString& text) override { m_log.lines.emplace_back(colour, text); }
    void Close() override
    {
        ++m_log.closes;
        m_open = false;
    }

private:
    Log& m_log;
    bool m_open = false;
};

// Two messages cause one start, because the bar is still open at the second. After ClosePages it
// reads as closed, so the third message starts it once more and the count becomes 2.
TEST(PlaybackMessageBar, MessagesGoToTheBarWhichTheCloseOfTheContainerEnds)
{
    // Declared before the context and the container, because the bars made by the factory write to
    // it by reference.
    CRecordedBar::Log log;
    CTestContext context = CTestContextBuilder()
                               .Parts([&log](tagContextParts& parts) {
                                   parts.peerWindows.RegisterMessageBar(
                                       [&log] { return std::make_unique<CRecordedBar>(log); });
                               })
                               .Build();
    CVideoImplementation container;
    ASSERT_TRUE(container.Create(CVideoImplementation::IDD, nullptr));
    BYTE rights[28] = {};
    container.ShowDefaultPage(true, rights);
    container.m_PlaybackDlg.ShowMessage(0, L"Finish querying playback video");
    container.m_PlaybackDlg.ShowMessage(255, L"Param error");
    EXPECT_EQ(log.starts, 1);
    ASSERT_EQ(log.lines.size(), 2u);
    // In a COLORREF the low byte is red, so 255 is pure red; it must reach the bar unchanged.
    EXPECT_EQ(log.lines[1].first, 255u);
    EXPECT_EQ(log.lines[1].second, CString(L"Param error"));
    container.ClosePages();
    EXPECT_EQ(log.closes, 1);
    // The next message starts the bar again.
    container.m_PlaybackDlg.ShowMessage(0, L"again");
    EXPECT_EQ(log.starts, 2);
    container.DestroyWindow();
}

} // namespace
