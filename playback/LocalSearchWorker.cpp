/*
 * Walks the day folders of one user's local recordings on a background thread and hands matching
 * files to a sink as rows. CLocalSearchWorker owns the thread and the job; the thread runs a
 * CLocalSearchScan, which reads folder after folder, parses the file names and filters them by
 * tree selection and time span. m_stop asks the walk to end and m_done reports that it has. The
 * sink must outlive the thread, which calls it once more after m_done is set.
 */
#include "playback/LocalSearchWorker.h"

#include "core/base/SafeFileName.h"
#include "platform/win/FileApi.h"
#include "platform/win/SignalStack.h"

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <utility>

namespace {

struct tagKindInfo
{
    LPCWSTR type;
    std::vector<LPCWSTR> extensions;
};

// The index is the LocalFileKind value, so the order must match the enum; callers check the range
// first.
const std::array<tagKindInfo, LOCAL_KIND_COUNT>& Kinds()
{
    // The download kind lists the makers' extensions the client writes, not ".qy".
    static const std::array<tagKindInfo, LOCAL_KIND_COUNT> kinds{{
        {L"VoiceTalk", {L".src", L".des", L".dat"}},
        {L"LocalRecord", {L".dav"}},
        {L"SnapShot", {L".bmp"}},
        {L"DownLoad", {L".dad", L".dh", L".hik", L".zl", L".xm", L".bk", L".tvt"}},
    }};
    return kinds;
}

// Fields split at runs of "_", no empty field.
std::vector<CString> SplitFields(const CString& name)
{
    std::vector<CString> fields;
    int begin = 0;
    const int length = name.GetLength();
    for (int i = 0; i <= length; ++i)
    {
        // The position past the end counts as a separator, so the last field is stored too. Since
        // "a__b" gives two fields, an empty one moves the later fields forward.
        if (i == length || name[i] == L'_')
        {
            if (i > begin)
                fields.push_back(name.Mid(begin, i - begin));
            begin = i + 1;
        }
    }
    return fields;
}

// The text between the first "(" and the first ")"; empty without both or
// with nothing between. False when it is longer than `room`.
bool Bracketed(const CString& field, int room, CString& out)
{
    out.Empty();
    const int open = field.Find(L'(');
    const int close = field.Find(L')');
    // Less than 2 covers "()" and also a ")" standing before the "(", where the difference is
    // negative. "D(12)" has its brackets at 1 and 4, so the length is 2.
    if (open < 0 || close < 0 || close - open < 2)
        return true;
    const int length = close - open - 1;
    if (length > room)
        return false;
    out = field.Mid(open + 1, length);
    return true;
}

// Leading decimal digits of `count` characters from `at` (fewer at the field's end).
int Digits(const CString& field, int at, int count)
{
    int value = 0;
    for (int i = at; i < at + count && i < field.GetLength(); ++i)
    {
        if (!std::iswdigit(field[i]))
            break;
        value = value * 10 + (field[i] - L'0');
    }
    return value;
}

int Number(const CString& text)
{
    // Nine digits at most, because 999999999 still fits an int and a longer run could overflow.
    return Digits(text, 0, text.GetLength() > 9 ? 9 : text.GetLength());
}

} // namespace

bool LocalKindAccepts(int kind, const CString& extension)
{
    if (kind < 0 || kind >= LOCAL_KIND_COUNT)
        return false;
    for (LPCWSTR accepted : Kinds()[static_cast<size_t>(kind)].extensions)
        if (extension == accepted)
            return true;
    return false;
}

LPCWSTR LocalKindTypeText(int kind)
{
    if (kind < 0 || kind >= LOCAL_KIND_COUNT)
        return L"";
    return Kinds()[static_cast<size_t>(kind)].type;
}

// Fields are read by position and a missing one keeps its default, so a short name can still pass
// with a start of 00:00:00. A download name cannot, as it needs both times.
bool ParseLocalFileName(const CString& name, int kind, tagLocalFileName& out)
{
    out = tagLocalFileName{};
    const std::vector<CString> fields = SplitFields(name);
    CString text;
    if (fields.size() > 0)
    {
        if (!Bracketed(fields[0], 31, text))
            return false;
        out.department = Number(text);
    }
    if (fields.size() > 1 && !Bracketed(fields[1], 31, out.deviceId))
        return false;
    if (fields.size() > 2)
    {
        if (!Bracketed(fields[2], 11, text))
            return false;
        out.channel = Number(text);
    }
    if (fields.size() > 3)
    {
        const CString& time = fields[3];
        out.hasEnd = time.Find(L'-') >= 0;
        if (kind == LOCAL_KIND_DOWNLOAD)
        {
            // Offset and length of each part. The end repeats the layout 15 characters on, past 14
            // digits and the "-": in 20240131083000-20240131084500 the start hour is at 8, the end
            // hour at 23.
            const int at[6][2] = {{0, 4}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 2}};
            for (int i = 0; i < 6; ++i)
            {
                out.start[static_cast<size_t>(i)] = Digits(time, at[i][0], at[i][1]);
                if (out.hasEnd)
                    out.end[static_cast<size_t>(i)] = Digits(time, at[i][0] + 15, at[i][1]);
            }
        }
        else
        {
            // These names hold times of day only: 083000-084500 gives 8, 30, 0 and, from offset 7,
            // 8, 45, 0. The date slots stay 0; ScanFolder takes the date from the folder's day.
            for (int i = 0; i < 3; ++i)
            {
                out.start[static_cast<size_t>(3 + i)] = Digits(time, 2 * i, 2);
                if (out.hasEnd)
                    out.end[static_cast<size_t>(3 + i)] = Digits(time, 7 + 2 * i, 2);
            }
        }
    }
    if (kind == LOCAL_KIND_DOWNLOAD)
        return out.hasEnd && LocalTimeOf(out.start) >= 0 && LocalTimeOf(out.end) >= 0;
    return out.start[3] <= 23 && out.start[4] <= 59 && out.start[5] <= 59;
}

__time64_t LocalTimeOf(const std::array<int, 6>& f)
{
    if (f[0] < 1900 || f[1] < 1 || f[1] > 12 || f[2] < 1 || f[2] > 31 || f[3] < 0 || f[3] > 23 || f[4] < 0 ||
        f[4] > 59 || f[5] < 0 || f[5] > 59)
        return -1;
    std::tm time{};
    time.tm_year = f[0] - 1900;
    time.tm_mon = f[1] - 1;
    time.tm_mday = f[2];
    time.tm_hour = f[3];
    time.tm_min = f[4];
    time.tm_sec = f[5];
    time.tm_isdst = -1;
    // A day past the month's end (31 April) is refused, not rolled over.
    const __time64_t result = _mktime64(&time);
    // _mktime64 normalises the struct, so 31 April comes back with day 1 and no longer equals
    // f[2].
    if (result < 0 || time.tm_mday != f[2])
        return -1;
    return result;
}

uint64_t LocalSizeKB(uint64_t size)
{
    // 1022 bytes give 0 and 1023 already give 1.
    return (size + 1) >> 10;
}

CLocalSearchScan::CLocalSearchScan(const tagLocalSearchJob& job, ILocalSearchSink& sink,
                                   const std::atomic<bool>& stop)
    : m_job(job), m_sink(sink), m_stop(stop)
{
}

int CLocalSearchScan::SearchDays()
{
    const tagLocalSearchCond& cond = m_job.cond;
    if (cond.fileKind < 0 || cond.fileKind >= LOCAL_KIND_COUNT)
        return 0;
    std::tm day{};
    const __time64_t start = cond.start;
    if (_localtime64_s(&day, &start) != 0)
        return 0;
    day.tm_hour = day.tm_min = day.tm_sec = 0;
    day.tm_isdst = -1;
    const CString root = m_job.roots[static_cast<size_t>(cond.fileKind)];
    const CString user = SafeFileName(cond.user);
    int total = 0;
    bool first = true;
    for (;;)
    {
        // _mktime64 rewrites its argument, so it gets a copy while day counts on past the month's
        // end: after 30 and 31 January, tm_mday 32 comes out as 1 February.
        std::tm walk = day;
        const __time64_t midnight = _mktime64(&walk);
        if (midnight < 0 || midnight > cond.end || m_stop.load())
            break;
        if (!first)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        first = false;
        const CString folder = root + L"/" + user + L"/" + CTime(midnight).Format(L"%Y%m%d");
        total += ScanFolder(folder, midnight);
        // By calendar day, not 86400 s, so a daylight-saving change neither skips nor repeats a day.
        ++day.tm_mday;
        day.tm_isdst = -1;
    }
    return total;
}

bool CLocalSearchScan::Matches(const tagLocalFileName& name) const
{
    const tagLocalSearchCond& cond = m_job.cond;
    switch (cond.treeKind)
    {
    case LOCAL_TREE_DEPARTMENT:
        return m_job.departments.count(name.department) != 0;
    case LOCAL_TREE_DEVICE:
        return name.deviceId == cond.deviceId;
    case LOCAL_TREE_CHANNEL:
        return name.channel == cond.channel && name.deviceId == cond.deviceId;
    default:
        return true;
    }
}

int CLocalSearchScan::ScanFolder(const CString& folder, __time64_t day)
{
    const tagLocalSearchCond& cond = m_job.cond;
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW(folder + L"/*.*", &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    std::tm dayTm{};
    _localtime64_s(&dayTm, &day);
    std::vector<std::pair<CString, int>> bases;
    int count = 0;
    do
    {
        const uint64_t size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        // In a do-while, continue jumps to the condition at the bottom, so a skipped entry still
        // checks the stop flag and fetches the next file.
        if ((data.dwFileAttributes &
             (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0 ||
            size == 0)
            continue;
        const CString name = data.cFileName;
        const int dot = name.ReverseFind(L'.');
        if (dot < 0 || !LocalKindAccepts(cond.fileKind, name.Mid(dot)))
            continue;
        tagLocalFileName fields;
        if (!ParseLocalFileName(name, cond.fileKind, fields) || !Matches(fields))
            continue;
        tagLocalSearchRow row;
        if (cond.fileKind == LOCAL_KIND_DOWNLOAD)
        {
            row.begin = LocalTimeOf(fields.start);
            row.end = LocalTimeOf(fields.end);
        }
        else
        {
            row.begin = LocalTimeOf({dayTm.tm_year + 1900, dayTm.tm_mon + 1, dayTm.tm_mday, fields.start[3],
                                     fields.start[4], fields.start[5]});
            row.end = kavo::FileTimeToSeconds(data.ftLastWriteTime);
        }
        if (row.begin < 0)
            continue;
        // One end within the span is enough, limits included: for 10:00 to 11:00, a file from
        // 09:50 to 10:10 is kept by its end.
        const bool inside = (row.begin >= cond.start && row.begin <= cond.end) ||
                            (row.end >= cond.start && row.end <= cond.end);
        if (!inside)
            continue;
        const CString base = name.Left(dot);
        row.path = folder + L"/" + name;
        if (cond.fileKind == LOCAL_KIND_VOICETALK)
        {
            // Tracks that differ only in extension share one row. If x.des made row 5, x.src
            // merges into row 5 and x.dat also replaces its path; neither takes a new number or
            // adds to the count. bases covers a single folder, so equal names on different days
            // stay apart.
            auto known = std::find_if(bases.begin(), bases.end(), [&](const auto& b) { return b.first == base; });
            if (known != bases.end())
            {
                row.merge = true;
                row.row = known->second;
                row.fileName = base;
                row.replacePath = name.Mid(dot) == L".dat";
                m_sink.OnLocalRow(row);
                continue;
            }
        }
        // m_rows runs on across folders, keeping row numbers unique within the search, while count
        // starts at 0 for each folder.
        row.row = m_rows++;
        row.fileName = name;
        row.kind = cond.fileKind;
        row.sizeKB = LocalSizeKB(size);
        bases.emplace_back(base, row.row);
        m_sink.OnLocalRow(row);
        ++count;
    } while (!m_stop.load() && FindNextFileW(find, &data));
    FindClose(find);
    return count;
}

CLocalSearchWorker::~CLocalSearchWorker()
{
    Stop(1000);
    // After a timeout the thread is still joinable, and destroying a joinable std::thread
    // terminates the program, so this waits without limit.
    if (m_thread.joinable())
        m_thread.join();
}

void CLocalSearchWorker::Reap()
{
    // With m_done set, the join has at most the sink's OnLocalSearchOver left to wait for.
    if (m_thread.joinable() && m_done.load())
        m_thread.join();
}

bool CLocalSearchWorker::Start(tagLocalSearchJob job, ILocalSearchSink& sink)
{
    Reap();
    if (m_thread.joinable())
        return false;
    // The scan refers to m_job and m_stop, so they are replaced only after the old thread is
    // joined and before the new one starts.
    m_job = std::move(job);
    m_stop = false;
    m_done = false;
    m_thread = std::thread([this, &sink] {
        kavo::CThreadSignalStack signalStack;
        CLocalSearchScan scan(m_job, sink, m_stop);
        const int total = scan.SearchDays();
        const bool stopped = m_stop.load();
        // Done before the page hears of it: a Search pressed as soon as the
        // last one is over starts a new walk instead of stopping this one.
        {
            // Setting m_done under the mutex keeps the notification from slipping between Stop's
            // test of the flag and its wait.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
            m_ended.notify_all();
        }
        sink.OnLocalSearchOver(total, stopped);
    });
    return true;
}

bool CLocalSearchWorker::Stop(int milliseconds)
{
    if (!m_thread.joinable())
        return true;
    m_stop = true;
    std::unique_lock<std::mutex> lock(m_mutex);
    // Returns at once when the walk has already ended. On a timeout the thread runs on with m_stop
    // set, and a later Stop, Start or the destructor can join it.
    const bool ended =
        m_ended.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_done.load(); });
    lock.unlock();
    if (ended)
        m_thread.join();
    return ended;
}
