/*
 * Builds the map window's tree from small XML documents and checks which maps, cameras and alarm
 * inputs appear in it, with which image, and what a double-click on a camera posts. A test writes
 * the document first and then calls ShowMap, which fills the tree; the tree, the map control and
 * the requests queued in the context are read back afterwards. ImageOf and ItemOf go through the
 * window's m_SearchItems list, so they find nothing until the maps are loaded.
 */
#include "emap/tests/MapTestWorld.h"

#include "platform/pelmar/Pelmar.h"
#include "platform/pelmar/PelmarMapPath.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Cursor.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

class ProbeMapTree : public MapWindowFixture
{
protected:
    HWND Ctrl() { return m_map.GetMapCtrl().GetSafeHwnd(); }

    // Gives the tree image of the first search entry with this text. Where two maps hold an item
    // of the same name, parent picks one: "Window" with parent "Yard" passes over the "Window"
    // under "Site". A miss records a failure and returns -1.
    int ImageOf(const std::string& text, const std::string& parent = "")
    {
        CMapTreeCtrl& tree = m_map.GetTree();
        for (const tagSearchItem& entry : m_map.m_SearchItems) {
            if (kavo::ToNarrow(entry.text.GetString()) != text)
                continue;
            HTREEITEM up = tree.GetParentItem(entry.item);
            // A top-level item has no parent item, so it can match only when parent is empty.
            if (!parent.empty() && (!up || kavo::ToNarrow(tree.GetItemText(up).GetString()) != parent))
                continue;
            int image = -1;
            int selected = -1;
            tree.GetItemImage(entry.item, image, selected);
            // The selected image must equal the normal one, or the icon would change when the item
            // is selected.
            EXPECT_EQ(image, selected) << text;
            return image;
        }
        ADD_FAILURE() << "no item " << text;
        return -1;
    }

    // Matches by text alone and takes the first hit, so the text has to be unique in the document.
    // Null when there is no such item.
    HTREEITEM ItemOf(const std::string& text)
    {
        for (const tagSearchItem& entry : m_map.m_SearchItems)
            if (kavo::ToNarrow(entry.text.GetString()) == text)
                return entry.item;
        return nullptr;
    }
};

class ProbeMapTreeOperator : public ProbeMapTree
{
protected:
    void SetUp() override { Start("operator", "op"); }
};

// Only what the operator may see: channel 0 of D1 and the device's alarm input.
TEST_F(ProbeMapTreeOperator, RightsHideItemsAndEmptyMaps)
{
    WriteMaps();
    m_map.ShowMap();
    // TreeText indents by two spaces a level, so Gate and Door are both direct children of Site.
    EXPECT_EQ(TreeText(), "Site\n  Gate\n  Door\n");
    // The map control must agree with the tree: icons 11 and 5 show, the other four do not.
    EXPECT_TRUE(QuindoIconInfo(Ctrl(), "11").visible);
    EXPECT_TRUE(QuindoIconInfo(Ctrl(), "5").visible);
    EXPECT_FALSE(QuindoIconInfo(Ctrl(), "12").visible);
    EXPECT_FALSE(QuindoIconInfo(Ctrl(), "21").visible);
    EXPECT_FALSE(QuindoIconInfo(Ctrl(), "6").visible);
    EXPECT_FALSE(QuindoIconInfo(Ctrl(), "7").visible);
}

// A map with nothing visible goes, and so does a parent it leaves empty; the control shows the first map left.
TEST_F(ProbeMapTree, EmptyMapsDisappearUpwards)
{
    // Map 2 holds just a camera of device ZZ, which does not count as visible. Once map 2 goes,
    // map 1 has no child left and goes too, so map 3 remains.
    WriteMaps(R"(<?xml version="1.0" encoding="UTF-8"?>
<Maps imgRoot="m/" url1="http://a/" url2="http://b/">
  <Map id="1" name="Outer" title="Outer" image="o.png" linkPos="0,0">
    <Map id="2" name="Inner" title="Inner" image="i.png" linkPos="1,1">
      <Camera id="99" type="2" direction="0" deviceid="ZZ" pos="1,1" num="1" title="X" deviceclass="DVR"/>
    </Map>
  </Map>
  <Map id="3" name="Yard" title="Yard" image="y.png" linkPos="0,0">
    <Camera id="11" type="2" direction="0" deviceid="D1" pos="1,1" num="1" title="Gate" deviceclass="DVR"/>
  </Map>
</Maps>
)");
    m_map.ShowMap();
    EXPECT_EQ(TreeText(), "Yard\n  Gate\n");
    EXPECT_EQ(QuindoCurrentMap(Ctrl()), 3);
    EXPECT_FALSE(QuindoIconInfo(Ctrl(), "99").visible);
}

TEST_F(ProbeMapTree, ImagesByKind)
{
    // The two alarm inputs titled Window have the same type, number and device. Apart from id and
    // map they differ in attribute="siren", which accounts for image 61 against 51.
    WriteMaps(R"(<?xml version="1.0" encoding="UTF-8"?>
<Maps imgRoot="m/" url1="http://a/" url2="http://b/">
  <Map id="1" name="Site" title="Site" image="s.png" linkPos="0,0">
    <Camera id="11" type="3" direction="0" deviceid="D1" pos="1,1" num="1" title="Gate" deviceclass="DVR"/>
    <Camera id="12" type="1" direction="0" deviceid="D1" pos="1,1" num="2" title="Back" deviceclass="DVR"/>
    <Camera id="21" type="2" direction="0" deviceid="D2" pos="1,1" num="1" title="Lobby" deviceclass="IPC"/>
    <AlarmDev id="5" type="1" num="1" pos="1,1" deviceid="D1" title="Door"/>
    <AlarmDev id="6" type="2" num="1" pos="1,1" deviceid="H1" title="Window" attribute="siren"/>
  </Map>
  <Map id="3" name="Yard" title="Yard" image="y.png" linkPos="0,0">
    <AlarmDev id="7" type="2" num="1" pos="1,1" deviceid="H1" title="Window"/>
  </Map>
</Maps>
)");
    // The configuration handle is open around ShowMap, and the Pelmar record is reset just before
    // it, so a call count of 1 belongs to this one build.
    ASSERT_EQ(Kavo_Config_Open(&m_context->m_configHandle), 0);
    PelmarResetMapPath();
    m_map.ShowMap();
    Kavo_Config_Close(m_context->m_configHandle);
    EXPECT_EQ(ImageOf("Site"), 46);
    EXPECT_EQ(ImageOf("Gate"), 55);
    EXPECT_EQ(ImageOf("Back"), 47);
    // The title in the document is "Lobby"; the tree text has " IPC" added, so the look-up needs
    // the longer form.
    EXPECT_EQ(ImageOf("Lobby IPC"), 58);
    EXPECT_EQ(ImageOf("Door"), 50);
    EXPECT_EQ(ImageOf("Window", "Site"), 61);
    EXPECT_EQ(ImageOf("Window", "Yard"), 51);
    EXPECT_EQ(PelmarLastMapPath().calls, 1);
    EXPECT_EQ(PelmarLastMapPath().hostIcons, "siren");
}

// The call is made even when the document has no alarm input at all, and the icon index then stays
// empty.
TEST_F(ProbeMapTree, NoHostIconNamesGiveAnEmptyText)
{
    WriteMaps(R"(<?xml version="1.0" encoding="UTF-8"?>
<Maps imgRoot="m/" url1="http://a/" url2="http://b/">
  <Map id="1" name="Site" title="Site" image="s.png" linkPos="0,0">
    <Camera id="11" type="2" direction="0" deviceid="D1" pos="1,1" num="1" title="Gate" deviceclass="DVR"/>
  </Map>
</Maps>
)");
    ASSERT_EQ(Kavo_Config_Open(&m_context->m_configHandle), 0);
    PelmarResetMapPath();
    m_map.ShowMap();
    Kavo_Config_Close(m_context->m_configHandle);
    EXPECT_EQ(PelmarLastMapPath().calls, 1);
    EXPECT_EQ(PelmarLastMapPath().hostIcons, "");
    EXPECT_TRUE(m_map.GetHostIconIndex().empty());
}

TEST_F(ProbeMapTree, AnActiveAlarmFlashesTheCameraAtTheBuild)
{
    // The alarm is raised and its pending work run before ShowMap, so the build finds it already
    // active. It names channel 0 of D1, which is camera 11; camera 12 must stay still.
    m_world->StartAlarm({"D1", 0, 3});
    DorvanRunPending(m_context->m_dorvan);
    WriteMaps();
    m_map.ShowMap();
    EXPECT_GT(QuindoIconInfo(Ctrl(), "11").flashHandle, 0);
    EXPECT_EQ(QuindoIconInfo(Ctrl(), "12").flashHandle, 0);
}

TEST_F(ProbeMapTree, AMissingOrBrokenFile)
{
    // No map.xml: nothing to do.
    EXPECT_EQ(m_map.LoadMaps(), 0);
    // The flag stays 0, so ShowMap can still load a file that turns up later, as it does below.
    EXPECT_EQ(m_map.m_bMapsLoaded, 0);
    WriteMaps();
    m_map.ShowMap();
    ASSERT_GT(m_map.GetTree().GetCount(), 0u);
    // A broken file empties the tree and keeps the maps marked loaded.
    m_map.m_bMapsLoaded = 0;
    WriteMaps("<Maps imgRoot=");
    EXPECT_EQ(m_map.LoadMaps(), -1);
    EXPECT_EQ(m_map.GetTree().GetCount(), 0u);
    EXPECT_EQ(m_map.m_bMapsLoaded, 1);
    // A good file changes nothing while the flag is 1: LoadMaps returns 0 and leaves the tree
    // empty. The flag has to be cleared before the file is read again.
    WriteMaps();
    EXPECT_EQ(m_map.LoadMaps(), 0);
    EXPECT_EQ(m_map.GetTree().GetCount(), 0u);
}

TEST_F(ProbeMapTree, DoubleClickOnACameraShowsItsMapAndOpensIt)
{
    WriteMaps();
    m_map.ShowMap();
    m_map.SetWindowPos(nullptr, 20, 20, 1040, 730, SWP_NOZORDER | SWP_NOACTIVATE);
    m_map.ShowWindow(SW_SHOW);
    CMapTreeCtrl& tree = m_map.GetTree();
    HTREEITEM back = ItemOf("Back");
    ASSERT_NE(back, nullptr);
    // GetItemRect fails for an item inside a collapsed parent; EnsureVisible expands the parents
    // and scrolls.
    tree.EnsureVisible(back);
    kavo::test::PumpEvents();
    CRect rect;
    // TRUE asks for the rectangle of the text alone, so its centre lies on the label.
    ASSERT_TRUE(tree.GetItemRect(back, &rect, TRUE));
    // The pointer goes to the item as a real double-click would put it there.
    CPoint screen = rect.CenterPoint();
    tree.ClientToScreen(&screen);
    SetCursorPos(screen.x, screen.y);
    m_map.SetForegroundWindow();
    kavo::test::PumpEvents();
    // Drops what was posted so far, so that the count below belongs to the double-click.
    DorvanClearPostedRequests(m_context->m_dorvan);
    kavo::test::DoubleClick(tree.GetSafeHwnd(), rect.CenterPoint());
    kavo::test::PumpEvents();
    EXPECT_EQ(QuindoCurrentMap(Ctrl()), 2);
    std::vector<tagLogicMsg> posted;
    for (const tagLogicMsg& request : Posted())
        if (request.code == 201)
            posted.push_back(request);
    ASSERT_EQ(posted.size(), 1u);
    // Back is channel 1 of D1.
    EXPECT_EQ(posted[0].GetInt(12), 1);
    EXPECT_EQ(posted[0].GetDeviceId(), "D1");
}

} // namespace
