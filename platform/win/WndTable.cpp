#include "platform/win/detail/WndRecord.h"
#include "platform/win/detail/WindowFrameStore.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <unordered_map>

namespace kavo::win::detail {
namespace {

// The table is changed on one thread, the interface thread, under the lock.
// That thread reads it without the lock (no one else writes), which matters
// when every item of a large control sends a notice; other threads read it
// under the lock.
struct Table
{
    std::shared_mutex lock;
    std::atomic<std::thread::id> writer{};
    std::map<std::uint32_t, std::unique_ptr<WndRecord>> records; // ordered by handle = creation order
    // Every call on a window looks its record up; a hash finds it without
    // walking the ordered map's levels, which a large tree's fill did per item.
    std::unordered_map<std::uint32_t, WndRecord*> byHandle;
    std::unordered_map<const QWidget*, WndRecord*> byWidget;
    // Window handles start high and count up, so they are never mistaken for
    // small integers such as ids, and a closed window's handle is not reused.
    std::uint32_t next = 0x00010000;
};

Table& TheTable()
{
    static Table table;
    return table;
}

// Shared for a thread that does not change the table, none for the one that does.
class ReadGuard
{
public:
    explicit ReadGuard(Table& table)
        : m_lock(table.writer.load(std::memory_order_relaxed) == std::this_thread::get_id()
                     ? std::shared_lock<std::shared_mutex>()
                     : std::shared_lock<std::shared_mutex>(table.lock))
    {
    }

private:
    std::shared_lock<std::shared_mutex> m_lock;
};

// Taken by the thread that changes the table.
std::unique_lock<std::shared_mutex> WriteGuard(Table& table)
{
    std::unique_lock<std::shared_mutex> guard(table.lock);
    table.writer.store(std::this_thread::get_id(), std::memory_order_relaxed);
    return guard;
}

} // namespace

WndRecord* NewRecord()
{
    Table& t = TheTable();
    auto guard = WriteGuard(t);
    auto record = std::make_unique<WndRecord>();
    record->hwnd = HWND::FromValue(t.next);
    t.next += 2;
    WndRecord* raw = record.get();
    t.byHandle.emplace(raw->hwnd.Value(), raw);
    t.records.emplace(raw->hwnd.Value(), std::move(record));
    return raw;
}

WndRecord* Record(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    Table& t = TheTable();
    ReadGuard guard(t);
    auto it = t.byHandle.find(hWnd.Value());
    return it == t.byHandle.end() ? nullptr : it->second;
}

WndRecord* RecordOf(const QWidget* widget)
{
    Table& t = TheTable();
    ReadGuard guard(t);
    auto it = t.byWidget.find(widget);
    return it == t.byWidget.end() ? nullptr : it->second;
}

void BindWidget(WndRecord* record, QWidget* widget)
{
    Table& t = TheTable();
    auto guard = WriteGuard(t);
    if (record->widget)
        t.byWidget.erase(record->widget.data());
    record->widget = widget;
    if (widget)
        t.byWidget[widget] = record;
}

bool IsLive(HWND hWnd)
{
    Table& t = TheTable();
    ReadGuard guard(t);
    auto it = t.byHandle.find(hWnd.Value());
    return it != t.byHandle.end() && !it->second->destroying;
}

void MarkDestroying(WndRecord* record)
{
    Table& t = TheTable();
    auto guard = WriteGuard(t);
    record->destroying = true;
}

void DeleteRecord(HWND hWnd)
{
    DropWindowFrame(hWnd);
    Table& t = TheTable();
    auto guard = WriteGuard(t);
    auto it = t.records.find(hWnd.Value());
    if (it == t.records.end())
        return;
    for (auto w = t.byWidget.begin(); w != t.byWidget.end();) {
        if (w->second == it->second.get())
            w = t.byWidget.erase(w);
        else
            ++w;
    }
    t.byHandle.erase(it->first);
    t.records.erase(it);
}

std::vector<HWND> AllWindows()
{
    Table& t = TheTable();
    ReadGuard guard(t);
    std::vector<HWND> out;
    out.reserve(t.records.size());
    for (const auto& [value, record] : t.records) {
        if (!record->destroying)
            out.push_back(record->hwnd);
    }
    return out;
}

} // namespace kavo::win::detail
