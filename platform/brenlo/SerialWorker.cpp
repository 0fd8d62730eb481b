#include "platform/brenlo/detail/SerialWorker.h"

#include "platform/brenlo/detail/PortLock.h"

#include <QMetaObject>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

CSerialWorker::CSerialWorker() : m_context(new QObject)
{
    m_thread.setObjectName(QStringLiteral("serial port"));
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

CSerialWorker::~CSerialWorker()
{
    Run([this] {
        delete m_port;
        m_port = nullptr;
    });
    m_thread.quit();
    m_thread.wait();
    delete m_context;
}

template <class F>
void CSerialWorker::Run(F&& work)
{
    if (QThread::currentThread() == &m_thread)
        work();
    else
        QMetaObject::invokeMethod(m_context, std::forward<F>(work), Qt::BlockingQueuedConnection);
}

bool CSerialWorker::ApplyOnThread(const tagSerialSettings& settings)
{
    return m_port->setBaudRate(settings.baudRate) && m_port->setParity(settings.parity) &&
           m_port->setDataBits(settings.dataBits) && m_port->setStopBits(settings.stopBits) &&
           m_port->setFlowControl(QSerialPort::NoFlowControl);
}

bool CSerialWorker::Open(const QString& device, const tagSerialSettings& settings)
{
    bool opened = false;
    Run([&] {
        if (!m_port)
        {
            m_port = new QSerialPort(m_context);
            QObject::connect(m_port, &QSerialPort::readyRead, m_context, [this] {
                const QByteArray bytes = m_port->readAll();
                std::lock_guard lock(m_lock);
                const auto room = qsizetype(kMaxPending) - m_pending.size();
                m_pending.append(bytes.left(std::max<qsizetype>(room, 0)));
            });
            // A port that goes away (cable pulled, terminal closed) fails every
            // read from then on: it counts as closed, so the reader can try to
            // open it again instead of spinning on the error.
            QObject::connect(m_port, &QSerialPort::errorOccurred, m_context, [this](QSerialPort::SerialPortError e) {
                if ((e == QSerialPort::ResourceError || e == QSerialPort::ReadError) && m_port->isOpen())
                {
                    m_port->close();
                    m_open.store(false);
                }
            });
        }
        if (m_port->isOpen())
        {
            opened = true;
            return;
        }
        m_port->setPortName(device);
        {
            std::lock_guard lock(m_lock);
            m_holder.reset();
        }
        opened = OpenDevice(device) && ApplyOnThread(settings);
        if (!opened)
            m_port->close();
    });
    {
        std::lock_guard lock(m_lock);
        m_pending.clear();
    }
    m_open.store(opened);
    return opened;
}

bool CSerialWorker::OpenDevice(const QString& device)
{
    // A device whose lock names a process that exists and runs the program
    // the lock names, as whatever user, stays shut at once, whether or not
    // that process has the device open now, however old its lock. A lock the
    // serial layer calls stale (its owner gone or now another program, or
    // naming nobody and old) is taken over.
    tagPortLockHolder holder;
    switch (PortLockOf(device, &holder))
    {
    case EPortLock::Held:
        NoteHolder(holder);
        return false;
    case EPortLock::Left:
    {
        const bool took = RemoveLeftLock(device);
        std::fprintf(stderr, "brenlo: the lock %s of %s is stale; %s\n", holder.path.toLocal8Bit().constData(),
                     device.toLocal8Bit().constData(), took ? "taken over" : "the port stays shut");
        if (!took)
        {
            NoteHolder(holder);
            return false;
        }
        break;
    }
    case EPortLock::Free:
        break;
    }
    return m_port->open(QIODevice::ReadWrite);
}

void CSerialWorker::NoteHolder(const tagPortLockHolder& holder)
{
    std::lock_guard lock(m_lock);
    m_holder = holder;
}

std::optional<tagPortLockHolder> CSerialWorker::Holder() const
{
    std::lock_guard lock(m_lock);
    return m_holder;
}

void CSerialWorker::Close()
{
    Run([this] {
        if (m_port)
            m_port->close();
    });
    m_open.store(false);
}

bool CSerialWorker::Configure(const tagSerialSettings& settings)
{
    bool applied = false;
    Run([&] { applied = m_port && m_port->isOpen() && ApplyOnThread(settings); });
    return applied;
}

std::size_t CSerialWorker::Take(unsigned char* buffer, std::size_t size)
{
    std::lock_guard lock(m_lock);
    const std::size_t n = std::min(size, std::size_t(m_pending.size()));
    std::memcpy(buffer, m_pending.constData(), n);
    m_pending.remove(0, qsizetype(n));
    return n;
}
