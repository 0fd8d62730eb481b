#pragma once

// The language files the build ships in its bin folder, read as the program
// reads them, with language `code` in use (1 Chinese, 2 English).

#include "core/language/InitLanguage.h"
#include "platform/win/CString.h"

#include <cstdlib>
#include <string>

inline void UseShippedLanguage(int code)
{
    CInitLanguage* language = CInitLanguage::GetInstance();
    language->SetSectionName(L"Interface");
    language->Init(CString((std::string(std::getenv("KAVO_BIN_DIR")) + "/").c_str()));
    language->SetLanguage(code);
}
