#pragma once

// Private to platform/brenlo: the lock file that a program keeps on a serial
// device while it has it (the serial layer's own, or another program's), and
// whether its owner still exists.

#include <QString>

// What stands behind a device's lock file.
enum class EPortLock
{
    Free, // no lock file
    Held, // its owner lives, as whatever user, or cannot be told: the port stays shut
    Left, // stale by the serial layer's rule: the lock may be taken over
};

// A device's lock file and the owner it names, as a user is told of them.
struct tagPortLockHolder
{
    QString path;
    qint64 pid = 0;    // 0: the lock names no process
    QString program;   // the lock's own word, else what the process runs; may be empty
    QString host;      // empty: this machine
};

// The serial layer's stale time: a lock that names no process is taken once
// it is older than this.
inline constexpr qint64 kStaleLockMs = 30000;

// The serial layer's lock file of a device (LCK.. and the device's name below
// /dev with "/" as "_", in the first lock folder it can use); empty when it
// can use none.
QString SerialLockPath(const QString& device);
// The owner is read from the lock in any of the forms programs write: the
// serial layer's lines (process id, program, host), the process id as ten
// characters of text, or as four bytes. A lock is stale, as the serial layer
// rules, when the process it names on this machine is gone or now runs
// another program than the lock names, or, naming no process, when it is
// older than the stale time. The lock and its owner go to *holder, where given.
EPortLock PortLockOf(const QString& device, tagPortLockHolder* holder = nullptr);
// Removes the stale lock file of a device; false when its owner holds it, or
// it could not be removed (a program that keeps its lock locked as well).
bool RemoveLeftLock(const QString& device);
