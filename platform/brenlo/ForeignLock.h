#pragma once

// Test API of the serial module; for tests only. The lock file of a device as
// another program that keeps the device writes it, naming a process of the
// test's choosing as its owner.

// The forms programs write their locks in.
enum class ELockForm
{
    SerialLayer, // lines: process id, program, host
    Text,        // the process id as ten characters and a line end
    Binary,      // the process id as four bytes
};

// Writes the lock of the device ("/dev/pts/3") naming process pid, on the host
// given (the serial layer's form only; null: this machine). False when a lock
// is there already or it cannot be written.
bool WriteForeignLock(const char* device, long long pid, ELockForm form, const char* host = nullptr);
// The process that the device's lock names in the serial layer's form; 0 when
// there is no lock or it names none.
long long LockOwnerOf(const char* device);
// Removes the device's lock file, whoever wrote it.
void RemoveForeignLock(const char* device);
