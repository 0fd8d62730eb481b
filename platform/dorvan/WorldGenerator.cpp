#include "platform/dorvan/WorldGenerator.h"

#include "platform/dorvan/World.h"

#include <sstream>

namespace {

const char* const kMakers[] = {"dahua", "hik", "blue", "axdh", "axhk", "dali", "zl", "xm", "bk", "qy", "tvt"};

} // namespace

// Built as a document and read like any world file, so a generated world is
// checked by the same reader as the default one.
void GenerateWorld(CSimWorld& world, const tagSimWorldShape& shape)
{
    std::ostringstream xml;
    xml << "<World><Users><User Name=\"admin\" Password=\"admin\" Admin=\"1\"/></Users>";
    const int departments = shape.departments > 0 ? shape.departments : 1;
    int channelId = 1;
    for (int d = 0; d < departments; ++d) {
        xml << "<Department Id=\"" << d + 1 << "\" Name=\"Department " << d + 1 << "\">";
        for (int i = d; i < shape.devices; i += departments) {
            const bool camera = shape.channelsPerDevice == 1;
            xml << "<Device Id=\"G" << i + 1 << "\" Name=\"Device " << i + 1 << "\" Type=\""
                << (camera ? "IPC" : "NVR") << "\" Maker=\"" << kMakers[i % std::size(kMakers)] << "\">";
            for (int c = 0; c < shape.channelsPerDevice; ++c)
                xml << "<Channel Number=\"" << c << "\" Id=\"" << channelId++ << "\" Name=\"Camera " << c + 1
                    << "\"/>";
            for (int a = 0; a < shape.alarmInputsPerDevice; ++a)
                xml << "<AlarmIn Number=\"" << a << "\" Name=\"Input " << a + 1 << "\"/>";
            xml << "</Device>";
        }
        xml << "</Department>";
    }
    xml << "</World>";
    std::string error;
    world.LoadText(xml.str(), "generated world", &error);
}
