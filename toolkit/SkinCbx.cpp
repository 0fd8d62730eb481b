/*
 * Draws a combo box's closed face from pictures in place of the standard look. The mouse and
 * enable handlers put a value in m_drawState, which indexes m_stateBitmaps, and invalidate the
 * window; the next WM_PAINT then draws that picture with the selected item's text over it.
 * Creation and the mouse messages that the standard control must also see are passed on with
 * Default, while painting is taken over entirely.
 */
#include "toolkit/SkinCbx.h"

#include "core/base/SkinNumbers.h"
#include "platform/win/Dc.h"
#include "platform/win/SysMetrics.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/SkinPaint.h"

IMPLEMENT_DYNAMIC(CSkinCbx, CComboBox)

BEGIN_MESSAGE_MAP(CSkinCbx, CComboBox)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ENABLE()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, &CSkinCbx::OnMouseLeave)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CSkinCbx::CSkinCbx() : m_textColor(::GetSysColor(COLOR_WINDOWTEXT)), m_backColor(::GetSysColor(COLOR_WINDOW))
{
}

CSkinCbx::~CSkinCbx() = default;

void CSkinCbx::SetBitmaps(HBITMAP hNormal, HBITMAP hPressed, HBITMAP hHover, HBITMAP hDisabled)
{
    // The order has to match the values of m_drawState: 0 normal, 1 pressed, 2 hover, 3 disabled.
    const HBITMAP given[4] = {hNormal, hPressed, hHover, hDisabled};
    for (int i = 0; i < 4; ++i)
        if (given[i])
            CopyWholeBitmap(given[i], &m_stateBitmaps[i]);
}

void CSkinCbx::SetTextColor(COLORREF color)
{
    m_textColor = color;
    if (m_hWnd)
        Invalidate(FALSE);
}

void CSkinCbx::SetBackColor(COLORREF color)
{
    m_backColor = color;
    if (m_hWnd)
        Invalidate(FALSE);
}

int CSkinCbx::NumberedInsertIndex(const std::vector<CString>& items, const CString& text)
{
    // An equal number is not greater, so a text goes behind its equals: among items numbered 1, 3
    // and 7, a text numbered 3 gets index 2. With no greater number, or no items, the result is
    // the item count.
    const int number = SkinLeadingNumber(text);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (SkinLeadingNumber(items[i]) > number)
            return static_cast<int>(i);
    return static_cast<int>(items.size());
}

void CSkinCbx::InsertByNumber(LPCTSTR text)
{
    std::vector<CString> items;
    for (int i = 0; i < GetCount(); ++i)
    {
        CString item;
        GetLBText(i, item);
        items.push_back(item);
    }
    const int at = NumberedInsertIndex(items, text);
    // InsertString appends at -1 and does not sort, so the place found here is kept.
    InsertString(at == static_cast<int>(items.size()) ? -1 : at, text);
}

int CSkinCbx::OnCreate(LPCREATESTRUCT)
{
    if (Default() == -1)
        return -1;
    m_drawState = 0;
    m_bMouseInside = FALSE;
    if (m_font.GetSafeHandle())
    {
        // The control itself needs the font too: its list draws with it and SetDropWidth measures
        // with what GetFont returns.
        SendMessage(WM_SETFONT, static_cast<WPARAM>(HFONT(m_font).Value()), TRUE);
    }
    return 0;
}

void CSkinCbx::DrawBackground(CDC* pDC)
{
    const HBITMAP picture = m_stateBitmaps[m_drawState];
    if (!picture)
        return;
    CRect client;
    GetClientRect(&client);
    DrawBitmapFit(pDC, picture, client);
}

void CSkinCbx::DrawSelection(CDC* pDC)
{
    const int selected = GetCurSel();
    if (selected < 0 || GetLBTextLen(selected) < 0)
        return;
    CString text;
    GetLBText(selected, text);
    CFont* pOld = m_font.GetSafeHandle() ? pDC->SelectObject(&m_font) : nullptr;
    pDC->SetTextColor(m_textColor);
    pDC->SetBkMode(TRANSPARENT);
    CRect rect;
    GetClientRect(&rect);
    // Keeps the text off the left edge and the right end of the picture: in a client area 100 wide
    // it runs from 5 to 86.
    rect.left += 5;
    rect.right -= 14;
    pDC->DrawText(text, &rect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (pOld)
        pDC->SelectObject(pOld);
}

void CSkinCbx::Paint(CDC* pDC)
{
    DrawBackground(pDC);
    DrawSelection(pDC);
}

void CSkinCbx::OnPaint()
{
    CPaintDC dc(this);
    Paint(&dc);
}

void CSkinCbx::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    Paint(CDC::FromHandle(lpDrawItemStruct->hDC));
}

void CSkinCbx::OnEnable(BOOL bEnable)
{
    m_drawState = bEnable ? 0 : 3;
    Invalidate(TRUE);
}

void CSkinCbx::OnMouseMove(UINT, CPoint)
{
    // Acts on the first move after entering, so later moves do not replace the pressed picture.
    // Tracking delivers one WM_MOUSELEAVE, which clears the flag again.
    if (!m_bMouseInside)
    {
        m_bMouseInside = TRUE;
        m_drawState = 2;
        Invalidate(TRUE);
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&track);
    }
    Default();
}

LRESULT CSkinCbx::OnMouseLeave(WPARAM, LPARAM)
{
    m_drawState = 0;
    m_bMouseInside = FALSE;
    Invalidate(FALSE);
    return 0;
}

void CSkinCbx::SetDropWidth()
{
    CClientDC dc(this);
    CFont* pFont = GetFont();
    CFont* pOld = pFont ? dc.SelectObject(pFont) : nullptr;
    int widest = 0;
    for (int i = 0; i < GetCount(); ++i)
    {
        CString text;
        GetLBText(i, text);
        const int width = dc.GetTextExtent(text).cx + ::GetSystemMetrics(SM_CXVSCROLL);
        if (width > widest)
            widest = width;
    }
    // One digit's width is spare room: a widest text of 90, a scroll bar of 17 and a digit of 7
    // give 114.
    widest += dc.GetTextExtent(CString(L"0")).cx;
    if (pOld)
        dc.SelectObject(pOld);
    SetDroppedWidth(static_cast<UINT>(widest));
}

void CSkinCbx::OnLButtonDown(UINT, CPoint)
{
    m_drawState = 1;
    // Must come before Default, whose handling of the click opens the list.
    SetDropWidth();
    Invalidate(TRUE);
    Default();
}

void CSkinCbx::OnLButtonUp(UINT, CPoint)
{
    m_drawState = 0;
    Invalidate(TRUE);
    Default();
}
