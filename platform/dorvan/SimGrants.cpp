#include "platform/dorvan/detail/SimGrants.h"

#include "platform/dorvan/DorvanRecords.h"

namespace {

const tagSimGrant* GrantOf(const tagSimUser& user, const std::string& id)
{
    for (const tagSimGrant& grant : user.grants)
        if (grant.deviceId == id)
            return &grant;
    return nullptr;
}

bool Bit(uint32_t mask, int number)
{
    return number >= 0 && number < 32 && ((mask >> number) & 1u) != 0;
}

} // namespace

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
    if (channel < 0 || kind == DORVAN_ALARM_DISCONNECT || kind == DORVAN_ALARM_DISK_FULL ||
        kind == DORVAN_ALARM_DISK_ERROR)
        return true;
    if (kind == DORVAN_ALARM_INPUT)
        return Bit(grant->inputs, channel);
    return Bit(grant->channels, channel) && (grant->live || grant->playback || grant->control);
}

bool SimMayArm(const tagSimUser& user, const std::string& id, int channel, int alarmCode, int deviceClass)
{
    if (user.admin)
        return true;
    const tagSimGrant* grant = GrantOf(user, id);
    if (!grant || !grant->control)
        return false;
    if (deviceClass != DORVAN_CLASS_DEVICE || channel < 0)
        return true;
    return alarmCode == DORVAN_ALARM_INPUT ? Bit(grant->inputs, channel) : Bit(grant->channels, channel);
}

bool SimMayControl(const tagSimUser& user, const std::string& deviceId, int channel)
{
    if (user.admin)
        return true;
    const tagSimGrant* grant = GrantOf(user, deviceId);
    return grant && grant->control && Bit(grant->channels, channel);
}
