#pragma once

#include "platform/win/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>

// The texts of failures reported by the platform, the device service and the
// client itself. Every text is an English language key; callers translate it
// before showing it.

struct tagErrorText
{
    // Compared as 32-bit patterns: codes from 0x81000000 on are negative as int.
    uint32_t code;
    LPCTSTR text;
};

inline constexpr int kClientMessageCount = 33;

extern const tagErrorText ServerErrorTable[77];
// Numbered 1..33: entry n is ClientMessageTable[n - 1].
extern const LPCTSTR ClientMessageTable[kClientMessageCount];
// Searched before ServerErrorTable for the windows they serve.
extern const tagErrorText PlaybackBusyTable[2];
extern const tagErrorText DownloadBusyTable[1];
extern const tagErrorText LiveOpenErrorTable[1];

// The text of the first row with the code, or nullptr. A row with an empty
// text is a match and gives "".
LPCTSTR FindErrorText(std::span<const tagErrorText> table, int32_t code);
// Client message n (1..33), or nullptr for any other number.
LPCTSTR GetClientMessage(int number);
