/*
 * Drives the playback dialog without a real device and checks which requests it posts. Device
 * recordings are put straight into pane 0, while centre recordings arrive through a query whose
 * answers PumpAll hands to the dialog. Each test then starts a recording, usually clears the
 * posted requests, and triggers one event: an end report, a slider move or a player file end.
 * Requests are told apart by code: 502 starts, 504 stops and 505 seeks. Message fields are read by
 * raw offset, so a changed layout breaks these tests.
 */
#include "PlaybackQueryFixture.h"

#include "core/base/SharedUtils.h"

using namespace playbacktest;

namespace {

// Set on the pane, written into end reports at offset 32 and expected back in seek requests at
// offset 8.
constexpr int kWindow = 77;

// Following a running playback: the end reports of the device service, the
// time slider and centre files on the player.
class ProbeFollowPlaybackTest : public PlaybackQueryFixture
{
protected:
    void SetUp() override
    {
        PlaybackQueryFixture::SetUp();
        gateChannel.channelNumber = 0;
        dlg.m_panes[0].window = kWindow;
    }

    void PumpAll()
    {
        // Handlers run after the lock is released, on a swapped-out list. Events that arrive
        // meanwhile stay in m_events for the next PumpAll, and codes without a branch here, such
        // as 506, are dropped.
        DorvanRunPending(m_context->m_dorvan);
        std::vector<tagLogicMsg> events;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            events.swap(m_events);
        }
        for (tagLogicMsg& e : events) {
            if (e.code == 501)
                dlg.OnRecordQueryResult(&e);
            else if (e.code == 502)
                dlg.OnStartPlaybackResult(&e);
            else if (e.code == 504)
                dlg.OnStopPlaybackResult(&e);
        }
    }

    // The pane holds these device recordings of D1 channel 0 on the query day.
    void Load(const std::vector<std::pair<int64_t, int64_t>>& spans)
    {
        std::vector<RecordFileInfo> infos;
        for (const auto& s : spans) {
            RecordFileInfo info{};
            info.source = 2;
            info.recordType = 6;
            info.beginTime = static_cast<uint32_t>(s.first);
            info.endTime = static_cast<uint32_t>(s.second);
            // The name comes from the begin time, so spans with different begins get different
            // names.
            std::snprintf(info.fileName, sizeof(info.fileName), "r%lld", static_cast<long long>(s.first));
            infos.push_back(info);
        }
        // The final 0 is the minimum end time, so no span is filtered out for ending too early.
        dlg.FillPaneRecords(0, infos.data(), static_cast<int>(infos.size()), 0, "D1", 0);
        // No query has run, so the day must be set by hand.
        dlg.m_panes[0].day = DaysSince2000(kQueryDay);
    }

    // Builds the 506 message that tests pass directly to OnPlayProgress. The key is cut to 16 bits
    // here.
    tagLogicMsg EndReport(int key)
    {
        tagLogicMsg e = MakeLogicMsg(506);
        e.SetInt16(6, static_cast<int16_t>(key));
        e.SetInt(8, 1);
        e.SetInt(32, kWindow);
        return e;
    }

    CPlayRecordList& Pane() { return dlg.m_panes[0]; }
    int Key(int i) { return Pane().entries[i].key; }
};

// The first entry ends at 10:59:59, so the next second is 11:00:00. The second entry runs from
// 10:50:00 to 11:30:00 and covers it, so play enters that entry at 11:00:00, neither at its begin
// nor at the 12:00 entry.
TEST_F(ProbeFollowPlaybackTest, EndOfARecordingContinuesWithTheEntryCoveringTheNextSecond)
{
    Load({{kQueryDay + 10 * kHour, kQueryDay + 11 * kHour - 1},
          {kQueryDay + 11 * kHour - 600, kQueryDay + 11 * kHour + 1800},
          {kQueryDay + 12 * kHour, kQueryDay + 13 * kHour}});
    ASSERT_EQ(dlg.PlayRecord(0, Key(0), 0), 1);
    const int ended = Key(0);
    // PlayRecord posted a 502 of its own; without this the counts below would include it.
    DorvanClearPostedRequests(m_context->m_dorvan);
    tagLogicMsg e = EndReport(ended);
    dlg.OnPlayProgress(e);
    ASSERT_EQ(Posted(504).size(), 1u) << "the pane is stopped first";
    const std::vector<tagLogicMsg> plays = Posted(502);
    ASSERT_EQ(plays.size(), 1u);
    // The message holds the key in 16 signed bits, so both sides are narrowed to unsigned; a key
    // above 32767 would otherwise compare as negative.
    EXPECT_EQ(static_cast<uint16_t>(plays[0].GetInt16(6)), static_cast<uint16_t>(Key(1)));
    EXPECT_EQ(plays[0].GetInt64(40), kQueryDay + 11 * kHour) << "from 11:00:00";
    EXPECT_EQ(bar.Count("Play next playback video"), 1);
    EXPECT_EQ(dlg.m_nControlRow, 2);
}

// Nothing covers 11:00:00 here, so the 12:00 entry is chosen and the request carries start time 0
// instead of a clock time.
TEST_F(ProbeFollowPlaybackTest, EndOfARecordingOtherwiseStartsTheNextEntryFromItsBegin)
{
    Load({{kQueryDay + 10 * kHour, kQueryDay + 11 * kHour - 1}, {kQueryDay + 12 * kHour, kQueryDay + 13 * kHour}});
    ASSERT_EQ(dlg.PlayRecord(0, Key(0), 0), 1);
    DorvanClearPostedRequests(m_context->m_dorvan);
    tagLogicMsg e = EndReport(Key(0));
    dlg.OnPlayProgress(e);
    const std::vector<tagLogicMsg> plays = Posted(502);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(static_cast<uint16_t>(plays[0].GetInt16(6)), static_cast<uint16_t>(Key(1)));
    EXPECT_EQ(plays[0].GetInt64(40), 0);
    EXPECT_EQ(bar.Count("Play next playback video"), 1);
}

TEST_F(ProbeFollowPlaybackTest, EndOfTheLastRecordingLeavesThePaneStoppedSilently)
{
    Load({{kQueryDay + 10 * kHour, kQueryDay + 11 * kHour - 1}});
    ASSERT_EQ(dlg.PlayRecord(0, Key(0), 0), 1);
    DorvanClearPostedRequests(m_context->m_dorvan);
    tagLogicMsg e = EndReport(Key(0));
    dlg.OnPlayProgress(e);
    EXPECT_EQ(Pane().state, 2);
    EXPECT_TRUE(Posted(502).empty());
    EXPECT_TRUE(bar.lines.empty());
}

TEST_F(ProbeFollowPlaybackTest, SliderWhileAQueryIsOutstandingOnlySaysSo)
{
    // PumpAll is deliberately not called afterwards, so the answer never reaches the dialog and
    // the query stays outstanding.
    ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
    DorvanClearPostedRequests(m_context->m_dorvan);
    EXPECT_EQ(dlg.OnSliderMoved(0, 50), 0);
    EXPECT_EQ(bar.Count("Querying playback video don't finish,please wait"), 1);
    EXPECT_TRUE(DorvanPostedRequests(m_context->m_dorvan).empty());
}

TEST_F(ProbeFollowPlaybackTest, SliderPositionsFromTwoToTheSixteenAreRefused)
{
    Load({{kQueryDay + 10 * kHour, kQueryDay + 11 * kHour}});
    ASSERT_EQ(dlg.PlayRecord(0, Key(0), 0), 1);
    DorvanClearPostedRequests(m_context->m_dorvan);
    // 65536 is the first refused position. The pane is loaded and playing, so the position alone
    // causes the refusal.
    EXPECT_EQ(dlg.OnSliderMoved(0, 65536), 0);
    EXPECT_TRUE(DorvanPostedRequests(m_context->m_dorvan).empty());
}

TEST_F(ProbeFollowPlaybackTest, SliderWithinTheCurrentEntrySeeks)
{
    Load({{kQueryDay + 10 * kHour, kQueryDay + 11 * kHour}, {kQueryDay + 12 * kHour, kQueryDay + 13 * kHour}});
    ASSERT_EQ(dlg.PlayRecord(0, Key(0), 0), 1);
    DorvanClearPostedRequests(m_context->m_dorvan);
    // Position 0 maps to 10:00:00, inside the entry being played, so a single 505 is enough and
    // the stream is neither stopped nor restarted.
    EXPECT_EQ(dlg.OnSliderMoved(0, 0), 1);
    const std::vector<tagLogicMsg> seeks = Posted(505);
    ASSERT_EQ(seeks.size(), 1u);
    EXPECT_EQ(seeks[0].GetInt(4), Key(0));
    EXPECT_EQ(seeks[0].GetInt(8), kWindow);
    EXPECT_EQ(static_cast<uint32_t>(seeks[0].GetInt(12)), static_cast<uint32_t>(kQueryDay + 10 * kHour));
    EXPECT_TRUE(Posted(502).empty());
    EXPECT_TRUE(Posted(504).empty());
}

// A stopped pane gets a new 502 rather than a seek. State 3 is expected before any answer is
// pumped, so it does not wait for the device.
TEST_F(ProbeFollowPlaybackTest, SliderOnAStoppedPanePlaysTheEntryAgain)
{
    Load({{kQueryDay + 10 * kHour, kQueryDay + 11 * kHour}});
    ASSERT_EQ(dlg.PlayRecord(0, Key(0), 0), 1);
    ASSERT_EQ(dlg.StopRecord(0, Key(0)), 1);
    DorvanClearPostedRequests(m_context->m_dorvan);
    EXPECT_EQ(dlg.OnSliderMoved(0, 0), 1);
    const std::vector<tagLogicMsg> plays = Posted(502);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(static_cast<uint16_t>(plays[0].GetInt16(6)), static_cast<uint16_t>(Key(0)));
    EXPECT_EQ(Pane().state, 3);
    EXPECT_EQ(dlg.m_nControlRow, 2);
}

// Centre recordings of D2 in the formats named by their maker tags.
class ProbeCentreFileTest : public ProbeFollowPlaybackTest
{
protected:
    void SetUp() override
    {
        ProbeFollowPlaybackTest::SetUp();
        // These must exist before the query below. With the fixture's own recording they make the
        // four entries asserted there, each added one lasting 30 seconds.
        AddRecording("D2", 0, 6, kCentreStart + kHour, kCentreStart + kHour + 30, 3, "xm");
        AddRecording("D2", 0, 6, kCentreStart + 2 * kHour, kCentreStart + 2 * kHour + 30, 3, "tvt");
        AddRecording("D2", 0, 6, kCentreStart + 3 * kHour, kCentreStart + 3 * kHour + 30, 3, "zl");
        view.node = &lobby;
        view.parent = nullptr;
        view.source = 3;
        ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
        PumpAll();
        ASSERT_EQ(Pane().entries.size(), 4u);
        DorvanClearPostedRequests(m_context->m_dorvan);
        bar.lines.clear();
    }
};

TEST_F(ProbeCentreFileTest, MakerTagChoosesTheVendorAndTheFileIsPlayedLocally)
{
    const std::pair<const char*, int> vendors[] = {{"hik", 2}, {"xm", 4}, {"tvt", 7}, {"zl", 3}};
    for (const auto& v : vendors) {
        // 0 marks a tag that was not found, so the test relies on entries having nonzero keys.
        int key = 0;
        for (const PlayRecordEntry& e : Pane().entries)
            if (std::string(e.info.fileName) == v.first)
                key = e.key;
        ASSERT_NE(key, 0) << v.first;
        // From the second round on, the previous file is still playing and is stopped first, so
        // each tag starts on a stopped pane.
        if (Pane().state == 3)
            ASSERT_EQ(dlg.StopRecord(0, Pane().currentKey), 1);
        ASSERT_EQ(dlg.PlayRecord(0, key, 0), 1) << v.first;
        EXPECT_EQ(Pane().vendor, v.second) << v.first;
        EXPECT_GE(Pane().playerPort, 0) << v.first;
        EXPECT_EQ(Pane().fileOpen, 1) << v.first;
        EXPECT_EQ(Pane().indexReady, 0) << v.first;
    }
    EXPECT_TRUE(Posted(502).empty()) << "centre files never go to the device service";
    // Stopping must return vendor and port to -1 and, as with starting, send nothing to the device
    // service.
    ASSERT_EQ(dlg.StopRecord(0, Pane().currentKey), 1);
    EXPECT_EQ(Pane().vendor, -1);
    EXPECT_EQ(Pane().playerPort, -1);
    EXPECT_EQ(Pane().fileOpen, 0);
    EXPECT_EQ(Pane().indexReady, 0);
    EXPECT_TRUE(Posted(504).empty());
}

TEST_F(ProbeCentreFileTest, EndOfAShortCentreFileMovesOnToTheNextFile)
{
    const int key = Pane().entries[0].key;
    ASSERT_EQ(dlg.PlayRecord(0, key, 0), 1);
    // Taken before the end is reported, because moving on opens another file and may change the
    // pane's port.
    const int port = Pane().playerPort;
    EXPECT_EQ(dlg.OnPlayerFileEnd(0, port), 0);
    EXPECT_EQ(Pane().state, 3);
    EXPECT_EQ(Pane().currentKey, Pane().entries[1].key) << "a file is never found again after its own end";
    // Vendor 4 belongs to the "xm" file, which begins one hour after kCentreStart.
    EXPECT_EQ(Pane().vendor, 4);
    EXPECT_EQ(dlg.OnPlayerFileEnd(0, 9999), 0);
}

} // namespace
