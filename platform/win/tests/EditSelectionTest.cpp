// An edit shows its selection only while it has the focus, unless it has
// ES_NOHIDESEL; the selection itself stays and shows again with the focus.

#include "platform/win/ComboBox.h"
#include "platform/win/Edit.h"
#include "platform/win/tests/ControlParent.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include <string>

namespace {

using kavo::test::CGrabbedImage;
using kavo::test::Grab;
using kavo::test::PumpEvents;

// Fourteen characters: two blocks, a space, eight letters, a space and two blocks. Positions 3 to
// 7, used by the focus tests, cover "sele".
constexpr LPCTSTR kText = L"\u2588\u2588 selected \u2588\u2588";

COLORREF HighlightColour()
{
    // Takes the Active group even when the edit under test has no focus, so a selection painted in
    // the focused colour is found in either state.
    const QColor c = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    return RGB(c.red(), c.green(), c.blue());
}

int HighlightPixels(HWND hWnd)
{
    const CGrabbedImage image = Grab(hWnd);
    int n = 0;
    // Only exact matches count, so pixels blended at the edge of a glyph are left out. That is why
    // the tests ask for more than a loose minimum when a highlight is due, but for exactly 0 when
    // it is hidden.
    for (const COLORREF p : image.pixels)
        n += p == HighlightColour() ? 1 : 0;
    return n;
}

// Kept apart from the gtest classes so that fixtures with different parameter types, and one with
// none, can share it. Each of them calls MakeParent from its SetUp; a failed assertion there keeps
// the test body from running.
class EditSelectionBase
{
protected:
    void MakeParent()
    {
        ASSERT_TRUE(m_parent.Make());
        ASSERT_TRUE(m_other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 250, 100, 280), &m_parent, 60));
        m_parent.SetForegroundWindow();
        PumpEvents();
    }
    void FocusElsewhere()
    {
        m_other.SetFocus();
        PumpEvents();
    }

    CControlParent m_parent;
    // Exists to take the focus away from the control under test. Declared after m_parent, so it is
    // destroyed before its parent.
    CEdit m_other;
};

struct SelectionCase
{
    const char* name;
    DWORD style;
    bool focused;
    bool highlighted;
};

// The same rule is tried on single-line and multi-line edits: without the focus only ES_NOHIDESEL
// keeps the highlight.
constexpr SelectionCase kSelectionCases[] = {
    {"SingleLineUnfocusedHides", 0, false, false},
    {"SingleLineFocusedShows", 0, true, true},
    {"SingleLineNoHideSelUnfocusedShows", ES_NOHIDESEL, false, true},
    {"ReadOnlyUnfocusedHides", ES_READONLY, false, false},
    {"MultiLineUnfocusedHides", ES_MULTILINE, false, false},
    {"MultiLineFocusedShows", ES_MULTILINE, true, true},
    {"MultiLineNoHideSelUnfocusedShows", ES_MULTILINE | ES_NOHIDESEL, false, true},
};

class EditSelectionTest : public EditSelectionBase, public ::testing::TestWithParam<SelectionCase>
{
protected:
    void SetUp() override { MakeParent(); }
};

TEST_P(EditSelectionTest, HighlightFollowsTheFocusAndStyle)
{
    const SelectionCase& c = GetParam();
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | c.style, CRect(10, 10, 300, 80), &m_parent, 61));
    edit.SetWindowText(kText);
    edit.SetSel(0, -1);
    if (c.focused)
        edit.SetFocus();
    else
        FocusElsewhere();
    PumpEvents();
    // Checks the precondition of the pixel count: if the focus were not where the case wants it,
    // the colours would prove nothing about the style.
    ASSERT_EQ(::GetFocus() == edit.GetSafeHwnd(), c.focused);
    if (c.highlighted)
        EXPECT_GT(HighlightPixels(edit.GetSafeHwnd()), 50);
    else
        EXPECT_EQ(HighlightPixels(edit.GetSafeHwnd()), 0);
    // Starts at -1, which no valid answer gives, so a GetSel that wrote nothing would fail. The
    // expected range is 0 to 14 in each case, highlighted or not.
    int start = -1;
    int end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, static_cast<int>(std::wstring(kText).size())) << "the selection itself stays";
}

INSTANTIATE_TEST_SUITE_P(Edits, EditSelectionTest, ::testing::ValuesIn(kSelectionCases),
                         [](const ::testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

struct FocusCase
{
    const char* name;
    DWORD style;
    int caret; // where the selection was made towards: its end or its start
};

constexpr FocusCase kFocusCases[] = {
    {"SingleLineCaretAtEnd", 0, 7},
    {"SingleLineCaretAtStart", 0, 3},
    {"MultiLine", ES_MULTILINE, 7},
};

class EditSelectionFocusTest : public EditSelectionBase, public ::testing::TestWithParam<FocusCase>
{
protected:
    void SetUp() override { MakeParent(); }
};

TEST_P(EditSelectionFocusTest, SelectionSurvivesLosingAndRegainingTheFocus)
{
    const FocusCase& c = GetParam();
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | c.style, CRect(10, 10, 300, 40), &m_parent, 61));
    edit.SetWindowText(kText);
    edit.SetFocus();
    // Both directions select 3 to 7, but SetSel(3, 7) leaves the caret at 7 and SetSel(7, 3)
    // leaves it at 3.
    edit.SetSel(c.caret == 7 ? 3 : 7, c.caret);
    PumpEvents();
    // The minimum is lower than for the whole text, since only four of the fourteen characters are
    // selected.
    EXPECT_GT(HighlightPixels(edit.GetSafeHwnd()), 20);

    FocusElsewhere();
    EXPECT_EQ(HighlightPixels(edit.GetSafeHwnd()), 0);
    // GetSel packs the start in the low word and the end in the high word, smaller position first,
    // so the expected value is the same for either caret.
    EXPECT_EQ(edit.GetSel(), static_cast<DWORD>(MAKELONG(3, 7))) << "hidden, not lost";

    edit.SetFocus();
    PumpEvents();
    EXPECT_EQ(edit.GetSel(), static_cast<DWORD>(MAKELONG(3, 7)));
    EXPECT_GT(HighlightPixels(edit.GetSafeHwnd()), 20) << "shows again with the focus";
    // The caret stays where the selection was made towards: a shifted key extends from there.
    kavo::test::PressKey(edit.GetSafeHwnd(), VK_RIGHT, true);
    // The expected end after Shift+Right. With the caret at 7 the end moves and 3..7 becomes 3..8;
    // with it at 3 the start moves and 4..7 is left.
    const int grown = c.caret == 7 ? 8 : 7;
    EXPECT_EQ(edit.GetSel(), static_cast<DWORD>(c.caret == 7 ? MAKELONG(3, grown) : MAKELONG(4, grown)));
}

INSTANTIATE_TEST_SUITE_P(Edits, EditSelectionFocusTest, ::testing::ValuesIn(kFocusCases),
                         [](const ::testing::TestParamInfo<FocusCase>& info) { return info.param.name; });

class ComboSelectionTest : public EditSelectionBase, public ::testing::Test
{
protected:
    void SetUp() override { MakeParent(); }
};

TEST_F(ComboSelectionTest, EditFieldHidesItsSelectionWithoutTheFocus)
{
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN, CRect(10, 10, 250, 150), &m_parent, 62));
    combo.AddString(kText);
    combo.SetCurSel(0); // selects the field's whole text, as a combo does
    CWnd* field = combo.GetDlgItem(IDC_COMBO_EDIT);
    ASSERT_NE(field, nullptr);

    FocusElsewhere();
    EXPECT_EQ(HighlightPixels(field->GetSafeHwnd()), 0);
    // The whole combo is grabbed as well as its field, so a highlight painted by the combo around
    // the field would also be found.
    EXPECT_EQ(HighlightPixels(combo.GetSafeHwnd()), 0);
    const DWORD sel = combo.GetEditSel();
    EXPECT_EQ(LOWORD(sel), 0);
    EXPECT_EQ(HIWORD(sel), std::wstring(kText).size());

    // The focus is given to the combo, not to its field, yet the field must show the highlight
    // again and the range must not change.
    combo.SetFocus();
    PumpEvents();
    EXPECT_GT(HighlightPixels(field->GetSafeHwnd()), 50);
    EXPECT_EQ(combo.GetEditSel(), sel);
}

} // namespace
