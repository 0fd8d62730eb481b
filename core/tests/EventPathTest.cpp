/*
 * Follows an event record from PushMessage on some thread, through the queue of a CMsgWnd, to the
 * router that gets it when the window drains. The fixture hooks a recording router to the window;
 * tests push records, drain through DrainQueue, OnDispatchMessage or OnTimer, and compare the
 * codes and first arguments that were routed. The last test pins the byte layout of the record and
 * the queue element.
 */
#include "core/events/EventRouter.h"
#include "core/events/KavoMsgArea.h"
#include "core/events/MsgWnd.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Records every routed record's code and first argument.
class RecordingRouter : public IEventRouter
{
public:
    void Route(tagLogicMsg& record) override
    {
        routed.push_back({record.code, record.arg1});
        // The hook runs after the record is noted, so whatever it pushes is noted later than its
        // cause.
        if (onRoute)
            onRoute(record);
    }
    std::vector<std::pair<int, int>> routed;
    std::function<void(tagLogicMsg&)> onRoute;
};

tagLogicMsg Event(int code, int arg1 = 0)
{
    tagLogicMsg msg = MakeLogicMsg(code);
    msg.arg1 = arg1;
    return msg;
}

class EventPath : public ::testing::Test
{
protected:
    void SetUp() override { wnd.SetRouter(&router); }
    CMsgWnd wnd;
    RecordingRouter router;
};

TEST_F(EventPath, RecordsFromTwoThreadsAreRoutedInPushOrderInOneTick)
{
    tagLogicMsg first = Event(DORVAN_OPEN_VIDEO, 1);
    tagLogicMsg second = Event(DORVAN_CLOSE_VIDEO, 2);
    // Thread a is joined before b starts, which fixes the push order; running both at once would
    // leave it open.
    std::thread a([&] { wnd.PushMessage(&first); });
    a.join();
    std::thread b([&] { wnd.PushMessage(&second); });
    b.join();

    wnd.DrainQueue();
    EXPECT_EQ(router.routed, (std::vector<std::pair<int, int>>{{201, 1}, {203, 2}}));
    EXPECT_EQ(wnd.GetQueueCount(), 0u);
}

TEST_F(EventPath, ConcurrentProducersKeepEachOneOrderAndLoseNothing)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 2500;
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([this, t] {
            for (int i = 0; i < kEach; ++i) {
                // The code names the producer and arg1 numbers its records, so 1002 with 7 is the
                // eighth record of producer 2.
                tagLogicMsg msg = Event(1000 + t, i);
                wnd.PushMessage(&msg);
            }
        });
    }
    for (std::thread& p : producers)
        p.join();

    wnd.DrainQueue();
    ASSERT_EQ(router.routed.size(), static_cast<size_t>(kThreads * kEach));
    std::vector<int> next(kThreads, 0);
    for (const auto& [code, seq] : router.routed) {
        // Producers may interleave freely, but the numbers of one producer must come out as 0, 1,
        // 2 and so on, without a gap or repeat.
        ASSERT_EQ(seq, next[code - 1000]);
        ++next[code - 1000];
    }
}

TEST_F(EventPath, RecordPushedWhileRoutingIsRoutedInTheSameTick)
{
    // The pushed record has another code, so the hook does not push again and the drain can end.
    router.onRoute = [this](tagLogicMsg& record) {
        if (record.code == DORVAN_ORGANISATION_CHANGED) {
            tagLogicMsg later = Event(DORVAN_DEVICE_STATE);
            wnd.PushMessage(&later);
        }
    };
    tagLogicMsg msg = Event(DORVAN_ORGANISATION_CHANGED);
    wnd.PushMessage(&msg);
    wnd.DrainQueue();
    EXPECT_EQ(router.routed, (std::vector<std::pair<int, int>>{{402, 0}, {403, 0}}));
}

TEST_F(EventPath, NegativeWParamAndEmptyQueueDoNothing)
{
    EXPECT_EQ(wnd.OnDispatchMessage(0, 0), 0);
    EXPECT_TRUE(router.routed.empty());

    tagLogicMsg msg = Event(DORVAN_DEVICE_ALARM);
    wnd.PushMessage(&msg);
    // WPARAM is unsigned, so -1 arrives as its largest value; the handler has to see it as
    // negative and leave the record queued.
    EXPECT_EQ(wnd.OnDispatchMessage(static_cast<WPARAM>(-1), 0), 0);
    EXPECT_TRUE(router.routed.empty());
    EXPECT_EQ(wnd.GetQueueCount(), 1u);

    wnd.OnDispatchMessage(0, 0);
    EXPECT_EQ(router.routed.size(), 1u);
}

TEST_F(EventPath, OnlyTheDrainTimerDrains)
{
    tagLogicMsg msg = Event(DORVAN_DEVICE_STATE);
    wnd.PushMessage(&msg);
    for (UINT_PTR id : {UINT_PTR(0), UINT_PTR(2), UINT_PTR(10)})
        wnd.OnTimer(id);
    EXPECT_TRUE(router.routed.empty());
    EXPECT_EQ(wnd.GetQueueCount(), 1u);
    wnd.OnTimer(CMsgWnd::kDrainTimer);
    EXPECT_EQ(router.routed, (std::vector<std::pair<int, int>>{{403, 0}}));
}

TEST_F(EventPath, QueueReusesItsNodesAcrossBursts)
{
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 25; ++i) {
            tagLogicMsg msg = Event(500 + round, i);
            wnd.PushMessage(&msg);
        }
        wnd.DrainQueue();
    }
    ASSERT_EQ(router.routed.size(), 75u);
    // Three rounds of 25 records make 75, and the last one pushed has code 500 + 2 and number 24.
    EXPECT_EQ(router.routed.back(), (std::pair<int, int>{502, 24}));
}

TEST(EventRecords, LayoutOfTheRecordAndTheQueueElement)
{
    EXPECT_EQ(sizeof(tagLogicMsg), 1840u);
    EXPECT_EQ(offsetof(tagLogicMsg, code), 0u);
    EXPECT_EQ(offsetof(tagLogicMsg, result), 4u);
    EXPECT_EQ(offsetof(tagLogicMsg, arg1), 8u);
    EXPECT_EQ(offsetof(tagLogicMsg, arg2), 12u);
    EXPECT_EQ(offsetof(tagLogicMsg, arg3), 16u);
    EXPECT_EQ(offsetof(tagLogicMsg, deviceId), 48u);
    EXPECT_EQ(offsetof(tagLogicMsg, text), 304u);
    EXPECT_EQ(offsetof(tagLogicMsg, longText), 1072u);

    // The fields valid and reserved take the first 8 bytes, so the 1840 bytes of the record end at
    // 1848.
    EXPECT_EQ(sizeof(tagKavoMsgArea), 1848u);
    EXPECT_EQ(offsetof(tagKavoMsgArea, valid), 0u);
    EXPECT_EQ(offsetof(tagKavoMsgArea, reserved), 4u);
    EXPECT_EQ(offsetof(tagKavoMsgArea, msg), 8u);
}

} // namespace
