#pragma once

#include "platform/win/CString.h"
#include "platform/win/DamagedFile.h"
#include "platform/win/WinTypes.h"

// A store of the user's settings or records that failed: the file, the cause
// in words (as the layer or the storage module gives it) and whether the disk
// is full.
struct tagStoreFailure
{
    CString file;
    CString why;
    bool diskFull = false;
};

// The failure after a failed file write: the thread's last error tells a
// full disk (ERROR_DISK_FULL); a cause the user can act on (a read-only file)
// is said in the user's language, any other keeps why as it was given.
tagStoreFailure StoreFailureOf(const CString& file, const CString& why);
// The same with the cause in words made from the last error (a private-profile
// write, which says no more), in the user's language.
tagStoreFailure WriteFailureOf(const CString& file);
// A write the disk refused after the call that made it returned: the file
// written on the interface thread on its way to the disk.
tagStoreFailure StoreFailureOf(const kavo::tagUnsavedFile& unsaved);
// The cause in the user's language for an error (WinError.h) the user can
// act on or understand; empty for any other.
CString KnownCauseText(DWORD error);

// What the user is shown: the translated "Failed to save the file!", the
// file, then the translated "The disk is full!" or the cause.
CString StoreFailureText(const tagStoreFailure& failure);

// The translated line that says the disk is full.
CString DiskFullText();
