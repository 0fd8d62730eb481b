// The PTZ panel on the live-view panel of a small world: the repeating
// buttons on the layer's clock, the speed, the picture modes, following the
// selected window, the outputs, the channel keys, the control keyboard's
// commands that go through the panel, the size switch, the target's bounds and
// the presets' answers, list and file.

#include "liveview/tests/PtzPanelFixture.h"

#include "core/events/BoardCommandPump.h"
#include "core/events/EventRouting.h"
#include "liveview/BottomToolDlg.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/marlet/GridMouse.h"
#include "platform/win/UiHook.h"
#include "res/resource.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace livetest {
namespace {

// Puts a PTZ panel through simulated clicks, held buttons, grid events, keyboard frames and
// platform answers, and checks the requests the module recorded and the state the panel shows. A
// test usually calls Play to put a stream in a window, then SelectWnd so that the panel follows
// it, then gives the input and filters the recorded requests by code with Requests. Preset files
// are written before the window is selected, because selecting it is what reads them. A stream
// changed under an already selected window reaches the buttons through a refresh. The fixture's
// bar records the messages sent to the bottom bar, and two tests put the real bar in its slot
// instead.
class PTZControlDlgTest : public PtzPanelFixture
{
};

// The press itself sends the first move and the timer sends one more every 60 ms, so 200 ms of
// holding gives four. The speed is read again for each repeat, not kept from the press.
TEST_F(PTZControlDlgTest, HoldingUpRepeatsEvery60MsWithTheSpeedThenInForce)
{
    // The clock is replaced before the press, so the repeat timer runs only when the test advances
    // it.
    kt::CManualTimers timers;
    Play(0, "N1", 1);
    panel.SelectWnd(0);
    ASSERT_TRUE(ptz->AreControlsEnabled());
    // Drops whatever playing and selecting may have posted, so the counts below start with the
    // press.
    module.ClearRequests();

    Press(ptz->DockedSkin().m_btnUp);
    std::vector<size_t> counts{Requests(DORVAN_PTZ_MOVE).size()};
    for (int tick = 0; tick < 3; ++tick) {
        // The speed changes after the repeat at 120 ms and before the one at 180 ms, so just the
        // fourth move can carry 8.
        if (tick == 2)
            SetSpeed(8);
        timers.Advance(60);
        counts.push_back(Requests(DORVAN_PTZ_MOVE).size());
    }
    timers.Advance(20); // 200 ms held
    EXPECT_EQ(counts, (std::vector<size_t>{1, 2, 3, 4})) << "at 0, 60, 120 and 180 ms";
    Release(ptz->DockedSkin().m_btnUp);
    // Four more repeats would fall due in these 240 ms if the release had left the timer running.
    timers.Advance(240);
    const std::vector<tagLogicMsg> moves = Requests(DORVAN_PTZ_MOVE);
    ASSERT_EQ(moves.size(), 4u) << "the release sends nothing";
    for (size_t i = 0; i < moves.size(); ++i) {
        EXPECT_EQ(moves[i].GetInt(PtzField::kValue), 1);
        EXPECT_EQ(moves[i].GetInt(PtzField::kChannel), 1);
        EXPECT_EQ(moves[i].GetDeviceId(), "N1");
        // Moves 0 to 2 left at 0, 60 and 120 ms with the starting speed 5; move 3 left at 180 ms
        // with 8.
        EXPECT_EQ(moves[i].GetInt64(PtzField::kWide1), i < 3 ? 5 : 8) << i;
    }
}

// The map knows the panel only as an interface found in the window table, so the panel must be
// registered in its slot and the speed must be readable through that interface.
TEST_F(PTZControlDlgTest, TheMapReadsThePanelsSpeedThroughTheWindowTable)
{
    SetSpeed(8);
    // The cast yields null if the slot is empty or its window does not implement the interface,
    // which the assertion below tells apart from a wrong speed.
    auto* map = dynamic_cast<IPTZControlMapTarget*>(CCommonData::PeekInstance()->GetWindow(SLOT_PTZ_CONTROL));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetPtzSpeed(), 8);
}

// A lens request holds the operation in kValue, the part in kWide1 and the speed in kWide2, unlike
// a move, whose speed is in kWide1. Here 2 and 1 mean reduce and zoom.
TEST_F(PTZControlDlgTest, ZoomHeldAfterTheSpeedMovedCarriesTheNewSpeed)
{
    kt::CManualTimers timers;
    Play(0, "N1", 0);
    panel.SelectWnd(0);
    Press(ptz->DockedSkin().m_btnZoomOut);
    SetSpeed(8);
    timers.Advance(60);
    // Capture is taken away with no button-up message, as when another window grabs the mouse. The
    // hold has to end here too, or the camera would keep zooming.
    ptz->DockedSkin().m_btnZoomOut.SendMessage(WM_CAPTURECHANGED, 0, 0);
    // Two repeats would be due in 120 ms, so a count of two requests proves that the timer
    // stopped.
    timers.Advance(120);
    const std::vector<tagLogicMsg> lens = Requests(DORVAN_PTZ_LENS);
    ASSERT_EQ(lens.size(), 2u) << "losing the mouse ends the hold";
    EXPECT_EQ(lens[0].GetInt(PtzField::kValue), 2);
    EXPECT_EQ(lens[0].GetInt64(PtzField::kWide1), 1);
    EXPECT_EQ(lens[0].GetInt64(PtzField::kWide2), 5);
    EXPECT_EQ(lens[1].GetInt64(PtzField::kWide2), 8);
}

// Compares three windows: 0 plays, 1 has a stream that is open but not playing, and 2 has no
// stream. Only the first gives the panel a target.
TEST_F(PTZControlDlgTest, WithoutAPlayingStreamTheControlsAreOffAndSilent)
{
    kt::CManualTimers timers;
    Play(0, "N1", 0);
    // The last argument is the play state; 0 leaves the stream in the window without playing.
    Play(1, "N1", 1, 0);
    panel.SelectWnd(0);
    EXPECT_TRUE(ptz->AreControlsEnabled());
    panel.SelectWnd(1);
    EXPECT_FALSE(ptz->AreControlsEnabled());
    EXPECT_FALSE(kt::IsEnabled(ptz->DockedSkin().m_btnUp.GetSafeHwnd()));
    EXPECT_FALSE(kt::IsEnabled(ptz->PageButton(IDC_PTZ_GOTO_PRESET).GetSafeHwnd()));
    // The close button stays enabled without a target, so the operator can still put the panel
    // away.
    EXPECT_TRUE(kt::IsEnabled(ptz->DockedSkin().m_btnClose.GetSafeHwnd()));
    module.ClearRequests();
    // The send methods are called directly, past the disabled buttons, so this shows that sending
    // checks the target itself and does not rely on the buttons being off.
    ptz->SendMove(4, 5);
    ptz->SendLens(15, 1, 5);
    panel.SelectWnd(2);
    ptz->SendMove(4, 5);
    EXPECT_TRUE(module.Requests().empty());
    EXPECT_FALSE(ptz->GetShownKey());
}

// The shown channel depends on the stream's state and not just on its presence: it is lost when
// the stream stops and comes back when it plays again in the same window.
TEST_F(PTZControlDlgTest, AStreamThatStopsPlayingLosesTheShownChannel)
{
    Play(0, "N1", 0);
    panel.SelectWnd(0);
    ASSERT_TRUE(ptz->GetShownKey());
    Play(0, "N1", 0, 0); // still open, no longer playing (event 403 of its device)
    // Play alters only what the module reports; the panel's buttons and shown key follow when it
    // is refreshed.
    ptz->RefreshForCurrentWnd();
    EXPECT_FALSE(ptz->AreControlsEnabled());
    EXPECT_FALSE(ptz->GetShownKey());
    Play(0, "N1", 0);
    ptz->RefreshForCurrentWnd();
    EXPECT_TRUE(ptz->AreControlsEnabled());
    // The key is optional, so its presence is asserted before it is dereferenced.
    ASSERT_TRUE(ptz->GetShownKey());
    EXPECT_EQ(ptz->GetShownKey()->deviceId, "N1");
    EXPECT_EQ(ptz->GetShownKey()->channel, 0);
}

// Mouse PTZ and positioning are modes of the grid window, and switching one on switches the other
// off. The check covers both the grid's state and the buttons that mirror it.
TEST_F(PTZControlDlgTest, MousePtzAndPositioningExcludeEachOther)
{
    Play(0, "N1", 0);
    panel.SelectWnd(0);
    CVideowindowctrl1& ctrl = panel.m_VideoCtrl;
    kt::Click(ptz->DockedSkin().m_btnSimulate.GetSafeHwnd());
    EXPECT_EQ(ctrl.IsWndPtzSimulate(0), 1);
    kt::Click(ptz->DockedSkin().m_btnPosition.GetSafeHwnd());
    EXPECT_EQ(ctrl.IsWndPtzSimulate(0), 0);
    EXPECT_EQ(ctrl.IsWndPositioning(0), 1);
    EXPECT_TRUE(ptz->DockedSkin().m_btnPosition.m_bChecked);
    // The full-screen skin has its own copy of the button, and it must follow a click made in the
    // docked skin, or the two looks would disagree after a switch.
    EXPECT_TRUE(ptz->FullScreenSkin().m_btnPosition.m_bChecked);
    EXPECT_FALSE(ptz->DockedSkin().m_btnSimulate.m_bChecked);
    kt::Click(ptz->DockedSkin().m_btnSimulate.GetSafeHwnd());
    EXPECT_EQ(ctrl.IsWndPositioning(0), 0);
    EXPECT_EQ(ctrl.IsWndPtzSimulate(0), 1);
    EXPECT_TRUE(Requests(DORVAN_PTZ_MOVE).empty()) << "the mode switch posts no request";

    // Hiding the panel ends the mode, since its button is then out of reach.
    ptz->OnPanelHidden();
    EXPECT_EQ(ctrl.IsWndPtzSimulate(0), 0);
}

// Follows mouse input from the grid's window to the camera request, and then checks that the same
// input does nothing once the stream stops.
TEST_F(PTZControlDlgTest, TheGridsMouseSteersAndPositionsThePlayingCamera)
{
    Play(0, "N1", 1);
    panel.SelectWnd(0);
    kt::Click(ptz->DockedSkin().m_btnPosition.GetSafeHwnd());
    ASSERT_EQ(panel.m_VideoCtrl.IsWndPositioning(0), 1);
    const HWND paneWnd = HWND::FromValue(panel.m_VideoCtrl.GetWndHandle(0));
    CRect pane;
    ::GetClientRect(paneWnd, &pane);
    // The rectangle's centre lies a quarter of the pane from the start, so it is left of the
    // pane's middle. In a pane 400 by 300 it runs from (10, 10) to (210, 160): the centre x is
    // 110, the offset (110 - 200) * 16384 / 400 = -3686, and the zoom 120000 / 30000 = 4.
    kt::Drag(paneWnd, POINT{10, 10}, POINT{10 + pane.Width() / 2, 10 + pane.Height() / 2});
    // Runs the messages still waiting after the drag before the requests are counted.
    kt::PumpEvents();
    const std::vector<tagLogicMsg> positions = Requests(DORVAN_PTZ_POSITION);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_GT(positions[0].GetInt(PtzField::kValue), 0) << "drawn rightwards: zoom in";
    EXPECT_LT(positions[0].GetInt64(PtzField::kWide1), 0) << "left of the centre";
    EXPECT_EQ(positions[0].GetDeviceId(), "N1");

    panel.OnCtrlPtz(0, 7, 6);
    const std::vector<tagLogicMsg> moves = Requests(DORVAN_PTZ_MOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].GetInt(PtzField::kValue), 7);
    EXPECT_EQ(moves[0].GetInt64(PtzField::kWide1), 6);
    // The panel is not refreshed after this change, so the two calls below show that the play
    // state is looked up when the input arrives and not remembered from the selection.
    Play(0, "N1", 1, 0);
    panel.OnCtrlPtz(0, 7, 6);
    EXPECT_EQ(Requests(DORVAN_PTZ_MOVE).size(), 1u) << "not playing: nothing";
    panel.OnVideoCtrlEvent(kEventRect, {CMarletArg::I4(0), CMarletArg::I4(10), CMarletArg::I4(10), CMarletArg::I4(60),
                                        CMarletArg::I4(40), CMarletArg::I2(0)});
    EXPECT_EQ(Requests(DORVAN_PTZ_POSITION).size(), 1u) << "nor a rectangle";
}

// Window number -1 means that the grid has no window to steer. Each of the two events has to warn
// the operator once and post nothing.
TEST_F(PTZControlDlgTest, SteeringOrARectangleWithoutAWindowAsksForOne)
{
    kavo::CRecordingResponder ui;
    // While this object lives, message boxes go to the recorder, so the test can read them and
    // does not wait for someone to close them.
    kavo::CScopedUiResponder scope(ui);
    Play(0, "N1", 1);
    module.ClearRequests();
    panel.OnVideoCtrlEvent(kEventPtz, {CMarletArg::I4(-1), CMarletArg::I2(1), CMarletArg::I2(5)});
    panel.OnVideoCtrlEvent(kEventRect, {CMarletArg::I4(-1), CMarletArg::I4(10), CMarletArg::I4(10),
                                        CMarletArg::I4(50), CMarletArg::I4(50), CMarletArg::I2(0)});
    ASSERT_EQ(ui.MessageBoxes().size(), 2u);
    for (const kavo::CMessageBoxRequest& box : ui.MessageBoxes()) {
        EXPECT_EQ(box.text, CString(L"please select a monitor wnd first !"));
        EXPECT_EQ(box.caption, CString(L"System Prompt"));
        // The type also holds the button flags, so the mask leaves only the icon for the
        // comparison.
        EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    }
    EXPECT_TRUE(module.Requests().empty());
}

TEST_F(PTZControlDlgTest, OutputButtonsSendTheirRecords)
{
    // The two settings differ so that the record shows which of them a button used.
    app.assist1 = 5;
    app.assist2 = 6;
    Play(0, "N1", 1);
    panel.SelectWnd(0);
    kt::Click(ptz->DockedSkin().m_btnTabAux.GetSafeHwnd());
    EXPECT_EQ(ptz->GetPage(), 2);
    // The style bit is tested and not IsWindowVisible, which would also need each parent window to
    // be visible.
    EXPECT_TRUE(ptz->PageButton(IDC_PTZ_AUX2_ON).GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(ptz->PageButton(IDC_PTZ_GOTO_PRESET).GetStyle() & WS_VISIBLE);
    for (UINT id : {IDC_PTZ_LIGHT_ON, IDC_PTZ_AUX2_OFF})
        kt::Click(ptz->PageButton(id).GetSafeHwnd());
    const std::vector<tagLogicMsg> outputs = Requests(DORVAN_SWITCH_OUTPUT);
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].GetInt(PtzField::kValue), 1);
    EXPECT_EQ(outputs[0].GetInt64(PtzField::kWide1), 1);
    EXPECT_EQ(outputs[1].GetInt(PtzField::kValue), 0);
    // Kind 4 is an auxiliary output and kind 1, above, the light. The second auxiliary's number
    // comes from assist2, hence 6 in the next check.
    EXPECT_EQ(outputs[1].GetInt64(PtzField::kWide1), 4);
    EXPECT_EQ(outputs[1].GetInt64(PtzField::kWide2), 6);
}

// Device 100 with channel 11 and device 1001 with channel 1 both read 10011 when their digits are
// joined. Presets and cruises must therefore be kept by the pair of device and channel, not by one
// joined number.
TEST_F(PTZControlDlgTest, ChannelsThatReadAsOneNumberKeepTheirOwnPresetsAndCruises)
{
    Play(0, "100", 11);
    Play(1, "1001", 1);
    std::ofstream(PresetPath({"100", 11}), std::ios::binary)
        << EncodePresets({{3, MakePresetRecord(3, "Door")}});
    // A cruise list arrives with the channel counted from 1, so 12 here belongs to channel 11 of
    // the panel, and 2 on the next line to channel 1.
    ptz->OnCruiseList("<CruiseConfig><Cruise id=\"1\" name=\"a\" pointId=\"0\" /></CruiseConfig>", "100", 12);
    ptz->OnCruiseList("<CruiseConfig />", "1001", 2);

    panel.SelectWnd(0);
    ASSERT_TRUE(ptz->GetShownKey());
    EXPECT_EQ(ptz->GetShownKey()->deviceId, "100");
    EXPECT_EQ(ptz->GetPresets().presets.size(), 1u);
    panel.SelectWnd(1);
    EXPECT_EQ(ptz->GetShownKey()->deviceId, "1001");
    EXPECT_TRUE(ptz->GetPresets().presets.empty());
    ASSERT_NE(ptz->GetCruiseConfig({"100", 11}), nullptr);
    EXPECT_EQ(ptz->GetCruiseConfig({"100", 11})->GetCruiseCount(), 1u);
    // A document without cruises still gives the channel a configuration, one that holds zero
    // cruises.
    EXPECT_EQ(ptz->GetCruiseConfig({"1001", 1})->GetCruiseCount(), 0u);
}

// A fresh list chooses nothing: "Move to" asks for an item and sends
// nothing until the operator picks one.
TEST_F(PTZControlDlgTest, MoveToAsksForAnItemUntilAPresetIsChosenThenGoesToIt)
{
    kavo::CRecordingResponder answers;
    kavo::CScopedUiResponder scoped{answers};
    Play(0, "N1", 2);
    // The combo lists presets by rising number, so 9 is item 0 and 12 is item 1.
    std::ofstream(PresetPath({"N1", 2}), std::ios::binary)
        << EncodePresets({{9, MakePresetRecord(9, "Gate")}, {12, MakePresetRecord(12, "Door")}});
    panel.SelectWnd(0);
    CString text;
    ptz->PresetCombo().GetWindowText(text);
    EXPECT_EQ(text, CString()) << "no preset is chosen after the list came";
    kt::Click(ptz->PageButton(IDC_PTZ_GOTO_PRESET).GetSafeHwnd());
    ASSERT_EQ(answers.MessageBoxes().size(), 1u);
    EXPECT_EQ(answers.MessageBoxes()[0].text, CString(L"please select an item!"));
    EXPECT_EQ(answers.MessageBoxes()[0].caption, CString(L"System Prompt"));
    EXPECT_EQ(answers.MessageBoxes()[0].type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
    EXPECT_TRUE(Requests(DORVAN_PTZ_PRESET).empty());

    // Choosing item 1 must send preset number 12: the request carries the preset's own number, not
    // its place in the list.
    ptz->PresetCombo().SetCurSel(1);
    kt::Click(ptz->PageButton(IDC_PTZ_GOTO_PRESET).GetSafeHwnd());
    const std::vector<tagLogicMsg> presets = Requests(DORVAN_PTZ_PRESET);
    ASSERT_EQ(presets.size(), 1u);
    // arg1 is the operation, 1 for going to a preset, and arg2 is the channel given to Play.
    EXPECT_EQ(presets[0].arg1, 1);
    EXPECT_EQ(presets[0].arg2, 2);
    EXPECT_EQ(presets[0].GetInt64(PresetField::kNumber), 12);
    EXPECT_EQ(presets[0].GetText(PresetField::kName, PresetField::kNameWidth), "Door");
}

// The three tabs show their page's controls and give their own tab the
// pressed look in both skins; the current tab's click changes nothing.
TEST_F(PTZControlDlgTest, TabsShowTheirPagesControls)
{
    Play(0, "N1", 2);
    panel.SelectWnd(0);
    // Gives false at the first control that lacks the visible style, so true means the whole group
    // is shown.
    const auto Shown = [&](std::vector<UINT> ids) {
        for (UINT id : ids)
            if (!(ptz->GetDlgItem(static_cast<int>(id))->GetStyle() & WS_VISIBLE))
                return false;
        return true;
    };
    // This is not simply the opposite of Shown: a page with half of its controls left visible
    // fails both checks.
    const auto Hidden = [&](std::vector<UINT> ids) {
        for (UINT id : ids)
            if (ptz->GetDlgItem(static_cast<int>(id))->GetStyle() & WS_VISIBLE)
                return false;
        return true;
    };
    const std::vector<UINT> presets = {IDC_PTZ_GOTO_PRESET, IDC_PTZ_SET_PRESET, IDC_PTZ_PRESET_COMBO};
    const std::vector<UINT> tours = {IDC_PTZ_CRUISE_RUN, IDC_PTZ_SET_CRUISE, IDC_PTZ_CRUISE_COMBO};
    const std::vector<UINT> outputs = {IDC_PTZ_LIGHT_ON, IDC_PTZ_LIGHT_OFF, IDC_PTZ_AUX1_ON,
                                       IDC_PTZ_AUX1_OFF, IDC_PTZ_AUX2_ON, IDC_PTZ_AUX2_OFF};
    // Page 2 stands twice in a row so that the second click falls on the current tab. Page 0 comes
    // last so that its click is a real change of page.
    const struct
    {
        int page;
        // The rows refer to the lists above and do not copy them, so those lists must outlive this
        // table.
        const std::vector<UINT>& shown;
        std::vector<std::vector<UINT>> hidden;
    } cases[] = {
        {1, tours, {presets, outputs}},
        {2, outputs, {presets, tours}},
        {2, outputs, {presets, tours}},
        {0, presets, {tours, outputs}},
    };
    for (const auto& c : cases) {
        kt::Click(ptz->DockedSkin().Tab(c.page).GetSafeHwnd());
        EXPECT_TRUE(Shown(c.shown)) << c.page;
        for (const auto& ids : c.hidden)
            EXPECT_TRUE(Hidden(ids)) << c.page;
        // Checks the other two tabs as well, so a tab that stays pressed after its page has gone
        // is caught in either skin.
        for (int page = 0; page < 3; ++page) {
            EXPECT_EQ(ptz->DockedSkin().Tab(page).m_bChecked != 0, page == c.page) << c.page;
            EXPECT_EQ(ptz->FullScreenSkin().Tab(page).m_bChecked != 0, page == c.page) << c.page;
        }
    }
}

// Showing sends the hold notice and hiding sends the release, in that order, so the bar can pause
// and resume the task's rotation.
TEST_F(PTZControlDlgTest, ShowingAndHidingTellTheBottomBar)
{
    ptz->ShowWindow(SW_SHOW);
    ptz->ShowWindow(SW_HIDE);
    // The panel is already hidden here, yet the close button still reports a release; the bar must
    // therefore accept a second release in a row.
    kt::Click(ptz->DockedSkin().m_btnClose.GetSafeHwnd());
    EXPECT_EQ(bar.messages, (std::vector<UINT>{WM_KAVO_BOTTOM_PTZ_NOTICE, WM_KAVO_PTZ_RELEASED, WM_KAVO_PTZ_RELEASED}));
}

// Only ShowWindow is called on the panel, so the way through the real bar has to end the mode.
TEST_F(PTZControlDlgTest, HidingThroughTheRealBarEndsThePictureModes)
{
    // The real bar takes the slot of the recording one, since it has to act on the notice and not
    // just note it.
    m_context->SetWindow(SLOT_BOTTOM_TOOL, panel.m_pBottomToolDlg);
    Play(0, "N1", 0);
    panel.SelectWnd(0);
    ptz->ShowWindow(SW_SHOW);
    kt::Click(ptz->DockedSkin().m_btnSimulate.GetSafeHwnd());
    ASSERT_EQ(panel.m_VideoCtrl.IsWndPtzSimulate(0), 1);
    ptz->ShowWindow(SW_HIDE);
    EXPECT_EQ(panel.m_VideoCtrl.IsWndPtzSimulate(0), 0);
    EXPECT_FALSE(ptz->DockedSkin().m_btnSimulate.m_bChecked);
}

// The menu command toggles the mode of the selected window and keeps a matching hold on the bar:
// the hold is 1 while the mode is on and 0 otherwise.
TEST_F(PTZControlDlgTest, WindowMenuMousePtzSwitchesOnAndOffAndHoldsTheTask)
{
    m_context->SetWindow(SLOT_BOTTOM_TOOL, panel.m_pBottomToolDlg);
    auto* realBar = dynamic_cast<CBottomToolDlg*>(panel.m_pBottomToolDlg);
    ASSERT_NE(realBar, nullptr);
    panel.SelectWnd(1);
    panel.SendMessage(WM_COMMAND, ID_WND_MOUSE_PTZ);
    EXPECT_EQ(panel.m_VideoCtrl.IsWndPtzSimulate(1), 0) << "nothing plays there";
    // A command that could not start the mode must not leave a hold behind, or the rotation would
    // stay paused with nothing to end it.
    EXPECT_EQ(realBar->m_Pause.holds[HOLD_PTZ], 0);

    Play(0, "N1", 0);
    panel.SelectWnd(0);
    panel.SendMessage(WM_COMMAND, ID_WND_MOUSE_PTZ);
    EXPECT_EQ(panel.m_VideoCtrl.IsWndPtzSimulate(0), 1);
    EXPECT_EQ(realBar->m_Pause.holds[HOLD_PTZ], 1) << "the task's rotation waits";
    panel.SendMessage(WM_COMMAND, ID_WND_MOUSE_PTZ);
    EXPECT_EQ(panel.m_VideoCtrl.IsWndPtzSimulate(0), 0) << "a second switch turns it off";
    EXPECT_EQ(realBar->m_Pause.holds[HOLD_PTZ], 0);
    EXPECT_FALSE(ptz->DockedSkin().m_btnSimulate.m_bChecked);
}

// A dialog turns Enter and Escape into its OK and Cancel commands by default, which would close
// the panel. It has to swallow both keys in both looks.
TEST_F(PTZControlDlgTest, EnterAndEscapeNeverReachTheDialog)
{
    // The call goes through the base class pointer; being virtual, it still runs the panel's own
    // override.
    CWnd* wnd = ptz;
    for (int full : {0, 1}) {
        ptz->SetFullScreenLook(full);
        for (WPARAM key : {WPARAM(VK_RETURN), WPARAM(VK_ESCAPE)}) {
            MSG msg{};
            msg.hwnd = ptz->GetSafeHwnd();
            msg.message = WM_KEYDOWN;
            msg.wParam = key;
            // True means that the message was consumed and is not dispatched any further.
            EXPECT_TRUE(wnd->PreTranslateMessage(&msg)) << full << " " << key;
        }
    }
    EXPECT_TRUE(::IsWindow(ptz->GetSafeHwnd()));
}

TEST_F(PTZControlDlgTest, FullScreenLookSwapsTheSkinAndMovesThePage)
{
    ptz->SetFullScreenLook(1);
    EXPECT_EQ(ptz->IsFullScreenLook(), 1);
    CRect place;
    ptz->PageButton(IDC_PTZ_GOTO_PRESET).GetWindowRect(&place);
    // GetWindowRect gives screen coordinates; converting them makes the expected point independent
    // of where the panel stands.
    ptz->ScreenToClient(&place);
    EXPECT_EQ(place.TopLeft(), CPoint(21, 412));
    CRect size;
    ptz->GetWindowRect(&size);
    EXPECT_EQ(size.Width(), 184);
}

// A label writes in a font as high as itself: in both looks the zoom, focus
// and iris labels write a letter as high as the speed label beside them does
// (they once wrote theirs a third larger than every other text of the panel).
TEST_F(PTZControlDlgTest, TheLensLabelsWriteAsHighAsTheSpeedLabel)
{
    // The rows in which the label's writing shows: pixels near its text colour.
    const auto inkHeight = [](CStaticEx& label) {
        // A capital H has flat ends and no part below the baseline, so its ink height depends on
        // the font's size and hardly on the letter's shape.
        label.SetText(L"H");
        // Paints the new text at once, so the grab does not catch the old one.
        label.UpdateWindow();
        const kt::CGrabbedImage image = kt::Grab(label.GetSafeHwnd());
        const COLORREF ink = label.m_clrStaticText;
        // The range starts inverted. If no pixel matches, the result is -1 - height + 1, a
        // negative number, and the check for more than 4 rows fails.
        int top = image.height;
        int bottom = -1;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const COLORREF c = image.Pixel(x, y);
                // Smoothed edges are not exactly the text colour, so a summed difference below 60
                // counts as ink. For white text a pixel of (240, 240, 240) differs by 45 and
                // counts, while (230, 230, 230) differs by 75 and does not.
                if (std::abs(GetRValue(c) - GetRValue(ink)) + std::abs(GetGValue(c) - GetGValue(ink)) +
                        std::abs(GetBValue(c) - GetBValue(ink)) < 60) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        return bottom - top + 1;
    };
    for (const int full : {0, 1}) {
        ptz->SetFullScreenLook(full);
        ptz->UpdateWindow();
        CPTZControlBackBmp& look = full ? ptz->FullScreenSkin() : ptz->DockedSkin();
        const int speed = inkHeight(look.m_stSpeed);
        // Without this lower limit, labels that drew nothing would have equal heights and pass.
        ASSERT_GT(speed, 4) << "look " << full;
        EXPECT_EQ(inkHeight(look.m_stZoom), speed) << "look " << full;
        EXPECT_EQ(inkHeight(look.m_stFocus), speed) << "look " << full;
        EXPECT_EQ(inkHeight(look.m_stIris), speed) << "look " << full;
    }
}

// Keyboard commands go out as the panel's own requests do, and each one also notifies the bar, so
// that the task's rotation does not take the camera away.
TEST_F(PTZControlDlgTest, KeyboardPtzSendsThroughThePanelAndHoldsTheBar)
{
    Play(0, "N1", 1);
    panel.SelectWnd(0);
    SetSpeed(3);
    panel.PtzFromBoard(1, 0, DORVAN_PTZ_PRESET);
    // Preset numbers are brought into 1 to 128: the 0 above becomes 1 and 200 becomes 128.
    panel.PtzFromBoard(1, 200, DORVAN_PTZ_PRESET);
    panel.PtzFromBoard(4, 6, DORVAN_PTZ_MOVE);
    const std::vector<tagLogicMsg> presets = Requests(DORVAN_PTZ_PRESET);
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0].GetInt64(PtzField::kWide1), 1);
    EXPECT_EQ(presets[1].GetInt64(PtzField::kWide1), 128);
    EXPECT_EQ(presets[1].GetInt64(PtzField::kWide2), 3) << "the panel's speed";
    const std::vector<tagLogicMsg> moves = Requests(DORVAN_PTZ_MOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].GetInt(PtzField::kValue), 4);
    EXPECT_EQ(moves[0].GetInt64(PtzField::kWide1), 6);
    // Three keyboard commands give three notices; the hold is renewed by each command.
    EXPECT_EQ(std::count(bar.messages.begin(), bar.messages.end(), WM_KAVO_BOTTOM_PTZ_NOTICE), 3);

    bar.messages.clear();
    module.ClearRequests();
    panel.SelectWnd(1);
    panel.PtzFromBoard(4, 6, DORVAN_PTZ_MOVE);
    EXPECT_TRUE(module.Requests().empty());
    EXPECT_TRUE(bar.messages.empty()) << "nothing plays there: no hold either";
}

// Seeing stays apart from control: a camera watched without control leaves
// the panel's controls off, and neither the panel, its tour, nor the
// keyboard's camera keys send it a request or hold the bar; once controlled
// it moves as before.
TEST_F(PTZControlDlgTest, ACameraWithoutControlIsNeitherMovedNorCalledToAPreset)
{
    // Control is withdrawn before the stream starts, so selecting the window already finds a
    // camera that can be seen but not moved.
    GrantControl("N1", false);
    Play(0, "N1", 1);
    panel.SelectWnd(0);
    EXPECT_FALSE(ptz->AreControlsEnabled());
    EXPECT_FALSE(kt::IsEnabled(ptz->DockedSkin().m_btnUp.GetSafeHwnd()));
    module.ClearRequests();
    bar.messages.clear();
    ptz->SendMove(4, 5);
    ptz->SendLens(15, 1, 5);
    // A tour moves the camera as well, so starting one from the keyboard is refused in the same
    // way.
    ptz->CruiseFromBoard(1, 0);
    panel.PtzFromBoard(4, 9, DORVAN_PTZ_MOVE);
    panel.PtzFromBoard(1, 3, DORVAN_PTZ_PRESET);
    EXPECT_TRUE(module.Requests().empty());
    EXPECT_TRUE(bar.messages.empty()) << "no task rotation held for it";

    GrantControl("N1", true);
    // The new right reaches the buttons only when the panel looks at its current window again.
    ptz->RefreshForCurrentWnd();
    EXPECT_TRUE(ptz->AreControlsEnabled());
    ptz->SendMove(4, 5);
    panel.PtzFromBoard(4, 9, DORVAN_PTZ_MOVE);
    // One move comes from the panel and one from the keyboard, so both ways are open again.
    EXPECT_EQ(Requests(DORVAN_PTZ_MOVE).size(), 2u);
}

// The keyboard counts windows from 1 and the panel from 0, so 3 selects index 2 and leaves the
// layout of four alone. Number 6 needs a larger layout, so it grows to six and index 5 is
// selected.
TEST_F(PTZControlDlgTest, KeyboardWindowNumberGrowsTheLayoutToReachIt)
{
    ASSERT_EQ(panel.m_nWndsInLayout, 4);
    panel.SelectWndFromBoard(3);
    EXPECT_EQ(panel.m_nSelectedWnd, 2);
    EXPECT_EQ(panel.m_nWndsInLayout, 4);
    panel.SelectWndFromBoard(6);
    EXPECT_EQ(panel.m_nWndsInLayout, 6);
    EXPECT_EQ(panel.m_nSelectedWnd, 5);
    EXPECT_EQ(panel.GetFirstVisibleWnd(), 0);
    // There is no window 0 on the keyboard; the number is ignored and index 5 stays selected.
    panel.SelectWndFromBoard(0);
    EXPECT_EQ(panel.m_nSelectedWnd, 5);
}

// The keyboard's frames as the command pump carries them out: each PTZ
// command byte reaches the panel and leaves as its request.
TEST_F(PTZControlDlgTest, KeyboardFramesReachThePanelThroughTheCommandPump)
{
    tagBoardPumpParts parts;
    // The pump asks the context for a window when it needs one, so it finds what is registered at
    // that moment.
    parts.window = [this](WindowSlot slot) { return m_context->GetWindow(slot); };
    parts.owner = panel.GetSafeHwnd();
    CBoardCommandPump pump(parts);
    // Builds one frame of three bytes, with the command in the second and its argument in the
    // third, and runs it at once.
    const auto frame = [&pump](BYTE command, BYTE argument) {
        const BYTE bytes[3] = {0, command, argument};
        pump.RunFrame(bytes, sizeof bytes);
    };
    Play(0, "N1", 1);
    panel.SelectWnd(0);
    SetSpeed(3);
    // Commands 0xD0 and 0xD7 give directions 1 and 8, with the argument as the speed. Command 1
    // enters one digit and 0xDE calls the preset typed so far: 2, 0, 0 reads as 200 and is cut to
    // 128, and a lone 0 is raised to 1.
    struct Case
    {
        std::vector<std::pair<BYTE, BYTE>> frames;
        int code;
        int value;
        int64_t wide1;
    } cases[] = {
        {{{0xD0, 7}}, DORVAN_PTZ_MOVE, 1, 7},
        {{{0xD7, 2}}, DORVAN_PTZ_MOVE, 8, 2},
        {{{0xD8, 0}}, DORVAN_PTZ_LENS, 1, 1},
        {{{0xDD, 0}}, DORVAN_PTZ_LENS, 2, 3},
        {{{1, 0}, {0xDE, 0}}, DORVAN_PTZ_PRESET, 1, 1},
        {{{1, 2}, {1, 0}, {1, 0}, {0xDE, 0}}, DORVAN_PTZ_PRESET, 1, 128},
    };
    for (const Case& c : cases) {
        // Each row must start without earlier requests, since the check below expects exactly one.
        module.ClearRequests();
        for (const auto& [command, argument] : c.frames)
            frame(command, argument);
        const std::vector<tagLogicMsg> sent = Requests(c.code);
        ASSERT_EQ(sent.size(), 1u) << int(c.frames.back().first);
        EXPECT_EQ(sent[0].GetInt(PtzField::kValue), c.value) << int(c.frames.back().first);
        EXPECT_EQ(sent[0].GetInt64(PtzField::kWide1), c.wide1) << int(c.frames.back().first);
        EXPECT_EQ(sent[0].GetDeviceId(), "N1");
    }
    // The digit 6 is only stored; command 21 then uses it as the window number, which gives index
    // 5 and grows the layout to six.
    frame(1, 6);
    frame(21, 0);
    EXPECT_EQ(panel.m_nSelectedWnd, 5) << "window 6 chosen by number";
    EXPECT_EQ(panel.m_nWndsInLayout, 6);
}


// x = ((cx - w/2) * 16384) / w, y likewise, z = (w*h) / ((x1-x2)*(y1-y2)),
// 0 for an empty rectangle, negated when the direction flag is set.
TEST_F(PTZControlDlgTest, DraggedRectangleGivesCentreOffsetsAndSignedZoom)
{
    Play(0, "N1", 1);
    panel.SelectWnd(0);
    // Sets the mode on the grid directly, so the test covers the arithmetic of the rectangle and
    // not the button.
    panel.m_VideoCtrl.SetWndPositioning(0, 1);
    const HWND paneWnd = HWND::FromValue(panel.m_VideoCtrl.GetWndHandle(0));
    CRect client;
    ::GetClientRect(paneWnd, &client);
    const int w = client.Width();
    const int h = client.Height();
    // Both sizes are divisors in the expected offsets, so zero is ruled out first.
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    struct tagCase
    {
        int x1, y1, x2, y2, direction;
    };
    // The first row has centre (35, 25) and area 50 * 30 = 1500, so a pane of 400 by 300 gives
    // zoom 80 and offsets -6758 and -6826. Swapping the corners in row three leaves the area
    // positive, so only the flag sets the sign. The last two rows have no width or no height.
    const tagCase cases[] = {
        {10, 10, 60, 40, 0},
        {10, 10, 60, 40, 1},
        {60, 40, 10, 10, 1},
        {10, 10, 10, 40, 0},
        {20, 30, 120, 30, 1},
    };
    for (const tagCase& c : cases) {
        module.ClearRequests();
        panel.OnVideoCtrlEvent(kEventRect, {CMarletArg::I4(0), CMarletArg::I4(c.x1), CMarletArg::I4(c.y1),
                                            CMarletArg::I4(c.x2), CMarletArg::I4(c.y2),
                                            CMarletArg::I2(static_cast<short>(c.direction))});
        const std::vector<tagLogicMsg> sent = Requests(DORVAN_PTZ_POSITION);
        const std::string label = std::to_string(c.x1) + "," + std::to_string(c.y1) + "," + std::to_string(c.x2) +
                                  "," + std::to_string(c.y2) + " dir " + std::to_string(c.direction);
        ASSERT_EQ(sent.size(), 1u) << label;
        const int cx = (c.x1 + c.x2) / 2;
        const int cy = (c.y1 + c.y2) / 2;
        const int area = (c.x1 - c.x2) * (c.y1 - c.y2);
        // The empty rectangle is tested first to avoid dividing by zero; its zoom stays 0 whatever
        // the direction.
        int zoom = area == 0 ? 0 : (w * h) / area;
        if (c.direction != 0)
            zoom = -zoom;
        EXPECT_EQ(sent[0].GetInt(PtzField::kValue), zoom) << label;
        // Integer division drops the fraction, so the order matters: the product is formed before
        // dividing by the width. Dividing first would turn any offset smaller than the width into
        // 0.
        EXPECT_EQ(sent[0].GetInt64(PtzField::kWide1), ((cx - w / 2) * 16384) / w) << label;
        EXPECT_EQ(sent[0].GetInt64(PtzField::kWide2), ((cy - h / 2) * 16384) / h) << label;
        EXPECT_EQ(sent[0].GetInt(PtzField::kChannel), 1) << label;
    }
}

// A PTZ event of the grid with code 11 switches the window's mouse-PTZ mode
// and moves nothing; any other code is a move with (code, value).
TEST_F(PTZControlDlgTest, PtzEventCodeElevenSwitchesTheModeOthersMove)
{
    Play(0, "N1", 1);
    panel.SelectWnd(0);
    // The mode is compared with its earlier value, since code 11 toggles it and does not set a
    // fixed state.
    const int before = panel.m_VideoCtrl.IsWndPtzSimulate(0);
    panel.OnVideoCtrlEvent(kEventPtz, {CMarletArg::I4(0), CMarletArg::I2(11), CMarletArg::I2(4)});
    EXPECT_NE(panel.m_VideoCtrl.IsWndPtzSimulate(0), before);
    EXPECT_TRUE(Requests(DORVAN_PTZ_MOVE).empty());
    // Code 3 takes the other branch: it goes out as direction 3 with 4 as the speed, from the same
    // event and window.
    panel.OnVideoCtrlEvent(kEventPtz, {CMarletArg::I4(0), CMarletArg::I2(3), CMarletArg::I2(4)});
    const std::vector<tagLogicMsg> moves = Requests(DORVAN_PTZ_MOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].GetInt(PtzField::kValue), 3);
    EXPECT_EQ(moves[0].GetInt64(PtzField::kWide1), 4);
}

// Request 608: on/off, kind and auxiliary number of each of the six buttons,
// the auxiliary numbers taken from the settings "Assist1" and "Assist2".
TEST_F(PTZControlDlgTest, EachOutputButtonSendsItsRecordWithTheAssistSettings)
{
    app.assist1 = 7;
    app.assist2 = 9;
    Play(0, "N1", 3);
    panel.SelectWnd(0);
    // The output buttons belong to the third page, so that page is opened before they are clicked.
    kt::Click(ptz->DockedSkin().m_btnTabAux.GetSafeHwnd());
    struct Case { UINT id; int on; int64_t kind; int64_t aux; };
    // The light is kind 1 and sends auxiliary number 0. The auxiliaries are kind 4, and their
    // numbers 7 and 9 show that each pair reads its own setting.
    const Case cases[] = {
        {IDC_PTZ_LIGHT_ON, 1, 1, 0}, {IDC_PTZ_LIGHT_OFF, 0, 1, 0}, {IDC_PTZ_AUX1_ON, 1, 4, 7},
        {IDC_PTZ_AUX1_OFF, 0, 4, 7}, {IDC_PTZ_AUX2_ON, 1, 4, 9},  {IDC_PTZ_AUX2_OFF, 0, 4, 9},
    };
    for (const Case& c : cases) {
        module.ClearRequests();
        kt::Click(ptz->PageButton(c.id).GetSafeHwnd());
        const std::vector<tagLogicMsg> sent = Requests(DORVAN_SWITCH_OUTPUT);
        ASSERT_EQ(sent.size(), 1u) << c.id;
        EXPECT_EQ(sent[0].GetInt(PtzField::kValue), c.on) << c.id;
        EXPECT_EQ(sent[0].GetInt(PtzField::kChannel), 3) << c.id;
        EXPECT_EQ(sent[0].GetInt64(PtzField::kWide1), c.kind) << c.id;
        EXPECT_EQ(sent[0].GetInt64(PtzField::kWide2), c.aux) << c.id;
        EXPECT_EQ(sent[0].GetDeviceId(), "N1") << c.id;
    }
}

// Each direction button sends its own direction (7 right-up, 8 right-down);
// each lens button its operation (1 add, 2 reduce) and part (1 zoom, 2 focus,
// 3 iris), with the speed in force.
TEST_F(PTZControlDlgTest, EachDirectionAndLensButtonSendsItsOwnCode)
{
    // This clock is never advanced, so no repeat can fire between press and release, and each
    // button gives exactly one request however slow the machine is.
    kt::CManualTimers timers;
    Play(0, "N1", 2);
    panel.SelectWnd(0);
    SetSpeed(3);
    CPTZControlBackBmp& skin = ptz->DockedSkin();
    struct Move { CWnd* button; int direction; };
    const Move moves[] = {
        {&skin.m_btnUp, 1},       {&skin.m_btnDown, 2},      {&skin.m_btnLeft, 3},      {&skin.m_btnRight, 4},
        {&skin.m_btnLeftUp, 5},   {&skin.m_btnLeftDown, 6},  {&skin.m_btnRightUp, 7},   {&skin.m_btnRightDown, 8},
    };
    for (const Move& m : moves) {
        module.ClearRequests();
        Press(*m.button);
        // Ends the hold before the next button is pressed, so that a single hold is active at a
        // time.
        Release(*m.button);
        const std::vector<tagLogicMsg> sent = Requests(DORVAN_PTZ_MOVE);
        ASSERT_EQ(sent.size(), 1u) << m.direction;
        EXPECT_EQ(sent[0].GetInt(PtzField::kValue), m.direction);
        EXPECT_EQ(sent[0].GetInt(PtzField::kChannel), 2) << m.direction;
        EXPECT_EQ(sent[0].GetInt64(PtzField::kWide1), 3) << m.direction;
    }
    struct Lens { CWnd* button; int operation; int64_t part; };
    const Lens lenses[] = {
        {&skin.m_btnZoomIn, 1, 1},  {&skin.m_btnFocusAdd, 1, 2},    {&skin.m_btnIrisAdd, 1, 3},
        {&skin.m_btnZoomOut, 2, 1}, {&skin.m_btnFocusReduce, 2, 2}, {&skin.m_btnIrisReduce, 2, 3},
    };
    for (const Lens& l : lenses) {
        module.ClearRequests();
        Press(*l.button);
        Release(*l.button);
        const std::vector<tagLogicMsg> sent = Requests(DORVAN_PTZ_LENS);
        ASSERT_EQ(sent.size(), 1u) << l.operation << "/" << l.part;
        EXPECT_EQ(sent[0].GetInt(PtzField::kValue), l.operation) << l.part;
        EXPECT_EQ(sent[0].GetInt64(PtzField::kWide1), l.part) << l.operation;
        EXPECT_EQ(sent[0].GetInt64(PtzField::kWide2), 3) << l.operation << "/" << l.part;
    }
}

// WM_USER+300: the low word clamped to 1..8; a value above 0xFFFF ignored.
TEST_F(PTZControlDlgTest, SpeedMessageIsClampedAndALargeValueIgnored)
{
    struct Case { LPARAM value; int speed; };
    // The rows depend on their order, because an ignored value leaves the speed of the row before.
    // After 0 has set it to 1, 0x10003 keeps it at 1, although its low word is 3; after 8, 0x20002
    // keeps 8.
    const Case cases[] = {{6, 6}, {12, 8}, {0, 1}, {0x10003, 1}, {8, 8}, {0x20002, 8}, {2, 2}};
    for (const Case& c : cases) {
        ptz->SendMessage(WM_SKINSLIDER_POS, 0, c.value);
        EXPECT_EQ(ptz->GetPtzSpeed(), c.speed) << std::hex << c.value;
    }
}

// The size switch keeps left and top and width 165: 330 when above 330, else 630.
TEST_F(PTZControlDlgTest, SizeSwitchAlternatesHeights)
{
    struct Case { int height; int next; };
    // The limit itself counts as small: 330 goes to 630, while 331 goes back to 330. Heights that
    // are neither of the two, such as 200 or 700, are brought to one of them.
    const Case cases[] = {{330, 630}, {630, 330}, {200, 630}, {331, 330}, {700, 330}};
    for (const Case& c : cases) {
        // Sets the height anew for each row, so the result does not depend on what the previous
        // switch left.
        ptz->SetWindowPos(nullptr, 40, 50, 165, c.height, SWP_NOZORDER | SWP_NOACTIVATE);
        ptz->SendMessage(WM_COMMAND, IDC_PTZ_TOGGLE_SIZE);
        CRect place;
        ptz->GetWindowRect(&place);
        EXPECT_EQ(place.Height(), c.next) << c.height;
        EXPECT_EQ(place.Width(), 165) << c.height;
    }
}

// Completion of preset operations by the pending one: operation 1 keeps the
// pending value; 2 and 3 clear it; a failure of 1 is ignored, of 2 or 3 clears it.
TEST_F(PTZControlDlgTest, PresetAnswersByOperationAndPendingValue)
{
    Play(0, "N1", 0);
    panel.SelectWnd(0);
    struct Case { int pending; int operation; int after; };
    // The operation in the answer decides, not the pending one: with 1 pending, an answer for
    // operation 2 still clears it, and with 2 pending, an answer for operation 1 leaves it.
    const Case done[] = {{2, 1, 2}, {1, 1, 1}, {1, 2, 0}, {2, 2, 0}, {3, 3, 0}};
    for (const Case& c : done) {
        ptz->SetPendingPresetOperation(c.pending);
        ptz->OnPresetOperationDone(c.operation, 0);
        EXPECT_EQ(ptz->GetPendingPresetOperation(), c.after) << c.pending << "/" << c.operation;
    }
    ptz->SetPendingPresetOperation(2);
    // This call names no operation, so the pending value 2 has to decide that the failure clears
    // it.
    ptz->OnPresetOperationFailed();
    EXPECT_EQ(ptz->GetPendingPresetOperation(), 0);
}

// Preset records: numbers 1..128 with a name shorter than 32 bytes kept; a
// later record of the same number replaces the earlier.
TEST_F(PTZControlDlgTest, PresetListKeepsOnlySoundRecordsLaterWins)
{
    Play(0, "N1", 0);
    panel.SelectWnd(0);
    // The layout of one record as it arrives: 1 byte for the number, 3 zero bytes and 32 for the
    // name, 36 in all. Every member is made of single bytes, so the compiler adds no padding.
    struct Record { uint8_t number; uint8_t zero[3]; char name[32]; };
    std::vector<Record> records(6);
    std::memset(records.data(), 0, records.size() * sizeof(Record));
    records[0].number = 0;   std::strcpy(records[0].name, "zero");
    records[1].number = 128; std::strcpy(records[1].name, "top");
    records[2].number = 129; std::strcpy(records[2].name, "over");
    // The name fills its 32 bytes and leaves no room for the ending zero, so the record is
    // dropped; reading it as a string would run into the next record.
    records[3].number = 5;   std::memset(records[3].name, 'x', 32);  // no terminator
    records[4].number = 1;   std::strcpy(records[4].name, "first");
    records[5].number = 1;   std::strcpy(records[5].name, "again");
    ptz->OnPresetList(records.data(), static_cast<int>(records.size()));
    const tagChannelPresets& presets = ptz->GetPresets();
    std::vector<std::pair<int, std::string>> kept;
    for (const auto& [number, record] : presets.presets)
        kept.emplace_back(number, std::string(record.name));
    // Numbers 0 and 129 lie just outside the range and 128 just inside. Number 1 came twice and
    // keeps the later name.
    const std::vector<std::pair<int, std::string>> expected{{1, "again"}, {128, "top"}};
    EXPECT_EQ(kept, expected);
}

// The target: a playing stream's device id of 1 to 31 characters and a
// channel of 0 or more; 32 characters, an empty id or a negative channel send nothing.
TEST_F(PTZControlDlgTest, TargetBoundsOfDeviceIdAndChannel)
{
    const std::string longest(31, '7');
    const std::string tooLong(32, '7');
    // Without control of this recorder its accepted row would send nothing either, and the test
    // could not tell the length limit from a missing right.
    AddControlledRecorders({{longest, 6}});
    struct Case { std::string device; int channel; bool sent; };
    const Case cases[] = {{"N1", 0, true}, {longest, 5, true}, {tooLong, 5, false}, {"", 0, false}, {"N1", -1, false}};
    for (const Case& c : cases) {
        const int pane = static_cast<int>(Pane(VIDEO_CTRL_PANEL, 0));
        tagPlayInfo entry{};
        // The copy stops at the field's size, and the entry was zeroed before, so a shorter id is
        // followed by a zero.
        std::memcpy(entry.deviceId, c.device.data(), std::min<size_t>(c.device.size(), sizeof(entry.deviceId)));
        entry.channel = c.channel;
        entry.window = pane;
        entry.state = 1;
        entry.priority = 1;
        // Writes the entry straight into the module's table, which lets the test give ids and
        // channels of its own choosing.
        module.windows[pane] = {entry};
        panel.SelectWnd(0);
        module.ClearRequests();
        ptz->SendMove(1, 4);
        const std::vector<tagLogicMsg> sent = Requests(DORVAN_PTZ_MOVE);
        ASSERT_EQ(sent.size(), c.sent ? 1u : 0u) << c.device.size() << "/" << c.channel;
        if (c.sent) {
            EXPECT_EQ(sent[0].GetDeviceId(), c.device);
            EXPECT_EQ(sent[0].GetInt(PtzField::kChannel), c.channel);
        }
    }
}

// The preset file of the shown channel: server "_" user "_" device "_" the
// channel as is (0 for the first) ".Preset", in the folder "Ptz".
TEST_F(PTZControlDlgTest, PresetFileNameCarriesTheChannelWithoutAdding)
{
    fs::create_directories(m_folder / "Ptz");
    std::ofstream(m_folder / "Ptz" / "__N1_0.Preset", std::ios::binary)
        << EncodePresets({{3, MakePresetRecord(3, "Hall")}});
    // The neighbouring channel's file exists too, so adding 1 to the channel would load Yard for
    // channel 0 and be noticed, instead of just finding no file.
    std::ofstream(m_folder / "Ptz" / "__N1_1.Preset", std::ios::binary)
        << EncodePresets({{4, MakePresetRecord(4, "Yard")}});
    struct Case { int channel; int number; std::string name; };
    // The third row returns to the first channel, which shows that the list is replaced on each
    // change and not merged or kept.
    const Case cases[] = {{0, 3, "Hall"}, {1, 4, "Yard"}, {0, 3, "Hall"}};
    for (const Case& c : cases) {
        Play(0, "N1", c.channel);
        panel.SelectWnd(0);
        // The window number stays 0 in each row and only its channel changes, so the change is
        // announced to the panel directly.
        ptz->OnCurrentWndChanged(0);
        const auto& presets = ptz->GetPresets().presets;
        ASSERT_EQ(presets.size(), 1u) << c.channel;
        EXPECT_EQ(presets.begin()->first, c.number) << c.channel;
        EXPECT_EQ(std::string(presets.begin()->second.name), c.name) << c.channel;
    }
}

// Event 603 through the dispatcher: success and a failure of operation 1
// leave the pending operation; a success or failure of 2 or 3 clears it.
// Event 604: the record count is an 8-bit value.
TEST_F(PTZControlDlgTest, PresetEventsByOperationResultAndCount)
{
    kavo::CRecordingResponder answers;
    kavo::CScopedUiResponder scoped{answers};
    Play(0, "N1", 0);
    panel.SelectWnd(0);
    struct Case { int operation; int result; int pending; int after; };
    // With operation 1 the pending 2 survives both results, 5 and 0. In the fifth row operation 2
    // clears a pending 1, so the answer's operation decides here as well.
    const Case cases[] = {{1, 5, 2, 2}, {1, 0, 2, 2}, {2, 5, 2, 0}, {3, 5, 3, 0}, {2, 0, 1, 0}, {3, 0, 3, 0}};
    for (const Case& c : cases) {
        ptz->SetPendingPresetOperation(c.pending);
        tagLogicMsg answer = MakeLogicMsg(DORVAN_PTZ_PRESET);
        answer.arg1 = c.result;
        // The event keeps the operation in its own field, because arg1 holds the result.
        answer.SetInt(PresetField::kEventOperation, c.operation);
        CEventRouting(*m_context, tagRouterParts{}).Route(answer);
        EXPECT_EQ(ptz->GetPendingPresetOperation(), c.after) << c.operation << "/" << c.result;
    }
    // 258 records of which the first two are 1 and 2, the rest 9: a count of
    // 258 read as 8 bits is 2.
    std::string bytes = EncodePresets({{1, MakePresetRecord(1, "Door")}, {2, MakePresetRecord(2, "Yard")}});
    const std::string extra = EncodePresets({{9, MakePresetRecord(9, "Extra")}});
    // With the two records above this makes 258 real ones, so the block is long enough for either
    // reading of the count. Taken in full, 258 would let number 9 into the list; its low 8 bits,
    // 258 - 256 = 2, stop before it.
    for (int i = 0; i < 256; ++i)
        bytes += extra;
    void* block = NewMemory(static_cast<int>(bytes.size()));
    std::memcpy(block, bytes.data(), bytes.size());
    tagLogicMsg list = MakeLogicMsg(DORVAN_PRESET_LIST);
    list.arg1 = 0;
    list.arg2 = 258;
    // The message has only 32 bits for the list, so it carries a handle for the block and not its
    // address, which may be wider.
    list.arg3 = static_cast<int32_t>(DorvanBlockHandle(block));
    CEventRouting(*m_context, tagRouterParts{}).Route(list);
    std::vector<int> numbers;
    for (const auto& [number, record] : ptz->GetPresets().presets)
        numbers.push_back(number);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2}));
}

// "Move to": the number from the chosen entry, one to three digits, and the
// channel's preset file rewritten with the list unchanged.
TEST_F(PTZControlDlgTest, MoveToCarriesTheChosenNumberOfAnyWidth)
{
    Play(0, "N1", 4);
    const std::string file = EncodePresets({{5, MakePresetRecord(5, "Gate")},
                                            {42, MakePresetRecord(42, "Door")},
                                            {128, MakePresetRecord(128, "Top")}});
    std::ofstream(PresetPath({"N1", 4}), std::ios::binary) << file;
    // Selecting reads the file into the panel's list, so this has to come before the loop deletes
    // the file.
    panel.SelectWnd(0);
    struct Case { int item; int64_t number; };
    const Case cases[] = {{0, 5}, {1, 42}, {2, 128}};
    for (const Case& c : cases) {
        // With the file gone, the one read back below can only have been written by this click.
        fs::remove(PresetPath({"N1", 4}));
        module.ClearRequests();
        ptz->PresetCombo().SetCurSel(c.item);
        kt::Click(ptz->PageButton(IDC_PTZ_GOTO_PRESET).GetSafeHwnd());
        const std::vector<tagLogicMsg> sent = Requests(DORVAN_PTZ_PRESET);
        ASSERT_EQ(sent.size(), 1u) << c.item;
        EXPECT_EQ(sent[0].GetInt(PresetField::kOperation), 1);
        // The numbers have one, two and three digits, so a number cut short on its way from the
        // combo's text would show up here.
        EXPECT_EQ(sent[0].GetInt64(PresetField::kNumber), c.number);
        EXPECT_EQ(sent[0].GetInt(PresetField::kChannel), 4);
        // Binary mode keeps the bytes as they are, with no line-end conversion, which the
        // comparison with the encoded records needs.
        std::ifstream in(PresetPath({"N1", 4}), std::ios::binary);
        const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(written, file) << "the file is rewritten from the unchanged list";
    }
}

} // namespace
} // namespace livetest

namespace livetest {
namespace {

// Gives the relative luminance used for contrast ratios, from 0 for black to 1 for white. The
// three weights add up to 1, and green counts most because the eye is most sensitive to it.
double Luminance(COLORREF colour)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        // Undoes the sRGB curve. Channel values up to 10 take the straight part, as 10 / 255 =
        // 0.0392 is below the limit; from 11 upwards the power applies, and 255 gives exactly 1.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(colour)) + 0.7152 * channel(GetGValue(colour)) +
           0.0722 * channel(GetBValue(colour));
}

// The current page's tab, in the pressed look that marks it, shows its
// caption as readable as text on a page should be (4.5 : 1) against the
// tab's own colour beside it on the same row (before: light blue writing on
// the blue pressed look).
TEST_F(PTZControlDlgTest, TheCurrentTabsCaptionReadsOnItsPressedLook)
{
    Play(0, "N1", 2);
    panel.SelectWnd(0);
    // Page 0 comes last, after page 2, so its tab is pressed by a real change of page.
    for (const int page : {1, 2, 0}) {
        CxSkinButton& tab = ptz->DockedSkin().Tab(page);
        kt::Click(tab.GetSafeHwnd());
        ASSERT_TRUE(tab.m_bChecked);
        // Draws the pressed look before the grab, which would otherwise show the tab as it was
        // before the click.
        tab.UpdateWindow();
        const kt::CGrabbedImage image = kt::Grab(tab.GetSafeHwnd());
        // A ratio of 1 means equal colours, the lowest there can be, so a tab without a visible
        // caption fails.
        double best = 1.0;
        // The outermost rows and columns are left out, so the tab's border is not mistaken for its
        // caption.
        for (int y = 2; y < image.height - 2; ++y) {
            // The tab's own colour is taken near the left edge of each row, so a shaded background
            // is compared with the colour of the same row.
            const double back = Luminance(image.Pixel(3, y));
            for (int x = 4; x < image.width - 4; ++x) {
                const double l = Luminance(image.Pixel(x, y));
                // The lighter value goes on top, so light on dark and dark on light are measured
                // alike; white on black gives 1.05 / 0.05 = 21. The highest ratio is kept, because
                // the smoothed edges of letters have less contrast than their strokes.
                best = std::max(best, (std::max(l, back) + 0.05) / (std::min(l, back) + 0.05));
            }
        }
        EXPECT_GE(best, 4.5) << "tab " << page;
    }
}

} // namespace
} // namespace livetest
