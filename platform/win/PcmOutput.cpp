/*
 * Plays samples through a byte queue that callers fill and Qt's audio sink drains, with a mutex
 * between the two sides. Write and the clearing in Stop act on the queue at once, on the caller's
 * thread; creating, starting and stopping the sink and setting its volume are queued to the
 * application object's thread and run in the order they were queued. That work shares ownership of
 * the state, so it may outlive the CPcmOutput.
 */
#include "platform/win/PcmOutput.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QMetaObject>

#include <algorithm>
#include <deque>
#include <mutex>

namespace kavo {

namespace {

// The queued samples as the sink pulls them; silence is never invented.
class CPcmSource : public QIODevice
{
public:
    void Append(const int16_t* samples, size_t count)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const auto* bytes = reinterpret_cast<const char*>(samples);
        // The count is of single values, not frames: two stereo frames are 4 values and 8 bytes.
        m_bytes.insert(m_bytes.end(), bytes, bytes + count * sizeof(int16_t));
    }
    void Clear()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_bytes.clear();
    }
    qint64 bytesAvailable() const override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return static_cast<qint64>(m_bytes.size()) + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char* data, qint64 size) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Hands out at most what is queued. An empty queue gives 0 rather than the error value -1,
        // so running dry is not reported as a failure.
        const qint64 n = std::min<qint64>(size, static_cast<qint64>(m_bytes.size()));
        std::copy_n(m_bytes.begin(), n, data);
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + n);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    mutable std::mutex m_lock;
    std::deque<char> m_bytes;
};

template <class Work>
void OnInterfaceThread(Work work)
{
    // Queued even when called on that thread, which keeps the order of calls. Without an
    // application object the work is dropped.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

} // namespace

struct CPcmOutput::tagImpl
{
    CPcmSource source;
    QAudioSink* sink = nullptr;

    // The sink goes before the source member it reads from.
    ~tagImpl() { delete sink; }
};

CPcmOutput::CPcmOutput() : m_impl(std::make_shared<tagImpl>()) {}

CPcmOutput::~CPcmOutput()
{
    Stop();
    // The sink goes on the interface thread, after work queued for it.
    std::shared_ptr<tagImpl> impl = std::move(m_impl);
    OnInterfaceThread([impl] {});
}

bool CPcmOutput::HasDevice()
{
    return QCoreApplication::instance() && !QMediaDevices::audioOutputs().isEmpty();
}

bool CPcmOutput::Open(int sampleRate, int channels)
{
    if (!HasDevice() || sampleRate <= 0 || channels <= 0)
        return false;
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!QMediaDevices::defaultAudioOutput().isFormatSupported(format))
        return false;
    std::shared_ptr<tagImpl> impl = m_impl;
    OnInterfaceThread([impl, format] {
        // A second Open replaces the sink but leaves the queue alone, so samples written before
        // the device starts are kept for it.
        delete impl->sink;
        impl->sink = new QAudioSink(QMediaDevices::defaultAudioOutput(), format);
        impl->source.open(QIODevice::ReadOnly);
        impl->sink->start(&impl->source);
    });
    return true;
}

void CPcmOutput::Write(const int16_t* samples, size_t count)
{
    if (samples && count)
        m_impl->source.Append(samples, count);
}

void CPcmOutput::SetVolume(double volume)
{
    std::shared_ptr<tagImpl> impl = m_impl;
    OnInterfaceThread([impl, volume] {
        // The volume is not remembered: without a sink the call has no effect. Called right after
        // a successful Open it works, as the sink's creation was queued first.
        if (impl->sink)
            impl->sink->setVolume(std::clamp(volume, 0.0, 1.0));
    });
}

void CPcmOutput::Stop()
{
    if (!m_impl)
        return;
    // Cleared before the stop is queued, so the sink finds no old samples while it still runs.
    m_impl->source.Clear();
    std::shared_ptr<tagImpl> impl = m_impl;
    OnInterfaceThread([impl] {
        if (impl->sink)
            impl->sink->stop();
    });
}

} // namespace kavo
