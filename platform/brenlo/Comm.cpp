/*
 * Maps Windows-style port numbers to serial devices and hands the actual input and output to one
 * worker per port object. A process-wide table, guarded by one mutex, holds the port objects, the
 * device mappings and the settings. Settings given to a shut port wait in the table until it
 * opens; those a port accepts are remembered for its later opens. The mutex is held only for table
 * access, not while a worker opens, configures or closes a port.
 */
#include "platform/brenlo/Comm.h"

#include "platform/brenlo/detail/SerialWorker.h"

#include <QSerialPortInfo>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace
{

// Shared by all ports and keyed by port number; lock guards the four maps. The settings live here
// and not in CComm, so they survive removeComObject and apply to the next object of that port.
struct CPortTable
{
    std::mutex lock;
    std::map<int, CComm*> objects;
    std::map<int, QString> mapped;
    // The settings each port last took; a port opens with them.
    std::map<int, tagSerialSettings> settings;
    // Settings given while the port was shut, tried when it opens.
    std::map<int, tagSerialSettings> pending;
};

CPortTable& Ports()
{
    static CPortTable table;
    return table;
}

QStringList ListedDevices()
{
    QStringList devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        devices << info.systemLocation();
    // This order defines the port numbers. It compares text, so /dev/ttyS10 comes before
    // /dev/ttyS2, and a newly attached device can shift the numbers after it.
    devices.sort();
    return devices;
}

QString DeviceOf(int port)
{
    {
        // A mapping wins over the listed order. The inner block releases the mutex before the
        // system is asked for its ports.
        CPortTable& table = Ports();
        std::lock_guard lock(table.lock);
        const auto it = table.mapped.find(port);
        if (it != table.mapped.end())
            return it->second;
    }
    const QStringList listed = ListedDevices();
    return port >= 1 && port <= listed.size() ? listed[port - 1] : QString();
}

std::optional<tagSerialSettings> ToSettings(DWORD baudRate, int parity, int byteSize, int stopBits)
{
    static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                   QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                   QSerialPort::SpaceParity};
    static const QSerialPort::StopBits stops[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                                  QSerialPort::TwoStop};
    // These ranges also keep the array indexes below in bounds, and byteSize can be cast because
    // the DataBits enumerators have the values 5 to 8.
    if (baudRate == 0 || baudRate > 4000000 || parity < 0 || parity > 4 || byteSize < 5 || byteSize > 8 ||
        stopBits < 0 || stopBits > 2)
        return std::nullopt;
    tagSerialSettings settings;
    settings.baudRate = int(baudRate);
    settings.parity = parities[parity];
    settings.dataBits = static_cast<QSerialPort::DataBits>(byteSize);
    settings.stopBits = stops[stopBits];
    return settings;
}

} // namespace

CComm* CComm::getComObject(int nPort)
{
    CPortTable& table = Ports();
    std::lock_guard lock(table.lock);
    // The reference points into the map, where a new port starts as null; creating the object
    // under the same lock gives concurrent callers one object.
    CComm*& object = table.objects[nPort];
    if (!object)
        object = new CComm(nPort);
    return object;
}

void CComm::removeComObject(int nPort)
{
    CComm* object = nullptr;
    {
        CPortTable& table = Ports();
        std::lock_guard lock(table.lock);
        const auto it = table.objects.find(nPort);
        if (it == table.objects.end())
            return;
        object = it->second;
        table.objects.erase(it);
    }
    // Deleted after the mutex is released, so shutting the port does not hold up the others.
    // Pointers obtained earlier from getComObject are invalid from here on.
    delete object;
}

int CComm::WnumerateSerialPorts(UINT* pPorts, int nMax)
{
    if (!pPorts || nMax <= 0)
        return 0;
    // The set merges both sources without duplicates and in ascending order: two listed devices
    // with mappings for 2 and 7 give 1, 2, 7.
    std::set<int> ports;
    const auto listed = ListedDevices().size();
    for (int i = 1; i <= listed; ++i)
        ports.insert(i);
    {
        CPortTable& table = Ports();
        std::lock_guard lock(table.lock);
        for (const auto& entry : table.mapped)
            ports.insert(entry.first);
    }
    int count = 0;
    for (int port : ports)
    {
        // The result is capped at nMax, so a full array does not tell whether more ports exist.
        if (count == nMax)
            break;
        pPorts[count++] = UINT(port);
    }
    return count;
}

void CComm::MapPort(int nPort, const char* lpszDevice)
{
    CPortTable& table = Ports();
    std::lock_guard lock(table.lock);
    if (lpszDevice && *lpszDevice)
        table.mapped[nPort] = QString::fromLocal8Bit(lpszDevice);
    else
        table.mapped.erase(nPort);
}

CComm::CComm(int nPort) : m_nPort(nPort), m_worker(std::make_unique<CSerialWorker>())
{
}

// Defined here, where CSerialWorker is a complete type, as unique_ptr needs that to delete it.
CComm::~CComm() = default;

BOOL CComm::OpenComm()
{
    const QString device = DeviceOf(m_nPort);
    if (device.isEmpty())
        return FALSE;
    tagSerialSettings taken;
    std::optional<tagSerialSettings> pending;
    {
        CPortTable& table = Ports();
        std::lock_guard lock(table.lock);
        // A port that has no entry yet gets default-constructed settings here. Both sets are
        // copied so that the worker runs without the mutex.
        taken = table.settings[m_nPort];
        if (const auto it = table.pending.find(m_nPort); it != table.pending.end())
            pending = it->second;
    }
    // A failed open leaves the pending settings in place for the next attempt.
    if (!m_worker->Open(device, taken))
        return FALSE;
    if (!pending)
        return TRUE;
    // Settings the port refuses are dropped: they would shut it at every
    // later open, however good the settings given then.
    const bool took = m_worker->Configure(*pending);
    {
        CPortTable& table = Ports();
        std::lock_guard lock(table.lock);
        table.pending.erase(m_nPort);
        if (took)
            table.settings[m_nPort] = *pending;
    }
    if (took)
        return TRUE;
    m_worker->Close();
    return FALSE;
}

void CComm::CloseComm()
{
    m_worker->Close();
}

bool CComm::isOpen() const
{
    return m_worker->IsOpen();
}

BOOL CComm::SetComm(DWORD dwBaudRate, int nParity, int nByteSize, int nStopBits)
{
    const auto settings = ToSettings(dwBaudRate, nParity, nByteSize, nStopBits);
    if (!settings)
        return FALSE;
    CPortTable& table = Ports();
    // For a shut port only the ranges have been checked, so TRUE means stored and not yet accepted
    // by the device. A later call replaces the stored settings.
    if (!isOpen())
    {
        std::lock_guard lock(table.lock);
        table.pending[m_nPort] = *settings;
        return TRUE;
    }
    if (m_worker->Configure(*settings))
    {
        std::lock_guard lock(table.lock);
        table.settings[m_nPort] = *settings;
        table.pending.erase(m_nPort);
        return TRUE;
    }
    // A port that refused part of the settings goes back to those it took
    // last, and keeps them for its next open.
    tagSerialSettings taken;
    {
        std::lock_guard lock(table.lock);
        taken = table.settings[m_nPort];
    }
    // The result is FALSE even when the old settings are restored, since the requested ones were
    // not taken.
    m_worker->Configure(taken);
    return FALSE;
}

BOOL CComm::GetLockHolder(tagCommLockHolder* pHolder) const
{
    const std::optional<tagPortLockHolder> holder = m_worker->Holder();
    if (!pHolder || !holder)
        return FALSE;
    // Cut at a character's boundary, with its terminating zero.
    auto copy = [](char* to, std::size_t size, const QString& text) {
        const QByteArray bytes = text.toUtf8();
        // Bytes of the form 10xxxxxx continue a UTF-8 character. With a 64-byte field and 70 bytes
        // of text, n starts at 63 and steps back while the first byte left out is such a
        // continuation, so a split character is dropped whole.
        qsizetype n = std::min(bytes.size(), qsizetype(size) - 1);
        while (n > 0 && n < bytes.size() && (uchar(bytes[n]) & 0xC0) == 0x80)
            --n;
        std::memcpy(to, bytes.constData(), std::size_t(n));
        to[n] = '\0';
    };
    copy(pHolder->lockFile, sizeof pHolder->lockFile, holder->path);
    pHolder->pid = holder->pid;
    copy(pHolder->program, sizeof pHolder->program, holder->program);
    copy(pHolder->host, sizeof pHolder->host, holder->host);
    return TRUE;
}

BOOL CComm::ReadComm(BYTE* pBuffer, DWORD* pdwCount)
{
    // *pdwCount is the buffer's capacity on entry; when FALSE is returned it still holds that and
    // not a number of bytes read.
    if (!pBuffer || !pdwCount || !isOpen())
        return FALSE;
    *pdwCount = DWORD(m_worker->Take(pBuffer, *pdwCount));
    return TRUE;
}
