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

CSlicedFill::CSlicedFill() : m_state(std::make_shared<tagState>()) {}

CSlicedFill::~CSlicedFill()
{
    End();
}

void CSlicedFill::Begin(Slice slice)
{
    End();
    // Without a context there are no nodes to fill from.
    CSliceQueue* queue = Queue();
    if (queue == nullptr)
        return;
    const unsigned fill = m_state->fill;
    m_state->filling = true;
    auto job = [state = m_state, fill, slice = std::move(slice), reloads = Reloads()](CSliceBudget& budget) {
        // Ended or replaced meanwhile (from within this very slice): not this fill's to go on.
        if (state->fill != fill)
            return true;
        if (Directory() == nullptr || Reloads() != reloads) {
            state->filling = false;
            state->whenFilled.clear();
            return true;
        }
        if (!slice(budget))
            return false;
        if (state->fill == fill) {
            state->filling = false;
            RunWaiting(state, fill);
        }
        return true;
    };
    queue->Add(std::move(job), &m_state->ticket);
}

void CSlicedFill::RunWaiting(const std::shared_ptr<tagState>& state, unsigned fill)
{
    // One at a time from the list itself: an action that ends the view, or
    // begins a new fill of it, leaves the rest unrun.
    while (state->fill == fill && !state->whenFilled.empty()) {
        std::function<void()> action = std::move(state->whenFilled.front());
        state->whenFilled.pop_front();
        action();
    }
}

void CSlicedFill::End()
{
    if (m_state->filling && m_state->ticket != 0)
        if (CSliceQueue* queue = Queue())
            queue->Cancel(m_state->ticket);
    ++m_state->fill;
    m_state->filling = false;
    m_state->ticket = 0;
    m_state->whenFilled.clear();
}

bool CSlicedFill::IsFilling() const
{
    return m_state->filling;
}

bool CSlicedFill::Finish()
{
    if (!m_state->filling)
        return true;
    CSliceQueue* queue = Queue();
    if (queue != nullptr)
        queue->Finish(m_state->ticket);
    return !m_state->filling;
}

void CSlicedFill::WhenFilled(std::function<void()> action)
{
    if (m_state->filling)
        m_state->whenFilled.push_back(std::move(action));
    else
        action();
}
