/*
 * Gives tests a visible popup to hold a control and free functions that hand Qt input events to a
 * widget. Each override of the window appends what arrived to a public vector before it passes the
 * message on, so a test reads back codes and their order; nothing here clears the vectors between
 * steps. The input functions use sendEvent, which delivers at once, so the widget's handlers have
 * run when they return.
 */
#pragma once

// A parent window for control tests: records the commands and notifications
// its controls send, and sends mouse events to a control's widget.

#include "platform/win/CommCtrl.h"
#include "platform/win/Wnd.h"
#include "platform/win/detail/WndAccess.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class CControlParent : public CWnd
{
public:
    std::vector<std::pair<int, UINT>> commands; // (id, code) of WM_COMMAND from controls
    std::vector<UINT> notifications;             // codes of WM_NOTIFY
    std::vector<std::pair<UINT, UINT>> scrolls;  // (message, code) of WM_HSCROLL / WM_VSCROLL
    std::function<LRESULT(NMHDR*)> onNotify;
    std::function<void()> onCommand;

    BOOL Make()
    {
        // Comes before any control is made on this window, as the common control classes must be
        // registered by then.
        InitCommonControls();
        return CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0);
    }

    std::vector<UINT> Codes() const
    {
        std::vector<UINT> codes;
        for (const auto& c : commands)
            codes.push_back(c.second);
        return codes;
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // A control puts its window handle in lParam, while menu and accelerator commands have
        // zero there: those are not recorded, yet onCommand below still runs for them.
        if (lParam)
            commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        if (onCommand)
            onCommand();
        return CWnd::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        notifications.push_back(hdr->code);
        // With a callback set, its return value becomes the reply to the control and CWnd does not
        // see the notification; the code is recorded either way.
        if (onNotify) {
            *pResult = onNotify(hdr);
            return TRUE;
        }
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The low word holds the scroll code. The thumb position in the high word is dropped.
        if (message == WM_HSCROLL || message == WM_VSCROLL)
            scrolls.emplace_back(message, LOWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // Qt's buttons are those held after the event. A left press thus gives button Left and buttons
    // Left, a release gives Left and none, and a move gives none for both, so it acts as hovering
    // and not as a drag.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent e(type, QPointF(p), widget->mapToGlobal(QPointF(p)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  buttons, mods);
    QApplication::sendEvent(widget, &e);
}

inline void ClickAt(QWidget* widget, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    SendMouse(widget, QEvent::MouseButtonPress, p, Qt::LeftButton, mods);
    SendMouse(widget, QEvent::MouseButtonRelease, p, Qt::LeftButton, mods);
}

// The key code alone inserts no characters: a test that types into an edit has to pass text as
// well.
inline void SendKey(QWidget* widget, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(widget, &release);
}
