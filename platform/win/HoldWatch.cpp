/*
 * Records the times when the application's event loop was held up. A repeating timer measures the
 * time since its previous turn, and a gap that is too long adds a line with the start in epoch
 * milliseconds and the length.
 */
#include "platform/win/detail/HoldWatch.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QTimerEvent>

#include <cstdio>
#include <cstdlib>

namespace kavo::win::detail {

namespace {

constexpr int kPeriodMs = 5;
constexpr qint64 kLongestQuietGapMs = 30;

class HoldWatch : public QObject
{
public:
    explicit HoldWatch(std::FILE* file) : QObject(QCoreApplication::instance()), m_file(file)
    {
        m_clock.start();
        startTimer(kPeriodMs, Qt::PreciseTimer);
    }
    ~HoldWatch() override { std::fclose(m_file); }

protected:
    void timerEvent(QTimerEvent*) override
    {
        const qint64 now = m_clock.elapsed();
        const qint64 gap = now - m_last;
        m_last = now;
        // Turns at 1000 and 1042 give a gap of 42 and a line; a gap of exactly 30 is still quiet.
        if (gap <= kLongestQuietGapMs)
            return;
        // The turn before this one came at the hold's beginning.
        const qint64 began = QDateTime::currentMSecsSinceEpoch() - gap;
        std::fprintf(m_file, "%lld %lld\n", static_cast<long long>(began), static_cast<long long>(gap));
        std::fflush(m_file);
    }

private:
    std::FILE* m_file;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
};

} // namespace

void StartHoldWatch()
{
    const char* name = std::getenv("KAVO_BENCH_HOLDS");
    if (name == nullptr || *name == '\0' || QCoreApplication::instance() == nullptr)
        return;
    // Appends to earlier runs. The application object owns the watch, whose destructor closes the
    // file.
    if (std::FILE* file = std::fopen(name, "a"))
        new HoldWatch(file);
}

} // namespace kavo::win::detail
