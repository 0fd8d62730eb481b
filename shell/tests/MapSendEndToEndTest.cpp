// Send from the electronic map's video pane on the world that ships with the
// program: the live-view panel and the bottom bar's map window are up, the
// operator plays a recorder's second camera in the map's pane and sends it
// to the live view.

#include "shell/KavoVideoMonitorApp.h"
#include "shell/tests/PanelFixture.h"

#include "emap/PictureDlg.h"
#include "liveview/ManageDlg.h"
#include "liveview/VideoDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/World.h"
#include "platform/marlet/detail/GridWidget.h"
#include "platform/pelmar/PelmarMapPath.h"
#include "platform/quindo/QuindoTest.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "testsupport/WorldRoad.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace kavo::test;

namespace {

// The tree item of the maps whose text is text, depth first.
HTREEITEM FindItem(CTreeCtrl& tree, HTREEITEM from, const CString& text)
{
    for (HTREEITEM item = from; item; item = tree.GetNextSiblingItem(item)) {
        if (tree.GetItemText(item) == text)
            return item;
        if (HTREEITEM found = FindItem(tree, tree.GetChildItem(item), text))
            return found;
    }
    return nullptr;
}

class MapSendEndToEnd : public PanelFixture
{
protected:
    std::shared_ptr<CSimWorld> MakeWorld() override { return ShippedWorld(); }

    tagContextParts ContextParts() override
    {
        tagContextParts parts;
        UseTheProgramsServices(parts);
        parts.peerWindows.Register(SLOT_PICTURE, CreatorOf<CPictureDlg>());
        parts.peerWindows.Register(PEER_VIDEO_POPUP, CreatorOf<CVideoDlg>());
        return parts;
    }

    void SetUp() override
    {
        PanelFixture::SetUp();
        PelmarResetMapPath();
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
        m_map = dynamic_cast<CPictureDlg*>(m_context->GetWindow(SLOT_PICTURE));
        ASSERT_NE(m_map, nullptr);
    }

    void TearDown() override
    {
        ClosePanel();
        PanelFixture::TearDown();
    }

    std::vector<tagLogicMsg> Requests(int code) const
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
            if (request.code == code)
                found.push_back(request);
        return found;
    }

    void Settle()
    {
        Answer();
        PumpEvents();
    }

    CPictureDlg* m_map = nullptr;
};

// "Barrier 2" is channel 1 of the gate DVR "2009": Send makes its id of the
// DVR's id and the channel number plus one, "200902", and the live view plays
// that camera, not the DVR's first one, "Gate 1", which a channel id the
// directory does not know would fall back to.
TEST_F(MapSendEndToEnd, SendFromThePaneOnARecordersSecondCameraPlaysThatCamera)
{
    ASSERT_EQ(LogInThroughTheDialog(L"admin", L"admin"), IDOK);
    // The login's events, the map description and its pictures.
    for (int round = 0; round < 8; ++round)
        Answer();
    m_map->ShowMap();
    CMapTreeCtrl& tree = m_map->GetTree();
    const HTREEITEM barrier = FindItem(tree, tree.GetRootItem(), L"Barrier 2");
    ASSERT_NE(barrier, nullptr);
    const auto* camera = reinterpret_cast<const XMLCamera*>(tree.GetItemData(barrier));
    ASSERT_NE(camera, nullptr);
    QuindoActOnIcon(m_map->GetMapCtrl().GetSafeHwnd(), camera->id, "double");
    Settle();
    ASSERT_EQ(m_map->GetPaneChannel().open, 1);
    ASSERT_STREQ(m_map->GetPaneChannel().deviceId, "2009");
    ASSERT_EQ(m_map->GetPaneChannel().channel, 1);

    m_map->GetSkin().m_btnSend.SendMessage(BM_CLICK, 0, 0);
    const std::vector<tagLogicMsg> sends = Requests(DORVAN_OPEN_VIDEO);
    ASSERT_EQ(sends.size(), 2u) << "the pane's opening, then the send";
    EXPECT_EQ(sends[1].GetDeviceId(), "2009");
    EXPECT_EQ(sends[1].GetInt(12), 1) << "the camera's own channel, not the recorder's first";
    Settle();

    CVideowindowctrl1* live = m_panel.GetVideoCtrl(VIDEO_CTRL_PANEL);
    ASSERT_NE(live, nullptr);
    const int window = sends[1].GetInt(8);
    int shown = -1;
    for (int pane = 0; pane < 100; ++pane)
        if (static_cast<int>(live->GetWndHandle(pane)) == window)
            shown = pane;
    ASSERT_GE(shown, 0) << "a window of the live view";
    EXPECT_EQ(CGridWidget::FromHandle(live->GetSafeHwnd())->State().grid.Pane(shown).title, L"01-Barrier 2");
}

} // namespace
