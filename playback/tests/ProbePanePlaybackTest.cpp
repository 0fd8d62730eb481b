/*
 * Drives a playback pane through play, pause, stop and stream saving, and checks the posted
 * requests, log lines, pane fields and message bar. Requests are posted while the window method
 * runs, but their answers reach the window only when PumpAll hands them over or a test passes a
 * handmade result to a handler. Tests can therefore look at the pane before or after an answer.
 * Posted requests pile up until they are cleared, so the counts depend on where the last clear
 * stands. The save tests reuse the loaded pane and add devices, a set time and a root folder.
 */
#include "PlaybackQueryFixture.h"

#include "core/roles/SoundOwner.h"
#include "platform/dorvan/LogicCodes.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/Clock.h"

#include <cstring>
#include <fstream>

using namespace playbacktest;

namespace {

// Handlers find the pane of a result by this number, so a result must carry it to reach pane 0.
// PlayResult uses it by default.
constexpr int kWindow = 77;

// Save settings with a root that a test can change between calls. The login user becomes a folder
// below the root, and the minutes text turns up as the number 30 in the save request.
class CProbeSaveApp : public IPlaybackSaveApp
{
public:
    CString root;
    CString GetRecordPath() const override { return root; }
    CString GetPicturePath() const override { return root; }
    CString GetRecordMinutes() const override { return L"30"; }
    CString GetLoginUser() const override { return L"op1"; }
    int GetGoToPlaybackBefore() const override { return 10; }
};

// A pane of the playback window loaded with channel 0 of D1 (08:00-09:00 and
// 10:00-10:10), every answer of the stand-in handed to the window.
class ProbePanePlaybackTest : public PlaybackQueryFixture
{
protected:
    // The base SetUp has to run first because dlg and m_context are used right after it. State 2
    // with two entries is the starting point for the tests: a pane that is ready but not playing.
    void SetUp() override
    {
        PlaybackQueryFixture::SetUp();
        gateChannel.channelNumber = 0;
        dlg.m_panes[0].window = kWindow;
        ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
        PumpAll();
        ASSERT_EQ(dlg.m_panes[0].state, 2);
        ASSERT_EQ(dlg.m_panes[0].entries.size(), 2u);
        // Drops the requests of the query itself, so that Posted counts only what a test causes.
        DorvanClearPostedRequests(m_context->m_dorvan);
        bar.lines.clear();
    }

    void PumpAll()
    {
        DorvanRunPending(m_context->m_dorvan);
        std::vector<tagLogicMsg> events;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            // The swap empties m_events under the lock, and the handlers run after the lock is
            // released, so they are free to cause new events.
            events.swap(m_events);
        }
        for (tagLogicMsg& e : events) {
            if (e.code == 501)
                dlg.OnRecordQueryResult(&e);
            else if (e.code == 502)
                dlg.OnStartPlaybackResult(&e);
            else if (e.code == 503)
                dlg.OnPauseResult(&e);
            else if (e.code == 504)
                dlg.OnStopPlaybackResult(&e);
        }
    }

    CPlayRecordList& Pane() { return dlg.m_panes[0]; }
    // Reads the key from the live list without a range check, so entry i must still exist when
    // this is called.
    int Key(int i) { return Pane().entries[i].key; }

    // Builds a play answer by hand. Its layout differs from the request: offset 8 holds the result
    // here but the window in the request, and the window sits at offset 32. Sequence and key are
    // cut to 16 bits, as they are in the request.
    tagLogicMsg PlayResult(int sequence, int key, int result, int window = kWindow)
    {
        tagLogicMsg e = MakeLogicMsg(502);
        e.SetInt16(4, static_cast<int16_t>(sequence));
        e.SetInt16(6, static_cast<int16_t>(key));
        e.SetInt(8, result);
        e.SetInt(32, window);
        return e;
    }
};

TEST_F(ProbePanePlaybackTest, PlayRequestCarriesEveryFieldAndAMissingKeyPlaysTheFirst)
{
    const __time64_t t = kQueryDay + 8 * kHour + 600;
    // No entry has key 9999, so the call falls back to the first entry instead of failing, and
    // Key(0) is what gets sent and kept.
    ASSERT_EQ(dlg.PlayRecord(0, 9999, t), 1);
    const std::vector<tagLogicMsg> sent = Posted(502);
    ASSERT_EQ(sent.size(), 1u);
    const tagLogicMsg& r = sent[0];
    // Both sides are compared as unsigned 16-bit values, because a number above 32767 would read
    // back negative from GetInt16 and differ from the int in the pane.
    EXPECT_EQ(static_cast<uint16_t>(r.GetInt16(4)), static_cast<uint16_t>(Pane().playRequestId));
    EXPECT_EQ(static_cast<uint16_t>(r.GetInt16(6)), static_cast<uint16_t>(Key(0)));
    EXPECT_EQ(r.GetInt(8), kWindow);
    EXPECT_EQ(r.GetInt(12), 0);
    EXPECT_EQ(r.GetInt64(40), t);
    EXPECT_EQ(r.GetText(48, 32), "D1");
    RecordFileInfo sentInfo{};
    ASSERT_TRUE(r.GetBytes(304, &sentInfo, sizeof(sentInfo)));
    EXPECT_EQ(std::memcmp(&sentInfo, &Pane().entries[0].info, sizeof(sentInfo)), 0);
    // State 3 is reached before any answer is pumped. The start time 08:10 lies inside the first
    // entry, 08:00 to 09:00, so it is also kept as the play position.
    EXPECT_EQ(Pane().state, 3);
    EXPECT_EQ(Pane().currentKey, Key(0));
    EXPECT_EQ(Pane().playPosition, t);
}

TEST_F(ProbePanePlaybackTest, StartTimeOutsideTheEntryIsSentButNotKept)
{
    // 20:00 lies in neither entry. The request still carries it, but the pane's position stays 0.
    const __time64_t t = kQueryDay + 20 * kHour;
    ASSERT_EQ(dlg.PlayRecord(0, Key(0), t), 1);
    ASSERT_EQ(Posted(502).size(), 1u);
    EXPECT_EQ(Posted(502)[0].GetInt64(40), t);
    EXPECT_EQ(Pane().playPosition, 0);
}

TEST_F(ProbePanePlaybackTest, PlayOnAPlayingPaneIsRefusedWithItsText)
{
    ASSERT_EQ(dlg.PlayRecord(0, Key(0), 0), 1);
    // The first play has had no answer yet, and the pane already refuses a second one. The refusal
    // posts nothing, so the count of play requests stays at 1.
    EXPECT_EQ(dlg.PlayRecord(0, Key(1), 0), -1);
    EXPECT_EQ(bar.Count("The playback video is playing or not prepare"), 1);
    EXPECT_EQ(Posted(502).size(), 1u);
    EXPECT_EQ(dlg.PlayRecord(4, Key(0), 0), -1);
    Pane().enabled = 0;
    EXPECT_EQ(dlg.PlayRecord(0, Key(0), 0), -1);
}

TEST_F(ProbePanePlaybackTest, PaneWithoutAVideoWindowAsksForOne)
{
    // A window number of 0 means the pane has no video window. The check comes before posting, so
    // no request goes out.
    Pane().window = 0;
    EXPECT_EQ(dlg.PlayRecord(0, Key(0), 0), -1);
    EXPECT_EQ(bar.Count("Please select video window"), 1);
    EXPECT_TRUE(Posted(502).empty());
}

TEST_F(ProbePanePlaybackTest, PauseAndStopSendTheCurrentKeyAndTheWindow)
{
    ASSERT_EQ(dlg.PlayRecord(0, Key(1), 0), 1);
    // Lets the successful play answer arrive before the clear, so that the counts below cover only
    // the pause and the stop.
    PumpAll();
    DorvanClearPostedRequests(m_context->m_dorvan);
    const int current = Pane().currentKey;
    // Pause moves the pane to state 4 at once, without waiting for the answer. A second pause then
    // fails because the state is no longer 3, while a stop is still accepted and leads back to
    // state 2.
    ASSERT_EQ(dlg.PauseRecord(0), 1);
    EXPECT_EQ(Pane().state, 4);
    ASSERT_EQ(Posted(503).size(), 1u);
    EXPECT_EQ(Posted(503)[0].GetInt(4), current);
    EXPECT_EQ(Posted(503)[0].GetInt(8), kWindow);
    EXPECT_EQ(dlg.PauseRecord(0), -1) << "only a playing pane pauses";
    ASSERT_EQ(dlg.StopRecord(0, current), 1);
    EXPECT_EQ(Pane().state, 2);
    ASSERT_EQ(Posted(504).size(), 1u);
    EXPECT_EQ(Posted(504)[0].GetInt(4), current);
    EXPECT_EQ(Posted(504)[0].GetInt(8), kWindow);
    EXPECT_EQ(dlg.StopRecord(0, current), -1) << "a stopped pane stops nothing";
}

TEST_F(ProbePanePlaybackTest, StartLogLineNamesTheRecordFile)
{
    ASSERT_EQ(dlg.PlayRecord(0, Key(0), 0), 1);
    PumpAll();
    // The entry has a play state of its own beside the pane's state. It is 2 once the play answer
    // is handled and 4 after the stop answer.
    EXPECT_EQ(Pane().entries[0].playState, 2);
    const std::vector<tagLogicMsg> logs = Posted(1030);
    ASSERT_EQ(logs.size(), 1u);
    const tagLogicMsg& log = logs[0];
    // Offset 8 of the log request is 0 for a successful start; the failed start further down gives
    // 1.
    EXPECT_EQ(log.GetInt(8), 0);
    EXPECT_EQ(log.GetInt(12), 0);
    EXPECT_EQ(log.GetText(48, 32), "D1");
    const std::string name = Pane().entries[0].info.fileName;
    EXPECT_EQ(log.GetText(304, 768), name);
    const std::string text = log.GetText(1072, 768);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind("StartPlaybackSuccess Device:", 0), 0u) << text;
    EXPECT_NE(text.find(" RecordFileName:" + name), std::string::npos) << text;
}

TEST_F(ProbePanePlaybackTest, StopResultWritesItsLogLineAndMarksTheEntryPlayed)
{
    ASSERT_EQ(dlg.PlayRecord(0, Key(0), 0), 1);
    PumpAll();
    DorvanClearPostedRequests(m_context->m_dorvan);
    ASSERT_EQ(dlg.StopRecord(0, Key(0)), 1);
    // The log line belongs to the answer and not to the call, so the stop answer must be delivered
    // before it is looked for.
    PumpAll();
    EXPECT_EQ(Pane().entries[0].playState, 4);
    const std::vector<tagLogicMsg> logs = Posted(1031);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].GetText(1072, 768).rfind("StopPlaybackSuccess Device:", 0), 0u);
}

TEST_F(ProbePanePlaybackTest, FailedPlayResultPutsThePaneBackToReady)
{
    ASSERT_EQ(dlg.PlayRecord(0, Key(0), 0), 1);
    DorvanClearPostedRequests(m_context->m_dorvan);
    // The sequence is the one the pane is waiting for, so the answer is accepted. It names Key(1)
    // although Key(0) was started, which shows that the current key is taken from the answer even
    // when the play failed.
    const tagLogicMsg e = PlayResult(Pane().playRequestId, Key(1), 987654);
    dlg.OnStartPlaybackResult(&e);
    EXPECT_EQ(Pane().state, 2);
    EXPECT_EQ(Pane().currentKey, Key(1));
    ASSERT_FALSE(bar.lines.empty());
    EXPECT_EQ(bar.lines.back().text, "Playback video play error");
    // As a COLORREF, 255 is pure red, since the red part is in the lowest byte.
    EXPECT_EQ(bar.lines.back().colour, 255);
    EXPECT_EQ(dlg.m_nControlRow, 1) << "the ready row";
    ASSERT_EQ(Posted(1030).size(), 1u);
    EXPECT_EQ(Posted(1030)[0].GetInt(8), 1);
}

TEST_F(ProbePanePlaybackTest, StalePlayResultChangesNothing)
{
    ASSERT_EQ(dlg.PlayRecord(0, Key(0), 0), 1);
    DorvanClearPostedRequests(m_context->m_dorvan);
    // Either branch gives a number other than the pending one: 10 becomes 11, and 15 would become
    // 14. The answer must differ in its sequence only, as its window is a known one.
    const int stale = Pane().playRequestId == 10 ? 11 : Pane().playRequestId - 1;
    const tagLogicMsg e = PlayResult(stale, Key(1), 987654);
    dlg.OnStartPlaybackResult(&e);
    // The failure in the answer is ignored along with its key: the pane goes on waiting in state 3
    // and neither a message nor a log line appears.
    EXPECT_EQ(Pane().state, 3);
    EXPECT_EQ(Pane().currentKey, Key(0));
    EXPECT_TRUE(bar.lines.empty());
    EXPECT_TRUE(Posted(1030).empty());
}

TEST_F(ProbePanePlaybackTest, PlayResultOfAnUnknownWindowSaysPlayWindowError)
{
    // No pane has window 4242, so even a result of 0 ends in the error text.
    const tagLogicMsg e = PlayResult(11, Key(0), 0, 4242);
    dlg.OnStartPlaybackResult(&e);
    EXPECT_EQ(bar.Count("Play window error"), 1);
}

TEST_F(ProbePanePlaybackTest, FailedPauseResultKeepsThePanePaused)
{
    ASSERT_EQ(dlg.PlayRecord(0, Key(0), 0), 1);
    PumpAll();
    ASSERT_EQ(dlg.PauseRecord(0), 1);
    // The pause answer has its own layout, with the result at offset 8 and the window at offset
    // 12, so PlayResult cannot build it.
    tagLogicMsg e = MakeLogicMsg(503);
    e.SetInt(8, 987654);
    e.SetInt(12, kWindow);
    dlg.OnPauseResult(&e);
    EXPECT_EQ(bar.Count("Pause playback video error"), 1);
    // A failed pause is reported but not undone, unlike a failed play, which takes the pane back
    // to state 2.
    EXPECT_EQ(Pane().state, 4);
}

TEST_F(ProbePanePlaybackTest, StoppingClosesTheOwnedSoundAndTheSaving)
{
    ASSERT_EQ(dlg.PlayRecord(0, Key(0), 0), 1);
    PumpAll();
    Pane().volumeLevel = 20;
    // The pane's flag and the sound opened in the context are separate records of the same sound,
    // so both are set here and both are checked after the stop.
    Pane().soundOn = 1;
    ASSERT_EQ(m_context->OpenSound(kWindow, "D1", 0, SOUND_OWNER_PLAYBACK), 0);
    ASSERT_GE(GetOrgDirectory(m_context.get())->Reload(), 0);
    CProbeSaveApp app;
    app.root = CString(m_folder.wstring().c_str());
    // The window gets only a pointer, so app has to stay alive through the StopRecord call.
    dlg.m_pSaveApp = &app;
    // Saving is switched on by hand, so the request with code 508 below can come only from
    // StopRecord ending it.
    Pane().saving = 1;
    DorvanClearPostedRequests(m_context->m_dorvan);
    ASSERT_EQ(dlg.StopRecord(0, Key(0)), 1);
    EXPECT_FALSE(m_context->IsSoundOn("D1", 0, SOUND_OWNER_PLAYBACK));
    EXPECT_EQ(Pane().soundOn, 0);
    EXPECT_EQ(Pane().volumeLevel, 0);
    EXPECT_EQ(Posted(508).size(), 1u) << "saving stopped before the pane";
    EXPECT_EQ(Pane().saving, 0);
}

TEST_F(ProbePanePlaybackTest, ControlBarRowFollowsTheCurrentPanesState)
{
    struct Row { int state; bool entries; int row; };
    // Columns are the pane state, whether it has entries, and the expected row. State 2 appears
    // twice because its row depends on the entries: 1 when there are some, 0 when there are none.
    const Row rows[] = {{2, true, 1}, {2, false, 0}, {3, true, 2}, {4, true, 4}, {1, false, 0}};
    for (const Row& r : rows) {
        if (!r.entries)
            Pane().entries.clear();
        Pane().state = r.state;
        dlg.UpdateControlBar(0);
        EXPECT_EQ(dlg.m_nControlRow, r.row) << "state " << r.state;
    }
}

// Saving a played stream: the folder and name pattern and the requests,
// with the clock frozen at 14:05:09 on 5 November 2021 (UTC).
class ProbeSaveStreamTest : public ProbePanePlaybackTest
{
protected:
    // In seconds. The day gives the folder name 20211105 and the time gives the stamp 140509 in
    // the file names.
    static constexpr int64_t kSavedAt = 1636121109;

    void SetUp() override
    {
        // The base loads pane 0 with D1 first; the devices added below serve the calls that build
        // a path directly.
        ProbePanePlaybackTest::SetUp();
        m_world->SetDepartment({3, 0, "Lobby"});
        tagSimDevice gateDvr;
        gateDvr.id = "1001";
        gateDvr.name = "Gate";
        gateDvr.type = "DVR";
        gateDvr.departmentId = 3;
        gateDvr.channels = {{2, "Door", 31, "1"}};
        m_world->SetDevice(gateDvr);
        tagSimDevice cam;
        cam.id = "77";
        cam.name = "Cam";
        cam.type = "IPC";
        cam.departmentId = 3;
        cam.channels = {{0, "Cam lens", 41, "2"}};
        m_world->SetDevice(cam);
        DorvanRunPending(m_context->m_dorvan);
        // The names in a save path come from the directory, so it is reloaded after the new
        // department and devices are in the world.
        ASSERT_GE(GetOrgDirectory(m_context.get())->Reload(), 0);
        kavo::CClock::SetNowMs(kSavedAt * 1000);
        // Only the parent folder is made here. Rec and the folders below it are left for
        // BuildSavePath to create.
        std::filesystem::create_directories(m_folder);
        m_root = (m_folder / "Rec").string();
        app.root = CString(kavo::ToWide(m_root).c_str());
        dlg.m_pSaveApp = &app;
    }

    // The day folder's path and the name, split at the last separator.
    static std::pair<std::string, std::string> Split(const CString& path)
    {
        const std::string full = kavo::ToNarrow(path.GetString(), CP_UTF8);
        // Accepts both kinds of separator. For a/b/c.dav the result is a/b and c.dav; a path
        // without a separator comes back whole as the name.
        const size_t cut = full.find_last_of("/\\");
        if (cut == std::string::npos)
            return {"", full};
        return {full.substr(0, cut), full.substr(cut + 1)};
    }

    kavo::CFrozenClock m_clock;
    CProbeSaveApp app;
    std::string m_root;
};

TEST_F(ProbeSaveStreamTest, SavedStreamNameFollowsTheDepartmentDeviceAndChannel)
{
    CString path;
    // The name is built from department, device and channel, each with its number or id in
    // brackets, then the time: Lobby(3), Gate(1001), Door(2), 140509. The call returns 1 and also
    // creates the user and day folders.
    ASSERT_EQ(dlg.BuildSavePath("1001", &path, 2), 1);
    const auto parts = Split(path);
    EXPECT_EQ(parts.second, "Lobby(3)_Gate(1001)_Door(2)_140509.dav");
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(m_root) / "op1" / "20211105"));
    // Normalising both paths keeps doubled separators or dot parts from making equal folders look
    // different.
    EXPECT_EQ(std::filesystem::path(parts.first).lexically_normal(),
              (std::filesystem::path(m_root) / "op1" / "20211105").lexically_normal());
}

TEST_F(ProbeSaveStreamTest, IpcDeviceStandsInForItsChannelNumberedZero)
{
    CString path;
    // The channel is called Cam lens in the world, yet the name uses the device's own name, Cam,
    // with the channel number 0.
    ASSERT_EQ(dlg.BuildSavePath("77", &path, 0), 1);
    EXPECT_EQ(Split(path).second, "Lobby(3)_Cam(77)_Cam(0)_140509.dav");
}

TEST_F(ProbeSaveStreamTest, MissingChannelOrDeviceOrUnreachableRootGiveNoPath)
{
    CString path;
    // Device 1001 has only channel 2, so channel 5 is not found, and an unknown device id fails in
    // the same way.
    EXPECT_EQ(dlg.BuildSavePath("1001", &path, 5), -1);
    EXPECT_EQ(dlg.BuildSavePath("nobody", &path, 0), -1);
    // A file where the root folder should be: it can be neither entered nor created.
    std::filesystem::create_directories(m_folder);
    { std::ofstream blocker(m_folder / "Blocked"); blocker << "x"; }
    app.root = CString(kavo::ToWide((m_folder / "Blocked" / "Rec").string()).c_str());
    EXPECT_EQ(dlg.BuildSavePath("1001", &path, 2), -1);
    ASSERT_EQ(dlg.PlayRecord(0, Key(0), 0), 1);
    PumpAll();
    DorvanClearPostedRequests(m_context->m_dorvan);
    // With no path to write to, the start gives up before it sends the request or the log line,
    // and the pane is not marked as saving.
    dlg.SaveStreamStart(0);
    EXPECT_TRUE(Posted(507).empty());
    EXPECT_TRUE(Posted(1039).empty());
    EXPECT_EQ(Pane().saving, 0);
}

TEST_F(ProbeSaveStreamTest, StartSendsTheRecordTimeAndPathThenItsLogLine)
{
    ASSERT_EQ(dlg.PlayRecord(0, Key(0), 0), 1);
    PumpAll();
    DorvanClearPostedRequests(m_context->m_dorvan);
    dlg.SaveStreamStart(0);
    EXPECT_EQ(Pane().saving, 1);
    const std::vector<tagLogicMsg> all = DorvanPostedRequests(m_context->m_dorvan);
    ASSERT_GE(all.size(), 2u);
    // The save request comes first and its log line second; the order in the posted list is part
    // of what is checked.
    EXPECT_EQ(all[0].code, 507);
    EXPECT_EQ(all[1].code, 1039);
    const tagLogicMsg& start = all[0];
    EXPECT_EQ(start.GetInt(8), kWindow);
    // Offset 40 holds the 30 minutes from the settings in this request, but the first date of the
    // view in the log line below.
    EXPECT_EQ(start.GetInt64(40), 30);
    const std::string path = start.GetText(48, 1024);
    EXPECT_EQ(Split(CString(kavo::ToWide(path).c_str())).second, "HQ(1)_Gate DVR(D1)_Gate 1(0)_140509.dav");
    const tagLogicMsg& log = all[1];
    EXPECT_EQ(log.GetInt(8), 0);
    EXPECT_EQ(log.GetInt(12), 2);
    EXPECT_EQ(log.GetInt64(32), 0);
    EXPECT_EQ(log.GetInt64(40), view.firstDate);
    EXPECT_EQ(log.GetText(48, 32), "D1");
    EXPECT_EQ(log.GetText(1072, 768), "Start RecordSuccess Path:" + path);
    // A second start while saving sends nothing.
    dlg.SaveStreamStart(0);
    EXPECT_EQ(Posted(507).size(), 1u);
}

TEST_F(ProbeSaveStreamTest, StopLogCarriesThePathOfTheWrittenFile)
{
    ASSERT_EQ(dlg.PlayRecord(0, Key(0), 0), 1);
    PumpAll();
    dlg.SaveStreamStart(0);
    DorvanClearPostedRequests(m_context->m_dorvan);
    // The clock moves on to 14:05:14, but the stop log still shows 140509. The path is therefore
    // the one kept from the start and is not built again at the stop.
    kavo::CClock::Advance(5000);
    dlg.SaveStreamStop(0);
    EXPECT_EQ(Pane().saving, 0);
    const std::vector<tagLogicMsg> all = DorvanPostedRequests(m_context->m_dorvan);
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0].code, 508);
    EXPECT_EQ(all[0].GetInt(8), kWindow);
    EXPECT_EQ(all[1].code, 1040);
    const std::string text = all[1].GetText(1072, 768);
    EXPECT_EQ(text.rfind("Stop RecordSuccess Path:", 0), 0u) << text;
    EXPECT_NE(text.find("HQ(1)_Gate DVR(D1)_Gate 1(0)_140509.dav"), std::string::npos) << text;
    // Saving is already 0, so this call posts nothing and the count stays at the one request from
    // before.
    dlg.SaveStreamStop(0);
    EXPECT_EQ(Posted(508).size(), 1u) << "not saving: nothing more";
}

TEST_F(ProbeSaveStreamTest, RecordOnAStoppedPaneSendsNothing)
{
    // The pane is loaded but still in state 2, and saving needs a stream that is being played.
    dlg.SaveStreamStart(0);
    EXPECT_TRUE(Posted(507).empty());
    EXPECT_EQ(Pane().saving, 0);
}

TEST_F(ProbeSaveStreamTest, FailedPlayResultEndsSavingAndSendsNoStop)
{
    ASSERT_EQ(dlg.PlayRecord(0, Key(0), 0), 1);
    PumpAll();
    dlg.SaveStreamStart(0);
    ASSERT_EQ(Pane().saving, 1);
    DorvanClearPostedRequests(m_context->m_dorvan);
    // The play was answered with success already, yet a failure with the same sequence still takes
    // effect and ends both playing and saving.
    const tagLogicMsg e = PlayResult(Pane().playRequestId, Key(0), 987654);
    dlg.OnStartPlaybackResult(&e);
    EXPECT_EQ(Pane().state, 2);
    EXPECT_EQ(Pane().saving, 0);
    // Neither call does anything now: the failure has cleared the saving flag, so there is nothing
    // to stop, and the pane is back in state 2, so there is nothing to save.
    dlg.SaveStreamStop(0);
    dlg.SaveStreamStart(0);
    EXPECT_TRUE(Posted(508).empty());
    EXPECT_TRUE(Posted(507).empty());
}

} // namespace
