// Cruise tours run by the PTZ panel on the layer's clock: steps by each
// point's stay, points of missing presets passed over and kept, channels
// whose keys read as one number kept apart, and what stops a tour.

#include "liveview/tests/PtzPanelFixture.h"

#include "core/events/EventRouting.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/win/UiHook.h"

#include <cstring>

#include <utility>

namespace livetest {
namespace {

using Step = std::pair<int, int>; // second of the clock, preset number

// The usual order in a test is to play a stream, give the channel its data with Prepare, select
// the window, choose a cruise and press the run button. The result is then read from the requests
// the module recorded.
class PTZControlDlgToursTest : public PtzPanelFixture
{
protected:
    // Presets 1..3 in the channel's file and its cruises from xml.
    void Prepare(const char* deviceId, int channel, const char* xml)
    {
        const std::map<int, tagPresetRecord> presets{
            {1, MakePresetRecord(1, "Door")}, {2, MakePresetRecord(2, "Yard")}, {3, MakePresetRecord(3, "Gate")}};
        // The temporary stream closes at the end of this statement, so the preset file is complete
        // before the panel gets the cruises that refer to it.
        std::ofstream(PresetPath({deviceId, channel}), std::ios::binary) << EncodePresets(presets);
        // The tests and the preset path count channels from zero, this call from one: Prepare with
        // channel 0 passes 1 here, and GetCruiseConfig finds the list under 0.
        ptz->OnCruiseList(xml, deviceId, channel + 1);
    }
    void ChooseCruise(int item)
    {
        ptz->CruiseCombo().SetCurSel(item);
        // Setting the selection from code sends no CBN_SELCHANGE on Windows, so the notification
        // is sent by hand to tell the panel of the choice.
        ptz->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PTZ_CRUISE_COMBO, CBN_SELCHANGE),
                         static_cast<LPARAM>(ptz->CruiseCombo().GetSafeHwnd().Value()));
    }
    void PressTour() { kt::Click(ptz->PageButton(IDC_PTZ_CRUISE_RUN).GetSafeHwnd()); }
    // The go-to requests of a device posted while the clock runs for seconds.
    std::vector<Step> Run(kt::CManualTimers& timers, int seconds, const std::string& deviceId)
    {
        std::vector<Step> steps;
        // Second 0 is read before the clock moves, so it holds what the button press itself
        // posted. After that each 1000 ms step reports under its own second: a stay of 5 begun at
        // 0 ends in a step at second 5.
        for (int second = 0; second <= seconds; ++second) {
            if (second > 0)
                timers.Advance(1000);
            for (const tagLogicMsg& request : Requests(DORVAN_PTZ_PRESET))
                if (request.GetDeviceId() == deviceId && request.arg1 == 1)
                    steps.emplace_back(second, static_cast<int>(request.GetInt64(PresetField::kNumber)));
            // Cleared after each second, or a request would be counted again in every later one.
            // Nothing is left for the caller to read.
            module.ClearRequests();
        }
        return steps;
    }

    kavo::CRecordingResponder m_ui;
    kavo::CScopedUiResponder m_scope{m_ui};
};

// Preset 9 is not among the three that Prepare writes. A lap of cruise 1 takes 5 + 10 + 5 = 20
// seconds without that point and would take 27 with its stay of 7. Cruise 2 has a single point
// with a stay of 4.
constexpr const char* kThreeStops = "<CruiseConfig><Cruise id=\"1\" name=\"Yard\" pointId=\"0\">"
                                    "<PrePoint id=\"1\" code=\"1\" stay=\"5\" />"
                                    "<PrePoint id=\"2\" code=\"9\" stay=\"7\" />"
                                    "<PrePoint id=\"3\" code=\"2\" stay=\"10\" />"
                                    "<PrePoint id=\"4\" code=\"3\" stay=\"5\" />"
                                    "</Cruise><Cruise id=\"2\" name=\"Gate\" pointId=\"0\">"
                                    "<PrePoint id=\"1\" code=\"3\" stay=\"4\" />"
                                    "</Cruise></CruiseConfig>";

TEST_F(PTZControlDlgToursTest, StepsByEachStayAndDropsThePointOfAMissingPreset)
{
    kt::CManualTimers timers;
    Play(0, "N1", 0);
    Prepare("N1", 0, kThreeStops);
    panel.SelectWnd(0);
    ASSERT_EQ(ptz->CruiseCombo().GetCount(), 2);
    module.ClearRequests();
    ChooseCruise(0);
    PressTour();

    // Preset 1 is called at 0 and stays 5 s. The point of preset 9 takes no time, so preset 2
    // follows at 5, preset 3 at 15 and preset 1 again at 20. Running to 21 takes in the start of
    // the second lap.
    EXPECT_EQ(Run(timers, 21, "N1"), (std::vector<Step>{{0, 1}, {5, 2}, {15, 3}, {20, 1}}));
    EXPECT_EQ(ptz->GetCruiseConfig({"N1", 0})->FindCruiseById(1)->GetPointCount(), 3u) << "the point of preset 9 deleted";
    EXPECT_EQ(ptz->IsTourRunningFlag(), 1);
    EXPECT_EQ(ptz->PageButton(IDC_PTZ_CRUISE_RUN).m_strCaption, CString(L"Stop"));

    PressTour();
    EXPECT_TRUE(Run(timers, 30, "N1").empty());
    EXPECT_FALSE(ptz->IsTourRunning({"N1", 0}));
    EXPECT_EQ(ptz->PageButton(IDC_PTZ_CRUISE_RUN).m_strCaption, CString(L"Start"));
}

// Written one after the other, device "100" with channel 11 and device "1001" with channel 1 both
// give 10011. Tours kept under such a joined key would replace each other, so the two must run at
// the same time, each with its own steps.
TEST_F(PTZControlDlgToursTest, ChannelsWhoseKeysReadAsOneNumberTourIndependently)
{
    kt::CManualTimers timers;
    AddControlledRecorders({{"100", 12}, {"1001", 2}});
    Play(0, "100", 11);
    Play(1, "1001", 1);
    Prepare("100", 11, "<CruiseConfig><Cruise id=\"1\" name=\"a\" pointId=\"0\">"
                       "<PrePoint id=\"1\" code=\"1\" stay=\"5\" /><PrePoint id=\"2\" code=\"2\" stay=\"5\" />"
                       "</Cruise></CruiseConfig>");
    Prepare("1001", 1, "<CruiseConfig><Cruise id=\"1\" name=\"b\" pointId=\"0\">"
                       "<PrePoint id=\"1\" code=\"3\" stay=\"3\" /></Cruise></CruiseConfig>");
    panel.SelectWnd(0);
    ChooseCruise(0);
    PressTour();
    panel.SelectWnd(1);
    EXPECT_EQ(ptz->PageButton(IDC_PTZ_CRUISE_RUN).m_strCaption, CString(L"Start")) << "this channel runs none";
    ChooseCruise(0);
    PressTour();

    std::vector<tagLogicMsg> all;
    for (int second = 0; second <= 15; ++second) {
        if (second > 0)
            timers.Advance(1000);
        for (const tagLogicMsg& request : Requests(DORVAN_PTZ_PRESET))
            all.push_back(request);
        module.ClearRequests();
    }
    // Sorted by device and channel together. A request that fits neither pair fails the test, so a
    // step with the device of one and the channel of the other is caught.
    std::vector<int> first, second;
    for (const tagLogicMsg& request : all) {
        const int number = static_cast<int>(request.GetInt64(PresetField::kNumber));
        if (request.GetDeviceId() == "100" && request.arg2 == 11)
            first.push_back(number);
        else if (request.GetDeviceId() == "1001" && request.arg2 == 1)
            second.push_back(number);
        else
            ADD_FAILURE() << request.GetDeviceId() << "/" << request.arg2;
    }
    EXPECT_EQ(first, (std::vector<int>{1, 2, 1, 2})) << "0, 5, 10, 15 s";
    EXPECT_EQ(second, (std::vector<int>{3, 3, 3, 3, 3, 3})) << "0, 3, 6, 9, 12, 15 s";

    PressTour(); // stops the shown channel's tour only
    EXPECT_FALSE(ptz->IsTourRunning({"1001", 1}));
    EXPECT_TRUE(ptz->IsTourRunning({"100", 11}));
}

TEST_F(PTZControlDlgToursTest, ARunningTourKeepsItsConfigurationAndItsSelection)
{
    kt::CManualTimers timers;
    Play(0, "N1", 0);
    Prepare("N1", 0, kThreeStops);
    panel.SelectWnd(0);
    ChooseCruise(1);
    PressTour();
    CCruiseConfig* running = ptz->GetCruiseConfig({"N1", 0});

    // Event 605 through the dispatcher, its text in a block of the module's.
    const auto report = [this](const std::string& text) {
        void* block = NewMemory(static_cast<int>(text.size() + 1));
        std::memcpy(block, text.c_str(), text.size() + 1);
        tagLogicMsg reported = MakeLogicMsg(DORVAN_CRUISE_LIST);
        // The event carries the channel from zero, unlike OnCruiseList, which Prepare gives
        // channel + 1.
        reported.arg2 = 0;
        reported.arg3 = static_cast<int32_t>(DorvanBlockHandle(block));
        reported.SetDeviceId("N1");
        CEventRouting(*m_context, tagRouterParts{}).Route(reported);
    };
    report("<CruiseConfig />");
    EXPECT_EQ(ptz->GetCruiseConfig({"N1", 0}), running);
    EXPECT_EQ(running->GetCruiseCount(), 2u);
    ChooseCruise(0);
    EXPECT_EQ(ptz->CruiseCombo().GetCurSel(), 1) << "the running cruise stays chosen";

    // Replacing the configuration from a backup stops the tour first.
    EXPECT_TRUE(ptz->RestoreCurrentCruiseConfig("<CruiseConfig />"));
    EXPECT_FALSE(ptz->IsTourRunning({"N1", 0}));
    EXPECT_EQ(ptz->CruiseCombo().GetCount(), 0);
    module.ClearRequests();
    // Cruise 2 would have stepped at 4 and 8 s, so ten seconds are enough to show that its timer
    // no longer acts.
    timers.Advance(10000);
    EXPECT_TRUE(Requests(DORVAN_PTZ_PRESET).empty());
    report("<CruiseConfig><Cruise id=\"4\" name=\"Far\" pointId=\"0\" /></CruiseConfig>");
    EXPECT_EQ(ptz->CruiseCombo().GetCount(), 1) << "with no tour the reported cruises replace the channel's";
}

TEST_F(PTZControlDlgToursTest, WhatEndsATour)
{
    kt::CManualTimers timers;
    Play(0, "N1", 0);
    Prepare("N1", 0, kThreeStops);
    panel.SelectWnd(0);
    // Each case begins with a tour proved to run, so the check after it cannot pass on a tour that
    // never started. It also shows that the ending before left the panel able to start again.
    const auto start = [&] {
        ChooseCruise(0);
        PressTour();
        ASSERT_TRUE(ptz->IsTourRunning({"N1", 0}));
    };
    start();
    ptz->OnChannelStreamStopped("N1", 0, 0);
    EXPECT_FALSE(ptz->IsTourRunning({"N1", 0})) << "the stream stopped";
    start();
    ptz->OnPanelHidden();
    EXPECT_FALSE(ptz->IsTourRunning({"N1", 0})) << "the panel hidden";
    start();
    ptz->OnAllVideoClosed();
    EXPECT_FALSE(ptz->IsTourRunning({"N1", 0})) << "every video closed";
    start();
    // This case comes last because it disables the controls, and start needs the cruise box and
    // the run button.
    ptz->OnWndVideoClosed(static_cast<uint32_t>(Pane(VIDEO_CTRL_PANEL, 0)));
    EXPECT_FALSE(ptz->IsTourRunning({"N1", 0})) << "the selected window's stream closed";
    EXPECT_FALSE(ptz->AreControlsEnabled()) << "the panel is disabled with it";
    module.ClearRequests();
    timers.Advance(30000);
    EXPECT_TRUE(Requests(DORVAN_PTZ_PRESET).empty());
}

TEST_F(PTZControlDlgToursTest, TheKeyboardStopsByCruiseNumberAndStartsTheNthCruise)
{
    kt::CManualTimers timers;
    Play(0, "N1", 0);
    Prepare("N1", 0, kThreeStops);
    panel.SelectWnd(0);
    auto* board = dynamic_cast<IPTZControlDlgBoard*>(m_context->GetWindow(SLOT_PTZ_CONTROL));
    ASSERT_NE(board, nullptr) << "the keyboard's pump finds the panel by its role";
    // The start counts cruises by their place in the list, the stop goes by cruise id. Here both
    // are 2 for the second cruise, so starting number 2 reads back as id 2.
    board->CruiseFromBoard(2, 0);
    EXPECT_EQ(ptz->GetRunningCruiseId({"N1", 0}), 2);
    ptz->CruiseFromBoard(5, 0);
    EXPECT_EQ(ptz->GetRunningCruiseId({"N1", 0}), 2) << "a number beyond the list stops only cruise 5";
    board->CruiseFromBoard(2, 2);
    EXPECT_FALSE(ptz->IsTourRunning({"N1", 0}));
    EXPECT_EQ(ptz->PageButton(IDC_PTZ_CRUISE_RUN).m_strCaption, CString(L"Start"));
}

TEST_F(PTZControlDlgToursTest, ATourOfMissingPresetsOnlyIsRegisteredAndSilent)
{
    kt::CManualTimers timers;
    Play(0, "N1", 0);
    Prepare("N1", 0, "<CruiseConfig><Cruise id=\"1\" name=\"a\" pointId=\"0\">"
                     "<PrePoint id=\"1\" code=\"40\" stay=\"5\" /><PrePoint id=\"2\" code=\"41\" stay=\"5\" />"
                     "</Cruise></CruiseConfig>");
    panel.SelectWnd(0);
    module.ClearRequests();
    ChooseCruise(0);
    PressTour();
    // Presets 40 and 41 are not in the file of presets 1 to 3, so both points go. Twelve seconds
    // would cover two stays of 5 if they were still stepped.
    EXPECT_TRUE(Run(timers, 12, "N1").empty());
    EXPECT_TRUE(ptz->IsTourRunning({"N1", 0}));
    EXPECT_EQ(ptz->PageButton(IDC_PTZ_CRUISE_RUN).m_strCaption, CString(L"Stop"));
    EXPECT_EQ(ptz->GetCruiseConfig({"N1", 0})->FindCruiseById(1)->GetPointCount(), 0u) << "an empty tour";
}

// The channel is given no cruises, so nothing is selected in the box. The recording responder
// takes the message box, which lets the test read its text without a user to close it.
TEST_F(PTZControlDlgToursTest, StartWithNothingChosenAsksForAChoice)
{
    Play(0, "N1", 0);
    panel.SelectWnd(0);
    PressTour();
    const auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"please select an item!"));
    EXPECT_EQ(boxes[0].caption, CString(L"System Prompt"));
    EXPECT_FALSE(ptz->IsTourRunning({"N1", 0}));
}

} // namespace
} // namespace livetest
