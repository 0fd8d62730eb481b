#include "playback/tests/PlaybackQueryFixture.h"

#include "core/events/RoutingMessages.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/kavomplayer/KavoMPlayer.h"
#include "platform/win/Clock.h"

#include <ctime>
#include <string>
#include <vector>

// Each input of the record search and of a pane's playback, changed alone,
// against the device-service stand-in.

using namespace playbacktest;

namespace {

constexpr int kPane = 0;
constexpr int kWindow = 77;
constexpr int32_t kCodeWithoutText = 987654;

class ProbeL16Query : public PlaybackQueryFixture
{
};

// The operator's source and type choices are what the request asks for.
TEST_F(ProbeL16Query, SourceAndTypeChoicesAreSentAsChosen)
{
    const struct
    {
        int source;
        int type;
    } cases[] = {{2, 1}, {3, 2}, {3, 3}, {2, 5}, {3, 6}};
    for (const auto& c : cases) {
        DorvanClearPostedRequests(m_context->m_dorvan);
        view.source = c.source;
        view.type = c.type;
        ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
        const std::vector<tagLogicMsg> queries = Posted(DORVAN_RECORD_SEARCH);
        ASSERT_EQ(queries.size(), 1u);
        EXPECT_EQ(queries[0].GetInt16(RecordSearchField::kSource), c.source) << c.source << "/" << c.type;
        EXPECT_EQ(queries[0].GetInt16(RecordSearchField::kType), c.type) << c.source << "/" << c.type;
    }
}

// The stretch asked for, in a zone eight hours east of UTC: the whole day is
// the local day of the first date, the routing day is that local day.
TEST_F(ProbeL16Query, StretchFollowsSecondDateLocatedAndTimeInLocalTime)
{
    ScopedTimeZone zone("CST-8");
    kavo::CFrozenClock frozen;
    const int64_t now = kavo::CClock::NowMs() / 1000;
    const int64_t localMidnight = kQueryDay - 8 * kHour;   // 2026-03-29 00:00 at UTC+8
    const int64_t alarm = kQueryDay + 3 * kHour + 17;
    const struct
    {
        const char* name;
        int64_t firstDate;
        int secondDate;
        BOOL located;
        int64_t time;
        int setting;
        int64_t begin;
        int64_t end;
        int day;
        bool storesLocated;
    } cases[] = {
        {"day of a late evening", kQueryDay + 14 * kHour, 0, FALSE, 0, 0, localMidnight + 30,
         localMidnight + kDay - 1, 9584, false},
        {"day after local midnight", kQueryDay + 20 * kHour, 0, FALSE, 0, 0, localMidnight + kDay + 30,
         localMidnight + 2 * kDay - 1, 9585, false},
        {"located at a time", kQueryDay + 14 * kHour, 0, TRUE, alarm, 0, alarm - 120, alarm, 9584, true},
        {"located, setting 0 means 10", kQueryDay + 14 * kHour, 0, TRUE, 0, 0, now - 600, now, 9584, true},
        {"located, setting 60", kQueryDay + 14 * kHour, 0, TRUE, 0, 60, now - 3600, now, 9584, true},
    };
    for (const auto& c : cases) {
        DorvanClearPostedRequests(m_context->m_dorvan);
        dlg.m_nLocatedSeq = -1;
        dlg.m_tLocatedBegin = 0;
        dlg.m_panes[kPane].state = PANE_IDLE;
        view.firstDate = c.firstDate;
        view.goToPlaybackBefore = c.setting;
        ASSERT_EQ(dlg.StartRecordQuery(c.secondDate, c.located, c.time), 0) << c.name;
        const std::vector<tagLogicMsg> queries = Posted(DORVAN_RECORD_SEARCH);
        ASSERT_EQ(queries.size(), 1u) << c.name;
        EXPECT_EQ(queries[0].GetInt(RecordSearchField::kBegin), static_cast<int32_t>(c.begin)) << c.name;
        EXPECT_EQ(queries[0].GetInt(RecordSearchField::kEnd), static_cast<int32_t>(c.end)) << c.name;
        EXPECT_EQ(static_cast<uint16_t>(queries[0].GetInt16(RecordSearchField::kRouting)),
                  static_cast<uint16_t>((c.day << 2) | 1))
            << c.name;
        EXPECT_EQ(dlg.m_tLocatedBegin, c.storesLocated ? c.begin : 0) << c.name;
        EXPECT_EQ(dlg.m_nLocatedSeq, c.storesLocated ? dlg.m_nQuerySeq : -1) << c.name;
    }
}

// A pane chosen again for its own channel keeps its records only while it
// plays or is paused.
TEST_F(ProbeL16Query, ChosenPaneIsEmptiedUnlessPlayingOrPaused)
{
    ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
    const tagLogicMsg first = Answer(2);
    dlg.OnRecordQueryResult(&first);
    const tagLogicMsg last = Answer(0);
    dlg.OnRecordQueryResult(&last);
    ASSERT_EQ(dlg.m_panes[kPane].entries.size(), 2u);
    const struct
    {
        int state;
        size_t kept;
    } cases[] = {{PANE_PLAYING, 2u}, {PANE_PAUSED, 2u}, {PANE_LOADED, 0u}};
    for (const auto& c : cases) {
        dlg.m_panes[kPane].state = c.state;
        ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0) << c.state;
        EXPECT_EQ(dlg.m_panes[kPane].entries.size(), c.kept) << c.state;
    }
}

// Only requester 1 is the playback window's; every other requester value,
// and any result while the window is not prepared, only ends the wait.
TEST_F(ProbeL16Query, ResultsOfOtherRequestersOnlyEndTheWait)
{
    for (int requester : {0, 2, 3, 1}) {
        view.prepared = requester != 1;
        ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
        bar.lines.clear();
        view.calls.clear();
        const tagLogicMsg e = Answer(0, 0, -1, requester);
        dlg.OnRecordQueryResult(&e);
        EXPECT_EQ(dlg.m_nQueryIdle, 1) << requester;
        EXPECT_TRUE(bar.lines.empty()) << requester;
        EXPECT_EQ(view.Count("SelectPane(0)"), 0) << requester;
        EXPECT_TRUE(Posted(DORVAN_LOG_RECORD_QUERY).empty()) << requester;
    }
}

// A failed result whose code has no text says "Fail to query video", logs a
// failure, and a located query that fails still hands over to playing.
TEST_F(ProbeL16Query, FailedLocatedResultWithoutTextEndsTheLocatedQuery)
{
    const int64_t alarm = kQueryDay + 9 * kHour;
    ASSERT_EQ(dlg.StartRecordQuery(0, TRUE, alarm), 0);
    ASSERT_EQ(dlg.m_nLocatedSeq, dlg.m_nQuerySeq);
    const tagLogicMsg e = Answer(0, kCodeWithoutText);
    dlg.OnRecordQueryResult(&e);
    ASSERT_FALSE(bar.lines.empty());
    EXPECT_EQ(bar.lines.back().text, "Fail to query video");
    EXPECT_EQ(bar.lines.back().colour, 255);
    EXPECT_EQ(dlg.m_nQueryIdle, 1);
    const std::vector<tagLogicMsg> logs = Posted(DORVAN_LOG_RECORD_QUERY);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].GetInt(RecordQueryLogField::kFailed), 1);
    EXPECT_EQ(view.Count("PostToSelf(" + std::to_string(WM_USER + 528) + ",1,0)"), 1);
    EXPECT_EQ(dlg.m_nLocatedSeq, -1);
}

// The log line of a finished query names the result's record type with the
// log's own texts, the type code itself and the records now held.
TEST_F(ProbeL16Query, QueryLogNamesTheResultsRecordType)
{
    const struct
    {
        int16_t type;
        const char* text;
    } cases[] = {{3, "Dynamic Detect record"}, {5, "Card Record"}, {2, "Alarm Record"}, {9, ""}};
    for (const auto& c : cases) {
        DorvanClearPostedRequests(m_context->m_dorvan);
        dlg.m_panes[kPane].state = PANE_IDLE;
        ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
        const tagLogicMsg batch = Answer(1);
        dlg.OnRecordQueryResult(&batch);
        tagLogicMsg end = Answer(0);
        end.SetInt16(RecordSearchField::kResultType, c.type);
        dlg.OnRecordQueryResult(&end);
        const std::vector<tagLogicMsg> logs = Posted(DORVAN_LOG_RECORD_QUERY);
        ASSERT_EQ(logs.size(), 1u) << c.type;
        EXPECT_EQ(logs[0].GetInt16(RecordQueryLogField::kType), c.type);
        EXPECT_EQ(logs[0].GetInt(RecordQueryLogField::kCount), 1) << c.type;
        EXPECT_EQ(logs[0].GetInt64(RecordQueryLogField::kChannel), 1) << c.type;
        EXPECT_NE(logs[0].GetLongText().find(std::string("RecordType:") + c.text + " StartTime:"),
                  std::string::npos)
            << logs[0].GetLongText();
    }
}

// The record list's rows name each descriptor's source and type by the
// list's texts: 3 "Center", 1 "All", 2 "Device"; 7 "Lose", 8 "Cover",
// 4 "Manual", 9 (outside) "normal".
TEST_F(ProbeL16Query, ListRowsNameSourceAndTypeOfEachRecord)
{
    const struct
    {
        uint8_t source;
        uint8_t type;
        const char* sourceText;
        const char* typeText;
    } cases[] = {{3, 7, "Center", "Lose"}, {1, 8, "All", "Cover"}, {2, 4, "Device", "Manual"}, {2, 9, "Device", "normal"}};
    constexpr int kCount = 4;
    ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
    tagLogicMsg e = Answer(0);
    auto* infos = static_cast<RecordFileInfo*>(NewMemory(kCount * static_cast<int>(sizeof(RecordFileInfo))));
    for (int i = 0; i < kCount; ++i) {
        infos[i] = RecordFileInfo{};
        infos[i].source = cases[i].source;
        infos[i].recordType = cases[i].type;
        infos[i].beginTime = static_cast<uint32_t>(kQueryDay + (i + 1) * kHour);
        infos[i].endTime = infos[i].beginTime + 60;
        infos[i].fileLength = 500 + i;
    }
    e.SetInt(RecordSearchField::kBlock, static_cast<int32_t>(DorvanBlockHandle(infos)));
    e.SetInt(RecordSearchField::kCount, kCount);
    dlg.OnRecordQueryResult(&e);
    const tagLogicMsg end = Answer(0);
    dlg.OnRecordQueryResult(&end);
    ASSERT_EQ(view.rows.size(), static_cast<size_t>(kCount));
    for (int i = 0; i < kCount; ++i) {
        const std::vector<std::wstring>& row = view.rows[i];
        ASSERT_EQ(row.size(), 6u);
        EXPECT_EQ(row[0], std::to_wstring(i + 1));
        EXPECT_EQ(kavo::ToNarrow(row[3], CP_UTF8), cases[i].sourceText) << i;
        EXPECT_EQ(kavo::ToNarrow(row[4], CP_UTF8), cases[i].typeText) << i;
        EXPECT_EQ(row[5], std::to_wstring(500 + i));
        EXPECT_EQ(view.rowKeys[i], dlg.m_panes[kPane].entries[i].key);
    }
}

// A pane of the window with the stand-in's two recordings of D1 channel 0
// (08:00-09:00 and 10:00-10:10) loaded.
class ProbeL16Pane : public PlaybackQueryFixture
{
protected:
    void SetUp() override
    {
        PlaybackQueryFixture::SetUp();
        gateChannel.channelNumber = 0;
        dlg.m_panes[kPane].window = kWindow;
        ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), kPane);
        PumpAll();
        ASSERT_EQ(dlg.m_panes[kPane].state, PANE_LOADED);
        ASSERT_EQ(dlg.m_panes[kPane].entries.size(), 2u);
        DorvanClearPostedRequests(m_context->m_dorvan);
        bar.lines.clear();
    }

    void PumpAll()
    {
        DorvanRunPending(m_context->m_dorvan);
        std::vector<tagLogicMsg> events;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            events.swap(m_events);
        }
        for (tagLogicMsg& e : events) {
            switch (e.code) {
            case DORVAN_RECORD_SEARCH:
                dlg.OnRecordQueryResult(&e);
                break;
            case DORVAN_START_PLAYBACK:
                dlg.OnStartPlaybackResult(&e);
                break;
            case DORVAN_PAUSE_PLAYBACK:
                dlg.OnPauseResult(&e);
                break;
            case DORVAN_STOP_PLAYBACK:
                dlg.OnStopPlaybackResult(&e);
                break;
            case DORVAN_PLAY_PROGRESS:
                dlg.OnPlayProgress(e);
                break;
            default:
                break;
            }
        }
    }

    CPlayRecordList& Pane() { return dlg.m_panes[kPane]; }
    const PlayRecordEntry& Entry(int index) { return Pane().entries[index]; }

    kavo::CFrozenClock m_clock;
};

// The start time: inside the entry it is kept and sought once the stream
// runs; 0 or outside the entry no seek follows.
TEST_F(ProbeL16Pane, StartTimeInsideTheEntryIsSoughtOnceItPlays)
{
    const int64_t begin = Entry(0).info.beginTime;
    const int64_t end = Entry(0).info.endTime;
    const struct
    {
        int64_t time;
        bool seek;
    } cases[] = {{begin + 600, true}, {0, false}, {end + 600, false}};
    for (const auto& c : cases) {
        DorvanClearPostedRequests(m_context->m_dorvan);
        ASSERT_EQ(dlg.PlayRecord(kPane, Entry(0).key, c.time), 1) << c.time;
        const std::vector<tagLogicMsg> plays = Posted(DORVAN_START_PLAYBACK);
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].GetInt64(PlayRequestField::kStartTime), c.time);
        EXPECT_EQ(Pane().playPosition, c.seek ? c.time : 0) << c.time;
        PumpAll();
        ASSERT_EQ(Pane().state, PANE_PLAYING);
        const std::vector<tagLogicMsg> seeks = Posted(DORVAN_SEEK_PLAYBACK);
        ASSERT_EQ(seeks.size(), c.seek ? 1u : 0u) << c.time;
        if (c.seek) {
            EXPECT_EQ(seeks[0].GetInt(PaneRequestField::kSeekTime), static_cast<int32_t>(c.time));
            EXPECT_EQ(seeks[0].GetInt(PaneRequestField::kKey), Entry(0).key);
            EXPECT_EQ(seeks[0].GetInt(PaneRequestField::kPane), kWindow);
        }
        EXPECT_EQ(Pane().playPosition, 0);
        ASSERT_EQ(dlg.StopRecord(kPane, Pane().currentKey), 1);
        PumpAll();
    }
}

// Moving a pane: a centre file's families 1..7 move the player, every other
// vendor value asks the device service.
TEST_F(ProbeL16Pane, SeekGoesToTheDeviceServiceUnlessTheVendorIsAPlayerFamily)
{
    const int64_t begin = Entry(0).info.beginTime;
    const int64_t end = Entry(0).info.endTime;
    const struct
    {
        int vendor;
        size_t requests;
    } cases[] = {{-1, 1u}, {0, 1u}, {1, 0u}, {4, 0u}, {7, 0u}, {8, 1u}};
    for (const auto& c : cases) {
        DorvanClearPostedRequests(m_context->m_dorvan);
        Pane().vendor = c.vendor;
        Pane().playerPort = -1;
        EXPECT_EQ(dlg.SeekRecord(kPane, Entry(0).key, begin + 60, static_cast<int>(begin), static_cast<int>(end)), 1)
            << c.vendor;
        EXPECT_EQ(Posted(DORVAN_SEEK_PLAYBACK).size(), c.requests) << c.vendor;
    }
    Pane().vendor = -1;
    EXPECT_EQ(dlg.SeekRecord(4, Entry(0).key, begin + 60, static_cast<int>(begin), static_cast<int>(end)), -1);
}

// A failed play answer whose code has no text: "Playback video play error"
// as a failure, the pane back to loaded with the answer's key as current.
TEST_F(ProbeL16Pane, FailedPlayAnswerWithoutTextReturnsThePaneToLoaded)
{
    ASSERT_EQ(dlg.PlayRecord(kPane, Entry(0).key, 0), 1);
    tagLogicMsg e = MakeLogicMsg(DORVAN_START_PLAYBACK);
    e.SetInt16(PlayRequestField::kSequence, static_cast<int16_t>(Pane().playRequestId));
    e.SetInt16(PlayRequestField::kKey, static_cast<int16_t>(Entry(1).key));
    e.SetInt(PlayRequestField::kResult, kCodeWithoutText);
    e.SetInt(PlaybackField::kPlayPane, kWindow);
    dlg.OnStartPlaybackResult(&e);
    ASSERT_FALSE(bar.lines.empty());
    EXPECT_EQ(bar.lines.back().text, "Playback video play error");
    EXPECT_EQ(bar.lines.back().colour, 255);
    EXPECT_EQ(Pane().state, PANE_LOADED);
    EXPECT_EQ(Pane().currentKey, Entry(1).key);
    const std::vector<tagLogicMsg> logs = Posted(DORVAN_LOG_START_PLAYBACK);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].GetInt(PlaybackLogField::kFailed), 1);
    PumpAll();
}

// The sound level the pane keeps decides whether the started stream's sound
// is opened.
TEST_F(ProbeL16Pane, VolumeLevelOpensTheSoundOfTheStartedStream)
{
    for (int level : {0, 20}) {
        Pane().volumeLevel = level;
        Pane().soundOn = 0;
        ASSERT_EQ(dlg.PlayRecord(kPane, Entry(0).key, 0), 1) << level;
        PumpAll();
        ASSERT_EQ(Pane().state, PANE_PLAYING) << level;
        EXPECT_EQ(Pane().soundOn, level > 0 ? 1 : 0) << level;
        ASSERT_EQ(dlg.StopRecord(kPane, Pane().currentKey), 1);
        PumpAll();
        EXPECT_EQ(Pane().soundOn, 0);
        EXPECT_EQ(Pane().volumeLevel, 0);
    }
}

// The stop answer's result: 0 marks the entry played, a failure leaves it.
TEST_F(ProbeL16Pane, StopAnswerResultMarksTheEntryPlayedOnlyOnSuccess)
{
    for (int32_t result : {0, kCodeWithoutText}) {
        DorvanClearPostedRequests(m_context->m_dorvan);
        ASSERT_EQ(dlg.PlayRecord(kPane, Entry(1).key, 0), 1);
        PumpAll();
        ASSERT_EQ(Entry(1).playState, 2) << result;
        tagLogicMsg e = MakeLogicMsg(DORVAN_STOP_PLAYBACK);
        e.SetInt(PaneRequestField::kKey, Entry(1).key);
        e.SetInt(PlayRequestField::kResult, result);
        e.SetInt(PlaybackField::kPane, kWindow);
        dlg.OnStopPlaybackResult(&e);
        EXPECT_EQ(Entry(1).playState, result == 0 ? 4 : 2) << result;
        const std::vector<tagLogicMsg> logs = Posted(DORVAN_LOG_STOP_PLAYBACK);
        ASSERT_EQ(logs.size(), 1u) << result;
        EXPECT_EQ(logs[0].GetInt(PlaybackLogField::kFailed), result == 0 ? 0 : 1) << result;
        ASSERT_EQ(dlg.StopRecord(kPane, Pane().currentKey), 1);
        PumpAll();
    }
}

// Switching a playing pane: refused for another expected key, a fifth pane,
// a disabled pane; a missing key is "Cann't find playback video" (no first
// entry in its place); a switch keeps the entries' play states.
TEST_F(ProbeL16Pane, SwitchingFollowsTheExpectedKeyAndTheExactKey)
{
    ASSERT_EQ(dlg.PlayRecord(kPane, Entry(0).key, 0), 1);
    PumpAll();
    ASSERT_EQ(Entry(0).playState, 2);
    const int current = Pane().currentKey;
    const int64_t inSecond = static_cast<int64_t>(Entry(1).info.beginTime) + 60;
    const struct
    {
        const char* name;
        int expected;
        int pane;
        int enabled;
        int key;
        int result;
        const char* told;
    } cases[] = {
        {"another expected key", current + 1, kPane, 1, Entry(1).key, -1, nullptr},
        {"fifth pane", current, 4, 1, Entry(1).key, -1, nullptr},
        {"disabled pane", current, kPane, 0, Entry(1).key, -1, nullptr},
        {"missing key", current, kPane, 1, 65000, -1, "Cann't find playback video"},
    };
    for (const auto& c : cases) {
        bar.lines.clear();
        DorvanClearPostedRequests(m_context->m_dorvan);
        Pane().enabled = c.enabled;
        EXPECT_EQ(dlg.PlayRecordFrom(c.expected, c.pane, c.key, inSecond), c.result) << c.name;
        EXPECT_TRUE(Posted(DORVAN_START_PLAYBACK).empty()) << c.name;
        if (c.told) {
            ASSERT_FALSE(bar.lines.empty()) << c.name;
            EXPECT_EQ(bar.lines.back().text, c.told);
        } else {
            EXPECT_TRUE(bar.lines.empty()) << c.name;
        }
    }
    Pane().enabled = 1;
    ASSERT_EQ(Pane().currentKey, current);

    DorvanClearPostedRequests(m_context->m_dorvan);
    ASSERT_EQ(dlg.PlayRecordFrom(current, kPane, Entry(1).key, inSecond), 1);
    const std::vector<tagLogicMsg> plays = Posted(DORVAN_START_PLAYBACK);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].GetInt16(PlayRequestField::kKey), static_cast<int16_t>(Entry(1).key));
    EXPECT_EQ(plays[0].GetInt64(PlayRequestField::kStartTime), inSecond);
    EXPECT_EQ(Pane().state, PANE_PLAYING);
    EXPECT_EQ(Pane().currentKey, Entry(1).key);
    EXPECT_EQ(Pane().playPosition, inSecond);
    EXPECT_EQ(Entry(0).playState, 2) << "play states are not reset by a switch";
    PumpAll();
}

// A centre file's maker tag chooses the pane's vendor and the decoder
// family; another tag leaves the vendor and opens family 0. No
// device-service play request goes out for a centre file.
TEST_F(ProbeL16Pane, MakerTagOfACentreFileChoosesTheVendor)
{
    const struct
    {
        const char* tag;
        int vendor;
        int family;
    } cases[] = {{"dahua", 1, 1}, {"hik", 2, 2},  {"zl", 3, 3},    {"xm", 4, 11}, {"bk", 5, 12},
                 {"qy", 6, 15},   {"tvt", 7, 15}, {"hikv", -1, 0}, {"", -1, 0}};
    for (const auto& c : cases) {
        dlg.ClearPaneRecords(kPane);
        Pane().vendor = -1;
        Pane().playerPort = -1;
        Pane().window = kWindow;
        RecordFileInfo info{};
        info.source = 3;
        info.recordType = 6;
        info.beginTime = static_cast<uint32_t>(kQueryDay + 8 * kHour);
        info.endTime = info.beginTime + 1800;
        std::snprintf(info.fileName, sizeof(info.fileName), "%s", c.tag);
        std::snprintf(info.filePath, sizeof(info.filePath), "%s/none.dav", m_folder.string().c_str());
        dlg.FillPaneRecords(kPane, &info, 1, 0, "D1", 0);
        ASSERT_EQ(Pane().entries.size(), 1u) << c.tag;
        Pane().state = PANE_LOADED;
        DorvanClearPostedRequests(m_context->m_dorvan);
        ASSERT_EQ(dlg.PlayRecord(kPane, Entry(0).key, 0), 1) << c.tag;
        EXPECT_EQ(Pane().vendor, c.vendor) << c.tag;
        ASSERT_GE(Pane().playerPort, 0) << c.tag;
        EXPECT_EQ(CKavoMPlayer::Instance(false)->GetPortFamily(Pane().playerPort), c.family) << c.tag;
        EXPECT_TRUE(Posted(DORVAN_START_PLAYBACK).empty()) << c.tag;
        EXPECT_EQ(Pane().state, PANE_PLAYING) << c.tag;
        dlg.StopRecord(kPane, Pane().currentKey);
        PumpAll();
    }
}

// The play command on the current pane: a ready pane starts the entry
// covering the selected time from that time (the first entry when none
// covers it); a paused pane restarts the covering entry from its begin.
TEST_F(ProbeL16Pane, PlayCommandFollowsThePaneState)
{
    const int64_t inSecond = static_cast<int64_t>(Entry(1).info.beginTime) + 60;
    const int64_t uncovered = kQueryDay + 12 * kHour;
    const struct
    {
        const char* name;
        bool paused;
        int64_t selected;
        int entry;
        int64_t sentTime;
    } cases[] = {
        {"ready, covered", false, inSecond, 1, inSecond},
        {"ready, uncovered", false, uncovered, 0, uncovered},
        {"paused, covered", true, inSecond, 1, 0},
    };
    for (const auto& c : cases) {
        if (c.paused) {
            ASSERT_EQ(dlg.PlayRecord(kPane, Entry(1).key, 0), 1);
            PumpAll();
            ASSERT_EQ(dlg.PauseRecord(kPane), 1);
            PumpAll();
            ASSERT_EQ(Pane().state, PANE_PAUSED) << c.name;
        }
        // The selected time: the month grid's date with the time bar's cursor.
        const std::time_t t = static_cast<std::time_t>(c.selected);
        std::tm local{};
        gmtime_r(&t, &local);
        dlg.m_MonthGrid.SetDate(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
        dlg.m_TimeBar.SetWidths(701);
        dlg.m_TimeBar.SetHour(local.tm_hour, local.tm_min);
        dlg.m_TimeBar.SetMinute(local.tm_min, local.tm_sec);
        ASSERT_EQ(dlg.GetSelectedTime(1), c.selected) << c.name;
        DorvanClearPostedRequests(m_context->m_dorvan);
        dlg.OnPlay();
        const std::vector<tagLogicMsg> plays = Posted(DORVAN_START_PLAYBACK);
        ASSERT_EQ(plays.size(), 1u) << c.name;
        EXPECT_EQ(plays[0].GetInt16(PlayRequestField::kKey), static_cast<int16_t>(Entry(c.entry).key)) << c.name;
        EXPECT_EQ(plays[0].GetInt64(PlayRequestField::kStartTime), c.sentTime) << c.name;
        PumpAll();
        ASSERT_EQ(dlg.StopRecord(kPane, Pane().currentKey), 1);
        PumpAll();
    }
}

// Filling a pane: end times compare unsigned against the minimum end, and a
// repeated record is dropped only when every compared field is equal.
TEST_F(ProbeL16Query, FillKeepsLateEndsAndDropsOnlyExactRepeats)
{
    RecordFileInfo base{};
    base.source = 2;
    base.recordType = 6;
    base.beginTime = 0x8FFFF000u;
    base.endTime = 0x90000000u;
    base.fileLength = 100;
    std::snprintf(base.fileName, sizeof(base.fileName), "%s", "a.dav");
    RecordFileInfo infos[6] = {base, base, base, base, base, base};
    infos[1].fileLength = 101;                 // differs: kept
    infos[2].source = 3;                        // differs: kept
    std::snprintf(infos[3].fileName, sizeof(infos[3].fileName), "%s", "b.dav");   // differs: kept
    infos[5].beginTime = 1;                     // ends before the minimum end: dropped
    infos[5].endTime = 5;
    dlg.FillPaneRecords(kPane, infos, 6, 1, "D1", 100);
    const CPlayRecordList& pane = dlg.m_panes[kPane];
    EXPECT_EQ(pane.state, PANE_LOADED);
    ASSERT_EQ(pane.entries.size(), 4u);
    EXPECT_EQ(pane.entries[0].info.fileLength, 100);
    EXPECT_EQ(pane.entries[1].info.fileLength, 101);
    EXPECT_EQ(pane.entries[2].info.source, 3);
    EXPECT_STREQ(pane.entries[3].info.fileName, "b.dav");
    for (const PlayRecordEntry& e : pane.entries) {
        EXPECT_EQ(e.channel, 1);
        EXPECT_STREQ(e.deviceId, "D1");
        EXPECT_EQ(e.playState, 1);
    }
}

} // namespace

namespace {

// The full-time flag of the lookups: set, the given time is compared as it
// is; clear, only its time of day counts, placed on the entry's date.
TEST(ProbeL16RecordList, FullTimeFlagDecidesWhetherTheDateCounts)
{
    const int64_t begin = kQueryDay + 8 * kHour;     // 08:00 to 09:00 UTC
    RecordFileInfo info{};
    info.source = 2;
    info.recordType = 3;
    info.beginTime = static_cast<uint32_t>(begin);
    info.endTime = static_cast<uint32_t>(begin + kHour);
    CPlayRecordList list;
    list.MergeRecords(&info, 1, 1, "D1", 0);
    list.day = 9584;
    const struct
    {
        const char* name;
        int64_t time;
        BOOL fullTime;
        int from;
        int at;
        int64_t located;                              // -1: none
    } cases[] = {
        {"next day 08:30, full", begin + kDay + 1800, TRUE, -1, -1, -1},
        {"next day 08:30, time of day", begin + kDay + 1800, FALSE, -1, 1, begin + 1800},
        {"day before 07:00, full", begin - kDay - kHour, TRUE, 1, -1, begin},
        {"day before 07:00, time of day", begin - kDay - kHour, FALSE, 1, -1, begin},
        {"next day 07:00, full", begin + kDay - kHour, TRUE, -1, -1, -1},
        {"next day 07:00, time of day", begin + kDay - kHour, FALSE, 1, -1, begin},
    };
    ScopedTimeZone zone("UTC");
    for (const auto& c : cases) {
        PlayRecordEntry e;
        EXPECT_EQ(list.FindEntryFrom(c.time, &e, c.fullTime), c.from) << c.name;
        EXPECT_EQ(list.FindEntryAt(c.time, &e, c.fullTime), c.at) << c.name;
        __time64_t t = c.time;
        EXPECT_EQ(list.LocateEntry(&t, &e, c.fullTime), c.located < 0 ? -1 : 1) << c.name;
        if (c.located >= 0)
            EXPECT_EQ(t, c.located) << c.name;
    }
}

} // namespace

namespace {

// A 30-second centre file of the IPC camera "Lobby" found on the platform.
class ProbeL16Centre : public PlaybackQueryFixture
{
protected:
    void SetUp() override
    {
        PlaybackQueryFixture::SetUp();
        view.node = &lobby;
        view.parent = nullptr;
        view.source = 3;
        view.firstDate = kCentreStart - kHour;
        view.secondDate = kCentreStart + kHour;
        dlg.m_panes[kPane].window = kWindow;
        ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), kPane);
        Pump();
        ASSERT_EQ(dlg.m_panes[kPane].entries.size(), 1u);
        DorvanClearPostedRequests(m_context->m_dorvan);
    }
    CPlayRecordList& P() { return dlg.m_panes[kPane]; }
    int Key() { return P().entries[0].key; }

    kavo::CFrozenClock m_clock;
};

// On the player the start time becomes a position of (T - begin) x 100 /
// (end - begin) percent, truncated; the pane's sound level decides whether
// the port shares the sound; a seek sets the position the same way.
TEST_F(ProbeL16Centre, StartTimeAndSoundLevelReachThePlayer)
{
    CKavoMPlayer* player = CKavoMPlayer::Instance(false);
    const struct
    {
        int64_t offset;          // from the file's begin; -1: time 0
        int level;
        float position;
        bool sound;
    } cases[] = {{-1, 0, 0.0f, false}, {15, 20, 0.50f, true}, {10, 0, 0.33f, false}};
    for (const auto& c : cases) {
        P().volumeLevel = c.level;
        const int64_t t = c.offset < 0 ? 0 : kCentreStart + c.offset;
        ASSERT_EQ(dlg.PlayRecord(kPane, Key(), t), 1) << c.offset;
        ASSERT_GE(P().playerPort, 0);
        EXPECT_NEAR(player->GetPlayPos(P().playerPort), c.position, 0.005) << c.offset;
        EXPECT_EQ(player->IsSoundShared(P().playerPort) != FALSE, c.sound) << c.offset;
        EXPECT_EQ(P().soundOn, c.sound ? 1 : 0) << c.offset;
        EXPECT_EQ(dlg.SeekRecord(kPane, Key(), kCentreStart + 20, static_cast<int>(kCentreStart),
                                 static_cast<int>(kCentreStart + kCentreSeconds)),
                  1);
        EXPECT_NEAR(player->GetPlayPos(P().playerPort), 0.66f, 0.005) << c.offset;
        EXPECT_TRUE(Posted(DORVAN_SEEK_PLAYBACK).empty());
        ASSERT_EQ(dlg.StopRecord(kPane, P().currentKey), 1);
        EXPECT_EQ(P().vendor, -1);
        EXPECT_EQ(P().playerPort, -1);
        EXPECT_EQ(P().fileOpen, 0);
    }
}

} // namespace
