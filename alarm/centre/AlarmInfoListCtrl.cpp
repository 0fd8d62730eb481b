#include "alarm/centre/AlarmInfoListCtrl.h"

#include "platform/win/CommCtrl.h"

BEGIN_MESSAGE_MAP(CAlarmInfoListCtrl, CListCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CAlarmInfoListCtrl::OnCustomDraw)
END_MESSAGE_MAP()

int CAlarmInfoListCtrl::AddAlarmRow(int key, const CString& number, COLORREF text, COLORREF back, int unconfirmed,
                                    int highlight)
{
    const int item = InsertItem(0, number);
    if (item < 0)
        return -1;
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
    tagRowRecord& record = m_rows[key];
    record.text[column] = text;
    record.back[column] = back;
}

BOOL CAlarmInfoListCtrl::DeleteAlarmItem(int item)
{
    if (item < 0 || item >= GetItemCount())
        return FALSE;
    const int key = static_cast<int>(GetItemData(item));
    m_rows.erase(key);
    if (key == m_highlightKey)
        m_highlightKey = -1;
    if (!DeleteItem(item))
        return FALSE;
    // "NO." counts from the bottom row up, the newest row on top the highest.
    const int count = GetItemCount();
    CString number;
    for (int row = 0; row < count; ++row) {
        number.Format(L"%d", count - row);
        SetItemText(row, 0, number);
    }
    return TRUE;
}

int CAlarmInfoListCtrl::FindAlarmItem(int key) const
{
    for (int item = 0; item < GetItemCount(); ++item)
        if (static_cast<int>(GetItemData(item)) == key)
            return item;
    return -1;
}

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
            draw->clrTextBk = GetBkColor();
        }
        break;
    }
    default:
        break;
    }
}
