// The process list: records per row, the click protocol with its owner, the
// in-cell controls and reading the values back.

#include "platform/testing/CaseName.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/CodePage.h"
#include "platform/win/ComboBox.h"
#include "platform/win/SysMetrics.h"
#include "toolkit/ListEdit.h"
#include "toolkit/tests/ProcessListKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <cstring>

using namespace skintest;
namespace kt = kavo::test;

namespace {

const wchar_t kComboTexts[2][256] = {L"Off", L"On"};
const int kComboValues[2] = {10, 20};

TEST(ProcessList, RowsOutsideTheListAreIgnored)
{
    CListFixture f(2);
    for (const int row : {-1, 2})
    {
        f.m_list.AddProgress(row, 10);
        f.m_list.SetCellCheck(row, 1, TRUE);
        f.m_list.SetCellEdit(row, 1, L"x", 0);
        f.m_list.SetCellButton(row, 1, L"a", L"b");
        f.m_list.SetCellCombo(row, kComboTexts, kComboValues, 10);
        EXPECT_EQ(f.m_list.ToggleCellCheck(row, 1), -1);
        tagListRowValues values{};
        EXPECT_FALSE(f.m_list.GetRowControlValues(row, values));
        EXPECT_FALSE(f.m_list.FindProgress(row));
        EXPECT_FALSE(f.m_list.FindCheck(row));
        EXPECT_FALSE(f.m_list.FindCells(row));
    }
    // Columns past the 32 the masks hold are ignored too.
    f.m_list.SetCellCheck(0, 32, TRUE);
    f.m_list.SetCellEdit(0, 40, L"x", 0);
    EXPECT_FALSE(f.m_list.FindCheck(0));
    EXPECT_FALSE(f.m_list.FindCells(0));
}

TEST(ProcessList, ProgressSpeedSamplesAndFinish)
{
    kt::CManualTimers timers;
    CListFixture f(2);
    f.m_list.AddProgress(0, 0);
    EXPECT_FALSE(f.m_list.FindProgress(0));
    f.m_list.AddProgress(0, 4096);
    f.m_list.AddProgress(0, 9);  // the row keeps its first record
    const tagProgressItem* item = f.m_list.FindProgress(0);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->total, 4096);
    EXPECT_STREQ(item->speedText.GetString(), L"0");

    timers.Advance(500);
    f.m_list.SetProgressPos(0, 100);
    EXPECT_EQ(item->value, 100);
    EXPECT_STREQ(item->speedText.GetString(), L"200.00KB/s");
    // A second sample within the same tick keeps the speed.
    f.m_list.SetProgressPos(0, 300);
    EXPECT_EQ(item->value, 300);
    EXPECT_STREQ(item->speedText.GetString(), L"200.00KB/s");
    // Past the total, or negative: nothing changes.
    timers.Advance(100);
    f.m_list.SetProgressPos(0, 5000);
    f.m_list.SetProgressPos(0, -1);
    EXPECT_EQ(item->value, 300);
    EXPECT_STREQ(item->speedText.GetString(), L"200.00KB/s");

    f.m_list.CompleteProgress(0);
    EXPECT_EQ(item->value, 4096);
    EXPECT_STREQ(item->speedText.GetString(), L"37.07MB/s");
    EXPECT_STREQ(processlist::ProgressText(item->value, item->total, item->speedText).GetString(), L"Finish");
    f.m_list.RemoveProgress(0);
    EXPECT_FALSE(f.m_list.FindProgress(0));
}

TEST(ProcessList, ClickProtocolFirstAndLastWithColourRow)
{
    CListFixture f(3);
    f.m_list.InsertColorRow(3, L"colour", RGB(1, 2, 3), RGB(4, 5, 6), TRUE);
    kt::Click(f.m_list, f.At(3, 1, -30));
    kt::PumpEvents();
    const std::vector<UINT> sent = f.m_owner.Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], WM_PLIST_CLICKFIRST);
    EXPECT_EQ(sent[1], WM_PLIST_COLORROW);
    EXPECT_EQ(sent[2], WM_PLIST_CLICKLAST);
    EXPECT_EQ(f.m_owner.m_messages[0].wParam, processlist::PackCell(3, 1));
    EXPECT_EQ(f.m_list.m_nCurRow, 3);
    EXPECT_EQ(f.m_list.m_nCurColumn, 1);
}

TEST(ProcessList, CheckBoxStartsDisabledAndOwnerMayRefuse)
{
    CListFixture f(2);
    f.m_list.SetCellCheck(1, 2, TRUE);
    const tagCheckItem* check = f.m_list.FindCheck(1);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->enabledMask, 0u);

    // The check area is asked about even for a disabled box; nothing toggles.
    kt::Click(f.m_list, f.At(1, 2, 5));
    kt::PumpEvents();
    EXPECT_TRUE(f.m_owner.Find(WM_PLIST_CHECKAREA));
    EXPECT_FALSE(f.m_owner.Find(WM_PLIST_CHECKTOGGLED));
    EXPECT_EQ(check->checkedMask, 1u << 2);

    f.m_list.EnableCellCheck(1, 2, TRUE);
    f.m_owner.m_refuse = 1;
    kt::Click(f.m_list, f.At(1, 2, 5));
    kt::PumpEvents();
    EXPECT_EQ(check->checkedMask, 1u << 2);

    f.m_owner.m_refuse = 0;
    f.m_owner.m_messages.clear();
    kt::Click(f.m_list, f.At(1, 2, 5));
    kt::PumpEvents();
    EXPECT_EQ(check->checkedMask, 0u);
    const CListMessage* toggled = f.m_owner.Find(WM_PLIST_CHECKTOGGLED);
    ASSERT_TRUE(toggled);
    EXPECT_EQ(toggled->wParam, processlist::PackCell(1, 2));
    EXPECT_EQ(toggled->lParam, 0);

    // Left of the middle is outside the area in a kind-1 list.
    f.m_owner.m_messages.clear();
    kt::Click(f.m_list, f.At(1, 2, -10));
    kt::PumpEvents();
    EXPECT_FALSE(f.m_owner.Find(WM_PLIST_CHECKAREA));
    EXPECT_EQ(f.m_list.ToggleCellCheck(0, 2), -1);
}

TEST(ProcessList, KindsMoveAreasAndMessages)
{
    CListFixture f(1, 8);
    f.m_list.SetCellCheck(0, 1, FALSE);
    f.m_list.EnableCellCheck(0, 1, TRUE);
    f.m_list.SetCellButton(0, 2, L"cap", L"lab");
    kt::Click(f.m_list, f.At(0, 1, 5));  // right of the middle: not the kind-8 box
    kt::PumpEvents();
    EXPECT_FALSE(f.m_owner.Find(WM_PLIST_CHECKTOGGLED));
    kt::Click(f.m_list, f.At(0, 1, -10));
    kt::PumpEvents();
    ASSERT_TRUE(f.m_owner.Find(WM_PLIST_CHECKTOGGLED));
    EXPECT_EQ(f.m_owner.Find(WM_PLIST_CHECKTOGGLED)->lParam, 1);

    kt::Click(f.m_list, f.At(0, 2, -20));
    kt::PumpEvents();
    EXPECT_FALSE(f.m_owner.Find(WM_PLIST_LABELBUTTON));
    kt::Click(f.m_list, f.At(0, 2, 10));
    kt::PumpEvents();
    ASSERT_TRUE(f.m_owner.Find(WM_PLIST_LABELBUTTON));
    EXPECT_EQ(f.m_owner.Find(WM_PLIST_LABELBUTTON)->wParam, processlist::PackCell(0, 2));

    CListFixture six(1, 6);
    six.m_list.SetCellCheck(0, 1, FALSE);
    six.m_list.EnableCellCheck(0, 1, TRUE);
    kt::Click(six.m_list, six.At(0, 1, 5));
    kt::PumpEvents();
    EXPECT_TRUE(six.m_owner.Find(WM_PLIST_CHECKTOGGLED6));
    EXPECT_FALSE(six.m_owner.Find(WM_PLIST_CHECKTOGGLED));
}

TEST(ProcessList, ComboAlwaysInColumnThreeWithTwoEntries)
{
    CListFixture f(2);
    f.m_list.SetCellCombo(0, kComboTexts, kComboValues, 20);
    const tagCellControls* cells = f.m_list.FindCells(0);
    ASSERT_TRUE(cells);
    EXPECT_EQ(cells->type[3], kCellCombo);
    auto* combo = static_cast<CComboBox*>(cells->control[3].get());
    EXPECT_EQ(combo->GetCount(), 2);
    EXPECT_EQ(combo->GetCurSel(), 1);
    const wchar_t otherTexts[2][256] = {L"A", L"B"};
    f.m_list.SetCellCombo(0, otherTexts, kComboValues, 99);
    EXPECT_EQ(cells->control[3].get(), combo);
    CString first;
    combo->GetLBText(0, first);
    EXPECT_STREQ(first.GetString(), L"Off");

    tagListRowValues values{};
    ASSERT_TRUE(f.m_list.GetRowControlValues(0, values));
    EXPECT_EQ(values.kind[3], kValueCombo);
    EXPECT_EQ(values.value[3], 20);
    EXPECT_EQ(values.kind[1], kValueText);
    EXPECT_STREQ(values.text[1], "r0c1");

    // No selection: value -1, then the plain text.
    combo->SetCurSel(-1);
    tagListRowValues none{};
    f.m_list.GetRowControlValues(0, none);
    EXPECT_EQ(none.value[3], -1);
    EXPECT_EQ(none.kind[3], kValueText);
    EXPECT_STREQ(none.text[3], "r0c3");

    // A click on the cell shows the combo over it; the owner hears of a pick.
    kt::Click(f.m_list, f.At(0, 3));
    kt::PumpEvents();
    EXPECT_TRUE(combo->IsWindowVisible());
    CRect shown;
    combo->GetWindowRect(&shown);
    f.m_list.ScreenToClient(&shown);
    EXPECT_EQ(shown.left, f.Cell(0, 3).left);
    f.m_list.HideCellEditors();
    EXPECT_FALSE(combo->IsWindowVisible());
}

TEST(ProcessList, EditKeepsTheFirstAndReadsBack)
{
    CListFixture f(2);
    f.m_list.SetCellEdit(1, 2, L"first", 0);
    f.m_list.SetCellEdit(1, 2, L"second", 0);
    const tagCellControls* cells = f.m_list.FindCells(1);
    ASSERT_TRUE(cells);
    CString text;
    cells->control[2]->GetWindowText(text);
    EXPECT_STREQ(text.GetString(), L"first");

    // A check box that is enabled overrides whatever else the column holds.
    f.m_list.SetCellCheck(1, 4, TRUE);
    f.m_list.EnableCellCheck(1, 4, TRUE);
    f.m_list.SetItemData(1, 77);
    tagListRowValues values{};
    ASSERT_TRUE(f.m_list.GetRowControlValues(1, values));
    EXPECT_EQ(values.kind[2], kValueEdit);
    EXPECT_STREQ(values.text[2], "first");
    EXPECT_EQ(values.kind[4], kValueCheck);
    EXPECT_EQ(values.value[4], 1);
    EXPECT_EQ(values.itemData, 77u);
    EXPECT_EQ(values.kind[5], kValueNothing);  // beyond the header's columns

    kt::Click(f.m_list, f.At(1, 2, -30));
    kt::PumpEvents();
    EXPECT_TRUE(cells->control[2]->IsWindowVisible());
}

TEST(ProcessList, LongTextsStayInsideTheirSlots)
{
    CListFixture f(1);
    const CString longText(L'x', 400);
    f.m_list.SetCellButton(0, 1, longText, L"label");
    f.m_list.SetItemText(0, 2, longText);
    const tagCellControls* cells = f.m_list.FindCells(0);
    ASSERT_TRUE(cells);
    EXPECT_EQ(std::strlen(cells->caption[1]), 31u);
    // A second call on a taken cell replaces only the texts.
    f.m_list.SetCellButton(0, 1, L"new", L"lab");
    EXPECT_STREQ(cells->caption[1], "new");
    EXPECT_EQ(cells->type[1], kCellButton);
    tagListRowValues values{};
    f.m_list.GetRowControlValues(0, values);
    EXPECT_EQ(values.kind[1], kValueButton);
    EXPECT_STREQ(values.text[1], "new");
    EXPECT_EQ(std::strlen(values.text[2]), 255u);
}

TEST(ProcessList, ColourRowsAndRemovingShiftsLaterRecords)
{
    CListFixture f(0);
    f.m_list.InsertColorRow(0, L"a", RGB(1, 0, 0), RGB(0, 0, 1), TRUE);
    f.m_list.InsertColorRow(1, L"b", RGB(2, 0, 0), RGB(0, 0, 2), FALSE);
    f.m_list.InsertColorRow(1, L"again", 0, 0, FALSE);
    EXPECT_EQ(f.m_list.GetItemCount(), 2);
    EXPECT_EQ(f.m_list.FindColor(0)->bold, 1);
    f.m_list.ClearRowMark(0);
    EXPECT_EQ(f.m_list.FindColor(0)->bold, 0);
    f.m_list.SetCellTextColors(1, 2, L"cell", RGB(9, 9, 9), RGB(8, 8, 8));
    EXPECT_STREQ(f.m_list.GetItemText(1, 2).GetString(), L"cell");
    EXPECT_EQ(f.m_list.FindColor(1)->textColor[2], RGB(9, 9, 9));

    f.m_list.InsertItem(2, L"c");
    f.m_list.AddProgress(2, 10);
    f.m_list.SetCellCheck(2, 1, TRUE);
    f.m_list.SetCellEdit(0, 1, L"gone", 0);
    f.m_list.RemoveRowData(0, true);
    EXPECT_EQ(f.m_list.GetItemCount(), 2);
    ASSERT_TRUE(f.m_list.FindColor(0));
    EXPECT_EQ(f.m_list.FindColor(0)->textColor[0], RGB(2, 0, 0));
    EXPECT_EQ(f.m_list.FindColor(0)->row, 0);
    EXPECT_FALSE(f.m_list.FindColor(1));
    EXPECT_TRUE(f.m_list.FindProgress(1));
    EXPECT_TRUE(f.m_list.FindCheck(1));
    EXPECT_FALSE(f.m_list.FindCells(0));

    f.m_list.DeleteAllRows();
    EXPECT_EQ(f.m_list.GetItemCount(), 0);
    EXPECT_FALSE(f.m_list.FindProgress(1));
}

TEST(ProcessList, RowsAreTwentyTwoPixelsHigh)
{
    CListFixture f(2);
    CRect first;
    CRect second;
    f.m_list.GetItemRect(0, &first, LVIR_BOUNDS);
    f.m_list.GetItemRect(1, &second, LVIR_BOUNDS);
    EXPECT_EQ(second.top - first.top, 22);
}

// With LVS_EX_CHECKBOXES each row draws its own check box where the list's hit
// test finds the state icon: white and empty when clear (column 0's text kept
// out of it), with a black mark when checked, following the row's state.
TEST(ProcessList, RowCheckBoxesShowTheirState)
{
    CListFixture f(2);
    f.m_list.SetExtendedStyle(f.m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    auto boxOf = [&f](int row) {
        CRect bounds;
        CRect icon;
        f.m_list.GetItemRect(row, &bounds, LVIR_BOUNDS);
        f.m_list.GetItemRect(row, &icon, LVIR_ICON);
        return processlist::StateCheckDrawRect(CRect(bounds.left, bounds.top, icon.left, bounds.bottom));
    };
    auto marked = [&f, &boxOf](int row) {
        const kt::CGrabbedImage image = kt::Grab(f.m_list.GetSafeHwnd());
        CRect inner = boxOf(row);
        inner.DeflateRect(1, 1);
        int white = 0;
        int black = 0;
        for (int y = inner.top; y < inner.bottom; ++y)
            for (int x = inner.left; x < inner.right; ++x) {
                white += image.Pixel(x, y) == RGB(255, 255, 255);
                black += image.Pixel(x, y) == RGB(0, 0, 0);
            }
        EXPECT_GT(white, inner.Width() * inner.Height() / 2) << "row " << row << ": no white box";
        return black > 0;
    };
    UINT flags = 0;
    const CRect box = boxOf(1);
    EXPECT_EQ(1, f.m_list.HitTest(box.CenterPoint(), &flags));
    EXPECT_TRUE(flags & LVHT_ONITEMSTATEICON) << "the box is drawn where a click reaches it";

    f.m_list.SetCheck(1, TRUE);
    EXPECT_FALSE(marked(0)) << "a clear row's box is empty";
    EXPECT_TRUE(marked(1)) << "a checked row shows its mark";
    f.m_list.SetCheck(1, FALSE);
    EXPECT_FALSE(marked(1)) << "the mark goes with the check";
}

struct LimitCase
{
    const wchar_t* text;
    int selStart;
    int selEnd;
    wchar_t ch;
    bool accepted;
};

TEST(ProcessList, PresetEditTakesOneTo128)
{
    const LimitCase cases[] = {
        {L"", 0, 0, L'5', true},    {L"12", 2, 2, L'8', true},  {L"12", 2, 2, L'9', false},
        {L"", 0, 0, L'0', false},   {L"128", 3, 3, L'1', false}, {L"128", 0, 3, L'7', true},
        {L"1", 1, 1, L'a', false},  {L"1", 1, 1, VK_BACK, true}, {L"28", 0, 0, L'1', true},
    };
    for (const LimitCase& c : cases)
        EXPECT_EQ(CListEdit::AcceptsChar(128, c.text, c.selStart, c.selEnd, c.ch), c.accepted)
            << c.selStart << " " << static_cast<int>(c.ch);
    EXPECT_TRUE(CListEdit::AcceptsChar(0, L"anything", 0, 0, L'z'));
}

}  // namespace

namespace {

// The in-cell combo and edit shown over their cells: a pick in the combo
// tells the owner which cell changed; resizing a column, scrolling and
// losing the focus put the editors away.
TEST(ProcessList, InCellEditorsGoAwayAndAPickTellsTheOwner)
{
    CListFixture f(30);
    f.m_owner.ShowWindow(SW_SHOW);
    f.m_list.SetCellCombo(1, kComboTexts, kComboValues, 10);
    f.m_list.SetCellEdit(0, 2, L"12", 0);
    auto* combo = static_cast<CComboBox*>(f.m_list.FindCells(1)->control[3].get());
    CWnd* edit = f.m_list.FindCells(0)->control[2].get();

    kt::Click(f.m_list, f.At(1, 3));
    kt::PumpEvents();
    ASSERT_TRUE(combo->IsWindowVisible());
    f.m_owner.m_messages.clear();
    kt::PressKey(combo->GetSafeHwnd(), VK_DOWN);
    kt::PumpEvents();
    EXPECT_EQ(combo->GetCurSel(), 1);
    const CListMessage* pick = f.m_owner.Find(WM_PLIST_COMBOCHANGED);
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->wParam, static_cast<WPARAM>((3 << 16) | 1));

    // Resizing a column.
    CHeaderCtrl& header = f.m_list.Header();
    CRect first;
    header.GetItemRect(0, &first);
    kt::Drag(header.GetSafeHwnd(), POINT{first.right - 1, first.Height() / 2},
             POINT{first.right + 20, first.Height() / 2});
    kt::PumpEvents();
    EXPECT_FALSE(combo->IsWindowVisible()) << "a column resized";

    // Scrolling.
    kt::Click(f.m_list, f.At(1, 3));
    kt::PumpEvents();
    ASSERT_TRUE(combo->IsWindowVisible());
    const int top = f.m_list.GetTopIndex();
    kt::PageScrollBar(f.m_list.GetSafeHwnd());
    kt::PumpEvents();
    EXPECT_GT(f.m_list.GetTopIndex(), top);
    EXPECT_FALSE(combo->IsWindowVisible()) << "the list scrolled";

    // The focus leaving.
    f.m_list.EnsureVisible(0, FALSE);
    kt::Click(f.m_list, f.At(0, 2, -30));
    kt::PumpEvents();
    ASSERT_TRUE(edit->IsWindowVisible());
    f.m_list.SetFocus();
    kt::PumpEvents();
    EXPECT_FALSE(edit->IsWindowVisible()) << "the edit lost the focus";
}

} // namespace

namespace {

// What a row and the header paint: a finished bar fills its cell green, an empty one is only framed, a selected
// row is filled with the highlight colour, the header with its own back colour.
// A cell whose text the row font cuts gives it whole in a tip when the mouse
// rests on it, in any column, centred or not, bold rows included; a cell
// shown whole, a label button's cell and the space below the rows give none.
TEST(ProcessList, ACutCellShowsItsWholeTextInATip)
{
    CListFixture f(3);
    // The list's own font is tiny here: only the row font, in which the list
    // draws its cells, tells which cells it cuts.
    CFont tiny;
    tiny.CreateFont(6, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Shell Dlg");
    f.m_list.SetFont(&tiny);
    const CString name = L"Guard Room IPC 3";
    f.m_list.SetItemText(0, 1, name);
    f.m_list.SetItemText(0, 4, name);
    f.m_list.InsertColorRow(3, name, RGB(0, 0, 0), RGB(255, 255, 255), TRUE);
    f.m_list.SetCellButton(1, 2, L"0", L"Config");
    f.m_list.SetItemText(1, 2, name);
    const struct
    {
        const char* where;
        int row;
        int column;
        CString tip;
    } cases[] = {
        {"left-aligned", 0, 1, name}, {"centred", 0, 4, name}, {"bold row", 3, 0, name},
        {"whole", 0, 2, CString()},   {"label button", 1, 2, CString()},
    };
    for (const auto& c : cases) {
        const CRect cell = f.Cell(c.row, c.column);
        EXPECT_EQ(kt::HoverTip(f.m_list.GetSafeHwnd(), cell.CenterPoint()), c.tip) << c.where;
    }
    EXPECT_EQ(kt::HoverTip(f.m_list.GetSafeHwnd(), POINT{50, 250}), CString()) << "below the rows";
}

TEST(ProcessList, BarsSelectionAndHeaderPaint)
{
    CListFixture f(3);
    f.m_list.m_nProgressColumn = 2;
    f.m_list.AddProgress(0, 100);
    f.m_list.CompleteProgress(0);
    f.m_list.AddProgress(1, 100);
    f.m_list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    f.m_list.Header().m_clrHeadBk = RGB(1, 2, 3);
    const kt::CGrabbedImage image = kt::Grab(f.m_list.GetSafeHwnd());
    const auto count = [&image](const CRect& r, COLORREF c) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += image.Pixel(x, y) == c;
        return n;
    };
    constexpr COLORREF kGreen = RGB(0, 255, 0);
    CRect full = f.Cell(0, 2);
    full.DeflateRect(2, 2);
    EXPECT_GT(count(full, kGreen), full.Width() * full.Height() / 2) << "a finished bar is full";
    CRect empty = f.Cell(1, 2);
    empty.DeflateRect(3, 3);
    EXPECT_EQ(count(empty, kGreen), 0) << "an empty bar is only framed";
    EXPECT_GT(count(f.Cell(1, 2), kGreen), 0) << "its frame is green";
    const CRect selected = f.Cell(2, 1);
    EXPECT_GT(count(selected, ::GetSysColor(COLOR_HIGHLIGHT)), selected.Width() * selected.Height() / 2);
    CRect header;
    f.m_list.Header().GetItemRect(1, &header);
    const kt::CGrabbedImage head = kt::Grab(f.m_list.Header().GetSafeHwnd());
    int back = 0;
    for (int x = header.left + 2; x < header.right - 2; ++x)
        back += head.Pixel(x, header.top + 2) == RGB(1, 2, 3);
    EXPECT_GT(back, header.Width() / 2) << "the header paints its own back colour";
}

// A half-done bar on a dark row: its text reads on the green part and on the
// row showing through the rest (it was dark on the dark row).
TEST(ProcessList, ProgressTextReadsOnTheBarAndOnTheDarkRow)
{
    CListFixture f(2);
    f.m_list.m_clrBk = RGB(27, 27, 27);
    f.m_list.m_clrText = RGB(220, 220, 220);
    f.m_list.m_nProgressColumn = 4;
    f.m_list.SetColumnWidth(4, 160);
    // As in the download list: the bar's column holds no text of its own.
    f.m_list.SetItemText(0, 4, L"");
    f.m_list.AddProgress(0, 100);
    f.m_list.SetProgressPos(0, 50);
    const kt::CGrabbedImage image = kt::Grab(f.m_list.GetSafeHwnd());
    CRect bar = f.Cell(0, 4);
    bar.DeflateRect(2, 2);
    const auto luminance = [](COLORREF c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
    };
    const auto contrast = [&](COLORREF a, COLORREF b) {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    const int middle = bar.left + (bar.Width() + 2) / 2;
    const struct
    {
        const char* part;
        CRect area;
        COLORREF ground;
    } parts[] = {{"green part", CRect(bar.left, bar.top, middle - 1, bar.bottom), RGB(0, 255, 0)},
                 {"dark part", CRect(middle + 1, bar.top, bar.right, bar.bottom), RGB(27, 27, 27)}};
    // The bar's own green (its fill and frame) is not the text.
    const auto barGreen = [](COLORREF c) { return GetGValue(c) > GetRValue(c) + 60; };
    for (const auto& p : parts) {
        double best = 1.0;
        for (int y = p.area.top; y < p.area.bottom; ++y)
            for (int x = p.area.left; x < p.area.right; ++x)
                if (p.ground == RGB(0, 255, 0) || !barGreen(image.Pixel(x, y)))
                    best = std::max(best, contrast(image.Pixel(x, y), p.ground));
        EXPECT_GE(best, 4.5) << "the text on the " << p.part;
    }
}

// Every box is framed, ticked or not, enabled or not: an unticked box was a
// plain white square that did not read as a box.
TEST(ProcessList, EveryCheckBoxIsFramed)
{
    CListFixture f(3);
    const struct
    {
        const char* box;
        int row;
        bool checked;
        bool enabled;
        COLORREF face;
    } cases[] = {{"unticked", 0, false, true, RGB(255, 255, 255)},
                 {"unticked, disabled", 1, false, false, RGB(0xA0, 0xA0, 0xA0)},
                 {"ticked", 2, true, true, RGB(255, 255, 255)}};
    for (const auto& c : cases) {
        f.m_list.SetCellCheck(c.row, 1, c.checked ? TRUE : FALSE);
        f.m_list.EnableCellCheck(c.row, 1, c.enabled ? TRUE : FALSE);
    }
    const kt::CGrabbedImage image = kt::Grab(f.m_list.GetSafeHwnd());
    for (const auto& c : cases) {
        const CRect box = processlist::CheckDrawRect(1, f.Cell(c.row, 1));
        for (const POINT edge : {POINT{box.left, box.CenterPoint().y}, POINT{box.right - 1, box.CenterPoint().y},
                                 POINT{box.CenterPoint().x, box.top}, POINT{box.CenterPoint().x, box.bottom - 1}})
            EXPECT_EQ(image.Pixel(edge.x, edge.y), RGB(0, 0, 0)) << c.box << " at " << edge.x << "," << edge.y;
        EXPECT_EQ(image.Pixel(box.left + 2, box.top + 2), c.face) << c.box;
    }
}

// The message of a toggled box by list kind, through a click on the box.
TEST(ProcessList, ToggleMessageOfEachKind)
{
    const struct
    {
        int kind;
        UINT message;
    } cases[] = {{1, WM_USER + 308}, {2, WM_USER + 308}, {3, WM_USER + 308},
                 {4, WM_USER + 308}, {6, WM_USER + 321}, {7, WM_USER + 322}};
    for (const auto& c : cases)
    {
        CListFixture f(1, c.kind);
        f.m_list.SetCellCheck(0, 1, FALSE);
        f.m_list.EnableCellCheck(0, 1, TRUE);
        kt::Click(f.m_list, f.At(0, 1, 5));
        kt::PumpEvents();
        int toggles = 0;
        for (const CListMessage& m : f.m_owner.m_messages)
            if (m.message == WM_USER + 308 || m.message == WM_USER + 321 || m.message == WM_USER + 322)
            {
                ++toggles;
                EXPECT_EQ(m.message, c.message) << c.kind;
                EXPECT_EQ(m.lParam, 1) << c.kind;
                EXPECT_EQ(m.wParam, processlist::PackCell(0, 1)) << c.kind;
            }
        EXPECT_EQ(toggles, 1) << c.kind;
    }
}

// Only a box that is enabled is read back as a check box; a disabled one is
// read as the cell's text.
TEST(ProcessList, DisabledBoxReadsBackAsText)
{
    CListFixture f(1);
    f.m_list.SetCellCheck(0, 2, TRUE);
    tagListRowValues disabled{};
    ASSERT_TRUE(f.m_list.GetRowControlValues(0, disabled));
    EXPECT_EQ(disabled.kind[2], kValueText);
    EXPECT_STREQ(disabled.text[2], "r0c2");
    f.m_list.EnableCellCheck(0, 2, TRUE);
    tagListRowValues enabled{};
    ASSERT_TRUE(f.m_list.GetRowControlValues(0, enabled));
    EXPECT_EQ(enabled.kind[2], kValueCheck);
    EXPECT_EQ(enabled.value[2], 1);
}

// The checked argument sets the bit either way; enabling is per column and
// needs a record; the red mark concerns column 2 only.
TEST(ProcessList, CheckArgumentsSetTheirBits)
{
    CListFixture f(2);
    f.m_list.SetCellCheck(0, 1, TRUE);
    f.m_list.SetCellCheck(0, 1, FALSE);
    f.m_list.SetCellCheck(0, 3, TRUE);
    const tagCheckItem* check = f.m_list.FindCheck(0);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->boxMask, (1u << 1) | (1u << 3));
    EXPECT_EQ(check->checkedMask, 1u << 3);

    f.m_list.EnableCellCheck(1, 1, TRUE);
    EXPECT_FALSE(f.m_list.FindCheck(1)) << "no record is made by enabling";

    f.m_list.EnableCellCheck(0, 1, TRUE);
    f.m_list.EnableCellCheck(0, 3, TRUE);
    f.m_list.EnableCellCheck(0, 1, FALSE);
    EXPECT_EQ(check->enabledMask, 1u << 3);
    kt::Click(f.m_list, f.At(0, 1, 5));
    kt::PumpEvents();
    EXPECT_FALSE(f.m_owner.Find(WM_PLIST_CHECKTOGGLED)) << "a disabled box ignores clicks";
    EXPECT_EQ(f.m_list.ToggleCellCheck(0, 3), 0);
    EXPECT_EQ(f.m_list.ToggleCellCheck(0, 3), 1);

    f.m_list.SetCheckHighlight(0, TRUE);
    EXPECT_EQ(check->redMask, 1u << 2);
    f.m_list.SetCheckHighlight(0, FALSE);
    EXPECT_EQ(check->redMask, 0u);
}

// Removing a row's data without its item moves no later record.
TEST(ProcessList, RemoveRowDataKeepsTheItemAndLaterRows)
{
    CListFixture f(3);
    f.m_list.SetCellCheck(0, 1, TRUE);
    f.m_list.AddProgress(0, 10);
    f.m_list.AddProgress(1, 10);
    f.m_list.SetCellEdit(2, 1, L"x", 0);
    f.m_list.RemoveRowData(0, false);
    EXPECT_EQ(f.m_list.GetItemCount(), 3);
    EXPECT_FALSE(f.m_list.FindCheck(0));
    EXPECT_FALSE(f.m_list.FindProgress(0));
    ASSERT_TRUE(f.m_list.FindProgress(1));
    EXPECT_EQ(f.m_list.FindProgress(1)->row, 1);
    EXPECT_TRUE(f.m_list.FindCells(2));
}

TEST(ProcessList, AnyNonZeroBoldMarksTheRow)
{
    CListFixture f(0);
    f.m_list.InsertColorRow(0, L"a", 0, 0, 5);
    f.m_list.InsertColorRow(1, L"b", 0, 0, 0);
    ASSERT_TRUE(f.m_list.FindColor(0));
    ASSERT_TRUE(f.m_list.FindColor(1));
    EXPECT_EQ(f.m_list.FindColor(0)->bold, 1);
    EXPECT_EQ(f.m_list.FindColor(1)->bold, 0);
}

// The edit's limit, through typing: 128 takes only a whole number 1..128, 0 anything.
TEST(ProcessList, EditLimitThroughTyping)
{
    const struct
    {
        int limit;
        const wchar_t* typed;
        const wchar_t* shown;
    } cases[] = {{128, L"200", L"20"}, {128, L"0", L""}, {128, L"12a8", L"128"}, {0, L"abc", L"abc"}};
    for (const auto& c : cases)
    {
        CListFixture f(1);
        f.m_owner.ShowWindow(SW_SHOW);
        f.m_list.SetCellEdit(0, 2, L"", c.limit);
        auto* edit = static_cast<CListEdit*>(f.m_list.FindCells(0)->control[2].get());
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->m_nLimit, c.limit);
        kt::Click(f.m_list, f.At(0, 2, -30));
        kt::PumpEvents();
        ASSERT_TRUE(edit->IsWindowVisible());
        kt::TypeText(edit->GetSafeHwnd(), c.typed);
        kt::PumpEvents();
        EXPECT_STREQ(kt::Text(edit->GetSafeHwnd()).GetString(), c.shown) << c.limit << " " << kt::Utf8(c.typed);
    }
}

// In a kind-1 list the whole cell of a label button takes its click.
TEST(ProcessList, LabelButtonTakesAClickAnywhereInItsCell)
{
    for (const int dx : {-40, 0, 40})
    {
        CListFixture f(1);
        f.m_list.SetCellButton(0, 2, L"cap", L"lab");
        kt::Click(f.m_list, f.At(0, 2, dx));
        kt::PumpEvents();
        const CListMessage* label = f.m_owner.Find(WM_PLIST_LABELBUTTON);
        ASSERT_TRUE(label) << dx;
        EXPECT_EQ(label->wParam, processlist::PackCell(0, 2));
    }
}

// A new combo selects the entry of the selected value, entry 0 when none has it.
TEST(ProcessList, ComboSelectsTheValueOrTheFirstEntry)
{
    const struct
    {
        int selected;
        int entry;
    } cases[] = {{20, 1}, {10, 0}, {99, 0}};
    for (const auto& c : cases)
    {
        CListFixture f(1);
        f.m_list.SetCellCombo(0, kComboTexts, kComboValues, c.selected);
        auto* combo = static_cast<CComboBox*>(f.m_list.FindCells(0)->control[3].get());
        ASSERT_TRUE(combo);
        EXPECT_EQ(combo->GetCurSel(), c.entry) << c.selected;
        EXPECT_EQ(static_cast<int>(combo->GetItemData(1)), 20);
    }
}

// Cell colours need the row's colour record: without one the cell keeps its text.
TEST(ProcessList, CellColoursNeedARowColourRecord)
{
    CListFixture f(1);
    f.m_list.SetCellTextColors(0, 2, L"new", RGB(1, 1, 1), RGB(2, 2, 2));
    EXPECT_EQ(f.m_list.GetItemText(0, 2), CString(L"r0c2"));
    EXPECT_FALSE(f.m_list.FindColor(0));
}

// The leftmost dark pixel of a cell's text, or -1.
int TextStart(const kt::CGrabbedImage& image, const CRect& cell)
{
    for (int x = cell.left + 2; x < cell.right - 2; ++x)
        for (int y = cell.top + 3; y < cell.bottom - 3; ++y)
        {
            const COLORREF c = image.Pixel(x, y);
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 300)
                return x;
        }
    return -1;
}

// A centred column's text is centred only in a kind-1 list.
TEST(ProcessListPaint, CentredColumnOnlyInKindOne)
{
    for (const int kind : {1, 2, 6})
    {
        CListFixture f(1, kind);
        f.m_list.m_clrBk = RGB(255, 255, 255);
        f.m_list.m_clrText = RGB(0, 0, 0);
        f.m_list.m_clrBorder = RGB(255, 255, 255);
        const CRect cell = f.Cell(0, 4);
        const int start = TextStart(kt::Grab(f.m_list.GetSafeHwnd()), cell);
        ASSERT_GE(start, 0) << kind;
        if (kind == 1)
            EXPECT_GT(start, cell.left + 25) << "centred";
        else
            EXPECT_LT(start, cell.left + 10) << "left-aligned in kind " << kind;
    }
}

// Unselected rows are filled with m_clrBk; a row's colour record gives its text colour.
TEST(ProcessListPaint, RowBackgroundAndRowTextColour)
{
    CListFixture f(2);
    f.m_list.m_clrBk = RGB(0, 0, 200);
    f.m_list.m_clrText = RGB(0, 0, 0);
    f.m_list.InsertColorRow(2, L"MMMMMM", RGB(255, 0, 0), RGB(0, 0, 200), FALSE);
    const kt::CGrabbedImage image = kt::Grab(f.m_list.GetSafeHwnd());
    const CRect plain = f.Cell(0, 1);
    EXPECT_EQ(image.Pixel(plain.right - 6, (plain.top + plain.bottom) / 2), RGB(0, 0, 200));
    EXPECT_EQ(CountWhere(image, f.Cell(0, 0), Reddish), 0);
    EXPECT_GT(CountWhere(image, f.Cell(2, 0), Reddish), 0);
}

// The header's text takes m_clrHeadText; a row with the focus gets a red frame.
TEST(ProcessListPaint, HeaderTextColourAndFocusFrame)
{
    CListFixture f(3);
    f.m_list.Header().m_clrHeadText = RGB(255, 0, 0);
    f.m_list.Header().Invalidate();
    CRect item;
    f.m_list.Header().GetItemRect(1, &item);
    EXPECT_GT(CountWhere(kt::Grab(f.m_list.Header().GetSafeHwnd()), item, Reddish), 0);

    f.m_owner.ShowWindow(SW_SHOW);
    f.m_list.SetItemState(1, LVIS_FOCUSED, LVIS_FOCUSED);
    f.m_list.SetFocus();
    kt::PumpEvents();
    f.m_list.Invalidate();
    const kt::CGrabbedImage image = kt::Grab(f.m_list.GetSafeHwnd());
    const auto redFrame = [&](int row) {
        CRect bounds;
        f.m_list.GetItemRect(row, &bounds, LVIR_BOUNDS);
        return CountWhere(image, CRect(bounds.left, bounds.top, bounds.right, bounds.top + 2),
                          [](COLORREF c) { return c == RGB(255, 0, 0); });
    };
    EXPECT_GT(redFrame(1), 0);
    EXPECT_EQ(redFrame(0), 0);
    EXPECT_EQ(redFrame(2), 0);
}

// A list of eight 60-pixel columns for the label layouts.
class CWideList
{
public:
    explicit CWideList(int kind)
    {
        CListCtrl seed;
        seed.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(0, 0, 560, 200), &m_owner, 100);
        m_list.SubclassWindow(seed.Detach());
        m_list.m_nListKind = kind;
        for (int c = 0; c < 8; ++c)
            m_list.InsertColumn(c, L"C", LVCFMT_LEFT, 60);
        m_list.InsertItem(0, L"");
        m_list.Header().MakeOwnerDraw();
    }
    ~CWideList()
    {
        if (m_list.GetSafeHwnd())
            m_list.DestroyWindow();
    }
    CRect Cell(int column) const
    {
        CRect rect;
        m_list.GetSubItemRect(0, column, LVIR_BOUNDS, rect);
        return rect;
    }
    COwnerWnd m_owner;
    CProcessListCtrl m_list;
};

// Where a label button's green box lies, by list kind and column.
TEST(ProcessListPaint, LabelBoxByKindAndColumn)
{
    constexpr COLORREF kGreen = RGB(0, 255, 0);
    const struct
    {
        int kind;
        int column;
        bool greenLeft;   // 4 px right of the cell's left edge
        bool greenRight;  // 4 px left of its right edge
    } cases[] = {
        {1, 2, false, true}, {3, 2, true, true}, {4, 2, true, true}, {4, 7, false, true}, {8, 2, false, false},
    };
    for (const auto& c : cases)
    {
        CWideList w(c.kind);
        w.m_list.SetCellButton(0, c.column, L"", L"");
        const kt::CGrabbedImage image = kt::Grab(w.m_list.GetSafeHwnd());
        const CRect cell = w.Cell(c.column);
        const int y = (cell.top + cell.bottom) / 2;
        EXPECT_EQ(image.Pixel(cell.left + 4, y) == kGreen, c.greenLeft) << c.kind << "/" << c.column;
        EXPECT_EQ(image.Pixel(cell.right - 4, y) == kGreen, c.greenRight) << c.kind << "/" << c.column;
        if (c.kind == 8)
        {
            EXPECT_EQ(image.Pixel(processlist::CellMiddle(cell) + 12, y), kGreen) << "the 15-px box";
        }
    }
}

// A box is grey until enabled, then white; a checked box's tick is red only
// with the red mark.
TEST(ProcessListPaint, BoxFillAndTickColour)
{
    CListFixture f(1);
    f.m_list.SetCellCheck(0, 1, FALSE);
    f.m_list.SetCellCheck(0, 2, TRUE);
    const CRect box1 = processlist::CheckDrawRect(1, f.Cell(0, 1));
    const CRect box2 = processlist::CheckDrawRect(1, f.Cell(0, 2));
    const POINT inside{box1.left + 3, box1.top + 2};
    EXPECT_EQ(kt::Grab(f.m_list.GetSafeHwnd()).Pixel(inside.x, inside.y), RGB(0xA0, 0xA0, 0xA0));
    f.m_list.EnableCellCheck(0, 1, TRUE);
    f.m_list.Invalidate();
    EXPECT_EQ(kt::Grab(f.m_list.GetSafeHwnd()).Pixel(inside.x, inside.y), RGB(255, 255, 255));

    const auto pure = [](COLORREF want) { return [want](COLORREF c) { return c == want; }; };
    kt::CGrabbedImage image = kt::Grab(f.m_list.GetSafeHwnd());
    EXPECT_EQ(CountWhere(image, box2, pure(RGB(255, 0, 0))), 0);
    EXPECT_GT(CountWhere(image, box2, pure(RGB(0, 0, 0))), 0);
    f.m_list.SetCheckHighlight(0, TRUE);
    f.m_list.Invalidate();
    image = kt::Grab(f.m_list.GetSafeHwnd());
    CRect inner = box2;
    inner.DeflateRect(2, 2);
    EXPECT_GT(CountWhere(image, inner, pure(RGB(255, 0, 0))), 0);
}

}  // namespace
