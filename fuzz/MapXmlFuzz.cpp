// The map description "map.xml" (read only): any bytes load or are refused,
// and what loads is walked as the map window walks it; a second load of the
// same bytes (the window reads the file again at each showing) gives the
// same maps.

#include "fuzz/support/FuzzFolder.h"

#include "emap/XMLMaps.h"

#include <cstdint>
#include <string>

namespace {

// Every map, sub-map, camera and alarm device as text, depth first.
void Describe(const XMLImage& map, std::string& out, int depth)
{
    out += std::to_string(depth) + " map " + std::to_string(map.id) + " " + map.name + "|" + map.title + "|" +
           map.image + "|" + map.linkPos + "\n";
    for (const auto& [id, camera] : map.Cameras())
        out += " cam " + id + " " + camera->deviceid + " " + std::to_string(camera->number) + " " + camera->title +
               "\n";
    for (const auto& [id, alarm] : map.AlarmDevs())
        out += " alarm " + id + " " + std::to_string(alarm->number) + "\n";
    for (const auto& [id, sub] : map.SubMaps())
        Describe(*sub, out, depth + 1);
}

std::string Describe(XMLMaps& maps)
{
    std::string out = std::string(maps.imgRoot) + "|" + maps.url1 + "|" + maps.url2 + "\n";
    for (const auto& [id, map] : maps.Maps()) {
        Describe(*map, out, 0);
        maps.FindMap(id);
        for (const auto& [cameraId, camera] : map->Cameras()) {
            maps.FindCamera(cameraId.c_str());
            maps.FindCameraByDevice(camera->deviceid, camera->number);
        }
        for (const auto& [alarmId, alarm] : map->AlarmDevs())
            maps.FindAlarmDevByDevice(alarm->deviceid, alarm->number);
    }
    for (XMLImage* map = maps.GetFirstMap(); map; map = maps.GetNextMap())
        for (XMLCamera* camera = map->GetFirstCamera(); camera; camera = map->GetNextCamera())
            map->GetCamera(camera->id);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string file = kavo::fuzz::Write("map.xml", data, size).string();
    XMLMaps maps;
    if (maps.LoadFile(file.c_str()) != MAPS_OK)
        return 0;
    const std::string first = Describe(maps);
    maps.RemoveAll();
    if (maps.LoadFile(file.c_str()) != MAPS_OK)
        kavo::fuzz::Lost("a map description that loaded does not load again", maps.GetErrorText());
    if (Describe(maps) != first)
        kavo::fuzz::Lost("a map description loads differently the second time");
    return 0;
}
