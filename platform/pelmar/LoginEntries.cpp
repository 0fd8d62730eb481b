/*
 * Turns a list of device grants into fixed-size login records, or into one digest of the same
 * content without building the block. Both go through WriteFields, so a field added there reaches
 * the digest too, provided it lies inside the two ranges that are hashed. Long lists are cut into
 * ranges, and each thread writes only its own entries.
 */
#include "platform/pelmar/LoginEntries.h"
#include "platform/pelmar/RecordFields.h"

#include "platform/win/CodePage.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
#include <thread>

namespace {

using kavo::pelmar::PutInt;
using kavo::pelmar::PutText;

// Below this many entries a second thread costs more than it saves.
constexpr std::size_t kEntriesPerThread = 4096;

// The two parts of an entry that hold anything: the rest stays zero.
constexpr int kHeadEnd = KAVO_ENTRY_CHANNELS + 4;
// With the offsets of Pelmar.h the head is bytes 0 to 135 and the second part is bytes 4312 to
// 4383.
constexpr int kPartEnd = KAVO_ENTRY_PART_CHANNELS + 4;

// The fields of an entry whose two parts are zero.
void WriteFields(BYTE* entry, const tagEntrySource& source)
{
    PutText(entry, KAVO_ENTRY_DEVICE_ID, 64, source.id);
    PutText(entry, KAVO_ENTRY_DEVICE_NAME, 64, source.name);
    PutInt(entry, KAVO_ENTRY_RIGHTS, uint32_t(source.rights));
    PutInt(entry, KAVO_ENTRY_CHANNELS, source.channels);
    PutText(entry, KAVO_ENTRY_PART_DEVICE_ID, 64, source.id);
    PutInt(entry, KAVO_ENTRY_PART_RIGHTS, uint32_t(source.rights));
    PutInt(entry, KAVO_ENTRY_PART_CHANNELS, source.channels);
}

void WriteEntry(BYTE* entry, const tagEntrySource& source)
{
    std::memset(entry, 0, KAVO_CONFIG_ENTRY_SIZE);
    WriteFields(entry, source);
}

} // namespace

void WriteLoginEntries(const std::vector<tagEntrySource>& sources, CLoginEntries& entries)
{
    entries.resize(sources.size() * std::size_t(KAVO_CONFIG_ENTRY_SIZE));
    auto write = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            WriteEntry(entries.data() + i * std::size_t(KAVO_CONFIG_ENTRY_SIZE), sources[i]);
    };
    // 10,000 sources ask for 10000 / 4096 = 2 threads, the caller included. hardware_concurrency
    // may answer 0; the inner max keeps clamp's upper bound at 1 or more.
    const std::size_t threads = std::clamp<std::size_t>(sources.size() / kEntriesPerThread, 1,
                                                        std::max(1u, std::thread::hardware_concurrency()));
    // Rounded up so that no entry is left over: 10,001 sources on 2 threads give 5001 and 5000.
    const std::size_t share = (sources.size() + threads - 1) / threads;
    std::vector<std::thread> others;
    for (std::size_t t = 1; t < threads; ++t)
        others.emplace_back(write, std::min(sources.size(), t * share), std::min(sources.size(), (t + 1) * share));
    write(0, std::min(sources.size(), share));
    for (std::thread& other : others)
        other.join();
}

std::size_t DigestOfLoginEntries(const std::vector<tagEntrySource>& sources)
{
    std::size_t digest = sources.size();
    BYTE entry[KAVO_CONFIG_ENTRY_SIZE];
    for (const tagEntrySource& source : sources) {
        // Only the hashed ranges are cleared; the bytes between them stay uninitialised and must
        // not be read.
        std::memset(entry, 0, kHeadEnd);
        std::memset(entry + KAVO_ENTRY_PART_DEVICE_ID, 0, kPartEnd - KAVO_ENTRY_PART_DEVICE_ID);
        WriteFields(entry, source);
        const std::string_view head(reinterpret_cast<const char*>(entry), kHeadEnd);
        const std::string_view part(reinterpret_cast<const char*>(entry + KAVO_ENTRY_PART_DEVICE_ID),
                                    kPartEnd - KAVO_ENTRY_PART_DEVICE_ID);
        for (const std::string_view bytes : {head, part})
            digest = digest * 1000003u ^ std::hash<std::string_view>{}(bytes);
    }
    // The mixing depends on order, and std::hash is only repeatable within one run, so the value
    // is not for storing.
    return digest;
}
