#pragma once

#include "platform/dorvan/DorvanRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One recording found for a pane, copied by value.
struct PlayRecordEntry
{
    int channel = 0;
    char deviceId[32] = {};
    int key = 0;               // a NextSequenceId value, new on every fill
    int type = 0;              // 1..5 from the record type; the higher wins a minute of the day map
    int playState = 0;         // EntryPlayState
    RecordFileInfo info{};     // the search answer's descriptor, unchanged
};

// A pane's entries. Every fill builds each entry afresh (its channel, device,
// type, play state and a new key); that is done when the entries are next
// read, so a query answered in many batches costs the records' number rather
// than its square. An answer that does not follow the entries held in start
// order is kept as a run of its own, and runs are merged once one is about as
// long as the one before it (so each entry is moved a logarithmic number of
// times, whatever order the answers come in); a read merges what is left.
// Any read, through a const or a mutable access, sees the entries as the last
// fill left them: ascending start, equal starts in the order they came.
class CPlayRecordEntries
{
public:
    using iterator = std::vector<PlayRecordEntry>::iterator;
    using const_iterator = std::vector<PlayRecordEntry>::const_iterator;

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    const PlayRecordEntry& operator[](std::size_t i) const { return Fresh()[i]; }
    PlayRecordEntry& operator[](std::size_t i) { return Changed()[i]; }
    const PlayRecordEntry& front() const { return Fresh().front(); }
    const_iterator begin() const { return Fresh().cbegin(); }
    const_iterator end() const { return Fresh().cend(); }
    iterator begin() { return Changed().begin(); }
    iterator end() { return Changed().end(); }
    void push_back(const PlayRecordEntry& entry) { Changed().push_back(entry); }
    void clear();

    // Every entry is built afresh from its descriptor: keys from firstKey on
    // (one SequenceIdAfter the other, in list order), the channel and device given.
    void RenewAll(int firstKey, int channel, const char* deviceId);
    // The entries as stored, runs and a renewal still pending: only their
    // descriptors and their types are meaningful. Entries appended here in
    // start order are taken as one more run by AddRun.
    std::vector<PlayRecordEntry>& Stored() { return Changed(false); }
    // The entries stored from `from` on, in start order, become the last run.
    void AddRun(std::size_t from);
    // The first entry in list order with this start among the first `held`
    // stored (those of the runs), or null.
    const PlayRecordEntry* FirstWithStart(uint32_t begin, std::size_t held) const;
    // The entry with the smallest start, the last of equal starts in list
    // order, or null; only its descriptor and type are meaningful.
    const PlayRecordEntry* LastOfEarliestStart() const;
    // The entries in no particular order; only their descriptors and types are
    // meaningful.
    const std::vector<PlayRecordEntry>& Unordered() const { return m_entries; }
    // Whether the entries wait to be built afresh (their types then follow
    // their record types whatever they hold now).
    bool RenewPending() const { return m_renew; }
    // Counts every access that may have changed an entry.
    unsigned long long Changes() const { return m_changes; }

private:
    std::vector<PlayRecordEntry>& Fresh() const;
    std::vector<PlayRecordEntry>& Changed(bool fresh = true);
    void MergeLastRuns() const;
    std::size_t RunEnd(std::size_t run) const;
    std::size_t RunStart(std::size_t run) const { return run == 0 ? 0 : m_runStarts[run - 1]; }

    mutable std::vector<PlayRecordEntry> m_entries;
    // Where each run but the first starts.
    mutable std::vector<std::size_t> m_runStarts;
    mutable bool m_renew = false;
    int m_firstKey = 0;
    int m_channel = 0;
    char m_deviceId[32] = {};
    unsigned long long m_changes = 0;
};
