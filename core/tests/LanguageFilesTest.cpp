#include "core/context/SplashSteps.h"
#include "core/language/ErrorTables.h"
#include "platform/win/CString.h"
#include "platform/win/Profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <map>
#include <set>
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

// Keys written as words run together, with no capital to mark them: they are
// identifiers all the same and get a readable text.
const std::set<std::wstring> kRunTogetherKeys = {L"Loginout", L"Devicelist", L"playbysub"};
// Title pieces joined around a screen's name ("Tv" + name + "Info"): they
// carry the spaces the joined title needs.
const std::set<std::wstring> kTitlePieceKeys = {L"Tv", L"Info"};
// The calendar's weekday headers ("One" is Monday, "Seven" Sunday): keys read
// as the days' short names.
const std::set<std::wstring> kDayNameKeys = {L"One", L"Two", L"Three", L"Four", L"Five", L"Six", L"Seven"};

// A key that already reads as text: a phrase, or one plain word (no inner
// capital, digit, underscore or other mark of an identifier).
bool IsPlainText(const std::wstring& key)
{
    if (key.find(L' ') != std::wstring::npos)
        return true;
    if (key.empty() || !std::iswalpha(key[0]) || kRunTogetherKeys.count(key) || kTitlePieceKeys.count(key) ||
        kDayNameKeys.count(key))
        return false;
    return std::all_of(key.begin() + 1, key.end(), [](wchar_t c) { return std::iswlower(c) != 0; });
}

// The printf conversions of a text, in order: a translation must keep them.
std::wstring Conversions(const std::wstring& text)
{
    std::wstring found;
    for (std::size_t at = text.find(L'%'); at != std::wstring::npos && at + 1 < text.size();
         at = text.find(L'%', at + 2))
        found += text.substr(at, 2);
    return found;
}

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

TEST(LanguageFiles, EnglishKeepsPlainTextsAndReadsEveryIdentifier)
{
    const auto english = ReadStrings("English");
    ASSERT_FALSE(english.empty());
    for (const auto& [key, value] : english) {
        EXPECT_FALSE(value.empty()) << Narrow(key);
        EXPECT_EQ(Conversions(value), Conversions(key)) << Narrow(key);
        if (IsPlainText(key)) {
            EXPECT_EQ(value, key) << Narrow(key);
        }
    }
    for (const std::wstring& text : CoreTexts())
        EXPECT_EQ(english.count(text), 1U) << Narrow(text);
}

TEST(LanguageFiles, KeysTellPlainTextFromIdentifiers)
{
    const struct
    {
        const wchar_t* key;
        bool plain;
    } cases[] = {
        {L"System Prompt", true},   {L"Favorite", true},         {L"failed", true},
        {L"AlarmConfigS", false},   {L"PlaybackS", false},       {L"StaticMonitor1", false},
        {L"send_to_playback", false}, {L"ManuFac:%s", false},    {L"Loginout", false},
        {L"ID", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPlainText(c.key), c.plain) << Narrow(c.key);
}

// Captions drawn in fixed boxes: the device panel's side titles and the state
// panel's section labels are 52 pixels wide and cut a text of ten characters
// ("DeviceLis").
TEST(LanguageFiles, EnglishSideTitlesFitTheirBox)
{
    const auto english = ReadStrings("English");
    for (const wchar_t* key : {L"DeviceList", L"Favorite", L"History", L"DevShowRecord", L"DevShowDetect",
                               L"DevShowCover", L"DevShowLoss", L"DevShowExternal"}) {
        const auto found = english.find(key);
        ASSERT_NE(found, english.end()) << Narrow(key);
        EXPECT_LE(found->second.size(), 9U) << Narrow(key);
    }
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
