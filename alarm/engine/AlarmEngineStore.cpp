/*
 * Loads, saves, imports and exports a user's alarm configuration, which is one document for
 * everything or four separate binary files for tasks, plans, global settings and rules. Every path
 * is built from the alarm folder, the user's key and a suffix. m_csStore keeps saving and
 * importing the document apart, while m_csData is held just long enough to exchange lists with the
 * engine. After an import the document on disk is the newer one, so SaveDocument leaves it alone
 * until OnLoadDocument has begun to take it in.
 */
#include "alarm/engine/AlarmEngine.h"

#include "alarm/engine/AlarmConfigTransfer.h"
#include "alarm/engine/AlarmEngineCodes.h"
#include "alarm/engine/AlarmText.h"
#include "alarm/engine/SectionLock.h"
#include "core/base/SafeFileName.h"
#include "platform/win/CodePage.h"
#include "platform/win/DamagedFile.h"
#include "platform/win/FileApi.h"
#include "platform/win/Process.h"
#include "platform/win/RegularFile.h"
#include "platform/win/WinError.h"

#include <algorithm>
#include <cstdio>

namespace {

// The suffixes are part of the names on disk. With a changed one, the files a user already has
// would no longer be found.
constexpr wchar_t kTaskSuffix[] = L".kavoa";
constexpr wchar_t kPlanSuffix[] = L"-plan.kavoa";
constexpr wchar_t kGlobalSuffix[] = L"-global.kavoa";
constexpr wchar_t kRelateSuffix[] = L"-Relation.kavoa";
constexpr wchar_t kDocumentSuffix[] = L".kalarm";

// What failed or was left aside, for the operator: on the error stream, as
// the program's other notices.
void Notice(const std::wstring& line)
{
    std::fprintf(stderr, "alarm engine: %s\n", kavo::ToNarrow(line, CP_UTF8).c_str());
}

// What went as it should, for a debugger.
void Trace(const std::wstring& line)
{
    OutputDebugStringW((L"alarm engine: " + line).c_str());
}

std::wstring Wide(const std::string& text)
{
    return kavo::ToWide(text, CP_UTF8);
}

// A loaded list handed to the engine's container, the rules through their
// table so their lookup follows.
template <class File, class Container>
void CommitLoaded(const File& file, Container& target)
{
    file.CommitTo(target);
}

// The compiler prefers this overload for a CRelationTable because it is the more specialised one;
// other containers take the general form above.
template <class File>
void CommitLoaded(const File& file, CRelationTable& target)
{
    target.Change([&file](AlarmRelateList& relations) { file.CommitTo(relations); });
}

} // namespace

// Answers false while no folder or user is set, when the path is too long, or when the folder
// cannot be provided. Callers then leave the disk alone. The name lock covers only the two copies,
// not the work on the path.
bool CAlarmEngine::BuildPath(const wchar_t* suffix, std::wstring& path)
{
    std::wstring dir;
    std::wstring user;
    {
        CSectionLock lock(m_csName);
        dir = m_szDir;
        user = m_szUser;
    }
    if (dir.empty() || user.empty())
        return false;
    // The key is outside text (server address and user name): it must not
    // lead the path out of the alarm folder.
    path = dir + SafeFileName(CString(user.c_str())).GetString() + suffix;
    // The limit counts bytes in the ANSI code page, not characters, since the document is opened
    // by its narrow name. In a code page with two-byte characters, 130 of them already make 260
    // bytes.
    if (kavo::ToNarrow(path, CP_ACP).size() > kMaxPathBytes) {
        Notice(L"the path of an alarm file is longer than 255 bytes, not used: " + path);
        return false;
    }
    return EnsureFolderPath(path.c_str());
}

// Brings the plans in line with the task list: entries whose task no longer exists are dropped,
// and the others take over the task's current name.
void CAlarmEngine::AlignPlanEntries()
{
    CSectionLock lock(m_csData);
    for (auto& [planId, plan] : m_mapPlan) {
        auto& entries = plan.entries;
        for (auto it = entries.begin(); it != entries.end();) {
            const auto task = m_mapTask.find(it->id);
            if (task == m_mapTask.end()) {
                // erase hands back the next entry, so the loop must not advance as well or it
                // would skip one.
                it = entries.erase(it);
                continue;
            }
            std::copy(std::begin(task->second.name), std::end(task->second.name), std::begin(it->name));
            ++it;
        }
    }
}

void CAlarmEngine::NoteSaveResult(bool saved, const std::wstring& path, const std::string& why)
{
    // The decision is made under the lock and the notice given after it, so a slow message does
    // not hold up others who need m_csSave. For the results failed, failed, saved, failed, the
    // operator is told at the first and at the last.
    bool log = false;
    {
        CSectionLock lock(m_csSave);
        if (saved) {
            m_bSaveFailureLogged = false;
        } else {
            // Kept dirty: the next cycle tries again.
            m_bDirty = true;
            log = !m_bSaveFailureLogged;
            m_bSaveFailureLogged = true;
        }
    }
    if (!log)
        return;
    Notice(L"the alarm configuration could not be saved (" + Wide(why) + L"); trying again");
    // Told once until a save succeeds: what changed since lives on in memory only.
    kavo::TellFileNotSaved({kavo::NativePath(path.c_str()), why});
}

// Writes the whole document, whichever part changed; the part only selects the alignment and the
// report. True means that the file was written in this call.
bool CAlarmEngine::SaveDocument(int part)
{
    std::wstring path;
    if (!BuildPath(kDocumentSuffix, path))
        return false;
    // Held from the check of m_bImportWaiting to the end of the write, so an import cannot replace
    // the document in between and then be overwritten.
    CSectionLock store(m_csStore);
    bool saved = false;
    if (m_bImportWaiting) {
        // The command is done all the same: the document on disk is the
        // newer configuration, which the pending load brings in.
        if (!m_bHeldSaveLogged)
            Notice(L"not saved over " + path + L": an imported configuration waits to be loaded");
        m_bHeldSaveLogged = true;
    } else if (!m_bDocumentLoaded && PathFileExistsW(path.c_str())) {
        if (!m_bUnloadedSaveLogged)
            Notice(L"not saved over " + path + L": the user's configuration was not loaded in this run");
        m_bUnloadedSaveLogged = true;
        // This way out sends no report, unlike the held save above, which goes on to the report
        // and then returns false.
        return false;
    } else {
        if (part == kSaveAligned)
            AlignPlanEntries();
        {
            CSectionLock lock(m_csData);
            // The lists are taken over under the data lock, and the slower file write follows once
            // it is released.
            m_xmlFile.SetLists(m_mapTask, m_mapPlan, m_vecGlobal, m_vecRelate.List());
        }
        saved = m_xmlFile.SaveFile(kavo::ToNarrow(path, CP_ACP).c_str()) == kAlarmXmlOk;
        NoteSaveResult(saved, path, m_xmlFile.m_szError);
    }
    // Indexed by part, so the order must follow AlarmSavePart: part 3 gives
    // DORVAN_GLOBAL_ALARM_SAVED. The first slot belongs to the aligned save, which the range check
    // keeps from reporting.
    static constexpr int kReports[] = {0, DORVAN_TASKS_SAVED, DORVAN_PLANS_SAVED, DORVAN_GLOBAL_ALARM_SAVED, DORVAN_RELATE_ALARM_SAVED};
    if (part >= kSaveTasks && part <= kSaveRelations)
        Notify(kReports[part]);
    return saved;
}

void CAlarmEngine::OnSaveDocument(const tagAlarmCommand& command)
{
    SaveDocument(command.param1);
}

// Replaces all the engine's lists by what the document holds, or by empty ones if it cannot be
// read, and then has the tasks armed again.
void CAlarmEngine::OnLoadDocument(const tagAlarmCommand&)
{
    {
        // From here the worker takes the document in before it saves again.
        CSectionLock store(m_csStore);
        m_bImportWaiting = false;
    }
    std::wstring path;
    if (!BuildPath(kDocumentSuffix, path))
        return;
    // Checked before loading, so that a failure can be told apart later: a missing file is normal
    // for a new user, an existing one is damaged and gets kept aside.
    const bool exists = PathFileExistsW(path.c_str()) != FALSE;
    // Set whatever the load brings. From here on SaveDocument may write over an existing file,
    // which it refuses while this is false.
    m_bDocumentLoaded = true;
    m_bUnloadedSaveLogged = false;
    const int32_t result = m_xmlFile.LoadFile(kavo::ToNarrow(path, CP_ACP).c_str());
    if (result == kAlarmXmlOk) {
        Trace(L"loaded " + path + L": " + std::to_wstring(m_xmlFile.m_mapTask.size()) + L" tasks, " +
            std::to_wstring(m_xmlFile.m_mapPlan.size()) + L" plans, " + std::to_wstring(m_xmlFile.m_vecGlobal.size()) +
            L" global settings, " + std::to_wstring(m_xmlFile.m_vecRelate.size()) + L" linkage rules");
    } else {
        // Nothing of a document that did not load is used: the user starts
        // from empty lists, and a damaged file is kept aside before the next
        // save can write over it.
        m_xmlFile.SetLists({}, {}, {}, {});
        if (exists) {
            const std::filesystem::path bad = kavo::KeepDamagedCopy(kavo::NativePath(path.c_str()));
            Notice(L"the alarm configuration " + path + L" could not be read (" + Wide(m_xmlFile.m_szError) +
                L"); starting empty" +
                (bad.empty() ? L", and it could not be kept aside" : L", the file is kept as " + bad.wstring()));
        } else {
            Trace(L"no alarm configuration at " + path + L" yet; starting empty");
        }
    }
    {
        CSectionLock lock(m_csData);
        // All four lists change under one lock, so no reader holding it sees new tasks beside old
        // rules. The rules go through Change so that their lookup is renewed with them.
        m_vecRelate.Change(
            [this](AlarmRelateList& relations) { m_xmlFile.GetLists(m_mapTask, m_mapPlan, m_vecGlobal, relations); });
    }
    PostCommand(kCmdRearmAll, 0, 0);
    Notify(DORVAN_TASKS_REARMED);
}

// Loads one binary file into its list. The report is sent whether or not something was loaded, so
// whoever waits for it is not left waiting; only a path that cannot be built ends without one.
template <class File, class Container>
void CAlarmEngine::LoadPart(File& file, const wchar_t* suffix, Container& target, int report, bool rearm)
{
    std::wstring path;
    if (!BuildPath(suffix, path))
        return;
    file.m_nMode = kFileModeRead;
    if (!file.IsOpen()) {
        // A missing file is created empty; an existing one is never replaced here.
        const bool opened = file.Open(path.c_str(), L"rb+") ||
                            (!PathFileExistsW(path.c_str()) && file.Open(path.c_str(), L"wb+"));
        if (opened) {
            if (file.Load()) {
                {
                    CSectionLock lock(m_csData);
                    // Reached only after a complete load, so a damaged file leaves the engine's
                    // list as it was.
                    CommitLoaded(file, target);
                }
                if (rearm)
                    PostCommand(kCmdRearmAll, 0, 0);
            } else if (!file.LoadError().empty()) {
                Notice(L"the damaged file " + path + L" is not used: " + Wide(file.LoadError()));
            }
            // Closing matters for the next command too: while the object is open, both LoadPart
            // and SavePart skip their work.
            file.Close();
        } else if (kavo::IsOtherThanRegularFile(kavo::NativePath(path.c_str()))) {
            kavo::KeepDamagedCopy(kavo::NativePath(path.c_str()));
        }
    }
    Notify(report);
}

// Writes one list to its binary file. The result only says whether a path could be built; a failed
// write is told to the operator by the notice below.
template <class File, class Container>
bool CAlarmEngine::SavePart(File& file, const wchar_t* suffix, const Container& source)
{
    std::wstring path;
    if (!BuildPath(suffix, path))
        return false;
    file.m_nMode = kFileModeWrite;
    if (!file.IsOpen() && file.Open(path.c_str(), L"wb+")) {
        {
            CSectionLock lock(m_csData);
            // The content is staged under the lock and written after it, so the disk does not hold
            // up the alarm lists.
            file.StageFrom(source);
        }
        file.Save();
        file.Close();
        // Asked only after Close, when the outcome of the write is settled.
        if (file.CommitFailed())
            Notice(L"the file " + path + L" could not be written (" + Wide(file.CommitError()) + L")");
    }
    return true;
}

// Saves the tasks first, then aligns the plans with them, so that the plan file names no deleted
// task. The plans' report goes out before the tasks' one.
bool CAlarmEngine::SaveTasksAndPlans(int tasksReport, int plansReport)
{
    if (!SavePart(m_fileTask, kTaskSuffix, m_mapTask) || m_pfnNotify == nullptr)
        return false;
    AlignPlanEntries();
    if (SavePart(m_filePlan, kPlanSuffix, m_mapPlan))
        Notify(plansReport);
    Notify(tasksReport);
    return true;
}

void CAlarmEngine::OnLoadTasks(const tagAlarmCommand&)
{
    // Of the four binary loads only this one asks for rearming, since it is the one that replaces
    // the tasks.
    LoadPart(m_fileTask, kTaskSuffix, m_mapTask, DORVAN_TASKS_REARMED, true);
}

void CAlarmEngine::OnSaveTasks(const tagAlarmCommand&)
{
    SaveTasksAndPlans(DORVAN_TASKS_SAVED, DORVAN_PLANS_SAVED);
}

void CAlarmEngine::OnSaveTasksQuiet(const tagAlarmCommand&)
{
    // Writes the same files as the ordinary save; only the report codes differ, so receivers can
    // tell the two apart.
    SaveTasksAndPlans(DORVAN_TASKS_SAVED_QUIET, DORVAN_PLANS_SAVED_QUIET);
}

void CAlarmEngine::OnLoadGlobals(const tagAlarmCommand&)
{
    LoadPart(m_fileGlobal, kGlobalSuffix, m_vecGlobal, DORVAN_GLOBAL_ALARM_LOADED, false);
}

void CAlarmEngine::OnSaveGlobals(const tagAlarmCommand&)
{
    if (SavePart(m_fileGlobal, kGlobalSuffix, m_vecGlobal))
        Notify(DORVAN_GLOBAL_ALARM_SAVED);
}

void CAlarmEngine::OnLoadRelations(const tagAlarmCommand&)
{
    LoadPart(m_fileRelate, kRelateSuffix, m_vecRelate, DORVAN_RELATE_ALARM_LOADED, false);
}

void CAlarmEngine::OnSaveRelations(const tagAlarmCommand&)
{
    if (SavePart(m_fileRelate, kRelateSuffix, m_vecRelate.List()))
        Notify(DORVAN_RELATE_ALARM_SAVED);
}

void CAlarmEngine::OnLoadPlans(const tagAlarmCommand&)
{
    LoadPart(m_filePlan, kPlanSuffix, m_mapPlan, DORVAN_PLAN_TASKS_CHANGED, false);
}

void CAlarmEngine::OnSavePlans(const tagAlarmCommand&)
{
    if (SavePart(m_filePlan, kPlanSuffix, m_mapPlan))
        Notify(DORVAN_PLANS_SAVED);
}

void CAlarmEngine::OnSavePlansQuiet(const tagAlarmCommand&)
{
    if (SavePart(m_filePlan, kPlanSuffix, m_mapPlan))
        Notify(DORVAN_PLANS_SAVED_QUIET);
}

// Takes a chosen file in as the user's configuration. All five target paths are built before
// anything is replaced, so a path that fails refuses the import with the files untouched.
int CAlarmEngine::ImportConfigFile(const wchar_t* chosenPath)
{
    if (chosenPath == nullptr || *chosenPath == L'\0')
        return kImportFailed;
    tagAlarmUserFiles files;
    // The order ties each suffix to its place in files.binaries, so both must be changed together.
    const wchar_t* const suffixes[] = {kTaskSuffix, kPlanSuffix, kGlobalSuffix, kRelateSuffix};
    for (std::size_t i = 0; i < files.binaries.size(); ++i) {
        std::wstring path;
        if (!BuildPath(suffixes[i], path))
            return kImportFailed;
        files.binaries[i] = kavo::NativePath(path.c_str());
    }
    std::wstring document;
    if (!BuildPath(kDocumentSuffix, document))
        return kImportFailed;
    files.document = kavo::NativePath(document.c_str());
    std::string reason;
    // No save of the document runs while it is replaced, and none after it
    // until its load.
    CSectionLock store(m_csStore);
    switch (ImportAlarmConfig(kavo::NativePath(chosenPath), files, &reason)) {
    case AlarmImportKind::kPacked:
        return kImportPacked;
    case AlarmImportKind::kDocument:
        // From here SaveDocument holds back. A save of the tasks in between still sends
        // DORVAN_TASKS_SAVED but writes nothing, until OnLoadDocument clears the flag.
        m_bImportWaiting = true;
        m_bHeldSaveLogged = false;
        return kImportDocument;
    case AlarmImportKind::kFailed:
        break;
    }
    Notice(L"import refused: " + Wide(reason));
    return kImportFailed;
}

bool CAlarmEngine::ExportConfigFile(const wchar_t* chosenPath)
{
    std::wstring document;
    // The chosen path is checked first, so an empty choice does not even cause the alarm folder to
    // be created.
    if (chosenPath == nullptr || *chosenPath == L'\0' || !BuildPath(kDocumentSuffix, document))
        return false;
    // The document as it is on disk, not what the next save would write:
    // what was exported is what the user's file held.
    std::string reason;
    const bool written = CopyAlarmDocument(kavo::NativePath(document.c_str()), kavo::NativePath(chosenPath), &reason);
    if (!written)
        Notice(L"export failed: " + Wide(reason));
    return written;
}

// Removes the four binary files of the user and leaves the document alone. A file that is already
// gone is passed over in silence, so the call can be repeated.
void CAlarmEngine::DeleteConfigFiles()
{
    for (const wchar_t* suffix : {kTaskSuffix, kPlanSuffix, kGlobalSuffix, kRelateSuffix}) {
        std::wstring path;
        // One that stays keeps the imported configuration beside the
        // document that now holds it: the log says so.
        if (BuildPath(suffix, path) && PathFileExistsW(path.c_str()) && !DeleteFileW(path.c_str()))
            Notice(L"the imported file " + path + L" could not be removed (error " + std::to_wstring(GetLastError()) +
                L")");
    }
}
