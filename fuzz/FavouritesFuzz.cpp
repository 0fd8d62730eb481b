// The favourites and history files (one reader for both): a file that loads
// saves, and what was saved loads back whole and saves to the same bytes.

#include "fuzz/support/FuzzFolder.h"

#include "organisation/favourites/XMLHistoryFile.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input = kavo::fuzz::Write("input.xml", data, size).string();
    XMLHistoryFile loaded;
    if (loaded.LoadFile(input.c_str()) != 0)
        return 0;
    const std::string first = (kavo::fuzz::Folder() / "first.xml").string();
    if (loaded.SaveFile(first.c_str()) != 0)
        kavo::fuzz::Lost("a loaded favourites file does not save");
    XMLHistoryFile again;
    if (again.LoadFile(first.c_str()) != 0 || !again.IsComplete())
        kavo::fuzz::Lost("a saved favourites file does not load whole");
    const std::string second = (kavo::fuzz::Folder() / "second.xml").string();
    if (again.SaveFile(second.c_str()) != 0)
        kavo::fuzz::Lost("a reloaded favourites file does not save");
    if (kavo::fuzz::Read(first) != kavo::fuzz::Read(second))
        kavo::fuzz::Lost("a favourites file saved, loaded and saved again differs");
    return 0;
}
