#pragma once

// CListCtrlMap: which in-place editor serves which column of which report
// list. A click on a list is turned into a cell; when an editor is registered
// for that cell's column it is told to open there.

#include "core/events/RoutingMessages.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/WinTypes.h"

#include <array>
#include <memory>

class CListCtrl;
class CListCtrlEditBase;
class CWnd;

// The cell of a report list under a point of its client area. A list in
// another view gives only its own row, with column 0. A point on the border
// between two columns belongs to the left one.
bool HitTestListCell(CListCtrl* pList, POINT point, int& row, int& column);

class CListCtrlMap
{
public:
    static constexpr int kColumns = 256;

    CListCtrlMap() = default;
    ~CListCtrlMap();
    CListCtrlMap(const CListCtrlMap&) = delete;
    CListCtrlMap& operator=(const CListCtrlMap&) = delete;

    // Stores the editor for a column 0..255 of the list; FALSE for other columns.
    BOOL Register(CWnd* pList, int column, CListCtrlEditBase* pEditor);
    // Forgets every column of the list.
    void RemoveList(CWnd* pList);
    // The editor of a column of the list, or null.
    CListCtrlEditBase* Find(CWnd* pList, int column) const;

    // The owner's handler of the list's click: when the clicked cell's column
    // has an editor in pEditor's map, posts WM_LISTCELL_BEGINEDIT to that
    // editor's window and returns true.
    static bool OnListClick(CListCtrl* pList, CListCtrlEditBase* pEditor, const NMHDR* pNMHDR);

private:
    struct tagNode
    {
        CWnd* pList = nullptr;
        std::array<CListCtrlEditBase*, kColumns> editors{};
        std::unique_ptr<tagNode> pNext;
    };

    tagNode* FindNode(CWnd* pList) const;

    std::unique_ptr<tagNode> m_pHead;  // newest first
};
