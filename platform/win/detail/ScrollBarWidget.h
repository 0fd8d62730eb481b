#pragma once

// Private: the widget of a scroll bar window, over QScrollBar (so skins that
// style QScrollBar apply), with Windows behaviour: the thumb and the position
// move only when the owner sets them; the user's actions are reported.

#include "platform/win/ScrollBar.h"
#include "platform/win/detail/ControlProc.h"

#include <QScrollBar>

namespace kavo::win {

class ScrollBarWidget : public QScrollBar, public IControlProc
{
public:
    explicit ScrollBarWidget(DWORD style);
    // A window's own scroll bar (WS_HSCROLL / WS_VSCROLL): it reports to that
    // window with no control in lParam, as Windows does.
    ScrollBarWidget(Qt::Orientation orientation, HWND owner);

    HWND Owner() const { return m_owner; }

    BOOL ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void Apply();
    void Notify(UINT code, int pos = 0);
    // Repeats run on the window's timer (the layer's clock).
    void Repeat(UINT code, UINT delay);
    int ClampPos(int pos) const;

    HWND m_owner;
    int m_min = 0;
    int m_max = 0;
    UINT m_page = 0;
    int m_pos = 0;
    int m_track = 0;
    bool m_dragging = false;
    int m_grab = 0;       // mouse offset inside the thumb
    UINT m_repeatCode = SB_ENDSCROLL; // the action repeated while the button is held
};

} // namespace kavo::win
