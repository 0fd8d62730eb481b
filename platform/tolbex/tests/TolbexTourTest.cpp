/*
 * Checks how the wall server runs a tour, an XML scheme of timed tasks sent with
 * TOLBEX_SendTourXML. The fixture installs a simulated world, freezes the clock, logs in and gives
 * each test a temporary folder for its scheme files. Tests move the clock by hand and call
 * TolbexRunTours to bring the screens in step, so none has to wait for a task to begin. A last
 * test calls the parser directly, without the fixture.
 */
#include "platform/tolbex/Tolbex.h"
#include "platform/tolbex/TolbexTest.h"
#include "platform/tolbex/TolbexTour.h"

#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/World.h"
#include "platform/win/Clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

// Holds no devices: the channels shown come from the scheme's own links, so devId 3 appears as
// "3:0" without being known here.
const char* kWallWorld = R"(<?xml version="1.0" encoding="UTF-8"?>
<World>
  <Users><User Name="admin" Password="admin" Admin="1"/></Users>
  <Department Id="1" Name="HQ">
    <Server Id="9001" Name="Wall VMS" Type="VMS" Ip="10.0.0.9" Port="9100">
      <TvWall Id="1" Name="Main"><Screen Id="1" Name="Left"/><Screen Id="2" Name="Right"/></TvWall>
    </Server>
  </Department>
</World>)";

// Screen 1 runs two channels from 08:00 to 18:00 and one at night.
const char* kTourFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<MonitorScheme><VMS ip="10.0.0.9" port="9100" screenNum="2" interval="5"><Tasks count="2">
<Task id="1" startTime="08:00:00" endTime="18:00:00" windowNum="1" screenId="1"><Window id="1">
<linkChannel devId="3" ip="10.1.1.3" port="8000" user="admin" password="secret" manul="x" channel="1" elapseTime="20"/>
<linkChannel devId="4" ip="10.1.1.4" port="8000" user="admin" password="secret" manul="x" channel="2" elapseTime="30"/>
</Window></Task>
<Task id="2" startTime="18:00:01" endTime="23:59:59" windowNum="1" screenId="1"><Window id="1">
<linkChannel devId="5" ip="10.1.1.5" port="8000" user="admin" password="secret" manul="x" channel="1" elapseTime="20"/>
</Window></Task>
</Tasks></VMS></MonitorScheme>)";

// Local time of today at that hour, for the frozen clock.
std::int64_t TodayAtMs(int hour, int minute)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = 0;
    // mktime reads the fields as local time and gives seconds; they are widened to 64 bits before
    // the factor 1000.
    return static_cast<std::int64_t>(std::mktime(&local)) * 1000;
}

class TolbexTourTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A random folder name keeps test runs at the same time out of each other's files.
        std::random_device random;
        folder = std::filesystem::temp_directory_path() / ("tolbex_tour_" + std::to_string(random()));
        std::filesystem::create_directories(folder);
        world = std::make_shared<CSimWorld>();
        std::string error;
        ASSERT_TRUE(world->LoadText(kWallWorld, "wall", &error)) << error;
        // The client is logged in to the platform as its administrator.
        world->SetSessionUser("admin");
        DorvanUseWorld(world);
        // Frozen before the module starts, so the time of day in a test is the one it sets.
        kavo::CClock::Freeze();
        ASSERT_EQ(TOLBEX_Init(), 0);
        int value = 0;
        handle = TOLBEX_Login("10.0.0.9", 9100, &value);
        ASSERT_GT(handle, 0);
    }
    // The module stops first, while its world and the frozen clock are still in place. The
    // error_code form of remove_all reports a failure instead of throwing.
    void TearDown() override
    {
        TOLBEX_CleanUp();
        DorvanUseWorld(nullptr);
        kavo::CClock::Unfreeze();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Replaces a file of the same name. The temporary stream is closed at the end of its
    // statement, so the text is complete on disk before the path is handed on.
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    std::filesystem::path folder;
    std::shared_ptr<CSimWorld> world;
    int handle = 0;
};

TEST_F(TolbexTourTest, TheScreenFollowsTheTaskThatCoversTheWorldsTime)
{
    // 09:00 lies in task 1 (08:00 to 18:00). With the clock set before the tour is sent, the
    // screen is filled without a call to TolbexRunTours.
    kavo::CClock::SetNowMs(TodayAtMs(9, 0));
    ASSERT_EQ(TOLBEX_SendTourXML(handle, Write("tour.kVms", kTourFile).c_str()), 0);
    // The file counts channels from 1; the screen by their number on the device.
    const std::vector<tagSimScreenChannel> day{{"3:0", 20}, {"4:1", 30}};
    // Channel 1 of devId 3 with elapseTime 20 becomes {"3:0", 20}, and channel 2 of devId 4
    // becomes {"4:1", 30}.
    EXPECT_EQ(world->ScreenChannels("9001", 1), day);
    EXPECT_TRUE(TolbexScreenContent("9001", 2).empty()) << "the tour names screen 1 only";

    // Ten hours after 09:00 falls in task 2, which begins at 18:00:01.
    kavo::CClock::Advance(10ull * 3600 * 1000);   // 19:00
    TolbexRunTours();
    EXPECT_EQ(TolbexScreenContent("9001", 1), std::vector<std::string>{"5:0"});

    kavo::CClock::SetNowMs(TodayAtMs(3, 0));
    TolbexRunTours();
    EXPECT_TRUE(TolbexScreenContent("9001", 1).empty()) << "no task covers 03:00";
}

TEST_F(TolbexTourTest, AFileThatIsNoTourIsRefusedAndTheOldTourStays)
{
    kavo::CClock::SetNowMs(TodayAtMs(9, 0));
    ASSERT_EQ(TOLBEX_SendTourXML(handle, Write("tour.kVms", kTourFile).c_str()), 0);
    // Three stages of refusal: text that is no XML, XML with another root, and the right root with
    // an impossible hour.
    const struct
    {
        const char* name;
        const char* text;
    } bad[] = {
        {"garbage", "not xml at all <"},
        {"other root", "<Plans/>"},
        {"bad time", "<MonitorScheme><VMS><Tasks><Task id=\"1\" startTime=\"25:00:00\" endTime=\"x\" "
                     "screenId=\"1\"/></Tasks></VMS></MonitorScheme>"},
    };
    for (const auto& file : bad) {
        SCOPED_TRACE(file.name);
        // gtest allows one capture of stderr at a time, so each round must fetch its text before
        // the next begins.
        testing::internal::CaptureStderr();
        EXPECT_EQ(TOLBEX_SendTourXML(handle, Write("bad.kVms", file.text).c_str()), TOLBEX_E_PARAM);
        // "secret" is the password in the links of kTourFile; a refusal must not print it.
        EXPECT_EQ(testing::internal::GetCapturedStderr().find("secret"), std::string::npos);
    }
    EXPECT_EQ(TOLBEX_SendTourXML(handle, (folder / "missing.kVms").string().c_str()), TOLBEX_E_PARAM);
    // The file is a good one here, so the refusal can only come from the handle.
    EXPECT_EQ(TOLBEX_SendTourXML(handle + 100, Write("tour.kVms", kTourFile).c_str()), TOLBEX_E_HANDLE);
    EXPECT_EQ(TolbexLastTour("9001"), kTourFile);
    EXPECT_EQ(TolbexScreenContent("9001", 1), (std::vector<std::string>{"3:0", "4:1"}));
}

// The server numbers each tour it takes and says which login sent it; a
// stop names the number, so a tour another login sent since is left, and
// the stopped tour's channels leave its screen while what was added stays.
TEST_F(TolbexTourTest, TheRunningTourIsNumberedWithItsSenderAndOnlyItsNumberStopsIt)
{
    kavo::CClock::SetNowMs(TodayAtMs(9, 0));
    // Starts at -1, so a 0 read afterwards was written by the call.
    TOLBEX_TourState state{-1, -1};
    ASSERT_EQ(TOLBEX_GetTourState(handle, &state), 0);
    EXPECT_EQ(state.number, 0) << "no tour yet";
    const std::string path = Write("tour.kVms", kTourFile);
    ASSERT_EQ(TOLBEX_SendTourXML(handle, path.c_str()), 0);
    int value = 0;
    const int other = TOLBEX_Login("10.0.0.9", 9100, &value);
    ASSERT_GT(other, 0);
    ASSERT_EQ(TOLBEX_SendTourXML(other, path.c_str()), 0);
    ASSERT_EQ(TOLBEX_GetTourState(handle, &state), 0);
    const int newer = state.number;
    // The first tour's number is at least 1, so the second's is above 1 and newer - 1 below is
    // never 0, the value for no tour.
    EXPECT_GT(newer, 1);
    EXPECT_EQ(state.sender, other);

    ASSERT_EQ(TOLBEX_StopTour(handle, newer - 1), 0) << "his earlier tour runs no more: nothing to do";
    EXPECT_EQ(TolbexScreenContent("9001", 1), (std::vector<std::string>{"3:0", "4:1"}));
    // Adds 7:0 beside the tour's two channels, to show that the stop removes 3:0 and 4:1 only.
    world->SetScreenContent("9001", 1, {"7:0"}, true);
    ASSERT_EQ(TOLBEX_StopTour(other, newer), 0);
    EXPECT_EQ(TolbexScreenContent("9001", 1), std::vector<std::string>{"7:0"});
    ASSERT_EQ(TOLBEX_GetTourState(handle, &state), 0);
    EXPECT_EQ(state.number, 0);
    EXPECT_EQ(TOLBEX_StopTour(handle + 100, newer), TOLBEX_E_HANDLE);
}

TEST(TolbexTourParse, AnEmptySchemeIsATourWithoutTasks)
{
    std::string error;
    // A root holding only a line break is valid: the parser gives a tour with an empty task list,
    // not an error.
    const auto tour = ParseTolbexTour("<MonitorScheme>\r\n</MonitorScheme>", &error);
    ASSERT_TRUE(tour) << error;
    EXPECT_TRUE(tour->tasks.empty());
}

} // namespace
