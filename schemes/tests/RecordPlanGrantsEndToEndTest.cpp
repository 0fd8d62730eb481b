// The station records by plan what the operator may watch; when the
// platform takes a camera's grant away mid-session, its plan recording stops
// at once, not when the plan's period ends, and the recording of the camera
// he keeps goes on.

#include "schemes/RecordPlanService.h"

#include "core/context/CommonData.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/RecordRequests.h"
#include "platform/dorvan/World.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/win/Clock.h"
#include "schemes/tests/RecordPlanTestSupport.h"
#include "testsupport/TestContext.h"
#include "testsupport/WorldRoad.h"

#include <gtest/gtest.h>

#include <algorithm>

using recordplan_test::ScratchFolder;
using recordplan_test::StepClock;
using recordplan_test::WaitUntil;

namespace {

// Tuesday 2026-03-03 08:30:00 UTC.
constexpr int64_t kTuesday0830Ms = 1772526600LL * 1000;

// The first channel of devices 12 and 13, both planned on Tuesdays from
// 08:00 to 09:00.
const char* kPlan = R"(<?xml version="1.0" encoding="UTF-8"?>
<RecordScheme Minutes="20">
<RecordTaskInfo Device="12" Channel="1"><WeekDayInfo Id="1" Day="2">
<PeriodList Slot="0" BeginHour="8" BeginMinute="0" EndHour="9" EndMinute="0"/></WeekDayInfo></RecordTaskInfo>
<RecordTaskInfo Device="13" Channel="1"><WeekDayInfo Id="1" Day="2">
<PeriodList Slot="0" BeginHour="8" BeginMinute="0" EndHour="9" EndMinute="0"/></WeekDayInfo></RecordTaskInfo>
</RecordScheme>)";

class RecordPlanGrantsEndToEnd : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder.Write("admin/xml/RecordPlan.xml", kPlan);
        m_folder.Write("admin/xml/AlarmRecordPlan.xml", "<AlarmRecordScheme/>");
        m_world->SetUser(tagSimUser{"operator", "operator", false, false, {{"12"}, {"13"}}});
        m_world->SetDepartment({1, 0, "HQ"});
        for (const char* id : {"12", "13"}) {
            tagSimDevice device;
            device.id = id;
            device.name = std::string("Yard ") + id;
            device.departmentId = 1;
            // The third value differs per device: 12 * 100 + 1 gives 1201 and 13 * 100 + 1 gives
            // 1301.
            device.channels = {{0, "Yard", std::atoi(id) * 100 + 1, "1"}};
            m_world->SetDevice(device);
        }

        // Set before the context is built, so the service finds 08:30, the middle of the planned
        // period, from its first look at the clock.
        kavo::CClock::SetNowMs(kTuesday0830Ms);
        const std::wstring folder = m_folder.Folder();
        const std::string recordFolder = (m_folder.Path() / "record").string();
        m_context = CTestContextBuilder()
                        .World(m_world)
                        .Settings([recordFolder](tagDorvanSettings& settings) { settings.recordFolder = recordFolder; })
                        .Directory()
                        .Routing(&RoutingThatReloadsTheDirectory)
                        .Parts([folder](tagContextParts& parts) {
                            parts.createRecordService =
                                [folder](CCommonData& context) -> std::unique_ptr<IRecordPlanService> {
                                CRecordPlanService::tagSources sources = ContextRecordSources(context);
                                // All other sources stay tied to the context; the folder alone is
                                // replaced, so the service reads the plan files written above.
                                sources.programFolder = folder.c_str();
                                return std::make_unique<CRecordPlanService>(std::move(sources));
                            };
                        })
                        .Build();
        ASSERT_NE(m_context->m_dorvan, nullptr);
        m_context->CreateMsgWnd(nullptr);
        SendLogin(*m_context, "operator", "operator");
        AnswerAndRoute(*m_context);
    }

    // Ends the context while the frozen clock, the scratch folder and the world, which are members
    // of the fixture, still exist.
    void TearDown() override { m_context.reset(); }

    // Channels count from 0 here and from 1 in the plan file, so this asks for the channel planned
    // as 1.
    bool Recording(const char* deviceId) { return DorvanChannelState(StandIn(*m_context), deviceId, 0).recording; }

    void TakeAway(const char* deviceId)
    {
        tagSimUser user = *m_world->FindUser("operator");
        // Works on a copy of the user: the grants change in the world only with SetUser, and the
        // rounds of routing after it bring the change to the station.
        std::erase_if(user.grants, [&](const tagSimGrant& grant) { return grant.deviceId == deviceId; });
        m_world->SetUser(user);
        for (int i = 0; i < 3; ++i)
            AnswerAndRoute(*m_context);
    }

    // Plan hours are local time, so the zone is fixed to have 08:30 mean the same on every
    // machine.
    ScopedTimeZone m_utc{"UTC"};
    kavo::CFrozenClock m_frozen;
    ScratchFolder m_folder{"kavo-record-plan-grants"};
    std::shared_ptr<CSimWorld> m_world = std::make_shared<CSimWorld>();
    CTestContext m_context;
};

TEST_F(RecordPlanGrantsEndToEnd, APlanRecordingStopsWhenItsCamerasGrantGoes)
{
    // Both recordings have to run first, or the later check that one is off would prove nothing.
    // The clock moves 100 ms between tries.
    ASSERT_TRUE(WaitUntil(
        [&] {
            DorvanRunPending(StandIn(*m_context));
            return Recording("12") && Recording("13");
        },
        100));

    // The clock is still far from 09:00, so a stop seen now cannot come from the end of the
    // period.
    TakeAway("13");
    EXPECT_TRUE(Recording("12")) << "a grant he had no use of changes nothing";
    EXPECT_FALSE(Recording("13"));

    // Later walks of the plan inside its period start nothing again.
    StepClock(250, 100);
    // 250 steps of 100 ms are 25 seconds, still inside the period, so the plan alone would start
    // camera 13 again.
    DorvanRunPending(StandIn(*m_context));
    EXPECT_FALSE(Recording("13"));
    EXPECT_TRUE(Recording("12"));
}

} // namespace
