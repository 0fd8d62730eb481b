// Probes of the masked time edit (typing over "HH:MM", the hour repair, the
// keys and messages it refuses) and of the auto-select combo.

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/ComboBox.h"
#include "platform/win/Edit.h"
#include "toolkit/AutoSelectCmb.h"
#include "toolkit/DateEdit.h"
#include "toolkit/tests/SkinTestKit.h"

#include <gtest/gtest.h>

using namespace skintest;
namespace kt = kavo::test;

namespace {

// Fixture for typing into a live edit in time mode. A test places text and caret with Put, sends
// characters with Type, and then compares Text and Caret.
class ProbeTimeEdit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 110, 32), &m_host, 300);
        ASSERT_TRUE(m_edit.GetSafeHwnd());
        m_edit.SetTimeMode();
    }
    void Put(const wchar_t* text, int caret)
    {
        // The text goes in first, because replacing an edit's text resets its selection and would
        // lose the caret set here.
        m_edit.SetWindowText(text);
        m_edit.SetSel(caret, caret);
    }
    void Type(const wchar_t* text) { kt::TypeText(m_edit, text); }
    CString Text() const
    {
        CString text;
        m_edit.GetWindowText(text);
        return text;
    }
    int Caret() const
    {
        int start = -1;
        int end = -1;
        m_edit.GetSel(start, end);
        // A selection that is not empty gives a value of -100 or less, for example -103 when it
        // starts at 3, so it can never pass for an expected caret of 0 to 5.
        return start == end ? start : -100 - start;
    }

    CHostWnd m_host{300, 200};
    CDateEdit m_edit;
};

TEST_F(ProbeTimeEdit, TimeModeSetsTheMaskTemplateAndText)
{
    EXPECT_STREQ(Text().GetString(), L"  :  ");
    EXPECT_EQ(m_edit.m_bUseMask, TRUE);
    EXPECT_EQ(m_edit.m_bTime, TRUE);
    EXPECT_STREQ(m_edit.m_strMask.GetString(), L"00:00");
    EXPECT_STREQ(m_edit.m_strTemplate.GetString(), L"__:__");
    // The stored text is five blanks, without the colon that the window text shows.
    EXPECT_STREQ(m_edit.m_strText.GetString(), L"     ");
    EXPECT_EQ(m_edit.m_bTypingSeparator, FALSE);
}

TEST_F(ProbeTimeEdit, TypingIntoAFreshFieldResetsTheMinutesAndStepsOverTheColon)
{
    Put(L"  :  ", 0);
    // On a blank field one digit fills in the rest with zeros, so the field already holds a full
    // time after the first key.
    Type(L"1");
    EXPECT_STREQ(Text().GetString(), L"10:00");
    EXPECT_EQ(Caret(), 1);
    Type(L"5");
    EXPECT_STREQ(Text().GetString(), L"15:00");
    // The digit went to position 1 and the caret skipped the colon at 2.
    EXPECT_EQ(Caret(), 3);
}

TEST_F(ProbeTimeEdit, ThreeAtTheFirstPositionOfAFreshFieldIsRefused)
{
    Put(L"  :  ", 0);
    // No hour starts with 3, so both text and caret stay.
    Type(L"3");
    EXPECT_STREQ(Text().GetString(), L"  :  ");
    EXPECT_EQ(Caret(), 0);
}

TEST_F(ProbeTimeEdit, HourRepairAndRefusals)
{
    Put(L"15:30", 0);
    // Replacing only the 1 would give 25:30, which is no time, so the second hour digit becomes 0
    // and the minutes are reset as well. The caret still moves by one.
    Type(L"2");
    EXPECT_STREQ(Text().GetString(), L"20:00") << "2 at position 0 of 15:30";
    EXPECT_EQ(Caret(), 1);
    // 24 is not an hour, while the 3 typed next gives 23 and is taken.
    Type(L"4");
    EXPECT_STREQ(Text().GetString(), L"20:00") << "4 at position 1 of 20:00";
    EXPECT_EQ(Caret(), 1);
    Type(L"3");
    EXPECT_STREQ(Text().GetString(), L"23:00");
    EXPECT_EQ(Caret(), 3);
    Type(L"6");
    EXPECT_STREQ(Text().GetString(), L"23:00") << "6 at position 3";
    EXPECT_EQ(Caret(), 3);
    // The 5 goes to position 3 and the 9 to position 4, leaving the caret behind the last
    // character, where a further digit has nothing to replace.
    Type(L"59");
    EXPECT_STREQ(Text().GetString(), L"23:59");
    EXPECT_EQ(Caret(), 5);
    Type(L"1");
    EXPECT_STREQ(Text().GetString(), L"23:59") << "after the last minute digit";
}

TEST_F(ProbeTimeEdit, LettersAndWideCharactersAreRefused)
{
    Put(L"15:30", 1);
    Type(L"a");
    EXPECT_STREQ(Text().GetString(), L"15:30");
    Type(L"\x0663");  // a digit outside 0..255
    EXPECT_STREQ(Text().GetString(), L"15:30");
    EXPECT_EQ(Caret(), 1);
}

TEST_F(ProbeTimeEdit, TypingAtTheColonTypesItFirst)
{
    Put(L"15:30", 2);
    // The colon at 2 is passed first, so the 4 replaces the 3 at position 3 and the caret ends at
    // 4.
    Type(L"4");
    EXPECT_STREQ(Text().GetString(), L"15:40");
    EXPECT_EQ(Caret(), 4);
}

TEST_F(ProbeTimeEdit, TypingOverASelectionReplacesOnlyTheCharacterAtItsStart)
{
    m_edit.SetWindowText(L"15:30");
    // A plain edit would replace all five characters and leave just "1". Here the 1 lands on the 1
    // already there, so only the caret shows that the key was taken.
    m_edit.SetSel(0, 5);
    Type(L"1");
    EXPECT_STREQ(Text().GetString(), L"15:30");
    EXPECT_EQ(Caret(), 1);
}

TEST_F(ProbeTimeEdit, BackspaceOnlyMovesTheCaretAndEditingKeysChangeNothing)
{
    Put(L"15:30", 4);
    kt::PressKey(m_edit, VK_BACK);
    EXPECT_STREQ(Text().GetString(), L"15:30");
    EXPECT_EQ(Caret(), 3);
    Put(L"15:30", 0);
    kt::PressKey(m_edit, VK_BACK);
    EXPECT_STREQ(Text().GetString(), L"15:30");
    EXPECT_EQ(Caret(), 0);

    Put(L"15:30", 1);
    kt::PressKey(m_edit, VK_DELETE);
    EXPECT_STREQ(Text().GetString(), L"15:30");
    kt::PressKey(m_edit, VK_INSERT);
    // 12 is a valid hour, so unlike the 25 case no repair happens and the minutes stay at 30.
    Type(L"2");
    EXPECT_STREQ(Text().GetString(), L"12:30") << "still typing over after Insert";

    // With everything selected, a cut or clear that got through would empty the field.
    m_edit.SetSel(0, 5);
    for (const UINT message : {UINT(WM_CUT), UINT(WM_CLEAR), UINT(WM_PASTE)})
    {
        EXPECT_EQ(m_edit.SendMessage(message, 0, 0), 0) << message;
        EXPECT_STREQ(Text().GetString(), L"12:30") << message;
    }
}

// SetTimeMode is not called, so no mask is in force and the edit accepts letters and the colon as
// they come.
TEST(ProbeDateEditPlain, WithoutAFormatEveryCharacterIsTaken)
{
    CHostWnd host{300, 200};
    CDateEdit edit;
    edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 110, 32), &host, 300);
    EXPECT_EQ(edit.m_bUseMask, FALSE);
    kt::TypeText(edit, L"ab:9");
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ(text.GetString(), L"ab:9");
}

class ProbeAutoSelect : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN, CRect(10, 10, 200, 200), &m_host, 301);
        ASSERT_TRUE(m_combo.GetSafeHwnd());
        // The combo has no CBS_SORT style, so entries keep this order: "Camera 12" is 0 and "12
        // Gate" is 1.
        m_combo.AddString(L"Camera 12");
        m_combo.AddString(L"12 Gate");
        m_edit = kt::FindChildById(m_combo.GetSafeHwnd(), 1001);
        ASSERT_TRUE(m_edit) << "the combo's edit field (fixture)";
    }
    void TearDown() override
    {
        // Typing drops the list down, so it is closed before the windows go. The check matters
        // because TearDown also runs when an assertion in SetUp has failed.
        if (m_combo.GetSafeHwnd())
            m_combo.ShowDropDown(FALSE);
    }
    CString Typed() const { return kt::Text(m_edit); }

    CHostWnd m_host{300, 300};
    CAutoSelectCmb m_combo;
    HWND m_edit;
};

// Both entries contain "12", so taking the first entry that matches would select 0; the position
// of the match decides instead.
TEST_F(ProbeAutoSelect, TheEarliestOccurrenceWinsAndTheTypedTextStays)
{
    kt::TypeText(m_edit, L"12");
    kt::PumpEvents();
    EXPECT_EQ(m_combo.GetCurSel(), 1) << "position 0 in \"12 Gate\" beats 7 in \"Camera 12\"";
    EXPECT_STREQ(Typed().GetString(), L"12");
    EXPECT_TRUE(m_combo.GetDroppedState());
}

TEST_F(ProbeAutoSelect, CaseCountsAndTextFoundNowhereChangesNothing)
{
    // Starting from entry 0 makes a match that ignores case visible: it would move the selection
    // to "12 Gate" at 1.
    m_combo.SetCurSel(0);
    kt::TypeText(m_edit, L"gate");
    kt::PumpEvents();
    EXPECT_EQ(m_combo.GetCurSel(), 0);
    EXPECT_STREQ(Typed().GetString(), L"gate");
}

TEST_F(ProbeAutoSelect, EmptyTextSelectsTheFirstEntry)
{
    // A capital G occurs only in "12 Gate", which moves the selection to 1. The later 0 therefore
    // comes from emptying the text, not from the starting state.
    kt::TypeText(m_edit, L"G");
    kt::PumpEvents();
    ASSERT_EQ(m_combo.GetCurSel(), 1);
    kt::PressKey(m_edit, VK_BACK);
    kt::PumpEvents();
    ASSERT_STREQ(Typed().GetString(), L"");
    EXPECT_EQ(m_combo.GetCurSel(), 0);
}

}  // namespace
