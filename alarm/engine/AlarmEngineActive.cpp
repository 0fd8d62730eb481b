/*
 * Steps the alarms that are under way and brings them to an end. StepActiveAlarms passes over the
 * active list and hands each entry to the step for its linkage; a step that returns true has
 * already finished off that linkage, and the entry is then erased. End requests work the other way
 * round: they take the entry out of the list first, then send the end report and undo the linkage.
 * Entries with a sound share one loop, so an ending entry stops it only when no other needs it.
 */
#include "alarm/engine/AlarmEngine.h"

#include "alarm/engine/AlarmEngineCodes.h"
#include "alarm/engine/AlarmIntakeRules.h"
#include "alarm/engine/AlarmText.h"
#include "alarm/engine/SectionLock.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/win/Clock.h"
#include "platform/win/Sound.h"

#include <cstring>
#include <string>

namespace {

// With this option the duration is a mode and is copied into the entry's step: 1 lasts until the
// source's alarm ends, 2 ends after kFixedMs.
constexpr int kByDuration = 0x1;
// With this option the duration counts seconds: 30 gives 30 * 1000 = 30000 ms.
constexpr int kBySeconds = 0x2;
constexpr int kDurationFixed = 2;
constexpr DWORD kFixedMs = 10000;
// Differs from step 1, so EndAlarm passes over an entry that runs for a set number of seconds and
// lets it run out.
constexpr int kStepSeconds = 4;
constexpr int kStepHeldByTalk = 3;
// Alarm kinds from this value up are left running by EndAllAlarms, even when asked for by number.
constexpr int kLastEndedByAll = 7;
constexpr int kRecordingStatusQuery = 1;
constexpr int kRecordingSlots = 2;
constexpr DWORD kLoopFlags = SND_ASYNC | SND_LOOP | SND_FILENAME;

bool Elapsed(DWORD now, DWORD start, DWORD ms)
{
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100
    // gives 0x200, that is 512 ms.
    return static_cast<DWORD>(now - start) >= ms;
}

std::string IdText(const char (&field)[32])
{
    return std::string(FieldView(field, sizeof(field)));
}

bool SameSource(const tagActiveAlarm& entry, const char* deviceId, int channel, int kind, int deviceClass)
{
    return entry.channel == channel && entry.kind == kind && entry.deviceClass == deviceClass && deviceId &&
           FieldView(entry.deviceId, sizeof(entry.deviceId)) == deviceId;
}

} // namespace

void CAlarmEngine::BeginTalk()
{
    CSectionLock lock(m_lockTalk);
    m_nTalk = 1;
}

void CAlarmEngine::EndTalk()
{
    CSectionLock lock(m_lockTalk);
    // Without the floor at zero an unmatched EndTalk would leave -1, which StepSound would take
    // for a running talk.
    if (m_nTalk > 0)
        --m_nTalk;
}

void CAlarmEngine::SetTalkHandOver(int mark, const char* deviceId, int channel)
{
    CSectionLock lock(m_lockTalk);
    m_talkMark = mark;
    SetAnsiField(m_talkDeviceId, sizeof(m_talkDeviceId), deviceId ? deviceId : "");
    m_talkChannel = channel;
}

bool CAlarmEngine::IsVideoHeldByTalk(const tagActiveAlarm& entry)
{
    CSectionLock lock(m_lockTalk);
    if (m_talkMark == 0)
        return false;
    for (const tagRelateChannel& linked : entry.channels)
        if (linked.chlindex == m_talkChannel &&
            FieldView(linked.devid, sizeof(linked.devid)) == FieldView(m_talkDeviceId, sizeof(m_talkDeviceId)))
            return true;
    return false;
}

void CAlarmEngine::PlayAlarmSound(const wchar_t* path)
{
    // While the loop runs, a second alarm's file is not started, and StepSound can ask again on
    // each pass without restarting the sound.
    if (path == nullptr || m_nSoundCount != 0)
        return;
    if (m_links.playSound)
        m_links.playSound(path, kLoopFlags);
    m_nSoundCount = 1;
}

void CAlarmEngine::StopAlarmSound()
{
    if (m_nSoundCount <= 0)
        return;
    if (m_links.playSound)
        m_links.playSound(nullptr, 0);
    --m_nSoundCount;
}

bool CAlarmEngine::OtherSoundLoops(const tagActiveAlarm* except) const
{
    // The excluded entry is recognised by its address, so the pointer must point into m_vecActive
    // itself and not at a copy.
    for (const tagActiveAlarm& entry : m_vecActive)
        if (&entry != except && entry.linkage == kLinkSound &&
            (entry.state == kLinkRunning || entry.state == kLinkShowOnly) && IsSoundFileName(entry.wavPath))
            return true;
    return false;
}

void CAlarmEngine::ReleaseAlarmSound(const tagActiveAlarm* finishing)
{
    // The one loop serves every alarm with a sound: it stops with the last.
    if (!OtherSoundLoops(finishing))
        StopAlarmSound();
}

void CAlarmEngine::StepActiveAlarms()
{
    for (std::size_t i = 0; i < m_vecActive.size();) {
        if (StepActiveAlarm(m_vecActive[i]))
            m_vecActive.erase(m_vecActive.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

bool CAlarmEngine::StepActiveAlarm(tagActiveAlarm& entry)
{
    const DWORD now = GetTickCount();
    switch (entry.linkage) {
    case kLinkSound:
        return StepSound(entry, now);
    case kLinkOutputs:
        return StepOutputs(entry, now);
    case kLinkVideo:
        return StepVideo(entry, now);
    default:
        // Recordings have no time limit here; they stay listed until an end request removes them.
        return false;
    }
}

bool CAlarmEngine::StepSound(tagActiveAlarm& entry, DWORD now)
{
    if (entry.state != kLinkRunning && entry.state != kLinkShowOnly)
        return false;
    if (IsSoundFileName(entry.wavPath)) {
        // Looked at on each pass: a talk that begins stops the loop, and the first pass after the
        // talk starts it again. The lock keeps the talk state from changing between the test and
        // the sound call.
        CSectionLock lock(m_lockTalk);
        if (m_nTalk != 0)
            StopAlarmSound();
        else
            PlayAlarmSound(entry.wavPath);
    }
    bool finished = false;
    if (entry.state == kLinkShowOnly) {
        finished = Elapsed(now, entry.startTick, kFixedMs);
    } else if ((entry.options & kByDuration) != 0) {
        entry.step = entry.duration;
        finished = entry.duration == kDurationFixed && Elapsed(now, entry.startTick, kFixedMs);
    } else if ((entry.options & kBySeconds) != 0) {
        entry.step = kStepSeconds;
        finished = Elapsed(now, entry.startTick, static_cast<DWORD>(entry.duration) * 1000);
    }
    // The entry is still in the list at this point, so it is passed along to be left out of the
    // search for others that need the loop.
    if (finished)
        ReleaseAlarmSound(&entry);
    return finished;
}

bool CAlarmEngine::StepOutputs(tagActiveAlarm& entry, DWORD now)
{
    bool finished = false;
    if (entry.state == kLinkShowOnly) {
        finished = Elapsed(now, entry.startTick, kFixedMs);
    } else if (entry.state == kLinkRunning && (entry.options & kByDuration) != 0) {
        entry.step = entry.duration;
        finished = entry.duration == kDurationFixed && Elapsed(now, entry.startTick, kFixedMs);
    } else if (entry.state == kLinkRunning && (entry.options & kBySeconds) != 0) {
        entry.step = kStepSeconds;
        finished = Elapsed(now, entry.startTick, static_cast<DWORD>(entry.duration) * 1000);
    }
    if (finished)
        SwitchOutputs(entry.channels, false);
    return finished;
}

bool CAlarmEngine::StepVideo(tagActiveAlarm& entry, DWORD now)
{
    if (entry.state != kLinkRunning)
        return false;
    bool finished = false;
    if ((entry.options & kBySeconds) != 0) {
        if (IsVideoHeldByTalk(entry)) {
            // Dropping the option lifts the time limit for good: the video does not end by its
            // seconds after the talk is over either.
            entry.options &= ~kBySeconds;
            entry.step = kStepHeldByTalk;
            return false;
        }
        entry.step = kStepSeconds;
        finished = Elapsed(now, entry.startTick, static_cast<DWORD>(entry.duration) * 1000);
    } else if ((entry.options & kByDuration) != 0) {
        entry.step = entry.duration;
        // Tested again on each pass: a held fixed-time video ends on the first pass after the hold
        // if its 10 seconds are over by then.
        finished = entry.duration == kDurationFixed && !IsVideoHeldByTalk(entry) &&
                   Elapsed(now, entry.startTick, kFixedMs);
    }
    if (finished)
        SendEndReport(entry);
    return finished;
}

void CAlarmEngine::SendEndReport(const tagActiveAlarm& entry)
{
    tagAlarmCommand report{};
    report.type = kCmdAlarmEvent;
    report.param1 = entry.kind;
    std::memcpy(report.deviceId, entry.deviceId, sizeof(report.deviceId));
    std::memcpy(report.timeText, entry.timeText, sizeof(report.timeText));
    report.channel = entry.channel;
    report.valid = kLinkEnded;
    report.deviceClass = entry.deviceClass;
    Notify(DORVAN_ALARM_LINKAGE_TIMEOUT, &report, entry.linkage);
}

void CAlarmEngine::StopAlarmRecording(const char* deviceId, int channel, int64_t time)
{
    if (m_links.alarmLinkageCall)
        m_links.alarmLinkageCall(channel, deviceId, 1, time);
}

void CAlarmEngine::StopAlarmRecordings(const tagActiveAlarm& entry)
{
    for (const tagRelateChannel& linked : entry.channels) {
        if ((linked.nparam2 & kLinkRecordBit) == 0 || linked.chlindex < 0 || !m_links.startRecord)
            continue;
        const std::string id = IdText(linked.devid);
        tagRecordStatus status{};
        if (m_links.startRecord(id.c_str(), linked.chlindex, kRecordingStatusQuery, &status) < 0)
            continue;
        // A recording of kind 2 keeps running, one of kind 3 is stopped. The stop time is passed
        // in seconds, not milliseconds.
        if (status.recording > 0 && status.kind > kRecordingSlots)
            StopAlarmRecording(id.c_str(), linked.chlindex, kavo::CClock::NowMs() / 1000);
    }
}

// Expects the entry to be out of the list already: otherwise ReleaseAlarmSound(nullptr) would find
// the ended alarm itself and keep the loop going.
void CAlarmEngine::RunEndActions(const tagActiveAlarm& entry)
{
    SendEndReport(entry);
    if (entry.linkage == kLinkSound)
        ReleaseAlarmSound(nullptr);
    else if (entry.linkage == kLinkOutputs)
        SwitchOutputs(entry.channels, false);
    else if (entry.linkage == kLinkRecord)
        StopAlarmRecordings(entry);
}

void CAlarmEngine::EndAlarm(const char* deviceId, int channel, int kind, int deviceClass)
{
    for (std::size_t i = 0; i < m_vecActive.size();) {
        // A copy, because the erase destroys the list's entry while the end actions still need its
        // channels and texts.
        const tagActiveAlarm entry = m_vecActive[i];
        const bool lastsUntilEnd = entry.step == 1 || entry.linkage == kLinkRecord;
        // A video linked to the channel of a running talk stays listed when its alarm ends.
        const bool held = entry.linkage == kLinkVideo && IsVideoHeldByTalk(entry);
        if (SameSource(entry, deviceId, channel, kind, deviceClass) && lastsUntilEnd && !held) {
            m_vecActive.erase(m_vecActive.begin() + static_cast<std::ptrdiff_t>(i));
            RunEndActions(entry);
        } else {
            ++i;
        }
    }
}

// Picks an occurrence by its time text and ends its entries whatever their step, even a timed one
// or a video held by a talk. A null text ends nothing.
void CAlarmEngine::EndAlarmOccurrence(const char* deviceId, int channel, int kind, const char* timeText,
                                      int deviceClass)
{
    for (std::size_t i = 0; i < m_vecActive.size();) {
        const tagActiveAlarm entry = m_vecActive[i];
        if (SameSource(entry, deviceId, channel, kind, deviceClass) && timeText &&
            FieldView(entry.timeText, sizeof(entry.timeText)) == timeText) {
            m_vecActive.erase(m_vecActive.begin() + static_cast<std::ptrdiff_t>(i));
            RunEndActions(entry);
        } else {
            ++i;
        }
    }
}

void CAlarmEngine::EndAllAlarms(int kind)
{
    for (std::size_t i = 0; i < m_vecActive.size();) {
        const tagActiveAlarm entry = m_vecActive[i];
        // Kind 0 selects the kinds below kLastEndedByAll: with 0, kinds 1 and 6 end and 7 stays;
        // with 3, only kind 3 ends.
        if ((kind != 0 && entry.kind != kind) || entry.kind >= kLastEndedByAll) {
            ++i;
            continue;
        }
        m_vecActive.erase(m_vecActive.begin() + static_cast<std::ptrdiff_t>(i));
        SendEndReport(entry);
        if (entry.linkage == kLinkSound) {
            ReleaseAlarmSound(nullptr);
        } else if (entry.linkage == kLinkOutputs || entry.linkage == kLinkRecord) {
            SwitchOutputs(entry.channels, false);
            StopAlarmRecordings(entry);
        }
    }
}

void CAlarmEngine::CleanUpActive()
{
    for (std::size_t i = 0; i < m_vecActive.size();) {
        const tagActiveAlarm entry = m_vecActive[i];
        if (entry.state != kLinkShowOnly && entry.state != kLinkEnded) {
            ++i;
            continue;
        }
        m_vecActive.erase(m_vecActive.begin() + static_cast<std::ptrdiff_t>(i));
        SendEndReport(entry);
        if (entry.linkage == kLinkSound)
            ReleaseAlarmSound(nullptr);
        else if (entry.linkage == kLinkOutputs)
            SwitchOutputs(entry.channels, false);
    }
}

void CAlarmEngine::OnEndAlarms(const tagAlarmCommand& command)
{
    EndAllAlarms(command.param1);
}

void CAlarmEngine::OnStopSound(const tagAlarmCommand&)
{
    StopAlarmSound();
}

void CAlarmEngine::OnLinkagePreview(const tagAlarmCommand& command)
{
    static_assert(sizeof(tagRelateChannel) == kAlarmRecordSize, "a linked channel travels as one record");
    const int kind = AlarmTypeToKindIndex(command.param1);
    tagAlarmCommand report = command;
    // StartAlarmVideo gets the kind index in param1; the caller's own alarm type is put back
    // before the final notification.
    report.param1 = kind;
    CleanUpActive();
    std::vector<tagRelateChannel> channels;
    void* block = command.data != 0 ? DorvanBlockFromHandle(command.data) : nullptr;
    if (block != nullptr && command.param2 > 0) {
        channels.resize(static_cast<std::size_t>(command.param2));
        std::memcpy(channels.data(), block, channels.size() * sizeof(tagRelateChannel));
    }
    // The reference points into the list, so nothing that adds to or erases from the list may come
    // between this line and the next.
    tagActiveAlarm& entry = AddActive(command, kind, kLinkVideo);
    entry.channels = channels;
    StartAlarmVideo(report, channels, command.timeText);
    report.param1 = command.param1;
    Notify(DORVAN_ENGINE_ALARM_NO_LINKS, &report);
    // The report still carries the block's handle, so the block is deleted only after the callback
    // has returned. It is deleted too when param2 is 0 and nothing was copied.
    if (block != nullptr)
        DeleteMemory(block);
}
