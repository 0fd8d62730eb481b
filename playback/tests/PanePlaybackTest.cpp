#include "PlaybackQueryFixture.h"

#include "platform/testing/CaseName.h"

#include "core/roles/SoundOwner.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/win/Clock.h"
#include "playback/PlaybackRules.h"


using namespace playbacktest;

namespace {

constexpr int kPane = 0;
constexpr int kWindow = 77;

// The window's panes against the stand-in: every answer the module sends is
// handed to the window as the event dispatcher would.
class PanePlaybackTest : public PlaybackQueryFixture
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
                progress.push_back(e);
                dlg.OnPlayProgress(e);
                break;
            default:
                break;
            }
        }
    }

    int Key(int index) const { return dlg.m_panes[kPane].entries[index].key; }
    const PlayRecordEntry& Entry(int index) const { return dlg.m_panes[kPane].entries[index]; }

    void Play()
    {
        ASSERT_EQ(dlg.PlayRecord(kPane, Key(0), 0), 1);
        PumpAll();
        ASSERT_EQ(dlg.m_panes[kPane].state, PANE_PLAYING);
        DorvanClearPostedRequests(m_context->m_dorvan);
    }

    std::vector<tagLogicMsg> progress;
    kavo::CFrozenClock m_clock;
};

enum class Prepare { Ready, Playing, PlayingSavingWithSound };
enum class Action { PlayFirst, PlayMissingKey, PlayOutsideRecordings, Pause, StopCurrent };

// One row: how the pane is prepared, what is done to it, and what follows.
struct PaneCase
{
    const char* name;
    Prepare prepare;
    Action act;
    int result;
    std::vector<int32_t> requests;   // codes the window sent, in order (seeks aside)
    int state;
    int controlRow;                  // -1: not looked at
    int logCode;                     // 1030, 1031 or 0
    int logFailed;
    const char* message;             // the message bar's last line, or ""
};

void PrintTo(const PaneCase& c, std::ostream* os)
{
    *os << c.name;
}

class PaneCommands : public PanePlaybackTest, public testing::WithParamInterface<PaneCase>
{
protected:
    void Prepare(::Prepare how)
    {
        if (how == ::Prepare::Ready)
            return;
        Play();
        if (how == ::Prepare::PlayingSavingWithSound) {
            dlg.m_panes[kPane].saving = 1;
            dlg.m_panes[kPane].volumeLevel = 20;
            ASSERT_EQ(m_context->OpenSound(kWindow, "D1", 0, SOUND_OWNER_PLAYBACK), 0);
        }
    }
    int Act(Action action)
    {
        switch (action) {
        case Action::PlayFirst:
            return dlg.PlayRecord(kPane, Key(0), 0);
        case Action::PlayMissingKey:
            return dlg.PlayRecord(kPane, 9999, 0);
        case Action::PlayOutsideRecordings:
            // Sent all the same; the device refuses it.
            return dlg.PlayRecord(kPane, Key(0), kQueryDay + 20 * kHour);
        case Action::Pause:
            return dlg.PauseRecord(kPane);
        case Action::StopCurrent:
            return dlg.StopRecord(kPane, dlg.m_panes[kPane].currentKey ? dlg.m_panes[kPane].currentKey : Key(0));
        }
        return 0;
    }
};

TEST_P(PaneCommands, FollowTheTable)
{
    const PaneCase& c = GetParam();
    Prepare(c.prepare);
    bar.lines.clear();
    EXPECT_EQ(Act(c.act), c.result);
    PumpAll();
    std::vector<int32_t> codes;
    for (const tagLogicMsg& r : DorvanPostedRequests(m_context->m_dorvan))
        if (r.code != DORVAN_SEEK_PLAYBACK)
            codes.push_back(r.code);
    EXPECT_EQ(codes, c.requests);
    EXPECT_EQ(dlg.m_panes[kPane].state, c.state);
    if (c.controlRow >= 0) {
        EXPECT_EQ(dlg.m_nControlRow, c.controlRow);
    }
    if (c.logCode) {
        const auto lines = Posted(c.logCode);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].GetInt(PlaybackLogField::kFailed), c.logFailed);
        EXPECT_EQ(lines[0].GetInt(PlaybackLogField::kChannel), 0);
        EXPECT_EQ(lines[0].GetDeviceId(), "D1");
        EXPECT_EQ(lines[0].GetText(PlaybackLogField::kFileName, 256), std::string(Entry(0).info.fileName));
        const std::string op = c.logCode == DORVAN_LOG_START_PLAYBACK ? "StartPlayback" : "StopPlayback";
        EXPECT_EQ(lines[0].GetLongText().rfind(op + (c.logFailed ? "Fail" : "Success"), 0), 0u)
            << lines[0].GetLongText();
    }
    EXPECT_EQ(bar.lines.empty() ? std::string() : bar.lines.back().text, std::string(c.message));
    if (c.prepare == ::Prepare::PlayingSavingWithSound) {
        EXPECT_EQ(dlg.m_panes[kPane].saving, 0);
        EXPECT_EQ(dlg.m_panes[kPane].volumeLevel, 0);
        EXPECT_FALSE(m_context->IsSoundOn("D1", 0, SOUND_OWNER_PLAYBACK));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PaneCommands,
    testing::Values(
        PaneCase{"play_on_a_ready_pane", Prepare::Ready, Action::PlayFirst, 1,
                 {DORVAN_START_PLAYBACK, DORVAN_LOG_START_PLAYBACK}, PANE_PLAYING, 2, DORVAN_LOG_START_PLAYBACK, 0, ""},
        PaneCase{"play_on_a_playing_pane", Prepare::Playing, Action::PlayFirst, -1, {}, PANE_PLAYING, -1, 0, 0,
                 "The playback video is playing or not prepare"},
        PaneCase{"play_of_a_missing_key_plays_the_first", Prepare::Ready, Action::PlayMissingKey, 1,
                 {DORVAN_START_PLAYBACK, DORVAN_LOG_START_PLAYBACK}, PANE_PLAYING, 2, DORVAN_LOG_START_PLAYBACK, 0, ""},
        PaneCase{"failed_play_result", Prepare::Ready, Action::PlayOutsideRecordings, 1,
                 {DORVAN_START_PLAYBACK, DORVAN_LOG_START_PLAYBACK}, PANE_LOADED, 1, DORVAN_LOG_START_PLAYBACK, 1,
                 "Param error"},
        PaneCase{"pause_a_playing_pane", Prepare::Playing, Action::Pause, 1, {DORVAN_PAUSE_PLAYBACK}, PANE_PAUSED, 4,
                 0, 0, ""},
        PaneCase{"stop_with_saving_and_sound_owned", Prepare::PlayingSavingWithSound, Action::StopCurrent, 1,
                 {DORVAN_STOP_PLAYBACK, DORVAN_LOG_STOP_PLAYBACK}, PANE_LOADED, 1, DORVAN_LOG_STOP_PLAYBACK, 0, ""},
        PaneCase{"stop_of_a_ready_pane", Prepare::Ready, Action::StopCurrent, -1, {}, PANE_LOADED, -1, 0, 0, ""}),
    kavo::test::PrintedName());

TEST_F(PanePlaybackTest, PlayRequestCarriesItsFieldsAndTheAnswerItsBlock)
{
    ASSERT_EQ(dlg.PlayRecord(kPane, Key(1), Entry(1).info.beginTime + 60), 1);
    const auto plays = Posted(DORVAN_START_PLAYBACK);
    ASSERT_EQ(plays.size(), 1u);
    const tagLogicMsg& r = plays[0];
    EXPECT_EQ(r.GetInt16(PlayRequestField::kSequence), static_cast<int16_t>(dlg.m_panes[kPane].playRequestId));
    EXPECT_EQ(r.GetInt16(PlayRequestField::kKey), Key(1));
    EXPECT_EQ(r.GetInt(PlayRequestField::kPane), kWindow);
    EXPECT_EQ(r.GetInt(PlayRequestField::kChannel), 0);
    EXPECT_EQ(r.GetInt64(PlayRequestField::kStartTime), Entry(1).info.beginTime + 60);
    EXPECT_EQ(r.GetDeviceId(), "D1");
    RecordFileInfo info{};
    ASSERT_TRUE(r.GetBytes(PlayRequestField::kInfo, &info, sizeof(info)));
    EXPECT_EQ(info.beginTime, Entry(1).info.beginTime);
    EXPECT_EQ(info.endTime, Entry(1).info.endTime);
    // Inside the entry: kept and sought to once the stream runs.
    EXPECT_EQ(dlg.m_panes[kPane].playPosition, Entry(1).info.beginTime + 60);
    PumpAll();
    EXPECT_EQ(dlg.m_panes[kPane].playPosition, 0);
    const auto seeks = Posted(DORVAN_SEEK_PLAYBACK);
    ASSERT_EQ(seeks.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(seeks[0].GetInt(PaneRequestField::kSeekTime)), Entry(1).info.beginTime + 60);
}

TEST_F(PanePlaybackTest, AStaleResultChangesNothing)
{
    Play();
    const int key = dlg.m_panes[kPane].currentKey;
    tagLogicMsg stale = MakeLogicMsg(DORVAN_START_PLAYBACK);
    stale.SetInt16(PlayRequestField::kSequence, static_cast<int16_t>(dlg.m_panes[kPane].playRequestId - 1));
    stale.SetInt16(PlayRequestField::kKey, static_cast<int16_t>(Key(1)));
    stale.SetInt(PlayRequestField::kResult, 5);
    stale.SetInt(PlaybackField::kPlayPane, kWindow);
    dlg.OnStartPlaybackResult(&stale);
    EXPECT_EQ(dlg.m_panes[kPane].state, PANE_PLAYING);
    EXPECT_EQ(dlg.m_panes[kPane].currentKey, key);
    EXPECT_TRUE(Posted(DORVAN_LOG_START_PLAYBACK).empty());
    EXPECT_TRUE(bar.lines.empty());
}

TEST_F(PanePlaybackTest, TheStreamRunsOnTheClockPausesAndEnds)
{
    Play();
    const uint32_t begin = Entry(0).info.beginTime;
    progress.clear();
    kavo::CClock::Advance(3000);
    PumpAll();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(static_cast<uint32_t>(progress.back().GetInt(PlayProgressField::kTime)), begin + 3);
    EXPECT_EQ(progress.back().GetInt(PlayProgressField::kKind), 0);

    ASSERT_EQ(dlg.PauseRecord(kPane), 1);
    PumpAll();
    progress.clear();
    kavo::CClock::Advance(5000);
    PumpAll();
    EXPECT_TRUE(progress.empty()) << "a paused stream's clock stands still";

    ASSERT_EQ(dlg.PlayRecord(kPane, Key(0), 0), 1);
    PumpAll();
    progress.clear();
    kavo::CClock::Advance(static_cast<ULONGLONG>(Entry(0).info.endTime - Entry(0).info.beginTime) * 1000);
    PumpAll();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().GetInt(PlayProgressField::kKind), 1);
    // The pane goes on with the day's next recording from its begin.
    EXPECT_EQ(dlg.m_panes[kPane].state, PANE_PLAYING);
    EXPECT_EQ(dlg.m_panes[kPane].currentKey, Key(1));
    EXPECT_EQ(bar.lines.back().text, "Play next playback video");
}

TEST(PlaybackRules, ControlBarRowsFollowThePaneState)
{
    using namespace playback_rules;
    EXPECT_EQ(ControlBarRow(PANE_LOADED, true), 1);
    EXPECT_EQ(ControlBarRow(PANE_LOADED, false), 0);
    EXPECT_EQ(ControlBarRow(PANE_PLAYING, true), 2);
    EXPECT_EQ(ControlBarRow(PANE_PAUSED, true), 4);
    EXPECT_EQ(ControlBarRow(PANE_IDLE, true), 0);
    EXPECT_TRUE(ControlBarEnables(4, CB_STOP));
    EXPECT_FALSE(ControlBarEnables(4, CB_PAUSE));
    EXPECT_TRUE(ControlBarEnables(1, CB_PLAY));
    EXPECT_FALSE(ControlBarEnables(1, CB_SLIDER));
    EXPECT_FALSE(ControlBarEnables(5, CB_PLAY));
}

TEST(PlaybackRules, ChoicesGiveTheirRecordCodes)
{
    using namespace playback_rules;
    EXPECT_EQ(SourceCodeOfChoice(0), 2);
    EXPECT_EQ(SourceCodeOfChoice(1), 3);
    EXPECT_EQ(SourceCodeOfChoice(-1), -1);
    EXPECT_EQ(TypeCodeOfChoice(0), 1);
    EXPECT_EQ(TypeCodeOfChoice(3), 6);
    EXPECT_EQ(TypeCodeOfChoice(4), -1);
}

TEST(PlaybackRules, LeftPageAndVolumeBars)
{
    using namespace playback_rules;
    EXPECT_EQ(LeftPageWidth(1016), 251);
    const RECT meter{706, 593, 770, 605};
    EXPECT_TRUE(VolumeBars(meter, 0).empty());
    // Bars start at 0 and 6 (the second starts before the level's end).
    const auto bars = VolumeBars(meter, 8);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[1].left, 712);
    // Level 5 ends in the gap after the first bar: the gap is filled up to it.
    const auto gap = VolumeBars(meter, 5);
    ASSERT_EQ(gap.size(), 2u);
    EXPECT_EQ(gap[1].left, 710);
    EXPECT_EQ(gap[1].right, 711);
}

} // namespace
