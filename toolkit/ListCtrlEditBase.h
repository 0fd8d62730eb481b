#pragma once

// CListCtrlEditBase: the second base of every in-place cell editor. It opens
// the editor over a cell of a report list (scrolling the list sideways when
// the cell's left edge is out of view), handles the keys an open editor
// takes for itself, and writes the editor's value back into the cell.

#include "platform/win/CString.h"
#include "platform/win/Geometry.h"
#include "platform/win/WinUser.h"
#include "toolkit/ListCtrlMap.h"

class CListCtrl;
class CWnd;

class CListCtrlEditBase
{
public:
    CListCtrlEditBase() = default;
    virtual ~CListCtrlEditBase() = default;
    CListCtrlEditBase(const CListCtrlEditBase&) = delete;
    CListCtrlEditBase& operator=(const CListCtrlEditBase&) = delete;

    // Writes the editor's value into cell (m_nRow, m_nColumn) and hides it;
    // a value the editor refuses leaves the cell as it was.
    virtual void EndEdit() = 0;
    virtual void BeginEdit(int row, int column);
    // A queued message of the editor: non-zero when the editor consumed it.
    virtual BOOL HandleEditMessage(MSG* pMsg);

    int m_nRow = -1;
    int m_nColumn = -1;
    CListCtrl* m_pList = nullptr;
    CListCtrlMap m_map;
    CWnd* m_pEditWnd = nullptr;

protected:
    // Takes the list and the editor's window once it was created, with the
    // font of the window's parent: 1, or 0 when creation failed.
    int AttachEditor(BOOL created, CListCtrl* pList, CWnd* pEditWnd);
    // The editor's window is going: its list's registrations go with it.
    void ForgetList();
    // Both the list and the editor's window exist.
    bool HasWindows() const;
    // The list's client rectangle of cell (row, column) as the editor covers
    // it, after scrolling its left edge into view; false when the cell cannot
    // be edited (no such row or column, a column narrower than 5 pixels).
    bool PlaceOverCell(int row, int column, CRect& rect) const;
    // Moves the editor over rect (list coordinates) and shows it.
    void ShowOver(const CRect& rect);
    // An editor writes at most once per opening, and not after Escape.
    bool IsOpen() const { return m_bOpen; }
    void MarkOpen(int row, int column);
    // Hides the editor and writes text into its cell.
    void WriteCell(const CString& text);
    // Hides the editor; the cell keeps its text.
    void Close();

private:
    bool m_bOpen = false;
};
