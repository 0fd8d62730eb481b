/*
 * Runs the alarm side on one worker thread. Other threads queue commands and alarm events; a
 * worker cycle takes at most one of each, hands it to its handler through a table, and then sees
 * to the delayed save, the plans, due restarts and active alarms. Editors take copies of the lists
 * with the Get functions and hand them back with the Set functions, both under m_csData. The
 * queues, the change mark and the names have locks of their own, so posting a command does not
 * wait for work on the lists.
 */
#include "alarm/engine/AlarmEngine.h"

#include "alarm/engine/AlarmEngineCodes.h"
#include "alarm/engine/AlarmEngineWorker.h"
#include "alarm/engine/AlarmText.h"
#include "alarm/engine/SectionLock.h"
#include "core/context/OrgFlags.h"
#include "core/events/WorkerReports.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/win/Clock.h"
#include "platform/win/Process.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

int CAlarmEngineWorker::Step()
{
    return m_engine.WorkerStep();
}

// Dispatch searches this table by type, so a new command needs an entry here or it is dropped
// without a word.
const CAlarmEngine::tagCommandEntry CAlarmEngine::kCommands[] = {
    {kCmdLoadTasks, &CAlarmEngine::OnLoadTasks},
    {kCmdSaveTasks, &CAlarmEngine::OnSaveTasks},
    {kCmdRearmAll, &CAlarmEngine::OnRearmAll},
    {kCmdSwitchTask, &CAlarmEngine::OnSwitchTask},
    {kCmdReportTreeTask, &CAlarmEngine::OnReportTreeTask},
    {kCmdShowTask, &CAlarmEngine::OnShowTask},
    {kCmdSaveTasksQuiet, &CAlarmEngine::OnSaveTasksQuiet},
    {kCmdRestartTask, &CAlarmEngine::OnRestartTask},
    {kCmdLoadGlobals, &CAlarmEngine::OnLoadGlobals},
    {kCmdSaveGlobals, &CAlarmEngine::OnSaveGlobals},
    {kCmdLoadRelations, &CAlarmEngine::OnLoadRelations},
    {kCmdSaveRelations, &CAlarmEngine::OnSaveRelations},
    {kCmdLoadPlans, &CAlarmEngine::OnLoadPlans},
    {kCmdSavePlans, &CAlarmEngine::OnSavePlans},
    {kCmdSwitchPlan, &CAlarmEngine::OnSwitchPlan},
    {kCmdSavePlansQuiet, &CAlarmEngine::OnSavePlansQuiet},
    {kCmdRebuildSourceIds, &CAlarmEngine::OnRebuildSourceIds},
    {kCmdRebuildRelationIds, &CAlarmEngine::OnRebuildRelationIds},
    {kCmdAlarmEvent, &CAlarmEngine::OnAlarmEvent},
    {kCmdEndAlarms, &CAlarmEngine::OnEndAlarms},
    {kCmdVideoClosed, &CAlarmEngine::OnIgnored},
    {kCmdStopSound, &CAlarmEngine::OnStopSound},
    {kCmdSaveDocument, &CAlarmEngine::OnSaveDocument},
    {kCmdLoadDocument, &CAlarmEngine::OnLoadDocument},
    {kCmdImportDone, &CAlarmEngine::OnImportDone},
    {kCmdAlarmBatch, &CAlarmEngine::OnLinkagePreview},
};

CAlarmEngine::CAlarmEngine() : m_dwChangeTick(GetTickCount()), m_links(MakeContextAlarmLinks())
{
    InitializeCriticalSection(&m_csData);
    InitializeCriticalSection(&m_lockTalk);
    InitializeCriticalSection(&m_csBypass);
    InitializeCriticalSection(&m_csCommand);
    InitializeCriticalSection(&m_csName);
    InitializeCriticalSection(&m_csSave);
    InitializeCriticalSection(&m_csStore);
    // These id registries are globals and not members, so ids left by an earlier engine would
    // otherwise still be in them.
    g_alarmSourceIds.Clear();
    g_relationIds.Clear();
    g_relateChannelIds.Clear();
}

CAlarmEngine::~CAlarmEngine()
{
    Stop();
    m_hThread.reset();
    DeleteCriticalSection(&m_csBypass);
    DeleteCriticalSection(&m_lockTalk);
    DeleteCriticalSection(&m_csStore);
    DeleteCriticalSection(&m_csSave);
    DeleteCriticalSection(&m_csName);
    DeleteCriticalSection(&m_csCommand);
    DeleteCriticalSection(&m_csData);
}

// Null keeps the present folder; a longer path is cut to 255 characters.
void CAlarmEngine::SetStorageFolder(const wchar_t* dir)
{
    if (dir == nullptr)
        return;
    CSectionLock lock(m_csName);
    m_szDir = std::wstring(dir).substr(0, 255);
}

void CAlarmEngine::Start(const wchar_t* dir)
{
    // A second Start changes nothing, not even the folder.
    if (m_hThread)
        return;
    // The default receiver is used only when none was set, so another one has to be in place
    // before Start.
    if (m_pfnNotify == nullptr)
        m_pfnNotify = &AlarmEngineReport;
    SetStorageFolder(dir);
    m_hThread = std::make_unique<CAlarmEngineWorker>(*this);
    m_hThread->SetStopTimeout(kStopWaitMs);
    m_hThread->Start();
}

void CAlarmEngine::Stop()
{
    // Only the first call does the work; the destructor's call after an explicit Stop returns
    // here.
    if (m_bStopped.exchange(true))
        return;
    // The worker sees this at its next step, does the final save on its own thread and ends.
    // Without a worker the caller's thread does that save below.
    m_bRun = 0;
    if (!m_hThread) {
        FinishOnExit();
        return;
    }
    if (!m_hThread->WaitForExit(kStopWaitMs)) {
        std::fprintf(stderr, "alarm engine: the worker did not end within 10 s, going on without its last save\n");
        // Waited once already: the thread is let go without a second wait.
        m_hThread->SetStopTimeout(0);
    }
    m_hThread->Stop();
}

// Answers -1 once stopped, 1 when the cycle did some work and 0 when it was idle.
int CAlarmEngine::WorkerStep()
{
    if (m_bRun == 0) {
        FinishOnExit();
        return -1;
    }
    return RunCycle() ? 1 : 0;
}

// The last work of the engine. The save is dispatched directly, since no further cycle would take
// it from the queue, and it does not depend on m_bDirty.
void CAlarmEngine::FinishOnExit()
{
    // Restarts not yet due are dropped with the worker: plan recording goes on.
    m_dueRecordings.clear();
    ReleaseEngineRecording();
    tagAlarmCommand save{};
    save.type = kCmdSaveDocument;
    save.param1 = kSaveTasks;
    Dispatch(save);
}

// Callable from any thread. When kMaxQueued commands are waiting the new one is dropped; the
// caller is not told, and the worker's next cycle logs the count.
void CAlarmEngine::PostCommand(int type, int param1, int param2)
{
    tagAlarmCommand command{};
    command.type = type;
    command.param1 = param1;
    command.param2 = param2;
    CSectionLock lock(m_csCommand);
    if (m_lstCommand.size() >= kMaxQueued) {
        ++m_refusedCommands;
        return;
    }
    m_lstCommand.push_back(command);
}

void CAlarmEngine::PushAlarmEvent(const tagAlarmCommand& command)
{
    CSectionLock lock(m_csCommand);
    // The limit applies to each queue separately, so a flood of alarm events does not keep
    // commands out; only the count of refusals is shared.
    if (m_lstAlarmEvent.size() >= kMaxQueued) {
        ++m_refusedCommands;
        return;
    }
    m_lstAlarmEvent.push_back(command);
}

std::size_t CAlarmEngine::PendingCommands()
{
    CSectionLock lock(m_csCommand);
    return m_lstCommand.size();
}

std::size_t CAlarmEngine::PendingAlarmEvents()
{
    CSectionLock lock(m_csCommand);
    return m_lstAlarmEvent.size();
}

void CAlarmEngine::SetUserName(const CString& name)
{
    CSectionLock lock(m_csName);
    // A name of 300 characters loses its last 45.
    m_szUser = std::wstring(name.GetString()).substr(0, 255);
    m_bDocumentLoaded = false;
}

// Each change restarts the delay, so a run of quick edits leads to one save, kSaveDelayMs after
// the last of them.
void CAlarmEngine::MarkDirty()
{
    CSectionLock lock(m_csSave);
    m_dwChangeTick = GetTickCount();
    m_bDirty = true;
}

bool CAlarmEngine::IsDirty()
{
    CSectionLock lock(m_csSave);
    return m_bDirty;
}

void CAlarmEngine::ReportRefusedCommands()
{
    std::size_t refused = 0;
    {
        CSectionLock lock(m_csCommand);
        // Taken and zeroed in one step under the lock, then printed outside it, so posting threads
        // do not wait for the output and no refusal is counted twice.
        refused = std::exchange(m_refusedCommands, 0);
    }
    if (refused == 0)
        return;
    // Alarms lost are the operator's to know.
    std::fprintf(stderr, "alarm engine: %zu commands and alarm events refused, %zu of a kind were waiting already\n",
                 refused, static_cast<std::size_t>(kMaxQueued));
}

std::optional<tagAlarmCommand> CAlarmEngine::TakeFirst(std::list<tagAlarmCommand>& list)
{
    CSectionLock lock(m_csCommand);
    if (list.empty())
        return std::nullopt;
    // Copied out so that the lock is free while the handler runs; other threads can go on posting
    // during a long command.
    tagAlarmCommand first = list.front();
    list.pop_front();
    return first;
}

bool CAlarmEngine::RunCycle()
{
    // Until orgLoaded is set the queues only fill, and what exceeds their limit is refused.
    if (!orgLoaded.load())
        return false;
    bool worked = false;
    ReportRefusedCommands();
    if (const auto command = TakeFirst(m_lstCommand)) {
        Dispatch(*command);
        worked = true;
    }
    // Alarm events wait while a channel is switched to alarm recording: the
    // plan recordings are held back meanwhile, and an alarm recording asked
    // now would find them so.
    if (m_dueRecordings.empty())
        if (const auto event = TakeFirst(m_lstAlarmEvent)) {
            Dispatch(*event);
            worked = true;
        }
    // After the command, so a change it made is seen by the save check and the plans in the same
    // cycle. Neither of these two counts as work for the return value.
    SaveWhenDue();
    EvaluatePlans();
    // The alarm events held back by a restart follow at once.
    if (RunDueRestarts())
        worked = true;
    StepActiveAlarms();
    return worked;
}

// Saves once the last change is old enough. The lock is held only to read and to clear the mark,
// not during the save, so MarkDirty does not block on the file.
void CAlarmEngine::SaveWhenDue()
{
    // Stays due until the imported document has been loaded.
    if (m_bImportWaiting)
        return;
    DWORD changeTick = 0;
    {
        // Example of the wrap: a change at 0xFFFFFF00 and a count of 0x00000100 now give 0x200, so
        // 512 ms have passed.
        CSectionLock lock(m_csSave);
        // Elapsed time in 32-bit unsigned arithmetic stays right across the
        // wrap of the tick count.
        if (!m_bDirty || static_cast<DWORD>(GetTickCount() - m_dwChangeTick) < kSaveDelayMs)
            return;
        changeTick = m_dwChangeTick;
    }
    // A failed save leaves the mark and its tick alone, so the next cycle tries again.
    if (!SaveDocument(kSaveAligned))
        return;
    // Example: the change saved was at 1000 and another came at 1500 during the save; the ticks
    // differ, the mark stays, and the delay runs from 1500.
    CSectionLock lock(m_csSave);
    // A change made during the save waits for its own delay.
    if (m_dwChangeTick == changeTick)
        m_bDirty = false;
}

void CAlarmEngine::Dispatch(const tagAlarmCommand& command)
{
    for (const tagCommandEntry& entry : kCommands) {
        if (entry.type == command.type) {
            (this->*entry.handler)(command);
            return;
        }
    }
}

// Calls the receiver directly, on the thread that reports. For the four alarm codes p1 must point
// to a tagAlarmCommand, because it is read as one for the debug line; a null p1 skips that line
// but is still reported.
void CAlarmEngine::Notify(int code, const void* p1, int p2)
{
    if (m_pfnNotify == nullptr)
        return;
    const bool alarmReport =
        code == DORVAN_ALARM_LINKAGE || code == DORVAN_ENGINE_ALARM || code == DORVAN_ALARM_LINKAGE_TIMEOUT ||
        code == DORVAN_ENGINE_ALARM_NO_LINKS;
    if (alarmReport && p1 != nullptr) {
        const auto* report = static_cast<const tagAlarmCommand*>(p1);
        char line[160];
        // A longer line is cut to 159 characters and the terminator.
        std::snprintf(line, sizeof(line), "alarm engine: report %d (%d) for %s channel %d", code, p2,
                      std::string(FieldView(report->deviceId, sizeof(report->deviceId))).c_str(), report->channel);
        OutputDebugStringA(line);
    }
    m_pfnNotify(code, p1, p2);
}

// Keeps a known command in the table although nothing has to be done for it.
void CAlarmEngine::OnIgnored(const tagAlarmCommand&) {}

void CAlarmEngine::OnImportDone(const tagAlarmCommand&)
{
    Notify(DORVAN_DELETE_CONFIG_FILES);
}

void CAlarmEngine::OnRebuildSourceIds(const tagAlarmCommand&)
{
    CSectionLock lock(m_csData);
    RebuildAlarmSourceIds(m_mapTask);
}

void CAlarmEngine::OnRebuildRelationIds(const tagAlarmCommand&)
{
    CSectionLock lock(m_csData);
    RebuildRelationIds(m_vecRelate.List());
}

// Like the three copies below, this takes no lock and answers 1; a caller copying from or to the
// engine's own list holds m_csData.
int CAlarmEngine::CopyTasks(const AlarmTaskMap& src, AlarmTaskMap& dst)
{
    dst = src;
    return 1;
}

int CAlarmEngine::CopyPlans(const AlarmPlanMap& src, AlarmPlanMap& dst)
{
    dst = src;
    return 1;
}

int CAlarmEngine::CopyGlobalAlarms(const AlarmGlobalList& src, AlarmGlobalList& dst)
{
    dst = src;
    return 1;
}

int CAlarmEngine::CopyRelations(const AlarmRelateList& src, AlarmRelateList& dst)
{
    dst = src;
    return 1;
}

int CAlarmEngine::GetTaskList(AlarmTaskMap& tasks)
{
    CSectionLock lock(m_csData);
    tasks.clear();
    // The tree task is held back from editors; SetTaskList puts it back, so its absence from their
    // copy does not delete it.
    for (const auto& [id, task] : m_mapTask)
        if (id != kTreeTaskId)
            tasks.emplace(id, task);
    return 1;
}

// Replaces the tasks with the editor's copy. With A, B and the tree task here and a copy holding B
// and C, A goes, B takes the copy's data but keeps its running state, C comes in as given, and the
// tree task stays. It does not mark the configuration as changed.
int CAlarmEngine::SetTaskList(const AlarmTaskMap& tasks)
{
    CSectionLock lock(m_csData);
    // An editor's copy may be older than the running state: plans and the
    // alarm centre switch tasks meanwhile, so running and shown stay the
    // engine's for every task it already has.
    AlarmTaskMap merged;
    for (const auto& [id, task] : tasks) {
        if (id == kTreeTaskId)
            continue;
        // The assignment yields a reference to the new map entry, so the two lines below change
        // the merged copy and not the caller's.
        tagAlarmTask& target = merged[id] = task;
        if (auto current = m_mapTask.find(id); current != m_mapTask.end()) {
            target.used = current->second.used;
            target.show = current->second.show;
        }
    }
    if (auto tree = m_mapTask.find(kTreeTaskId); tree != m_mapTask.end())
        merged.emplace(kTreeTaskId, tree->second);
    // Merged aside and swapped in at the end, so a failed allocation on the way leaves the old
    // tasks whole.
    m_mapTask.swap(merged);
    return 1;
}

int CAlarmEngine::GetPlanList(AlarmPlanMap& plans)
{
    CSectionLock lock(m_csData);
    return CopyPlans(m_mapPlan, plans);
}

int CAlarmEngine::AllocSourceId()
{
    return AllocAlarmSourceId();
}

// A plan missing from the copy is removed; a new one keeps the `used` value it came with.
int CAlarmEngine::SetPlanList(const AlarmPlanMap& plans)
{
    CSectionLock lock(m_csData);
    // As for tasks: whether a plan runs is the engine's, not the editor's copy.
    AlarmPlanMap merged = plans;
    for (auto& [id, plan] : merged)
        if (auto current = m_mapPlan.find(id); current != m_mapPlan.end())
            plan.used = current->second.used;
    m_mapPlan.swap(merged);
    return 1;
}

int CAlarmEngine::GetGlobalAlarmList(AlarmGlobalList& globals)
{
    CSectionLock lock(m_csData);
    return CopyGlobalAlarms(m_vecGlobal, globals);
}

// Replaces the whole list; unlike tasks and plans, no running state is carried over.
int CAlarmEngine::SetGlobalAlarmList(const AlarmGlobalList& globals)
{
    CSectionLock lock(m_csData);
    return CopyGlobalAlarms(globals, m_vecGlobal);
}

int CAlarmEngine::GetRelationList(AlarmRelateList& relations)
{
    CSectionLock lock(m_csData);
    return CopyRelations(m_vecRelate.List(), relations);
}

int CAlarmEngine::SetRelationList(const AlarmRelateList& relations)
{
    CSectionLock lock(m_csData);
    int result = 0;
    // The list is edited inside Change, while reading goes through List(). The result is 0 unless
    // the copy has run.
    m_vecRelate.Change([&](AlarmRelateList& list) { result = CopyRelations(relations, list); });
    return result;
}
