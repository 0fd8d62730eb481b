/*
 * Looks up each text key in section "String" of the English and the Chinese language file, and
 * names the key that either of them lacks. The environment variable KAVO_BIN_DIR must be set to
 * the folder that holds "Language".
 */
#include "platform/win/CString.h"
#include "platform/win/Profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

bool HasText(const char* language, const wchar_t* key)
{
    const std::string path = std::string(std::getenv("KAVO_BIN_DIR")) + "/Language/" + language + ".ini";
    wchar_t value[300] = {};
    // A missing key or file gives back the default, the single character 1, so a key with an empty
    // text still counts as present.
    GetPrivateProfileStringW(L"String", key, L"\x01", value, 300, CString(path.c_str()));
    return value[0] != L'\x01';
}

} // namespace

TEST(FavoriteTexts, EveryTextOfTheFavouritesHistoryAndChooserIsInBothLanguageFiles)
{
    for (const wchar_t* key :
         {L"Favorite", L"History", L"CreatFolder", L"Rename", L"Delete", L"ClearAll", L"NewFolder",
          L"The same name is exist!", L"Select Favorit Folder", L"CurWnd", L"ShowWnd", L"AllWnd", L"name:",
          L"Select Folder:", L"OK", L"Exit", L"The length of name must between 1 - 63!",
          L"Exist same name, do you want to replace this?", L"Failed to save the file!",
          L"The file is damaged and is kept as it was!", L"The folder does not exist any more!"}) {
        EXPECT_TRUE(HasText("English", key)) << CStringA(key).GetString();
        EXPECT_TRUE(HasText("Chinese", key)) << CStringA(key).GetString();
    }
}
