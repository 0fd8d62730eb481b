/*
 * Builds a small world of devices and recordings, logs in, and opens the playback container with
 * all rights, so that a test begins with an idle window and empty records. Helpers send clicks and
 * commands to the windows, and Run then carries requests, answers and window events back and
 * forth. Results are read from the posted requests, the collected message lines and the windows
 * themselves. Helpers that prepare a state clear the requests and lines at their end, so that
 * tests see only what they cause.
 */
#pragma once

// The remote playback window in its container on a small platform, driven
// through its message map as an operator would; the stand-in answers and
// the real event routing hands the answers back.

#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/roles/MessageBarRole.h"
#include "core/roles/PlaybackPageRoles.h"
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

namespace probepb {

using namespace kavo::test;

// Times here are in seconds; the clock takes milliseconds, hence the factor 1000 in SetUp.
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 1774742400;                 // 2026-03-29 00:00:00 UTC
constexpr int64_t kFirst = kDay + 8 * kHour;         // 08:00:00 to 08:01:00
constexpr int64_t kSecond = kDay + 8 * kHour + 300;  // 08:05:00 to 08:06:00

// A message bar that keeps the texts instead of showing them. The list belongs to the fixture and
// is shared by the bars it creates, so it must outlive them.
class CProbeBar : public IMessageBarRole
{
public:
    explicit CProbeBar(std::vector<std::string>* lines) : m_lines(lines) {}
    void Start(CWnd* owner) override
    {
        m_open = true;
        // The cast gives null for a null owner or another kind of window. Messages are therefore
        // kept only for a bar started by the playback page, and those sent before Start are
        // dropped.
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

// Save settings for the playback page. Both paths stay empty until SetUp points them into the
// test's own folder.
class CProbeSettings : public IPlaybackSaveApp
{
public:
    CString record, picture;
    CString GetRecordPath() const override { return record; }
    CString GetPicturePath() const override { return picture; }
    CString GetRecordMinutes() const override { return L"30"; }
    CString GetLoginUser() const override { return L"op1"; }
    int GetGoToPlaybackBefore() const override { return 0; }
};

class ProbePlaybackFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // Noon of the test day, so the recordings from 08:00 and 08:05 already lie in the past.
        kavo::CClock::SetNowMs((kDay + 12 * kHour) * 1000);
        // The process id keeps test programs that run side by side out of each other's folders.
        // Removing the folder first clears what an earlier run with the same id may have left.
        m_folder = std::filesystem::temp_directory_path() / ("kavo-probepb-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);

        auto world = std::make_shared<CSimWorld>();
        // This account must match the name and password in the login message further down.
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
        // Both channels get the same two recordings of one minute each. PlayFirstListedRow relies
        // on this number and stops unless the list has exactly 2 rows.
        for (int channel : {0, 1}) {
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
        // A camera of its own: an "IPC" device whose one channel carries its name.
        tagSimDevice ipc;
        ipc.id = "D3";
        ipc.name = "Porch";
        ipc.type = "IPC";
        ipc.manufacturer = "dahua";
        ipc.departmentId = 1;
        ipc.channels = {{0, "Porch", 31, "3"}};
        world->SetDevice(ipc);
        for (int64_t start : {kFirst, kSecond}) {
            tagSimRecording r;
            r.deviceId = "D3";
            r.channel = 0;
            r.kind = 6;
            r.source = 2;
            r.start = start;
            r.end = start + 60;
            world->AddRecording(r);
        }
        m_context = CTestContextBuilder()
                        .World(world)
                        .Directory()
                        .Routing(&RoutingThatReloadsTheDirectory)
                        .Parts([this](tagContextParts& parts) {
                            // The factory gives each new bar a pointer to the same m_lines, so the
                            // texts of successive bars end up in one list, in the order they were
                            // told.
                            parts.peerWindows.RegisterMessageBar(
                                [this] { return std::make_unique<CProbeBar>(&m_lines); });
                        })
                        .Build();
        // If this fails, gtest skips the test body but still calls TearDown.
        ASSERT_NE(m_context->m_dorvan, nullptr);
        // Run drains the queue of this window, so it has to exist before the login is answered.
        m_context->CreateMsgWnd(nullptr);
        tagLogicMsg login = MakeLogicMsg(DORVAN_LOGIN);
        login.SetDeviceId("127.0.0.1");
        // Two fields of 6 bytes lie side by side, at the text offset and 6 bytes after it. Five
        // letters and a closing zero just fit.
        login.SetText(tagLogicMsg::kTextOffset, 6, "admin");
        login.SetText(tagLogicMsg::kTextOffset + 6, 6, "admin");
        m_context->SendLogicCommand(&login);
        // The login answer must be in before the directory is loaded on the next line.
        Run();
        GetOrgDirectory(m_context.get())->Reload();

        // Without the variable the program folder is left alone. The setting is static and would
        // carry over to the next test, so TearDown empties it.
        if (const char* bin = std::getenv("KAVO_BIN_DIR"))
            CSliceAnalyseDlg::SetProgramFolder(CString(kavo::ToWide(bin).c_str()) + L"/");
        ASSERT_TRUE(m_container.Create(CVideoImplementation::IDD, nullptr));
        // 34 pixels for the row of tabs and 740 for the page below it.
        m_container.MoveWindow(0, 0, 1016, 34 + 740);
        // The bytes can stay zero because the first argument of ShowDefaultPage allows everything.
        BYTE rights[28] = {};
        m_container.ShowDefaultPage(true, rights);
        m_container.ShowWindow(SW_SHOW);
        m_settings.record = CString(kavo::ToWide((m_folder / "rec").string()).c_str());
        m_settings.picture = CString(kavo::ToWide((m_folder / "pic").string()).c_str());
        Dlg().m_pSaveApp = &m_settings;
        // The order is day, month, year. It must name the same day as kDay, or the searches would
        // find none of the recordings.
        Dlg().m_MonthGrid.SetDate(29, 3, 2026);
        // Lets the requests and messages of opening the window run out before both records are
        // emptied.
        Run();
        m_lines.clear();
        DorvanClearPostedRequests(m_context->m_dorvan);
    }

    void TearDown() override
    {
        // The window goes first, while the context it works with still exists. Leaving this to the
        // destructors would not do: members die in reverse order, so m_settings and m_lines would
        // be gone before the window and the context that use them.
        m_container.DestroyWindow();
        CSliceAnalyseDlg::SetProgramFolder(CString());
        m_context.reset();
        std::filesystem::remove_all(m_folder);
    }

    CPlaybackDlg& Dlg() { return m_container.m_PlaybackDlg; }

    // One round answers the pending requests, hands the answers to the message window and then
    // handles the window events, which may post new requests. Four rounds cover such chains; a
    // longer one needs another Run.
    void Run()
    {
        for (int i = 0; i < 4; ++i) {
            DorvanRunPending(m_context->m_dorvan);
            m_context->m_msgWnd.DrainQueue();
            PumpEvents();
        }
    }

    // Picks the requests with this code, in the order they were posted since the last clear.
    std::vector<tagLogicMsg> Requests(int32_t code)
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& r : DorvanPostedRequests(m_context->m_dorvan))
            if (r.code == code)
                found.push_back(r);
        return found;
    }

    // Joins the lines as [first][second], which helps to show in a failed check what was really
    // told.
    std::string AllTold() const
    {
        std::string all;
        for (const std::string& line : m_lines)
            all += "[" + line + "]";
        return all;
    }

    int Told(const std::string& text) const
    {
        int n = 0;
        // The comparison is made before the addition, so an equal line adds 1 and a different one
        // 0. Only whole lines count, not parts of them.
        for (const std::string& line : m_lines)
            n += line == text;
        return n;
    }

    HTREEITEM ChannelItem(const char* deviceId, int channel)
    {
        // The tree is searched by the directory's own device object, so the directory must be
        // loaded before a channel can be found.
        return Dlg().m_Tree.FindDeviceSubItem(channel, GetOrgDirectory(m_context.get())->FindDevice(deviceId),
                                              FL_NODE_CHANNEL);
    }

    HWND PaneWindow(int pane)
    {
        return HWND::FromValue(static_cast<uint32_t>(Dlg().m_VideoCtrl.GetWndHandle(pane)));
    }

    HWND Item(CWnd& wnd, int id)
    {
        CWnd* child = wnd.GetDlgItem(id);
        // A missing control gives an empty handle, which callers can test, instead of a call
        // through a null pointer.
        return child ? child->GetSafeHwnd() : HWND();
    }

    // A skinned button's tip and caption as the operator sees them.
    static CxSkinButton* Button(HWND button) { return dynamic_cast<CxSkinButton*>(CWnd::FromHandlePermanent(button)); }
    static std::string TipOf(HWND button)
    {
        CxSkinButton* b = Button(button);
        // The text in brackets makes a missing or plain button show up as a failed comparison and
        // not as a crash.
        return b ? kavo::ToNarrow(b->GetToolTipText().GetString(), CP_UTF8) : std::string("(no skinned button)");
    }
    static std::string CaptionOf(HWND button)
    {
        CxSkinButton* b = Button(button);
        return b ? kavo::ToNarrow(b->m_strCaption.GetString(), CP_UTF8) : std::string("(no skinned button)");
    }
    static std::string Rect(const CRect& r)
    {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }

    // Sends what a clicked button sends: the id in the low word and BN_CLICKED in the high word.
    // SendMessage returns after the handler has run, but answers to its requests still need a Run.
    void Command(CWnd& wnd, int id) { wnd.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    // A rectangle of a child in its parent's client coordinates.
    std::string ChildRect(CWnd& parent, HWND child)
    {
        CRect rect;
        ::GetWindowRect(child, &rect);
        parent.ScreenToClient(&rect);
        return Rect(rect);
    }

    // The channel's day searched through the tree in the current pane.
    void SearchChannel(int channel)
    {
        // Choosing the channel in the tree is enough to start the search; its answer arrives
        // during Run.
        Dlg().m_Tree.SelectItem(ChannelItem("D1", channel));
        Run();
    }

    // An item chosen earlier, its own search answered and forgotten.
    void PlaceCaret(HTREEITEM item)
    {
        // Opens the parents of the item and scrolls it into view, so that it has a place on the
        // screen for a later click.
        Dlg().m_Tree.EnsureVisible(item);
        Dlg().m_Tree.SelectItem(item);
        Run();
        DorvanClearPostedRequests(m_context->m_dorvan);
        m_lines.clear();
    }

    void DoubleClickItem(HTREEITEM item)
    {
        CRect rect;
        // This fails for an item that is not visible, for example under a closed parent. TRUE asks
        // for the rectangle of the text alone, so the centre falls on the label and not on the
        // empty part of the row.
        ASSERT_TRUE(Dlg().m_Tree.GetItemRect(item, &rect, TRUE));
        DoubleClick(Dlg().m_Tree.GetSafeHwnd(), rect.CenterPoint());
    }

    // The first row of the list played with a double click in the current pane.
    void PlayFirstListedRow()
    {
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_EQ(Dlg().m_RecordList.GetItemCount(), 2);
        // The list must be the open tab before its rows can be clicked.
        Command(Dlg(), CPlaybackDlg::IDC_PB_LIST_TAB);
        Run();
        CRect row;
        ASSERT_TRUE(Dlg().m_RecordList.GetItemRect(0, &row, LVIR_BOUNDS));
        Click(Dlg().m_RecordList.GetSafeHwnd(), row.CenterPoint());
        DoubleClick(Dlg().m_RecordList.GetSafeHwnd(), row.CenterPoint());
        Run();
        const int pane = Dlg().m_nCurPane;
        // The play answer was delivered by the Run above, so this confirms a running play and not
        // just a sent request.
        ASSERT_EQ(Dlg().m_panes[pane].state, PANE_PLAYING);
        DorvanClearPostedRequests(m_context->m_dorvan);
        m_lines.clear();
    }

    // The channel's first row played with a double click in the current pane.
    void PlayFirstRow(int channel)
    {
        // The search must come first, because it fills the list whose first row is then played.
        SearchChannel(channel);
        PlayFirstListedRow();
    }

    void ClickPane(int pane)
    {
        Click(PaneWindow(pane));
        Run();
    }

    CTestContext m_context;
    CVideoImplementation m_container;
    CProbeSettings m_settings;
    std::filesystem::path m_folder;
    std::vector<std::string> m_lines;
    kavo::CFrozenClock m_clock;
    // With local time equal to UTC, the hours in the constants above are also the hours the window
    // works with, wherever the test runs.
    ScopedTimeZone m_zone{"UTC"};
};

} // namespace probepb
