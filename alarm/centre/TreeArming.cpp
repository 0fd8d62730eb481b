#include "alarm/centre/TreeArming.h"

#include "organisation/model/OrganizationDirectory.h"

#include <cstring>

namespace {

constexpr int kGroupDevice = 1;
constexpr int kGroupHost = 2;
constexpr int kGroupIdms = 3;
constexpr int kClassIpc = 2;
constexpr int kClassChannel = 3;
constexpr int kClassInput = 4;
constexpr int kClassHost = 5;
constexpr int kClassIdmsChannel = 7;
constexpr int kKindExternal = 2;
constexpr int kKindHost = 8;
constexpr int kFirstIdmsKind = 100;

// A flag once 1 stays 1; "not applicable" only replaces "not answered".
void NotApplicable(int& flag)
{
    if (flag == -1)
        flag = 2;
}

void Clear(int& flag)
{
    if (flag != 1)
        flag = 0;
}

tagAlarmStateFlags Ask(const ArmStateQuery& query, const char* id, int channel, int group, bool& answered)
{
    tagAlarmStateFlags states{};
    answered = query(id, channel, group, states) == 1;
    return states;
}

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

bool VideoAllArmed(const ArmFlagSet& flags)
{
    return flags.basic[ARM_FLAG_LOSS] == 1 && flags.basic[ARM_FLAG_COVER] == 1 && flags.basic[ARM_FLAG_MOTION] == 1;
}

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

const char* ParentDeviceId(COrganizationDirectory& directory, CFLXmlNode* node)
{
    auto* device = dynamic_cast<CFLDevice*>(ParentOf(directory, node));
    return device ? device->deviceId : nullptr;
}

bool IsIpc(const CFLDevice& device)
{
    return std::strcmp(device.deviceType, "IPC") == 0;
}

bool KindReaches(int kind, int deviceClass)
{
    return kind == kKindExternal ? deviceClass == kClassInput : deviceClass != kClassInput;
}

void AddTarget(TreeArmPlan& plan, const AlarmTaskMap& tasks, int kind, const char* id, int channel, int deviceClass)
{
    if (IsHeldByActiveTask(tasks, id, channel, deviceClass) || !KindReaches(kind, deviceClass))
        return;
    plan.sources.push_back({id, channel, deviceClass});
}

void PlanDevice(TreeArmPlan& plan, CFLDevice* device, int kind, const AlarmTaskMap& tasks)
{
    if (IsIpc(*device)) {
        AddTarget(plan, tasks, kind, device->deviceId, 0, kClassIpc);
        return;
    }
    for (const auto& [index, channel] : device->channels)
        AddTarget(plan, tasks, kind, device->deviceId, channel->channelNumber, kClassChannel);
    for (const auto& [index, input] : device->alarmInputs)
        AddTarget(plan, tasks, kind, device->deviceId, input->alarmNumber, kClassInput);
}

void PlanHost(TreeArmPlan& plan, CFLAlarmHost* host, const AlarmTaskMap& tasks)
{
    if (!IsHostHeldByActiveTask(tasks, host->hostId))
        plan.hosts.emplace_back(host->hostId);
}

void PlanDepartment(TreeArmPlan& plan, CFLXmlNode* department, int kind, const AlarmTaskMap& tasks)
{
    for (const auto& [index, child] : department->departments)
        PlanDepartment(plan, child, kind, tasks);
    if (kind >= kFirstIdmsKind) {
        for (const auto& [index, node] : department->iDmsUnits)
            if (auto* unit = dynamic_cast<CFLiDms*>(node))
                for (const auto& [number, channel] : unit->channels)
                    AddTarget(plan, tasks, kind, unit->iDmsId, channel->channelNumber, kClassIdmsChannel);
        return;
    }
    if (kind == kKindHost) {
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
            const tagAlarmStateFlags states = Ask(query, device->deviceId, 0, kGroupDevice, answered);
            if (answered)
                TakeDeviceStates(states, flags, true, true);
            break;
        }
        if (device->channels.empty()) {
            for (int flag : {ARM_FLAG_COVER, ARM_FLAG_LOSS, ARM_FLAG_MOTION})
                NotApplicable(f[flag]);
        } else {
            for (int flag : {ARM_FLAG_COVER, ARM_FLAG_LOSS, ARM_FLAG_MOTION})
                Clear(f[flag]);
            for (const auto& [index, channel] : device->channels) {
                if (VideoAllArmed(flags))
                    break;
                const tagAlarmStateFlags states =
                    Ask(query, device->deviceId, channel->channelNumber, kGroupDevice, answered);
                if (answered)
                    TakeDeviceStates(states, flags, true, false);
            }
        }
        if (device->alarmInputs.empty()) {
            NotApplicable(f[ARM_FLAG_EXTERNAL]);
        } else {
            Clear(f[ARM_FLAG_EXTERNAL]);
            for (const auto& [index, input] : device->alarmInputs) {
                if (f[ARM_FLAG_EXTERNAL] == 1)
                    break;
                const tagAlarmStateFlags states =
                    Ask(query, device->deviceId, input->alarmNumber, kGroupDevice, answered);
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
        if (host->channels.empty()) {
            NotApplicable(f[ARM_FLAG_HOST]);
            NotApplicable(f[ARM_FLAG_BYPASS]);
            break;
        }
        Clear(f[ARM_FLAG_HOST]);
        for (const auto& [index, zone] : host->channels) {
            const tagAlarmStateFlags states = Ask(query, host->hostId, zone->channelNumber, kGroupHost, answered);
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

void QueryDepartmentArmFlags(COrganizationDirectory& directory, CFLXmlNode* department, int category,
                             ArmFlagSet& flags, const ArmStateQuery& query)
{
    for (const auto& [index, child] : department->departments)
        QueryDepartmentArmFlags(directory, child, category, flags, query);
    const int* f = flags.basic;
    switch (category) {
    case 0:
        for (const auto& [index, device] : department->devices) {
            if (VideoAllArmed(flags) && f[ARM_FLAG_EXTERNAL] == 1)
                break;
            QueryNodeArmFlags(directory, device, flags, query);
        }
        break;
    case 1:
        for (const auto& [index, host] : department->alarmHosts) {
            if (f[ARM_FLAG_HOST] == 1 && f[ARM_FLAG_BYPASS] == 1)
                break;
            QueryNodeArmFlags(directory, host, flags, query);
        }
        break;
    case 2:
        for (const auto& [index, unit] : department->iDmsUnits) {
            QueryNodeArmFlags(directory, unit, flags, query);
            if (flags.idms[0] != 0)
                break;
        }
        break;
    default: break;
    }
}

std::vector<TreeMenuItem> BuildTreeArmMenu(const ArmFlagSet& flags, bool mayArm, const std::vector<CString>& idmsNames)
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
        items.push_back({id, text, flag == 1, !mayArm});
    };
    for (const Basic& basic : kBasic)
        add(basic.id, basic.text, flags.basic[basic.flag]);
    for (int i = 0; i < kIdmsFlagCount; ++i)
        add(TREE_ARM_IDMS_FIRST + i, i < static_cast<int>(idmsNames.size()) ? idmsNames[i] : CString(),
            flags.idms[i]);
    return items;
}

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
        if (const char* deviceId = ParentDeviceId(directory, node); deviceId && kind < kKindHost)
            AddTarget(plan, tasks, kind, deviceId, dynamic_cast<CFLChannel*>(node)->channelNumber, kClassChannel);
        break;
    case FL_NODE_ALARM:
        if (const char* deviceId = ParentDeviceId(directory, node); deviceId && kind < kKindHost)
            AddTarget(plan, tasks, kind, deviceId, dynamic_cast<CFLAlarm*>(node)->alarmNumber, kClassInput);
        break;
    case FL_NODE_ALARM_HOST:
        if (kind == kKindHost) {
            plan.hasHost = true;
            PlanHost(plan, dynamic_cast<CFLAlarmHost*>(node), tasks);
        }
        break;
    case FL_NODE_IDMS:
        if (auto* unit = dynamic_cast<CFLiDms*>(node); unit && kind >= kFirstIdmsKind)
            for (const auto& [number, channel] : unit->channels)
                AddTarget(plan, tasks, kind, unit->iDmsId, channel->channelNumber, kClassIdmsChannel);
        break;
    case FL_NODE_IDMS_CHANNEL:
        if (auto* unit = dynamic_cast<CFLiDms*>(ParentOf(directory, node)); unit && kind >= kFirstIdmsKind)
            AddTarget(plan, tasks, kind, unit->iDmsId, dynamic_cast<CFLiDmsChannel*>(node)->channelNumber,
                      kClassIdmsChannel);
        break;
    default: break;
    }
    return plan;
}
