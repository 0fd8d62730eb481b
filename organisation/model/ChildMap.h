#pragma once

// The children of one kind of an organisation node, by index. Empty, it is
// one pointer: every node has five such collections, and the tens of
// thousands of channel nodes of a large site keep all five empty for good, so
// a login fills less fresh memory, which is most of what it waits for.

#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>

template <class T>
class CChildMap
{
public:
    using Map = std::map<int, T*>;
    using iterator = typename Map::iterator;
    using const_iterator = typename Map::const_iterator;
    using mapped_type = T*;

    iterator begin() { return m_map ? m_map->begin() : None().begin(); }
    iterator end() { return m_map ? m_map->end() : None().end(); }
    const_iterator begin() const { return m_map ? m_map->cbegin() : None().cbegin(); }
    const_iterator end() const { return m_map ? m_map->cend() : None().cend(); }
    typename Map::const_reverse_iterator rbegin() const { return m_map ? m_map->crbegin() : None().crbegin(); }

    bool empty() const { return !m_map || m_map->empty(); }
    std::size_t size() const { return m_map ? m_map->size() : 0; }
    std::size_t count(int index) const { return m_map ? m_map->count(index) : 0; }
    iterator find(int index) { return m_map ? m_map->find(index) : None().end(); }
    const_iterator find(int index) const { return m_map ? m_map->find(index) : None().cend(); }
    T* at(int index) const
    {
        if (!m_map)
            throw std::out_of_range("CChildMap::at");
        return m_map->at(index);
    }

    T*& operator[](int index) { return Own()[index]; }
    // A hint taken while the collection was empty names no entry of it.
    void emplace_hint(const_iterator hint, int index, T* child)
    {
        if (m_map)
            m_map->emplace_hint(hint, index, child);
        else
            Own().emplace(index, child);
    }
    // position comes from find and is not end().
    void erase(iterator position) { m_map->erase(position); }
    void swap(CChildMap& other) noexcept { m_map.swap(other.m_map); }

private:
    // What an empty collection's iterators point into: never changed.
    static Map& None()
    {
        static Map none;
        return none;
    }
    Map& Own()
    {
        if (!m_map)
            m_map = std::make_unique<Map>();
        return *m_map;
    }

    std::unique_ptr<Map> m_map;
};
