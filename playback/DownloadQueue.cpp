#include "playback/DownloadQueue.h"

#include "core/base/SharedUtils.h"

#include <algorithm>
#include <cstring>

namespace {

__time64_t Begin(const DownloadQueueEntry& e)
{
    return static_cast<__time64_t>(e.info.beginTime);
}

__time64_t End(const DownloadQueueEntry& e)
{
    return static_cast<__time64_t>(e.info.endTime);
}

bool Identical(const DownloadQueueEntry& a, const DownloadQueueEntry& b)
{
    return a.info.beginTime == b.info.beginTime && a.info.endTime == b.info.endTime &&
           a.info.source == b.info.source && a.info.recordType == b.info.recordType &&
           a.info.fileLength == b.info.fileLength &&
           std::strncmp(a.info.fileName, b.info.fileName, sizeof(a.info.fileName)) == 0 &&
           a.channel == b.channel && std::strncmp(a.deviceId, b.deviceId, sizeof(a.deviceId)) == 0;
}

constexpr uint8_t kCentreFileSource = 3;

bool Active(int state)
{
    return state == DOWNLOAD_WAITING || state == DOWNLOAD_RUNNING;
}

} // namespace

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

DownloadQueueEntry* DownloadJobSlot::Find(int key)
{
    for (DownloadQueueEntry& e : entries) {
        if (e.key == key)
            return &e;
    }
    return nullptr;
}

DownloadQueueEntry* DownloadJobSlot::FirstWaiting()
{
    for (DownloadQueueEntry& e : entries) {
        if (e.state == DOWNLOAD_WAITING)
            return &e;
    }
    return nullptr;
}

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

void DownloadJobSlot::ClampEntryTimes(int key, __time64_t begin, __time64_t end)
{
    if (DownloadQueueEntry* e = Find(key)) {
        const __time64_t span = End(*e) - Begin(*e);
        if (begin > Begin(*e))
            e->info.beginTime = static_cast<uint32_t>(begin);
        if (end < End(*e))
            e->info.endTime = static_cast<uint32_t>(end);
        // The device writes the narrowed stretch alone, so its length is that
        // stretch's share; a centre file is copied whole and keeps its length.
        const __time64_t narrowed = std::max<__time64_t>(End(*e) - Begin(*e), 0);
        if (e->info.source != kCentreFileSource && span > 0 && narrowed < span && e->info.fileLength > 0)
            e->info.fileLength = static_cast<int32_t>(static_cast<int64_t>(e->info.fileLength) * narrowed / span);
    }
}

void DownloadJobSlot::BuildDayRecordMap(DayRecordMap* map) const
{
    std::memset(map->minute, 0, sizeof(map->minute));
    if (day == -1)
        return;
    for (const DownloadQueueEntry& e : entries) {
        const int startDay = DaysSince2000(Begin(e));
        const int endDay = DaysSince2000(End(e));
        int first = MinuteOfDay(Begin(e));
        int last = MinuteOfDay(End(e));
        if (startDay < day && endDay == day)
            first = 0;
        if (startDay == day && endDay > day)
            last = DayRecordMap::kMinutes - 1;
        if (first < 0 || last >= DayRecordMap::kMinutes || first > last)
            continue;
        for (int m = first; m <= last; ++m) {
            if (e.type > map->minute[m])
                map->minute[m] = static_cast<signed char>(e.type);
        }
    }
}

int DownloadJobSlot::FindEntryAt(__time64_t time, DownloadQueueEntry* entry) const
{
    if (day == -1)
        return -1;
    const DownloadQueueEntry* chosen = nullptr;
    for (const DownloadQueueEntry& e : entries) {
        const bool endsOnDay = DaysSince2000(Begin(e)) < day && DaysSince2000(End(e)) == day;
        const __time64_t t = OnDateOf(endsOnDay ? End(e) : Begin(e), time);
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
    for (const DownloadQueueEntry& e : entries) {
        if (Begin(e) <= Begin(*first))
            first = &e;
    }
    if (DaysSince2000(Begin(*first)) < day && DaysSince2000(End(*first)) == day) {
        std::tm midnight = LocalTimeOf(End(*first));
        midnight.tm_hour = 0;
        midnight.tm_min = 0;
        midnight.tm_sec = 0;
        midnight.tm_isdst = -1;
        *time = _mktime64(&midnight);
    } else {
        *time = Begin(*first);
    }
    return 1;
}

void DownloadJobSlot::MergeSearchResults(const RecordFileInfo* infos, int count, int newChannel,
                                         const char* newDeviceId, uint32_t minEnd)
{
    if (count > 0 && infos) {
        channel = newChannel;
        std::memset(deviceId, 0, sizeof(deviceId));
        if (newDeviceId)
            std::strncpy(deviceId, newDeviceId, sizeof(deviceId) - 1);
        for (int i = 0; i < count; ++i) {
            DownloadQueueEntry e;
            e.channel = newChannel;
            std::memcpy(e.deviceId, deviceId, sizeof(e.deviceId));
            e.key = NextSequenceId();
            e.type = DownloadTypeOfRecordType(infos[i].recordType);
            e.info = infos[i];
            if (infos[i].endTime >= minEnd)
                entries.push_back(e);
        }
    }
    // Identity looks at equal begin times only, so held entries are grouped by begin.
    std::vector<DownloadQueueEntry> taken;
    taken.reserve(entries.size());
    std::vector<size_t> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return entries[a].info.beginTime < entries[b].info.beginTime; });
    size_t runStart = 0;
    for (size_t i : order) {
        DownloadQueueEntry& e = entries[i];
        if (!taken.empty() && taken.back().info.beginTime != e.info.beginTime)
            runStart = taken.size();
        DownloadQueueEntry* twin = nullptr;
        for (size_t t = runStart; t < taken.size() && !twin; ++t)
            twin = Identical(taken[t], e) ? &taken[t] : nullptr;
        if (!twin) {
            taken.push_back(e);
            continue;
        }
        if (Active(e.state) && twin->state == DOWNLOAD_IDLE) {
            twin->state = e.state;
            twin->key = e.key;
            // Without the target the taken-over entry could never be named and would wait forever.
            twin->targetPath = e.targetPath;
        }
    }
    entries = std::move(taken);
}

void DownloadJobSlot::RemoveIdleEntries()
{
    std::erase_if(entries, [](const DownloadQueueEntry& e) { return !Active(e.state); });
}
