#pragma once

// Start-up steps whose failure ends the program. Each failure is told to the
// user through a message box (and on stderr, for a log), and the program ends
// with a non-zero status instead of leaving silently as if all went well.

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <vector>

// Reads the world the device service plays: the file after "--world" when
// the command line names one, else the default world beside the program.
// On failure error holds one line naming the file and the problem.
bool LoadStartupWorld(const std::vector<CString>& args, CString* error);

// Connects to the database file; on failure error names the file, which is
// left as it was.
bool OpenStartupDatabase(const CString& path, HANDLE* database, CString* error);

// Shows text in an error box and writes it on stderr.
void ReportStartupFailure(const CString& text);

// Makes this process the one writer of the files kept in folder (the lock of
// FolderLock.h), asked before anything is written there. When the program
// already runs in folder, or the lock's file cannot be used, a box says so in
// the folder's language and false is returned: this copy ends, and the one
// that runs keeps its files untouched.
bool ClaimProgramFolder(const CString& folder);

// Removes the downloads and copies left unfinished under the download folder
// when the program last ended during them (killed, or the machine stopped);
// returns the files removed.
std::vector<CString> RemoveUnfinishedDownloads(const CString& downloadFolder);
// Tells the user, in one box over owner, which unfinished downloads were
// removed; nothing when none were.
void TellUnfinishedDownloads(const std::vector<CString>& removed, HWND owner);

// The crash handler leaves a notice beside the program when it ends on a
// fatal signal, since the crashing program can show nothing. At the next
// start the user is told, in one box, that the program ended abnormally and
// where its memory dump lies; the notice goes once told. A notice that does
// not read as one is told on stderr only and removed (something other than a
// file at its name is left as it stands).
void TellLastCrash(const CString& programPath);
