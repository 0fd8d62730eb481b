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

// Records kept past the capacity can outrun the ring the queue hands
// records on through; those beyond its reach are taken in their turn, and
// once the consumer catches up, later ones go through the ring again.
TEST(EventQueue, RecordsFarPastTheCapacityKeepTheirOrder)
{
    CEventQueue queue(5);
    BecomeConsumer(queue);
    int pushed = 0;
    auto pushSome = [&](int count) {
        for (int i = 0; i < count; ++i)
            queue.Push(Record(201, pushed++));
    };
    std::vector<std::pair<int, int>> routed;
    pushSome(3000);
    for (int i = 0; i < 2990; ++i)
        ASSERT_TRUE(queue.ConsumeFront([&](tagKavoMsgArea& area) { routed.push_back({area.msg.code, area.msg.arg1}); }));
    pushSome(3000);
    const auto rest = DrainAll(queue);
    routed.insert(routed.end(), rest.begin(), rest.end());
    ASSERT_EQ(routed.size(), 6000u);
    for (int i = 0; i < 6000; ++i)
        ASSERT_EQ(routed[static_cast<size_t>(i)].second, i);
    EXPECT_EQ(queue.GetCount(), 0u);
}

// A handler may drain the queue again (a modal loop runs the drain timer):
// its record stays as it was until it returns, whatever is pushed meanwhile.
TEST(EventQueue, RecordStaysIntactWhileItsHandlerDrainsAndPushesAgain)
{
    CEventQueue queue;
    BecomeConsumer(queue);
    queue.Push(Record(501, 1));
    queue.Push(Record(502, 2));
    std::vector<std::pair<int, int>> nested;
    ASSERT_TRUE(queue.ConsumeFront([&](tagKavoMsgArea& area) {
        nested = DrainAll(queue);
        for (int i = 0; i < 4; ++i)
            queue.Push(Record(600, i));
        EXPECT_EQ(area.msg.code, 501);
        EXPECT_EQ(area.msg.arg1, 1);
    }));
    EXPECT_EQ(nested, (std::vector<std::pair<int, int>>{{502, 2}}));
    EXPECT_EQ(DrainAll(queue).size(), 4u);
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

// Producers and the consumer run at once on a small queue, so that
// producers wait for room, take each other's unused room and share free
// lists (more threads than lists).
TEST(EventQueueProducers, ManyProducersKeepEachOneOrderLoseNothingAndStayWithinTheCapacity)
{
    constexpr int kThreads = 12;
    constexpr int kEach = 3000;
    constexpr size_t kCapacity = 50;
    CEventQueue queue(kCapacity);
    BecomeConsumer(queue);
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&queue, t] {
            for (int i = 0; i < kEach; ++i)
                ASSERT_TRUE(queue.Push(Record(1000 + t, i)));
        });
    }
    std::vector<int> next(kThreads, 0);
    size_t routed = 0;
    while (routed < static_cast<size_t>(kThreads * kEach)) {
        ASSERT_LE(queue.GetCount(), kCapacity);
        for (const auto& [code, seq] : DrainAll(queue)) {
            ASSERT_EQ(seq, next[static_cast<size_t>(code - 1000)]) << "producer " << code - 1000;
            ++next[static_cast<size_t>(code - 1000)];
            ++routed;
        }
    }
    for (std::thread& p : producers)
        p.join();
    EXPECT_EQ(queue.GetDropped(), 0u);
    EXPECT_EQ(queue.GetCount(), 0u);
}

// A record pushed after another thread's push returned is handed on after
// it, whichever threads push: a baton passes from thread to thread while
// the consumer drains.
TEST(EventQueueProducers, RecordsPushedInTurnByDifferentThreadsKeepThatOrder)
{
    constexpr int kThreads = 5;
    constexpr int kRecords = 20000;
    CEventQueue queue(100);
    BecomeConsumer(queue);
    std::atomic<int> baton{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&, t] {
            for (int k = t; k < kRecords; k += kThreads) {
                while (baton.load() != k)
                    std::this_thread::yield();
                queue.Push(Record(500, k));
                baton.store(k + 1);
            }
        });
    }
    int expected = 0;
    while (expected < kRecords)
        for (const auto& routed : DrainAll(queue))
            ASSERT_EQ(routed.second, expected++);
    for (std::thread& p : producers)
        p.join();
}

TEST(EventQueueProducers, RoomReservedAheadByOtherThreadsIsUsedBeforeAnythingIsDropped)
{
    constexpr size_t kCapacity = 64;
    CEventQueue queue(kCapacity, &IsDroppableNotice);
    BecomeConsumer(queue);
    // Two threads push one record each and leave room reserved ahead.
    for (int t = 0; t < 2; ++t)
        std::thread([&queue, t] { queue.Push(Record(403, t)); }).join();
    EXPECT_EQ(queue.GetCount(), 2u) << "reserved room is not counted as records";
    // The consumer's own thread never waits: without the others' unused
    // room it would drop notices before the capacity is reached.
    for (size_t i = 2; i < kCapacity; ++i)
        queue.Push(Record(403, static_cast<int>(i)));
    EXPECT_EQ(queue.GetDropped(), 0u);
    EXPECT_EQ(queue.GetCount(), kCapacity);
    queue.Push(Record(403, 99));
    EXPECT_EQ(queue.GetDropped(), 1u);
    EXPECT_EQ(DrainAll(queue).size(), kCapacity);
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
