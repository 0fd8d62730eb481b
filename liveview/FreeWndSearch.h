#pragma once

// The search for a free window when a channel is to be opened in the live
// view: from the current window on, then from the first window, growing the
// layout until the window found is shown. The grid is reached through an
// interface so that the search is tested without windows.

#include <cstdint>

class IFreeWndGrid
{
public:
    virtual ~IFreeWndGrid() = default;
    virtual int GetCurWnd() = 0;                    // control method 19
    virtual int GetFirstVisibleWnd() = 0;
    virtual uint32_t GetWndHandle(int index) = 0; // control method 21
    virtual bool IsTaskWnd(uint32_t pane) = 0;    // control method 48 answers 2
    // The device service holds play entries for the window, in any state.
    virtual bool HasPlayEntries(uint32_t pane) = 0;
    virtual void MakeCurrent(int index) = 0;        // control method 20
    virtual int GetLayoutCount() = 0;               // windows in layout
    // Runs the layout command after the current one; false, changing nothing,
    // when that would be above the last layout command.
    virtual bool StepLayout() = 0;
    // Shows the current window count again (ApplyLayout with resend).
    virtual void ApplyLayoutCount() = 0;
};

// The handle of a free window, the layout grown so that it is shown; -1 when
// every window is busy, a window of the running task, or cannot be shown. A
// window with play entries in any state, known or not, counts as busy.
int FindFreeWnd(IFreeWndGrid& grid);
