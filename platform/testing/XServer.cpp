/*
 * Runs a private X screen for a test and watches what real windows do on it. CXServer starts Xvfb,
 * opens a connection to it and, when asked, starts openbox; it then reads the window tree and
 * pixels through Xlib and sends input through xdotool. CChildProgram runs the program on that
 * screen and reads its output line by line, while CWindowLog listens on a connection of its own
 * and replays where a window stood. CXServer::Start must succeed before its other calls are of
 * use. Child processes go through Spawn, WaitChild and StopChild, and waits have a time limit,
 * save the one after a SIGKILL.
 */
#include "platform/testing/XServer.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

namespace kavo::test {
namespace {

using Clock = std::chrono::steady_clock;

// Windows come and go while the test reads them: a vanished one is no error.
int IgnoreXErrors(Display*, XErrorEvent*)
{
    // Xlib's default handler would end the whole test process. With this one the call that failed
    // reports it by its own result, which callers check; the value returned here is ignored.
    return 0;
}

// Waits for a child's end up to a limit; its exit status, or -1.
int WaitChild(int pid, std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    for (;;) {
        int status = 0;
        // WNOHANG makes this a poll, and it comes before the time check, so a limit of 0 asks once
        // whether the child has ended. A child found ended is reaped here, and its pid must not be
        // used afterwards.
        const int r = waitpid(pid, &status, WNOHANG);
        // A child killed by a signal gives 128 plus its number, as in a shell: SIGTERM, 15, gives
        // 143. That keeps -1 free for a child still running or one that cannot be waited for.
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (r < 0 || Clock::now() >= end)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Asks with SIGTERM first and gives the child three seconds to clean up. After SIGKILL the wait
// has no limit, as a process cannot refuse that signal, and it reaps the child so that no zombie
// stays. A pid of 0 or less is left alone: kill would take it for a whole group of processes.
void StopChild(int pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    if (WaitChild(pid, std::chrono::seconds(3)) == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// Starts a program found on the path, without forking the test's threads:
// its output goes to out (nowhere when -1), its errors nowhere when quiet,
// and the given NAME=value entries replace those of the test's environment.
// The process id, or -1.
int Spawn(const std::vector<std::string>& args, int out, bool quiet, const std::vector<std::string>& env = {})
{
    // The given entries come first, then the inherited ones whose names are not among them. With
    // DISPLAY=:7 given, an inherited DISPLAY=:0 is dropped, while DISPLAY_X=1 stays, because the
    // '=' is part of the comparison.
    std::vector<std::string> entries = env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        const bool replaced = std::any_of(env.begin(), env.end(),
                                          [&name](const std::string& mine) { return mine.rfind(name + "=", 0) == 0; });
        if (!replaced)
            entries.push_back(entry);
    }
    // These arrays point into the strings of args and entries, so neither may change until the
    // spawn call is done. Both end in a null pointer, as exec demands.
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : entries)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made on descriptor 1 does not inherit close-on-exec, so a pipe opened with
    // O_CLOEXEC reaches the child as its standard output and under no other number.
    if (out >= 0)
        posix_spawn_file_actions_adddup2(&actions, out, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // A program that is not there may show up as an error here or, depending on the C library, as
    // a child that ends with status 127; callers that must tell look at the exit status too.
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// Reads what a descriptor offers within the limit; false at its end or when nothing came.
bool ReadSome(int fd, std::string& into, std::chrono::milliseconds limit)
{
    // One wait and one read of at most 512 bytes: it may bring part of a line or several lines, so
    // callers gather in the string and look for the line end themselves.
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(limit.count())) <= 0)
        return false;
    char buffer[512];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
}

// A window never shown, whose frame extents a window manager is asked for.
Window FrameProbe(Display* display)
{
    // An InputOnly window has no pixels and must have depth 0 and no border. Each caller makes a
    // new probe, so an answer found on it cannot be left over from an earlier question.
    XSetWindowAttributes none{};
    return XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, &none);
}

// Asks the window manager for the probe's frame extents (_NET_REQUEST_FRAME_EXTENTS);
// true once it has answered, by setting them.
bool FrameExtentsAnswered(Display* display, Window probe)
{
    XEvent ask{};
    ask.xclient.type = ClientMessage;
    ask.xclient.window = probe;
    ask.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    ask.xclient.format = 32;
    // Requests to a window manager are sent to the root window with these two masks, which select
    // the client that manages the screen.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &ask);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The property is read straight after asking, so the answer often shows only at the next call;
    // callers repeat this with a pause. Reading needs a reply from the server, which also pushes
    // the request out of Xlib's buffer.
    const bool answered =
        XGetWindowProperty(display, probe, XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        count > 0;
    if (data)
        XFree(data);
    return answered;
}

} // namespace

// ---- CXServer ----

CXServer::~CXServer()
{
    // The order matters: the window manager goes while its server still runs, and the connection
    // is closed before the server is stopped, because Xlib ends the process when it finds a
    // connection broken.
    StopChild(m_wmPid);
    if (m_display)
        XCloseDisplay(m_display);
    StopChild(m_pid);
}

// Openbox names itself on the root window before its event loop runs, and
// events it reads while it starts (the program's first map request among
// them, on a loaded machine) wait in its own queue until another event
// reaches it: the program's window would never be managed. So it counts as
// running only once it has answered a request sent to it, sent again until
// it does: each sending is that other event, and an answer means its loop
// has run through its queue.
std::string CXServer::StartWindowManager()
{
    if (!m_display)
        return "no X server";
    // Only DISPLAY is replaced, with the name Start put together, so openbox manages this screen
    // and not the desktop's.
    m_wmPid = Spawn({"openbox", "--sm-disable"}, -1, true, {"DISPLAY=" + m_name});
    if (m_wmPid < 0)
        return "openbox is not installed";
    const Window probe = FrameProbe(m_display);
    std::string why = "openbox did not take the screen";
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < end) {
        if (FrameExtentsAnswered(m_display, probe)) {
            why.clear();
            break;
        }
        // Anything but -1 means openbox has ended and was reaped. The pid is forgotten, so the
        // destructor does not signal a process that may since have been given the same number.
        if (WaitChild(m_wmPid, std::chrono::milliseconds(0)) != -1) {
            m_wmPid = -1;
            why = "openbox is not installed or did not start";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The probe goes on every way out of the loop, and the sync makes sure the server has removed
    // it before the test looks at the window tree.
    XDestroyWindow(m_display, probe);
    XSync(m_display, False);
    return why;
}

// Asks through a new probe and waits for the answer. The window manager takes its events in order,
// so once this is answered it has read what the server sent it before.
bool CXServer::WindowManagerCaughtUp(std::chrono::milliseconds limit)
{
    if (!m_display || m_wmPid < 0)
        return false;
    const Window probe = FrameProbe(m_display);
    bool answered = false;
    for (const auto end = Clock::now() + limit; !answered && Clock::now() < end;) {
        answered = FrameExtentsAnswered(m_display, probe);
        if (!answered)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XDestroyWindow(m_display, probe);
    XSync(m_display, False);
    return answered;
}

std::string CXServer::Start(int width, int height)
{
    // Clicks go through xdotool: without it the screen cannot be used.
    const int probe = Spawn({"xdotool", "--version"}, -1, true);
    // Covers both ways a missing program shows: no process at all, or one that ends with a status
    // other than 0.
    if (probe < 0 || WaitChild(probe, std::chrono::seconds(10)) != 0)
        return "xdotool is not installed";
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return "no pipe for Xvfb";
    // Xvfb keeps only the end it writes its display number to.
    const int writeEnd = fcntl(fds[1], F_DUPFD, 3);
    // The copy, numbered 3 or higher, has no close-on-exec flag and so survives into Xvfb under
    // the number passed to -displayfd. The original and the reading end both close on exec.
    close(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    m_pid = Spawn({"Xvfb", "-displayfd", std::to_string(writeEnd), "-screen", "0", screen, "-nolisten", "tcp"}, -1,
                  true);
    // Once the test's own copy is closed, Xvfb holds the last writing end, so its death ends the
    // pipe and the loop below notices at once instead of waiting out its 20 seconds.
    close(writeEnd);
    if (m_pid < 0) {
        close(fds[0]);
        return "Xvfb is not installed";
    }
    // Xvfb writes its display number once it listens.
    std::string number;
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (number.find('\n') == std::string::npos && Clock::now() < end) {
        // Nothing read may only mean that Xvfb is still starting, so the loop gives up early only
        // when the process has ended as well.
        if (!ReadSome(fds[0], number, std::chrono::milliseconds(200)) && WaitChild(m_pid, std::chrono::milliseconds(0)) != -1)
            break;
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        StopChild(m_pid);
        m_pid = -1;
        return "Xvfb did not start (is the xvfb package installed?)";
    }
    // Cuts the line end off: "7" and a newline become the display name ":7", which the spawned
    // programs receive as DISPLAY.
    number.resize(number.find('\n'));
    m_name.push_back(':');
    m_name.append(number);
    // The handler holds for the whole process and not just for this connection.
    XSetErrorHandler(&IgnoreXErrors);
    m_display = XOpenDisplay(m_name.c_str());
    if (!m_display)
        return "cannot open the display of Xvfb " + m_name;
    return {};
}

std::vector<unsigned long> CXServer::Stacking() const
{
    std::vector<unsigned long> out;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // The server lists children from the lowest to the topmost, so the last entry is the window in
    // front. With a window manager running, these are mostly its frames and not the program's own
    // windows.
    if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) {
        out.assign(children, children + count);
        XFree(children);
    }
    return out;
}

namespace {

std::vector<Window> Children(Display* display, Window of)
{
    std::vector<Window> out;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, of, &root, &parent, &children, &count)) {
        out.assign(children, children + count);
        XFree(children);
    }
    return out;
}

// The viewable window named so among these and, a window manager's frames
// being one or two levels deep, their children.
Window FindNamed(Display* display, const std::vector<Window>& windows, const std::string& name, int depth)
{
    for (Window w : windows) {
        XWindowAttributes attributes{};
        // A window that is not viewable is passed over with everything in it, since nothing inside
        // it can be viewable either. One that has vanished since the list was made fails the call
        // and is passed over too.
        if (!XGetWindowAttributes(display, w, &attributes) || attributes.map_state != IsViewable)
            continue;
        char* title = nullptr;
        const bool match = XFetchName(display, w, &title) && title && name == title;
        if (title)
            XFree(title);
        if (match)
            return w;
        // The whole inside of a window is searched before the next sibling. Starting from a depth
        // of 2, it reaches the top-level windows, their children and their grandchildren.
        if (depth > 0)
            if (const Window inner = FindNamed(display, Children(display, w), name, depth - 1))
                return inner;
    }
    return 0;
}

// A line of a trace: the window, its name, whether it is shown, where.
void DescribeWindow(Display* display, Window w, const char* indent, std::ostringstream& out)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, w, &attributes))
        return;
    char* title = nullptr;
    out << indent << "0x" << std::hex << w << std::dec;
    if (XFetchName(display, w, &title) && title)
        out << " \"" << title << "\"";
    if (title)
        XFree(title);
    static const char* const kStates[] = {"unmapped", "unviewable", "viewable"};
    // The X states run 0, 1, 2 in the order of the names above. Positions are relative to the
    // parent, so for a window inside a frame they are not screen positions; WindowRect gives
    // those.
    out << ' ' << kStates[std::clamp(attributes.map_state, 0, 2)] << ' ' << attributes.x << ',' << attributes.y << ' '
        << attributes.width << 'x' << attributes.height << (attributes.override_redirect ? " override" : "") << '\n';
}

// The named windows inside one, levels deep (a window manager's frame holds
// many windows of no name).
void DescribeNamedInside(Display* display, Window w, int levels, std::ostringstream& out)
{
    // Windows of no name are not printed but still searched, as a named one may lie below them.
    for (Window inner : Children(display, w)) {
        char* title = nullptr;
        if (XFetchName(display, inner, &title) && title)
            DescribeWindow(display, inner, "      ", out);
        if (title)
            XFree(title);
        if (levels > 1)
            DescribeNamedInside(display, inner, levels - 1, out);
    }
}

} // namespace

std::string CXServer::Describe() const
{
    if (!m_display)
        return "no X server\n";
    std::ostringstream out;
    out << "X server " << m_name << ", top-level windows lowest first:\n";
    for (Window w : Stacking()) {
        DescribeWindow(m_display, w, "  ", out);
        DescribeNamedInside(m_display, w, 2, out);
    }
    out << "the keyboard is on 0x" << std::hex << KeyboardWindow() << std::dec << '\n';
    if (m_wmPid <= 0)
        return out.str();
    siginfo_t info{};
    // WNOWAIT only looks: an ended window manager stays there to be reaped by StopChild later.
    // si_pid stays 0 while it is still running, since waitid succeeds in that case too.
    const bool ended = waitid(P_PID, static_cast<id_t>(m_wmPid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid;
    out << "window manager " << (ended ? "ended" : "runs") << ", it manages:";
    const Atom list = XInternAtom(m_display, "_NET_CLIENT_LIST", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), list, 0, 1024, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 32) {
        // Xlib hands out format 32 properties as an array of longs, 8 bytes each on a 64-bit
        // system, and not as 32-bit values.
        const auto* windows = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i)
            out << " 0x" << std::hex << windows[i] << std::dec;
    }
    if (data)
        XFree(data);
    out << '\n';
    return out.str();
}

unsigned long CXServer::FindWindow(const std::string& name) const
{
    // Stacking runs from the bottom up, so of two windows with the same name under different
    // top-level windows the lower one is found. The result is 0 when none is viewable.
    return FindNamed(m_display, Stacking(), name, 2);
}

unsigned long CXServer::TopLevelOf(unsigned long window) const
{
    const Window rootWindow = DefaultRootWindow(m_display);
    Window w = window;
    // Climbs from parent to parent until the next one up is the root. A window directly on the
    // root is its own answer, a framed one gives its frame, and a window that has vanished gives
    // 0.
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, w, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == rootWindow || parent == 0)
            return w;
        w = parent;
    }
}

std::optional<CScreenRect> CXServer::WindowRect(unsigned long window) const
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_display, window, &attributes))
        return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    // The attributes hold a position relative to the parent, which is the frame for a managed
    // window. Translating the window's own corner (0, 0) to the root gives its place on the
    // screen, without the frame around it.
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    return CScreenRect{x, y, attributes.width, attributes.height};
}

unsigned long CXServer::KeyboardWindow() const
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    // PointerRoot means that the keyboard follows the mouse and belongs to no window; it reads as
    // 0, just as no focus at all does.
    return focus == PointerRoot ? 0 : focus;
}

unsigned long CXServer::TransientFor(unsigned long window) const
{
    Window owner = 0;
    return XGetTransientForHint(m_display, window, &owner) ? owner : 0;
}

std::vector<unsigned> CXServer::ScreenPixels(const CScreenRect& rect) const
{
    std::vector<unsigned> out;
    // The root is read with what lies on top of it, so this is the screen as a user sees it. The
    // server refuses a rectangle that reaches outside the screen, and the result is then empty.
    XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), rect.x, rect.y,
                              static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
    if (!image)
        return out;
    out.reserve(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height));
    for (int y = 0; y < rect.height; ++y) {
        // The mask keeps the 24 colour bits of the screen depth asked for in Start. Pixels follow
        // row by row, so (x, y) is at y * width + x.
        for (int x = 0; x < rect.width; ++x)
            out.push_back(static_cast<unsigned>(XGetPixel(image, x, y) & 0xFFFFFF));
    }
    XDestroyImage(image);
    return out;
}

unsigned long CXServer::ShowWindow(const std::string& name, const CScreenRect& rect)
{
    XSetWindowAttributes attributes{};
    const Window window = XCreateWindow(m_display, DefaultRootWindow(m_display), rect.x, rect.y,
                                        static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height), 0,
                                        CopyFromParent, InputOutput, CopyFromParent, 0, &attributes);
    // The name is set before the window is mapped, so that it is there when a window manager first
    // looks at it. XSync waits for the server only; a window manager may frame and place the
    // window some time later.
    XStoreName(m_display, window, name.c_str());
    XMapWindow(m_display, window);
    XSync(m_display, False);
    return window;
}

std::string CXServer::ShowTaskBar(int height)
{
    if (!m_display)
        return "no X server";
    const int screen = DefaultScreen(m_display);
    const int width = DisplayWidth(m_display, screen);
    const int full = DisplayHeight(m_display, screen);
    const Window root = DefaultRootWindow(m_display);
    XSetWindowAttributes attributes{};
    // The bar lies along the bottom edge: 40 high on a screen of 800, it starts at y 760.
    const Window bar = XCreateWindow(m_display, root, 0, full - height, static_cast<unsigned>(width),
                                     static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent, 0,
                                     &attributes);
    XStoreName(m_display, bar, "task bar");
    // The type and the reserved strip are set before the bar is mapped, because a window manager
    // reads them when it takes the window on.
    const Atom type = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE", False);
    const Atom dock = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(m_display, bar, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dock),
                    1);
    // Left, right, top, bottom; then the start and end of each edge's strip.
    const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
    // Only the bottom edge is reserved, at index 3, over the full width given by the last two
    // values: 0 to 1279 on a screen 1280 wide. Format 32 data is passed as longs, hence the
    // array's type.
    XChangeProperty(m_display, bar, XInternAtom(m_display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
    // The older form of the same request is just the first four values, for window managers that
    // do not know the longer one.
    XChangeProperty(m_display, bar, XInternAtom(m_display, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(strut), 4);
    XMapWindow(m_display, bar);
    XSync(m_display, False);
    // The window manager takes the bar's edge out of the work area.
    const Atom workArea = XInternAtom(m_display, "_NET_WORKAREA", False);
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < end) {
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        long areaHeight = -1;
        // Four values are read, the x, y, width and height of the first desktop's work area. On a
        // screen of 800 with a bar of 40, the wait ends when the height has come down to 760.
        if (XGetWindowProperty(m_display, root, workArea, 0, 4, False, XA_CARDINAL, &actual, &format, &count, &after,
                               &data) == Success &&
            data && count == 4)
            areaHeight = reinterpret_cast<long*>(data)[3];
        if (data)
            XFree(data);
        if (areaHeight == full - height)
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "the window manager did not reserve the task bar's edge";
}

bool CXServer::ClickAt(int x, int y) const
{
    // With --sync xdotool waits until the pointer has moved before it clicks, so the press cannot
    // land at the old place. Its error output is left on, so the reason for a failure shows in the
    // test's output.
    const int pid = Spawn({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"}, -1,
                          false, {"DISPLAY=" + m_name});
    return pid > 0 && WaitChild(pid, std::chrono::seconds(10)) == 0;
}

bool CXServer::ResizeWindow(unsigned long window, int width, int height) const
{
    // True means that xdotool ended well. A window manager may still be applying the size, or may
    // settle on another, so a test reads the result with WindowRect.
    const int pid = Spawn({"xdotool", "windowsize", std::to_string(window), std::to_string(width), std::to_string(height)},
                          -1, false, {"DISPLAY=" + m_name});
    return pid > 0 && WaitChild(pid, std::chrono::seconds(10)) == 0;
}

bool CXServer::PressKey(const std::string& key) const
{
    const int pid = Spawn({"xdotool", "key", key}, -1, false, {"DISPLAY=" + m_name});
    return pid > 0 && WaitChild(pid, std::chrono::seconds(10)) == 0;
}

// ---- CWindowLog ----

CWindowLog::~CWindowLog()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool CWindowLog::Start(const std::string& display)
{
    m_display = XOpenDisplay(display.c_str());
    if (!m_display)
        return false;
    // Asks for events about the root's direct children: created, moved, put into another parent,
    // shown and hidden. Only what happens from here on is reported, so the log must start before
    // the program creates its windows; the sync makes the request hold by the time Start returns.
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    XSync(m_display, False);
    return true;
}

std::vector<CScreenRect> CWindowLog::PlacesWhileShown(unsigned long window)
{
    if (!m_display)
        return {};
    // Everything the server did before this point is in the queue.
    XSync(m_display, False);
    while (XPending(m_display)) {
        XEvent event{};
        XNextEvent(m_display, &event);
        // Records are kept in m_records across calls, as an event can be read only once; each call
        // replays the whole list and may ask about another window.
        CRecord record{event.type, 0, 0, {}};
        if (event.type == CreateNotify) {
            const XCreateWindowEvent& e = event.xcreatewindow;
            record.window = e.window;
            record.rect = {e.x, e.y, e.width, e.height};
        } else if (event.type == ConfigureNotify) {
            const XConfigureEvent& e = event.xconfigure;
            record.window = e.window;
            record.rect = {e.x, e.y, e.width, e.height};
        } else if (event.type == ReparentNotify) {
            record.window = event.xreparent.window;
            record.parent = event.xreparent.parent;
        } else if (event.type == MapNotify) {
            record.window = event.xmap.window;
        } else if (event.type == UnmapNotify) {
            record.window = event.xunmap.window;
        } else {
            continue;
        }
        m_records.push_back(record);
    }
    // The window itself on the root, or the frame it was put in before it was shown.
    const unsigned long root = DefaultRootWindow(m_display);
    unsigned long holder = window;
    std::vector<std::pair<unsigned long, CScreenRect>> last;
    std::vector<CScreenRect> places;
    const auto lastOf = [&last](unsigned long w) {
        // Searched from the back, so the latest place counts. A window created before the log
        // started and not moved since has none, and an empty rectangle is returned.
        const auto it = std::find_if(last.rbegin(), last.rend(), [w](const auto& p) { return p.first == w; });
        return it == last.rend() ? CScreenRect{} : it->second;
    };
    // An example: window 5 is created, frame 9 is created at (100, 80), 5 is put into 9 and 9 is
    // mapped. The holder is then 9 and the first place is (100, 80); if 9 moves to (120, 80) that
    // is added, and when 9 is unmapped the replay ends.
    for (const CRecord& r : m_records) {
        const bool shown = !places.empty();
        if (r.type == CreateNotify || r.type == ConfigureNotify) {
            last.emplace_back(r.window, r.rect);
            if (shown && r.window == holder)
                places.push_back(r.rect);
        } else if (r.type == ReparentNotify && r.window == window && !shown) {
            // Put back on the root, the window stands for itself again. Once it is shown the
            // holder no longer changes.
            holder = r.parent == root ? window : r.parent;
        } else if (r.type == MapNotify && r.window == holder && !shown) {
            places.push_back(lastOf(holder));
        } else if (r.type == UnmapNotify && r.window == holder && shown) {
            // Only the first time on show is reported; a window hidden and shown again adds
            // nothing more.
            break;
        }
    }
    return places;
}

// ---- CChildProgram ----

CChildProgram::~CChildProgram()
{
    // Closed before the child is stopped, so a child blocked on writing to a full pipe gets free
    // and can end on SIGTERM.
    if (m_out >= 0)
        close(m_out);
    StopChild(m_pid);
}

bool CChildProgram::Start(const std::string& path, const std::string& argument, const std::string& display)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    // The test process may itself run on Qt's offscreen platform and pass that on; xcb replaces
    // it, so the program really opens its windows on the X server.
    m_pid = Spawn({path, argument}, fds[1], false, {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"});
    // With the test's copy of the writing end closed, reading comes to an end when the program
    // exits.
    close(fds[1]);
    m_out = fds[0];
    return m_pid > 0;
}

std::optional<std::string> CChildProgram::ReadLine(std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    for (;;) {
        // The buffer is looked at before the clock, so a line already there is returned even with
        // a limit of 0. From "ab", newline, "cd" the call returns "ab" and keeps "cd" for the next
        // one; a part of a line also stays when the time runs out.
        if (const auto at = m_buffer.find('\n'); at != std::string::npos) {
            std::string line = m_buffer.substr(0, at);
            m_buffer.erase(0, at + 1);
            return line;
        }
        // Each pass waits only for the time that is left, so output arriving in small pieces
        // cannot stretch the limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0 || !ReadSome(m_out, m_buffer, left))
            return std::nullopt;
    }
}

int CChildProgram::Wait(std::chrono::milliseconds limit)
{
    // Gives the exit status, or -1 when the program had to be stopped because it outlasted the
    // limit. Either way it has been reaped, so the pid is forgotten and the destructor signals
    // nothing.
    const int status = WaitChild(m_pid, limit);
    if (status == -1)
        StopChild(m_pid);
    m_pid = -1;
    return status;
}

} // namespace kavo::test
