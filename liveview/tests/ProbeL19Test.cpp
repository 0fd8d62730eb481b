// Blind probes of the task and plan panel: each rights byte alone, and the
// extra height of the docked layout.

#include "liveview/tests/BottomToolTestWorld.h"

#include "platform/testing/WinTest.h"
#include "schemes/MonitorDlg.h"
#include "toolkit/ProcessListLayout.h"

using namespace kavo::test;

namespace bartest {
namespace {

using ProbeL19Panel = BottomToolFixture;

// Each case starts from all-zero rights and sets at most one byte: 1 lets the task list's boxes
// respond, 2 enables the task button, 3 the plan button, 4 both import and export. Bytes 0 and 5
// change none of these, and the all-rights flag grants everything with every byte zero.
TEST_F(ProbeL19Panel, EachRightsByteEnablesItsControls)
{
    AddTask("A", 1);
    MakeReady();
    CMonitorDlg& p = *panel.GetMonitorDlg();
    struct Case
    {
        bool all;
        int byte; // -1: none
        bool task, plan, io, boxes;
    };
    const Case cases[] = {
        {false, -1, false, false, false, false}, {false, 1, false, false, false, true},
        {false, 2, true, false, false, false},   {false, 3, false, true, false, false},
        {false, 4, false, false, true, false},   {false, 0, false, false, false, false},
        {false, 5, false, false, false, false},  {true, -1, true, true, true, true},
    };
    for (const Case& c : cases) {
        // The rights outlive a loop pass, so a byte left from the previous case would enable
        // controls this one expects disabled.
        for (BYTE& b : app.rights)
            b = 0;
        app.allRights = c.all;
        if (c.byte >= 0)
            app.rights[c.byte] = 1;
        panel.ApplyUserRights();
        const std::string label = std::string(c.all ? "all " : "") + "byte " + std::to_string(c.byte);
        EXPECT_EQ(p.m_buttons[PANEL_TASK].IsWindowEnabled() != FALSE, c.task) << label;
        EXPECT_EQ(p.m_buttons[PANEL_PLAN].IsWindowEnabled() != FALSE, c.plan) << label;
        EXPECT_EQ(p.m_buttons[PANEL_IMPORT].IsWindowEnabled() != FALSE, c.io) << label;
        EXPECT_EQ(p.m_buttons[PANEL_EXPORT].IsWindowEnabled() != FALSE, c.io) << label;
        ASSERT_EQ(p.m_listTasks.GetItemCount(), 1);
        CRect cell;
        ASSERT_TRUE(p.m_listTasks.GetSubItemRect(0, 1, LVIR_BOUNDS, cell));
        // The box is located inside column 1's cell by the layout helper for this list's kind, so
        // the click follows the layout rather than fixed pixels.
        const CPoint box = processlist::CheckClickRect(p.m_listTasks.m_nListKind, cell).CenterPoint();
        Click(p.m_listTasks.GetSafeHwnd(), box);
        EXPECT_EQ(Bar().m_TaskDlg.m_strRunningTask == L"A", c.boxes) << label;
        // A second click on the box clears the running task again. Without it, "A" left by the
        // byte 1 case would still be there for byte 2, which expects no running task.
        if (Bar().m_TaskDlg.m_strRunningTask == L"A") {
            Click(p.m_listTasks.GetSafeHwnd(), box);
            EXPECT_TRUE(Bar().m_TaskDlg.m_strRunningTask.IsEmpty()) << label;
        }
    }
}

// Docked, each list is 146 high plus half the extra, with a gap of 4 between them. The half
// truncates toward zero: 7 adds 3 (201 to 350), and -3 takes off 1, not 2 (201 to 346).
TEST_F(ProbeL19Panel, DockedListsFollowTheExtraHeight)
{
    MakeReady();
    CMonitorDlg& p = *panel.GetMonitorDlg();
    p.m_bFullScreen = 0;
    const struct
    {
        int extra;
        CRect tasks, plans;
    } cases[] = {
        {100, {0, 201, 167, 397}, {0, 401, 167, 597}},
        {0, {0, 201, 167, 347}, {0, 351, 167, 497}},
        {-3, {0, 201, 167, 346}, {0, 350, 167, 495}},
        {7, {0, 201, 167, 350}, {0, 354, 167, 503}},
    };
    for (const auto& c : cases) {
        p.Relayout(c.extra);
        CRect t, l;
        p.m_listTasks.GetWindowRect(&t);
        p.m_listPlans.GetWindowRect(&l);
        // GetWindowRect answers in screen coordinates; the expected rectangles are relative to the
        // panel.
        p.ScreenToClient(&t);
        p.ScreenToClient(&l);
        EXPECT_EQ(t, c.tasks) << "extra " << c.extra;
        EXPECT_EQ(l, c.plans) << "extra " << c.extra;
        EXPECT_FALSE(p.m_btnClose.IsWindowVisible()) << "extra " << c.extra;
    }
    // In full-screen form the same extra of 100 gives lists 137 high that meet at 361 without a
    // gap.
    p.m_bFullScreen = 1;
    p.Relayout(100);
    CRect t, l, b;
    p.m_listTasks.GetWindowRect(&t);
    p.m_listPlans.GetWindowRect(&l);
    p.m_buttons[PANEL_EXPORT].GetWindowRect(&b);
    p.ScreenToClient(&t);
    p.ScreenToClient(&l);
    p.ScreenToClient(&b);
    EXPECT_EQ(t, CRect(8, 224, 175, 361));
    EXPECT_EQ(l, CRect(8, 361, 175, 498));
    EXPECT_EQ(b, CRect(18, 174, 158, 202));
    p.m_bFullScreen = 0;
    p.Relayout(0);
}

// The two flags act independently: paused alone picks the caption, idle alone disables the button,
// so a paused and idle panel shows a disabled "Resume".
TEST_F(ProbeL19Panel, PauseTextFollowsPausedAndIdle)
{
    MakeReady();
    CMonitorDlg& p = *panel.GetMonitorDlg();
    const struct
    {
        bool paused, idle;
        const wchar_t* caption;
        bool enabled;
    } cases[] = {
        {false, false, L"Pause", true},
        {true, false, L"Resume", true},
        {false, true, L"Pause", false},
        {true, true, L"Resume", false},
    };
    for (const auto& c : cases) {
        p.SetPauseText(c.paused, c.idle);
        CString caption;
        p.m_buttons[PANEL_PAUSE].GetWindowText(caption);
        EXPECT_EQ(caption, CString(c.caption)) << c.paused << c.idle;
        EXPECT_EQ(p.m_buttons[PANEL_PAUSE].IsWindowEnabled() != FALSE, c.enabled) << c.paused << c.idle;
    }
}

} // namespace
} // namespace bartest
