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
#include <time.h>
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
    QByteArray program; // empty: the form names none
    QByteArray host;    // empty: this machine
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
        owner.program = lines.value(1).trimmed();
        owner.host = lines.value(2).trimmed();
    }
    if (owner.pid <= 0 || owner.pid > std::numeric_limits<pid_t>::max())
        return std::nullopt;
    return owner;
}

// The program a process runs, by the name of its file; empty when it cannot be told.
QByteArray ProgramOf(qint64 pid)
{
    const QByteArray proc = "/proc/" + QByteArray::number(pid);
    char target[4096];
    const ssize_t n = readlink((proc + "/exe").constData(), target, sizeof target - 1);
    if (n > 0)
    {
        QByteArray path(target, n);
        // A program whose file was replaced while it ran.
        if (path.endsWith(" (deleted)"))
            path.chop(10);
        return path.mid(path.lastIndexOf('/') + 1);
    }
    QFile comm(QString::fromLatin1(proc + "/comm"));
    return comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray();
}

// Whether the process that runs now is the program the lock names. The
// kernel's short name of a process is its file's first fifteen bytes.
bool RunsProgram(qint64 pid, const QByteArray& program)
{
    const QByteArray running = ProgramOf(pid);
    if (running.isEmpty())
        return true;
    const QByteArray named = program.mid(program.lastIndexOf('/') + 1);
    return running == named || (running.size() == 15 && named.startsWith(running));
}

bool IsThisMachine(const QByteArray& host)
{
    return host.isEmpty() || host == QSysInfo::machineHostName().toUtf8();
}

qint64 AgeMsOf(int fd)
{
    struct stat info;
    if (fstat(fd, &info) != 0)
        return 0;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return (qint64(now.tv_sec) - qint64(info.st_mtim.tv_sec)) * 1000 +
           (qint64(now.tv_nsec) - qint64(info.st_mtim.tv_nsec)) / 1000000;
}

// The serial layer's rule. A process of another machine cannot be told of:
// its lock holds. A lock of a live process that is the program it names
// holds however old it is, as does one whose form names no program.
EPortLock LockOf(const std::optional<tagLockOwner>& owner, qint64 ageMs)
{
    if (!owner)
        return ageMs > kStaleLockMs ? EPortLock::Left : EPortLock::Held;
    if (!IsThisMachine(owner->host))
        return EPortLock::Held;
    if (kill(pid_t(owner->pid), 0) != 0 && errno == ESRCH)
        return EPortLock::Left;
    if (!owner->program.isEmpty() && !RunsProgram(owner->pid, owner->program))
        return EPortLock::Left;
    return EPortLock::Held;
}

EPortLock LockOfFile(int fd, const QString& path, tagPortLockHolder* holder)
{
    const std::optional<tagLockOwner> owner = OwnerOf(ReadAll(fd));
    const EPortLock lock = LockOf(owner, AgeMsOf(fd));
    if (holder)
    {
        *holder = tagPortLockHolder();
        holder->path = path;
        if (owner)
        {
            holder->pid = owner->pid;
            if (!IsThisMachine(owner->host))
                holder->host = QString::fromUtf8(owner->host);
            holder->program = QString::fromUtf8(owner->program.isEmpty() && IsThisMachine(owner->host)
                                                    ? ProgramOf(owner->pid)
                                                    : owner->program);
        }
    }
    return lock;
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

EPortLock PortLockOf(const QString& device, tagPortLockHolder* holder)
{
    const QString path = SerialLockPath(device);
    if (path.isEmpty())
        return EPortLock::Free;
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
    {
        if (errno == ENOENT)
            return EPortLock::Free;
        if (holder)
        {
            *holder = tagPortLockHolder();
            holder->path = path;
        }
        return EPortLock::Held;
    }
    const EPortLock lock = LockOfFile(fd, path, holder);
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
    // The file found stale is the one removed: a program that keeps its lock
    // locked as well (the serial layer does) still has it, and another that
    // replaced the file meanwhile made one of its own.
    struct stat opened;
    struct stat named;
    const bool removed = flock(fd, LOCK_EX | LOCK_NB) == 0 && LockOfFile(fd, path, nullptr) == EPortLock::Left &&
                         fstat(fd, &opened) == 0 && lstat(name.constData(), &named) == 0 &&
                         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino &&
                         unlink(name.constData()) == 0;
    close(fd);
    return removed;
}
