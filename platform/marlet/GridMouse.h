#pragma once

#include <vector>

#include "platform/marlet/MarletArg.h"
#include "platform/marlet/MarletDispatch.h"
#include "platform/marlet/MarletState.h"

// Event ids the control raises to its host.
enum EMarletEvent
{
    kEventClick = -600,        // no arguments
    kEventDblClick = -601,     // no arguments
    kEventMouseMove = -606,    // I2 pane index (-1 off the panes), I2 MK_* keys, I4 x, I4 y (client)
    kEventRightClick = 1,      // I4 pane, I4 x, I4 y (screen)
    kEventExchange = 4,        // I4 pane dragged, I4 pane dropped on
    kEventRect = 7,            // I4 pane, I4 x1, y1, x2, y2 (pane client, as dragged), I2 1 when drawn leftwards
    kEventPtz = 9,             // I4 pane, I2 direction 1..8 (up, down, left, right, left-up, left-down,
                               // right-up, right-down), I2 speed (method 35)
};

struct tagMarletEvent
{
    int id = 0;
    CMarletArgs args;
};

enum class EMouseButton { Left, Right };

// The mouse on the grid: selection, click and double click, dragging a pane onto another
// (exchange), dragging a rectangle in rectangle or digital-zoom mode, and steering in
// mouse-PTZ mode (the direction from the pane's middle, repeated on every Tick while
// the button is held, as the PTZ buttons repeat). Coordinates are the control's client
// coordinates; client.originX/Y place the client area on the screen.
class CGridMouse
{
public:
    struct tagInput
    {
        tagMarletState& state;
        const tagMarletClient& client;
        tagMarletChange& change;
        std::vector<tagMarletEvent>& events;
    };

    void Press(const tagInput& in, EMouseButton button, int x, int y, bool doubleClick);
    void Move(const tagInput& in, int x, int y, int keys);
    void Release(const tagInput& in, EMouseButton button, int x, int y);
    // The repeat step of a PTZ hold (every 60 ms while HoldsPtz()).
    void Tick(const tagInput& in);
    // The button went away without a release (capture lost): the gesture ends quietly.
    void Cancel() { m_mode = EMode::None; }

    bool HoldsPtz() const { return m_mode == EMode::Ptz; }
    bool DrawsRect() const { return m_mode == EMode::Rect; }
    // The rectangle being dragged, in client coordinates; false when none.
    bool RubberBand(tagPaneRect* rect) const;

    // Direction 1..8 from a pane's middle to a point, 0 inside the still zone around the middle.
    static int PtzDirection(const tagPaneRect& pane, int x, int y);

private:
    enum class EMode { None, Drag, Rect, Ptz };

    void Select(const tagInput& in, int pane);
    void RaisePtz(const tagInput& in) const;

    EMode m_mode = EMode::None;
    int m_pane = -1;
    tagPaneRect m_paneRect;
    int m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;  // rectangle, pane client coordinates
    int m_direction = 0;
};
