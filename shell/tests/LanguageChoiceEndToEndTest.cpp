// The language of the next start, kept by the bar's Language menu and by the
// local settings in the same "KSoft_Config.ini": each tells of a restart when
// the language kept differs from the one the program speaks now, and only
// then, whichever of the two kept the one before.

#include "shell/tests/PanelFixture.h"

#include "core/language/InitLanguage.h"
#include "liveview/BottomToolDlg.h"
#include "platform/sqlite/VLXSQLite.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/ComboBox.h"
#include "platform/win/Profile.h"
#include "res/resource.h"
#include "shell/AppParts.h"
#include "shell/KavoVideoMonitorApp.h"
#include "shell/LocalSetDlg.h"
#include "shell/LocalSettings.h"
#include "shell/MainFrm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace kavo::test;

namespace {

class LanguageChoiceEndToEnd : public PanelFixture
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
        // The shipped language files in the program folder; English in use.
        const std::filesystem::path shipped = std::filesystem::path(std::getenv("KAVO_BIN_DIR")) / "Language";
        std::filesystem::create_directories(m_folder.Path() / "Language");
        for (const char* file : {"English.ini", "Chinese.ini"})
            std::filesystem::copy_file(shipped / file, m_folder.Path() / "Language" / file);
        CInitLanguage* language = CInitLanguage::GetInstance();
        language->SetSectionName(L"Interface");
        language->Init(m_folder.Folder());
        language->SetLanguage(2);
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, L"frame", WS_POPUP | WS_VISIBLE));
        m_context->SetWindow(SLOT_MAIN_FRAME, m_frame);
        // An administrator: the local settings are his to open.
        m_userType = theApp.m_nUserType;
        theApp.m_bAllRights = 1;
        theApp.m_nUserType = 1;
        // The settings the local settings save, in the test's own folder.
        m_database = theApp.m_hDatabase;
        ASSERT_EQ(kavo_SQLite_Connect((m_folder.Path() / "KSoft_Sqlite.db").string().c_str(), &theApp.m_hDatabase), 0);
        m_configIni = theApp.m_strConfigIni;
        theApp.m_strConfigIni = m_folder.Folder() + L"KSoft_Config.ini";
        m_local = theApp;
        LoadLocalSettings(theApp, nullptr, m_folder.Folder());
    }

    void TearDown() override
    {
        kavo_SQLite_DisConnect(theApp.m_hDatabase);
        theApp.m_hDatabase = m_database;
        theApp.m_strConfigIni = m_configIni;
        static_cast<CLocalSettings&>(theApp) = m_local;
        theApp.m_nUserType = m_userType;
        if (m_frame) {
            m_context->SetWindow(SLOT_MAIN_FRAME, nullptr);
            m_frame->DestroyWindow();
        }
        ClosePanel();
        CInitLanguage::DeleteInstance();
        PanelFixture::TearDown();
    }

    // "Solution" of the settings file: the code of the next start's language.
    CString Solution() const
    {
        wchar_t value[16] = {};
        GetPrivateProfileStringW(L"Interface", L"Solution", L"", value, 16, theApp.m_strConfigIni);
        return value;
    }

    // The restart notices shown from the box numbered from on.
    long RestartNotices(std::size_t from) const
    {
        const std::vector<CString> boxes = Boxes(from);
        const CString restart = LangText(L"You must restart software for changing the language!");
        return std::count(boxes.begin(), boxes.end(), restart);
    }

    CMainFrame* m_frame = nullptr;
    HANDLE m_database{};
    CString m_configIni;
    CLocalSettings m_local;
    int m_userType = 0;
};

} // namespace

// Chinese kept by the bar's Language menu while English is spoken. Saved
// in the local settings, English (the language in use) wants no restart;
// Chinese kept as the settings show it does, as the menu said. Before, the
// settings weighed the language saved against the one kept last: they told
// of a restart for English, and of none for Chinese.
TEST_F(LanguageChoiceEndToEnd, TheLocalSettingsTellOfARestartOnlyForALanguageOtherThanTheOneInUse)
{
    CBottomToolDlg& bar = *m_panel.GetBottomBar();
    const struct
    {
        const char* what;
        const wchar_t* saved; // the entry chosen in the settings, none for the one shown
        const wchar_t* solution;
        long notices;
    } cases[] = {
        {"the language in use chosen", L"English", L"2", 0},
        {"the kept language saved as shown", nullptr, L"1", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t before = m_ui.MessageBoxes().size();
        bar.SendMessage(WM_COMMAND, ID_OTHERS_CHINESE);
        ASSERT_EQ(Solution(), L"1");
        ASSERT_EQ(RestartNotices(before), 1) << "the menu tells of the restart";

        bar.SendMessage(WM_COMMAND, ID_OTHERS_LOCAL_SET);
        PumpEvents();
        CLocalSetDlg* local = m_frame->GetLocalSetDlg();
        ASSERT_TRUE(local && IsVisible(local->GetSafeHwnd()));
        auto* languages = static_cast<CComboBox*>(local->GetDlgItem(IDC_LOCALSET_LANGUAGE));
        ASSERT_NE(languages, nullptr);
        CString shown;
        languages->GetLBText(languages->GetCurSel(), shown);
        EXPECT_EQ(shown, L"Chinese") << "the settings show the next start's language";
        if (c.saved)
            languages->SetCurSel(languages->FindStringExact(-1, c.saved));
        before = m_ui.MessageBoxes().size();
        Click(FindChildById(local->GetSafeHwnd(), IDC_LOCALSET_SAVE));
        PumpEvents();
        EXPECT_FALSE(IsVisible(local->GetSafeHwnd())) << "saved";
        EXPECT_EQ(Solution(), c.solution);
        EXPECT_EQ(RestartNotices(before), c.notices);
    }
}
