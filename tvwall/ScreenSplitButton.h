#pragma once

// The six skinned buttons that choose the split of a TV-wall screen (one,
// four, nine, sixteen, twenty-five or thirty-six windows), used by the tour
// configuration and the global alarm page. Each cuts its four state images
// from the same place of "TvWall_Wnd_normal/down/over/disable.bmp".

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <array>

class CDC;
class CWnd;
class CxSkinButton;

struct tagScreenSplitButton
{
    int split;      // windows of the split
    UINT id;        // control id
    RECT source;    // where its images are cut from each state picture
    RECT place;     // where the caller puts it (empty: placed later)
};

inline constexpr int kScreenSplitButtonCount = 6;
extern const std::array<tagScreenSplitButton, kScreenSplitButtonCount> ScreenSplitButtonTable;

// Creates split button index (0..5) on the parent with the skin of the image
// cache; nothing for a null button or an index past the table. A null caption
// leaves the button without a caption and the caption colour unchanged.
void CreateScreenSplitButton(int index, CWnd* parent, CDC* dc, CxSkinButton* button, const CString* caption,
                             COLORREF captionColour);
