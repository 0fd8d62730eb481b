// The iDms alarm records ".idms": a file that loads saves, and what was
// saved loads back and saves the same records; every record decodes and
// encodes to the same 3288 bytes. Records are written in the order of their
// keys and numbered anew at each reading, so the records are compared
// without their run's number, in any order.

#include "fuzz/support/FuzzFolder.h"

#include "alarm/centre/IdmsRecordFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A fixed "now", so records in the file are inside or outside the kept days
// by their bytes alone.
constexpr int64_t kNow = 1700000000;

// The records of a file, each without its number, sorted.
std::vector<std::array<uint8_t, kIdmsRecordSize>> Records(const std::string& file)
{
    const std::string bytes = kavo::fuzz::Read(file);
    std::vector<std::array<uint8_t, kIdmsRecordSize>> records;
    for (std::size_t at = 4; at + kIdmsRecordSize <= bytes.size(); at += kIdmsRecordSize) {
        tagIdmsRecord record = DecodeIdmsRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
        record.recordNumber = 0;
        records.push_back(EncodeIdmsRecord(record));
    }
    std::sort(records.begin(), records.end());
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size >= kIdmsRecordSize) {
        const tagIdmsRecord record = DecodeIdmsRecord(data);
        const auto encoded = EncodeIdmsRecord(record);
        if (EncodeIdmsRecord(DecodeIdmsRecord(encoded.data())) != encoded)
            kavo::fuzz::Lost("an iDms record decodes to another than it was encoded from");
    }
    const std::string input = kavo::fuzz::Write("input.idms", data, size).string();
    CIdmsRecordBook loaded;
    if (!loaded.Load(input, kNow))
        return 0;
    const std::string first = (kavo::fuzz::Folder() / "first.idms").string();
    std::string error;
    if (!loaded.Save(first, &error))
        kavo::fuzz::Lost("loaded iDms records do not save", error);
    CIdmsRecordBook again;
    if (!again.Load(first, kNow, &error) || again.Count() != loaded.Count())
        kavo::fuzz::Lost("saved iDms records do not load back whole", error);
    const std::string second = (kavo::fuzz::Folder() / "second.idms").string();
    if (!again.Save(second, &error) || Records(first) != Records(second))
        kavo::fuzz::Lost("iDms records saved, loaded and saved again differ", error);
    return 0;
}
