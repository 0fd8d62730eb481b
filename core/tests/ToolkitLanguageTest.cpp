// The toolkit's own words follow the program's language: a message box asks
// in Chinese on a Chinese screen and in English on an English one.

#include "core/language/InitLanguage.h"
#include "core/tests/LangTestFolder.h"

#include "platform/testing/ShownBox.h"
#include "platform/win/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The buttons' words of a yes/no question, in any order.
std::vector<CString> ButtonsOfAQuestion()
{
    std::vector<CString> texts = kavo::test::ButtonsOfShownBox(
        [] { MessageBoxW(HWND(), L"Delete?", L"System Prompt", MB_YESNO | MB_ICONQUESTION); });
    std::sort(texts.begin(), texts.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    return texts;
}

TEST(ToolkitLanguage, MessageBoxButtonsSpeakTheChosenLanguage)
{
    CLangTestFolder folder;
    folder.WriteLanguage("Chinese", "[String]\r\n");
    folder.WriteLanguage("English", "[String]\r\n");
    const std::vector<CString> english = {L"&No", L"&Yes"};

    folder.Select(1);
    EXPECT_EQ(ButtonsOfAQuestion(), (std::vector<CString>{L"否(&N)", L"是(&Y)"}));
    folder.Select(2);
    EXPECT_EQ(ButtonsOfAQuestion(), english);
    // A language the toolkit has no words for leaves it in English.
    folder.WriteConfig("[Interface]\r\nSolution=German\r\n");
    folder.Select(0);
    EXPECT_EQ(ButtonsOfAQuestion(), english);
    CInitLanguage::DeleteInstance();
}

} // namespace
