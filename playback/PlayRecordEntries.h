#pragma once

#include "platform/dorvan/DorvanRecords.h"

#include <cstddef>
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
// than its square. Any read, through a const or a mutable access, sees the
// entries as the last fill left them.
class CPlayRecordEntries
{
public:
    using iterator = std::vector<PlayRecordEntry>::iterator;
    using const_iterator = std::vector<PlayRecordEntry>::const_iterator;

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    const PlayRecordEntry& operator[](std::size_t i) const { return Fresh()[i]; }
    PlayRecordEntry& operator[](std::size_t i) { return Fresh()[i]; }
    const PlayRecordEntry& front() const { return Fresh().front(); }
    const_iterator begin() const { return Fresh().cbegin(); }
    const_iterator end() const { return Fresh().cend(); }
    iterator begin() { return Fresh().begin(); }
    iterator end() { return Fresh().end(); }
    void push_back(const PlayRecordEntry& entry) { Fresh().push_back(entry); }
    void clear();

    // Every entry is built afresh from its descriptor: keys from firstKey on
    // (one SequenceIdAfter the other, in list order), the channel and device given.
    void RenewAll(int firstKey, int channel, const char* deviceId);
    // The entries as stored, a renewal still pending: only their descriptors
    // and their order are meaningful.
    std::vector<PlayRecordEntry>& Stored() { return m_entries; }

private:
    std::vector<PlayRecordEntry>& Fresh() const;

    mutable std::vector<PlayRecordEntry> m_entries;
    mutable bool m_renew = false;
    int m_firstKey = 0;
    int m_channel = 0;
    char m_deviceId[32] = {};
};
