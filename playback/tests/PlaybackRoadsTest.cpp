#include "core/base/TextDraw.h"
#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "core/roles/MessageBarRole.h"
#include "liveview/MsgBar.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/dorvan/World.h"
#include "platform/fenwa/Fenwa.h"
#include "platform/testing/Pump.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Clock.h"
#include "platform/win/CodePage.h"
#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "platform/win/UiHook.h"
#include "playback/VideoDownloadRules.h"
#include "playback/VideoImplementation.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include <unistd.h>

// The playback container on a small platform, driven as an operator does:
// the real event routing hands the stand-in's answers to the pages, clicks
// and keys go through the pages' message maps.

using namespace kavo::test;

namespace {

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 1774742400;          // 2026-03-29 00:00:00 UTC
constexpr int64_t kRecordBegin = kDay + 8 * kHour;   // to 12:00:00

// Counts how often a bar of the download page is put over it again.
class CCountingBar : public IMessageBarRole
{
public:
    explicit CCountingBar(int* repositions) : m_repositions(repositions) {}
    void Start(CWnd* owner) override
    {
        m_open = true;
        m_counted = dynamic_cast<CVideoDownloadDlg*>(owner) != nullptr;
    }
    bool IsOpen() const override { return m_open; }
    void Reposition() override { *m_repositions += m_counted ? 1 : 0; }
    void AddMessage(COLORREF, const CString&) override {}
    void Close() override { m_open = false; }

private:
    int* m_repositions;
    bool m_open = false;
    bool m_counted = false;
};

class PlaybackRoads : public testing::Test
{
protected:
    void SetUp() override
    {
        auto world = std::make_shared<CSimWorld>();
        world->SetUser({"admin", "admin", true, false, {}});
        world->SetDepartment({1, 0, "Headquarters"});
        tagSimDevice dvr;
        dvr.id = "D1";
        dvr.name = "Gate DVR";
        dvr.type = "DVR";
        dvr.manufacturer = "dahua";
        dvr.departmentId = 1;
        dvr.channels = {{0, "Gate 1", 11, "1"}, {1, "Gate 2", 12, "1"}};
        world->SetDevice(dvr);
        tagSimRecording hour;
        hour.deviceId = "D1";
        hour.channel = 0;
        hour.kind = 6;
        hour.source = 2;
        hour.start = kRecordBegin;
        hour.end = kRecordBegin + 4 * kHour;
        world->AddRecording(hour);
        // Many short recordings on the second channel: a record list to scroll.
        for (int i = 0; i < 40; ++i) {
            tagSimRecording r = hour;
            r.channel = 1;
            r.start = kDay + kHour + i * 120;
            r.end = r.start + 60;
            world->AddRecording(r);
        }
        m_folder = std::filesystem::temp_directory_path() / ("kavo-roads-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);

        m_context = CTestContextBuilder()
                        .World(world)
                        .Directory()
                        .Routing(&RoutingThatReloadsTheDirectory)
                        .Parts([this](tagContextParts& parts) {
                            parts.peerWindows.RegisterMessageBar([this]() -> std::unique_ptr<IMessageBarRole> {
                                if (!m_realBar)
                                    return std::make_unique<CCountingBar>(&m_repositions);
                                auto bar = std::make_unique<CMsgBar>();
                                m_realBar = bar.get();
                                return bar;
                            });
                        })
                        .Build();
        ASSERT_NE(m_context->m_dorvan, nullptr);
        m_context->CreateMsgWnd(nullptr);
        SendAdminLogin(*m_context);
        Run();
        GetOrgDirectory(m_context.get())->Reload();

        ASSERT_TRUE(m_container.Create(CVideoImplementation::IDD, nullptr));
        BYTE rights[28] = {};
        m_container.ShowDefaultPage(true, rights);
        m_container.ShowWindow(SW_SHOW);
        Page().m_strDownloadFolder = CString(kavo::ToWide(m_folder.string()).c_str());
        Page().m_strUserName = L"admin";
    }

    void TearDown() override
    {
        Page().m_nCloseAnswer = IDYES;
        m_container.DestroyWindow();
        m_context.reset();
        std::filesystem::remove_all(m_folder);
    }

    CVideoDownloadDlg& Page() { return m_container.m_DownloadDlg; }
    CPlaybackDlg& Playback() { return m_container.m_PlaybackDlg; }

    // The stand-in answers what was asked and its answers are dispatched.
    void Run()
    {
        for (int i = 0; i < 3; ++i) {
            DorvanRunPending(StandIn(*m_context));
            m_context->m_msgWnd.DrainQueue();
        }
    }

    void Advance(ULONGLONG ms)
    {
        kavo::CClock::Advance(ms);
        Run();
    }

    static HTREEITEM FindItem(CTreeCtrl& tree, HTREEITEM from, const CString& text)
    {
        for (HTREEITEM item = from; item; item = tree.GetNextSiblingItem(item)) {
            if (tree.GetItemText(item).Find(text) >= 0)
                return item;
            if (HTREEITEM found = FindItem(tree, tree.GetChildItem(item), text))
                return found;
        }
        return HTREEITEM();
    }

    // The download page's search of the channel's day, answered.
    void SearchDownloads(const wchar_t* channel)
    {
        Click(m_container.m_Tabs[1].GetSafeHwnd());
        Page().m_MonthGrid.SetDate(29, 3, 2026);
        HTREEITEM item = FindItem(Page().m_Tree, Page().m_Tree.GetRootItem(), channel);
        ASSERT_TRUE(item);
        Page().m_Tree.SelectItem(item);
        Page().SendMessage(WM_USER + 527, 0, 0);
        Run();
        ASSERT_EQ(Page().m_nIdle, 1);
    }

    // Whether the page's pending box shows the text: its picture is the text
    // drawn in the box as the page draws it, pixel for pixel.
    bool PendingBoxShows(const wchar_t* text)
    {
        constexpr CRect kBox(791, 590, 995, 610);
        constexpr COLORREF kBack = RGB(27, 27, 27);
        CDC surface;
        CBitmap bitmap;
        if (!surface.CreateCompatibleDC(nullptr) || !bitmap.CreateCompatibleBitmap(&surface, kBox.Width(), kBox.Height()))
            return false;
        surface.SelectObject(&bitmap);
        const CRect own(0, 0, kBox.Width(), kBox.Height());
        surface.FillSolidRect(&own, kBack);
        surface.SelectObject(&m_context->m_font10x8);
        DrawTextInRect(&surface, text, own, RGB(3, 192, 226), kBack, TRUE);
        PumpEvents();
        const CGrabbedImage page = Grab(Page().GetSafeHwnd());
        if (page.width < kBox.right || page.height < kBox.bottom)
            return false;
        for (int y = 0; y < kBox.Height(); ++y)
            for (int x = 0; x < kBox.Width(); ++x)
                if (page.Pixel(kBox.left + x, kBox.top + y) != surface.GetPixel(x, y))
                    return false;
        return true;
    }

    // The boxes shown with that text (a test build lacks some skin pictures
    // and says so in boxes of its own).
    std::vector<kavo::CMessageBoxRequest> BoxesSaying(const wchar_t* text) const
    {
        std::vector<kavo::CMessageBoxRequest> found;
        for (const kavo::CMessageBoxRequest& box : m_ui.MessageBoxes())
            if (box.text == text)
                found.push_back(box);
        return found;
    }

    static POINT RowPoint(CListCtrl& list, int row)
    {
        CRect rect;
        list.GetItemRect(row, &rect, LVIR_BOUNDS);
        return rect.CenterPoint();
    }

    // The row clicked, then the end picker's hour keyed down: 08:00:00 to
    // 12:00:00 from the row, narrowed to end at 08:00:00 + hours.
    void MarkFirstHours(int hours)
    {
        Click(Page().m_RecordList.GetSafeHwnd(), RowPoint(Page().m_RecordList, 0));
        ASSERT_EQ(Page().m_tBegin, kRecordBegin);
        ASSERT_EQ(Page().m_tEnd, kRecordBegin + 4 * kHour);
        for (int i = hours; i < 4; ++i)
            PressKey(Page().m_EndPicker.GetSafeHwnd(), VK_DOWN);
        ASSERT_EQ(Page().m_tEnd, kRecordBegin + hours * kHour);
        Click(Page().m_RecordList.GetSafeHwnd(), RowPoint(Page().m_RecordList, 0));
        EXPECT_EQ(Page().m_tEnd, kRecordBegin + hours * kHour) << "a row click keeps a typed end";
        Click(Page().m_StartButton.GetSafeHwnd());
    }

    kavo::CRecordingResponder m_ui;
    kavo::CScopedUiResponder m_scope{m_ui};
    CTestContext m_context;
    CVideoImplementation m_container;
    std::filesystem::path m_folder;
    int m_repositions = 0;
    // Set (to any non-null value) before the page's first line: the page
    // gets the program's own message bar, which this then points to.
    CMsgBar* m_realBar = nullptr;
    kavo::CFrozenClock m_clock;
    ScopedTimeZone m_zone{"UTC"};
};

// A download narrowed by the pickers writes its stretch alone; the row and
// the pending total show the size of what is written, and the row's bar
// rises with the bytes on disk before it completes.
TEST_F(PlaybackRoads, ANarrowedDownloadWritesItsStretchAndShowsItsSizeAndProgress)
{
    SearchDownloads(L"Gate 1");
    ASSERT_EQ(Page().m_RecordList.GetItemCount(), 1);
    MarkFirstHours(1);
    Run();
    const int seconds = static_cast<int>(kHour);
    EXPECT_EQ(Page().m_RecordList.GetItemText(0, 7), CString(std::to_wstring(seconds * 8).c_str()));
    EXPECT_EQ(Page().m_RecordList.GetItemText(0, 4), L"09:00:00");
    EXPECT_EQ(download_rules::PendingTotalText(Page().m_Queue.Slot()).Right(8), L"28.125MB");

    std::vector<int> positions;
    for (int i = 0; i < 30 && Page().m_Queue.Slot().entries[0].state != DOWNLOAD_FINISHED; ++i) {
        Advance(1000);
        if (const tagProgressItem* bar = Page().m_RecordList.FindProgress(0))
            if (positions.empty() || bar->value > positions.back())
                positions.push_back(bar->value);
    }
    ASSERT_EQ(Page().m_Queue.Slot().entries[0].state, DOWNLOAD_FINISHED);
    EXPECT_GE(positions.size(), 4u) << "the bar rises on the way";
    std::vector<std::filesystem::path> files;
    for (const auto& f : std::filesystem::recursive_directory_iterator(m_folder))
        if (f.is_regular_file())
            files.push_back(f.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(files[0]), static_cast<uintmax_t>(seconds) * 8192);
}

// After a search the row drawn selected is the row Start Download takes: the
// pickers show its span at once, so it downloads without a click on it first.
TEST_F(PlaybackRoads, AfterASearchTheSelectedRowIsWhatStartDownloadTakes)
{
    SearchDownloads(L"Gate 1");
    ASSERT_EQ(Page().m_RecordList.GetItemCount(), 1);
    EXPECT_EQ(Page().m_RecordList.GetItemState(0, LVIS_SELECTED), UINT(LVIS_SELECTED));
    EXPECT_EQ(Page().m_tBegin, kRecordBegin);
    EXPECT_EQ(Page().m_tEnd, kRecordBegin + 4 * kHour);
    CTime shownBegin, shownEnd;
    Page().m_BeginPicker.GetTime(shownBegin);
    Page().m_EndPicker.GetTime(shownEnd);
    EXPECT_EQ(shownBegin.GetTime(), kRecordBegin) << "the pickers show the selected row's span";
    EXPECT_EQ(shownEnd.GetTime(), kRecordBegin + 4 * kHour);
    DorvanClearPostedRequests(StandIn(*m_context));
    Click(Page().m_StartButton.GetSafeHwnd());
    Run();
    EXPECT_NE(Page().m_Queue.Slot().entries[0].state, DOWNLOAD_IDLE);
    EXPECT_TRUE(BoxesSaying(L"Endtime must be more than Starttime!").empty());
}

// The row a search selects is the one at the index the playback window has
// selected, at the top of the list, and the pickers take its span.
TEST_F(PlaybackRoads, ASearchSelectsThePlaybackWindowsRowAndThePickersFollowIt)
{
    CPlaybackDlg& dlg = Playback();
    dlg.m_MonthGrid.SetDate(29, 3, 2026);
    dlg.m_Tree.SelectItem(FindItem(dlg.m_Tree, dlg.m_Tree.GetRootItem(), L"Gate 2"));
    Run();
    ASSERT_EQ(dlg.m_RecordList.GetItemCount(), 40);
    for (int row = 0; row < 40; ++row)
        dlg.m_RecordList.SetItemState(row, row == 20 ? LVIS_SELECTED : 0, LVIS_SELECTED);

    SearchDownloads(L"Gate 2");
    CProcessListCtrl& list = Page().m_RecordList;
    ASSERT_EQ(list.GetItemCount(), 40);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    EXPECT_EQ(list.GetItemState(20, LVIS_SELECTED), UINT(LVIS_SELECTED));
    EXPECT_EQ(list.GetTopIndex(), std::min(20, 40 - list.GetCountPerPage())) << "as near the top as the list scrolls";
    EXPECT_EQ(Page().m_tBegin, kDay + kHour + 20 * 120);
    EXPECT_EQ(Page().m_tEnd, kDay + kHour + 20 * 120 + 60);
}

// Download with both pickers at one time asks for nothing and says why, in a
// box over the page, where the operator looks (a line at the page's far
// corner went by unseen).
TEST_F(PlaybackRoads, AnEmptyStretchIsRefusedWithABoxOverThePage)
{
    SearchDownloads(L"Gate 1");
    for (int i = 0; i < 4; ++i)
        PressKey(Page().m_EndPicker.GetSafeHwnd(), VK_DOWN);
    ASSERT_EQ(Page().m_tBegin, Page().m_tEnd);
    DorvanClearPostedRequests(StandIn(*m_context));
    Click(Page().m_StartButton.GetSafeHwnd());
    EXPECT_EQ(Page().m_Queue.Slot().entries[0].state, DOWNLOAD_IDLE);
    EXPECT_TRUE(DorvanPostedRequests(StandIn(*m_context)).empty());
    const auto boxes = BoxesSaying(L"Endtime must be more than Starttime!");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"System Prompt");
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
    EXPECT_EQ(boxes[0].owner, Page().GetSafeHwnd());
}

// Pause, then Play: the stream goes on from where it stood.
TEST_F(PlaybackRoads, PlayOnAPausedPaneGoesOnWhereItPaused)
{
    CPlaybackDlg& dlg = Playback();
    dlg.m_MonthGrid.SetDate(29, 3, 2026);
    HTREEITEM item = FindItem(dlg.m_Tree, dlg.m_Tree.GetRootItem(), L"Gate 1");
    ASSERT_TRUE(item);
    dlg.m_Tree.SelectItem(item);
    Run();
    const int pane = dlg.m_nCurPane;
    ASSERT_EQ(dlg.m_panes[pane].state, PANE_LOADED);
    Click(dlg.GetDlgItem(CPlaybackDlg::IDC_PB_PLAY)->GetSafeHwnd());
    Run();
    ASSERT_EQ(dlg.m_panes[pane].state, PANE_PLAYING);
    Advance(10000);
    Click(dlg.GetDlgItem(CPlaybackDlg::IDC_PB_PAUSE)->GetSafeHwnd());
    Run();
    ASSERT_EQ(dlg.m_panes[pane].state, PANE_PAUSED);
    Advance(5000);
    Click(dlg.GetDlgItem(CPlaybackDlg::IDC_PB_PLAY)->GetSafeHwnd());
    Run();
    ASSERT_EQ(dlg.m_panes[pane].state, PANE_PLAYING);
    EXPECT_TRUE(IsEnabled(dlg.GetDlgItem(CPlaybackDlg::IDC_PB_PAUSE)->GetSafeHwnd()));
    Advance(1000);
    const __time64_t shown = dlg.GetSelectedTime(1);
    EXPECT_GE(shown, kRecordBegin + 10);
    EXPECT_LE(shown, kRecordBegin + 12) << "on from the pause, not from the recording's begin";
}

// The record list button shows the list with its first selected row on top.
TEST_F(PlaybackRoads, TheRecordListButtonScrollsTheSelectedRowToTheTop)
{
    CPlaybackDlg& dlg = Playback();
    dlg.m_MonthGrid.SetDate(29, 3, 2026);
    HTREEITEM item = FindItem(dlg.m_Tree, dlg.m_Tree.GetRootItem(), L"Gate 2");
    ASSERT_TRUE(item);
    dlg.m_Tree.SelectItem(item);
    Run();
    ASSERT_EQ(dlg.m_RecordList.GetItemCount(), 40);
    Click(dlg.m_OrganizeTab.GetSafeHwnd());
    for (int row = 0; row < 40; ++row)
        dlg.m_RecordList.SetItemState(row, row == 20 ? LVIS_SELECTED : 0, LVIS_SELECTED);
    Click(dlg.m_ListTab.GetSafeHwnd());
    EXPECT_TRUE(dlg.m_RecordList.IsWindowVisible());
    EXPECT_EQ(dlg.m_RecordList.GetTopIndex(), 20);
}

// The scroll-bar parts in two plain colours: the track green, the thumb red.
class CPlainScrollScheme : public CSkinScheme
{
public:
    CPlainScrollScheme()
    {
        Paint(m_track, RGB(0, 255, 0));
        Paint(m_thumb, RGB(255, 0, 0));
    }
    COLORREF GetColor(int) override { return 0; }
    HBRUSH GetColorBrush(int) override { return HBRUSH(); }
    HBITMAP GetPartBitmap(int nPart) override
    {
        if (nPart == SSP_V_BG_MID)
            return m_track;
        return nPart == SSP_V_TM_MID_NORMAL ? HBITMAP(m_thumb) : HBITMAP();
    }
    HBRUSH GetPartBrush(int) override { return HBRUSH(); }
    int GetOption(int) override { return 0; }

private:
    static void Paint(CBitmap& bitmap, COLORREF colour)
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, 8, 8);
        CBitmap* old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 8, 8, colour);
        dc.SelectObject(old);
    }
    CBitmap m_track;
    CBitmap m_thumb;
};

// Pixels of the scheme's track colour in a control's right-hand strip, where
// its vertical bar stands.
int TrackPixels(CWnd& control)
{
    const kavo::test::CGrabbedImage image = kavo::test::Grab(control.GetSafeHwnd());
    int green = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = std::max(0, image.width - 24); x < image.width; ++x)
            green += image.Pixel(x, y) == RGB(0, 255, 0);
    return green;
}

// The trees and record lists of the playback and download pages scroll with
// the skin's bars, as the local recordings page's do.
TEST_F(PlaybackRoads, ThePlaybackAndDownloadPagesTreesAndListsHaveSkinnedScrollBars)
{
    CPlainScrollScheme scheme;
    InitSkinDll();
    SetSkinScheme(&scheme);
    CPlaybackDlg& dlg = Playback();
    dlg.m_MonthGrid.SetDate(29, 3, 2026);
    dlg.m_Tree.SelectItem(FindItem(dlg.m_Tree, dlg.m_Tree.GetRootItem(), L"Gate 2"));
    Run();
    ASSERT_EQ(dlg.m_RecordList.GetItemCount(), 40);
    SearchDownloads(L"Gate 2");
    ASSERT_EQ(Page().m_RecordList.GetItemCount(), 40);
    struct
    {
        const char* what;
        CWnd* control;
    } const controls[] = {{"playback tree", &dlg.m_Tree},
                          {"playback list", &dlg.m_RecordList},
                          {"download tree", &Page().m_Tree},
                          {"download list", &Page().m_RecordList}};
    for (const auto& c : controls) {
        // Low enough that its rows overflow it.
        c.control->ShowWindow(SW_SHOW);
        c.control->MoveWindow(0, 0, 200, 40);
        EXPECT_GT(TrackPixels(*c.control), 0) << c.what;
    }
    SetSkinScheme(nullptr);
}

// Closed and opened again, the pages show no channel chosen, as their lists
// are empty: Download asks for a channel rather than for a stretch, and a
// click on the channel searched before searches it again.
TEST_F(PlaybackRoads, ReopenedPagesShowNoChannelAndAClickOnTheEarlierOneSearchesIt)
{
    CPlaybackDlg& dlg = Playback();
    dlg.m_MonthGrid.SetDate(29, 3, 2026);
    dlg.m_Tree.SelectItem(FindItem(dlg.m_Tree, dlg.m_Tree.GetRootItem(), L"Gate 2"));
    Run();
    ASSERT_EQ(dlg.m_RecordList.GetItemCount(), 40);
    SearchDownloads(L"Gate 2");
    ASSERT_EQ(Page().m_RecordList.GetItemCount(), 40);

    Click(m_container.m_CloseButton.GetSafeHwnd());
    ASSERT_FALSE(m_container.IsWindowVisible());
    BYTE rights[28] = {};
    m_container.ShowDefaultPage(true, rights);
    m_container.ShowWindow(SW_SHOW);
    Run();
    EXPECT_FALSE(dlg.m_Tree.GetSelectedItem());
    EXPECT_FALSE(Page().m_Tree.GetSelectedItem());

    Click(m_container.m_Tabs[1].GetSafeHwnd());
    ASSERT_EQ(Page().m_RecordList.GetItemCount(), 0);
    Click(Page().m_StartButton.GetSafeHwnd());
    EXPECT_TRUE(BoxesSaying(L"Endtime must be more than Starttime!").empty());
    EXPECT_EQ(BoxesSaying(L"Please select which channel to download").size(), 1u);

    Click(m_container.m_Tabs[0].GetSafeHwnd());
    dlg.m_MonthGrid.SetDate(29, 3, 2026);
    const HTREEITEM item = FindItem(dlg.m_Tree, dlg.m_Tree.GetRootItem(), L"Gate 2");
    CRect label;
    ASSERT_TRUE(dlg.m_Tree.GetItemRect(item, &label, TRUE));
    Click(dlg.m_Tree.GetSafeHwnd(), label.CenterPoint());
    Run();
    EXPECT_EQ(dlg.m_RecordList.GetItemCount(), 40) << "one click searches the channel again";
}

// Rows listed but none chosen: Download says what to choose.
TEST_F(PlaybackRoads, DownloadWithNoRowChosenAsksForTheRecordings)
{
    SearchDownloads(L"Gate 2");
    for (int row = 0; row < Page().m_RecordList.GetItemCount(); ++row)
        Page().m_RecordList.SetItemState(row, 0, LVIS_SELECTED);
    DorvanClearPostedRequests(StandIn(*m_context));
    Click(Page().m_StartButton.GetSafeHwnd());
    EXPECT_TRUE(DorvanPostedRequests(StandIn(*m_context)).empty());
    EXPECT_EQ(BoxesSaying(L"Please select the recordings to download").size(), 1u);
}

// A download repeated meets the file of its first run and says under which
// name it saves instead. The page's bar holds the notice on one row, the
// whole new name in view within the page, and stands the time the notice
// takes to read: past two seconds. Each finished run leaves the page's
// pending box saying "Finish". Before, the notice wrapped over more rows
// than the 205 x 75 box holds, went two seconds after it, and the box read a
// bare "Not Finish num:". The row's bar starts again from nothing.
TEST_F(PlaybackRoads, TheNoticeOfARepeatedDownloadIsReadWholeForItsTimeAndThePageSaysFinished)
{
    kavo::test::CManualTimers timers;
    CMsgBar unused;
    m_realBar = &unused;
    SearchDownloads(L"Gate 1");
    Click(Page().m_RecordList.GetSafeHwnd(), RowPoint(Page().m_RecordList, 0));
    Click(Page().m_EndPicker.GetSafeHwnd(), POINT{2, 11});
    PressKey(Page().m_EndPicker.GetSafeHwnd(), VK_HOME);
    TypeText(Page().m_EndPicker.GetSafeHwnd(), L"080100");
    ASSERT_EQ(Page().m_tEnd, kRecordBegin + 60);
    EXPECT_TRUE(PendingBoxShows(L"Not Finish num:  ")) << "nothing asked for yet";
    for (int run = 0; run < 2; ++run) {
        // The operator presses Download a moment after the page showed its row.
        timers.Advance(1000);
        Click(Page().m_StartButton.GetSafeHwnd());
        const tagProgressItem* progress = Page().m_RecordList.FindProgress(0);
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->value, 0) << "run " << run << ": the row's bar starts afresh";
        EXPECT_EQ(progress->speedText.Find(L'-'), -1) << "run " << run << ": no speed below zero";
        if (run == 1) {
            CMsgBar* bar = m_realBar;
            ASSERT_NE(bar, &unused);
            while (bar->PendingCount() > 0)
                timers.Advance(20);
            const CString text = bar->GetText();
            const int at = text.Find(L"Name taken; saved as ");
            ASSERT_GE(at, 0) << kavo::ToNarrow(text.GetString(), CP_UTF8);
            const CString notice = text.Mid(at, text.Find(L"\r\n", at) - at);
            EXPECT_EQ(notice.Right(7), L"(2).dad");
            PumpEvents();
            CRect box;
            bar->GetBarWindow()->GetWindowRect(&box);
            CRect page;
            Page().GetClientRect(&page);
            Page().ClientToScreen(&page);
            EXPECT_GT(box.Width(), CMsgBar::kBoxWidth);
            EXPECT_LE(box.right, page.right) << "within the page";
            const std::optional<CScrollBarView> scroll =
                VerticalScrollBar(FindChildById(bar->GetBarWindow()->GetSafeHwnd(), IDC_MSG_BAR_TEXT));
            EXPECT_TRUE(!scroll || scroll->maximum == 0) << "the whole notice in view, nothing to scroll to";
            // The notice stands past two seconds, then its time to read, and
            // goes, whatever the download does meanwhile.
            const DWORD shown = bar->m_dwLastLineTime;
            const DWORD readMs = static_cast<DWORD>(notice.GetLength()) * kMsgBarReadMsPerChar;
            ASSERT_GT(readMs, kMsgBarIdleMs + 500);
            timers.Advance(kMsgBarIdleMs + 500);
            EXPECT_TRUE(bar->IsOpen()) << "still up two and a half seconds after the notice";
            while (GetTickCount() - shown + 20 <= readMs)
                timers.Advance(20);
            EXPECT_TRUE(bar->IsOpen());
            timers.Advance(40);
            EXPECT_FALSE(bar->IsOpen()) << "gone once the notice had its time";
        }
        // The bar's passes run as the time goes by.
        for (int i = 0; i < 100 && Page().m_Queue.Slot().entries[0].state != DOWNLOAD_FINISHED; ++i) {
            timers.Advance(100);
            Run();
        }
        ASSERT_EQ(Page().m_Queue.Slot().entries[0].state, DOWNLOAD_FINISHED) << "run " << run;
        EXPECT_TRUE(PendingBoxShows(L"Finish")) << "run " << run;
    }
}

// The container's move reaches the download page, whose bar follows it.
TEST_F(PlaybackRoads, MovingTheContainerMovesTheDownloadPagesBar)
{
    Click(m_container.m_Tabs[1].GetSafeHwnd());
    Page().ShowMessage(0, L"line");
    const int before = m_repositions;
    m_container.SetWindowPos(nullptr, 60, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_GT(m_repositions, before);
}

} // namespace

namespace {

// The full-screen bar belongs to the container it floats over, so a window
// manager stacks it with that window rather than under it.
TEST_F(PlaybackRoads, TheFullScreenBarIsOwnedByTheContainer)
{
    EXPECT_EQ(Playback().m_PbTool.GetOwner(), &m_container);
}

// The download list's status column holds "In download" whole; the progress
// column takes what the other columns leave of the list and ends at its edge,
// so the bar is in view without scrolling sideways (its text is written to
// fit it).
TEST_F(PlaybackRoads, DownloadListColumnsFitTheirTextsAndTheList)
{
    CListCtrl& list = Page().m_RecordList;
    CClientDC dc(&list);
    CFont* old = dc.SelectObject(list.GetFont());
    EXPECT_GE(list.GetColumnWidth(CVideoDownloadDlg::kStatusColumn), dc.GetTextExtent(L"In download").cx);
    dc.SelectObject(old);
    int right = 0;
    for (int column = 0; column <= CVideoDownloadDlg::kProgressColumn; ++column)
        right += list.GetColumnWidth(column);
    CRect client;
    list.GetClientRect(&client);
    EXPECT_EQ(right, client.Width()) << "the progress column ends at the list's edge";
}

// The container in English, as the operator who saw "7%  5.14MB/" at the
// download list's edge had it: there the other columns leave the bar less
// room than its text in the list's font.
class EnglishPlaybackRoads : public PlaybackRoads
{
protected:
    void SetUp() override
    {
        CInitLanguage* language = CInitLanguage::GetInstance();
        language->Init(CString((std::string(std::getenv("KAVO_BIN_DIR")) + "/").c_str()));
        language->SetLanguage(2);
        PlaybackRoads::SetUp();
    }
    void TearDown() override
    {
        PlaybackRoads::TearDown();
        CInitLanguage::DeleteInstance();
    }
};

// A running download's percentage and speed show whole inside the part of
// the bar's cell in view, with its row chosen or not: no writing reaches that
// part's edges, where a cut text runs out.
TEST_F(EnglishPlaybackRoads, TheDownloadBarsTextShowsWholeInItsCell)
{
    SearchDownloads(L"Gate 1");
    ASSERT_EQ(Page().m_RecordList.GetItemCount(), 1);
    MarkFirstHours(4);
    Run();
    for (int i = 0; i < 5; ++i)
        Advance(1000);
    CProcessListCtrl& list = Page().m_RecordList;
    const tagProgressItem* bar = list.FindProgress(0);
    ASSERT_NE(bar, nullptr);
    ASSERT_GT(bar->value, 0);
    ASSERT_LT(bar->value, bar->total);
    for (const bool chosen : {true, false}) {
        list.SetItemState(0, chosen ? LVIS_SELECTED : 0, LVIS_SELECTED);
        const CGrabbedImage image = Grab(list.GetSafeHwnd());
        CRect cell;
        ASSERT_TRUE(list.GetSubItemRect(0, CVideoDownloadDlg::kProgressColumn, LVIR_BOUNDS, cell));
        CRect client;
        list.GetClientRect(&client);
        CRect shown;
        ASSERT_TRUE(shown.IntersectRect(&cell, &client));
        // Inside the bar's frame lie the bar's green, the row's own ground
        // (the colour met most there) and the writing.
        shown.DeflateRect(2, 2);
        std::map<COLORREF, int> seen;
        for (int y = shown.top; y < shown.bottom; ++y)
            for (int x = shown.left; x < shown.right; ++x)
                ++seen[image.Pixel(x, y)];
        seen.erase(RGB(0, 255, 0));
        ASSERT_FALSE(seen.empty());
        const COLORREF ground =
            std::max_element(seen.begin(), seen.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        int left = shown.right;
        int right = shown.left - 1;
        for (int y = shown.top; y < shown.bottom; ++y)
            for (int x = shown.left; x < shown.right; ++x) {
                const COLORREF c = image.Pixel(x, y);
                if (c != ground && c != RGB(0, 255, 0)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        const char* row = chosen ? "chosen row" : "row not chosen";
        EXPECT_GT(right - left, 20) << row << ": the text is written";
        EXPECT_GT(left, shown.left) << row;
        EXPECT_LT(right, shown.right - 1) << row;
    }
}

} // namespace
