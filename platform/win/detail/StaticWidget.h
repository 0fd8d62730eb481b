#pragma once

// Private: the widget of a static window. The picture lives here, so a static
// subclassed from a dialog's control keeps it.

#include "platform/win/Static.h"
#include "platform/win/detail/ControlProc.h"

#include <QFrame>

namespace kavo::win {

class StaticWidget : public QFrame, public IControlProc
{
public:
    explicit StaticWidget(DWORD style);

    static StaticWidget* Of(const CWnd* pWnd);

    BOOL ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    HICON m_icon;
    HBITMAP m_bitmap;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    HWND Hwnd() const;
    DWORD Style() const;
};

} // namespace kavo::win
