#pragma once

#include "platform/win/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

// An index from node ids to the items of one filling of a tree. A new filling
// leaves the entries in place and marks them old, so a refill of the same
// organisation writes over its entries instead of freeing one per item and
// allocating it again (a refill of a large tree then spent most of its time
// in the allocator, searching the freed pieces). Old entries read as absent;
// they are dropped at the next new filling once they outnumber the current.
template <class Key>
class CTreeItemIndex
{
public:
    void NewFilling()
    {
        if (m_entries.size() > 2 * m_current + kKeptOld)
            m_entries.clear();
        ++m_filling;
        m_current = 0;
    }

    // A later entry under the same key replaces the earlier one.
    void Set(const Key& key, HTREEITEM item)
    {
        Entry& entry = m_entries[key];
        if (entry.filling != m_filling) {
            entry.filling = m_filling;
            ++m_current;
        }
        entry.item = item;
    }

    HTREEITEM Find(const Key& key) const
    {
        const auto it = m_entries.find(key);
        return it == m_entries.end() || it->second.filling != m_filling ? HTREEITEM() : it->second.item;
    }

    // Every entry of the current filling.
    template <class Visit>
    void ForEach(Visit visit) const
    {
        for (const auto& [key, entry] : m_entries)
            if (entry.filling == m_filling)
                visit(key, entry.item);
    }

private:
    static constexpr std::size_t kKeptOld = 64;

    struct Entry
    {
        HTREEITEM item;
        std::uint64_t filling = 0;
    };

    std::unordered_map<Key, Entry> m_entries;
    std::uint64_t m_filling = 1;
    std::size_t m_current = 0;
};
