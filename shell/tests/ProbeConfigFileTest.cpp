// Blind probes of "KSoft_Config.ini": the file half of the settings loader
// (formats, defaults, the "MaxScreen" clamp of the start count, "AutoLogin"
// written back), the rectangle and hex-text forms, and the face settings
// cut to their fields.

#include "shell/ConfigFile.h"
#include "shell/LocalSettings.h"

#include "platform/testing/FakeSecretStore.h"
#include "platform/win/Profile.h"
#include "platform/win/SecretStore.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Gives each test a temporary folder, a path to an ini that does not exist yet, a secret store
// marked unavailable and first-run local settings. A test writes the keys it cares about and then
// loads, so a key it leaves out shows its default.
class ProbeConfigFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_keyring.available = false;
        m_ini = m_folder.Folder() + L"/KSoft_Config.ini";
        LoadLocalSettings(m_local, nullptr, Program());
    }

    // The program folder is handed over with its trailing slash; m_ini is the same folder plus the
    // file name.
    CString Program() const { return m_folder.Folder() + L"/"; }
    void Write(LPCTSTR section, LPCTSTR key, LPCTSTR value) const
    {
        WritePrivateProfileStringW(section, key, value, m_ini);
    }
    // Returns a marker text for a missing key, which keeps "not there" apart from an empty value.
    CString Read(LPCTSTR section, LPCTSTR key) const
    {
        wchar_t value[512] = {};
        GetPrivateProfileStringW(section, key, L"<absent>", value, 512, m_ini);
        return value;
    }
    // Loading may also lower the start count in m_local, and it can write to the ini.
    void Load() { LoadConfigFile(m_config, m_local, Program()); }

    CTestFolder m_folder{"probe_cfgini"};
    kavo::test::CFakeSecretStore m_keyring;
    // Declared after m_keyring, so the scope is closed before the store it refers to is destroyed.
    kavo::CScopedSecretStore m_keyringScope{m_keyring};
    CString m_ini;
    CConfigSettings m_config;
    CLocalSettings m_local;
};

} // namespace

TEST_F(ProbeConfigFile, AMissingFileLeavesEveryDefault)
{
    Load();
    // Compares only the parent folder, because the ini itself does not exist here; equivalent
    // looks at the folder's identity, so another spelling of the path still passes.
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(m_config.m_strConfigIni.ToStd()).parent_path(), m_folder.Path()));
    EXPECT_EQ(m_config.m_nMaxScreen, CString(L"100"));
    EXPECT_EQ(m_config.m_strRemote, CString(L"0"));
    EXPECT_EQ(m_config.m_nBoard, 0);
    EXPECT_EQ(m_config.m_nAssist1, 1);
    EXPECT_EQ(m_config.m_nAssist2, 2);
    EXPECT_EQ(m_config.m_nAutoLogin, 1);
    EXPECT_EQ(m_config.m_nDefend, 0);
    EXPECT_EQ(m_config.m_nAlarm, 0);
    EXPECT_EQ(m_config.m_clrLogin, COLORREF(0x404040));
    EXPECT_TRUE(m_config.m_strUnlockPassword.IsEmpty());
    EXPECT_EQ(m_config.m_FaceConfig.maxFaceSize, 300);
    EXPECT_EQ(m_config.m_FaceConfig.minFaceSize, 40);
    EXPECT_EQ(m_config.m_FaceConfig.faceConfidence, 0);
    EXPECT_EQ(m_config.m_FaceConfig.eyeConfidence, 51);
    EXPECT_EQ(m_config.m_FaceConfig.port, 0);
    EXPECT_EQ(m_config.m_FaceConfig.ipaddr[0], 0);
    // The first-run count of 4 lies under the default MaxScreen of 100, so the load leaves it
    // alone.
    EXPECT_EQ(m_local.m_strStartScreenCount, CString(L"4"));
}

TEST_F(ProbeConfigFile, MaxScreenBelowTheStartCountTakesTheLargestSplitWithinIt)
{
    // The start count is lowered only when it exceeds MaxScreen: with 5 and 16 it becomes 4, with
    // 20 and 16 it stays 16. MaxScreen keeps its own text even when it is no split, and 0 is read
    // as the default 100.
    const struct
    {
        LPCTSTR maxScreen;
        LPCTSTR startCount;
        LPCTSTR expectedMax;
        LPCTSTR expectedStart;
    } cases[] = {
        {L"9", L"16", L"9", L"9"},   {L"5", L"16", L"5", L"4"},     {L"3", L"4", L"3", L"1"},
        {L"0", L"64", L"100", L"64"}, {L"64", L"100", L"64", L"64"}, {L"20", L"16", L"20", L"16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "MaxScreen " << CStringA(c.maxScreen).GetString() << " start " << CStringA(c.startCount).GetString());
        Write(L"Hide", L"MaxScreen", c.maxScreen);
        CConfigSettings config;
        CLocalSettings local;
        LoadLocalSettings(local, nullptr, Program());
        // Set after LoadLocalSettings, which would otherwise put the first-run 4 back.
        local.m_strStartScreenCount = c.startCount;
        LoadConfigFile(config, local, Program());
        EXPECT_EQ(config.m_nMaxScreen, CString(c.expectedMax));
        EXPECT_EQ(local.m_strStartScreenCount, CString(c.expectedStart));
    }
}

TEST_F(ProbeConfigFile, TheMainWindowRectangleIsLeftRightTopBottomInHex)
{
    // RECT lists left, top, right, bottom, while the text has left, right, top, bottom: 1034 is
    // 40a and goes second, 20 is 14 and goes third.
    RECT rect{10, 20, 1034, 788};
    EXPECT_EQ(FormatMainWndRect(rect), CString(L"a&40a&14&314"));

    WriteMainWndRect(m_ini, rect);
    EXPECT_EQ(Read(L"Ex", L"Rect"), CString(L"a&40a&14&314"));

    Write(L"Ex", L"Rect", L"a&40a&14&314");
    Load();
    EXPECT_EQ(m_config.m_rcMainWnd.left, 10);
    EXPECT_EQ(m_config.m_rcMainWnd.right, 1034);
    EXPECT_EQ(m_config.m_rcMainWnd.top, 20);
    EXPECT_EQ(m_config.m_rcMainWnd.bottom, 788);

    // A value with fewer numbers fills only the first ones.
    RECT partial{};
    ParseMainWndRect(L"1f&2e", partial);
    EXPECT_EQ(partial.left, 0x1f);
    EXPECT_EQ(partial.right, 0x2e);
    EXPECT_EQ(partial.top, 0);
    EXPECT_EQ(partial.bottom, 0);
}

TEST_F(ProbeConfigFile, HexTextIsTwoLowerCaseDigitsPerCharacter)
{
    // The 5 needs its leading zero to fill two digits. The Z also ends the escape in the literal;
    // a letter from a to f there would be taken as part of it.
    const CString password(L"a\x05Z");
    EXPECT_EQ(EncodeHexText(password), CString(L"61055a"));
    EXPECT_EQ(DecodeHexText(L"61055a"), password);
    // Characters above 0x7F must come out as two digits too, with no sign extension into a longer
    // text.
    EXPECT_EQ(EncodeHexText(L"\xE9\xFF"), CString(L"e9ff"));
    EXPECT_EQ(DecodeHexText(EncodeHexText(L"\xE9\xFF")), CString(L"\xE9\xFF"));
}

TEST_F(ProbeConfigFile, TheUnlockPasswordIsReadFromLicense)
{
    Write(L"Ex", L"License", L"616263");
    Load();
    EXPECT_EQ(m_config.m_strUnlockPassword, CString(L"abc"));
}

TEST_F(ProbeConfigFile, AutoLoginIsWrittenBackAsOneOnlyWhenPresent)
{
    Load();
    EXPECT_EQ(m_config.m_nAutoLogin, 1);
    EXPECT_EQ(Read(L"Login_Info", L"AutoLogin"), CString(L"<absent>"));
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "KSoft_Config.ini"));

    // The load hands out the stored 0 and then sets the key to 1, so a 0 holds for one load only.
    Write(L"Login_Info", L"AutoLogin", L"0");
    CConfigSettings config;
    LoadConfigFile(config, m_local, Program());
    EXPECT_EQ(config.m_nAutoLogin, 0);
    EXPECT_EQ(Read(L"Login_Info", L"AutoLogin"), CString(L"1"));
}

TEST_F(ProbeConfigFile, ValuesAreReadInTheirFormats)
{
    Write(L"Ex", L"Defend", L"1");
    Write(L"Ex", L"Alarm", L"3");
    // Three decimal parts, red first: 255, 0 and 16 become 0x1000FF, because COLORREF keeps red in
    // its lowest byte.
    Write(L"Ex", L"LoginColor", L"255&000&016");
    Write(L"Hide", L"Remote", L"1");
    Write(L"Hide", L"Board", L"2");
    Write(L"Hide", L"Assist1", L"5");
    Write(L"Hide", L"Assist2", L"6");
    Write(L"Face_Config", L"MaxFaceSize", L"200");
    Write(L"Face_Config", L"EyeConfidence", L"70");
    Write(L"Face_DB", L"port", L"3306");
    Load();
    EXPECT_EQ(m_config.m_nDefend, 1);
    EXPECT_EQ(m_config.m_nAlarm, 3);
    EXPECT_EQ(m_config.m_clrLogin, COLORREF(0x1000FF));
    EXPECT_EQ(m_config.m_strRemote, CString(L"1"));
    EXPECT_EQ(m_config.m_nBoard, 2);
    EXPECT_EQ(m_config.m_nAssist1, 5);
    EXPECT_EQ(m_config.m_nAssist2, 6);
    EXPECT_EQ(m_config.m_FaceConfig.maxFaceSize, 200);
    EXPECT_EQ(m_config.m_FaceConfig.minFaceSize, 40);
    EXPECT_EQ(m_config.m_FaceConfig.eyeConfidence, 70);
    EXPECT_EQ(m_config.m_FaceConfig.port, 3306);
}

TEST_F(ProbeConfigFile, AValueOf256CharactersCountsAsAbsent)
{
    // 255 characters is the longest value taken; with one more the default "0" is used instead of
    // a cut text.
    Write(L"Hide", L"Remote", CString(L'7', 255));
    Load();
    EXPECT_EQ(m_config.m_strRemote, CString(L'7', 255));

    Write(L"Hide", L"Remote", CString(L'7', 256));
    CConfigSettings config;
    LoadConfigFile(config, m_local, Program());
    EXPECT_EQ(config.m_strRemote, CString(L"0"));
}

TEST_F(ProbeConfigFile, FaceTextsAreCutToTheirFieldsMinusOne)
{
    Write(L"Face_DB", L"ipaddr", CString(L'1', 40));
    Write(L"Face_DB", L"name", CString(L'n', 80));
    // Exactly the 63 characters that fit, so nothing is lost, unlike the 80 of the name above.
    Write(L"Face_DB", L"user", CString(L'u', 63));
    Write(L"Face_DB", L"pass", CString(L'p', 50));
    Write(L"Face_DB", L"path", CString(L'q', 200));
    Load();
    const tagFaceConfig& face = m_config.m_FaceConfig;
    // strnlen stops at the field's size, so a text without its terminator gives a wrong length
    // here and not a read past the field.
    EXPECT_EQ(std::string(face.ipaddr, strnlen(face.ipaddr, sizeof face.ipaddr)), std::string(31, '1'));
    EXPECT_EQ(std::string(face.name, strnlen(face.name, sizeof face.name)), std::string(63, 'n'));
    EXPECT_EQ(std::string(face.user, strnlen(face.user, sizeof face.user)), std::string(63, 'u'));
    EXPECT_EQ(std::string(face.pass, strnlen(face.pass, sizeof face.pass)), std::string(31, 'p'));
    EXPECT_EQ(std::string(face.path, strnlen(face.path, sizeof face.path)), std::string(127, 'q'));
}

TEST(ProbeConfigSplits, LargestSplitWithinALimit)
{
    // The result stays between 1 and 100 even for limits of 0 and 500; in between it goes down to
    // the next split, as 35 to 25 and 99 to 64.
    const struct
    {
        int limit;
        int split;
    } cases[] = {{0, 1}, {3, 1}, {4, 4}, {5, 4}, {12, 10}, {35, 25}, {99, 64}, {100, 100}, {500, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(LargestSplitWithin(c.limit), c.split) << "limit " << c.limit;
}
