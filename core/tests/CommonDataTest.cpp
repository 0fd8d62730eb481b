/*
 * Builds a shared context around fake services and checks how it starts, stops, routes events,
 * arms alarms, shares one sound channel and fills its icon list. The main fixture passes factories
 * to CTestContextBuilder, gives ownership of the fakes to the context and keeps raw pointers to
 * read back what reached them. Three of the services write to one ordered log, which is how start,
 * stop and deletion order are compared. Events take a longer path: module or worker to message
 * window queue, then to the router when that queue is drained. Tests of arming through the
 * simulated module must log in first, and those that need an open sound set the context's sound
 * fields directly.
 */
#include "core/context/CommonData.h"
#include "core/context/SharedIcons.h"
#include "core/events/AlarmCommand.h"
#include "core/events/VideoRequest.h"
#include "core/events/WorkerReports.h"
#include "core/roles/SoundOwner.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/World.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Clock.h"
#include "platform/win/Dc.h"

#include "platform/testing/CaseName.h"
#include "testsupport/FakeDorvan.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Each service writes what the context asked of it, and whether the module
// still existed at that moment.
class FakeVideoQueue : public IVideoQueueService
{
public:
    FakeVideoQueue(Log& log, CCommonData& context) : m_log(log), m_context(context) {}
    ~FakeVideoQueue() override { m_log.push_back("videoQueue deleted"); }
    bool HasThread() const override { return m_started; }
    void StartThread(VideoQueueReportFn report) override
    {
        // The thread counts as running when a report function was handed over; a null one leaves
        // HasThread false although the start is still logged.
        m_started = report != nullptr;
        m_log.push_back("videoQueue start");
    }
    void Stop() override { m_log.push_back(std::string("videoQueue stop, module ") + Alive()); }

private:
    // Looks at m_dorvan at the moment of the call, so the log line itself proves whether the stop
    // came before the module was released.
    const char* Alive() const { return m_context.m_dorvan ? "alive" : "gone"; }
    Log& m_log;
    CCommonData& m_context;
    bool m_started = false;
};

// Shares the log with the other service fakes, so its lines fall between theirs in true call
// order. The plan and disk questions get a constant 0.
class FakeRecordService : public IRecordPlanService
{
public:
    FakeRecordService(Log& log, CCommonData& context) : m_log(log), m_context(context) {}
    ~FakeRecordService() override { m_log.push_back("recordService deleted"); }
    void Start() override { m_log.push_back("recordService start"); }
    void Stop() override { m_log.push_back(std::string("recordService stop, module ") + (m_context.m_dorvan ? "alive" : "gone")); }
    int IsInAlarmRecordPlan(const char*, int, int) override { return 0; }
    int IsDiskLow() const override { return 0; }

private:
    Log& m_log;
    CCommonData& m_context;
};

// Logs its life cycle like the others, and also keeps the alarm commands it is given so that a
// test can compare them afterwards.
class FakeAlarmEngine : public IAlarmEngineService
{
public:
    FakeAlarmEngine(Log& log, CCommonData& context) : m_log(log), m_context(context) {}
    ~FakeAlarmEngine() override { m_log.push_back("alarmEngine deleted"); }
    void Start(const wchar_t* folder) override
    {
        // Compares just the last six characters, the length of "Alarm/", because the part before
        // them depends on the folder the test runs in.
        const CString path(folder);
        m_log.push_back(path.Right(6) == CString(L"Alarm/") ? "alarmEngine start Alarm/" : "alarmEngine start ?");
    }
    void Stop() override { m_log.push_back(std::string("alarmEngine stop, module ") + (m_context.m_dorvan ? "alive" : "gone")); }
    void PushAlarmEvent(const tagAlarmCommand& command) override { pushed.push_back(command); }
    // Mixes two arguments into the answer so that a caller can see both arrived in their places:
    // channel 3 with on = 1 gives 31.
    int SetTreeArm(const char*, int channel, int, int, int on, bool) override { return channel * 10 + on; }
    std::vector<tagAlarmCommand> pushed;

private:
    Log& m_log;
    CCommonData& m_context;
};

// Answers the channel question with one entry per call and notes the selector asked, so a test
// sees both the outcome and the order of the questions. The other lookups find nothing, and use of
// a source is granted whoever asks.
class FakeDirectory : public IOrgDirectoryService
{
public:
    int GetChannelPlayInfo(const char*, int, int selector, std::vector<tagPlayInfo>& entries) override
    {
        asked.push_back(selector);
        tagPlayInfo entry{};
        // The entry plays when its selector matches the chosen one. The default of -1 matches
        // neither 0 nor 1, the two selectors the sound check asks, so by default nothing plays.
        entry.state = selector == playingSelector ? 1 : 0;
        entries.push_back(entry);
        return 0;
    }
    int GetWndPlayInfo(int, std::vector<tagPlayInfo>&) override { return -1; }
    tagOrgSourceName FindSourceName(const char*) override { return {}; }
    const char* FindServerName(const char*) override { return nullptr; }
    const char* FindSourceChannelName(OrgSourceKind, const char*, int, bool) override { return nullptr; }
    bool IsAlarmWithheld(const char*, int, int, int) override { return false; }
    bool MayUse(const tagSourceRef&, SourceUse) override { return true; }
    // An organisation is loaded: the user's grants are known.
    unsigned ReloadCount() const override { return 1; }
    int playingSelector = -1;
    std::vector<int> asked;
};

// Keeps copies of the routed records, because the tests read them after the queue has been
// drained. The codes are held apart for short comparisons of order.
class RecordingRouter : public IEventRouter
{
public:
    void Route(tagLogicMsg& record) override
    {
        codes.push_back(record.code);
        records.push_back(record);
    }
    std::vector<int> codes;
    std::vector<tagLogicMsg> records;
};

// A playback window that hears about its sound being closed.
class FakePlaybackWnd : public CWnd, public ISoundOwner
{
public:
    void OnSoundClosed(const char* deviceId, int channel) override
    {
        // Joins device and channel into one text, such as "dev:2", so a single comparison covers
        // both arguments and the number of calls.
        closed.push_back(std::string(deviceId) + ":" + std::to_string(channel));
    }
    std::vector<std::string> closed;
};

// Owns the log and the simulated world, which are declared before the context so that they outlive
// it: the fakes still write to the log while they are being deleted. The three raw pointers belong
// to the context and are valid just as long as it exists.
class CommonData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The source the alarm-state questions name.
        tagSimDevice device;
        // Arming and state queries name this id. Without the device in the world they would be
        // refused like the unknown source "ghost", with -1.
        device.id = "dev";
        m_world->SetDevice(device);
        m_context = CTestContextBuilder()
                        .World(m_world)
                        .Directory([this](CCommonData&) {
                            auto directory = std::make_unique<FakeDirectory>();
                            // The address is taken before ownership moves to the context;
                            // afterwards the local pointer is gone.
                            m_directory = directory.get();
                            return directory;
                        })
                        .VideoQueue([this](CCommonData& c) { return std::make_unique<FakeVideoQueue>(m_log, c); })
                        .Routing([this](CCommonData&) {
                            auto router = std::make_unique<RecordingRouter>();
                            m_router = router.get();
                            return router;
                        })
                        .Parts([this](tagContextParts& parts) {
                            parts.createRecordService = [this](CCommonData& c) {
                                return std::make_unique<FakeRecordService>(m_log, c);
                            };
                            // The factory gets the context because the fake must look at its
                            // module later, when Stop is called.
                            parts.createAlarmEngine = [this](CCommonData& c) {
                                auto engine = std::make_unique<FakeAlarmEngine>(m_log, c);
                                m_engine = engine.get();
                                return engine;
                            };
                            // Replaces the clearing step with a log line, which makes its place in
                            // the shutdown order visible.
                            parts.clearSkinImageTable = [this] { m_log.push_back("skin table cleared"); };
                        })
                        .Build();
    }

    // Ends the context before any fixture member is destroyed. Members of a derived fixture, such
    // as the playback window of SoundChannel, go before those of this class, so waiting for the
    // destructor would leave the context holding a dead window during its own shutdown.
    void TearDown() override { m_context.reset(); }

    // The platform arms only for a user who may: its administrator.
    void LogInAsAdministrator()
    {
        // The account must exist in the world before the login is sent. The pending work is then
        // run so that the login has been handled before the caller arms anything.
        m_world->SetUser({"admin", "admin", true, false, {}});
        SendLogin(*m_context, "admin", "admin");
        DorvanRunPending(StandIn(*m_context));
    }

    Log m_log;
    std::shared_ptr<CSimWorld> m_world = std::make_shared<CSimWorld>();
    CTestContext m_context;
    FakeDirectory* m_directory = nullptr;
    FakeAlarmEngine* m_engine = nullptr;
    RecordingRouter* m_router = nullptr;
};

// Pins three different orders: start is video, alarm, record; stop is video, record, alarm;
// deletion is alarm, record, video. All stops come before the first deletion, and each still finds
// the module, which is null once Shutdown returns.
TEST_F(CommonData, StartsServicesInOrderAndStopsThemAllBeforeTheModuleGoes)
{
    EXPECT_EQ(CCommonData::PeekInstance(), m_context.get());
    ASSERT_NE(m_context->m_dorvan, nullptr);
    EXPECT_EQ(m_log, (Log{"videoQueue start", "alarmEngine start Alarm/", "recordService start"}));

    m_log.clear();
    m_context->Shutdown();
    EXPECT_EQ(m_context->m_dorvan, nullptr);
    EXPECT_EQ(m_log, (Log{"videoQueue stop, module alive", "recordService stop, module alive",
                          "alarmEngine stop, module alive", "skin table cleared", "alarmEngine deleted",
                          "recordService deleted", "videoQueue deleted"}));

    // A second Shutdown must do nothing, since a test may call it by hand before the context is
    // destroyed, as many here do.
    m_log.clear();
    m_context->Shutdown();
    EXPECT_TRUE(m_log.empty());
    m_context.reset();
    EXPECT_EQ(CCommonData::PeekInstance(), nullptr);
}

TEST_F(CommonData, PathsLieInTheProgramFolder)
{
    // The folder ends in a slash, so a file name can be appended directly; the next check relies
    // on that.
    EXPECT_EQ(m_context->m_programFolder.Right(1), CString(L"/"));
    EXPECT_TRUE(m_context->m_configIniPath == m_context->m_programFolder + L"KSoft_Config.ini");
}

TEST_F(CommonData, TablesAreEmptyAfterConstruction)
{
    for (int i = 0; i < WINDOW_SLOT_COUNT; ++i)
        EXPECT_EQ(m_context->GetWindow(static_cast<WindowSlot>(i)), nullptr);
    // The count itself is one past the last slot. It must give null instead of reading beyond the
    // table.
    EXPECT_EQ(m_context->GetWindow(static_cast<WindowSlot>(WINDOW_SLOT_COUNT)), nullptr);
    EXPECT_EQ(m_context->m_popupMask, 0u);
    EXPECT_EQ(m_context->m_soundOn, 0);
}

TEST_F(CommonData, ModuleEventsReachTheRouterThroughTheQueue)
{
    // Running the module's pending work moves the event just as far as the window's queue, where
    // the count is 1. The router sees it after DrainQueue, as code 403.
    tagLogicMsg event = MakeLogicMsg(DORVAN_DEVICE_STATE);
    DorvanInjectEvent(StandIn(*m_context), event);
    DorvanRunPending(StandIn(*m_context));
    EXPECT_EQ(m_context->m_msgWnd.GetQueueCount(), 1u);
    m_context->m_msgWnd.DrainQueue();
    EXPECT_EQ(m_router->codes, (std::vector<int>{403}));
}

TEST_F(CommonData, EventWindowIsHiddenAndDrainsOnItsTenMillisecondTick)
{
    // Takes over the timers before the message window is created, so the drain tick fires when the
    // test advances time and not by the real clock.
    kavo::test::CManualTimers timers;
    tagLogicMsg early = MakeLogicMsg(DORVAN_ORGANISATION_CHANGED);
    m_context->m_msgWnd.PushMessage(&early);  // waits for the window
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, L"frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, HWND(), HMENU(), nullptr));
    m_context->CreateMsgWnd(&frame);
    ASSERT_TRUE(m_context->m_msgWnd.GetSafeHwnd());
    EXPECT_FALSE(m_context->m_msgWnd.IsWindowVisible());
    EXPECT_EQ(m_context->m_msgWnd.GetDlgCtrlID(), static_cast<int>(CCommonData::kMsgWndId));

    tagLogicMsg event = MakeLogicMsg(DORVAN_DEVICE_STATE);
    m_context->m_msgWnd.PushMessage(&event);
    // Handling the pending window messages must not drain the queue by itself; the router is still
    // empty when checked below.
    kavo::test::PumpEvents();
    // One millisecond short of the period nothing is routed, and the next one delivers both
    // records. The 402 pushed before the window existed comes ahead of the 403.
    timers.Advance(CMsgWnd::kDrainPeriodMs - 1);
    EXPECT_TRUE(m_router->codes.empty());
    timers.Advance(1);
    EXPECT_EQ(m_router->codes, (std::vector<int>{402, 403}));
    // Also takes the message window down while its parent, the local frame, still exists.
    m_context->Shutdown();
    EXPECT_FALSE(m_context->m_msgWnd.GetSafeHwnd());
}

// Each record takes the router 10 ms of the frozen clock.
class SlowRouter : public IEventRouter
{
public:
    void Route(tagLogicMsg& record) override
    {
        codes.push_back(record.code);
        // Time stands still unless it is moved here. Without this step a tick would never use up
        // its budget and the limit could not be observed.
        kavo::CClock::Advance(10);
    }
    std::vector<int> codes;
};

// Ten records at 10 ms each cost 100 ms in total. A budget of 50 ms, for example, would route five
// and leave five queued. The two figures hold while the budget is a whole multiple of 10 and not
// above 100.
TEST(EventWindow, ATickHandsRecordsOnForItsBudgetAndLeavesTheRestInOrder)
{
    kavo::CFrozenClock frozen;
    SlowRouter router;
    CMsgWnd wnd;
    wnd.SetRouter(&router);
    for (int i = 0; i < 10; ++i) {
        tagLogicMsg event = MakeLogicMsg(DORVAN_DEVICE_STATE);
        event.arg1 = i;
        wnd.PushMessage(&event);
    }
    // The handler is called directly, so neither a real window nor a timer is needed.
    wnd.OnTimer(CMsgWnd::kDrainTimer);
    EXPECT_EQ(router.codes.size(), CMsgWnd::kDrainBudgetMs / 10);
    EXPECT_EQ(wnd.GetQueueCount(), 10 - CMsgWnd::kDrainBudgetMs / 10);
    // Draining by hand ignores the time budget and takes all that is left, even though each record
    // still costs 10 ms.
    wnd.DrainQueue();
    EXPECT_EQ(router.codes.size(), 10u);
    EXPECT_EQ(wnd.GetQueueCount(), 0u);
}

// The client's own workers report from their threads through the event queue.
TEST_F(CommonData, WorkerReportsReachTheRouterAsEvent1524)
{
    tagVideoRequest job{};
    job.kind = 1;
    job.phase = 1;
    job.priority = 4;
    job.channel = 6;
    std::strcpy(job.deviceId, "Dev-7");
    // Joining the first thread before starting the second fixes the order of the two records and
    // makes sure both are queued before the drain.
    std::thread([&] { VideoQueueReport(&job, 123); }).join();
    std::thread([] { RecordServiceReport(31, 32, 33, "CH-9"); }).join();
    m_context->m_msgWnd.DrainQueue();
    ASSERT_EQ(m_router->records.size(), 2u);
    const struct
    {
        int result, first, second;
        const char* id;
    } expected[] = {{1, 4, 6, "Dev-7"}, {31, 32, 33, "CH-9"}};
    for (size_t i = 0; i < 2; ++i) {
        const tagLogicMsg& event = m_router->records[i];
        EXPECT_EQ(event.code, 1524);
        // The three numbers lie at 4, 8 and 12 of the record. The video report puts its 1, the
        // priority 4 and the channel 6 there; the record report puts its three integers in
        // argument order, 31, 32 and 33.
        EXPECT_EQ(event.GetInt(4), expected[i].result);
        EXPECT_EQ(event.GetInt(8), expected[i].first);
        EXPECT_EQ(event.GetInt(12), expected[i].second);
        EXPECT_EQ(event.GetDeviceId(), expected[i].id);
    }
}

TEST_F(CommonData, RequestsGoToTheModuleAndAreDroppedWithoutIt)
{
    const tagLogicMsg request = MakeLogicMsg(DORVAN_LOG_START_LIVE);
    // The answer is 0 with or without a module, so it cannot show whether the request arrived. The
    // module's list of posted requests does.
    EXPECT_EQ(m_context->SendLogicCommand(&request), 0);
    ASSERT_EQ(DorvanPostedRequests(StandIn(*m_context)).size(), 1u);
    EXPECT_EQ(DorvanPostedRequests(StandIn(*m_context))[0].code, DORVAN_LOG_START_LIVE);

    // With the module gone the request is dropped without an error, and a null record is accepted
    // in the same way.
    m_context->Shutdown();
    EXPECT_EQ(m_context->SendLogicCommand(&request), 0);
    EXPECT_EQ(m_context->SendLogicCommand(nullptr), 0);
}

TEST_F(CommonData, AlarmCallsReachTheEngine)
{
    tagAlarmCommand command{};
    command.type = 100;
    m_context->PushAlarmEvent(command);
    ASSERT_EQ(m_engine->pushed.size(), 1u);
    EXPECT_EQ(m_engine->pushed[0].type, 100);
    // The fake turns channel 3 and on = 1 into 3 * 10 + 1 = 31, which shows that the arguments
    // were passed on unshuffled and the result handed back.
    EXPECT_EQ(m_context->SetTreeArm("d", 3, 1, 2, 1, true), 31);
}

// Arms one source in the module, then reads the flags of a record filled with 7.
tagAlarmStateFlags QueryArmed(CCommonData& context, int kind, int armedCode, int* result)
{
    TreeArmRecord arm{};
    std::strcpy(arm.deviceId, "dev");
    arm.channel = 1;
    arm.alarmCode = armedCode;
    arm.deviceClass = kind;
    arm.on = true;
    // The module must accept the arming, otherwise the query below would say nothing about the
    // flag. This needs the administrator to be logged in.
    EXPECT_EQ(context.SetArming(&arm), 0);
    tagAlarmStateFlags flags;
    // Answered flags are 0 or 1, so a byte that still holds 7 was not written by the query.
    std::memset(&flags, 7, sizeof(flags));
    *result = context.QueryAlarmStates("dev", 1, kind, &flags);
    return flags;
}

// A device query writes motion, video loss, video cover and external input but not anyAlarm. An
// alarm host query writes anyAlarm as well. An iDms query fills the bands and again leaves
// anyAlarm at 7.
TEST_F(CommonData, AlarmStatesWriteOnlyTheFlagsOfTheKindAsked)
{
    LogInAsAdministrator();
    int result = 0;
    tagAlarmStateFlags device = QueryArmed(*m_context, DORVAN_CLASS_DEVICE, DORVAN_ALARM_MOTION, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(device.motion, 1);
    EXPECT_EQ(device.videoLoss, 0);
    EXPECT_EQ(device.videoCover, 0);
    EXPECT_EQ(device.externalInput, 0);
    EXPECT_EQ(device.anyAlarm, 7);
    EXPECT_EQ(device.idmsBand1[0], 7);

    tagAlarmStateFlags host = QueryArmed(*m_context, DORVAN_CLASS_ALARM_HOST, DORVAN_ALARM_INPUT, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(host.externalInput, 1);
    EXPECT_EQ(host.anyAlarm, 0);
    EXPECT_EQ(host.idmsBand4[1], 7);

    // The hundreds of an iDms code choose the band and the rest is the index in it: 201 becomes
    // idmsBand2[1], while its neighbour [0] reads 0.
    tagAlarmStateFlags idms = QueryArmed(*m_context, DORVAN_CLASS_IDMS, 201, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(idms.idmsBand2[1], 1);
    EXPECT_EQ(idms.idmsBand2[0], 0);
    EXPECT_EQ(idms.idmsBand1[8], 0);
    EXPECT_EQ(idms.idmsBand4[1], 0);
    EXPECT_EQ(idms.anyAlarm, 7);
}

// Through the device service: the type or iDms code armed on the source sets
// its own flag, every other one its kind asks reads 0, and what the kind does
// not ask stays as it was.
TEST_F(CommonData, EachArmedTypeOrCodeSetsItsOwnFlag)
{
    // Each row gives the byte offset of the one flag expected to be 1. For iDms codes it is the
    // start of the band plus the code's distance from the full hundred, so 211 lies at idmsBand2 +
    // 11. The rows cover both ends of each band.
    const struct
    {
        int kind;
        int code;
        size_t flag;
    } cases[] = {{DORVAN_CLASS_DEVICE, 1, offsetof(tagAlarmStateFlags, videoLoss)},
                 {DORVAN_CLASS_DEVICE, 3, offsetof(tagAlarmStateFlags, motion)},
                 {DORVAN_CLASS_DEVICE, 4, offsetof(tagAlarmStateFlags, videoCover)},
                 {DORVAN_CLASS_DEVICE, 2, offsetof(tagAlarmStateFlags, externalInput)},
                 {DORVAN_CLASS_IDMS, 100, offsetof(tagAlarmStateFlags, idmsBand1)},
                 {DORVAN_CLASS_IDMS, 108, offsetof(tagAlarmStateFlags, idmsBand1) + 8},
                 {DORVAN_CLASS_IDMS, 200, offsetof(tagAlarmStateFlags, idmsBand2)},
                 {DORVAN_CLASS_IDMS, 211, offsetof(tagAlarmStateFlags, idmsBand2) + 11},
                 {DORVAN_CLASS_IDMS, 300, offsetof(tagAlarmStateFlags, idmsBand3)},
                 {DORVAN_CLASS_IDMS, 301, offsetof(tagAlarmStateFlags, idmsBand3) + 1},
                 {DORVAN_CLASS_IDMS, 400, offsetof(tagAlarmStateFlags, idmsBand4)},
                 {DORVAN_CLASS_IDMS, 401, offsetof(tagAlarmStateFlags, idmsBand4) + 1}};
    LogInAsAdministrator();
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " code " + std::to_string(c.code));
        // Arming adds up in the module. Without the reset the flag of the previous row would still
        // be 1 where this row expects 0.
        m_context->m_dorvan->ResetArming();
        int result = 0;
        const tagAlarmStateFlags flags = QueryArmed(*m_context, c.kind, c.code, &result);
        EXPECT_EQ(result, 1);
        // Kinds other than iDms stop before the first band. The iDms kind is checked to the end of
        // the record.
        const size_t askedEnd =
            c.kind == DORVAN_CLASS_IDMS ? sizeof(tagAlarmStateFlags) : offsetof(tagAlarmStateFlags, idmsBand1);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&flags);
        for (size_t i = 0; i < sizeof(flags); ++i) {
            // For an iDms row the four basic flags count as asked too, so motion reads 0 there and
            // not 7. With code 211 one byte is 1, anyAlarm stays 7 and all the others are 0.
            const bool isAsked = i != offsetof(tagAlarmStateFlags, anyAlarm) && i < askedEnd;
            EXPECT_EQ(bytes[i], i == c.flag ? 1 : isAsked ? 0 : 7) << "byte " << i;
        }
    }

    // An alarm host's by-passed zone is its any-alarm state.
    TreeArmRecord bypass{};
    std::strcpy(bypass.deviceId, "dev");
    bypass.channel = 1;
    bypass.on = true;
    // By-passing goes through SetDefend, not SetArming, and shows up when the source is queried as
    // an alarm host.
    EXPECT_EQ(m_context->SetDefend(&bypass), 0);
    tagAlarmStateFlags host;
    std::memset(&host, 7, sizeof(host));
    EXPECT_EQ(m_context->QueryAlarmStates("dev", 1, DORVAN_CLASS_ALARM_HOST, &host), 1);
    EXPECT_EQ(host.anyAlarm, 1);
}

// A source the device service does not hold goes unanswered for every kind:
// the record stays as it was and the query says so.
TEST_F(CommonData, AlarmStatesOfASourceThePlatformDoesNotHoldAreLeftAlone)
{
    for (int kind : {DORVAN_CLASS_DEVICE, DORVAN_CLASS_ALARM_HOST, DORVAN_CLASS_IDMS}) {
        tagAlarmStateFlags flags;
        std::memset(&flags, 7, sizeof(flags));
        // The world holds just "dev", so this id is unknown. The -1 is what tells the caller to
        // ignore the record, where an answered query gives 1.
        EXPECT_EQ(m_context->QueryAlarmStates("ghost", 1, kind, &flags), -1) << kind;
        for (size_t i = 0; i < sizeof(flags); ++i)
            EXPECT_EQ(reinterpret_cast<const uint8_t*>(&flags)[i], 7) << "kind " << kind << " byte " << i;
    }
}

TEST_F(CommonData, AlarmStatesWithNoAnswerLeaveTheFlagsAlone)
{
    m_context->Shutdown();
    tagAlarmStateFlags flags;
    std::memset(&flags, 7, sizeof(flags));
    // Without a module the query fails just as for an unknown source: -1, with no byte touched. A
    // caller must therefore look at the result before it reads the flags.
    EXPECT_EQ(m_context->QueryAlarmStates("dev", 1, DORVAN_CLASS_IDMS, &flags), -1);
    for (size_t i = 0; i < sizeof(flags); ++i)
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(&flags)[i], 7) << "byte " << i;
    EXPECT_EQ(m_context->SetArming(nullptr), -1);
}

TEST_F(CommonData, SoundRefusedWithoutKeyOrDeviceAndClosingNothingTellsNoOwner)
{
    FakePlaybackWnd playback;
    m_context->SetWindow(SLOT_PLAYBACK, &playback);
    // A zero key or a null device is turned down at once, so no sound state is set and CloseSound
    // afterwards has no owner to tell.
    EXPECT_EQ(m_context->OpenSound(0, "dev", 1, SOUND_OWNER_PLAYBACK), -1);
    EXPECT_EQ(m_context->OpenSound(5, nullptr, 1, SOUND_OWNER_PLAYBACK), -1);
    m_context->CloseSound();
    EXPECT_TRUE(playback.closed.empty());
    EXPECT_EQ(m_context->m_soundOn, 0);
}

// The sound channel as it stands once the module accepted an open.
class SoundChannel : public CommonData
{
protected:
    void Open(const char* device, int channel, int owner)
    {
        // Writes the state an accepted open leaves behind, without asking the module, which would
        // refuse a window that plays nothing. The copy is unchecked, so the device id must fit the
        // context's buffer.
        std::strcpy(m_context->m_soundDeviceId, device);
        m_context->m_soundChannel = channel;
        m_context->m_soundOn = 1;
        m_context->m_soundOwner = owner;
    }
    FakePlaybackWnd m_playback;
    void SetUp() override
    {
        // The base SetUp has to come first, because it builds the context that the next line uses.
        CommonData::SetUp();
        m_context->SetWindow(SLOT_PLAYBACK, &m_playback);
    }
};

TEST_F(SoundChannel, SameChannelAndOwnerIsAlreadyOpen)
{
    Open("dev", 2, SOUND_OWNER_PLAYBACK);
    // Device, channel and owner must all match. The id "de" checks that the beginning of a device
    // id is not taken for the whole.
    EXPECT_TRUE(m_context->IsSoundOn("dev", 2, SOUND_OWNER_PLAYBACK));
    EXPECT_FALSE(m_context->IsSoundOn("dev", 2, SOUND_OWNER_LIVE_VIEW));
    EXPECT_FALSE(m_context->IsSoundOn("dev", 3, SOUND_OWNER_PLAYBACK));
    EXPECT_FALSE(m_context->IsSoundOn("de", 2, SOUND_OWNER_PLAYBACK));
    // The key 9 is new, yet the sound counts as already open: the call gives 0 and leaves the
    // current owner undisturbed.
    EXPECT_EQ(m_context->OpenSound(9, "dev", 2, SOUND_OWNER_PLAYBACK), 0);
    EXPECT_TRUE(m_playback.closed.empty());
}

TEST_F(SoundChannel, AnotherOwnerClosesTheCurrentSoundAndTellsItsOwnerFirst)
{
    Open("dev", 2, SOUND_OWNER_PLAYBACK);
    // Device and channel stay the same and just the owner differs, which is enough to close the
    // old sound. The playback window hears its own channel, "dev:2".
    m_context->OpenSound(9, "dev", 2, SOUND_OWNER_LIVE_VIEW);
    EXPECT_EQ(m_playback.closed, (std::vector<std::string>{"dev:2"}));
}

TEST_F(SoundChannel, CloseIfOnlyForItsOwnChannelAndWithoutTellingTheOwner)
{
    Open("dev", 2, SOUND_OWNER_PLAYBACK);
    // A wrong owner or a null device leaves the sound on. The full match closes it silently,
    // unlike CloseSound, as the caller is the one giving it up.
    m_context->CloseSoundIf("dev", 2, SOUND_OWNER_LIVE_VIEW);
    EXPECT_EQ(m_context->m_soundOn, 1);
    m_context->CloseSoundIf(nullptr, 2, SOUND_OWNER_PLAYBACK);
    EXPECT_EQ(m_context->m_soundOn, 1);
    m_context->CloseSoundIf("dev", 2, SOUND_OWNER_PLAYBACK);
    EXPECT_EQ(m_context->m_soundOn, 0);
    EXPECT_TRUE(m_playback.closed.empty());
}

// The device service refuses the sound of a window that plays nothing: the
// sound before it has been closed (its owner told) and none is open now.
TEST_F(SoundChannel, ARefusedOpenLeavesTheChannelClosed)
{
    Open("dev", 2, SOUND_OWNER_PLAYBACK);
    // The old sound is closed before the module is asked for the new one. After the refusal it is
    // not restored: the channel is off and the device id is empty.
    EXPECT_EQ(m_context->OpenSound(0x777, "cam", 5, SOUND_OWNER_LIVE_VIEW), -1);
    EXPECT_EQ(m_playback.closed, (std::vector<std::string>{"dev:2"}));
    EXPECT_EQ(m_context->m_soundOn, 0);
    EXPECT_STREQ(m_context->m_soundDeviceId, "");
}

// Closing tells the owner that opened the sound: 2 the playback window, 3 the
// slice analysis, 1 (the live view) nobody.
TEST_F(SoundChannel, CloseTellsOnlyTheOwnerThatOpenedIt)
{
    // Uses the same window class in a second slot, so each window counts just the messages meant
    // for its own owner.
    FakePlaybackWnd slice;
    m_context->SetWindow(SLOT_SLICE_ANALYSE, &slice);
    const struct
    {
        int owner;
        size_t playbackTold;
        size_t sliceTold;
    } cases[] = {{SOUND_OWNER_LIVE_VIEW, 0, 0}, {SOUND_OWNER_PLAYBACK, 1, 0}, {SOUND_OWNER_SLICE_ANALYSE, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owner);
        // The windows live through all three rows, so what they heard in the previous one has to
        // be forgotten first.
        m_playback.closed.clear();
        slice.closed.clear();
        Open("dev", 3, c.owner);
        m_context->CloseSound();
        EXPECT_EQ(m_playback.closed.size(), c.playbackTold);
        // Builds a list of sliceTold copies: none for 0, one "dev:3" for 1. This checks the count
        // and the text together.
        EXPECT_EQ(slice.closed, std::vector<std::string>(c.sliceTold, "dev:3"));
        EXPECT_EQ(m_context->m_soundOn, 0);
        EXPECT_EQ(m_context->m_soundOwner, SOUND_OWNER_NONE);
    }
    // The slice window is local and dies before TearDown, so the context must not keep its
    // address.
    m_context->SetWindow(SLOT_SLICE_ANALYSE, nullptr);
}

// One round of the sound check: the selector that plays, the selectors the context should ask in
// order, and whether the sound is still on.
struct CheckCase
{
    int playingSelector;
    std::vector<int> asked;
    int soundOnAfter;
};

// Names the case in test names and failure messages.
void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << "selector " << c.playingSelector << " asked";
    // A case with selector 0 that asks twice prints as "selector 0 asked 1 0".
    for (int selector : c.asked)
        *os << " " << selector;
}

// Adds the parameter through WithParamInterface because SoundChannel already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class SoundCheck : public SoundChannel, public ::testing::WithParamInterface<CheckCase>
{
};

TEST_P(SoundCheck, KeepsTheSoundWhileTheChannelPlays)
{
    const CheckCase& c = GetParam();
    Open("dev", 2, SOUND_OWNER_PLAYBACK);
    m_directory->playingSelector = c.playingSelector;
    // Asks about selector 1 first and about 0 only when 1 does not play. If neither plays, the
    // sound is closed and its owner is told.
    m_context->CheckSoundChannel();
    EXPECT_EQ(m_directory->asked, c.asked);
    EXPECT_EQ(m_context->m_soundOn, c.soundOnAfter);
    EXPECT_EQ(m_playback.closed.size(), c.soundOnAfter ? 0u : 1u);
}

// Playing on 1 ends the search after one question, playing on 0 takes two, and -1 plays on
// neither, so the sound goes off.
INSTANTIATE_TEST_SUITE_P(Selectors, SoundCheck,
                         ::testing::Values(CheckCase{1, {1}, 1}, CheckCase{0, {1, 0}, 1},
                                           CheckCase{-1, {1, 0}, 0}),
                         kavo::test::PrintedName());

TEST_F(CommonData, SharedFontsAreMsShellDlgInThreeSizes)
{
    struct Case
    {
        CFont* font;
        LONG height, width, weight;
    } cases[] = {
        {&m_context->m_font10x8, 10, 8, 100},
        {&m_context->m_font12x7, 12, 7, 300},
        {&m_context->m_font12x5, 12, 5, 300},
    };
    for (const Case& c : cases) {
        LOGFONTW font{};
        // GetLogFont gives 0 on failure, and the fields below would then be the zeros of the
        // initialiser.
        ASSERT_NE(c.font->GetLogFont(&font), 0);
        EXPECT_EQ(font.lfHeight, c.height);
        EXPECT_EQ(font.lfWidth, c.width);
        EXPECT_EQ(font.lfWeight, c.weight);
        EXPECT_EQ(std::wstring(font.lfFaceName), L"MS Shell Dlg");
        EXPECT_EQ(font.lfItalic, 0);
        EXPECT_EQ(font.lfUnderline, 0);
        EXPECT_EQ(font.lfStrikeOut, 0);
        EXPECT_EQ(font.lfCharSet, ANSI_CHARSET);
        EXPECT_EQ(font.lfOutPrecision, OUT_STRING_PRECIS);
        EXPECT_EQ(font.lfClipPrecision, CLIP_CHARACTER_PRECIS);
        EXPECT_EQ(font.lfQuality, DEFAULT_QUALITY);
        // The family sits in the high four bits and the pitch in the low ones, so the mask leaves
        // the pitch out of the comparison.
        EXPECT_EQ(font.lfPitchAndFamily & 0xF0, FF_SWISS);
    }
}

TEST_F(CommonData, IconListHasItsSixtyOneIconsAndHostIconsReplaceOnReload)
{
    // The tests' folder has no "Icon" folder: every file icon falls back.
    EXPECT_EQ(m_context->m_iconList.GetImageCount(), 61);
    const CString folder = m_context->m_programFolder + L"Icon/";
    // Host icons start at index 61. Two types make 63, and loading the same two again overwrites
    // their places, so the count stays. A third type adds one more and gives 64.
    LoadAlarmHostIcons(m_context.get(), folder, CString(L"Sirius|Vega"));
    EXPECT_EQ(m_context->m_iconList.GetImageCount(), 63);
    LoadAlarmHostIcons(m_context.get(), folder, CString(L"Sirius|Vega"));
    EXPECT_EQ(m_context->m_iconList.GetImageCount(), 63);
    LoadAlarmHostIcons(m_context.get(), folder, CString(L"Sirius|Vega|Deneb"));
    EXPECT_EQ(m_context->m_iconList.GetImageCount(), 64);
    // An empty list of types changes nothing; icons loaded earlier are not removed.
    LoadAlarmHostIcons(m_context.get(), folder, CString());
    EXPECT_EQ(m_context->m_iconList.GetImageCount(), 64);
    // An empty type between two bars keeps its index; a trailing bar adds none.
    LoadAlarmHostIcons(m_context.get(), folder, CString(L"Sirius||Vega|Deneb|"));
    // Sirius, the empty type, Vega and Deneb take indexes 61 to 64, which makes 65 icons.
    EXPECT_EQ(m_context->m_iconList.GetImageCount(), 65);
}

// A 16 x 16 icon file of one colour (32-bit, opaque).
std::string IconFile(uint8_t red, uint8_t green, uint8_t blue)
{
    std::string bytes;
    // Writes the low byte of the value. The wider helpers build on it with the low part first,
    // which is the byte order of an icon file.
    auto u8 = [&](int v) { bytes.push_back(static_cast<char>(v & 0xFF)); };
    auto u16 = [&](int v) {
        u8(v);
        u8(v >> 8);
    };
    auto u32 = [&](int v) {
        u16(v);
        u16(v >> 16);
    };
    // The header has 40 bytes, the colours 16 * 16 * 4 = 1024 and the mask 16 rows of 4 = 64, in
    // total 1128. A mask row needs just 2 bytes for 16 pixels but is padded to 4.
    const int image = 40 + 16 * 16 * 4 + 16 * 4;
    // The directory of one icon, its entry and the bitmap header.
    for (int value : {0, 1, 1})
        u16(value);
    for (int value : {16, 16, 0, 0})
        u8(value);
    u16(1);
    u16(32);
    u32(image);
    // The image begins after the 6 bytes of the directory and the 16 of its single entry.
    u32(22);
    // The height in the bitmap header is 32, twice that of the icon, because it counts the colour
    // rows and the mask rows together.
    for (int value : {40, 16, 32})
        u32(value);
    u16(1);
    u16(32);
    for (int i = 0; i < 6; ++i)
        u32(0);
    for (int i = 0; i < 16 * 16; ++i) {
        // Each pixel is stored as blue, green, red and then alpha, where 255 makes it opaque.
        for (int value : {int(blue), int(green), int(red), 255})
            u8(value);
    }
    // Zero bits in the mask let the icon's own colour through at each pixel.
    for (int i = 0; i < 16 * 4; ++i)
        u8(0);
    return bytes;
}

// Draws one icon of the list into a 16 x 16 bitmap and reads it back row by row, 256 colours in
// all. Two indexes can then be compared by what they look like.
std::vector<COLORREF> IconPixels(CImageList& list, int index)
{
    CDC dc;
    EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 16, 16));
    dc.SelectObject(&bitmap);
    // Gives each drawing the same unusual background, so see-through pixels compare equal between
    // two icons and cannot pass for red or black.
    dc.FillSolidRect(0, 0, 16, 16, RGB(1, 2, 3));
    EXPECT_TRUE(list.Draw(&dc, index, CPoint(0, 0), ILD_NORMAL)) << index;
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels.push_back(dc.GetPixel(x, y));
    return pixels;
}

// The i-th host type's "Host_<name>.ico" of the folder goes to index 61 + i;
// a type without its file gets resource icon 1027 (index 36 of the list).
TEST_F(CommonData, AHostTypesIconIsItsFileElseResource1027)
{
    CTestFolder folder("host_icons");
    {
        // The inner block closes the stream, so the file is completely written before the loader
        // opens it.
        std::ofstream out(folder.Path() / "Host_Red.ico", std::ios::binary);
        out << IconFile(255, 0, 0);
    }
    CImageList& icons = m_context->m_iconList;
    // The loader appends file names to the folder as it stands, hence the slash added here.
    // "Missing" is type 0 and takes index 61, "Red" is type 1 and takes 62.
    LoadAlarmHostIcons(m_context.get(), CString((folder.Path().string() + "/").c_str()), CString(L"Missing|Red"));
    ASSERT_EQ(icons.GetImageCount(), 63);
    EXPECT_EQ(IconPixels(icons, 61), IconPixels(icons, 36)) << "no file: resource 1027";
    EXPECT_EQ(IconPixels(icons, 62), std::vector<COLORREF>(256, RGB(255, 0, 0))) << "the file's icon";
}

// Indexes 46-60 take the icon files of the program's "Icon" folder; a file
// that is missing gives way to its listed resource icon.
TEST_F(CommonData, TheIconFolderFilesTakeTheirIndexesElseTheirResources)
{
    CTestFolder folder("icon_folder");
    std::filesystem::create_directories(folder.Path() / "Icon");
    // Writes the files of the first and last index in the range, with two different reds so that a
    // mix-up would show. Each stream closes at the end of its round.
    for (const auto& [file, red] : {std::pair<const char*, uint8_t>{"EMap.ico", 200}, {"IPCDis.ico", 100}}) {
        std::ofstream out(folder.Path() / "Icon" / file, std::ios::binary);
        out << IconFile(red, 0, 0);
    }
    CImageList icons;
    // Fills a list of its own, because the one in the context was already built from another
    // folder.
    FillSharedIconList(icons, CString((folder.Path().string() + "/").c_str()));
    ASSERT_EQ(icons.GetImageCount(), 61);
    EXPECT_EQ(IconPixels(icons, 46), std::vector<COLORREF>(256, RGB(200, 0, 0)));
    EXPECT_EQ(IconPixels(icons, 60), std::vector<COLORREF>(256, RGB(100, 0, 0)));
    // The neighbours 47 and 59 have no file here. They must look like the resource icons already
    // in the list, at indexes 2 and 3.
    EXPECT_EQ(IconPixels(icons, 47), IconPixels(icons, 2)) << "no file: resource 1007";
    EXPECT_EQ(IconPixels(icons, 59), IconPixels(icons, 3)) << "no file: resource 1034";
}

// A video queue whose thread runs already is not started again.
class ThreadedQueue : public IVideoQueueService
{
public:
    // Counts the starts in the caller's variable, as the queue itself belongs to the context and
    // is out of the test's reach.
    ThreadedQueue(bool hasThread, int& starts) : m_hasThread(hasThread), m_starts(starts) {}
    bool HasThread() const override { return m_hasThread; }
    void StartThread(VideoQueueReportFn) override { ++m_starts; }
    void Stop() override {}

private:
    bool m_hasThread;
    int& m_starts;
};

TEST(CommonDataBuild, TheVideoQueueStartsOnlyWithoutAThread)
{
    for (bool hasThread : {false, true}) {
        // Declared before the context, so the counter outlives the queue that refers to it.
        int starts = 0;
        CTestContext context =
            CTestContextBuilder()
                .VideoQueue([&](CCommonData&) { return std::make_unique<ThreadedQueue>(hasThread, starts); })
                .Build();
        EXPECT_EQ(starts, hasThread ? 0 : 1) << hasThread;
    }
}

// What the module answers: arming hands its answer back (with 1 as the
// flag of both calls); a request's answer never changes SendLogicCommand's 0.
class CAnsweringDorvan : public CFakeDorvan
{
public:
    int answer = 0;
    std::vector<int> flags;
    int SetArming(const TreeArmRecord*, int flag) override
    {
        // Both arming calls add to the same list, which keeps their flags in call order.
        flags.push_back(flag);
        return answer;
    }
    int SetDefend(const TreeArmRecord*, int flag) override
    {
        flags.push_back(flag);
        return answer;
    }
    int PostRequest(const tagLogicMsg* record) override
    {
        // The base class still records the request, so it can be counted; just the answer is
        // replaced.
        CFakeDorvan::PostRequest(record);
        return answer;
    }
};

TEST(CommonDataModule, ArmingGivesTheModulesAnswerAndARequestAlwaysZero)
{
    // The context is given this object's address, so the module is declared first and destroyed
    // last.
    CAnsweringDorvan module;
    // A user granted every source: the door lets the arming through to the module.
    CTestContext context = CTestContextBuilder()
                               .Module(&module)
                               .Directory([](CCommonData&) { return std::make_unique<FakeDirectory>(); })
                               .Build();
    const TreeArmRecord record{};
    const tagLogicMsg request = MakeLogicMsg(DORVAN_LOG_START_LIVE);
    // Zero, a positive and a negative answer show that arming passes the value on unchanged, while
    // SendLogicCommand gives 0 even when the module reports -3.
    for (int answer : {0, 5, -3}) {
        module.answer = answer;
        EXPECT_EQ(context->SetArming(&record), answer);
        EXPECT_EQ(context->SendLogicCommand(&request), 0) << answer;
    }
    context->SetDefend(&record);
    // Three rounds of SetArming and one SetDefend make four entries, each with flag 1.
    EXPECT_EQ(module.flags, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(module.Requests().size(), 3u);
}

TEST_F(CommonData, PopupTableHoldsThirtyTwoAndEmptiesOnHide)
{
    // A null handle must not take a slot, so the mask stays 0.
    m_context->AddPopup(HWND());
    EXPECT_EQ(m_context->m_popupMask, 0u);
    // The mask has one bit per slot. The first 32 handles fill it to 0xFFFFFFFF, the last of them
    // in slot 31, and the 33rd finds no room and is dropped without pushing another out.
    for (uint32_t i = 1; i <= 33; ++i)
        m_context->AddPopup(HWND::FromValue(0x7F000000u + i));
    EXPECT_EQ(m_context->m_popupMask, 0xFFFFFFFFu);
    EXPECT_EQ(m_context->m_popups[31], HWND::FromValue(0x7F000000u + 32));
    // These handles belong to no real window; the table is emptied all the same, both the mask and
    // the slots.
    m_context->HideAllPopups();
    EXPECT_EQ(m_context->m_popupMask, 0u);
    for (const HWND& slot : m_context->m_popups)
        EXPECT_FALSE(slot);

    // Real windows are hidden, not destroyed.
    CWnd first;
    CWnd second;
    for (CWnd* window : {&first, &second}) {
        ASSERT_TRUE(window->CreateEx(0, AfxRegisterWndClass(0), L"p", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        window->ShowWindow(SW_SHOW);
        m_context->AddPopup(window->GetSafeHwnd());
    }
    m_context->HideAllPopups();
    for (CWnd* window : {&first, &second}) {
        // The table just borrows its windows. After hiding they still exist, and destroying them
        // is left to their owner, here the test.
        EXPECT_TRUE(::IsWindow(window->GetSafeHwnd()));
        EXPECT_FALSE(window->IsWindowVisible());
        window->DestroyWindow();
    }
}

} // namespace
