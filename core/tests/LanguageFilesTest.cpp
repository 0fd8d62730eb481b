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

// Names that are neither words nor acronyms and stand in English texts.
const std::set<std::wstring> kNames = {L"iDms", L"KavoVideoMonitor"};

// A text an English reader reads: each piece between blanks and marks is a
// word (capitalised or lower case), an acronym or number, or a name; a piece
// run together from words ("StaticMonitor1", "CruiseName") is an identifier.
bool ReadsAsWords(const std::wstring& text)
{
    static const std::wstring marks = L" \t#/-&,:;.!?()[]'\"+=<>|~_*%\x2018\x2019";
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find_first_of(marks, at);
        const std::wstring piece = text.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
        at = end == std::wstring::npos ? text.size() : end + 1;
        if (piece.empty() || kNames.count(piece))
            continue;
        const bool lowerTail = std::all_of(piece.begin() + 1, piece.end(), [](wchar_t c) { return std::iswlower(c); });
        const bool word = std::iswalpha(piece[0]) && lowerTail && !(piece[0] > 0x7F);
        const bool acronym = std::all_of(piece.begin(), piece.end(), [](wchar_t c) {
            return std::iswupper(c) || std::iswdigit(c);
        }) || (piece.size() > 1 && piece.back() == L's' && std::all_of(piece.begin(), piece.end() - 1, [](wchar_t c) {
            return std::iswupper(c) || std::iswdigit(c);
        }));
        const bool number = std::iswdigit(piece[0]) != 0;
        if (!word && !acronym && !number)
            return false;
    }
    return true;
}

// A key already written in Chinese, or an acronym, is shown as it stands in
// Chinese too.
bool ChineseAsItStands(const std::wstring& key)
{
    return std::any_of(key.begin(), key.end(), [](wchar_t c) { return c >= 0x2E80; }) ||
           std::all_of(key.begin(), key.end(), [](wchar_t c) { return std::iswupper(c) || std::iswdigit(c); });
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

TEST(LanguageFiles, EnglishGivesEveryKeyWords)
{
    const auto english = ReadStrings("English");
    ASSERT_FALSE(english.empty());
    for (const auto& [key, value] : english) {
        EXPECT_FALSE(value.empty()) << Narrow(key);
        EXPECT_EQ(Conversions(value), Conversions(key)) << Narrow(key);
        EXPECT_TRUE(ReadsAsWords(value)) << Narrow(key) << " reads \"" << Narrow(value) << "\"";
    }
    for (const std::wstring& text : CoreTexts())
        EXPECT_EQ(english.count(text), 1U) << Narrow(text);
}

// A mark that ends or parts a sentence stands apart from the word after it,
// and a bracket from the word before it: the English reads as sentences,
// whatever the key runs together ("Search is finished!Total num %d result",
// "All Files(*.*)").
TEST(LanguageFiles, EnglishMarksStandApartFromWords)
{
    for (const auto& [key, value] : ReadStrings("English")) {
        for (std::size_t at = 1; at + 1 < value.size(); ++at) {
            const bool runOn = std::wcschr(L"!?,.;", value[at]) && std::iswalpha(value[at - 1]) &&
                               std::iswalpha(value[at + 1]);
            const bool bracketed = value[at] == L'(' && std::iswalpha(value[at - 1]);
            EXPECT_FALSE(runOn || bracketed) << Narrow(key) << " reads \"" << Narrow(value) << "\"";
        }
    }
}

TEST(LanguageFiles, WordsTellTextFromIdentifiers)
{
    const struct
    {
        const wchar_t* text;
        bool words;
    } cases[] = {
        {L"System Prompt", true},       {L"failed", true},          {L"ID", true},
        {L"Stay Time (s)", true},       {L"Maker: %s", true},       {L"iDms Alarm", true},
        {L"IPCs", true},                {L"AUX1 on", true},         {L"Minutes (10-120)", true},
        {L"AlarmConfigS", false},       {L"StaticMonitor1", false}, {L"Send to Playback", true},
        {L"CruiseName", false},         {L"ManuFac:%s", false},     {L"\x6293\x56FE", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadsAsWords(c.text), c.words) << Narrow(c.text);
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
        if (!ChineseAsItStands(key)) {
            EXPECT_NE(found->second, key) << std::string(key.begin(), key.end());
        }
        EXPECT_LE(found->second.size(), 299U);
    }
}

} // namespace
