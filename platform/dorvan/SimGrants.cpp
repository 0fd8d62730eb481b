/*
 * Decides what a user may see, arm, watch or control. An administrator passes each check at once;
 * others need a grant for the device id, and then, depending on the question, its live, playback
 * or control flag and a bit in its channel or input mask. The functions just read the user and the
 * world, and a missing grant means no.
 */
#include "platform/dorvan/detail/SimGrants.h"

#include "platform/dorvan/DorvanRecords.h"

#include <cstdlib>

namespace {

// The first grant for an id counts if there are several. The pointer goes into the user's own
// list, so it lasts as long as that list is unchanged.
const tagSimGrant* GrantOf(const tagSimUser& user, const std::string& id)
{
    for (const tagSimGrant& grant : user.grants)
        if (grant.deviceId == id)
            return &grant;
    return nullptr;
}

// The range is tested first because shifting by a negative number or by 32 and more is undefined.
// Mask 5 admits numbers 0 and 2.
bool Bit(uint32_t mask, int number)
{
    return number >= 0 && number < 32 && ((mask >> number) & 1u) != 0;
}

} // namespace

bool SimSeesSource(const tagSimUser& user, const std::string& id)
{
    return user.admin || GrantOf(user, id) != nullptr;
}

bool SimSeesAlarm(const tagSimUser& user, const CSimWorld& world, const std::string& id, int channel, int kind)
{
    if (user.admin)
        return true;
    const tagSimGrant* grant = GrantOf(user, id);
    if (!grant)
        return false;
    // A host's zones and a unit's channels come with the host or the unit.
    if (!world.FindDevice(id))
        return true;
    // These alarms concern the device as a whole, so having a grant for it is enough.
    if (channel < 0 || kind == DORVAN_ALARM_DISCONNECT || kind == DORVAN_ALARM_DISK_FULL ||
        kind == DORVAN_ALARM_DISK_ERROR)
        return true;
    if (kind == DORVAN_ALARM_INPUT)
        return Bit(grant->inputs, channel);
    // A channel's alarm needs its bit and at least one of the three rights.
    return Bit(grant->channels, channel) && (grant->live || grant->playback || grant->control);
}

bool SimMayArm(const tagSimUser& user, const std::string& id, int channel, int alarmCode, int deviceClass)
{
    if (user.admin)
        return true;
    const tagSimGrant* grant = GrantOf(user, id);
    if (!grant || !grant->control)
        return false;
    // With no single device channel to test, the control right alone decides.
    if (deviceClass != DORVAN_CLASS_DEVICE || channel < 0)
        return true;
    return alarmCode == DORVAN_ALARM_INPUT ? Bit(grant->inputs, channel) : Bit(grant->channels, channel);
}

bool SimMayUse(const tagSimUser& user, const std::string& deviceId, int channel, SimUse use)
{
    if (user.admin)
        return true;
    const tagSimGrant* grant = GrantOf(user, deviceId);
    if (!grant || !Bit(grant->channels, channel))
        return false;
    switch (use) {
    case SimUse::Live: return grant->live;
    case SimUse::Playback: return grant->playback;
    case SimUse::Control: return grant->control;
    }
    // Reached for a value outside the enum, which is refused.
    return false;
}

bool SimMayControl(const tagSimUser& user, const std::string& deviceId, int channel)
{
    return SimMayUse(user, deviceId, channel, SimUse::Control);
}

bool SimMayControlDevice(const tagSimUser& user, const std::string& deviceId)
{
    if (user.admin)
        return true;
    const tagSimGrant* grant = GrantOf(user, deviceId);
    return grant && grant->control;
}

bool SimMayUseServer(const tagSimUser& user, const std::string& serverId)
{
    if (user.admin)
        return true;
    const tagSimGrant* grant = GrantOf(user, serverId);
    return grant && grant->live;
}

// Takes a channel in two forms, "device:number" or a platform id, and asks for the live right on
// the channel it finds.
bool SimMayShowOnWall(const tagSimUser& user, const CSimWorld& world, const std::string& channel)
{
    if (user.admin)
        return true;
    const size_t colon = channel.find(':');
    if (colon != std::string::npos) {
        const std::string number = channel.substr(colon + 1);
        char* end = nullptr;
        const long parsed = std::strtol(number.c_str(), &end, 10);
        // The whole text after the colon must be a number: "cam:3" means channel 3 of "cam", while
        // "cam:3x" and "cam:" are refused.
        return !number.empty() && *end == 0 && SimMayUse(user, channel.substr(0, colon), static_cast<int>(parsed),
                                                         SimUse::Live);
    }
    // A platform channel id: the device channel of that id, or an IP camera
    // named by its device id.
    const int id = std::atoi(channel.c_str());
    std::string deviceId;
    int number = -1;
    // The number stays -1 until something matches; later devices are then skipped, so the first
    // match counts. An IP camera is taken as its channel 0.
    world.ForEachDevice([&](const tagSimDevice& device) {
        if (number >= 0)
            return;
        if (device.type == "IPC" && device.id == channel) {
            deviceId = device.id;
            number = 0;
            return;
        }
        for (const tagSimChannel& c : device.channels)
            if (id != 0 && c.id == id && number < 0) {
                deviceId = device.id;
                number = c.number;
            }
    });
    return number >= 0 && SimMayUse(user, deviceId, number, SimUse::Live);
}
