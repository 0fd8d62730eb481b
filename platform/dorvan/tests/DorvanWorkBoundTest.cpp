// The module's work queue under a flood of world changes.

#include "platform/dorvan/tests/DorvanFixture.h"

#include "platform/dorvan/detail/DorvanModule.h"

#include "platform/win/Clock.h"

#include <atomic>

namespace {

class DorvanWorkBound : public DorvanFixture
{
protected:
    kavo::CFrozenClock m_clock;
};

TEST_F(DorvanWorkBound, FloodOfWorldChangesWaitsThenDropsWithACountAndRequestsAreStillAnswered)
{
    Login();
    Take();
    // Each change queues an event and a log line: 5,100 changes overfill the queue.
    constexpr int kChanges = 5100;
    std::atomic<bool> done{false};
    std::thread flood([&] {
        for (int i = 0; i < kChanges; ++i)
            m_world->SetDeviceOnline("D2", i % 2 != 0);
        done = true;
    });
    while (!done) {
        kavo::CClock::Advance(CDorvan::kWorldWaitMs);
        std::this_thread::yield();
    }
    flood.join();
    const uint64_t dropped = DorvanDroppedWorldChanges(m_dorvan);
    EXPECT_EQ(dropped, static_cast<uint64_t>(kChanges) - CDorvan::kWorkCapacity / 2);

    // A request posted to the full queue is queued all the same and answered.
    const std::vector<tagLogicMsg> events = Ask(LoginRequest("admin", "admin"));
    size_t states = 0;
    bool answered = false;
    for (const tagLogicMsg& e : events) {
        states += e.code == DORVAN_DEVICE_STATE ? 1 : 0;
        answered = answered || e.code == DORVAN_LOGIN;
    }
    EXPECT_EQ(states, static_cast<size_t>(kChanges) - dropped);
    EXPECT_TRUE(answered);
}

} // namespace
