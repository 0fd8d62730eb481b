#include "core/ErrorTables.h"
#include "core/SplashSteps.h"
#include "platform/win/CString.h"
#include "platform/win/Profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// The "String" section of a shipped language file as key -> value.
std::map<std::wstring, std::wstring> ReadStrings(const char* name)
{
    const std::string path = std::string(std::getenv("KAVO_BIN_DIR")) + "/Language/" + name + ".ini";
    const CString file(path.c_str());
    std::vector<wchar_t> buffer(1 << 20);
    GetPrivateProfileSectionW(L"String", buffer.data(), static_cast<DWORD>(buffer.size()), file);
    std::map<std::wstring, std::wstring> strings;
    for (const wchar_t* line = buffer.data(); *line; line += std::wcslen(line) + 1) {
        const std::wstring entry(line);
        const std::size_t equals = entry.find(L'=');
        if (equals != std::wstring::npos)
            strings[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    return strings;
}

// Every text the core shows.
std::vector<std::wstring> CoreTexts()
{
    std::vector<std::wstring> texts = {L"System Prompt", L"iDmsAlarm"};
    for (const tagErrorText& row : ServerErrorTable) {
        if (*row.text)
            texts.emplace_back(row.text);
    }
    for (LPCTSTR text : ClientMessageTable)
        texts.emplace_back(text);
    texts.emplace_back(PlaybackBusyTable[0].text);
    texts.emplace_back(DownloadBusyTable[0].text);
    for (LPCTSTR text : SplashStepTexts)
        texts.emplace_back(text);
    for (LPCTSTR text : {L"PasteAlarm", L"CameraNoiseAlarm", L"PlateKnownAlarm"})
        texts.emplace_back(text);
    return texts;
}

TEST(LanguageFiles, EnglishMapsEveryTextToItself)
{
    const auto english = ReadStrings("English");
    ASSERT_FALSE(english.empty());
    for (const auto& [key, value] : english)
        EXPECT_EQ(key, value);
    for (const std::wstring& text : CoreTexts())
        EXPECT_EQ(english.count(text), 1U) << std::string(text.begin(), text.end());
}

TEST(LanguageFiles, ChineseTranslatesEveryEnglishText)
{
    const auto english = ReadStrings("English");
    const auto chinese = ReadStrings("Chinese");
    EXPECT_EQ(chinese.size(), english.size());
    for (const auto& [key, value] : english) {
        const auto found = chinese.find(key);
        ASSERT_NE(found, chinese.end()) << std::string(key.begin(), key.end());
        EXPECT_FALSE(found->second.empty());
        EXPECT_NE(found->second, key) << std::string(key.begin(), key.end());
        EXPECT_LE(found->second.size(), 299U);
    }
}

} // namespace
