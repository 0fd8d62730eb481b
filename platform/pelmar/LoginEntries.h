#pragma once

// The login entries of a user: KAVO_CONFIG_ENTRY_SIZE bytes a device, zero
// but for the device's id, name, rights and channels written twice. An
// organisation of 100,000 devices makes 457 MB of them: the block is not
// zeroed by the allocator in one pass of fresh pages on the caller's thread,
// each entry is zeroed and written by one of a few threads side by side.

#include "platform/pelmar/Pelmar.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

// Leaves bytes as they are when a vector grows: each entry is zeroed where it is written.
template <class T>
struct CNoInitAllocator : std::allocator<T>
{
    template <class U>
    struct rebind
    {
        using other = CNoInitAllocator<U>;
    };
    CNoInitAllocator() = default;
    template <class U>
    CNoInitAllocator(const CNoInitAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* at) noexcept
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

using CLoginEntries = std::vector<BYTE, CNoInitAllocator<BYTE>>;

// What one entry says; texts in UTF-8.
struct tagEntrySource
{
    std::string id;
    std::string name;
    int rights = 0;
    uint32_t channels = 0;
};

// The entries of the sources, in their order.
void WriteLoginEntries(const std::vector<tagEntrySource>& sources, CLoginEntries& entries);
// A digest of the bytes those entries would hold: a change of the user's
// rights is told without making them.
std::size_t DigestOfLoginEntries(const std::vector<tagEntrySource>& sources);
