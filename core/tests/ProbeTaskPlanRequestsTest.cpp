// Blind probes: the six task and plan operation requests and what the task
// operations do to the tours of the video request queue.

#include "core/events/TaskPlanRequests.h"
#include "core/events/VideoRequestQueue.h"
#include "core/tests/LangTestFolder.h"
#include "platform/win/Clock.h"
#include "platform/win/CodePage.h"
#include "testsupport/FakeDorvan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the requests that open, stop, pause and resume tasks and start and stop plans, and what
// the task requests do to waiting jobs and running tours. Requests end up in a fake module that
// records them, and the tests compare their codes, texts and order. The queue moves on only when
// RunCycle is called, and time only when a test sets the frozen clock. This directory reports no
// playing stream for any window, so the queue finds nothing to close before it opens a tour item.
class NothingPlays : public IOrgDirectoryService
{
public:
    int GetChannelPlayInfo(const char*, int, int, std::vector<tagPlayInfo>&) override { return -1; }
    int GetWndPlayInfo(int, std::vector<tagPlayInfo>&) override { return -1; }
    tagOrgSourceName FindSourceName(const char*) override { return {}; }
    const char* FindServerName(const char*) override { return nullptr; }
    const char* FindSourceChannelName(OrgSourceKind, const char*, int, bool) override { return nullptr; }
};

// The record starts zeroed and strncpy copies at most one byte less than the field, so a device id
// that is too long is cut but still ends in a zero.
tagVideoRequest Job(int kind, int phase, int priority, int window, const char* device)
{
    tagVideoRequest job{};
    job.kind = kind;
    job.phase = phase;
    job.priority = priority;
    job.windowKey = window;
    std::strncpy(job.deviceId, device, sizeof(job.deviceId) - 1);
    job.channel = 1;
    return job;
}

class ProbeTaskPlanRequests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only two action words are given here. "Resume#the task" must come out as "Resume the
        // task", with the # turned into a space, while words without an entry, such as "Stop
        // task", appear unchanged.
        m_lang.WriteLanguage("English", "[String]\nRenew task=Resume#the task\nOpen task=Start task\n");
        m_lang.Select(2);
        kavo::CClock::SetTickMs(1000000);
    }
    // Reads without clearing, so codes pile up over several calls until a test calls
    // ClearRequests.
    std::vector<int> Codes()
    {
        std::vector<int> codes;
        for (const tagLogicMsg& r : m_module.Requests())
            codes.push_back(r.code);
        return codes;
    }
    // Tour items of window `window`, not due for a while.
    void AddTour(int window, const char* device)
    {
        tagVideoRequest item = Job(4, 1, 4, window, device);
        // Twenty seconds ahead of the frozen clock, so the cycle below only moves the item into
        // the tours and opens nothing.
        item.startTick = 1000000 + 20000;
        item.cycleLength = 30000;
        item.dwellMs = 15000;
        m_queue.Append(item);
        m_queue.RunCycle();
    }

    CLangTestFolder m_lang;
    kavo::CFrozenClock m_clock;
    CFakeDorvan m_module;
    NothingPlays m_directory;
    // Declared last because it uses the directory and the module: members are built in this order
    // and destroyed in reverse, so both outlive the queue.
    CVideoRequestQueue m_queue{&m_directory, [this] { return static_cast<IDorvan*>(&m_module); }};
};

TEST_F(ProbeTaskPlanRequests, RecordLayoutAndActionWords)
{
    struct Case
    {
        int code;
        const char* line;
    } cases[] = {
        {1001, "Start task:Night round"}, {1002, "Stop task:Night round"},
        {1003, "Pause task:Night round"}, {1004, "Resume the task:Night round"},
        {1005, "Start plan:Night round"}, {1006, "Stop plan:Night round"},
    };
    for (const Case& c : cases) {
        const tagLogicMsg record = BuildTaskPlanRequest(c.code, L"Night round");
        EXPECT_EQ(record.code, c.code);
        // The name is stored twice, in two 256-byte fields that follow each other: 48 + 256 = 304.
        EXPECT_EQ(record.GetText(48, 256), "Night round") << c.code;
        EXPECT_EQ(record.GetText(304, 256), "Night round") << c.code;
        EXPECT_EQ(record.GetLongText(), c.line) << c.code;
        // Every other field stays zero.
        tagLogicMsg expected = MakeLogicMsg(c.code);
        expected.SetText(48, 256, "Night round");
        expected.SetText(304, 256, "Night round");
        expected.SetLongText(c.line);
        // Compares the records byte by byte, so a stray value at an offset that the text checks
        // above don't read still fails.
        EXPECT_EQ(std::memcmp(&record, &expected, sizeof(record)), 0) << c.code;
    }
}

TEST_F(ProbeTaskPlanRequests, NameTextsInTheirCodePagesAndCutToFit)
{
    const CString name = L"Caf\x00E9 round";
    const tagLogicMsg record = BuildTaskPlanRequest(1005, name);
    // The accented letter becomes two bytes, C3 A9, in UTF-8. The system code page depends on the
    // machine, so the expected text for offset 48 is converted at run time.
    EXPECT_EQ(record.GetText(304, 256), "Caf\xC3\xA9 round") << "UTF-8 at 304";
    EXPECT_EQ(record.GetText(48, 256), kavo::ToNarrow(L"Caf\x00E9 round", CP_ACP)) << "system code page at 48";

    const CString longName(std::wstring(400, L'n').c_str());
    const tagLogicMsg cut = BuildTaskPlanRequest(1001, longName);
    // 400 letters are cut to 255, which leaves the last byte of the 256-byte field for the closing
    // zero.
    EXPECT_EQ(cut.GetText(48, 256).size(), 255u);
    EXPECT_EQ(cut.GetText(304, 256).size(), 255u);
    EXPECT_EQ(cut.longText[767], '\0');
}

TEST_F(ProbeTaskPlanRequests, OpenStartAndStopPlanGoStraightToTheModule)
{
    // These three take no queue, so they are sent whether or not any tour exists.
    RequestOpenTask(&m_module, L"T");
    RequestStartPlan(&m_module, L"P");
    RequestStopPlan(&m_module, L"P");
    EXPECT_EQ(Codes(), (std::vector<int>{1001, 1005, 1006}));
    // Without a module nothing is sent and nothing fails.
    RequestOpenTask(nullptr, L"T");
    RequestStartPlan(nullptr, L"P");
}

TEST_F(ProbeTaskPlanRequests, StoppingWithoutToursSendsNothingButClearsPendingTourOpens)
{
    // No cycle is run, so all three jobs are still waiting and the list of tours is empty. That is
    // why the stop sends no request.
    m_queue.Append(Job(1, 1, 4, 5, "pending-tour"));
    m_queue.Append(Job(1, 1, 1, 6, "user"));
    m_queue.Append(Job(4, 1, 4, 7, "tour-item"));
    RequestStopTask(&m_module, L"T", m_queue);
    EXPECT_TRUE(Codes().empty());
    const std::vector<tagVideoRequest> incoming = m_queue.GetIncoming();
    // A stop drops the plain open with tour priority 4 but keeps the user's job and the kind 4
    // item. A pause, tested further down, removes every waiting job of priority 4.
    ASSERT_EQ(incoming.size(), 2u);
    EXPECT_EQ(std::string(incoming[0].deviceId), "user");
    EXPECT_EQ(std::string(incoming[1].deviceId), "tour-item");
    EXPECT_TRUE(m_queue.AreToursRunning());
}

TEST_F(ProbeTaskPlanRequests, StoppingATaskClosesEveryTourStreamInTheNextCycle)
{
    AddTour(5, "DA");
    AddTour(5, "DB");
    AddTour(6, "DC");
    ASSERT_EQ(m_queue.GetTours().size(), 3u);
    m_module.ClearRequests();
    // Paused on purpose: otherwise the later check that tours run again after a stop would prove
    // nothing.
    m_queue.PauseTours();

    RequestStopTask(&m_module, L"Night", m_queue);
    ASSERT_EQ(Codes(), (std::vector<int>{1002}));
    EXPECT_EQ(m_module.Requests()[0].GetLongText(), "Stop task:Night");
    EXPECT_TRUE(m_queue.GetTours().empty());
    EXPECT_TRUE(m_queue.AreToursRunning()) << "tours run again after a stop";

    m_module.ClearRequests();
    // The stop itself only empties the tours; the closes go out here. A single cycle sends all
    // three, in the order the items were added.
    m_queue.RunCycle();
    std::vector<std::string> closed;
    for (const tagLogicMsg& r : m_module.Requests()) {
        EXPECT_EQ(r.code, 203);
        closed.push_back(r.GetDeviceId());
    }
    EXPECT_EQ(closed, (std::vector<std::string>{"DA", "DB", "DC"}));
}

TEST_F(ProbeTaskPlanRequests, PauseOnceResumeOnceAndEmptyNamesSendNothing)
{
    m_queue.Append(Job(1, 1, 4, 5, "tour-open"));
    m_queue.Append(Job(4, 0, 4, 5, "tour-close"));
    m_queue.Append(Job(1, 1, 1, 6, "user"));

    // A resume counts only after a pause. While tours run it returns false and sends nothing.
    EXPECT_FALSE(RequestResumeTask(&m_module, L"T", m_queue)) << "resume while running";
    EXPECT_TRUE(Codes().empty());

    EXPECT_TRUE(RequestPauseTask(&m_module, L"T", m_queue));
    EXPECT_FALSE(RequestPauseTask(&m_module, L"T", m_queue));
    EXPECT_EQ(Codes(), (std::vector<int>{1003}));
    EXPECT_FALSE(m_queue.AreToursRunning());
    const std::vector<tagVideoRequest> incoming = m_queue.GetIncoming();
    ASSERT_EQ(incoming.size(), 1u) << "every waiting priority-4 job goes";
    EXPECT_EQ(std::string(incoming[0].deviceId), "user");

    EXPECT_TRUE(RequestResumeTask(&m_module, L"T", m_queue));
    EXPECT_EQ(Codes(), (std::vector<int>{1003, 1004}));
    EXPECT_EQ(m_module.Requests()[1].GetLongText(), "Resume the task:T");
    EXPECT_TRUE(m_queue.AreToursRunning());

    m_module.ClearRequests();
    // False here means that no request was sent, not that nothing happened: the pause still takes
    // effect. Tours must be running at this point for the next check to mean anything.
    EXPECT_FALSE(RequestPauseTask(&m_module, L"", m_queue));
    EXPECT_FALSE(m_queue.AreToursRunning()) << "an empty name still pauses";
    EXPECT_FALSE(RequestResumeTask(&m_module, L"", m_queue));
    EXPECT_TRUE(m_queue.AreToursRunning()) << "an empty name still resumes";
    EXPECT_TRUE(Codes().empty());
}

TEST_F(ProbeTaskPlanRequests, PausedToursOpenNothingAndTheNextItemComesAFullDwellAfterResume)
{
    // A shows 10 s, B 20 s, in window 9.
    tagVideoRequest a = Job(4, 1, 4, 9, "DA");
    a.startTick = 1000000 + 20000;
    a.cycleLength = 30000;
    a.dwellMs = 10000;
    // B shares A's window, start and cycle. The two dwell times, 10 s and 20 s, add up to the 30 s
    // cycle.
    tagVideoRequest b = a;
    std::strcpy(b.deviceId, "DB");
    b.dwellMs = 20000;
    m_queue.Append(a);
    m_queue.Append(b);
    // A cycle takes one waiting job, so two items need two cycles.
    m_queue.RunCycle();
    m_queue.RunCycle();

    // Gives the opens (code 201) sent at one point in time. The first cycle queues what falls due
    // and the second sends it; a nonzero value at offset 16 marks an open made ahead of time.
    auto at = [this](uint32_t ms) {
        m_module.ClearRequests();
        kavo::CClock::SetTickMs(1000000 + ms);
        m_queue.RunCycle();
        m_queue.RunCycle();
        std::vector<std::string> opens;
        for (const tagLogicMsg& r : m_module.Requests())
            if (r.code == 201)
                opens.push_back(std::string(r.GetDeviceId()) + (r.GetInt(16) ? " pre" : " due"));
        return opens;
    };
    ASSERT_EQ(at(21000), (std::vector<std::string>{"DA due"})); // A is now shown, B due at +31000

    RequestPauseTask(&m_module, L"T", m_queue);
    // Past B's turn: nothing opens while paused.
    EXPECT_TRUE(at(28000).empty());
    EXPECT_TRUE(at(40000).empty());

    RequestResumeTask(&m_module, L"T", m_queue);
    // B comes a full dwell of A after the last check (+40000 + 10000).
    EXPECT_TRUE(at(44000).empty());
    // B is now due at +50000 and is opened early from +45000. So +44000 gives nothing, +46000 the
    // early open, +49000 no repeat and +51000 the real turn.
    EXPECT_EQ(at(46000), (std::vector<std::string>{"DB pre"}));
    EXPECT_TRUE(at(49000).empty());
    EXPECT_EQ(at(51000), (std::vector<std::string>{"DB due"}));
}

} // namespace
