// Alarm centre: a burst of 1,000 engine alarms from 1,000 linked sources
// arriving at once: each is matched against the global settings and 1,999
// relations, checked against the alarm video items already queued, queued
// with its linked channels, its record started, and its line formatted once
// it completes. The window's list drawing is not part of it.

#include "alarm/centre/AlarmRecordFile.h"
#include "alarm/centre/AlarmVideoItems.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kAlarms = 1000;
constexpr int kRelations = 1999;

std::string SourceId(int index)
{
    return "DEV" + std::to_string(index);
}

std::vector<tagCentreRelation> Relations()
{
    std::vector<tagCentreRelation> relations;
    for (int index = 0; index < kRelations; ++index) {
        tagCentreRelation relation;
        CopyAlarmText(relation.deviceId, SourceId(index / 2).c_str());
        relation.channel = index % 2;
        relation.kind = 3;
        relation.nodeType = 3;
        for (int window = 1; window <= 4; ++window) {
            tagCentreLinkedChannel linked;
            linked.window = window;
            CopyAlarmText(linked.deviceId, SourceId(window).c_str());
            linked.channel = window;
            relation.channels.push_back(linked);
        }
        relations.push_back(relation);
    }
    return relations;
}

void BM_AlarmBurstLinked(benchmark::State& state)
{
    const std::vector<tagCentreGlobal> globals = {{1, 0}, {2, 0}, {3, kGlobalLinkedVideo}, {4, 0}, {5, 0}};
    const std::vector<tagCentreRelation> relations = Relations();
    std::vector<std::string> ids;
    for (int index = 0; index < kAlarms; ++index)
        ids.push_back(SourceId(index));
    const char* timeText = "2026-12-12 22:00:00";
    const auto translate = [](const wchar_t* key) { return CString(key); };
    for (auto _ : state) {
        std::vector<tagAlarmVideoItem> items;
        CAlarmRecordBook book;
        size_t lines = 0;
        for (int index = 0; index < kAlarms; ++index) {
            const char* id = ids[static_cast<size_t>(index)].c_str();
            const int kind = EngineAlarmKind(3);
            const tagCentreGlobal* global = FindCentreGlobal(globals, EngineGlobalIndex(kind, 1));
            const tagCentreRelation* relation = MatchCentreRelation(relations, id, 0, kind, 1);
            const tagAlarmVideoKey key{id, 0, kind, 1, timeText};
            if (global == nullptr || relation == nullptr || HasOpenItem(items, key))
                continue;
            tagAlarmVideoItem item;
            CopyAlarmText(item.deviceId, id);
            item.kind = kind;
            item.sourceClass = 1;
            CopyAlarmText(item.timeText, timeText);
            item.channels = relation->channels;
            items.push_back(std::move(item));
            AlarmRecordEntry record;
            CopyAlarmText(record.deviceId, id);
            record.alarmType = 3;
            record.start = 1'800'000'000 + index;
            book.Start(MakeAlarmRecordKey(id, 0, 3), record);
        }
        for (int index = 0; index < kAlarms; ++index) {
            const CString key = MakeAlarmRecordKey(ids[static_cast<size_t>(index)].c_str(), 0, 3);
            AlarmRecordEntry done;
            book.End(key, 1'800'000'100, done);
            if (book.Confirm(key, 1'800'000'000 + index, 1'800'000'200, done))
                lines += static_cast<size_t>(FormatAlarmRecordLine(done, translate).GetLength());
        }
        benchmark::DoNotOptimize(lines);
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * kAlarms);
}
BENCHMARK(BM_AlarmBurstLinked)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
