/*
 * Checks the messages built for tasks and plans, and what stopping, pausing and resuming a task
 * does to the tours in the video request queue. The request functions post to a fake module that
 * records each message, and the tests read the codes or the fields back from it. Stopping and
 * pausing also change the queue directly, both its waiting jobs and its running tours. The closes
 * of stopped tours leave the queue in a later cycle, so a test has to run one before looking for
 * them.
 */
#include "core/events/TaskPlanRequests.h"
#include "core/events/VideoRequestQueue.h"
#include "core/tests/LangTestFolder.h"
#include "organisation/model/OrganizationDirectory.h"
#include "testsupport/FakeDorvan.h"
#include "platform/win/Clock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Zeroed apart from these fields, so device, channel and stream are empty unless a test fills them
// in. Phase 1 asks for an open; phase 0 would be a close.
tagVideoRequest Pending(int kind, int priority)
{
    tagVideoRequest job{};
    job.kind = kind;
    job.phase = 1;
    job.priority = priority;
    job.windowKey = 1;
    return job;
}

class TaskPlanRequestsTest : public testing::Test
{
protected:
    // Reading also empties the record, so each expectation sees just what was sent since the
    // previous call. Some tests call it for that effect alone.
    std::vector<int> Codes()
    {
        std::vector<int> codes;
        for (const tagLogicMsg& request : m_module.Requests())
            codes.push_back(request.code);
        m_module.ClearRequests();
        return codes;
    }

    kavo::CFrozenClock m_clock;
    CFakeDorvan m_module;
    // The directory and the queue reach the module through these callbacks, and the queue holds
    // the directory's address. Declared in this order, the module and the directory are destroyed
    // after the queue that uses them.
    COrganizationDirectory m_directory{[this] { return &m_module; }};
    CVideoRequestQueue m_queue{&m_directory, [this] { return &m_module; }};
};

} // namespace

TEST(TaskPlanRequests, Layout)
{
    const struct
    {
        int code;
        const char* line;
    } cases[] = {{DORVAN_OPEN_TASK, "Open task:Gate \xC3\xA9t\xC3\xA9"},
                 {DORVAN_STOP_TASK, "Stop task:Gate \xC3\xA9t\xC3\xA9"},
                 {DORVAN_PAUSE_TASK, "Pause task:Gate \xC3\xA9t\xC3\xA9"},
                 {DORVAN_RESUME_TASK, "Renew task:Gate \xC3\xA9t\xC3\xA9"},
                 {DORVAN_START_PLAN, "Start plan:Gate \xC3\xA9t\xC3\xA9"},
                 {DORVAN_STOP_PLAN, "Stop plan:Gate \xC3\xA9t\xC3\xA9"}};
    for (const auto& c : cases) {
        // The name is stored twice, in fields of 256 bytes: at 48 in the system code page and at
        // 304 in UTF-8. The second starts where the first ends, 48 + 256 = 304.
        const tagLogicMsg request = BuildTaskPlanRequest(c.code, CString(L"Gate \u00E9t\u00E9"));
        EXPECT_EQ(request.code, c.code);
        EXPECT_EQ(request.GetText(48, 256), "Gate \xC3\xA9t\xC3\xA9");  // the system code page (UTF-8 here)
        EXPECT_EQ(request.GetText(304, 256), "Gate \xC3\xA9t\xC3\xA9");
        EXPECT_EQ(request.GetLongText(), c.line);
        EXPECT_EQ(request.result, 0);
    }
}

TEST(TaskPlanRequests, LongNamesStayInTheirFields)
{
    // Each of these characters takes two bytes in UTF-8, 800 in all. A field keeps 255 bytes
    // beside its closing zero, and half a character may not be stored, so 127 characters or 254
    // bytes remain. The last bytes of the fields are 48 + 255 = 303 and 304 + 255 = 559.
    const CString name(std::wstring(400, L'\u00E9').c_str());
    const tagLogicMsg request = BuildTaskPlanRequest(1001, name);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&request);
    EXPECT_EQ(request.GetText(48, 256).size(), 254u);  // whole characters only, and a zero
    EXPECT_EQ(bytes[303], 0);
    EXPECT_EQ(request.GetText(304, 256).size(), 254u);  // the UTF-8 name too
    EXPECT_EQ(bytes[559], 0);
    EXPECT_EQ(bytes[560], 0) << "nothing past the name's field";
    EXPECT_EQ(bytes[tagLogicMsg::kSize - 1], 0);
    EXPECT_EQ(request.GetLongText().substr(0, 10), "Open task:");
}

TEST_F(TaskPlanRequestsTest, PlansAndOpensGoStraightOut)
{
    RequestOpenTask(&m_module, L"T");
    RequestStartPlan(&m_module, L"P");
    RequestStopPlan(&m_module, L"P");
    EXPECT_EQ(Codes(), (std::vector<int>{1001, 1005, 1006}));
    // There is nothing to read back here: the check is that the call returns without using the
    // null module.
    RequestOpenTask(nullptr, L"T");  // no module: dropped
}

TEST_F(TaskPlanRequestsTest, StopWithoutToursStillDropsPendingTourOpens)
{
    m_queue.Append(Pending(1, 4));
    m_queue.Append(Pending(1, 1));
    m_queue.Append(Pending(4, 4));
    m_queue.PauseTours();
    EXPECT_EQ(m_queue.GetIncoming().size(), 1u);  // the pause drops every priority-4 job
    // The pause has already emptied the queue of tour jobs, so this one is added afterwards to
    // give the stop something to drop.
    m_queue.Append(Pending(1, 4));

    RequestStopTask(&m_module, L"T", m_queue);
    // No tour was running, so the module is sent no stop request, yet the waiting open is gone and
    // the pause is lifted.
    EXPECT_TRUE(Codes().empty());
    const std::vector<tagVideoRequest> left = m_queue.GetIncoming();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].priority, 1);
    EXPECT_TRUE(m_queue.AreToursRunning());
}

TEST_F(TaskPlanRequestsTest, StopClosesEveryTourStream)
{
    // With the tick held at the items' start of 0 no turn falls due, so the cycles below just move
    // each item from the waiting jobs to the tours.
    kavo::CClock::SetTickMs(0);
    for (int window = 1; window <= 2; ++window) {
        tagVideoRequest item = Pending(4, 4);
        item.windowKey = window;
        item.cycleLength = 10000;
        item.dwellMs = 10000;
        std::snprintf(item.deviceId, sizeof(item.deviceId), "%s", window == 1 ? "A" : "B");
        item.channel = window + 4;
        item.stream = window - 1;
        m_queue.Append(item);
        // A cycle takes one waiting job, hence one run per item.
        m_queue.RunCycle();
    }
    ASSERT_EQ(m_queue.GetTours().size(), 2u);
    Codes();

    RequestStopTask(&m_module, L"T", m_queue);
    // The stop request goes out at once. Reading the codes here also clears it, which leaves the
    // closes of the next cycle alone in the record.
    EXPECT_EQ(Codes(), (std::vector<int>{1002}));
    EXPECT_TRUE(m_queue.GetTours().empty());
    m_queue.RunCycle();
    // Each close names its item's window, device, channel and stream.
    std::vector<std::string> closes;
    for (const tagLogicMsg& request : m_module.Requests())
        closes.push_back(std::to_string(request.code) + " " + std::to_string(request.GetInt(8)) + " " +
                         request.GetDeviceId() + " " + std::to_string(request.GetInt(12)) + " " +
                         std::to_string(request.GetInt64(32)));
    EXPECT_EQ(closes, (std::vector<std::string>{"203 1 A 5 0", "203 2 B 6 1"}));
}

// Stopping takes out of the waiting jobs only the tour opens (kind 1,
// priority 4), whatever their phase.
TEST_F(TaskPlanRequestsTest, StopDropsOnlyTheWaitingTourOpens)
{
    const struct
    {
        int kind;
        int phase;
        int priority;
        bool kept;
    } jobs[] = {{1, 1, 4, false}, {4, 1, 4, true}, {1, 1, 1, true}, {1, 0, 4, false}};
    for (const auto& job : jobs) {
        tagVideoRequest pending = Pending(job.kind, job.priority);
        pending.phase = job.phase;
        // The channel carries the row's index, so the jobs that are left can be told apart: rows 1
        // and 2 stay, rows 0 and 3 go.
        pending.channel = static_cast<int>(&job - jobs);
        m_queue.Append(pending);
    }
    RequestStopTask(&m_module, L"T", m_queue);
    std::vector<int> left;
    for (const tagVideoRequest& job : m_queue.GetIncoming())
        left.push_back(job.channel);
    EXPECT_EQ(left, (std::vector<int>{1, 2}));
}

// The action word of the log line is the language's.
TEST(TaskPlanRequests, ActionWordsAreTranslated)
{
    CLangTestFolder folder;
    // The marked words cannot come from the built-in English text, so a match proves the lookup.
    // The key for resuming is "Renew task", and the name after the colon is left untranslated.
    folder.WriteLanguage("Chinese", "[String]\nOpen task=OT-T\nStop task=ST-T\nPause task=PT-T\nRenew task=RT-T\n"
                                    "Start plan=SP-T\nStop plan=XP-T\n");
    folder.Select(1);
    const std::pair<int, const char*> cases[] = {{DORVAN_OPEN_TASK, "OT-T:N"},   {DORVAN_STOP_TASK, "ST-T:N"},
                                                 {DORVAN_PAUSE_TASK, "PT-T:N"},  {DORVAN_RESUME_TASK, "RT-T:N"},
                                                 {DORVAN_START_PLAN, "SP-T:N"},  {DORVAN_STOP_PLAN, "XP-T:N"}};
    for (const auto& [code, line] : cases)
        EXPECT_EQ(BuildTaskPlanRequest(code, L"N").GetLongText(), line) << code;
}

// The result tells whether a request was sent, not whether the tours are in the wanted state: a
// repeated pause returns false and sends nothing.
TEST_F(TaskPlanRequestsTest, PauseAndResumeSendOncePerChange)
{
    EXPECT_FALSE(RequestResumeTask(&m_module, L"T", m_queue));  // running already
    EXPECT_TRUE(RequestPauseTask(&m_module, L"T", m_queue));
    EXPECT_FALSE(RequestPauseTask(&m_module, L"T", m_queue));
    EXPECT_EQ(Codes(), (std::vector<int>{1003}));
    EXPECT_FALSE(m_queue.AreToursRunning());
    EXPECT_TRUE(RequestResumeTask(&m_module, L"T", m_queue));
    EXPECT_EQ(Codes(), (std::vector<int>{1004}));

    // An empty name changes the tours without a request.
    EXPECT_FALSE(RequestPauseTask(&m_module, L"", m_queue));
    EXPECT_FALSE(m_queue.AreToursRunning());
    EXPECT_FALSE(RequestResumeTask(&m_module, L"", m_queue));
    EXPECT_TRUE(m_queue.AreToursRunning());
    EXPECT_TRUE(Codes().empty());
}
