/*
 * Runs the recording service inside a client context on a simulated platform, from the plan file
 * to the platform request and the log. SetUp writes the plans, sets the clock to a planned moment
 * and builds the context. After LogIn, the tests wait for start and stop requests to be posted,
 * let the simulation work with DorvanRunPending, and then look at the channel state. The clock is
 * set by hand, so a test reaches the end of a period by moving it.
 */
#include "schemes/RecordPlanService.h"

#include "core/context/CommonData.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/RecordRequests.h"
#include "platform/dorvan/World.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/win/Clock.h"
#include "schemes/tests/RecordPlanTestSupport.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

using recordplan_test::ScratchFolder;
using recordplan_test::StepClock;
using recordplan_test::WaitUntil;

namespace {

// Tuesday 2026-03-03 08:30:00 UTC.
constexpr int64_t kTuesday0830Ms = 1772526600LL * 1000;

// Channel 2 of device 12 is planned on Tuesdays from 08:00 to 09:00.
const char* kPlan = R"(<?xml version="1.0" encoding="UTF-8"?>
<RecordScheme Minutes="20"><RecordTaskInfo Device="12" Channel="2"><WeekDayInfo Id="1" Day="2">
<PeriodList Slot="0" BeginHour="8" BeginMinute="0" EndHour="9" EndMinute="0"/></WeekDayInfo></RecordTaskInfo>
</RecordScheme>)";

// Guards g_lines, which KeepLine appends to and Logged searches; hold it for every access.
std::mutex g_linesLock;
std::vector<std::string> g_lines;

void KeepLine(void*, const char* line, void*)
{
    std::lock_guard hold(g_linesLock);
    g_lines.emplace_back(line);
}

// Matches a fragment anywhere in a line, so a caller can leave out what may vary, such as the
// seconds in a file name.
bool Logged(const std::string& text)
{
    std::lock_guard hold(g_linesLock);
    return std::any_of(g_lines.begin(), g_lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// The client's context on the simulated platform, with the recording service
// reading its files from a scratch program folder.
class RecordPlanEndToEnd : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both files are in place before the context is built, so the service finds them whenever
        // it first reads.
        m_folder.Write("admin/xml/RecordPlan.xml", kPlan);
        m_folder.Write("admin/xml/AlarmRecordPlan.xml", "<AlarmRecordScheme/>");
        auto world = std::make_shared<CSimWorld>();
        world->SetUser({"admin", "admin", true, false, {}});
        world->SetDepartment({1, 0, "HQ"});
        tagSimDevice device;
        device.id = "12";
        device.name = "Yard DVR";
        device.departmentId = 1;
        // Channel indexes start at 0 here, while the plan file counts from 1: Channel="2" in kPlan
        // is index 1, "Yard 2".
        device.channels = {{0, "Yard 1", 1201, "1"}, {1, "Yard 2", 1202, "1"}};
        world->SetDevice(device);
        // Set before Build, so that lines logged while the context is being put together are kept
        // as well.
        SetLogCallbackFunc(&KeepLine, nullptr);

        kavo::CClock::SetNowMs(kTuesday0830Ms);
        // The lambdas below capture this by value, so the service factory does not depend on a
        // local of SetUp.
        const std::wstring folder = m_folder.Folder();
        const std::string recordFolder = (m_folder.Path() / "record").string();
        m_context = CTestContextBuilder()
                        .World(world)
                        .Settings([recordFolder](tagDorvanSettings& settings) { settings.recordFolder = recordFolder; })
                        .Directory()
                        .Parts([folder](tagContextParts& parts) {
                            parts.createRecordService =
                                [folder](CCommonData& context) -> std::unique_ptr<IRecordPlanService> {
                                // The sources come from the context itself; only the program
                                // folder is replaced, which sends the plan reads to the scratch
                                // folder.
                                CRecordPlanService::tagSources sources = ContextRecordSources(context);
                                sources.programFolder = folder.c_str();
                                return std::make_unique<CRecordPlanService>(std::move(sources));
                            };
                        })
                        .Build();
        ASSERT_NE(m_context->m_dorvan, nullptr);
    }

    void TearDown() override
    {
        // The context goes first, while the callback is still in place for anything it logs on the
        // way down. Clearing the lines afterwards keeps one test's log from satisfying a check in
        // the next.
        m_context.reset();
        SetLogCallbackFunc(nullptr, nullptr);
        std::lock_guard hold(g_linesLock);
        g_lines.clear();
    }

    // Call this before waiting for requests. Pending platform work runs between the login and the
    // reload, so the directory is read after the login has been handled.
    void LogIn()
    {
        SendAdminLogin(*m_context);
        DorvanRunPending(StandIn(*m_context));
        GetOrgDirectory(m_context.get())->Reload();
    }

    // Counts over the whole test: a request stays in the list after DorvanRunPending, so a second
    // start would show as 2.
    size_t Posted(int code)
    {
        const std::vector<tagLogicMsg> posted = DorvanPostedRequests(StandIn(*m_context));
        return static_cast<size_t>(
            std::count_if(posted.begin(), posted.end(), [code](const tagLogicMsg& r) { return r.code == code; }));
    }

    tagDorvanChannelState Channel(int channel) { return DorvanChannelState(StandIn(*m_context), "12", channel); }

    // Members are destroyed in reverse order, so the context never outlives the scratch folder,
    // the frozen clock or the time zone.
    ScopedTimeZone m_utc{"UTC"};
    kavo::CFrozenClock m_frozen;
    ScratchFolder m_folder{"kavo-record-plan-e2e"};
    CTestContext m_context;
};

TEST_F(RecordPlanEndToEnd, PlannedChannelRecordsInsideItsPeriodAndStopsAtItsEnd)
{
    LogIn();
    ASSERT_TRUE(WaitUntil([&] { return Posted(DORVAN_START_SERVICE_RECORDING) == 1; }, 100));
    DorvanRunPending(StandIn(*m_context));
    EXPECT_TRUE(Channel(1).recording);
    EXPECT_EQ(Channel(1).recordKind, kRecordKindPlan);
    EXPECT_FALSE(Channel(0).recording) << "the channel without a plan";
    EXPECT_TRUE(Logged("Op=RealPlay_StartRecord"));
    EXPECT_TRUE(Logged("File=manual/12/1/2026_03_03_08_30"));

    // Further passes inside the period leave the recording alone.
    StepClock(250, 100);
    EXPECT_EQ(Posted(DORVAN_START_SERVICE_RECORDING), 1u);
    EXPECT_EQ(Posted(DORVAN_STOP_SERVICE_RECORDING), 0u);

    // 09:01: past the period's last second.
    kavo::CClock::SetNowMs(kTuesday0830Ms + 31 * 60 * 1000);
    // Thirty minutes on would be 09:00:00, still inside the period because the end minute counts
    // up to 09:00:59. Hence the 31.
    ASSERT_TRUE(WaitUntil([&] { return Posted(DORVAN_STOP_SERVICE_RECORDING) == 1; }, 100));
    DorvanRunPending(StandIn(*m_context));
    EXPECT_FALSE(Channel(1).recording);
    EXPECT_TRUE(Logged("Op=RealPlay_StopRecord"));
}

TEST_F(RecordPlanEndToEnd, ManualRecordingOfAnUnplannedChannelIsLeftRunning)
{
    LogIn();
    DorvanSetRecording(StandIn(*m_context), "12", 0, 0, 0, kTuesday0830Ms / 1000);
    // The start of the planned channel shows that the service has made a pass; without it, the
    // missing stop for channel 0 would prove nothing.
    ASSERT_TRUE(WaitUntil([&] { return Posted(DORVAN_START_SERVICE_RECORDING) == 1; }, 100));
    StepClock(250, 100);
    EXPECT_EQ(Posted(DORVAN_STOP_SERVICE_RECORDING), 0u);
    EXPECT_TRUE(Channel(0).recording);
}

} // namespace
