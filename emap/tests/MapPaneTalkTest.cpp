// Voice talk from the map's video pane: the talk item and button follow the
// live view's talk block and the device's talk right, the talk command asks
// the live view to toggle the talk of the pane's window, and the map hands
// the live view its two video controls.

#include "emap/MapPaneTalk.h"
#include "emap/tests/MapTestWorld.h"

#include "core/roles/LiveViewTargets.h"
#include "platform/win/Menu.h"
#include "res/resource.h"

#include <string>
#include <vector>

namespace {

// One row of the rule's table. The pane's own device is not in it: the test passes "D1" for each
// row, so talkDevice is to be read as the other side of that comparison.
struct TalkCase
{
    const char* name;
    bool canTalk;
    int state;
    const char* talkDevice;
    const wchar_t* text;
    bool itemEnabled;
    bool buttonEnabled;
};

// State 0 or below is idle, 1 is a talk being set up, 2 a running talk. The "Close Talk" text
// needs the right, state 2 and the pane's own device together: with the right gone, a talk with D1
// still reads "Start Talk" and is disabled. "D" against "D1" shows that a shorter id which is a
// mere prefix does not match.
const TalkCase kTalkCases[] = {
    {"NoRight", false, 2, "D1", L"Start Talk", false, false},
    {"Idle", true, 0, "", L"Start Talk", true, true},
    {"NegativeIsIdle", true, -1, "", L"Start Talk", true, true},
    {"SettingUp", true, 1, "D1", L"VoiceTalkConning", false, false},
    {"TalkingWithThePaneDevice", true, 2, "D1", L"Close Talk", true, true},
    {"TalkingWithAnother", true, 2, "D2", L"Start Talk", true, true},
    {"PrefixIsAnotherDevice", true, 2, "D", L"Start Talk", true, true},
};

class MapPaneTalkRule : public ::testing::TestWithParam<TalkCase>
{
};

TEST_P(MapPaneTalkRule, TextAndStates)
{
    const TalkCase& c = GetParam();
    const tagMapPaneTalk talk = MapPaneTalkItem(c.canTalk, c.state, c.talkDevice, "D1");
    EXPECT_EQ(std::wstring(talk.text), std::wstring(c.text));
    EXPECT_EQ(talk.itemEnabled, c.itemEnabled);
    EXPECT_EQ(talk.buttonEnabled, c.buttonEnabled);
}

INSTANTIATE_TEST_SUITE_P(Cases, MapPaneTalkRule, ::testing::ValuesIn(kTalkCases),
                         [](const ::testing::TestParamInfo<TalkCase>& info) { return std::string(info.param.name); });

// The two ids are 32 and 36 characters long and differ only after the 32nd, so they count as the
// same device and the running talk is offered for closing.
TEST(MapPaneTalkRule, IdsCompareOverTheirFirst32Bytes)
{
    const std::string talk(32, 'A');
    const std::string pane = talk + "tail";
    EXPECT_EQ(std::wstring(MapPaneTalkItem(true, 2, talk.c_str(), pane.c_str()).text), L"Close Talk");
}

// The pop-up video window with a real video control: the map's enlarged pane.
class CTalkPopup : public CWnd, public IMapVideoPopupRole
{
public:
    // Taken from the real control, so the handle differs from the one of the map's own pane; the
    // hosting test relies on that.
    uint32_t GetVideoWndHandle() override { return m_ctrl.GetWndHandle(0); }
    void SetChannel(int, int, const char*) override {}
    // Returns false and leaves the outputs unwritten: this pop-up never holds a channel.
    bool GetChannel(std::string*, int*, int*) const override { return false; }
    void CloseVideo() override {}
    void PlaceWindow(int*, int*) override {}
    void SaveWindowRect() override {}
    void OnMsg(const tagLogicMsg&) override {}
    void ShowOpenError(int) override {}
    void UpdateControls() override { ++updates; }
    CVideowindowctrl1* GetVideoCtrl() override { return &m_ctrl; }

    CVideowindowctrl1 m_ctrl;
    int updates = 0;
};

// The live view as the map's pane reaches it: its talk block and toggle.
class CTalkLive : public CWnd, public IManageDlgMapTarget, public IManageDlgAlarmTarget
{
public:
    int FindFreeWnd() override { return -1; }
    bool IsWndOpen(PaneHandle) override { return false; }
    int GetTalkState(std::string* deviceId) override
    {
        *deviceId = talkDevice;
        return state;
    }
    void ShowSendToVmsDlg(int) override {}
    // Besides recording the pane, the toggle moves the talk block to "being set up" with D1. A
    // refresh that runs after the command therefore reads state 1, while one that ran before it
    // would still read the idle state; this is how the test tells the order.
    void ToggleVoiceTalkOfWnd(int pane) override
    {
        toggles.push_back(pane);
        state = 1;
        talkDevice = "D1";
    }

    int state = 0;
    std::string talkDevice;
    std::vector<int> toggles;
};

// Counts the menu refreshes only; the other calls have no effect.
class CTalkAlarm : public CWnd, public IAlarmDlgLiveTarget
{
public:
    void ShowVideoWndMenuWithResult(const tagLogicMsg&) override {}
    void ShowVideoWndMenu() override { ++menus; }
    int ShowLastAlarms() override { return 0; }
    int menus = 0;
};

// The map window between two doubles, the live view and the alarm centre, and a pop-up with a real
// control. The doubles are members of the fixture, and the context is given plain pointers to
// them.
class MapPaneTalkTest : public MapWindowFixture
{
protected:
    void AddParts(tagContextParts& parts) override
    {
        // The base's Start calls this while it builds the context, so the factory is registered
        // before the map window is created. It captures the fixture, which outlives the map.
        parts.peerWindows.Register(PEER_VIDEO_POPUP, [this](CWnd*) {
            auto popup = std::make_unique<CTalkPopup>();
            // The pop-up's window comes first, since the control below is created as its child.
            popup->CreateEx(0, nullptr, L"popup", WS_POPUP, 0, 0, 320, 240, HWND(), HMENU());
            popup->m_ctrl.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 320, 240), popup.get(), 1108);
            // The plain pointer is taken before the move, as ownership then passes to the caller.
            // It may be used only while that owner keeps the pop-up.
            m_popup = popup.get();
            return std::unique_ptr<CWnd>(std::move(popup));
        });
    }

    void SetUp() override
    {
        MapWindowFixture::SetUp();
        WriteMaps();
        m_map.ShowMap();
        m_context->SetWindow(SLOT_MANAGE, &m_live);
        m_context->SetWindow(SLOT_ALARM, &m_alarm);
    }

    void TearDown() override
    {
        // The slots are emptied first, so nothing reaches the doubles through the context while
        // the base destroys the map window and the context.
        m_context->SetWindow(SLOT_MANAGE, nullptr);
        m_context->SetWindow(SLOT_ALARM, nullptr);
        MapWindowFixture::TearDown();
    }

    // A copy of the fifth entry (index 4) of the pane menu's first submenu, as it is at the moment
    // of the call; fetch it again after each refresh.
    kavo::win::MenuItemView TalkItem()
    {
        return kavo::win::MenuItems(m_map.m_PaneMenu.GetSubMenu(0)->GetSafeHmenu()).at(4);
    }

    CxSkinButton& TalkButton() { return m_map.GetSkin().m_btnTalk; }

    CTalkPopup* m_popup = nullptr;
    CTalkLive m_live;
    CTalkAlarm m_alarm;
};

TEST_F(MapPaneTalkTest, TheTalkCommandTogglesTheTalkOfThePanesWindow)
{
    m_map.SetPaneChannel(0, "D1", 0);
    const int pane = static_cast<int>(m_map.GetVideoPane().GetWndHandle(0));
    // A handle of 0 would make the comparison of the toggled pane below meaningless.
    ASSERT_NE(pane, 0);
    m_map.SendMessage(WM_COMMAND, ID_MAP_TALK, 0);
    EXPECT_EQ(m_live.toggles, std::vector<int>{pane});
    EXPECT_EQ(m_alarm.menus, 1) << "the alarm centre's talk texts follow";
    // Refreshed after the toggle: the talk is being set up.
    EXPECT_EQ(TalkButton().m_strCaption, CString(L"VoiceTalkConning"));
    EXPECT_FALSE(TalkButton().IsWindowEnabled());
    EXPECT_EQ(TalkItem().text, CString(L"VoiceTalkConning"));
    EXPECT_NE(TalkItem().flags & MF_GRAYED, 0u);

    // The double never finishes setting up by itself. The test sets the running state and
    // refreshes, which enables the button again before it is clicked.
    m_live.state = 2;
    m_map.RefreshTalkButton();
    ASSERT_TRUE(TalkButton().IsWindowEnabled());
    TalkButton().SendMessage(BM_CLICK, 0, 0);
    EXPECT_EQ(m_live.toggles, (std::vector<int>{pane, pane})) << "the button is the same command";
}

TEST_F(MapPaneTalkTest, TheTalkButtonFollowsTheTalkBlockAndTheRight)
{
    // No channel has been given to the pane yet, so the button is off although the admin holds the
    // talk right.
    m_map.RefreshTalkButton();
    EXPECT_EQ(TalkButton().m_strCaption, CString(L"Start Talk"));
    EXPECT_FALSE(TalkButton().IsWindowEnabled()) << "idle pane";

    m_map.SetPaneChannel(0, "D1", 0);
    m_live.state = 2;
    m_live.talkDevice = "D1";
    m_map.RefreshTalkButton();
    EXPECT_EQ(TalkButton().m_strCaption, CString(L"Close Talk"));
    EXPECT_EQ(TalkItem().text, CString(L"Close Talk"));
    EXPECT_EQ(TalkItem().flags & MF_GRAYED, 0u);
    EXPECT_TRUE(TalkButton().IsWindowEnabled());

    // State stays 2 and only the device changes: the text goes back to "Start Talk", but the item
    // stays usable.
    m_live.talkDevice = "D2";
    m_map.RefreshTalkButton();
    EXPECT_EQ(TalkButton().m_strCaption, CString(L"Start Talk")) << "talking with another device";
    EXPECT_EQ(TalkItem().flags & MF_GRAYED, 0u);

    // Takes the right from the directory's own record of D1. The next refresh sees it, so the
    // right is looked up each time and not kept from an earlier one.
    GetOrgDirectory(m_context.get())->FindDevice("D1")->rights.rightValue11 = 0;
    m_map.RefreshTalkButton();
    EXPECT_EQ(TalkButton().m_strCaption, CString(L"Start Talk"));
    EXPECT_NE(TalkItem().flags & MF_GRAYED, 0u) << "no talk right";
    EXPECT_FALSE(TalkButton().IsWindowEnabled());

    m_map.SetPaneChannel(0, "D9", 0);
    m_map.RefreshTalkButton();
    EXPECT_NE(TalkItem().flags & MF_GRAYED, 0u) << "a device the directory does not know";
}

TEST_F(MapPaneTalkTest, TheMapHostsItsPaneAndThePopupsControlForTheLiveView)
{
    auto* host = dynamic_cast<IVideoCtrlHost*>(&m_map);
    ASSERT_NE(host, nullptr);
    CVideowindowctrl1* pane = host->GetVideoCtrlOfKind(VIDEO_CTRL_MAP);
    ASSERT_NE(pane, nullptr);
    // The same handle is index 0 in the pane's control and, further down, -1 in the pop-up's: a
    // control knows its own windows only, which lets a caller find the owner of a handle.
    EXPECT_EQ(pane->GetWndIndex(m_map.GetVideoPane().GetWndHandle(0)), 0);
    ASSERT_NE(m_popup, nullptr);
    CVideowindowctrl1* full = host->GetVideoCtrlOfKind(VIDEO_CTRL_MAP_FULL);
    EXPECT_EQ(full, &m_popup->m_ctrl);
    EXPECT_EQ(full->GetWndIndex(m_map.GetVideoPane().GetWndHandle(0)), -1) << "each pane has its own handle";
    for (int kind : {VIDEO_CTRL_NONE, VIDEO_CTRL_PANEL, VIDEO_CTRL_ALARM, VIDEO_CTRL_ZOOM})
        EXPECT_EQ(host->GetVideoCtrlOfKind(kind), nullptr) << kind;

    // The count is compared with its earlier value, because showing the map may already have
    // updated the pop-up.
    const int before = m_popup->updates;
    m_map.RefreshFullPaneButtons();
    EXPECT_EQ(m_popup->updates, before + 1) << "the enlarged pane's buttons are the pop-up's";
}

} // namespace
