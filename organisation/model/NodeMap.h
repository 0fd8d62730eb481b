#pragma once

#include <map>

// The operations every ordered child collection of a node shares: a map from
// an index to a child (std::map or CChildMap), a cursor naming the current entry (-1 for none) and,
// for the base collections, the index the next added child receives.
// Holder is the owning node type; it must offer Adopt and Disown for a child.
namespace orgnode {

// Stores the child under the next free index from the counter and moves the
// cursor to it. Indexes are never reused: the counter only grows.
template <class Holder, class Map, class T>
int AddNext(Holder* owner, Map& map, int& cursor, int& next, T* child)
{
    if (child == nullptr)
        return -1;
    int index = next++;
    // A counter copied from another node may lag behind entries already
    // here; an entry is never overwritten. Otherwise the index is past the
    // last, and the entry goes at the end without a search (100,000 devices
    // of one department are added one after another).
    if (!map.empty() && index <= map.rbegin()->first)
        while (map.count(index) != 0)
            index = next++;
    map.emplace_hint(map.end(), index, child);
    cursor = index;
    owner->Adopt(child);
    return index;
}

// Stores the child under the caller's index; -1 when the index is taken.
template <class Holder, class Map, class T>
int AddAt(Holder* owner, Map& map, int index, T* child)
{
    if (child == nullptr || map.count(index) != 0)
        return -1;
    map[index] = child;
    owner->Adopt(child);
    return index;
}

// Takes the entry out without deleting the child, which is the remover's
// from now on.
template <class Holder, class Map>
int Remove(Holder* owner, Map& map, int index)
{
    auto it = map.find(index);
    if (it == map.end())
        return -1;
    owner->Disown(it->second);
    map.erase(it);
    return index;
}

template <class Map>
typename Map::mapped_type At(Map& map, int& cursor, int index, bool clearOnMiss)
{
    auto it = map.find(index);
    if (it == map.end()) {
        if (clearOnMiss)
            cursor = -1;
        return nullptr;
    }
    cursor = index;
    return it->second;
}

template <class Map>
typename Map::mapped_type Next(Map& map, int& cursor)
{
    auto it = map.find(cursor);
    if (it == map.end())
        return nullptr;
    ++it;
    if (it == map.end()) {
        cursor = -1;
        return nullptr;
    }
    cursor = it->first;
    return it->second;
}

template <class Map>
int First(Map& map, int& cursor)
{
    if (map.empty())
        return -1;
    cursor = map.begin()->first;
    return cursor;
}

template <class Map>
bool HasCurrent(const Map& map, int cursor)
{
    return map.count(cursor) != 0;
}

// Deletes every child and empties the map.
template <class Map>
void DeleteAll(Map& map)
{
    Map children;
    children.swap(map);
    for (auto& entry : children)
        delete entry.second;
}

} // namespace orgnode
