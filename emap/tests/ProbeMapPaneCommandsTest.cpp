/*
 * Checks the commands of the map window's video pane: sending its channel to the main view,
 * zooming by wheel, PTZ gestures and the talk item. Two fake windows in the context's slots answer
 * for the live view and the PTZ panel, and a test changes the live view's fields to steer a case.
 * Commands are judged by the posted messages, picked by code: 201 for a send, 602 for the wheel,
 * 601 for a gesture. The talk tests read the menu and buttons instead. The operator fixture
 * repeats the same set-up with fewer rights.
 */
#include "emap/tests/MapTestWorld.h"

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/UiHook.h"

#include <string>
#include <vector>

namespace {

class CProbeLive : public CWnd, public IManageDlgMapTarget
{
public:
    int FindFreeWnd() override { return freeWnd; }
    bool IsWndOpen(PaneHandle) override { return true; }
    // Returns the state and, through the pointer, the device being talked to; the window needs
    // both to tell its own talk from another device's.
    int GetTalkState(std::string* deviceId) override
    {
        *deviceId = talkDevice;
        return talkState;
    }
    // An easily recognised handle that must turn up at offset 8 of the send message; -1 stands for
    // no free window.
    int freeWnd = 0x4321;
    int talkState = 0;
    std::string talkDevice;
};

class CProbePtzPanel : public CWnd, public IPTZControlWheelTarget, public IPTZControlMapTarget
{
public:
    bool IsWndPlaying(uint32_t) override { return true; }
    void SendLens(int, int, int) override {}
    int GetPtzSpeed() override { return 5; }
};

// The pane's commands with a device whose channel ids follow its id text: 77 with channels 7701 and 7704.
class ProbeMapPaneCommands : public MapWindowFixture
{
protected:
    void SetUp() override
    {
        // User and Password are virtual and are called from SetUp, not from a constructor, so the
        // operator fixture's versions take effect.
        Start(User(), Password());
        tagSimDevice device;
        device.id = "77";
        device.name = "Store";
        device.type = "DVR";
        device.manufacturer = "dahua";
        device.departmentId = 1;
        // The ids are the device id times 100 plus the channel number plus one: channel 3 gives
        // 7700 + 3 + 1 = 7704.
        device.channels = {{0, "Till", 7701, "1"}, {3, "Door", 7704, "1"}};
        m_world->SetDevice(device);
        tagSimUser op{"operator", "op", false, false, {}};
        tagSimGrant d1;
        d1.deviceId = "D1";
        d1.channels = 0b01;
        tagSimGrant store;
        store.deviceId = "77";
        // One bit for each channel, counted from bit 0. Channel 0 is granted; channel 3 would need
        // 0b1000 and so stays without the right.
        store.channels = 0b01;
        op.grants = {d1, store};
        m_world->SetUser(op);
        DorvanRunPending(m_context->m_dorvan);
        GetOrgDirectory(m_context.get())->Reload();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // device 77.
        ASSERT_NE(GetOrgDirectory(m_context.get())->FindDevice("77"), nullptr);
        WriteMaps();
        m_map.ShowMap();
        // The window spans 20 to 1060 across and 20 to 750 down, so the wheel point 600, 300 lies
        // inside it.
        m_map.SetWindowPos(nullptr, 20, 20, 1040, 730, SWP_NOZORDER | SWP_NOACTIVATE);
        m_map.ShowWindow(SW_SHOW);
        kavo::test::PumpEvents();
        m_context->SetWindow(SLOT_MANAGE, &m_live);
        m_context->SetWindow(SLOT_PTZ_CONTROL, &m_ptz);
        // Comes last, so that requests posted during start-up are not counted by the tests.
        DorvanClearPostedRequests(m_context->m_dorvan);
    }

    // The slots are emptied while the two fake windows still exist and before the base class tears
    // down the context that points to them.
    void TearDown() override
    {
        m_context->SetWindow(SLOT_MANAGE, nullptr);
        m_context->SetWindow(SLOT_PTZ_CONTROL, nullptr);
        MapWindowFixture::TearDown();
    }

    virtual std::string User() const { return "admin"; }
    virtual std::string Password() const { return "admin"; }

    void PressSend()
    {
        m_map.GetDlgItem(1162)->SendMessage(BM_CLICK);
        kavo::test::PumpEvents();
    }

    // Copies the matching messages in the order they were posted and clears nothing, so counts add
    // up over a test.
    std::vector<tagLogicMsg> OfCode(int code)
    {
        std::vector<tagLogicMsg> out;
        for (const tagLogicMsg& request : Posted())
            if (request.code == code)
                out.push_back(request);
        return out;
    }

    CProbeLive m_live;
    CProbePtzPanel m_ptz;
};

class ProbeMapPaneCommandsOperator : public ProbeMapPaneCommands
{
protected:
    std::string User() const override { return "operator"; }
    std::string Password() const override { return "op"; }
};

TEST_F(ProbeMapPaneCommands, TheSendButtonSendsOncePer200Ms)
{
    kavo::test::CManualTimers timers;
    // The tick is static and outlives a test. Setting it to 0 and moving the clock on by 1000 ms
    // puts the first press well past the 200 ms limit.
    CPictureDlg::s_dwLastSendTick = 0;
    timers.Advance(1000);
    m_map.SetPaneChannel(0, "77", 3);
    m_map.RefreshTalkButton();
    PressSend();
    std::vector<tagLogicMsg> sent = OfCode(201);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetInt(4), 257);
    EXPECT_EQ(sent[0].GetInt(8), 0x4321);
    EXPECT_EQ(sent[0].GetInt(12), 3);
    EXPECT_EQ(sent[0].GetInt64(32), 0);
    EXPECT_EQ(sent[0].GetDeviceId(), "77");
    timers.Advance(150);
    PressSend();
    EXPECT_EQ(OfCode(201).size(), 1u);
    // 150 + 60 = 210 ms after the first send, so this press goes out. Only 60 ms have passed since
    // the refused one, which shows that a refused press does not restart the interval.
    timers.Advance(60);
    PressSend();
    EXPECT_EQ(OfCode(201).size(), 2u);
}

TEST_F(ProbeMapPaneCommands, NoFreeMainWindowSendsNothing)
{
    kavo::test::CManualTimers timers;
    CPictureDlg::s_dwLastSendTick = 0;
    timers.Advance(1000);
    m_live.freeWnd = -1;
    m_map.SetPaneChannel(0, "77", 0);
    m_map.RefreshTalkButton();
    PressSend();
    EXPECT_TRUE(OfCode(201).empty());
}

// Without the channel's right but with the device's: channel 0 of the device goes out.
TEST_F(ProbeMapPaneCommandsOperator, AChannelWithoutTheRightFallsBackToTheDevice)
{
    kavo::test::CManualTimers timers;
    CPictureDlg::s_dwLastSendTick = 0;
    timers.Advance(1000);
    m_map.SetPaneChannel(0, "77", 0);
    m_map.RefreshTalkButton();
    PressSend();
    std::vector<tagLogicMsg> sent = OfCode(201);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetInt(12), 0);
    // Moves past the send interval, so the next result depends on the rights alone.
    timers.Advance(1000);
    m_map.SetPaneChannel(0, "77", 3);
    PressSend();
    sent = OfCode(201);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].GetInt(12), 0);
    EXPECT_EQ(sent[1].GetDeviceId(), "77");
}

TEST_F(ProbeMapPaneCommands, TheWheelZoomsOnlyInMousePtzMode)
{
    m_map.SetPaneChannel(0, "77", 3);
    m_map.RefreshTalkButton();
    const HWND window = m_map.GetSafeHwnd();
    kavo::test::Wheel(window, 240, POINT{600, 300});
    EXPECT_TRUE(OfCode(602).empty());
    // The button switches the mouse PTZ mode; a second click below turns it off again.
    m_map.GetDlgItem(1160)->SendMessage(BM_CLICK);
    kavo::test::PumpEvents();
    ASSERT_EQ(m_map.m_bPanePtz, 1);
    // Offset 40 holds whole wheel notches of 120: 240 gives 2, 100 gives 0 and is still sent, and
    // -120 gives 1. The direction is at offset 8, 1 for forward and 2 for back.
    kavo::test::Wheel(window, 240, POINT{600, 300});
    kavo::test::Wheel(window, 100, POINT{600, 300});
    kavo::test::Wheel(window, -120, POINT{600, 300});
    kavo::test::PumpEvents();
    std::vector<tagLogicMsg> lens = OfCode(602);
    ASSERT_EQ(lens.size(), 3u);
    EXPECT_EQ(lens[0].GetInt(8), 1);
    EXPECT_EQ(lens[0].GetInt(12), 3);
    EXPECT_EQ(lens[0].GetInt64(32), 1);
    EXPECT_EQ(lens[0].GetInt64(40), 2);
    EXPECT_EQ(lens[0].GetDeviceId(), "77");
    EXPECT_EQ(lens[1].GetInt(8), 1);
    EXPECT_EQ(lens[1].GetInt64(40), 0);
    EXPECT_EQ(lens[2].GetInt(8), 2);
    EXPECT_EQ(lens[2].GetInt64(40), 1);
    // The mode off again: nothing.
    m_map.GetDlgItem(1160)->SendMessage(BM_CLICK);
    kavo::test::PumpEvents();
    kavo::test::Wheel(window, 240, POINT{600, 300});
    kavo::test::PumpEvents();
    EXPECT_EQ(OfCode(602).size(), 3u);
}

TEST_F(ProbeMapPaneCommands, APtzGestureWithoutAWindowAsksAndSendsNothing)
{
    // Records message boxes for the checks below. It is declared before the hook that refers to it
    // and so is destroyed after it.
    kavo::CRecordingResponder boxes;
    const kavo::CScopedUiResponder hook(boxes);
    m_map.SetPaneChannel(0, "77", 3);
    // Window -1 means none is selected: the user is told so and no 601 is posted. The same gesture
    // on window 0 goes out.
    m_map.OnPanePtz(-1, 2, 4);
    ASSERT_EQ(boxes.MessageBoxes().size(), 1u);
    EXPECT_STREQ(boxes.MessageBoxes()[0].text.GetString(), L"please select a monitor wnd first !");
    EXPECT_STREQ(boxes.MessageBoxes()[0].caption.GetString(), L"System Prompt");
    EXPECT_EQ(boxes.MessageBoxes()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_TRUE(OfCode(601).empty());
    m_map.OnPanePtz(0, 2, 4);
    std::vector<tagLogicMsg> ptz = OfCode(601);
    ASSERT_EQ(ptz.size(), 1u);
    EXPECT_EQ(ptz[0].GetInt(8), 2);
    EXPECT_EQ(ptz[0].GetInt(12), 3);
    EXPECT_EQ(ptz[0].GetInt64(32), 4);
    EXPECT_EQ(ptz[0].GetDeviceId(), "77");
}

// Reads the talk state where the operator sees it: in the first submenu of the pane's menu, by
// item position, and on the talk button.
class ProbeMapTalkStates : public ProbeMapPaneCommands
{
protected:
    CMenu* PaneItems() { return m_map.m_PaneMenu.GetSubMenu(0); }
    std::wstring ItemText(int position)
    {
        CString text;
        PaneItems()->GetMenuString(position, text, MF_BYPOSITION);
        return text.GetString();
    }
    bool Greyed(int position) { return (PaneItems()->GetMenuState(position, MF_BYPOSITION) & MF_GRAYED) != 0; }
    CxSkinButton& TalkButton() { return m_map.GetSkin().m_btnTalk; }
};

TEST_F(ProbeMapTalkStates, AnIdlePaneGreysItsItemsAndButtons)
{
    // Closing brings the pane to its idle state, with its items and buttons refreshed.
    m_map.ClosePaneVideo();
    ASSERT_NE(PaneItems(), nullptr);
    for (int position = 0; position <= 4; ++position)
        EXPECT_TRUE(Greyed(position)) << position;
    EXPECT_EQ(ItemText(4), L"Start Talk");
    EXPECT_STREQ(TalkButton().m_strCaption.GetString(), L"Start Talk");
    EXPECT_FALSE(TalkButton().IsWindowEnabled());
    EXPECT_FALSE(m_map.GetSkin().m_btnSend.IsWindowEnabled());
    EXPECT_FALSE(m_map.GetSkin().m_btnClose.IsWindowEnabled());
}

TEST_F(ProbeMapTalkStates, TheTalkStatesOfThePlayingPane)
{
    m_map.SetPaneChannel(0, "77", 3);
    // State 1 is a talk still being set up: the talk item and button are greyed, while sending
    // stays possible.
    m_live.talkState = 1;
    m_map.RefreshTalkButton();
    EXPECT_FALSE(Greyed(0));
    EXPECT_TRUE(Greyed(1));
    EXPECT_FALSE(Greyed(2));
    EXPECT_EQ(ItemText(4), L"VoiceTalkConning");
    EXPECT_TRUE(Greyed(4));
    EXPECT_STREQ(TalkButton().m_strCaption.GetString(), L"VoiceTalkConning");
    EXPECT_FALSE(TalkButton().IsWindowEnabled());
    EXPECT_TRUE(m_map.GetSkin().m_btnSend.IsWindowEnabled());

    // State 2 is an open talk. It belongs to D1 while the pane plays 77, so the pane still offers
    // to start one; only a match of the two ids gives "Close Talk".
    m_live.talkState = 2;
    m_live.talkDevice = "D1";
    m_map.RefreshTalkButton();
    EXPECT_EQ(ItemText(4), L"Start Talk");
    EXPECT_FALSE(Greyed(4));

    m_live.talkDevice = "77";
    m_map.RefreshTalkButton();
    EXPECT_EQ(ItemText(4), L"Close Talk");
    EXPECT_FALSE(Greyed(4));
    EXPECT_STREQ(TalkButton().m_strCaption.GetString(), L"Close Talk");
}

} // namespace
