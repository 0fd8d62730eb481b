/*
 * Feeds alarm link events to the map window and checks the results an operator would notice:
 * flashing icons, the selected tree item, the window's visibility and the unhandled-alarm counter.
 * Link builds an event, and Deliver queues it on the event window and drains that queue at once,
 * so a check can follow directly. SetUp leaves the map window hidden with a description written to
 * disk, and tests that need loaded maps call ShowMap first. The last test sends no event and
 * checks the icon names gathered while the maps load.
 */
#include "emap/tests/MapTestWorld.h"

#include "emap/MapAlarmKinds.h"
#include "platform/pelmar/Pelmar.h"
#include "platform/pelmar/PelmarMapPath.h"
#include "platform/testing/Pump.h"

#include <map>
#include <string>
#include <vector>

namespace {

// The alarm engine's map linkage as the dispatcher hands it on: events 1536,
// 1537 and 1551 with target 4.
class ProbeMapAlarmLink : public MapWindowFixture
{
protected:
    void SetUp() override
    {
        MapWindowFixture::SetUp();
        // What the login left in the queue is handled before the test's own events.
        DorvanRunPending(m_context->m_dorvan);
        m_context->m_msgWnd.DrainQueue();
        // The counter is static and outlives the fixture, so without this reset a count left by an
        // earlier test in the same process would shift the expected values.
        CPictureDlg::m_nUnhandledMapAlarms = 0;
        WriteMaps();
    }

    void AddParts(tagContextParts& parts) override
    {
        parts.createRouter = [](CCommonData& context) { return RoutingThatReloadsTheDirectory(context); };
    }

    // Takes the event by value so that PushMessage can be given the address of a local copy.
    // Draining here makes delivery synchronous from the test's point of view.
    void Deliver(tagLogicMsg event)
    {
        m_context->m_msgWnd.PushMessage(&event);
        m_context->m_msgWnd.DrainQueue();
    }

    // Builds an event already addressed to target 4; a test for another target overwrites arg2
    // afterwards. The channel counts from 0 and goes in at byte offset 32.
    static tagLogicMsg Link(int code, int engineKind, int sourceKind, int channel, const char* deviceId)
    {
        tagLogicMsg event = MakeLogicMsg(code);
        event.arg1 = engineKind;
        event.arg2 = 4;
        event.arg3 = sourceKind;
        event.SetInt(32, channel);
        event.SetDeviceId(deviceId);
        return event;
    }

    HWND Ctrl() { return m_map.GetMapCtrl().GetSafeHwnd(); }
    // Gives 0 while the icon is not flashing and a positive handle otherwise. An unchanged handle
    // between two events shows that the flashing went on and was not started anew.
    int Flash(const char* id) { return QuindoIconInfo(Ctrl(), id).flashHandle; }
    // Gives an empty string when no item is selected, so a comparison with an expected title fails
    // cleanly.
    std::string Selected()
    {
        HTREEITEM item = m_map.GetTree().GetSelectedItem();
        return item ? kavo::ToNarrow(m_map.GetTree().GetItemText(item).GetString()) : std::string();
    }
};

TEST(ProbeMapAlarmKinds, EngineKindsAsAlarmTypes)
{
    // The pairs are engine kind and expected alarm type, with both ends of each longer run: 7 and
    // 15 give 100 and 108, 16 and 27 give 200 and 211. Kinds 2 and 4 swap their numbers, while 0,
    // 5, 6 and values outside 1 to 31 give -1.
    const int cases[][2] = {{1, 1},    {2, 4},    {3, 3},    {4, 2},    {5, -1},   {6, -1},   {0, -1},
                            {-1, -1},  {7, 100},  {15, 108}, {16, 200}, {27, 211}, {28, 300}, {29, 301},
                            {30, 400}, {31, 401}, {32, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(AlarmTypeFromEngineKind(c[0]), c[1]) << c[0];
}

// Kind 5 brings the hidden window up with its maps but changes no icon.
TEST_F(ProbeMapAlarmLink, KindFiveShowsAndLoadsTheWindowOnly)
{
    // Without this check a window that was visible from the start would make the test pass for the
    // wrong reason.
    ASSERT_FALSE(m_map.IsWindowVisible());
    Deliver(Link(1536, 5, 1, 0, "D1"));
    EXPECT_TRUE(m_map.IsWindowVisible());
    EXPECT_EQ(m_map.m_bMapsLoaded, 1);
    EXPECT_EQ(m_map.m_bAlarmShown, 1);
    EXPECT_EQ(m_map.m_bReloadOnShow, 0);
    EXPECT_GT(m_map.GetTree().GetCount(), 0u);
    // Kind 5 has alarm type -1, so there is no icon to look for and the counter stays at 0.
    EXPECT_EQ(Flash("11"), 0);
    EXPECT_EQ(Flash("5"), 0);
    EXPECT_EQ(CPictureDlg::m_nUnhandledMapAlarms, 0);
}

TEST_F(ProbeMapAlarmLink, AnInputOnAMapFlashesAndCountsAndAnInputOffTheMapsDoesNothing)
{
    m_map.ShowMap();
    // Channel 3 of D1 has no alarm device on the maps, and an input that cannot be located must
    // not be counted.
    Deliver(Link(1536, 4, 1, 3, "D1"));
    EXPECT_EQ(CPictureDlg::m_nUnhandledMapAlarms, 0);
    Deliver(Link(1536, 4, 1, 0, "D1"));
    EXPECT_EQ(CPictureDlg::m_nUnhandledMapAlarms, 1);
    const int handle = Flash("5");
    EXPECT_GT(handle, 0);
    EXPECT_EQ(Selected(), "Door");
    // A second start: no new flashing, the counter rises again.
    Deliver(Link(1536, 4, 1, 0, "D1"));
    EXPECT_EQ(Flash("5"), handle);
    EXPECT_EQ(CPictureDlg::m_nUnhandledMapAlarms, 2);
    // A single end stops the flashing even though two starts came before it, but it takes just one
    // off the counter, from 2 to 1.
    Deliver(Link(1537, 4, 1, 0, "D1"));
    EXPECT_EQ(Flash("5"), 0);
    EXPECT_EQ(CPictureDlg::m_nUnhandledMapAlarms, 1);
    // Another target does not reach the map.
    tagLogicMsg other = Link(1537, 4, 1, 0, "D1");
    // Only the target differs from the end event above, so the unchanged counter can be put down
    // to it.
    other.arg2 = 2;
    Deliver(other);
    EXPECT_EQ(CPictureDlg::m_nUnhandledMapAlarms, 1);
}

TEST_F(ProbeMapAlarmLink, TwoKindsOnACameraAndTheEndThroughEitherEndEvent)
{
    m_map.ShowMap();
    Deliver(Link(1536, 3, 1, 0, "D1"));
    const int handle = Flash("11");
    EXPECT_GT(handle, 0);
    EXPECT_EQ(Selected(), "Gate");
    Deliver(Link(1536, 1, 1, 0, "D1"));
    EXPECT_EQ(Flash("11"), handle);
    EXPECT_EQ(CPictureDlg::m_nUnhandledMapAlarms, 2);
    // Kind 1 is still active, so the camera keeps its handle. The counter follows the events and
    // not the flashing: 2 starts, then 1 after this end and 0 after the next.
    Deliver(Link(1537, 3, 1, 0, "D1"));
    EXPECT_EQ(Flash("11"), handle);
    Deliver(Link(1551, 1, 1, 0, "D1"));
    EXPECT_EQ(Flash("11"), 0);
    EXPECT_EQ(CPictureDlg::m_nUnhandledMapAlarms, 0);
    // At 0 an end keeps the counter at 0.
    Deliver(Link(1537, 1, 1, 0, "D1"));
    EXPECT_EQ(CPictureDlg::m_nUnhandledMapAlarms, 0);
}

TEST_F(ProbeMapAlarmLink, AnIdmsSourceWithAnAlarmDeviceIsLocatedWithoutFlashing)
{
    m_map.ShowMap();
    // Kind 7 becomes type 100. With source kind 3 the alarm device is selected in the tree and
    // counted, yet neither it nor the camera of the channel flashes.
    Deliver(Link(1536, 7, 3, 0, "D1"));
    EXPECT_EQ(Selected(), "Door");
    EXPECT_EQ(CPictureDlg::m_nUnhandledMapAlarms, 1);
    EXPECT_EQ(Flash("5"), 0);
    EXPECT_EQ(Flash("11"), 0);
}

// Type 100 and up without an alarm-device icon go on to the camera of the channel.
TEST_F(ProbeMapAlarmLink, AHighTypeWithoutAlarmDeviceFlashesTheCamera)
{
    m_map.ShowMap();
    // D1's alarm device sits on channel 0, so channel 1 finds none and the search falls through to
    // camera 12.
    Deliver(Link(1536, 7, 1, 1, "D1"));
    EXPECT_GT(Flash("12"), 0);
    EXPECT_EQ(Selected(), "Back");
    EXPECT_EQ(Flash("11"), 0);
    Deliver(Link(1537, 7, 1, 1, "D1"));
    EXPECT_EQ(Flash("12"), 0);
}

TEST_F(ProbeMapAlarmLink, AnIpCameraEndFindsTheSameCamera)
{
    m_map.ShowMap();
    Deliver(Link(1536, 1, 1, 0, "D2"));
    EXPECT_GT(Flash("21"), 0);
    Deliver(Link(1537, 1, 1, 0, "D2"));
    EXPECT_EQ(Flash("21"), 0);
}

// After the control ended a camera's flashing itself, the end only lowers the counter.
TEST_F(ProbeMapAlarmLink, AFlashingEndedByTheControlIsForgotten)
{
    m_map.ShowMap();
    Deliver(Link(1536, 3, 1, 0, "D1"));
    const int handle = Flash("11");
    ASSERT_GT(handle, 0);
    // Plays the control reporting that camera 11 stopped flashing. PumpEvents lets the window
    // handle the report before the end event arrives.
    QuindoFireEvent(Ctrl(), 11, {CQuindoArg::I4(1), CQuindoArg::I4(11)});
    kavo::test::PumpEvents();
    Deliver(Link(1537, 3, 1, 0, "D1"));
    EXPECT_EQ(CPictureDlg::m_nUnhandledMapAlarms, 0);
    // The map called no stop: the control's own state stays as it was.
    EXPECT_EQ(Flash("11"), handle);
}

TEST_F(ProbeMapAlarmLink, HostIconNamesInOrderOfFirstAppearance)
{
    // Names come from the entries of type 2; the type 3 entry with "c" is left out. The walk meets
    // "b" in map 1, "a" in its sub-map and "b" again in map 3, which adds nothing.
    WriteMaps(R"(<?xml version="1.0" encoding="UTF-8"?>
<Maps imgRoot="m/" url1="http://a/" url2="http://b/">
  <Map id="1" name="Site" title="Site" image="site.png" linkPos="0,0">
    <AlarmDev id="6" type="2" num="1" pos="1,1" deviceid="H1" title="W" attribute="b"/>
    <AlarmDev id="7" type="3" num="1" pos="1,1" deviceid="U1" title="U" attribute="c"/>
    <Map id="2" name="Hall" title="Hall" image="hall.png" linkPos="5,5">
      <AlarmDev id="8" type="2" num="1" pos="1,1" deviceid="H1" title="W" attribute="a"/>
    </Map>
  </Map>
  <Map id="3" name="Yard" title="Yard" image="yard.png" linkPos="0,0">
    <AlarmDev id="9" type="2" num="1" pos="1,1" deviceid="H1" title="W" attribute="b"/>
  </Map>
</Maps>
)");
    ASSERT_EQ(Kavo_Config_Open(&m_context->m_configHandle), 0);
    // Clears the recorded path so that the hostIcons text checked below comes from the ShowMap
    // call that follows.
    PelmarResetMapPath();
    m_map.ShowMap();
    Kavo_Config_Close(m_context->m_configHandle);
    // The std::map sorts by name, so the order of appearance shows in the index values: "b" has 0
    // although "a" sorts before it.
    const std::map<std::string, int> expected = {{"b", 0}, {"a", 1}};
    EXPECT_EQ(m_map.GetHostIconIndex(), expected);
    EXPECT_EQ(PelmarLastMapPath().hostIcons, "b|a");
}

} // namespace
