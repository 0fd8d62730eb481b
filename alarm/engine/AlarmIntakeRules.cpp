/*
 * Translates alarm codes to kind indexes and back, decides whether a linkage rule answers an
 * alarm, and fills the preset, output and recording requests that a matched rule leads to. The
 * functions share no state: the kind index from the first mapping is what the key, plan, match and
 * recording functions take as their kind. The start and stop recording requests build their path
 * from device, channel and start time, so the caller has to keep the start time of a recording to
 * be able to stop it.
 */
#include "alarm/engine/AlarmIntakeRules.h"

#include "alarm/engine/AlarmArming.h"
#include "alarm/engine/AlarmText.h"
#include "core/events/IdmsAlarm.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Unlisted codes below this are unknown; from here up they go through AlarmCodeToIndex.
constexpr int kFirstIdmsCode = 100;
constexpr int kLastPreset = 128;
constexpr int kGotoPreset = 1;
constexpr int kRecordKindAlarm = 3;
constexpr int kRecordKindInput = 4;
constexpr int kStopKind = 2;
constexpr int kStopValue = 15;
// Source kinds of the rules (tagAlarmRelate::devtype).
constexpr int kRuleAlarmHost = 6;
constexpr int kRuleHostZone = 5;
constexpr int kRuleIdmsUnit = 7;
constexpr int kRuleIdmsChannel = 8;

std::tm LocalOf(std::time_t at)
{
    std::tm local{};
    localtime_r(&at, &local);
    return local;
}

} // namespace

int AlarmTypeToKindIndex(int code)
{
    // The named codes are tested before the range check, so they keep their fixed index whatever
    // their value. Of the rest, 99 gives kKindUnknown and 100 goes to AlarmCodeToIndex.
    switch (code) {
    case kAlarmVideoLoss:
        return kKindVideoLoss;
    case kAlarmInput:
        return kKindInput;
    case kAlarmMotion:
        return kKindMotion;
    case kAlarmCover:
        return kKindCover;
    case kAlarmDisconnect:
        return kKindDisconnect;
    default:
        return code < kFirstIdmsCode ? kKindUnknown : AlarmCodeToIndex(code);
    }
}

int KindIndexToAlarmType(int kind)
{
    switch (kind) {
    case kKindVideoLoss:
        return kAlarmVideoLoss;
    case kKindInput:
        return kAlarmInput;
    case kKindMotion:
        return kAlarmMotion;
    case kKindCover:
        return kAlarmCover;
    case kKindDisconnect:
        return kAlarmDisconnect;
    default:
        return AlarmIndexToCode(kind);
    }
}

int GlobalAlarmKey(int ruleKind, int deviceClass)
{
    // An alarm host's input (4) becomes 6, while its disconnection stays 5. Bank-terminal motion
    // (3) becomes 7, and its disconnection also stays 5, so disconnections of all classes share
    // one key.
    if (deviceClass == kClassAlarmHost && ruleKind == kKindInput)
        return kKindHostKey;
    if (deviceClass == kClassIdms && ruleKind != kKindDisconnect)
        return kKindIdmsKey;
    return ruleKind;
}

int RecordPlanKind(int kind)
{
    switch (kind) {
    case kKindVideoLoss:
        return 2;
    case kKindCover:
        return 3;
    case kKindMotion:
        return 1;
    case kKindInput:
        return 4;
    default:
        return 0;
    }
}

bool RelationMatches(const tagAlarmRelate& rule, int channel, int kind, int deviceClass)
{
    const bool disconnect = kind == kKindDisconnect;
    switch (deviceClass) {
    case kClassIdms:
        // Channel -1 stands for the unit itself and needs a rule of source kind 7; a disconnected
        // channel such as 2 needs kind 8.
        if (disconnect)
            return rule.chlindex == channel && rule.alarmtype == kind &&
                   rule.devtype == (channel == -1 ? kRuleIdmsUnit : kRuleIdmsChannel);
        return rule.chlindex == channel && rule.alarmtype == kind && rule.devtype == kRuleIdmsChannel;
    case kClassAlarmHost:
        // The alarm's channel is ignored here: a lost host matches only rules stored with index 0.
        if (disconnect)
            return rule.chlindex == 0 && rule.alarmtype == kind && rule.devtype == kRuleAlarmHost;
        return rule.chlindex == channel && rule.alarmtype == kind && rule.devtype == kRuleHostZone;
    default:
        if (disconnect)
            return rule.chlindex == 0 && rule.alarmtype == kind && rule.devtype != kRuleAlarmHost;
        // Excluding zone rules matters because a zone and a camera channel can have the same
        // index.
        return rule.chlindex == channel && rule.alarmtype == kind && rule.devtype != kRuleHostZone;
    }
}

int PresetOfText(const char* point, std::size_t width)
{
    // The copy gives strtol the terminating zero it relies on.
    const std::string text(FieldView(point, width));
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The whole text has to be a number: "12" gives 12, but "12a" and an empty text give 0. An
    // overflowing number comes back from strtol as a limit of long and fails the range test below.
    if (text.empty() || end == text.c_str() || *end != '\0')
        return 0;
    return value >= 1 && value <= kLastPreset ? static_cast<int>(value) : 0;
}

tagLogicMsg BuildPresetRequest(const char* deviceId, int channel, int preset)
{
    tagLogicMsg request = MakeLogicMsg(DORVAN_PTZ_PRESET);
    request.SetInt(PresetField::kOperation, kGotoPreset);
    request.SetInt(PresetField::kChannel, channel);
    request.SetInt64(PresetField::kNumber, preset);
    request.SetDeviceId(deviceId);
    return request;
}

tagLogicMsg BuildOutputRequest(const char* deviceId, int channel, int operation, int number, bool on)
{
    tagLogicMsg request = MakeLogicMsg(DORVAN_SWITCH_OUTPUT);
    request.SetInt(OutputField::kOn, on ? 1 : 0);
    request.SetInt(OutputField::kChannel, channel);
    request.SetInt64(OutputField::kKind, operation);
    // The number tells assist outputs apart, so it is set for that operation alone.
    if (operation == kOutputAssist)
        request.SetInt64(OutputField::kNumber, number);
    request.SetDeviceId(deviceId);
    return request;
}

std::string AlarmRecordFileName(const char* deviceId, int channel, std::time_t start)
{
    const std::tm t = LocalOf(start);
    char name[160];
    // tm_year counts from 1900 and tm_mon from 0, hence the additions: 124 and 0 print as 2024 and
    // 01. A name longer than 159 characters is cut.
    std::snprintf(name, sizeof(name), "manual\\%s\\%d\\%04d_%02d_%02d_%02d_%02d_%02d.dav", deviceId, channel,
                  t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return name;
}

std::string AlarmTimeText(std::time_t at)
{
    const std::tm t = LocalOf(at);
    char text[80];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

tagLogicMsg BuildStartAlarmRecord(const char* deviceId, int channel, int kind, int minutes, std::time_t now)
{
    tagLogicMsg request = MakeLogicMsg(DORVAN_START_SERVICE_RECORDING);
    request.SetInt(RecordField::kChannel, channel);
    // Input alarms record as kind 4 and all others as 3. This is a different numbering from
    // RecordPlanKind, where 3 is cover.
    request.SetInt(RecordField::kKind, kind == kKindInput ? kRecordKindInput : kRecordKindAlarm);
    request.SetInt64(RecordField::kMinutes, minutes);
    request.SetDeviceId(deviceId);
    request.SetPathText(AlarmRecordFileName(deviceId, channel, now));
    request.SetLongText(AlarmTimeText(now));
    return request;
}

tagLogicMsg BuildStopRecord(const char* deviceId, int channel, std::time_t start)
{
    tagLogicMsg request = MakeLogicMsg(DORVAN_STOP_SERVICE_RECORDING);
    request.SetInt(RecordField::kChannel, channel);
    request.SetInt(RecordField::kKind, kStopKind);
    // Here the minutes field carries a fixed value, not a length of time.
    request.SetInt64(RecordField::kMinutes, kStopValue);
    request.SetDeviceId(deviceId);
    // Pass the time given to BuildStartAlarmRecord, not the current one: the name resolves to
    // seconds, so one second's difference already yields another path.
    request.SetPathText(AlarmRecordFileName(deviceId, channel, start));
    request.SetLongText(AlarmTimeText(start));
    return request;
}
