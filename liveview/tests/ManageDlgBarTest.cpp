// The panel's own bottom row: its buttons follow the user's rights bytes, its
// lamp shows whether alarms wait unhandled, and its status strip's two hot
// areas open the alarm centre and the log window for the user who may.

#include "liveview/tests/BottomToolTestWorld.h"

#include "platform/testing/WinTest.h"
#include "res/resource.h"

#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace bartest {
namespace {

// Stands for the main frame, which opens the shell's dialogs on the bar's
// forwarded commands.
class CCommandFrame : public CWnd
{
public:
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

class ManageDlgBar : public BottomToolFixture
{
protected:
    bool Enabled(UINT id) { return panel.GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != FALSE; }
    CRect PlaceOf(UINT id)
    {
        CRect place;
        panel.GetDlgItem(static_cast<int>(id))->GetWindowRect(&place);
        panel.ScreenToClient(&place);
        return place;
    }
};

TEST_F(ManageDlgBar, ButtonsFollowTheirRightsBytes)
{
    // Playback needs any of bytes 6..9.
    const std::map<UINT, std::set<int>> buttons = {{IDC_MANAGE_PLAYBACK, {6, 7, 8, 9}},
                                                   {IDC_MANAGE_ALARM_CENTRE, {10}},
                                                   {IDC_MANAGE_MAP, {20}},
                                                   {IDC_SIDE_MONITOR_PROJECT, {1}},
                                                   {IDC_SIDE_SETTING, {21}}};
    app.allRights = false;
    for (int byte : {6, 9, 10, 20, 1, 21, 2}) {
        SCOPED_TRACE(byte);
        std::memset(app.rights, 0, sizeof app.rights);
        app.rights[byte] = 1;
        panel.ApplyUserRights();
        for (const auto& [id, bytes] : buttons)
            EXPECT_EQ(Enabled(id), bytes.count(byte) != 0) << id;
    }
    app.allRights = true;
    panel.ApplyUserRights();
    for (const auto& [id, bytes] : buttons)
        EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(ManageDlgBar, LampShowsWhetherAlarmsWaitUnhandled)
{
    auto* alarm = dynamic_cast<CAlarmCentreDouble*>(Bar().m_pAlarm.get());
    ASSERT_NE(alarm, nullptr);
    CWnd* on = panel.GetDlgItem(IDC_MANAGE_LIGHT_ON);
    CWnd* off = panel.GetDlgItem(IDC_MANAGE_LIGHT_OFF);
    ASSERT_TRUE(on && off);
    struct Case { int count; CWnd* lit; CWnd* dark; UINT litId; };
    for (const Case& c : {Case{0, off, on, IDC_MANAGE_LIGHT_OFF}, Case{2, on, off, IDC_MANAGE_LIGHT_ON}}) {
        SCOPED_TRACE(c.count);
        alarm->unhandled = c.count;
        panel.SendMessage(WM_PAINT);
        EXPECT_TRUE(c.lit->GetStyle() & WS_VISIBLE);
        EXPECT_FALSE(c.dark->GetStyle() & WS_VISIBLE);
        EXPECT_EQ(PlaceOf(c.litId), CRect(787, 732, 787 + 23, 732 + 27));
    }
}

TEST_F(ManageDlgBar, StatusStripHotAreasOpenTheAlarmCentreAndTheLogForTheirRights)
{
    CCommandFrame frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, L"frame", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU()));
    m_context->SetWindow(SLOT_MAIN_FRAME, &frame);
    auto* alarm = dynamic_cast<CAlarmCentreDouble*>(Bar().m_pAlarm.get());
    ASSERT_NE(alarm, nullptr);
    // The design form's areas, and the maximised form's measured from the
    // bottom right corner of a 1600 x 900 panel.
    struct Form { int maximised; CSize size; CPoint alarmPoint; CPoint logPoint; };
    // all rights, byte 10 "AlarmWindow", byte 22 "LogSearch": which opens.
    struct Case { bool all; int byte; bool alarmOpens; bool logOpens; };
    for (const Form& f : {Form{0, {1024, 768}, {800, 740}, {900, 740}}, Form{1, {1600, 900}, {1400, 880}, {1500, 880}}}) {
        panel.m_bMaximised = f.maximised;
        panel.MoveWindow(0, 0, f.size.cx, f.size.cy);
        for (const Case& c : {Case{false, -1, false, false}, Case{false, 10, true, false}, Case{false, 22, false, true},
                              Case{true, -1, true, true}}) {
            SCOPED_TRACE(testing::Message() << "maximised " << f.maximised << " byte " << c.byte);
            app.allRights = c.all;
            std::memset(app.rights, 0, sizeof app.rights);
            if (c.byte >= 0)
                app.rights[c.byte] = 1;
            alarm->resets = 0;
            frame.commands.clear();
            panel.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(f.alarmPoint.x, f.alarmPoint.y));
            EXPECT_EQ(alarm->resets, c.alarmOpens ? 1 : 0);
            panel.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(f.logPoint.x, f.logPoint.y));
            EXPECT_EQ(frame.commands, c.logOpens ? std::vector<UINT>{ID_OTHERS_LOG} : std::vector<UINT>{});
        }
    }
    panel.m_bMaximised = 0;
    m_context->SetWindow(SLOT_MAIN_FRAME, nullptr);
    frame.DestroyWindow();
}

// "Monitor" and "Others" drop their menus from their own foot: the menu never
// lies over the button that opened it.
TEST_F(ManageDlgBar, TheTaskAndSystemMenusOpenBelowTheirButtons)
{
    MakeReady();
    panel.ShowWindow(SW_SHOW);
    for (UINT id : {ID_BAR_TASK_MENU, ID_BAR_SYSTEM_MENU}) {
        SCOPED_TRACE(id);
        CWnd* button = panel.GetDlgItem(static_cast<int>(id));
        ASSERT_NE(button, nullptr);
        CRect place;
        button->GetWindowRect(&place);
        kavo::test::CScopedMenuAnswer answer(0u);
        panel.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(button->GetSafeHwnd()));
        ASSERT_EQ(answer.Menus().size(), 1u);
        const POINT at = answer.Menus()[0].point;
        EXPECT_EQ(at.x, place.left);
        EXPECT_EQ(at.y, place.bottom) << "the menu starts at the button's foot";
    }
}

} // namespace
} // namespace bartest
