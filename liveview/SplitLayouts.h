#pragma once

// The split layouts of the live-view grid: layout commands, the window counts
// they show, and which of them MaxScreen still offers.

#include "platform/win/CString.h"

inline constexpr int kFirstLayoutCommand = 4717;  // normal layout of 1 window
inline constexpr int kFirstWLayoutCommand = 4730; // W layout of 1 window
inline constexpr int kFirstKeepCommand = 4740;    // 4740..4742 change no layout
inline constexpr int kLastLayoutCommand = 4742;
inline constexpr int kDefaultLayoutCommand = 4718;
inline constexpr int kMaxWindows = 100;

// Window count of a normal layout command (4717..4729), 0 for any other.
int NormalLayoutCount(int command);
// Window count of a W layout command (4730..4739), 0 for any other.
int WLayoutCount(int command);
// The normal command showing n windows, 0 when no normal layout has n.
int NormalLayoutCommand(int count);

// The value control method 42 gets for a MaxScreen text: the largest split
// count not above it (1 below 1); 0 for 100 or more, when the method is not
// called at all.
int OfferedMaxCount(const CString& maxScreen);
// Whether a split of that many windows stays enabled under MaxScreen: only
// MaxScreen 1..99 disables the splits above it.
bool IsSplitOffered(int count, const CString& maxScreen);
