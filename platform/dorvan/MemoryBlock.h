#pragma once

#include <cstddef>
#include <cstdint>

// Blocks of NewMemory travel inside records as 32-bit handles. These resolve
// a record's handle to the block and back; 0 and null stand for no block.
uint32_t DorvanBlockHandle(const void* block);
void* DorvanBlockFromHandle(uint32_t handle);
// Bytes of the block, 0 for no block: readers check a record's count against it.
size_t DorvanBlockSize(uint32_t handle);

// Counts for tests: blocks taken, blocks freed, and frees of a block that was
// not (or no longer) taken.
struct tagDorvanBlockCounts
{
    size_t taken = 0;
    size_t freed = 0;
    size_t badFrees = 0;
};
tagDorvanBlockCounts DorvanBlockCounts();
