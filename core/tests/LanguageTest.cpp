#include "core/language/InitLanguage.h"
#include "core/tests/LangTestFolder.h"

#include "platform/testing/CaseName.h"
#include "platform/win/Clock.h"
#include "platform/win/DamagedFile.h"
#include "platform/win/FileApi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

std::wstring Text(LPCTSTR key)
{
    return CInitLanguage::GetInstance()->GetText(key).GetString();
}

class LanguageLookup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder.WriteLanguage("Italian", "[Info]\r\nLanguage=Italiano\r\n[String]\r\n"
                                          "System Prompt=Avviso di sistema\r\n"
                                          "Two Words=word#word\r\n"
                                          "Two Blanks=##\r\n"
                                          "Edge=#padded#\r\n"
                                          "Empty Value=\r\n"
                                          "Long=" + std::string(320, 'x') + "\r\n"
                                          "mixed case key=Chiave\r\n");
        m_folder.Select(3);
    }

    CLangTestFolder m_folder;
};

struct LookupCase
{
    LPCTSTR key;
    std::wstring expected;
};

TEST_F(LanguageLookup, TranslatesByTheRulesOfTheFile)
{
    const LookupCase cases[] = {
        {L"System Prompt", L"Avviso di sistema"},
        {L"Two Words", L"word word"},
        {L"Two Blanks", L"  "},
        {L"Edge", L" padded "},
        {L"MIXED CASE KEY", L"Chiave"},
        // Missing or empty translations give the key back, "#" included.
        {L"Not in the file", L"Not in the file"},
        {L"Empty Value", L"Empty Value"},
        {L"Hash#Key", L"Hash#Key"},
        {L"", L""},
        {L"Long", std::wstring(CInitLanguage::kMaxTextLength, L'x')},
    };
    for (const LookupCase& c : cases)
        EXPECT_EQ(Text(c.key), c.expected) << c.key;
    EXPECT_EQ(CInitLanguage::GetInstance()->GetText(nullptr).GetLength(), 0);
}

// The file is looked at once a second at most: an edit shows within one.
TEST_F(LanguageLookup, SeesAnEditedFileWithinASecondWithoutARestart)
{
    kavo::CFrozenClock clock;
    EXPECT_EQ(Text(L"System Prompt"), L"Avviso di sistema");
    m_folder.WriteLanguage("Italian", "[String]\r\nSystem Prompt=Messaggio\r\n");
    kavo::CClock::Advance(CInitLanguage::kFileLookMs - 1);
    EXPECT_EQ(Text(L"System Prompt"), L"Avviso di sistema");
    kavo::CClock::Advance(1);
    EXPECT_EQ(Text(L"System Prompt"), L"Messaggio");
}

TEST_F(LanguageLookup, AnswersFromSeveralThreadsAtOnce)
{
    std::vector<std::thread> threads;
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 200; ++i) {
                if (Text(L"Two Words") != L"word word" || Text(L"Missing") != L"Missing")
                    ++wrong[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int count : wrong)
        EXPECT_EQ(count, 0);
}

TEST_F(LanguageLookup, ATextMissingFromTheLanguageFallsBackToEnglish)
{
    m_folder.WriteLanguage("English", "[String]\r\nOnly In English=Only in English\r\n"
                                      "System Prompt=System Prompt\r\n");
    EXPECT_EQ(Text(L"Only In English"), L"Only in English");
    EXPECT_EQ(Text(L"System Prompt"), L"Avviso di sistema") << "the language's own value wins";
    EXPECT_EQ(Text(L"In neither"), L"In neither");
}

TEST_F(LanguageLookup, OnlyLanguagesWithAFileAreThere)
{
    EXPECT_TRUE(CInitLanguage::GetInstance()->HasLanguageFile(3));
    EXPECT_FALSE(CInitLanguage::GetInstance()->HasLanguageFile(4));
    EXPECT_FALSE(CInitLanguage::GetInstance()->HasLanguageFile(9));
}

TEST(Language, MissingFileRunsInEnglish)
{
    CLangTestFolder folder;
    folder.Select(1);
    EXPECT_EQ(Text(L"System Prompt"), L"System Prompt");
    EXPECT_EQ(CInitLanguage::GetInstance()->GetLanguageIndex(), 1);
}

struct SolutionCase
{
    const char* configBody; // nullptr: no configuration file at all
    std::wstring name;
    int index;
};

// Names the case in test names and failure messages.
void PrintTo(const SolutionCase& c, std::ostream* os)
{
    *os << (c.configBody ? c.configBody : "no configuration") << " gives " << kavo::test::Utf8(c.name.c_str());
}

class LanguageSolution : public ::testing::TestWithParam<SolutionCase>
{
};

TEST_P(LanguageSolution, StartUpSelectsTheLanguage)
{
    const SolutionCase& c = GetParam();
    CLangTestFolder folder;
    if (c.configBody)
        folder.WriteConfig(c.configBody);
    CInitLanguage* language = CInitLanguage::GetInstance();
    language->InitFromConfig(folder.Base());
    EXPECT_EQ(std::wstring(language->GetLanguageName().GetString()), c.name);
    EXPECT_EQ(language->GetLanguageIndex(), c.index);
}

INSTANTIATE_TEST_SUITE_P(
    Solutions, LanguageSolution,
    ::testing::Values(SolutionCase{"[Interface]\nSolution=3\n", L"Italian", 3},
                      SolutionCase{"[Interface]\nSolution=  5\n", L"spanish", 5},
                      SolutionCase{"[Interface]\nSolution=8\n", L"Poland", 8},
                      SolutionCase{"[Interface]\nSolution=German\n", L"German", 1},
                      SolutionCase{"[Interface]\nSolution=english\n", L"english", 2},
                      SolutionCase{"[Interface]\nSolution=\n", L"English", 2},
                      SolutionCase{"[Other]\nSolution=3\n", L"English", 2},
                      SolutionCase{nullptr, L"English", 2},
                      SolutionCase{"[Interface]\nSolution=0\n", L"0", 1},
                      SolutionCase{"[Interface]\nSolution=9\n", L"9", 1}),
                         kavo::test::PrintedName());

TEST(Language, OutsideNameReadsItsOwnFile)
{
    CLangTestFolder folder;
    folder.WriteConfig("[Interface]\nSolution=German\n");
    folder.WriteLanguage("German", "[String]\nSystem Prompt=Systemhinweis\n");
    CInitLanguage::GetInstance()->InitFromConfig(folder.Base());
    EXPECT_EQ(Text(L"System Prompt"), L"Systemhinweis");
}

// A language file that is there but holds no text is told and kept aside at
// start-up, as every damaged file is; the windows then show the English texts.
TEST(Language, ALanguageFileWithoutTextsIsToldAndKeptAside)
{
    for (const char* body : {"", "[Info]\r\nLanguage=English\r\n"}) {
        SCOPED_TRACE(body);
        CLangTestFolder folder;
        folder.WriteLanguage("English", body);
        folder.WriteLanguage("Italian", "");
        folder.WriteConfig("[Interface]\nSolution=3\n");
        std::vector<std::filesystem::path> told;
        // What an earlier test kept aside untold is not this one's.
        kavo::SetDamagedFileNotice(nullptr);
        kavo::SetDamagedFileNotice([&](const std::filesystem::path&, const std::filesystem::path& copy) {
            told.push_back(copy);
        });
        CInitLanguage::GetInstance()->InitFromConfig(folder.Base());
        kavo::SetDamagedFileNotice(nullptr);
        const std::filesystem::path languages = kavo::NativePath(folder.Base()) / "Language";
        EXPECT_EQ(told,
                  (std::vector<std::filesystem::path>{languages / "Italian.ini.bad", languages / "English.ini.bad"}));
        EXPECT_EQ(Text(L"System Prompt"), L"System Prompt");
    }
}

// A language file whose "String" section translates nothing (here a short
// line and another after it, as a hand-edited or planted file may hold) is
// told and kept aside at start-up, and the windows show the English texts.
TEST(Language, ALanguageFileWithLinesThatTranslateNothingIsToldAndKeptAside)
{
    const std::string bodies[] = {"[String]\r\nab\r\n" + std::string(200, 'x') + "\r\n", "[String]\r\na\r\nbc=\r\n",
                                  "[String]\r\nabc\r\n"};
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        CLangTestFolder folder;
        folder.WriteLanguage("English", "[String]\r\nSystem Prompt=System Prompt\r\n");
        folder.WriteLanguage("Italian", body);
        folder.WriteConfig("[Interface]\nSolution=3\n");
        std::vector<std::filesystem::path> told;
        kavo::SetDamagedFileNotice(nullptr);
        kavo::SetDamagedFileNotice([&](const std::filesystem::path&, const std::filesystem::path& copy) {
            told.push_back(copy);
        });
        CInitLanguage::GetInstance()->InitFromConfig(folder.Base());
        kavo::SetDamagedFileNotice(nullptr);
        EXPECT_EQ(told, (std::vector<std::filesystem::path>{kavo::NativePath(folder.Base()) / "Language" /
                                                            "Italian.ini.bad"}));
        EXPECT_EQ(Text(L"System Prompt"), L"System Prompt");
    }
}

TEST(Language, NamesOfTheCodeTable)
{
    EXPECT_STREQ(CInitLanguage::LanguageNameOf(1), L"Chinese");
    EXPECT_STREQ(CInitLanguage::LanguageNameOf(6), L"Chinese_Traditional");
    EXPECT_EQ(CInitLanguage::LanguageNameOf(0), nullptr);
    EXPECT_EQ(CInitLanguage::LanguageNameOf(9), nullptr);
}

// The section the application names is where a code outside the table finds
// its language name; codes of the table never look there.
TEST(Language, SectionNameChoosesWhereAnOutsideCodeFindsItsName)
{
    CLangTestFolder folder;
    folder.WriteConfig("[Interface]\nSolution=Italian\n[Other]\nSolution=German\n[Empty]\nSolution=\n");
    CInitLanguage* language = CInitLanguage::GetInstance();
    language->Init(folder.Base());
    const struct
    {
        LPCTSTR section;
        int code;
        std::wstring name;
    } cases[] = {
        {L"Interface", 0, L"Italian"}, {L"Other", 0, L"German"},   {L"Other", 12, L"German"},
        {L"Empty", 0, L"English"},     {L"Missing", 0, L"English"}, {L"Other", 4, L"Turkish"},
    };
    for (const auto& c : cases)
    {
        language->SetSectionName(c.section);
        EXPECT_EQ(language->SetLanguage(c.code), 1);
        EXPECT_EQ(std::wstring(language->GetLanguageName().GetString()), c.name)
            << kavo::test::Utf8(c.section) << " " << c.code;
    }
    language->SetSectionName(L"Interface");
}

} // namespace
