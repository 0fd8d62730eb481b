// The log window's query, export and retention over a log database of 50
// rows built in the test.

#include "shell/LogCsv.h"
#include "shell/LogQuery.h"
#include "shell/LogRetention.h"
#include "shell/tests/TempFolder.h"

#include "core/logs/LogData.h"
#include "platform/sqlite/VLXSQLite.h"
#include "platform/testing/CaseName.h"
#include "platform/testing/ErrorLines.h"
#include "platform/win/Process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Row i: day 1 + i / 10 of March 2026 at 10:00:i; users "alice" (even) and
// "bob" (odd); device "D1" (kind 2) for i % 5 == 0, else "S1" (kind 5);
// class 1 + i % 3, type 11 + i % 6.
CLogEntry Row(int i)
{
    // The minute is fixed and the seconds are i itself, so a later row has a later time and order
    // by number is order by time. Row 25, for example, is 2026-03-03 10:00:25, class 2 (1 + 25 %
    // 3), type 12 (11 + 25 % 6), from D1 because 25 % 5 is 0. With i as the seconds, the scheme
    // holds up to i = 59.
    CLogEntry entry;
    entry.time.Format(L"2026-03-%02d 10:00:%02d", 1 + i / 10, i);
    entry.event.Format(L"event %d", i);
    entry.operation = L"op";
    entry.result = L"ok";
    entry.logClass = 1 + i % 3;
    entry.type = 11 + i % 6;
    entry.sourceId = i % 5 == 0 ? L"D1" : L"S1";
    entry.sourceKind = i % 5 == 0 ? LOG_SOURCE_DEVICE : LOG_SOURCE_VMS;
    return entry;
}

// Gives each test its own database in its own folder, so a test that deletes rows leaves nothing
// behind for the next one.
class LogDatabase : public testing::Test
{
protected:
    static constexpr int kRows = 50;

    void SetUp() override
    {
        kavo_SQLite_Initialize();
        const std::string db = (m_folder.Path() / "log.db").string();
        ASSERT_EQ(kavo_SQLite_Connect(db.c_str(), &m_db), 0);
        kavo_SQLite_CreateTab(m_db);
        for (int i = 0; i < kRows; ++i) {
            // The user is not part of the entry but is joined to it when the row is packed: odd
            // rows get bob, even rows alice.
            const LogDataBytes bytes = PackLogData(MakeLogData(Row(i), i % 2 ? L"bob" : L"alice", 2));
            ASSERT_GE(kavo_SQLite_AddLogData(m_db, bytes.data()), 0);
        }
    }
    void TearDown() override
    {
        // The reverse of SetUp: the connection is closed before the module shuts down, and both
        // happen before m_folder is destroyed with the fixture.
        kavo_SQLite_DisConnect(m_db);
        kavo_SQLite_UnInitialize();
    }

    // Reduces a result to its row numbers by cutting the six characters of "event " off the text,
    // so "event 25" gives 25. An event text without a number there makes std::stoi throw, which
    // fails the test.
    std::vector<int> Numbers(const std::vector<CLogEntry>& result) const
    {
        std::vector<int> numbers;
        for (const CLogEntry& entry : result)
            numbers.push_back(std::stoi(std::wstring(entry.event.Mid(6).GetString())));
        return numbers;
    }

    CTempFolder m_folder;
    HANDLE m_db{};
};

// One query and the row numbers it must give. An empty user, an empty device and kind 0 leave that
// filter off, as OneDay shows by expecting the rows of both users and both sources.
struct QueryCase
{
    const char* name;
    const wchar_t* begin;
    const wchar_t* end;
    const wchar_t* user;
    const wchar_t* device;
    int kind;
    int maxRows;
    std::vector<int> expected;   // in the result's order
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const QueryCase& c, std::ostream* os)
{
    *os << c.name;
}

// The storage module returns the newest row first; the result turns that
// round, so the oldest comes first and the list, inserting each at the top,
// shows the newest on top.
const QueryCase kQueryCases[] = {
    {"OneDay", L"2026-03-02 00:00:00", L"2026-03-02 23:59:59", L"", L"", 0, 3000,
     {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
    {"BeginEqualsEnd", L"2026-03-03 10:00:25", L"2026-03-03 10:00:25", L"", L"", 0, 3000, {25}},
    {"UserOfADay", L"2026-03-01 00:00:00", L"2026-03-01 23:59:59", L"bob", L"", 0, 3000, {1, 3, 5, 7, 9}},
    {"DeviceOfTwoDays", L"2026-03-01 00:00:00", L"2026-03-02 23:59:59", L"", L"D1", 2, 3000, {0, 5, 10, 15}},
    {"ServerKindMustMatch", L"2026-03-01 00:00:00", L"2026-03-01 23:59:59", L"", L"D1", 5, 3000, {}},
    {"RowLimitKeepsTheNewest", L"2026-03-01 00:00:00", L"2026-03-31 23:59:59", L"", L"", 0, 4, {46, 47, 48, 49}},
    {"NothingInRange", L"2025-01-01 00:00:00", L"2025-01-31 23:59:59", L"", L"", 0, 3000, {}},
};

class LogQueryTable : public LogDatabase, public testing::WithParamInterface<QueryCase>
{
};

// Both ends of the time range count as inside, which BeginEqualsEnd proves with a range of a
// single second that still finds row 25. A device needs its id and its kind to match: rows of D1
// are stored with kind 2, so asking for D1 with kind 5 finds none.
TEST_P(LogQueryTable, ReadsTheMatchingRowsWithinTheLimit)
{
    const QueryCase& c = GetParam();
    tagLogQuery query;
    query.begin = c.begin;
    query.end = c.end;
    query.userName = c.user;
    query.deviceId = c.device;
    query.deviceKind = c.kind;
    EXPECT_EQ(Numbers(RunLogQuery(m_db, query, c.maxRows)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, LogQueryTable, testing::ValuesIn(kQueryCases), kavo::test::PrintedName());

TEST_F(LogDatabase, CategoriesShowTheRowsOfTheirClassOrType)
{
    tagLogQuery query;
    query.begin = L"2026-03-01 00:00:00";
    query.end = L"2026-03-01 23:59:59";
    const std::vector<CLogEntry> result = RunLogQuery(m_db, query, 3000);
    ASSERT_EQ(result.size(), 10u);
    EXPECT_EQ(EntriesOfCategory(result, 0).size(), 10u);
    // Classes run from 1 to 3 and types from 11 to 16, so one category number can stand for either
    // without a clash. The loop shows that no foreign row gets in; the counts for categories 0 and
    // 11 show that rows are not lost.
    for (const int category : {1, 2, 3, 11, 12, 13, 14, 15, 16}) {
        for (const CLogEntry* entry : EntriesOfCategory(result, category))
            EXPECT_TRUE(entry->logClass == category || entry->type == category) << category;
    }
    // Rows 0..9: type 11 at 0 and 6.
    EXPECT_EQ(EntriesOfCategory(result, 11).size(), 2u);
}

TEST_F(LogDatabase, NoDatabaseGivesAnEmptyResult)
{
    // A null handle is a legal input and gives no rows, so a caller need not check for a missing
    // database first.
    EXPECT_TRUE(RunLogQuery(HANDLE(), tagLogQuery{}, 3000).empty());
}

TEST_F(LogDatabase, RetentionOfOneMonthRemovesExactlyTheOlderRows)
{
    // Thirty days after 2026-03-03 10:00:25: rows up to and including 25 go.
    const CTime now(2026, 4, 2, 10, 0, 25);
    // A month counts as thirty days, not as a calendar month. Thirty days before 2 April 10:00:25
    // is 3 March 10:00:25, the exact time of row 25, and the limit itself is deleted too: 26 rows
    // go and 24 stay. A calendar month would reach back to 2 March and leave 30.
    ASSERT_TRUE(DeleteOldLogs(m_db, 1, now));
    tagLogQuery all;
    all.begin = L"1971-01-01 00:00:00";
    all.end = L"2099-12-31 23:59:59";
    const std::vector<int> left = Numbers(RunLogQuery(m_db, all, 3000));
    ASSERT_EQ(left.size(), 24u);
    EXPECT_EQ(left.front(), 26);
    EXPECT_EQ(left.back(), 49);
}

// With the clock set to 2027 the rows are far older than a month, so it is the month count alone
// that makes the call refuse.
TEST_F(LogDatabase, NoRetentionBelowOneMonth)
{
    EXPECT_FALSE(DeleteOldLogs(m_db, 0, CTime(2027, 1, 1, 0, 0, 0)));
    EXPECT_FALSE(DeleteOldLogs(m_db, -3, CTime(2027, 1, 1, 0, 0, 0)));
}

class LogSetting : public testing::Test
{
protected:
    // The stream is a temporary, closed at the end of its statement, so the file is complete
    // before its path is returned. Each call replaces the text of the one before.
    CString Write(const char* text)
    {
        const auto path = m_folder.Path() / "system.xml";
        std::ofstream(path) << text;
        return CString(path.string().c_str());
    }

    CTempFolder m_folder;
    // A log left to grow is the administrator's to know, without a debugger too.
    kavo::test::CErrorLines m_told;
};

// The 9, 7 and 5 are decoys: an attribute of another element, a second attribute of the right
// element, and an attribute of a second Log. A setting that can be read leaves no error line.
TEST_F(LogSetting, FirstLogElementsFirstAttributeGivesTheMonths)
{
    EXPECT_EQ(ReadLogSetting(Write("<System><Other a=\"9\"/><Log keep=\"3\" b=\"7\"/><Log x=\"5\"/></System>")), 3);
    EXPECT_EQ(m_told.Count(), 0);
}

TEST_F(LogSetting, MissingOrDamagedFileDeletesNothingAndSaysSoOnce)
{
    // In turn: a file cut off in the middle of a tag, no Log element, a Log without attributes,
    // and a value that is not a number.
    const char* bad[] = {"<System><Log", "<System><Other/></System>", "<System><Log/></System>",
                         "<System><Log keep=\"many\"/></System>"};
    for (const char* text : bad) {
        // Dropping the lines of the previous text lets the count below stand for this text alone.
        m_told.Forget();
        EXPECT_FALSE(ReadLogSetting(Write(text)).has_value()) << text;
        EXPECT_EQ(m_told.LinesWith("log retention: "), 1) << text;
    }
    m_told.Forget();
    // The folder's text is joined to the name without a separator, so Folder() has to end in one.
    EXPECT_FALSE(ReadLogSetting(m_folder.Folder() + L"none.xml").has_value());
    EXPECT_EQ(m_told.LinesWith("log retention: "), 1);
}

// RFC 4180, strictly: fields split by commas, records by CR LF; a quoted
// field may hold commas, CR LF and doubled quotes; anything else is an error.
bool ParseCsv(const std::string& text, std::vector<std::vector<std::string>>& records)
{
    std::vector<std::string> record;
    std::string field;
    std::size_t i = 0;
    while (i < text.size()) {
        // A quote opens a quoted field only as the field's first character. Inside it, commas and
        // line breaks are plain text until the closing quote.
        if (text[i] == '"') {
            ++i;
            while (true) {
                if (i >= text.size())
                    return false;
                if (text[i] == '"') {
                    // Two quotes in a row stand for one quote in the text, while a single one ends
                    // the field. So "said ""no""" in quotes reads back as said "no".
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        } else {
            while (i < text.size() && text[i] != ',' && text[i] != '\r') {
                // A bare quote or line feed in an unquoted field is refused, so a writer that
                // forgets to quote is caught here.
                if (text[i] == '"' || text[i] == '\n')
                    return false;
                field += text[i++];
            }
        }
        if (i < text.size() && text[i] == ',') {
            record.push_back(field);
            field.clear();
            ++i;
            continue;
        }
        // After a field only a comma or CR LF may follow. At the end of the text the compare sees
        // an empty piece and fails, so the last record needs its CR LF as well.
        if (text.compare(i, 2, "\r\n") != 0)
            return false;
        record.push_back(field);
        records.push_back(record);
        record.clear();
        field.clear();
        i += 2;
    }
    // Text that ends right after a comma leaves a started record behind and is refused. An empty
    // text passes with no records.
    return record.empty() && field.empty();
}

// Sends rows through the writer and the strict parser above, so the test depends on the fields
// that come back and not on how they were quoted. The time comes back in square brackets, which
// the writer adds.
TEST(LogCsv, FieldsWithCommasQuotesAndLineBreaksReadBackWhole)
{
    std::vector<CLogEntry> rows(2);
    rows[0].time = L"2026-03-01 10:00:00";
    rows[0].operation = L"Open, video";
    rows[0].result = L"said \"no\"";
    rows[0].event = L"first line\r\nsecond line";
    rows[1].time = L"2026-03-01 10:00:01";
    rows[1].operation = L"plain";
    rows[1].result = L"";
    rows[1].event = CString(L'x', 3000);

    std::vector<std::vector<std::string>> records;
    ASSERT_TRUE(ParseCsv(MakeLogCsv({L"Time", L"OpType", L"ErrorInfo", L"Event"}, rows), records));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], (std::vector<std::string>{"Time", "OpType", "ErrorInfo", "Event"}));
    EXPECT_EQ(records[1], (std::vector<std::string>{"[2026-03-01 10:00:00]", "Open, video", "said \"no\"",
                                                    "first line\r\nsecond line"}));
    EXPECT_EQ(records[2][3].size(), 3000u) << "a line longer than 1023 bytes is written whole";
}

TEST(LogCsv, OutsideTheQueryViewOnlyTheHeaderIsWritten)
{
    CTempFolder folder;
    const CString path = folder.Folder() + L"log.csv";
    ASSERT_TRUE(WriteLogCsv(path, {L"Time", L"OpType", L"ErrorInfo", L"Event"}, {}));
    // Binary mode keeps the stream from translating line ends, so the CR LF compared below is what
    // the file really holds.
    std::ifstream in((folder.Path() / "log.csv").string(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "Time,OpType,ErrorInfo,Event\r\n");
}

} // namespace
