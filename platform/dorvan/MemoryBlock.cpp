/*
 * Hands out memory by address while the block table knows it by handle, and keeps the map between
 * the two. NewMemory enters a block in the map, DeleteMemory takes it out, and DorvanBlockHandle
 * looks it up; the way back from a handle asks the table directly. One mutex guards the map and
 * the counters.
 */
#include "platform/dorvan/MemoryBlock.h"

#include "platform/dorvan/Dorvan.h"
#include "platform/win/HandleTable.h"

#include <mutex>
#include <unordered_map>

namespace {

// The layer's block table owns the memory; this keeps which address belongs
// to which handle, since the module's callers hold addresses.
struct ModuleBlocks
{
    std::mutex lock;
    std::unordered_map<const void*, uint32_t> handles;
    tagDorvanBlockCounts counts;
};

ModuleBlocks& Blocks()
{
    static ModuleBlocks blocks;
    return blocks;
}

} // namespace

void* NewMemory(int size)
{
    if (size <= 0)
        return nullptr;
    const uint32_t handle = kavo::CBlockTable::New(static_cast<size_t>(size));
    void* block = handle ? kavo::CBlockTable::Get(handle) : nullptr;
    if (!block)
        return nullptr;
    ModuleBlocks& blocks = Blocks();
    std::lock_guard<std::mutex> hold(blocks.lock);
    blocks.handles[block] = handle;
    ++blocks.counts.taken;
    return block;
}

void DeleteMemory(void* block)
{
    if (!block)
        return;
    ModuleBlocks& blocks = Blocks();
    uint32_t handle = 0;
    {
        std::lock_guard<std::mutex> hold(blocks.lock);
        auto it = blocks.handles.find(block);
        if (it == blocks.handles.end()) {
            // Freed twice or never ours: counted, never handed on.
            ++blocks.counts.badFrees;
            return;
        }
        handle = it->second;
        // The entry goes before the memory does: once Delete has run, the address may be given out
        // again, and a late erase could remove the new owner's entry. Of two threads freeing one
        // block, just one finds it here.
        blocks.handles.erase(it);
        ++blocks.counts.freed;
    }
    kavo::CBlockTable::Delete(handle);
}

uint32_t DorvanBlockHandle(const void* block)
{
    if (!block)
        return 0;
    ModuleBlocks& blocks = Blocks();
    std::lock_guard<std::mutex> hold(blocks.lock);
    auto it = blocks.handles.find(block);
    // Only the exact start address matches; a pointer into the middle of a block gives 0.
    return it == blocks.handles.end() ? 0 : it->second;
}

void* DorvanBlockFromHandle(uint32_t handle)
{
    return handle ? kavo::CBlockTable::Get(handle) : nullptr;
}

size_t DorvanBlockSize(uint32_t handle)
{
    return handle ? kavo::CBlockTable::Size(handle) : 0;
}

tagDorvanBlockCounts DorvanBlockCounts()
{
    ModuleBlocks& blocks = Blocks();
    std::lock_guard<std::mutex> hold(blocks.lock);
    return blocks.counts;
}
