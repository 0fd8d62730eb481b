#include "organisation/model/SourceAccess.h"

#include "core/base/AutoLock.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/TreeNodes.h"

namespace {

// Alarm types the device service reports that name something other than a
// video channel: an alarm input, the device's connection, its disks.
constexpr int kAlarmExternal = 2;
constexpr int kAlarmDiskFull = 5;
constexpr int kAlarmDiskError = 6;
constexpr int kAlarmDisconnect = 7;
constexpr int kClassHost = 2;
constexpr int kClassIdms = 3;

// Control of a device: voice talk, remote configuration; per channel also
// PTZ and arming.
bool DeviceControl(const IFLDevice& device)
{
    return device.rights.rightValue11 != 0;
}

bool ZoneByte(const CFLAlarmHost& host, int zone, SourceUse use)
{
    const CFLHostRights& r = host.rights;
    switch (use) {
    case SourceUse::Arm: return RightAt(r.hostRightArray1, zone);
    case SourceUse::Disarm: return RightAt(r.hostRightArray2, zone);
    case SourceUse::Bypass: return RightAt(r.hostRightArray3, zone);
    default: return false;
    }
}

} // namespace

bool CSourceAccess::Device(const IFLDevice& device, SourceUse use)
{
    const CFLRights& r = device.rights;
    switch (use) {
    case SourceUse::See: return r.listed != 0;
    case SourceUse::Live: return r.liveViewRight != 0;
    case SourceUse::Playback: return r.playbackRight != 0;
    case SourceUse::Control: return DeviceControl(device);
    case SourceUse::Arm:
    case SourceUse::Disarm: return r.listed != 0 && DeviceControl(device);
    case SourceUse::Bypass: return false;
    }
    return false;
}

bool CSourceAccess::Channel(const IFLDevice& device, int number, SourceUse use)
{
    const CFLRights& r = device.rights;
    switch (use) {
    case SourceUse::See:
        return RightAt(r.channelLiveView, number) || RightAt(r.channelPlayback, number) ||
               RightAt(r.channelThirdRight, number);
    case SourceUse::Live: return RightAt(r.channelLiveView, number);
    case SourceUse::Playback: return RightAt(r.channelPlayback, number);
    case SourceUse::Control:
    case SourceUse::Arm:
    case SourceUse::Disarm: return DeviceControl(device) && RightAt(r.channelThirdRight, number);
    case SourceUse::Bypass: return false;
    }
    return false;
}

bool CSourceAccess::LiveStream(const IFLDevice& device, int channel)
{
    return FieldText(device.deviceType) == "IPC" ? Device(device, SourceUse::Live)
                                                 : Channel(device, channel, SourceUse::Live);
}

bool CSourceAccess::AlarmInput(const IFLDevice& device, int number, SourceUse use)
{
    const bool listed = RightAt(device.rights.alarmInputRight, number);
    switch (use) {
    case SourceUse::See: return listed;
    case SourceUse::Arm:
    case SourceUse::Disarm: return listed && DeviceControl(device);
    default: return false;
    }
}

bool CSourceAccess::Host(const CFLAlarmHost& host, SourceUse use)
{
    if (host.rights.listed == 0)
        return false;
    switch (use) {
    case SourceUse::See: return true;
    case SourceUse::Arm:
    case SourceUse::Disarm:
    case SourceUse::Bypass:
        for (const auto& [index, zone] : host.channels)
            if (zone && ZoneByte(host, zone->channelNumber, use))
                return true;
        return false;
    case SourceUse::Control:
        return Host(host, SourceUse::Arm) || Host(host, SourceUse::Disarm) || Host(host, SourceUse::Bypass);
    default: return false;
    }
}

bool CSourceAccess::HostZone(const CFLAlarmHost& host, int zone, SourceUse use)
{
    if (host.rights.listed == 0)
        return false;
    return use == SourceUse::See || ZoneByte(host, zone, use);
}

bool CSourceAccess::IDms(const CFLiDms& unit, SourceUse use)
{
    // A unit's alarms are armed as its channels are seen: it has no right of control apart.
    return unit.rights.listed != 0 && (use == SourceUse::See || use == SourceUse::Arm || use == SourceUse::Disarm);
}

bool CSourceAccess::IDmsChannel(const CFLiDms& unit, int number, SourceUse use)
{
    const CFLiDmsRights& r = unit.rights;
    const bool usable = RightAt(r.iDmsRightArray1, number) || RightAt(r.iDmsRightArray2, number) ||
                        RightAt(r.iDmsRightArray3, number);
    return usable && (use == SourceUse::See || use == SourceUse::Arm || use == SourceUse::Disarm);
}

bool CSourceAccess::Server(const CFLServer& server, SourceUse use)
{
    switch (use) {
    case SourceUse::See: return server.rights.serverListed != 0;
    case SourceUse::Live: return server.rights.liveViewRight != 0;
    case SourceUse::Control: return server.rights.listed != 0;
    default: return false;
    }
}

bool CSourceAccess::ServerChannel(const CFLServer& server, int number)
{
    return RightAt(server.rights.serverChannelRight, number);
}

bool CSourceAccess::ChannelById(COrganizationDirectory& directory, const char* deviceId, int channel, SourceUse use)
{
    CFLDevice* device = deviceId ? directory.FindDevice(deviceId) : nullptr;
    return device && Channel(*device, channel, use);
}

SourceGrant CSourceAccess::AlarmSource(COrganizationDirectory& directory, const char* id, int channel,
                                       int alarmType, int sourceClass)
{
    if (id == nullptr)
        return SourceGrant::Unknown;
    auto verdict = [](bool granted) { return granted ? SourceGrant::Granted : SourceGrant::Withheld; };
    if (sourceClass == kClassIdms) {
        CFLiDms* unit = directory.FindIDms(id);
        if (!unit)
            return SourceGrant::Unknown;
        return verdict(IDms(*unit, SourceUse::See) &&
                       (channel < 0 || IDmsChannel(*unit, channel, SourceUse::See)));
    }
    if (sourceClass == kClassHost) {
        CFLAlarmHost* host = directory.FindAlarmHost(id);
        return host ? verdict(Host(*host, SourceUse::See)) : SourceGrant::Unknown;
    }
    CFLDevice* device = directory.FindDevice(id);
    if (!device)
        return SourceGrant::Unknown;
    if (!Device(*device, SourceUse::See))
        return SourceGrant::Withheld;
    // The connection and the disks are the whole device's.
    if (channel < 0 || alarmType == kAlarmDisconnect || alarmType == kAlarmDiskFull || alarmType == kAlarmDiskError)
        return SourceGrant::Granted;
    if (alarmType == kAlarmExternal)
        return verdict(AlarmInput(*device, channel, SourceUse::See));
    return verdict(Channel(*device, channel, SourceUse::See));
}

bool COrganizationDirectory::MayWatchLive(const char* deviceId, int channel)
{
    CAutoLock hold(m_directoryLock);
    CFLDevice* device = FindDevice(deviceId);
    return device != nullptr && CSourceAccess::LiveStream(*device, channel);
}

bool COrganizationDirectory::IsAlarmWithheld(const char* sourceId, int channel, int alarmType, int sourceClass)
{
    return CSourceAccess::AlarmSource(*this, sourceId, channel, alarmType, sourceClass) == SourceGrant::Withheld;
}
