/*
 * Creates, reads and removes device lock files so that tests can act as another program holding a
 * port. The path comes from the same function the port's own lock check uses, so both sides look
 * at the same file.
 */
#include "platform/brenlo/ForeignLock.h"

#include "platform/brenlo/detail/PortLock.h"

#include <QFile>
#include <QSysInfo>

#include <cstdint>
#include <cstdio>

namespace
{

QString LockPath(const char* device)
{
    return SerialLockPath(QString::fromLocal8Bit(device));
}

} // namespace

bool WriteForeignLock(const char* device, long long pid, ELockForm form, const char* host)
{
    QFile file(LockPath(device));
    // NewOnly makes the open fail when the file exists, so a lock already there is not
    // overwritten. The name is empty when no lock folder is usable.
    if (file.fileName().isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    QByteArray contents;
    switch (form)
    {
    case ELockForm::SerialLayer:
        contents = QByteArray::number(pid) + "\nother-program\n" +
                   (host ? QByteArray(host) : QSysInfo::machineHostName().toUtf8()) + "\n";
        break;
    case ELockForm::Text:
    {
        char text[16];
        // Process 1234 becomes six spaces, the four digits and a line end.
        std::snprintf(text, sizeof text, "%10lld\n", pid);
        contents = text;
        break;
    }
    case ELockForm::Binary:
    {
        const auto value = std::int32_t(pid);
        // The bytes are in the machine's own order, as the reader copies them straight back into
        // an integer.
        contents = QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
        break;
    }
    }
    return file.write(contents) == contents.size();
}

long long LockOwnerOf(const char* device)
{
    QFile file(LockPath(device));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return 0;
    // A first line that is not a number converts to 0, the same answer as for no lock.
    return file.readLine().trimmed().toLongLong();
}

void RemoveForeignLock(const char* device)
{
    const QString path = LockPath(device);
    if (!path.isEmpty())
        QFile::remove(path);
}
