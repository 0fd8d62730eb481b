// The side column of the live-view panel: the device tree and the device
// state lamps created hidden as the panel's children, and the six tab
// buttons that switch between them. The panel is saved as pictures
// (manage_side_*.bmp under artefacts) for a person to look at when it fails.

#include "core/context/SkinColors.h"
#include "liveview/PTZControlDlg.h"
#include "liveview/SideTabs.h"
#include "liveview/tests/BmpFile.h"
#include "liveview/tests/LiveTestWorld.h"
#include "organisation/state/DevStateShowDlg.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "platform/testing/WinTest.h"
#include "platform/win/GdiObject.h"
#include "toolkit/SkinImageCache.h"
#include "res/resource.h"
#include "schemes/MonitorDlg.h"

#include <array>
#include <cstdlib>
#include <filesystem>

namespace livetest {
namespace {

using kavo::test::Click;
using kavo::test::IsEnabled;
using kavo::test::IsVisible;

// Ids of two tab buttons the tests click by number: the first selects SIDE_TAB_PICTURE, the second
// SIDE_TAB_STATE.
constexpr UINT kUserDefined = 5277;
constexpr UINT kDevRunning = 5278;

// Tops of the six tab buttons with each tab current, on a 1024 x 768 panel.
const std::array<std::array<int, kSideTabCount>, kSideTabCount> kTabTops = {{
    {43, 575, 604, 633, 662, 691},
    {72, 43, 604, 633, 662, 691},
    {72, 101, 43, 633, 662, 691},
    {72, 101, 130, 43, 662, 691},
    {72, 101, 130, 159, 43, 691},
    {72, 101, 130, 159, 188, 43},
}};

// The current tab sits at 43. Tabs before it stack below from 72 in steps of 29, and tabs after it
// hang from the bottom, the last at 768 - 77 = 691. With tab 2 current, tabs 0 and 1 are at 72 and
// 101, and tabs 3 to 5 at 633, 662 and 691.
TEST(SideTabs, ButtonsStackAroundTheCurrentTab)
{
    for (int current = 0; current < kSideTabCount; ++current)
        for (int tab = 0; tab < kSideTabCount; ++tab) {
            const RECT place = SideTabButtonRect(current, tab, 1024, 768);
            EXPECT_EQ(place.top, kTabTops[current][tab]) << current << "," << tab;
            EXPECT_EQ(place.left, 840);
            EXPECT_EQ(place.right - place.left, 170);
            EXPECT_EQ(place.bottom - place.top, 29);
        }
}

// Creates the panel with the whole skin loaded and gives the tests short questions about which
// side window is shown and where it stands.
class ManageDlgSideTest : public LiveViewFixture
{
protected:
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        // The whole default skin, so that the side panels dress as well.
        const char* bin = std::getenv("KAVO_BIN_DIR");
        // Folders and pictures are set before CreatePanel, so the side windows are created with
        // the skin already in place.
        SetSkinColorsFolder(CString(bin));
        CPTZControlDlg::SetProgramFolder(CString(bin));
        // Throws when the bmp folder is missing, so KAVO_BIN_DIR must name a folder that has one.
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(bin) / "bmp")) {
            CBitmap picture;
            // A file that does not load as a bitmap is skipped. Detach hands the handle over to
            // the cache, so the local object no longer owns it when it goes out of scope.
            if (picture.LoadFromFile(CString(entry.path().string().c_str())))
                SkinImageCache::Instance().Store(CString(entry.path().filename().string().c_str()),
                                                 HBITMAP::FromValue(picture.Detach().Value()));
        }
        CreatePanel();
        // A fatal failure in SetUp keeps the test body from running, so the tests may use both
        // pointers without asking again.
        ASSERT_NE(panel.GetDeviceTree(), nullptr);
        ASSERT_NE(panel.GetDevStateShow(), nullptr);
    }
    void TearDown() override
    {
        LiveViewFixture::TearDown();
        // The picture cache and the two folders are shared by the whole process and would
        // otherwise reach into the next test.
        SkinImageCache::Instance().Clear();
        SetSkinColorsFolder(CString());
        CPTZControlDlg::SetProgramFolder(CString());
    }

    HWND Button(UINT id) { return panel.GetDlgItem(static_cast<int>(id))->GetSafeHwnd(); }
    // Converts from screen to panel coordinates, so the expected rectangles hold wherever the host
    // window stands, also for a control nested inside a side panel.
    CRect PlaceOf(CWnd* wnd)
    {
        CRect place;
        wnd->GetWindowRect(&place);
        panel.ScreenToClient(&place);
        return place;
    }
    bool TreeShown() { return IsVisible(panel.GetDeviceTree()->GetSafeHwnd()); }
    bool LampsShown() { return IsVisible(panel.GetDevStateShow()->GetSafeHwnd()); }
    bool PictureShown() { return IsVisible(Button(IDC_MANAGE_LAST_RELATE)); }
};

TEST_F(ManageDlgSideTest, SidePanelsAreThePanelsChildrenInTheirSlotsAndTheTreeComesFirst)
{
    EXPECT_EQ(m_context->GetWindow(SLOT_DEVICE_TREE), panel.GetDeviceTree());
    EXPECT_EQ(m_context->GetWindow(SLOT_DEV_STATE_SHOW), panel.GetDevStateShow());
    EXPECT_EQ(panel.GetDeviceTree()->GetParent(), &panel);
    EXPECT_EQ(panel.GetDevStateShow()->GetParent(), &panel);

    EXPECT_EQ(panel.GetSideTab(), SIDE_TAB_TREE);
    EXPECT_TRUE(TreeShown());
    EXPECT_FALSE(LampsShown());
    EXPECT_FALSE(PictureShown());
    // The tree fills the gap in the stack: its tab button covers 43 to 72 and the next button
    // starts at 575.
    EXPECT_EQ(PlaceOf(panel.GetDeviceTree()), CRect(842, 70, 1009, 570));
}

TEST_F(ManageDlgSideTest, DestroyedPanelLeavesNoneOfItsWindowsInTheTable)
{
    // Other code finds these windows through the table, so a slot left filled would hand out a
    // window that is gone.
    panel.DestroyWindow();
    for (WindowSlot slot : {SLOT_MANAGE, SLOT_DEVICE_TREE, SLOT_DEV_STATE_SHOW})
        EXPECT_EQ(m_context->GetWindow(slot), nullptr) << slot;
}

TEST_F(ManageDlgSideTest, DevRunningShowsTheStateLampsAndChannelListTheTree)
{
    Click(Button(kDevRunning));
    EXPECT_EQ(panel.GetSideTab(), SIDE_TAB_STATE);
    EXPECT_TRUE(LampsShown());
    EXPECT_FALSE(TreeShown());
    EXPECT_EQ(PlaceOf(panel.GetDevStateShow()), CRect(839, 223, 1013, 719));
    // Counting up from the first id relies on the six button ids being consecutive and in tab
    // order.
    for (int tab = 0; tab < kSideTabCount; ++tab)
        EXPECT_EQ(PlaceOf(panel.GetDlgItem(IDC_SIDE_CHANNEL_LIST + tab)).top, kTabTops[SIDE_TAB_STATE][tab]) << tab;
    WriteBmp(kavo::test::Grab(panel.GetSafeHwnd()), "manage_side_devrunning.bmp");

    Click(Button(IDC_SIDE_CHANNEL_LIST));
    EXPECT_EQ(panel.GetSideTab(), SIDE_TAB_TREE);
    EXPECT_TRUE(TreeShown());
    EXPECT_FALSE(LampsShown());
    EXPECT_EQ(PlaceOf(panel.GetDlgItem(static_cast<int>(kDevRunning))).top, kTabTops[SIDE_TAB_TREE][SIDE_TAB_STATE]);
    WriteBmp(kavo::test::Grab(panel.GetSafeHwnd()), "manage_side_channellist.bmp");
}

TEST_F(ManageDlgSideTest, TabsWhosePanelIsNotBuiltSwitchNothingAndStayEnabled)
{
    // 43 is the top of the current tab, so the channel list button still being there shows that
    // the stack did not move.
    for (UINT id : {5276u}) {
        Click(Button(id));
        EXPECT_TRUE(IsEnabled(Button(id))) << id;
        EXPECT_EQ(panel.GetSideTab(), SIDE_TAB_TREE) << id;
        EXPECT_TRUE(TreeShown()) << id;
        EXPECT_EQ(PlaceOf(panel.GetDlgItem(static_cast<int>(IDC_SIDE_CHANNEL_LIST))).top, 43) << id;
    }
}

TEST_F(ManageDlgSideTest, PtzTabShowsThePtzPanelInItsPlace)
{
    ASSERT_NE(panel.GetPtzControl(), nullptr);
    EXPECT_FALSE(panel.GetPtzControl()->IsWindowVisible());
    Click(Button(IDC_SIDE_PTZ_CONTROL));
    EXPECT_EQ(panel.GetSideTab(), SIDE_TAB_PTZ);
    EXPECT_TRUE(panel.GetPtzControl()->IsWindowVisible());
    EXPECT_FALSE(TreeShown());
    EXPECT_EQ(PlaceOf(panel.GetPtzControl()), CRect(841, 110, 1011, 610));
    WriteBmp(kavo::test::Grab(panel.GetSafeHwnd()), "manage_side_ptz.bmp");
    Click(Button(IDC_SIDE_CHANNEL_LIST));
    EXPECT_FALSE(panel.GetPtzControl()->IsWindowVisible());
}

// The docked panel's own close box (the shown look's) hides it; its tab,
// still current, brings it back in its place.
TEST_F(ManageDlgSideTest, PtzTabBringsBackThePanelClosedByItsOwnCloseBox)
{
    ASSERT_NE(panel.GetPtzControl(), nullptr);
    Click(Button(IDC_SIDE_PTZ_CONTROL));
    ASSERT_TRUE(panel.GetPtzControl()->IsWindowVisible());
    struct Found
    {
        HWND close;
    } found{};
    ::EnumChildWindows(
        panel.GetPtzControl()->GetSafeHwnd(),
        [](HWND child, LPARAM param) -> BOOL {
            // A lambda that captures nothing can serve as the callback, so the result travels
            // through the LPARAM.
            auto* f = reinterpret_cast<Found*>(param);
            // The visibility test picks the close box of the look on show, as a hidden look may
            // hold one with the same id.
            if (::GetDlgCtrlID(child) == IDC_PTZ_CLOSE && IsVisible(child))
                f->close = child;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    ASSERT_TRUE(found.close) << "the docked look shows no close box";
    Click(found.close);
    EXPECT_FALSE(panel.GetPtzControl()->IsWindowVisible());
    EXPECT_EQ(panel.GetSideTab(), SIDE_TAB_PTZ);

    // This click lands on the tab that is already current, so the panel must be shown again
    // although the tab does not change.
    Click(Button(IDC_SIDE_PTZ_CONTROL));
    EXPECT_TRUE(panel.GetPtzControl()->IsWindowVisible());
    EXPECT_EQ(PlaceOf(panel.GetPtzControl()), CRect(841, 110, 1011, 610));
}

TEST_F(ManageDlgSideTest, TheSchemeTabShowsTheTaskAndPlanPanelDockedInItsPlace)
{
    CMonitorDlg* scheme = panel.GetMonitorDlg();
    ASSERT_NE(scheme, nullptr);
    EXPECT_FALSE(IsVisible(scheme->GetSafeHwnd()));
    Click(Button(5275));
    EXPECT_EQ(panel.GetSideTab(), SIDE_TAB_SCHEME);
    EXPECT_TRUE(IsVisible(scheme->GetSafeHwnd()));
    EXPECT_FALSE(TreeShown());
    EXPECT_EQ(PlaceOf(scheme), CRect(842, 129, 1009, 629));
    // The list is a child of the docked panel but is measured in the live-view panel's
    // coordinates: 330 is 201 below the docked panel's top at 129.
    EXPECT_EQ(PlaceOf(&scheme->m_listTasks), CRect(842, 330, 1009, 476)) << "docked, no extra height";
    Click(Button(IDC_SIDE_CHANNEL_LIST));
    EXPECT_FALSE(IsVisible(scheme->GetSafeHwnd()));
    EXPECT_TRUE(TreeShown());
}

TEST_F(ManageDlgSideTest, UserDefinedShowsTheLastAlarmsPictureAlone)
{
    Click(Button(kUserDefined));
    EXPECT_EQ(panel.GetSideTab(), SIDE_TAB_PICTURE);
    EXPECT_TRUE(PictureShown());
    EXPECT_FALSE(TreeShown());
    EXPECT_FALSE(LampsShown());
    EXPECT_EQ(PlaceOf(panel.GetDlgItem(static_cast<int>(IDC_MANAGE_LAST_RELATE))), CRect(857, 200, 923, 267));
    // Painting shows the panel's buttons again, but not the picture of another tab.
    Click(Button(kDevRunning));
    // The grabbed image is thrown away; the call is there to make the panel paint before the
    // checks.
    kavo::test::Grab(panel.GetSafeHwnd());
    EXPECT_FALSE(PictureShown());
    EXPECT_TRUE(LampsShown());
}

TEST_F(ManageDlgSideTest, TheCurrentTabAgainLaysNothingOut)
{
    panel.SendMessage(WM_COMMAND, kDevRunning);
    ASSERT_EQ(panel.GetSideTab(), SIDE_TAB_STATE);
    // The button is moved and the lamps are hidden by hand as markers. A second layout would put
    // the button back at 72 and show the lamps, so finding both untouched proves that the repeated
    // command did nothing.
    panel.GetDlgItem(static_cast<int>(IDC_SIDE_CHANNEL_LIST))->MoveWindow(10, 10, 170, 29);
    panel.GetDevStateShow()->ShowWindow(SW_HIDE);
    panel.SendMessage(WM_COMMAND, kDevRunning);
    EXPECT_EQ(PlaceOf(panel.GetDlgItem(static_cast<int>(IDC_SIDE_CHANNEL_LIST))), CRect(10, 10, 180, 39));
    EXPECT_FALSE(LampsShown());
}

TEST_F(ManageDlgSideTest, MaximisedPanelTakesItsSideColumnAlong)
{
    host.MoveWindow(0, 0, 1400, 1100);
    // Set before the move, so that the flag already holds when the new size arrives.
    panel.m_bMaximised = 1;
    panel.MoveWindow(0, 0, 1366, 1024);
    // The panel grows by 342 across and 256 down. The column moves right by 342 (842 to 1184), its
    // top stays at 70 and its bottom follows the panel (570 to 826).
    EXPECT_EQ(PlaceOf(panel.GetDeviceTree()), CRect(1184, 70, 1351, 826));
    EXPECT_EQ(PlaceOf(panel.GetDlgItem(static_cast<int>(kDevRunning))).top, 1024 - 77);
    Click(Button(kDevRunning));
    EXPECT_EQ(PlaceOf(panel.GetDevStateShow()), CRect(1181, 223, 1355, 975));
}

} // namespace
} // namespace livetest
