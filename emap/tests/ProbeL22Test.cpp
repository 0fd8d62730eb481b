// Probes of the map's inputs, one input changed at a time: the map
// description's attributes and look-ups, the pane's failure texts, the video
// results, the engine's alarm kinds, the picture check's modes, the icon
// texts, hide against quit and the search box's history.

#include "emap/tests/MapTestWorld.h"

#include "core/events/AlarmCommand.h"
#include "core/events/EventRouting.h"
#include "core/events/WorkerReports.h"
#include "core/roles/LiveViewTargets.h"
#include "core/roles/MapTargets.h"
#include "core/roles/WindowSlots.h"
#include "emap/MapBmp.h"
#include "emap/XMLMaps.h"
#include "platform/marlet/detail/GridWidget.h"
#include "platform/testing/WinTest.h"
#include "platform/win/UiHook.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Tables of cases are run against the map description reader and the map window, and each row is
// judged by its outcome: result codes and error text, icon state, tree selection, pane text or
// posted requests. The reader is tried alone on small files written to the temporary folder, while
// the window is driven by control events, routed records and direct calls. A change to the
// simulated world is followed by DorvanRunPending before the window is asked about it. Rows often
// build on what earlier rows left behind, so their order is part of the test.
class ProbeL22XmlMaps : public ::testing::Test
{
protected:
    int Load(const std::string& body, const std::string& tag)
    {
        // The tag goes into the file name so that each case leaves a file of its own; a rerun
        // overwrites it, since the stream truncates on opening.
        const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / ("probe_l22_" + tag + ".xml");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before LoadFile opens it. Binary mode keeps the line ends as written.
        std::ofstream(path, std::ios::binary) << body;
        return m_maps.LoadFile(path.string().c_str());
    }

    // One object takes all the loads of a test, so a case also shows that its error text replaces
    // the text left by the load before it.
    XMLMaps m_maps;
};

// Complete attribute lists: a case removes attributes from these with Without, so whatever is
// missing is missing on purpose.
const char* const kCameraFull =
    R"(id="100" type="1" direction="0" deviceid="D" pos="1,1" num="1" title="t" deviceclass="c")";
const char* const kAlarmFull = R"(id="200" type="1" num="1" pos="1,1" deviceid="D" title="t")";

// Removes the named attributes one after another from a copy of the list. A name must be present:
// if find returns npos, the erase below throws std::out_of_range instead of leaving the text as it
// was.
std::string Without(std::string attributes, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        // The search takes the first match anywhere in the text, so "id" would also be found
        // inside "deviceid" if that came first.
        const size_t at = attributes.find(name + "=\"");
        // The inner find gives the opening quote of the value, and the outer one starts a
        // character later to reach the closing quote.
        const size_t end = attributes.find('"', attributes.find('"', at) + 1);
        // Both quotes go and the blanks around stay. In kAlarmFull num="1" starts at 18 and its
        // closing quote is at 24, so 24 - 18 + 1 = 7 characters are erased.
        attributes.erase(at, end - at + 1);
    }
    return attributes;
}

// The first missing attribute in the order the reader tests them is the one
// named; a defect inside a map does not change the result of the load.
TEST_F(ProbeL22XmlMaps, TheFirstMissingAttributeInReadOrderIsNamed)
{
    const std::string head = R"(<Maps imgRoot="r/" url1="u1/" url2="u2/">)";
    // This map element is left open; the cases that use it add their child and then close both the
    // map and the root.
    const std::string map1 = R"(<Map id="1" name="n" title="t" image="i" linkPos="0,0">)";
    // Every row leaves out two attributes and expects the name of one, which shows the one tested
    // first: pos before num for a camera, but num before pos for an alarm device. Where the defect
    // sits decides the result: the root or a top-level map gives MAPS_NO_ATTRIBUTE, while a
    // camera, an alarm device or a sub-map gives 0 and only the text tells of it.
    const struct
    {
        const char* tag;
        std::string body;
        int result;
        const char* error;
    } cases[] = {
        {"cam_pos_num", head + map1 + "<Camera " + Without(kCameraFull, {"num", "pos"}) + "/></Map></Maps>", 0,
         "Not Found Attribute=[pos]"},
        {"cam_dir_dev", head + map1 + "<Camera " + Without(kCameraFull, {"deviceid", "direction"}) + "/></Map></Maps>",
         0, "Not Found Attribute=[direction]"},
        {"cam_title_class", head + map1 + "<Camera " + Without(kCameraFull, {"deviceclass", "title"}) + "/></Map></Maps>",
         0, "Not Found Attribute=[title]"},
        {"alarm_num_pos", head + map1 + "<AlarmDev " + Without(kAlarmFull, {"pos", "num"}) + "/></Map></Maps>", 0,
         "Not Found Attribute=[num]"},
        {"alarm_dev_title", head + map1 + "<AlarmDev " + Without(kAlarmFull, {"title", "deviceid"}) + "/></Map></Maps>",
         0, "Not Found Attribute=[deviceid]"},
        {"map_title_image", head + R"(<Map id="1" name="n" linkPos="0,0"/></Maps>)", MAPS_NO_ATTRIBUTE,
         "Not Found Attribute=[title]"},
        {"sub_image_link", head + map1 + R"(<Map id="2" name="n" title="t"/></Map></Maps>)", 0,
         "Not Found Attribute=[image]"},
        {"root_url1_url2", R"(<Maps imgRoot="r/"></Maps>)", MAPS_NO_ATTRIBUTE, "Not Found Attribute=[url1]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Load(c.body, c.tag), c.result) << c.tag;
        EXPECT_STREQ(m_maps.GetErrorText(), c.error) << c.tag;
    }
}

TEST_F(ProbeL22XmlMaps, EachFailureHasItsResultAndText)
{
    EXPECT_EQ(m_maps.LoadFile(nullptr), -101);
    EXPECT_STREQ(m_maps.GetErrorText(), "Invalid Param");
    const std::string missing = (std::filesystem::path(::testing::TempDir()) / "probe_l22_none.xml").string();
    // A file left by an earlier run would turn the expected -102 into another result. Removing a
    // file that does not exist is no error, so the first run passes here too.
    std::filesystem::remove(missing);
    EXPECT_EQ(m_maps.LoadFile(missing.c_str()), -102);
    EXPECT_STREQ(m_maps.GetErrorText(), "Load File Failed");
    // The text is well-formed XML, so the load gets past the file stage and fails on the root
    // element, which is Map and not Maps.
    EXPECT_EQ(Load(R"(<Map id="1"/>)", "root"), -201);
    EXPECT_STREQ(m_maps.GetErrorText(), "Not Found Root Node");
}

// A defect inside a sub-map does not stop its siblings; the look-ups walk the
// maps in ascending id, each map before its sub-maps, depth first.
TEST_F(ProbeL22XmlMaps, SiblingsOfABrokenSubMapAndTheLookUpOrder)
{
    // The ids are out of file order on purpose: map 4 comes before map 1, and both hold a camera
    // of device X with num 2. Camera 20 has no title, which breaks map 2, while map 3 and camera
    // 10 follow it inside map 1. The alarm devices 31 and 90 share device and num in the same way.
    const std::string body = R"(<Maps imgRoot="r/" url1="u1/" url2="u2/">
  <Map id="4" name="four" title="t" image="i" linkPos="0,0">
    <Camera id="40" type="1" direction="0" deviceid="X" pos="1,1" num="2" title="t" deviceclass="c"/>
  </Map>
  <Map id="1" name="one" title="t" image="i" linkPos="0,0">
    <Map id="2" name="two" title="t" image="i" linkPos="0,0">
      <Camera id="20" type="1" direction="0" deviceid="D" pos="1,1" num="1" deviceclass="c"/>
    </Map>
    <Map id="3" name="three" title="t" image="i" linkPos="0,0">
      <Camera id="30" type="1" direction="0" deviceid="X" pos="1,1" num="2" title="t" deviceclass="c"/>
      <AlarmDev id="31" type="1" num="4" pos="1,1" deviceid="X" title="t"/>
    </Map>
    <Camera id="10" type="1" direction="0" deviceid="Y" pos="1,1" num="1" title="t" deviceclass="c"/>
  </Map>
  <Map id="9" name="nine" title="t" image="i" linkPos="0,0">
    <AlarmDev id="90" type="1" num="4" pos="1,1" deviceid="X" title="t"/>
  </Map>
</Maps>)";
    // The load succeeds although a camera was defective, so a caller who wants to know of such a
    // defect has to read the error text as well.
    ASSERT_EQ(Load(body, "order"), MAPS_OK);
    EXPECT_STREQ(m_maps.GetErrorText(), "Not Found Attribute=[title]");
    ASSERT_NE(m_maps.FindMap(3), nullptr) << "the sibling after the broken sub-map";
    // The num attribute counts from 1 and the look-up's channel from 0, so num 2 is asked for as
    // channel 1, and num 4 below as channel 3.
    ASSERT_NE(m_maps.FindCameraByDevice("X", 1), nullptr);
    EXPECT_STREQ(m_maps.FindCameraByDevice("X", 1)->id, "30") << "map 1's sub-map before map 4";
    ASSERT_NE(m_maps.FindAlarmDevByDevice("X", 3), nullptr);
    EXPECT_STREQ(m_maps.FindAlarmDevByDevice("X", 3)->id, "31");
    EXPECT_NE(m_maps.FindMap(1)->FindAlarmDev("31"), nullptr) << "depth first on the sub-maps";
    EXPECT_EQ(m_maps.FindMap(1)->GetCamera("30"), nullptr) << "this map only";
    // Camera 10 stands after both sub-maps in the file, so finding it shows that the reading of
    // map 1 itself went on past the broken one.
    EXPECT_NE(m_maps.FindCamera("10"), nullptr);
}

class ProbeL22MapWindow : public MapWindowFixture
{
protected:
    void SetUp() override
    {
        MapWindowFixture::SetUp();
        // The description has to be on disk before ShowMap, which loads it.
        WriteMaps();
        m_map.ShowMap();
        // The counter is static and outlives the window, so a value left by another test would
        // shift the counts checked here.
        CPictureDlg::m_nUnhandledMapAlarms = 0;
        // Showing the maps posts requests of its own, such as those for pictures; they are dropped
        // so that a test sees only what it causes.
        DorvanClearPostedRequests(m_context->m_dorvan);
    }

    HWND Ctrl() { return m_map.GetMapCtrl().GetSafeHwnd(); }

    std::string PaneText()
    {
        // The text is read from the grid widget's own state, so it is what the pane holds and not
        // what the window believes it has set.
        return kavo::ToNarrow(CGridWidget::FromHandle(m_map.GetVideoPane().GetSafeHwnd())->State().grid.Pane(0).text,
                              CP_UTF8);
    }

    // Keeps the order of the queue, so comparing with a whole vector also proves that nothing else
    // was posted.
    std::vector<int> PostedCodes()
    {
        std::vector<int> codes;
        for (const tagLogicMsg& r : Posted())
            codes.push_back(r.code);
        return codes;
    }

    void Route(tagLogicMsg record)
    {
        // A record sent this way passes through the event routing before it reaches the window,
        // unlike the tests that call OnMsgArea directly. The router is built for each record and
        // carries nothing over to the next.
        CEventRouting routing(*m_context, tagRouterParts{});
        routing.Route(record);
    }

    static tagLogicMsg EngineReport(int code, const char* device, int kind, int channel, int sourceKind = 1)
    {
        tagAlarmCommand command{};
        command.type = 100;
        command.param1 = kind;
        // snprintf cuts a name that is too long and still ends it with a zero, so the fixed array
        // is not overrun.
        std::snprintf(command.deviceId, sizeof(command.deviceId), "%s", device);
        command.channel = channel;
        command.deviceClass = sourceKind;
        return BuildAlarmEngineReport(code, &command, 4);
    }

    // The iDms unit "I1" with two channels, each an alarm-device icon of the maps.
    void AddUnitWithTwoSensors()
    {
        tagSimIDms unit;
        unit.id = "I1";
        unit.name = "Unit";
        unit.departmentId = 1;
        unit.channels = {{0, "Hall sensor", "901"}, {1, "Roof sensor", "902"}};
        m_world->SetIDms(unit);
        // The pending work is run before the reload so that the directory is rebuilt with the new
        // unit in it.
        DorvanRunPending(m_context->m_dorvan);
        GetOrgDirectory(m_context.get())->Reload();
        // The icons name their channels by num, counted from 1: icon 8 with num 1 is channel 0,
        // the hall sensor, and icon 9 with num 2 is channel 1, the roof sensor.
        const std::string maps = R"(<Maps imgRoot="m/" url1="http://a/" url2="http://b/">
      <Map id="1" name="Site" title="Site" image="site.png" linkPos="0,0">
        <AlarmDev id="8" type="3" num="1" pos="1,1" deviceid="I1" title="Hall sensor"/>
        <AlarmDev id="9" type="3" num="2" pos="2,2" deviceid="I1" title="Roof sensor"/>
      </Map></Maps>)";
        WriteMaps(maps.c_str());
        // SetUp has already loaded the standard maps. Clearing the mark makes LoadMaps take the
        // file just written, which the tree text below confirms.
        m_map.m_bMapsLoaded = 0;
        ASSERT_EQ(m_map.LoadMaps(), 0);
        ASSERT_EQ(TreeText(), "Site\n  Hall sensor\n  Roof sensor\n");
    }

    std::string Selected()
    {
        HTREEITEM item = m_map.GetTree().GetSelectedItem();
        // With nothing selected the result is an empty string, which a comparison with an item's
        // name then reports as a plain mismatch.
        return item ? kavo::ToNarrow(m_map.GetTree().GetItemText(item).GetString()) : std::string();
    }
};

// The pane's failure text by the cause of a failed opening.
TEST_F(ProbeL22MapWindow, ThePaneNamesTheCauseOfAFailedOpening)
{
    // The three openings expect texts that alternate, so none of the checks can pass on the text
    // left by the opening before it.
    m_map.OpenCameraVideo(99, L"D1");
    EXPECT_EQ(PaneText(), "the channel is not existed!") << "a camera the maps lack";
    m_world->SetDeviceOnline("D1", false);
    DorvanRunPending(m_context->m_dorvan);
    m_map.OpenCameraVideo(11, L"D1");
    EXPECT_EQ(PaneText(), "Failed to open video!") << "an offline device";
    m_map.OpenCameraVideo(11, L"D9");
    EXPECT_EQ(PaneText(), "the channel is not existed!") << "a device the directory lacks";
    EXPECT_EQ(std::count(PostedCodes().begin(), PostedCodes().end(), int(DORVAN_OPEN_VIDEO)), 0);
}

class ProbeL22MapOperator : public ProbeL22MapWindow
{
protected:
    // This replaces the parent's SetUp without calling it, because the session has to start with
    // the operator's account. The counter of unhandled alarms is not zeroed here, so a test on
    // this fixture that reads it must do so first.
    void SetUp() override
    {
        Start("operator", "op");
        WriteMaps();
        m_map.ShowMap();
        DorvanClearPostedRequests(m_context->m_dorvan);
    }
};

// The operator holds the monitor right of D1's channel 0 only, and no rights
// record of the IP camera D2.
TEST_F(ProbeL22MapOperator, RightsDecideTheOpeningAndItsText)
{
    m_map.OpenCameraVideo(12, L"D1");
    EXPECT_EQ(PaneText(), "You don't have the right to monitor!");
    // The permitted camera is opened so that the pane has a stream when the third opening comes;
    // without it there would be nothing to close.
    m_map.OpenCameraVideo(11, L"D1");
    ASSERT_EQ(m_map.GetPaneChannel().open, 1);
    // Drops the requests of the successful opening, leaving only those caused by the camera
    // without a rights record.
    DorvanClearPostedRequests(m_context->m_dorvan);
    m_map.OpenCameraVideo(21, L"D2");
    EXPECT_EQ(PostedCodes(), std::vector<int>{DORVAN_CLOSE_VIDEO}) << "no rights record: the pane closes, nothing opens";
    EXPECT_NE(PaneText(), "Failed to open video!");
    EXPECT_NE(PaneText(), "You don't have the right to monitor!");
}

// Video results for the pane's window by state, channel and device.
TEST_F(ProbeL22MapWindow, VideoResultsForThePaneByState)
{
    QuindoActOnIcon(Ctrl(), "11", "double");
    ASSERT_EQ(PostedCodes(), std::vector<int>{DORVAN_OPEN_VIDEO});
    // The opening request carries the pane's handle in arg1. The results below give it back in
    // kEventPane, which ties them to this pane.
    const tagLogicMsg open = Posted()[0];
    // The pane stays open through the rows until the last one, where state 3 closes it; that row
    // therefore has to come last. The first two rows differ from the pane's stream in channel or
    // device alone and must change nothing.
    const struct
    {
        int code;
        int state;
        int channel;
        const char* device;
        const char* text;  // nullptr: the text stays as it was
        int open;
    } cases[] = {
        {DORVAN_STREAM_STATE, 1, 1, "D1", nullptr, 1},     // another channel
        {DORVAN_STREAM_STATE, 1, 0, "D2", nullptr, 1},     // another device
        {DORVAN_STREAM_STATE, 2, 0, "D1", nullptr, 1},     // other states do nothing
        {DORVAN_STREAM_STATE, 1, 0, "D1", "the stream stop as we not except", 1},
        {DORVAN_OPEN_VIDEO, 5, 0, "D1", "Failed to open video!", 1},
        {DORVAN_STREAM_STATE, 3, 0, "D1", nullptr, 0},
    };
    std::string before = PaneText();
    for (const auto& c : cases) {
        tagLogicMsg r = MakeLogicMsg(c.code);
        r.result = 2;
        r.arg1 = c.state;
        r.arg2 = c.channel;
        r.SetInt(VideoField::kEventPane, open.arg1);
        r.SetDeviceId(c.device);
        Route(r);
        EXPECT_EQ(PaneText(), c.text ? std::string(c.text) : before) << c.code << "/" << c.state << "/" << c.channel;
        EXPECT_EQ(m_map.GetPaneChannel().open, c.open) << c.code << "/" << c.state << "/" << c.channel;
        // An unchanged text is measured against the row before, not against the start: the last
        // row expects "Failed to open video!", which the fifth row put there.
        before = PaneText();
    }
}

// The engine's kind picks the path: types 2 and from 100 look for an alarm
// device of (device, channel) first; other types go to the camera.
TEST_F(ProbeL22MapWindow, TheEngineKindPicksTheIcon)
{
    // The kind here is the engine's own number and not yet the alarm type. Kind 2 flashes camera
    // 11 although alarm device 5 sits on the same channel, so it does not arrive as type 2; kind 4
    // does reach icon 5. Kind 7 on channel 1 finds no alarm device there and falls back to camera
    // 12.
    const struct
    {
        int kind;
        int channel;
        const char* flashes;  // the icon that flashes ("" none); the other of "11", "5", "12" do not
        // Rows that leave this out get 1; only the last row gives another source.
        int source = 1;
    } cases[] = {
        {1, 0, "11"}, {2, 0, "11"}, {3, 0, "11"}, {4, 0, "5"}, {7, 0, "5"}, {16, 0, "5"}, {31, 0, "5"},
        {7, 1, "12"}, {6, 0, "11"}, {7, 0, "", 3},  // from an iDms channel: located, not flashed
    };
    for (const auto& c : cases) {
        Route(EngineReport(DORVAN_ALARM_LINKAGE, "D1", c.kind, c.channel, c.source));
        // All three icons are looked at in every row, so an alarm that flashes a second icon fails
        // as well as one that flashes the wrong one.
        for (const char* icon : {"11", "5", "12"})
            EXPECT_EQ(QuindoIconInfo(Ctrl(), icon).flashHandle > 0, std::string(icon) == c.flashes)
                << c.kind << "/" << c.channel << " icon " << icon;
        EXPECT_EQ(CPictureDlg::m_nUnhandledMapAlarms, 1) << c.kind;
        // The end is sent with the same device, kind, channel and source as the start. It brings
        // flashing and counter back to zero, which the next row relies on, and the counter moves
        // even in the row where no icon flashes.
        Route(EngineReport(DORVAN_ALARM_LINKAGE_END, "D1", c.kind, c.channel, c.source));
        for (const char* icon : {"11", "5", "12"})
            EXPECT_EQ(QuindoIconInfo(Ctrl(), icon).flashHandle, 0) << c.kind << " the end stops " << icon;
        EXPECT_EQ(CPictureDlg::m_nUnhandledMapAlarms, 0) << c.kind;
    }
}

// Device and host state events: offset 8 non-zero refreshes the one device
// named, 0 every device; a host event leaves the cameras alone.
TEST_F(ProbeL22MapWindow, StateEventsRefreshTheOneDeviceOrAll)
{
    m_world->SetDeviceOnline("D1", false);
    m_world->SetDeviceOnline("D2", false);
    DorvanRunPending(m_context->m_dorvan);
    // Both devices are already offline, yet the first row still expects state 0: the icons wait
    // for a device event. The second row turns only D2's camera to 2. The third also names D2, but
    // with 0 in arg1 it refreshes D1's camera too.
    const struct
    {
        int code;
        int one;
        const char* device;
        int camera11;
        int camera21;
    } cases[] = {
        {DORVAN_ALARM_DEVICE_STATUS, 0, "", 0, 0},
        {DORVAN_DEVICE_STATE, 1, "D2", 0, 2},
        {DORVAN_DEVICE_STATE, 0, "D2", 2, 2},
    };
    for (const auto& c : cases) {
        tagLogicMsg r = MakeLogicMsg(c.code);
        r.arg1 = c.one;
        r.SetDeviceId(c.device);
        m_map.OnMsgArea(r);
        EXPECT_EQ(QuindoIconInfo(Ctrl(), "11").state, c.camera11) << c.code << "/" << c.one;
        EXPECT_EQ(QuindoIconInfo(Ctrl(), "21").state, c.camera21) << c.code << "/" << c.one;
    }
}

// Alarm kinds active when the tree is built: kinds 1, 3, 4, 5 and 6 flash
// the camera, kind 2 does not; the alarm input's icon asks for kind 2.
TEST_F(ProbeL22MapWindow, AlarmsActiveAtTheBuildByKind)
{
    // These are the kinds of the alarms held by the simulated world, numbered differently from the
    // engine's kinds: 4 flashes the camera here, whereas the engine's 4 flashes the alarm input.
    const struct
    {
        int kind;
        bool camera;
        bool input;
    } cases[] = {{1, true, false}, {2, false, true}, {3, true, false},
                 {4, true, false}, {5, true, false}, {6, true, false}};
    // An organisation change makes the window build its tree again, and the icons then take up the
    // alarms active at that moment.
    tagLogicMsg rebuild = MakeLogicMsg(DORVAN_ORGANISATION_CHANGED);
    for (const auto& c : cases) {
        m_world->StartAlarm({"D1", 0, c.kind});
        DorvanRunPending(m_context->m_dorvan);
        m_map.OnMsgArea(rebuild);
        EXPECT_EQ(QuindoIconInfo(Ctrl(), "11").flashHandle > 0, c.camera) << c.kind;
        EXPECT_EQ(QuindoIconInfo(Ctrl(), "5").flashHandle > 0, c.input) << c.kind;
        m_world->EndAlarm({"D1", 0, c.kind});
        DorvanRunPending(m_context->m_dorvan);
        // The second build shows that an ended alarm is not carried over, and gives the next kind
        // icons that are at rest.
        m_map.OnMsgArea(rebuild);
        EXPECT_EQ(QuindoIconInfo(Ctrl(), "11").flashHandle, 0) << c.kind << " ended";
        EXPECT_EQ(QuindoIconInfo(Ctrl(), "5").flashHandle, 0) << c.kind << " ended";
    }
}

// An iDms unit's state event names its channel at offset 12; -1 does nothing.
TEST_F(ProbeL22MapWindow, IDmsStateByChannel)
{
    AddUnitWithTwoSensors();
    m_world->SetIDmsOnline("I1", false);
    DorvanRunPending(m_context->m_dorvan);
    // The unit is offline from the start, so -1 leaving both icons at 0 shows that the event was
    // ignored. The rows add up: channel 1 turns icon 9 to 2, and it stays so when channel 0 turns
    // icon 8.
    const struct
    {
        int channel;
        int icon8;
        int icon9;
    } cases[] = {{-1, 0, 0}, {1, 0, 2}, {0, 2, 2}};
    for (const auto& c : cases) {
        tagLogicMsg r = MakeLogicMsg(DORVAN_ALARM_HOST_CONNECTION);
        r.arg1 = 1;
        r.arg2 = c.channel;
        r.SetDeviceId("I1");
        m_map.OnMsgArea(r);
        EXPECT_EQ(QuindoIconInfo(Ctrl(), "8").state, c.icon8) << c.channel;
        EXPECT_EQ(QuindoIconInfo(Ctrl(), "9").state, c.icon9) << c.channel;
    }
}

// The alarm centre as the tips of iDms channels ask it.
class CAlarmCountDouble : public CWnd, public IAlarmDlgMapTarget
{
public:
    int GetAlarmCount(const char* id, int channel, int type) override
    {
        // A question about another unit or channel is answered with 1000, so asking for the wrong
        // one spoils the sum instead of passing unseen.
        if (std::string(id) != "I1" || channel != 0)
            return 1000;
        const auto it = counts.find(type);
        return it == counts.end() ? 0 : it->second;
    }
    // Alarm type to count; a type that is not listed counts as 0.
    std::map<int, int> counts;
};

// The count line of an iDms channel's tip sums the iDms alarm types only.
TEST_F(ProbeL22MapWindow, AnIDmsTipCountsTheIDmsTypesOnly)
{
    AddUnitWithTwoSensors();
    CAlarmCountDouble alarms;
    // The wanted types add up to 1 + 3 + 1 for 100, 101 and 108, 2 for 200 and 211, 2 for 300 and
    // 301, and 2 for 400 and 401, which makes 11. The types just outside the ranges, such as 99,
    // 109 and 212, hold 100 each, so including one would show at once.
    alarms.counts = {{100, 1}, {101, 3}, {108, 1}, {109, 100}, {200, 1}, {211, 1}, {212, 100}, {300, 1},
                     {301, 1}, {302, 100}, {400, 1}, {401, 1}, {402, 100}, {1, 100}, {2, 100}, {99, 100}};
    m_context->SetWindow(SLOT_ALARM, &alarms);
    char buffer[1024] = {};
    m_map.OnMapIconText("I1", 6, 0, buffer, sizeof(buffer));
    EXPECT_EQ(std::string(buffer), "Device Channel:Hall sensor\r\nThe Number of not deal with alarm11\r\n"
                                   "Device Name:Unit\r\nIP:\r\nDevice Type:IDMS\r\n");
    // The double lives on this test's stack, so the slot has to be emptied before it is destroyed.
    m_context->SetWindow(SLOT_ALARM, nullptr);
}

// The control's sub-map change selects the map's item only with a non-zero
// flag and a map the description holds; its map switch always selects.
TEST_F(ProbeL22MapWindow, SubMapChangeSelectsByFlag)
{
    const struct
    {
        int event;
        int map;
        int flag;
        const char* selected;
    } cases[] = {
        {kQuindoEventSubMapChanged, 2, 0, "Gate"}, {kQuindoEventSubMapChanged, 7, 1, "Gate"},
        {kQuindoEventSubMapChanged, 2, 5, "Hall"}, {kQuindoEventMapShown, 3, 0, "Yard"},
    };
    // The start is a camera's item, so a row that expects "Gate" proves that no map item was
    // selected.
    QuindoActOnIcon(Ctrl(), "11", "click");
    ASSERT_EQ(Selected(), "Gate");
    for (const auto& c : cases) {
        // The two events carry their numbers in different widths: the map switch as two short
        // integers, the sub-map change as two long ones.
        if (c.event == kQuindoEventMapShown)
            QuindoFireEvent(Ctrl(), c.event, {CQuindoArg::I2(static_cast<short>(c.map)), CQuindoArg::I2(0)});
        else
            QuindoFireEvent(Ctrl(), c.event, {CQuindoArg::I4(c.map), CQuindoArg::I4(c.flag)});
        EXPECT_EQ(Selected(), c.selected) << c.event << "/" << c.map << "/" << c.flag;
    }
}

// A click on a map item shows its map; on the expand button it neither
// selects nor expands the item.
TEST_F(ProbeL22MapWindow, AClickOnAMapItemByWhereItHits)
{
    CMapTreeCtrl& tree = m_map.GetTree();
    const HTREEITEM yard = tree.GetNextSiblingItem(tree.GetRootItem());
    ASSERT_EQ(tree.GetItemText(yard), CString(L"Yard"));
    const HTREEITEM site = tree.GetRootItem();
    // A known selection is set first, so that finding it unchanged after the click on the expand
    // button means something.
    tree.SelectItem(site);
    // The second argument tells that the click hit the expand button. The map is shown all the
    // same; only the selection stays.
    m_map.OnTreeItemClick(yard, true);
    EXPECT_EQ(QuindoCurrentMap(Ctrl()), 3);
    EXPECT_EQ(tree.GetSelectedItem(), site);
    HTREEITEM hall = nullptr;
    for (HTREEITEM i = tree.GetChildItem(site); i; i = tree.GetNextSiblingItem(i))
        if (tree.GetItemText(i) == CString(L"Hall"))
            hall = i;
    ASSERT_NE(hall, nullptr);
    m_map.OnTreeItemClick(hall, false);
    EXPECT_EQ(QuindoCurrentMap(Ctrl()), 2);
    EXPECT_EQ(tree.GetSelectedItem(), hall);
    EXPECT_NE(tree.GetItemState(hall, TVIS_EXPANDED) & TVIS_EXPANDED, 0u);
}

// The live view and the PTZ panel as the pane's gestures ask them.
class CPaneLiveDouble : public CWnd, public IManageDlgMapTarget
{
public:
    // Only the open flag varies between cases. The handle passed to IsWndOpen is ignored, so the
    // flag answers for whatever pane is asked about.
    int FindFreeWnd() override { return -1; }
    bool IsWndOpen(PaneHandle) override { return open; }
    int GetTalkState(std::string*) override { return 0; }
    bool open = true;
};

class CPanePtzDouble : public CWnd, public IPTZControlWheelTarget, public IPTZControlMapTarget
{
public:
    // Answers from the flag for any window, while the lens commands are swallowed and the speed is
    // fixed.
    bool IsWndPlaying(uint32_t) override { return playing; }
    void SendLens(int, int, int) override {}
    int GetPtzSpeed() override { return 5; }
    bool playing = true;
};

// A pane gesture moves the camera only while the live view reports the
// pane's stream and the panel reports it playing; command 11 switches the
// pane's mouse-PTZ mode instead of moving.
TEST_F(ProbeL22MapWindow, PaneGesturesByStreamPlayAndCommand)
{
    CPaneLiveDouble live;
    CPanePtzDouble panel;
    m_context->SetWindow(SLOT_MANAGE, &live);
    m_context->SetWindow(SLOT_PTZ_CONTROL, &panel);
    // Gives the pane its device and channel directly, without opening a video, so the two doubles
    // alone decide whether a stream exists and plays.
    m_map.SetPaneChannel(0, "D1", 1);
    // The first three rows send the same gesture and differ only in the two flags; just the one
    // with both set moves the camera. In the last two rows the value of command 11 is the new
    // mode, 1 for on and 0 for off, and nothing is moved.
    const struct
    {
        bool open;
        bool playing;
        int command;
        int value;
        int moves;
        int ptzMode;
    } cases[] = {
        {false, true, 2, 4, 0, 0}, {true, false, 2, 4, 0, 0}, {true, true, 2, 4, 1, 0},
        {true, true, 11, 1, 0, 1}, {true, true, 11, 0, 0, 0},
    };
    constexpr int kIsPtzMode = 36;
    for (const auto& c : cases) {
        live.open = c.open;
        panel.playing = c.playing;
        // Emptied for every row, so the number of moves belongs to this gesture alone.
        DorvanClearPostedRequests(m_context->m_dorvan);
        m_map.OnPanePtz(0, c.command, c.value);
        const std::vector<int> codes = PostedCodes();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), int(DORVAN_PTZ_MOVE)), c.moves)
            << c.open << c.playing << "/" << c.command;
        EXPECT_EQ(m_map.GetVideoPane().InvokeHelper(kIsPtzMode, {CMarletArg::I4(0)}).Int() != 0, c.ptzMode != 0)
            << c.open << c.playing << "/" << c.command;
    }
    // Both doubles are local, so their slots are cleared before they go out of scope.
    m_context->SetWindow(SLOT_PTZ_CONTROL, nullptr);
    m_context->SetWindow(SLOT_MANAGE, nullptr);
}

// Locating a camera of an IP camera ignores the channel it is given.
TEST_F(ProbeL22MapWindow, LocatingAnIpCameraIgnoresTheChannel)
{
    m_map.LocateCamera("D2", 5);
    EXPECT_EQ(Selected(), "Lobby IPC");
    m_map.LocateCamera("D1", 1);
    EXPECT_EQ(Selected(), "Back");
    EXPECT_EQ(QuindoCurrentMap(Ctrl()), 2);
    // Channel 5 was no obstacle for D2 above, but D1 has no camera there, so the earlier selection
    // remains.
    m_map.LocateCamera("D1", 5);
    EXPECT_EQ(Selected(), "Back") << "no camera: nothing";
}

// The control's picture check by mode and by whether the picture is present.
TEST_F(ProbeL22MapWindow, ThePictureCheckByModeAndFile)
{
    // Only this picture exists on disk; the ones of maps 2 and 3 are absent and have to be
    // requested.
    std::ofstream(m_folder / "picture" / "site.png", std::ios::binary) << "x";
    // The control asked for the pictures when the maps were shown; start clean.
    m_map.m_MapDownload.clear();
    m_map.m_PendingMaps.clear();
    m_map.m_PendingSelect.clear();
    // Mode 4 puts the map on the select list and mode 1 on the list of waiting maps. A missing
    // picture is also noted for download, with 2 for mode 4 and 1 for mode 1. That note stays
    // between rows, which is why the fourth row posts no second request.
    const struct
    {
        int map;
        int mode;
        const char* image;
        bool pendingSelect;
        bool pendingMap;
        int download;  // m_MapDownload value, -1 absent
        int requests;
    } cases[] = {
        {1, 4, "site.png", true, false, -1, 0},
        {2, 4, "hall.png", true, false, 2, 1},
        {3, 1, "yard.png", false, true, 1, 1},
        {3, 1, "yard.png", false, true, 1, 0},   // asked once
        {1, 1, "site.png", true, false, -1, 0},  // present: nothing (map 1 still waits from row 1)
    };
    for (const auto& c : cases) {
        // The queue is emptied for each row but the window's lists are not, so requests are
        // counted per row while the waiting maps pile up.
        DorvanClearPostedRequests(m_context->m_dorvan);
        m_map.OnMapPictureCheck(c.map, c.mode, c.image);
        const auto has = [&c](const std::list<int>& l) { return std::find(l.begin(), l.end(), c.map) != l.end(); };
        EXPECT_EQ(has(m_map.m_PendingSelect), c.pendingSelect) << c.map << "/" << c.mode;
        EXPECT_EQ(has(m_map.m_PendingMaps), c.pendingMap) << c.map << "/" << c.mode;
        const auto it = m_map.m_MapDownload.find(c.map);
        EXPECT_EQ(it == m_map.m_MapDownload.end() ? -1 : it->second, c.download) << c.map << "/" << c.mode;
        const std::vector<int> codes = PostedCodes();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), int(DORVAN_MAP_DOWNLOAD_PICTURE)), c.requests) << c.map;
    }
}

// Request 302's fixed words and the answer of a failed description download.
TEST_F(ProbeL22MapWindow, PictureRequestWordsAndAFailedDescription)
{
    m_map.OnMapPictureNeeded(2, L"http://a/m/", L"hall.png");
    ASSERT_EQ(PostedCodes(), std::vector<int>{DORVAN_MAP_DOWNLOAD_PICTURE});
    EXPECT_EQ(Posted()[0].GetInt(4), 2);
    EXPECT_EQ(Posted()[0].GetInt(8), 1);
    EXPECT_EQ(Posted()[0].GetInt(12), 10);

    // A usable description that differs from the one on disk, so writing it by mistake would
    // change the file.
    const std::string other = R"(<Maps imgRoot="m/" url1="http://a/" url2="http://b/">
  <Map id="8" name="Other" title="t" image="o.png" linkPos="0,0"/></Maps>)";
    tagLogicMsg failed = MakeLogicMsg(DORVAN_MAP_DOWNLOAD_LIST);
    failed.SetInt(MapField::kResult, 1);
    void* block = NewMemory(static_cast<int>(other.size() + 1));
    std::memcpy(block, other.data(), other.size());
    failed.SetInt(MapField::kLength, static_cast<int>(other.size()));
    // The field is an int, so the block travels as a handle and not as a pointer. The length
    // before it leaves out the extra byte that was allocated.
    failed.SetInt(MapField::kBlock, static_cast<int>(DorvanBlockHandle(block)));
    const tagDorvanBlockCounts before = DorvanBlockCounts();
    m_map.OnMsgArea(failed);
    // The block is freed here only if the count shows that the window did not free it, which
    // avoids both a leak and a second release.
    if (DorvanBlockCounts().freed == before.freed)
        DeleteMemory(block);
    std::ifstream in(m_folder / "picture" / "map.xml", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as the declaration
    // of a function.
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, kTestMaps) << "a failed download writes nothing";
}

// Names and tips the control asks for, by kind; a tip appends to what the
// buffer held.
TEST_F(ProbeL22MapWindow, IconTextsByKind)
{
    // A copy is changed and put back, and the directory is then reloaded so that the texts use the
    // new address.
    tagSimDevice d1 = *m_world->FindDevice("D1");
    d1.ipAddress = "10.0.0.5";
    m_world->SetDevice(d1);
    DorvanRunPending(m_context->m_dorvan);
    GetOrgDirectory(m_context.get())->Reload();
    // The buffer is filled with the held text before the call, which lets a case tell appending
    // from overwriting.
    const auto query = [this](const char* id, int kind, int number, const char* held) {
        char buffer[1024] = {};
        std::snprintf(buffer, sizeof(buffer), "%s", held);
        m_map.OnMapIconText(id, kind, number, buffer, sizeof(buffer));
        return std::string(buffer);
    };
    EXPECT_EQ(query("D1", 3, 0, ""), "10.0.0.5");
    EXPECT_EQ(query("D1", 4, 0, ""), "10.0.0.5");
    // The number means different things by kind: with kind 1 it is the camera's id, 11 for "Gate",
    // and with kind 2 the channel, 1 for "Back". The two longer tips differ in the same way: 21 is
    // a camera id and 0 a channel.
    EXPECT_EQ(query("D1", 1, 11, ""), "Gate");
    EXPECT_EQ(query("D1", 2, 1, ""), "Back");
    EXPECT_EQ(query("D2", 5, 21, "OLD"), "OLDDevice Name:Lobby IPC\r\nIP:\r\nDevice Type:IPC\r\n");
    EXPECT_EQ(query("D1", 6, 0, ""), "Device Channel:Gate\r\nDevice Name:Gate DVR\r\nIP:10.0.0.5\r\nDevice Type:\r\n");
}

// Hide keeps the loaded maps for the next show; quit reloads them.
TEST_F(ProbeL22MapWindow, HideKeepsTheMapsAndQuitReloadsThem)
{
    // Makes the window visible first, so that the checks after hide and quit see a real change.
    m_map.ShowWindow(SW_SHOW);
    const std::string first = TreeText();
    const std::string other = R"(<Maps imgRoot="m/" url1="http://a/" url2="http://b/">
  <Map id="1" name="Changed" title="t" image="site.png" linkPos="0,0">
    <Camera id="11" type="2" direction="0" deviceid="D1" pos="100,100" num="1" title="Gate" deviceclass="DVR"/>
  </Map></Maps>)";
    // The file is changed before the window is hidden, so a reload at the next show would be
    // noticed in the tree.
    WriteMaps(other.c_str());
    m_map.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MAP_HIDE, BN_CLICKED), LPARAM(m_map.GetSkin().m_btnHide.GetSafeHwnd()));
    EXPECT_FALSE(m_map.IsWindowVisible());
    m_map.ShowMap();
    EXPECT_EQ(TreeText(), first) << "hidden only: no reload";
    m_map.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MAP_QUIT, BN_CLICKED), LPARAM(m_map.GetSkin().m_btnQuit.GetSafeHwnd()));
    EXPECT_FALSE(m_map.IsWindowVisible());
    m_map.ShowMap();
    EXPECT_EQ(TreeText(), "Changed\n  Gate\n");
}

// The walk compares texts without case; the history compares them exactly.
TEST_F(ProbeL22MapWindow, TheWalkIgnoresCaseTheHistoryDoesNot)
{
    // Message boxes are recorded while the hook is in scope, so the last check can show that each
    // search found a match without a notice.
    kavo::CRecordingResponder boxes;
    const kavo::CScopedUiResponder hook(boxes);
    CComboBox& box = m_map.GetSearchBox();
    box.SetWindowText(L"window");
    m_map.OnSearch();
    const HTREEITEM first = m_map.GetTree().GetSelectedItem();
    EXPECT_EQ(Selected(), "Window");
    box.SetWindowText(L"WINDOW");
    m_map.OnSearch();
    EXPECT_EQ(Selected(), "Window");
    EXPECT_NE(m_map.GetTree().GetSelectedItem(), first) << "the walk goes on to the second match";
    EXPECT_EQ(box.GetCount(), 2) << "both spellings are kept";
    // The tree has two matches, so the third search returns to the first. This spelling is already
    // in the history, which keeps its two entries.
    box.SetWindowText(L"window");
    m_map.OnSearch();
    EXPECT_EQ(m_map.GetTree().GetSelectedItem(), first) << "wrapped";
    EXPECT_EQ(box.GetCount(), 2);
    EXPECT_TRUE(boxes.MessageBoxes().empty());
}

} // namespace
