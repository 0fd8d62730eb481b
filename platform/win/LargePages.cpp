/*
 * Decides whether the allocator needs a large-page setting and, if so, puts it in the environment
 * and executes the program again. The decision is kept apart from the restart and works on its
 * arguments alone.
 */
#include "platform/win/LargePages.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace {

constexpr char kTunablesName[] = "GLIBC_TUNABLES";
constexpr char kLargePages[] = "glibc.malloc.hugetlb=1";

std::string HugePageMode()
{
    // An unreadable file leaves the line empty, which counts as "no restart".
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    std::getline(file, line);
    return line;
}

} // namespace

std::optional<std::string> LargePageTunables(const char* tunables, std::string_view hugePageMode)
{
    if (hugePageMode.find("[madvise]") == std::string_view::npos)
        return std::nullopt;
    // Also ends the cycle: the restarted program finds the setting here and runs on.
    if (tunables && std::strstr(tunables, "glibc.malloc.hugetlb="))
        return std::nullopt;
    if (!tunables || !*tunables)
        return std::string(kLargePages);
    return std::string(tunables) + ":" + kLargePages;
}

void AfxRestartWithLargePages(char** argv)
{
    const char* current = std::getenv(kTunablesName);
    const std::optional<std::string> tunables = LargePageTunables(current, HugePageMode());
    if (!tunables || !argv || !argv[0])
        return;
    // Copied because setenv may invalidate the pointer from getenv.
    const std::optional<std::string> kept = current ? std::optional<std::string>(current) : std::nullopt;
    setenv(kTunablesName, tunables->c_str(), 1);
    // Returns only on failure; the old environment is then restored.
    execv("/proc/self/exe", argv);
    if (kept)
        setenv(kTunablesName, kept->c_str(), 1);
    else
        unsetenv(kTunablesName);
}
