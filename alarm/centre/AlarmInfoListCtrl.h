#pragma once

// CAlarmInfoListCtrl: the alarm centre's alarm list. Rows go in at the top
// and keep a record under their alarm's key with the colours of each cell;
// the list draws its own 20-pixel rows: the row's colour, "NO." counted from
// the bottom, and the alarm icon in column 1 of the highlighted row.

#include "alarm/centre/AlarmInfoHeaderCtrl.h"
#include "platform/win/GdiObject.h"
#include "platform/win/ImageList.h"
#include "platform/win/ListCtrl.h"

#include <string>
#include <unordered_map>

class CAlarmInfoListCtrl : public CListCtrl
{
public:
    static constexpr int kColumnCount = 5;
    static constexpr int kRowHeight = 20;

    // One row's record: the colour pair of each column and its flags.
    struct tagRowRecord
    {
        COLORREF text[kColumnCount] = {};
        COLORREF back[kColumnCount] = {};
        int unconfirmed = 0;
        int highlight = 0;
    };

    // Inserts the row at the top with its "NO." text and item data key, and
    // keeps its record; answers the item index (0), or -1 (and changes
    // nothing) when the key already has a row.
    int AddAlarmRow(int key, const CString& number, COLORREF text, COLORREF back, int unconfirmed, int highlight);
    // The same below the last row: a rebuild goes from the newest row down,
    // so no row already in the list is moved. Answers the item index.
    int AppendAlarmRow(int key, const CString& number, COLORREF text, COLORREF back, int unconfirmed, int highlight);
    // Sets a cell of the row of that key, with its colour pair.
    void SetAlarmCell(int key, int column, const CString& value, COLORREF text, COLORREF back);
    // Empties the row records (the items stay until deleted).
    void ClearRowRecords()
    {
        m_rows.clear();
        m_highlightKey = -1;
    }
    // Deletes one item with its stored row.
    BOOL DeleteAlarmItem(int item);
    // The item of a key, -1 when none. The newest row (top) is tried first,
    // then the rows from the oldest (bottom) up, where rows are let go.
    int FindAlarmItem(int key) const;
    // Column 0 answers the row's "NO.", counted from the bottom as drawn, so
    // deleting a row rewrites no other row.
    CString GetItemText(int nItem, int nSubItem) const;
    using CListCtrl::GetItemText;
    const tagRowRecord* FindRowRecord(int key) const;
    // Without clear: the item becomes the one highlighted row (the alarm
    // icon moves to it). With clear: the item loses the highlight when it
    // has it. Either way the list is repainted.
    void SetHighlightRow(int item, bool clear);
    // The key of the highlighted row, -1 when none.
    int GetHighlightKey() const { return m_highlightKey; }
    // The header draws its items once the columns are made.
    void DrawOwnHeader() { m_header.MakeOwnerDraw(); }
    CAlarmInfoHeaderCtrl& Header() { return m_header; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

protected:
    void PreSubclassWindow() override;
    void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    int PutAlarmRow(int item, int key, const CString& number, COLORREF text, COLORREF back, int unconfirmed,
                    int highlight);
    // A description longer than its column widens it, and the list scrolls
    // sideways to it, rather than the end of an alarm's text being cut off.
    void FitDescription(const CString& text);

    std::unordered_map<int, tagRowRecord> m_rows;
    // The widths of the descriptions measured, so a rebuild of the list, or
    // an alarm of a source seen before, measures no text again; let go
    // whole when this many are kept.
    static constexpr size_t kTextWidthsKept = 20000;
    std::unordered_map<std::wstring, int> m_textWidths;
    CAlarmInfoHeaderCtrl m_header;
    int m_highlightKey = -1;
    CImageList m_icons;
    CFont m_rowFont;
};
