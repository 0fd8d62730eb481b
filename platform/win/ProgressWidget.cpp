/*
 * Acts as the progress control behind the PBM_ messages: ControlProc decodes a message and changes
 * range, position, step or colours, and paintEvent draws frame and bar from that state. Position
 * changes go through Move, which holds the position inside the range. A message the switch does
 * not know returns FALSE and leaves pResult untouched.
 */
#include "platform/win/detail/ProgressWidget.h"

#include <QPainter>

#include <algorithm>

namespace kavo::win {

namespace {

QColor Colour(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

// Returns the position before the move, which the messages hand back. An empty or reversed range
// pins the position to m_low, because std::clamp needs its low bound not above its high one.
int ProgressWidget::Move(int pos)
{
    const int old = m_pos;
    m_pos = m_high > m_low ? std::clamp(pos, m_low, m_high) : m_low;
    if (m_pos != old)
        update();
    return old;
}

BOOL ProgressWidget::ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    const int w = static_cast<int>(static_cast<LONG_PTR>(wParam));
    switch (message) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32:
        result = MAKELONG(static_cast<WORD>(m_low), static_cast<WORD>(m_high));
        if (message == PBM_SETRANGE) {
            m_low = static_cast<SHORT>(LOWORD(lParam));
            m_high = static_cast<SHORT>(HIWORD(lParam));
        } else {
            m_low = w;
            m_high = static_cast<int>(lParam);
        }
        // The old position may lie outside the new range: 80 under 0..50 becomes 50. The update()
        // after it is needed because the bar's share changes even when the position does not.
        Move(m_pos);
        update();
        break;
    case PBM_GETRANGE:
        if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) {
            range->iLow = m_low;
            range->iHigh = m_high;
        }
        // wParam picks the limit returned, whether or not a PBRANGE was given.
        result = wParam ? m_low : m_high;
        break;
    case PBM_SETPOS:
        result = Move(w);
        break;
    case PBM_DELTAPOS:
        result = Move(m_pos + w);
        break;
    case PBM_GETPOS:
        result = m_pos;
        break;
    case PBM_SETSTEP:
        result = m_step;
        m_step = w;
        break;
    case PBM_STEPIT: {
        // Past the upper end the bar starts again from the lower, as on Windows.
        int next = m_pos + m_step;
        // With range 0..100, position 95 and step 10, next is 105 and wraps to 0 + 105 % 100 = 5.
        // Landing exactly on 100 does not wrap.
        if (m_high > m_low && next > m_high)
            next = m_low + (next - m_low) % (m_high - m_low);
        result = Move(next);
        break;
    }
    case PBM_SETBARCOLOR:
    case PBM_SETBKCOLOR: {
        COLORREF& slot = message == PBM_SETBARCOLOR ? m_bar : m_back;
        result = static_cast<LRESULT>(slot);
        slot = static_cast<COLORREF>(lParam);
        update();
        break;
    }
    default:
        return FALSE;
    }
    if (pResult)
        *pResult = result;
    return TRUE;
}

void ProgressWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    const QRect all = rect();
    p.fillRect(all, m_back == CLR_DEFAULT ? pal.color(QPalette::Base) : Colour(m_back));
    p.setPen(pal.color(QPalette::Mid));
    // A one-pixel pen draws on the right and bottom edge beyond the width and height, so the
    // rectangle is made one smaller to stay visible.
    p.drawRect(all.adjusted(0, 0, -1, -1));
    if (m_high <= m_low)
        return;
    const QRect inner = all.adjusted(2, 2, -2, -2);
    const double ratio = static_cast<double>(m_pos - m_low) / (m_high - m_low);
    QRect bar = inner;
    // A vertical bar grows upwards from the bottom. QRect::bottom() is the last row inside, hence
    // the + 1: rows 2 to 101 at ratio 0.25 give a top of 101 - 25 + 1 = 77, which is 25 rows.
    if (m_style & PBS_VERTICAL)
        bar.setTop(inner.bottom() - static_cast<int>(inner.height() * ratio) + 1);
    else
        bar.setWidth(static_cast<int>(inner.width() * ratio));
    p.fillRect(bar, m_bar == CLR_DEFAULT ? pal.color(QPalette::Highlight) : Colour(m_bar));
}

} // namespace kavo::win
