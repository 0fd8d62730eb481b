/*
 * Finds the editor that serves a clicked list cell and asks it to open. Register keeps one node
 * per list in a chain, each with an array of editor pointers indexed by column, and Find and
 * RemoveList search that chain by list pointer. OnListClick joins the two halves: it hit-tests the
 * click, then looks up the column. The map does not own the editors it points to.
 */
#include "toolkit/ListCtrlMap.h"

#include "platform/win/HeaderCtrl.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/MessageQueue.h"
#include "toolkit/ListCtrlEditBase.h"

#include <algorithm>

bool HitTestListCell(CListCtrl* pList, POINT point, int& row, int& column)
{
    row = -1;
    column = 0;
    if (!pList || !::IsWindow(pList->GetSafeHwnd()))
        return false;
    row = pList->HitTest(CPoint(point));
    if ((pList->GetStyle() & LVS_TYPEMASK) != LVS_REPORT)
        return row >= 0;
    CHeaderCtrl* pHeader = pList->GetHeaderCtrl();
    const int columns = pHeader ? pHeader->GetItemCount() : 0;
    const int top = std::max(pList->GetTopIndex(), 0);
    // The row under the last whole one may show in part.
    const int last = std::min(top + pList->GetCountPerPage(), pList->GetItemCount() - 1);
    for (int r = top; r <= last; ++r)
    {
        CRect bounds;
        if (!pList->GetItemRect(r, &bounds, LVIR_BOUNDS) || !bounds.PtInRect(point))
            continue;
        int left = bounds.left;
        for (int c = 0; c < columns; ++c)
        {
            const int width = pList->GetColumnWidth(c);
            // The left edge starts at bounds.left, which is negative when the list is scrolled
            // sideways. With -30 and widths 100 and 50 the columns span -30..70 and 70..120; x =
            // 70 matches column 0 first, x = 71 gives column 1.
            if (point.x >= left && point.x <= left + width)
            {
                row = r;
                column = c;
                return true;
            }
            left += width;
        }
    }
    // HitTest may have set a row above, so it is cleared to keep a miss from reporting one.
    row = -1;
    return false;
}

CListCtrlMap::~CListCtrlMap()
{
    // Unlinked one by one, so a long chain does not recurse.
    while (m_pHead)
        m_pHead = std::move(m_pHead->pNext);
}

CListCtrlMap::tagNode* CListCtrlMap::FindNode(CWnd* pList) const
{
    for (tagNode* pNode = m_pHead.get(); pNode; pNode = pNode->pNext.get())
        if (pNode->pList == pList)
            return pNode;
    return nullptr;
}

BOOL CListCtrlMap::Register(CWnd* pList, int column, CListCtrlEditBase* pEditor)
{
    if (!pList || column < 0 || column >= kColumns)
        return FALSE;
    tagNode* pNode = FindNode(pList);
    if (!pNode)
    {
        auto node = std::make_unique<tagNode>();
        node->pList = pList;
        // The old chain moves into the new node before that node becomes the head; the other way
        // round, assigning m_pHead would destroy the chain.
        node->pNext = std::move(m_pHead);
        m_pHead = std::move(node);
        pNode = m_pHead.get();
    }
    // Registering a column again replaces its editor, and a null pEditor clears the entry.
    pNode->editors[static_cast<std::size_t>(column)] = pEditor;
    return TRUE;
}

void CListCtrlMap::RemoveList(CWnd* pList)
{
    // link points at the pointer that owns the current node, so the first node and a later one are
    // unlinked by the same assignment.
    for (std::unique_ptr<tagNode>* link = &m_pHead; *link; link = &(*link)->pNext)
    {
        if ((*link)->pList == pList)
        {
            *link = std::move((*link)->pNext);
            return;
        }
    }
}

CListCtrlEditBase* CListCtrlMap::Find(CWnd* pList, int column) const
{
    if (column < 0 || column >= kColumns)
        return nullptr;
    const tagNode* pNode = FindNode(pList);
    return pNode ? pNode->editors[static_cast<std::size_t>(column)] : nullptr;
}

bool CListCtrlMap::OnListClick(CListCtrl* pList, CListCtrlEditBase* pEditor, const NMHDR* pNMHDR)
{
    if (!pList || !pEditor || !pNMHDR)
        return false;
    const auto* pItem = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    int row = -1;
    int column = -1;
    if (!HitTestListCell(pList, pItem->ptAction, row, column))
        return false;
    CListCtrlEditBase* pTarget = pEditor->m_map.Find(pList, column);
    if (!pTarget || !pTarget->m_pEditWnd)
        return false;
    // Posted, so the editor opens from the message loop and not inside the list's click
    // notification.
    return ::PostMessage(pTarget->m_pEditWnd->GetSafeHwnd(), WM_LISTCELL_BEGINEDIT, static_cast<WPARAM>(row),
                         static_cast<LPARAM>(column)) != FALSE;
}
