#pragma once

// What the alarm centre reads of the alarm engine's configuration: copies of
// the global settings and of the relations, as far as linking an alarm and
// recording it need them. The engine answers from its data under its lock.

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

// One linked channel of a relation.
struct tagCentreLinkedChannel
{
    int window = 0;              // pane number 1..4
    char deviceId[32] = {};
    int channel = 0;
    int channelId = 0;
    char preset[32] = {};        // decimal text; 1..128 calls a preset
};

// Layout of a linked channel inside a 180-byte attached record (the "Last"
// replay carries an array of them).
namespace LinkedChannelRecord {
constexpr size_t kSize = 180;
constexpr size_t kWindow = 0;
constexpr size_t kDeviceId = 4;
constexpr size_t kChannel = 36;
constexpr size_t kChannelId = 40;
constexpr size_t kPreset = 140;
} // namespace LinkedChannelRecord

inline tagCentreLinkedChannel DecodeLinkedChannelRecord(const uint8_t* bytes)
{
    tagCentreLinkedChannel linked;
    std::memcpy(&linked.window, bytes + LinkedChannelRecord::kWindow, sizeof(int));
    std::memcpy(linked.deviceId, bytes + LinkedChannelRecord::kDeviceId, sizeof(linked.deviceId) - 1);
    std::memcpy(&linked.channel, bytes + LinkedChannelRecord::kChannel, sizeof(int));
    std::memcpy(&linked.channelId, bytes + LinkedChannelRecord::kChannelId, sizeof(int));
    std::memcpy(linked.preset, bytes + LinkedChannelRecord::kPreset, sizeof(linked.preset) - 1);
    return linked;
}

inline void EncodeLinkedChannelRecord(const tagCentreLinkedChannel& linked, uint8_t* bytes)
{
    std::memset(bytes, 0, LinkedChannelRecord::kSize);
    std::memcpy(bytes + LinkedChannelRecord::kWindow, &linked.window, sizeof(int));
    std::memcpy(bytes + LinkedChannelRecord::kDeviceId, linked.deviceId, sizeof(linked.deviceId));
    std::memcpy(bytes + LinkedChannelRecord::kChannel, &linked.channel, sizeof(int));
    std::memcpy(bytes + LinkedChannelRecord::kChannelId, &linked.channelId, sizeof(int));
    std::memcpy(bytes + LinkedChannelRecord::kPreset, linked.preset, sizeof(linked.preset));
}

// A wall screen of the TV-wall configuration (the global setting of kind
// -1): its windows in use and the alarms it shows (play sequence -> wall
// kind index) change with every alarm put on it.
struct tagCentreTvScreen
{
    int serverId = 0;
    int output = 0;
    int windowCount = 0;
    int inUse = 0;
    std::map<int, int> alarms;
};

// A global setting: its kind index and its flags word.
struct tagCentreGlobal
{
    int kind = 0;
    int flags = 0;
};
// The kind index of the TV-wall configuration.
constexpr int kCentreTvWallKind = -1;
// Flags of a global setting.
constexpr int kGlobalLinkedVideo = 0x2;
constexpr int kGlobalAlarmOutput = 0x20;

// A relation of one alarm source.
struct tagCentreRelation
{
    char deviceId[32] = {};
    int channel = 0;
    int kind = 0;
    int nodeType = 0;            // 4 alarm input, 5 host zone, 6 alarm host, 8 iDms
    std::vector<tagCentreLinkedChannel> channels;
    // Where the alarm is reported: CDS server ids, talk and message outputs,
    // TV-wall outputs of a VMS.
    std::vector<int> cdsIds;
    struct tagTalkOutput
    {
        char ip[32] = {};
        int port = 0;
        int language = 0;
    };
    std::vector<tagTalkOutput> talkOutputs;
    struct tagMessageOutput
    {
        char ip[32] = {};
        int port = 0;
        char telephone[32] = {};
    };
    std::vector<tagMessageOutput> messageOutputs;
    struct tagWallOutput
    {
        uint32_t address = 0;    // IPv4 of the VMS, host byte order
        int output = 0;
        int window = 0;
    };
    std::vector<tagWallOutput> wallOutputs;
};

class IAlarmLinkSource
{
public:
    virtual ~IAlarmLinkSource() = default;
    virtual void GetCentreGlobals(std::vector<tagCentreGlobal>& globals) = 0;
    // The relations of one source, as an alarm names it (its id text, at most
    // 32 characters), in the engine's order: an alarm copies its own
    // source's relations, not every relation.
    virtual void GetCentreRelationsOf(const char* deviceId, std::vector<tagCentreRelation>& relations) = 0;
    // The screens of the TV-wall configuration; false when there is none.
    virtual bool GetCentreTvScreens(std::vector<tagCentreTvScreen>& screens) = 0;
    // Writes the windows in use and the alarm maps of these screens back into
    // the TV-wall configuration's screens of the same server and output.
    virtual void SetCentreTvScreens(const std::vector<tagCentreTvScreen>& screens) = 0;
};
