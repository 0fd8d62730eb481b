#pragma once

// CKeepAboveWhileUnsaved: an alarm editor that holds unsaved work stays on
// top, so a window an alarm's linkage raises (the map, the alarm centre)
// does not cover it while the keyboard still types into it; with nothing
// unsaved, or hidden, it stacks as any window again.

#include "platform/win/Wnd.h"

#include <functional>

class CKeepAboveWhileUnsaved
{
public:
    CKeepAboveWhileUnsaved(CWnd& editor, std::function<bool()> holdsUnsavedWork)
        : m_editor(editor), m_holdsUnsavedWork(std::move(holdsUnsavedWork))
    {
    }

    // After each message the editor handled: its stacking follows its work.
    void Follow();
    bool IsKeptAbove() const { return m_above; }

private:
    CWnd& m_editor;
    std::function<bool()> m_holdsUnsavedWork;
    bool m_above = false;
};
