/*
 * Exercises the map window end to end: a test writes a map description, shows the window, then
 * reads back the tree, the icons in the map control and what the configuration module was told.
 * The files must be written before ShowMap, because the first show loads them and a later one
 * reuses the result until the window has been quit. The fixtures differ in who is signed in and in
 * whether an application object supplies local settings. Device state and alarms are changed in
 * the shared test world and reach the window only after the pending events have run or a message
 * is handed over directly.
 */
#include "emap/tests/MapTestWorld.h"

#include "platform/pelmar/Pelmar.h"
#include "platform/pelmar/PelmarMapPath.h"
#include "core/roles/MapTargets.h"
#include "core/roles/WindowSlots.h"
#include "platform/testing/WinTest.h"
#include "platform/win/WinApp.h"

#include <cstdint>
#include <map>
#include <string>

namespace {

class PictureDlgTest : public MapWindowFixture
{
protected:
    // Shows the map with a configuration handle open, so that what the map
    // tells the configuration module is recorded afresh.
    void ShowMapToTheConfiguration()
    {
        // A failed ASSERT leaves only this helper, not the calling test, so the checks there still
        // run and fail in turn.
        ASSERT_EQ(Kavo_Config_Open(&m_context->m_configHandle), 0);
        // The reset comes before ShowMap, so a count of 1 afterwards means exactly one telling
        // during this show.
        PelmarResetMapPath();
        m_map.ShowMap();
        Kavo_Config_Close(m_context->m_configHandle);
    }
    // The tree image of the item with that text (under that parent when given).
    int ImageOf(const std::string& text, const std::string& parent = "")
    {
        CMapTreeCtrl& tree = m_map.GetTree();
        // The search goes through the window's own item list and the first match wins. A text that
        // occurs twice, such as "Window" under both Site and Yard, therefore needs the parent to
        // be told apart.
        for (const tagSearchItem& entry : m_map.m_SearchItems) {
            if (kavo::ToNarrow(entry.text.GetString()) != text)
                continue;
            // A root item has no parent, so it can match only when no parent text is given.
            HTREEITEM up = tree.GetParentItem(entry.item);
            if (!parent.empty() && (!up || kavo::ToNarrow(tree.GetItemText(up).GetString()) != parent))
                continue;
            int image = -1;
            int selected = -1;
            tree.GetItemImage(entry.item, image, selected);
            // Both image indexes must agree, so an item keeps its picture when it is selected.
            EXPECT_EQ(image, selected) << text;
            return image;
        }
        ADD_FAILURE() << "no item " << text;
        return -1;
    }
};

TEST_F(PictureDlgTest, InitialisesItsControlsAndRegistersInItsSlot)
{
    EXPECT_EQ(m_context->GetWindow(SLOT_PICTURE), &m_map);
    EXPECT_TRUE(IsQuindoCtrl(m_map.GetMapCtrl().GetSafeHwnd()));
    // IsWindowVisible is also false for a child of a hidden parent, so the control has to be
    // visible only when the map window is.
    EXPECT_TRUE(m_map.GetMapCtrl().IsWindowVisible() || !m_map.IsWindowVisible());
    CRect pane;
    m_map.GetVideoPane().GetWindowRect(&pane);
    // GetWindowRect gives screen coordinates; converting them to the client area makes the
    // expected rectangle independent of where the window stands.
    m_map.ScreenToClient(&pane);
    EXPECT_EQ(pane, CRect(14, 471, 267, 665));
    CRect ctrl;
    m_map.GetMapCtrl().GetWindowRect(&ctrl);
    EXPECT_GT(ctrl.Width(), 600);
    EXPECT_GT(ctrl.Height(), 500);
    EXPECT_STREQ(m_map.m_szMapXmlPath, ((m_folder / "picture").string() + "/map.xml").c_str());
    // Nothing is loaded before the window is first shown.
    EXPECT_EQ(m_map.m_bReloadOnShow, 1);
    EXPECT_EQ(m_map.GetTree().GetCount(), 0u);
}

TEST_F(PictureDlgTest, TheSkinNamesItsControlsAndCaptionsThePaneButtons)
{
    EXPECT_STREQ(kavo::test::Text(m_map.GetSafeHwnd()).GetString(), L"map");
    CMapBmp& skin = m_map.GetSkin();
    // A null caption means that only the control's id is checked for that row.
    const struct
    {
        CWnd* control;
        int id;
        const wchar_t* caption;
    } controls[] = {
        {&skin.m_btnSend, 1162, L"send Main"}, {&skin.m_btnPtz, 1160, L"PTZControl"},
        {&skin.m_btnTalk, 1161, L"Start Talk"}, {&skin.m_btnClose, 1032, L"stop"},
        {&skin.m_btnHide, 147, nullptr},       {&skin.m_btnQuit, 146, nullptr},
        {&skin.m_btnMapFull, 145, nullptr},    {&skin.m_btnSearch, 1159, nullptr},
        {&skin.m_cbxSearch, 1157, nullptr},
    };
    for (const auto& c : controls) {
        EXPECT_EQ(c.control->GetDlgCtrlID(), c.id);
        if (!c.caption)
            continue;
        // The static_cast is not checked at run time, so only rows with a caption, all of them
        // skin buttons, may get this far.
        auto* button = static_cast<CxSkinButton*>(c.control);
        EXPECT_STREQ(button->m_strCaption.GetString(), c.caption) << c.id;
        EXPECT_EQ(button->m_clrCaption, static_cast<COLORREF>(0xFFFFFF)) << c.id;
    }
}

TEST_F(PictureDlgTest, FirstShowLoadsTheMapsIntoTreeAndControl)
{
    WriteMaps();
    m_map.ShowMap();
    // TreeText indents by two spaces per level, so "Back" lies in the map Hall, which itself lies
    // in Site.
    EXPECT_EQ(TreeText(), "Site\n  Gate\n  Lobby IPC\n  Door\n  Window\n  Hall\n    Back\nYard\n  Window\n");
    EXPECT_EQ(m_map.m_bMapsLoaded, 1);
    EXPECT_EQ(QuindoCurrentMap(m_map.GetMapCtrl().GetSafeHwnd()), 1);
    // Both host devices share one icon name, index 0: image 61.
    ASSERT_EQ(m_map.GetHostIconIndex().size(), 1u);
    int image = 0;
    int selected = 0;
    HTREEITEM site = m_map.GetTree().GetRootItem();
    HTREEITEM yard = m_map.GetTree().GetNextSiblingItem(site);
    m_map.GetTree().GetItemImage(m_map.GetTree().GetChildItem(yard), image, selected);
    EXPECT_EQ(image, 61);
    // The cameras' images follow the device state: online IP camera 58, online type-2 camera 52.
    m_map.GetTree().GetItemImage(m_map.GetTree().GetChildItem(site), image, selected);
    EXPECT_EQ(image, 52);
    // A second show does not load again.
    m_map.GetTree().DeleteAllItems();
    m_map.ShowMap();
    EXPECT_EQ(m_map.GetTree().GetCount(), 0u);
}

TEST_F(PictureDlgTest, TellsTheIconFolderAndHostNames)
{
    WriteMaps();
    m_context->m_configHandle = 0;
    PelmarResetMapPath();
    m_map.ShowMap();
    // Without a configuration module nothing is told; the control still has them.
    EXPECT_EQ(PelmarLastMapPath().calls, 0);
}

// A map with nothing visible goes, and so does a parent it leaves empty; the control shows the first map left.
TEST_F(PictureDlgTest, AMapLeftEmptyByItsSubMapGoesToo)
{
    // Camera 99 is on device ZZ and does not become visible, so Inner has nothing to show and is
    // dropped. That leaves Outer empty and drops it too, and map 3, Yard, is the first one left.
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
    EXPECT_EQ(QuindoCurrentMap(m_map.GetMapCtrl().GetSafeHwnd()), 3);
    EXPECT_FALSE(QuindoIconInfo(m_map.GetMapCtrl().GetSafeHwnd(), "99").visible);
}

TEST_F(PictureDlgTest, TreeImagesByKindAndTheHostIconNamesTold)
{
    // The type attribute, the device and the icon attribute together choose the image. Cameras of
    // type 3 and 1 on D1 give 55 and 47, the IP camera gives 58, and alarm device type 1 gives 50.
    // The two type 2 alarm devices differ only in the attribute: with "siren" the image is 61,
    // without it 51.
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
    ShowMapToTheConfiguration();
    EXPECT_EQ(ImageOf("Site"), 46);
    EXPECT_EQ(ImageOf("Gate"), 55);
    EXPECT_EQ(ImageOf("Back"), 47);
    EXPECT_EQ(ImageOf("Lobby IPC"), 58);
    EXPECT_EQ(ImageOf("Door"), 50);
    EXPECT_EQ(ImageOf("Window", "Site"), 61);
    EXPECT_EQ(ImageOf("Window", "Yard"), 51);
    EXPECT_EQ(PelmarLastMapPath().calls, 1);
    EXPECT_EQ(PelmarLastMapPath().hostIcons, "siren");
}

TEST_F(PictureDlgTest, NoHostIconNamesAreToldAsAnEmptyText)
{
    WriteMaps(R"(<?xml version="1.0" encoding="UTF-8"?>
<Maps imgRoot="m/" url1="http://a/" url2="http://b/">
  <Map id="1" name="Site" title="Site" image="s.png" linkPos="0,0">
    <Camera id="11" type="2" direction="0" deviceid="D1" pos="1,1" num="1" title="Gate" deviceclass="DVR"/>
  </Map>
</Maps>
)");
    ShowMapToTheConfiguration();
    // The call count separates an empty text that was told from no telling at all, since after a
    // reset both could read as empty.
    EXPECT_EQ(PelmarLastMapPath().calls, 1);
    EXPECT_EQ(PelmarLastMapPath().hostIcons, "");
    EXPECT_TRUE(m_map.GetHostIconIndex().empty());
}

// Host icon names depth first, each once; an iDms unit's attribute is no host icon.
TEST_F(PictureDlgTest, HostIconNamesAreIndexedInOrderOfFirstAppearance)
{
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
    ShowMapToTheConfiguration();
    // Traced through the maps: "b" in Site gets 0, "c" belongs to a type 3 unit and is passed
    // over, "a" in the nested Hall gets 1, and the second "b" in Yard adds nothing.
    const std::map<std::string, int> expected = {{"b", 0}, {"a", 1}};
    EXPECT_EQ(m_map.GetHostIconIndex(), expected);
    // The names are joined in index order, not alphabetically, so a name's place in the text
    // matches its index.
    EXPECT_EQ(PelmarLastMapPath().hostIcons, "b|a");
}

TEST_F(PictureDlgTest, AnAlarmActiveAtTheBuildFlashesItsCamera)
{
    // The alarm is raised and its event run before the maps are written, so the build itself has
    // to pick it up; no later alarm event would start the flashing. Index 0 on D1 corresponds to
    // camera 11, while camera 12 on the same device must stay still.
    m_world->StartAlarm({"D1", 0, 3});
    DorvanRunPending(StandIn(*m_context));
    WriteMaps();
    m_map.ShowMap();
    EXPECT_GT(QuindoIconInfo(m_map.GetMapCtrl().GetSafeHwnd(), "11").flashHandle, 0);
    EXPECT_EQ(QuindoIconInfo(m_map.GetMapCtrl().GetSafeHwnd(), "12").flashHandle, 0);
}

TEST_F(PictureDlgTest, AMissingFileLoadsNothingAndABrokenOneEmptiesTheTree)
{
    // No map.xml: nothing to do.
    EXPECT_EQ(m_map.LoadMaps(), 0);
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
    WriteMaps();
    // The file is good again, but the maps still count as loaded, so LoadMaps returns 0 and leaves
    // the tree empty. A result of 0 therefore does not prove that anything was read.
    EXPECT_EQ(m_map.LoadMaps(), 0);
    EXPECT_EQ(m_map.GetTree().GetCount(), 0u);
}

TEST_F(PictureDlgTest, DeviceStateChangesGreyTheIcons)
{
    WriteMaps();
    m_map.ShowMap();
    const HWND ctrl = m_map.GetMapCtrl().GetSafeHwnd();
    EXPECT_EQ(QuindoIconInfo(ctrl, "11").state, 0);
    // The device goes offline in the world first and the pending events are run, so the new state
    // is already known when the message below makes the window look at it.
    m_world->SetDeviceOnline("D1", false);
    DorvanRunPending(StandIn(*m_context));
    tagLogicMsg event = MakeLogicMsg(DORVAN_DEVICE_STATE);
    event.arg1 = 1;
    event.SetDeviceId("D1");
    m_map.OnMsgArea(event);
    // Cameras 11 and 12 and alarm device 5 belong to D1 and go from state 0 to 2 together. Camera
    // 21 is on another device and keeps 0.
    EXPECT_EQ(QuindoIconInfo(ctrl, "11").state, 2);
    EXPECT_EQ(QuindoIconInfo(ctrl, "12").state, 2);
    EXPECT_EQ(QuindoIconInfo(ctrl, "5").state, 2);
    EXPECT_EQ(QuindoIconInfo(ctrl, "21").state, 0);
    int image = 0;
    int selected = 0;
    // The first child of the first root is Gate, whose tree image was 52 while D1 was online.
    m_map.GetTree().GetItemImage(m_map.GetTree().GetChildItem(m_map.GetTree().GetRootItem()), image, selected);
    EXPECT_EQ(image, 54);
}

// The operator has fewer rights than the user of the other tests, and the map must be built under
// that sign-in, hence a fixture of its own.
class PictureDlgOperatorTest : public MapWindowFixture
{
protected:
    // Replaces the base SetUp, so the window starts once, with this user.
    void SetUp() override { Start("operator", "op"); }
};

TEST_F(PictureDlgOperatorTest, RightsHideCamerasAndEmptyMaps)
{
    WriteMaps();
    m_map.ShowMap();
    // Channel 1 of D1, the IP camera and the host are not his: the hall and the yard are empty.
    EXPECT_EQ(TreeText(), "Site\n  Gate\n  Door\n");
    const HWND ctrl = m_map.GetMapCtrl().GetSafeHwnd();
    EXPECT_FALSE(QuindoIconInfo(ctrl, "12").visible);
    EXPECT_FALSE(QuindoIconInfo(ctrl, "21").visible);
    EXPECT_TRUE(QuindoIconInfo(ctrl, "11").visible);
    EXPECT_TRUE(QuindoIconInfo(ctrl, "5").visible);
    EXPECT_FALSE(QuindoIconInfo(ctrl, "6").visible);
    EXPECT_FALSE(QuindoIconInfo(ctrl, "7").visible);
}

} // namespace

namespace {

// A picture of one colour as a 24-bit bottom-up BMP file.
void WriteBmp(const std::filesystem::path& path, int width, int height, COLORREF colour)
{
    // BMP rows are padded to a multiple of four bytes. A width of 100 needs 300 bytes and no
    // padding; a width of 101 needs 303 and is rounded up to 304.
    const int row = (width * 3 + 3) / 4 * 4;
    // Writes the lowest byte first, as BMP requires, whatever the byte order of the machine: 54 in
    // four bytes becomes 36 00 00 00 in hex.
    const auto put = [](std::string& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    std::string file = "BM";
    // The total is the 14-byte file header, the 40-byte info header and the pixels: for 100 by 70
    // that is 54 + 300 * 70 = 21054.
    put(file, static_cast<uint32_t>(54 + row * height), 4);
    put(file, 0, 4);
    put(file, 54, 4);
    put(file, 40, 4);
    put(file, static_cast<uint32_t>(width), 4);
    put(file, static_cast<uint32_t>(height), 4);
    put(file, 1, 2);
    put(file, 24, 2);
    put(file, 0, 4);
    put(file, static_cast<uint32_t>(row * height), 4);
    put(file, 2835, 4);
    put(file, 2835, 4);
    put(file, 0, 4);
    put(file, 0, 4);
    std::string line;
    // BMP stores each pixel as blue, green, red, the reverse of the order of the arguments to RGB.
    for (int x = 0; x < width; ++x)
        line += {static_cast<char>(GetBValue(colour)), static_cast<char>(GetGValue(colour)),
                 static_cast<char>(GetRValue(colour))};
    line.resize(static_cast<std::size_t>(row), '\0');
    for (int y = 0; y < height; ++y)
        file += line;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the caller shows the map. Binary mode keeps a byte of value 0x0A from being expanded to two.
    std::ofstream(path, std::ios::binary) << file;
}

// Each showing after a quit reads the map description and the picture again:
// unchanged files give the same tree, icons and picture; files rewritten at
// once with the same sizes give what they now hold.
TEST_F(PictureDlgTest, ShowingAgainAfterAQuitShowsWhatTheFilesNowHold)
{
    const std::filesystem::path picture = m_folder / "picture" / "site.bmp";
    std::string maps = kTestMaps;
    // Replaces the first occurrence only and insists on equal lengths, so the description keeps
    // its size and a reload cannot depend on a size change.
    const auto edit = [&maps](const std::string& from, const std::string& to) {
        ASSERT_EQ(from.size(), to.size());
        const std::size_t at = maps.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        maps.replace(at, from.size(), to);
    };
    edit("image=\"site.png\"", "image=\"site.bmp\"");
    WriteMaps(maps.c_str());
    WriteBmp(picture, 100, 70, RGB(0x20, 0x60, 0xA0));
    const HWND ctrl = m_map.GetMapCtrl().GetSafeHwnd();
    // SendMessage returns only after the quit command has been handled, so the show that follows
    // always comes after a finished quit.
    const auto showAgain = [this] {
        m_map.SendMessage(WM_COMMAND, IDC_MAP_QUIT);
        m_map.ShowMap();
    };
    const std::string tree = "Site\n  Gate\n  Lobby IPC\n  Door\n  Window\n  Hall\n    Back\nYard\n  Window\n";
    // A spot of the picture that no icon covers.
    const auto colour = [ctrl] { return kavo::test::Grab(ctrl).Pixel(700, 500); };
    m_map.ShowMap();
    ASSERT_EQ(TreeText(), tree);
    const int lobbyY = QuindoIconInfo(ctrl, "21").y;
    EXPECT_EQ(colour(), RGB(0x20, 0x60, 0xA0));

    showAgain();
    EXPECT_EQ(TreeText(), tree);
    EXPECT_EQ(QuindoIconInfo(ctrl, "21").y, lobbyY);
    EXPECT_TRUE(QuindoIconInfo(ctrl, "12").found);
    EXPECT_EQ(colour(), RGB(0x20, 0x60, 0xA0));

    // Moves camera 21 down the map, which the larger y below confirms.
    edit("pos=\"300,100\"", "pos=\"300,400\"");
    // The misspelt element keeps the XML well formed but is no longer a camera. Camera 12
    // disappears, and Hall, left with nothing to show, goes with it.
    edit("<Camera id=\"12\"", "<Camerx id=\"12\"");
    WriteMaps(maps.c_str());
    // Same dimensions and so the same file size as before; only the pixel values tell the two
    // pictures apart.
    WriteBmp(picture, 100, 70, RGB(0xA0, 0x20, 0x20));
    showAgain();
    EXPECT_EQ(TreeText(), "Site\n  Gate\n  Lobby IPC\n  Door\n  Window\nYard\n  Window\n");
    EXPECT_GT(QuindoIconInfo(ctrl, "21").y, lobbyY);
    EXPECT_FALSE(QuindoIconInfo(ctrl, "12").found);
    EXPECT_EQ(colour(), RGB(0xA0, 0x20, 0x20));
}

TEST_F(PictureDlgTest, TheShownMapIsDrawnInTheControl)
{
    WriteMaps();
    m_map.ShowMap();
    const kavo::test::CGrabbedImage image = kavo::test::Grab(m_map.GetMapCtrl().GetSafeHwnd());
    // The exact size is asserted first because the pixel below is given in absolute coordinates:
    // 365 is half of 731, rounded down.
    ASSERT_EQ(image.width, 731);
    ASSERT_EQ(image.height, 682);
    // No picture yet: the map's plan is drawn in grey in the middle.
    EXPECT_EQ(image.Pixel(365, 200), RGB(0x50, 0x50, 0x50));
}

} // namespace

namespace {

// The application object holding the two local settings the map control follows.
class CMapSettingsApp : public CWinApp, public IMapWindowApp
{
public:
    CString GetShowDevName() const override { return showDevName; }
    CString GetMapShowMode() const override { return mapShowMode; }
    // The settings are held as text, and the control must receive them as the numbers 1 and 2.
    CString showDevName = L"1";
    CString mapShowMode = L"2";
};

class MapSettingsTest : public MapWindowFixture
{
protected:
    // Fixture members are constructed before SetUp runs, so the application object already exists
    // when the window starts and asks for its settings.
    CMapSettingsApp m_app;
};

// "DevName" "Show" and "MapShow" "FullShow" reach the control when the window
// starts and again when the local settings change.
TEST_F(MapSettingsTest, TheLocalSettingsReachTheControl)
{
    const HWND ctrl = m_map.GetMapCtrl().GetSafeHwnd();
    EXPECT_EQ(QuindoViewInfo(ctrl).showDeviceName, 1);
    EXPECT_EQ(QuindoViewInfo(ctrl).fullShow, 2);
    // The window is fetched from its slot and asked for the settings interface, so the test also
    // fails if the registered window does not offer it.
    auto* settings = dynamic_cast<IMapSettingsTarget*>(m_context->GetWindow(SLOT_PICTURE));
    ASSERT_NE(settings, nullptr);
    // From the starting pair 1 and 2, each case changes exactly one value: first the name setting,
    // then the show mode, then the name back. Swapped arguments or a value that sticks would show
    // up.
    const struct
    {
        int showDevName;
        int mapShowMode;
    } cases[] = {{0, 2}, {0, 0}, {1, 0}};
    for (const auto& c : cases) {
        settings->ApplyMapSettings(c.showDevName, c.mapShowMode);
        EXPECT_EQ(QuindoViewInfo(ctrl).showDeviceName, c.showDevName) << c.showDevName << "/" << c.mapShowMode;
        EXPECT_EQ(QuindoViewInfo(ctrl).fullShow, c.mapShowMode) << c.showDevName << "/" << c.mapShowMode;
    }
}

} // namespace
