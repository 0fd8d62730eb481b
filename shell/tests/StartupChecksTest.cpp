/*
 * Checks the start-up steps that can fail: loading the world file named on the command line,
 * opening the database, and showing the failure to the user. The files are written into the
 * fixture's temporary folder and read by the real loaders. A refused file must be named at the
 * start of the error text, and no world or database handle may be left behind.
 */
#include "shell/StartupChecks.h"

#include "shell/tests/TempFolder.h"

#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/World.h"
#include "platform/sqlite/VLXSQLite.h"
#include "platform/win/CodePage.h"
#include "platform/win/UiHook.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class StartupChecks : public testing::Test
{
protected:
    // The loaded world is shared by the whole process, so it is dropped before the next test.
    void TearDown() override { DorvanUseWorld(nullptr); }

    CString Write(const char* name, const std::string& bytes) const
    {
        // The stream is a temporary that ends with this statement, so the file is written and
        // closed before its path is returned.
        std::ofstream(m_folder.Path() / name, std::ios::binary) << bytes;
        return CString((m_folder.Path() / name).string().c_str());
    }
    std::string Read(const char* name) const
    {
        std::ifstream in(m_folder.Path() / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    CTempFolder m_folder;
};

TEST_F(StartupChecks, WorldThatFailsToLoadIsNamedAndNothingIsKept)
{
    const CString path = Write("bad.xml", "<World><Users>");
    CString error;
    EXPECT_FALSE(LoadStartupWorld({L"--world", path}, &error));
    EXPECT_EQ(error.Find(path), 0) << kavo::ToNarrow(error.GetString());
    EXPECT_FALSE(DorvanWorld());
    // Here the option is the last argument and no path follows it.
    EXPECT_FALSE(LoadStartupWorld({L"--world"}, &error));
    EXPECT_STREQ(error.GetString(), L"--world needs a world file");
}

TEST_F(StartupChecks, NamedWorldIsLoaded)
{
    const CString path = Write("w.xml", "<World><Users><User Name=\"a\"/></Users></World>");
    CString error;
    EXPECT_TRUE(LoadStartupWorld({L"-x", L"--world", path}, &error));
    ASSERT_TRUE(DorvanWorld());
    EXPECT_EQ(DorvanWorld()->Users().size(), 1u);
}

TEST_F(StartupChecks, FileThatIsNoDatabaseIsRefusedAndLeftAsItWas)
{
    // An empty file would pass as a new SQLite database; 4096 bytes without the SQLite header
    // cannot.
    const std::string garbage(4096, 'x');
    const CString path = Write("KSoft_Sqlite.db", garbage);
    ASSERT_GE(kavo_SQLite_Initialize(), 0);
    HANDLE database;
    CString error;
    EXPECT_FALSE(OpenStartupDatabase(path, &database, &error));
    // The handle was not set before the call, so this checks that a failed open sets it to null.
    EXPECT_FALSE(database);
    EXPECT_EQ(error.Find(path), 0);
    kavo_SQLite_UnInitialize();
    EXPECT_EQ(Read("KSoft_Sqlite.db"), garbage);
}

TEST_F(StartupChecks, FailureIsShownInAnErrorBox)
{
    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder scope(responder);
    ReportStartupFailure(L"bad.xml:1: broken");
    const auto boxes = responder.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_STREQ(boxes[0].text.GetString(), L"bad.xml:1: broken");
    // Only the icon bits are compared; the box's buttons are left open.
    EXPECT_EQ(boxes[0].type & MB_ICONERROR, MB_ICONERROR);
}

} // namespace
