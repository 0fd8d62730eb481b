#pragma once

// Private to platform/brenlo: the Qt side of one serial port.

#include "platform/brenlo/detail/PortLock.h"

#include <QByteArray>
#include <QSerialPort>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>

struct tagSerialSettings
{
    int baudRate = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

// Owns a QSerialPort on a thread of its own with an event loop, so the port
// may be opened from one thread and read from another. Arriving bytes are
// kept (up to kMaxPending) until Take collects them.
class CSerialWorker
{
public:
    static constexpr std::size_t kMaxPending = 64 * 1024;

    CSerialWorker();
    ~CSerialWorker();
    CSerialWorker(const CSerialWorker&) = delete;
    CSerialWorker& operator=(const CSerialWorker&) = delete;

    bool Open(const QString& device, const tagSerialSettings& settings);
    void Close();
    bool IsOpen() const { return m_open.load(); }
    bool Configure(const tagSerialSettings& settings);
    std::size_t Take(unsigned char* buffer, std::size_t size);
    // The lock that kept the device shut at the last open, if one did.
    std::optional<tagPortLockHolder> Holder() const;

private:
    template <class F>
    void Run(F&& work);
    bool ApplyOnThread(const tagSerialSettings& settings);
    bool OpenDevice(const QString& device);
    void NoteHolder(const tagPortLockHolder& holder);

    QThread m_thread;
    QObject* m_context;
    QSerialPort* m_port = nullptr;
    std::atomic<bool> m_open{false};
    mutable std::mutex m_lock;
    QByteArray m_pending;
    std::optional<tagPortLockHolder> m_holder;
};
