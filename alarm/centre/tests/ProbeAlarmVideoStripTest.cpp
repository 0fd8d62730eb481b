/*
 * Looks up ids 1190 to 1195 below the alarm centre's window and expects a window for each, with
 * the id traced so that a failure names it.
 */
#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "platform/testing/WinTest.h"

namespace alarmcentretest {
namespace {

using namespace kavo::test;

class ProbeAlarmVideoStrip : public AlarmCentreFixture
{
protected:
    HWND Button(int id) { return FindChildById(m_dlg.GetSafeHwnd(), id); }
};

TEST_F(ProbeAlarmVideoStrip, TheStripHoldsItsSixButtonsAsChildrenOfTheAlarmCentre)
{
    for (int id : {1190, 1191, 1192, 1193, 1194, 1195}) {
        SCOPED_TRACE(id);
        EXPECT_NE(Button(id), nullptr);
    }
}

}  // namespace
}  // namespace alarmcentretest
