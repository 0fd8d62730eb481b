#pragma once

#include "platform/win/DamagedFile.h"
#include "platform/win/WinTypes.h"

#include <vector>

// Tells the user that a file of theirs could not be read and was kept aside
// before a save could write over it (or left as it stood, when it was no
// regular file), that a file could not be saved, that records could not be
// stored (with a line of its own when the disk is full), and that a folder of
// the program leads outside it, so nothing of the program's is written there.
// The layer reports it on whatever thread found it; the notice is queued and
// the main window (window, null to stop) shows one box per file on the
// interface thread.
void InstallDamagedFileNotice(HWND window);
void ShowDamagedFileNotices();
// At the program's end, once its windows are gone: one box for each file
// whose changes could not be saved before it ended, those the windows' own
// last saves could not write (FilesLostAtEnd.h) first.
void ShowFilesLostAtEnd(const std::vector<kavo::tagUnsavedFile>& lost);
