/*
 * Checks the type chooser of the rule dialog: which boxes it ticks, disables or hides for a
 * source, which one it preselects, and which rules come out of it. Some tests call LoadTypes
 * directly with flags for the types in use. Others go the user's way, selecting a channel in the
 * tree and pressing Add, then closing the chooser with 1228 or 146 and reading the parent dialog's
 * Rules().
 */
#include "alarm/engine/tests/AlarmEditorsFixture.h"

#include "alarm/engine/RelateAlarmDlg.h"
#include "platform/testing/WinTest.h"

namespace alarmeditortest {
namespace {

using namespace kavo::test;

constexpr int kDetect = 1128;
constexpr int kCover = 1077;
constexpr int kLose = 1078;
constexpr int kDisconnect = 1081;
constexpr int kHost = 1080;
constexpr int kExternal = 1079;

class ProbeTypeChooser : public AlarmEditorsFixture
{
protected:
    void SetUp() override
    {
        // No relation list is given to the engine here, so tests that go through Add count from an
        // empty rule set.
        AlarmEditorsFixture::SetUp();
        ASSERT_TRUE(m_dlg.Create(CRelateAlarmDlg::IDD, nullptr));
        m_dlg.SendMessage(WM_USER + 305, 0, 0);
        m_dlg.LoadRelations();
        m_dlg.PrepareToShow();
        m_dlg.ShowWindow(SW_SHOW);
    }

    CReSelectTypeDlg& Chooser() { return m_dlg.TypeChooser(); }
    HWND Box(int id) { return FindChildById(Chooser().GetSafeHwnd(), id); }

    CRelateAlarmDlg m_dlg;
};

TEST_F(ProbeTypeChooser, IpcWithEveryTypeButDisconnectionUsedOffersOnlyDisconnect)
{
    // The first three flags mark Detect, Cover and Lose as used. A used type is shown ticked but
    // disabled, so only Disconnect can still be chosen.
    Chooser().LoadTypes("D1", UsedTypes{1, 1, 1, 0, 0}, 0, 2);
    Chooser().ShowWindow(SW_SHOW);
    for (int id : {kDetect, kCover, kLose}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(IsChecked(Box(id)));
        EXPECT_FALSE(IsEnabled(Box(id)));
    }
    EXPECT_TRUE(IsVisible(Box(kDisconnect)));
    EXPECT_TRUE(IsEnabled(Box(kDisconnect)));
    EXPECT_FALSE(IsChecked(Box(kDisconnect)));
}

TEST_F(ProbeTypeChooser, AlarmInputOffersExternalByFlagThree)
{
    // The fourth flag, index 3, belongs to External. For devtype 4 boxes of other kinds are
    // disabled even though their flags are 0.
    Chooser().LoadTypes("D1", UsedTypes{0, 0, 0, 1, 0}, 2, 4);
    EXPECT_TRUE(IsChecked(Box(kExternal)));
    EXPECT_FALSE(IsEnabled(Box(kExternal)));
    EXPECT_FALSE(IsEnabled(Box(kDetect)));
    EXPECT_FALSE(IsEnabled(Box(kHost)));
}

struct ProbePreselectCase
{
    int devtype;
    int serviceKind;
    int box;
};

class ProbeTypePreselect : public ProbeTypeChooser, public ::testing::WithParamInterface<ProbePreselectCase>
{
};

TEST_P(ProbeTypePreselect, TicksTheBoxOfTheTable)
{
    Chooser().LoadTypes("D1", UsedTypes{0, 0, 0, 0, 0}, 1, GetParam().devtype);
    // The result is an index into the six boxes below, or -1 for no match. With devtype 3 and kind
    // 7 it is -1, which equals no loop index, so all boxes must be unticked.
    EXPECT_EQ(Chooser().PreselectType(GetParam().devtype, GetParam().serviceKind), GetParam().box);
    const int ids[6] = {kDetect, kCover, kLose, kDisconnect, kHost, kExternal};
    for (int box = 0; box < 6; ++box) {
        SCOPED_TRACE(box);
        EXPECT_EQ(IsChecked(Box(ids[box])), box == GetParam().box);
    }
}

// The same kind can lead to different boxes: kind 1 gives Lose (2) for devtypes 2 and 3, Host (4)
// for 5, and Disconnect (3) for 6 and 9.
INSTANTIATE_TEST_SUITE_P(ProbeRelateEditor, ProbeTypePreselect,
                         ::testing::Values(ProbePreselectCase{2, 1, 2}, ProbePreselectCase{2, 3, 0},
                                           ProbePreselectCase{2, 4, 1}, ProbePreselectCase{2, 7, 3},
                                           ProbePreselectCase{3, 1, 2}, ProbePreselectCase{3, 4, 1},
                                           ProbePreselectCase{3, 7, -1}, ProbePreselectCase{4, 3, 5},
                                           ProbePreselectCase{5, 1, 4}, ProbePreselectCase{6, 1, 3},
                                           ProbePreselectCase{9, 1, 3}));

TEST_F(ProbeTypeChooser, OkWithoutATickSendsTheMessageAndCreatesNothing)
{
    HTREEITEM device = m_dlg.Tree().FindItemById(2, "D1");
    ASSERT_NE(device, nullptr);
    m_dlg.Tree().SelectItem(m_dlg.Tree().GetChildItem(device));
    Click(FindChildById(m_dlg.GetSafeHwnd(), 145));
    ASSERT_TRUE(Chooser().IsWindowVisible());
    // Confirming without a tick still closes the chooser, and no rule may come of it.
    Click(FindChildById(Chooser().GetSafeHwnd(), 1228));
    EXPECT_FALSE(Chooser().IsWindowVisible());
    EXPECT_TRUE(m_dlg.Rules().empty());
}

TEST_F(ProbeTypeChooser, TickedBoxesCreateRulesInBoxOrder)
{
    HTREEITEM device = m_dlg.Tree().FindItemById(2, "D1");
    m_dlg.Tree().SelectItem(m_dlg.Tree().GetChildItem(device));
    Click(FindChildById(m_dlg.GetSafeHwnd(), 145));
    // Clicked in the opposite order to the one expected, so the result shows that box order
    // decides, not click order.
    Click(Box(kLose));
    Click(Box(kDetect));
    Click(FindChildById(Chooser().GetSafeHwnd(), 1228));
    ASSERT_EQ(m_dlg.Rules().size(), 2u);
    std::vector<std::pair<int, int>> made;
    for (const auto& [id, rule] : m_dlg.Rules())
        made.push_back({id, rule.alarmtype});
    EXPECT_EQ(made[0].second, 3) << "Detect comes first";
    EXPECT_EQ(made[1].second, 1);
    // Rising ids show that the Detect rule was also created first.
    EXPECT_LT(made[0].first, made[1].first);
}

TEST_F(ProbeTypeChooser, CancelSendsNothing)
{
    HTREEITEM device = m_dlg.Tree().FindItemById(2, "D1");
    m_dlg.Tree().SelectItem(m_dlg.Tree().GetChildItem(device));
    Click(FindChildById(m_dlg.GetSafeHwnd(), 145));
    // Ticks a box first, so that cancelling has a choice to throw away.
    Click(Box(kLose));
    Click(FindChildById(Chooser().GetSafeHwnd(), 146));
    EXPECT_FALSE(Chooser().IsWindowVisible());
    EXPECT_TRUE(m_dlg.Rules().empty());
}

}  // namespace
}  // namespace alarmeditortest
