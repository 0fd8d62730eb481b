/*
 * Maps device ids to devices in an open-addressing hash table that readers can search without a
 * lock while a writer rebuilds it. KeyOf packs an id into words and a hash, and TryFind and Find
 * probe with that key. A writer holds a CRewrite, which empties the table, and calls Insert for
 * the devices while it lives. m_sequence is odd during a rewrite, and TryFind rejects a probe that
 * a rewrite overlapped. Find and Devices make no such check, so no rewrite may run beside them on
 * another thread.
 */
#include "organisation/model/DeviceIdIndex.h"

#include <algorithm>
#include <bit>

namespace {

constexpr size_t kWords = CDeviceIdIndex::kIdBytes / 8;
constexpr size_t kFirstCapacity = 16;
constexpr uint64_t kEntryBits = 0xffffffffu;

// The four products are independent, so they are worked out side by side.
uint64_t HashOf(const uint64_t* words)
{
    const uint64_t hash = (words[0] * 0x9e3779b97f4a7c15u) ^ (words[1] * 0xff51afd7ed558ccdu) ^
                          (words[2] * 0xc4ceb9fe1a85ec53u) ^ (words[3] * 0xd6e8feb86659fd93u);
    return hash ^ (hash >> 29) ^ (hash >> 47);
}

} // namespace

CDeviceIdIndex::tagKey CDeviceIdIndex::KeyOf(const char* text, size_t width)
{
    tagKey key;
    // Byte by byte, as nothing past the text's NUL or its width may be read;
    // each word is put together in a register and stored whole.
    const size_t limit = std::min(width, kIdBytes + 1);
    size_t length = 0;
    for (uint64_t& word : key.words) {
        uint64_t value = 0;
        for (unsigned shift = 0; shift < 64 && length < limit && text[length] != '\0'; shift += 8, ++length)
            value |= uint64_t{static_cast<unsigned char>(text[length])} << shift;
        word = value;
    }
    // An id longer than kIdBytes leaves here without valid set, rather than matching another id
    // with the same beginning. The extra byte in the limit is what reveals it.
    if (length < limit && text[length] != '\0')
        return key;
    key.hash = HashOf(key.words);
    key.valid = true;
    return key;
}

// At least two slots per entry, rounded up to a power of two: capacity 16 gives 32 slots and a
// mask of 31. At least half the slots stay empty, so the search in Insert, which has no step
// limit, ends.
CDeviceIdIndex::tagTable::tagTable(size_t capacity)
    : slotMask(std::bit_ceil(capacity * 2) - 1),
      entryCapacity(capacity),
      slots(std::make_unique<std::atomic<uint64_t>[]>(slotMask + 1)),
      entries(std::make_unique<tagEntry[]>(capacity))
{
}

CDeviceIdIndex::CRewrite::CRewrite(CDeviceIdIndex& index) : m_index(index)
{
    m_index.BeginRewrite();
}

CDeviceIdIndex::CRewrite::~CRewrite()
{
    m_index.EndRewrite();
}

CDeviceIdIndex::CDeviceIdIndex()
{
    m_tables.push_back(std::make_unique<tagTable>(kFirstCapacity));
    m_table.store(m_tables.back().get(), std::memory_order_release);
}

CDeviceIdIndex::~CDeviceIdIndex() = default;


// Every word is read as an atomic, so a read that overlaps a rewrite reads
// some value of each (and is then thrown away by its caller); the probe ends
// within one round of the slots whatever it reads.
CFLDevice* CDeviceIdIndex::Probe(const tagTable& table, const tagKey& key)
{
    const uint64_t tag = key.hash >> 32;
    size_t at = key.hash & table.slotMask;
    for (size_t step = 0; step <= table.slotMask; ++step, at = (at + 1) & table.slotMask) {
        const uint64_t slot = table.slots[at].load(std::memory_order_relaxed);
        if (slot == 0)
            return nullptr;
        // A slot holds the upper half of the hash above an entry number counted from 1, since 0
        // marks an empty slot. The range check keeps a number from indexing past the entries.
        const uint64_t entryNumber = (slot & kEntryBits) - 1;
        if ((slot >> 32) != tag || entryNumber >= table.entryCapacity)
            continue;
        const tagEntry& entry = table.entries[entryNumber];
        bool same = true;
        for (size_t word = 0; word < kWords; ++word)
            same = same && entry.words[word].load(std::memory_order_relaxed) == key.words[word];
        if (same)
            return entry.device.load(std::memory_order_relaxed);
    }
    return nullptr;
}

bool CDeviceIdIndex::TryFind(const tagKey& key, CFLDevice** device) const
{
    // False means try again, not that the id is absent; an absent id gives true with a null
    // device.
    const uint64_t before = m_sequence.load(std::memory_order_acquire);
    if ((before & 1) != 0)
        return false;
    CFLDevice* found = key.valid ? Probe(*m_table.load(std::memory_order_acquire), key) : nullptr;
    // Keeps the probe's relaxed reads ahead of the second look at m_sequence; otherwise a rewrite
    // starting midway could go unnoticed.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (m_sequence.load(std::memory_order_relaxed) != before)
        return false;
    *device = found;
    return true;
}

CFLDevice* CDeviceIdIndex::Find(const tagKey& key) const
{
    return key.valid ? Probe(*m_table.load(std::memory_order_relaxed), key) : nullptr;
}

void CDeviceIdIndex::Insert(const tagKey& key, CFLDevice* device)
{
    if (!key.valid)
        return;
    tagTable* table = m_table.load(std::memory_order_relaxed);
    const uint64_t hash = key.hash;
    size_t at = hash & table->slotMask;
    for (;; at = (at + 1) & table->slotMask) {
        const uint64_t slot = table->slots[at].load(std::memory_order_relaxed);
        if (slot == 0)
            break;
        tagEntry& entry = table->entries[(slot & kEntryBits) - 1];
        bool same = (slot >> 32) == (hash >> 32);
        for (size_t word = 0; word < kWords; ++word)
            same = same && entry.words[word].load(std::memory_order_relaxed) == key.words[word];
        if (same) {
            entry.device.store(device, std::memory_order_relaxed);
            return;
        }
    }
    // Reached by the seventeenth distinct id in a first table of 16. The slot found above belongs
    // to the old table, so the insert starts over in the new one.
    if (m_size == table->entryCapacity) {
        Grow();
        Insert(key, device);
        return;
    }
    tagEntry& entry = table->entries[m_size];
    for (size_t word = 0; word < kWords; ++word)
        entry.words[word].store(key.words[word], std::memory_order_relaxed);
    entry.device.store(device, std::memory_order_relaxed);
    ++m_size;
    // m_size has just been raised, so it is the entry's number counted from 1: the entry at index
    // 0 is stored as 1.
    table->slots[at].store((hash >> 32) << 32 | m_size, std::memory_order_relaxed);
}

std::vector<CFLDevice*> CDeviceIdIndex::Devices() const
{
    const tagTable& table = *m_table.load(std::memory_order_relaxed);
    std::vector<CFLDevice*> devices;
    devices.reserve(m_size);
    for (size_t n = 0; n < m_size; ++n)
        devices.push_back(table.entries[n].device.load(std::memory_order_relaxed));
    return devices;
}

void CDeviceIdIndex::BeginRewrite()
{
    // Turns the number odd before any slot changes. It is a separate load and store, so two
    // rewrites must never overlap.
    m_sequence.store(m_sequence.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    tagTable& table = *m_table.load(std::memory_order_relaxed);
    // Clearing the slots is enough: a probe reaches entries only through them, and Insert fills
    // the entries again from index 0.
    for (size_t at = 0; at <= table.slotMask; ++at)
        table.slots[at].store(0, std::memory_order_relaxed);
    m_size = 0;
}

void CDeviceIdIndex::EndRewrite()
{
    // Release makes the rewrite's stores visible to a reader that sees the even number.
    m_sequence.store(m_sequence.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

// The outgrown table stays: a reader may have its address still. Entries
// keep their order.
void CDeviceIdIndex::Grow()
{
    const tagTable& old = *m_table.load(std::memory_order_relaxed);
    m_tables.push_back(std::make_unique<tagTable>(old.entryCapacity * 2));
    m_table.store(m_tables.back().get(), std::memory_order_relaxed);
    const size_t count = m_size;
    m_size = 0;
    for (size_t n = 0; n < count; ++n) {
        tagKey key;
        key.valid = true;
        for (size_t word = 0; word < kWords; ++word)
            key.words[word] = old.entries[n].words[word].load(std::memory_order_relaxed);
        // Entries do not keep their hash, so it is worked out again from the words.
        key.hash = HashOf(key.words);
        Insert(key, old.entries[n].device.load(std::memory_order_relaxed));
    }
}
