/*
 * Looks up each text key in the English and Chinese language files and fails for a key that either
 * file lacks.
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
    // The default is a character 1, so a missing key or an unreadable file gives that back and
    // counts as absent, while a key with an empty value still counts as present.
    GetPrivateProfileStringW(L"String", key, L"\x01", value, 300, CString(path.c_str()));
    return value[0] != L'\x01';
}

} // namespace

TEST(DevStateTexts, EveryTextOfTheStateListAndLampPanelIsInBothLanguageFiles)
{
    for (const wchar_t* key : {L"DeviceState", L"Devicelist", L"Type", L"OuterAlarm", L"MaLiuInfo", L"Moving Detect",
                               L"Video Cover", L"VideoCover", L"Video Lose", L"DevShowRecord", L"DevShowDetect",
                               L"DevShowCover", L"DevShowLoss", L"DevShowExternal", L"NotDevice"}) {
        EXPECT_TRUE(HasText("English", key)) << CStringA(key).GetString();
        EXPECT_TRUE(HasText("Chinese", key)) << CStringA(key).GetString();
    }
}
