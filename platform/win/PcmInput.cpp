/*
 * Measures how loud the microphone is: Qt pushes blocks of samples into a sink device, which
 * reduces each to its peak and discards it. Level and IsOpen read atomics and so never wait for
 * the device, while starting and stopping are queued to the application object's thread. Queued
 * work shares ownership of the state, so it may run after the CPcmInput is gone.
 */
#include "platform/win/PcmInput.h"

#include <QAudioFormat>
#include <QAudioSource>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace kavo {

namespace {

// Takes what the source writes and keeps only its level.
class CLevelSink : public QIODevice
{
public:
    std::atomic<double> level{0.0};

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        // The size is in bytes, two to a sample. Returning all of it tells the source that nothing
        // is left to write again.
        level = CPcmInput::PeakLevel(reinterpret_cast<const short*>(data), static_cast<size_t>(size) / 2);
        return size;
    }
};

template <class Work>
void OnInterfaceThread(Work work)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

} // namespace

struct CPcmInput::tagImpl
{
    CLevelSink sink;
    QAudioSource* source = nullptr;
    std::atomic<bool> open{false};

    // The source goes before the sink member it writes into.
    ~tagImpl() { delete source; }
};

CPcmInput::CPcmInput() : m_impl(std::make_shared<tagImpl>()) {}

CPcmInput::~CPcmInput()
{
    Stop();
    // The source goes on the interface thread, after work queued for it.
    std::shared_ptr<tagImpl> impl = std::move(m_impl);
    OnInterfaceThread([impl] {});
}

bool CPcmInput::HasDevice()
{
    return QCoreApplication::instance() && !QMediaDevices::audioInputs().isEmpty();
}

double CPcmInput::PeakLevel(const short* samples, size_t count)
{
    int peak = 0;
    for (size_t i = 0; samples && i < count; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    // -32768 has the magnitude 32768, slightly more than the divisor, hence the cap at 1.0.
    return std::min(1.0, peak / 32767.0);
}

bool CPcmInput::Open(int sampleRate, int channels)
{
    if (!HasDevice() || sampleRate <= 0 || channels <= 0)
        return false;
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!QMediaDevices::defaultAudioInput().isFormatSupported(format))
        return false;
    std::shared_ptr<tagImpl> impl = m_impl;
    impl->open = true;
    OnInterfaceThread([impl, format] {
        // Stop may have been called while this work was queued; the device is then not started.
        if (!impl->open)
            return;
        delete impl->source;
        impl->source = new QAudioSource(QMediaDevices::defaultAudioInput(), format);
        impl->sink.open(QIODevice::WriteOnly);
        impl->source->start(&impl->sink);
    });
    return true;
}

bool CPcmInput::IsOpen() const
{
    return m_impl && m_impl->open;
}

double CPcmInput::Level() const
{
    // The flag is tested too, because a block arriving between Stop and the queued stop can set
    // the level again.
    return m_impl && m_impl->open ? m_impl->sink.level.load() : 0.0;
}

void CPcmInput::Stop()
{
    if (!m_impl)
        return;
    m_impl->open = false;
    m_impl->sink.level = 0.0;
    std::shared_ptr<tagImpl> impl = m_impl;
    OnInterfaceThread([impl] {
        if (impl->source)
            impl->source->stop();
    });
}

} // namespace kavo
