/*
 * Exercises the move of saved login passwords from hex text in the ini file into a keyring, here a
 * fake that can be made unavailable or refuse writes. A start is tested in two steps:
 * ReadLoginStart gathers the ini values and the record, then MoveSavedPasswordsToKeyring moves the
 * hex it finds and completes the start from the keyring. The hex stays in the file unless the
 * keyring has accepted the password. gtest builds a new fixture for each test, so keyring and
 * folder are not shared between tests.
 */
#include "shell/ConfigFile.h"
#include "shell/LoginIni.h"
#include "shell/LoginSecrets.h"
#include "shell/tests/TempFolder.h"

#include "platform/testing/FakeSecretStore.h"
#include "platform/win/Profile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace {

class LoginSecrets : public ::testing::Test
{
protected:
    void Write(LPCTSTR key, LPCTSTR value) const { WritePrivateProfileStringW(kLoginSection, key, value, m_ini); }
    CString Read(LPCTSTR key) const
    {
        CString value;
        // The marker tells a missing key from an empty one: after a move the password keys must
        // still exist, with empty values.
        return ReadLoginValue(m_ini, key, value) ? value : CString(L"<absent>");
    }
    // A file brought from elsewhere: "alice" saved with her password, "bob" without.
    tagLoginStart StartFromOldFiles() const
    {
        // The password is planted in three places: the numbered list, the unnumbered keys and the
        // record.
        Write(L"UserNum", L"2");
        Write(L"UserName1", L"alice");
        Write(L"Password1", EncodeHexText(L"s3cret"));
        Write(L"UserName2", L"bob");
        Write(L"Password2", L"");
        Write(L"UserName", L"alice");
        Write(L"Password", EncodeHexText(L"s3cret"));
        const tagLoginRecord record = MakeLoginRecord(1, 0, L"alice", EncodeHexText(L"s3cret"));
        return ReadLoginStart(m_ini, &record, 0);
    }

    kavo::test::CFakeSecretStore m_keyring;
    CTempFolder m_folder;
    // Initialised from m_folder, so it must stay declared after it.
    CString m_ini = m_folder.Folder() + L"KSoft_Config.ini";
};

TEST_F(LoginSecrets, WithAKeyringTheFilesStoreNoPassword)
{
    // The result is the text meant for the files: empty once the keyring holds the password, hex
    // when it could not take it.
    EXPECT_TRUE(StoreLoginPassword(m_keyring, L"alice", L"s3cret", true).IsEmpty());
    EXPECT_EQ(m_keyring.secrets[LoginSecretKey(L"alice")], "s3cret");
    EXPECT_TRUE(StoreLoginPassword(m_keyring, L"alice", L"s3cret", false).IsEmpty());
    EXPECT_TRUE(m_keyring.secrets.empty()) << "a password no longer saved leaves the keyring";
}

TEST_F(LoginSecrets, WithoutAKeyringOrWhenItFailsTheFilesKeepHex)
{
    m_keyring.failWrites = true;
    EXPECT_EQ(StoreLoginPassword(m_keyring, L"alice", L"s3cret", true), EncodeHexText(L"s3cret"));
    m_keyring.available = false;
    EXPECT_EQ(StoreLoginPassword(m_keyring, L"alice", L"s3cret", true), EncodeHexText(L"s3cret"));
    // With saving off there is nothing to fall back to, so no hex comes back even without a
    // keyring.
    EXPECT_TRUE(StoreLoginPassword(m_keyring, L"alice", L"s3cret", false).IsEmpty());
}

TEST_F(LoginSecrets, HexFoundInOldFilesMovesIntoTheKeyringOnFirstRead)
{
    tagLoginStart start = StartFromOldFiles();
    // True reports that something was moved; the start still carries the plain password for the
    // login at hand.
    EXPECT_TRUE(MoveSavedPasswordsToKeyring(m_keyring, m_ini, start));
    EXPECT_EQ(m_keyring.secrets[LoginSecretKey(L"alice")], "s3cret");
    EXPECT_EQ(Read(L"Password1"), L"");
    EXPECT_EQ(Read(L"Password"), L"");
    EXPECT_EQ(Read(L"UserName1"), L"alice");
    EXPECT_STREQ(start.password.GetString(), L"s3cret");

    CString password;
    EXPECT_EQ(LookUpSavedPassword(m_keyring, start.savedUsers, L"alice", &password), 1);
    EXPECT_STREQ(password.GetString(), L"s3cret");
    EXPECT_EQ(LookUpSavedPassword(m_keyring, start.savedUsers, L"bob", &password), 0);

    // The next start finds the files empty and the keyring answering.
    const tagLoginRecord cleared = MakeLoginRecord(1, 0, L"alice", CString());
    tagLoginStart next = ReadLoginStart(m_ini, &cleared, 0);
    // False means here that no hex was left to move; the password is still filled in from the
    // keyring.
    EXPECT_FALSE(MoveSavedPasswordsToKeyring(m_keyring, m_ini, next));
    EXPECT_STREQ(next.password.GetString(), L"s3cret");
}

TEST_F(LoginSecrets, KeyringIsNotAskedWhenNoPasswordIsSaved)
{
    Write(L"UserNum", L"1");
    Write(L"UserName1", L"bob");
    Write(L"Password1", L"");
    const tagLoginRecord record = MakeLoginRecord(0, 0, L"bob", CString());
    tagLoginStart start = ReadLoginStart(m_ini, &record, 0);
    EXPECT_FALSE(MoveSavedPasswordsToKeyring(m_keyring, m_ini, start));
    // With flag 0 in the record and no hex in the file, the keyring must not even be queried. Flag
    // 1 alone, as below, is enough to have it read.
    EXPECT_EQ(m_keyring.asked, 0);

    const tagLoginRecord saving = MakeLoginRecord(1, 0, L"bob", CString());
    tagLoginStart next = ReadLoginStart(m_ini, &saving, 0);
    m_keyring.secrets[LoginSecretKey(L"bob")] = "pw";
    EXPECT_FALSE(MoveSavedPasswordsToKeyring(m_keyring, m_ini, next));
    EXPECT_STREQ(next.password.GetString(), L"pw") << "a saved password is read from the keyring";
}

TEST_F(LoginSecrets, ImportedUserLogsInAtOnceOnlyWithAPasswordThisKeyringKeeps)
{
    for (const bool kept : {false, true}) {
        m_keyring.secrets.clear();
        if (kept)
            m_keyring.secrets[LoginSecretKey(L"carol")] = "pw";
        Write(L"Load", L"1");
        Write(L"UserName", L"carol");
        Write(L"Password", L"");
        // The record names another user and has saving off, so the expected name can only come
        // from the ini file and the password from the keyring.
        const tagLoginRecord record = MakeLoginRecord(0, 0, L"admin", CString());
        tagLoginStart start = ReadLoginStart(m_ini, &record, 1);
        MoveSavedPasswordsToKeyring(m_keyring, m_ini, start);
        EXPECT_EQ(start.userName, CString(L"carol"));
        EXPECT_EQ(start.loginNow, kept);
        EXPECT_EQ(start.password, CString(kept ? L"pw" : L""));
    }
}

TEST_F(LoginSecrets, NothingMovesWithoutAKeyringOrWhenItRefuses)
{
    for (const bool available : {false, true}) {
        // The first round has no keyring, the second one that rejects writes; clearing the hex in
        // either would lose the saved password.
        m_keyring.available = available;
        m_keyring.failWrites = true;
        tagLoginStart start = StartFromOldFiles();
        EXPECT_FALSE(MoveSavedPasswordsToKeyring(m_keyring, m_ini, start));
        EXPECT_EQ(Read(L"Password1"), EncodeHexText(L"s3cret"));
        EXPECT_EQ(Read(L"Password"), EncodeHexText(L"s3cret"));
        EXPECT_STREQ(start.password.GetString(), L"s3cret");
    }
}

TEST_F(LoginSecrets, FileHoldingAPasswordIsMadeReadableByItsOwnerAlone)
{
    const std::filesystem::path file = m_folder.Path() / "KSoft_Config.ini";
    // The temporary stream closes at the end of this statement, so the file exists before its mode
    // is set explicitly, whatever the umask gave it.
    std::ofstream(file) << "[Login_Info]\n";
    ::chmod(file.c_str(), 0644);
    RestrictToOwner(m_ini);
    struct stat st{};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

} // namespace
