/*
 * Holds a slot's recordings for download, merges search answers into them without repeats, and
 * draws the minutes they cover on a day map. MergeSearchResults turns records into keyed entries,
 * and the other methods then find or change an entry by that key. Two things are carried between
 * calls: whether the queue is in begin order, which lets a later batch simply be appended, and a
 * cached day map that is valid only for one day, change count and queue size. Code that alters
 * entry times or the set of entries has to keep both up to date.
 */
#include "playback/DownloadQueue.h"

#include "core/base/SharedUtils.h"

#include <algorithm>
#include <cstring>

namespace {

// Signed 64-bit, so that End minus Begin can go negative in ClampEntryTimes instead of wrapping.
__time64_t Begin(const DownloadQueueEntry& e)
{
    return static_cast<__time64_t>(e.info.beginTime);
}

__time64_t End(const DownloadQueueEntry& e)
{
    return static_cast<__time64_t>(e.info.endTime);
}

// Key, state and target path are left out: a repeated search result gets a new key and would
// otherwise never match the entry already held. Because the begin time must be equal, callers need
// to compare only within a group of equal begins.
bool Identical(const DownloadQueueEntry& a, const DownloadQueueEntry& b)
{
    return a.info.beginTime == b.info.beginTime && a.info.endTime == b.info.endTime &&
           a.info.source == b.info.source && a.info.recordType == b.info.recordType &&
           a.info.fileLength == b.info.fileLength &&
           std::strncmp(a.info.fileName, b.info.fileName, sizeof(a.info.fileName)) == 0 &&
           a.channel == b.channel && std::strncmp(a.deviceId, b.deviceId, sizeof(a.deviceId)) == 0;
}

constexpr uint8_t kCentreFileSource = 3;

// Entries in these states survive RemoveIdleEntries, and in a merge they hand their state to an
// idle twin.
bool Active(int state)
{
    return state == DOWNLOAD_WAITING || state == DOWNLOAD_RUNNING;
}

} // namespace

// The result also serves as a rank: MarkDay and FindEntryAt prefer the larger value, so record
// type 2 (giving 5) wins over 3 (giving 4). The -1 for other types never marks the day map, whose
// minutes start at 0.
int DownloadTypeOfRecordType(int recordType)
{
    switch (recordType) {
    case 2: return 5;
    case 3: return 4;
    case 5: return 2;
    case 6: return 3;
    default: return -1;
    }
}

// One running entry decides the result at once, then a waiting one. A queue with one finished and
// one idle entry is neither waiting nor all finished, so it reports QUEUE_EMPTY_OR_IDLE.
int DownloadJobSlot::GetStatus() const
{
    if (entries.empty())
        return QUEUE_EMPTY_OR_IDLE;
    bool waiting = false;
    bool allFinished = true;
    for (const DownloadQueueEntry& e : entries) {
        if (e.state == DOWNLOAD_RUNNING)
            return QUEUE_DOWNLOADING;
        waiting = waiting || e.state == DOWNLOAD_WAITING;
        allFinished = allFinished && e.state == DOWNLOAD_FINISHED;
    }
    if (waiting)
        return QUEUE_WAITING;
    return allFinished ? QUEUE_ALL_FINISHED : QUEUE_EMPTY_OR_IDLE;
}

// The pointer leads into the entries vector, so a merge or removal can invalidate it; keep the key
// instead.
DownloadQueueEntry* DownloadJobSlot::Find(int key)
{
    for (DownloadQueueEntry& e : entries) {
        if (e.key == key)
            return &e;
    }
    return nullptr;
}

// Picks by position in the queue, not by when an entry was set waiting.
DownloadQueueEntry* DownloadJobSlot::FirstWaiting()
{
    for (DownloadQueueEntry& e : entries) {
        if (e.state == DOWNLOAD_WAITING)
            return &e;
    }
    return nullptr;
}

// Hands out a copy that later merges cannot invalidate; for an unknown key the caller's entry
// stays untouched.
int DownloadJobSlot::GetEntryByKey(int key, DownloadQueueEntry* entry) const
{
    for (const DownloadQueueEntry& e : entries) {
        if (e.key == key) {
            *entry = e;
            return 1;
        }
    }
    return -1;
}

// A null path keeps the target already stored. The change count stays as it is because the day map
// depends on times and type, not on state.
void DownloadJobSlot::SetEntryState(int key, int state, const CString* path)
{
    if (DownloadQueueEntry* e = Find(key)) {
        e->state = state;
        if (path)
            e->targetPath = *path;
    }
}

int DownloadJobSlot::GetEntryState(int key) const
{
    for (const DownloadQueueEntry& e : entries) {
        if (e.key == key)
            return e.state;
    }
    return -1;
}

// Only ever narrows: a begin before the entry's own, or an end after it, changes nothing. With a
// span of 3600 s cut to 900 s, a length of 1000000 becomes 250000.
void DownloadJobSlot::ClampEntryTimes(int key, __time64_t begin, __time64_t end)
{
    if (DownloadQueueEntry* e = Find(key)) {
        // Must be taken before the times are changed, since it is the divisor for the length
        // below.
        const __time64_t span = End(*e) - Begin(*e);
        ++m_changes;
        if (begin > Begin(*e)) {
            // A later begin may put this entry behind its neighbour, so the queue no longer counts
            // as sorted until a merge sorts it again.
            m_inOrder = false;
            e->info.beginTime = static_cast<uint32_t>(begin);
        }
        if (end < End(*e))
            e->info.endTime = static_cast<uint32_t>(end);
        // The device writes the narrowed stretch alone, so its length is that
        // stretch's share; a centre file is copied whole and keeps its length.
        const __time64_t narrowed = std::max<__time64_t>(End(*e) - Begin(*e), 0);
        if (e->info.source != kCentreFileSource && span > 0 && narrowed < span && e->info.fileLength > 0)
            e->info.fileLength = static_cast<int32_t>(static_cast<int64_t>(e->info.fileLength) * narrowed / span);
    }
}

// A recording over midnight is cut to the slot's day: one from 23:50 to 00:10 marks minutes 0 to
// 10 on the day it ends, and 23:50 to the last minute on the day it starts.
void DownloadJobSlot::MarkDay(const DownloadQueueEntry& e, DayRecordMap* map) const
{
    const int startDay = DaysSince2000(Begin(e));
    const int endDay = DaysSince2000(End(e));
    int first = MinuteOfDay(Begin(e));
    int last = MinuteOfDay(End(e));
    if (startDay < day && endDay == day)
        first = 0;
    if (startDay == day && endDay > day)
        last = DayRecordMap::kMinutes - 1;
    // Keeps the loop inside the minute array; a reversed range marks nothing.
    if (first < 0 || last >= DayRecordMap::kMinutes || first > last)
        return;
    for (int m = first; m <= last; ++m) {
        // The highest type wins whatever the order of the calls, which is why new entries can be
        // added to an existing map without redrawing it.
        if (e.type > map->minute[m])
            map->minute[m] = static_cast<signed char>(e.type);
    }
}

void DownloadJobSlot::BuildDayRecordMap(DayRecordMap* map) const
{
    if (day == -1) {
        std::memset(map->minute, 0, sizeof(map->minute));
        return;
    }
    // Kept between calls: a search's batches each add to it (see MergeSearchResults).
    if (m_mapDay != day || m_mapChanges != m_changes || m_mapSize != entries.size()) {
        std::memset(m_map.minute, 0, sizeof(m_map.minute));
        for (const DownloadQueueEntry& e : entries)
            MarkDay(e, &m_map);
        // These three values say what the map was drawn from. The size also catches entries added
        // or removed without the change count moving.
        m_mapDay = day;
        m_mapChanges = m_changes;
        m_mapSize = entries.size();
    }
    *map = m_map;
}

int DownloadJobSlot::FindEntryAt(__time64_t time, DownloadQueueEntry* entry) const
{
    if (day == -1)
        return -1;
    const DownloadQueueEntry* chosen = nullptr;
    for (const DownloadQueueEntry& e : entries) {
        // An entry that began before the day and ends on it is tested on the date of its end,
        // otherwise on the date of its begin.
        const bool endsOnDay = DaysSince2000(Begin(e)) < day && DaysSince2000(End(e)) == day;
        const __time64_t t = OnDateOf(endsOnDay ? End(e) : Begin(e), time);
        // The strict comparison keeps the entry nearer the front when types are equal.
        if (Begin(e) <= t && End(e) >= t && (!chosen || e.type > chosen->type))
            chosen = &e;
    }
    if (!chosen)
        return -1;
    *entry = *chosen;
    return 1;
}

int DownloadJobSlot::GetFirstRecordTime(__time64_t* time) const
{
    if (day == -1 || entries.empty())
        return -1;
    const DownloadQueueEntry* first = &entries.front();
    if (InOrder()) {
        // The last of the equal smallest begins.
        for (const DownloadQueueEntry& e : entries) {
            if (e.info.beginTime != entries.front().info.beginTime)
                break;
            first = &e;
        }
    } else {
        for (const DownloadQueueEntry& e : entries) {
            // Accepting equality picks the last of equal begins, the same choice as in the ordered
            // branch.
            if (Begin(e) <= Begin(*first))
                first = &e;
        }
    }
    // A recording carried over from an earlier day is reported from midnight, so the time returned
    // falls on the slot's day.
    if (DaysSince2000(Begin(*first)) < day && DaysSince2000(End(*first)) == day)
        *time = LocalMidnightOf(End(*first));
    else
        *time = Begin(*first);
    return 1;
}

// Returns false with the queue unchanged and nothing moved out of the batch, so the caller can
// still merge it. The batch is sorted by then in either case, and the caller's in-place merge
// relies on that.
bool DownloadJobSlot::AppendInOrder(std::vector<DownloadQueueEntry>& batch)
{
    const auto byBegin = [](const DownloadQueueEntry& a, const DownloadQueueEntry& b) {
        return a.info.beginTime < b.info.beginTime;
    };
    // Answers come in begin order: sorting a sorted batch would still move
    // every entry a dozen times.
    if (!std::is_sorted(batch.begin(), batch.end(), byBegin))
        std::stable_sort(batch.begin(), batch.end(), byBegin);
    if (!InOrder() || (!entries.empty() && !batch.empty() && byBegin(batch.front(), entries.back())))
        return false;
    // Identity looks at equal begin times only: a batch entry is compared with
    // the group of its begin, at the end of the queue. A batch entry is idle,
    // so a repeat of it is simply dropped.
    size_t groupStart = entries.size();
    // Steps back to the first held entry sharing the batch's first begin: with held begins 10, 20,
    // 20 and a batch starting at 20, groupStart goes from 3 to 1.
    while (groupStart > 0 && !batch.empty() &&
           entries[groupStart - 1].info.beginTime == batch.front().info.beginTime)
        --groupStart;
    for (DownloadQueueEntry& e : batch) {
        if (!entries.empty() && entries.back().info.beginTime != e.info.beginTime)
            groupStart = entries.size();
        bool twin = false;
        for (size_t t = groupStart; t < entries.size() && !twin; ++t)
            twin = Identical(entries[t], e);
        if (!twin)
            entries.push_back(std::move(e));
    }
    return true;
}

void DownloadJobSlot::MergeSearchResults(const RecordFileInfo* infos, int count, int newChannel,
                                         const char* newDeviceId, uint32_t minEnd)
{
    // Has to be read before the change count is raised, which would make the cached map look
    // stale.
    const bool mapCurrent =
        m_mapDay != -1 && m_mapDay == day && m_mapChanges == m_changes && m_mapSize == entries.size();
    ++m_changes;
    const size_t held = entries.size();
    std::vector<DownloadQueueEntry> batch;
    // With no results the device and channel stay as they are, but the rest still runs and puts a
    // queue that lost its order back in order.
    if (count > 0 && infos) {
        channel = newChannel;
        std::memset(deviceId, 0, sizeof(deviceId));
        if (newDeviceId)
            std::strncpy(deviceId, newDeviceId, sizeof(deviceId) - 1);
        batch.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            DownloadQueueEntry e;
            e.channel = newChannel;
            std::memcpy(e.deviceId, deviceId, sizeof(e.deviceId));
            e.key = NextSequenceId();
            e.type = DownloadTypeOfRecordType(infos[i].recordType);
            e.info = infos[i];
            // An end equal to minEnd is kept. Records left out have already used up a key, so keys
            // may have gaps.
            if (infos[i].endTime >= minEnd)
                batch.push_back(std::move(e));
        }
    }
    // A search answers in begin order: its batches go to the end of the
    // queue, and the day map takes what they add.
    if (AppendInOrder(batch)) {
        m_orderedSize = entries.size();
        if (mapCurrent) {
            // Marking the added entries is enough: a dropped repeat has the same times and record
            // type as one already drawn.
            for (size_t i = held; i < entries.size(); ++i)
                MarkDay(entries[i], &m_map);
            m_mapChanges = m_changes;
            m_mapSize = entries.size();
        }
        return;
    }
    // Asked before the batch goes in, as the answer must describe the held entries alone.
    const bool heldInOrder = InOrder();
    entries.reserve(entries.size() + batch.size());
    for (DownloadQueueEntry& e : batch)
        entries.push_back(std::move(e));
    // Identity looks at equal begin times only, so held entries are grouped by begin.
    std::vector<DownloadQueueEntry> taken;
    taken.reserve(entries.size());
    // Positions are sorted instead of the entries, so that an entry is moved at most once, into
    // taken.
    std::vector<size_t> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto byBeginAt = [&](size_t a, size_t b) { return entries[a].info.beginTime < entries[b].info.beginTime; };
    // The held entries in order and the sorted batch are two runs: merged in
    // one pass (held first among equal begins), else sorted whole.
    if (heldInOrder)
        std::inplace_merge(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(held), order.end(), byBeginAt);
    else
        std::stable_sort(order.begin(), order.end(), byBeginAt);
    size_t runStart = 0;
    for (size_t i : order) {
        DownloadQueueEntry& e = entries[i];
        if (!taken.empty() && taken.back().info.beginTime != e.info.beginTime)
            runStart = taken.size();
        DownloadQueueEntry* twin = nullptr;
        for (size_t t = runStart; t < taken.size() && !twin; ++t)
            twin = Identical(taken[t], e) ? &taken[t] : nullptr;
        if (!twin) {
            // The entries are replaced by those taken below: each is moved, not copied.
            taken.push_back(std::move(e));
            continue;
        }
        // The twin met first stays, but takes over the active one's key, so whoever started that
        // download can still find it. An idle twin with key 5 and a waiting one with key 9 leave a
        // waiting entry with key 9.
        if (Active(e.state) && twin->state == DOWNLOAD_IDLE) {
            twin->state = e.state;
            twin->key = e.key;
            // Without the target the taken-over entry could never be named and would wait forever.
            twin->targetPath = e.targetPath;
        }
    }
    entries = std::move(taken);
    m_inOrder = true;
    m_orderedSize = entries.size();
}

void DownloadJobSlot::RemoveIdleEntries()
{
    // Read before erasing changes the size. Removal keeps the remaining entries in sequence, so
    // the answer still holds afterwards.
    const bool inOrder = InOrder();
    ++m_changes;
    // Finished entries go as well, not just idle ones.
    std::erase_if(entries, [](const DownloadQueueEntry& e) { return !Active(e.state); });
    m_inOrder = inOrder;
    m_orderedSize = entries.size();
}
