// A multi-line edit shows the scroll bars its style names, greyed while there
// is nothing to scroll, and none that its style leaves out.

#include "platform/win/Edit.h"
#include "platform/win/ScrollBar.h"
#include "platform/win/tests/ControlParent.h"
#include "platform/testing/Pump.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace {

using kavo::test::PumpEvents;

constexpr LPCTSTR kShort = L"one line";
// The ten lines overflow a field 70 pixels high, and the first line alone is wider than its 150
// pixels, so one text can call for either bar.
constexpr LPCTSTR kLong =
    L"1 a line much wider than the field so that it runs past the right edge\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10";

struct BarState
{
    bool shown;
    // Compared only when shown is true; beside a false shown its value has no effect on the
    // result.
    bool enabled;
};

struct ScrollCase
{
    const char* name;
    DWORD style;
    LPCTSTR text;
    BarState vertical;
    BarState horizontal;
};

// The vertical and horizontal columns follow WS_VSCROLL and WS_HSCROLL alone. The HScroll case
// therefore expects no vertical bar even though kLong has too many lines for the field.
constexpr ScrollCase kScrollCases[] = {
    {"VScrollShortTextShowsAGreyedBar", WS_VSCROLL, kShort, {true, false}, {false, false}},
    {"VScrollLongTextShowsAWorkingBar", WS_VSCROLL, kLong, {true, true}, {false, false}},
    {"NoVScrollShowsNoBarThoughTheTextOverflows", ES_AUTOHSCROLL, kLong, {false, false}, {false, false}},
    {"HScrollLongLineShowsAWorkingBar", WS_HSCROLL, kLong, {false, false}, {true, true}},
    {"BothBarsShortText", WS_VSCROLL | WS_HSCROLL, kShort, {true, false}, {true, false}},
    {"ReadOnlyVScroll", WS_VSCROLL | ES_READONLY, kLong, {true, true}, {false, false}},
};

class EditScrollBarTest : public ::testing::TestWithParam<ScrollCase>
{
protected:
    void SetUp() override { ASSERT_TRUE(m_parent.Make()); }

    CControlParent m_parent;
};

void ExpectBar(const QScrollBar* bar, const QWidget* area, BarState expected, const char* which)
{
    // isVisibleTo asks whether the bar would show if the area did, so the answer does not hang on
    // the windows above it being on screen.
    EXPECT_EQ(bar->isVisibleTo(area), expected.shown) << which;
    if (expected.shown) {
        EXPECT_EQ(bar->isEnabled(), expected.enabled) << which;
    }
}

TEST_P(EditScrollBarTest, BarsFollowTheStyle)
{
    const ScrollCase& c = GetParam();
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | c.style, CRect(10, 10, 160, 80), &m_parent,
                            70));
    edit.SetWindowText(c.text);
    PumpEvents();
    // The cast gives null for a widget that is no scroll area, and the assertion then ends the
    // test before the pointer is used.
    const auto* area = dynamic_cast<QAbstractScrollArea*>(kavo::win::WidgetOf(&edit));
    ASSERT_NE(area, nullptr);
    ExpectBar(area->verticalScrollBar(), area, c.vertical, "vertical");
    ExpectBar(area->horizontalScrollBar(), area, c.horizontal, "horizontal");
}

// The name field becomes the end of the test's name, so each must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(MultiLine, EditScrollBarTest, ::testing::ValuesIn(kScrollCases),
                         [](const ::testing::TestParamInfo<ScrollCase>& info) { return info.param.name; });

TEST(EditScrollBar, GreyedBarWakesWhenTheTextGrowsAndScrollsThroughTheWindowsCalls)
{
    CControlParent parent;
    ASSERT_TRUE(parent.Make());
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL, CRect(10, 10, 160, 80), &parent, 71));
    edit.SetWindowText(kShort);
    PumpEvents();
    const auto* area = dynamic_cast<QAbstractScrollArea*>(kavo::win::WidgetOf(&edit));
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(area->verticalScrollBar()->isEnabled());

    edit.SetWindowText(kLong);
    PumpEvents();
    EXPECT_TRUE(area->verticalScrollBar()->isEnabled());
    // Scrolls by message and reads the position back by a Windows call, so both must reach the
    // same bar. Any position above 0 will do, as the exact end depends on the font.
    edit.SendMessage(WM_VSCROLL, SB_BOTTOM);
    EXPECT_GT(::GetScrollPos(edit.GetSafeHwnd(), SB_VERT), 0);

    // The text shrinks while the view is scrolled down, so the bar has to lose its range and grey
    // again without being hidden.
    edit.SetWindowText(kShort);
    PumpEvents();
    EXPECT_FALSE(area->verticalScrollBar()->isEnabled()) << "greyed again";
    EXPECT_TRUE(area->verticalScrollBar()->isVisibleTo(area));
}

} // namespace
