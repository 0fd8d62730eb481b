/*
 * Checks that rights records survive a save and load, and that names taken from servers and users
 * become harmless file names. The fixture gives each test a temporary folder, whose Right
 * subfolder holds one 28-byte file per server and user. Loads that fail are compared with a fresh
 * default record, which shows that the caller's record was left as it was.
 */
#include "core/base/SafeFileName.h"
#include "shell/UserRights.h"
#include "shell/tests/TempFolder.h"

#include "platform/win/DamagedFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

class UserRightsTest : public ::testing::Test
{
protected:
    std::filesystem::path File(const std::string& name) const { return m_folder.Path() / "Right" / name; }
    void WriteFile(const std::string& name, const std::string& bytes)
    {
        std::filesystem::create_directories(m_folder.Path() / "Right");
        std::ofstream(File(name), std::ios::binary) << bytes;
    }

    CTempFolder m_folder;
    tagUserRights m_rights{};
    // Set to 1 by a load for type 0; an ordinary load leaves it 0.
    int m_allRights = 0;
};

} // namespace

TEST(SafeFileName, OrdinaryNamesUnchangedOthersCleaned)
{
    EXPECT_EQ(SafeFileName(L"192.168.1.10"), L"192.168.1.10");
    EXPECT_EQ(SafeFileName(L"admin user"), L"admin user");
    // The first of two dots and each slash become underscores, while the second dot stays: ".."
    // gives "_.", which no longer means the parent folder.
    EXPECT_EQ(SafeFileName(L"../etc/passwd"), L"_._etc_passwd");
    EXPECT_EQ(SafeFileName(L"a\\b:c*d?\x01"), L"a_b_c_d__");
    EXPECT_EQ(SafeFileName(L".."), L"_.");
}

TEST_F(UserRightsTest, DefaultAndAllGrantedRecords)
{
    SetDefaultRights(m_rights);
    for (std::size_t i = 0; i < tagUserRights::kSize; ++i)
        EXPECT_EQ(m_rights.bytes[i], (i == 0 || i == 21) ? 1 : 0) << i;
    GrantAllRights(m_rights);
    for (BYTE b : m_rights.bytes)
        EXPECT_EQ(b, 1);
}

TEST_F(UserRightsTest, FileOfUserOnServerIsServerUnderscoreUser)
{
    SetDefaultRights(m_rights);
    // Byte 5 is 0 in the default record, so a load that merely filled in defaults would fail the
    // comparison below.
    m_rights.bytes[5] = 1;
    ASSERT_TRUE(SaveUserRights(m_rights, m_folder.Folder(), L"10.0.0.5", L"op"));
    EXPECT_EQ(std::filesystem::file_size(File("10.0.0.5_op.pw")), 28u);

    tagUserRights loaded{};
    EXPECT_TRUE(LoadUserRights(loaded, m_allRights, 1, m_folder.Folder(), L"10.0.0.5", L"op"));
    EXPECT_EQ(std::memcmp(loaded.bytes, m_rights.bytes, 28), 0);
    EXPECT_EQ(m_allRights, 0);
}

TEST_F(UserRightsTest, TypeZeroIsGrantedEverythingWithoutReading)
{
    // The file grants nothing, so byte 10 being 1 afterwards proves its contents were not used.
    WriteFile("s_admin.pw", std::string(28, '\0'));
    SetDefaultRights(m_rights);
    // The result is false even though every right is granted: callers must look at m_allRights to
    // tell this from a failed load.
    EXPECT_FALSE(LoadUserRights(m_rights, m_allRights, 0, m_folder.Folder(), L"s", L"admin"));
    EXPECT_EQ(m_allRights, 1);
    EXPECT_EQ(m_rights.bytes[10], 1);
}

TEST_F(UserRightsTest, MissingOrShortFileLeavesTheRecord)
{
    SetDefaultRights(m_rights);
    EXPECT_FALSE(LoadUserRights(m_rights, m_allRights, 1, m_folder.Folder(), L"s", L"nobody"));
    // One byte short of a record and all ones, so even a partial copy would show against the
    // defaults, which are mostly zero.
    WriteFile("s_short.pw", std::string(27, '\x01'));
    EXPECT_FALSE(LoadUserRights(m_rights, m_allRights, 1, m_folder.Folder(), L"s", L"short"));
    tagUserRights expected{};
    SetDefaultRights(expected);
    EXPECT_EQ(std::memcmp(m_rights.bytes, expected.bytes, 28), 0) << "a short file is refused, not half-read";
}

// A file of bytes other than 0 and 1 (or a short one) is no rights record:
// the defaults stay, and it is kept aside with the user told.
TEST_F(UserRightsTest, ADamagedFileLeavesTheRecordAndIsKeptAside)
{
    std::string random;
    // A fixed sequence that repeats on every run: 13, 252, 235 and so on, with values outside 0
    // and 1 from the first byte.
    for (int i = 0; i < 28; ++i)
        random += static_cast<char>((i * 7919 + 13) % 256);
    WriteFile("s_random.pw", random);
    std::vector<std::filesystem::path> told;
    kavo::SetDamagedFileNotice(nullptr);
    kavo::SetDamagedFileNotice([&](const std::filesystem::path& file, const std::filesystem::path&) {
        told.push_back(file);
    });
    SetDefaultRights(m_rights);
    EXPECT_FALSE(LoadUserRights(m_rights, m_allRights, 1, m_folder.Folder(), L"s", L"random"));
    // The notice refers to the local list by reference, so it is removed before that list goes out
    // of scope.
    kavo::SetDamagedFileNotice(nullptr);
    tagUserRights expected{};
    SetDefaultRights(expected);
    EXPECT_EQ(std::memcmp(m_rights.bytes, expected.bytes, 28), 0);
    EXPECT_EQ(told.size(), 1u);
    std::ifstream copy(File("s_random.pw.bad"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), random);
}

TEST_F(UserRightsTest, HostileNamesStayInsideTheFolder)
{
    SetDefaultRights(m_rights);
    ASSERT_TRUE(SaveUserRights(m_rights, m_folder.Folder(), L"..", L"../../x"));
    // The server ".." becomes "_." and the user "../../x" becomes "_.__._x"; an underscore joins
    // them.
    EXPECT_TRUE(std::filesystem::exists(File("_.__.__._x.pw")));
    // A file that climbed one level would land beside Right and fail here.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
        EXPECT_EQ(entry.path().filename(), "Right");
}
