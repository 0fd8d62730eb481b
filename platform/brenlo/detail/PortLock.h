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
    Left, // its owner no longer exists: the lock may be taken over
};

// The serial layer's lock file of a device (LCK.. and the device's name below
// /dev with "/" as "_", in the first lock folder it can use); empty when it
// can use none.
QString SerialLockPath(const QString& device);
// The owner is read from the lock in any of the forms programs write: the
// serial layer's lines (process id, program, host), the process id as ten
// characters of text, or as four bytes.
EPortLock PortLockOf(const QString& device);
// Removes the lock file of a device whose owner no longer exists; false when
// its owner lives or cannot be told, or it could not be removed.
bool RemoveLeftLock(const QString& device);
