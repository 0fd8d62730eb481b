/*
 * Checks how a CSimWorld is read from XML text or a file, how it answers questions and how it
 * reports changes. Most tests load a small world and compare what the finders return with the
 * text; the bad inputs are loaded over a good world, which must survive them. Recordings depend on
 * the clock, so those tests hold the time zone and the clock fixed before loading. The listener
 * and reader tests cover locking, and the last one sends a generated alarm storm through the world
 * text and back.
 */
#include "platform/dorvan/World.h"
#include "platform/dorvan/WorldGenerator.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/win/Clock.h"

#include "platform/testing/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Shared by several tests, which rely on its details: the two users, device D1 and the number of
// recordings. A change here has to be carried into the counts they expect.
const char* kSmallWorld = R"(<?xml version="1.0" encoding="UTF-8"?>
<World>
  <Users>
    <User Name="admin" Password="admin" Admin="1"/>
    <User Name="guard" Password="g1">
      <Grant Device="D1" Playback="0" Channels="0-1,3" Inputs="1"/>
    </User>
  </Users>
  <Department Id="1" Name="HQ">
    <Department Id="2" Name="Gate">
      <Device Id="D1" Name="Gate DVR" Maker="dahua" Ip="10.0.0.1">
        <Channel Number="0" Id="11" Name="Gate 1"/>
        <Channel Number="1" Id="12" Name="Gate 2" Type="3"/>
        <AlarmIn Number="0" Name="Door"/>
      </Device>
    </Department>
    <Device Id="D2" Name="Lobby cam" Type="IPC" Maker="hik" Online="0">
      <Channel Number="0" Id="21" Name="Lobby"/>
    </Device>
    <Server Id="S1" Name="VMS" Type="VMS" MarksSenders="0"><TvWall Id="1" Name="Wall"><Screen Id="1" Name="A"/></TvWall></Server>
    <AlarmHost Id="H1" Name="Host"><Zone Number="0" Id="1" Name="Window"/></AlarmHost>
    <IDms Id="I1" Name="Bank"><Channel Number="0" Id="I1-0" Name="ATM"/></IDms>
  </Department>
  <Recordings>
    <Recording Device="D1" Channel="0" Kind="6" Start="2026-12-01 08:00:00" End="2026-12-01 09:00:00"/>
    <Daily Device="D1" Channel="-1" Days="7" From="08:00:00" To="20:00:00"/>
    <Recording Device="D2" Channel="0" Start="2026-12-01 08:00:00" End="2026-12-01 08:10:00" Source="centre" Maker="xm"/>
  </Recordings>
  <AlarmSchedule>
    <Pause Source="D1" Channel="1" Start="5" Length="3" Repeat="10"/>
  </AlarmSchedule>
</World>
)";

} // namespace

TEST(SimWorld, ReadsEveryKindOfNode)
{
    // At noon today's daily stretch (08:00 to 20:00) has begun.
    ScopedTimeZone utc("UTC");
    // Daily recordings are laid back from the current day, so the clock has to stand still at a
    // known time before the world is loaded and asked.
    kavo::CFrozenClock frozen;
    kavo::CClock::SetNowMs(1797422400000);   // 2026-12-16 12:00:00 UTC
    CSimWorld world;
    std::string error;
    ASSERT_TRUE(world.LoadText(kSmallWorld, "small.xml", &error)) << error;

    EXPECT_EQ(world.Users().size(), 2u);
    auto guard = world.FindUser("guard");
    ASSERT_TRUE(guard);
    ASSERT_EQ(guard->grants.size(), 1u);
    EXPECT_FALSE(guard->grants[0].playback);
    // Channels "0-1,3" become one bit per channel: bits 0, 1 and 3 give 0b1011. Inputs "1"
    // likewise sets bit 1, which is 0b10.
    EXPECT_EQ(guard->grants[0].channels, 0b1011u);
    EXPECT_EQ(guard->grants[0].inputs, 0b10u);

    // The nested departments come as a flat list with the outer one first, each naming its parent
    // by id.
    ASSERT_EQ(world.Departments().size(), 2u);
    EXPECT_EQ(world.Departments()[1].parentId, 1);
    auto d1 = world.FindDevice("D1");
    ASSERT_TRUE(d1);
    EXPECT_EQ(d1->departmentId, 2);
    EXPECT_EQ(d1->channels.size(), 2u);
    EXPECT_EQ(d1->channels[1].type, "3");
    EXPECT_FALSE(world.FindDevice("D2")->online);
    EXPECT_FALSE(world.FindServer("S1")->marksSenders);
    const tagSimTvWall wall = world.FindServer("S1")->tvWalls[0];
    ASSERT_EQ(wall.screens.size(), 1u);
    // Without picture fields: a picture named by the wall, screens in rows of four.
    EXPECT_EQ(wall.picture, "tvwall1.bmp");
    EXPECT_EQ(wall.order, 1);
    // The size follows from the row of four: four screens of 160 make 640, and the single row is
    // 120 high.
    EXPECT_EQ(wall.pictureWidth, 640);
    EXPECT_EQ(wall.pictureHeight, 120);
    EXPECT_EQ(wall.screens[0].width, 160);
    EXPECT_EQ(world.FindAlarmHost("H1")->zones.size(), 1u);
    EXPECT_EQ(world.FindIDms("I1")->channels[0].id, "I1-0");
    // One fixed stretch, then a week of daily stretches on both channels.
    EXPECT_EQ(world.RecordingCount(), 1u + 7u * 2u + 1u);
    // Channel -1 in a Daily element lays the stretch on each channel of the device. Channel 1 has
    // no fixed recording, so the 7 days are all it holds.
    EXPECT_EQ(world.Recordings("D1", 1).size(), 7u);
    // A recording without a Source attribute reads as source 2, one marked "centre" as source 3.
    EXPECT_EQ(world.Recordings("D1", 0)[0].source, 2);
    const std::vector<tagSimRecording> centre = world.Recordings("D2", 0);
    ASSERT_EQ(centre.size(), 1u);
    EXPECT_EQ(centre[0].source, 3);
    EXPECT_EQ(centre[0].maker, "xm");
    const std::vector<tagSimScheduledAlarm> schedule = world.AlarmSchedule();
    ASSERT_EQ(schedule.size(), 1u);
    // The Pause element shares the schedule with the alarms and is told apart by this field.
    EXPECT_EQ(schedule[0].what, SimScheduled::StreamPause);
    EXPECT_EQ(schedule[0].channel, 1);
    EXPECT_EQ(schedule[0].repeatSeconds, 10);
}

// One world text that must be refused, with a part of the message it must give.
struct BadWorldCase
{
    const char* xml;
    const char* expected;   // part of the error line
};

// Named in test output (the raw bytes would include padding).
void PrintTo(const BadWorldCase& c, std::ostream* os)
{
    *os << c.expected;
}


// Empty fixture: each case builds its own world, so no state passes from one case to another.
class SimWorldBadFile : public testing::TestWithParam<BadWorldCase>
{
};

TEST_P(SimWorldBadFile, GivesOneLineWithFileLineAndProblemAndKeepsTheWorld)
{
    CSimWorld world;
    std::string error;
    // The good world must load first, as the last checks ask whether its D1 and its two users are
    // still there after the refusal.
    ASSERT_TRUE(world.LoadText(kSmallWorld, "small.xml", &error));

    EXPECT_FALSE(world.LoadText(GetParam().xml, "bad.xml", &error));
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
    // A position of 0 from rfind with start 0 means that the line begins with the file name.
    EXPECT_EQ(error.rfind("bad.xml:", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // The world read before is untouched.
    EXPECT_TRUE(world.FindDevice("D1"));
    EXPECT_EQ(world.Users().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimWorldBadFile,
    testing::Values(
        BadWorldCase{"<World><Users>", "bad.xml:1:"},
        BadWorldCase{"<Wrold/>", "root element must be <World>"},
        BadWorldCase{"<World>\n<Users><User Name=\"a\"/></Users>\n<Department Id=\"x\" Name=\"A\"/></World>",
                     "bad.xml:3: attribute Id of <Department> is not a whole number"},
        BadWorldCase{"<World><Users><User Name=\"a\"/></Users>\n<Department Id=\"1\" Name=\"A\">\n"
                     "<Device Id=\"D\" Name=\"x\" Maker=\"hik\"/>\n<Device Id=\"D\" Name=\"y\" Maker=\"hik\"/>"
                     "</Department></World>",
                     "bad.xml:4: the id \"D\" is used twice"},
        BadWorldCase{"<World><Users><User Name=\"a\"/></Users><Department Id=\"1\" Name=\"A\">"
                     "<Device Id=\"D\" Name=\"x\"/></Department></World>",
                     "lacks the attribute Maker"},
        BadWorldCase{"<World><Users><User Name=\"a\"/></Users><Department Id=\"1\" Name=\"A\">"
                     "<Device Id=\"D\" Name=\"x\" Maker=\"hik\"><Channel Number=\"0\" Id=\"5\" Name=\"a\"/>"
                     "<Channel Number=\"0\" Id=\"6\" Name=\"b\"/></Device></Department></World>",
                     "channel number 0 is used twice"},
        BadWorldCase{"<World><Users><User Name=\"a\"/></Users><Camera/></World>", "unknown element <Camera>"},
        BadWorldCase{"<World><Department Id=\"1\" Name=\"A\"/></World>", "the world has no user"},
        BadWorldCase{"<World><Users><User Name=\"a\"><Grant Device=\"D\" Channels=\"0-40\"/></User></Users></World>",
                     "attribute Channels"},
        BadWorldCase{"<World><Users><User Name=\"a\"/></Users><Recordings><Recording Device=\"Z\" Channel=\"0\" "
                     "Start=\"2026-01-01 00:00:00\" End=\"2026-01-01 01:00:00\"/></Recordings></World>",
                     "unknown device \"Z\""},
        BadWorldCase{"<World><Users><User Name=\"a\"/></Users><Department Id=\"1\" Name=\"A\">"
                     "<Device Id=\"D\" Name=\"x\" Maker=\"hik\"><Channel Number=\"2147483647\" Id=\"5\" "
                     "Name=\"a\"/></Device></Department></World>",
                     "a channel number must lie in 0 to 1023"},
        BadWorldCase{"<World><Users><User Name=\"a\"/></Users><Department Id=\"1\" Name=\"A\">"
                     "<Device Id=\"D\" Name=\"x\" Maker=\"hik\"><AlarmIn Number=\"5000\" Name=\"a\"/>"
                     "</Device></Department></World>",
                     "an alarm point number must lie in 0 to 1023"},
        BadWorldCase{"<World><Users><User Name=\"a\"/></Users><Department Id=\"1\" Name=\"A\">"
                     "<Device Id=\"D\" Name=\"x\" Maker=\"hik\" Port=\"70000\"/></Department></World>",
                     "a port must lie in 0 to 65535"},
        BadWorldCase{"<World><Users><User Name=\"a\"/></Users><Department Id=\"1\" Name=\"A\">"
                     "<Device Id=\"D\" Name=\"x\" Maker=\"hik\"/></Department><Recordings><Recording Device=\"D\" "
                     "Channel=\"0\" Start=\"2026-01-01 00:00:00\" End=\"2026-01-01 01:00:00\" Source=\"centre\"/>"
                     "</Recordings></World>",
                     "a centre recording needs the attribute Maker"},
        BadWorldCase{"<World><Users><User Name=\"a\"/></Users><Department Id=\"1\" Name=\"A\">"
                     "<Device Id=\"D\" Name=\"x\" Maker=\"hik\"/></Department><Recordings><Recording Device=\"D\" "
                     "Channel=\"0\" Start=\"2026-01-01 00:00:00\" End=\"2026-01-01 01:00:00\" Source=\"nas\"/>"
                     "</Recordings></World>",
                     "attribute Source must be"},
        BadWorldCase{"<World><Users><User Name=\"a\"/></Users>\n<AlarmSchedule>\n<Alarm Source=\"Z\" Channel=\"0\" "
                     "Kind=\"3\" Start=\"5\" Length=\"5\"/></AlarmSchedule></World>",
                     "bad.xml:3: alarm of an unknown source \"Z\""},
        BadWorldCase{"<World><Users><User Name=\"a\"/></Users><AlarmSchedule><Alarm Channel=\"0\" Kind=\"3\" "
                     "Start=\"5\" Length=\"5\"/></AlarmSchedule></World>",
                     "lacks the attribute Source"},
        BadWorldCase{"<World><Users><User Name=\"a\"/></Users><Department Id=\"1\" Name=\"A\">"
                     "<AlarmHost Id=\"H\" Name=\"h\"/></Department><AlarmSchedule><Alarm Source=\"H\" "
                     "Channel=\"0\" Kind=\"2\" Start=\"5\" Length=\"60\" Repeat=\"60\"/></AlarmSchedule></World>",
                     "must end before it comes again"},
        BadWorldCase{"<World><Users><User Name=\"a\"/></Users><Department Id=\"1\" Name=\"A\">"
                     "<AlarmHost Id=\"H\" Name=\"h\"/></Department><AlarmSchedule><Alarm Source=\"H\" "
                     "Channel=\"0\" Kind=\"2\" Start=\"-1\" Length=\"0\"/></AlarmSchedule></World>",
                     "last at least one second"},
        BadWorldCase{"<World><Users><User Name=\"a\"/></Users><AlarmSchedule><Siren/></AlarmSchedule></World>",
                     "unknown element <Siren> in <AlarmSchedule>"},
        BadWorldCase{"<World><Users><User Name=\"a\"/></Users><Department Id=\"1\" Name=\"A\">"
                     "<Device Id=\"D\" Name=\"x\" Maker=\"hik\"><Channel Number=\"0\" Id=\"5\" Name=\"a\"/>"
                     "</Device></Department><AlarmSchedule><Pause Source=\"D\" Channel=\"1\" Start=\"5\" "
                     "Length=\"5\"/></AlarmSchedule></World>",
                     "pause of no channel 1 of a device \"D\""},
        BadWorldCase{"<World><Users><User Name=\"a\"><Grant Device=\"D\" Inputs=\"2,x\"/></User></Users></World>",
                     "attribute Inputs"},
        BadWorldCase{"<World><Users><User Name=\"a\"/></Users><Department Id=\"1\" Name=\"A\"><Server Id=\"S\" Name=\"v\" Type=\"VMS\">"
                     "<TvWall Id=\"1\" Name=\"w\" Picture=\"../w.bmp\"/></Server></Department></World>",
                     "the picture of a wall must be a plain file name"},
        BadWorldCase{"<World><Users><User Name=\"a\"/></Users><Department Id=\"1\" Name=\"A\"><Server Id=\"S\" Name=\"v\" Type=\"VMS\">"
                     "<TvWall Id=\"1\" Name=\"w\" PictureWidth=\"100\" PictureHeight=\"100\"><Screen Id=\"1\" "
                     "Name=\"a\" X=\"50\" Y=\"0\" Width=\"60\" Height=\"10\"/></TvWall></Server></Department></World>",
                     "a screen lies outside the wall's picture"},
        // Its place plus its width passes the largest int: summed wide, never wrapped round.
        BadWorldCase{"<World><Users><User Name=\"a\"/></Users><Department Id=\"1\" Name=\"A\"><Server Id=\"S\" Name=\"v\" Type=\"VMS\">"
                     "<TvWall Id=\"1\" Name=\"w\" PictureWidth=\"100\" PictureHeight=\"100\"><Screen Id=\"1\" "
                     "Name=\"a\" X=\"2147483000\" Y=\"0\" Width=\"1000\" Height=\"10\"/></TvWall></Server>"
                     "</Department></World>",
                     "screen lies outside the wall's picture"},
        BadWorldCase{"<World><Users><User Name=\"a\"/></Users><Department Id=\"1\" Name=\"A\"><Server Id=\"S\" Name=\"v\" Type=\"VMS\">"
                     "<TvWall Id=\"1\" Name=\"w\"><Screen Id=\"1\" Name=\"a\" X=\"0\" Y=\"2147483000\" "
                     "Height=\"1000\"/></TvWall></Server></Department></World>",
                     "a wall's picture must be 1 to 4096 pixels each way"},
        BadWorldCase{"<World><Users><User Name=\"a\"/></Users><Department Id=\"1\" Name=\"A\"><Server Id=\"S\" Name=\"v\" Type=\"VMS\">"
                     "<TvWall Id=\"1\" Name=\"w\"><Screen Id=\"1\" Name=\"a\" Width=\"0\"/></TvWall></Server>"
                     "</Department></World>",
                     "a screen needs a place and a size"}),
                         kavo::test::PrintedName());

// 100000 levels is far more than recursive code could be expected to bear on its stack, so the
// depth has to be judged before a tree is built. The expected message carries no line number.
TEST(SimWorld, DeeplyNestedFileIsRefusedBeforeParsingAndKeepsTheWorld)
{
    CSimWorld world;
    std::string error;
    ASSERT_TRUE(world.LoadText(kSmallWorld, "small.xml", &error));
    std::string xml = "<World><Users><User Name=\"a\"/></Users>";
    // Ids run from 1 to 100000, so a repeated id cannot be the reason for the refusal, and each
    // element is closed, so broken XML cannot be either.
    for (int i = 0; i < 100000; ++i)
        xml += "<Department Id=\"" + std::to_string(i + 1) + "\" Name=\"A\">";
    for (int i = 0; i < 100000; ++i)
        xml += "</Department>";
    xml += "</World>";
    EXPECT_FALSE(world.LoadText(xml, "deep.xml", &error));
    EXPECT_EQ(error, "deep.xml: elements are nested more than 256 levels deep");
    EXPECT_TRUE(world.FindDevice("D1"));
}

// Only the start of the message is compared, which leaves room for a reason after it.
TEST(SimWorld, MissingFileIsNamed)
{
    CSimWorld world;
    std::string error;
    EXPECT_FALSE(world.Load("/nonexistent/world.xml", &error));
    EXPECT_EQ(error.rfind("/nonexistent/world.xml: cannot open the world file", 0), 0u) << error;
}

// A pipe named as the world is refused at once, not waited on.
TEST(SimWorld, APipeInPlaceOfTheWorldFileIsRefused)
{
    // The process id keeps test runs that share the temporary directory from meeting on the same
    // name.
    const std::string pipe = ::testing::TempDir() + "kavo_world_pipe_" + std::to_string(::getpid()) + ".xml";
    // Opening a pipe for reading normally blocks until a writer comes, and none comes here. A Load
    // that simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    CSimWorld world;
    std::string error;
    EXPECT_FALSE(world.Load(pipe, &error));
    // EXPECT and not ASSERT, so that a failure still reaches the unlink below and leaves no pipe
    // behind.
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    ::unlink(pipe.c_str());
}

// Names are what a peer sends: shown with a visible stand-in for each
// control character or direction mark, never acted on.
TEST(SimWorld, ControlCharactersInNamesComeAsVisibleStandIns)
{
    // The UTF-8 bytes of U+FFFD, the replacement character.
    const std::string standIn = "\xEF\xBF\xBD";
    CSimWorld world;
    std::string error;
    // Three different kinds are covered: a raw escape byte in the department's name, the
    // right-to-left mark U+200F as three UTF-8 bytes in the device's, and a line feed written as a
    // character reference in the channel's.
    ASSERT_TRUE(world.LoadText("<World><Users><User Name=\"a\"/></Users><Department Id=\"1\" Name=\"HQ\x1B[2J\">"
                               "<Device Id=\"D1\" Name=\"Gate\xE2\x80\x8F\" Maker=\"hik\">"
                               "<Channel Number=\"0\" Id=\"5\" Name=\"Gate&#10;1\"/></Device></Department></World>",
                               "names.xml", &error))
        << error;
    const auto device = world.FindDevice("D1");
    ASSERT_TRUE(device);
    EXPECT_EQ(device->name, "Gate" + standIn);
    ASSERT_EQ(device->channels.size(), 1u);
    EXPECT_EQ(device->channels[0].name, "Gate" + standIn + "1");
    ASSERT_FALSE(world.Departments().empty());
    // Just the escape byte is replaced; the "[2J" after it is plain text and stays.
    EXPECT_EQ(world.Departments()[0].name, "HQ" + standIn + "[2J");
}

// The listener asks the world a question while it is being told of a change. With the lock still
// held during the call, that question could block for good.
TEST(SimWorld, ChangesReachTheListenerWithoutTheLockHeld)
{
    CSimWorld world;
    std::string error;
    ASSERT_TRUE(world.LoadText(kSmallWorld, "small.xml", &error));
    std::vector<SimChange> seen;
    // The vector is filled without a lock and read below without waiting, so the test relies on
    // the listener having run by the time each changing call returns.
    world.SetListener([&](SimChange change, const std::string& id, int, int) {
        seen.push_back(change);
        // Reading the world from the listener must not deadlock.
        EXPECT_TRUE(id.empty() || world.FindDevice("D1"));
    });
    EXPECT_TRUE(world.SetDeviceOnline("D1", false));
    // The result tells whether the device is known, not whether anything changed: the repeat still
    // returns true, while the unknown id further down returns false.
    EXPECT_TRUE(world.SetDeviceOnline("D1", false));   // no change, no notice
    world.StartAlarm({"D1", 0, 3});
    EXPECT_TRUE(world.IsAlarmActive("D1", 0, 3));
    // The alarm on channel 0 of kind 3 also answers a question with channel -1 and kind 0, which
    // name no particular channel or kind.
    EXPECT_TRUE(world.IsAlarmActive("D1", -1, 0));
    world.EndAlarm({"D1", 0, 3});
    EXPECT_FALSE(world.IsAlarmActive("D1", 0, 3));
    EXPECT_FALSE(world.SetDeviceOnline("nope", true));
    // Five calls give three notices: the repeated offline and the unknown device stay silent.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], SimChange::DeviceState);
    EXPECT_EQ(seen[1], SimChange::AlarmStarted);
    EXPECT_EQ(seen[2], SimChange::AlarmEnded);
}

// A question about the world (the client's online state of a device, asked
// for each item of a large tree) does not wait for another reader (the
// module copying the world for a poll): here one asked from another thread
// is answered while a walk of the world holds it. Should it wait after all,
// the walk lets go after a bound far beyond any sound wait and the test fails.
TEST(SimWorld, ReadersDoNotWaitForOneAnother)
{
    CSimWorld world;
    std::string error;
    ASSERT_TRUE(world.LoadText(kSmallWorld, "small.xml", &error));
    std::mutex lock;
    std::condition_variable answered;
    bool done = false;
    bool answeredDuringWalk = false;
    std::thread asker;
    world.ForEachDevice([&](const tagSimDevice& device) {
        // One device starts the thread, so exactly one is started. Assigning a second thread over
        // a running one would end the program.
        if (device.id != "D1")
            return;
        asker = std::thread([&] {
            const bool online = world.DeviceLiveState("D2").has_value() && world.FindDevice("D1").has_value();
            // The flag is written under the mutex that the waiting walk uses, so the notice cannot
            // slip in between its check of the flag and its sleep.
            std::lock_guard<std::mutex> hold(lock);
            done = online;
            answered.notify_all();
        });
        std::unique_lock<std::mutex> hold(lock);
        // Waits inside the callback, so the walk is still holding the world when the answer has to
        // come. The condition also covers an answer that arrived before the wait began.
        answeredDuringWalk = answered.wait_for(hold, std::chrono::seconds(30), [&] { return done; });
    });
    // Joined after the walk has returned. A join inside the callback would hang for good if the
    // asker were waiting for the walk.
    asker.join();
    EXPECT_TRUE(answeredDuringWalk);
}

// Sets the clock to noon on 10 March 2026 and expects three days of recordings that count today as
// the last.
TEST(SimWorld, DailyRecordingsFollowTheLayersClock)
{
    ScopedTimeZone utc("UTC");
    kavo::CFrozenClock frozen;
    std::tm noon{};
    // The tm fields count years from 1900 and months from 0, so month 2 is March. An isdst of -1
    // leaves the question of summer time to mktime.
    noon.tm_year = 2026 - 1900;
    noon.tm_mon = 2;
    noon.tm_mday = 10;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    const int64_t now = static_cast<int64_t>(std::mktime(&noon));
    // The clock takes milliseconds, while mktime and the recordings count in seconds.
    kavo::CClock::SetNowMs(now * 1000);

    CSimWorld world;
    std::string error;
    ASSERT_TRUE(world.LoadText("<World><Users><User Name=\"a\"/></Users><Department Id=\"1\" Name=\"A\">"
                               "<Device Id=\"D\" Name=\"x\" Maker=\"hik\"><Channel Number=\"0\" Id=\"5\" Name=\"c\"/>"
                               "</Device></Department><Recordings><Daily Device=\"D\" Channel=\"0\" Days=\"3\" "
                               "From=\"08:00:00\" To=\"09:30:00\"/></Recordings></World>",
                               "clock.xml", &error))
        << error;
    std::vector<tagSimRecording> recordings = world.Recordings("D", 0);
    // Days is 3 and today counts: 8, 9 and 10 March. Today's stretch ended at 09:30, before noon,
    // so it is there in full.
    ASSERT_EQ(recordings.size(), 3u);
    std::tm first{};
    first.tm_year = 2026 - 1900;
    first.tm_mon = 2;
    first.tm_mday = 8;
    first.tm_hour = 8;
    first.tm_isdst = -1;
    EXPECT_EQ(recordings[0].start, static_cast<int64_t>(std::mktime(&first)));
    // From 08:00 to 09:30 is 90 minutes, 5400 seconds.
    EXPECT_EQ(recordings[0].end - recordings[0].start, 90 * 60);
    // The oldest stretch comes first, and the third starts two days after it. In UTC a day has
    // 86400 seconds, with no change to summer time in between.
    EXPECT_EQ(recordings[2].start, recordings[0].start + 2 * 86400);
}

// A day's stretch laid to its last second has been recorded up to the clock:
// it ends at now and grows with the clock; a stretch of later today is not
// there yet.
TEST(SimWorld, RecordingsEndAtTheLayersClock)
{
    ScopedTimeZone utc("UTC");
    kavo::CFrozenClock frozen;
    const int64_t midnight = 1773100800;   // 2026-03-10 00:00:00 UTC
    // 19:03 on 10 March: inside the stretch that lasts all day and before the one that starts at
    // 22:00.
    const int64_t now = midnight + 19 * 3600 + 3 * 60;
    kavo::CClock::SetNowMs(now * 1000);
    CSimWorld world;
    std::string error;
    ASSERT_TRUE(world.LoadText("<World><Users><User Name=\"a\"/></Users><Department Id=\"1\" Name=\"A\">"
                               "<Device Id=\"D\" Name=\"x\" Maker=\"hik\"><Channel Number=\"0\" Id=\"5\" Name=\"c\"/>"
                               "</Device></Department><Recordings>"
                               "<Daily Device=\"D\" Channel=\"0\" Days=\"2\" From=\"00:00:00\" To=\"23:59:59\"/>"
                               "<Daily Device=\"D\" Channel=\"0\" Days=\"2\" From=\"22:00:00\" To=\"23:00:00\"/>"
                               "</Recordings></World>",
                               "now.xml", &error))
        << error;
    const struct
    {
        // Clock time of the question, in seconds.
        int64_t at;
        size_t count;
    } cases[] = {{now, 3}, {now + 600, 3}, {midnight + 22 * 3600 + 60, 4}};
    for (const auto& c : cases) {
        // The clock moves without a new load, so the world has to work out its recordings when
        // asked and not when read.
        kavo::CClock::SetNowMs(c.at * 1000);
        const std::vector<tagSimRecording> recordings = world.Recordings("D", 0);
        ASSERT_EQ(recordings.size(), c.count) << c.at;
        int64_t latest = 0;
        for (const tagSimRecording& r : recordings) {
            // Strictly less: a stretch that starts at this very second would still be empty and
            // must not be listed.
            EXPECT_LT(r.start, c.at) << c.at;
            EXPECT_LE(r.end, c.at) << c.at;
            latest = std::max(latest, r.end);
        }
        // Together with the check in the loop this means that the running stretch ends exactly at
        // the clock, neither later nor short of it.
        EXPECT_EQ(latest, c.at) << c.at;
    }
    // Yesterday's long stretch starts earliest and comes first. Its end at 23:59:59 is one second
    // before midnight and has not moved with the clock.
    EXPECT_EQ(world.Recordings("D", 0)[0].end, midnight - 1) << "yesterday's stretch keeps its end";
}

// Loads a valid count, then a world whose count is no number. The second load has to fail and
// leave the 4 in place.
TEST(SimWorld, UpdateOfferIsReadFromItsElement)
{
    CSimWorld world;
    std::string error;
    const std::string xml = "<World><Users><User Name=\"admin\" Password=\"a\"/></Users><Update files=\"4\"/></World>";
    ASSERT_TRUE(world.LoadText(xml, "update.xml", &error)) << error;
    EXPECT_EQ(world.UpdateFiles(), 4);
    EXPECT_FALSE(world.LoadText("<World><Users><User Name=\"a\" Password=\"a\"/></Users><Update files=\"x\"/></World>",
                                "bad.xml", &error));
    EXPECT_EQ(world.UpdateFiles(), 4) << "a bad file keeps the world";
}

// Covers a device that names a user and a password and one that names neither; the second must
// give an empty user and not the login of the first.
TEST(SimWorld, ADevicesOwnLoginIsReadWhenGiven)
{
    CSimWorld world;
    std::string error;
    const std::string xml = "<World><Users><User Name=\"admin\" Password=\"a\"/></Users>"
                            "<Department Id=\"1\" Name=\"HQ\">"
                            "<Device Id=\"D1\" Name=\"Gate\" Maker=\"hik\" User=\"viewer\" Password=\"s3cret\"/>"
                            "<Device Id=\"D2\" Name=\"Yard\" Maker=\"hik\"/></Department></World>";
    ASSERT_TRUE(world.LoadText(xml, "logins.xml", &error)) << error;
    EXPECT_EQ(world.DeviceLogin("D1").user, "viewer");
    EXPECT_EQ(world.DeviceLogin("D1").password, "s3cret");
    EXPECT_TRUE(world.DeviceLogin("D2").user.empty());
}

// Covers the attribute left out, which means enabled, and the value 0, which means off. The value
// 2 is refused instead of being read as on.
TEST(SimWorld, AScreenIsEnabledUnlessItsEnableByteIsOff)
{
    CSimWorld world;
    std::string error;
    ASSERT_TRUE(world.LoadText("<World><Users><User Name=\"a\"/></Users><Department Id=\"1\" Name=\"HQ\"><Server Id=\"9\" Name=\"V\">"
                               "<TvWall Id=\"1\" Name=\"w\"><Screen Id=\"1\" Name=\"a\"/>"
                               "<Screen Id=\"2\" Name=\"b\" Enabled=\"0\"/></TvWall></Server></Department></World>",
                               "screens.xml", &error))
        << error;
    // A copy: the server comes back by value.
    const std::vector<tagSimScreen> screens = world.FindServer("9")->tvWalls[0].screens;
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_TRUE(screens[0].enabled);
    EXPECT_FALSE(screens[1].enabled);
    EXPECT_FALSE(world.LoadText("<World><Users><User Name=\"a\"/></Users><Department Id=\"1\" Name=\"HQ\"><Server Id=\"9\" Name=\"V\">"
                                "<TvWall Id=\"1\" Name=\"w\"><Screen Id=\"1\" Name=\"a\" Enabled=\"2\"/></TvWall>"
                                "</Server></Department></World>",
                                "bad.xml", &error));
}

// A storm's world file reads back with its schedule: the fill takes the
// channels in turn at its rate, the burst all its channels at once; a storm
// that would raise a channel still in alarm gives no schedule.
TEST(SimWorld, GeneratedStormReadsBackAsAWorldFile)
{
    // 5 devices of 4 channels give 20 channels, fewer than the 25 alarms of the fill, so its last
    // five come round to the first channels again.
    tagSimWorldShape shape;
    shape.departments = 2;
    shape.devices = 5;
    shape.channelsPerDevice = 4;
    tagSimAlarmStorm storm;
    storm.fillStart = 10;
    storm.fillAlarms = 25;
    storm.fillRate = 10;
    storm.burstStart = 20;
    storm.burstAlarms = 6;
    const std::vector<tagSimScheduledAlarm> schedule = StormSchedule(shape, storm);
    // 25 alarms of the fill and 6 of the burst, in that order, so the burst begins at entry 25.
    ASSERT_EQ(schedule.size(), 31u);
    CSimWorld world;
    std::string error;
    // The schedule must pass the loader's own checks too, such as the one for unknown sources.
    ASSERT_TRUE(world.LoadText(GenerateWorldText(shape, schedule), "storm", &error)) << error;
    EXPECT_EQ(world.Devices().size(), 5u);
    const std::vector<tagSimScheduledAlarm> read = world.AlarmSchedule();
    ASSERT_EQ(read.size(), schedule.size());
    struct tagCase
    {
        size_t entry;
        const char* device;
        int channel;
        int start;
    };
    // Entry n of the fill takes channel n modulo 20, counted through the devices four at a time,
    // and starts at 10 + n / 10. Entry 10 is G3's channel 2 at 11; entry 24 wraps round to place
    // 4, G2's channel 0, at 12. The burst counts from the first channel again, so entry 30 is its
    // sixth alarm: G2's channel 1 at 20.
    const tagCase cases[] = {{0, "G1", 0, 10}, {5, "G2", 1, 10}, {10, "G3", 2, 11}, {20, "G1", 0, 12},
                             {24, "G2", 0, 12}, {25, "G1", 0, 20}, {30, "G2", 1, 20}};
    for (const tagCase& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(read[c.entry].sourceId, c.device);
        EXPECT_EQ(read[c.entry].channel, c.channel);
        EXPECT_EQ(read[c.entry].kind, 3);
        EXPECT_EQ(read[c.entry].startSeconds, c.start);
        EXPECT_EQ(read[c.entry].lengthSeconds, 1);
        EXPECT_EQ(read[c.entry].repeatSeconds, 0);
    }
    // At 15 a second, entry 20 returns to the first channel at second 11. The alarm raised there
    // at 10 lasts one second and ends just then, which still counts as a clash.
    storm.fillRate = 15;
    EXPECT_TRUE(StormSchedule(shape, storm).empty()) << "a channel raised again within its second";
    // Back to the rate that worked, so that the start of the burst alone causes the next refusal.
    storm.fillRate = 10;
    // The fill's last five alarms start at 12 on the first five channels and last until 13, and
    // the burst would raise those same channels at 13.
    storm.burstStart = 13;
    EXPECT_TRUE(StormSchedule(shape, storm).empty()) << "a burst on channels of the fill";
}
