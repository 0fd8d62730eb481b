#include "schemes/RecordPlanService.h"

#include "platform/win/Clock.h"
#include "platform/win/CodePage.h"
#include "platform/win/DamagedFile.h"
#include "platform/win/SignalStack.h"
#include "platform/win/Sync.h"
#include "schemes/RecordPlanFile.h"
#include "schemes/RecordVolumes.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// What the threads use. It is shared with them, so that a thread that
// overran its join at Stop still finds it.
struct CRecordPlanService::tagShared
{
    explicit tagShared(tagSources s)
        : sources(std::move(s)), recordPlans(std::make_shared<RecordPlanMap>()),
          alarmPlans(std::make_shared<RecordPlanMap>())
    {
        // Read from the program folder, as every file of the client: a program
        // started by the system or a shortcut has another working folder, and
        // the volume list is laid beside the program.
        vssConfigPath = sources.programFolder + L"vssconfig.ini";
    }

    bool Paused() const { return sources.isPaused && sources.isPaused(); }
    CString ConfigIniPath() const { return sources.programFolder + L"KSoft_Config.ini"; }
    std::string PlanPath(const wchar_t* name) const
    {
        return kavo::ToNarrow(static_cast<const wchar_t*>(sources.programFolder + L"admin/xml/" + name));
    }

    void LoadRecordPlans()
    {
        const std::string path = PlanPath(L"RecordPlan.xml");
        std::string problem;
        if (auto plans = LoadRecordPlanFile(path.c_str(), &problem)) {
            std::lock_guard hold(planLock);
            recordPlans = std::move(plans);
        }
        ReportRefusal(path, problem);
    }
    void LoadAlarmRecordPlans()
    {
        const std::string path = PlanPath(L"AlarmRecordPlan.xml");
        std::string problem;
        if (auto plans = LoadAlarmRecordPlanFile(path.c_str(), &problem)) {
            std::lock_guard hold(planLock);
            alarmPlans = std::move(plans);
        }
        ReportRefusal(path, problem);
    }
    // One log line per refused file (plans are read again after each pause);
    // the plans in force stay, the file is left as it was and kept aside as
    // the client's other files are (the user told).
    void ReportRefusal(const std::string& path, const std::string& problem)
    {
        if (problem.empty())
            return;
        {
            std::lock_guard hold(planLock);
            if (!reportedFiles.insert(path).second)
                return;
        }
        std::fprintf(stderr, "record plans: %s is not read (%s); it is left as it was\n", path.c_str(),
                     problem.c_str());
        kavo::KeepDamagedCopy(std::filesystem::path(path));
    }
    std::shared_ptr<const RecordPlanMap> RecordPlans() const
    {
        std::lock_guard hold(planLock);
        return recordPlans;
    }
    std::shared_ptr<const RecordPlanMap> AlarmPlans() const
    {
        std::lock_guard hold(planLock);
        return alarmPlans;
    }

    // A channel whose start (or stop) still waits in its queue is not queued
    // again: a walk that comes round before the request went out would send
    // the module the same request twice.
    void QueueJob(const tagRecordJob& job)
    {
        std::lock_guard hold(jobLock);
        std::vector<tagRecordJob>& queue = job.type == kRecordJobStart ? startJobs : stopJobs;
        const bool waiting = std::any_of(queue.begin(), queue.end(), [&job](const tagRecordJob& queued) {
            return queued.channel == job.channel && std::strcmp(queued.device, job.device) == 0;
        });
        if (!waiting)
            queue.push_back(job);
    }
    // The oldest start and the oldest stop, one of each.
    void SendNextJobs(const std::atomic<bool>& stopping)
    {
        std::lock_guard hold(jobLock);
        for (std::vector<tagRecordJob>* queue : {&startJobs, &stopJobs}) {
            if (queue->empty() || stopping.load())
                continue;
            const tagLogicMsg request = BuildRecordRequest(queue->front());
            queue->erase(queue->begin());
            if (sources.sendRequest)
                sources.sendRequest(request);
        }
    }
    void Clear()
    {
        {
            std::lock_guard hold(jobLock);
            startJobs.clear();
            stopJobs.clear();
        }
        std::lock_guard hold(planLock);
        recordPlans = std::make_shared<RecordPlanMap>();
        alarmPlans = std::make_shared<RecordPlanMap>();
    }

    tagSources sources;
    CString vssConfigPath;
    std::atomic<int> diskLow{0};

    std::mutex jobLock;
    std::vector<tagRecordJob> startJobs;
    std::vector<tagRecordJob> stopJobs;

    mutable std::mutex planLock;
    std::shared_ptr<const RecordPlanMap> recordPlans;
    std::shared_ptr<const RecordPlanMap> alarmPlans;
    std::set<std::string> reportedFiles;
};

// One Start's threads: their stop flag and the event that ends their rests.
// A thread that overran its join keeps its own, still stopped.
struct CRecordPlanService::tagRun
{
    tagRun() : stopEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~tagRun() { CloseHandle(stopEvent); }
    tagRun(const tagRun&) = delete;
    tagRun& operator=(const tagRun&) = delete;

    // Waits on the layer's clock; a stop ends it at once.
    void Rest(DWORD ms) { WaitForSingleObject(stopEvent, ms); }
    bool Stopping() const { return stopping.load(); }
    void AskStop()
    {
        stopping = true;
        SetEvent(stopEvent);
    }

    HANDLE stopEvent;
    std::atomic<bool> stopping{false};
};

namespace {

using Shared = CRecordPlanService::tagShared;
using tagRun = CRecordPlanService::tagRun;

int64_t NowSeconds()
{
    return kavo::CClock::NowMs() / 1000;
}

void RequestLoop(Shared& shared, tagRun& run)
{
    while (!run.Stopping()) {
        shared.SendNextJobs(run.stopping);
        run.Rest(CRecordPlanService::kRequestRestMs);
    }
}

void SchedulerLoop(Shared& shared, tagRun& run)
{
    CRecordPlanScheduler::tagSources walk;
    walk.listDevices = shared.sources.listDevices;
    walk.getRecordStatus = shared.sources.getRecordStatus;
    walk.deviceState = shared.sources.deviceState;
    walk.queueJob = [&shared](const tagRecordJob& job) { shared.QueueJob(job); };
    walk.isDiskLow = [&shared] { return shared.diskLow.load() != 0; };
    walk.isStopping = [&run] { return run.Stopping(); };
    walk.isPaused = [&shared] { return shared.Paused(); };
    walk.now = &NowSeconds;
    walk.rest = [&run](DWORD ms) { run.Rest(ms); };
    CRecordPlanScheduler scheduler(std::move(walk));

    shared.LoadRecordPlans();
    shared.LoadAlarmRecordPlans();
    bool reload = false;
    while (!run.Stopping()) {
        if (shared.Paused()) {
            reload = true;
            run.Rest(CRecordPlanService::kPausedRestMs);
            continue;
        }
        if (reload) {
            shared.LoadRecordPlans();
            shared.LoadAlarmRecordPlans();
            reload = false;
        }
        if (scheduler.Walk(*shared.RecordPlans()) == CRecordPlanScheduler::WalkEnd::Paused) {
            reload = true;
            continue;
        }
        for (int step = 0; step < CRecordPlanService::kPassWaitSteps && !run.Stopping(); ++step) {
            if (shared.Paused()) {
                reload = true;
                break;
            }
            run.Rest(CRecordPlanService::kPausedRestMs);
        }
    }
}

void DiskWatchLoop(Shared& shared, tagRun& run)
{
    CRecordVolumeWatch::tagSources sources;
    sources.enabled = [&shared] { return ReadRecordPlanEnable(shared.ConfigIniPath()); };
    sources.volumePaths = [&shared] { return ReadVolumePaths(shared.vssConfigPath); };
    sources.measure = shared.sources.measure;
    sources.postStorageLow = [&shared] {
        if (shared.sources.postRequest)
            shared.sources.postRequest(BuildStorageLowRequest());
    };
    sources.log = [](const CString& line) {
        std::fprintf(stderr, "%s\n", kavo::ToNarrow(line.GetString(), CP_UTF8).c_str());
    };
    sources.programFolder = shared.sources.programFolder;
    CRecordVolumeWatch watch(std::move(sources));

    while (!run.Stopping()) {
        const int enabled = ReadRecordPlanEnable(shared.ConfigIniPath());
        shared.diskLow = watch.Pass(shared.diskLow.load());
        run.Rest(enabled ? CRecordPlanService::kVolumeRestMs : CRecordPlanService::kDisabledRestMs);
    }
}

// Each thread holds the shared state and its run, and sets its exit event
// as its last action.
CRecordPlanService::tagWorker StartLoop(void (*body)(Shared&, tagRun&), const std::shared_ptr<Shared>& shared,
                                        const std::shared_ptr<tagRun>& run)
{
    CRecordPlanService::tagWorker worker;
    worker.exitEvent = std::make_shared<CEvent>(FALSE, TRUE);
    worker.thread = std::thread([body, shared, run, exitEvent = worker.exitEvent] {
        {
            kavo::CThreadSignalStack signalStack;
            body(*shared, *run);
        }
        exitEvent->SetEvent();
    });
    return worker;
}

// Waits for the exit event up to the bound (on the layer's clock), then joins;
// a thread that overran is let go with one line and keeps what it holds.
void JoinBounded(CRecordPlanService::tagWorker& worker, DWORD bound, const wchar_t* name)
{
    if (!worker.thread.joinable())
        return;
    if (worker.exitEvent->Lock(bound)) {
        worker.thread.join();
    } else {
        std::fprintf(stderr, "thread %s did not end within %u ms; going on without it\n",
                     kavo::ToNarrow(name, CP_UTF8).c_str(), static_cast<unsigned>(bound));
        worker.thread.detach();
    }
    worker.exitEvent.reset();
}

} // namespace

CRecordPlanService::CRecordPlanService(tagSources sources) : m_shared(std::make_shared<tagShared>(std::move(sources)))
{
}

CRecordPlanService::~CRecordPlanService()
{
    StopThreads();
}

void CRecordPlanService::Start()
{
    StopThreads();
    auto run = std::make_shared<tagRun>();
    m_run = run;
    m_requestThread = StartLoop(&RequestLoop, m_shared, run);
    m_schedulerThread = StartLoop(&SchedulerLoop, m_shared, run);
    m_diskWatchThread = StartLoop(&DiskWatchLoop, m_shared, run);
}

void CRecordPlanService::StopThreads()
{
    if (m_run)
        m_run->AskStop();
    m_run.reset();
    const DWORD bound = m_shared->sources.stopBoundMs;
    JoinBounded(m_requestThread, bound, L"record plan requests");
    JoinBounded(m_schedulerThread, bound, L"record plan scheduler");
    JoinBounded(m_diskWatchThread, bound, L"record plan disk watch");
}

void CRecordPlanService::Stop()
{
    StopThreads();
    Clear();
}

int CRecordPlanService::IsInAlarmRecordPlan(const char* deviceNumber, int kind, int channel)
{
    if (!deviceNumber || m_shared->Paused())
        return 0;
    const std::shared_ptr<const RecordPlanMap> plans = m_shared->AlarmPlans();
    auto found = plans->find(AlarmRecordPlanKey(LeadingDecimal(deviceNumber), channel + 1, kind));
    if (found == plans->end())
        return 0;
    const std::time_t now = static_cast<std::time_t>(NowSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    return IsInPlanPeriod(*found->second, local, [this] { return !m_shared->Paused(); }) ? 1 : 0;
}

int CRecordPlanService::IsDiskLow() const
{
    return m_shared->diskLow.load();
}

void CRecordPlanService::LoadRecordPlans()
{
    m_shared->LoadRecordPlans();
}

void CRecordPlanService::LoadAlarmRecordPlans()
{
    m_shared->LoadAlarmRecordPlans();
}

void CRecordPlanService::Clear()
{
    m_shared->Clear();
}

void CRecordPlanService::QueueJob(const tagRecordJob& job)
{
    m_shared->QueueJob(job);
}

std::shared_ptr<const RecordPlanMap> CRecordPlanService::RecordPlans() const
{
    return m_shared->RecordPlans();
}

std::shared_ptr<const RecordPlanMap> CRecordPlanService::AlarmRecordPlans() const
{
    return m_shared->AlarmPlans();
}
