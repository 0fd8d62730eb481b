// Alarm centre: a burst of N engine alarms (100 and 1,000) from N linked
// sources arriving at once, the linkage rules growing with it (2N - 1 rules of
// 4 linked channels, the engine's bound being 1,999). Each alarm is taken as
// the window takes it: its record started with the linked channels of its
// rule (the rule read from the alarm engine), then matched against the global
// settings and its rule (read from the engine again), checked against the
// alarm video items already queued, queued with its linked channels, and its
// record's line formatted once it completes. The window's list drawing is not
// part of it. The anchor does the same work over plain hash maps built before
// the timer: rule by source, open items by source.

#include "alarm/centre/AlarmRecordFile.h"
#include "alarm/centre/AlarmVideoItems.h"
#include "alarm/engine/AlarmEngine.h"
#include "bench/Ratios.h"
#include "platform/win/AppEntry.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kKind = 3;
constexpr int kAlarmType = 3;
const char* const kTimeText = "2026-12-12 22:00:00";

std::string SourceId(int index)
{
    return "DEV" + std::to_string(index);
}

// The engine's rules: two a source (channels 0 and 1) but the last, each of
// 4 linked channels.
AlarmRelateList Rules(int alarms)
{
    AlarmRelateList rules;
    for (int index = 0; index < 2 * alarms - 1; ++index) {
        tagAlarmRelate rule;
        rule.id = index + 1;
        CopyAlarmText(rule.devid, SourceId(index / 2).c_str());
        rule.chlindex = index % 2;
        rule.alarmtype = kKind;
        rule.devtype = 3;
        for (int window = 1; window <= 4; ++window) {
            tagRelateChannel linked;
            linked.id = window;
            CopyAlarmText(linked.devid, SourceId(window).c_str());
            linked.chlindex = window;
            rule.channels.push_back(linked);
        }
        rules.push_back(rule);
    }
    return rules;
}

// An engine holding the rules and the global settings of the five kinds, the
// motion setting with its linked video.
struct tagBenchEngine
{
    CAlarmEngine engine;
    int alarms = 0;

    void Use(int count)
    {
        if (count == alarms)
            return;
        alarms = count;
        AlarmGlobalList globals;
        for (int kind = 1; kind <= 5; ++kind) {
            tagAlarmGlobal global;
            global.alarmtype = kind;
            global.actions = kind == kKind ? kGlobalLinkedVideo : 0;
            globals.push_back(global);
        }
        engine.SetGlobalAlarmList(globals);
        engine.SetRelationList(Rules(count));
    }
};

tagBenchEngine& Engine(int alarms)
{
    static tagBenchEngine engine;
    engine.Use(alarms);
    return engine;
}

// The record's linked channels as the window finds them for an arriving alarm.
std::vector<tagCentreLinkedChannel> RecordLinks(IAlarmLinkSource& source, const char* id, int kind)
{
    std::vector<tagCentreGlobal> globals;
    std::vector<tagCentreRelation> relations;
    source.GetCentreGlobals(globals);
    source.GetCentreRelationsOf(id, relations);
    if (FindCentreGlobal(globals, EngineGlobalIndex(kind, 1)) == nullptr)
        return {};
    const tagCentreRelation* relation = MatchCentreRelation(relations, id, 0, kind, 1);
    return relation ? relation->channels : std::vector<tagCentreLinkedChannel>();
}

AlarmRecordEntry StartedRecord(const char* id, int index, const std::vector<tagCentreLinkedChannel>& links)
{
    AlarmRecordEntry record;
    CopyAlarmText(record.deviceId, id);
    record.alarmType = kAlarmType;
    record.start = 1'800'000'000 + index;
    for (const tagCentreLinkedChannel& linked : links) {
        tagAlarmRecordLink link;
        link.window = linked.window;
        CopyAlarmText(link.deviceId, linked.deviceId);
        link.channel = linked.channel;
        record.links.push_back(link);
    }
    return record;
}

tagAlarmVideoItem QueuedItem(const char* id, int kind, const std::vector<tagCentreLinkedChannel>& channels)
{
    tagAlarmVideoItem item;
    CopyAlarmText(item.deviceId, id);
    item.kind = kind;
    item.sourceClass = 1;
    CopyAlarmText(item.timeText, kTimeText);
    item.channels = channels;
    return item;
}

// Every record ended and confirmed, its line formatted.
size_t CompleteRecords(CAlarmRecordBook& book, const std::vector<std::string>& ids)
{
    const auto translate = [](const wchar_t* key) { return CString(key); };
    size_t lines = 0;
    for (size_t index = 0; index < ids.size(); ++index) {
        const CString key = MakeAlarmRecordKey(ids[index].c_str(), 0, kAlarmType);
        AlarmRecordEntry done;
        book.End(key, 1'800'000'100, done);
        if (book.Confirm(key, 1'800'000'000 + static_cast<int64_t>(index), 1'800'000'200, done))
            lines += static_cast<size_t>(FormatAlarmRecordLine(done, translate).GetLength());
    }
    return lines;
}

std::vector<std::string> Ids(int alarms)
{
    std::vector<std::string> ids;
    for (int index = 0; index < alarms; ++index)
        ids.push_back(SourceId(index));
    return ids;
}

void BM_AlarmBurstLinked(benchmark::State& state)
{
    const int alarms = static_cast<int>(state.range(0));
    IAlarmLinkSource& source = Engine(alarms).engine;
    const std::vector<std::string> ids = Ids(alarms);
    const int kind = EngineAlarmKind(kAlarmType);
    for (auto _ : state) {
        CAlarmVideoList items;
        CAlarmRecordBook book;
        for (int index = 0; index < alarms; ++index) {
            const char* id = ids[static_cast<size_t>(index)].c_str();
            book.Start(MakeAlarmRecordKey(id, 0, kAlarmType), StartedRecord(id, index, RecordLinks(source, id, kind)));
            std::vector<tagCentreGlobal> globals;
            std::vector<tagCentreRelation> relations;
            source.GetCentreGlobals(globals);
            source.GetCentreRelationsOf(id, relations);
            const tagCentreGlobal* global = FindCentreGlobal(globals, EngineGlobalIndex(kind, 1));
            const tagCentreRelation* relation = global ? MatchCentreRelation(relations, id, 0, kind, 1) : nullptr;
            const tagAlarmVideoKey key{id, 0, kind, 1, kTimeText};
            if (relation == nullptr || items.HasOpen(key))
                continue;
            items.push_back(QueuedItem(id, kind, relation->channels));
        }
        benchmark::DoNotOptimize(CompleteRecords(book, ids));
        benchmark::DoNotOptimize(items.size());
    }
    state.SetItemsProcessed(state.iterations() * alarms);
}
BENCHMARK(BM_AlarmBurstLinked)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_AlarmBurstPlainMaps(benchmark::State& state)
{
    const int alarms = static_cast<int>(state.range(0));
    std::unordered_map<std::string, std::vector<tagCentreLinkedChannel>> ruleOf;
    for (const tagAlarmRelate& rule : Rules(alarms)) {
        if (rule.chlindex != 0)
            continue;
        std::vector<tagCentreLinkedChannel>& channels = ruleOf[rule.devid];
        for (const tagRelateChannel& linked : rule.channels) {
            tagCentreLinkedChannel copy;
            copy.window = linked.id;
            CopyAlarmText(copy.deviceId, linked.devid);
            copy.channel = linked.chlindex;
            channels.push_back(copy);
        }
    }
    const std::vector<std::string> ids = Ids(alarms);
    const int kind = EngineAlarmKind(kAlarmType);
    for (auto _ : state) {
        std::vector<tagAlarmVideoItem> items;
        std::unordered_set<std::string> open;
        CAlarmRecordBook book;
        for (int index = 0; index < alarms; ++index) {
            const std::string& id = ids[static_cast<size_t>(index)];
            const auto rule = ruleOf.find(id);
            book.Start(MakeAlarmRecordKey(id.c_str(), 0, kAlarmType),
                       StartedRecord(id.c_str(), index, rule == ruleOf.end() ? std::vector<tagCentreLinkedChannel>()
                                                                            : rule->second));
            if (rule == ruleOf.end() || !open.insert(id).second)
                continue;
            items.push_back(QueuedItem(id.c_str(), kind, rule->second));
        }
        benchmark::DoNotOptimize(CompleteRecords(book, ids));
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * alarms);
}
BENCHMARK(BM_AlarmBurstPlainMaps)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

// Under the program's own entry, so with its allocator settings.
int main(int argc, char** argv)
{
    return AfxRunWithWindows(argc, argv, [](int count, char** args) {
        return benchratios::RunWithRatios(count, args, {{"BM_AlarmBurstLinked", "BM_AlarmBurstPlainMaps"}});
    });
}
