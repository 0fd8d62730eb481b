#include "platform/brenlo/detail/PortLock.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStandardPaths>
#include <QSysInfo>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace
{

// A lock file is a few lines at most; anything longer is not one.
constexpr qsizetype kLongestLock = 4096;

struct tagLockOwner
{
    qint64 pid = 0;
    QByteArray host; // empty: this machine
};

QString SystemLocation(const QString& device)
{
    return device.startsWith(QLatin1Char('/')) ? device : QStringLiteral("/dev/") + device;
}

QByteArray ReadAll(int fd)
{
    QByteArray bytes;
    char buffer[512];
    ssize_t n;
    while (bytes.size() <= kLongestLock && (n = read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    return bytes;
}

// The owner a lock names: the process id as four bytes, or as text on its
// first line (the serial layer's lines add the program and the host). None
// when the contents name no process.
std::optional<tagLockOwner> OwnerOf(const QByteArray& contents)
{
    const bool digits = std::all_of(contents.begin(), contents.end(),
                                    [](char c) { return (c >= '0' && c <= '9') || c == ' ' || c == '\n'; });
    tagLockOwner owner;
    if (contents.size() == qsizetype(sizeof(std::int32_t)) && !digits)
    {
        std::int32_t pid = 0;
        std::memcpy(&pid, contents.constData(), sizeof pid);
        owner.pid = pid;
    }
    else if (contents.size() <= kLongestLock)
    {
        const QList<QByteArray> lines = contents.split('\n');
        const QList<QByteArray> words = lines.value(0).simplified().split(' ');
        bool number = false;
        owner.pid = words.value(0).toLongLong(&number);
        if (!number)
            return std::nullopt;
        owner.host = lines.value(2).trimmed();
    }
    if (owner.pid <= 0 || owner.pid > std::numeric_limits<pid_t>::max())
        return std::nullopt;
    return owner;
}

// A process that exists, as any user, or one that cannot be told of, keeps
// its lock; only one that is gone from this machine leaves it.
EPortLock LockOfOwner(const std::optional<tagLockOwner>& owner)
{
    if (!owner || (!owner->host.isEmpty() && owner->host != QSysInfo::machineHostName().toUtf8()))
        return EPortLock::Held;
    if (kill(pid_t(owner->pid), 0) == 0 || errno != ESRCH)
        return EPortLock::Held;
    return EPortLock::Left;
}

} // namespace

QString SerialLockPath(const QString& device)
{
    // The folders and the name as the serial layer chooses them.
    static const QStringList folders = {QStringLiteral("/var/lock"),
                                        QStringLiteral("/etc/locks"),
                                        QStringLiteral("/var/spool/locks"),
                                        QStringLiteral("/var/spool/uucp"),
                                        QStringLiteral("/tmp"),
                                        QStringLiteral("/var/tmp"),
                                        QStringLiteral("/var/lock/lockdev"),
                                        QStringLiteral("/run/lock"),
                                        QStandardPaths::writableLocation(QStandardPaths::TempLocation)};
    QString name = SystemLocation(device);
    if (name.startsWith(QStringLiteral("/dev/")))
        name.remove(0, 5);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const QString& folder : folders)
    {
        const QString path = folder + QStringLiteral("/LCK..") + name;
        const QFileInfo info(folder);
        if (info.isReadable() && (QFileInfo::exists(path) || info.isWritable()))
            return path;
    }
    return QString();
}

EPortLock PortLockOf(const QString& device)
{
    const QString path = SerialLockPath(device);
    if (path.isEmpty())
        return EPortLock::Free;
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? EPortLock::Free : EPortLock::Held;
    const EPortLock lock = LockOfOwner(OwnerOf(ReadAll(fd)));
    close(fd);
    return lock;
}

bool RemoveLeftLock(const QString& device)
{
    const QString path = SerialLockPath(device);
    if (path.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(path);
    const int fd = open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    // The file whose owner was found gone is the one removed: a program that
    // keeps its lock locked as well (the serial layer does) still lives, and
    // another that replaced the file meanwhile made one of its own.
    struct stat opened;
    struct stat named;
    const bool removed = flock(fd, LOCK_EX | LOCK_NB) == 0 && LockOfOwner(OwnerOf(ReadAll(fd))) == EPortLock::Left &&
                         fstat(fd, &opened) == 0 && lstat(name.constData(), &named) == 0 &&
                         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino &&
                         unlink(name.constData()) == 0;
    close(fd);
    return removed;
}
