/*
 * Checks which requests the map window posts when a camera icon is activated: 201 opens a stream
 * and 203 closes the one already open. Activate fires the control's event and pumps messages.
 * Tests then compare the full list of posted codes and often the pane's own record of what it
 * plays. Set-up clears the requests of start-up, and the operator fixture changes only the user
 * who is logged on.
 */
#include "emap/tests/MapTestWorld.h"

#include "platform/testing/Pump.h"

#include <string>
#include <vector>

namespace {

// Live video from a camera icon as the map control reports its activation.
class ProbeMapPaneVideo : public MapWindowFixture
{
protected:
    void SetUp() override
    {
        Start(User(), Password());
        WriteMaps();
        m_map.ShowMap();
        DorvanClearPostedRequests(m_context->m_dorvan);
    }
    virtual std::string User() const { return "admin"; }
    virtual std::string Password() const { return "admin"; }

    HWND Ctrl() { return m_map.GetMapCtrl().GetSafeHwnd(); }
    int32_t Pane() { return static_cast<int32_t>(m_map.GetVideoPane().GetWndHandle(0)); }

    void Activate(int cameraId, const wchar_t* deviceId)
    {
        QuindoFireEvent(Ctrl(), 3, {CQuindoArg::I4(cameraId), CQuindoArg::Bstr(deviceId)});
        kavo::test::PumpEvents();
    }

    // Lists the code of each posted request in order, so an unexpected extra request fails a test
    // just as a missing one does.
    std::vector<int> Codes()
    {
        std::vector<int> out;
        for (const tagLogicMsg& request : Posted())
            out.push_back(request.code);
        return out;
    }
};

class ProbeMapPaneVideoOperator : public ProbeMapPaneVideo
{
protected:
    std::string User() const override { return "operator"; }
    std::string Password() const override { return "op"; }
};

TEST_F(ProbeMapPaneVideo, OpenRequestFieldsOfADeviceChannel)
{
    Activate(12, L"D1");
    ASSERT_EQ(Codes(), std::vector<int>{201});
    const tagLogicMsg request = Posted()[0];
    EXPECT_EQ(request.GetInt(4), 2);
    EXPECT_EQ(request.GetInt(8), Pane());
    // Rules out that the handle check above passed merely because both sides were 0.
    EXPECT_NE(Pane(), 0);
    // Camera id 12 is channel 1 of D1; the request carries the channel number.
    EXPECT_EQ(request.GetInt(12), 1);
    EXPECT_EQ(request.GetInt64(32), 0);
    EXPECT_EQ(request.GetInt(40), 2);
    EXPECT_EQ(request.GetInt(44), 0);
    EXPECT_EQ(request.GetDeviceId(), "D1");
    const tagMapPaneChannel& pane = m_map.GetPaneChannel();
    EXPECT_STREQ(pane.deviceId, "D1");
    EXPECT_EQ(pane.channel, 1);
    EXPECT_EQ(pane.stream, 0);
    EXPECT_EQ(pane.open, 1);
}

TEST_F(ProbeMapPaneVideo, AnIpCameraOpensChannelZeroOfItsDevice)
{
    Activate(21, L"D2");
    ASSERT_EQ(Codes(), std::vector<int>{201});
    EXPECT_EQ(Posted()[0].GetInt(12), 0);
    EXPECT_EQ(Posted()[0].GetDeviceId(), "D2");
}

// The pane's stream is closed (request 203) before the next one opens.
TEST_F(ProbeMapPaneVideo, TheOpenStreamIsClosedFirst)
{
    Activate(12, L"D1");
    // Drops the first open request, so only what the change of camera posts is compared.
    DorvanClearPostedRequests(m_context->m_dorvan);
    Activate(21, L"D2");
    ASSERT_EQ(Codes(), (std::vector<int>{203, 201}));
    const tagLogicMsg close = Posted()[0];
    EXPECT_EQ(close.GetInt(4), 2);
    EXPECT_EQ(close.GetInt(8), Pane());
    // The close request still names the old stream, channel 1 of D1, although D2 is being opened.
    EXPECT_EQ(close.GetInt(12), 1);
    EXPECT_EQ(close.GetInt64(32), 0);
    EXPECT_EQ(close.GetText(48, 128), "D1");
    EXPECT_STREQ(m_map.GetPaneChannel().deviceId, "D2");
}

TEST_F(ProbeMapPaneVideo, AnOfflineDeviceOpensNothing)
{
    m_world->SetDeviceOnline("D1", false);
    // The status change is worked off before the icon is activated, and what it posted is then
    // dropped.
    DorvanRunPending(m_context->m_dorvan);
    DorvanClearPostedRequests(m_context->m_dorvan);
    Activate(11, L"D1");
    EXPECT_EQ(Codes(), std::vector<int>{});
    EXPECT_EQ(m_map.GetPaneChannel().open, 0);
}

TEST_F(ProbeMapPaneVideo, AnUnknownDeviceOpensNothing)
{
    Activate(99, L"NOPE");
    EXPECT_EQ(Codes(), std::vector<int>{});
    EXPECT_EQ(m_map.GetPaneChannel().open, 0);
}

TEST_F(ProbeMapPaneVideo, ClosingAnIdlePaneSendsNothingAndLeavesMousePtz)
{
    // Set by hand to show that closing ends the mode even when no stream is open.
    m_map.m_bPanePtz = 1;
    EXPECT_EQ(m_map.ClosePaneVideo(), 0);
    EXPECT_EQ(Codes(), std::vector<int>{});
    EXPECT_EQ(m_map.m_bPanePtz, 0);
    EXPECT_EQ(m_map.GetPaneChannel().open, 0);
}

// Without the channel's monitor right: the earlier stream is closed, nothing opens.
TEST_F(ProbeMapPaneVideoOperator, AChannelWithoutTheRightClosesThePaneAndOpensNothing)
{
    // The operator may watch camera 11, so there is an open stream for the refused camera 12 to
    // close.
    Activate(11, L"D1");
    ASSERT_EQ(Codes(), std::vector<int>{201});
    DorvanClearPostedRequests(m_context->m_dorvan);
    Activate(12, L"D1");
    EXPECT_EQ(Codes(), std::vector<int>{203});
    EXPECT_EQ(m_map.GetPaneChannel().open, 0);
    EXPECT_STREQ(m_map.GetPaneChannel().deviceId, "");
}

} // namespace
