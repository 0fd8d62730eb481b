// The remote keypad: what each key sends, and to which stream, what it tells
// the bottom bar, and where it opens.

#include "liveview/tests/LiveTestWorld.h"

#include "core/events/RoutingMessages.h"
#include "liveview/RemoteDlg.h"
#include "liveview/RemoteKeys.h"
#include "platform/testing/Pump.h"
#include "platform/win/Monitor.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace livetest {
namespace {

TEST(RemoteKeys, EachKeySendsItsCodeInThePresetRequest)
{
    struct Case { const wchar_t* key; int code; };
    const Case cases[] = {
        {L"One", 1},     {L"Nine", 9},   {L"Zero", 32},  {L"EnterNumber", 15}, {L"Up", 10},
        {L"Down", 11},   {L"Left", 12},  {L"Right", 13}, {L"Esc", 14},         {L"Enter", 15},
        {L"JumpIn", 20}, {L"Slow", 22},  {L"Play", 18},  {L"Stop", 14},        {L"Quick", 23},
        {L"JumpOut", 21}, {L"Menu", 15}, {L"Muli", 17},  {L"Aid", 19},         {L"Record", 16},
        {L"Info", 24},   {L"Out", 14},
    };
    for (const Case& c : cases) {
        const tagRemoteKey* found = nullptr;
        for (const tagRemoteKey& key : kRemoteKeys)
            if (CString(key.skinKey) == c.key)
                found = &key;
        ASSERT_NE(found, nullptr) << kavo::ToNarrow(c.key, CP_UTF8);
        EXPECT_EQ(found->code, c.code) << kavo::ToNarrow(c.key, CP_UTF8);
    }
    const tagLogicMsg request = MakeRemoteKeyRequest(32, "N1", 1);
    EXPECT_EQ(request.code, DORVAN_PTZ_PRESET);
    EXPECT_EQ(request.GetInt(PresetField::kOperation), 1);
    EXPECT_EQ(request.GetInt(PresetField::kChannel), 1);
    EXPECT_EQ(request.GetInt64(PresetField::kNumber), 32);
    EXPECT_EQ(request.GetDeviceId(), "N1");
    EXPECT_EQ(request.GetPathText(), "111");
    EXPECT_EQ(request.result, 0);
}

// Stands for the bottom bar: records the keypad's messages as they arrive, so
// a sent one is there when the call returns and a posted one only after the
// queue is pumped.
class CBarRecorder : public CWnd
{
public:
    std::vector<std::string> got;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KAVO_KEYPAD_SHOWN || message == WM_KAVO_KEYPAD_HIDDEN)
            got.push_back(message == WM_KAVO_KEYPAD_SHOWN ? "shown" : "hidden");
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class RemoteDlgTest : public LiveViewFixture
{
protected:
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        CreatePanel();
        ASSERT_TRUE(bar.CreateEx(0, nullptr, L"bar", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU()));
        m_context->SetWindow(SLOT_BOTTOM_TOOL, &bar);
        keypad = panel.GetRemoteDlg();
        ASSERT_NE(keypad, nullptr);
        // The keys work the camera: the user controls the fixture's devices.
        for (const char* id : {"N1", "C1"})
            Control(id, true);
    }
    void Control(const char* id, bool control)
    {
        CFLDevice* device = GetOrgDirectory(m_context.get())->FindDevice(id);
        ASSERT_NE(device, nullptr);
        device->rights.rightValue11 = control ? 1 : 0;
        std::fill(std::begin(device->rights.channelThirdRight), std::end(device->rights.channelThirdRight),
                  control ? 1 : 0);
    }
    void TearDown() override
    {
        m_context->SetWindow(SLOT_BOTTOM_TOOL, nullptr);
        LiveViewFixture::TearDown();
        bar.DestroyWindow();
    }
    CxSkinButton& Key(UINT id)
    {
        for (int i = 0; i < kRemoteKeyCount; ++i)
            if (kRemoteKeys[i].id == id)
                return keypad->m_Skin.m_Keys[i];
        return keypad->m_Skin.m_Keys[0];
    }

    CBarRecorder bar;
    CRemoteDlg* keypad = nullptr;
};

TEST_F(RemoteDlgTest, KeySendsToTheDevicePlayingInTheSelectedWindow)
{
    panel.SelectWnd(1);
    module.windows[Pane(VIDEO_CTRL_PANEL, 1)] = {tagPlayInfo{"N1", 1, 0, static_cast<int32_t>(Pane(VIDEO_CTRL_PANEL, 1)), 1, 1}};
    module.ClearRequests();
    keypad->SendMessage(WM_COMMAND, 1075);
    keypad->SendMessage(WM_COMMAND, 1086);
    const std::vector<tagLogicMsg> sent = module.Requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].GetInt64(PresetField::kNumber), 32) << "zero sends 32";
    EXPECT_EQ(sent[0].GetDeviceId(), "N1");
    EXPECT_EQ(sent[0].GetInt(PresetField::kChannel), 1);
    EXPECT_EQ(sent[1].GetInt64(PresetField::kNumber), 14) << "stop sends 14";
}

// A camera watched without control takes no key.
TEST_F(RemoteDlgTest, KeysGoOnlyToACameraTheUserControls)
{
    Control("N1", false);
    panel.SelectWnd(1);
    const int pane = static_cast<int>(Pane(VIDEO_CTRL_PANEL, 1));
    module.windows[pane] = {CFakeDorvan::Entry("N1", 1, pane, 1, 1)};
    module.ClearRequests();
    keypad->SendMessage(WM_COMMAND, 1075);
    EXPECT_TRUE(module.Requests().empty());
    Control("N1", true);
    keypad->SendMessage(WM_COMMAND, 1075);
    EXPECT_EQ(module.Requests().size(), 1u);
}

TEST_F(RemoteDlgTest, ClosedWindowDisablesEveryKeyButOut)
{
    panel.SelectWnd(2);
    keypad->UpdateKeys();
    for (int i = 0; i < kRemoteKeyCount; ++i)
        EXPECT_EQ(keypad->m_Skin.m_Keys[i].IsWindowEnabled() != FALSE, kRemoteKeys[i].id == kRemoteOutId)
            << kavo::ToNarrow(kRemoteKeys[i].skinKey, CP_UTF8);
    EXPECT_FALSE(Key(kRemoteExitId).IsWindowEnabled()) << "Exit follows the window too";
}

TEST_F(RemoteDlgTest, OpeningIsSentToTheBarAndClosingIsPosted)
{
    keypad->ShowKeypad();
    EXPECT_TRUE(keypad->IsWindowVisible());
    ASSERT_EQ(bar.got, std::vector<std::string>{"shown"}) << "sent: there before any pumping";

    CRect first;
    keypad->GetWindowRect(&first);
    keypad->ShowKeypad();
    CRect again;
    keypad->GetWindowRect(&again);
    EXPECT_EQ(again, first) << "a visible keypad only takes the focus";
    EXPECT_EQ(bar.got.size(), 1u);

    keypad->SendMessage(WM_COMMAND, kRemoteExitId);
    EXPECT_FALSE(keypad->IsWindowVisible());
    EXPECT_EQ(bar.got.size(), 1u) << "posted: not there before pumping";
    kavo::test::PumpEvents();
    ASSERT_GE(bar.got.size(), 2u);
    for (size_t i = 1; i < bar.got.size(); ++i)
        EXPECT_EQ(bar.got[i], "hidden");
}

// In full-screen mode the keypad lies 345 left of the monitor's right edge
// and 300 above its bottom; otherwise so from the panel's corner, at the
// size it has without a skin.
TEST_F(RemoteDlgTest, KeypadSitsAboveTheMonitorsCornerInFullScreenElseAboveThePanels)
{
    // The main window's monitor: the one screen of the test's display.
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(::GetMonitorInfo(::MonitorFromWindow(panel.GetSafeHwnd(), MONITOR_DEFAULTTONEAREST), &info));
    const CRect monitor(info.rcMonitor);
    panel.m_rcMonitor = monitor;
    panel.SetFullScreenMode(1);
    ASSERT_EQ(panel.m_bFullScreen, 1);
    keypad->ShowKeypad();
    CRect place;
    keypad->GetWindowRect(&place);
    EXPECT_EQ(place.TopLeft(), CPoint(monitor.right - 345, monitor.Height() - 300));
    keypad->ShowWindow(SW_HIDE);
    panel.SetFullScreenMode(0);
    CRect owner;
    panel.GetWindowRect(&owner);
    keypad->ShowKeypad();
    keypad->GetWindowRect(&place);
    EXPECT_EQ(place.TopLeft(), CPoint(owner.right - 345, owner.bottom - 300));
    EXPECT_EQ(place.Size(), CSize(270, 230)) << "without a skin";
}

// The shipped skin (the test program's folder has none) is wider than 270:
// its right-hand keys and close box stay inside the keypad.
TEST_F(RemoteDlgTest, KeypadTakesTheSkinsSizeAndHoldsEveryKey)
{
    keypad->m_Skin.Init(keypad, L"/Interface/remote_config.ini", L"Interface", CString(std::getenv("KAVO_BIN_DIR")), 0);
    const SIZE size = keypad->m_Skin.GetMainWindowSize();
    ASSERT_GT(size.cx, 270);
    keypad->m_Skin.m_nWidth = size.cx;
    keypad->m_Skin.m_nHeight = size.cy;
    keypad->ShowKeypad();
    CRect place;
    keypad->GetWindowRect(&place);
    EXPECT_EQ(place.Size(), CSize(size));
    CRect client;
    keypad->GetClientRect(&client);
    for (int i = 0; i < kRemoteKeyCount; ++i) {
        CRect key;
        keypad->m_Skin.m_Keys[i].GetWindowRect(&key);
        keypad->ScreenToClient(&key);
        EXPECT_TRUE(client.PtInRect(key.TopLeft()) && key.right <= client.right && key.bottom <= client.bottom)
            << kavo::ToNarrow(kRemoteKeys[i].skinKey, CP_UTF8) << " lies outside the keypad";
    }
}

// "Out" is a key like the others: it sends 14 and the keypad stays; only
// "Exit" hides it.
TEST_F(RemoteDlgTest, OutSendsItsKeyAndOnlyExitHidesTheKeypad)
{
    panel.SelectWnd(1);
    module.windows[Pane(VIDEO_CTRL_PANEL, 1)] = {tagPlayInfo{"N1", 1, 0, static_cast<int32_t>(Pane(VIDEO_CTRL_PANEL, 1)), 1, 1}};
    keypad->ShowKeypad();
    module.ClearRequests();
    keypad->SendMessage(WM_COMMAND, kRemoteOutId);
    const std::vector<tagLogicMsg> sent = module.Requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetInt64(PresetField::kNumber), 14);
    EXPECT_TRUE(keypad->IsWindowVisible()) << "Out sends its key only";
    keypad->SendMessage(WM_COMMAND, kRemoteExitId);
    EXPECT_FALSE(keypad->IsWindowVisible());
    kavo::test::PumpEvents();
    EXPECT_EQ(bar.got.back(), "hidden");
}

// Each key's command through the keypad sends its own code; a stream only
// open (state 0) is no playing stream: empty device id and channel 0.
TEST_F(RemoteDlgTest, EveryKeySendsItsCodeAndOnlyAPlayingStreamIsTheTarget)
{
    struct Case { UINT id; int64_t code; };
    const Case cases[] = {
        {1066, 1},  {1067, 2},  {1068, 3},  {1069, 4},  {1070, 5},  {1071, 6},  {1072, 7},  {1073, 8},
        {1074, 9},  {1075, 32}, {1076, 15}, {1077, 10}, {1078, 11}, {1079, 12}, {1080, 13}, {1081, 14},
        {1082, 15}, {1083, 20}, {1084, 22}, {1085, 18}, {1086, 14}, {1087, 23}, {1088, 21}, {1089, 15},
        {1090, 17}, {1091, 19}, {1092, 16}, {1093, 24},
    };
    panel.SelectWnd(1);
    const int pane = static_cast<int>(Pane(VIDEO_CTRL_PANEL, 1));
    module.windows[pane] = {CFakeDorvan::Entry("N1", 2, pane, 1, 1)};
    for (const Case& c : cases) {
        module.ClearRequests();
        keypad->SendMessage(WM_COMMAND, c.id);
        const std::vector<tagLogicMsg> sent = module.Requests();
        ASSERT_EQ(sent.size(), 1u) << c.id;
        EXPECT_EQ(sent[0].GetInt64(PresetField::kNumber), c.code) << c.id;
        EXPECT_EQ(sent[0].GetInt(PresetField::kOperation), 1) << c.id;
        EXPECT_EQ(sent[0].GetInt(PresetField::kChannel), 2) << c.id;
        EXPECT_EQ(sent[0].GetDeviceId(), "N1") << c.id;
    }
    // A stream only open names no camera: the key goes to none (no camera
    // is the user's to control).
    struct Target { int state; size_t sent; };
    const Target targets[] = {{0, 0u}, {1, 1u}};
    for (const Target& t : targets) {
        module.windows[pane] = {CFakeDorvan::Entry("N1", 2, pane, t.state, 1)};
        module.ClearRequests();
        keypad->SendMessage(WM_COMMAND, 1066);
        const std::vector<tagLogicMsg> sent = module.Requests();
        ASSERT_EQ(sent.size(), t.sent) << t.state;
        if (t.sent == 0)
            continue;
        EXPECT_EQ(sent[0].GetDeviceId(), "N1");
        EXPECT_EQ(sent[0].GetInt(PresetField::kChannel), 2);
    }
}

} // namespace
} // namespace livetest
