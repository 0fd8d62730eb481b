// The simulated platform's world file: any bytes load or are refused (a
// refused world is left as it was), and what loads is walked as the device
// service walks it; the same text loaded again gives the same world.

#include "fuzz/support/FuzzFolder.h"

#include "platform/dorvan/World.h"

#include <cstdint>
#include <string>

namespace {

// Flattens a world into text, one line per item, so that two worlds can be compared as strings.
// Nested lists go in by size, not by content: a user with two grants ends in " 2".
std::string Describe(const CSimWorld& world)
{
    std::string out;
    for (const tagSimUser& user : world.Users())
        out += "user " + user.name + " " + std::to_string(user.grants.size()) + "\n";
    for (const tagSimDepartment& department : world.Departments())
        out += "department " + std::to_string(department.id) + "\n";
    for (const tagSimDevice& device : world.Devices()) {
        out += "device " + device.id + " " + std::to_string(device.channels.size()) + "\n";
        // The results of these two calls are dropped; they are made so that the lookup and login
        // code runs on whatever ids the text held.
        world.FindDevice(device.id);
        world.DeviceLogin(device.id);
        for (const tagSimChannel& channel : device.channels)
            out += " recordings " + std::to_string(world.Recordings(device.id, channel.number).size()) + "\n";
    }
    for (const tagSimServer& server : world.Servers()) {
        out += "server " + server.id + " " + std::to_string(server.tvWalls.size()) + "\n";
        // Screens 0 to 3 are asked of each server whatever the size of its tvWalls, so the lookup
        // also meets screens the world may not describe.
        for (int screen = 0; screen < 4; ++screen)
            out += " screen " + std::to_string(world.ScreenChannels(server.id, screen).size()) + "\n";
    }
    for (const tagSimAlarmHost& host : world.AlarmHosts())
        out += "host " + host.id + "\n";
    for (const tagSimIDms& unit : world.IDmsUnits())
        out += "idms " + unit.id + "\n";
    out += "schedule " + std::to_string(world.AlarmSchedule().size()) + "\n";
    out += "maps " + world.MapsXml() + "\n";
    out += "channels " + std::to_string(world.ChannelCount()) + "\n";
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The explicit length keeps zero bytes inside the input; a plain C string would end at the
    // first one.
    const std::string text(reinterpret_cast<const char*>(data), size);
    CSimWorld world;
    std::string error;
    if (!world.LoadText(text, "world.xml", &error)) {
        // The world was fresh before the load, so a device or user found here was left behind by
        // the refused text.
        if (!world.Devices().empty() || !world.Users().empty())
            kavo::fuzz::Lost("a refused world changed the world", error);
        return 0;
    }
    const std::string first = Describe(world);
    CSimWorld again;
    if (!again.LoadText(text, "world.xml", &error))
        kavo::fuzz::Lost("a world that loaded does not load again", error);
    // Lost does not return, so this line is reached only when both loads succeeded.
    if (Describe(again) != first)
        kavo::fuzz::Lost("a world loads differently the second time");
    return 0;
}
