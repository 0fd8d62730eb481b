// The alarm centre's import and export as the engine does them for the
// logged-in user: the header's part ends and the document on disk, each
// changed alone.

#include "alarm/engine/tests/AlarmTestFixture.h"

#include "alarm/engine/AlarmEngine.h"
#include "core/context/OrgFlags.h"
#include "core/roles/AlarmConfigTransfer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

class ProbeL13AlarmTransfer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_wasLoaded = orgLoaded.load();
        orgLoaded = true;
        m_engine = std::make_unique<CAlarmEngine>();
        m_engine->SetStorageFolder(m_folder.Dir().c_str());
        m_engine->SetUserName(L"10.0.0.5-admin");
    }
    void TearDown() override
    {
        m_engine.reset();
        orgLoaded = m_wasLoaded;
    }
    std::filesystem::path UserFile(const char* suffix) const
    {
        return m_folder.Path() / (std::string("10.0.0.5-admin") + suffix);
    }
    static std::string Packed(std::array<int32_t, 4> ends, const std::string& body, char fifth = '\0')
    {
        std::string bytes(48, '\0');
        std::memcpy(bytes.data(), "Kavo", 4);
        bytes[4] = fifth;
        for (std::size_t i = 0; i < ends.size(); ++i)
            for (std::size_t b = 0; b < 4; ++b)
                bytes[32 + 4 * i + b] = static_cast<char>((static_cast<uint32_t>(ends[i]) >> (8 * b)) & 0xFF);
        return bytes + body;
    }

    CAlarmTestFolder m_folder;
    std::unique_ptr<CAlarmEngine> m_engine;
    bool m_wasLoaded = false;
};

// Each part runs from the previous part's end as the header gives it; an
// end before its start makes that part empty and the next one starts there.
TEST_F(ProbeL13AlarmTransfer, ProbeThePartEndsOfAPackedFileCutTheFourBinaries)
{
    const char* const suffixes[] = {".kavoa", "-plan.kavoa", "-global.kavoa", "-Relation.kavoa"};
    const struct
    {
        const char* what;
        std::array<int32_t, 4> ends;
        std::string body;
        std::array<std::string, 4> parts;
    } cases[] = {
        {"all at 48", {48, 48, 48, 48}, "", {"", "", "", ""}},
        {"third before second", {50, 54, 52, 56}, "aabbbbcc", {"aa", "bbbb", "", "bbcc"}},
        {"first before its start", {40, 50, 50, 50}, "xy", {"", "", "", ""}},
    };
    for (const auto& c : cases) {
        const std::string file = Packed(c.ends, c.body);
        const auto chosen = m_folder.Path() / "chosen.kalarm";
        WriteBytes(chosen, file);
        EXPECT_EQ(m_engine->ImportConfigFile(chosen.wstring().c_str()), IAlarmConfigTransfer::kImportPacked)
            << c.what;
        std::array<std::string, 4> expected = c.parts;
        if (std::string(c.what) == "first before its start")
            expected[1] = file.substr(40, 10); // part 2 runs from the end of part 1 (40) to 50
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(ReadBytes(UserFile(suffixes[i])), expected[i]) << c.what << ", part " << i + 1;
    }
}

// "Kavo" with a fifth byte other than zero is no packed file: it is the
// alarm document, copied whole.
TEST_F(ProbeL13AlarmTransfer, ProbeAFifthByteOtherThanZeroMakesTheFileADocument)
{
    const auto chosen = m_folder.Path() / "chosen.kalarm";
    WriteBytes(chosen, Packed({48, 48, 48, 48}, "", 'X'));
    EXPECT_NE(m_engine->ImportConfigFile(chosen.wstring().c_str()), IAlarmConfigTransfer::kImportPacked);
    EXPECT_FALSE(std::filesystem::exists(UserFile(".kavoa"))) << "no binary written";
}

// The export copies the document as it is on disk, and fails leaving the
// target empty when there is none, whatever the engine holds in memory.
TEST_F(ProbeL13AlarmTransfer, ProbeExportCopiesTheDocumentOnDiskOrFailsWithoutOne)
{
    tagAlarmTask task;
    task.id = 3;
    AlarmTaskMap tasks{{3, task}};
    m_engine->SetTaskList(tasks);
    const auto chosen = m_folder.Path() / "out.kalarm";
    WriteBytes(chosen, "old content");
    EXPECT_FALSE(m_engine->ExportConfigFile(chosen.wstring().c_str())) << "no document on disk";
    EXPECT_EQ(ReadBytes(chosen), "") << "the target is left empty";

    const std::string onDisk = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Kavo>as it is</Kavo>\n";
    WriteBytes(UserFile(".kalarm"), onDisk);
    EXPECT_TRUE(m_engine->ExportConfigFile(chosen.wstring().c_str()));
    EXPECT_EQ(ReadBytes(chosen), onDisk) << "the bytes on disk, not the engine's lists";
}

// A target that cannot be created is skipped without a message; the other
// parts are written and the import still counts as packed.
TEST_F(ProbeL13AlarmTransfer, ProbeATargetThatCannotBeCreatedIsSkipped)
{
    std::filesystem::create_directories(UserFile("-global.kavoa")); // a folder where the file would go
    const auto chosen = m_folder.Path() / "chosen.kalarm";
    WriteBytes(chosen, Packed({50, 53, 54, 58}, "aabbbcdddd"));
    EXPECT_EQ(m_engine->ImportConfigFile(chosen.wstring().c_str()), IAlarmConfigTransfer::kImportPacked);
    EXPECT_EQ(ReadBytes(UserFile(".kavoa")), "aa");
    EXPECT_EQ(ReadBytes(UserFile("-plan.kavoa")), "bbb");
    EXPECT_EQ(ReadBytes(UserFile("-Relation.kavoa")), "dddd");
}

} // namespace
