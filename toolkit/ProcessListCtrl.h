#pragma once

// CProcessListCtrl: the owner-drawn report list of the download, search,
// alarm, message, task and plan lists. Per row it may keep a progress bar
// with a transfer speed, check boxes in any column, in-cell controls (a
// two-entry combo, an edit, a label button) and a row colour with a bold
// mark; it draws them itself and reports clicks on them to its parent with
// user messages (see ProcessListLayout.h), which read the values back with
// GetRowControlValues. Always attached to a list of a dialog template by
// subclassing. Interface thread only.

#include "platform/win/GdiObject.h"
#include "platform/win/ListCtrl.h"
#include "toolkit/ProcessHeaderCtrl.h"
#include "toolkit/ProcessListLayout.h"

#include <map>
#include <memory>
#include <vector>

struct tagProgressItem
{
    int value = 0;
    int total = 1;
    int row = 0;
    CString speedText = L"0";
    DWORD lastTick = 0;
};

// Bit c of each mask concerns column c.
struct tagCheckItem
{
    DWORD boxMask = 0;
    DWORD enabledMask = 0;
    DWORD checkedMask = 0;
    DWORD redMask = 0;
    int row = 0;
};

enum : int
{
    kCellNone = 0,
    kCellCombo = 3,
    kCellEdit = 4,
    kCellButton = 5,
};

struct tagCellControls
{
    int type[kProcessListColumns] = {};
    std::unique_ptr<CWnd> control[kProcessListColumns];
    int row = 0;
    char caption[kProcessListColumns][32] = {};  // narrow, system ANSI code page
    char label[kProcessListColumns][32] = {};
};

struct tagRowColor
{
    COLORREF textColor[kProcessListColumns] = {};
    COLORREF backColor[kProcessListColumns] = {};
    int row = 0;
    int bold = 0;
};

enum : WORD
{
    kValueNothing = 0,
    kValueCheck = 2,
    kValueCombo = 3,
    kValueEdit = 4,
    kValueButton = 5,
    kValueText = 6,
};

// What GetRowControlValues reports of one row; the caller zeroes it first.
struct tagListRowValues
{
    WORD kind[kProcessListColumns];
    DWORD itemData;
    int value[kProcessListColumns];
    char text[kProcessListColumns][256];  // narrow, system ANSI code page
};

class CProcessListCtrl : public CListCtrl
{
public:
    CProcessListCtrl();
    ~CProcessListCtrl() override;

    // Progress (values in kilobytes).
    void AddProgress(int row, int total);
    void SetProgressPos(int row, int value);
    void CompleteProgress(int row);
    void RemoveProgress(int row);

    // Check boxes; a new box is disabled until EnableCellCheck.
    void SetCellCheck(int row, int column, BOOL checked);
    void EnableCellCheck(int row, int column, BOOL enabled);
    void SetCheckHighlight(int row, BOOL on);
    // The new checked bit, or -1 when the row has no check record.
    int ToggleCellCheck(int row, int column);

    // In-cell controls, owned by the list. The combo always goes to column 3
    // and holds the two given entries; a taken cell keeps its control.
    void SetCellCombo(int row, const wchar_t texts[2][256], const int values[2], int selectedValue);
    void SetCellEdit(int row, int column, LPCTSTR text, int limit);
    void SetCellButton(int row, int column, LPCTSTR caption, LPCTSTR label);
    void HideCellEditors();

    // Row colours.
    void InsertColorRow(int row, LPCTSTR text, COLORREF textColor, COLORREF backColor, BOOL bold);
    void SetCellTextColors(int row, int column, LPCTSTR text, COLORREF textColor, COLORREF backColor);
    void ClearRowMark(int row);

    // Reading back and removing.
    bool GetRowControlValues(int row, tagListRowValues& values) const;
    void RemoveRowData(int row, bool removeItem);
    void ClearRowData();
    void DeleteAllRows();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

    // Read-only views for the owner and the tests.
    const tagProgressItem* FindProgress(int row) const;
    const tagCheckItem* FindCheck(int row) const;
    const tagCellControls* FindCells(int row) const;
    const tagRowColor* FindColor(int row) const;
    CProcessHeaderCtrl& Header() { return m_header; }

    int m_nProgressColumn = 0;
    COLORREF m_clrBorder = RGB(0xC2, 0xC2, 0xC2);
    COLORREF m_clrText;
    COLORREF m_clrBk = RGB(0xDB, 0xDB, 0xDB);
    int m_nListKind = 1;
    int m_nCurRow = 0;
    int m_nCurColumn = 0;

protected:
    DECLARE_MESSAGE_MAP()

    void PreSubclassWindow() override;
    // FALSE: the parent's own NM_CLICK handler, when it has one, runs after.
    BOOL OnClick(NMHDR* pNMHDR, LRESULT* pResult);
    BOOL OnGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult);
    void OnHeaderBeginTrack(NMHDR* pNMHDR, LRESULT* pResult);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

private:
    bool ValidRow(int row) const;
    static bool ValidColumn(int column);
    int ColumnCount() const;
    // A cell's rectangle in client coordinates; column 0 only as wide as its column.
    bool CellRect(int row, int column, CRect& rect) const;
    void InvalidateCell(int row, int column);
    void InvalidateRow(int row);

    tagProgressItem* Progress(int row);
    tagCheckItem* Check(int row);
    tagCellControls* Cells(int row);
    tagCellControls& CellsForNew(int row);
    static void DestroyControls(tagCellControls& cells);

    void UpdateSpeed(tagProgressItem& item, long long amount);
    void ClickCheckBox(int row, int column);
    void ClickCellControl(int row, int column, const CRect& cell, CPoint point);

    // Where a cell's item text is drawn: the cell less 5 px at the left and
    // 1 px at the right, column 0 after the row's own check box.
    bool ItemTextRect(int row, int column, CRect& text) const;
    void DrawRowTexts(CDC* pDC, int row, bool bold, COLORREF textColor);
    void DrawProgress(CDC* pDC, const tagProgressItem& item, COLORREF ground);
    void DrawChecks(CDC* pDC, const tagCheckItem& item);
    // The row's own check box (LVS_EX_CHECKBOXES): the part of column 0 left
    // of the item's icon, where the list's hit test answers LVHT_ONITEMSTATEICON.
    bool StateCheckArea(int row, CRect& area) const;
    void DrawStateCheck(CDC* pDC, int row);
    void DrawCellControls(CDC* pDC, const tagCellControls& cells);

    std::vector<tagProgressItem> m_progress;
    std::vector<tagCheckItem> m_checks;
    std::vector<tagCellControls> m_cells;
    std::map<int, tagRowColor> m_colors;
    CFont m_cellFont;
    CProcessHeaderCtrl m_header;
};
