/*
 * Checks what a CEventRouting does with a record of a given event code when its surroundings are
 * doubles. Windows, directory, alarm engine and router parts write to one shared log, so a test
 * compares the calls together with their order across windows. A table holds the bulk of the
 * cases: a row fills a record, may close windows first, and states the expected calls, posted
 * requests and freed memory blocks. Separate tests cover what a row cannot express, such as the
 * flags of the organisation load, nested routing, translated words and events that arrive through
 * the event window.
 */
#include "core/context/CommonData.h"
#include "core/context/OrgFlags.h"
#include "core/events/AlarmCommand.h"
#include "core/events/EventRouting.h"
#include "core/tests/EventRoutingTestDoubles.h"
#include "core/tests/LangTestFolder.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/World.h"
#include "platform/win/Clock.h"
#include "platform/win/CodePage.h"
#include "platform/win/Time.h"
#include "testsupport/DoneFill.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps the sound channel open (so each check of it shows in the log) and
// answers nothing else.
class SoundDirectory : public IOrgDirectoryService, CallRecorder
{
public:
    explicit SoundDirectory(CallLog& log) : CallRecorder(log, "Context") {}
    int GetChannelPlayInfo(const char*, int, int selector, std::vector<tagPlayInfo>& entries) override
    {
        // Another selector fails before the log entry is made, so "Context.CheckSoundChannel()"
        // stands for a query with selector 1 and nothing else.
        if (selector != 1)
            return -1;
        Rec("CheckSoundChannel");
        // One entry in state 1 together with the return value 0 is the answer that keeps the
        // channel open.
        tagPlayInfo playing{};
        playing.state = 1;
        entries.push_back(playing);
        return 0;
    }
    int GetWndPlayInfo(int, std::vector<tagPlayInfo>&) override { return -1; }
    tagOrgSourceName FindSourceName(const char*) override { return {}; }
    const char* FindServerName(const char*) override { return nullptr; }
    const char* FindSourceChannelName(OrgSourceKind, const char*, int, bool) override { return nullptr; }
    bool IsAlarmWithheld(const char*, int, int, int) override { return false; }
    bool MayUse(const tagSourceRef&, SourceUse) override { return true; }
    unsigned ReloadCount() const override { return 0; }
};

// Stands in for the alarm engine: it logs the main fields of a pushed command for the order checks
// and keeps the whole command for tests that look at a field the log leaves out, such as timeText.
class EngineDouble : public IAlarmEngineService, CallRecorder
{
public:
    explicit EngineDouble(CallLog& log) : CallRecorder(log, "Engine") {}
    void Start(const wchar_t*) override {}
    void Stop() override {}
    void PushAlarmEvent(const tagAlarmCommand& c) override
    {
        // The command is copied because the reference need not outlive this call, while the test
        // reads it after Route has returned.
        last = c;
        // A command appears in the log as type, param1, param2, device, channel, valid and device
        // class. "Engine.PushAlarmEvent(100,3,1,D1,4,1,1)" is therefore type 100 with param1 3 and
        // param2 1, for channel 4 of D1. The cast makes the id print as text.
        Rec("PushAlarmEvent", c.type, c.param1, c.param2, static_cast<const char*>(c.deviceId), c.channel, c.valid,
            c.deviceClass);
    }
    int SetTreeArm(const char*, int, int, int, int, bool) override { return 0; }
    tagAlarmCommand last{};
};

// The blocks a case hands to the routing, each holding a short text.
class TestBlocks
{
public:
    // Allocates a block through the module's own allocator, so that the routing can free it the
    // way it frees a real one, and notes it for the later checks. At most size bytes of the text
    // are copied and its terminating zero never is: a text of 16 or more characters in a 16-byte
    // block fills it to the last byte.
    int32_t Make(const char* text, size_t size = 64)
    {
        void* block = NewMemory(static_cast<int>(size));
        std::memcpy(block, text, std::min(size, std::strlen(text)));
        m_blocks.push_back(block);
        // Records carry a block as a handle in a 32-bit field, not as a pointer, so the handle is
        // what a case writes into its record.
        return static_cast<int32_t>(DorvanBlockHandle(block));
    }
    size_t Count() const { return m_blocks.size(); }
    // Counts the blocks that still have a handle. A block that was freed is expected to yield
    // handle 0, so the difference from Count() is what the routing released.
    size_t StillHeld() const
    {
        size_t held = 0;
        for (void* block : m_blocks)
            held += DorvanBlockHandle(block) != 0;
        return held;
    }
    // Frees just the blocks the routing left alone. Deleting one that it already freed would be a
    // second free, and that would disturb the counters other cases compare.
    ~TestBlocks()
    {
        for (void* block : m_blocks)
            if (DorvanBlockHandle(block) != 0)
                DeleteMemory(block);
    }

private:
    std::vector<void*> m_blocks;
};

// One request as the table writes it: "code 8/12/32/36 device |line".
std::string Describe(const tagLogicMsg& r)
{
    // The 64-bit value at offset 32 overlaps the integer at 36, so the mask keeps its low half and
    // the next field shows the rest. With 4 at 32 and 9 at 36 the text reads "4/9"; without the
    // mask the first number would be 38654705668.
    return std::to_string(r.code) + " " + std::to_string(r.arg1) + "/" + std::to_string(r.arg2) + "/"
           + std::to_string(r.GetInt64(32) & 0xFFFFFFFF) + "/" + std::to_string(r.GetInt(36)) + " " + r.GetDeviceId()
           + " |" + r.GetLongText();
}

// Builds a test context whose window slots hold recording doubles, and a router on top of it. Each
// test starts with an empty log, no posted requests and both organisation flags false, so what it
// finds afterwards comes from its own steps.
class EventRoutingBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The context comes first because the doubles register in its slots and the router takes a
        // reference to it.
        m_context = CTestContextBuilder()
                        .Directory([this](CCommonData&) { return std::make_unique<SoundDirectory>(m_log); })
                        .Parts([this](tagContextParts& parts) {
                            parts.createAlarmEngine = [this](CCommonData&) {
                                auto engine = std::make_unique<EngineDouble>(m_log);
                                // The context becomes the owner of the engine; the raw pointer is
                                // kept so a test can read the last command, and it must not be
                                // used once TearDown has dropped the context.
                                m_engine = engine.get();
                                return engine;
                            };
                        })
                        .Build();

        // The text is the prefix of a double's log entries, so an expected call such as
        // "Tree.OnRecordStarted(D1,3)" names the window in SLOT_DEVICE_TREE. A slot for which no
        // case expects a method call gets the plain RecordingWnd.
        Add<RecordingWnd>(SLOT_LOGIN, "Login");
        Add<TreeDouble>(SLOT_DEVICE_TREE, "Tree");
        Add<ManageDouble>(SLOT_MANAGE, "Manage");
        Add<MapDouble>(SLOT_PICTURE, "Map");
        Add<PlaybackDouble>(SLOT_PLAYBACK, "Playback");
        Add<RecordingWnd>(SLOT_TASK, "Task");
        Add<PtzDouble>(SLOT_PTZ_CONTROL, "Ptz");
        Add<BottomDouble>(SLOT_BOTTOM_TOOL, "Bottom");
        Add<DownloadDouble>(SLOT_VIDEO_DOWNLOAD, "Download");
        Add<ConfigAlarmDouble>(SLOT_CONFIG_ALARM, "ConfigAlarm");
        Add<SaveWaitDouble>(SLOT_GLOBAL_ALARM, "GlobalAlarm");
        Add<SaveWaitDouble>(SLOT_RELATE_ALARM, "RelateAlarm");
        Add<RecordingWnd>(SLOT_ALARM_RELATE_CHANNEL, "AlarmRelateChannel");
        Add<AlarmPlanDouble>(SLOT_ALARM_PLAN, "AlarmPlan");
        Add<DeviceStateDouble>(SLOT_DEVICE_STATE, "DeviceState");
        Add<PasswordDouble>(SLOT_PASSWORD, "Password");
        Add<UpdateDouble>(SLOT_SOFT_UPDATE, "Update");
        Add<AlarmDouble>(SLOT_ALARM, "Alarm");
        Add<RecordingWnd>(SLOT_RELATE_CHL_TREE, "RelateChlTree");
        Add<WallDouble>(SLOT_TV_WALL, "TvWall");
        Add<WallDouble>(SLOT_ALARM_TV, "AlarmTv");
        Add<WallDouble>(SLOT_ALARM_OUT_TV, "AlarmOutTv");
        Add<ConfigTvWallDouble>(SLOT_CONFIG_TV_WALL, "ConfigTvWall");
        Add<WallDouble>(SLOT_CONFIG_TV, "ConfigTv");
        Add<RecordingWnd>(SLOT_LOG_TREE, "LogTree");
        Add<TreePageDouble>(SLOT_LOCAL_FILE_SEARCH, "LocalFile");
        Add<WatcherDouble>(SLOT_USER_FAVORITE, "Favorites");
        Add<WatcherDouble>(SLOT_USER_HISTORY, "History");
        Add<SliceDouble>(SLOT_SLICE_ANALYSE, "Slice");
        Add<RecordingWnd>(SLOT_SEARCH_ALARM, "SearchAlarm");
        Add<LampPanelDouble>(SLOT_DEV_STATE_SHOW, "Lamps");
        // The pop-up pane windows are shown, so that hiding them tells.
        Add<RoomDouble>(SLOT_VIDEO_FOR_ROOM, "VideoRoom", 0x4300u)->ShowWindow(SW_SHOW);
        // The extra number is the pane's window id, which the cases put into a record to address
        // it. It shows in decimal in the log: 0x4200 is 16896, and the ordinary playback window
        // 0x4100 is 16640.
        Add<PlaybackRoomDouble>(SLOT_PLAYBACK_FOR_ROOM, "PlaybackRoom", 0x4200u)->ShowWindow(SW_SHOW);
        // The log window has no slot in the context. The router reaches it through the logWindow
        // part below, so it is created apart from the others.
        m_logWindow = std::make_unique<RecordingWnd>(m_log, "Log");
        ASSERT_TRUE(m_logWindow->CreateHidden());

        tagRouterParts routerParts;
        // ReloadAtOnce wraps the function so that a reload is over as soon as it is asked for,
        // which lets the tests check the follow-up calls right after Route. The entry is logged
        // before the hook runs, so calls caused by the hook come after "Directory.Reload()".
        routerParts.startReload = ReloadAtOnce([this] {
            m_log.push_back("Directory.Reload()");
            // Runs while the reload counts as under way, before its result is known. A test uses
            // this to let a change come in at that moment.
            if (m_duringReload)
                m_duringReload();
            return m_reloadResult;
        });
        routerParts.beginTalk = [this] { m_log.push_back("Engine.BeginTalk()"); };
        routerParts.endTalk = [this] { m_log.push_back("Engine.EndTalk()"); };
        routerParts.onUserDeleted = [this] { m_log.push_back("App.OnUserDeleted()"); };
        // Counted instead of logged, so the expected call lists of a first organisation load do
        // not contain it; a flag test checks the count.
        routerParts.loginReady = [this] { ++m_loginReadyCalls; };
        routerParts.logWindow = [this] { return m_logWindow.get(); };
        // Read through the lambda at the time of the call, so a test may change m_layoutSetting
        // after the router was built.
        routerParts.layoutSetting = [this] { return m_layoutSetting; };
        // The alternating values come back as "Lamps.LayoutSections(1,0,1,0,1)", which shows that
        // the switches arrive in their places.
        routerParts.lampSectionSwitches = [] { return LampSwitchArray{1, 0, 1, 0, 1}; };
        routerParts.getTunnelCmdType = [this](const char* text) {
            // The whole text goes into the log, so a text that runs on past the end of its block
            // would show here.
            m_log.push_back("TunnelParts.GetTunnelCmdType(" + std::string(text) + ")");
            int type = 0;
            // "type=1500 ok" yields 1500. A text that does not begin with "type=" leaves the 0 set
            // above, for which the routing creates no message.
            std::sscanf(text, "type=%d", &type);
            return type;
        };
        routerParts.createTunnelMessage = [this](int type) -> std::unique_ptr<ITunnelMessage> {
            m_log.push_back("TunnelParts.Create(" + std::to_string(type) + ")");
            // The double is told the type it was created for and shares the log, so parsing and
            // deletion appear between the calls to the windows. "Tunnel.Delete()" in a case proves
            // that the routing gives the message up again.
            return std::make_unique<TunnelDouble>(m_log, type);
        };
        m_router = std::make_unique<CEventRouting>(*m_context, routerParts);

        // Names a sound device and switches sound on, the state in which the reload and
        // device-state cases expect the sound channel to be checked.
        std::strcpy(m_context->m_soundDeviceId, "S1");
        m_context->m_soundOn = 1;
        // These two flags are not members of the fixture, so a value left by an earlier test would
        // otherwise carry over and turn a first load into a later one.
        orgLoaded = false;
        firstOrgDone = false;
        // Must stay at the end: creating and showing the windows may have left entries, and those
        // would be taken for calls of the routing.
        DorvanClearPostedRequests(StandIn(*m_context));
        m_log.clear();
    }

    // The router refers to the context and reaches the windows through it, so it goes first. The
    // windows go before the context, which holds plain pointers to them and owns none.
    void TearDown() override
    {
        m_router.reset();
        m_windows.clear();
        m_context.reset();
    }

    // Makes a double with a hidden window and puts it into a slot. The fixture owns it through
    // m_windows while the context sees a raw pointer, so Double must derive from RecordingWnd. The
    // returned pointer serves for further set-up, such as showing the window.
    template <class Double, class... Extra>
    Double* Add(WindowSlot slot, const char* name, Extra... extra)
    {
        auto window = std::make_unique<Double>(m_log, name, extra...);
        Double* raw = window.get();
        // An ASSERT would need a function that returns void, so a failed creation is reported here
        // and the set-up goes on.
        EXPECT_TRUE(raw->CreateHidden());
        m_context->SetWindow(slot, raw);
        m_windows[slot] = std::move(window);
        return raw;
    }

    // The slot stays set but its window is gone (or not yet made).
    void Uncreate(WindowSlot slot) { m_windows[slot]->DestroyWindow(); }
    // Empties the slot itself, unlike Uncreate: the routing then gets a null pointer instead of a
    // window object without its window. The double stays alive in m_windows.
    void Remove(WindowSlot slot) { m_context->SetWindow(slot, nullptr); }

    std::vector<std::string> Requests() const
    {
        std::vector<std::string> out;
        for (const tagLogicMsg& r : DorvanPostedRequests(StandIn(*m_context)))
            out.push_back(Describe(r));
        return out;
    }

    // Declared first and so destroyed last, since the doubles hold a reference to it. The log
    // window, which TearDown does not reset, still relies on this.
    CallLog m_log;
    // With "0" the first organisation load also lays out the live view, which is why kFirstLoad
    // contains "Manage.LayoutControls()".
    CString m_layoutSetting = L"0";
    int m_loginReadyCalls = 0;
    // The answer of the next reload. With -1 the routing stops after "Directory.Reload()" and
    // refills no window.
    int m_reloadResult = 0;
    // Empty unless a test sets it; a reload then does no more than log and return its result.
    std::function<void()> m_duringReload;
    CTestContext m_context;
    EngineDouble* m_engine = nullptr;
    std::map<WindowSlot, std::unique_ptr<RecordingWnd>> m_windows;
    std::unique_ptr<RecordingWnd> m_logWindow;
    std::unique_ptr<CEventRouting> m_router;
};

using Calls = std::vector<std::string>;

// Concatenates the lists in the order given. Order matters, because a case compares its whole list
// with the log entry by entry.
Calls Join(std::initializer_list<Calls> parts)
{
    Calls all;
    for (const Calls& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// What every organisation reload calls, in order.
Calls ReloadList(const char* mapCall = nullptr)
{
    // The three device trees are refilled and cleared one by one, and their name indexes are
    // rebuilt only after the last of them. A change in that order fails every case that uses this
    // list.
    Calls calls = {"Tree.WM305(0)", "Tree.RebuildSearchIndex()", "Manage.WM305(0)", "Playback.WM305(0)",
                   "Playback.ClearDeviceTree()", "Download.WM305(0)", "Download.ClearDeviceTree()",
                   "LocalFile.WM305(0)", "LocalFile.ClearDeviceTree()", "Playback.RebuildTreeNameIndex()",
                   "Download.RebuildTreeNameIndex()", "LocalFile.RebuildTreeNameIndex()", "ConfigAlarm.WM305(0)",
                   "RelateAlarm.WM305(0)", "AlarmRelateChannel.WM305(0)", "RelateChlTree.WM305(0)",
                   "ConfigTvWall.WM305(0)", "Alarm.WM305(0)", "LogTree.WM305(0)", "Task.WM305(0)"};
    // The map is told between the refills and the reopening of the channel, but only for event
    // 402. A login reload passes null, because there the map got event 103 before the reload
    // began.
    if (mapCall)
        calls.push_back(mapCall);
    return Join({calls, {"Manage.OpenChannelInWindow(0,0)", "Context.CheckSoundChannel()",
                         "DeviceState.ReloadDeviceList()", "Alarm.FillDeviceListInSlices()"}});
}

using Fill = std::function<void(tagLogicMsg&, TestBlocks&)>;

// A record of a code with its common fields; more through a Fill.
Fill Ev(int result, int a8, int a12, const char* id = "D1", std::function<void(tagLogicMsg&, TestBlocks&)> more = {})
{
    // Captures by value because the fill runs long after this call has returned. The id is kept as
    // a plain pointer, so it has to be a literal or something else that lives as long.
    return [=](tagLogicMsg& r, TestBlocks& blocks) {
        r.result = result;
        r.arg1 = a8;
        r.arg2 = a12;
        r.SetDeviceId(id);
        // Runs last, so a nested fill can add to the common fields or overwrite them.
        if (more)
            more(r, blocks);
    };
}

// Writes an integer at a byte offset of the record and then applies the nested fill. At(32, 4,
// At(40, 1)) puts 4 at offset 32 and 1 at 40. Offsets 8, 12 and 16 are arg1, arg2 and arg3, so
// At(16, 3) sets arg3.
Fill At(size_t offset, int value, Fill more = {})
{
    return [=](tagLogicMsg& r, TestBlocks& b) {
        r.SetInt(offset, value);
        if (more)
            more(r, b);
    };
}

// Stores the handle of a new block at the given offset. An event that expects its block elsewhere
// names that offset: the playback start cases use 20, the others 16.
Fill BlockAt(size_t offset, const char* text, Fill more = {})
{
    return [=](tagLogicMsg& r, TestBlocks& b) {
        // The block is made when the fill runs, not when the table is built, so it belongs to the
        // TestBlocks of the running test and is counted there.
        r.SetInt(offset, b.Make(text));
        if (more)
            more(r, b);
    };
}

// Sets the path text and the long text together. Alarm cases pass a time as the path text, and a
// word such as "Last" as the long text selects another treatment of the same code.
Fill Texts(const char* path, const char* longText, Fill more = {})
{
    return [=](tagLogicMsg& r, TestBlocks& b) {
        r.SetPathText(path);
        r.SetLongText(longText);
        if (more)
            more(r, b);
    };
}

// One row of the table: the record to route, the state of the windows beforehand and the expected
// outcome. The members with defaults come last, so a row stops at the last one it needs and writes
// out those in between.
struct RouteCase
{
    // Becomes part of the test's name, so it has to be unique in the table and made of letters and
    // digits.
    const char* name;
    int code;
    Fill fill;
    // The complete log, not a selection: an extra call fails the case just as a missing one does,
    // and an empty list demands that nothing is called.
    Calls calls;
    // Expected posted requests in the form Describe gives them. The default demands that none is
    // posted.
    Calls requests = {};
    size_t freed = 0;          // blocks of the case the routing freed
    bool firstDone = false;    // an organisation load already ran its first-time steps
    // What the directory's reload returns; see m_reloadResult.
    int reload = 0;
    // Slots whose object stays but whose window is destroyed first. Some calls still reach such an
    // object: with the alarm window uncreated, "Alarm.OnAlarmArrived(#801)" is expected while the
    // update of its cell is not.
    std::vector<WindowSlot> uncreated = {};
    // Slots set to null first, so no call at all can reach their windows.
    std::vector<WindowSlot> absent = {};
};

// GoogleTest would otherwise print the raw bytes of the row when a case fails.
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

// The list after a login reload. It lacks the alarm filter and the TV wall call of kAfterOrgReload
// and refreshes the alarm search first, so the two cannot share one list.
const Calls kAfterLoginReload = {"SearchAlarm.WM305(0)", "Ptz.RefreshForCurrentWnd()", "Manage.RefreshPlayingWnds()"};
const Calls kAfterOrgReload = {"Ptz.RefreshForCurrentWnd()", "Manage.RefreshPlayingWnds()", "Alarm.FilterAlarmList(3)",
                               "SearchAlarm.WM305(0)", "Manage.OnTvWallConfig(null,0)"};
// Expected only while firstOrgDone is false. The "LaterOrganisationLoad" case sets the flag
// beforehand and has the same list without these five calls.
const Calls kFirstLoad = {"Alarm.AppendIdmsRecord()", "Manage.ReloadTvWallConfig()", "Bottom.OnLoginReady()",
                          "Manage.LayoutControls()", "Lamps.LayoutSections(1,0,1,0,1)"};
// Calls for a state record with arg1 set to 1, which concerns the one device named in it. The
// trees get its id, and its videos are reopened.
const Calls kDeviceOnline = {"Tree.WM313(D1)", "Playback.WM313(D1)", "Download.WM313(D1)", "LocalFile.WM313(D1)",
                             "ConfigTvWall.WM313(D1)", "Manage.OpenChannelInWindow(0,0)", "Context.CheckSoundChannel()",
                             "Manage.ReopenDeviceVideos(D1)", "Ptz.RefreshForCurrentWnd()"};
// Calls for arg1 0, which concerns all devices. Another message goes to the trees, without an id,
// and no device's videos are reopened.
const Calls kAllDevices = {"Tree.WM316(0)", "Playback.WM316(0)", "Download.WM316(0)", "LocalFile.WM316(0)",
                           "ConfigTvWall.WM316(0)", "Manage.OpenChannelInWindow(0,0)", "Context.CheckSoundChannel()",
                           "Ptz.RefreshForCurrentWnd()"};
// Travels in the path text and must come back unchanged as the time in the alarm window's calls.
constexpr const char* kTime = "2024-01-02 03:04:05";

// Rows list name, code, fill and calls, then requests, freed blocks, firstDone, reload, uncreated
// and absent slots. In "PlaybackStarted" the fill leaves arg1 at 0 for success, puts window 0x4100
// at offset 32 and a block at 20. The expected calls therefore carry 16640 and result 0, and the
// final 1 says that the block is freed. In "PlaybackStartFailed" arg1 is 3, so the calls that set
// the window's icon and idle state are absent. Neighbouring rows often differ in one field, which
// shows the condition that decides.
const RouteCase kCases[] = {
    // Platform and organisation.
    {"LoginAnswer", DORVAN_LOGIN, Ev(0, 5, 0), {"Login.WM304(5)", "Map.OnMsgArea(#101)"}},
    {"LoginReloadsOrganisation", DORVAN_PLATFORM_CONNECTION, Ev(0, 2, 0),
     Join({{"Map.OnMsgArea(#103)", "Directory.Reload()"}, ReloadList(), kAfterLoginReload})},
    {"LoginReloadWithoutDepartmentsStops", DORVAN_PLATFORM_CONNECTION, Ev(0, 2, 0), {"Map.OnMsgArea(#103)", "Directory.Reload()"},
     {}, 0, false, -1},
    {"PlatformBackAsksTvWallList", DORVAN_PLATFORM_CONNECTION, Ev(0, 1, 2), {"Map.OnMsgArea(#103)"}, {"903 0/0/0/0  |"}},
    {"OtherConnectionStateOnlyToMap", DORVAN_PLATFORM_CONNECTION, Ev(0, 1, 0), {"Map.OnMsgArea(#103)"}},
    {"ConnectionStateTwoWithoutZeroOnlyToMap", DORVAN_PLATFORM_CONNECTION, Ev(0, 2, 1), {"Map.OnMsgArea(#103)"}},
    {"UserDeleted", DORVAN_USER_CHANGED, Ev(0, 2, 0), {"App.OnUserDeleted()"}},
    {"UserEventOtherState", DORVAN_USER_CHANGED, Ev(0, 1, 0), {}},
    {"FirstOrganisationLoad", DORVAN_ORGANISATION_CHANGED, Ev(0, 0, 0),
     Join({{"Directory.Reload()"}, ReloadList("Map.OnMsgArea(#402)"), kAfterOrgReload, kFirstLoad,
           {"Lamps.RefreshDevice(null)"}})},
    {"LaterOrganisationLoad", DORVAN_ORGANISATION_CHANGED, Ev(0, 0, 0),
     Join({{"Directory.Reload()"}, ReloadList("Map.OnMsgArea(#402)"), kAfterOrgReload, {"Lamps.RefreshDevice(null)"}}),
     {}, 0, true},
    {"OrganisationLoadWithListsClosed", DORVAN_ORGANISATION_CHANGED, Ev(0, 0, 0),
     Join({{"Directory.Reload()", "Tree.WM305(0)", "Tree.RebuildSearchIndex()", "Manage.WM305(0)",
            "Playback.ClearDeviceTree()", "Download.WM305(0)", "Download.ClearDeviceTree()", "LocalFile.WM305(0)",
            "LocalFile.ClearDeviceTree()", "Playback.RebuildTreeNameIndex()", "Download.RebuildTreeNameIndex()",
            "LocalFile.RebuildTreeNameIndex()", "ConfigAlarm.WM305(0)", "RelateAlarm.WM305(0)",
            "AlarmRelateChannel.WM305(0)", "RelateChlTree.WM305(0)", "ConfigTvWall.WM305(0)", "LogTree.WM305(0)",
            "Map.OnMsgArea(#402)", "Manage.OpenChannelInWindow(0,0)", "Context.CheckSoundChannel()",
            "Ptz.RefreshForCurrentWnd()", "Manage.RefreshPlayingWnds()", "Manage.OnTvWallConfig(null,0)",
            "Lamps.RefreshDevice(null)"}}),
     {}, 0, true, 0, {SLOT_PLAYBACK, SLOT_TASK, SLOT_DEVICE_STATE, SLOT_ALARM, SLOT_SEARCH_ALARM}},
    {"OneDeviceState", DORVAN_DEVICE_STATE, Ev(0, 1, 0),
     Join({kDeviceOnline, {"DeviceState.OnDeviceStateChanged(D1)", "Alarm.UpdateDeviceConnection(D1)",
                           "Favorites.OnDeviceStateChanged(D1)", "History.OnDeviceStateChanged(D1)",
                           "Map.OnMsgArea(#403)"}})},
    {"OneDeviceStateWithPanelsClosed", DORVAN_DEVICE_STATE, Ev(0, 1, 0),
     {"Tree.WM313(D1)", "Download.WM313(D1)", "LocalFile.WM313(D1)", "ConfigTvWall.WM313(D1)",
      "Manage.OpenChannelInWindow(0,0)", "Context.CheckSoundChannel()", "Manage.ReopenDeviceVideos(D1)",
      "Ptz.RefreshForCurrentWnd()", "Map.OnMsgArea(#403)"},
     {}, 0, false, 0, {SLOT_PLAYBACK, SLOT_DEVICE_STATE, SLOT_ALARM, SLOT_USER_FAVORITE, SLOT_USER_HISTORY}},
    {"AllDeviceStates", DORVAN_DEVICE_STATE, Ev(0, 0, 0),
     Join({kAllDevices, {"DeviceState.RefreshAllStates()", "Alarm.UpdateAllDeviceConnections()",
                         "Favorites.OnDeviceStateChanged(null)", "History.OnDeviceStateChanged(null)",
                         "Map.OnMsgArea(#403)"}})},
    {"OneDeviceUpdated", DORVAN_DEVICE_UPDATED, Ev(0, 1, 0), {"Tree.WM314(D1)", "Manage.WM305(0)"}},
    {"AllDevicesUpdated", DORVAN_DEVICE_UPDATED, Ev(0, 0, 0), {"Tree.WM317(0)", "Manage.WM305(0)"}},
    {"OneAlarmHostState", DORVAN_ALARM_DEVICE_STATUS, Ev(0, 1, 0), {"Alarm.UpdateAlarmHostConnection(D1)", "Map.OnMsgArea(#405)"}},
    {"AllAlarmHostStates", DORVAN_ALARM_DEVICE_STATUS, Ev(0, 0, 0), {"Alarm.UpdateAllAlarmHostConnections()", "Map.OnMsgArea(#405)"}},
    {"DeviceStatusAlarmCentreClosed", DORVAN_ALARM_DEVICE_STATUS, Ev(0, 1, 0), {"Map.OnMsgArea(#405)"}, {}, 0, false, 0, {SLOT_ALARM}},
    {"PasswordChanged", DORVAN_MODIFY_PASSWORD, Ev(0, 3, 0), {"Password.OnModifyPasswordResult(3)"}},
    {"NothingFor409", 409, Ev(0, 0, 0), {}},
    {"UpdateResult", DORVAN_CLIENT_UPDATE, Ev(0, 0, 0), {"Update.OnUpdateResult(#410)"}},
    {"UpdateFileList", DORVAN_CLIENT_UPDATE_FILES, Ev(0, 0, 0), {"Update.OnUpdateFileList(#411)"}},
    {"LogWindowEvent", DORVAN_LOG_EVENT, Ev(0, 4, 0), {"Log.WM522(4)"}},
    {"OneIdmsState", DORVAN_ALARM_HOST_CONNECTION, Ev(0, 1, 6), {"Alarm.UpdateIdmsConnection(D1,6)", "Map.OnMsgArea(#413)"}},
    {"AllIdmsStates", DORVAN_ALARM_HOST_CONNECTION, Ev(0, 0, 0), {"Alarm.UpdateAllIdmsConnections()", "Map.OnMsgArea(#413)"}},
    {"DeviceTime", DORVAN_GET_DEVICE_TIME, Ev(0, 0, 0), {"Tree.OnDeviceTimeResult(#417)"}},
    {"SetDeviceTime", DORVAN_SET_DEVICE_TIME, Ev(0, 0, 0), {"Tree.OnSetDeviceTimeResult(#418)"}},
    {"ConfigInfo", DORVAN_DEVICE_CONFIG_INFO, Ev(5, -1, 2, "D1", At(16, 3)), {"Manage.OnConfigInfoResult(5,-1,2,3)"}},
    {"DeviceStateReport", DORVAN_DEVICE_STATE_REPORT, Ev(0, 0, 0, "D1", BlockAt(16, "lamps")), {"Lamps.ShowDeviceState([lamps],1)"}, {}, 1},
    {"DeviceStateReportPanelClosed", DORVAN_DEVICE_STATE_REPORT, Ev(0, 0, 0, "D1", BlockAt(16, "lamps")), {}, {}, 1, false, 0,
     {SLOT_DEV_STATE_SHOW}},

    // Live video and recording.
    {"StreamOpened", DORVAN_OPEN_VIDEO, Ev(0, 0, 0), {"Manage.OnStreamEvent(#201,201)"}},
    {"StreamOpenedForMap", DORVAN_OPEN_VIDEO, Ev(2, 0, 0), {"Map.OnMsgArea(#201)", "Manage.OnStreamEvent(#201,201)"}},
    {"StreamOpenedWithOffset16Ignored", DORVAN_OPEN_VIDEO, Ev(2, 0, 0, "D1", At(16, 1)), {}},
    {"StreamOpenedForOthersIgnored", DORVAN_OPEN_VIDEO, Ev(16, 0, 0), {}},
    {"StreamEvent202Always", DORVAN_STREAM_CLOSED, Ev(16, 0, 0), {"Manage.OnStreamEvent(#202,202)"}},
    {"StreamClosedForOthersHidesRoomPane", DORVAN_CLOSE_VIDEO, Ev(16, 0, 0, "D1", At(40, 0x4300)), {"VideoRoom.Hide()"}},
    {"StreamClosedForMap", DORVAN_CLOSE_VIDEO, Ev(2, 0, 0, "D1", At(40, 0x4100)),
     {"Map.OnMsgArea(#203)", "Manage.OnStreamEvent(#203,203)"}},
    {"StreamEvent209ForOthersIgnored", DORVAN_STREAM_STATE, Ev(16, 0, 0), {}},
    {"StreamEvent209", DORVAN_STREAM_STATE, Ev(0, 0, 0), {"Manage.OnStreamEvent(#209,209)"}},
    {"RecordStarted", DORVAN_START_RECORDING, Ev(0, 0, 3, "D1", Texts("/rec/a.dav", "")),
     {"Manage.UpdateWndToolBar()", "Tree.OnRecordStarted(D1,3)", "Manage.OnChannelAlarm(D1,3,5)"},
     {"1039 0/1/3/0 D1 |Start RecordSuccess Path:/rec/a.dav"}},
    {"AlarmRecordStarted", DORVAN_START_SERVICE_RECORDING, Ev(0, 0, 3, "D1", Texts("/rec/b.dav", "")),
     {"Manage.UpdateWndToolBar()", "Tree.OnRecordStarted(D1,3)", "Manage.OnChannelAlarm(D1,3,5)"},
     {"1039 0/1/3/0 D1 |Start RecordSuccess Path:/rec/b.dav"}},
    {"RecordStopped", DORVAN_STOP_RECORDING, Ev(0, 0, 3, "D1", Texts("/rec/a.dav", "")),
     {"Manage.UpdateWndToolBar()", "Tree.OnRecordStopped(D1,3)", "Manage.OnChannelAlarm(D1,3,5)"},
     {"1040 0/1/3/0 D1 |End RecordSuccess Path:/rec/a.dav"}},
    {"RecordStopFailedOnlyLogs", DORVAN_STOP_SERVICE_RECORDING, Ev(0, 2, 3, "D1", Texts("/rec/a.dav", "")), {},
     {"1040 1/1/3/0 D1 |End RecordFail Path:/rec/a.dav"}},
    {"ClientBlock216Freed", DORVAN_BLOCK_RETURNED, Ev(0, 0, 0, "D1", BlockAt(16, "mine")), {}, {}, 1},
    {"ClientBlock518Freed", DORVAN_ZOOM_RECT, Ev(0, 0, 0, "D1", BlockAt(16, "mine")), {}, {}, 1},
    {"MapDownload", DORVAN_MAP_DOWNLOAD_PICTURE, Ev(0, 0, 0), {"Map.OnMsgArea(#302)"}},
    {"MapEvent1000401", DORVAN_MAP_EVENT, Ev(0, 0, 0), {"Map.OnMsgArea(#1000401)"}},

    // Record search, playback and download.
    {"RecordQuery", DORVAN_RECORD_SEARCH, Ev(0, 0, 0),
     {"Playback.OnRecordQueryResult(#501)", "Download.OnRecordQueryResult(#501)", "Slice.OnRecordQueryResult(#501)",
      "Alarm.OnRecordSearchResult(#501)"}},
    {"RecordQueryWindowsClosed", DORVAN_RECORD_SEARCH, Ev(0, 0, 0), {}, {}, 0, false, 0, {},
     {SLOT_PLAYBACK, SLOT_VIDEO_DOWNLOAD, SLOT_SLICE_ANALYSE, SLOT_ALARM}},
    {"PlaybackStartedInSlice", DORVAN_START_PLAYBACK, Ev(0, 0, 0, "D1", At(32, 0x5100, BlockAt(20, "req"))),
     {"Slice.OnStartPlaybackResult(#502)"}, {}, 1},
    {"PlaybackStartedInRoomPane", DORVAN_START_PLAYBACK, Ev(0, 0, 0, "D1", At(32, 0x4200, BlockAt(20, "req"))),
     {"PlaybackRoom.HandlePlayResult(16896,0,0)"}, {}, 1},
    {"PlaybackStarted", DORVAN_START_PLAYBACK, Ev(0, 0, 0, "D1", At(32, 0x4100, BlockAt(20, "req"))),
     {"PlaybackRoom.HandlePlayResult(16640,0,0)", "Playback.OnStartPlaybackResult(#502)",
      "Ctrl.SetWndStateIcon(16640,1,0,1)", "Ctrl.GetWndIndex(16640)", "Ctrl.SetWndIdle(7,0)"},
     {}, 1},
    {"PlaybackStartFailed", DORVAN_START_PLAYBACK, Ev(0, 3, 0, "D1", At(32, 0x4100)),
     {"PlaybackRoom.HandlePlayResult(16640,3,0)", "Playback.OnStartPlaybackResult(#502)"}},
    {"PausedInSlice", DORVAN_PAUSE_PLAYBACK, Ev(0, 0, 0x5100), {"Slice.OnPauseResult(#503)"}},
    {"Paused", DORVAN_PAUSE_PLAYBACK, Ev(0, 0, 0x4100), {"Playback.OnPauseResult(#503)"}},
    {"StoppedInSliceHidesRoomPane", DORVAN_STOP_PLAYBACK, Ev(0, 0, 0x5100, "D1", At(40, 0x4200)),
     {"Slice.OnStopPlaybackResult(#504)", "PlaybackRoom.Hide()"}},
    {"PlaybackStopped", DORVAN_STOP_PLAYBACK, Ev(0, 0, 0x4100),
     {"PlaybackRoom.HandlePlayResult(16640,0,1)", "Playback.OnStopPlaybackResult(#504)",
      "Ctrl.SetWndStateIcon(16640,1,0,0)", "Ctrl.GetWndIndex(16640)", "Ctrl.SetWndIdle(7,1)", "Ctrl.RefreshWnd(7)"}},
    {"ProgressInSlice", DORVAN_PLAY_PROGRESS, Ev(0, 1, 0, "D1", At(32, 0x5100)), {"Slice.OnPlayProgress(#506)"}},
    {"EndOfFileInRoomPaneHidesIt", DORVAN_PLAY_PROGRESS, Ev(0, 1, 0, "D1", At(32, 0x4200)),
     {"PlaybackRoom.Hide()", "Playback.OnPlayProgress(#506)"}},
    {"PositionInRoomPane", DORVAN_PLAY_PROGRESS, Ev(0, 0, 0, "D1", At(32, 0x4200)), {"Playback.OnPlayProgress(#506)"}},
    {"DownloadStarted", DORVAN_START_DOWNLOAD, Ev(0, 0, 0), {"Download.OnDownloadStartResult(#509)"}},
    {"DownloadStopped", DORVAN_STOP_DOWNLOAD, Ev(0, 0, 0), {"Download.OnDownloadStopResult(#510)"}},
    {"DownloadProgress", DORVAN_DOWNLOAD_PROGRESS, Ev(0, 0, 0), {"Download.OnDownloadProgress(#511)"}},
    {"NothingFor512", 512, Ev(0, 0, 0), {}},
    {"SliceStep", DORVAN_SLICE_ANALYSE_STEP, Ev(0, 0, 0), {"Slice.OnAnalyseStepResult(#515)"}},
    {"SliceControl", DORVAN_SLICE_PLAY_CONTROL, Ev(0, 0, 0), {"Slice.OnPlayControlResult(#517)", "Map.OnMsgArea(#517)"}},

    // PTZ and voice talk.
    {"PresetDone", DORVAN_PTZ_PRESET, Ev(0, 0, 0, "D1", At(40, 2)), {"Ptz.OnPresetOperationDone(2,0)"}},
    {"PresetFailed", DORVAN_PTZ_PRESET, Ev(0, 9, 0, "D1", At(40, 2)), {"Ptz.OnPresetOperationFailed()"}},
    {"PresetCallFailedSilently", DORVAN_PTZ_PRESET, Ev(0, 9, 0, "D1", At(40, 1)), {}},
    {"PresetList", DORVAN_PRESET_LIST, Ev(0, 0, 4, "D1", BlockAt(16, "presets")), {"Ptz.OnPresetList([presets],4)"}, {}, 1},
    {"PresetListFailed", DORVAN_PRESET_LIST, Ev(0, 7, 4), {"Ptz.OnPresetList(null,0)"}},
    {"CruiseList", DORVAN_CRUISE_LIST, Ev(0, 0, 2, "D1", BlockAt(16, "<Cruise/>")), {"Ptz.OnCruiseList(<Cruise/>,D1,3)"}, {}, 1},
    {"CruiseListFailed", DORVAN_CRUISE_LIST, Ev(0, 7, 2), {}},
    {"CruiseStored", DORVAN_CRUISE_CHANGE, Ev(0, 0, 0), {"Cruise.RefreshLists()"}},
    {"CruiseStoreFailed", DORVAN_CRUISE_CHANGE, Ev(0, 1, 0), {"Cruise.OnCruiseResult()"}},
    {"TalkStarted", DORVAN_START_TALK, Ev(1, 0, 2),
     {"Engine.BeginTalk()", "Manage.OnVoiceTalkResult(1,true,true,D1,2)", "Manage.GetChannelDisplayName(D1,2,3)"},
     {"1032 0/0/0/0 D1 |StartTalkSuccess Device:Cam2"}},
    {"TalkStopFailed", DORVAN_STOP_TALK, Ev(1, 9, 2),
     {"Manage.OnVoiceTalkResult(1,false,false,D1,2)", "Manage.GetChannelDisplayName(D1,2,3)"},
     {"1033 1/0/0/0 D1 |StopTalkFail Device:Cam2"}},

    // Alarms.
    {"MotionAlarm", DORVAN_DEVICE_ALARM, Ev(0, 3, 1, "D1", At(32, 4, At(40, 1))),
     {"Engine.PushAlarmEvent(100,3,1,D1,4,1,1)", "Map.OnMsgArea(#801)", "Manage.OnChannelAlarm(D1,4,3)",
      "DeviceState.OnAlarm(D1,4,1,3)", "Alarm.UpdateAlarmCell(D1,4,1,3,1)", "Alarm.OnAlarmArrived(#801)"}},
    {"OuterAlarmOfHostZone", DORVAN_DEVICE_ALARM, Ev(0, 2, 1, "D1", At(32, 4, At(40, 2))),
     {"Engine.PushAlarmEvent(100,2,1,D1,4,1,2)", "Map.OnMsgArea(#801)", "Alarm.UpdateAlarmCell(D1,4,1,2,2)",
      "Alarm.OnAlarmArrived(#801)"}},
    {"OuterAlarmOfHostInput", DORVAN_DEVICE_ALARM, Ev(0, 2, 1, "D1", At(32, 4, At(40, 2, At(44, 1)))),
     {"Engine.PushAlarmEvent(100,2,1,D1,4,1,2)", "Map.OnMsgArea(#801)", "DeviceState.OnAlarm(D1,4,1,2)",
      "Alarm.UpdateAlarmCell(D1,4,1,2,2)", "Alarm.OnAlarmArrived(#801)"}},
    {"DisconnectAlarm", DORVAN_DEVICE_ALARM, Ev(0, 7, 1, "D1", At(32, 4, At(40, 1))),
     {"Engine.PushAlarmEvent(100,7,1,D1,4,1,1)", "Alarm.OnAlarmArrived(#801)"}},
    {"AlarmWithListsClosed", DORVAN_DEVICE_ALARM, Ev(0, 3, 1, "D1", At(32, 4, At(40, 1))),
     {"Engine.PushAlarmEvent(100,3,1,D1,4,1,1)", "Map.OnMsgArea(#801)", "Manage.OnChannelAlarm(D1,4,3)",
      "Alarm.OnAlarmArrived(#801)"},
     {}, 0, false, 0, {SLOT_DEVICE_STATE, SLOT_ALARM}},
    {"HostArmState", DORVAN_HOST_ARM_STATE, Ev(0, 0, 1, "H1", At(32, 5, At(40, 1))), {"Alarm.OnHostArmState(H1,5,1)"}},
    {"AllHostArmStates", DORVAN_HOST_ARM_STATE, Ev(0, 0, 0, "H1"), {"Alarm.RefreshHostArmStates()"}},
    {"ChannelArmed", DORVAN_ARMING, Ev(0, 3, 1, "D1", At(32, 4, At(36, 9))), {"Manage.GetChannelDisplayName(D1,4,3)"},
     {"1036 3/1/4/9 D1 |Motion DetectAlarmArm Device:Gate Channel:Cam4"}},
    {"AlarmInputArmed", DORVAN_ARMING, Ev(0, 2, 1, "D1", At(32, 4, At(36, 9))), {"Manage.GetChannelDisplayName(D1,4,4)"},
     {"1036 2/1/4/9 D1 |OuterAlarmAlarmArm Device:Gate Channel:Cam4"}},
    {"HostDisarmedWithoutChannel", DORVAN_ARMING, Ev(0, 8, 0, "D1", At(32, 4, At(36, 9))),
     {"Manage.GetChannelDisplayName(D1,4,6)"}, {"1036 8/0/4/9 D1 |HostAlarmAlarmDisArm Device:Gate"}},
    {"UnknownKindArmed", DORVAN_ARMING, Ev(0, 50, 1, "D1", At(32, 4)), {"Manage.GetChannelDisplayName(D1,4,3)"},
     {"1036 50/1/4/0 D1 |NothingAlarmArm Device:Gate Channel:Cam4"}},
    {"VideoLossArmed", DORVAN_ARMING, Ev(0, 1, 1, "D1", At(32, 4)), {"Manage.GetChannelDisplayName(D1,4,3)"},
     {"1036 1/1/4/0 D1 |Video LoseAlarmArm Device:Gate Channel:Cam4"}},
    {"VideoCoverDisarmed", DORVAN_ARMING, Ev(0, 4, 0, "D1", At(32, 4)), {"Manage.GetChannelDisplayName(D1,4,3)"},
     {"1036 4/0/4/0 D1 |VideoCoverAlarmDisArm Device:Gate Channel:Cam4"}},
    {"DisconnectionInStateTwoIsDisarmed", DORVAN_ARMING, Ev(0, 7, 2, "D1", At(32, 4)),
     {"Manage.GetChannelDisplayName(D1,4,3)"}, {"1036 7/2/4/0 D1 |DisconAlarmAlarmDisArm Device:Gate Channel:Cam4"}},
    {"IdmsKindArmed", DORVAN_ARMING, Ev(0, 101, 1, "U1", At(32, 2)), {"Manage.GetChannelDisplayName(U1,2,7)"},
     {"1036 101/1/2/0 U1 |InvalidCardAlarmAlarmArm Device:Gate Channel:Cam2"}},
    {"IdmsAlarm", DORVAN_IDMS_ALARM, Ev(0, 101, 0, "U1", At(32, 2, BlockAt(16, "info"))),
     {"Engine.PushAlarmEvent(100,101,1,U1,2,1,3)", "Alarm.AddIdmsAlarmInfo([info],U1,2,101)",
      "Alarm.OnIdmsAlarm(#807,K1)"},
     {}, 1},
    {"IdmsAlarmWithoutAlarmCentre", DORVAN_IDMS_ALARM, Ev(0, 101, 0, "U1", At(32, 2, BlockAt(16, "info"))),
     {"Engine.PushAlarmEvent(100,101,1,U1,2,1,3)"}, {}, 1, false, 0, {}, {SLOT_ALARM}},
    {"IdmsChannelState", DORVAN_IDMS_CHANNEL_STATE, Ev(0, 0, 0, "U1", Texts("1&2", "0&1")),
     {"Alarm.UpdateIdmsChannelState(U1,1&2,0&1,0)"}},

    // TV wall and Tunnel messages.
    {"TvWallList", DORVAN_TV_WALL_CONFIG, Ev(0, 0, 5, "", BlockAt(16, "walls")),
     {"TvWall.ResetSelectedWall()", "AlarmTv.ResetSelectedWall()", "AlarmOutTv.ResetSelectedWall()",
      "ConfigTv.ResetSelectedWall()", "Manage.OnTvWallConfig([walls],5)"},
     {}, 1},
    {"TvWallListFailed", DORVAN_TV_WALL_CONFIG, Ev(0, 1, 0, ""), {"Manage.OnTvWallConfig(null,0)"}},
    {"WallPicture", DORVAN_TV_WALL_PICTURE, Ev(0, 2, 0, "", At(16, 1)), {"TvWall.OnPictureDownloaded(0,2)"}},
    {"AlarmWallPicture", DORVAN_TV_WALL_PICTURE, Ev(0, 2, 0, "", At(16, 2)), {"AlarmTv.OnPictureDownloaded(0,2)"}},
    {"AlarmOutWallPicture", DORVAN_TV_WALL_PICTURE, Ev(3, 2, 0, "", At(16, 3)), {"AlarmOutTv.OnPictureDownloaded(3,2)"}},
    {"ConfigWallPicture", DORVAN_TV_WALL_PICTURE, Ev(0, 2, 0, "", At(16, 4)), {"ConfigTv.OnPictureDownloaded(0,2)"}},
    {"WallPictureForNobody", DORVAN_TV_WALL_PICTURE, Ev(0, 2, 0, "", At(16, 5)), {}},
    {"TvWallChanged", DORVAN_TV_WALL_CHANGED, Ev(0, 0, 0, ""), {}, {"903 0/0/0/0  |"}},
    {"TunnelVmsOperate", DORVAN_TV_WALL_SEND, Ev(0, 0, 9, "", BlockAt(16, "type=1500 ok")),
     {"TunnelParts.GetTunnelCmdType(type=1500 ok)", "TunnelParts.Create(1500)", "Tunnel.Parse(type=1500 ok)",
      "ConfigTvWall.ApplyVmsOperate(1500,9)", "Tunnel.Delete()"},
     {}, 1},
    {"TunnelVmsOperateNotParsed", DORVAN_TV_WALL_SEND, Ev(0, 0, 9, "", BlockAt(16, "type=1500 bad")),
     {"TunnelParts.GetTunnelCmdType(type=1500 bad)", "TunnelParts.Create(1500)", "Tunnel.Parse(type=1500 bad)",
      "Tunnel.Delete()"},
     {}, 1},
    {"TunnelAlarm", DORVAN_TV_WALL_SEND, Ev(0, 0, 9, "", BlockAt(16, "type=1001 ok")),
     {"TunnelParts.GetTunnelCmdType(type=1001 ok)", "TunnelParts.Create(1001)", "Tunnel.Parse(type=1001 ok)",
      "Tunnel.Delete()"},
     {}, 1},
    {"TunnelAlarmVerify", DORVAN_TV_WALL_SEND, Ev(0, 0, 9, "", BlockAt(16, "type=1002 ok")),
     {"TunnelParts.GetTunnelCmdType(type=1002 ok)", "TunnelParts.Create(1002)", "Tunnel.Parse(type=1002 ok)",
      "Tunnel.Delete()"},
     {}, 1},
    {"TunnelOtherType", DORVAN_TV_WALL_SEND, Ev(0, 0, 9, "", BlockAt(16, "type=1234 ok")),
     {"TunnelParts.GetTunnelCmdType(type=1234 ok)"}, {}, 1},
    {"TunnelWithoutText", DORVAN_TV_WALL_SEND, Ev(0, 0, 9, ""), {}},

    // Face detection.
    {"FaceStripShown", DORVAN_FACE_DETECT_ON, Ev(0, 0, 0), {"Manage.UpdateWndToolBar()", "Manage.OnFaceDetectShow(#1101)"}},
    {"FaceStripFailed", DORVAN_FACE_DETECT_OFF, Ev(0, 1, 0), {}},
    {"Face", DORVAN_FACE_FOUND, Ev(0, 0, 0), {"Faces.AddFace(#1103)"}},

    // The client's own workers.
    {"RefusedVideoJob", DORVAN_WORKER_REFUSAL, Ev(0, 0, 0), {}},
    {"TasksChanged", DORVAN_TASKS_REARMED, Ev(0, 0, 0), {"Alarm.FillTaskAndPlanLists()"}},
    {"TasksSaved", DORVAN_TASKS_SAVED, Ev(0, 0, 0),
     {"ConfigAlarm.FillTaskCombo()", "AlarmPlan.FillPlanCombo()", "Alarm.FillTaskAndPlanLists()"}},
    {"NothingFor1527", DORVAN_TASK_STATES_CHANGED, Ev(0, 0, 0), {}},
    {"GlobalSettingsSaved", DORVAN_GLOBAL_ALARM_SAVED, Ev(0, 0, 0), {"GlobalAlarm.OnSaveFinished()"}},
    {"TaskMenuCheck", DORVAN_TASK_MENU_CHECK, Ev(0, 7, 1), {"Bottom.SetTaskMenuCheck(7,1)"}},
    {"RelationsSaved", DORVAN_RELATE_ALARM_SAVED, Ev(0, 0, 0), {"RelateAlarm.OnSaveFinished()"}},
    {"LinkageToAlarmCentre", DORVAN_ALARM_LINKAGE, Ev(0, 3, 2), {"Alarm.QueueAlarmVideo(#1536)"}},
    {"LinkagePopUp", DORVAN_ALARM_LINKAGE, Ev(0, 3, 3), {"Alarm.PopUpWindow()"}},
    {"LinkageToMap", DORVAN_ALARM_LINKAGE, Ev(0, 3, 4), {"Map.OnMapAlarm(#1536)"}},
    {"LinkageToNoTarget", DORVAN_ALARM_LINKAGE, Ev(0, 3, 1), {}},
    {"LinkageEndedForPopUp", DORVAN_ALARM_LINKAGE_END, Ev(0, 3, 3), {}},
    {"LinkageEnded", DORVAN_ALARM_LINKAGE_END, Ev(0, 3, 2), {"Alarm.OnAlarmLinkageEvent(#1537,false)"}},
    {"LinkageRecord", DORVAN_ALARM_LINKAGE_TIMEOUT, Ev(0, 3, 2), {"Alarm.OnAlarmLinkageEvent(#1551,true)"}},
    {"LinkageEndedOnMap", DORVAN_ALARM_LINKAGE_TIMEOUT, Ev(0, 3, 4), {"Map.OnMapAlarmEnd(#1551)"}},
    {"AlarmStatesChanged", DORVAN_ALARM_STATES_CHANGED, Ev(0, 0, 0), {"DeviceState.RefreshRows()", "Alarm.RefreshAlarmCells()"}},
    {"PlanTasksChanged", DORVAN_PLAN_TASKS_CHANGED, Ev(0, 0, 0), {"AlarmPlan.ReloadTasks()", "Alarm.FillTaskAndPlanLists()"}},
    {"PlansSaved", DORVAN_PLANS_SAVED, Ev(0, 0, 0), {"AlarmPlan.FillPlanCombo()", "Alarm.FillTaskAndPlanLists()"}},
    {"PlanMenuCheck", DORVAN_PLAN_MENU_CHECK, Ev(0, 8, 0), {"Bottom.SetTaskMenuCheck(8,0)", "Alarm.FillTaskAndPlanLists()"}},
    {"NothingFor1543", DORVAN_PLAN_STATES_CHANGED, Ev(0, 0, 0), {}},
    {"ReopenAlarmVideos", DORVAN_ALARM_VIDEOS_REOPEN, Ev(0, 0, 0), {"Alarm.ReopenAlarmVideos()"}},
    {"AlarmBatchEnd", DORVAN_ENGINE_ALARM, Ev(0, 3, 1, "D1", At(32, 4, At(40, 2, BlockAt(16, "records", Texts(kTime, "Last"))))),
     {"Alarm.PopUpWindow()", "Alarm.OnLastAlarmEvent([records],D1,4,3,2024-01-02 03:04:05,1,2)"}, {}, 1},
    {"EngineAlarmOfUnitWithPreview", DORVAN_ENGINE_ALARM, Ev(0, 3, 3, "D1", At(32, 4, Texts(kTime, "yuyan"))),
     {"Alarm.PopUpWindow()", "Alarm.OnAlarmEvent(2024-01-02 03:04:05,D1,4,3,3,0,true)",
      "Alarm.OnHostAlarmEvent(2024-01-02 03:04:05,D1,4,3,true)"}},
    {"EngineAlarm", DORVAN_ENGINE_ALARM, Ev(0, 3, 1, "D1", At(32, 4, Texts(kTime, ""))),
     {"Alarm.PopUpWindow()", "Alarm.OnAlarmEvent(2024-01-02 03:04:05,D1,4,3,1,0,false)"}},
    {"EngineAlarmWithoutLinks", DORVAN_ENGINE_ALARM_NO_LINKS, Ev(0, 3, 3, "D1", At(32, 4, Texts(kTime, "yuyan!"))),
     {"Alarm.PopUpWindow()", "Alarm.OnAlarmEvent(2024-01-02 03:04:05,D1,4,3,3,1,false)"}},
    {"BatchEndWithoutAlarmCentre", DORVAN_ENGINE_ALARM_NO_LINKS, Ev(0, 3, 1, "D1", BlockAt(16, "records", Texts(kTime, "Last"))), {}, {}, 1,
     false, 0, {}, {SLOT_ALARM}},
    {"ConfigFilesDeleted", DORVAN_DELETE_CONFIG_FILES, Ev(0, 0, 0), {"Alarm.DeleteConfigFiles()"}},
    {"UnknownCode", 4242, Ev(0, 0, 0), {}},
};

// Adds the row as a parameter to the common fixture. The base stays free of parameters so that the
// plain tests further down can use it as well.
class EventRoutingTable : public EventRoutingBase, public ::testing::WithParamInterface<RouteCase>
{
};

// Prepares the state a row asks for, routes its record once and checks calls, requests and memory
// together. A block that is leaked or freed twice thus fails the same case that checks the
// windows.
TEST_P(EventRoutingTable, CallsTheWindowsInOrderSendsItsRequestsAndFreesItsBlocks)
{
    const RouteCase& c = GetParam();
    m_reloadResult = c.reload;
    firstOrgDone = c.firstDone;
    for (WindowSlot slot : c.uncreated)
        Uncreate(slot);
    for (WindowSlot slot : c.absent)
        Remove(slot);
    // Destroying windows above may add entries, so the log is emptied again after that step.
    m_log.clear();

    // Lives until the end of the test, where it frees whatever the routing was not meant to free,
    // after the checks below have been made.
    TestBlocks blocks;
    tagLogicMsg record = MakeLogicMsg(c.code);
    c.fill(record, blocks);
    // The counters run on across tests, so only the difference over the one Route call says
    // anything about this case.
    const tagDorvanBlockCounts before = DorvanBlockCounts();
    m_router->Route(record);
    const tagDorvanBlockCounts after = DorvanBlockCounts();

    EXPECT_EQ(m_log, c.calls);
    EXPECT_EQ(Requests(), c.requests);
    EXPECT_EQ(after.freed - before.freed, c.freed);
    // A free of something that is not a live block would show here, even if the number of proper
    // frees is right.
    EXPECT_EQ(after.badFrees, before.badFrees);
    // Ties the count to the blocks of this case: the right number of frees could also come from
    // other blocks. With one block and freed 1, none may still be held; with freed 0, the one must
    // be.
    EXPECT_EQ(blocks.StillHeld(), blocks.Count() - c.freed);
}

// Uses the row's name as the suffix, so a single case can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Codes, EventRoutingTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

using EventRoutingFlags = EventRoutingBase;

TEST_F(EventRoutingFlags, OrganisationLoadSetsBothFlagsAndTheFirstLoadRunsOnce)
{
    // Counts across the outer load, the one nested in it and the later one, so a single check at
    // the end covers both ways of running the steps twice.
    int readyCalls = 0;
    tagLogicMsg reload = MakeLogicMsg(DORVAN_ORGANISATION_CHANGED);
    // A load routed while the first-time steps still run (a nested message
    // loop of the bottom bar) must not run them again.
    auto* bottom = static_cast<BottomDouble*>(m_windows[SLOT_BOTTOM_TOOL].get());
    bottom->onLoginReady = [&] {
        ++readyCalls;
        // The flag is still false while the steps run, so it cannot be what holds the nested load
        // back. If nothing else did, the nested load would call this hook again and the recursion
        // would not end.
        EXPECT_FALSE(firstOrgDone);
        tagLogicMsg nested = MakeLogicMsg(DORVAN_ORGANISATION_CHANGED);
        m_router->Route(nested);
    };

    m_router->Route(reload);
    EXPECT_TRUE(orgLoaded);
    EXPECT_TRUE(firstOrgDone);
    // By now the flag is set, so this load takes the path of a later one.
    m_router->Route(reload);
    EXPECT_EQ(readyCalls, 1);
    EXPECT_EQ(m_loginReadyCalls, 1) << "the application's login is ready once";
}

// Only event 402 may set the flags. If the login's reload set them too, the 402 that follows a
// login would no longer count as the first load and its first-time steps would be skipped.
TEST_F(EventRoutingFlags, LoginReloadLeavesTheFlagsAlone)
{
    tagLogicMsg login = MakeLogicMsg(DORVAN_PLATFORM_CONNECTION);
    login.arg1 = 2;
    m_router->Route(login);
    EXPECT_FALSE(orgLoaded);
    EXPECT_FALSE(firstOrgDone);
}

TEST_F(EventRoutingFlags, AlarmCommandCarriesTheLocalTimeAndAFullLengthIdKeepsItsZero)
{
    // With time standing still, the second cannot change between reading the expected time and
    // routing the alarm.
    kavo::CFrozenClock frozen;
    kavo::CClock::SetNowMs(1700000000000);
    SYSTEMTIME now{};
    // The expected text comes from the local time of the same clock, so the test does not depend
    // on the machine's time zone.
    GetLocalTime(&now);
    char expected[64];
    std::snprintf(expected, sizeof(expected), "%04d-%02d-%02d %02d:%02d:%02d", now.wYear, now.wMonth, now.wDay,
                  now.wHour, now.wMinute, now.wSecond);

    tagLogicMsg alarm = MakeLogicMsg(DORVAN_DEVICE_ALARM);
    alarm.arg1 = 3;
    // Fills the id field to its last byte, leaving no terminating zero. The routing has to stop at
    // the end of the field by itself.
    std::memset(alarm.deviceId, 'd', sizeof(alarm.deviceId));
    m_router->Route(alarm);

    EXPECT_STREQ(m_engine->last.timeText, expected);
    // The command must hold 31 characters and then a zero; without that zero the string built here
    // would run on into the following bytes.
    EXPECT_EQ(std::string(m_engine->last.deviceId), std::string(31, 'd'));
}

// The login's events come through the event window as the module sends them:
// 103 (reloaded with the platform connection) and right after it 402. The
// change 402 tells of came in before the reload began, so the tree holds it:
// no second reload, and the first-time steps still run. A change that comes
// in later, even while a reload runs, is loaded.
class EventRoutingThroughTheWindow : public EventRoutingBase
{
protected:
    // The base fixture creates the router, so it has to run before the window can be given one.
    void SetUp() override
    {
        EventRoutingBase::SetUp();
        m_context->m_msgWnd.SetRouter(m_router.get());
    }
    // Detaches the router first. The base destroys it, and the event window, which lives in the
    // context a little longer, would keep a pointer to a dead object.
    void TearDown() override
    {
        m_context->m_msgWnd.SetRouter(nullptr);
        EventRoutingBase::TearDown();
    }
    // Only queues the record. Nothing is routed until the test drains the queue, so several events
    // can be waiting before the first one is handled.
    void Receive(int code, int arg1 = 0)
    {
        tagLogicMsg record = MakeLogicMsg(code);
        record.arg1 = arg1;
        m_context->m_msgWnd.PushMessage(&record);
    }
    // Counts entries equal to the whole text, arguments included.
    long Count(const std::string& call) const { return std::count(m_log.begin(), m_log.end(), call); }
};

TEST_F(EventRoutingThroughTheWindow, TheLoginsOrganisationChangeCostsNoSecondReload)
{
    // Both events are queued before the drain, so the change was already in when the reload for
    // 103 started. That order is what makes a second reload needless.
    Receive(DORVAN_PLATFORM_CONNECTION, 2);
    Receive(DORVAN_ORGANISATION_CHANGED);
    m_context->m_msgWnd.DrainQueue();
    EXPECT_EQ(Count("Directory.Reload()"), 1);
    EXPECT_EQ(Count("Tree.WM305(0)"), 1) << "the tree is refilled once";
    // Skipping the reload must not swallow the event: the map still hears of 402, and the steps of
    // a first load still follow.
    EXPECT_EQ(Count("Map.OnMsgArea(#402)"), 1);
    EXPECT_EQ(Count("Bottom.OnLoginReady()"), 1);
    EXPECT_EQ(Count("Lamps.RefreshDevice(null)"), 1);
    EXPECT_TRUE(orgLoaded);

    m_log.clear();
    // This change comes in after the reload has ended, so it may hold news and must be loaded.
    Receive(DORVAN_ORGANISATION_CHANGED);
    m_context->m_msgWnd.DrainQueue();
    EXPECT_EQ(Count("Directory.Reload()"), 1) << "a later change is loaded";
    EXPECT_EQ(Count("Tree.WM305(0)"), 1);
}

TEST_F(EventRoutingThroughTheWindow, AChangeThatCameInWhileTheReloadRanIsLoadedAgain)
{
    bool told = false;
    m_duringReload = [&] {
        // exchange returns the old value, so the change is sent during the first reload and not
        // during the second. Sending one each time would cause reload after reload, and the drain
        // would not end.
        if (!std::exchange(told, true))
            Receive(DORVAN_ORGANISATION_CHANGED);
    };
    Receive(DORVAN_PLATFORM_CONNECTION, 2);
    m_context->m_msgWnd.DrainQueue();
    // One reload for the login and one for the change: the first may have read the tree before the
    // change was made.
    EXPECT_EQ(Count("Directory.Reload()"), 2);
}

// The first load lays the live view's controls out only when the local
// setting reads exactly "0".
TEST_F(EventRoutingFlags, FirstLoadLaysTheLiveViewOutOnlyForTheSettingZero)
{
    // The empty text and "00" would both count as zero if the setting were read as a number; they
    // must not lay anything out.
    const std::pair<const wchar_t*, bool> cases[] = {{L"0", true}, {L"1", false}, {L"", false}, {L"00", false}};
    for (const auto& [setting, laidOut] : cases) {
        SCOPED_TRACE(kavo::ToNarrow(setting, CP_UTF8));
        // Makes each round a first load again. From the second setting on, the flag left by the
        // round before would skip the steps under test.
        firstOrgDone = false;
        m_layoutSetting = setting;
        m_log.clear();
        tagLogicMsg reload = MakeLogicMsg(DORVAN_ORGANISATION_CHANGED);
        m_router->Route(reload);
        // Shows that the first-time steps did run, so a missing layout call is due to the setting
        // and not to a load that counted as a later one.
        EXPECT_NE(std::find(m_log.begin(), m_log.end(), "Bottom.OnLoginReady()"), m_log.end());
        EXPECT_EQ(std::find(m_log.begin(), m_log.end(), "Manage.LayoutControls()") != m_log.end(), laidOut);
    }
}

// Event 412 reaches the log window only while it has its window.
TEST_F(EventRoutingFlags, LogEventNeedsTheLogWindow)
{
    // The object remains and the logWindow part still returns it, so a check for null alone would
    // not be enough to hold the event back.
    m_logWindow->DestroyWindow();
    tagLogicMsg event = MakeLogicMsg(DORVAN_LOG_EVENT);
    event.arg1 = 4;
    m_router->Route(event);
    EXPECT_TRUE(m_log.empty());
}

// The words of the routing's log lines are the language's.
TEST_F(EventRoutingFlags, LogLineWordsAreTranslated)
{
    CLangTestFolder folder;
    // The marked words differ from the built-in English ones, so a word that bypasses the
    // translation shows up in the line.
    folder.WriteLanguage("Chinese", "[String]\nStart Record=SR-T\nSuccess=OK-T\nFail=KO-T\nPath=P-T\n");
    folder.Select(1);
    // Any result other than 0 means failure. The posted request carries 1 for it and not the 4
    // itself.
    for (int result : {4, 0}) {
        tagLogicMsg event = MakeLogicMsg(DORVAN_START_RECORDING);
        event.arg1 = result;
        event.arg2 = 3;
        event.SetPathText("/r/a.dav");
        // Drops the request of the round before, since the check below expects exactly one.
        DorvanClearPostedRequests(StandIn(*m_context));
        m_router->Route(event);
        // For result 4 the text is "1039 1/1/3/0  |SR-TKO-T P-T:/r/a.dav". The two blanks before
        // the bar stand around an empty device id, as this record names no device.
        EXPECT_EQ(Requests(), std::vector<std::string>{std::string("1039 ") + (result ? "1" : "0") +
                                                       "/1/3/0  |SR-T" + (result ? "KO-T" : "OK-T") +
                                                       " P-T:/r/a.dav"});
    }
}

TEST_F(EventRoutingFlags, TunnelTextIsNeverReadPastItsBlock)
{
    TestBlocks blocks;
    tagLogicMsg tunnel = MakeLogicMsg(DORVAN_TV_WALL_SEND);
    // The text is longer than the 16 bytes of the block, so the block ends up full and without a
    // terminating zero.
    tunnel.arg3 = blocks.Make("xxxxxxxxxxxxxxxxxxxxxxxx", 16);
    m_router->Route(tunnel);
    ASSERT_FALSE(m_log.empty());
    // Exactly 16 characters may arrive: fewer would mean that text was cut off, more that reading
    // went on behind the block.
    EXPECT_EQ(m_log[0], "TunnelParts.GetTunnelCmdType(" + std::string(16, 'x') + ")");
    // The text has no type the routing handles, yet the block must be freed all the same.
    EXPECT_EQ(blocks.StillHeld(), 0u);
}

} // namespace
