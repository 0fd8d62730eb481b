// The PTZ files of a channel, both given the same bytes: ".Preset" (36-byte
// records) and ".Cruise" (the cruise XML in a 7168-byte block). A
// file that loads saves, and what was saved loads back and saves to the same
// bytes.

#include "fuzz/support/FuzzFolder.h"

#include "liveview/CruiseConfig.h"
#include "liveview/PtzFiles.h"

#include <cstdint>
#include <string>

namespace {

const tagChannelKey kKey{"1001", 0};

void Presets(const CPtzFiles& files, const std::uint8_t* data, std::size_t size)
{
    kavo::fuzz::Write("Ptz/" + files.FilePath(kKey, L".Preset").filename().string(), data, size);
    tagChannelPresets loaded;
    std::string error;
    if (files.LoadPresets(kKey, loaded, &error) != CPtzFiles::kLoaded)
        return;
    for (const auto& [number, record] : loaded.presets)
        if (number < 1 || number > kMaxPresetNumber || number != record.number ||
            std::string(record.name, sizeof record.name).find('\0') == std::string::npos)
            kavo::fuzz::Lost("a preset out of range or with an unended name was kept");
    if (!files.SavePresets(kKey, loaded, &error))
        kavo::fuzz::Lost("loaded presets do not save", error);
    const std::string first = kavo::fuzz::Read(files.FilePath(kKey, L".Preset"));
    tagChannelPresets again;
    if (files.LoadPresets(kKey, again, &error) != CPtzFiles::kLoaded || again.presets.size() != loaded.presets.size())
        kavo::fuzz::Lost("saved presets do not load back whole", error);
    if (!files.SavePresets(kKey, again, &error) || kavo::fuzz::Read(files.FilePath(kKey, L".Preset")) != first)
        kavo::fuzz::Lost("presets saved, loaded and saved again differ");
}

void Cruises(const CPtzFiles& files, const std::uint8_t* data, std::size_t size)
{
    kavo::fuzz::Write("Ptz/" + files.FilePath(kKey, L".Cruise").filename().string(), data, size);
    CCruiseConfig loaded;
    int code = 0;
    std::string error;
    if (files.LoadCruises(kKey, loaded, &code, &error) != CPtzFiles::kLoaded || code != 0)
        return;
    if (!files.SaveCruises(kKey, loaded, &error))
        return; // a configuration that does not fit the block is refused, the file kept
    const std::string first = kavo::fuzz::Read(files.FilePath(kKey, L".Cruise"));
    CCruiseConfig again;
    if (files.LoadCruises(kKey, again, &code, &error) != CPtzFiles::kLoaded || code != 0)
        kavo::fuzz::Lost("saved cruises do not load", error);
    if (!files.SaveCruises(kKey, again, &error) || kavo::fuzz::Read(files.FilePath(kKey, L".Cruise")) != first)
        kavo::fuzz::Lost("cruises saved, loaded and saved again differ");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const CPtzFiles files(kavo::fuzz::Folder(), L"10.0.0.1", L"admin");
    files.EnsureFolder();
    Presets(files, data, size);
    Cruises(files, data, size);
    return 0;
}
