#include "emap/tests/MapTestWorld.h"

#include "core/events/AlarmCommand.h"
#include "core/events/EventRouting.h"
#include "core/events/WorkerReports.h"
#include "emap/MapAlarmKinds.h"
#include "emap/MapPlacement.h"
#include "platform/testing/WinTest.h"
#include "res/resource.h"

namespace {

TEST(AlarmTypeFromEngineKind, ConvertsEveryRange)
{
    const struct
    {
        int kind;
        int type;
    } cases[] = {{1, 1},   {2, 4},   {3, 3},   {4, 2},   {5, -1},  {6, -1},  {0, -1},  {-3, -1},
                 {7, 100}, {15, 108}, {16, 200}, {27, 211}, {28, 300}, {29, 301}, {30, 400}, {31, 401},
                 {32, -1}, {100, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(AlarmTypeFromEngineKind(c.kind), c.type) << c.kind;
}

TEST(MapAlarmPlacement, MonitorThenFullLiveViewThenOverTheLiveView)
{
    tagMapPlaceInput second;
    second.hasMonitor = true;
    second.monitor = RECT{1920, 0, 1920 + 1280, 1024};
    const RECT onSecond = MapAlarmPlacement(second);
    EXPECT_EQ(onSecond.left, 1920 + 128);
    EXPECT_EQ(onSecond.top, 128);
    EXPECT_EQ(onSecond.right - onSecond.left, 1024);
    EXPECT_EQ(onSecond.bottom - onSecond.top, 715);

    tagMapPlaceInput full;
    full.liveViewFull = true;
    full.screen = SIZE{1600, 1000};
    EXPECT_EQ(MapAlarmPlacement(full).left, 288);
    EXPECT_EQ(MapAlarmPlacement(full).top, 116);

    tagMapPlaceInput over;
    over.liveView = RECT{10, 20, 1210, 920};
    const RECT overLive = MapAlarmPlacement(over);
    EXPECT_EQ(overLive.left, 10);
    EXPECT_EQ(overLive.bottom, 920 - 53);
}

class MapAlarmTest : public MapWindowFixture
{
protected:
    void SetUp() override
    {
        MapWindowFixture::SetUp();
        WriteMaps();
        CPictureDlg::m_nUnhandledMapAlarms = 0;
    }

    HWND Ctrl() { return m_map.GetMapCtrl().GetSafeHwnd(); }
};

// One engine event after another on camera "12" (channel 1 of D1, on the
// sub-map): whether it flashes and the count of unhandled map alarms.
struct tagMapAlarmStep
{
    bool start;
    int kind;
    bool flashes;
    int unhandled;
};

TEST_F(MapAlarmTest, KindsOfOneCameraKeepItFlashingUntilTheLastEnds)
{
    const tagMapAlarmStep steps[] = {
        {true, 2, true, 1},    // type 4
        {true, 7, true, 2},    // type 100: would share type 4's bit
        {false, 2, true, 1},   // type 4 ends, type 100 goes on
        {false, 3, true, 0},   // an end of a kind never started
        {false, 7, false, 0},  // the last kind ends
        {false, 7, false, 0},  // the counter stays at 0
    };
    int handle = 0;
    for (const tagMapAlarmStep& s : steps) {
        Route(EngineReport(s.start ? DORVAN_ALARM_LINKAGE : DORVAN_ALARM_LINKAGE_END, "D1", s.kind, 1));
        const int now = QuindoIconInfo(Ctrl(), "12").flashHandle;
        EXPECT_EQ(now > 0, s.flashes) << s.start << "/" << s.kind;
        EXPECT_EQ(CPictureDlg::m_nUnhandledMapAlarms, s.unhandled) << s.start << "/" << s.kind;
        if (handle && now) {
            EXPECT_EQ(now, handle) << "one flashing per icon";
        }
        handle = now ? now : handle;
    }
    EXPECT_TRUE(m_map.m_CameraAlarmKinds.Empty());
}

TEST_F(MapAlarmTest, AnAlarmBringsTheMapUpOnItsCameraAndTheEndStopsTheFlashing)
{
    ASSERT_FALSE(m_map.IsWindowVisible());
    Route(EngineReport(DORVAN_ALARM_LINKAGE, "D2", 1, 0));
    EXPECT_TRUE(m_map.IsWindowVisible());
    EXPECT_TRUE(m_map.m_bAlarmShown);
    EXPECT_GT(QuindoIconInfo(Ctrl(), "21").flashHandle, 0);
    EXPECT_EQ(kavo::ToNarrow(m_map.GetTree().GetItemText(m_map.GetTree().GetSelectedItem()).GetString()), "Lobby IPC");
    // The linkage's time running out ends it as its end does.
    Route(EngineReport(DORVAN_ALARM_LINKAGE_TIMEOUT, "D2", 1, 0));
    EXPECT_EQ(QuindoIconInfo(Ctrl(), "21").flashHandle, 0);
    // Kind 5 shows the map and touches no icon.
    Route(EngineReport(DORVAN_ALARM_LINKAGE, "D2", 5, 0));
    EXPECT_EQ(QuindoIconInfo(Ctrl(), "21").flashHandle, 0);
    EXPECT_EQ(CPictureDlg::m_nUnhandledMapAlarms, 0);
    // Stopping all alarms hides the window the alarm brought up; it loads again when next shown.
    m_map.HideMap();
    EXPECT_FALSE(m_map.IsWindowVisible());
    EXPECT_FALSE(m_map.m_bAlarmShown);
    EXPECT_EQ(m_map.m_bMapsLoaded, 0);
    EXPECT_EQ(m_map.m_bReloadOnShow, 1);
}

TEST_F(MapAlarmTest, AlarmInputsFlashTheirAlarmDeviceOnceAndIDmsSourcesOnlyLocate)
{
    Route(EngineReport(DORVAN_ALARM_LINKAGE, "D1", 4, 0));
    const int handle = QuindoIconInfo(Ctrl(), "5").flashHandle;
    EXPECT_GT(handle, 0);
    Route(EngineReport(DORVAN_ALARM_LINKAGE, "D1", 4, 0));
    EXPECT_EQ(QuindoIconInfo(Ctrl(), "5").flashHandle, handle);
    EXPECT_EQ(CPictureDlg::m_nUnhandledMapAlarms, 2);
    Route(EngineReport(DORVAN_ALARM_LINKAGE_END, "D1", 4, 0));
    EXPECT_EQ(QuindoIconInfo(Ctrl(), "5").flashHandle, 0);
    // An input the maps lack: nothing flashes, nothing is counted.
    Route(EngineReport(DORVAN_ALARM_LINKAGE, "D1", 4, 3));
    EXPECT_EQ(CPictureDlg::m_nUnhandledMapAlarms, 1);
    // From an iDms channel the device is located and counted, not flashed.
    Route(EngineReport(DORVAN_ALARM_LINKAGE, "D1", 4, 0, 3));
    EXPECT_EQ(QuindoIconInfo(Ctrl(), "5").flashHandle, 0);
    EXPECT_EQ(CPictureDlg::m_nUnhandledMapAlarms, 2);
}

// Kind 5 alone brings the hidden, never shown window up with its maps.
TEST_F(MapAlarmTest, KindFiveBringsUpTheMapWithoutTouchingAnIcon)
{
    ASSERT_FALSE(m_map.IsWindowVisible());
    Route(EngineReport(DORVAN_ALARM_LINKAGE, "D1", 5, 0));
    EXPECT_TRUE(m_map.IsWindowVisible());
    EXPECT_EQ(m_map.m_bMapsLoaded, 1);
    EXPECT_TRUE(m_map.m_bAlarmShown);
    EXPECT_GT(m_map.GetTree().GetCount(), 0u);
    EXPECT_EQ(QuindoIconInfo(Ctrl(), "11").flashHandle, 0);
    EXPECT_EQ(QuindoIconInfo(Ctrl(), "5").flashHandle, 0);
    EXPECT_EQ(CPictureDlg::m_nUnhandledMapAlarms, 0);
}

// Quit after an alarm brought the map up: the map the operator opens again
// by hand is his own, and stopping all alarms leaves it up.
TEST_F(MapAlarmTest, AMapOpenedByHandAfterQuittingStaysUpWhenAlarmsStop)
{
    Route(EngineReport(DORVAN_ALARM_LINKAGE, "D2", 1, 0));
    ASSERT_TRUE(m_map.IsWindowVisible());
    m_map.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MAP_QUIT, BN_CLICKED), LPARAM(m_map.GetSkin().m_btnQuit.GetSafeHwnd()));
    EXPECT_FALSE(m_map.IsWindowVisible());
    m_map.ShowMap();
    m_map.HideMap();
    EXPECT_TRUE(m_map.IsWindowVisible());
}

// The first linkage on an icon of a sub-map whose floor plan was never
// fetched (the window never shown): the sub-map comes up with its picture,
// asked of the device service as picking it in the tree asks for it, and
// the icon located on it. Before, it came up as a plain grey area.
TEST_F(MapAlarmTest, TheFirstLinkageOnASubMapDrawsItsFloorPlan)
{
    // The maps with the door's alarm input moved onto the sub-map "Hall".
    std::string doorInHall = kTestMaps;
    const std::string door = R"(<AlarmDev id="5" type="1" num="1" pos="200,300" deviceid="D1" title="Door"/>)";
    doorInHall.erase(doorInHall.find(door), door.size());
    doorInHall.insert(doorInHall.find("<Camera id=\"12\""), door);
    const struct
    {
        const char* icon;
        const char* maps;
        tagLogicMsg report;
    } cases[] = {
        {"12", kTestMaps, EngineReport(DORVAN_ALARM_LINKAGE, "D1", 1, 1)},
        {"5", doorInHall.c_str(), EngineReport(DORVAN_ALARM_LINKAGE, "D1", 4, 0)},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(m_folder / "picture");
        std::filesystem::create_directories(m_folder / "picture");
        WriteMaps(c.maps);
        m_map.SendMessage(WM_CLOSE);
        ASSERT_TRUE(m_map.m_bReloadOnShow) << c.icon;
        DorvanClearPostedRequests(StandIn(*m_context));
        Route(c.report);
        ASSERT_TRUE(m_map.IsWindowVisible()) << c.icon;
        const int mapId = QuindoCurrentMap(Ctrl());
        EXPECT_EQ(QuindoViewInfo(Ctrl()).located, c.icon);
        ASSERT_NE(mapId, 1) << c.icon << " lies on another map than the first";
        int asked = 0;
        for (const tagLogicMsg& r : Posted())
            asked += r.code == DORVAN_MAP_DOWNLOAD_PICTURE && r.GetInt(MapField::kMapId) == mapId;
        ASSERT_EQ(asked, 1) << c.icon << ": the icon's map asks for its picture";
        DorvanRunPending(StandIn(*m_context));
        tagLogicMsg arrived = MakeLogicMsg(DORVAN_MAP_DOWNLOAD_PICTURE);
        arrived.SetInt(MapField::kMapId, mapId);
        Route(arrived);
        EXPECT_EQ(QuindoCurrentMap(Ctrl()), mapId) << c.icon;
        EXPECT_TRUE(QuindoPictureShown(Ctrl())) << c.icon;
        EXPECT_EQ(QuindoViewInfo(Ctrl()).located, c.icon);
    }
}

TEST_F(MapAlarmTest, TheControlEndingAFlashingForgetsTheCamera)
{
    Route(EngineReport(DORVAN_ALARM_LINKAGE, "D1", 1, 0));
    ASSERT_GT(QuindoIconInfo(Ctrl(), "11").flashHandle, 0);
    QuindoFireEvent(Ctrl(), kQuindoEventFlashEnded, {CQuindoArg::I4(2), CQuindoArg::I4(11)});
    EXPECT_TRUE(m_map.m_CameraAlarmKinds.Empty());
    EXPECT_EQ(m_map.m_CameraFlash.count(11), 0u);
    Route(EngineReport(DORVAN_ALARM_LINKAGE_END, "D1", 1, 0));
    EXPECT_EQ(CPictureDlg::m_nUnhandledMapAlarms, 0);
}

} // namespace

namespace {

class MapFlashingTest : public MapControlFixture
{
};

// What each origin of a flashing hands the control: the icon's kind, mode 3,
// and the flag 1 for a device's own alarm (event 801), 0 for the alarm
// engine's linkage and for the alarms found when the tree is built.
TEST_F(MapFlashingTest, TheFlashingCarriesTheKindAndTheFlagOfItsOrigin)
{
    m_world->StartAlarm({"D2", 0, 1});
    DorvanRunPending(StandIn(*m_context));
    const struct
    {
        const char* origin;
        tagLogicMsg record;
        const char* icon;
        int kind;
        int flag;
    } cases[] = {
        {"device alarm on a channel", DeviceAlarm("D1", 1, 1, 0), "11", 2, 1},
        {"device alarm on an input", DeviceAlarm("D1", 2, 1, 0), "5", kQuindoKindAlarmDev, 1},
        {"linkage on a camera", EngineReport(DORVAN_ALARM_LINKAGE, "D1", 1, 1), "12", 3, 0},
        {"linkage on a host zone", EngineReport(DORVAN_ALARM_LINKAGE, "H1", 4, 0, 2), "6", kQuindoKindAlarmDev, 0},
        {"tree build", MakeLogicMsg(DORVAN_ORGANISATION_CHANGED), "21", 1, 0},
    };
    for (const auto& c : cases) {
        tagLogicMsg record = c.record;
        Route(record);
        const tagQuindoIconInfo icon = QuindoIconInfo(Ctrl(), c.icon);
        ASSERT_GT(icon.flashHandle, 0) << c.origin;
        EXPECT_EQ(icon.flashKind, c.kind) << c.origin;
        EXPECT_EQ(icon.flashMode, 3) << c.origin;
        EXPECT_EQ(icon.flashFlag, c.flag) << c.origin;
    }
}

// A flashing the control refuses is not recorded: the linkage neither locates
// the icon nor keeps the alarm's kind, so the next alarm on the icon asks the
// control again, and ending the refused alarm leaves the new flashing alone.
TEST_F(MapFlashingTest, ARefusedFlashingIsNotRecorded)
{
    for (const char* icon : {"12", "5", "11"})
        QuindoRefuseFlashing(Ctrl(), icon, true);
    Route(EngineReport(DORVAN_ALARM_LINKAGE, "D1", 2, 1));
    EXPECT_EQ(Selected(), "Back") << "selected before the control is asked";
    EXPECT_EQ(CPictureDlg::m_nUnhandledMapAlarms, 1);
    Route(EngineReport(DORVAN_ALARM_LINKAGE, "D1", 4, 0));
    EXPECT_EQ(Selected(), "Door");
    EXPECT_EQ(CPictureDlg::m_nUnhandledMapAlarms, 2);
    Route(DeviceAlarm("D1", 1, 1, 0));
    for (const char* icon : {"12", "5", "11"})
        EXPECT_EQ(QuindoIconInfo(Ctrl(), icon).flashHandle, 0) << icon;
    EXPECT_EQ(QuindoViewInfo(Ctrl()).locateKind, -1) << "a refused flashing is not located";

    for (const char* icon : {"12", "5", "11"})
        QuindoRefuseFlashing(Ctrl(), icon, false);
    Route(EngineReport(DORVAN_ALARM_LINKAGE, "D1", 3, 1));
    Route(EngineReport(DORVAN_ALARM_LINKAGE, "D1", 4, 0));
    Route(DeviceAlarm("D1", 3, 1, 0));
    for (const char* icon : {"12", "5", "11"})
        EXPECT_GT(QuindoIconInfo(Ctrl(), icon).flashHandle, 0) << icon << " asked again";
    EXPECT_EQ(QuindoViewInfo(Ctrl()).located, "5");
    Route(EngineReport(DORVAN_ALARM_LINKAGE_END, "D1", 2, 1));
    Route(DeviceAlarm("D1", 1, 2, 0));
    EXPECT_GT(QuindoIconInfo(Ctrl(), "12").flashHandle, 0) << "the refused kind was never kept";
    EXPECT_GT(QuindoIconInfo(Ctrl(), "11").flashHandle, 0) << "the refused kind was never kept";
}

// The engine's kind picks the path: types 2 and from 100 look for an alarm
// device of (device, channel) first; other types go to the camera.
TEST_F(MapFlashingTest, TheEngineKindPicksTheIcon)
{
    const struct
    {
        int kind;
        int channel;
        const char* flashes;  // the icon that flashes ("" none); the other of "11", "5", "12" do not
        int source = 1;
    } cases[] = {
        {1, 0, "11"}, {2, 0, "11"}, {3, 0, "11"}, {4, 0, "5"}, {7, 0, "5"}, {16, 0, "5"}, {31, 0, "5"},
        {7, 1, "12"}, {6, 0, "11"}, {7, 0, "", 3},  // from an iDms channel: located, not flashed
    };
    for (const auto& c : cases) {
        Route(EngineReport(DORVAN_ALARM_LINKAGE, "D1", c.kind, c.channel, c.source));
        for (const char* icon : {"11", "5", "12"})
            EXPECT_EQ(QuindoIconInfo(Ctrl(), icon).flashHandle > 0, std::string(icon) == c.flashes)
                << c.kind << "/" << c.channel << " icon " << icon;
        EXPECT_EQ(CPictureDlg::m_nUnhandledMapAlarms, 1) << c.kind;
        Route(EngineReport(DORVAN_ALARM_LINKAGE_END, "D1", c.kind, c.channel, c.source));
        for (const char* icon : {"11", "5", "12"})
            EXPECT_EQ(QuindoIconInfo(Ctrl(), icon).flashHandle, 0) << c.kind << " the end stops " << icon;
        EXPECT_EQ(CPictureDlg::m_nUnhandledMapAlarms, 0) << c.kind;
    }
}
// Alarm kinds active when the tree is built: kinds 1, 3, 4, 5 and 6 flash
// the camera, kind 2 does not; the alarm input's icon asks for kind 2.
TEST_F(MapFlashingTest, AlarmsActiveAtTheBuildByKind)
{
    const struct
    {
        int kind;
        bool camera;
        bool input;
    } cases[] = {{1, true, false}, {2, false, true}, {3, true, false},
                 {4, true, false}, {5, true, false}, {6, true, false}};
    tagLogicMsg rebuild = MakeLogicMsg(DORVAN_ORGANISATION_CHANGED);
    for (const auto& c : cases) {
        m_world->StartAlarm({"D1", 0, c.kind});
        DorvanRunPending(StandIn(*m_context));
        m_map.OnMsgArea(rebuild);
        EXPECT_EQ(QuindoIconInfo(Ctrl(), "11").flashHandle > 0, c.camera) << c.kind;
        EXPECT_EQ(QuindoIconInfo(Ctrl(), "5").flashHandle > 0, c.input) << c.kind;
        m_world->EndAlarm({"D1", 0, c.kind});
        DorvanRunPending(StandIn(*m_context));
        m_map.OnMsgArea(rebuild);
        EXPECT_EQ(QuindoIconInfo(Ctrl(), "11").flashHandle, 0) << c.kind << " ended";
        EXPECT_EQ(QuindoIconInfo(Ctrl(), "5").flashHandle, 0) << c.kind << " ended";
    }
}

} // namespace
