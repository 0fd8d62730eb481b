#pragma once

// The keys of the remote keypad and the request one key press sends: request
// 603 with operation 1, the key code in the preset field and the name "111",
// which marks it as a remote key to the device.

#include "platform/dorvan/LogicMsg.h"
#include "platform/win/WinTypes.h"

#include <array>

struct tagRemoteKey
{
    UINT id;
    const wchar_t* skinKey;
    const wchar_t* caption;   // empty: a picture only
    bool translated;
    int code;                 // key code sent; 0 for "Exit", which only closes
};

inline constexpr int kRemoteKeyCount = 30;
inline constexpr UINT kRemoteExitId = 1065;
inline constexpr UINT kRemoteOutId = 1094;
extern const std::array<tagRemoteKey, kRemoteKeyCount> kRemoteKeys;

// The key of that command id, null for none.
const tagRemoteKey* FindRemoteKey(UINT id);

// The request of one key press for the stream playing in the selected window
// (an empty device id and channel 0 when none plays).
tagLogicMsg MakeRemoteKeyRequest(int code, const char* deviceId, int channel);
