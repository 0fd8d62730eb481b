/*
 * Gives three kinds of scroll bar one interface. SetScrollInfo and GetScrollInfo first try a
 * window's own ScrollBarWidget, then a scroll bar control by message for SB_CTL, and last the
 * QScrollBar of a scrolling widget. The position and range functions, and through them the
 * CScrollBar methods, are built on these two. The Windows range includes the last page while Qt's
 * maximum is the last position, so the QScrollBar branches convert in both directions.
 */
#include "platform/win/ScrollBar.h"

#include "platform/win/detail/ScrollBarWidget.h"
#include "platform/win/detail/ScrollPane.h"
#include "platform/win/detail/WindowBars.h"
#include "platform/win/detail/WndAccess.h"

#include <QAbstractScrollArea>

#include <algorithm>

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

CScrollBar::~CScrollBar()
{
    DestroyWindow();
}

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"ScrollBar", nullptr, dwStyle, rect, pParentWnd, nID);
}

// The :: is needed in these wrappers: the member of the same name hides the global function.
int CScrollBar::GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw) { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }
void CScrollBar::GetScrollRange(int* lpMinPos, int* lpMaxPos) const { ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos); }
void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw)
{
    ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
}
void CScrollBar::ShowScrollBar(BOOL bShow) { ShowWindow(bShow ? SW_SHOW : SW_HIDE); }
BOOL CScrollBar::EnableScrollBar(UINT nArrowFlags) { return static_cast<BOOL>(SendMessage(SBM_ENABLE_ARROWS, nArrowFlags)); }
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw);
    return TRUE;
}
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    if (!lpScrollInfo)
        return FALSE;
    // Overwrites the caller's mask, so nMask alone decides which fields are filled.
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
}
int CScrollBar::GetScrollLimit()
{
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    ::GetScrollInfo(m_hWnd, SB_CTL, &si);
    // With range 0 to 99 and page 10 the limit is 99 - 9 = 90. A page of 0 or 1 leaves nMax
    // itself.
    return si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0);
}

namespace {

// The window's own scroll bar of a layer control that scrolls.
QScrollBar* WindowBar(HWND hWnd, int nBar)
{
    QWidget* w = kavo::win::WidgetOf(hWnd);
    // Anything other than SB_VERT counts as horizontal. A handle without a widget fails both casts
    // below and ends in nullptr.
    const bool vertical = nBar == SB_VERT;
    if (auto* pane = dynamic_cast<kavo::win::ScrollPane*>(w))
        return vertical ? pane->VBar() : pane->HBar();
    if (auto* area = dynamic_cast<QAbstractScrollArea*>(w))
        return vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
    return nullptr;
}

// A window's own bar shows while its range scrolls anything; with
// SIF_DISABLENOSCROLL it stays, disabled, instead.
void ShowAsNeeded(HWND hWnd, kavo::win::ScrollBarWidget* bar, UINT fMask)
{
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    bar->ControlProc(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&si), nullptr);
    const int span = si.nMax - si.nMin;
    // Both ends of the range count, so 0 to 99 holds 100 units with a span of 99: a page of 99
    // still scrolls by one, a page of 100 shows everything.
    const bool scrolls = span > 0 && static_cast<int>(si.nPage) <= span;
    const bool show = scrolls || (fMask & SIF_DISABLENOSCROLL);
    bar->setEnabled(scrolls);
    // isVisibleTo ignores whether the parent itself is shown; isVisible would be false under a
    // hidden parent and make the bar look changed each time. The bars are laid out again only on a
    // real change.
    if (show != bar->isVisibleTo(bar->parentWidget())) {
        bar->setVisible(show);
        kavo::win::PlaceWindowBars(hWnd);
    }
}

} // namespace

int SetScrollInfo(HWND hWnd, int nBar, LPCSCROLLINFO lpsi, BOOL)
{
    if (!lpsi)
        return 0;
    if (auto* own = kavo::win::WindowBarOf(hWnd, nBar)) {
        LRESULT pos = 0;
        own->ControlProc(SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(lpsi), &pos);
        // A new position alone cannot change whether the bar is needed.
        if (lpsi->fMask & (SIF_RANGE | SIF_PAGE))
            ShowAsNeeded(hWnd, own, lpsi->fMask);
        return static_cast<int>(pos);
    }
    if (nBar == SB_CTL) {
        CWnd* w = CWnd::FromHandle(hWnd);
        return w ? static_cast<int>(w->SendMessage(SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(lpsi))) : 0;
    }
    QScrollBar* bar = WindowBar(hWnd, nBar);
    if (!bar)
        return 0;
    // A field not named in the mask keeps its present value, read back from the bar.
    const int page = (lpsi->fMask & SIF_PAGE) ? static_cast<int>(lpsi->nPage) : bar->pageStep();
    if (lpsi->fMask & (SIF_RANGE | SIF_PAGE)) {
        const int lo = (lpsi->fMask & SIF_RANGE) ? lpsi->nMin : bar->minimum();
        // Rebuilds the Windows maximum from Qt's: 90 + 10 - 1 = 99. It uses the old page step, so
        // it must run before setPageStep.
        const int hi = (lpsi->fMask & SIF_RANGE) ? lpsi->nMax : bar->maximum() + bar->pageStep() - 1;
        bar->setPageStep(std::max(page, 1));
        // Range 0 to 99 with page 10 becomes 0 to 90. A page larger than the range leaves the
        // single position lo, never a maximum below the minimum.
        bar->setRange(lo, std::max(lo, hi - std::max(page - 1, 0)));
    }
    // Comes after the range, because setValue clamps to the range in force; set earlier, a
    // position valid only in the new range would be cut.
    if (lpsi->fMask & SIF_POS)
        bar->setValue(lpsi->nPos);
    return bar->value();
}

BOOL GetScrollInfo(HWND hWnd, int nBar, LPSCROLLINFO lpsi)
{
    if (!lpsi)
        return FALSE;
    if (auto* own = kavo::win::WindowBarOf(hWnd, nBar))
        return own->ControlProc(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpsi), nullptr);
    if (nBar == SB_CTL) {
        CWnd* w = CWnd::FromHandle(hWnd);
        return w ? static_cast<BOOL>(w->SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpsi))) : FALSE;
    }
    if (auto* pane = dynamic_cast<kavo::win::ScrollPane*>(kavo::win::WidgetOf(hWnd)))
        pane->SettleLayout();
    QScrollBar* bar = WindowBar(hWnd, nBar);
    if (!bar)
        return FALSE;
    // Only the fields named in fMask are written; the others keep what the caller put there.
    if (lpsi->fMask & SIF_RANGE) {
        lpsi->nMin = bar->minimum();
        lpsi->nMax = bar->maximum() + bar->pageStep() - 1;
    }
    if (lpsi->fMask & SIF_PAGE)
        lpsi->nPage = static_cast<UINT>(bar->pageStep());
    if (lpsi->fMask & SIF_POS)
        lpsi->nPos = bar->value();
    // The slider position can differ from the value during a drag when the bar's tracking is off.
    if (lpsi->fMask & SIF_TRACKPOS)
        lpsi->nTrackPos = bar->sliderPosition();
    return TRUE;
}

int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw)
{
    SCROLLINFO old{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    // Must be read before the change, as SetScrollInfo returns the new position. Without a bar the
    // result stays 0.
    GetScrollInfo(hWnd, nBar, &old);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, nPos, 0};
    SetScrollInfo(hWnd, nBar, &si, bRedraw);
    return old.nPos;
}

int GetScrollPos(HWND hWnd, int nBar)
{
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    // 0 stands for a failure as well as for a real position 0.
    return GetScrollInfo(hWnd, nBar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    // Without SIF_PAGE in the mask, a QScrollBar keeps its page size.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
    SetScrollInfo(hWnd, nBar, &si, bRedraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hWnd, int nBar, int* lpMinPos, int* lpMaxPos)
{
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
    const BOOL ok = GetScrollInfo(hWnd, nBar, &si);
    // Written even on failure, then with zeros; either pointer may be null.
    if (lpMinPos)
        *lpMinPos = si.nMin;
    if (lpMaxPos)
        *lpMaxPos = si.nMax;
    return ok;
}

BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow)
{
    if (wBar == SB_CTL) {
        ::ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE);
        // ShowWindow reports the earlier visibility, not success, so the result tells whether the
        // handle is a window.
        return ::IsWindow(hWnd);
    }
    if (wBar == SB_BOTH) {
        // Both calls run before the results are joined; inside the || a success on the first would
        // skip the second.
        const BOOL horz = ShowScrollBar(hWnd, SB_HORZ, bShow);
        const BOOL vert = ShowScrollBar(hWnd, SB_VERT, bShow);
        return horz || vert;
    }
    if (auto* own = kavo::win::WindowBarOf(hWnd, wBar)) {
        // This holds until the next range or page update, when ShowAsNeeded decides the visibility
        // again.
        own->setVisible(bShow != FALSE);
        kavo::win::PlaceWindowBars(hWnd);
        return TRUE;
    }
    QScrollBar* bar = WindowBar(hWnd, wBar);
    if (bar)
        bar->setVisible(bShow != FALSE);
    return bar != nullptr;
}

BOOL EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows)
{
    if (wSBflags == SB_CTL) {
        CWnd* w = CWnd::FromHandle(hWnd);
        return w ? static_cast<BOOL>(w->SendMessage(SBM_ENABLE_ARROWS, wArrows)) : FALSE;
    }
    if (wSBflags == SB_BOTH) {
        const BOOL horz = EnableScrollBar(hWnd, SB_HORZ, wArrows);
        const BOOL vert = EnableScrollBar(hWnd, SB_VERT, wArrows);
        return horz || vert;
    }
    if (auto* own = kavo::win::WindowBarOf(hWnd, static_cast<int>(wSBflags)))
        return own->ControlProc(SBM_ENABLE_ARROWS, wArrows, 0, nullptr);
    QScrollBar* bar = WindowBar(hWnd, static_cast<int>(wSBflags));
    // A QScrollBar is enabled as a whole, so only disabling both arrows disables it; other flags
    // enable it.
    if (bar)
        bar->setEnabled(wArrows != ESB_DISABLE_BOTH);
    return bar != nullptr;
}
