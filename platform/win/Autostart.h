#pragma once

// Start with the system. On Windows a helper program registers the client;
// on this platform the desktop's autostart folder holds one entry for it
// ($XDG_CONFIG_HOME/autostart, else ~/.config/autostart).

#include <filesystem>
#include <string>

namespace kavo {

// The entry's file for a name ("<name>.desktop"); empty when no folder is known.
std::filesystem::path AutostartEntryPath(const std::string& name);
// Writes (on) or removes (off) the entry that starts program in its folder.
// False when the entry could not be written or removed.
bool SetStartWithSystem(const std::string& name, const std::filesystem::path& program, bool on);

} // namespace kavo
