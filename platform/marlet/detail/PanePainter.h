#pragma once

#include <QImage>
#include <QRect>

#include "platform/marlet/MarletState.h"

class QPainter;

// What one paint of a pane needs besides the pane's state.
struct tagPanePaint
{
    QRect area;                 // the pane in the painter's coordinates
    QRect dirty;                // the part being repainted, in the same coordinates; null: all of it
    bool current = false;       // the current pane has a highlighted frame
    QImage frame;               // the latest picture, already at the video size; null when none
    bool rubberBand = false;    // a rectangle is being dragged in this pane
    QRect band;                 // that rectangle, in the painter's coordinates
};

// Draws one pane: frame line, picture or back colour, title, state icons, task mark,
// text and the rectangle being dragged. The picture fills VideoRect(area); the frame
// line is left as it is when only the inside is repainted (a new picture).
void PaintPane(QPainter& painter, const tagMarletState& state, const tagPaneState& pane, const tagPanePaint& paint);

// The part of a pane inside its one-pixel frame line, where the picture goes.
QRect VideoRect(const QRect& area);

// Frame-line colours (0xRRGGBB): the current pane stands out; every other
// pane's line is its back colour (0x00BBGGRR) a third of the way to white, or
// to black on a light back colour, so the panes of an empty grid show apart
// whatever colour the window gives them.
unsigned PaneFrameColour(uint32_t backColour);
constexpr unsigned kCurrentFrameColour = 0x19E1FF;
