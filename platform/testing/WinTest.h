#pragma once

// Test helpers over the Windows layer: find windows, drive them with the mouse
// and keyboard as an operator would, read their state, grab their pixels, and
// answer popup menus and step window timers without waiting.

#include "platform/win/Clock.h"
#include "platform/win/CString.h"
#include "platform/win/WinUser.h"

#include <functional>
#include <optional>
#include <vector>

namespace kavo::test {

// ---- Finding windows ----
// Top-level windows first (topmost first), then their descendants; the first
// whose text and (when given) class name match.
HWND FindWindowByText(LPCTSTR text, LPCTSTR className = nullptr);
// Every window of a class (case-insensitive), top-level ones and descendants.
std::vector<HWND> FindWindowsByClass(LPCTSTR className);
// A descendant of parent by control id, class or text.
HWND FindChildById(HWND parent, int id);
HWND FindChildByClass(HWND parent, LPCTSTR className);
HWND FindChildByText(HWND parent, LPCTSTR text);

// ---- Mouse (points in the window's client coordinates; default: its centre) ----
void Click(HWND hWnd, std::optional<POINT> at = std::nullopt, UINT keys = 0);
void DoubleClick(HWND hWnd, std::optional<POINT> at = std::nullopt);
void RightClick(HWND hWnd, std::optional<POINT> at = std::nullopt);
void MouseMove(HWND hWnd, POINT to, UINT buttons = 0);
// The left button goes down and stays down; Release lets it come up again.
void Press(HWND hWnd, std::optional<POINT> at = std::nullopt);
void Release(HWND hWnd, std::optional<POINT> at = std::nullopt);
// Press at from, move in steps to to, release there (all in hWnd's client coordinates).
void Drag(HWND hWnd, POINT from, POINT to, int steps = 4);
// One wheel step is 120.
void Wheel(HWND hWnd, int delta, std::optional<POINT> at = std::nullopt);
// The mouse leaves the window.
void Leave(HWND hWnd);
// A page down (or right) on a tree's or list's own vertical (or horizontal)
// scroll bar, as a click on the bar's track below its thumb.
void PageScrollBar(HWND hWnd, bool vertical = true);

// ---- Keyboard (to the window, or the focus window when null) ----
void PressKey(HWND hWnd, UINT vk, bool shift = false, bool ctrl = false, bool alt = false);
void TypeText(HWND hWnd, LPCTSTR text);
// An input method composes text in the window, then commits it.
void ComposeAndCommit(HWND hWnd, LPCTSTR composing, LPCTSTR committed);

// ---- Clipboard ----
void SetClipboardText(LPCTSTR text);

// ---- Reading state ----
CString Text(HWND hWnd);
// The tip the window shows when the mouse rests at a client point; empty when it shows none.
CString HoverTip(HWND hWnd, POINT at);
// The tip that comes up when the mouse, moved by the window system as an
// operator moves it, comes to rest at a client point: through the
// application's own wait and its rule of which windows show tips. Empty when
// none came up within the hang guard.
CString RestingTip(HWND hWnd, POINT at);
bool IsChecked(HWND hWnd);
bool IsEnabled(HWND hWnd);
bool IsVisible(HWND hWnd);
// The window a window manager keeps this shown window above (its transient
// parent on the screen); null when it names none.
HWND TransientFor(HWND hWnd);

// ---- Pixels ----
struct CGrabbedImage
{
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels; // row by row
    COLORREF Pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
// Renders the window (its WM_PAINT included) into an image of its client area.
CGrabbedImage Grab(HWND hWnd);
// A window's vertical scroll bar as shown: where it stands and its picture.
struct CScrollBarView
{
    int value = 0;
    int maximum = 0;
    CGrabbedImage picture;
};
// None when the window shows no vertical scroll bar.
std::optional<CScrollBarView> VerticalScrollBar(HWND hWnd);

// ---- Popup menus ----
// While it lives, popup menus are answered with the given command (0 dismisses)
// and recorded as their item texts and ids.
class CScopedMenuAnswer
{
public:
    explicit CScopedMenuAnswer(UINT command);
    // Chooses by the menu shown: the function gets the menu and returns the command.
    explicit CScopedMenuAnswer(std::function<UINT(HMENU)> choose);
    ~CScopedMenuAnswer();
    CScopedMenuAnswer(const CScopedMenuAnswer&) = delete;
    CScopedMenuAnswer& operator=(const CScopedMenuAnswer&) = delete;

    struct Shown
    {
        HMENU menu;
        POINT point;
        std::vector<CString> texts;
        std::vector<UINT> ids;
    };
    const std::vector<Shown>& Menus() const { return m_shown; }

private:
    std::vector<Shown> m_shown;
};

// ---- Time ----
// Freezes the layer clock and puts window timers under the test's control;
// Advance moves time and fires the timers that fall due, in order.
class CManualTimers
{
public:
    CManualTimers();
    ~CManualTimers();
    CManualTimers(const CManualTimers&) = delete;
    CManualTimers& operator=(const CManualTimers&) = delete;
    void Advance(DWORD ms);

private:
    kavo::CFrozenClock m_clock;
};

} // namespace kavo::test
