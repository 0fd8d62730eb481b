// Voice talk from the electronic map on a small world: the live-view panel
// and the bottom bar's map window are up, the operator opens a camera icon's
// video in the map's pane and talks with its device from the pane, then from
// the pop-up video window of the map's full view. The panel finds both map
// panes for their titles and talk icons.

#include "shell/KavoVideoMonitorApp.h"
#include "shell/tests/MapPanelFixture.h"

#include "core/context/SkinColors.h"
#include "emap/PictureDlg.h"
#include "liveview/ManageDlg.h"
#include "liveview/VideoDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/marlet/StateIcons.h"
#include "platform/marlet/detail/GridWidget.h"
#include "platform/pelmar/PelmarMapPath.h"
#include "platform/quindo/QuindoTest.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/WinGdi.h"
#include "toolkit/SkinImageCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace kavo::test;

namespace {

// The map's num counts from one and the talk request's channel from zero, so this camera, num 2 of
// D1, is expected below as channel 1.
const char* const kMaps = R"(<Maps imgRoot="maps/" url1="http://127.0.0.1/" url2="http://127.0.0.2/">
  <Map id="1" name="Gate" title="Gate" image="gate.png" linkPos="0,0">
    <Camera id="12" type="1" direction="0" deviceid="D1" pos="600,200" num="2" title="Gate 2" deviceclass="DVR"/>
  </Map>
</Maps>)";

// Looks the widget up anew at each call, so a check made after Settle sees the title and icons as
// the answers left them.
const tagPaneState& Pane0(CVideowindowctrl1& ctrl)
{
    return CGridWidget::FromHandle(ctrl.GetSafeHwnd())->State().grid.Pane(0);
}

// SetUp leaves the panel open with no one logged in; the test logs in itself and then waits for
// the map.
class MapTalkEndToEnd : public MapPanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        theApp.m_strTalkRecord = L"0";
        // The description has to be in place before the login, because the answers that follow the
        // login bring it to the map window.
        DorvanWorld()->SetMapsXml(kMaps);
        PelmarResetMapPath();
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
        // The lookup has to follow OpenPanel, since the map window exists only once the bottom bar
        // is made.
        m_map = dynamic_cast<CPictureDlg*>(m_context->GetWindow(SLOT_PICTURE));
        ASSERT_NE(m_map, nullptr);
    }

    void TearDown() override
    {
        ClosePanel();
        PanelFixture::TearDown();
    }

    // The requests are not cleared between steps, so the counts are running totals: the second
    // start of talk, from the pop-up, is checked as 2.
    std::vector<tagLogicMsg> Requests(int code) const
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
            if (request.code == code)
                found.push_back(request);
        return found;
    }

    // The device service answers; the answers' events reach the windows.
    void Settle()
    {
        Answer();
        PumpEvents();
    }

    CPictureDlg* m_map = nullptr;
};

TEST_F(MapTalkEndToEnd, TalkFromTheMapsPaneAndFromItsFullView)
{
    ASSERT_EQ(LogInThroughTheDialog(L"operator", L"operator"), IDOK);
    // The login's events, the map description and its picture.
    for (int round = 0; round < 4; ++round)
        Answer();
    m_map->ShowMap();
    QuindoActOnIcon(m_map->GetMapCtrl().GetSafeHwnd(), "12", "double");
    Settle();
    CVideowindowctrl1& pane = m_map->GetVideoPane();
    // Kept to compare with GetTalkWnd, which tells the window the panel's talk belongs to.
    const int paneHandle = static_cast<int>(pane.GetWndHandle(0));
    ASSERT_EQ(Requests(DORVAN_OPEN_VIDEO).size(), 1u);
    EXPECT_EQ(Pane0(pane).title, L"01-Gate 2") << "the panel titles the map's pane";

    CxSkinButton& talk = m_map->GetSkin().m_btnTalk;
    EXPECT_EQ(talk.m_strCaption, CString(L"Start Talk"));
    ASSERT_TRUE(talk.IsWindowEnabled());
    // SendMessage returns once the click is handled, while the device's answer waits for Settle.
    // The checks in between therefore see the connecting state: the request is out, the caption
    // has changed and the button is disabled until the answer comes.
    talk.SendMessage(BM_CLICK, 0, 0);
    const auto starts = Requests(DORVAN_START_TALK);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].GetDeviceId(), "D1");
    EXPECT_EQ(starts[0].GetInt(4), 1);
    EXPECT_EQ(starts[0].GetInt(12), 1) << "the channel of the pane";
    EXPECT_EQ(talk.m_strCaption, CString(L"VoiceTalkConning"));
    EXPECT_FALSE(talk.IsWindowEnabled());
    Settle();
    // The state is 2 while a talk runs and 0 after it has ended; the panel keeps it for talks
    // begun in the map's windows too.
    EXPECT_EQ(m_panel.m_talk.state, 2);
    EXPECT_TRUE(DorvanTalkState(StandIn(*m_context), "D1").talking);
    EXPECT_EQ(m_panel.GetTalkWnd(), paneHandle);
    EXPECT_EQ(talk.m_strCaption, CString(L"Close Talk"));
    EXPECT_TRUE(talk.IsWindowEnabled());
    EXPECT_TRUE(HasIcon(Pane0(pane), 7)) << "the talk icon on the map's pane";

    // The same button ends the talk, as one is running now; the stop request goes to the device
    // the start named.
    talk.SendMessage(BM_CLICK, 0, 0);
    ASSERT_EQ(Requests(DORVAN_STOP_TALK).size(), 1u);
    EXPECT_EQ(Requests(DORVAN_STOP_TALK)[0].GetDeviceId(), "D1");
    Settle();
    EXPECT_EQ(m_panel.m_talk.state, 0);
    EXPECT_FALSE(DorvanTalkState(StandIn(*m_context), "D1").talking);
    EXPECT_EQ(talk.m_strCaption, CString(L"Start Talk"));
    EXPECT_FALSE(HasIcon(Pane0(pane), 7));

    // The full view: the video moves into the pop-up, the map's enlarged pane.
    m_map->OnMapFull();
    Settle();
    CVideowindowctrl1* full = m_map->GetVideoCtrlOfKind(VIDEO_CTRL_MAP_FULL);
    ASSERT_NE(full, nullptr);
    // The pop-up is reached through its video control, whose parent it is, so the control checked
    // for title and icon and the button belong to the same window.
    auto* popup = dynamic_cast<CVideoDlg*>(full->GetParent());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Pane0(*full).title, L"01-Gate 2") << "the panel titles the pop-up's pane";
    CxSkinButton& popupTalk = popup->m_Skin.m_btnTalk;
    EXPECT_TRUE(popupTalk.IsWindowEnabled()) << "refreshed as the enlarged pane's buttons";
    // The handler is called directly here; it starts a talk when none runs and ends the running
    // one, so the second call below is the stop.
    popup->OnVoiceTalk();
    ASSERT_EQ(Requests(DORVAN_START_TALK).size(), 2u);
    Settle();
    EXPECT_EQ(m_panel.m_talk.state, 2);
    // The talk now belongs to the pop-up's window, no longer to the handle of the map's own pane.
    EXPECT_EQ(m_panel.GetTalkWnd(), static_cast<int>(popup->GetVideoWndHandle()));
    EXPECT_EQ(popupTalk.m_strCaption, CString(L"Close Talk"));
    EXPECT_TRUE(HasIcon(Pane0(*full), 7)) << "the talk icon on the pop-up's pane";
    popup->OnVoiceTalk();
    Settle();
    EXPECT_EQ(Requests(DORVAN_STOP_TALK).size(), 2u);
    EXPECT_EQ(m_panel.m_talk.state, 0);
    EXPECT_EQ(popupTalk.m_strCaption, CString(L"Start Talk"));
    // A second call leaves the full view, so the panel is closed with the map back in its normal
    // view.
    m_map->OnMapFull();
    Settle();
}

} // namespace
