/*
 * Exercises live streams through the module's requests and queries: opening, refusing, replacing,
 * pausing, losing and closing them, with the rates, sound, zoom and recordings that go with them.
 * Tests on the fixture log in, send a request with Ask and inspect the events it returns; changes
 * made in the simulated world are instead picked up by DorvanRunPending and collected with Take.
 * Play lists come back as blocks the test must free. The remaining tests call the drawing, tone
 * and visibility helpers directly, without a module.
 */
#include "platform/dorvan/tests/DorvanFixture.h"

#include <ostream>

#include "platform/dorvan/detail/DorvanModule.h"
#include "platform/dorvan/detail/TestCard.h"
#include "platform/dorvan/detail/ToneWav.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/win/Clock.h"
#include "platform/win/Sound.h"
#include "platform/testing/CaseName.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

using DorvanStreams = DorvanFixture;

namespace {

// Copies the entries out before freeing the block the module returned, so the result stays valid
// afterwards. The pointer passed in dangles from then on and may only be reused as the output of a
// new query.
std::vector<tagPlayInfo> Entries(tagPlayInfo* list, int count)
{
    std::vector<tagPlayInfo> entries(list, list + count);
    DeleteMemory(list);
    return entries;
}

} // namespace

TEST_F(DorvanStreams, OpensTwoPanesShowsThemInThePlayTablesAndClosesOne)
{
    Login();
    std::vector<tagLogicMsg> first = Ask(OpenRequest("D1", 0, 0x101));
    std::vector<tagLogicMsg> second = Ask(OpenRequest("D1", 1, 0x102, 4));
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    for (const tagLogicMsg& event : {first[0], second[0]}) {
        EXPECT_EQ(event.code, DORVAN_OPEN_VIDEO);
        EXPECT_EQ(event.result, 0);
        EXPECT_EQ(event.arg1, 0);
        EXPECT_EQ(event.arg3, 0);
        EXPECT_EQ(event.GetDeviceId(), "D1");
    }
    EXPECT_EQ(first[0].GetInt(VideoField::kEventPane), 0x101);
    EXPECT_EQ(second[0].arg2, 1);

    tagPlayInfo* list = nullptr;
    // Starting at -1 makes a count that was never written show up as a failure.
    int count = -1;
    ASSERT_EQ(m_dorvan->GetWndPlayInfo(0x102, &list, &count), 0);
    std::vector<tagPlayInfo> window = Entries(list, count);
    ASSERT_EQ(window.size(), 1u);
    EXPECT_STREQ(window[0].deviceId, "D1");
    EXPECT_EQ(window[0].channel, 1);
    EXPECT_EQ(window[0].window, 0x102);
    EXPECT_EQ(window[0].state, 1);
    // The 4 is the last argument of the second OpenRequest, carried through to the play table.
    EXPECT_EQ(window[0].priority, 4);

    ASSERT_EQ(m_dorvan->GetChannelPlayInfo("D1", 0, 1, &list, &count), 0);
    EXPECT_EQ(Entries(list, count).size(), 1u);
    ASSERT_EQ(m_dorvan->GetAllPlayInfo(&list, &count), 0);
    EXPECT_EQ(Entries(list, count).size(), 2u);

    std::vector<tagLogicMsg> closed = Ask(CloseRequest("D1", 0, 0x101));
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].code, DORVAN_CLOSE_VIDEO);
    EXPECT_EQ(closed[0].result, 0);
    EXPECT_EQ(closed[0].GetInt(VideoField::kEventPane), 0x101);
    ASSERT_EQ(m_dorvan->GetAllPlayInfo(&list, &count), 0);
    std::vector<tagPlayInfo> all = Entries(list, count);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].window, 0x102);
    // Nothing plays in the closed pane: no list, count 0.
    ASSERT_EQ(m_dorvan->GetWndPlayInfo(0x101, &list, &count), 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);

    std::vector<std::string> lines = Lines();
    int opens = 0, stops = 0;
    for (const std::string& line : lines) {
        // The text stops after "Chl=" so that the starts of channels 0 and 1 both count, giving 2.
        // The stop is matched down to its channel and window, and the window is logged in
        // hexadecimal: pane 0x101 appears as 101.
        opens += line.find("Op=RealPlay_Start\nRet=0\nDevId=D1\nChl=") != std::string::npos;
        stops += line.find("Op=RealPlay_Stop\nRet=0\nDevId=D1\nChl=0\nWnd=101") != std::string::npos;
    }
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(stops, 1);
}

// One open request that must fail: who logs in, what is asked for, whether the device is taken
// offline first, and the code expected in the answer.
struct RefusalCase
{
    const char* user;
    const char* password;
    const char* deviceId;
    int channel;
    bool offline;
    int32_t expected;
};

// Named in test output (the raw bytes would include padding).
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.deviceId << "/" << c.channel << " as " << c.user;
}


class DorvanOpenRefusal : public DorvanFixture, public testing::WithParamInterface<RefusalCase>
{
};

TEST_P(DorvanOpenRefusal, AnswersTheCodeAndPlaysNothing)
{
    const RefusalCase c = GetParam();
    // The device goes offline before the login, so no stream or session exists yet when its state
    // changes.
    if (c.offline)
        m_world->SetDeviceOnline(c.deviceId, false);
    Login(c.user, c.password);
    std::vector<tagLogicMsg> events = Ask(OpenRequest(c.deviceId, c.channel, 7));
    ASSERT_EQ(events.size(), 1u);
    // An ordinary open carries its error code in both result and arg1. Requests with priority 2
    // differ: there result holds the 2 and only arg1 tells of the failure.
    EXPECT_EQ(events[0].result, c.expected);
    EXPECT_EQ(events[0].arg1, c.expected);
    tagPlayInfo* list = nullptr;
    int count = -1;
    EXPECT_EQ(m_dorvan->GetAllPlayInfo(&list, &count), 0);
    EXPECT_EQ(count, 0);
}

// The rows cover an offline device, a channel and a whole device that guard may not open, a
// channel number D1 does not have, and an unknown device. The two high codes do not fit a positive
// int32_t, so they are cast and compare as negative numbers.
INSTANTIATE_TEST_SUITE_P(
    Cases, DorvanOpenRefusal,
    testing::Values(RefusalCase{"admin", "admin", "D1", 0, true, static_cast<int32_t>(0x8100000E)},
                    RefusalCase{"guard", "g1", "D1", 1, false, static_cast<int32_t>(0x8100000B)},
                    RefusalCase{"guard", "g1", "D2", 0, false, static_cast<int32_t>(0x8100000B)},
                    RefusalCase{"admin", "admin", "D1", 9, false, 431},
                    RefusalCase{"admin", "admin", "ZZ", 0, false, 432}),
                         kavo::test::PrintedName());

TEST_F(DorvanStreams, PlainOpenReplacesThePanesStreamButPreOpenPlaysBeside)
{
    Login();
    Ask(OpenRequest("D1", 0, 5));
    tagLogicMsg preOpen = OpenRequest("D1", 1, 5, 4);
    // The pre-open flag is what lets channel 1 join channel 0 in pane 5; without it the open would
    // replace the stream already there.
    preOpen.arg3 = 1;
    std::vector<tagLogicMsg> events = Ask(preOpen);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].arg3, 1);   // echoed: not for the windows
    tagPlayInfo* list = nullptr;
    int count = 0;
    m_dorvan->GetWndPlayInfo(5, &list, &count);
    EXPECT_EQ(Entries(list, count).size(), 2u);

    // A plain open clears the pane completely, the pre-opened stream included. Both closing events
    // come before the open result, so a receiver handling them in order does not wipe the new
    // stream.
    events = Ask(OpenRequest("D2", 0, 5));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].code, DORVAN_STREAM_CLOSED);
    EXPECT_EQ(events[1].code, DORVAN_STREAM_CLOSED);
    EXPECT_EQ(events[2].code, DORVAN_OPEN_VIDEO);
    m_dorvan->GetWndPlayInfo(5, &list, &count);
    std::vector<tagPlayInfo> entries = Entries(list, count);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_STREQ(entries[0].deviceId, "D2");
}

TEST_F(DorvanStreams, DeviceGoingOfflineStopsItsStreamsWithState3)
{
    Login();
    Ask(OpenRequest("D1", 0, 5));
    // Empties the queue, so that the two events checked below can only come from the outage.
    Take();
    m_world->SetDeviceOnline("D1", false);
    DorvanRunPending(m_dorvan);
    std::vector<tagLogicMsg> events = Take();
    // The stream's own event comes before the device's. The outage is numbered differently in the
    // two places: the device event carries 1 in arg1, while GetDeviceState reports 0.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].code, DORVAN_STREAM_STATE);
    EXPECT_EQ(events[0].arg1, 3);
    EXPECT_EQ(events[0].GetInt(VideoField::kEventPane), 5);
    EXPECT_EQ(events[1].code, DORVAN_DEVICE_STATE);
    EXPECT_EQ(events[1].arg1, 1);
    EXPECT_EQ(events[1].GetDeviceId(), "D1");
    int state = -1;
    EXPECT_EQ(m_dorvan->GetDeviceState("D1", &state), 0);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(DorvanFrameCount(m_dorvan, 5), 0);
}

// A pause the world schedules: each open stream of the channel says so
// (209, state 1) and draws no frame while it lasts, a stream opened meanwhile
// says so right after its open result, and all say they run again (state 2);
// the other channel of the device plays on.
TEST_F(DorvanStreams, AScheduledPauseHoldsTheChannelsStreamsUntilTheyRunAgain)
{
    // With the clock frozen, time moves only through Advance. The schedule, the login and both
    // opens therefore share one instant, and the pause runs from exactly 10 to 15 seconds after
    // it.
    kavo::CFrozenClock frozen;
    kavo::CClock::SetNowMs(1'800'000'000'000);
    tagSimScheduledAlarm pause;
    pause.sourceId = "D1";
    pause.channel = 0;
    pause.startSeconds = 10;
    pause.lengthSeconds = 5;
    pause.what = SimScheduled::StreamPause;
    m_world->SetAlarmSchedule({pause});
    Login();
    Ask(OpenRequest("D1", 0, 5));
    Ask(OpenRequest("D1", 1, 6));
    // Shortens each event to code/arg1/pane, so "209/1/5" is a stream state event with state 1 for
    // pane 5, and a whole sequence can be compared in order.
    const auto states = [](const std::vector<tagLogicMsg>& events) {
        std::vector<std::string> seen;
        for (const tagLogicMsg& e : events)
            seen.push_back(std::to_string(e.code) + "/" + std::to_string(e.arg1) + "/" +
                           std::to_string(e.GetInt(VideoField::kEventPane)));
        return seen;
    };
    // Advancing the clock alone delivers nothing; the pending work has to run before the events
    // can be taken.
    const auto after = [this](ULONGLONG ms) {
        kavo::CClock::Advance(ms);
        DorvanRunPending(m_dorvan);
        return Take();
    };
    // At 9 seconds the pause has not begun. One more second reaches its start at 10, and only pane
    // 5 reports it, since pane 6 shows channel 1.
    EXPECT_TRUE(after(9000).empty());
    EXPECT_EQ(states(after(1000)), (std::vector<std::string>{"209/1/5"}));
    EXPECT_TRUE(m_world->IsStreamPaused("D1", 0));
    DorvanRenderFrames(m_dorvan);
    EXPECT_EQ(DorvanFrameCount(m_dorvan, 5), 0) << "no picture comes while paused";
    EXPECT_EQ(DorvanFrameCount(m_dorvan, 6), 1);
    int rate = -1;
    EXPECT_EQ(m_dorvan->GetStreamRate("D1", 0, 1, &rate), 0);
    EXPECT_EQ(rate, 0) << "nothing is sent while paused";

    EXPECT_EQ(states(Ask(OpenRequest("D1", 0, 7))), (std::vector<std::string>{"201/0/7", "209/1/7"}));
    // Five more seconds reach the end at 15. Panes 5 and 7 both resume, in the order they were
    // opened.
    EXPECT_EQ(states(after(5000)), (std::vector<std::string>{"209/2/5", "209/2/7"}));
    DorvanRenderFrames(m_dorvan);
    // The count is 1 rather than 2 because the frame rendered during the pause was not counted for
    // this pane.
    EXPECT_EQ(DorvanFrameCount(m_dorvan, 5), 1);
    EXPECT_EQ(m_dorvan->GetStreamRate("D1", 0, 1, &rate), 0);
    // Two streams at 512 each make 1024. A stream opened after the pause gets its open result
    // alone, with no state event behind it.
    EXPECT_EQ(rate, 1024) << "both streams of the channel send again";
    EXPECT_EQ(states(Ask(OpenRequest("D1", 0, 8))), (std::vector<std::string>{"201/0/8"}));
}

// The map opens with 2 as its priority: its stream events bring that 2 back at
// offset 4 (the routing's test for the map) and the state at 8; a failed open
// of the map still says so at 8.
TEST_F(DorvanStreams, TheMapsStreamEventsEchoItsRequesterWordWithTheStateAt8)
{
    Login();
    std::vector<tagLogicMsg> opened = Ask(OpenRequest("D1", 0, 7, 2));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].result, 2);
    EXPECT_EQ(opened[0].arg1, 0);

    std::vector<tagLogicMsg> failed = Ask(OpenRequest("NOPE", 0, 8, 2));
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].result, 2);
    EXPECT_NE(failed[0].arg1, 0);

    m_world->SetDeviceOnline("D1", false);
    DorvanRunPending(m_dorvan);
    std::vector<tagLogicMsg> lost = Take();
    ASSERT_FALSE(lost.empty());
    EXPECT_EQ(lost[0].code, DORVAN_STREAM_STATE);
    EXPECT_EQ(lost[0].result, 2);
    EXPECT_EQ(lost[0].arg1, 3);

    // CloseRequest takes no priority, so the 2 must be set by hand for the answer to bring it
    // back. The device is already offline at this point, yet the close is still answered with one
    // event.
    tagLogicMsg close = CloseRequest("D1", 0, 7);
    close.SetInt(VideoField::kPriority, 2);
    std::vector<tagLogicMsg> closed = Ask(close);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].result, 2);
}

TEST_F(DorvanStreams, FramesAreDrawnForEachOpenStreamAndSnapshotsWriteThePicture)
{
    Login();
    Ask(OpenRequest("D1", 1, 9));
    DorvanRenderFrames(m_dorvan);
    DorvanRenderFrames(m_dorvan);
    EXPECT_EQ(DorvanFrameCount(m_dorvan, 9), 2);
    EXPECT_EQ(DorvanCardPtzText(m_dorvan, 9), "P 0 T 0 Z 0 F 50 I 50 L off") << "channel 1 is a dome";

    const std::string path = testing::TempDir() + "dorvan_snapshot.bmp";
    // Removes a file left by an earlier run, so the one read below must have been written by this
    // capture.
    std::remove(path.c_str());
    EXPECT_EQ(m_dorvan->CapturePicture(9, path.c_str()), 0);
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char magic[2] = {};
    EXPECT_EQ(std::fread(magic, 1, 2, file), 2u);
    std::fclose(file);
    EXPECT_EQ(std::memcmp(magic, "BM", 2), 0);
    std::remove(path.c_str());
    // Nothing plays in pane 10: no picture.
    EXPECT_EQ(m_dorvan->CapturePicture(10, path.c_str()), -1);
}

TEST(DorvanTestCard, ShowsColourBarsAndABarThatMovesWithTheFrame)
{
    const int width = 160, height = 120;
    const std::vector<uint32_t> first =
        RenderTestCard({"Gate DVR", "Gate 1", "2026-12-01 08:00:00", 0, ""}, width, height);
    const std::vector<uint32_t> later =
        RenderTestCard({"Gate DVR", "Gate 1", "2026-12-01 08:00:00", 5, ""}, width, height);
    ASSERT_EQ(first.size(), static_cast<size_t>(width * height));
    EXPECT_EQ(first[0], 0xFFC0C0C0u);                 // first bar
    EXPECT_EQ(first[width - 1], 0xFF0000C0u);         // last bar
    // With a height of 120 this is row 81, and 81 * 160 = 12960 is the index of its leftmost
    // pixel. The cards are stored row by row, one value per pixel.
    const size_t barRow = static_cast<size_t>(height * 2 / 3 + 1) * width;
    EXPECT_EQ(first[barRow], 0xFFFFFFFFu);            // the moving bar starts at the left
    EXPECT_NE(later[barRow], 0xFFFFFFFFu);            // and has moved on five frames later
    EXPECT_TRUE(RenderTestCard({}, 0, 10).empty());
    // Differs from the first card only in its last field, so any change in the pixels comes from
    // that text.
    const std::vector<uint32_t> turned =
        RenderTestCard({"Gate DVR", "Gate 1", "2026-12-01 08:00:00", 0, "P 40 T 0 Z 0 F 50 I 50 L on"}, width, height);
    EXPECT_NE(turned, first) << "a dome's figures are drawn on its card";
}

TEST_F(DorvanStreams, NetUsageFollowsTheOpenStreamsAndBusyFollowsTheTestSwitch)
{
    Login();
    EXPECT_DOUBLE_EQ(m_dorvan->GetNetUsage(), 0.0);
    Ask(OpenRequest("D1", 0, 0x101));
    Ask(OpenRequest("D1", 1, 0x102));
    // Each open stream adds 0.01, so two give 0.02 and closing one brings the figure back to 0.01.
    EXPECT_DOUBLE_EQ(m_dorvan->GetNetUsage(), 0.02);
    Ask(CloseRequest("D1", 0, 0x101));
    EXPECT_DOUBLE_EQ(m_dorvan->GetNetUsage(), 0.01);
    // The status strip asks each second: never behind the worker's hold of
    // the module (a report of every device at a large site).
    DorvanHoldWorker(m_dorvan);
    // This thread is also the one that lets the worker go, so a GetNetUsage that waited for the
    // worker would hang the test here.
    EXPECT_DOUBLE_EQ(m_dorvan->GetNetUsage(), 0.01);
    DorvanReleaseWorker(m_dorvan);

    EXPECT_EQ(m_dorvan->IsBusy(), 0);
    DorvanSetBusy(m_dorvan, true);
    EXPECT_EQ(m_dorvan->IsBusy(), 1);
    DorvanSetBusy(m_dorvan, false);
    EXPECT_EQ(m_dorvan->IsBusy(), 0);
}

TEST_F(DorvanStreams, EachChannelReportsTheRateOfItsOwnStreams)
{
    Login();
    Ask(OpenRequest("D1", 0, 0x101));
    Ask(OpenRequest("D1", 1, 0x102));
    Ask(OpenRequest("D1", 1, 0x103));
    struct Case { int channel; int rate; };
    // Rates add up per channel at 512 a stream: one on channel 0, two on channel 1. Channel 2 has
    // no stream and yields -1, although the call itself still returns 0; a rate of 0 is kept for
    // streams that are open but send nothing.
    for (const Case& c : {Case{0, 512}, Case{1, 1024}, Case{2, -1}}) {
        int rate = 0;
        EXPECT_EQ(m_dorvan->GetStreamRate("D1", c.channel, 1, &rate), 0);
        EXPECT_EQ(rate, c.rate) << "channel " << c.channel;
    }
}

// A channel whose video is lost keeps its streams open but sends nothing: the
// device state list shows "0" there, not an empty cell.
TEST_F(DorvanStreams, AChannelWithoutVideoReportsARateOfZeroWhileItsStreamStaysOpen)
{
    Login();
    Ask(OpenRequest("D1", 1, 0x102));
    // The rate is read straight after the alarm starts, without running pending work, so the query
    // must look at the channel's present condition.
    m_world->StartAlarm({"D1", 1, DORVAN_ALARM_VIDEO_LOSS});
    int rate = -1;
    EXPECT_EQ(m_dorvan->GetStreamRate("D1", 1, 1, &rate), 0);
    EXPECT_EQ(rate, 0);
    tagPlayInfo* list = nullptr;
    int count = 0;
    ASSERT_EQ(m_dorvan->GetChannelPlayInfo("D1", 1, 1, &list, &count), 0);
    EXPECT_EQ(Entries(list, count).size(), 1u);
    m_world->EndAlarm({"D1", 1, DORVAN_ALARM_VIDEO_LOSS});
    EXPECT_EQ(m_dorvan->GetStreamRate("D1", 1, 1, &rate), 0);
    EXPECT_EQ(rate, 512);
}

// The bars follow the channel's picture settings; 50 everywhere leaves them as they are.
TEST(DorvanTestCard, BarsFollowThePictureSettings)
{
    struct Case { const char* name; int b, c, s, h; uint32_t grey, red; };
    // Brightness 60 lifts 0xC0 (192) to 0xD9 (217) but leaves the zero parts of the red at zero,
    // so it is no plain addition to each component. Without saturation the red turns into a grey
    // of its strongest component, and hue 100 turns it to the opposite colour, cyan. Grey is
    // untouched by both. Contrast 0 draws 0xC0 to the middle value 0x80.
    const Case cases[] = {
        {"neutral", 50, 50, 50, 50, 0xC0C0C0u, 0xC00000u},
        {"brighter", 60, 50, 50, 50, 0xD9D9D9u, 0xD90000u},
        {"no saturation", 50, 50, 0, 50, 0xC0C0C0u, 0xC0C0C0u},
        {"hue turned half round", 50, 50, 50, 100, 0xC0C0C0u, 0x00C0C0u},
        {"flat contrast", 50, 0, 50, 50, 0x808080u, 0x800000u},
    };
    for (const Case& c : cases) {
        tagTestCard card;
        card.brightness = c.b;
        card.contrast = c.c;
        card.saturation = c.s;
        card.hue = c.h;
        EXPECT_EQ(AdjustCardColor(0xC0C0C0u, card), c.grey) << c.name;
        EXPECT_EQ(AdjustCardColor(0xC00000u, card), c.red) << c.name;
    }
}

TEST(DorvanTone, HeaderAndLengthOfAToneFile)
{
    // Half a second at 8000 samples a second is 4000 samples, and two bytes each make 8000 bytes
    // of data behind the 44-byte header.
    const std::vector<uint8_t> wav = MakeToneWav(440, 500, 8000);
    ASSERT_EQ(wav.size(), 44u + 8000u);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVE", 4), 0);
    EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
    // WAV sizes are stored low byte first: 64 + 31 * 256 = 8000. Only the lower two bytes of the
    // field are read.
    EXPECT_EQ(wav[40] | (wav[41] << 8), 8000);
    EXPECT_EQ(ChannelToneFrequency(0), 440);
    EXPECT_EQ(ChannelToneFrequency(2), 550);
    // A negative channel falls back to the tone of channel 0. Above that the pitch climbs 55 Hz
    // per channel, so channel 1 has 495.
    EXPECT_EQ(ChannelToneFrequency(-1), 440);
}

// Sound of a playing pane plays its channel's tone in a loop; closing stops it.
TEST_F(DorvanStreams, SoundPlaysTheChannelsToneUntilClosed)
{
    Login();
    ASSERT_EQ(Ask(OpenRequest("D1", 1, 0x101)).size(), 1u);
    kavo::CSoundHook::StartRecording();
    EXPECT_EQ(m_dorvan->OpenSound(0x777), -1) << "nothing plays there";
    EXPECT_EQ(m_dorvan->OpenSound(0x101), 0);
    EXPECT_EQ(m_dorvan->CloseSound(), 0);
    // The calls are copied out before recording stops, and it stops before the asserts, so a
    // failing assert cannot leave the hook recording for later tests.
    const std::vector<kavo::tagSoundCall> calls = kavo::CSoundHook::Calls();
    kavo::CSoundHook::StopRecording();
    // The refused OpenSound made no sound call, so only the start and the stop are left. The stop
    // shows up as a call with an empty path.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].path.find(L"kavo-tone-495.wav"), std::wstring::npos);
    EXPECT_EQ(calls[0].flags, static_cast<DWORD>(SND_FILENAME | SND_ASYNC | SND_LOOP));
    EXPECT_TRUE(calls[1].path.empty());
}

// Zoom requests hand over one rectangle block each; the module frees every one.
TEST_F(DorvanStreams, ZoomRequestsFreeTheirRectangleBlocks)
{
    Login();
    ASSERT_EQ(Ask(OpenRequest("D1", 0, 0x101)).size(), 1u);
    // The two requests place the zoom pane in different fields, and the repeated one has no
    // switch, so its on argument is ignored. The block travels as a 32-bit handle because the
    // message field is too narrow for a 64-bit pointer.
    auto zoomRequest = [](int code, int64_t on) {
        tagLogicMsg request = MakeLogicMsg(code);
        auto* rect = static_cast<int32_t*>(NewMemory(16));
        const int32_t values[4] = {10, 20, 110, 80};
        std::memcpy(rect, values, sizeof values);
        request.SetInt(ZoomField::kSource, 0x101);
        request.SetInt(ZoomField::kBlock, static_cast<int32_t>(DorvanBlockHandle(rect)));
        if (code == DORVAN_ZOOM_SWITCH) {
            request.SetInt(ZoomField::kZoomPane, 0x501);
            request.SetInt64(ZoomField::kSwitch, on);
        } else {
            request.SetInt(ZoomField::kRequester, ZoomField::kZoomRequester);
            request.SetInt64(ZoomField::kAgainPane, 0x501);
        }
        request.SetDeviceId("D1");
        return request;
    };
    const tagDorvanBlockCounts before = DorvanBlockCounts();
    Ask(zoomRequest(DORVAN_ZOOM_SWITCH, 1));
    Ask(zoomRequest(DORVAN_ZOOM_AGAIN, 0));
    Ask(zoomRequest(DORVAN_ZOOM_SWITCH, 0));
    const tagDorvanBlockCounts after = DorvanBlockCounts();
    EXPECT_EQ(after.freed - before.freed, 3u);
    // Counting frees alone could hide a block released twice, so the number of bad frees must stay
    // unchanged too.
    EXPECT_EQ(after.badFrees, before.badFrees);
}

TEST(DorvanTestCard, ZoomedPartIsTheCardsPartMagnified)
{
    const tagTestCard card{"Gate DVR", "Gate 1", "2026-12-01 08:00:00", 0, ""};
    const int firstBar[4] = {0, 0, 20, 20};
    // A 20 by 20 part is stretched to 40 by 40, which gives 1600 pixels. The pixel checked, row 20
    // and column 20, comes from around (10, 10) on the card. A part wholly beyond the 160 by 120
    // card gives an empty picture.
    const std::vector<uint32_t> zoomed = RenderZoomedCard(card, 160, 120, firstBar, 40, 40);
    ASSERT_EQ(zoomed.size(), 1600u);
    EXPECT_EQ(zoomed[20 * 40 + 20], 0xFFC0C0C0u) << "inside the first bar";
    const int outside[4] = {200, 200, 220, 220};
    EXPECT_TRUE(RenderZoomedCard(card, 160, 120, outside, 40, 40).empty());
}

// Window recording writes a real file of the channel's test card: one second
// at the start, its whole length at the stop.
TEST_F(DorvanStreams, WindowRecordingWritesAFileThatGrowsToItsLength)
{
    kavo::CFrozenClock frozen;
    Login();
    // The process id in the name keeps test processes running at the same time from writing to one
    // file.
    const std::string path = testing::TempDir() + "dorvan_window_record_" + std::to_string(::getpid()) + ".dav";
    std::remove(path.c_str());
    tagLogicMsg start = MakeLogicMsg(DORVAN_START_RECORDING);
    start.arg1 = 1;
    start.SetDeviceId("D1");
    start.SetPathText(path);
    std::vector<tagLogicMsg> started = Ask(start);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].result, 0);
    std::error_code ec;
    const auto first = std::filesystem::file_size(path, ec);
    ASSERT_FALSE(ec) << "the file exists from the start";
    kavo::CClock::Advance(4000);
    // The stop is a copy of the start with another code, so it names the same device and path. The
    // four seconds before it are what make the file longer than its first size.
    tagLogicMsg stop = start;
    stop.code = DORVAN_STOP_RECORDING;
    ASSERT_EQ(Ask(stop).size(), 1u);
    EXPECT_GT(std::filesystem::file_size(path, ec), first);
    std::remove(path.c_str());
}

// A stream opened ahead of its turn stays hidden while its pane shows
// another, so the picture changes only when the pane's title does.
TEST(DorvanPaneStreams, APreOpenedStreamShowsOnlyOnceThePanesStreamHasGone)
{
    auto stream = [](const char* deviceId, int window, bool preOpened) {
        tagDorvanStream s;
        s.deviceId = deviceId;
        s.window = window;
        s.preOpened = preOpened;
        return s;
    };
    // A and B share pane 9, with B opened ahead of its turn, while C is pre-opened too but has
    // pane 10 to itself.
    std::vector<tagDorvanStream> streams = {stream("A", 9, false), stream("B", 9, true), stream("C", 10, true)};
    EXPECT_TRUE(IsStreamShown(streams, streams[0]));
    EXPECT_FALSE(IsStreamShown(streams, streams[1]));
    EXPECT_TRUE(IsStreamShown(streams, streams[2])) << "alone in its pane";
    // Erasing A moves B to index 0. B is now shown although its preOpened flag is still set, so
    // visibility depends on the rest of the list and not on the flag alone.
    streams.erase(streams.begin());
    EXPECT_TRUE(IsStreamShown(streams, streams[0]));
}
