#pragma once

#include "platform/win/Geometry.h"

// Where the pointer brings the bars back over the full-screen playback
// window (all in screen coordinates): the time bar along the bottom edge, as
// large as its client area and centred; the control bar along the top edge,
// 706 by 32 and centred.
struct tagFullScreenBands
{
    RECT timeBar{};
    RECT controlBar{};
};

tagFullScreenBands FullScreenBandsOf(const RECT& window, SIZE timeBarClient);

struct tagBarsShown
{
    bool timeBar = false;
    bool controlBar = false;
};

// Which bars the pointer asks for; each band shows its own bar only.
tagBarsShown BarsAtPointer(const tagFullScreenBands& bands, POINT cursor);
