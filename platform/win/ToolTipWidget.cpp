/*
 * Emulates the Windows tooltip control on a Qt label. Tools are registered through ControlProc;
 * mouse messages reach Relay from TTM_RELAYEVENT or from the event filter of subclassed tools.
 * Relay arms the show timer, whose WM_TIMER calls Show, and Hide ends both a shown and a waiting
 * tip. Three indexes into m_tools carry the state: the tool shown, the one waiting and the one
 * last clicked, with -1 for none. Live tips also stand in one process-wide list, through which an
 * application event filter and menu tracking dismiss them.
 */
#include "platform/win/detail/ToolTipWidget.h"

#include "platform/win/detail/ControlText.h"
#include "platform/win/detail/WndAccess.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace kavo::win {

namespace {

// Timers of the tip's own window, told apart in WM_TIMER: the first delays showing, the second
// ends a tip after its autopop time, the third checks that the mouse is still on the tool.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr UINT_PTR kLeaveTimer = 3;
// In milliseconds. The other defaults derive from it: ten times this (5000) for autopop, a fifth
// (100) for reshow.
constexpr int kDefaultInitial = 500;
// The tip shows this far below the cursor, clear of its arrow.
constexpr int kCursorDrop = 20;
// A tip beside the cursor keeps this far from it.
constexpr int kCursorGap = 4;

// Holds plain pointers without owning them: the constructor adds a tip and the destructor takes it
// out.
std::vector<ToolTipWidget*>& LiveTips()
{
    static std::vector<ToolTipWidget*> tips;
    return tips;
}

// A count, not a flag, so that menus can nest: after true, true, false it is 1 and tips stay
// blocked.
int& MenusTracking()
{
    static int count = 0;
    return count;
}

// Watches the application's windows for the tips: on Windows a tip belongs
// to the active window and goes when another window opens over it, even
// while the mouse stays on the button that opened that window. And a
// clicked tool that the mouse leaves, or that is hidden under it, is no
// longer the clicked one, whether or not its window asked to hear of it.
class TipGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returns false on every path: it only observes, and events go on to their receivers.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Leave || type == QEvent::Hide) {
            if (auto* widget = qobject_cast<QWidget*>(watched))
                for (ToolTipWidget* tip : LiveTips())
                    tip->ToolWindowLeft(widget);
            return false;
        }
        if (type != QEvent::WindowDeactivate && type != QEvent::Show)
            return false;
        auto* window = qobject_cast<QWidget*>(watched);
        // Tip windows are left out, or a tip's own show() would count as another window opening
        // and hide it at once.
        if (!window || !window->isWindow() || window->windowType() == Qt::ToolTip)
            return false;
        for (ToolTipWidget* tip : LiveTips())
            tip->WindowChanged(window, type == QEvent::Show);
        return false;
    }
};

void GuardTips()
{
    static QPointer<TipGuard> guard;
    // One filter serves all tips. The application owns it, and the QPointer turns null when it is
    // destroyed, so a tip made under a later application installs a new one.
    if (!guard && QCoreApplication::instance()) {
        guard = new TipGuard(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(guard);
    }
}

} // namespace

ToolTipWidget::ToolTipWidget()
{
    setFrameShape(QFrame::Box);
    setMargin(2);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    LiveTips().push_back(this);
    GuardTips();
}

ToolTipWidget::~ToolTipWidget()
{
    // The guard and SetMenuTracking call through the listed pointers unchecked, so a dead tip must
    // not stay there.
    std::erase(LiveTips(), this);
}

// Calls must come in pairs, since a true without its false blocks tips for good. The end of
// tracking shows nothing by itself; a later mouse move has to start a tip.
void ToolTipWidget::SetMenuTracking(bool tracking)
{
    MenusTracking() += tracking ? 1 : -1;
    if (tracking)
        for (ToolTipWidget* tip : LiveTips())
            tip->Hide();
}

HWND ToolTipWidget::Hwnd() const
{
    return HandleOf(this);
}

// A tool is identified by window and id together; -1 when the pair is not registered.
int ToolTipWidget::FindTool(HWND hwnd, UINT_PTR id) const
{
    for (std::size_t i = 0; i < m_tools.size(); ++i)
        if (m_tools[i].hwnd == hwnd && m_tools[i].id == id)
            return static_cast<int>(i);
    return -1;
}

// The first match in order of adding wins. A TTF_IDISHWND tool is a whole window, its handle kept
// in id, and pt is ignored. Others cover a rectangle in their window's coordinates without its
// right and bottom edge: 0 to 20 takes in x 19 but not 20.
int ToolTipWidget::ToolAt(HWND hwnd, POINT pt) const
{
    for (std::size_t i = 0; i < m_tools.size(); ++i) {
        const Tool& t = m_tools[i];
        if (t.flags & TTF_IDISHWND) {
            if (static_cast<UINT_PTR>(hwnd.Value()) == t.id)
                return static_cast<int>(i);
        } else if (t.hwnd == hwnd && pt.x >= t.rect.left && pt.x < t.rect.right && pt.y >= t.rect.top &&
                   pt.y < t.rect.bottom) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Sends at once and waits, so the owner can answer by writing into the structure around hdr, as
// TextOf needs. A tool whose handle has no CWnd is skipped.
void ToolTipWidget::Notify(const Tool& tool, NMHDR& hdr, UINT code)
{
    hdr.hwndFrom = Hwnd();
    hdr.idFrom = tool.id;
    hdr.code = code;
    if (CWnd* owner = CWnd::FromHandle(tool.hwnd))
        owner->SendMessage(WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&hdr));
}

// Takes a valid index only. Callback text is asked for anew on each call, so the owner may vary
// it.
std::wstring ToolTipWidget::TextOf(int tool)
{
    Tool& t = m_tools[static_cast<std::size_t>(tool)];
    if (!t.callback)
        return t.text;
    NMTTDISPINFO info{};
    info.lParam = t.lParam;
    info.uFlags = t.flags;
    Notify(t, info.hdr, TTN_GETDISPINFO);
    // The owner may set its own pointer or fill szText; the pointer wins.
    if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACK)
        return info.lpszText;
    // The buffer has 80 characters, so ending the last one bounds an answer that filled them all.
    info.szText[79] = L'\0';
    return info.szText;
}

// Runs when the show timer fires, with m_pending, which may be -1. Menus, dialogs and the tool's
// state are looked at here because they may have changed during the delay.
void ToolTipWidget::Show(int tool)
{
    const HWND self = Hwnd();
    CWnd* pSelf = CWnd::FromHandle(self);
    if (!pSelf || tool < 0)
        return;
    if (MenusTracking() > 0) {
        Hide();
        return;
    }
    pSelf->KillTimer(kShowTimer);
    if (!ToolReachable(tool)) {
        Hide();
        return;
    }
    // Asked for before m_shown is set, so that an empty answer ends without a TTN_SHOW.
    const std::wstring text = TextOf(tool);
    // Windows shows no tip for an empty text.
    if (text.empty()) {
        Hide();
        return;
    }
    m_shown = tool;
    m_pending = -1;
    NMHDR hdr{};
    Notify(m_tools[static_cast<std::size_t>(tool)], hdr, TTN_SHOW);
    // The tip never takes the mouse: a press or release where it shows belongs
    // to the window under it (on Windows the tip is gone before the mouse gets there).
    constexpr Qt::WindowFlags tipFlags = Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                         Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus;
    // setWindowFlags hides the widget, so it is called only when the flags really differ.
    if (windowFlags() != tipFlags) {
        setWindowFlags(tipFlags);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }
    setText(ToQ(text));
    setWordWrap(m_maxWidth > 0);
    if (m_maxWidth > 0)
        setMaximumWidth(m_maxWidth);
    // The size must be settled before Place reads it.
    adjustSize();
    const QPoint cursor = QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(cursor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    move(screen ? Place(cursor, size(), screen->availableGeometry()) : cursor + QPoint(0, kCursorDrop));
    show();
    raise();
    pSelf->SetTimer(kPopTimer, static_cast<UINT>(m_autoPop));
    // A reshow time of zero falls back to 100 ms here, so that the check does not run without
    // pause.
    pSelf->SetTimer(kLeaveTimer, static_cast<UINT>(m_reshow > 0 ? m_reshow : kDefaultInitial / 5));
}

// With a 1920 by 1080 screen and a tip of 100 by 20, a cursor at (1900, 500) would need x up to
// 2000, so the tip goes to (1796, 490). A cursor at (300, 1060) would need y up to 1100, so it
// goes above, to (300, 1040).
QPoint ToolTipWidget::Place(QPoint cursor, QSize size, QRect screen)
{
    QPoint at = cursor + QPoint(0, kCursorDrop);
    // QRect's right() and bottom() are the last pixels inside, hence the + 1 for the edge.
    if (at.x() + size.width() > screen.right() + 1) {
        // At the right edge the tip stands left of the cursor, beside it: under
        // it, it would cover what lies below the cursor there (the next button
        // of a strip along that edge).
        at = QPoint(cursor.x() - size.width() - kCursorGap, cursor.y() - size.height() / 2);
        at.setY(std::min(at.y(), screen.bottom() + 1 - size.height()));
    } else if (at.y() + size.height() > screen.bottom() + 1) {
        at.setY(cursor.y() - size.height());
    }
    // These come last so that left and top win: a tip larger than the screen still shows its
    // beginning.
    at.setX(std::max(at.x(), screen.left()));
    at.setY(std::max(at.y(), screen.top()));
    return at;
}

// The window a tool stands for: for TTF_IDISHWND the one named by id, not the owner in hwnd that
// gets the notifications.
HWND ToolTipWidget::ToolWindow(int tool) const
{
    const Tool& t = m_tools[static_cast<std::size_t>(tool)];
    return (t.flags & TTF_IDISHWND) ? HWND::FromValue(static_cast<std::uint32_t>(t.id)) : t.hwnd;
}

// Whether the mouse could use the tool now: its window visible, not disabled, and not shut out by
// a modal dialog.
bool ToolTipWidget::ToolReachable(int tool) const
{
    QWidget* window = WidgetOf(ToolWindow(tool));
    if (!window || !window->isVisible())
        return false;
    // Disabled as Windows sees it: the window or a parent up to its top-level
    // window, whatever the state of that window's owner.
    for (QWidget* w = window; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (w->testAttribute(Qt::WA_ForceDisabled))
            return false;
    // Unlike the walk above, this one goes on past top-level windows, so a window owned by the
    // modal dialog counts as part of it.
    QWidget* modal = QApplication::activeModalWidget();
    for (QWidget* w = window; modal && w; w = w->parentWidget())
        if (w == modal)
            return true;
    return !modal;
}

bool ToolTipWidget::CursorOnTool(int tool) const
{
    const Tool& t = m_tools[static_cast<std::size_t>(tool)];
    const QPoint at = QCursor::pos();
    const HWND under = ::WindowFromPoint(POINT{at.x(), at.y()});
    const HWND window = ToolWindow(tool);
    // The topmost window at the cursor decides: another window over the tool counts as having left
    // it, even inside the rectangle, while a child window does not.
    if (!under || (under != window && !::IsChild(window, under)))
        return false;
    if (t.flags & TTF_IDISHWND)
        return true;
    POINT local{at.x(), at.y()};
    ::ScreenToClient(window, &local);
    return local.x >= t.rect.left && local.x < t.rect.right && local.y >= t.rect.top && local.y < t.rect.bottom;
}

// Another window opening, or the tool's own window losing activation, ends the tip, also one still
// waiting for its timer. The reverse cases leave it alone.
void ToolTipWidget::WindowChanged(QWidget* window, bool opened)
{
    const int tool = m_shown >= 0 ? m_shown : m_pending;
    if (tool < 0)
        return;
    QWidget* toolWidget = WidgetOf(ToolWindow(tool));
    const QWidget* toolWindow = toolWidget ? toolWidget->window() : nullptr;
    if (opened ? toolWindow != window : toolWindow == window)
        Hide();
}

// Lets the tool show its tip again when the mouse comes back; until then Relay keeps a clicked
// tool quiet.
void ToolTipWidget::ToolWindowLeft(QWidget* widget)
{
    if (m_clicked >= 0 && WidgetOf(ToolWindow(m_clicked)) == widget)
        m_clicked = -1;
}

// Works in any state: a waiting tip is dropped silently, and TTN_POP goes out only for one that
// was shown.
void ToolTipWidget::Hide()
{
    CWnd* pSelf = CWnd::FromHandle(Hwnd());
    if (pSelf) {
        pSelf->KillTimer(kShowTimer);
        pSelf->KillTimer(kPopTimer);
        pSelf->KillTimer(kLeaveTimer);
    }
    m_pending = -1;
    if (m_shown < 0)
        return;
    // Copied, with m_shown cleared, before the owner hears of it: its handler may delete the tool
    // or call Hide again, which then finds nothing to pop.
    const Tool tool = m_tools[static_cast<std::size_t>(m_shown)];
    m_shown = -1;
    hide();
    NMHDR hdr{};
    Notify(tool, hdr, TTN_POP);
}

// Both mouse paths meet here; pt is in client coordinates of hwnd.
void ToolTipWidget::Relay(HWND hwnd, UINT message, POINT pt)
{
    if (!m_active)
        return;
    if (MenusTracking() > 0) {
        Hide();
        return;
    }
    switch (message) {
    case WM_MOUSEMOVE: {
        const int tool = ToolAt(hwnd, pt);
        if (tool != m_clicked)
            m_clicked = -1;
        if (tool < 0) {
            Hide();
            return;
        }
        // Restarting the timer on each move would put the tip off for as long as the mouse moves
        // within the tool.
        if (tool == m_shown || tool == m_pending || tool == m_clicked)
            return;
        // Read before Hide clears m_shown. Going straight from a shown tip to the next tool takes
        // the reshow time; after a move over a gap between tools the full initial time applies
        // again.
        const bool switching = m_shown >= 0;
        Hide();
        m_pending = tool;
        if (CWnd* pSelf = CWnd::FromHandle(Hwnd()))
            pSelf->SetTimer(kShowTimer, static_cast<UINT>(switching ? m_reshow : m_initial));
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        // Press and release both mark the tool, or clear the mark with -1 where there is none.
        m_clicked = ToolAt(hwnd, pt);
        Hide();
        return;
    case WM_MOUSELEAVE:
        m_clicked = -1;
        Hide();
        return;
    default:
        return;
    }
}

bool ToolTipWidget::eventFilter(QObject* watched, QEvent* event)
{
    // TTF_SUBCLASS tools: their windows' mouse is seen without RelayEvent.
    auto* widget = qobject_cast<QWidget*>(watched);
    const HWND hwnd = widget ? HandleOf(widget) : HWND();
    if (hwnd) {
        if (event->type() == QEvent::MouseMove) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            Relay(hwnd, WM_MOUSEMOVE, POINT{p.x(), p.y()});
        } else if (event->type() == QEvent::MouseButtonPress) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            // Any button is passed as the left one, since Relay treats them alike.
            Relay(hwnd, WM_LBUTTONDOWN, POINT{p.x(), p.y()});
        } else if (event->type() == QEvent::Leave) {
            Relay(hwnd, WM_MOUSELEAVE, POINT{0, 0});
        }
    }
    return QLabel::eventFilter(watched, event);
}

// TRUE means handled, with the answer in pResult if given; FALSE leaves the message to the caller.
// Only the tool messages may use ti, as lParam means something else in the others.
BOOL ToolTipWidget::ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
    switch (message) {
    case TTM_ADDTOOL: {
        if (!ti || FindTool(ti->hwnd, ti->uId) >= 0) {
            result = FALSE;
            break;
        }
        Tool tool;
        tool.hwnd = ti->hwnd;
        tool.id = ti->uId;
        tool.flags = ti->uFlags;
        tool.rect = ti->rect;
        tool.lParam = ti->lParam;
        // LPSTR_TEXTCALLBACK is a marker, not a string, so it must be told apart before any text
        // is copied.
        tool.callback = ti->lpszText == LPSTR_TEXTCALLBACK;
        if (!tool.callback && ti->lpszText)
            tool.text = ti->lpszText;
        if (tool.flags & TTF_SUBCLASS) {
            const HWND watched = (tool.flags & TTF_IDISHWND) ? HWND::FromValue(static_cast<std::uint32_t>(tool.id)) : tool.hwnd;
            // Several tools may share a window; Qt keeps a filter once per object, so its events
            // are not relayed twice.
            if (QWidget* w = WidgetOf(watched))
                w->installEventFilter(this);
        }
        m_tools.push_back(std::move(tool));
        result = TRUE;
        break;
    }
    case TTM_DELTOOL:
        if (const int i = ti ? FindTool(ti->hwnd, ti->uId) : -1; i >= 0) {
            // Must come before the erase, as Hide still reads the tool by its index.
            if (i == m_shown || i == m_pending)
                Hide();
            m_clicked = -1;
            m_tools.erase(m_tools.begin() + i);
            // Later tools move down by one: with tool 3 shown, deleting tool 1 makes it tool 2.
            if (m_shown > i)
                --m_shown;
        }
        break;
    case TTM_UPDATETIPTEXT:
        if (const int i = ti ? FindTool(ti->hwnd, ti->uId) : -1; i >= 0) {
            Tool& t = m_tools[static_cast<std::size_t>(i)];
            t.callback = ti->lpszText == LPSTR_TEXTCALLBACK;
            t.text = (!t.callback && ti->lpszText) ? ti->lpszText : L"";
            // A tip on screen changes in place, and TextOf asks the owner again if the new text is
            // a callback.
            if (i == m_shown) {
                setText(ToQ(TextOf(i)));
                adjustSize();
            }
        }
        break;
    case TTM_NEWTOOLRECT:
        if (const int i = ti ? FindTool(ti->hwnd, ti->uId) : -1; i >= 0)
            m_tools[static_cast<std::size_t>(i)].rect = ti->rect;
        break;
    case TTM_GETTEXT:
        // Gives the stored text, which is empty for a callback tool; the owner is not asked. A
        // size of zero is taken as 80 characters.
        if (const int i = ti ? FindTool(ti->hwnd, ti->uId) : -1; i >= 0 && ti->lpszText)
            result = CopyToBuffer(m_tools[static_cast<std::size_t>(i)].text, ti->lpszText,
                                  wParam ? static_cast<int>(wParam) : 80);
        break;
    case TTM_GETTOOLCOUNT:
        result = static_cast<LRESULT>(m_tools.size());
        break;
    case TTM_ACTIVATE:
        m_active = wParam != 0;
        if (!m_active)
            Hide();
        break;
    case TTM_SETDELAYTIME: {
        // Read as a signed 16-bit value, so -1 can ask for the default and 32767 ms is the longest
        // time.
        const int delay = static_cast<int>(static_cast<SHORT>(LOWORD(lParam)));
        switch (wParam) {
        // One value sets all three: 200 gives 200 initial, 2000 autopop and 40 reshow.
        case TTDT_AUTOMATIC: {
            const int initial = delay < 0 ? kDefaultInitial : delay;
            m_initial = initial;
            m_autoPop = initial * 10;
            m_reshow = initial / 5;
            break;
        }
        case TTDT_INITIAL: m_initial = delay < 0 ? kDefaultInitial : delay; break;
        case TTDT_AUTOPOP: m_autoPop = delay < 0 ? kDefaultInitial * 10 : delay; break;
        case TTDT_RESHOW: m_reshow = delay < 0 ? kDefaultInitial / 5 : delay; break;
        default: break;
        }
        break;
    }
    case TTM_GETDELAYTIME:
        result = wParam == TTDT_AUTOPOP ? m_autoPop : wParam == TTDT_RESHOW ? m_reshow : m_initial;
        break;
    case TTM_SETMAXTIPWIDTH:
        // Answers the previous width. Zero or less turns wrapping off, and the new width counts
        // from the next Show.
        result = m_maxWidth;
        m_maxWidth = static_cast<int>(lParam);
        break;
    case TTM_RELAYEVENT:
        // The macros keep the sign, as a captured mouse can be left of or above the window.
        if (const auto* msg = reinterpret_cast<const MSG*>(lParam))
            Relay(msg->hwnd, msg->message, POINT{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)});
        break;
    case TTM_POP:
        Hide();
        break;
    case WM_TIMER:
        if (wParam == kShowTimer)
            Show(m_pending);
        else if (wParam == kPopTimer)
            Hide();
        else if (wParam == kLeaveTimer) {
            // As on Windows, a tip goes once the mouse has left its tool, even
            // when the tool's window hears no more of the mouse to relay: a
            // window opened over it, the tool hidden or disabled, a modal
            // dialog opened.
            if (m_shown >= 0 && (!ToolReachable(m_shown) || !CursorOnTool(m_shown)))
                Hide();
        }
        else
            return FALSE;
        break;
    default:
        return FALSE;
    }
    if (pResult)
        *pResult = result;
    return TRUE;
}

} // namespace kavo::win
