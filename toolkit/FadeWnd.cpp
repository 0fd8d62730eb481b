#include "toolkit/FadeWnd.h"

#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "platform/win/SysMetrics.h"

#include <algorithm>
#include <vector>

BEGIN_MESSAGE_MAP(CFadeWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CFadeWnd::~CFadeWnd()
{
    if (m_hSnapshot)
        ::DeleteObject(m_hSnapshot);
    if (m_hFaded)
        ::DeleteObject(m_hFaded);
}

BOOL CFadeWnd::StartFade()
{
    CRect rect;
    rect.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    rect.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    rect.right = rect.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    rect.bottom = rect.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);

    // Taken before the window exists, so the snapshot shows the desktop
    // whatever a window system draws for a new window.
    if (!rect.IsRectEmpty())
        m_hSnapshot = CaptureScreen(rect);
    const LPCTSTR windowClass =
        AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS, HCURSOR(), HBRUSH(), HICON());
    // Top-most: a window manager keeps a new window that does not take the
    // keyboard (the question's box keeps it) below the window that has it,
    // and the program would stand ungreyed over its own grey-out.
    if (!CreateEx(WS_EX_TOPMOST, windowClass, L"", WS_POPUP | WS_VISIBLE, rect, nullptr, 0))
        return FALSE;
    SetTimer(kFadeTimer, kFadeStepMs);
    return TRUE;
}

HBITMAP CFadeWnd::CaptureScreen(const CRect& rect)
{
    const HDC screen = ::GetDC(HWND());
    CDC* pScreen = CDC::FromHandle(screen);
    CDC memory;
    CBitmap bitmap;
    HBITMAP result;
    if (pScreen && memory.CreateCompatibleDC(pScreen) &&
        bitmap.CreateCompatibleBitmap(pScreen, rect.Width(), rect.Height())) {
        CBitmap* old = memory.SelectObject(&bitmap);
        memory.BitBlt(0, 0, rect.Width(), rect.Height(), pScreen, rect.left, rect.top, SRCCOPY);
        memory.SelectObject(old);
        result = HBITMAP(bitmap.Detach().Value());
    }
    ::ReleaseDC(HWND(), screen);
    return result;
}

BYTE CFadeWnd::GreyChannel(BYTE channel, int grey, int percent)
{
    // Integer arithmetic: an exact truncation, so a grey pixel stays as it is.
    const int value = (percent * grey + (100 - percent) * channel) / 100;
    return static_cast<BYTE>(std::clamp(value, 0, 255));
}

HBITMAP CFadeWnd::MakeGrey(HBITMAP hBitmap, int percent)
{
    CBitmap* source = hBitmap ? CBitmap::FromHandle(hBitmap) : nullptr;
    BITMAP info{};
    if (!source || !source->GetBitmap(&info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return HBITMAP();
    std::vector<BYTE> pixels(static_cast<std::size_t>(info.bmWidth) * info.bmHeight * 4);
    if (source->GetBitmapBits(static_cast<DWORD>(pixels.size()), pixels.data()) != pixels.size())
        return HBITMAP();
    // Rows of blue, green, red and a fourth byte per pixel.
    for (std::size_t at = 0; at < pixels.size(); at += 4) {
        const int grey = (pixels[at] + pixels[at + 1] + pixels[at + 2]) / 3;
        for (std::size_t channel = 0; channel < 3; ++channel)
            pixels[at + channel] = GreyChannel(pixels[at + channel], grey, percent);
    }
    return ::CreateBitmap(info.bmWidth, info.bmHeight, 1, 32, pixels.data());
}

void CFadeWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kFadeTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    m_nPercent += kPercentStep;
    if (m_nPercent <= 100) {
        if (m_hFaded)
            ::DeleteObject(m_hFaded);
        m_hFaded = MakeGrey(m_hSnapshot, m_nPercent);
        Invalidate();
        CWnd::OnTimer(nIDEvent);
        return;
    }
    KillTimer(kFadeTimer);
}

void CFadeWnd::OnPaint()
{
    CPaintDC dc(this);
    // Before the first step the desktop as it was: this window system shows
    // no screen through an unpainted window, only a blank face.
    const HBITMAP shown = m_hFaded ? m_hFaded : m_hSnapshot;
    if (!shown)
        return;
    CRect client;
    GetClientRect(&client);
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc))
        return;
    CBitmap* picture = CBitmap::FromHandle(shown);
    CBitmap* old = memory.SelectObject(picture);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}

BOOL CFadeWnd::OnEraseBkgnd(CDC*)
{
    // Nothing is drawn: the paint covers every pixel with the picture.
    return TRUE;
}
