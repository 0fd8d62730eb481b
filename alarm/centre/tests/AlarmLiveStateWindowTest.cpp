// Live state of alarm hosts and iDms units on the alarm centre's grid and
// tiles: event 405 (a host) and 413 (a unit or one of its channels) as the
// stand-in reports a world change, and the pending marks of host arming and
// by-pass against the host's per-zone enable tables.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "alarm/centre/AlarmShowBtn.h"
#include "platform/win/CommCtrl.h"

#include <cstring>

namespace alarmcentretest {
namespace {

class AlarmLiveStateWindowTest : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        // Zone 2 is kept out of arming, disarming and by-pass by the host.
        tagSimAlarmHost host = *m_world->FindAlarmHost("H1");
        tagSimZone closed{2, "Zone B", 502};
        closed.arm = closed.disarm = closed.bypass = false;
        host.zones.push_back(closed);
        m_world->SetAlarmHost(host);
        m_world->SetIDms(BranchUnit());
        Pump();
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kTilesOnCommand);
    }
    void Pump()
    {
        DorvanRunPending(StandIn(*m_context));
        m_context->m_msgWnd.DrainQueue();
    }
    // Zone and channel tiles show once their head tile is opened.
    void ExpandHeads()
    {
        for (tagDeviceInfoList& row : m_dlg.m_deviceRows->rows)
            if (row.rowType == GRID_ROW_IDMS || row.rowType == GRID_ROW_HOST)
                row.cells[0].expanded = 1;
        m_dlg.LayoutTiles();
    }
    // The offline flags of the tiles of the records of an id and row type.
    std::vector<int> Offline(const char* id, int rowType)
    {
        std::vector<int> flags;
        for (tagDeviceInfoList& row : m_dlg.m_deviceRows->rows)
            if (row.rowType == rowType && std::strcmp(row.deviceId, id) == 0)
                for (auto& [key, cell] : row.cells)
                    if (cell.tile)
                        flags.push_back(cell.tile->m_offline);
        return flags;
    }
};

TEST_F(AlarmLiveStateWindowTest, HostAndUnitStatesTurnGridIconsAndTileOfflineFlags)
{
    struct Case
    {
        UINT category;
        const char* id;
        bool online;
        int headIcon;      // -1: no grid icon to check
        int offline;       // every tile of the source
    };
    const Case cases[] = {
        {CAlarmDlg::kHostsButton, "H1", false, 14, 1},
        {CAlarmDlg::kHostsButton, "H1", true, 0, 0},
        {CAlarmDlg::kIdmsButton, "U1", false, -1, 1},
        {CAlarmDlg::kIdmsButton, "U1", true, -1, 0},
    };
    for (const Case& c : cases) {
        m_dlg.SendMessage(WM_COMMAND, c.category);
        ExpandHeads();
        const bool host = c.category == CAlarmDlg::kHostsButton;
        if (host)
            m_world->SetAlarmHostOnline(c.id, c.online);
        else
            m_world->SetIDmsOnline(c.id, c.online);
        Pump();
        const std::string label = std::string(c.id) + (c.online ? " online" : " offline");
        if (c.headIcon >= 0) {
            EXPECT_EQ(Image(0, 0), c.headIcon) << label;
        }
        const int heads[] = {host ? GRID_ROW_HOST : GRID_ROW_IDMS, host ? GRID_ROW_ZONE : GRID_ROW_IDMS_CHANNEL};
        for (int rowType : heads) {
            const std::vector<int> flags = Offline(c.id, rowType);
            ASSERT_FALSE(flags.empty()) << label << " type " << rowType;
            for (int flag : flags)
                EXPECT_EQ(flag, c.offline) << label << " type " << rowType;
        }
    }
}

// A device going off and on line reaches the grid through the stand-in's
// event 403: the block icon of the device's row and its tiles follow.
TEST_F(AlarmLiveStateWindowTest, DeviceStateEventsTurnTheRowIconAndTheTiles)
{
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kDevicesButton);
    int row = -1;
    for (int item = 0; item < m_dlg.m_deviceGrid.GetItemCount() && row < 0; ++item)
        if (m_dlg.m_deviceGrid.GetItemText(item, 0).Find(L"Yard DVR") >= 0)
            row = item;
    ASSERT_GE(row, 0);
    for (bool online : {false, true}) {
        m_world->SetDeviceOnline("D1", online);
        Pump();
        EXPECT_EQ(Image(row, 0), online ? 0 : 14) << (online ? "online" : "offline");
        for (int flag : Offline("D1", GRID_ROW_RECORDER))
            EXPECT_EQ(flag, online ? 0 : 1);
    }
}

TEST_F(AlarmLiveStateWindowTest, UnitStateOfOneChannelTouchesOnlyThatChannel)
{
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kIdmsButton);
    ExpandHeads();
    tagLogicMsg event = MakeLogicMsg(DORVAN_IDMS_CHANNEL_STATE);
    event.SetDeviceId("U1");
    event.SetPathText("1&x&0");
    event.SetLongText("0&1&1");
    DorvanInjectEvent(StandIn(*m_context), event);
    Pump();
    std::vector<int> byChannel;
    for (tagDeviceInfoList& row : m_dlg.m_deviceRows->rows)
        if (row.rowType == GRID_ROW_IDMS_CHANNEL)
            byChannel.push_back(row.cells.begin()->second.tile ? row.cells.begin()->second.tile->m_offline : -1);
    EXPECT_EQ(byChannel, (std::vector<int>{0, 1})) << "channel 1 reported offline; the unreadable pair is skipped";
    EXPECT_EQ(Offline("U1", GRID_ROW_IDMS), std::vector<int>{0});
}

TEST_F(AlarmLiveStateWindowTest, PendingMarksFollowTheHostsZoneTables)
{
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
    ASSERT_EQ(Image(0, 4), 5);
    EXPECT_EQ(m_dlg.MarkHostZoneCells(6, 1, "H1", -1), 1);
    EXPECT_EQ(Image(0, 3), 23) << "zone 1 takes the arming mark";
    EXPECT_EQ(Image(0, 4), 5) << "zone 2 is not enabled for arming";
    EXPECT_EQ(m_dlg.MarkHostZoneCells(5, 1, "H1", 2), 0) << "zone 2 is not enabled for by-pass";
    EXPECT_EQ(Image(1, 4), 21);
    EXPECT_EQ(m_dlg.MarkHostZoneCells(5, 1, "H1", 1), 1);
    EXPECT_EQ(Image(1, 3), 22);
    EXPECT_EQ(m_dlg.MarkHostZoneCells(6, 1, "nobody", -1), 0) << "a host the directory does not know";
}

// A zone's by-pass mark is set only while its host is disarmed and the zone
// is not in alarm; a host none of whose zones is on the grid answers -1.
TEST_F(AlarmLiveStateWindowTest, ByPassMarkNeedsADisarmedHostAndAQuietZone)
{
    struct Case
    {
        const char* name;
        bool hostArmed;
        bool zoneInAlarm;
        UINT category;
        int result;
    };
    const Case cases[] = {
        {"disarmed host, quiet zone", false, false, CAlarmDlg::kHostsButton, 1},
        {"armed host", true, false, CAlarmDlg::kHostsButton, 0},
        {"zone in alarm", false, true, CAlarmDlg::kHostsButton, 0},
        {"devices on the grid", false, false, CAlarmDlg::kDevicesButton, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeArmRecord arm{};
        std::strcpy(arm.deviceId, "H1");
        arm.channel = -1;
        arm.alarmCode = 2;
        arm.deviceClass = 2;
        arm.on = c.hostArmed ? 1 : 0;
        m_context->m_dorvan->SetArming(&arm, 1);
        if (c.zoneInAlarm)
            m_world->StartAlarm({"H1", 1, 2});
        else
            m_world->EndAlarm({"H1", 1, 2});
        Pump();
        m_dlg.SendMessage(WM_COMMAND, c.category);
        EXPECT_EQ(m_dlg.MarkHostZoneCells(5, 1, "H1", 1), c.result);
        if (c.result >= 0) {
            EXPECT_EQ(Image(1, 3) == 22, c.result == 1);
        }
    }
}

TEST_F(AlarmLiveStateWindowTest, HostWithNoZoneEnabledRefusesArming)
{
    tagSimAlarmHost host = *m_world->FindAlarmHost("H1");
    for (tagSimZone& zone : host.zones)
        zone.arm = false;
    m_world->SetAlarmHost(host);
    Pump();
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
    EXPECT_EQ(m_dlg.MarkHostZoneCells(6, 1, "H1", -1), 0);
    EXPECT_EQ(m_dlg.MarkHostZoneCells(6, 0, "H1", -1), 1) << "disarming stays enabled on zone 1";
}

} // namespace
} // namespace alarmcentretest
