/*
 * Runs the plan service with its real threads against scripted sources and checks what it sends,
 * posts, reads and leaves alone. Jobs go in through QueueJob or from walks over the listed devices
 * and come out as requests noted in a shared tagWorld, whose lock guards the lists while atomics
 * carry the switches and counters. Most tests freeze the clock, and WaitUntil or StepClock then
 * moves it, so rests and bounds pass without real waiting. Plan and settings files are written to
 * a scratch folder, before or during a run, to see when they are read again.
 */
#include "schemes/RecordPlanService.h"

#include "platform/dorvan/RecordRequests.h"
#include "platform/testing/ErrorLines.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/win/Clock.h"
#include "platform/win/CodePage.h"
#include "platform/win/DamagedFile.h"
#include "platform/win/Process.h"
#include "schemes/tests/RecordPlanTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

using recordplan_test::ScratchFolder;
using recordplan_test::StepClock;
using recordplan_test::WaitUntil;

namespace {

// Tuesday 2026-03-03 08:30:00 UTC.
constexpr int64_t kTuesday0830Ms = 1772526600LL * 1000;

// What the service's sources see and answer; shared with the service's
// threads, so a thread that outlives its join still finds it.
struct tagWorld
{
    // Guards the device list and the lists of sent and posted requests, which the service's
    // threads use while the test reads them; the atomics below need no lock.
    std::mutex lock;
    std::vector<std::pair<std::string, int>> devices;
    std::vector<tagLogicMsg> sent;
    std::vector<ULONGLONG> sentTicks;   // the layer's tick count at each send
    std::vector<tagLogicMsg> posted;
    std::atomic<int> statusAsked{0};
    std::atomic<bool> paused{false};
    std::atomic<int> pausedSeen{0};   // times the service found the pause set
    // While set, a status call does not return, which stands for a platform call that hangs.
    std::atomic<bool> stuck{false};
    // Set from inside the hanging call, so a test can wait until a thread is really caught in it.
    std::atomic<bool> inStuckCall{false};
    std::atomic<int> freePercent{50};

    size_t SentCount()
    {
        // The size is read under the lock because a service thread may be adding a request at that
        // moment.
        std::lock_guard hold(lock);
        return sent.size();
    }
};

// Each closure that needs the world holds its own shared pointer to it, so the world lives as long
// as the last copy of the sources, even after the fixture has let go.
CRecordPlanService::tagSources Sources(const std::shared_ptr<tagWorld>& world, const ScratchFolder& folder)
{
    CRecordPlanService::tagSources s;
    s.listDevices = [world](std::vector<tagDeviceChannelCount>& out) {
        std::lock_guard hold(world->lock);
        for (const auto& [id, count] : world->devices) {
            tagDeviceChannelCount record{};
            std::strncpy(record.deviceId, id.c_str(), sizeof(record.deviceId) - 1);
            record.channelCount = count;
            out.push_back(record);
        }
    };
    // Reports success and leaves the status as the caller passed it.
    s.getRecordStatus = [world](const char*, int, tagRecordStatus*) {
        ++world->statusAsked;
        // Spins until the test clears the flag; a stop of the service does not end this loop,
        // which is what the stuck test needs.
        while (world->stuck) {
            world->inStuckCall = true;
            std::this_thread::yield();
        }
        return 0;
    };
    s.deviceState = [](const char*) { return 1; };
    s.sendRequest = [world](const tagLogicMsg& request) {
        std::lock_guard hold(world->lock);
        world->sent.push_back(request);
        world->sentTicks.push_back(kavo::CClock::TickMs());
    };
    s.postRequest = [world](const tagLogicMsg& request) {
        std::lock_guard hold(world->lock);
        world->posted.push_back(request);
    };
    s.isPaused = [world] {
        const bool paused = world->paused.load();
        // Counts only the looks that found the pause set, so a test can wait for the service to
        // have noticed it a number of times.
        if (paused)
            ++world->pausedSeen;
        return paused;
    };
    // With a total of 100, the free bytes are the free share in percent: 10 stands for a volume
    // one tenth free.
    s.measure = [world](const CString&, ULONGLONG* freeBytes, ULONGLONG* totalBytes) {
        *freeBytes = static_cast<ULONGLONG>(world->freePercent.load());
        *totalBytes = 100;
        return true;
    };
    s.programFolder = folder.Folder().c_str();
    // How long Stop may wait for a thread that does not end; the stuck test steps the clock past
    // it.
    s.stopBoundMs = 2000;
    return s;
}

// Threads of this process, as the system counts them.
std::size_t ThreadCount()
{
    std::size_t count = 0;
    // Linux keeps one entry in this folder for each thread of the process.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// Describes kind 3 on device 7, channel 1, on day 2 from 08:00 to 09:00. The loaded plan is found
// under 70103, which is 7 * 10000 + 1 * 100 + 3.
const char* kAlarmPlanOn7 = R"(<AlarmRecordScheme><AlarmRecordTaskInfo k="3">
    <AlarmRecordPlanDetail d="7" c="1"><WeekDayInfo x="" d="2"><PeriodList s="0" bh="8" bm="0" eh="9" em="0"/>
    </WeekDayInfo></AlarmRecordPlanDetail></AlarmRecordTaskInfo></AlarmRecordScheme>)";

class RecordPlanServiceTest : public testing::Test
{
protected:
    std::shared_ptr<tagWorld> m_world = std::make_shared<tagWorld>();
    ScratchFolder m_folder{"kavo-record-plan-service"};
};

std::vector<int> Codes(const std::vector<tagLogicMsg>& requests)
{
    std::vector<int> codes;
    for (const tagLogicMsg& r : requests)
        codes.push_back(r.code);
    return codes;
}

// All jobs share device 7, the plan kind, 15 minutes and time 0, so tests tell them apart by type
// and channel alone.
tagRecordJob Job(int type, int channel)
{
    return MakeRecordJob(type, "7", channel, kRecordKindPlan, 15, 0);
}

TEST_F(RecordPlanServiceTest, StartsAndStopsRepeatedly)
{
    CRecordPlanService service(Sources(m_world, m_folder));
    m_world->devices = {{"7", 2}};
    for (int round = 0; round < 3; ++round) {
        service.Start();
        // Taken after Start in each round, so asks from an earlier round cannot satisfy the wait:
        // the threads started just now must ask again.
        const int before = m_world->statusAsked;
        EXPECT_TRUE(WaitUntil([&] { return m_world->statusAsked > before; }));
        service.Stop();
    }
    // No Stop follows, so the test also ends with the destructor of a running service.
    service.Start();
    service.Start();   // a running service is stopped before it starts again
}

TEST_F(RecordPlanServiceTest, SendsAtMostOneStartAndOneStopPerTick)
{
    kavo::CFrozenClock frozen;
    CRecordPlanService service(Sources(m_world, m_folder));
    // Queued before Start, so all five jobs are waiting when the sender first looks, and the order
    // of sending does not depend on timing.
    for (int channel = 0; channel < 3; ++channel)
        service.QueueJob(Job(kRecordJobStart, channel));
    for (int channel = 0; channel < 2; ++channel)
        service.QueueJob(Job(kRecordJobStop, channel));
    service.Start();
    // The clock moves 10 ms per try, in steps small enough to show requests that go out too close
    // together.
    ASSERT_TRUE(WaitUntil([&] { return m_world->SentCount() == 5; }, 10));
    service.Stop();
    std::lock_guard hold(m_world->lock);
    // 212 is a start and 213 a stop. Three starts and two stops pair up as start 0, stop 0, start
    // 1, stop 1, and the third start goes alone, so request i belongs to channel i / 2.
    EXPECT_EQ(Codes(m_world->sent), (std::vector<int>{212, 213, 212, 213, 212}));
    for (size_t i = 0; i < m_world->sent.size(); ++i)
        EXPECT_EQ(m_world->sent[i].GetInt(RecordField::kChannel), static_cast<int>(i / 2)) << i;
    // Requests of one kind go out at least a tick apart.
    for (size_t i = 2; i < m_world->sentTicks.size(); ++i)
        EXPECT_GE(m_world->sentTicks[i] - m_world->sentTicks[i - 2], CRecordPlanService::kRequestRestMs) << i;
}

TEST_F(RecordPlanServiceTest, AChannelWaitingInItsQueueIsNotQueuedTwice)
{
    kavo::CFrozenClock frozen;
    CRecordPlanService service(Sources(m_world, m_folder));
    service.QueueJob(Job(kRecordJobStart, 0));
    service.QueueJob(Job(kRecordJobStart, 0));   // a second walk before the first start went out
    service.QueueJob(Job(kRecordJobStart, 1));
    // Starts and stops wait in separate queues: the start waiting for channel 0 does not keep out
    // a stop for the same channel, but the second stop is dropped.
    service.QueueJob(Job(kRecordJobStop, 0));
    service.QueueJob(Job(kRecordJobStop, 0));
    service.Start();
    ASSERT_TRUE(WaitUntil([&] { return m_world->SentCount() >= 3; }, 10));
    // Gives a duplicate ten more rests to show itself; without this the test could end before a
    // fourth request went out.
    StepClock(10, CRecordPlanService::kRequestRestMs);
    service.Stop();
    std::lock_guard hold(m_world->lock);
    // Of five jobs three are left: the start and the stop of channel 0, then the start of channel
    // 1.
    EXPECT_EQ(Codes(m_world->sent), (std::vector<int>{212, 213, 212}));
    EXPECT_EQ(m_world->sent[2].GetInt(RecordField::kChannel), 1);
}

TEST_F(RecordPlanServiceTest, QueuedJobsAreNotSentAfterStop)
{
    kavo::CFrozenClock frozen;
    CRecordPlanService service(Sources(m_world, m_folder));
    for (int channel = 0; channel < 3; ++channel)
        service.QueueJob(Job(kRecordJobStart, channel));
    service.Start();
    // This wait does not move the clock, so the first start goes out and the other two stay in the
    // queue for their rest.
    ASSERT_TRUE(WaitUntil([&] { return m_world->SentCount() == 1; }));
    service.Stop();
    // Lets time pass between the runs, so a job kept over the stop would not be held back by the
    // rest after the first request.
    kavo::CClock::Advance(1000);
    service.Start();
    // Two more seconds in 20 steps, time for a kept job to be sent. The count must stay at 1
    // because Stop drops what is queued.
    StepClock(20, 100);
    service.Stop();
    EXPECT_EQ(m_world->SentCount(), 1u);
}

TEST_F(RecordPlanServiceTest, StuckStatusCallLetsStopReturnWithinItsBoundWithOneLine)
{
    // A thread left running is the operator's to know, without a debugger too.
    std::optional<kavo::test::CErrorLines> errors(std::in_place);
    // Does not keep the world alive, so it shows later whether the stuck thread has let go of its
    // sources.
    std::weak_ptr<tagWorld> watch = m_world;
    {
        kavo::CFrozenClock frozen;
        auto service = std::make_unique<CRecordPlanService>(Sources(m_world, m_folder));
        m_world->devices = {{"7", 1}};
        m_world->stuck = true;
        service->Start();
        // Stop must not come before the scheduler is caught in the call, or it would end in time
        // and nothing would be reported.
        ASSERT_TRUE(WaitUntil([&] { return m_world->inStuckCall.load(); }));
        // Counted with the service's three threads running: a thread checker
        // starts a thread of its own with the process's first thread.
        const std::size_t threadsRunning = ThreadCount();

        std::atomic<bool> stopped{false};
        // Stop blocks until its bound has passed on the frozen clock, so it runs on a thread of
        // its own while this one moves the clock.
        std::thread stopper([&] {
            service->Stop();
            stopped = true;
        });
        // The threads that are not stuck end on the stop whatever the clock
        // shows; it moves only once they are gone (the stuck one and the
        // stopper are left), so only the stuck one outlives its bound,
        // however slow the machine.
        EXPECT_TRUE(WaitUntil([&] { return ThreadCount() == threadsRunning - 1; }));
        // Now the clock moves 20 ms per try, so about 100 tries carry it over the bound of 2000 ms
        // and Stop gives up on the stuck thread.
        EXPECT_TRUE(WaitUntil([&] { return stopped.load(); }, 20));
        stopper.join();
        // The service is destroyed while its scheduler thread still runs, so that thread may use
        // only what it holds itself.
        service.reset();
    }
    const std::vector<std::string> lines = errors->Lines();
    errors.reset();
    // One line for the one stuck thread: the two that ended in time must not be named.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("thread record plan scheduler did not end"), std::string::npos) << lines[0];
    // Let the stuck thread go: it ends on its own and lets go of what it used.
    m_world->stuck = false;
    // Drops the fixture's own reference; from here only the stuck thread can hold the world, so
    // the weak pointer expires when that thread is done.
    m_world.reset();
    EXPECT_TRUE(WaitUntil([&] { return watch.expired(); }));
}

TEST_F(RecordPlanServiceTest, PauseDefersTheWalkAndFilesAreReadAgainOnceItClears)
{
    kavo::CFrozenClock frozen;
    m_folder.Write("admin/xml/RecordPlan.xml", R"(<RecordScheme m="15"><RecordTaskInfo d="7" c="1"/></RecordScheme>)");
    CRecordPlanService service(Sources(m_world, m_folder));
    m_world->devices = {{"7", 1}};
    service.Start();
    // Key 701 is device 7, channel 1. Waiting for an ask as well makes sure that a walk has run
    // before the pause.
    ASSERT_TRUE(WaitUntil([&] { return service.RecordPlans()->count(701) == 1 && m_world->statusAsked > 0; }));

    m_world->paused = true;
    // Several looks that found the pause let a walk in progress break off first, so the number of
    // asks taken below is final.
    ASSERT_TRUE(WaitUntil([&] { return m_world->pausedSeen > 2; }, 100)) << "the scheduler rests while paused";
    // Replaces the plan while the service is paused; the new one would appear under 802, for
    // device 8, channel 2.
    m_folder.Write("admin/xml/RecordPlan.xml", R"(<RecordScheme m="15"><RecordTaskInfo d="8" c="2"/></RecordScheme>)");
    const int asked = m_world->statusAsked;
    const int seen = m_world->pausedSeen;
    // Waits for 150 further looks at the pause instead of a fixed time, so the service has shown
    // that it kept running and still did no work.
    ASSERT_TRUE(WaitUntil([&] { return m_world->pausedSeen > seen + 150; }, 100));
    EXPECT_EQ(service.RecordPlans()->count(701), 1u) << "not read while paused";
    EXPECT_EQ(m_world->statusAsked, asked) << "no walk while paused";

    m_world->paused = false;
    // The new file is picked up without a restart or a call to load it.
    EXPECT_TRUE(WaitUntil([&] { return service.RecordPlans()->count(802) == 1; }, 100));
    service.Stop();
}

TEST_F(RecordPlanServiceTest, DiskWatchSetsTheFlagAndPostsStorageLowOnlyWhenEnabled)
{
    kavo::CFrozenClock frozen;
    // Names one volume to watch; without an entry here there would be nothing to measure.
    m_folder.Write("vssconfig.ini", "[ServiceConfig]\r\nStoreVolumeCount=1\r\nVolume[1]Path=record\r\n");
    m_folder.Write("KSoft_Config.ini", "[Ex]\r\nRecordPlanEnable=0\r\n");
    // One tenth free is low enough to raise the flag, so while the switch is 0 only the switch
    // keeps it down.
    m_world->freePercent = 10;
    CRecordPlanService service(Sources(m_world, m_folder));
    service.Start();
    // 20 seconds of clock time, in which an enabled watch would have measured.
    StepClock(20, 1000);
    EXPECT_EQ(service.IsDiskLow(), 0);

    // Rewritten while the service runs: the switch has to be read again, not just at the start.
    m_folder.Write("KSoft_Config.ini", "[Ex]\r\nRecordPlanEnable=1\r\n");
    EXPECT_TRUE(WaitUntil([&] { return service.IsDiskLow() == 1; }, 1000));
    service.Stop();
    std::lock_guard hold(m_world->lock);
    ASSERT_FALSE(m_world->posted.empty());
    // The storage message goes through postRequest, not sendRequest, so it does not mix with the
    // starts and stops in the sent list.
    EXPECT_EQ(m_world->posted[0].code, 215);
}

// "RecordPlanEnable" alone, on one running service: every non-zero value
// watches the volumes, 0 clears the flag without measuring.
TEST_F(RecordPlanServiceTest, DiskWatchFollowsEveryNonZeroSwitch)
{
    kavo::CFrozenClock frozen;
    m_folder.Write("vssconfig.ini", "[ServiceConfig]\r\nStoreVolumeCount=1\r\nVolume[1]Path=record\r\n");
    m_folder.Write("KSoft_Config.ini", "[Ex]\r\nRecordPlanEnable=0\r\n");
    m_world->freePercent = 10;
    CRecordPlanService service(Sources(m_world, m_folder));
    service.Start();
    // A 0 stands between the non-zero values, so each of them has to raise the flag anew and none
    // passes on a flag left over from the one before.
    for (const char* value : {"-1", "0", "2", "0", "1"}) {
        m_folder.Write("KSoft_Config.ini", std::string("[Ex]\r\nRecordPlanEnable=") + value + "\r\n");
        const int low = std::string(value) == "0" ? 0 : 1;
        EXPECT_TRUE(WaitUntil([&] { return service.IsDiskLow() == low; }, 1000)) << value;
    }
    service.Stop();
}

// "vssconfig.ini" is read from the program folder, whatever the working
// folder the program was started in.
TEST_F(RecordPlanServiceTest, VolumeListIsReadFromTheProgramFolderWhateverTheWorkingFolder)
{
    kavo::CFrozenClock frozen;
    ScratchFolder working{"kavo-record-plan-working"};
    m_folder.Write("KSoft_Config.ini", "[Ex]\r\nRecordPlanEnable=1\r\n");
    m_folder.Write("vssconfig.ini", "[ServiceConfig]\r\nStoreVolumeCount=1\r\nVolume[1]Path=/mnt/program\r\n");
    // A decoy with another path, so the path measured tells which of the two files was read.
    working.Write("vssconfig.ini", "[ServiceConfig]\r\nStoreVolumeCount=1\r\nVolume[1]Path=/mnt/working\r\n");
    // Shared and captured by value, so a service thread that outlived its join would still find
    // the list and its lock.
    auto measured = std::make_shared<std::vector<CString>>();
    auto measuredLock = std::make_shared<std::mutex>();
    CRecordPlanService::tagSources sources = Sources(m_world, m_folder);
    sources.measure = [measured, measuredLock](const CString& folder, ULONGLONG* freeBytes, ULONGLONG* totalBytes) {
        std::lock_guard hold(*measuredLock);
        measured->push_back(folder);
        *freeBytes = 50;
        *totalBytes = 100;
        return true;
    };
    const std::filesystem::path before = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it is changed before the service starts
    // and put back after it has stopped.
    std::filesystem::current_path(working.Path());
    CRecordPlanService service(std::move(sources));
    service.Start();
    // The result is kept and asserted only after the working folder is back; a failing assert here
    // would leave the test at once and the later tests in the wrong folder.
    const bool any = WaitUntil([&] {
        std::lock_guard hold(*measuredLock);
        return !measured->empty();
    });
    service.Stop();
    std::filesystem::current_path(before);
    ASSERT_TRUE(any);
    std::lock_guard hold(*measuredLock);
    // The path is absolute, so it is expected to be measured exactly as it was written.
    EXPECT_EQ(measured->front(), CString(L"/mnt/program"));
}

TEST_F(RecordPlanServiceTest, AlarmPlanLookupAtItsEdges)
{
    ScopedTimeZone utc("UTC");
    kavo::CFrozenClock frozen;
    m_folder.Write("admin/xml/AlarmRecordPlan.xml", kAlarmPlanOn7);
    CRecordPlanService service(Sources(m_world, m_folder));
    // The service is not started here: loading and lookup work on the calling thread, so no other
    // thread plays a part in the result.
    service.LoadAlarmRecordPlans();

    struct
    {
        const char* device;
        int kind;
        // Counted from 0, so channel 0 is the one the plan file calls 1.
        int channel;
        // In milliseconds, as offsets to 08:30: minus 30 minutes is 08:00:00, and plus 30 minutes
        // and 59000 ms is 09:00:59, the last second that counts.
        int64_t at;
        int expected;
    } cases[] = {
        {"7", 3, 0, kTuesday0830Ms - 30 * 60 * 1000, 1},          // 08:00:00
        {"7", 3, 0, kTuesday0830Ms - 30 * 60 * 1000 - 1000, 0},   // 07:59:59
        {"7", 3, 0, kTuesday0830Ms + 30 * 60 * 1000 + 59000, 1},  // 09:00:59
        {"7", 3, 0, kTuesday0830Ms + 31 * 60 * 1000, 0},          // 09:01:00
        {"00007", 3, 0, kTuesday0830Ms, 1},
        {"7", 2, 0, kTuesday0830Ms, 0},
        {"7", 3, 1, kTuesday0830Ms, 0},
        {"7", 3, 0, kTuesday0830Ms + 24LL * 3600 * 1000, 0},       // Wednesday
        {nullptr, 3, 0, kTuesday0830Ms, 0},
    };
    for (const auto& c : cases) {
        kavo::CClock::SetNowMs(c.at);
        EXPECT_EQ(service.IsInAlarmRecordPlan(c.device, c.kind, c.channel), c.expected)
            << (c.device ? c.device : "null") << " " << c.kind << " " << c.channel << " " << c.at;
    }
    kavo::CClock::SetNowMs(kTuesday0830Ms);
    // The same question at 08:30 is answered with 1 in the cases above for the padded id, so only
    // the pause turns it to 0.
    m_world->paused = true;
    EXPECT_EQ(service.IsInAlarmRecordPlan("7", 3, 0), 0) << "paused";
}

TEST_F(RecordPlanServiceTest, ReloadReplacesPlansWholeAndAMissingFileKeepsThem)
{
    m_folder.Write("admin/xml/AlarmRecordPlan.xml", kAlarmPlanOn7);
    CRecordPlanService service(Sources(m_world, m_folder));
    service.LoadAlarmRecordPlans();
    // Holds the present map, not a view that follows the service: a reload puts a new map in its
    // place and leaves this one alone.
    const std::shared_ptr<const RecordPlanMap> before = service.AlarmRecordPlans();
    ASSERT_EQ(before->count(70103), 1u);

    // Well-formed but without any plan detail, so it is accepted and empties the plans; that is
    // different from a file that cannot be read.
    m_folder.Write("admin/xml/AlarmRecordPlan.xml", "<Root><AlarmRecordTaskInfo k=\"1\"/></Root>");
    service.LoadAlarmRecordPlans();
    EXPECT_EQ(service.AlarmRecordPlans()->size(), 0u);
    EXPECT_EQ(before->count(70103), 1u) << "a reader holding the old plans keeps them whole";

    // Brings the plan back into force first, so that there is something to keep when the file is
    // gone.
    m_folder.Write("admin/xml/AlarmRecordPlan.xml", kAlarmPlanOn7);
    service.LoadAlarmRecordPlans();
    std::filesystem::remove(m_folder.Path() / "admin/xml/AlarmRecordPlan.xml");
    // Cut off in the middle of a tag. No record plan was loaded before, so keeping what is in
    // force means staying empty.
    m_folder.Write("admin/xml/RecordPlan.xml", "<RecordScheme><RecordTaskInfo");
    service.LoadAlarmRecordPlans();
    service.LoadRecordPlans();
    EXPECT_EQ(service.AlarmRecordPlans()->count(70103), 1u);
    EXPECT_TRUE(service.RecordPlans()->empty());

    // Clear does empty the plans, unlike a load that finds no file.
    service.Clear();
    EXPECT_TRUE(service.AlarmRecordPlans()->empty());
}

// A plan file that is there but not read is never silent: one line, the
// user told of the file kept aside as ".bad" (or of what stands there in its
// place), the plans in force kept, the file left as it was.
TEST_F(RecordPlanServiceTest, ARefusedPlanFileIsToldAndKeptAsideAndThePlansInForceStay)
{
    // Each row plants something at the plan's path that is there but cannot be taken as a plan.
    // The pipe has no writer, so a plain blocking open would never return; the load must come back
    // from it all the same.
    const struct
    {
        const char* name;
        std::function<void(const std::filesystem::path&)> plant;
        // True where an ordinary file stands at the path and can be kept aside; a folder or a pipe
        // gets no copy, and the notice then carries an empty path.
        bool copied;
    } refused[] = {
        {"unterminated comment", [](const std::filesystem::path& at) {
             std::ofstream(at, std::ios::binary) << "<!-- <AlarmRecordScheme/>";
         }, true},
        {"quoted end of an instruction", [](const std::filesystem::path& at) {
             std::ofstream(at, std::ios::binary) << "<?plan \"?>\"?><AlarmRecordScheme/>";
         }, true},
        {"damaged", [](const std::filesystem::path& at) {
             std::ofstream(at, std::ios::binary) << "<AlarmRecordScheme><AlarmRecordTaskInfo";
         }, true},
        {"folder", [](const std::filesystem::path& at) { std::filesystem::create_directory(at); }, false},
        {"pipe", [](const std::filesystem::path& at) { ::mkfifo(at.c_str(), 0600); }, false},
    };
    for (const char* file : {"RecordPlan.xml", "AlarmRecordPlan.xml"}) {
        int index = 0;
        for (const auto& c : refused) {
            SCOPED_TRACE(std::string(file) + ": " + c.name);
            // Case number and file name are part of the folder name, so the ten runs, five cases
            // for each of two files, do not meet in one folder.
            ScratchFolder folder("kavo-record-plan-refused-" + std::to_string(index++) + "-" + file);
            folder.Write("admin/xml/RecordPlan.xml",
                         R"(<RecordScheme m="15"><RecordTaskInfo d="7" c="1"/></RecordScheme>)");
            folder.Write("admin/xml/AlarmRecordPlan.xml", kAlarmPlanOn7);
            CRecordPlanService service(Sources(m_world, folder));
            // Both files are good at this point, so each run starts with plans in force that a
            // refusal could lose.
            service.LoadRecordPlans();
            service.LoadAlarmRecordPlans();
            const std::filesystem::path at = folder.Path() / "admin" / "xml" / file;
            // The good file has to go first: neither create_directory nor mkfifo would replace it.
            std::filesystem::remove(at);
            c.plant(at);

            // A plan file refused is the operator's to know, without a debugger too.
            std::optional<kavo::test::CErrorLines> errors(std::in_place);
            std::vector<std::pair<std::filesystem::path, std::filesystem::path>> told;
            // What an earlier test kept aside untold is not this one's.
            kavo::SetDamagedFileNotice(nullptr);
            // The notice writes into a local list by reference, so it is taken off again before
            // that list goes out of scope.
            kavo::SetDamagedFileNotice(
                [&](const std::filesystem::path& f, const std::filesystem::path& copy) { told.emplace_back(f, copy); });
            // Loads twice, as a running service would do again and again: the second refusal of an
            // unchanged file must add neither a line nor a notice.
            for (int i = 0; i < 2; ++i) {
                service.LoadRecordPlans();
                service.LoadAlarmRecordPlans();
            }
            kavo::SetDamagedFileNotice(nullptr);
            const std::vector<std::string> lines = errors->Lines();
            errors.reset();

            // One line from four loads: two of the refused file, told once, and two of the good
            // one, which say nothing.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find(at.string() + " is not read"), std::string::npos) << lines[0];
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].first, at);
            EXPECT_EQ(told[0].second.empty(), !c.copied);
            // Whichever file was refused, both plans are still there: the refused one kept from
            // before, the other read again.
            EXPECT_EQ(service.RecordPlans()->size(), 1u);
            EXPECT_EQ(service.AlarmRecordPlans()->count(70103), 1u);
        }
    }
}

} // namespace
