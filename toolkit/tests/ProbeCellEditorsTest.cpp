// Probes of the in-place list cell editors: opening over a clicked cell,
// the keys an open editor takes, and what each editor writes back when it
// closes (or leaves the cell as it was).

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/ListCtrl.h"
#include "toolkit/ListCtrlComboBox.h"
#include "toolkit/ListCtrlDateEdit.h"
#include "toolkit/ListCtrlEdit.h"
#include "toolkit/ListCtrlEditPos.h"
#include "toolkit/ListCtrlMap.h"
#include "toolkit/tests/ProbeKit.h"
#include "toolkit/tests/SkinTestKit.h"

#include <gtest/gtest.h>

#include <vector>

using namespace skintest;
namespace kt = kavo::test;

namespace {

// The owning dialog: a report list of five 70-px columns, the four editors
// registered for columns 1 to 4, the list's clicks forwarded to each editor.
class CEditorHost : public CHostWnd
{
public:
    // The five columns take 350 pixels. The default list of 400 shows them without scrolling; a
    // narrower one, as in the scrolling case, gets a horizontal scroll range.
    explicit CEditorHost(int listWidth = 400) : CHostWnd(500, 300)
    {
        m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, listWidth, 200), this, 200);
        const wchar_t* titles[] = {L"Name", L"Time", L"Dwell", L"Preset", L"Kind"};
        for (int c = 0; c < 5; ++c)
            m_list.InsertColumn(c, titles[c], LVCFMT_LEFT, 70);
        // The rows start alike, so a case may use any of them. "beta" is in lower case on purpose,
        // to differ from the combo's entry "Beta".
        for (int r = 0; r < 3; ++r)
        {
            CString name;
            name.Format(L"row%d", r);
            m_list.InsertItem(r, name);
            m_list.SetItemText(r, 1, L"08:00");
            m_list.SetItemText(r, 2, L"30");
            m_list.SetItemText(r, 3, L"5");
            m_list.SetItemText(r, 4, L"beta");
        }
        // Attaching creates the editor's window, and registering ties it to a column; a click
        // opens it only when both are done. The three edits get the dialog as parent, the combo
        // gets the list.
        m_time.AttachToList(this, &m_list);
        m_time.SetTimeMode();
        m_time.m_map.Register(&m_list, 1, &m_time);
        m_dwell.AttachToList(this, &m_list);
        // Both limits are themselves accepted: 10 and 3600 are written, 5 and 3601 are not.
        m_dwell.m_nMin = 10;
        m_dwell.m_nMax = 3600;
        m_dwell.m_map.Register(&m_list, 2, &m_dwell);
        m_preset.AttachToList(this, &m_list);
        m_preset.m_map.Register(&m_list, 3, &m_preset);
        m_combo.AttachToList(&m_list);
        // Entries can be added only now, as they go into the combo's window.
        m_combo.AddString(L"Alpha");
        m_combo.AddString(L"Beta");
        m_combo.AddString(L"Gamma");
        m_combo.m_map.Register(&m_list, 4, &m_combo);
    }
    ~CEditorHost() override
    {
        // The windows are destroyed here, while the member objects behind them still exist; the
        // base class, which has the dialog, is torn down after the members. The editors go before
        // the list because the combo is the list's child and would go with it. The handle checks
        // allow for a test that has already destroyed an editor.
        for (CWnd* w : {static_cast<CWnd*>(&m_time), static_cast<CWnd*>(&m_dwell),
                        static_cast<CWnd*>(&m_preset), static_cast<CWnd*>(&m_combo)})
            if (w->GetSafeHwnd())
                w->DestroyWindow();
        if (m_list.GetSafeHwnd())
            m_list.DestroyWindow();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY)
        {
            const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
            // Clicks reach the dialog as notifications from the list; those from other controls
            // are left alone.
            if (hdr && hdr->code == NM_CLICK && hdr->hwndFrom == m_list.GetSafeHwnd())
            {
                // Holds the answers to the latest click only, one for each editor in the order of
                // Editors(). Every editor is asked, even after one has opened.
                m_opened.clear();
                for (CListCtrlEditBase* editor : Editors())
                    m_opened.push_back(CListCtrlMap::OnListClick(&m_list, editor, hdr));
            }
        }
        // Posted or sent by the number editor after it writes a cell: wParam is the row and lParam
        // the column. It is recorded and still passed on to the base class.
        if (message == WM_LISTCELL_NUMBERCHANGED)
            m_changed.push_back({message, wParam, lParam});
        return CHostWnd::WindowProc(message, wParam, lParam);
    }
    // The order matters to the tests: m_opened[1] is the answer of the number editor.
    std::vector<CListCtrlEditBase*> Editors()
    {
        return {&m_time, &m_dwell, &m_preset, &m_combo};
    }
    CRect Cell(int row, int column) const
    {
        CRect rect;
        // In the list's client coordinates, so it moves when the list scrolls. For column 0,
        // LVIR_BOUNDS gives the whole row, but its left edge is still that of the column.
        m_list.GetSubItemRect(row, column, LVIR_BOUNDS, rect);
        return rect;
    }
    void ClickCell(int row, int column, int dx = 10)
    {
        // Clicks dx pixels inside the left edge at half height. The default of 10 suits the 70
        // pixel columns; a narrower column needs a smaller dx, or the click lands in its
        // neighbour.
        const CRect c = Cell(row, column);
        ClickAt(c.left + dx, (c.top + c.bottom) / 2);
    }
    void ClickAt(int x, int y)
    {
        kt::Click(m_list, POINT{x, y});
        // Lets the click and what follows from it finish, so a test can check the editors right
        // after the call.
        kt::PumpEvents();
    }
    bool AnyOpened() const
    {
        // Also false when no click has been recorded yet, as the vector is then empty.
        for (const bool b : m_opened)
            if (b)
                return true;
        return false;
    }
    // The editor loses the focus to the dialog.
    void Leave()
    {
        // Losing the focus is what makes an open editor write its value and hide.
        SetFocus();
        kt::PumpEvents();
    }
    void Key(CWnd& editor, UINT vk)
    {
        // Posted, not sent, so the key travels through the message loop as a typed one would.
        editor.PostMessage(WM_KEYDOWN, vk, 0);
        kt::PumpEvents();
    }

    CListCtrl m_list;
    CListCtrlDateEdit m_time;
    CListCtrlEdit m_dwell;
    CListCtrlEditPos m_preset;
    CListCtrlComboBox m_combo;
    std::vector<bool> m_opened;
    std::vector<probe::CRecorded> m_changed;
};

CRect RectIn(const CWnd& parent, const CWnd& child)
{
    CRect rect;
    child.GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
    return rect;
}

TEST(ProbeCellEditors, ClickOnARegisteredCellOpensItsEditorOverTheCell)
{
    CEditorHost host;
    EXPECT_FALSE(host.m_dwell.IsWindowVisible());
    EXPECT_EQ(host.m_dwell.GetParent(), &host);
    EXPECT_EQ(host.m_combo.GetParent(), &host.m_list);

    // The edits are hidden children of the dialog; the combo a visible child of the list.
    for (CWnd* edit : {static_cast<CWnd*>(&host.m_time), static_cast<CWnd*>(&host.m_dwell),
                       static_cast<CWnd*>(&host.m_preset)})
    {
        // The style bit is checked and not IsWindowVisible, which would also be false if only a
        // parent were hidden.
        EXPECT_FALSE(edit->GetStyle() & WS_VISIBLE);
        EXPECT_TRUE(edit->GetStyle() & WS_BORDER);
        EXPECT_TRUE(edit->GetStyle() & ES_AUTOHSCROLL);
        EXPECT_TRUE(edit->GetStyle() & ES_WANTRETURN);
        EXPECT_EQ(edit->GetParent(), &host);
    }
    EXPECT_TRUE(host.m_combo.GetStyle() & WS_VISIBLE);
    // The combo type is a number in the two lowest bits, with CBS_DROPDOWNLIST as 3. Testing a bit
    // alone would let the other types pass, so the masked value is compared.
    EXPECT_EQ(host.m_combo.GetStyle() & 0x3, CBS_DROPDOWNLIST);
    EXPECT_TRUE(host.m_combo.GetStyle() & WS_VSCROLL);

    host.ClickCell(1, 2);
    ASSERT_TRUE(host.m_dwell.IsWindowVisible());
    EXPECT_FALSE(host.m_time.IsWindowVisible());
    CString text;
    host.m_dwell.GetWindowText(text);
    EXPECT_STREQ(text.GetString(), L"30");
    int start = -1;
    int end = -1;
    // 0 to 2 covers the whole of "30", so that typing replaces the old value.
    host.m_dwell.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 2);
    EXPECT_EQ(CWnd::GetFocus(), &host.m_dwell);
    EXPECT_EQ(host.m_dwell.m_nRow, 1);
    EXPECT_EQ(host.m_dwell.m_nColumn, 2);

    // left = item left + widths of columns 0 and 1 + 1, one column wide, the item's height.
    CRect item;
    host.m_list.GetItemRect(1, &item, LVIR_BOUNDS);
    CRect want(item.left + 140 + 1, item.top, item.left + 140 + 1 + 70, item.bottom);
    // The rectangle is worked out in the list's coordinates, but the edit is a child of the
    // dialog, so it goes through screen coordinates into those of the dialog.
    host.m_list.ClientToScreen(&want);
    host.ScreenToClient(&want);
    EXPECT_EQ(RectIn(host, host.m_dwell), want);
}

TEST(ProbeCellEditors, ClicksOutsideRegisteredUsableCellsOpenNothing)
{
    CEditorHost host;
    host.ClickCell(0, 0);
    EXPECT_FALSE(host.AnyOpened()) << "column 0 has no editor";

    CRect last;
    host.m_list.GetItemRect(2, &last, LVIR_BOUNDS);
    // The x lies in column 2, which has an editor, so it is the missing row alone that keeps it
    // shut.
    host.ClickAt(host.Cell(2, 2).left + 10, last.bottom + 20);
    EXPECT_FALSE(host.AnyOpened()) << "below the last row";
    EXPECT_FALSE(host.m_dwell.IsWindowVisible());

    // With a width of 4 the column is just under the limit. The click goes 2 pixels in, as the
    // usual 10 would hit column 4.
    host.m_list.SetColumnWidth(3, 4);
    host.ClickCell(0, 3, 2);
    EXPECT_FALSE(host.m_preset.IsWindowVisible()) << "a column narrower than 5 pixels";

    // A point on the border between two columns belongs to the left one.
    const CRect c1 = host.Cell(0, 1);
    int row = -1;
    int column = -1;
    // The right edge of a rectangle is exclusive, so this x is also the first pixel of column 2;
    // the hit test still has to answer 1.
    ASSERT_TRUE(HitTestListCell(&host.m_list, POINT{c1.right, (c1.top + c1.bottom) / 2}, row, column));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 1);
}

TEST(ProbeCellEditors, NumberEditorWritesOnlyAWholeNumberInItsRange)
{
    struct Case
    {
        const wchar_t* typed;
        const wchar_t* cell;
    };
    // The cell starts as "30", and that is what a refused text leaves. An accepted text is written
    // as typed, not reformatted: "0600" counts as 600, within 10 to 3600, and keeps its zero.
    const Case cases[] = {{L"5", L"30"},      {L"3601", L"30"}, {L"12.5", L"30"}, {L"abc", L"30"},
                          {L"", L"30"},       {L"-20", L"30"},  {L"0600", L"0600"}, {L"3600", L"3600"},
                          {L"10", L"10"}};
    for (const Case& k : cases)
    {
        // A new host each round, so the cell is back at "30" and no change message is left over.
        CEditorHost host;
        host.ClickCell(1, 2);
        ASSERT_TRUE(host.m_dwell.IsWindowVisible());
        host.m_dwell.SetWindowText(k.typed);
        host.Leave();
        EXPECT_FALSE(host.m_dwell.IsWindowVisible()) << CStringA(k.typed).GetString();
        EXPECT_STREQ(host.m_list.GetItemText(1, 2).GetString(), k.cell) << CStringA(k.typed).GetString();
        // Accepted texts are those that end up in the cell unchanged. This holds because no case
        // types "30", the value already there.
        const bool written = CString(k.typed) == k.cell;
        ASSERT_EQ(host.m_changed.size(), written ? 1U : 0U) << CStringA(k.typed).GetString();
        if (written)
        {
            // Row 1 and column 2, the cell that was clicked.
            EXPECT_EQ(host.m_changed[0].wParam, 1U);
            EXPECT_EQ(host.m_changed[0].lParam, 2);
        }
    }
}

TEST(ProbeCellEditors, EnterAndArrowsKeepTheEditorOpenAndEscapeWritesNothing)
{
    CEditorHost host;
    host.ClickCell(1, 2);
    ASSERT_TRUE(host.m_dwell.IsWindowVisible());
    // A valid number, which would be written on leaving. A cell still at "30" therefore shows that
    // the keys did not commit it.
    host.m_dwell.SetWindowText(L"45");
    for (const UINT vk : {UINT(VK_RETURN), UINT(VK_TAB), UINT(VK_UP), UINT(VK_DOWN)})
    {
        host.Key(host.m_dwell, vk);
        EXPECT_TRUE(host.m_dwell.IsWindowVisible()) << vk;
        EXPECT_STREQ(host.m_list.GetItemText(1, 2).GetString(), L"30") << vk;
    }
    host.Key(host.m_dwell, VK_ESCAPE);
    EXPECT_FALSE(host.m_dwell.IsWindowVisible());
    // Takes the focus away after the escape as well, to show that the dropped "45" is not written
    // late.
    host.Leave();
    EXPECT_STREQ(host.m_list.GetItemText(1, 2).GetString(), L"30");
    EXPECT_TRUE(host.m_changed.empty());
}

TEST(ProbeCellEditors, PresetEditorWritesOneTo128OrTheTranslatedNothing)
{
    CSkinFolder folder;
    probe::CProbeLanguage language(folder, "Nothing=Niente\n");
    struct Case
    {
        const wchar_t* typed;
        const wchar_t* cell;
    };
    // The cell starts as "5", which a refused text leaves: 129, 1.5 and x. Anything with the value
    // 0, even "000", and an empty text become the translated word, which is also accepted when
    // typed. From 1 to 128 the text stays as typed, so "007" keeps its zeros.
    const Case cases[] = {{L"", L"Niente"},    {L"0", L"Niente"},   {L"128", L"128"}, {L"129", L"5"},
                          {L"007", L"007"},     {L"1", L"1"},        {L"1.5", L"5"},   {L"x", L"5"},
                          {L"Niente", L"Niente"}, {L"000", L"Niente"}};
    for (const Case& k : cases)
    {
        CEditorHost host;
        host.ClickCell(0, 3);
        ASSERT_TRUE(host.m_preset.IsWindowVisible()) << CStringA(k.typed).GetString();
        host.m_preset.SetWindowText(k.typed);
        host.Leave();
        EXPECT_FALSE(host.m_preset.IsWindowVisible()) << CStringA(k.typed).GetString();
        EXPECT_STREQ(host.m_list.GetItemText(0, 3).GetString(), k.cell) << CStringA(k.typed).GetString();
    }
}

TEST(ProbeCellEditors, TimeEditorFillsInTheMissingDigits)
{
    struct Case
    {
        const wchar_t* typed;
        const wchar_t* cell;
    };
    // A missing hour or minute becomes 00 and a single digit gets a leading zero, so "7:5" gives
    // 07:05 and ":" gives 00:00. An empty text is not filled in: it clears the cell that held
    // 08:00.
    const Case cases[] = {{L"7", L"07:00"}, {L"7:5", L"07:05"}, {L"", L""}, {L":", L"00:00"},
                          {L"12:", L"12:00"}, {L":30", L"00:30"}, {L"23:59", L"23:59"}};
    for (const Case& k : cases)
    {
        CEditorHost host;
        host.ClickCell(0, 1);
        ASSERT_TRUE(host.m_time.IsWindowVisible()) << CStringA(k.typed).GetString();
        CString text;
        host.m_time.GetWindowText(text);
        EXPECT_STREQ(text.GetString(), L"08:00");
        host.m_time.SetWindowText(k.typed);
        host.Leave();
        EXPECT_FALSE(host.m_time.IsWindowVisible());
        EXPECT_STREQ(host.m_list.GetItemText(0, 1).GetString(), k.cell) << CStringA(k.typed).GetString();
    }
}

TEST(ProbeCellEditors, ComboOpensOnTheMatchingEntryAndWritesThePick)
{
    CEditorHost host;
    host.ClickCell(1, 4);
    ASSERT_TRUE(host.m_combo.IsWindowVisible());
    // The entries are Alpha, Beta, Gamma, so index 1 is Beta.
    EXPECT_EQ(host.m_combo.GetCurSel(), 1) << "\"beta\" matches \"Beta\" ignoring case";
    CRect item;
    host.m_list.GetItemRect(1, &item, LVIR_BOUNDS);
    const CRect placed = RectIn(host.m_list, host.m_combo);
    // Columns 0 to 3 take 4 * 70 = 280 pixels, and the combo starts one pixel further in. As a
    // child of the list it needs no conversion to the dialog.
    EXPECT_EQ(placed.left, item.left + 280 + 1);
    EXPECT_EQ(placed.top, item.top - 2);

    host.m_combo.SetCurSel(2);
    // SetCurSel from code sends no notification, so the one a user's pick would cause is sent by
    // hand. It goes to the list because that is the combo's parent.
    host.m_list.SendMessage(WM_COMMAND, MAKEWPARAM(host.m_combo.GetDlgCtrlID(), CBN_SELCHANGE),
                            static_cast<LPARAM>(host.m_combo.GetSafeHwnd().Value()));
    kt::PumpEvents();
    EXPECT_STREQ(host.m_list.GetItemText(1, 4).GetString(), L"Gamma");
    EXPECT_FALSE(host.m_combo.IsWindowVisible());
    EXPECT_EQ(CWnd::GetFocus(), &host.m_list);

    // A cell that matches no entry opens on entry 0.
    host.m_list.SetItemText(2, 4, L"Zeta");
    host.ClickCell(2, 4);
    ASSERT_TRUE(host.m_combo.IsWindowVisible());
    EXPECT_EQ(host.m_combo.GetCurSel(), 0);
    // Closing the list hides it and gives the focus back to the list.
    host.m_combo.SetFocus();
    host.m_list.SendMessage(WM_COMMAND, MAKEWPARAM(host.m_combo.GetDlgCtrlID(), CBN_CLOSEUP),
                            static_cast<LPARAM>(host.m_combo.GetSafeHwnd().Value()));
    kt::PumpEvents();
    EXPECT_FALSE(host.m_combo.IsWindowVisible());
    EXPECT_EQ(CWnd::GetFocus(), &host.m_list);
}

TEST(ProbeCellEditors, ComboWritesItsSelectedEntryWhenItLosesTheFocus)
{
    CEditorHost host;
    host.ClickCell(0, 4);
    ASSERT_TRUE(host.m_combo.IsWindowVisible());
    ASSERT_EQ(host.m_combo.GetCurSel(), 1);
    // Nothing was picked, yet the cell changes from "beta" to "Beta": the entry selected on
    // opening is written back.
    host.Leave();
    EXPECT_FALSE(host.m_combo.IsWindowVisible());
    EXPECT_STREQ(host.m_list.GetItemText(0, 4).GetString(), L"Beta") << "the entry's own text";
}

TEST(ProbeCellEditors, TimeEditorSwallowsSpace)
{
    CEditorHost host;
    host.ClickCell(0, 1);
    ASSERT_TRUE(host.m_time.IsWindowVisible());
    // Removes the selection made on opening and puts the caret in front, so a space let through
    // would show as " 08:00".
    host.m_time.SetSel(0, 0);
    host.Key(host.m_time, VK_SPACE);
    CString text;
    host.m_time.GetWindowText(text);
    EXPECT_STREQ(text.GetString(), L"08:00");
    EXPECT_TRUE(host.m_time.IsWindowVisible());
}

TEST(ProbeCellEditors, DestroyedEditorIsNoLongerRegistered)
{
    CEditorHost host;
    host.ClickCell(1, 2);
    ASSERT_EQ(host.m_opened.size(), 4U);
    EXPECT_TRUE(host.m_opened[1]);
    host.Leave();
    // Destroying the window also takes the editor out of the map, so the next click on the same
    // cell finds nothing to open for column 2.
    host.m_dwell.DestroyWindow();
    host.ClickCell(1, 2);
    ASSERT_EQ(host.m_opened.size(), 4U);
    EXPECT_FALSE(host.m_opened[1]);
    EXPECT_FALSE(host.m_dwell.m_map.Find(&host.m_list, 2));
}

TEST(ProbeCellEditors, ColumnsUpTo255CanBeRegistered)
{
    CEditorHost host;
    CListCtrlMap& map = host.m_dwell.m_map;
    // 255 is the highest column taken. 256 and -1 are dropped without an error, so Find gives null
    // for them, and the registration of column 2 is not disturbed.
    map.Register(&host.m_list, 255, &host.m_dwell);
    EXPECT_EQ(map.Find(&host.m_list, 255), &host.m_dwell);
    map.Register(&host.m_list, 256, &host.m_dwell);
    EXPECT_EQ(map.Find(&host.m_list, 256), nullptr);
    map.Register(&host.m_list, -1, &host.m_dwell);
    EXPECT_EQ(map.Find(&host.m_list, -1), nullptr);
    EXPECT_EQ(map.Find(&host.m_list, 2), &host.m_dwell) << "the earlier column stays";
}

TEST(ProbeCellEditors, CellWhoseLeftEdgeIsOutOfViewIsScrolledIn)
{
    // 350 pixels of columns in a list 200 wide leave enough range to scroll by 100.
    CEditorHost host(200);
    host.m_list.Scroll(CSize(100, 0));
    kt::PumpEvents();
    ASSERT_EQ(host.m_list.GetScrollPos(SB_HORZ), 100) << "the list scrolled (fixture)";
    // Column 1 spans 70..140 of the content: its left edge is 30 px out of view.
    host.ClickAt(20, (host.Cell(0, 1).top + host.Cell(0, 1).bottom) / 2);
    ASSERT_TRUE(host.m_time.IsWindowVisible());
    // The click at x 20 is content pixel 120, inside column 1. Scrolling back from 100 to 70
    // brings the column's left edge to 0, and the editor starts one pixel to its right, at 1, with
    // the full width of 70.
    EXPECT_EQ(host.m_list.GetScrollPos(SB_HORZ), 70);
    CRect placed = RectIn(host.m_list, host.m_time);
    EXPECT_EQ(placed.left, 1);
    EXPECT_EQ(placed.Width(), 70);
}

}  // namespace
