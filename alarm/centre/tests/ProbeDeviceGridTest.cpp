// Blind probes of the device grid: the blocks built from the organisation
// in tree order, their "Type" texts and cell images, cells following device
// alarms, and blinking by timer 1.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "platform/testing/WinTest.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Cursor.h"

namespace alarmcentretest {
namespace {

class ProbeDeviceGrid : public AlarmCentreFixture
{
protected:
    // Resets the view and gives the window a fixed size and makes it visible. Each test calls it
    // before it reads cells or sends alarms.
    void Show()
    {
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    CString Text(int item, int column) { return m_dlg.m_deviceGrid.GetItemText(item, column); }
    int Image(int item, int column)
    {
        // The two odd results keep failures apart: -100 means that GetItem failed, and -99 that it
        // succeeded but left the image index untouched.
        LVITEM info{};
        info.mask = LVIF_IMAGE;
        info.iItem = item;
        info.iSubItem = column;
        info.iImage = -99;
        if (!m_dlg.m_deviceGrid.GetItem(&info))
            return -100;
        return info.iImage;
    }
};

// In the small world: "Lobby cam" (IPC) sorts before "Yard DVR" (recorder),
// so the IPC's block takes rows 0..3 and the recorder's rows 4..7.
TEST_F(ProbeDeviceGrid, BlocksFollowNameOrderWithTheirTypeTexts)
{
    Show();
    // Two devices with four rows each need at least 8 rows; without them the reads below would
    // have nothing to compare, so the test stops here.
    ASSERT_GE(m_dlg.m_deviceGrid.GetItemCount(), 8);
    EXPECT_EQ(Text(0, 0), CString(L"Lobby cam"));
    // The two lists differ in their third text only: "VideoCover" for the IPC and "Video Cover"
    // for the recorder.
    const wchar_t* ipcTypes[] = {L"Moving Detect", L"Video Lose", L"VideoCover", L"OuterAlarm"};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(Text(row, 1), CString(ipcTypes[row])) << row;
    EXPECT_EQ(Text(4, 0), CString(L"Yard DVR"));
    const wchar_t* recorderTypes[] = {L"Moving Detect", L"Video Lose", L"Video Cover", L"OuterAlarm"};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(Text(4 + row, 1), CString(recorderTypes[row])) << row;
    EXPECT_EQ(Image(0, 0), 1) << "an online IPC";
    EXPECT_EQ(Image(4, 0), 0) << "an online recorder";
}

TEST_F(ProbeDeviceGrid, UnarmedCellsShowTheirNotArmedImages)
{
    Show();
    // IPC: column 2, motion 7, loss 3, cover 9.
    EXPECT_EQ(Image(0, 2), 7);
    // Images of one kind are the same for both devices: loss is 3 in the IPC's row 1 and in the
    // recorder's row 4 + 1 = 5.
    EXPECT_EQ(Image(1, 2), 3);
    EXPECT_EQ(Image(2, 2), 9);
    // Recorder channels 0 and 1 in columns 2 and 3; its alarm input 1 in column 3 of row b + 3.
    EXPECT_EQ(Image(4, 2), 7);
    EXPECT_EQ(Image(5, 3), 3);
    EXPECT_EQ(Image(6, 2), 9);
    EXPECT_EQ(Image(7, 3), 5);
}

TEST_F(ProbeDeviceGrid, AlarmSetsTheAlarmImageAndItsEndTheNotArmedImage)
{
    Show();
    Deliver("D1", 1, 1, 1); // video loss on channel 1
    // Row and column follow from the alarm: the recorder's block starts at row 4 and loss is its
    // second row, so row 5; channel 1 stands in column 1 + 2 = 3.
    EXPECT_EQ(Image(5, 3), 2);
    Deliver("D1", 1, 2, 1); // alarm input 1
    EXPECT_EQ(Image(7, 3), 4);
    // A last argument of 2 ends the alarm. Only the loss on channel 1 ends, so its cell returns to
    // 3 while the input's cell keeps 4.
    Deliver("D1", 1, 1, 2);
    EXPECT_EQ(Image(5, 3), 3);
    EXPECT_EQ(Image(7, 3), 4) << "the input's alarm goes on";
}

TEST_F(ProbeDeviceGrid, HostClassEventLeavesDeviceRowsAlone)
{
    Show();
    // The first four arguments are those that set image 6 in the blink test; the two added ones
    // must keep the cell at its not-armed image 7.
    Deliver("C9", 0, 3, 1, 2, 1);
    EXPECT_EQ(Image(0, 2), 7);
}

TEST_F(ProbeDeviceGrid, BlinkTimerAlternatesDarkAndAlarmImages)
{
    Show();
    Deliver("C9", 0, 3, 1);
    ASSERT_EQ(Image(0, 2), 6);
    // The phase at the start is not assumed. From phase 0 the images run 16, then 6; from any
    // other phase 6, then 16. After two steps of 500 ms the phase must be back at its first value.
    const int phase = m_dlg.m_blinkPhase;
    m_timers.Advance(500);
    EXPECT_EQ(Image(0, 2), phase ? 6 : 16);
    EXPECT_NE(m_dlg.m_blinkPhase, phase);
    m_timers.Advance(500);
    EXPECT_EQ(Image(0, 2), phase ? 16 : 6);
    EXPECT_EQ(m_dlg.m_blinkPhase, phase);
}

TEST_F(ProbeDeviceGrid, OrderCommandsSetTheOrderAndCloseResetsIt)
{
    Show();
    // Order 2 is set first, so that the change to 1 is visible. In order 1 "Lobby cam" still comes
    // before "Yard DVR", and the button then brings the order back to 0.
    m_dlg.SendMessage(WM_COMMAND, 32800, 0);
    EXPECT_EQ(m_dlg.m_deviceOrder, 2);
    m_dlg.SendMessage(WM_COMMAND, 32799, 0);
    EXPECT_EQ(m_dlg.m_deviceOrder, 1);
    EXPECT_EQ(Text(0, 0), CString(L"Lobby cam"));
    EXPECT_EQ(Text(4, 0), CString(L"Yard DVR"));
    m_dlg.SendMessage(WM_COMMAND, 1187, 0); // button "ByTree"
    EXPECT_EQ(m_dlg.m_deviceOrder, 0);
}

TEST_F(ProbeDeviceGrid, HoverTimerNamesTheKindOfTheRowUnderThePointer)
{
    Show();
    struct Case
    {
        int item;
        const wchar_t* text;
    };
    // The rows are visited out of order, and each has another text than the one before, so a label
    // left over from the previous case would be noticed.
    const Case cases[] = {{5, L"Video Lose"}, {7, L"OuterAlarm"}, {4, L"Moving Detect"}};
    for (const Case& c : cases) {
        CRect cell;
        m_dlg.m_deviceGrid.GetSubItemRect(c.item, 1, LVIR_LABEL, cell);
        CPoint screen = cell.CenterPoint();
        // Wheel messages carry screen coordinates, unlike most mouse messages, so the cell's
        // centre is converted before it is used for both the cursor and the message.
        m_dlg.m_deviceGrid.ClientToScreen(&screen);
        SetCursorPos(screen.x, screen.y);
        MSG wheel{};
        wheel.hwnd = m_dlg.m_deviceGrid.GetSafeHwnd();
        wheel.message = WM_MOUSEWHEEL;
        wheel.wParam = MAKEWPARAM(0, 120);
        wheel.lParam = MAKELPARAM(screen.x, screen.y);
        // The message is handed straight to PreTranslateMessage because no message loop runs here.
        // The label is checked only after the timers have moved on by 100 ms.
        m_dlg.PreTranslateMessage(&wheel);
        m_timers.Advance(100);
        EXPECT_TRUE(m_dlg.m_hoverLabel.IsWindowVisible()) << c.item;
        EXPECT_EQ(m_dlg.m_hoverLabel.GetText(), CString(c.text)) << c.item;
    }
}

} // namespace
} // namespace alarmcentretest
