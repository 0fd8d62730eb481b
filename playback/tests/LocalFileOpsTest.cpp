/*
 * Exercises the operations on locally stored recordings against real files in a test folder:
 * naming and placing snapshots, deleting a file with its companion tracks, and converting a .dad
 * recording to AVI. The snapshot and delete tests call free functions and check the returned value
 * or the disk. The conversion tests need the player singleton, which their fixture creates and
 * releases; Begin sets a conversion up, repeated Tick calls carry it to its end, and the finished
 * AVI is opened in the player to count its pictures.
 */
#include "playback/LocalFileOps.h"
#include "playback/LocalAviConverter.h"

#include "platform/kavomplayer/KavoMPlayer.h"
#include "platform/testing/Pump.h"
#include "playback/tests/GateDoorRecording.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Parent folders are created too, because the delete test wipes the day folder between cases. The
// unnamed stream closes at the end of its statement, so the file is complete on return.
void Touch(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "data";
}

} // namespace

TEST(LocalSnapshotTest, NameKeepsTheRecordingFieldsAndTakesTheTime)
{
    const CTime at(2026, 3, 10, 10, 30, 15);
    struct Case
    {
        const wchar_t* played;
        const wchar_t* name;
    };
    // The name keeps what stands between the last separator and the last underscore, then adds the
    // snapshot's time: 101500-102000 becomes 103015. Without an underscore nothing is kept, and a
    // path without a separator gives an empty name.
    const Case cases[] = {
        {L"/r/admin/20260310/N(1)_D(X)_C(2)_101500-102000.dav", L"N(1)_D(X)_C(2)_103015.bmp"},
        {L"C:\\r\\N(1)_D(X)_C(2)_x.dad", L"N(1)_D(X)_C(2)_103015.bmp"},
        {L"/r/plain.dav", L"_103015.bmp"},
        {L"/r/_lead.dav", L"_103015.bmp"},
        {L"noslash_x.dav", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalSnapshotName(c.played, at), CString(c.name)) << CStringA(c.played).GetString();
    for (int kind : {1, 2, 8, 9, 11, 12})
        EXPECT_TRUE(LocalSnapshotAllowed(kind)) << kind;
    for (int kind : {0, 3, 4, 10})
        EXPECT_FALSE(LocalSnapshotAllowed(kind)) << kind;
}

TEST(LocalSnapshotTest, FolderIsMadeUnderTheUserAndDayWithACleanedUserName)
{
    CTestFolder folder("localsnap");
    const CTime at(2026, 3, 10, 10, 30, 15);
    const CString made = LocalSnapshotFolder(folder.Folder(), L"admin", at);
    EXPECT_EQ(made, kavo::WidePath(folder.Path() / "admin" / "20260310"));
    EXPECT_TRUE(fs::is_directory(folder.Path() / "admin" / "20260310"));
    // Parent steps in a user name must not lead out of the given folder.
    const CString cleaned = LocalSnapshotFolder(folder.Folder(), L"../../evil", at);
    EXPECT_TRUE(LocalPathInside(cleaned + L"/x.bmp", {folder.Folder()}));
}

TEST(LocalDeleteTest, CompanionsGoAlongAndNothingOutsideTheRootsIsRemoved)
{
    CTestFolder folder("localdelete");
    const fs::path day = folder.Path() / "talk" / "admin" / "20260310";
    const std::vector<CString> roots{kavo::WidePath(folder.Path() / "talk")};
    struct Case
    {
        const char* name;
        std::vector<const char*> present;
        const char* deleted;
        bool ok;
        std::vector<const char*> left;
    };
    // Companions share the stem: .dat takes .src and .des along, and .src takes .des but leaves
    // the .dat. Extensions are matched by case, so a.DAT leaves a.src.
    const Case cases[] = {
        {"dat takes both tracks", {"a.dat", "a.src", "a.des", "b.dat"}, "a.dat", true, {"b.dat"}},
        {"src takes des", {"a.src", "a.des", "a.dat"}, "a.src", true, {"a.dat"}},
        {"des without src", {"a.des"}, "a.des", true, {}},
        {"other kinds alone", {"a.dav", "a.src"}, "a.dav", true, {"a.src"}},
        {"extensions by their case", {"a.DAT", "a.src"}, "a.DAT", true, {"a.src"}},
        {"missing file", {"b.dav"}, "a.dav", false, {"b.dav"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(day);
        for (const char* name : c.present)
            Touch(day / name);
        EXPECT_EQ(DeleteLocalFile(kavo::WidePath(day / c.deleted), roots), c.ok);
        std::vector<std::string> left;
        // The iterator throws if the folder is gone, so deleting its last file must leave the
        // folder in place. Its order is unspecified, hence the sort.
        for (const auto& entry : fs::directory_iterator(day))
            left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, std::vector<std::string>(c.left.begin(), c.left.end()));
    }
    const fs::path outside = folder.Path() / "outside.dav";
    Touch(outside);
    // Three parent steps from the day folder end above the root, although the path's text still
    // begins with the root.
    EXPECT_FALSE(DeleteLocalFile(kavo::WidePath(day / ".." / ".." / ".." / "outside.dav"), roots));
    fs::create_directories(day);
    // The link lies under the root but points above it. The path has no parent steps, so only
    // following the link shows that the file is outside.
    fs::create_symlink(folder.Path(), day / "link");
    EXPECT_FALSE(DeleteLocalFile(kavo::WidePath(day / "link" / "outside.dav"), roots));
    EXPECT_TRUE(fs::exists(outside));
}

// TearDown runs before the members are destroyed, so the player is released while the folder still
// exists.
class LocalAviTest : public ::testing::Test
{
protected:
    void SetUp() override { CKavoMPlayer::Instance(true); }
    void TearDown() override { CKavoMPlayer::unInstance(); }
    CTestFolder m_folder{"localavi"};
};

TEST_F(LocalAviTest, DadIsConvertedBesideItWithProgressToAHundred)
{
    const fs::path dad = m_folder.Path() / "N(1)_D(X)_C(1)_20260310080000-20260310080020.dad";
    std::string error;
    ASSERT_TRUE(WriteGateDoorRecording(dad.string(), 20, "dahua", &error)) << error;
    const auto size = fs::file_size(dad);

    CLocalAviConverter converter;
    int kind = 8;
    EXPECT_EQ(converter.Begin(kavo::WidePath(m_folder.Path() / "x.dav"), kind), CLocalAviConverter::AVI_NOT_DAD);
    ASSERT_EQ(converter.Begin(kavo::WidePath(dad), kind), CLocalAviConverter::AVI_SET_UP);
    // kind is passed in as 8 and set by Begin when the conversion is set up.
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(converter.Begin(kavo::WidePath(dad), kind), CLocalAviConverter::AVI_BUSY);
    int percent = -1;
    int last = -1;
    bool ended = false;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kavo::test::kHangGuardMs);
    // The time limit turns a stuck conversion into a failure instead of an endless loop. last
    // takes only percentages from ticks that reported progress.
    while (!ended && std::chrono::steady_clock::now() < limit)
    {
        bool progressed = false;
        ended = converter.Tick(percent, progressed);
        if (progressed)
            last = percent;
        kavo::test::PumpFor(100);
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(last, 100);
    EXPECT_FALSE(converter.Busy());
    EXPECT_EQ(fs::file_size(dad), size);

    const fs::path avi = m_folder.Path() / "N(1)_D(X)_C(1)_20260310080000-20260310080020.avi";
    ASSERT_TRUE(fs::exists(avi));
    CKavoMPlayer* player = CKavoMPlayer::Instance(false);
    const int port = player->CreateKavoDChannel(KAVOPLAY_DEV_DEFAULT, nullptr, nullptr, 0);
    ASSERT_TRUE(player->OpenFile(port, avi.string().c_str(), nullptr, nullptr, nullptr, nullptr));
    // The conversion begins at the first picture, which tells the size; what
    // was decoded up to then (a tick of the port's thread) is not in the AVI.
    EXPECT_GE(player->GetFileTotalFrames(port), 37u);
    EXPECT_LE(player->GetFileTotalFrames(port), 40u);
    player->DelKavoDChannel(port);
}

TEST_F(LocalAviTest, EmptyDadIsNotConvertedAndNotCreated)
{
    const fs::path dad = m_folder.Path() / "empty.dad";
    std::ofstream(dad, std::ios::binary).close();
    CLocalAviConverter converter;
    int kind = 8;
    EXPECT_EQ(converter.Begin(kavo::WidePath(dad), kind), CLocalAviConverter::AVI_FAILED);
    EXPECT_FALSE(converter.Busy());
    // A missing source must fail without leaving an empty file behind.
    EXPECT_EQ(converter.Begin(kavo::WidePath(m_folder.Path() / "missing.dad"), kind), CLocalAviConverter::AVI_FAILED);
    EXPECT_FALSE(fs::exists(m_folder.Path() / "missing.dad"));
}
