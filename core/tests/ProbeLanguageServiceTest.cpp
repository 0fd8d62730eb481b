// Blind probes: the language service (language choice, text lookup, window
// translation).

#include "core/language/InitLanguage.h"
#include "core/tests/LangTestFolder.h"
#include "platform/testing/StringPrint.h"
#include "platform/win/Button.h"
#include "platform/win/Clock.h"
#include "platform/win/ComboBox.h"
#include "platform/win/Edit.h"
#include "platform/win/Static.h"
#include "platform/win/Wnd.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// These tests drive the shared language service through a temporary folder holding a config and
// language files, and read back the language name, its index and the looked-up texts. The fixture
// writes the files, then selects a language either by the config's "Solution" or directly by code,
// and only then are lookups meaningful. The service object outlives each test, so every test makes
// its own selection first. The window tests build real windows, let the service translate them and
// read the captions back.
class ProbeLanguageService : public ::testing::Test
{
protected:
    CInitLanguage* Lang() { return CInitLanguage::GetInstance(); }
    // The start-up choice from "Solution" of section "Interface".
    void StartWith(const std::string& config)
    {
        m_folder.WriteConfig(config);
        Lang()->InitFromConfig(m_folder.Base());
    }

    CLangTestFolder m_folder;
};

TEST_F(ProbeLanguageService, SolutionCodeSelectsTheLanguageOfTheTable)
{
    // The number at the start of "Solution" is the table's code: " 3" skips the blank and gives 3,
    // "7xyz" stops at the x and gives 7. Code 5 is expected as "spanish" in lower case, unlike its
    // neighbours.
    struct Case
    {
        const char* solution;
        const wchar_t* name;
        int index;
    } cases[] = {
        {"1", L"Chinese", 1},      {"2", L"English", 2},    {"3", L"Italian", 3},
        {"4", L"Turkish", 4},      {"5", L"spanish", 5},    {"6", L"Chinese_Traditional", 6},
        {"7", L"Portuguese", 7},   {"8", L"Poland", 8},     {" 3", L"Italian", 3},
        {"7xyz", L"Portuguese", 7},
    };
    for (const Case& c : cases) {
        StartWith(std::string("[Interface]\nSolution=") + c.solution + "\n");
        EXPECT_EQ(Lang()->GetLanguageName(), CString(c.name)) << c.solution;
        EXPECT_EQ(Lang()->GetLanguageIndex(), c.index) << c.solution;
    }
}

TEST_F(ProbeLanguageService, SolutionOutsideTheTableNamesTheLanguageItself)
{
    StartWith("[Interface]\nSolution=German\n");
    EXPECT_EQ(Lang()->GetLanguageName(), CString(L"German"));
    // A name outside the table has no position of its own and reports index 1, the same value as
    // Chinese, so the index alone can't tell the two apart.
    EXPECT_EQ(Lang()->GetLanguageIndex(), 1);

    // The file is written after German was selected, so the lookup must find a language file that
    // did not exist at start-up.
    m_folder.WriteLanguage("German", "[String]\nSystem Prompt=Systemhinweis\n");
    EXPECT_EQ(Lang()->GetText(L"System Prompt"), CString(L"Systemhinweis"));

    // No table entry has code 0, so the text "0" is taken as a language name. No file exists for
    // it and the key comes back.
    StartWith("[Interface]\nSolution=0\n");
    EXPECT_EQ(Lang()->GetLanguageName(), CString(L"0"));
    EXPECT_EQ(Lang()->GetLanguageIndex(), 1);
    EXPECT_EQ(Lang()->GetText(L"System Prompt"), CString(L"System Prompt"));

    // The index compares the names without regard to case.
    StartWith("[Interface]\nSolution=ITALIAN\n");
    EXPECT_EQ(Lang()->GetLanguageName(), CString(L"ITALIAN"));
    EXPECT_EQ(Lang()->GetLanguageIndex(), 3);
}

TEST_F(ProbeLanguageService, EmptyOrMissingSolutionSelectsEnglish)
{
    StartWith("[Interface]\nSolution=\n");
    EXPECT_EQ(Lang()->GetLanguageName(), CString(L"English"));
    EXPECT_EQ(Lang()->GetLanguageIndex(), 2);

    // Here the whole section is absent, not just the value; both cases must end at English with
    // index 2.
    StartWith("[Other]\nX=1\n");
    EXPECT_EQ(Lang()->GetLanguageName(), CString(L"English"));
    EXPECT_EQ(Lang()->GetLanguageIndex(), 2);
}

TEST_F(ProbeLanguageService, SpanishReadsTheLowerCaseFile)
{
    // The file name follows the table's spelling, so on a file system that respects case a change
    // to "Spanish" in the table would no longer find this file.
    m_folder.WriteLanguage("spanish", "[String]\nSystem Prompt=Aviso\n");
    StartWith("[Interface]\nSolution=5\n");
    EXPECT_EQ(Lang()->GetText(L"System Prompt"), CString(L"Aviso"));
}

TEST_F(ProbeLanguageService, LookupRules)
{
    // Each "#" in a value stands for one blank, at the edges too, so "##" becomes two blanks. The
    // 320-character value is there to pass the length limit: only its first 299 characters come
    // back.
    m_folder.WriteLanguage("Italian", "[String]\n"
                                      "Open video=Apri#video\n"
                                      "Two=##\n"
                                      "Empty=\n"
                                      "Edge=#lead and trail#\n"
                                      "Long=" + std::string(320, 'x') + "\n"
                                      "system prompt=Avviso\n");
    m_folder.Select(3);
    EXPECT_EQ(Lang()->GetText(L"Open video"), CString(L"Apri video"));
    EXPECT_EQ(Lang()->GetText(L"Two"), CString(L"  "));
    EXPECT_EQ(Lang()->GetText(L"Edge"), CString(L" lead and trail "));
    EXPECT_EQ(Lang()->GetText(L"Long"), CString(std::wstring(299, L'x').c_str()));
    // Keys match without regard to case (private-profile rules).
    EXPECT_EQ(Lang()->GetText(L"System Prompt"), CString(L"Avviso"));
    // Missing keys and empty values give the key back exactly, "#" included.
    EXPECT_EQ(Lang()->GetText(L"Not#there"), CString(L"Not#there"));
    EXPECT_EQ(Lang()->GetText(L"Empty"), CString(L"Empty"));
    EXPECT_EQ(Lang()->GetText(L""), CString(L""));
}

TEST_F(ProbeLanguageService, AKeyTheLanguageFileLacksComesBackUnchanged)
{
    // The two files share no key, so each lookup shows one stage: "Open video" is found in
    // Italian, "Stop video" only in English, and "Play video" in neither, which returns the key.
    m_folder.WriteLanguage("English", "[String]\nStop video=Halt the video\n");
    m_folder.WriteLanguage("Italian", "[String]\nOpen video=Apri video\n");
    m_folder.Select(3);
    EXPECT_EQ(Lang()->GetText(L"Open video"), CString(L"Apri video"));
    // A text missing from the language shows the English file's wording.
    EXPECT_EQ(Lang()->GetText(L"Stop video"), CString(L"Halt the video"));
    EXPECT_EQ(Lang()->GetText(L"Play video"), CString(L"Play video"));
}

TEST_F(ProbeLanguageService, MissingLanguageFileShowsEnglishTexts)
{
    // Neither a Turkish nor an English file is written, so the text falls through to the key while
    // the chosen name stays Turkish.
    m_folder.Select(4);
    EXPECT_EQ(Lang()->GetLanguageName(), CString(L"Turkish"));
    EXPECT_EQ(Lang()->GetText(L"System Prompt"), CString(L"System Prompt"));
}

TEST_F(ProbeLanguageService, AnEditedFileChangesTheNextLookup)
{
    // With the clock frozen, no time passes between the lookups except what the test adds, so the
    // result does not depend on how fast the machine runs.
    kavo::CFrozenClock clock;
    m_folder.WriteLanguage("Italian", "[String]\nOpen video=Prima\n");
    m_folder.Select(3);
    ASSERT_EQ(Lang()->GetText(L"Open video"), CString(L"Prima"));
    m_folder.WriteLanguage("Italian", "[String]\nOpen video=Dopo la modifica\n");
    // The file is looked at once a second at most (noted in InitLanguage.h).
    kavo::CClock::Advance(CInitLanguage::kFileLookMs);
    EXPECT_EQ(Lang()->GetText(L"Open video"), CString(L"Dopo la modifica"));
}

TEST_F(ProbeLanguageService, TranslateWindowTranslatesCaptionAndDirectChildrenButNotPlainEditsOrCombos)
{
    // The "English" file holds German words on purpose: a translated caption then differs from its
    // key, and an untouched one is easy to spot.
    m_folder.WriteLanguage("English", "[String]\nSettings=Einstellungen\nSave=Speichern\nName=Benennung\n"
                                      "Group=Gruppe\n");
    m_folder.Select(2);

    CWnd dialog;
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, L"Settings", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0));
    CButton button;
    ASSERT_TRUE(button.Create(L"Save", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 80, 20), &dialog, 1));
    CStatic label;
    ASSERT_TRUE(label.Create(L"Name", WS_CHILD | WS_VISIBLE, CRect(0, 30, 80, 50), &dialog, 2));
    CButton group;
    ASSERT_TRUE(group.Create(L"Group", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(100, 0, 200, 100), &dialog, 3));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 60, 80, 80), &dialog, 4));
    // The edit and the combo get texts that are keys of the file, so they would visibly change if
    // the service translated them. A text without an entry would prove nothing.
    edit.SetWindowText(L"Save");
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(0, 90, 80, 200), &dialog, 5));
    combo.SetWindowText(L"Name");
    // An edit box without a class object of its own counts as a plain window.
    CWnd bareEdit;
    ASSERT_TRUE(bareEdit.CreateEx(0, L"Edit", L"Save", WS_CHILD | WS_VISIBLE, CRect(0, 210, 80, 230), &dialog, 6));
    // A child container whose own child is not visited.
    CWnd container;
    ASSERT_TRUE(container.CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(200, 100, 300, 200), &dialog, 7));
    CButton grandchild;
    ASSERT_TRUE(grandchild.Create(L"Save", WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 20), &container, 8));

    Lang()->TranslateWindow(&dialog);

    auto text = [](const CWnd& w) {
        CString s;
        w.GetWindowText(s);
        return s;
    };
    EXPECT_EQ(text(dialog), CString(L"Einstellungen"));
    EXPECT_EQ(text(button), CString(L"Speichern"));
    EXPECT_EQ(text(label), CString(L"Benennung"));
    EXPECT_EQ(text(group), CString(L"Gruppe"));
    EXPECT_EQ(text(edit), CString(L"Save"));
    EXPECT_EQ(text(combo), CString(L"Name"));
    EXPECT_EQ(text(bareEdit), CString(L"Speichern"));
    // The container was visited but has no caption to translate. Its button keeps "Save" although
    // that key has an entry, which shows that the walk stops at direct children.
    EXPECT_EQ(text(container), CString(L""));
    EXPECT_EQ(text(grandchild), CString(L"Save"));
    // Destroying the dialog also destroys its child windows, while the objects that wrap them are
    // still alive on the stack.
    dialog.DestroyWindow();
}

TEST_F(ProbeLanguageService, EmptyCaptionStaysEmpty)
{
    // The line with an empty key would supply "Something" if an empty caption were looked up like
    // other texts.
    m_folder.WriteLanguage("English", "[String]\n=Something\n");
    m_folder.Select(2);
    CWnd dialog;
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    Lang()->TranslateWindow(&dialog);
    CString caption;
    dialog.GetWindowText(caption);
    EXPECT_EQ(caption, CString(L""));
    dialog.DestroyWindow();
}

} // namespace
