#pragma once

// Private: the widget of an up-down window: two arrows, the range, the
// position and the buddy.

#include "platform/win/SpinButtonCtrl.h"
#include "platform/win/detail/ControlProc.h"

#include <QFrame>

namespace kavo::win {

class SpinWidget : public QFrame, public IControlProc
{
public:
    explicit SpinWidget(DWORD style);

    BOOL ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HWND Hwnd() const;
    // The user pressed an arrow (up: towards the upper bound).
    void Step(bool up);
    void SetBuddy(HWND buddy);
    void WriteBuddy();
    // The buddy's number, when it holds one.
    bool ReadBuddy(int& value) const;
    int Clamp(int pos) const;
    void Scroll(UINT code);

    DWORD m_style;
    int m_lower = 100;
    int m_upper = 0;
    int m_pos = 0;
    int m_base = 10;
    HWND m_buddy;
    bool m_pressed = false;
    bool m_pressedUp = false;
};

} // namespace kavo::win
