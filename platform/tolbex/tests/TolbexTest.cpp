#include "platform/tolbex/Tolbex.h"
#include "platform/tolbex/TolbexTest.h"

#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/World.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

const char* kWallWorld = R"(<?xml version="1.0" encoding="UTF-8"?>
<World>
  <Users><User Name="admin" Password="admin" Admin="1"/></Users>
  <Department Id="1" Name="HQ">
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
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<int> handles;
    std::thread::id thread;

    static void OnDisconnect(const char*, int, int handle, void* user)
    {
        auto* self = static_cast<tagDrops*>(user);
        std::lock_guard<std::mutex> hold(self->lock);
        self->handles.push_back(handle);
        self->thread = std::this_thread::get_id();
        self->arrived.notify_all();
    }
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> hold(lock);
        return arrived.wait_for(hold, std::chrono::seconds(5), [&] { return handles.size() >= count; });
    }
};

class TolbexTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world = std::make_shared<CSimWorld>();
        std::string error;
        ASSERT_TRUE(world->LoadText(kWallWorld, "wall", &error)) << error;
        DorvanUseWorld(world);
        ASSERT_EQ(TOLBEX_Init(), 0);
    }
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
    EXPECT_LT(TOLBEX_Login("10.0.0.9", 9101, &value), 0);
    EXPECT_LT(TOLBEX_Login("10.0.0.8", 9100, &value), 0);
    const int handle = TOLBEX_Login("10.0.0.9", 9100, &value);
    EXPECT_GT(handle, 0);
    EXPECT_EQ(value, 9001);
    world->SetServerOnline("9001", false);
    EXPECT_LT(TOLBEX_Login("10.0.0.9", 9100, &value), 0);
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
    EXPECT_TRUE(TolbexLiveLogins().empty());
}

TEST_F(TolbexTest, InjectedDropEndsTheLoginAndRealPlayFillsTheScreen)
{
    tagDrops drops;
    int value = 0;
    const int handle = TOLBEX_Login("10.0.0.9", 9100, &value);
    ASSERT_EQ(TOLBEX_SetDisconnectCallback(handle, &tagDrops::OnDisconnect, &drops), 0);
    ASSERT_EQ(TOLBEX_StartRealPlay(handle, 2, "D1", 1), 0);
    EXPECT_EQ(TolbexScreenContent("9001", 2), std::vector<std::string>{"D1:1"});

    ASSERT_TRUE(TolbexInjectDrop(handle));
    ASSERT_TRUE(drops.WaitFor(1));
    EXPECT_EQ(TOLBEX_StopRealPlay(handle, 2), TOLBEX_E_HANDLE) << "the login is gone";
    EXPECT_FALSE(TolbexInjectDrop(handle));
}

} // namespace
