#pragma once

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
#include "platform/win/UiHook.h"
#include "playback/HMTimeSectionModel.h"
#include "playback/SliceAnalyseIds.h"
#include "playback/VideoImplementation.h"
#include "playback/VideoImplementationRules.h"
#include "playback/tests/PlaybackRightsApp.h"
#include "playback/tests/PlaybackSaveSettings.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

// The playback window inside its container on a small platform, driven as
// an operator does: its tree, buttons and posted messages go through its
// message map, the stand-in answers and the real event routing hands the
// answers back; what is checked is what the device service was asked and
// what the window's message bar told.

namespace pbwindow {

using namespace kavo::test;

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 1774742400;              // 2026-03-29 00:00:00 UTC
constexpr int64_t kFirst = kDay + 8 * kHour;      // 08:00:00 to 08:01:00
constexpr int64_t kSecond = kDay + 8 * kHour + 300; // 08:05:00 to 08:06:00
constexpr int64_t kCentre = kDay + 10 * kHour;    // 10:00:00, a centre file

// The lines the playback window's bar was given.
class CRecordingBar : public IMessageBarRole
{
public:
    explicit CRecordingBar(std::vector<std::string>* lines) : m_lines(lines) {}
    void Start(CWnd* owner) override
    {
        m_open = true;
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

class PlaybackWindowRoads : public testing::Test
{
protected:
    void SetUp() override
    {
        kavo::CClock::SetNowMs((kDay + 12 * kHour) * 1000);
        m_folder = std::filesystem::temp_directory_path() / ("kavo-pbroads-" + std::to_string(getpid()));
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
        dvr.channels = {{0, "Gate 1", 11, "1"}, {1, "Gate 2", 12, "1"}, {2, "Gate 3", 13, "1"}};
        world->SetDevice(dvr);
        // Channels 0 and 2 hold the same two recordings; channel 1 none.
        for (int channel : {0, 2}) {
            for (int64_t start : {kFirst, kSecond}) {
                tagSimRecording r;
                r.deviceId = "D1";
                r.channel = channel;
                r.kind = 6;
                r.source = 2;
                r.start = start;
                r.end = start + 60;
                world->AddRecording(r);
            }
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
                                [this] { return std::make_unique<CRecordingBar>(&m_lines); });
                        })
                        .Build();
        ASSERT_NE(m_context->m_dorvan, nullptr);
        m_context->CreateMsgWnd(nullptr);
        SendAdminLogin(*m_context);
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
        Dlg().m_pSaveApp = &m_settings;
        Dlg().m_MonthGrid.SetDate(29, 3, 2026);
        Run();
        m_lines.clear();
        DorvanClearPostedRequests(StandIn(*m_context));
    }

    void TearDown() override
    {
        m_container.DestroyWindow();
        CSliceAnalyseDlg::SetProgramFolder(CString());
        m_context.reset();
        std::filesystem::remove_all(m_folder);
    }

    CPlaybackDlg& Dlg() { return m_container.m_PlaybackDlg; }

    // The stand-in answers what was asked and its answers are dispatched.
    void Run()
    {
        for (int i = 0; i < 4; ++i) {
            DorvanRunPending(StandIn(*m_context));
            m_context->m_msgWnd.DrainQueue();
            PumpEvents();
        }
    }

    void Advance(ULONGLONG ms)
    {
        kavo::CClock::Advance(ms);
        Run();
    }

    std::vector<tagLogicMsg> Requests(int32_t code)
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& r : DorvanPostedRequests(StandIn(*m_context)))
            if (r.code == code)
                found.push_back(r);
        return found;
    }

    int Told(const std::string& text) const
    {
        int n = 0;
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
        SearchChannel(0);
        PlayFirstListedRow();
    }

    // Helpers of the window's own controls.
    void Command(CWnd& wnd, int id) { wnd.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    HWND Item(CWnd& wnd, int id)
    {
        CWnd* child = wnd.GetDlgItem(id);
        return child ? child->GetSafeHwnd() : HWND();
    }

    static std::string Rect(const CRect& r)
    {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }

    // A child's rectangle in its parent's client coordinates.
    static std::string ChildRect(CWnd& parent, HWND child)
    {
        CRect rect;
        ::GetWindowRect(child, &rect);
        parent.ScreenToClient(&rect);
        return Rect(rect);
    }

    // A skinned button's tip and caption as the operator sees them.
    static CxSkinButton* Button(HWND button) { return dynamic_cast<CxSkinButton*>(CWnd::FromHandlePermanent(button)); }
    static std::string TipOf(HWND button)
    {
        CxSkinButton* b = Button(button);
        return b ? kavo::ToNarrow(b->GetToolTipText().GetString(), CP_UTF8) : std::string("(no skinned button)");
    }
    static std::string CaptionOf(HWND button)
    {
        CxSkinButton* b = Button(button);
        return b ? kavo::ToNarrow(b->m_strCaption.GetString(), CP_UTF8) : std::string("(no skinned button)");
    }

    std::string Status() { return kavo::ToNarrow(Dlg().GetStatusText().GetString(), CP_UTF8); }

    // The time bar's cursor.
    void SetCursor(int hour, int minute, int second)
    {
        Dlg().m_TimeBar.SetHour(hour, minute);
        Dlg().m_TimeBar.SetMinute(minute, second);
    }

    // The channel's day searched through the tree into the current pane.
    void SearchChannel(int channel)
    {
        Dlg().m_Tree.SelectItem(ChannelItem("D1", channel));
        Run();
    }

    // The first row of the list played with a double click in the current pane.
    void PlayFirstListedRow()
    {
        ASSERT_EQ(Dlg().m_RecordList.GetItemCount(), 2);
        ClickButton(CPlaybackDlg::IDC_PB_LIST_TAB);
        CRect row;
        ASSERT_TRUE(Dlg().m_RecordList.GetItemRect(0, &row, LVIR_BOUNDS));
        Click(Dlg().m_RecordList.GetSafeHwnd(), row.CenterPoint());
        DoubleClick(Dlg().m_RecordList.GetSafeHwnd(), row.CenterPoint());
        Run();
        ASSERT_EQ(Dlg().m_panes[Dlg().m_nCurPane].state, PANE_PLAYING);
        DorvanClearPostedRequests(StandIn(*m_context));
        m_lines.clear();
    }

    // An item chosen earlier, its own search answered and forgotten.
    void PlaceCaret(HTREEITEM item)
    {
        Dlg().m_Tree.EnsureVisible(item);
        Dlg().m_Tree.SelectItem(item);
        Run();
        DorvanClearPostedRequests(StandIn(*m_context));
        m_lines.clear();
    }

    void ClickPane(int pane)
    {
        Click(PaneWindow(pane));
        Run();
    }

    CPlaybackRightsApp m_app;
    CTestContext m_context;
    CVideoImplementation m_container;
    CPlaybackSaveSettings m_settings;
    std::filesystem::path m_folder;
    std::vector<std::string> m_lines;
    kavo::CFrozenClock m_clock;
    ScopedTimeZone m_zone{"UTC"};
};

} // namespace pbwindow
