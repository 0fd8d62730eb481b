/*
 * Holds a configuration file in memory between Open and Close and lays the slot format over that
 * buffer. Open loads the whole file for reading; Write fills the buffer at the current position
 * and Close stores it on disk, so a save is known to have succeeded only after Close. WriteSlots
 * places the items first and the header last, since the offsets are known only then; ReadSlots
 * walks those offsets and ReadChildren the records behind an item. A damaged file ends in Refuse,
 * whose text LoadError returns.
 */
#include "alarm/engine/FileInOut.h"

#include "alarm/engine/AlarmText.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/AwaitedWrites.h"
#include "platform/win/FileApi.h"
#include "platform/win/RegularFile.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <algorithm>

namespace {

// A part file is read whole: one larger than an alarm configuration can be
// (as for the import of a packed file) is refused rather than read.
constexpr std::uintmax_t kMaxFileBytes = 64u * 1024 * 1024;

} // namespace

CFileInOut::CFileInOut()
{
    InitializeCriticalSection(&m_lock);
}

CFileInOut::~CFileInOut()
{
    // Stores a written file that is still open at this point. The call names the base version, as
    // the derived part of the object is already gone.
    CFileInOut::Close();
    DeleteCriticalSection(&m_lock);
}

bool CFileInOut::Open(const wchar_t* path, const wchar_t* mode)
{
    if (m_open || path == nullptr || mode == nullptr)
        return false;
    m_bytes.clear();
    m_position = 0;
    m_commitFailed = false;
    m_commitError.clear();
    m_writing = mode[0] == L'w';
    if (!m_writing) {
        if (!kavo::ReadRegularFile(kavo::NativePath(path), m_bytes, kMaxFileBytes))
            return false;
    }
    m_path = path;
    m_open = true;
    return true;
}

void CFileInOut::Close()
{
    if (!m_open)
        return;
    // Cleared first, so a second Close, such as the one from the destructor, does not store the
    // file again.
    m_open = false;
    if (m_writing) {
        m_commitError.clear();
        // Committed once on the disk: the engine answers for its files.
        kavo::CAwaitedWrites awaited;
        // The awaited result is asked for only when the write itself succeeded; both are handed
        // m_commitError for the reason.
        m_commitFailed = !kavo::CAtomicFile::Write(kavo::NativePath(m_path.c_str()), m_bytes, &m_commitError) ||
                         !awaited.Succeeded(&m_commitError);
    }
    m_bytes.clear();
    m_position = 0;
}

int32_t CFileInOut::Write(const void* buffer, int32_t size)
{
    if (!m_open || size < 0)
        return -1;
    const std::size_t count = static_cast<std::size_t>(size);
    // Grows the buffer only where the write passes its end, so rewriting the header keeps what
    // follows it. At position 10 in a 4 byte buffer, writing 3 bytes resizes it to 13 and leaves
    // bytes 4 to 9 zero.
    if (m_bytes.size() < m_position + count)
        m_bytes.resize(m_position + count);
    std::memcpy(m_bytes.data() + m_position, buffer, count);
    m_position += count;
    return size;
}

int32_t CFileInOut::Read(void* buffer, int32_t size)
{
    if (!m_open || size < 0)
        return -1;
    // Near the end fewer bytes than asked for are returned, and 0 at the end; ReadAt turns that
    // into a refusal.
    const std::size_t left = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
    const std::size_t count = std::min(left, static_cast<std::size_t>(size));
    std::memcpy(buffer, m_bytes.data() + m_position, count);
    m_position += count;
    return static_cast<int32_t>(count);
}

int32_t CFileInOut::Seek(int32_t offset, int origin)
{
    if (!m_open)
        return -1;
    int64_t base = 0;
    if (origin == SEEK_CUR)
        base = static_cast<int64_t>(m_position);
    else if (origin == SEEK_END)
        base = Size();
    // Added in 64 bits, so a large offset cannot wrap. From the end of a 100 byte file, -10 gives
    // 90; a reader may stand at 100 but not at 101.
    const int64_t target = base + offset;
    // A reader never follows an offset outside the file; a writer may go
    // past its end, the gap is zero-filled by the next write.
    if (target < 0 || (!m_writing && target > Size()))
        return -1;
    m_position = static_cast<std::size_t>(target);
    return 0;
}

int32_t CFileInOut::Tell()
{
    return m_open ? static_cast<int32_t>(m_position) : -1;
}

void CAlarmFileBase::Close()
{
    m_nMode = kFileModeIdle;
    CFileInOut::Close();
}

bool CAlarmFileBase::ReadAt(int64_t offset, void* buffer, int32_t size, const char* what)
{
    if (offset < 0 || offset + size > Size())
        return Refuse(std::string(what) + " at " + std::to_string(offset) + " lies past the end of the file (" +
                      std::to_string(Size()) + " bytes)");
    if (Seek(static_cast<int32_t>(offset), SEEK_SET) != 0 || Read(buffer, size) != size)
        return Refuse(std::string("short read of ") + what);
    return true;
}

bool CAlarmFileBase::Refuse(const std::string& why)
{
    m_loadError = why;
    return false;
}

bool CAlarmFileBase::ReadSlotHeader(tagSlotHeader& header)
{
    ClearLoadError();
    // An empty file or another mode returns false with no reason set, which lets callers tell it
    // from damage.
    if (m_nMode != kFileModeRead || Size() == 0)
        return false;
    uint8_t headerBytes[kSlotHeaderSize];
    if (!ReadAt(0, headerBytes, kSlotHeaderSize, "header"))
        return false;
    // The slots decide what is read; the count and the id array only tell
    // the writer's view and may come from a station with other limits.
    header = DecodeSlotHeader(headerBytes);
    return true;
}

bool CAlarmFileBase::WriteSlots(const char* magic, std::size_t count, const std::vector<tagSlotItem>& items,
                                const std::function<void(std::size_t placed)>& afterItems)
{
    tagSlotHeader header;
    SetAnsiField(header.magic, sizeof(header.magic), magic);
    if (Seek(kSlotHeaderSize, SEEK_SET) != 0)
        return false;
    // The count tells how many records were held, also when the slots could
    // not take them all; readers go by the slots.
    constexpr auto kMostCount = static_cast<std::size_t>(std::numeric_limits<int32_t>::max());
    header.count = static_cast<int32_t>(std::min(count, kMostCount));
    bool ok = true;
    std::size_t placed = 0;
    for (const tagSlotItem& item : items) {
        const int slot = FreeSlot(header);
        // Out of slots: the items placed so far and the header are still written, but the result
        // is false.
        if (slot < 0) {
            ok = false;
            break;
        }
        header.id[slot] = item.id;
        // The first item lands at kSlotHeaderSize, so a used slot never holds 0, the value
        // ReadSlots takes as unused.
        header.offset[slot] = Tell();
        ++placed;
        const auto size = static_cast<int32_t>(item.bytes.size());
        if (Write(item.bytes.data(), size) != size) {
            ok = false;
            break;
        }
    }
    if (afterItems)
        afterItems(placed);
    const auto bytes = EncodeSlotHeader(header);
    if (Seek(0, SEEK_SET) != 0 || Write(bytes.data(), kSlotHeaderSize) != kSlotHeaderSize)
        ok = false;
    return ok && placed > 0;
}

bool CAlarmFileBase::ReadSlots(const std::function<bool(int64_t offset)>& readItem)
{
    tagSlotHeader header;
    if (!ReadSlotHeader(header))
        return false;
    bool any = false;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const int64_t offset = header.offset[slot];
        if (offset == 0)
            continue;
        any = true;
        if (offset < kSlotHeaderSize)
            return Refuse("slot " + std::to_string(slot) + " points into the header");
        if (!readItem(offset))
            return false;
    }
    return any;
}

bool CAlarmFileBase::ReadChildren(int64_t first, int32_t count, const tagSlotChildren& children,
                                  const std::string& owner,
                                  const std::function<void(const uint8_t* bytes, int32_t index)>& take)
{
    if (count < 0)
        return Refuse(owner + " has a negative " + children.one + " count");
    // Checked in 64 bits before the loop: 3 records of 40 bytes from offset 1000 need a file of at
    // least 1120 bytes.
    if (first + int64_t{count} * children.size > Size())
        return Refuse(std::string("the ") + children.many + " of " + owner + " run past the end of the file");
    std::vector<uint8_t> bytes(static_cast<std::size_t>(children.size));
    for (int32_t index = 0; index < count; ++index) {
        if (!ReadAt(first + int64_t{index} * children.size, bytes.data(), children.size, children.record))
            return false;
        // The buffer is reused for the next record, so take has to copy what it keeps.
        take(bytes.data(), index);
    }
    return true;
}
