#include "platform/brenlo/detail/PortLock.h"

#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace
{

QString SystemLocation(const QString& device)
{
    return device.startsWith(QLatin1Char('/')) ? device : QStringLiteral("/dev/") + device;
}

// Whether a process of this machine has the character device open: one of
// its descriptors leads to it. A process that is gone holds nothing; one that
// may not be looked at might.
bool ProcessHoldsDevice(qint64 pid, dev_t device)
{
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* descriptors = opendir(folder.c_str());
    if (!descriptors)
        return errno != ENOENT;
    bool holds = false;
    while (const dirent* entry = readdir(descriptors))
    {
        struct stat target;
        if (entry->d_name[0] != '.' && stat((folder + '/' + entry->d_name).c_str(), &target) == 0 &&
            S_ISCHR(target.st_mode) && target.st_rdev == device)
        {
            holds = true;
            break;
        }
    }
    closedir(descriptors);
    return holds;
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
    if (path.isEmpty() || !QFileInfo::exists(path))
        return EPortLock::Free;
    qint64 pid = 0;
    QString host;
    if (!QLockFile(path).getLockInfo(&pid, &host, nullptr))
        return QFileInfo::exists(path) ? EPortLock::InUse : EPortLock::Free;
    struct stat target;
    if ((!host.isEmpty() && host != QSysInfo::machineHostName()) ||
        stat(SystemLocation(device).toLocal8Bit().constData(), &target) != 0)
        return EPortLock::InUse;
    return ProcessHoldsDevice(pid, target.st_rdev) ? EPortLock::InUse : EPortLock::LetGo;
}

bool RemoveLeftLock(const QString& device)
{
    const QString path = SerialLockPath(device);
    return !path.isEmpty() && QLockFile(path).removeStaleLockFile();
}
