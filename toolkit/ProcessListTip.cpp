// The tip of a cell the process list draws cut: the list control asks its
// owner-drawn lists whether a cell is cut, and this list knows how it draws
// a cell (its row font, the text's room). A cell it shows whole has no tip;
// the parent still hears the question and may give a tip of its own.

#include "toolkit/ProcessListCtrl.h"

#include "platform/win/CodePage.h"
#include "platform/win/Dc.h"

#include <algorithm>
#include <cwchar>

namespace {

// The text a cell shows: its in-cell combo's or edit's text where it has
// one, none under a label button, else the item text.
bool ShownText(const tagCellControls* cells, int column, const CString& itemText, CString& text)
{
    const int type = cells ? cells->type[column] : kCellNone;
    if (type == kCellButton)
        return false;
    if ((type == kCellCombo || type == kCellEdit) && cells->control[column] && cells->control[column]->GetSafeHwnd()) {
        cells->control[column]->GetWindowText(text);
        return true;
    }
    text = itemText;
    return true;
}

} // namespace

BOOL CProcessListCtrl::OnGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* tip = reinterpret_cast<NMLVGETINFOTIP*>(pNMHDR);
    if (!tip || !tip->pszText || tip->cchTextMax <= 0)
        return FALSE;
    tip->pszText[0] = L'\0';
    const int row = tip->iItem;
    const int column = tip->iSubItem;
    CRect room;
    CString text;
    if (!ValidRow(row) || !ValidColumn(column) || !ItemTextRect(row, column, room) ||
        !ShownText(FindCells(row), column, GetItemText(row, column), text) || text.IsEmpty())
        return FALSE;
    const tagRowColor* color = FindColor(row);
    CFont font;
    font.CreateFont(15, 0, 0, 0, color && color->bold == 1 ? FW_HEAVY : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                    0, L"MS Shell Dlg");
    CClientDC dc(this);
    CFont* oldFont = dc.SelectObject(&font);
    const int width = dc.GetTextExtent(text).cx;
    dc.SelectObject(oldFont);
    if (width > room.Width()) {
        const int length = std::min(text.GetLength(), tip->cchTextMax - 1);
        std::wmemcpy(tip->pszText, text.GetString(), static_cast<std::size_t>(length));
        tip->pszText[length] = L'\0';
    }
    return FALSE;
}
