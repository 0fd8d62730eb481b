// Where windows are and how big: moving and sizing (a top-level window by
// its whole rectangle, frame included), the size bounds, the coordinates,
// deferred positioning, centring and the window placement.

#include "platform/win/Wnd.h"

#include "platform/win/Monitor.h"
#include "platform/win/WinApp.h"
#include "platform/win/detail/Dispatch.h"
#include "platform/win/detail/WindowApi.h"
#include "platform/win/detail/WindowBars.h"
#include "platform/win/detail/WndAccess.h"
#include "platform/win/detail/WndRecord.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <map>
#include <mutex>

using namespace kavo::win;
using namespace kavo::win::detail;

namespace {

// Screen position of a window's client origin.
QPoint ClientOrigin(QWidget* w)
{
    return w->mapToGlobal(QPoint(0, 0));
}

// What a shown top-level window's frame (title bar and borders, drawn by the
// window manager) adds around its client area; nothing for a child, a hidden
// window or one without a frame. GetWindowRect reports the frame: a window is
// placed by it too, as Windows places a window by its whole rectangle.
QMargins FrameMargins(QWidget* w)
{
    if (!w->isWindow() || !w->isVisible())
        return QMargins();
    // QRect's right and bottom lie one less than position plus size, but that offset cancels in
    // the differences. A frame at (100, 100) around a client at (104, 130) gives 4 on the left and
    // 30 on top.
    const QRect frame = w->frameGeometry();
    const QRect client = w->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

RECT ToRect(const QRect& r)
{
    // A RECT's right and bottom are exclusive. For x 10 and width 100 this gives 110, where
    // QRect::right() would give 109.
    return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

} // namespace

// Tells the window about a new place or size by comparing the widget with what was last sent.
// Repeated calls without a change send nothing, so it may be called after any geometry change.
void kavo::win::detail::SyncSizeAndPlace(HWND hWnd)
{
    WndRecord* rec = Record(hWnd);
    if (!rec || !rec->widget || !rec->pWnd || rec->destroying)
        return;
    QWidget* w = rec->widget;
    const QSize size = w->size();
    // A top-level window reports its client origin on the screen, a child its position inside the
    // parent.
    const QPoint pos = w->isWindow() ? w->geometry().topLeft() : w->pos();
    // Until something has been sent, both messages go out whatever the values are.
    const bool sizeChanged = !rec->sizeSent || size != rec->sentSize;
    const bool posChanged = !rec->sizeSent || pos != rec->sentPos;
    // Stored before sending: a handler that leads back here then finds nothing new, instead of
    // sending the same message again without end.
    rec->sizeSent = true;
    rec->sentSize = size;
    rec->sentPos = pos;
    CWnd* pWnd = rec->pWnd;
    // Coordinates are cut to 16 bits, so -10 travels as 0xFFF6 and the receiver must extract it as
    // a signed value.
    if (posChanged)
        CallWndProc(pWnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(pos.x()), static_cast<WORD>(pos.y())));
    // The WM_MOVE handler may have destroyed the window; neither w nor pWnd may be used before
    // this check.
    if (sizeChanged && IsLive(hWnd)) {
        UINT type = SIZE_RESTORED;
        if (w->isWindow() && w->isMaximized())
            type = SIZE_MAXIMIZED;
        else if (w->isWindow() && w->isMinimized())
            type = SIZE_MINIMIZED;
        CallWndProc(pWnd, WM_SIZE, type, MAKELPARAM(size.width(), size.height()));
    }
}

// Pins a captioned top-level window that can be neither resized nor maximised by making its
// minimum and maximum equal. The size is that of the client area, since Qt's limits leave out the
// frame.
void kavo::win::HoldFixedSize(QWidget* w, DWORD style, int cx, int cy)
{
    // WS_CAPTION is made of two style bits, so it is compared as a whole; a window with just a
    // border would pass a simple non-zero test.
    if (!w || !w->isWindow() || (w->windowFlags() & Qt::FramelessWindowHint) || (style & WS_CAPTION) != WS_CAPTION ||
        (style & (WS_THICKFRAME | WS_MAXIMIZEBOX)))
        return;
    w->setMinimumSize(std::max(0, cx), std::max(0, cy));
    w->setMaximumSize(std::max(0, cx), std::max(0, cy));
}

// Asks the window for its size limits and hands them to Qt. False means that the handler destroyed
// the window, and the caller must stop; having no handler counts as success.
bool kavo::win::detail::ApplyMinMaxInfo(HWND hWnd)
{
    WndRecord* rec = Record(hWnd);
    QWidget* w = LiveWidget(hWnd);
    if (!rec || !w || !w->isWindow() || !rec->pWnd || !rec->pWnd->FindMessageEntry(WM_GETMINMAXINFO, 0, 0))
        return true;
    const QSize screen = w->screen() ? w->screen()->availableGeometry().size() : QSize(1920, 1080);
    MINMAXINFO info{};
    // These are the values the handler starts from. Afterwards only the two track sizes are read
    // back.
    info.ptMaxSize = POINT{screen.width(), screen.height()};
    info.ptMaxTrackSize = POINT{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    CallWndProc(rec->pWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    if (!IsLive(hWnd))
        return false;
    // An untouched minimum stays zero and sets no lower bound. The maximum is clamped because Qt
    // accepts nothing above QWIDGETSIZE_MAX.
    w->setMinimumSize(std::max<int>(0, info.ptMinTrackSize.x), std::max<int>(0, info.ptMinTrackSize.y));
    w->setMaximumSize(std::clamp<int>(info.ptMaxTrackSize.x, 0, QWIDGETSIZE_MAX),
                      std::clamp<int>(info.ptMaxTrackSize.y, 0, QWIDGETSIZE_MAX));
    return true;
}

// Works in a fixed order: stacking, size limits, geometry, showing or hiding, then repainting.
// Handlers run along the way and may destroy the window, hence the later liveness checks.
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags)
{
    QWidget* w = LiveWidget(hWnd);
    if (!w)
        return FALSE;
    if (!(uFlags & SWP_NOZORDER))
        PlaceInZOrder(hWnd, hWndInsertAfter);
    // The limits must be in place before setGeometry, which obeys them. A hidden window is not
    // asked here.
    if (!(uFlags & SWP_NOSIZE) && !w->isHidden() && !ApplyMinMaxInfo(hWnd))
        return FALSE;
    if (!(uFlags & SWP_NOMOVE) || !(uFlags & SWP_NOSIZE)) {
        const QMargins frame = FrameMargins(w);
        // The outer rectangle, so that a coordinate kept by SWP_NOMOVE or SWP_NOSIZE is in the
        // same terms as those the caller passes.
        const QRect now = w->isWindow() ? w->geometry().marginsAdded(frame) : w->geometry();
        const QPoint pos = (uFlags & SWP_NOMOVE) ? now.topLeft() : QPoint(x, y);
        const QSize size = (uFlags & SWP_NOSIZE) ? now.size() : QSize(std::max(0, cx), std::max(0, cy));
        // Takes the frame off again. With margins of 4 left, right and below and 30 on top, (100,
        // 100) at 408 by 334 becomes a client area at (104, 130) of 400 by 300.
        const QRect client(pos.x() + frame.left(), pos.y() + frame.top(),
                           std::max(0, size.width() - frame.left() - frame.right()),
                           std::max(0, size.height() - frame.top() - frame.bottom()));
        // Moves the pinned limits to the new size first; otherwise the old ones would hold the
        // window at its former size.
        HoldFixedSize(w, static_cast<DWORD>(::GetWindowLongW(hWnd, GWL_STYLE)), client.width(), client.height());
        w->setGeometry(client);
        // Sends WM_MOVE and WM_SIZE before this call returns, so callers can count on the handlers
        // having run.
        SyncSizeAndPlace(hWnd);
    }
    if (uFlags & SWP_SHOWWINDOW)
        ShowWindow(hWnd, (uFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    else if (uFlags & SWP_HIDEWINDOW)
        ShowWindow(hWnd, SW_HIDE);
    // w may be dangling if a handler destroyed the window, so liveness is tested before it is
    // used.
    if (!(uFlags & SWP_NOREDRAW) && IsLive(hWnd))
        w->update();
    return TRUE;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    return SetWindowPos(hWnd, HWND(), x, y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    QWidget* w = LiveWidget(hWnd);
    if (!w || !lpRect)
        return FALSE;
    // A hidden window has no frame to report, which agrees with FrameMargins: the rectangle read
    // here can be passed back to SetWindowPos.
    if (w->isWindow() && w->isVisible()) {
        *lpRect = ToRect(w->frameGeometry());
    } else {
        const QPoint origin = ClientOrigin(w);
        *lpRect = ToRect(QRect(origin, w->size()));
    }
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect)
{
    QWidget* w = LiveWidget(hWnd);
    if (!w || !lpRect)
        return FALSE;
    // A window's own scroll bars are not part of its client area.
    *lpRect = RECT{0, 0, std::max(0, w->width() - kavo::win::WindowBarsWidth(hWnd)),
                   std::max(0, w->height() - kavo::win::WindowBarsHeight(hWnd))};
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint)
{
    QWidget* w = LiveWidget(hWnd);
    if (!w || !lpPoint)
        return FALSE;
    const QPoint p = w->mapToGlobal(QPoint(lpPoint->x, lpPoint->y));
    *lpPoint = POINT{p.x(), p.y()};
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint)
{
    QWidget* w = LiveWidget(hWnd);
    if (!w || !lpPoint)
        return FALSE;
    const QPoint p = w->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y));
    *lpPoint = POINT{p.x(), p.y()};
    return TRUE;
}

int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints)
{
    // A handle with no live widget keeps the origin (0, 0), which is how a null handle comes to
    // mean the screen.
    QPoint from(0, 0), to(0, 0);
    if (QWidget* w = LiveWidget(hWndFrom))
        from = ClientOrigin(w);
    if (QWidget* w = LiveWidget(hWndTo))
        to = ClientOrigin(w);
    // From a window at (100, 50) to one at (30, 20) the shift is (70, 30), so point (5, 5) becomes
    // (75, 35).
    const QPoint delta = from - to;
    for (UINT i = 0; lpPoints && i < cPoints; ++i) {
        lpPoints[i].x += delta.x();
        lpPoints[i].y += delta.y();
    }
    // The shift is returned even when no points are given, packed as two 16-bit halves that must
    // be read as signed.
    return MAKELONG(static_cast<WORD>(delta.x()), static_cast<WORD>(delta.y()));
}

// ---- Deferred positioning ----

namespace {

// The arguments of one SetWindowPos call, kept until the batch ends. The window may be gone by
// then; SetWindowPos checks the handle again.
struct DeferredMove
{
    HWND hWnd;
    HWND after;
    int x, y, cx, cy;
    UINT flags;
};

struct DeferTable
{
    // Guards both the map and the counter, as batches from different threads share this table.
    std::mutex lock;
    std::map<std::uint32_t, std::vector<DeferredMove>> open;
    std::uint32_t next = 1;
};

DeferTable& Defers()
{
    static DeferTable table;
    return table;
}

} // namespace

HDWP BeginDeferWindowPos(int nNumWindows)
{
    DeferTable& t = Defers();
    std::lock_guard guard(t.lock);
    const std::uint32_t id = t.next++;
    // Indexing creates the entry, so a batch with no moves is still valid at the end. A negative
    // count is raised to zero, since as an unsigned size it would be enormous and reserve would
    // throw.
    t.open[id].reserve(static_cast<std::size_t>(std::max(0, nNumWindows)));
    return HDWP::FromValue(id);
}

HDWP DeferWindowPos(HDWP hWinPosInfo, HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags)
{
    DeferTable& t = Defers();
    std::lock_guard guard(t.lock);
    auto it = t.open.find(hWinPosInfo.Value());
    // A dead window or unknown batch yields a null handle. Moves queued earlier stay in the table
    // under the original handle.
    if (it == t.open.end() || !IsLive(hWnd))
        return HDWP();
    it->second.push_back(DeferredMove{hWnd, hWndInsertAfter, x, y, cx, cy, uFlags});
    return hWinPosInfo;
}

BOOL EndDeferWindowPos(HDWP hWinPosInfo)
{
    std::vector<DeferredMove> moves;
    {
        DeferTable& t = Defers();
        std::lock_guard guard(t.lock);
        auto it = t.open.find(hWinPosInfo.Value());
        if (it == t.open.end())
            return FALSE;
        // The batch is taken out under the lock and carried out after its release: SetWindowPos
        // runs handlers that may start a batch of their own, and locking this mutex twice on one
        // thread would deadlock. Erasing it makes the handle good for one use.
        moves = std::move(it->second);
        t.open.erase(it);
    }
    // Applied in the order queued; a move that fails does not hold back the rest or change the
    // result.
    for (const DeferredMove& m : moves)
        SetWindowPos(m.hWnd, m.after, m.x, m.y, m.cx, m.cy, m.flags);
    return TRUE;
}

// ---- CWnd members over the functions above ----

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    if (lpRect)
        ::MoveWindow(m_hWnd, lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                     bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // The special windows are recognised by their address, not by a handle. Null means the top,
    // which matters only if the flags leave out SWP_NOZORDER.
    HWND after = HWND_TOP;
    if (pWndInsertAfter == &wndTopMost)
        after = HWND_TOPMOST;
    else if (pWndInsertAfter == &wndNoTopMost)
        after = HWND_NOTOPMOST;
    else if (pWndInsertAfter == &wndBottom)
        after = HWND_BOTTOM;
    else if (pWndInsertAfter && pWndInsertAfter != &wndTop)
        after = pWndInsertAfter->m_hWnd;
    return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, nFlags);
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    ::GetWindowRect(m_hWnd, lpRect);
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    ::GetClientRect(m_hWnd, lpRect);
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    ::ClientToScreen(m_hWnd, lpPoint);
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    // A RECT is laid out as two points, its top left and bottom right corners, so both are shifted
    // as an array of two.
    if (lpRect)
        ::MapWindowPoints(m_hWnd, HWND(), reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    ::ScreenToClient(m_hWnd, lpPoint);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    if (lpRect)
        ::MapWindowPoints(HWND(), m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    if (lpRect)
        ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : HWND(), reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : HWND(), lpPoint, nCount);
}

// As the framework centres: a child over its parent; a top-level window over
// its owner (or the window asked for) when that is shown and not minimised,
// else in the work area of the main window's monitor, and then kept inside
// that work area. Centred over itself, a window only comes back inside.
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    if (!LiveWidget(m_hWnd))
        return;
    const bool child = (GetStyle() & WS_CHILD) != 0;
    // An explicitly given window wins over the parent or owner.
    CWnd* centre = pAlternateOwner ? pAlternateOwner : (child ? GetParent() : GetOwner());
    CRect mine;
    GetWindowRect(&mine);
    if (child) {
        CRect over;
        if (centre)
            centre->GetWindowRect(&over);
        CPoint pos(over.left + (over.Width() - mine.Width()) / 2, over.top + (over.Height() - mine.Height()) / 2);
        // The result is in screen coordinates, but a child is placed in its parent's.
        if (CWnd* parent = GetParent())
            parent->ScreenToClient(&pos);
        SetWindowPos(nullptr, pos.x, pos.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    if (centre && (!centre->IsWindowVisible() || centre->IsIconic()))
        centre = nullptr;
    MONITORINFO info{};
    // GetMonitorInfo needs the structure's size filled in beforehand.
    info.cbSize = sizeof(info);
    CRect over;
    if (centre) {
        centre->GetWindowRect(&over);
        // If the monitor cannot be read, the owner's own rectangle serves as the work area.
        if (!GetMonitorInfo(MonitorFromWindow(centre->m_hWnd, MONITOR_DEFAULTTONEAREST), &info))
            info.rcWork = over;
    } else {
        CWnd* main = AfxGetMainWnd();
        if (!GetMonitorInfo(MonitorFromWindow(main ? main->m_hWnd : HWND(), MONITOR_DEFAULTTOPRIMARY), &info))
            info.rcWork = RECT{0, 0, 1024, 768};
        over = info.rcWork;
    }
    const CRect area(info.rcWork);
    int left = (over.left + over.right) / 2 - mine.Width() / 2;
    int top = (over.top + over.bottom) / 2 - mine.Height() / 2;
    // The upper bound is applied first and the lower one last, so a window larger than the area
    // lines up with its top left corner. For an area 0 to 1920 wide, an owner from 1500 to 1900
    // and a width of 600, left is 1400 and is pulled back to 1320.
    left = std::max<int>(area.left, std::min<int>(left, area.right - mine.Width()));
    top = std::max<int>(area.top, std::min<int>(top, area.bottom - mine.Height()));
    SetWindowPos(nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const
{
    QWidget* w = LiveWidget(m_hWnd);
    if (!w || !lpwndpl)
        return FALSE;
    lpwndpl->flags = 0;
    lpwndpl->showCmd = w->isHidden() ? SW_HIDE
                       : (w->isWindow() && w->isMaximized()) ? SW_SHOWMAXIMIZED
                       : (w->isWindow() && w->isMinimized()) ? SW_SHOWMINIMIZED
                                                               : SW_SHOWNORMAL;
    lpwndpl->ptMinPosition = POINT{-1, -1};
    lpwndpl->ptMaxPosition = POINT{-1, -1};
    // For a maximised or minimised window this is the rectangle it would be restored to; where Qt
    // has none, the current geometry is used below.
    const QRect normal = w->isWindow() ? w->normalGeometry() : w->geometry();
    // In the terms SetWindowPlacement places it by: with the frame.
    lpwndpl->rcNormalPosition = ToRect((normal.isValid() ? normal : w->geometry()).marginsAdded(FrameMargins(w)));
    return TRUE;
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl)
{
    if (!lpwndpl || !IsLive(m_hWnd))
        return FALSE;
    const RECT& r = lpwndpl->rcNormalPosition;
    const int show = static_cast<int>(lpwndpl->showCmd);
    // A minimised window put back to normal or maximised is restored first,
    // so that the new size reaches it as a restored window's (a minimised
    // window's size is not laid out), as Windows restores it.
    const bool minimisedShow = show == SW_MINIMIZE || show == SW_SHOWMINIMIZED || show == SW_SHOWMINNOACTIVE;
    const bool restore = IsIconic() && show != SW_HIDE && !minimisedShow;
    if (restore)
        ::ShowWindow(m_hWnd, show);
    ::SetWindowPos(m_hWnd, HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // In the ordinary case the window is shown after it has been placed, so it does not appear at
    // the old position first.
    if (!restore)
        ::ShowWindow(m_hWnd, show);
    return TRUE;
}
