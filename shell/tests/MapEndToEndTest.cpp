// The road of the electronic map on a small world: the operator logs in, the
// map asks the platform for its description and pictures, the map window
// lists the maps and cameras he may see, and a double-click on a camera icon
// plays its test card in the map's video pane.

#include "shell/tests/LoginFixture.h"

#include "emap/PictureDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/pelmar/PelmarMapPath.h"
#include "platform/quindo/QuindoTest.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "shell/AppParts.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kavo::test;

namespace {

const char* const kMaps = R"(<Maps imgRoot="maps/" url1="http://127.0.0.1/" url2="http://127.0.0.2/">
  <Map id="1" name="Gate" title="Gate" image="gate.png" linkPos="0,0">
    <Camera id="11" type="2" direction="0" deviceid="D1" pos="200,200" num="1" title="Gate 1" deviceclass="DVR"/>
    <Camera id="12" type="1" direction="0" deviceid="D1" pos="600,200" num="2" title="Gate 2" deviceclass="DVR"/>
    <Map id="2" name="Booth" title="Booth" image="booth.png" linkPos="800,600">
      <Camera id="13" type="1" direction="0" deviceid="D1" pos="300,300" num="3" title="Gate 3" deviceclass="DVR"/>
    </Map>
  </Map>
</Maps>)";

class MapEndToEnd : public LoginFixture
{
protected:
    tagContextParts ContextParts() override
    {
        tagContextParts parts;
        parts.createDirectory = &CreateOrganizationDirectory;
        parts.createRouter = &RoutingThatReloadsTheDirectory;
        parts.peerWindows = MakePeerWindows();
        return parts;
    }

    void SetUp() override
    {
        LoginFixture::SetUp();
        WriteSkin();
        DorvanWorld()->SetMapsXml(kMaps);
        PelmarResetMapPath();
        m_window = m_context->GetPeerWindows().Create(SLOT_PICTURE, nullptr);
        ASSERT_NE(m_window, nullptr);
        m_map = dynamic_cast<CPictureDlg*>(m_window.get());
        ASSERT_NE(m_map, nullptr);
    }

    void TearDown() override
    {
        m_window.reset();
        LoginFixture::TearDown();
    }

    std::vector<tagLogicMsg> Requests(int code) const
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
            if (request.code == code)
                found.push_back(request);
        return found;
    }

    std::unique_ptr<CWnd> m_window;
    CPictureDlg* m_map = nullptr;
};

TEST_F(MapEndToEnd, LoginDownloadsTheMapsAndACameraIconPlaysInThePane)
{
    ASSERT_EQ(LogInThroughTheDialog(L"operator", L"operator"), IDOK);
    // The login's events, the description's request and answer, the picture's request and answer.
    for (int round = 0; round < 4; ++round)
        Answer();
    ASSERT_EQ(Requests(DORVAN_MAP_DOWNLOAD_LIST).size(), 1u);
    const std::filesystem::path pictures = m_folder.Path() / "picture";
    EXPECT_TRUE(std::filesystem::exists(pictures / "map.xml"));
    ASSERT_EQ(Requests(DORVAN_MAP_DOWNLOAD_PICTURE).size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(pictures / "gate.png"));
    // The configuration module was told the icon folder.
    EXPECT_EQ(PelmarLastMapPath().calls, 1);

    m_map->ShowMap();
    CMapTreeCtrl& tree = m_map->GetTree();
    HTREEITEM gate = tree.GetRootItem();
    ASSERT_TRUE(gate);
    EXPECT_EQ(tree.GetItemText(gate), L"Gate");
    const HWND ctrl = m_map->GetMapCtrl().GetSafeHwnd();
    EXPECT_EQ(QuindoCurrentMap(ctrl), 1);
    EXPECT_TRUE(QuindoPictureShown(ctrl));

    QuindoActOnIcon(ctrl, "12", "double");
    Answer();
    const std::vector<tagLogicMsg> opens = Requests(DORVAN_OPEN_VIDEO);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].GetInt(12), 1);
    const auto pane = static_cast<int>(m_map->GetVideoPane().InvokeHelper(21, {CMarletArg::I4(0)}).Int());
    DorvanRenderFrames(StandIn(*m_context));
    EXPECT_EQ(DorvanFrameCount(StandIn(*m_context), pane), 1);
    PumpEvents();
}

// The full view of a playing pane: the pop-up video stands beside the
// camera's icon, clear of the icon and of its name, and Esc leaves the full
// view while the pop-up has the keyboard (before, the pop-up's bottom edge
// lay on the icon's centre, over half its name, and the pop-up swallowed Esc
// until the map was clicked).
TEST_F(MapEndToEnd, EscLeavesTheFullViewFromThePopupThatStandsClearOfTheIcon)
{
    ASSERT_EQ(LogInThroughTheDialog(L"operator", L"operator"), IDOK);
    for (int round = 0; round < 4; ++round)
        Answer();
    m_map->ShowMap();
    const HWND ctrl = m_map->GetMapCtrl().GetSafeHwnd();
    QuindoActOnIcon(ctrl, "12", "double");
    Answer();
    ASSERT_EQ(m_map->GetPaneChannel().open, 1);
    CWnd* popup = m_map->GetPopupVideo();
    ASSERT_NE(popup, nullptr);
    m_map->SetForegroundWindow();
    PumpEvents();

    m_map->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MAP_MAPFULL, BN_CLICKED),
                       LPARAM(m_map->GetSkin().m_btnMapFull.GetSafeHwnd()));
    ASSERT_TRUE(m_map->IsMapFull());
    ASSERT_TRUE(popup->IsWindowVisible());
    const tagQuindoIconInfo icon = QuindoIconInfo(ctrl, "12");
    CRect map;
    m_map->GetMapCtrl().GetWindowRect(&map);
    CRect shown;
    popup->GetWindowRect(&shown);
    // The icon, and its name beside it at its height, a line high.
    const int iconY = map.top + icon.y;
    constexpr int kIconAndName = 11;
    EXPECT_TRUE(shown.bottom <= iconY - kIconAndName || shown.top >= iconY + kIconAndName)
        << "the pop-up at " << shown.top << ".." << shown.bottom << ", the icon's centre at " << iconY;
    // The operator clicks the pop-up: it has the keyboard, and Esc comes to it.
    Click(popup->GetSafeHwnd());
    popup->SetForegroundWindow();
    popup->SetFocus();
    PumpEvents();
    PressKey(popup->GetSafeHwnd(), VK_ESCAPE);
    EXPECT_FALSE(m_map->IsMapFull());
    EXPECT_FALSE(popup->IsWindowVisible());
    PumpEvents();
}

} // namespace
