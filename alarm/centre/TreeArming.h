#pragma once

// Arming from the alarm centre's device tree without the window: the arm
// flags of a node or a department that tick the tree's menu, the menu built
// from them, and the sources a tree command reaches (those held by an active
// alarm task left out).

#include "core/events/AlarmStateFlags.h"
#include "core/events/AlarmTaskRecords.h"
#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <functional>
#include <string>
#include <vector>

class COrganizationDirectory;
class CFLXmlNode;

// The six basic flags of the set, in their order.
enum ArmFlag : int
{
    ARM_FLAG_COVER = 0,
    ARM_FLAG_LOSS,
    ARM_FLAG_MOTION,
    ARM_FLAG_EXTERNAL,
    ARM_FLAG_HOST,
    ARM_FLAG_BYPASS
};

inline constexpr int kIdmsFlagCount = 25;

// Each flag: -1 not yet answered, 0 not armed, 1 armed, 2 not applicable.
struct ArmFlagSet
{
    int basic[6] = {-1, -1, -1, -1, -1, -1};
    int idms[kIdmsFlagCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// The states of a source: 1 answered (flags written where answered), -1 not.
// Groups: 1 device sources, 2 host zones (with bypass), 3 iDms channels.
using ArmStateQuery = std::function<int(const char* id, int channel, int group, tagAlarmStateFlags& flags)>;

// Fills the flags for one node; the flags may hold other nodes' answers.
void QueryNodeArmFlags(COrganizationDirectory& directory, CFLXmlNode* node, ArmFlagSet& flags,
                       const ArmStateQuery& query);
// The same over a department, sub-departments first, for the units of the
// category (0 encoding devices, 1 alarm hosts, 2 iDms units).
void QueryDepartmentArmFlags(COrganizationDirectory& directory, CFLXmlNode* department, int category,
                             ArmFlagSet& flags, const ArmStateQuery& query);

// One item of the tree's arming menu.
struct TreeMenuItem
{
    UINT id = 0;
    CString text;
    bool ticked = false;
    bool greyed = false;
};

// Commands of the basic items.
enum TreeArmCommand : UINT
{
    TREE_ARM_LOSS = 1167,
    TREE_ARM_COVER = 1168,
    TREE_ARM_MOTION = 1169,
    TREE_ARM_EXTERNAL = 1170,
    TREE_ARM_HOST = 1171,
    TREE_ARM_BYPASS = 1172,
    TREE_ARM_IDMS_FIRST = 5074
};

// The items left by the flags (1 ticks, 0 leaves, 2 or -1 removes), each
// greyed unless `mayArm` offers its command; the texts are translation keys,
// the iDms names given.
std::vector<TreeMenuItem> BuildTreeArmMenu(const ArmFlagSet& flags, const std::function<bool(UINT command)>& mayArm,
                                            const std::vector<CString>& idmsNames);

// The iDms alarm code of a tree menu command 5074..5098 (the 25 codes in the
// flags' order); 0 for any other command.
int IdmsCodeOfCommand(UINT id);
// The alarm kind a tree menu command arms: 1, 4, 3, 2, 8 or an iDms code; 0
// for the by-pass and any other command.
int TreeArmKindOfCommand(UINT id);

// One source as the engine's tree task keeps it.
struct TreeArmTarget
{
    std::string id;
    int channel = 0;
    // 2 IPC, 3 video channel, 4 alarm input, 7 iDms channel.
    int deviceClass = 0;
    bool operator==(const TreeArmTarget&) const = default;
};

// Whether the user may arm and disarm the source for the alarm kind, by the
// classes of the engine's tasks: 2 IPC (channel 0; its external alarm is its
// input 0), 3 video channel, 4 alarm input, 5 alarm host (the host over its
// zones), 7 iDms channel. A source the directory does not hold is not his.
bool MayArmSource(COrganizationDirectory& directory, const char* id, int channel, int deviceClass, int kind);
// Whether the tree's arming command acts on the node for the user: on a
// department (or the root), whether it reaches something under it he may
// arm, as the command itself would; on a source, whether he may arm it (a
// host's zone: by-pass it).
bool MayArmNode(COrganizationDirectory& directory, CFLXmlNode* node, UINT command);
// Whether the user may by-pass the zone of the host.
bool MayBypassZone(COrganizationDirectory& directory, const char* hostId, int zone);

// Whether an active task (used 1) holds the source.
bool IsHeldByActiveTask(const AlarmTaskMap& tasks, const char* id, int channel, int deviceClass);
// Whether an active task holds the alarm host as a whole (an entry of type 5, whatever its channel).
bool IsHostHeldByActiveTask(const AlarmTaskMap& tasks, const char* hostId);

// What a tree command reaches under a node: the sources for the kind, and
// for kind 8 the alarm hosts (ids) not held by an active task.
struct TreeArmPlan
{
    std::vector<TreeArmTarget> sources;
    std::vector<std::string> hosts;
    bool hasHost = false;
};
TreeArmPlan PlanTreeArm(COrganizationDirectory& directory, CFLXmlNode* node, int kind, const AlarmTaskMap& tasks);
