/*
 * Decides what a request asks for: a constexpr table, sorted by code, gives each code the field
 * that names its source, the use it makes of it and the function that builds its refusal event.
 * Control starts at FindRequestRule; the rule it returns is then passed with the request to
 * SourcesOf, which reads the sources to be granted, and to EndsUse. The answer functions are
 * reached through the rule's pointer, which can be null and must be tested before the call.
 * Nothing here keeps state between calls, so a result depends only on the rule and the request.
 */
#include "core/context/RequestRules.h"

#include "core/context/ForwardText.h"
#include "core/context/WallText.h"

#include <algorithm>
#include <string>

namespace {

// Each answer below carries this code, but not in one place: some put it in result and arg1, some
// in arg1 alone, and the search, playback, download, slice and talk answers put it in a field of
// the body.
constexpr int32_t kNoRight = kDorvanResultNoRight;

// The map opens and closes its pane's video with 2 at offset 4, and finds
// its answers by the 2 coming back there.
constexpr int32_t kMapRequester = 2;
// Window and talk recordings carry their channel at 8.
constexpr std::size_t kRecordChannel = 8;

// The answers, as the module lays out its own refusals of these requests.

std::optional<tagLogicMsg> StreamAnswer(const tagLogicMsg& request)
{
    tagLogicMsg event = MakeLogicMsg(DORVAN_OPEN_VIDEO);
    // For the map, result is its own 2 and not the refusal, which then stands in arg1 alone. A
    // request with 2 in kPriority gives result 2 and arg1 kNoRight; any other priority gives
    // kNoRight in both.
    event.result = request.GetInt(VideoField::kPriority) == kMapRequester ? kMapRequester : kNoRight;
    event.arg1 = kNoRight;
    event.arg2 = request.arg2;
    event.arg3 = request.GetInt(VideoField::kPreOpen);
    // The window number changes place: it is read at the request's kWindow and written at the
    // event's kEventPane.
    event.SetInt(VideoField::kEventPane, request.GetInt(VideoField::kWindow));
    event.SetDeviceId(request.GetDeviceId());
    return event;
}

// The request's path goes back with the refusal, and the code is the request's own.
std::optional<tagLogicMsg> RecordingAnswer(const tagLogicMsg& request)
{
    tagLogicMsg event = MakeLogicMsg(request.code);
    event.result = kNoRight;
    event.arg1 = kNoRight;
    // The request has its channel in the body at offset 8, while the event carries it in arg2, so
    // copying arg2 across would report the wrong number.
    event.arg2 = request.GetInt(kRecordChannel);
    event.SetDeviceId(request.GetDeviceId());
    event.SetPathText(request.GetPathText());
    return event;
}

// Serves both the reading and the setting of a device's time, which is why the code is taken from
// the request instead of being fixed.
std::optional<tagLogicMsg> DeviceTimeAnswer(const tagLogicMsg& request)
{
    tagLogicMsg event = MakeLogicMsg(request.code);
    event.result = kNoRight;
    event.arg1 = kNoRight;
    event.SetDeviceId(request.GetDeviceId());
    return event;
}

std::optional<tagLogicMsg> ConfigInfoAnswer(const tagLogicMsg& request)
{
    tagLogicMsg event = MakeLogicMsg(DORVAN_DEVICE_CONFIG_INFO);
    // Here result is the request's own value handed back; only arg1 tells that the request was
    // refused.
    event.result = request.result;
    event.arg1 = kNoRight;
    event.SetDeviceId(request.GetDeviceId());
    return event;
}

std::optional<tagLogicMsg> SearchAnswer(const tagLogicMsg& request)
{
    // Sequence, routing, channel and period return unchanged, so the answer can be matched to the
    // search that asked.
    tagLogicMsg answer = MakeLogicMsg(DORVAN_RECORD_SEARCH);
    answer.SetInt16(RecordSearchField::kSequence, request.GetInt16(RecordSearchField::kSequence));
    answer.SetInt16(RecordSearchField::kRouting, request.GetInt16(RecordSearchField::kRouting));
    answer.SetInt(RecordSearchField::kChannel, request.GetInt(RecordSearchField::kChannel));
    answer.SetInt(RecordSearchField::kBegin, request.GetInt(RecordSearchField::kBegin));
    answer.SetInt(RecordSearchField::kEnd, request.GetInt(RecordSearchField::kEnd));
    // The type is read at kType but written at kResultType, as request and answer keep it in
    // different fields.
    answer.SetInt16(RecordSearchField::kResultType, request.GetInt16(RecordSearchField::kType));
    answer.SetDeviceId(request.GetDeviceId());
    answer.SetInt(RecordSearchField::kResult, kNoRight);
    return answer;
}

// The sequence and key return at the offsets they came from, while the pane moves from the
// request's kPane to the event's kPlayPane.
std::optional<tagLogicMsg> PlayAnswer(const tagLogicMsg& request)
{
    tagLogicMsg event = MakeLogicMsg(DORVAN_START_PLAYBACK);
    event.SetInt16(PlayRequestField::kSequence, request.GetInt16(PlayRequestField::kSequence));
    event.SetInt16(PlayRequestField::kKey, request.GetInt16(PlayRequestField::kKey));
    event.SetInt(PlayRequestField::kResult, kNoRight);
    event.SetInt(PlaybackField::kPlayPane, request.GetInt(PlayRequestField::kPane));
    // The block's value is only passed on here; this function neither reads nor frees it.
    event.SetInt(BlockField::kPlaybackBlock, request.GetInt(BlockField::kPlaybackBlock));
    event.SetDeviceId(request.GetDeviceId());
    return event;
}

// The descriptor's block comes back with the answer, as the module hands it
// back, so the download queue frees it as it frees every answered one.
std::optional<tagLogicMsg> DownloadAnswer(const tagLogicMsg& request)
{
    tagLogicMsg answer = MakeLogicMsg(DORVAN_START_DOWNLOAD);
    answer.SetInt16(DownloadField::kKey, request.GetInt16(DownloadField::kKey));
    answer.SetInt16(DownloadField::kSlot, request.GetInt16(DownloadField::kSlot));
    answer.SetInt(DownloadField::kResult, kNoRight);
    answer.SetInt(DownloadField::kInfoBlock, request.GetInt(DownloadField::kInfoBlock));
    answer.SetDeviceId(request.GetDeviceId());
    return answer;
}

// The refusal of a prepare request comes as a step event under another code. It carries no device
// id, so the key and the window are what tie it to its request.
std::optional<tagLogicMsg> SliceAnswer(const tagLogicMsg& request)
{
    tagLogicMsg event = MakeLogicMsg(DORVAN_SLICE_ANALYSE_STEP);
    event.SetInt16(SliceField::kKey, request.GetInt16(SliceField::kKey));
    event.SetInt(SliceField::kResult, kNoRight);
    // The prepare request is read with the playback request's fields, as its rule in the table
    // also does for the channel.
    event.SetInt(SliceField::kWindow, request.GetInt(PlayRequestField::kPane));
    return event;
}

std::optional<tagLogicMsg> PresetAnswer(const tagLogicMsg& request)
{
    tagLogicMsg event = MakeLogicMsg(DORVAN_PTZ_PRESET);
    event.result = kNoRight;
    event.arg1 = kNoRight;
    event.arg2 = request.arg2;
    event.SetInt64(PresetField::kNumber, request.GetInt64(PresetField::kNumber));
    // The operation stands in the request's arg1, which in the event holds the refusal, so it
    // moves to a field of its own.
    event.SetInt(PresetField::kEventOperation, request.arg1);
    event.SetDeviceId(request.GetDeviceId());
    return event;
}

// Kind and channel keep their offsets from request to event; only the result is new.
std::optional<tagLogicMsg> TalkAnswer(const tagLogicMsg& request)
{
    tagLogicMsg event = MakeLogicMsg(DORVAN_START_TALK);
    event.SetInt(TalkField::kKind, request.GetInt(TalkField::kKind));
    event.SetInt(TalkField::kResult, kNoRight);
    event.SetInt(TalkField::kChannel, request.GetInt(TalkField::kChannel));
    event.SetDeviceId(request.GetDeviceId());
    return event;
}

// The offset of arg2 in the message, for rules whose channel stands there and not in the body:
// StreamAnswer reads as request.arg2 the same channel that SourcesOf reads at 12.
constexpr std::size_t kArg2 = 12;

// A request that names no source.
constexpr tagRequestRule Free(int32_t code)
{
    // The use and the offset 0 are placeholders: SourcesOf returns an empty list for None before
    // it looks at either. The rule also has no log operation and no answer, and ends keeps its
    // default, Never.
    return {code, SourceField::None, SourceUse::See, 0, std::nullopt, nullptr};
}

// Every request the client sends, in code order. A code the client sends that
// is missing here is refused at the door.
constexpr tagRequestRule kRules[] = {
    Free(DORVAN_LOGIN),
    {DORVAN_OPEN_VIDEO, SourceField::DeviceChannel, SourceUse::Live, kArg2, DorvanLogOp::RealPlayStart, &StreamAnswer},
    Free(DORVAN_CLOSE_VIDEO),
    {DORVAN_START_RECORDING, SourceField::DeviceChannel, SourceUse::Record, kRecordChannel, DorvanLogOp::StartRecord,
     &RecordingAnswer},
    Free(DORVAN_STOP_RECORDING),
    {DORVAN_RECORD_TALK_SHOWN, SourceField::Device, SourceUse::Talk, 0, DorvanLogOp::StartRecord, nullptr},
    Free(DORVAN_TALK_CHECK),
    {DORVAN_START_SERVICE_RECORDING, SourceField::DeviceChannel, SourceUse::Record, RecordField::kChannel,
     DorvanLogOp::StartRecord, nullptr},
    Free(DORVAN_STOP_SERVICE_RECORDING),
    // The configuration module's notices: what it changed, no source.
    Free(DORVAN_CONFIG_CHANNELS_CHANGED),
    Free(DORVAN_STORAGE_LOW),
    Free(DORVAN_ZOOM_AGAIN),
    Free(DORVAN_ZOOM_SWITCH),
    Free(DORVAN_MAP_DOWNLOAD_LIST),
    Free(DORVAN_MAP_DOWNLOAD_PICTURE),
    Free(DORVAN_CONFIG_MAPS_CHANGED),
    Free(DORVAN_MODIFY_PASSWORD),
    Free(DORVAN_CLIENT_UPDATE),
    {DORVAN_REBOOT_DEVICE, SourceField::Device, SourceUse::Control, 0, std::nullopt, nullptr},
    {DORVAN_GET_DEVICE_TIME, SourceField::Device, SourceUse::Control, 0, std::nullopt, &DeviceTimeAnswer},
    {DORVAN_SET_DEVICE_TIME, SourceField::DeviceOrNone, SourceUse::Control, 0, std::nullopt,
     &DeviceTimeAnswer},
    {DORVAN_DEVICE_CONFIG_INFO, SourceField::Device, SourceUse::Control, 0, std::nullopt, &ConfigInfoAnswer},
    {DORVAN_RECORD_SEARCH, SourceField::DeviceChannel, SourceUse::Playback, RecordSearchField::kChannel,
     DorvanLogOp::QueryRecord, &SearchAnswer},
    {DORVAN_START_PLAYBACK, SourceField::DeviceChannel, SourceUse::Playback, PlayRequestField::kChannel,
     DorvanLogOp::PlaybackStart, &PlayAnswer},
    Free(DORVAN_PAUSE_PLAYBACK),
    Free(DORVAN_STOP_PLAYBACK),
    Free(DORVAN_SEEK_PLAYBACK),
    // A pane saves the recording it plays: played under the grant that downloads.
    Free(DORVAN_START_SAVE_STREAM),
    Free(DORVAN_STOP_SAVE_STREAM),
    {DORVAN_START_DOWNLOAD, SourceField::DeviceChannel, SourceUse::Download, DownloadField::kChannel,
     DorvanLogOp::DownRecord, &DownloadAnswer},
    Free(DORVAN_STOP_DOWNLOAD),
    {DORVAN_SLICE_PREPARE, SourceField::DeviceChannel, SourceUse::Playback, PlayRequestField::kChannel,
     DorvanLogOp::PlaybackStart, &SliceAnswer},
    Free(DORVAN_SLICE_RELEASE),
    Free(DORVAN_SLICE_PREVIEW),
    Free(DORVAN_SLICE_PLAY_CONTROL),
    // The magnifier shows a part of a pane that already plays.
    Free(DORVAN_ZOOM_RECT),
    Free(DORVAN_PLAYBACK_ZOOM),
    {DORVAN_PTZ_MOVE, SourceField::DeviceChannel, SourceUse::Control, kArg2, std::nullopt, nullptr},
    {DORVAN_PTZ_LENS, SourceField::DeviceChannel, SourceUse::Control, kArg2, std::nullopt, nullptr},
    {DORVAN_PTZ_PRESET, SourceField::DeviceChannel, SourceUse::Control, PresetField::kChannel, std::nullopt,
     &PresetAnswer},
    {DORVAN_PRESET_LIST, SourceField::DeviceChannel, SourceUse::Control, kArg2, std::nullopt, nullptr},
    {DORVAN_CRUISE_LIST, SourceField::DeviceChannel, SourceUse::Control, kArg2, std::nullopt, nullptr},
    {DORVAN_CRUISE_CHANGE, SourceField::DeviceChannel, SourceUse::Control, kArg2, std::nullopt, nullptr},
    {DORVAN_PTZ_POSITION, SourceField::DeviceChannel, SourceUse::Control, kArg2, std::nullopt, nullptr},
    {DORVAN_SWITCH_OUTPUT, SourceField::DeviceChannel, SourceUse::Control, OutputField::kChannel, std::nullopt,
     nullptr, UseEnd::SwitchedOff},
    {DORVAN_START_TALK, SourceField::DeviceChannel, SourceUse::Talk, TalkField::kChannel, DorvanLogOp::TalkOpen,
     &TalkAnswer},
    Free(DORVAN_STOP_TALK),
    {DORVAN_START_TALK_RECORD, SourceField::Device, SourceUse::Talk, 0, DorvanLogOp::StartRecord, nullptr},
    Free(DORVAN_STOP_TALK_RECORD),
    // To a gateway's address, not a source.
    Free(DORVAN_ALARM_TEXT),
    // Alarms forwarded to receivers, and their confirmations.
    {DORVAN_TUNNEL_ALARM, SourceField::AlarmForward, SourceUse::See, 0, DorvanLogOp::AlarmSendNote, nullptr},
    {DORVAN_TUNNEL_ALARM_VERIFY, SourceField::AlarmForward, SourceUse::See, 0, DorvanLogOp::AlarmSendNote, nullptr},
    {DORVAN_TV_WALL_OPERATE, SourceField::WallText, SourceUse::Wall, 0, DorvanLogOp::WallPacket, nullptr,
     UseEnd::WallEmptied},
    {DORVAN_STOP_SERVER_OUTPUT, SourceField::Server, SourceUse::Control, 0, DorvanLogOp::WallPacket, nullptr,
     UseEnd::Always},
    Free(DORVAN_TV_WALL_CONFIG),
    Free(DORVAN_TV_WALL_PICTURE),
    Free(DORVAN_TALK_NOTICE),
    Free(DORVAN_CONFIG_TV_WALLS_CHANGED),
    {DORVAN_FACE_DETECT_ON, SourceField::DeviceChannel, SourceUse::Live, kArg2, DorvanLogOp::FaceStart, nullptr},
};

// A rule added out of order stops the build instead of making the binary search miss codes at run
// time. Equal neighbours pass this test, and the search would then find the first of them.
static_assert(std::is_sorted(std::begin(kRules), std::end(kRules),
                             [](const tagRequestRule& a, const tagRequestRule& b) { return a.code < b.code; }),
              "the rules are looked up by code");

// The operation-log lines (1000-1041, 1102) tell what was done: nothing to do.
constexpr tagRequestRule kLogLine = Free(0);

// Callers pass -1 as the channel when they mean the device as a whole.
tagSourceRef DeviceRef(const tagLogicMsg& request, int channel)
{
    tagSourceRef source;
    source.kind = SourceRefKind::Device;
    source.id = request.GetDeviceId();
    source.channel = channel;
    return source;
}

} // namespace

// The pointer leads into static storage: it stays valid, and the caller must not free it.
const tagRequestRule* FindRequestRule(int32_t code)
{
    // Log codes are tested before the table and share one rule whose code is 0, so a caller must
    // keep the request's own code and not read it back from the rule.
    if (IsDorvanOperationLog(code))
        return &kLogLine;
    const auto* end = std::end(kRules);
    // The search stops at the first rule whose code is not smaller. For a code between two rules
    // that is the larger one, and past the last rule it is the end, so both tests below are needed
    // before the rule is returned.
    const auto* rule =
        std::lower_bound(std::begin(kRules), end, code, [](const tagRequestRule& r, int32_t c) { return r.code < c; });
    return rule != end && rule->code == code ? rule : nullptr;
}

// The span views the static table itself. The shared rule of the log lines is not in it.
std::span<const tagRequestRule> RequestRules()
{
    return kRules;
}

// Goes by the field and not by the code, so a new rule with either of these fields counts as
// handing over a block at once.
bool HandsOverTunnelText(const tagRequestRule& rule)
{
    return rule.field == SourceField::WallText || rule.field == SourceField::AlarmForward;
}

bool EndsUse(const tagRequestRule& rule, const tagLogicMsg& request)
{
    switch (rule.ends) {
    case UseEnd::Never:
        return false;
    case UseEnd::Always:
        return true;
    case UseEnd::SwitchedOff:
        // With 0 in kOn the request ends a use; with 1, or any other value, it counts as beginning
        // one.
        return request.GetInt(OutputField::kOn) == 0;
    case UseEnd::WallEmptied: {
        const std::optional<tagWallText> wall =
            ReadWallText(request.GetInt(TunnelField::kReceiver), TunnelBlockText(request));
        // A text that cannot be read counts as not ending a use, so it gets no passage as a stop.
        return wall && wall->EndsUse();
    }
    }
    // Reached only when ends holds a value outside the enum; the request then counts as beginning
    // a use.
    return false;
}

// An empty list and nullopt must not be confused: the first asks for no grant, the second means
// refusal. The device and server cases give at most one need with the rule's use, while the two
// Tunnel texts give the needs read from the text, whatever use the rule names.
std::optional<std::vector<tagSourceNeed>> SourcesOf(const tagRequestRule& rule, const tagLogicMsg& request)
{
    switch (rule.field) {
    case SourceField::None:
        return std::vector<tagSourceNeed>{};
    case SourceField::DeviceChannel:
        // The offset comes from the rule: for DORVAN_OPEN_VIDEO it is 12, so the channel is the
        // request's arg2.
        return std::vector<tagSourceNeed>{{DeviceRef(request, request.GetInt(rule.channelOffset)), rule.use}};
    case SourceField::Device:
        return std::vector<tagSourceNeed>{{DeviceRef(request, -1), rule.use}};
    case SourceField::DeviceOrNone:
        // Without this test an empty id would become a need for a device with no name, and not a
        // request free of any source.
        if (request.GetDeviceId().empty())
            return std::vector<tagSourceNeed>{};
        return std::vector<tagSourceNeed>{{DeviceRef(request, -1), rule.use}};
    case SourceField::Server:
        return std::vector<tagSourceNeed>{{tagSourceRef{SourceRefKind::Server, request.GetDeviceId(), -1, false}, rule.use}};
    case SourceField::WallText: {
        // The text is read afresh here and again in EndsUse, so it must still be in its block when
        // either is called.
        const std::optional<tagWallText> wall =
            ReadWallText(request.GetInt(TunnelField::kReceiver), TunnelBlockText(request));
        return wall ? std::optional(wall->needs) : std::nullopt;
    }
    case SourceField::AlarmForward:
        return ReadForwardText(request.GetInt(TunnelField::kReceiver), TunnelBlockText(request));
    }
    // A field value outside the enum ends here and is treated like an unreadable source.
    return std::nullopt;
}
