#pragma once

#include "core/context/SourceUse.h"
#include "platform/dorvan/DorvanRecords.h"

#include <vector>

struct tagAlarmCommand;
struct tagVideoRequest;

// What the context asks of the services it owns and that are built in their
// own folders: the organisation directory, the video request queue, the
// local recording service and the alarm engine. Each real class implements
// its interface; stopping is cooperative and every wait has a bound.

using VideoQueueReportFn = void (*)(const tagVideoRequest* job, int flag);

// What an id names among the organisation's sources: a device, an alarm host
// or an analysis unit.
enum OrgSourceKind : int
{
    ORG_SOURCE_NONE = 0,
    ORG_SOURCE_DEVICE,
    ORG_SOURCE_ALARM_HOST,
    ORG_SOURCE_IDMS
};

// A source found by id: its kind and name as stored (ANSI). The name stays
// valid until the directory is next reloaded.
struct tagOrgSourceName
{
    OrgSourceKind kind = ORG_SOURCE_NONE;
    const char* name = nullptr;
    // A device of type "IPC": its one channel carries the device's name.
    bool ipc = false;
};

// What a reload of the organisation answers when the module could not fill
// it: the last organisation, and with it the user's grants, stay in force.
inline constexpr int kOrganisationFillFailed = -2;

class IOrgDirectoryService
{
public:
    virtual ~IOrgDirectoryService() = default;
    // Under the directory's lock: appends every play entry of the channel;
    // 0 when at least one came, otherwise the module's result.
    virtual int GetChannelPlayInfo(const char* deviceId, int channel, int selector,
                                   std::vector<tagPlayInfo>& entries) = 0;
    // Appends every play entry of the window; 0 when at least one came, else -1.
    virtual int GetWndPlayInfo(int window, std::vector<tagPlayInfo>& entries) = 0;
    // The device, else the alarm host, else the analysis unit with that id.
    virtual tagOrgSourceName FindSourceName(const char* id) = 0;
    // Null when no server has that id.
    virtual const char* FindServerName(const char* serverId) = 0;
    // The name of the source's channel by number: a device's video channel,
    // or its alarm input when alarmInput; an alarm host's zone; a unit's
    // channel. Null when the source or the channel is not held.
    virtual const char* FindSourceChannelName(OrgSourceKind kind, const char* sourceId, int channel,
                                              bool alarmInput) = 0;
    // Whether an alarm's source (class 2 an alarm host, 3 an analysis unit,
    // else a device; its channel, input, zone or unit channel) is held by the
    // organisation but not given to the user. A source it does not hold is
    // not withheld.
    virtual bool IsAlarmWithheld(const char* sourceId, int channel, int alarmType, int sourceClass) = 0;
    // Whether the logged-in user may put the source to that use, by his
    // rights on the node the platform gave him; false for a source the
    // organisation does not hold. Safe from any thread.
    virtual bool MayUse(const tagSourceRef& source, SourceUse use) = 0;
    // Reloads so far: node pointers kept across calls went with a reload when it changed.
    virtual unsigned ReloadCount() const = 0;
};

class IVideoQueueService
{
public:
    virtual ~IVideoQueueService() = default;
    virtual bool HasThread() const = 0;
    // Keeps the report callback for refused jobs and starts the worker thread.
    virtual void StartThread(VideoQueueReportFn report) = 0;
    virtual void Stop() = 0;
};

class IRecordPlanService
{
public:
    virtual ~IRecordPlanService() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // 1 when now lies in a period of the alarm recording plan of the device
    // (its number as text), the alarm kind and the 0-based channel; 0 while
    // plan recording pauses. Safe from any thread.
    virtual int IsInAlarmRecordPlan(const char* deviceNumber, int kind, int channel) = 0;
    // 1 while a watched recording volume is low on free space.
    virtual int IsDiskLow() const = 0;
};

class IAlarmEngineService
{
public:
    virtual ~IAlarmEngineService() = default;
    // Folder "Alarm" of the program folder, with its trailing separator.
    virtual void Start(const wchar_t* alarmFolder) = 0;
    // Ends the worker, which saves the configuration on its way out.
    virtual void Stop() = 0;
    // Appends a copy to the engine's alarm-event list under its command lock.
    virtual void PushAlarmEvent(const tagAlarmCommand& command) = 0;
    virtual int SetTreeArm(const char* deviceId, int channel, int deviceType, int alarmCode, int on,
                           bool keep) = 0;
};
