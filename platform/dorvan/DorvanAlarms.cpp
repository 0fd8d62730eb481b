/*
 * Applies the alarm side of the module to the simulated world: switched outputs, recordings that
 * an alarm linkage ends, and a timetable of alarms, outages and stream pauses. Channel state and
 * the queue of finished recordings are shared under the module's lock. Calls that change the world
 * are made after that lock is released, so a finished recording is queued first and laid in a
 * second step. The timetable is polled: each pass compares what should be on now with what the
 * last pass left on and acts on the differences.
 */
#include "platform/dorvan/detail/DorvanModule.h"

#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/RecordRequests.h"
#include "platform/dorvan/detail/DorvanCodes.h"
#include "platform/dorvan/detail/SimClock.h"
#include "platform/dorvan/detail/SimGrants.h"

#include <algorithm>

namespace {

// Request 608: the output kind.
constexpr int64_t kOutputLight = 1;
constexpr int64_t kOutputAssist = 4;
// Recordings the world keeps for an alarm.
constexpr int kAlarmRecordingKind = 2;

// The entry is on at elapsed seconds since the first login.
bool ScheduledOn(const tagSimScheduledAlarm& alarm, int64_t elapsed)
{
    // With start 10, length 5 and repeat 60, elapsed 72 gives 62 since the start and phase 2, so
    // the entry is on; at 75 the phase is 5 and it is off. A repeat of 0 leaves one single window.
    const int64_t sinceStart = elapsed - alarm.startSeconds;
    if (sinceStart < 0)
        return false;
    const int64_t phase = alarm.repeatSeconds > 0 ? sinceStart % alarm.repeatSeconds : sinceStart;
    return phase < alarm.lengthSeconds;
}

} // namespace

// 608: the light or an auxiliary output of a channel on or off.
void CDorvan::HandleOutput(const tagLogicMsg& request)
{
    const std::string deviceId = request.GetDeviceId();
    const int channel = request.GetInt(OutputField::kChannel);
    const bool on = request.GetInt(OutputField::kOn) == 1;
    const int64_t kind = request.GetInt64(OutputField::kKind);
    const int64_t number = request.GetInt64(OutputField::kNumber);
    if (!m_world->FindDevice(deviceId))
        return;
    tagDorvanChannelState& state = m_channels[{deviceId, channel}];
    bool* output = kind == kOutputLight                   ? &state.light
                   : kind == kOutputAssist && number == 1 ? &state.assist1
                   : kind == kOutputAssist && number == 2 ? &state.assist2
                                                          : nullptr;
    if (!output)
        return;
    // The light is keyed with number 0 whatever number the request carries, so switching off finds
    // the entry that switching on made.
    const OutputKey key{deviceId, channel, kind == kOutputLight ? 0 : number};
    // The login that switched an output on may switch it off whatever its
    // rights are now.
    const auto switchedOn = m_outputsSwitchedOn.find(key);
    const bool itsOwn = !on && switchedOn != m_outputsSwitchedOn.end() && switchedOn->second == LoginName();
    if (!itsOwn && !SimMayControl(m_user, deviceId, channel))
        return;
    *output = on;
    if (on)
        m_outputsSwitchedOn[key] = LoginName();
    else
        m_outputsSwitchedOn.erase(key);
}

// Takes no lock itself: the caller holds m_lock and calls LayPendingRecordings once it has let go.
// A channel that is not recording, or whose record kind lies below the limited ones, is left as it
// is.
void CDorvan::EndLimitedRecording(const std::string& deviceId, int channel, int64_t end)
{
    const auto it = m_channels.find({deviceId, channel});
    if (it == m_channels.end() || !it->second.recording || it->second.recordKind < kRecordKindFirstLimited)
        return;
    tagDorvanChannelState& state = it->second;
    tagSimRecording recording;
    recording.deviceId = deviceId;
    recording.channel = channel;
    recording.kind = kAlarmRecordingKind;
    recording.start = state.fileStart;
    // Keeps the recording at least one unit long: with a file start of 1000, an end of 990 or 1000
    // becomes 1001.
    recording.end = std::max<int64_t>(end, state.fileStart + 1);
    state.recording = false;
    state.recordKind = 0;
    state.limitMinutes = 0;
    state.limitStart = 0;
    state.fileStart = 0;
    // The world tells its listener, which takes this lock: laid afterwards.
    m_pendingRecordings.push_back(recording);
}

// Answers 0 even when there was no limited recording to end; only a null device id gives -1. The
// inner block must close before the laying step, which locks the same non-recursive mutex.
int CDorvan::AlarmLinkageCall(const char* deviceId, int channel, int, int64_t time)
{
    if (!deviceId)
        return -1;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        EndLimitedRecording(deviceId, channel, time);
        Log(DorvanLogOp::AlarmLink, 0, "DevId=" + std::string(deviceId) + "\nChl=" + std::to_string(channel));
    }
    LayPendingRecordings();
    return 0;
}

void CDorvan::LayPendingRecordings()
{
    std::vector<tagSimRecording> recordings;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Swapping empties the queue under the lock, so each recording is laid once even if two
        // threads arrive here together.
        recordings.swap(m_pendingRecordings);
    }
    for (const tagSimRecording& recording : recordings)
        m_world->AddRecording(recording);
}

// Takes effect at the next RunAlarmSchedule pass; switching off then ends whatever the schedule
// had turned on.
void CDorvan::SetAlarmSchedule(bool on)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_scheduleOn = on;
}

// Does nothing until a first login has set the time from which entries are counted. m_scheduledOn
// is used outside the lock, so passes must not overlap.
void CDorvan::RunAlarmSchedule()
{
    int64_t firstLogin = 0;
    bool scheduleOn = false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        firstLogin = m_firstLogin;
        scheduleOn = m_scheduleOn;
    }
    if (firstLogin == 0)
        return;
    const std::vector<tagSimScheduledAlarm> schedule = m_world->AlarmSchedule();
    // Flags belong to entries by position and begin as off, so an entry already inside its window
    // starts on the first pass.
    if (m_scheduledOn.size() != schedule.size())
        m_scheduledOn.assign(schedule.size(), false);
    const int64_t elapsed = SimNowSeconds() - firstLogin;
    for (size_t i = 0; i < schedule.size(); ++i) {
        const bool on = scheduleOn && ScheduledOn(schedule[i], elapsed);
        if (on == m_scheduledOn[i])
            continue;
        m_scheduledOn[i] = on;
        const std::string& id = schedule[i].sourceId;
        if (schedule[i].what == SimScheduled::Outage) {
            // An outage that is on means offline, hence the negation. The id is tried as an alarm
            // host, then as an iDms, then as a device, each only if the one before answered false.
            if (!m_world->SetAlarmHostOnline(id, !on) && !m_world->SetIDmsOnline(id, !on))
                m_world->SetDeviceOnline(id, !on);
            continue;
        }
        if (schedule[i].what == SimScheduled::StreamPause) {
            m_world->SetStreamPaused(id, schedule[i].channel, on);
            continue;
        }
        tagSimAlarm alarm;
        alarm.sourceId = schedule[i].sourceId;
        alarm.channel = schedule[i].channel;
        alarm.kind = schedule[i].kind;
        if (on)
            m_world->StartAlarm(alarm);
        else
            m_world->EndAlarm(alarm);
    }
}

void DorvanSetAlarmSchedule(IDorvan* dorvan, bool on)
{
    StandInOf(dorvan)->SetAlarmSchedule(on);
}
