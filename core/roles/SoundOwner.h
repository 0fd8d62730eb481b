#pragma once

// A window that opens the client's one sound channel (the playback window,
// the slice analysis) and must hear when the context closes it for someone
// else. The window compares the channel with the one it shows.
class ISoundOwner
{
public:
    virtual ~ISoundOwner() = default;
    virtual void OnSoundClosed(const char* deviceId, int channel) = 0;
};

// Who opened the sound channel.
enum SoundOwnerKind : int
{
    SOUND_OWNER_NONE = 0,
    SOUND_OWNER_LIVE_VIEW = 1,
    SOUND_OWNER_PLAYBACK = 2,
    SOUND_OWNER_SLICE_ANALYSE = 3
};
