#pragma once

#include "platform/win/WinTypes.h"

#include <memory>

class CSerialWorker;

// The lock file that keeps a port shut and the owner it names.
struct tagCommLockHolder
{
    char lockFile[260];
    long long pid;    // 0: the lock names no process
    char program[64]; // the program of the owner; empty when unknown
    char host[64];    // empty: this machine
};

// One serial port, numbered as on Windows (1 = COM1). Port n is the n-th
// serial port the system lists (in the order of their device names) unless
// MapPort names a device for it. Reading never blocks: bytes that arrive are
// collected in the background and ReadComm takes what is there.
class CComm
{
public:
    // The object of a port, created on the first call. It stays until
    // removeComObject.
    static CComm* getComObject(int nPort);
    // Closes the port and deletes its object.
    static void removeComObject(int nPort);
    // Fills up to nMax port numbers (1, 2, ...) of the ports present and
    // returns how many were found.
    static int WnumerateSerialPorts(UINT* pPorts, int nMax);
    // Names the device of a port number ("/dev/ttyUSB0", a pseudo-terminal
    // in tests); an empty name removes the mapping.
    static void MapPort(int nPort, const char* lpszDevice);

    ~CComm();
    CComm(const CComm&) = delete;
    CComm& operator=(const CComm&) = delete;

    // Non-zero when the port is open.
    BOOL OpenComm();
    void CloseComm();
    bool isOpen() const;
    // Baud rate; parity 0 none, 1 odd, 2 even, 3 mark, 4 space; data bits 5
    // to 8; stop bits 0 = one, 1 = one and a half, 2 = two. Non-zero when the
    // port took them; settings it refuses leave it with those it took last,
    // which it opens with from then on. Settings given before the port opens
    // are applied when it opens; refused then, the open fails and they are
    // dropped.
    BOOL SetComm(DWORD dwBaudRate, int nParity, int nByteSize, int nStopBits);
    // After an OpenComm that failed: the lock file that kept the port shut
    // and its owner. FALSE when no lock did.
    BOOL GetLockHolder(tagCommLockHolder* pHolder) const;
    // Takes up to *pdwCount waiting bytes; *pdwCount becomes the number taken
    // (0 when nothing waits). Zero when the port is not open.
    BOOL ReadComm(BYTE* pBuffer, DWORD* pdwCount);

private:
    explicit CComm(int nPort);

    int m_nPort;
    std::unique_ptr<CSerialWorker> m_worker;
};
