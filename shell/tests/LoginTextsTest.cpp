/*
 * Checks the login window's messages and labels in the language files under KAVO_BIN_DIR, which
 * must be set: the English file has to repeat each key word for word, the Chinese one to hold a
 * different text.
 */
#include "shell/LoginInterface.h"

#include "platform/win/Profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

CString LanguageFile(const char* name)
{
    return CString((std::string(std::getenv("KAVO_BIN_DIR")) + "/Language/" + name + ".ini").c_str());
}

CString Translation(const CString& file, LPCTSTR text)
{
    wchar_t buffer[512] = {};
    // A missing key yields the empty default, which fails the check in either language.
    GetPrivateProfileStringW(L"String", text, L"", buffer, 512, file);
    return CString(buffer);
}

} // namespace

TEST(LoginTexts, EveryTextIsInBothLanguageFiles)
{
    std::vector<LPCTSTR> texts = {L"IP must be written!", L"User Name can't be empty!", L"This port is overload!",
                                  L"Board select is not right!"};
    // Taking the labels from the table means that one added there is checked without a change
    // here.
    for (const tagLoginLabel& label : kLoginLabels)
        texts.push_back(label.text);
    const CString english = LanguageFile("English");
    const CString chinese = LanguageFile("Chinese");
    for (LPCTSTR text : texts) {
        EXPECT_EQ(Translation(english, text), CString(text)) << CString(text).GetString();
        const CString translated = Translation(chinese, text);
        EXPECT_FALSE(translated.IsEmpty()) << CString(text).GetString();
        EXPECT_NE(translated, CString(text)) << CString(text).GetString();
    }
}
