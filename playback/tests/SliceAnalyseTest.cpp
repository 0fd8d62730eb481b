/*
 * Drives the slice analysis page against a simulated device service holding one short recording.
 * The page posts requests, Pump lets the service answer them, and Dispatch hands the answers to
 * the page's result methods. Most tests open the page at noon, choose the minutes, start the
 * analysis and then compare the posted requests, the page's fields and its message lines. As
 * answers come in when Pump runs, a test can stop between a request and its answer and look at the
 * state there. Stale, failed and end-of-file results are built by hand and given to the page
 * directly.
 */
#include "core/context/CommonData.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/World.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/testing/WinTest.h"
#include "platform/win/CodePage.h"
#include "platform/win/UiHook.h"
#include "platform/win/WindowFrame.h"
#include "core/roles/PlaybackPageRoles.h"
#include "core/roles/SoundOwner.h"
#include "playback/SliceAnalyseDlg.h"
#include "playback/SliceAnalyseIds.h"
#include "playback/tests/PlaybackSaveSettings.h"
#include "playback/tests/StandInEvents.h"
#include "testsupport/TestFolder.h"
#include "toolkit/SkinImageCache.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int64_t kDay = 1774742400;            // 2026-03-29 00:00:00 UTC
constexpr int64_t kNoon = kDay + 12 * 3600;     // the chosen time
constexpr int64_t k2000 = 946684800;            // 2000-01-01 00:00:00 UTC, day 0 of the query routing

std::string Narrow(const CString& text)
{
    return kavo::ToNarrow(text.GetString(), CP_UTF8);
}

// Fields by their offsets in the records the device service reads and sends.
int32_t Int(const tagLogicMsg& r, size_t offset)
{
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(&r) + offset, 4);
    return v;
}

int64_t Int64(const tagLogicMsg& r, size_t offset)
{
    int64_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(&r) + offset, 8);
    return v;
}

// Reads up to the first zero byte, so the field must be terminated inside the record.
std::string Text(const tagLogicMsg& r, size_t offset)
{
    return std::string(reinterpret_cast<const char*>(&r) + offset);
}

void Put(tagLogicMsg& r, size_t offset, const void* value, size_t width)
{
    std::memcpy(reinterpret_cast<char*>(&r) + offset, value, width);
}

// Builds a result by hand: the code at 0, the result at 8 and the window at an offset that depends
// on the code, 12 for a pause and 32 for progress and analysis steps. The rest is zero; callers
// add a sequence, routing word or key with Put.
tagLogicMsg Event(int32_t code, int32_t result, int32_t windowAt, int32_t window)
{
    tagLogicMsg e{};
    Put(e, 0, &code, 4);
    Put(e, 8, &result, 4);
    Put(e, windowAt, &window, 4);
    return e;
}

// The slice page on a small world: a gate channel recorded for an hour
// around noon. The page takes the default skin beside the program with the
// position slider's pictures (the program loads them at start); the stand-in's
// events are handed to it as the dispatcher would.
class SliceAnalyse : public testing::Test, protected CStandInEvents
{
protected:
    void SetUp() override
    {
        // Built from the ground up: the world and its settings, the context on top of them, then
        // login and pictures, and the page last. TearDown takes the page down first and the
        // context after it.
        m_world = std::make_shared<CSimWorld>();
        m_world->SetUser({"admin", "admin", true, false, {}});
        m_world->SetDepartment({1, 0, "HQ"});
        tagSimDevice d1;
        d1.id = "D1";
        d1.name = "Gate DVR";
        d1.type = "DVR";
        d1.departmentId = 1;
        // Channels count from 0, so channel 1, which the tests open, is the one named Gate 2.
        d1.channels = {{0, "Gate 1", 11, "1"}, {1, "Gate 2", 12, "1"}};
        m_world->SetDevice(d1);
        tagSimRecording r;
        r.deviceId = "D1";
        r.channel = 1;
        // From 11:30 to 12:30, so even the longest choice of 30 minutes before and after noon
        // stays inside this one record.
        r.start = kNoon - 1800;
        r.end = kNoon + 1800;
        m_world->AddRecording(r);
        DorvanUseWorld(m_world);
        tagDorvanSettings settings;
        settings.answerDelayMs = 0;
        // Answers wait until DorvanRunPending is called, which Pump does. Without this the tests
        // that look at the page between a request and its answer could not rely on what they find.
        settings.manualSteps = true;
        DorvanSetSettings(settings);
        // Read before the context exists, so that TearDown can compare the blocks taken and freed
        // during this test alone.
        m_blocksBefore = DorvanBlockCounts();

        tagContextParts parts;
        parts.createDirectory = &CreateOrganizationDirectory;
        m_context = std::make_unique<CCommonData>(parts);
        // From here on the service's events gather in m_events under m_lock until Pump takes them
        // out.
        Listen(m_context->m_dorvan);
        LoginAsAdmin(StandIn(*m_context));
        // The admin's organisation: what the request door asks of his grants.
        GetOrgDirectory(m_context.get())->Reload();

        // The run needs KAVO_BIN_DIR to name the program's folder, with the slider pictures in its
        // bmp subfolder.
        const std::filesystem::path bin = std::getenv("KAVO_BIN_DIR");
        for (const char* name : {"SliceThumb_normal.bmp", "SliceThumb_over.bmp", "SliceThumb_down.bmp",
                                 "SliceThumb_disable.bmp"}) {
            // Detach gives the handle up to the cache; otherwise the CBitmap would delete the
            // picture at the end of each turn of the loop.
            CBitmap picture;
            if (picture.LoadFromFile(CString((bin / "bmp" / name).wstring().c_str())))
                SkinImageCache::Instance().Store(CString(name), HBITMAP::FromValue(picture.Detach().Value()));
        }
        CSliceAnalyseDlg::SetProgramFolder(CString(bin.wstring().c_str()) + L"/");
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, L"container", WS_POPUP, 0, 0, 1024, 768, HWND(), HMENU()));
        ASSERT_TRUE(page.Create(&m_parent));
        // Creating the page has to enter it in its slot of the context, where other code looks it
        // up.
        ASSERT_EQ(m_context->GetWindow(SLOT_SLICE_ANALYSE), &page);
        ASSERT_TRUE(page.m_Skin.m_slider.GetSafeHwnd());
        // Boxes counts from here, so a box shown during the set-up is not taken for one of the
        // test's.
        m_boxesBefore = answers.MessageBoxes().size();
    }

    void TearDown() override
    {
        // Delivers what is still waiting while the page exists, so that no event is left over when
        // the windows go and the blocks are counted.
        Pump();
        page.DestroyWindow();
        m_parent.DestroyWindow();
        CSliceAnalyseDlg::SetProgramFolder(CString());
        SkinImageCache::Instance().Clear();
        m_context.reset();
        DorvanSetSettings(tagDorvanSettings());
        // Read after the context is gone, so that blocks it held to its end count as freed.
        // Differences are compared because the counts run on from one test to the next.
        const tagDorvanBlockCounts after = DorvanBlockCounts();
        EXPECT_EQ(after.taken - m_blocksBefore.taken, after.freed - m_blocksBefore.freed) << "every block freed";
    }

    // Answers and hands the page its events until none is left.
    void Pump(int rounds = 100)
    {
        // An answer can make the page post again, as when one prepared slice leads to the next, so
        // a round without events is the sign that things have settled. The limit ends a chain that
        // keeps feeding itself.
        for (int round = 0; round < rounds; ++round) {
            DorvanRunPending(StandIn(*m_context));
            std::vector<tagLogicMsg> events;
            {
                // The lock covers the swap alone. Dispatching runs page code that may post new
                // requests, so the events are worked through from the local list with the lock
                // released.
                std::lock_guard<std::mutex> hold(m_lock);
                events.swap(m_events);
            }
            if (events.empty())
                return;
            for (tagLogicMsg& e : events)
                Dispatch(e);
        }
    }

    // Start and progress events hold their pane at a different offset from the others, so the code
    // decides where to read it. Start, pause, stop and progress reach the page just when the pane
    // is one of its windows. Query, analysis and play-control results go through unfiltered, and
    // the page itself has to tell a stale query from its own.
    void Dispatch(tagLogicMsg& e)
    {
        const bool playPane = e.code == DORVAN_START_PLAYBACK || e.code == DORVAN_PLAY_PROGRESS;
        const PaneHandle pane = static_cast<PaneHandle>(
            e.GetInt(playPane ? PlaybackField::kPlayPane : PlaybackField::kPane));
        const bool mine = page.WindowIndexOf(pane) != 0;
        switch (e.code) {
        case DORVAN_RECORD_SEARCH:
            page.OnRecordQueryResult(e);
            break;
        case DORVAN_SLICE_ANALYSE_STEP:
            page.OnAnalyseStepResult(e);
            break;
        case DORVAN_SLICE_PLAY_CONTROL:
            page.OnPlayControlResult(e);
            break;
        case DORVAN_START_PLAYBACK:
            if (mine)
                page.OnStartPlaybackResult(e);
            break;
        case DORVAN_PAUSE_PLAYBACK:
            if (mine)
                page.OnPauseResult(e);
            break;
        case DORVAN_STOP_PLAYBACK:
            if (mine)
                page.OnStopPlaybackResult(e);
            break;
        case DORVAN_PLAY_PROGRESS:
            if (mine)
                page.OnPlayProgress(e);
            break;
        default:
            break;
        }
    }

    // Requests of one code in the order they were posted, since the last
    // DorvanClearPostedRequests. The tests rely on that order when they index the result.
    std::vector<tagLogicMsg> Posted(int32_t code)
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& r : DorvanPostedRequests(StandIn(*m_context)))
            if (r.code == code)
                found.push_back(r);
        return found;
    }

    // Counts whole-line matches, so a test can tell a line written once from one written twice.
    int Lines(const wchar_t* text) const
    {
        int n = 0;
        for (const CString& line : page.m_Messages.Lines())
            n += line == text;
        return n;
    }

    // Opens the page at noon and lets the query end; before, after and
    // interval are chosen by their list index (1, 2, 5, 10, 15, 20, 30 minutes).
    void OpenAtNoon(int before, int after, int interval)
    {
        page.OpenForChannel("D1", 1, kNoon);
        Pump();
        // A failed ASSERT leaves this helper but not the test that called it, which then carries
        // on.
        ASSERT_EQ(page.m_nQueryDone, 1);
        // These are list positions, not minutes. OpenAtNoon(2, 3, 2) means 5 before, 10 after and
        // a step of 5: 15 / 5 = 3 slices, starting at 11:55, 12:00 and 12:05.
        page.m_Skin.m_before.SetCurSel(before);
        page.m_Skin.m_after.SetCurSel(after);
        page.m_Skin.m_interval.SetCurSel(interval);
    }

    int Handle(HWND window) const { return static_cast<int>(window.Value()); }

    // The message boxes the page showed since it was made.
    std::vector<kavo::CMessageBoxRequest> Boxes() const
    {
        const auto all = answers.MessageBoxes();
        return std::vector<kavo::CMessageBoxRequest>(all.begin() + static_cast<std::ptrdiff_t>(m_boxesBefore), all.end());
    }

    size_t m_boxesBefore = 0;
    // Answers message boxes in place of a user. Members are destroyed in reverse order, so this
    // must stand before the scope that refers to it, and both before the page that may show a box.
    kavo::CRecordingResponder answers;
    kavo::CScopedUiResponder scope{answers};
    // With UTC local midnight is kDay, on which the expected times of the tests rest.
    ScopedTimeZone m_zone{"UTC"};
    CTestFolder m_folder{"slice"};
    std::shared_ptr<CSimWorld> m_world;
    tagDorvanBlockCounts m_blocksBefore;
    std::unique_ptr<CCommonData> m_context;
    CWnd m_parent;
    CSliceAnalyseDlg page;
};

TEST_F(SliceAnalyse, OpeningQueriesTheDayWithTheSliceRoutingAndHoldsTheRecords)
{
    page.OpenForChannel("D1", 1, kNoon);
    const std::vector<tagLogicMsg> queries = Posted(DORVAN_RECORD_SEARCH);
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].GetInt16(RecordSearchField::kRouting) & 3, 3);
    // The whole day is asked for with half an hour more at both ends, from 23:30:00 the evening
    // before to 00:29:59 the morning after. That equals the longest before and after choice, so
    // slices around a time close to midnight still find their records.
    EXPECT_EQ(static_cast<uint32_t>(queries[0].GetInt(RecordSearchField::kBegin)), kDay - 1800);
    EXPECT_EQ(static_cast<uint32_t>(queries[0].GetInt(RecordSearchField::kEnd)), kDay + 86399 + 1800);
    EXPECT_EQ(Posted(DORVAN_SLICE_RELEASE).size(), 1u) << "every slice picture released first";
    // The query has not been answered yet, as nothing was pumped, so the start must be turned down
    // with a line.
    page.OnStartAnalyse();
    EXPECT_EQ(Lines(L"Querying playback video don't finish,please wait"), 1);
    Pump();
    EXPECT_EQ(page.m_nQueryDone, 1);
    EXPECT_EQ(page.m_Records.entries.size(), 1u);
    EXPECT_EQ(Lines(L"Finish querying playback video"), 1);
}

TEST_F(SliceAnalyse, AnalysisPreparesEverySliceInTurnAndLabelsTheStrip)
{
    OpenAtNoon(2, 3, 2);   // 5 before, 10 after, every 5 minutes: 3 slices
    page.OnStartAnalyse();
    EXPECT_EQ(page.m_nAnalysing, 1);
    EXPECT_EQ(page.m_nSliceCount, 3);
    Pump();
    EXPECT_EQ(page.m_nAnalysing, 0);
    // One past the last slice index, 2: nothing is left to prepare.
    EXPECT_EQ(page.m_nPreparing, 3);
    const std::vector<tagLogicMsg> prepared = Posted(DORVAN_SLICE_PREPARE);
    ASSERT_EQ(prepared.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(prepared[i].GetInt(PlayRequestField::kPane), Handle(page.SliceWindow(i)));
        EXPECT_EQ(prepared[i].GetInt64(PlayRequestField::kStartTime), kNoon - 300 + 300 * i);
        EXPECT_TRUE(kavo::win::HasWindowFrame(page.SliceWindow(i))) << "slice " << i << " shows its picture";
    }
    EXPECT_EQ(Posted(DORVAN_STOP_PLAYBACK).size(), 3u) << "each prepared stream stopped";
    EXPECT_EQ(Lines(L"Success to analyse playback slice!"), 1);
    // Labels count from 1 and are padded to two digits, so index 1 of 3 reads 02/03.
    EXPECT_EQ(std::wstring(page.m_Skin.m_numberLabels[1].GetText().GetString()), L"02/03");
    EXPECT_EQ(std::wstring(page.m_Skin.m_timeLabels[0].GetText().GetString()), L"11:55:00");
    EXPECT_TRUE(page.m_Skin.m_btnPlay.IsWindowEnabled());
}

// A second start during the analysis means stop. The count falls to the slices already finished,
// here none, the stream in hand is stopped at once, and the window of the unfinished slice is
// released.
TEST_F(SliceAnalyse, StartWhileAnalysingKeepsThePreparedSlicesAndReleasesTheOneInHand)
{
    OpenAtNoon(2, 3, 2);
    page.OnStartAnalyse();
    ASSERT_EQ(page.m_nAnalysing, 1);
    // Forgets the first preparation, so that the zero expected at the end speaks of new ones
    // alone.
    DorvanClearPostedRequests(StandIn(*m_context));
    page.OnStartAnalyse();
    EXPECT_EQ(page.m_nAnalysing, 0);
    EXPECT_EQ(page.m_nSliceCount, 0) << "slice 0 was still being prepared";
    EXPECT_EQ(Posted(DORVAN_STOP_PLAYBACK).size(), 1u);
    Pump();
    const std::vector<tagLogicMsg> released = Posted(DORVAN_SLICE_RELEASE);
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].GetInt(SliceField::kWindow), Handle(page.SliceWindow(0)));
    EXPECT_EQ(Posted(DORVAN_SLICE_PREPARE).size(), 0u) << "nothing more prepared";
}

TEST_F(SliceAnalyse, RefusedPlansAreReported)
{
    // The limit of 20 matches the page's twenty slice windows, indexes 0 to 19.
    OpenAtNoon(6, 6, 1);   // 30 + 30 in 2-minute slices: 30 slices
    page.OnStartAnalyse();
    EXPECT_EQ(Lines(L"The num of slice is more than 20"), 1);
    // One minute before and one after make 2 in total, less than the 5-minute interval, so not
    // even one slice fits.
    page.m_Skin.m_before.SetCurSel(0);
    page.m_Skin.m_after.SetCurSel(0);
    page.m_Skin.m_interval.SetCurSel(2);
    page.OnStartAnalyse();
    EXPECT_EQ(Lines(L"The time of interval is more than total time"), 1);
    EXPECT_TRUE(Posted(DORVAN_SLICE_PREPARE).empty());
}

// The two ways of selecting fill the three previews differently. SelectFromStrip puts the slice in
// the middle with its neighbours beside it and leaves a preview out where there is no neighbour.
// SelectSlice(0) starts at the left with 0, 1 and 2, so all three are used.
TEST_F(SliceAnalyse, PreviewsFromTheStripAndFromPlayback)
{
    OpenAtNoon(2, 3, 2);
    page.OnStartAnalyse();
    Pump();
    DorvanClearPostedRequests(StandIn(*m_context));
    page.SelectFromStrip(0);
    std::vector<tagLogicMsg> shown = Posted(DORVAN_SLICE_PREVIEW);
    ASSERT_EQ(shown.size(), 2u) << "(none, 0, 1)";
    EXPECT_EQ(shown[0].GetInt(SliceField::kSlice), Handle(page.SliceWindow(0)));
    EXPECT_EQ(shown[0].GetInt(SliceField::kWindow), Handle(page.m_Skin.m_previews[1].GetSafeHwnd()));
    EXPECT_EQ(shown[1].GetInt(SliceField::kWindow), Handle(page.m_Skin.m_previews[2].GetSafeHwnd()));
    EXPECT_TRUE(Posted(DORVAN_SLICE_PLAY_CONTROL).empty()) << "no old selection to release";

    DorvanClearPostedRequests(StandIn(*m_context));
    page.SelectFromStrip(2);
    // Just the two previews that had been filled are released; the empty left one from slice 0
    // needs no request.
    EXPECT_EQ(Posted(DORVAN_SLICE_PLAY_CONTROL).size(), 2u) << "the old previews of slices 0 and 1 released";
    shown = Posted(DORVAN_SLICE_PREVIEW);
    ASSERT_EQ(shown.size(), 2u) << "(1, 2, none): slice 3 is past the count";
    EXPECT_EQ(shown[0].GetInt(SliceField::kSlice), Handle(page.SliceWindow(1)));
    EXPECT_EQ(shown[0].GetInt(SliceField::kWindow), Handle(page.m_Skin.m_previews[0].GetSafeHwnd()));

    // -1 means no slice is selected, as before the first playback.
    page.m_nSelected = -1;
    DorvanClearPostedRequests(StandIn(*m_context));
    page.SelectSlice(0);
    shown = Posted(DORVAN_SLICE_PREVIEW);
    ASSERT_EQ(shown.size(), 3u) << "(0, 1, 2)";
    EXPECT_EQ(shown[0].GetInt(SliceField::kSlice), Handle(page.SliceWindow(0)));
    EXPECT_EQ(shown[0].GetInt(SliceField::kWindow), Handle(page.m_Skin.m_previews[0].GetSafeHwnd()));
    EXPECT_EQ(shown[2].GetInt(SliceField::kSlice), Handle(page.SliceWindow(2)));
}

TEST_F(SliceAnalyse, PlayMovesToTheNextSliceOneSecondPastTheEnd)
{
    OpenAtNoon(2, 3, 2);
    page.OnStartAnalyse();
    Pump();
    // A volume is set as well, to show that the mute alone is enough to keep the sound closed.
    page.m_nMuted = 1;
    page.m_nVolume = 30;
    DorvanClearPostedRequests(StandIn(*m_context));
    page.OnPlay();
    EXPECT_EQ(page.m_nPlaying, 0) << "no slice selected: slice 0";
    EXPECT_EQ(page.m_nButtonRow, 2) << "every play button enabled";
    const std::vector<tagLogicMsg> play = Posted(DORVAN_START_PLAYBACK);
    ASSERT_EQ(play.size(), 1u);
    // The start request has the window at 8, the channel at 12, the 64-bit start time at 40 and
    // the device id at 48.
    EXPECT_EQ(Int(play[0], 8), Handle(page.PlayWindow()));
    EXPECT_EQ(Int(play[0], 12), 1);
    EXPECT_EQ(Int64(play[0], 40), kNoon - 300) << "from slice 0's start";
    EXPECT_EQ(Text(play[0], 48), "D1");
    Pump();
    // The log line follows the service's answer, which is why it is looked for after the pump.
    const std::vector<tagLogicMsg> logs = Posted(DORVAN_LOG_START_PLAYBACK);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(Int(logs[0], 8), 0) << "succeeded";
    EXPECT_EQ(Int(logs[0], 12), 1);
    EXPECT_EQ(Text(logs[0], 48), "D1");
    const std::string text = Text(logs[0], 1072);
    EXPECT_EQ(text.rfind("StartPlaybackSuccess Device:", 0), 0u) << text;
    EXPECT_NE(text.find(" RecordFileName:"), std::string::npos) << text;
    EXPECT_FALSE(m_context->IsSoundOn("D1", 1, 3)) << "a muted start opens no sound";

    tagLogicMsg progress = MakeLogicMsg(DORVAN_PLAY_PROGRESS);
    // The key is copied from the page's current playback so that the progress counts as its own.
    progress.SetInt16(PlayProgressField::kKey, static_cast<int16_t>(page.m_Records.currentKey));
    progress.SetInt(PlaybackField::kPlayPane, Handle(page.PlayWindow()));
    progress.SetInt(PlayProgressField::kTime, static_cast<int32_t>(kNoon - 300));
    page.OnPlayProgress(progress);
    EXPECT_EQ(page.m_nPlaying, 0) << "at the slice start nothing moves";
    progress.SetInt(PlayProgressField::kTime, static_cast<int32_t>(kNoon - 150));
    page.OnPlayProgress(progress);
    // The slider runs from 0 to 100 over the 299 seconds between the slice's first and last
    // second. 150 seconds in gives 15000 / 299 = 50 in whole numbers.
    EXPECT_EQ(page.m_Skin.m_slider.GetPos(), 150 * 100 / 299) << "slice 0 is [noon - 300, noon - 1]";
    // 12:00:00 is one second past slice 0's last second, 11:59:59, and so the first that belongs
    // to slice 1.
    progress.SetInt(PlayProgressField::kTime, static_cast<int32_t>(kNoon));
    page.OnPlayProgress(progress);
    EXPECT_EQ(page.m_nPlaying, 1);
    EXPECT_EQ(page.m_nSelected, 1);
    EXPECT_EQ(Lines(L"Play to next slice!"), 1);

    DorvanClearPostedRequests(StandIn(*m_context));
    tagLogicMsg stale = MakeLogicMsg(DORVAN_START_PLAYBACK);
    // The window is the right one; the sequence alone, 7 away from the current request, marks the
    // result as stale.
    stale.SetInt16(PlayRequestField::kSequence, static_cast<int16_t>(page.m_Records.playRequestId + 7));
    stale.SetInt(PlaybackField::kPlayPane, Handle(page.PlayWindow()));
    page.OnStartPlaybackResult(stale);
    EXPECT_TRUE(Posted(DORVAN_LOG_START_PLAYBACK).empty()) << "a stale result writes no log line";
}

TEST_F(SliceAnalyse, ClosingStopsReleasesAndHides)
{
    OpenAtNoon(2, 3, 2);
    page.OnStartAnalyse();
    Pump();
    page.OnPlay();
    Pump();
    DorvanClearPostedRequests(StandIn(*m_context));
    EXPECT_EQ(page.ClosePage(), 1);
    EXPECT_EQ(Posted(DORVAN_STOP_PLAYBACK).size(), 1u);
    const std::vector<tagLogicMsg> released = Posted(DORVAN_SLICE_RELEASE);
    ASSERT_EQ(released.size(), 1u);
    // Window 0 stands for all slice windows, so closing needs one release and not one per slice.
    EXPECT_EQ(released[0].GetInt(SliceField::kWindow), 0);
    EXPECT_EQ(page.m_nPageOpen, 0);
    EXPECT_FALSE(page.IsWindowVisible());
}

} // namespace

namespace {

TEST_F(SliceAnalyse, AClickOnTheStripSelectsAndADoubleClickPlays)
{
    OpenAtNoon(2, 3, 2);
    page.OnStartAnalyse();
    Pump();
    page.ShowWindow(SW_SHOW);
    // IsWindowVisible also looks at the parents, and the container is made hidden. With both
    // shown, a false result means that the button itself is hidden.
    m_parent.ShowWindow(SW_SHOW);
    EXPECT_FALSE(page.m_Skin.m_btnExit.IsWindowVisible());
    EXPECT_FALSE(page.m_Skin.m_btnMute.IsWindowVisible());
    // Strip places start at x = 46 and follow every 117 pixels, so x = 183 is 20 pixels into the
    // second place, which holds slice 1. y = 640 lies between the strip's edges at 600 and 686.
    kavo::test::Click(page.GetSafeHwnd(), POINT{46 + 117 + 20, 640});
    EXPECT_EQ(page.m_nSelected, 1);
    DorvanClearPostedRequests(StandIn(*m_context));
    kavo::test::DoubleClick(page.GetSafeHwnd(), POINT{46 + 117 + 20, 640});
    EXPECT_EQ(Posted(DORVAN_START_PLAYBACK).size(), 1u);
    EXPECT_EQ(page.m_nPlaying, 1);
}

// Ten two-minute slices: the strip shows eight and its two commands move it
// by one slice, no further than the first and the last slice.
TEST_F(SliceAnalyse, TheStripCommandsMoveTheStripOneSliceAtATime)
{
    // 10 minutes before and 10 after in steps of 2 make 10 slices, two more than the strip has
    // places. The first visible slice can therefore go no higher than 10 - 8 = 2.
    OpenAtNoon(3, 3, 1);
    page.SendMessage(WM_COMMAND, IDC_SLICE_START, 0);
    Pump();
    ASSERT_EQ(page.m_nSliceCount, 10);
    // Works out a slice's place, 0 to 7, from the left edge of its window, or -1 if it is hidden.
    // The style bit is read because the container stays hidden here, which would make
    // IsWindowVisible false for each window.
    const auto shownAt = [&](int index) -> int {
        CWnd* window = CWnd::FromHandle(page.SliceWindow(index));
        if (!(window->GetStyle() & WS_VISIBLE))
            return -1;
        CRect place;
        window->GetWindowRect(&place);
        page.ScreenToClient(&place);
        return (place.left - 46) / 117;
    };
    const auto number = [&](int position) { return std::wstring(page.m_Skin.m_numberLabels[position].GetText()); };
    EXPECT_EQ(shownAt(0), 0);
    EXPECT_EQ(shownAt(8), -1);

    // One press more than there is room for: the third must change nothing, and the same holds on
    // the way back.
    for (int press = 0; press < 3; ++press)
        page.SendMessage(WM_COMMAND, IDC_SLICE_STRIP_FORWARD, 0);
    EXPECT_EQ(page.m_nFirstVisible, 2) << "the last slice stands on the last place";
    EXPECT_EQ(shownAt(0), -1);
    EXPECT_EQ(shownAt(1), -1);
    EXPECT_EQ(shownAt(2), 0);
    EXPECT_EQ(shownAt(9), 7);
    EXPECT_EQ(number(0), L"03/10");
    EXPECT_EQ(number(7), L"10/10");

    for (int press = 0; press < 3; ++press)
        page.SendMessage(WM_COMMAND, IDC_SLICE_STRIP_BACK, 0);
    EXPECT_EQ(page.m_nFirstVisible, 0);
    EXPECT_EQ(shownAt(0), 0);
    EXPECT_EQ(shownAt(8), -1);
    EXPECT_EQ(number(0), L"01/10");
}

// The volume bar takes the page's sound channel while a slice plays; Mute
// gives it up and keeps further clicks on the bar from taking it again.
TEST_F(SliceAnalyse, TheVolumeBarAndMuteTakeAndGiveUpTheSound)
{
    OpenAtNoon(2, 3, 2);
    page.SendMessage(WM_COMMAND, IDC_SLICE_START, 0);
    Pump();
    page.ShowWindow(SW_SHOW);
    m_parent.ShowWindow(SW_SHOW);
    kavo::test::Click(page.GetSafeHwnd(), POINT{940, 549});
    EXPECT_FALSE(m_context->IsSoundOn("D1", 1, SOUND_OWNER_SLICE_ANALYSE)) << "nothing plays yet";
    page.SendMessage(WM_COMMAND, IDC_SLICE_PLAY, 0);
    Pump();
    ASSERT_EQ(page.m_Records.state, PANE_PLAYING);

    // The bar's left edge at x = 933 stands for 0, and 30 pixels further right the volume is 30.
    kavo::test::Click(page.GetSafeHwnd(), POINT{963, 549});
    EXPECT_EQ(page.m_nVolume, 30);
    EXPECT_TRUE(m_context->IsSoundOn("D1", 1, SOUND_OWNER_SLICE_ANALYSE));

    // Mute sets the volume to 0 and also gives the channel up, so the page no longer counts as its
    // sound owner.
    page.SendMessage(WM_COMMAND, IDC_SLICE_MUTE, 0);
    EXPECT_EQ(page.m_nVolume, 0);
    EXPECT_FALSE(m_context->IsSoundOn("D1", 1, SOUND_OWNER_SLICE_ANALYSE));
    kavo::test::Click(page.GetSafeHwnd(), POINT{963, 549});
    EXPECT_EQ(page.m_nVolume, 0) << "a click while muted does nothing";
    EXPECT_FALSE(m_context->IsSoundOn("D1", 1, SOUND_OWNER_SLICE_ANALYSE));

    // The second press lifts the mute, after which a click on the bar takes the sound again.
    page.SendMessage(WM_COMMAND, IDC_SLICE_MUTE, 0);
    kavo::test::Click(page.GetSafeHwnd(), POINT{963, 549});
    EXPECT_TRUE(m_context->IsSoundOn("D1", 1, SOUND_OWNER_SLICE_ANALYSE));
    // Volume 0 gives up the sound even though the page is not muted.
    kavo::test::Click(page.GetSafeHwnd(), POINT{933, 549});
    EXPECT_FALSE(m_context->IsSoundOn("D1", 1, SOUND_OWNER_SLICE_ANALYSE)) << "the bar's left edge closes it";
}

} // namespace

namespace {

TEST_F(SliceAnalyse, ASnapshotOfThePlayWindowIsNamedAfterTheChannelAndTold)
{
    ASSERT_GE(GetOrgDirectory(m_context.get())->Reload(), 0);
    CPlaybackSaveSettings app;
    app.picture = m_folder.Folder() + L"/pic";
    page.m_pSaveApp = &app;
    OpenAtNoon(2, 3, 2);
    // Without a playing window there is nothing to catch, so the call must leave the last
    // snapshot's name empty.
    page.OnSnapshot();
    EXPECT_TRUE(page.m_strLastSnapshot.IsEmpty()) << "nothing plays yet";
    page.OnStartAnalyse();
    Pump();
    page.OnPlay();
    Pump();
    page.OnSnapshot();
    ASSERT_FALSE(page.m_strLastSnapshot.IsEmpty());
    const std::string path = kavo::ToNarrow(page.m_strLastSnapshot.GetString(), CP_UTF8);
    EXPECT_NE(path.find("/pic/op1/"), std::string::npos);
    // Device and channel appear as name(id) and name(number). The number counts from 0, hence 1
    // beside Gate 2.
    EXPECT_NE(path.find("_Gate DVR(D1)_Gate 2(1)_"), std::string::npos) << path;
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(Lines((L"Success to catching pic:" + std::wstring(page.m_strLastSnapshot.GetString())).c_str()), 1);
    // The page holds a plain pointer to the local settings object and outlives this test body, so
    // the pointer is cleared before the object goes.
    page.m_pSaveApp = nullptr;
}

} // namespace

namespace {

TEST_F(SliceAnalyse, ChoiceBoxesOfferTheMinuteValues)
{
    // The order matters as much as the values: OpenAtNoon picks by position, and the slice counts
    // in the other tests follow from it.
    const char* wanted[] = {"1Min", "2Min", "5Min", "10Min", "15Min", "20Min", "30Min"};
    for (CSkinCbx* box : {&page.m_Skin.m_before, &page.m_Skin.m_after, &page.m_Skin.m_interval}) {
        ASSERT_EQ(box->GetCount(), 7);
        for (int i = 0; i < 7; ++i) {
            CString text;
            box->GetLBText(i, text);
            EXPECT_EQ(Narrow(text), wanted[i]);
        }
        EXPECT_EQ(box->GetCurSel(), 0);
    }
}

// The skin hides Mute and Exit, tips the strip and frame buttons and places
// the date picker and the first eight slice windows on the strip.
TEST_F(SliceAnalyse, SkinHidesMuteAndExitAndPlacesThePickerAndTheStrip)
{
    EXPECT_FALSE(page.m_Skin.m_btnMute.IsWindowVisible());
    EXPECT_FALSE(page.m_Skin.m_btnExit.IsWindowVisible());
    EXPECT_EQ(Narrow(page.m_Skin.m_btnExit.m_strCaption), "Exit");
    EXPECT_EQ(page.m_Skin.m_btnExit.m_clrCaption, COLORREF(0xB3B3B3));
    EXPECT_EQ(Narrow(page.m_Skin.m_btnLeft.GetToolTipText()), "LastOne");
    EXPECT_EQ(Narrow(page.m_Skin.m_btnRight.GetToolTipText()), "NextOne");
    EXPECT_EQ(Narrow(page.m_Skin.m_btnNextFrame.GetToolTipText()), "FrameForward");

    // A child window is visible just when its parents are, so the container is shown before the
    // strip is checked.
    m_parent.ShowWindow(SW_SHOW);
    page.OpenForChannel("D1", 1, kNoon);
    CRect rect;
    page.m_TimePicker.GetWindowRect(&rect);
    page.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(652, 566, 652 + 76, 566 + 21));
    for (int p = 0; p < 8; ++p) {
        ASSERT_TRUE(kavo::test::IsVisible(page.SliceWindow(p)));
        ::GetWindowRect(page.SliceWindow(p), &rect);
        page.ScreenToClient(&rect);
        // A place is 115 wide and 86 high with 2 pixels to the next; the last one runs from x =
        // 865 to 980.
        EXPECT_EQ(rect, CRect(46 + 117 * p, 600, 161 + 117 * p, 686)) << "strip position " << p;
    }
    for (int i = 8; i < 20; ++i)
        EXPECT_FALSE(kavo::test::IsVisible(page.SliceWindow(i))) << "slice window " << i;
}

// 0 means the window is not one of the page's, which is what Dispatch tests for. Slice windows
// give their index plus one, 1 to 20, and the play window follows with 21.
TEST_F(SliceAnalyse, WindowIndexesOfThePlayAndSliceWindows)
{
    const auto pane = [](HWND window) { return static_cast<PaneHandle>(window.Value()); };
    EXPECT_EQ(page.WindowIndexOf(0), 0);
    EXPECT_EQ(page.WindowIndexOf(pane(page.PlayWindow())), 21);
    EXPECT_EQ(page.WindowIndexOf(pane(page.SliceWindow(0))), 1);
    EXPECT_EQ(page.WindowIndexOf(pane(page.SliceWindow(19))), 20);
    EXPECT_EQ(page.WindowIndexOf(pane(m_parent.GetSafeHwnd())), 0);
}

// A query result with a stale sequence changes nothing; one routed to
// another requester only ends the query; a failed one ends it with its error.
TEST_F(SliceAnalyse, QueryResultsThatAreNotThePagesOwnOrFailed)
{
    // Nothing is pumped yet, so the query's real answer still waits and the results made by hand
    // reach the page first.
    page.OpenForChannel("D1", 1, kNoon);
    // Noon is 9584 and a half days after the start of 2000; the whole-number division drops the
    // half.
    const int days = static_cast<int>((kNoon - k2000) / 86400);
    // Puts the sequence at offset 4 and the routing word at 6; Event has set the result code at 8.
    const auto result = [&](int sequence, int routing, int32_t code) {
        tagLogicMsg e = Event(DORVAN_RECORD_SEARCH, code, 12, 0);
        const uint16_t seq = static_cast<uint16_t>(sequence);
        const uint16_t route = static_cast<uint16_t>(routing);
        Put(e, 4, &seq, 2);
        Put(e, 6, &route, 2);
        page.OnRecordQueryResult(e);
    };
    result(page.m_nQuerySeq + 1, (days << 2) | 3, 0);
    EXPECT_EQ(page.m_nQueryDone, 0) << "a stale sequence";
    // The sequence fits but the routing names requester 1 and day 9000. The page stops waiting,
    // yet takes no records and writes no line.
    result(page.m_nQuerySeq, (9000 << 2) | 1, 0);
    EXPECT_EQ(page.m_nQueryDone, 1) << "another requester's";
    EXPECT_TRUE(page.m_Records.entries.empty());
    EXPECT_TRUE(page.m_Messages.Lines().empty());

    // Lets the first query's real answer through before the page is opened again, so that it
    // cannot mix with the second query.
    Pump();
    page.OpenForChannel("D1", 1, kNoon);
    result(page.m_nQuerySeq, (days << 2) | 3, 123456);
    EXPECT_EQ(page.m_nQueryDone, 1);
    EXPECT_EQ(page.m_Messages.Lines().size(), 1u) << "the device-service error is shown";
}

TEST_F(SliceAnalyse, AFailedPreparationEndsTheAnalysisKeepingTheCount)
{
    OpenAtNoon(2, 3, 2);
    page.OnStartAnalyse();
    ASSERT_EQ(page.m_nAnalysing, 1);
    tagLogicMsg failed = Event(DORVAN_SLICE_ANALYSE_STEP, 7, 32, Handle(page.SliceWindow(0)));
    // The failure must carry the key of the slice in hand at offset 6 to count as the answer to
    // the running preparation.
    const uint16_t key = static_cast<uint16_t>(page.m_Records.currentKey);
    Put(failed, 6, &key, 2);
    page.OnAnalyseStepResult(failed);
    EXPECT_EQ(page.m_nAnalysing, 0);
    EXPECT_EQ(Lines(L"Failed to anaylyse playback slice!"), 1);
    // A failure leaves the planned count alone, unlike a stop by the start button, which cuts it
    // to the finished slices.
    EXPECT_EQ(page.m_nSliceCount, 3);
    // The start button's caption is back to the one that offers an analysis.
    EXPECT_EQ(Narrow(page.m_Skin.m_btnStart.m_strCaption), "Slice");
}

TEST_F(SliceAnalyse, ClosingWhileAnalysingAsksAndNoKeepsThePage)
{
    OpenAtNoon(2, 3, 2);
    page.OnStartAnalyse();
    ASSERT_EQ(page.m_nAnalysing, 1);
    // The answer is queued beforehand because the box is shown and answered inside ClosePage.
    answers.QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(page.ClosePage(), 0);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Narrow(boxes[0].text), "Now is analysing slice, do you want to stop it?");
    EXPECT_EQ(Narrow(boxes[0].caption), "System Prompt");
    // In a message box type the low four bits name the set of buttons and the next four the icon,
    // so the two are compared separately.
    EXPECT_EQ(boxes[0].type & 0x0F, UINT(MB_YESNO));
    EXPECT_EQ(boxes[0].type & 0xF0, UINT(MB_ICONQUESTION));
    EXPECT_EQ(page.m_nPageOpen, 1);

    answers.QueueMessageBoxAnswer(IDYES);
    DorvanClearPostedRequests(StandIn(*m_context));
    EXPECT_EQ(page.ClosePage(), 1);
    EXPECT_EQ(page.m_nPageOpen, 0);
    EXPECT_EQ(page.m_nAnalysing, 0);
    // Looks through all releases for one with window 0, which covers every slice, since the slice
    // in hand may be released on its own as well.
    bool releasedAll = false;
    for (const tagLogicMsg& r : Posted(DORVAN_SLICE_RELEASE))
        releasedAll = releasedAll || Int(r, 32) == 0;
    EXPECT_TRUE(releasedAll);
    EXPECT_FALSE(page.IsWindowVisible());
}

TEST_F(SliceAnalyse, StartWhilePlayingAsksAndNoKeepsThePlayback)
{
    OpenAtNoon(2, 3, 2);
    page.OnStartAnalyse();
    Pump();
    page.OnPlay();
    // Three rounds let the start's answer in; the question comes up because a playback is running.
    Pump(3);
    answers.QueueMessageBoxAnswer(IDNO);
    DorvanClearPostedRequests(StandIn(*m_context));
    page.OnStartAnalyse();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Narrow(boxes[0].text), "Do you want to stop this playback?");
    EXPECT_EQ(Narrow(boxes[0].caption), "System Prompt");
    // After No neither the playback nor the prepared slices may change: no stop is posted and the
    // count stays at 3.
    EXPECT_TRUE(Posted(DORVAN_STOP_PLAYBACK).empty());
    EXPECT_EQ(page.m_nSliceCount, 3);
}

// Pause, a refused pause, the slider within the playing file, Stop and the
// stop's result: the requests by their offsets, the rows and the log line.
TEST_F(SliceAnalyse, PauseSeekAndStopOfThePlayWindow)
{
    OpenAtNoon(2, 3, 2);
    page.OnStartAnalyse();
    Pump();
    page.OnPlay();
    Pump(3);
    DorvanClearPostedRequests(StandIn(*m_context));
    page.OnPauseCommand();
    const std::vector<tagLogicMsg> pause = Posted(DORVAN_PAUSE_PLAYBACK);
    ASSERT_EQ(pause.size(), 1u);
    // The key fills all four bytes at offset 4 here, unlike in the seek request, whose upper half
    // holds a value of its own.
    EXPECT_EQ(Int(pause[0], 4), page.m_Records.currentKey);
    EXPECT_EQ(Int(pause[0], 8), Handle(page.PlayWindow()));
    EXPECT_TRUE(page.m_Skin.m_btnPlay.IsWindowEnabled()) << "row 4";
    EXPECT_TRUE(page.m_Skin.m_btnStop.IsWindowEnabled());
    EXPECT_FALSE(page.m_Skin.m_btnPause.IsWindowEnabled());
    EXPECT_TRUE(page.m_Skin.m_btnNextFrame.IsWindowEnabled());
    EXPECT_FALSE(page.m_Skin.m_btnFast.IsWindowEnabled());
    // Any non-zero result is a refusal; the pause result has its window at offset 12.
    tagLogicMsg refused = Event(DORVAN_PAUSE_PLAYBACK, 5, 12, Handle(page.PlayWindow()));
    page.OnPauseResult(refused);
    EXPECT_EQ(Lines(L"Pause playback video error"), 1);

    DorvanClearPostedRequests(StandIn(*m_context));
    page.OnSliderPos(50);
    const std::vector<tagLogicMsg> seek = Posted(DORVAN_SEEK_PLAYBACK);
    // Both positions lie in the one recording from 11:30 to 12:30, so the running stream is moved
    // and no new playback starts.
    ASSERT_EQ(seek.size(), 1u) << "the same record file: a seek";
    // The four bytes at offset 4 are two 16-bit values: the low half is the current key, the high
    // half is 3.
    EXPECT_EQ(static_cast<uint16_t>(Int(seek[0], 4)), static_cast<uint16_t>(page.m_Records.currentKey));
    EXPECT_EQ(static_cast<uint16_t>(Int(seek[0], 4) >> 16), 3);
    EXPECT_EQ(Int(seek[0], 8), Handle(page.PlayWindow()));
    // The way back from slider to time: 50 * 299 / 100 = 149 seconds into slice 0, which is
    // 11:57:29.
    EXPECT_EQ(static_cast<uint32_t>(Int(seek[0], 12)), static_cast<uint32_t>(kNoon - 300 + 50 * 299 / 100));

    DorvanClearPostedRequests(StandIn(*m_context));
    page.OnStopCommand();
    const std::vector<tagLogicMsg> stop = Posted(DORVAN_STOP_PLAYBACK);
    ASSERT_EQ(stop.size(), 1u);
    EXPECT_EQ(Int(stop[0], 8), Handle(page.PlayWindow()));
    // The page counts the playback as ended as soon as the stop is posted; the log line and the
    // slider's return are checked after the answer.
    EXPECT_EQ(page.m_nPlaying, -1);
    EXPECT_TRUE(page.m_Skin.m_btnPlay.IsWindowEnabled()) << "row 1";
    EXPECT_FALSE(page.m_Skin.m_btnStop.IsWindowEnabled());
    Pump(3);
    const std::vector<tagLogicMsg> logs = Posted(DORVAN_LOG_STOP_PLAYBACK);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(Int(logs[0], 8), 0);
    EXPECT_EQ(Int(logs[0], 12), 1);
    EXPECT_EQ(Text(logs[0], 1072).rfind("StopPlaybackSuccess Device:", 0), 0u) << Text(logs[0], 1072);
    EXPECT_EQ(page.m_Skin.m_slider.GetPos(), 0);
}

TEST_F(SliceAnalyse, EndOfFileOnThePlayWindowPlaysOnInTheNextSlice)
{
    OpenAtNoon(2, 3, 2);
    page.OnStartAnalyse();
    Pump();
    page.OnPlay();
    Pump(3);
    ASSERT_EQ(page.m_nPlaying, 0);
    // Result 1 in a progress event reports the end of the file. The window is at offset 32, and
    // the key at 6 has to match the current playback.
    tagLogicMsg end = Event(DORVAN_PLAY_PROGRESS, 1, 32, Handle(page.PlayWindow()));
    const uint16_t key = static_cast<uint16_t>(page.m_Records.currentKey);
    Put(end, 6, &key, 2);
    DorvanClearPostedRequests(StandIn(*m_context));
    page.OnPlayProgress(end);
    EXPECT_EQ(Lines(L"Play next playback video"), 1);
    // The recording lasts until 12:30, far beyond slice 0's last second, 11:59:59, so playing goes
    // on with slice 1 through a new start request in the same window.
    EXPECT_EQ(page.m_nPlaying, 1) << "the entry ends after slice 0: the next slice";
    const std::vector<tagLogicMsg> play = Posted(DORVAN_START_PLAYBACK);
    ASSERT_EQ(play.size(), 1u);
    EXPECT_EQ(Int(play[0], 8), Handle(page.PlayWindow()));
}

} // namespace
