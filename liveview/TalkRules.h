#pragma once

// Voice talk of the live view without windows: the maker numbers the talk
// requests carry, the request records, and what the talk controls (window
// menu item, per-window tool bar, pop-up video) show for a talk block.

#include "platform/dorvan/LogicMsg.h"
#include "platform/win/CString.h"

#include <string>

// The voice-talk block of the panel: state (0 none, 1 being set up, 2
// talking), the device, channel and kind of the talk.
struct tagTalkBlock
{
    int state;
    char deviceId[32];
    int channel;
    int kind;
};

enum : int
{
    TALK_NONE = 0,
    TALK_SETTING_UP = 1,
    TALK_RUNNING = 2
};

// The only talk kind this client starts: talk with the device.
inline constexpr int kDeviceTalk = 1;

// The device's maker as the talk requests number it ("dahua" 1 .. "tvt" 12),
// 0 for another tag or none.
int TalkMakerCode(const char* makerTag);

// The block's device equals id over the 32 bytes of the block.
bool IsTalkDevice(const tagTalkBlock& block, const char* deviceId);

// 701 or 702 from the toggle: kind flag 1 at 4, channel at 12, maker at 32,
// device id at 48.
tagLogicMsg BuildTalkRequest(int code, int kindFlag, int channel, int maker, const std::string& deviceId);

// 702 of the talk check: 1 at 4 for a device talk, else the channel at 12;
// 1 at 32 for the makers "hik" and "axhk".
tagLogicMsg BuildTalkCheckStop(const tagTalkBlock& block, const char* makerTag);

// 211 (check 1 from the talk check, 0 after a stop) or 704 after a talk:
// channel at 8, device id at 48.
tagLogicMsg BuildAfterTalk(int code, int channel, const std::string& deviceId, int check);

// 210 when the channel is shown in a window, else 703: channel at 8, the
// minutes per file at 40, device id at 48, the narrow path at 304.
tagLogicMsg BuildTalkRecordRequest(bool shown, int channel, int minutes, const std::string& deviceId,
                                   const std::string& path);

// The window menu's talk item for a window's device.
struct tagTalkMenuItem
{
    const wchar_t* text;   // the English key
    bool enabled;          // before the window's own open state
    bool selected;         // the skinned menu shows its "selected" talk item
};
tagTalkMenuItem TalkMenuItem(bool canTalk, const tagTalkBlock& block, const char* deviceId);

// The tool bar's talk state for a window's device: -1 not available (unknown
// device, no talk right, or a talk being set up), 1 talking with this
// device, else 0.
int ToolBarTalkState(bool canTalk, const tagTalkBlock& block, const char* deviceId);

// The pop-up video window's talk item and button.
struct tagPopupTalk
{
    const wchar_t* text;   // the English key
    bool enabled;
};
tagPopupTalk PopupTalkItem(bool hasDevice, bool canTalk, const tagTalkBlock& block, const char* deviceId);
