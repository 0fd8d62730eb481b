#pragma once

// Window-free rules of the linkage rule editor and its pages: the source
// kinds and alarm types of a rule, the types a source already uses, the
// chooser's boxes, the set a save stores, the action bits of the check
// cells and the placing of linked channels by alarm video window.

#include "alarm/engine/AlarmRecords.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

// tagAlarmRelate::devtype.
enum RelateSourceKind : int
{
    kRelateDevice = 1,        // a device that is not a network camera
    kRelateIpc = 2,
    kRelateChannel = 3,
    kRelateInput = 4,
    kRelateZone = 5,
    kRelateHost = 6,
    kRelateIdms = 7,
    kRelateIdmsChannel = 8,
};

// tagAlarmRelate::alarmtype; 7..31 are the iDms types.
enum RelateAlarmType : int
{
    kRelateLoss = 1,
    kRelateCover = 2,
    kRelateMotion = 3,
    kRelateExternal = 4,
    kRelateDisconnect = 5,
    kRelateFirstIdms = 7,
};

// tagAlarmRelate::nparam2 action bits.
constexpr int kActionSound = 0x1;
constexpr int kActionPage = 0x2;
constexpr int kActionMap = 0x4;
constexpr int kActionTvWall = 0x8;

using RelateMap = std::map<int, tagAlarmRelate>;

// The used-type record: 0 motion, 1 cover, 2 loss, 3 external or zone, 4 disconnection.
using UsedTypes = std::array<int, 5>;
// One flag per iDms rule type: 0 disconnection, n for alarmtype n + 6.
constexpr int kIdmsRuleTypes = 26;
using UsedIdmsTypes = std::array<char, kIdmsRuleTypes>;

// Rule source kind of an organisation node type (FLNodeType); 0 for a node
// that is no rule source.
int RelateKindOfNode(int nodeType, bool ipc);

// A service alarm kind (1 loss, 2 input, 3 motion, 4 cover, 7 disconnection)
// as a rule's alarmtype; 0 for any other.
int ServiceKindToAlarmType(int serviceKind);
// An iDms alarm code as a rule's alarmtype: 7 disconnection, below 100
// nothing (0), else its iDms slot.
int IdmsCodeToAlarmType(int code);

// The language key of a rule's "AlarmType" cell; empty for an iDms name
// (slot alarmtype - 7) or a type the kind does not show.
std::wstring AlarmTypeTextKey(int devtype, int alarmtype);
// True when the cell shows the iDms name of alarmtype - 7.
bool ShowsIdmsName(int devtype, int alarmtype);

UsedTypes CollectUsedTypes(const RelateMap& rules, const char* devid, int chlindex, int devtype);
bool HasFreeType(int devtype, const UsedTypes& used);
UsedIdmsTypes CollectUsedIdmsTypes(const RelateMap& rules, const char* devid, int chlindex);
bool HasFreeIdmsType(const UsedIdmsTypes& used);

// The rule for exactly this source and type, or nullptr.
const tagAlarmRelate* FindRule(const RelateMap& rules, const char* devid, int chlindex, int devtype, int alarmtype);

// The chooser's six boxes: 0 "Detect", 1 "Cover", 2 "Lose", 3 "Disconnect",
// 4 "Host", 5 "External".
constexpr int kTypeBoxes = 6;
enum TypeBox : int
{
    kBoxDetect = 0,
    kBoxCover = 1,
    kBoxLose = 2,
    kBoxDisconnect = 3,
    kBoxHost = 4,
    kBoxExternal = 5,
};
struct tagTypeChoice
{
    std::array<int, kTypeBoxes> values{};
    std::array<int, kTypeBoxes> enabled{};
    // 1 show "Disconnect", 0 hide it, -1 leave it as it is.
    int showDisconnect = -1;
};
int TypeBoxToAlarmType(int box);
tagTypeChoice LoadTypeChoice(int devtype, const UsedTypes& used);
// Ticks the box answering a service alarm on that kind of source; the box
// index or -1. A used box keeps its disabled state, so it creates nothing.
int PreselectType(tagTypeChoice& choice, int devtype, int serviceKind);
// The alarm types the ticked, enabled boxes create, in box order.
std::vector<int> ChosenAlarmTypes(const tagTypeChoice& choice);

// The set a save stores: the rules in id order, a later rule for a source
// and type already kept left out.
AlarmRelateList KeptRelations(const RelateMap& rules);

// nparam2 with its four action bits from the check cells.
int ActionBits(int nparam2, int sound, int page, int map, int tvWall);

// The global setting (by its alarmtype key) whose actions a rule's alarm
// runs with, as the engine picks it for the rule's source.
int GlobalKeyOfRule(const tagAlarmRelate& rule);

// New TV-wall targets keep the reserved value of an old target with the same
// server and screen.
void KeepTvWallReserved(const std::vector<tagRelateTvWall>& old, std::vector<tagRelateTvWall>& fresh);

// The rules a click on a tree node selects: the node's rule source kind
// (device nodes match kinds 1 and 2), its id and number.
bool RuleBelongsToNode(const tagAlarmRelate& rule, int nodeKind, const char* devid, int chlindex);

// Linked channels placed by alarm video window: ids 1..4 name their window;
// any other id (5 and more, and ids of 0 or less, which name no window)
// takes the first window still free and is renumbered to it; with all four
// taken it is dropped. fill(row, channel) shows a channel in a row and says
// whether it could; a later channel for a window replaces the earlier one.
using ChannelRowFill = std::function<bool(int row, tagRelateChannel& channel)>;
std::map<int, tagRelateChannel> PlaceChannelsByWindow(const std::vector<tagRelateChannel>& channels,
                                                      const ChannelRowFill& fill);

// tagRelateChannel::nparam2 with bits 0..3 from the light, assist and record cells.
int ChannelBits(int nparam2, int light, int assist1, int assist2, int record);

