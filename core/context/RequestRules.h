#pragma once

#include "core/context/SourceUse.h"
#include "platform/dorvan/DorvanLogOps.h"
#include "platform/dorvan/LogicMsg.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Where a request names the source it acts on.
enum class SourceField
{
    // Names none: a login, a log line, the close or stop of what a request of
    // its own let through before (a pane's stream, a playback's key).
    None,
    // The device id at 48 and the channel at the rule's offset.
    DeviceChannel,
    // The device id at 48: the device as a whole.
    Device,
    // As Device, but an empty id names none (the client's own settings).
    DeviceOrNone,
    // The server id at 48: the server as a whole.
    Server,
    // A VMS-operate Tunnel text: the server at 8, the screens it flags and
    // the channels it puts on them.
    WallText,
    // An alarm forward's Tunnel text: the receiver at 8, the alarm's source
    // and the channels the report links.
    AlarmForward,
};

// Which requests of a kind end a use rather than begin one: they start
// nothing, so they pass while the user's grants are in doubt, under the
// grants last loaded.
enum class UseEnd
{
    Never,
    // Every one: a stop.
    Always,
    // An output switch that turns its output off (0 at offset 8).
    SwitchedOff,
    // A VMS-operate text that only takes content off its screens.
    WallEmptied,
};

// One kind of request: which of its fields name the source, the use the
// request puts it to, and how a refusal is logged and answered.
struct tagRequestRule
{
    int32_t code;
    SourceField field;
    SourceUse use;
    // DeviceChannel: where the channel stands.
    std::size_t channelOffset;
    // The operation a refusal's line in the device-service log names; none
    // where the log's table has no operation for the request.
    std::optional<DorvanLogOp> logOperation;
    // The event the window that asked already handles for "no right"; null
    // where the module answers such a request with nothing.
    std::optional<tagLogicMsg> (*answer)(const tagLogicMsg& request);
    UseEnd ends = UseEnd::Never;
};

// A source a request names and the use it puts it to.
struct tagSourceNeed
{
    tagSourceRef source;
    SourceUse use = SourceUse::See;
};

// The rule of a request code; null for a code not in the table, which is
// refused.
const tagRequestRule* FindRequestRule(int32_t code);
// Every rule, in code order.
std::span<const tagRequestRule> RequestRules();
// Whether the request hands the module a Tunnel text in a block (offset 16),
// which the module frees: a refused one the door frees instead.
bool HandsOverTunnelText(const tagRequestRule& rule);
// Whether the request, by its rule and its values, ends a use.
bool EndsUse(const tagRequestRule& rule, const tagLogicMsg& request);
// What the request names, by its rule; nothing when it names no source, and
// nullopt when its source cannot be read (an unreadable Tunnel text), which
// is refused as a source not granted.
std::optional<std::vector<tagSourceNeed>> SourcesOf(const tagRequestRule& rule, const tagLogicMsg& request);
