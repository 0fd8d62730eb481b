#pragma once

#include "alarm/engine/AlarmFileLayout.h"
#include "platform/win/Sync.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A file of the alarm configuration, read and written as a stream of bytes.
// Reading takes the whole file into memory at Open, so the readers can check
// every offset and count against the size before they use it. Writing
// collects the bytes and stores them on Close through the atomic writer: the
// file on disk is either the old one or the new one, never half of it.
class CFileInOut
{
public:
    CFileInOut();
    virtual ~CFileInOut();
    CFileInOut(const CFileInOut&) = delete;
    CFileInOut& operator=(const CFileInOut&) = delete;

    // Modes as the C runtime's: "r..." reads an existing file, "w..." writes a
    // new one. False when a file is already open or the file cannot be read.
    virtual bool Open(const wchar_t* path, const wchar_t* mode);
    // A written file is stored here; CommitFailed tells whether that failed.
    virtual void Close();
    // Bytes written or read, or -1 without an open file.
    virtual int32_t Write(const void* buffer, int32_t size);
    virtual int32_t Read(void* buffer, int32_t size);
    // 0 on success as fseek; -1 without an open file or outside 0..size.
    virtual int32_t Seek(int32_t offset, int origin);
    virtual int32_t Tell();

    bool IsOpen() const { return m_open; }
    int64_t Size() const { return static_cast<int64_t>(m_bytes.size()); }
    bool CommitFailed() const { return m_commitFailed; }
    const std::string& CommitError() const { return m_commitError; }

private:
    CRITICAL_SECTION m_lock;
    std::wstring m_path;
    std::string m_bytes;
    std::size_t m_position = 0;
    bool m_open = false;
    bool m_writing = false;
    bool m_commitFailed = false;
    std::string m_commitError;
};

// Mode of the four configuration file objects.
enum AlarmFileMode : int32_t
{
    kFileModeIdle = -1,
    kFileModeRead = 1,
    kFileModeWrite = 2,
};

// One item of a slot file as it is written: the id its slot holds and the
// bytes of its record followed by those of its child records.
struct tagSlotItem
{
    int32_t id = 0;
    std::string bytes;
};

// Appends an encoded record to an item's bytes.
template <std::size_t Size>
void AppendRecord(tagSlotItem& item, const std::array<uint8_t, Size>& record)
{
    item.bytes.append(reinterpret_cast<const char*>(record.data()), Size);
}

// The child records that follow an item's record in a slot file: their size
// and how the reasons of a refused load name them.
struct tagSlotChildren
{
    int32_t size;
    const char* one;     // "source"
    const char* many;    // "sources"
    const char* record;  // "source record"
};

// What the four subclasses share: the mode, and the reason the last Load
// refused the file (empty when it was not damaged).
class CAlarmFileBase : public CFileInOut
{
public:
    void Close() override;

    int32_t m_nMode = kFileModeIdle;
    const std::string& LoadError() const { return m_loadError; }

protected:
    // The save every slot file shares: past the header, each item in the
    // next free slot, then the header with the magic and the count of items held.
    // Before the header, afterItems learns how many items, from the first,
    // found a slot. True when at least one item was written and nothing
    // failed.
    bool WriteSlots(const char* magic, std::size_t count, const std::vector<tagSlotItem>& items,
                    const std::function<void(std::size_t placed)>& afterItems = {});
    // The load every slot file shares: the header, then readItem with the
    // offset of each used slot in slot order. False when the header is
    // refused or empty, no slot is used, a slot points into the header or
    // readItem refuses its item (LoadError says why where it was damaged).
    bool ReadSlots(const std::function<bool(int64_t offset)>& readItem);
    // The count child records after an item's record, which ends at first,
    // each handed to take with its position from 0. Refused when count is
    // negative or they run past the end of the file; owner names the item
    // ("task 3") in the reason.
    bool ReadChildren(int64_t first, int32_t count, const tagSlotChildren& children, const std::string& owner,
                      const std::function<void(const uint8_t* bytes, int32_t index)>& take);
    // Reads exactly size bytes at offset, refusing a range outside the file.
    bool ReadAt(int64_t offset, void* buffer, int32_t size, const char* what);
    bool Refuse(const std::string& why);
    void ClearLoadError() { m_loadError.clear(); }
    // The start every slot-file load shares: clears the last error, then reads
    // the 256-slot header. False when open for another mode, when the file is
    // empty (a first load creates it: nothing, not damaged) or when the header
    // is cut short (LoadError says why).
    bool ReadSlotHeader(tagSlotHeader& header);

private:
    std::string m_loadError;
};

// A configuration file object with its staged copy of the engine's
// container: StageFrom takes the engine's container only while set to
// write, CommitTo hands the staged one back only while set to read.
template <class Container>
class CAlarmStagedFile : public CAlarmFileBase
{
public:
    void StageFrom(const Container& source)
    {
        if (m_nMode == kFileModeWrite)
            m_staged = source;
    }
    void CommitTo(Container& target) const
    {
        if (m_nMode == kFileModeRead)
            target = m_staged;
    }

protected:
    Container m_staged;
};
