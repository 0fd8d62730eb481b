#pragma once

#include "platform/dorvan/Dorvan.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <functional>

// What the engine reaches outside itself: the device-service module, the
// organisation directory's locked calls, the recording plans, the process
// flag of engine recordings and the sound call. The application's links read
// the context at each call; tests hand in their own.
struct tagAlarmEngineLinks
{
    // The module, or null when it is absent.
    std::function<IDorvan*()> module;
    // IDorvan::StartRecord under the organisation directory's lock.
    std::function<int(const char* deviceId, int channel, int streamClass, tagRecordStatus* status)> startRecord;
    // COrganizationDirectory::AlarmLinkageCall (-1 for a negative channel).
    std::function<int(int channel, const char* deviceId, int value, int64_t time)> alarmLinkageCall;
    // Whether the logged-in user may watch the channel live: only such
    // channels are recorded by his alarms.
    std::function<bool(const char* deviceId, int channel)> mayWatch;
    // 1 when now lies in the channel's alarm recording plan for that kind.
    std::function<int(const char* deviceId, int recordKind, int channel)> isInAlarmRecordPlan;
    // Raises or lowers the context's flag while the engine issues recordings;
    // answers the flag's value before the call.
    std::function<bool(bool on)> setEngineRecording;
    // PlaySoundW(path, no module, flags); a null path stops.
    std::function<BOOL(LPCWSTR path, DWORD flags)> playSound;
};

// The links of the running program: the context's module, directory and
// recording service, and the layer's PlaySoundW.
tagAlarmEngineLinks MakeContextAlarmLinks();
