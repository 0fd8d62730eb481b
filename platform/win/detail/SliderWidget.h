#pragma once

// Private: the widget of a track bar window, over QSlider.

#include "platform/win/SliderCtrl.h"
#include "platform/win/detail/ControlProc.h"

#include <QSlider>

#include <functional>

namespace kavo::win {

class SliderWidget : public QSlider, public IControlProc
{
public:
    explicit SliderWidget(DWORD style);

    BOOL ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Scroll(UINT code, int pos = 0);
    void SetQuietly(const std::function<void()>& change);

    bool m_quiet = false;
    UINT m_pending = TB_ENDTRACK; // the code of the move being made; TB_ENDTRACK when none
    bool m_moved = false;         // a move was reported since the press
    int m_selStart = -1;
    int m_selEnd = -1;
};

} // namespace kavo::win
