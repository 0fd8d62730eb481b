/*
 * Keeps entries as sorted runs in one vector and puts off merging and renewal until a read needs
 * them. AddRun closes what was appended through Stored, RenewAll notes the values to stamp, and
 * Fresh does both jobs before const readers see the list, which is why the storage is mutable.
 * Clearing, adding a run and mutable access raise m_changes, so a cache built from the entries can
 * tell when it is out of date.
 */
#include "playback/PlayRecordEntries.h"

#include "core/base/SharedUtils.h"
#include "playback/PlayRecordList.h"

#include <algorithm>
#include <cstring>

namespace {

bool ByStart(const PlayRecordEntry& a, const PlayRecordEntry& b)
{
    return a.info.beginTime < b.info.beginTime;
}

bool BeforeStart(const PlayRecordEntry& e, uint32_t begin)
{
    return e.info.beginTime < begin;
}

} // namespace

void CPlayRecordEntries::clear()
{
    m_entries.clear();
    m_runStarts.clear();
    // A renewal left pending would stamp entries added after the clear.
    m_renew = false;
    ++m_changes;
}

void CPlayRecordEntries::RenewAll(int firstKey, int channel, const char* deviceId)
{
    m_renew = true;
    m_firstKey = firstKey;
    m_channel = channel;
    std::memset(m_deviceId, 0, sizeof(m_deviceId));
    if (deviceId)
        std::strncpy(m_deviceId, deviceId, sizeof(m_deviceId) - 1);
}

std::size_t CPlayRecordEntries::RunEnd(std::size_t run) const
{
    // Starts {5, 8} with 10 entries mean three runs: 0 to 5, 5 to 8 and 8 to 10, each end
    // excluded.
    return run < m_runStarts.size() ? m_runStarts[run] : m_entries.size();
}

void CPlayRecordEntries::MergeLastRuns() const
{
    const std::size_t last = m_runStarts.back();
    const std::size_t before = m_runStarts.size() >= 2 ? m_runStarts[m_runStarts.size() - 2] : 0;
    // Stable: of equal starts, the earlier run's come first.
    std::inplace_merge(m_entries.begin() + static_cast<std::ptrdiff_t>(before),
                       m_entries.begin() + static_cast<std::ptrdiff_t>(last), m_entries.end(), ByStart);
    m_runStarts.pop_back();
}

void CPlayRecordEntries::AddRun(std::size_t from)
{
    ++m_changes;
    // No new run is needed when nothing was added, when the entries are the first, or when they
    // follow the last one in order and simply lengthen its run.
    if (from == 0 || from >= m_entries.size() || !ByStart(m_entries[from], m_entries[from - 1]))
        return;
    m_runStarts.push_back(from);
    while (!m_runStarts.empty()) {
        const std::size_t last = m_runStarts.back();
        const std::size_t before = m_runStarts.size() >= 2 ? m_runStarts[m_runStarts.size() - 2] : 0;
        // Lengths 100 and 30 stay apart (100 > 60), while 100 and 50 are merged and the result is
        // compared with the run before.
        if (last - before > 2 * (m_entries.size() - last))
            break;
        MergeLastRuns();
    }
}

const PlayRecordEntry* CPlayRecordEntries::FirstWithStart(uint32_t begin, std::size_t held) const
{
    // Runs go from oldest to newest, so the first hit is also the first in list order.
    for (std::size_t run = 0; run <= m_runStarts.size(); ++run) {
        const auto first = m_entries.begin() + static_cast<std::ptrdiff_t>(std::min(RunStart(run), held));
        const auto last = m_entries.begin() + static_cast<std::ptrdiff_t>(std::min(RunEnd(run), held));
        if (first == last || (last - 1)->info.beginTime < begin)
            continue;
        const auto found = std::lower_bound(first, last, begin, BeforeStart);
        if (found != last && found->info.beginTime == begin)
            return &*found;
    }
    return nullptr;
}

const PlayRecordEntry* CPlayRecordEntries::LastOfEarliestStart() const
{
    std::size_t chosen = m_runStarts.size() + 1;
    for (std::size_t run = 0; run <= m_runStarts.size(); ++run) {
        if (RunStart(run) == RunEnd(run))
            continue;
        // On equal starts the later run wins, as merging would put its entries after the earlier
        // run's.
        if (chosen > m_runStarts.size() ||
            m_entries[RunStart(run)].info.beginTime <= m_entries[RunStart(chosen)].info.beginTime)
            chosen = run;
    }
    if (chosen > m_runStarts.size())
        return nullptr;
    const auto first = m_entries.begin() + static_cast<std::ptrdiff_t>(RunStart(chosen));
    const auto last = m_entries.begin() + static_cast<std::ptrdiff_t>(RunEnd(chosen));
    return &*(std::upper_bound(first, last, *first, ByStart) - 1);
}

std::vector<PlayRecordEntry>& CPlayRecordEntries::Changed(bool fresh)
{
    ++m_changes;
    return fresh ? Fresh() : m_entries;
}

std::vector<PlayRecordEntry>& CPlayRecordEntries::Fresh() const
{
    while (!m_runStarts.empty())
        MergeLastRuns();
    if (!m_renew)
        return m_entries;
    m_renew = false;
    // Keys are given after the merge, so they follow list order.
    int key = m_firstKey;
    for (PlayRecordEntry& e : m_entries) {
        e.channel = m_channel;
        std::memcpy(e.deviceId, m_deviceId, sizeof(e.deviceId));
        e.key = key;
        e.type = EntryTypeOfRecordType(e.info.recordType);
        e.playState = ENTRY_NOT_PLAYED;
        key = SequenceIdAfter(key);
    }
    return m_entries;
}
