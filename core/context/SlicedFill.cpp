#include "core/context/SlicedFill.h"

#include "core/context/CommonData.h"
#include "core/context/ContextServices.h"
#include "core/context/SliceQueue.h"

#include <utility>

namespace {

CSliceQueue* Queue()
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? &context->GetSliceQueue() : nullptr;
}

IOrgDirectoryService* Directory()
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? context->GetDirectory() : nullptr;
}

unsigned Reloads()
{
    const IOrgDirectoryService* directory = Directory();
    return directory ? directory->ReloadCount() : 0;
}

} // namespace

CSlicedFill::~CSlicedFill()
{
    End();
}

void CSlicedFill::Begin(Slice slice)
{
    End();
    auto job = [this, slice = std::move(slice), reloads = Reloads()](CSliceBudget& budget) {
        if (Directory() == nullptr || Reloads() != reloads) {
            m_whenFilled.clear();
            return true;
        }
        if (!slice(budget))
            return false;
        std::vector<std::function<void()>> waiting;
        waiting.swap(m_whenFilled);
        for (const auto& action : waiting)
            action();
        return true;
    };
    // Without a context there are no nodes to fill from.
    if (CSliceQueue* queue = Queue())
        m_ticket = queue->Add(std::move(job));
}

void CSlicedFill::End()
{
    if (m_ticket != 0)
        if (CSliceQueue* queue = Queue())
            queue->Cancel(m_ticket);
    m_ticket = 0;
    m_whenFilled.clear();
}

bool CSlicedFill::IsFilling() const
{
    const CSliceQueue* queue = Queue();
    return queue != nullptr && queue->IsQueued(m_ticket);
}

void CSlicedFill::Finish()
{
    if (CSliceQueue* queue = Queue())
        queue->Finish(m_ticket);
}

void CSlicedFill::WhenFilled(std::function<void()> action)
{
    if (IsFilling())
        m_whenFilled.push_back(std::move(action));
    else
        action();
}
