#pragma once

#include "alarm/engine/ActiveAlarm.h"
#include "alarm/engine/AlarmArming.h"
#include "alarm/engine/AlarmEngineLinks.h"
#include "alarm/engine/AlarmGlobalFileInOut.h"
#include "alarm/engine/AlarmFileInOut.h"
#include "alarm/engine/AlarmPlanFileInOut.h"
#include "alarm/engine/AlarmRecords.h"
#include "alarm/engine/AlarmRelateFileInOut.h"
#include "alarm/engine/AlarmXmlFile.h"
#include "alarm/engine/RelationTable.h"
#include "core/context/ContextServices.h"
#include "core/events/AlarmCommand.h"
#include "core/roles/AlarmTalkHandOver.h"
#include "core/roles/AlarmConfigTransfer.h"
#include "core/roles/AlarmLinkSource.h"
#include "core/roles/AlarmTaskTargets.h"
#include "core/roles/LoginTargets.h"
#include "platform/win/Sync.h"
#include "platform/win/WinTypes.h"

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>

class CAlarmEngineWorker;

// Owns the logged-in user's alarm configuration, stores and loads it, and
// runs every command and alarm event on its own worker thread. Other threads
// post commands, push alarm events and take or hand back copies of the lists
// under the data lock. It reports through its notify callback only.
//
// Lock order: store before data, data before save, data before bypass. The
// command lock is held for one list insertion or removal only. The active
// alarms and the sound count belong to the worker alone.
class CAlarmEngine : public IAlarmEngineService, public IAlarmEngineLoginTarget, public IAlarmLinkSource,
                     public IAlarmTaskSource, public IAlarmConfigTransfer, public IAlarmTalkHandOver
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

    // Bypassed sources of a running task stay disarmed when it is started
    // again with command 8. AddBypass answers 1 when the task had no list;
    // RemoveBypass 1 when the list is empty afterwards (and erased);
    // ClearBypass 1 when there was a list.
    int AddBypass(int taskId, const char* deviceId, int channel, int devtype, int alarmCode) override;
    int RemoveBypass(int taskId, const char* deviceId, int channel, int devtype, int alarmCode, int* found,
                     bool remove) override;
    int ClearBypass(int taskId) override;

    // A voice talk silences the alarm sound while it runs.
    void BeginTalk();
    void EndTalk();
    // The interface thread hands the worker the alarm centre's talk mark and
    // the channel the live view talks to; an alarm video linked to that
    // channel is held while the mark is set.
    void SetTalkHandOver(int mark, const char* deviceId, int channel) override;

    // Copies under the data lock; each returns 1. Task 1000 is never handed
    // out and never removed or replaced.
    int GetTaskList(AlarmTaskMap& tasks) override;
    int SetTaskList(const AlarmTaskMap& tasks) override;
    int GetPlanList(AlarmPlanMap& plans) override;
    int AllocSourceId() override;
    int SetPlanList(const AlarmPlanMap& plans);
    int GetGlobalAlarmList(AlarmGlobalList& globals);
    int SetGlobalAlarmList(const AlarmGlobalList& globals);
    int GetRelationList(AlarmRelateList& relations);
    // The alarm centre's copies (AlarmEngineCentreLinks.cpp).
    void GetCentreGlobals(std::vector<tagCentreGlobal>& globals) override;
    void GetCentreRelationsOf(const char* deviceId, std::vector<tagCentreRelation>& relations) override;
    bool GetCentreTvScreens(std::vector<tagCentreTvScreen>& screens) override;
    void SetCentreTvScreens(const std::vector<tagCentreTvScreen>& screens) override;
    int SetRelationList(const AlarmRelateList& relations);
    // Import and export of the user's configuration (AlarmEngineStore.cpp).
    // An imported document holds back every save of the document until the
    // load that the caller posts next (201) has taken it in: a save between
    // would write the lists it replaces over it.
    int ImportConfigFile(const wchar_t* chosenPath) override;
    bool ExportConfigFile(const wchar_t* chosenPath) override;
    void DeleteConfigFiles() override;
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

    // For tests and benchmarks: the callback, the outside links, the folder
    // without a worker, and the worker's active list.
    void SetNotify(NotifyFn notify) { m_pfnNotify = notify; }
    void SetLinks(tagAlarmEngineLinks links) { m_links = std::move(links); }
    const std::vector<tagActiveAlarm>& ActiveAlarms() const { return m_vecActive; }
    int SoundCount() const { return m_nSoundCount; }

    // Rule and global look-ups under the data lock: 1 and a copy, or -1.
    int FindRelation(const char* deviceId, int channel, int kind, int deviceClass, tagAlarmRelate& rule);
    int IsAlarmActive(const char* deviceId, int channel, int kind, int deviceClass) const;
    int GetGlobalSound(int key, tagAlarmGlobal& global);
    int GetGlobalVideo(int key, tagActiveAlarm& triple);
    int GetGlobalOutput(int key, tagActiveAlarm& triple);
    int GetGlobalRecord(int key, tagActiveAlarm& triple);
    int HasGlobalPopup(int key);
    int HasGlobalFlag20(int key);
    void SetStorageFolder(const wchar_t* dir);
    bool IsDirty();
    // Each list holds at most kMaxQueued entries (the worker takes one of
    // each per cycle); an entry beyond them is refused and counted, and the
    // refusals are logged at the next cycle.
    static constexpr std::size_t kMaxQueued = 10000;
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
    void FinishOnExit();
    std::optional<tagAlarmCommand> TakeFirst(std::list<tagAlarmCommand>& list);
    void ReportRefusedCommands();
    void SaveWhenDue();
    void Notify(int code, const void* p1 = nullptr, int p2 = 0);

    // Storing and loading (AlarmEngineStore.cpp).
    bool BuildPath(const wchar_t* suffix, std::wstring& path);
    void AlignPlanEntries();
    bool SaveDocument(int part);
    void NoteSaveResult(bool saved, const std::wstring& path, const std::string& why);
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
    void OnIgnored(const tagAlarmCommand& command);

    // Arming (AlarmEngineArming.cpp).
    IDorvan* Module() const;
    void NotifyValues(int code, int first, int second);
    void SendLogRequest(int code, const wchar_t* name);
    void ArmSource(int devtype, int taskId, const char* deviceId, int channel, int alarmtype,
                   const uint8_t (&idmsalarm)[kIdmsAlarmBytes]);
    void DisarmSource(int devtype, const char* deviceId, int channel, int alarmtype,
                      const uint8_t (&idmsalarm)[kIdmsAlarmBytes]);
    void StartStopTask(int taskId, int on);
    void RestartTask(int taskId, int show);
    void SetTaskShow(int taskId, int value);
    void StartStopPlan(int planId, int on);
    void RearmAll();
    void CollectArmedSources(std::vector<tagAlarmParam>& sources);
    void EvaluatePlans();
    void OnRearmAll(const tagAlarmCommand& command);
    void OnSwitchTask(const tagAlarmCommand& command);
    void OnReportTreeTask(const tagAlarmCommand& command);
    void OnShowTask(const tagAlarmCommand& command);
    void OnRestartTask(const tagAlarmCommand& command);
    void OnSwitchPlan(const tagAlarmCommand& command);

    // Alarm intake and linkage start (AlarmEngineIntake.cpp).
    void OnAlarmEvent(const tagAlarmCommand& command);
    void RestartRecordings(const tagAlarmCommand& command, const tagAlarmRelate& rule);
    void StartAlarmVideo(const tagAlarmCommand& report, const std::vector<tagRelateChannel>& channels,
                         const char* timeText);
    void StartRecording(const char* deviceId, int channel, int minutes, int kind);
    // True when a due restart went out.
    bool RunDueRestarts();
    bool RaiseEngineRecording();
    void LowerEngineRecording();
    void ReleaseEngineRecording();
    void SwitchOutputs(const std::vector<tagRelateChannel>& channels, bool on);
    void PostLogic(const tagLogicMsg& request);
    tagActiveAlarm& AddActive(const tagAlarmCommand& command, int kind, int linkage);

    // Active alarms (AlarmEngineActive.cpp).
    void StepActiveAlarms();
    bool StepActiveAlarm(tagActiveAlarm& entry);
    bool StepSound(tagActiveAlarm& entry, DWORD now);
    bool StepOutputs(tagActiveAlarm& entry, DWORD now);
    bool StepVideo(tagActiveAlarm& entry, DWORD now);
    bool IsVideoHeldByTalk(const tagActiveAlarm& entry);
    void PlayAlarmSound(const wchar_t* path);
    void StopAlarmSound();
    bool OtherSoundLoops(const tagActiveAlarm* except) const;
    void ReleaseAlarmSound(const tagActiveAlarm* finishing);
    void SendEndReport(const tagActiveAlarm& entry);
    void RunEndActions(const tagActiveAlarm& entry);
    void StopAlarmRecordings(const tagActiveAlarm& entry);
    void StopAlarmRecording(const char* deviceId, int channel, int64_t time);
    void EndAlarm(const char* deviceId, int channel, int kind, int deviceClass);
    void EndAlarmOccurrence(const char* deviceId, int channel, int kind, const char* timeText, int deviceClass);
    void EndAllAlarms(int kind);
    void CleanUpActive();
    void OnEndAlarms(const tagAlarmCommand& command);
    void OnStopSound(const tagAlarmCommand& command);
    void OnLinkagePreview(const tagAlarmCommand& command);

    std::unique_ptr<CAlarmEngineWorker> m_hThread;
    std::atomic<int> m_bRun{1};
    std::atomic<bool> m_bStopped{false};
    CRITICAL_SECTION m_csData;
    CRITICAL_SECTION m_csCommand;
    CRITICAL_SECTION m_csName;
    CRITICAL_SECTION m_csSave;
    // Store lock: held while the user's document is written, by a save or
    // by an import, and guarding m_bImportWaiting.
    CRITICAL_SECTION m_csStore;
    // An imported document waits for its load; read unlocked only to pass
    // over a due save early.
    std::atomic<bool> m_bImportWaiting{false};
    bool m_bHeldSaveLogged = false;
    std::list<tagAlarmCommand> m_lstCommand;
    std::list<tagAlarmCommand> m_lstAlarmEvent;
    std::size_t m_refusedCommands = 0;
    AlarmTaskMap m_mapTask;
    AlarmPlanMap m_mapPlan;
    AlarmGlobalList m_vecGlobal;
    CRelationTable m_vecRelate;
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

    tagAlarmEngineLinks m_links;
    std::vector<tagActiveAlarm> m_vecActive;
    int m_nSoundCount = 0;
    CRITICAL_SECTION m_lockTalk;
    int m_nTalk = 0;
    int m_talkMark = 0;
    char m_talkDeviceId[32] = {};
    int m_talkChannel = -1;
    CRITICAL_SECTION m_csBypass;
    std::map<int, std::vector<tagBypassEntry>> m_mapBypass;

    // A recording stopped for a restart starts again once its channel had
    // time to close the file: the worker goes on meanwhile.
    struct tagDueRecording
    {
        char deviceId[32];
        int channel;
        int minutes;
        int kind;
        DWORD dueTick;
    };
    std::vector<tagDueRecording> m_dueRecordings;
    // The engine raised the context's flag and keeps it raised until its due
    // restarts have gone out.
    bool m_bHoldsEngineRecording = false;
};
