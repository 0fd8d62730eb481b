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
#include "platform/win/WindowFrame.h"
#include "core/roles/PlaybackPageRoles.h"
#include "core/roles/SoundOwner.h"
#include "playback/SliceAnalyseDlg.h"
#include "playback/SliceAnalyseIds.h"
#include "playback/tests/StandInEvents.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int64_t kDay = 1774742400;            // 2026-03-29 00:00:00 UTC
constexpr int64_t kNoon = kDay + 12 * 3600;     // the chosen time

// The slice page on a small world: a gate channel recorded for an hour
// around noon. The page is made without a skin (its controls exist with no
// size); the stand-in's events are handed to it as the dispatcher would.
class SliceAnalyse : public testing::Test, protected CStandInEvents
{
protected:
    void SetUp() override
    {
        m_world = std::make_shared<CSimWorld>();
        m_world->SetUser({"admin", "admin", true, false, {}});
        m_world->SetDepartment({1, 0, "HQ"});
        tagSimDevice d1;
        d1.id = "D1";
        d1.name = "Gate DVR";
        d1.type = "DVR";
        d1.departmentId = 1;
        d1.channels = {{0, "Gate 1", 11, "1"}, {1, "Gate 2", 12, "1"}};
        m_world->SetDevice(d1);
        tagSimRecording r;
        r.deviceId = "D1";
        r.channel = 1;
        r.start = kNoon - 1800;
        r.end = kNoon + 1800;
        m_world->AddRecording(r);
        DorvanUseWorld(m_world);
        tagDorvanSettings settings;
        settings.answerDelayMs = 0;
        settings.manualSteps = true;
        DorvanSetSettings(settings);
        m_blocksBefore = DorvanBlockCounts();

        tagContextParts parts;
        parts.createDirectory = &CreateOrganizationDirectory;
        m_context = std::make_unique<CCommonData>(parts);
        Listen(m_context->m_dorvan);
        LoginAsAdmin(m_context->m_dorvan);

        CSliceAnalyseDlg::SetProgramFolder(m_folder.Folder() + L"/");
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, L"container", WS_POPUP, 0, 0, 1024, 768, HWND(), HMENU()));
        ASSERT_TRUE(page.Create(&m_parent));
        ASSERT_EQ(m_context->GetWindow(SLOT_SLICE_ANALYSE), &page);
    }

    void TearDown() override
    {
        Pump();
        page.DestroyWindow();
        m_parent.DestroyWindow();
        CSliceAnalyseDlg::SetProgramFolder(CString());
        m_context.reset();
        DorvanSetSettings(tagDorvanSettings());
        const tagDorvanBlockCounts after = DorvanBlockCounts();
        EXPECT_EQ(after.taken - m_blocksBefore.taken, after.freed - m_blocksBefore.freed) << "every block freed";
    }

    // Answers and hands the page its events until none is left.
    void Pump()
    {
        for (int round = 0; round < 100; ++round) {
            DorvanRunPending(m_context->m_dorvan);
            std::vector<tagLogicMsg> events;
            {
                std::lock_guard<std::mutex> hold(m_lock);
                events.swap(m_events);
            }
            if (events.empty())
                return;
            for (tagLogicMsg& e : events)
                Dispatch(e);
        }
    }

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

    std::vector<tagLogicMsg> Posted(int32_t code)
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& r : DorvanPostedRequests(m_context->m_dorvan))
            if (r.code == code)
                found.push_back(r);
        return found;
    }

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
        ASSERT_EQ(page.m_nQueryDone, 1);
        page.m_Skin.m_before.SetCurSel(before);
        page.m_Skin.m_after.SetCurSel(after);
        page.m_Skin.m_interval.SetCurSel(interval);
    }

    int Handle(HWND window) const { return static_cast<int>(window.Value()); }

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
    EXPECT_EQ(static_cast<uint32_t>(queries[0].GetInt(RecordSearchField::kBegin)), kDay - 1800);
    EXPECT_EQ(static_cast<uint32_t>(queries[0].GetInt(RecordSearchField::kEnd)), kDay + 86399 + 1800);
    EXPECT_EQ(Posted(DORVAN_SLICE_RELEASE).size(), 1u) << "every slice picture released first";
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
    EXPECT_EQ(std::wstring(page.m_Skin.m_numberLabels[1].GetText().GetString()), L"02/03");
    EXPECT_EQ(std::wstring(page.m_Skin.m_timeLabels[0].GetText().GetString()), L"11:55:00");
    EXPECT_TRUE(page.m_Skin.m_btnPlay.IsWindowEnabled());
}

TEST_F(SliceAnalyse, StartWhileAnalysingKeepsThePreparedSlicesAndReleasesTheOneInHand)
{
    OpenAtNoon(2, 3, 2);
    page.OnStartAnalyse();
    ASSERT_EQ(page.m_nAnalysing, 1);
    DorvanClearPostedRequests(m_context->m_dorvan);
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
    OpenAtNoon(6, 6, 1);   // 30 + 30 in 2-minute slices: 30 slices
    page.OnStartAnalyse();
    EXPECT_EQ(Lines(L"The num of slice is more than 20"), 1);
    page.m_Skin.m_before.SetCurSel(0);
    page.m_Skin.m_after.SetCurSel(0);
    page.m_Skin.m_interval.SetCurSel(2);
    page.OnStartAnalyse();
    EXPECT_EQ(Lines(L"The time of interval is more than total time"), 1);
    EXPECT_TRUE(Posted(DORVAN_SLICE_PREPARE).empty());
}

TEST_F(SliceAnalyse, PreviewsFromTheStripAndFromPlayback)
{
    OpenAtNoon(2, 3, 2);
    page.OnStartAnalyse();
    Pump();
    DorvanClearPostedRequests(m_context->m_dorvan);
    page.SelectFromStrip(0);
    std::vector<tagLogicMsg> shown = Posted(DORVAN_SLICE_PREVIEW);
    ASSERT_EQ(shown.size(), 2u) << "(none, 0, 1)";
    EXPECT_EQ(shown[0].GetInt(SliceField::kSlice), Handle(page.SliceWindow(0)));
    EXPECT_EQ(shown[0].GetInt(SliceField::kWindow), Handle(page.m_Skin.m_previews[1].GetSafeHwnd()));
    EXPECT_EQ(shown[1].GetInt(SliceField::kWindow), Handle(page.m_Skin.m_previews[2].GetSafeHwnd()));

    page.m_nSelected = -1;
    DorvanClearPostedRequests(m_context->m_dorvan);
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
    page.m_nMuted = 1;
    page.m_nVolume = 30;
    DorvanClearPostedRequests(m_context->m_dorvan);
    page.OnPlay();
    EXPECT_EQ(page.m_nPlaying, 0);
    EXPECT_EQ(page.m_nButtonRow, 2) << "every play button enabled";
    ASSERT_EQ(Posted(DORVAN_START_PLAYBACK).size(), 1u);
    Pump();
    EXPECT_EQ(Posted(DORVAN_LOG_START_PLAYBACK).size(), 1u);
    EXPECT_FALSE(m_context->IsSoundOn("D1", 1, 3)) << "a muted start opens no sound";

    tagLogicMsg progress = MakeLogicMsg(DORVAN_PLAY_PROGRESS);
    progress.SetInt16(PlayProgressField::kKey, static_cast<int16_t>(page.m_Records.currentKey));
    progress.SetInt(PlaybackField::kPlayPane, Handle(page.PlayWindow()));
    progress.SetInt(PlayProgressField::kTime, static_cast<int32_t>(kNoon - 300));
    page.OnPlayProgress(progress);
    EXPECT_EQ(page.m_nPlaying, 0) << "at the slice start nothing moves";
    progress.SetInt(PlayProgressField::kTime, static_cast<int32_t>(kNoon));
    page.OnPlayProgress(progress);
    EXPECT_EQ(page.m_nPlaying, 1);
    EXPECT_EQ(page.m_nSelected, 1);
    EXPECT_EQ(Lines(L"Play to next slice!"), 1);

    DorvanClearPostedRequests(m_context->m_dorvan);
    tagLogicMsg stale = MakeLogicMsg(DORVAN_START_PLAYBACK);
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
    DorvanClearPostedRequests(m_context->m_dorvan);
    EXPECT_EQ(page.ClosePage(), 1);
    EXPECT_EQ(Posted(DORVAN_STOP_PLAYBACK).size(), 1u);
    const std::vector<tagLogicMsg> released = Posted(DORVAN_SLICE_RELEASE);
    ASSERT_EQ(released.size(), 1u);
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
    m_parent.ShowWindow(SW_SHOW);
    EXPECT_FALSE(page.m_Skin.m_btnExit.IsWindowVisible());
    EXPECT_FALSE(page.m_Skin.m_btnMute.IsWindowVisible());
    kavo::test::Click(page.GetSafeHwnd(), POINT{46 + 117 + 20, 640});
    EXPECT_EQ(page.m_nSelected, 1);
    DorvanClearPostedRequests(m_context->m_dorvan);
    kavo::test::DoubleClick(page.GetSafeHwnd(), POINT{46 + 117 + 20, 640});
    EXPECT_EQ(Posted(DORVAN_START_PLAYBACK).size(), 1u);
    EXPECT_EQ(page.m_nPlaying, 1);
}

// Ten two-minute slices: the strip shows eight and its two commands move it
// by one slice, no further than the first and the last slice.
TEST_F(SliceAnalyse, TheStripCommandsMoveTheStripOneSliceAtATime)
{
    OpenAtNoon(3, 3, 1);
    page.SendMessage(WM_COMMAND, IDC_SLICE_START, 0);
    Pump();
    ASSERT_EQ(page.m_nSliceCount, 10);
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

    kavo::test::Click(page.GetSafeHwnd(), POINT{963, 549});
    EXPECT_EQ(page.m_nVolume, 30);
    EXPECT_TRUE(m_context->IsSoundOn("D1", 1, SOUND_OWNER_SLICE_ANALYSE));

    page.SendMessage(WM_COMMAND, IDC_SLICE_MUTE, 0);
    EXPECT_EQ(page.m_nVolume, 0);
    EXPECT_FALSE(m_context->IsSoundOn("D1", 1, SOUND_OWNER_SLICE_ANALYSE));
    kavo::test::Click(page.GetSafeHwnd(), POINT{963, 549});
    EXPECT_EQ(page.m_nVolume, 0) << "a click while muted does nothing";
    EXPECT_FALSE(m_context->IsSoundOn("D1", 1, SOUND_OWNER_SLICE_ANALYSE));

    page.SendMessage(WM_COMMAND, IDC_SLICE_MUTE, 0);
    kavo::test::Click(page.GetSafeHwnd(), POINT{963, 549});
    EXPECT_TRUE(m_context->IsSoundOn("D1", 1, SOUND_OWNER_SLICE_ANALYSE));
    kavo::test::Click(page.GetSafeHwnd(), POINT{933, 549});
    EXPECT_FALSE(m_context->IsSoundOn("D1", 1, SOUND_OWNER_SLICE_ANALYSE)) << "the bar's left edge closes it";
}

} // namespace

namespace {

// The snapshot's folders and user, from a test folder.
class CSnapshotApp : public IPlaybackSaveApp
{
public:
    CString picture;
    CString GetRecordPath() const override { return picture; }
    CString GetPicturePath() const override { return picture; }
    CString GetRecordMinutes() const override { return L"30"; }
    CString GetLoginUser() const override { return L"op1"; }
    int GetGoToPlaybackBefore() const override { return 0; }
};

TEST_F(SliceAnalyse, ASnapshotOfThePlayWindowIsNamedAfterTheChannelAndTold)
{
    ASSERT_GE(GetOrgDirectory(m_context.get())->Reload(), 0);
    CSnapshotApp app;
    app.picture = m_folder.Folder() + L"/pic";
    page.m_pSaveApp = &app;
    OpenAtNoon(2, 3, 2);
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
    EXPECT_NE(path.find("_Gate DVR(D1)_Gate 2(1)_"), std::string::npos) << path;
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(Lines((L"Success to catching pic:" + std::wstring(page.m_strLastSnapshot.GetString())).c_str()), 1);
    page.m_pSaveApp = nullptr;
}

} // namespace
