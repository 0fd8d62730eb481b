/*
 * Turns a device's alarm event into the linkage its rule asks for: sound, popup, map, video,
 * switched outputs and recording. OnAlarmEvent finds the rule, asks the global settings of that
 * alarm type which actions are enabled, and adds one active entry for each timed action it starts.
 * Those entries decide whether a repeated alarm is ignored and which recordings are renewed.
 * Recordings that must first be stopped wait in m_dueRecordings until RunDueRestarts starts them.
 * Rules and global settings are copied out under m_csData, so the linkage itself runs on copies.
 */
#include "alarm/engine/AlarmEngine.h"

#include "alarm/engine/AlarmDeviceOps.h"
#include "alarm/engine/AlarmEngineCodes.h"
#include "alarm/engine/AlarmIntakeRules.h"
#include "alarm/engine/AlarmText.h"
#include "alarm/engine/SectionLock.h"
#include "platform/win/Clock.h"
#include "platform/win/Process.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr int kEventEnd = 2;
constexpr int kEventEndOccurrence = 3;
// The kAction bits are tested in a global setting's actions, the kRule bits in a linkage rule's
// nparam2. The same number means different things in the two: 0x2 is video in the first and popup
// in the second.
constexpr int kActionSound = 0x1;
constexpr int kActionVideo = 0x2;
constexpr int kActionAssist = 0x4;
constexpr int kActionPopup = 0x8;
constexpr int kActionOutput = 0x20;
constexpr int kActionRecord = 0x40;
constexpr int kRuleSound = 0x1;
constexpr int kRulePopup = 0x2;
constexpr int kRuleMap = 0x4;
constexpr int kSoundFileSet = 0x10000;
// The kTarget values go out as the last argument of Notify with DORVAN_ALARM_LINKAGE and tell the
// receiver which linkage is meant.
constexpr int kTargetVideo = 2;
constexpr int kTargetPopup = 3;
constexpr int kTargetMap = 4;
constexpr int kTargetOutput = 5;
constexpr int kRecordingStatusQuery = 1;
constexpr int kRestartableRecording = 2;
// A stopped recording's file is closed before the channel records again.
constexpr DWORD kRestartDelayMs = 2000;

// Taking the array by reference lets only 32-byte fields compile, so the length handed to
// FieldView is the true one.
std::string IdText(const char (&field)[32])
{
    return std::string(FieldView(field, sizeof(field)));
}

std::time_t NowSeconds()
{
    return static_cast<std::time_t>(kavo::CClock::NowMs() / 1000);
}

void LogEvent(const tagAlarmCommand& command, const char* what)
{
    // A longer text is cut at 159 characters by snprintf, which still terminates it.
    char line[160];
    std::snprintf(line, sizeof(line), "alarm engine: alarm %d of %s channel %d %s", command.param1,
                  std::string(FieldView(command.deviceId, sizeof(command.deviceId))).c_str(), command.channel, what);
    OutputDebugStringA(line);
}

} // namespace

// Copies the first matching rule into the caller's object and answers 1. On -1 the object is
// untouched, so it must not be read. The copy lets the caller go on without the lock.
int CAlarmEngine::FindRelation(const char* deviceId, int channel, int kind, int deviceClass, tagAlarmRelate& rule)
{
    if (deviceId == nullptr)
        return -1;
    CSectionLock lock(m_csData);
    for (const size_t place : m_vecRelate.RulesOf(deviceId)) {
        const tagAlarmRelate& candidate = m_vecRelate.List()[place];
        if (FieldView(candidate.devid, sizeof(candidate.devid)) == deviceId &&
            RelationMatches(candidate, channel, kind, deviceClass)) {
            rule = candidate;
            return 1;
        }
    }
    return -1;
}

// Linkage and state are not compared: one entry of whatever linkage is enough to make the alarm
// active. The method takes no lock of its own.
int CAlarmEngine::IsAlarmActive(const char* deviceId, int channel, int kind, int deviceClass) const
{
    for (const tagActiveAlarm& entry : m_vecActive)
        if (entry.channel == channel && entry.kind == kind && entry.deviceClass == deviceClass &&
            FieldView(entry.deviceId, sizeof(entry.deviceId)) == deviceId)
            return 1;
    return 0;
}

int CAlarmEngine::GetGlobalSound(int key, tagAlarmGlobal& global)
{
    CSectionLock lock(m_csData);
    for (const tagAlarmGlobal& candidate : m_vecGlobal) {
        // An entry of the right type without the sound bit does not end the search, so a later
        // entry of the same type can still answer.
        if (candidate.alarmtype == key && (candidate.actions & kActionSound) != 0) {
            global = candidate;
            return 1;
        }
    }
    return -1;
}

namespace {

// Finds the first setting with this key and action bit and lets pick copy its three values. It
// works on a reference to the list, so the caller must hold m_csData. On -1 the triple keeps what
// it held before.
template <class Pick>
int FindTriple(const AlarmGlobalList& globals, int key, int action, tagActiveAlarm& triple, Pick pick)
{
    for (const tagAlarmGlobal& candidate : globals) {
        if (candidate.alarmtype == key && (candidate.actions & action) != 0) {
            pick(candidate, triple);
            return 1;
        }
    }
    return -1;
}

bool HasAction(const AlarmGlobalList& globals, int key, int action)
{
    for (const tagAlarmGlobal& candidate : globals)
        if (candidate.alarmtype == key && (candidate.actions & action) != 0)
            return true;
    return false;
}

} // namespace

int CAlarmEngine::GetGlobalVideo(int key, tagActiveAlarm& triple)
{
    CSectionLock lock(m_csData);
    return FindTriple(m_vecGlobal, key, kActionVideo, triple, [](const tagAlarmGlobal& g, tagActiveAlarm& t) {
        t.options = g.videoOptions;
        t.duration = g.videoDuration;
        t.extra = g.videoExtra;
    });
}

int CAlarmEngine::GetGlobalOutput(int key, tagActiveAlarm& triple)
{
    CSectionLock lock(m_csData);
    // This reads the assist bit 0x4. The bit 0x20, named kActionOutput, is a separate setting that
    // HasGlobalFlag20 asks for, so the two must not be swapped.
    return FindTriple(m_vecGlobal, key, kActionAssist, triple, [](const tagAlarmGlobal& g, tagActiveAlarm& t) {
        t.options = g.assistOptions;
        t.duration = g.assistDuration;
        t.extra = g.assistExtra;
    });
}

int CAlarmEngine::GetGlobalRecord(int key, tagActiveAlarm& triple)
{
    CSectionLock lock(m_csData);
    return FindTriple(m_vecGlobal, key, kActionRecord, triple, [](const tagAlarmGlobal& g, tagActiveAlarm& t) {
        t.options = g.recordOptions;
        t.duration = g.recordMinutes;
        t.extra = g.recordExtra;
    });
}

int CAlarmEngine::HasGlobalPopup(int key)
{
    CSectionLock lock(m_csData);
    // Absence is -1, not 0, and -1 counts as true in a condition; callers therefore compare with
    // 1.
    return HasAction(m_vecGlobal, key, kActionPopup) ? 1 : -1;
}

int CAlarmEngine::HasGlobalFlag20(int key)
{
    CSectionLock lock(m_csData);
    return HasAction(m_vecGlobal, key, kActionOutput) ? 1 : -1;
}

// The returned reference points into m_vecActive and dies with the next insertion that makes the
// vector grow. Callers fill in the remaining fields before they add another entry.
tagActiveAlarm& CAlarmEngine::AddActive(const tagAlarmCommand& command, int kind, int linkage)
{
    tagActiveAlarm entry;
    std::memcpy(entry.deviceId, command.deviceId, sizeof(entry.deviceId));
    // The id is copied as raw bytes, so a field filled to its end would have no terminator; the
    // last byte is forced to zero. The same holds for the time text below.
    entry.deviceId[sizeof(entry.deviceId) - 1] = '\0';
    entry.channel = command.channel;
    entry.kind = kind;
    entry.linkage = linkage;
    entry.deviceClass = command.deviceClass;
    entry.startTick = GetTickCount();
    std::memcpy(entry.timeText, command.timeText, sizeof(entry.timeText));
    entry.timeText[sizeof(entry.timeText) - 1] = '\0';
    entry.state = command.valid;
    m_vecActive.push_back(std::move(entry));
    return m_vecActive.back();
}

void CAlarmEngine::PostLogic(const tagLogicMsg& request)
{
    CAlarmDeviceOps(Module()).PostRequest(request);
}

// Each bit is looked at on its own, so one channel can cause up to three requests. With kLinkLight
// and kLinkAssist2 set, the light and assist output 2 are switched and output 1 is left alone.
void CAlarmEngine::SwitchOutputs(const std::vector<tagRelateChannel>& channels, bool on)
{
    for (const tagRelateChannel& linked : channels) {
        const std::string id = IdText(linked.devid);
        if ((linked.nparam2 & kLinkLight) != 0)
            PostLogic(BuildOutputRequest(id.c_str(), linked.chlindex, kOutputLight, 0, on));
        if ((linked.nparam2 & kLinkAssist1) != 0)
            PostLogic(BuildOutputRequest(id.c_str(), linked.chlindex, kOutputAssist, 1, on));
        if ((linked.nparam2 & kLinkAssist2) != 0)
            PostLogic(BuildOutputRequest(id.c_str(), linked.chlindex, kOutputAssist, 2, on));
    }
}

// Sends each linked channel to its preset, if it has one, and then tells the alarm centre to show
// it. The preset request goes first, ahead of the notification for the same channel.
void CAlarmEngine::StartAlarmVideo(const tagAlarmCommand& report, const std::vector<tagRelateChannel>& channels,
                                   const char* timeText)
{
    for (const tagRelateChannel& linked : channels) {
        // Without a receiver nobody would show the picture, so the camera is not moved to its
        // preset either.
        if (m_pfnNotify == nullptr)
            continue;
        const std::string id = IdText(linked.devid);
        const int preset = PresetOfText(linked.point, sizeof(linked.point));
        if (preset != 0)
            PostLogic(BuildPresetRequest(id.c_str(), linked.chlindex, preset));
        // The alarm centre opens the linked channel from these slots.
        tagAlarmCommand copy = report;
        // Several slots change their meaning in this copy. timeText takes the linked device's id,
        // so the alarm's time moves to tag; deviceClass takes the preset, so the original class
        // moves to data. The alarm's own device id and channel stay as they were.
        SetAnsiField(copy.timeText, sizeof(copy.timeText), id);
        SetAnsiField(copy.tag, sizeof(copy.tag), timeText ? FieldView(timeText, 32) : "");
        copy.valid = linked.chlindex;
        copy.deviceClass = preset;
        copy.data = static_cast<uint32_t>(report.deviceClass);
        copy.extra = linked.id;
        Notify(DORVAN_ALARM_LINKAGE, &copy, kTargetVideo);
    }
}

bool CAlarmEngine::RaiseEngineRecording()
{
    // Without the link the flag counts as already raised, so the caller will not try to lower it.
    return m_links.setEngineRecording ? m_links.setEngineRecording(true) : true;
}

void CAlarmEngine::LowerEngineRecording()
{
    if (m_links.setEngineRecording)
        m_links.setEngineRecording(false);
}

// Asks for the channel's recording state and then takes one of three ways. An idle channel starts
// at once; a running recording of the restartable kind is stopped and queued for a later start;
// any other running recording, or a failed query, is left alone.
void CAlarmEngine::StartRecording(const char* deviceId, int channel, int minutes, int kind)
{
    // A missing rights link refuses just as a negative answer does, so nothing is recorded unless
    // the right is confirmed.
    if (!m_links.mayWatch || !m_links.mayWatch(deviceId, channel)) {
        // A linkage the rule asks for and the user's rights refuse: the administrator's to know.
        std::fprintf(stderr, "alarm engine: linked channel %d of %s not recorded: not the user's\n", channel,
                     deviceId ? deviceId : "");
        return;
    }
    // The flag's earlier value is kept because only the call that raised it may lower it again.
    const bool wasRaised = RaiseEngineRecording();
    if (channel >= 0 && m_links.startRecord) {
        tagRecordStatus status{};
        const int result = m_links.startRecord(deviceId, channel, kRecordingStatusQuery, &status);
        if (result >= 0 && status.recording > 0 && status.kind == kRestartableRecording) {
            PostLogic(BuildStopRecord(deviceId, channel, static_cast<std::time_t>(status.fileStart)));
            tagDueRecording due{};
            SetAnsiField(due.deviceId, sizeof(due.deviceId), deviceId);
            due.channel = channel;
            due.minutes = minutes;
            due.kind = kind;
            // The start is only queued here. Stopped at tick 10000, the channel is due at 12000
            // and starts in the first RunDueRestarts call from then on.
            due.dueTick = GetTickCount() + kRestartDelayMs;
            m_dueRecordings.push_back(due);
        } else if (result >= 0 && status.recording <= 0) {
            PostLogic(BuildStartAlarmRecord(deviceId, channel, kind, minutes, NowSeconds()));
        }
    }
    if (wasRaised)
        return;
    // A channel switched from plan recording stays the engine's until its
    // alarm recording starts: the plan recorder would start the plan
    // recording again in the meantime.
    if (m_dueRecordings.empty())
        LowerEngineRecording();
    else
        m_bHoldsEngineRecording = true;
}

// Starts the queued recordings whose delay is over and answers whether at least one was sent.
// Entries not yet due stay in the list for a later call.
bool CAlarmEngine::RunDueRestarts()
{
    const DWORD now = GetTickCount();
    bool sent = false;
    for (auto it = m_dueRecordings.begin(); it != m_dueRecordings.end();) {
        // The signed difference survives the wrap of the 32-bit tick count. With now at 0xFFFFFFF0
        // and a due tick of 0x7C0, 2000 ms later, the result is -2000 and the entry waits; a plain
        // comparison would call it due at once.
        if (static_cast<int32_t>(now - it->dueTick) < 0) {
            ++it;
            continue;
        }
        const bool wasRaised = RaiseEngineRecording();
        PostLogic(BuildStartAlarmRecord(it->deviceId, it->channel, it->kind, it->minutes, NowSeconds()));
        // While StartRecording's hold is in force the flag was raised already, so it stays up
        // between several restarts and falls only with the release below.
        if (!wasRaised)
            LowerEngineRecording();
        it = m_dueRecordings.erase(it);
        sent = true;
    }
    if (m_dueRecordings.empty())
        ReleaseEngineRecording();
    return sent;
}

void CAlarmEngine::ReleaseEngineRecording()
{
    // The exchange clears the hold as it reads it, so a second call does not lower a flag that
    // someone else has raised since.
    if (std::exchange(m_bHoldsEngineRecording, false))
        LowerEngineRecording();
}

// Renews recordings when an alarm comes in while record linkages are running. The length comes
// from the running entry, the channels from the new alarm's rule, and each goes through
// StartRecording with its rights check.
void CAlarmEngine::RestartRecordings(const tagAlarmCommand& command, const tagAlarmRelate& rule)
{
    const int kind = AlarmTypeToKindIndex(command.param1);
    const std::string id = IdText(command.deviceId);
    // The loop runs over a copy, so a change to m_vecActive during the calls cannot invalidate it.
    for (const tagActiveAlarm& entry : std::vector<tagActiveAlarm>(m_vecActive)) {
        if (entry.linkage != kLinkRecord || entry.state != kLinkRunning)
            continue;
        if (!m_links.isInAlarmRecordPlan ||
            m_links.isInAlarmRecordPlan(id.c_str(), RecordPlanKind(kind), command.channel) != 1)
            continue;
        for (const tagRelateChannel& linked : rule.channels)
            if ((linked.nparam2 & kLinkRecordBit) != 0)
                StartRecording(IdText(linked.devid).c_str(), linked.chlindex, entry.duration, kind);
    }
}

// Handles the two end events first, then a raised alarm. A raised alarm needs a linkage rule;
// without one it is only logged. An action then needs its switch in both places, the rule or its
// channels and the global setting of the alarm type.
void CAlarmEngine::OnAlarmEvent(const tagAlarmCommand& command)
{
    const int kind = AlarmTypeToKindIndex(command.param1);
    tagAlarmCommand report = command;
    // The linkage notifications carry the kind index, while the closing report near the end gets
    // the raw alarm type back.
    report.param1 = kind;
    const std::string id = IdText(command.deviceId);
    if (command.param2 == kEventEnd) {
        LogEvent(command, "ended");
        if (command.valid == kLinkRunning)
            EndAlarm(id.c_str(), command.channel, kind, command.deviceClass);
        return;
    }
    if (command.param2 == kEventEndOccurrence) {
        // The time text picks out the one occurrence to end; the event above ends the alarm
        // without naming a time.
        if (command.valid == kLinkRunning)
            EndAlarmOccurrence(id.c_str(), command.channel, kind, IdText(command.timeText).c_str(),
                               command.deviceClass);
        return;
    }
    tagAlarmRelate rule;
    if (FindRelation(id.c_str(), command.channel, kind, command.deviceClass, rule) != 1) {
        LogEvent(command, "raised, no linkage rule");
        return;
    }
    LogEvent(command, "raised");
    // A show-only event (a linkage preview) runs the linkage like a device's
    // alarm; its state only keeps device ends away and lets sound and
    // outputs lapse after 10 s.
    CleanUpActive();
    // The order matters: lapsed entries go first so that they cannot hide a new alarm, and
    // recordings are renewed before the activity check. A repeated alarm thus prolongs its
    // recordings but adds no second set of entries.
    RestartRecordings(command, rule);
    if (IsAlarmActive(id.c_str(), command.channel, kind, command.deviceClass) == 1)
        return;

    const int key = GlobalAlarmKey(rule.alarmtype, command.deviceClass);
    // Points at the newest entry. It is set again after each AddActive, since that call may move
    // the vector's contents.
    const tagActiveAlarm* lastAdded = nullptr;
    tagAlarmGlobal sound;
    if ((rule.nparam2 & kRuleSound) != 0 && GetGlobalSound(key, sound) == 1) {
        tagActiveAlarm& entry = AddActive(command, kind, kLinkSound);
        entry.options = sound.soundOptions;
        entry.duration = sound.soundDuration;
        std::memcpy(entry.soundFile, sound.soundFile, sizeof(entry.soundFile));
        if ((sound.soundOptions & kSoundFileSet) != 0) {
            wchar_t wide[kAlarmTextBuffer];
            std::wcsncpy(entry.wavPath, AnsiToWide(sound.soundFile, wide), std::size(entry.wavPath) - 1);
        }
        lastAdded = &entry;
    }
    // Popup and map are only announced. They add no active entry, so on their own they do not make
    // a repeat of the alarm count as active.
    if ((rule.nparam2 & kRulePopup) != 0 && HasGlobalPopup(key) == 1)
        Notify(DORVAN_ALARM_LINKAGE, &report, kTargetPopup);
    if ((rule.nparam2 & kRuleMap) != 0)
        Notify(DORVAN_ALARM_LINKAGE, &report, kTargetMap);

    bool videoStarted = false;
    // One object serves all three queries below: each successful one overwrites options, duration
    // and extra together, and a failed one is not read.
    tagActiveAlarm triple;
    if (!rule.channels.empty()) {
        if (GetGlobalVideo(key, triple) == 1) {
            tagActiveAlarm& entry = AddActive(command, kind, kLinkVideo);
            entry.options = triple.options;
            entry.duration = triple.duration;
            entry.extra = triple.extra;
            entry.channels = rule.channels;
            lastAdded = &entry;
            StartAlarmVideo(report, rule.channels, command.timeText);
            videoStarted = true;
        }
        if (GetGlobalOutput(key, triple) == 1) {
            tagActiveAlarm& entry = AddActive(command, kind, kLinkOutputs);
            entry.options = triple.options;
            entry.duration = triple.duration;
            entry.extra = triple.extra;
            entry.channels = rule.channels;
            lastAdded = &entry;
            SwitchOutputs(rule.channels, true);
        }
        if (GetGlobalRecord(key, triple) == 1) {
            tagActiveAlarm& entry = AddActive(command, kind, kLinkRecord);
            entry.options = triple.options;
            entry.duration = triple.duration;
            entry.extra = triple.extra;
            entry.channels = rule.channels;
            lastAdded = &entry;
            const int minutes = triple.duration;
            // The record entry exists even when the plan says no; only the start is skipped.
            // RestartRecordings asks the plan again when an alarm comes in while the entry is
            // running.
            if (m_links.isInAlarmRecordPlan &&
                m_links.isInAlarmRecordPlan(id.c_str(), RecordPlanKind(kind), command.channel) == 1) {
                for (const tagRelateChannel& linked : std::vector<tagRelateChannel>(rule.channels))
                    if ((linked.nparam2 & kLinkRecordBit) != 0)
                        StartRecording(IdText(linked.devid).c_str(), linked.chlindex, minutes, kind);
            }
        }
    }
    const bool output = HasGlobalFlag20(key) == 1;
    if (output) {
        Notify(DORVAN_ALARM_LINKAGE, &report, kTargetOutput);
        if (!videoStarted) {
            // The values are copied before AddActive, because lastAdded may dangle after it. If a
            // sound entry with duration 30 was the only one, the video entry added here also gets
            // 30; with no earlier entry it gets the defaults.
            tagActiveAlarm carried = lastAdded ? *lastAdded : tagActiveAlarm{};
            tagActiveAlarm& entry = AddActive(command, kind, kLinkVideo);
            entry.options = carried.options;
            entry.duration = carried.duration;
            entry.extra = carried.extra;
            entry.channels = carried.channels;
        }
    }
    // An alarm that only sounded, popped up, switched outputs or recorded ends here without the
    // closing report.
    if (!videoStarted && !output)
        return;
    report.param1 = command.param1;
    Notify(rule.channels.empty() ? DORVAN_ENGINE_ALARM_NO_LINKS : DORVAN_ENGINE_ALARM, &report);
}
