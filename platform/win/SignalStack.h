#pragma once

namespace kavo {

// A stack of the thread's own for signal handlers, held for the scope of a
// thread's body. A fault that exhausts the thread's stack (endless recursion)
// can only be handled on another stack: without one, the crash handler
// cannot run and no dump is written. Put one at the top of every thread.
class CThreadSignalStack
{
public:
    CThreadSignalStack();
    ~CThreadSignalStack();
    CThreadSignalStack(const CThreadSignalStack&) = delete;
    CThreadSignalStack& operator=(const CThreadSignalStack&) = delete;

private:
    void* m_stack = nullptr;
};

} // namespace kavo
