// Blind probes of the alarm records: the daily record line, the log requests
// of a raised and a confirmed alarm, and the order in which a pending record
// is completed and written.

#include "alarm/centre/tests/AlarmCentreFixture.h"
#include "platform/dorvan/DorvanTest.h"

#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace alarmcentretest {
namespace {

// Probes alarm recording at two levels. The first tests hand an AlarmRecordEntry straight to
// FormatAlarmRecordLine, with this function as the text lookup, so kind names appear in the line
// as their untranslated keys. The others drive RecordAlarmEvent on the fixture's dialog, where a
// first argument of 0 raises an alarm, 1 ends it and 2 confirms it, and then look at the posted
// requests, the pending records and the record file. Posted requests accumulate on the shared
// context, so tests that count them clear the list first.
CString Same(const wchar_t* key) { return CString(key); }

// Expected times go through the local time zone, so the comparison holds on a machine in any zone.
// The result is 19 characters for a four-digit year, which fits the buffer of 32.
std::wstring LocalText(int64_t time)
{
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm parts{};
    localtime_r(&t, &parts);
    wchar_t text[32];
    std::swprintf(text, 32, L"%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

// Splits at the two characters slash and t, not at a tab, hence the step of 2 past each match. The
// rest after the last separator is always added, so n separators give n + 1 fields, and empty
// fields are kept.
std::vector<std::wstring> Fields(const CString& line)
{
    std::wstring text(static_cast<const wchar_t*>(line));
    std::vector<std::wstring> fields;
    size_t from = 0;
    for (size_t at = text.find(L"/t"); at != std::wstring::npos; at = text.find(L"/t", from)) {
        fields.push_back(text.substr(from, at - from));
        from = at + 2;
    }
    fields.push_back(text.substr(from));
    return fields;
}

// The texts are copied without a length check, so each must fit its array in the link together
// with the terminating null.
tagAlarmRecordLink Link(int window, const char* id, int channel, const char* title, const char* name,
                        const char* department, const char* maker)
{
    tagAlarmRecordLink link;
    link.window = window;
    std::strcpy(link.deviceId, id);
    link.channel = channel;
    std::strcpy(link.deviceTitle, title);
    std::strcpy(link.channelName, name);
    std::strcpy(link.department, department);
    std::strcpy(link.maker, maker);
    return link;
}

TEST(ProbeAlarmRecordLine, ElevenSlashTFieldsWithLinkSlotsByWindowNumber)
{
    AlarmRecordEntry record;
    std::strcpy(record.deviceId, "D1");
    record.channel = 0;
    std::strcpy(record.deviceName, "Yard DVR");
    std::strcpy(record.channelName, "Gate 1");
    std::strcpy(record.department, "HQ");
    record.alarmType = 4;
    record.start = 1767261600;
    record.end = 0;
    record.confirm = 1767261700;
    record.links.push_back(Link(1, "D2", 5, "Hall DVR", "Cam 5", "Annex", "dahua"));
    record.links.push_back(Link(3, "D3", 2, "Roof DVR", "Cam 2", "HQ", "hik"));

    const CString line = FormatAlarmRecordLine(record, &Same);
    // An end of 0 leaves its field empty, which is why two separators stand between the start and
    // confirm times. A filled link slot reads title(id)&name(channel)&department&maker.
    const std::wstring expected = L"Yard DVR(D1)/tGate 1(0)/tHQ/tVideoCover/t" + LocalText(record.start) + L"/t/t" +
                                  LocalText(record.confirm) + L"/tHall DVR(D2)&Cam 5(5)&Annex&dahua/t/t/t/t\r\n";
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(line)), expected);
}

TEST(ProbeAlarmRecordLine, KindFieldByAlarmType)
{
    // Types 100 and 5 have no kind name: the field stays empty but keeps its place, so later
    // fields don't shift.
    const std::pair<int, const wchar_t*> cases[] = {{1, L"Video Lose"},  {2, L"OuterAlarm"},  {3, L"Motion Detect"},
                                                    {4, L"VideoCover"},  {7, L"DisconAlarm"}, {8, L"HostAlarm"},
                                                    {100, L""},          {5, L""}};
    for (const auto& [type, kind] : cases) {
        AlarmRecordEntry record;
        std::strcpy(record.deviceId, "D1");
        record.alarmType = type;
        record.start = 1767261600;
        const std::vector<std::wstring> fields = Fields(FormatAlarmRecordLine(record, &Same));
        // The line has 11 separators and so 12 pieces, the last being just the line ending after
        // the final separator. The assertion stops the test before fields[11] could be read out of
        // range.
        ASSERT_EQ(fields.size(), 12u) << type;
        EXPECT_EQ(fields[3], kind) << type;
        EXPECT_EQ(fields[5], L"") << type;
        EXPECT_EQ(fields[11], L"\r\n") << type;
    }
}

class ProbeAlarmRecordRequests : public AlarmCentreFixture
{
protected:
    // The login's record files go to a folder of this test, removed afterwards.
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        // Process id and test name together keep runs in parallel, and tests within one run, from
        // sharing record files.
        m_folder = std::filesystem::temp_directory_path() /
                   ("probe_alarm_records_" + std::to_string(::getpid()) + "_" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
        m_dlg.m_recordFile = std::make_unique<CAlarmRecordFile>(m_folder.string(), L"127.0.0.1", L"admin");
    }
    void TearDown() override
    {
        AlarmCentreFixture::TearDown();
        // With an error code passed in, remove_all reports a failed removal there instead of
        // throwing out of the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    std::filesystem::path m_folder;
    static constexpr int64_t kFirst = 2082880800;
    // Copies the matching requests in the order they were posted, counting everything since the
    // last clear.
    std::vector<tagLogicMsg> Posted(int code)
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& request : DorvanPostedRequests(m_context->m_dorvan))
            if (request.code == code)
                found.push_back(request);
        return found;
    }
    // The lines of the login's record file of that start.
    std::vector<std::string> FileLines(int64_t start)
    {
        std::vector<std::string> lines;
        if (!m_dlg.m_recordFile)
            return lines;
        // Binary mode keeps the \r\n pairs that the loop below searches for. A file that doesn't
        // exist reads as empty text, so an empty result covers both no file and no complete line.
        std::ifstream file(m_dlg.m_recordFile->PathFor(start), std::ios::binary);
        std::stringstream all;
        all << file.rdbuf();
        std::string text = all.str();
        size_t from = 0;
        // Only text closed by \r\n counts as a line: "a\r\nb" would give just "a".
        for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
            lines.push_back(text.substr(from, at - from));
            from = at + 2;
        }
        return lines;
    }
};

TEST_F(ProbeAlarmRecordRequests, RaisedAlarmPostsRequest1034WithItsFields)
{
    DorvanClearPostedRequests(m_context->m_dorvan);
    const int64_t start = kFirst;
    m_dlg.RecordAlarmEvent(0, "D1", 1, 3, start, 1, 0);
    const std::vector<tagLogicMsg> raised = Posted(1034);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].GetInt(8), 1);
    EXPECT_EQ(raised[0].GetInt(12), 3);
    EXPECT_EQ(raised[0].GetInt64(32), start);
    EXPECT_EQ(raised[0].GetText(48, 32), "D1");
    const std::string text = raised[0].GetText(1072, 768);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("Motion Detect Device:", 0), 0u) << text;
    EXPECT_NE(text.find(" Channel:"), std::string::npos) << text;
}

TEST_F(ProbeAlarmRecordRequests, DisconnectionOfADeviceHasNoChannelInItsLogText)
{
    DorvanClearPostedRequests(m_context->m_dorvan);
    // Channel -1 stands for the device as a whole, so the log text names no channel.
    m_dlg.RecordAlarmEvent(0, "D1", -1, 7, kFirst, 1, 0);
    const std::vector<tagLogicMsg> raised = Posted(1034);
    ASSERT_EQ(raised.size(), 1u);
    const std::string text = raised[0].GetText(1072, 768);
    EXPECT_EQ(text.rfind("DisconAlarm Device:", 0), 0u) << text;
    EXPECT_EQ(text.find("Channel"), std::string::npos) << text;
}

TEST_F(ProbeAlarmRecordRequests, ConfirmationPostsRequest1035WithStartAndConfirmTimes)
{
    const int64_t start = kFirst;
    m_dlg.RecordAlarmEvent(0, "D1", 1, 3, start, 1, 0);
    // Drops what the raise posted, leaving only the confirmation's requests to count.
    DorvanClearPostedRequests(m_context->m_dorvan);
    // The last argument names the start of the alarm being confirmed, while the fifth is the time
    // of confirmation. They come back at offsets 32 and 40 of the request.
    m_dlg.RecordAlarmEvent(2, "D1", 1, 3, start + 50, 0, start);
    const std::vector<tagLogicMsg> confirmed = Posted(1035);
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(confirmed[0].GetInt(8), 1);
    EXPECT_EQ(confirmed[0].GetInt(12), 3);
    EXPECT_EQ(confirmed[0].GetInt64(32), start);
    EXPECT_EQ(confirmed[0].GetInt64(40), start + 50);
    EXPECT_EQ(confirmed[0].GetText(48, 32), "D1");
    const std::string text = confirmed[0].GetText(1072, 768);
    EXPECT_EQ(text.rfind("Alarm confirm:Motion Detect Device:", 0), 0u) << text;
}

TEST_F(ProbeAlarmRecordRequests, ConfirmedBeforeItsEndIsWrittenWhenTheEndArrives)
{
    const int64_t start = kFirst;
    m_dlg.RecordAlarmEvent(0, "D1", 0, 4, start, 1, 0);
    m_dlg.RecordAlarmEvent(2, "D1", 0, 4, start + 20, 0, start);
    // A record is written only once it has both an end and a confirmation; here the confirmation
    // alone leaves the file empty.
    EXPECT_TRUE(FileLines(start).empty());
    m_dlg.RecordAlarmEvent(1, "D1", 0, 4, start + 40, 1, 0);
    const std::vector<std::string> lines = FileLines(start);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Yard DVR(D1)/tGate 1(0)/tHQ/tVideoCover/t", 0), 0u) << lines[0];
}

TEST_F(ProbeAlarmRecordRequests, FirstEndCompletesTheOlderOfTwoAlarmsOfOneSource)
{
    const int64_t first = kFirst;
    const int64_t second = first + 100;
    m_dlg.RecordAlarmEvent(0, "D1", 0, 3, first, 1, 0);
    m_dlg.RecordAlarmEvent(0, "D1", 0, 3, second, 1, 0);
    m_dlg.RecordAlarmEvent(2, "D1", 0, 3, second + 10, 0, second);
    // An end event carries no start time, so it can't say which alarm it closes. It goes to the
    // oldest one still open: the first gets end first + 120, and the second keeps 0.
    m_dlg.RecordAlarmEvent(1, "D1", 0, 3, second + 20, 1, 0);
    // The end went to the older alarm, so the confirmed second one still waits.
    EXPECT_TRUE(FileLines(first).empty());
    std::vector<AlarmRecordEntry> pending;
    m_dlg.FindRecordLinks("D1", 0, 3, pending);
    // Both records stay pending for opposite reasons: the first has an end but no confirmation,
    // the second was confirmed but has no end.
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].start, first);
    EXPECT_EQ(pending[0].end, second + 20);
    EXPECT_EQ(pending[1].end, 0);
}

TEST_F(ProbeAlarmRecordRequests, RecordCompletedAfterMidnightGoesToTheFileOfItsStartDate)
{
    const int64_t start = kFirst;
    const int64_t nextDay = kFirst + 86400;
    m_dlg.RecordAlarmEvent(0, "D1", 0, 3, start, 1, 0);
    m_dlg.RecordAlarmEvent(1, "D1", 0, 3, nextDay, 1, 0);
    // Here the confirmation comes last and completes the record, the reverse of the order tested
    // above. Both end and confirmation fall on the next day, yet the start picks the file.
    m_dlg.RecordAlarmEvent(2, "D1", 0, 3, nextDay + 10, 0, start);
    // Without two distinct paths, the checks on the two files below would contradict each other.
    ASSERT_NE(m_dlg.m_recordFile->PathFor(start), m_dlg.m_recordFile->PathFor(nextDay));
    EXPECT_EQ(FileLines(start).size(), 1u);
    EXPECT_TRUE(FileLines(nextDay).empty());
    const std::string name = std::filesystem::path(m_dlg.m_recordFile->PathFor(start)).filename().string();
    const std::string date = [&] {
        const std::time_t t = static_cast<std::time_t>(start);
        std::tm parts{};
        // The date in the file name is the local one, so the expected name must be built with
        // localtime_r too.
        localtime_r(&t, &parts);
        char text[16];
        std::snprintf(text, sizeof(text), "%04d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
        return std::string(text);
    }();
    EXPECT_EQ(name, "127.0.0.1_admin_" + date + ".txt");
    EXPECT_EQ(std::filesystem::path(m_dlg.m_recordFile->PathFor(start)).parent_path().filename().string(), "admin");
}

TEST_F(ProbeAlarmRecordRequests, ConfirmationOfNoPendingRecordSendsButWritesNothing)
{
    DorvanClearPostedRequests(m_context->m_dorvan);
    // No alarm was raised before this, so no record matches the given start. The confirmation
    // request is still posted, but no line is made up for the file.
    m_dlg.RecordAlarmEvent(2, "D1", 0, 3, kFirst + 100, 0, kFirst);
    EXPECT_EQ(Posted(1035).size(), 1u);
    EXPECT_TRUE(FileLines(kFirst).empty());
}

} // namespace
} // namespace alarmcentretest
