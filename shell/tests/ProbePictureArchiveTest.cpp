// Blind probes of the packed picture archive: its bytes (magic, name length
// with the zero, name, data length, data), the bounds of reading, the names
// collected from a folder, and the pictures it puts into the skin cache.

#include "shell/PackFile.h"
#include "shell/PictureArchive.h"

#include "testsupport/TestFolder.h"
#include "toolkit/SkinImageCache.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Writes the value lowest byte first by shifting, so the result does not depend on the machine: 58
// becomes 3A 00 00 00.
void PutInt(Bytes& bytes, int32_t value)
{
    // Shifting an unsigned copy keeps negative values well defined: -1 becomes four FF bytes, as
    // the negative-length cases need.
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// A 1 x 1 24-bit Windows bitmap of the given colour.
Bytes OnePixelBmp(BYTE blue, BYTE green, BYTE red)
{
    Bytes bmp = {'B', 'M'};
    // The file size: 14 bytes of file header, 40 of info header and 4 of pixel row make 58.
    PutInt(bmp, 58);
    PutInt(bmp, 0);
    // The pixels start right after the two headers, at 14 + 40 = 54.
    PutInt(bmp, 54);
    PutInt(bmp, 40);
    PutInt(bmp, 1);
    PutInt(bmp, 1);
    // The plane count and the bits per pixel are 16-bit fields, so they are pushed as two bytes
    // each instead of going through PutInt.
    bmp.push_back(1);
    bmp.push_back(0);
    bmp.push_back(24);
    bmp.push_back(0);
    PutInt(bmp, 0);
    // A row is padded to a multiple of four bytes, so the single 3-byte pixel takes 4.
    PutInt(bmp, 4);
    PutInt(bmp, 2835);
    PutInt(bmp, 2835);
    PutInt(bmp, 0);
    PutInt(bmp, 0);
    bmp.insert(bmp.end(), {blue, green, red, 0});
    return bmp;
}

// Opening takes exactly these four bytes as an archive; a file that differs in the fourth is
// refused.
Bytes Magic()
{
    return {0x73, 0x64, 0x2E, 0x2E};
}

// Builds the expected bytes without CPackFile, so writer and reader are checked against an
// independent layout. The length counts the terminating zero: "a.bmp" is stored as 6. Empty data
// leaves the entry ending with its zero data length.
void Entry(Bytes& archive, const std::string& name, const Bytes& data)
{
    PutInt(archive, static_cast<int32_t>(name.size() + 1));
    archive.insert(archive.end(), name.begin(), name.end());
    archive.push_back(0);
    PutInt(archive, static_cast<int32_t>(data.size()));
    archive.insert(archive.end(), data.begin(), data.end());
}

// Creates the parent folders first, so a test can name a picture in a subfolder directly.
// Truncating matters where one name is written repeatedly, and the stream closes on return, before
// the file is opened for reading.
void WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads raw characters, so bytes that look like white space are kept. A file that cannot be opened
// gives no bytes, which never equals an expectation starting with the magic.
Bytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CString Wide(const std::filesystem::path& path)
{
    return kavo::WidePath(path);
}

// Each test gets its own folder and its own empty cache, so neither archives nor cached pictures
// carry over from one test to the next.
class ProbePictureArchive : public ::testing::Test
{
protected:
    std::filesystem::path Path(const char* name) const { return m_folder.Path() / name; }

    CTestFolder m_folder{"probe_pack"};
    SkinImageCache m_cache;
};

} // namespace

TEST_F(ProbePictureArchive, AnEntryIsItsNameLengthWithTheZeroTheNameTheDataLengthAndTheData)
{
    const auto archive = Path("Bmp.ini");
    {
        CPackFile pack;
        // Mode 0 opens for writing here; the reading tests pass 1.
        ASSERT_TRUE(pack.Open(Wide(archive), 0));
        const BYTE data[] = {1, 2, 3};
        // The caller passes the name length with the zero: five characters and one make 6.
        ASSERT_TRUE(pack.Append("a.bmp", 6, data, 3));
        // With a data length of 0 the pointer is still given, but none of its bytes may reach the
        // file.
        ASSERT_TRUE(pack.Append("bc.bmp", 7, data, 0));
        // Closed before the comparison, so that the file read back is the finished one.
        pack.Close();
    }
    Bytes expected = Magic();
    Entry(expected, "a.bmp", {1, 2, 3});
    Entry(expected, "bc.bmp", {});
    EXPECT_EQ(ReadFile(archive), expected);
}

TEST_F(ProbePictureArchive, TheMagicAloneOpensWithoutEntriesAndThreeBytesDoNotOpen)
{
    WriteFile(Path("four.ini"), Magic());
    CPackFile four;
    ASSERT_TRUE(four.Open(Wide(Path("four.ini")), 1));
    int nameLength = 0, dataLength = 0;
    const char* name = nullptr;
    const BYTE* data = nullptr;
    EXPECT_FALSE(four.Next(nameLength, dataLength, name, data));

    WriteFile(Path("three.ini"), {0x73, 0x64, 0x2E});
    CPackFile three;
    EXPECT_FALSE(three.Open(Wide(Path("three.ini")), 1));

    // Eight bytes are more than the magic needs, so only the wrong fourth byte can be the reason
    // for the refusal.
    WriteFile(Path("other.ini"), {0x73, 0x64, 0x2E, 0x2F, 0, 0, 0, 0});
    CPackFile other;
    EXPECT_FALSE(other.Open(Wide(Path("other.ini")), 1));
}

TEST_F(ProbePictureArchive, ReadingStopsAtAnEntryThatReachesPastTheEnd)
{
    Bytes archive = Magic();
    Entry(archive, "ok.bmp", {9, 9});
    PutInt(archive, 50); // a name longer than what follows
    archive.insert(archive.end(), {'x', 0, 0, 0, 0});
    WriteFile(Path("cut.ini"), archive);

    CPackFile pack;
    ASSERT_TRUE(pack.Open(Wide(Path("cut.ini")), 1));
    int nameLength = 0, dataLength = 0;
    const char* name = nullptr;
    const BYTE* data = nullptr;
    ASSERT_TRUE(pack.Next(nameLength, dataLength, name, data));
    EXPECT_EQ(nameLength, 7);
    // Building the string up to the first zero relies on the terminator stored with the name.
    EXPECT_EQ(std::string(name), "ok.bmp");
    EXPECT_EQ(dataLength, 2);
    EXPECT_EQ(data[0], 9);
    // The second entry claims 50 name bytes while only 5 remain, so it is refused; the complete
    // entry before it has already been delivered.
    EXPECT_FALSE(pack.Next(nameLength, dataLength, name, data));
}

TEST_F(ProbePictureArchive, NegativeOrOverlongLengthsEndTheEntries)
{
    // The name bytes are 'a' and its zero, so a length of 2 is right and the data length is then
    // the only fault: -1, or 100 with three bytes left. The first case fails on the name length
    // itself.
    const struct
    {
        int32_t nameLength;
        int32_t dataLength;
    } cases[] = {{-1, 0}, {2, -1}, {2, 100}};
    for (const auto& c : cases) {
        Bytes archive = Magic();
        PutInt(archive, c.nameLength);
        archive.insert(archive.end(), {'a', 0});
        PutInt(archive, c.dataLength);
        archive.insert(archive.end(), {1, 2, 3});
        WriteFile(Path("bad.ini"), archive);
        CPackFile pack;
        // Opening succeeds for all three, since the magic is intact; the bad length only shows
        // when the entry is asked for.
        ASSERT_TRUE(pack.Open(Wide(Path("bad.ini")), 1));
        int nameLength = 0, dataLength = 0;
        const char* name = nullptr;
        const BYTE* data = nullptr;
        EXPECT_FALSE(pack.Next(nameLength, dataLength, name, data))
            << "N " << c.nameLength << " D " << c.dataLength;
    }
}

TEST_F(ProbePictureArchive, OnlyNamesContainingLowerCaseBmpAreCollected)
{
    const auto folder = Path("bmp");
    WriteFile(folder / "a.bmp", OnePixelBmp(0, 0, 255));
    WriteFile(folder / "B.BMP", OnePixelBmp(0, 0, 255));
    // The match may lie anywhere in the name, so this one is collected although it does not end in
    // .bmp.
    WriteFile(folder / "c.bmp.old", OnePixelBmp(0, 0, 255));
    WriteFile(folder / "d.png", {1});
    // The picture and its name would qualify, so only the folder's leading dot can keep it out.
    WriteFile(folder / ".skip" / "e.bmp", OnePixelBmp(0, 0, 255));

    std::vector<CString> names;
    CollectPictureNames(Wide(folder), names);
    // Sorted so that the checks by index do not depend on the order in which the folder is listed.
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], CString(L"a.bmp"));
    EXPECT_EQ(names[1], CString(L"c.bmp.old"));
}

TEST_F(ProbePictureArchive, PackingWritesEachListedPictureUnderItsName)
{
    const auto folder = Path("LoginWait");
    const Bytes red = OnePixelBmp(0, 0, 255);
    WriteFile(folder / "LoginWait_E.bmp", red);
    std::vector<CString> names;
    CollectPictureNames(Wide(folder), names);
    ASSERT_TRUE(PackPictureFolder(Wide(Path("LoginWait.ini")), Wide(folder), names));

    Bytes expected = Magic();
    Entry(expected, "LoginWait_E.bmp", red);
    // Comparing the whole file is possible because a single picture leaves no question of order.
    EXPECT_EQ(ReadFile(Path("LoginWait.ini")), expected);

    ASSERT_TRUE(LoadPictureArchive(Wide(Path("LoginWait.ini")), m_cache));
    EXPECT_TRUE(m_cache.Find(L"LoginWait_E.bmp"));
    // A name that was never packed must not be found, which shows that Find tells names apart.
    EXPECT_FALSE(m_cache.Find(L"LoginWait_C.bmp"));
}

TEST_F(ProbePictureArchive, AListedFileThatCannotBeReadGivesTheEmptyEntry)
{
    const auto folder = Path("bmp");
    WriteFile(folder / "a.bmp", {7});
    // The list is written by hand, because collecting from the folder could not yield a file that
    // does not exist.
    const std::vector<CString> names = {L"gone.bmp", L"a.bmp"};
    ASSERT_TRUE(PackPictureFolder(Wide(Path("Bmp.ini")), Wide(folder), names));

    Bytes expected = Magic();
    // Name length and data length are both 0, and the name is dropped. Entry cannot build this:
    // for an empty name it would write length 1 and a zero byte.
    PutInt(expected, 0);
    PutInt(expected, 0);
    Entry(expected, "a.bmp", {7});
    EXPECT_EQ(ReadFile(Path("Bmp.ini")), expected);
}

TEST_F(ProbePictureArchive, APictureOnlyInASubfolderIsLoaded)
{
    // Sound form: the picture is read from where it was found, not packed empty.
    const auto folder = Path("bmp");
    WriteFile(folder / "top.bmp", OnePixelBmp(0, 255, 0));
    WriteFile(folder / "sub" / "deep.bmp", OnePixelBmp(255, 0, 0));
    std::vector<CString> names;
    CollectPictureNames(Wide(folder), names);
    EXPECT_EQ(names.size(), 2u);
    ASSERT_TRUE(PackPictureFolder(Wide(Path("Bmp.ini")), Wide(folder), names));
    ASSERT_TRUE(LoadPictureArchive(Wide(Path("Bmp.ini")), m_cache));
    EXPECT_TRUE(m_cache.Find(L"top.bmp"));
    // The picture is cached under its bare file name, without the subfolder.
    EXPECT_TRUE(m_cache.Find(L"deep.bmp"));
}

TEST_F(ProbePictureArchive, ALaterEntryOfTheSameNameReplacesAnEarlierOne)
{
    Bytes archive = Magic();
    // Two pairs in opposite order: a good picture followed by a bad one, then a bad one followed
    // by a good one. The last entry of a name decides in both.
    Entry(archive, "same.bmp", OnePixelBmp(0, 0, 255));
    Entry(archive, "same.bmp", {'n', 'o', 't'});
    Entry(archive, "again.bmp", {'n', 'o'});
    Entry(archive, "again.bmp", OnePixelBmp(0, 0, 255));
    WriteFile(Path("dup.ini"), archive);
    ASSERT_TRUE(LoadPictureArchive(Wide(Path("dup.ini")), m_cache));
    // A picture that does not decode is stored as no bitmap under its name,
    // replacing the good one before it.
    EXPECT_FALSE(m_cache.Find(L"same.bmp"));
    EXPECT_TRUE(m_cache.Find(L"again.bmp"));
}

TEST_F(ProbePictureArchive, ATruncatedArchiveIsReadUpToItsLastCompleteEntry)
{
    Bytes archive = Magic();
    Entry(archive, "whole.bmp", OnePixelBmp(0, 0, 255));
    Bytes cut;
    Entry(cut, "cut.bmp", OnePixelBmp(0, 0, 255));
    // Twenty bytes are the name length (4), "cut.bmp" with its zero (8), the data length (4) and
    // only the first 4 of the 58 picture bytes.
    archive.insert(archive.end(), cut.begin(), cut.begin() + 20);
    WriteFile(Path("trunc.ini"), archive);

    // The return value is left unchecked; the test only fixes which pictures reach the cache.
    LoadPictureArchive(Wide(Path("trunc.ini")), m_cache);
    EXPECT_TRUE(m_cache.Find(L"whole.bmp"));
    EXPECT_FALSE(m_cache.Find(L"cut.bmp"));
}

TEST_F(ProbePictureArchive, AMissingFolderGivesAnArchiveOfTheMagicAlone)
{
    std::vector<CString> names;
    CollectPictureNames(Wide(Path("nothing")), names);
    EXPECT_TRUE(names.empty());
    // An empty list still succeeds and creates the file, and that file loads as a valid archive
    // without pictures.
    ASSERT_TRUE(PackPictureFolder(Wide(Path("LoginWait.ini")), Wide(Path("nothing")), names));
    EXPECT_EQ(ReadFile(Path("LoginWait.ini")), Magic());
    EXPECT_TRUE(LoadPictureArchive(Wide(Path("LoginWait.ini")), m_cache));
    EXPECT_EQ(m_cache.GetCount(), 0u);
}

TEST_F(ProbePictureArchive, EveryStartRebuildsTheArchiveFromTheFolder)
{
    const auto folder = Path("bmp");
    WriteFile(folder / "a.bmp", OnePixelBmp(0, 0, 255));
    // An archive from an earlier start, newer than the pictures, holding another picture.
    Bytes stale = Magic();
    Entry(stale, "z.bmp", OnePixelBmp(255, 0, 0));
    WriteFile(Path("Bmp.ini"), stale);
    // One hour ahead, the old archive would pass an age check as up to date, so the test fails if
    // rebuilding ever comes to depend on file times.
    const auto later = std::filesystem::last_write_time(folder / "a.bmp") + std::chrono::hours(1);
    std::filesystem::last_write_time(Path("Bmp.ini"), later);

    std::vector<CString> names;
    RebuildPictureArchive(m_folder.Folder() + L"/", L"bmp", L"Bmp.ini", names, m_cache);
    EXPECT_TRUE(m_cache.Find(L"a.bmp"));
    EXPECT_FALSE(m_cache.Find(L"z.bmp"));
    Bytes expected = Magic();
    Entry(expected, "a.bmp", OnePixelBmp(0, 0, 255));
    EXPECT_EQ(ReadFile(Path("Bmp.ini")), expected);
}
