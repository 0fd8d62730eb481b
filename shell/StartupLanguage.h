#pragma once

#include "platform/win/CString.h"

// The start-up's choice of language: the language of "KSoft_Config.ini" in
// the program folder, or English as a whole when its file is missing or
// unusable. An unusable language file (the chosen one or the English one) is
// moved aside whole, so the next start neither finds it nor tells of it
// again, and the user is told once, in one box: which file, what was wrong
// with it, where it now lies, and that the program goes on in English.
void ChooseStartupLanguage(const CString& programFolder);
