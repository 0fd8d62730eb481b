// The layout picker: which layouts MaxScreen leaves, and that it goes away
// after a choice and when it loses activation.

#include "liveview/tests/LiveTestWorld.h"

#include "liveview/ScreenDlg.h"

namespace livetest {
namespace {

// Drives the picker through window messages and reads back button states, visibility, the chosen
// flag and the panel's window count. Each test calls CreatePanel first, because the picker is
// fetched from the panel. The table kScreenButtons and the skin's m_Buttons are read with one
// index, so a table entry describes the button at the same position. Commands below 4730 count as
// the normal form and the others as the W form, while entries with a count of 0 are passed over.
class ScreenDlgTest : public LiveViewFixture
{
protected:
    // The window counts whose normal and W buttons are both disabled.
    std::set<int> DisabledCounts()
    {
        CScreenDlg* picker = panel.GetScreenDlg();
        std::set<int> normal;
        std::set<int> wide;
        for (int i = 0; i < kScreenButtonCount; ++i) {
            if (kScreenButtons[i].count == 0 || picker->m_Skin.m_Buttons[i].IsWindowEnabled())
                continue;
            (kScreenButtons[i].command < 4730 ? normal : wide).insert(kScreenButtons[i].count);
        }
        EXPECT_EQ(normal, wide) << "both forms of a layout go together";
        return normal;
    }
};

TEST_F(ScreenDlgTest, MaxScreenDisablesTheLargerLayoutsInBothForms)
{
    struct Case { const wchar_t* maxScreen; std::set<int> disabled; };
    // A limit between two layouts keeps the ones below it: 12 leaves 1 to 10 and disables from 13
    // up, and 3 leaves only 1. Zero and negative limits disable nothing, as do 100 and more.
    const Case cases[] = {
        {L"1", {4, 6, 8, 9, 10, 13, 16, 20, 25, 36, 64, 100}},
        {L"3", {4, 6, 8, 9, 10, 13, 16, 20, 25, 36, 64, 100}},
        {L"12", {13, 16, 20, 25, 36, 64, 100}},
        {L"16", {20, 25, 36, 64, 100}},
        {L"20", {25, 36, 64, 100}},
        {L"64", {100}},
        {L"99", {100}},
        {L"100", {}},
        {L"101", {}},
        {L"0", {}},
        {L"-4", {}},
    };
    CreatePanel();
    ASSERT_NE(panel.GetScreenDlg(), nullptr);
    for (const Case& c : cases) {
        app.maxScreen = c.maxScreen;
        // A smaller limit from the case before has left buttons disabled. Enabling them all first
        // makes the count depend on this case alone.
        for (CxSkinButton& button : panel.GetScreenDlg()->m_Skin.m_Buttons)
            button.EnableWindow(TRUE);
        panel.GetScreenDlg()->ApplyMaxScreen();
        EXPECT_EQ(DisabledCounts(), c.disabled) << Text(c.maxScreen);
    }
}

TEST_F(ScreenDlgTest, SplitControlShowsThePickerAndAChoiceHidesIt)
{
    CreatePanel();
    CScreenDlg* picker = panel.GetScreenDlg();
    panel.SendMessage(WM_COMMAND, IDC_SPLIT_FIRST_SCREEN);
    ASSERT_TRUE(picker->IsWindowVisible());

    // 4724 is the normal layout of 16 windows. SendMessage returns only after the command is
    // handled, so the results can be read at once.
    picker->SendMessage(WM_COMMAND, 4724);
    EXPECT_FALSE(picker->IsWindowVisible());
    EXPECT_EQ(panel.m_nWndsInLayout, 16);
    EXPECT_EQ(picker->m_bChosen, 1);

    // A command that changes no layout still closes the picker.
    panel.SendMessage(WM_COMMAND, IDC_SPLIT_FIRST_SCREEN);
    picker->SendMessage(WM_COMMAND, 4741);
    EXPECT_FALSE(picker->IsWindowVisible());
    EXPECT_EQ(panel.m_nWndsInLayout, 16);
}

TEST_F(ScreenDlgTest, LosingActivationHidesThePickerWithoutAChoice)
{
    CreatePanel();
    CScreenDlg* picker = panel.GetScreenDlg();
    panel.SendMessage(WM_COMMAND, IDC_SPLIT_FIRST_SCREEN);
    ASSERT_TRUE(picker->IsWindowVisible());
    // The message is sent directly, so no other window has to take the activation.
    picker->SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(picker->IsWindowVisible());
    EXPECT_EQ(picker->m_bChosen, 0);
    EXPECT_EQ(panel.m_nWndsInLayout, 4);
}

// Only the thirteen normal layouts carry a tooltip, each naming its count.
TEST_F(ScreenDlgTest, NormalLayoutButtonsCarryTheirTooltips)
{
    const std::map<int, CString> keys = {
        {1, L"OneScreen"},      {4, L"FourScreen"},        {6, L"SixScreen"},        {8, L"EightScreen"},
        {9, L"NineScreen"},     {10, L"TenScreen"},        {13, L"ThirteenScreen"},  {16, L"SixteenScreen"},
        {20, L"TwentyScreen"},  {25, L"TwentyFiveScreen"}, {36, L"ThirtySixScreen"}, {64, L"SixtyFourScreen"},
        {100, L"HundredScreen"}};
    CreatePanel();
    CScreenDlg* picker = panel.GetScreenDlg();
    ASSERT_NE(picker, nullptr);
    for (int i = 0; i < kScreenButtonCount; ++i) {
        const tagScreenButton& button = kScreenButtons[i];
        const bool normal = button.count != 0 && button.command < 4730;
        // Only normal buttons look up a key, and at() throws for a count that is not in the map,
        // so a new normal layout needs its entry above. W buttons and entries without a count must
        // have an empty tooltip.
        EXPECT_EQ(picker->m_Skin.m_Buttons[i].GetToolTipText(), normal ? keys.at(button.count) : CString())
            << button.command;
    }
}

} // namespace
} // namespace livetest
