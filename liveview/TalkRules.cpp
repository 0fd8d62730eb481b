/*
 * Builds the talk request records and derives from a talk block what each talk control shows. The
 * three display functions share one pattern: first whether talk is possible, then whether a talk
 * is being set up, and only for a running talk whether it belongs to the asked device. They change
 * nothing in the block, so a control must be asked again after the block changes.
 */
#include "liveview/TalkRules.h"

#include "platform/dorvan/LogicCodes.h"

#include <cstring>
#include <string_view>

namespace {

struct tagMaker
{
    const char* tag;
    int code;
};

// In the order the tags are compared.
constexpr tagMaker kMakers[] = {{"dahua", 1}, {"hik", 2}, {"blue", 3}, {"axdh", 4},  {"axhk", 5}, {"dali", 6},
                                {"zl", 8},    {"xm", 9},  {"bk", 10},  {"qy", 11},   {"tvt", 12}};

} // namespace

// The comparison is exact and case-sensitive, so a tag in capitals gives 0, the same as a null or
// unlisted one.
int TalkMakerCode(const char* makerTag)
{
    if (!makerTag)
        return 0;
    for (const tagMaker& maker : kMakers)
        if (std::strcmp(makerTag, maker.tag) == 0)
            return maker.code;
    return 0;
}

// The length limit lets an id that fills all 32 bytes without a terminator be compared without
// reading past the field. A null id matches no block.
bool IsTalkDevice(const tagTalkBlock& block, const char* deviceId)
{
    return deviceId && std::strncmp(block.deviceId, deviceId, sizeof block.deviceId) == 0;
}

tagLogicMsg BuildTalkRequest(int code, int kindFlag, int channel, int maker, const std::string& deviceId)
{
    tagLogicMsg request = MakeLogicMsg(code);
    request.SetInt(TalkField::kKind, kindFlag);
    request.SetInt(TalkField::kChannel, channel);
    request.SetInt(TalkField::kMaker, maker);
    // An id is cut to 31 bytes, which leaves room for a terminator in a field as wide as the
    // block's.
    request.SetDeviceId(deviceId.substr(0, std::min<size_t>(deviceId.size(), 31)));
    return request;
}

tagLogicMsg BuildTalkCheckStop(const tagTalkBlock& block, const char* makerTag)
{
    tagLogicMsg request = MakeLogicMsg(DORVAN_STOP_TALK);
    if (block.kind == kDeviceTalk)
        request.SetInt(TalkField::kKind, 1);
    else
        request.SetInt(TalkField::kChannel, block.channel);
    // A null tag becomes an empty one, since a string_view must not be built from a null pointer.
    const std::string_view tag = makerTag ? makerTag : "";
    if (tag == "hik" || tag == "axhk")
        request.SetInt(TalkField::kMaker, 1);
    // strnlen bounds the copy, as the block's id may fill its field without a terminator.
    request.SetDeviceId(std::string(block.deviceId, strnlen(block.deviceId, sizeof block.deviceId)));
    return request;
}

tagLogicMsg BuildAfterTalk(int code, int channel, const std::string& deviceId, int check)
{
    tagLogicMsg request = MakeLogicMsg(code);
    request.SetInt(TalkField::kAfterChannel, channel);
    // Only the talk check carries the check value; for any other code the argument is ignored.
    if (code == DORVAN_TALK_CHECK)
        request.SetInt(TalkField::kCheck, check);
    request.SetDeviceId(deviceId);
    return request;
}

tagLogicMsg BuildTalkRecordRequest(bool shown, int channel, int minutes, const std::string& deviceId,
                                   const std::string& path)
{
    tagLogicMsg request = MakeLogicMsg(shown ? DORVAN_RECORD_TALK_SHOWN : DORVAN_START_TALK_RECORD);
    request.SetInt(TalkField::kAfterChannel, channel);
    request.SetInt64(TalkField::kMinutes, minutes);
    request.SetDeviceId(deviceId);
    request.SetText(TalkField::kPath, TalkField::kPathWidth, path);
    return request;
}

// While a talk runs, only its own device gets the stop item; windows of other devices still offer
// an enabled start.
tagTalkMenuItem TalkMenuItem(bool canTalk, const tagTalkBlock& block, const char* deviceId)
{
    if (!canTalk)
        return {L"StartVoiceTalk", false, false};
    switch (block.state) {
    case TALK_SETTING_UP:
        return {L"VoiceTalkConning", false, false};
    case TALK_RUNNING:
        if (IsTalkDevice(block, deviceId))
            return {L"StopVoiceTalk", true, true};
        return {L"StartVoiceTalk", true, false};
    default:
        return {L"StartVoiceTalk", true, false};
    }
}

// A talk being set up gives -1 for each device, because the block is tested before the ids are
// compared. With a talk running on device A, A's window gets 1 and B's gets 0.
int ToolBarTalkState(bool canTalk, const tagTalkBlock& block, const char* deviceId)
{
    if (!canTalk || block.state == TALK_SETTING_UP)
        return -1;
    return block.state == TALK_RUNNING && IsTalkDevice(block, deviceId) ? 1 : 0;
}

tagPopupTalk PopupTalkItem(bool hasDevice, bool canTalk, const tagTalkBlock& block, const char* deviceId)
{
    if (!hasDevice || !canTalk)
        return {L"Start Talk", false};
    if (block.state == TALK_SETTING_UP)
        return {L"VoiceTalkConning", false};
    if (block.state == TALK_RUNNING && IsTalkDevice(block, deviceId))
        return {L"Close Talk", true};
    return {L"Start Talk", true};
}
