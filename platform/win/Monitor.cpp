/*
 * Answers monitor queries from Qt's screen list and keeps no state of its own. A handle is a
 * position in that list plus one, worked out again on each call, so it holds only while the list
 * stays the same. The point, rectangle and window lookups share one overlap search.
 */
#include "platform/win/Monitor.h"

#include "platform/win/Wnd.h"

#include <QGuiApplication>
#include <QScreen>

#include <climits>

namespace {

// Handle 1 is taken as the primary monitor, so that screen is moved to the front when Qt lists it
// elsewhere.
QList<QScreen*> Screens()
{
    QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary && !screens.isEmpty() && screens.front() != primary) {
        screens.removeAll(primary);
        screens.prepend(primary);
    }
    return screens;
}

QScreen* ScreenOf(HMONITOR h)
{
    const QList<QScreen*> screens = Screens();
    // Value 0 gives index -1 and, like a number past the last screen, ends as null.
    const auto index = static_cast<qsizetype>(h.Value()) - 1;
    return index >= 0 && index < screens.size() ? screens[index] : nullptr;
}

RECT ToRect(const QRect& r)
{
    // RECT's right and bottom are exclusive: a 1920 wide screen at 0 ends at 1920, where
    // QRect::right() would say 1919.
    return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

// The monitor with the largest overlap with a rectangle; when none overlaps,
// the nearest one (or null/primary as the flags say).
HMONITOR FromRect(const QRect& r, DWORD dwFlags)
{
    const QList<QScreen*> screens = Screens();
    int best = -1;
    long long bestArea = 0;
    long long nearest = LLONG_MAX;
    int nearestIndex = -1;
    for (int i = 0; i < screens.size(); ++i) {
        const QRect g = screens[i]->geometry();
        const QRect overlap = g.intersected(r);
        const long long area = overlap.isEmpty() ? 0 : static_cast<long long>(overlap.width()) * overlap.height();
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
        // Distance from the rectangle's centre to the screen's edge, 0 within its span: with a
        // screen over 0..1919, a centre at 2000 gives 81. Squares are enough to compare, and on a
        // tie the earlier screen stays.
        const long long dx = r.center().x() < g.left() ? g.left() - r.center().x()
                             : r.center().x() > g.right() ? r.center().x() - g.right() : 0;
        const long long dy = r.center().y() < g.top() ? g.top() - r.center().y()
                             : r.center().y() > g.bottom() ? r.center().y() - g.bottom() : 0;
        if (dx * dx + dy * dy < nearest) {
            nearest = dx * dx + dy * dy;
            nearestIndex = i;
        }
    }
    if (best >= 0)
        return HMONITOR::FromValue(static_cast<std::uint32_t>(best + 1));
    if (screens.isEmpty() || dwFlags == MONITOR_DEFAULTTONULL)
        return HMONITOR();
    if (dwFlags == MONITOR_DEFAULTTOPRIMARY)
        return HMONITOR::FromValue(1);
    return HMONITOR::FromValue(static_cast<std::uint32_t>(nearestIndex + 1));
}

} // namespace

BOOL EnumDisplayMonitors(HDC, LPCRECT lprcClip, MONITORENUMPROC lpfnEnum, LPARAM dwData)
{
    if (!lpfnEnum)
        return FALSE;
    const QList<QScreen*> screens = Screens();
    for (int i = 0; i < screens.size(); ++i) {
        RECT r = ToRect(screens[i]->geometry());
        // The callback gets only the part inside the clip. Monitors outside it are skipped but
        // still counted, so handles keep their numbers.
        if (lprcClip) {
            RECT clipped{};
            if (!IntersectRect(&clipped, &r, lprcClip))
                continue;
            r = clipped;
        }
        if (!lpfnEnum(HMONITOR::FromValue(static_cast<std::uint32_t>(i + 1)), HDC(), &r, dwData))
            break;
    }
    return TRUE;
}

HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags)
{
    return FromRect(QRect(pt.x, pt.y, 1, 1), dwFlags);
}

HMONITOR MonitorFromRect(LPCRECT lprc, DWORD dwFlags)
{
    if (!lprc)
        return HMONITOR();
    // QRect's corner constructor includes the second corner, hence the -1: left 0 and right 100
    // become 0..99, still 100 wide.
    return FromRect(QRect(QPoint(lprc->left, lprc->top), QPoint(lprc->right - 1, lprc->bottom - 1)), dwFlags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD dwFlags)
{
    RECT r{};
    // Without a window rectangle, asking for the nearest monitor also gives the primary.
    if (!GetWindowRect(hwnd, &r))
        return dwFlags == MONITOR_DEFAULTTONULL ? HMONITOR() : HMONITOR::FromValue(1);
    return MonitorFromRect(&r, dwFlags);
}

BOOL GetMonitorInfoW(HMONITOR hMonitor, LPMONITORINFO lpmi)
{
    QScreen* screen = ScreenOf(hMonitor);
    if (!screen || !lpmi)
        return FALSE;
    lpmi->rcMonitor = ToRect(screen->geometry());
    lpmi->rcWork = ToRect(screen->availableGeometry());
    lpmi->dwFlags = hMonitor.Value() == 1 ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}
