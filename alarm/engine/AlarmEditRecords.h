#pragma once

// What the task and plan editors do alike to their copies: records keyed by
// id, each with a fixed-width `name` and a `change` flag.

#include <cwchar>
#include <iterator>
#include <limits>
#include <string>

// Edit modes of the task and plan editors.
enum AlarmEditMode { kEditView = 0, kEditNew = 1, kEditModify = 2, kEditDelete = 3 };

// `change` flags of tasks and plans.
constexpr int kChangeStored = 1;
constexpr int kChangeDeleted = 2;
constexpr int kChangeEditing = 3;

template <typename Record>
std::wstring RecordName(const Record& record)
{
    return std::wstring(record.name, wcsnlen(record.name, std::size(record.name)));
}

// Cut to the field, the rest zeroed.
template <typename Record>
void SetRecordName(Record& record, const std::wstring& name)
{
    std::wmemset(record.name, 0, std::size(record.name));
    name.copy(record.name, std::size(record.name) - 1);
}

// Lowest id 0..lastId no record uses; -1 when all are used or any record has
// an id outside 0..lastId.
template <typename Map>
int FreeRecordId(const Map& records, int lastId)
{
    for (const auto& [id, record] : records)
        if (id < 0 || id > lastId)
            return -1;
    for (int id = 0; id <= lastId; ++id)
        if (records.find(id) == records.end())
            return id;
    return -1;
}

// Whether a record other than `exceptId` has exactly this name.
template <typename Map>
bool RecordNameInUse(const Map& records, const std::wstring& name, int exceptId)
{
    for (const auto& [id, record] : records)
        if (id != exceptId && RecordName(record) == name)
            return true;
    return false;
}

// `prefix` and id+1, the number raised while a record already has exactly
// that name.
template <typename Map>
std::wstring MakeDefaultRecordName(const Map& records, int id, const std::wstring& prefix)
{
    for (int number = id + 1;; ++number) {
        std::wstring name = prefix + std::to_wstring(number);
        if (!RecordNameInUse(records, name, std::numeric_limits<int>::min()))
            return name;
    }
}

// The save walk: records being edited become stored; deleted records leave
// the map and their name replaces `name` (so the log names the deleted
// record); then the current record takes `name`.
template <typename Map>
void ApplyRecordSave(Map& records, int currentId, std::wstring& name)
{
    for (auto it = records.begin(); it != records.end();) {
        if (it->second.change == kChangeEditing)
            it->second.change = kChangeStored;
        if (it->second.change == kChangeDeleted) {
            name = RecordName(it->second);
            it = records.erase(it);
            continue;
        }
        ++it;
    }
    if (auto current = records.find(currentId); current != records.end())
        SetRecordName(current->second, name);
}

// The first record in id order being edited, or -1.
template <typename Map>
int FirstEditedRecord(const Map& records)
{
    for (const auto& [id, record] : records)
        if (record.change == kChangeEditing)
            return id;
    return -1;
}
