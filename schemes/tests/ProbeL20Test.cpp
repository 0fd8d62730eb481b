// Each input of the recording plans and the plan editor changed alone: the
// plan files' roots, nesting and positions; the recording status, device
// state and disk flag a channel is decided on; the plan name typed in the
// editor.

#include "schemes/tests/TaskTestWorld.h"

#include "platform/testing/CaseName.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Clock.h"
#include "platform/win/Dc.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/UiHook.h"
#include "res/resource.h"
#include "schemes/PlanDlg.h"
#include "schemes/RecordPlanFile.h"
#include "schemes/RecordPlanScheduler.h"
#include "schemes/RecordPlanService.h"
#include "schemes/tests/RecordPlanTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

using namespace kavo::test;

namespace {

// Parses the text into a document that dies on return, so the map handed back has to stand without
// it. Callers check the pointer before they look up a key.
std::unique_ptr<RecordPlanMap> ReadPlans(const char* xml)
{
    TiXmlDocument document;
    document.Parse(xml);
    return ReadRecordPlans(document);
}

// Every weekday's count and the begin texts of its slots, "d:count[b0|b1..]".
std::string Days(const tagRecordPlanTask& task)
{
    // A day whose count is 0 is left out whole, even if its slots hold text. Other days print
    // their slot number, begin and end, so one period from 08:00 to 09:30 on Sunday gives
    // "0:1[0=08:00:00-09:30:59]". The count is printed beside the slots because the two can
    // differ: two periods written to slot 4 give a count of 2 and one slot text.
    std::string out;
    for (int day = 0; day < tagRecordPlanTask::kDays; ++day) {
        if (task.days[day].count == 0)
            continue;
        out += std::to_string(day) + ":" + std::to_string(task.days[day].count) + "[";
        for (int slot = 0; slot < tagRecordPlanDay::kSlots; ++slot)
            if (task.days[day].begin[slot][0])
                out += std::to_string(slot) + "=" + task.days[day].begin[slot] + "-" + task.days[day].end[slot];
        out += "]";
    }
    return out;
}

// Each row is parsed on its own and checked in three steps: the map exists, the record is under
// the expected key, and its minutes and Days() text match. The period rows also fix that a begin
// gets second 00 and an end second 59, which is why 08:00 to 08:00 is a period of one minute,
// while 22:00 to 06:00 runs past midnight and is dropped.
TEST(ProbeL20RecordPlanFile, EachInputOfThePlanFile)
{
    struct
    {
        const char* what;
        const char* xml;
        // a * 100 + b of the RecordTaskInfo: a="12" b="3" gives 1203. The attributes count as
        // numbers, so "00007" and "01" give 701 just as "7" and "1" do.
        int key;
        // The root's a attribute if the root is RecordScheme, otherwise 15; a RecordScheme without
        // the attribute gives 15 too.
        int minutes;
        const char* days;   // Days() of the record under key; null: no record under key
    } cases[] = {
        {"root RecordScheme 30", "<RecordScheme a=\"30\"><RecordTaskInfo a=\"12\" b=\"3\"/></RecordScheme>", 1203, 30, ""},
        {"root RecordScheme without attribute", "<RecordScheme><RecordTaskInfo a=\"12\" b=\"3\"/></RecordScheme>", 1203, 15, ""},
        {"root of another name with 30", "<Plans a=\"30\"><RecordTaskInfo a=\"12\" b=\"3\"/></Plans>", 1203, 15, ""},
        {"minutes text read as atoi", "<RecordScheme a=\"45min\"><RecordTaskInfo a=\"12\" b=\"3\"/></RecordScheme>", 1203, 45, ""},
        {"task deep in the tree", "<RecordScheme a=\"20\"><X><Y><RecordTaskInfo a=\"7\" b=\"1\"/></Y></X></RecordScheme>", 701, 20, ""},
        {"weekday x,0 is Sunday",
         "<RecordScheme a=\"20\"><RecordTaskInfo a=\"7\" b=\"1\"><WeekDayInfo a=\"x\" b=\"0\">"
         "<PeriodList a=\"0\" b=\"8\" c=\"0\" d=\"9\" e=\"30\"/></WeekDayInfo></RecordTaskInfo></RecordScheme>",
         701, 20, "0:1[0=08:00:00-09:30:59]"},
        {"weekday nested in a weekday",
         "<RecordScheme a=\"20\"><RecordTaskInfo a=\"7\" b=\"1\"><WeekDayInfo a=\"0\" b=\"1\">"
         "<WeekDayInfo a=\"0\" b=\"6\"><PeriodList a=\"2\" b=\"1\" c=\"5\" d=\"2\" e=\"6\"/></WeekDayInfo>"
         "</WeekDayInfo></RecordTaskInfo></RecordScheme>",
         701, 20, "6:1[2=01:05:00-02:06:59]"},
        {"period without weekday ignored",
         "<RecordScheme a=\"20\"><RecordTaskInfo a=\"7\" b=\"1\"><PeriodList a=\"0\" b=\"8\" c=\"0\" d=\"9\" e=\"0\"/>"
         "</RecordTaskInfo></RecordScheme>",
         701, 20, ""},
        {"one-minute period kept, midnight one dropped",
         "<RecordScheme a=\"20\"><RecordTaskInfo a=\"7\" b=\"1\"><WeekDayInfo a=\"0\" b=\"3\">"
         "<PeriodList a=\"0\" b=\"8\" c=\"0\" d=\"8\" e=\"0\"/><PeriodList a=\"1\" b=\"22\" c=\"0\" d=\"6\" e=\"0\"/>"
         "</WeekDayInfo></RecordTaskInfo></RecordScheme>",
         701, 20, "3:1[0=08:00:00-08:00:59]"},
        {"same slot twice: count 2, the later one",
         "<RecordScheme a=\"20\"><RecordTaskInfo a=\"7\" b=\"1\"><WeekDayInfo a=\"0\" b=\"2\">"
         "<PeriodList a=\"4\" b=\"8\" c=\"0\" d=\"9\" e=\"0\"/><PeriodList a=\"4\" b=\"10\" c=\"0\" d=\"11\" e=\"0\"/>"
         "</WeekDayInfo></RecordTaskInfo></RecordScheme>",
         701, 20, "2:2[4=10:00:00-11:00:59]"},
        {"second task of the same key replaces the first",
         "<RecordScheme a=\"20\"><RecordTaskInfo a=\"7\" b=\"1\"><WeekDayInfo a=\"0\" b=\"2\">"
         "<PeriodList a=\"0\" b=\"8\" c=\"0\" d=\"9\" e=\"0\"/></WeekDayInfo></RecordTaskInfo>"
         "<RecordTaskInfo a=\"00007\" b=\"01\"/></RecordScheme>",
         701, 20, ""},
    };
    for (const auto& c : cases) {
        auto plans = ReadPlans(c.xml);
        // The ASSERTs guard the dereferences below them: a null map or a missing key ends the test
        // here, while a wrong value is only reported and the remaining rows still run.
        ASSERT_NE(plans, nullptr) << c.what;
        auto found = plans->find(c.key);
        ASSERT_NE(found, plans->end()) << c.what;
        EXPECT_EQ(found->second->minutes, c.minutes) << c.what;
        EXPECT_EQ(Days(*found->second), c.days) << c.what;
    }
}

// Alarm plans are found by walking the tree: neither the root's name nor the depth of a detail
// below its task info matters, but a detail with no task info above it yields no record.
TEST(ProbeL20RecordPlanFile, AlarmPlanInputs)
{
    struct
    {
        const char* what;
        const char* xml;
        // d * 10000 + c * 100 + k, with d and c from the detail and k from the task info around
        // it: d="12" c="3" k="2" gives 120302. The last row looks for 70100, the key that d="7"
        // c="1" would have with a k of 0.
        int key;
        bool found;
    } cases[] = {
        {"root name not examined", "<Anything><AlarmRecordTaskInfo k=\"3\"><AlarmRecordPlanDetail d=\"7\" c=\"1\"/>"
                                   "</AlarmRecordTaskInfo></Anything>", 70103, true},
        {"detail below another detail", "<A><AlarmRecordTaskInfo k=\"4\"><AlarmRecordPlanDetail d=\"7\" c=\"1\">"
                                        "<AlarmRecordPlanDetail d=\"8\" c=\"2\"/></AlarmRecordPlanDetail>"
                                        "</AlarmRecordTaskInfo></A>", 80204, true},
        {"task info deep in the tree", "<A><B><AlarmRecordTaskInfo k=\"2\"><C><AlarmRecordPlanDetail d=\"12\" c=\"3\"/>"
                                       "</C></AlarmRecordTaskInfo></B></A>", 120302, true},
        {"detail outside a task info", "<A><AlarmRecordPlanDetail d=\"7\" c=\"1\"/></A>", 70100, false},
    };
    for (const auto& c : cases) {
        TiXmlDocument document;
        document.Parse(c.xml);
        auto plans = ReadAlarmRecordPlans(document);
        ASSERT_NE(plans, nullptr) << c.what;
        EXPECT_EQ(plans->count(c.key) == 1, c.found) << c.what;
        // An alarm record has 0 minutes, unlike a record of the recording plans, which falls back
        // to 15.
        if (c.found)
            EXPECT_EQ(plans->at(c.key)->minutes, 0) << c.what;
    }
}

// Tuesday 2026-03-03 08:30:00 UTC.
constexpr int64_t kNow = 1772526600;
// 07:30:00 UTC, one hour before kNow, so that a job's time text shows whether it was taken from
// the current time or from the start of the file.
constexpr int64_t kFileStart = kNow - 3600;

// A plan that covers the whole weekday of kNow. Its 20 minutes differ from the 15 expected of stop
// jobs that do not use the plan, so the minutes of a job tell where they came from.
tagRecordPlanTask AllDayTuesday()
{
    tagRecordPlanTask task;
    // Clears the counts and texts of all the days, so that only the day filled in below has a
    // period.
    std::memset(&task, 0, sizeof task);
    task.minutes = 20;
    // Days are numbered from Sunday as 0, so index 2 is Tuesday, the weekday of kNow.
    task.days[2].count = 1;
    std::strcpy(task.days[2].begin[0], "00:00:00");
    std::strcpy(task.days[2].end[0], "23:59:59");
    return task;
}

// Runs DecideChannel on one channel state per row and compares the job it returns. Limits come
// from the recording itself: kind 4 with a limit of 1 minute is stopped after 61 seconds although
// its plan is in period. The comparison is strict, so with a limit of 5 minutes 300 seconds are
// still allowed and 301 are not.
TEST(ProbeL20ChannelDecision, EachInputOfAChannel)
{
    // The weekday and the hour of kNow depend on the local zone; with UTC it is Tuesday 08:30, as
    // the plans and the expected time texts assume.
    ScopedTimeZone zone{"UTC"};
    const tagRecordPlanTask inPeriod = AllDayTuesday();
    tagRecordPlanTask noPeriod = AllDayTuesday();
    // The texts of slot 0 stay in place. The count of 0 alone puts the channel out of period.
    noPeriod.days[2].count = 0;
    struct
    {
        const char* what;
        int recording;
        // Kinds 0, 1 and 2 are stopped when no plan covers the channel, and the stop job then
        // carries kind 2 whichever of them was running. Kinds 3 and 4 keep their own kind in the
        // job.
        int kind;
        int limitMinutes;
        // Seconds since 1970 at which the limit began to run. With 0 there is no start to measure
        // from, so the kind 3 row expects no stop although kNow - 0 is far beyond 5 minutes.
        int64_t limitStart;
        bool online;
        const tagRecordPlanTask* plan;
        // Holds back a start: the same idle channel in period gets a start job with false and no
        // job with true.
        bool diskLow;
        int jobType;   // 0 none
        int jobKind;
        // A start, or a stop at the end of a period, takes the plan's 20; a stop of a limited
        // recording takes its limit; a stop for an offline channel or one without a plan takes 15.
        int jobMinutes;
    } cases[] = {
        {"planned, in period, idle", 0, 0, 0, 0, true, &inPeriod, false, kRecordJobStart, 2, 20},
        {"planned, in period, idle, disk low", 0, 0, 0, 0, true, &inPeriod, true, 0, 0, 0},
        {"planned, in period, recording", 1, 2, 0, 0, true, &inPeriod, false, 0, 0, 0},
        {"planned, out of period, recording kind 2", 1, 2, 0, 0, true, &noPeriod, false, kRecordJobStop, 2, 20},
        {"planned, offline, recording", 1, 2, 0, 0, false, &inPeriod, false, kRecordJobStop, 2, 15},
        {"no plan, recording kind 2", 1, 2, 0, 0, true, nullptr, false, kRecordJobStop, 2, 15},
        {"no plan, recording kind 0", 1, 0, 0, 0, true, nullptr, false, kRecordJobStop, 2, 15},
        {"no plan, recording kind 1", 1, 1, 0, 0, true, nullptr, false, kRecordJobStop, 2, 15},
        {"no plan, idle", 0, 0, 0, 0, true, nullptr, false, 0, 0, 0},
        {"kind 3 limit 5 started 301 s ago", 1, 3, 5, kNow - 301, true, nullptr, false, kRecordJobStop, 3, 5},
        {"kind 3 limit 5 started 300 s ago", 1, 3, 5, kNow - 300, true, nullptr, false, 0, 0, 0},
        {"kind 4 limit 1 started 61 s ago", 1, 4, 1, kNow - 61, true, &inPeriod, false, kRecordJobStop, 4, 1},
        {"kind 3 without start time", 1, 3, 5, 0, true, nullptr, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        tagRecordStatus status{};
        status.recording = c.recording;
        status.kind = c.kind;
        status.limitMinutes = c.limitMinutes;
        status.limitStart = c.limitStart;
        // Set in idle rows as well, which shows that a start job takes its time from kNow and not
        // from here.
        status.fileStart = kFileStart;
        const tagChannelDecision decision = DecideChannel("1001", 2, status, c.online, c.plan, kNow, c.diskLow);
        EXPECT_EQ(decision.job.has_value(), c.jobType != 0) << c.what;
        // Without a job there is nothing to dereference, and a job that was not expected has
        // already been reported by the line above.
        if (!decision.job || c.jobType == 0)
            continue;
        EXPECT_EQ(decision.job->type, c.jobType) << c.what;
        EXPECT_EQ(decision.job->kind, c.jobKind) << c.what;
        EXPECT_EQ(decision.job->minutes, c.jobMinutes) << c.what;
        EXPECT_EQ(decision.job->channel, 2) << c.what;
        EXPECT_STREQ(decision.job->device, "1001") << c.what;
        EXPECT_STREQ(decision.job->time, c.jobType == kRecordJobStart ? "2026-03-03 08:30:00" : "2026-03-03 07:30:00")
            << c.what;
    }
}

// A service whose every volume is 10% free, with no devices.
struct tagDiskWorld
{
    // Guards both vectors, since the service's callbacks may fill them while the test thread is
    // polling.
    std::mutex lock;
    // Codes of the posted requests, in order. The tests only ask whether there are any.
    std::vector<int> posted;
    // Folders the service asked to have measured, in order; this shows which volume list it read.
    std::vector<CString> measured;
};

// The callbacks that record something hold the world by shared pointer, so it lives as long as the
// service keeps them, even past the test's own pointer. The others give fixed answers. With no
// devices listed, what is left to observe is the watch on the volumes.
CRecordPlanService::tagSources DiskSources(const std::shared_ptr<tagDiskWorld>& world, const std::wstring& folder)
{
    CRecordPlanService::tagSources s;
    s.listDevices = [](std::vector<tagDeviceChannelCount>&) {};
    s.getRecordStatus = [](const char*, int, tagRecordStatus*) { return -1; };
    s.deviceState = [](const char*) { return 1; };
    s.sendRequest = [](const tagLogicMsg&) {};
    s.postRequest = [world](const tagLogicMsg& request) {
        std::lock_guard hold(world->lock);
        world->posted.push_back(request.code);
    };
    s.isPaused = [] { return false; };
    // This folder is the volume being measured and hides the outer parameter of the same name,
    // which is the program folder.
    s.measure = [world](const CString& folder, ULONGLONG* freeBytes, ULONGLONG* totalBytes) {
        std::lock_guard hold(world->lock);
        world->measured.push_back(folder);
        *freeBytes = 10;
        *totalBytes = 100;
        return true;
    };
    s.programFolder = folder.c_str();
    s.stopBoundMs = 2000;
    return s;
}

// "RecordPlanEnable" alone: any non-zero value watches the volumes.
TEST(ProbeL20RecordService, RecordPlanEnableValues)
{
    // Time moves only when the test moves it, so the checks do not depend on how fast the machine
    // is.
    kavo::CFrozenClock frozen;
    for (const char* value : {"0", "1", "2", "-1"}) {
        // Each value gets a folder of its own, so no ini file is shared between passes. For "-1"
        // the name ends in "m1" instead of a minus sign.
        recordplan_test::ScratchFolder folder{std::string("kavo-probe-enable-") + (value[0] == '-' ? "m1" : value)};
        folder.Write("vssconfig.ini", "[ServiceConfig]\r\nStoreVolumeCount=1\r\nVolume[1]Path=record\r\n");
        folder.Write("KSoft_Config.ini", std::string("[Ex]\r\nRecordPlanEnable=") + value + "\r\n");
        auto world = std::make_shared<tagDiskWorld>();
        CRecordPlanService service(DiskSources(world, folder.Folder()));
        service.Start();
        const bool watched = std::string(value) != "0";
        if (watched) {
            // With 10 of 100 bytes free the volume counts as low, so a running watch must raise
            // the flag within the bound.
            EXPECT_TRUE(recordplan_test::WaitUntil([&] { return service.IsDiskLow() == 1; }, 1000)) << value;
        } else {
            // A flag that has to stay 0 cannot be waited for. The clock is moved on first, to give
            // a watch the chance to run, and the flag is read afterwards.
            recordplan_test::StepClock(20, 1000);
            EXPECT_EQ(service.IsDiskLow(), 0) << value;
        }
        // Stopped before the lock is taken: a callback still at work needs that lock to finish,
        // and this thread must not hold it while it stops the service.
        service.Stop();
        std::lock_guard hold(world->lock);
        // The flag and the request go together: a watched low volume posts at least one request,
        // an unwatched one posts none.
        EXPECT_EQ(!world->posted.empty(), watched) << value;
    }
}

// Where "vssconfig.ini" lies, alone: the working folder at start, not the
// program folder.
TEST(ProbeL20RecordService, VolumeListIsReadFromTheWorkingFolder)
{
    kavo::CFrozenClock frozen;
    recordplan_test::ScratchFolder program{"kavo-probe-program"};
    recordplan_test::ScratchFolder working{"kavo-probe-working"};
    program.Write("KSoft_Config.ini", "[Ex]\r\nRecordPlanEnable=1\r\n");
    program.Write("vssconfig.ini", "[ServiceConfig]\r\nStoreVolumeCount=1\r\nVolume[1]Path=/mnt/program\r\n");
    working.Write("vssconfig.ini", "[ServiceConfig]\r\nStoreVolumeCount=1\r\nVolume[1]Path=/mnt/working\r\n");
    const std::filesystem::path before = std::filesystem::current_path();
    // Has to happen before the service starts, because the list is looked up in the folder that is
    // current then.
    std::filesystem::current_path(working.Path());
    auto world = std::make_shared<tagDiskWorld>();
    CRecordPlanService service(DiskSources(world, program.Folder()));
    service.Start();
    // Takes the lock for each look only, so the service can add a folder between two looks.
    const bool measured = recordplan_test::WaitUntil([&] {
        std::lock_guard hold(world->lock);
        return !world->measured.empty();
    });
    service.Stop();
    // The working folder belongs to the whole process. It is put back before the ASSERT, which
    // would otherwise return from the test and leave later tests in the scratch folder.
    std::filesystem::current_path(before);
    // front() on an empty vector is undefined, so the test ends here if nothing was measured.
    ASSERT_TRUE(measured);
    std::lock_guard hold(world->lock);
    EXPECT_EQ(world->measured.front(), CString(L"/mnt/working"));
}

} // namespace

namespace tasktest {
namespace {

// Shows a real plan dialog over the fixture's world and drives it by clicks and messages. Message
// boxes go to ui, which records their texts and gives the queued answers, so no test waits for a
// user. The dialog is declared after ui and scoped and is therefore destroyed before them.
class ProbeL20PlanDlg : public TaskWorldFixture
{
protected:
    void SetUp() override
    {
        TaskWorldFixture::SetUp();
        // The clock is frozen after the base has set up and released before the base tears down,
        // hence the optional. It then stands at 2026-06-01 10:00 UTC.
        clock.emplace();
        kavo::CClock::SetNowMs(1780308000000LL);
        // The task has to exist before the dialog is created; tests that need a row in the plan
        // pick entry 0 of the task list.
        gate = app.plans.AddTask("Gate", 1);
        ASSERT_TRUE(dlg.Create(CPlanDlg::IDD, nullptr));
        dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The window goes first, while the frozen clock and the fixture's world it works on are
        // still there.
        dlg.DestroyWindow();
        clock.reset();
        TaskWorldFixture::TearDown();
    }
    void Press(int id) { kavo::test::Click(dlg.GetDlgItem(id)->GetSafeHwnd()); }
    // Text of the latest message box, or an empty string if none has been shown.
    CString LastBox() const
    {
        const auto boxes = ui.MessageBoxes();
        return boxes.empty() ? CString() : boxes.back().text;
    }

    ScopedTimeZone zone{"UTC"};
    std::optional<kavo::CFrozenClock> clock;
    kavo::CRecordingResponder ui;
    kavo::CScopedUiResponder scoped{ui};
    CPlanDlg dlg;
    CSchemeTask* gate = nullptr;
};

// The name typed for a new plan, alone: what is stored, or the refusal.
TEST_F(ProbeL20PlanDlg, NameOfANewPlan)
{
    // The plan that the two "exists" rows run into. Accepted names stay in the scheme as well, so
    // the accepted rows must all differ.
    app.plans.AddPlan("Day");
    const CString sixtyThree(L'a', 63);
    const CString sixtyFour(L'b', 64);
    struct
    {
        CString typed;
        const char* stored;   // null: refused
        const wchar_t* box;
    } cases[] = {
        {L"  Lobby", "Lobby", L""},
        {L"Gate:North", "Gate:North", L""},
        {sixtyThree, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", L""},
        {sixtyFour, nullptr, L"The project name is too long!"},
        {L"Day", nullptr, L"This Project exists!"},
        {L"  Day", nullptr, L"This Project exists!"},
        {L"Lo\"bby", nullptr, L"Plan name can't use maohao!"},
        {L"", nullptr, L"You must input project name!"},
    };
    for (const auto& c : cases) {
        dlg.RefreshPlans();
        Press(IDC_PLAN_NEW);
        dlg.GetDlgItem(IDC_PLAN_NAME_EDIT)->SetWindowText(c.typed);
        // Taken just before the save, so that boxes from earlier rows do not count: an accepted
        // name must add none.
        const size_t boxes = ui.MessageBoxes().size();
        Press(IDC_PLAN_SAVE);
        if (c.stored) {
            EXPECT_EQ(ui.MessageBoxes().size(), boxes) << Utf8(c.typed);
            EXPECT_TRUE(OnDisk().PlanExists(c.stored)) << Utf8(c.typed);
            // The mode is 0 when nothing is being edited, 1 while a new plan is entered and 2
            // while one is modified.
            EXPECT_EQ(dlg.m_nEditMode, 0) << Utf8(c.typed);
        } else {
            EXPECT_EQ(LastBox(), c.box) << Utf8(c.typed);
            EXPECT_EQ(dlg.m_nEditMode, 1) << Utf8(c.typed);
            // A refused save leaves the dialog in mode 1; cancelling ends that, so the next row
            // can press New again.
            dlg.SendMessage(WM_COMMAND, IDC_PLAN_CANCEL, 0);
        }
    }
}

// The local time zone alone: a row's "hh:mm" is today's local date at that
// local time, and shows again as the same "hh:mm".
TEST_F(ProbeL20PlanDlg, StartTimeIsTodayInLocalTime)
{
    // The clock stands at 2026-06-01 10:00 UTC.
    struct
    {
        const char* zone;
        int stored;   // seconds since 1970 of 08:05 on the local date
    } cases[] = {
        {"UTC", 1780272000 + 8 * 3600 + 300},
        {"Asia/Shanghai", 1780272000 + 5 * 60},
        {"America/New_York", 1780272000 + 12 * 3600 + 300},
        {"Pacific/Kiritimati", 1780272000 + 18 * 3600 + 300},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Hides the fixture's UTC zone for this pass; it covers the save and the reload, which
        // must use the same zone.
        ScopedTimeZone zone{c.zone};
        // A fresh name per pass, Z1 to Z4, because a name that exists would be refused.
        const std::string name = "Z" + std::to_string(++n);
        dlg.RefreshPlans();
        Press(IDC_PLAN_NEW);
        dlg.GetDlgItem(IDC_PLAN_NAME_EDIT)->SetWindowText(CString(name.c_str()));
        dlg.m_lbTasks.SetCurSel(0);
        Press(IDC_PLAN_ADD);
        // Column 1 holds the start time; the text is put straight into the row that Add has just
        // made.
        dlg.m_listItems.SetItemText(0, 1, L"08:05");
        Press(IDC_PLAN_SAVE);
        CSchemePlan* plan = OnDisk().FindPlan(name.c_str());
        ASSERT_NE(plan, nullptr) << c.zone;
        ASSERT_EQ(plan->GetItemCount(), 1) << c.zone;
        EXPECT_EQ(plan->GetFirstItem()->beginTime, c.stored) << c.zone;
        dlg.RefreshPlans();
        // The plan just saved is expected as the last entry of the list.
        dlg.m_cbPlanName.SetCurSel(dlg.m_cbPlanName.GetCount() - 1);
        // SetCurSel does not notify the parent window, so the selection message is sent by hand to
        // make the dialog load the plan.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PLAN_NAME, CBN_SELCHANGE),
                        static_cast<LPARAM>(dlg.m_cbPlanName.GetSafeHwnd().Value()));
        EXPECT_EQ(dlg.m_listItems.GetItemText(0, 1), CString(L"08:05")) << c.zone;
    }
}

// One row with a start time out of range, alone: the save ends with a
// message and the scheme, the file and the log are unchanged.
TEST_F(ProbeL20PlanDlg, SingleRowOutOfRangeChangesNothing)
{
    // Hour 24 and minute 60 are the first values past the range. The same plan name serves all
    // three passes because none of them may store it.
    for (const wchar_t* time : {L"24:00", L"23:60", L"99:99"}) {
        dlg.RefreshPlans();
        Press(IDC_PLAN_NEW);
        dlg.GetDlgItem(IDC_PLAN_NAME_EDIT)->SetWindowText(L"Lobby");
        dlg.m_lbTasks.SetCurSel(0);
        Press(IDC_PLAN_ADD);
        dlg.m_listItems.SetItemText(0, 1, time);
        const size_t boxes = ui.MessageBoxes().size();
        Press(IDC_PLAN_SAVE);
        EXPECT_EQ(ui.MessageBoxes().size(), boxes + 1) << Utf8(time);
        // The scheme in memory, the count of saves and the log requests are checked apart, since a
        // save could fail after changing only one of them. None is reset between passes, so a
        // change in an early pass would show in the later ones too.
        EXPECT_FALSE(app.plans.PlanExists("Lobby")) << Utf8(time);
        EXPECT_EQ(app.saves, 0) << Utf8(time);
        EXPECT_TRUE(Requests(DORVAN_NEW_PLAN).empty()) << Utf8(time);
        EXPECT_EQ(dlg.m_nEditMode, 1) << Utf8(time);
        dlg.SendMessage(WM_COMMAND, IDC_PLAN_CANCEL, 0);
    }
}

// The operation alone: the code and the log line of the request it sends.
TEST_F(ProbeL20PlanDlg, EachOperationsLogRequest)
{
    const char* raw = nullptr;
    // Reads the text that starts at a byte offset of the request and runs to its zero byte. Going
    // by offsets rather than member names pins the layout of the message, so moving a field in
    // tagLogicMsg makes this test fail.
    auto field = [&raw](const tagLogicMsg& request, size_t offset) {
        raw = reinterpret_cast<const char*>(&request);
        return std::string(raw + offset);
    };
    dlg.RefreshPlans();
    Press(IDC_PLAN_NEW);
    dlg.GetDlgItem(IDC_PLAN_NAME_EDIT)->SetWindowText(L"Lobby");
    Press(IDC_PLAN_SAVE);
    // Each operation works on the plan the one before left current: Lobby is created, renamed to
    // Hall, then deleted as Hall. The order of the steps cannot be changed.
    Press(IDC_PLAN_MODIFY);
    dlg.GetDlgItem(IDC_PLAN_NAME_EDIT)->SetWindowText(L"Hall");
    Press(IDC_PLAN_SAVE);
    // Queued before the click, because the question is asked while the click is being handled.
    ui.QueueMessageBoxAnswer(IDYES);
    Press(IDC_PLAN_DELETE);
    struct
    {
        int code;
        const char* name;
        const char* line;
    } cases[] = {
        {DORVAN_NEW_PLAN, "Lobby", "New plan:Lobby"},
        {DORVAN_MODIFY_PLAN, "Hall", "Modify plan:Hall"},
        {DORVAN_DELETE_PLAN, "Hall", "Delete plan:Hall"},
    };
    for (const auto& c : cases) {
        const auto requests = Requests(c.code);
        ASSERT_EQ(requests.size(), 1u) << c.code;
        // The name is expected at two offsets and the log line at a third. For a modification all
        // of them carry the new name, Hall, not Lobby.
        EXPECT_EQ(field(requests[0], 48), c.name) << c.code;
        EXPECT_EQ(field(requests[0], 304), c.name) << c.code;
        EXPECT_EQ(field(requests[0], 1072), c.line) << c.code;
    }
}

// The plan names alone: the drop-down is as wide as the widest name, a
// vertical scroll bar and a "0".
TEST_F(ProbeL20PlanDlg, DropDownWidthFollowsTheWidestName)
{
    // The short name has to come first: plans pile up in the scheme, and the name added last must
    // be the widest one in the list.
    for (const char* longest : {"Day", "A much longer plan name than the combo"}) {
        app.plans.AddPlan(longest);
        dlg.RefreshPlans();
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PLAN_NAME, CBN_DROPDOWN),
                        static_cast<LPARAM>(dlg.m_cbPlanName.GetSafeHwnd().Value()));
        CClientDC dc(&dlg.m_cbPlanName);
        // Text is measured in the combo's own font. A new device context starts with the system
        // font, whose widths may differ.
        CFont* old = dc.SelectObject(dlg.m_cbPlanName.GetFont());
        const int expected = dc.GetTextExtent(CString(longest)).cx + GetSystemMetrics(SM_CXVSCROLL) +
                             dc.GetTextExtent(CString(L"0")).cx;
        // The old font goes back before the device context is released, so that the combo's font
        // is not left selected in it.
        dc.SelectObject(old);
        // A list never drops narrower than its combo box.
        CRect combo;
        dlg.m_cbPlanName.GetWindowRect(&combo);
        EXPECT_EQ(dlg.m_cbPlanName.GetDroppedWidth(), std::max(expected, combo.Width())) << longest;
    }
}

// The mode alone, on closing with Yes: a modification is saved too, a
// refused one keeps the window open in its mode.
TEST_F(ProbeL20PlanDlg, CloseWhileModifyingAnsweredYes)
{
    // Day is the plan being modified, and Night exists so that the first rename is refused.
    app.plans.AddPlan("Day");
    app.plans.AddPlan("Night");
    dlg.RefreshPlans();
    Press(IDC_PLAN_MODIFY);
    dlg.GetDlgItem(IDC_PLAN_NAME_EDIT)->SetWindowText(L"Night");
    // Answers the question that closing asks. The refusal is a second box after it, which is why
    // LastBox() below shows the refusal.
    ui.QueueMessageBoxAnswer(IDYES);
    dlg.SendMessage(WM_CLOSE);
    EXPECT_EQ(LastBox(), L"This Project exists!");
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(dlg.m_nEditMode, 2);
    // The dialog still knows which plan it is modifying, so the next attempt renames Day and does
    // not create a plan.
    EXPECT_EQ(dlg.m_strEditingPlan, L"Day");

    dlg.GetDlgItem(IDC_PLAN_NAME_EDIT)->SetWindowText(L"Morning");
    // The first answer has been used up, so the second close needs one of its own.
    ui.QueueMessageBoxAnswer(IDYES);
    dlg.SendMessage(WM_CLOSE);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_TRUE(OnDisk().PlanExists("Morning"));
    EXPECT_FALSE(OnDisk().PlanExists("Day"));
    // Only the successful rename is logged; the refused one sent no request.
    EXPECT_EQ(Requests(DORVAN_MODIFY_PLAN).size(), 1u);
    EXPECT_EQ(dlg.m_nEditMode, 0);
    EXPECT_TRUE(dlg.m_strEditingPlan.IsEmpty());
    EXPECT_TRUE(dlg.m_strOriginalName.IsEmpty());
}

} // namespace
} // namespace tasktest
