#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CFLDevice;

// Devices by their id, read from any thread without the directory's lock.
// The table changes only inside a rewrite (which the directory makes under
// its lock while it reloads); a sequence number, odd during a rewrite, lets a
// reader see that a rewrite began before or during its read, and the reader
// then asks again under the lock, where it waits for the rewrite to end. A
// table outgrown during a rewrite is kept until the index goes, as a reader
// that saw its address may still be reading it.
class CDeviceIdIndex
{
public:
    // Ids are the 32-byte field of a device node, cut at its first NUL.
    static constexpr size_t kIdBytes = 32;

    // An id as four words, zero-filled past its end, with its hash; not
    // valid when the text is longer than any id.
    struct tagKey
    {
        uint64_t words[kIdBytes / 8] = {};
        uint64_t hash = 0;
        bool valid = false;
    };
    static tagKey KeyOf(const char* text, size_t width);

    // Marks the index rewritten for its lifetime and empties it.
    class CRewrite
    {
    public:
        explicit CRewrite(CDeviceIdIndex& index);
        ~CRewrite();
        CRewrite(const CRewrite&) = delete;
        CRewrite& operator=(const CRewrite&) = delete;

    private:
        CDeviceIdIndex& m_index;
    };

    CDeviceIdIndex();
    ~CDeviceIdIndex();
    CDeviceIdIndex(const CDeviceIdIndex&) = delete;
    CDeviceIdIndex& operator=(const CDeviceIdIndex&) = delete;

    // Only inside a rewrite. A later device with an id already held replaces
    // the earlier one.
    void Insert(const tagKey& key, CFLDevice* device);

    // False, leaving device untouched, when a rewrite began before or during
    // the read: the answer is then asked again with Find under the lock.
    bool TryFind(const tagKey& key, CFLDevice** device) const;
    // Only where no rewrite can run meanwhile (under the writers' lock).
    CFLDevice* Find(const tagKey& key) const;

    size_t Size() const { return m_size; }
    // The held devices, in no particular order (under the writers' lock).
    std::vector<CFLDevice*> Devices() const;

private:
    struct tagEntry
    {
        std::atomic<uint64_t> words[kIdBytes / 8];
        std::atomic<CFLDevice*> device;
    };
    struct tagTable
    {
        explicit tagTable(size_t entryCapacity);
        // Twice as many slots as entries, a power of two; a slot holds the
        // key's hash in its high half and its entry's number plus one in the
        // low half (0: empty).
        size_t slotMask;
        size_t entryCapacity;
        std::unique_ptr<std::atomic<uint64_t>[]> slots;
        std::unique_ptr<tagEntry[]> entries;
    };

    static CFLDevice* Probe(const tagTable& table, const tagKey& key);
    void BeginRewrite();
    void EndRewrite();
    void Grow();

    std::atomic<uint64_t> m_sequence{0};
    std::atomic<tagTable*> m_table{nullptr};
    std::vector<std::unique_ptr<tagTable>> m_tables;
    size_t m_size = 0;
};
