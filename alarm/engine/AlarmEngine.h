#pragma once

#include "alarm/engine/AlarmGlobalFileInOut.h"
#include "alarm/engine/AlarmFileInOut.h"
#include "alarm/engine/AlarmPlanFileInOut.h"
#include "alarm/engine/AlarmRecords.h"
#include "alarm/engine/AlarmRelateFileInOut.h"
#include "alarm/engine/AlarmXmlFile.h"
#include "core/context/ContextServices.h"
#include "core/events/AlarmCommand.h"
#include "core/roles/LoginTargets.h"
#include "platform/win/Sync.h"
#include "platform/win/WinTypes.h"

#include <atomic>
#include <list>
#include <memory>
#include <optional>
#include <string>

class CAlarmEngineWorker;

// Owns the logged-in user's alarm configuration, stores and loads it, and
// runs every command and alarm event on its own worker thread. Other threads
// post commands, push alarm events and take or hand back copies of the lists
// under the data lock. It reports through its notify callback only.
//
// Lock order: data before save, data before bypass. The command lock is held
// for one list insertion or removal only.
class CAlarmEngine : public IAlarmEngineService, public IAlarmEngineLoginTarget
{
public:
    using NotifyFn = void (*)(int code, const void* p1, int p2);
    // How long Stop waits for the worker (which saves on its way out).
    static constexpr DWORD kStopWaitMs = 10000;
    static constexpr DWORD kSaveDelayMs = 5000;
    // Longest path of an alarm file, in bytes.
    static constexpr std::size_t kMaxPathBytes = 255;

    CAlarmEngine();
    ~CAlarmEngine() override;
    CAlarmEngine(const CAlarmEngine&) = delete;
    CAlarmEngine& operator=(const CAlarmEngine&) = delete;

    // Keeps the folder (with its trailing separator) and starts the worker
    // once; the notify callback becomes the context's unless one was set.
    void Start(const wchar_t* dir) override;
    // Ends the worker within kStopWaitMs; it saves the document once on its
    // way out (without a worker, Stop saves on the calling thread).
    void Stop() override;
    void PushAlarmEvent(const tagAlarmCommand& command) override;
    int SetTreeArm(const char* deviceId, int channel, int deviceType, int alarmCode, int on, bool keep) override;

    void SetUserName(const CString& name) override;
    void PostCommand(int type, int param1, int param2) override;

    // Copies under the data lock; each returns 1. Task 1000 is never handed
    // out and never removed or replaced.
    int GetTaskList(AlarmTaskMap& tasks);
    int SetTaskList(const AlarmTaskMap& tasks);
    int GetPlanList(AlarmPlanMap& plans);
    int SetPlanList(const AlarmPlanMap& plans);
    int GetGlobalAlarmList(AlarmGlobalList& globals);
    int SetGlobalAlarmList(const AlarmGlobalList& globals);
    int GetRelationList(AlarmRelateList& relations);
    int SetRelationList(const AlarmRelateList& relations);
    static int CopyTasks(const AlarmTaskMap& src, AlarmTaskMap& dst);
    static int CopyPlans(const AlarmPlanMap& src, AlarmPlanMap& dst);
    static int CopyGlobalAlarms(const AlarmGlobalList& src, AlarmGlobalList& dst);
    static int CopyRelations(const AlarmRelateList& src, AlarmRelateList& dst);

    // The change tick becomes now; the document is saved kSaveDelayMs later.
    void MarkDirty();

    // One cycle of the worker: nothing before the first organisation load;
    // then one command, one alarm event, and the delayed save when due.
    // True when a command or an event was dispatched (else the worker sleeps).
    bool RunCycle();
    void Dispatch(const tagAlarmCommand& command);

    // For tests and benchmarks: the callback, and the folder without a worker.
    void SetNotify(NotifyFn notify) { m_pfnNotify = notify; }
    void SetStorageFolder(const wchar_t* dir);
    bool IsDirty();
    std::size_t PendingCommands();
    std::size_t PendingAlarmEvents();

private:
    friend class CAlarmEngineWorker;
    using Handler = void (CAlarmEngine::*)(const tagAlarmCommand&);
    struct tagCommandEntry
    {
        int type;
        Handler handler;
    };
    static const tagCommandEntry kCommands[];

    int WorkerStep();
    void SaveOnExit();
    std::optional<tagAlarmCommand> TakeFirst(std::list<tagAlarmCommand>& list);
    void SaveWhenDue();
    void Notify(int code, const void* p1 = nullptr, int p2 = 0);

    // Storing and loading (AlarmEngineStore.cpp).
    bool BuildPath(const wchar_t* suffix, std::wstring& path);
    void AlignPlanEntries();
    bool SaveDocument(int part);
    void NoteSaveResult(bool saved, const std::string& why);
    template <class File, class Container>
    void LoadPart(File& file, const wchar_t* suffix, Container& target, int report, bool rearm);
    template <class File, class Container>
    bool SavePart(File& file, const wchar_t* suffix, const Container& source);
    bool SaveTasksAndPlans(int tasksReport, int plansReport);

    void OnLoadTasks(const tagAlarmCommand& command);
    void OnSaveTasks(const tagAlarmCommand& command);
    void OnSaveTasksQuiet(const tagAlarmCommand& command);
    void OnLoadGlobals(const tagAlarmCommand& command);
    void OnSaveGlobals(const tagAlarmCommand& command);
    void OnLoadRelations(const tagAlarmCommand& command);
    void OnSaveRelations(const tagAlarmCommand& command);
    void OnLoadPlans(const tagAlarmCommand& command);
    void OnSavePlans(const tagAlarmCommand& command);
    void OnSavePlansQuiet(const tagAlarmCommand& command);
    void OnSaveDocument(const tagAlarmCommand& command);
    void OnLoadDocument(const tagAlarmCommand& command);
    void OnImportDone(const tagAlarmCommand& command);
    void OnRebuildSourceIds(const tagAlarmCommand& command);
    void OnRebuildRelationIds(const tagAlarmCommand& command);
    void OnAlarmBatch(const tagAlarmCommand& command);
    // Arming, alarm intake, linkage and the alarm sound run in these; the
    // commands are accepted here and take effect once that work is in.
    void OnArming(const tagAlarmCommand& command);
    void OnAlarmWork(const tagAlarmCommand& command);
    void OnIgnored(const tagAlarmCommand& command);

    std::unique_ptr<CAlarmEngineWorker> m_hThread;
    std::atomic<int> m_bRun{1};
    std::atomic<bool> m_bStopped{false};
    CRITICAL_SECTION m_csData;
    CRITICAL_SECTION m_csCommand;
    CRITICAL_SECTION m_csName;
    CRITICAL_SECTION m_csSave;
    std::list<tagAlarmCommand> m_lstCommand;
    std::list<tagAlarmCommand> m_lstAlarmEvent;
    AlarmTaskMap m_mapTask;
    AlarmPlanMap m_mapPlan;
    AlarmGlobalList m_vecGlobal;
    AlarmRelateList m_vecRelate;
    std::wstring m_szDir;
    std::wstring m_szUser;
    NotifyFn m_pfnNotify = nullptr;
    CAlarmFileInOut m_fileTask;
    CAlarmPlanFileInOut m_filePlan;
    CAlarmGlobalFileInOut m_fileGlobal;
    CAlarmRelateFileInOut m_fileRelate;
    CAlarmXmlFile m_xmlFile;
    DWORD m_dwChangeTick;
    bool m_bDirty = false;
    // Set after a failed save has been logged, cleared by the next good one.
    bool m_bSaveFailureLogged = false;
    // The user's document was loaded (or found missing or damaged) since the
    // key was set: until then a save would write lists that are not the
    // user's over the user's file.
    std::atomic<bool> m_bDocumentLoaded{false};
    bool m_bUnloadedSaveLogged = false;
};
