// The colour dialog: values read from the device, the device's 20..80 range
// on every write, Default and Restore, and the panel opening it on the
// selected window's channel.

#include "liveview/tests/BottomToolTestWorld.h"

#include "liveview/ColorDlg.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "res/resource.h"

#include <array>
#include <map>
#include <string>

namespace bartest {
namespace {

TEST(ColorClamp, DeviceRangeIsTwentyToEighty)
{
    // Both sides of each bound are covered: 19 is raised to 20 and 81 lowered to 80, while 20, 55
    // and 80 pass unchanged.
    const std::pair<int, int> cases[] = {{0, 20}, {19, 20}, {20, 20}, {55, 55}, {80, 80}, {81, 80}, {100, 80}};
    for (const auto& [value, sent] : cases)
        EXPECT_EQ(ClampColorForDevice(value), sent) << value;
}

// Colours kept per channel, the writes recorded.
class CColorModule : public CBusyModule
{
public:
    // Keyed by device id and channel, with the four values in the order brightness, contrast,
    // saturation, hue, the same order as in writes.
    std::map<std::pair<std::string, int>, std::array<int, 4>> colours;
    std::vector<std::array<int, 4>> writes;

    int SetVideoColor(const char* id, int channel, int b, int c, int s, int h) override
    {
        // The values are kept exactly as they arrive, so a clamped number seen in writes was
        // clamped by the caller and not by this fake.
        writes.push_back({b, c, s, h});
        colours[{id, channel}] = {b, c, s, h};
        return 0;
    }
    int GetVideoColor(const char* id, int channel, int* b, int* c, int* s, int* h) override
    {
        const auto it = colours.find({id, channel});
        // A channel nobody has set reads as four fifties, so a test that doesn't care about the
        // start values can leave the map empty.
        const std::array<int, 4> v = it == colours.end() ? std::array<int, 4>{50, 50, 50, 50} : it->second;
        *b = v[0];
        *c = v[1];
        *s = v[2];
        *h = v[3];
        return 0;
    }
};

class ColorPanel : public BottomToolFixture
{
protected:
    void SetUp() override
    {
        BottomToolFixture::SetUp();
        // Has to follow the base SetUp, which prepares the context; from here on the panel's
        // colour calls reach this fake.
        m_context->m_dorvan = &colours;
    }
    void TearDown() override
    {
        // The base module goes back before the base TearDown runs, because colours belongs to this
        // derived fixture and is destroyed before the base's members.
        m_context->m_dorvan = &module;
        BottomToolFixture::TearDown();
    }
    void Play(int index, const char* deviceId, int channel)
    {
        // The window's handle serves as the pane number, and the assignment replaces what the pane
        // played before, so a second Play on the same window switches its channel.
        const int pane = static_cast<int>(panel.m_VideoCtrl.GetWndHandle(index));
        colours.windows[pane] = {CFakeDorvan::Entry(deviceId, channel, pane, 1, 1)};
    }
    // The dialog after the colour command on window index; null when none was made.
    CColorDlg* Open(int index)
    {
        // Selection comes first because the command acts on the selected window. SendMessage
        // returns only after the command is handled, so the dialog can be asked for at once.
        panel.SelectWnd(index);
        panel.SendMessage(WM_COMMAND, ID_WND_COLOR);
        return panel.GetColorDlg();
    }

    CColorModule colours;
};

TEST_F(ColorPanel, DefaultThenRestoreSendsFiftiesThenTheValuesRead)
{
    colours.colours[{"3001", 1}] = {40, 60, 55, 50};
    Play(0, "3001", 1);
    ASSERT_NE(Open(0), nullptr);
    CColorDlg& dialog = *panel.GetColorDlg();
    ASSERT_TRUE(dialog.ServesChannel());
    EXPECT_EQ(dialog.GetShownValues(), (std::array<int, 4>{40, 60, 55, 50}));
    CString title;
    dialog.GetWindowText(title);
    EXPECT_EQ(title, CString(L"3001(Lobby)"));

    dialog.SendMessage(WM_COMMAND, IDC_COLOR_DEFAULT);
    dialog.SendMessage(WM_COMMAND, IDC_COLOR_RESTORE);
    // Exactly two writes also show that opening the dialog sent nothing to the device.
    ASSERT_EQ(colours.writes.size(), 2u);
    EXPECT_EQ(colours.writes[0], (std::array<int, 4>{50, 50, 50, 50}));
    // By now the fake itself holds fifties for this channel, written by Default, so 40, 60, 55, 50
    // can only come from what the dialog kept when it opened.
    EXPECT_EQ(colours.writes[1], (std::array<int, 4>{40, 60, 55, 50}));
}

TEST_F(ColorPanel, ExtremeValuesReadAreSentClampedButShownAsRead)
{
    // Each value lies outside 20..80: 0 and 10 go out as 20, 100 and 90 as 80. The dialog must go
    // on showing the numbers it read, or the user would see values the device never reported.
    colours.colours[{"5001", 0}] = {0, 100, 10, 90};
    Play(1, "5001", 0);
    ASSERT_NE(Open(1), nullptr);
    CColorDlg& dialog = *panel.GetColorDlg();
    CString title;
    dialog.GetWindowText(title);
    EXPECT_EQ(title, CString(L"5001")) << "a camera is named alone";
    dialog.SendMessage(WM_COMMAND, IDC_COLOR_RESTORE);
    ASSERT_EQ(colours.writes.size(), 1u);
    EXPECT_EQ(colours.writes[0], (std::array<int, 4>{20, 80, 20, 80}));
    EXPECT_EQ(dialog.GetShownValues(), (std::array<int, 4>{0, 100, 10, 90}));
    EXPECT_EQ(dialog.GetDlgItemInt(IDC_COLOR_CONTRAST_VALUE, nullptr, FALSE), 100u);
}

TEST_F(ColorPanel, ReopeningShowsWhatTheDeviceReportsThen)
{
    Play(0, "3001", 0);
    ASSERT_NE(Open(0), nullptr);
    // The reference is used again after OnClose and after the second Open, so the test relies on
    // the panel keeping one dialog object and closing just its window.
    CColorDlg& dialog = *panel.GetColorDlg();
    dialog.SendMessage(WM_COMMAND, IDC_COLOR_DEFAULT);
    dialog.OnClose();
    EXPECT_FALSE(dialog.GetSafeHwnd());
    // Closing also drops the target, with -1 standing for no channel.
    EXPECT_EQ(dialog.GetTargetChannel(), -1);
    // Changed while the dialog is closed: showing 30, 31, 32, 33 afterwards proves a fresh read,
    // since the dialog last held the fifties of Default.
    colours.colours[{"3001", 0}] = {30, 31, 32, 33};
    ASSERT_NE(Open(0), nullptr);
    EXPECT_EQ(dialog.GetShownValues(), (std::array<int, 4>{30, 31, 32, 33}));
}

TEST_F(ColorPanel, WindowWithoutVideoOpensNothingAndRightClickClosesIt)
{
    // Window 2 was never given an entry by Play, so the command finds no channel to serve and no
    // dialog is made.
    EXPECT_EQ(Open(2), nullptr);
    Play(0, "3001", 0);
    ASSERT_NE(Open(0), nullptr);
    ASSERT_TRUE(panel.GetColorDlg()->ServesChannel());
    panel.OnCtrlRightClick(0, 10, 10);
    EXPECT_FALSE(panel.GetColorDlg()->GetSafeHwnd());
}

// A slider pulled to an end writes the device's bound and shows the end;
// clicking another playing window points the open dialog at its channel.
TEST_F(ColorPanel, SliderMovesWriteClampedAndAClickElsewhereRetargets)
{
    colours.colours[{"3001", 1}] = {40, 60, 55, 50};
    colours.colours[{"5001", 0}] = {30, 31, 32, 33};
    Play(0, "3001", 1);
    Play(1, "5001", 0);
    ASSERT_NE(Open(0), nullptr);
    CColorDlg& dialog = *panel.GetColorDlg();
    // Home takes brightness from 40 to 0 and End takes hue from 50 to 100. Every write carries all
    // four values, so the last one is 20, 60, 55, 80, with contrast and saturation untouched.
    kavo::test::PressKey(kavo::test::FindChildById(dialog.GetSafeHwnd(), IDC_COLOR_BRIGHTNESS), VK_HOME);
    kavo::test::PressKey(kavo::test::FindChildById(dialog.GetSafeHwnd(), IDC_COLOR_HUE), VK_END);
    kavo::test::PumpEvents();
    ASSERT_FALSE(colours.writes.empty());
    // Only the last write is compared, as the number of writes made on the way is left open.
    EXPECT_EQ(colours.writes.back(), (std::array<int, 4>{20, 60, 55, 80}));
    EXPECT_EQ(dialog.GetDlgItemInt(IDC_COLOR_BRIGHTNESS_VALUE, nullptr, FALSE), 0u);
    EXPECT_EQ(dialog.GetDlgItemInt(IDC_COLOR_HUE_VALUE, nullptr, FALSE), 100u);

    // A real click on the pane's window is used instead of SelectWnd, so the path from mouse to
    // selection to the dialog is covered as well. The events must be pumped before the result is
    // read.
    kavo::test::Click(HWND::FromValue(static_cast<uint32_t>(panel.m_VideoCtrl.GetWndHandle(1))));
    kavo::test::PumpEvents();
    ASSERT_TRUE(dialog.GetSafeHwnd());
    CString title;
    dialog.GetWindowText(title);
    EXPECT_EQ(title, CString(L"5001"));
    EXPECT_EQ(dialog.GetShownValues(), (std::array<int, 4>{30, 31, 32, 33}));
}

CString Title(CColorDlg& dialog)
{
    CString title;
    dialog.GetWindowText(title);
    return title;
}

// A click on another window retitles the open colour dialog for that window's
// channel (a camera by its device name alone); a window whose device is not
// found closes it.
TEST_F(ColorPanel, ClickOnAnotherWindowRetitlesTheDialogOrClosesItWithoutADevice)
{
    Play(0, "3001", 1);
    Play(1, "5001", 0);
    Play(2, "3001", 0);
    ASSERT_NE(Open(0), nullptr);
    ASSERT_TRUE(panel.GetColorDlg()->IsWindowVisible());
    ASSERT_EQ(Title(*panel.GetColorDlg()), CString(L"3001(Lobby)"));
    struct tagCase
    {
        int window;
        const wchar_t* title;
    };
    // Window 2 plays the same device as window 0 on another channel, so the title has to follow
    // the channel and not just the device id.
    const tagCase cases[] = {{1, L"5001"}, {2, L"3001(Gate)"}};
    for (const tagCase& c : cases) {
        kavo::test::Click(HWND::FromValue(static_cast<uint32_t>(panel.m_VideoCtrl.GetWndHandle(c.window))));
        kavo::test::PumpEvents();
        EXPECT_EQ(panel.GetSelectedWnd(), c.window);
        EXPECT_EQ(Title(*panel.GetColorDlg()), CString(c.title)) << c.window;
        EXPECT_TRUE(panel.GetColorDlg()->IsWindowVisible()) << c.window;
    }
    // Window 3 got no entry from Play. The check is on visibility, after two clicks that had to
    // leave the dialog visible.
    kavo::test::Click(HWND::FromValue(static_cast<uint32_t>(panel.m_VideoCtrl.GetWndHandle(3))));
    kavo::test::PumpEvents();
    EXPECT_FALSE(panel.GetColorDlg()->IsWindowVisible()) << "no device in the clicked window";
}

} // namespace
} // namespace bartest
