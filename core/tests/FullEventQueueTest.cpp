// A device service flooding the event queue with device-state notices must
// cost the client neither an alarm, nor an alarm's end, nor an arming report,
// and its thread must not wait on the client: the stand-in's worker calls the
// callback the context registered, the event window drains on the interface
// thread, and the program's routing hands the alarms to the engine.

#include "core/context/CommonData.h"
#include "core/events/AlarmCommand.h"
#include "core/events/EventQueue.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Clock.h"
#include "platform/win/Wnd.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMotionAlarm = 3;
constexpr int kAlarmBegins = 1;
constexpr int kAlarmEnds = 2;
constexpr int kDeviceClass = 1;

// Keeps the alarm events the routing hands to the engine.
class CAlarmRecorder : public IAlarmEngineService
{
public:
    explicit CAlarmRecorder(std::vector<tagAlarmCommand>& alarms) : m_alarms(alarms) {}
    void Start(const wchar_t*) override {}
    void Stop() override {}
    void PushAlarmEvent(const tagAlarmCommand& command) override { m_alarms.push_back(command); }
    int SetTreeArm(const char*, int, int, int, int, bool) override { return 0; }

private:
    std::vector<tagAlarmCommand>& m_alarms;
};

tagLogicMsg DeviceStateNotice(int number)
{
    tagLogicMsg notice = MakeLogicMsg(DORVAN_DEVICE_STATE);
    notice.arg1 = 1;
    notice.SetDeviceId(std::to_string(1000 + number % 50));
    return notice;
}

tagLogicMsg DeviceAlarm(int state)
{
    tagLogicMsg alarm = MakeLogicMsg(DORVAN_DEVICE_ALARM);
    alarm.arg1 = kMotionAlarm;
    alarm.arg2 = state;
    alarm.SetInt64(AlarmField::kChannel, 2);
    alarm.SetInt(AlarmField::kSourceClass, kDeviceClass);
    alarm.SetDeviceId("D7");
    return alarm;
}

tagLogicMsg Arming()
{
    tagLogicMsg arming = MakeLogicMsg(DORVAN_ARMING);
    arming.arg1 = kMotionAlarm;
    arming.arg2 = 1;
    arming.SetInt(AlarmField::kChannel, 2);
    arming.SetDeviceId("D7");
    return arming;
}

} // namespace

TEST(FullEventQueue, AlarmsTheirEndsAndArmingReportsGetThroughAndTheDeviceServiceNeverWaits)
{
    // Frozen: a device-service thread that waited for room on the layer's
    // clock would wait until the test moved it.
    kavo::test::CManualTimers timers;
    std::vector<tagAlarmCommand> alarms;
    CTestContext context = CTestContextBuilder()
                               .Directory()
                               .Routing(&RoutingThatReloadsTheDirectory)
                               .Parts([&alarms](tagContextParts& parts) {
                                   parts.createAlarmEngine = [&alarms](CCommonData&) {
                                       return std::make_unique<CAlarmRecorder>(alarms);
                                   };
                               })
                               .Build();
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, L"frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, HWND(), HMENU(), nullptr));
    context->CreateMsgWnd(&frame);
    IDorvan* module = StandIn(*context);

    constexpr int kFlood = static_cast<int>(CEventQueue::kCapacity);
    constexpr int kLateNotices = 5;
    for (int i = 0; i < kFlood; ++i)
        DorvanInjectEvent(module, DeviceStateNotice(i));
    DorvanInjectEvent(module, DeviceAlarm(kAlarmBegins));
    DorvanInjectEvent(module, DeviceAlarm(kAlarmEnds));
    DorvanInjectEvent(module, Arming());
    for (int i = 0; i < kLateNotices; ++i)
        DorvanInjectEvent(module, DeviceStateNotice(i));

    // The worker hands every event over through the registered callback. The
    // bound only ends a test whose worker was held: it is then let go.
    std::future<void> handedOver = std::async(std::launch::async, [module] { DorvanRunPending(module); });
    if (handedOver.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the device service's thread waits on the full event queue";
        while (handedOver.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            kavo::CClock::Advance(1000);
    }
    EXPECT_EQ(context->m_msgWnd.GetQueueCount(), static_cast<size_t>(kFlood) + 3);
    EXPECT_EQ(context->m_msgWnd.GetDroppedCount(), static_cast<uint64_t>(kLateNotices))
        << "only notices past the capacity are dropped";

    // The interface thread's tick routes the queue (the frozen clock never
    // ends its budget).
    timers.Advance(CMsgWnd::kDrainPeriodMs);
    EXPECT_EQ(context->m_msgWnd.GetQueueCount(), 0u);

    ASSERT_EQ(alarms.size(), 2u) << "the alarm and its end reach the engine";
    for (size_t i = 0; i < alarms.size(); ++i) {
        EXPECT_EQ(alarms[i].type, 100);
        EXPECT_EQ(alarms[i].param1, kMotionAlarm);
        EXPECT_STREQ(alarms[i].deviceId, "D7");
        EXPECT_EQ(alarms[i].channel, 2);
        EXPECT_EQ(alarms[i].deviceClass, kDeviceClass);
    }
    EXPECT_EQ(alarms[0].param2, kAlarmBegins);
    EXPECT_EQ(alarms[1].param2, kAlarmEnds);

    std::vector<tagLogicMsg> armingLogs;
    for (const tagLogicMsg& request : DorvanPostedRequests(module))
        if (request.code == DORVAN_LOG_ARMING)
            armingLogs.push_back(request);
    ASSERT_EQ(armingLogs.size(), 1u) << "the arming report wrote its operation-log line";
    EXPECT_EQ(armingLogs[0].GetDeviceId(), "D7");
    EXPECT_EQ(armingLogs[0].arg2, 1);
}
