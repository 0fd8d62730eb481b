#pragma once

#include "core/context/SourceUse.h"
#include "organisation/model/FLAlarmHost.h"
#include "organisation/model/FLDevice.h"
#include "organisation/model/FLServer.h"
#include "organisation/model/FLiDms.h"

class COrganizationDirectory;

// How an alarm's source stands for the user.
enum class SourceGrant
{
    Granted,
    Withheld,   // the organisation holds the source, but not for him
    Unknown,    // the organisation does not hold it
};

// What the logged-in user may do with a source (SourceUse), read from the
// rights the platform put on each node of his organisation.
class CSourceAccess
{
public:
    // The source a request names, looked up in the directory; false when the
    // directory does not hold it. The caller holds the directory's lock.
    static bool May(COrganizationDirectory& directory, const tagSourceRef& source, SourceUse use);

    // A device as a whole (an IP camera is one source: its channel 0).
    static bool Device(const IFLDevice& device, SourceUse use);
    // A channel by its own right; recordings are played when the device's
    // playback right is held as well.
    static bool Channel(const IFLDevice& device, int number, SourceUse use);
    // Live video a window opens of the device: an IP camera as a whole, any
    // other device's channel by its own right.
    static bool LiveStream(const IFLDevice& device, int channel);
    static bool AlarmInput(const IFLDevice& device, int number, SourceUse use);
    // A host as a whole: seen when listed; armed, disarmed or by-passed when
    // some zone lets that be done.
    static bool Host(const CFLAlarmHost& host, SourceUse use);
    static bool HostZone(const CFLAlarmHost& host, int zone, SourceUse use);
    static bool IDms(const CFLiDms& unit, SourceUse use);
    // A unit's channel by its own rights (the unit's listing apart).
    static bool IDmsChannel(const CFLiDms& unit, int number, SourceUse use);
    // A server: seen when listed; Live: its item opens and its channels are
    // watched; Control: its walls are used (video sent, tours, pictures).
    static bool Server(const CFLServer& server, SourceUse use);
    // A server's channel (a wall screen's output) by its own right.
    static bool ServerChannel(const CFLServer& server, int number);

    // A device's channel by the ids a stream or a request carries (an IP
    // camera's channel 0); false when the directory does not hold the device.
    static bool ChannelById(COrganizationDirectory& directory, const char* deviceId, int channel, SourceUse use);

    // The source of an alarm as the device service reports it: the source
    // class (2 alarm host, 3 iDms unit, else a device), the channel, input,
    // zone or iDms channel, and the alarm type.
    static SourceGrant AlarmSource(COrganizationDirectory& directory, const char* id, int channel, int alarmType,
                                   int sourceClass);
};
