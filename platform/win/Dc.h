/*
 * Gives MFC and GDI style code a device context to draw on that is backed by Qt painting. A CDC
 * holds one DcState; its drawing calls paint through that state's Draw, so pens, brushes, modes
 * and the current position take effect in whatever is drawn after they are set. Without a state
 * those calls fail or do nothing. CPaintDC, CClientDC and CWindowDC differ from the base in
 * adopting the state they open for a window. The handle functions at the end reach the same
 * states: the copying ones forward to the CDC of the handle, the icon ones draw on the state
 * directly.
 */
#pragma once

// Device contexts as MFC wraps them. A memory DC paints into the bitmap
// selected into it; a window's DC paints through the painter of the paint
// being handled (CPaintDC) or, outside a paint, into a scratch surface that
// still measures text correctly. Coordinates are logical pixels (MM_TEXT):
// the viewport and window origins only shift them. Interface thread only.

#include "platform/win/CString.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Object.h"
#include "platform/win/WinGdi.h"

class CRgn;
class CWnd;

namespace kavo::win {
// Declared by name alone so that users of CDC do not pull in the painter types; the implementation
// files reach its members through detail/DcAccess.h.
struct DcState;
}

// Same fields in the same order as the Win32 structure, so code that reads hdc or rcPaint from it
// needs no change.
struct PAINTSTRUCT
{
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

class CDC : public CObject
{
    DECLARE_DYNAMIC(CDC)
public:
    CDC();
    ~CDC() override;
    // A copy would hold the same state pointer and ownership flag, leaving two objects claiming
    // one state.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // The drawing methods work on m_state, so overwriting this field does not redirect them;
    // DrawIcon, however, passes the handle on and has the state looked up from it.
    HDC m_hDC;
    HDC m_hAttribDC;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    // The CDC of a handle: the one that made it, else a wrapper kept with it.
    static CDC* FromHandle(HDC hDC);
    BOOL Attach(HDC hDC);
    HDC Detach();
    BOOL DeleteDC();

    BOOL CreateCompatibleDC(CDC* pDC);
    CWnd* GetWindow() const;
    int GetDeviceCaps(int nIndex) const;

    int SaveDC();
    BOOL RestoreDC(int nSavedDC);

    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    CFont* SelectObject(CFont* pFont);
    CBitmap* SelectObject(CBitmap* pBitmap);
    CGdiObject* SelectObject(CGdiObject* pObject);
    HGDIOBJ SelectObject(HGDIOBJ hObject);
    CGdiObject* SelectStockObject(int nIndex);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;

    COLORREF SetTextColor(COLORREF crColor);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF crColor);
    COLORREF GetBkColor() const;
    int SetBkMode(int nBkMode);
    int GetBkMode() const;
    UINT SetTextAlign(UINT nFlags);
    UINT GetTextAlign() const;
    // Governs StretchBlt, and BitBlt through it. HALFTONE scales smoothly, while the other modes
    // combine or repeat whole pixels. TransparentBlt and AlphaBlend do not consult it.
    int SetStretchBltMode(int nStretchMode);
    int GetStretchBltMode() const;
    // Applies to lines and to shapes drawn with the pen, such as Rectangle and Polygon; the fill
    // calls and the blits pick their own mode.
    int SetROP2(int nDrawMode);
    int GetROP2() const;
    // Read by Polygon: WINDING fills by winding number, any other value by the odd-even rule.
    int SetPolyFillMode(int nPolyFillMode);
    int GetPolyFillMode() const;
    int SetMapMode(int nMapMode);
    int GetMapMode() const;

    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    CPoint OffsetViewportOrg(int nWidth, int nHeight);
    CPoint GetViewportOrg() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    CPoint GetWindowOrg() const;
    void LPtoDP(LPPOINT lpPoints, int nCount = 1) const;
    void LPtoDP(LPRECT lpRect) const;
    void DPtoLP(LPPOINT lpPoints, int nCount = 1) const;
    void DPtoLP(LPRECT lpRect) const;

    // Clipping; regions are in device coordinates, rectangles logical.
    int SelectClipRgn(CRgn* pRgn);
    int SelectClipRgn(CRgn* pRgn, int nMode);
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT lpRect);
    int ExcludeClipRect(int x1, int y1, int x2, int y2);
    int ExcludeClipRect(LPCRECT lpRect);
    int GetClipBox(LPRECT lpRect) const;
    BOOL PtVisible(int x, int y) const;
    BOOL RectVisible(LPCRECT lpRect) const;

    // Draws nothing: it sets where the next LineTo starts and returns the previous position, so a
    // caller can put it back.
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    CPoint GetCurrentPosition() const;
    // Needs at least two points, and neither starts from the current position nor moves it.
    BOOL Polyline(const POINT* lpPoints, int nCount);
    BOOL Polygon(const POINT* lpPoints, int nCount);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT lpRect);
    // x3 and y3 are the full width and height of the corner ellipse, not its radii.
    BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
    BOOL RoundRect(LPCRECT lpRect, POINT point);
    BOOL Ellipse(int x1, int y1, int x2, int y2);
    BOOL Ellipse(LPCRECT lpRect);

    // MFC's FillSolidRect sets the background colour as it fills, as here.
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    // A negative cx or cy extends left or up from the given point: x = 30 with cx = -1 fills
    // column 29. Draw3dRect depends on this.
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    // Reports no failure: a null brush, or one whose handle no longer leads to brush data, leaves
    // the surface as it was.
    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    void FrameRect(LPCRECT lpRect, CBrush* pBrush);
    void InvertRect(LPCRECT lpRect);
    // Built on FillSolidRect, so it leaves the background colour set to clrBottomRight.
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
    // lpRect is also an output: with BF_ADJUST it comes back shrunk to the area inside the edge.
    BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags);
    void DrawFocusRect(LPCRECT lpRect);
    BOOL FillRgn(CRgn* pRgn, CBrush* pBrush);
    BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight);
    BOOL PaintRgn(CRgn* pRgn);

    COLORREF SetPixel(int x, int y, COLORREF crColor);
    COLORREF SetPixel(POINT point, COLORREF crColor) { return SetPixel(point.x, point.y, crColor); }
    BOOL SetPixelV(int x, int y, COLORREF crColor);
    // Gives CLR_INVALID for a point outside the surface or outside the clip, so test for that
    // before using the result as a colour.
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }

    // Takes BLACKNESS, WHITENESS, DSTINVERT, PATCOPY and PATINVERT, and returns FALSE for other
    // codes.
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
    // pSrcDC may be null when dwRop needs no source, because such codes end up in PatBlt.
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop);
    // Copies all but the pixels of the key colour (exact match).
    BOOL TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                        int nSrcWidth, int nSrcHeight, UINT clrTransparent);
    BOOL AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                    int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend);
    BOOL DrawIcon(int x, int y, HICON hIcon);
    BOOL DrawIcon(POINT point, HICON hIcon) { return DrawIcon(point.x, point.y, hIcon); }

    int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
    BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount);
    BOOL TextOut(int x, int y, const CString& str);
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                    const int* lpDxWidths);
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, const int* lpDxWidths);
    CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const;
    CSize GetOutputTextExtent(const CString& str) const { return GetTextExtent(str); }
    BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const;
    int GetTextFace(int nCount, LPTSTR lpszFacename) const;

    kavo::win::DcState* State() const { return m_state; }

protected:
    // Window DCs (CPaintDC, CClientDC, CWindowDC) adopt the state they open.
    void AdoptState(kavo::win::DcState* state);

private:
    // Null means there is nothing to draw on; each method that uses it has to check first.
    kavo::win::DcState* m_state = nullptr;
    bool m_ownsState = false;
};

class CPaintDC : public CDC
{
    DECLARE_DYNAMIC(CPaintDC)
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps;
    HWND m_hWnd;
};

class CClientDC : public CDC
{
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;
    HWND m_hWnd;
};

class CWindowDC : public CDC
{
    DECLARE_DYNAMIC(CWindowDC)
public:
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;
    HWND m_hWnd;
};

// The Windows API over the same device contexts. GetDC(nullptr) is the DC
// of the screen: a snapshot of the virtual screen that can be read.
HDC GetDC(HWND hWnd);
HDC GetWindowDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);
HDC CreateCompatibleDC(HDC hDC);
BOOL DeleteDC(HDC hDC);
HGDIOBJ SelectObject(HDC hDC, HGDIOBJ hObject);
int GetDeviceCaps(HDC hDC, int nIndex);
inline constexpr UINT DI_MASK = 0x0001;
inline constexpr UINT DI_IMAGE = 0x0002;
// Both parts together: DI_MASK | DI_IMAGE is 1 | 2 = 3.
inline constexpr UINT DI_NORMAL = 0x0003;
// Matters where a width or height is zero or less: that side becomes 32 pixels instead of the
// picture's own size.
inline constexpr UINT DI_DEFAULTSIZE = 0x0008;
BOOL DrawIcon(HDC hDC, int x, int y, HICON hIcon);
BOOL DrawIconEx(HDC hDC, int x, int y, HICON hIcon, int cxWidth, int cyWidth, UINT istepIfAniCur,
                HBRUSH hbrFlickerFreeDraw, UINT diFlags);
BOOL TransparentBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                    int wSrc, int hSrc, UINT crTransparent);
BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
