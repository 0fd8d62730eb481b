#pragma once

#include "core/context/ContextServices.h"
#include "platform/win/CString.h"
#include "platform/win/Sync.h"
#include "platform/win/WinTypes.h"
#include "schemes/RecordJob.h"
#include "schemes/RecordPlanScheduler.h"

#include <functional>
#include <memory>
#include <thread>

// The local recording service: records channels by the weekly plans of
// "admin/xml/RecordPlan.xml" and watches the free space of the recording
// volumes of "vssconfig.ini". Three threads: the scheduler walks every channel
// and queues start and stop jobs, the request thread sends them to the device
// service (at most one start and one stop every 100 ms), the disk watch
// measures the volumes about once a minute. It posts no events and shows
// nothing. Every rest is a wait on the layer's clock, so tests step it.
class CRecordPlanService : public IRecordPlanService
{
public:
    struct tagSources
    {
        std::function<void(std::vector<tagDeviceChannelCount>&)> listDevices;
        std::function<int(const char* deviceId, int channel, tagRecordStatus* status)> getRecordStatus;
        std::function<int(const char* deviceId)> deviceState;
        std::function<void(const tagLogicMsg& request)> sendRequest;   // 212 and 213
        std::function<void(const tagLogicMsg& request)> postRequest;   // 215, when the module exists
        std::function<bool()> isPaused;                                // the context's pause flag
        std::function<bool(const CString& folder, ULONGLONG* freeBytes, ULONGLONG* totalBytes)> measure;
        CString programFolder;                                         // with its trailing separator
        DWORD stopBoundMs = 5000;                                      // each thread's join at Stop
    };

    static constexpr DWORD kRequestRestMs = 100;
    static constexpr DWORD kPausedRestMs = 100;
    static constexpr int kPassWaitSteps = 100;          // up to 10 s between walks
    static constexpr DWORD kDisabledRestMs = 1000;
    static constexpr DWORD kVolumeRestMs = 60000;

    explicit CRecordPlanService(tagSources sources);
    ~CRecordPlanService() override;
    CRecordPlanService(const CRecordPlanService&) = delete;
    CRecordPlanService& operator=(const CRecordPlanService&) = delete;

    // Starts the three threads (each one still running is stopped first).
    void Start() override;
    // Stops the threads (each join bounded, an overrun logged), then Clear.
    void Stop() override;
    int IsInAlarmRecordPlan(const char* deviceNumber, int kind, int channel) override;
    int IsDiskLow() const override;

    // Read the plan files again; a file that cannot be read leaves the plans in force.
    void LoadRecordPlans();
    void LoadAlarmRecordPlans();
    // Empties both job queues and both plan maps.
    void Clear();
    void QueueJob(const tagRecordJob& job);
    // The plans in force (never null); replaced whole by each reload.
    std::shared_ptr<const RecordPlanMap> RecordPlans() const;
    std::shared_ptr<const RecordPlanMap> AlarmRecordPlans() const;

    struct tagShared;
    struct tagRun;
    // A thread and the exit event it sets as its last action.
    struct tagWorker
    {
        std::thread thread;
        std::shared_ptr<CEvent> exitEvent;
    };

private:
    void StopThreads();

    std::shared_ptr<tagShared> m_shared;
    std::shared_ptr<tagRun> m_run;   // the running threads' stop flag and event
    tagWorker m_requestThread;
    tagWorker m_schedulerThread;
    tagWorker m_diskWatchThread;
};

class CCommonData;
// What the service uses of the context: its directory, module and pause
// flag, and the program folder.
CRecordPlanService::tagSources ContextRecordSources(CCommonData& context);
// The service on those sources.
std::unique_ptr<IRecordPlanService> CreateRecordPlanService(CCommonData& context);
