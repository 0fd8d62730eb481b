// What the login, the favourites and the history ask of the panel, and the
// panel's own minimise and quit buttons.

#include "liveview/tests/LiveTestWorld.h"
#include "organisation/favourites/UserHistoryDlg.h"
#include "platform/testing/Pump.h"
#include "platform/testing/ScopedTaskBar.h"
#include "platform/testing/WinTest.h"
#include "res/resource.h"

namespace livetest {
namespace {

using kavo::test::Click;
using kavo::test::PumpEvents;

// A top-level window that only records the quit commands and closes it is sent.
class CQuitRecorder : public CWnd
{
public:
    int m_nQuits = 0;
    int m_nCloses = 0;

protected:
    void OnQuit() { ++m_nQuits; }
    // Not passing the message on keeps the window alive, as the default handling of WM_CLOSE would
    // destroy it and the test could no longer examine the frame.
    void OnClose() { ++m_nCloses; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CQuitRecorder, CWnd)
    ON_COMMAND(ID_OTHERS_QUIT, &CQuitRecorder::OnQuit)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

class ManageDlgPeersTest : public LiveViewFixture
{
protected:
    // The panel is taken down while its parent frame still exists, because destroying the frame
    // first would take the panel's window with it. In tests that never created the frame,
    // DestroyWindow finds no handle and does nothing.
    void TearDown() override
    {
        LiveViewFixture::TearDown();
        frame.DestroyWindow();
    }

    // A failed ASSERT leaves only this helper, not the calling test, so the callers still check
    // the controls they fetch.
    void CreateInFrame()
    {
        ASSERT_TRUE(frame.CreateEx(0, nullptr, L"frame", WS_POPUP | WS_VISIBLE, 0, 0, 1100, 800, HWND(), HMENU()));
        ASSERT_TRUE(panel.CreatePanel(&frame));
    }

    CQuitRecorder frame;
};

TEST_F(ManageDlgPeersTest, DisplayOptionsReachEveryLiveControlButTheZoomWindow)
{
    CreatePeers();
    CreatePanel();
    // The values all differ, so two options exchanged on their way to a control would fail the
    // checks below.
    panel.SetVideoDisplayOptions(RGB(1, 2, 3), RGB(4, 5, 6), 2, 4, 1);
    for (int kind : {VIDEO_CTRL_PANEL, VIDEO_CTRL_MAP, VIDEO_CTRL_MAP_FULL, VIDEO_CTRL_ALARM}) {
        const tagOsdOptions& osd = CGridWidget::FromHandle(panel.GetVideoCtrl(kind)->GetSafeHwnd())->State().osd;
        EXPECT_EQ(osd.backColour, RGB(1, 2, 3)) << "kind " << kind;
        EXPECT_EQ(osd.textColour, RGB(4, 5, 6)) << "kind " << kind;
        EXPECT_EQ(osd.size, 2);
        EXPECT_EQ(osd.position, 4);
        EXPECT_EQ(osd.state, 1);
    }
    // The zoom control's state stays 0 although 1 was passed for the others.
    EXPECT_EQ(CGridWidget::FromHandle(panel.GetVideoCtrl(VIDEO_CTRL_ZOOM)->GetSafeHwnd())->State().osd.state, 0);
}

TEST_F(ManageDlgPeersTest, DeviceTimeCheckIsRequest418WithIntervalAndTolerance)
{
    CreatePanel();
    panel.SyncDeviceTime(30, 5);
    const std::vector<tagLogicMsg> requests = module.Requests();
    ASSERT_FALSE(requests.empty());
    // The last request is the one examined, since creating the panel may already have sent some.
    // The reference points into the local copy of the list, which lives to the end of the test.
    const tagLogicMsg& request = requests.back();
    EXPECT_EQ(request.code, DORVAN_SET_DEVICE_TIME);
    EXPECT_EQ(request.arg1, 30);
    EXPECT_EQ(request.arg2, 5);
}

TEST_F(ManageDlgPeersTest, ReopenBeforeTheHistoryIsLoadedIsLeftPendingInIt)
{
    CreatePanel();
    CUserHistoryDlg history;
    ASSERT_TRUE(history.Create(CUserHistoryDlg::IDD, &host));
    // The panel is not handed the history directly; the slot in the context is the link between
    // them. It is emptied again before the window is destroyed, so that no pointer to the local
    // object stays behind.
    m_context->SetWindow(SLOT_USER_HISTORY, &history);
    static_cast<IManageDlgFavoriteTarget&>(panel).ReopenLastVideos();
    EXPECT_TRUE(history.m_bReopenPending);
    m_context->SetWindow(SLOT_USER_HISTORY, nullptr);
    history.DestroyWindow();
}

TEST_F(ManageDlgPeersTest, QuitButtonWithoutBottomBarSendsTheFrameItsQuitCommand)
{
    CreateInFrame();
    CWnd* quit = panel.GetDlgItem(IDC_MANAGE_QUIT);
    ASSERT_NE(quit, nullptr);
    Click(quit->GetSafeHwnd());
    // Messages that the click posted are handled only here, so the counters mean nothing before
    // it.
    PumpEvents();
    EXPECT_EQ(frame.m_nQuits, 1);
    EXPECT_EQ(frame.m_nCloses, 0);
}

TEST_F(ManageDlgPeersTest, MinimiseButtonMinimisesTheFrame)
{
    CreateInFrame();
    CWnd* minimise = panel.GetDlgItem(IDC_MANAGE_MINIMIZE);
    ASSERT_NE(minimise, nullptr);
    Click(minimise->GetSafeHwnd());
    PumpEvents();
    EXPECT_TRUE(frame.IsIconic());
}

// Where the desktop shows no task bar, nothing would bring a minimised
// program back: the button is greyed and a click leaves the frame on the
// screen. With a task bar it minimises, as above.
TEST_F(ManageDlgPeersTest, MinimiseButtonIsGreyedWhereNoTaskBarCouldBringTheFrameBack)
{
    // Set up before the panel is created, because the button's greyed state is checked right after
    // creation, and kept until the test ends.
    kavo::test::CScopedTaskBar none(false);
    CreateInFrame();
    CWnd* minimise = panel.GetDlgItem(IDC_MANAGE_MINIMIZE);
    ASSERT_NE(minimise, nullptr);
    EXPECT_FALSE(kavo::test::IsEnabled(minimise->GetSafeHwnd()));
    // A greyed button sends no command when clicked, so the command is posted straight to the
    // panel: its handler has to refuse as well.
    panel.PostMessage(WM_COMMAND, IDC_MANAGE_MINIMIZE);
    PumpEvents();
    EXPECT_FALSE(frame.IsIconic());
    EXPECT_TRUE(frame.IsWindowVisible());
}

TEST_F(ManageDlgPeersTest, PanelBackgroundDragsTheCaptionlessFrame)
{
    CreateInFrame();
    frame.ShowWindow(SW_SHOW);
    panel.ShowWindow(SW_SHOW);
    panel.MoveWindow(0, 0, 1024, 768);
    PumpEvents();
    // A point of the panel's own surface, on none of its controls.
    const CPoint background(1015, 6);
    // ChildWindowFromPoint returns the parent itself when no child lies under the point. If a
    // control were moved there, the drag would test that control instead, so the test stops here.
    ASSERT_EQ(panel.ChildWindowFromPoint(background), &panel);
    CRect before;
    frame.GetWindowRect(&before);
    kavo::test::Drag(panel.GetSafeHwnd(), background, background + CPoint(40, 30));
    PumpEvents();
    CRect after;
    frame.GetWindowRect(&after);
    // The frame has to follow by exactly the dragged distance, and the size check below tells a
    // move from a resize.
    EXPECT_EQ(after.TopLeft(), before.TopLeft() + CPoint(40, 30));
    EXPECT_EQ(after.Size(), before.Size());
}

} // namespace
} // namespace livetest
