#pragma once

// Private: while the window layer hands a widget's mouse event to its window
// (WM_SETCURSOR first, then the mouse message), SetCursor sets the cursor of
// that widget, the one under the pointer; outside such a scope, of the widget
// at the pointer's position. Interface thread only.

#include <QPointer>
#include <QWidget>

namespace kavo::win {

class PointerScope
{
public:
    explicit PointerScope(QWidget* widget);
    ~PointerScope();
    PointerScope(const PointerScope&) = delete;
    PointerScope& operator=(const PointerScope&) = delete;

    // The widget of the innermost scope, or nullptr.
    static QWidget* Current();

private:
    QPointer<QWidget> m_previous;
};

} // namespace kavo::win
