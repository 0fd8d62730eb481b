/*
 * Checks the playback tool bar both on its own and inside the playback page. The first tests ask
 * CPbToolDlg which buttons a button state enables, through the static Enables and through
 * EnableButtons on a real window. The page tests send commands and clicks to the bar, call Run,
 * and then read the effect on the playback window, its container or the posted requests. Pane 0 is
 * the current pane there, so its state, speedStep, volumeLevel and saving carry the results from
 * step to step.
 */
#include <gtest/gtest.h>

#include "playback/PbToolDlg.h"
#include "playback/tests/PlaybackWindowFixture.h"

namespace {

TEST(PbToolBar, PausedLeavesPlayStopNextFrameAndRecord)
{
    // Columns: play, stop, Pause, Quick, Slow, Next Frame, Record.
    const bool paused[7] = {true, true, false, false, false, true, true};
    // Button states are numbered apart from pane states: here 2 is the playing row, while a pane
    // that has just been filled with records also has state 2. States 0 and 6 enable nothing, and
    // 9, past the table's end, is answered with false as well.
    const bool playing[7] = {true, true, true, true, true, true, true};
    const bool stopped[7] = {true, false, false, false, false, false, false};
    for (int column = 0; column < 7; ++column) {
        EXPECT_EQ(CPbToolDlg::Enables(4, column), paused[column]) << column;
        EXPECT_EQ(CPbToolDlg::Enables(2, column), playing[column]) << column;
        EXPECT_EQ(CPbToolDlg::Enables(1, column), stopped[column]) << column;
        EXPECT_FALSE(CPbToolDlg::Enables(0, column));
        EXPECT_FALSE(CPbToolDlg::Enables(6, column));
        EXPECT_FALSE(CPbToolDlg::Enables(9, column));
    }
}

TEST(PbToolBar, IsAStripOfItsSizeWithItsButtons)
{
    CPbToolDlg bar;
    ASSERT_TRUE(bar.Create(nullptr));
    CRect rect;
    bar.GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), CPbToolDlg::kWidth);
    EXPECT_EQ(rect.Height(), CPbToolDlg::kHeight);
    EXPECT_NE(bar.GetDlgItem(CPbToolDlg::IDC_PBT_CAPTURE), nullptr);
    EXPECT_NE(bar.GetDlgItem(CPbToolDlg::IDC_PBT_FULL_SCREEN), nullptr);
    EXPECT_EQ(bar.GetDlgItem(5062), nullptr) << "rows 8 and 9 are not created";
    bar.EnableButtons(4);
    EXPECT_FALSE(bar.GetDlgItem(CPbToolDlg::IDC_PBT_PAUSE)->IsWindowEnabled());
    EXPECT_TRUE(bar.GetDlgItem(CPbToolDlg::IDC_PBT_STOP)->IsWindowEnabled());
    EXPECT_TRUE(bar.GetDlgItem(CPbToolDlg::IDC_PBT_CAPTURE)->IsWindowEnabled()) << "always enabled";
    // The window is ended while bar is still whole, rather than left to the base class destructor.
    bar.DestroyWindow();
}

TEST(PbToolBar, EachRowOfTheEnablingTableSetsItsButtons)
{
    CPbToolDlg bar;
    ASSERT_TRUE(bar.Create(nullptr));
    // play, stop, Pause, Quick, Slow, Next Frame, Record
    const int ids[7] = {5057, 5061, 5056, 5058, 5059, 5060, 5055};
    const int table[8][7] = {
        {0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1}, {1, 0, 0, 0, 0, 0, 0},
        {1, 1, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0},
    };
    // The states run on one bar without a reset, so each call must also undo the one before: state
    // 2 turns all seven buttons on, and state 3 must turn six of them off again and leave play.
    for (int state = 0; state < 8; ++state) {
        bar.EnableButtons(state);
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(bar.GetDlgItem(ids[c])->IsWindowEnabled() != FALSE, table[state][c] == 1) << "state " << state << " id " << ids[c];
    }
    bar.DestroyWindow();
}

} // namespace

using namespace kavo::test;

namespace {

// The bar of the playback page in its container, driven through its own
// message map.
class PbToolBarOnThePage : public pbwindow::PlaybackWindowRoads
{
protected:
    CPbToolDlg& Bar() { return Dlg().m_PbTool; }
    bool Enabled(int id) { return IsEnabled(Item(Bar(), id)); }
};

// The rectangle is relative to the bar, with right and bottom exclusive: {30, 5, 52, 27} is a
// button 22 pixels wide and high.
struct BarRow
{
    int id;
    RECT rect;
    const char* tip;
};

TEST_F(PbToolBarOnThePage, ButtonsStandAtTheirRowsWithTheirTipsAndRows8And9AreNotMade)
{
    // Ids do not follow position. 5065 stands leftmost at x = 2, and 5054 to 5061 follow from x =
    // 30 in steps of 28.
    const BarRow rows[] = {
        {5054, {30, 5, 52, 27}, "CapturePic"}, {5055, {58, 5, 80, 27}, "Record"},
        {5056, {86, 5, 108, 27}, "Pause"},     {5057, {114, 5, 136, 27}, "play"},
        {5058, {142, 5, 164, 27}, "Quick"},    {5059, {170, 5, 192, 27}, "Slow"},
        {5060, {198, 5, 220, 27}, "Next Frame"}, {5061, {226, 5, 248, 27}, "stop"},
        {5064, {386, 11, 401, 24}, ""},        {5065, {2, 5, 24, 27}, "FullScreen"},
        {5688, {318, 5, 340, 27}, "a part Multi"},
    };
    for (const BarRow& row : rows) {
        const HWND button = Item(Bar(), row.id);
        ASSERT_TRUE(button) << row.id;
        EXPECT_EQ(ChildRect(Bar(), button), Rect(CRect(row.rect))) << row.id;
        EXPECT_EQ(TipOf(button), row.tip) << row.id;
    }
    EXPECT_FALSE(Item(Bar(), 5062));
    EXPECT_FALSE(Item(Bar(), 5063));
    CRect client;
    Bar().GetClientRect(&client);
    EXPECT_EQ(client.Width(), 706);
    EXPECT_EQ(client.Height(), 32);
}

TEST_F(PbToolBarOnThePage, PauseAndStopOfTheBarActOnTheCurrentPane)
{
    // The steps build on one another: play is sent to a paused pane and must resume it, quick then
    // raises the speed from the normal step 10 to 11, and stop must bring it back to 10.
    PlayFirstRecording();
    Command(Bar(), CPbToolDlg::IDC_PBT_PAUSE);
    Run();
    EXPECT_EQ(Dlg().m_panes[0].state, PANE_PAUSED);
    EXPECT_FALSE(IsEnabled(Item(Dlg(), CPlaybackDlg::IDC_PB_PAUSE))) << "button state 4 on the window too";
    Command(Bar(), CPbToolDlg::IDC_PBT_PLAY);
    Run();
    EXPECT_EQ(Dlg().m_panes[0].state, PANE_PLAYING);
    Command(Bar(), CPbToolDlg::IDC_PBT_QUICK);
    Run();
    EXPECT_EQ(Dlg().m_panes[0].speedStep, 11);
    // Requests posted by the earlier steps are cleared, so the count of one below belongs to stop.
    DorvanClearPostedRequests(StandIn(*m_context));
    Command(Bar(), CPbToolDlg::IDC_PBT_STOP);
    Run();
    EXPECT_EQ(Requests(DORVAN_STOP_PLAYBACK).size(), 1u);
    EXPECT_NE(Dlg().m_panes[0].state, PANE_PLAYING);
    EXPECT_EQ(Dlg().m_panes[0].speedStep, 10);
}

TEST_F(PbToolBarOnThePage, StatusBoxShowsTheCurrentPanesTextAndTheMeterClosesSoundAtItsLeftEdge)
{
    PlayFirstRecording();
    Bar().ShowWindow(SW_SHOWNOACTIVATE);
    Run();
    const CGrabbedImage image = Grab(Bar().GetSafeHwnd());
    // The scan below covers x 490 to 693 and y 8 to 27. These two pixels lie at opposite corners
    // of that box and must show its plain background.
    EXPECT_EQ(image.Pixel(491, 9), COLORREF(0x1B1B1B));
    EXPECT_EQ(image.Pixel(693, 27), COLORREF(0x1B1B1B));
    // An empty status text would leave the scan nothing to find, so that case is ruled out first.
    ASSERT_FALSE(Dlg().GetStatusText().IsEmpty());
    bool text = false;
    for (int y = 8; y < 28; ++y)
        for (int x = 490; x < 694; ++x)
            text = text || image.Pixel(x, y) != COLORREF(0x1B1B1B);
    EXPECT_TRUE(text) << "the current pane's status text is drawn in the box";

    const int channel = Dlg().m_panes[0].channel;
    // One pixel along the meter is one volume level here, so a click 30 pixels from the left edge
    // sets 30 and turns the sound on; the edge itself gives 0 and turns it off.
    Click(Bar().GetSafeHwnd(), POINT{CPbToolDlg::kVolumeMeter.left + 30, 17});
    Run();
    EXPECT_EQ(Dlg().m_panes[0].volumeLevel, 30);
    EXPECT_TRUE(m_context->IsSoundOn("D1", channel, 2));
    Click(Bar().GetSafeHwnd(), POINT{CPbToolDlg::kVolumeMeter.left, 17});
    Run();
    EXPECT_EQ(Dlg().m_panes[0].volumeLevel, 0);
    EXPECT_FALSE(m_context->IsSoundOn("D1", channel, 2));
}

TEST_F(PbToolBarOnThePage, RecordIsDrawnPressedWhileTheCurrentPaneSaves)
{
    PlayFirstRecording();
    auto* record = dynamic_cast<CxSkinButton*>(Bar().GetDlgItem(CPbToolDlg::IDC_PBT_RECORD));
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->m_bChecked);
    // m_bChecked must follow the pane's saving flag both ways: the first click starts saving and
    // presses the button, the second ends saving and releases it.
    Click(record->GetSafeHwnd());
    Run();
    ASSERT_EQ(Dlg().m_panes[0].saving, 1);
    EXPECT_TRUE(record->m_bChecked);
    Click(record->GetSafeHwnd());
    Run();
    ASSERT_EQ(Dlg().m_panes[0].saving, 0);
    EXPECT_FALSE(record->m_bChecked);
}

TEST_F(PbToolBarOnThePage, EachCommandActsOnThePlaybackWindow)
{
    PlayFirstRecording();
    ASSERT_EQ(Dlg().m_panes[0].state, PANE_PLAYING);

    // Playing starts at step 10, so one slow gives 9. Next frame then replaces the step with 100
    // instead of moving it by one.
    Command(Bar(), CPbToolDlg::IDC_PBT_SLOW);
    Run();
    EXPECT_EQ(Dlg().m_panes[0].speedStep, 9) << "5059 slow";
    Command(Bar(), CPbToolDlg::IDC_PBT_NEXT_FRAME);
    Run();
    EXPECT_EQ(Dlg().m_panes[0].speedStep, 100) << "5060 next frame";

    DorvanClearPostedRequests(StandIn(*m_context));
    Command(Bar(), CPbToolDlg::IDC_PBT_CAPTURE);
    Run();
    EXPECT_EQ(Requests(DORVAN_LOG_CATCH_PICTURE).size(), 1u) << "5054 snapshot";

    // The mode found here is kept because the second command must return to it, whatever it was.
    const int magnifier = Dlg().m_nMagnifier;
    Command(Bar(), CPbToolDlg::IDC_PBT_MULTI);
    Run();
    EXPECT_NE(Dlg().m_nMagnifier, magnifier) << "5688 magnifier mode";
    Command(Bar(), CPbToolDlg::IDC_PBT_MULTI);
    Run();
    EXPECT_EQ(Dlg().m_nMagnifier, magnifier);

    Command(Bar(), CPbToolDlg::IDC_PBT_FULL_SCREEN);
    Run();
    EXPECT_EQ(m_container.m_bFullScreen, 1) << "5065 full screen";
    Command(Bar(), CPbToolDlg::IDC_PBT_FULL_SCREEN);
    Run();
    EXPECT_EQ(m_container.m_bFullScreen, 0);
}

TEST_F(PbToolBarOnThePage, TheMeterIgnoresClicksBelowPlaying)
{
    SearchChannel(0);
    ASSERT_LT(Dlg().m_panes[0].state, PANE_PLAYING);
    // Level 12 is set by hand as a mark: if the click were taken, the meter would turn it into 30,
    // as it does during playback.
    Dlg().m_panes[0].volumeLevel = 12;
    Click(Bar().GetSafeHwnd(), POINT{CPbToolDlg::kVolumeMeter.left + 30, 17});
    Run();
    EXPECT_EQ(Dlg().m_panes[0].volumeLevel, 12) << "state below 3: nothing";
}

} // namespace
