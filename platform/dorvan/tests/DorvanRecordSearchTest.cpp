/*
 * Runs record searches against a simulated world and checks the lists, refusals and files that
 * come back. The fixture builds the recordings, a user without playback rights and a folder for
 * centre files. A test logs in, builds a request with Query and passes it to Run, which posts it,
 * checks the echoed fields, copies each answer's records and frees its block. Counts then reduces
 * the answers to batch sizes, where a successful search ends with an empty batch. Login has to
 * come before the search, except where its absence is what is tested.
 */
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/detail/DorvanCodes.h"
#include "platform/dorvan/detail/RecordingWriter.h"
#include "platform/dorvan/tests/DorvanFixture.h"
#include "platform/win/Clock.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 24 * kHour;
constexpr int64_t kWeekStart = 1772323200;   // 2026-03-01 00:00:00 UTC
// Noon on the third day of the week. The searches for the centre file reach one hour to either
// side of it.
constexpr int64_t kCentreStart = kWeekStart + 2 * kDay + 12 * kHour;
constexpr int64_t kCentreSeconds = 60;

// One answer to a search. The records are copied out of the answer's memory block, so they stay
// valid after Run has freed it.
struct tagAnswer
{
    int32_t result = 0;
    std::vector<RecordFileInfo> infos;
};

// Leaves the source and the maker at their defaults. The caller sets them itself for a centre
// recording, as SetUp does for the one on D2.
tagSimRecording Recording(const char* deviceId, int channel, int kind, int64_t start, int64_t end)
{
    tagSimRecording r;
    r.deviceId = deviceId;
    r.channel = channel;
    r.kind = kind;
    r.start = start;
    r.end = end;
    return r;
}

// D1 channel 0 carries one week-long recording, channel 1 two separate hours of kinds 6 and 3, and
// D2 a single minute held by the centre. The tests' expected counts depend on exactly these, so a
// further recording on the same channels would change them.
class RecordSearchStandIn : public DorvanFixture
{
protected:
    void SetUp() override
    {
        auto world = SmallWorld();
        world->AddRecording(Recording("D1", 0, 6, kWeekStart, kWeekStart + 7 * kDay));
        // These two recordings lie on the same day with an hour between them and differ in kind,
        // so a search of that day can tell filtering by type from filtering by time.
        world->AddRecording(Recording("D1", 1, 6, kWeekStart + kDay, kWeekStart + kDay + kHour));
        world->AddRecording(Recording("D1", 1, 3, kWeekStart + kDay + 2 * kHour, kWeekStart + kDay + 3 * kHour));
        tagSimRecording centre = Recording("D2", 0, 6, kCentreStart, kCentreStart + kCentreSeconds);
        centre.source = kRecordSourceCentre;
        centre.maker = "hik";
        world->AddRecording(centre);
        tagSimUser viewer{"viewer", "v", false, false, {}};
        tagSimGrant grant;
        grant.deviceId = "D1";
        // The viewer knows D1 but may not play it back, so his search fails on the missing right
        // and not on an unknown device.
        grant.playback = false;
        viewer.grants.push_back(grant);
        world->SetUser(viewer);
        Start(world);
        // The process id keeps test processes running side by side out of each other's folder.
        // Anything left under the same name is removed first, because one test checks whether a
        // file is written anew.
        m_folder = std::filesystem::temp_directory_path() / ("kavo-records-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_folder);
        tagDorvanSettings settings = DorvanSettings();
        settings.centreRecordingFolder = m_folder.string();
        DorvanSetSettings(settings);
    }
    void TearDown() override
    {
        DorvanFixture::TearDown();
        // The folder goes last, after the base class has shut down what was using it.
        std::filesystem::remove_all(m_folder);
    }

    // The defaults ask for recordings of any type held by the device. A test passes the last two
    // arguments only when it filters by them.
    static tagLogicMsg Query(const std::string& deviceId, int channel, int64_t begin, int64_t end,
                             int source = kRecordSourceDevice, int type = kRecordTypeAll)
    {
        tagLogicMsg request = MakeLogicMsg(DORVAN_RECORD_SEARCH);
        request.SetInt16(RecordSearchField::kSequence, 4321);
        // The value is 38225, which does not fit a signed 16-bit field and is stored as -27311.
        // Run compares it after the round trip, so an answer that loses the top bit or the low two
        // bits fails.
        request.SetInt16(RecordSearchField::kRouting, static_cast<int16_t>((9556 << 2) | 1));
        request.SetInt16(RecordSearchField::kSource, static_cast<int16_t>(source));
        request.SetInt16(RecordSearchField::kType, static_cast<int16_t>(type));
        request.SetInt(RecordSearchField::kChannel, channel);
        // Times travel as 32-bit seconds. The week used here, starting at 1772323200, stays below
        // the limit of 2147483647.
        request.SetInt(RecordSearchField::kBegin, static_cast<int32_t>(begin));
        request.SetInt(RecordSearchField::kEnd, static_cast<int32_t>(end));
        request.SetDeviceId(deviceId);
        return request;
    }

    // The answers to a query, each checked for the echoed fields; blocks freed.
    std::vector<tagAnswer> Run(const tagLogicMsg& request)
    {
        std::vector<tagAnswer> answers;
        for (const tagLogicMsg& event : Ask(request)) {
            // Other events may arrive among the answers and are passed over, so the batch counts
            // hold search answers alone.
            if (event.code != DORVAN_RECORD_SEARCH)
                continue;
            // These are EXPECT checks because an ASSERT cannot be used in a function that returns
            // a value. A wrong echo is reported and the remaining answers are still read and
            // freed.
            EXPECT_EQ(event.GetInt16(RecordSearchField::kSequence), request.GetInt16(RecordSearchField::kSequence));
            EXPECT_EQ(event.GetInt16(RecordSearchField::kRouting), request.GetInt16(RecordSearchField::kRouting));
            EXPECT_EQ(event.GetInt(RecordSearchField::kChannel), request.GetInt(RecordSearchField::kChannel));
            EXPECT_EQ(event.GetInt(RecordSearchField::kBegin), request.GetInt(RecordSearchField::kBegin));
            EXPECT_EQ(event.GetInt(RecordSearchField::kEnd), request.GetInt(RecordSearchField::kEnd));
            // The wanted type comes back in kResultType, not to be confused with the type of each
            // single record, which is in the record itself.
            EXPECT_EQ(event.GetInt16(RecordSearchField::kResultType), request.GetInt16(RecordSearchField::kType));
            EXPECT_EQ(event.GetDeviceId(), request.GetDeviceId());
            tagAnswer answer;
            answer.result = event.GetInt(RecordSearchField::kResult);
            const int count = event.GetInt(RecordSearchField::kCount);
            const uint32_t handle = static_cast<uint32_t>(event.GetInt(RecordSearchField::kBlock));
            auto* infos = static_cast<const RecordFileInfo*>(DorvanBlockFromHandle(handle));
            // A block has to be present exactly when the count is above zero. The empty closing
            // batch and a refusal therefore carry a null block.
            EXPECT_EQ(infos != nullptr, count > 0);
            if (infos)
                answer.infos.assign(infos, infos + count);
            // The receiver of an answer owns its block. The records were copied just above, so
            // nothing points into the block any more.
            DeleteMemory(DorvanBlockFromHandle(handle));
            answers.push_back(answer);
        }
        return answers;
    }

    std::filesystem::path m_folder;
};

// Turns a whole search into one comparable value: 72 records give {64, 8, 0}, which checks the
// batch limit, the remainder and the closing empty batch at once.
std::vector<size_t> Counts(const std::vector<tagAnswer>& answers)
{
    std::vector<size_t> counts;
    for (const tagAnswer& a : answers)
        counts.push_back(a.infos.size());
    return counts;
}

TEST_F(RecordSearchStandIn, AWeekLongRecordingIsListedAsHourFilesInBatches)
{
    Login();
    struct Case
    {
        int days;
        std::vector<size_t> batches;
    };
    // Two days are 48 hour files and fit one batch. Three days are 72, which are split into 64 and
    // 8. Both end with an empty batch.
    for (const Case& c : {Case{2, {48, 0}}, Case{3, {64, 8, 0}}}) {
        // The search starts 30 seconds into an hour, yet the file of that hour belongs in the list
        // because it overlaps the range. Its begin time is expected at the full hour, before the
        // time asked for.
        const int64_t begin = kWeekStart + 2 * kDay + 30;
        // One second before midnight, so that the hour file starting at midnight is not touched
        // and the count stays at 24 a day.
        const int64_t end = kWeekStart + (2 + c.days) * kDay - 1;
        const std::vector<tagAnswer> answers = Run(Query("D1", 0, begin, end));
        ASSERT_EQ(Counts(answers), c.batches) << c.days << " days";
        std::vector<RecordFileInfo> all;
        for (const tagAnswer& a : answers) {
            EXPECT_EQ(a.result, 0);
            all.insert(all.end(), a.infos.begin(), a.infos.end());
        }
        for (size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i].source, kRecordSourceDevice);
            EXPECT_EQ(all[i].recordType, 6);
            // The index runs on across the batches, so a gap, a repeat or a wrong order where two
            // batches meet shows up here.
            EXPECT_EQ(all[i].beginTime, static_cast<uint32_t>(kWeekStart + 2 * kDay + i * kHour));
            EXPECT_EQ(all[i].endTime, all[i].beginTime + kHour);
            EXPECT_GT(all[i].fileLength, 0);
            EXPECT_NE(all[i].fileName[0], '\0');
        }
        // The hour files come from one recording but need names of their own. The batch check
        // above guarantees that both entries exist.
        EXPECT_STRNE(all[0].fileName, all[1].fileName);
    }
}

TEST_F(RecordSearchStandIn, WantedTypeAndSourceFilterTheRecordings)
{
    Login();
    const int64_t begin = kWeekStart + kDay;
    const int64_t end = begin + kDay - 1;
    // Without a wanted type both hours of the channel are listed, in one batch.
    EXPECT_EQ(Counts(Run(Query("D1", 1, begin, end))), (std::vector<size_t>{2, 0}));
    const std::vector<tagAnswer> motion = Run(Query("D1", 1, begin, end, kRecordSourceDevice, 3));
    ASSERT_EQ(Counts(motion), (std::vector<size_t>{1, 0}));
    EXPECT_EQ(motion[0].infos[0].recordType, 3);
    // The channel has nothing at the centre. An empty result is a single empty batch and not an
    // error.
    EXPECT_EQ(Counts(Run(Query("D1", 1, begin, end, kRecordSourceCentre))), (std::vector<size_t>{0}));
}

// A day recorded to its last second has been recorded up to the platform's
// clock: at 19:03 the search lists it to 19:03, and a play or a download of
// later that day finds nothing to take.
TEST_F(RecordSearchStandIn, NothingIsRecordedAfterThePlatformsClock)
{
    const int64_t day = kWeekStart + 3 * kDay;
    const int64_t now = day + 19 * kHour + 3 * 60;
    m_world->AddRecording(Recording("D2", 0, 6, day, day + kDay - 1));
    // The clock is set in milliseconds, and before the login, so that the whole session runs at
    // 19:03. The freezing object has to live until the end of the test.
    kavo::CFrozenClock frozen;
    kavo::CClock::SetNowMs(now * 1000);
    Login();

    std::vector<RecordFileInfo> listed;
    for (const tagAnswer& answer : Run(Query("D2", 0, day, day + kDay - 1)))
        listed.insert(listed.end(), answer.infos.begin(), answer.infos.end());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].beginTime, static_cast<uint32_t>(day));
    EXPECT_EQ(listed[0].endTime, static_cast<uint32_t>(now));
    // The length is in KB and follows from the part recorded so far, 68580 seconds, instead of the
    // whole day.
    EXPECT_EQ(listed[0].fileLength, static_cast<int32_t>((now - day) * kDeviceBytesPerSecond / 1024));

    RecordFileInfo evening{};
    evening.source = kRecordSourceDevice;
    evening.beginTime = static_cast<uint32_t>(day + 22 * kHour);
    evening.endTime = static_cast<uint32_t>(day + 23 * kHour);
    tagLogicMsg play = MakeLogicMsg(DORVAN_START_PLAYBACK);
    play.SetInt(PlayRequestField::kPane, 1);
    play.SetInt(PlayRequestField::kChannel, 0);
    play.SetInt64(PlayRequestField::kStartTime, day + 22 * kHour);
    // A playback request carries the record inside the message itself, so a local variable is
    // enough here. The download below passes the handle of a block instead.
    play.SetBytes(PlayRequestField::kInfo, &evening, sizeof evening);
    play.SetDeviceId("D2");
    std::vector<int32_t> played;
    for (const tagLogicMsg& event : Ask(play))
        if (event.code == DORVAN_START_PLAYBACK)
            played.push_back(event.GetInt(PlayRequestField::kResult));
    // Comparing the whole list also fails when no answer comes or when there are two.
    EXPECT_EQ(played, std::vector<int32_t>{kDorvanParamError}) << "22:00 is not recorded at 19:03";

    auto* wholeDay = static_cast<RecordFileInfo*>(NewMemory(sizeof(RecordFileInfo)));
    *wholeDay = RecordFileInfo{};
    wholeDay->source = kRecordSourceDevice;
    wholeDay->beginTime = static_cast<uint32_t>(day);
    // The record claims the whole day, although the search above lists it only up to 19:03. The
    // download has to be refused for its end time even though its beginning is recorded.
    wholeDay->endTime = static_cast<uint32_t>(day + kDay - 1);
    // SetUp only removes the folder. It is created here so that a missing target folder cannot be
    // the reason for the refusal.
    std::filesystem::create_directories(m_folder);
    tagLogicMsg download = MakeLogicMsg(DORVAN_START_DOWNLOAD);
    download.SetInt(DownloadField::kChannel, 0);
    download.SetInt(DownloadField::kInfoBlock, static_cast<int32_t>(DorvanBlockHandle(wholeDay)));
    download.SetDeviceId("D2");
    download.SetText(DownloadField::kPath, DownloadField::kPathBytes, (m_folder / "day.dad").string());
    std::vector<int32_t> downloaded;
    for (const tagLogicMsg& event : Ask(download))
        if (event.code == DORVAN_START_DOWNLOAD)
            downloaded.push_back(event.GetInt(DownloadField::kResult));
    // The sender keeps the record block and frees it once the answers are in.
    DeleteMemory(wholeDay);
    EXPECT_EQ(downloaded, std::vector<int32_t>{kDorvanParamError}) << "the day is not over";
}

TEST_F(RecordSearchStandIn, RefusalsCarryAResultAndNoRecords)
{
    struct Case
    {
        const char* name;
        const char* user;
        const char* password;
        const char* deviceId;
        int channel;
        int32_t result;
    };
    // The order matters. The first case logs nobody in and has to run before the others, since a
    // login stays in force for the cases after it.
    const Case cases[] = {
        {"not logged in", nullptr, nullptr, "D1", 0, kDorvanSessionNotExist},
        {"unknown device", "admin", "admin", "D9", 0, kDorvanDeviceNotFound},
        {"unknown channel", "admin", "admin", "D1", 7, kDorvanCameraIdError},
        {"no playback grant", "viewer", "v", "D1", 0, kDorvanNoRight},
    };
    for (const Case& c : cases) {
        if (c.user)
            Login(c.user, c.password);
        const std::vector<tagAnswer> answers = Run(Query(c.deviceId, c.channel, kWeekStart, kWeekStart + kDay));
        // A refusal is one answer. No closing empty batch follows it, unlike a search that
        // succeeds.
        ASSERT_EQ(answers.size(), 1u) << c.name;
        EXPECT_EQ(answers[0].result, c.result) << c.name;
        EXPECT_TRUE(answers[0].infos.empty()) << c.name;
    }
}

TEST_F(RecordSearchStandIn, ACentreFileIsWrittenAsAPlayableVideoWithItsTrailer)
{
    Login();
    // The search itself puts the centre recording on disk as a file, and the record names the
    // path. The rest of the test reads that file.
    const std::vector<tagAnswer> answers =
        Run(Query("D2", 0, kCentreStart - kHour, kCentreStart + kHour, kRecordSourceCentre));
    ASSERT_EQ(Counts(answers), (std::vector<size_t>{1, 0}));
    const RecordFileInfo& info = answers[0].infos[0];
    EXPECT_EQ(info.source, kRecordSourceCentre);
    EXPECT_STREQ(info.fileName, "hik");
    const std::string path = info.filePath;
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    // Rounded up to full KB: a file of 1025 bytes is listed with 2.
    EXPECT_EQ(static_cast<uintmax_t>(info.fileLength), (std::filesystem::file_size(path) + 1023) / 1024)
        << "the length in KB";

    AVFormatContext* format = nullptr;
    ASSERT_EQ(avformat_open_input(&format, path.c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(format, nullptr), 0);
    ASSERT_EQ(format->nb_streams, 1u);
    EXPECT_EQ(format->streams[0]->codecpar->codec_id, AV_CODEC_ID_MPEG4);
    const double seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
    // The length may be off by one frame at most, since a video can only end on a frame.
    EXPECT_NEAR(seconds, static_cast<double>(kCentreSeconds), 1.0 / kRecordingFrameRate);
    avformat_close_input(&format);

    std::ifstream file(path, std::ios::binary);
    // The trailer has a fixed size and is found from the end of the file, behind the video data.
    // The size is made signed before it is negated, so that it cannot wrap round.
    file.seekg(-static_cast<std::streamoff>(kRecordingTrailerSize), std::ios::end);
    unsigned char trailer[kRecordingTrailerSize] = {};
    file.read(reinterpret_cast<char*>(trailer), sizeof(trailer));
    // The length 4 is given explicitly because the mark ends in a zero byte, which a plain string
    // literal comparison would drop.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(trailer), 4), std::string("DCR\0", 4));
    EXPECT_EQ(trailer[kRecordingTrailerMakerOffset], RecordingMakerKind("hik"));

    // Listed again, the same file is named and not written anew.
    const auto written = std::filesystem::last_write_time(path);
    const std::vector<tagAnswer> again =
        Run(Query("D2", 0, kCentreStart - kHour, kCentreStart + kHour, kRecordSourceCentre));
    ASSERT_EQ(Counts(again), (std::vector<size_t>{1, 0}));
    EXPECT_EQ(std::string(again[0].infos[0].filePath), path);
    // An unchanged write time shows that the second search found the existing file and left it
    // alone.
    EXPECT_EQ(std::filesystem::last_write_time(path), written);
}

} // namespace
