/*
 * Checks the index that leads from a device id to a device pointer: exact matching, replacement,
 * growth and reading while another thread writes. Entries are inserted only while a CRewrite
 * object lives; it begins an empty table, and readers get the result once it is destroyed. Lookups
 * therefore follow the end of the rewrite's scope, except where a test reads during one on
 * purpose.
 */
#include "organisation/model/DeviceIdIndex.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <string>
#include <thread>

namespace {

// The index never reads a device: distinct addresses stand for them.
std::array<char, 4096> g_marks;
// Slots up to 2299 and slot 3000 stand for devices; 4095 is kept as a mark that no entry holds.
CFLDevice* Device(size_t n)
{
    return reinterpret_cast<CFLDevice*>(&g_marks[n]);
}

CDeviceIdIndex::tagKey Key(const std::string& id)
{
    return CDeviceIdIndex::KeyOf(id.c_str(), 1023);
}

// A true TryFind means that the index could answer, not that the id is known: an unknown id gives
// true and a null pointer. Starting from the mark shows whether the pointer was really written.
CFLDevice* Lookup(const CDeviceIdIndex& index, const std::string& id)
{
    CFLDevice* found = Device(4095);
    EXPECT_TRUE(index.TryFind(Key(id), &found)) << id;
    EXPECT_EQ(found, index.Find(Key(id))) << id;
    return found;
}

} // namespace

TEST(DeviceIdIndex, FindsByTheWholeIdAndTheLaterDeviceWins)
{
    CDeviceIdIndex index;
    const std::string full(32, 'f');
    {
        CDeviceIdIndex::CRewrite rewrite(index);
        index.Insert(Key("D-1"), Device(1));
        index.Insert(Key("D-10"), Device(10));
        index.Insert(Key(full), Device(32));
        // Replaces the device of the first "D-1" without adding an entry, so five inserts leave a
        // size of 4.
        index.Insert(Key("D-1"), Device(2));
        index.Insert(Key(""), Device(0));
    }
    EXPECT_EQ(4u, index.Size());
    // Near misses of stored ids must find nothing: a shorter or longer id, another letter case,
    // and 33 letters where 32 are stored.
    const struct
    {
        std::string id;
        CFLDevice* device;
    } cases[] = {
        {"D-1", Device(2)},         {"D-10", Device(10)},  {"D-", nullptr},
        {"D-100", nullptr},         {"d-1", nullptr},      {full, Device(32)},
        {full + "f", nullptr},      {"", Device(0)},       {std::string(600, 'x'), nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.device, Lookup(index, c.id)) << c.id.size() << " " << c.id.substr(0, 8);

    // A field of 32 bytes without its NUL is the id of all 32.
    char field[32];
    std::copy(full.begin(), full.end(), field);
    EXPECT_EQ(Device(32), index.Find(CDeviceIdIndex::KeyOf(field, sizeof(field))));
}

TEST(DeviceIdIndex, ARewriteStartsAfreshAndGrowingKeepsEveryEntryInOrder)
{
    CDeviceIdIndex index;
    {
        CDeviceIdIndex::CRewrite rewrite(index);
        for (size_t n = 0; n < 1000; ++n)
            index.Insert(Key("dev" + std::to_string(n)), Device(n));
    }
    ASSERT_EQ(1000u, index.Size());
    // Steps of 37 sample 28 entries, from 0 to 999, the last one inserted.
    for (size_t n = 0; n < 1000; n += 37)
        EXPECT_EQ(Device(n), Lookup(index, "dev" + std::to_string(n)));
    const std::vector<CFLDevice*> devices = index.Devices();
    for (size_t n = 0; n < devices.size(); ++n)
        ASSERT_EQ(Device(n), devices[n]);

    {
        // The second rewrite inserts one id only, so "dev6" from the first must be gone and "dev5"
        // must lead to its new device.
        CDeviceIdIndex::CRewrite rewrite(index);
        index.Insert(Key("dev5"), Device(3000));
    }
    EXPECT_EQ(1u, index.Size());
    EXPECT_EQ(Device(3000), Lookup(index, "dev5"));
    EXPECT_EQ(nullptr, Lookup(index, "dev6"));
}

TEST(DeviceIdIndex, AReaderRefusedDuringARewriteFindsTheResultAfterIt)
{
    CDeviceIdIndex index;
    // Held by pointer so that the rewrite can be ended in the middle of the test, between the two
    // reads.
    CDeviceIdIndex::CRewrite* rewrite = new CDeviceIdIndex::CRewrite(index);
    index.Insert(Key("A"), Device(1));
    CFLDevice* found = Device(4095);
    EXPECT_FALSE(index.TryFind(Key("A"), &found));
    // A refusal leaves the caller's pointer as it was.
    EXPECT_EQ(Device(4095), found);
    delete rewrite;
    EXPECT_TRUE(index.TryFind(Key("A"), &found));
    EXPECT_EQ(Device(1), found);
}

// A reader racing rewrites (and the growth they cause) gets either no answer
// or the answer of a whole table, never a half-written one.
TEST(DeviceIdIndex, ReadsRacingRewritesSeeOnlyWholeTables)
{
    CDeviceIdIndex index;
    {
        CDeviceIdIndex::CRewrite rewrite(index);
        index.Insert(Key("cam0"), Device(0));
    }
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (size_t round = 0; round < 400; ++round) {
            CDeviceIdIndex::CRewrite rewrite(index);
            const size_t count = 1 + round % 300;
            // Even rounds store slot n and odd rounds 2000 + n, so "cam0" may only ever lead to
            // slot 0 or 2000. The varying count, 1 to 300, makes the table's size change between
            // rounds.
            for (size_t n = 0; n < count; ++n)
                index.Insert(Key("cam" + std::to_string(n)), Device(round % 2 == 0 ? n : 2000 + n));
        }
        done = true;
    });
    size_t torn = 0;
    while (!done) {
        CFLDevice* found = nullptr;
        // Refused reads are expected here and not counted; only an answer that belongs to neither
        // kind of round is.
        if (index.TryFind(Key("cam0"), &found) && found != Device(0) && found != Device(2000))
            ++torn;
    }
    writer.join();
    EXPECT_EQ(0u, torn);
    CFLDevice* found = nullptr;
    ASSERT_TRUE(index.TryFind(Key("cam0"), &found));
    // The last round is 399, an odd one, so slot 2000 must remain.
    EXPECT_EQ(Device(2000), found);
}
