#pragma once

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

// Where the running program lies. Every file the client reads or writes is
// placed from `folder`. On this platform there is no drive: `drive` is empty
// and `folder` equals `directory`.
struct ModulePathInfo
{
    CString fullPath;
    CString folder;     // ends with the separator
    CString drive;
    CString directory;  // leading and trailing separator
    CString fileName;   // without extension
    CString extension;  // with its dot, empty when none
};

// The process-wide description, computed once; callers copy it.
const ModulePathInfo& GetModulePathInfo(HINSTANCE instance);

// Splits a program path into the six parts; both "/" and "\" separate.
ModulePathInfo SplitModulePath(const CString& fullPath);
