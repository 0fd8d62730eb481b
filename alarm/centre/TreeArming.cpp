/*
 * Answers three questions for a node of the organisation tree: what is armed below it, what the
 * user may arm, and which sources a command would reach. The Query functions merge the answers of
 * the engine into an ArmFlagSet, from which BuildTreeArmMenu makes the menu entries. A chosen
 * command becomes an alarm kind through TreeArmKindOfCommand, and PlanTreeArm collects the sources
 * and hosts for that kind. The plan leaves out what the user has no right to and what an active
 * task already holds. Nothing is armed here; the plan is only returned.
 */
#include "alarm/centre/TreeArming.h"

#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/SourceAccess.h"

#include <cstring>

namespace {

// The group tells the query which sort of unit the id belongs to. Channels and alarm inputs of a
// device share group 1.
constexpr int kGroupDevice = 1;
constexpr int kGroupHost = 2;
constexpr int kGroupIdms = 3;
// Source classes, as stored in devtype of a task's sources. They are a different numbering from
// the alarm kinds below: 2 is an IPC as a class but the external alarm as a kind.
constexpr int kClassIpc = 2;
constexpr int kClassChannel = 3;
constexpr int kClassInput = 4;
constexpr int kClassHost = 5;
constexpr int kClassIdmsChannel = 7;
// Alarm kinds, as returned by TreeArmKindOfCommand. PlanTreeArm relies on their ranges: below 8
// for devices, 8 for hosts, from 100 for iDms units.
constexpr int kKindExternal = 2;
constexpr int kKindHost = 8;
constexpr int kFirstIdmsKind = 100;

// A flag once 1 stays 1; "not applicable" only replaces "not answered".
void NotApplicable(int& flag)
{
    if (flag == -1)
        flag = 2;
}

// Also turns "not applicable" back into 0. Over several nodes a flag therefore ranks 1 over 0 over
// 2 over -1: a recorder without inputs leaves the external flag at 2, a later one with unarmed
// inputs makes it 0, and an armed input makes it 1 for good.
void Clear(int& flag)
{
    if (flag != 1)
        flag = 0;
}

// Only a return of 1 counts as an answer. Callers must test answered before they use the states,
// because a query that failed gives them no meaning.
tagAlarmStateFlags Ask(const ArmStateQuery& query, const char* id, int channel, int group, bool& answered)
{
    tagAlarmStateFlags states{};
    answered = query(id, channel, group, states) == 1;
    return states;
}

// Sets flags and never clears them, so calls for several channels add up to "armed on at least
// one". The two switches pick the fields that belong to the source asked: a channel and an input
// may have the same number and are asked in the same group.
void TakeDeviceStates(const tagAlarmStateFlags& states, ArmFlagSet& flags, bool video, bool external)
{
    if (video) {
        if (states.videoLoss)
            flags.basic[ARM_FLAG_LOSS] = 1;
        if (states.videoCover)
            flags.basic[ARM_FLAG_COVER] = 1;
        if (states.motion)
            flags.basic[ARM_FLAG_MOTION] = 1;
    }
    if (external && states.externalInput)
        flags.basic[ARM_FLAG_EXTERNAL] = 1;
}

// Serves as a stop for the query loops: a flag at 1 does not go back, so once all three are 1
// further queries cannot change them.
bool VideoAllArmed(const ArmFlagSet& flags)
{
    return flags.basic[ARM_FLAG_LOSS] == 1 && flags.basic[ARM_FLAG_COVER] == 1 && flags.basic[ARM_FLAG_MOTION] == 1;
}

// Maps a running flag index onto the four bands, of which the first three hold 9, 12 and 2
// entries: index 10 is idmsBand2[1], index 22 is idmsBand3[1], index 25 is idmsBand4[2].
// IdmsCodeOfCommand splits at the same places, and the two must change together.
uint8_t IdmsState(const tagAlarmStateFlags& states, int index)
{
    if (index < 9)
        return states.idmsBand1[index];
    if (index < 21)
        return states.idmsBand2[index - 9];
    if (index < 23)
        return states.idmsBand3[index - 21];
    return states.idmsBand4[index - 23];
}

void TakeIdmsStates(const tagAlarmStateFlags& states, ArmFlagSet& flags)
{
    for (int i = 0; i < kIdmsFlagCount; ++i)
        if (IdmsState(states, i))
            flags.idms[i] = 1;
}

// The directory indexes the parents of channels and zones; an alarm input
// knows its own.
CFLXmlNode* ParentOf(COrganizationDirectory& directory, CFLXmlNode* node)
{
    CFLXmlNode* parent = directory.FindParent(node);
    return parent ? parent : node->parent;
}

// Null when the node has no parent or the parent is not a device; the callers test for it.
CFLDevice* ParentDevice(COrganizationDirectory& directory, CFLXmlNode* node)
{
    return dynamic_cast<CFLDevice*>(ParentOf(directory, node));
}

const char* ParentDeviceId(COrganizationDirectory& directory, CFLXmlNode* node)
{
    CFLDevice* device = ParentDevice(directory, node);
    return device ? device->deviceId : nullptr;
}

bool IsIpc(const CFLDevice& device)
{
    return std::strcmp(device.deviceType, "IPC") == 0;
}

// Returns channel numbers, not the keys of the map, since the number is what both the access check
// and the engine's query take.
std::vector<int> SeenChannels(const CFLDevice& device)
{
    std::vector<int> seen;
    for (const auto& [index, channel] : device.channels)
        if (CSourceAccess::Channel(device, channel->channelNumber, SourceUse::See))
            seen.push_back(channel->channelNumber);
    return seen;
}

std::vector<int> SeenInputs(const CFLDevice& device)
{
    std::vector<int> seen;
    for (const auto& [index, input] : device.alarmInputs)
        if (CSourceAccess::AlarmInput(device, input->alarmNumber, SourceUse::See))
            seen.push_back(input->alarmNumber);
    return seen;
}

// Kind 2 goes to alarm inputs alone and every other kind to anything but inputs. So a motion
// command (3) on a recorder skips its inputs, and an external one skips its channels.
bool KindReaches(int kind, int deviceClass)
{
    return kind == kKindExternal ? deviceClass == kClassInput : deviceClass != kClassInput;
}

// Drops a source silently when an active task holds it or the kind does not fit. The user's right
// is not tested here; the Plan functions that call it do so first.
void AddTarget(TreeArmPlan& plan, const AlarmTaskMap& tasks, int kind, const char* id, int channel, int deviceClass)
{
    if (IsHeldByActiveTask(tasks, id, channel, deviceClass) || !KindReaches(kind, deviceClass))
        return;
    plan.sources.push_back({id, channel, deviceClass});
}

// A command reaches only what the user may arm: his channels and inputs of
// a device he controls.
void PlanChannel(TreeArmPlan& plan, const AlarmTaskMap& tasks, int kind, const CFLDevice& device, int number,
                 int deviceClass)
{
    if (CSourceAccess::Channel(device, number, SourceUse::Arm))
        AddTarget(plan, tasks, kind, device.deviceId, number, deviceClass);
}

void PlanInput(TreeArmPlan& plan, const AlarmTaskMap& tasks, int kind, const CFLDevice& device, int number)
{
    if (CSourceAccess::AlarmInput(device, number, SourceUse::Arm))
        AddTarget(plan, tasks, kind, device.deviceId, number, kClassInput);
}

void PlanDevice(TreeArmPlan& plan, CFLDevice* device, int kind, const AlarmTaskMap& tasks)
{
    // An IPC is planned as one source, channel 0 of class 2, and its channel and input maps are
    // not walked. The class must match the one in the tasks, or the test for an active task would
    // miss it.
    if (IsIpc(*device)) {
        PlanChannel(plan, tasks, kind, *device, 0, kClassIpc);
        return;
    }
    for (const auto& [index, channel] : device->channels)
        PlanChannel(plan, tasks, kind, *device, channel->channelNumber, kClassChannel);
    for (const auto& [index, input] : device->alarmInputs)
        PlanInput(plan, tasks, kind, *device, input->alarmNumber);
}

// A host is armed over its zones: only one he controls.
void PlanHost(TreeArmPlan& plan, CFLAlarmHost* host, const AlarmTaskMap& tasks)
{
    if (CSourceAccess::Host(*host, SourceUse::Control) && !IsHostHeldByActiveTask(tasks, host->hostId))
        plan.hosts.emplace_back(host->hostId);
}

void PlanIdmsChannel(TreeArmPlan& plan, const AlarmTaskMap& tasks, int kind, const CFLiDms& unit, int number)
{
    if (CSourceAccess::IDmsChannel(unit, number, SourceUse::Arm))
        AddTarget(plan, tasks, kind, unit.iDmsId, number, kClassIdmsChannel);
}

// Goes through the sub-departments first, then through one sort of unit chosen by the kind: iDms
// units from 100, hosts at 8, devices otherwise. A node whose type does not fit its map is
// skipped.
void PlanDepartment(TreeArmPlan& plan, CFLXmlNode* department, int kind, const AlarmTaskMap& tasks)
{
    for (const auto& [index, child] : department->departments)
        PlanDepartment(plan, child, kind, tasks);
    if (kind >= kFirstIdmsKind) {
        for (const auto& [index, node] : department->iDmsUnits)
            if (auto* unit = dynamic_cast<CFLiDms*>(node))
                for (const auto& [number, channel] : unit->channels)
                    PlanIdmsChannel(plan, tasks, kind, *unit, channel->channelNumber);
        return;
    }
    if (kind == kKindHost) {
        // Set before any host is judged, so an empty host list with hasHost true means that hosts
        // exist but were all left out, by right or by an active task.
        if (!department->alarmHosts.empty())
            plan.hasHost = true;
        for (const auto& [index, node] : department->alarmHosts)
            if (auto* host = dynamic_cast<CFLAlarmHost*>(node))
                PlanHost(plan, host, tasks);
        return;
    }
    for (const auto& [index, node] : department->devices)
        if (auto* device = dynamic_cast<CFLDevice*>(node))
            PlanDevice(plan, device, kind, tasks);
}

}  // namespace

// Merges the state of one node into flags, which may already hold the results of other nodes; the
// caller decides what they start from. nodeType must tell the true type of the node, because most
// casts below are used without a null test. Flags that a case does not touch keep their value, and
// at -1 the menu leaves them out.
void QueryNodeArmFlags(COrganizationDirectory& directory, CFLXmlNode* node, ArmFlagSet& flags,
                       const ArmStateQuery& query)
{
    int* f = flags.basic;
    bool answered = false;
    switch (node->nodeType) {
    case FL_NODE_DEVICE: {
        auto* device = dynamic_cast<CFLDevice*>(node);
        if (IsIpc(*device)) {
            for (int flag : {ARM_FLAG_LOSS, ARM_FLAG_COVER, ARM_FLAG_MOTION, ARM_FLAG_EXTERNAL})
                Clear(f[flag]);
            // One query at channel 0 answers for an IPC's video and external alarms together.
            const tagAlarmStateFlags states = Ask(query, device->deviceId, 0, kGroupDevice, answered);
            if (answered)
                TakeDeviceStates(states, flags, true, true);
            break;
        }
        // Only his channels and inputs tick the menu: the others are neither
        // shown nor armed for him.
        const std::vector<int> channels = SeenChannels(*device);
        const std::vector<int> inputs = SeenInputs(*device);
        // No visible channel makes the video entries not applicable, which hides them, unless an
        // earlier node has already given them a 0 or 1.
        if (channels.empty()) {
            for (int flag : {ARM_FLAG_COVER, ARM_FLAG_LOSS, ARM_FLAG_MOTION})
                NotApplicable(f[flag]);
        } else {
            for (int flag : {ARM_FLAG_COVER, ARM_FLAG_LOSS, ARM_FLAG_MOTION})
                Clear(f[flag]);
            for (int channel : channels) {
                if (VideoAllArmed(flags))
                    break;
                const tagAlarmStateFlags states = Ask(query, device->deviceId, channel, kGroupDevice, answered);
                // A channel that gives no answer leaves the flags at 0, so the entries appear
                // without a tick instead of vanishing.
                if (answered)
                    TakeDeviceStates(states, flags, true, false);
            }
        }
        if (inputs.empty()) {
            NotApplicable(f[ARM_FLAG_EXTERNAL]);
        } else {
            Clear(f[ARM_FLAG_EXTERNAL]);
            for (int input : inputs) {
                if (f[ARM_FLAG_EXTERNAL] == 1)
                    break;
                // The input's number goes through the same call as a channel's, so only the
                // external field of the answer is taken; the video fields would speak of a
                // channel.
                const tagAlarmStateFlags states = Ask(query, device->deviceId, input, kGroupDevice, answered);
                if (answered)
                    TakeDeviceStates(states, flags, false, true);
            }
        }
        break;
    }
    case FL_NODE_CHANNEL: {
        NotApplicable(f[ARM_FLAG_EXTERNAL]);
        for (int flag : {ARM_FLAG_COVER, ARM_FLAG_LOSS, ARM_FLAG_MOTION})
            Clear(f[flag]);
        const char* deviceId = ParentDeviceId(directory, node);
        // Without a parent device there is nobody to ask; the video flags stay as Clear left them,
        // and the entries are still shown.
        if (!deviceId)
            break;
        const tagAlarmStateFlags states =
            Ask(query, deviceId, dynamic_cast<CFLChannel*>(node)->channelNumber, kGroupDevice, answered);
        if (answered)
            TakeDeviceStates(states, flags, true, false);
        break;
    }
    case FL_NODE_ALARM: {
        for (int flag : {ARM_FLAG_COVER, ARM_FLAG_LOSS, ARM_FLAG_MOTION})
            NotApplicable(f[flag]);
        Clear(f[ARM_FLAG_EXTERNAL]);
        const char* deviceId = ParentDeviceId(directory, node);
        if (!deviceId)
            break;
        const tagAlarmStateFlags states =
            Ask(query, deviceId, dynamic_cast<CFLAlarm*>(node)->alarmNumber, kGroupDevice, answered);
        if (answered)
            TakeDeviceStates(states, flags, false, true);
        break;
    }
    case FL_NODE_ALARM_HOST: {
        auto* host = dynamic_cast<CFLAlarmHost*>(node);
        for (int flag : {ARM_FLAG_COVER, ARM_FLAG_LOSS, ARM_FLAG_MOTION, ARM_FLAG_EXTERNAL})
            NotApplicable(f[flag]);
        // A host without zones has nothing to arm or by-pass. With zones only the host flag is
        // worked out here; the by-pass belongs to the single zone and is left as it came.
        if (host->channels.empty()) {
            NotApplicable(f[ARM_FLAG_HOST]);
            NotApplicable(f[ARM_FLAG_BYPASS]);
            break;
        }
        Clear(f[ARM_FLAG_HOST]);
        for (const auto& [index, zone] : host->channels) {
            const tagAlarmStateFlags states = Ask(query, host->hostId, zone->channelNumber, kGroupHost, answered);
            // For a host's zone externalInput means armed, and one armed zone is enough to tick
            // the whole host, so the loop ends there.
            if (answered && states.externalInput) {
                f[ARM_FLAG_HOST] = 1;
                break;
            }
        }
        break;
    }
    case FL_NODE_HOST_CHANNEL: {
        for (int flag : {ARM_FLAG_COVER, ARM_FLAG_LOSS, ARM_FLAG_MOTION, ARM_FLAG_EXTERNAL, ARM_FLAG_HOST})
            NotApplicable(f[flag]);
        Clear(f[ARM_FLAG_BYPASS]);
        auto* host = dynamic_cast<CFLAlarmHost*>(ParentOf(directory, node));
        if (!host)
            break;
        const tagAlarmStateFlags states =
            Ask(query, host->hostId, dynamic_cast<CFLHostChannel*>(node)->channelNumber, kGroupHost, answered);
        // For a single zone anyAlarm is read as its by-pass state, while the host case above reads
        // externalInput for arming.
        if (answered && states.anyAlarm)
            f[ARM_FLAG_BYPASS] = 1;
        break;
    }
    case FL_NODE_IDMS: {
        auto* unit = dynamic_cast<CFLiDms*>(node);
        if (unit->channels.empty()) {
            for (int& flag : flags.idms)
                NotApplicable(flag);
            break;
        }
        for (int& flag : flags.idms)
            Clear(flag);
        for (const auto& [index, channel] : unit->channels) {
            // Despite its name this tells whether all flags are 1: Clear has left only 0 and 1 in
            // them, so "not 0" means armed. Once that holds, the remaining channels cannot add
            // anything and are not asked.
            bool allAnswered = true;
            for (int flag : flags.idms)
                allAnswered = allAnswered && flag != 0;
            if (allAnswered)
                break;
            const tagAlarmStateFlags states = Ask(query, unit->iDmsId, channel->channelNumber, kGroupIdms, answered);
            if (answered)
                TakeIdmsStates(states, flags);
        }
        break;
    }
    case FL_NODE_IDMS_CHANNEL: {
        for (int& flag : flags.idms)
            Clear(flag);
        // When the parent is no iDms unit, the flags keep what Clear left, so the entries are
        // offered without a tick.
        auto* unit = dynamic_cast<CFLiDms*>(ParentOf(directory, node));
        if (!unit)
            break;
        const tagAlarmStateFlags states =
            Ask(query, unit->iDmsId, dynamic_cast<CFLiDmsChannel*>(node)->channelNumber, kGroupIdms, answered);
        if (answered)
            TakeIdmsStates(states, flags);
        break;
    }
    default: break;
    }
}

// Takes the sub-departments first and works on the same flags throughout, so the result covers the
// whole subtree. The category picks the sort of unit: 0 devices, 1 alarm hosts, 2 iDms units; any
// other value changes nothing.
void QueryDepartmentArmFlags(COrganizationDirectory& directory, CFLXmlNode* department, int category,
                             ArmFlagSet& flags, const ArmStateQuery& query)
{
    for (const auto& [index, child] : department->departments)
        QueryDepartmentArmFlags(directory, child, category, flags, query);
    // The department's units he sees: the organisation holds the others too.
    const int* f = flags.basic;
    switch (category) {
    case 0:
        for (const auto& [index, node] : department->devices) {
            // Tested before each device, since the sub-departments may already have set all four
            // flags; that saves queries without changing the result.
            if (VideoAllArmed(flags) && f[ARM_FLAG_EXTERNAL] == 1)
                break;
            auto* device = dynamic_cast<CFLDevice*>(node);
            if (device && CSourceAccess::Device(*device, SourceUse::See))
                QueryNodeArmFlags(directory, device, flags, query);
        }
        break;
    case 1:
        for (const auto& [index, node] : department->alarmHosts) {
            if (f[ARM_FLAG_HOST] == 1 && f[ARM_FLAG_BYPASS] == 1)
                break;
            auto* host = dynamic_cast<CFLAlarmHost*>(node);
            if (host && CSourceAccess::Host(*host, SourceUse::See))
                QueryNodeArmFlags(directory, host, flags, query);
        }
        break;
    case 2:
        for (const auto& [index, node] : department->iDmsUnits) {
            auto* unit = dynamic_cast<CFLiDms*>(node);
            if (!unit || !CSourceAccess::IDms(*unit, SourceUse::See))
                continue;
            QueryNodeArmFlags(directory, unit, flags, query);
            if (flags.idms[0] != 0)
                break;
        }
        break;
    default: break;
    }
}

// Flags at 2 or -1 give no entry. An entry the user may not use stays in the list, with the
// negated answer of mayArm in its last field. With motion 1, loss 0 and external 2 the result is a
// ticked motion entry, an unticked loss entry and no external one.
std::vector<TreeMenuItem> BuildTreeArmMenu(const ArmFlagSet& flags, const std::function<bool(UINT command)>& mayArm,
                                            const std::vector<CString>& idmsNames)
{
    struct Basic
    {
        UINT id;
        const wchar_t* text;
        int flag;
    };
    static const Basic kBasic[] = {
        {TREE_ARM_MOTION, L"Moving Detect", ARM_FLAG_MOTION}, {TREE_ARM_LOSS, L"Video Lose", ARM_FLAG_LOSS},
        {TREE_ARM_COVER, L"VideoShelter", ARM_FLAG_COVER},    {TREE_ARM_EXTERNAL, L"OuterAlarm", ARM_FLAG_EXTERNAL},
        {TREE_ARM_HOST, L"HostAlarm", ARM_FLAG_HOST},         {TREE_ARM_BYPASS, L"Bypass", ARM_FLAG_BYPASS},
    };
    std::vector<TreeMenuItem> items;
    auto add = [&](UINT id, const CString& text, int flag) {
        if (flag == 2 || flag == -1)
            return;
        items.push_back({id, text, flag == 1, !mayArm(id)});
    };
    for (const Basic& basic : kBasic)
        add(basic.id, basic.text, flags.basic[basic.flag]);
    // Names are matched to flags by index; if the list of names is shorter, the entry is still
    // added, with an empty text.
    for (int i = 0; i < kIdmsFlagCount; ++i)
        add(TREE_ARM_IDMS_FIRST + i, i < static_cast<int>(idmsNames.size()) ? idmsNames[i] : CString(),
            flags.idms[i]);
    return items;
}

// Gives each band its own hundred: index 0 becomes 100, 9 becomes 200, 21 becomes 300 and 23
// becomes 400, so index 10 is 201. An id outside the iDms commands gives 0, which stands for "no
// kind".
int IdmsCodeOfCommand(UINT id)
{
    if (id < TREE_ARM_IDMS_FIRST || id >= TREE_ARM_IDMS_FIRST + kIdmsFlagCount)
        return 0;
    const int index = static_cast<int>(id - TREE_ARM_IDMS_FIRST);
    if (index < 9)
        return 100 + index;
    if (index < 21)
        return 200 + index - 9;
    if (index < 23)
        return 300 + index - 21;
    return 400 + index - 23;
}

// The kinds do not follow the order of the menu. A command without a case of its own is tried as
// an iDms command and yields 0 if it is none.
int TreeArmKindOfCommand(UINT id)
{
    switch (id) {
    case TREE_ARM_LOSS: return 1;
    case TREE_ARM_COVER: return 4;
    case TREE_ARM_MOTION: return 3;
    case TREE_ARM_EXTERNAL: return kKindExternal;
    case TREE_ARM_HOST: return kKindHost;
    default: return IdmsCodeOfCommand(id);
    }
}

// Judges a source by its id and class, without a tree node. An unknown id, an unknown class or a
// null id gives false. For a host the channel plays no part, since the right to control the host
// decides.
bool MayArmSource(COrganizationDirectory& directory, const char* id, int channel, int deviceClass, int kind)
{
    if (id == nullptr)
        return false;
    switch (deviceClass) {
    case kClassIpc:
    case kClassChannel:
    case kClassInput: {
        CFLDevice* device = directory.FindDevice(id);
        if (!device)
            return false;
        // An IPC has one class for both uses, so the kind decides here: for an external alarm its
        // right is checked as that of an input, otherwise as that of a channel.
        const bool input = deviceClass == kClassInput || (deviceClass == kClassIpc && kind == kKindExternal);
        return input ? CSourceAccess::AlarmInput(*device, channel, SourceUse::Arm)
                     : CSourceAccess::Channel(*device, channel, SourceUse::Arm);
    }
    case kClassHost: {
        CFLAlarmHost* host = directory.FindAlarmHost(id);
        return host && CSourceAccess::Host(*host, SourceUse::Control);
    }
    case kClassIdmsChannel: {
        CFLiDms* unit = directory.FindIDms(id);
        return unit && CSourceAccess::IDmsChannel(*unit, channel, SourceUse::Arm);
    }
    default: return false;
    }
}

// Tells whether a command may be offered on a node. For a single unit or source the access right
// alone decides, and the command is looked at only for a department or the organisation. As in
// QueryNodeArmFlags, nodeType must match the true type.
bool MayArmNode(COrganizationDirectory& directory, CFLXmlNode* node, UINT command)
{
    switch (node->nodeType) {
    case FL_NODE_ORGANIZATION:
    case FL_NODE_DEPARTMENT: {
        // The by-pass acts on a zone alone.
        const int kind = TreeArmKindOfCommand(command);
        // Kind 0 has to stop here. PlanDepartment would send it on to the devices, where
        // KindReaches lets it through for every source but inputs, and the command would seem
        // allowed.
        if (kind == 0)
            return false;
        // A trial plan: the command is allowed if at least one source or host below the node would
        // be reached. The empty task map keeps active tasks out of the question, so the real plan
        // can still come out empty when tasks hold everything.
        const TreeArmPlan plan = PlanTreeArm(directory, node, kind, AlarmTaskMap());
        return !plan.sources.empty() || !plan.hosts.empty();
    }
    case FL_NODE_DEVICE: return CSourceAccess::Device(*dynamic_cast<CFLDevice*>(node), SourceUse::Arm);
    case FL_NODE_CHANNEL: {
        CFLDevice* device = ParentDevice(directory, node);
        return device && CSourceAccess::Channel(*device, dynamic_cast<CFLChannel*>(node)->channelNumber,
                                                SourceUse::Arm);
    }
    case FL_NODE_ALARM: {
        CFLDevice* device = ParentDevice(directory, node);
        return device && CSourceAccess::AlarmInput(*device, dynamic_cast<CFLAlarm*>(node)->alarmNumber,
                                                   SourceUse::Arm);
    }
    case FL_NODE_ALARM_HOST: return CSourceAccess::Host(*dynamic_cast<CFLAlarmHost*>(node), SourceUse::Control);
    case FL_NODE_HOST_CHANNEL: {
        auto* host = dynamic_cast<CFLAlarmHost*>(ParentOf(directory, node));
        return host && CSourceAccess::HostZone(*host, dynamic_cast<CFLHostChannel*>(node)->channelNumber,
                                               SourceUse::Bypass);
    }
    case FL_NODE_IDMS: return CSourceAccess::IDms(*dynamic_cast<CFLiDms*>(node), SourceUse::Arm);
    case FL_NODE_IDMS_CHANNEL: {
        auto* unit = dynamic_cast<CFLiDms*>(ParentOf(directory, node));
        return unit && CSourceAccess::IDmsChannel(*unit, dynamic_cast<CFLiDmsChannel*>(node)->channelNumber,
                                                  SourceUse::Arm);
    }
    default: return false;
    }
}

// Needs the by-pass right on the zone itself. A null or unknown host id gives false.
bool MayBypassZone(COrganizationDirectory& directory, const char* hostId, int zone)
{
    CFLAlarmHost* host = hostId ? directory.FindAlarmHost(hostId) : nullptr;
    return host && CSourceAccess::HostZone(*host, zone, SourceUse::Bypass);
}

// All three values must match in one source of a task whose used is 1. An entry for channel 2 of
// class 3 does not hold input 2 of class 4 on the same device. The id must not be null, as strcmp
// reads it.
bool IsHeldByActiveTask(const AlarmTaskMap& tasks, const char* id, int channel, int deviceClass)
{
    for (const auto& [taskId, task] : tasks) {
        if (task.used != 1)
            continue;
        for (const tagAlarmParam& source : task.channels)
            if (std::strcmp(source.devid, id) == 0 && source.chlindex == channel && source.devtype == deviceClass)
                return true;
    }
    return false;
}

// The channel is ignored on purpose of the match: a single entry of class 5 with this id in an
// active task holds the whole host, because a host is armed over all its zones.
bool IsHostHeldByActiveTask(const AlarmTaskMap& tasks, const char* hostId)
{
    for (const auto& [taskId, task] : tasks) {
        if (task.used != 1)
            continue;
        for (const tagAlarmParam& source : task.channels)
            if (source.devtype == kClassHost && std::strcmp(source.devid, hostId) == 0)
                return true;
    }
    return false;
}

// Changes neither the tree nor the tasks. A kind that does not fit the node gives an empty plan,
// for instance a motion command on a host or an iDms kind on a device. Sources follow in the order
// of the organisation's maps.
TreeArmPlan PlanTreeArm(COrganizationDirectory& directory, CFLXmlNode* node, int kind, const AlarmTaskMap& tasks)
{
    TreeArmPlan plan;
    switch (node->nodeType) {
    case FL_NODE_ORGANIZATION:
    case FL_NODE_DEPARTMENT: PlanDepartment(plan, node, kind, tasks); break;
    case FL_NODE_DEVICE:
        if (kind < kKindHost)
            PlanDevice(plan, dynamic_cast<CFLDevice*>(node), kind, tasks);
        break;
    case FL_NODE_CHANNEL:
        // Both conditions matter: a channel without a parent device has no id to be armed under,
        // and kinds from 8 up belong to hosts and iDms units.
        if (CFLDevice* device = ParentDevice(directory, node); device && kind < kKindHost)
            PlanChannel(plan, tasks, kind, *device, dynamic_cast<CFLChannel*>(node)->channelNumber, kClassChannel);
        break;
    case FL_NODE_ALARM:
        if (CFLDevice* device = ParentDevice(directory, node); device && kind < kKindHost)
            PlanInput(plan, tasks, kind, *device, dynamic_cast<CFLAlarm*>(node)->alarmNumber);
        break;
    case FL_NODE_ALARM_HOST:
        if (kind == kKindHost) {
            // Set even if PlanHost then leaves the host out, so the caller can tell a refused or
            // held host from a node without one.
            plan.hasHost = true;
            PlanHost(plan, dynamic_cast<CFLAlarmHost*>(node), tasks);
        }
        break;
    case FL_NODE_IDMS:
        // A unit is planned channel by channel, each with its own right, so the plan may hold just
        // some of its channels.
        if (auto* unit = dynamic_cast<CFLiDms*>(node); unit && kind >= kFirstIdmsKind)
            for (const auto& [number, channel] : unit->channels)
                PlanIdmsChannel(plan, tasks, kind, *unit, channel->channelNumber);
        break;
    case FL_NODE_IDMS_CHANNEL:
        if (auto* unit = dynamic_cast<CFLiDms*>(ParentOf(directory, node)); unit && kind >= kFirstIdmsKind)
            PlanIdmsChannel(plan, tasks, kind, *unit, dynamic_cast<CFLiDmsChannel*>(node)->channelNumber);
        break;
    default: break;
    }
    return plan;
}
