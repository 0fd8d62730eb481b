/*
 * Drives combo boxes as a dialog would and checks items, selection, notifications, owner drawing
 * and the size and place of the dropped list. The fixture's parent window records the notification
 * codes it receives; tests clear that record before an action and then compare the codes in order.
 * Input is sent to the widget behind the combo or to its list, while results are read back through
 * the MFC-style calls. Heights rest on one rule: the creation rectangle sets the room for dropping
 * down, not the height of the closed window.
 */
#include "platform/win/ComboBox.h"

#include "platform/win/Edit.h"
#include "platform/win/detail/ComboWidget.h"
#include "platform/win/tests/ControlParent.h"
#include "platform/testing/WinTest.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace {

using kavo::win::ComboWidget;

class CDrawnCombo : public CComboBox
{
public:
    std::vector<std::pair<UINT, UINT>> drawn; // (itemID, itemState)
    std::vector<UINT> measured;               // itemID of each WM_MEASUREITEM
    void DrawItem(LPDRAWITEMSTRUCT dis) override { drawn.emplace_back(dis->itemID, dis->itemState); }
    // Item -1 stands for the selection field. Its height differs from the rows' so that a test can
    // tell which of the two was used.
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override
    {
        measured.push_back(mis->itemID);
        mis->itemHeight = mis->itemID == static_cast<UINT>(-1) ? 30 : 24;
    }
};

class ComboBoxTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_parent.Make()); }

    void Make(CComboBox& combo, DWORD kind, UINT id = 1097)
    {
        // The rectangle is 200 pixels high, which becomes the height with the list down; the
        // closed combo is much lower.
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | kind, CRect(10, 10, 160, 210), &m_parent, id));
    }
    static ComboWidget* Widget(CComboBox& combo) { return ComboWidget::Of(&combo); }

    CControlParent m_parent;
};

} // namespace

TEST_F(ComboBoxTest, ItemsKeepTheirPlacesDataAndSelection)
{
    CComboBox sorted, plain;
    Make(sorted, CBS_DROPDOWNLIST | CBS_SORT, 1);
    Make(plain, CBS_DROPDOWNLIST, 2);
    for (LPCTSTR s : {L"delta", L"Alpha", L"charlie", L"bravo"}) {
        sorted.AddString(s);
        plain.AddString(s);
    }
    CString text;
    sorted.GetLBText(0, text);
    EXPECT_EQ(text, L"Alpha") << "a sorted combo ignores case";
    sorted.GetLBText(3, text);
    EXPECT_EQ(text, L"delta");
    plain.GetLBText(0, text);
    EXPECT_EQ(text, L"delta") << "an unsorted combo keeps the order of adding";

    // The list becomes delta, echo, Alpha, charlie, bravo. Index -1 appends, at 5, and 9 is
    // refused because it lies past the end of six items.
    EXPECT_EQ(plain.InsertString(1, L"echo"), 1);
    EXPECT_EQ(plain.InsertString(-1, L"last"), 5);
    EXPECT_EQ(plain.InsertString(9, L"far"), CB_ERR);
    plain.SetItemData(2, 0xDEADBEEF);
    EXPECT_EQ(plain.GetItemData(2), 0xDEADBEEFu);

    struct Find { int start; LPCTSTR text; bool exact; int expected; };
    // Alpha is at 2. The search begins after the start index, so starting at 2 reaches it last,
    // after wrapping. Neither search minds case; the exact one needs the whole text, so "alp"
    // fails there. An empty prefix matches the first item.
    const Find finds[] = {
        {-1, L"ALPHA", true, 2}, {-1, L"alp", true, CB_ERR}, {-1, L"alp", false, 2},
        {2, L"alpha", true, 2},   // the search wraps round to the start
        {-1, L"", false, 0},      {-1, L"zulu", false, CB_ERR},
    };
    for (const Find& f : finds)
        EXPECT_EQ(f.exact ? plain.FindStringExact(f.start, f.text) : plain.FindString(f.start, f.text), f.expected)
            << "find '" << CStringA(f.text).GetString() << "' after " << f.start;

    EXPECT_EQ(plain.SetCurSel(3), 3);
    EXPECT_EQ(plain.SelectString(-1, L"char"), 3);
    EXPECT_EQ(plain.GetCurSel(), 3);
    // The selected charlie moves from 3 to 2 when item 0 goes, so the index must be adjusted and
    // not merely kept.
    plain.DeleteString(0);
    EXPECT_EQ(plain.GetCurSel(), 2) << "the selection follows its item";
    plain.DeleteString(2);
    EXPECT_EQ(plain.GetCurSel(), CB_ERR) << "deleting the selected item clears the selection";
    EXPECT_EQ(plain.SetCurSel(99), CB_ERR);
    EXPECT_TRUE(m_parent.commands.empty()) << "changes made in code notify nobody";
}

TEST_F(ComboBoxTest, DropDownListChoiceNotifiesAsOnWindows)
{
    CComboBox combo;
    Make(combo, CBS_DROPDOWNLIST);
    for (LPCTSTR s : {L"one", L"two", L"three"})
        combo.AddString(s);
    combo.SetCurSel(0);
    ComboWidget* w = Widget(combo);
    ASSERT_NE(w, nullptr);
    CRect rc;
    combo.GetWindowRect(&rc);
    EXPECT_LT(rc.Height(), 40) << "the window is as high as its selection field";
    combo.GetDroppedControlRect(&rc);
    EXPECT_EQ(rc.Height(), 200) << "the creation height is the dropped list's";
    EXPECT_EQ(combo.SetDroppedWidth(50), 150) << "never narrower than the combo";
    EXPECT_EQ(combo.SetDroppedWidth(260), 260);

    // The click opens the list, and CBN_DROPDOWN must be the last code the parent has received by
    // then.
    ClickAt(w, QPoint(20, 5));
    ASSERT_TRUE(combo.GetDroppedState());
    ASSERT_FALSE(m_parent.commands.empty());
    EXPECT_EQ(m_parent.commands.back(), (std::pair<int, UINT>{1097, CBN_DROPDOWN}));
    EXPECT_EQ(w->List()->window()->width(), 260);
    m_parent.commands.clear();

    const QRect row = w->List()->ItemRect(2);
    SendMouse(w->List(), QEvent::MouseMove, row.center());
    // Releasing over a row chooses it, although the press was on the field and not on the list.
    // This is how a press, drag and release works.
    SendMouse(w->List(), QEvent::MouseButtonRelease, row.center());
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(combo.GetCurSel(), 2);
    // The order matters to handlers: the choice is confirmed, the list closes, and the change is
    // reported last.
    EXPECT_EQ(m_parent.Codes(), (std::vector<UINT>{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
    CString text;
    combo.GetWindowText(text);
    EXPECT_EQ(text, L"three");

    m_parent.commands.clear();
    combo.ShowDropDown(TRUE);
    // Escape reports a cancel in place of the confirmation, sends no CBN_SELCHANGE and leaves the
    // selection at 2.
    SendKey(w->List(), Qt::Key_Escape);
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(m_parent.Codes(), (std::vector<UINT>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_EQ(combo.GetCurSel(), 2);

    m_parent.commands.clear();
    SendKey(w, Qt::Key_Up);
    EXPECT_EQ(combo.GetCurSel(), 1) << "arrows on the closed field change the selection";
    EXPECT_EQ(m_parent.Codes(), (std::vector<UINT>{CBN_SELCHANGE}));
}

TEST_F(ComboBoxTest, EditFieldIsWindow1001AndReportsTyping)
{
    CComboBox combo;
    Make(combo, CBS_DROPDOWN | CBS_AUTOHSCROLL);
    combo.AddString(L"Camera 12");
    combo.AddString(L"12 Gate");
    CWnd* edit = combo.GetDlgItem(IDC_COMBO_EDIT);
    ASSERT_NE(edit, nullptr);
    wchar_t cls[32] = {};
    ::GetClassNameW(edit->GetSafeHwnd(), cls, 32);
    EXPECT_STREQ(cls, L"Edit");

    combo.SetCurSel(1);
    CString text;
    edit->GetWindowText(text);
    EXPECT_EQ(text, L"12 Gate") << "choosing an item fills the edit field";
    // The low word holds the start and the high word the end: 0 and 7, the length of "12 Gate".
    EXPECT_EQ(combo.GetEditSel(), static_cast<DWORD>(MAKELONG(0, 7))) << "and selects its text";
    EXPECT_TRUE(m_parent.commands.empty());

    // The system subclasses the field to follow what is typed.
    CEdit field;
    ASSERT_TRUE(field.SubclassDlgItem(IDC_COMBO_EDIT, &combo));
    field.SetSel(0, -1);
    // Replacing the selection counts as typing, so the parent gets both codes, the update before
    // the change. SetCurSel above sent none.
    field.ReplaceSel(L"Cam");
    EXPECT_EQ(m_parent.Codes(), (std::vector<UINT>{CBN_EDITUPDATE, CBN_EDITCHANGE}));
    combo.GetWindowText(text);
    EXPECT_EQ(text, L"Cam") << "the combo's text is the field's";
    EXPECT_EQ(combo.GetCurSel(), 1) << "typing alone does not change the selection";
    // Detaches the CEdit and leaves the window in place, since the combo still uses its field
    // below.
    field.UnsubclassWindow();

    CComboBox titled;
    ASSERT_TRUE(titled.CreateEx(0, L"ComboBox", L"typed", WS_CHILD | CBS_DROPDOWN, CRect(0, 0, 80, 100), &m_parent, 3));
    titled.GetWindowText(text);
    EXPECT_EQ(text, L"typed") << "the creation text fills the edit field";

    combo.SetWindowText(L"free text");
    combo.GetDlgItem(IDC_COMBO_EDIT)->GetWindowText(text);
    EXPECT_EQ(text, L"free text");
}

TEST_F(ComboBoxTest, OwnerDrawnFieldAndRowsGoThroughDrawItem)
{
    CDrawnCombo combo;
    Make(combo, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
    combo.AddString(L"a");
    combo.AddString(L"b");
    combo.SetCurSel(1);
    EXPECT_EQ(combo.GetItemHeight(-1), 30) << "the field's height comes from MeasureItem";
    CRect rc;
    combo.GetWindowRect(&rc);
    // The window adds 6 pixels of frame to the 30 of the field.
    EXPECT_EQ(rc.Height(), 36);

    ComboWidget* w = Widget(combo);
    // Grabbing the window forces a paint, and so a DrawItem call for the field with item 1 and
    // ODS_COMBOBOXEDIT.
    kavo::test::Grab(combo.GetSafeHwnd());
    ASSERT_FALSE(combo.drawn.empty());
    EXPECT_EQ(combo.drawn.back().first, 1u);
    EXPECT_TRUE(combo.drawn.back().second & ODS_COMBOBOXEDIT);

    // Cleared so that the two entries counted below come from the list's rows, drawn from top to
    // bottom.
    combo.drawn.clear();
    combo.ShowDropDown(TRUE);
    w->List()->grab();
    EXPECT_EQ(combo.GetItemHeight(0), 24);
    ASSERT_EQ(combo.drawn.size(), 2u);
    EXPECT_EQ(combo.drawn[1].first, 1u);
    EXPECT_TRUE(combo.drawn[1].second & ODS_SELECTED) << "the selected row";
    EXPECT_FALSE(combo.drawn[0].second & (ODS_SELECTED | ODS_COMBOBOXEDIT));
    // With fixed-height owner drawing, MeasureItem is asked once for the field and once for item
    // 0, whose answer serves both rows.
    EXPECT_EQ(combo.measured, (std::vector<UINT>{static_cast<UINT>(-1), 0u}));
    combo.ShowDropDown(FALSE);
}

namespace {

// room is the height in pixels available to the list and rows the number expected. Room for 50
// holds (50 - 2) / 16 = 3 rows, but a list with more items still shows up to five, so 8 items give
// 5 and 4 items give 4. Room for 200 holds 198 / 16 = 12, enough for 8 items, while 100 items stop
// at 12. An empty list keeps one row.
struct DropCase
{
    const char* name;
    int room;
    int count;
    int rows;
};

// Rows of 16 pixels; the list's frame adds 2.
constexpr DropCase kDropCases[] = {
    {"EmptyListOneRow", 50, 0, 1},
    {"FewItemsShrinkToFit", 50, 2, 2},
    {"ExactlyTheRoom", 50, 3, 3},
    {"ShortRoomStillFiveRows", 50, 8, 5},
    {"ShortRoomFewerThanFiveItemsShowsAll", 50, 4, 4},
    {"NoRoomAtAll", 0, 12, 5},
    {"AmpleRoomShowsEveryItem", 200, 8, 8},
    {"AmpleRoomScrollsTheRest", 200, 100, 12},
};

class DroppedListHeightTest : public ::testing::TestWithParam<DropCase>
{
};

TEST_P(DroppedListHeightTest, FollowsTheRoomTheItemsAndTheLeastRows)
{
    const DropCase& c = GetParam();
    EXPECT_EQ(kavo::win::DroppedListHeight(c.room, 16, c.count), c.rows * 16 + 2);
}

INSTANTIATE_TEST_SUITE_P(Combo, DroppedListHeightTest, ::testing::ValuesIn(kDropCases),
                         [](const ::testing::TestParamInfo<DropCase>& info) { return info.param.name; });

} // namespace

TEST_F(ComboBoxTest, DroppedListTakesItsHeightFromTheCreationHeight)
{
    // As the skin loader makes them: the field's rectangle lengthened by 50 pixels.
    CComboBox skinned;
    CComboBox tall;
    // The rectangle is 70 pixels high in total, too little for five rows once the field is taken
    // off, so the least number of rows applies. The other combo has 200 and shows its 8 items.
    ASSERT_TRUE(skinned.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(10, 10, 160, 30 + 50),
                               &m_parent, 4));
    Make(tall, CBS_DROPDOWNLIST, 5);
    for (CComboBox* combo : {&skinned, &tall})
        for (int i = 0; i < 8; ++i)
            combo->AddString(CString(L"item ") + static_cast<wchar_t>(L'1' + i));

    for (const auto& [combo, rows] : {std::pair{&skinned, 5}, std::pair{&tall, 8}}) {
        ComboWidget* w = Widget(*combo);
        combo->ShowDropDown(TRUE);
        // Both heights are read while the list is open, and the list is closed before the check.
        const int height = w->List()->window()->height();
        const int item = combo->GetItemHeight(0);
        combo->ShowDropDown(FALSE);
        EXPECT_EQ(height, rows * item + 2) << combo->GetDlgCtrlID();
    }
}

// A combo placed anew with the room of about a dozen rows before every
// opening, its selection field then set to 13 pixels (as a list cell's combo
// is): every opening shows as many rows as the room holds, the first as the
// later ones, however much longer the list.
TEST_F(ComboBoxTest, AFieldHeightSetAfterPlacingLeavesTheDropRoom)
{
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, 0, 0), &m_parent, 6));
    for (int i = 0; i < 20; ++i)
        combo.AddString(CString(L"mode ") + static_cast<wchar_t>(L'a' + i));
    // The height given to MoveWindow, which covers the field as well as the list.
    constexpr int kRoom = 12 * 19;
    std::vector<int> rows;
    for (int opening = 0; opening < 3; ++opening) {
        // The order is the point of the test: MoveWindow sets the room and SetItemHeight then
        // shrinks the field. If the second step took the shrunken window as the new room, the list
        // would fall back to five rows.
        combo.MoveWindow(10, 10, 120, kRoom);
        combo.ShowWindow(SW_SHOW);
        combo.SetItemHeight(-1, 13);
        combo.ShowDropDown(TRUE);
        const int item = combo.GetItemHeight(0);
        rows.push_back((Widget(combo)->List()->window()->height() - 2) / item);
        combo.ShowDropDown(FALSE);
        combo.ShowWindow(SW_HIDE);
        CRect face;
        combo.GetWindowRect(&face);
        // What remains for rows is the room less the closed window and the 2 pixels of list frame,
        // rounded down to whole rows.
        EXPECT_EQ(rows.back(), (kRoom - face.Height() - 2) / item) << "opening " << opening;
    }
    // More than five shows that the room was used and not the fallback for short rooms.
    EXPECT_GT(rows[0], 5);
    EXPECT_EQ(rows, std::vector<int>(3, rows[0]));
}

TEST_F(ComboBoxTest, ListOpensAboveWhenTheScreenEndsBelow)
{
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // A QRect's bottom() is its last row, so bottom() + 1 - 100 puts a parent of height 100
    // exactly on the lower edge of the work area. The combo then has less than 90 pixels beneath
    // it, too few for the list.
    m_parent.MoveWindow(0, work.bottom() + 1 - 100, 400, 100);
    CComboBox combo;
    Make(combo, CBS_DROPDOWNLIST);
    for (int i = 0; i < 8; ++i)
        combo.AddString(L"item");
    CRect face;
    combo.GetWindowRect(&face);
    combo.ShowDropDown(TRUE);
    const QRect list = Widget(combo)->List()->window()->geometry();
    combo.ShowDropDown(FALSE);
    // The list's last row must touch the top of the field, with no gap and no overlap.
    EXPECT_EQ(list.bottom() + 1, face.top);
    EXPECT_GE(list.top(), work.top());
}
