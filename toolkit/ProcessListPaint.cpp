// How the process list paints a row: grid, selection and focus frames, row
// text colour and bold mark, progress bars, check boxes and in-cell controls.
// Painting reads the records and changes nothing in them.

#include "toolkit/ProcessListCtrl.h"

#include "platform/win/CodePage.h"
#include "platform/win/Dc.h"
#include "platform/win/SysMetrics.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(0xA0, 0xA0, 0xA0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Black or white, whichever stands out more on the ground (by the ground's
// relative luminance, as contrast ratios are measured).
COLORREF ReadableOn(COLORREF ground)
{
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * channel(GetRValue(ground)) + 0.7152 * channel(GetGValue(ground)) +
                             0.0722 * channel(GetBValue(ground));
    return luminance > 0.179 ? kBlack : kWhite;
}

void Frame(CDC* pDC, const CRect& rect, COLORREF color)
{
    CBrush brush(color);
    pDC->FrameRect(&rect, &brush);
}

// A check box as the list draws every one: white when enabled, grey when
// not, framed in black whether ticked or not (an unframed white square did
// not read as a box), its mark black or red.
void DrawBox(CDC* pDC, const CRect& box, bool enabled, bool checked, bool red)
{
    pDC->FillSolidRect(&box, enabled ? kWhite : kGrey);
    Frame(pDC, box, kBlack);
    if (!checked)
        return;
    CRect inner = box;
    inner.DeflateRect(2, 2);
    CPen pen(PS_SOLID, 1, red ? kRed : kBlack);
    CPen* oldPen = pDC->SelectObject(&pen);
    pDC->MoveTo(inner.left, inner.top + 5);
    pDC->LineTo(inner.left + (inner.right - inner.left) / 3, inner.bottom);
    pDC->LineTo(inner.right, inner.top);
    pDC->SelectObject(oldPen);
}

// One centred line in the device context's font, or in the same font made
// smaller until the line fits the box's width (not below kSmallestTextHeight).
void DrawFittedText(CDC* pDC, const CString& text, const CRect& box)
{
    constexpr int kSmallestTextHeight = 8;
    constexpr int kSideRoom = 2;
    const int room = box.Width() - 2 * kSideRoom;
    int wide = pDC->GetTextExtent(text).cx;
    CFont smaller;
    CFont* oldFont = nullptr;
    if (wide > room && room > 0)
    {
        LOGFONTW logFont{};
        if (CFont* current = pDC->GetCurrentFont())
            current->GetLogFont(&logFont);
        TEXTMETRICW metrics{};
        pDC->GetTextMetrics(&metrics);
        int height = std::max<int>(kSmallestTextHeight, metrics.tmHeight - metrics.tmInternalLeading);
        while (wide > room && height > kSmallestTextHeight)
        {
            height = std::max(kSmallestTextHeight, std::min(height - 1, height * room / wide));
            logFont.lfHeight = -height;
            logFont.lfWidth = 0;
            // The last try is let go before it is replaced.
            if (oldFont)
                pDC->SelectObject(oldFont);
            smaller.DeleteObject();
            smaller.CreateFontIndirect(&logFont);
            CFont* previous = pDC->SelectObject(&smaller);
            if (!oldFont)
                oldFont = previous;
            wide = pDC->GetTextExtent(text).cx;
        }
    }
    CRect line = box;
    pDC->DrawText(text, &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (oldFont)
        pDC->SelectObject(oldFont);
}

}  // namespace

void CProcessListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = lpDrawItemStruct ? CDC::FromHandle(lpDrawItemStruct->hDC) : nullptr;
    if (!pDC)
        return;
    const int row = static_cast<int>(lpDrawItemStruct->itemID);
    const CRect rowRect(lpDrawItemStruct->rcItem);
    const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    const COLORREF ground = selected ? ::GetSysColor(COLOR_HIGHLIGHT) : m_clrBk;
    pDC->FillSolidRect(&rowRect, ground);
    Frame(pDC, rowRect, m_clrBorder);
    if (lpDrawItemStruct->itemState & ODS_FOCUS)
        Frame(pDC, rowRect, kRed);

    const tagRowColor* color = FindColor(row);
    if (lpDrawItemStruct->itemAction & ODA_DRAWENTIRE)
        DrawRowTexts(pDC, row, color && color->bold == 1, color ? color->textColor[0] : m_clrText);
    DrawStateCheck(pDC, row);
    if (const tagProgressItem* item = FindProgress(row))
        DrawProgress(pDC, *item, ground);
    if (const tagCheckItem* item = FindCheck(row))
        DrawChecks(pDC, *item);
    if (const tagCellControls* cells = FindCells(row))
        DrawCellControls(pDC, *cells);
}

bool CProcessListCtrl::ItemTextRect(int row, int column, CRect& text) const
{
    CRect label;
    if (!CellRect(row, column, label))
        return false;
    // Column 0's text starts after the row's own check box.
    CRect stateArea;
    if (column == 0 && StateCheckArea(row, stateArea))
        label.left = stateArea.right;
    text = CRect(label.left + 5, label.top, label.right - 1, label.bottom);
    return true;
}

void CProcessListCtrl::DrawRowTexts(CDC* pDC, int row, bool bold, COLORREF textColor)
{
    CFont font;
    font.CreateFont(15, 0, 0, 0, bold ? FW_HEAVY : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Shell Dlg");
    CFont* oldFont = pDC->SelectObject(&font);
    const COLORREF oldColor = pDC->SetTextColor(textColor);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    CPen border(PS_SOLID, 1, m_clrBorder);
    CPen* oldPen = pDC->SelectObject(&border);
    for (int c = 0; c < ColumnCount(); ++c)
    {
        CRect text;
        if (!ItemTextRect(row, c, text))
            continue;
        LVCOLUMN column{};
        column.mask = LVCF_FMT;
        GetColumn(c, &column);
        // A text wider than its cell ends in "..." (its tip shows it whole),
        // rather than losing both its ends to a centred cut; a cell too narrow
        // to keep even its first letter before the dots shows what it can.
        const CString value = GetItemText(row, c);
        UINT format = processlist::TextFormat(m_nListKind, column.fmt);
        if (!value.IsEmpty() && text.Width() >= pDC->GetTextExtent(value.Left(1) + L"...").cx)
            format |= DT_END_ELLIPSIS;
        pDC->DrawText(value, &text, format);
        pDC->MoveTo(text.right + 1, text.top);
        pDC->LineTo(text.right + 1, text.bottom);
    }
    pDC->SelectObject(oldPen);
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(oldColor);
    pDC->SelectObject(oldFont);
}

void CProcessListCtrl::DrawProgress(CDC* pDC, const tagProgressItem& item, COLORREF ground)
{
    CRect cell;
    if (!CellRect(item.row, m_nProgressColumn, cell))
        return;
    cell.DeflateRect(1, 1);
    Frame(pDC, cell, kGreen);
    const int fill = processlist::ProgressFill(cell.Width(), item.value, item.total);
    pDC->FillSolidRect(cell.left, cell.top, fill, cell.Height(), kGreen);
    // The text keeps to the part of the cell in view (a list that scrolls
    // sideways, or a scroll bar that came after the columns were laid out,
    // hides the rest) and is written smaller where that part is narrower than
    // it, so the percentage and the speed always show whole.
    CRect client;
    GetClientRect(&client);
    CRect shown;
    if (!shown.IntersectRect(&cell, &client))
        return;
    // Black where the bar is green; where the row shows through, black or
    // white, whichever stands out on the row's ground: one colour for both
    // left the text dark on a dark row.
    const COLORREF rowText = ReadableOn(ground);
    const CString text = processlist::ProgressText(item.value, item.total, item.speedText);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = pDC->GetTextColor();
    const CRect parts[] = {CRect(cell.left, cell.top, cell.left + fill, cell.bottom),
                           CRect(cell.left + fill, cell.top, cell.right, cell.bottom)};
    for (int part = 0; part < 2; ++part) {
        CRect clip;
        if (!clip.IntersectRect(&parts[part], &shown))
            continue;
        const int saved = pDC->SaveDC();
        pDC->IntersectClipRect(&clip);
        pDC->SetTextColor(part == 0 ? kBlack : rowText);
        DrawFittedText(pDC, text, shown);
        pDC->RestoreDC(saved);
    }
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);
}

void CProcessListCtrl::DrawChecks(CDC* pDC, const tagCheckItem& item)
{
    for (int c = 0; c < ColumnCount(); ++c)
    {
        const DWORD bit = 1u << c;
        CRect cell;
        if (!(item.boxMask & bit) || !CellRect(item.row, c, cell))
            continue;
        DrawBox(pDC, processlist::CheckDrawRect(m_nListKind, cell), (item.enabledMask & bit) != 0,
                (item.checkedMask & bit) != 0, (item.redMask & bit) != 0);
    }
}

bool CProcessListCtrl::StateCheckArea(int row, CRect& area) const
{
    CRect bounds;
    CRect icon;
    if (!(GetExtendedStyle() & LVS_EX_CHECKBOXES) || !GetItemRect(row, &bounds, LVIR_BOUNDS) ||
        !GetItemRect(row, &icon, LVIR_ICON))
        return false;
    area = CRect(bounds.left, bounds.top, icon.left, bounds.bottom);
    return area.Width() > 0;
}

void CProcessListCtrl::DrawStateCheck(CDC* pDC, int row)
{
    CRect area;
    if (StateCheckArea(row, area))
        DrawBox(pDC, processlist::StateCheckDrawRect(area), true, GetCheck(row) != FALSE, false);
}

void CProcessListCtrl::DrawCellControls(CDC* pDC, const tagCellControls& cells)
{
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = pDC->SetTextColor(m_clrText);
    for (int c = 0; c < kProcessListColumns; ++c)
    {
        CWnd* control = cells.control[c].get();
        CRect cell;
        if (cells.type[c] == kCellNone || !control || !CellRect(cells.row, c, cell))
            continue;
        LVCOLUMN column{};
        column.mask = LVCF_FMT;
        GetColumn(c, &column);
        const UINT format = processlist::TextFormat(m_nListKind, column.fmt);
        if ((cells.type[c] == kCellCombo || cells.type[c] == kCellEdit) && control->GetSafeHwnd())
        {
            const int inset = cells.type[c] == kCellEdit ? 2 : 0;
            pDC->FillSolidRect(CRect(cell.left + 2, cell.top + inset, cell.right, cell.bottom - (inset ? 2 : 1)),
                               kWhite);
            CString text;
            control->GetWindowText(text);
            CRect textRect(cell.left + 5, cell.top, cell.right - 1, cell.bottom);
            pDC->DrawText(text, &textRect, format);
        }
        else if (cells.type[c] == kCellButton)
        {
            const UINT centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
            CRect caption = processlist::LabelCaptionRect(m_nListKind, c, cell);
            pDC->DrawText(CString(kavo::ToWide(cells.caption[c]).c_str()), &caption, centred);
            CRect label = processlist::LabelBoxRect(m_nListKind, c, cell);
            pDC->FillSolidRect(&label, kGreen);
            pDC->DrawText(CString(kavo::ToWide(cells.label[c]).c_str()), &label, centred);
        }
    }
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);
}
