/*
 * Turns a node of the organisation tree into the alarm sources a task can take. CollectSources
 * walks groups downwards and, at a device, unit, host or single channel, builds candidate records
 * through MakeSource. KeepNew then sorts them, drops those the task holds and numbers the rest,
 * and the result is appended to `out`. The task itself is only read, so the caller has to store
 * what it gets. Rights are asked on the way, so a source the user may not use gets no record and
 * no id.
 */
#include "alarm/engine/AlarmTaskSources.h"

#include "alarm/engine/AlarmArming.h"
#include "organisation/model/FLAlarm.h"
#include "organisation/model/FLAlarmHost.h"
#include "organisation/model/FLChannel.h"
#include "organisation/model/FLDepartment.h"
#include "organisation/model/FLDevice.h"
#include "organisation/model/FLiDms.h"
#include "organisation/model/FLiDmsChannel.h"
#include "organisation/model/SourceAccess.h"

#include <algorithm>
#include <cstring>

namespace {

void CopyField(char (&field)[32], const char* text)
{
    // Zeroing the whole field ends the text and also clears the bytes behind it, which HasSource
    // needs because it compares all 32 bytes of an id. A 40-byte text keeps its first 31 bytes.
    // `text` must not be null.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text, strnlen(text, sizeof field - 1));
}

tagAlarmParam MakeSource(int devtype, const char* devid, int chlindex, const char* devname, const char* chlname)
{
    tagAlarmParam source;
    source.devtype = devtype;
    CopyField(source.devid, devid);
    source.chlindex = chlindex;
    CopyField(source.devname, devname);
    CopyField(source.chlname, chlname);
    const bool input = devtype == kSourceInput || devtype == kSourceAlarmHost || devtype == kSourceIdms;
    // Inputs, hosts and iDms channels have one alarm type; channels and whole devices start with
    // motion but may also take video loss and cover.
    source.alarmtype = input ? kArmInput : kArmMotion;
    source.valid = input ? kArmInput : (kArmMotion | kArmVideoLoss | kArmCover);
    return source;
}

tagAlarmParam ChannelSource(CFLDevice& device, CFLChannel& channel)
{
    return MakeSource(kSourceChannel, device.deviceId, channel.channelNumber, device.deviceName, channel.channelName);
}

tagAlarmParam InputSource(CFLDevice& device, CFLAlarm& input)
{
    return MakeSource(kSourceInput, device.deviceId, input.alarmNumber, device.deviceName, input.alarmName);
}

tagAlarmParam HostSource(CFLAlarmHost& host)
{
    return MakeSource(kSourceAlarmHost, host.hostId, host.auxValue2, host.hostName, host.hostName);
}

tagAlarmParam IdmsSource(CFLiDms& unit, CFLiDmsChannel& channel)
{
    return MakeSource(kSourceIdms, unit.iDmsId, channel.channelNumber, unit.iDmsName, channel.channelName);
}

// Numbers every kept source; false (and `kept` empty) when the ids ran out.
bool KeepNew(const tagAlarmTask& task, std::vector<tagAlarmParam> found, std::vector<tagAlarmParam>& kept,
             const SourceIdAllocator& alloc)
{
    // Sorting comes before numbering, so ids are drawn in channel order; equal channel numbers
    // keep the order they were found in.
    std::stable_sort(found.begin(), found.end(),
                     [](const tagAlarmParam& a, const tagAlarmParam& b) { return a.chlindex < b.chlindex; });
    for (tagAlarmParam& source : found) {
        // Tested before alloc, so a source the task holds uses up no id.
        if (HasSource(task, source))
            continue;
        source.id = alloc();
        // A negative id means none are left. The sources numbered so far are dropped, so a list is
        // kept whole or not at all.
        if (source.id < 0) {
            kept.clear();
            return false;
        }
        kept.push_back(source);
    }
    return true;
}

void Append(std::vector<tagAlarmParam>& out, const std::vector<tagAlarmParam>& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

void CollectDevice(CFLDevice& device, const tagAlarmTask& task, std::vector<tagAlarmParam>& out,
                   const SourceIdAllocator& alloc)
{
    std::vector<tagAlarmParam> kept;
    // Four bytes include the terminator, so only the exact type "IPC" matches. Such a device gives
    // one source for itself, under channel 0, instead of its channels and inputs.
    if (std::memcmp(device.deviceType, "IPC", 4) == 0) {
        if (CSourceAccess::Channel(device, 0, SourceUse::Arm))
            KeepNew(task, {MakeSource(kSourceDevice, device.deviceId, 0, device.deviceName, device.deviceName)},
                    kept, alloc);
        Append(out, kept);
        return;
    }
    std::vector<tagAlarmParam> channels;
    for (const auto& [index, channel] : device.channels)
        if (channel && CSourceAccess::Channel(device, channel->channelNumber, SourceUse::Arm))
            channels.push_back(ChannelSource(device, *channel));
    std::vector<tagAlarmParam> inputs;
    for (const auto& [index, input] : device.alarmInputs)
        if (input && CSourceAccess::AlarmInput(device, input->alarmNumber, SourceUse::Arm))
            inputs.push_back(InputSource(device, *input));
    std::vector<tagAlarmParam> keptInputs;
    // Both lists are numbered before either is appended. With five ids left, four new channels and
    // two new inputs add nothing: the second input gets no id, and the channels already in `kept`
    // are left behind.
    if (!KeepNew(task, channels, kept, alloc) || !KeepNew(task, inputs, keptInputs, alloc))
        return;
    Append(out, kept);
    Append(out, keptInputs);
}

void CollectIdms(CFLiDms& unit, const tagAlarmTask& task, std::vector<tagAlarmParam>& out,
                 const SourceIdAllocator& alloc)
{
    std::vector<tagAlarmParam> found;
    for (const auto& [index, channel] : unit.channels)
        if (channel && CSourceAccess::IDmsChannel(unit, channel->channelNumber, SourceUse::Arm))
            found.push_back(IdmsSource(unit, *channel));
    std::vector<tagAlarmParam> kept;
    if (KeepNew(task, found, kept, alloc))
        Append(out, kept);
}

void CollectOne(const tagAlarmTask& task, const tagAlarmParam& source, std::vector<tagAlarmParam>& out,
                const SourceIdAllocator& alloc)
{
    std::vector<tagAlarmParam> kept;
    KeepNew(task, {source}, kept, alloc);
    Append(out, kept);
}

} // namespace

// Names, armed types and ids are not compared, so a renamed device still counts as held. Bytes
// behind the terminator do count, so both device ids need a zeroed tail.
bool HasSource(const tagAlarmTask& task, const tagAlarmParam& source)
{
    return std::any_of(task.channels.begin(), task.channels.end(), [&](const tagAlarmParam& held) {
        return std::memcmp(held.devid, source.devid, sizeof held.devid) == 0 && held.chlindex == source.chlindex &&
               held.devtype == source.devtype;
    });
}

void CollectSources(CFLXmlNode* node, const tagAlarmTask& task, std::vector<tagAlarmParam>& out,
                    const SourceIdAllocator& alloc)
{
    if (node == nullptr)
        return;
    switch (node->GetNodeType()) {
    case FL_NODE_ORGANIZATION:
    case FL_NODE_DEPARTMENT:
        // Children are visited by kind, departments with their whole content first, so ids are
        // handed out in that order. A null child ends at the test above.
        for (const auto& [index, child] : node->departments)
            CollectSources(child, task, out, alloc);
        for (const auto& [index, child] : node->devices)
            CollectSources(child, task, out, alloc);
        for (const auto& [index, child] : node->alarmHosts)
            CollectSources(child, task, out, alloc);
        for (const auto& [index, child] : node->iDmsUnits)
            CollectSources(child, task, out, alloc);
        break;
    // A task arms what it holds: only sources the user may arm go in (a
    // department holds the others too).
    case FL_NODE_DEVICE:
        if (auto* device = dynamic_cast<CFLDevice*>(node); device && CSourceAccess::Device(*device, SourceUse::See))
            CollectDevice(*device, task, out, alloc);
        break;
    case FL_NODE_CHANNEL:
        // The channel's device is its tree parent; under any other parent the node gives nothing.
        // The second cast checks that the class fits the node type before the reference is taken.
        if (auto* device = dynamic_cast<CFLDevice*>(node->parent); device && dynamic_cast<CFLChannel*>(node)) {
            auto& channel = *dynamic_cast<CFLChannel*>(node);
            if (CSourceAccess::Channel(*device, channel.channelNumber, SourceUse::Arm))
                CollectOne(task, ChannelSource(*device, channel), out, alloc);
        }
        break;
    case FL_NODE_ALARM:
        if (auto* device = dynamic_cast<CFLDevice*>(node->parent); device && dynamic_cast<CFLAlarm*>(node)) {
            auto& input = *dynamic_cast<CFLAlarm*>(node);
            if (CSourceAccess::AlarmInput(*device, input.alarmNumber, SourceUse::Arm))
                CollectOne(task, InputSource(*device, input), out, alloc);
        }
        break;
    case FL_NODE_ALARM_HOST:
        // Hosts are tested for the Control right, where the other kinds need Arm.
        if (auto* host = dynamic_cast<CFLAlarmHost*>(node); host && CSourceAccess::Host(*host, SourceUse::Control))
            CollectOne(task, HostSource(*host), out, alloc);
        break;
    case FL_NODE_IDMS:
        if (auto* unit = dynamic_cast<CFLiDms*>(node); unit && CSourceAccess::IDms(*unit, SourceUse::See))
            CollectIdms(*unit, task, out, alloc);
        break;
    case FL_NODE_IDMS_CHANNEL:
        if (auto* unit = dynamic_cast<CFLiDms*>(node->parent); unit && dynamic_cast<CFLiDmsChannel*>(node)) {
            auto& channel = *dynamic_cast<CFLiDmsChannel*>(node);
            if (CSourceAccess::IDms(*unit, SourceUse::See) &&
                CSourceAccess::IDmsChannel(*unit, channel.channelNumber, SourceUse::Arm))
                CollectOne(task, IdmsSource(*unit, channel), out, alloc);
        }
        break;
    default:
        break;
    }
}
