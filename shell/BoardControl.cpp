/*
 * Reads the serial keyboard on a thread of its own and turns the byte stream into whole frames.
 * Each pass of ReadStep asks for the m_nWanted bytes still missing and puts them after the
 * m_nReceived bytes already held, then decides from the total whether it has a start byte, a
 * header or a full frame. Open, the callback setter and ReadStep share the port and buffer under
 * m_lock.
 */
#include "shell/BoardControl.h"

#include "core/base/AutoLock.h"
#include "platform/brenlo/Comm.h"
#include "platform/win/Clock.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace {

CBoardControl* g_board = nullptr;

// An idle port costs this much per pass of the thread.
constexpr auto kIdleSleep = std::chrono::milliseconds(10);

} // namespace

CBoardControl* CBoardControl::GetInstance()
{
    if (!g_board)
        g_board = new CBoardControl;
    return g_board;
}

void CBoardControl::DeleteInstance()
{
    delete g_board;
    g_board = nullptr;
}

CBoardControl::CBoardControl(bool manualSteps) : m_bManual(manualSteps) {}

CBoardControl::~CBoardControl()
{
    // The thread ends before the port is closed and the lock destroyed, because ReadStep uses
    // both.
    Stop();
    CAutoLock hold(m_lock);
    ClosePort();
    hold.Unlock();
    m_lock.Destroy();
}

void CBoardControl::SetFrameCallback(FrameCallback callback)
{
    // The reader calls the callback under this same lock, so once the setter returns, the thread
    // no longer calls the former one.
    CAutoLock hold(m_lock);
    m_pfnFrame = callback;
}

void CBoardControl::ResetFrame()
{
    std::memset(m_buffer, 0, sizeof m_buffer);
    m_nReceived = 0;
    m_nWanted = 1;
}

void CBoardControl::ClosePort()
{
    if (!m_pComm)
        return;
    m_pComm->CloseComm();
    CComm::removeComObject(m_nPort);
    m_pComm = nullptr;
    m_nPort = 0;
}

int CBoardControl::OpenPort(int port, int baudRate, int parity, int byteSize, int stopBits)
{
    m_pComm = CComm::getComObject(port);
    m_nPort = port;
    // A port that fails to open keeps its object in m_pComm, so ReadStep can try again and
    // GetLockHolder can tell who holds it.
    if (!m_pComm || !m_pComm->OpenComm())
        return -1;
    if (!m_pComm->SetComm(static_cast<DWORD>(baudRate), parity, byteSize, stopBits))
        return -2;
    return 0;
}

int CBoardControl::Open(int port, int baudRate, int parity, int byteSize, int stopBits)
{
    CAutoLock hold(m_lock);
    if (!m_pComm) {
        if (!m_bManual)
            Start();
        return OpenPort(port, baudRate, parity, byteSize, stopBits);
    }
    ResetFrame();
    // The same port keeps its object and is only reopened if shut, then given the new settings.
    // The bytes gathered so far were dropped above, since they may belong to the old settings.
    if (port == m_nPort) {
        if (!m_pComm->isOpen() && !m_pComm->OpenComm())
            return -1;
        return m_pComm->SetComm(static_cast<DWORD>(baudRate), parity, byteSize, stopBits) ? 0 : -2;
    }
    ClosePort();
    return OpenPort(port, baudRate, parity, byteSize, stopBits);
}

void CBoardControl::Idle()
{
    if (!m_bManual)
        std::this_thread::sleep_for(kIdleSleep);
}

int CBoardControl::ReadStep()
{
    CAutoLock hold(m_lock);
    if (!m_pComm) {
        Idle();
        return 0;
    }
    if (m_nReceived + m_nWanted >= kBufferSize) {
        ResetFrame();
        return 0;
    }
    if (!m_pComm->isOpen() && !m_pComm->OpenComm())
        return -1;
    DWORD count = static_cast<DWORD>(m_nWanted);
    if (!m_pComm->ReadComm(m_buffer + m_nReceived, &count))
        return -3;

    if (count == 0) {
        // The unsigned difference stays right when the tick counter wraps to zero. Nothing is
        // reported before a first frame has come.
        if (m_bHadFrame && GetTickCount() - m_dwLastFrameTick > kSilenceMs && m_pfnFrame)
            m_pfnFrame(m_buffer, 0);
        Idle();
        return 0;
    }
    // A short read only moves the split: with 4 held and 6 wanted, 2 bytes give 6 held and 4
    // wanted, and the total stays 10.
    if (static_cast<int>(count) < m_nWanted) {
        m_nReceived += static_cast<int>(count);
        m_nWanted -= static_cast<int>(count);
        return 0;
    }

    // The phase follows from the bytes now complete, so a header that came in
    // pieces is still read as a header.
    const int complete = m_nReceived + m_nWanted;
    if (complete == 1) {
        if (m_buffer[0] == kStartByte) {
            m_nReceived = 1;
            m_nWanted = 3;
        } else {
            ResetFrame();
        }
    } else if (complete == 4) {
        // The length byte is signed: 5 asks for 6 more bytes, a frame of 10 in all, while 0xFF is
        // -1 and asks for none. The longest frame is 4 + 128 = 132 bytes.
        const int length = static_cast<signed char>(m_buffer[3]);
        // A length with bit 7 set leaves no body to read: drop the frame and
        // look for the next start byte.
        if (length + 1 <= 0) {
            ResetFrame();
        } else {
            m_nReceived = 4;
            m_nWanted = length + 1;
        }
    } else {
        // Runs with m_lock held and points into m_buffer, which is cleared right afterwards, so
        // the callback must copy what it keeps.
        if (m_pfnFrame)
            m_pfnFrame(m_buffer, complete);
        m_bHadFrame = true;
        m_dwLastFrameTick = GetTickCount();
        ResetFrame();
    }
    return 0;
}

bool CBoardControl::HasPort()
{
    CAutoLock hold(m_lock);
    return m_pComm != nullptr;
}

bool CBoardControl::GetLockHolder(tagCommLockHolder& holder)
{
    CAutoLock hold(m_lock);
    return m_pComm != nullptr && m_pComm->GetLockHolder(&holder);
}
