/*
 * Runs one alarm search in the background and reports through the post function. Start joins the
 * thread of the last search, resets the stop flags and hands Body to m_start. Body posts what is
 * new after each file it reads and closes with one batch marked finished, whether stopped or not.
 * m_mutex guards m_running alone; the two stop flags are atomics.
 */
#include "alarm/engine/AlarmSearchRun.h"

#include "platform/win/SignalStack.h"

#include <chrono>
#include <set>
#include <system_error>

CAlarmSearchRun::CAlarmSearchRun()
{
    m_start = [this](std::function<void()> body) {
        try {
            m_thread = std::thread([body = std::move(body)] {
                kavo::CThreadSignalStack signalStack;
                body();
            });
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    };
}

CAlarmSearchRun::~CAlarmSearchRun()
{
    RequestStop(true);
    if (m_thread.joinable())
        m_thread.join();
}

bool CAlarmSearchRun::Start(CAlarmSearchWorker worker, std::vector<std::vector<AlarmRecordEntry>> kept, PostFn post)
{
    if (Running())
        return false;
    if (m_thread.joinable())
        m_thread.join();
    m_stop = false;
    m_stopFill = false;
    {
        std::lock_guard lock(m_mutex);
        // Set before the thread exists: a short body could end first, and its false would then be
        // overwritten by a late true.
        m_running = true;
    }
    auto body = [this, worker = std::move(worker), kept = std::move(kept), post = std::move(post)] {
        Body(worker, kept, post);
        std::lock_guard lock(m_mutex);
        m_running = false;
        m_ended.notify_all();
    };
    if (m_start(std::move(body)))
        return true;
    std::lock_guard lock(m_mutex);
    m_running = false;
    return false;
}

void CAlarmSearchRun::Body(const CAlarmSearchWorker& worker, const std::vector<std::vector<AlarmRecordEntry>>& kept,
                           const PostFn& post)
{
    AlarmSearchResults results;
    std::set<std::wstring> posted;
    auto takeNew = [&results, &posted](tagAlarmSearchBatch& batch) {
        // results grows from file to file, so each call walks the whole map, and posted holds back
        // the keys sent before.
        for (const auto& [key, record] : results)
            if (posted.insert(key).second)
                batch.records.emplace_back(key, record);
    };
    std::vector<tagAlarmSearchError> errors;
    worker.SearchRecordFiles(m_stop, results, errors, [&](const std::string&) {
        auto batch = std::make_unique<tagAlarmSearchBatch>();
        takeNew(*batch);
        batch->errors = std::move(errors);
        // A moved-from vector has no promised content; clear makes it ready for the next file.
        errors.clear();
        if (!batch->records.empty() || !batch->errors.empty())
            post(std::move(batch));
    });
    for (const auto& records : kept)
        if (worker.CollectKeptRecords(records, m_stop, results) < 0)
            break;
    auto last = std::make_unique<tagAlarmSearchBatch>();
    takeNew(*last);
    last->errors = std::move(errors);
    last->finished = true;
    last->fill = !m_stopFill;
    post(std::move(last));
}

void CAlarmSearchRun::RequestStop(bool withoutFill)
{
    // m_stopFill goes first, so a thread that sees m_stop also sees that the list must be left
    // alone.
    if (withoutFill)
        m_stopFill = true;
    m_stop = true;
}

bool CAlarmSearchRun::WaitFor(unsigned milliseconds)
{
    std::unique_lock lock(m_mutex);
    return m_ended.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return !m_running; });
}

bool CAlarmSearchRun::Running() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}
