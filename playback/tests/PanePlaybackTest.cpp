#include "PlaybackQueryFixture.h"
#include "playback/tests/PlaybackSaveSettings.h"

#include "platform/testing/CaseName.h"

#include "core/roles/SoundOwner.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/kavomplayer/KavoMPlayer.h"
#include "platform/win/Clock.h"
#include "playback/PlaybackRules.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/UiHook.h"
#include "testsupport/TestContext.h"

#include <fstream>


using namespace playbacktest;

namespace {

constexpr int kPane = 0;
// Requests and answers name a pane by this window number, not by its index. The two constants
// differ, so code that sent the index 0 where 77 belongs would fail the field checks.
constexpr int kWindow = 77;

// The window's panes against the stand-in: every answer the module sends is
// handed to the window as the event dispatcher would.
class PanePlaybackTest : public PlaybackQueryFixture
{
protected:
    // Leaves pane 0 loaded with two entries, nothing posted and no messages. The window number has
    // to be set before the query, and the query's answer arrives only through PumpAll, so the
    // state and entries are checked after it. The two clears at the end let tests count requests
    // and messages from zero.
    void SetUp() override
    {
        PlaybackQueryFixture::SetUp();
        gateChannel.channelNumber = 0;
        dlg.m_panes[kPane].window = kWindow;
        ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), kPane);
        PumpAll();
        ASSERT_EQ(dlg.m_panes[kPane].state, PANE_LOADED);
        ASSERT_EQ(dlg.m_panes[kPane].entries.size(), 2u);
        DorvanClearPostedRequests(StandIn(*m_context));
        bar.lines.clear();
    }

    void PumpAll()
    {
        DorvanRunPending(StandIn(*m_context));
        std::vector<tagLogicMsg> events;
        {
            // The events are swapped out under the lock and handled after it is released. A
            // std::mutex cannot be taken twice by one thread, so a handler that led back to code
            // locking it would hang if the lock were still held.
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
                // Reports are kept as well as handled, so a test can read the stream's time and
                // kind even after the window has acted on them.
                progress.push_back(e);
                dlg.OnPlayProgress(e);
                break;
            default:
                break;
            }
        }
    }

    // Keys are read from the pane rather than written as constants, because they are given out
    // when the entries are filled in. The index is not checked: SetUp guarantees entries 0 and 1.
    int Key(int index) const { return dlg.m_panes[kPane].entries[index].key; }
    const PlayRecordEntry& Entry(int index) const { return dlg.m_panes[kPane].entries[index]; }
    CPlayRecordList& Pane() { return dlg.m_panes[kPane]; }

    // Brings pane 0 from loaded to playing its first entry from the beginning and forgets the
    // requests this took. An ASSERT failing in here ends only this helper, not the calling test.
    // Tests that examine the start request itself call PlayRecord directly, since it would be
    // cleared here.
    void Play()
    {
        ASSERT_EQ(dlg.PlayRecord(kPane, Key(0), 0), 1);
        PumpAll();
        ASSERT_EQ(dlg.m_panes[kPane].state, PANE_PLAYING);
        DorvanClearPostedRequests(StandIn(*m_context));
    }

    // Progress reports in order of arrival, across PumpAll calls. A test clears it before the
    // stretch of time it wants to look at.
    std::vector<tagLogicMsg> progress;
    // Holds the clock still for the length of a test, so the stream moves by exactly what Advance
    // or SetNowMs gives it and not by how long the test takes to run.
    kavo::CFrozenClock m_clock;
};

enum class Prepare { Ready, Playing, PlayingSavingWithSound, WithoutWindow, Disabled };
// PlayAGoneRecording differs from the other refused plays: the command itself succeeds and the
// failure comes later, in the answer.
enum class Action { PlayFirst, PlayMissingKey, PlayAGoneRecording, PlayAFifthPane, Pause, StopCurrent };

// One row: how the pane is prepared, what is done to it, and what follows.
struct PaneCase
{
    const char* name;
    Prepare prepare;
    Action act;
    // The command's immediate return value: 1 when it was accepted, -1 when it was refused. An
    // accepted play can still fail, as the failed_play_result row shows with result 1 and a pane
    // that ends up loaded.
    int result;
    // Log lines are posted the same way as requests, so they appear in this list too. A started
    // play gives the start request first and its log line second, because the line is written when
    // the answer is handled.
    std::vector<int32_t> requests;   // codes the window sent, in order (seeks aside)
    int state;
    int controlRow;                  // -1: not looked at
    int logCode;                     // 1030, 1031 or 0
    // Compared only when logCode is not 0; it also chooses between "Fail" and "Success" in the
    // expected log text.
    int logFailed;
    const char* message;             // the message bar's last line, or ""
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PaneCase. Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const PaneCase& c, std::ostream* os)
{
    *os << c.name;
}

class PaneCommands : public PanePlaybackTest, public testing::WithParamInterface<PaneCase>
{
protected:
    // Sets the pane up for a row. The method hides the enum of the same name inside the class and
    // its tests, hence the ::Prepare spelling. The window and enabled cases change a loaded pane
    // and return before Play, whose own checks would fail on such a pane.
    void Prepare(::Prepare how)
    {
        if (how == ::Prepare::Ready)
            return;
        if (how == ::Prepare::WithoutWindow) {
            dlg.m_panes[kPane].window = 0;
            return;
        }
        if (how == ::Prepare::Disabled) {
            dlg.m_panes[kPane].enabled = 0;
            return;
        }
        Play();
        if (how == ::Prepare::PlayingSavingWithSound) {
            // Saving and volume are written straight into the pane, and the sound is opened under
            // the playback owner for the same device and channel the pane plays. The stop must
            // then undo three separate things: the saving mark, the level and the sound's
            // ownership.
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
        // Both times move by 20 hours, so the entry keeps its length and its key but describes a
        // stretch the device has no recording for. PlayRecord still finds the entry and sends it;
        // the refusal arrives with the answer.
        case Action::PlayAGoneRecording: {
            // Overwritten on the device since the search: it refuses the play.
            RecordFileInfo& info = dlg.m_panes[kPane].entries[0].info;
            info.beginTime += 20 * kHour;
            info.endTime += 20 * kHour;
            return dlg.PlayRecord(kPane, Key(0), 0);
        }
        // Indexes 0 to 3 are panes, so 4 is the first index past the end. The key is a real one,
        // which leaves the pane index as the sole ground for refusal.
        case Action::PlayAFifthPane:
            return dlg.PlayRecord(4, Key(0), 0);
        case Action::Pause:
            return dlg.PauseRecord(kPane);
        case Action::StopCurrent:
            // A pane that has not played yet has current key 0. The first entry's key takes its
            // place, so the stop is refused because of the pane's state and not because it names
            // no entry.
            return dlg.StopRecord(kPane, dlg.m_panes[kPane].currentKey ? dlg.m_panes[kPane].currentKey : Key(0));
        }
        return 0;
    }
};

// Runs one row: prepare, act, check the immediate result, pump once, then compare what was sent,
// the state, the control row, the log line and the last message. Preparing may leave messages
// behind, so they are cleared before the command.
TEST_P(PaneCommands, FollowTheTable)
{
    const PaneCase& c = GetParam();
    Prepare(c.prepare);
    bar.lines.clear();
    EXPECT_EQ(Act(c.act), c.result);
    PumpAll();
    std::vector<int32_t> codes;
    // Seeks are left out because they depend on the start time asked for and have tests of their
    // own; the rows deal with the play, pause and stop requests and their log lines.
    for (const tagLogicMsg& r : DorvanPostedRequests(StandIn(*m_context)))
        if (r.code != DORVAN_SEEK_PLAYBACK)
            codes.push_back(r.code);
    EXPECT_EQ(codes, c.requests);
    EXPECT_EQ(dlg.m_panes[kPane].state, c.state);
    if (c.controlRow >= 0) {
        EXPECT_EQ(dlg.m_nControlRow, c.controlRow);
    }
    if (c.logCode) {
        const auto lines = Posted(c.logCode);
        // Exactly one line is required: a second one would mean that the answer was logged twice.
        // As an ASSERT it also protects the lines[0] reads below from an empty vector.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].GetInt(PlaybackLogField::kFailed), c.logFailed);
        EXPECT_EQ(lines[0].GetInt(PlaybackLogField::kChannel), 0);
        EXPECT_EQ(lines[0].GetDeviceId(), "D1");
        EXPECT_EQ(lines[0].GetText(PlaybackLogField::kFileName, 256), std::string(Entry(0).info.fileName));
        const std::string op = c.logCode == DORVAN_LOG_START_PLAYBACK ? "StartPlayback" : "StopPlayback";
        // rfind with position 0 can match only at the start, so the result 0 means "begins with".
        // A failed play must begin with "StartPlaybackFail", a good stop with
        // "StopPlaybackSuccess".
        EXPECT_EQ(lines[0].GetLongText().rfind(op + (c.logFailed ? "Fail" : "Success"), 0), 0u)
            << lines[0].GetLongText();
        if (c.logCode == DORVAN_LOG_START_PLAYBACK) {
            if (!c.logFailed) {
                EXPECT_EQ(Entry(0).playState, ENTRY_PLAYING);
            }
            const std::string name = Entry(0).info.fileName;
            EXPECT_NE(lines[0].GetLongText().find(" RecordFileName:" + name), std::string::npos)
                << lines[0].GetLongText();
        }
    }
    EXPECT_EQ(bar.lines.empty() ? std::string() : bar.lines.back().text, std::string(c.message));
    // A stop has to leave nothing running for the pane. If the sound stayed with the playback
    // owner or the level stayed at 20, the next play would start with sound nobody asked for.
    if (c.prepare == ::Prepare::PlayingSavingWithSound) {
        EXPECT_EQ(dlg.m_panes[kPane].saving, 0);
        EXPECT_EQ(dlg.m_panes[kPane].volumeLevel, 0);
        EXPECT_FALSE(m_context->IsSoundOn("D1", 0, SOUND_OWNER_PLAYBACK));
    }
}

// Refused commands have an empty request list and keep their state, so a row shows both that -1
// came back and that nothing was sent. The missing key 9999 is not refused: PlayRecord falls back
// to the first entry, and its row expects the same as the plain play. Control rows match the end
// state: 1 loaded, 2 playing, 4 paused.
INSTANTIATE_TEST_SUITE_P(
    Table, PaneCommands,
    testing::Values(
        PaneCase{"play_on_a_ready_pane", Prepare::Ready, Action::PlayFirst, 1,
                 {DORVAN_START_PLAYBACK, DORVAN_LOG_START_PLAYBACK}, PANE_PLAYING, 2, DORVAN_LOG_START_PLAYBACK, 0, ""},
        PaneCase{"play_on_a_playing_pane", Prepare::Playing, Action::PlayFirst, -1, {}, PANE_PLAYING, -1, 0, 0,
                 "The playback video is playing or not prepare"},
        PaneCase{"play_on_a_pane_without_a_window", Prepare::WithoutWindow, Action::PlayFirst, -1, {}, PANE_LOADED,
                 -1, 0, 0, "Please select video window"},
        PaneCase{"play_on_a_disabled_pane", Prepare::Disabled, Action::PlayFirst, -1, {}, PANE_LOADED, -1, 0, 0, ""},
        PaneCase{"play_on_a_fifth_pane", Prepare::Ready, Action::PlayAFifthPane, -1, {}, PANE_LOADED, -1, 0, 0, ""},
        PaneCase{"play_of_a_missing_key_plays_the_first", Prepare::Ready, Action::PlayMissingKey, 1,
                 {DORVAN_START_PLAYBACK, DORVAN_LOG_START_PLAYBACK}, PANE_PLAYING, 2, DORVAN_LOG_START_PLAYBACK, 0, ""},
        PaneCase{"failed_play_result", Prepare::Ready, Action::PlayAGoneRecording, 1,
                 {DORVAN_START_PLAYBACK, DORVAN_LOG_START_PLAYBACK}, PANE_LOADED, 1, DORVAN_LOG_START_PLAYBACK, 1,
                 "Param error"},
        PaneCase{"pause_a_playing_pane", Prepare::Playing, Action::Pause, 1, {DORVAN_PAUSE_PLAYBACK}, PANE_PAUSED, 4,
                 0, 0, ""},
        PaneCase{"pause_a_ready_pane", Prepare::Ready, Action::Pause, -1, {}, PANE_LOADED, -1, 0, 0, ""},
        PaneCase{"stop_with_saving_and_sound_owned", Prepare::PlayingSavingWithSound, Action::StopCurrent, 1,
                 {DORVAN_STOP_PLAYBACK, DORVAN_LOG_STOP_PLAYBACK}, PANE_LOADED, 1, DORVAN_LOG_STOP_PLAYBACK, 0, ""},
        PaneCase{"stop_of_a_ready_pane", Prepare::Ready, Action::StopCurrent, -1, {}, PANE_LOADED, -1, 0, 0, ""}),
    kavo::test::PrintedName());

// Checks the request before the answer is pumped, then the seek that follows it. The start time
// lies 60 seconds into entry 1, so the request carries begin + 60 while the info block still holds
// the entry's full begin and end.
TEST_F(PanePlaybackTest, PlayRequestCarriesItsFieldsAndTheAnswerItsBlock)
{
    ASSERT_EQ(dlg.PlayRecord(kPane, Key(1), Entry(1).info.beginTime + 60), 1);
    const auto plays = Posted(DORVAN_START_PLAYBACK);
    ASSERT_EQ(plays.size(), 1u);
    const tagLogicMsg& r = plays[0];
    // The field is 16 bits wide, so the pane's wider counter is cut down the same way before
    // comparing. Without the cast the two would differ once the counter passed 32767.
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
    // The position is used up by the seek. If it stayed set, a later answer for this pane could
    // send the stream back to the old place.
    EXPECT_EQ(dlg.m_panes[kPane].playPosition, 0);
    const auto seeks = Posted(DORVAN_SEEK_PLAYBACK);
    ASSERT_EQ(seeks.size(), 1u);
    // The seek time travels as a signed 32-bit number while entry times are unsigned; the cast
    // back makes the comparison one of like with like.
    EXPECT_EQ(static_cast<uint32_t>(seeks[0].GetInt(PaneRequestField::kSeekTime)), Entry(1).info.beginTime + 60);
}

// 20:00 lies in neither entry. The asked time still goes out in the request, but the pane keeps 0
// as its position, and since the seek is made from that position, none is sent once the stream
// runs.
TEST_F(PanePlaybackTest, AStartOutsideTheEntryIsSentAndTheEntryPlaysWithoutASeek)
{
    const int64_t outside = kQueryDay + 20 * kHour;
    ASSERT_EQ(dlg.PlayRecord(kPane, Key(0), outside), 1);
    const auto plays = Posted(DORVAN_START_PLAYBACK);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].GetInt64(PlayRequestField::kStartTime), outside);
    EXPECT_EQ(dlg.m_panes[kPane].playPosition, 0);
    PumpAll();
    EXPECT_EQ(dlg.m_panes[kPane].state, PANE_PLAYING);
    EXPECT_EQ(dlg.m_panes[kPane].currentKey, Key(0));
    EXPECT_TRUE(Posted(DORVAN_SEEK_PLAYBACK).empty());
    EXPECT_TRUE(bar.lines.empty());
}

TEST_F(PanePlaybackTest, AStaleResultChangesNothing)
{
    Play();
    const int key = dlg.m_panes[kPane].currentKey;
    tagLogicMsg stale = MakeLogicMsg(DORVAN_START_PLAYBACK);
    // One below the pane's current request number marks the answer as belonging to an earlier
    // play. It also names the other entry and carries a failure, so if the number were not checked
    // the pane would change its key, drop to loaded, and log and report an error.
    stale.SetInt16(PlayRequestField::kSequence, static_cast<int16_t>(dlg.m_panes[kPane].playRequestId - 1));
    stale.SetInt16(PlayRequestField::kKey, static_cast<int16_t>(Key(1)));
    stale.SetInt(PlayRequestField::kResult, 5);
    stale.SetInt(PlaybackField::kPlayPane, kWindow);
    dlg.OnStartPlaybackResult(&stale);
    EXPECT_EQ(dlg.m_panes[kPane].state, PANE_PLAYING);
    EXPECT_EQ(dlg.m_panes[kPane].currentKey, key);
    // Play cleared the posted requests, so even one log line here would come from the stale
    // answer.
    EXPECT_TRUE(Posted(DORVAN_LOG_START_PLAYBACK).empty());
    EXPECT_TRUE(bar.lines.empty());
}

TEST_F(PanePlaybackTest, APlayAnswerForAnUnknownWindowSaysPlayWindowError)
{
    Play();
    tagLogicMsg e = MakeLogicMsg(DORVAN_START_PLAYBACK);
    // The number is the current one, so the answer is not dropped as stale and its window number
    // is looked at. Window 77 + 40 = 117 belongs to no pane, which gives the message and leaves
    // pane 0 playing.
    e.SetInt16(PlayRequestField::kSequence, static_cast<int16_t>(dlg.m_panes[kPane].playRequestId));
    e.SetInt16(PlayRequestField::kKey, static_cast<int16_t>(Key(0)));
    e.SetInt(PlaybackField::kPlayPane, kWindow + 40);
    dlg.OnStartPlaybackResult(&e);
    EXPECT_EQ(bar.Count("Play window error"), 1);
    EXPECT_EQ(dlg.m_panes[kPane].state, PANE_PLAYING);
}

TEST_F(PanePlaybackTest, AFailedPauseAnswerKeepsThePanePaused)
{
    Play();
    ASSERT_EQ(dlg.PauseRecord(kPane), 1);
    const auto pauses = Posted(DORVAN_PAUSE_PLAYBACK);
    ASSERT_EQ(pauses.size(), 1u);
    EXPECT_EQ(pauses[0].GetInt(PaneRequestField::kKey), Key(0));
    EXPECT_EQ(pauses[0].GetInt(PaneRequestField::kPane), kWindow);
    // The pause request is not pumped, so this hand-made failure is the first answer the window
    // gets. Its code has no text of its own, which brings up the general pause message.
    tagLogicMsg e = MakeLogicMsg(DORVAN_PAUSE_PLAYBACK);
    e.SetInt(PlayRequestField::kResult, 987654);
    e.SetInt(PlaybackField::kPane, kWindow);
    dlg.OnPauseResult(&e);
    EXPECT_EQ(bar.Count("Pause playback video error"), 1);
    EXPECT_EQ(dlg.m_panes[kPane].state, PANE_PAUSED);
}

// Follows one stream through playing, pausing and ending. Three seconds of clock give a report at
// begin + 3 with kind 0, five seconds while paused give none, and reaching the end gives a last
// report of kind 1, which makes the pane go on to its second entry.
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

    // On a paused pane the same PlayRecord call is accepted, although it is refused with -1 on a
    // playing one.
    ASSERT_EQ(dlg.PlayRecord(kPane, Key(0), 0), 1);
    PumpAll();
    progress.clear();
    // Advancing by the entry's full length reaches its end wherever in it the stream stands. The
    // cast makes the change to milliseconds a 64-bit multiplication.
    kavo::CClock::Advance(static_cast<ULONGLONG>(Entry(0).info.endTime - Entry(0).info.beginTime) * 1000);
    PumpAll();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().GetInt(PlayProgressField::kKind), 1);
    // The pane goes on with the day's next recording from its begin.
    EXPECT_EQ(dlg.m_panes[kPane].state, PANE_PLAYING);
    EXPECT_EQ(dlg.m_panes[kPane].currentKey, Key(1));
    EXPECT_EQ(bar.lines.back().text, "Play next playback video");
}

// The flag decides the row for a loaded pane, 1 or 0. It does not help an idle pane, which stays
// on row 0 even with the flag set. Row 4, the paused one, allows stop but not pause.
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

// An index outside the choices, below as with -1 or past the end as with type 4, gives -1 rather
// than a neighbouring code. The codes do not follow the index: type choice 0 gives 1, but choice 3
// gives 6.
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
    // The meter begins at 706 and the second bar 6 further on, so its left edge is 706 + 6 = 712.
    EXPECT_EQ(bars[1].left, 712);
    // Level 5 ends in the gap after the first bar: the gap is filled up to it.
    const auto gap = VolumeBars(meter, 5);
    ASSERT_EQ(gap.size(), 2u);
    // Level 5 ends at 706 + 5 = 711, before the second bar would begin at 712. The extra piece
    // therefore covers only 710 to 711.
    EXPECT_EQ(gap[1].left, 710);
    EXPECT_EQ(gap[1].right, 711);
}

} // namespace

namespace {

// The buttons of the current pane against the stand-in, with the
// organisation loaded so saved files get their names.
class PaneButtonsTest : public PanePlaybackTest
{
protected:
    // The base set-up comes first because it loads the pane these buttons act on. The directory
    // must be loaded, since save paths are built from its names and an unknown device yields no
    // path. Button handlers take no pane argument and use m_nCurPane, so it is pointed at pane 0.
    void SetUp() override
    {
        PanePlaybackTest::SetUp();
        ASSERT_GE(GetOrgDirectory(m_context.get())->Reload(), 0);
        std::filesystem::create_directories(m_folder);
        const std::string root = m_folder.string();
        app.record = CString(kavo::ToWide(root + "/rec").c_str());
        app.picture = CString(kavo::ToWide(root + "/pic").c_str());
        // The window keeps a pointer to app, so a test can change app.record or app.picture later
        // and the next save or snapshot uses the new folder.
        dlg.m_pSaveApp = &app;
        dlg.m_nCurPane = kPane;
    }

    // Recorded seconds the stand-in tells after ms of the clock.
    int64_t PlayedAfter(ULONGLONG ms)
    {
        // The first round pumps without moving the clock, which takes in reports still due from
        // earlier steps; the second advances and pumps again. When no report comes, as on a held
        // stream, the last known time is returned, so "did not move" shows as an equal value.
        // PlayedAfter(0) thus reads the present time.
        for (int round = 0; round < 2; ++round) {
            if (round == 1)
                kavo::CClock::Advance(ms);
            PumpAll();
            if (!progress.empty())
                lastPlayed = static_cast<uint32_t>(progress.back().GetInt(PlayProgressField::kTime));
            progress.clear();
        }
        return lastPlayed;
    }

    // Folders for saved recordings and pictures, both below the test's own folder.
    CPlaybackSaveSettings app;
    // Kept between calls of PlayedAfter; -1 until a first report has been seen.
    int64_t lastPlayed = -1;
};

// Steps are powers of two around 10, the normal speed: step 12 is four times as fast, step 6 a
// sixteenth. Fast stops at 14 and slow at 6, shown by the repeated presses at both ends. Next
// frame shows as 100, but the pane remembers where it was: from 12, a frame and then fast gives
// 13.
TEST_F(PaneButtonsTest, SpeedStepsRunFromSixToFourteenWithNextFrameBetween)
{
    Play();
    const uint32_t begin = Entry(0).info.beginTime;
    ASSERT_EQ(PlayedAfter(1000), begin + 1);
    struct Step
    {
        char button;        // Q quick, S slow, N next frame
        int speedStep;
    } steps[] = {{'Q', 11}, {'Q', 12}, {'N', 100}, {'Q', 13}, {'Q', 14}, {'Q', 14}, {'S', 13}, {'S', 12},
                 {'S', 11}, {'S', 10}, {'S', 9},  {'S', 8},   {'S', 7},  {'S', 6},  {'S', 6}};
    for (const Step& s : steps) {
        if (s.button == 'Q')
            dlg.OnBtnFast();
        else if (s.button == 'S')
            dlg.OnBtnSlow();
        else
            dlg.OnBtnNextFrame();
        EXPECT_EQ(dlg.m_panes[kPane].speedStep, s.speedStep) << "after " << s.button;
    }
    // At step 6 (a sixteenth) 16 seconds of the clock play one recorded second.
    const int64_t before = PlayedAfter(0);
    EXPECT_EQ(PlayedAfter(16000), before + 1);
    dlg.SetNormalSpeed(kPane);
    const int64_t normal = PlayedAfter(0);
    EXPECT_EQ(PlayedAfter(2000), normal + 2);
    for (int i = 0; i < 2; ++i)
        dlg.OnBtnFast();
    // Two presses from 10 give step 12. The count goes on from the previous check: 2 seconds at
    // normal speed, then 1 second of clock that plays 4.
    EXPECT_EQ(PlayedAfter(1000), normal + 2 + 4) << "step 12 plays four times as fast";
}

// Play on a playing pane away from normal speed (stepped faster, or held
// on a frame) brings it back to normal speed.
TEST_F(PaneButtonsTest, PlayOnAPlayingPaneReturnsToNormalSpeed)
{
    // The stream is started once and both cases run on it, one after the other. That works because
    // each case ends back at step 10 and still playing.
    Play();
    const struct
    {
        const char* name;
        const char* buttons;    // Q quick, N next frame
    } cases[] = {{"quick twice", "QQ"}, {"next frame", "N"}};
    for (const auto& c : cases) {
        for (const char* b = c.buttons; *b; ++b) {
            if (*b == 'Q')
                dlg.OnBtnFast();
            else
                dlg.OnBtnNextFrame();
        }
        // Makes sure the buttons did take the pane away from normal speed, to 12 for "QQ" and 100
        // for "N"; otherwise the check after OnPlay would prove nothing.
        ASSERT_NE(dlg.m_panes[kPane].speedStep, 10) << c.name;
        dlg.OnPlay();
        EXPECT_EQ(dlg.m_panes[kPane].speedStep, 10) << c.name;
        EXPECT_EQ(dlg.m_panes[kPane].state, PANE_PLAYING) << c.name;
        // The return to normal speed must not start the recording again: a new start request would
        // throw the viewer back to another place in it.
        EXPECT_TRUE(Posted(DORVAN_START_PLAYBACK).empty()) << c.name;
        const int64_t at = PlayedAfter(0);
        EXPECT_EQ(PlayedAfter(2000), at + 2) << c.name << ": one recorded second a second";
    }
}

TEST_F(PaneButtonsTest, NextFrameHoldsTheStreamAndStepsIt)
{
    Play();
    const int64_t at = PlayedAfter(1000);
    dlg.OnBtnNextFrame();
    dlg.OnBtnNextFrame();
    EXPECT_EQ(PlayedAfter(5000), at + 2) << "two steps, and the clock no longer moves it";
}

// The pane is loaded but not playing, so there is no stream to save. The press must leave neither
// a request, nor a log line, nor a saving mark that a later play would act on.
TEST_F(PaneButtonsTest, RecordOnAStoppedPaneSendsNothing)
{
    dlg.OnBtnRecord();
    EXPECT_TRUE(Posted(DORVAN_START_SAVE_STREAM).empty());
    EXPECT_TRUE(Posted(DORVAN_LOG_START_RECORD).empty());
    EXPECT_EQ(dlg.m_panes[kPane].saving, 0);
}

// Goes through a whole saving: the first press names the file and asks for it, some seconds of
// stream fill it, the second press ends it. Request, both log lines, the message and the file on
// disk must agree on one path.
TEST_F(PaneButtonsTest, RecordSavesThePlayedStreamIntoANamedFile)
{
    Play();
    // The clock, not the recorded time, names the file: 14 hours, 5 minutes and 9 seconds into the
    // day become the ending 140509, and the date becomes the folder 20260329.
    kavo::CClock::SetNowMs(static_cast<int64_t>(kQueryDay + 14 * kHour + 5 * 60 + 9) * 1000);
    dlg.OnBtnRecord();
    const auto starts = Posted(DORVAN_START_SAVE_STREAM);
    ASSERT_EQ(starts.size(), 1u);
    const std::string day = m_folder.string() + "/rec/op1/20260329";
    const std::string file = day + "/HQ(1)_Gate DVR(D1)_Gate 1(0)_140509.dav";
    EXPECT_EQ(starts[0].GetText(SaveStreamField::kPath, SaveStreamField::kPathWidth), file);
    EXPECT_EQ(starts[0].GetInt64(SaveStreamField::kMinutes), 30);
    EXPECT_EQ(starts[0].GetInt(SaveStreamField::kPane), kWindow);
    const auto startLog = Posted(DORVAN_LOG_START_RECORD);
    ASSERT_EQ(startLog.size(), 1u);
    EXPECT_EQ(startLog[0].GetInt(PlaybackRecordLogField::kFlag), 2);
    EXPECT_EQ(startLog[0].GetInt64(PlaybackRecordLogField::kChannel), 0);
    EXPECT_EQ(startLog[0].GetDeviceId(), "D1");
    EXPECT_EQ(startLog[0].GetLongText(), "Start RecordSuccess Path:" + file);
    // saveRequested tells that the user wants saving and is set by the press; saving tells that a
    // file is being written. They part when a play ends while the wish remains.
    EXPECT_EQ(dlg.m_panes[kPane].saveRequested, 1);
    EXPECT_EQ(dlg.GetStatusText(), CString(L"Start playback record"));

    PumpAll();
    kavo::CClock::Advance(4000);
    PumpAll();
    dlg.OnBtnRecord();
    ASSERT_EQ(Posted(DORVAN_STOP_SAVE_STREAM).size(), 1u);
    const auto stopLog = Posted(DORVAN_LOG_STOP_RECORD);
    ASSERT_EQ(stopLog.size(), 1u);
    // The stop must use the path remembered from the start. Building it again would give a
    // different name, since the clock has moved on by 4 seconds.
    EXPECT_EQ(stopLog[0].GetLongText(), "Stop RecordSuccess Path:" + file) << "the file that was written";
    EXPECT_EQ(dlg.m_panes[kPane].saving, 0);
    EXPECT_EQ(dlg.GetStatusText(), CString(L"Stop playback record"));
    EXPECT_EQ(bar.lines.back().text, "Stop playback record " + file) << "the file written";
    // The stop request has to be worked off before the file is read, because the trailer stands at
    // its end.
    PumpAll();
    // A real recording with the trailer the client reads.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    ASSERT_TRUE(in.good()) << file;
    const std::streamoff size = in.tellg();
    ASSERT_GT(size, 188 * 4);
    in.seekg(size - 36);
    char magic[4] = {};
    in.read(magic, 4);
    EXPECT_EQ(std::string(magic, 3), "DCR");
}

// A play that fails while the pane saves ends the saving: nothing is sent
// for the stopped pane, and the next play saves into a new file.
TEST_F(PaneButtonsTest, AFailedPlayAnswerEndsTheSavingSoTheNextPlaySavesAfresh)
{
    Play();
    dlg.OnBtnRecord();
    ASSERT_EQ(dlg.m_panes[kPane].saving, 1);
    // Forgets the requests of the first saving, so that the counts below belong to what happens
    // after the failure.
    DorvanClearPostedRequests(StandIn(*m_context));
    // Sequence, key and window match the running play, so the window accepts this as its answer;
    // the result alone makes it a failure.
    tagLogicMsg failed = MakeLogicMsg(DORVAN_START_PLAYBACK);
    failed.SetInt16(PlayRequestField::kSequence, static_cast<int16_t>(dlg.m_panes[kPane].playRequestId));
    failed.SetInt16(PlayRequestField::kKey, static_cast<int16_t>(Key(0)));
    failed.SetInt(PlayRequestField::kResult, 987654);
    failed.SetInt(PlaybackField::kPlayPane, kWindow);
    dlg.OnStartPlaybackResult(&failed);
    EXPECT_EQ(dlg.m_panes[kPane].state, PANE_LOADED);
    EXPECT_EQ(dlg.m_panes[kPane].saving, 0);
    // Both calls are made on a pane that is no longer playing. The stop finds no saving to end and
    // the start finds no stream to save, so neither posts a request.
    dlg.SaveStreamStop(kPane);
    dlg.SaveStreamStart(kPane);
    EXPECT_TRUE(Posted(DORVAN_STOP_SAVE_STREAM).empty());
    EXPECT_TRUE(Posted(DORVAN_START_SAVE_STREAM).empty());

    ASSERT_EQ(dlg.PlayRecord(kPane, Key(0), 0), 1);
    PumpAll();
    ASSERT_EQ(dlg.m_panes[kPane].state, PANE_PLAYING);
    // No button is pressed again here. The wish to save outlived the failed play, and the answer
    // to the new play starts the saving by itself.
    EXPECT_EQ(Posted(DORVAN_START_SAVE_STREAM).size(), 1u);
    EXPECT_EQ(dlg.m_panes[kPane].saving, 1);
}

// Saved files are named after the device's department, the device and the
// channel (a camera stands in for its channel 0); a device or channel the
// organisation lacks, or a root that cannot be made, saves nothing.
TEST_F(PaneButtonsTest, SavePathsNameTheOrganisationsNodesAndAMissingOneSavesNothing)
{
    tagSimDevice cam;
    cam.id = "77";
    cam.name = "Cam";
    cam.type = "IPC";
    cam.departmentId = 1;
    // The channel has a name of its own, "Cam lens", which must not turn up in the path: for a
    // camera the device's name is used twice, giving Cam(77)_Cam(0).
    cam.channels = {{0, "Cam lens", 41, "2"}};
    m_world->SetDevice(cam);
    DorvanRunPending(StandIn(*m_context));
    ASSERT_GE(GetOrgDirectory(m_context.get())->Reload(), 0);
    kavo::CClock::SetNowMs(static_cast<int64_t>(kQueryDay + 14 * kHour + 5 * 60 + 9) * 1000);
    CString path;
    ASSERT_EQ(dlg.BuildSavePath("77", &path, 0), 1);
    EXPECT_EQ(kavo::ToNarrow(path.GetString(), CP_UTF8),
              m_folder.string() + "/rec/op1/20260329/HQ(1)_Cam(77)_Cam(0)_140509.dav");
    EXPECT_EQ(dlg.BuildSavePath("D1", &path, 5), -1) << "no channel 5";
    EXPECT_EQ(dlg.BuildSavePath("nobody", &path, 0), -1);

    // A plain file stands where the path needs a folder. Creating a folder below it fails whatever
    // rights the test runs with, which a read-only folder would not ensure.
    std::ofstream(m_folder / "blocked") << "x";
    app.record = CString(kavo::ToWide((m_folder / "blocked" / "rec").string()).c_str());
    EXPECT_EQ(dlg.BuildSavePath("D1", &path, 0), -1);
    Play();
    // With no path to write to, the press must end before anything is posted or marked, even
    // though the pane is playing and could be saved.
    dlg.OnBtnRecord();
    EXPECT_TRUE(Posted(DORVAN_START_SAVE_STREAM).empty());
    EXPECT_TRUE(Posted(DORVAN_LOG_START_RECORD).empty());
    EXPECT_EQ(dlg.m_panes[kPane].saving, 0);
}

// Saving asked for a pane goes on when the pane moves on to its next
// recording: the first file ends with the recording, a second one starts
// with the next, and Record stays asked for all along.
TEST_F(PaneButtonsTest, SavingGoesOnIntoASecondFileAcrossARecordBoundary)
{
    kavo::CClock::SetNowMs(static_cast<int64_t>(kQueryDay + 14 * kHour) * 1000);
    // Starting 6 seconds before the end of the first entry puts the boundary within reach of the
    // ten one-second rounds below.
    ASSERT_EQ(dlg.PlayRecord(kPane, Key(0), Entry(0).info.endTime - 6), 1);
    PumpAll();
    ASSERT_EQ(dlg.m_panes[kPane].state, PANE_PLAYING);
    dlg.OnBtnRecord();
    const auto first = Posted(DORVAN_START_SAVE_STREAM);
    ASSERT_EQ(first.size(), 1u);
    // The first file's start request is already copied into first; clearing leaves the one stop
    // and one start that the boundary itself should cause.
    DorvanClearPostedRequests(StandIn(*m_context));

    // The first recording plays to its end; the pane goes on to the next.
    for (int second = 0; second < 10 && dlg.m_panes[kPane].currentKey != Key(1); ++second) {
        kavo::CClock::Advance(1000);
        PumpAll();
    }
    ASSERT_EQ(dlg.m_panes[kPane].currentKey, Key(1));
    // The key changes as soon as the end is reported, but the second file is asked for when the
    // answer to the new play arrives, and that takes another round.
    PumpAll();
    EXPECT_EQ(Posted(DORVAN_STOP_SAVE_STREAM).size(), 1u) << "the first file is closed";
    const auto second = Posted(DORVAN_START_SAVE_STREAM);
    ASSERT_EQ(second.size(), 1u) << "the next recording is saved too";
    const std::string firstPath = first[0].GetText(SaveStreamField::kPath, SaveStreamField::kPathWidth);
    const std::string secondPath = second[0].GetText(SaveStreamField::kPath, SaveStreamField::kPathWidth);
    // File names carry the clock's seconds. The boundary is reached some seconds after the first
    // start at 14:00:00, so the second name differs and the first file is not overwritten.
    EXPECT_NE(secondPath, firstPath);
    EXPECT_EQ(second[0].GetInt(SaveStreamField::kPane), kWindow);
    EXPECT_EQ(Posted(DORVAN_LOG_START_RECORD).size(), 1u);
    EXPECT_EQ(dlg.m_panes[kPane].saving, 1);
    EXPECT_EQ(dlg.m_panes[kPane].saveRequested, 1);
    EXPECT_EQ(dlg.m_nControlRow, 2);

    kavo::CClock::Advance(3000);
    PumpAll();
    dlg.OnBtnRecord();
    PumpAll();
    // The second press withdraws the wish itself. If only the current file were closed, the next
    // recording would be saved again.
    EXPECT_EQ(dlg.m_panes[kPane].saveRequested, 0);
    EXPECT_TRUE(std::filesystem::exists(firstPath)) << firstPath;
    EXPECT_TRUE(std::filesystem::exists(secondPath)) << secondPath;
}

// A snapshot needs a running picture, so the press on the loaded pane must leave no log line; the
// count of one afterwards then belongs to the second press. Log, message bar and disk must agree
// on the path kept in m_strLastSnapshot.
TEST_F(PaneButtonsTest, SnapshotOfAPlayingPaneIsLoggedAndShown)
{
    dlg.OnBtnCapturePic();
    EXPECT_TRUE(Posted(DORVAN_LOG_CATCH_PICTURE).empty()) << "a ready pane takes no snapshot";
    Play();
    dlg.OnBtnCapturePic();
    const auto lines = Posted(DORVAN_LOG_CATCH_PICTURE);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].GetInt(PlaybackRecordLogField::kFailed), 0);
    EXPECT_EQ(lines[0].GetDeviceId(), "D1");
    const std::string path = kavo::ToNarrow(std::wstring(dlg.m_strLastSnapshot.GetString()));
    EXPECT_EQ(lines[0].GetLongText(), "CatchPICSuccess Path:" + path);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(bar.lines.back().text, "Success to Snap shot!" + path);
    EXPECT_EQ(dlg.GetStatusText(), CString(L"Success to Snap shot!")) << "told in short where the eye is";
}

TEST_F(PaneButtonsTest, ASnapshotFolderThatCannotBeMadeIsReportedOnce)
{
    Play();
    // A file where the folder would be.
    std::ofstream(m_folder.string() + "/blocked") << "x";
    app.picture = CString(kavo::ToWide(m_folder.string() + "/blocked/pic").c_str());
    kavo::CRecordingResponder answers;
    // While this is in scope, message boxes are answered and recorded by the responder instead of
    // being shown, so the test does not wait for a click.
    kavo::CScopedUiResponder scope(answers);
    dlg.OnBtnCapturePic();
    ASSERT_EQ(answers.MessageBoxes().size(), 1u);
    EXPECT_EQ(answers.MessageBoxes()[0].text, CString(L"The path is wrong!"));
    EXPECT_EQ(answers.MessageBoxes()[0].caption, CString(L"System Prompt"));
    // The type also holds the button choice; the mask leaves the icon part to compare.
    EXPECT_EQ(answers.MessageBoxes()[0].type & MB_ICONMASK, UINT(MB_ICONWARNING));
    EXPECT_TRUE(bar.lines.empty());
    EXPECT_TRUE(Posted(DORVAN_LOG_CATCH_PICTURE).empty());
}

TEST_F(PaneButtonsTest, SynPlayLeavesTheCurrentPaneAndRestartsAnotherOnItsTimer)
{
    Play();
    // Pane 1 holds the same records and plays the first.
    CPlayRecordList& other = dlg.m_panes[1];
    // The copy brings the entries along with their keys, but also the window number and the
    // playing state. The window must differ because answers are matched to panes by it, and the
    // state must go back to loaded because a playing pane refuses PlayRecord.
    other = dlg.m_panes[kPane];
    other.window = kWindow + 1;
    other.state = PANE_LOADED;
    ASSERT_EQ(dlg.PlayRecord(1, Key(0), 0), 1);
    PumpAll();
    DorvanClearPostedRequests(StandIn(*m_context));
    // The time the other pane restarts from: 30 seconds into entry 1, although it was playing
    // entry 0.
    view.firstDate = Entry(1).info.beginTime + 30;

    dlg.OnBtnSynPlay();
    EXPECT_EQ(Posted(DORVAN_STOP_PLAYBACK).size(), 1u) << "the other pane stops; the current one plays on";
    EXPECT_TRUE(Posted(DORVAN_START_PLAYBACK).empty()) << "and waits 2 seconds before it plays again";
    EXPECT_EQ(dlg.m_panes[kPane].state, PANE_PLAYING);
    // The timer handler is called by hand, so the test does not spend the 2 seconds. The second
    // call below finds no pane waiting, and the count of start requests stays at 1.
    dlg.OnSynPlayTimer();
    const auto plays = Posted(DORVAN_START_PLAYBACK);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].GetInt(PlayRequestField::kPane), kWindow + 1);
    EXPECT_EQ(plays[0].GetInt64(PlayRequestField::kStartTime), Entry(1).info.beginTime + 30);
    dlg.OnSynPlayTimer();
    EXPECT_EQ(Posted(DORVAN_START_PLAYBACK).size(), 1u);
}

} // namespace

namespace {

// A 506 report handed to the window as the dispatcher would.
struct FollowCase
{
    const char* name;
    int pane;              // pane whose window the report names
    int kind;              // 0 position, 1 end
    int endedEntry;        // entry the report names
    bool nextCovers;       // entry 1 moved to begin where entry 0 ends
    int expectedState;
    int expectedPlays;     // 502 requests sent
    // The test reads only the sign: negative expects 0 in the request, anything else expects the
    // second after entry 0's end.
    int64_t startOffset;   // start time of the 502 against entry 1's begin (-1: from its begin, 0 sent)
    const char* message;
};

// Gives a failing row its name in the output, as for the table above.
void PrintTo(const FollowCase& c, std::ostream* os)
{
    *os << c.name;
}

class FollowReports : public PanePlaybackTest, public testing::WithParamInterface<FollowCase>
{
};

TEST_P(FollowReports, MoveThePaneAlongItsRecords)
{
    const FollowCase& c = GetParam();
    CPlayRecordList& p = dlg.m_panes[kPane];
    // The second entry now begins on the second where the first ends, so the following second, end
    // + 1, lies inside it. Otherwise there is a gap, and the next entry is played from its begin
    // with start time 0.
    if (c.nextCovers)
        p.entries[1].info.beginTime = p.entries[0].info.endTime;
    ASSERT_EQ(dlg.PlayRecord(kPane, Key(c.endedEntry), 0), 1);
    PumpAll();
    // The play that sets the scene posts a start request of its own; without clearing, the rows
    // that expect none would count 1.
    DorvanClearPostedRequests(StandIn(*m_context));
    bar.lines.clear();
    tagLogicMsg report = MakeLogicMsg(DORVAN_PLAY_PROGRESS);
    report.SetInt16(PlayProgressField::kKey, static_cast<int16_t>(Key(c.endedEntry)));
    report.SetInt(PlayProgressField::kKind, c.kind);
    // The time is begin + 60 even in the reports of an end. The follow-up start is nevertheless
    // expected at the entry's own end + 1, so it must come from the entry and not from the report.
    report.SetInt(PlayProgressField::kTime, static_cast<int32_t>(Entry(c.endedEntry).info.beginTime + 60));
    // For another pane the report names window 77 + 5 = 82. It must not be taken as news about
    // pane 0, even though its key belongs to that pane.
    report.SetInt(PlaybackField::kPlayPane, c.pane == kPane ? kWindow : kWindow + 5);
    dlg.OnPlayProgress(report);
    EXPECT_EQ(p.state, c.expectedState);
    const auto plays = Posted(DORVAN_START_PLAYBACK);
    ASSERT_EQ(static_cast<int>(plays.size()), c.expectedPlays);
    if (c.expectedPlays == 1) {
        const int64_t start = plays[0].GetInt64(PlayRequestField::kStartTime);
        if (c.startOffset < 0)
            EXPECT_EQ(start, 0);
        else
            EXPECT_EQ(start, static_cast<int64_t>(Entry(0).info.endTime) + 1);
        EXPECT_EQ(p.currentKey, Key(1));
    }
    EXPECT_EQ(bar.lines.empty() ? std::string() : bar.lines.back().text, std::string(c.message));
}

// The end rows cover the three ways on: the next second is covered, a later entry exists, or none
// is left. In the last case the pane returns to loaded without a message.
INSTANTIATE_TEST_SUITE_P(
    Table, FollowReports,
    testing::Values(
        FollowCase{"position_of_another_pane_changes_nothing", 1, 0, 0, false, PANE_PLAYING, 0, 0, ""},
        FollowCase{"position_within_the_entry", 0, 0, 0, false, PANE_PLAYING, 0, 0, ""},
        FollowCase{"end_with_an_entry_covering_the_next_second", 0, 1, 0, true, PANE_PLAYING, 1, 1,
                   "Play next playback video"},
        FollowCase{"end_with_a_later_entry_plays_it_from_its_begin", 0, 1, 0, false, PANE_PLAYING, 1, -1,
                   "Play next playback video"},
        FollowCase{"end_of_the_last_entry_stays_stopped", 0, 1, 1, false, PANE_LOADED, 0, 0, ""}),
    kavo::test::PrintedName());

} // namespace

namespace {

// Takes the slider through its cases in turn: refused with a message while a query runs, refused
// for a value past the range, a start on a loaded pane and a seek on a playing one.
TEST_F(PanePlaybackTest, TheSliderSeeksSwitchesOrPlaysAndWaitsForAQuery)
{
    // This fixture does not choose a current pane by itself, and the slider handler works on the
    // current one.
    dlg.m_nCurPane = kPane;
    dlg.m_nQueryIdle = 0;
    EXPECT_EQ(dlg.OnSliderMoved(0, 50), 0);
    EXPECT_EQ(bar.lines.back().text, "Querying playback video don't finish,please wait");
    dlg.m_nQueryIdle = 1;
    EXPECT_EQ(dlg.OnSliderMoved(0, 65536), 0) << "not a position";

    // A ready pane plays the entry from the time at the slider.
    dlg.m_panes[kPane].currentKey = Key(1);
    EXPECT_EQ(dlg.OnSliderMoved(0, 50), 1);
    auto plays = Posted(DORVAN_START_PLAYBACK);
    ASSERT_EQ(plays.size(), 1u);
    // For this entry one slider step is worth 6 seconds: position 50 gives 300, and position 10
    // further down gives 60.
    EXPECT_EQ(plays[0].GetInt64(PlayRequestField::kStartTime), Entry(1).info.beginTime + 300);
    PumpAll();
    DorvanClearPostedRequests(StandIn(*m_context));

    // Within the playing entry it seeks.
    EXPECT_EQ(dlg.OnSliderMoved(0, 10), 1);
    const auto seeks = Posted(DORVAN_SEEK_PLAYBACK);
    ASSERT_EQ(seeks.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(seeks[0].GetInt(PaneRequestField::kSeekTime)), Entry(1).info.beginTime + 60);
    EXPECT_TRUE(Posted(DORVAN_START_PLAYBACK).empty());
}

TEST_F(PaneButtonsTest, PaneStateAndIndexDecideWhetherAPictureIsTaken)
{
    Play();
    struct Case
    {
        int pane;
        int state;
        bool taken;
    } cases[] = {{kPane, PANE_IDLE, false},   {kPane, PANE_LOADED, false}, {kPane, PANE_PLAYING, true},
                 {kPane, PANE_PAUSED, true},  {-1, PANE_PLAYING, false},   {4, PANE_PLAYING, false}};
    for (const Case& c : cases) {
        // The state is written straight into pane 0 while its stream runs on, so each case tests
        // the button's decision and not the way into that state. For the indexes -1 and 4 the pane
        // is even left playing, so the index alone must stop the picture.
        dlg.m_panes[kPane].state = c.state;
        dlg.m_nCurPane = c.pane;
        DorvanClearPostedRequests(StandIn(*m_context));
        dlg.OnBtnCapturePic();
        const auto lines = Posted(DORVAN_LOG_CATCH_PICTURE);
        EXPECT_EQ(lines.size(), c.taken ? 1u : 0u) << "pane " << c.pane << " state " << c.state;
        // EXPECT does not end the test, so the check for emptiness keeps a failed count from
        // reading lines[0] of an empty vector.
        if (c.taken && !lines.empty()) {
            EXPECT_EQ(lines[0].GetInt(PlaybackRecordLogField::kFlag), 2);
            EXPECT_EQ(lines[0].GetInt(PlaybackRecordLogField::kChannel), 0);
            EXPECT_EQ(lines[0].GetInt(36), 0);
        }
    }
    // The state goes back to match the stream that is still running, and the current index back to
    // a real pane.
    dlg.m_panes[kPane].state = PANE_PLAYING;
    dlg.m_nCurPane = kPane;
}

// Only the device in the entries is changed; the stream goes on as before. The names must
// therefore come from the entry's device: D1 gives its channel name "Gate 1(0)", D2 repeats its
// own as "Lobby(0)".
TEST_F(PaneButtonsTest, AnIpcDeviceIsNamedAgainWithZeroWhereOthersHaveTheirChannel)
{
    Play();
    struct Case
    {
        const char* device;
        const char* namePart;
    } cases[] = {{"D1", "HQ(1)_Gate DVR(D1)_Gate 1(0)_"}, {"D2", "HQ(1)_Lobby(D2)_Lobby(0)_"}};
    for (const Case& c : cases) {
        for (PlayRecordEntry& e : dlg.m_panes[kPane].entries)
            SetField(e.deviceId, c.device);
        DorvanClearPostedRequests(StandIn(*m_context));
        dlg.OnBtnCapturePic();
        const auto lines = Posted(DORVAN_LOG_CATCH_PICTURE);
        ASSERT_EQ(lines.size(), 1u) << c.device;
        EXPECT_EQ(lines[0].GetDeviceId(), c.device);
        const std::string path = kavo::ToNarrow(std::wstring(dlg.m_strLastSnapshot.GetString()));
        EXPECT_NE(path.find(std::string("/pic/op1/")), std::string::npos) << path;
        EXPECT_NE(path.find(c.namePart), std::string::npos) << path;
        EXPECT_EQ(path.substr(path.size() - 4), ".bmp") << path;
    }
}

// A snapshot whose entry, device or channel cannot be found ends without a
// word: no log line, no message.
TEST_F(PaneButtonsTest, ASnapshotWithoutItsEntryDeviceOrChannelEndsSilently)
{
    Play();
    // A full copy of the playing pane. Each case breaks its lookup in the pane itself, so every
    // round starts from this copy; otherwise the wrong device of one case would still be there in
    // the next.
    const CPlayRecordList kept = dlg.m_panes[kPane];
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each receives
        // the pane it is to change.
        void (*change)(CPlayRecordList&);
    } cases[] = {
        {"no current entry", [](CPlayRecordList& p) { p.currentKey = 9999; }},
        {"a device no longer known",
         [](CPlayRecordList& p) {
             for (PlayRecordEntry& e : p.entries)
                 SetField(e.deviceId, "D9");
         }},
        {"a channel no longer known",
         [](CPlayRecordList& p) {
             for (PlayRecordEntry& e : p.entries)
                 e.channel = 7;
         }},
    };
    for (const Case& c : cases) {
        dlg.m_panes[kPane] = kept;
        c.change(dlg.m_panes[kPane]);
        DorvanClearPostedRequests(StandIn(*m_context));
        bar.lines.clear();
        dlg.OnBtnCapturePic();
        EXPECT_TRUE(Posted(DORVAN_LOG_CATCH_PICTURE).empty()) << c.name;
        EXPECT_TRUE(bar.lines.empty()) << c.name;
    }
    dlg.m_panes[kPane] = kept;
}

// The start time: inside the entry it is kept and sought once the stream
// runs; 0 or outside the entry no seek follows.
TEST_F(PanePlaybackTest, StartTimeInsideTheEntryIsSoughtOnceItPlays)
{
    const int64_t begin = Entry(0).info.beginTime;
    const int64_t end = Entry(0).info.endTime;
    const struct
    {
        int64_t time;
        bool seek;
    } cases[] = {{begin + 600, true}, {0, false}, {end + 600, false}};
    for (const auto& c : cases) {
        DorvanClearPostedRequests(StandIn(*m_context));
        ASSERT_EQ(dlg.PlayRecord(kPane, Entry(0).key, c.time), 1) << c.time;
        const std::vector<tagLogicMsg> plays = Posted(DORVAN_START_PLAYBACK);
        ASSERT_EQ(plays.size(), 1u);
        // The asked time is sent as it is in all three cases, also when it lies outside the entry.
        // What differs is the position kept for the seek.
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
        // Stopping returns the pane to loaded, which the next round's PlayRecord needs: a playing
        // pane would refuse it.
        ASSERT_EQ(dlg.StopRecord(kPane, Pane().currentKey), 1);
        PumpAll();
    }
}

// Moving a pane: a centre file's families 1..7 move the player, every other
// vendor value asks the device service.
TEST_F(PanePlaybackTest, SeekGoesToTheDeviceServiceUnlessTheVendorIsAPlayerFamily)
{
    const int64_t begin = Entry(0).info.beginTime;
    const int64_t end = Entry(0).info.endTime;
    const struct
    {
        int vendor;
        size_t requests;
    } cases[] = {{-1, 1u}, {0, 1u}, {1, 0u}, {4, 0u}, {7, 0u}, {8, 1u}};
    for (const auto& c : cases) {
        DorvanClearPostedRequests(StandIn(*m_context));
        Pane().vendor = c.vendor;
        // No player is open for the pane. A seek for families 1 to 7 still returns 1 but posts
        // nothing, so the return value alone does not tell which way it went.
        Pane().playerPort = -1;
        EXPECT_EQ(dlg.SeekRecord(kPane, Entry(0).key, begin + 60, static_cast<int>(begin), static_cast<int>(end)), 1)
            << c.vendor;
        EXPECT_EQ(Posted(DORVAN_SEEK_PLAYBACK).size(), c.requests) << c.vendor;
    }
    Pane().vendor = -1;
    // A pane index past the end is refused before the vendor matters.
    EXPECT_EQ(dlg.SeekRecord(4, Entry(0).key, begin + 60, static_cast<int>(begin), static_cast<int>(end)), -1);
}

// A failed play answer whose code has no text: "Playback video play error"
// as a failure, the pane back to loaded with the answer's key as current.
TEST_F(PanePlaybackTest, FailedPlayAnswerWithoutTextReturnsThePaneToLoaded)
{
    ASSERT_EQ(dlg.PlayRecord(kPane, Entry(0).key, 0), 1);
    tagLogicMsg e = MakeLogicMsg(DORVAN_START_PLAYBACK);
    e.SetInt16(PlayRequestField::kSequence, static_cast<int16_t>(Pane().playRequestId));
    // The answer names entry 1 although entry 0 was asked for. It is accepted because the sequence
    // number matches, and the pane takes over its key, so the key shown as current follows the
    // answer.
    e.SetInt16(PlayRequestField::kKey, static_cast<int16_t>(Entry(1).key));
    e.SetInt(PlayRequestField::kResult, 987654);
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
TEST_F(PanePlaybackTest, VolumeLevelOpensTheSoundOfTheStartedStream)
{
    // The level must be set again in each round because a stop puts it back to 0, as the last
    // check shows. Level 20 opens the sound when the play answer arrives, level 0 leaves it
    // closed.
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
TEST_F(PanePlaybackTest, StopAnswerResultMarksTheEntryPlayedOnlyOnSuccess)
{
    for (int32_t result : {0, 987654}) {
        DorvanClearPostedRequests(StandIn(*m_context));
        ASSERT_EQ(dlg.PlayRecord(kPane, Entry(1).key, 0), 1);
        PumpAll();
        ASSERT_EQ(Entry(1).playState, 2) << result;
        tagLogicMsg e = MakeLogicMsg(DORVAN_STOP_PLAYBACK);
        e.SetInt(PaneRequestField::kKey, Entry(1).key);
        e.SetInt(PlayRequestField::kResult, result);
        e.SetInt(PlaybackField::kPane, kWindow);
        dlg.OnStopPlaybackResult(&e);
        // 2 is the mark of a playing entry and 4 that of a played one. After a failed stop it
        // stays 2, as the recording may still be running.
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
TEST_F(PanePlaybackTest, SwitchingFollowsTheExpectedKeyAndTheExactKey)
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
        DorvanClearPostedRequests(StandIn(*m_context));
        // Written in every round, so the disabled case does not carry over into the one after it.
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
    // The refusals must have left the pane on its old entry; the switch below passes this same key
    // as the expected one.
    ASSERT_EQ(Pane().currentKey, current);

    DorvanClearPostedRequests(StandIn(*m_context));
    ASSERT_EQ(dlg.PlayRecordFrom(current, kPane, Entry(1).key, inSecond), 1);
    const std::vector<tagLogicMsg> plays = Posted(DORVAN_START_PLAYBACK);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].GetInt16(PlayRequestField::kKey), static_cast<int16_t>(Entry(1).key));
    EXPECT_EQ(plays[0].GetInt64(PlayRequestField::kStartTime), inSecond);
    // State, key and position change with the command itself, before the answer is pumped. The
    // position is kept for the seek that follows the answer.
    EXPECT_EQ(Pane().state, PANE_PLAYING);
    EXPECT_EQ(Pane().currentKey, Entry(1).key);
    EXPECT_EQ(Pane().playPosition, inSecond);
    EXPECT_EQ(Entry(0).playState, 2) << "play states are not reset by a switch";
    PumpAll();
}

// A centre file's maker tag chooses the pane's vendor and the decoder
// family; another tag leaves the vendor and opens family 0. No
// device-service play request goes out for a centre file.
TEST_F(PanePlaybackTest, MakerTagOfACentreFileChoosesTheVendor)
{
    const struct
    {
        const char* tag;
        int vendor;
        int family;
    } cases[] = {{"dahua", 1, 1}, {"hik", 2, 2},  {"zl", 3, 3},    {"xm", 4, 11}, {"bk", 5, 12},
                 {"qy", 6, 15},   {"tvt", 7, 15}, {"hikv", -1, 0}, {"", -1, 0}};
    for (const auto& c : cases) {
        // Each round starts from an empty pane with no vendor and no open player. Without the
        // reset a tag that sets no vendor would show the one left by the tag before it.
        dlg.ClearPaneRecords(kPane);
        Pane().vendor = -1;
        Pane().playerPort = -1;
        Pane().window = kWindow;
        RecordFileInfo info{};
        info.source = 3;
        info.recordType = 6;
        info.beginTime = static_cast<uint32_t>(kQueryDay + 8 * kHour);
        info.endTime = info.beginTime + 1800;
        // The tag is carried in the file name field. The path below points to a file that is not
        // created, so the play is accepted and the pane shows playing without any recording on
        // disk.
        std::snprintf(info.fileName, sizeof(info.fileName), "%s", c.tag);
        std::snprintf(info.filePath, sizeof(info.filePath), "%s/none.dav", m_folder.string().c_str());
        dlg.FillPaneRecords(kPane, &info, 1, 0, "D1", 0);
        ASSERT_EQ(Pane().entries.size(), 1u) << c.tag;
        // The entries were filled in directly and not by a query, so the state that lets a play
        // begin has to be set by hand.
        Pane().state = PANE_LOADED;
        DorvanClearPostedRequests(StandIn(*m_context));
        ASSERT_EQ(dlg.PlayRecord(kPane, Entry(0).key, 0), 1) << c.tag;
        EXPECT_EQ(Pane().vendor, c.vendor) << c.tag;
        // The port number is used to look up the family next, so it must be a real one.
        ASSERT_GE(Pane().playerPort, 0) << c.tag;
        EXPECT_EQ(CKavoMPlayer::Instance(false)->GetPortFamily(Pane().playerPort), c.family) << c.tag;
        EXPECT_TRUE(Posted(DORVAN_START_PLAYBACK).empty()) << c.tag;
        EXPECT_EQ(Pane().state, PANE_PLAYING) << c.tag;
        dlg.StopRecord(kPane, Pane().currentKey);
        PumpAll();
    }
}

// The play command on a ready pane starts the entry covering the selected
// time from that time, the first entry when none covers it.
TEST_F(PanePlaybackTest, PlayCommandFollowsThePaneState)
{
    const int64_t inSecond = static_cast<int64_t>(Entry(1).info.beginTime) + 60;
    // 12:00 lies in neither entry. The first entry is then chosen, but the request still carries
    // 12:00 as its start time.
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
        // The time is split in UTC, so the result does not depend on the machine's time zone.
        // Months count from 0 and years from 1900 in std::tm, hence the additions below.
        gmtime_r(&t, &local);
        dlg.m_MonthGrid.SetDate(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
        dlg.m_TimeBar.SetWidths(701);
        dlg.m_TimeBar.SetHour(local.tm_hour, local.tm_min);
        dlg.m_TimeBar.SetMinute(local.tm_min, local.tm_sec);
        // Confirms that the grid and the bar together give back the exact second before the button
        // is pressed; a rounded cursor position would otherwise look like a fault in OnPlay.
        ASSERT_EQ(dlg.GetSelectedTime(1), c.selected) << c.name;
        DorvanClearPostedRequests(StandIn(*m_context));
        dlg.OnPlay();
        const std::vector<tagLogicMsg> plays = Posted(DORVAN_START_PLAYBACK);
        ASSERT_EQ(plays.size(), 1u) << c.name;
        EXPECT_EQ(plays[0].GetInt16(PlayRequestField::kKey), static_cast<int16_t>(Entry(c.entry).key)) << c.name;
        EXPECT_EQ(plays[0].GetInt64(PlayRequestField::kStartTime), c.sentTime) << c.name;
        PumpAll();
        // Brings the pane back to loaded, so the next row's OnPlay starts a recording instead of
        // acting on a playing pane.
        ASSERT_EQ(dlg.StopRecord(kPane, Pane().currentKey), 1);
        PumpAll();
    }
}

} // namespace
