#pragma once

#include "core/base/SimpleLock.h"
#include "core/base/ThreadBase.h"
#include "platform/win/WinTypes.h"

class CComm;
struct tagCommLockHolder;

// The one reader of the serial control keyboard. Its thread assembles frames
// byte by byte (0xA8, two header bytes, a signed length L, L + 1 body bytes)
// and hands each whole frame to the frame callback; a length 0 call reports
// more than an hour without frames.
class CBoardControl : public ThreadBase
{
public:
    using FrameCallback = void (*)(const BYTE* frame, int length);

    static constexpr BYTE kStartByte = 0xA8;
    static constexpr int kBufferSize = 1024;
    static constexpr DWORD kSilenceMs = 3600000;

    static CBoardControl* GetInstance();
    static void DeleteInstance();

    // manualSteps: no thread is started; the owner calls ReadStep (tests).
    explicit CBoardControl(bool manualSteps = false);
    ~CBoardControl() override;

    void SetFrameCallback(FrameCallback callback);
    // 0 open and configured, -1 the port failed to open, -2 it refused the settings.
    int Open(int port, int baudRate, int parity, int byteSize, int stopBits);
    // The reader holds a serial port object (after an open that created one).
    bool HasPort();
    // The lock file that kept the port shut at its last open that failed,
    // and its owner; false when no lock did.
    bool GetLockHolder(tagCommLockHolder& holder);
    // One pass of the reader: negative ends the thread.
    int ReadStep();
    int Step() override { return ReadStep(); }

private:
    void ResetFrame();
    int OpenPort(int port, int baudRate, int parity, int byteSize, int stopBits);
    void ClosePort();
    void Idle();

    const bool m_bManual;
    CSimpleLock m_lock;
    CComm* m_pComm = nullptr;
    int m_nPort = 0;
    BYTE m_buffer[kBufferSize] = {};
    int m_nReceived = 0;
    int m_nWanted = 1;
    FrameCallback m_pfnFrame = nullptr;
    bool m_bHadFrame = false;
    DWORD m_dwLastFrameTick = 0;
};
