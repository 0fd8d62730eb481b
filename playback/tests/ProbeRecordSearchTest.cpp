/*
 * Drives the record search of the playback window from both ends. StartRecordQuery posts a 501
 * request, whose fields are read back by byte offset, and answer batches made by the tests go
 * straight into OnRecordQueryResult. Batches are matched to the query by its sequence number,
 * records gather in the pane's list, and an empty or failed batch ends the query, sets
 * m_nQueryIdle back to 1 and posts a 1037 log request. Tests that count posted requests or view
 * calls clear them after the start, so that only the effects of the answers are counted.
 */
#include "PlaybackQueryFixture.h"

#include "core/base/SharedUtils.h"
#include "playback/RecordSearch.h"

#include "platform/win/Clock.h"

using namespace playbacktest;

namespace {

// Expected number of the message that a finished located query posts to its own window.
constexpr UINT kPlayAtTime = WM_USER + 528;

// The playback window's record search against the device-service stand-in.
class ProbeRecordSearchTest : public PlaybackQueryFixture
{
protected:
    // EXPECT does not leave the function, so a zeroed message is returned when nothing was posted
    // and the caller's field checks then fail instead of reading past an empty vector.
    tagLogicMsg LastQuery()
    {
        const std::vector<tagLogicMsg> sent = Posted(501);
        EXPECT_FALSE(sent.empty());
        return sent.empty() ? tagLogicMsg{} : sent.back();
    }
    // The days since 2000 sit above two low bits, which are 1 for this window. Day 9584 gives 9584
    // * 4 + 1 = 38337, more than a signed 16-bit value can hold, so both sides are compared
    // unsigned.
    uint16_t Routing(__time64_t d1) const
    {
        return static_cast<uint16_t>((DaysSince2000(d1) << 2) | 1);
    }
    void Handle(const tagLogicMsg& e) { dlg.OnRecordQueryResult(&e); }
};

TEST_F(ProbeRecordSearchTest, SingleDayQueryCarriesEveryField)
{
    // The first argument is 0 for a single day and 1 for the stretch between two dates. The second
    // asks for a located query, and the third is its time, with 0 for none.
    ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
    const tagLogicMsg q = LastQuery();
    EXPECT_EQ(q.GetInt(0), 501);
    // The message has 16 bits for the sequence number, so the dialog's counter is cut to the same
    // width before comparing.
    EXPECT_EQ(static_cast<uint16_t>(q.GetInt16(4)), static_cast<uint16_t>(dlg.m_nQuerySeq));
    EXPECT_EQ(static_cast<uint16_t>(q.GetInt16(6)), Routing(view.firstDate));
    EXPECT_EQ(q.GetInt16(8), 2);
    EXPECT_EQ(q.GetInt16(10), 1);
    EXPECT_EQ(q.GetInt(12), 1);
    EXPECT_EQ(static_cast<uint32_t>(q.GetInt(32)), static_cast<uint32_t>(kQueryDay + 30)) << "00:00:30";
    EXPECT_EQ(static_cast<uint32_t>(q.GetInt(36)), static_cast<uint32_t>(kQueryDay + kDay - 1)) << "23:59:59";
    EXPECT_EQ(q.GetText(48, 32), "D1");
    EXPECT_EQ(dlg.m_nQueryIdle, 0);
    // -1 means that no located query is waiting.
    EXPECT_EQ(dlg.m_nLocatedSeq, -1);
}

TEST_F(ProbeRecordSearchTest, TwoDatesAskForTheStretchBetweenThemInEitherOrder)
{
    // The first date is the later one here. The request puts the earlier time first, but the
    // routing word still takes its day from the first date.
    view.firstDate = kQueryDay + 16 * kHour;
    view.secondDate = kQueryDay - kDay + 14 * kHour;
    ASSERT_EQ(dlg.StartRecordQuery(1, FALSE, 0), 0);
    const tagLogicMsg q = LastQuery();
    EXPECT_EQ(static_cast<uint32_t>(q.GetInt(32)), static_cast<uint32_t>(kQueryDay - kDay + 14 * kHour));
    EXPECT_EQ(static_cast<uint32_t>(q.GetInt(36)), static_cast<uint32_t>(kQueryDay + 16 * kHour));
    EXPECT_EQ(static_cast<uint16_t>(q.GetInt16(6)), Routing(view.firstDate)) << "day of the first date";
}

TEST_F(ProbeRecordSearchTest, LocatedQueryAtATimeCoversTheTwoMinutesBefore)
{
    const __time64_t t = kQueryDay + 10 * kHour;
    // Asks for 09:58:00 to 10:00:00.
    ASSERT_EQ(dlg.StartRecordQuery(0, TRUE, t), 0);
    const tagLogicMsg q = LastQuery();
    EXPECT_EQ(static_cast<uint32_t>(q.GetInt(32)), static_cast<uint32_t>(t - 120));
    EXPECT_EQ(static_cast<uint32_t>(q.GetInt(36)), static_cast<uint32_t>(t));
    EXPECT_EQ(dlg.m_tLocatedBegin, t - 120);
    EXPECT_EQ(dlg.m_nLocatedSeq, dlg.m_nQuerySeq);
}

TEST_F(ProbeRecordSearchTest, LocatedQueryWithoutATimeCoversTheSettingsMinutes)
{
    // The span ends at the present time, so the clock is held still; otherwise it could move on
    // between the request and the checks.
    kavo::CFrozenClock frozen;
    const int64_t now = kQueryDay + 15 * kHour;
    kavo::CClock::SetNowMs(now * 1000);
    // Five minutes are 300 seconds, so the span runs from 14:55 to 15:00.
    view.goToPlaybackBefore = 5;
    ASSERT_EQ(dlg.StartRecordQuery(0, TRUE, 0), 0);
    const tagLogicMsg q = LastQuery();
    EXPECT_EQ(static_cast<uint32_t>(q.GetInt(32)), static_cast<uint32_t>(now - 300));
    EXPECT_EQ(static_cast<uint32_t>(q.GetInt(36)), static_cast<uint32_t>(now));
    EXPECT_EQ(dlg.m_tLocatedBegin, now - 300);
}

TEST_F(ProbeRecordSearchTest, IpcDeviceQueriesChannelZeroAndOtherDevicesAreRefused)
{
    // A device node without a parent is queried as a whole, and its request carries channel 0.
    view.node = &lobby;
    view.parent = nullptr;
    ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
    EXPECT_EQ(LastQuery().GetInt(12), 0);
    EXPECT_EQ(LastQuery().GetText(48, 32), "D2");

    DorvanClearPostedRequests(m_context->m_dorvan);
    view.node = &gate;
    EXPECT_EQ(dlg.StartRecordQuery(0, FALSE, 0), -1);
    EXPECT_EQ(bar.Count("Please select which channel to query"), 1);
    EXPECT_TRUE(Posted(501).empty());
    // The query for D2 was never answered, yet after the refusal the window counts as idle.
    EXPECT_EQ(dlg.m_nQueryIdle, 1);
}

TEST_F(ProbeRecordSearchTest, NothingSelectedAsksForAChannelAndNoChoiceIsSilent)
{
    view.selected = false;
    EXPECT_EQ(dlg.StartRecordQuery(0, FALSE, 0), -1);
    EXPECT_EQ(bar.Count("Please select which channel to query"), 1);
    view.selected = true;
    view.source = -1;
    EXPECT_EQ(dlg.StartRecordQuery(0, FALSE, 0), -1);
    view.source = 2;
    view.type = -1;
    EXPECT_EQ(dlg.StartRecordQuery(0, FALSE, 0), -1);
    // Still the one line from the missing selection: a missing source or type adds no text.
    EXPECT_EQ(bar.lines.size(), 1u);
    EXPECT_TRUE(Posted(501).empty());
}

TEST_F(ProbeRecordSearchTest, FourBusyPanesGiveTheWindowHasBeenUsed)
{
    // Mixes states 3 and 4, both of which count as busy. D9 is not the queried device, so no pane
    // can be taken over as its own.
    for (int p = 0; p < 4; ++p) {
        dlg.m_panes[p].state = p % 2 ? 3 : 4;
        SetField(dlg.m_panes[p].deviceId, "D9");
        dlg.m_panes[p].channel = p;
    }
    EXPECT_EQ(dlg.StartRecordQuery(0, FALSE, 0), -1);
    EXPECT_EQ(bar.Count("The video window has been used"), 1);
    EXPECT_TRUE(Posted(501).empty());
}

TEST_F(ProbeRecordSearchTest, ChannelPlayingInAPaneReusesItAndStopsItFirst)
{
    dlg.m_panes[2].state = 3;
    SetField(dlg.m_panes[2].deviceId, "D1");
    dlg.m_panes[2].channel = 1;
    // A pane that has the same device and channel is preferred, and its playback is stopped before
    // it is handed out.
    EXPECT_EQ(dlg.ChooseQueryPane("D1", 1), 2);
    EXPECT_EQ(view.Count("StopPanePlayback(2)"), 1);
    // Otherwise the first idle pane from the current one on, wrapping after 3.
    dlg.m_nCurPane = 3;
    dlg.m_panes[3].state = 3;
    SetField(dlg.m_panes[3].deviceId, "D7");
    // Pane 2 was given channel 1 of D1, so asking for channel 0 does not match it. The search
    // starts at the busy pane 3 and wraps round to pane 0.
    EXPECT_EQ(dlg.ChooseQueryPane("D1", 0), 0);
}

TEST_F(ProbeRecordSearchTest, ThreeBatchesMakeOneListOneFinishAndOneLogLine)
{
    ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
    DorvanClearPostedRequests(m_context->m_dorvan);
    view.calls.clear();
    Handle(Answer(5));
    Handle(Answer(3));
    EXPECT_EQ(dlg.m_nQueryIdle, 0) << "still outstanding";
    EXPECT_TRUE(Posted(1037).empty());
    // A batch without records is the end mark. The 5 + 3 records of the earlier batches are shown
    // only now.
    Handle(Answer(0));
    EXPECT_EQ(dlg.m_nQueryIdle, 1);
    EXPECT_EQ(dlg.m_panes[0].entries.size(), 8u);
    EXPECT_EQ(dlg.m_panes[0].day, 9584);
    EXPECT_EQ(bar.Count("Finish querying playback video"), 1);
    EXPECT_EQ(view.Count("SetRecordListRedraw(0)"), 1) << "the list is shown once";
    ASSERT_EQ(view.rows.size(), 8u);
    const std::vector<std::wstring> first = {L"1", L"01:00:00", L"01:30:00", L"Device", L"normal", L"1000"};
    EXPECT_EQ(view.rows[0], first);
    EXPECT_EQ(view.rows[7][0], L"8");
    // Each row keeps the key of its entry; the first pair is checked here.
    EXPECT_EQ(view.rowKeys[0], dlg.m_panes[0].entries[0].key);

    const std::vector<tagLogicMsg> logs = Posted(1037);
    ASSERT_EQ(logs.size(), 1u);
    const tagLogicMsg& log = logs[0];
    // Offset 8 is 0 for a query that succeeded and 1 for one that failed; offset 16 is the number
    // of records.
    EXPECT_EQ(log.GetInt(8), 0);
    EXPECT_EQ(log.GetInt16(12), 1);
    EXPECT_EQ(log.GetInt(16), 8);
    EXPECT_EQ(log.GetInt64(32), 1);
    EXPECT_EQ(static_cast<uint32_t>(log.GetInt(40)), static_cast<uint32_t>(kQueryDay + 30));
    EXPECT_EQ(static_cast<uint32_t>(log.GetInt(44)), static_cast<uint32_t>(kQueryDay + kDay - 1));
    EXPECT_EQ(log.GetText(48, 32), "D1");
    // Compared in pieces, because the device and channel names stand between the fixed parts.
    const std::string text = log.GetText(1072, 768);
    EXPECT_EQ(text.rfind("record querySuccess Device:", 0), 0u) << text;
    EXPECT_NE(text.find(" RecordType:All record source StartTime:2026-03-29-00-00-30 "
                        "EndTime:2026-03-29-23-59-59 RecordNum:8"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" Channel:"), std::string::npos) << text;
}

TEST_F(ProbeRecordSearchTest, OnlyAnEmptyBatchSaysNoPlaybackVideo)
{
    ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
    DorvanClearPostedRequests(m_context->m_dorvan);
    // The same end mark as after full batches, but with nothing gathered before it, so the other
    // message is shown.
    Handle(Answer(0));
    EXPECT_EQ(bar.Count("No playback video"), 1);
    EXPECT_EQ(bar.Count("Finish querying playback video"), 0);
    const std::vector<tagLogicMsg> logs = Posted(1037);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].GetInt(8), 0);
    EXPECT_EQ(logs[0].GetInt(16), 0);
    EXPECT_NE(logs[0].GetText(1072, 768).find("RecordNum:0"), std::string::npos);
}

TEST_F(ProbeRecordSearchTest, FailedBatchEndsTheQueryInRedWithAFailedLogLine)
{
    ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
    DorvanClearPostedRequests(m_context->m_dorvan);
    // An error ends the query at once, without waiting for an empty batch.
    Handle(Answer(0, 987654));
    EXPECT_EQ(dlg.m_nQueryIdle, 1);
    ASSERT_EQ(bar.lines.size(), 1u);
    // As a COLORREF, 255 is full red, since red is the lowest byte.
    EXPECT_EQ(bar.lines[0].colour, 255);
    EXPECT_EQ(bar.lines[0].text, "Fail to query video");
    const std::vector<tagLogicMsg> logs = Posted(1037);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].GetInt(8), 1);
    EXPECT_EQ(logs[0].GetText(1072, 768).rfind("record queryFail Device:", 0), 0u);
}

TEST_F(ProbeRecordSearchTest, StaleBatchChangesNothing)
{
    ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
    DorvanClearPostedRequests(m_context->m_dorvan);
    view.calls.clear();
    // Needs a number other than the current one: normally the one before, but 11 when the current
    // one is 10.
    Handle(Answer(3, 0, dlg.m_nQuerySeq == 10 ? 11 : dlg.m_nQuerySeq - 1));
    EXPECT_TRUE(dlg.m_panes[0].entries.empty());
    EXPECT_EQ(dlg.m_nQueryIdle, 0);
    EXPECT_TRUE(bar.lines.empty());
    EXPECT_TRUE(view.calls.empty());
    EXPECT_TRUE(Posted(1037).empty());
}

TEST_F(ProbeRecordSearchTest, ABatchOfTheDownloadPageEndsTheWindowsQuery)
{
    ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
    // The last argument marks the batch as the download page's. The window stops waiting but
    // writes no message of its own.
    Handle(Answer(0, 0, -1, 2));
    EXPECT_EQ(dlg.m_nQueryIdle, 1);
    EXPECT_TRUE(bar.lines.empty());
}

TEST_F(ProbeRecordSearchTest, FinishedLocatedQueryPostsPlayAtTimeOnce)
{
    ASSERT_EQ(dlg.StartRecordQuery(0, TRUE, kQueryDay + 3 * kHour), 0);
    Handle(Answer(2));
    // Records alone don't start playback; the message waits for the end mark.
    EXPECT_EQ(view.Count("PostToSelf(" + std::to_string(kPlayAtTime) + ",1,0)"), 0);
    Handle(Answer(0));
    EXPECT_EQ(view.Count("PostToSelf(" + std::to_string(kPlayAtTime) + ",1,0)"), 1);
    // Set back to -1, so a later batch can't post the message again.
    EXPECT_EQ(dlg.m_nLocatedSeq, -1);
}

TEST_F(ProbeRecordSearchTest, SourceAndTypeTextsFollowTheTable)
{
    struct Row { int code; int result; const wchar_t* text; };
    // Codes 9 and 0 return -1 but still set the text to "normal", so the text alone does not show
    // that a code was unknown.
    const Row types[] = {{1, 0, L"All"}, {2, 0, L"External"}, {3, 0, L"Motion"}, {4, 0, L"Manual"},
                         {5, 0, L"Card"}, {6, 0, L"normal"}, {7, 0, L"Lose"}, {8, 0, L"Cover"},
                         {9, -1, L"normal"}, {0, -1, L"normal"}};
    for (const Row& r : types) {
        CString text;
        EXPECT_EQ(RecordTypeText(r.code, text), r.result) << r.code;
        EXPECT_EQ(std::wstring(text.GetString()), r.text) << r.code;
    }
    const Row sources[] = {{1, 0, L"All"}, {2, 0, L"Device"}, {3, 0, L"Center"}};
    for (const Row& r : sources) {
        CString text;
        EXPECT_EQ(RecordSourceText(r.code, text), r.result) << r.code;
        EXPECT_EQ(std::wstring(text.GetString()), r.text) << r.code;
    }
    CString none;
    EXPECT_EQ(RecordSourceText(4, none), -1);
    // The log has its own wording: type 1 is "All" in the table above but "All record source"
    // here.
    const std::pair<int, const wchar_t*> logs[] = {{1, L"All record source"}, {2, L"Alarm Record"},
                                                    {3, L"Dynamic Detect record"}, {4, L"hand"},
                                                    {5, L"Card Record"}, {6, L"TimeRecord"},
                                                    {7, L"VideoLose record"}, {8, L"Video Cover record"},
                                                    {9, L""}};
    for (const auto& l : logs)
        EXPECT_EQ(std::wstring(RecordTypeLogText(l.first).GetString()), l.second) << l.first;
}

} // namespace
