/*
 * Checks the resource files of the login window: the language files must hold its messages and
 * labels, and the skin file of each language group must give the controls a usable rectangle. The
 * files are read with the profile functions from the folder named by KAVO_BIN_DIR, which must be
 * set before the tests run. The last test fixes which skin file a language number selects.
 */
#include "shell/LoginInterface.h"

#include "platform/win/CodePage.h"
#include "platform/win/Profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

CString BinFile(const std::string& name)
{
    return CString((std::string(std::getenv("KAVO_BIN_DIR")) + "/" + name).c_str());
}

CString LanguageFile(const char* name)
{
    return BinFile(std::string("Language/") + name + ".ini");
}

CString Translation(const CString& file, LPCTSTR text)
{
    wchar_t buffer[512] = {};
    // The text itself is the key, and the empty default makes a missing entry come back as an
    // empty string.
    GetPrivateProfileStringW(L"String", text, L"", buffer, 512, file);
    return CString(buffer);
}

} // namespace

TEST(LoginTexts, EveryTextIsInBothLanguageFiles)
{
    std::vector<LPCTSTR> texts = {L"IP must be written!", L"User Name can't be empty!", L"This port is overload!",
                                  L"Board select is not right!"};
    for (const tagLoginLabel& label : kLoginLabels)
        texts.push_back(label.text);
    const CString english = LanguageFile("English");
    const CString chinese = LanguageFile("Chinese");
    for (LPCTSTR text : texts) {
        EXPECT_FALSE(Translation(english, text).IsEmpty()) << CString(text).GetString();
        const CString translated = Translation(chinese, text);
        EXPECT_FALSE(translated.IsEmpty()) << CString(text).GetString();
        // A key copied unchanged into the Chinese file would pass the check for emptiness, so it
        // is caught here.
        EXPECT_NE(translated, CString(text)) << CString(text).GetString();
    }
}

TEST(LoginSkin, EveryLanguageGroupPlacesEveryControl)
{
    const struct
    {
        LPCTSTR section;
        LPCTSTR name;
    } controls[] = {
        {L"MainButtons", L"Ok"},       {L"MainButtons", L"Cancel"},   {L"MainButtons", L"SavePassword"},
        {L"MainButtons", L"AutoLogin"}, {L"MainButtons", L"Monitor1"}, {L"MainButtons", L"Monitor2"},
        {L"MainButtons", L"Monitor3"}, {L"MainButtons", L"High"},     {L"IPCombo", L"ServerIp"},
        {L"IPCombo", L"UserName"},
    };
    for (const int language : {1, 2, 3}) {
        const CString file = BinFile("Interface/" + kavo::ToNarrow(LoginSkinFile(language)));
        wchar_t size[64] = {};
        GetPrivateProfileStringW(L"MainSettings", L"MainWindow_Size", L"", size, 64, file);
        EXPECT_EQ(CString(size), CString(L"356,310")) << language;
        for (const auto& c : controls) {
            const RECT rect = CLoadBmp::ReadControlRect(c.name, c.section, file);
            EXPECT_GT(rect.right - rect.left, 0) << CString(c.name).GetString() << " " << language;
            // 310 is the window height checked above; a control reaching further down would lie
            // partly outside the window.
            EXPECT_LE(rect.bottom, 310) << CString(c.name).GetString();
        }
        for (const tagLoginLabel& label : kLoginLabels)
            EXPECT_GT(CLoadBmp::ReadControlRect(label.name, L"StaticText", file).right, 0) << label.name;
    }
}

TEST(LoginSkin, FileByLanguage)
{
    const std::vector<std::pair<int, std::wstring>> cases = {
        {1, L"Login_config_C.ini"}, {2, L"Login_config_E.ini"}, {3, L"Login_config_I.ini"},
        {4, L"Login_config_I.ini"}, {5, L"Login_config_I.ini"}, {6, L"Login_config_C.ini"},
        {7, L"Login_config_E.ini"}, {8, L"Login_config_E.ini"}};
    for (const auto& [language, file] : cases)
        EXPECT_EQ(std::wstring(LoginSkinFile(language)), file) << language;
}
