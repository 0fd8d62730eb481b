/*
 * Draws a number or a text on a device context, doing nothing without one.
 */
#include "core/base/TextDraw.h"

#include "platform/win/Dc.h"

void DrawTextOut(CDC* pDC, int value, int x, int y)
{
    if (!pDC)
        return;
    CString text;
    text.Format(L"%d", value);
    pDC->SetTextColor(RGB(255, 255, 255));
    pDC->SetBkMode(TRANSPARENT);
    pDC->TextOut(x, y, text);
}

void DrawTextInRect(CDC* pDC, LPCTSTR text, const RECT& rect, COLORREF textColour, COLORREF backColour, BOOL centre)
{
    if (!pDC || !text)
        return;
    CRect inner(rect);
    inner.DeflateRect(1, 3);
    // The previous colours are kept so that both can be put back after drawing.
    const COLORREF oldText = pDC->SetTextColor(textColour);
    const COLORREF oldBack = pDC->SetBkColor(backColour);
    // The -1 has DrawText find the length from the terminating zero.
    pDC->DrawText(text, -1, &inner, (centre ? DT_CENTER : DT_LEFT) | DT_VCENTER);
    pDC->SetTextColor(oldText);
    pDC->SetBkColor(oldBack);
}
