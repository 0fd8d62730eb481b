// The iDms alarm information window as the operator sees it: its exact
// place on the alarm centre, its title, columns and rows, and what hides it
// and what does not.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "alarm/centre/iDmsAlarmInfoDlg.h"
#include "core/events/IdmsAlarm.h"
#include "core/events/RoutingMessages.h"
#include "platform/testing/Pump.h"
#include "testsupport/TestFolder.h"

#include <vector>

// A rectangle as left, top, right, bottom, so a failure shows it.
static std::string Box(const CRect& rect)
{
    return "(" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " + std::to_string(rect.right) +
           ", " + std::to_string(rect.bottom) + ")";
}

namespace alarmcentretest {
namespace {

// Every test here works on one unit, B1, whose channel 0 is "ATM 1" and channel 1 is "ATM 2".
// Alarms come in through Record, which calls the alarm centre directly, except in the last test,
// which lets the device service report one.
class ProbeIdmsInfoWindowTest : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        m_folder = std::make_unique<CTestFolder>("probe-idms-info");
        // Replaces the record file after the base set-up, so that this test's records belong to
        // its own temporary folder.
        m_dlg.m_recordFile = std::make_unique<CAlarmRecordFile>(m_folder->Path().string(), L"127.0.0.1", L"admin");
        tagSimIDms unit;
        unit.id = "B1";
        unit.name = "Branch";
        unit.departmentId = 1;
        unit.channels = {{0, "ATM 1", "B1-0"}, {1, "ATM 2", "B1-1"}};
        DorvanWorld()->SetIDms(unit);
        // The service's pending work runs first and the message window is drained after it, so the
        // alarm centre knows the unit and its channel names before a test begins.
        DorvanRunPending(m_context->m_dorvan);
        m_context->m_msgWnd.DrainQueue();
        // The origin is deliberately not (0, 0): a window centred without adding the parent's
        // position would land 100 and 50 pixels off and fail the placement test.
        m_dlg.SetWindowPos(nullptr, 100, 50, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    void TearDown() override
    {
        // The base is torn down first, so the folder still exists while that runs.
        AlarmCentreFixture::TearDown();
        m_folder.reset();
    }
    void Record(int channel, int type, int64_t time)
    {
        m_dlg.AddIdmsAlarmInfo(m_block.data(), m_block.size(), "B1", channel, type, time);
    }

    // A header of 288 bytes and five channel blocks of 10396 bytes, 52268 bytes in all. Left at
    // zero it carries no operations, which is enough here because the rows depend on unit,
    // channel, type and time.
    std::vector<uint8_t> m_block = std::vector<uint8_t>(288 + 5 * 10396, 0);
    std::unique_ptr<CTestFolder> m_folder;
};

TEST_F(ProbeIdmsInfoWindowTest, TheWindowIs282By198CentredOnTheAlarmCentreEveryTime)
{
    Record(1, 101, 1760000000);
    m_dlg.ShowIdmsAlarmInfo("B1", 1, 101);
    ASSERT_NE(nullptr, m_dlg.m_idmsInfo);
    CiDmsAlarmInfoDlg& info = *m_dlg.m_idmsInfo;
    CRect place;
    info.GetWindowRect(&place);
    // Worked out, left is 100 + 742 / 2 = 471 and top is 50 + 570 / 2 = 335, so the expected box
    // is (471, 335, 753, 533) in screen coordinates.
    EXPECT_EQ(Box(CRect(100 + (1024 - 282) / 2, 50 + (768 - 198) / 2, 100 + (1024 - 282) / 2 + 282,
                    50 + (768 - 198) / 2 + 198)), Box(place));
    EXPECT_TRUE(info.IsWindowVisible());

    // Odd sizes pin the rounding: (1001 - 282) / 2 is 359.5 and gives 359, and (767 - 198) / 2 is
    // 284.5 and gives 284.
    m_dlg.SetWindowPos(nullptr, 0, 0, 1001, 767, SWP_NOZORDER | SWP_NOACTIVATE);
    m_dlg.ShowIdmsAlarmInfo("B1", 1, 101);
    info.GetWindowRect(&place);
    EXPECT_EQ(Box(CRect(359, 284, 359 + 282, 284 + 198)), Box(place)) << "re-centred while already open";
}

TEST_F(ProbeIdmsInfoWindowTest, TheTitleIsTheChannelNameAndTheAlarmName)
{
    // No alarm is recorded first, so the title has to come from the channel's name and the alarm
    // type alone, not from a row.
    m_dlg.ShowIdmsAlarmInfo("B1", 1, 101);
    ASSERT_NE(nullptr, m_dlg.m_idmsInfo);
    CString title;
    m_dlg.m_idmsInfo->GetWindowText(title);
    EXPECT_EQ(CString(L"ATM 2-") + GetIDmsAlarmName(101), title);
}

TEST_F(ProbeIdmsInfoWindowTest, RowsAreNumberedInTimeOrderWithTheirColumnsAndButton)
{
    // The later time is recorded first, so record numbers and time order disagree. The last two
    // records differ in type or in channel and must stay out of the list.
    Record(1, 101, 1760000100);
    Record(1, 101, 1760000000);
    Record(1, 102, 1760000050);
    Record(0, 101, 1760000050);

    m_dlg.ShowIdmsAlarmInfo("B1", 1, 101);

    ASSERT_NE(nullptr, m_dlg.m_idmsInfo);
    CiDmsAlarmInfoDlg& info = *m_dlg.m_idmsInfo;
    CProcessListCtrl& list = info.m_list;
    LVCOLUMN column{};
    wchar_t text[64] = {};
    const wchar_t* titles[] = {L"NO.", L"time", L"Oper"};
    const int widths[] = {40, 140, 75};
    for (int c = 0; c < 3; ++c) {
        // Reset on each pass because GetColumn writes into the structure, including the text
        // pointer and mask it is given.
        column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = text;
        column.cchTextMax = 64;
        ASSERT_TRUE(list.GetColumn(c, &column));
        EXPECT_EQ(CString(titles[c]), CString(text));
        EXPECT_EQ(widths[c], list.GetColumnWidth(c));
    }
    EXPECT_TRUE(list.GetExtendedStyle() & LVS_EX_FULLROWSELECT);
    ASSERT_EQ(2, list.GetItemCount());
    EXPECT_EQ(CString(L"1"), list.GetItemText(0, 0));
    EXPECT_EQ(CString(L"2"), list.GetItemText(1, 0));
    EXPECT_EQ(CString(IdmsTimeText(1760000000).c_str()), list.GetItemText(0, 1)) << "oldest first";
    EXPECT_EQ(CString(IdmsTimeText(1760000100).c_str()), list.GetItemText(1, 1));
    ASSERT_NE(nullptr, info.RowItem(0));
    // Row 0 shows 1760000000, which was recorded second and so has record number 1.
    EXPECT_EQ(1, info.RowItem(0)->recordNumber) << "the record of the older time";
    EXPECT_EQ(0, info.RowItem(1)->recordNumber);
    const tagCellControls* cells = list.FindCells(0);
    ASSERT_NE(nullptr, cells);
    EXPECT_EQ(kCellButton, cells->type[2]);
    EXPECT_STREQ("CheckShow", cells->caption[2]);

    CRect listRect;
    list.GetWindowRect(&listRect);
    EXPECT_EQ(275, listRect.Width());
    EXPECT_EQ(175, listRect.Height());
}

TEST_F(ProbeIdmsInfoWindowTest, CheckShowHidesItAndEveryOtherRegisteredPopUp)
{
    Record(1, 101, 1760000000);
    // A second dialog that the alarm centre did not open itself; only AddPopup makes it known, so
    // hiding it proves that the registered list is walked.
    CiDmsAlarmInfoDlg other;
    ASSERT_TRUE(other.Create(CiDmsAlarmInfoDlg::IDD, &m_dlg));
    other.ShowWindow(SW_SHOW);
    m_context->AddPopup(other.GetSafeHwnd());

    m_dlg.ShowIdmsAlarmInfo("B1", 1, 101);
    ASSERT_NE(nullptr, m_dlg.m_idmsInfo);
    ASSERT_TRUE(m_dlg.m_idmsInfo->IsWindowVisible());
    // Sent rather than posted, so the button has been handled by the time the call returns.
    m_dlg.m_idmsInfo->SendMessage(WM_PLIST_LABELBUTTON, 0, 0);

    EXPECT_FALSE(m_dlg.m_idmsInfo->IsWindowVisible());
    EXPECT_FALSE(other.IsWindowVisible());
    EXPECT_TRUE(m_dlg.IsWindowVisible()) << "nothing else is shown or hidden";
    other.DestroyWindow();
}

TEST_F(ProbeIdmsInfoWindowTest, EscapeEnterAndTheCloseBoxLeaveItOpen)
{
    Record(1, 101, 1760000000);
    m_dlg.ShowIdmsAlarmInfo("B1", 1, 101);
    ASSERT_NE(nullptr, m_dlg.m_idmsInfo);
    CiDmsAlarmInfoDlg& info = *m_dlg.m_idmsInfo;
    // The keys are posted to the list so that they pass through the message loop, where a dialog
    // normally turns Escape and Enter into Cancel and OK.
    info.m_list.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    info.m_list.PostMessage(WM_KEYDOWN, VK_RETURN, 0);
    kavo::test::PumpEvents();
    EXPECT_TRUE(info.IsWindowVisible());
    info.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    kavo::test::PumpEvents();
    EXPECT_TRUE(info.IsWindowVisible());
    EXPECT_EQ(1, info.m_list.GetItemCount()) << "the rows stay";
}

TEST_F(ProbeIdmsInfoWindowTest, AnUnknownChannelKeepsTheOpenWindowsRowsAndNoEntriesGiveAnEmptyList)
{
    Record(1, 101, 1760000000);
    m_dlg.ShowIdmsAlarmInfo("B1", 1, 101);
    ASSERT_NE(nullptr, m_dlg.m_idmsInfo);
    // B1 has no channel 7, so this call must leave the row of the earlier call alone.
    m_dlg.ShowIdmsAlarmInfo("B1", 7, 101);
    EXPECT_EQ(1, m_dlg.m_idmsInfo->m_list.GetItemCount());

    // Hidden first, so that the visible check below shows that the next call opened the window
    // even with nothing to list.
    m_dlg.m_idmsInfo->ShowWindow(SW_HIDE);
    m_dlg.ShowIdmsAlarmInfo("B1", 0, 105);
    EXPECT_TRUE(m_dlg.m_idmsInfo->IsWindowVisible());
    EXPECT_EQ(0, m_dlg.m_idmsInfo->m_list.GetItemCount());
}

TEST_F(ProbeIdmsInfoWindowTest, EveryNewAlarmInformationEventHidesTheWindow)
{
    Record(1, 101, 1760000000);
    m_dlg.ShowIdmsAlarmInfo("B1", 1, 101);
    ASSERT_NE(nullptr, m_dlg.m_idmsInfo);
    ASSERT_TRUE(m_dlg.m_idmsInfo->IsWindowVisible());

    // Channel 0 and type 102 match neither the channel nor the type on show, so the window is
    // hidden by any new alarm and not just by one it would list.
    DorvanWorld()->StartAlarm({"B1", 0, 102});
    DorvanRunPending(m_context->m_dorvan);
    m_context->m_msgWnd.DrainQueue();

    EXPECT_FALSE(m_dlg.m_idmsInfo->IsWindowVisible());
    EXPECT_EQ(1, m_dlg.m_idmsInfo->m_list.GetItemCount()) << "the list does not follow later alarms";
}

} // namespace
} // namespace alarmcentretest
