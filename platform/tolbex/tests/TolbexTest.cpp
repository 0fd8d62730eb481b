/*
 * Drives the TOLBEX_ calls against a simulated world: logins, disconnect callbacks, and real plays
 * on the two screens of one wall server. The fixture fills the world, sets its session user and
 * installs it before TOLBEX_Init. The tests then act through handles or change the world directly,
 * and read the outcome back by the server id "9001". Disconnects arrive on another thread, so a
 * tagDrops object collects them and a test waits on it before checking what the drop changed.
 */
#include "platform/tolbex/Tolbex.h"
#include "platform/tolbex/TolbexTest.h"
#include "platform/testing/Pump.h"

#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/World.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// The tests rely on these ids: a login yields the server's Id, 9001, and a channel on a screen
// reads as device Id and channel Number. Gate 2 is therefore "D1:1", not 12.
const char* kWallWorld = R"(<?xml version="1.0" encoding="UTF-8"?>
<World>
  <Users><User Name="admin" Password="admin" Admin="1"/></Users>
  <Department Id="1" Name="HQ">
    <Device Id="D1" Name="Yard" Type="DVR" Maker="dahua" Ip="10.0.0.20" Port="37777">
      <Channel Number="0" Id="11" Name="Gate 1"/>
      <Channel Number="1" Id="12" Name="Gate 2"/>
    </Device>
    <Server Id="9001" Name="Wall VMS" Type="VMS" Ip="10.0.0.9" Port="9100">
      <TvWall Id="1" Name="Main">
        <Screen Id="1" Name="Left"/>
        <Screen Id="2" Name="Right"/>
      </TvWall>
    </Server>
  </Department>
</World>)";

// Waits (bounded) for the disconnect callback and keeps what it said.
struct tagDrops
{
    // Guards the handles and the thread id, which the callback writes while the test waits.
    // WaitFor takes the same mutex, so what the callback stored is visible to the test once it
    // returns.
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<int> handles;
    std::thread::id thread;

    // Static, because the callback is a plain function with a user pointer. That pointer must be
    // the tagDrops given at registration, and it has to outlive the calls.
    static void OnDisconnect(const char*, int, int handle, void* user)
    {
        auto* self = static_cast<tagDrops*>(user);
        std::lock_guard<std::mutex> hold(self->lock);
        self->handles.push_back(handle);
        self->thread = std::this_thread::get_id();
        // Notified with the lock still held: the waiter cannot return and destroy this object
        // while the condition variable is in use.
        self->arrived.notify_all();
    }
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> hold(lock);
        // The predicate is tested before the first wait, so a drop that came early still counts,
        // and a spurious wake-up does not. On timeout the result is the predicate's last value.
        return arrived.wait_for(hold, std::chrono::milliseconds(kavo::test::kHangGuardMs), [&] { return handles.size() >= count; });
    }
};

// Vendor, address and port match device D1 of the world; the value-initialised rest stays zero.
TOLBEX_DevInfo YardInfo()
{
    TOLBEX_DevInfo info{};
    std::snprintf(info.vendor, sizeof info.vendor, "dahua");
    std::snprintf(info.address, sizeof info.address, "10.0.0.20");
    info.port = 37777;
    return info;
}

class TolbexTest : public ::testing::Test
{
protected:
    // A failed ASSERT here skips the test body, but gtest still runs TearDown.
    void SetUp() override
    {
        world = std::make_shared<CSimWorld>();
        std::string error;
        ASSERT_TRUE(world->LoadText(kWallWorld, "wall", &error)) << error;
        // The client is logged in to the platform as its administrator.
        world->SetSessionUser("admin");
        DorvanUseWorld(world);
        ASSERT_EQ(TOLBEX_Init(), 0);
    }
    // The module is cleaned up while its world is still installed; the fixture's own pointer keeps
    // the world alive until after that.
    void TearDown() override
    {
        TOLBEX_CleanUp();
        DorvanUseWorld(nullptr);
    }
    std::shared_ptr<CSimWorld> world;
};

TEST_F(TolbexTest, LoginNeedsTheOnlineServerAtThatAddressAndPort)
{
    int value = 0;
    // One part is wrong at a time, first the port and then the address, so each is shown to matter
    // by itself.
    EXPECT_LT(TOLBEX_Login("10.0.0.9", 9101, &value), 0);
    EXPECT_LT(TOLBEX_Login("10.0.0.8", 9100, &value), 0);
    const int handle = TOLBEX_Login("10.0.0.9", 9100, &value);
    EXPECT_GT(handle, 0);
    EXPECT_EQ(value, 9001);
    world->SetServerOnline("9001", false);
    EXPECT_LT(TOLBEX_Login("10.0.0.9", 9100, &value), 0);
}

TEST_F(TolbexTest, ALoginServesTheUserOfTheClientsPlatformSession)
{
    int value = 0;
    world->SetSessionUser("");
    EXPECT_EQ(TOLBEX_Login("10.0.0.9", 9100, &value), TOLBEX_E_NO_RIGHT) << "no session";
    world->SetSessionUser("nobody");
    EXPECT_EQ(TOLBEX_Login("10.0.0.9", 9100, &value), TOLBEX_E_NO_RIGHT) << "no such user";
    // A refused login must leave no entry behind.
    EXPECT_TRUE(TolbexLiveLogins().empty());
    world->SetSessionUser("admin");
    EXPECT_GT(TOLBEX_Login("10.0.0.9", 9100, &value), 0);
}

TEST_F(TolbexTest, ServerGoingDownCallsBackOnTheModulesThread)
{
    tagDrops drops;
    int value = 0;
    const int handle = TOLBEX_Login("10.0.0.9", 9100, &value);
    ASSERT_GT(handle, 0);
    ASSERT_EQ(TOLBEX_SetDisconnectCallback(handle, &tagDrops::OnDisconnect, &drops), 0);
    world->SetServerOnline("9001", false);
    ASSERT_TRUE(drops.WaitFor(1));
    EXPECT_EQ(drops.handles, std::vector<int>{handle});
    EXPECT_NE(drops.thread, std::this_thread::get_id());
    // Read straight after the wait, so the login has to be off the live list before its callback
    // is made.
    EXPECT_TRUE(TolbexLiveLogins().empty());
}

TEST_F(TolbexTest, InjectedDropEndsTheLoginAndRealPlayFillsTheScreen)
{
    tagDrops drops;
    int value = 0;
    const int handle = TOLBEX_Login("10.0.0.9", 9100, &value);
    ASSERT_EQ(TOLBEX_SetDisconnectCallback(handle, &tagDrops::OnDisconnect, &drops), 0);
    const TOLBEX_DevInfo yard = YardInfo();
    // Channel 1 on output 1, as play 7. Outputs count from 0 and screens from 1, so the picture is
    // on screen 2.
    ASSERT_EQ(TOLBEX_StartRealPlay(handle, &yard, 1, 1, -1, 0, 7), 0);
    EXPECT_EQ(TolbexScreenContent("9001", 2), std::vector<std::string>{"D1:1"});

    ASSERT_TRUE(TolbexInjectDrop(handle));
    ASSERT_TRUE(drops.WaitFor(1));
    EXPECT_EQ(TOLBEX_StopRealPlay(handle, &yard, 1, 1, -1, 7), TOLBEX_E_HANDLE) << "the login is gone";
    // The first drop has already ended this login, so there is nothing left to drop.
    EXPECT_FALSE(TolbexInjectDrop(handle));
}

TEST_F(TolbexTest, RealPlaysAddToTheirOutputAndStopByTheirSequenceOrAll)
{
    int value = 0;
    const int handle = TOLBEX_Login("10.0.0.9", 9100, &value);
    const TOLBEX_DevInfo yard = YardInfo();
    ASSERT_EQ(TOLBEX_StartRealPlay(handle, &yard, 0, 0, -1, 0, 1), 0);
    ASSERT_EQ(TOLBEX_StartRealPlay(handle, &yard, 1, 0, -1, 0, 2), 0);
    ASSERT_EQ(TOLBEX_StartRealPlay(handle, &yard, 1, 1, -1, 0, 3), 0);
    EXPECT_EQ(TolbexScreenContent("9001", 1), (std::vector<std::string>{"D1:0", "D1:1"}));
    EXPECT_EQ(TolbexRealPlays("9001").size(), 3u);

    // Play 1 is channel 0 on output 0, so this matches nothing. The stop still returns 0 and all
    // three plays run on.
    ASSERT_EQ(TOLBEX_StopRealPlay(handle, &yard, 1, 1, -1, 1), 0);
    EXPECT_EQ(TolbexRealPlays("9001").size(), 3u) << "play 1 is of another channel on another output";
    ASSERT_EQ(TOLBEX_StopRealPlay(handle, &yard, 0, 0, -1, 1), 0);
    EXPECT_EQ(TolbexScreenContent("9001", 1), std::vector<std::string>{"D1:1"});

    TOLBEX_DevInfo unknown = yard;
    unknown.port = 1;
    EXPECT_EQ(TOLBEX_StartRealPlay(handle, &unknown, 0, 0, -1, 0, 4), TOLBEX_E_PARAM) << "no device there";

    // A null device and -1 in each field match all the plays that are left, on both outputs.
    ASSERT_EQ(TOLBEX_StopRealPlay(handle, nullptr, -1, -1, -1, -1), 0);
    EXPECT_TRUE(TolbexScreenContent("9001", 1).empty());
    EXPECT_TRUE(TolbexScreenContent("9001", 2).empty());
    EXPECT_TRUE(TolbexRealPlays("9001").empty());
}

// Two stations show Gate 1 on the left output under the same play number:
// a stop takes off only its own login's play, and what a lost login left
// running is taken off by the login that renewed it, never another live one's.
TEST_F(TolbexTest, AStopTakesOffOnlyThePlayOfItsLoginOrOfOneThatIsGone)
{
    tagDrops drops;
    int value = 0;
    const int his = TOLBEX_Login("10.0.0.9", 9100, &value);
    const int other = TOLBEX_Login("10.0.0.9", 9100, &value);
    ASSERT_EQ(TOLBEX_SetDisconnectCallback(his, &tagDrops::OnDisconnect, &drops), 0);
    const TOLBEX_DevInfo yard = YardInfo();
    ASSERT_EQ(TOLBEX_StartRealPlay(his, &yard, 0, 0, -1, 0, 1), 0);
    ASSERT_EQ(TOLBEX_StartRealPlay(other, &yard, 0, 0, -1, 0, 1), 0);
    ASSERT_EQ(TOLBEX_StartRealPlay(his, &yard, 1, 1, -1, 0, 2), 0);

    ASSERT_EQ(TOLBEX_StopRealPlay(his, &yard, 0, 0, -1, 1), 0);
    EXPECT_EQ(TolbexScreenContent("9001", 1), std::vector<std::string>{"D1:0"}) << "the other station's play runs on";

    ASSERT_TRUE(TolbexInjectDrop(his));
    ASSERT_TRUE(drops.WaitFor(1));
    const int renewed = TOLBEX_Login("10.0.0.9", 9100, &value);
    // Stops everything the new login may stop: play 2, whose login is gone, but not the play of
    // the other station, which is still logged in.
    ASSERT_EQ(TOLBEX_StopRealPlay(renewed, nullptr, -1, -1, -1, -1), 0);
    EXPECT_TRUE(TolbexScreenContent("9001", 2).empty()) << "what the lost login left goes";
    EXPECT_EQ(TolbexScreenContent("9001", 1), std::vector<std::string>{"D1:0"});
    ASSERT_EQ(TolbexRealPlays("9001").size(), 1u);
}

} // namespace
