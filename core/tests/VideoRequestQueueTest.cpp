#include "core/events/VideoRequestQueue.h"
#include "core/events/WorkerReports.h"
#include "organisation/model/OrganizationDirectory.h"
#include "testsupport/FakeDorvan.h"
#include "platform/dorvan/tests/DorvanFixture.h"
#include "platform/win/Clock.h"

#include "platform/testing/CaseName.h"
#include "platform/testing/ErrorLines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

std::vector<tagVideoRequest> g_reports;

void Report(const tagVideoRequest* job, int)
{
    g_reports.push_back(*job);
}

tagVideoRequest Job(int kind, int phase, int window, const char* deviceId, int channel, int priority = 1)
{
    tagVideoRequest job{};
    job.kind = kind;
    job.phase = phase;
    job.windowKey = window;
    std::snprintf(job.deviceId, sizeof(job.deviceId), "%s", deviceId);
    job.channel = channel;
    job.priority = priority;
    return job;
}

tagVideoRequest TourItem(int window, const char* deviceId, int channel, int dwellMs, uint32_t cycleMs, uint32_t start)
{
    tagVideoRequest item = Job(4, 1, window, deviceId, channel, 4);
    item.dwellMs = dwellMs;
    item.cycleLength = cycleMs;
    item.startTick = start;
    return item;
}

class VideoRequestQueueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_reports.clear();
        m_queue.SetReportCallback(&Report);
    }

    // Requests of one code, in the order sent, and forgets all of them.
    std::vector<tagLogicMsg> Sent(int code = 0)
    {
        std::vector<tagLogicMsg> sent;
        for (const tagLogicMsg& request : m_module.Requests()) {
            if (code == 0 || request.code == code)
                sent.push_back(request);
        }
        m_module.ClearRequests();
        return sent;
    }

    // Two cycles at the tick: one to schedule what is due, one to send it.
    std::vector<tagLogicMsg> OpensAt(uint32_t tick)
    {
        kavo::CClock::SetTickMs(tick);
        Sent();
        m_queue.RunCycle();
        m_queue.RunCycle();
        return Sent(201);
    }

    void Playing(int window, const char* deviceId, int channel, int priority)
    {
        m_module.windows[window] = {CFakeDorvan::Entry("idle", 9, window, 0, 1),
                                    CFakeDorvan::Entry(deviceId, channel, window, 1, priority)};
    }

    kavo::CFrozenClock m_clock;
    CFakeDorvan m_module;
    COrganizationDirectory m_directory{[this] { return &m_module; }};
    CVideoRequestQueue m_queue{&m_directory, [this] { return &m_module; }};
};

} // namespace

TEST_F(VideoRequestQueueTest, TakesOneJobPerCycleInOrder)
{
    for (int window = 1; window <= 3; ++window)
        m_queue.Append(Job(1, 1, window, "D", window));
    for (int window = 1; window <= 3; ++window) {
        m_queue.RunCycle();
        const std::vector<tagLogicMsg> opens = Sent(201);
        ASSERT_EQ(opens.size(), 1u);
        EXPECT_EQ(opens[0].GetInt(8), window);
    }
    m_queue.RunCycle();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(VideoRequestQueueTest, RefusesAnOpenBelowWhatPlays)
{
    Playing(5, "TOUR", 2, 4);
    tagVideoRequest job = Job(1, 1, 5, "USER", 7, 1);
    m_queue.Append(job);
    m_queue.RunCycle();
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(std::memcmp(&g_reports[0], &job, sizeof(job)), 0);

    // The event the context queues for it.
    const tagLogicMsg event = BuildVideoQueueReport(g_reports[0]);
    EXPECT_EQ(event.code, DORVAN_WORKER_REFUSAL);
    EXPECT_EQ(event.GetInt(4), 1);   // phase
    EXPECT_EQ(event.GetInt(8), 1);   // priority
    EXPECT_EQ(event.GetInt(12), 7);  // channel
    EXPECT_EQ(event.GetDeviceId(), "USER");
}

struct CloseCase
{
    int playingPriority;
    int jobPriority;
    int preOpenMark;
    bool closes;
};

// Names the case in test names and failure messages.
void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << "playing " << c.playingPriority << " job " << c.jobPriority << " preopen " << c.preOpenMark;
}

class VideoQueueCloseTest : public VideoRequestQueueTest, public testing::WithParamInterface<CloseCase>
{
};

// What plays in the window is closed (203) before the open (201), in the same
// cycle, when it is of the job's priority or below and the job is no pre-open.
TEST_P(VideoQueueCloseTest, ClosesWhatPlaysBeforeTheOpen)
{
    const CloseCase& c = GetParam();
    Playing(6, "OLD", 3, c.playingPriority);
    tagVideoRequest job = Job(1, 1, 6, "NEW", 1, c.jobPriority);
    job.preOpenMark = c.preOpenMark;
    m_queue.Append(job);
    m_queue.RunCycle();
    const std::vector<tagLogicMsg> sent = Sent();
    ASSERT_EQ(sent.size(), c.closes ? 2u : 1u);
    EXPECT_EQ(sent.back().code, DORVAN_OPEN_VIDEO);
    EXPECT_EQ(sent.back().GetDeviceId(), "NEW");
    if (c.closes) {
        const tagLogicMsg& close = sent.front();
        EXPECT_EQ(close.code, DORVAN_CLOSE_VIDEO);
        EXPECT_EQ(close.GetInt(4), c.playingPriority);
        EXPECT_EQ(close.GetInt(8), 6);
        EXPECT_EQ(close.GetInt(12), 3);
        EXPECT_EQ(close.GetInt(16), c.playingPriority == 4 ? 1 : 0);
        EXPECT_EQ(close.GetInt64(32), 0);
        EXPECT_EQ(close.GetDeviceId(), "OLD");
    }
    EXPECT_TRUE(g_reports.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, VideoQueueCloseTest,
                         testing::Values(CloseCase{1, 4, 0, true},    // a tour replaces the user's stream
                                         CloseCase{1, 1, 0, true},    // equal priority
                                         CloseCase{4, 4, 0, true},
                                         CloseCase{4, 4, 1, false},   // a pre-open plays beside it
                                         CloseCase{1, 4, 1, false}),
                         kavo::test::PrintedName());

TEST_F(VideoRequestQueueTest, RequestLayouts)
{
    tagVideoRequest job = Job(1, 1, 0x1234, "dev-1", 5, 4);
    job.stream = 1;
    job.preOpenMark = 1;
    job.preset = 9;
    m_queue.Append(job);
    m_queue.RunCycle();
    const std::vector<tagLogicMsg> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    const tagLogicMsg& open = sent[0];
    EXPECT_EQ(open.code, DORVAN_OPEN_VIDEO);
    EXPECT_EQ(open.GetInt(4), 4);
    EXPECT_EQ(open.GetInt(8), 0x1234);
    EXPECT_EQ(open.GetInt(12), 5);
    EXPECT_EQ(open.GetInt(16), 1);
    EXPECT_EQ(open.GetInt64(32), 1);
    EXPECT_EQ(open.GetInt64(40), 4);
    EXPECT_EQ(open.GetDeviceId(), "dev-1");
    const tagLogicMsg& preset = sent[1];
    EXPECT_EQ(preset.code, DORVAN_PTZ_PRESET);
    EXPECT_EQ(preset.GetInt(4), 0);
    EXPECT_EQ(preset.GetInt(8), 1);
    EXPECT_EQ(preset.GetInt(12), 5);
    EXPECT_EQ(preset.GetInt64(32), 9);
    EXPECT_EQ(preset.GetDeviceId(), "dev-1");

    // A device id that fills its whole field never runs past it.
    tagVideoRequest full = Job(1, 0, 3, "", 0);
    std::memset(full.deviceId, 'X', sizeof(full.deviceId));
    EXPECT_EQ(BuildCloseRequest(full).GetDeviceId(), std::string(31, 'X'));
}

TEST_F(VideoRequestQueueTest, PresetOnlyFrom1To128)
{
    const struct
    {
        int preset;
        bool sent;
    } cases[] = {{0, false}, {1, true}, {128, true}, {129, false}, {-1, false}};
    for (const auto& c : cases) {
        tagVideoRequest job = Job(1, 1, 2, "D", 0);
        job.preset = c.preset;
        m_queue.Append(job);
        m_queue.RunCycle();
        EXPECT_EQ(Sent(603).size(), c.sent ? 1u : 0u) << c.preset;
    }
}

TEST_F(VideoRequestQueueTest, PhaseZeroClosesAndLeavesTheTours)
{
    kavo::CClock::SetTickMs(0);  // no item falls due meanwhile
    m_queue.Append(TourItem(7, "A", 0, 1000, 2000, 0));
    m_queue.Append(TourItem(7, "A", 1, 1000, 2000, 0));
    m_queue.Append(TourItem(8, "A", 1, 1000, 2000, 0));
    for (int i = 0; i < 3; ++i)
        m_queue.RunCycle();
    ASSERT_EQ(m_queue.GetTours().size(), 3u);
    Sent();

    m_queue.Append(Job(4, 0, 7, "A", 1));
    m_queue.RunCycle();
    const std::vector<tagVideoRequest> tours = m_queue.GetTours();
    ASSERT_EQ(tours.size(), 2u);
    EXPECT_EQ(tours[0].channel, 0);
    EXPECT_EQ(tours[1].windowKey, 8);
    const std::vector<tagLogicMsg> closes = Sent(203);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].GetInt(8), 7);

    // Other phases, and a phase 1 close-and-leave, are dropped unreported.
    m_queue.Append(Job(1, 2, 7, "A", 0));
    m_queue.Append(Job(256, 1, 7, "A", 0));
    m_queue.RunCycle();
    m_queue.RunCycle();
    EXPECT_TRUE(Sent(203).empty());
    EXPECT_TRUE(g_reports.empty());
    EXPECT_EQ(m_queue.GetTours().size(), 2u);
}

// A close (phase 0) takes tour items out only for kinds 4 and 256, and only
// an item of the same window, device (exact text), channel and stream.
TEST_F(VideoRequestQueueTest, ACloseTakesOutOnlyTheTourItemOfItsStreamForKinds4And256)
{
    kavo::CClock::SetTickMs(0);  // no item falls due meanwhile
    const auto close = [](int kind, const char* deviceId, int stream) {
        tagVideoRequest job = Job(kind, 0, 7, deviceId, 1);
        job.stream = stream;
        return job;
    };
    const struct
    {
        const char* name;
        tagVideoRequest close;
        size_t toursLeft;
    } cases[] = {{"kind 1", close(1, "A", 0), 1},
                 {"kind 256", close(256, "A", 0), 0},
                 {"other device", close(256, "a", 0), 1},
                 {"other stream", close(256, "A", 1), 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_queue.Append(TourItem(7, "A", 1, 1000, 2000, 0));
        m_queue.RunCycle();
        Sent();
        m_queue.Append(c.close);
        m_queue.RunCycle();
        EXPECT_EQ(Sent(203).size(), 1u);
        EXPECT_EQ(m_queue.GetTours().size(), c.toursLeft);
        m_queue.StopTours();
        m_queue.RunCycle();
        Sent();
    }
}

class VideoQueueTourTest : public VideoRequestQueueTest, public testing::WithParamInterface<uint32_t>
{
};

// Two items of 10 s and 20 s in one window; the second start lies close
// enough to the tick counter's end that the turn wraps past it.
TEST_P(VideoQueueTourTest, PreOpensBeforeEachTurn)
{
    const uint32_t t = GetParam();
    kavo::CClock::SetTickMs(t);
    m_queue.Append(TourItem(9, "A", 0, 10000, 30000, t));
    m_queue.Append(TourItem(9, "B", 1, 20000, 30000, t));
    m_queue.RunCycle();
    m_queue.RunCycle();
    EXPECT_TRUE(Sent().empty());  // not due before the tick moves on

    std::vector<tagLogicMsg> opens = OpensAt(t + 1);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].GetDeviceId(), "A");
    EXPECT_EQ(opens[0].GetInt(16), 0);

    EXPECT_TRUE(OpensAt(t + 5001).empty());
    opens = OpensAt(t + 5002);  // 5000 ms before B's turn
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].GetDeviceId(), "B");
    EXPECT_EQ(opens[0].GetInt(16), 1);

    EXPECT_TRUE(OpensAt(t + 10001).empty());
    opens = OpensAt(t + 10002);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].GetDeviceId(), "B");
    EXPECT_EQ(opens[0].GetInt(16), 0);

    // A comes back after B's 20 s, pre-opened 5 s before.
    EXPECT_TRUE(OpensAt(t + 25002).empty());
    opens = OpensAt(t + 25003);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].GetDeviceId(), "A");
    EXPECT_EQ(opens[0].GetInt(16), 1);
    EXPECT_TRUE(OpensAt(t + 30002).empty());
    opens = OpensAt(t + 30003);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].GetInt(16), 0);
}

INSTANTIATE_TEST_SUITE_P(Ticks, VideoQueueTourTest, testing::Values(100000u, 0xFFFFFFFFu - 12000u),
                         [](const auto& info) { return "StartTick" + std::to_string(info.param); });

TEST_F(VideoRequestQueueTest, ShortTourPreOpensWithinItsTurn)
{
    const uint32_t t = 50000;
    kavo::CClock::SetTickMs(t);
    m_queue.Append(TourItem(4, "A", 0, 1000, 2000, t));
    m_queue.Append(TourItem(4, "B", 1, 1000, 2000, t));
    m_queue.RunCycle();
    m_queue.RunCycle();
    ASSERT_EQ(OpensAt(t + 1).size(), 1u);
    std::vector<tagLogicMsg> opens = OpensAt(t + 2);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].GetDeviceId(), "B");
    EXPECT_EQ(opens[0].GetInt(16), 1);
    opens = OpensAt(t + 1002);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].GetInt(16), 0);
}

TEST_F(VideoRequestQueueTest, ASingleItemReopensOnlyWhenItsStreamEnded)
{
    const uint32_t t = 7000;
    kavo::CClock::SetTickMs(t);
    m_queue.Append(TourItem(3, "A", 0, 1000, 1000, t));
    m_queue.RunCycle();
    ASSERT_EQ(OpensAt(t + 1).size(), 1u);
    EXPECT_TRUE(OpensAt(t + 5000).empty());  // shown, left alone

    m_queue.ClearActiveByKey(3);
    EXPECT_EQ(OpensAt(t + 5001).size(), 1u);
}

// A turn onto the channel the window already plays keeps that stream: no
// pre-open, no close, no open; the item's preset is still called.
TEST_F(VideoRequestQueueTest, ATurnOntoTheChannelShownKeepsItPlaying)
{
    const uint32_t t = 20000;
    kavo::CClock::SetTickMs(t);
    Playing(6, "A", 0, 1);
    tagVideoRequest a = TourItem(6, "A", 0, 10000, 20000, t);
    a.preset = 3;
    m_queue.Append(a);
    m_queue.Append(TourItem(6, "B", 1, 10000, 20000, t));
    m_queue.RunCycle();
    m_queue.RunCycle();
    kavo::CClock::SetTickMs(t + 1);
    Sent();
    m_queue.RunCycle();
    m_queue.RunCycle();
    const std::vector<tagLogicMsg> sent = Sent();
    ASSERT_EQ(sent.size(), 1u) << "only the preset";
    EXPECT_EQ(sent[0].code, DORVAN_PTZ_PRESET);

    // B's turn opens B as before, after A's stream is closed.
    Sent();
    std::vector<tagLogicMsg> opens = OpensAt(t + 5002);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].GetDeviceId(), "B");
    EXPECT_EQ(opens[0].GetInt(16), 1);
}

// A task taking a window closes what it shows, then tours the same channel:
// the module still reports the stream while its close is on the way, so the
// turn opens the channel again; once the module reports the close carried
// out, a later turn onto a shown channel keeps it playing again.
TEST_F(VideoRequestQueueTest, ATurnOntoAChannelWhoseCloseIsOnItsWayOpensIt)
{
    const uint32_t t = 30000;
    kavo::CClock::SetTickMs(t);
    Playing(6, "A", 0, 1);
    m_queue.Append(Job(1, 0, 6, "A", 0, 1));
    m_queue.Append(TourItem(6, "A", 0, 10000, 10000, t));
    m_queue.RunCycle();
    ASSERT_EQ(Sent(203).size(), 1u) << "the window's stream is closed";
    m_queue.RunCycle();
    const std::vector<tagLogicMsg> opens = OpensAt(t + 1);
    ASSERT_EQ(opens.size(), 1u) << "the module has not carried the close out yet";
    EXPECT_EQ(opens[0].GetDeviceId(), "A");

    // The module closed it and played the tour's stream: the next turn
    // leaves it as it is.
    Playing(6, "A", 0, 4);
    m_queue.ClearActiveByKey(6);
    EXPECT_TRUE(OpensAt(t + 10002).empty());
}

TEST_F(VideoRequestQueueTest, PausedToursOpenNothingAndResumeADwellLater)
{
    const uint32_t t = 1000;
    kavo::CClock::SetTickMs(t);
    m_queue.Append(TourItem(2, "A", 0, 10000, 20000, t));
    m_queue.Append(TourItem(2, "B", 1, 10000, 20000, t));
    m_queue.RunCycle();
    m_queue.RunCycle();
    ASSERT_EQ(OpensAt(t + 1).size(), 1u);

    EXPECT_TRUE(m_queue.PauseTours());
    EXPECT_FALSE(m_queue.PauseTours());
    EXPECT_TRUE(OpensAt(t + 60000).empty());
    EXPECT_TRUE(m_queue.ResumeTours());
    EXPECT_FALSE(m_queue.ResumeTours());
    // B is due one dwell after the last paused check.
    EXPECT_TRUE(OpensAt(t + 60000 + 4999).empty());
    const std::vector<tagLogicMsg> opens = OpensAt(t + 60000 + 10001);
    ASSERT_FALSE(opens.empty());
    EXPECT_EQ(opens.back().GetDeviceId(), "B");
}

TEST_F(VideoRequestQueueTest, JobsBeyondTheBoundAreRefusedInOrder)
{
    for (std::size_t i = 0; i <= CVideoRequestQueue::kMaxIncoming; ++i)
        m_queue.Append(Job(1, 1, static_cast<int>(i), "D", 0));
    const std::vector<tagVideoRequest> waiting = m_queue.GetIncoming();
    ASSERT_EQ(waiting.size(), CVideoRequestQueue::kMaxIncoming);
    EXPECT_EQ(waiting.back().windowKey, static_cast<int>(CVideoRequestQueue::kMaxIncoming) - 1)
        << "the waiting jobs stay, the newest is refused";
    kavo::test::CErrorLines errors;
    OpensAt(GetTickCount());
    EXPECT_EQ(errors.LinesWith("video request queue: 1 requests refused"), 1) << "the operator's station is told";
}

TEST_F(VideoRequestQueueTest, StopEmptiesEverything)
{
    m_queue.Append(Job(1, 1, 1, "D", 0));
    m_queue.StartThread(&Report);
    EXPECT_TRUE(m_queue.HasThread());
    m_queue.Stop();
    EXPECT_TRUE(m_queue.GetIncoming().empty());
    EXPECT_TRUE(m_queue.GetTours().empty());
}

namespace {

// The queue over the stand-in device service: what plays in a window, and
// at which priority, is the module's own answer to the streams it opened.
class VideoQueueOnTheDeviceService : public DorvanFixture
{
protected:
    void SetUp() override
    {
        DorvanFixture::SetUp();
        g_reports.clear();
        m_queue.SetReportCallback(&Report);
        Login();
        ASSERT_EQ(m_directory.Reload(), 0);
    }

    // Runs one cycle and lets the module answer; the codes sent, in order.
    std::vector<int> Cycle()
    {
        const size_t before = DorvanPostedRequests(m_dorvan).size();
        m_queue.RunCycle();
        DorvanRunPending(m_dorvan);
        const std::vector<tagLogicMsg> posted = DorvanPostedRequests(m_dorvan);
        std::vector<int> codes;
        for (size_t i = before; i < posted.size(); ++i)
            codes.push_back(posted[i].code);
        return codes;
    }

    // The channel playing in the window and its priority, "-" for none.
    std::string Plays(int window)
    {
        tagPlayInfo entry{};
        if (m_directory.FindPlayingInfo(window, &entry) != 0)
            return "-";
        return std::string(entry.deviceId) + "/" + std::to_string(entry.channel) + " p" +
               std::to_string(entry.priority);
    }

    COrganizationDirectory m_directory{[this] { return m_dorvan; }};
    CVideoRequestQueue m_queue{&m_directory, [this] { return m_dorvan; }};
};

} // namespace

TEST_F(VideoQueueOnTheDeviceService, PriorityCheckReadsWhatTheModulePlays)
{
    constexpr int kWindow = 7;
    m_queue.Append(Job(1, 1, kWindow, "D1", 0, 4));
    EXPECT_EQ(Cycle(), std::vector<int>{201});
    EXPECT_EQ(Plays(kWindow), "D1/0 p4");

    // The operator's open is refused over the task's stream.
    m_queue.Append(Job(1, 1, kWindow, "D1", 1, 1));
    EXPECT_TRUE(Cycle().empty());
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].channel, 1);
    EXPECT_EQ(Plays(kWindow), "D1/0 p4");

    // Another task open closes the stream of equal priority first.
    m_queue.Append(Job(1, 1, kWindow, "D1", 1, 4));
    EXPECT_EQ(Cycle(), (std::vector<int>{203, 201}));
    EXPECT_EQ(Plays(kWindow), "D1/1 p4");
    const tagLogicMsg close = DorvanPostedRequests(m_dorvan).rbegin()[1];
    EXPECT_EQ(close.GetInt(16), 1) << "the stream closed was a tour's";

    // A task open replaces the operator's stream too.
    m_queue.Append(Job(1, 1, kWindow + 1, "D2", 0, 1));
    EXPECT_EQ(Cycle(), std::vector<int>{201});
    m_queue.Append(Job(1, 1, kWindow + 1, "D1", 0, 4));
    EXPECT_EQ(Cycle(), (std::vector<int>{203, 201}));
    EXPECT_EQ(Plays(kWindow + 1), "D1/0 p4");
    EXPECT_EQ(g_reports.size(), 1u);
}
