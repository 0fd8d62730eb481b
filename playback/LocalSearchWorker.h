#pragma once

#include "platform/win/CString.h"
#include "platform/win/Time.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// The search of the client's own recordings: one folder per day under
// root/user/YYYYMMDD, read on a worker thread. The worker never touches a
// window or the page's row table; it hands each row to a sink, which posts it
// to the interface thread that alone owns the list and the path table.

enum LocalFileKind : int
{
    LOCAL_KIND_VOICETALK = 0,
    LOCAL_KIND_RECORD = 1,
    LOCAL_KIND_SNAPSHOT = 2,
    LOCAL_KIND_DOWNLOAD = 3,
    LOCAL_KIND_COUNT = 4,
};

enum LocalTreeKind : int
{
    LOCAL_TREE_ALL = 0,
    LOCAL_TREE_DEPARTMENT = 1,
    LOCAL_TREE_DEVICE = 2,
    LOCAL_TREE_CHANNEL = 3,
};

struct tagLocalSearchCond
{
    CString deviceId;
    CString second;
    int channel = 0;
    int fileKind = LOCAL_KIND_VOICETALK;
    int treeKind = LOCAL_TREE_ALL;
    __time64_t start = 0;
    __time64_t end = 0;
    CString user;
};

// The extension exactly as written (case counts) is one the kind lists.
bool LocalKindAccepts(int kind, const CString& extension);
// The untranslated text of the list's "type" column.
LPCWSTR LocalKindTypeText(int kind);

// Fields 1 to 4 of a local recording name. Bracketed texts longer than their
// room, and times a calendar refuses, make the name unreadable (false) rather
// than cut or wrapped into another device or day.
struct tagLocalFileName
{
    int department = 0;
    CString deviceId;
    int channel = 0;
    std::array<int, 6> start{};   // year, month, day, hour, minute, second
    std::array<int, 6> end{};
    bool hasEnd = false;
};
bool ParseLocalFileName(const CString& name, int kind, tagLocalFileName& out);

// Local time from the six fields, range-checked; -1 when refused.
__time64_t LocalTimeOf(const std::array<int, 6>& fields);

// File size in KB as the list shows it, in 64 bits: (size + 1) >> 10.
uint64_t LocalSizeKB(uint64_t size);

// One row as the worker found it. merge: a kind-0 track of a base name that
// already has row `row` of this search; the interface thread sets that row's
// file name to `fileName` and, when `replacePath`, its stored path to `path`.
struct tagLocalSearchRow
{
    bool merge = false;
    int row = 0;                 // 0-based row of this search
    bool replacePath = false;
    __time64_t begin = 0;
    __time64_t end = 0;
    CString fileName;
    int kind = 0;
    uint64_t sizeKB = 0;
    CString path;
};

class ILocalSearchSink
{
public:
    virtual ~ILocalSearchSink() = default;
    // Called on the worker thread: post, never touch a window.
    virtual void OnLocalRow(const tagLocalSearchRow& row) = 0;
    // The walk ended; stopped when the stop flag ended it.
    virtual void OnLocalSearchOver(int total, bool stopped) = 0;
};

struct tagLocalSearchJob
{
    tagLocalSearchCond cond;
    std::array<CString, LOCAL_KIND_COUNT> roots;
    std::set<int> departments;
};

// The day walk; the worker's body, callable on any thread.
class CLocalSearchScan
{
public:
    CLocalSearchScan(const tagLocalSearchJob& job, ILocalSearchSink& sink, const std::atomic<bool>& stop);
    // Every day of the span; returns the row count.
    int SearchDays();
    // One day's folder; returns the rows it added.
    int ScanFolder(const CString& folder, __time64_t day);

private:
    bool Matches(const tagLocalFileName& name) const;

    const tagLocalSearchJob& m_job;
    ILocalSearchSink& m_sink;
    const std::atomic<bool>& m_stop;
    int m_rows = 0;
};

// The worker thread: started per search, stopped cooperatively.
class CLocalSearchWorker
{
public:
    CLocalSearchWorker() = default;
    ~CLocalSearchWorker();
    CLocalSearchWorker(const CLocalSearchWorker&) = delete;
    CLocalSearchWorker& operator=(const CLocalSearchWorker&) = delete;

    // False while an earlier walk still runs.
    bool Start(tagLocalSearchJob job, ILocalSearchSink& sink);
    bool Running() const { return m_thread.joinable() && !m_done.load(); }
    // Sets the stop flag and waits up to `milliseconds`; true when the walk ended.
    bool Stop(int milliseconds = 1000);

private:
    void Reap();

    tagLocalSearchJob m_job;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{true};
    std::mutex m_mutex;
    std::condition_variable m_ended;
    std::thread m_thread;
};
