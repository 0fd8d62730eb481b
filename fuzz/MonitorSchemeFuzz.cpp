// The MonitorScheme XML files (tasks and plans ".kplan", TV-wall send sets,
// the monitor state, the TV-wall schemes): a document that loads saves, and
// what was saved loads back and saves to the same bytes.

#include "fuzz/support/FuzzFolder.h"

#include "schemes/MonitorScheme.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input = kavo::fuzz::Write("input.kplan", data, size).string();
    CMonitorScheme loaded;
    if (loaded.LoadFile(input.c_str()) != MONITORSCHEME_OK)
        return 0;
    const std::string first = (kavo::fuzz::Folder() / "first.kplan").string();
    if (loaded.SaveFile(first.c_str()) != MONITORSCHEME_OK)
        kavo::fuzz::Lost("a loaded scheme does not save", loaded.GetLastError());
    CMonitorScheme again;
    if (again.LoadFile(first.c_str()) != MONITORSCHEME_OK)
        kavo::fuzz::Lost("a saved scheme does not load", again.GetLastError());
    const std::string second = (kavo::fuzz::Folder() / "second.kplan").string();
    if (again.SaveFile(second.c_str()) != MONITORSCHEME_OK)
        kavo::fuzz::Lost("a reloaded scheme does not save", again.GetLastError());
    if (kavo::fuzz::Read(first) != kavo::fuzz::Read(second))
        kavo::fuzz::Lost("a scheme saved, loaded and saved again differs");
    return 0;
}
