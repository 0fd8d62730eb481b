#include "platform/win/detail/WndRecord.h"

#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace kavo::win::detail {
namespace {

struct Table
{
    std::shared_mutex lock;
    std::map<std::uint32_t, std::unique_ptr<WndRecord>> records; // ordered by handle = creation order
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

} // namespace

WndRecord* NewRecord()
{
    Table& t = TheTable();
    std::unique_lock guard(t.lock);
    auto record = std::make_unique<WndRecord>();
    record->hwnd = HWND::FromValue(t.next);
    t.next += 2;
    WndRecord* raw = record.get();
    t.records.emplace(raw->hwnd.Value(), std::move(record));
    return raw;
}

WndRecord* Record(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    Table& t = TheTable();
    std::shared_lock guard(t.lock);
    auto it = t.records.find(hWnd.Value());
    return it == t.records.end() ? nullptr : it->second.get();
}

WndRecord* RecordOf(const QWidget* widget)
{
    Table& t = TheTable();
    std::shared_lock guard(t.lock);
    auto it = t.byWidget.find(widget);
    return it == t.byWidget.end() ? nullptr : it->second;
}

void BindWidget(WndRecord* record, QWidget* widget)
{
    Table& t = TheTable();
    std::unique_lock guard(t.lock);
    if (record->widget)
        t.byWidget.erase(record->widget.data());
    record->widget = widget;
    if (widget)
        t.byWidget[widget] = record;
}

bool IsLive(HWND hWnd)
{
    Table& t = TheTable();
    std::shared_lock guard(t.lock);
    auto it = t.records.find(hWnd.Value());
    return it != t.records.end() && !it->second->destroying;
}

void DeleteRecord(HWND hWnd)
{
    Table& t = TheTable();
    std::unique_lock guard(t.lock);
    auto it = t.records.find(hWnd.Value());
    if (it == t.records.end())
        return;
    for (auto w = t.byWidget.begin(); w != t.byWidget.end();) {
        if (w->second == it->second.get())
            w = t.byWidget.erase(w);
        else
            ++w;
    }
    t.records.erase(it);
}

std::vector<HWND> AllWindows()
{
    Table& t = TheTable();
    std::shared_lock guard(t.lock);
    std::vector<HWND> out;
    out.reserve(t.records.size());
    for (const auto& [value, record] : t.records) {
        if (!record->destroying)
            out.push_back(record->hwnd);
    }
    return out;
}

} // namespace kavo::win::detail
