// Every text the program shows has an entry in the English and the Chinese
// language file, so neither operator meets a raw key. The keys are read from
// the resource script and from the sources, so a new text without its lines
// fails here with the key and the file to add it to.

#include "shell/tests/TextKeySources.h"

#include "core/logs/LogTables.h"
#include "platform/win/CodePage.h"

#include "platform/dorvan/DorvanLogOps.h"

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

// Every operation the device service or the request door may write into a
// log line names its row in the log window through the operation table, whose
// wording the language file holds.
TEST_P(LanguageKeys, EveryLoggedOperationHasItsWording)
{
    const std::filesystem::path file =
        std::filesystem::path(std::getenv("KAVO_BIN_DIR")) / "Language" / (std::string(GetParam()) + ".ini");
    const auto strings = ReadLanguageStrings(file);
    for (int i = 0; i < static_cast<int>(DorvanLogOp::Count); ++i) {
        const std::string op = DorvanLogOpName(static_cast<DorvanLogOp>(i));
        const std::wstring wide = kavo::ToWide(op);
        if (IsDroppedLogOperation(wide.c_str()))
            continue;
        const tagLogOperation* row = FindLogOperation(wide.c_str());
        ASSERT_NE(row, nullptr) << op;
        const auto found = strings.find(Folded(row->text));
        EXPECT_TRUE(found != strings.end() && !found->second.empty())
            << "res/Language/" << GetParam() << ".ini lacks \"" << Utf8(row->text) << "\" (logged as " << op << ")";
    }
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
