#pragma once

#include "platform/dorvan/DorvanRecords.h"
#include "platform/win/CString.h"
#include "platform/win/Time.h"
#include "playback/PlayRecordList.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The download page's queue: the recordings its searches found, each idle,
// waiting, downloading or finished. Only the interface thread touches it.

enum DownloadState : int
{
    DOWNLOAD_IDLE = 1,
    DOWNLOAD_WAITING = 2,
    DOWNLOAD_RUNNING = 3,
    DOWNLOAD_FINISHED = 4,
};

// `DownloadJobSlot::GetStatus`.
enum DownloadQueueStatus : int
{
    QUEUE_EMPTY_OR_IDLE = 1,
    QUEUE_DOWNLOADING = 2,
    QUEUE_ALL_FINISHED = 3,
    QUEUE_WAITING = 4,
};

// The download target holds at most this many units.
constexpr int kDownloadTargetUnits = 255;

struct DownloadQueueEntry
{
    int channel = 0;
    char deviceId[32] = {};
    int key = 0;               // a NextSequenceId value; requests and events carry its low 16 bits
    int type = -1;             // drawing class for the time bar; -1 is not drawn
    int state = DOWNLOAD_IDLE;
    CString targetPath;        // the folder's "default.dad" once marked
    RecordFileInfo info{};
};

// Drawing class of a record type byte: 2 -> 5, 3 -> 4, 5 -> 2, 6 -> 3, else -1.
int DownloadTypeOfRecordType(int recordType);

class DownloadJobSlot
{
public:
    int channel = 0;
    char deviceId[32] = {};
    int day = -1;              // DaysSince2000 of the day last searched; -1 none
    std::vector<DownloadQueueEntry> entries;

    int GetStatus() const;
    int GetEntryByKey(int key, DownloadQueueEntry* entry) const;
    // path null: the target path stays as it is.
    void SetEntryState(int key, int state, const CString* path);
    int GetEntryState(int key) const;
    void ClampEntryTimes(int key, __time64_t begin, __time64_t end);
    void BuildDayRecordMap(DayRecordMap* map) const;
    int FindEntryAt(__time64_t time, DownloadQueueEntry* entry) const;
    int GetFirstRecordTime(__time64_t* time) const;

    // Adds one search batch: descriptors ending before minEnd are left out (their
    // key is used up all the same); a repeat of a held entry is dropped, and a
    // waiting or downloading repeat hands its state and key to an idle twin.
    // The queue ends up in ascending begin time, ties in queue order.
    void MergeSearchResults(const RecordFileInfo* infos, int count, int channel, const char* deviceId,
                            uint32_t minEnd);
    // Drops every entry that is neither waiting nor downloading.
    void RemoveIdleEntries();
    // The first waiting entry in queue order, or null.
    DownloadQueueEntry* FirstWaiting();
    DownloadQueueEntry* Find(int key);

private:
    // Whether the entries are as the last merge or removal left them, in
    // ascending begin time (a clamp may move a begin).
    bool InOrder() const { return m_inOrder && m_orderedSize == entries.size(); }
    // Appends a batch in begin order that starts at or after the last held
    // begin; false, with nothing done, when it does not.
    bool AppendInOrder(std::vector<DownloadQueueEntry>& batch);
    void MarkDay(const DownloadQueueEntry& e, DayRecordMap* map) const;

    bool m_inOrder = false;
    std::size_t m_orderedSize = 0;
    // Counts the changes of the entries made here; the day map last built is
    // for m_mapDay (-1 none) at m_mapChanges changes and m_mapSize entries.
    unsigned long long m_changes = 0;
    mutable DayRecordMap m_map;
    mutable int m_mapDay = -1;
    mutable unsigned long long m_mapChanges = 0;
    mutable std::size_t m_mapSize = 0;
};
