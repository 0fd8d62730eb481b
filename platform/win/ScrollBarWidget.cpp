#include "platform/win/detail/ScrollBarWidget.h"

#include "platform/win/detail/ScrollBarLook.h"
#include "platform/win/detail/WndAccess.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

namespace kavo::win {

namespace {

constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeat = 300;
constexpr UINT kNextRepeat = 50;

} // namespace

ScrollBarWidget::ScrollBarWidget(DWORD style) : QScrollBar((style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal)
{
    setTracking(false);
    setFocusPolicy(Qt::NoFocus);
    ApplyScrollBarLook(this);
    Apply();
}

ScrollBarWidget::ScrollBarWidget(Qt::Orientation orientation, HWND owner) : QScrollBar(orientation), m_owner(owner)
{
    // The range a window's bar starts with on Windows.
    m_max = 100;
    setTracking(false);
    setFocusPolicy(Qt::NoFocus);
    ApplyScrollBarLook(this);
    Apply();
}

int ScrollBarWidget::ClampPos(int pos) const
{
    const int limit = m_max - std::max(static_cast<int>(m_page) - 1, 0);
    return std::clamp(pos, m_min, std::max(m_min, limit));
}

void ScrollBarWidget::Apply()
{
    const QSignalBlocker block(this);
    setRange(m_min, std::max(m_min, m_max - std::max(static_cast<int>(m_page) - 1, 0)));
    setPageStep(std::max<int>(static_cast<int>(m_page), 1));
    setValue(m_pos);
    setSliderPosition(m_dragging ? m_track : m_pos);
}

void ScrollBarWidget::Notify(UINT code, int pos)
{
    const HWND self = HandleOf(this);
    CWnd* target = m_owner ? CWnd::FromHandle(m_owner) : self ? CWnd::FromHandle(::GetParent(self)) : nullptr;
    if (!target)
        return;
    const UINT message = orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
    target->SendMessage(message, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
                        m_owner ? 0 : HandleToLParam(self));
}

void ScrollBarWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const auto part = style()->hitTestComplexControl(QStyle::CC_ScrollBar, &opt, event->position().toPoint(), this);
    UINT code = SB_ENDSCROLL;
    switch (part) {
    case QStyle::SC_ScrollBarSubLine: code = SB_LINEUP; break;
    case QStyle::SC_ScrollBarAddLine: code = SB_LINEDOWN; break;
    case QStyle::SC_ScrollBarSubPage: code = SB_PAGEUP; break;
    case QStyle::SC_ScrollBarAddPage: code = SB_PAGEDOWN; break;
    case QStyle::SC_ScrollBarFirst: code = SB_TOP; break;
    case QStyle::SC_ScrollBarLast: code = SB_BOTTOM; break;
    case QStyle::SC_ScrollBarSlider: {
        const QRect thumb = style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
        const QPoint p = event->position().toPoint();
        m_grab = orientation() == Qt::Horizontal ? p.x() - thumb.left() : p.y() - thumb.top();
        m_dragging = true;
        m_track = m_pos;
        return;
    }
    default:
        return;
    }
    Notify(code);
    // Held on an arrow or the track, the action repeats.
    if (code != SB_TOP && code != SB_BOTTOM)
        Repeat(code, kFirstRepeat);
}

void ScrollBarWidget::Repeat(UINT code, UINT delay)
{
    m_repeatCode = code;
    if (CWnd* self = CWnd::FromHandle(HandleOf(this))) {
        if (code == SB_ENDSCROLL)
            self->KillTimer(kRepeatTimer);
        else
            self->SetTimer(kRepeatTimer, delay);
    }
}

void ScrollBarWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect groove = style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarGroove, this);
    const QRect thumb = style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
    const bool horizontal = orientation() == Qt::Horizontal;
    const int span = horizontal ? groove.width() - thumb.width() : groove.height() - thumb.height();
    const QPoint p = event->position().toPoint();
    const int offset = (horizontal ? p.x() - groove.left() : p.y() - groove.top()) - m_grab;
    const int track = QStyle::sliderValueFromPosition(minimum(), maximum(), offset, std::max(span, 1));
    if (track == m_track)
        return;
    m_track = track;
    setSliderPosition(track);
    Notify(SB_THUMBTRACK, track);
}

void ScrollBarWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    Repeat(SB_ENDSCROLL, 0);
    if (m_dragging) {
        m_dragging = false;
        Notify(SB_THUMBPOSITION, m_track);
        // Unless the owner took the position, the thumb goes back.
        Apply();
    }
    Notify(SB_ENDSCROLL);
}

void ScrollBarWidget::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta != 0) {
        Notify(delta > 0 ? SB_LINEUP : SB_LINEDOWN);
        Notify(SB_ENDSCROLL);
    }
    event->accept();
}

BOOL ScrollBarWidget::ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    switch (message) {
    case WM_TIMER:
        if (wParam != kRepeatTimer || m_repeatCode == SB_ENDSCROLL)
            return FALSE;
        Notify(m_repeatCode);
        Repeat(m_repeatCode, kNextRepeat);
        break;
    case SBM_SETPOS:
        result = m_pos;
        m_pos = ClampPos(static_cast<int>(static_cast<LONG_PTR>(wParam)));
        Apply();
        break;
    case SBM_GETPOS:
        result = m_pos;
        break;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
        result = m_pos;
        m_min = static_cast<int>(static_cast<LONG_PTR>(wParam));
        m_max = static_cast<int>(lParam);
        m_pos = ClampPos(m_pos);
        Apply();
        break;
    case SBM_GETRANGE:
        if (auto* lo = reinterpret_cast<int*>(wParam))
            *lo = m_min;
        if (auto* hi = reinterpret_cast<int*>(lParam))
            *hi = m_max;
        break;
    case SBM_ENABLE_ARROWS:
        setEnabled(wParam != ESB_DISABLE_BOTH);
        result = TRUE;
        break;
    case SBM_SETSCROLLINFO: {
        const auto* si = reinterpret_cast<const SCROLLINFO*>(lParam);
        if (!si)
            break;
        if (si->fMask & SIF_RANGE) {
            m_min = si->nMin;
            m_max = si->nMax;
        }
        if (si->fMask & SIF_PAGE)
            m_page = std::min<UINT>(si->nPage, static_cast<UINT>(std::max(m_max - m_min + 1, 0)));
        if (si->fMask & SIF_POS)
            m_pos = si->nPos;
        m_pos = ClampPos(m_pos);
        Apply();
        result = m_pos;
        break;
    }
    case SBM_GETSCROLLINFO: {
        auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
        if (!si)
            break;
        if (si->fMask & SIF_RANGE) {
            si->nMin = m_min;
            si->nMax = m_max;
        }
        if (si->fMask & SIF_PAGE)
            si->nPage = m_page;
        if (si->fMask & SIF_POS)
            si->nPos = m_pos;
        if (si->fMask & SIF_TRACKPOS)
            si->nTrackPos = m_dragging ? m_track : m_pos;
        result = TRUE;
        break;
    }
    default:
        return FALSE;
    }
    if (pResult)
        *pResult = result;
    return TRUE;
}

} // namespace kavo::win
