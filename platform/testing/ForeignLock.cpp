/*
 * Writes a lock file at the path the serial layer gives a device and keeps its descriptor open
 * while the lock counts as this object's. That descriptor is the whole state: below zero means
 * that nothing was written or that it was already removed. Removal goes by the identity of the
 * open file, not by its path alone. The free functions ask about the same path without needing an
 * object.
 */
#include "platform/testing/ForeignLock.h"

#include "platform/brenlo/detail/PortLock.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QSysInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace
{

QString LockPath(const char* device)
{
    return SerialLockPath(QString::fromLocal8Bit(device));
}

// The name of the file the process runs.
QByteArray ProgramOf(long long pid)
{
    const QString target = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    return QFileInfo(target).fileName().toUtf8();
}

QByteArray Contents(long long pid, ELockForm form, const char* host, const char* program)
{
    switch (form)
    {
    case ELockForm::SerialLayer:
        return QByteArray::number(pid) + "\n" + (program ? QByteArray(program) : ProgramOf(pid)) + "\n" +
               (host ? QByteArray(host) : QSysInfo::machineHostName().toUtf8()) + "\n";
    case ELockForm::Text:
    {
        char text[24];
        // Padded to ten characters: 1234 becomes six spaces, four digits and the line end, eleven
        // bytes in all.
        std::snprintf(text, sizeof text, "%10lld\n", pid);
        return text;
    }
    case ELockForm::Binary:
    {
        const auto value = std::int32_t(pid);
        return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
    }
    case ELockForm::Empty:
        return QByteArray();
    }
    return QByteArray();
}

} // namespace

struct CForeignLock::tagState
{
    QByteArray path;
    // Kept open, so the file written is known again by its inode.
    int written = -1;
};

CForeignLock::CForeignLock(const char* device, long long pid, ELockForm form, const char* host,
                           const char* program)
    : m_state(std::make_unique<tagState>())
{
    m_state->path = QFile::encodeName(LockPath(device));
    if (m_state->path.isEmpty())
        return;
    // O_EXCL makes the open fail when a lock is already there, so that lock is neither overwritten
    // nor removed later.
    m_state->written = open(m_state->path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const QByteArray contents = Contents(pid, form, host, program);
    // A lock written only in part is taken away again. The empty form writes 0 of 0 bytes and so
    // counts as written.
    if (m_state->written >= 0 && write(m_state->written, contents.constData(), size_t(contents.size())) != contents.size())
        Remove();
}

CForeignLock::~CForeignLock()
{
    Remove();
}

bool CForeignLock::IsWritten() const
{
    return m_state->written >= 0;
}

const char* CForeignLock::Path() const
{
    return m_state->path.constData();
}

void CForeignLock::SetAge(long long seconds)
{
    const struct timespec now = {time(nullptr) - seconds, 0};
    const struct timespec times[2] = {now, now};
    futimens(m_state->written, times);
}

void CForeignLock::Remove()
{
    if (m_state->written < 0)
        return;
    struct stat written;
    struct stat now;
    // The open descriptor keeps the inode from being used again, so equal device and inode numbers
    // mean the path still names the file written here.
    if (fstat(m_state->written, &written) == 0 && stat(m_state->path.constData(), &now) == 0 &&
        written.st_dev == now.st_dev && written.st_ino == now.st_ino)
        unlink(m_state->path.constData());
    close(m_state->written);
    // Lets the destructor run after an explicit call without closing the descriptor twice.
    m_state->written = -1;
}

bool HasLock(const char* device)
{
    return QFileInfo::exists(LockPath(device));
}

long long LockOwnerOf(const char* device)
{
    QFile file(LockPath(device));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return 0;
    // Trimming drops the padding of the ten character form; a first line that is no number gives
    // 0.
    return file.readLine().trimmed().toLongLong();
}
