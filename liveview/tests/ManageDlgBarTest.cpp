// The panel's own bottom row: its buttons follow the user's rights bytes, and
// its lamp shows whether alarms wait unhandled.

#include "liveview/tests/BottomToolTestWorld.h"

#include "res/resource.h"

#include <cstring>
#include <map>
#include <set>

namespace bartest {
namespace {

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

} // namespace
} // namespace bartest
