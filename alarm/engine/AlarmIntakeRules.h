#pragma once

#include "alarm/engine/AlarmRecords.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/LogicMsg.h"

#include <cstdint>
#include <ctime>
#include <string>

// Window-free rules of alarm intake: kind indexes, the global setting's key,
// the rule match, and the requests of the linkage (preset, outputs, alarm
// recording) byte for byte.

// Kind indexes of the alarm centre's categories the engine keys on.
enum AlarmKindIndex : int
{
    kKindVideoLoss = 1,
    kKindCover = 2,
    kKindMotion = 3,
    kKindInput = 4,
    kKindDisconnect = 5,
    kKindHostKey = 6,
    kKindIdmsKey = 7,
    kKindUnknown = 255,
};

// Operations of request 608.
constexpr int kOutputLight = 1;
constexpr int kOutputAssist = 4;
// tagRelateChannel::nparam2 bits.
constexpr int kLinkLight = 0x1;
constexpr int kLinkAssist1 = 0x2;
constexpr int kLinkAssist2 = 0x4;
constexpr int kLinkRecordBit = 0x8;

int AlarmTypeToKindIndex(int code);
int KindIndexToAlarmType(int kind);
// The key of the global setting: the rule's kind, 6 for an alarm host's
// input, 7 for a bank-terminal alarm other than a disconnection.
int GlobalAlarmKey(int ruleKind, int deviceClass);
// Recording kind of the recording plans: 2 video loss, 3 cover, 1 motion,
// 4 input, else 0.
int RecordPlanKind(int kind);
// True when the rule answers the alarm (device id compared by the caller).
bool RelationMatches(const tagAlarmRelate& rule, int channel, int kind, int deviceClass);
// A preset text's number when it lies in 1..128, else 0.
int PresetOfText(const char* point, std::size_t width);

tagLogicMsg BuildPresetRequest(const char* deviceId, int channel, int preset);
tagLogicMsg BuildOutputRequest(const char* deviceId, int channel, int operation, int number, bool on);
// "manual\<device>\<channel>\YYYY_MM_DD_hh_mm_ss.dav" and its time text, both
// in local time.
std::string AlarmRecordFileName(const char* deviceId, int channel, std::time_t start);
std::string AlarmTimeText(std::time_t at);
tagLogicMsg BuildStartAlarmRecord(const char* deviceId, int channel, int kind, int minutes, std::time_t now);
tagLogicMsg BuildStopRecord(const char* deviceId, int channel, std::time_t start);
