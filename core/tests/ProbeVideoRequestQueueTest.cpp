// Blind probes: the video request queue (one job per cycle, the priority
// check, closes before opens, presets, tours).

#include "core/events/VideoRequest.h"
#include "core/events/VideoRequestQueue.h"
#include "platform/win/Clock.h"
#include "testsupport/FakeDorvan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// What plays in each window, as the directory answers it.
class PlayTableDirectory : public IOrgDirectoryService
{
public:
    int GetChannelPlayInfo(const char*, int, int, std::vector<tagPlayInfo>&) override { return -1; }
    // Appends the window's entries and returns 0, or returns -1 when the window is unknown or its
    // list is empty. Entries already in the caller's vector stay.
    int GetWndPlayInfo(int window, std::vector<tagPlayInfo>& entries) override
    {
        auto it = windows.find(window);
        if (it == windows.end() || it->second.empty())
            return -1;
        entries.insert(entries.end(), it->second.begin(), it->second.end());
        return 0;
    }
    tagOrgSourceName FindSourceName(const char*) override { return {}; }
    const char* FindServerName(const char*) override { return nullptr; }
    const char* FindSourceChannelName(OrgSourceKind, const char*, int, bool) override { return nullptr; }

    // Filled by the tests by hand. Requests sent to the fake module don't change it, so a test
    // that needs a stream to be playing must enter it here.
    std::map<int, std::vector<tagPlayInfo>> windows;
};

// The report callback is a plain function pointer that can't carry the fixture along, so the
// reports go into a global. SetUp clears it, or reports from an earlier test would be counted.
std::vector<tagVideoRequest> g_reported;
void Report(const tagVideoRequest* job, int)
{
    g_reported.push_back(*job);
}

// In these tests phase 1 opens and phase 0 closes, kind 4 is a tour item, and priority 1 stands
// for the user and 4 for a tour. Fields not set here stay zero, among them stream, preset and the
// pre-open mark.
tagVideoRequest Job(int kind, int phase, int priority, int window, const char* device, int channel)
{
    tagVideoRequest job{};
    job.kind = kind;
    job.phase = phase;
    job.priority = priority;
    job.windowKey = window;
    std::strncpy(job.deviceId, device, sizeof(job.deviceId) - 1);
    job.channel = channel;
    return job;
}

class ProbeVideoRequestQueue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_reported.clear();
        kavo::CClock::SetTickMs(kT0);
        m_queue.SetReportCallback(&Report);
    }

    // Hands over the requests and clears them, so each call returns only what was sent since the
    // last one.
    std::vector<tagLogicMsg> Sent()
    {
        std::vector<tagLogicMsg> requests = m_module.Requests();
        m_module.ClearRequests();
        return requests;
    }
    static std::vector<int> Codes(const std::vector<tagLogicMsg>& requests)
    {
        std::vector<int> codes;
        for (const tagLogicMsg& r : requests)
            codes.push_back(r.code);
        return codes;
    }
    // Moves the tick count to kT0 + ms and runs two cycles: the first schedules
    // what falls due, the second takes the job it queued.
    std::vector<tagLogicMsg> At(uint32_t ms)
    {
        // The time counts from kT0, not from the previous call, so a test passes rising values.
        kavo::CClock::SetTickMs(kT0 + ms);
        m_queue.RunCycle();
        m_queue.RunCycle();
        return Sent();
    }

    static constexpr uint32_t kT0 = 1000000;
    kavo::CFrozenClock m_clock;
    CFakeDorvan m_module;
    PlayTableDirectory m_directory;
    // Must stay below the module and the directory: it holds the directory's address and fetches
    // the module through the lambda, so both have to be built first and destroyed last.
    CVideoRequestQueue m_queue{&m_directory, [this] { return static_cast<IDorvan*>(&m_module); }};
};

TEST_F(ProbeVideoRequestQueue, ThreeJobsAreTakenInThreeCyclesInOrder)
{
    for (int window : {11, 12, 13})
        m_queue.Append(Job(1, 1, 1, window, "D1", window));
    for (int window : {11, 12, 13}) {
        m_queue.RunCycle();
        const std::vector<tagLogicMsg> sent = Sent();
        ASSERT_EQ(sent.size(), 1u) << "window " << window;
        EXPECT_EQ(sent[0].code, 201);
        EXPECT_EQ(sent[0].GetInt(8), window);
    }
    // A fourth cycle shows that the jobs taken are gone and not sent again.
    m_queue.RunCycle();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ProbeVideoRequestQueue, OpenAndPresetRequestFields)
{
    tagVideoRequest job = Job(1, 1, 1, 0x55, "D1", 3);
    job.stream = 1;
    // 128 is the highest preset that still leads to a preset request.
    job.preset = 128;
    m_queue.Append(job);
    m_queue.RunCycle();
    const std::vector<tagLogicMsg> sent = Sent();
    // One job gives two requests in the same cycle, with the open before the preset.
    ASSERT_EQ(Codes(sent), (std::vector<int>{201, 603}));

    const tagLogicMsg& open = sent[0];
    // An open carries the priority at offset 4, the window at 8, the channel at 12 and the
    // pre-open mark at 16.
    EXPECT_EQ(open.GetInt(4), 1);
    EXPECT_EQ(open.GetInt(8), 0x55);
    EXPECT_EQ(open.GetInt(12), 3);
    EXPECT_EQ(open.GetInt(16), 0);
    EXPECT_EQ(open.GetInt64(32), 1);
    EXPECT_EQ(open.GetInt64(40), 1);
    EXPECT_EQ(open.GetDeviceId(), "D1");

    const tagLogicMsg& preset = sent[1];
    // The preset request uses offset 8 differently: it holds 1, not the window 0x55. The preset
    // number is at 32.
    EXPECT_EQ(preset.GetInt(8), 1);
    EXPECT_EQ(preset.GetInt(12), 3);
    EXPECT_EQ(preset.GetInt64(32), 128);
    EXPECT_EQ(preset.GetDeviceId(), "D1");
}

TEST_F(ProbeVideoRequestQueue, PresetOutsideOneToOneHundredTwentyEightSendsNoPresetRequest)
{
    // The values just outside the range on both sides, and a negative one. The stream is still
    // opened; only the preset request is left out.
    for (int preset : {0, 129, -1}) {
        tagVideoRequest job = Job(1, 1, 1, 0x60, "D1", 1);
        job.preset = preset;
        m_queue.Append(job);
        m_queue.RunCycle();
        EXPECT_EQ(Codes(Sent()), (std::vector<int>{201})) << "preset " << preset;
    }
    tagVideoRequest job = Job(1, 1, 1, 0x60, "D1", 1);
    job.preset = 1;
    m_queue.Append(job);
    m_queue.RunCycle();
    EXPECT_EQ(Codes(Sent()), (std::vector<int>{201, 603}));
}

TEST_F(ProbeVideoRequestQueue, UserOpenWhereATourPlaysIsRefusedAndReported)
{
    // The entry reads: device D9, channel 2, window 7, playing, priority 4.
    m_directory.windows[7] = {CFakeDorvan::Entry("D9", 2, 7, 1, 4)};
    tagVideoRequest job = Job(1, 1, 1, 7, "D1", 5);
    m_queue.Append(job);
    m_queue.RunCycle();
    // The second cycle shows that a refused job is dropped: it is neither tried again nor reported
    // twice.
    m_queue.RunCycle();
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(g_reported.size(), 1u);
    EXPECT_EQ(std::string(g_reported[0].deviceId), "D1");
    EXPECT_EQ(g_reported[0].channel, 5);
    EXPECT_EQ(g_reported[0].priority, 1);
}

TEST_F(ProbeVideoRequestQueue, TourOpenWhereTheUserPlaysClosesTheStreamFirstInTheSameCycle)
{
    // The reverse of the test above: the stream on screen has priority 1 and the new job priority
    // 4. The job with the higher number wins and replaces the stream.
    m_directory.windows[7] = {CFakeDorvan::Entry("D9", 2, 7, 1, 1)};
    m_queue.Append(Job(1, 1, 4, 7, "D1", 5));
    m_queue.RunCycle();
    const std::vector<tagLogicMsg> sent = Sent();
    ASSERT_EQ(Codes(sent), (std::vector<int>{203, 201}));
    const tagLogicMsg& close = sent[0];
    // The close describes the stream that is playing, not the new job: priority 1, channel 2 and
    // device D9, all taken from the directory's entry.
    EXPECT_EQ(close.GetInt(4), 1) << "the playing stream's priority";
    EXPECT_EQ(close.GetInt(8), 7);
    EXPECT_EQ(close.GetInt(12), 2);
    EXPECT_EQ(close.GetInt(16), 0) << "not a tour stream";
    EXPECT_EQ(close.GetInt64(32), 0);
    EXPECT_EQ(close.GetDeviceId(), "D9");
    EXPECT_EQ(sent[1].GetDeviceId(), "D1");
    EXPECT_EQ(sent[1].GetInt(4), 4);
    EXPECT_TRUE(g_reported.empty());
}

TEST_F(ProbeVideoRequestQueue, EqualPriorityClosesTheTourStreamMarkedAsTour)
{
    // The first playing entry counts; an entry that does not play is passed over.
    m_directory.windows[8] = {CFakeDorvan::Entry("DX", 9, 8, 0, 4), CFakeDorvan::Entry("D9", 3, 8, 1, 4)};
    // Priority 4 meets priority 4. An open is refused when its number is lower than that of the
    // playing stream, as with 1 against 4, so equal numbers let it through.
    m_queue.Append(Job(1, 1, 4, 8, "D1", 5));
    m_queue.RunCycle();
    const std::vector<tagLogicMsg> sent = Sent();
    ASSERT_EQ(Codes(sent), (std::vector<int>{203, 201}));
    EXPECT_EQ(sent[0].GetDeviceId(), "D9");
    EXPECT_EQ(sent[0].GetInt(12), 3);
    EXPECT_EQ(sent[0].GetInt(4), 4);
    EXPECT_EQ(sent[0].GetInt(16), 1) << "the closed stream belongs to a tour";
}

TEST_F(ProbeVideoRequestQueue, PreOpenLeavesThePlayingStreamAlone)
{
    m_directory.windows[7] = {CFakeDorvan::Entry("D9", 2, 7, 1, 4)};
    tagVideoRequest job = Job(1, 1, 4, 7, "D1", 5);
    // With the mark set, the playing stream isn't closed. Without it, this job would send 203
    // before 201, and the window would lose its picture before the next item's turn.
    job.preOpenMark = 1;
    m_queue.Append(job);
    m_queue.RunCycle();
    const std::vector<tagLogicMsg> sent = Sent();
    ASSERT_EQ(Codes(sent), (std::vector<int>{201}));
    EXPECT_EQ(sent[0].GetInt(16), 1);
}

TEST_F(ProbeVideoRequestQueue, OtherPhasesAndOpenJobsOfKind256AreDroppedWithoutAReport)
{
    m_queue.Append(Job(256, 1, 1, 7, "D1", 1));
    m_queue.Append(Job(1, 2, 1, 7, "D1", 1));
    m_queue.Append(Job(2, 1, 1, 7, "D1", 1));
    // Three jobs and four cycles, so each job has been taken by the end. The empty results
    // therefore mean dropped, not still waiting.
    for (int i = 0; i < 4; ++i)
        m_queue.RunCycle();
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(g_reported.empty());
    EXPECT_TRUE(m_queue.GetTours().empty());
}

// The start is an absolute tick count, while cycle and dwell are lengths in milliseconds. In the
// rotation test the two dwell times, 10000 and 20000, add up to the cycle of 30000.
tagVideoRequest TourItem(int window, const char* device, int channel, uint32_t start, uint32_t cycle, int dwell)
{
    tagVideoRequest item = Job(4, 1, 4, window, device, channel);
    item.startTick = start;
    item.cycleLength = cycle;
    item.dwellMs = dwell;
    return item;
}

TEST_F(ProbeVideoRequestQueue, CloseOfATourItemRemovesOnlyTheMatchingItemAndClosesItsStream)
{
    // Items not due for a while (start 20 s ahead in a 30 s cycle).
    m_queue.Append(TourItem(9, "D1", 1, kT0 + 20000, 30000, 15000));
    m_queue.Append(TourItem(9, "D2", 1, kT0 + 20000, 30000, 15000));
    m_queue.Append(TourItem(10, "D1", 1, kT0 + 20000, 30000, 30000));
    // The items that must survive each differ from the close below in one respect: D2 in the
    // device, the next one in the window (10), and this one in the stream.
    tagVideoRequest otherStream = TourItem(9, "D1", 1, kT0 + 20000, 30000, 15000);
    otherStream.stream = 1;
    m_queue.Append(otherStream);
    // One cycle for each of the four items, to move them from the waiting jobs into the tours.
    for (int i = 0; i < 4; ++i)
        m_queue.RunCycle();
    ASSERT_EQ(m_queue.GetTours().size(), 4u);
    ASSERT_TRUE(Sent().empty());

    // Start, cycle and dwell are zero here and the item is still found, so the match doesn't
    // depend on the times.
    tagVideoRequest close = Job(4, 0, 4, 9, "D1", 1);
    m_queue.Append(close);
    m_queue.RunCycle();
    const std::vector<tagLogicMsg> sent = Sent();
    ASSERT_EQ(Codes(sent), (std::vector<int>{203}));
    EXPECT_EQ(sent[0].GetInt(8), 9);
    EXPECT_EQ(sent[0].GetInt(12), 1);
    EXPECT_EQ(sent[0].GetDeviceId(), "D1");

    const std::vector<tagVideoRequest> tours = m_queue.GetTours();
    ASSERT_EQ(tours.size(), 3u);
    for (const tagVideoRequest& item : tours)
        EXPECT_FALSE(item.windowKey == 9 && std::string(item.deviceId) == "D1" && item.channel == 1
                     && item.stream == 0);
}

TEST_F(ProbeVideoRequestQueue, PlainCloseLeavesTheToursAndKind256RemovesTheItem)
{
    m_queue.Append(TourItem(9, "D1", 1, kT0 + 20000, 30000, 15000));
    m_queue.Append(TourItem(9, "D2", 1, kT0 + 20000, 30000, 15000));
    m_queue.RunCycle();
    m_queue.RunCycle();
    ASSERT_EQ(m_queue.GetTours().size(), 2u);

    // Kind 1 closes the stream but not the item, which stays in the tour and can have its turn
    // again.
    m_queue.Append(Job(1, 0, 4, 9, "D2", 1));
    m_queue.RunCycle();
    EXPECT_EQ(Codes(Sent()), (std::vector<int>{203}));
    EXPECT_EQ(m_queue.GetTours().size(), 2u) << "a plain close leaves the tours";

    // Kind 256 does nothing as an open, but as a close it ends the stream and also takes the item
    // out of the tours.
    m_queue.Append(Job(256, 0, 4, 9, "D2", 1));
    m_queue.RunCycle();
    const std::vector<tagLogicMsg> sent = Sent();
    ASSERT_EQ(Codes(sent), (std::vector<int>{203}));
    EXPECT_EQ(sent[0].GetDeviceId(), "D2");
    const std::vector<tagVideoRequest> tours = m_queue.GetTours();
    ASSERT_EQ(tours.size(), 1u);
    EXPECT_EQ(std::string(tours[0].deviceId), "D1");
}

TEST_F(ProbeVideoRequestQueue, TourOfTwoItemsRotatesByDwellAndPreOpensFiveSecondsAhead)
{
    // Item A shows 10 s, item B 20 s; the window turns once every 30 s.
    m_queue.Append(TourItem(20, "DA", 1, kT0 + 20000, 30000, 10000));
    m_queue.Append(TourItem(20, "DB", 2, kT0 + 20000, 30000, 20000));
    m_queue.RunCycle();
    m_queue.RunCycle();
    ASSERT_EQ(m_queue.GetTours().size(), 2u);
    ASSERT_TRUE(Sent().empty());

    auto expectOpen = [](const std::vector<tagLogicMsg>& sent, const char* device, int preOpen, uint32_t at) {
        // ASSERT leaves only this lambda, not the test, so later steps still run after a failure.
        // The time in each message tells which step went wrong.
        ASSERT_EQ(sent.size(), 1u) << "at +" << at;
        EXPECT_EQ(sent[0].code, 201) << "at +" << at;
        EXPECT_EQ(sent[0].GetDeviceId(), device) << "at +" << at;
        EXPECT_EQ(sent[0].GetInt(16), preOpen) << "at +" << at;
        EXPECT_EQ(sent[0].GetInt(8), 20) << "at +" << at;
        EXPECT_EQ(sent[0].GetInt(4), 4) << "at +" << at;
    };

    // A is due at +20000 and opened early from +15000, so +14000 is still too soon.
    EXPECT_TRUE(At(14000).empty());
    expectOpen(At(16000), "DA", 1, 16000); // 5 s before A is due
    EXPECT_TRUE(At(19000).empty());
    expectOpen(At(21000), "DA", 0, 21000); // A due: B is due 10 s later
    EXPECT_TRUE(At(24000).empty());
    // B's turn counts from the check at +21000, not from the planned +20000: 21000 + 10000 =
    // 31000, with the early open from +26000. That is why +24000 and +30000 send nothing.
    expectOpen(At(27000), "DB", 1, 27000);
    EXPECT_TRUE(At(30000).empty());
    expectOpen(At(32000), "DB", 0, 32000); // B due: A is due 20 s later
    {
        const std::vector<tagVideoRequest> tours = m_queue.GetTours();
        ASSERT_EQ(tours.size(), 2u);
        // Only the item whose turn it is counts as active; A lost its flag when B came due.
        for (const tagVideoRequest& item : tours)
            EXPECT_EQ(item.active, std::string(item.deviceId) == "DB" ? 1 : 0) << item.deviceId;
    }
    EXPECT_TRUE(At(46000).empty());
    // A's next turn is at 32000 + 20000 = 52000, with the early open from +47000. So +46000 is too
    // soon, +51000 must not repeat the open, and +53000 brings the real turn.
    expectOpen(At(48000), "DA", 1, 48000);
    EXPECT_TRUE(At(51000).empty());
    expectOpen(At(53000), "DA", 0, 53000);
}

TEST_F(ProbeVideoRequestQueue, AtTheTurnTheShownStreamIsClosedBeforeTheNextItemOpens)
{
    m_queue.Append(TourItem(20, "DA", 1, kT0 + 20000, 30000, 10000));
    m_queue.Append(TourItem(20, "DB", 2, kT0 + 20000, 30000, 20000));
    m_queue.RunCycle();
    m_queue.RunCycle();
    // Called for its effect only: A's early open is sent and cleared here, so the next line sees
    // just the open at A's turn.
    At(16000);
    ASSERT_EQ(Codes(At(21000)), (std::vector<int>{201}));
    // The fake module doesn't report what it opened, so the test itself enters A as playing.
    m_directory.windows[20] = {CFakeDorvan::Entry("DA", 1, 20, 1, 4)};

    // The pre-open leaves A playing.
    const std::vector<tagLogicMsg> preOpen = At(27000);
    ASSERT_EQ(Codes(preOpen), (std::vector<int>{201}));
    EXPECT_EQ(preOpen[0].GetDeviceId(), "DB");
    EXPECT_EQ(preOpen[0].GetInt(16), 1);
    // Both streams play now that B has been opened early. The order matters, because the first
    // playing entry is the one that gets closed.
    m_directory.windows[20] = {CFakeDorvan::Entry("DA", 1, 20, 1, 4), CFakeDorvan::Entry("DB", 2, 20, 1, 4)};

    // B's turn: A (the first playing stream) is closed, then B is opened.
    const std::vector<tagLogicMsg> turn = At(32000);
    // Both requests belong to B's turn, and the close has to come first.
    ASSERT_EQ(Codes(turn), (std::vector<int>{203, 201}));
    EXPECT_EQ(turn[0].GetDeviceId(), "DA");
    EXPECT_EQ(turn[0].GetInt(12), 1);
    EXPECT_EQ(turn[0].GetInt(16), 1) << "a tour stream";
    EXPECT_EQ(turn[1].GetDeviceId(), "DB");
    EXPECT_EQ(turn[1].GetInt(16), 0);
    EXPECT_TRUE(g_reported.empty());
}

TEST_F(ProbeVideoRequestQueue, ClearActiveByKeyClearsTheOpenedFlagOfTheActiveItem)
{
    m_queue.Append(TourItem(30, "DA", 1, kT0 + 20000, 30000, 10000));
    m_queue.Append(TourItem(30, "DB", 1, kT0 + 20000, 30000, 20000));
    m_queue.RunCycle();
    m_queue.RunCycle();
    // Jumps straight past A's start at +20000, so A is opened at its turn without an early open,
    // while B is not yet near its own.
    At(21000);
    std::vector<tagVideoRequest> tours = m_queue.GetTours();
    ASSERT_EQ(tours.size(), 2u);
    // Both flags must be set before the call, or the check for a cleared flag would pass without
    // it.
    ASSERT_EQ(tours[0].active, 1);
    ASSERT_EQ(tours[0].opened, 1);
    // The key is the window number, 30. Only the opened flag is cleared; A stays the active item,
    // so the rotation keeps its place.
    m_queue.ClearActiveByKey(30);
    tours = m_queue.GetTours();
    EXPECT_EQ(tours[0].active, 1);
    EXPECT_EQ(tours[0].opened, 0);
    EXPECT_EQ(tours[1].opened, 0);
}

} // namespace
