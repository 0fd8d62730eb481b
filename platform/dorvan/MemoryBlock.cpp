#include "platform/dorvan/MemoryBlock.h"

#include "platform/dorvan/Dorvan.h"

#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace {

struct BlockTable
{
    std::mutex lock;
    std::unordered_map<const void*, uint32_t> handles;
    std::unordered_map<uint32_t, void*> blocks;
    uint32_t nextHandle = 1;
    tagDorvanBlockCounts counts;
};

BlockTable& Table()
{
    static BlockTable table;
    return table;
}

} // namespace

void* NewMemory(int size)
{
    if (size <= 0)
        return nullptr;
    void* block = std::calloc(1, static_cast<size_t>(size));
    if (!block)
        return nullptr;
    BlockTable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    uint32_t handle = table.nextHandle++;
    if (table.nextHandle == 0)
        table.nextHandle = 1;
    table.handles[block] = handle;
    table.blocks[handle] = block;
    ++table.counts.taken;
    return block;
}

void DeleteMemory(void* block)
{
    if (!block)
        return;
    BlockTable& table = Table();
    {
        std::lock_guard<std::mutex> hold(table.lock);
        auto it = table.handles.find(block);
        if (it == table.handles.end()) {
            // Freed twice or never ours: counted, never passed to free().
            ++table.counts.badFrees;
            return;
        }
        table.blocks.erase(it->second);
        table.handles.erase(it);
        ++table.counts.freed;
    }
    std::free(block);
}

uint32_t DorvanBlockHandle(const void* block)
{
    if (!block)
        return 0;
    BlockTable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    auto it = table.handles.find(block);
    return it == table.handles.end() ? 0 : it->second;
}

void* DorvanBlockFromHandle(uint32_t handle)
{
    BlockTable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    auto it = table.blocks.find(handle);
    return it == table.blocks.end() ? nullptr : it->second;
}

tagDorvanBlockCounts DorvanBlockCounts()
{
    BlockTable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    return table.counts;
}
