#include "platform/brenlo/ForeignLock.h"

#include "platform/brenlo/detail/PortLock.h"

#include <QFile>
#include <QSysInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace
{

QString LockPath(const char* device)
{
    return SerialLockPath(QString::fromLocal8Bit(device));
}

QByteArray Contents(long long pid, ELockForm form, const char* host)
{
    switch (form)
    {
    case ELockForm::SerialLayer:
        return QByteArray::number(pid) + "\nother-program\n" +
               (host ? QByteArray(host) : QSysInfo::machineHostName().toUtf8()) + "\n";
    case ELockForm::Text:
    {
        char text[24];
        std::snprintf(text, sizeof text, "%10lld\n", pid);
        return text;
    }
    case ELockForm::Binary:
    {
        const auto value = std::int32_t(pid);
        return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
    }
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

CForeignLock::CForeignLock(const char* device, long long pid, ELockForm form, const char* host)
    : m_state(std::make_unique<tagState>())
{
    m_state->path = QFile::encodeName(LockPath(device));
    if (m_state->path.isEmpty())
        return;
    m_state->written = open(m_state->path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const QByteArray contents = Contents(pid, form, host);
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

void CForeignLock::Remove()
{
    if (m_state->written < 0)
        return;
    struct stat written;
    struct stat now;
    if (fstat(m_state->written, &written) == 0 && stat(m_state->path.constData(), &now) == 0 &&
        written.st_dev == now.st_dev && written.st_ino == now.st_ino)
        unlink(m_state->path.constData());
    close(m_state->written);
    m_state->written = -1;
}

long long LockOwnerOf(const char* device)
{
    QFile file(LockPath(device));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return 0;
    return file.readLine().trimmed().toLongLong();
}
