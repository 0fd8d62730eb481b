#pragma once

#include "core/language/ResultNotice.h"
#include "platform/win/WinTypes.h"

#include <optional>

struct tagLogicMsg;

// Which text of the error tables a failed result shows, and in which colour
// (the English key; callers translate it).

inline constexpr COLORREF kClientMessageColour = 0x000000;
inline constexpr COLORREF kFailedResultColour = 0x0000FF;

struct tagBarText
{
    COLORREF colour;
    // Empty for the table's row without text.
    LPCTSTR text;
};

// The line the message bar of the requesting window shows (requester kind 1
// playback, 2 download, 3 slice analysis), or nothing.
std::optional<tagBarText> ChooseBarText(const tagResultNotice& notice);
// The text written into the video pane for a failed live open (event 201),
// or nullptr.
LPCTSTR ChooseLiveText(const tagLogicMsg& event);
