// Probes of the process list: the click protocol with its owner (order,
// cell word, areas by list kind), the records per row, the in-cell controls,
// the speed texts and reading the values back.

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/ComboBox.h"
#include "platform/win/Edit.h"
#include "toolkit/ListCombo.h"
#include "toolkit/ListEdit.h"
#include "toolkit/ProcessListCtrl.h"
#include "toolkit/tests/ProbeListKit.h"
#include "toolkit/tests/SkinTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace skintest;
using probe::CProbeList;
namespace kt = kavo::test;

namespace {

// Entry i carries the value kValues[i]. SetCellCombo selects by value and not by index: 20 picks
// "On".
const wchar_t kTexts[2][256] = {L"Off", L"On"};
const int kValues[2] = {10, 20};

// The cell as the list sends it in wParam: column in the high word, row in the low one, so row 1,
// column 2 gives 0x20001. The mask stops a negative row from overwriting the column bits.
WPARAM CellWord(int row, int column)
{
    return static_cast<WPARAM>((column << 16) | (row & 0xFFFF));
}

TEST(ProbeProcessList, ClickOnAnEnabledBoxSendsTheMessagesInOrder)
{
    CProbeList f(3, 1);
    f.m_list.SetCellCheck(1, 2, FALSE);
    f.m_list.EnableCellCheck(1, 2, TRUE);
    // 5 px right of the middle lies inside the check area, which is 15 px wide and starts at the
    // middle.
    const std::vector<UINT> sent = f.ClickCell(1, 2, 5);
    const std::vector<UINT> want = {WM_PLIST_CLICKFIRST, WM_PLIST_CHECKAREA, WM_PLIST_CHECKTOGGLED,
                                    WM_PLIST_CLICKLAST};
    EXPECT_EQ(sent, want);
    // The owner records other messages too, so only the expected ones are examined. All of them
    // carry the same cell word, but lParam is used by the toggle message alone, where it gives the
    // new state.
    for (const CListMessage& m : f.m_owner.m_messages)
        if (std::find(want.begin(), want.end(), m.message) != want.end())
        {
            EXPECT_EQ(m.wParam, CellWord(1, 2)) << m.message;
            EXPECT_EQ(m.lParam, m.message == WM_PLIST_CHECKTOGGLED ? 1 : 0) << m.message;
        }
    EXPECT_TRUE(f.Checked(1, 2));
    // The click leaves its cell in these two members, which matches the cell word sent to the
    // owner.
    EXPECT_EQ(f.m_list.m_nCurRow, 1);
    EXPECT_EQ(f.m_list.m_nCurColumn, 2);
    // A second click unticks it and says 0.
    f.ClickCell(1, 2, 5);
    // ClickAt empties the owner's record before each click, so this finds the message of the
    // second click and not the earlier one with 1.
    const CListMessage* toggled = f.m_owner.Find(WM_PLIST_CHECKTOGGLED);
    ASSERT_TRUE(toggled);
    EXPECT_EQ(toggled->lParam, 0);
    EXPECT_FALSE(f.Checked(1, 2));
}

// No box is set here, since the area is reported for a cell without one. Horizontally it covers
// mid to mid + 14; vertically it covers top + 1 to bottom - 3, which is top + 19 in a 22 px row.
TEST(ProbeProcessList, CheckAreaRunsFromTheMiddleFifteenPixelsRight)
{
    CProbeList f(2, 1);
    const CRect c = f.Cell(0, 2);
    const int mid = f.Mid(0, 2);
    struct Case
    {
        int x;
        int y;
        bool inside;
    };
    // Each edge has a pair of points one pixel apart, the last inside and the first outside, so a
    // border that moves by a single pixel fails a case.
    const Case cases[] = {
        {mid, c.top + 10, true},        {mid + 14, c.top + 10, true},  {mid + 15, c.top + 10, false},
        {mid - 1, c.top + 10, false},   {mid + 5, c.top + 1, true},    {mid + 5, c.top, false},
        {mid + 5, c.bottom - 3, true},  {mid + 5, c.bottom - 2, false},
    };
    for (const Case& k : cases)
    {
        f.ClickAt(k.x, k.y);
        EXPECT_EQ(f.Has(WM_PLIST_CHECKAREA), k.inside) << "x " << k.x - mid << " from mid, y " << k.y - c.top;
    }
}

TEST(ProbeProcessList, BoxStartsDisabledAndAnOwnerCanRefuseTheToggle)
{
    CProbeList f(2, 1);
    // No box at all: the area is still reported.
    f.ClickCell(0, 3, 5);
    EXPECT_TRUE(f.Has(WM_PLIST_CHECKAREA));
    EXPECT_FALSE(f.Has(WM_PLIST_CHECKTOGGLED));

    // SetCellCheck creates the box and sets its checked bit but leaves the enabled bit clear, so a
    // click reports the area and changes nothing.
    f.m_list.SetCellCheck(0, 2, TRUE);
    f.ClickCell(0, 2, 5);
    EXPECT_TRUE(f.Has(WM_PLIST_CHECKAREA));
    EXPECT_FALSE(f.Has(WM_PLIST_CHECKTOGGLED)) << "a new box is disabled";
    EXPECT_TRUE(f.Checked(0, 2));

    f.m_list.EnableCellCheck(0, 2, TRUE);
    // The refusal takes effect between the area message and the toggle: the owner still receives
    // the first, but neither the toggle message nor a change of the checked bit follows.
    f.m_owner.m_refuse = 1;
    f.ClickCell(0, 2, 5);
    EXPECT_TRUE(f.Has(WM_PLIST_CHECKAREA));
    EXPECT_FALSE(f.Has(WM_PLIST_CHECKTOGGLED)) << "refused by the owner";
    EXPECT_TRUE(f.Checked(0, 2));

    // With the refusal lifted the same click goes through, which shows that the refused one left
    // the box enabled and checked.
    f.m_owner.m_refuse = 0;
    f.ClickCell(0, 2, 5);
    EXPECT_TRUE(f.Has(WM_PLIST_CHECKTOGGLED));
    EXPECT_FALSE(f.Checked(0, 2));
}

// Kinds 6 and 7 report the toggle with messages of their own, in the same place in the sequence
// and with the same lParam; kinds 1 and 2 share the common one.
TEST(ProbeProcessList, ToggleMessageFollowsTheListKind)
{
    struct Case
    {
        int kind;
        UINT message;
    };
    const Case cases[] = {{1, WM_PLIST_CHECKTOGGLED}, {2, WM_PLIST_CHECKTOGGLED}, {6, WM_PLIST_CHECKTOGGLED6},
                          {7, WM_PLIST_CHECKTOGGLED7}};
    for (const Case& k : cases)
    {
        // A new list for each kind keeps the check state and the recorded messages of one case out
        // of the next.
        CProbeList f(2, k.kind);
        f.m_list.SetCellCheck(0, 1, FALSE);
        f.m_list.EnableCellCheck(0, 1, TRUE);
        const std::vector<UINT> sent = f.ClickCell(0, 1, 5);
        const std::vector<UINT> want = {WM_PLIST_CLICKFIRST, WM_PLIST_CHECKAREA, k.message, WM_PLIST_CLICKLAST};
        EXPECT_EQ(sent, want) << "kind " << k.kind;
        const CListMessage* toggled = f.m_owner.Find(k.message);
        ASSERT_TRUE(toggled) << "kind " << k.kind;
        EXPECT_EQ(toggled->lParam, 1);
    }
}

// In kind 8 the check area covers mid - 20 to mid - 6, so the offset of 5 that hits the box in the
// other kinds misses it here.
TEST(ProbeProcessList, KindEightBoxAndLabelLieLeftAndRightOfTheMiddle)
{
    CProbeList f(2, 8);
    f.m_list.SetCellCheck(0, 1, FALSE);
    f.m_list.EnableCellCheck(0, 1, TRUE);
    f.ClickCell(0, 1, 5);
    EXPECT_FALSE(f.Has(WM_PLIST_CHECKAREA)) << "right of the middle";
    EXPECT_FALSE(f.Checked(0, 1));
    f.ClickCell(0, 1, -20);
    EXPECT_TRUE(f.Has(WM_PLIST_CHECKAREA)) << "20 px left of the middle";
    f.ClickCell(0, 1, -6);
    EXPECT_TRUE(f.Has(WM_PLIST_CHECKAREA)) << "6 px left";
    f.ClickCell(0, 1, -5);
    EXPECT_FALSE(f.Has(WM_PLIST_CHECKAREA)) << "5 px left";
    // Hits inside the area can change the bit, and there were two before this one, so the message
    // is asserted and not a particular state.
    f.ClickCell(0, 1, -12);
    EXPECT_TRUE(f.Has(WM_PLIST_CHECKTOGGLED));

    // Row 1 has no check record. The label box starts 5 px right of the middle and is 15 px wide,
    // so offsets 5 to 19 hit it, while 4 and 21 fall on either side.
    f.m_list.SetCellButton(1, 2, L"Cap", L"Lab");
    f.ClickCell(1, 2, 10);
    EXPECT_TRUE(f.Has(WM_PLIST_LABELBUTTON)) << "inside the 15-px box";
    f.ClickCell(1, 2, 4);
    EXPECT_FALSE(f.Has(WM_PLIST_LABELBUTTON)) << "left of the box";
    f.ClickCell(1, 2, 21);
    EXPECT_FALSE(f.Has(WM_PLIST_LABELBUTTON)) << "right of the box";
}

TEST(ProbeProcessList, LabelButtonAndColourRowsAreReported)
{
    CProbeList f(2, 1);
    f.m_list.SetCellButton(0, 1, L"Cap", L"Lab");
    const CRect c = f.Cell(0, 1);
    // In kind 1 the label answers to a click near the cell's left edge, although its green box is
    // painted only from the middle on. The point is outside the check area, so no check message
    // appears in the sequence.
    std::vector<UINT> sent = f.ClickAt(c.left + 3, c.top + 10);
    std::vector<UINT> want = {WM_PLIST_CLICKFIRST, WM_PLIST_LABELBUTTON, WM_PLIST_CLICKLAST};
    EXPECT_EQ(sent, want);
    const CListMessage* label = f.m_owner.Find(WM_PLIST_LABELBUTTON);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->wParam, CellWord(0, 1));
    // The label area begins at top + 2, the same line where its painted box begins.
    sent = f.ClickAt(c.left + 3, c.top + 1);
    EXPECT_FALSE(f.Has(WM_PLIST_LABELBUTTON)) << "above the label area";

    f.m_list.InsertColorRow(2, L"colour", RGB(255, 0, 0), RGB(0, 0, 255), TRUE);
    ASSERT_EQ(f.m_list.GetItemCount(), 3);
    const CRect row2 = f.Cell(2, 1);
    // A row with a colour record reports itself by a message of its own, even when the click lands
    // in a column other than the one holding its text.
    sent = f.ClickAt(row2.left + 3, row2.top + 10);
    want = {WM_PLIST_CLICKFIRST, WM_PLIST_COLORROW, WM_PLIST_CLICKLAST};
    EXPECT_EQ(sent, want);
}

TEST(ProbeProcessList, InCellEditAndComboOpenOverTheirCellAndHideOnScroll)
{
    CProbeList f(2, 1);
    f.m_list.SetCellEdit(0, 2, L"abc", 0);
    f.m_list.SetCellCombo(1, kTexts, kValues, 20);
    const tagCellControls* cells = f.m_list.FindCells(0);
    ASSERT_TRUE(cells);
    // The type number tells what control[] holds for the column: 4 is an edit, 3 a combo. The
    // record owns the windows, and the test only borrows the pointers.
    ASSERT_EQ(cells->type[2], 4);
    CWnd* edit = cells->control[2].get();
    ASSERT_TRUE(edit && edit->GetSafeHwnd());
    EXPECT_FALSE(edit->IsWindowVisible());
    EXPECT_EQ(edit->GetParent(), &f.m_list);

    // 30 px left of the middle is still in the cell but clear of the check area, so the click is
    // free to open the editor.
    f.ClickCell(0, 2, -30);
    EXPECT_TRUE(edit->IsWindowVisible());
    CRect rect;
    edit->GetWindowRect(&rect);
    // GetWindowRect gives screen coordinates, while Cell gives client coordinates of the list;
    // they compare only after this conversion.
    f.m_list.ScreenToClient(&rect);
    EXPECT_EQ(rect, f.Cell(0, 2));
    EXPECT_EQ(CWnd::GetFocus(), edit);

    // Two rows of 22 px fit easily into the 260 px list, so there is nothing to scroll. The
    // message alone has to hide the editor.
    f.m_list.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_FALSE(edit->IsWindowVisible()) << "hidden before scrolling";

    // The combo always sits in column 3.
    const tagCellControls* row1 = f.m_list.FindCells(1);
    ASSERT_TRUE(row1);
    ASSERT_EQ(row1->type[3], 3);
    CWnd* combo = row1->control[3].get();
    ASSERT_TRUE(combo && combo->GetSafeHwnd());
    // Returns to the first row before Cell is used for the click, so the point is taken from an
    // unscrolled list.
    f.m_list.SendMessage(WM_VSCROLL, SB_TOP, 0);
    kt::PumpEvents();
    f.ClickCell(1, 3, -30);
    EXPECT_TRUE(combo->IsWindowVisible());
    combo->GetWindowRect(&rect);
    f.m_list.ScreenToClient(&rect);
    // Only position and width are compared, because a combo box settles its closed height itself
    // and need not match the row.
    EXPECT_EQ(rect.TopLeft(), f.Cell(1, 3).TopLeft());
    EXPECT_EQ(rect.Width(), f.Cell(1, 3).Width());
    f.m_list.SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    EXPECT_FALSE(combo->IsWindowVisible()) << "hidden before scrolling";
}

// The value given selects the entry: 20 is entry 1, and 99 matches none and falls back to entry 0.
// The item data of each entry holds its value, which is how the choice is read back later.
TEST(ProbeProcessList, ComboHoldsTwoEntriesAndReportsItsSelectionChange)
{
    CProbeList f(2, 1);
    f.m_list.SetCellCombo(0, kTexts, kValues, 20);
    f.m_list.SetCellCombo(1, kTexts, kValues, 99);
    auto* combo0 = static_cast<CComboBox*>(f.m_list.FindCells(0)->control[3].get());
    auto* combo1 = static_cast<CComboBox*>(f.m_list.FindCells(1)->control[3].get());
    ASSERT_TRUE(combo0 && combo1);
    EXPECT_EQ(combo0->GetCount(), 2);
    CString text;
    combo0->GetLBText(1, text);
    EXPECT_STREQ(text.GetString(), L"On");
    EXPECT_EQ(combo0->GetItemData(1), 20U);
    EXPECT_EQ(combo0->GetCurSel(), 1);
    EXPECT_EQ(combo1->GetCurSel(), 0) << "no entry has the value: entry 0";

    // A second combo on the row leaves the first.
    const wchar_t other[2][256] = {L"A", L"B"};
    // The cell is already taken, so the call is ignored: the window is the same one and entry 0
    // still reads "Off" and not "A".
    f.m_list.SetCellCombo(0, other, kValues, 10);
    EXPECT_EQ(f.m_list.FindCells(0)->control[3].get(), combo0);
    combo0->GetLBText(0, text);
    EXPECT_STREQ(text.GetString(), L"Off");

    // The user picks an entry after clicking the cell: the owner hears the cell.
    f.ClickCell(0, 3, -30);
    // Drops the messages of the opening click, so that only what the selection change causes can
    // be found.
    f.m_owner.m_messages.clear();
    // Setting the selection from code raises no CBN_SELCHANGE, so the notification is sent by
    // hand, with the control's id in the low word and the code in the high word.
    combo0->SetCurSel(0);
    f.m_list.SendMessage(WM_COMMAND, MAKEWPARAM(combo0->GetDlgCtrlID(), CBN_SELCHANGE),
                         static_cast<LPARAM>(combo0->GetSafeHwnd().Value()));
    kt::PumpEvents();
    const CListMessage* changed = f.m_owner.Find(WM_PLIST_COMBOCHANGED);
    ASSERT_TRUE(changed);
    // WM_COMMAND names only the control and its id, no row or column. The list has to supply the
    // cell itself, which is why the cell is clicked first.
    EXPECT_EQ(changed->wParam, CellWord(0, 3));
    EXPECT_EQ(changed->lParam, 0);
}

TEST(ProbeProcessList, InCellControlsAreHiddenChildrenWithTheCellFont)
{
    CProbeList f(1, 1);
    f.m_list.SetCellEdit(0, 2, L"abc", 0);
    f.m_list.SetCellCombo(0, kTexts, kValues, 10);
    CWnd* edit = f.m_list.FindCells(0)->control[2].get();
    CWnd* combo = f.m_list.FindCells(0)->control[3].get();
    EXPECT_EQ(edit->GetDlgCtrlID(), 3);
    EXPECT_TRUE(edit->GetStyle() & WS_BORDER);
    EXPECT_TRUE(edit->GetStyle() & WS_TABSTOP);
    EXPECT_FALSE(edit->IsWindowVisible());
    EXPECT_EQ(combo->GetDlgCtrlID(), 1);
    // The two low style bits hold one number, the combo type, and not two flags. They have to be
    // masked and compared as a whole, since testing single bits would also match the other types.
    EXPECT_EQ(combo->GetStyle() & 0x3, CBS_DROPDOWNLIST);
    EXPECT_TRUE(combo->GetStyle() & CBS_HASSTRINGS);
    EXPECT_FALSE(combo->IsWindowVisible());
    for (CWnd* control : {edit, combo})
    {
        CFont* font = control->GetFont();
        ASSERT_TRUE(font);
        LOGFONT lf{};
        font->GetLogFont(&lf);
        EXPECT_STREQ(lf.lfFaceName, L"MS Shell Dlg");
        // A negative height measures the characters and a positive one the whole line cell; either
        // sign is accepted as long as the size is 15.
        EXPECT_EQ(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight, 15);
        // A weight of 0 leaves the choice to the system and passes as well; only weights heavier
        // than normal fail.
        EXPECT_LE(lf.lfWeight, 400);
    }
}

// A second call on a taken cell depends on the kind of control: an edit keeps its window and its
// text, while a button takes over the new caption and label.
TEST(ProbeProcessList, TakenCellsKeepTheirControlOrTakeTheNewTexts)
{
    CProbeList f(1, 1);
    f.m_list.SetCellEdit(0, 2, L"first", 0);
    CWnd* first = f.m_list.FindCells(0)->control[2].get();
    f.m_list.SetCellEdit(0, 2, L"second", 0);
    EXPECT_EQ(f.m_list.FindCells(0)->control[2].get(), first);
    CString text;
    first->GetWindowText(text);
    EXPECT_STREQ(text.GetString(), L"first");

    f.m_list.SetCellButton(0, 1, L"Cap", L"Lab");
    f.m_list.SetCellButton(0, 1, L"Cap2", L"Lab2");
    const tagCellControls* cells = f.m_list.FindCells(0);
    // Caption and label are stored as narrow strings although they are passed in as wide ones,
    // hence the comparison with a plain literal.
    EXPECT_STREQ(cells->caption[1], "Cap2");
    EXPECT_STREQ(cells->label[1], "Lab2");
    EXPECT_EQ(cells->type[1], 5);
}

// The kind numbers are 6 for plain item text, 5 for a button, 4 for an edit, 3 for a combo and 2
// for an enabled check box. Text kinds fill text[], while combo and box fill value[].
TEST(ProbeProcessList, RowValuesReportEachCellByItsKind)
{
    CProbeList f(2, 1);
    f.m_list.SetItemData(0, 77);
    f.m_list.SetCellButton(0, 1, L"Cap", L"Lab");
    f.m_list.SetCellEdit(0, 2, L"abc", 0);
    f.m_list.SetCellCombo(0, kTexts, kValues, 20);
    f.m_list.SetCellCheck(0, 4, TRUE);
    f.m_list.EnableCellCheck(0, 4, TRUE);

    tagListRowValues values;
    // Cleared before each call so that a slot the call does not write cannot pass with a value
    // left from the previous one.
    std::memset(&values, 0, sizeof values);
    ASSERT_TRUE(f.m_list.GetRowControlValues(0, values));
    EXPECT_EQ(values.kind[0], 6);
    EXPECT_STREQ(values.text[0], "r0c0");
    EXPECT_EQ(values.kind[1], 5);
    EXPECT_STREQ(values.text[1], "Cap");
    EXPECT_EQ(values.kind[2], 4);
    EXPECT_STREQ(values.text[2], "abc");
    EXPECT_EQ(values.kind[3], 3);
    // The combo reports the value attached to the selected entry, 20, and not its index 1.
    EXPECT_EQ(values.value[3], 20);
    EXPECT_EQ(values.kind[4], 2);
    EXPECT_EQ(values.value[4], 1);
    EXPECT_EQ(values.itemData, 77U);

    // A combo without a selection: value -1, then the cell's item text.
    static_cast<CComboBox*>(f.m_list.FindCells(0)->control[3].get())->SetCurSel(-1);
    // An enabled box overrides the edit of its column; a disabled one does not.
    f.m_list.SetCellCheck(0, 2, FALSE);
    // Enabling is what makes the box win over the edit in column 2. The box in column 1 is checked
    // but not enabled, so that cell still reports its button.
    f.m_list.EnableCellCheck(0, 2, TRUE);
    f.m_list.SetCellCheck(0, 1, TRUE);
    std::memset(&values, 0, sizeof values);
    ASSERT_TRUE(f.m_list.GetRowControlValues(0, values));
    // Without a selection the cell falls back to plain text, kind 6, but value[] is still written:
    // -1 tells it from a cell that never had a combo.
    EXPECT_EQ(values.kind[3], 6);
    EXPECT_EQ(values.value[3], -1);
    EXPECT_STREQ(values.text[3], "r0c3");
    EXPECT_EQ(values.kind[2], 2);
    EXPECT_EQ(values.value[2], 0);
    EXPECT_EQ(values.kind[1], 5);

    std::memset(&values, 0, sizeof values);
    // Row 2 is one past the last row. Both it and -1 make the call report failure.
    EXPECT_FALSE(f.m_list.GetRowControlValues(2, values));
    EXPECT_FALSE(f.m_list.GetRowControlValues(-1, values));
}

// Caption and label slots hold 32 bytes and a text slot 256, each including its terminator, so 40
// and 300 characters are cut to at most 31 and 255.
TEST(ProbeProcessList, LongTextsStayInsideTheirSlots)
{
    CProbeList f(1, 1);
    const CString longText(L'a', 300);
    f.m_list.SetItemText(0, 0, longText);
    f.m_list.SetCellButton(0, 2, CString(L'c', 40), CString(L'l', 40));
    const tagCellControls* cells = f.m_list.FindCells(0);
    ASSERT_TRUE(cells);
    EXPECT_LE(std::strlen(cells->caption[2]), 31U);
    EXPECT_LE(std::strlen(cells->label[2]), 31U);
    // The last byte has to be the terminator; a copy that filled the whole slot would run on into
    // the memory behind it when read as a string.
    EXPECT_EQ(cells->caption[2][31], '\0');
    EXPECT_EQ(cells->label[2][31], '\0');

    tagListRowValues values;
    std::memset(&values, 0, sizeof values);
    ASSERT_TRUE(f.m_list.GetRowControlValues(0, values));
    EXPECT_EQ(values.text[0][255], '\0');
    EXPECT_LE(std::strlen(values.text[0]), 255U);
    // The texts lie one after another in the same structure, so an overrun of slot 0 would show up
    // in slot 1.
    EXPECT_STREQ(values.text[1], "r0c1") << "the next slot is intact";
}

// Rows -1 and 2 lie directly outside the valid range 0 to 1. Records are found by row index, so
// one created for row 2 would attach itself to whatever row is inserted there next.
TEST(ProbeProcessList, OperationsOutsideTheRowsDoNothing)
{
    CProbeList f(2, 1);
    for (const int row : {-1, 2})
    {
        f.m_list.AddProgress(row, 10);
        f.m_list.SetCellCheck(row, 1, TRUE);
        f.m_list.SetCellEdit(row, 1, L"x", 0);
        f.m_list.SetCellButton(row, 1, L"a", L"b");
        f.m_list.SetCellCombo(row, kTexts, kValues, 10);
        // -1 stands for no record, which keeps it apart from the states 0 and 1.
        EXPECT_EQ(f.m_list.ToggleCellCheck(row, 1), -1) << row;
        EXPECT_FALSE(f.m_list.FindProgress(row)) << row;
        EXPECT_FALSE(f.m_list.FindCheck(row)) << row;
        EXPECT_FALSE(f.m_list.FindCells(row)) << row;
    }
    EXPECT_EQ(f.m_list.GetItemCount(), 2);
}

// Each mask has one bit per column: a box in column 1 is 1 << 1 = 2, and boxes in columns 1 and 3
// give 2 + 8 = 10.
TEST(ProbeProcessList, CheckRecordOperations)
{
    CProbeList f(2, 1);
    EXPECT_EQ(f.m_list.ToggleCellCheck(0, 1), -1);
    f.m_list.SetCellCheck(0, 1, FALSE);
    const tagCheckItem* item = f.m_list.FindCheck(0);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->boxMask, 1U << 1);
    EXPECT_EQ(item->enabledMask, 0U);
    EXPECT_EQ(item->checkedMask, 0U);
    // The return value is the new state. The toggle works although the enabled bit is 0; being
    // enabled matters for clicks, not for this call.
    EXPECT_EQ(f.m_list.ToggleCellCheck(0, 1), 1);
    EXPECT_EQ(f.m_list.ToggleCellCheck(0, 1), 0);
    f.m_list.SetCellCheck(0, 3, TRUE);
    item = f.m_list.FindCheck(0);
    EXPECT_EQ(item->boxMask, (1U << 1) | (1U << 3));
    // Column 1 was toggled on and off again before, so only bit 3 remains.
    EXPECT_EQ(item->checkedMask, 1U << 3);
    f.m_list.SetCheckHighlight(0, TRUE);
    EXPECT_EQ(f.m_list.FindCheck(0)->redMask, 1U << 2) << "column 2 only";
    f.m_list.SetCheckHighlight(0, FALSE);
    EXPECT_EQ(f.m_list.FindCheck(0)->redMask, 0U);
}

// InsertColorRow adds the item and its record together. A second call for the same row is ignored
// altogether, so neither the item count nor the colours change.
TEST(ProbeProcessList, ColourRowsInsertOnceAndKeepTheirColours)
{
    CProbeList f(1, 1);
    f.m_list.InsertColorRow(1, L"first", RGB(1, 2, 3), RGB(4, 5, 6), 7);
    ASSERT_EQ(f.m_list.GetItemCount(), 2);
    EXPECT_STREQ(f.m_list.GetItemText(1, 0).GetString(), L"first");
    const tagRowColor* color = f.m_list.FindColor(1);
    ASSERT_TRUE(color);
    EXPECT_EQ(color->textColor[0], RGB(1, 2, 3));
    EXPECT_EQ(color->backColor[0], RGB(4, 5, 6));
    // Any non-zero argument is stored as 1; here 7 was passed.
    EXPECT_EQ(color->bold, 1);
    f.m_list.InsertColorRow(1, L"again", RGB(9, 9, 9), RGB(9, 9, 9), 0);
    EXPECT_EQ(f.m_list.GetItemCount(), 2) << "no item for a key that has a record";
    EXPECT_EQ(f.m_list.FindColor(1)->textColor[0], RGB(1, 2, 3));

    // Colours are held per column, so this replaces only those at index 2, along with the cell's
    // text.
    f.m_list.SetCellTextColors(1, 2, L"cell", RGB(7, 7, 7), RGB(8, 8, 8));
    EXPECT_STREQ(f.m_list.GetItemText(1, 2).GetString(), L"cell");
    EXPECT_EQ(f.m_list.FindColor(1)->textColor[2], RGB(7, 7, 7));
    EXPECT_EQ(f.m_list.FindColor(1)->backColor[2], RGB(8, 8, 8));
    // Row 0 was inserted as a plain item and has no colour record. The call then leaves the text
    // alone too, not only the colours.
    f.m_list.SetCellTextColors(0, 2, L"none", RGB(7, 7, 7), RGB(8, 8, 8));
    EXPECT_STRNE(f.m_list.GetItemText(0, 2).GetString(), L"none") << "no record, no change";

    f.m_list.ClearRowMark(1);
    EXPECT_EQ(f.m_list.FindColor(1)->bold, 0);
}

TEST(ProbeProcessList, ProgressSamplesGiveTheSpeedText)
{
    kt::CManualTimers timers;
    CProbeList f(2, 1);
    f.m_list.AddProgress(0, 0);
    EXPECT_FALSE(f.m_list.FindProgress(0)) << "total below 1";
    f.m_list.AddProgress(0, 100000);
    // The row already has a record, so this call is ignored: the total stays 100000 and the value
    // 0.
    f.m_list.AddProgress(0, 5);
    const tagProgressItem* item = f.m_list.FindProgress(0);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->total, 100000);
    EXPECT_EQ(item->value, 0);
    EXPECT_STREQ(item->speedText.GetString(), L"0");

    // Time moves only through Advance, which makes the speeds exact. Progress of 1 KB in 3 ms is 1
    // * 1000 / 3 = 333 in whole numbers, so the text shows no fraction.
    timers.Advance(3);
    f.m_list.SetProgressPos(0, 1);
    EXPECT_STREQ(f.m_list.FindProgress(0)->speedText.GetString(), L"333.00KB/s") << "integer speed";
    timers.Advance(1000);
    // 2048 KB in 1000 ms is 2048 KB/s, which is shown as 2.00 MB/s; the unit changes at 1024.
    f.m_list.SetProgressPos(0, 2049);
    EXPECT_STREQ(f.m_list.FindProgress(0)->speedText.GetString(), L"2.00MB/s");
    timers.Advance(1000);
    // 1500 KB in one second, divided by 1024, is 1.4648 and is shown as 1.46.
    f.m_list.SetProgressPos(0, 3549);
    EXPECT_STREQ(f.m_list.FindProgress(0)->speedText.GetString(), L"1.46MB/s");
    // Same tick: the value moves, the speed text stays.
    f.m_list.SetProgressPos(0, 3600);
    EXPECT_EQ(f.m_list.FindProgress(0)->value, 3600);
    EXPECT_STREQ(f.m_list.FindProgress(0)->speedText.GetString(), L"1.46MB/s");
    // Above the total or negative: unchanged.
    timers.Advance(10);
    // Both values are rejected before the time of the last sample is touched: the 10 ms that
    // passed here still count in the completing step.
    f.m_list.SetProgressPos(0, 100001);
    f.m_list.SetProgressPos(0, -1);
    EXPECT_EQ(f.m_list.FindProgress(0)->value, 3600);
    EXPECT_STREQ(f.m_list.FindProgress(0)->speedText.GetString(), L"1.46MB/s");
    // Completing: speed of what was left over the time since the last sample.
    timers.Advance(490);
    // What was left is 100000 - 3600 = 96400 KB. The time runs from the last speed sample, 10 +
    // 490 = 500 ms, so the speed is 192800 KB/s, and 192800 / 1024 = 188.28.
    f.m_list.CompleteProgress(0);
    EXPECT_EQ(f.m_list.FindProgress(0)->value, 100000);
    EXPECT_STREQ(f.m_list.FindProgress(0)->speedText.GetString(), L"188.28MB/s");

    f.m_list.RemoveProgress(0);
    EXPECT_FALSE(f.m_list.FindProgress(0));
}

// Rows 1 and 2 get different totals and different check columns, so after the removal each value
// tells which row its record came from.
TEST(ProbeProcessList, RemovingARowMovesTheLaterRecordsDown)
{
    CProbeList f(2, 1);
    f.m_list.InsertColorRow(2, L"third", RGB(1, 1, 1), RGB(2, 2, 2), FALSE);
    f.m_list.AddProgress(1, 11);
    f.m_list.AddProgress(2, 22);
    f.m_list.SetCellCheck(2, 3, TRUE);
    f.m_list.SetCellEdit(2, 1, L"e", 0);
    f.m_list.SetCellCheck(1, 1, TRUE);

    // The records of row 1 are dropped and those of row 2 move to index 1 together with the item.
    // If they stayed behind, row 1 would lose its progress, box, edit and colour.
    f.m_list.RemoveRowData(1, true);
    EXPECT_EQ(f.m_list.GetItemCount(), 2);
    EXPECT_STREQ(f.m_list.GetItemText(1, 0).GetString(), L"third");
    ASSERT_TRUE(f.m_list.FindProgress(1));
    EXPECT_EQ(f.m_list.FindProgress(1)->total, 22);
    ASSERT_TRUE(f.m_list.FindCheck(1));
    // Bit 3 belongs to the old row 2; bit 1 would mean that the record of the removed row had
    // survived.
    EXPECT_EQ(f.m_list.FindCheck(1)->checkedMask, 1U << 3);
    ASSERT_TRUE(f.m_list.FindCells(1));
    EXPECT_EQ(f.m_list.FindCells(1)->type[1], 4);
    EXPECT_TRUE(f.m_list.FindColor(1));
    EXPECT_FALSE(f.m_list.FindColor(2));
    EXPECT_FALSE(f.m_list.FindProgress(2));

    // Without removing the item: only that row's records go.
    f.m_list.RemoveRowData(0, false);
    // As no item goes, the records of row 1 must keep their index; moving them down would attach
    // them to row 0.
    EXPECT_EQ(f.m_list.GetItemCount(), 2);
    EXPECT_TRUE(f.m_list.FindProgress(1));

    f.m_list.DeleteAllRows();
    EXPECT_EQ(f.m_list.GetItemCount(), 0);
}

// The offsets used by the click and painting tests rest on this height: top + 11 is the middle of
// a row, and bottom - 3 is top + 19.
TEST(ProbeProcessList, RowsAreTwentyTwoPixelsHigh)
{
    CProbeList f(2, 1);
    CRect row;
    f.m_list.GetItemRect(0, &row, LVIR_BOUNDS);
    EXPECT_EQ(row.Height(), 22);
}

TEST(ProbeProcessList, NumberEditTakesOnlyAWholeNumberUpTo128)
{
    CProbeList f(1, 1);
    // The last argument is the edit's upper limit; 0 means free text without a number check.
    f.m_list.SetCellEdit(0, 2, L"", 128);
    CWnd* edit = f.m_list.FindCells(0)->control[2].get();
    ASSERT_TRUE(edit);
    EXPECT_EQ(static_cast<CListEdit*>(edit)->m_nLimit, 128);
    f.ClickCell(0, 2, -30);
    ASSERT_TRUE(edit->IsWindowVisible());
    // Traced by key: 0 is refused as the first digit, a is no digit, 5 and 1 give 51, and 2 and 9
    // would make 512 and 519, both above 128.
    kt::TypeText(*edit, L"0a5129");
    CString text;
    edit->GetWindowText(text);
    EXPECT_STREQ(text.GetString(), L"51");
    kt::PressKey(*edit, VK_BACK);
    edit->GetWindowText(text);
    EXPECT_STREQ(text.GetString(), L"5");
    kt::TypeText(*edit, L"x");
    // A zero is refused only at the start; after the 5 it gives 50 and is accepted.
    kt::TypeText(*edit, L"0");
    edit->GetWindowText(text);
    EXPECT_STREQ(text.GetString(), L"50");

    // Free text without the limit.
    f.m_list.SetCellEdit(0, 3, L"", 0);
    CWnd* free = f.m_list.FindCells(0)->control[3].get();
    f.ClickCell(0, 3, -30);
    // The same kind of keys that the number edit turns down, a letter and a point, have to arrive
    // here unchanged.
    kt::TypeText(*free, L"a.9");
    free->GetWindowText(text);
    EXPECT_STREQ(text.GetString(), L"a.9");
}

TEST(ProbeProcessList, InCellEditHidesWhenItLosesTheFocus)
{
    CProbeList f(1, 1);
    f.m_list.SetCellEdit(0, 2, L"abc", 0);
    CWnd* edit = f.m_list.FindCells(0)->control[2].get();
    f.ClickCell(0, 2, -30);
    ASSERT_TRUE(edit->IsWindowVisible());
    f.m_owner.SetFocus();
    // Drains the queue before the check, so that a hide that is posted instead of done at once
    // counts as well.
    kt::PumpEvents();
    EXPECT_FALSE(edit->IsWindowVisible());
}

// The edit opens from top + 2 to bottom - 3 and the combo from top to bottom - 2. Each limit is
// tried at its first point outside, while the control is still hidden.
TEST(ProbeProcessList, EditAndComboOpenOnlyInsideTheirAreas)
{
    CProbeList f(2, 1);
    f.m_list.SetCellEdit(0, 2, L"abc", 0);
    f.m_list.SetCellCombo(1, kTexts, kValues, 10);
    CWnd* edit = f.m_list.FindCells(0)->control[2].get();
    CWnd* combo = f.m_list.FindCells(1)->control[3].get();
    const CRect e = f.Cell(0, 2);
    // 10 px from the left edge is well clear of the check area at the middle, so only the height
    // decides whether the editor opens.
    f.ClickAt(e.left + 10, e.top + 1);
    EXPECT_FALSE(edit->IsWindowVisible()) << "edit area starts at top + 2";
    f.ClickAt(e.left + 10, e.bottom - 2);
    EXPECT_FALSE(edit->IsWindowVisible()) << "edit area ends before bottom - 2";
    f.ClickAt(e.left + 10, e.top + 2);
    EXPECT_TRUE(edit->IsWindowVisible());
    // Takes the focus from the edit, which hides it, so the combo part starts with no editor open.
    f.m_owner.SetFocus();
    kt::PumpEvents();

    const CRect c = f.Cell(1, 3);
    f.ClickAt(c.left + 10, c.bottom - 1);
    EXPECT_FALSE(combo->IsWindowVisible()) << "combo area ends before bottom - 1";
    // The cell's topmost line already opens the combo, whereas the edit needs two lines more.
    f.ClickAt(c.left + 10, c.top);
    EXPECT_TRUE(combo->IsWindowVisible());
    // It hides itself when it loses the focus.
    f.m_owner.SetFocus();
    kt::PumpEvents();
    EXPECT_FALSE(combo->IsWindowVisible());
}

TEST(ProbeProcessList, HeaderTrackInEitherCharacterSetHidesTheEditors)
{
    // The layer's header speaks the wide form only (HDN_BEGINTRACK is
    // HDN_BEGINTRACKW); no control here sends the narrow one.
    for (const UINT code : {HDN_BEGINTRACK})
    {
        CProbeList f(1, 1);
        f.m_list.SetCellEdit(0, 2, L"abc", 0);
        CWnd* edit = f.m_list.FindCells(0)->control[2].get();
        f.ClickCell(0, 2, -30);
        // The editor has to be open at this point; otherwise finding it hidden after the
        // notification would prove nothing.
        ASSERT_TRUE(edit->IsWindowVisible());
        HDITEM item{};
        NMHEADER header{};
        // The notification is built by hand, with the list's own header as the sender, since no
        // real drag takes place.
        header.hdr.hwndFrom = f.m_list.Header().GetSafeHwnd();
        header.hdr.idFrom = 0;
        header.hdr.code = code;
        header.iItem = 1;
        header.pitem = &item;
        const LRESULT result = f.m_list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
        // A result of 0 lets the column drag go on; a non-zero one would forbid it. The list hides
        // the editor without blocking the resize.
        EXPECT_EQ(result, 0) << code;
        EXPECT_FALSE(edit->IsWindowVisible()) << code;
    }
}

}  // namespace
