/*
 * Keeps an alarm list in which each row's item data holds its alarm's key, and m_rows holds the
 * colours and flags under that same key. Rows enter through PutAlarmRow, which ties the two
 * together; SetAlarmCell then fills cells by key, and DrawItem goes from item to key to record
 * when it paints. Row numbers are worked out from the position whenever they are needed, so they
 * are right after any insertion or deletion. Code that removes items should use DeleteAlarmItem to
 * keep both sides in step.
 */
#include "alarm/centre/AlarmInfoListCtrl.h"

#include "platform/win/CommCtrl.h"
#include "platform/win/Dc.h"
#include "platform/win/HeaderCtrl.h"
#include "platform/win/Resource.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WinApp.h"
#include "res/resource.h"

namespace {

constexpr COLORREF kRowBack = RGB(52, 52, 52);
constexpr COLORREF kLine = RGB(255, 255, 255);
constexpr COLORREF kFocusFrame = RGB(255, 0, 0);
constexpr int kIconColumn = 1;
constexpr int kDescriptionColumn = 4;
// A cell's text stands 5 pixels in from its left edge and 1 from its right.
constexpr int kTextInsets = 6;

void Frame(CDC* pDC, const CRect& rect, COLORREF colour)
{
    CBrush brush(colour);
    pDC->FrameRect(&rect, &brush);
}

} // namespace

BEGIN_MESSAGE_MAP(CAlarmInfoListCtrl, CListCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CAlarmInfoListCtrl::OnCustomDraw)
    KAVO_WM(WM_REFLECT_BASE + WM_MEASUREITEM,
            pThis->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); *pResult = TRUE; return TRUE;)
END_MESSAGE_MAP()

void CAlarmInfoListCtrl::PreSubclassWindow()
{
    // The handle tests below make each resource and the header's subclassing happen once, even if
    // this runs again.
    CListCtrl::PreSubclassWindow();
    ModifyStyle(0, LVS_OWNERDRAWFIXED);
    if (CHeaderCtrl* header = GetHeaderCtrl(); header && !m_header.GetSafeHwnd())
        m_header.SubclassWindow(header->GetSafeHwnd());
    if (!m_icons.GetSafeHandle() && m_icons.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1))
        m_icons.Add(LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_ALARM)));
    if (!m_rowFont.GetSafeHandle())
        m_rowFont.CreateFont(15, 0, 0, 0, FW_HEAVY, 0, 0, 0, 0, 0, 0, 0, 0, L"MS Shell Dlg");
}

void CAlarmInfoListCtrl::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct)
        lpMeasureItemStruct->itemHeight = kRowHeight;
}

void CAlarmInfoListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = lpDrawItemStruct ? CDC::FromHandle(lpDrawItemStruct->hDC) : nullptr;
    if (pDC == nullptr)
        return;
    const int item = static_cast<int>(lpDrawItemStruct->itemID);
    const CRect rowRect(lpDrawItemStruct->rcItem);
    const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    pDC->FillSolidRect(&rowRect, selected ? ::GetSysColor(COLOR_HIGHLIGHT) : kRowBack);
    Frame(pDC, rowRect, kLine);
    if (lpDrawItemStruct->itemState & ODS_FOCUS)
        Frame(pDC, rowRect, kFocusFrame);
    if ((lpDrawItemStruct->itemAction & ODA_DRAWENTIRE) == 0)
        return;
    // The colour of column 0 serves the whole row here; the other columns' colours are read in
    // OnCustomDraw. A row without a record gets the system's text colour and no icon.
    const tagRowRecord* record = FindRowRecord(static_cast<int>(GetItemData(item)));
    const COLORREF textColour = record ? record->text[0] : ::GetSysColor(COLOR_WINDOWTEXT);
    const bool icon = record != nullptr && record->highlight != 0;
    CFont* oldFont = pDC->SelectObject(&m_rowFont);
    const COLORREF oldColour = pDC->SetTextColor(textColour);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    CPen line(PS_SOLID, 1, kLine);
    CPen* oldPen = pDC->SelectObject(&line);
    CHeaderCtrl* header = GetHeaderCtrl();
    const int columns = header ? header->GetItemCount() : 0;
    CString number;
    // With five rows, item 0 shows 5 and item 4 shows 1, whatever text was stored at insertion.
    number.Format(L"%d", GetItemCount() - item);
    for (int column = 0; column < columns; ++column) {
        CRect label;
        // LVIR_LABEL matters for column 0, where LVIR_BOUNDS would answer the whole row instead of
        // one cell.
        if (!GetSubItemRect(item, column, LVIR_LABEL, label))
            continue;
        if (column == kIconColumn) {
            // A 16-pixel icon set 2 pixels down is centred in the 20-pixel row.
            if (icon)
                m_icons.Draw(pDC, 0, CPoint(label.left + 12, label.top + 2), ILD_TRANSPARENT);
        } else {
            CRect text(label.left + 5, label.top, label.right - 1, label.bottom);
            const UINT align = column == kDescriptionColumn ? DT_LEFT : DT_CENTER;
            pDC->DrawText(column == 0 ? number : CListCtrl::GetItemText(item, column), &text,
                          align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        pDC->MoveTo(label.right, label.top);
        pDC->LineTo(label.right, label.bottom);
    }
    pDC->SelectObject(oldPen);
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(oldColour);
    pDC->SelectObject(oldFont);
}

int CAlarmInfoListCtrl::AddAlarmRow(int key, const CString& number, COLORREF text, COLORREF back, int unconfirmed,
                                    int highlight)
{
    return PutAlarmRow(0, key, number, text, back, unconfirmed, highlight);
}

int CAlarmInfoListCtrl::AppendAlarmRow(int key, const CString& number, COLORREF text, COLORREF back, int unconfirmed,
                                       int highlight)
{
    return PutAlarmRow(GetItemCount(), key, number, text, back, unconfirmed, highlight);
}

int CAlarmInfoListCtrl::PutAlarmRow(int at, int key, const CString& number, COLORREF text, COLORREF back,
                                    int unconfirmed, int highlight)
{
    // Tested before anything is inserted, so a repeated key leaves both the list and its record as
    // they were.
    if (m_rows.count(key) != 0)
        return -1;
    const int item = InsertItem(at, number);
    if (item < 0)
        return -1;
    // The link from item to record: FindAlarmItem, DrawItem and DeleteAlarmItem all read the key
    // back from here.
    SetItemData(item, static_cast<DWORD_PTR>(key));
    tagRowRecord record;
    for (int column = 0; column < kColumnCount; ++column) {
        record.text[column] = text;
        record.back[column] = back;
    }
    record.unconfirmed = unconfirmed;
    record.highlight = highlight;
    m_rows[key] = record;
    return item;
}

void CAlarmInfoListCtrl::SetAlarmCell(int key, int column, const CString& value, COLORREF text, COLORREF back)
{
    const int item = FindAlarmItem(key);
    if (item < 0 || column < 0 || column >= kColumnCount)
        return;
    SetItemText(item, column, value);
    // Indexing creates a zeroed record if ClearRowRecords dropped the old one while the item
    // stayed.
    tagRowRecord& record = m_rows[key];
    record.text[column] = text;
    record.back[column] = back;
    if (column == kDescriptionColumn)
        FitDescription(value);
}

// Measures in the font DrawItem uses, or the width would not match the drawn text. An extent of
// 300 needs 306 pixels with the insets, so a column of 250 is widened to 306.
void CAlarmInfoListCtrl::FitDescription(const CString& text)
{
    if (!GetSafeHwnd() || !m_rowFont.GetSafeHandle())
        return;
    std::wstring key(text.GetString(), static_cast<size_t>(text.GetLength()));
    auto found = m_textWidths.find(key);
    if (found == m_textWidths.end()) {
        CClientDC dc(this);
        CFont* oldFont = dc.SelectObject(&m_rowFont);
        const int needed = dc.GetTextExtent(text).cx + kTextInsets;
        dc.SelectObject(oldFont);
        // Emptied before the new width goes in, so that found points at an entry that is still
        // there.
        if (m_textWidths.size() >= kTextWidthsKept)
            m_textWidths.clear();
        found = m_textWidths.emplace(std::move(key), needed).first;
    }
    // Compared on a remembered width too, since the column may have been narrowed since. It is
    // never made smaller here.
    if (found->second > GetColumnWidth(kDescriptionColumn))
        SetColumnWidth(kDescriptionColumn, found->second);
}

BOOL CAlarmInfoListCtrl::DeleteAlarmItem(int item)
{
    if (item < 0 || item >= GetItemCount())
        return FALSE;
    // The key must be read before DeleteItem, while the item still holds it.
    const int key = static_cast<int>(GetItemData(item));
    m_rows.erase(key);
    if (key == m_highlightKey)
        m_highlightKey = -1;
    return DeleteItem(item);
}

int CAlarmInfoListCtrl::FindAlarmItem(int key) const
{
    const int count = GetItemCount();
    if (count > 0 && static_cast<int>(GetItemData(0)) == key)
        return 0;
    // Stops above item 0, which was tried first. An empty list skips both tests and answers -1.
    for (int item = count - 1; item > 0; --item)
        if (static_cast<int>(GetItemData(item)) == key)
            return item;
    return -1;
}

CString CAlarmInfoListCtrl::GetItemText(int nItem, int nSubItem) const
{
    if (nSubItem != 0 || nItem < 0 || nItem >= GetItemCount())
        return CListCtrl::GetItemText(nItem, nSubItem);
    // "NO." counts from the bottom row up, the newest row on top the highest.
    CString number;
    number.Format(L"%d", GetItemCount() - nItem);
    return number;
}

// The pointer stays good while other rows are added, but not once its own record is erased or the
// records are cleared.
const CAlarmInfoListCtrl::tagRowRecord* CAlarmInfoListCtrl::FindRowRecord(int key) const
{
    const auto found = m_rows.find(key);
    return found == m_rows.end() ? nullptr : &found->second;
}

void CAlarmInfoListCtrl::SetHighlightRow(int item, bool clear)
{
    if (item < 0 || item >= GetItemCount())
        return;
    const int key = static_cast<int>(GetItemData(item));
    if (!clear) {
        // The old row is cleared before the new one is set, so choosing the row that is already
        // highlighted leaves it highlighted.
        if (const auto old = m_rows.find(m_highlightKey); old != m_rows.end())
            old->second.highlight = 0;
        if (const auto row = m_rows.find(key); row != m_rows.end())
            row->second.highlight = 1;
        m_highlightKey = key;
    } else if (key == m_highlightKey) {
        if (const auto row = m_rows.find(key); row != m_rows.end())
            row->second.highlight = 0;
        m_highlightKey = -1;
    }
    Invalidate();
}

// Custom draw goes down in stages: the answer at PREPAINT asks for a call per item, and the answer
// there asks for one per cell. Only that last stage sets colours, and a row without a record keeps
// the defaults.
void CAlarmInfoListCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    *pResult = CDRF_DODEFAULT;
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        *pResult = CDRF_NOTIFYITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT:
        *pResult = CDRF_NOTIFYSUBITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        const int item = static_cast<int>(draw->nmcd.dwItemSpec);
        const tagRowRecord* record = FindRowRecord(static_cast<int>(GetItemData(item)));
        if (record != nullptr && draw->iSubItem >= 0 && draw->iSubItem < kColumnCount) {
            draw->clrText = record->text[draw->iSubItem];
            // The background comes from the list itself; the record's back colour is not used
            // here.
            draw->clrTextBk = GetBkColor();
        }
        break;
    }
    default:
        break;
    }
}
