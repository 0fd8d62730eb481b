#include "core/events/EventDropRule.h"
#include "core/events/EventQueue.h"

#include "platform/win/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

tagLogicMsg Record(int code, int arg1)
{
    tagLogicMsg msg = MakeLogicMsg(code);
    msg.arg1 = arg1;
    return msg;
}

std::vector<std::pair<int, int>> DrainAll(CEventQueue& queue)
{
    std::vector<std::pair<int, int>> routed;
    while (queue.ConsumeFront([&](tagKavoMsgArea& area) { routed.push_back({area.msg.code, area.msg.arg1}); })) {
    }
    return routed;
}

// Marks the calling thread as the queue's consumer, as the first drain does.
void BecomeConsumer(CEventQueue& queue)
{
    DrainAll(queue);
}

class EventQueueBound : public ::testing::Test
{
protected:
    kavo::CFrozenClock m_clock;
};

TEST_F(EventQueueBound, FloodOfNoticesWaitsThenDropsWithACountAndAnswersAreKept)
{
    CEventQueue queue(100, &IsDroppableNotice);
    BecomeConsumer(queue);
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (int i = 0; i < 300; ++i) {
            const tagLogicMsg notice = Record(403, i);
            queue.Push(notice);
        }
        const tagLogicMsg answer = Record(201, 1);
        queue.Push(answer);
        done = true;
    });
    // Each push past the capacity waits its full time on the layer's clock.
    while (!done) {
        kavo::CClock::Advance(CEventQueue::kPushWaitMs);
        std::this_thread::yield();
    }
    producer.join();
    EXPECT_EQ(queue.GetCount(), 101u);
    EXPECT_EQ(queue.GetDropped(), 200u);
    const auto routed = DrainAll(queue);
    ASSERT_EQ(routed.size(), 101u);
    EXPECT_EQ(routed[99], (std::pair<int, int>{403, 99}));
    EXPECT_EQ(routed[100], (std::pair<int, int>{201, 1}));
}

TEST_F(EventQueueBound, WaitingProducerGoesOnWhenTheConsumerMakesRoomAndLosesNothing)
{
    CEventQueue queue(10, &IsDroppableNotice);
    BecomeConsumer(queue);
    std::thread producer([&] {
        for (int i = 0; i < 50; ++i) {
            const tagLogicMsg notice = Record(403, i);
            queue.Push(notice);
        }
    });
    std::vector<std::pair<int, int>> routed;
    while (routed.size() < 50) {
        const auto some = DrainAll(queue);
        routed.insert(routed.end(), some.begin(), some.end());
        EXPECT_LE(queue.GetCount(), 10u);
    }
    producer.join();
    EXPECT_EQ(queue.GetDropped(), 0u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(routed[static_cast<size_t>(i)].second, i);
}

TEST_F(EventQueueBound, ConsumersOwnThreadNeverWaitsForItself)
{
    CEventQueue queue(5, &IsDroppableNotice);
    BecomeConsumer(queue);
    for (int i = 0; i < 8; ++i)
        queue.Push(Record(801, i));
    queue.Push(Record(502, 0));
    EXPECT_EQ(queue.GetDropped(), 3u);
    EXPECT_EQ(queue.GetCount(), 6u);
    EXPECT_EQ(DrainAll(queue).back(), (std::pair<int, int>{502, 0}));
}

TEST(EventQueue, NodesAreReusedAndClearDiscardsEverything)
{
    CEventQueue queue;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 1000; ++i)
            queue.Push(Record(500 + round, i));
        ASSERT_EQ(DrainAll(queue).size(), 1000u);
    }
    for (int i = 0; i < 20; ++i)
        queue.Push(Record(500, i));
    queue.Clear();
    EXPECT_EQ(queue.GetCount(), 0u);
    EXPECT_TRUE(DrainAll(queue).empty());
}

struct DropCase
{
    int code;
    bool droppable;
};

class EventDropRule : public testing::TestWithParam<DropCase>
{
};

TEST_P(EventDropRule, OnlyUnaskedNoticesWithoutBlocksMayBeDropped)
{
    EXPECT_EQ(IsDroppableNotice(MakeLogicMsg(GetParam().code)), GetParam().droppable);
}

INSTANTIATE_TEST_SUITE_P(Codes, EventDropRule,
                         testing::Values(DropCase{403, true}, DropCase{404, true}, DropCase{801, true},
                                         DropCase{803, true}, DropCase{101, false}, DropCase{201, false},
                                         DropCase{216, false}, DropCase{402, false}, DropCase{807, false},
                                         DropCase{1545, false}),
                         [](const testing::TestParamInfo<DropCase>& info) {
                             return "Code" + std::to_string(info.param.code);
                         });

} // namespace
