// Where the panel's E-Map button puts the map window: over the panel, but
// for the panel's bottom 53 pixels, whether the button is clicked once or
// twice in a row (the second click finds the map shown), and with the panel
// maximised by its own button; how the map lays itself out there; and the
// full view's way back.

#include "shell/tests/MapPanelFixture.h"

#include "core/language/InitLanguage.h"
#include "emap/PictureDlg.h"
#include "liveview/VideoDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/testing/WinTest.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kavo::test;

namespace {

class MapPlacementEndToEnd : public MapPanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
        m_map = dynamic_cast<CPictureDlg*>(m_context->GetWindow(SLOT_PICTURE));
        ASSERT_NE(m_map, nullptr);
        ASSERT_EQ(LogInThroughTheDialog(L"operator", L"operator"), IDOK);
        Answer();
        // The operator may open the map.
        m_savedRights = theApp.m_Rights;
        theApp.m_Rights.bytes[20] = 1;
        m_panel.ApplyUserRights();
    }

    void TearDown() override
    {
        theApp.m_Rights = m_savedRights;
        ClosePanel();
        PanelFixture::TearDown();
    }

    // The map's client area on the screen: left, top, width, height.
    std::vector<int> MapClient() const
    {
        CRect client;
        m_map->GetClientRect(&client);
        m_map->ClientToScreen(&client);
        return {client.left, client.top, client.Width(), client.Height()};
    }

    HWND MapButton() const { return m_panel.GetDlgItem(IDC_MANAGE_MAP)->GetSafeHwnd(); }

    // Over the panel but for its bottom 53 pixels: left, top, width, height.
    std::vector<int> OverThePanel() const
    {
        CRect panel;
        m_panel.GetWindowRect(&panel);
        return {panel.left, panel.top, panel.Width(), panel.Height() - 53};
    }

    // A control of the map in the map's client coordinates.
    CRect InMap(CWnd& control) const
    {
        CRect rect;
        control.GetWindowRect(&rect);
        m_map->ScreenToClient(&rect);
        return rect;
    }

    // The map's controls where the layout of its 1024 x 715 design puts them,
    // measured from the edges they keep to.
    void ExpectLaidOut(const char* when)
    {
        SCOPED_TRACE(when);
        CRect client;
        m_map->GetClientRect(&client);
        const CRect map = InMap(m_map->GetMapCtrl());
        EXPECT_EQ(map.left, 289);
        EXPECT_EQ(client.right - map.right, 4) << "the map takes the room";
        EXPECT_EQ(client.bottom - map.bottom, 3);
        const CRect quit = InMap(m_map->GetSkin().m_btnQuit);
        EXPECT_EQ(client.right - quit.right, 6) << "in the top right corner";
        EXPECT_EQ(quit.top, 6);
        const CRect pane = InMap(m_map->GetVideoPane());
        EXPECT_EQ(client.bottom - pane.bottom, 50) << "the pane keeps to the bottom";
        const CRect send = InMap(m_map->GetSkin().m_btnSend);
        EXPECT_EQ(client.bottom - send.bottom, 17) << "and its buttons under it";
        const CRect tree = InMap(m_map->GetTree());
        EXPECT_LT(tree.bottom, pane.top) << "the tree ends above the pane";
    }

    CPictureDlg* m_map = nullptr;
    tagUserRights m_savedRights = theApp.m_Rights;
};

// Before, the map shown once came up whole; clicked again while it was up,
// it was placed by the title bar and borders it now had, 20 pixels lower and
// shorter under a window manager, its bottom buttons cut off.
TEST_F(MapPlacementEndToEnd, TheButtonPlacesTheMapAlikeOnceOrTwiceInARow)
{
    CRect panel;
    m_panel.GetWindowRect(&panel);
    const std::vector<int> expected = {panel.left, panel.top, panel.Width(), panel.Height() - 53};
    Click(MapButton());
    ASSERT_TRUE(m_map->IsWindowVisible());
    EXPECT_EQ(MapClient(), expected) << "one click";

    m_map->ShowWindow(SW_HIDE);
    DoubleClick(MapButton());
    ASSERT_TRUE(m_map->IsWindowVisible());
    EXPECT_EQ(MapClient(), expected) << "a double-click";
    Click(MapButton());
    EXPECT_EQ(MapClient(), expected) << "a click on the map's button while the map is up";
}

// With the main window maximised by its own button the map opens over the
// main window's area as it does at the window's own size, and follows the
// window back. Before, it came up at 1024 x 715 in the middle of the
// monitor, floating over the video.
TEST_F(MapPlacementEndToEnd, OverTheMaximisedMainWindowAndBackWithIt)
{
    const HWND maximise = m_panel.GetDlgItem(IDC_MANAGE_MAXIMIZE)->GetSafeHwnd();
    Click(maximise);
    ASSERT_TRUE(m_panel.IsMaximised());
    Click(MapButton());
    ASSERT_TRUE(m_map->IsWindowVisible());
    EXPECT_EQ(MapClient(), OverThePanel()) << "opened over the maximised window";
    ExpectLaidOut("maximised");

    Click(maximise);
    ASSERT_FALSE(m_panel.IsMaximised());
    EXPECT_TRUE(m_map->IsWindowVisible());
    EXPECT_EQ(MapClient(), OverThePanel()) << "back with the window";
    EXPECT_EQ(MapClient()[2], 1024);
    EXPECT_EQ(MapClient()[3], 715);
    ExpectLaidOut("back at the window's own size");

    Click(maximise);
    EXPECT_EQ(MapClient(), OverThePanel()) << "the shown map follows the window maximised";
    // Hidden by its own button, it follows all the same: an alarm brings it
    // up where it is (before, over the window at its own size it came up at
    // the size of the maximised one).
    Click(m_map->GetSkin().m_btnHide.GetSafeHwnd());
    ASSERT_FALSE(m_map->IsWindowVisible());
    Click(maximise);
    EXPECT_EQ(MapClient(), OverThePanel()) << "the hidden map follows the window back";
}

// The full view's way back, the "mapfull" button in the corner, has the face
// and the tip of a way back ("Restore Screen"); in the normal view it has
// its own again, and its own tip ("Full Screen"). Before, it was the full
// view button's bare square, with no tip.
TEST_F(MapPlacementEndToEnd, TheFullViewsWayBackHasItsFaceAndTip)
{
    Click(MapButton());
    CxSkinButton& button = m_map->GetSkin().m_btnMapFull;
    const auto toggle = [&] {
        m_map->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MAP_MAPFULL, BN_CLICKED), LPARAM(button.GetSafeHwnd()));
    };
    const CString fullScreen = CInitLanguage::GetInstance()->GetText(L"fullscreen");
    const CString restore = CInitLanguage::GetInstance()->GetText(L"restorescreen");
    ASSERT_NE(fullScreen, restore);
    EXPECT_EQ(button.GetToolTipText(), fullScreen);
    const CGrabbedImage own = Grab(button.GetSafeHwnd());

    toggle();
    ASSERT_TRUE(m_map->IsMapFull());
    EXPECT_EQ(button.GetToolTipText(), restore);
    const CGrabbedImage back = Grab(button.GetSafeHwnd());
    ASSERT_EQ(back.pixels.size(), own.pixels.size());
    EXPECT_NE(back.pixels, own.pixels) << "the face of a way back";

    toggle();
    ASSERT_FALSE(m_map->IsMapFull());
    EXPECT_EQ(button.GetToolTipText(), fullScreen);
    EXPECT_EQ(Grab(button.GetSafeHwnd()).pixels, own.pixels);
}

} // namespace
