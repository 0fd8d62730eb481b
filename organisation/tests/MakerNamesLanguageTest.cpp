// The device tip names a device's maker by the translation of its maker code:
// every shipped language file carries a name for each code the tip shows
// (English keeps the code itself, as it keeps every plain lower-case text).

#include "platform/win/CString.h"
#include "platform/win/CodePage.h"
#include "platform/win/Profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(MakerNames, EveryLanguageFileNamesEveryMakerCode)
{
    const wchar_t* const codes[] = {L"dahua", L"hik", L"blue", L"axdh", L"axhk", L"dali",
                                    L"zl",    L"xm",  L"bk",   L"qy",   L"tvt"};
    for (const char* language : {"English", "Chinese"}) {
        const std::string path = std::string(std::getenv("KAVO_BIN_DIR")) + "/Language/" + language + ".ini";
        for (const wchar_t* code : codes) {
            wchar_t name[64] = {};
            GetPrivateProfileStringW(L"String", code, L"", name, 64, CString(path.c_str()));
            EXPECT_STRNE(name, L"") << language << " has no name for maker code " << static_cast<const char*>(CW2A(code));
            if (std::string(language) != "English") {
                EXPECT_STRNE(name, code) << language << " shows the raw maker code "
                                         << static_cast<const char*>(CW2A(code));
            }
        }
    }
}

}  // namespace
