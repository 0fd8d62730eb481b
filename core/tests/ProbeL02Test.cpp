// Blind probes of the inputs of the language service, the shared helpers and
// the iDms alarm kinds: each changes one input and checks its effect.

#include "core/context/ActiveXRegistration.h"
#include "core/context/SplashSteps.h"
#include "core/events/IdmsAlarm.h"
#include "core/language/InitLanguage.h"
#include "core/tests/LangTestFolder.h"
#include "platform/ostel/Ostel.h"
#include "platform/ostel/OstelTest.h"
#include "platform/win/CodePage.h"
#include "platform/win/GdiObject.h"
#include "platform/win/UiHook.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::wstring Str(const CString& text)
{
    return text.GetString();
}

// The section the application names is where a code outside the table finds
// its language name; codes of the table never look there.
TEST(ProbeLanguage, ProbeL02_SectionNameChoosesWhereSolutionIsRead)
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
        {L"Interface", 0, L"Italian"}, {L"Other", 0, L"German"},  {L"Other", 12, L"German"},
        {L"Empty", 0, L"English"},     {L"Missing", 0, L"English"}, {L"Other", 4, L"Turkish"},
    };
    for (const auto& c : cases) {
        language->SetSectionName(c.section);
        EXPECT_EQ(language->SetLanguage(c.code), 1);
        EXPECT_EQ(Str(language->GetLanguageName()), c.name) << c.section << " " << c.code;
    }
    language->SetSectionName(L"Interface");
}

// The index compares the name with the table without regard to case; the
// start-up passes the number the text begins with.
TEST(ProbeLanguage, ProbeL02_IndexIgnoresCaseAndStartUpTakesTheLeadingNumber)
{
    const struct
    {
        const char* solution;
        std::wstring name;
        int index;
    } cases[] = {
        {"POLAND", L"POLAND", 8},
        {"chinese_traditional", L"chinese_traditional", 6},
        {"Spanish", L"Spanish", 5},
        {"PORTUGUESE", L"PORTUGUESE", 7},
        {"3abc", L"Italian", 3},
        {"7 ", L"Portuguese", 7},
        {"12", L"12", 1},
    };
    for (const auto& c : cases) {
        CLangTestFolder folder;
        folder.WriteConfig(std::string("[Interface]\nSolution=") + c.solution + "\n");
        CInitLanguage* language = CInitLanguage::GetInstance();
        language->InitFromConfig(folder.Base());
        EXPECT_EQ(Str(language->GetLanguageName()), c.name) << c.solution;
        EXPECT_EQ(language->GetLanguageIndex(), c.index) << c.solution;
    }
}

class ProbeActiveX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() / ("kavo_probe_ocx_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    CString Write(const std::string& name, const std::string& body)
    {
        std::ofstream(m_dir / name, std::ios::binary) << body;
        return CString(kavo::ToWide((m_dir / name).string()).c_str());
    }

    std::filesystem::path m_dir;
    kavo::CRecordingResponder m_responder;
    kavo::CScopedUiResponder m_scope{m_responder};
};

// A library whose registration entry is there but reports failure, and a
// file that is no control library at all, are each told and refused.
TEST_F(ProbeActiveX, ProbeL02_RefusedRegistrationAndAForeignFile)
{
    const std::wstring suffixFailed = L"DllRegisterServer   Failed\xFF01";
    const std::wstring suffixImport = L" can't   be   import! ";
    const struct
    {
        const char* name;
        const char* body;
        const std::wstring* suffix;
    } cases[] = {
        // The entry names another control than the file is for: it reports failure.
        {"Marlet.ocx", "KavoControl\nName=Quindo\nClassId={427AF273-818C-4708-8842-8398B5400755}\n"
                       "Entry=DllRegisterServer\n",
         &suffixFailed},
        {"Quindo.ocx", "KavoControl\nName=Quindo\nClassId={00000000-0000-0000-0000-000000000000}\n"
                       "Entry=DllRegisterServer\n",
         &suffixFailed},
        {"Other.ocx", "MZ not a control\n", &suffixImport},
    };
    for (const auto& c : cases) {
        const CString path = Write(c.name, c.body);
        const std::size_t before = m_responder.MessageBoxes().size();
        EXPECT_EQ(RegisterActiveX(path), 0) << c.name;
        const auto boxes = m_responder.MessageBoxes();
        ASSERT_EQ(boxes.size(), before + 1) << c.name;
        EXPECT_EQ(Str(boxes.back().text), Str(path) + *c.suffix) << c.name;
        EXPECT_EQ(Str(boxes.back().caption), L"System Prompt");
        EXPECT_EQ(boxes.back().type, static_cast<UINT>(MB_ICONEXCLAMATION));
    }
}

// Each start-up step shows its translated text on the splash; indexes past
// the ten steps show nothing.
TEST(ProbeSplash, ProbeL02_StepTextIsTranslatedAndLateIndexesAreIgnored)
{
    CLangTestFolder folder;
    folder.WriteLanguage("Italian", "[String]\nLoad ActiveX=Carica#i#controlli\nCreate VideoMonitor=Crea\n");
    folder.Select(3);
    std::vector<DWORD> bits(64 * 32, 0x00404040);
    const HBITMAP picture = ::CreateBitmap(64, 32, 1, 32, bits.data());
    ASSERT_EQ(SetSplashLogBmp(picture, 0, 0), 0);
    ASSERT_TRUE(ShowSplash());
    ClearSplashTextsShown();
    ShowSplashStep(2);
    ShowSplashStep(9);
    ShowSplashStep(0);
    ShowSplashStep(10);
    ShowSplashStep(11);
    EXPECT_EQ(SplashTextsShown(), (std::vector<std::string>{"Carica i controlli", "Crea", "Load Config"}));
    CloseSplash();
    ::DeleteObject(picture);
}

// The slot arithmetic at the ends of each hundred and far beyond.
TEST(ProbeIdmsAlarm, ProbeL02_SlotsAtTheEndsOfEachHundred)
{
    const struct
    {
        int code;
        int slot;
    } cases[] = {{199, 106}, {201, 17}, {299, 115}, {399, 127}, {1000, 630}, {-100, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(AlarmCodeToIndex(c.code), c.slot) << c.code;
    const struct
    {
        int slot;
        int code;
    } back[] = {{6, 99}, {15, 108}, {16, 200}, {27, 211}, {28, 300}, {29, 301}, {30, 400}, {31, 401}, {-3, 90}};
    for (const auto& c : back)
        EXPECT_EQ(AlarmIndexToCode(c.slot), c.code) << c.slot;
}

// Every kind of the table, by code and by position, names its own key.
TEST(ProbeIdmsAlarm, ProbeL02_EveryKindNamesItsOwnKey)
{
    CLangTestFolder folder;
    folder.Select(3);  // no language file: the keys come back as they are
    const struct
    {
        int code;
        const wchar_t* name;
    } kinds[] = {
        {100, L"PasteAlarm"},        {101, L"InvalidCardAlarm"},   {102, L"CdpBlockedAlarm"},
        {103, L"MnpBlockAlarm"},     {104, L"MnpInsertAlarm"},     {105, L"MoneyLeftAlarm"},
        {106, L"PanelBlockedAlarm"}, {107, L"FaceBlockedAlarm"},   {108, L"GpioAlarm"},
        {200, L"BaggageAlarm"},      {201, L"LieAlarm"},           {202, L"ManyPeopleAlarm"},
        {203, L"LingeringAlarm"},    {204, L"GatheringAlarm"},     {205, L"ForbidAccessAlarm"},
        {206, L"CameraBlockedAlarm"}, {207, L"CameraBrightAlarm"}, {208, L"CameraColorAlarm"},
        {209, L"CameraNoSignalAlarm"}, {210, L"CameraBlurAlarm"},  {211, L"CameraNoiseAlarm"},
        {300, L"FaceUnknownAlarm"},  {301, L"FaceKnownAlarm"},     {400, L"PlateUnknownAlarm"},
        {401, L"PlateKnownAlarm"},
    };
    int index = 0;
    for (const auto& k : kinds) {
        EXPECT_EQ(Str(GetIDmsAlarmName(k.code)), k.name) << k.code;
        EXPECT_EQ(Str(GetIDmsAlarmNameByIndex(index)), k.name) << index;
        EXPECT_EQ(AlarmCodeToIndex(k.code), index + 7) << k.code;
        ++index;
    }
    EXPECT_EQ(Str(GetIDmsAlarmName(0)), L"iDmsAlarm");
}

}  // namespace
