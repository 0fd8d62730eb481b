/*
 * Takes in search answers for a pane and answers questions about them: what plays at a time, where
 * a percentage falls and which minutes of a day are covered. MergeRecords appends an answer to the
 * entries and asks for new keys; lookups that loop over the entries then trigger the pending merge
 * and renewal and see ascending starts. The day map is cached with the day and change count it was
 * built from, and MergeRecords extends it in place while it is current. With a day of -1 the time
 * lookups fail and the map is blank.
 */
#include "playback/PlayRecordList.h"

#include "core/base/SharedUtils.h"

#include <algorithm>
#include <cstring>

namespace {

__time64_t Begin(const PlayRecordEntry& e)
{
    return static_cast<__time64_t>(e.info.beginTime);
}

__time64_t End(const PlayRecordEntry& e)
{
    return static_cast<__time64_t>(e.info.endTime);
}

// The start is not compared because the caller only passes records with equal starts.
bool SameRecording(const RecordFileInfo& a, const RecordFileInfo& b)
{
    return a.source == b.source && a.recordType == b.recordType && a.endTime == b.endTime &&
           a.fileLength == b.fileLength &&
           std::strncmp(a.fileName, b.fileName, sizeof(a.fileName)) == 0;
}

PlayRecordEntry NewEntry(const RecordFileInfo& info, int channel, const char* deviceId)
{
    PlayRecordEntry entry;
    entry.channel = channel;
    if (deviceId)
        std::strncpy(entry.deviceId, deviceId, sizeof(entry.deviceId) - 1);
    entry.type = EntryTypeOfRecordType(info.recordType);
    entry.playState = ENTRY_NOT_PLAYED;
    entry.info = info;
    return entry;
}

} // namespace

// The results rank recordings for MarkDay, where the higher wins a minute: record type 2 gives 5
// and beats the rest, while 4 and unknown types give 1.
int EntryTypeOfRecordType(int recordType)
{
    switch (recordType) {
    case 1: return 3;
    case 2: return 5;
    case 3: return 4;
    case 4: return 1;
    case 5: return 2;
    default: return 1;
    }
}

int CPlayRecordList::GetEntryByKey(int key, PlayRecordEntry* entry) const
{
    for (const PlayRecordEntry& e : entries) {
        if (e.key == key) {
            *entry = e;
            return 1;
        }
    }
    return -1;
}

int CPlayRecordList::GetEntryByKeyOrFirst(int key, PlayRecordEntry* entry) const
{
    if (GetEntryByKey(key, entry) == 1)
        return 1;
    if (entries.empty())
        return -1;
    *entry = entries.front();
    return 1;
}

__time64_t CPlayRecordList::ComparisonTime(__time64_t time, const PlayRecordEntry& entry, BOOL fullTime) const
{
    if (fullTime)
        return time;
    // A 23:30 to 00:30 recording seen on its second day takes its date from the end; with the
    // start's date, a question for 00:10 would miss it.
    const bool endsOnDayStartedBefore =
        DaysSince2000(Begin(entry)) < day && DaysSince2000(End(entry)) == day;
    return OnDateOf(endsOnDayStartedBefore ? End(entry) : Begin(entry), time);
}

int CPlayRecordList::FindEntryFrom(__time64_t time, PlayRecordEntry* entry, BOOL fullTime) const
{
    if (day == -1)
        return -1;
    for (const PlayRecordEntry& e : entries) {
        if (Begin(e) >= ComparisonTime(time, e, fullTime)) {
            *entry = e;
            return 1;
        }
    }
    return -1;
}

int CPlayRecordList::FindEntryAt(__time64_t time, PlayRecordEntry* entry, BOOL fullTime) const
{
    if (day == -1)
        return -1;
    for (const PlayRecordEntry& e : entries) {
        const __time64_t t = ComparisonTime(time, e, fullTime);
        if (Begin(e) <= t && End(e) >= t) {
            *entry = e;
            return 1;
        }
    }
    return -1;
}

int CPlayRecordList::LocateEntry(__time64_t* time, PlayRecordEntry* entry, BOOL fullTime) const
{
    if (day == -1)
        return -1;
    const PlayRecordEntry* chosen = nullptr;
    int chosenType = -1;
    __time64_t chosenTime = *time;
    // Starts ascend, so the scan stops at the first entry that covers the time; until then it
    // remembers the nearest later start. With recordings 10:00 to 10:30 and 11:00 to 11:30, a time
    // of 10:45 gives the second and moves the caller's time to 11:00.
    for (const PlayRecordEntry& e : entries) {
        const __time64_t t = ComparisonTime(*time, e, fullTime);
        if (Begin(e) <= t && End(e) >= t) {
            if (e.type > chosenType) {
                chosen = &e;
                chosenTime = t;
            }
            break;
        }
        if (Begin(e) > t && (!chosen || Begin(e) < chosenTime)) {
            chosen = &e;
            chosenType = e.type;
            chosenTime = Begin(e);
        }
    }
    *time = chosenTime;
    if (!chosen)
        return -1;
    *entry = *chosen;
    return 1;
}

int CPlayRecordList::GetFirstPlayTime(__time64_t* time) const
{
    if (day == -1 || entries.empty())
        return -1;
    const PlayRecordEntry* first = entries.LastOfEarliestStart();
    // A recording that runs in from an earlier day starts to play at midnight of its end's date,
    // not at its own start.
    if (DaysSince2000(Begin(*first)) < day && DaysSince2000(End(*first)) == day)
        *time = LocalMidnightOf(End(*first));
    else
        *time = Begin(*first);
    return 1;
}

void CPlayRecordList::MarkDay(const PlayRecordEntry& e, DayRecordMap* map) const
{
    // While a renewal is pending the stored type may be stale, so it is worked out as the renewal
    // will do it.
    const int type = entries.RenewPending() ? EntryTypeOfRecordType(e.info.recordType) : e.type;
    const int startDay = DaysSince2000(Begin(e));
    const int endDay = DaysSince2000(End(e));
    if (startDay > day || endDay < day)
        return;
    // A 23:30 to 00:30 recording fills minute 1410 to the last one on its first day and 0 to 30 on
    // its second.
    const int first = startDay < day ? 0 : MinuteOfDay(Begin(e));
    const int last = endDay > day ? DayRecordMap::kMinutes - 1 : MinuteOfDay(End(e));
    for (int m = first; m <= last; ++m) {
        if (type > map->minute[m])
            map->minute[m] = static_cast<signed char>(type);
    }
}

void CPlayRecordList::BuildDayRecordMap(DayRecordMap* map) const
{
    if (day == -1) {
        std::memset(map->minute, 0, sizeof(map->minute));
        return;
    }
    // Kept between calls: a search's answers each add to it.
    if (m_mapDay != day || m_mapChanges != entries.Changes()) {
        std::memset(m_map.minute, 0, sizeof(m_map.minute));
        m_mapDay = day;
        // Remembers that the types came from the record types; MergeRecords extends only such a
        // map, since its renewal resets the types.
        m_mapRenewed = entries.RenewPending();
        // The higher type wins a minute in any order, so the entries need not be merged first.
        for (const PlayRecordEntry& e : entries.Unordered())
            MarkDay(e, &m_map);
        m_mapChanges = entries.Changes();
    }
    *map = m_map;
}

int CPlayRecordList::GetPositionPercent(int key, __time64_t time) const
{
    PlayRecordEntry e;
    if (GetEntryByKey(key, &e) != 1)
        return 0;
    // A zero-length recording counts as one second, which avoids dividing by zero; 50 s into a 200
    // s recording gives 25.
    const double span = e.info.endTime == e.info.beginTime
                            ? 1.0
                            : static_cast<double>(End(e) - Begin(e));
    const double percent = static_cast<double>(time - Begin(e)) / span * 100.0;
    return std::clamp(static_cast<int>(percent), 0, 100);
}

int CPlayRecordList::GetTimeAtPercent(int key, int percent, __time64_t* time) const
{
    PlayRecordEntry e;
    if (GetEntryByKey(key, &e) != 1)
        return -1;
    // Multiplying before dividing keeps the precision: 25 percent of 1800 s is 450 s. Success is 0
    // here, not 1 as in the lookups above.
    uint32_t span = e.info.endTime - e.info.beginTime;
    if (span == 0)
        span = 1;
    *time = static_cast<__time64_t>(
        static_cast<uint32_t>(e.info.beginTime + static_cast<uint32_t>(percent) * span / 100u));
    return 0;
}

void CPlayRecordList::SetEntryPlayState(int key, int value)
{
    // Looping through mutable access raises the change count, so the day map is built again on the
    // next request.
    for (PlayRecordEntry& e : entries) {
        if (e.key == key)
            e.playState = value;
    }
}

void CPlayRecordList::ResetEntryPlayStates()
{
    for (PlayRecordEntry& e : entries)
        e.playState = ENTRY_NOT_PLAYED;
}

int CPlayRecordList::TakeEntryToPlay(int key, PlayRecordEntry* entry)
{
    constexpr int kCodeNoRecord = 10;
    constexpr int kCodeNotReady = 16;
    if (state != PANE_LOADED && state != PANE_PAUSED)
        return kCodeNotReady;
    if (entries.empty())
        return -1;
    // Reset before the copy is made, so the entry handed out is marked not played.
    ResetEntryPlayStates();
    return GetEntryByKeyOrFirst(key, entry) < 0 ? kCodeNoRecord : 0;
}

void CPlayRecordList::MergeRecords(const RecordFileInfo* infos, int count, int newChannel,
                                   const char* newDeviceId, uint32_t minEnd)
{
    // An answer is sorted on its own and kept as the entries' last run (see
    // CPlayRecordEntries), so a query answered in many small batches costs
    // about the records' number, not its square, in any order of answers.
    const bool mapCurrent = m_mapDay != -1 && m_mapChanges == entries.Changes() && m_mapRenewed;
    // Stored raises the change count, so whether the map is current had to be settled before this
    // call.
    std::vector<PlayRecordEntry>& stored = entries.Stored();
    const size_t held = stored.size();
    // An empty answer leaves channel, device and state alone, but entries already held are still
    // renewed at the end.
    if (count > 0 && infos) {
        channel = newChannel;
        state = PANE_LOADED;
        std::memset(deviceId, 0, sizeof(deviceId));
        if (newDeviceId)
            std::strncpy(deviceId, newDeviceId, sizeof(deviceId) - 1);
        for (int i = 0; i < count; ++i) {
            if (infos[i].endTime >= minEnd)
                stored.push_back(NewEntry(infos[i], newChannel, newDeviceId));
        }
    }
    const auto byStart = [](const PlayRecordEntry& a, const PlayRecordEntry& b) {
        return a.info.beginTime < b.info.beginTime;
    };
    const auto heldEnd = stored.begin() + static_cast<std::ptrdiff_t>(held);
    // Only the new tail is sorted; a stable sort keeps equal starts as they were answered, which
    // settles which one counts as first.
    std::stable_sort(heldEnd, stored.end(), byStart);
    // A record equal to the first one at its start (held, else the first of
    // the answer) is the same recording answered twice.
    auto kept = heldEnd;
    const PlayRecordEntry* heldFirst = nullptr;
    std::ptrdiff_t answerFirst = -1;
    for (auto it = heldEnd; it != stored.end(); ++it) {
        if (it == heldEnd || it->info.beginTime != (it - 1)->info.beginTime) {
            heldFirst = entries.FirstWithStart(it->info.beginTime, held);
            answerFirst = -1;
        }
        const PlayRecordEntry* first = heldFirst ? heldFirst : (answerFirst >= 0 ? &stored[answerFirst] : nullptr);
        if (first != nullptr && SameRecording(first->info, it->info))
            continue;
        // The first record kept at this start is remembered by the place it is moved to, not by
        // where it was read.
        if (!heldFirst && answerFirst < 0)
            answerFirst = kept - stored.begin();
        if (kept != it)
            *kept = std::move(*it);
        ++kept;
    }
    stored.erase(kept, stored.end());
    // The day map follows the entries added, while nothing else changed them.
    if (mapCurrent && m_mapDay == day) {
        // Done before AddRun, whose merging can move entries so that held no longer divides old
        // from new.
        for (size_t i = held; i < stored.size(); ++i)
            MarkDay(stored[i], &m_map);
    }
    entries.AddRun(held);
    // AddRun raised the count; the map already holds the new entries, so it takes the new count
    // over.
    if (mapCurrent && m_mapDay == day)
        m_mapChanges = entries.Changes();
    // Every entry is built afresh: the given channel and device, a new key.
    // The keys are taken now, so requests numbered later follow them.
    if (!stored.empty())
        entries.RenewAll(NextSequenceIds(static_cast<int>(stored.size())), newChannel, newDeviceId);
}

void CPlayRecordList::Clear()
{
    entries.clear();
    state = PANE_IDLE;
    currentKey = 0;
    speedStep = kNormalSpeedStep;
}
