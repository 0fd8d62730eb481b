// The masked time field: typing over the template, stepping over the colon,
// the hour repair and the keys that change nothing.

#include "platform/testing/WinTest.h"
#include "platform/win/Sound.h"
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
    bool beeps;
};

TEST(DateEdit, TypingCases)
{
    const TypeCase cases[] = {
        {L"  :  ", 0, L'1', L"10:00", 1, false},  // the minutes reset, the caret after the digit
        {L"10:00", 1, L'5', L"15:00", 3, false},  // steps over the colon
        {L"15:00", 3, L'4', L"15:40", 4, false},
        {L"15:40", 4, L'5', L"15:45", 5, false},
        {L"  :  ", 0, L'3', L"  :  ", 0, false},  // refused silently
        {L"15:30", 0, L'2', L"20:00", 1, false},
        {L"20:00", 1, L'4', L"20:00", 1, false},
        {L"15:30", 3, L'6', L"15:30", 3, false},
        {L"15:30", 1, L'a', L"15:30", 1, true},  // a letter at a digit position
        {L"15:30", 5, L'1', L"15:30", 5, true},  // after the last digit
        {L"15:30", 2, L'2', L"15:20", 4, false},  // at the colon: stepped over first
        {L"15:30", 2, L'x', L"15:30", 3, true},
        {L"15:30", 1, VK_BACK, L"15:30", 0, false},
        {L"15:30", 0, VK_BACK, L"15:30", 0, true},  // nowhere to step back to
        {L"15:30", 0, 0x4E2D, L"15:30", 0, false},  // beyond code 255: dropped
    };
    for (const TypeCase& c : cases)
    {
        CString text = c.before;
        int start = c.caret;
        int end = c.caret;
        EXPECT_EQ(CDateEdit::TypeTimeChar(text, start, end, c.ch), c.beeps) << c.before << " @" << c.caret;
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
    kavo::CSoundHook::StartRecording();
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
    edit.SendMessage(WM_CHAR, L'9', 1);  // refused silently: no time
    EXPECT_TRUE(kavo::CSoundHook::Beeps().empty());
    edit.SendMessage(WM_CHAR, L'a', 1);
    EXPECT_EQ(kavo::CSoundHook::Beeps(), (std::vector<UINT>{MB_OK})) << "a refused letter beeps";
    edit.SetSel(0, 5);
    edit.SendMessage(WM_CUT);
    edit.SendMessage(WM_CLEAR);
    edit.SendMessage(WM_PASTE);
    edit.SendMessage(WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_STREQ(kavo::test::Text(edit).GetString(), L"15:00");
    kavo::CSoundHook::StopRecording();
}

// A Backspace pressed on the keyboard only steps left; Delete and Insert
// change nothing and typing still goes over the template.
TEST(DateEdit, KeyboardBackspaceOnlyStepsLeftAndDeleteAndInsertChangeNothing)
{
    skintest::CHostWnd host;
    CDateEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 5, 80, 25), &host, 10));
    edit.SetTimeMode();
    edit.SetFocus();
    edit.SetWindowText(L"15:30");
    edit.SetSel(4, 4);
    kavo::test::PressKey(edit, VK_BACK);
    EXPECT_STREQ(kavo::test::Text(edit).GetString(), L"15:30");
    int start = 0;
    int end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 3);
    edit.SetSel(1, 1);
    kavo::test::PressKey(edit, VK_DELETE);
    kavo::test::PressKey(edit, VK_INSERT);
    EXPECT_STREQ(kavo::test::Text(edit).GetString(), L"15:30");
    kavo::test::TypeText(edit, L"2");
    EXPECT_STREQ(kavo::test::Text(edit).GetString(), L"12:30") << "still typing over after Insert";
}

// "15:30" with "99" on the clipboard stays "15:30" whichever way cut, paste
// or clear come: the keys (the toolkit took Ctrl+V and Ctrl+X itself before:
// "99:30" and ""), the edit's menu. What an input method commits is typed
// over the template as keys are: a 9 at the hour is refused, a 2 repairs it.
TEST(DateEdit, OnlyTypingChangesTheTime)
{
    skintest::CHostWnd host;
    CDateEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 5, 80, 25), &host, 10));
    edit.SetTimeMode();
    edit.SetFocus();
    kavo::test::SetClipboardText(L"99");
    const struct
    {
        const char* name;
        UINT vk;
        bool shift;
        bool ctrl;
        UINT menuCommand;
    } roads[] = {
        {"Ctrl+V", 'V', false, true, 0},      {"Ctrl+X", 'X', false, true, 0},
        {"Shift+Insert", VK_INSERT, true, false, 0}, {"Shift+Delete", VK_DELETE, true, false, 0},
        {"the menu's Paste", 0, false, false, WM_PASTE}, {"the menu's Cut", 0, false, false, WM_CUT},
        {"the menu's Delete", 0, false, false, WM_CLEAR},
    };
    for (const auto& road : roads)
    {
        edit.SetWindowText(L"15:30");
        edit.SetSel(0, -1);
        if (road.menuCommand)
        {
            kavo::test::CScopedMenuAnswer answer(road.menuCommand);
            kavo::test::RightClick(edit.GetSafeHwnd());
            EXPECT_EQ(answer.Menus().size(), 1u) << road.name;
        }
        else
            kavo::test::PressKey(edit.GetSafeHwnd(), road.vk, road.shift, road.ctrl);
        EXPECT_STREQ(kavo::test::Text(edit).GetString(), L"15:30") << road.name;
    }

    edit.SetWindowText(L"15:30");
    edit.SetSel(0, 0);
    kavo::test::ComposeAndCommit(edit.GetSafeHwnd(), L"99", L"99");
    EXPECT_STREQ(kavo::test::Text(edit).GetString(), L"15:30") << "no hour begins with 9";
    kavo::test::ComposeAndCommit(edit.GetSafeHwnd(), L"2", L"2");
    EXPECT_STREQ(kavo::test::Text(edit).GetString(), L"20:00") << "the hour repaired as when typed";
}

}  // namespace
