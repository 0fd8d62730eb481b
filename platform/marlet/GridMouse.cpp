/*
 * Turns presses, moves and releases on the pane grid into state changes and events, without
 * touching a window itself: the caller passes the state, the client area, a change record and an
 * event list to fill. A press picks the mode and remembers the pane and its rectangle; moves,
 * ticks and the release then work from that memory. The release returns to no mode before it
 * reports, so a gesture ends once.
 */
#include "platform/marlet/GridMouse.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

tagMarletEvent Event(int id, CMarletArgs args = {})
{
    return {id, std::move(args)};
}

}  // namespace

void CGridMouse::Select(const tagInput& in, int pane)
{
    CPaneGrid& grid = in.state.grid;
    const int before = grid.Current();
    if (before == pane)
        return;
    grid.Select(pane);
    // Both panes are listed, since the old one has to lose its mark as the new one gains it.
    in.change.panes.push_back(before);
    in.change.panes.push_back(pane);
}

void CGridMouse::Press(const tagInput& in, EMouseButton button, int x, int y, bool doubleClick)
{
    const tagMarletClient& c = in.client;
    const int pane = in.state.grid.PaneAt(x, y, c.width, c.height);
    // Any press ends the gesture before it, also one with the other button or beside the panes.
    m_mode = EMode::None;
    if (pane < 0)
        return;
    Select(in, pane);
    if (button == EMouseButton::Right)
    {
        in.events.push_back(Event(kEventRightClick, {CMarletArg::I4(pane), CMarletArg::I4(c.originX + x),
                                                     CMarletArg::I4(c.originY + y)}));
        return;
    }
    // The mode stays None here, so the release that follows a double click adds no click event.
    if (doubleClick)
    {
        in.events.push_back(Event(kEventDblClick));
        return;
    }
    const tagPaneState& state = in.state.grid.Pane(pane);
    m_pane = pane;
    m_paneRect = in.state.grid.PaneRect(pane, c.width, c.height);
    // Steering wins over the rectangle when a pane has both modes on. A press in the still zone
    // raises nothing yet but keeps the mode, so moving outwards starts the steering.
    if (state.ptzMode)
    {
        m_mode = EMode::Ptz;
        m_direction = PtzDirection(m_paneRect, x, y);
        RaisePtz(in);
    }
    else if (state.rectMode || in.state.zoomSelect != 0)
    {
        m_mode = EMode::Rect;
        m_x1 = m_x2 = x - m_paneRect.x;
        m_y1 = m_y2 = y - m_paneRect.y;
    }
    else
    {
        m_mode = EMode::Drag;
    }
}

void CGridMouse::Move(const tagInput& in, int x, int y, int keys)
{
    const tagMarletClient& c = in.client;
    const int pane = in.state.grid.PaneAt(x, y, c.width, c.height);
    in.events.push_back(Event(kEventMouseMove, {CMarletArg::I2(static_cast<int16_t>(pane)),
                                                CMarletArg::I2(static_cast<int16_t>(keys)), CMarletArg::I4(x),
                                                CMarletArg::I4(y)}));
    if (m_mode == EMode::Rect)
    {
        // Clamped to the pane as it was at the press: in a pane 200 wide x stays in 0..199. The
        // inner max keeps the upper bound from falling below the lower one, which std::clamp does
        // not allow.
        m_x2 = std::clamp(x - m_paneRect.x, 0, std::max(0, m_paneRect.width - 1));
        m_y2 = std::clamp(y - m_paneRect.y, 0, std::max(0, m_paneRect.height - 1));
    }
    else if (m_mode == EMode::Ptz)
    {
        const int direction = PtzDirection(m_paneRect, x, y);
        if (direction != m_direction)
        {
            m_direction = direction;
            RaisePtz(in);
        }
    }
}

void CGridMouse::Release(const tagInput& in, EMouseButton button, int x, int y)
{
    if (button != EMouseButton::Left || m_mode == EMode::None)
        return;
    const EMode mode = m_mode;
    m_mode = EMode::None;
    if (mode == EMode::Rect)
    {
        m_x2 = std::clamp(x - m_paneRect.x, 0, std::max(0, m_paneRect.width - 1));
        m_y2 = std::clamp(y - m_paneRect.y, 0, std::max(0, m_paneRect.height - 1));
        // A rectangle without extent counts as a plain click and falls through to the end.
        if (m_x1 != m_x2 || m_y1 != m_y2)
        {
            in.events.push_back(Event(kEventRect, {CMarletArg::I4(m_pane), CMarletArg::I4(m_x1), CMarletArg::I4(m_y1),
                                                   CMarletArg::I4(m_x2), CMarletArg::I4(m_y2),
                                                   CMarletArg::I2(m_x2 < m_x1 ? 1 : 0)}));
            in.change.panes.push_back(m_pane);
            return;
        }
    }
    else if (mode == EMode::Drag)
    {
        const tagMarletClient& c = in.client;
        const int target = in.state.grid.PaneAt(x, y, c.width, c.height);
        // A drop on the same pane, off the panes or refused by the grid also ends as a click.
        if (target >= 0 && target != m_pane && in.state.grid.Exchange(m_pane, target))
        {
            in.change.layout = true;
            in.change.panes.push_back(m_pane);
            in.change.panes.push_back(target);
            in.events.push_back(Event(kEventExchange, {CMarletArg::I4(m_pane), CMarletArg::I4(target)}));
            return;
        }
    }
    in.events.push_back(Event(kEventClick));
}

void CGridMouse::Tick(const tagInput& in)
{
    if (m_mode == EMode::Ptz)
        RaisePtz(in);
}

void CGridMouse::RaisePtz(const tagInput& in) const
{
    if (m_direction == 0)
        return;
    in.events.push_back(Event(kEventPtz, {CMarletArg::I4(m_pane), CMarletArg::I2(static_cast<int16_t>(m_direction)),
                                          CMarletArg::I2(static_cast<int16_t>(in.state.ptzSpeed))}));
}

bool CGridMouse::RubberBand(tagPaneRect* rect) const
{
    if (m_mode != EMode::Rect)
        return false;
    rect->x = m_paneRect.x + std::min(m_x1, m_x2);
    rect->y = m_paneRect.y + std::min(m_y1, m_y2);
    rect->width = std::abs(m_x2 - m_x1);
    rect->height = std::abs(m_y2 - m_y1);
    return true;
}

// Example for a pane 300 x 200 at 0,0: the point 150,20 gives dx 0 and dy 0.4, an angle of 90,
// sector 2 and so direction 1, up. The still zone is the middle third of each side.
int CGridMouse::PtzDirection(const tagPaneRect& pane, int x, int y)
{
    if (pane.width <= 0 || pane.height <= 0)
        return 0;
    // Relative to the pane's size, so a wide pane steers like a square one.
    const double dx = (x - (pane.x + pane.width / 2.0)) / pane.width;
    const double dy = ((pane.y + pane.height / 2.0) - y) / pane.height;
    if (std::abs(dx) < 1.0 / 6 && std::abs(dy) < 1.0 / 6)
        return 0;
    // Sectors of 45 degrees counter-clockwise from the right.
    constexpr int kBySector[8] = {4, 7, 1, 5, 3, 6, 2, 8};
    double angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    if (angle < 0)
        angle += 360.0;
    // Half a sector is added so that each one is centred on its direction; the remainder brings
    // 337.5 and above back to sector 0, as 350 gives 8 and then 0.
    const int sector = static_cast<int>(std::floor((angle + 22.5) / 45.0)) % 8;
    return kBySector[sector];
}
