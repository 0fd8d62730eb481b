#include "platform/win/Autostart.h"

#include "platform/win/AtomicFile.h"
#include "platform/win/FileApi.h"
#include "platform/win/LargePages.h"
#include "platform/win/WinError.h"

#include <cstdlib>
#include <system_error>

namespace kavo {

namespace {

// Quoted the way a desktop entry's Exec line takes an argument with spaces or quotes.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace

std::filesystem::path AutostartEntryPath(const std::string& name)
{
    std::filesystem::path folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        folder = config;
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = std::filesystem::path(home) / ".config";
    else
        return {};
    return folder / "autostart" / (name + ".desktop");
}

bool SetStartWithSystem(const std::string& name, const std::filesystem::path& program, bool on)
{
    const std::filesystem::path entry = AutostartEntryPath(name);
    if (entry.empty())
        return false;
    // Through the layer: an entry still on its way to the disk never lands
    // after its removal.
    if (!on)
        return DeleteFileW(WidePath(entry)) || GetLastError() == ERROR_FILE_NOT_FOUND;
    std::error_code error;
    std::filesystem::create_directories(entry.parent_path(), error);
    // The allocator's large-page setting goes with the start, as the launcher
    // gives it, so the program does not start itself a second time to set it.
    const std::string text = "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=env " +
                             kLargePageTunable + " " + Quoted(program.string()) + "\nPath=" + program.parent_path().string() +
                             "\nX-GNOME-Autostart-enabled=true\n";
    return CAtomicFile::Write(entry, text);
}

} // namespace kavo
