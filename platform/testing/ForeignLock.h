#pragma once

// The lock file of a serial device as another program that keeps the device
// writes it, in the folder the serial layer uses, naming a process of the
// test's choosing as its owner.

#include <memory>

// The forms programs write their locks in.
enum class ELockForm
{
    SerialLayer, // lines: process id, program, host
    Text,        // the process id as ten characters and a line end
    Binary,      // the process id as four bytes
    Empty,       // nothing: a lock whose writer stopped before it wrote
};

class CForeignLock
{
public:
    // Writes the lock of the device ("/dev/pts/3") naming process pid, on the
    // host given (the serial layer's form only; null: this machine) and as
    // the program given (the serial layer's form only; null: the program the
    // process runs), unless a lock is there already.
    CForeignLock(const char* device, long long pid, ELockForm form, const char* host = nullptr,
                 const char* program = nullptr);
    // Removes the lock it wrote, if that is still there.
    ~CForeignLock();
    CForeignLock(const CForeignLock&) = delete;
    CForeignLock& operator=(const CForeignLock&) = delete;

    bool IsWritten() const;
    // The lock's file.
    const char* Path() const;
    // Dates the lock's last change so many seconds back.
    void SetAge(long long seconds);
    // Removes the lock it wrote, as its owner does when it lets go; a lock
    // that took its place (a port's own) stays.
    void Remove();

private:
    struct tagState;
    std::unique_ptr<tagState> m_state;
};

// The process that the device's lock names on its first line (the serial
// layer's form, or ten characters); 0 when there is no lock or it names none.
long long LockOwnerOf(const char* device);
// Whether the device has a lock file.
bool HasLock(const char* device);
