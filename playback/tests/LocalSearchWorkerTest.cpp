/*
 * Tests the search for playback files kept on local disk, from reading a file name to walking day
 * folders on a worker thread. The fixture lays out real files by kind, user and day in a temporary
 * folder and fills one search job that points at them; a test narrows that job and puts its files
 * before it scans. The tests of the listing rules scan on their own thread and get rows back
 * through a collecting sink. The last two drive the threaded worker instead, so there the sink's
 * lock and the moment of its final report matter.
 */
#include "playback/LocalSearchWorker.h"

#include "playback/DownloadQueueNames.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Keeps rows at the position they were reported in, because a later merge row names its target by
// index. The lock covers calls from a worker's thread while a test polls; Names and direct reads
// of rows take no lock and rely on the walk having ended.
class CCollectingSink : public ILocalSearchSink
{
public:
    void OnLocalRow(const tagLocalSearchRow& row) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A merge row adds no entry. Its row number points at an earlier one, whose name it
        // replaces, while the path stays as it was unless replacePath is set.
        if (!row.merge)
        {
            rows.push_back(row);
            return;
        }
        // at() throws on an index that no earlier row has, so a merge that came before its target
        // would fail the test instead of writing outside the vector.
        tagLocalSearchRow& earlier = rows.at(static_cast<size_t>(row.row));
        earlier.fileName = row.fileName;
        if (row.replacePath)
            earlier.path = row.path;
    }
    void OnLocalSearchOver(int count, bool wasStopped) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        total = count;
        stopped = wasStopped;
        over = true;
    }
    std::vector<CString> Names() const
    {
        std::vector<CString> names;
        for (const tagLocalSearchRow& row : rows)
            names.push_back(row.fileName);
        return names;
    }

    std::mutex m_mutex;
    std::vector<tagLocalSearchRow> rows;
    // Minus one tells "not reported yet" apart from a reported count of 0.
    int total = -1;
    bool stopped = false;
    bool over = false;
};

__time64_t At(int y, int mo, int d, int h, int mi, int s)
{
    return LocalTimeOf({y, mo, d, h, mi, s});
}

// The job starts out as user admin with the whole of 10 March 2026 as its span. A kind is a plain
// index into the roots, so root1 is what a search for LOCAL_KIND_RECORD walks and root3 what one
// for LOCAL_KIND_DOWNLOAD walks.
class LocalSearchTest : public ::testing::Test
{
protected:
    LocalSearchTest() : m_folder("localsearch")
    {
        for (int kind = 0; kind < LOCAL_KIND_COUNT; ++kind)
            m_job.roots[static_cast<size_t>(kind)] = m_folder.Folder() + L"/root" + CString(std::to_wstring(kind).c_str());
        m_job.cond.user = L"admin";
        m_job.cond.start = At(2026, 3, 10, 0, 0, 0);
        m_job.cond.end = At(2026, 3, 10, 23, 59, 59);
    }

    // A file of `size` bytes in the kind's day folder, last written at `written` (0: now).
    fs::path Put(int kind, const std::string& day, const std::string& name, size_t size = 100, __time64_t written = 0)
    {
        // This repeats the layout given to the job in the constructor: root, user, day. It has to
        // stay in step with the "/root" prefix and the "admin" user there, or a scan would find
        // nothing.
        const fs::path folder = m_folder.Path() / ("root" + std::to_string(kind)) / "admin" / day;
        fs::create_directories(folder);
        const fs::path path = folder / name;
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement. A stream still open could flush later and overwrite the write time set below.
        std::ofstream(path, std::ios::binary) << std::string(size, 'x');
        // The file system keeps real time, whatever the layer's clock was set to by an earlier test.
        if (written != 0)
            fs::last_write_time(path, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(
                                          static_cast<std::time_t>(written))));
        return path;
    }

    // Scans on the calling thread and returns the number of rows. m_sink is not emptied in
    // between, so a test that scans more than once needs a sink of its own for each scan.
    int Run()
    {
        CLocalSearchScan scan(m_job, m_sink, m_stop);
        return scan.SearchDays();
    }

    CTestFolder m_folder;
    tagLocalSearchJob m_job;
    CCollectingSink m_sink;
    std::atomic<bool> m_stop{false};
};

} // namespace

// An empty or absent field reads as zero: "North()" gives department 0, and the name without
// channel and time gives channel 0 and six zeros. A kind 1 name holds a time of day alone, so its
// date fields stay 0, while a kind 3 name carries the full date.
TEST(LocalFileNameTest, FieldsOfTheFourKinds)
{
    struct Case
    {
        const wchar_t* name;
        int kind;
        bool readable;
        int department;
        const wchar_t* device;
        int channel;
        std::array<int, 6> start;
    };
    // Times are checked by range as well as by form: 106100 has a good hour but minute 61, and is
    // refused just as 256100 is. The overlong device id has 34 characters and the overlong channel
    // 12 digits.
    const Case cases[] = {
        {L"North(12)_Cam(DEV01)_Ch(3)_101500-102000.dav", 1, true, 12, L"DEV01", 3, {0, 0, 0, 10, 15, 0}},
        {L"__North(12)__Cam(DEV01)_Ch(3)_101500.dav", 1, true, 12, L"DEV01", 3, {0, 0, 0, 10, 15, 0}},
        {L"North()_Cam(DEV01).dav", 1, true, 0, L"DEV01", 0, {0, 0, 0, 0, 0, 0}},
        {L"A(1)_B(D)_C(2)_20260310101500-20260310102000_x.dad", 3, true, 1, L"D", 2, {2026, 3, 10, 10, 15, 0}},
        // A download without its end, or with a 31 April, names no stretch.
        {L"A(1)_B(D)_C(2)_20260310101500.dad", 3, false, 0, L"", 0, {}},
        {L"A(1)_B(D)_C(2)_20260431101500-20260431102000.dad", 3, false, 0, L"", 0, {}},
        {L"A(1)_B(D)_C(2)_256100.dav", 1, false, 0, L"", 0, {}},
        {L"A(1)_B(D)_C(2)_106100.dav", 1, false, 0, L"", 0, {}},
        // Texts longer than their room would be cut into another device's id.
        {L"A(1)_B(0123456789012345678901234567890123)_C(2)_101500.dav", 1, false, 0, L"", 0, {}},
        {L"A(1)_B(D)_C(123456789012)_101500.dav", 1, false, 0, L"", 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(CStringA(c.name).GetString());
        tagLocalFileName name;
        ASSERT_EQ(ParseLocalFileName(c.name, c.kind, name), c.readable);
        // For a refused name the return value is all that is compared; the remaining values in
        // those rows are fillers.
        if (!c.readable)
            continue;
        EXPECT_EQ(name.department, c.department);
        EXPECT_EQ(name.deviceId, CString(c.device));
        EXPECT_EQ(name.channel, c.channel);
        EXPECT_EQ(name.start, c.start);
    }
}

TEST(LocalFileNameTest, ExtensionsAreExactAndSizeIsSixtyFourBit)
{
    EXPECT_TRUE(LocalKindAccepts(LOCAL_KIND_DOWNLOAD, L".hik"));
    EXPECT_FALSE(LocalKindAccepts(LOCAL_KIND_DOWNLOAD, L".qy"));
    EXPECT_FALSE(LocalKindAccepts(LOCAL_KIND_RECORD, L".DAV"));
    EXPECT_FALSE(LocalKindAccepts(LOCAL_KIND_RECORD, L".dad"));
    // A kind outside the known ones accepts nothing, even an extension that another kind would
    // take.
    EXPECT_FALSE(LocalKindAccepts(7, L".dav"));
    // Every copy the download queue writes is found, except the ".qy" kind the search leaves out.
    for (const char* tag : {"dahua", "hik", "zl", "xm", "bk", "tvt", "unknown"})
        EXPECT_TRUE(LocalKindAccepts(LOCAL_KIND_DOWNLOAD, MakerExtension(tag))) << tag;
    EXPECT_FALSE(LocalKindAccepts(LOCAL_KIND_DOWNLOAD, MakerExtension("qy")));
    // The figure steps up one byte short of a full kilobyte: 1023 bytes give 1 and 1022 give 0.
    // The last size is 20 GiB, whose low 32 bits are all zero, so a size cut to 32 bits would give
    // 0 instead of 20971520.
    EXPECT_EQ(LocalSizeKB(1023), 1u);
    EXPECT_EQ(LocalSizeKB(1022), 0u);
    EXPECT_EQ(LocalSizeKB(5ull << 32), (5ull << 32) >> 10);
}

// Five files with two base names make two rows. The directory may hand out the tracks in any
// order, so a row is recognised by the time in its path and not by its index. The 10:15 row has to
// end up with the .dat path whichever track came first; the 11:15 row has no .dat, so just its
// name is checked.
TEST_F(LocalSearchTest, VoiceTalkTracksOfOneBaseNameAreOneRowPlayingTheDat)
{
    m_job.cond.fileKind = LOCAL_KIND_VOICETALK;
    Put(0, "20260310", "T(1)_D(X)_C(1)_101500.src");
    Put(0, "20260310", "T(1)_D(X)_C(1)_101500.des");
    const fs::path dat = Put(0, "20260310", "T(1)_D(X)_C(1)_101500.dat");
    Put(0, "20260310", "T(1)_D(X)_C(1)_111500.src");
    Put(0, "20260310", "T(1)_D(X)_C(1)_111500.des");
    EXPECT_EQ(Run(), 2);
    ASSERT_EQ(m_sink.rows.size(), 2u);
    for (const tagLocalSearchRow& row : m_sink.rows)
    {
        if (row.path.Find(L"101500") >= 0)
        {
            EXPECT_EQ(row.fileName, CString(L"T(1)_D(X)_C(1)_101500"));
            EXPECT_EQ(row.path, kavo::WidePath(dat));
        }
        else
        {
            EXPECT_EQ(row.fileName, CString(L"T(1)_D(X)_C(1)_111500"));
        }
    }
}

// One ordinary file stands among entries that each break a single rule: a leading dot, zero bytes,
// an upper-case extension, another kind's extension, no extension, and a folder named like a
// recording.
TEST_F(LocalSearchTest, HiddenEmptyCapitalisedAndOtherKindsAreNotListed)
{
    m_job.cond.fileKind = LOCAL_KIND_RECORD;
    Put(1, "20260310", "A(1)_D(X)_C(1)_101500.dav");
    Put(1, "20260310", ".A(1)_D(X)_C(1)_101500.dav");
    Put(1, "20260310", "A(1)_D(X)_C(1)_111500.dav", 0);
    Put(1, "20260310", "A(1)_D(X)_C(1)_121500.DAV");
    Put(1, "20260310", "A(1)_D(X)_C(1)_131500.bmp");
    Put(1, "20260310", "nodot");
    fs::create_directories(m_folder.Path() / "root1/admin/20260310/sub.dav");
    EXPECT_EQ(Run(), 1);
    ASSERT_EQ(m_sink.rows.size(), 1u);
    EXPECT_EQ(m_sink.rows[0].fileName, CString(L"A(1)_D(X)_C(1)_101500.dav"));
    // The name holds no more than 101500, so the 10 March in the begin has to come from the day
    // being searched.
    EXPECT_EQ(m_sink.rows[0].begin, At(2026, 3, 10, 10, 15, 0));
    EXPECT_EQ(m_sink.rows[0].sizeKB, 0u);
    EXPECT_EQ(CString(LocalKindTypeText(m_sink.rows[0].kind)), CString(L"LocalRecord"));
}

// A recording starts at the time in its name and ends at its last write. With a span of 10:00 to
// 12:00, 10:30-13:00 is kept for its start and 09:30-10:30 for its end. 09:00-13:00 overlaps the
// span but has neither end inside it, so it is left out, and 12:00:01 begins one second too late.
TEST_F(LocalSearchTest, SpanKeepsAStartOrAnEndInsideIt)
{
    m_job.cond.fileKind = LOCAL_KIND_RECORD;
    m_job.cond.start = At(2026, 3, 10, 10, 0, 0);
    m_job.cond.end = At(2026, 3, 10, 12, 0, 0);
    Put(1, "20260310", "A(1)_D(X)_C(1)_103000.dav", 10, At(2026, 3, 10, 13, 0, 0));   // starts inside
    Put(1, "20260310", "A(1)_D(X)_C(1)_093000.dav", 10, At(2026, 3, 10, 10, 30, 0));  // ends inside
    Put(1, "20260310", "A(1)_D(X)_C(1)_090000.dav", 10, At(2026, 3, 10, 13, 0, 0));   // covers the span
    Put(1, "20260310", "A(1)_D(X)_C(1)_120001.dav", 10, At(2026, 3, 10, 13, 0, 0));   // after it
    EXPECT_EQ(Run(), 2);
    std::vector<CString> names = m_sink.Names();
    // Files of one folder come in no fixed order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<CString>{L"A(1)_D(X)_C(1)_093000.dav", L"A(1)_D(X)_C(1)_103000.dav"}));
}

// The 11th has no folder, which must not end the walk, and the 13th has one but lies past the
// span. Days are walked in order with one match on each, so rows can be checked by index. The end
// of 08:10 is read from the name, although the file itself was written just now.
TEST_F(LocalSearchTest, ThreeDaysWithAMissingDayAndDownloadTimesFromTheName)
{
    m_job.cond.fileKind = LOCAL_KIND_DOWNLOAD;
    m_job.cond.start = At(2026, 3, 10, 0, 0, 0);
    m_job.cond.end = At(2026, 3, 12, 23, 0, 0);
    Put(3, "20260310", "A(1)_D(X)_C(1)_20260310080000-20260310081000.dad", 4096);
    Put(3, "20260312", "A(1)_D(X)_C(2)_20260312080000-20260312081000.hik", 2048);
    Put(3, "20260312", "A(1)_D(X)_C(2)_20260312080000-20260312081000.qy", 2048);
    Put(3, "20260313", "A(1)_D(X)_C(2)_20260313080000-20260313081000.dad", 2048);
    EXPECT_EQ(Run(), 2);
    ASSERT_EQ(m_sink.rows.size(), 2u);
    EXPECT_EQ(m_sink.rows[0].begin, At(2026, 3, 10, 8, 0, 0));
    EXPECT_EQ(m_sink.rows[0].end, At(2026, 3, 10, 8, 10, 0));
    EXPECT_EQ(m_sink.rows[0].sizeKB, 4u);
    EXPECT_EQ(m_sink.rows[1].row, 1);
    EXPECT_EQ(m_sink.rows[1].fileName, CString(L"A(1)_D(X)_C(2)_20260312080000-20260312081000.hik"));
}

TEST_F(LocalSearchTest, TreeItemFiltersByDepartmentDeviceAndChannel)
{
    m_job.cond.fileKind = LOCAL_KIND_SNAPSHOT;
    Put(2, "20260310", "N(1)_D(AA)_C(1)_101500.bmp");
    Put(2, "20260310", "N(2)_D(AA)_C(2)_101500.bmp");
    Put(2, "20260310", "N(3)_D(AAB)_C(1)_101500.bmp");
    struct Case
    {
        int tree;
        std::set<int> departments;
        const wchar_t* device;
        int channel;
        size_t rows;
    };
    // Device "AA" has to match as a whole: as a prefix it would also take "AAB" and give 3 rows. A
    // channel item needs device and channel together, so "AAB" with channel 2 finds nothing
    // although both values occur.
    const Case cases[] = {
        {LOCAL_TREE_ALL, {}, L"", 0, 3},
        {LOCAL_TREE_DEPARTMENT, {2, 3}, L"", 0, 2},
        {LOCAL_TREE_DEVICE, {}, L"AA", 0, 2},
        {LOCAL_TREE_CHANNEL, {}, L"AA", 2, 1},
        {LOCAL_TREE_CHANNEL, {}, L"AAB", 2, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tree);
        m_sink.rows.clear();
        m_job.cond.treeKind = c.tree;
        m_job.departments = c.departments;
        m_job.cond.deviceId = c.device;
        m_job.cond.channel = c.channel;
        CCollectingSink sink;
        CLocalSearchScan scan(m_job, sink, m_stop);
        scan.SearchDays();
        EXPECT_EQ(sink.rows.size(), c.rows);
    }
}

// Joined to root1, this user name would resolve back to root1/admin, where the file really lies. A
// result of 0 therefore means that the name was refused, not that the folder was missing.
TEST_F(LocalSearchTest, UserNameCannotLeaveTheRoot)
{
    m_job.cond.fileKind = LOCAL_KIND_RECORD;
    m_job.cond.user = L"../root1/admin";
    Put(1, "20260310", "A(1)_D(X)_C(1)_101500.dav");
    EXPECT_EQ(Run(), 0);
}

TEST_F(LocalSearchTest, WorkerReportsTheTotalAndStopsWithinASecond)
{
    m_job.cond.fileKind = LOCAL_KIND_RECORD;
    Put(1, "20260310", "A(1)_D(X)_C(1)_101500.dav");
    CCollectingSink sink;
    CLocalSearchWorker worker;
    ASSERT_TRUE(worker.Start(m_job, sink));
    // This wait has no time limit of its own, so a walk that did not finish would hang here.
    while (worker.Running())
        std::this_thread::yield();
    EXPECT_TRUE(worker.Stop(1000));
    EXPECT_TRUE(sink.over);
    EXPECT_EQ(sink.total, 1);
    EXPECT_FALSE(sink.stopped);

    // A span of years: the stop flag ends the walk between days.
    m_job.cond.start = At(2000, 1, 1, 0, 0, 0);
    m_job.cond.end = At(2030, 1, 1, 0, 0, 0);
    CCollectingSink longSink;
    ASSERT_TRUE(worker.Start(m_job, longSink));
    EXPECT_TRUE(worker.Stop(1000));
    // A stopped walk still reports that it is over, with the stopped flag set, so whoever waits
    // for the report is not left waiting.
    EXPECT_TRUE(longSink.over);
    EXPECT_TRUE(longSink.stopped);
}

// The page hears a walk is over as the user may press Search again: by then
// the worker runs no more, and the next walk starts.
class CAskingSink : public CCollectingSink
{
public:
    explicit CAskingSink(const CLocalSearchWorker& worker) : m_worker(worker) {}
    // Running is asked before the base class sets over under its lock. The test polls over under
    // that same lock, so once it sees true the answer is already stored; in the other order it
    // could read runningWhenOver too early.
    void OnLocalSearchOver(int count, bool wasStopped) override
    {
        runningWhenOver = m_worker.Running();
        CCollectingSink::OnLocalSearchOver(count, wasStopped);
    }
    bool runningWhenOver = true;

private:
    const CLocalSearchWorker& m_worker;
};

TEST_F(LocalSearchTest, AWalkToldOverRunsNoMoreAndTheNextStarts)
{
    m_job.cond.fileKind = LOCAL_KIND_RECORD;
    Put(1, "20260310", "A(1)_D(X)_C(1)_101500.dav");
    // Waits for the report itself and not for Running(), because the state at the moment of the
    // report is what is tested. The lock is released before the yield so that the worker's report
    // can get in.
    const auto overOf = [](CCollectingSink& sink) {
        while (true) {
            {
                std::lock_guard<std::mutex> lock(sink.m_mutex);
                if (sink.over)
                    return;
            }
            std::this_thread::yield();
        }
    };
    CLocalSearchWorker worker;
    CAskingSink sink(worker);
    ASSERT_TRUE(worker.Start(m_job, sink));
    overOf(sink);
    EXPECT_FALSE(sink.runningWhenOver);
    CCollectingSink next;
    // The second walk starts with no Stop in between, so the finished first one must not block it.
    ASSERT_TRUE(worker.Start(m_job, next));
    overOf(next);
    EXPECT_EQ(next.total, 1);
}
