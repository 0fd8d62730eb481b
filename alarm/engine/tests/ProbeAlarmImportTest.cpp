// Blind probes of the packed alarm import file: where each of its four parts
// lies, which user file each part becomes byte for byte, and what a file
// that is not packed becomes.

#include "alarm/engine/AlarmConfigTransfer.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Builds the 48-byte header: the four letters, a zero byte that is part of the mark, filler up to
// byte 31, and four 32-bit ends at 32 to 47. The ends are offsets from the start of the file, not
// lengths, so 48 means that a part ends right where the header does.
std::string PackHeader(int32_t end1, int32_t end2, int32_t end3, int32_t end4)
{
    std::string header(48, '\0');
    std::memcpy(header.data(), "Kavo", 4);
    for (int i = 5; i < 32; ++i)
        header[i] = 'x'; // bytes 5 to 31 are not read
    const int32_t ends[4] = {end1, end2, end3, end4};
    std::memcpy(header.data() + 32, ends, sizeof ends);
    return header;
}

class ProbeAlarmImport : public ::testing::Test
{
protected:
    ProbeAlarmImport()
    {
        // The order matters: the index in this array is the number of the part in the packed file.
        const char* names[4] = {"srv-user.kavoa", "srv-user-plan.kavoa", "srv-user-global.kavoa",
                                "srv-user-Relation.kavoa"};
        for (int part = 0; part < 4; ++part)
            m_files.binaries[part] = m_folder.Path() / names[part];
        m_files.document = m_folder.Path() / "srv-user.kalarm";
    }
    std::filesystem::path Write(const std::string& bytes)
    {
        const auto path = m_folder.Path() / "chosen.kalarm";
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before it is imported. Binary mode keeps the bytes unchanged.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    static std::string Read(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    CTestFolder m_folder{"probe_alarm_import"};
    tagAlarmUserFiles m_files;
};

// Empty parts still produce files, so an import replaces a user's earlier data with nothing
// instead of leaving it in place.
TEST_F(ProbeAlarmImport, PackedFileWithAllEndsAtTheHeaderWritesFourEmptyFiles)
{
    const auto chosen = Write(PackHeader(48, 48, 48, 48));
    std::string reason;
    EXPECT_EQ(ImportAlarmConfig(chosen, m_files, &reason), AlarmImportKind::kPacked) << reason;
    for (const auto& binary : m_files.binaries) {
        ASSERT_TRUE(std::filesystem::exists(binary)) << binary;
        EXPECT_EQ(std::filesystem::file_size(binary), 0u) << binary;
    }
}

TEST_F(ProbeAlarmImport, PartsFollowTheEndsAndABackwardEndGivesAnEmptyPart)
{
    // part 1 48..52, part 2 52..60, part 3 ends at 56 (before its start: empty),
    // part 4 from the end of part 3 (56) to 64; the two bytes after it are ignored.
    const std::string body = "AAAA" "BBBBBBBB" "CCCC" "ZZ";
    const auto chosen = Write(PackHeader(52, 60, 56, 64) + body);
    std::string reason;
    ASSERT_EQ(ImportAlarmConfig(chosen, m_files, &reason), AlarmImportKind::kPacked) << reason;
    EXPECT_EQ(Read(m_files.binaries[0]), "AAAA");
    EXPECT_EQ(Read(m_files.binaries[1]), "BBBBBBBB");
    EXPECT_EQ(Read(m_files.binaries[2]), "");
    // Part 4 begins at 56, in the middle of the B block that runs from 52 to 60, so the last four
    // B belong to part 2 and to part 4 alike.
    EXPECT_EQ(Read(m_files.binaries[3]), "BBBBCCCC");
}

TEST_F(ProbeAlarmImport, SplitGivesEachPartItsStretch)
{
    // The parts are 48 to 50, 50 to 53, 53 to 53 and 53 to 57. The results are views into this
    // string, which must outlive them.
    const std::string bytes = PackHeader(50, 53, 53, 57) + "ab" "cde" "fghi";
    std::array<std::string_view, 4> parts;
    std::string reason;
    ASSERT_TRUE(IsAlarmPackFile(bytes));
    ASSERT_TRUE(SplitAlarmPack(bytes, parts, &reason)) << reason;
    EXPECT_EQ(parts[0], "ab");
    EXPECT_EQ(parts[1], "cde");
    EXPECT_EQ(parts[2], "");
    EXPECT_EQ(parts[3], "fghi");
}

TEST_F(ProbeAlarmImport, KavoWithoutTheZeroByteIsCopiedWholeAsTheDocument)
{
    std::string bytes = PackHeader(48, 48, 48, 48);
    // Overwrites the zero byte after the letters. The letters alone do not make a packed file, so
    // the bytes, header included, go unchanged into the user's document and none of the four
    // binaries appears.
    bytes[4] = '1';
    EXPECT_FALSE(IsAlarmPackFile(bytes));
    const auto chosen = Write(bytes);
    std::string reason;
    EXPECT_EQ(ImportAlarmConfig(chosen, m_files, &reason), AlarmImportKind::kDocument) << reason;
    EXPECT_EQ(Read(m_files.document), bytes);
    for (const auto& binary : m_files.binaries)
        EXPECT_FALSE(std::filesystem::exists(binary));
}

// The document is given content first, so that a failed import which had already emptied or
// replaced it would be caught.
TEST_F(ProbeAlarmImport, UnreadableChosenFileFailsAndChangesNothing)
{
    std::ofstream(m_files.document, std::ios::binary) << "old";
    std::string reason;
    EXPECT_EQ(ImportAlarmConfig(m_folder.Path() / "missing.kalarm", m_files, &reason), AlarmImportKind::kFailed);
    EXPECT_EQ(Read(m_files.document), "old");
}

// The fixture only composes paths and creates no document, so the source of this copy does not
// exist.
TEST_F(ProbeAlarmImport, CopyOfAMissingDocumentFails)
{
    std::string reason;
    EXPECT_FALSE(CopyAlarmDocument(m_files.document, m_folder.Path() / "out.kalarm", &reason));
}

} // namespace
