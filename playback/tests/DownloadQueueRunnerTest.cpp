#include "playback/DownloadQueueRunner.h"
#include "playback/tests/PlaybackQueryFixture.h"

#include "platform/win/Clock.h"
#include "testsupport/TestContext.h"

#include <cstring>
#include <fstream>

// The queue against the device-service stand-in: requests go out one at a
// time, the stand-in's answers are handed back as the event dispatcher
// would, and the files land where the names say.

namespace playbacktest {
namespace {

// Logs the runner's row, pane and message calls as text such as "Status(3,1)", so a test can count
// them by prefix. The dorvan pointer and the folder must be set before a download starts.
class CFakeHost : public IDownloadQueueHost
{
public:
    IDorvan* dorvan = nullptr;
    std::filesystem::path folder;
    std::vector<std::string> calls;

    IDorvan* GetDorvan() override { return dorvan; }
    CString MakeDownloadFileName(const DownloadQueueEntry& entry) override
    {
        // An entry without a target gets an empty name. Otherwise the name comes from the key and
        // not from the target, which lets PathOf foretell it.
        if (entry.targetPath.IsEmpty())
            return CString();
        const std::string path = (folder / (std::to_string(entry.key) + ".dad")).string();
        return CString(kavo::ToWide(path).c_str());
    }
    void StopPanesShowing(const char* deviceId, int channel) override
    {
        Call("StopPanes", std::string(deviceId) + ":" + std::to_string(channel));
    }
    void SetRowStatus(int key, int state) override { Call("Status", key, state); }
    void AddRowProgress(int key, int totalKb) override { Call("AddProgress", key, totalKb); }
    void SetRowProgress(int key, int kb) override { Call("Progress", key, kb); }
    void CompleteRowProgress(int key) override { Call("Complete", key); }
    void RemoveRowProgress(int key) override { Call("RemoveProgress", key); }
    void RedrawPendingTotal() override {}
    void ShowMessage(int colour, LPCTSTR text) override
    {
        Call("Message", std::to_string(colour) + ":" + kavo::ToNarrow(text ? text : L"", CP_UTF8));
    }

    int Count(const std::string& prefix) const
    {
        int n = 0;
        // rfind from position 0 can match only at the start, so "Progress(" does not count
        // "AddProgress(" or "RemoveProgress(". A key without the comma after it also matches
        // longer keys: "Progress(1" counts "Progress(12,5)" too.
        for (const std::string& c : calls)
            n += c.rfind(prefix, 0) == 0;
        return n;
    }

private:
    void Call(const std::string& name, const std::string& arg) { calls.push_back(name + "(" + arg + ")"); }
    // Calls that pass one number log 0 as the second, as in "Complete(3,0)".
    void Call(const std::string& name, int a, int b = 0) { calls.push_back(name + "(" + std::to_string(a) + "," + std::to_string(b) + ")"); }
};

class DownloadQueueRunnerTest : public PlaybackQueryFixture
{
protected:
    // The base set-up comes first, as the lines after it use m_context. Clearing the posted
    // requests last lets each test count its own from zero.
    void SetUp() override
    {
        PlaybackQueryFixture::SetUp();
        m_context->SetWindow(SLOT_VIDEO_DOWNLOAD, &downloadBar);
        host.dorvan = m_context->m_dorvan;
        host.folder = m_folder / "dl";
        std::filesystem::create_directories(host.folder);
        DorvanClearPostedRequests(StandIn(*m_context));
    }
    // The order matters: the stops are posted and their answers pumped while the context and the
    // bar are still in place, then the bar's pointer is withdrawn, and the base tears down last.
    void TearDown() override
    {
        runner.StopAll();
        PumpDownloads();
        m_context->SetWindow(SLOT_VIDEO_DOWNLOAD, nullptr);
        PlaybackQueryFixture::TearDown();
    }

    // Queues the records and marks them waiting in order; their keys.
    std::vector<int> Queue(const std::vector<RecordFileInfo>& records, int channel, const char* deviceId)
    {
        runner.Slot().MergeSearchResults(records.data(), static_cast<int>(records.size()), channel, deviceId, 0);
        std::vector<int> keys;
        // The target must not be empty, since the fake host gives no file name for an empty one.
        const CString target = L"/dl/admin/default.dad";
        for (const RecordFileInfo& r : records) {
            for (const DownloadQueueEntry& e : runner.Slot().entries) {
                // Asking for an idle entry skips those already marked waiting or left finished by
                // an earlier round. A record that matches none adds no key, which is why tests
                // check the number of keys first.
                if (e.info.beginTime == r.beginTime && e.channel == channel && e.state == DOWNLOAD_IDLE &&
                    std::string(e.deviceId) == deviceId) {
                    runner.Slot().SetEntryState(e.key, DOWNLOAD_WAITING, &target);
                    keys.push_back(e.key);
                    break;
                }
            }
        }
        // The keys follow the order of the records passed in, which need not be the order of the
        // queue.
        return keys;
    }

    // Builds a device recording (source 2; the centre test uses 3). The length grows with the time
    // at 8 units a second, so 90 seconds give 720.
    static RecordFileInfo Device(int64_t begin, int64_t end)
    {
        RecordFileInfo info{};
        info.source = 2;
        info.recordType = 6;
        info.beginTime = static_cast<uint32_t>(begin);
        info.endTime = static_cast<uint32_t>(end);
        info.fileLength = static_cast<int32_t>((end - begin) * 8);
        return info;
    }

    void PumpDownloads()
    {
        DorvanRunPending(StandIn(*m_context));
        std::vector<tagLogicMsg> events;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            // The events are taken out under the lock and handled after it is released, so a
            // handler that leads to a new event neither waits on the lock nor changes the list
            // being walked.
            events.swap(m_events);
        }
        for (const tagLogicMsg& e : events) {
            if (e.code == DORVAN_START_DOWNLOAD)
                runner.OnDownloadStartResult(&e);
            else if (e.code == DORVAN_STOP_DOWNLOAD)
                runner.OnDownloadStopResult(&e);
            else if (e.code == DORVAN_DOWNLOAD_PROGRESS)
                runner.OnDownloadProgress(&e);
        }
    }

    // Moves the clock a second at a time until the key's entry is no longer
    // downloading (at most limit seconds).
    void RunUntilEnded(int key, int limit = 20)
    {
        // An entry that is not running returns at once. When the limit runs out the entry is still
        // running, and the caller's check of its state fails instead of the test hanging.
        for (int i = 0; i < limit && runner.Slot().GetEntryState(key) == DOWNLOAD_RUNNING; ++i) {
            kavo::CClock::Advance(1000);
            PumpDownloads();
        }
    }

    // Looks at the first byte and at the four bytes that begin 36 from the end. The size test, at
    // least 188 + 36 = 224 bytes, keeps both reads inside the data, and a file that cannot be
    // opened reads as empty and gives false.
    static bool IsVideoFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        if (bytes.size() < 188 + 36 || bytes[0] != 0x47)
            return false;
        uint32_t magic = 0;
        std::memcpy(&magic, bytes.data() + bytes.size() - 36, sizeof(magic));
        return magic == 0x00524344u;
    }

    // Must build the same path as the fake host's MakeDownloadFileName.
    std::string PathOf(int key) const { return (host.folder / (std::to_string(key) + ".dad")).string(); }

    // The service writes a download's bytes by its clock: frozen, they follow
    // the test's steps alone, however slow the machine.
    kavo::CFrozenClock m_clock;
    CBarWnd downloadBar;
    CFakeHost host;
    // Declared after the host it refers to, so it is built later and destroyed earlier.
    CDownloadQueueRunner runner{host};
};

TEST_F(DownloadQueueRunnerTest, TwoWaitingEntriesDownloadOneAfterTheOtherIntoVideoFiles)
{
    const std::vector<int> keys = Queue({Device(kQueryDay + 8 * kHour, kQueryDay + 8 * kHour + 90),
                                         Device(kQueryDay + 10 * kHour, kQueryDay + 10 * kHour + 60)},
                                        0, "D1");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(runner.StartNextDownload(1), -1) << "only slot 0 exists";
    EXPECT_EQ(runner.StartNextDownload(0), 1);
    EXPECT_EQ(runner.StartNextDownload(0), -1) << "one download at a time";
    ASSERT_EQ(Posted(DORVAN_START_DOWNLOAD).size(), 1u);
    EXPECT_EQ(host.Count("StopPanes(D1:0)"), 1);

    // The first pump brings the answer to the start; the second entry must still wait.
    PumpDownloads();
    EXPECT_EQ(runner.Slot().GetEntryState(keys[0]), DOWNLOAD_RUNNING);
    EXPECT_EQ(runner.Slot().GetEntryState(keys[1]), DOWNLOAD_WAITING);
    kavo::CClock::Advance(1000);
    PumpDownloads();
    // The prefix stops after the key, because the number of kilobytes is not fixed here.
    EXPECT_GE(host.Count("Progress(" + std::to_string(keys[0])), 1) << "progress once a second";

    RunUntilEnded(keys[0]);
    EXPECT_EQ(runner.Slot().GetEntryState(keys[0]), DOWNLOAD_FINISHED);
    EXPECT_EQ(Posted(DORVAN_STOP_DOWNLOAD).size(), 1u) << "the end is answered with a stop";
    // The end of the first download has already posted the second start, before the stop's answer
    // is pumped below.
    ASSERT_EQ(Posted(DORVAN_START_DOWNLOAD).size(), 2u);
    PumpDownloads();
    EXPECT_EQ(runner.Slot().GetEntryState(keys[0]), DOWNLOAD_FINISHED) << "the stop's answer keeps it finished";
    RunUntilEnded(keys[1]);
    EXPECT_EQ(runner.Slot().GetEntryState(keys[1]), DOWNLOAD_FINISHED);
    EXPECT_TRUE(IsVideoFile(PathOf(keys[0])));
    EXPECT_TRUE(IsVideoFile(PathOf(keys[1])));
    EXPECT_EQ(runner.Slot().GetStatus(), QUEUE_ALL_FINISHED);
}

// The hour without a recording is queued first, so its failure has to move the queue on by itself.
TEST_F(DownloadQueueRunnerTest, AFailedStartLeavesTheEntryIdleReportsAndStartsTheNext)
{
    const std::vector<int> keys = Queue({Device(kQueryDay + 3 * kHour, kQueryDay + 3 * kHour + 60),
                                         Device(kQueryDay + 8 * kHour, kQueryDay + 8 * kHour + 60)},
                                        0, "D1");
    ASSERT_EQ(runner.StartNextDownload(0), 1);
    PumpDownloads();
    EXPECT_EQ(runner.Slot().GetEntryState(keys[0]), DOWNLOAD_IDLE) << "nothing recorded at 03:00";
    EXPECT_EQ(host.Count("RemoveProgress(" + std::to_string(keys[0])), 1);
    // Running already, though the answer to its own start comes only with the next pump.
    EXPECT_EQ(runner.Slot().GetEntryState(keys[1]), DOWNLOAD_RUNNING);
    EXPECT_EQ(downloadBar.lines.size(), 1u);
    EXPECT_EQ(downloadBar.lines[0].colour, 0x0000FF);
}

// A refused start tells the error tables' text of the service's code, and
// "Download file error" for a code they have no text for; either way in the
// failure colour, the entry idle and the descriptor block handed back freed.
TEST_F(DownloadQueueRunnerTest, AFailedStartTellsTheCodesTextOrDownloadFileError)
{
    tagSimDevice vault;
    vault.id = "D3";
    vault.name = "Vault";
    vault.manufacturer = "tvt";
    vault.departmentId = 1;
    // With a recording added at 08:00 below, the refusal comes from this flag and not from an
    // empty hour.
    vault.download = false;
    vault.channels = {{0, "Safe", 31, "1"}};
    m_world->SetDevice(vault);
    AddRecording("D3", 0, 6, kQueryDay + 8 * kHour, kQueryDay + 9 * kHour, 2, "");
    // The vault is in the admin's organisation: the platform, not the door, answers for it.
    DorvanRunPending(StandIn(*m_context));
    GetOrgDirectory(m_context.get())->Reload();
    struct Case
    {
        const char* label;
        const char* deviceId;
        int64_t begin;
        const char* text;
    } cases[] = {
        {"nothing recorded then", "D1", kQueryDay + 3 * kHour, "Param error"},
        {"a device that hands out no files", "D3", kQueryDay + 8 * kHour, "Download file error"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the count of one line below belongs to this case alone.
        downloadBar.lines.clear();
        const std::vector<int> keys = Queue({Device(c.begin, c.begin + 60)}, 0, c.deviceId);
        ASSERT_EQ(keys.size(), 1u) << c.label;
        // The entry of the case before is idle again, not waiting, so it is not picked up here.
        ASSERT_EQ(runner.StartNextDownload(0), 1) << c.label;
        PumpDownloads();
        EXPECT_EQ(runner.Slot().GetEntryState(keys[0]), DOWNLOAD_IDLE) << c.label;
        ASSERT_EQ(downloadBar.lines.size(), 1u) << c.label;
        EXPECT_EQ(downloadBar.lines[0].text, c.text) << c.label;
        EXPECT_EQ(downloadBar.lines[0].colour, 0x0000FF) << c.label;
    }
}

TEST_F(DownloadQueueRunnerTest, StopsOfWaitingAndDownloadingEntries)
{
    // The first record lasts 600 seconds, so it is still downloading when the test stops it after
    // two.
    const std::vector<int> keys = Queue({Device(kQueryDay + 8 * kHour, kQueryDay + 8 * kHour + 600),
                                         Device(kQueryDay + 10 * kHour, kQueryDay + 10 * kHour + 60)},
                                        0, "D1");
    ASSERT_EQ(runner.StartNextDownload(0), 1);
    PumpDownloads();
    // The waiting entry is stopped first, so stopping the running one leaves nothing to start
    // next.
    EXPECT_EQ(runner.StopDownload(0, keys[1]), 1);
    EXPECT_TRUE(Posted(DORVAN_STOP_DOWNLOAD).empty()) << "a waiting entry stops without a request";
    kavo::CClock::Advance(2000);
    PumpDownloads();
    EXPECT_EQ(runner.StopDownload(0, keys[0]), 1);
    EXPECT_EQ(runner.Slot().GetEntryState(keys[0]), DOWNLOAD_IDLE) << "idle at once";
    EXPECT_EQ(Posted(DORVAN_STOP_DOWNLOAD).size(), 1u);
    // Both calls return -1, the first for an entry already idle, yet just one message is expected
    // from the two.
    EXPECT_EQ(runner.StopDownload(0, keys[0]), -1);
    EXPECT_EQ(runner.StopDownload(0, 9), -1);
    EXPECT_EQ(downloadBar.Count("Not find playback video"), 1);
    // The files are checked after the stop's answer has been handled, not right after the call.
    PumpDownloads();
    EXPECT_FALSE(std::filesystem::exists(PathOf(keys[0]))) << "no cut file under the record's name";
    EXPECT_FALSE(std::filesystem::exists(PathOf(keys[0]) + ".part")) << "nor its part";
    EXPECT_EQ(runner.Slot().GetStatus(), QUEUE_EMPTY_OR_IDLE);
}

TEST_F(DownloadQueueRunnerTest, ACentreRecordingIsCopiedWithItsMakersExtension)
{
    // The search writes the centre file; its descriptor names it.
    view.node = nullptr;
    RecordFileInfo info{};
    info.source = 3;
    info.recordType = 6;
    info.beginTime = static_cast<uint32_t>(kCentreStart);
    info.endTime = static_cast<uint32_t>(kCentreStart + kCentreSeconds);
    // The maker's name travels in fileName and becomes the copy's extension in place of the host's
    // .dad.
    std::snprintf(info.fileName, sizeof(info.fileName), "hik");
    const std::filesystem::path source = m_folder / "centre.ts";
    std::filesystem::create_directories(m_folder);
    {
        // The block closes the stream, so all 3 x 1024 x 1024 bytes, the 3072 KB expected below,
        // are written before the copy opens the file.
        std::ofstream out(source, std::ios::binary);
        for (int i = 0; i < 3 * 1024 * 1024; ++i)
            out.put(static_cast<char>(i));
    }
    std::snprintf(info.filePath, sizeof(info.filePath), "%s", source.c_str());
    RecordFileInfo missing = info;
    // A begin one second later makes this a record of its own that sorts behind the good one.
    missing.beginTime += 1;
    std::snprintf(missing.filePath, sizeof(missing.filePath), "%s", (m_folder / "gone.ts").c_str());
    // Passed in the reverse of queue order: keys[0] is the missing file and keys[1] the good one.
    const std::vector<int> keys = Queue({missing, info}, 0, "D2");
    ASSERT_EQ(keys.size(), 2u);
    // Queue order is by begin: the good one first, then the missing one.
    ASSERT_EQ(runner.StartNextDownload(0), 1);
    EXPECT_TRUE(Posted(DORVAN_START_DOWNLOAD).empty()) << "a copy asks the device service nothing";
    EXPECT_EQ(host.Count("AddProgress(" + std::to_string(keys[1]) + ",3072)"), 1);
    // The copy moves on by timer ticks instead of service events. Two ticks have to finish the
    // good file and get past the missing one.
    runner.OnTimer(CDownloadQueueRunner::kCopyTimer);
    runner.OnTimer(CDownloadQueueRunner::kCopyTimer);
    EXPECT_EQ(runner.Slot().GetEntryState(keys[1]), DOWNLOAD_FINISHED);
    const std::string copied = (host.folder / (std::to_string(keys[1]) + ".hik")).string();
    EXPECT_EQ(std::filesystem::file_size(copied), std::filesystem::file_size(source));
    EXPECT_EQ(runner.Slot().GetEntryState(keys[0]), DOWNLOAD_IDLE) << "a missing source moves the queue on";
    EXPECT_EQ(downloadBar.Count("Download file error"), 1);
    // One finished and one idle entry do not add up to QUEUE_ALL_FINISHED.
    EXPECT_EQ(runner.Slot().GetStatus(), QUEUE_EMPTY_OR_IDLE);
}

} // namespace
} // namespace playbacktest
