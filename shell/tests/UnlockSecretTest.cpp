/*
 * Checks where the unlock password is kept: in the keyring when one is available, otherwise as hex
 * under License in the ini file's Ex section. The tests store a password, look at the fake keyring
 * and the raw ini value, then load the password back. A parameterised fixture repeats the saves
 * under several umasks and records the file's mode at each rename, so a secret published with
 * wider permissions fails the test.
 */
#include "shell/ConfigFile.h"
#include "shell/LoginIni.h"
#include "shell/UnlockSecret.h"
#include "shell/tests/TempFolder.h"

#include "platform/testing/FakeSecretStore.h"
#include "platform/win/FileApi.h"
#include "platform/win/Profile.h"
#include "platform/testing/TestDisk.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

class UnlockSecret : public ::testing::Test
{
protected:
    CString Read(LPCTSTR key) const
    {
        wchar_t value[256] = {};
        // The default "<absent>" tells a missing key from one that is present but empty.
        GetPrivateProfileStringW(L"Ex", key, L"<absent>", value, 256, m_ini);
        return value;
    }

    kavo::test::CFakeSecretStore m_keyring;
    CTempFolder m_folder;
    CString m_ini = m_folder.Folder() + L"KSoft_Config.ini";
};

TEST_F(UnlockSecret, WithAKeyringTheFileHoldsNoSecret)
{
    // An older hex value is planted first, so the empty License below shows that storing in the
    // keyring also blanks the file's copy.
    WritePrivateProfileStringW(L"Ex", L"License", EncodeHexText(L"old"), m_ini);
    StoreUnlockPassword(m_keyring, m_ini, L"k1");
    EXPECT_EQ(m_keyring.secrets["unlock"], "k1");
    EXPECT_EQ(Read(L"License"), L"");
    EXPECT_EQ(LoadUnlockPassword(m_keyring, m_ini), L"k1");

    StoreUnlockPassword(m_keyring, m_ini, L"");
    EXPECT_TRUE(m_keyring.secrets.empty());
    EXPECT_EQ(Read(L"LicenseKept"), L"<absent>");
    EXPECT_EQ(LoadUnlockPassword(m_keyring, m_ini), L"");
}

TEST_F(UnlockSecret, WithoutAKeyringTheFileKeepsHexAndStartsNoProbe)
{
    m_keyring.available = false;
    StoreUnlockPassword(m_keyring, m_ini, L"k1");
    EXPECT_EQ(Read(L"License"), L"6b31");
    // Reset after the store, so the count covers the load alone.
    m_keyring.asked = 0;
    EXPECT_EQ(LoadUnlockPassword(m_keyring, m_ini), L"k1");
    EXPECT_EQ(m_keyring.asked, 0) << "no keyring is asked for at start-up when the file holds the password";
}

// Every write of a file that holds a secret, caught at the rename that
// publishes it: its mode must already be the owner's alone.
class SecretFileModes : public UnlockSecret, public ::testing::WithParamInterface<mode_t>
{
protected:
    void SetUp() override
    {
        m_oldMask = ::umask(GetParam());
        // The mode is read before the real rename, while the source path still exists.
        kavo::test::SetRename([this](const std::filesystem::path& from, const std::filesystem::path& to) {
            struct stat st{};
            if (::stat(from.c_str(), &st) == 0)
                m_modes.push_back(st.st_mode & 0777);
            return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it must go before the fixture does.
        kavo::test::SetRename(nullptr);
        ::umask(m_oldMask);
    }
    mode_t FileMode() const
    {
        struct stat st{};
        ::stat(kavo::NativePath(m_ini).c_str(), &st);
        return st.st_mode & 0777;
    }

    std::vector<mode_t> m_modes;
    mode_t m_oldMask = 022;
};

TEST_P(SecretFileModes, AFileGetsTheSecretOnlyOnceItIsPrivate)
{
    m_keyring.available = false;
    const std::function<void()> saves[] = {
        [this] { StoreUnlockPassword(m_keyring, m_ini, L"k1"); },
        [this] { WriteLoginToIni(m_ini, L"alice", EncodeHexText(L"s3cret"), true); },
    };
    for (const auto& save : saves) {
        std::remove(kavo::NativePath(m_ini).c_str());
        m_modes.clear();
        save();
        // Without this, a save that bypassed the rename would pass the loop below unchecked.
        ASSERT_FALSE(m_modes.empty());
        for (mode_t mode : m_modes)
            EXPECT_EQ(mode, 0600u);
        EXPECT_EQ(FileMode(), 0600u);
    }

    // A file that was readable by all before the secret came.
    std::remove(kavo::NativePath(m_ini).c_str());
    WritePrivateProfileStringW(L"Ex", L"Rect", L"0&0&400&300", m_ini);
    ASSERT_NE(FileMode() & 044, 0u);
    // Drops the mode recorded for the Rect write, which was not private.
    m_modes.clear();
    StoreUnlockPassword(m_keyring, m_ini, L"k1");
    for (mode_t mode : m_modes)
        EXPECT_EQ(mode, 0600u);
}

// None of these masks strips group or other read bits: a file created with 0666 becomes 0644, 0664
// or 0666, so 0600 cannot come from the mask.
INSTANTIATE_TEST_SUITE_P(Umasks, SecretFileModes, ::testing::Values(mode_t(022), mode_t(002), mode_t(0)));

} // namespace
