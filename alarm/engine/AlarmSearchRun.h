#pragma once

// One alarm record search on its own thread. The thread owns the results it
// builds and hands them over in batches through the post function (the page
// posts them to itself, so its list is only touched on the interface
// thread). The kept records of the alarm centre are copied by the caller
// before the start, so the thread reads nothing the alarm centre changes.

#include "alarm/engine/AlarmSearchWorker.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

struct tagAlarmSearchBatch
{
    std::vector<std::pair<std::wstring, AlarmRecordEntry>> records;
    std::vector<tagAlarmSearchError> errors;
    // The last batch of a search; fill is false when the stop asked that the
    // list be left alone.
    bool finished = false;
    bool fill = true;
};

class CAlarmSearchRun
{
public:
    using PostFn = std::function<void(std::unique_ptr<tagAlarmSearchBatch>)>;
    // Starts the body on a new thread; false when no thread could be made.
    using StartFn = std::function<bool(std::function<void()>)>;

    CAlarmSearchRun();
    ~CAlarmSearchRun();
    CAlarmSearchRun(const CAlarmSearchRun&) = delete;
    CAlarmSearchRun& operator=(const CAlarmSearchRun&) = delete;

    void SetStartFn(StartFn start) { m_start = std::move(start); }

    // kept: the kept records of each lookup, in lookup order. False when the
    // thread could not be started (nothing is posted then).
    bool Start(CAlarmSearchWorker worker, std::vector<std::vector<AlarmRecordEntry>> kept, PostFn post);
    // Asks the thread to end; withoutFill also leaves the list alone.
    void RequestStop(bool withoutFill);
    // True when no thread runs (any more) after up to milliseconds.
    bool WaitFor(unsigned milliseconds);
    bool Running() const;

private:
    void Body(const CAlarmSearchWorker& worker, const std::vector<std::vector<AlarmRecordEntry>>& kept,
              const PostFn& post);

    StartFn m_start;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_stopFill{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_running = false;
    std::thread m_thread;
};
