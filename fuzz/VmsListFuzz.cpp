// The TV-wall list "vms.xml" (read only): any bytes load or are refused, and
// every text read is ended within its field, as the windows that show and
// compare them expect; the same text read from memory gives the same walls
// (with its line ends made "\n", as a file's are when it is read).

#include "fuzz/support/FuzzFolder.h"

#include "tvwall/XMLTvWallList.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

template <std::size_t N>
std::string Field(const char (&text)[N])
{
    if (std::memchr(text, 0, N) == nullptr)
        kavo::fuzz::Lost("a text of the TV-wall list is not ended within its field");
    return text;
}

std::string Describe(XMLTvWallList& list)
{
    std::string out = Field(list.serverurl) + "|" + Field(list.serverur2) + "\n";
    for (XMLTvWall* wall = list.GetFirstTvWall(); wall; wall = list.GetNextTvWall()) {
        out += std::to_string(wall->id) + " " + Field(wall->title) + " " + Field(wall->pic) + "\n";
        for (XMLVmsChannel* screen = wall->GetFirstVmsChannel(); screen; screen = wall->GetNextVmsChannel())
            out += " " + Field(screen->sid) + " " + std::to_string(screen->num) + " " + Field(screen->name) + " " +
                   Field(screen->type) + " " + Field(screen->pos) + "\n";
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string file = kavo::fuzz::Write("vms.xml", data, size).string();
    XMLTvWallList list;
    if (list.LoadFile(file.c_str()) != TVWALLLIST_OK)
        return 0;
    const std::string loaded = Describe(list);
    XMLTvWallList parsed;
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\r') {
            text += '\n';
            if (i + 1 < size && data[i + 1] == '\n')
                ++i;
        } else {
            text += static_cast<char>(data[i]);
        }
    }
    if (text.find('\0') == std::string::npos && parsed.Parse(text.c_str()) == TVWALLLIST_OK &&
        Describe(parsed) != loaded)
        kavo::fuzz::Lost("the TV-wall list reads differently from its file and from memory");
    return 0;
}
