/*
 * Holds the rules for editing alarm linkages as free functions that keep no state between calls.
 * Node kinds and service codes are first translated into rule kinds and alarm types; the used
 * types of a source are then collected from the existing rules and turned into check boxes, from
 * which ChosenAlarmTypes derives the types to create. Further functions drop duplicate rules,
 * merge switch bits without losing the other bits, and assign channels to the four alarm windows.
 */
#include "alarm/engine/RelateEditRules.h"

#include "alarm/engine/AlarmArming.h"
#include "alarm/engine/AlarmIntakeRules.h"

#include "core/events/IdmsAlarm.h"
#include "platform/dorvan/OrgNode.h"

#include <cstring>
#include <set>
#include <tuple>

namespace {

// Compares at most 32 bytes, so an id that fills its field without a terminator is handled too.
bool SameId(const char* a, const char* b)
{
    return std::strncmp(a, b, 32) == 0;
}

// A source is the device id, channel index and device type together; the same id under another
// type is a different source.
bool SameSource(const tagAlarmRelate& rule, const char* devid, int chlindex, int devtype)
{
    return SameId(rule.devid, devid) && rule.chlindex == chlindex && rule.devtype == devtype;
}

// Used-type index of a rule's alarmtype, -1 for others.
int UsedIndexOf(int alarmtype)
{
    // These slots are shared knowledge: CollectUsedTypes sets them, while HasFreeType and
    // LoadTypeChoice read them by number.
    switch (alarmtype) {
    case kRelateMotion:
        return 0;
    case kRelateCover:
        return 1;
    case kRelateLoss:
        return 2;
    case kRelateExternal:
        return 3;
    case kRelateDisconnect:
        return 4;
    default:
        return -1;
    }
}

} // namespace

// The ipc flag matters only for device nodes. A result of 0 means that the node cannot be the
// source of a rule.
int RelateKindOfNode(int nodeType, bool ipc)
{
    switch (nodeType) {
    case FL_NODE_DEVICE:
        return ipc ? kRelateIpc : kRelateDevice;
    case FL_NODE_CHANNEL:
        return kRelateChannel;
    case FL_NODE_ALARM:
        return kRelateInput;
    case FL_NODE_HOST_CHANNEL:
        return kRelateZone;
    case FL_NODE_ALARM_HOST:
        return kRelateHost;
    case FL_NODE_IDMS:
        return kRelateIdms;
    case FL_NODE_IDMS_CHANNEL:
        return kRelateIdmsChannel;
    default:
        return 0;
    }
}

// Kinds outside the table give 0, meaning no alarm type. PreselectType reads kinds 1, 3 and 4 in
// the same sense.
int ServiceKindToAlarmType(int serviceKind)
{
    switch (serviceKind) {
    case 1:
        return kRelateLoss;
    case 2:
        return kRelateExternal;
    case 3:
        return kRelateMotion;
    case 4:
        return kRelateCover;
    case 7:
        return kRelateDisconnect;
    default:
        return 0;
    }
}

int IdmsCodeToAlarmType(int code)
{
    // Code 7 has to be tested before the lower limit, which would otherwise turn it into 0.
    if (code == 7)
        return kRelateDisconnect;
    if (code < 100)
        return 0;
    return AlarmCodeToIndex(code);
}

// True for exactly those types of an IDMS channel for which AlarmTypeTextKey returns an empty key.
bool ShowsIdmsName(int devtype, int alarmtype)
{
    return devtype == kRelateIdmsChannel && alarmtype != kRelateDisconnect;
}

// For most source kinds the device type alone decides the text; alarmtype counts only for cameras
// and the two channel kinds.
std::wstring AlarmTypeTextKey(int devtype, int alarmtype)
{
    switch (devtype) {
    case kRelateDevice:
    case kRelateHost:
    case kRelateIdms:
        return L"Disconnect";
    case kRelateInput:
        return L"External";
    case kRelateZone:
        return L"Host";
    case kRelateIpc:
    case kRelateChannel:
        switch (alarmtype) {
        case kRelateLoss:
            return L"Lose";
        case kRelateCover:
            return L"Cover";
        case kRelateMotion:
            return L"Detect";
        case kRelateDisconnect:
            return L"Disconnect";
        default:
            return L"";
        }
    case kRelateIdmsChannel:
        return alarmtype == kRelateDisconnect ? L"Disconnect" : L"";
    default:
        return L"";
    }
}

UsedTypes CollectUsedTypes(const RelateMap& rules, const char* devid, int chlindex, int devtype)
{
    UsedTypes used{};
    for (const auto& [id, rule] : rules)
        if (SameSource(rule, devid, chlindex, devtype))
            if (const int index = UsedIndexOf(rule.alarmtype); index >= 0)
                used[static_cast<size_t>(index)] = 1;
    return used;
}

// Tests only the slots that the source kind offers. A channel with slots 0, 1 and 2 used is full,
// while a camera in the same state can still take a disconnect rule in slot 4.
bool HasFreeType(int devtype, const UsedTypes& used)
{
    switch (devtype) {
    case kRelateDevice:
    case kRelateHost:
    case kRelateIdms:
        return !used[4];
    case kRelateIpc:
        return !used[0] || !used[1] || !used[2] || !used[4];
    case kRelateChannel:
        return !used[0] || !used[1] || !used[2];
    case kRelateInput:
    case kRelateZone:
        return !used[3];
    default:
        return false;
    }
}

UsedIdmsTypes CollectUsedIdmsTypes(const RelateMap& rules, const char* devid, int chlindex)
{
    UsedIdmsTypes used{};
    for (const auto& [id, rule] : rules) {
        if (!SameSource(rule, devid, chlindex, kRelateIdmsChannel))
            continue;
        // Disconnect has slot 0 and other types their number minus 6, so such a type 9 maps to
        // slot 3. Results outside the array are ignored.
        const int flag = rule.alarmtype == kRelateDisconnect ? 0 : rule.alarmtype - 6;
        if (flag >= 0 && flag < kIdmsRuleTypes)
            used[static_cast<size_t>(flag)] = 1;
    }
    return used;
}

bool HasFreeIdmsType(const UsedIdmsTypes& used)
{
    for (char flag : used)
        if (!flag)
            return true;
    return false;
}

// Returns a pointer into the given map, valid only as long as that rule stays in it; null when
// nothing matches.
const tagAlarmRelate* FindRule(const RelateMap& rules, const char* devid, int chlindex, int devtype, int alarmtype)
{
    for (const auto& [id, rule] : rules)
        if (SameSource(rule, devid, chlindex, devtype) && rule.alarmtype == alarmtype)
            return &rule;
    return nullptr;
}

int TypeBoxToAlarmType(int box)
{
    // The last two boxes both stand for an external alarm, one for device inputs and one for zones
    // of an alarm host.
    static constexpr int kTypes[kTypeBoxes] = {kRelateMotion, kRelateCover,    kRelateLoss,
                                               kRelateDisconnect, kRelateExternal, kRelateExternal};
    return box >= 0 && box < kTypeBoxes ? kTypes[box] : 0;
}

// A type that already has a rule is loaded ticked and disabled, a free one clear and enabled.
// Boxes that do not apply to the device type keep their defaults.
tagTypeChoice LoadTypeChoice(int devtype, const UsedTypes& used)
{
    tagTypeChoice choice;
    const auto take = [&](int box, int flag) {
        choice.values[static_cast<size_t>(box)] = used[static_cast<size_t>(flag)];
        choice.enabled[static_cast<size_t>(box)] = used[static_cast<size_t>(flag)] ? 0 : 1;
    };
    switch (devtype) {
    case kRelateIpc:
    case kRelateChannel:
        choice.showDisconnect = devtype == kRelateIpc ? 1 : 0;
        take(kBoxDetect, 0);
        take(kBoxCover, 1);
        take(kBoxLose, 2);
        if (devtype == kRelateIpc)
            take(kBoxDisconnect, 4);
        break;
    case kRelateInput:
        take(kBoxExternal, 3);
        break;
    case kRelateZone:
        take(kBoxHost, 3);
        break;
    case kRelateDevice:
    case kRelateHost:
    case kRelateIdms:
        take(kBoxDisconnect, 4);
        break;
    default:
        break;
    }
    return choice;
}

// Picks the box that fits the source and the reported alarm: kind 4 on a camera gives the cover
// box. A plain channel with any kind but 1, 3 or 4 has no match and returns -1. The box is
// returned even if its type was already used.
int PreselectType(tagTypeChoice& choice, int devtype, int serviceKind)
{
    int box = -1;
    switch (devtype) {
    case kRelateIpc:
    case kRelateChannel:
        if (serviceKind == 1)
            box = kBoxLose;
        else if (serviceKind == 3)
            box = kBoxDetect;
        else if (serviceKind == 4)
            box = kBoxCover;
        else if (devtype == kRelateIpc)
            box = kBoxDisconnect;
        break;
    case kRelateInput:
        box = kBoxExternal;
        break;
    case kRelateZone:
        box = kBoxHost;
        break;
    default:
        box = kBoxDisconnect;
        break;
    }
    // The box is ticked and enabled; a used type loaded as ticked and
    // disabled stays disabled, so it creates nothing twice.
    if (box >= 0 && choice.values[static_cast<size_t>(box)] == 0) {
        choice.values[static_cast<size_t>(box)] = 1;
        choice.enabled[static_cast<size_t>(box)] = 1;
    }
    return box;
}

// A box must be both ticked and enabled, which leaves out the types that already have a rule.
std::vector<int> ChosenAlarmTypes(const tagTypeChoice& choice)
{
    std::vector<int> types;
    for (int box = 0; box < kTypeBoxes; ++box)
        if (choice.values[static_cast<size_t>(box)] == 1 && choice.enabled[static_cast<size_t>(box)])
            types.push_back(TypeBoxToAlarmType(box));
    return types;
}

// Keeps the first rule, in map order, for each combination of source and alarm type and skips
// later duplicates.
AlarmRelateList KeptRelations(const RelateMap& rules)
{
    AlarmRelateList kept;
    std::set<std::tuple<std::string, int, int, int>> seen;
    for (const auto& [id, rule] : rules) {
        const std::string devid(rule.devid, strnlen(rule.devid, sizeof rule.devid));
        if (seen.emplace(devid, rule.chlindex, rule.devtype, rule.alarmtype).second)
            kept.push_back(rule);
    }
    return kept;
}

// Replaces the low four bits and keeps the rest: an nparam2 of 0x35 contributes 0x30 before the
// action flags are added.
int ActionBits(int nparam2, int sound, int page, int map, int tvWall)
{
    return (nparam2 & ~0xF) | (sound ? kActionSound : 0) | (page ? kActionPage : 0) | (map ? kActionMap : 0)
           | (tvWall ? kActionTvWall : 0);
}

int GlobalKeyOfRule(const tagAlarmRelate& rule)
{
    // Encoder is the fallback class, so cameras, channels and inputs end up here as well.
    int deviceClass = kClassEncoder;
    if (rule.devtype == kRelateZone || rule.devtype == kRelateHost)
        deviceClass = kClassAlarmHost;
    else if (rule.devtype == kRelateIdms || rule.devtype == kRelateIdmsChannel)
        deviceClass = kClassIdms;
    return GlobalAlarmKey(rule.alarmtype, deviceClass);
}

// Carries the reserved value over to targets with the same device and channel. Targets without an
// earlier counterpart are left as they are; if several match, the last one wins.
void KeepTvWallReserved(const std::vector<tagRelateTvWall>& old, std::vector<tagRelateTvWall>& fresh)
{
    for (tagRelateTvWall& target : fresh)
        for (const tagRelateTvWall& before : old)
            if (before.devid == target.devid && before.chlindex == target.chlindex)
                target.reserved = before.reserved;
}

bool RuleBelongsToNode(const tagAlarmRelate& rule, int nodeKind, const char* devid, int chlindex)
{
    if (!SameId(rule.devid, devid) || rule.chlindex != chlindex)
        return false;
    // Device and camera rules are interchangeable here, so a node of either kind also finds rules
    // stored under the other.
    if (nodeKind == kRelateDevice || nodeKind == kRelateIpc)
        return rule.devtype == kRelateDevice || rule.devtype == kRelateIpc;
    return rule.devtype == nodeKind;
}

// Ids 1 to 4 fix the window; other ids take the first free one. Ids 2, 0 and 7 in that order land
// in windows 2, 1 and 3, provided each fill succeeds. When two channels reach the same window, the
// later successful fill replaces the earlier.
std::map<int, tagRelateChannel> PlaceChannelsByWindow(const std::vector<tagRelateChannel>& channels,
                                                      const ChannelRowFill& fill)
{
    std::map<int, tagRelateChannel> placed;
    bool used[4] = {};
    // Each channel is a copy, so fill may change its names without touching the caller's vector.
    for (tagRelateChannel channel : channels) {
        int row = -1;
        if (channel.id >= 1 && channel.id <= 4) {
            row = channel.id - 1;
        } else {
            for (int free = 0; free < 4 && row < 0; ++free)
                if (!used[free])
                    row = free;
            if (row < 0)
                continue;
            channel.id = row + 1;
        }
        // A failed fill neither stores the channel nor takes the row, so the next channel without
        // a window can still get it.
        if (!fill(row, channel))
            continue;
        placed[row + 1] = channel;
        used[row] = true;
    }
    return placed;
}

// The counterpart of the bit test in SetRowCells. With nparam2 0x12 and only light and record on,
// the result is 0x10 + 0x1 + 0x8 = 0x19.
int ChannelBits(int nparam2, int light, int assist1, int assist2, int record)
{
    return (nparam2 & ~0xF) | (light ? 0x1 : 0) | (assist1 ? 0x2 : 0) | (assist2 ? 0x4 : 0) | (record ? 0x8 : 0);
}
