// Where the panel's E-Map button puts the map window: over the panel, but
// for the panel's bottom 53 pixels, whether the button is clicked once or
// twice in a row (the second click finds the map shown).

#include "shell/tests/MapPanelFixture.h"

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

} // namespace
