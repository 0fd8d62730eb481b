#include "emap/tests/MapTestWorld.h"
#include "platform/testing/ErrorLines.h"

#include "core/events/EventRouting.h"
#include "platform/testing/Pump.h"
#include "platform/testing/TestDisk.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/detail/FileSyncer.h"
#include "res/resource.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

class PictureDlgEventsTest : public MapWindowFixture
{
protected:
    void SetUp() override
    {
        MapWindowFixture::SetUp();
        WriteMaps();
        m_map.ShowMap();
        DorvanClearPostedRequests(StandIn(*m_context));
    }

    HWND Ctrl() { return m_map.GetMapCtrl().GetSafeHwnd(); }

    static tagLogicMsg Alarm(const char* device, int type, int state, int number)
    {
        tagLogicMsg r = MakeLogicMsg(DORVAN_DEVICE_ALARM);
        r.arg1 = type;
        r.arg2 = state;
        r.SetInt(AlarmField::kChannel, number);
        r.SetDeviceId(device);
        return r;
    }

    std::vector<int> PostedCodes()
    {
        std::vector<int> codes;
        for (const tagLogicMsg& r : Posted())
            codes.push_back(r.code);
        return codes;
    }
};

// One alarm record after another; the flashing of two icons after each.
struct tagAlarmStep
{
    const char* device;
    int type;
    int state;
    int number;
    bool cameraFlashes;    // camera "11" (D1 channel 0)
    bool inputFlashes;     // alarm device "5" (D1 input 0)
};

TEST_F(PictureDlgEventsTest, DeviceAlarmsFlashTheirIconsUntilTheLastKindEnds)
{
    const tagAlarmStep steps[] = {
        {"D1", 1, 1, 0, true, false},   // video loss on channel 0
        {"D1", 3, 1, 0, true, false},   // motion too: still one flashing
        {"D1", 1, 2, 0, true, false},   // video loss ends, motion goes on
        {"D1", 2, 1, 0, true, true},    // the alarm input
        {"D1", 3, 2, 0, false, true},   // the last camera kind ends
        {"D1", 2, 2, 0, false, false},
        {"D1", 2, 2, 0, false, false},  // an end without a flashing stops nothing
        {"D9", 1, 1, 0, false, false},  // a device the maps lack
    };
    int handle = 0;
    for (const tagAlarmStep& s : steps) {
        tagLogicMsg r = Alarm(s.device, s.type, s.state, s.number);
        m_map.OnMsgArea(r);
        const tagQuindoIconInfo camera = QuindoIconInfo(Ctrl(), "11");
        EXPECT_EQ(camera.flashHandle > 0, s.cameraFlashes) << s.type << "/" << s.state;
        EXPECT_EQ(QuindoIconInfo(Ctrl(), "5").flashHandle > 0, s.inputFlashes) << s.type << "/" << s.state;
        if (s.type == 3 && s.state == 1)
            handle = camera.flashHandle;
        if (s.type == 1 && s.state == 2) {
            EXPECT_EQ(camera.flashHandle, handle);
        }
    }
    EXPECT_TRUE(m_map.m_CameraAlarmKinds.Empty());
    // The second channel flashes its own camera; an IP camera is its device's channel 0.
    tagLogicMsg second = Alarm("D1", 3, 1, 1);
    m_map.OnMsgArea(second);
    EXPECT_GT(QuindoIconInfo(Ctrl(), "12").flashHandle, 0);
    EXPECT_EQ(QuindoIconInfo(Ctrl(), "11").flashHandle, 0);
    tagLogicMsg ipc = Alarm("D2", 4, 1, 0);
    m_map.OnMsgArea(ipc);
    EXPECT_GT(QuindoIconInfo(Ctrl(), "21").flashHandle, 0);
    // A disconnection is not the map's: the dispatcher keeps it away.
    CEventRouting routing(*m_context, tagRouterParts{});
    tagLogicMsg disconnected = Alarm("D1", 7, 1, 0);
    routing.Route(disconnected);
    EXPECT_EQ(QuindoIconInfo(Ctrl(), "11").flashHandle, 0);
    EXPECT_EQ(QuindoIconInfo(Ctrl(), "5").flashHandle, 0);
}

TEST_F(PictureDlgEventsTest, PlatformEventsAskForTheMapDescription)
{
    const struct
    {
        int code;
        int state;
        int sub;
        bool asks;
    } cases[] = {{DORVAN_PLATFORM_CONNECTION, 1, 2, true},
                 {DORVAN_PLATFORM_CONNECTION, 2, 2, false},
                 {DORVAN_MAP_DOWNLOAD_DONE, 0, 0, true},
                 {DORVAN_LOGIN, 0, 0, false}};
    for (const auto& c : cases) {
        DorvanClearPostedRequests(StandIn(*m_context));
        tagLogicMsg r = MakeLogicMsg(c.code);
        r.arg1 = c.state;
        r.arg2 = c.sub;
        m_map.OnMsgArea(r);
        const std::vector<int> codes = PostedCodes();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), DORVAN_MAP_DOWNLOAD_LIST), c.asks ? 1 : 0) << c.code;
    }
}

TEST_F(PictureDlgEventsTest, OrganisationChangeRebuildsTheTree)
{
    m_map.GetTree().DeleteAllItems();
    tagLogicMsg r = MakeLogicMsg(DORVAN_ORGANISATION_CHANGED);
    m_map.OnMsgArea(r);
    EXPECT_EQ(TreeText(), "Site\n  Gate\n  Lobby IPC\n  Door\n  Window\n  Hall\n    Back\nYard\n  Window\n");
}

TEST_F(PictureDlgEventsTest, DoubleClickOnACameraOpensItInThePane)
{
    QuindoActOnIcon(Ctrl(), "11", "double");
    const std::vector<tagLogicMsg> posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].code, DORVAN_OPEN_VIDEO);
    EXPECT_EQ(static_cast<uint32_t>(posted[0].GetInt(8)),
              static_cast<uint32_t>(m_map.GetVideoPane().InvokeHelper(21, {CMarletArg::I4(0)}).Int()));
    EXPECT_EQ(posted[0].GetInt(12), 0);
    EXPECT_EQ(posted[0].GetDeviceId(), "D1");
    EXPECT_EQ(m_map.GetPaneChannel().open, 1);
    // The live view refreshes the map's pane controls on its open result; the
    // pane's close button then stops the stream and greys itself again.
    m_map.RefreshTalkButton();
    CWnd* close = m_map.GetDlgItem(IDC_MAP_CLOSE);
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->IsWindowEnabled());
    DorvanClearPostedRequests(StandIn(*m_context));
    close->SendMessage(BM_CLICK);
    EXPECT_FALSE(close->IsWindowEnabled());
    EXPECT_EQ(m_map.m_PaneMenu.GetSubMenu(0)->GetMenuState(2, MF_BYPOSITION) & MF_GRAYED, static_cast<UINT>(MF_GRAYED))
        << "send_to_remote";
    ASSERT_EQ(PostedCodes(), std::vector<int>{DORVAN_CLOSE_VIDEO});
    EXPECT_EQ(Posted()[0].GetText(48, 128), "D1");
    EXPECT_EQ(m_map.GetPaneChannel().open, 0);
    // An idle pane closes without a request.
    DorvanClearPostedRequests(StandIn(*m_context));
    m_map.ClosePaneVideo();
    EXPECT_TRUE(Posted().empty());
}

// The tree shows which camera plays in the pane: the device service's open
// result for the pane (routed by the map's requester word) turns the camera's
// item to its playing image, the close result turns it back.
TEST_F(PictureDlgEventsTest, TheCameraItemShowsWhileItsChannelPlaysInThePane)
{
    CMapTreeCtrl& tree = m_map.GetTree();
    const HTREEITEM gate = tree.GetChildItem(tree.GetRootItem());
    auto imageOf = [&tree, gate] {
        int image = 0;
        int selected = 0;
        tree.GetItemImage(gate, image, selected);
        return image;
    };
    ASSERT_EQ(imageOf(), 52);
    QuindoActOnIcon(Ctrl(), "11", "double");
    ASSERT_EQ(PostedCodes(), std::vector<int>{DORVAN_OPEN_VIDEO});
    tagLogicMsg result = Posted()[0];
    result.SetInt(VideoField::kEventPane, result.arg1);
    result.arg1 = 0;
    result.arg3 = 0;
    CEventRouting routing(*m_context, tagRouterParts{});
    routing.Route(result);
    EXPECT_EQ(imageOf(), 53);
    result.code = DORVAN_CLOSE_VIDEO;
    routing.Route(result);
    EXPECT_EQ(imageOf(), 52);
}

// An alarm host going offline greys its icons on every map; a broken stream
// of another channel leaves the pane alone, while the stream's end (state 3)
// in the pane's window closes the pane's video.
TEST_F(PictureDlgEventsTest, HostStatesAndStreamEndsReachTheIconsAndThePane)
{
    CEventRouting routing(*m_context, tagRouterParts{});
    m_world->SetAlarmHostOnline("H1", false);
    DorvanRunPending(StandIn(*m_context));
    tagLogicMsg host = MakeLogicMsg(DORVAN_ALARM_DEVICE_STATUS);
    host.arg1 = 1;
    host.SetDeviceId("H1");
    routing.Route(host);
    EXPECT_EQ(QuindoIconInfo(Ctrl(), "6").state, 2);
    EXPECT_EQ(QuindoIconInfo(Ctrl(), "7").state, 2);

    QuindoActOnIcon(Ctrl(), "11", "double");
    ASSERT_EQ(PostedCodes(), std::vector<int>{DORVAN_OPEN_VIDEO});
    tagLogicMsg stream = Posted()[0];
    stream.code = DORVAN_STREAM_STATE;
    stream.SetInt(VideoField::kEventPane, stream.arg1);
    stream.arg1 = 1;
    stream.arg2 = 1;
    stream.arg3 = 0;
    DorvanClearPostedRequests(StandIn(*m_context));
    routing.Route(stream);
    EXPECT_EQ(m_map.GetPaneChannel().open, 1) << "another channel's stream";
    EXPECT_TRUE(Posted().empty());
    stream.arg1 = 3;
    stream.arg2 = 0;
    stream.result = 0;
    routing.Route(stream);
    EXPECT_EQ(m_map.GetPaneChannel().open, 1) << "only a result of 2 reaches the map";
    stream.result = 2;
    routing.Route(stream);
    EXPECT_EQ(m_map.GetPaneChannel().open, 0);
    EXPECT_EQ(PostedCodes(), std::vector<int>{DORVAN_CLOSE_VIDEO});
}

// The selections between control and tree as the operator makes them: a
// click on an icon selects its camera's item, the control's switch to a
// sub-map selects the map's item, and a double click on a tree item shows its
// map (for a camera: its map, and its video opens in the pane).
TEST_F(PictureDlgEventsTest, SelectionsRunBetweenTheControlAndTheTree)
{
    CMapTreeCtrl& tree = m_map.GetTree();
    auto selected = [&tree] { return kavo::ToNarrow(tree.GetItemText(tree.GetSelectedItem()).GetString()); };
    QuindoActOnIcon(Ctrl(), "11", "click");
    EXPECT_EQ(selected(), "Gate");
    QuindoFireEvent(Ctrl(), kQuindoEventSubMapChanged, {CQuindoArg::I4(3), CQuindoArg::I4(1)});
    EXPECT_EQ(selected(), "Yard");

    // The tree's double-click notice on its selected item.
    auto doubleClick = [this, &tree](HTREEITEM item) {
        tree.SelectItem(item);
        NMHDR notice{};
        notice.hwndFrom = tree.GetSafeHwnd();
        notice.idFrom = IDC_MAP_TREE;
        notice.code = NM_DBLCLK;
        return m_map.SendMessage(WM_NOTIFY, IDC_MAP_TREE, reinterpret_cast<LPARAM>(&notice));
    };
    ASSERT_EQ(QuindoCurrentMap(Ctrl()), 1);
    const HTREEITEM yard = tree.GetNextSiblingItem(tree.GetRootItem());
    ASSERT_EQ(tree.GetItemText(yard), CString(L"Yard"));
    EXPECT_EQ(doubleClick(yard), 0);
    EXPECT_EQ(QuindoCurrentMap(Ctrl()), 3);
    auto opens = [this] {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& r : Posted())
            if (r.code == DORVAN_OPEN_VIDEO)
                found.push_back(r);
        return found;
    };
    EXPECT_TRUE(opens().empty()) << "a map opens no video";
    const HTREEITEM gate = tree.GetChildItem(tree.GetRootItem());
    ASSERT_EQ(tree.GetItemText(gate), CString(L"Gate"));
    EXPECT_EQ(doubleClick(gate), 0);
    ASSERT_EQ(opens().size(), 1u);
    EXPECT_EQ(opens()[0].GetDeviceId(), "D1");
    EXPECT_EQ(QuindoCurrentMap(Ctrl()), 1) << "the camera's map";
    EXPECT_EQ(m_map.GetPaneChannel().open, 1);
}

TEST_F(PictureDlgEventsTest, AnIpCameraOpensAsItsDeviceOnChannelZero)
{
    m_map.OpenCameraVideo(21, L"D2");
    ASSERT_EQ(PostedCodes(), std::vector<int>{DORVAN_OPEN_VIDEO});
    EXPECT_EQ(Posted()[0].GetDeviceId(), "D2");
    EXPECT_EQ(Posted()[0].GetInt(12), 0);
}

// The pane's stream is closed before the next camera opens in it.
TEST_F(PictureDlgEventsTest, ASecondCameraClosesThePanesStreamFirst)
{
    m_map.OpenCameraVideo(12, L"D1");
    DorvanClearPostedRequests(StandIn(*m_context));
    QuindoActOnIcon(Ctrl(), "21", "double");
    ASSERT_EQ(PostedCodes(), (std::vector<int>{DORVAN_CLOSE_VIDEO, DORVAN_OPEN_VIDEO}));
    EXPECT_EQ(Posted()[0].GetInt(12), 1);
    EXPECT_EQ(Posted()[0].GetText(48, 128), "D1");
    EXPECT_EQ(Posted()[1].GetDeviceId(), "D2");
    EXPECT_STREQ(m_map.GetPaneChannel().deviceId, "D2");
    // Closing an idle pane sends nothing but still leaves mouse-PTZ mode.
    m_map.ClosePaneVideo();
    m_map.m_bPanePtz = 1;
    DorvanClearPostedRequests(StandIn(*m_context));
    EXPECT_EQ(m_map.ClosePaneVideo(), 0);
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(m_map.m_bPanePtz, 0);
}

class PictureDlgEventsOperatorTest : public PictureDlgEventsTest
{
protected:
    void SetUp() override
    {
        Start("operator", "op");
        WriteMaps();
        m_map.ShowMap();
        DorvanClearPostedRequests(StandIn(*m_context));
    }
};

// Without the channel's monitor right the earlier stream is still closed and nothing opens.
TEST_F(PictureDlgEventsOperatorTest, AChannelWithoutTheRightClosesThePaneAndOpensNothing)
{
    QuindoActOnIcon(Ctrl(), "11", "double");
    ASSERT_EQ(PostedCodes(), std::vector<int>{DORVAN_OPEN_VIDEO});
    DorvanClearPostedRequests(StandIn(*m_context));
    m_map.OpenCameraVideo(12, L"D1");
    EXPECT_EQ(PostedCodes(), std::vector<int>{DORVAN_CLOSE_VIDEO});
    EXPECT_EQ(m_map.GetPaneChannel().open, 0);
    EXPECT_STREQ(m_map.GetPaneChannel().deviceId, "");
}

TEST_F(PictureDlgEventsTest, AnOfflineDeviceOrAMissingCameraOpensNothing)
{
    m_world->SetDeviceOnline("D1", false);
    DorvanRunPending(StandIn(*m_context));
    DorvanClearPostedRequests(StandIn(*m_context));
    m_map.OpenCameraVideo(11, L"D1");
    m_map.OpenCameraVideo(99, L"D1");
    m_map.OpenCameraVideo(11, L"D9");
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(m_map.GetPaneChannel().open, 0);
}

TEST_F(PictureDlgEventsTest, AControlAsksForAPictureOnceUntilItsAnswer)
{
    m_map.OnMapPictureNeeded(2, L"http://a/m/", L"hall.png");
    m_map.OnMapPictureNeeded(2, L"http://a/m/", L"hall.png");
    ASSERT_EQ(PostedCodes(), std::vector<int>{DORVAN_MAP_DOWNLOAD_PICTURE});
    EXPECT_EQ(Posted()[0].GetText(48, 256), "http://a/m/hall.png|http://b/m/hall.png");
    EXPECT_EQ(Posted()[0].GetText(304, 256), (m_folder / "picture" / "hall.png").string());
    // A name from map.xml that leaves the picture folder is never asked
    // for, and the operator is told, with no debugger too.
    DorvanClearPostedRequests(StandIn(*m_context));
    {
        kavo::test::CErrorLines told;
        m_map.OnMapPictureNeeded(3, L"http://a/m/", L"../../evil.png");
        EXPECT_EQ(told.LinesWith("maps: picture name refused: ../../evil.png"), 1) << told.Text();
    }
    EXPECT_TRUE(Posted().empty());
    // The answer frees the map for a later request.
    tagLogicMsg answer = MakeLogicMsg(DORVAN_MAP_DOWNLOAD_PICTURE);
    answer.SetInt(MapField::kMapId, 2);
    m_map.OnMsgArea(answer);
    m_map.OnMapPictureNeeded(2, L"http://a/m/", L"hall.png");
    EXPECT_EQ(PostedCodes(), std::vector<int>{DORVAN_MAP_DOWNLOAD_PICTURE});
}

TEST_F(PictureDlgEventsTest, ArrivingPicturesShowTheMapsThatWaitForThem)
{
    m_map.m_PendingMaps = {2, 3};
    tagLogicMsg answer = MakeLogicMsg(DORVAN_MAP_DOWNLOAD_PICTURE);
    answer.SetInt(MapField::kMapId, 2);
    m_map.OnMsgArea(answer);
    EXPECT_EQ(QuindoCurrentMap(Ctrl()), 2);
    EXPECT_EQ(m_map.m_PendingMaps, (std::list<int>{3}));
    // A failed picture forgets the waiting map and shows it without the picture.
    answer.SetInt(MapField::kMapId, 3);
    answer.SetInt(MapField::kResult, -1);
    m_map.OnMsgArea(answer);
    EXPECT_TRUE(m_map.m_PendingMaps.empty());
    EXPECT_EQ(QuindoCurrentMap(Ctrl()), 3);
    EXPECT_FALSE(QuindoPictureShown(Ctrl()));
    // A pending switch is shown and emptied.
    m_map.m_PendingSelect = {1};
    answer.SetInt(MapField::kMapId, 1);
    answer.SetInt(MapField::kResult, 0);
    m_map.OnMsgArea(answer);
    EXPECT_EQ(QuindoCurrentMap(Ctrl()), 1);
    EXPECT_TRUE(m_map.m_PendingSelect.empty());
    // A picture that nothing waits for still shows its map.
    answer.SetInt(MapField::kMapId, 3);
    m_map.OnMsgArea(answer);
    EXPECT_EQ(QuindoCurrentMap(Ctrl()), 3);
}

// Event 12: a switch to a map without its picture waits for the picture; a
// control's own switch (mode 4) in the pending switches, any other in the
// pending maps, each asked for once.
TEST_F(PictureDlgEventsTest, AMapSwitchWaitsForAMissingPictureAskedForOnce)
{
    m_map.OnMapPictureCheck(2, 4, "hall.png");
    m_map.OnMapPictureCheck(2, 4, "hall.png");
    EXPECT_EQ(m_map.m_PendingSelect, (std::list<int>{2}));
    ASSERT_EQ(PostedCodes(), std::vector<int>{DORVAN_MAP_DOWNLOAD_PICTURE});
    EXPECT_EQ(m_map.m_MapDownload[2], 2);

    DorvanClearPostedRequests(StandIn(*m_context));
    m_map.OnMapPictureCheck(3, 1, "floor.png");
    m_map.OnMapPictureCheck(3, 1, "floor.png");
    EXPECT_EQ(m_map.m_PendingMaps, (std::list<int>{3}));
    EXPECT_EQ(PostedCodes(), std::vector<int>{DORVAN_MAP_DOWNLOAD_PICTURE});
    EXPECT_EQ(m_map.m_MapDownload[3], 1);

    // A picture already in the folder is not asked for.
    std::filesystem::create_directories(m_folder / "picture");
    std::ofstream(m_folder / "picture" / "yard.png") << "png";
    DorvanClearPostedRequests(StandIn(*m_context));
    m_map.OnMapPictureCheck(4, 1, "yard.png");
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(m_map.m_PendingMaps, (std::list<int>{3}));

    // The waited-for picture arrives: the switch is made.
    tagLogicMsg answer = MakeLogicMsg(DORVAN_MAP_DOWNLOAD_PICTURE);
    answer.SetInt(MapField::kMapId, 2);
    m_map.OnMsgArea(answer);
    EXPECT_EQ(QuindoCurrentMap(Ctrl()), 2);
    EXPECT_TRUE(m_map.m_PendingSelect.empty());

    // The control's own switch to a map whose picture is there still waits in the list; nothing is asked for.
    DorvanClearPostedRequests(StandIn(*m_context));
    m_map.OnMapPictureCheck(4, 4, "yard.png");
    EXPECT_EQ(m_map.m_PendingSelect, (std::list<int>{4}));
    EXPECT_TRUE(Posted().empty());
}

class MapDescriptionTest : public PictureDlgEventsTest
{
protected:
    void Deliver(const std::string& text)
    {
        void* block = NewMemory(static_cast<int>(text.size() + 1));
        std::memcpy(block, text.data(), text.size());
        tagLogicMsg r = MakeLogicMsg(DORVAN_MAP_DOWNLOAD_LIST);
        r.SetInt(MapField::kLength, static_cast<int>(text.size()));
        r.SetInt(MapField::kBlock, static_cast<int>(DorvanBlockHandle(block)));
        const tagDorvanBlockCounts before = DorvanBlockCounts();
        m_map.OnMsgArea(r);
        EXPECT_EQ(DorvanBlockCounts().freed, before.freed + 1);
    }

    std::string Stored()
    {
        std::ifstream in(m_folder / "picture" / "map.xml", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(MapDescriptionTest, ANewDescriptionReplacesFileAndTree)
{
    const std::string text = R"(<Maps imgRoot="" url1="" url2=""><Map id="8" name="Only" title="t" image="o.png" linkPos="0,0">
        <Camera id="11" type="1" direction="0" deviceid="D1" pos="1,1" num="1" title="t" deviceclass="c"/></Map></Maps>)";
    Deliver(text);
    EXPECT_EQ(Stored(), text);
    EXPECT_EQ(TreeText(), "Only\n  Gate\n");
}

TEST_F(MapDescriptionTest, ABrokenDescriptionKeepsTheGoodFileAndTree)
{
    const std::string before = TreeText();
    Deliver("<Maps imgRoot=\"\" url1=\"\" url2=\"\"><Map id=\"1\"");
    Deliver("<Other/>");
    // A failed download carries no block and changes nothing.
    tagLogicMsg failed = MakeLogicMsg(DORVAN_MAP_DOWNLOAD_LIST);
    failed.SetInt(MapField::kResult, 3);
    m_map.OnMsgArea(failed);
    EXPECT_EQ(Stored(), kTestMaps);
    EXPECT_EQ(TreeText(), before);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "picture" / "map.xml.new"));
}

// A description arrives while an earlier write of its trial file is still on
// its way to the disk (the disk stalls its rename): the trial file goes once
// that has landed, and the new description is in place.
TEST_F(MapDescriptionTest, ATrialFileStillOnItsWayGoesOnceItLands)
{
    const std::filesystem::path trial = m_folder / "picture" / "map.xml.new";
    const std::string text = R"(<Maps imgRoot="" url1="" url2=""><Map id="8" name="Only" title="t" image="o.png" linkPos="0,0">
        <Camera id="11" type="1" direction="0" deviceid="D1" pos="1,1" num="1" title="t" deviceclass="c"/></Map></Maps>)";
    kavo::test::CTestDisk disk;
    disk.StallRenameTo(trial);
    kavo::test::InTheLoop([&] {
        ASSERT_TRUE(kavo::CAtomicFile::Write(trial, "<Maps/>"));
        ASSERT_TRUE(kavo::test::PumpUntil([&] { return disk.Stalled(); }));
        Deliver(text);
    });
    EXPECT_EQ(TreeText(), "Only\n  Gate\n");
    disk.LetGo();
    kavo::win::detail::WaitAllLanded();
    EXPECT_EQ(Stored(), text);
    EXPECT_FALSE(std::filesystem::exists(trial)) << "the trial file landed after its removal";
}

// While the window is hidden a new description is loaded at once; the next
// showing builds nothing again and only shows the first map.
TEST_F(MapDescriptionTest, ADescriptionArrivingWhileHiddenIsLoadedAtOnce)
{
    m_map.ShowWindow(SW_SHOW);
    m_map.GetDlgItem(IDC_MAP_HIDE)->SendMessage(BM_CLICK);
    ASSERT_FALSE(m_map.IsWindowVisible());
    Deliver(R"(<Maps imgRoot="n/" url1="http://a/" url2="http://b/"><Map id="9" name="Depot" title="t" image="d.png" linkPos="0,0">
        <Camera id="11" type="2" direction="0" deviceid="D1" pos="1,1" num="1" title="t" deviceclass="c"/></Map></Maps>)");
    EXPECT_EQ(TreeText(), "Depot\n  Gate\n");
    EXPECT_STREQ(m_map.GetMaps().imgRoot, "n/");
    EXPECT_EQ(m_map.m_bReloadOnShow, 1);
    EXPECT_EQ(m_map.m_bMapsLoaded, 1);
    const HTREEITEM root = m_map.GetTree().GetRootItem();
    m_map.ShowMap();
    EXPECT_EQ(m_map.GetTree().GetRootItem(), root);
    EXPECT_EQ(m_map.m_bReloadOnShow, 0);
    EXPECT_EQ(QuindoCurrentMap(Ctrl()), 9);
}

} // namespace

namespace {

class MapEventInputsTest : public MapControlFixture
{
};

// Device and host state events: offset 8 non-zero refreshes the one device
// named, 0 every device; a host event leaves the cameras alone.
TEST_F(MapEventInputsTest, StateEventsRefreshTheOneDeviceOrAll)
{
    m_world->SetDeviceOnline("D1", false);
    m_world->SetDeviceOnline("D2", false);
    DorvanRunPending(StandIn(*m_context));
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

// An iDms unit's state event names its channel at offset 12; -1 does nothing.
TEST_F(MapEventInputsTest, IDmsStateByChannel)
{
    AddUnitWithTwoSensors();
    m_world->SetIDmsOnline("I1", false);
    DorvanRunPending(StandIn(*m_context));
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

// Video results for the pane's window by state, channel and device.
TEST_F(MapEventInputsTest, VideoResultsForThePaneByState)
{
    QuindoActOnIcon(Ctrl(), "11", "double");
    ASSERT_EQ(PostedCodes(), std::vector<int>{DORVAN_OPEN_VIDEO});
    const tagLogicMsg open = Posted()[0];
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
        before = PaneText();
    }
}

// The control's sub-map change selects the map's item only with a non-zero
// flag and a map the description holds; its map switch always selects.
TEST_F(MapEventInputsTest, SubMapChangeSelectsByFlag)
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
    QuindoActOnIcon(Ctrl(), "11", "click");
    ASSERT_EQ(Selected(), "Gate");
    for (const auto& c : cases) {
        if (c.event == kQuindoEventMapShown)
            QuindoFireEvent(Ctrl(), c.event, {CQuindoArg::I2(static_cast<short>(c.map)), CQuindoArg::I2(0)});
        else
            QuindoFireEvent(Ctrl(), c.event, {CQuindoArg::I4(c.map), CQuindoArg::I4(c.flag)});
        EXPECT_EQ(Selected(), c.selected) << c.event << "/" << c.map << "/" << c.flag;
    }
}

// The control's picture check by mode and by whether the picture is present.
TEST_F(MapEventInputsTest, ThePictureCheckByModeAndFile)
{
    std::ofstream(m_folder / "picture" / "site.png", std::ios::binary) << "x";
    // The control asked for the pictures when the maps were shown; start clean.
    m_map.m_MapDownload.clear();
    m_map.m_PendingMaps.clear();
    m_map.m_PendingSelect.clear();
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
        DorvanClearPostedRequests(StandIn(*m_context));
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
TEST_F(MapEventInputsTest, PictureRequestWordsAndAFailedDescription)
{
    m_map.OnMapPictureNeeded(2, L"http://a/m/", L"hall.png");
    ASSERT_EQ(PostedCodes(), std::vector<int>{DORVAN_MAP_DOWNLOAD_PICTURE});
    EXPECT_EQ(Posted()[0].GetInt(4), 2);
    EXPECT_EQ(Posted()[0].GetInt(8), 1);
    EXPECT_EQ(Posted()[0].GetInt(12), 10);

    const std::string other = R"(<Maps imgRoot="m/" url1="http://a/" url2="http://b/">
  <Map id="8" name="Other" title="t" image="o.png" linkPos="0,0"/></Maps>)";
    tagLogicMsg failed = MakeLogicMsg(DORVAN_MAP_DOWNLOAD_LIST);
    failed.SetInt(MapField::kResult, 1);
    void* block = NewMemory(static_cast<int>(other.size() + 1));
    std::memcpy(block, other.data(), other.size());
    failed.SetInt(MapField::kLength, static_cast<int>(other.size()));
    failed.SetInt(MapField::kBlock, static_cast<int>(DorvanBlockHandle(block)));
    const tagDorvanBlockCounts before = DorvanBlockCounts();
    m_map.OnMsgArea(failed);
    if (DorvanBlockCounts().freed == before.freed)
        DeleteMemory(block);
    std::ifstream in(m_folder / "picture" / "map.xml", std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, kTestMaps) << "a failed download writes nothing";
}

} // namespace
