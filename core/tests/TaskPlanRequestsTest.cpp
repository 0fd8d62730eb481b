#include "core/events/TaskPlanRequests.h"
#include "core/events/VideoRequestQueue.h"
#include "organisation/model/OrganizationDirectory.h"
#include "testsupport/FakeDorvan.h"
#include "platform/win/Clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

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
    RequestOpenTask(nullptr, L"T");  // no module: dropped
}

TEST_F(TaskPlanRequestsTest, StopWithoutToursStillDropsPendingTourOpens)
{
    m_queue.Append(Pending(1, 4));
    m_queue.Append(Pending(1, 1));
    m_queue.Append(Pending(4, 4));
    m_queue.PauseTours();
    EXPECT_EQ(m_queue.GetIncoming().size(), 1u);  // the pause drops every priority-4 job
    m_queue.Append(Pending(1, 4));

    RequestStopTask(&m_module, L"T", m_queue);
    EXPECT_TRUE(Codes().empty());
    const std::vector<tagVideoRequest> left = m_queue.GetIncoming();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].priority, 1);
    EXPECT_TRUE(m_queue.AreToursRunning());
}

TEST_F(TaskPlanRequestsTest, StopClosesEveryTourStream)
{
    kavo::CClock::SetTickMs(0);
    for (int window = 1; window <= 2; ++window) {
        tagVideoRequest item = Pending(4, 4);
        item.windowKey = window;
        item.cycleLength = 10000;
        item.dwellMs = 10000;
        m_queue.Append(item);
        m_queue.RunCycle();
    }
    ASSERT_EQ(m_queue.GetTours().size(), 2u);
    Codes();

    RequestStopTask(&m_module, L"T", m_queue);
    EXPECT_EQ(Codes(), (std::vector<int>{1002}));
    EXPECT_TRUE(m_queue.GetTours().empty());
    m_queue.RunCycle();
    EXPECT_EQ(Codes(), (std::vector<int>{203, 203}));
}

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
