/*
 * Exercises the private profile functions on real files: each test writes bytes, calls the
 * Windows-style function and compares the result or the bytes left on disk. The fixture gives each
 * test an empty folder and removes it afterwards. Reads are checked for name matching, trimming
 * and cutting to the buffer, writes for what they change and what they leave alone. The code page,
 * the profile cache, the rename hook and the damaged-file notice outlive a single call, so tests
 * that change them put them back before they end.
 */
#include "platform/win/CodePage.h"
#include "platform/win/DamagedFile.h"
#include "platform/win/FileApi.h"
#include "platform/win/InputLimits.h"
#include "platform/win/Profile.h"
#include "platform/win/WinError.h"
#include "platform/testing/TestDisk.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folder name holds the process id and the test name, so test processes running side by side
// do not touch each other's files.
class ProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("kavo_profile_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left by an earlier run that was broken off are cleared away first.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    CString Path(const char* name) const { return kavo::WidePath(m_dir / name); }
    void WriteBytes(const char* name, const std::string& bytes) const
    {
        // Binary mode keeps line ends and raw bytes as given. The stream is a temporary and closes
        // at the end of the statement, so a read that follows sees the whole content.
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
    }
    std::string ReadBytes(const char* name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The size passed must not exceed the 256 characters of the local buffer. The result stops at
    // the first zero, so tests of lists, whose items are separated by zeros, call the API
    // directly.
    CString Get(const wchar_t* section, const wchar_t* key, const CString& file, const wchar_t* def = L"dflt",
                DWORD size = 256) const
    {
        wchar_t buffer[256] = {};
        GetPrivateProfileStringW(section, key, def, buffer, size, file);
        return buffer;
    }

    fs::path m_dir;
};

// The sample repeats both a key and a section in another letter case, and mixes in quotes, a key
// without an equals sign and a commented-out key. The first occurrence is the one that counts.
const char* const kSample = "; comment line\r\n"
                            "[Login_Info]\r\n"
                            "  User Name =  admin  \r\n"
                            "Quoted=\"  spaced  \"\r\n"
                            "Single='x'\r\n"
                            "Half=\"open\r\n"
                            "user name=second\r\n"
                            "Flag\r\n"
                            ";Hidden=1\r\n"
                            "Empty=\r\n"
                            "\r\n"
                            "[login_info]\r\n"
                            "Other=ignored\r\n"
                            "[Hide]\r\n"
                            "Count= 42\r\n";

} // namespace

TEST_F(ProfileTest, ReadsWithWindowsSemantics)
{
    WriteBytes("a.ini", kSample);
    const CString file = Path("a.ini");
    struct Case
    {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* expected;
    };
    // Names match without regard to case or outer blanks. A matching pair of quotes is removed and
    // the blanks inside stay, while a lone quote is part of the value. Flag has no equals sign and
    // still counts as present, so it gives an empty text and not the default. Other stands only in
    // the second login_info section, which is not searched.
    const Case cases[] = {
        {L"Login_Info", L"User Name", L"admin"},
        {L"LOGIN_INFO", L"user NAME", L"admin"},
        {L" Login_Info ", L" User Name ", L"admin"},
        {L"Login_Info", L"Quoted", L"  spaced  "},
        {L"Login_Info", L"Single", L"x"},
        {L"Login_Info", L"Half", L"\"open"},
        {L"Login_Info", L"Flag", L""},
        {L"Login_Info", L"Empty", L""},
        {L"Login_Info", L";Hidden", L"dflt"},
        {L"Login_Info", L"Other", L"dflt"},
        {L"Login_Info", L"Missing", L"dflt"},
        {L"Nowhere", L"User Name", L"dflt"},
        {L"Hide", L"Count", L"42"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.expected, Get(c.section, c.key, file).GetString()) << c.section << "/" << c.key;
    EXPECT_STREQ(L"dflt", Get(L"Hide", L"Count", Path("missing.ini")).GetString());
    // Trailing blanks are cut from the default text, leading ones are kept.
    EXPECT_STREQ(L"  d", Get(L"Hide", L"x", Path("missing.ini"), L"  d  ").GetString());
    EXPECT_STREQ(L"", Get(L"Hide", L"x", Path("missing.ini"), nullptr).GetString());
    CString backslashed = file;
    // A path written with backslashes has to reach the same file.
    backslashed.Replace(L'/', L'\\');
    EXPECT_STREQ(L"42", Get(L"Hide", L"Count", backslashed).GetString());
}

TEST_F(ProfileTest, CutsValuesAndListsToTheBuffer)
{
    WriteBytes("a.ini", kSample);
    const CString file = Path("a.ini");
    wchar_t buffer[6];
    // The result counts the characters without the terminator: 5 for admin in 6 places, 3 for the
    // cut text in 4, and 0 when there is no room at all.
    EXPECT_EQ(5u, GetPrivateProfileString(L"Login_Info", L"User Name", L"", buffer, 6, file));
    EXPECT_STREQ(L"admin", buffer);
    EXPECT_EQ(3u, GetPrivateProfileString(L"Login_Info", L"User Name", L"", buffer, 4, file));
    EXPECT_STREQ(L"adm", buffer);
    EXPECT_EQ(0u, GetPrivateProfileString(L"Login_Info", L"User Name", L"", buffer, 0, file));

    wchar_t names[64];
    const DWORD n = GetPrivateProfileString(nullptr, nullptr, L"", names, 64, file);
    // Each name is followed by a zero and one more zero ends the list. The count leaves out only
    // that last one: 11 + 11 + 5 = 27. A section that appears twice is listed twice.
    EXPECT_EQ(std::wstring(L"Login_Info\0login_info\0Hide\0", 27), std::wstring(names, n));
    EXPECT_EQ(0, names[n]);
    // A cut list ends with two zeros, so 6 places hold four characters, "Logi", and the result is
    // 4.
    EXPECT_EQ(4u, GetPrivateProfileString(nullptr, nullptr, L"", buffer, 6, file));
    EXPECT_EQ(0, buffer[4]);
    EXPECT_EQ(0, buffer[5]);

    wchar_t keys[128];
    const DWORD k = GetPrivateProfileString(L"login_info", nullptr, L"", keys, 128, file);
    // The repeated user name is listed once and the commented-out key not at all; the lengths with
    // their zeros are 10 + 7 + 7 + 5 + 5 + 6 = 40.
    EXPECT_EQ(std::wstring(L"User Name\0Quoted\0Single\0Half\0Flag\0Empty\0", 40), std::wstring(keys, k));

    wchar_t lines[128];
    const DWORD l = GetPrivateProfileSection(L"Hide", lines, 128, file);
    // The blank after the equals sign is gone from the line returned.
    EXPECT_EQ(std::wstring(L"Count=42\0", 9), std::wstring(lines, l));
}

// A list whose items so far fill size-1 characters exactly, then one more
// item: the buffer ends with two zeros, size-2 comes back, and nothing is
// written past the buffer. Each size a caller of the program passes.
TEST_F(ProfileTest, AListThatFillsAllButOneCharacterIsCutInsideTheBuffer)
{
    // The guard value is not zero, so a stray terminator past the end shows up as clearly as a
    // stray character.
    constexpr wchar_t kGuard = 0x7777;
    constexpr DWORD kGuardChars = 4096;
    // Each kind pairs a call that returns a list with a builder for a file whose first item has
    // exactly the given length and is followed by a second item.
    const struct
    {
        const char* kind;
        DWORD (*call)(DWORD size, const CString& file, std::vector<wchar_t>& buffer);
        std::string (*body)(std::size_t first);
    } kinds[] = {
        {"section lines",
         [](DWORD size, const CString& file, std::vector<wchar_t>& buffer) {
             return GetPrivateProfileSectionW(L"String", buffer.data(), size, file);
         },
         [](std::size_t first) { return "[String]\r\n" + std::string(first, 'a') + "\r\nx\r\n"; }},
        {"section names",
         [](DWORD size, const CString& file, std::vector<wchar_t>& buffer) {
             return GetPrivateProfileSectionNamesW(buffer.data(), size, file);
         },
         [](std::size_t first) {
             std::string text(1, '[');
             text.append(first, 's');
             return text.append("]\r\n[next]\r\n");
         }},
        {"keys of a section",
         [](DWORD size, const CString& file, std::vector<wchar_t>& buffer) {
             return GetPrivateProfileStringW(L"S", nullptr, L"", buffer.data(), size, file);
         },
         [](std::size_t first) { return "[S]\r\n" + std::string(first, 'k') + "=1\r\nnext=2\r\n"; }},
    };
    for (const DWORD size : {4u, 16u, 64u, 256u, 300u, 1024u}) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(kind.kind) + ", size " + std::to_string(size));
            // With size 16 the first item has 14 characters and ends with a zero at index 14. Only
            // index 15 is left, which the end of the list needs, so the second item is dropped and
            // 14 comes back.
            const std::size_t first = size - 2;
            WriteBytes("list.ini", kind.body(first));
            // The vector is longer than the size told to the call, so an overrun lands in memory
            // the test owns and can inspect.
            std::vector<wchar_t> buffer(size + kGuardChars, kGuard);
            EXPECT_EQ(size - 2, kind.call(size, Path("list.ini"), buffer));
            EXPECT_EQ(first, std::wcslen(buffer.data()));
            EXPECT_EQ(0, buffer[size - 2]);
            EXPECT_EQ(0, buffer[size - 1]);
            EXPECT_EQ(std::vector<wchar_t>(kGuardChars, kGuard), std::vector<wchar_t>(buffer.begin() + size, buffer.end()))
                << "written past the buffer";
        }
    }
}

TEST_F(ProfileTest, ReadsNumbers)
{
    WriteBytes("n.ini", "[N]\nA=42\nB= -7 \nC=0x10\nD=abc\nE=\nF=12px\n");
    const CString file = Path("n.ini");
    const struct
    {
        const wchar_t* key;
        int expected;
    } cases[] = {{L"A", 42}, {L"B", -7}, {L"C", 16}, {L"D", 0}, {L"E", 99}, {L"F", 12}, {L"Missing", 99}};
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, static_cast<int>(GetPrivateProfileInt(L"N", c.key, 99, file))) << c.key;
}

TEST_F(ProfileTest, WritesCreatesReplacesAndDeletes)
{
    const CString file = Path("w.ini");
    ASSERT_TRUE(WritePrivateProfileString(L"Ex", L"Key", L"1", file));
    ASSERT_TRUE(WritePrivateProfileString(L"Ex", L"Other", L"2", file));
    // Names that differ only in case address the existing entry: the value changes in place, and
    // the file keeps the spelling and order it had.
    ASSERT_TRUE(WritePrivateProfileString(L"EX", L"KEY", L"3", file));
    ASSERT_TRUE(WritePrivateProfileString(L"Second", L"A", L"b", file));
    EXPECT_EQ("[Ex]\r\nKey=3\r\nOther=2\r\n[Second]\r\nA=b\r\n", ReadBytes("w.ini"));
    // A null value deletes the key, and a null key deletes the whole section. Deleting something
    // that does not exist still succeeds.
    ASSERT_TRUE(WritePrivateProfileString(L"Ex", L"Other", nullptr, file));
    EXPECT_STREQ(L"gone", Get(L"Ex", L"Other", file, L"gone").GetString());
    ASSERT_TRUE(WritePrivateProfileString(L"ex", nullptr, nullptr, file));
    EXPECT_EQ("[Second]\r\nA=b\r\n", ReadBytes("w.ini"));
    EXPECT_TRUE(WritePrivateProfileString(L"Nowhere", L"x", nullptr, file));

    // Text that would break the file's lines is refused and changes nothing.
    EXPECT_FALSE(WritePrivateProfileString(L"Second", L"A", L"x\r\n[Evil]\r\ny=1", file));
    // Written out, this would be the line k=v=x, which reads back as the key k with the value v=x.
    EXPECT_FALSE(WritePrivateProfileString(L"Second", L"k=v", L"x", file));
    EXPECT_FALSE(WritePrivateProfileString(L"Se]cond", L"k", L"x", file));
    EXPECT_EQ("[Second]\r\nA=b\r\n", ReadBytes("w.ini"));
    // A missing folder makes the write fail; it is not created.
    EXPECT_FALSE(WritePrivateProfileString(L"S", L"k", L"v", Path("no/such/folder.ini")));
}

TEST_F(ProfileTest, ValueWrittenAsItStandsLeavesTheFileAlone)
{
    const CString file = Path("same.ini");
    ASSERT_TRUE(WritePrivateProfileString(L"Login_Info", L"Load", L"0", file));
    struct stat before{};
    ASSERT_EQ(stat((m_dir / "same.ini").c_str(), &before), 0);
    // Every write replaces the file: an untouched file keeps its inode.
    ASSERT_TRUE(WritePrivateProfileString(L"LOGIN_INFO", L"load", L"0", file));
    struct stat after{};
    ASSERT_EQ(stat((m_dir / "same.ini").c_str(), &after), 0);
    // The same value under names in another case counts as no change, so no new file took the
    // place of the old one.
    EXPECT_EQ(after.st_ino, before.st_ino);
    ASSERT_TRUE(WritePrivateProfileString(L"Login_Info", L"Load", L"1", file));
    ASSERT_EQ(stat((m_dir / "same.ini").c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ("[Login_Info]\r\nLoad=1\r\n", ReadBytes("same.ini"));
}

TEST_F(ProfileTest, KeepsEncodingLineEndsAndUndecodableBytes)
{
    // The byte order mark is built with an explicit length and stays in front. The line added
    // later must be in UTF-16 as well, or the file would mix two encodings.
    const std::string utf16 = std::string("\xFF\xFE", 2) + kavo::WideToUtf16Le(L"[Info]\r\nLanguage=中文\r\n");
    WriteBytes("u.ini", utf16);
    const CString u = Path("u.ini");
    EXPECT_STREQ(L"中文", Get(L"Info", L"Language", u).GetString());
    ASSERT_TRUE(WritePrivateProfileString(L"Info", L"Author", L"张", u));
    EXPECT_EQ(std::string("\xFF\xFE", 2) + kavo::WideToUtf16Le(L"[Info]\r\nLanguage=中文\r\nAuthor=张\r\n"),
              ReadBytes("u.ini"));
    EXPECT_STREQ(L"张", Get(L"Info", L"Author", u).GetString());

    // LF stays LF; bytes that are not valid in the code page survive a write elsewhere.
    WriteBytes("l.ini", "[A]\nbad=\xD6\xD0\nk=1\n");
    const CString l = Path("l.ini");
    // The bytes D6 D0 are not valid UTF-8. Changing another key must copy them as they are and not
    // a replacement character.
    ASSERT_TRUE(WritePrivateProfileString(L"A", L"k", L"2", l));
    EXPECT_EQ("[A]\nbad=\xD6\xD0\nk=2\n", ReadBytes("l.ini"));

    ASSERT_TRUE(SetAnsiCodePage("GBK"));
    // The file has not changed, only the way to decode it, so the cache is emptied before the same
    // bytes are read as GBK.
    kavo::FlushProfileCache();
    EXPECT_STREQ(L"中", Get(L"A", L"bad", l).GetString());
    ASSERT_TRUE(WritePrivateProfileString(L"A", L"new", L"文", l));
    // The code page holds for the whole process, so it is set back here, and the cache is emptied
    // once more below so that no text decoded as GBK remains.
    ASSERT_TRUE(SetAnsiCodePage("UTF-8"));
    EXPECT_EQ("[A]\nbad=\xD6\xD0\nk=2\nnew=\xCE\xC4\n", ReadBytes("l.ini"));
    kavo::FlushProfileCache();
}

TEST_F(ProfileTest, SeesChangesOfAnotherWriter)
{
    WriteBytes("o.ini", "[S]\nk=1\n");
    const CString file = Path("o.ini");
    EXPECT_STREQ(L"1", Get(L"S", L"k", file).GetString());
    // The cache is not flushed by hand here: the read itself has to notice that the file was
    // rewritten, and further down that it is gone.
    WriteBytes("o.ini", "[S]\nk=22\n");
    EXPECT_STREQ(L"22", Get(L"S", L"k", file).GetString());
    fs::remove(m_dir / "o.ini");
    EXPECT_STREQ(L"dflt", Get(L"S", L"k", file).GetString());
}

TEST_F(ProfileTest, ConcurrentReadersSeeWholeValues)
{
    const CString file = Path("c.ini");
    ASSERT_TRUE(WritePrivateProfileString(L"S", L"k", L"0", file));
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r)
        readers.emplace_back([&] {
            while (!done) {
                // The default of -1 lies outside the range written, so a moment in which the file
                // or the key is missing counts as bad, just as a garbled number would.
                const int v = static_cast<int>(GetPrivateProfileInt(L"S", L"k", -1, file));
                if (v < 0 || v > 200)
                    ++bad;
            }
        });
    for (int i = 1; i <= 200; ++i) {
        ASSERT_TRUE(WritePrivateProfileString(L"S", L"k", std::to_wstring(i).c_str(), file));
        // The writer must see its own value at once, while four readers keep using the same file.
        ASSERT_EQ(i, static_cast<int>(GetPrivateProfileInt(L"S", L"k", -1, file)));
    }
    // The readers loop until this flag is set, so joining them earlier would never return.
    done = true;
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(0, bad.load());
}

// A write that cannot be made leaves the file as it was and no temporary
// file, and says why: a full disk, or a file its owner made read-only.
TEST_F(ProfileTest, AFailedWriteLeavesTheFileAndNoTemporaryAndSaysWhy)
{
    const struct
    {
        const char* name;
        bool diskFull;
        DWORD error;
    } cases[] = {
        {"full disk", true, ERROR_DISK_FULL},
        {"read-only file", false, ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        const CString file = Path("r.ini");
        // Each case starts from a new file, so the second does not depend on what the first left
        // behind.
        fs::remove(m_dir / "r.ini");
        ASSERT_TRUE(WritePrivateProfileString(L"S", L"k", L"old", file)) << c.name;
        // The replaced rename step fails as it would on a full disk, at the point where the new
        // content is to take the place of the old file.
        if (c.diskFull)
            kavo::test::SetRename([](const fs::path&, const fs::path&) { return ENOSPC; });
        else
            fs::permissions(m_dir / "r.ini", fs::perms::owner_read | fs::perms::group_read);
        EXPECT_FALSE(WritePrivateProfileString(L"S", L"k", L"new", file)) << c.name;
        EXPECT_EQ(c.error, GetLastError()) << c.name;
        // The hook and the file's permissions are set back before the checks, so the next case can
        // write again.
        kavo::test::SetRename(nullptr);
        fs::permissions(m_dir / "r.ini", fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ("[S]\r\nk=old\r\n", ReadBytes("r.ini")) << c.name;
        EXPECT_STREQ(L"old", Get(L"S", L"k", file).GetString()) << c.name;
        // The only entry left in the folder must be r.ini itself; a leftover temporary file would
        // make it two.
        EXPECT_EQ(1, std::distance(fs::directory_iterator(m_dir), fs::directory_iterator())) << c.name;
    }
}

// Too large to be a settings file: refused unread, never written over, and
// kept aside with the user told, as a damaged file is.
TEST_F(ProfileTest, FileAboveTheTextLimitIsRefusedAndNeverWrittenOver)
{
    const CString file = Path("huge.ini");
    WriteBytes("huge.ini", "[S]\r\nk=stored\r\n");
    // Growing the file adds zeros after the stored text and puts it exactly one byte above the
    // limit.
    fs::resize_file(m_dir / "huge.ini", kavo::kMaxTextFileBytes + 1);
    std::vector<std::pair<fs::path, fs::path>> told;
    kavo::SetDamagedFileNotice(nullptr);
    kavo::SetDamagedFileNotice([&](const fs::path& at, const fs::path& copy) { told.emplace_back(at, copy); });
    EXPECT_STREQ(L"dflt", Get(L"S", L"k", file).GetString());
    EXPECT_STREQ(L"dflt", Get(L"S", L"k", file).GetString());
    // The notice refers to the local list, so it is removed before that list goes out of scope.
    kavo::SetDamagedFileNotice(nullptr);
    const fs::path native = kavo::NativePath(file).lexically_normal();
    // Two reads were made and one notice is expected. The copy has the full name of the file with
    // .bad added.
    EXPECT_EQ(told, (std::vector<std::pair<fs::path, fs::path>>{{native, fs::path(native.string() + ".bad")}}));
    EXPECT_EQ(kavo::kMaxTextFileBytes + 1, fs::file_size(m_dir / "huge.ini.bad"));
    EXPECT_FALSE(WritePrivateProfileString(L"S", L"k", L"new", file));
    EXPECT_EQ(ERROR_FILE_TOO_LARGE, GetLastError());
    // The literal's own terminator follows the written zero, which gives the double zero that ends
    // a list of lines.
    EXPECT_FALSE(WritePrivateProfileSection(L"S", L"k=new\0", file));
    EXPECT_EQ(kavo::kMaxTextFileBytes + 1, fs::file_size(m_dir / "huge.ini"));
    // Reading the start is enough to show that the text survived: the two lines have 5 + 10 = 15
    // bytes.
    EXPECT_EQ(0, ReadBytes("huge.ini").compare(0, 15, "[S]\r\nk=stored\r\n"));
}

// A settings or language file holding bytes no text has is read as well as
// it can be, kept aside once with the user told, and its own bytes stay.
TEST_F(ProfileTest, DamagedFileIsKeptAsideOnceAndLeftWhereItIs)
{
    std::string damaged = "[S]\r\nk=v\r\n";
    // 7919 is odd, so the products run through all 256 byte values before repeating; a thousand
    // steps bring in each value at least three times, zero included.
    for (int i = 0; i < 1000; ++i)
        damaged += static_cast<char>((i * 7919) % 256);
    WriteBytes("KSoft_Config.ini", damaged);
    WriteBytes("English.ini", "[String]\r\nOK=OK\r\n");
    std::vector<fs::path> told;
    kavo::SetDamagedFileNotice(nullptr);
    kavo::SetDamagedFileNotice([&](const fs::path& file, const fs::path&) { told.push_back(file); });
    EXPECT_STREQ(L"v", Get(L"S", L"k", Path("KSoft_Config.ini")).GetString());
    // The second read of the same file must not raise a second notice, and the well-formed
    // language file must raise none, so one path is expected below.
    EXPECT_STREQ(L"dflt", Get(L"S", L"other", Path("KSoft_Config.ini")).GetString());
    EXPECT_STREQ(L"OK", Get(L"String", L"OK", Path("English.ini")).GetString());
    kavo::SetDamagedFileNotice(nullptr);
    EXPECT_EQ(told, std::vector<fs::path>{kavo::NativePath(Path("KSoft_Config.ini")).lexically_normal()});
    // The copy and the original are both compared byte for byte, as reading must not repair or
    // shorten either.
    EXPECT_EQ(ReadBytes("KSoft_Config.ini.bad"), damaged);
    EXPECT_EQ(ReadBytes("KSoft_Config.ini"), damaged);
    EXPECT_FALSE(fs::exists(m_dir / "English.ini.bad"));
}
