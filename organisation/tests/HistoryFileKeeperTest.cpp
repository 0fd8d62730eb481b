#include "organisation/favourites/HistoryFileKeeper.h"

#include "core/base/FilesLostAtEnd.h"
#include "platform/win/FileApi.h"

#include "platform/win/Clock.h"
#include "platform/win/DamagedFile.h"
#include "platform/win/UiHook.h"
#include "platform/testing/TestDisk.h"

#include <gtest/gtest.h>

#include <functional>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class HistoryFileKeeperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() / ("kavo_keeper_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        m_folder = CString((m_root / "Favorite").wstring().c_str());
        kavo::SetUnsavedFileNotice([this](const kavo::tagUnsavedFile& unsaved) { m_unsaved.push_back(unsaved); });
        TakeFilesLostAtEnd();
    }
    void TearDown() override
    {
        kavo::SetUnsavedFileNotice(nullptr);
        kavo::test::SetRename(nullptr);
        fs::remove_all(m_root);
    }

    std::string FileBytes() const
    {
        std::ifstream in(fs::path(m_keeper.GetPath().GetString()), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    kavo::CFrozenClock m_clock;
    kavo::CRecordingResponder m_boxes;
    kavo::CScopedUiResponder m_hook{m_boxes};
    fs::path m_root;
    CString m_folder;
    XMLHistoryFile m_doc;
    CHistoryFileKeeper m_keeper{m_doc, L"The file is damaged and is kept as it was!"};
    // What the notice of files not saved was told.
    std::vector<kavo::tagUnsavedFile> m_unsaved;
};

TEST_F(HistoryFileKeeperTest, NamesTheFileFromCleanedLoginNames)
{
    EXPECT_EQ(CHistoryFileKeeper::BuildPath(L"/p/Favorite", L"10.0.0.1", L"admin"), L"/p/Favorite/10.0.0.1_admin.xml");
    EXPECT_EQ(CHistoryFileKeeper::BuildPath(L"/p/History", L"host:8000", L"../x"), L"/p/History/host_8000__._x.xml");
}

TEST_F(HistoryFileKeeperTest, WritesChangesAtMostOnceASecond)
{
    EXPECT_EQ(m_keeper.Load(m_folder, L"10.0.0.1", L"admin"), -102);
    EXPECT_TRUE(fs::is_directory(m_root / "Favorite"));
    EXPECT_TRUE(m_boxes.MessageBoxes().empty());

    m_doc.AddFolder("one", 1);
    m_keeper.Changed();
    EXPECT_NE(FileBytes().find("one"), std::string::npos);

    m_doc.AddFolder("two", 1);
    m_keeper.Changed();
    kavo::CClock::Advance(999);
    m_keeper.Tick();
    EXPECT_EQ(FileBytes().find("two"), std::string::npos);
    EXPECT_TRUE(m_keeper.IsPending());
    kavo::CClock::Advance(1);
    m_keeper.Tick();
    EXPECT_NE(FileBytes().find("two"), std::string::npos);
    EXPECT_FALSE(m_keeper.IsPending());

    m_doc.AddFolder("three", 1);
    m_keeper.Changed();
    m_keeper.Flush();
    EXPECT_NE(FileBytes().find("three"), std::string::npos);
}

TEST_F(HistoryFileKeeperTest, ReportsAFailedWriteOnceAndRetries)
{
    m_keeper.Load(m_folder, L"s", L"u");
    kavo::test::SetRename([](const fs::path&, const fs::path&) { return ENOSPC; });
    for (int i = 0; i < 3; ++i) {
        m_doc.AddFolder(std::to_string(i).c_str(), 1);
        m_keeper.Changed();
        kavo::CClock::Advance(1000);
        m_keeper.Tick();
    }
    ASSERT_EQ(m_unsaved.size(), 1U);
    EXPECT_EQ(m_unsaved[0].file, kavo::NativePath(m_keeper.GetPath()));
    EXPECT_TRUE(m_unsaved[0].diskFull);
    EXPECT_TRUE(m_boxes.MessageBoxes().empty()) << "told by the notice, after the tick, not in a box inside it";
    EXPECT_TRUE(m_keeper.IsPending());

    kavo::test::SetRename(nullptr);
    kavo::CClock::Advance(1000);
    m_keeper.Tick();
    EXPECT_FALSE(m_keeper.IsPending());
    EXPECT_NE(FileBytes().find("name=\"2\""), std::string::npos);
}

// The damaged bytes are kept aside (the user told of the copy), and what the
// user adds afterwards is saved as usual.
TEST_F(HistoryFileKeeperTest, KeepsADamagedFileAsideAndSavesLaterChanges)
{
    fs::create_directories(m_root / "Favorite");
    const std::string damaged = "<history><favorite name='a' xmltype='1'/><favorite name='b'/></history>";
    std::ofstream(m_root / "Favorite" / "s_damaged.xml", std::ios::binary) << damaged;
    std::vector<fs::path> told;
    // What an earlier test kept aside untold is not this one's.
    kavo::SetDamagedFileNotice(nullptr);
    kavo::SetDamagedFileNotice([&](const fs::path&, const fs::path& copy) { told.push_back(copy); });
    EXPECT_EQ(m_keeper.Load(m_folder, L"s", L"damaged"), -202);
    kavo::SetDamagedFileNotice(nullptr);
    EXPECT_TRUE(m_keeper.IsWritable());
    const fs::path copy = m_root / "Favorite" / "s_damaged.xml.bad";
    EXPECT_EQ(told, std::vector<fs::path>{copy});
    EXPECT_TRUE(m_boxes.MessageBoxes().empty());

    ASSERT_EQ(m_doc.Nodes().size(), 1U);
    m_doc.AddFolder("new", 1);
    m_keeper.Changed();
    m_keeper.Flush();
    EXPECT_NE(FileBytes().find("name=\"a\""), std::string::npos);
    EXPECT_NE(FileBytes().find("name=\"new\""), std::string::npos);
    std::ifstream kept(copy, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged);
}

// Something other than a file where the file should be (a folder, a link
// to a file outside that is no history) cannot be kept aside nor written over: it stays, its
// notice told it once, and the first change that cannot be saved is told.
TEST_F(HistoryFileKeeperTest, TellsTheFirstChangeThatCannotBeSavedOverSomethingNotAFile)
{
    const fs::path outside = m_root / "outside.txt";
    const std::string outsideBytes = "root:x:0:0:root:/root:/bin/sh\n";
    std::ofstream(outside, std::ios::binary) << outsideBytes;
    const struct
    {
        const char* user;
        std::function<void(const fs::path&)> plant;
    } cases[] = {
        {"folder", [](const fs::path& at) { fs::create_directories(at); }},
        {"link", [&](const fs::path& at) { fs::create_symlink(outside, at); }},
    };
    for (const auto& c : cases) {
        fs::create_directories(m_root / "Favorite");
        const fs::path at = m_root / "Favorite" / (std::string("s_") + c.user + ".xml");
        c.plant(at);
        // What an earlier test kept aside untold is not this one's.
        kavo::SetDamagedFileNotice(nullptr);
        int told = 0;
        kavo::SetDamagedFileNotice([&told](const fs::path&, const fs::path&) { ++told; });
        const std::size_t boxesBefore = m_boxes.MessageBoxes().size();
        const std::size_t unsavedBefore = m_unsaved.size();
        m_keeper.Load(m_folder, L"s", CString(c.user));
        kavo::SetDamagedFileNotice(nullptr);
        EXPECT_FALSE(m_keeper.IsWritable()) << c.user;
        EXPECT_EQ(told, 1) << c.user;
        EXPECT_EQ(m_boxes.MessageBoxes().size(), boxesBefore) << c.user << ": the notice told it";

        for (const char* name : {"one", "two"}) {
            m_doc.AddFolder(name, 1);
            m_keeper.Changed();
            kavo::CClock::Advance(1000);
            m_keeper.Tick();
        }
        EXPECT_EQ(m_boxes.MessageBoxes().size(), boxesBefore) << c.user << ": no box inside the tick";
        ASSERT_EQ(m_unsaved.size(), unsavedBefore + 1) << c.user;
        EXPECT_EQ(m_unsaved.back().file, kavo::NativePath(m_keeper.GetPath())) << c.user;
        EXPECT_EQ(m_unsaved.back().why, "The file is damaged and is kept as it was!") << c.user;
        EXPECT_NE(fs::symlink_status(at).type(), fs::file_type::regular) << c.user;
    }
    std::ifstream kept(outside, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), outsideBytes);
}

// The last save, as the panel goes with the program's end: what it could not
// write is kept for the end to tell once the windows are gone, never in a
// box and never as a notice the main window, going too, could not show.
TEST_F(HistoryFileKeeperTest, TheLastSaveThatFailsIsKeptForTheEndWithoutABox)
{
    m_keeper.Load(m_folder, L"s", L"u");
    m_doc.AddFolder("kept", 1);
    m_keeper.Changed();
    m_doc.AddFolder("lost", 1);
    m_keeper.Changed();
    ASSERT_TRUE(m_keeper.IsPending()) << "the second change waits for the interval";
    kavo::test::SetRename([](const fs::path&, const fs::path&) { return ENOSPC; });
    m_keeper.Flush();

    EXPECT_TRUE(m_boxes.MessageBoxes().empty());
    EXPECT_TRUE(m_unsaved.empty());
    const std::vector<kavo::tagUnsavedFile> lost = TakeFilesLostAtEnd();
    ASSERT_EQ(lost.size(), 1U);
    EXPECT_EQ(lost[0].file, kavo::NativePath(m_keeper.GetPath()));
    EXPECT_TRUE(lost[0].diskFull);

    // Its twin: a last save that lands leaves nothing for the end.
    kavo::test::SetRename(nullptr);
    m_keeper.Flush();
    EXPECT_TRUE(TakeFilesLostAtEnd().empty());
    EXPECT_NE(FileBytes().find("lost"), std::string::npos);
}

} // namespace
