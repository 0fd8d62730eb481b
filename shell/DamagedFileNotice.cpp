/*
 * Carries reports about unreadable, unsaved or misplaced files from the thread that found them to
 * message boxes on the interface thread. The installed callbacks turn each report into a notice,
 * put it in a list guarded by g_lock and post a message to the window. ShowDamagedFileNotices then
 * empties the list and shows one box per notice. ShowFilesLostAtEnd uses neither the list nor the
 * window, so it works after the windows are gone.
 */
#include "shell/DamagedFileNotice.h"

#include "core/base/FilesLostAtEnd.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "core/language/StoreFailure.h"
#include "platform/win/CodePage.h"
#include "platform/win/DamagedFile.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ProgramFolder.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

enum class NoticeKind
{
    KeptAside,
    NotAFile,
    NotSaved,
    RecordsNotStored,
    LeadsOutside
};

// One box still to show: what it tells and the lines that follow its text.
// Translated on the interface thread.
struct tagNotice
{
    NoticeKind kind;
    std::vector<std::string> lines;
    // Told in the user's language after the lines.
    bool diskFull = false;
    // A cause known in the user's language (WinError.h) takes the place of
    // the last line.
    unsigned error = 0;
};

CString TextOf(NoticeKind kind)
{
    switch (kind) {
    case NoticeKind::NotAFile:
        return LangText(L"A file could not be read; it is not a regular file and was left as it is:");
    case NoticeKind::NotSaved:
        return LangText(L"A file could not be saved; the changes are kept only until the program ends:");
    case NoticeKind::RecordsNotStored:
        return LangText(L"Records could not be stored; they are kept only until the program ends:");
    case NoticeKind::LeadsOutside:
        return LangText(
            L"A folder of the program is a link to a folder outside the program folder; nothing is written there:");
    // Shares the return below the switch, which also gives the function a result for a value
    // outside the enumeration.
    case NoticeKind::KeptAside:
        break;
    }
    return LangText(L"A file could not be read; it was kept as");
}

std::mutex g_lock;
std::vector<tagNotice> g_notices;

// Runs on the reporting thread. The notice is in the list before the message is posted, so the
// handler finds it there, and posting does not wait for the box to be answered.
void Queue(HWND window, tagNotice notice)
{
    {
        std::lock_guard lock(g_lock);
        g_notices.push_back(std::move(notice));
    }
    PostMessageW(window, WM_KAVO_DAMAGED_FILES, 0, 0);
}

} // namespace

void InstallDamagedFileNotice(HWND window)
{
    // Clearing all three callbacks keeps later reports from posting to a window that is going
    // away.
    if (!window) {
        kavo::SetDamagedFileNotice(nullptr);
        kavo::SetUnsavedFileNotice(nullptr);
        kavo::SetOutsideFolderNotice(nullptr);
        return;
    }
    // No copy: what stood at the file's name was no regular file.
    kavo::SetDamagedFileNotice([window](const std::filesystem::path& file, const std::filesystem::path& copy) {
        Queue(window, copy.empty() ? tagNotice{NoticeKind::NotAFile, {file.string()}}
                                   : tagNotice{NoticeKind::KeptAside, {copy.string()}});
    });
    kavo::SetUnsavedFileNotice([window](const kavo::tagUnsavedFile& unsaved) {
        // The reason goes last because ShowDamagedFileNotices may replace the last line with a
        // translated cause; the file name before it stays.
        Queue(window, {unsaved.records ? NoticeKind::RecordsNotStored : NoticeKind::NotSaved,
                       {unsaved.file.string(), unsaved.why}, unsaved.diskFull, unsaved.error});
    });
    kavo::SetOutsideFolderNotice([window](const std::filesystem::path& folder, const std::filesystem::path& leadsTo) {
        Queue(window, {NoticeKind::LeadsOutside, {folder.string() + " -> " + leadsTo.string()}});
    });
}

void ShowDamagedFileNotices()
{
    std::vector<tagNotice> notices;
    {
        std::lock_guard lock(g_lock);
        // Taking the whole list at once frees the lock before any box opens, so reporting threads
        // do not wait for the user. Several reports may be shown by one message; the messages left
        // over then find an empty list and show nothing.
        notices.swap(g_notices);
    }
    for (const tagNotice& notice : notices) {
        CString text = TextOf(notice.kind);
        const CString known = KnownCauseText(notice.error);
        // For the lines "a.ini" and "write error" with a known cause, the box shows "a.ini" and
        // then the known cause; without one, both lines appear as they were reported.
        for (std::size_t i = 0; i < notice.lines.size(); ++i)
            text += L"\n" + (i + 1 == notice.lines.size() && !known.IsEmpty()
                                 ? known
                                 : CString(kavo::ToWide(notice.lines[i], CP_UTF8).c_str()));
        if (notice.diskFull)
            text += L"\n" + DiskFullText();
        AfxMessageBox(text, MB_OK | MB_ICONWARNING);
    }
}

void ShowFilesLostAtEnd(const std::vector<kavo::tagUnsavedFile>& lost)
{
    // What the windows' own last saves could not write comes first; a file
    // the disk also refused to the last is told once.
    std::vector<kavo::tagUnsavedFile> told = TakeFilesLostAtEnd();
    // Compares by file path against the growing list, so a repeat within lost is dropped too and
    // the earlier report keeps its reason.
    for (const kavo::tagUnsavedFile& unsaved : lost)
        if (std::none_of(told.begin(), told.end(), [&](const auto& kept) { return kept.file == unsaved.file; }))
            told.push_back(unsaved);
    for (const kavo::tagUnsavedFile& unsaved : told) {
        const tagStoreFailure failure = StoreFailureOf(unsaved);
        AfxMessageBox(LangText(L"A file could not be saved before the program ended; its changes are lost:") +
                          L"\n" + failure.file + L"\n" + (failure.diskFull ? DiskFullText() : failure.why),
                      MB_OK | MB_ICONWARNING);
    }
}
