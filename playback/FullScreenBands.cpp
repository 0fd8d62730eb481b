/*
 * Places two centred strips on the bottom and top edges of a window and tells which of them the
 * pointer is in.
 */
#include "playback/FullScreenBands.h"

#include "playback/PbToolDlg.h"

namespace {

// The right and bottom edges are outside, as usual for a RECT.
bool Inside(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// A window from 100 to 2020 and a width of 706 give 100 + 1214 / 2 = 707.
int CentredLeft(const RECT& window, int width)
{
    return window.left + ((window.right - window.left) - width) / 2;
}

} // namespace

tagFullScreenBands FullScreenBandsOf(const RECT& window, SIZE timeBarClient)
{
    tagFullScreenBands bands;
    const int timeLeft = CentredLeft(window, timeBarClient.cx);
    bands.timeBar = {timeLeft, window.bottom - timeBarClient.cy, timeLeft + timeBarClient.cx, window.bottom};
    const int barLeft = CentredLeft(window, CPbToolDlg::kWidth);
    bands.controlBar = {barLeft, window.top, barLeft + CPbToolDlg::kWidth, window.top + CPbToolDlg::kHeight};
    return bands;
}

tagBarsShown BarsAtPointer(const tagFullScreenBands& bands, POINT cursor)
{
    return {Inside(bands.timeBar, cursor), Inside(bands.controlBar, cursor)};
}
