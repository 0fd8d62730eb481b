// The device grid and its tiles for the alarm sources their build leaves
// out: a camera without alarm inputs, an input the user is not granted. The
// world raises and ends their external alarms; no road after the build
// (the alarm's start and end, the blink, the arming refresh, the tiles)
// gives them a cell, an image or a tile.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "alarm/centre/AlarmShowBtn.h"

#include <string>

namespace alarmcentretest {
namespace {

class AlarmGridLeftOutTest : public AlarmCentreFixture
{
protected:
    void SetUp() override {}

    void StartOn(std::shared_ptr<CSimWorld> world, const std::string& user)
    {
        Start(std::move(world), user, user);
        DorvanSetAlarmSchedule(StandIn(*m_context), false);
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }

    // The first list row of the device's block.
    int BlockOf(const char* deviceId)
    {
        for (const tagDeviceInfoList& row : m_dlg.m_deviceRows->rows)
            if (std::strcmp(row.deviceId, deviceId) == 0)
                return row.firstRow;
        ADD_FAILURE() << deviceId << " has no block";
        return -1;
    }

    // The cells of the device's rows, and the tiles shown for them.
    size_t CellsOf(const char* deviceId)
    {
        size_t cells = 0;
        for (const tagDeviceInfoList& row : m_dlg.m_deviceRows->rows)
            if (std::strcmp(row.deviceId, deviceId) == 0)
                cells += row.cells.size();
        return cells;
    }
    size_t TilesOf(const char* deviceId)
    {
        size_t tiles = 0;
        for (const tagDeviceInfoList& row : m_dlg.m_deviceRows->rows)
            if (std::strcmp(row.deviceId, deviceId) == 0)
                for (const auto& [key, cell] : row.cells)
                    tiles += cell.tile && cell.tile->IsWindowVisible() ? 1 : 0;
        return tiles;
    }

    // The alarm of the source comes (or, withheld from the user, does not
    // come at all), blinks, meets an arming refresh and ends: its kind's row
    // of the device's block keeps no image in the source's column, and the
    // device's rows keep the cells they were built with.
    void ExpectAlarmLeavesNoMark(const char* deviceId, int channel, int kind = 2, bool arrives = true)
    {
        SCOPED_TRACE(std::string(deviceId) + " channel " + std::to_string(channel) + " kind " + std::to_string(kind));
        const int row = BlockOf(deviceId) + GridKindRow(kind);
        const int column = channel + 2;
        ASSERT_EQ(Image(row, column), -1) << "built without a cell";
        const size_t cells = CellsOf(deviceId);
        m_world->StartAlarm({deviceId, channel, kind});
        AnswerAndRoute(*m_context);
        ASSERT_EQ(m_dlg.m_blinkCells.empty(), !arrives) << (arrives ? "the alarm arrived" : "withheld, it never came");
        for (int tick = 0; tick < 2; ++tick) {
            m_timers.Advance(500);
            EXPECT_EQ(Image(row, column), -1) << "blink " << tick;
        }
        RouteArmingChanged(*m_context);
        EXPECT_EQ(Image(row, column), -1) << "arming refresh";
        m_world->EndAlarm({deviceId, channel, kind});
        AnswerAndRoute(*m_context);
        EXPECT_EQ(Image(row, column), -1) << "ended";
        EXPECT_EQ(CellsOf(deviceId), cells);
    }
};

// The operator of the shipped world: the gate camera has no alarm input,
// input 4 of the gate DVR is withheld from him.
TEST_F(AlarmGridLeftOutTest, TheOperatorsCameraWithoutInputsAndWithheldInputGetNoExternalCell)
{
    StartOn(DefaultWorld(), "operator");
    ExpectAlarmLeavesNoMark("2001", 0);
    ExpectAlarmLeavesNoMark("2009", 3, 2, false);
    EXPECT_EQ(Image(BlockOf("2009") + 3, 4), 5) << "input 3, his, keeps its cell";
}

// A camera whose alarm input the grant withholds, and the tile its
// expanded head lays out: three, with no tile for the external alarm.
TEST_F(AlarmGridLeftOutTest, ACameraWhoseInputIsWithheldGetsNoExternalCellNorTile)
{
    std::shared_ptr<CSimWorld> world = SmallWorld();
    world->SetDevice(BellCamera());
    tagSimGrant grant;
    grant.deviceId = "C7";
    grant.inputs = 0;
    world->SetUser({"operator", "operator", false, false, {grant}});
    StartOn(world, "operator");
    ExpectAlarmLeavesNoMark("C7", 0, 2, false);

    m_world->StartAlarm({"C7", 0, 2});
    AnswerAndRoute(*m_context);
    m_timers.Advance(500);
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kTilesOnCommand);
    ASSERT_EQ(TilesOf("C7"), 1u) << "the head tile";
    const tagDeviceInfoList& camera = m_dlg.m_deviceRows->rows.front();
    ASSERT_STREQ(camera.deviceId, "C7") << "his only device";
    ASSERT_NE(camera.cells.find(0), camera.cells.end());
    camera.cells.find(0)->second.tile->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(TilesOf("C7"), 1u + 3) << "motion, video loss and cover";
    m_timers.Advance(500);
    EXPECT_EQ(TilesOf("C7"), 1u + 3);
}

// The armed-only view shows the recorder's armed input alone: an alarm of a
// channel the view leaves out marks nothing, the input's alarm its cell.
TEST_F(AlarmGridLeftOutTest, TheArmedOnlyViewMarksOnlyTheSourcesItShows)
{
    StartOn(SmallWorld(), "admin");
    Arm("D1", 1, 2, 1);
    AnswerAndRoute(*m_context);
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kShowSwitchButton);
    ASSERT_EQ(m_dlg.m_gridView, 1);
    ASSERT_EQ(Image(BlockOf("D1") + 3, 3), 11) << "the armed input";
    ExpectAlarmLeavesNoMark("D1", 1, 3);
    m_world->StartAlarm({"D1", 1, 2});
    AnswerAndRoute(*m_context);
    EXPECT_EQ(Image(BlockOf("D1") + 3, 3), 4);
}

} // namespace
} // namespace alarmcentretest
