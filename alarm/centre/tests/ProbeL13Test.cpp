// Inputs of the alarm centre's grid, its save-to-task command and its
// confirmation, each changed alone through the window: an IP camera's alarm
// inputs, a host's zone count, the tasks already present, a disconnection's
// kind.

#include "alarm/centre/SaveToConfig.h"
#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/testing/Pump.h"
#include "platform/win/Cursor.h"

#include <cwchar>
#include <string>

namespace alarmcentretest {
namespace {

using namespace kavo::test;

class ProbeL13AlarmCentre : public AlarmCentreFixture
{
protected:
    void Show()
    {
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    int Image(int row, int column)
    {
        LVITEM item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        item.iSubItem = column;
        m_dlg.m_deviceGrid.GetItem(&item);
        return item.iImage;
    }
};

// The IP camera's alarm inputs decide whether its external row has a cell:
// with inputs, column 2 of its fourth row shows the not-armed external image.
TEST_F(ProbeL13AlarmCentre, ProbeAnIpCamerasAlarmInputsGiveItsExternalRowACell)
{
    const struct
    {
        bool inputs;
        int image;
    } cases[] = {{false, -1}, {true, 5}};
    for (const auto& c : cases) {
        tagSimDevice camera;
        camera.id = "C9";
        camera.name = "Lobby cam";
        camera.type = "IPC";
        camera.departmentId = 1;
        camera.channels = {{0, "Lobby", 901, "2"}};
        if (c.inputs)
            camera.alarmInputs = {{1, "Lobby door"}};
        m_world->SetDevice(camera);
        GetOrgDirectory(m_context.get())->Reload();
        Show();
        ASSERT_EQ(m_dlg.m_deviceGrid.GetItemText(0, 0), CString(L"Lobby cam"));
        EXPECT_EQ(Image(3, 2), c.image) << "inputs " << c.inputs;
        EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(3, 1), CString(L"OuterAlarm"));
    }
}

// A host with 40 zones (1 to 40) takes four rows: zones below 32 on the
// first pair, 32 to 40 on the second, in columns (zone mod 32) + 2.
TEST_F(ProbeL13AlarmCentre, ProbeAHostOfFortyZonesTakesTwoRowPairs)
{
    tagSimAlarmHost host;
    host.id = "H1";
    host.name = "Vault host";
    host.departmentId = 1;
    for (int zone = 1; zone <= 40; ++zone)
        host.zones.push_back({zone, "Zone " + std::to_string(zone), 600 + zone});
    m_world->SetAlarmHost(host);
    GetOrgDirectory(m_context.get())->Reload();
    Show();
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
    ASSERT_EQ(m_dlg.m_deviceGrid.GetItemCount(), 4);
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(0, 1), CString(L"Arm"));
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(2, 1), CString(L"Arm"));
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(1, 1).Left(6), CString(L"ByPass"));
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(3, 1).Left(6), CString(L"ByPass"));
    const struct
    {
        int row;
        int column;
        int image;
    } cells[] = {{0, 3, 5}, {0, 33, 5}, {1, 3, 21}, {1, 33, 21}, {2, 2, 5},  {2, 10, 5},
                 {3, 2, 21}, {3, 10, 21}, {2, 11, -1}, {3, 11, -1}, {2, 3, 5}};
    for (const auto& c : cells)
        EXPECT_EQ(Image(c.row, c.column), c.image) << c.row << "," << c.column;
}

// Save-to-task takes the lowest free id and names the task "Subzone" with
// id + 1, stepping past a name already taken.
TEST_F(ProbeL13AlarmCentre, ProbeSaveToTaskTakesTheLowestFreeIdAndAFreeName)
{
    const struct
    {
        const wchar_t* nameOfTask3;
        const wchar_t* offered;
    } cases[] = {{L"Gate", L"Subzone3"}, {L"Subzone3", L"Subzone4"}};
    for (const auto& c : cases) {
        m_engine->tasks.clear();
        for (int id : {0, 1, 3, 4}) {
            tagAlarmTask task;
            task.id = id;
            std::wcscpy(task.name, id == 3 ? c.nameOfTask3 : L"Other");
            m_engine->tasks[id] = task;
        }
        m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kSaveToConfigCommand, 0);
        PumpEvents();
        ASSERT_TRUE(m_dlg.m_saveToConfig);
        EXPECT_EQ(m_dlg.m_saveToConfig->m_task.id, 2);
        CString name;
        m_dlg.m_saveToConfig->GetDlgItem(CSaveToConfig::kNameEditId)->GetWindowText(name);
        EXPECT_EQ(name, CString(c.offered)) << c.nameOfTask3;
        m_dlg.m_saveToConfig->SendMessage(WM_COMMAND, MAKEWPARAM(CSaveToConfig::kCancelId, BN_CLICKED), 0);
        PumpEvents();
    }
}

// Confirming a disconnection of a device records and reports it on channel
// -1; a motion alarm keeps its channel.
TEST_F(ProbeL13AlarmCentre, ProbeConfirmingADisconnectionUsesChannelMinusOne)
{
    Show();
    const struct
    {
        int kind;
        int channel;
        const char* told;
    } cases[] = {{7, 1, "AlarmType=7"}, {3, 1, "AlarmType=3"}};
    for (const auto& c : cases) {
        {
            std::lock_guard hold(g_linesLock);
            g_lines.clear();
        }
        Deliver("D1", c.channel, c.kind, 1);
        ASSERT_GE(m_dlg.m_alarmList.GetItemCount(), 1) << c.kind;
        m_dlg.m_alarmList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        m_dlg.SendMessage(WM_COMMAND, 1108, 0);
        ASSERT_TRUE(PumpUntil(
            [&] {
                DorvanRunPending(m_context->m_dorvan);
                return !LinesWith("Alarm_Confirm").empty();
            },
            2000))
            << c.kind;
        const std::string line = LinesWith("Alarm_Confirm")[0];
        EXPECT_NE(line.find(c.told), std::string::npos) << line;
        if (c.kind == 7)
            EXPECT_NE(line.find("-1"), std::string::npos) << "channel -1: " << line;
        else
            EXPECT_EQ(line.find("-1"), std::string::npos) << "its own channel: " << line;
    }
}

// Event 801's kind picks the row of the block, its channel the column; the
// end shows the not-armed image again. An external alarm reaches the input
// row only, never a channel's rows.
TEST_F(ProbeL13AlarmCentre, ProbeTheAlarmKindOfAnEventPicksTheRowAndItsEndTheIdleImage)
{
    Show();
    const struct
    {
        const char* device;
        int channel;
        int kind;
        int row;
        int column;
        int alarm;
        int idle;
    } cases[] = {{"D1", 1, 3, 4, 3, 6, 7}, {"D1", 1, 1, 5, 3, 2, 3}, {"D1", 1, 4, 6, 3, 8, 9},
                 {"D1", 1, 2, 7, 3, 4, 5}, {"C9", 0, 3, 0, 2, 6, 7}, {"C9", 0, 1, 1, 2, 2, 3},
                 {"C9", 0, 4, 2, 2, 8, 9}};
    for (const auto& c : cases) {
        Deliver(c.device, c.channel, c.kind, 1);
        EXPECT_EQ(Image(c.row, c.column), c.alarm) << c.device << " kind " << c.kind;
        if (c.kind == 2)
            for (int row = 4; row < 7; ++row)
                EXPECT_EQ(Image(row, c.column), row == 4 ? 7 : row == 5 ? 3 : 9) << "channel row " << row;
        Deliver(c.device, c.channel, c.kind, 2);
        EXPECT_EQ(Image(c.row, c.column), c.idle) << c.device << " kind " << c.kind << " ended";
    }
}

// "ByState" puts the block with the most armed sources first: arming one
// channel of the recorder moves it above the camera that "ByTree" lists
// first; "ByTree" brings the tree order back.
TEST_F(ProbeL13AlarmCentre, ProbeArmedSourcesDecideTheOrderByState)
{
    Show();
    ASSERT_EQ(m_dlg.m_deviceGrid.GetItemText(0, 0), CString(L"Lobby cam"));
    const struct
    {
        int channel;
        int kind;
    } armings[] = {{0, 3}, {1, 1}};
    for (const auto& a : armings) {
        TreeArmRecord record{};
        std::strcpy(record.deviceId, "D1");
        record.channel = a.channel;
        record.alarmCode = a.kind;
        record.deviceClass = 1;
        record.on = true;
        m_context->m_dorvan->SetArming(&record, 1);
    }
    DorvanRunPending(m_context->m_dorvan);
    m_dlg.OnOrderByState();
    EXPECT_EQ(m_dlg.m_deviceOrder, 2);
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(0, 0), CString(L"Yard DVR"));
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(4, 0), CString(L"Lobby cam"));
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemData(4), 4u) << "renumbered";
    m_dlg.OnOrderByTree();
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(0, 0), CString(L"Lobby cam"));
}

// The hover label names the kind of the row under the cursor by its offset
// in the block, only where the block has a row of that kind; on a host
// block the even rows read "Arm" and the odd rows change nothing.
TEST_F(ProbeL13AlarmCentre, ProbeTheHoverLabelNamesTheRowsKindWhereTheBlockHasIt)
{
    Show();
    auto hoverOver = [&](int item) {
        CRect cell;
        m_dlg.m_deviceGrid.GetSubItemRect(item, 1, LVIR_LABEL, cell);
        CPoint point = cell.CenterPoint();
        m_dlg.m_deviceGrid.ClientToScreen(&point);
        SetCursorPos(point.x, point.y);
        m_dlg.OnHoverTimer();
        return m_dlg.m_hoverLabel.GetSafeHwnd() ? m_dlg.m_hoverLabel.GetText() : CString();
    };
    const struct
    {
        int item;
        const wchar_t* text;
    } devices[] = {{5, L"Video Lose"}, {3, L"Video Lose"}, {2, L"Video Cover"}, {7, L"OuterAlarm"},
                   {0, L"Moving Detect"}, {6, L"Video Cover"}, {4, L"Moving Detect"}};
    for (const auto& c : devices)
        EXPECT_EQ(hoverOver(c.item), CString(c.text)) << "item " << c.item;
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
    ASSERT_EQ(m_dlg.m_deviceGrid.GetItemCount(), 2);
    EXPECT_EQ(hoverOver(0), CString(L"Arm"));
    EXPECT_EQ(hoverOver(1), CString(L"Arm")) << "an odd host row changes nothing";
}

// A header click rebuilds the list under the filter in force: a category
// keeps its own rows, 0 all, 7 only alarms with linkage (none here).
TEST_F(ProbeL13AlarmCentre, ProbeAHeaderClickKeepsTheFilterInForce)
{
    Show();
    Deliver("D1", 0, 1, 1);
    Deliver("D1", 1, 3, 1);
    Deliver("H1", 1, 2, 1, 2, 0);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 3);
    const struct
    {
        int filter;
        int rows;
    } cases[] = {{1, 1}, {3, 1}, {6, 1}, {2, 0}, {0, 3}, {7, 0}};
    for (const auto& c : cases) {
        m_dlg.FilterAlarmList(c.filter);
        NMHEADER note{};
        note.hdr.hwndFrom = m_dlg.m_alarmList.GetHeaderCtrl()->GetSafeHwnd();
        note.hdr.code = HDN_ITEMCLICK;
        note.iItem = 2;
        m_dlg.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
        EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), c.rows) << "filter " << c.filter;
    }
}

// The host after a host of 40 zones starts right after its four rows.
TEST_F(ProbeL13AlarmCentre, ProbeTheHostAfterAFortyZoneHostStartsAtRowFour)
{
    tagSimAlarmHost big;
    big.id = "H1";
    big.name = "A host";
    big.departmentId = 1;
    for (int zone = 1; zone <= 40; ++zone)
        big.zones.push_back({zone, "Zone " + std::to_string(zone), 600 + zone});
    m_world->SetAlarmHost(big);
    tagSimAlarmHost small;
    small.id = "H2";
    small.name = "B host";
    small.departmentId = 1;
    small.zones = {{1, "Zone B", 701}};
    m_world->SetAlarmHost(small);
    GetOrgDirectory(m_context.get())->Reload();
    Show();
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemCount(), 6);
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(0, 0), CString(L"A host"));
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(4, 0), CString(L"B host"));
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemData(5), 4u);
}

// The device service's arming decides the idle image: an armed channel
// shows 12 when built and again when its alarm ends, an unarmed one 7.
TEST_F(ProbeL13AlarmCentre, ProbeAnAlarmEndingOnAnArmedChannelShowsTheArmedImage)
{
    TreeArmRecord record{};
    std::strcpy(record.deviceId, "D1");
    record.channel = 1;
    record.alarmCode = 3;
    record.deviceClass = 1;
    record.on = true;
    m_context->m_dorvan->SetArming(&record, 1);
    DorvanRunPending(m_context->m_dorvan);
    Show();
    const struct
    {
        int channel;
        int idle;
    } cases[] = {{1, 12}, {0, 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(Image(4, c.channel + 2), c.idle) << "built, channel " << c.channel;
        Deliver("D1", c.channel, 3, 1);
        EXPECT_EQ(Image(4, c.channel + 2), 6) << "alarm, channel " << c.channel;
        Deliver("D1", c.channel, 3, 2);
        EXPECT_EQ(Image(4, c.channel + 2), c.idle) << "ended, channel " << c.channel;
    }
}

} // namespace
} // namespace alarmcentretest
