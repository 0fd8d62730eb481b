/*
 * Asks the shell for the task bar on each call and makes the button's enabled state follow the
 * answer.
 */
#include "liveview/MinimiseOffer.h"

#include "platform/win/AppBar.h"
#include "res/resource.h"

bool UpdateMinimiseButton(CWnd& panel)
{
    APPBARDATA bar{};
    bar.cbSize = sizeof bar;
    const BOOL offered = SHAppBarMessage(ABM_GETTASKBARPOS, &bar) != 0 ? TRUE : FALSE;
    // Touched only when the state changes, so repeated calls cost no repaint.
    if (CWnd* button = panel.GetDlgItem(IDC_MANAGE_MINIMIZE); button && button->IsWindowEnabled() != offered)
        button->EnableWindow(offered);
    return offered != FALSE;
}
