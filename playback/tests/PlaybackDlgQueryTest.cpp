/*
 * Checks the playback window's record search from the operator's choices to the filled list.
 * StartRecordQuery reads node, source, type and dates from the view, picks one of four panes,
 * posts a DORVAN_RECORD_SEARCH and returns the pane, or -1 when it refuses. OnRecordQueryResult
 * merges the batches into that pane until one without records ends the search, then shows the rows
 * and posts a log line. m_nQueryIdle is 0 while an answer is awaited, m_nQuerySeq ties an answer
 * to its request, and m_nLocatedSeq marks a search that goes on to playing.
 */
#include "playback/tests/PlaybackQueryFixture.h"
#include "platform/testing/WinTest.h"

#include "core/base/SharedUtils.h"
#include "platform/dorvan/detail/DorvanCodes.h"
#include "platform/win/Clock.h"
#include "testsupport/TestContext.h"

#include <filesystem>

namespace playbacktest {
namespace {

// These texts are matched against the lines the message bar received, so they must agree with the
// window's own wording.
constexpr const char* kSelectChannel = "Please select which channel to query";
constexpr const char* kWindowUsed = "The video window has been used";
constexpr const char* kFinished = "Finish querying playback video";
constexpr const char* kNoPlayback = "No playback video";

struct NodeCase
{
    const char* name;
    int node;                  // 0 channel of D1, 1 "IPC" device, 2 "DVR" device, 3 department, -1 none
    bool withParent;
    bool selected;
    int expectedChannel;       // -1: refused
    const char* deviceId;
};

// A channel is accepted with its device as parent and refused without it. An IPC device can be
// chosen directly and is asked for channel 0, while a DVR device needs one of its channels chosen.
const NodeCase kNodeCases[] = {
    {"ChannelOfADevice", 0, true, true, 1, "D1"},
    {"IpcDeviceQueriesChannelZero", 1, false, true, 0, "D2"},
    {"OtherDeviceIsRefused", 2, false, true, -1, nullptr},
    {"DepartmentIsRefused", 3, false, true, -1, nullptr},
    {"ChannelWithoutItsDeviceIsRefused", 0, false, true, -1, nullptr},
    {"NothingSelectedIsRefused", -1, false, false, -1, nullptr},
};

class QueryNodeKinds : public PlaybackQueryFixture, public testing::WithParamInterface<NodeCase>
{
};

TEST_P(QueryNodeKinds, ChooseTheChannelOrAreRefused)
{
    const NodeCase& c = GetParam();
    // The order matches NodeCase::node: 0 is the channel, 1 lobby, 2 gate and 3 the department.
    // gate is also the parent handed over with the channel.
    IFLXmlNode* nodes[] = {&gateChannel, &lobby, &gate, &department};
    view.selected = c.selected;
    view.node = c.node >= 0 ? nodes[c.node] : nullptr;
    view.parent = c.withParent ? &gate : nullptr;
    if (c.node == 2)
        view.node = &gate;

    const int pane = dlg.StartRecordQuery(0, FALSE, 0);
    const std::vector<tagLogicMsg> queries = Posted(DORVAN_RECORD_SEARCH);
    // A refusal gives its message and nothing else: no request is posted and m_nQueryIdle stays 1,
    // as no answer will come to set it back.
    if (c.expectedChannel < 0) {
        EXPECT_EQ(pane, -1);
        EXPECT_TRUE(queries.empty());
        EXPECT_EQ(bar.Count(kSelectChannel), 1);
        EXPECT_EQ(dlg.m_nQueryIdle, 1);
        return;
    }
    EXPECT_EQ(pane, 0);
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].GetInt(RecordSearchField::kChannel), c.expectedChannel);
    EXPECT_EQ(queries[0].GetDeviceId(), c.deviceId);
    EXPECT_EQ(queries[0].GetInt16(RecordSearchField::kSequence), dlg.m_nQuerySeq);
    // The low two bits of the routing value hold the requester, 1 for the playback window. The
    // bits above them hold the day.
    EXPECT_EQ(queries[0].GetInt16(RecordSearchField::kRouting) & 3, 1);
    EXPECT_EQ(dlg.m_nQueryIdle, 0);
    EXPECT_EQ(view.Count("UpdateStatusText(1)"), 1);
}

INSTANTIATE_TEST_SUITE_P(Nodes, QueryNodeKinds, testing::ValuesIn(kNodeCases),
                         [](const testing::TestParamInfo<NodeCase>& info) { return info.param.name; });

struct PaneCase
{
    const char* name;
    int states[4];
    int matchingPane;          // pane already holding D1 channel 1, -1 none
    int currentPane;
    int expectedPane;
    bool expectStop;
};

// States 3 and 4 count as busy and 2 as free. A pane already holding the channel comes before the
// current pane, even if it plays and has to be stopped first. Otherwise the search starts at the
// current pane and goes round: with {2, 4, 3, 3} from pane 2 it passes 2 and 3 and takes 0. A
// current pane of 5 is refused although none of the four is busy.
const PaneCase kPaneCases[] = {
    {"SameChannelPlayingIsStoppedAndReused", {2, 2, 3, 2}, 2, 0, 2, true},
    {"SameChannelIdleIsReused", {3, 2, 2, 2}, 1, 0, 1, false},
    {"FirstIdlePaneFromTheCurrentOne", {2, 3, 2, 2}, -1, 1, 2, false},
    {"CycleWrapsAfterTheLastPane", {2, 4, 3, 3}, -1, 2, 0, false},
    {"FourBusyPanes", {3, 4, 3, 4}, -1, 1, -1, false},
    {"CurrentPaneOutsideThePanes", {1, 1, 1, 1}, -1, 5, -1, false},
};

class QueryPaneChoice : public PlaybackQueryFixture, public testing::WithParamInterface<PaneCase>
{
};

TEST_P(QueryPaneChoice, PicksThePane)
{
    const PaneCase& c = GetParam();
    for (int i = 0; i < 4; ++i)
        dlg.m_panes[i].state = c.states[i];
    // D1 channel 1 is what the view's chosen node asks for, so this makes the pane the one that
    // already holds the channel.
    if (c.matchingPane >= 0) {
        SetField(dlg.m_panes[c.matchingPane].deviceId, "D1");
        dlg.m_panes[c.matchingPane].channel = 1;
    }
    dlg.m_nCurPane = c.currentPane;

    EXPECT_EQ(dlg.StartRecordQuery(0, FALSE, 0), c.expectedPane);
    // Without a matching pane the text names pane -1, and the expected count is 0. When no pane
    // can be had, the message takes the place of the request, so the two counts below are
    // opposites.
    EXPECT_EQ(view.Count("StopPanePlayback(" + std::to_string(c.matchingPane) + ")"), c.expectStop ? 1 : 0);
    EXPECT_EQ(bar.Count(kWindowUsed), c.expectedPane < 0 ? 1 : 0);
    EXPECT_EQ(Posted(DORVAN_RECORD_SEARCH).size(), c.expectedPane < 0 ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Panes, QueryPaneChoice, testing::ValuesIn(kPaneCases),
                         [](const testing::TestParamInfo<PaneCase>& info) { return info.param.name; });

using QueryResults = PlaybackQueryFixture;

TEST_F(QueryResults, BatchesAreMergedIntoOneListShownOnceWithOneLogLine)
{
    ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
    // Two batches bring 5 and 3 records, and the answer with none ends the search. Without it the
    // window would go on waiting and the rows would not be shown.
    for (int count : {5, 3, 0}) {
        const tagLogicMsg e = Answer(count);
        dlg.OnRecordQueryResult(&e);
    }
    EXPECT_EQ(dlg.m_panes[0].entries.size(), 8u);
    EXPECT_EQ(dlg.m_panes[0].day, 9584);
    EXPECT_EQ(dlg.m_nQueryIdle, 1);
    EXPECT_EQ(bar.Count(kFinished), 1);
    EXPECT_EQ(view.Count("SetRecordListRedraw(0)"), 1) << "the list is shown once";
    ASSERT_EQ(view.rows.size(), 8u);
    // The columns are row number, start, end, source, type and file length.
    EXPECT_EQ(view.rows[0], (std::vector<std::wstring>{L"1", L"01:00:00", L"01:30:00", L"Device", L"normal", L"1000"}));
    EXPECT_EQ(view.rowKeys[7], dlg.m_panes[0].entries[7].key);
    EXPECT_EQ(view.Count("UpdateStatusText(1)"), 3) << "sent, then two batches still outstanding";
    EXPECT_EQ(view.calls.back(), "UpdateStatusText(0)");

    const std::vector<tagLogicMsg> logs = Posted(DORVAN_LOG_RECORD_QUERY);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].GetInt(RecordQueryLogField::kFailed), 0);
    EXPECT_EQ(logs[0].GetInt(RecordQueryLogField::kCount), 8);
    EXPECT_EQ(logs[0].GetInt64(RecordQueryLogField::kChannel), 1);
    EXPECT_EQ(logs[0].GetDeviceId(), "D1");
    // A whole-day search begins 30 seconds after midnight and ends at 23:59:59. RecordNum counts
    // the 5 + 3 records now in the pane, not those of the last answer.
    EXPECT_EQ(logs[0].GetLongText(), "record querySuccess Device:Nothing Channel:Nothing RecordType:All record source "
                                     "StartTime:2026-03-29-00-00-30 EndTime:2026-03-29-23-59-59 RecordNum:8");
}

TEST_F(QueryResults, OnlyAnEmptyAnswerReportsNoPlayback)
{
    ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
    // An answer without records ends a search in either case; here nothing came before it, so the
    // message is about no playback instead of a finished query.
    const tagLogicMsg e = Answer(0);
    dlg.OnRecordQueryResult(&e);
    EXPECT_EQ(bar.Count(kNoPlayback), 1);
    EXPECT_EQ(bar.Count(kFinished), 0);
    EXPECT_TRUE(view.rows.empty());
    EXPECT_EQ(Posted(DORVAN_LOG_RECORD_QUERY).size(), 1u);
}

TEST_F(QueryResults, StaleAnswerIsFreedAndChangesNothing)
{
    ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
    const size_t callsBefore = view.calls.size();
    const tagDorvanBlockCounts before = DorvanBlockCounts();
    // The number must differ from the one now awaited: 11 is used unless that is the current one,
    // and then 12.
    const tagLogicMsg stale = Answer(4, 0, dlg.m_nQuerySeq == 11 ? 12 : 11);
    dlg.OnRecordQueryResult(&stale);
    const tagDorvanBlockCounts after = DorvanBlockCounts();
    // The handler owns the record block an answer carries, so it has to free it even when it drops
    // the answer, or each late answer would leak one.
    EXPECT_EQ(after.freed - before.freed, 1u);
    EXPECT_TRUE(dlg.m_panes[0].entries.empty());
    EXPECT_EQ(view.calls.size(), callsBefore);
    EXPECT_TRUE(bar.lines.empty());
    EXPECT_EQ(dlg.m_nQueryIdle, 0) << "the query is still outstanding";
    EXPECT_TRUE(Posted(DORVAN_LOG_RECORD_QUERY).empty());
}

TEST_F(QueryResults, FailedAnswerShowsTheErrorTextAndLogsAFailure)
{
    ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
    // The second argument is the result code. A failure ends the search at once, without a further
    // empty answer, and its log line carries kFailed 1.
    const tagLogicMsg e = Answer(0, kDorvanNoRight);
    dlg.OnRecordQueryResult(&e);
    ASSERT_EQ(bar.lines.size(), 1u);
    EXPECT_EQ(bar.lines[0].colour, 255);
    EXPECT_FALSE(bar.lines[0].text.empty());
    EXPECT_EQ(dlg.m_nQueryIdle, 1);
    const std::vector<tagLogicMsg> logs = Posted(DORVAN_LOG_RECORD_QUERY);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].GetInt(RecordQueryLogField::kFailed), 1);
    EXPECT_NE(logs[0].GetLongText().find("record queryFail "), std::string::npos);
}

TEST_F(QueryResults, AnswerOfAnotherRequesterEndsTheWaitOnly)
{
    ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
    // The fourth argument is the requester. 2 is not the playback window, so the window stops
    // waiting but shows and logs nothing.
    const tagLogicMsg e = Answer(0, 0, -1, 2);
    dlg.OnRecordQueryResult(&e);
    EXPECT_EQ(dlg.m_nQueryIdle, 1);
    EXPECT_TRUE(bar.lines.empty());
    EXPECT_TRUE(Posted(DORVAN_LOG_RECORD_QUERY).empty());
}

TEST_F(QueryResults, LocatedQueryPlaysFromItsBeginOnceFinished)
{
    const __time64_t at = kQueryDay + 9 * kHour;
    ASSERT_EQ(dlg.StartRecordQuery(0, TRUE, at), 0);
    // With a time given, the stretch asked for is the 120 seconds up to it, and its start is kept
    // in m_tLocatedBegin.
    EXPECT_EQ(dlg.m_tLocatedBegin, at - 120);
    const std::vector<tagLogicMsg> queries = Posted(DORVAN_RECORD_SEARCH);
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].GetInt(RecordSearchField::kBegin), static_cast<int32_t>(at - 120));
    EXPECT_EQ(queries[0].GetInt(RecordSearchField::kEnd), static_cast<int32_t>(at));
    for (int count : {2, 0}) {
        const tagLogicMsg e = Answer(count);
        dlg.OnRecordQueryResult(&e);
    }
    // 1552 is WM_USER + 528, which the window posts to itself once the empty answer has ended the
    // search. m_nLocatedSeq then returns to -1, so a later plain search is not taken for a located
    // one.
    EXPECT_EQ(view.Count("PostToSelf(1552,1,0)"), 1);
    EXPECT_EQ(dlg.m_nLocatedSeq, -1);
}

// The stand-in answers a whole-day query for a device channel and one for a
// centre channel; each pane gets its records and each query one log line.
TEST_F(QueryResults, WholeDayQueriesOfADeviceAndACentreChannelFillTwoPanes)
{
    view.node = &gateChannel;
    gateChannel.channelNumber = 0;
    ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
    // Pump lets the answers to the posted request arrive by themselves, where other tests build
    // them and call OnRecordQueryResult directly.
    Pump();
    ASSERT_EQ(dlg.m_panes[0].entries.size(), 2u) << "the day before is not asked for";
    EXPECT_EQ(dlg.m_panes[0].entries[0].info.beginTime, static_cast<uint32_t>(kQueryDay + 8 * kHour));
    EXPECT_EQ(dlg.m_panes[0].entries[1].info.recordType, 3);
    EXPECT_EQ(dlg.m_panes[0].entries[1].type, 4);
    EXPECT_EQ(view.rows.size(), 2u);

    // Pane 0 now holds another channel's records, so the second search starts from pane 1, which
    // is still free. lobby is a device chosen directly and needs no parent.
    dlg.m_nCurPane = 1;
    view.node = &lobby;
    view.parent = nullptr;
    view.source = 3;
    ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 1);
    Pump();
    ASSERT_EQ(dlg.m_panes[1].entries.size(), 1u);
    const RecordFileInfo& centre = dlg.m_panes[1].entries[0].info;
    EXPECT_EQ(centre.source, 3);
    EXPECT_STREQ(centre.fileName, "hik");
    EXPECT_TRUE(std::filesystem::exists(centre.filePath));
    // The view now holds the rows of pane 1 alone, although pane 0 keeps its own two entries: the
    // shown list is that of the search finished last.
    EXPECT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0][3], L"Center");

    EXPECT_EQ(bar.Count(kFinished), 2);
    const std::vector<tagLogicMsg> logs = Posted(DORVAN_LOG_RECORD_QUERY);
    // Posted requests were not cleared in between, so both log lines are here, in the order the
    // searches ended.
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].GetInt(RecordQueryLogField::kCount), 2);
    EXPECT_EQ(logs[1].GetInt(RecordQueryLogField::kCount), 1);
    EXPECT_EQ(logs[1].GetDeviceId(), "D2");
}

// The record list is painted by the list itself, in the skin's cell colours.
TEST_F(QueryResults, TheRecordListPaintsItsRowsInItsOwnTextColour)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 1024, 720), nullptr, 0));
    ASSERT_TRUE(dlg.Create(&host));
    dlg.m_RecordList.ShowWindow(SW_SHOW);
    // The colour is one that stands out, since the scan counts exact matches. Blended edges of the
    // digits do not count, so a single full pixel is enough to pass.
    dlg.m_RecordList.m_clrText = RGB(250, 10, 10);
    dlg.m_RecordList.InsertItem(0, L"8888");
    const kavo::test::CGrabbedImage image = kavo::test::Grab(dlg.m_RecordList.GetSafeHwnd());
    CRect client;
    dlg.m_RecordList.GetClientRect(&client);
    int text = 0;
    for (int y = client.top; y < client.bottom; ++y)
        for (int x = client.left; x < client.right; ++x)
            text += image.Pixel(x, y) == RGB(250, 10, 10);
    EXPECT_GT(text, 0);
    // The dialog's window goes before its host, which would otherwise take it down along with
    // itself.
    dlg.DestroyWindow();
    host.DestroyWindow();
}

using QueryRequests = PlaybackQueryFixture;

// The first date may be the later one: the stretch runs from the earlier to
// the later, and the answer is still routed to the first date's day.
TEST_F(QueryRequests, TwoDatesAreAskedInEitherOrderAndRoutedByTheFirstDay)
{
    // The first date is 29 March at 16:00 UTC and the second 28 March at 14:00, so the request
    // must swap them to get a begin before its end.
    view.firstDate = kQueryDay + 16 * kHour;
    view.secondDate = kQueryDay - kDay + 14 * kHour;
    ASSERT_EQ(dlg.StartRecordQuery(1, FALSE, 0), 0);
    const std::vector<tagLogicMsg> queries = Posted(DORVAN_RECORD_SEARCH);
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].GetInt(RecordSearchField::kBegin), static_cast<int32_t>(view.secondDate));
    EXPECT_EQ(queries[0].GetInt(RecordSearchField::kEnd), static_cast<int32_t>(view.firstDate));
    // For day 9584 the value is 9584 * 4 + 1 = 38337, above the 32767 an int16 can hold, so
    // GetInt16 gives a negative number. Both sides are cast to uint16_t so that the same bits
    // compare equal.
    EXPECT_EQ(static_cast<uint16_t>(queries[0].GetInt16(RecordSearchField::kRouting)),
              static_cast<uint16_t>((DaysSince2000(view.firstDate) << 2) | 1));
}

// Going to playback without an alarm time looks back from now by the
// operator's setting.
TEST_F(QueryRequests, ALocatedQueryWithoutATimeTakesTheSettingsMinutesBeforeNow)
{
    // The time is read here and again by the window, and the frozen clock keeps the two equal. A
    // setting of 5 minutes gives now - 300; the fixed 120 seconds are for searches with a time
    // given.
    kavo::CFrozenClock frozen;
    const int64_t now = kavo::CClock::NowMs() / 1000;
    view.goToPlaybackBefore = 5;
    ASSERT_EQ(dlg.StartRecordQuery(0, TRUE, 0), 0);
    const std::vector<tagLogicMsg> queries = Posted(DORVAN_RECORD_SEARCH);
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].GetInt(RecordSearchField::kBegin), static_cast<int32_t>(now - 300));
    EXPECT_EQ(queries[0].GetInt(RecordSearchField::kEnd), static_cast<int32_t>(now));
    EXPECT_EQ(dlg.m_tLocatedBegin, now - 300);
}

TEST_F(QueryRequests, NoSourceOrTypeChoiceRefusesWithoutAMessage)
{
    view.source = -1;
    EXPECT_EQ(dlg.StartRecordQuery(0, FALSE, 0), -1);
    // The source is made valid again, so that the second refusal is due to the type alone.
    view.source = 2;
    view.type = -1;
    EXPECT_EQ(dlg.StartRecordQuery(0, FALSE, 0), -1);
    EXPECT_TRUE(bar.lines.empty());
    EXPECT_TRUE(Posted(DORVAN_RECORD_SEARCH).empty());
}

// Clearing a pane leaves it idle at normal speed; indexes outside the four
// panes change nothing.
TEST_F(QueryResults, AClearedPaneIsIdleAtNormalSpeed)
{
    ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
    const tagLogicMsg e = Answer(2);
    dlg.OnRecordQueryResult(&e);
    CPlayRecordList& pane = dlg.m_panes[0];
    ASSERT_FALSE(pane.entries.empty());
    // Key and speed are given values an idle pane does not have, so that the clearing shows: the
    // key must return to 0 and the step from 12 to 10.
    pane.currentKey = pane.entries[0].key;
    pane.speedStep = 12;
    dlg.ClearPaneRecords(0);
    EXPECT_TRUE(pane.entries.empty());
    EXPECT_EQ(pane.state, PANE_IDLE);
    EXPECT_EQ(pane.currentKey, 0);
    EXPECT_EQ(pane.speedStep, 10);
    // 4 and -1 are the nearest indexes outside panes 0 to 3. Filling pane -1 answers 1, and as the
    // index is refused, the null records with a count of 0 do not matter.
    dlg.ClearPaneRecords(4);
    dlg.ClearPaneRecords(-1);
    EXPECT_EQ(dlg.FillPaneRecords(-1, nullptr, 0, 1, "D1", 0), 1);
}

} // namespace
using QueryInputs = PlaybackQueryFixture;

constexpr int kQueryPane = 0;
// A result code with no error text of its own, which makes the window fall back on its general
// one.
constexpr int32_t kCodeWithoutText = 987654;

// The operator's source and type choices are what the request asks for.
TEST_F(QueryInputs, SourceAndTypeChoicesAreSentAsChosen)
{
    const struct
    {
        int source;
        int type;
    } cases[] = {{2, 1}, {3, 2}, {3, 3}, {2, 5}, {3, 6}};
    for (const auto& c : cases) {
        // No answer comes between the rounds, yet each new search is accepted and lands in pane 0
        // again. Clearing the posted requests keeps the count at one per round.
        DorvanClearPostedRequests(StandIn(*m_context));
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
TEST_F(QueryInputs, StretchFollowsSecondDateLocatedAndTimeInLocalTime)
{
    // In a zone string of this form the sign is reversed: CST-8 is eight hours ahead of UTC. Local
    // midnight of 29 March is therefore 16:00 UTC on the 28th.
    ScopedTimeZone zone("CST-8");
    kavo::CFrozenClock frozen;
    const int64_t now = kavo::CClock::NowMs() / 1000;
    const int64_t localMidnight = kQueryDay - 8 * kHour;   // 2026-03-29 00:00 at UTC+8
    const int64_t alarm = kQueryDay + 3 * kHour + 17;
    // 14:00 UTC is 22:00 local time, still day 9584, while 20:00 UTC is already 04:00 on the 30th,
    // so day 9585 although the UTC date is the same. The setting counts minutes: 60 gives 3600
    // seconds before now, and 0 stands for 10, which gives 600.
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
        DorvanClearPostedRequests(StandIn(*m_context));
        // The located values are reset for each case, since a plain search leaves them alone and
        // would otherwise show those of a located one before it.
        dlg.m_nLocatedSeq = -1;
        dlg.m_tLocatedBegin = 0;
        dlg.m_panes[kQueryPane].state = PANE_IDLE;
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
        // A located search stores its begin and its own sequence number, by which its result is
        // recognised at the end; a plain one must leave both as they were.
        EXPECT_EQ(dlg.m_tLocatedBegin, c.storesLocated ? c.begin : 0) << c.name;
        EXPECT_EQ(dlg.m_nLocatedSeq, c.storesLocated ? dlg.m_nQuerySeq : -1) << c.name;
    }
}

// A pane chosen again for its own channel keeps its records only while it
// plays or is paused.
TEST_F(QueryInputs, ChosenPaneIsEmptiedUnlessPlayingOrPaused)
{
    ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
    const tagLogicMsg first = Answer(2);
    dlg.OnRecordQueryResult(&first);
    const tagLogicMsg last = Answer(0);
    dlg.OnRecordQueryResult(&last);
    ASSERT_EQ(dlg.m_panes[kQueryPane].entries.size(), 2u);
    const struct
    {
        int state;
        size_t kept;
    } cases[] = {{PANE_PLAYING, 2u}, {PANE_PAUSED, 2u}, {PANE_LOADED, 0u}};
    // The order of the cases counts: the records are loaded once, so the two states that keep them
    // must come before the one that empties the pane.
    for (const auto& c : cases) {
        dlg.m_panes[kQueryPane].state = c.state;
        ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0) << c.state;
        EXPECT_EQ(dlg.m_panes[kQueryPane].entries.size(), c.kept) << c.state;
    }
}

// Only requester 1 is the playback window's; every other requester value,
// and any result while the window is not prepared, only ends the wait.
TEST_F(QueryInputs, ResultsOfOtherRequestersOnlyEndTheWait)
{
    // Requester 1 is the one tried with the window not prepared; the others are tried with it
    // prepared, so each round has a single reason to be ignored.
    for (int requester : {0, 2, 3, 1}) {
        view.prepared = requester != 1;
        ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
        // Starting a search writes to the view as well, so both records are cleared after it and
        // what they hold later comes from the result.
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
TEST_F(QueryInputs, FailedLocatedResultWithoutTextEndsTheLocatedQuery)
{
    const int64_t alarm = kQueryDay + 9 * kHour;
    ASSERT_EQ(dlg.StartRecordQuery(0, TRUE, alarm), 0);
    // Equal numbers mark the outstanding search as the located one, which is what lets its end be
    // handed over to playing.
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
    // The same message as after a successful located search, so the playing side has to cope with
    // a pane that received no records.
    EXPECT_EQ(view.Count("PostToSelf(" + std::to_string(WM_USER + 528) + ",1,0)"), 1);
    EXPECT_EQ(dlg.m_nLocatedSeq, -1);
}

// The log line of a finished query names the result's record type with the
// log's own texts, the type code itself and the records now held.
TEST_F(QueryInputs, QueryLogNamesTheResultsRecordType)
{
    const struct
    {
        int16_t type;
        const char* text;
    } cases[] = {{3, "Dynamic Detect record"}, {5, "Card Record"}, {2, "Alarm Record"}, {9, ""}};
    for (const auto& c : cases) {
        DorvanClearPostedRequests(StandIn(*m_context));
        // An idle pane is emptied when it is chosen again, so each round starts without records
        // and the logged count is the one record of its batch.
        dlg.m_panes[kQueryPane].state = PANE_IDLE;
        ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
        const tagLogicMsg batch = Answer(1);
        dlg.OnRecordQueryResult(&batch);
        tagLogicMsg end = Answer(0);
        // The type is set on the closing answer alone, and the log must take it from there, not
        // from the records held.
        end.SetInt16(RecordSearchField::kResultType, c.type);
        dlg.OnRecordQueryResult(&end);
        const std::vector<tagLogicMsg> logs = Posted(DORVAN_LOG_RECORD_QUERY);
        ASSERT_EQ(logs.size(), 1u) << c.type;
        EXPECT_EQ(logs[0].GetInt16(RecordQueryLogField::kType), c.type);
        EXPECT_EQ(logs[0].GetInt(RecordQueryLogField::kCount), 1) << c.type;
        EXPECT_EQ(logs[0].GetInt64(RecordQueryLogField::kChannel), 1) << c.type;
        // The text is searched for together with what stands on both sides of it, so type 9 passes
        // only if nothing at all stands between the colon and the space before StartTime.
        EXPECT_NE(logs[0].GetLongText().find(std::string("RecordType:") + c.text + " StartTime:"),
                  std::string::npos)
            << logs[0].GetLongText();
    }
}

// The record list's rows name each descriptor's source and type by the
// list's texts: 3 "Center", 1 "All", 2 "Device"; 7 "Lose", 8 "Cover",
// 4 "Manual", 9 (outside) "normal".
TEST_F(QueryInputs, ListRowsNameSourceAndTypeOfEachRecord)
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
    // Answer(0) supplies a result that fits the outstanding search; its block and count are then
    // replaced by the four records made here.
    tagLogicMsg e = Answer(0);
    // The block passes to the handler with the answer and is freed there, so the test must not
    // free it.
    auto* infos = static_cast<RecordFileInfo*>(NewMemory(kCount * static_cast<int>(sizeof(RecordFileInfo))));
    for (int i = 0; i < kCount; ++i) {
        // Each record is assigned a fresh value first, so the fields not set below are zero
        // instead of whatever the new memory held.
        infos[i] = RecordFileInfo{};
        infos[i].source = cases[i].source;
        infos[i].recordType = cases[i].type;
        // Ascending starts an hour apart keep the sorted list in the order of the cases, so row i
        // belongs to cases[i].
        infos[i].beginTime = static_cast<uint32_t>(kQueryDay + (i + 1) * kHour);
        infos[i].endTime = infos[i].beginTime + 60;
        infos[i].fileLength = 500 + i;
    }
    // The message field is 32 bits wide, so it carries a handle for the block and not the pointer
    // itself.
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
        EXPECT_EQ(view.rowKeys[i], dlg.m_panes[kQueryPane].entries[i].key);
    }
}

// Filling a pane: end times compare unsigned against the minimum end, and a
// repeated record is dropped only when every compared field is equal.
TEST_F(QueryInputs, FillKeepsLateEndsAndDropsOnlyExactRepeats)
{
    RecordFileInfo base{};
    base.source = 2;
    base.recordType = 6;
    // Both times have the top bit set. Read as signed numbers they would be negative, below the
    // minimum end of 100, and the record would be dropped; unsigned, 0x90000000 is 2415919104 and
    // passes.
    base.beginTime = 0x8FFFF000u;
    base.endTime = 0x90000000u;
    base.fileLength = 100;
    std::snprintf(base.fileName, sizeof(base.fileName), "%s", "a.dav");
    // Element 4 stays an exact copy of element 0 and is dropped as its repeat. With element 5
    // ending at 5, before 100, four of the six remain.
    RecordFileInfo infos[6] = {base, base, base, base, base, base};
    infos[1].fileLength = 101;                 // differs: kept
    infos[2].source = 3;                        // differs: kept
    std::snprintf(infos[3].fileName, sizeof(infos[3].fileName), "%s", "b.dav");   // differs: kept
    infos[5].beginTime = 1;                     // ends before the minimum end: dropped
    infos[5].endTime = 5;
    dlg.FillPaneRecords(kQueryPane, infos, 6, 1, "D1", 100);
    const CPlayRecordList& pane = dlg.m_panes[kQueryPane];
    EXPECT_EQ(pane.state, PANE_LOADED);
    ASSERT_EQ(pane.entries.size(), 4u);
    // All four have the same start, so they stand in the order they were given.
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

} // namespace playbacktest
