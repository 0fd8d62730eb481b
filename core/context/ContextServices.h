#pragma once

#include "platform/dorvan/DorvanRecords.h"

#include <vector>

struct tagAlarmCommand;
struct tagVideoRequest;

// What the context asks of the services it owns and that are built in their
// own folders: the organisation directory, the video request queue, the
// local recording service and the alarm engine. Each real class implements
// its interface; stopping is cooperative and every wait has a bound.

using VideoQueueReportFn = void (*)(const tagVideoRequest* job, int flag);

class IOrgDirectoryService
{
public:
    virtual ~IOrgDirectoryService() = default;
    // Under the directory's lock: appends every play entry of the channel;
    // 0 when at least one came, otherwise the module's result.
    virtual int GetChannelPlayInfo(const char* deviceId, int channel, int selector,
                                   std::vector<tagPlayInfo>& entries) = 0;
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
