#pragma once

// Where "SwitchTo" of a linked resource sends the playback window, decided
// without a window: an "IPC" device by its id, any other device by its
// channel's numeric id, each only with the user's playback rights.

#include <string>

class CFLChannel;
class CFLDevice;

struct tagPlaybackJump
{
    // The key of the located query: device id text or "%d" of the channel id.
    std::string key;
    // 1 the key is a device id, 0 a channel id.
    int isDevice = 0;
};

// False, jump untouched, when there is nothing the user may play back:
// no device, no right on the device, no channel (non-IPC) or no right on it.
bool PlaybackJumpOf(const CFLDevice* device, const CFLChannel* channel, tagPlaybackJump& jump);
