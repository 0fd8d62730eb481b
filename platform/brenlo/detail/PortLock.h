#pragma once

// Private to platform/brenlo: the lock file the serial layer keeps on a device
// from before it opens the device until after it has closed it, and whether
// the owner of that lock still holds the device.

#include <QString>

// What stands behind a lock that refused an open.
enum class EPortLock
{
    Free,   // no lock file (any more)
    InUse,  // its owner holds the device, or cannot be looked at
    LetGo,  // its owner holds the device no longer: it is closing it, or has
            // stopped without removing its lock
};

// The serial layer's lock file of a device (LCK.. and the device's name below
// /dev with "/" as "_", in the first lock folder it can use); empty when it
// can use none.
QString SerialLockPath(const QString& device);
EPortLock PortLockOf(const QString& device);
// Removes the lock file of a device when no one keeps it locked; false when
// someone does or it is gone.
bool RemoveLeftLock(const QString& device);
