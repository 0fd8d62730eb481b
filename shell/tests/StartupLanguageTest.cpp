// The language the start-up chooses, as the program starts: a damaged file
// of the chosen language leaves the whole program in English (the login's
// skin, the toolkit's words, every text), the user is told once, and the file
// is kept whole beside its name, so the next start is English and quiet.

#include "shell/StartupLanguage.h"
#include "shell/tests/LoginFixture.h"

#include "platform/testing/ShownBox.h"
#include "platform/win/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class StartupLanguageTest : public LoginFixture
{
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        LayDefaultSkin();
        fs::create_directories(m_folder.Path() / "Language");
        fs::copy_file(fs::path(std::getenv("KAVO_BIN_DIR")) / "Language" / "English.ini",
                      m_folder.Path() / "Language" / "English.ini");
    }
    void TearDown() override
    {
        CInitLanguage::DeleteInstance();
        LoginFixture::TearDown();
    }

    // The skin file the login takes: its pictures carry the words of its
    // buttons ("登录" and "取消" in the Chinese one).
    CString LoginSkin()
    {
        CString skin;
        CLoginDlg dlg(m_app);
        RunDialog(dlg, [&](CLoginDlg& d) { skin = d.GetSkin().GetIniPath(); });
        return skin.Mid(skin.ReverseFind(L'/') + 1);
    }
};

// The Chinese file's texts hold a two-letter line and a line without "=".
TEST_F(StartupLanguageTest, ADamagedChosenFileLeavesTheWholeProgramInEnglishAndIsToldOnce)
{
    const fs::path chinese = m_folder.Path() / "Language" / "Chinese.ini";
    const std::string damaged = "\xEF\xBB\xBF[Info]\r\nLanguage=Chinese\r\n\r\n[String]\r\nab\r\nSystem Prompt\r\n";
    std::ofstream(chinese, std::ios::binary) << damaged;
    std::ofstream(m_folder.Path() / "KSoft_Config.ini", std::ios::binary) << "[Interface]\r\nSolution=1\r\n";

    ChooseStartupLanguage(m_folder.Folder());

    ASSERT_EQ(m_ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_ui.MessageBoxes()[0].text,
              L"A language file cannot be used; the program goes on in English:\n\n" + m_folder.Folder() +
                  L"Language/Chinese.ini\nLine 5 is not a text with its translation: \"ab\"\n"
                  L"It was moved aside, whole, as:\n" +
                  m_folder.Folder() + L"Language/Chinese.ini.bad");
    EXPECT_EQ(m_ui.MessageBoxes()[0].caption, CString(L"System Prompt"));
    EXPECT_FALSE(fs::exists(chinese));
    EXPECT_EQ(Bytes(m_folder.Path() / "Language" / "Chinese.ini.bad"), damaged);

    EXPECT_EQ(LoginSkin(), CString(L"Login_config_E.ini"));
    EXPECT_EQ(kavo::test::ButtonsOfShownBox([] { AfxMessageBox(L"System Prompt", MB_OK); }),
              std::vector<CString>{L"OK"});

    // The next start: English again, and nothing to tell.
    ChooseStartupLanguage(m_folder.Folder());
    EXPECT_EQ(m_ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(LoginSkin(), CString(L"Login_config_E.ini"));
}

} // namespace
