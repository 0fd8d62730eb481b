#include "alarm/engine/KeepAboveWhileUnsaved.h"

void CKeepAboveWhileUnsaved::Follow()
{
    if (!m_editor.GetSafeHwnd() || !::IsWindow(m_editor.GetSafeHwnd()))
        return;
    const bool above = m_editor.IsWindowVisible() && m_holdsUnsavedWork();
    if (above == m_above)
        return;
    // Set first: the restacking sends the editor messages that come back here.
    m_above = above;
    m_editor.SetWindowPos(above ? &CWnd::wndTopMost : &CWnd::wndNoTopMost, 0, 0, 0, 0,
                          SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}
