#pragma once

// The 33 skinned buttons of the live-view panel and the nine pieces of its
// background, as constant tables.

#include "platform/win/WinTypes.h"
#include "res/resource.h"

#include <array>

struct tagPanelButton
{
    UINT command;
    // Picture family: "<family>_normal.bmp" and the other three states; a
    // family ending in ".bmp" is one picture for all four states.
    const wchar_t* family;
    RECT source;              // piece of the pictures, in pixels
    const wchar_t* tooltip;   // English key, empty for none
};

inline constexpr int kPanelButtonCount = 35;
extern const std::array<tagPanelButton, kPanelButtonCount> kPanelButtons;

// The twelve split buttons: their window counts and commands, in the same order.
inline constexpr int kSplitButtonCount = 12;
extern const std::array<int, kSplitButtonCount> kSplitButtonCounts;
extern const std::array<UINT, kSplitButtonCount> kSplitButtonCommands;

// One piece of the background: where it goes and the size taken from its picture.
struct tagBackgroundPiece
{
    const wchar_t* picture;
    RECT dest;                // left, top, right, bottom
    SIZE source;
};

// The nine pieces for the fixed design (maximised false) or for a maximised
// panel of that client size.
std::array<tagBackgroundPiece, 9> BackgroundPieces(bool maximised, int width, int height);
