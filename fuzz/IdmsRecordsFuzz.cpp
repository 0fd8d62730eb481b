// The iDms alarm records ".idms": a file that loads saves, and what was
// saved loads back and saves to the same bytes; every record decodes and
// encodes to the same 3288 bytes.

#include "fuzz/support/FuzzFolder.h"

#include "alarm/centre/IdmsRecordFile.h"

#include <cstdint>
#include <string>

namespace {

// A fixed "now", so records in the file are inside or outside the kept days
// by their bytes alone.
constexpr int64_t kNow = 1700000000;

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
    if (!again.Save(second, &error) || kavo::fuzz::Read(first) != kavo::fuzz::Read(second))
        kavo::fuzz::Lost("iDms records saved, loaded and saved again differ", error);
    return 0;
}
