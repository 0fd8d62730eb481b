#pragma once

#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanRecords.h"
#include "platform/win/WinTypes.h"
#include "schemes/RecordJob.h"
#include "schemes/RecordPlanRecords.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// What the scheduler decides for one channel from its recording status, the
// device's state and the channel's plan, at the local time now.
struct tagChannelDecision
{
    std::optional<tagRecordJob> job;
    DWORD paceMs = 0;           // how long to rest before the next channel
    bool interrupted = false;   // the stop or pause flag ended the period test: nothing decided
};

// Pacing of a walk: after a channel with a plan or a limited recording, after
// one without (or whose status failed), and between devices.
inline constexpr DWORD kPacePlannedMs = 10;
inline constexpr DWORD kPaceUnplannedMs = 100;
inline constexpr DWORD kPaceDeviceMs = 20;
// Minutes handed with the stop of a plan recording on a channel without a plan.
inline constexpr int kUnplannedStopMinutes = 15;

// Only plan recordings (kind 2) are started and stopped by plan; manual and
// alarm recordings are left to whoever started them. A time-limited recording
// (kind 3 and up) ends once its limit has passed.
tagChannelDecision DecideChannel(const char* deviceId, int channel, const tagRecordStatus& status, bool online,
                                 const tagRecordPlanTask* plan, int64_t now, bool diskLow,
                                 const std::function<bool()>& keepGoing = {});

// One walk over every channel of every device of the organisation.
class CRecordPlanScheduler
{
public:
    struct tagSources
    {
        std::function<void(std::vector<tagDeviceChannelCount>&)> listDevices;
        // Negative when the module gives no status; called under the directory's lock.
        std::function<int(const char* deviceId, int channel, tagRecordStatus* status)> getRecordStatus;
        std::function<int(const char* deviceId)> deviceState;   // 0 = not online
        std::function<void(const tagRecordJob& job)> queueJob;
        std::function<bool()> isDiskLow;
        std::function<bool()> isStopping;
        std::function<bool()> isPaused;
        std::function<int64_t()> now;             // seconds since 1970
        std::function<void(DWORD ms)> rest;       // waits on the layer's clock, ends early on stop
    };

    enum class WalkEnd { Done, Stopped, Paused };

    explicit CRecordPlanScheduler(tagSources sources) : m_sources(std::move(sources)) {}

    WalkEnd Walk(const RecordPlanMap& plans);

private:
    tagSources m_sources;
};
