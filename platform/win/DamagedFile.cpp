#include "platform/win/DamagedFile.h"

#include "platform/win/AtomicFile.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>

namespace kavo {
namespace {

std::mutex g_lock;
DamagedFileNotice g_notice;
std::set<std::filesystem::path> g_kept;

} // namespace

std::filesystem::path KeepDamagedCopy(const std::filesystem::path& file)
{
    std::filesystem::path copy = file;
    copy += ".bad";
    DamagedFileNotice notice;
    {
        std::lock_guard lock(g_lock);
        if (g_kept.count(file))
            return copy;
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return {};
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        if (in.bad() || !CAtomicFile::Write(copy, bytes))
            return {};
        g_kept.insert(file);
        notice = g_notice;
    }
    if (notice)
        notice(file, copy);
    return copy;
}

void SetDamagedFileNotice(DamagedFileNotice notice)
{
    std::lock_guard lock(g_lock);
    g_notice = std::move(notice);
}

} // namespace kavo
