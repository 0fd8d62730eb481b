// Blind probes of the per-window tool bar: the looks SetButtonStates gives,
// the rate figure of the selected window's channel (whole numbers with two
// zero decimals, channel 0 for an "IPC" device, nothing for a negative rate),
// Enter and Esc swallowed, hiding on deactivation, and its buttons reaching
// the live view (colour, face detection start and stop by the pressed look).

#include "liveview/ColorDlg.h"
#include "liveview/WindowToolBarDlg.h"
#include "liveview/tests/LiveTestWorld.h"

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace kt = kavo::test;

// Each test gets a fresh world from the base fixture, then a panel and its peers. The bar is only
// fetched from the panel, never created or deleted here.
class ProbeWndToolBar : public livetest::LiveViewFixture
{
protected:
    void SetUp() override
    {
        // The program folder is set before the panel exists, so it is already in place when the
        // strip is created. Without the variable the folder is left as it stands.
        if (const char* bin = std::getenv("KAVO_BIN_DIR"))
            CWindowToolBarDlg::SetProgramFolder(CString(bin));
        LiveViewFixture::SetUp();
        CreatePanel();
        CreatePeers();
        bar = panel.GetWndToolBar();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->GetSafeHwnd());
    }
    void TearDown() override
    {
        LiveViewFixture::TearDown();
        // The folder is set through the class and not through one strip, so it would outlive this
        // test. It is emptied once the base fixture has taken its world down.
        CWindowToolBarDlg::SetProgramFolder(CString());
    }
    // No stream is started: the fake module is told that the pane holds exactly this one entry,
    // replacing what it held before. Selecting comes last, so the entry is there when the panel
    // turns to the window.
    void Play(int index, const char* device, int channel)
    {
        const int pane = static_cast<int>(Pane(VIDEO_CTRL_PANEL, index));
        module.windows[pane] = {CFakeDorvan::Entry(device, channel, pane, 1, 1)};
        panel.SelectWnd(index);
    }
    CString RateFor(int rate)
    {
        module.streamRate = rate;
        // Shown without activation, since this strip hides itself when it loses activation. The
        // figure is read only after the window was invalidated and grabbed, so the new rate has to
        // be set before that.
        bar->ShowWindow(SW_SHOWNOACTIVATE);
        bar->Invalidate();
        kt::Grab(bar->GetSafeHwnd());
        return bar->GetRateText();
    }
    // Counts over all requests the module still holds. No test here clears them, so a count
    // includes earlier clicks of the same test.
    int CountOf(int code)
    {
        int n = 0;
        for (const tagLogicMsg& r : module.Requests())
            n += r.code == code;
        return n;
    }

    CWindowToolBarDlg* bar = nullptr;
};

TEST_F(ProbeWndToolBar, SetButtonStatesPressesAndDisablesAsTheStatesSay)
{
    CxSkinButton& record = bar->Button(4712);
    CxSkinButton& talk = bar->Button(4715);
    CxSkinButton& face = bar->Button(5679);
    ASSERT_TRUE(record.GetSafeHwnd());
    // The arguments stand for talk (4715), record (4712) and face (5679), in that order. 1 presses
    // a button, 0 releases it, and -1 releases and disables it, except for record.
    bar->SetButtonStates(-1, 1, -1);
    EXPECT_TRUE(record.m_bChecked);
    EXPECT_TRUE(record.IsWindowEnabled());
    EXPECT_FALSE(talk.m_bChecked);
    EXPECT_FALSE(talk.IsWindowEnabled());
    EXPECT_FALSE(face.m_bChecked);
    EXPECT_FALSE(face.IsWindowEnabled());

    // Zeros must also undo the disabling left by the call before, so talk and face have to come
    // back enabled.
    bar->SetButtonStates(0, 0, 0);
    for (UINT id : {4712u, 4713u, 4714u, 4715u, 4716u, 5679u}) {
        EXPECT_FALSE(bar->Button(id).m_bChecked) << id;
        EXPECT_TRUE(bar->Button(id).IsWindowEnabled()) << id;
    }

    bar->SetButtonStates(1, -1, 1);
    EXPECT_TRUE(talk.m_bChecked);
    EXPECT_TRUE(face.m_bChecked);
    EXPECT_FALSE(record.m_bChecked);
    EXPECT_TRUE(record.IsWindowEnabled()) << "Record is never disabled";
    for (UINT id : {4713u, 4714u, 4716u}) {
        EXPECT_FALSE(bar->Button(id).m_bChecked) << id;
        EXPECT_TRUE(bar->Button(id).IsWindowEnabled()) << id;
    }
}

TEST_F(ProbeWndToolBar, TheRateFigureIsWholeKilobitsWithTwoZeroDecimals)
{
    Play(0, "N1", 1);
    // The figure is the rate divided by 128, cut and not rounded: 5000 / 128 is 39.06 and gives
    // 39, while 1023 / 128 is 7.99 and gives 7.
    EXPECT_EQ(RateFor(5000), CString(L"39.00"));
    EXPECT_EQ(module.rateChannel, 1);
    EXPECT_EQ(RateFor(1023), CString(L"7.00"));
    EXPECT_EQ(RateFor(0), CString(L"0.00"));
    EXPECT_EQ(RateFor(-1), CString(L"")) << "a negative answer hides the figure";
}

TEST_F(ProbeWndToolBar, AnIpcDeviceIsAskedForChannelZero)
{
    // The window plays channel 3, so a 0 in rateChannel can't come from passing the entry's
    // channel through.
    Play(1, "C1", 3);
    EXPECT_EQ(RateFor(2048), CString(L"16.00"));
    EXPECT_EQ(module.rateChannel, 0);
}

TEST_F(ProbeWndToolBar, AWindowWithoutAChannelOfTheDirectoryShowsNoFigure)
{
    // A rate of 4096 would read 32.00, so the empty text comes from the lookup and not from the
    // rate. First the device is unknown, then only the channel.
    Play(0, "X9", 0);
    EXPECT_EQ(RateFor(4096), CString(L""));
    Play(0, "N1", 7); // the recorder has no channel 7
    EXPECT_EQ(RateFor(4096), CString(L""));
}

TEST_F(ProbeWndToolBar, EnterAndEscAreSwallowed)
{
    bar->ShowWindow(SW_SHOWNOACTIVATE);
    for (UINT key : {UINT(VK_RETURN), UINT(VK_ESCAPE)}) {
        MSG msg{};
        msg.hwnd = bar->GetSafeHwnd();
        msg.message = WM_KEYDOWN;
        msg.wParam = key;
        // Swallowed: the key goes no further (a pump would let the strip's
        // own hiding on lost activation run, which is another matter).
        EXPECT_TRUE(bar->PreTranslateMessage(&msg)) << key;
        EXPECT_TRUE(bar->GetSafeHwnd());
        EXPECT_TRUE(bar->GetStyle() & WS_VISIBLE) << key;
    }
}

TEST_F(ProbeWndToolBar, LosingActivationHidesTheStrip)
{
    bar->ShowWindow(SW_SHOWNOACTIVATE);
    // SendMessage returns only after the handler has run, so the style can be checked at once.
    // WS_VISIBLE is the strip's own flag and does not depend on its parents being shown.
    bar->SendMessage(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    EXPECT_FALSE(bar->GetStyle() & WS_VISIBLE);
}

TEST_F(ProbeWndToolBar, TheFaceButtonStartsOrStopsByItsLookAndKeepsItsLook)
{
    Play(0, "N1", 1);
    bar->SetButtonStates(0, 0, 0);
    // With a zero high word, WM_COMMAND reads as BN_CLICKED from control 5679, so this acts as a
    // click without any mouse input.
    bar->SendMessage(WM_COMMAND, 5679);
    EXPECT_EQ(CountOf(1101), 1) << "released: start";
    EXPECT_EQ(CountOf(1102), 0);
    EXPECT_FALSE(bar->Button(5679).m_bChecked) << "the strip does not change the button itself";
    // The look has to be set from outside before the second click, because the first one left the
    // button released and a further click would ask for a start again.
    bar->SetButtonStates(0, 0, 1);
    bar->SendMessage(WM_COMMAND, 5679);
    EXPECT_EQ(CountOf(1102), 1) << "pressed: stop";
    EXPECT_TRUE(bar->Button(5679).m_bChecked);
}

TEST_F(ProbeWndToolBar, TheColourButtonOpensTheColourDialogOnTheSelectedWindow)
{
    // Channel 0 is a real channel here, so the target check at the end also shows that zero is not
    // taken for "no channel".
    Play(2, "N1", 0);
    bar->SendMessage(WM_COMMAND, 4714);
    CColorDlg* color = panel.GetColorDlg();
    ASSERT_NE(color, nullptr);
    ASSERT_TRUE(color->GetSafeHwnd());
    EXPECT_STREQ(color->GetTargetDevice(), "N1");
    EXPECT_EQ(color->GetTargetChannel(), 0);
}

} // namespace
