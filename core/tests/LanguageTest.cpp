/*
 * Checks how the one CInitLanguage object turns keys into shown texts and which language it
 * settles on, using language and configuration files laid in a test folder. Lookup tests write an
 * Italian file, select it by code and ask for texts. Start-up tests write a configuration, call
 * InitFromConfig and then compare the name, the index and what SetAsideUnusableFiles reports. The
 * files have to be laid before InitFromConfig, because it chooses the language by them, and
 * damaged ones are moved only by the later call. The object is shared by the tests, so a setting
 * changed in one can reach the next.
 */
#include "core/language/InitLanguage.h"
#include "core/tests/LangTestFolder.h"

#include "platform/testing/CaseName.h"
#include "platform/win/Clock.h"
#include "platform/win/DamagedFile.h"
#include "platform/win/FileApi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

// Copying into a std::wstring makes the checks compare characters instead of pointers, and keeps
// the result independent of later lookups.
std::wstring Text(LPCTSTR key)
{
    return CInitLanguage::GetInstance()->GetText(key).GetString();
}

// googletest builds a new fixture for each test, so a test may rewrite the files without
// disturbing the others.
class LanguageLookup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A "#" in a value stands for a blank, so "##" shows as two blanks and "#padded#" keeps a
        // blank at both ends. The long value must hold at least kMaxTextLength letters, otherwise
        // the cut expected of it could not be seen.
        m_folder.WriteLanguage("Italian", "[Info]\r\nLanguage=Italiano\r\n[String]\r\n"
                                          "System Prompt=Avviso di sistema\r\n"
                                          "Two Words=word#word\r\n"
                                          "Two Blanks=##\r\n"
                                          "Edge=#padded#\r\n"
                                          "Empty Value=\r\n"
                                          "Long=" + std::string(320, 'x') + "\r\n"
                                          "mixed case key=Chiave\r\n");
        // Code 3 is Italian in the code table; the number and the file name written above have to
        // agree, or the lookups would find no translation.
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
    // "MIXED CASE KEY" finds the lower-case entry, so keys match without regard to case.
    // "word#word" comes out as "word word", while "Hash#Key" keeps its sign because blanks are put
    // only into values found in the file. The 320 letters of "Long" are cut to kMaxTextLength.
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
    // A null key has no text to give back, so the answer is an empty string.
    EXPECT_EQ(CInitLanguage::GetInstance()->GetText(nullptr).GetLength(), 0);
}

// The file is looked at once a second at most: an edit shows within one.
TEST_F(LanguageLookup, SeesAnEditedFileWithinASecondWithoutARestart)
{
    // With the clock frozen, time passes only through Advance, so the wait is exact however slowly
    // the test runs.
    kavo::CFrozenClock clock;
    EXPECT_EQ(Text(L"System Prompt"), L"Avviso di sistema");
    m_folder.WriteLanguage("Italian", "[String]\r\nSystem Prompt=Messaggio\r\n");
    // One millisecond short of kFileLookMs the old text must still be given; the single
    // millisecond added next reaches the limit, and the edit shows.
    kavo::CClock::Advance(CInitLanguage::kFileLookMs - 1);
    EXPECT_EQ(Text(L"System Prompt"), L"Avviso di sistema");
    kavo::CClock::Advance(1);
    EXPECT_EQ(Text(L"System Prompt"), L"Messaggio");
}

TEST_F(LanguageLookup, AnswersFromSeveralThreadsAtOnce)
{
    std::vector<std::thread> threads;
    // Each thread counts in its own element and the vector never changes size while they run, so
    // the counters need no lock.
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 200; ++i) {
                if (Text(L"Two Words") != L"word word" || Text(L"Missing") != L"Missing")
                    ++wrong[t];
            }
        });
    }
    // The joins come before the counts are read: they make the threads' writes visible here and
    // end the use of the captured reference to wrong.
    for (std::thread& thread : threads)
        thread.join();
    for (int count : wrong)
        EXPECT_EQ(count, 0);
}

TEST_F(LanguageLookup, ATextMissingFromTheLanguageFallsBackToEnglish)
{
    // The order of the search is the chosen language, then English, then the key itself. "System
    // Prompt" stands in both files with different values, which shows that English fills gaps
    // only.
    m_folder.WriteLanguage("English", "[String]\r\nOnly In English=Only in English\r\n"
                                      "System Prompt=System Prompt\r\n");
    EXPECT_EQ(Text(L"Only In English"), L"Only in English");
    EXPECT_EQ(Text(L"System Prompt"), L"Avviso di sistema") << "the language's own value wins";
    EXPECT_EQ(Text(L"In neither"), L"In neither");
}

TEST_F(LanguageLookup, OnlyLanguagesWithAFileAreThere)
{
    // The fixture laid Italian alone: 3 has its file, 4 is a code of the table (Turkish) without
    // one, and 9 lies outside the table.
    EXPECT_TRUE(CInitLanguage::GetInstance()->HasLanguageFile(3));
    EXPECT_FALSE(CInitLanguage::GetInstance()->HasLanguageFile(4));
    EXPECT_FALSE(CInitLanguage::GetInstance()->HasLanguageFile(9));
}

TEST(Language, MissingFileRunsInEnglish)
{
    // Selecting a code keeps its index even when the file is absent; only the texts fall back.
    // This differs from InitFromConfig, which turns to English, index 2, in that situation.
    CLangTestFolder folder;
    folder.Select(1);
    EXPECT_EQ(Text(L"System Prompt"), L"System Prompt");
    EXPECT_EQ(CInitLanguage::GetInstance()->GetLanguageIndex(), 1);
}

// One start-up: what is laid in the folder, then the name and index expected from it.
// "Solution=German" with German.ini gives "German" and 1, as a name outside the table takes index
// 1; without that file it gives "English" and 2.
struct SolutionCase
{
    const char* configBody; // nullptr: no configuration file at all
    const char* file;       // the language file laid, by name; nullptr: none
    std::wstring name;
    int index;
};

// Names the case in test names and failure messages.
void PrintTo(const SolutionCase& c, std::ostream* os)
{
    *os << (c.configBody ? c.configBody : "no configuration") << (c.file ? " with its file" : "") << " gives "
        << kavo::test::Utf8(c.name.c_str());
}

class LanguageSolution : public ::testing::TestWithParam<SolutionCase>
{
};

TEST_P(LanguageSolution, StartUpSelectsTheLanguage)
{
    // Null members are skipped below, so a case can leave out the configuration, the language file
    // or both.
    const SolutionCase& c = GetParam();
    CLangTestFolder folder;
    if (c.configBody)
        folder.WriteConfig(c.configBody);
    if (c.file)
        folder.WriteLanguage(c.file, "[String]\nSystem Prompt=Prompt\n");
    CInitLanguage* language = CInitLanguage::GetInstance();
    language->InitFromConfig(folder.Base());
    EXPECT_EQ(std::wstring(language->GetLanguageName().GetString()), c.name);
    EXPECT_EQ(language->GetLanguageIndex(), c.index);
    EXPECT_TRUE(language->SetAsideUnusableFiles().empty()) << "a missing file is nothing to tell";
}

// A language runs only with its file: without it, the name (which picks the
// login's skin and the toolkit's words) is English as the texts are.
INSTANTIATE_TEST_SUITE_P(
    Solutions, LanguageSolution,
    ::testing::Values(SolutionCase{"[Interface]\nSolution=3\n", "Italian", L"Italian", 3},
                      SolutionCase{"[Interface]\nSolution=  5\n", "spanish", L"spanish", 5},
                      SolutionCase{"[Interface]\nSolution=8\n", "Poland", L"Poland", 8},
                      SolutionCase{"[Interface]\nSolution=German\n", "German", L"German", 1},
                      SolutionCase{"[Interface]\nSolution=1\n", nullptr, L"English", 2},
                      SolutionCase{"[Interface]\nSolution=German\n", nullptr, L"English", 2},
                      SolutionCase{"[Interface]\nSolution=english\n", nullptr, L"English", 2},
                      SolutionCase{"[Interface]\nSolution=\n", nullptr, L"English", 2},
                      SolutionCase{"[Other]\nSolution=3\n", "Italian", L"English", 2},
                      SolutionCase{nullptr, nullptr, L"English", 2},
                      SolutionCase{"[Interface]\nSolution=0\n", nullptr, L"English", 2},
                      SolutionCase{"[Interface]\nSolution=9\n", nullptr, L"English", 2}),
                         kavo::test::PrintedName());

TEST(Language, OutsideNameReadsItsOwnFile)
{
    // German is not in the code table and runs under index 1, which the table gives to Chinese.
    // Its file must therefore be found by name and not by index.
    CLangTestFolder folder;
    folder.WriteConfig("[Interface]\nSolution=German\n");
    folder.WriteLanguage("German", "[String]\nSystem Prompt=Systemhinweis\n");
    CInitLanguage::GetInstance()->InitFromConfig(folder.Base());
    EXPECT_EQ(Text(L"System Prompt"), L"Systemhinweis");
}

std::string Bytes(const std::filesystem::path& file)
{
    // Binary mode keeps "\r\n" and a control character as they are, so a moved file can be
    // compared byte for byte.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct DamagedCase
{
    const char* what;
    std::string body;
    LanguageFileFault fault;
    int line;
};

// A chosen language file that is there but damaged, in part or whole, leaves
// the program English as a whole; the start-up reads only, and the file is
// then moved aside whole, so the next start finds nothing to tell. The
// notice of damaged files tells nothing of it: the start-up's own box does.
TEST(Language, ADamagedLanguageFileLeavesTheProgramEnglishAndIsMovedAsideWhole)
{
    const DamagedCase cases[] = {
        {"a two-letter line and a line without a sign", "[String]\r\nab\r\n" + std::string(200, 'x') + "\r\n",
         LanguageFileFault::LineWithoutText, 2},
        {"a line cut short among texts",
         "\xEF\xBB\xBF[Info]\r\nLanguage=Italiano\r\n\r\n[String]\r\n; texts\r\nSystem Prompt=Avviso\r\n"
         "Log Ou\r\nCancel=Annulla\r\n",
         LanguageFileFault::LineWithoutText, 7},
        {"a line with nothing before its sign", "[String]\r\nSystem Prompt=Avviso\r\n=Annulla\r\n",
         LanguageFileFault::LineWithoutText, 3},
        {"control characters", "[String]\r\nSystem Prompt=Avviso\r\nCancel=Ann\x01ulla\r\n",
         LanguageFileFault::ControlCharacters, 3},
        {"an empty file", "", LanguageFileFault::NoText, 0},
        {"no texts section", "[Info]\r\nLanguage=Italiano\r\n", LanguageFileFault::NoText, 0},
        {"empty translations only", "[String]\r\nbc=\r\nSystem Prompt=\r\n", LanguageFileFault::NoText, 0},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.what);
        CLangTestFolder folder;
        // A sound English file keeps the list of unusable files down to the Italian one.
        folder.WriteLanguage("English", "[String]\r\nSystem Prompt=System Prompt\r\n");
        folder.WriteLanguage("Italian", c.body);
        folder.WriteConfig("[Interface]\nSolution=3\n");
        const std::filesystem::path italian = kavo::NativePath(folder.Base()) / "Language" / "Italian.ini";
        std::vector<std::filesystem::path> told;
        kavo::SetDamagedFileNotice(nullptr);
        // The callback only collects names, so the check at the end of the round can show that
        // nothing was announced through it.
        kavo::SetDamagedFileNotice([&](const std::filesystem::path& file, const std::filesystem::path&) {
            told.push_back(file);
        });
        CInitLanguage* language = CInitLanguage::GetInstance();
        language->InitFromConfig(folder.Base());
        EXPECT_EQ(std::wstring(language->GetLanguageName().GetString()), L"English");
        EXPECT_EQ(language->GetLanguageIndex(), 2);
        EXPECT_EQ(Text(L"System Prompt"), L"System Prompt");
        EXPECT_EQ(Bytes(italian), c.body) << "the start-up reads only";

        // This call does the moving, which is why the bytes are compared once before it and again
        // afterwards under the new name.
        const std::vector<tagUnusableLanguageFile> unusable = language->SetAsideUnusableFiles();
        ASSERT_EQ(unusable.size(), 1u);
        EXPECT_EQ(unusable[0].file, folder.Base() + L"Language/Italian.ini");
        EXPECT_EQ(unusable[0].check.fault, c.fault);
        EXPECT_EQ(unusable[0].check.line, c.line);
        EXPECT_EQ(unusable[0].keptAs, folder.Base() + L"Language/Italian.ini.bad");
        EXPECT_FALSE(std::filesystem::exists(italian));
        EXPECT_EQ(Bytes(kavo::NativePath(unusable[0].keptAs)), c.body) << "nothing of it is lost";

        // The Italian file is gone now while the configuration still names it, so this start meets
        // a missing file, which is not reported.
        language->InitFromConfig(folder.Base());
        EXPECT_TRUE(language->SetAsideUnusableFiles().empty()) << "the next start tells nothing";
        EXPECT_EQ(std::wstring(language->GetLanguageName().GetString()), L"English");
        // The callback refers to this round's local vector and must be taken out before that goes
        // out of scope.
        kavo::SetDamagedFileNotice(nullptr);
        EXPECT_TRUE(told.empty());
    }
}

// Comments, blank lines, empty translations and lines of other sections are
// what a sound file holds: its language stays.
TEST(Language, ASoundLanguageFileStays)
{
    CLangTestFolder folder;
    // "loose line" has no sign, a fault inside [String], but it stands under [Other] and does not
    // count.
    const std::string body = "\xEF\xBB\xBF[Info]\r\nLanguage=Italiano\r\n\r\n[String]\r\n; texts\r\n\r\n"
                             "System Prompt=Avviso\r\nEmpty Value=\r\n[Other]\r\nloose line\r\n";
    folder.WriteLanguage("Italian", body);
    folder.WriteConfig("[Interface]\nSolution=3\n");
    CInitLanguage* language = CInitLanguage::GetInstance();
    language->InitFromConfig(folder.Base());
    EXPECT_EQ(std::wstring(language->GetLanguageName().GetString()), L"Italian");
    EXPECT_TRUE(language->SetAsideUnusableFiles().empty());
    EXPECT_EQ(Text(L"System Prompt"), L"Avviso");
}

// Both files unusable: each is told and moved aside, the chosen one first;
// the texts are the program's own. A file moved aside before keeps its name
// and bytes: the next free name is taken. A folder where a file should be is
// told and left as it stands.
TEST(Language, EveryUnusableFileIsMovedAsideWithoutReplacingAnother)
{
    CLangTestFolder folder;
    // English has a section but no texts and Italian is empty, so both fail and no file is left to
    // translate from.
    folder.WriteLanguage("English", "[Info]\r\nLanguage=English\r\n");
    folder.WriteLanguage("Italian", "");
    folder.WriteConfig("[Interface]\nSolution=3\n");
    const std::filesystem::path languages = kavo::NativePath(folder.Base()) / "Language";
    // This takes the first name for the moved file, so Italian has to go to "Italian.ini.bad(2)".
    std::ofstream(languages / "Italian.ini.bad", std::ios::binary) << "moved before";
    CInitLanguage* language = CInitLanguage::GetInstance();
    language->InitFromConfig(folder.Base());
    const std::vector<tagUnusableLanguageFile> unusable = language->SetAsideUnusableFiles();
    ASSERT_EQ(unusable.size(), 2u);
    EXPECT_EQ(unusable[0].keptAs, folder.Base() + L"Language/Italian.ini.bad(2)");
    EXPECT_EQ(unusable[1].keptAs, folder.Base() + L"Language/English.ini.bad");
    EXPECT_EQ(Bytes(languages / "Italian.ini.bad"), "moved before");
    EXPECT_EQ(Bytes(languages / "English.ini.bad"), "[Info]\r\nLanguage=English\r\n");
    EXPECT_EQ(Text(L"System Prompt"), L"System Prompt");

    // The earlier Italian.ini was moved, so its name is free for a folder. English.ini is gone as
    // well, which leaves the folder as the only thing to report, with an empty keptAs because it
    // is not moved.
    std::filesystem::create_directory(languages / "Italian.ini");
    language->InitFromConfig(folder.Base());
    EXPECT_EQ(std::wstring(language->GetLanguageName().GetString()), L"English");
    const std::vector<tagUnusableLanguageFile> folderOnly = language->SetAsideUnusableFiles();
    ASSERT_EQ(folderOnly.size(), 1u);
    EXPECT_EQ(folderOnly[0].check.fault, LanguageFileFault::NotAFile);
    EXPECT_TRUE(folderOnly[0].keptAs.IsEmpty());
    EXPECT_TRUE(std::filesystem::is_directory(languages / "Italian.ini"));
}

TEST(Language, NamesOfTheCodeTable)
{
    EXPECT_STREQ(CInitLanguage::LanguageNameOf(1), L"Chinese");
    EXPECT_STREQ(CInitLanguage::LanguageNameOf(6), L"Chinese_Traditional");
    // The table's codes end at 8: those just outside it give null instead of a name, so a caller
    // has to test for that.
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
    // Codes 0 and 12 are outside the table and take the name from the section, while 4 gives
    // Turkish although [Other] says German. An empty or missing entry gives English. No language
    // file is laid here: SetLanguage takes the name without one.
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
        // The section has to be set first, since SetLanguage looks the name up in it.
        language->SetSectionName(c.section);
        EXPECT_EQ(language->SetLanguage(c.code), 1);
        EXPECT_EQ(std::wstring(language->GetLanguageName().GetString()), c.name)
            << kavo::test::Utf8(c.section) << " " << c.code;
    }
    // Put back for later tests, which keep their Solution under [Interface] and use the same
    // object.
    language->SetSectionName(L"Interface");
}

} // namespace
