// The device service's state events on the alarm centre's grid: device and
// host connections turn the block icons and the tiles' offline flags, a
// host's arming report turns its zones' arm, alarm and by-pass cells.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "alarm/centre/AlarmShowBtn.h"
#include "platform/dorvan/DorvanRecords.h"
#include "platform/win/CommCtrl.h"

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace alarmcentretest {
namespace {

class AlarmSourceStateWindowTest : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    // Sends an arming or by-pass request and lets its report (803) arrive.
    void Request(bool bypass, const char* id, int channel, int kind, bool on)
    {
        TreeArmRecord record{};
        std::snprintf(record.deviceId, sizeof(record.deviceId), "%s", id);
        record.channel = channel;
        record.alarmCode = kind;
        record.deviceClass = 2;
        record.on = on;
        if (bypass)
            m_context->SetDefend(&record);
        else
            m_context->SetArming(&record);
        DorvanRunPending(StandIn(*m_context));
        m_context->m_msgWnd.DrainQueue();
    }
};

TEST_F(AlarmSourceStateWindowTest, ConnectionEventsTurnBlockIconsAndTileOfflineFlags)
{
    struct Case
    {
        const char* id;
        bool online;
        bool all;
        int row;
        int image;
    };
    const Case cases[] = {
        {"D1", false, false, 4, 14}, {"D1", true, false, 4, 0}, {"C9", false, false, 0, 15},
        {"C9", true, true, 0, 1},    {"D1", false, true, 4, 14},
    };
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kTilesOnCommand);
    CAlarmShowBtn* recorderHead = nullptr;
    for (tagDeviceInfoList& row : m_dlg.m_deviceRows->rows)
        if (row.rowType == GRID_ROW_RECORDER)
            recorderHead = row.cells[0].tile;
    ASSERT_NE(recorderHead, nullptr);
    for (const Case& c : cases) {
        m_world->SetDeviceOnline(c.id, c.online);
        DorvanRunPending(StandIn(*m_context));
        GetOrgDirectory(m_context.get())->Reload();
        if (c.all)
            m_dlg.UpdateAllDeviceConnections();
        else
            m_dlg.UpdateDeviceConnection(c.id);
        EXPECT_EQ(Image(c.row, 0), c.image) << c.id << (c.online ? " online" : " offline");
    }
    EXPECT_EQ(recorderHead->m_offline, 1);
}

TEST_F(AlarmSourceStateWindowTest, HostReportsTurnArmAlarmAndBypassCells)
{
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
    ASSERT_EQ(m_dlg.m_deviceGrid.GetItemCount(), 2);
    EXPECT_EQ(Image(0, 3), 5);
    Request(true, "H1", 1, -1, true);
    EXPECT_EQ(Image(1, 3), 20) << "a by-pass report changes the by-pass row only";
    EXPECT_EQ(Image(0, 3), 5);
    // An arming sent and not yet confirmed (orange) waits for the host's own
    // report: a by-pass report leaves it.
    m_dlg.SetGridImage(0, 3, 23);
    Request(true, "H1", 1, -1, false);
    EXPECT_EQ(Image(1, 3), 21);
    EXPECT_EQ(Image(0, 3), 23);
    Request(false, "H1", -1, 2, true);
    EXPECT_EQ(Image(0, 3), 11) << "the armed host arms its zones";
    m_world->StartAlarm({"H1", 1, 2});
    m_dlg.RefreshHostArmStates();
    EXPECT_EQ(Image(0, 3), 4);
}

// The device service's own report of each host change refreshes what that
// change touched: a zone's by-pass only the by-pass row, a host's arming its
// arm rows (and its by-pass rows when disarming restored by-passed zones),
// a reset of all arming every host. Every cell starts each case marked as
// sent and unconfirmed, so a cell the report does not refresh keeps its mark.
TEST_F(AlarmSourceStateWindowTest, EachHostChangeReportsWhatItChanged)
{
    tagSimAlarmHost second;
    second.id = "H2";
    second.name = "Store host";
    second.departmentId = 1;
    second.zones = {{1, "Zone B", 502}};
    m_world->SetAlarmHost(second);
    DorvanRunPending(StandIn(*m_context));
    m_context->m_msgWnd.DrainQueue();
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
    std::map<std::string, int> armRow;
    for (const tagDeviceInfoList& row : m_dlg.m_deviceRows->rows)
        if (row.rowType == GRID_ROW_ZONE)
            armRow[row.deviceId] = row.firstRow;
    ASSERT_EQ(armRow.size(), 2u);
    const int column = 3;   // zone 1
    constexpr int kArmSent = 23;
    constexpr int kBypassSent = 22;
    struct Case
    {
        const char* name;
        std::function<void()> change;
        std::array<int, 4> images;   // H1 arm, H1 by-pass, H2 arm, H2 by-pass
    };
    const Case cases[] = {
        {"a zone by-passed: that host's by-pass row", [&] { Request(true, "H1", 1, -1, true); },
         {kArmSent, 20, kArmSent, kBypassSent}},
        {"a host armed, its by-passes kept: its arm row", [&] { Request(false, "H1", -1, 2, true); },
         {11, kBypassSent, kArmSent, kBypassSent}},
        {"a host disarmed, its by-passed zone restored: both its rows",
         [&] { Request(false, "H1", -1, 2, false); }, {5, 21, kArmSent, kBypassSent}},
        {"a host disarmed without by-passes: its arm row", [&] { Request(false, "H1", -1, 2, false); },
         {5, kBypassSent, kArmSent, kBypassSent}},
        {"all arming reset: every host's rows",
         [&] {
             m_context->m_dorvan->ResetArming();
             DorvanRunPending(StandIn(*m_context));
             m_context->m_msgWnd.DrainQueue();
         },
         {5, 21, 5, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [id, row] : armRow) {
            m_dlg.SetGridImage(row, column, kArmSent);
            m_dlg.SetGridImage(row + 1, column, kBypassSent);
        }
        c.change();
        EXPECT_EQ(Image(armRow["H1"], column), c.images[0]);
        EXPECT_EQ(Image(armRow["H1"] + 1, column), c.images[1]);
        EXPECT_EQ(Image(armRow["H2"], column), c.images[2]);
        EXPECT_EQ(Image(armRow["H2"] + 1, column), c.images[3]);
    }
}

TEST_F(AlarmSourceStateWindowTest, ArmedViewAdmitsAHostOnceItIsArmed)
{
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kShowSwitchButton);
    EXPECT_EQ(m_dlg.m_gridView, 1);
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemCount(), 0) << "no host armed";
    Request(false, "H1", -1, 2, true);
    ASSERT_EQ(m_dlg.m_deviceGrid.GetItemCount(), 2) << "the host's report rebuilds the armed view";
    EXPECT_EQ(Image(0, 3), 11);
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kDevicesButton);
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemCount(), 0) << "no device source armed";
}

TEST_F(AlarmSourceStateWindowTest, CellTipsNameTheSourceUnderTheCell)
{
    struct Case
    {
        int row;
        int column;
        const wchar_t* tip;
    };
    const Case cases[] = {
        {0, 2, L"Lobby cam"}, {3, 2, L""},     {4, 3, L"Gate 2"}, {6, 2, L"Gate 1"},
        {7, 3, L"Door"},      {7, 2, L""},     {4, 20, L""},      {40, 2, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_dlg.GetCellTipText(c.row, c.column), CString(c.tip)) << c.row << "," << c.column;
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
    EXPECT_EQ(m_dlg.GetCellTipText(0, 3), CString(L"Zone A"));
    EXPECT_EQ(m_dlg.GetCellTipText(1, 3), CString(L"Zone A")) << "the by-pass row names the zone too";
}

} // namespace
} // namespace alarmcentretest
