// Every text the program shows has an entry in the English and the Chinese
// language file, so neither operator meets a raw key. The keys are read from
// the resource script and from the sources, so a new text without its lines
// fails here with the key and the file to add it to.

#include "shell/tests/TextKeySources.h"

#include "platform/win/CodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwctype>

namespace {

// Literals that stand in tables of translated texts without being shown:
// skin entry names of the buttons whose captions or tips the same rows carry,
// the choices of the serial port (shown as they stand), the names of the
// language files, the list controls' skin colour names and the parameter
// names of the device service's log lines.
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
    // skin entries of the remote keypad, and the captions it shows as they stand
    L"Zero", L"EnterNumber", L"Left", L"Right", L"Esc", L"Enter",
    // serial port choices
    L"NONE", L"ODD", L"EVEN", L"MARK", L"SPACE",
    // language file names
    L"Italian", L"Turkish", L"spanish", L"Portuguese", L"Poland",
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

INSTANTIATE_TEST_SUITE_P(ShippedFiles, LanguageKeys, ::testing::Values("English", "Chinese"));

} // namespace
