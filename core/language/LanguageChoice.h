#pragma once

// The language the next start takes: "Solution" of section "Interface" in
// "KSoft_Config.ini", which the start-up reads (its leading number) to choose
// the language. Chosen in the local settings and in the bar's Language menu;
// the language in use changes only at the next start.

#include "core/language/StoreFailure.h"
#include "platform/win/CString.h"

#include <optional>

// The code at the start of "Solution" when it is 1 to 8, else running (the
// code of the language in use).
int ReadLanguageChoice(const CString& configIni, int running);

// Writes the code: nothing when it is on the disk, else the file and why.
std::optional<tagStoreFailure> WriteLanguageChoice(const CString& configIni, int language);
