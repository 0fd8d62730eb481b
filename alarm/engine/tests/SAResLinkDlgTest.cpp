/*
 * Checks the jump from an alarm's linked resources to playback, first as the bare rule
 * PlaybackJumpOf over hand-made devices, then through the dialog that lists the resources. For the
 * dialog a simulated world with one operator and three devices is set up, the operator's login is
 * run, and the directory is reloaded after it. Two window doubles sit in the context's playback
 * and bottom-bar slots and record what reaches them. The dialog tests load links with two times,
 * then read the rows, or send a button message and read the doubles.
 */
#include "alarm/engine/LinkJumpRules.h"
#include "alarm/engine/SAResLinkDlg.h"

#include "core/context/CommonData.h"
#include "core/roles/BottomToolTargets.h"
#include "core/roles/DeviceTreeTargets.h"
#include "core/roles/PlaybackLinkTargets.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/TreeNodes.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/testing/Pump.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One row of the rule table: the device's type and right, whether a channel is handed over at all
// and with which right, then the expected outcome. key and isDevice are given for refused jumps
// too, where they must be "" and 0.
struct JumpCase
{
    const char* name;
    const char* type;
    int deviceRight;
    bool channel;
    int channelRight;
    bool jumps;
    const char* key;
    int isDevice;
};

class LinkJumpRules : public testing::TestWithParam<JumpCase>
{
};

TEST_P(LinkJumpRules, NeedsThePlaybackRightsOfDeviceAndChannel)
{
    const JumpCase& c = GetParam();
    CFLDevice device;
    std::strcpy(device.deviceId, "D7");
    std::strcpy(device.deviceType, c.type);
    device.rights.playbackRight = c.deviceRight;
    CFLChannel channel;
    channel.channelNumber = 2;
    channel.channelId = 4711;
    // The right sits at the index of the channel's number, 2, while the key is expected to carry
    // the channel's id, 4711.
    device.rights.channelPlayback[2] = static_cast<unsigned char>(c.channelRight);
    tagPlaybackJump jump;
    EXPECT_EQ(PlaybackJumpOf(&device, c.channel ? &channel : nullptr, jump), c.jumps);
    EXPECT_EQ(jump.key, c.key);
    EXPECT_EQ(jump.isDevice, c.isDevice);
}

// The IPC jumps by its device id with isDevice 1 and without a channel. The DVR needs the device
// right, a channel and that channel's right together; the last three rows each take away one of
// them.
const JumpCase kJumpCases[] = {
    {"IpcByDeviceId", "IPC", 1, false, 0, true, "D7", 1},
    {"IpcWithoutRight", "IPC", 0, false, 0, false, "", 0},
    {"ChannelById", "DVR", 1, true, 1, true, "4711", 0},
    {"ChannelWithoutItsRight", "DVR", 1, true, 0, false, "", 0},
    {"DeviceWithoutRight", "DVR", 0, true, 1, false, "", 0},
    {"MissingChannel", "DVR", 1, false, 1, false, "", 0},
};
// GoogleTest builds the test's full name from the row's name, so the names must be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, LinkJumpRules, testing::ValuesIn(kJumpCases),
                         [](const testing::TestParamInfo<JumpCase>& info) { return std::string(info.param.name); });

TEST(LinkJumpRules, NoDeviceNoJump)
{
    tagPlaybackJump jump;
    EXPECT_FALSE(PlaybackJumpOf(nullptr, nullptr, jump));
}

// The playback window and the bottom bar as the dialog reaches them.
class CPlaybackDouble : public CWnd, public IPlaybackDlgTreeTarget, public IPlaybackLinkedResourcesTarget
{
public:
    void LocateAndQuery(const char* id, int isDevice, int value1, int value2) override
    {
        // One string per call, id/isDevice/value1/value2 as in "11/0/1000/2000", so that a test
        // compares the calls and their order in one go.
        calls.push_back(std::string(id) + "/" + std::to_string(isDevice) + "/" + std::to_string(value1) + "/" +
                        std::to_string(value2));
    }
    void PlayLinkedResources(int64_t alarmTime, std::vector<tagAlarmRecordLink> entries) override
    {
        playedTime = alarmTime;
        played = std::move(entries);
    }
    std::vector<std::string> calls;
    int64_t playedTime = 0;
    std::vector<tagAlarmRecordLink> played;
};

class CBottomDouble : public CWnd, public IBottomToolTreeTarget
{
public:
    bool HasRunningTask() override { return false; }
    bool IsFullScreen() const override { return false; }
    bool OpenPlaybackPage() override
    {
        ++opened;
        return true;
    }
    bool OpenElectricMap() override { return true; }
    int opened = 0;
};

// The device id is used as its title too, which is why the rows show "D2" in the device column.
tagAlarmRecordLink Link(int window, const char* device, int channel, const char* name)
{
    tagAlarmRecordLink link;
    link.window = window;
    std::strcpy(link.deviceId, device);
    link.channel = channel;
    std::strcpy(link.deviceTitle, device);
    std::strcpy(link.channelName, name);
    return link;
}

// An operator who may play back channel 0 of the DVR "D1", the IP camera
// "D2", and nothing of the DVR "D3".
class SAResLinkDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        auto world = std::make_shared<CSimWorld>();
        tagSimUser op{"operator", "op", false, false, {}};
        tagSimGrant d1;
        d1.deviceId = "D1";
        // One bit per channel: 0b01 grants channel 0, "Gate", and withholds channel 1, "Back".
        d1.channels = 0b01;
        tagSimGrant d2;
        d2.deviceId = "D2";
        tagSimGrant d3;
        d3.deviceId = "D3";
        d3.playback = false;
        op.grants = {d1, d2, d3};
        world->SetUser(op);
        world->SetDepartment({1, 0, "HQ"});
        world->SetDevice({"D1", "Gate DVR", "DVR", "dahua", "", "", 37777, "", 1, true, false,
                          {{0, "Gate", 11, "1"}, {1, "Back", 12, "1"}}, {}, {}});
        world->SetDevice({"D2", "Lobby", "IPC", "hik", "", "", 37777, "", 1, true, false, {{0, "Lobby", 21, "2"}}, {}, {}});
        world->SetDevice({"D3", "Yard DVR", "DVR", "dahua", "", "", 37777, "", 1, true, false, {{0, "Yard", 31, "1"}}, {}, {}});
        m_context = CTestContextBuilder().World(world).Directory().Build();
        tagLogicMsg login = MakeLogicMsg(DORVAN_LOGIN);
        // User and password share one array with a NUL between them. sizeof counts that NUL and
        // the closing one, 8 + 1 + 2 + 1 = 12 bytes, where a string copy would stop after
        // "operator".
        const char credentials[] = "operator\0op";
        std::memcpy(login.text, credentials, sizeof(credentials));
        login.SetText(48, 256, "127.0.0.1");
        m_context->m_dorvan->PostRequest(&login);
        // The posted login is run here, ahead of the Reload below, because the directory's content
        // depends on who is logged in.
        DorvanRunPending(StandIn(*m_context));
        GetOrgDirectory(m_context.get())->Reload();
        m_context->SetWindow(SLOT_PLAYBACK, &m_playback);
        m_context->SetWindow(SLOT_BOTTOM_TOOL, &m_bottom);
        ASSERT_TRUE(m_dialog.Create(nullptr));
    }
    void TearDown() override
    {
        // The doubles belong to the fixture and the context holds only their addresses, so the
        // slots are emptied first. The dialog goes before the context it works with.
        m_context->SetWindow(SLOT_PLAYBACK, nullptr);
        m_context->SetWindow(SLOT_BOTTOM_TOOL, nullptr);
        m_dialog.DestroyWindow();
        m_context.reset();
    }

    CTestContext m_context;
    CPlaybackDouble m_playback;
    CBottomDouble m_bottom;
    CSAResLinkDlg m_dialog;
};

// Windows 0 and 5 are no row's: they write nothing.
TEST_F(SAResLinkDlgTest, RowsByWindowWithButtonsOnlyWhereAResourceIs)
{
    m_dialog.Load(100, 200,
                  {Link(1, "D1", 0, "Gate"), Link(3, "D2", 0, "Lobby"), Link(0, "D8", 0, "Low"), Link(5, "D9", 0, "High")});
    m_dialog.FillList();
    ASSERT_EQ(m_dialog.List().GetItemCount(), 4);
    // Window n belongs to row n - 1: windows 1 and 3 fill rows 0 and 2, while rows 1 and 3 show
    // nothing but their number.
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(m_dialog.RowText(row, 0), CString(std::to_wstring(row + 1).c_str()));
    EXPECT_EQ(m_dialog.RowText(0, 2), CString(L"Gate"));
    EXPECT_EQ(m_dialog.RowText(2, 1), CString(L"D2"));
    EXPECT_EQ(m_dialog.RowText(1, 1), CString(L""));
    EXPECT_EQ(m_dialog.List().FindCells(1), nullptr);
    EXPECT_EQ(m_dialog.List().FindCells(3), nullptr);
    ASSERT_NE(m_dialog.List().FindCells(0), nullptr);
    EXPECT_EQ(m_dialog.List().FindCells(0)->type[3], kCellButton);
    EXPECT_EQ(m_dialog.List().FindCells(0)->type[4], kCellButton);
}

TEST_F(SAResLinkDlgTest, SwitchToLocatesWhatTheUserMayPlayBack)
{
    m_dialog.Load(1000, 2000,
                  {Link(1, "D1", 0, "Gate"), Link(2, "D1", 1, "Back"), Link(3, "D2", 0, "Lobby"),
                   Link(4, "D3", 0, "Yard"), Link(5, "D1", 0, "Gate")});
    m_dialog.FillList();
    // Rows 0 and 2 jump: D1's channel 0 by its channel id 11 with isDevice 0, the IPC D2 by its
    // device id with isDevice 1. Row 1 lacks the right to channel 1, and row 3 the playback right
    // of D3.
    for (int row = 0; row < 4; ++row)
        m_dialog.SendMessage(WM_PLIST_LABELBUTTON, MAKEWPARAM(row, 3), 0);
    // Column 4 holds a button as well, but pressing it locates nothing, so the calls stay at two.
    m_dialog.SendMessage(WM_PLIST_LABELBUTTON, MAKEWPARAM(0, 4), 0);
    EXPECT_EQ(m_playback.calls, (std::vector<std::string>{"11/0/1000/2000", "D2/1/1000/2000"}));
    // Two, not four: a refused row does not open the playback page either.
    EXPECT_EQ(m_bottom.opened, 2);
}

TEST_F(SAResLinkDlgTest, TwoEntriesOfOneWindowShowTheLaterAndOpenTheEarlier)
{
    // Both entries name window 2 and so aim at row 1. The text of the later one stays in the row,
    // but the button takes the earlier one, hence "Lobby" is shown and id 11 is opened.
    m_dialog.Load(1000, 2000, {Link(2, "D1", 0, "Gate"), Link(2, "D2", 0, "Lobby")});
    m_dialog.FillList();
    EXPECT_EQ(m_dialog.RowText(1, 2), CString(L"Lobby"));
    m_dialog.SendMessage(WM_PLIST_LABELBUTTON, MAKEWPARAM(1, 3), 0);
    EXPECT_EQ(m_playback.calls, (std::vector<std::string>{"11/0/1000/2000"}));
    // Exit closes the dialog.
    m_dialog.ShowWindow(SW_SHOW);
    m_dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_FALSE(m_dialog.IsWindowVisible());
}

TEST_F(SAResLinkDlgTest, GoToAllPlaybackHandsEveryEntryWithTheAlarmTime)
{
    // FillList is not called, so what is handed over comes from the loaded entries and not from
    // the rows. D3 is among them although a single jump to it is refused, and the time passed on
    // is the first of the two, 1000.
    m_dialog.Load(1000, 2000, {Link(1, "D1", 0, "Gate"), Link(4, "D3", 0, "Yard")});
    m_dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CSAResLinkDlg::IDC_SARL_PLAY_ALL, BN_CLICKED), 0);
    EXPECT_EQ(m_bottom.opened, 1);
    EXPECT_EQ(m_playback.playedTime, 1000);
    ASSERT_EQ(m_playback.played.size(), 2u);
    EXPECT_STREQ(m_playback.played[1].deviceId, "D3");
}

} // namespace
