// The date and time picker and the month calendar.

#include "platform/win/DateTimeCtrl.h"
#include "platform/win/MonthCalCtrl.h"

#include "platform/win/detail/DateTimeWidget.h"
#include "platform/win/detail/MonthCalWidget.h"
#include "platform/win/detail/TimeTyping.h"
#include "platform/testing/WinTest.h"
#include "platform/win/tests/ControlParent.h"

#include <gtest/gtest.h>

#include <QLineEdit>

namespace {

// Day of week and milliseconds stay zero. The casts narrow to WORD, so the arguments must fit in
// 16 bits.
SYSTEMTIME At(int y, int mo, int d, int h, int mi, int s)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(mo);
    st.wDay = static_cast<WORD>(d);
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(mi);
    st.wSecond = static_cast<WORD>(s);
    return st;
}

class DateTimeCtrlTest : public ::testing::Test
{
protected:
    // The parent belongs to the fixture and so outlives the controls, which are locals of the test
    // bodies.
    void SetUp() override { ASSERT_TRUE(m_parent.Make()); }
    CControlParent m_parent;
};

} // namespace

TEST_F(DateTimeCtrlTest, FormatsShowTheTimeAsWindowsWritesIt)
{
    CDateTimeCtrl picker;
    ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE | DTS_TIMEFORMAT, CRect(0, 0, 160, 22), &m_parent, 1084));
    const SYSTEMTIME t = At(2024, 3, 5, 19, 8, 9);
    ASSERT_TRUE(picker.SetTime(&t));
    struct Case { LPCTSTR format; LPCTSTR shown; };
    // The rows show one and the same time. HH counts 24 hours and hh 12, so 19 becomes 07 with tt
    // giving PM; text in single quotes is copied as it stands; a null format leaves the default of
    // the DTS_TIMEFORMAT style.
    const Case cases[] = {
        {nullptr, L"19:08:09"},
        {L"yyyy-MM-dd HH:mm:ss", L"2024-03-05 19:08:09"},
        {L"hh:mm tt", L"07:08 PM"},
        {L"'Day' d", L"Day 5"},
    };
    for (const Case& c : cases) {
        picker.SetFormat(c.format);
        CString text;
        picker.GetWindowText(text);
        EXPECT_EQ(text, c.shown) << (c.format ? CStringA(c.format).GetString() : "default");
    }
    EXPECT_TRUE(m_parent.notifications.empty()) << "times set from code notify nobody";
    // The format now in force shows nothing but the day, yet the hour still reads 19: a format
    // changes the text and not the time held.
    SYSTEMTIME back{};
    EXPECT_EQ(picker.GetTime(&back), GDT_VALID);
    EXPECT_EQ(back.wHour, 19);
    EXPECT_EQ(back.wDay, 5);
}

TEST_F(DateTimeCtrlTest, UserChangesNotifyWithTheNewTime)
{
    CDateTimeCtrl picker;
    ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE | DTS_SHORTDATEFORMAT, CRect(0, 0, 160, 22), &m_parent, 1088));
    const SYSTEMTIME t = At(2024, 1, 31, 0, 0, 0);
    picker.SetTime(&t);
    SYSTEMTIME reported{};
    // NMDATETIMECHANGE begins with its NMHDR, so the cast is valid once the code is known. The
    // time is copied out during the call, as the structure belongs to the sender.
    m_parent.onNotify = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code == DTN_DATETIMECHANGE)
            reported = reinterpret_cast<NMDATETIMECHANGE*>(hdr)->st;
        return 0;
    };
    auto* w = static_cast<kavo::win::DateTimeWidget*>(kavo::win::WidgetOf(&picker));
    // stepBy works on the current section, so the day is picked first: 31 January steps down to 30
    // January. The step goes through the widget, as a user's would, and must notify once; the
    // single entry expected below also shows that SetTime above added none.
    w->setCurrentSection(QDateTimeEdit::DaySection);
    w->stepBy(-1);
    EXPECT_EQ(m_parent.notifications, (std::vector<UINT>{DTN_DATETIMECHANGE}));
    EXPECT_EQ(reported.wMonth, 1);
    EXPECT_EQ(reported.wDay, 30);
    SYSTEMTIME now{};
    picker.GetTime(&now);
    EXPECT_EQ(now.wDay, 30);

    // The cast picks the SYSTEMTIME overload, since MFC also has one that takes a CTime pointer. A
    // null time means "no date", which a picker can hold just when it was made with DTS_SHOWNONE.
    EXPECT_FALSE(picker.SetTime(static_cast<const SYSTEMTIME*>(nullptr))) << "no empty time without DTS_SHOWNONE";
    CDateTimeCtrl optional;
    ASSERT_TRUE(optional.Create(WS_CHILD | DTS_SHOWNONE, CRect(0, 30, 160, 52), &m_parent, 1089));
    EXPECT_TRUE(optional.SetTime(static_cast<const SYSTEMTIME*>(nullptr)));
    SYSTEMTIME none{};
    EXPECT_EQ(optional.GetTime(&none), GDT_NONE);

    // 1 January 2025 lies past the upper limit. The check below holds whether the picker moves the
    // time to the limit or keeps its old one, 30 January 2024; it rules out a time beyond the
    // range.
    const CTime low(2024, 1, 1, 0, 0, 0), high(2024, 6, 30, 0, 0, 0);
    picker.SetRange(&low, &high);
    const SYSTEMTIME late = At(2025, 1, 1, 0, 0, 0);
    picker.SetTime(&late);
    CTime got;
    picker.GetTime(got);
    EXPECT_LE(got, high) << "the range holds";
    CTime gotLow, gotHigh;
    // The result is a set of flags telling which limits exist; both are set because both pointers
    // were given to SetRange.
    EXPECT_EQ(picker.GetRange(&gotLow, &gotHigh), GDTR_MIN | GDTR_MAX);
    EXPECT_EQ(gotLow, low);
}

TEST(TimeTyping, DigitsAreTypedOverTheTextAndTheSeparatorsSteppedOver)
{
    using kavo::win::TypeOverTime;
    const QString hms = QStringLiteral("HH:mm:ss");
    struct Case
    {
        const char* name;
        const char* text;
        int caret;
        char ch;
        const char* typed;  // nullptr: refused
        int caretAfter;
    };
    // Carets count characters, colons included. A 5 at caret 1 of 18:00:00 gives 15:00:00 and
    // caret 3, past the colon at 2; a 3 typed at that colon lands at place 3 and leaves the caret
    // at 4. A 2 over the first digit of 15:30:45 would make hour 25, so the digits after it become
    // zero: 20:00:00.
    const Case cases[] = {
        {"first_hour_digit", "08:00:00", 0, '1', "18:00:00", 1},
        {"second_digit_steps_over_the_colon", "18:00:00", 1, '5', "15:00:00", 3},
        {"at_a_colon_the_next_digit_is_typed", "15:00:00", 2, '3', "15:30:00", 4},
        {"last_digit", "15:30:00", 7, '9', "15:30:09", 8},
        {"past_the_end", "15:30:09", 8, '1', nullptr, 0},
        {"a_letter", "15:30:00", 3, 'a', nullptr, 0},
        {"hour_three_is_no_first_digit", "15:30:00", 0, '3', nullptr, 0},
        {"two_over_fifteen_resets_the_rest", "15:30:45", 0, '2', "20:00:00", 1},
        {"twenty_four", "20:00:00", 1, '4', nullptr, 0},
        {"sixty_minutes", "20:00:00", 3, '6', nullptr, 0},
    };
    for (const Case& c : cases) {
        const auto result = TypeOverTime(hms, QString::fromLatin1(c.text), c.caret, QLatin1Char(c.ch));
        // Fatal, because the lines below read through the optional and a refused key leaves it
        // empty.
        ASSERT_EQ(result.has_value(), c.typed != nullptr) << c.name;
        if (!c.typed)
            continue;
        EXPECT_EQ(result->text, QString::fromLatin1(c.typed)) << c.name;
        EXPECT_EQ(result->caret, c.caretAfter) << c.name;
    }
    // Typing over suits 24-hour time formats; a date or a format with an AM/PM mark is not handled
    // this way.
    EXPECT_TRUE(kavo::win::IsTypedTimeFormat(QStringLiteral("HH:mm")));
    EXPECT_FALSE(kavo::win::IsTypedTimeFormat(QStringLiteral("yyyy-MM-dd")));
    EXPECT_FALSE(kavo::win::IsTypedTimeFormat(QStringLiteral("hh:mm AP")));
}

// Typed through the keyboard: the digits replace the time's, the parent is
// told each change; the arrows step the field under the caret round, the
// day kept.
TEST_F(DateTimeCtrlTest, ATimePickerTakesTypedDigitsAndItsArrowsWrap)
{
    CDateTimeCtrl picker;
    ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE | DTS_TIMEFORMAT, CRect(0, 0, 90, 22), &m_parent, 1084));
    const SYSTEMTIME start = At(2026, 3, 29, 0, 0, 0);
    picker.SetTime(&start);
    SYSTEMTIME reported{};
    m_parent.onNotify = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code == DTN_DATETIMECHANGE)
            reported = reinterpret_cast<NMDATETIMECHANGE*>(hdr)->st;
        return 0;
    };
    auto* w = static_cast<kavo::win::DateTimeWidget*>(kavo::win::WidgetOf(&picker));
    w->setFocus();
    kavo::test::Click(picker.GetSafeHwnd(), POINT{2, 11});
    // The click leaves the caret wherever it hit the text, so it is set to the first hour digit
    // here.
    w->findChild<QLineEdit*>()->setCursorPosition(0);
    // From 00:00:00 the keys give 10:00:00, 10:00:00, 10:10:00 and 10:15:00. The colon needs no
    // key, since the caret steps over it after the second hour digit.
    kavo::test::TypeText(picker.GetSafeHwnd(), L"1015");
    SYSTEMTIME now{};
    picker.GetTime(&now);
    EXPECT_EQ(now.wHour, 10);
    EXPECT_EQ(now.wMinute, 15);
    EXPECT_EQ(reported.wMinute, 15) << "the parent was told";
    EXPECT_EQ(reported.wDay, 29);

    // Typing left the caret beyond the minutes, and the arrows step the field it stands in, so it
    // goes back to the hours. Ten presses take 10 to 00 and the eleventh must give 23 without
    // moving to the day before.
    w->findChild<QLineEdit*>()->setCursorPosition(0);
    // From 10 down past 00.
    for (int press = 0; press < 11; ++press)
        kavo::test::PressKey(picker.GetSafeHwnd(), VK_DOWN);
    picker.GetTime(&now);
    EXPECT_EQ(now.wHour, 23) << "below 00 the hour comes round to 23";
    EXPECT_EQ(now.wMinute, 15);
    EXPECT_EQ(now.wDay, 29) << "the day stays";
}

TEST_F(DateTimeCtrlTest, MonthCalendarTellsTheUsersChoice)
{
    CMonthCalCtrl cal;
    ASSERT_TRUE(cal.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 220, 180), &m_parent, 1300));
    const SYSTEMTIME day = At(2024, 2, 29, 0, 0, 0);
    ASSERT_TRUE(cal.SetCurSel(&day));
    EXPECT_TRUE(m_parent.notifications.empty());
    CTime chosen;
    ASSERT_TRUE(cal.GetCurSel(chosen));
    EXPECT_EQ(chosen.GetDay(), 29);
    auto* w = static_cast<kavo::win::MonthCalWidget*>(kavo::win::WidgetOf(&cal));
    // Choosing through the widget stands for the user's click and notifies, whereas SetCurSel
    // above did not. The list holds this one entry, so the earlier silence is checked again.
    w->setSelectedDate(QDate(2024, 3, 1));
    EXPECT_EQ(m_parent.notifications, (std::vector<UINT>{MCN_SELCHANGE}));
    SYSTEMTIME sel{};
    cal.GetCurSel(&sel);
    EXPECT_EQ(sel.wMonth, 3);
    const CTime low(2024, 3, 1, 0, 0, 0);
    // A null upper limit leaves that end open. 29 February is one day before the lower limit, so
    // SetCurSel must now return false.
    cal.SetRange(&low, nullptr);
    EXPECT_FALSE(cal.SetCurSel(&day)) << "a day outside the range is refused";
}

// A time picker, the program's other time field, keeps a time whichever way
// its text changes: "99:99" pasted over its whole text leaves 15:30:00, and
// the parent hears of no other time.
TEST_F(DateTimeCtrlTest, APasteThatMakesNoTimeLeavesThePickersTime)
{
    CDateTimeCtrl picker;
    ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE | DTS_TIMEFORMAT, CRect(0, 0, 90, 22), &m_parent, 1084));
    const SYSTEMTIME start = At(2026, 3, 29, 15, 30, 0);
    picker.SetTime(&start);
    auto* w = static_cast<kavo::win::DateTimeWidget*>(kavo::win::WidgetOf(&picker));
    w->setFocus();
    // With the whole text selected, the paste replaces it and is not fitted in at the caret.
    w->findChild<QLineEdit*>()->selectAll();
    kavo::test::SetClipboardText(L"99:99");
    kavo::test::PressKey(picker.GetSafeHwnd(), 'V', false, true);
    // Qt's date and time editors settle unfinished text when the focus leaves, so the time is read
    // after that step.
    w->clearFocus();
    SYSTEMTIME now{};
    ASSERT_EQ(picker.GetTime(&now), GDT_VALID);
    EXPECT_EQ(now.wHour, 15);
    EXPECT_EQ(now.wMinute, 30);
    EXPECT_TRUE(m_parent.notifications.empty());

    // The same road with a time takes it.
    w->setFocus();
    w->findChild<QLineEdit*>()->selectAll();
    kavo::test::SetClipboardText(L"10:15:00");
    kavo::test::PressKey(picker.GetSafeHwnd(), 'V', false, true);
    // Read while the field still has the focus: a valid paste counts at once.
    ASSERT_EQ(picker.GetTime(&now), GDT_VALID);
    EXPECT_EQ(now.wHour, 10);
    EXPECT_EQ(now.wMinute, 15);
}
