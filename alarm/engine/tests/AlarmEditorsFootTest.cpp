// The alarm editors at the size the bottom bar shows them: their buttons sit
// at the foot of the window, with no empty band below them, and nothing they
// show is cut off at the right or the bottom.

#include "alarm/engine/AlarmPlanDlg.h"
#include "alarm/engine/GlobalAlarmDlg.h"
#include "alarm/engine/tests/AlarmEditorsFixture.h"
#include "platform/testing/WinTest.h"
#include "res/resource.h"

#include <algorithm>
#include <vector>

namespace alarmeditortest {
namespace {

// Room left below the lowest button: a dialog's usual margin, not a band.
constexpr int kMostFootRoom = 16;
constexpr int kLeastFootRoom = 4;

struct FootCase
{
    const char* name;
    SIZE shown; // as the bottom bar places the editor
    std::vector<int> buttons;
};

class AlarmEditorsFoot : public AlarmEditorsFixture
{
protected:
    void Check(CDialog& dlg, const FootCase& c)
    {
        SCOPED_TRACE(c.name);
        dlg.SetWindowPos(nullptr, 100, 50, c.shown.cx, c.shown.cy, SWP_NOZORDER | SWP_SHOWWINDOW);
        CRect client;
        dlg.GetClientRect(&client);
        int lowest = 0;
        for (int id : c.buttons) {
            CWnd* button = dlg.GetDlgItem(id);
            ASSERT_NE(button, nullptr) << id;
            lowest = std::max(lowest, Placed(dlg, *button).bottom);
        }
        EXPECT_LE(client.bottom - lowest, kMostFootRoom) << "an empty band below the buttons";
        EXPECT_GE(client.bottom - lowest, kLeastFootRoom) << "the buttons touch the frame";
        for (CWnd* child = dlg.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
            if (!child->IsWindowVisible())
                continue;
            const CRect place = Placed(dlg, *child);
            EXPECT_LE(place.right, client.right) << "cut at the right: " << child->GetDlgCtrlID();
            EXPECT_LE(place.bottom, client.bottom) << "cut at the bottom: " << child->GetDlgCtrlID();
        }
    }

    static CRect Placed(CWnd& dlg, CWnd& child)
    {
        CRect place;
        child.GetWindowRect(&place);
        dlg.ScreenToClient(&place);
        return place;
    }
};

TEST_F(AlarmEditorsFoot, GlobalAlarmSettingsEndWithTheirButtonsOnEveryPage)
{
    CGlobalAlarmDlg dlg;
    ASSERT_TRUE(dlg.Create(CGlobalAlarmDlg::IDD, nullptr));
    dlg.PrepareToShow();
    const FootCase c = {"global settings", {522, 653}, {IDC_GLOBAL_SAVE, IDC_GLOBAL_EXIT}};
    Check(dlg, c);
    dlg.SelectKind(kGlobalTvWallKind);
    Check(dlg, c);
    dlg.DestroyWindow();
}

TEST_F(AlarmEditorsFoot, AlarmPlanEndsWithItsButtons)
{
    CAlarmPlanDlg dlg;
    ASSERT_TRUE(dlg.Create(CAlarmPlanDlg::IDD, nullptr));
    dlg.PrepareToShow();
    Check(dlg, {"alarm plan", {515, 397}, {IDC_APLAN_SAVE, IDC_APLAN_CANCEL, IDC_APLAN_EXIT}});
    dlg.DestroyWindow();
}

} // namespace
} // namespace alarmeditortest
