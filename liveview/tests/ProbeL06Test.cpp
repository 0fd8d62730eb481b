// The layout picker's MaxScreen at its bounds: each value from 1 to 99
// disables both forms of every layout with more windows; others none.

#include "liveview/tests/LiveTestWorld.h"

#include "liveview/ScreenDlg.h"

#include <cstring>

namespace livetest {
namespace {

class ProbeL06Picker : public LiveViewFixture
{
protected:
    std::set<int> DisabledCounts()
    {
        CScreenDlg* picker = panel.GetScreenDlg();
        std::set<int> normal;
        std::set<int> wide;
        for (int i = 0; i < kScreenButtonCount; ++i) {
            if (kScreenButtons[i].count == 0 || picker->m_Skin.m_Buttons[i].IsWindowEnabled())
                continue;
            (kScreenButtons[i].command < 4730 ? normal : wide).insert(kScreenButtons[i].count);
        }
        EXPECT_EQ(normal, wide);
        return normal;
    }
};

TEST_F(ProbeL06Picker, MaxScreenBoundsDisableOnlyLargerLayouts)
{
    const std::set<int> aboveOne{4, 6, 8, 9, 10, 13, 16, 20, 25, 36, 64, 100};
    struct Case { const wchar_t* maxScreen; std::set<int> disabled; };
    const Case cases[] = {
        {L"1", aboveOne},
        {L"3", aboveOne},
        {L"4", {6, 8, 9, 10, 13, 16, 20, 25, 36, 64, 100}},
        {L"9", {10, 13, 16, 20, 25, 36, 64, 100}},
        {L"12", {13, 16, 20, 25, 36, 64, 100}},
        {L"63", {64, 100}},
        {L"99", {100}},
        {L"101", {}},
        {L"-4", {}},
    };
    CreatePanel();
    ASSERT_NE(panel.GetScreenDlg(), nullptr);
    for (const Case& c : cases) {
        app.maxScreen = c.maxScreen;
        for (CxSkinButton& button : panel.GetScreenDlg()->m_Skin.m_Buttons)
            button.EnableWindow(TRUE);
        panel.GetScreenDlg()->ApplyMaxScreen();
        EXPECT_EQ(DisabledCounts(), c.disabled) << Text(c.maxScreen);
    }
}

// State icons of one window: each alarm kind, the record state, the talk
// block's state and channel, the talk-recording setting and the control kind,
// each changed alone from a window with nothing to show.
class ProbeL06Icons : public LiveViewFixture
{
protected:
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        CreatePanel();
        CreatePeers();
    }
};

TEST_F(ProbeL06Icons, EachInputOfTheStateIconsAlone)
{
    struct Case
    {
        const char* what;
        int kind;
        int alarmKind;    // alarm active on ("N1", alarmChannel), 0 none
        int alarmChannel;
        int recordState;
        int talkState;
        int talkChannel;
        const wchar_t* talkRecord;
        unsigned icons;
    };
    const Case cases[] = {
        {"nothing", VIDEO_CTRL_PANEL, 0, 0, 0, 0, 0, L"0", 0u},
        {"motion alarm on a panel window", VIDEO_CTRL_PANEL, 3, 0, 0, 0, 0, L"0", 1u << 3},
        {"alarm kind 1 in the alarm centre", VIDEO_CTRL_ALARM, 1, 0, 0, 0, 0, L"0", 1u << 1},
        {"alarm kind 4 in the enlarged map pane", VIDEO_CTRL_MAP_FULL, 4, 0, 0, 0, 0, L"0", 1u << 4},
        {"alarm kind 2 shows nothing", VIDEO_CTRL_PANEL, 2, 0, 0, 0, 0, L"0", 0u},
        {"alarm on another channel", VIDEO_CTRL_PANEL, 3, 1, 0, 0, 0, L"0", 0u},
        {"record state 2", VIDEO_CTRL_PANEL, 0, 0, 2, 0, 0, L"0", 1u << 5},
        {"record state -1", VIDEO_CTRL_PANEL, 0, 0, -1, 0, 0, L"0", 0u},
        {"talk with talk recording", VIDEO_CTRL_PANEL, 0, 0, 0, 2, 0, L"1", 1u << 8},
        {"talk without talk recording", VIDEO_CTRL_PANEL, 0, 0, 0, 2, 0, L"0", 1u << 7},
        {"talk on another channel", VIDEO_CTRL_PANEL, 0, 0, 0, 2, 1, L"0", 0u},
        {"talk not yet talking", VIDEO_CTRL_PANEL, 0, 0, 0, 1, 0, L"0", 0u},
    };
    for (const Case& c : cases) {
        const int index = 0;
        const PaneHandle pane = Pane(c.kind, index);
        panel.UpdateWndStateIcons(0, "N1", 0, pane, c.kind);
        module.alarms.clear();
        if (c.alarmKind)
            module.alarms.insert({"N1", c.alarmChannel, c.alarmKind});
        module.recordState = c.recordState;
        panel.m_talk.state = c.talkState;
        std::strcpy(panel.m_talk.deviceId, "N1");
        panel.m_talk.channel = c.talkChannel;
        app.talkRecord = c.talkRecord;
        panel.UpdateWndStateIcons(1, "N1", 0, pane, c.kind);
        EXPECT_EQ(PaneState(c.kind, index).icons, c.icons) << c.what;
        panel.m_talk.state = 0;
    }
}

// A text reaches window 0 of the map's video pane and of its enlarged pane,
// each found by the control that owns the handle.
TEST_F(ProbeL06Icons, TextReachesBothMapPanes)
{
    const struct { int kind; const char* text; } cases[] = {
        {VIDEO_CTRL_MAP, "Map text"},
        {VIDEO_CTRL_MAP_FULL, "Enlarged text"},
    };
    for (const auto& c : cases) {
        panel.ShowTextInWnd(static_cast<int>(Pane(c.kind, 0)), CString(c.text));
        EXPECT_EQ(Text(PaneState(c.kind, 0).text), c.text) << c.kind;
    }
}

// An "IPC" device names its channel with its own name for the video-channel
// kind and the alarm-input kind alike.
TEST_F(ProbeL06Icons, DisplayNameKindsOfAnIpcDevice)
{
    for (const int kind : {DISPLAY_NODE_CHANNEL, DISPLAY_NODE_ALARM_INPUT}) {
        CString device = L"-";
        CString channel = L"-";
        panel.GetChannelDisplayName("C1", 0, kind, &device, &channel);
        EXPECT_EQ(device, CString(L"Cam 1")) << kind;
        EXPECT_EQ(channel, CString(L"Cam 1")) << kind;
    }
}

// MaxScreen at the panel's initialisation: the largest grid count not above
// it goes to the control (1 below 1 or from 100 on; nothing for "100"), and
// from 1 to 99 the split buttons of larger counts are disabled.
class ProbeL06PanelMax : public LiveViewFixture
{
protected:
    const CPaneGrid& Grid() { return CGridWidget::FromHandle(panel.m_VideoCtrl.GetSafeHwnd())->State().grid; }
    bool SplitEnabled(UINT command) { return panel.GetDlgItem(static_cast<int>(command))->IsWindowEnabled() != FALSE; }
};

TEST_F(ProbeL06PanelMax, MaxScreenValuesAtInitialisation)
{
    const struct { UINT command; int count; } splits[] = {
        {4996, 1},  {4997, 4},  {4998, 6},  {4999, 8},  {5000, 9},  {5001, 10},
        {5002, 13}, {5003, 16}, {5004, 20}, {5005, 25}, {5006, 36}, {5007, 64},
    };
    struct Case { const wchar_t* maxScreen; int maxCount; int disabledAbove; };  // disabledAbove 0: none
    const Case cases[] = {
        {L"17", 16, 17}, {L"3", 1, 3}, {L"4", 4, 4}, {L"99", 64, 99}, {L"63", 36, 63},
        {L"0", 1, 0},    {L"-5", 1, 0}, {L"150", 1, 0}, {L"100", 100, 0},
    };
    app.startScreenCount = L"1";
    for (const Case& c : cases) {
        app.maxScreen = c.maxScreen;
        CreatePanel();
        EXPECT_EQ(Grid().MaxCount(), c.maxCount) << Text(c.maxScreen);
        for (const auto& split : splits)
            EXPECT_EQ(SplitEnabled(split.command), c.disabledAbove == 0 || split.count <= c.disabledAbove)
                << Text(c.maxScreen) << " split " << split.count;
        panel.DestroyWindow();
    }
}

} // namespace
} // namespace livetest
