/*
 * Checks how the login section of an ini file becomes the dialog's starting state and how a
 * finished login is written back to it. Each test writes its keys into an ini path in the
 * fixture's own temporary folder, calls the reading or writing function, then compares the
 * returned start or the keys read back. The start is drawn from three sources: the ini keys, an
 * optional last-login record and an integer setting. Passwords lie in the file as hex text and
 * come back decoded in the start.
 */
#include "shell/ConfigFile.h"
#include "shell/LoginIni.h"
#include "shell/tests/TempFolder.h"

#include "platform/win/Profile.h"

#include <gtest/gtest.h>

namespace {

class LoginIni : public ::testing::Test
{
protected:
    void Write(LPCTSTR key, LPCTSTR value) const { WritePrivateProfileStringW(kLoginSection, key, value, m_ini); }
    CString Read(LPCTSTR key) const
    {
        CString value;
        // The marker keeps a missing key apart from one stored empty: after WriteTwoUsers,
        // Password2 reads as empty text, while UserName4 reads as the marker.
        return ReadLoginValue(m_ini, key, value) ? value : CString(L"<absent>");
    }
    // Two saved users: "admin" with a password, "guard" without.
    void WriteTwoUsers() const
    {
        Write(L"UserNum", L"2");
        Write(L"UserName1", L"admin");
        Write(L"Password1", EncodeHexText(L"admin"));
        Write(L"UserName2", L"guard");
        Write(L"Password2", L"");
    }

    // Must stay declared before m_ini, whose initializer calls Folder() on it; members are built
    // in declaration order.
    CTempFolder m_folder;
    CString m_ini = m_folder.Folder() + L"KSoft_Config.ini";
};

} // namespace

TEST_F(LoginIni, StartFromTheRecordListsTheSavedUsers)
{
    WriteTwoUsers();
    const tagLoginRecord record = MakeLoginRecord(1, 1, L"guard", EncodeHexText(L"pw"));
    const tagLoginStart start = ReadLoginStart(m_ini, &record, 1);
    EXPECT_EQ(start.users, (std::vector<CString>{L"admin", L"guard"}));
    // The index is zero-based while the ini keys count from 1, so guard, stored as UserName2, is
    // entry 1.
    EXPECT_EQ(start.selectedUser, 1);
    EXPECT_EQ(start.userName, CString(L"guard"));
    EXPECT_EQ(start.password, CString(L"pw"));
    // The map keeps the hex text as stored, unlike start.password, which is already decoded.
    EXPECT_EQ(start.savedUsers.at(L"admin"), EncodeHexText(L"admin"));
    EXPECT_TRUE(start.savedUsers.at(L"guard").IsEmpty());
    EXPECT_TRUE(start.loginNow);
    EXPECT_FALSE(start.imported);
}

TEST_F(LoginIni, WhenTheDialogLogsInOnItsOwn)
{
    struct Case
    {
        int save, autoLogin, setting;
        bool record;
        LPCTSTR load;
        bool loginNow;
    };
    const Case cases[] = {
        {1, 1, 1, true, L"0", true},  {1, 1, 0, true, L"0", false}, // the quit box's change of user
        {0, 1, 1, true, L"0", false}, {1, 0, 1, true, L"0", false},
        {0, 0, 0, false, L"1", false}, // an import without a stored password waits
        {1, 1, 1, false, L"0", false},
    };
    for (const Case& c : cases) {
        // Written anew for each case because reading the start leaves Load at 0, as the last check
        // of the loop expects.
        Write(L"Load", c.load);
        const tagLoginRecord record = MakeLoginRecord(c.save, c.autoLogin, L"admin", L"");
        const tagLoginStart start = ReadLoginStart(m_ini, c.record ? &record : nullptr, c.setting);
        EXPECT_EQ(start.loginNow, c.loginNow) << c.save << c.autoLogin << c.setting << c.record;
        EXPECT_EQ(Read(L"Load"), CString(L"0"));
    }
}

TEST_F(LoginIni, ImportedLoginTakesTheIniUserAndState)
{
    WriteTwoUsers();
    Write(L"Load", L"1");
    Write(L"UserName", L"imported");
    Write(L"Password", EncodeHexText(L"s3cret"));
    Write(L"State", L"2");
    // Neither flag is set in this record, so the login expected below can only come from the
    // imported values.
    const tagLoginRecord record = MakeLoginRecord(0, 0, L"admin", L"");
    const tagLoginStart start = ReadLoginStart(m_ini, &record, 1);
    EXPECT_TRUE(start.imported);
    EXPECT_EQ(start.users, (std::vector<CString>{L"imported"}));
    EXPECT_EQ(start.userName, CString(L"imported"));
    EXPECT_EQ(start.password, CString(L"s3cret"));
    EXPECT_TRUE(start.loginNow) << "the imported file stores the password";
    EXPECT_EQ(start.monitorState, 2);
    EXPECT_TRUE(start.savedUsers.empty());
    EXPECT_EQ(Read(L"Load"), CString(L"0"));
}

TEST_F(LoginIni, ImportWithoutAStoredPasswordWaitsWithTheUserFilled)
{
    Write(L"Load", L"1");
    Write(L"UserName", L"imported");
    Write(L"Password", L"");
    // Both flags are set here, yet the import takes precedence: its empty password keeps the
    // dialog waiting.
    const tagLoginRecord record = MakeLoginRecord(1, 1, L"admin", L"");
    const tagLoginStart start = ReadLoginStart(m_ini, &record, 1);
    EXPECT_TRUE(start.imported);
    EXPECT_EQ(start.userName, CString(L"imported"));
    EXPECT_TRUE(start.password.IsEmpty());
    EXPECT_FALSE(start.passwordStored);
    EXPECT_FALSE(start.loginNow);
}

TEST_F(LoginIni, DamagedUserCountIsBounded)
{
    Write(L"UserNum", L"2000000000");
    Write(L"UserName1", L"admin");
    // Only UserName1 exists, but the list still has kMaxSavedUsers entries: the count is capped,
    // and missing names are not dropped.
    EXPECT_EQ(ReadSavedUserNames(m_ini).size(), static_cast<std::size_t>(kMaxSavedUsers));
    Write(L"UserNum", L"-4");
    EXPECT_TRUE(ReadSavedUserNames(m_ini).empty());
}

TEST_F(LoginIni, NewUserIsAppendedOnceAndOthersAreKept)
{
    WriteTwoUsers();
    WriteLoginToIni(m_ini, L"third", EncodeHexText(L"t"), true);
    EXPECT_EQ(Read(L"UserNum"), CString(L"3"));
    EXPECT_EQ(Read(L"UserName3"), CString(L"third"));
    EXPECT_EQ(Read(L"Password3"), EncodeHexText(L"t"));
    EXPECT_EQ(Read(L"UserName"), CString(L"third"));
    EXPECT_EQ(Read(L"Password"), EncodeHexText(L"t"));

    // Saving the same name again must find entry 3 and reuse it, leaving UserNum at 3.
    WriteLoginToIni(m_ini, L"third", EncodeHexText(L"t"), true);
    EXPECT_EQ(Read(L"UserNum"), CString(L"3"));
    EXPECT_EQ(Read(L"UserName4"), CString(L"<absent>"));
    EXPECT_EQ(Read(L"UserName1"), CString(L"admin"));
    EXPECT_EQ(Read(L"Password1"), EncodeHexText(L"admin"));
}

TEST_F(LoginIni, PasswordNotToBeSavedIsWrittenEmptyEverywhere)
{
    WriteTwoUsers();
    // The false flag outweighs the password passed in: both admin's numbered entry and the
    // last-login Password end up empty, and the user count stays at 2.
    WriteLoginToIni(m_ini, L"admin", EncodeHexText(L"admin"), false);
    EXPECT_TRUE(Read(L"Password1").IsEmpty());
    EXPECT_TRUE(Read(L"Password").IsEmpty());
    EXPECT_EQ(Read(L"UserName"), CString(L"admin"));
    EXPECT_EQ(Read(L"UserNum"), CString(L"2"));
}

TEST_F(LoginIni, SavedUserLookUp)
{
    const std::map<CString, CString> saved = {{L"admin", EncodeHexText(L"admin")}, {L"guard", L""}};
    CString password = L"unchanged";
    EXPECT_EQ(LookUpSavedUser(saved, L"admin", &password), 1);
    EXPECT_EQ(password, CString(L"admin"));
    // Reset after the successful look-up, so the final check shows that neither the empty password
    // (0) nor the unknown name (-1) touches the output.
    password = L"unchanged";
    EXPECT_EQ(LookUpSavedUser(saved, L"guard", &password), 0);
    EXPECT_EQ(LookUpSavedUser(saved, L"Admin", &password), -1) << "names match exactly";
    EXPECT_EQ(password, CString(L"unchanged"));
}
