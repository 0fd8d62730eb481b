// The masked time field: typing over the template, stepping over the colon,
// the hour repair and the keys that change nothing.

#include "platform/testing/WinTest.h"
#include "toolkit/DateEdit.h"
#include "toolkit/tests/SkinTestKit.h"

#include <gtest/gtest.h>

namespace {

struct TypeCase
{
    const wchar_t* before;
    int caret;
    wchar_t ch;
    const wchar_t* after;
    int caretAfter;
};

TEST(DateEdit, TypingCases)
{
    const TypeCase cases[] = {
        {L"  :  ", 0, L'1', L"10:00", 1},  // the minutes reset, the caret after the digit
        {L"10:00", 1, L'5', L"15:00", 3},  // steps over the colon
        {L"15:00", 3, L'4', L"15:40", 4},
        {L"15:40", 4, L'5', L"15:45", 5},
        {L"  :  ", 0, L'3', L"  :  ", 0},  // refused silently
        {L"15:30", 0, L'2', L"20:00", 1},
        {L"20:00", 1, L'4', L"20:00", 1},
        {L"15:30", 3, L'6', L"15:30", 3},
        {L"15:30", 1, L'a', L"15:30", 1},  // a letter at a digit position
        {L"15:30", 5, L'1', L"15:30", 5},  // after the last digit
        {L"15:30", 2, L'2', L"15:20", 4},  // at the colon: stepped over first
        {L"15:30", 1, VK_BACK, L"15:30", 0},
        {L"15:30", 0, VK_BACK, L"15:30", 0},
        {L"15:30", 0, 0x4E2D, L"15:30", 0},  // beyond code 255: dropped
    };
    for (const TypeCase& c : cases)
    {
        CString text = c.before;
        int start = c.caret;
        int end = c.caret;
        CDateEdit::TypeTimeChar(text, start, end, c.ch);
        EXPECT_STREQ(text.GetString(), c.after) << c.before << " @" << c.caret << " " << static_cast<int>(c.ch);
        EXPECT_EQ(start, c.caretAfter) << c.before << " @" << c.caret;
        EXPECT_EQ(end, start);
    }
}

TEST(DateEdit, ValidTimes)
{
    for (const wchar_t* good : {L"00:00", L"23:59", L"09:05"})
        EXPECT_TRUE(CDateEdit::IsValidTime(good)) << good;
    for (const wchar_t* bad : {L"24:00", L"12:60", L" 1:00", L"1:00", L"12-00", L"12:0 "})
        EXPECT_FALSE(CDateEdit::IsValidTime(bad)) << bad;
}

TEST(DateEdit, WindowTypesAndRefusesEdits)
{
    skintest::CHostWnd host;
    CDateEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 5, 80, 25), &host, 10));
    edit.SetTimeMode();
    EXPECT_STREQ(kavo::test::Text(edit).GetString(), L"  :  ");
    edit.SetSel(0, 0);
    edit.SendMessage(WM_CHAR, L'1', 1);
    edit.SendMessage(WM_CHAR, L'5', 1);
    EXPECT_STREQ(kavo::test::Text(edit).GetString(), L"15:00");
    int start = 0;
    int end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 3);
    edit.SetSel(0, 5);
    edit.SendMessage(WM_CUT);
    edit.SendMessage(WM_CLEAR);
    edit.SendMessage(WM_PASTE);
    edit.SendMessage(WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_STREQ(kavo::test::Text(edit).GetString(), L"15:00");
}

}  // namespace
