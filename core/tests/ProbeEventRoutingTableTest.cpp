// Blind probes: the routing of event records by code to the windows of the
// window table, the requests it sends and the blocks it frees.

#include "core/context/CommonData.h"
#include "core/context/OrgFlags.h"
#include "core/events/AlarmCommand.h"
#include "core/events/EventRouting.h"
#include "core/tests/EventRoutingTestDoubles.h"
#include "core/tests/LangTestFolder.h"
#include "platform/dorvan/MemoryBlock.h"
#include "testsupport/FakeDorvan.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

// Sends event records through the real queue into the event routing and compares which window
// methods are called, in which order, which requests go to the module and which memory blocks are
// freed. Each window slot holds a double that writes a line into one shared call log, and a fake
// module collects the requests. The routing's outside calls, such as reloading the organisation or
// starting a talk, are replaced by callbacks that write to the same log or return fixed values. A
// test builds a record, calls Route, which pushes and drains in one go, and then reads the log,
// the requests and the block counts.
class EngineDouble : public IAlarmEngineService
{
public:
    void Start(const wchar_t*) override {}
    void Stop() override {}
    // Keeps a copy of each command, as tests read the commands after the routing has finished. The
    // other methods of the double do nothing.
    void PushAlarmEvent(const tagAlarmCommand& command) override { pushed.push_back(command); }
    int SetTreeArm(const char*, int, int, int, int, bool) override { return 0; }
    std::vector<tagAlarmCommand> pushed;
};

class ProbeEventRoutingTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These flags live outside the fixture, so an earlier test may have left them set. The
        // block that runs for the first organisation change would then be skipped here.
        orgLoaded = false;
        firstOrgDone = false;
        // Words without an entry, such as "HostAlarm" or "StartTalk", come out as their own key,
        // which is why some expected texts mix German and English.
        m_lang.WriteLanguage("English", "[String]\nStart Record=Aufnahme\nSuccess=Gut\nPath=Pfad\nFail=Schlecht\n"
                                        "End Record=Ende\nMotion Detect=Bewegung\nAlarmArm=scharf\n"
                                        "Device=Geraet\nChannel=Kanal\n");
        m_lang.Select(2);
        m_context = CTestContextBuilder()
                        .Module(&m_module)
                        .Routing([this](CCommonData& context) {
                            tagRouterParts parts;
                            parts.reloadOrganisation = [this] {
                                m_log.push_back("Reload");
                                // Read at the time of the call, so a test can make the reload fail
                                // by setting the member to -1 before it routes the event.
                                return m_reloadResult;
                            };
                            parts.beginTalk = [this] { m_log.push_back("Engine.BeginTalk"); };
                            parts.endTalk = [this] { m_log.push_back("Engine.EndTalk"); };
                            parts.onUserDeleted = [this] { m_log.push_back("OnUserDeleted"); };
                            // The log window is found through this callback and has no slot.
                            // Returning null stands for a window that is not open.
                            parts.logWindow = [this]() -> CWnd* { return m_logWindowOn ? &m_logWindow : nullptr; };
                            parts.layoutSetting = [] { return CString(L"0"); };
                            parts.lampSectionSwitches = [] { return LampSwitchArray{1, 0, 1, 0, 1}; };
                            parts.getTunnelCmdType = [](const char* text) {
                                // Reads just the leading number: "1500 ok" gives type 1500 and
                                // "77" gives 77.
                                return std::atoi(text);
                            };
                            parts.createTunnelMessage = [this](int type) -> std::unique_ptr<ITunnelMessage> {
                                // For other types no message object is created. The routing must
                                // cope with the null pointer and still free the block.
                                if (type == 1001 || type == 1002 || type == 1500)
                                    return std::make_unique<TunnelDouble>(m_log, type);
                                return nullptr;
                            };
                            return std::make_unique<CEventRouting>(context, std::move(parts));
                        })
                        .Parts([this](tagContextParts& parts) {
                            parts.createAlarmEngine = [this](CCommonData&) {
                                auto engine = std::make_unique<EngineDouble>();
                                // Borrowed for the checks; the context receives the engine itself.
                                m_engine = engine.get();
                                return engine;
                            };
                        })
                        .Build();
        Place(SLOT_LOGIN, m_login);
        Place(SLOT_DEVICE_TREE, m_tree);
        Place(SLOT_MANAGE, m_manage);
        Place(SLOT_PICTURE, m_map);
        Place(SLOT_PLAYBACK, m_playback);
        Place(SLOT_TASK, m_task);
        Place(SLOT_PTZ_CONTROL, m_ptz);
        Place(SLOT_BOTTOM_TOOL, m_bottom);
        Place(SLOT_VIDEO_DOWNLOAD, m_download);
        Place(SLOT_DEVICE_STATE, m_deviceState);
        Place(SLOT_ALARM, m_alarm);
        Place(SLOT_LOCAL_FILE_SEARCH, m_localFiles);
        Place(SLOT_USER_FAVORITE, m_favorites);
        Place(SLOT_USER_HISTORY, m_history);
        Place(SLOT_SLICE_ANALYSE, m_slice);
        Place(SLOT_DEV_STATE_SHOW, m_lamps);
        Place(SLOT_VIDEO_FOR_ROOM, m_videoRoom);
        Place(SLOT_PLAYBACK_FOR_ROOM, m_playbackRoom);
        Place(SLOT_CONFIG_TV_WALL, m_configTvWall);
        Place(SLOT_SEARCH_ALARM, m_searchAlarm);
        Place(SLOT_CONFIG_ALARM, m_configAlarm);
        Place(SLOT_GLOBAL_ALARM, m_globalAlarm);
        Place(SLOT_RELATE_ALARM, m_relateAlarm);
        Place(SLOT_ALARM_PLAN, m_alarmPlan);
        Place(SLOT_PASSWORD, m_password);
        Place(SLOT_SOFT_UPDATE, m_update);
        Place(SLOT_TV_WALL, m_tvWall);
        Place(SLOT_ALARM_TV, m_alarmTv);
        Place(SLOT_ALARM_OUT_TV, m_alarmOutTv);
        Place(SLOT_CONFIG_TV, m_configTv);
        ASSERT_TRUE(m_logWindow.CreateHidden());
        // Drops whatever was logged while the windows were created and placed, so each test starts
        // from an empty log.
        m_log.clear();
    }
    // Resets the context while the window doubles, which are members of the fixture, still exist.
    void TearDown() override { m_context.reset(); }

    template <class W>
    void Place(WindowSlot slot, W& window)
    {
        // An assertion in a helper returns from the helper only. If creation fails, the slot stays
        // unset and SetUp goes on with the next window.
        ASSERT_TRUE(window.CreateHidden());
        m_context->SetWindow(slot, &window);
    }
    void Route(const tagLogicMsg& record)
    {
        // Goes through the real queue rather than calling the router directly. The drain follows
        // at once, so all effects are visible when Route returns.
        m_context->m_msgWnd.PushMessage(&record);
        m_context->m_msgWnd.DrainQueue();
    }
    static tagLogicMsg Event(int code, int result = 0, int arg1 = 0, int arg2 = 0)
    {
        tagLogicMsg record = MakeLogicMsg(code);
        record.result = result;
        record.arg1 = arg1;
        record.arg2 = arg2;
        // Gives each event the same device, which is the "D1" that appears in so many expected
        // lines.
        record.SetDeviceId("D1");
        return record;
    }
    // A block of the module holding a short text, as the module hands it over.
    static uint32_t Block(const char* text, size_t size = 32)
    {
        void* block = NewMemory(static_cast<int>(size));
        // Copies at most size - 1 characters, and strncpy fills the rest of that range with zeros.
        // The texts used here are far shorter than 31 characters, so they end in a zero.
        std::strncpy(static_cast<char*>(block), text, size - 1);
        // The 32-bit handle is what travels in the record. Once the event is routed, the block
        // belongs to the routing, which is expected to free it.
        return DorvanBlockHandle(block);
    }
    std::vector<tagLogicMsg> Requests() { return m_module.Requests(); }
    size_t IndexOf(const std::string& line) const
    {
        // Gives the position of the first match, or the size of the log when there is none.
        // Callers must compare with the size before they use it as an index.
        return static_cast<size_t>(std::find(m_log.begin(), m_log.end(), line) - m_log.begin());
    }
    bool Has(const std::string& line) const { return IndexOf(line) < m_log.size(); }

    CLangTestFolder m_lang;
    // Declared before the context so that the module still exists while the context is being
    // destroyed. The call log likewise stands above the doubles that write to it.
    CFakeDorvan m_module;
    CallLog m_log;
    int m_reloadResult = 0;
    bool m_logWindowOn = true;
    CTestContext m_context;
    EngineDouble* m_engine = nullptr;

    RecordingWnd m_login{m_log, "Login"};
    TreeDouble m_tree{m_log, "Tree"};
    ManageDouble m_manage{m_log, "Manage"};
    MapDouble m_map{m_log, "Map"};
    PlaybackDouble m_playback{m_log, "Playback"};
    RecordingWnd m_task{m_log, "Task"};
    PtzDouble m_ptz{m_log, "Ptz"};
    BottomDouble m_bottom{m_log, "Bottom"};
    DownloadDouble m_download{m_log, "Download"};
    DeviceStateDouble m_deviceState{m_log, "DeviceState"};
    AlarmDouble m_alarm{m_log, "Alarm"};
    TreePageDouble m_localFiles{m_log, "LocalFile"};
    WatcherDouble m_favorites{m_log, "Favorites"};
    WatcherDouble m_history{m_log, "History"};
    SliceDouble m_slice{m_log, "Slice"};
    LampPanelDouble m_lamps{m_log, "Lamps"};
    // The last argument is the pane handle the double answers to. An event that names 0x4300 must
    // hide this window; the playback pop-up below uses 0x4200.
    RoomDouble m_videoRoom{m_log, "VideoRoom", 0x4300u};
    PlaybackRoomDouble m_playbackRoom{m_log, "PlaybackRoom", 0x4200u};
    ConfigTvWallDouble m_configTvWall{m_log, "ConfigTvWall"};
    RecordingWnd m_searchAlarm{m_log, "SearchAlarm"};
    RecordingWnd m_logWindow{m_log, "Log"};
    ConfigAlarmDouble m_configAlarm{m_log, "ConfigAlarm"};
    SaveWaitDouble m_globalAlarm{m_log, "GlobalAlarm"};
    SaveWaitDouble m_relateAlarm{m_log, "RelateAlarm"};
    AlarmPlanDouble m_alarmPlan{m_log, "AlarmPlan"};
    PasswordDouble m_password{m_log, "Password"};
    UpdateDouble m_update{m_log, "Update"};
    WallDouble m_tvWall{m_log, "TvWall"};
    WallDouble m_alarmTv{m_log, "AlarmTv"};
    WallDouble m_alarmOutTv{m_log, "AlarmOutTv"};
    WallDouble m_configTv{m_log, "ConfigTv"};
};

TEST_F(ProbeEventRoutingTable, StreamOpenResults)
{
    tagLogicMsg withFlag = Event(201, 2);
    // arg3 lies at offset 16. When it is set, the event is dropped with result 2 as well as with
    // result 0, so it does not depend on the outcome.
    withFlag.arg3 = 1;
    Route(withFlag);
    withFlag.result = 0;
    Route(withFlag);
    Route(Event(201, 16));
    EXPECT_TRUE(m_log.empty()) << "offset 16 set, or result 16: nothing";

    // Result 2 reaches the map and the live view, while result 5 reaches the live view alone.
    Route(Event(201, 2));
    EXPECT_EQ(m_log, (CallLog{"Map.OnMsgArea(#201)", "Manage.OnStreamEvent(#201,201)"}));
    m_log.clear();
    Route(Event(201, 5));
    EXPECT_EQ(m_log, (CallLog{"Manage.OnStreamEvent(#201,201)"}));

    m_log.clear();
    Route(Event(209, 16));
    EXPECT_TRUE(m_log.empty());
    // Result 16 silences events 201 and 209, but 202 is passed on with it.
    Route(Event(202, 16));
    EXPECT_EQ(m_log, (CallLog{"Manage.OnStreamEvent(#202,202)"}));
}

TEST_F(ProbeEventRoutingTable, StreamCloseHidesThePopupPaneEvenWhenDropped)
{
    m_videoRoom.ShowWindow(SW_SHOW);
    m_log.clear();
    // Result 16 drops the event for the other windows. Since offset 40 names the pop-up's pane,
    // the pop-up must be hidden before that decision cuts the handling short.
    tagLogicMsg close = Event(203, 16);
    close.SetInt(40, 0x4300);
    Route(close);
    EXPECT_EQ(m_log, (CallLog{"VideoRoom.Hide()"}));
    EXPECT_FALSE(m_videoRoom.IsWindowVisible());

    m_videoRoom.ShowWindow(SW_SHOW);
    m_log.clear();
    close.result = 2;
    // One off from the pop-up's handle 0x4300: the pop-up stays visible, while result 2 lets the
    // map and the live view hear the event.
    close.SetInt(40, 0x4301);
    Route(close);
    EXPECT_EQ(m_log, (CallLog{"Map.OnMsgArea(#203)", "Manage.OnStreamEvent(#203,203)"}));
    EXPECT_TRUE(m_videoRoom.IsWindowVisible()) << "another pane";
}

TEST_F(ProbeEventRoutingTable, RecordingStartedUpdatesWindowsAndLogsTheOperation)
{
    tagLogicMsg started = Event(206, 0, 0, 3);
    started.SetPathText("/rec/a.dav");
    Route(started);
    EXPECT_EQ(m_log, (CallLog{"Manage.UpdateWndToolBar()", "Tree.OnRecordStarted(D1,3)",
                              "Manage.OnChannelAlarm(D1,3,5)"}));
    const std::vector<tagLogicMsg> requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    const tagLogicMsg& log = requests[0];
    // The operation log goes out as its own request. Offset 8 holds 0 for success, and channel 3
    // moves from arg2 of the event to the 64-bit field at offset 32.
    EXPECT_EQ(log.code, 1039);
    EXPECT_EQ(log.GetInt(8), 0);
    EXPECT_EQ(log.GetInt(12), 1);
    EXPECT_EQ(log.GetInt64(32), 3);
    EXPECT_EQ(log.GetDeviceId(), "D1");
    // Built from the translated parts: "Aufnahme" and "Gut" without a space between them, then a
    // space, "Pfad", a colon and the path from the event.
    EXPECT_EQ(log.GetLongText(), "AufnahmeGut Pfad:/rec/a.dav");
}

TEST_F(ProbeEventRoutingTable, FailedRecordingStopOnlyLogsTheFailure)
{
    tagLogicMsg stopped = Event(213, 0, 4, 2);
    stopped.SetPathText("/rec/b.dav");
    Route(stopped);
    EXPECT_TRUE(m_log.empty());
    const std::vector<tagLogicMsg> requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].code, 1040);
    // The event carries error 4, but the log request stores a plain 1 for failure.
    EXPECT_EQ(requests[0].GetInt(8), 1);
    EXPECT_EQ(requests[0].GetInt(12), 1);
    EXPECT_EQ(requests[0].GetInt64(32), 2);
    EXPECT_EQ(requests[0].GetLongText(), "EndeSchlecht Pfad:/rec/b.dav");
}

TEST_F(ProbeEventRoutingTable, LoginWhoseReloadFailsStopsAfterTheMap)
{
    // A failed reload must end the handling, since the trees would otherwise be refilled from data
    // that was not loaded.
    m_reloadResult = -1;
    Route(Event(103, 0, 2, 0));
    EXPECT_EQ(m_log, (CallLog{"Map.OnMsgArea(#103)", "Reload"}));
    EXPECT_TRUE(Requests().empty());
}

TEST_F(ProbeEventRoutingTable, LoginReloadRefreshesTheTreesInOrder)
{
    Route(Event(103, 0, 2, 0));
    const std::vector<std::string> order = {
        "Map.OnMsgArea(#103)",
        "Reload",
        "Tree.WM305(0)",
        "Tree.RebuildSearchIndex()",
        "Manage.WM305(0)",
        "Playback.ClearDeviceTree()",
        "Download.ClearDeviceTree()",
        "LocalFile.ClearDeviceTree()",
        "Alarm.WM305(0)",
        "Task.WM305(0)",
        "Manage.OpenChannelInWindow(0,0)",
        "DeviceState.ReloadDeviceList()",
        "Alarm.FillDeviceList()",
        "SearchAlarm.WM305(0)",
        "Ptz.RefreshForCurrentWnd()",
        "Manage.RefreshPlayingWnds()",
    };
    // Each line must be present and must not come before the previous one. Other calls may stand
    // in between, and the position used is that of the first occurrence.
    size_t last = 0;
    for (const std::string& line : order) {
        const size_t at = IndexOf(line);
        ASSERT_LT(at, m_log.size()) << line << " missing";
        EXPECT_GE(at, last) << line << " out of order";
        last = at;
    }
    // The login path reloads the trees just as event 402 does, but must not send the map a 402.
    EXPECT_FALSE(Has("Map.OnMsgArea(#402)"));
}

TEST_F(ProbeEventRoutingTable, LoginAnswerThatAsksForTheWallListSendsRequest903)
{
    // With 1 and 2 in arg1 and arg2 no reload happens; the wall list is requested instead. With 2
    // and 0, as in the tests above, the organisation is reloaded.
    Route(Event(103, 0, 1, 2));
    EXPECT_EQ(m_log, (CallLog{"Map.OnMsgArea(#103)"}));
    const std::vector<tagLogicMsg> requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    const tagLogicMsg expected = MakeLogicMsg(903);
    // Compares the whole record, so it would also catch the login event's device id slipping into
    // the request.
    EXPECT_EQ(std::memcmp(&requests[0], &expected, sizeof(expected)), 0) << "a zeroed record with only the code";
}

TEST_F(ProbeEventRoutingTable, FirstOrganisationChangeRunsTheFirstTimeBlockOnce)
{
    Route(Event(402));
    EXPECT_TRUE(orgLoaded.load());
    EXPECT_TRUE(firstOrgDone.load());
    const std::vector<std::string> order = {
        "Reload",
        "Tree.WM305(0)",
        "Map.OnMsgArea(#402)",
        "Manage.OpenChannelInWindow(0,0)",
        "Ptz.RefreshForCurrentWnd()",
        "Manage.RefreshPlayingWnds()",
        "Alarm.FilterAlarmList(0)",
        "SearchAlarm.WM305(0)",
        "Manage.OnTvWallConfig(null,0)",
        "Alarm.AppendIdmsRecord()",
        "Manage.ReloadTvWallConfig()",
        "Bottom.OnLoginReady()",
        "Manage.LayoutControls()",
        "Lamps.LayoutSections(1,0,1,0,1)",
        "Lamps.RefreshDevice(null)",
    };
    size_t last = 0;
    for (const std::string& line : order) {
        const size_t at = IndexOf(line);
        ASSERT_LT(at, m_log.size()) << line << " missing";
        EXPECT_GE(at, last) << line << " out of order";
        last = at;
    }
    // Stricter than the loop above: the two calls must be direct neighbours, with no other line
    // between them.
    EXPECT_EQ(IndexOf("Map.OnMsgArea(#402)") + 1, IndexOf("Manage.OpenChannelInWindow(0,0)"))
        << "the map right before the live view reopens";
    EXPECT_EQ(m_log.back(), "Lamps.RefreshDevice(null)");

    m_log.clear();
    // firstOrgDone is set by now, so the one-time steps must be missing while the refresh of trees
    // and lists runs again.
    Route(Event(402));
    EXPECT_FALSE(Has("Alarm.AppendIdmsRecord()"));
    EXPECT_FALSE(Has("Manage.ReloadTvWallConfig()"));
    EXPECT_FALSE(Has("Bottom.OnLoginReady()"));
    EXPECT_FALSE(Has("Manage.LayoutControls()"));
    EXPECT_FALSE(Has("Lamps.LayoutSections(1,0,1,0,1)"));
    EXPECT_TRUE(Has("Tree.WM305(0)"));
    EXPECT_TRUE(Has("Alarm.FillDeviceList()"));
    EXPECT_EQ(m_log.back(), "Lamps.RefreshDevice(null)");
}

TEST_F(ProbeEventRoutingTable, DeviceUpdateTellsTheTreeThenTheLiveView)
{
    // With 1 in arg1 the tree gets a message with the device id, so one device is updated. With 0
    // it gets a different message without an id. The live view hears both in the same way.
    Route(Event(404, 0, 1));
    EXPECT_EQ(m_log, (CallLog{"Tree.WM314(D1)", "Manage.WM305(0)"}));
    m_log.clear();
    Route(Event(404, 0, 0));
    EXPECT_EQ(m_log, (CallLog{"Tree.WM317(0)", "Manage.WM305(0)"}));
}

TEST_F(ProbeEventRoutingTable, OneDeviceStateChange)
{
    Route(Event(403, 0, 1));
    const std::vector<std::string> order = {
        "Tree.WM313(D1)",       "Playback.WM313(D1)",          "Download.WM313(D1)",
        "LocalFile.WM313(D1)",  "Manage.OpenChannelInWindow(0,0)", "Manage.ReopenDeviceVideos(D1)",
        "Ptz.RefreshForCurrentWnd()", "DeviceState.OnDeviceStateChanged(D1)",
        "Alarm.UpdateDeviceConnection(D1)", "Favorites.OnDeviceStateChanged(D1)",
        "History.OnDeviceStateChanged(D1)", "Map.OnMsgArea(#403)",
    };
    size_t last = 0;
    for (const std::string& line : order) {
        const size_t at = IndexOf(line);
        ASSERT_LT(at, m_log.size()) << line << " missing";
        EXPECT_GE(at, last) << line << " out of order";
        last = at;
    }
    EXPECT_EQ(m_log.back(), "Map.OnMsgArea(#403)");
}

TEST_F(ProbeEventRoutingTable, DeviceStateReportIsShownAndItsBlockFreed)
{
    // The checks use differences from this snapshot, so blocks freed earlier in the same process
    // do not matter.
    const tagDorvanBlockCounts before = DorvanBlockCounts();
    tagLogicMsg report = Event(421);
    report.arg3 = static_cast<int32_t>(Block("lamps"));
    Route(report);
    EXPECT_EQ(m_log, (CallLog{"Lamps.ShowDeviceState([lamps],1)"}));
    EXPECT_EQ(DorvanBlockCounts().freed, before.freed + 1);

    // Without the panel the block is freed all the same.
    m_context->SetWindow(SLOT_DEV_STATE_SHOW, nullptr);
    m_log.clear();
    // A fresh block is needed because routing the first report has already freed the old one.
    // Sending the same handle twice would count as a bad free.
    report.arg3 = static_cast<int32_t>(Block("lamps"));
    Route(report);
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(DorvanBlockCounts().freed, before.freed + 2);
    EXPECT_EQ(DorvanBlockCounts().badFrees, before.badFrees);
}

TEST_F(ProbeEventRoutingTable, LogWindowHearsEvent412OnlyWhenItExists)
{
    Route(Event(412, 0, 6));
    EXPECT_EQ(m_log, (CallLog{"Log.WM522(6)"}));
    m_log.clear();
    // Switched off between two equal events, so the routing has to ask the callback again each
    // time instead of remembering the window.
    m_logWindowOn = false;
    Route(Event(412, 0, 6));
    EXPECT_TRUE(m_log.empty());
}

TEST_F(ProbeEventRoutingTable, PresetResults)
{
    tagLogicMsg failed = Event(603, 0, 5);
    // Offset 40 tells which preset operation the answer belongs to. A failure is ignored for 1 and
    // reported for 2.
    failed.SetInt(40, 1);
    Route(failed);
    EXPECT_TRUE(m_log.empty());
    failed.SetInt(40, 2);
    Route(failed);
    EXPECT_EQ(m_log, (CallLog{"Ptz.OnPresetOperationFailed()"}));
    m_log.clear();
    tagLogicMsg done = Event(603, 0, 0);
    done.SetInt(40, 3);
    Route(done);
    EXPECT_EQ(m_log, (CallLog{"Ptz.OnPresetOperationDone(3,0)"}));
}

TEST_F(ProbeEventRoutingTable, MotionAlarmReachesEngineMapLiveViewAndAlarmCentre)
{
    // Alarm kind 3 with state 1. The kind shows up as the 3 in the expected lines, and the channel
    // 2 and device class 1 come from offsets 32 and 40.
    tagLogicMsg alarm = Event(801, 0, 3, 1);
    alarm.SetInt(32, 2);  // channel
    alarm.SetInt(40, 1);
    Route(alarm);
    EXPECT_EQ(m_log, (CallLog{"Map.OnMsgArea(#801)", "Manage.OnChannelAlarm(D1,2,3)",
                              "DeviceState.OnAlarm(D1,2,1,3)", "Alarm.UpdateAlarmCell(D1,2,1,3,1)",
                              "Alarm.OnAlarmArrived(#801)"}));
    ASSERT_EQ(m_engine->pushed.size(), 1u);
    const tagAlarmCommand& command = m_engine->pushed[0];
    // The command carries the kind 3 in param1, the state 1 in param2 and the class 1 in
    // deviceClass. Its type is the same 100 that the IDMS alarm below uses.
    EXPECT_EQ(command.type, 100);
    EXPECT_EQ(command.param1, 3);
    EXPECT_EQ(command.param2, 1);
    EXPECT_STREQ(command.deviceId, "D1");
    // The time is not set by the event, so just its form can be checked. regex_match requires the
    // whole text to fit, so extra characters would fail.
    EXPECT_TRUE(std::regex_match(command.timeText, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
        << command.timeText;
    EXPECT_EQ(command.channel, 2);
    EXPECT_EQ(command.valid, 1);
    EXPECT_EQ(command.deviceClass, 1);
}

TEST_F(ProbeEventRoutingTable, ExternalInputAndDisconnectionAlarmsSkipSomeWindows)
{
    tagLogicMsg input = Event(801, 0, 2, 1);
    // Kind 2 with device class 2: the live view and the device state window are left out, while
    // the map and the alarm centre still hear of it.
    input.SetInt(32, 4);
    input.SetInt(40, 2);
    input.SetInt(44, 0);
    Route(input);
    EXPECT_EQ(m_log, (CallLog{"Map.OnMsgArea(#801)", "Alarm.UpdateAlarmCell(D1,4,1,2,2)",
                              "Alarm.OnAlarmArrived(#801)"}));

    m_log.clear();
    tagLogicMsg disconnected = Event(801, 0, 7, 1);
    Route(disconnected);
    EXPECT_EQ(m_log, (CallLog{"Alarm.OnAlarmArrived(#801)"}));
    // The list is not cleared between the two events, so it holds one command for the external
    // input and one for the disconnection.
    EXPECT_EQ(m_engine->pushed.size(), 2u) << "the engine hears of every alarm";
}

TEST_F(ProbeEventRoutingTable, ArmingChangeIsLoggedWithTheKindNameAndWord)
{
    tagLogicMsg armed = Event(806, 0, 3, 1);
    armed.SetInt(32, 2);
    armed.SetInt(36, 9);
    Route(armed);
    std::vector<tagLogicMsg> requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    const tagLogicMsg& log = requests[0];
    EXPECT_EQ(log.code, 1036);
    EXPECT_EQ(log.GetInt(8), 3);
    EXPECT_EQ(log.GetInt(12), 1);
    EXPECT_EQ(log.GetInt(32), 2);
    EXPECT_EQ(log.GetInt(36), 9);
    EXPECT_EQ(log.GetDeviceId(), "D1");
    const std::string line = log.GetLongText();
    // Accepts the kind and the arming word in either order, but requires them to be joined at the
    // very start of the line.
    EXPECT_TRUE(line.rfind("Bewegungscharf", 0) == 0 || line.rfind("scharfBewegung", 0) == 0) << line;
    EXPECT_NE(line.find(" Geraet:Gate"), std::string::npos) << line;
    EXPECT_NE(line.find(" Kanal:"), std::string::npos) << line;

    m_module.ClearRequests();
    // Kind 8 with state 0. Both words have no entry in the test language and appear as "HostAlarm"
    // and "AlarmDisArm", and the channel part is left out.
    tagLogicMsg host = Event(806, 0, 8, 0);
    Route(host);
    requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string hostLine = requests[0].GetLongText();
    EXPECT_NE(hostLine.find("HostAlarm"), std::string::npos) << hostLine;
    EXPECT_NE(hostLine.find("AlarmDisArm"), std::string::npos) << hostLine;
    EXPECT_EQ(hostLine.find("Kanal"), std::string::npos) << "no channel for kind 8: " << hostLine;

    m_module.ClearRequests();
    // Kind 100 has a name of its own, while kind 5 has none and is logged as "Nothing". An unknown
    // kind therefore still produces a log request.
    Route(Event(806, 0, 100, 1));
    Route(Event(806, 0, 5, 1));
    requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].GetLongText().find("PasteAlarm"), std::string::npos) << requests[0].GetLongText();
    EXPECT_NE(requests[1].GetLongText().find("Nothing"), std::string::npos) << requests[1].GetLongText();
}

TEST_F(ProbeEventRoutingTable, TalkStartBeginsTheEngineTalkAndLogsIt)
{
    Route(Event(701, 0, 0, 2));
    ASSERT_GE(m_log.size(), 2u);
    EXPECT_EQ(m_log[0], "Engine.BeginTalk");
    EXPECT_TRUE(Has("Manage.OnVoiceTalkResult(0,true,true,D1,2)"));
    const std::vector<tagLogicMsg> requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].code, 1032);
    EXPECT_EQ(requests[0].GetInt(8), 0);
    EXPECT_EQ(requests[0].GetDeviceId(), "D1");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The rest of the line is left open.
    EXPECT_EQ(requests[0].GetLongText().rfind("StartTalkGut Geraet:", 0), 0u) << requests[0].GetLongText();

    m_log.clear();
    m_module.ClearRequests();
    // The 1 in arg1 marks the stop as failed. The engine's talk must then go on, but the live view
    // is still told and the failure is logged with 1 at offset 8.
    Route(Event(702, 0, 1, 2));
    EXPECT_FALSE(Has("Engine.EndTalk")) << "a failed stop ends no talk";
    EXPECT_TRUE(Has("Manage.OnVoiceTalkResult(0,false,false,D1,2)"));
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].code, 1033);
    EXPECT_EQ(Requests()[0].GetInt(8), 1);
    EXPECT_EQ(Requests()[0].GetLongText().rfind("StopTalkSchlecht Geraet:", 0), 0u) << Requests()[0].GetLongText();
}

TEST_F(ProbeEventRoutingTable, TunnelMessagesOfOtherTypesOnlyFreeTheirBlock)
{
    const tagDorvanBlockCounts before = DorvanBlockCounts();
    tagLogicMsg other = Event(906, 0, 0, 5);
    // Type 77 gets no message object, so nothing is parsed and no window is called. The block has
    // to be freed on this path too.
    other.arg3 = static_cast<int32_t>(Block("77"));
    Route(other);
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(DorvanBlockCounts().freed, before.freed + 1);

    tagLogicMsg operate = Event(906, 0, 0, 5);
    operate.arg3 = static_cast<int32_t>(Block("1500 ok"));
    Route(operate);
    // The message must be deleted after the window has used it. The 5 comes from arg2 of the
    // event.
    EXPECT_EQ(m_log, (CallLog{"Tunnel.Parse(1500 ok)", "ConfigTvWall.ApplyVmsOperate(1500,5)", "Tunnel.Delete()"}));
    EXPECT_EQ(DorvanBlockCounts().freed, before.freed + 2);

    m_log.clear();
    tagLogicMsg alarm = Event(906, 0, 0, 5);
    alarm.arg3 = static_cast<int32_t>(Block("1001 ok"));
    Route(alarm);
    // Type 1001 is parsed and deleted, but no window call comes between the two.
    EXPECT_EQ(m_log, (CallLog{"Tunnel.Parse(1001 ok)", "Tunnel.Delete()"}));
    EXPECT_EQ(DorvanBlockCounts().freed, before.freed + 3);
}

TEST_F(ProbeEventRoutingTable, EngineBatchEndCallsOnlyPopUpAndLastAndFreesTheBlock)
{
    const tagDorvanBlockCounts before = DorvanBlockCounts();
    tagLogicMsg last = Event(1545, 0, 3, 1);
    last.arg3 = static_cast<int32_t>(Block("records"));
    // The text "Last" marks the end of a batch. It sends the event to OnLastAlarmEvent with the
    // block instead of to OnAlarmEvent.
    last.SetLongText("Last");
    last.SetPathText("2013-07-03 10:15:30");
    last.SetInt64(32, 2);
    last.SetInt64(40, 4);
    Route(last);
    EXPECT_EQ(m_log, (CallLog{"Alarm.PopUpWindow()",
                              "Alarm.OnLastAlarmEvent([records],D1,2,3,2013-07-03 10:15:30,1,4)"}));
    EXPECT_EQ(DorvanBlockCounts().freed, before.freed + 1);
}

TEST_F(ProbeEventRoutingTable, EngineAlarmEventsWithVoiceAndFromAlarmHosts)
{
    // The 3 in arg2 adds the call for alarm hosts. The text "yuyan" becomes the true at the end of
    // both calls; with "other", further down, it is false.
    tagLogicMsg host = Event(1545, 0, 2, 3);
    host.SetLongText("yuyan");
    host.SetPathText("2013-07-03 10:15:30");
    host.SetInt64(32, 6);
    Route(host);
    EXPECT_EQ(m_log, (CallLog{"Alarm.PopUpWindow()", "Alarm.OnAlarmEvent(2013-07-03 10:15:30,D1,6,2,3,0,true)",
                              "Alarm.OnHostAlarmEvent(2013-07-03 10:15:30,D1,6,2,true)"}));

    m_log.clear();
    tagLogicMsg plain = Event(1552, 0, 3, 1);
    plain.SetLongText("other");
    plain.SetPathText("t");
    plain.SetInt64(32, 1);
    Route(plain);
    EXPECT_EQ(m_log, (CallLog{"Alarm.PopUpWindow()", "Alarm.OnAlarmEvent(t,D1,1,3,1,1,false)"}));
}

TEST_F(ProbeEventRoutingTable, OwnWorkerCodesAndUnlistedCodesDoNothing)
{
    // 1524 is the code of the workers' own reports, and 9999 has no entry at all. Both must pass
    // through without a window call or a request.
    for (int code : {1524, 1527, 1543, 409, 512, 9999})
        Route(Event(code, 0, 1, 1));
    EXPECT_TRUE(m_log.empty());
    EXPECT_TRUE(Requests().empty());
}

TEST_F(ProbeEventRoutingTable, RequestForTheWallListWhenTheWallsChanged)
{
    Route(Event(905));
    const std::vector<tagLogicMsg> requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The wall list is asked for again with a bare record, so neither the device id nor anything
    // else of event 905 may be carried over.
    const tagLogicMsg expected = MakeLogicMsg(903);
    EXPECT_EQ(std::memcmp(&requests[0], &expected, sizeof(expected)), 0);
}

TEST_F(ProbeEventRoutingTable, PlaybackStartOfASlicePaneGoesToTheSliceWindowOnly)
{
    const tagDorvanBlockCounts before = DorvanBlockCounts();
    tagLogicMsg slice = Event(502, 0, 0);
    // The pane handle decides who is told: 0x5100 belongs to the slice window and 0x4100 to
    // playback. The event code is the same for both.
    slice.SetInt(32, 0x5100);
    // This event carries its block at offset 20 and not in arg3, so the routing has to know the
    // place for each code to free the right one.
    slice.SetInt(20, static_cast<int32_t>(Block("descriptor")));
    Route(slice);
    EXPECT_EQ(m_log, (CallLog{"Slice.OnStartPlaybackResult(#502)"}));
    EXPECT_EQ(DorvanBlockCounts().freed, before.freed + 1);

    m_log.clear();
    tagLogicMsg pane = Event(502, 0, 0);
    pane.SetInt(32, 0x4100);
    Route(pane);
    EXPECT_TRUE(Has("Playback.OnStartPlaybackResult(#502)"));
    EXPECT_TRUE(Has("Ctrl.SetWndIdle(7,0)"));
    EXPECT_FALSE(Has("Slice.OnStartPlaybackResult(#502)"));
}

struct RouteCase
{
    const char* name;
    int code;
    int result;
    int arg1;
    int arg2;
    // Written by offset after the named fields are set. The values stay apart because arg1 and
    // arg2 lie at offsets 8 and 12.
    int at32;
    int at40;
    // The full log after one event, in order. An empty list means that no window may be called.
    CallLog expected;
};

TEST_F(ProbeEventRoutingTable, CodesThatCallOneWindowEach)
{
    // Some rows share a code and differ in one argument, which shows what the routing decides on.
    // For 1536, arg1 of 2 queues a video, 3 pops up the alarm window and 4 goes to the map; for
    // 803, arg1 of 0 refreshes all hosts and 3 updates one.
    const RouteCase cases[] = {
        {"login answer", 101, 0, 5, 0, 0, 0, {"Login.WM304(5)", "Map.OnMsgArea(#101)"}},
        {"user deleted", 104, 0, 2, 0, 0, 0, {"OnUserDeleted"}},
        {"user changed", 104, 0, 1, 0, 0, 0, {}},
        {"password", 408, 0, 3, 0, 0, 0, {"Password.OnModifyPasswordResult(3)"}},
        {"update result", 410, 0, 0, 0, 0, 0, {"Update.OnUpdateResult(#410)"}},
        {"update files", 411, 0, 0, 0, 0, 0, {"Update.OnUpdateFileList(#411)"}},
        {"device time", 417, 0, 0, 0, 0, 0, {"Tree.OnDeviceTimeResult(#417)"}},
        {"set device time", 418, 0, 0, 0, 0, 0, {"Tree.OnSetDeviceTimeResult(#418)"}},
        {"record search", 501, 0, 0, 0, 0, 0,
         {"Playback.OnRecordQueryResult(#501)", "Download.OnRecordQueryResult(#501)",
          "Slice.OnRecordQueryResult(#501)", "Alarm.OnRecordSearchResult(#501)"}},
        {"pause of a slice pane", 503, 0, 0, 0x5100, 0, 0, {"Slice.OnPauseResult(#503)"}},
        {"pause of a playback pane", 503, 0, 0, 0x4100, 0, 0, {"Playback.OnPauseResult(#503)"}},
        {"download start", 509, 0, 0, 0, 0, 0, {"Download.OnDownloadStartResult(#509)"}},
        {"download stop", 510, 0, 0, 0, 0, 0, {"Download.OnDownloadStopResult(#510)"}},
        {"download progress", 511, 0, 0, 0, 0, 0, {"Download.OnDownloadProgress(#511)"}},
        {"slice step", 515, 0, 0, 0, 0, 0, {"Slice.OnAnalyseStepResult(#515)"}},
        {"slice control", 517, 0, 0, 0, 0, 0, {"Slice.OnPlayControlResult(#517)", "Map.OnMsgArea(#517)"}},
        {"map xml", 301, 0, 0, 0, 0, 0, {"Map.OnMsgArea(#301)"}},
        {"map picture", 302, 0, 0, 0, 0, 0, {"Map.OnMsgArea(#302)"}},
        {"map 303", 303, 0, 0, 0, 0, 0, {"Map.OnMsgArea(#303)"}},
        {"map 1000401", 1000401, 0, 0, 0, 0, 0, {"Map.OnMsgArea(#1000401)"}},
        {"cruise failed", 606, 0, 1, 0, 0, 0, {"Cruise.OnCruiseResult()"}},
        {"cruise done", 606, 0, 0, 0, 0, 0, {"Cruise.RefreshLists()"}},
        {"host arm state", 803, 0, 0, 3, 4, 9, {"Alarm.OnHostArmState(D1,4,9)"}},
        {"all host arm states", 803, 0, 0, 0, 4, 9, {"Alarm.RefreshHostArmStates()"}},
        {"wall list failed", 903, 0, 1, 0, 0, 0, {"Manage.OnTvWallConfig(null,0)"}},
        {"wall picture of no kind", 904, 6, 2, 0, 0, 0, {}},
        {"face strip", 1101, 0, 0, 0, 0, 0, {"Manage.UpdateWndToolBar()", "Manage.OnFaceDetectShow(#1101)"}},
        {"face failed", 1102, 0, 1, 0, 0, 0, {}},
        {"face picture", 1103, 0, 0, 0, 0, 0, {"Faces.AddFace(#1103)"}},
        {"tasks listed", 1525, 0, 0, 0, 0, 0, {"Alarm.FillTaskAndPlanLists()"}},
        {"tasks saved", 1526, 0, 0, 0, 0, 0,
         {"ConfigAlarm.FillTaskCombo()", "AlarmPlan.FillPlanCombo()", "Alarm.FillTaskAndPlanLists()"}},
        {"global saved", 1528, 0, 0, 0, 0, 0, {"GlobalAlarm.OnSaveFinished()"}},
        {"task check", 1530, 0, 7, 1, 0, 0, {"Bottom.SetTaskMenuCheck(7,1)"}},
        {"relations saved", 1531, 0, 0, 0, 0, 0, {"RelateAlarm.OnSaveFinished()"}},
        {"alarm video", 1536, 0, 0, 2, 0, 0, {"Alarm.QueueAlarmVideo(#1536)"}},
        {"alarm pop-up", 1536, 0, 0, 3, 0, 0, {"Alarm.PopUpWindow()"}},
        {"map alarm", 1536, 0, 0, 4, 0, 0, {"Map.OnMapAlarm(#1536)"}},
        {"linkage end", 1537, 0, 0, 2, 0, 0, {"Alarm.OnAlarmLinkageEvent(#1537,false)"}},
        {"linkage 1551", 1551, 0, 0, 2, 0, 0, {"Alarm.OnAlarmLinkageEvent(#1551,true)"}},
        {"map alarm end", 1537, 0, 0, 4, 0, 0, {"Map.OnMapAlarmEnd(#1537)"}},
        {"map alarm end 1551", 1551, 0, 0, 4, 0, 0, {"Map.OnMapAlarmEnd(#1551)"}},
        {"cells", 1538, 0, 0, 0, 0, 0, {"DeviceState.RefreshRows()", "Alarm.RefreshAlarmCells()"}},
        {"plan tasks", 1540, 0, 0, 0, 0, 0, {"AlarmPlan.ReloadTasks()", "Alarm.FillTaskAndPlanLists()"}},
        {"plans", 1541, 0, 0, 0, 0, 0, {"AlarmPlan.FillPlanCombo()", "Alarm.FillTaskAndPlanLists()"}},
        {"plan check", 1542, 0, 8, 0, 0, 0, {"Bottom.SetTaskMenuCheck(8,0)", "Alarm.FillTaskAndPlanLists()"}},
        {"reopen videos", 1544, 0, 0, 0, 0, 0, {"Alarm.ReopenAlarmVideos()"}},
        {"tasks 1549", 1549, 0, 0, 0, 0, 0, {"Alarm.FillTaskAndPlanLists()"}},
        {"config files", 1550, 0, 0, 0, 0, 0, {"Alarm.DeleteConfigFiles()"}},
    };
    for (const RouteCase& c : cases) {
        // Cleared for each row because the windows and the context are shared by all rows. State
        // changed by one row does carry over to the next.
        m_log.clear();
        tagLogicMsg event = Event(c.code, c.result, c.arg1, c.arg2);
        event.SetInt(32, c.at32);
        event.SetInt(40, c.at40);
        Route(event);
        EXPECT_EQ(m_log, c.expected) << c.name;
    }
}

TEST_F(ProbeEventRoutingTable, WallPictureResultsGoToTheWindowOfTheirKind)
{
    const std::pair<int, std::string> kinds[] = {
        {1, "TvWall"}, {2, "AlarmTv"}, {3, "AlarmOutTv"}, {4, "ConfigTv"}};
    for (const auto& [kind, window] : kinds) {
        m_log.clear();
        tagLogicMsg event = Event(904, 6, 1);
        // The kind travels in arg3. Values 1 to 4 each pick one window, and 5 matches none, so
        // nobody is told.
        event.arg3 = kind;
        Route(event);
        EXPECT_EQ(m_log, (CallLog{window + ".OnPictureDownloaded(6,1)"})) << kind;
    }
    m_log.clear();
    tagLogicMsg other = Event(904, 6, 1);
    other.arg3 = 5;
    Route(other);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(ProbeEventRoutingTable, NewWallListResetsTheSelectedWallsAndIsFreed)
{
    const tagDorvanBlockCounts before = DorvanBlockCounts();
    tagLogicMsg walls = Event(903, 0, 0, 3);
    walls.arg3 = static_cast<int32_t>(Block("walls"));
    Route(walls);
    // The selected walls are reset before the new list is handed over, so no window keeps a
    // selection from the old list when the new one arrives. The block is freed after the live view
    // has used it.
    EXPECT_EQ(m_log, (CallLog{"TvWall.ResetSelectedWall()", "AlarmTv.ResetSelectedWall()",
                              "AlarmOutTv.ResetSelectedWall()", "ConfigTv.ResetSelectedWall()",
                              "Manage.OnTvWallConfig([walls],3)"}));
    EXPECT_EQ(DorvanBlockCounts().freed, before.freed + 1);
}

TEST_F(ProbeEventRoutingTable, IdmsAlarmReachesTheEngineAndTheAlarmCentreAndIsFreed)
{
    const tagDorvanBlockCounts before = DorvanBlockCounts();
    // arg2 is 9 and offset 40 is 5, yet the engine command must show 1 in param2 and 3 in
    // deviceClass. Those two are therefore not copied from the event.
    tagLogicMsg alarm = Event(807, 0, 104, 9);
    alarm.SetInt(32, 2);
    alarm.SetInt(40, 5);
    alarm.arg3 = static_cast<int32_t>(Block("info"));
    Route(alarm);
    ASSERT_EQ(m_log.size(), 2u);
    // Compares just the start of the line: the info block must be delivered first, and the further
    // arguments are left open.
    EXPECT_EQ(m_log[0].rfind("Alarm.AddIdmsAlarmInfo([info]", 0), 0u) << m_log[0];
    EXPECT_EQ(m_log[1].rfind("Alarm.OnIdmsAlarm(#807", 0), 0u) << m_log[1];
    EXPECT_EQ(DorvanBlockCounts().freed, before.freed + 1);
    ASSERT_EQ(m_engine->pushed.size(), 1u);
    const tagAlarmCommand& command = m_engine->pushed[0];
    EXPECT_EQ(command.type, 100);
    EXPECT_EQ(command.param1, 104);
    EXPECT_EQ(command.param2, 1);
    EXPECT_STREQ(command.deviceId, "D1");
    EXPECT_EQ(command.channel, 2);
    EXPECT_EQ(command.valid, 1);
    EXPECT_EQ(command.deviceClass, 3);
}

TEST_F(ProbeEventRoutingTable, ClientBlocksOfZoomAndSliceResultsAreReleased)
{
    const tagDorvanBlockCounts before = DorvanBlockCounts();
    // For these two codes just the release of the block is checked, not which windows are called.
    // The unchanged badFrees count shows that neither handle was freed twice.
    for (int code : {216, 518}) {
        tagLogicMsg event = Event(code);
        event.arg3 = static_cast<int32_t>(Block("client"));
        Route(event);
    }
    EXPECT_EQ(DorvanBlockCounts().freed, before.freed + 2);
    EXPECT_EQ(DorvanBlockCounts().badFrees, before.badFrees);
}

TEST_F(ProbeEventRoutingTable, PlaybackStopAndEndOfFileHideThePlaybackPopupPane)
{
    m_playbackRoom.ShowWindow(SW_SHOW);
    m_log.clear();
    // Two handles in one event: arg2 names the playback pane 0x4100, whose control is set idle,
    // and offset 40 names the pop-up 0x4200, which is hidden last.
    tagLogicMsg stop = Event(504, 0, 0, 0x4100);
    stop.SetInt(40, 0x4200);
    Route(stop);
    EXPECT_TRUE(Has("Playback.OnStopPlaybackResult(#504)"));
    EXPECT_TRUE(Has("Ctrl.SetWndIdle(7,1)"));
    EXPECT_TRUE(Has("Ctrl.RefreshWnd(7)"));
    EXPECT_EQ(m_log.back(), "PlaybackRoom.Hide()");
    EXPECT_FALSE(m_playbackRoom.IsWindowVisible());

    m_playbackRoom.ShowWindow(SW_SHOW);
    m_log.clear();
    tagLogicMsg end = Event(506, 0, 1);
    // The end-of-file event names its pane at offset 32, unlike the stop event. Here the pop-up is
    // hidden before the playback window gets the progress.
    end.SetInt(32, 0x4200);
    Route(end);
    EXPECT_EQ(m_log, (CallLog{"PlaybackRoom.Hide()", "Playback.OnPlayProgress(#506)"}));

    m_log.clear();
    tagLogicMsg slice = Event(506, 0, 1);
    // The same event with a slice pane goes to the slice window alone, so neither the pop-up nor
    // the playback window is touched.
    slice.SetInt(32, 0x5100);
    Route(slice);
    EXPECT_EQ(m_log, (CallLog{"Slice.OnPlayProgress(#506)"}));
}

} // namespace
