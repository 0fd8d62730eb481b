/*
 * Checks that the texts used by the log have entries in the English and Chinese language files.
 * One helper loads the String section of a file into a map, another gathers fixed texts, operation
 * names, failure texts and the keys of the lookup functions. The test then looks up the gathered
 * texts in both maps.
 */
#include "core/logs/LogTables.h"
#include "platform/win/CString.h"
#include "platform/win/Profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::wstring, std::wstring> ReadStrings(const char* name)
{
    // KAVO_BIN_DIR must be set in the environment, since a std::string cannot be made from the
    // null that getenv returns otherwise.
    const std::string path = std::string(std::getenv("KAVO_BIN_DIR")) + "/Language/" + name + ".ini";
    std::vector<wchar_t> buffer(1 << 20);
    GetPrivateProfileSectionW(L"String", buffer.data(), static_cast<DWORD>(buffer.size()), CString(path.c_str()));
    std::map<std::wstring, std::wstring> strings;
    // The section arrives as zero-terminated "key=value" strings, one after another, and an empty
    // string ends the list. The buffer starts zeroed, so a section that yields nothing gives an
    // empty map.
    for (const wchar_t* line = buffer.data(); *line; line += std::wcslen(line) + 1) {
        const std::wstring entry(line);
        // Splitting at the first equals sign keeps later ones in the value: "a=b=c" becomes key
        // "a" with value "b=c".
        const std::size_t equals = entry.find(L'=');
        if (equals != std::wstring::npos)
            strings[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    return strings;
}

// Every text the log intake shows or stores.
std::vector<std::wstring> LogTexts()
{
    std::vector<std::wstring> texts = {
        L"Par", L"Error", L"FileName", L"filelength", L"Bite", L"IPAddress", L"Port", L"UserName", L"Number",
        L"time", L"Goto", L"Url", L"cardNo", L"Record Source", L"RecordType", L"Record file name", L"AlarmType",
        L"Text info", L"Telephone", L"Change info", L"TaskName", L"PlanName", L"ConfigName", L"LinkProjectName",
        L"Device", L"Channel", L"Nothing", L"Main window number", L"Playback window number", L"Map window number",
        L"Relate window number", L"Slice window", L"Play window", L"Full map window number", L"IP:",
        L"Port:9000 and user:"};
    int count = 0;
    const tagLogOperation* operations = LogOperations(&count);
    for (int i = 0; i < count; ++i)
        texts.emplace_back(operations[i].text);
    const wchar_t* const* failures = LogFailureTexts(&count);
    for (int i = 0; i < count; ++i)
        texts.emplace_back(failures[i]);
    for (int value = 0; value < 10; ++value) {
        for (const wchar_t* key : {LogRecordSourceKey(value), LogRecordTypeKey(value), LogAlarmTypeKey(value),
                                   LogStatChangeKey(value)}) {
            // A value without a key in one of the four lookups gives null, which cannot be made
            // into a string.
            if (key)
                texts.emplace_back(key);
        }
    }
    return texts;
}

} // namespace

TEST(LogTexts, EveryTextIsInBothLanguageFiles)
{
    const auto english = ReadStrings("English");
    const auto chinese = ReadStrings("Chinese");
    for (const std::wstring& text : LogTexts()) {
        const std::string shown(text.begin(), text.end());
        auto it = english.find(text);
        // Stops the test at the first missing text, because the next check reads through the
        // iterator.
        ASSERT_NE(it, english.end()) << shown;
        EXPECT_FALSE(it->second.empty()) << shown;
        EXPECT_EQ(chinese.count(text), 1U) << shown;
    }
}
