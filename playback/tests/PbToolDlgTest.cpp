#include <gtest/gtest.h>

#include "playback/PbToolDlg.h"

namespace {

TEST(PbToolBar, PausedLeavesPlayStopNextFrameAndRecord)
{
    // Columns: play, stop, Pause, Quick, Slow, Next Frame, Record.
    const bool paused[7] = {true, true, false, false, false, true, true};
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
    bar.DestroyWindow();
}

} // namespace
