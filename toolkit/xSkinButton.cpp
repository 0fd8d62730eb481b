/*
 * Draws a push button from bitmaps and tracks the mouse to choose among them. The mouse handlers
 * record the pointer position and the hover and pressed flags, and Default() passes messages on to
 * the standard button. DrawItem combines those flags with the window's own pushed and enabled
 * state, gets one picture from CurrentPicture and lays the caption over it in a font that
 * FitCaption has made to fit the width. The tool tip is a separate window, fed through RelayToTip.
 */
#include "toolkit/xSkinButton.h"

#include "platform/win/Cursor.h"
#include "platform/win/Dc.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/ToolTipCtrl.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/DisabledPicture.h"
#include "toolkit/SkinPaint.h"

#include <cstdlib>

BEGIN_MESSAGE_MAP(CxSkinButton, CButton)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_KILLFOCUS()
    ON_WM_SETCURSOR()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CxSkinButton::CxSkinButton() : m_clrCaption(::GetSysColor(COLOR_BTNTEXT))
{
}

// Defined here because the header only forward declares CToolTipCtrl, and the unique_ptr needs the
// complete type to delete it.
CxSkinButton::~CxSkinButton()
{
    if (m_toolTip && m_toolTip->GetSafeHwnd())
        m_toolTip->DestroyWindow();
}

void CxSkinButton::SetSkin(HBITMAP hNormal, HBITMAP hPressed, HBITMAP hHover, HBITMAP hDisabled)
{
    std::lock_guard<std::mutex> lock(m_skinLock);
    m_normal.DeleteObject();
    m_pressed.DeleteObject();
    m_hover.DeleteObject();
    m_disabled.DeleteObject();
    CopyWholeBitmap(hNormal, &m_normal);
    CopyWholeBitmap(hPressed, &m_pressed);
    CopyWholeBitmap(hHover, &m_hover);
    // A disabled button must not pass for a usable one: without a disabled
    // picture of its own (none, or one no different from the normal one) it
    // shows its normal picture greyed.
    if (hDisabled && !SamePicture(hDisabled, hNormal))
        CopyWholeBitmap(hDisabled, &m_disabled);
    else if (const HBITMAP greyed = GreyedPicture(hNormal))
        m_disabled.Attach(greyed);
    // Each call turns the border and the focus rectangle off, so an owner that wants either with a
    // skin must set it after SetSkin.
    m_bBorder = FALSE;
    m_nFocusInset = 0;
}

// Needs the button's window: called before that exists, the text is dropped, not kept for later.
// The first successful call creates the tip, later ones only change its text.
void CxSkinButton::SetToolTipText(const CString& text)
{
    if (m_toolTip)
    {
        m_toolTip->UpdateTipText(text, this);
        return;
    }
    auto toolTip = std::make_unique<CToolTipCtrl>();
    if (!m_hWnd || !toolTip->Create(this))
        return;
    toolTip->AddTool(this, text);
    toolTip->Activate(TRUE);
    toolTip->SetDelayTime(TTDT_INITIAL, 0);
    m_toolTip = std::move(toolTip);
}

CString CxSkinButton::GetToolTipText() const
{
    CString text;
    if (m_toolTip)
        m_toolTip->GetText(text, const_cast<CxSkinButton*>(this));
    return text;
}

void CxSkinButton::RelayToTip(UINT message, UINT nFlags, CPoint point)
{
    if (!m_toolTip || !m_toolTip->GetSafeHwnd())
        return;
    MSG msg{m_hWnd, message, nFlags, MAKELPARAM(point.x, point.y), 0, POINT{point.x, point.y}};
    m_toolTip->RelayEvent(&msg);
}

void CxSkinButton::SetText(const CString& text)
{
    if (!text.IsEmpty())
        m_strCaption = text;
}

bool CxSkinButton::IsPushed() const
{
    return m_hWnd && (GetState() & BST_PUSHED) != 0;
}

bool CxSkinButton::PointOnButton(CPoint point) const
{
    CRect client;
    GetClientRect(&client);
    return client.PtInRect(point) != FALSE;
}

// The order of the tests is the precedence: checked beats disabled, disabled beats pushed, pushed
// beats hovered. Only a missing hover picture falls back to the normal one; a missing pressed or
// disabled picture gives null, which DrawItem paints as plain button face.
HBITMAP CxSkinButton::CurrentPicture() const
{
    if (m_bChecked)
        return m_pressed;
    if (m_hWnd && !IsWindowEnabled())
        return m_disabled;
    if (IsPushed() && m_bDownOnPress)
        return m_pressed;
    if ((m_bHover || m_bHighlight) && m_hover.GetSafeHandle())
        return m_hover;
    return m_normal;
}

void CxSkinButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // While the left button is held, the pushed look follows the mouse.
    if (m_bPressed)
    {
        const bool over = PointOnButton(m_lastPoint);
        const bool pushed = IsPushed();
        if (over != pushed)
        {
            // This pass draws nothing: the change of state makes the button draw again, and that
            // pass finds the two equal.
            SetState(over);
            return;
        }
    }
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rect(lpDrawItemStruct->rcItem);
    // Both ways out restore the surface before fitted is destroyed, so no deleted font stays
    // selected in it.
    const int saved = pDC->SaveDC();
    pDC->SetBkMode(TRANSPARENT);
    pDC->SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
    CFont fitted;
    FitCaption(pDC, rect.Width(), fitted);
    // Read after FitCaption, since y must follow the font really drawn: a 13 pixel line in a 23
    // pixel button starts at 5.
    TEXTMETRICW metrics{};
    pDC->GetTextMetrics(&metrics);
    const int x = rect.Width() / 2;
    const int y = (rect.Height() - metrics.tmHeight) / 2;
    pDC->SetTextAlign(static_cast<UINT>(m_nTextAlign));

    const HBITMAP picture = CurrentPicture();
    const auto fill = [&](HBITMAP hBitmap) {
        if (hBitmap)
            StretchBitmap(pDC, hBitmap, rect);
        else
            pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    };
    // Tested before the enabled state, so a checked button looks the same enabled or not, and gets
    // neither border nor focus rectangle.
    if (m_bChecked)
    {
        fill(picture);
    }
    else if (!IsWindowEnabled())
    {
        fill(picture);
        if (m_bBorder)
            pDC->DrawEdge(&rect, EDGE_RAISED, BF_RECT);
        DrawDisabledCaption(pDC, rect, x, y);
        pDC->RestoreDC(saved);
        return;
    }
    else
    {
        const bool down = IsPushed() && m_bDownOnPress;
        // A pushed button shows its pressed picture whether or not it has a normal one.
        fill(down || m_normal.GetSafeHandle() ? picture : HBITMAP());
        if (m_bBorder)
            pDC->DrawEdge(&rect, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        if (GetFocus() == this && m_nFocusInset > 0)
        {
            CRect focus = rect;
            focus.DeflateRect(m_nFocusInset, m_nFocusInset);
            pDC->DrawFocusRect(&focus);
        }
    }
    pDC->SetTextColor(m_clrCaption);
    pDC->ExtTextOut(x, y, ETO_CLIPPED, &rect, m_strCaption, nullptr);
    pDC->RestoreDC(saved);
}

void CxSkinButton::DrawDisabledCaption(CDC* pDC, const CRect& rect, int x, int y) const
{
    // The face under the caption decides: on a light one the caption is
    // embossed as on the system's grey buttons; on a dark one a light emboss
    // would read as a bright caption, so the caption's own colour sinks most
    // of the way into the face.
    COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // The centre pixel stands for the whole face; an 80 by 24 picture is read at (40, 12). Without
    // a readable pixel the system button colour stays.
    if (const HBITMAP picture = CurrentPicture()) {
        CDC memory;
        memory.CreateCompatibleDC(pDC);
        const HGDIOBJ old = memory.SelectObject(picture);
        const SIZE size = SkinBitmapSize(picture);
        const COLORREF middle = memory.GetPixel(size.cx / 2, size.cy / 2);
        memory.SelectObject(old);
        if (middle != CLR_INVALID)
            face = middle;
    }
    // Brightness from 0 to 255, green weighing most: RGB(40, 60, 90) gives (120 + 360 + 90) / 10 =
    // 57, a dark face.
    const auto luma = [](COLORREF c) { return (GetRValue(c) * 3 + GetGValue(c) * 6 + GetBValue(c)) / 10; };
    if (luma(face) >= 128) {
        pDC->SetTextColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
        pDC->ExtTextOut(x + 1, y + 1, ETO_CLIPPED, &rect, m_strCaption, nullptr);
        pDC->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
    } else {
        // Two parts caption to three parts face: a channel of 255 over 40 becomes (510 + 120) / 5
        // = 126.
        const auto sink = [](BYTE caption, BYTE ground) { return static_cast<BYTE>((caption * 2 + ground * 3) / 5); };
        const COLORREF c = m_clrCaption;
        pDC->SetTextColor(RGB(sink(GetRValue(c), GetRValue(face)), sink(GetGValue(c), GetGValue(face)),
                              sink(GetBValue(c), GetBValue(face))));
    }
    pDC->ExtTextOut(x, y, ETO_CLIPPED, &rect, m_strCaption, nullptr);
}

// Selects a font only when the size has to change, so the caller must already have the default GUI
// font selected, and must restore the surface before font is destroyed.
int CxSkinButton::FitCaption(CDC* pDC, int width, CFont& font) const
{
    LOGFONTW logFont{};
    if (!CFont::FromHandle(HFONT(::GetStockObject(DEFAULT_GUI_FONT).Value()))->GetLogFont(&logFont))
        return 0;
    const int room = width - 2 * kCaptionMargin;
    int height = std::abs(logFont.lfHeight);
    const auto select = [&](int size) {
        logFont.lfHeight = -size;
        font.DeleteObject();
        if (!font.CreateFontIndirect(&logFont))
            return false;
        pDC->SelectObject(&font);
        return true;
    };
    if (m_nCaptionHeightCap > 0 && m_nCaptionHeightCap < height) {
        if (!select(m_nCaptionHeightCap))
            return height;
        height = m_nCaptionHeightCap;
    }
    if (m_strCaption.IsEmpty() || pDC->GetTextExtent(m_strCaption).cx <= room)
        return height;
    // A word wider than its button is drawn in a smaller size of the same
    // font rather than run into the button's edges.
    for (--height; height >= kSmallestCaptionHeight; --height) {
        if (!select(height))
            return height;
        if (pDC->GetTextExtent(m_strCaption).cx <= room)
            return height;
    }
    // Even this size may be too wide; ETO_CLIPPED then cuts the caption off at the button's edges.
    return kSmallestCaptionHeight;
}

int CxSkinButton::FittedCaptionHeight(CDC* pDC) const
{
    CRect client;
    GetClientRect(&client);
    const int saved = pDC->SaveDC();
    pDC->SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
    CFont fitted;
    const int height = FitCaption(pDC, client.Width(), fitted);
    pDC->RestoreDC(saved);
    return height;
}

void CxSkinButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The tip hears the click too: it then stays away while the mouse stays
    // on the button, rather than standing over what the click opened.
    RelayToTip(WM_LBUTTONDOWN, nFlags, point);
    m_lastPoint = point;
    if (m_bHover)
    {
        // Hover ends with the press, and the pending leave notice with it; the first move after
        // the release starts both again.
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_CANCEL, m_hWnd, 0};
        if (::TrackMouseEvent(&track))
            m_bHover = 0;
    }
    // Set before Default(), which changes the pushed state and can lead into DrawItem, where this
    // flag is read.
    m_bPressed = 1;
    Default();
}

void CxSkinButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    RelayToTip(WM_LBUTTONUP, nFlags, point);
    m_lastPoint = point;
    // Cleared before Default(): with the flag still set and the pointer on the button, a draw on
    // the way would push it again.
    m_bPressed = 0;
    Default();
}

void CxSkinButton::OnLButtonDblClk(UINT, CPoint point)
{
    // The second press of a double click is a press: two clicks, two notifications.
    m_lastPoint = point;
    m_bPressed = 1;
    Default();
}

void CxSkinButton::OnMouseMove(UINT nFlags, CPoint point)
{
    RelayToTip(WM_MOUSEMOVE, nFlags, point);
    m_lastPoint = point;
    if (m_bPressed)
    {
        const bool over = PointOnButton(point);
        if (over != IsPushed())
        {
            SetState(over);
            Invalidate(FALSE);
        }
    }
    else if (!m_bHover)
    {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        // The flag is set only once a leave notice is assured, as nothing else would clear it when
        // the mouse just moves away. One request serves for one leave, so each entry asks anew.
        if (::TrackMouseEvent(&track))
        {
            m_bHover = 1;
            Invalidate(FALSE);
        }
    }
    Default();
}

void CxSkinButton::OnMouseLeave()
{
    RelayToTip(WM_MOUSELEAVE, 0, m_lastPoint);
    m_bHover = 0;
    Invalidate(FALSE);
}

void CxSkinButton::OnKillFocus(CWnd*)
{
    // The mouse button may now be released over another window, so the hold ends here without
    // waiting for OnLButtonUp.
    if (GetCapture() == this)
        ::ReleaseCapture();
    m_bPressed = 0;
    Default();
}

BOOL CxSkinButton::OnSetCursor(CWnd*, UINT, UINT)
{
    if (m_hCursor)
    {
        ::SetCursor(m_hCursor);
        return TRUE;
    }
    return static_cast<BOOL>(Default());
}

BOOL CxSkinButton::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased: DrawItem fills the whole rectangle, and erasing it first
    // would flicker.
    return TRUE;
}
