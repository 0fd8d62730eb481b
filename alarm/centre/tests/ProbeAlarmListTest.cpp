// Blind probes of the alarm list: device alarms arriving through the event
// routing, their row texts and colours-free fields, blinking entries, the
// filter buttons, confirming the selected rows and sorting by time.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "platform/testing/Pump.h"
#include "platform/win/CommCtrl.h"

#include <set>

namespace alarmcentretest {
namespace {

using namespace kavo::test;

// Alarms enter through Deliver, whose arguments after the device are channel, alarm type, state (1
// starts, 2 ends), source class and zone flag. Results are read back from the dialog's stores and
// from the list cells.
class ProbeAlarmList : public AlarmCentreFixture
{
protected:
    // Rows are added on arrival only while the window is visible, so tests that count rows call
    // this before they deliver. SWP_NOACTIVATE shows the dialog without taking the focus.
    void Show()
    {
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    CString Cell(int item, int column) { return m_dlg.m_alarmList.GetItemText(item, column); }
    // A header click is imitated by sending the notification that the header control would send.
    // SendMessage returns only after it is handled, so the structure may live on the stack.
    void ClickHeader(int column)
    {
        NMHEADER header{};
        header.hdr.hwndFrom = m_dlg.m_alarmList.GetHeaderCtrl()->GetSafeHwnd();
        header.hdr.idFrom = 0;
        header.hdr.code = HDN_ITEMCLICK;
        header.iItem = column;
        m_dlg.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    }
};

// Alarm type 3 reads as motion detection and type 1 as video loss. The time cell is checked only
// by its length, 10 for the date, 1 space and 8 for the clock, which makes 19 whatever the current
// time is.
TEST_F(ProbeAlarmList, ChannelAlarmRowCarriesNumberTimeStatusAndDescription)
{
    Show();
    Deliver("D1", 0, 3, 1);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 1);
    EXPECT_EQ(Cell(0, 0), CString(L"1"));
    EXPECT_EQ(Cell(0, 1), CString());
    EXPECT_EQ(Cell(0, 2).GetLength(), 19) << "%04d-%02d-%02d %02d:%02d:%02d";
    EXPECT_EQ(Cell(0, 3), CString(L"NoAlarmConfirm"));
    EXPECT_EQ(Cell(0, 4), CString(L"Alarm(Motion Detect)! Histology: HQ, Device: Yard DVR, Channel: Gate 1"));
    EXPECT_EQ(m_dlg.m_deviceAlarmCount, 1);
    // The alarm is held in two places: m_alarms is the store and the list shows it. The row's item
    // data is the key into the store, which the checks below rely on.
    ASSERT_EQ(m_dlg.m_alarms.size(), 1u);

    Deliver("D1", 1, 1, 1);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 2);
    EXPECT_EQ(Cell(0, 0), CString(L"2")) << "the new row goes on top numbered count + 1";
    EXPECT_EQ(Cell(0, 4), CString(L"Alarm(VideoLose)! Histology: HQ, Device: Yard DVR, Channel: Gate 2"));
    // The sequence counter is process-wide: the newer alarm takes the next number.
    EXPECT_EQ(m_dlg.m_alarmList.GetItemData(0), m_dlg.m_alarmList.GetItemData(1) + 1);
    EXPECT_EQ(m_dlg.m_alarms.rbegin()->first, static_cast<int>(m_dlg.m_alarmList.GetItemData(0)));
}

// The same alarm type 2 is stored under a different kind depending on its source: kind 4 for an
// input of an encoding device, kind 6 for a zone of a host. The input's own name, Door, is shown
// and not that of video channel 1, Gate 2.
TEST_F(ProbeAlarmList, ExternalInputAndCameraAndHostZoneTakeTheirNames)
{
    Show();
    Deliver("D1", 1, 2, 1);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 1);
    EXPECT_EQ(Cell(0, 4), CString(L"Alarm(OuterAlarm)! Histology: HQ, Device: Yard DVR, Channel: Door"));
    EXPECT_EQ(m_dlg.m_alarms.begin()->second.kind, 4);

    Deliver("C9", 0, 4, 1);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 2);
    EXPECT_EQ(Cell(0, 4), CString(L"Alarm(Video Cover)! Histology: HQ, Device: Lobby cam, Channel: Lobby cam"))
        << "an IPC's channel name is the device name";

    Deliver("H1", 1, 2, 1, 2, 0);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 3);
    EXPECT_EQ(Cell(0, 4), CString(L"Alarm(HostAlarm)! Histology: HQ, Device: Vault host, Channel: Zone A"));
    EXPECT_EQ(m_dlg.m_alarms.rbegin()->second.kind, 6);
}

TEST_F(ProbeAlarmList, RowsCarryTheColourOfTheirKindWithWhite)
{
    Show();
    struct Case
    {
        const char* device;
        int channel;
        int type;
        int sourceClass;
        int zoneFlag;
        COLORREF colour;
    };
    // The colours are COLORREF values, with blue in the high byte: 0x1882E7 is red 231, green 130,
    // blue 24. Type 2 appears twice because its colour depends on the source class.
    const Case cases[] = {
        {"D1", 0, 1, 1, 1, 0x1882E7}, {"D1", 1, 2, 1, 1, 0x0000E7}, {"H1", 1, 2, 2, 0, 0x00E800},
        {"D1", 0, 3, 1, 1, 0x00E8E8}, {"D1", 0, 4, 1, 1, 0xE8E800}, {"D1", 0, 7, 1, 1, 0xFCA715},
    };
    for (const Case& c : cases) {
        Deliver(c.device, c.channel, c.type, 1, c.sourceClass, c.zoneFlag);
        // A new row goes on top, so row 0 belongs to the alarm delivered just before.
        const int key = static_cast<int>(m_dlg.m_alarmList.GetItemData(0));
        const auto* record = m_dlg.m_alarmList.FindRowRecord(key);
        ASSERT_NE(record, nullptr) << c.type;
        for (int column = 2; column < 5; ++column) {
            // Putting text and background into a set ignores which of the two is white, so the
            // check holds whichever way round the pair is used.
            const std::set<COLORREF> pair{record->text[column], record->back[column]};
            EXPECT_EQ(pair, (std::set<COLORREF>{c.colour, 0xFFFFFF})) << "type " << c.type << " column " << column;
        }
    }
}

// An alarm with state 2 ends the earlier one of the same device, channel and type. Only the
// blinking stops: the stored alarm and its row stay until they are confirmed.
TEST_F(ProbeAlarmList, EndedAlarmAddsNothingAndRemovesItsBlinkingEntry)
{
    Show();
    Deliver("D1", 0, 3, 1);
    ASSERT_EQ(m_dlg.m_blinkCells.size(), 1u);
    Deliver("D1", 0, 3, 2);
    EXPECT_EQ(m_dlg.m_alarms.size(), 1u);
    EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), 1);
    EXPECT_TRUE(m_dlg.m_blinkCells.empty());
}

// The motion alarm is delivered first so that one blinking entry exists. The disconnection must
// leave that entry alone both when it starts and when it ends.
TEST_F(ProbeAlarmList, DisconnectionNeverBlinksAndReadsDiscon)
{
    Show();
    Deliver("D1", 0, 3, 1);
    ASSERT_EQ(m_dlg.m_blinkCells.size(), 1u);
    Deliver("D1", 0, 7, 1);
    EXPECT_EQ(m_dlg.m_blinkCells.size(), 1u) << "a disconnection adds no blinking entry";
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 2);
    EXPECT_EQ(m_dlg.m_alarms.rbegin()->second.kind, 5);
    EXPECT_EQ(Cell(0, 4).Find(L"Alarm(Discon)! Histology: HQ, Device: Yard DVR"), 0);
    Deliver("D1", 0, 7, 2);
    EXPECT_EQ(m_dlg.m_blinkCells.size(), 1u) << "its end removes nothing";
}

// An alarm that arrives while the window is hidden is stored at once and gets its row when the
// view is reset and shown.
TEST_F(ProbeAlarmList, HiddenWindowStoresTheAlarmWithoutARowUntilReset)
{
    Deliver("D1", 0, 3, 1);
    EXPECT_EQ(m_dlg.m_alarms.size(), 1u);
    EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), 0);
    Show();
    EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), 1);
}

TEST_F(ProbeAlarmList, FilterButtonsSelectTheirCategory)
{
    Show();
    Deliver("D1", 0, 1, 1); // video loss, kind 1
    Deliver("D1", 0, 3, 1); // motion, kind 3
    Deliver("D1", 1, 2, 1); // external, kind 4
    Deliver("C9", 0, 4, 1); // cover, kind 2
    Deliver("H1", 1, 2, 1, 2, 0); // host, kind 6
    struct Case
    {
        UINT button;
        int filter;
        int rows;
    };
    // The filter values equal the stored kinds, so button 1177 selects filter 2, the cover alarm.
    // Filters 5 and 7 match none of the five alarms. Filter 0 comes last in the table and brings
    // all five rows back after the narrower filters.
    const Case cases[] = {{1175, 1, 1}, {1177, 2, 1}, {1174, 3, 1}, {1176, 4, 1},
                          {1178, 5, 0}, {1179, 6, 1}, {1180, 7, 0}, {1173, 0, 5}};
    for (const Case& c : cases) {
        m_dlg.SendMessage(WM_COMMAND, c.button, 0);
        EXPECT_EQ(m_dlg.m_alarmFilter, c.filter) << c.button;
        EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), c.rows) << c.button;
    }
    m_dlg.SendMessage(WM_COMMAND, 1175, 0);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 1);
    EXPECT_EQ(Cell(0, 4).Find(L"Alarm(VideoLose)!"), 0);
    EXPECT_EQ(m_dlg.m_alarms.size(), 5u) << "filtering keeps every alarm";
}

// New rows go on top, so row 0 is the camera C9 and row 2 the first alarm of D1. Walking upwards
// from the bottom keeps the indexes of rows still to be visited valid while confirmed rows are
// removed.
TEST_F(ProbeAlarmList, ConfirmingSelectedRowsWalksFromTheBottomAndTellsTheEngine)
{
    Show();
    Deliver("D1", 0, 3, 1);
    m_timers.Advance(2000);
    Deliver("D1", 1, 1, 1);
    m_timers.Advance(2000);
    Deliver("C9", 0, 4, 1);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 3);
    m_dlg.m_alarmList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    m_dlg.m_alarmList.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);

    m_dlg.SendMessage(WM_COMMAND, 1108, 0);

    const auto confirmations = m_engine->Confirmations();
    ASSERT_EQ(confirmations.size(), 2u);
    EXPECT_STREQ(confirmations[0].deviceId, "D1") << "the bottom row (oldest) first";
    EXPECT_EQ(confirmations[0].channel, 0);
    // param1 carries the alarm type as it was delivered, 3 for motion, and not the stored kind.
    EXPECT_EQ(confirmations[0].param1, 3);
    EXPECT_EQ(confirmations[0].valid, 1);
    EXPECT_EQ(confirmations[0].deviceClass, 1);
    EXPECT_EQ(std::strlen(confirmations[0].timeText), 19u);
    EXPECT_STREQ(confirmations[1].deviceId, "C9");
    EXPECT_EQ(confirmations[1].param1, 4);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 1);
    EXPECT_EQ(Cell(0, 4), CString(L"Alarm(VideoLose)! Histology: HQ, Device: Yard DVR, Channel: Gate 2"));
    EXPECT_EQ(m_dlg.m_alarms.size(), 1u);
    EXPECT_EQ(m_dlg.m_deviceAlarmCount, 1);
}

// Command 10014 from the context menu has the same effect as button 1108: the engine is told, and
// both the row and the stored alarm go.
TEST_F(ProbeAlarmList, ContextMenuConfirmsLikeTheButton)
{
    Show();
    Deliver("D1", 0, 3, 1);
    m_dlg.m_alarmList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    m_dlg.SendMessage(WM_COMMAND, 10014, 0);
    EXPECT_EQ(m_engine->Confirmations().size(), 1u);
    EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), 0);
    EXPECT_TRUE(m_dlg.m_alarms.empty());
}

// m_sortTime holds the direction that the next click will use: true means latest first, and a
// click reverses it. Rows already stand newest first on arrival, so after the first click it is
// the cleared flag that shows the click was handled.
TEST_F(ProbeAlarmList, TimeHeaderListsLatestFirstThenEarliestFirst)
{
    Show();
    Deliver("D1", 0, 3, 1);
    m_timers.Advance(2000);
    Deliver("D1", 1, 1, 1);
    m_timers.Advance(2000);
    Deliver("C9", 0, 4, 1);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 3);
    auto firstDevice = [this] { return Cell(0, 4); };

    ClickHeader(2);
    EXPECT_NE(firstDevice().Find(L"Video Cover"), -1) << "latest first";
    EXPECT_FALSE(m_dlg.m_sortTime);
    ClickHeader(2);
    EXPECT_NE(firstDevice().Find(L"Motion Detect"), -1) << "earliest first";
    EXPECT_TRUE(m_dlg.m_sortTime);

    ClickHeader(2); // latest first again, flag cleared
    m_dlg.SendMessage(WM_COMMAND, 1173, 0);
    EXPECT_TRUE(m_dlg.m_sortTime) << "a filter change sets the directions";
    ClickHeader(2);
    EXPECT_NE(firstDevice().Find(L"Video Cover"), -1) << "first click after a filter change: latest first";
}

// Clicks on the first two columns must neither reverse a direction flag nor reorder rows, so all
// three flags stay true and the newer alarm, number 2, stays on top.
TEST_F(ProbeAlarmList, HeaderColumnsZeroAndOneDoNothing)
{
    Show();
    Deliver("D1", 0, 3, 1);
    m_timers.Advance(2000);
    Deliver("D1", 1, 1, 1);
    ClickHeader(0);
    ClickHeader(1);
    EXPECT_TRUE(m_dlg.m_sortTime);
    EXPECT_TRUE(m_dlg.m_sortConfirm);
    EXPECT_TRUE(m_dlg.m_sortKind);
    EXPECT_EQ(Cell(0, 0), CString(L"2"));
}

} // namespace
} // namespace alarmcentretest
