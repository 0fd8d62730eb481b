#pragma once

// End-to-end tests on a real X server: a private Xvfb on a free display, a
// program started on it, and the screen read and clicked through X itself
// (the root window's pixels and stacking, not a widget's own grab), as an
// operator at the display would see and use it.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace kavo::test {

struct CScreenRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

// A private Xvfb, started on the first free display it finds itself
// (-displayfd), stopped with the object.
class CXServer
{
public:
    CXServer() = default;
    ~CXServer();
    CXServer(const CXServer&) = delete;
    CXServer& operator=(const CXServer&) = delete;

    // Empty on success, else why no server could be started (no Xvfb, ...).
    std::string Start(int width, int height);
    // ":N".
    const std::string& DisplayName() const { return m_name; }

    // Top-level windows of the screen, lowest first (X's own stacking).
    std::vector<unsigned long> Stacking() const;
    // The mapped top-level window named so (WM_NAME), or 0; under a window
    // manager the program's own window inside the manager's frame.
    unsigned long FindWindow(const std::string& name) const;
    // The window of the root's stacking that holds a window: itself, or the
    // frame a window manager put it in.
    unsigned long TopLevelOf(unsigned long window) const;
    // Where a window is on the screen.
    std::optional<CScreenRect> WindowRect(unsigned long window) const;
    // The window that has the keyboard (X's input focus), or 0.
    unsigned long KeyboardWindow() const;
    // The window named by its WM_TRANSIENT_FOR, or 0.
    unsigned long TransientFor(unsigned long window) const;
    // The screen's pixels in a rectangle (0x00RRGGBB, row by row), read from the root window.
    std::vector<unsigned> ScreenPixels(const CScreenRect& rect) const;
    // A left click at a point of the screen, with the server's own pointer (xdotool).
    bool ClickAt(int x, int y) const;
    // Another program's resize of a top-level window (xdotool's windowsize).
    bool ResizeWindow(unsigned long window, int width, int height) const;
    // A key pressed and released on the window that has the keyboard (xdotool's key names).
    bool PressKey(const std::string& key) const;
    // Runs a window manager (openbox) on the display until the server stops,
    // and waits until its event loop answers (a window shown from then on is
    // managed). Empty on success, else why not ("openbox is not installed", ...).
    std::string StartWindowManager();
    // Waits until the window manager has handled what the screen told it
    // so far (a window mapped, its focus given): it takes the screen's
    // events in order, and answers a question asked after them. False when
    // it did not answer within the limit.
    bool WindowManagerCaughtUp(std::chrono::milliseconds limit);
    // Shows a task bar of the test's own along the bottom edge: a dock window
    // that reserves that strip, as a desktop's panel does, and waits until the
    // window manager has taken it out of the work area. Empty on success.
    std::string ShowTaskBar(int height);
    // Shows a top-level window of the test's own, named so, where asked: a
    // window of no program, for checking the window manager itself.
    unsigned long ShowWindow(const std::string& name, const CScreenRect& rect);
    // What the screen holds, for a failed test's trace: every top-level window
    // and the named windows two levels inside it (name, shown or not, where),
    // the window that has the keyboard, the windows the window manager lists
    // as managed, and whether it still runs.
    std::string Describe() const;

private:
    int m_wmPid = -1;
    int m_pid = -1;
    std::string m_name;
    _XDisplay* m_display = nullptr;
};

// The screen's top-level windows followed from when it starts, on a
// connection of its own (the root's substructure): where a window was while
// it was shown.
class CWindowLog
{
public:
    CWindowLog() = default;
    ~CWindowLog();
    CWindowLog(const CWindowLog&) = delete;
    CWindowLog& operator=(const CWindowLog&) = delete;

    // False when the display cannot be opened.
    bool Start(const std::string& display);
    // Where a window was on the screen from when it was first shown until it
    // was hidden, in order: its own place, or that of the frame a window
    // manager put it in (the place as it was shown, then each change). It
    // may have ended since.
    std::vector<CScreenRect> PlacesWhileShown(unsigned long window);

private:
    struct CRecord
    {
        int type = 0;
        unsigned long window = 0;
        unsigned long parent = 0;
        CScreenRect rect;
    };

    _XDisplay* m_display = nullptr;
    std::vector<CRecord> m_records;
};

// A program run on the test's display, read line by line from its output.
class CChildProgram
{
public:
    CChildProgram() = default;
    ~CChildProgram();
    CChildProgram(const CChildProgram&) = delete;
    CChildProgram& operator=(const CChildProgram&) = delete;

    // Starts path with one argument, the display (and the xcb platform of Qt) in its environment.
    bool Start(const std::string& path, const std::string& argument, const std::string& display);
    // The next line it writes, or nothing when it wrote none within the limit or ended.
    std::optional<std::string> ReadLine(std::chrono::milliseconds limit);
    // Waits for its end; its exit status, or -1 when it did not end within the limit (it is then killed).
    int Wait(std::chrono::milliseconds limit);

private:
    int m_pid = -1;
    int m_out = -1;
    std::string m_buffer;
};

} // namespace kavo::test
