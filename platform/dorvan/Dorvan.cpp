#include "platform/dorvan/detail/DorvanModule.h"

#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/detail/SimClock.h"
#include "platform/win/HandleTable.h"
#include "platform/win/SignalStack.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// How long a simulated device takes to reboot.
constexpr int kRebootMs = 3000;
// Requests kept for the test API: a bounded record, so a long run does not grow.
constexpr size_t kPostedKept = 10000;

struct ModuleGlobals
{
    std::mutex lock;
    std::shared_ptr<CSimWorld> world;
    tagDorvanSettings settings;
    DorvanLogCallback logCallback = nullptr;
    void* logUser = nullptr;
};

ModuleGlobals& Globals()
{
    static ModuleGlobals globals;
    return globals;
}

// Each module made is a client of its own to the platform.
int NextClient()
{
    static std::atomic<int> made{0};
    return ++made;
}

std::string LogTime()
{
    std::tm now = SimLocalTime(SimNowSeconds());
    char text[80];
    std::snprintf(text, sizeof(text), "%04d%02d%02d_%02d%02d%02d", now.tm_year + 1900, now.tm_mon + 1,
                  now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
    return text;
}

} // namespace

// Setup.

bool DorvanLoadWorld(const std::string& path, std::string* error)
{
    auto world = std::make_shared<CSimWorld>();
    if (!world->Load(path, error))
        return false;
    DorvanUseWorld(world);
    return true;
}

void DorvanUseWorld(std::shared_ptr<CSimWorld> world)
{
    std::lock_guard<std::mutex> hold(Globals().lock);
    Globals().world = std::move(world);
}

std::shared_ptr<CSimWorld> DorvanWorld()
{
    std::lock_guard<std::mutex> hold(Globals().lock);
    return Globals().world;
}

void DorvanSetSettings(const tagDorvanSettings& settings)
{
    std::lock_guard<std::mutex> hold(Globals().lock);
    Globals().settings = settings;
}

tagDorvanSettings DorvanSettings()
{
    std::lock_guard<std::mutex> hold(Globals().lock);
    return Globals().settings;
}

namespace {

std::string ProgramFolder()
{
    char path[PATH_MAX] = {};
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    std::string folder = length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
    size_t slash = folder.rfind('/');
    return slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
}

} // namespace

std::string DorvanDefaultWorldPath()
{
    return ProgramFolder() + "/sim/world.xml";
}

std::string DorvanCentreRecordingFolder()
{
    const tagDorvanSettings settings = DorvanSettings();
    return settings.centreRecordingFolder.empty() ? ProgramFolder() + "/DorvanData/Recordings"
                                                  : settings.centreRecordingFolder;
}

// Exports.

int InitDorvan()
{
    if (DorvanWorld())
        return 0;
    std::string error;
    if (!DorvanLoadWorld(DorvanDefaultWorldPath(), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return -1;
    }
    return 0;
}

IDorvan* CreateDorvan()
{
    std::shared_ptr<CSimWorld> world = DorvanWorld();
    if (!world)
        return nullptr;
    return new CDorvan(world, DorvanSettings());
}

void DeleteDorvan(IDorvan* dorvan)
{
    if (!dorvan)
        return;
    dorvan->Stop();
    delete dorvan;
}

void UnInitDorvan()
{
    DorvanUseWorld(nullptr);
}

void SetLogCallbackFunc(DorvanLogCallback callback, void* user)
{
    std::lock_guard<std::mutex> hold(Globals().lock);
    Globals().logCallback = callback;
    Globals().logUser = user;
}

// Life cycle.

CDorvan::CDorvan(std::shared_ptr<CSimWorld> world, const tagDorvanSettings& settings)
    : m_world(std::move(world)), m_settings(settings), m_gate(std::make_shared<tagDorvanGate>()),
      m_client(NextClient())
{
    m_gate->target = this;
    std::weak_ptr<tagDorvanGate> gate = m_gate;
    m_world->SetListener([gate](SimChange change, const std::string& id, int channel, int kind) {
        std::shared_ptr<tagDorvanGate> open = gate.lock();
        if (!open)
            return;
        std::lock_guard<std::mutex> hold(open->lock);
        if (open->target)
            open->target->OnWorldChange(change, id, channel, kind);
    });
    m_worker = std::thread(&CDorvan::WorkerLoop, this);
    std::lock_guard<std::mutex> hold(m_lock);
    Log(DorvanLogOp::Init, 0, "");
}

CDorvan::~CDorvan()
{
    Stop();
}

void CDorvan::Stop()
{
    {
        std::lock_guard<std::mutex> hold(m_gate->lock);
        m_gate->target = nullptr;
    }
    {
        std::lock_guard<std::mutex> hold(m_inboxLock);
        m_inboxClosed = true;
    }
    ReleaseWorker();
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_stopping && !m_worker.joinable())
            return;
        m_stopping = true;
    }
    Wake();
    m_stepDone.notify_all();
    // A callback that stops the module cannot wait for its own thread.
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id())
        m_worker.join();
    else if (m_worker.joinable())
        m_worker.detach();
    {
        std::lock_guard<std::mutex> hold(m_inboxLock);
        m_inbox.clear();
    }
    std::lock_guard<std::mutex> hold(m_lock);
    m_work.clear();
    m_callback = nullptr;
}

int CDorvan::SetMsgCallback(DorvanMsgCallback callback, void* user)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_callback = callback;
    m_callbackUser = user;
    return 0;
}

namespace {

// Requests whose text travels in a block at offset 16, which the module owns
// once the request is posted.
bool CarriesTunnelText(int32_t code)
{
    return code == DORVAN_TUNNEL_ALARM || code == DORVAN_TUNNEL_ALARM_VERIFY || code == DORVAN_TV_WALL_OPERATE ||
           code == DORVAN_TALK_NOTICE;
}

// The block's text, read within the block, then freed.
std::string TakeTunnelText(int32_t handle)
{
    const auto block = static_cast<uint32_t>(handle);
    const char* bytes = static_cast<const char*>(DorvanBlockFromHandle(block));
    if (!bytes)
        return std::string();
    const std::string text(bytes, strnlen(bytes, kavo::CBlockTable::Size(block)));
    DeleteMemory(const_cast<char*>(bytes));
    return text;
}

} // namespace

int CDorvan::PostRequest(const tagLogicMsg* record)
{
    if (!record)
        return -1;
    tagDorvanWork work;
    work.kind = tagDorvanWork::Request;
    work.due = SimTickCount() + static_cast<uint32_t>(m_settings.answerDelayMs);
    work.record = *record;
    work.line = CarriesTunnelText(record->code) ? TakeTunnelText(record->GetInt(TunnelField::kText)) : std::string();
    return PostWork(std::move(work)) ? 0 : -1;
}

// The client's work goes through the inbox, whose lock guards nothing else:
// the caller never waits while the worker holds the module's lock.
bool CDorvan::PostWork(tagDorvanWork work)
{
    {
        std::lock_guard<std::mutex> hold(m_inboxLock);
        if (m_inboxClosed)
            return false;
        if (work.kind == tagDorvanWork::Request) {
            m_posted.push_back(work.record);
            m_postedTexts.push_back(work.line);
            if (m_posted.size() > kPostedKept) {
                m_posted.pop_front();
                m_postedTexts.pop_front();
            }
        }
        m_inbox.push_back(std::move(work));
        m_inboxPoked = true;
    }
    m_inboxWake.notify_all();
    return true;
}

void CDorvan::Wake()
{
    {
        std::lock_guard<std::mutex> hold(m_inboxLock);
        m_inboxPoked = true;
    }
    m_inboxWake.notify_all();
    m_wake.notify_all();
}

void CDorvan::SleepUntilWoken(int32_t ms)
{
    std::unique_lock<std::mutex> hold(m_inboxLock);
    m_inboxWake.wait_for(hold, std::chrono::milliseconds(ms), [&] { return m_inboxPoked; });
    m_inboxPoked = false;
}

void CDorvan::QueueEvent(const tagLogicMsg& event)
{
    tagDorvanWork work;
    work.kind = tagDorvanWork::Event;
    work.due = SimTickCount();
    work.record = event;
    m_work.push_back(work);
    Wake();
}

void CDorvan::QueueLog(const std::string& line)
{
    tagDorvanWork work;
    work.kind = tagDorvanWork::LogLine;
    work.due = SimTickCount();
    work.line = line;
    m_work.push_back(work);
    Wake();
}

bool CDorvan::WaitForRoom(std::unique_lock<std::mutex>& hold)
{
    if (m_work.size() < kWorkCapacity)
        return true;
    // The worker cannot wait for itself; what it changes for a client's call
    // is that call's answer, never dropped.
    if (std::this_thread::get_id() == m_worker.get_id())
        return m_answeringClient;
    const uint32_t deadline = SimTickCount() + kWorldWaitMs;
    while (m_work.size() >= kWorkCapacity && !m_stopping) {
        const int32_t left = static_cast<int32_t>(deadline - SimTickCount());
        if (left <= 0)
            return false;
        // The layer's clock may be frozen and advanced by a test: look again
        // after short slices.
        m_room.wait_for(hold, std::chrono::milliseconds(std::min<int32_t>(left, 2)));
    }
    return !m_stopping;
}

void CDorvan::NoteDrained()
{
    if (m_droppedUntold == 0)
        return;
    std::fprintf(stderr, "device service: work queue was full (%zu items): %llu world changes dropped\n",
                 kWorkCapacity, static_cast<unsigned long long>(m_droppedUntold));
    m_droppedUntold = 0;
}

uint64_t CDorvan::DroppedWorldChanges()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_droppedChanges;
}

// One raw line: name=value tokens separated by line feeds.
void CDorvan::Log(DorvanLogOp op, int ret, const std::string& params)
{
    std::string line = "Time=" + LogTime() + "\nOp=" + DorvanLogOpName(op) + "\nRet=" + std::to_string(ret);
    if (!params.empty())
        line += "\n" + params;
    QueueLog(line);
}

// Worker.

void CDorvan::WorkerLoop()
{
    kavo::CThreadSignalStack signalStack;
    std::unique_lock<std::mutex> hold(m_lock);
    uint32_t nextFrame = SimTickCount();
    while (!m_stopping) {
        if (HoldWhileAsked())
            continue;
        if (m_settings.manualSteps) {
            m_wake.wait(hold, [&] { return m_stopping || m_stepsAsked > m_stepsRun || m_holdAsked; });
            if (m_stopping)
                break;
            if (m_stepsAsked == m_stepsRun)
                continue;
            const uint64_t asked = m_stepsAsked;
            const bool render = m_renderAsked;
            m_renderAsked = false;
            AdvancePlaybacks();
            hold.unlock();
            WriteDueDownloads();
            RunAlarmSchedule();
            RunDueWork(true);
            LayPendingRecordings();
            // Again, so a download asked or stopped in this step starts or ends in it.
            WriteDueDownloads();
            if (render)
                RenderFrames();
            hold.lock();
            m_stepsRun = asked;
            m_stepDone.notify_all();
            continue;
        }
        AdvancePlaybacks();
        hold.unlock();
        WriteDueDownloads();
        RunAlarmSchedule();
        RunDueWork(false);
        LayPendingRecordings();
        WriteDueDownloads();
        const uint32_t now = SimTickCount();
        const int period = m_settings.frameRate > 0 ? 1000 / m_settings.frameRate : 0;
        if (period > 0 && static_cast<int32_t>(now - nextFrame) >= 0) {
            RenderFrames();
            nextFrame = now + static_cast<uint32_t>(period);
        }
        hold.lock();
        // Sleep until the next answer or frame is due, or new work arrives.
        int32_t wait = period > 0 ? static_cast<int32_t>(nextFrame - SimTickCount()) : 1000;
        for (const tagDorvanWork& work : m_work)
            wait = std::min(wait, static_cast<int32_t>(work.due - SimTickCount()));
        if (wait > 0 && !m_stopping) {
            hold.unlock();
            SleepUntilWoken(wait);
            hold.lock();
        }
    }
}

// Takes due work in order and handles it one item at a time, a request with
// the lock held (a record search only while it reads the session and queues
// its answers) and anything else with it released. Answers to a request
// queue behind what is already waiting, so events keep the order of their
// causes. The due items are taken out in one pass rather than looked for and
// erased one by one: a queue of thousands of records (a confirmation of every
// alarm of a full list) then costs its length once, not once an item.
void CDorvan::RunDueWork(bool all)
{
    std::deque<tagDorvanWork> taken;
    for (;;) {
        std::unique_lock<std::mutex> hold(m_lock);
        if (m_stopping)
            return;
        if (taken.empty() && !TakeDueWork(all, taken))
            return;
        tagDorvanWork work = std::move(taken.front());
        taken.pop_front();
        if (work.kind == tagDorvanWork::Request && work.record.code == DORVAN_RECORD_SEARCH) {
            HandleRecordQuery(work.record, hold);
            continue;
        }
        if (work.kind == tagDorvanWork::Request) {
            HandleRequest(work.record, work.line);
            continue;
        }
        hold.unlock();
        Deliver(work);
    }
}

bool CDorvan::TakeDueWork(bool all, std::deque<tagDorvanWork>& taken)
{
    {
        std::lock_guard<std::mutex> hold(m_inboxLock);
        for (tagDorvanWork& work : m_inbox)
            m_work.push_back(std::move(work));
        m_inbox.clear();
    }
    const uint32_t now = SimTickCount();
    const auto isDue = [&](const tagDorvanWork& work) { return all || static_cast<int32_t>(work.due - now) <= 0; };
    const auto first = std::find_if(m_work.begin(), m_work.end(), isDue);
    if (first == m_work.end())
        return false;
    if (taken.empty() && first == m_work.begin() && std::all_of(first, m_work.end(), isDue)) {
        // Events are due at once, so mostly all is due: the queue is handed
        // over whole rather than copied record by record under the lock (a
        // storm's ten thousand records held the client's calls meanwhile).
        taken.swap(m_work);
    } else {
        auto kept = first;
        for (auto it = first; it != m_work.end(); ++it) {
            if (isDue(*it))
                taken.push_back(std::move(*it));
            else
                *kept++ = std::move(*it);
        }
        m_work.erase(kept, m_work.end());
    }
    if (m_work.size() < kWorkCapacity)
        m_room.notify_all();
    if (m_work.empty())
        NoteDrained();
    return true;
}

void CDorvan::Deliver(const tagDorvanWork& work)
{
    if (work.kind == tagDorvanWork::AlarmConfirm) {
        EndConfirmedAlarm(work.record);
        return;
    }
    if (work.kind == tagDorvanWork::StatePoll) {
        ReportEveryDeviceState();
        return;
    }
    if (work.kind == tagDorvanWork::StateReports) {
        DeliverStateReports(work);
        return;
    }
    if (work.kind == tagDorvanWork::Reboot || work.kind == tagDorvanWork::RebootDone) {
        // The world tells the module back through its listener: no lock held here.
        const bool starting = work.kind == tagDorvanWork::Reboot;
        m_world->SetDeviceRebooting(work.line, starting);
        if (starting) {
            std::lock_guard<std::mutex> hold(m_lock);
            tagDorvanWork done;
            done.kind = tagDorvanWork::RebootDone;
            done.due = SimTickCount() + static_cast<uint32_t>(kRebootMs);
            done.line = work.line;
            m_work.push_back(done);
        }
        return;
    }
    if (work.kind == tagDorvanWork::LogLine) {
        DorvanLogCallback callback;
        void* user;
        {
            std::lock_guard<std::mutex> hold(Globals().lock);
            callback = Globals().logCallback;
            user = Globals().logUser;
        }
        if (callback)
            callback(this, work.line.c_str(), user);
        return;
    }
    DorvanMsgCallback callback;
    void* user;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        callback = m_callback;
        user = m_callbackUser;
    }
    if (callback)
        callback(&work.record, user);
}

// One event 421 a report, in the batch's order; the receiver frees each
// report's block.
void CDorvan::DeliverStateReports(const tagDorvanWork& work)
{
    DorvanMsgCallback callback;
    void* user;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        callback = m_callback;
        user = m_callbackUser;
    }
    if (!callback)
        return;
    for (const auto& [deviceId, handle] : work.reports) {
        tagLogicMsg event = MakeLogicMsg(DORVAN_DEVICE_STATE_REPORT);
        event.arg3 = static_cast<int32_t>(handle);
        event.SetDeviceId(deviceId);
        callback(&event, user);
    }
}

// Test API.

std::vector<tagLogicMsg> CDorvan::PostedRequests()
{
    std::lock_guard<std::mutex> hold(m_inboxLock);
    return std::vector<tagLogicMsg>(m_posted.begin(), m_posted.end());
}

std::vector<std::string> CDorvan::PostedBlockTexts()
{
    std::lock_guard<std::mutex> hold(m_inboxLock);
    return std::vector<std::string>(m_postedTexts.begin(), m_postedTexts.end());
}

void CDorvan::ClearPostedRequests()
{
    std::lock_guard<std::mutex> hold(m_inboxLock);
    m_posted.clear();
    m_postedTexts.clear();
}

void CDorvan::InjectEvent(const tagLogicMsg& event)
{
    std::lock_guard<std::mutex> hold(m_lock);
    QueueEvent(event);
}

void CDorvan::RunPending(bool renderFrames)
{
    std::unique_lock<std::mutex> hold(m_lock);
    if (m_stopping || !m_settings.manualSteps)
        return;
    const uint64_t ticket = ++m_stepsAsked;
    m_renderAsked = m_renderAsked || renderFrames;
    m_wake.notify_all();
    m_stepDone.wait(hold, [&] { return m_stopping || m_stepsRun >= ticket; });
}

// The worker keeps the module's lock from its next turn until released.
void CDorvan::HoldWorker()
{
    {
        std::lock_guard<std::mutex> hold(m_holdLock);
        m_holdAsked = true;
    }
    {
        // Taken and let go, so the worker cannot miss the wake-up between
        // looking at its steps and waiting for them.
        std::lock_guard<std::mutex> hold(m_lock);
    }
    Wake();
    std::unique_lock<std::mutex> hold(m_holdLock);
    m_holdChanged.wait(hold, [&] { return m_holding || !m_holdAsked; });
}

void CDorvan::ReleaseWorker()
{
    {
        std::lock_guard<std::mutex> hold(m_holdLock);
        m_holdAsked = false;
    }
    m_holdChanged.notify_all();
}

// m_lock held: kept held while a test holds the worker; true when it did.
bool CDorvan::HoldWhileAsked()
{
    std::unique_lock<std::mutex> hold(m_holdLock);
    if (!m_holdAsked)
        return false;
    m_holding = true;
    m_holdChanged.notify_all();
    m_holdChanged.wait(hold, [&] { return !m_holdAsked; });
    m_holding = false;
    return true;
}

CDorvan* StandInOf(IDorvan* dorvan)
{
    auto* standIn = dynamic_cast<CDorvan*>(dorvan);
    if (standIn == nullptr) {
        std::fprintf(stderr, "device-service test call on a module that is not the stand-in\n");
        std::abort();
    }
    return standIn;
}

std::vector<tagLogicMsg> DorvanPostedRequests(IDorvan* dorvan)
{
    return StandInOf(dorvan)->PostedRequests();
}

std::vector<std::string> DorvanPostedBlockTexts(IDorvan* dorvan)
{
    return StandInOf(dorvan)->PostedBlockTexts();
}

void DorvanClearPostedRequests(IDorvan* dorvan)
{
    StandInOf(dorvan)->ClearPostedRequests();
}

uint64_t DorvanDroppedWorldChanges(IDorvan* dorvan)
{
    return StandInOf(dorvan)->DroppedWorldChanges();
}

void DorvanSetBusy(IDorvan* dorvan, bool busy)
{
    StandInOf(dorvan)->SetBusy(busy);
}

void DorvanSetUpdateFails(IDorvan* dorvan, bool fails)
{
    StandInOf(dorvan)->SetUpdateFails(fails);
}

void DorvanInjectEvent(IDorvan* dorvan, const tagLogicMsg& event)
{
    StandInOf(dorvan)->InjectEvent(event);
}

void DorvanRunPending(IDorvan* dorvan)
{
    StandInOf(dorvan)->RunPending(false);
}

void DorvanHoldWorker(IDorvan* dorvan)
{
    StandInOf(dorvan)->HoldWorker();
}

void DorvanReleaseWorker(IDorvan* dorvan)
{
    StandInOf(dorvan)->ReleaseWorker();
}

void DorvanRenderFrames(IDorvan* dorvan)
{
    StandInOf(dorvan)->RunPending(true);
}

int DorvanFrameCount(IDorvan* dorvan, int window)
{
    return StandInOf(dorvan)->FrameCount(window);
}

tagDorvanChannelState DorvanChannelState(IDorvan* dorvan, const std::string& deviceId, int channel)
{
    return StandInOf(dorvan)->ChannelState(deviceId, channel);
}

tagDorvanTalkState DorvanTalkState(IDorvan* dorvan, const std::string& deviceId)
{
    return StandInOf(dorvan)->TalkState(deviceId);
}

std::string DorvanCardPtzText(IDorvan* dorvan, int window)
{
    return StandInOf(dorvan)->CardPtzText(window);
}
