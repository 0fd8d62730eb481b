/*
 * Runs the slice analysis page against a simulated device service with one DVR. A test opens the
 * page for a channel at noon, which queries the day's records, then starts the analysis, which
 * plans slices around noon and prepares them one after another, and may then play them. The page
 * posts numbered requests; Pump runs their answers and Dispatch passes them to the page's
 * handlers, so a test can look at the state between a request and its answer. Other tests build
 * the events by hand, byte by byte, to bring in failures and stale sequence numbers.
 */
#include "core/context/CommonData.h"
#include "core/roles/PlaybackPageRoles.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/World.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/testing/WinTest.h"
#include "platform/win/UiHook.h"
#include "playback/SliceAnalyseDlg.h"
#include "playback/SliceAnalyseIds.h"
#include "playback/tests/StandInEvents.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The slice analysis page as the Parts put it: the requests it posts (by
// their offsets), the slices it plans, its messages and its play window.

namespace {

// A moment in time, not the length of a day, which is written as 86400 below.
constexpr int64_t kDay = 1774742400;            // 2026-03-29 00:00:00 UTC
constexpr int64_t kNoon = kDay + 12 * 3600;
// Routing words count days from here: noon gives (kNoon - k2000) / 86400 = 9584, with the half day
// dropped.
constexpr int64_t k2000 = 946684800;            // 2000-01-01 00:00:00 UTC

// Keeps the low byte of each character, which is enough for the ASCII texts compared here.
std::string Narrow(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out.push_back(static_cast<char>(text[i]));
    return out;
}

// Copies raw bytes at an offset, so the tests check the layout of the message itself and not the
// names of its members. With memcpy the offset needs no alignment.
int32_t Int(const tagLogicMsg& r, size_t offset)
{
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(&r) + offset, 4);
    return v;
}
uint16_t Word(const tagLogicMsg& r, size_t offset)
{
    uint16_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(&r) + offset, 2);
    return v;
}
int64_t Int64(const tagLogicMsg& r, size_t offset)
{
    int64_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(&r) + offset, 8);
    return v;
}
// Reads up to the first zero byte, so the field has to be terminated.
std::string Text(const tagLogicMsg& r, size_t offset)
{
    return std::string(reinterpret_cast<const char*>(&r) + offset);
}

// Fixture with a fresh world, context, parent window and page for each test. The base class
// collects the service's events in m_events under m_lock, and nothing reaches the page until Pump
// hands them over.
class ProbeSliceAnalyse : public testing::Test, protected CStandInEvents
{
protected:
    void SetUp() override
    {
        // The world and the settings are in place before the context is made, and listening starts
        // before the login, so events from the login onwards can be collected.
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
        // Channel 1 has one recording, from 11:30 to 12:30. Channel 0 has none, which leaves it
        // free for the test that needs a gap.
        tagSimRecording r;
        r.deviceId = "D1";
        r.channel = 1;
        r.start = kNoon - 1800;
        r.end = kNoon + 1800;
        m_world->AddRecording(r);
        DorvanUseWorld(m_world);
        tagDorvanSettings settings;
        settings.answerDelayMs = 0;
        // With manual steps an answer is produced only when DorvanRunPending is called, so a test
        // decides when it arrives.
        settings.manualSteps = true;
        DorvanSetSettings(settings);

        tagContextParts parts;
        parts.createDirectory = &CreateOrganizationDirectory;
        m_context = std::make_unique<CCommonData>(parts);
        Listen(m_context->m_dorvan);
        LoginAsAdmin(m_context->m_dorvan);

        // Kept for the whole class and not for one page, so TearDown clears it again.
        CSliceAnalyseDlg::SetProgramFolder(m_folder.Folder() + L"/");
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, L"container", WS_POPUP, 0, 0, 1024, 768, HWND(), HMENU()));
        ASSERT_TRUE(page.Create(&m_parent));
        m_parent.ShowWindow(SW_SHOW);
        // Only the boxes of the probe itself count.
        m_boxesBefore = answers.MessageBoxes().size();
    }

    std::vector<kavo::CMessageBoxRequest> Boxes() const
    {
        const auto all = answers.MessageBoxes();
        // Copies only the boxes that came after SetUp noted the count.
        return std::vector<kavo::CMessageBoxRequest>(all.begin() + static_cast<std::ptrdiff_t>(m_boxesBefore), all.end());
    }

    void TearDown() override
    {
        // Events still waiting are delivered while the page exists. The windows then go before the
        // context, and the global settings go back to their defaults for the next test.
        Pump();
        page.DestroyWindow();
        m_parent.DestroyWindow();
        CSliceAnalyseDlg::SetProgramFolder(CString());
        m_context.reset();
        DorvanSetSettings(tagDorvanSettings());
    }

    // Each round runs the pending work, takes the collected events and hands them to the page.
    // Handlers may post new requests, whose answers come in a later round, so it repeats until a
    // round brings no events. The limit matters during playback: after OnPlay the tests use 3
    // rounds, so that playback gets only a little way.
    void Pump(int rounds = 100)
    {
        for (int round = 0; round < rounds; ++round)
        {
            DorvanRunPending(m_context->m_dorvan);
            std::vector<tagLogicMsg> events;
            {
                // The lock covers only the swap. The events are dispatched after it is released,
                // so new ones can be added to m_events while a handler runs.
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
        // The window handle is at offset 32 in playback start and progress events and at offset 12
        // in the others that are checked.
        const bool playPane = e.code == DORVAN_START_PLAYBACK || e.code == DORVAN_PLAY_PROGRESS;
        const PaneHandle window = static_cast<PaneHandle>(Int(e, playPane ? 32 : 12));
        // WindowIndexOf gives 0 for a window that is not the page's own. Playback events are
        // dropped in that case, while search, analysis step and play control results go through
        // without this check.
        const bool mine = page.WindowIndexOf(window) != 0;
        switch (e.code)
        {
        case DORVAN_RECORD_SEARCH: page.OnRecordQueryResult(e); break;
        case DORVAN_SLICE_ANALYSE_STEP: page.OnAnalyseStepResult(e); break;
        case DORVAN_SLICE_PLAY_CONTROL: page.OnPlayControlResult(e); break;
        case DORVAN_START_PLAYBACK: if (mine) page.OnStartPlaybackResult(e); break;
        case DORVAN_PAUSE_PLAYBACK: if (mine) page.OnPauseResult(e); break;
        case DORVAN_STOP_PLAYBACK: if (mine) page.OnStopPlaybackResult(e); break;
        case DORVAN_PLAY_PROGRESS: if (mine) page.OnPlayProgress(e); break;
        default: break;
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
    // Codes in the order in which they were posted, for tests where the order counts.
    std::vector<int32_t> Codes()
    {
        std::vector<int32_t> codes;
        for (const tagLogicMsg& r : DorvanPostedRequests(m_context->m_dorvan))
            codes.push_back(r.code);
        return codes;
    }
    int Lines(const wchar_t* text) const
    {
        int n = 0;
        for (const CString& line : page.m_Messages.Lines())
            n += line == text;
        return n;
    }
    // Messages carry a window as a 32-bit number, so handles are compared in that form.
    int Handle(HWND window) const { return static_cast<int>(window.Value()); }
    PaneHandle Pane(HWND window) const { return static_cast<PaneHandle>(window.Value()); }

    // Minute values by list index: 1, 2, 5, 10, 15, 20, 30.
    void Open(int before, int after, int interval, int channel = 1)
    {
        // The query has to be finished before the choices are set and the analysis started, since
        // a start during the query is refused. Open(2, 3, 2) chooses 5 minutes before, 10 after
        // and an interval of 5, which gives 15 / 5 = 3 slices.
        page.OpenForChannel("D1", channel, kNoon);
        Pump();
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(page.m_nQueryDone, 1);
        page.m_Skin.m_before.SetCurSel(before);
        page.m_Skin.m_after.SetCurSel(after);
        page.m_Skin.m_interval.SetCurSel(interval);
    }

    size_t m_boxesBefore = 0;
    kavo::CRecordingResponder answers;
    // Built from answers, so it is declared after it and destroyed before it.
    kavo::CScopedUiResponder scope{answers};
    // Time labels are compared as text, so local time has to be UTC for kNoon to read 12:00:00.
    ScopedTimeZone m_zone{"UTC"};
    CTestFolder m_folder{"probe_slice"};
    std::shared_ptr<CSimWorld> m_world;
    std::unique_ptr<CCommonData> m_context;
    CWnd m_parent;
    // Declared last and so destroyed first, ahead of the parent window and the context.
    CSliceAnalyseDlg page;
};

TEST_F(ProbeSliceAnalyse, ChoiceBoxesOfferTheMinuteValues)
{
    const char* wanted[] = {"1Min", "2Min", "5Min", "10Min", "15Min", "20Min", "30Min"};
    for (CSkinCbx* box : {&page.m_Skin.m_before, &page.m_Skin.m_after, &page.m_Skin.m_interval})
    {
        ASSERT_EQ(box->GetCount(), 7);
        for (int i = 0; i < 7; ++i)
        {
            CString text;
            box->GetLBText(i, text);
            EXPECT_EQ(Narrow(text), wanted[i]);
        }
        EXPECT_EQ(box->GetCurSel(), 0);
    }
}

TEST_F(ProbeSliceAnalyse, OpeningReleasesEverySliceThenQueriesTheDay)
{
    DorvanClearPostedRequests(m_context->m_dorvan);
    page.OpenForChannel("D1", 1, kNoon);
    const std::vector<int32_t> codes = Codes();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[0], 514);
    EXPECT_EQ(codes[1], 501);
    const tagLogicMsg release = Posted(514).at(0);
    // Window 0 in a 514 request stands for all slices; a request for a single slice carries its
    // handle here.
    EXPECT_EQ(Int(release, 32), 0);
    EXPECT_EQ(Int(release, 36), 0);
    const tagLogicMsg query = Posted(501).at(0);
    const int days = static_cast<int>((kNoon - k2000) / 86400);
    // The low bits are 3 for this page, where the playback window uses 1, so answers can be told
    // apart. Day 9584 gives 9584 * 4 + 3 = 38339.
    EXPECT_EQ(Word(query, 6), static_cast<uint16_t>((days << 2) | 3));
    EXPECT_EQ(Word(query, 4), static_cast<uint16_t>(page.m_nQuerySeq));
    EXPECT_EQ(Int(query, 12), 1);
    // The day is widened by 30 minutes on both sides, from 23:30:00 the day before to 00:29:59 the
    // day after. That is the longest before or after time on offer, so a slice near midnight still
    // finds its records.
    EXPECT_EQ(static_cast<uint32_t>(Int(query, 32)), static_cast<uint32_t>(kDay - 1800));
    EXPECT_EQ(static_cast<uint32_t>(Int(query, 36)), static_cast<uint32_t>(kDay + 86399 + 1800));
    EXPECT_EQ(Text(query, 48), "D1");
}

TEST_F(ProbeSliceAnalyse, StartBeforeTheQueryEndsIsRefused)
{
    page.OpenForChannel("D1", 1, kNoon);
    // Nothing has been pumped since the page was opened, so the answer to the query is still
    // waiting.
    page.OnStartAnalyse();
    EXPECT_EQ(Lines(L"Querying playback video don't finish,please wait"), 1);
    EXPECT_EQ(page.m_nAnalysing, 0);
}

TEST_F(ProbeSliceAnalyse, PlanRefusals)
{
    Open(6, 6, 1);   // 30 + 30 every 2 minutes: 30 slices
    page.OnStartAnalyse();
    EXPECT_EQ(Lines(L"The num of slice is more than 20"), 1);
    EXPECT_EQ(page.m_nSliceCount, 0);
    // A refused plan leaves the page ready for another try without being opened again.
    page.m_Skin.m_before.SetCurSel(0);
    page.m_Skin.m_after.SetCurSel(0);
    page.m_Skin.m_interval.SetCurSel(2);   // 1 + 1 every 5 minutes
    page.OnStartAnalyse();
    EXPECT_EQ(Lines(L"The time of interval is more than total time"), 1);
    EXPECT_EQ(page.m_nAnalysing, 0);
}

TEST_F(ProbeSliceAnalyse, TwentySlicesAreAcceptedAndLabelled)
{
    Open(3, 3, 0);   // 10 + 10 every minute: exactly 20
    page.OnStartAnalyse();
    EXPECT_EQ(Lines(L"The num of slice is more than 20"), 0);
    // The limit is inclusive: 20 slices pass, and only a larger number is refused.
    EXPECT_EQ(page.m_nSliceCount, 20);
    EXPECT_EQ(page.m_nAnalysing, 1);
    EXPECT_EQ(Narrow(page.m_Skin.m_btnStart.m_strCaption), "Stop");
    // Ten minutes before noon. The number labels count from 1, so label 2 reads 03.
    EXPECT_EQ(Narrow(page.m_Skin.m_timeLabels[0].GetText()), "11:50:00");
    EXPECT_EQ(Narrow(page.m_Skin.m_numberLabels[2].GetText()), "03/20");
    EXPECT_EQ(Narrow(page.m_Skin.m_numberLabels[7].GetText()), "08/20");
    // Checked before a Pump, while the first slice is still being prepared.
    EXPECT_FALSE(page.m_Skin.m_btnPlay.IsWindowEnabled()) << "all play buttons off while analysing";
}

TEST_F(ProbeSliceAnalyse, FiveAroundFiveCutsTwoSlicesAndPreparesThemInTurn)
{
    Open(2, 2, 2);   // 5 + 5 every 5 minutes
    DorvanClearPostedRequests(m_context->m_dorvan);
    page.OnStartAnalyse();
    ASSERT_EQ(page.m_nSliceCount, 2);
    EXPECT_EQ(page.m_Slices[0].start, kNoon - 300);
    // Ends are inclusive: a slice of 300 seconds ends 299 seconds after its start, so the next one
    // begins on the following second without sharing it.
    EXPECT_EQ(page.m_Slices[0].end, kNoon - 1);
    EXPECT_EQ(page.m_Slices[1].start, kNoon);
    EXPECT_EQ(page.m_Slices[1].end, kNoon + 299);
    const std::vector<tagLogicMsg> first = Posted(513);
    // Only one preparation is under way at a time. The second 513 is posted after the answer to
    // the first, which is why the total is 2 once Pump has run.
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(Int(first[0], 8), Handle(page.SliceWindow(0)));
    EXPECT_EQ(Int(first[0], 12), 1);
    EXPECT_EQ(Int(first[0], 32), 1);
    EXPECT_EQ(Int(first[0], 36), 0);
    EXPECT_EQ(Int64(first[0], 40), kNoon - 300);
    EXPECT_EQ(Text(first[0], 48), "D1");
    // The key of the current record travels in 16 bits. The hand-made step and progress events
    // below put it at the same offset.
    EXPECT_EQ(static_cast<int>(Word(first[0], 6)), page.m_Records.currentKey);
    Pump();
    EXPECT_EQ(Posted(513).size(), 2u);
    EXPECT_EQ(page.m_nAnalysing, 0);
    EXPECT_EQ(Lines(L"Success to analyse playback slice!"), 1);
    EXPECT_EQ(Narrow(page.m_Skin.m_btnStart.m_strCaption), "Slice");
    EXPECT_TRUE(page.m_Skin.m_btnPlay.IsWindowEnabled()) << "row 1: Play";
    EXPECT_FALSE(page.m_Skin.m_btnStop.IsWindowEnabled());
}

TEST_F(ProbeSliceAnalyse, SpanInAGapMovesTheSliceToTheFirstRecording)
{
    tagSimRecording r;
    r.deviceId = "D1";
    r.channel = 0;
    r.start = kNoon - 120;   // the span begins at noon - 300 in a gap
    r.end = kNoon + 1800;
    // Added before Open, since the query sent there has to find it.
    m_world->AddRecording(r);
    Open(2, 2, 2, 0);
    page.OnStartAnalyse();
    ASSERT_GE(page.m_nSliceCount, 1);
    // The plan starts at 11:55 but the recording only at 11:58, so slice 0 becomes 11:58:00 to
    // 12:02:59.
    EXPECT_EQ(page.m_Slices[0].start, kNoon - 120);
    EXPECT_EQ(page.m_Slices[0].end, kNoon - 120 + 299) << "the slice keeps its length";
}

TEST_F(ProbeSliceAnalyse, AnotherRequestersResultOnlyMarksTheQueryDone)
{
    page.OpenForChannel("D1", 1, kNoon);
    tagLogicMsg other{};
    other.code = 501;
    // The sequence number is the page's own, so only the routing word can give the event away:
    // 9000 * 4 + 1 = 36001, another day and the playback window's low bits.
    const uint16_t seq = static_cast<uint16_t>(page.m_nQuerySeq);
    const uint16_t routing = static_cast<uint16_t>((9000 << 2) | 1);
    std::memcpy(reinterpret_cast<char*>(&other) + 4, &seq, 2);
    std::memcpy(reinterpret_cast<char*>(&other) + 6, &routing, 2);
    page.OnRecordQueryResult(other);
    EXPECT_EQ(page.m_nQueryDone, 1);
    EXPECT_TRUE(page.m_Records.entries.empty());
    EXPECT_TRUE(page.m_Messages.Lines().empty());
}

TEST_F(ProbeSliceAnalyse, WindowIndexes)
{
    // Slice windows are numbered from 1 and the play window is 21, which leaves 0 for a window the
    // page does not know. Dispatch relies on that.
    EXPECT_EQ(page.WindowIndexOf(0), 0);
    EXPECT_EQ(page.WindowIndexOf(Pane(page.PlayWindow())), 21);
    EXPECT_EQ(page.WindowIndexOf(Pane(page.SliceWindow(0))), 1);
    EXPECT_EQ(page.WindowIndexOf(Pane(page.SliceWindow(19))), 20);
    EXPECT_EQ(page.WindowIndexOf(Pane(m_parent.GetSafeHwnd())), 0);
}

TEST_F(ProbeSliceAnalyse, SelectingSliceZeroFromTheStripFillsOnlyTheMiddleAndRightPreviews)
{
    Open(2, 3, 2);   // 5 + 10 every 5 minutes: 3 slices
    page.OnStartAnalyse();
    Pump();
    ASSERT_EQ(page.m_nSliceCount, 3);
    DorvanClearPostedRequests(m_context->m_dorvan);
    // The left, middle and right previews show the slice before the selected one, the selected one
    // and the one after. Slice 0 has none before it, so the left preview gets no request.
    page.SelectFromStrip(0);
    const std::vector<tagLogicMsg> shown = Posted(516);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(Int(shown[0], 8), Handle(page.SliceWindow(0)));
    EXPECT_EQ(Int(shown[0], 32), Handle(page.m_Skin.m_previews[1].GetSafeHwnd()));
    EXPECT_EQ(Int(shown[1], 8), Handle(page.SliceWindow(1)));
    EXPECT_EQ(Int(shown[1], 32), Handle(page.m_Skin.m_previews[2].GetSafeHwnd()));
    EXPECT_TRUE(Posted(517).empty()) << "no old selection to release";

    DorvanClearPostedRequests(m_context->m_dorvan);
    page.SelectFromStrip(2);
    // The old selection had filled two previews, so two are released.
    const std::vector<tagLogicMsg> released = Posted(517);
    ASSERT_EQ(released.size(), 2u) << "the old triple (none, 0, 1) released";
    const std::vector<tagLogicMsg> next = Posted(516);
    // Selecting slice 2 asks for 1, 2 and 3, but with three slices the last index is 2.
    ASSERT_EQ(next.size(), 2u) << "slices 1 and 2 (3 is past the count)";
    EXPECT_EQ(Int(next[0], 8), Handle(page.SliceWindow(1)));
    EXPECT_EQ(Int(next[0], 32), Handle(page.m_Skin.m_previews[0].GetSafeHwnd()));
}

TEST_F(ProbeSliceAnalyse, SliceZeroReachedFromPlaybackFillsAllThreePreviews)
{
    Open(2, 3, 2);
    page.OnStartAnalyse();
    Pump();
    ASSERT_EQ(page.m_nSliceCount, 3);
    // Leaves an earlier selection behind, so that the move back to slice 0 starts from slice 1.
    page.SelectFromStrip(1);
    DorvanClearPostedRequests(m_context->m_dorvan);
    // Called directly, slice 0 goes into the left preview with 1 and 2 beside it. This differs
    // from a choice in the strip, which puts slice 0 in the middle.
    page.SelectSlice(0);
    const std::vector<tagLogicMsg> shown = Posted(516);
    ASSERT_EQ(shown.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Int(shown[i], 8), Handle(page.SliceWindow(i)));
        EXPECT_EQ(Int(shown[i], 32), Handle(page.m_Skin.m_previews[i].GetSafeHwnd()));
    }
}

// --- Slice playback

TEST_F(ProbeSliceAnalyse, PlayWithNoSelectionStartsAtSliceZero)
{
    Open(2, 3, 2);
    page.OnStartAnalyse();
    Pump();
    ASSERT_EQ(page.m_nSelected, -1);
    DorvanClearPostedRequests(m_context->m_dorvan);
    page.OnPlay();
    const std::vector<tagLogicMsg> play = Posted(502);
    ASSERT_EQ(play.size(), 1u);
    EXPECT_EQ(Int(play[0], 8), Handle(page.PlayWindow()));
    EXPECT_EQ(Int(play[0], 12), 1);
    // The start of slice 0, five minutes before noon.
    EXPECT_EQ(Int64(play[0], 40), kNoon - 300);
    EXPECT_EQ(Text(play[0], 48), "D1");
    // Set when the request goes out, before an answer has come.
    EXPECT_EQ(page.m_nPlaying, 0);
    EXPECT_TRUE(page.m_Skin.m_btnStop.IsWindowEnabled()) << "row 2";
    EXPECT_TRUE(page.m_Skin.m_btnPause.IsWindowEnabled());

    // The log request is posted once the answer to the playback start has been handled.
    Pump(3);
    const std::vector<tagLogicMsg> logs = Posted(1030);
    ASSERT_GE(logs.size(), 1u);
    EXPECT_EQ(Int(logs[0], 8), 0);
    EXPECT_EQ(Int(logs[0], 12), 1);
    EXPECT_EQ(Text(logs[0], 48), "D1");
    const std::string text = Text(logs[0], 1072);
    EXPECT_EQ(text.rfind("StartPlaybackSuccess Device:", 0), 0u) << text;
    EXPECT_NE(text.find(" RecordFileName:"), std::string::npos) << text;
}

TEST_F(ProbeSliceAnalyse, StopCommandReturnsToReady)
{
    Open(2, 3, 2);
    page.OnStartAnalyse();
    Pump();
    page.OnPlay();
    Pump(3);
    DorvanClearPostedRequests(m_context->m_dorvan);
    page.OnStopCommand();
    const std::vector<tagLogicMsg> stop = Posted(504);
    ASSERT_EQ(stop.size(), 1u);
    EXPECT_EQ(Int(stop[0], 8), Handle(page.PlayWindow()));
    // The page is ready again as soon as the command is given; the answer to the 504 has not been
    // delivered yet.
    EXPECT_EQ(page.m_nPlaying, -1);
    EXPECT_TRUE(page.m_Skin.m_btnPlay.IsWindowEnabled());
    EXPECT_FALSE(page.m_Skin.m_btnStop.IsWindowEnabled());
}

TEST_F(ProbeSliceAnalyse, DateTimePickerAndStripPlaces)
{
    page.OpenForChannel("D1", 1, kNoon);
    ASSERT_TRUE(kavo::test::IsVisible(page.SliceWindow(0)));
    CRect rect;
    page.m_TimePicker.GetWindowRect(&rect);
    // GetWindowRect gives screen coordinates, while the expected places are relative to the page.
    page.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(652, 566, 652 + 76, 566 + 21));
    for (int p = 0; p < 8; ++p)
    {
        ::GetWindowRect(page.SliceWindow(p), &rect);
        page.ScreenToClient(&rect);
        // Each place is 115 wide and they are 117 apart, which leaves 2 between them. Position 3
        // runs from 46 + 351 = 397 to 161 + 351 = 512.
        EXPECT_EQ(rect, CRect(46 + 117 * p, 600, 161 + 117 * p, 686)) << "strip position " << p;
    }
    for (int i = 8; i < 20; ++i)
        EXPECT_FALSE(kavo::test::IsVisible(page.SliceWindow(i))) << "slice window " << i;
}

TEST_F(ProbeSliceAnalyse, StaleQuerySequenceChangesNothing)
{
    page.OpenForChannel("D1", 1, kNoon);
    tagLogicMsg stale{};
    stale.code = 501;
    // The routing word built below is the page's own and only the sequence number is wrong. Unlike
    // another requester's result, such an event does not even mark the query as done.
    const uint16_t seq = static_cast<uint16_t>(page.m_nQuerySeq + 1);
    const int days = static_cast<int>((kNoon - k2000) / 86400);
    const uint16_t routing = static_cast<uint16_t>((days << 2) | 3);
    std::memcpy(reinterpret_cast<char*>(&stale) + 4, &seq, 2);
    std::memcpy(reinterpret_cast<char*>(&stale) + 6, &routing, 2);
    page.OnRecordQueryResult(stale);
    EXPECT_EQ(page.m_nQueryDone, 0);
    EXPECT_TRUE(page.m_Messages.Lines().empty());
}

TEST_F(ProbeSliceAnalyse, StartPressedWhileAnalysingKeepsThePreparedSlicesAndReleasesTheLastWindow)
{
    Open(2, 3, 2);   // 3 slices
    page.OnStartAnalyse();
    ASSERT_EQ(page.m_nAnalysing, 1);
    ASSERT_EQ(page.m_nPreparing, 0);
    page.OnStartAnalyse();   // the button reads "Stop"
    EXPECT_EQ(page.m_nAnalysing, 0);
    // Stopping cuts the count to the slices already prepared. Slice 0 was still under way, so none
    // are left.
    EXPECT_EQ(page.m_nSliceCount, 0) << "the slice being prepared is 0";
    EXPECT_EQ(Narrow(page.m_Skin.m_btnStart.m_strCaption), "Slice");
    EXPECT_EQ(Narrow(page.m_Skin.m_numberLabels[0].GetText()), "");
    // Cleared after the stop, so a release seen below comes from handling the late answer and not
    // from the stop itself.
    DorvanClearPostedRequests(m_context->m_dorvan);
    Pump();
    bool released = false;
    for (const tagLogicMsg& r : Posted(514))
        released = released || Int(r, 32) == Handle(page.SliceWindow(0));
    EXPECT_TRUE(released) << "its 515 answer releases slice window 0 with 514";
    EXPECT_EQ(Posted(513).size(), 0u) << "no further slice is prepared";
}

TEST_F(ProbeSliceAnalyse, ClosingWhileAnalysingAsksAndNoKeepsThePage)
{
    Open(2, 3, 2);
    page.OnStartAnalyse();
    ASSERT_EQ(page.m_nAnalysing, 1);
    // Queued before the call, because the box is asked for and answered inside ClosePage.
    answers.QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(page.ClosePage(), 0);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Narrow(boxes[0].text), "Now is analysing slice, do you want to stop it?");
    EXPECT_EQ(Narrow(boxes[0].caption), "System Prompt");
    // The low four bits of the type hold the choice of buttons and the next four the icon.
    EXPECT_EQ(boxes[0].type & 0x0F, UINT(MB_YESNO));
    EXPECT_EQ(boxes[0].type & 0xF0, UINT(MB_ICONQUESTION));
    EXPECT_EQ(page.m_nPageOpen, 1);

    answers.QueueMessageBoxAnswer(IDYES);
    DorvanClearPostedRequests(m_context->m_dorvan);
    EXPECT_EQ(page.ClosePage(), 1);
    EXPECT_EQ(page.m_nPageOpen, 0);
    EXPECT_EQ(page.m_nAnalysing, 0);
    // Closing releases the slices with a single request whose window is 0, as opening does.
    bool releasedAll = false;
    for (const tagLogicMsg& r : Posted(514))
        releasedAll = releasedAll || Int(r, 32) == 0;
    EXPECT_TRUE(releasedAll);
    EXPECT_FALSE(page.IsWindowVisible());
}

TEST_F(ProbeSliceAnalyse, StartWhilePlayingAsksToStopThePlayback)
{
    Open(2, 3, 2);
    page.OnStartAnalyse();
    Pump();
    page.OnPlay();
    Pump(3);
    // The answer No has to leave both the playback and the three slices as they are.
    answers.QueueMessageBoxAnswer(IDNO);
    DorvanClearPostedRequests(m_context->m_dorvan);
    page.OnStartAnalyse();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Narrow(boxes[0].text), "Do you want to stop this playback?");
    EXPECT_EQ(Narrow(boxes[0].caption), "System Prompt");
    EXPECT_TRUE(Posted(504).empty()) << "No: the playback goes on";
    EXPECT_EQ(page.m_nSliceCount, 3);
}

TEST_F(ProbeSliceAnalyse, StripPagesOneSliceAtATimeWithinTheCount)
{
    Open(3, 3, 0);   // 20 slices
    page.OnStartAnalyse();
    Pump();
    ASSERT_EQ(page.m_nSliceCount, 20);
    // Already at the first slice, so going back has no effect.
    page.OnStripBack();
    EXPECT_EQ(page.m_nFirstVisible, 0);
    // Of the 15 steps 12 take effect: at 12 the eight places show slices 12 to 19, and 12 + 8 < 20
    // no longer holds.
    for (int i = 0; i < 15; ++i)
        page.OnStripForward();
    EXPECT_EQ(page.m_nFirstVisible, 12) << "forward while first visible + 8 < count";
    EXPECT_FALSE(kavo::test::IsVisible(page.SliceWindow(11)));
    EXPECT_TRUE(kavo::test::IsVisible(page.SliceWindow(12)));
    CRect rect;
    ::GetWindowRect(page.SliceWindow(19), &rect);
    page.ScreenToClient(&rect);
    // The last slice is in the last place, from 46 + 819 = 865 to 161 + 819 = 980.
    EXPECT_EQ(rect, CRect(46 + 117 * 7, 600, 161 + 117 * 7, 686));
    EXPECT_EQ(Narrow(page.m_Skin.m_numberLabels[7].GetText()), "20/20");
}

TEST_F(ProbeSliceAnalyse, PauseAndSeekRequests)
{
    Open(2, 3, 2);
    page.OnStartAnalyse();
    Pump();
    page.OnPlay();
    Pump(3);
    DorvanClearPostedRequests(m_context->m_dorvan);
    page.OnPauseCommand();
    const std::vector<tagLogicMsg> pause = Posted(503);
    ASSERT_EQ(pause.size(), 1u);
    // A pause carries the record key as 32 bits at offset 4; the seek below has it as 16 bits at
    // the same offset.
    EXPECT_EQ(Int(pause[0], 4), page.m_Records.currentKey);
    EXPECT_EQ(Int(pause[0], 8), Handle(page.PlayWindow()));
    EXPECT_TRUE(page.m_Skin.m_btnPlay.IsWindowEnabled()) << "row 4";
    EXPECT_TRUE(page.m_Skin.m_btnStop.IsWindowEnabled());
    EXPECT_FALSE(page.m_Skin.m_btnPause.IsWindowEnabled());
    EXPECT_TRUE(page.m_Skin.m_btnNextFrame.IsWindowEnabled());
    EXPECT_FALSE(page.m_Skin.m_btnFast.IsWindowEnabled());

    DorvanClearPostedRequests(m_context->m_dorvan);
    page.OnSliderPos(50);
    const std::vector<tagLogicMsg> seek = Posted(505);
    // The target lies in the recording that is already playing, so a seek is enough and no new
    // start is needed.
    ASSERT_EQ(seek.size(), 1u) << "the same record file: a seek";
    EXPECT_EQ(Word(seek[0], 4), static_cast<uint16_t>(page.m_Records.currentKey));
    EXPECT_EQ(Word(seek[0], 6), 3);
    EXPECT_EQ(Int(seek[0], 8), Handle(page.PlayWindow()));
    // The slider covers the slice and not the recording. Half of 299 seconds is 149 after rounding
    // down, so the target is 11:55:00 plus 2:29, which is 11:57:29.
    EXPECT_EQ(static_cast<uint32_t>(Int(seek[0], 12)), static_cast<uint32_t>(kNoon - 300 + 50 * 299 / 100));
}

TEST_F(ProbeSliceAnalyse, FastFourTimesReachesTheTopAndAFifthDoesNothing)
{
    Open(2, 3, 2);
    page.OnStartAnalyse();
    Pump();
    page.OnPlay();
    Pump(3);
    // The speed starts at step 10, so four presses reach 14 and the fifth changes nothing.
    for (int i = 0; i < 5; ++i)
        page.OnFast();
    EXPECT_EQ(page.m_Records.speedStep, 14);
    for (int i = 0; i < 10; ++i)
        page.OnSlow();
    // Eight of the ten presses take effect, from 14 down to the lowest step, 6.
    EXPECT_EQ(page.m_Records.speedStep, 6);
    page.OnNextFrame();
    // 100 stands for stepping by single frames. The step used before, 6, is kept and is the
    // starting point for the next change of speed.
    EXPECT_EQ(page.m_Records.speedStep, 100);
    page.OnFast();
    EXPECT_EQ(page.m_Records.speedStep, 7) << "the saved speed, then one up";
}

TEST_F(ProbeSliceAnalyse, VolumeClickWhileMutedDoesNothing)
{
    Open(2, 3, 2);
    page.OnStartAnalyse();
    Pump();
    page.OnPlay();
    Pump(3);
    // The volume is the distance from x = 933 in pixels, so 963 gives 30.
    page.OnVolumeClick(933 + 30);
    EXPECT_EQ(page.m_nVolume, 30);
    page.OnMute();
    EXPECT_EQ(page.m_nMuted, 1);
    EXPECT_EQ(page.m_nVolume, 0) << "muting while playing sets the volume to 0";
    // This would set 45 if the sound were on.
    page.OnVolumeClick(933 + 45);
    EXPECT_EQ(page.m_nVolume, 0);
}

TEST_F(ProbeSliceAnalyse, SkinHidesMuteAndExitAtStart)
{
    EXPECT_FALSE(page.m_Skin.m_btnMute.IsWindowVisible());
    EXPECT_FALSE(page.m_Skin.m_btnExit.IsWindowVisible());
    EXPECT_EQ(Narrow(page.m_Skin.m_btnExit.m_strCaption), "Exit");
    // The three colour bytes are equal, so the byte order of COLORREF makes no difference here.
    EXPECT_EQ(page.m_Skin.m_btnExit.m_clrCaption, COLORREF(0xB3B3B3));
    EXPECT_EQ(Narrow(page.m_Skin.m_btnLeft.GetToolTipText()), "LastOne");
    EXPECT_EQ(Narrow(page.m_Skin.m_btnRight.GetToolTipText()), "NextOne");
    EXPECT_EQ(Narrow(page.m_Skin.m_btnNextFrame.GetToolTipText()), "FrameForward");
}

// Events built as the device service sends them, by their offsets.
tagLogicMsg Event(int32_t code, int32_t result, int32_t windowAt, int32_t window)
{
    // The other bytes stay zero, so a test has to copy in the sequence number or record key where
    // the page compares them. The place of the window differs between events and is therefore
    // passed in.
    tagLogicMsg e{};
    std::memcpy(reinterpret_cast<char*>(&e), &code, 4);
    std::memcpy(reinterpret_cast<char*>(&e) + 8, &result, 4);
    std::memcpy(reinterpret_cast<char*>(&e) + windowAt, &window, 4);
    return e;
}

TEST_F(ProbeSliceAnalyse, FailedPreparationEndsTheAnalysis)
{
    Open(2, 3, 2);
    page.OnStartAnalyse();
    ASSERT_EQ(page.m_nAnalysing, 1);
    tagLogicMsg failed = Event(515, 7, 32, Handle(page.SliceWindow(0)));
    // With the current key the page takes the event for the slice it is preparing.
    const uint16_t key = static_cast<uint16_t>(page.m_Records.currentKey);
    std::memcpy(reinterpret_cast<char*>(&failed) + 6, &key, 2);
    page.OnAnalyseStepResult(failed);
    EXPECT_EQ(page.m_nAnalysing, 0);
    EXPECT_EQ(Lines(L"Failed to anaylyse playback slice!"), 1);
    // A failure keeps the planned count of 3, while pressing Stop cuts it to what was prepared.
    EXPECT_EQ(page.m_nSliceCount, 3) << "the slice count is left";
    EXPECT_EQ(Narrow(page.m_Skin.m_btnStart.m_strCaption), "Slice");
}

TEST_F(ProbeSliceAnalyse, PositionReportsMoveTheSliderAndThenTheSlice)
{
    Open(2, 3, 2);   // slices [T-300, T-1], [T, T+299], [T+300, T+599]
    page.OnStartAnalyse();
    Pump();
    page.OnPlay();
    Pump(3);
    ASSERT_EQ(page.m_nPlaying, 0);
    const uint16_t key = static_cast<uint16_t>(page.m_Records.currentKey);
    // Sends a position report for the play window. In this event offset 8 holds the kind, with 0
    // for a position, and offset 12 the time in seconds.
    auto report = [&](int64_t position) {
        tagLogicMsg e = Event(506, 0, 32, Handle(page.PlayWindow()));
        std::memcpy(reinterpret_cast<char*>(&e) + 6, &key, 2);
        const int32_t kind = 0;
        const int32_t at = static_cast<int32_t>(position);
        std::memcpy(reinterpret_cast<char*>(&e) + 8, &kind, 4);
        std::memcpy(reinterpret_cast<char*>(&e) + 12, &at, 4);
        page.OnPlayProgress(e);
    };
    report(kNoon - 150);
    // 150 seconds into a slice of 299 is 15000 / 299, which gives 50.
    EXPECT_EQ(page.m_Skin.m_slider.GetPos(), 150 * 100 / 299);
    // Noon is one second past the end of slice 0 and the first second of slice 1. The page
    // therefore moves both playback and selection on.
    report(kNoon);
    EXPECT_EQ(page.m_nPlaying, 1);
    EXPECT_EQ(page.m_nSelected, 1);
    EXPECT_EQ(Lines(L"Play to next slice!"), 1);
}

TEST_F(ProbeSliceAnalyse, RefusedPauseSaysSo)
{
    Open(2, 3, 2);
    page.OnStartAnalyse();
    Pump();
    page.OnPlay();
    Pump(3);
    // A pause answer has the window at offset 12. The result is not 0, which makes it a refusal.
    tagLogicMsg e = Event(503, 5, 12, Handle(page.PlayWindow()));
    page.OnPauseResult(e);
    EXPECT_EQ(Lines(L"Pause playback video error"), 1);
}

TEST_F(ProbeSliceAnalyse, FailedQueryEndsTheQueryWithAnErrorLine)
{
    page.OpenForChannel("D1", 1, kNoon);
    tagLogicMsg e{};
    e.code = 501;
    const uint16_t seq = static_cast<uint16_t>(page.m_nQuerySeq);
    const int days = static_cast<int>((kNoon - k2000) / 86400);
    const uint16_t routing = static_cast<uint16_t>((days << 2) | 3);
    const int32_t result = 123456;
    std::memcpy(reinterpret_cast<char*>(&e) + 4, &seq, 2);
    std::memcpy(reinterpret_cast<char*>(&e) + 6, &routing, 2);
    std::memcpy(reinterpret_cast<char*>(&e) + 8, &result, 4);
    page.OnRecordQueryResult(e);
    // An error has to end the query as well; otherwise starting the analysis would go on being
    // refused.
    EXPECT_EQ(page.m_nQueryDone, 1);
    EXPECT_EQ(page.m_Messages.Lines().size(), 1u) << "the device-service error is shown";
}

TEST_F(ProbeSliceAnalyse, StalePlayResultPostsNoLogLine)
{
    Open(2, 3, 2);
    page.OnStartAnalyse();
    Pump();
    DorvanClearPostedRequests(m_context->m_dorvan);
    page.OnPlay();
    const std::vector<tagLogicMsg> play = Posted(502);
    ASSERT_EQ(play.size(), 1u);
    tagLogicMsg stale = Event(502, 0, 32, Handle(page.PlayWindow()));
    // The window and the word at offset 6 are those of the real request, so only the sequence
    // number marks the event as stale. Without a Pump the real answer can't have posted the log
    // line either.
    const uint16_t seq = static_cast<uint16_t>(Word(play[0], 4) + 1);
    std::memcpy(reinterpret_cast<char*>(&stale) + 4, &seq, 2);
    std::memcpy(reinterpret_cast<char*>(&stale) + 6, reinterpret_cast<const char*>(&play[0]) + 6, 2);
    page.OnStartPlaybackResult(stale);
    EXPECT_TRUE(Posted(1030).empty());
}

TEST_F(ProbeSliceAnalyse, StopResultLogsTheStop)
{
    Open(2, 3, 2);
    page.OnStartAnalyse();
    Pump();
    page.OnPlay();
    Pump(3);
    // Removes the requests made while starting, so the 1031 found below belongs to the stop. Its
    // answer is delivered by the Pump after the command.
    DorvanClearPostedRequests(m_context->m_dorvan);
    page.OnStopCommand();
    Pump(3);
    const std::vector<tagLogicMsg> logs = Posted(1031);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(Int(logs[0], 8), 0);
    EXPECT_EQ(Int(logs[0], 12), 1);
    EXPECT_EQ(Text(logs[0], 1072).rfind("StopPlaybackSuccess Device:", 0), 0u) << Text(logs[0], 1072);
    EXPECT_EQ(page.m_Skin.m_slider.GetPos(), 0);
}

TEST_F(ProbeSliceAnalyse, EndOfFileOnThePlayWindowPlaysOnInTheNextSlice)
{
    Open(2, 3, 2);
    page.OnStartAnalyse();
    Pump();
    page.OnPlay();
    Pump(3);
    ASSERT_EQ(page.m_nPlaying, 0);
    tagLogicMsg end = Event(506, 0, 32, Handle(page.PlayWindow()));
    const uint16_t key = static_cast<uint16_t>(page.m_Records.currentKey);
    // Kind 1 reports the end of the file, where 0 reports a position.
    const int32_t kind = 1;
    std::memcpy(reinterpret_cast<char*>(&end) + 6, &key, 2);
    std::memcpy(reinterpret_cast<char*>(&end) + 8, &kind, 4);
    DorvanClearPostedRequests(m_context->m_dorvan);
    page.OnPlayProgress(end);
    EXPECT_EQ(Lines(L"Play next playback video"), 1);
    // The recording runs to 12:30, far beyond the end of slice 0 at 11:59:59. Playback therefore
    // goes on with slice 1, through a new 502 request on the same window.
    EXPECT_EQ(page.m_nPlaying, 1) << "the entry ends after slice 0: the next slice";
    const std::vector<tagLogicMsg> play = Posted(502);
    ASSERT_EQ(play.size(), 1u);
    EXPECT_EQ(Int(play[0], 8), Handle(page.PlayWindow()));
}

} // namespace
