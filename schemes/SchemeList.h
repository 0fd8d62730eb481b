#pragma once

#include <climits>
#include <cstddef>
#include <vector>

// An ordered list of owned elements with the one cursor its get-first and
// get-next operations share. Deleting an element moves the cursor as a linked
// list's position would stay: an element after it is reached next.
template <class T>
class CSchemeList
{
public:
    CSchemeList() = default;
    CSchemeList(const CSchemeList&) = delete;
    CSchemeList& operator=(const CSchemeList&) = delete;
    ~CSchemeList() { Clear(); }

    T* GetFirst()
    {
        m_cursor = m_items.empty() ? kEnd : 0;
        return At(m_cursor);
    }
    // Null at the end, where the cursor stays (elements appended later are
    // not reached from there).
    T* GetNext()
    {
        if (m_cursor == kEnd)
            return nullptr;
        if (++m_cursor >= Count())
            m_cursor = kEnd;
        return At(m_cursor);
    }

    void Append(T* element) { m_items.push_back(element); }

    // Takes the element out of the list without deleting it; false when it is
    // not listed.
    bool Unlink(T* element)
    {
        for (long i = 0; i < Count(); ++i) {
            if (m_items[static_cast<std::size_t>(i)] != element)
                continue;
            m_items.erase(m_items.begin() + i);
            if (m_cursor != kEnd && i <= m_cursor)
                --m_cursor;
            return true;
        }
        return false;
    }

    void Clear()
    {
        std::vector<T*> items;
        items.swap(m_items);
        for (T* element : items)
            Drop(element);
        m_cursor = kEnd;
    }

    long Count() const { return static_cast<long>(m_items.size()); }
    const std::vector<T*>& Items() const { return m_items; }

    // The first element with this id, without moving the cursor.
    T* FindId(int id) const
    {
        for (T* element : m_items)
            if (element->id == id)
                return element;
        return nullptr;
    }

    // The smallest id from 1 to 100 that no element has, walked with the
    // list's own cursor (which ends at the end of the list, or on the element
    // with id 100). When all hundred are taken: one more than the largest id,
    // so an id is never handed out twice.
    int NextFreeId()
    {
        for (int id = 1; id <= kIdLimit; ++id) {
            T* element = GetFirst();
            while (element && element->id != id)
                element = GetNext();
            if (!element)
                return id;
        }
        int largest = kIdLimit;
        for (T* element : m_items)
            if (element->id > largest)
                largest = element->id;
        if (largest < INT_MAX)
            return largest + 1;
        for (int id = kIdLimit + 1;; ++id)
            if (!FindId(id))
                return id;
    }

    // Ids 1 to this many are handed out first; the editors refuse new
    // elements once a list holds this many.
    static constexpr int kIdLimit = 100;

private:
    T* At(long index) const
    {
        return index >= 0 && index < Count() ? m_items[static_cast<std::size_t>(index)] : nullptr;
    }
    static void Drop(T* element);

    static constexpr long kEnd = LONG_MAX;

    std::vector<T*> m_items;
    // Index of the current element; -1 before the first, kEnd past the last.
    long m_cursor = kEnd;
};

// Elements are deleted; reference-counted ones (channels) are released.
template <class T>
void CSchemeList<T>::Drop(T* element)
{
    if constexpr (requires { element->Release(); })
        element->Release();
    else
        delete element;
}
