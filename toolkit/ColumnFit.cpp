/*
 * Measures texts in the list's own font and widens columns that are too narrow for them. Headings
 * and known cell texts both end in Widen, which adds the margin and never shrinks a column.
 */
#include "toolkit/ColumnFit.h"

#include "platform/win/CommCtrl.h"
#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "platform/win/ListCtrl.h"

#include <algorithm>
#include <vector>

namespace {

int TextWidth(CListCtrl& list, const CString& text)
{
    CClientDC dc(&list);
    // Without the list's font selected, the text would be measured in the DC's default font.
    CFont* old = list.GetFont() ? dc.SelectObject(list.GetFont()) : nullptr;
    const int width = dc.GetTextExtent(text).cx;
    if (old)
        dc.SelectObject(old);
    return width;
}

void Widen(CListCtrl& list, int column, int textWidth)
{
    const int needed = textWidth + kColumnTextMargin;
    if (list.GetColumnWidth(column) < needed)
        list.SetColumnWidth(column, needed);
}

// The room each heading needs, one entry per column.
std::vector<int> HeadingNeeds(CListCtrl& list)
{
    std::vector<int> needs;
    // The column count is not asked for: the first index GetColumn refuses ends the loop.
    for (int column = 0;; ++column) {
        wchar_t heading[260] = {};
        LVCOLUMN info{};
        info.mask = LVCF_TEXT;
        info.pszText = heading;
        info.cchTextMax = static_cast<int>(std::size(heading));
        if (!list.GetColumn(column, &info))
            return needs;
        needs.push_back(TextWidth(list, heading) + kColumnTextMargin);
    }
}

} // namespace

void FitColumnsToHeadings(CListCtrl& list)
{
    const std::vector<int> needs = HeadingNeeds(list);
    // The needs already include the margin that Widen adds, so it is taken off here. A heading 40
    // wide needs 56: a column of 50 grows to 56, one of 60 stays.
    for (int column = 0; column < static_cast<int>(needs.size()); ++column)
        Widen(list, column, needs[column] - kColumnTextMargin);
}

void FitColumnToTexts(CListCtrl& list, int column, std::initializer_list<CString> texts, int imageRoom)
{
    int widest = 0;
    for (const CString& text : texts)
        widest = std::max(widest, TextWidth(list, text));
    Widen(list, column, widest + imageRoom);
}
