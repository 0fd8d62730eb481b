/*
 * Decides whether a node is listed in the tree, from the user's rights and, when alarmOnly is 1,
 * from current alarm states. IsNodeShown picks the rule by node kind; for a department the rule
 * calls IsNodeShown again on its children, so a department is listed only if something beneath it
 * is. The searches stop at the first hit. Nothing is cached, so with the alarm filter on, a call
 * may ask the module many times.
 */
#include "organisation/tree/DeviceTreeFill.h"

#include "organisation/model/SourceAccess.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeEnv.h"
#include "organisation/tree/TreeFillSteps.h"

#include <initializer_list>

namespace {

bool ChannelShown(const CFLDevice& device, int number, int mode, int alarmOnly)
{
    // The alarm test comes first and can only hide: a channel with an alarm still needs the right
    // for its mode. Modes other than live and playback fall through to the See right.
    if (alarmOnly == 1 && QueryAlarmState(0, number, FieldText(device.deviceId).c_str()) == 0)
        return false;
    if (mode == TREE_MODE_LIVE)
        return CSourceAccess::Channel(device, number, SourceUse::Live);
    if (mode == TREE_MODE_PLAYBACK)
        return CSourceAccess::Channel(device, number, SourceUse::Playback);
    return CSourceAccess::Channel(device, number, SourceUse::See);
}

bool InputShown(const CFLDevice& device, int number, int alarmOnly)
{
    if (alarmOnly == 1) {
        // Starts at 0, so without a module there is no alarm and the input is hidden. The kind and
        // device class are those QueryAlarmState uses for class 1.
        char state = 0;
        if (IDorvan* module = TreeModule())
            module->GetAlarmState(FieldText(device.deviceId).c_str(), number, 2, &state, 1);
        if (state == 0)
            return false;
    }
    return CSourceAccess::AlarmInput(device, number, SourceUse::See);
}

bool DeviceShown(const CFLDevice& device, int content, int mode, int alarmOnly)
{
    // An IPC device is judged by its own rights and the alarm state of channel 0, never by its
    // children. Outside live and playback, one of the three rights is enough.
    if (IsIpcDevice(&device)) {
        if (alarmOnly == 1 && QueryAlarmState(0, 0, FieldText(device.deviceId).c_str()) == 0)
            return false;
        const CFLRights& r = device.rights;
        if (mode == TREE_MODE_LIVE)
            return r.liveViewRight != 0;
        if (mode == TREE_MODE_PLAYBACK)
            return r.playbackRight != 0;
        return r.liveViewRight != 0 || r.playbackRight != 0 || r.thirdRight != 0;
    }
    // Another device has no say of its own: it is listed when one of its channels or, for content
    // 2 and 8, one of its alarm inputs is. A device without channels is therefore hidden for other
    // contents.
    for (const auto& [index, channel] : device.channels) {
        if (ChannelShown(device, channel->channelNumber, mode, alarmOnly))
            return true;
    }
    if (content == 2 || content == 8) {
        for (const auto& [index, input] : device.alarmInputs) {
            if (InputShown(device, input->alarmNumber, alarmOnly))
                return true;
        }
    }
    return false;
}

bool HostShown(const CFLAlarmHost& host, int alarmOnly)
{
    if (alarmOnly == 1) {
        char state = 0;
        // The host is asked as a whole with -2 in place of a channel number, and with device class
        // 2.
        if (IDorvan* module = TreeModule())
            module->GetAlarmState(FieldText(host.hostId).c_str(), -2, 2, &state, 2);
        if (state == 0)
            return false;
    }
    // No right is tested for a host; having at least one channel is enough.
    return !host.channels.empty();
}

bool AnyShown(const CFLXmlNode::NodeMap& children, int content, int mode, int family, int alarmOnly)
{
    for (const auto& [index, child] : children) {
        if (IsNodeShown(child, content, mode, family, alarmOnly))
            return true;
    }
    return false;
}

// The family narrows what counts: 1 leaves out devices and iDms units, 2 leaves out devices and
// alarm hosts, 0 leaves out hosts and units. With content 2, family 1 looks at hosts only, while
// family 3 looks at devices, hosts and units. Servers depend on content 4 alone. The same filters
// go down to the departments below, which are searched last because that is the recursive part.
bool DepartmentShown(const CFLXmlNode& department, int content, int mode, int family, int alarmOnly)
{
    if (family != 1 && family != 2 && AnyShown(department.devices, content, mode, family, alarmOnly))
        return true;
    if (content == 4 && AnyShown(department.servers, content, mode, family, alarmOnly))
        return true;
    if ((content == 2 || content == 8 || content == 16) && family != 0) {
        if (family != 2 && AnyShown(department.alarmHosts, content, mode, family, alarmOnly))
            return true;
        if (family != 1 && AnyShown(department.iDmsUnits, content, mode, family, alarmOnly))
            return true;
    }
    return AnyShown(department.departments, content, mode, family, alarmOnly);
}

} // namespace

bool IsNodeShown(CFLXmlNode* node, int content, int mode, int family, int alarmOnly)
{
    switch (NodeKind(node)) {
    case FL_NODE_DEPARTMENT:
        return DepartmentShown(*node, content, mode, family, alarmOnly);
    case FL_NODE_DEVICE:
        if (auto* device = dynamic_cast<CFLDevice*>(node))
            return DeviceShown(*device, content, mode, alarmOnly);
        return false;
    case FL_NODE_SERVER:
        if (auto* server = dynamic_cast<CFLServer*>(node)) {
            // Mode, family and the alarm filter play no part for a server: one permitted channel
            // lists it.
            for (const auto& [index, channel] : server->channels) {
                if (CSourceAccess::ServerChannel(*server, channel->channelNumber))
                    return true;
            }
        }
        return false;
    case FL_NODE_ALARM_HOST:
        if (auto* host = dynamic_cast<CFLAlarmHost*>(node))
            return HostShown(*host, alarmOnly);
        return false;
    case FL_NODE_IDMS:
        if (auto* unit = dynamic_cast<CFLiDms*>(node)) {
            for (const auto& [index, channel] : unit->channels) {
                if (IDmsChannelListed(*unit, *channel, alarmOnly))
                    return true;
            }
        }
        return false;
    // Channels and the organisation node also end here, so they count as not shown when passed in
    // directly.
    default:
        return false;
    }
}

BYTE QueryAlarmState(int alarmClass, int channel, const char* id)
{
    IDorvan* module = TreeModule();
    if (module == nullptr || id == nullptr)
        return 0;
    // Returns the first state that is not 0, so the order of the kinds is their precedence. For
    // class 0, if kind 3 gives 0 and kind 4 gives 2, the result is 2 and kind 1 is never asked.
    // The state is reset for each kind, so a call that writes nothing counts as no alarm.
    auto first = [&](std::initializer_list<int> kinds, int deviceClass) -> BYTE {
        for (int kind : kinds) {
            char state = 0;
            module->GetAlarmState(id, channel, kind, &state, deviceClass);
            if (state != 0)
                return static_cast<BYTE>(state);
        }
        return 0;
    };
    switch (alarmClass) {
    case 0:
        return first({3, 4, 1}, 1);
    case 1:
        return first({2}, 1);
    case 2:
        return first({2}, 2);
    case 3:
        // A unit without any alarm costs all 25 queries, which matters when this is called for
        // many channels.
        return first({100, 101, 102, 103, 104, 105, 106, 107, 108, 200, 201, 202, 203, 204, 205, 206, 207,
                      208, 209, 210, 211, 300, 301, 400, 401},
                     3);
    default:
        return 0;
    }
}
