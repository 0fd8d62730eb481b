#include "platform/win/SignalStack.h"

#include <signal.h>

#include <cstdlib>

namespace kavo {
namespace {

constexpr std::size_t kStackBytes = 64 * 1024;

} // namespace

CThreadSignalStack::CThreadSignalStack()
{
    stack_t current{};
    // A thread that has one already (the main thread's crash handler) keeps it.
    if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE))
        return;
    m_stack = std::malloc(kStackBytes);
    if (!m_stack)
        return;
    stack_t own{};
    own.ss_sp = m_stack;
    own.ss_size = kStackBytes;
    if (sigaltstack(&own, nullptr) != 0) {
        std::free(m_stack);
        m_stack = nullptr;
    }
}

CThreadSignalStack::~CThreadSignalStack()
{
    if (!m_stack)
        return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    std::free(m_stack);
}

} // namespace kavo
