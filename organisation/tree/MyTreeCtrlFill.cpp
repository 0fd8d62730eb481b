#include "organisation/tree/MyTreeCtrl.h"

#include "core/context/CommonData.h"
#include "core/context/SliceQueue.h"

#include <utility>

// The tree's fill in slices: its ticket on the context's slice queue and
// what waits for the fill to end.

CMyTreeCtrl::~CMyTreeCtrl()
{
    EndSlicedFill();
}

void CMyTreeCtrl::BeginSlicedFill(std::function<bool(CSliceBudget&)> fill)
{
    EndSlicedFill();
    auto job = [this, fill = std::move(fill)](CSliceBudget& budget) {
        if (!fill(budget))
            return false;
        std::vector<std::function<void()>> waiting;
        waiting.swap(m_whenFilled);
        for (const auto& action : waiting)
            action();
        return true;
    };
    if (CSliceQueue* queue = CCommonData::PeekSliceQueue()) {
        m_fillTicket = queue->Add(std::move(job));
        return;
    }
    CSliceBudget budget(CSliceQueue::kUnitsPerSlice, CSliceQueue::kMsPerSlice);
    while (!job(budget))
        budget = CSliceBudget(CSliceQueue::kUnitsPerSlice, CSliceQueue::kMsPerSlice);
}

void CMyTreeCtrl::EndSlicedFill()
{
    CCommonData::CancelSliceJob(m_fillTicket);
    m_whenFilled.clear();
}

bool CMyTreeCtrl::IsFilling() const
{
    const CSliceQueue* queue = CCommonData::PeekSliceQueue();
    return queue != nullptr && queue->IsQueued(m_fillTicket);
}

void CMyTreeCtrl::FinishFilling()
{
    if (CSliceQueue* queue = CCommonData::PeekSliceQueue())
        queue->Finish(m_fillTicket);
}

void CMyTreeCtrl::WhenFilled(std::function<void()> action)
{
    if (IsFilling())
        m_whenFilled.push_back(std::move(action));
    else
        action();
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
