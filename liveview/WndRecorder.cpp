/*
 * Watches for a change of day on a background thread and then moves a window's recording into a
 * folder for the new day. Start launches a thread that runs CheckStateDay about once a second;
 * CheckDay runs the same check on the caller's thread. On a new day each name from the namer gets
 * a stop request and then a start request through the sender. SetUserFolder and SetCallbacks write
 * the state without the lock, so they belong before Start. Stop ends only the thread and sends no
 * recording request.
 */
#include "liveview/WndRecorder.h"

#include "platform/dorvan/LogicCodes.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "platform/win/SignalStack.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

namespace WndRecordField {
constexpr size_t kChannel = 8;
constexpr size_t kZero = 32;
constexpr size_t kMinutes = 40;
constexpr size_t kPath = 304;
constexpr size_t kPathWidth = 1024;
} // namespace WndRecordField

// How long Stop waits for the thread, which looks at its flag every second.
constexpr auto kStopBound = std::chrono::seconds(5);
constexpr auto kPeriod = std::chrono::milliseconds(1000);

bool EnsureFolder(const CString& folder)
{
    // The second directory test covers a folder that someone else created between the first test
    // and CreateDirectory.
    return PathIsDirectory(folder) || CreateDirectory(folder, nullptr) || PathIsDirectory(folder);
}

} // namespace

tagLogicMsg BuildWndRecordRequest(int code, int channel, int minutes, const std::string& deviceId,
                                  const CString& path)
{
    tagLogicMsg record = MakeLogicMsg(code);
    record.SetInt(WndRecordField::kChannel, channel);
    record.SetInt64(WndRecordField::kZero, 0);
    record.SetInt64(WndRecordField::kMinutes, minutes);
    record.SetDeviceId(deviceId);
    // With an empty path the text field is left as MakeLogicMsg made it.
    if (!path.IsEmpty())
        record.SetText(WndRecordField::kPath, WndRecordField::kPathWidth,
                       kavo::ToNarrow(std::wstring_view(path.GetString(), path.GetLength())));
    return record;
}

// Held by shared pointer from both the recorder and its thread, so a thread that Stop had to leave
// behind still has valid data after the recorder is gone.
struct CWndRecorder::tagState
{
    std::mutex lock;
    std::condition_variable wake;
    bool stop = false;
    bool done = true;
    std::thread thread;

    CTime dayStart;
    CString userFolder;
    int channel = 0;
    int minutes = 0;
    std::string deviceId;
    int window = 0;
    Sender sender;
    Namer namer;
    Failure failure;
};

CWndRecorder::CWndRecorder(const CTime& dayStart, int channel, int minutes, std::string deviceId, int window)
    : m_state(std::make_shared<tagState>())
{
    m_state->dayStart = dayStart;
    m_state->channel = channel;
    m_state->minutes = minutes;
    m_state->deviceId = std::move(deviceId);
    m_state->window = window;
}

CWndRecorder::~CWndRecorder()
{
    Stop();
}

void CWndRecorder::SetUserFolder(const CString& folder)
{
    m_state->userFolder = folder;
}

void CWndRecorder::SetCallbacks(Sender sender, Namer namer, Failure failure)
{
    m_state->sender = std::move(sender);
    m_state->namer = std::move(namer);
    m_state->failure = std::move(failure);
}

bool CWndRecorder::CheckDay(const CTime& now)
{
    return CheckStateDay(*m_state, now);
}

bool CWndRecorder::CheckStateDay(tagState& s, const CTime& now)
{
    if (now.GetDay() == s.dayStart.GetDay())
        return true;
    // Moved on before the folder is made, so a failure is reported once for the day and not on
    // each later check.
    s.dayStart = now;
    const CString folder = s.userFolder + L"/" + now.Format(L"%Y%m%d");
    if (!EnsureFolder(folder)) {
        if (s.failure)
            s.failure();
        return false;
    }
    // Without a namer the list is empty and the check succeeds with nothing sent. A namer that
    // returns no value makes the check fail, and that ends the thread's loop; the failure callback
    // is called only for the folder.
    const std::optional<std::vector<CString>> names = s.namer ? s.namer(now) : std::vector<CString>{};
    if (!names)
        return false;
    for (const CString& name : *names) {
        const CString path = folder + L"/" + name;
        if (s.sender) {
            s.sender(BuildWndRecordRequest(DORVAN_STOP_RECORDING, s.channel, s.minutes, s.deviceId, path));
            s.sender(BuildWndRecordRequest(DORVAN_START_RECORDING, s.channel, s.minutes, s.deviceId, path));
        }
    }
    return true;
}

void CWndRecorder::Start()
{
    std::shared_ptr<tagState> state = m_state;
    std::lock_guard<std::mutex> hold(state->lock);
    if (!state->done)
        return;
    state->stop = false;
    state->done = false;
    // The lambda captures the shared state and not this, so it never touches the recorder object.
    state->thread = std::thread([state] {
        kavo::CThreadSignalStack signalStack;
        std::unique_lock<std::mutex> hold(state->lock);
        while (!state->stop) {
            // The lock is released while waiting, and the predicate makes Stop's notification end
            // the wait early instead of after the full second.
            state->wake.wait_for(hold, kPeriod, [&] { return state->stop; });
            if (state->stop)
                break;
            // The check creates folders and runs callbacks, so it goes without the lock; Stop can
            // then set its flag meanwhile.
            hold.unlock();
            const bool goOn = CheckStateDay(*state, CTime::GetCurrentTime());
            hold.lock();
            if (!goOn)
                break;
        }
        state->done = true;
        state->wake.notify_all();
    });
}

void CWndRecorder::Stop()
{
    std::shared_ptr<tagState> state = m_state;
    std::unique_lock<std::mutex> hold(state->lock);
    if (!state->thread.joinable())
        return;
    state->stop = true;
    state->wake.notify_all();
    // Five seconds leave room for a check that is under way. The wait ends early once the thread
    // sets done.
    const bool ended = state->wake.wait_for(hold, kStopBound, [&] { return state->done; });
    // Taken out under the lock, so IsRunning reports false from here on, while the join or detach
    // happens with the lock released.
    std::thread thread = std::move(state->thread);
    hold.unlock();
    if (ended) {
        thread.join();
    } else {
        std::fprintf(stderr, "Window recorder of %s did not stop in time; left to end by itself\n",
                     state->deviceId.c_str());
        thread.detach();
    }
    hold.lock();
    state->stop = false;
}

const std::string& CWndRecorder::GetDeviceId() const
{
    return m_state->deviceId;
}

int CWndRecorder::GetChannel() const
{
    return m_state->channel;
}

int CWndRecorder::GetWindow() const
{
    return m_state->window;
}

// True from Start until Stop takes the thread, even if a failed check has already ended the loop.
bool CWndRecorder::IsRunning() const
{
    std::lock_guard<std::mutex> hold(m_state->lock);
    return m_state->thread.joinable();
}
