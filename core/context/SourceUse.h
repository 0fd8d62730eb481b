#pragma once

#include <string>

// What the logged-in user may do with a source of his organisation. The
// platform hands him every node with his rights on it; every view and every
// command that shows, counts, arms, confirms, opens, sends or stores a source
// asks for one of these uses, so that what he sees and what he may do follow
// one rule.
enum class SourceUse
{
    See,        // listed: trees, lists, grids, maps; its alarms reach him
    Live,       // live video
    Playback,   // recordings searched and played
    Download,   // recordings fetched to files: the playback grant
    Control,    // PTZ, remote configuration, reboot, the device's clock, clearing a host
    Talk,       // voice talk with the device: its control
    Arm,        // arming (a host's zone: arming the host over it)
    Disarm,
    Bypass,     // a host's zone by-passed
    Record,     // recorded at this station: what he may watch
    Wall,       // put on a wall screen: what he may watch
};

// What kind of node a source id names.
enum class SourceRefKind
{
    Device,     // an encoding device; channel -1 the device as a whole
    AlarmHost,  // channel: a zone
    IDms,       // channel: a unit's channel
    Server,     // channel: an output of the server's walls
    ChannelId,  // a device's channel by its platform channel id (the id's decimal text)
    Any,        // a device, else an alarm host, else a unit with that id (an alarm's source)
};

// A source a request names.
struct tagSourceRef
{
    SourceRefKind kind = SourceRefKind::Device;
    std::string id;
    int channel = -1;
    // A device's alarm input rather than its video channel.
    bool alarmInput = false;
};
