// Edits, list boxes, combo boxes, check boxes and radio buttons ask their
// parent for their colours (WM_CTLCOLOREDIT, WM_CTLCOLORLISTBOX,
// WM_CTLCOLORSTATIC) and paint with the answer; without one they keep their
// own look.

#include "platform/win/Button.h"
#include "platform/win/ComboBox.h"
#include "platform/win/Dc.h"
#include "platform/win/Edit.h"
#include "platform/win/GdiObject.h"
#include "platform/win/ListBox.h"
#include "platform/win/detail/ComboWidget.h"
#include "platform/win/tests/ControlParent.h"
#include "platform/testing/WinTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using kavo::test::CGrabbedImage;
using kavo::test::Grab;

// The three answer colours are pure and unlike each other, so a matching pixel shows which part of
// the parent's answer painted it.
constexpr COLORREF kBrush = RGB(255, 255, 0);
constexpr COLORREF kText = RGB(0, 0, 255);
constexpr COLORREF kBack = RGB(0, 255, 0);
// Full blocks with spaces between: the glyphs show the text colour, the
// spaces what is drawn behind the text.
constexpr LPCTSTR kBlocks = L"\u2588\u2588    \u2588\u2588";

// The colour requests have consecutive message numbers, from the message box's to the static's.
bool IsColourRequest(UINT message)
{
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

// A parent that answers every colour request: yellow brush, blue text on green.
class CColourParent : public CControlParent
{
public:
    // The control gets just the handle, so the brush has to outlive the painting; as a member it
    // lives as long as the parent.
    CBrush brush;
    // When false the parent still records the request but passes it on to the default handling.
    bool answer = true;
    int bkMode = OPAQUE;
    std::vector<std::pair<UINT, HWND>> asked; // (message, the control asking)

    CColourParent() { brush.CreateSolidBrush(kBrush); }

protected:
    // wParam carries the device context to be painted with and lParam the control asking. The text
    // colours travel back through the context and the field's brush as the return value, so a
    // control has to use both. Answering here happens before any message map is consulted.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (IsColourRequest(message)) {
            asked.emplace_back(message, HandleFromParam<HWND>(lParam));
            if (answer) {
                CDC* dc = CDC::FromHandle(HandleFromParam<HDC>(static_cast<LONG_PTR>(wParam)));
                dc->SetTextColor(kText);
                dc->SetBkColor(kBack);
                dc->SetBkMode(bkMode);
                return static_cast<LRESULT>(HBRUSH(brush).Value());
            }
        }
        return CControlParent::WindowProc(message, wParam, lParam);
    }
};

// Counts exact matches only. Smoothed glyph edges blend two colours and are not counted, so the
// tests ask for a minimum and not an exact number.
int CountColour(const CGrabbedImage& image, COLORREF colour)
{
    int n = 0;
    for (const COLORREF pixel : image.pixels)
        n += pixel == colour ? 1 : 0;
    return n;
}

// The field colour an unanswered control is expected to fall back to, taken from the active
// palette so that the tests do not depend on the theme.
COLORREF BaseColour()
{
    const QColor base = QApplication::palette().color(QPalette::Active, QPalette::Base);
    return RGB(base.red(), base.green(), base.blue());
}

// ---- Edits: which question, and the answer's pixels ----

struct EditCase
{
    const char* name;
    DWORD style;
    bool makeReadOnly; // SetReadOnly after creation
    bool disable;
    UINT expected;
    bool textInAnswerColour; // a disabled edit keeps its grey text
};

// An edit that is read-only or disabled asks as a static, whether the state came with the style or
// was set later. The multi-line edit is listed separately and must give the same answers.
const EditCase kEditCases[] = {
    {"Plain", 0, false, false, WM_CTLCOLOREDIT, true},
    {"ReadOnlyStyle", ES_READONLY, false, false, WM_CTLCOLORSTATIC, true},
    {"MadeReadOnly", 0, true, false, WM_CTLCOLORSTATIC, true},
    {"Disabled", 0, false, true, WM_CTLCOLORSTATIC, false},
    {"MultiLine", ES_MULTILINE, false, false, WM_CTLCOLOREDIT, true},
    {"MultiLineReadOnly", ES_MULTILINE | ES_READONLY, false, false, WM_CTLCOLORSTATIC, true},
    {"MultiLineDisabled", ES_MULTILINE, false, true, WM_CTLCOLORSTATIC, false},
};

class EditColourTest : public ::testing::TestWithParam<EditCase>
{
};

TEST_P(EditColourTest, AsksTheParentAndPaintsWithTheAnswer)
{
    const EditCase& c = GetParam();
    CColourParent parent;
    ASSERT_TRUE(parent.Make());
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | c.style, CRect(10, 10, 190, 40), &parent, 31));
    edit.SetWindowText(kBlocks);
    if (c.makeReadOnly)
        edit.SetReadOnly(TRUE);
    if (c.disable)
        edit.EnableWindow(FALSE);
    // Drops requests made during set-up, so that what is checked comes from the grab.
    parent.asked.clear();

    const CGrabbedImage image = Grab(edit.GetSafeHwnd());
    ASSERT_FALSE(parent.asked.empty()) << "the request reaches the parent";
    EXPECT_EQ(parent.asked.back().first, c.expected);
    EXPECT_EQ(parent.asked.back().second, edit.GetSafeHwnd()) << "naming the edit";
    // An image's width times five is the area of five full pixel rows, 900 pixels for an edit 180
    // wide: more than a border or stray pixels could give.
    EXPECT_GT(CountColour(image, kBrush), image.width * 5) << "the field in the parent's brush";
    EXPECT_GT(CountColour(image, kBack), 20) << "behind the text in the background colour";
    // Compares two truths, so a disabled edit fails if its text does appear in the parent's
    // colour.
    EXPECT_EQ(CountColour(image, kText) > 20, c.textInAnswerColour);
}

INSTANTIATE_TEST_SUITE_P(Edits, EditColourTest, ::testing::ValuesIn(kEditCases),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST(ControlColourTest, TransparentModeLeavesTheBrushBehindTheText)
{
    CColourParent parent;
    ASSERT_TRUE(parent.Make());
    // The parent still sets its green background colour, but in this mode nothing may be drawn
    // with it, hence the exact zero below.
    parent.bkMode = TRANSPARENT;
    // Style 0 makes a single-line edit.
    for (const DWORD style : {DWORD(0), DWORD(ES_MULTILINE)}) {
        CEdit edit;
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 190, 40), &parent, 32));
        edit.SetWindowText(kBlocks);
        const CGrabbedImage image = Grab(edit.GetSafeHwnd());
        EXPECT_EQ(CountColour(image, kBack), 0) << "style " << style;
        EXPECT_GT(CountColour(image, kText), 20) << "style " << style;
        EXPECT_GT(CountColour(image, kBrush), image.width * 5) << "style " << style;
    }
}

// Without the focus the selection is not highlighted, so the selected text must look as it would
// unselected: blue on green.
TEST(ControlColourTest, AHiddenSelectionPaintsInTheAnswersColours)
{
    CColourParent parent;
    ASSERT_TRUE(parent.Make());
    for (const DWORD style : {DWORD(ES_READONLY), DWORD(ES_MULTILINE | ES_READONLY)}) {
        CEdit edit;
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 190, 40), &parent, 33));
        edit.SetWindowText(kBlocks);
        edit.SetSel(0, -1); // selected, but the edit has no focus
        const CGrabbedImage image = Grab(edit.GetSafeHwnd());
        EXPECT_GT(CountColour(image, kText), 20) << "style " << style;
        EXPECT_GT(CountColour(image, kBack), 20) << "style " << style;
        EXPECT_GT(CountColour(image, kBrush), image.width * 5) << "style " << style;
    }
}

TEST(ControlColourTest, WithoutAnAnswerTheDefaultLookStays)
{
    CColourParent parent;
    ASSERT_TRUE(parent.Make());
    parent.answer = false;
    CEdit single;
    CEdit multi;
    CListBox list;
    ASSERT_TRUE(single.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 190, 40), &parent, 33));
    ASSERT_TRUE(multi.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(10, 50, 190, 90), &parent, 34));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, CRect(10, 100, 190, 190), &parent, 35));
    list.AddString(L"item");
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(200, 10, 390, 150), &parent, 36));
    CWnd* field = combo.GetDlgItem(IDC_COMBO_EDIT);
    ASSERT_NE(field, nullptr);
    // The combo's inner edit is included, since its request takes a longer way to the parent. The
    // parent is asked in each case but gives no brush.
    for (CWnd* control : std::initializer_list<CWnd*>{&single, &multi, &list, field}) {
        parent.asked.clear();
        const CGrabbedImage image = Grab(control->GetSafeHwnd());
        EXPECT_FALSE(parent.asked.empty()) << control->GetDlgCtrlID();
        // Samples the middle of the control 4 pixels above its lower edge, inside the frame and
        // clear of the short text at the top left.
        EXPECT_EQ(image.Pixel(image.width / 2, image.height - 4), BaseColour()) << control->GetDlgCtrlID();
    }

    // An answer once given and then withdrawn leaves no trace.
    parent.answer = true;
    // Paints once with the answer, so that any colours the control stored would show up in the
    // next grab.
    Grab(single.GetSafeHwnd());
    parent.answer = false;
    const CGrabbedImage again = Grab(single.GetSafeHwnd());
    EXPECT_EQ(CountColour(again, kBrush), 0);
    EXPECT_EQ(again.Pixel(again.width / 2, again.height - 4), BaseColour());
}

// ---- List boxes and combo boxes ----

TEST(ControlColourTest, ListBoxRowsTakeTheBackgroundColourAndTheRestTheBrush)
{
    CColourParent parent;
    ASSERT_TRUE(parent.Make());
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 130, 110), &parent, 41));
    list.AddString(L"\u2588\u2588\u2588");
    list.AddString(L"b");
    parent.asked.clear();
    const CGrabbedImage image = Grab(list.GetSafeHwnd());
    ASSERT_FALSE(parent.asked.empty());
    EXPECT_EQ(parent.asked.back(), std::make_pair(WM_CTLCOLORLISTBOX, list.GetSafeHwnd()));
    CRect row;
    list.GetItemRect(0, &row);
    // Three pixels from the right edge the row has no text, so this pixel shows its background.
    // The two rows do not fill the 100 pixels of height, which leaves the brush visible near the
    // bottom.
    EXPECT_EQ(image.Pixel(row.right - 3, row.CenterPoint().y), kBack) << "a row is drawn opaque";
    EXPECT_EQ(image.Pixel(image.width / 2, image.height - 3), kBrush) << "below the rows";
    EXPECT_GT(CountColour(image, kText), 20);

    list.SetCurSel(0);
    const CGrabbedImage selected = Grab(list.GetSafeHwnd());
    // The same pixel as before, now on the selected row, must no longer have the parent's
    // background colour.
    EXPECT_NE(selected.Pixel(row.right - 3, row.CenterPoint().y), kBack) << "the selection keeps its highlight";
}

class ComboColourTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_parent.Make()); }
    void Make(CComboBox& combo, DWORD kind)
    {
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | kind, CRect(10, 10, 190, 150), &m_parent, 51));
        combo.AddString(L"\u2588\u2588\u2588");
        combo.AddString(L"b");
    }

    CColourParent m_parent;
};

TEST_F(ComboColourTest, DropDownListFaceAsksAsAnEditAndItsListAsAListBox)
{
    CComboBox combo;
    Make(combo, CBS_DROPDOWNLIST);
    combo.SetCurSel(0);
    m_parent.asked.clear();
    const CGrabbedImage face = Grab(combo.GetSafeHwnd());
    ASSERT_FALSE(m_parent.asked.empty());
    // This kind of combo has no edit window, so the combo itself asks and names itself.
    EXPECT_EQ(m_parent.asked.back(), std::make_pair(WM_CTLCOLOREDIT, combo.GetSafeHwnd()));
    EXPECT_EQ(face.Pixel(2, 2), kBrush) << "round the field";
    EXPECT_GT(CountColour(face, kBack), 20) << "the field";
    EXPECT_GT(CountColour(face, kText), 20);

    m_parent.asked.clear();
    combo.ShowDropDown(TRUE);
    // Grabbed while the list is open, since painting the rows is what sends the request.
    const QImage shown = kavo::win::ComboWidget::Of(&combo)->List()->grab().toImage();
    combo.ShowDropDown(FALSE);
    ASSERT_FALSE(m_parent.asked.empty());
    EXPECT_EQ(m_parent.asked.back(), std::make_pair(WM_CTLCOLORLISTBOX, combo.GetSafeHwnd()))
        << "the list has no window of its own: it names the combo";
    // Near the bottom lies the second row, which is not selected. Qt's green equals the parent's
    // background colour.
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() - 2), QColor(Qt::green)) << "the unselected row";

    // Disabling changes the question to the static one, as it does for an edit.
    combo.EnableWindow(FALSE);
    m_parent.asked.clear();
    Grab(combo.GetSafeHwnd());
    ASSERT_FALSE(m_parent.asked.empty());
    EXPECT_EQ(m_parent.asked.back().first, WM_CTLCOLORSTATIC);
}

// The edit's direct parent is the combo, which has to pass the request on to its own parent. The
// request must still name the edit, not the combo, so that a handler can tell them apart.
TEST_F(ComboColourTest, EditFieldsRequestReachesTheComboParent)
{
    CComboBox combo;
    Make(combo, CBS_DROPDOWN);
    combo.SetWindowText(kBlocks);
    combo.SetEditSel(-1, 0); // the text unselected, so it shows in the text colour
    CWnd* edit = combo.GetDlgItem(IDC_COMBO_EDIT);
    ASSERT_NE(edit, nullptr);
    m_parent.asked.clear();
    const CGrabbedImage image = Grab(edit->GetSafeHwnd());
    ASSERT_FALSE(m_parent.asked.empty());
    EXPECT_EQ(m_parent.asked.back(), std::make_pair(WM_CTLCOLOREDIT, edit->GetSafeHwnd()));
    // The inner field is lower than a separate edit, so three full rows of brush are enough.
    EXPECT_GT(CountColour(image, kBrush), image.width * 3);
    EXPECT_GT(CountColour(image, kText), 20);
}

// ---- Check boxes and radio buttons ----

struct ButtonCase
{
    const char* name;
    DWORD style;
    bool disable;
    bool asks; // with WM_CTLCOLORSTATIC, and paints with the answer
    bool textInAnswerColour; // a disabled label keeps its grey
};

// Check boxes and radio buttons in their plain, automatic and three-state forms ask as statics.
// Push buttons do not, and neither does a check box with BS_PUSHLIKE, which looks like one: the
// kind alone does not decide.
const ButtonCase kButtonCases[] = {
    {"CheckBox", BS_CHECKBOX, false, true, true},
    {"AutoCheckBox", BS_AUTOCHECKBOX, false, true, true},
    {"ThreeState", BS_3STATE, false, true, true},
    {"AutoThreeState", BS_AUTO3STATE, false, true, true},
    {"RadioButton", BS_RADIOBUTTON, false, true, true},
    {"AutoRadioButton", BS_AUTORADIOBUTTON, false, true, true},
    {"DisabledCheckBox", BS_AUTOCHECKBOX, true, true, false},
    {"DisabledRadioButton", BS_AUTORADIOBUTTON, true, true, false},
    {"PushButton", BS_PUSHBUTTON, false, false, false},
    {"DefPushButton", BS_DEFPUSHBUTTON, false, false, false},
    {"PushLikeCheckBox", BS_AUTOCHECKBOX | BS_PUSHLIKE, false, false, false},
};

class ButtonColourTest : public ::testing::TestWithParam<ButtonCase>
{
};

TEST_P(ButtonColourTest, AsksTheParentAsAStaticAndPaintsWithTheAnswer)
{
    const ButtonCase& c = GetParam();
    CColourParent parent;
    ASSERT_TRUE(parent.Make());
    CButton button;
    ASSERT_TRUE(button.Create(kBlocks, WS_CHILD | WS_VISIBLE | c.style, CRect(10, 10, 190, 34), &parent, 71));
    if (c.disable)
        button.EnableWindow(FALSE);
    parent.asked.clear();

    const CGrabbedImage image = Grab(button.GetSafeHwnd());
    // Searches the whole record and not just its last entry. A push button may send some other
    // request, and the test rules out just the static one naming this button.
    const bool askedAsStatic = std::find(parent.asked.begin(), parent.asked.end(),
                                         std::make_pair(UINT(WM_CTLCOLORSTATIC), button.GetSafeHwnd())) !=
                               parent.asked.end();
    EXPECT_EQ(askedAsStatic, c.asks);
    EXPECT_EQ(CountColour(image, kBrush) > image.width * 5, c.asks) << "the face in the parent's brush";
    EXPECT_EQ(CountColour(image, kBack) > 20, c.asks) << "behind the label in the background colour";
    // False for two reasons: push buttons do not take the answer, and disabled labels stay grey
    // although their face takes the brush.
    EXPECT_EQ(CountColour(image, kText) > 20, c.textInAnswerColour);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonColourTest, ::testing::ValuesIn(kButtonCases),
                         [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST(ControlColourTest, ACheckBoxInTransparentModeShowsTheBrushBehindItsLabel)
{
    CColourParent parent;
    ASSERT_TRUE(parent.Make());
    // With nothing drawn behind the label, the gaps between its blocks must show the yellow brush.
    parent.bkMode = TRANSPARENT;
    for (const DWORD kind : {DWORD(BS_AUTOCHECKBOX), DWORD(BS_AUTORADIOBUTTON)}) {
        CButton button;
        ASSERT_TRUE(button.Create(kBlocks, WS_CHILD | WS_VISIBLE | kind, CRect(10, 10, 190, 34), &parent, 72));
        const CGrabbedImage image = Grab(button.GetSafeHwnd());
        EXPECT_EQ(CountColour(image, kBack), 0) << "kind " << kind;
        EXPECT_GT(CountColour(image, kText), 20) << "kind " << kind;
        EXPECT_GT(CountColour(image, kBrush), image.width * 5) << "kind " << kind;
    }
}

TEST(ControlColourTest, ACheckBoxWithoutAnAnswerKeepsItsOwnLook)
{
    CColourParent asking;
    // This parent does not override the colour requests, so a button in it shows the default look
    // to compare with.
    CControlParent plain;
    ASSERT_TRUE(asking.Make());
    ASSERT_TRUE(plain.Make());
    asking.answer = false;
    for (const DWORD kind : {DWORD(BS_AUTOCHECKBOX), DWORD(BS_AUTO3STATE), DWORD(BS_AUTORADIOBUTTON)}) {
        CButton unanswered;
        CButton own;
        ASSERT_TRUE(unanswered.Create(kBlocks, WS_CHILD | WS_VISIBLE | kind, CRect(10, 10, 190, 34), &asking, 73));
        // The twin has the same text, style, rectangle and number, so the parent is the one
        // difference.
        ASSERT_TRUE(own.Create(kBlocks, WS_CHILD | WS_VISIBLE | kind, CRect(10, 10, 190, 34), &plain, 73));
        asking.asked.clear();
        const CGrabbedImage image = Grab(unanswered.GetSafeHwnd());
        EXPECT_FALSE(asking.asked.empty()) << "kind " << kind;
        // Compares complete images. Being asked and getting no answer must not change a single
        // pixel.
        EXPECT_EQ(image.pixels, Grab(own.GetSafeHwnd()).pixels) << "kind " << kind;
    }
}

// ---- Reflection ----

// An edit that colours itself (red brush) through the reflected request.
class CSelfColouredEdit : public CEdit
{
public:
    CBrush brush;
    // Counts the reflected requests, which shows whether the parent passed them back at all.
    int asked = 0;
    CSelfColouredEdit() { brush.CreateSolidBrush(RGB(255, 0, 0)); }

protected:
    // Called when the parent leaves the request to the default handling. It sets the text colour
    // and returns the brush, but leaves the background colour and mode as they are.
    HBRUSH CtlColor(CDC* pDC, UINT)
    {
        ++asked;
        pDC->SetTextColor(kText);
        return brush;
    }
    DECLARE_MESSAGE_MAP()
};

// The reflect entry is what connects CtlColor; without it the method is never called.
BEGIN_MESSAGE_MAP(CSelfColouredEdit, CEdit)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

// A parent with its own OnCtlColor that answers for list boxes only and
// leaves the rest to the default, which reflects to the control.
class CListColourParent : public CControlParent
{
public:
    CBrush brush;
    CListColourParent() { brush.CreateSolidBrush(kBrush); }

protected:
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
    {
        if (nCtlColor == CTLCOLOR_LISTBOX)
            return brush;
        // The base call is what reflects the request to the control. Returning a null brush here
        // instead would leave the control with its default look.
        return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CListColourParent, CControlParent)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

} // namespace

// Follows both ways through one parent: the edit's request is passed on, comes back to the edit
// and yields red, while the list box gets the parent's yellow directly.
TEST(ControlColourTest, ReflectionAnswersWhenTheParentLeavesItToTheDefault)
{
    CListColourParent parent;
    ASSERT_TRUE(parent.Make());
    CSelfColouredEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 190, 40), &parent, 61));
    edit.SetWindowText(kBlocks);
    const CGrabbedImage image = Grab(edit.GetSafeHwnd());
    EXPECT_GT(edit.asked, 0);
    EXPECT_GT(CountColour(image, RGB(255, 0, 0)), image.width * 5);
    EXPECT_GT(CountColour(image, kText), 20);

    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, CRect(10, 50, 190, 150), &parent, 62));
    const CGrabbedImage listImage = Grab(list.GetSafeHwnd());
    // The list is empty, so its centre shows the brush and no row background.
    EXPECT_EQ(listImage.Pixel(listImage.width / 2, listImage.height / 2), kBrush) << "the parent's own answer";
}

// CColourParent answers in WindowProc, before the default handling that would reflect the request.
// The edit's own handler must therefore not run at all, and no red may appear.
TEST(ControlColourTest, TheParentsAnswerComesBeforeReflection)
{
    CColourParent parent;
    ASSERT_TRUE(parent.Make());
    CSelfColouredEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 190, 40), &parent, 63));
    const CGrabbedImage image = Grab(edit.GetSafeHwnd());
    EXPECT_EQ(edit.asked, 0);
    EXPECT_EQ(CountColour(image, RGB(255, 0, 0)), 0);
    EXPECT_GT(CountColour(image, kBrush), image.width * 5);
}
