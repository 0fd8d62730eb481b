#pragma once

// Threads with a start routine and a parameter, as CreateThread and
// _beginthreadex start them. A thread handle is signalled when the thread
// has ended. No thread is ever terminated from outside: stopping is
// cooperative, and a join waits with a bound (JoinThread).

#include "platform/win/Sync.h"
#include "platform/win/WinTypes.h"

inline constexpr DWORD STILL_ACTIVE = 259;
inline constexpr DWORD CREATE_SUSPENDED = 0x4;

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);

// flags other than 0 are refused. A stack size of 0 takes the default.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, LPDWORD threadId);
// The handle's value, 0 on failure.
UINT_PTR _beginthreadex(void* security, unsigned stackSize, unsigned (*start)(void*), void* parameter,
                        unsigned flags, unsigned* threadId);

DWORD GetCurrentThreadId();
DWORD GetThreadId(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);

namespace kavo {
// Waits up to milliseconds for the thread to end. On time-out writes one line
// naming the thread (what) to the debug output and returns FALSE; the thread
// is left running.
BOOL JoinThread(HANDLE thread, DWORD milliseconds, LPCWSTR what);
} // namespace kavo
