/*
 * Decides whether the user may use a source in a given way, by reading right bytes on the
 * organisation's nodes. May finds the node a request names and passes it to the check for its
 * kind; AlarmSource does the same for alarms but keeps a source that is not held apart from one
 * that is withheld. The per-kind checks are static and read only the node given, and a use that a
 * kind does not offer is refused. The directory's member functions at the end are its way into
 * these checks.
 */
#include "organisation/model/SourceAccess.h"

#include "core/base/AutoLock.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/TreeNodes.h"

#include <cstdlib>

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

// Each use has an array of its own, so a zone may be armed without being open to disarming. A zone
// number outside the array is refused by RightAt.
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
    case SourceUse::Live:
    case SourceUse::Record:
    case SourceUse::Wall: return r.liveViewRight != 0;
    case SourceUse::Playback:
    case SourceUse::Download: return r.playbackRight != 0;
    case SourceUse::Control:
    case SourceUse::Talk: return DeviceControl(device);
    case SourceUse::Arm:
    // Arming a whole device takes two rights: it must be listed and its control right must be set.
    // Control and talk ask for the second alone.
    case SourceUse::Disarm: return r.listed != 0 && DeviceControl(device);
    case SourceUse::Bypass: return false;
    }
    return false;
}

bool CSourceAccess::Channel(const IFLDevice& device, int number, SourceUse use)
{
    const CFLRights& r = device.rights;
    switch (use) {
    // One of the three rights is enough to see a channel: with only channelPlayback[4] set,
    // channel 4 is seen and passes for Playback, but not for Live.
    case SourceUse::See:
        return RightAt(r.channelLiveView, number) || RightAt(r.channelPlayback, number) ||
               RightAt(r.channelThirdRight, number);
    case SourceUse::Live:
    case SourceUse::Record:
    case SourceUse::Wall: return RightAt(r.channelLiveView, number);
    case SourceUse::Playback:
    case SourceUse::Download: return RightAt(r.channelPlayback, number);
    case SourceUse::Control:
    case SourceUse::Arm:
    // The device's control right and the channel's third right must both be held, so withdrawing
    // the device's right closes control and arming on its channels at once.
    case SourceUse::Disarm: return DeviceControl(device) && RightAt(r.channelThirdRight, number);
    // A talk is the device's: its control, whatever the channel.
    case SourceUse::Talk: return DeviceControl(device);
    case SourceUse::Bypass: return false;
    }
    return false;
}

bool CSourceAccess::LiveStream(const IFLDevice& device, int channel)
{
    // For an IP camera the channel number is not looked at, so a missing right for channel 0 does
    // not block a camera whose device right allows live view.
    return FieldText(device.deviceType) == "IPC" ? Device(device, SourceUse::Live)
                                                 : Channel(device, channel, SourceUse::Live);
}

bool CSourceAccess::AlarmInput(const IFLDevice& device, int number, SourceUse use)
{
    // An input that is not listed cannot be armed either, even with control of the device. A
    // number outside the right array counts as not listed.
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
    // Listing comes first: an unlisted host is refused for every use, whatever its zone bytes say.
    if (host.rights.listed == 0)
        return false;
    switch (use) {
    case SourceUse::See: return true;
    case SourceUse::Arm:
    case SourceUse::Disarm:
    case SourceUse::Bypass:
        // The right is looked up by the zone's own channelNumber, not by its index in the map.
        // With zones 1 and 2 and only hostRightArray1[2] set, Arm is granted for the host and
        // Disarm is not. A host without zones is refused.
        for (const auto& [index, zone] : host.channels)
            if (zone && ZoneByte(host, zone->channelNumber, use))
                return true;
        return false;
    case SourceUse::Control:
        // The three calls land in the zone loop above and not in this case again, so the recursion
        // is one level deep.
        return Host(host, SourceUse::Arm) || Host(host, SourceUse::Disarm) || Host(host, SourceUse::Bypass);
    default: return false;
    }
}

bool CSourceAccess::HostZone(const CFLAlarmHost& host, int zone, SourceUse use)
{
    if (host.rights.listed == 0)
        return false;
    // Seeing a zone needs only the host's listing; the zone's own byte counts for arming,
    // disarming and by-passing, and ZoneByte refuses other uses.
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
    // The three rights are weighed alike: a single one set for this number opens seeing, arming
    // and disarming together.
    const bool usable = RightAt(r.iDmsRightArray1, number) || RightAt(r.iDmsRightArray2, number) ||
                        RightAt(r.iDmsRightArray3, number);
    return usable && (use == SourceUse::See || use == SourceUse::Arm || use == SourceUse::Disarm);
}

bool CSourceAccess::Server(const CFLServer& server, SourceUse use)
{
    switch (use) {
    // Seeing reads serverListed, while Control and Wall read listed. They are separate fields, so
    // one can be set without the other.
    case SourceUse::See: return server.rights.serverListed != 0;
    case SourceUse::Live: return server.rights.liveViewRight != 0;
    case SourceUse::Control:
    case SourceUse::Wall: return server.rights.listed != 0;
    default: return false;
    }
}

bool CSourceAccess::ServerChannel(const CFLServer& server, int number)
{
    return RightAt(server.rights.serverChannelRight, number);
}

namespace {

// A device's channel for a use: what a window opens or records of an IP
// camera is the camera as a whole; recordings need the device's playback
// right and the channel's.
bool DeviceChannel(const IFLDevice& device, int channel, SourceUse use)
{
    switch (use) {
    case SourceUse::Live:
    case SourceUse::Record:
    case SourceUse::Wall:
        return FieldText(device.deviceType) == "IPC" ? CSourceAccess::Device(device, use)
                                                     : CSourceAccess::Channel(device, channel, use);
    case SourceUse::Playback:
    case SourceUse::Download:
        // Both rights must hold: with playbackRight at 0, a channel whose channelPlayback byte is
        // set is still refused. CSourceAccess::Channel alone does not test the device's side.
        return CSourceAccess::Device(device, use) && CSourceAccess::Channel(device, channel, use);
    default:
        return CSourceAccess::Channel(device, channel, use);
    }
}

bool DeviceSource(const IFLDevice& device, const tagSourceRef& source, SourceUse use)
{
    // This test comes before the channel's sign is read, because for an input the number indexes
    // the input rights. An input numbered -1 is therefore refused and not taken as the whole
    // device.
    if (source.alarmInput)
        return CSourceAccess::AlarmInput(device, source.channel, use);
    return source.channel < 0 ? CSourceAccess::Device(device, use) : DeviceChannel(device, source.channel, use);
}

} // namespace

bool CSourceAccess::May(COrganizationDirectory& directory, const tagSourceRef& source, SourceUse use)
{
    const char* id = source.id.c_str();
    switch (source.kind) {
    case SourceRefKind::Device: {
        const CFLDevice* device = directory.FindDevice(id);
        return device && DeviceSource(*device, source, use);
    }
    case SourceRefKind::ChannelId: {
        char* end = nullptr;
        const long number = std::strtol(id, &end, 10);
        // The id must be a decimal number to its end: "12" is looked up as 12, while "12a" stops
        // at the letter and finds no channel. The request's own channel field is not used for this
        // kind.
        CFLChannel* channel = end != id && *end == 0 ? directory.FindChannelById(static_cast<int>(number)) : nullptr;
        // The rights lie on the device, so the channel's parent is fetched; a parent that is not a
        // device gives null and the request is refused.
        const auto* device = channel ? dynamic_cast<const CFLDevice*>(directory.FindParent(channel)) : nullptr;
        return device && DeviceChannel(*device, channel->channelNumber, use);
    }
    case SourceRefKind::AlarmHost: {
        const CFLAlarmHost* host = directory.FindAlarmHost(id);
        return host && (source.channel < 0 ? Host(*host, use) : HostZone(*host, source.channel, use));
    }
    case SourceRefKind::IDms: {
        const CFLiDms* unit = directory.FindIDms(id);
        // A channel of a unit needs the unit's listing as well as its own right, since IDmsChannel
        // does not look at the listing.
        return unit && IDms(*unit, use) && (source.channel < 0 || IDmsChannel(*unit, source.channel, use));
    }
    case SourceRefKind::Any: {
        tagSourceRef named = source;
        // The copy keeps the channel and the input flag and changes only the kind, which is never
        // Any again, so May calls itself just once. An id that is neither a device nor a host is
        // tried as an iDms unit, and refused if that lookup fails too.
        named.kind = directory.FindDevice(id)      ? SourceRefKind::Device
                     : directory.FindAlarmHost(id) ? SourceRefKind::AlarmHost
                                                   : SourceRefKind::IDms;
        return May(directory, named, use);
    }
    case SourceRefKind::Server: {
        const CFLServer* server = directory.FindServer(id);
        return server && Server(*server, use) && (source.channel < 0 || ServerChannel(*server, source.channel));
    }
    }
    return false;
}

bool CSourceAccess::ChannelById(COrganizationDirectory& directory, const char* deviceId, int channel, SourceUse use)
{
    CFLDevice* device = deviceId ? directory.FindDevice(deviceId) : nullptr;
    // This asks for the channel's own right even for an IP camera, unlike LiveStream, and does not
    // add the device's playback right.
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
        // The zone number plays no part for a host: its alarms follow the listing of the host as a
        // whole.
        return host ? verdict(Host(*host, SourceUse::See)) : SourceGrant::Unknown;
    }
    CFLDevice* device = directory.FindDevice(id);
    if (!device)
        return SourceGrant::Unknown;
    // An unlisted device withholds its alarms before the type is looked at. On a listed one, type
    // 5 with channel 3 is granted without a channel check, while type 2 with channel 3 reads
    // alarmInputRight[3].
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
    // A source the organisation does not hold gives Unknown and so false here: only a source that
    // is held and refused counts as withheld.
    return CSourceAccess::AlarmSource(*this, sourceId, channel, alarmType, sourceClass) == SourceGrant::Withheld;
}

bool COrganizationDirectory::MayUse(const tagSourceRef& source, SourceUse use)
{
    CAutoLock hold(m_directoryLock);
    return CSourceAccess::May(*this, source, use);
}
