/*
 * Keeps a running maximum: a text replaces the kept one only when strictly wider, so the first of
 * equals stays, and even an empty text beats the initial -1.
 */
#include "toolkit/WidestText.h"

#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Wnd.h"

void CWidestText::Clear()
{
    m_text.Empty();
    m_width = -1;
}

void CWidestText::Add(CWnd& window, const CString& text)
{
    CClientDC dc(&window);
    CFont* old = window.GetFont() ? dc.SelectObject(window.GetFont()) : nullptr;
    const int width = dc.GetTextExtent(text).cx;
    if (old)
        dc.SelectObject(old);
    if (width > m_width) {
        m_text = text;
        m_width = width;
    }
}
