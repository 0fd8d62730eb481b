/*
 * Checks importing a chosen alarm file over a user's files, and copying the user's document out.
 * An import writes the four binary files from a packed file, replaces the document, or fails. The
 * fixture fills those targets with known text first, so a test sees what was written and also what
 * was left alone. Packed builds a packed file from four end offsets, and the case table feeds it
 * ends in and out of order. The export tests copy a saved document, import the copy under another
 * path and load it again.
 */
#include "alarm/engine/AlarmConfigTransfer.h"
#include "alarm/engine/AlarmXmlFile.h"
#include "alarm/engine/tests/AlarmTestFixture.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// A packed file: the header with the four ends, then the parts' bytes.
std::string Packed(const char (&magic)[6], std::array<int32_t, 4> ends, const std::string& body)
{
    // The zero fill leaves bytes 5 to 31 of the header as zeros. Five bytes of the magic are
    // copied, so the fifth one counts as well as the four letters.
    std::string bytes(kAlarmPackHeaderBytes, '\0');
    std::memcpy(bytes.data(), magic, 5);
    // The ends lie little-endian from byte 32, as offsets from the start of the file and not of
    // the body: 50 becomes 32 00 00 00. The cast to unsigned makes the shift of a negative end
    // well defined, so -4 becomes FC FF FF FF.
    for (std::size_t i = 0; i < ends.size(); ++i)
        for (std::size_t b = 0; b < 4; ++b)
            bytes[32 + 4 * i + b] = static_cast<char>((static_cast<uint32_t>(ends[i]) >> (8 * b)) & 0xFF);
    return bytes + body;
}

constexpr char kMagic[6] = "Kavo";

struct PackCase
{
    const char* label;
    std::array<int32_t, 4> ends;
    std::string body;
    bool imported;
    // Read only when `imported` is true; a refused case can leave it empty, because the files must
    // then still hold "before".
    std::array<std::string, 4> parts;
};

// SetUp reads no parameter, so the plain TEST_F tests below can share this fixture; GetParam works
// only inside a TEST_P.
class AlarmPackImportTest : public ::testing::TestWithParam<PackCase>
{
protected:
    void SetUp() override
    {
        for (std::size_t i = 0; i < m_files.binaries.size(); ++i) {
            m_files.binaries[i] = m_folder.Path() / ("user" + std::to_string(i) + ".kavoa");
            WriteBytes(m_files.binaries[i], "before");
        }
        m_files.document = m_folder.Path() / "user.kalarm";
        WriteBytes(m_files.document, "document before");
    }

    CTestFolder m_folder{"alarm_import"};
    tagAlarmUserFiles m_files;
};

TEST_P(AlarmPackImportTest, WritesTheFourPartsOrNothing)
{
    const PackCase& c = GetParam();
    const auto chosen = m_folder.Path() / "chosen.kalarm";
    WriteBytes(chosen, Packed(kMagic, c.ends, c.body));
    std::string reason;
    const AlarmImportKind kind = ImportAlarmConfig(chosen, m_files, &reason);
    EXPECT_EQ(kind, c.imported ? AlarmImportKind::kPacked : AlarmImportKind::kFailed);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(ReadBytes(m_files.binaries[i]), c.imported ? c.parts[i] : "before") << "part " << i + 1;
    EXPECT_EQ(ReadBytes(m_files.document), "document before");
    // A failure must give a reason, and a success must leave the string empty.
    EXPECT_EQ(reason.empty(), c.imported);
}

// A part runs from the previous end, or from 48 for the first, to its own end. FourParts gives
// 48-50 "aa", 50-53 "bbb", 53-54 "c" and 54-58 "dddd". With ends 50, 54, 52, 56 part 3 would run
// from 54 back to 52, so it is empty, and part 4 takes 52-56, "bbcc", sharing two bytes with part
// 2. End 70 lies past the 58 bytes of its file. End -4 is refused because part 3 would start
// there, while a last end of -1 has no part after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlarmPackImportTest,
    ::testing::Values(PackCase{"FourParts", {50, 53, 54, 58}, "aabbbcdddd", true, {"aa", "bbb", "c", "dddd"}},
                      PackCase{"AllEndsAtTheHeaderWriteFourEmptyFiles", {48, 48, 48, 48}, "", true, {"", "", "", ""}},
                      PackCase{"PartThreeBeforePartTwoIsEmptyAndPartFourFollowsIt",
                               {50, 54, 52, 56},
                               "aabbbbcc",
                               true,
                               {"aa", "bbbb", "", "bbcc"}},
                      PackCase{"BytesAfterPartFourAreIgnored", {49, 50, 51, 52}, "abcdXYZ", true, {"a", "b", "c", "d"}},
                      PackCase{"PartPastTheEndIsRefused", {50, 53, 54, 70}, "aabbbcdddd", false, {}},
                      PackCase{"NegativeEndIsRefused", {50, -4, 54, 58}, "aabbbcdddd", false, {}},
                      // An end before its start empties that part wherever it lies, and the next part
                      // starts at it: here part 2 runs from offset 20, through the rest of the header.
                      PackCase{"EndInsideTheHeaderEmptiesItsPartAndTheNextStartsThere",
                               {20, 50, 50, 50},
                               "aa",
                               true,
                               {"",
                                std::string(12, '\0') + std::string("\x14\0\0\0\x32\0\0\0\x32\0\0\0\x32\0\0\0", 16) +
                                    "aa",
                                "",
                                ""}},
                      PackCase{"NegativeEndOfAnEmptyLastPartIsTaken", {50, 53, 54, -1}, "aabbbc", true, {"aa", "bbb", "c", ""}}),
    [](const ::testing::TestParamInfo<PackCase>& info) { return std::string(info.param.label); });

TEST_F(AlarmPackImportTest, AValidDocumentReplacesTheUsersDocument)
{
    AlarmTaskMap tasks;
    tasks[0].id = 0;
    CAlarmXmlFile document;
    document.SetLists(tasks, {}, {}, {});
    const auto chosen = m_folder.Path() / "export.kalarm";
    ASSERT_EQ(document.SaveFile(chosen.string().c_str()), kAlarmXmlOk);
    EXPECT_EQ(ImportAlarmConfig(chosen, m_files, nullptr), AlarmImportKind::kDocument);
    // The document is taken over byte for byte, not written anew from the parsed lists.
    EXPECT_EQ(ReadBytes(m_files.document), ReadBytes(chosen));
    EXPECT_EQ(ReadBytes(m_files.binaries[0]), "before");
}

TEST_F(AlarmPackImportTest, ABrokenDocumentOrAnUnreadableFileChangesNothing)
{
    const auto broken = m_folder.Path() / "broken.kalarm";
    WriteBytes(broken, "<Alarm><Task id=");
    // "Kavo" with a non-zero fifth byte is no packed file: a document, and not a valid one.
    const auto almost = m_folder.Path() / "almost.kalarm";
    WriteBytes(almost, Packed({'K', 'a', 'v', 'o', 'X', 0}, {48, 48, 48, 48}, ""));
    // The third path is never written, so it stands for a file that can't be opened.
    for (const auto& chosen : {broken, almost, m_folder.Path() / "missing.kalarm"}) {
        std::string reason;
        EXPECT_EQ(ImportAlarmConfig(chosen, m_files, &reason), AlarmImportKind::kFailed) << chosen;
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(ReadBytes(m_files.document), "document before");
    }
}

TEST(AlarmConfigExport, ExportWritesWhatImportsBackUnchanged)
{
    CTestFolder folder("alarm_export");
    AlarmTaskMap tasks;
    tasks[3].id = 3;
    std::wcscpy(tasks[3].name, L"Subzone4");
    tagAlarmParam source;
    source.id = 17;
    std::strcpy(source.devid, "2009");
    source.chlindex = 2;
    source.devtype = 3;
    source.alarmtype = 0x5;
    source.valid = 0x7;
    // push_back copies the source, so its fields have to be set before this.
    tasks[3].channels.push_back(source);
    const auto document = folder.Path() / "user.kalarm";
    CAlarmXmlFile saved;
    saved.SetLists(tasks, {}, {}, {});
    ASSERT_EQ(saved.SaveFile(document.string().c_str()), kAlarmXmlOk);
    const auto chosen = folder.Path() / "out.kalarm";
    ASSERT_TRUE(CopyAlarmDocument(document, chosen, nullptr));
    EXPECT_EQ(ReadBytes(chosen), ReadBytes(document));
    tagAlarmUserFiles files;
    for (std::size_t i = 0; i < files.binaries.size(); ++i)
        files.binaries[i] = folder.Path() / std::to_string(i);
    // A path other than the saved document's, so the load below can only read what the import
    // wrote.
    files.document = folder.Path() / "other-user.kalarm";
    ASSERT_EQ(ImportAlarmConfig(chosen, files, nullptr), AlarmImportKind::kDocument);
    CAlarmXmlFile back;
    ASSERT_EQ(back.LoadFile(files.document.string().c_str()), kAlarmXmlOk);
    // The ASSERTs on the counts stop the test before at(3) would throw or channels[0] would read
    // past an empty vector.
    ASSERT_EQ(back.m_mapTask.count(3), 1u);
    EXPECT_EQ(std::wstring(back.m_mapTask.at(3).name), L"Subzone4");
    ASSERT_EQ(back.m_mapTask.at(3).channels.size(), 1u);
    EXPECT_EQ(back.m_mapTask.at(3).channels[0].alarmtype, 0x5);
}

// Without a document the chosen file is made empty, or emptied when it held
// something: the user agreed to replace it.
TEST(AlarmConfigExport, CopyFailsWithoutADocumentAndLeavesTheChosenFileEmpty)
{
    CTestFolder folder("alarm_export_copy");
    // The order matters: the first pass finds no out.kalarm, and the second writes old text over
    // the empty file that the first one left.
    for (const char* before : {"", "an older export"}) {
        const auto chosen = folder.Path() / "out.kalarm";
        if (*before)
            WriteBytes(chosen, before);
        std::string reason;
        EXPECT_FALSE(CopyAlarmDocument(folder.Path() / "none.kalarm", chosen, &reason));
        EXPECT_FALSE(reason.empty());
        ASSERT_TRUE(std::filesystem::exists(chosen)) << before;
        EXPECT_EQ(ReadBytes(chosen), "") << before;
    }
}

} // namespace
