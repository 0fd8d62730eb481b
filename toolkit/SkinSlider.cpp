/*
 * Implements a horizontal slider whose thumb is drawn from pictures and clipped to its own shape.
 * Mouse handlers convert between x and position with PosFromPoint and ThumbOrigin, change m_nPos
 * and m_nThumbState, and invalidate; OnPaint draws from those two values. Mouse capture marks a
 * real drag of the thumb, while m_bDragging and m_bUpReported pair presses with releases so that
 * the parent is not told twice. Pictures must be set first, then the window created.
 */
#include "toolkit/SkinSlider.h"

#include "core/language/InitLanguage.h"
#include "platform/win/Cursor.h"
#include "platform/win/Dc.h"
#include "platform/win/ToolTipCtrl.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/LoadBmp.h"
#include "toolkit/SkinImageCache.h"
#include "toolkit/SkinPaint.h"

#include <algorithm>

namespace {

// Pixels of this colour in the thumb picture stay outside the thumb region, so they are neither
// drawn nor count as a hit.
constexpr COLORREF kThumbKey = RGB(255, 0, 255);
constexpr DWORD kSliderStyle = 0x54000000;  // visible child, sibling clipping

}  // namespace

BEGIN_MESSAGE_MAP(CSkinSlider, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_ENABLE()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, &CSkinSlider::OnMouseLeave)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CSkinSlider::CSkinSlider() = default;

CSkinSlider::~CSkinSlider()
{
    // The tool tip is a window of its own that refers to this one as its tool, so it goes first.
    if (m_toolTip && m_toolTip->GetSafeHwnd())
        m_toolTip->DestroyWindow();
    if (m_hWnd)
        DestroyWindow();
}

void CSkinSlider::SetBitmaps(HBITMAP hNormal, HBITMAP hPressed, HBITMAP hHover, HBITMAP hDisabled, HBITMAP hTrack)
{
    const HBITMAP given[4] = {hNormal, hPressed, hHover, hDisabled};
    for (int i = 0; i < 4; ++i)
        if (given[i])
            CopyWholeBitmap(given[i], &m_thumb[i]);
    if (hTrack)
        CopyWholeBitmap(hTrack, &m_track);
}

POINT CSkinSlider::ThumbOrigin(int nPos, int nMin, int nMax, SIZE client, SIZE thumb)
{
    // An empty range would divide by zero below, and without a thumb there is nothing to place.
    if (nMax - nMin <= 0 || thumb.cx <= 0 || thumb.cy <= 0)
        return POINT{0, 0};
    // Multiplies before dividing to keep precision. With range 0 to 100, client 210 by 20 and
    // thumb 10 by 12, position 25 gives x = 25 * 200 / 100 = 50 and y = 4.
    return POINT{(nPos - nMin) * (client.cx - thumb.cx) / (nMax - nMin), (client.cy - thumb.cy) / 2};
}

int CSkinSlider::PosFromPoint(int x, int nMin, int nMax, int clientWidth, int thumbWidth)
{
    if (nMax - nMin <= 0 || clientWidth == 0 || clientWidth - thumbWidth <= 0)
        return 0;
    // The inverse of ThumbOrigin: with the same 200 pixels of travel, x = 50 gives 25 and so does
    // 51, since the division truncates. An x of 250 gives 125, which is held to 100.
    const int pos = x * (nMax - nMin) / (clientWidth - thumbWidth) + nMin;
    return pos < nMin ? nMin : (pos > nMax ? nMax : pos);
}

HBITMAP CSkinSlider::StatePicture() const
{
    return m_thumb[m_nThumbState];
}

SIZE CSkinSlider::ThumbSize() const
{
    return SkinBitmapSize(StatePicture());
}

CSize CSkinSlider::ClientSize() const
{
    CRect client;
    GetClientRect(&client);
    return client.Size();
}

bool CSkinSlider::OnThumb(CPoint point) const
{
    if (!m_thumbRegion.GetSafeHandle())
        return false;
    // The region is in the thumb's own coordinates, so the point is moved there: with the thumb at
    // (50, 4), a mouse at (53, 10) tests (3, 6).
    const POINT origin = ThumbOrigin(m_nPos, m_nMin, m_nMax, ClientSize(), ThumbSize());
    return m_thumbRegion.PtInRegion(point.x - origin.x, point.y - origin.y) != FALSE;
}

void CSkinSlider::BuildThumbRegion()
{
    // The CRgn must be empty before Attach, which then takes ownership of the new region. The
    // normal picture alone gives the shape used for all four states.
    m_thumbRegion.DeleteObject();
    if (!m_thumb[0].GetSafeHandle())
        return;
    const HRGN region = ::BitmapToRegion(m_thumb[0], kThumbKey);
    if (region)
        m_thumbRegion.Attach(region);
}

int CSkinSlider::OnCreate(LPCREATESTRUCT)
{
    if (Default() == -1)
        return -1;
    BuildThumbRegion();
    m_nThumbState = 0;
    m_bMouseInside = FALSE;
    return 0;
}

BOOL CSkinSlider::OnEraseBkgnd(CDC*)
{
    // Claims the background is erased, which avoids a flash before OnPaint draws the track.
    return TRUE;
}

void CSkinSlider::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (m_track.GetSafeHandle())
        DrawBitmapFit(&dc, m_track, client);
    if (m_nPos < m_nMin || m_nPos > m_nMax)
        return;
    const HBITMAP thumb = StatePicture();
    if (!thumb)
        return;
    const SIZE size = SkinBitmapSize(thumb);
    const POINT origin = ThumbOrigin(m_nPos, m_nMin, m_nMax, client.Size(), size);
    // Saved so that RestoreDC also removes the clip region set below.
    const int saved = dc.SaveDC();
    if (m_thumbRegion.GetSafeHandle())
    {
        // Works on a copy, because m_thumbRegion has to stay in thumb coordinates for OnThumb.
        // CopyRgn needs an existing region to write to, hence the empty rectangle.
        CRgn clip;
        clip.CreateRectRgn(0, 0, 0, 0);
        clip.CopyRgn(&m_thumbRegion);
        clip.OffsetRgn(origin.x, origin.y);
        dc.SelectClipRgn(&clip);
    }
    DrawBitmapAt(&dc, thumb, origin.x, origin.y, size.cx, size.cy);
    dc.RestoreDC(saved);
}

void CSkinSlider::OnEnable(BOOL bEnable)
{
    m_nThumbState = bEnable ? 0 : 3;
    Invalidate(FALSE);
}

void CSkinSlider::SetTipText(int nPos)
{
    CString text;
    text.Format(L"%d", nPos);
    // The tool tip is created at the first mouse move and later just gets new text. If creation
    // fails, m_toolTip stays empty and the next move tries again.
    if (m_toolTip)
    {
        m_toolTip->UpdateTipText(text, this);
        return;
    }
    auto toolTip = std::make_unique<CToolTipCtrl>();
    if (!toolTip->Create(this))
        return;
    if (toolTip->AddTool(this, LangText(text)))
        toolTip->Activate(TRUE);
    toolTip->SetDelayTime(TTDT_INITIAL, 0);
    m_toolTip = std::move(toolTip);
}

CString CSkinSlider::GetTipText() const
{
    CString text;
    if (m_toolTip)
        m_toolTip->GetText(text, const_cast<CSkinSlider*>(this));
    return text;
}

void CSkinSlider::RelayToolTip(UINT message, UINT nFlags, CPoint point)
{
    if (!m_toolTip || !m_toolTip->GetSafeHwnd())
        return;
    // A tool tip sees no mouse messages of its tool by itself, so each one is rebuilt and handed
    // over.
    MSG msg{m_hWnd, message, nFlags, MAKELPARAM(point.x, point.y), 0, POINT{point.x, point.y}};
    m_toolTip->RelayEvent(&msg);
}

void CSkinSlider::OnMouseMove(UINT nFlags, CPoint point)
{
    RelayToolTip(WM_MOUSEMOVE, nFlags, point);
    SetTipText(m_nPos);
    if (GetCapture() == this)
    {
        // Windows can send a move without any motion; skipping it keeps a mere press from shifting
        // the thumb's left edge to the mouse.
        if (point != m_lastPoint)
            m_nPos = PosFromPoint(point.x, m_nMin, m_nMax, ClientSize().cx, ThumbSize().cx);
    }
    else
    {
        m_bMouseInside = TRUE;
        m_nThumbState = OnThumb(point) ? 2 : 0;
    }
    Invalidate(FALSE);
    m_lastPoint = point;
    // Tracking ends once a leave message is sent, so it is requested again at each move.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
    Default();
}

void CSkinSlider::OnLButtonDown(UINT nFlags, CPoint point)
{
    RelayToolTip(WM_LBUTTONDOWN, nFlags, point);
    if (m_bDragging)
    {
        Default();
        return;
    }
    m_bDragging = TRUE;
    m_bUpReported = FALSE;
    // A press on the thumb starts a drag with capture. Elsewhere the thumb jumps so that its left
    // edge is at the mouse, and no capture is taken, so later moves do not drag it.
    if (OnThumb(point))
    {
        m_nThumbState = 1;
        SetCapture();
    }
    else
    {
        m_nPos = PosFromPoint(point.x, m_nMin, m_nMax, ClientSize().cx, ThumbSize().cx);
    }
    Invalidate(FALSE);
    Default();
}

void CSkinSlider::OnLButtonUp(UINT nFlags, CPoint point)
{
    RelayToolTip(WM_LBUTTONUP, nFlags, point);
    // After one report, further releases post nothing until a new press or a leave clears the
    // flag.
    if (!m_bUpReported)
    {
        m_bDragging = FALSE;
        m_bUpReported = TRUE;
        if (GetCapture() == this)
            ::ReleaseCapture();
        PostPosition(0);
    }
    Default();
}

LRESULT CSkinSlider::OnMouseLeave(WPARAM, LPARAM)
{
    // Tested before the flag is cleared below. The flag is set by moves without capture, so a
    // leave with no such move before it posts nothing.
    if (m_bMouseInside)
        PostPosition(1);
    m_nThumbState = 0;
    m_bMouseInside = FALSE;
    m_bDragging = FALSE;
    m_bUpReported = FALSE;
    Invalidate(FALSE);
    ::SetCursor(::LoadCursor(HINSTANCE(), IDC_ARROW));
    return 0;
}

void CSkinSlider::PostPosition(WORD high)
{
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(WM_SKINSLIDER_POS, reinterpret_cast<WPARAM>(this),
                             static_cast<LPARAM>(MAKELONG(static_cast<WORD>(m_nPos), high)));
}

void CSkinSlider::SetRange(int nMin, int nMax)
{
    if (nMin > nMax)
        return;
    m_nMin = nMin;
    m_nMax = nMax;
    // Narrowing the range can move the thumb: position 80 becomes 50 when the range turns into 0
    // to 50.
    m_nPos = std::clamp(m_nPos, nMin, nMax);
    if (m_hWnd)
        Invalidate(FALSE);
}

void CSkinSlider::SetPos(int nPos)
{
    // While the mouse holds the thumb, the user's position wins over updates from the program.
    if (nPos < m_nMin || nPos > m_nMax || nPos == m_nPos || (m_hWnd && GetCapture() == this))
        return;
    m_nPos = nPos;
    if (m_hWnd)
        Invalidate(FALSE);
}

BOOL CSkinSlider::CreateSliderWindow(const RECT& rect, CWnd* pParent, UINT nID)
{
    return CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), L"StepLen", kSliderStyle, rect, pParent, nID);
}

BOOL CSkinSlider::CreateSkinSlider(CLoadBmp* pLoader, LPCTSTR name, LPCTSTR section, LPCTSTR iniPath, UINT nID)
{
    if (!pLoader)
        return FALSE;
    const CRect rect = CLoadBmp::ReadControlRect(name, section, iniPath);
    CBitmap track;
    // Cuts the track from the same rectangle the window will cover, so it continues the picture
    // around it.
    CopyBitmapRect(pLoader->GetUpBitmap(), &track, rect.left, rect.top, rect.right, rect.bottom);
    HBITMAP thumbs[4];
    const LPCTSTR keys[4] = {L"BackImage_Normal", L"BackImage_Over", L"BackImage_Down", L"BackImage_Disable"};
    for (int i = 0; i < 4; ++i)
    {
        const CString pictureName = CLoadBmp::ReadValue(L"Slider", keys[i], iniPath);
        thumbs[i] = SkinImageCache::Instance().Find(pictureName);
        if (!thumbs[i])
        {
            // Leaves before SetBitmaps, so the slider's earlier pictures are untouched.
            CLoadBmp::ReportMissingPicture(pictureName);
            return FALSE;
        }
    }
    // The keys are read in the order normal, over, down, disable, but SetBitmaps takes pressed
    // before hover, so entries 2 and 1 change places.
    SetBitmaps(thumbs[0], thumbs[2], thumbs[1], thumbs[3], track);
    return CreateSliderWindow(rect, pLoader->GetOwner(), nID);
}
