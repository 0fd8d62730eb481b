// Every text the program shows has an entry in the English and the Chinese
// language file, so neither operator meets a raw key. The keys are read from
// the resource script and from the sources, so a new text without its lines
// fails here with the key and the file to add it to.

#include "shell/tests/TextKeySources.h"

#include "core/logs/LogTables.h"
#include "platform/win/CodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cctype>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

namespace {

// Literals that stand in tables of translated texts without being shown:
// skin entry names of the buttons whose captions or tips the same rows carry,
// the choices of the serial port (shown as they stand), the list controls'
// skin colour names and the parameter names of the device service's log lines.
const std::set<std::wstring> kNotShown = {
    // skin entries of the bottom bar, the layout picker and the window menu
    L"FromOne", L"Emp", L"Twentyfive", L"Thirtysix", L"Sixtyfour", L"Eight", L"Nine", L"Ten", L"Thirteen",
    L"Sixteen", L"Twenty", L"TwentyFive", L"ThirtySix", L"SixtyFour", L"Hundred", L"HundredScreen", L"OneW",
    L"FourW", L"SixW", L"EightW", L"NineW", L"TenW", L"ThirteenW", L"SixteenW", L"TwentyW", L"TwentyFiveW",
    L"ThirtySixW", L"SixtyFourW", L"HundredW", L"Full", L"Pic", L"Out", L"Orient", L"Wall", L"Fav", L"PlayPb",
    L"Change", L"License",
    L"ManageBottom", L"ManageList", L"ManageQuit", L"Manageclose", L"Managelastrelate",
    // skin entries of the login window, the per-window tool bar and the right strip
    L"StaticIp", L"MonitorState", L"Monitor1", L"Monitor2", L"Monitor3", L"Pb", L"Face", L"TreeList",
    // skin entries of the map window's buttons that keep to its edges
    L"mapfull", L"hide",
    // skin entries of the remote keypad, and the captions it shows as they stand
    L"Zero", L"EnterNumber", L"Left", L"Right", L"Esc", L"Enter",
    // serial port choices
    L"NONE", L"ODD", L"EVEN", L"MARK", L"SPACE",
    // skin colour names
    L"AlarmPlanInfoListCtrl", L"AlarmConfigInfoListCtrl",
    // log line parameters
    L"File", L"Num", L"RecordFile", L"Text", L"ProjectName", L"RecordSource", L"StatChange",
    L"Real Capture Pic", L"Pb Capture Pic",
};

std::wstring Folded(std::wstring text)
{
    while (!text.empty() && std::iswspace(text.back()))
        text.pop_back();
    while (!text.empty() && std::iswspace(text.front()))
        text.erase(text.begin());
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

std::string Utf8(const std::wstring& text)
{
    return kavo::ToNarrow(text, CP_UTF8);
}

class LanguageKeys : public ::testing::TestWithParam<const char*>
{
};

TEST_P(LanguageKeys, EveryShownTextHasAnEntry)
{
    const std::filesystem::path file =
        std::filesystem::path(std::getenv("KAVO_BIN_DIR")) / "Language" / (std::string(GetParam()) + ".ini");
    const auto strings = ReadLanguageStrings(file);
    ASSERT_FALSE(strings.empty()) << file;
    TextKeyMap keys = ResourceTextKeys();
    keys.merge(SourceTextKeys(KAVO_SOURCE_DIR, kNotShown));
    EXPECT_GT(keys.size(), 500U);
    for (const auto& [key, where] : keys) {
        const auto found = strings.find(Folded(key));
        EXPECT_TRUE(found != strings.end() && !found->second.empty())
            << "res/Language/" << GetParam() << ".ini lacks \"" << Utf8(key) << "\" (shown by " << where << ")";
    }
}

// Every operation the device service writes into a log line names its row in
// the log window: through the operation table, or by its own entry here.
TEST_P(LanguageKeys, EveryLoggedOperationHasItsWording)
{
    const std::filesystem::path file =
        std::filesystem::path(std::getenv("KAVO_BIN_DIR")) / "Language" / (std::string(GetParam()) + ".ini");
    const auto strings = ReadLanguageStrings(file);
    std::set<std::string> known;
    int rows = 0;
    const tagLogOperation* table = LogOperations(&rows);
    for (int i = 0; i < rows; ++i)
        known.insert(Utf8(table[i].op));
    int count = 0;
    const std::regex literal(R"re("([A-Za-z][A-Za-z_ ]*)")re");
    for (const auto& source :
         std::filesystem::directory_iterator(std::filesystem::path(KAVO_SOURCE_DIR) / "platform" / "dorvan")) {
        if (source.path().extension() != ".cpp")
            continue;
        std::ifstream in(source.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::size_t at = text.find("Log("); at != std::string::npos; at = text.find("Log(", at + 4)) {
            if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_'))
                continue;
            const std::string call = text.substr(at, text.find(';', at) - at);
            // The operation is the call's first argument: the literals before its first comma outside them.
            const std::string first = call.substr(0, call.find(", "));
            for (std::sregex_iterator it(first.begin(), first.end(), literal), end; it != end; ++it) {
                const std::string op = (*it)[1].str();
                if (known.count(op) || op.rfind("Dorvan", 0) == 0)
                    continue;
                ++count;
                const auto found = strings.find(Folded(kavo::ToWide(op)));
                EXPECT_TRUE(found != strings.end() && !found->second.empty())
                    << "res/Language/" << GetParam() << ".ini lacks \"" << op << "\" (logged by "
                    << source.path().filename().string() << ")";
            }
        }
    }
    EXPECT_GT(count, 10);
}

// Texts that stand on the screen together name different things, in every
// language: the bar's "Monitor" button, which opens the task and plan menu,
// beside the panel titled "Monitor Scheme" (before, both read the same in
// Chinese).
TEST_P(LanguageKeys, TextsShownTogetherReadApart)
{
    const std::filesystem::path file =
        std::filesystem::path(std::getenv("KAVO_BIN_DIR")) / "Language" / (std::string(GetParam()) + ".ini");
    const auto strings = ReadLanguageStrings(file);
    const std::pair<const wchar_t*, const wchar_t*> together[] = {{L"Monitor", L"MonitorProject"}};
    for (const auto& [one, other] : together) {
        const auto first = strings.find(Folded(one));
        const auto second = strings.find(Folded(other));
        ASSERT_TRUE(first != strings.end() && second != strings.end()) << Utf8(one) << ", " << Utf8(other);
        EXPECT_NE(first->second, second->second) << Utf8(one) << " and " << Utf8(other) << " both read \""
                                                 << Utf8(first->second) << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedFiles, LanguageKeys, ::testing::Values("English", "Chinese"));

} // namespace
