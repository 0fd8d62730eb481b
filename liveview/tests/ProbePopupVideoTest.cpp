// Blind probes of the pop-up video window over the map: sending its channel
// to the live view's free window (request 201 field by field), starting a
// talk from its menu and from its "talk" button, the wanted corner adjusted
// to the screen, the title text, full screen and back, event 209 of another
// channel, the wheel without PTZ mode, and the talk item without a device.

#include "liveview/VideoDlg.h"
#include "liveview/tests/LiveTestWorld.h"

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Menu.h"
#include "platform/win/SysMetrics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace livetest {
namespace {

namespace kt = kavo::test;

std::string RectText(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

class ProbePopupVideo : public LiveViewFixture
{
protected:
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        if (const char* bin = std::getenv("KAVO_BIN_DIR"))
            CVideoDlg::SetProgramFolder(CString(bin));
        CreatePanel();
        // The fixture's host is the parent, which is why the full-screen test compares the window
        // with the host's rectangle.
        ASSERT_TRUE(popup.Create(CVideoDlg::IDD, &host));
        popup.MoveWindow(100, 100, CVideoDlg::kWidth, CVideoDlg::kHeight);
    }
    void TearDown() override
    {
        // The popup is destroyed before the fixture takes down its parent.
        popup.DestroyWindow();
        LiveViewFixture::TearDown();
        CVideoDlg::SetProgramFolder(CString());
    }
    // The popup shows the channel, and the device service plays it in its pane.
    void ShowChannel(const char* deviceId, int channel, int stream)
    {
        popup.SetChannel(channel, stream, deviceId);
        const int pane = static_cast<int>(popup.GetVideoWndHandle());
        // SetChannel tells the popup what it shows, and this entry tells the fake module the same
        // about the pane. Both sides must agree on device, channel and pane, and the pane is the
        // video window's handle narrowed to int.
        module.windows[pane] = {CFakeDorvan::Entry(deviceId, channel, pane, 1, 1)};
        popup.ShowWindow(SW_SHOWNOACTIVATE);
    }
    // The records are copied, so a result stays usable after the module's requests are cleared.
    std::vector<tagLogicMsg> Requests(int code)
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& r : module.Requests())
            if (r.code == code)
                found.push_back(r);
        return found;
    }
    // SendMessage returns after the handler has run, so a test can read the requests in its next
    // statement.
    void Command(UINT id) { popup.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    CVideoDlg popup;
};

TEST_F(ProbePopupVideo, SendPostsOpenOfItsChannelIntoTheLiveViewsFreeWindow)
{
    ShowChannel("N1", 1, 7);
    // Showing the channel may leave requests of its own; they are dropped so that the command's
    // single request can be counted.
    module.ClearRequests();
    Command(1165);
    const std::vector<tagLogicMsg> sent = Requests(201);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetInt(4), 2);
    EXPECT_EQ(static_cast<uint32_t>(sent[0].GetInt(8)), static_cast<uint32_t>(Pane(VIDEO_CTRL_PANEL, 0)))
        << "the first free window of the live view";
    // The getters take byte offsets: the window is at 8, the channel at 12, the stream at 32 and
    // the device id at 48. Channel 1 and stream 7 differ, so swapped fields would be noticed.
    EXPECT_EQ(sent[0].GetInt(12), 1);
    EXPECT_EQ(sent[0].GetInt64(32), 7);
    EXPECT_EQ(sent[0].GetText(48, 32), "N1");
}

TEST_F(ProbePopupVideo, TheTalkMenuItemStartsATalkWithItsChannel)
{
    // The ability to talk is set before the channel is shown, so the popup finds it whenever it
    // looks.
    module.canTalk = true;
    ShowChannel("N1", 1, 0);
    module.ClearRequests();
    Command(32816);
    const std::vector<tagLogicMsg> sent = Requests(701);
    ASSERT_EQ(sent.size(), 1u) << "32816 reaches the live view's talk of the pane's channel";
    EXPECT_EQ(sent[0].GetText(48, 32), "N1");
}

TEST_F(ProbePopupVideo, TheTalkButtonStartsATalkWithItsChannel)
{
    module.canTalk = true;
    ShowChannel("N1", 1, 0);
    module.ClearRequests();
    Command(1164);
    // The button must end in the same request as the menu item, with the device id in the same
    // place.
    const std::vector<tagLogicMsg> sent = Requests(701);
    ASSERT_EQ(sent.size(), 1u) << "1164 reaches the live view's talk of the pane's channel";
    EXPECT_EQ(sent[0].GetText(48, 32), "N1");
}

TEST_F(ProbePopupVideo, AWantedCornerIsPulledOntoTheScreenByHalfOrWholeSizes)
{
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    int x = -50;
    int y = -10;
    popup.PlaceWindow(&x, &y);
    EXPECT_EQ(x, 131) << "-50 + 362 / 2";
    EXPECT_EQ(y, 331) << "-10 + 341";
    // Near the right and bottom edges the same amounts are subtracted. On a 1920 by 1080 screen
    // the corner 1800,980 becomes 1619,639, so the corner is shifted by a fixed amount and not
    // clamped to the edge.
    x = screenWidth - 120;
    y = screenHeight - 100;
    popup.PlaceWindow(&x, &y);
    EXPECT_EQ(x, screenWidth - 120 - 181);
    EXPECT_EQ(y, screenHeight - 100 - 341);
}

TEST_F(ProbePopupVideo, TheTitleIsTheDeviceIdAndTheChannelPlusOneInTwoDigits)
{
    // Channels count from 0 inside and from 1 in the title, with no separator after the id:
    // channel 2 of N1 gives N1 and 03, channel 11 of C1 gives C1 and 12.
    popup.SetChannel(2, 0, "N1");
    char title[128] = {};
    EXPECT_TRUE(popup.GetTitleText(title, sizeof(title)));
    EXPECT_STREQ(title, "N103");
    popup.SetChannel(11, 0, "C1");
    EXPECT_TRUE(popup.GetTitleText(title, sizeof(title)));
    EXPECT_STREQ(title, "C112");
}

TEST_F(ProbePopupVideo, ASecondDoubleClickRestoresTheWindowAndPutsTheVideoAt8By15)
{
    ShowChannel("N1", 1, 0);
    // The window leaves the position that SetUp gave it before its rectangle is saved, so a
    // restore to the old place would not pass.
    popup.MoveWindow(120, 130, CVideoDlg::kWidth, CVideoDlg::kHeight);
    popup.SaveWindowRect();
    popup.SetChannel(1, 0, "N1");
    CRect before;
    popup.GetWindowRect(&before);
    CWnd* video = popup.GetDlgItem(1108);
    ASSERT_NE(video, nullptr);
    CRect videoClient;
    // The size is taken before full screen, because the restored video must have it again.
    video->GetClientRect(&videoClient);

    popup.DblClickVideowindowctrl2();
    EXPECT_TRUE(popup.IsFullScreen());
    CRect parent;
    host.GetWindowRect(&parent);
    CRect full;
    popup.GetWindowRect(&full);
    EXPECT_EQ(RectText(full), RectText(parent)) << "covers its parent";
    // The button's own style bit is read because IsWindowVisible would also be false for a hidden
    // parent. An id without a control is passed over.
    for (UINT id : {1165, 1163, 1164, 32799})
        if (CWnd* button = popup.GetDlgItem(static_cast<int>(id)))
            EXPECT_FALSE(button->GetStyle() & WS_VISIBLE) << id;

    popup.DblClickVideowindowctrl2();
    EXPECT_FALSE(popup.IsFullScreen());
    CRect after;
    popup.GetWindowRect(&after);
    EXPECT_EQ(RectText(after), RectText(before));
    CRect videoRect;
    video->GetWindowRect(&videoRect);
    // The expected corner 8,15 is in the popup's client coordinates, so the screen rectangle is
    // converted first.
    popup.ScreenToClient(&videoRect);
    EXPECT_EQ(RectText(videoRect), RectText(RECT{8, 15, 8 + videoClient.Width(), 15 + videoClient.Height()}));
}

TEST_F(ProbePopupVideo, Event209OfAnotherChannelChangesNothingAndStoppedClosesTheVideo)
{
    ShowChannel("N1", 1, 0);
    module.ClearRequests();
    tagLogicMsg other = MakeLogicMsg(209);
    other.arg1 = 3;
    other.arg2 = 0;
    other.SetDeviceId("N1");
    popup.OnMsg(other);
    std::string id;
    int channel = -1;
    int stream = -1;
    EXPECT_TRUE(popup.GetChannel(&id, &channel, &stream));
    EXPECT_EQ(channel, 1);
    EXPECT_TRUE(Requests(203).empty());

    // The copy differs from the first event in arg2 alone. With 1 there the popup gives up its
    // channel although arg1 is still 3, and the close request names channel 1, the one it was
    // showing.
    tagLogicMsg stopped = other;
    stopped.arg2 = 1;
    popup.OnMsg(stopped);
    EXPECT_FALSE(popup.GetChannel(&id, &channel, &stream));
    const std::vector<tagLogicMsg> closes = Requests(203);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].GetInt(4), 2);
    EXPECT_EQ(closes[0].GetInt(12), 1);
    EXPECT_EQ(closes[0].GetText(48, 128), "N1");
}

TEST_F(ProbePopupVideo, TheWheelSendsNothingWithoutPtzModeAndZoomsWithIt)
{
    ShowChannel("N1", 1, 0);
    module.ClearRequests();
    popup.WheelZoom(240);
    EXPECT_TRUE(Requests(602).empty());
    popup.OnPtzMode();
    ASSERT_TRUE(popup.IsPtzMode());
    // A wheel notch is 120, so -360 makes three steps: the sign selects the operation at offset 8
    // and the size goes to offset 40. The 240 above would have been two steps.
    popup.WheelZoom(-360);
    const std::vector<tagLogicMsg> sent = Requests(602);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetInt(8), 2) << "toward the user zooms out";
    EXPECT_EQ(sent[0].GetInt(12), 1);
    EXPECT_EQ(sent[0].GetInt64(32), 1);
    EXPECT_EQ(sent[0].GetInt64(40), 3) << "three whole steps";
    EXPECT_EQ(sent[0].GetText(48, 32), "N1");
}

TEST_F(ProbePopupVideo, WithoutADeviceNodeTheTalkItemReadsStartTalkGreyed)
{
    // The pane plays X9, but there is no device node for it, so the popup has nothing to ask about
    // talking.
    ShowChannel("X9", 0, 0);
    popup.UpdateControls();
    CMenu* menu = popup.GetMenu().GetSubMenu(0);
    ASSERT_NE(menu, nullptr);
    CString text;
    // Position 4 is the fifth entry of the submenu, with separators counted.
    menu->GetMenuString(4, text, MF_BYPOSITION);
    EXPECT_EQ(text, CString(L"Start Talk"));
    EXPECT_TRUE(menu->GetMenuState(4, MF_BYPOSITION) & MF_GRAYED);
    CWnd* talk = popup.GetDlgItem(1164);
    ASSERT_NE(talk, nullptr);
    EXPECT_FALSE(talk->IsWindowEnabled());
}

} // namespace
} // namespace livetest
