// Writes the world file of a large organisation (bench/large_org.sh):
//
//   LargeWorld <file> recorders <count>    recorders of 16 channels spread over
//                                          10 departments
//   LargeWorld <file> department <count>   devices under one department: the
//                                          first 10 recorders of 4 channels, the
//                                          others cameras without channel elements
//   LargeWorld <file> recorders <count> <icons>
//                                          with an electronic map of that many
//                                          camera icons, the recorders' channels
//                                          in turn, 100 to a row (bench/map_open.sh)
//
// User "admin" (password "admin"); the first device records all day, so a
// channel can be played back.

#include "platform/dorvan/World.h"
#include "platform/dorvan/WorldGenerator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The map of the recorders' world: icon k shows channel k % 16 of recorder
// k / 16. The generator spreads the recorders over the departments in turn
// and numbers the channels department by department; the icons name those ids.
std::string MapsXml(const tagSimWorldShape& shape, int icons)
{
    std::vector<int> firstChannelId(static_cast<size_t>(shape.devices));
    int id = 1;
    for (int d = 0; d < shape.departments; ++d)
        for (int i = d; i < shape.devices; i += shape.departments, id += shape.channelsPerDevice)
            firstChannelId[static_cast<size_t>(i)] = id;
    std::string xml = "<Maps imgRoot=\"maps/\" url1=\"http://127.0.0.1/emap/\" url2=\"http://127.0.0.2/emap/\">"
                      "<Map id=\"1\" name=\"Site\" title=\"Site\" image=\"site.png\" linkPos=\"0,0\">";
    for (int k = 0; k < icons && k / shape.channelsPerDevice < shape.devices; ++k) {
        const int device = k / shape.channelsPerDevice;
        const int channel = k % shape.channelsPerDevice;
        char line[256];
        std::snprintf(line, sizeof(line),
                      "<Camera id=\"%d\" type=\"1\" direction=\"0\" deviceid=\"G%d\" pos=\"%d,%d\" num=\"%d\" "
                      "title=\"Camera %d\" deviceclass=\"NVR\"/>",
                      firstChannelId[static_cast<size_t>(device)] + channel, device + 1, 10 + 9 * (k % 100),
                      10 + 9 * (k / 100), channel + 1, channel + 1);
        xml += line;
    }
    return xml + "</Map></Maps>";
}

} // namespace

int main(int argc, char** argv)
{
    const std::string kind = argc > 2 ? argv[2] : "";
    const int count = argc > 3 ? std::atoi(argv[3]) : 0;
    const int icons = argc > 4 ? std::atoi(argv[4]) : 0;
    if (argc < 4 || argc > 5 || (kind != "recorders" && kind != "department") || count <= 0 ||
        (argc == 5 && (kind != "recorders" || icons <= 0))) {
        std::fprintf(stderr, "usage: LargeWorld <file> recorders|department <count>, or <file> recorders <count> <icons>\n");
        return 2;
    }
    tagSimWorldShape shape;
    shape.devices = count;
    shape.alarmInputsPerDevice = 0;
    shape.recordedDevices = 1;
    if (kind == "recorders") {
        shape.departments = 10;
        shape.channelsPerDevice = 16;
    } else {
        shape.departments = 1;
        shape.channelsPerDevice = 4;
        shape.devicesWithChannels = 10;
    }
    std::string text = GenerateWorldText(shape);
    if (icons > 0)
        text.insert(text.rfind("</World>"), MapsXml(shape, icons));
    std::ofstream file(argv[1], std::ios::binary);
    file << text;
    if (!file.flush()) {
        std::perror(argv[1]);
        return 1;
    }
    const int channels = kind == "recorders" ? count * 16 : 40;
    std::printf("%d devices, %d channels, %d departments, %d map icons, %zu bytes\n", count, channels,
                shape.departments, std::min(icons, channels), text.size());
    return 0;
}
