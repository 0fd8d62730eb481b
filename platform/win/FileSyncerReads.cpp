// What the layer's reads find of a file while its writes, its removal or a
// move onto it are on their way to the disk.

#include "platform/win/detail/FileSyncerState.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kavo::win::detail {

namespace {

// A descriptor open for reading on a regular file of the disk, without
// following a link or waiting on a pipe; -1 when there is none.
int OpenOnDisk(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

int CFileSyncer::Open(const std::filesystem::path& file, bool& gone)
{
    gone = false;
    std::shared_ptr<const std::string> bytes;
    mode_t mode = 0;
    std::filesystem::path disk;
    {
        std::lock_guard hold(m_lock);
        if (m_entries.empty() && m_queued.empty())
            return -1;
        const std::string key = KeyOf(file);
        const tagFound found = Resolve(key, kLatest);
        if (found.kind == tagFound::Nothing)
            return -1;
        if (found.kind == tagFound::Gone) {
            gone = true;
            errno = ENOENT;
            return -1;
        }
        const tagWriteState* write = found.write;
        if (found.kind == tagFound::Disk) {
            disk = found.disk;
        } else if (!write->write.bytes) {
            const int copy = ::open(write->write.temp.c_str(), O_RDONLY | O_CLOEXEC);
            // Renamed into place a moment ago, where a move on its way finds it.
            return copy >= 0 || write->key == key ? copy : OpenOnDisk(write->write.file);
        } else {
            bytes = write->write.bytes;
            mode = write->write.mode;
        }
    }
    // Moved a moment ago, when it is not there: the name's own file is read.
    if (!disk.empty())
        return OpenOnDisk(disk);
    const int fd = ::memfd_create("kavo-on-its-way", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    // The file's own mode: a copy made from it is no wider than it.
    if (::fchmod(fd, mode) != 0 || WriteAll(fd, *bytes) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        errno = EIO;
        return -1;
    }
    return fd;
}

OnItsWay CFileSyncer::Stat(const std::filesystem::path& file, struct stat& st)
{
    // Looked at outside the lock: a copy's temporary file, or what a move
    // on its way brings.
    std::filesystem::path other;
    std::filesystem::path landed;
    bool moved = false;
    {
        std::lock_guard hold(m_lock);
        if (m_entries.empty() && m_queued.empty())
            return OnItsWay::Nothing;
        const tagFound found = Resolve(KeyOf(file), kLatest);
        if (found.kind == tagFound::Nothing)
            return OnItsWay::Nothing;
        if (found.kind == tagFound::Gone)
            return OnItsWay::Gone;
        if (found.kind == tagFound::Disk) {
            other = found.disk;
            moved = true;
        } else {
            const tagWriteState* write = found.write;
            st = {};
            st.st_mode = S_IFREG | (write->write.mode & 07777);
            st.st_nlink = 1;
            st.st_ino = static_cast<ino_t>(write->turn);
            st.st_mtim = write->write.written;
            st.st_ctim = st.st_mtim;
            st.st_atim = st.st_mtim;
            if (write->write.bytes) {
                st.st_size = static_cast<off_t>(write->write.bytes->size());
                return OnItsWay::There;
            }
            other = write->write.temp;
            if (write->key != KeyOf(file))
                landed = write->write.file;
        }
    }
    struct stat found{};
    if (::stat(other.c_str(), &found) == 0 && S_ISREG(found.st_mode)) {
        if (moved)
            st = found;
        else
            st.st_size = found.st_size;
        return OnItsWay::There;
    }
    // Renamed into place (or moved) a moment ago: there, or, when that
    // is the name itself, its own file tells.
    if (landed.empty() || ::stat(landed.c_str(), &found) != 0 || !S_ISREG(found.st_mode))
        return OnItsWay::Nothing;
    st = found;
    return OnItsWay::There;
}

std::vector<std::string> CFileSyncer::Names(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    std::lock_guard hold(m_lock);
    if (m_entries.empty() && m_queued.empty())
        return names;
    std::filesystem::path wanted(KeyOf(folder));
    if (!wanted.has_filename())
        wanted = wanted.parent_path();
    // Written, or moved there, on its way; a name removed or moved away
    // is on the disk still, and its stat finds it gone.
    const auto add = [&](const std::string& key) {
        const std::filesystem::path path(key);
        const tagFound found = Resolve(key, kLatest);
        const bool there = found.kind == tagFound::Written || found.kind == tagFound::Disk;
        std::string name = path.filename().string();
        if (there && path.parent_path() == wanted && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    };
    for (const auto& item : m_entries)
        add(item.first);
    for (const ActPtr& act : m_queued)
        if (act->move)
            add(act->toKey);
    return names;
}

bool CFileSyncer::IsTemp(const std::filesystem::path& path)
{
    std::lock_guard hold(m_lock);
    if (m_entries.empty())
        return false;
    const std::string wanted = KeyOf(path);
    for (const auto& [key, entry] : m_entries) {
        if (entry.working && !entry.working->write.temp.empty() && KeyOf(entry.working->write.temp) == wanted)
            return true;
        for (const WritePtr& write : entry.waiting)
            if (!write->write.temp.empty() && KeyOf(write->write.temp) == wanted)
                return true;
    }
    return false;
}

tagFound CFileSyncer::Resolve(const std::string& key, std::uint64_t before) const
{
    const auto it = m_entries.find(key);
    const tagWriteState* write = it == m_entries.end() ? nullptr : it->second.NewestBefore(before);
    const tagQueuedAct* act = QueuedBefore(key, before);
    if (act && (!write || act->turn > write->turn)) {
        if (!act->move || act->fromKey == key)
            return {tagFound::Gone, nullptr, {}};
        tagFound moved = Resolve(act->fromKey, act->turn);
        if (moved.kind == tagFound::Nothing)
            moved = {tagFound::Disk, nullptr, act->from};
        return moved;
    }
    if (write)
        return {tagFound::Written, write, {}};
    return {};
}

} // namespace kavo::win::detail
