// Blind probes of the colour dialog: the four values read onto the sliders
// and edits, the 20..80 clamp of what is written while the edits show the
// slider, "Default" and "Restore", closing (the window destroyed, the target
// forgotten) and opening again, and the live view pointing it at the
// selected window's channel.

#include "liveview/ColorDlg.h"
#include "liveview/tests/LiveTestWorld.h"

#include "core/language/InitLanguage.h"
#include "platform/win/SliderCtrl.h"
#include "testsupport/FakeDorvan.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

class CColourModule : public CFakeDorvan
{
public:
    // Four different values, so a swapped order shows up, and each inside 20..80, so an untouched
    // slider is written back unchanged.
    std::array<int, 4> device = {40, 60, 55, 50};
    bool failRead = false;
    std::vector<std::array<int, 4>> written;
    std::string lastDevice;
    int lastChannel = -1;

    // The id and channel are recorded before the failure check, so they are known for a refused
    // read too. On -1 the four outputs are left untouched.
    int GetVideoColor(const char* id, int channel, int* b, int* c, int* s, int* h) override
    {
        lastDevice = id ? id : "";
        lastChannel = channel;
        if (failRead)
            return -1;
        *b = device[0];
        *c = device[1];
        *s = device[2];
        *h = device[3];
        return 0;
    }
    // A write does not change `device`: a later read still reports the old values unless the test
    // sets new ones.
    int SetVideoColor(const char* id, int channel, int b, int c, int s, int h) override
    {
        lastDevice = id ? id : "";
        lastChannel = channel;
        written.push_back({b, c, s, h});
        return 0;
    }
};

// Index i means the same value in both tables and in `device`. The slider ids jump from 1259 to
// 1300, so they cannot be computed from the first one.
constexpr int kSliders[4] = {1258, 1259, 1300, 1301};
constexpr int kEdits[4] = {1302, 1303, 1304, 1305};

class ProbeColorDlg : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_context = CTestContextBuilder().Module(&module).Build();
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, HWND(), HMENU()));
    }
    // The closing test leaves no dialog window, hence the check. The dialog goes before its host,
    // and the context is dropped last, so it still exists while the windows are being destroyed.
    void TearDown() override
    {
        if (dlg.GetSafeHwnd())
            dlg.DestroyWindow();
        host.DestroyWindow();
        m_context.reset();
    }
    // The target must be set before ReadColor, which asks the module for that device and channel.
    // The ASSERT leaves only this helper, not the calling test.
    void Open(const char* device, int channel)
    {
        ASSERT_TRUE(dlg.CreateHidden(&host));
        dlg.SetTarget(device, channel);
        dlg.ReadColor();
    }
    CSliderCtrl* Slider(int i) { return static_cast<CSliderCtrl*>(dlg.GetDlgItem(kSliders[i])); }
    std::array<int, 4> Positions()
    {
        std::array<int, 4> p{};
        for (int i = 0; i < 4; ++i)
            p[i] = Slider(i)->GetPos();
        return p;
    }
    std::array<CString, 4> Edits()
    {
        std::array<CString, 4> e;
        for (int i = 0; i < 4; ++i)
            dlg.GetDlgItemText(kEdits[i], e[i]);
        return e;
    }
    // Setting a slider's position from code sends no notification, so the scroll message is sent
    // by hand, with the position in the high word and the slider's handle as LPARAM. SendMessage
    // returns after the handler has run, so the results can be checked at once.
    void Pull(int i, int position)
    {
        Slider(i)->SetPos(position);
        dlg.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position),
                        static_cast<LPARAM>(Slider(i)->GetSafeHwnd().Value()));
    }

    // Declared before the context and the dialog: members are destroyed in reverse order, so the
    // module outlives both.
    CColourModule module;
    CTestContext m_context;
    CWnd host;
    CColorDlg dlg;
};

TEST_F(ProbeColorDlg, ReadsTheFourValuesOntoTheSlidersAndEditsAndRegistersItself)
{
    Open("N1", 1);
    for (int i = 0; i < 4; ++i) {
        // Stops here on a missing control, before Positions would go through a null pointer.
        ASSERT_NE(Slider(i), nullptr) << kSliders[i];
        EXPECT_EQ(Slider(i)->GetRangeMin(), 0);
        EXPECT_EQ(Slider(i)->GetRangeMax(), 100);
    }
    EXPECT_EQ(module.lastDevice, "N1");
    EXPECT_EQ(module.lastChannel, 1);
    EXPECT_EQ(Positions(), (std::array<int, 4>{40, 60, 55, 50}));
    EXPECT_EQ(Edits(), (std::array<CString, 4>{L"40", L"60", L"55", L"50"}));
    EXPECT_EQ(m_context->GetWindow(SLOT_COLOR), &dlg);
}

TEST_F(ProbeColorDlg, WritesClampedValuesWhileTheEditsShowTheSliders)
{
    Open("N1", 1);
    // Slider 0 goes to 0, below the lower bound: 20 is written while its edit shows 0. The other
    // three values go along unchanged, since each write carries all four.
    Pull(0, 0);
    ASSERT_FALSE(module.written.empty());
    EXPECT_EQ(module.written.back(), (std::array<int, 4>{20, 60, 55, 50}));
    EXPECT_EQ(Edits()[0], CString(L"0"));
    // The upper bound: 100 is written as 80. The first value is again sent as 20 although its
    // slider still stands at 0, so the clamp applies to the whole set and not just to the slider
    // that moved.
    Pull(3, 100);
    EXPECT_EQ(module.written.back(), (std::array<int, 4>{20, 60, 55, 80}));
    EXPECT_EQ(Edits()[3], CString(L"100"));
    EXPECT_EQ(dlg.GetShownValues(), (CColorDlg::Values{0, 60, 55, 100})) << "the shown values stay unclamped";
    // 21 lies just inside the range and passes as it is.
    Pull(1, 21);
    EXPECT_EQ(module.written.back(), (std::array<int, 4>{20, 21, 55, 80}));
    EXPECT_EQ(module.lastDevice, "N1");
    EXPECT_EQ(module.lastChannel, 1);
}

TEST_F(ProbeColorDlg, DefaultSendsFiftiesAndRestoreSendsTheDeviceValues)
{
    Open("N1", 1);
    // Command 149 is "Default". The check for an empty list comes first because back() on an empty
    // vector is undefined.
    dlg.SendMessage(WM_COMMAND, 149);
    ASSERT_FALSE(module.written.empty());
    EXPECT_EQ(module.written.back(), (std::array<int, 4>{50, 50, 50, 50}));
    EXPECT_EQ(Positions(), (std::array<int, 4>{50, 50, 50, 50}));
    EXPECT_EQ(Edits(), (std::array<CString, 4>{L"50", L"50", L"50", L"50"}));
    // Command 150 is "Restore": it goes back to 40, 60, 55, 50 as read from the device, although
    // the last values written were fifties.
    dlg.SendMessage(WM_COMMAND, 150);
    EXPECT_EQ(module.written.back(), (std::array<int, 4>{40, 60, 55, 50}));
    EXPECT_EQ(Positions(), (std::array<int, 4>{40, 60, 55, 50}));
    EXPECT_EQ(Edits(), (std::array<CString, 4>{L"40", L"60", L"55", L"50"}));
}

TEST_F(ProbeColorDlg, ClosingDestroysTheWindowAndReopeningShowsWhatTheDeviceReportsThen)
{
    Open("N1", 1);
    // Moves a value away from what was read, so a dialog that kept its old values would be noticed
    // after reopening.
    Pull(2, 90);
    dlg.SendMessage(WM_CLOSE);
    EXPECT_FALSE(dlg.GetSafeHwnd()) << "destroyed, not only hidden";
    // A channel of -1 and an empty device text together stand for "no target".
    EXPECT_EQ(dlg.GetTargetChannel(), -1);
    EXPECT_STREQ(dlg.GetTargetDevice(), "");
    EXPECT_FALSE(dlg.ServesChannel());

    // Each value differs from the first set, so none of the expected numbers can be left over from
    // the first opening. The same dialog object is used again; only its window was destroyed.
    module.device = {33, 44, 66, 77};
    Open("N1", 1);
    EXPECT_EQ(Positions(), (std::array<int, 4>{33, 44, 66, 77}));
    EXPECT_EQ(Edits(), (std::array<CString, 4>{L"33", L"44", L"66", L"77"}));
}

TEST_F(ProbeColorDlg, AFailedReadShowsFiftiesAtFirst)
{
    // Must be set before Open, because the read happens inside it. No earlier read has succeeded
    // here, so there are no device values to fall back on.
    module.failRead = true;
    Open("N1", 1);
    EXPECT_EQ(Positions(), (std::array<int, 4>{50, 50, 50, 50}));
    EXPECT_EQ(Edits(), (std::array<CString, 4>{L"50", L"50", L"50", L"50"}));
}

class ProbeColorFromPanel : public livetest::LiveViewFixture
{
};

TEST_F(ProbeColorFromPanel, TheLiveViewOpensItOnTheSelectedWindowsChannel)
{
    CreatePanel();
    CreatePeers();
    // Pane turns the panel's window index 0 into the pane number under which the module keeps its
    // streams.
    const int pane = static_cast<int>(Pane(VIDEO_CTRL_PANEL, 0));
    module.windows[pane] = {CFakeDorvan::Entry("N1", 1, pane, 1, 1)};
    // The stream is in place before the window is selected, and the window is selected before
    // OnColor, because the dialog takes its target from the selected window.
    panel.SelectWnd(0);
    panel.OnColor();
    CColorDlg* color = panel.GetColorDlg();
    ASSERT_NE(color, nullptr);
    ASSERT_TRUE(color->GetSafeHwnd());
    EXPECT_STREQ(color->GetTargetDevice(), "N1");
    EXPECT_EQ(color->GetTargetChannel(), 1);
    EXPECT_TRUE(color->ServesChannel()) << "the panel clears the no-target flag when it opens the dialog";
}

} // namespace
