#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "platform/testing/WinTest.h"

namespace alarmcentretest {
namespace {

using namespace kavo::test;

class ProbeAlarmVideoStrip : public AlarmCentreFixture
{
protected:
    void ThreeAlarms()
    {
        Deliver("D1", 0, 3, 1);
        Deliver("D1", 1, 3, 1);
        Deliver("C9", 0, 3, 1);
        ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 3);
    }

    void SelectOnly(int row)
    {
        for (int item = 0; item < m_dlg.m_alarmList.GetItemCount(); ++item)
            m_dlg.m_alarmList.SetItemState(item, item == row ? LVIS_SELECTED | LVIS_FOCUSED : 0,
                                           LVIS_SELECTED | LVIS_FOCUSED);
    }

    int Selected()
    {
        for (int item = 0; item < m_dlg.m_alarmList.GetItemCount(); ++item)
            if (m_dlg.m_alarmList.GetItemState(item, LVIS_SELECTED))
                return item;
        return -1;
    }

    HWND Button(int id) { return FindChildById(m_dlg.GetSafeHwnd(), id); }
};

TEST_F(ProbeAlarmVideoStrip, TheStripHoldsItsSixButtonsAsChildrenOfTheAlarmCentre)
{
    for (int id : {1190, 1191, 1192, 1193, 1194, 1195}) {
        SCOPED_TRACE(id);
        EXPECT_NE(Button(id), nullptr);
    }
}

TEST_F(ProbeAlarmVideoStrip, UpShowsTheAlarmOneRowUp)
{
    ThreeAlarms();
    SelectOnly(1);
    Click(Button(1190));
    EXPECT_EQ(Selected(), 0);
}

TEST_F(ProbeAlarmVideoStrip, DownShowsTheAlarmOneRowDown)
{
    ThreeAlarms();
    SelectOnly(1);
    Click(Button(1191));
    EXPECT_EQ(Selected(), 2);
}

}  // namespace
}  // namespace alarmcentretest
