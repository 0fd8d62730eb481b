#pragma once

// Private: the widget of a button window. Its state (check, pushed, focus)
// lives here, so a button subclassed from a dialog's control keeps it.

#include "platform/win/Button.h"
#include "platform/win/detail/ControlProc.h"

#include <QFrame>

namespace kavo::win {

class ButtonWidget : public QFrame, public IControlProc
{
public:
    ButtonWidget();

    static ButtonWidget* Of(const CWnd* pWnd);

    UINT m_check = BST_UNCHECKED;
    bool m_pushed = false;
    HBITMAP m_bitmap;
    HICON m_icon;

    BOOL ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // The click of a finished press: toggles automatic boxes, then BN_CLICKED.
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    HWND Hwnd() const;
    DWORD Kind() const;
    void SetPushed(bool pushed);
    void UncheckGroupSiblings();

    bool m_tracking = false;
};

} // namespace kavo::win
