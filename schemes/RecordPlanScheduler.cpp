/*
 * Compares what each channel reports with its plan and queues the start or stop that brings the
 * two together. Walk gathers the inputs and acts on the result, while DecideChannel works from its
 * arguments alone. The scheduler keeps no record of earlier walks, so the reported status is what
 * tells it that a recording already runs. Stop and pause are tested between channels and between
 * slots, so a walk can end early.
 */
#include "schemes/RecordPlanScheduler.h"

#include "platform/dorvan/RecordRequests.h"

#include <cstdio>
#include <ctime>

namespace {

std::tm LocalTime(int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

// The key of a channel: the device id text followed by the 1-based channel as
// two digits, read as a decimal number (device x 100 + channel for numeric ids).
int ChannelPlanKey(const char* deviceId, int channel)
{
    char text[64];
    // channel counts from 0 here and from 1 in the plan file, hence the + 1. Device "12" with
    // channel 2 gives "1203", the key RecordPlanKey(12, 3) stored.
    std::snprintf(text, sizeof(text), "%.31s%02d", deviceId, channel + 1);
    return LeadingDecimal(text);
}

} // namespace

tagChannelDecision DecideChannel(const char* deviceId, int channel, const tagRecordStatus& status, bool online,
                                 const tagRecordPlanTask* plan, int64_t now, bool diskLow,
                                 const std::function<bool()>& keepGoing)
{
    tagChannelDecision decision;
    const bool recording = status.recording > 0;

    // Limited recordings are settled before the plan or the online state is looked at, so a plan
    // neither ends nor extends them. With a limit of 10 minutes the stop comes once more than 600
    // seconds have passed; a limitStart of 0 gives no stop.
    if (status.kind >= kRecordKindFirstLimited) {
        if (status.limitStart > 0 && now - status.limitStart > static_cast<int64_t>(status.limitMinutes) * 60)
            decision.job = MakeRecordJob(kRecordJobStop, deviceId, channel, status.kind, status.limitMinutes,
                                         status.fileStart);
        decision.paceMs = kPacePlannedMs;
        return decision;
    }

    // Only this service's own recordings are stopped: the module reports a
    // recording started from a live-view window as kind 0, and stopping it
    // every pass would end the operator's recording behind his back.
    const bool ownRecording = recording && status.kind == kRecordKindPlan;
    if (!plan || !online) {
        if (ownRecording)
            decision.job = MakeRecordJob(kRecordJobStop, deviceId, channel, kRecordKindPlan, kUnplannedStopMinutes,
                                         status.fileStart);
        decision.paceMs = kPaceUnplannedMs;
        return decision;
    }

    decision.paceMs = kPacePlannedMs;
    // IsInPlanPeriod returns false both outside the periods and when it is cut short. Without this
    // flag, a pause in the middle of the test would look like the end of a period and stop a
    // running plan recording.
    bool interrupted = false;
    const bool inPeriod = IsInPlanPeriod(*plan, LocalTime(now), [&] {
        if (keepGoing && !keepGoing()) {
            interrupted = true;
            return false;
        }
        return true;
    });
    if (interrupted) {
        decision.interrupted = true;
        return decision;
    }
    if (inPeriod) {
        // A running recording of any kind holds back the start. A low disk holds back new starts
        // but does not end a plan recording that is already running.
        if (!recording && !diskLow)
            decision.job = MakeRecordJob(kRecordJobStart, deviceId, channel, kRecordKindPlan, plan->minutes, now);
    } else if (ownRecording) {
        decision.job = MakeRecordJob(kRecordJobStop, deviceId, channel, kRecordKindPlan, plan->minutes,
                                     status.fileStart);
    }
    return decision;
}

CRecordPlanScheduler::WalkEnd CRecordPlanScheduler::Walk(const RecordPlanMap& plans)
{
    const auto interruption = [this]() -> std::optional<WalkEnd> {
        // Stop is tested before pause, so it wins when both are set.
        if (m_sources.isStopping())
            return WalkEnd::Stopped;
        if (m_sources.isPaused())
            return WalkEnd::Paused;
        return std::nullopt;
    };
    const auto keepGoing = [&] { return !interruption().has_value(); };

    std::vector<tagDeviceChannelCount> devices;
    m_sources.listDevices(devices);
    for (const tagDeviceChannelCount& device : devices) {
        char deviceId[sizeof(device.deviceId)] = {};
        // The precision bounds the read to the field's size, so an id that fills the field without
        // a terminator is cut and not read past its end.
        std::snprintf(deviceId, sizeof(deviceId), "%.*s", static_cast<int>(sizeof(deviceId) - 1), device.deviceId);
        for (int channel = 0; channel < device.channelCount; ++channel) {
            if (auto end = interruption())
                return *end;
            tagRecordStatus status{};
            // Without a status nothing is decided: the zeroed record would look like an idle
            // channel and could cause a start.
            if (m_sources.getRecordStatus(deviceId, channel, &status) < 0) {
                m_sources.rest(kPaceUnplannedMs);
                continue;
            }
            const bool online = m_sources.deviceState(deviceId) != 0;
            auto found = plans.find(ChannelPlanKey(deviceId, channel));
            const tagRecordPlanTask* plan = found == plans.end() ? nullptr : found->second.get();
            const tagChannelDecision decision = DecideChannel(deviceId, channel, status, online, plan,
                                                              m_sources.now(), m_sources.isDiskLow(), keepGoing);
            // The flags are read again here, and a pause may have been lifted since the test.
            // Paused is then still returned, so the cut walk does not count as done and the
            // service loop reloads the plans and walks again.
            if (decision.interrupted)
                return interruption().value_or(WalkEnd::Paused);
            if (decision.job)
                m_sources.queueJob(*decision.job);
            m_sources.rest(decision.paceMs);
        }
        // Also catches a stop or pause that came during the last channel's rest, or on a device
        // without channels.
        if (auto end = interruption())
            return *end;
        m_sources.rest(kPaceDeviceMs);
    }
    return WalkEnd::Done;
}
