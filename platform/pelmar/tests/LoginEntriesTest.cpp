// The login entries of a large organisation are written by a few threads side
// by side: every entry holds its own device at both places and zeros between,
// whichever thread wrote it.

#include "platform/pelmar/LoginEntries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string TextAt(const BYTE* entry, int offset)
{
    return std::string(reinterpret_cast<const char*>(entry + offset));
}

uint32_t IntAt(const BYTE* entry, int offset)
{
    uint32_t value = 0;
    std::memcpy(&value, entry + offset, sizeof(value));
    return value;
}

// The index goes into the id, the name and the channels, so an entry written to the wrong place is
// noticed by its contents.
std::vector<tagEntrySource> Sources(std::size_t count)
{
    std::vector<tagEntrySource> sources;
    for (std::size_t i = 0; i < count; ++i)
        sources.push_back({"D" + std::to_string(i), "Camera " + std::to_string(i), 7, uint32_t(i)});
    return sources;
}

TEST(LoginEntries, EveryEntryOfALargeOrganisationHoldsItsDeviceAndZerosBetween)
{
    // An odd count, so two or four threads cannot get equal shares and the uneven end of the split
    // is covered as well.
    const std::vector<tagEntrySource> sources = Sources(20011);
    CLoginEntries entries;
    // Bytes left over from before must not show through.
    entries.assign(sources.size() * KAVO_CONFIG_ENTRY_SIZE, BYTE(0xAB));
    // Brings the size to 0, so the size checked below comes from the writer alone.
    entries.clear();
    WriteLoginEntries(sources, entries);
    ASSERT_EQ(entries.size(), sources.size() * std::size_t(KAVO_CONFIG_ENTRY_SIZE));
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const BYTE* entry = entries.data() + i * KAVO_CONFIG_ENTRY_SIZE;
        ASSERT_EQ(TextAt(entry, KAVO_ENTRY_DEVICE_ID), sources[i].id) << i;
        ASSERT_EQ(TextAt(entry, KAVO_ENTRY_DEVICE_NAME), sources[i].name) << i;
        ASSERT_EQ(IntAt(entry, KAVO_ENTRY_CHANNELS), uint32_t(i)) << i;
        ASSERT_EQ(TextAt(entry, KAVO_ENTRY_PART_DEVICE_ID), sources[i].id) << i;
        ASSERT_EQ(IntAt(entry, KAVO_ENTRY_PART_RIGHTS), 7u) << i;
        // Samples the gaps where a stray write would show: just after the channels, in the middle,
        // the last byte before the second device id and the last byte of the entry.
        for (int at : {KAVO_ENTRY_CHANNELS + 4, 2000, KAVO_ENTRY_PART_DEVICE_ID - 1, KAVO_CONFIG_ENTRY_SIZE - 1})
            ASSERT_EQ(entry[at], 0) << i << " at " << at;
    }
}

TEST(LoginEntries, TheDigestFollowsWhatTheEntriesHold)
{
    std::vector<tagEntrySource> sources = Sources(3);
    const std::size_t digest = DigestOfLoginEntries(sources);
    // A second list with equal contents gives the same digest, so it depends on the values and not
    // on where they are stored.
    EXPECT_EQ(DigestOfLoginEntries(Sources(3)), digest);
    // Flips bit 2, which turns the channels of the second entry from 1 into 5.
    sources[1].channels ^= 4u;
    EXPECT_NE(DigestOfLoginEntries(sources), digest) << "a channel granted or taken";
    // Starts again from the unchanged list, so the new name is the only difference tested next.
    sources = Sources(3);
    sources[2].name += " renamed";
    EXPECT_NE(DigestOfLoginEntries(sources), digest);
    EXPECT_NE(DigestOfLoginEntries(Sources(2)), digest) << "a device fewer";
}

} // namespace
