#include "platform/win/detail/BareCaption.h"

#include "platform/win/MessageQueue.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WinUser.h"
#include "platform/win/Wnd.h"
#include "platform/win/detail/WndAccess.h"
#include "platform/win/detail/WndRecord.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <qguiapplication_platform.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <string>

namespace kavo::win {

namespace {

constexpr char kCaptionName[] = "kavo-bare-caption";
// Set on a window whose title bar the layer draws under a window manager too.
constexpr char kOwnCaption[] = "kavoOwnCaption";

QColor Colour(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

class CaptionStrip : public QWidget
{
public:
    // A strip of its own above the window; or, inside, the window's top row
    // (under a window manager, which would stack a strip of its own as it
    // pleases, below the window too).
    explicit CaptionStrip(QWidget* owner, bool inside = false)
        : QWidget(owner, inside ? Qt::Widget : Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
          m_owner(owner), m_inside(inside)
    {
        setObjectName(kCaptionName);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }

    // Above the window, as wide as it; never above the top of the screen,
    // where its close box could not be reached. Inside, its top row.
    void Place()
    {
        const int height = GetSystemMetrics(SM_CYCAPTION);
        if (m_inside) {
            setGeometry(0, 0, m_owner->width(), height);
            return;
        }
        const QRect window = m_owner->geometry();
        setGeometry(window.x(), std::max(0, window.y() - height), window.width(), height);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const bool active = m_owner->isActiveWindow();
        QLinearGradient fill(0, 0, width(), 0);
        fill.setColorAt(0, Colour(GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION)));
        fill.setColorAt(1, Colour(GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION)));
        painter.fillRect(rect(), fill);
        QRect title = rect().adjusted(6, 0, -6, 0);
        if (HasCloseBox()) {
            const QRect box = CloseBox();
            title.setRight(box.left() - 4);
            painter.fillRect(box, Colour(GetSysColor(COLOR_BTNFACE)));
            painter.setPen(Colour(GetSysColor(COLOR_3DDKSHADOW)));
            painter.drawRect(box.adjusted(0, 0, -1, -1));
            painter.setPen(QPen(Colour(GetSysColor(CloseBoxWorks() ? COLOR_BTNTEXT : COLOR_GRAYTEXT)), 2));
            const QRect x = box.adjusted(5, 5, -5, -5);
            painter.drawLine(x.topLeft(), x.bottomRight());
            painter.drawLine(x.bottomLeft(), x.topRight());
        }
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Colour(GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT)));
        const QString text = painter.fontMetrics().elidedText(m_owner->windowTitle(), Qt::ElideRight, title.width());
        painter.drawText(title, Qt::AlignVCenter | Qt::AlignLeft, text);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        const bool onCloseBox = HasCloseBox() && CloseBox().contains(event->position().toPoint());
        m_onClose = onCloseBox && CloseBoxWorks();
        m_grab = event->globalPosition().toPoint() - m_owner->geometry().topLeft();
        m_dragging = !onCloseBox;
        // A click on the title bar activates the window, as on Windows.
        if (const HWND window = HandleOf(m_owner))
            ::SetForegroundWindow(window);
        else
            m_owner->activateWindow();
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!m_dragging || !(event->buttons() & Qt::LeftButton))
            return;
        const QPoint at = event->globalPosition().toPoint() - m_grab;
        if (const HWND window = HandleOf(m_owner))
            ::SetWindowPos(window, HWND(), at.x(), at.y(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        else
            m_owner->move(at);  // a Qt box or dialog, not a window of the layer
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        const bool close = m_onClose && CloseBox().contains(event->position().toPoint());
        m_onClose = false;
        m_dragging = false;
        if (!close)
            return;
        // Posted: the window (and this strip with it) may go while it closes.
        if (const HWND window = HandleOf(m_owner))
            ::PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        else
            QMetaObject::invokeMethod(m_owner, &QWidget::close, Qt::QueuedConnection);
    }

private:
    // A window of the layer has one with a system menu; Qt's own boxes and
    // dialogs (message boxes, file dialogs) always have one, as on Windows.
    bool HasCloseBox() const
    {
        const HWND window = HandleOf(m_owner);
        if (!window)
            return true;
        const detail::WndRecord* rec = detail::Record(window);
        return rec && (rec->style & WS_SYSMENU);
    }

    // Greyed on a box of Qt's own that waits for one of its buttons.
    bool CloseBoxWorks() const
    {
        const Qt::WindowFlags flags = m_owner->windowFlags();
        return HandleOf(m_owner) || !(flags & Qt::CustomizeWindowHint) || (flags & Qt::WindowCloseButtonHint);
    }

    QRect CloseBox() const
    {
        const int side = height() - 4;
        return QRect(width() - side - 2, 2, side, side);
    }

    QWidget* m_owner;
    bool m_inside;
    QPoint m_grab;
    bool m_dragging = false;
    bool m_onClose = false;
};

CaptionStrip* CaptionOf(QWidget* window)
{
    return window->findChild<CaptionStrip*>(kCaptionName, Qt::FindDirectChildrenOnly);
}

bool WantsCaption(const QWidget* window)
{
    if (window->property(kOwnCaption).toBool())
        return true;
    const Qt::WindowType type = window->windowType();
    return !(window->windowFlags() & Qt::FramelessWindowHint) &&
           (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool) && !WindowManagerRunning();
}

class CaptionWatch : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Show:
            if (WantsCaption(window)) {
                CaptionStrip* caption = CaptionOf(window);
                if (!caption)
                    caption = new CaptionStrip(window);
                caption->Place();
                caption->show();
                caption->raise();
            } else if (CaptionStrip* caption = CaptionOf(window)) {
                caption->hide();
            }
            break;
        case QEvent::Hide:
            if (CaptionStrip* caption = CaptionOf(window))
                caption->hide();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (CaptionStrip* caption = CaptionOf(window); caption && caption->isVisible())
                caption->Place();
            break;
        case QEvent::WindowTitleChange:
        case QEvent::ActivationChange:
            if (CaptionStrip* caption = CaptionOf(window); caption && caption->isVisible())
                caption->update();
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

bool WindowManagerRunning()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return true;
    // A window manager holds the screen's manager selection (ICCCM); it goes with it.
    const std::string selection = "WM_S" + std::to_string(DefaultScreen(display));
    const Atom atom = XInternAtom(display, selection.c_str(), False);
    return XGetSelectionOwner(display, atom) != None;
}

void WatchForBareCaption(QWidget* window)
{
    static CaptionWatch* watch = new CaptionWatch;
    window->installEventFilter(watch);
}

void UseOwnCaption(QWidget* window)
{
    window->setProperty(kOwnCaption, true);
    if (WindowManagerRunning()) {
        window->setWindowFlag(Qt::FramelessWindowHint, true);
        new CaptionStrip(window, true);
        window->setContentsMargins(0, GetSystemMetrics(SM_CYCAPTION), 0, 0);
    }
    WatchForBareCaption(window);
}

} // namespace kavo::win
