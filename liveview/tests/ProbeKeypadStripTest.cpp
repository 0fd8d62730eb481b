// Blind probes of the remote keypad and the right tool strip: the code each
// key sends in its 603 record, a key with nothing playing, which keys a
// closed window disables, where the keypad opens and what it tells the
// bottom bar; the strip's keypad corner by the "Remote" setting, the places
// of the TV-wall tour configuration, the device state list centred over the
// panel, and the buttons by the full-screen flag.

#include "liveview/RemoteDlg.h"
#include "organisation/state/DeviceState.h"
#include "liveview/RightToolDlg.h"
#include "liveview/tests/LiveTestWorld.h"

#include "core/events/RoutingMessages.h"
#include "platform/testing/CaseName.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace livetest {
namespace {

namespace kt = kavo::test;

// Stands for the bottom bar: records the keypad's notices.
class CNoticeBar : public CWnd
{
public:
    // Holds the message's distance from WM_USER, in order of arrival: 532 when the keypad opens
    // and 531 when it closes.
    std::vector<UINT> notices;

protected:
    // Sees sent and posted messages alike, but posted ones arrive only once the test pumps events.
    // The message still goes on to the base class.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER + 531 || message == WM_USER + 532)
            notices.push_back(message - WM_USER);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Compares rectangles as text, so a failed check prints the four coordinates, in the order left,
// top, right, bottom.
std::string RectText(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

class ProbeKeypadStrip : public LiveViewFixture
{
protected:
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        // The program folder is set before the panel is created, so it is already known while the
        // panel's windows are being built.
        if (const char* bin = std::getenv("KAVO_BIN_DIR"))
            m_context->m_programFolder = CString(bin) + L"/";
        CreatePanel();
        // A small popup that is never shown. Placed in the context's bottom bar slot, it receives
        // the keypad's notices.
        ASSERT_TRUE(bar.CreateEx(0, nullptr, L"bar", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU()));
        m_context->SetWindow(SLOT_BOTTOM_TOOL, &bar);
        keypad = panel.GetRemoteDlg();
        strip = panel.GetRightToolDlg();
        ASSERT_NE(keypad, nullptr);
        ASSERT_NE(strip, nullptr);
        ASSERT_TRUE(keypad->GetSafeHwnd());
        ASSERT_TRUE(strip->GetSafeHwnd());
    }
    // The panel is taken down first, so the bar's window still exists if the closing keypad sends
    // it a notice.
    void TearDown() override
    {
        LiveViewFixture::TearDown();
        bar.DestroyWindow();
    }
    // Replaces what the module reports for one window. State 1 is a playing stream; state 0 is a
    // window that is open but not playing.
    void Play(int index, const char* deviceId, int channel, int state = 1)
    {
        const int pane = static_cast<int>(Pane(VIDEO_CTRL_PANEL, index));
        module.windows[pane] = {CFakeDorvan::Entry(deviceId, channel, pane, state, 1)};
    }
    std::vector<tagLogicMsg> Requests(int code)
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& r : module.Requests())
            if (r.code == code)
                found.push_back(r);
        return found;
    }
    // A missing control counts as not enabled. The test that expects disabled keys later expects
    // the same ids to be enabled, which would reveal a missing one.
    bool KeyEnabled(UINT id)
    {
        CWnd* key = keypad->GetDlgItem(static_cast<int>(id));
        return key && key->IsWindowEnabled();
    }

    CNoticeBar bar;
    CRemoteDlg* keypad = nullptr;
    CRightToolDlg* strip = nullptr;
};

// ---- Keypad ----

TEST_F(ProbeKeypadStrip, EachKeySendsItsCodeWithTheMark111ForTheSelectedStream)
{
    Play(0, "N1", 1);
    panel.SelectWnd(0);
    // Pairs of control id and code. Codes repeat: 1076, 1082 and 1089 all send 15, and 1081, 1086
    // and 1094 all send 14, so a key cannot be recovered from its code. 1065 is left out because
    // it closes the keypad.
    const std::vector<std::pair<UINT, int>> keys = {
        {1066, 1},  {1067, 2},  {1068, 3},  {1069, 4},  {1070, 5},  {1071, 6},  {1072, 7},  {1073, 8},
        {1074, 9},  {1075, 32}, {1076, 15}, {1077, 10}, {1078, 11}, {1079, 12}, {1080, 13}, {1081, 14},
        {1082, 15}, {1083, 20}, {1084, 22}, {1085, 18}, {1086, 14}, {1087, 23}, {1088, 21}, {1089, 15},
        {1090, 17}, {1091, 19}, {1092, 16}, {1093, 24}, {1094, 14}};
    for (const auto& [id, code] : keys) {
        // Emptied for each key, so the single request found below must come from this key.
        module.ClearRequests();
        keypad->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        const std::vector<tagLogicMsg> sent = Requests(603);
        ASSERT_EQ(sent.size(), 1u) << id;
        EXPECT_EQ(sent[0].GetInt(8), 1) << id;
        // The record is read by byte offset: the channel at 12, the key's code as a 64-bit number
        // at 32, the device id at 48 and the mark at 304.
        EXPECT_EQ(sent[0].GetInt(12), 1) << id;
        EXPECT_EQ(sent[0].GetInt64(32), code) << id;
        EXPECT_EQ(sent[0].GetText(48, 32), "N1") << id;
        EXPECT_EQ(sent[0].GetText(304, 767), "111") << id;
    }
}

TEST_F(ProbeKeypadStrip, AKeyWithNothingPlayingSendsAnEmptyDeviceAndChannelZero)
{
    // The window knows its device and channel, but with state 0 neither is sent. The key still
    // goes out with its code 32.
    Play(1, "N1", 1, 0);
    panel.SelectWnd(1);
    module.ClearRequests();
    keypad->SendMessage(WM_COMMAND, MAKEWPARAM(1075, BN_CLICKED), 0);
    const std::vector<tagLogicMsg> sent = Requests(603);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetText(48, 32), "");
    EXPECT_EQ(sent[0].GetInt(12), 0);
    EXPECT_EQ(sent[0].GetInt64(32), 32);
}

TEST_F(ProbeKeypadStrip, AClosedWindowDisablesEveryKeyButOutAndAnOpenOneEnablesThem)
{
    // Nothing was entered for window 2, so it counts as closed. The loop begins at 1065, so the
    // closing key is disabled as well.
    panel.SelectWnd(2);
    keypad->UpdateKeys();
    for (UINT id = 1065; id <= 1093; ++id)
        EXPECT_FALSE(KeyEnabled(id)) << id;
    EXPECT_TRUE(KeyEnabled(1094)) << "Out is never disabled";

    Play(2, "N1", 0, 0); // open, not playing
    keypad->UpdateKeys();
    for (UINT id = 1065; id <= 1094; ++id)
        EXPECT_TRUE(KeyEnabled(id)) << id;
}

TEST_F(ProbeKeypadStrip, TheKeypadOpens345LeftAnd300AboveThePanelsCornerAndTellsTheBar)
{
    keypad->ShowKeypad();
    kt::PumpEvents();
    EXPECT_TRUE(keypad->IsWindowVisible());
    CRect panelRect;
    panel.GetWindowRect(&panelRect);
    CRect rect;
    keypad->GetWindowRect(&rect);
    // The keypad measures 270 by 230. Starting 345 left of and 300 above the panel's lower right
    // corner, it leaves 75 pixels free on the right and 70 below.
    EXPECT_EQ(RectText(rect), RectText(RECT{panelRect.right - 345, panelRect.bottom - 300,
                                            panelRect.right - 345 + 270, panelRect.bottom - 300 + 230}));
    EXPECT_EQ(bar.notices, std::vector<UINT>{532});

    // Moved away by hand, as a user might do; the second ShowKeypad must not pull it back.
    keypad->MoveWindow(10, 20, rect.Width(), rect.Height());
    keypad->ShowKeypad();
    keypad->GetWindowRect(&rect);
    EXPECT_EQ(rect.TopLeft(), CPoint(10, 20)) << "a visible keypad does not move";

    // Drops the opening notice, so the first entry afterwards belongs to the closing.
    bar.notices.clear();
    keypad->SendMessage(WM_COMMAND, MAKEWPARAM(1065, BN_CLICKED), 0);
    kt::PumpEvents();
    EXPECT_FALSE(keypad->IsWindowVisible());
    ASSERT_FALSE(bar.notices.empty());
    EXPECT_EQ(bar.notices.front(), 531u);
}

// ---- Right tool strip ----

TEST_F(ProbeKeypadStrip, TheStripsCornerOpensTheKeypadUnlessRemoteIsZero)
{
    struct Case { const wchar_t* remote; POINT at; bool opens; };
    // (28,25) still hits the corner, while x = 29 or y = 26 misses it. Only "0" switches the
    // corner off; an empty setting counts as on.
    const Case cases[] = {{L"1", {5, 2}, true},   {L"1", {28, 25}, true}, {L"1", {29, 10}, false},
                          {L"1", {10, 26}, false}, {L"0", {5, 2}, false},  {L"", {5, 2}, true}};
    strip->ShowWindow(SW_SHOWNOACTIVATE);
    for (const Case& c : cases) {
        app.remote = c.remote;
        // Hidden again for each case, since a keypad left open by the previous one would look like
        // a hit.
        keypad->ShowWindow(SW_HIDE);
        strip->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.at.x, c.at.y));
        strip->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.at.x, c.at.y));
        EXPECT_EQ(keypad->IsWindowVisible() != FALSE, c.opens)
            << kt::Utf8(c.remote) << " at " << c.at.x << "," << c.at.y;
    }
}

TEST_F(ProbeKeypadStrip, TheTourConfigurationIsCentredOrClampedOnTheMonitorOrCoversThePanel)
{
    // The panel measures 1024 by 768, and the configuration window takes that size in each case.
    const RECT panelRect = {30, 40, 1054, 808};
    // Centred: (1920 - 1024) / 2 = 448 and (1080 - 768) / 2 = 156.
    EXPECT_EQ(RectText(TvWallConfigPlace(true, RECT{0, 0, 1920, 1080}, panelRect)), "448,156,1472,924");
    // The monitor is smaller than the window, so the right and bottom edges are aligned with it:
    // 800 - 1024 = -224 and 600 - 768 = -168. Centring would have given -112 and -84.
    EXPECT_EQ(RectText(TvWallConfigPlace(true, RECT{0, 0, 800, 600}, panelRect)), "-224,-168,800,600");
    // A second monitor to the right: its left edge is added, 1920 + 448 = 2368.
    EXPECT_EQ(RectText(TvWallConfigPlace(true, RECT{1920, 0, 3840, 1080}, panelRect)), "2368,156,3392,924");
    // With false the monitor plays no part and the panel's own rectangle is returned.
    EXPECT_EQ(RectText(TvWallConfigPlace(false, RECT{0, 0, 1920, 1080}, panelRect)), RectText(panelRect));
}

TEST_F(ProbeKeypadStrip, TheTourConfigurationWaitsForTheFirstOrganisationLoad)
{
    // Both flags are cleared, so a load is due but not yet allowed; the first call must leave the
    // counter at 0.
    app.loginReady = false;
    app.vmsLoaded = false;
    strip->ShowTvWallConfig();
    EXPECT_EQ(app.vmsLoads, 0) << "nothing before the first organisation load";
    app.loginReady = true;
    strip->ShowTvWallConfig();
    EXPECT_EQ(app.vmsLoads, 1) << "the tours of the login are loaded once";
    strip->ShowTvWallConfig();
    EXPECT_EQ(app.vmsLoads, 1);
}

TEST_F(ProbeKeypadStrip, TheDeviceStateListIsCentredOverThePanelKeepingItsSize)
{
    CWnd* list = strip->GetDeviceState();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->GetSafeHwnd());
    // Shown once, then moved away: the second opening centres it again.
    strip->ShowDeviceState();
    CRect before;
    list->GetWindowRect(&before);
    // Moved to the screen's corner at the same size, so a list that merely stayed in place would
    // fail the check for the centre.
    list->MoveWindow(0, 0, before.Width(), before.Height());
    strip->ShowDeviceState();
    CRect parent;
    strip->GetParent()->GetWindowRect(&parent);
    CRect after;
    list->GetWindowRect(&after);
    EXPECT_TRUE(list->IsWindowVisible());
    EXPECT_EQ(after.Width(), before.Width());
    EXPECT_EQ(after.Height(), before.Height());
    // Half of the spare width is added to the parent's left edge, in whole pixels; the height is
    // treated the same way.
    EXPECT_EQ(after.left, parent.left + (parent.Width() - before.Width()) / 2);
    EXPECT_EQ(after.top, parent.top + (parent.Height() - before.Height()) / 2);
}

TEST_F(ProbeKeypadStrip, PaintingShowsTheFourButtonsOnlyInFullScreen)
{
    // A hidden window gets no paint message, and the buttons are switched while painting, so the
    // strip has to be shown first.
    strip->ShowWindow(SW_SHOWNOACTIVATE);
    // Goes from off to on and back, so the buttons are seen both appearing and disappearing.
    for (int flag : {0, 1, 0}) {
        strip->m_bFullScreen = flag;
        // Changing the flag alone repaints nothing. Invalidate marks the strip as out of date, and
        // UpdateWindow then paints it at once instead of waiting for the message queue.
        strip->Invalidate();
        strip->UpdateWindow();
        kt::PumpEvents();
        for (CxSkinButton& button : strip->m_Skin.m_Buttons) {
            ASSERT_TRUE(button.GetSafeHwnd());
            EXPECT_EQ((button.GetStyle() & WS_VISIBLE) != 0, flag == 1) << "flag " << flag;
        }
    }
}

} // namespace
} // namespace livetest
