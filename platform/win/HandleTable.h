#pragma once

// The layer's handle table: every handle (window, GDI object, event, thread,
// find enumeration, ...) is a 32-bit value that names an entry here, never a
// pointer, so records that carry a handle keep their widths. Values are
// handed out in increasing order and not reused until the counter wraps, so
// a stale handle finds nothing instead of a newer object.
//
// The block table does the same for the memory blocks of the device-service
// module's NewMemory/DeleteMemory: a record field carries the block's handle.

#include "platform/win/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kavo {

enum class HandleKind : std::uint8_t {
    Window,
    Menu,
    Icon,
    Bitmap,
    Brush,
    Pen,
    Font,
    Region,
    Palette,
    DeviceContext,
    Event,
    Thread,
    Find,
    TreeItem,
    Monitor,
    ImageList,
    Hook,
    Instance,
    Other,
};

class CHandleTable
{
public:
    // Registers an object; the table keeps it alive until Remove. Returns the
    // new handle value (never 0 and never 0xFFFFFFFF).
    static std::uint32_t Add(HandleKind kind, std::shared_ptr<void> object);
    // Registers an object owned elsewhere (a window, a control).
    static std::uint32_t AddRaw(HandleKind kind, void* object);
    // The object, or null when the value is unknown or of another kind.
    static std::shared_ptr<void> Find(std::uint32_t value, HandleKind kind);
    static void* FindRaw(std::uint32_t value, HandleKind kind);
    // False when the value was not registered.
    static bool Remove(std::uint32_t value);
    static bool Contains(std::uint32_t value, HandleKind kind);
    static std::size_t Count();

    template <class T>
    static std::shared_ptr<T> FindAs(std::uint32_t value, HandleKind kind)
    {
        return std::static_pointer_cast<T>(Find(value, kind));
    }
};

class CBlockTable
{
public:
    // A zero-filled block of the given size (at least one byte); 0 when it
    // cannot be allocated.
    static std::uint32_t New(std::size_t bytes);
    // The block's memory, or null for an unknown or deleted handle.
    static void* Get(std::uint32_t handle);
    static std::size_t Size(std::uint32_t handle);
    // False for an unknown handle (a second delete included).
    static bool Delete(std::uint32_t handle);
    static std::size_t Count();
};

} // namespace kavo
