#include "organisation/tree/MyTreeCtrl.h"

#include <utility>

// The tree's fill in slices, and what reads it whole meanwhile.

CMyTreeCtrl::~CMyTreeCtrl()
{
    EndSlicedFill();
}

void CMyTreeCtrl::BeginSlicedFill(CSlicedFill::Slice fill)
{
    m_fill.Begin(std::move(fill));
}

void CMyTreeCtrl::EndSlicedFill()
{
    m_fill.End();
}

bool CMyTreeCtrl::IsFilling() const
{
    return m_fill.IsFilling();
}

void CMyTreeCtrl::FinishFilling()
{
    m_fill.Finish();
}

void CMyTreeCtrl::WhenFilled(std::function<void()> action)
{
    m_fill.WhenFilled(std::move(action));
}

// The operator clicks, drags from or keys into what he sees: the item under
// the mouse, its subtree and the one the keys move to are those of the
// whole tree.
void CMyTreeCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    FinishFilling();
    CTreeCtrl::OnLButtonDown(nFlags, point);
}

void CMyTreeCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    FinishFilling();
    CTreeCtrl::OnLButtonDblClk(nFlags, point);
}

void CMyTreeCtrl::OnRButtonDown(UINT nFlags, CPoint point)
{
    FinishFilling();
    CTreeCtrl::OnRButtonDown(nFlags, point);
}

void CMyTreeCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    FinishFilling();
    CTreeCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CMyTreeCtrl::ForgetItemNodes()
{
    std::vector<HTREEITEM> pending;
    for (HTREEITEM item = GetRootItem(); item; item = GetNextSiblingItem(item))
        pending.push_back(item);
    while (!pending.empty()) {
        const HTREEITEM item = pending.back();
        pending.pop_back();
        SetItemData(item, 0);
        for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child))
            pending.push_back(child);
    }
}
