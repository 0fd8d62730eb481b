#include "platform/brenlo/PortLockHolder.h"

#include "platform/brenlo/detail/PortLock.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

namespace
{

constexpr int kPreviousOwnerMs = 60000;

} // namespace

struct CPortLockHolder::tagState
{
    QString path;
    std::optional<QLockFile> lock;
    // The file left behind, kept open so that it is known again by its inode
    // (a port that took the lock over made a file of its own).
    int left = -1;
    int watch = -1;
};

CPortLockHolder::CPortLockHolder(const char* device) : m_state(std::make_unique<tagState>())
{
    m_state->path = SerialLockPath(QString::fromLocal8Bit(device));
    if (m_state->path.isEmpty())
        return;
    // The lock of the device's previous owner may not be gone yet: it is
    // waited for as a port waits for it, up to a bound only a hang reaches.
    m_state->lock.emplace(m_state->path);
    if (!m_state->lock->tryLock(kPreviousOwnerMs))
    {
        m_state->lock.reset();
        return;
    }
    // The lock folder is watched, not the file: a lock left behind is a new file.
    m_state->watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_state->watch >= 0)
        inotify_add_watch(m_state->watch, QFileInfo(m_state->path).absolutePath().toLocal8Bit().constData(),
                          IN_CLOSE_NOWRITE);
}

CPortLockHolder::~CPortLockHolder()
{
    Release();
    if (m_state->watch >= 0)
        close(m_state->watch);
}

bool CPortLockHolder::IsHeld() const
{
    return m_state->lock.has_value();
}

bool CPortLockHolder::WaitUntilRead(int timeoutMs)
{
    if (m_state->watch < 0)
        return false;
    const QByteArray name = QFileInfo(m_state->path).fileName().toLocal8Bit();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        alignas(inotify_event) char events[4096];
        ssize_t length;
        while ((length = read(m_state->watch, events, sizeof events)) > 0)
        {
            for (char* at = events; at < events + length;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len && name == event->name)
                    return true;
                at += sizeof(inotify_event) + event->len;
            }
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd ready{m_state->watch, POLLIN, 0};
        poll(&ready, 1, int(left));
    }
}

void CPortLockHolder::Release()
{
    m_state->lock.reset();
    if (m_state->left < 0)
        return;
    const QByteArray path = QFile::encodeName(m_state->path);
    struct stat left, now;
    if (fstat(m_state->left, &left) == 0 && stat(path.constData(), &now) == 0 && left.st_dev == now.st_dev &&
        left.st_ino == now.st_ino)
        unlink(path.constData());
    close(m_state->left);
    m_state->left = -1;
}

void CPortLockHolder::LeaveBehind()
{
    if (!m_state->lock)
        return;
    // Read and written with write access: only a reader that opens the file
    // for reading alone counts as one that found the lock taken.
    const QByteArray path = QFile::encodeName(m_state->path);
    std::string contents;
    const int held = open(path.constData(), O_RDWR | O_CLOEXEC);
    if (held < 0)
        return;
    char buffer[512];
    for (ssize_t n; (n = read(held, buffer, sizeof buffer)) > 0;)
        contents.append(buffer, std::size_t(n));
    close(held);
    m_state->lock.reset();
    m_state->left = open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (m_state->left >= 0 && write(m_state->left, contents.data(), contents.size()) != ssize_t(contents.size()))
        Release();
}
