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
    // Frozen: a push that waited on the layer's clock would wait for good.
    kavo::CFrozenClock m_clock;
};

// A flood of device-state notices fills the queue to its capacity; the
// notices beyond it are dropped at once, and alarms, their ends, arming
// reports and answers still go in, behind the notices, whichever thread
// pushes them (the consumer's own included).
TEST_F(EventQueueBound, FullQueueDropsOnlyNoticesAndNoPushWaits)
{
    CEventQueue queue(100, &IsDroppableNotice);
    BecomeConsumer(queue);
    std::thread producer([&] {
        for (int i = 0; i < 300; ++i)
            queue.Push(Record(403, i));
        for (int code : {801, 806, 803, 201})
            EXPECT_TRUE(queue.Push(Record(code, 1)));
        EXPECT_FALSE(queue.Push(Record(404, 1)));
    });
    producer.join();
    EXPECT_TRUE(queue.Push(Record(801, 2))) << "the consumer's own push";
    EXPECT_EQ(queue.GetCount(), 105u);
    EXPECT_EQ(queue.GetDropped(), 201u);
    EXPECT_EQ(queue.GetLost(), 0u);
    const auto routed = DrainAll(queue);
    ASSERT_EQ(routed.size(), 105u);
    EXPECT_EQ(routed[99], (std::pair<int, int>{403, 99}));
    const std::vector<std::pair<int, int>> kept(routed.begin() + 100, routed.end());
    EXPECT_EQ(kept, (std::vector<std::pair<int, int>>{{801, 1}, {806, 1}, {803, 1}, {201, 1}, {801, 2}}));
}

// Only a consumer that stops draining lets kept records reach the limit:
// the queue then holds no more, the rest are counted as lost and one line
// tells how many once the queue has drained.
TEST_F(EventQueueBound, KeptRecordsStopAtTheLimitAndTheLossIsToldOnce)
{
    CEventQueue queue(5, &IsDroppableNotice);
    ASSERT_EQ(queue.GetLimit(), 5 * CEventQueue::kLimitFactor);
    const int pushed = static_cast<int>(queue.GetLimit()) + 3;
    for (int i = 0; i < pushed; ++i)
        queue.Push(Record(801, i));
    EXPECT_FALSE(queue.Push(Record(403, 0))) << "no notice past the capacity";
    EXPECT_EQ(queue.GetCount(), queue.GetLimit());
    EXPECT_EQ(queue.GetLost(), 3u);
    EXPECT_EQ(queue.GetDropped(), 1u);

    testing::internal::CaptureStderr();
    const auto routed = DrainAll(queue);
    DrainAll(queue);
    const std::string told = testing::internal::GetCapturedStderr();
    ASSERT_EQ(routed.size(), queue.GetLimit());
    EXPECT_EQ(routed.back(), (std::pair<int, int>{801, static_cast<int>(queue.GetLimit()) - 1}));
    EXPECT_EQ(told, "event queue was full (5 records): 1 notifications dropped\n"
                    "event queue reached its limit (20 records): 3 records lost\n");
    EXPECT_TRUE(queue.Push(Record(403, 1))) << "room again once drained";
}

// Records kept past the capacity can outrun the ring the queue hands
// records on through (as large as the capacity); those beyond its reach are
// taken in their turn, and once the consumer catches up, later ones go
// through the ring again.
TEST(EventQueue, RecordsFarPastTheCapacityKeepTheirOrder)
{
    CEventQueue queue(64);
    BecomeConsumer(queue);
    // Room comes back in batches as handled nodes are recycled: the second
    // round stays clear of the limit by more than a batch.
    const int kFirst = static_cast<int>(queue.GetLimit()) - 6;
    const int kSecond = static_cast<int>(queue.GetLimit()) / 2;
    int pushed = 0;
    auto pushSome = [&](int count) {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(queue.Push(Record(201, pushed++)));
    };
    std::vector<std::pair<int, int>> routed;
    pushSome(kFirst);
    for (int i = 0; i < kFirst - 10; ++i)
        ASSERT_TRUE(queue.ConsumeFront([&](tagKavoMsgArea& area) { routed.push_back({area.msg.code, area.msg.arg1}); }));
    pushSome(kSecond);
    const auto rest = DrainAll(queue);
    routed.insert(routed.end(), rest.begin(), rest.end());
    ASSERT_EQ(routed.size(), static_cast<size_t>(kFirst + kSecond));
    for (int i = 0; i < kFirst + kSecond; ++i)
        ASSERT_EQ(routed[static_cast<size_t>(i)].second, i);
    EXPECT_EQ(queue.GetCount(), 0u);
    EXPECT_EQ(queue.GetLost(), 0u);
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
// producers take each other's unused room, go into the lane past the
// capacity and share free lists (more threads than lists). Whatever the
// consumer cannot keep up with is lost only past the limit: each producer's
// records come out in its order, and routed and lost add up.
TEST(EventQueueProducers, ManyProducersKeepEachOneOrderAndStayWithinTheLimit)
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
                queue.Push(Record(1000 + t, i));
        });
    }
    std::vector<int> next(kThreads, 0);
    size_t routed = 0;
    constexpr auto kTotal = static_cast<size_t>(kThreads * kEach);
    while (routed + queue.GetLost() < kTotal) {
        ASSERT_LE(queue.GetCount(), queue.GetLimit());
        for (const auto& [code, seq] : DrainAll(queue)) {
            ASSERT_GE(seq, next[static_cast<size_t>(code - 1000)]) << "producer " << code - 1000;
            next[static_cast<size_t>(code - 1000)] = seq + 1;
            ++routed;
        }
    }
    for (std::thread& p : producers)
        p.join();
    routed += DrainAll(queue).size();
    EXPECT_EQ(routed + queue.GetLost(), kTotal);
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
    // Large enough that no record is lost however far the consumer lags.
    CEventQueue queue;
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
    // No push waits: without the others' unused room the consumer's own
    // pushes would drop notices before the capacity is reached.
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

TEST_P(EventDropRule, OnlyDeviceStateNoticesMayBeDropped)
{
    EXPECT_EQ(IsDroppableNotice(MakeLogicMsg(GetParam().code)), GetParam().droppable);
}

INSTANTIATE_TEST_SUITE_P(Codes, EventDropRule,
                         testing::Values(DropCase{403, true}, DropCase{404, true}, DropCase{801, false},
                                         DropCase{803, false}, DropCase{806, false}, DropCase{807, false},
                                         DropCase{808, false}, DropCase{101, false}, DropCase{201, false},
                                         DropCase{216, false}, DropCase{402, false}, DropCase{405, false},
                                         DropCase{1536, false}, DropCase{1545, false}),
                         [](const testing::TestParamInfo<DropCase>& info) {
                             return "Code" + std::to_string(info.param.code);
                         });

} // namespace
