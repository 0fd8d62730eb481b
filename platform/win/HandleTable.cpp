/*
 * Keeps two process-wide tables that map 32-bit values to things: one for typed objects, one for
 * zero-filled memory blocks. Each table has its own mutex, map and counter, and both get new
 * values from NextFree while their lock is held. Object lookups take the lock shared and must
 * match value and kind, while adding and removing take it exclusively. What a removal releases is
 * destroyed only after the lock is gone.
 */
#include "platform/win/HandleTable.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

namespace kavo {
namespace {

struct CEntry
{
    HandleKind kind;
    // Null for entries made by AddRaw, so Find returns null for them even when the kind matches;
    // raw is set on both paths.
    std::shared_ptr<void> owned;
    void* raw;
};

// Values start above the small numbers that code might mistake for ids.
constexpr std::uint32_t kFirstValue = 0x1000;

// The caller must hold the table's lock, since both the counter and the map behind inUse are
// shared. With the counter at 0xFFFFFFFE that value is handed out and the counter goes back to
// 0x1000; from then on inUse skips values that are still registered. The loop has no exit for a
// table with every value taken.
std::uint32_t NextFree(std::uint32_t& counter, auto inUse)
{
    for (;;) {
        const std::uint32_t value = counter++;
        if (counter == 0xFFFFFFFF || counter < kFirstValue)
            counter = kFirstValue;
        if (value != 0 && value != 0xFFFFFFFF && !inUse(value))
            return value;
    }
}

struct CHandles
{
    std::shared_mutex mutex;
    std::unordered_map<std::uint32_t, CEntry> entries;
    std::uint32_t next = kFirstValue;
};

CHandles& Handles()
{
    // Allocated once and not deleted, so destructors of static objects can still reach the table
    // while the process exits.
    static CHandles* handles = new CHandles;
    return *handles;
}

struct CBlocks
{
    std::mutex mutex;
    std::unordered_map<std::uint32_t, std::vector<std::byte>> blocks;
    std::uint32_t next = kFirstValue;
};

CBlocks& Blocks()
{
    static CBlocks* blocks = new CBlocks;
    return *blocks;
}

std::uint32_t Insert(HandleKind kind, std::shared_ptr<void> owned, void* raw)
{
    CHandles& h = Handles();
    std::unique_lock lock(h.mutex);
    const std::uint32_t value = NextFree(h.next, [&h](std::uint32_t v) { return h.entries.contains(v); });
    h.entries.emplace(value, CEntry{kind, std::move(owned), raw});
    return value;
}

} // namespace

std::uint32_t CHandleTable::Add(HandleKind kind, std::shared_ptr<void> object)
{
    // Read before the move below, which leaves object empty.
    void* raw = object.get();
    return Insert(kind, std::move(object), raw);
}

std::uint32_t CHandleTable::AddRaw(HandleKind kind, void* object)
{
    return Insert(kind, nullptr, object);
}

std::shared_ptr<void> CHandleTable::Find(std::uint32_t value, HandleKind kind)
{
    CHandles& h = Handles();
    std::shared_lock lock(h.mutex);
    const auto it = h.entries.find(value);
    if (it == h.entries.end() || it->second.kind != kind)
        return nullptr;
    // The returned copy shares ownership, so the object outlives a Remove on another thread for as
    // long as the caller holds it. FindRaw gives no such hold.
    return it->second.owned;
}

void* CHandleTable::FindRaw(std::uint32_t value, HandleKind kind)
{
    CHandles& h = Handles();
    std::shared_lock lock(h.mutex);
    const auto it = h.entries.find(value);
    if (it == h.entries.end() || it->second.kind != kind)
        return nullptr;
    return it->second.raw;
}

bool CHandleTable::Remove(std::uint32_t value)
{
    std::shared_ptr<void> released;
    CHandles& h = Handles();
    std::unique_lock lock(h.mutex);
    const auto it = h.entries.find(value);
    if (it == h.entries.end())
        return false;
    // The object is destroyed after the lock is left: its destructor may
    // use the table.
    released = std::move(it->second.owned);
    h.entries.erase(it);
    lock.unlock();
    return true;
}

bool CHandleTable::Contains(std::uint32_t value, HandleKind kind)
{
    CHandles& h = Handles();
    std::shared_lock lock(h.mutex);
    const auto it = h.entries.find(value);
    return it != h.entries.end() && it->second.kind == kind;
}

std::size_t CHandleTable::Count()
{
    CHandles& h = Handles();
    std::shared_lock lock(h.mutex);
    return h.entries.size();
}

std::uint32_t CBlockTable::New(std::size_t bytes)
{
    std::vector<std::byte> block;
    try {
        // Done before the lock is taken, so a large allocation does not block other callers. A
        // request for 0 bytes gives a block whose Size is 1.
        block.resize(std::max<std::size_t>(bytes, 1));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    CBlocks& b = Blocks();
    std::lock_guard lock(b.mutex);
    const std::uint32_t value = NextFree(b.next, [&b](std::uint32_t v) { return b.blocks.contains(v); });
    b.blocks.emplace(value, std::move(block));
    return value;
}

void* CBlockTable::Get(std::uint32_t handle)
{
    CBlocks& b = Blocks();
    std::lock_guard lock(b.mutex);
    const auto it = b.blocks.find(handle);
    // The lock covers only the lookup. The pointer stays good until this handle is deleted,
    // because adding other blocks does not move the vector's memory.
    return it == b.blocks.end() ? nullptr : it->second.data();
}

std::size_t CBlockTable::Size(std::uint32_t handle)
{
    CBlocks& b = Blocks();
    std::lock_guard lock(b.mutex);
    const auto it = b.blocks.find(handle);
    return it == b.blocks.end() ? 0 : it->second.size();
}

bool CBlockTable::Delete(std::uint32_t handle)
{
    // Declared before the lock, so it is destroyed after it and the memory is freed outside the
    // mutex.
    std::vector<std::byte> released;
    CBlocks& b = Blocks();
    std::lock_guard lock(b.mutex);
    const auto it = b.blocks.find(handle);
    if (it == b.blocks.end())
        return false;
    released = std::move(it->second);
    b.blocks.erase(it);
    return true;
}

std::size_t CBlockTable::Count()
{
    CBlocks& b = Blocks();
    std::lock_guard lock(b.mutex);
    return b.blocks.size();
}

} // namespace kavo
