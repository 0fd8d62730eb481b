/*
 * Checks how a folder of BMP pictures is packed into one archive file and loaded back into a
 * SkinImageCache. The fixture gives each test its own temporary folder, cache and name list; a
 * test writes pictures or archive bytes, calls the pack, load or rebuild functions, then compares
 * file bytes, file times and cache contents. Entry spells out an archive record by hand, so the
 * expected bytes do not come from the code under test. Two parameterised suites repeat one test
 * body over ways to make an archive stale and ways to damage one.
 */
#include "shell/PackFile.h"
#include "shell/PictureArchive.h"

#include "shell/tests/TempFolder.h"
#include "core/language/StoreFailure.h"
#include "platform/testing/Pump.h"
#include "platform/testing/TestDisk.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/detail/FileSyncer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include <chrono>
#include <fstream>
#include <string>

namespace {

// A 2 x 1 picture, 24 bits per pixel, as a BMP file.
std::string TinyBmp()
{
    // The 14 bytes of file header, 40 of info header and 8 of pixels make the file size of 62, and
    // the pixels start at 14 + 40 = 54. A pixel is stored blue, green, red, so 0, 0, 255 is red.
    // The 6 bytes of the row are padded to 8 because BMP rows take a multiple of four bytes.
    const unsigned char bytes[] = {
        'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                  // file header
        40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,    // info header
        8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 255, 255, 0, 0, 0, 0};                                     // red, blue, padding
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

class PictureArchiveTest : public ::testing::Test
{
protected:
    void Write(const std::string& relative, const std::string& bytes)
    {
        const auto path = m_folder.Path() / relative;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, so the file is flushed and closed when the statement ends and
        // the code under test reads it complete.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    CString Archive() const { return m_folder.Folder() + L"Bmp.ini"; }
    std::string ArchiveBytes() const
    {
        // A missing file reads as an empty string.
        std::ifstream file(m_folder.Path() / "Bmp.ini", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    void WriteArchive(const std::string& bytes) { Write("Bmp.ini", bytes); }

    CTempFolder m_folder;
    SkinImageCache m_cache;
    std::vector<CString> m_names;
};

// Builds one record: name length with the closing zero counted, name, zero, data length, data.
// Both lengths are 32 bits, lowest byte first. For "a.bmp" and TinyBmp that is 4 + 6 + 4 + 62 = 76
// bytes.
std::string Entry(const std::string& name, const std::string& data)
{
    auto put = [](std::string& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>(v >> (8 * i)));
    };
    std::string out;
    put(out, static_cast<std::uint32_t>(name.size() + 1));
    out += name;
    out.push_back('\0');
    put(out, static_cast<std::uint32_t>(data.size()));
    return out + data;
}

const std::string kMagic = "sd..";

} // namespace

// Five files give three names. UPPER.BMP drops out because the match is case-sensitive,
// odd.bmp.bak stays because ".bmp" need not end the name, and the picture in the dot folder is not
// listed. A name from a subfolder keeps its path relative to the picture folder.
TEST_F(PictureArchiveTest, CollectsBmpNamesAsWrittenIncludingSubfolders)
{
    Write("bmp/a.bmp", TinyBmp());
    Write("bmp/UPPER.BMP", TinyBmp());
    Write("bmp/odd.bmp.bak", TinyBmp());
    Write("bmp/sub/b.bmp", TinyBmp());
    Write("bmp/.hidden/c.bmp", TinyBmp());
    CollectPictureNames(m_folder.Folder() + L"bmp", m_names);
    std::sort(m_names.begin(), m_names.end());
    ASSERT_EQ(m_names.size(), 3u);
    EXPECT_EQ(m_names[0], L"a.bmp");
    EXPECT_EQ(m_names[1], L"odd.bmp.bak");
    EXPECT_EQ(m_names[2], L"sub/b.bmp");
}

TEST_F(PictureArchiveTest, PacksAndLoadsPicturesFromWhereTheyWereFound)
{
    Write("bmp/a.bmp", TinyBmp());
    Write("bmp/sub/b.bmp", TinyBmp());
    Write("bmp/junk.bmp", "not a picture");
    CString error;
    ASSERT_TRUE(RebuildPictureArchive(m_folder.Folder(), L"bmp", L"Bmp.ini", m_names, m_cache, &error))
        << error.GetString();
    EXPECT_EQ(ArchiveBytes().substr(0, 4), kMagic);
    EXPECT_TRUE(m_cache.Find(L"a.bmp"));
    EXPECT_TRUE(m_cache.Find(L"b.bmp")) << "a picture in a subfolder is read from that subfolder";
    EXPECT_EQ(m_cache.GetCount(), 3u) << "a picture that does not decode keeps its name";
    EXPECT_FALSE(m_cache.Find(L"junk.bmp")) << "a picture that does not decode is kept as no bitmap";
}

TEST_F(PictureArchiveTest, UnreadablePictureGivesTheEmptyEntry)
{
    Write("bmp/a.bmp", TinyBmp());
    std::vector<CString> names{L"gone.bmp", L"a.bmp"};
    ASSERT_TRUE(PackPictureFolder(Archive(), m_folder.Folder() + L"bmp", names));
    // A picture that cannot be read still takes its place as eight zero bytes, name length 0 and
    // data length 0, without a closing zero for the name. The loader has to step over them to find
    // a.bmp at byte 12.
    EXPECT_EQ(ArchiveBytes(), kMagic + std::string(8, '\0') + Entry("a.bmp", TinyBmp()));
    ASSERT_TRUE(LoadPictureArchive(Archive(), m_cache));
    EXPECT_TRUE(m_cache.Find(L"a.bmp")) << "the entry after the empty one is read";
}

TEST_F(PictureArchiveTest, MissingFolderGivesAnArchiveOfTheMagicOnly)
{
    ASSERT_TRUE(RebuildPictureArchive(m_folder.Folder(), L"bmp", L"Bmp.ini", m_names, m_cache));
    EXPECT_EQ(ArchiveBytes(), kMagic);
    EXPECT_EQ(m_cache.GetCount(), 0u);
}

// The first x.bmp does not decode, so finding a bitmap proves that the second entry replaced it.
TEST_F(PictureArchiveTest, LaterEntryOfTheSameNameWins)
{
    WriteArchive(kMagic + Entry("x.bmp", "bad") + Entry("x.bmp", TinyBmp()));
    ASSERT_TRUE(LoadPictureArchive(Archive(), m_cache));
    EXPECT_TRUE(m_cache.Find(L"x.bmp"));
}

// On a full disk the archive cannot be written: the pictures are read from
// what was packed in memory, so the windows still get them, no file is
// left, and the start-up is told which file and that the disk is full.
TEST_F(PictureArchiveTest, AnArchiveThatCannotBeWrittenIsReadFromMemoryAndSaysTheDiskIsFull)
{
    Write("bmp/a.bmp", TinyBmp());
    Write("bmp/sub/b.bmp", TinyBmp());
    std::optional<tagStoreFailure> notWritten;
    // The failure strikes at the rename, the step that puts the finished file in place under its
    // real name.
    kavo::test::SetRename([](const std::filesystem::path&, const std::filesystem::path&) {
        return ENOSPC;
    });
    const bool loaded = RebuildPictureArchive(m_folder.Folder(), L"bmp", L"Bmp.ini", m_names, m_cache, nullptr,
                                              &notWritten);
    // The hook is taken back before the first ASSERT, which returns from the test on failure and
    // would leave later tests with a failing rename.
    kavo::test::SetRename(nullptr);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(m_cache.Find(L"a.bmp"));
    EXPECT_TRUE(m_cache.Find(L"b.bmp"));
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "Bmp.ini"));
    ASSERT_TRUE(notWritten.has_value());
    EXPECT_EQ(StoreFailureText(*notWritten), L"Failed to save the file!\n" + Archive() + L"\nThe disk is full!");

    notWritten.reset();
    SkinImageCache cache;
    ASSERT_TRUE(RebuildPictureArchive(m_folder.Folder(), L"bmp", L"Bmp.ini", m_names, cache, nullptr, &notWritten));
    EXPECT_FALSE(notWritten.has_value()) << "once the disk takes it, the archive is written";
    EXPECT_EQ(ArchiveBytes().substr(0, 4), kMagic);
}

// Pictures unchanged since the archive was written: it is loaded as it is.
TEST_F(PictureArchiveTest, ArchiveNewerThanEveryPictureIsNotPackedAgain)
{
    Write("bmp/a.bmp", TinyBmp());
    ASSERT_TRUE(RebuildPictureArchive(m_folder.Folder(), L"bmp", L"Bmp.ini", m_names, m_cache));
    const auto archive = m_folder.Path() / "Bmp.ini";
    // Five seconds ahead puts the archive after its pictures and gives it a time that a fresh
    // write would not produce, so an unchanged time shows that nothing was written.
    const auto stamp = std::filesystem::last_write_time(archive) + std::chrono::seconds(5);
    std::filesystem::last_write_time(archive, stamp);
    SkinImageCache cache;
    ASSERT_TRUE(RebuildPictureArchive(m_folder.Folder(), L"bmp", L"Bmp.ini", m_names, cache));
    EXPECT_EQ(std::filesystem::last_write_time(archive), stamp) << "not written again";
    EXPECT_TRUE(cache.Find(L"a.bmp"));
    // m_names already held a.bmp from the first rebuild; the second must not list it twice.
    ASSERT_EQ(m_names.size(), 1u);
    EXPECT_EQ(m_names[0], L"a.bmp");
}

// A picture copied over another with its older time kept (cp -p) changes
// only its status time.
TEST_F(PictureArchiveTest, PictureCopiedWithAnOlderTimeIsPackedAgain)
{
    Write("bmp/a.bmp", TinyBmp());
    ASSERT_TRUE(RebuildPictureArchive(m_folder.Folder(), L"bmp", L"Bmp.ini", m_names, m_cache));
    std::string other = TinyBmp();
    // Byte 62 - 3 = 59 is the red part of the second pixel. The file stays 62 bytes long, so its
    // size does not give the change away.
    other[other.size() - 3] = '\x7f';
    const auto picture = m_folder.Path() / "bmp" / "a.bmp";
    const auto old = std::filesystem::last_write_time(picture) - std::chrono::hours(1);
    Write("bmp/a.bmp", other);
    std::filesystem::last_write_time(picture, old);
    // The folder's time goes back too; otherwise the folder could cause the rebuild, and the test
    // would not show that the picture's status time counts.
    std::filesystem::last_write_time(picture.parent_path(), old);
    SkinImageCache cache;
    ASSERT_TRUE(RebuildPictureArchive(m_folder.Folder(), L"bmp", L"Bmp.ini", m_names, cache));
    EXPECT_EQ(ArchiveBytes(), kMagic + Entry("a.bmp", other));
}

struct tagPictureChange
{
    const char* what;
    void (*change)(const std::filesystem::path& bmp);
};

void PrintTo(const tagPictureChange& c, std::ostream* os)
{
    *os << c.what;
}

class ChangedPicturesTest : public PictureArchiveTest, public ::testing::WithParamInterface<tagPictureChange>
{
};

// The archive is packed afresh when anything under the folder changed after
// it was written, when it holds other pictures, or when it does not load.
TEST_P(ChangedPicturesTest, ArchiveIsPackedAgain)
{
    Write("bmp/a.bmp", TinyBmp());
    Write("bmp/sub/b.bmp", TinyBmp());
    ASSERT_TRUE(RebuildPictureArchive(m_folder.Folder(), L"bmp", L"Bmp.ini", m_names, m_cache));
    const auto archive = m_folder.Path() / "Bmp.ini";
    // With T five seconds after the archive was written, the archive is set to T and the pictures
    // and folders to T - 1 s. Their status times cannot be set and stay at about now, so T has to
    // lie ahead of them, or the archive would count as stale before the change is made.
    const auto packed = std::filesystem::last_write_time(archive) + std::chrono::seconds(5);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder.Path() / "bmp"))
        std::filesystem::last_write_time(entry.path(), packed - std::chrono::seconds(1));
    // The recursive iterator yields what is inside bmp, but not bmp itself.
    std::filesystem::last_write_time(m_folder.Path() / "bmp", packed - std::chrono::seconds(1));
    std::filesystem::last_write_time(archive, packed);
    GetParam().change(m_folder.Path() / "bmp");
    // A new cache, because m_cache already holds both pictures from the first rebuild and would
    // satisfy the checks below by itself.
    SkinImageCache cache;
    ASSERT_TRUE(RebuildPictureArchive(m_folder.Folder(), L"bmp", L"Bmp.ini", m_names, cache));
    EXPECT_NE(std::filesystem::last_write_time(archive), packed) << "written again";
    EXPECT_FALSE(cache.Contains(L"marker.bmp"));
    EXPECT_TRUE(cache.Find(L"a.bmp"));
    EXPECT_TRUE(cache.Find(L"b.bmp"));
}

// Replaces the archive's bytes and puts its write time back, so by that time it still looks newer
// than the pictures and its contents have to give it away.
void Rewrite(const std::filesystem::path& archive, const std::string& bytes)
{
    const auto stamp = std::filesystem::last_write_time(archive);
    std::ofstream(archive, std::ios::binary) << bytes;
    std::filesystem::last_write_time(archive, stamp);
}

// 60 s from now lies beyond the archive's time, which the test sets 5 s ahead.
void Later(const std::filesystem::path& path)
{
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(60));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedPicturesTest,
    ::testing::Values(
        tagPictureChange{"picture replaced", [](const std::filesystem::path& bmp) { Later(bmp / "a.bmp"); }},
        tagPictureChange{"picture in a subfolder replaced",
                         [](const std::filesystem::path& bmp) { Later(bmp / "sub" / "b.bmp"); }},
        tagPictureChange{"picture added or removed", [](const std::filesystem::path& bmp) { Later(bmp); }},
        tagPictureChange{"archive holds other pictures",
                         [](const std::filesystem::path& bmp) {
                             Rewrite(bmp.parent_path() / "Bmp.ini", kMagic + Entry("marker.bmp", TinyBmp()));
                         }},
        tagPictureChange{"archive does not load",
                         [](const std::filesystem::path& bmp) { Rewrite(bmp.parent_path() / "Bmp.ini", "sd.,"); }}),
    [](const auto& info) {
        // GoogleTest takes letters, digits and underscores in test names, so "picture replaced"
        // becomes picture_replaced.
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

struct tagBadArchive
{
    const char* what;
    std::string bytes;
};

// Names the case in test names and failure messages.
void PrintTo(const tagBadArchive& c, std::ostream* os)
{
    *os << c.what;
}

class BadArchiveTest : public PictureArchiveTest, public ::testing::WithParamInterface<tagBadArchive>
{
};

TEST_P(BadArchiveTest, IsReadUpToItsLastCompleteEntry)
{
    // Loading adds to the cache: kept.bmp, stored without a bitmap, is still counted afterwards,
    // so the 2 below is kept.bmp and whole.bmp.
    m_cache.Store(L"kept.bmp", HBITMAP());
    WriteArchive(kMagic + Entry("whole.bmp", TinyBmp()) + GetParam().bytes);
    CString error;
    // Damage does not fail the load; the result is true and the error text tells where the damaged
    // entry begins. The magic takes 4 bytes and whole.bmp 4 + 10 + 4 + 62 = 80, which gives 84
    // whatever follows.
    EXPECT_TRUE(LoadPictureArchive(Archive(), m_cache, &error));
    EXPECT_NE(error.Find(L"damaged at byte 84"), -1) << error.GetString();
    EXPECT_TRUE(m_cache.Find(L"whole.bmp"));
    EXPECT_EQ(m_cache.GetCount(), 2u) << "nothing of the damaged entry is loaded";
}

std::string Truncated()
{
    const std::string whole = Entry("b.bmp", TinyBmp());
    return whole.substr(0, whole.size() - 5);
}

std::string NameUnterminated()
{
    std::string bytes = Entry("b.bmp", TinyBmp());
    // Index 4 + 5 lies behind the 4 length bytes and the 5 characters of b.bmp, where the closing
    // zero stands. Both lengths stay correct.
    bytes[4 + 5] = 'x';
    return bytes;
}

// The truncated entry announces 62 bytes of data and has 57; the next case announces a name of 255
// bytes with 8 behind it; a data length of four 0xff bytes is -1 when read as signed; three stray
// bytes are too few for a length. The literals are split because a hex escape takes in the hex
// digits after it, so "\x00" joined to "abcdefgh" would swallow letters.
INSTANTIATE_TEST_SUITE_P(
    Damage, BadArchiveTest,
    ::testing::Values(tagBadArchive{"truncated", Truncated()},
                      tagBadArchive{"name past the end", std::string("\xff\x00\x00\x00", 4) + "abcdefgh"},
                      tagBadArchive{"negative data length",
                                    std::string("\x02\x00\x00\x00", 4) + std::string("a\0\xff\xff\xff\xff", 6)},
                      tagBadArchive{"name without its zero", NameUnterminated()},
                      tagBadArchive{"stray bytes", "sd."}),
    [](const auto& info) {
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Unlike damage behind the magic, a bad beginning refuses the whole file. "sd." is one byte short
// of the magic, while "sd,," is followed by a well-formed entry, so the beginning alone causes the
// refusal.
TEST_F(PictureArchiveTest, FileThatIsNoArchiveIsRefusedAndLeavesTheCache)
{
    m_cache.Store(L"kept.bmp", HBITMAP());
    for (const std::string& bytes : {std::string("sd."), "sd,," + Entry("a", "b")}) {
        WriteArchive(bytes);
        CString error;
        EXPECT_FALSE(LoadPictureArchive(Archive(), m_cache, &error)) << bytes;
        EXPECT_FALSE(error.IsEmpty());
        EXPECT_EQ(m_cache.GetCount(), 1u);
    }
}

TEST(PackFile, MagicAloneOpensWithNoEntries)
{
    CTempFolder folder;
    std::ofstream(folder.Path() / "a.ini", std::ios::binary) << "sd..";
    CPackFile pack;
    ASSERT_TRUE(pack.Open(folder.Folder() + L"a.ini", CPackFile::modeRead));
    int n = 0;
    int d = 0;
    const char* name = nullptr;
    const BYTE* data = nullptr;
    EXPECT_FALSE(pack.Next(n, d, name, data));
    EXPECT_TRUE(pack.AtEnd());
}

// The rebuild finds a write of the archive still on its way to the disk (the
// disk stalls its rename): that old archive goes once it has landed, so the
// next start does not take it for the pictures'. This start the pictures
// come from what was packed in memory, and the user is told the archive was
// not saved.
TEST_F(PictureArchiveTest, AnOldArchiveStillOnItsWayGoesOnceItLands)
{
    Write("bmp/a.bmp", TinyBmp());
    const std::filesystem::path archive = m_folder.Path() / "Bmp.ini";
    kavo::test::CTestDisk disk;
    disk.StallRenameTo(archive);
    std::optional<tagStoreFailure> notWritten;
    bool loaded = false;
    // An ASSERT in the lambda leaves just the lambda, so loaded starts false and is checked
    // outside to catch an early return.
    kavo::test::InTheLoop([&] {
        ASSERT_TRUE(kavo::CAtomicFile::Write(archive, kMagic + Entry("a.bmp", "old")));
        ASSERT_TRUE(kavo::test::PumpUntil([&] { return disk.Stalled(); }));
        loaded = RebuildPictureArchive(m_folder.Folder(), L"bmp", L"Bmp.ini", m_names, m_cache, nullptr, &notWritten);
    });
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(m_cache.Find(L"a.bmp"));
    ASSERT_TRUE(notWritten.has_value());
    // 25 is the length of the first line with its newline; the reason behind the path is left out
    // of the comparison.
    EXPECT_EQ(StoreFailureText(*notWritten).Left(25 + Archive().GetLength()),
              L"Failed to save the file!\n" + Archive());
    // The held rename is let go and then waited for. A check before it landed would find no
    // archive for the wrong reason.
    disk.LetGo();
    kavo::win::detail::WaitAllLanded();
    EXPECT_FALSE(std::filesystem::exists(archive)) << "the old archive landed after its removal";
}
