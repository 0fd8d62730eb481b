#pragma once

// Private: the widget of a progress bar window; it keeps the range and position.

#include "platform/win/ProgressCtrl.h"
#include "platform/win/detail/ControlProc.h"

#include <QFrame>

namespace kavo::win {

class ProgressWidget : public QFrame, public IControlProc
{
public:
    explicit ProgressWidget(DWORD style) : m_style(style) {}

    BOOL ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Sets the position within the range; returns the previous one.
    int Move(int pos);

    DWORD m_style;
    int m_low = 0;
    int m_high = 100;
    int m_pos = 0;
    int m_step = 10;
    COLORREF m_bar = CLR_DEFAULT;
    COLORREF m_back = CLR_DEFAULT;
};

} // namespace kavo::win
