/*
 * Computes the strip's text, rectangle and button looks from the arguments alone, keeping no state
 * between calls.
 */
#include "liveview/WndToolBarRules.h"

CString WndToolBarRateText(int rate)
{
    CString text;
    if (rate >= 0)
        text.Format(L"%.2f", static_cast<double>(rate * 8 / 1024));
    return text;
}

RECT WndToolBarRect(const RECT& window, int titleOffset)
{
    const int offset = titleOffset < 0 ? 0 : titleOffset;
    const LONG left = window.left + 1;
    const LONG top = window.top + 1 + offset;
    return RECT{left, top, left + kWndToolBarWidth, top + kWndToolBarHeight};
}

tagWndToolBarLook WndToolBarLook(int talk, int record, int face)
{
    // Any other value, such as 2, leaves Talk or Face released yet enabled.
    return {record == 1, talk == 1, talk != -1, face == 1, face != -1};
}
