// Others > Language of the live view's bottom bar, opened by its button as
// the operator does, with three language files in the program folder
// (Chinese, English and an Italian one): every language with a file is
// offered, in the words of the language in use, the next start's language
// ticked; a pick is kept as its code in "KSoft_Config.ini" for the next
// start, and a pick other than the language in use says so; the language
// in use does not change before the restart.

#include "shell/tests/PanelFixture.h"

#include "core/language/InitLanguage.h"
#include "liveview/BottomToolDlg.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Profile.h"
#include "res/resource.h"
#include "shell/AppParts.h"
#include "shell/KavoVideoMonitorApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace kavo::test;

namespace {

struct tagLanguageCase
{
    const char* what;
    int inUse;                   // the code of the language the program speaks
    const wchar_t* keptBefore;   // "Solution" before the pick
    const wchar_t* ticked;       // the entry ticked before the pick (English key)
    const wchar_t* pick;         // English key of the entry picked
    const wchar_t* keptAfter;    // "Solution" after it
    long notices;                // restart notices it shows
};

void PrintTo(const tagLanguageCase& c, std::ostream* os)
{
    *os << c.what;
}

class LanguageMenuAcceptance : public PanelFixture, public ::testing::WithParamInterface<tagLanguageCase>
{
protected:
    tagContextParts ContextParts() override
    {
        tagContextParts parts = PanelFixture::ContextParts();
        parts.peerWindows = MakePeerWindows();
        return parts;
    }

    void SetUp() override
    {
        PanelFixture::SetUp();
        const std::filesystem::path shipped = std::filesystem::path(std::getenv("KAVO_BIN_DIR")) / "Language";
        const std::filesystem::path languages = m_folder.Path() / "Language";
        std::filesystem::create_directories(languages);
        for (const char* file : {"English.ini", "Chinese.ini"})
            std::filesystem::copy_file(shipped / file, languages / file);
        std::ofstream(languages / "Italian.ini") << "[Info]\r\nLanguage=Italian\r\nAuthor=test\r\n[String]\r\n"
                                                    "Italian=Italiano\r\nEnglish=Inglese\r\nChinese=Cinese\r\n";
        m_configIni = theApp.m_strConfigIni;
        theApp.m_strConfigIni = m_folder.Folder() + L"KSoft_Config.ini";
    }

    void TearDown() override
    {
        theApp.m_strConfigIni = m_configIni;
        ClosePanel();
        CInitLanguage::DeleteInstance();
        PanelFixture::TearDown();
    }

    CString Kept() const
    {
        wchar_t value[32] = {};
        GetPrivateProfileStringW(L"Interface", L"Solution", L"", value, 32, theApp.m_strConfigIni);
        return value;
    }

    static CString T(const wchar_t* key) { return CInitLanguage::GetInstance()->GetText(key); }

    struct tagShown
    {
        std::vector<CString> entries;
        std::vector<CString> ticked;
        bool submenu = false;
    };

    // The language is chosen at start, before any window exists.
    void StartSpeaking(int code)
    {
        CInitLanguage* language = CInitLanguage::GetInstance();
        language->SetSectionName(L"Interface");
        language->Init(m_folder.Folder());
        language->SetLanguage(code);
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
    }

    // Opens Others by its button and picks the Language entry whose text is
    // that (none: the menu is dismissed).
    tagShown OpenAndPick(const CString& text)
    {
        tagShown shown;
        CScopedMenuAnswer answer([&](HMENU handle) -> UINT {
            CMenu* others = CMenu::FromHandle(handle);
            CMenu* languages = nullptr;
            for (int i = 0; others && i < others->GetMenuItemCount() && !languages; ++i) {
                CString caption;
                others->GetMenuString(i, caption, MF_BYPOSITION);
                if (caption == T(L"Language"))
                    languages = others->GetSubMenu(i);
            }
            shown.submenu = languages != nullptr;
            UINT command = 0;
            for (int i = 0; languages && i < languages->GetMenuItemCount(); ++i) {
                CString entry;
                languages->GetMenuString(i, entry, MF_BYPOSITION);
                shown.entries.push_back(entry);
                if (languages->GetMenuState(i, MF_BYPOSITION) & MF_CHECKED)
                    shown.ticked.push_back(entry);
                if (entry == text)
                    command = languages->GetMenuItemID(i);
            }
            return command;
        });
        Click(FindChildById(m_panel.GetSafeHwnd(), ID_BAR_SYSTEM_MENU));
        PumpEvents();
        return shown;
    }

    long Notices(std::size_t from) const
    {
        const std::vector<CString> boxes = Boxes(from);
        return static_cast<long>(
            std::count(boxes.begin(), boxes.end(), T(L"You must restart software for changing the language!")));
    }

    CString m_configIni;
};

TEST_P(LanguageMenuAcceptance, OffersEveryLanguageWithAFileAndKeepsThePickForTheNextStart)
{
    const tagLanguageCase& c = GetParam();
    if (c.keptBefore)
        WritePrivateProfileStringW(L"Interface", L"Solution", c.keptBefore, theApp.m_strConfigIni);
    ASSERT_NO_FATAL_FAILURE(StartSpeaking(c.inUse));
    const CString spoken = T(L"System Prompt");

    const tagShown before = OpenAndPick(CString());
    ASSERT_TRUE(before.submenu) << "Others holds the Language submenu";
    EXPECT_EQ(before.entries, (std::vector<CString>{T(L"Chinese"), T(L"English"), T(L"Italian")}));
    EXPECT_EQ(before.ticked, std::vector<CString>{T(c.ticked)});

    const std::size_t boxes = m_ui.MessageBoxes().size();
    OpenAndPick(T(c.pick));
    EXPECT_EQ(Kept(), c.keptAfter);
    EXPECT_EQ(Notices(boxes), c.notices);
    EXPECT_EQ(T(L"System Prompt"), spoken) << "the language in use stays until the restart";

    const tagShown after = OpenAndPick(CString());
    EXPECT_EQ(after.ticked, std::vector<CString>{T(c.pick)}) << "the next start's language is ticked";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageMenuAcceptance,
    ::testing::Values(
        tagLanguageCase{"English spoken, Italian picked", 2, nullptr, L"English", L"Italian", L"3", 1},
        tagLanguageCase{"English spoken, Chinese picked", 2, L"2", L"English", L"Chinese", L"1", 1},
        tagLanguageCase{"English spoken and picked", 2, L"2", L"English", L"English", L"2", 0},
        tagLanguageCase{"Chinese spoken, English picked", 1, L"1", L"Chinese", L"English", L"2", 1},
        tagLanguageCase{"Chinese spoken, Chinese kept back", 1, L"3", L"Italian", L"Chinese", L"1", 0}),
    [](const ::testing::TestParamInfo<tagLanguageCase>& info) { return "Case" + std::to_string(info.index); });

} // namespace
