// A channel that records by its weekly plan is switched to alarm recording
// by the engine on the simulated platform: the engine stops the plan
// recording, starts the alarm recording two seconds later, and the plan
// recorder's walks, reading the context's flag as the program's recording
// service does, leave the channel to the engine meanwhile.

#include "alarm/engine/AlarmArming.h"
#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/AlarmEngineCodes.h"
#include "alarm/engine/AlarmEngineLinks.h"
#include "alarm/engine/AlarmIntakeRules.h"
#include "alarm/engine/tests/AlarmTestFixture.h"
#include "core/context/OrgFlags.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/RecordRequests.h"
#include "platform/dorvan/World.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/win/Clock.h"
#include "schemes/RecordPlanScheduler.h"
#include "schemes/RecordPlanService.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Tuesday 2026-03-03 08:30:00 UTC.
constexpr int64_t kTuesday0830Ms = 1772526600LL * 1000;

// Channel 2 of device 12 records by plan on Tuesdays from 08:00 to 09:00;
// channels 1 and 2 record by alarm for motion detection (recording kind 1)
// in the same hours.
const char* kPlan = R"(<?xml version="1.0" encoding="UTF-8"?>
<RecordScheme Minutes="20"><RecordTaskInfo Device="12" Channel="2"><WeekDayInfo Id="1" Day="2">
<PeriodList Slot="0" BeginHour="8" BeginMinute="0" EndHour="9" EndMinute="0"/></WeekDayInfo></RecordTaskInfo>
</RecordScheme>)";
const char* kAlarmPlan = R"(<AlarmRecordScheme><AlarmRecordTaskInfo k="1">
<AlarmRecordPlanDetail d="12" c="2"><WeekDayInfo x="" d="2"><PeriodList s="0" bh="8" bm="0" eh="9" em="0"/>
</WeekDayInfo></AlarmRecordPlanDetail><AlarmRecordPlanDetail d="12" c="1"><WeekDayInfo x="" d="2">
<PeriodList s="0" bh="8" bm="0" eh="9" em="0"/></WeekDayInfo></AlarmRecordPlanDetail></AlarmRecordTaskInfo>
</AlarmRecordScheme>)";

// A motion rule of a channel of device 12 that records that channel.
tagAlarmRelate RecordingRule(int channel)
{
    tagAlarmRelate rule;
    SetText(rule.devid, "12");
    rule.chlindex = channel;
    rule.devtype = 3;
    rule.alarmtype = kKindMotion;
    tagRelateChannel linked;
    linked.id = 1;
    SetText(linked.devid, "12");
    linked.chlindex = channel;
    linked.devtype = 3;
    linked.nparam2 = 0x8;
    rule.channels = {linked};
    return rule;
}

class AlarmRecordingSwitch : public testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_folder.Path() / "admin" / "xml");
        WriteBytes(m_folder.Path() / "admin" / "xml" / "RecordPlan.xml", kPlan);
        WriteBytes(m_folder.Path() / "admin" / "xml" / "AlarmRecordPlan.xml", kAlarmPlan);
        auto world = std::make_shared<CSimWorld>();
        world->SetUser({"admin", "admin", true, false, {}});
        world->SetDepartment({1, 0, "HQ"});
        tagSimDevice device;
        device.id = "12";
        device.name = "Yard DVR";
        device.departmentId = 1;
        device.channels = {{0, "Yard 1", 1201, "1"}, {1, "Yard 2", 1202, "1"}};
        world->SetDevice(device);
        kavo::CClock::SetNowMs(kTuesday0830Ms);
        const std::string recordFolder = (m_folder.Path() / "record").string();
        m_context = CTestContextBuilder()
                        .World(world)
                        .Settings([recordFolder](tagDorvanSettings& settings) { settings.recordFolder = recordFolder; })
                        .Directory()
                        .Build();
        SendAdminLogin(*m_context);
        DorvanRunPending(StandIn(*m_context));
        GetOrgDirectory(m_context.get())->Reload();

        // The program's recording service over the context, its plans read
        // as its scheduler reads them when it starts.
        m_sources = ContextRecordSources(*m_context);
        m_sources.programFolder = m_folder.Dir().c_str();
        m_service = std::make_unique<CRecordPlanService>(m_sources);
        m_service->LoadRecordPlans();
        m_service->LoadAlarmRecordPlans();

        m_wasLoaded = orgLoaded.load();
        orgLoaded = true;
        tagAlarmEngineLinks links = MakeContextAlarmLinks();
        links.isInAlarmRecordPlan = [this](const char* id, int kind, int channel) {
            return m_service->IsInAlarmRecordPlan(id, kind, channel);
        };
        m_engine.SetLinks(std::move(links));
        m_engine.SetRelationList({RecordingRule(1), RecordingRule(0)});
        tagAlarmGlobal global;
        global.alarmtype = kKindMotion;
        global.actions = 0x40;
        global.recordOptions = 0x1;
        global.recordMinutes = 5;
        m_engine.SetGlobalAlarmList({global});
    }

    void TearDown() override
    {
        m_engine.Stop();
        orgLoaded = m_wasLoaded;
        g_alarmSourceIds.Clear();
        g_relationIds.Clear();
        g_relateChannelIds.Clear();
    }

    void RaiseMotion(int channel)
    {
        tagAlarmCommand event{};
        event.type = kCmdAlarmEvent;
        event.param1 = kAlarmMotion;
        event.param2 = 1;
        SetAnsiField(event.deviceId, sizeof(event.deviceId), "12");
        SetAnsiField(event.timeText, sizeof(event.timeText), "2026-03-03 08:30:00");
        event.channel = channel;
        event.valid = 1;
        event.deviceClass = kClassEncoder;
        m_engine.PushAlarmEvent(event);
        while (m_engine.RunCycle()) {
        }
    }

    // One walk of the plan recorder over the organisation, as the service's
    // scheduler runs it; the jobs it would queue.
    std::vector<tagRecordJob> WalkPlans(CRecordPlanScheduler::WalkEnd* end)
    {
        std::vector<tagRecordJob> jobs;
        CRecordPlanScheduler::tagSources walk;
        walk.listDevices = m_sources.listDevices;
        walk.getRecordStatus = m_sources.getRecordStatus;
        walk.deviceState = m_sources.deviceState;
        walk.queueJob = [&jobs](const tagRecordJob& job) { jobs.push_back(job); };
        walk.isDiskLow = [] { return false; };
        walk.isStopping = [] { return false; };
        walk.isPaused = m_sources.isPaused;
        walk.now = [] { return kavo::CClock::NowMs() / 1000; };
        walk.rest = [](DWORD) {};
        *end = CRecordPlanScheduler(std::move(walk)).Walk(*m_service->RecordPlans());
        return jobs;
    }

    size_t Posted(int code)
    {
        const std::vector<tagLogicMsg> posted = DorvanPostedRequests(StandIn(*m_context));
        return static_cast<size_t>(
            std::count_if(posted.begin(), posted.end(), [code](const tagLogicMsg& r) { return r.code == code; }));
    }

    tagDorvanChannelState Channel(int channel = 1) { return DorvanChannelState(StandIn(*m_context), "12", channel); }

    ScopedTimeZone m_utc{"UTC"};
    kavo::CFrozenClock m_frozen;
    CAlarmTestFolder m_folder;
    CTestContext m_context;
    CRecordPlanService::tagSources m_sources;
    std::unique_ptr<CRecordPlanService> m_service;
    CAlarmEngine m_engine;
    bool m_wasLoaded = false;
};

TEST_F(AlarmRecordingSwitch, PlanWalksLeaveTheChannelToTheEngineUntilItsAlarmRecordingRuns)
{
    DorvanSetRecording(StandIn(*m_context), "12", 1, kRecordKindPlan, 0, kTuesday0830Ms / 1000 - 600);
    DorvanClearPostedRequests(StandIn(*m_context));
    RaiseMotion(1);
    ASSERT_EQ(Posted(DORVAN_STOP_SERVICE_RECORDING), 1u);
    DorvanRunPending(StandIn(*m_context));
    ASSERT_FALSE(Channel().recording) << "the plan recording was stopped";

    // Walks inside the two seconds: the plan recorder does not start the
    // plan recording again under the engine's alarm recording.
    for (ULONGLONG step : {0, 1000, 999}) {
        kavo::CClock::Advance(step);
        m_engine.RunCycle();
        CRecordPlanScheduler::WalkEnd end{};
        EXPECT_TRUE(WalkPlans(&end).empty()) << "a walk " << step << " ms later";
        EXPECT_EQ(end, CRecordPlanScheduler::WalkEnd::Paused);
        EXPECT_EQ(Posted(DORVAN_START_SERVICE_RECORDING), 0u);
    }

    kavo::CClock::Advance(1);
    m_engine.RunCycle();
    ASSERT_EQ(Posted(DORVAN_START_SERVICE_RECORDING), 1u);
    DorvanRunPending(StandIn(*m_context));
    EXPECT_TRUE(Channel().recording);
    EXPECT_EQ(Channel().recordKind, 3) << "the alarm recording";
    EXPECT_EQ(m_context->m_bEngineRecording.load(), 0);
    CRecordPlanScheduler::WalkEnd end{};
    EXPECT_TRUE(WalkPlans(&end).empty()) << "the alarm recording runs on";
    EXPECT_EQ(end, CRecordPlanScheduler::WalkEnd::Done);
}

// A second alarm raised while the first one's channel is switched is acted
// on once the switch is done, as the plan recorder is held back meanwhile:
// its channel gets its alarm recording all the same.
TEST_F(AlarmRecordingSwitch, AnAlarmRaisedDuringASwitchGetsItsAlarmRecordingAfterIt)
{
    DorvanSetRecording(StandIn(*m_context), "12", 1, kRecordKindPlan, 0, kTuesday0830Ms / 1000 - 600);
    RaiseMotion(1);
    kavo::CClock::Advance(500);
    RaiseMotion(0);
    DorvanRunPending(StandIn(*m_context));
    EXPECT_FALSE(Channel(0).recording) << "not before the first switch is done";
    kavo::CClock::Advance(1500);
    while (m_engine.RunCycle()) {
    }
    DorvanRunPending(StandIn(*m_context));
    EXPECT_TRUE(Channel(1).recording);
    EXPECT_TRUE(Channel(0).recording);
    EXPECT_EQ(Channel(0).recordKind, 3);
}

} // namespace
