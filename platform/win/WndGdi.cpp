// What windows take from the GDI side: fonts, window regions (widget masks)
// and layered windows with a colour key or an alpha.

#include "platform/win/Wnd.h"

#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "platform/win/detail/DcAccess.h"
#include "platform/win/detail/WndAccess.h"
#include "platform/win/detail/WndRecord.h"

#include <QBitmap>
#include <QWidget>

using namespace kavo::win;
using namespace kavo::win::detail;

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    // A null pFont sends an empty handle. Neither this nor GetFont keeps a font here: both go
    // through messages, so a window class can answer them itself.
    const HFONT hFont = pFont ? HFONT::FromValue(pFont->GetSafeHandle().Value()) : HFONT();
    SendMessage(WM_SETFONT, HandleToWParam(hFont), bRedraw);
}

CFont* CWnd::GetFont() const
{
    const auto value = static_cast<std::uint32_t>(const_cast<CWnd*>(this)->SendMessage(WM_GETFONT));
    // Zero is the answer for no font set and becomes null.
    return value ? CFont::FromHandle(HFONT::FromValue(value)) : nullptr;
}

CDC* AfxMsgDc(WPARAM wParam)
{
    // For messages that carry a device context in wParam, as WM_ERASEBKGND does.
    const HDC h = HandleFromParam<HDC>(static_cast<LONG_PTR>(wParam));
    return h ? CDC::FromHandle(h) : nullptr;
}

CDC* CWnd::GetDC()
{
    const HDC h = ::GetDC(m_hWnd);
    return h ? CDC::FromHandle(h) : nullptr;
}

CDC* CWnd::GetWindowDC()
{
    const HDC h = ::GetWindowDC(m_hWnd);
    return h ? CDC::FromHandle(h) : nullptr;
}

int CWnd::ReleaseDC(CDC* pDC)
{
    return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0;
}

int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw)
{
    QWidget* w = WidgetOf(hWnd);
    if (!w)
        return 0;
    // The window owns the region from now on, as on Windows.
    if (hRgn) {
        // The mask is taken from the region before the region is deleted. After success the caller
        // must neither use nor delete hRgn; after the early return of 0 it still owns it.
        w->setMask(RegionOf(hRgn));
        ::DeleteObject(hRgn);
    } else {
        w->clearMask();
    }
    if (bRedraw)
        w->update();
    return 1;
}

BOOL SetLayeredWindowAttributes(HWND hWnd, COLORREF crKey, BYTE bAlpha, DWORD dwFlags)
{
    WndRecord* rec = Record(hWnd);
    // WS_EX_LAYERED must be set first, through GWL_EXSTYLE for instance.
    if (!rec || !rec->widget || !(rec->exStyle & WS_EX_LAYERED))
        return FALSE;
    // Each call replaces both settings: a missing flag drops the old key or returns alpha to 255.
    // An alpha of 128 gives an opacity of about 0.5.
    rec->layeredKey = (dwFlags & LWA_COLORKEY) ? crKey : CLR_INVALID;
    rec->layeredAlpha = (dwFlags & LWA_ALPHA) ? bAlpha : 255;
    if (rec->widget->isWindow())
        rec->widget->setWindowOpacity(rec->layeredAlpha / 255.0);
    // Without a key the old shape must go; with one, the paint requested below rebuilds the mask.
    if (rec->layeredKey == CLR_INVALID)
        rec->widget->clearMask();
    rec->widget->update();
    return TRUE;
}

int CWnd::SetWindowRgn(HRGN hRgn, BOOL bRedraw)
{
    return ::SetWindowRgn(m_hWnd, hRgn, bRedraw);
}

BOOL CWnd::SetLayeredWindowAttributes(COLORREF crKey, BYTE bAlpha, DWORD dwFlags)
{
    return ::SetLayeredWindowAttributes(m_hWnd, crKey, bAlpha, dwFlags);
}

namespace kavo::win::detail {

QRegion ColourKeyMask(const QImage& image, COLORREF key)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // The region covers the pixels that differ from the key. The match is exact: with key 255, 0,
    // 255, a pixel of 255, 0, 254 stays in the shape.
    const QImage mask = rgb.createMaskFromColor(qRgb(GetRValue(key), GetGValue(key), GetBValue(key)), Qt::MaskInColor);
    return QRegion(QBitmap::fromImage(mask));
}

} // namespace kavo::win::detail
