/*
 * Runs the playback window in its real container against a simulated world with one recorder, one
 * camera and a few short recordings, and checks the list, the buttons, the bar lines and the
 * posted requests. A click or selection posts a request, and Run then carries the answers back
 * through the context's message window to the dialog. SetUp logs in, reloads the directory and
 * creates the container in that order, then drops the lines and requests this caused. The clock is
 * frozen at noon of kDay and the zone is UTC, so list times and file names are exact.
 */
#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/roles/MessageBarRole.h"
#include "core/roles/PlaybackPageRoles.h"
#include "core/roles/SoundOwner.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/dorvan/World.h"
#include "platform/testing/Pump.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Clock.h"
#include "platform/win/CodePage.h"
#include "playback/HMTimeSectionModel.h"
#include "playback/SliceAnalyseIds.h"
#include "playback/VideoImplementation.h"
#include "playback/VideoImplementationRules.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

// The playback window inside its container, driven through its tree, its
// list and its buttons; the stand-in's answers come back through the event
// routing.

using namespace kavo::test;

namespace {

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 1774742400;              // 2026-03-29 00:00:00 UTC
constexpr int64_t kFirst = kDay + 8 * kHour;      // 08:00:00 to 08:01:00
constexpr int64_t kSecond = kDay + 8 * kHour + 300; // 08:05:00 to 08:06:00
constexpr int64_t kCentre = kDay + 10 * kHour;    // 10:00:00, a centre file

// The lines the playback window's bar was given.
class CProbeBar : public IMessageBarRole
{
public:
    // The vector is the fixture's and is only pointed to, so it has to outlive each bar made with
    // it.
    explicit CProbeBar(std::vector<std::string>* lines) : m_lines(lines) {}
    void Start(CWnd* owner) override
    {
        m_open = true;
        // The same factory may serve other windows too, and this keeps their lines out. Messages
        // before Start are dropped, since the flag begins false; Close does not reset it.
        m_playback = dynamic_cast<CPlaybackDlg*>(owner) != nullptr;
    }
    bool IsOpen() const override { return m_open; }
    void Reposition() override {}
    void AddMessage(COLORREF, const CString& text) override
    {
        if (m_playback)
            m_lines->push_back(kavo::ToNarrow(text.GetString(), CP_UTF8));
    }
    void Close() override { m_open = false; }

private:
    std::vector<std::string>* m_lines;
    bool m_open = false;
    bool m_playback = false;
};

// The settings and login the window reads for its file names.
class CProbeSaveSettings : public IPlaybackSaveApp
{
public:
    // Left public so that the fixture can point them into its own temporary folder. The user here
    // is op1 although the login in SetUp is admin; it is op1 that shows up in the saved path.
    CString record, picture;
    CString GetRecordPath() const override { return record; }
    CString GetPicturePath() const override { return picture; }
    CString GetRecordMinutes() const override { return L"30"; }
    CString GetLoginUser() const override { return L"op1"; }
    int GetGoToPlaybackBefore() const override { return 0; }
};

class ProbePlaybackWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        // Noon of kDay fixes the day folder 20260329 and the 120000 in the recorded file's name.
        kavo::CClock::SetNowMs((kDay + 12 * kHour) * 1000);
        // The process id keeps two runs at the same time apart, and the removal clears what an
        // earlier process with the same id may have left.
        m_folder = std::filesystem::temp_directory_path() / ("kavo-probe8a-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);

        auto world = std::make_shared<CSimWorld>();
        world->SetUser({"admin", "admin", true, false, {}});
        world->SetDepartment({1, 0, "HQ"});
        tagSimDevice dvr;
        dvr.id = "D1";
        dvr.name = "Gate DVR";
        dvr.type = "DVR";
        dvr.manufacturer = "dahua";
        dvr.departmentId = 1;
        dvr.channels = {{0, "Gate 1", 11, "1"}, {1, "Gate 2", 12, "1"}};
        world->SetDevice(dvr);
        // Both recordings last 60 seconds and belong to channel 0, which is why the list is
        // expected to have two rows; channel 1 has none.
        for (int64_t start : {kFirst, kSecond}) {
            tagSimRecording r;
            r.deviceId = "D1";
            r.channel = 0;
            r.kind = 6;
            r.source = 2;
            r.start = start;
            r.end = start + 60;
            world->AddRecording(r);
        }
        tagSimDevice ipc;
        ipc.id = "D2";
        ipc.name = "Lobby";
        ipc.type = "IPC";
        ipc.manufacturer = "hik";
        ipc.departmentId = 1;
        ipc.channels = {{0, "Lobby", 21, "2"}};
        world->SetDevice(ipc);
        // Two files on the centre, half a minute each, five minutes apart.
        for (int64_t start : {kCentre, kCentre + 300}) {
            tagSimRecording r;
            r.deviceId = "D2";
            r.channel = 0;
            r.kind = 6;
            r.source = 3;
            r.maker = "hik";
            r.start = start;
            r.end = start + 30;
            world->AddRecording(r);
        }
        const std::string centre = (m_folder / "centre").string();
        m_context = CTestContextBuilder()
                        .World(world)
                        .Settings([centre](tagDorvanSettings& settings) { settings.centreRecordingFolder = centre; })
                        .Directory()
                        .Routing(&RoutingThatReloadsTheDirectory)
                        .Parts([this](tagContextParts& parts) {
                            parts.peerWindows.RegisterMessageBar(
                                [this] { return std::make_unique<CProbeBar>(&m_lines); });
                        })
                        .Build();
        ASSERT_NE(m_context->m_dorvan, nullptr);
        m_context->CreateMsgWnd(nullptr);
        // Each text field is 6 bytes, room for the five letters of "admin" and the terminating
        // zero, so the second one starts at offset 6. Run lets the login be answered before the
        // directory is reloaded, and ChannelItem later looks devices up in that directory.
        tagLogicMsg login = MakeLogicMsg(DORVAN_LOGIN);
        login.SetDeviceId("127.0.0.1");
        login.SetText(tagLogicMsg::kTextOffset, 6, "admin");
        login.SetText(tagLogicMsg::kTextOffset + 6, 6, "admin");
        m_context->SendLogicCommand(&login);
        Run();
        GetOrgDirectory(m_context.get())->Reload();

        // The slice page lays its controls out from the skin file beside the program.
        if (const char* bin = std::getenv("KAVO_BIN_DIR"))
            CSliceAnalyseDlg::SetProgramFolder(CString(kavo::ToWide(bin).c_str()) + L"/");
        ASSERT_TRUE(m_container.Create(CVideoImplementation::IDD, nullptr));
        BYTE rights[28] = {};
        m_container.ShowDefaultPage(true, rights);
        m_container.ShowWindow(SW_SHOW);
        m_settings.record = CString(kavo::ToWide((m_folder / "rec").string()).c_str());
        m_settings.picture = CString(kavo::ToWide((m_folder / "pic").string()).c_str());
        // The dialog keeps a plain pointer to the fixture's settings, so they must exist as long
        // as the window does; TearDown destroys the window first.
        Dlg().m_pSaveApp = &m_settings;
        // The calendar has to show the day of the recordings, since selecting a channel searches
        // the day set here.
        Dlg().m_MonthGrid.SetDate(29, 3, 2026);
        Run();
        // Tests count lines and requests exactly, so those from start-up are thrown away.
        m_lines.clear();
        DorvanClearPostedRequests(m_context->m_dorvan);
    }

    void TearDown() override
    {
        // The container goes while its context is still alive. The program folder is static and
        // would otherwise carry over into the next test.
        m_container.DestroyWindow();
        CSliceAnalyseDlg::SetProgramFolder(CString());
        m_context.reset();
        std::filesystem::remove_all(m_folder);
    }

    CPlaybackDlg& Dlg() { return m_container.m_PlaybackDlg; }

    // The stand-in answers what was asked and its answers are dispatched.
    void Run()
    {
        // One round runs the pending work, drains the message window and pumps. An answer can set
        // off another request, which a later round then serves; a chain longer than four rounds
        // needs another call to Run.
        for (int i = 0; i < 4; ++i) {
            DorvanRunPending(m_context->m_dorvan);
            m_context->m_msgWnd.DrainQueue();
            PumpEvents();
        }
    }

    void Advance(ULONGLONG ms)
    {
        // The time has to move first, so that what falls due in the new interval is handled by the
        // Run that follows.
        kavo::CClock::Advance(ms);
        Run();
    }

    // Sees only what was posted since the last DorvanClearPostedRequests; an empty result means
    // that no such request went out.
    std::vector<tagLogicMsg> Requests(int32_t code)
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& r : DorvanPostedRequests(m_context->m_dorvan))
            if (r.code == code)
                found.push_back(r);
        return found;
    }

    int Told(const std::string& text) const
    {
        int n = 0;
        // A line counts only if it equals the text as a whole; the comparison adds 0 or 1.
        for (const std::string& line : m_lines)
            n += line == text;
        return n;
    }

    HTREEITEM ChannelItem(const char* deviceId, int channel)
    {
        return Dlg().m_Tree.FindDeviceSubItem(channel, GetOrgDirectory(m_context.get())->FindDevice(deviceId),
                                              FL_NODE_CHANNEL);
    }

    HWND PaneWindow(int pane)
    {
        return HWND::FromValue(static_cast<uint32_t>(Dlg().m_VideoCtrl.GetWndHandle(pane)));
    }

    // A pane's rectangle in the video control's client coordinates.
    CRect PaneRect(int pane)
    {
        // Starts in screen coordinates and is then converted in place, because the control's
        // client area is the system mouse points are given in.
        CRect rect;
        ::GetWindowRect(HWND::FromValue(static_cast<uint32_t>(Dlg().m_VideoCtrl.GetWndHandle(pane))), &rect);
        Dlg().m_VideoCtrl.ScreenToClient(&rect);
        return rect;
    }

    void ClickButton(int id) { Click(Dlg().GetDlgItem(id)->GetSafeHwnd()); }

    // The first channel's day searched through the tree and its first row
    // played with a double click.
    void PlayFirstRecording()
    {
        // A failed ASSERT here leaves only this helper, and the calling test would run on. On
        // success pane 0 is playing entry 0 of two, and the requests and lines of getting there
        // are cleared, so a test counts just its own.
        Dlg().m_Tree.SelectItem(ChannelItem("D1", 0));
        Run();
        ASSERT_EQ(Dlg().m_RecordList.GetItemCount(), 2);
        ClickButton(CPlaybackDlg::IDC_PB_LIST_TAB);
        CRect row;
        ASSERT_TRUE(Dlg().m_RecordList.GetItemRect(0, &row, LVIR_BOUNDS));
        Click(Dlg().m_RecordList.GetSafeHwnd(), row.CenterPoint());
        DoubleClick(Dlg().m_RecordList.GetSafeHwnd(), row.CenterPoint());
        Run();
        ASSERT_EQ(Dlg().m_panes[0].state, PANE_PLAYING);
        DorvanClearPostedRequests(m_context->m_dorvan);
        m_lines.clear();
    }

    CTestContext m_context;
    CVideoImplementation m_container;
    CProbeSaveSettings m_settings;
    std::filesystem::path m_folder;
    std::vector<std::string> m_lines;
    // Being a member, it freezes the time before SetUp sets it and until the fixture is gone.
    kavo::CFrozenClock m_clock;
    ScopedTimeZone m_zone{"UTC"};
};


std::string Text(CListCtrl& list, int row, int column)
{
    return kavo::ToNarrow(list.GetItemText(row, column).GetString(), CP_UTF8);
}

TEST_F(ProbePlaybackWindow, SelectingAChannelListsItsDayOnce)
{
    Dlg().m_Tree.SelectItem(ChannelItem("D1", 0));
    Run();
    CListCtrl& list = Dlg().m_RecordList;
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(Text(list, 0, 0), "1");
    EXPECT_EQ(Text(list, 0, 1), "08:00:00");
    EXPECT_EQ(Text(list, 0, 2), "08:01:00");
    EXPECT_EQ(Text(list, 0, 3), "Device");
    EXPECT_EQ(Text(list, 0, 4), "normal");
    EXPECT_EQ(Text(list, 1, 0), "2");
    EXPECT_EQ(Text(list, 1, 1), "08:05:00");
    // The item data ties a row to its recording by key, not by position.
    EXPECT_EQ(static_cast<int>(list.GetItemData(0)), Dlg().m_panes[0].entries[0].key);
    EXPECT_EQ(Told("Finish querying playback video"), 1);
    const std::vector<tagLogicMsg> queries = Requests(501);
    ASSERT_EQ(queries.size(), 1u);
    // The query runs from 00:00:30 to 23:59:59 of the day, that is from kDay + 30 to kDay + 86399.
    // Both ends sit in 32-bit fields, hence the casts on the two sides.
    EXPECT_EQ(static_cast<uint32_t>(queries[0].GetInt(32)), static_cast<uint32_t>(kDay + 30));
    EXPECT_EQ(static_cast<uint32_t>(queries[0].GetInt(36)), static_cast<uint32_t>(kDay + 24 * kHour - 1));
    EXPECT_EQ(Requests(1037).size(), 1u);
    EXPECT_EQ(Dlg().m_nQueryIdle, 1);
}

TEST_F(ProbePlaybackWindow, SelectingADeviceOfAnotherTypeAsksForAChannel)
{
    // The parent of a channel item is its device. Selecting a recorder with two channels gives
    // only the hint and no query.
    HTREEITEM device = Dlg().m_Tree.GetParentItem(ChannelItem("D1", 0));
    ASSERT_NE(device, nullptr);
    Dlg().m_Tree.SelectItem(device);
    Run();
    EXPECT_EQ(Told("Please select which channel to query"), 1);
    EXPECT_TRUE(Requests(501).empty());
}

TEST_F(ProbePlaybackWindow, ButtonsFollowPlayingAndPaused)
{
    PlayFirstRecording();
    // Compared with FALSE because the call returns a BOOL, in which any nonzero value means
    // enabled.
    auto enabled = [this](int id) { return Dlg().GetDlgItem(id)->IsWindowEnabled() != FALSE; };
    EXPECT_TRUE(enabled(CPlaybackDlg::IDC_PB_PLAY));
    EXPECT_TRUE(enabled(CPlaybackDlg::IDC_PB_STOP));
    EXPECT_TRUE(enabled(CPlaybackDlg::IDC_PB_PAUSE));
    EXPECT_TRUE(enabled(CPlaybackDlg::IDC_PB_QUICK));
    EXPECT_TRUE(enabled(CPlaybackDlg::IDC_PB_SLOW));
    EXPECT_TRUE(enabled(CPlaybackDlg::IDC_PB_NEXT_FRAME));
    EXPECT_TRUE(enabled(CPlaybackDlg::IDC_PB_RECORD));
    ClickButton(CPlaybackDlg::IDC_PB_PAUSE);
    Run();
    ASSERT_EQ(Dlg().m_panes[0].state, PANE_PAUSED);
    ASSERT_EQ(Requests(503).size(), 1u);
    // Pausing takes away pause, quick and slow, while play, stop, next frame and record stay.
    // After a stop the pane is back in the loaded state, and of the buttons checked there only
    // play remains.
    EXPECT_TRUE(enabled(CPlaybackDlg::IDC_PB_PLAY));
    EXPECT_TRUE(enabled(CPlaybackDlg::IDC_PB_STOP));
    EXPECT_FALSE(enabled(CPlaybackDlg::IDC_PB_PAUSE));
    EXPECT_FALSE(enabled(CPlaybackDlg::IDC_PB_QUICK));
    EXPECT_FALSE(enabled(CPlaybackDlg::IDC_PB_SLOW));
    EXPECT_TRUE(enabled(CPlaybackDlg::IDC_PB_NEXT_FRAME));
    EXPECT_TRUE(enabled(CPlaybackDlg::IDC_PB_RECORD));
    ClickButton(CPlaybackDlg::IDC_PB_STOP);
    Run();
    ASSERT_EQ(Dlg().m_panes[0].state, PANE_LOADED);
    EXPECT_TRUE(enabled(CPlaybackDlg::IDC_PB_PLAY));
    EXPECT_FALSE(enabled(CPlaybackDlg::IDC_PB_STOP));
    EXPECT_FALSE(enabled(CPlaybackDlg::IDC_PB_PAUSE));
    EXPECT_FALSE(enabled(CPlaybackDlg::IDC_PB_NEXT_FRAME));
    EXPECT_FALSE(enabled(CPlaybackDlg::IDC_PB_RECORD));
    EXPECT_EQ(Dlg().m_panes[0].entries[0].playState, ENTRY_PLAYED);
}

TEST_F(ProbePlaybackWindow, RecordButtonSavesUnderTheDepartmentDeviceAndChannelName)
{
    PlayFirstRecording();
    ClickButton(CPlaybackDlg::IDC_PB_RECORD);
    Run();
    const std::vector<tagLogicMsg> starts = Requests(507);
    ASSERT_EQ(starts.size(), 1u);
    const std::string path = starts[0].GetText(48, 1024);
    // Each part is a name with its number or id in brackets: department HQ(1), device Gate
    // DVR(D1), channel Gate 1(0), then the time of day, 12:00:00. Both paths are normalised first,
    // so a doubled separator does not count as a difference.
    const std::filesystem::path expected = m_folder / "rec" / "op1" / "20260329" / "HQ(1)_Gate DVR(D1)_Gate 1(0)_120000.dav";
    EXPECT_EQ(std::filesystem::path(path).lexically_normal(), expected.lexically_normal()) << path;
    // The same 30 that GetRecordMinutes gives as text.
    EXPECT_EQ(starts[0].GetInt64(40), 30);
    EXPECT_EQ(starts[0].GetInt(8), static_cast<int>(Dlg().m_VideoCtrl.GetWndHandle(0)));
    ASSERT_EQ(Requests(1039).size(), 1u);
    EXPECT_EQ(Requests(1039)[0].GetText(1072, 768), "Start RecordSuccess Path:" + path);
    EXPECT_EQ(Dlg().m_panes[0].saving, 1);
    // The clock moves to 12:00:01 before the stop. A name built anew at that point would end in
    // 120001, so the check on the stop text shows that the path of the start was kept.
    Advance(1000);
    ClickButton(CPlaybackDlg::IDC_PB_RECORD);
    Run();
    ASSERT_EQ(Requests(508).size(), 1u);
    ASSERT_EQ(Requests(1040).size(), 1u);
    const std::string stop = Requests(1040)[0].GetText(1072, 768);
    EXPECT_EQ(stop, "Stop RecordSuccess Path:" + path) << "the file that was written";
    EXPECT_EQ(Dlg().m_panes[0].saving, 0);
}

TEST_F(ProbePlaybackWindow, EndOfARecordingPlaysTheNextFromItsBegin)
{
    PlayFirstRecording();
    const int second = Dlg().m_panes[0].entries[1].key;
    // Ten steps of 20 seconds make at most 200, well past the 60 seconds of the first recording
    // but short of the 300 between the two beginnings. If the second entry is not reached, the
    // loop ends all the same and the next check fails.
    for (int i = 0; i < 10 && Dlg().m_panes[0].currentKey != second; ++i)
        Advance(20000);
    EXPECT_EQ(Dlg().m_panes[0].currentKey, second);
    EXPECT_EQ(Told("Play next playback video"), 1);
    const std::vector<tagLogicMsg> plays = Requests(502);
    ASSERT_FALSE(plays.empty());
    // The key travels as 16 bits at offset 6, so both sides are cut to that width. The 0 at 40 is
    // the position within the recording, its beginning.
    EXPECT_EQ(static_cast<uint16_t>(plays.back().GetInt16(6)), static_cast<uint16_t>(second));
    EXPECT_EQ(plays.back().GetInt64(40), 0);
}

TEST_F(ProbePlaybackWindow, PlayNextMessagesNameThePaneByTheirLParam)
{
    PlayFirstRecording();
    // Pane 4 (lParam 12 / 3) lies outside 0..3: ignored.
    Dlg().SendMessage(WM_USER + 551, 0, 12);
    Run();
    EXPECT_TRUE(Requests(502).empty());
    // Pane 0 as pane x 3 + 1: the entry after the current one, never itself.
    Dlg().SendMessage(WM_USER + 555, 0, 1);
    Run();
    // Exactly one play request: the ignored message before it left nothing behind that could be
    // counted here.
    const std::vector<tagLogicMsg> plays = Requests(502);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(static_cast<uint16_t>(plays[0].GetInt16(6)), static_cast<uint16_t>(Dlg().m_panes[0].entries[1].key));
    EXPECT_EQ(plays[0].GetInt64(40), 0);
}

} // namespace
