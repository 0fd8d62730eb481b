// The map of an operator whose grants leave out an alarm input of his DVR
// and a whole DVR, and give him an alarm host without control: the icons of
// the withheld input and of the DVR not his are hidden, named nowhere in the
// tree, and a sub-map holding only such an icon stays hidden; the host's zone
// icons show by his listing of the host, as seeing is apart from arming.

#include "emap/tests/MapTestWorld.h"

namespace {

const char* const kGrantMaps = R"(<?xml version="1.0" encoding="UTF-8"?>
<Maps imgRoot="m/" url1="http://a/" url2="http://b/">
  <Map id="1" name="Site" title="Site" image="site.png" linkPos="0,0">
    <AlarmDev id="5" type="1" num="1" pos="200,300" deviceid="D1" title="Door"/>
    <AlarmDev id="8" type="1" num="2" pos="220,300" deviceid="D1" title="Vault"/>
    <AlarmDev id="9" type="1" num="1" pos="240,300" deviceid="D3" title="Shed"/>
    <AlarmDev id="6" type="2" num="1" pos="250,300" deviceid="H1" title="Window" attribute="fence"/>
    <Map id="2" name="Vault room" title="Vault room" image="vault.png" linkPos="500,500">
      <AlarmDev id="10" type="1" num="2" pos="50,50" deviceid="D1" title="Vault"/>
    </Map>
    <Map id="4" name="Shed room" title="Shed room" image="shed.png" linkPos="600,500">
      <AlarmDev id="11" type="1" num="1" pos="50,50" deviceid="D3" title="Shed"/>
    </Map>
  </Map>
  <Map id="3" name="Yard" title="Yard" image="yard.png" linkPos="0,0">
    <AlarmDev id="7" type="2" num="1" pos="10,10" deviceid="H1" title="Window" attribute="fence"/>
  </Map>
</Maps>
)";

std::shared_ptr<CSimWorld> GrantWorld()
{
    auto world = std::make_shared<CSimWorld>();
    world->SetUser({"admin", "admin", true, false, {}});
    tagSimUser op{"operator", "op", false, false, {}};
    op.grants.push_back({.deviceId = "D1", .inputs = 0b01});
    op.grants.push_back({.deviceId = "H1", .control = false});
    world->SetUser(op);
    world->SetDepartment({1, 0, "HQ"});
    world->SetDevice({.id = "D1", .name = "Gate DVR", .manufacturer = "dahua", .departmentId = 1,
                      .channels = {{0, "Gate", 11, "1"}}, .alarmInputs = {{0, "Door"}, {1, "Vault"}}});
    world->SetDevice({.id = "D3", .name = "Shed DVR", .manufacturer = "hik", .departmentId = 1,
                      .channels = {{0, "Shed", 31, "1"}}, .alarmInputs = {{0, "Shed"}}});
    world->SetAlarmHost({.id = "H1", .name = "Host", .departmentId = 1, .zones = {{0, "Window", 1}}});
    world->SetMapsXml(kGrantMaps);
    return world;
}

class MapGrantsTest : public MapWindowFixture
{
protected:
    void SetUp() override {}

    void ShowAs(const std::string& user, const std::string& password)
    {
        Start(user, password, GrantWorld());
        WriteMaps(kGrantMaps);
        m_map.ShowMap();
    }

    bool Visible(const char* id) { return QuindoIconInfo(m_map.GetMapCtrl().GetSafeHwnd(), id).visible; }
};

TEST_F(MapGrantsTest, IconsOfInputsNotHisAreHiddenAndTheHostsZonesShow)
{
    ShowAs("operator", "op");
    EXPECT_TRUE(Visible("5")) << "his input";
    EXPECT_FALSE(Visible("8")) << "the input withheld from him";
    EXPECT_FALSE(Visible("9")) << "the input of a DVR not his";
    EXPECT_FALSE(Visible("10"));
    EXPECT_FALSE(Visible("11"));
    EXPECT_TRUE(Visible("6")) << "a zone of his host without control";
    EXPECT_TRUE(Visible("7"));
    EXPECT_EQ(TreeText(), "Site\n  Door\n  Window\nYard\n  Window\n")
        << "no withheld name, no sub-map of withheld icons alone";
}

// The other side: the administrator sees every icon and both sub-maps.
TEST_F(MapGrantsTest, TheAdministratorSeesEveryIcon)
{
    ShowAs("admin", "admin");
    for (const char* id : {"5", "8", "9", "10", "11", "6", "7"})
        EXPECT_TRUE(Visible(id)) << id;
    const std::string tree = TreeText();
    for (const char* line : {"  Vault\n", "  Shed\n", "  Vault room\n    Vault\n", "  Shed room\n    Shed\n"})
        EXPECT_NE(tree.find(line), std::string::npos) << line << " in\n" << tree;
}

} // namespace
