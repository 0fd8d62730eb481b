// The alarm centre's controls placed in the window: the window size alone
// (extra heights with division towards zero, the list's extra height never
// below 0), and the list size with the maximised state for the alarm list area.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "alarm/centre/RelateWndToolDlg.h"
#include "platform/win/ScrollBar.h"

#include <string>

namespace alarmcentretest {
namespace {

CRect ClientRectOf(CWnd& parent, CWnd* control)
{
    CRect rect;
    if (!control)
        return rect;
    control->GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
    return rect;
}

// x, y, width, height as the layout states them.
CRect Place(int x, int y, int width, int height)
{
    return CRect(x, y, x + width, y + height);
}

class AlarmWindowLayoutTest : public AlarmCentreFixture
{
protected:
    void Show(int width, int height)
    {
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
};

// The window's size alone places the grid, the detail text, its caption, the
// alarm video control and its tool strip; the extra heights are computed with
// division towards zero and the list height never falls below 0.
TEST_F(AlarmWindowLayoutTest, TheWindowSizePlacesTheControls)
{
    struct Case
    {
        int w;
        int h;
        int b;
        int c;
    };
    const Case cases[] = {
        {1024, 768, 0, 1},
        {1024, 700, -67, 0},    // c negative: c = 0, b = h - 767
        {800, 768, -168, 169},  // b negative
        {1100, 900, 57, 76},
        {297, 768, -545, 546},  // (891 - 900) / 4 is -2 towards zero
        {1281, 1024, 192, 65},  // (3843 - 900) / 4 = 735
    };
    Show(1024, 768);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        m_dlg.SetWindowPos(nullptr, 0, 0, c.w, c.h, SWP_NOZORDER | SWP_NOACTIVATE);
        m_dlg.LayoutControls(c.w, c.h);
        EXPECT_EQ(m_dlg.m_extraDeviceHeight, c.b);
        EXPECT_EQ(m_dlg.m_extraListHeight, c.c);
        if (c.b + 513 <= 0 || c.w - 304 <= 0)
            continue;
        EXPECT_EQ(ClientRectOf(m_dlg, &m_dlg.m_deviceGrid), Place(290, 91, c.w - 304, c.b + 513));
        EXPECT_EQ(ClientRectOf(m_dlg, m_dlg.GetDlgItem(CAlarmDlg::kDetailTextId)),
                  Place(12, c.h - c.c - 188, 250, c.c + 172));
        EXPECT_EQ(ClientRectOf(m_dlg, m_dlg.GetDlgItem(1089)), Place(24, c.h - c.c - 209, 196, 16));
        EXPECT_EQ(ClientRectOf(m_dlg, &m_dlg.m_alarmVideo), Place(288, 68, c.w - 300, c.b + 543));
        EXPECT_EQ(ClientRectOf(m_dlg, m_dlg.m_relateTool.get()), Place(288 + (c.w - 658) / 2, c.b + 563, 358, 48));
        EXPECT_EQ(ClientRectOf(m_dlg, m_dlg.ButtonOfId(CAlarmDlg::kHideCommand)), Place(c.w - 182, 2, 57, 21));
        EXPECT_EQ(ClientRectOf(m_dlg, m_dlg.ButtonOfId(5067)), Place(c.w - 237, 66, 40, 23));
        EXPECT_EQ(ClientRectOf(m_dlg, m_dlg.ButtonOfId(5070)), Place(c.w - 83, 66, 39, 23));
        EXPECT_EQ(ClientRectOf(m_dlg, m_dlg.ButtonOfId(CAlarmDlg::kTilesOffCommand)), Place(c.w - 42, 66, 30, 23));
    }
}

// The list size (normal or enlarged) and the maximised state (W and H from
// the monitor rectangle) place the alarm list, the two confirm buttons and
// the eight kind filter buttons.
TEST_F(AlarmWindowLayoutTest, TheListSizeAndTheMaximisedStatePlaceTheAlarmListArea)
{
    Show(1024, 768);
    struct Filter
    {
        UINT id;
        int x;
    };
    const Filter filters[] = {{1173, 287}, {1180, 346}, {1174, 405}, {1177, 464},
                              {1175, 523}, {1176, 582}, {1179, 641}, {1178, 701}};
    for (bool maximised : {false, true}) {
        if (maximised)
            m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kMaximiseCommand);
        ASSERT_EQ(m_dlg.m_isMaximised != FALSE, maximised);
        const CRect monitor(m_dlg.m_screenRect);
        const int W = maximised ? monitor.Width() : 1024;
        const int H = maximised ? monitor.Height() : 768;
        const int A = m_dlg.m_extraDeviceHeight;
        for (bool large : {true, false}) {
            SCOPED_TRACE(std::string(maximised ? "maximised " : "") + (large ? "enlarged" : "normal"));
            m_dlg.SendMessage(WM_COMMAND, large ? CAlarmDlg::kInfoLargeCommand : CAlarmDlg::kInfoNormalCommand);
            const int top = large ? 71 : A + 631;
            const int filterTop = large ? 80 : A + 640;
            // The list's height is cut to whole rows (its own test below).
            const CRect list = ClientRectOf(m_dlg, &m_dlg.m_alarmList);
            const CRect laid =
                large ? Place(290, 99, W - 304, H - 115) : Place(290, A + 659, W - 304, H - 16 - (A + 659));
            EXPECT_EQ(list.TopLeft(), laid.TopLeft());
            EXPECT_EQ(list.Width(), laid.Width());
            EXPECT_LE(list.Height(), laid.Height());
            EXPECT_GT(list.Height(), laid.Height() - CAlarmInfoListCtrl::kRowHeight);
            EXPECT_EQ(ClientRectOf(m_dlg, m_dlg.ButtonOfId(CAlarmDlg::kConfirmCommand)), Place(W - 159, top, 74, 28));
            EXPECT_EQ(ClientRectOf(m_dlg, m_dlg.ButtonOfId(CAlarmDlg::kConfirmAllCommand)), Place(W - 85, top, 74, 28));
            const UINT bar = large ? CAlarmDlg::kInfoNormalCommand : CAlarmDlg::kInfoLargeCommand;
            EXPECT_EQ(ClientRectOf(m_dlg, m_dlg.ButtonOfId(bar)), Place(284, large ? 63 : A + 621, W - 291, 9));
            for (const Filter& f : filters)
                EXPECT_EQ(ClientRectOf(m_dlg, m_dlg.ButtonOfId(f.id)), Place(f.x, filterTop, 59, 19)) << f.id;
        }
    }
}

// The alarm list shows whole rows only, normal or enlarged, at the design
// size or maximised: its last row ends at its bottom (a pixel less and it
// shows one row fewer), and it is as tall as the layout's rectangle allows.
TEST_F(AlarmWindowLayoutTest, TheAlarmListShowsWholeRowsOnly)
{
    Show(1024, 768);
    for (int i = 0; i < 60; ++i)
        Deliver("D1", i % 2, 3, i % 4 < 2 ? 1 : 2);
    ASSERT_GE(m_dlg.m_alarmList.GetItemCount(), 30);
    for (bool maximised : {false, true}) {
        if (maximised)
            m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kMaximiseCommand);
        for (bool large : {false, true}) {
            SCOPED_TRACE(std::string(maximised ? "maximised " : "") + (large ? "enlarged" : "normal"));
            m_dlg.SendMessage(WM_COMMAND, large ? CAlarmDlg::kInfoLargeCommand : CAlarmDlg::kInfoNormalCommand);
            const int H = maximised ? CRect(m_dlg.m_screenRect).Height() : 768;
            const int laid = large ? H - 115 : H - 16 - (m_dlg.m_extraDeviceHeight + 659);
            const CRect list = ClientRectOf(m_dlg, &m_dlg.m_alarmList);
            EXPECT_GT(list.Height() + CAlarmInfoListCtrl::kRowHeight, laid) << "room for one more row left unused";
            const int rows = m_dlg.m_alarmList.GetCountPerPage();
            ASSERT_GT(rows, 0);
            m_dlg.m_alarmList.SetWindowPos(nullptr, 0, 0, list.Width(), list.Height() - 1, SWP_NOMOVE | SWP_NOZORDER);
            EXPECT_EQ(m_dlg.m_alarmList.GetCountPerPage(), rows - 1) << "part of a row shows below the last one";
            m_dlg.m_alarmList.SetWindowPos(nullptr, 0, 0, list.Width(), list.Height(), SWP_NOMOVE | SWP_NOZORDER);
        }
    }
}

// A scroll bar that comes after the layout takes from the rows' room: a
// description wider than the list brings the sideways bar, and the list is
// fitted again so that its last row still ends at its bottom. The columns
// start narrow enough to need no bar, as on a wide screen.
TEST_F(AlarmWindowLayoutTest, TheAlarmListStaysWholeWhenItsSidewaysBarComes)
{
    tagSimDevice wide;
    wide.id = "W1";
    wide.name = std::string(60, 'W');
    wide.type = "DVR";
    wide.departmentId = 1;
    wide.channels = {{0, std::string(60, 'C'), 301, "1"}};
    m_world->SetDevice(wide);
    GetOrgDirectory(m_context.get())->Reload();
    Show(1024, 768);
    m_dlg.m_alarmList.SetColumnWidth(4, 200);
    const auto sidewaysBar = [this] {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE;
        return ::GetScrollInfo(m_dlg.m_alarmList.GetSafeHwnd(), SB_HORZ, &info) &&
               info.nMax - info.nMin + 1 > static_cast<int>(info.nPage);
    };
    m_dlg.LayoutInfoArea();
    ASSERT_FALSE(sidewaysBar());
    Deliver("W1", 0, 3, 1);
    ASSERT_TRUE(sidewaysBar()) << "the long description widens its column past the list";
    const CRect list = ClientRectOf(m_dlg, &m_dlg.m_alarmList);
    const int rows = m_dlg.m_alarmList.GetCountPerPage();
    ASSERT_GT(rows, 0);
    m_dlg.m_alarmList.SetWindowPos(nullptr, 0, 0, list.Width(), list.Height() - 1, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(m_dlg.m_alarmList.GetCountPerPage(), rows - 1) << "part of a row shows above the bar";
}

} // namespace
} // namespace alarmcentretest
