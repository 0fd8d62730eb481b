// Writes the world file of a large organisation (bench/large_org.sh):
//
//   LargeWorld <file> recorders <count>    recorders of 16 channels spread over
//                                          10 departments
//   LargeWorld <file> department <count>   devices under one department: the
//                                          first 10 recorders of 4 channels, the
//                                          others cameras without channel elements
//
// User "admin" (password "admin"); the first device records all day, so a
// channel can be played back.

#include "platform/dorvan/World.h"
#include "platform/dorvan/WorldGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    const std::string kind = argc > 2 ? argv[2] : "";
    const int count = argc > 3 ? std::atoi(argv[3]) : 0;
    if (argc != 4 || (kind != "recorders" && kind != "department") || count <= 0) {
        std::fprintf(stderr, "usage: LargeWorld <file> recorders|department <count>\n");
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
    const std::string text = GenerateWorldText(shape);
    std::ofstream file(argv[1], std::ios::binary);
    file << text;
    if (!file.flush()) {
        std::perror(argv[1]);
        return 1;
    }
    const int channels = kind == "recorders" ? count * 16 : 40;
    std::printf("%d devices, %d channels, %d departments, %zu bytes\n", count, channels, shape.departments,
                text.size());
    return 0;
}
