/*
 * Downloads recordings from a simulated device to disk and checks the answers, the progress
 * reports and the files left behind. DownloadStandIn builds a world with one recorded hour, starts
 * the module on it and logs in. A test then sends a StartRequest through StartResult, which also
 * frees the descriptor block, and calls Advance to move the frozen clock and run the pending work,
 * reading the events and the file after each step. The last test needs no module and checks only
 * how a device's download flag is read from XML.
 */
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/detail/DorvanCodes.h"
#include "platform/dorvan/tests/DorvanFixture.h"
#include "platform/win/Clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

constexpr int64_t kStart = 1772323200;   // 2026-03-01 00:00:00 UTC

class DownloadStandIn : public DorvanFixture
{
protected:
    void SetUp() override
    {
        // Start is called with this world in place of the base SetUp, which would start the plain
        // one. D1 has an hour on channel 0 only; channel 1 stays unrecorded, which the refusal
        // cases rely on.
        auto world = SmallWorld();
        tagSimRecording r;
        r.deviceId = "D1";
        r.channel = 0;
        r.start = kStart;
        r.end = kStart + 3600;
        world->AddRecording(r);
        // A device that plays its recordings but hands out none as a file.
        tagSimDevice vault;
        vault.id = "D3";
        vault.name = "Vault";
        vault.manufacturer = "tvt";
        vault.departmentId = 1;
        vault.download = false;
        vault.channels = {{0, "Safe", 31, "1"}};
        world->SetDevice(vault);
        // D3 gets the same hour, so a refusal there is not for want of a recording.
        r.deviceId = "D3";
        world->AddRecording(r);
        Start(world);
        m_folder = std::filesystem::temp_directory_path() / ("kavo-download-" + std::to_string(getpid()));
        // A process id can come round again, so files left by an earlier run are cleared; an old
        // file under a wanted name would make a download fail.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        Login();
    }
    void TearDown() override
    {
        // The module is deleted before its folder goes, so it cannot still be writing there.
        DorvanFixture::TearDown();
        std::filesystem::remove_all(m_folder);
    }

    // The request carries only the handle of a descriptor block taken here. Pass each request to
    // StartResult, which frees that block; TearDown fails on one left over.
    tagLogicMsg StartRequest(const char* deviceId, int channel, int64_t begin, int64_t end, const std::string& path,
                             int32_t listedKb = -1)
    {
        auto* info = static_cast<RecordFileInfo*>(NewMemory(sizeof(RecordFileInfo)));
        std::memset(info, 0, sizeof(*info));
        info->source = 2;
        info->beginTime = static_cast<uint32_t>(begin);
        info->endTime = static_cast<uint32_t>(end);
        // By default the listed length is 8 KB per second, so 600 seconds give 4800 KB; a caller
        // passes listedKb to tell a length that does not fit the stretch.
        info->fileLength = listedKb >= 0 ? listedKb : static_cast<int32_t>((end - begin) * 8);
        tagLogicMsg request = MakeLogicMsg(DORVAN_START_DOWNLOAD);
        request.SetInt16(DownloadField::kKey, 21);
        request.SetInt(DownloadField::kChannel, channel);
        request.SetInt(DownloadField::kInfoBlock, static_cast<int32_t>(DorvanBlockHandle(info)));
        request.SetDeviceId(deviceId);
        request.SetText(DownloadField::kPath, DownloadField::kPathBytes, path);
        return request;
    }

    // The 509 answer's result; the descriptor block it carries back is freed.
    int32_t StartResult(const tagLogicMsg& request)
    {
        // Stays -1 when no answer comes, so silence is not read as the success 0.
        int32_t result = -1;
        for (const tagLogicMsg& e : Ask(request)) {
            if (e.code != DORVAN_START_DOWNLOAD)
                continue;
            EXPECT_EQ(e.GetInt16(DownloadField::kKey), 21);
            EXPECT_EQ(e.GetInt(DownloadField::kInfoBlock), request.GetInt(DownloadField::kInfoBlock));
            result = e.GetInt(DownloadField::kResult);
        }
        // Freed whether or not an answer came. The tests move the clock only after this, so a
        // running download goes on without the descriptor.
        DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(request.GetInt(DownloadField::kInfoBlock))));
        return result;
    }

    std::vector<tagLogicMsg> Advance(ULONGLONG ms)
    {
        // The clock moves first, so that work due by the new time can run in this same call. The
        // whole of ms is one step: Advance(10000) calls DorvanRunPending once, ten calls of 1000
        // call it ten times.
        kavo::CClock::Advance(ms);
        DorvanRunPending(m_dorvan);
        return Take();
    }

    std::string Path(const char* name) const { return (m_folder / name).string(); }

    // A download's bytes follow the service's clock: frozen, they follow the
    // steps of the test alone, however slow the machine.
    kavo::CFrozenClock m_clock;
    std::filesystem::path m_folder;
};

TEST_F(DownloadStandIn, RefusesWhatCannotBeDownloaded)
{
    struct Case
    {
        const char* label;
        const char* deviceId;
        int channel;
        int64_t begin;
        std::string path;
        int32_t result;
    };
    const Case cases[] = {
        {"unknown device", "D9", 0, kStart, Path("a.dad"), kDorvanDeviceNotFound},
        {"unknown channel", "D1", 7, kStart, Path("a.dad"), kDorvanCameraIdError},
        {"nothing recorded", "D1", 1, kStart, Path("a.dad"), kDorvanParamError},
        {"folder missing", "D1", 0, kStart, Path("no/such/a.dad"), kDorvanWriteFileFailed},
        // A code the error tables have no text for.
        {"device hands out no files", "D3", 0, kStart, Path("a.dad"), kDorvanInvalidOperation},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartResult(StartRequest(c.deviceId, c.channel, c.begin, c.begin + 60, c.path)), c.result)
            << c.label;
}

TEST_F(DownloadStandIn, ReportsEachSecondThenWritesTheFileAndTellsTheEnd)
{
    ASSERT_EQ(StartResult(StartRequest("D1", 0, kStart, kStart + 120, Path("a.dad"))), 0);
    std::vector<int> kinds;
    for (int i = 0; i < 10; ++i) {
        for (const tagLogicMsg& e : Advance(1000)) {
            if (e.code == DORVAN_DOWNLOAD_PROGRESS)
                kinds.push_back(e.GetInt(DownloadField::kKind));
        }
    }
    // At least one running report, kind 0, must come before the end, kind 1, and no progress may
    // be reported after the end.
    ASSERT_GE(kinds.size(), 2u);
    EXPECT_EQ(kinds.front(), 0);
    EXPECT_EQ(kinds.back(), 1);
    EXPECT_GT(std::filesystem::file_size(Path("a.dad")), 1000u);

    const std::vector<tagLogicMsg> stop = [&] {
        tagLogicMsg request = MakeLogicMsg(DORVAN_STOP_DOWNLOAD);
        request.SetInt16(DownloadField::kKey, 21);
        return Ask(request);
    }();
    ASSERT_EQ(stop.size(), 1u);
    EXPECT_EQ(stop[0].GetInt(DownloadField::kResult), 0) << "the stop of a finished download is harmless";
}

// Each report tells the KB the file holds, growing under its part's name;
// the end comes once the file is as long as its descriptor says, still a
// recording with its trailer last, under its own name.
TEST_F(DownloadStandIn, ProgressFollowsTheBytesWrittenAndTheEndTheWholeFile)
{
    ASSERT_EQ(StartResult(StartRequest("D1", 0, kStart, kStart + 600, Path("b.dad"))), 0);
    // 600 seconds at 8 KB make 4800 KB, which is 4,915,200 bytes.
    const int64_t listed = 600 * 8 * 1024;
    int lastKb = -1;
    bool ended = false;
    for (int i = 0; i < 12 && !ended; ++i) {
        for (const tagLogicMsg& e : Advance(1000)) {
            if (e.code != DORVAN_DOWNLOAD_PROGRESS)
                continue;
            const int kb = e.GetInt(DownloadField::kKilobytes);
            const bool whole = e.GetInt(DownloadField::kKind) == 1;
            EXPECT_EQ(std::filesystem::exists(Path("b.dad")), whole) << "the name only once the file is whole";
            // Until the end is told the bytes are under the .part name. This overload throws when
            // the file is missing, so an absent file fails the test as well.
            const auto size = static_cast<int64_t>(std::filesystem::file_size(Path(whole ? "b.dad" : "b.dad.part")));
            if (whole) {
                EXPECT_EQ(size, listed) << "the end comes with the whole file";
                EXPECT_EQ(kb, 600 * 8);
                ended = true;
                continue;
            }
            EXPECT_GE(kb, lastKb);
            EXPECT_LE(kb * 1024, size) << "never ahead of the file";
            EXPECT_LT(kb * 1024, listed);
            lastKb = kb;
        }
    }
    ASSERT_TRUE(ended);
    EXPECT_GT(lastKb, 0);
    EXPECT_FALSE(std::filesystem::exists(Path("b.dad.part")));
    std::ifstream in(Path("b.dad"), std::ios::binary);
    in.seekg(listed - 36);
    char magic[4] = {};
    in.read(magic, 4);
    EXPECT_EQ(std::string(magic, 3), "DCR");
}

// A stretch narrowed inside its recording is written alone, whatever length
// the descriptor still tells; a long one grows the file and tells so on the way.
TEST_F(DownloadStandIn, WritesTheAskedStretchAndReportsRisingProgressOnTheWay)
{
    struct Case
    {
        const char* label;
        int64_t seconds;
        int32_t listedKb;
        size_t risingReports;
    };
    // The first case lists 28800 KB for the full hour but asks for 300 seconds, so the file must
    // come to 300 * 8 = 2400 KB. The second must show at least five rising values before its end.
    const Case cases[] = {
        {"five minutes of an hour", 300, 3600 * 8, 1},
        {"forty minutes: more than a pass makes", 2400, 2400 * 8, 5},
    };
    for (const Case& c : cases) {
        const std::string path = Path("range.dad");
        ASSERT_EQ(StartResult(StartRequest("D1", 0, kStart, kStart + c.seconds, path, c.listedKb)), 0) << c.label;
        std::vector<int> rising;
        bool ended = false;
        for (int i = 0; i < 30 && !ended; ++i) {
            for (const tagLogicMsg& e : Advance(1000)) {
                if (e.code != DORVAN_DOWNLOAD_PROGRESS)
                    continue;
                if (e.GetInt(DownloadField::kKind) == 1) {
                    EXPECT_EQ(e.GetInt(DownloadField::kKilobytes), c.seconds * 8) << c.label;
                    ended = true;
                } else if (rising.empty() || e.GetInt(DownloadField::kKilobytes) > rising.back()) {
                    // Repeated values are left out, so the count below is one of real growth.
                    rising.push_back(e.GetInt(DownloadField::kKilobytes));
                }
            }
        }
        ASSERT_TRUE(ended) << c.label;
        EXPECT_GE(rising.size(), c.risingReports) << c.label;
        EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(path)), c.seconds * 8192) << c.label;
        // Both cases use the same name, and a download does not replace an existing file.
        std::filesystem::remove(path);
    }
}

// A stopped download leaves nothing: no part, and above all no cut file
// under the whole stretch's name; a finished one is never written over.
TEST_F(DownloadStandIn, AStoppedDownloadLeavesNoFileAndAnExistingFileIsNeverReplaced)
{
    ASSERT_EQ(StartResult(StartRequest("D1", 0, kStart, kStart + 1200, Path("full.dad"))), 0);
    // Two seconds must be enough to begin the part but not to finish the 1200 seconds, or the
    // check for the .part file would fail.
    Advance(2000);
    ASSERT_GT(std::filesystem::file_size(Path("full.dad.part")), 0u);
    tagLogicMsg request = MakeLogicMsg(DORVAN_STOP_DOWNLOAD);
    request.SetInt16(DownloadField::kKey, 21);
    Ask(request);
    for (const tagLogicMsg& e : Advance(10000))
        EXPECT_NE(e.code, DORVAN_DOWNLOAD_PROGRESS);
    EXPECT_FALSE(std::filesystem::exists(Path("full.dad")));
    EXPECT_FALSE(std::filesystem::exists(Path("full.dad.part")));

    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the download starts.
    std::ofstream(Path("taken.dad")) << "an earlier download";
    // The start itself is answered with 0 although the name is taken. The failure comes later, as
    // a second event of the start's code, and the loop waits for that.
    ASSERT_EQ(StartResult(StartRequest("D1", 0, kStart, kStart + 60, Path("taken.dad"))), 0);
    int32_t failed = -1;
    for (int i = 0; i < 10 && failed < 0; ++i) {
        for (const tagLogicMsg& e : Advance(1000)) {
            if (e.code == DORVAN_DOWNLOAD_PROGRESS) {
                EXPECT_EQ(e.GetInt(DownloadField::kKind), 0) << "no end is told for a file that was not written";
            }
            if (e.code == DORVAN_START_DOWNLOAD)
                failed = e.GetInt(DownloadField::kResult);
        }
    }
    EXPECT_EQ(failed, kDorvanWriteFileFailed);
    std::ifstream in(Path("taken.dad"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an earlier download");
    EXPECT_FALSE(std::filesystem::exists(Path("taken.dad.part")));
}

TEST(WorldDownloadFlag, ReadFromTheDevice)
{
    CSimWorld world;
    std::string error;
    ASSERT_TRUE(world.LoadText(R"(<?xml version="1.0" encoding="UTF-8"?>
<World>
  <Users><User Name="admin" Password="admin" Admin="1"/></Users>
  <Department Id="1" Name="HQ">
    <Device Id="D1" Name="Gate" Maker="dahua" Download="0"/>
    <Device Id="D2" Name="Lobby" Maker="hik"/>
  </Department>
</World>)",
                               "download.xml", &error))
        << error;
    // D1 sets Download to 0; D2 has no such attribute and must come out as true, the default.
    EXPECT_FALSE(world.FindDevice("D1")->download);
    EXPECT_TRUE(world.FindDevice("D2")->download);
}

} // namespace
