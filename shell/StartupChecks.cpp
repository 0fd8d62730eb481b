/*
 * Runs the checks a start depends on and tells the user what the last run left behind. The load
 * and open steps hand their error text back to the caller, while the folder claim shows its own
 * box and answers only with a bool. Removing cut-short downloads and telling of them are two
 * calls, joined by the list of paths the first returns. A crash notice is read, told and then
 * deleted in one call.
 */
#include "shell/StartupChecks.h"

#include "core/language/InitLanguage.h"
#include "platform/crashdump/CrashHandler.h"
#include "platform/crashdump/CrashNotice.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/sqlite/VLXSQLite.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "platform/win/FolderLock.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ProgramFolder.h"
#include "playback/DownloadQueueCopy.h"

#include <cstdio>
#include <string>

bool LoadStartupWorld(const std::vector<CString>& args, CString* error)
{
    // Stays empty when no file is named; with several "--world" the last one wins, as the loop
    // runs on.
    std::string path;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != L"--world")
            continue;
        if (i + 1 >= args.size()) {
            *error = L"--world needs a world file";
            return false;
        }
        path = kavo::ToNarrow(args[i + 1].GetString());
    }
    if (path.empty()) {
        // A world that is already there is kept when the command line names none; a named file is
        // loaded in any case.
        if (DorvanWorld())
            return true;
        path = DorvanDefaultWorldPath();
    }
    std::string problem;
    if (DorvanLoadWorld(path, &problem))
        return true;
    *error = CString(kavo::ToWide(problem).c_str());
    return false;
}

bool OpenStartupDatabase(const CString& path, HANDLE* database, CString* error)
{
    *database = HANDLE();
    const std::string ansi = kavo::ToNarrow(path.GetString());
    const int rc = kavo_SQLite_Connect(ansi.c_str(), database);
    // Both are asked: a code of 0 or more without a handle counts as failure too, and the caller
    // then gets an empty handle.
    if (rc >= 0 && *database)
        return true;
    *database = HANDLE();
    error->Format(L"%s cannot be opened as a database (code %d); it is left as it was", path.GetString(), rc);
    return false;
}

void ReportStartupFailure(const CString& text)
{
    std::fprintf(stderr, "%s\n", kavo::ToNarrow(text.GetString()).c_str());
    MessageBox(nullptr, text, L"KavoVideoMonitor", MB_OK | MB_ICONERROR);
}

bool ClaimProgramFolder(const CString& folder)
{
    const std::filesystem::path path = kavo::NativePath(folder);
    kavo::SetProgramFolder(path);
    std::string problem;
    const kavo::FolderLock lock = kavo::LockProgramFolder(path, &problem);
    if (lock == kavo::FolderLock::Taken)
        return true;
    // Read only: the texts of the folder's language.
    CInitLanguage::GetInstance()->InitFromConfig(folder);
    CString text;
    // Held means another copy runs here; any other value but Taken is told as a lock file that
    // cannot be used, with the problem's text.
    if (lock == kavo::FolderLock::Held) {
        text = LangText(L"The program already runs in this folder; this copy ends:") + L"\n" + folder;
    } else {
        text = LangText(L"The lock file of the program folder cannot be used; the program ends:") + L"\n" +
               kavo::WidePath(path / kavo::kFolderLockName) + L": " + CString(kavo::ToWide(problem).c_str());
    }
    std::fprintf(stderr, "%s\n", kavo::ToNarrow(text.GetString(), CP_UTF8).c_str());
    MessageBox(nullptr, text, LangText(L"System Prompt"), MB_OK | MB_ICONERROR);
    return false;
}

std::vector<CString> RemoveUnfinishedDownloads(const CString& downloadFolder)
{
    std::vector<CString> removed;
    for (const std::filesystem::path& part : CDownloadCopy::RemoveStaleParts(kavo::NativePath(downloadFolder)))
        removed.push_back(kavo::WidePath(part));
    return removed;
}

void TellUnfinishedDownloads(const std::vector<CString>& removed, HWND owner)
{
    if (removed.empty())
        return;
    // The box stays on the screen: a long list ends with "...".
    constexpr std::size_t kShownNames = 10;
    CString text = LangText(L"Downloads cut short when the program last ended were removed:");
    // Runs one step past the ten names to add the dots: 12 files give ten names and "...", exactly
    // 10 give no dots.
    for (std::size_t i = 0; i < removed.size() && i <= kShownNames; ++i) {
        const CString& path = removed[i];
        // Without a slash ReverseFind gives -1, so Mid(0) keeps the whole text.
        text += L"\n" + (i < kShownNames ? path.Mid(path.ReverseFind(L'/') + 1) : CString(L"..."));
    }
    MessageBox(owner, text, LangText(L"System Prompt"), MB_OK | MB_ICONINFORMATION);
}

void TellLastCrash(const CString& programPath)
{
    const std::string path = CrashNoticePathFor(kavo::NativePath(programPath).string());
    tagCrashNotice notice;
    const CrashNoticeState state = ReadCrashNotice(path, &notice);
    if (state == CrashNoticeState::None)
        return;
    if (state == CrashNoticeState::Damaged) {
        const bool removed = RemoveCrashNotice(path);
        std::fprintf(stderr, "%s does not read as a crash notice; it is %s\n", path.c_str(),
                     removed ? "removed" : "left as it stands");
        return;
    }
    CString text = LangText(L"The System program has been abnomal");
    if (!notice.dumpPath.empty())
        text += L"\n" + LangText(L"Memory dump:") + L" " + kavo::WidePath(std::filesystem::path(notice.dumpPath));
    MessageBox(nullptr, text, LangText(L"System Prompt"), MB_OK | MB_ICONERROR);
    // Deleted only after the box is closed, so a start that ends while it is open tells of the
    // crash again.
    RemoveCrashNotice(path);
}
