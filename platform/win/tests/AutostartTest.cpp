/*
 * Checks that switching autostart on writes a desktop entry and that switching it off removes the
 * entry again. The fixture points XDG_CONFIG_HOME at a random temporary folder, so the user's real
 * autostart folder stays untouched, and restores the variable afterwards.
 */
#include "platform/win/Autostart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace {

class AutostartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        m_old = old ? old : "";
        // Kept apart from the text, because a variable set to nothing and one not set at all both
        // leave m_old empty, yet have to be restored differently.
        m_hadOld = old != nullptr;
        m_folder = std::filesystem::temp_directory_path() / ("autostart_" + std::to_string(std::random_device()()));
        // The folder is only named here, not created, so SetStartWithSystem has to make the path
        // down to the entry itself.
        setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_hadOld)
            setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        // The error_code overload does not throw on a file system error, so a failed removal
        // cannot fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::filesystem::path m_folder;
    std::string m_old;
    bool m_hadOld = false;
};

TEST_F(AutostartTest, OnWritesTheEntryAndOffRemovesIt)
{
    // The space in the folder name matters: the Exec line needs quotes around the program, while
    // the Path line takes the folder unquoted.
    const std::filesystem::path program = "/opt/kavo dir/KavoVideoMonitor";
    ASSERT_TRUE(kavo::SetStartWithSystem("KavoVideoMonitor", program, true));
    const std::filesystem::path entry = m_folder / "autostart" / "KavoVideoMonitor.desktop";
    ASSERT_EQ(kavo::AutostartEntryPath("KavoVideoMonitor"), entry);
    std::ifstream in(entry);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Exec=env GLIBC_TUNABLES=glibc.malloc.hugetlb=1 \"/opt/kavo dir/KavoVideoMonitor\""), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("Path=/opt/kavo dir"), std::string::npos);

    EXPECT_TRUE(kavo::SetStartWithSystem("KavoVideoMonitor", program, false));
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_TRUE(kavo::SetStartWithSystem("KavoVideoMonitor", program, false)) << "removing a missing entry is fine";
}

} // namespace
