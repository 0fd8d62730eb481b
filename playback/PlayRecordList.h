#pragma once

#include "platform/dorvan/DorvanRecords.h"
#include "playback/PlayRecordEntries.h"
#include "platform/win/Time.h"

#include <cstdint>

// `CPlayRecordList::state`.
enum PaneState : int
{
    PANE_IDLE = 1,
    PANE_LOADED = 2,
    PANE_PLAYING = 3,
    PANE_PAUSED = 4,
};

// `PlayRecordEntry::playState`.
enum EntryPlayState : int
{
    ENTRY_NOT_PLAYED = 1,
    ENTRY_PLAYING = 2,
    ENTRY_PLAYED = 4,
};

constexpr int kNormalSpeedStep = 10;

// One signed byte per minute of a day (hour * 60 + minute, local time):
// 0 no record, otherwise the highest entry type covering the minute.
struct DayRecordMap
{
    static constexpr int kMinutes = 1440;
    signed char minute[kMinutes] = {};
};

// Entry type of a descriptor's record type byte.
int EntryTypeOfRecordType(int recordType);

// A pane's state and the records found for its channel on one day, in
// ascending start time. Only the interface thread touches it.
class CPlayRecordList
{
public:
    int window = 0;
    int state = PANE_IDLE;
    int channel = 0;
    int currentKey = 0;
    int speedStep = kNormalSpeedStep;   // 6..14 the speed steps; 100 frame by frame
    int volumeLevel = 0;
    __time64_t playPosition = 0;
    int day = -1;              // DaysSince2000 of the records held; -1 none: every time lookup fails
    int playRequestId = 0;
    char deviceId[32] = {};
    int enabled = 1;
    int soundOn = 0;
    int saving = 0;
    int saveRequested = 0;
    int vendor = -1;
    int playerPort = 0;
    unsigned char indexReady = 0;
    int fileOpen = 0;
    CPlayRecordEntries entries;

    int GetEntryByKey(int key, PlayRecordEntry* entry) const;
    int GetEntryByKeyOrFirst(int key, PlayRecordEntry* entry) const;
    // With fullTime clear, only the time of day of `time` counts (see ComparisonTime).
    int FindEntryFrom(__time64_t time, PlayRecordEntry* entry, BOOL fullTime) const;
    int FindEntryAt(__time64_t time, PlayRecordEntry* entry, BOOL fullTime) const;
    // The entry to play for *time and, written back, the time to play it from.
    int LocateEntry(__time64_t* time, PlayRecordEntry* entry, BOOL fullTime) const;
    int GetFirstPlayTime(__time64_t* time) const;
    void BuildDayRecordMap(DayRecordMap* map) const;
    int GetPositionPercent(int key, __time64_t time) const;
    int GetTimeAtPercent(int key, int percent, __time64_t* time) const;
    void SetEntryPlayState(int key, int value);
    void ResetEntryPlayStates();
    // The entry a play command starts from: the key's, else the first, of a
    // loaded or paused list, every entry's play state cleared. 0 when found;
    // else the client code to show (16 not ready, 10 no record), or -1 with
    // nothing to show for an empty list.
    int TakeEntryToPlay(int key, PlayRecordEntry* entry);

    // Stores a search answer: descriptors ending before minEnd are left out,
    // duplicates of a held entry dropped, and every entry gets a new key.
    void MergeRecords(const RecordFileInfo* infos, int count, int channel, const char* deviceId,
                      uint32_t minEnd);
    // Empties the entries; idle, no current entry, normal speed.
    void Clear();

private:
    // The given time itself, or its time of day placed on the entry's date.
    __time64_t ComparisonTime(__time64_t time, const PlayRecordEntry& entry, BOOL fullTime) const;
    // Raises the minutes of `day` the entry covers to its type.
    void MarkDay(const PlayRecordEntry& entry, DayRecordMap* map) const;

    // The day map last built: for m_mapDay (-1 none), as the entries were at
    // their m_mapChanges'th change.
    mutable DayRecordMap m_map;
    mutable int m_mapDay = -1;
    mutable unsigned long long m_mapChanges = 0;
    // Built from the types the next renewal gives, as every merge leaves them.
    mutable bool m_mapRenewed = false;
};
