// The tour configuration's question of a wall screen, as the default
// operator of the shipped world meets it after the request door's own
// questions went unanswered: the control room's VMS (9001) left the platform
// while a grant change asked its screens, and came back. The answer to the
// tour window's question is the window's: it shows what the screen shows.

#include "shell/tests/OperatorWorldFixture.h"

#include "core/roles/WindowSlots.h"
#include "liveview/RightToolDlg.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/testing/WinTest.h"
#include "platform/win/ListCtrl.h"
#include "res/resource.h"
#include "tvwall/ConfigTvWallDlg.h"
#include "tvwall/ConfigTvWnd.h"
#include "tvwall/TNLVMSOperate.h"
#include "tvwall/TunnelRequest.h"
#include "tvwall/VmsChannelButton.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace kavo::test;

namespace {

constexpr char kControlRoom[] = "9001";
constexpr int kDeviceColumn = 2;

class TourScreenAnswerEndToEnd : public OperatorWorldFixture
{
protected:
    CConfigTvWallDlg* Tour() { return dynamic_cast<CConfigTvWallDlg*>(m_context->GetWindow(SLOT_CONFIG_TV_WALL)); }

    std::vector<CString> ShownDevices()
    {
        std::vector<CString> devices;
        for (int row = 0; row < Tour()->Channels().GetItemCount(); ++row)
            devices.push_back(Tour()->Channels().GetItemText(row, kDeviceColumn));
        return devices;
    }

    // What a window puts on the first screen of the control room's wall,
    // sent as every window sends it.
    static void SendToTheFirstScreen(const std::vector<std::pair<const char*, int>>& cameras)
    {
        CTNLVMSOperate message;
        message.SendType = VMS_SEND_REPLACE;
        message.SetScreenFlag(0, true);
        message.SetWindowNum(1);
        for (const auto& [device, id] : cameras) {
            XMLProtocalChannel* channel = message.m_Windows[0]->AddChannel(id, 0, 10, 0, 0);
            channel->SetDeviceId(device);
            channel->no = 0;
        }
        ASSERT_TRUE(SendTunnelRequest(message, DORVAN_TV_WALL_OPERATE, std::atoi(kControlRoom)));
    }

    // Whether the request door asked the control room's screens what they show.
    bool ScreensAsked()
    {
        const std::vector<tagLogicMsg> posted = DorvanPostedRequests(StandIn(*m_context));
        const std::vector<std::string> texts = DorvanPostedBlockTexts(StandIn(*m_context));
        for (std::size_t i = 0; i < posted.size() && i < texts.size(); ++i)
            if (posted[i].code == DORVAN_TV_WALL_OPERATE && texts[i].find("<SendType>3<") != std::string::npos)
                return true;
        return false;
    }
};

} // namespace

TEST_F(TourScreenAnswerEndToEnd, AfterTheDoorsQuestionWentUnansweredTheTourWindowShowsHisTwoCameras)
{
    ASSERT_NO_FATAL_FAILURE(LogInAsTheOperator());
    ASSERT_NO_FATAL_FAILURE(SendToTheFirstScreen({{"2001", 2001}, {"2002", 2002}}));
    Settle();
    ASSERT_EQ(TolbexScreenContent(kControlRoom, 1), (std::vector<std::string>{"2001:0", "2002:0"}));
    DorvanClearPostedRequests(StandIn(*m_context));

    // The platform takes Guard Room IPC 3 away; the VMS leaves the platform
    // once the door has asked its screens, before the question reaches it.
    const tagSimServer vms = *DorvanWorld()->FindServer(kControlRoom);
    tagSimUser user = *DorvanWorld()->FindUser("operator");
    std::erase_if(user.grants, [](const tagSimGrant& grant) { return grant.deviceId == "2003"; });
    DorvanWorld()->SetUser(user);
    for (int round = 0; round < 20 && !ScreensAsked(); ++round) {
        Answer();
        PumpEvents();
    }
    ASSERT_TRUE(ScreensAsked());
    ASSERT_TRUE(DorvanWorld()->RemoveServer(kControlRoom));
    Settle();
    DorvanWorld()->SetServer(vms);
    Settle();

    m_panel.GetRightToolDlg()->SendMessage(WM_COMMAND, ID_RIGHT_TV_WALL_CONFIG);
    ASSERT_NE(Tour(), nullptr);
    Settle();
    CConfigTvWnd& wall = Tour()->WallPicture();
    int wallKey = -1;
    int screenKey = -1;
    for (const auto& [key, shown] : wall.GetTvWalls())
        for (const auto& [number, screen] : shown.screens)
            if (std::string(screen.sid) == kControlRoom && screen.index == 0) {
                wallKey = key;
                screenKey = number;
            }
    ASSERT_GE(wallKey, 0) << "the control room's wall is offered";
    // As choosing the control room's VMS in the tour window shows it.
    wall.ShowTvWall(wallKey);
    Settle();
    CVmsChannelButton* first = wall.GetTvWalls().at(wallKey).screens.at(screenKey).button;
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->IsWindowEnabled());
    Click(first->GetSafeHwnd());
    Settle();
    EXPECT_EQ(ShownDevices(), (std::vector<CString>{L"Gate IPC 1", L"Barrier IPC 2"}));
}
