// The in-place cell editors on a small report list, driven as an operator
// would: a click opens the editor over the cell, typing and leaving it writes
// back through the cell rules, the keys an open editor keeps, Escape.

#include "core/tests/LangTestFolder.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Edit.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/MessageQueue.h"
#include "toolkit/ListCtrlComboBox.h"
#include "toolkit/ListCtrlDateEdit.h"
#include "toolkit/ListCtrlEdit.h"
#include "toolkit/ListCtrlEditPos.h"
#include "toolkit/ListCtrlMap.h"
#include "toolkit/tests/SkinTestKit.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kavo::test;

namespace {

// kName has no editor, and kNarrow has one but is too narrow to open it. kColumnCount also serves
// as the first column number past the end.
enum Column
{
    kName,
    kDwell,
    kNarrow,
    kTime,
    kPreset,
    kMode,
    kColumnCount
};
// The columns start at 0, 100, 180, 184, 264 and 344. Together they are 434 wide in a list of 400,
// so the last one runs past the right edge.
constexpr int kWidths[kColumnCount] = {100, 80, 4, 80, 80, 90};
constexpr UINT kListId = 100;

// The owner dialog: forwards the list's clicks to every editor it owns and
// records what the number editor tells it.
class COwner : public skintest::CHostWnd
{
public:
    COwner() : CHostWnd(500, 300) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY)
        {
            const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
            // Each click is offered to all editors, and OnListClick finds out whether the clicked
            // column is registered for the one it is given. Until SetUp fills m_editors the loop
            // has nothing to visit, so the null m_pList is not used.
            if (hdr->idFrom == kListId && hdr->code == NM_CLICK)
                for (CListCtrlEditBase* pEditor : m_editors)
                    CListCtrlMap::OnListClick(m_pList, pEditor, hdr);
        }
        // The message carries the row in wParam and the column in lParam. It is recorded and then
        // still passed on to the base class.
        if (message == WM_LISTCELL_NUMBERCHANGED)
            m_changed.push_back({static_cast<int>(wParam), static_cast<int>(lParam)});
        return CHostWnd::WindowProc(message, wParam, lParam);
    }
    // Both the list and the editors belong to the fixture; the owner just points to them.
    CListCtrl* m_pList = nullptr;
    std::vector<CListCtrlEditBase*> m_editors;
    std::vector<std::pair<int, int>> m_changed;
};

class ListCtrlEditors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(10, 10, 410, 210), &m_owner, kListId);
        for (int c = 0; c < kColumnCount; ++c)
            m_list.InsertColumn(c, L"", LVCFMT_LEFT, kWidths[c]);
        for (int r = 0; r < 3; ++r)
        {
            CString name;
            name.Format(L"row%d", r);
            m_list.InsertItem(r, name);
            m_list.SetItemText(r, kDwell, L"30");
            m_list.SetItemText(r, kTime, L"08:30");
            m_list.SetItemText(r, kPreset, L"5");
            m_list.SetItemText(r, kMode, L"Cruise");
        }
        // A plain edit box whose one job is to take the focus away from an open editor, see Leave.
        m_sink.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 250, 100, 270), &m_owner, 200);

        // A failed attach ends SetUp at once, before a column is registered for an editor that has
        // no window.
        ASSERT_EQ(m_number.AttachToList(&m_owner, &m_list), 1);
        m_number.m_nMin = 10;
        m_number.m_nMax = 3600;
        ASSERT_EQ(m_time.AttachToList(&m_owner, &m_list), 1);
        m_time.SetTimeMode();
        ASSERT_EQ(m_preset.AttachToList(&m_owner, &m_list), 1);
        // The combo is given the list alone, and its notifications go to the list, whereas the
        // edit boxes also get the owner.
        ASSERT_EQ(m_combo.AttachToList(&m_list), 1);
        for (LPCTSTR entry : {L"Preset", L"Cruise", L"Track"})
            m_combo.AddString(entry);
        // Registration ties a column of this list to an editor. One editor can serve several
        // columns, as m_number does here.
        m_number.m_map.Register(&m_list, kDwell, &m_number);
        m_number.m_map.Register(&m_list, kNarrow, &m_number);
        m_time.m_map.Register(&m_list, kTime, &m_time);
        m_preset.m_map.Register(&m_list, kPreset, &m_preset);
        m_combo.m_map.Register(&m_list, kMode, &m_combo);
        // Set last, so the clicks reach the editors once all of them are attached and registered.
        m_owner.m_pList = &m_list;
        m_owner.m_editors = {&m_number, &m_time, &m_preset, &m_combo};
        PumpEvents();
    }

    // The centre of a cell in the list's client coordinates.
    POINT CellPoint(int row, int column) const
    {
        // The bounds cover the whole row and move with horizontal scrolling, so bounds.left can be
        // negative. The column offset comes from kWidths and therefore holds only while the
        // columns keep their first widths.
        CRect bounds;
        m_list.GetItemRect(row, &bounds, LVIR_BOUNDS);
        int left = bounds.left;
        for (int c = 0; c < column; ++c)
            left += kWidths[c];
        return POINT{left + kWidths[column] / 2, (bounds.top + bounds.bottom) / 2};
    }

    void ClickCell(int row, int column)
    {
        Click(m_list.GetSafeHwnd(), CellPoint(row, column));
        PumpEvents();
    }

    // Opens the editor on a cell, replaces its text by typing and leaves it.
    CString TypeInto(CWnd& editor, int row, int column, LPCTSTR typed)
    {
        ClickCell(row, column);
        EXPECT_TRUE(IsVisible(editor.GetSafeHwnd()));
        // Emptied first, so that the typed characters make up the whole text and an empty string
        // can be tested as well.
        editor.SetWindowText(L"");
        TypeText(editor.GetSafeHwnd(), typed);
        // Losing the focus is what makes the editor write back, so the cell is read only after
        // this.
        Leave();
        return m_list.GetItemText(row, column);
    }

    void Leave()
    {
        // Moving the focus closes an open editor. The pump then lets messages posted by the
        // closing arrive before the test looks at the result.
        m_sink.SetFocus();
        PumpEvents();
    }

    COwner m_owner;
    CListCtrl m_list;
    CEdit m_sink;
    CListCtrlEdit m_number;
    CListCtrlDateEdit m_time;
    CListCtrlEditPos m_preset;
    CListCtrlComboBox m_combo;
};

TEST_F(ListCtrlEditors, ClickOpensTheEditorOverTheCell)
{
    ClickCell(1, kDwell);
    ASSERT_TRUE(IsVisible(m_number.GetSafeHwnd()));
    EXPECT_EQ(m_number.m_nRow, 1);
    EXPECT_EQ(m_number.m_nColumn, kDwell);
    EXPECT_EQ(Text(m_number.GetSafeHwnd()), L"30");
    EXPECT_EQ(::GetFocus(), m_number.GetSafeHwnd());
    // Starting at -1 shows that GetSel really filled in the 0.
    int start = -1;
    int end = -1;
    m_number.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 2) << "the whole text is selected";

    CRect bounds;
    m_list.GetItemRect(1, &bounds, LVIR_BOUNDS);
    // The row's bounds are in list coordinates and the editor is compared in the owner's, so both
    // rectangles are brought into the owner's client area.
    m_list.MapWindowPoints(&m_owner, &bounds);
    CRect placed;
    m_number.GetWindowRect(&placed);
    m_owner.ScreenToClient(&placed);
    // The extra pixel skips the border, which belongs to the column on the left. With the row at
    // its normal place the editor starts at 101 within the list and keeps the full column width of
    // 80.
    EXPECT_EQ(placed.left, bounds.left + kWidths[kName] + 1);
    EXPECT_EQ(placed.Width(), kWidths[kDwell]);
    EXPECT_EQ(placed.top, bounds.top);
    EXPECT_EQ(placed.bottom, bounds.bottom);
    EXPECT_FALSE(IsVisible(m_time.GetSafeHwnd()));
}

TEST_F(ListCtrlEditors, ClicksThatOpenNothing)
{
    ClickCell(0, kName);  // no editor for the column
    ClickCell(0, kNarrow);  // registered, but too narrow to edit
    CRect bounds;
    m_list.GetItemRect(2, &bounds, LVIR_BOUNDS);
    // The x lies in a column that has an editor, so the missing row is the one reason for nothing
    // to open.
    Click(m_list.GetSafeHwnd(), POINT{CellPoint(0, kDwell).x, bounds.bottom + 30});  // below the last row
    PumpEvents();
    for (CWnd* editor : std::vector<CWnd*>{&m_number, &m_time, &m_preset})
        EXPECT_FALSE(IsVisible(editor->GetSafeHwnd()));
    // The combo is created visible with an empty rectangle: it was never placed.
    for (const CListCtrlEditBase* editor : m_owner.m_editors)
        EXPECT_EQ(editor->m_nRow, -1);
}

TEST_F(ListCtrlEditors, HitTestGivesBordersToTheLeftColumn)
{
    CRect bounds;
    m_list.GetItemRect(1, &bounds, LVIR_BOUNDS);
    const LONG y = bounds.top + 2;
    // A border pixel counts for the column before it. kNarrow starts at 180 and is 4 wide, so it
    // owns 181 to 184, and 185 is the first pixel of kTime.
    const struct
    {
        LONG x;
        bool found;
        int column;
    } cases[] = {
        {bounds.left, true, kName},
        {bounds.left + 100, true, kName},  // on the border
        {bounds.left + 101, true, kDwell},
        {bounds.left + 182, true, kNarrow},
        {bounds.left + 185, true, kTime},
    };
    for (const auto& c : cases)
    {
        int row = -1;
        int column = -1;
        EXPECT_EQ(HitTestListCell(&m_list, POINT{c.x, y}, row, column), c.found) << c.x;
        EXPECT_EQ(row, 1) << c.x;
        EXPECT_EQ(column, c.column) << c.x;
    }
    // Row starts at 0 here, so the -1 expected below must have been written by the call, even
    // though it returns false.
    int row = 0;
    int column = 0;
    EXPECT_FALSE(HitTestListCell(&m_list, POINT{bounds.left + 5, bounds.top + 100}, row, column));
    EXPECT_EQ(row, -1);
}

TEST_F(ListCtrlEditors, NumberEditorWritesWholeNumbersInItsRange)
{
    const struct
    {
        LPCTSTR typed;
        LPCTSTR cell;
    } cases[] = {
        {L"5", L"30"},    {L"3601", L"30"},        {L"0600", L"0600"}, {L"12.5", L"0600"},
        {L"", L"0600"},   {L"99999999999", L"0600"}, {L"3600", L"3600"},
    };
    for (const auto& c : cases)
    {
        m_owner.m_changed.clear();
        EXPECT_EQ(TypeInto(m_number, 0, kDwell, c.typed), c.cell) << c.typed;
        EXPECT_FALSE(IsVisible(m_number.GetSafeHwnd())) << c.typed;
        // Typed text equal to the expected cell means it was written, because no refused entry in
        // the table matches the text it leaves behind. An accepted number must notify the owner
        // exactly once, a refused one not at all.
        const bool written = CString(c.typed) == c.cell;
        EXPECT_EQ(m_owner.m_changed.size(), written ? 1u : 0u) << c.typed;
        if (written)
        {
            EXPECT_EQ(m_owner.m_changed.front(), (std::pair<int, int>{0, kDwell}));
        }
    }
}

TEST_F(ListCtrlEditors, PresetEditorWritesNothingOrOneTo128)
{
    const struct
    {
        LPCTSTR typed;
        LPCTSTR cell;
    } cases[] = {
        {L"", L"Nothing"}, {L"128", L"128"}, {L"129", L"128"}, {L"0", L"Nothing"},
        {L"007", L"007"},  {L"1.5", L"007"}, {L"Nothing", L"Nothing"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypeInto(m_preset, 2, kPreset, c.typed), c.cell) << c.typed;
}

// The range is the editor's own m_nMin..m_nMax, both ends included.
TEST_F(ListCtrlEditors, NumberEditorTakesTheRangeItIsGiven)
{
    m_number.m_nMin = 2;
    m_number.m_nMax = 5;
    const struct
    {
        LPCTSTR typed;
        // The final "30" would pass the range given in SetUp but is above 5, so it shows that the
        // limits are read from the fields as they are now.
        LPCTSTR cell;
    } cases[] = {{L"2", L"2"}, {L"5", L"5"}, {L"1", L"5"}, {L"6", L"5"}, {L"05", L"05"}, {L"30", L"05"}};
    for (const auto& c : cases)
        EXPECT_EQ(TypeInto(m_number, 0, kDwell, c.typed), c.cell) << c.typed;
}

// "Nothing" is the translated one, both written and recognised.
TEST_F(ListCtrlEditors, PresetEditorWritesTheTranslatedNothing)
{
    CLangTestFolder language;
    language.WriteLanguage("Italian", "[String]\nNothing=Niente\n");
    language.Select(3);
    const struct
    {
        LPCTSTR typed;
        // With Italian selected the English word is ordinary text that is no number, so typing
        // "Nothing" leaves the "12" from the case before.
        LPCTSTR cell;
    } cases[] = {{L"", L"Niente"},  {L"12", L"12"},         {L"Nothing", L"12"},
                 {L"0", L"Niente"}, {L"Niente", L"Niente"}};
    for (const auto& c : cases)
        EXPECT_EQ(TypeInto(m_preset, 2, kPreset, c.typed), c.cell) << c.typed;
}

// An editor opens only on a row and a column of the list.
TEST_F(ListCtrlEditors, BeginEditOnlyInsideTheList)
{
    const struct
    {
        int row;
        int column;
        // Column 6 is the first one past the end, and 300 is also beyond the highest column number
        // a map accepts.
        bool opens;
    } cases[] = {{0, kDwell, true}, {-1, kDwell, false}, {0, -1, false}, {0, kColumnCount, false}, {0, 300, false}};
    for (const auto& c : cases)
    {
        // Hidden and reset before each case, so an editor left open by the case before can't pass
        // for one opened by this call.
        m_number.ShowWindow(SW_HIDE);
        m_number.m_nRow = -1;
        m_number.BeginEdit(c.row, c.column);
        EXPECT_EQ(IsVisible(m_number.GetSafeHwnd()), c.opens) << c.row << "/" << c.column;
        EXPECT_EQ(m_number.m_nRow, c.opens ? c.row : -1) << c.row << "/" << c.column;
    }
    Leave();
}

TEST_F(ListCtrlEditors, TimeEditorFillsInMissingDigits)
{
    const struct
    {
        LPCTSTR held;
        LPCTSTR cell;
    } cases[] = {{L"7", L"07:00"},     {L"7:5", L"07:05"}, {L"", L""},         {L"12:45", L"12:45"},
                 {L":", L"00:00"},     {L"12:", L"12:00"}, {L":5", L"00:05"},  {L"23", L"23:00"}};
    for (const auto& c : cases)
    {
        ClickCell(1, kTime);
        ASSERT_TRUE(IsVisible(m_time.GetSafeHwnd()));
        // The text is set directly, so unfinished forms such as ":5" reach the closing rule
        // without depending on how the editor handles single keys.
        m_time.SetWindowText(c.held);
        Leave();
        EXPECT_EQ(m_list.GetItemText(1, kTime), c.cell) << c.held;
    }
}

TEST_F(ListCtrlEditors, TimeEditorSwallowsSpace)
{
    ClickCell(0, kTime);
    PressKey(m_time.GetSafeHwnd(), VK_SPACE);
    PumpEvents();
    // A space let through would have changed this text whether it was inserted or replaced a
    // selection.
    EXPECT_EQ(Text(m_time.GetSafeHwnd()), L"08:30");
}

TEST_F(ListCtrlEditors, OpenEditorKeepsEnterTabAndArrows)
{
    ClickCell(0, kDwell);
    // 45 differs from the cell and lies in the range, so a key that closed the editor and wrote
    // back would show up as a changed cell.
    m_number.SetWindowText(L"45");
    for (UINT vk : {VK_RETURN, VK_TAB, VK_UP, VK_DOWN})
    {
        PressKey(m_number.GetSafeHwnd(), vk);
        PumpEvents();
        EXPECT_TRUE(IsVisible(m_number.GetSafeHwnd())) << vk;
        EXPECT_EQ(::GetFocus(), m_number.GetSafeHwnd()) << vk;
        EXPECT_EQ(Text(m_number.GetSafeHwnd()), L"45") << vk;
        // The typed 45 stays in the editor and the cell keeps its old text, so none of these keys
        // commits the entry.
        EXPECT_EQ(m_list.GetItemText(0, kDwell), L"30") << vk;
    }
    EXPECT_TRUE(IsVisible(m_owner.GetSafeHwnd())) << "Enter does not close the owner";
}

TEST_F(ListCtrlEditors, EscapeLeavesTheCellUnchanged)
{
    for (CWnd* editor : std::vector<CWnd*>{&m_number, &m_preset, &m_time})
    {
        const int column = editor == &m_number ? kDwell : editor == &m_preset ? kPreset : kTime;
        const CString before = m_list.GetItemText(0, column);
        ClickCell(0, column);
        ASSERT_TRUE(IsVisible(editor->GetSafeHwnd()));
        // "12" is acceptable to all three editors, as a number, as a preset and as 12:00. An
        // unchanged cell therefore shows that Escape dropped the text, not that a rule refused it.
        editor->SetWindowText(L"12");
        PressKey(editor->GetSafeHwnd(), VK_ESCAPE);
        PumpEvents();
        EXPECT_FALSE(IsVisible(editor->GetSafeHwnd()));
        // Moving the focus after Escape must not write the dropped text late.
        Leave();
        EXPECT_EQ(m_list.GetItemText(0, column), before);
    }
    EXPECT_TRUE(m_owner.m_changed.empty());
}

TEST_F(ListCtrlEditors, ComboOpensOnTheMatchingEntryAndWritesTheChoice)
{
    m_list.SetItemText(1, kMode, L"TRACK");
    ClickCell(1, kMode);
    ASSERT_TRUE(IsVisible(m_combo.GetSafeHwnd()));
    EXPECT_EQ(m_combo.GetCurSel(), 2) << "matched ignoring case";
    // An index of -1 asks for the height of the selection field rather than of a list entry.
    EXPECT_EQ(m_combo.GetItemHeight(-1), 13);

    // The user picks "Preset": notified as the combo does, in its order.
    m_combo.SetCurSel(0);
    // SetCurSel sends no notifications itself, so the test sends them to the list, with the
    // combo's handle in lParam. The choice has to be written although the drop-down reports
    // closing before the selection change.
    for (UINT code : {CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE})
        m_list.SendMessage(WM_COMMAND, MAKEWPARAM(0xFFFF, code), HandleToLParam(m_combo.GetSafeHwnd()));
    PumpEvents();
    EXPECT_EQ(m_list.GetItemText(1, kMode), L"Preset");
    EXPECT_FALSE(IsVisible(m_combo.GetSafeHwnd()));

    m_list.SetItemText(2, kMode, L"unknown");
    ClickCell(2, kMode);
    EXPECT_EQ(m_combo.GetCurSel(), 0) << "no match: the first entry";
    // The combo shows its first entry although the cell holds something else. Escape must keep
    // "unknown" from being replaced by that "Preset".
    PressKey(m_combo.GetSafeHwnd(), VK_ESCAPE);
    PumpEvents();
    Leave();
    EXPECT_EQ(m_list.GetItemText(2, kMode), L"unknown");

    ClickCell(0, kMode);
    m_combo.SetCurSel(2);
    Leave();
    EXPECT_EQ(m_list.GetItemText(0, kMode), L"Track") << "leaving the combo writes its entry";
}

// The combo drops its list into the room it was placed with, about a dozen
// rows, at its first opening as at every later one: setting its selection
// field afterwards takes none of that room away.
TEST_F(ListCtrlEditors, ComboDropsIntoTheSameRoomAtEveryOpening)
{
    for (int i = 0; i < 12; ++i)
    {
        CString entry;
        entry.Format(L"Mode %d", i);
        m_combo.AddString(entry);
    }
    // With the three entries from SetUp there are 15, more than the twelve rows of room, so the
    // height measured below is limited by the room and not by the number of entries.
    ASSERT_GT(m_combo.GetCount(), 12);
    std::vector<int> rooms;
    for (int opening = 0; opening < 3; ++opening)
    {
        // Each opening uses another row, all of the same height, so the three measured heights can
        // be compared directly.
        ClickCell(opening, kMode);
        ASSERT_TRUE(IsVisible(m_combo.GetSafeHwnd())) << opening;
        m_combo.ShowDropDown(TRUE);
        ASSERT_TRUE(m_combo.GetDroppedState()) << opening;
        CRect dropped;
        m_combo.GetDroppedControlRect(&dropped);
        rooms.push_back(dropped.Height());
        // The list is closed before the focus moves, so each opening starts from a combo that is
        // not dropped.
        m_combo.ShowDropDown(FALSE);
        PumpEvents();
        Leave();
    }
    CRect row;
    m_list.GetItemRect(1, &row, LVIR_BOUNDS);
    EXPECT_EQ(rooms[0], 12 * (row.Height() + 2)) << "twelve rows of the cell's height and its two pixels above";
    // A combo that lost some of its room when the selection field's height was set would differ
    // between the first opening and the later ones.
    EXPECT_EQ(rooms, std::vector<int>(3, rooms[0]));
}

TEST_F(ListCtrlEditors, CellOutOfViewScrollsTheListFirst)
{
    // Column 5 starts at 344 and the list is 400 wide: narrow it so the cell starts beyond the right edge.
    m_list.SetColumnWidth(kName, 380);
    // With the first column at 380 this one starts at 380 + 80 + 4 + 80 + 80 = 624, beyond the 400
    // visible pixels. It can't be clicked there, so the number editor is registered for it and
    // opened directly with BeginEdit.
    m_number.m_map.Register(&m_list, kMode, &m_number);
    m_number.BeginEdit(0, kMode);
    ASSERT_TRUE(IsVisible(m_number.GetSafeHwnd()));
    CRect bounds;
    m_list.GetItemRect(0, &bounds, LVIR_BOUNDS);
    EXPECT_LT(bounds.left, 0) << "scrolled to the right";
    CRect placed;
    m_number.GetWindowRect(&placed);
    m_list.ScreenToClient(&placed);
    EXPECT_EQ(placed.left, 1) << "the cell's left edge at the list's left edge";
}

TEST_F(ListCtrlEditors, DestroyedEditorForgetsItsList)
{
    // The click is built by hand and passed straight to OnListClick, so its return value can be
    // checked without going through the owner.
    NMITEMACTIVATE click{};
    click.hdr.code = NM_CLICK;
    click.ptAction = CellPoint(0, kDwell);
    // Accepted while the editor's window exists. This makes the false after DestroyWindow a result
    // of the destruction and not of a badly built click.
    EXPECT_TRUE(CListCtrlMap::OnListClick(&m_list, &m_number, &click.hdr));
    PumpEvents();
    m_number.DestroyWindow();
    EXPECT_FALSE(CListCtrlMap::OnListClick(&m_list, &m_number, &click.hdr));
}

TEST(ListCtrlMap, RegistersColumnsPerList)
{
    CListCtrlMap map;
    CListCtrlEdit a;
    CListCtrlEdit b;
    // The map uses the window pointers merely as keys, so two editors without a window can stand
    // in for the lists.
    CWnd* first = &a;
    CWnd* second = &b;
    EXPECT_TRUE(map.Register(first, 0, &a));
    EXPECT_TRUE(map.Register(first, 255, &b));
    // Column numbers run from 0 to 255. Register returns false for one outside that range.
    EXPECT_FALSE(map.Register(first, 256, &a));
    EXPECT_FALSE(map.Register(first, -1, &a));
    EXPECT_TRUE(map.Register(second, 3, &b));
    EXPECT_EQ(map.Find(first, 0), &a);
    EXPECT_EQ(map.Find(first, 255), &b);
    // Column 3 is registered under the second key alone, so looking it up under the first gives
    // null.
    EXPECT_EQ(map.Find(first, 3), nullptr);
    EXPECT_EQ(map.Find(second, 3), &b);
    // Removing one list drops its columns and leaves the entries of the other in place.
    map.RemoveList(first);
    EXPECT_EQ(map.Find(first, 0), nullptr);
    EXPECT_EQ(map.Find(second, 3), &b);
}

}  // namespace
