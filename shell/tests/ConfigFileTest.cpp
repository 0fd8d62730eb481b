/*
 * Checks how "KSoft_Config.ini" is loaded into the configuration and local settings, and how
 * single values are written back. The text formats inside the file, hex text, the window rectangle
 * and the split counts, are first tested without a file. The fixture's tests then write a file
 * into a temporary folder, drop the profile cache, load, and compare members or read keys back
 * through the profile functions. A closing table loads one small file per case into fresh objects,
 * so that no case leans on another's values.
 */
#include "shell/ConfigFile.h"
#include "shell/LocalSettings.h"
#include "shell/UnlockSecret.h"
#include "shell/tests/TempFolder.h"

#include "platform/testing/FakeSecretStore.h"
#include "platform/win/Profile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// The framework builds a new fixture for each test, so folder and settings start fresh; several
// loads within one test share the same m_config.
class ConfigFileTest : public ::testing::Test
{
protected:
    // Replaces the whole file: keys from an earlier call in the same test are gone.
    void WriteIni(const std::string& text)
    {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the cache is flushed.
        std::ofstream(m_folder.Path() / "KSoft_Config.ini") << text;
        kavo::FlushProfileCache();
    }
    // Nothing is put between the two parts, so Folder() has to end with a separator.
    CString Ini() const { return m_folder.Folder() + kConfigIniName; }
    CString Read(LPCTSTR section, LPCTSTR key)
    {
        wchar_t buffer[512] = {};
        GetPrivateProfileStringW(section, key, L"<none>", buffer, 512, Ini());
        return buffer;
    }
    void Load()
    {
        // Set again before each load, because loading may lower the start count to fit MaxScreen.
        m_local.m_strStartScreenCount = L"16";
        LoadConfigFile(m_config, m_local, m_folder.Folder());
    }

    CTempFolder m_folder;
    CConfigSettings m_config;
    CLocalSettings m_local;
};

} // namespace

TEST(HexText, TwoLowercaseDigitsPerCharacter)
{
    // Character 5 becomes "05": the leading zero keeps the text in pairs, on which decoding
    // depends.
    EXPECT_EQ(EncodeHexText(L"a\x05Z"), L"61055a");
    EXPECT_EQ(DecodeHexText(L"61055a"), L"a\x05Z");
    EXPECT_EQ(EncodeHexText(L""), L"");
}

TEST(HexText, WideCharactersReadBackAsWritten)
{
    // The first wide character does not fit in two hex digits. Only the round trip is checked
    // here, not the encoded form.
    const CString text = L"pw\x4e2d\x00ff";
    EXPECT_EQ(DecodeHexText(EncodeHexText(text)), text);
}

TEST(HexText, DecodingStopsAtDamage)
{
    // 61 and 62 give "ab"; "zz" is no hex pair and ends the decoding, so the valid 63 behind it is
    // not read.
    EXPECT_EQ(DecodeHexText(L"6162zz63"), L"ab");
    // The single digit left after 61 is dropped.
    EXPECT_EQ(DecodeHexText(L"616"), L"a");
}

TEST(MainWndRect, WrittenAsLeftRightTopBottomInHex)
{
    // The text order differs from RECT's own left, top, right, bottom: 10 is a, 1034 is 40a, 20 is
    // 14 and 788 is 314.
    const RECT rect{10, 20, 1034, 788};
    EXPECT_EQ(FormatMainWndRect(rect), L"a&40a&14&314");
    RECT back{};
    ParseMainWndRect(L"a&40a&14&314", back);
    EXPECT_EQ(back.left, 10);
    EXPECT_EQ(back.top, 20);
    EXPECT_EQ(back.right, 1034);
    EXPECT_EQ(back.bottom, 788);
}

TEST(MainWndRect, NegativeAndPartialValues)
{
    // A window on a monitor to the left of the primary one has negative x values, which must
    // survive the round trip.
    const RECT rect{-1500, 100, -476, 868};
    RECT back{};
    ParseMainWndRect(FormatMainWndRect(rect), back);
    EXPECT_EQ(back.left, -1500);
    EXPECT_EQ(back.right, -476);
    RECT partial{0, 0, 0, 0};
    // Two numbers fill left and right; top stays at the 0 it was given.
    ParseMainWndRect(L"5&6", partial);
    EXPECT_EQ(partial.left, 5);
    EXPECT_EQ(partial.right, 6);
    EXPECT_EQ(partial.top, 0);
}

// A limit that is itself a split is kept; otherwise the next lower split is taken, so 5 gives 4
// and 3 gives 1. A limit of 99 gives 64.
TEST(SplitCounts, LargestWithinTheLimit)
{
    EXPECT_EQ(LargestSplitWithin(9), 9);
    EXPECT_EQ(LargestSplitWithin(5), 4);
    EXPECT_EQ(LargestSplitWithin(3), 1);
    EXPECT_EQ(LargestSplitWithin(99), 64);
}

TEST_F(ConfigFileTest, MissingFileGivesDefaults)
{
    Load();
    EXPECT_EQ(m_config.m_nMaxScreen, L"100");
    EXPECT_EQ(m_config.m_strRemote, L"0");
    EXPECT_EQ(m_config.m_nBoard, 0);
    EXPECT_EQ(m_config.m_nAssist1, 1);
    EXPECT_EQ(m_config.m_nAssist2, 2);
    EXPECT_EQ(m_config.m_nAutoLogin, 1);
    EXPECT_EQ(m_config.m_clrLogin, 0x404040u);
    EXPECT_EQ(m_config.m_FaceConfig.maxFaceSize, 300);
    EXPECT_EQ(m_config.m_FaceConfig.minFaceSize, 40);
    EXPECT_EQ(m_config.m_FaceConfig.eyeConfidence, 51);
    EXPECT_EQ(m_local.m_strStartScreenCount, L"16");
    // Loading must not create the file, although it can write AutoLogin back into an existing one.
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "KSoft_Config.ini")) << "nothing is written";
}

TEST_F(ConfigFileTest, ReadsEveryKey)
{
    WriteIni("[Ex]\nRect=a&40a&14&314\nDefend=1\nAlarm=2\nLicense=616263\nLoginColor=010&020&030\n"
             "[Hide]\nMaxScreen=9\nRemote=1\nBoard=1\nAssist1=5\nAssist2=6\n"
             "[Face_DB]\nipaddr=10.0.0.1\nport=3306\npass=secret\n[Face_Config]\nFaceConfidence=7\n");
    Load();
    EXPECT_EQ(m_config.m_rcMainWnd.right, 1034);
    EXPECT_EQ(m_config.m_nDefend, 1);
    EXPECT_EQ(m_config.m_nAlarm, 2);
    // License is hex text: 61, 62, 63 are "abc".
    EXPECT_EQ(m_config.m_strUnlockPassword, L"abc");
    // The parts are decimal despite their leading zeros, so 010 is ten and not octal eight. Red
    // takes the lowest byte, as in a COLORREF.
    EXPECT_EQ(m_config.m_clrLogin, 10u | 20u << 8 | 30u << 16);
    EXPECT_EQ(m_config.m_nMaxScreen, L"9");
    EXPECT_EQ(m_local.m_strStartScreenCount, L"9") << "MaxScreen 9 with 16 stored starts with 9";
    EXPECT_EQ(m_config.m_strRemote, L"1");
    EXPECT_EQ(m_config.m_nBoard, 1);
    EXPECT_EQ(m_config.m_nAssist1, 5);
    EXPECT_STREQ(m_config.m_FaceConfig.ipaddr, "10.0.0.1");
    EXPECT_EQ(m_config.m_FaceConfig.port, 3306);
    EXPECT_STREQ(m_config.m_FaceConfig.pass, "secret");
    EXPECT_EQ(m_config.m_FaceConfig.faceConfidence, 7);
}

TEST_F(ConfigFileTest, MaxScreenFiveStartsWithFourAndZeroMeansHundred)
{
    // 5 is below the stored 16, so the start count is cut to the largest split within 5, which is
    // 4.
    WriteIni("[Hide]\nMaxScreen=5\n");
    Load();
    EXPECT_EQ(m_local.m_strStartScreenCount, L"4");
    WriteIni("[Hide]\nMaxScreen=0\n");
    Load();
    EXPECT_EQ(m_config.m_nMaxScreen, L"100");
}

TEST_F(ConfigFileTest, OverlongValueCountsAsAbsentAndFieldsAreCut)
{
    // 256 characters are one too many for a value, so Remote falls back to its default "0". The 40
    // characters of ipaddr are accepted but cut to 31.
    WriteIni("[Hide]\nRemote=" + std::string(256, 'r') + "\n[Face_DB]\nipaddr=" + std::string(40, '1') + "\n");
    Load();
    EXPECT_EQ(m_config.m_strRemote, L"0");
    EXPECT_EQ(std::string(m_config.m_FaceConfig.ipaddr), std::string(31, '1'));
}

TEST_F(ConfigFileTest, AutoLoginWrittenBackOnlyWhenPresent)
{
    // The file exists but lacks the key, so this differs from the missing-file case: loading must
    // not add AutoLogin.
    WriteIni("[Ex]\nDefend=0\n");
    Load();
    EXPECT_EQ(Read(L"Login_Info", L"AutoLogin"), L"<none>");
    WriteIni("[Login_Info]\nAutoLogin=0\n");
    Load();
    // The 0 counts for this load only: memory keeps it while the file already says 1 for the next
    // one.
    EXPECT_EQ(m_config.m_nAutoLogin, 0);
    EXPECT_EQ(Read(L"Login_Info", L"AutoLogin"), L"1");
}

TEST_F(ConfigFileTest, ExitWritesRectAndLicense)
{
    WriteMainWndRect(Ini(), RECT{10, 20, 1034, 788});
    kavo::test::CFakeSecretStore noKeyring;
    // With the secret store unavailable, the password goes to the License key of the file.
    noKeyring.available = false;
    StoreUnlockPassword(noKeyring, Ini(), L"");
    EXPECT_EQ(Read(L"Ex", L"Rect"), L"a&40a&14&314");
    EXPECT_EQ(Read(L"Ex", L"License"), L"");
    StoreUnlockPassword(noKeyring, Ini(), L"k1");
    // The hex text again: k is 6b and 1 is 31.
    EXPECT_EQ(Read(L"Ex", L"License"), L"6b31");
}

namespace {

// Keeps the low byte of each character, which is enough for the digit strings compared here.
std::string Narrow(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out += static_cast<char>(text[i]);
    return out;
}

} // namespace

// "KSoft_Config.ini", one key at a time: each present value reaches its
// member; the start count is held to MaxScreen only when it exceeds it.
TEST(ConfigFileKeys, EachKeyAloneReachesItsMember)
{
    // The read function turns the member under test into text, so that numbers, lengths and
    // strings share one expected column.
    struct tagCase
    {
        const char* name;
        std::string ini;
        std::function<std::string(const CConfigSettings&, const CLocalSettings&)> read;
        std::string expected;
    };
    auto start = [](const CConfigSettings&, const CLocalSettings& l) { return Narrow(l.m_strStartScreenCount); };
    // MaxScreen only lowers the stored 16: 36 leaves it alone, 12 cuts it to the split 10. Remote
    // with 255 characters is the longest value tested that still counts as present.
    const std::vector<tagCase> cases = {
        {"MaxScreen 3 with 16", "[Hide]\nMaxScreen=3\n", start, "1"},
        {"MaxScreen 16 with 16", "[Hide]\nMaxScreen=16\n", start, "16"},
        {"MaxScreen 36 with 16", "[Hide]\nMaxScreen=36\n", start, "16"},
        {"MaxScreen 12 with 16", "[Hide]\nMaxScreen=12\n", start, "10"},
        {"MaxScreen absent", "[Ex]\nDefend=0\n", [](const CConfigSettings& c, const CLocalSettings&) {
             return Narrow(c.m_nMaxScreen);
         }, "100"},
        {"Assist2 present", "[Hide]\nAssist2=9\n",
         [](const CConfigSettings& c, const CLocalSettings&) { return std::to_string(c.m_nAssist2); }, "9"},
        {"Board present", "[Hide]\nBoard=3\n",
         [](const CConfigSettings& c, const CLocalSettings&) { return std::to_string(c.m_nBoard); }, "3"},
        {"Remote of 255 is present", "[Hide]\nRemote=" + std::string(255, 'r') + "\n",
         [](const CConfigSettings& c, const CLocalSettings&) { return std::to_string(c.m_strRemote.GetLength()); },
         "255"},
        {"Rect with two numbers", "[Ex]\nRect=a&40a\n", [](const CConfigSettings& c, const CLocalSettings&) {
             // Printed in the file's order, left, right, top, bottom; the two numbers not given
             // stay 0.
             return std::to_string(c.m_rcMainWnd.left) + "," + std::to_string(c.m_rcMainWnd.right) + "," +
                    std::to_string(c.m_rcMainWnd.top) + "," + std::to_string(c.m_rcMainWnd.bottom);
         }, "10,1034,0,0"},
        {"LoginColor", "[Ex]\nLoginColor=255&000&001\n",
         [](const CConfigSettings& c, const CLocalSettings&) { return std::to_string(c.m_clrLogin); },
         std::to_string(0x0100FF)},
        {"Face name cut to 63", "[Face_DB]\nname=" + std::string(70, 'n') + "\n",
         [](const CConfigSettings& c, const CLocalSettings&) { return std::to_string(std::strlen(c.m_FaceConfig.name)); },
         "63"},
        {"Face user cut to 63", "[Face_DB]\nuser=" + std::string(70, 'u') + "\n",
         [](const CConfigSettings& c, const CLocalSettings&) { return std::to_string(std::strlen(c.m_FaceConfig.user)); },
         "63"},
        {"Face pass cut to 31", "[Face_DB]\npass=" + std::string(40, 'p') + "\n",
         [](const CConfigSettings& c, const CLocalSettings&) { return std::to_string(std::strlen(c.m_FaceConfig.pass)); },
         "31"},
        {"Face path cut to 127", "[Face_DB]\npath=" + std::string(140, 'x') + "\n",
         [](const CConfigSettings& c, const CLocalSettings&) { return std::to_string(std::strlen(c.m_FaceConfig.path)); },
         "127"},
        {"MaxFaceSize", "[Face_Config]\nMaxFaceSize=250\n",
         [](const CConfigSettings& c, const CLocalSettings&) { return std::to_string(c.m_FaceConfig.maxFaceSize); },
         "250"},
        {"MinFaceSize", "[Face_Config]\nMinFaceSize=20\n",
         [](const CConfigSettings& c, const CLocalSettings&) { return std::to_string(c.m_FaceConfig.minFaceSize); },
         "20"},
        {"EyeConfidence", "[Face_Config]\nEyeConfidence=60\n",
         [](const CConfigSettings& c, const CLocalSettings&) { return std::to_string(c.m_FaceConfig.eyeConfidence); },
         "60"},
        {"AutoLogin 0", "[Login_Info]\nAutoLogin=0\n",
         [](const CConfigSettings& c, const CLocalSettings&) { return std::to_string(c.m_nAutoLogin); }, "0"},
    };
    for (const tagCase& c : cases) {
        // A folder and settings of its own for each case, so a value left by an earlier case
        // cannot satisfy a later one.
        CTempFolder folder;
        std::ofstream(folder.Path() / "KSoft_Config.ini") << c.ini;
        // Needed before each load, since the file was written past the profile functions.
        kavo::FlushProfileCache();
        CConfigSettings config;
        CLocalSettings local;
        local.m_strStartScreenCount = L"16";
        LoadConfigFile(config, local, folder.Folder());
        EXPECT_EQ(c.read(config, local), c.expected) << c.name;
    }
}
