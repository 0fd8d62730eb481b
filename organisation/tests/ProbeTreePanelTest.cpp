// Blind probes of the device tree panel: opening channels by double-click and
// by drop, the task windows, the expansion rule, the search box, the tabs and
// the layout, the images on results.

#include "organisation/tests/DeviceTreePanelFixture.h"
#include "organisation/tests/RoutedEvents.h"
#include "organisation/tree/DeviceTreeFill.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Cursor.h"
#include "platform/win/MessageQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lets a test switch the running task on and off through a plain flag; the other calls have no
// effect.
class CBottomWnd : public CWnd, public IBottomToolTreeTarget
{
public:
    bool running = false;
    bool HasRunningTask() override { return running; }
    bool IsFullScreen() const override { return false; }
    void OnPlayback() override {}
    void OnElectricMap() override {}
};

// The full-screen state is set by the test and is not changed by LeaveFullScreen, which just
// counts, so a repeated call would show up as a higher number.
class CFrameWndStub : public CWnd, public IMainFrameTreeTarget
{
public:
    bool full = false;
    int leaves = 0;
    bool IsFullScreen() const override { return full; }
    void LeaveFullScreen() override { ++leaves; }
};

// Big: devices A (4 channels), B (4) and C (2): ten permitted channels.
inline void BigWorld(CTreeWorldBuilder& b)
{
    IFLXmlNode* big = b.Department(nullptr, 1, "Big");
    // C is added first although the drop test expects A and then B, so the order in which channels
    // open is not the order of insertion.
    b.Device(big, "DC", "C", 2, 300);
    b.Device(big, "DA", "A", 4, 100);
    b.Device(big, "DB", "B", 4, 200);
}

// Drives the panel as a user would, by mouse, keys and hand-made notifications, and boils the
// outcome down to short lists: which channel went to which window, which names the history holds,
// where a control lies. Tests that do not care about the mouse call OpenItem directly.
class ProbeTreePanel : public DeviceTreePanel
{
protected:
    void SetUp() override
    {
        DeviceTreePanel::SetUp();
        m_context->SetWindow(SLOT_BOTTOM_TOOL, &m_bottom);
        // The parent is shown before the panel, since a child window is not visible on screen
        // while its parent is hidden.
        m_parent.ShowWindow(SW_SHOW);
        m_panel.ShowWindow(SW_SHOW);
        m_panel.HistoryDlg().LoadHistory(L"10.1.1.1", L"op");
        kavo::test::PumpEvents();
    }
    void TearDown() override
    {
        // The slot points at a member of this fixture and must not outlive it.
        m_context->SetWindow(SLOT_BOTTOM_TOOL, nullptr);
        DeviceTreePanel::TearDown();
    }

    HWND TreeWnd() { return m_panel.Tree().GetSafeHwnd(); }

    // The user double-clicks the item's label.
    void DoubleClickItem(HTREEITEM item)
    {
        m_panel.Tree().EnsureVisible(item);
        m_panel.Tree().SelectItem(item);
        CRect r;
        // A failed assertion leaves just this helper. The calling test goes on and would then fail
        // on its own checks.
        ASSERT_TRUE(m_panel.Tree().GetItemRect(item, &r, TRUE));
        const CPoint at(r.left + 3, (r.top + r.bottom) / 2);
        CPoint screen = at;
        m_panel.Tree().ClientToScreen(&screen);
        // The cursor follows the click, so a handler that asks where the cursor is finds the same
        // item.
        SetCursorPos(screen.x, screen.y);
        kavo::test::DoubleClick(TreeWnd(), at);
        kavo::test::PumpEvents();
    }

    std::vector<std::pair<std::string, int>> Opened()
    {
        std::vector<std::pair<std::string, int>> opened;
        // Gives each job as device/channel with its window index. Window keys start at 100, so D1,
        // channel 1, key 100 becomes {"D1/1", 0}.
        for (const tagVideoRequest& job : Jobs())
            opened.emplace_back(std::string(job.deviceId) + "/" + std::to_string(job.channel), job.windowKey - 100);
        return opened;
    }

    std::vector<std::string> HistoryNames()
    {
        std::vector<std::string> names;
        // The history is a list of day folders with the entries inside. Nodes that are not folders
        // are skipped, and the names come out in document order.
        for (XMLHistoryBase* day : m_panel.HistoryDlg().GetDocument().Nodes())
            if (XMLDirectory* folder = AsFolder(day))
                for (XMLHistoryBase* entry : folder->children.Nodes())
                    names.push_back(entry->name);
        return names;
    }

    LRESULT Expanding(HTREEITEM item)
    {
        // Builds the notification the tree control sends before it opens an item. By the control's
        // convention a result of 1 refuses the expansion and 0 allows it; the item itself is not
        // expanded here.
        NMTREEVIEW nm{};
        nm.hdr.hwndFrom = TreeWnd();
        nm.hdr.idFrom = IDC_DEVICE_TREE;
        nm.hdr.code = TVN_ITEMEXPANDING;
        nm.action = TVE_EXPAND;
        nm.itemNew.hItem = item;
        nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM;
        nm.itemNew.lParam = static_cast<LPARAM>(m_panel.Tree().GetItemData(item));
        return m_panel.SendMessage(WM_NOTIFY, IDC_DEVICE_TREE, reinterpret_cast<LPARAM>(&nm));
    }

    void Search(const wchar_t* text)
    {
        m_panel.SetSearchText(text);
        // The button is clicked like a user would, so each call is one step of the search and a
        // repeated text moves on to the next hit.
        kavo::test::Click(kavo::test::FindChildById(m_panel.GetSafeHwnd(), IDC_TREE_SEARCH));
        kavo::test::PumpEvents();
    }

    std::string PlaceOf(HWND child)
    {
        // GetWindowRect answers in screen coordinates. Converting them to the panel's makes the
        // numbers independent of where the window stands on the desktop.
        CRect r;
        ::GetWindowRect(child, &r);
        m_panel.ScreenToClient(&r);
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }

    // Gives null when the control is missing or is not a skin button, so a test checks one result
    // before it reads the pressed state.
    CxSkinButton* TabButton(int id) { return dynamic_cast<CxSkinButton*>(m_panel.GetDlgItem(id)); }

    CBottomWnd m_bottom;
};

} // namespace

TEST_F(ProbeTreePanel, DoubleClicksFillSuccessiveWindows)
{
    DoubleClickItem(Channel("D1", 1));
    // Asserted, because the next line reads element 0.
    ASSERT_EQ(Jobs().size(), 1u);
    const tagVideoRequest job = Jobs()[0];
    EXPECT_EQ(job.kind, 1);
    EXPECT_EQ(job.phase, 1);
    EXPECT_EQ(job.priority, 1);
    EXPECT_EQ(job.windowKey, 100);
    EXPECT_STREQ(job.deviceId, "D1");
    EXPECT_EQ(job.channel, 1);
    EXPECT_EQ(job.stream, 0);
    EXPECT_EQ(job.preset, 0);
    // Opening in window 0 moves the selection to window 1. That is what makes the second
    // double-click below land in window 1 instead of replacing the first picture.
    EXPECT_EQ(m_live.selected, 1);

    DoubleClickItem(Channel("D2", 0));
    EXPECT_EQ(Opened(), (std::vector<std::pair<std::string, int>>{{"D1/1", 0}, {"D2/0", 1}}));
    EXPECT_EQ(m_live.selected, 2);
    // The history takes the channels' names, oldest first: D1's channel 1 is "Gate 2" and D2's
    // channel 0 is "Gate house 1".
    EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"Gate 2", "Gate house 1"}));
}

TEST_F(ProbeTreePanel, AtTheLastWindowTheSelectionStays)
{
    // Window 3 is the last of the layout, so the selection cannot move on. Both channels are sent
    // to window 3, one after the other.
    m_live.selected = 3;
    m_panel.OpenItem(Channel("D1", 0));
    m_panel.OpenItem(Channel("D1", 2));
    EXPECT_EQ(Opened(), (std::vector<std::pair<std::string, int>>{{"D1/0", 3}, {"D1/2", 3}}));
    // The list records each change of selection, so being empty proves more than the final value
    // 3: the selection did not wander off and come back.
    EXPECT_TRUE(m_live.selections.empty());
    EXPECT_EQ(m_live.selected, 3);
}

TEST_F(ProbeTreePanel, WhatAlreadyPlaysIsNotOpenedAgainNorRecorded)
{
    // The channel already plays in the very window the open would use, key 100. The camera further
    // down plays in window 5, and that is enough to hold the open back too.
    m_module.Playing("D1", 1, 100);
    m_panel.OpenItem(Channel("D1", 1));
    m_module.Playing("C1", 0, 105, 1); // the camera's main stream plays in another window
    m_panel.OpenItem(DeviceItem("C1"));
    EXPECT_TRUE(Jobs().empty());
    EXPECT_TRUE(HistoryNames().empty());
    // Being skipped this way is silent; the user gets no message.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ProbeTreePanel, AnIpcCameraOpensItsChannelZeroAnOtherDeviceOnlyItsHistory)
{
    m_panel.OpenItem(DeviceItem("C1"));
    m_panel.OpenItem(DeviceItem("D1"));
    m_panel.OpenItem(m_panel.Tree().GetRootItem()); // a department opens nothing either
    // One job for three opens: the camera has a single channel, number 0, while the recorder and
    // the department start no video.
    EXPECT_EQ(Opened(), (std::vector<std::pair<std::string, int>>{{"C1/0", 0}}));
    // All three are recorded under their own names, so an entry in the history does not mean that
    // something was opened.
    EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"Lobby cam", "Gate", "HQ"}));
}

TEST_F(ProbeTreePanel, ARunningTaskPushesTheOpenPastItsWindows)
{
    m_bottom.running = true;
    // Mode 2 marks a window as taken by the task. The search starts at the selected window 0,
    // passes 0, 1 and 2, and ends at 3.
    m_live.modes = {{0, 2}, {1, 2}, {2, 2}};
    m_panel.OpenItem(Channel("D1", 0));
    EXPECT_EQ(Opened(), (std::vector<std::pair<std::string, int>>{{"D1/0", 3}}));
    EXPECT_TRUE(m_live.selections.empty()) << "window 3 is the layout's last";

    // Now window 3 belongs to the task as well and no window is left. The open is dropped without
    // a message and without a history entry.
    m_live.modes[3] = 2;
    m_panel.OpenItem(Channel("D1", 1));
    EXPECT_EQ(Jobs().size(), 1u) << "every remaining window is the task's";
    EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"Gate 1"}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ProbeTreePanel, MissingWindowAndMissingRightMessages)
{
    // With neither a selected nor a visible window there is no place to open in, and the user is
    // asked to pick one. Both are restored before the second open, so that it gets as far as the
    // device check.
    m_live.selected = -1;
    m_live.firstVisible = -1;
    m_panel.OpenItem(Channel("D1", 0));
    m_live.selected = 0;
    m_live.firstVisible = 0;
    m_module.deviceStates["D2"] = 0;
    m_panel.OpenItem(Channel("D2", 1));
    EXPECT_TRUE(Jobs().empty());
    std::vector<CString> texts;
    // The texts alone are compared; the boxes' flags are left out of this test.
    for (const kavo::CMessageBoxRequest& box : m_boxes.MessageBoxes())
        texts.push_back(box.text);
    EXPECT_EQ(texts, (std::vector<CString>{L"Please select video window", L"Device discon or no right"}));
    EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"Gate house 2"}))
        << "a refused open still goes into the history; a missing window does not";
}

TEST_F(ProbeTreePanel, ADroppedDepartmentFillsTheWindowsLeft)
{
    Build(BigWorld);
    // The new world reaches the tree through the reload message. Items fetched before it would
    // belong to the old fill, so the root is looked up afterwards.
    m_panel.SendMessage(WM_KAVO_ORG_RELOADED);
    // Nine windows with the drop on window 2 leave windows 2 to 8, seven places for ten channels.
    // A takes four, B three, and B's last channel and both of C's are left out.
    m_live.count = 9;
    m_live.windowAtPoint = 2;
    HTREEITEM big = m_panel.Tree().GetRootItem();
    CRect r;
    m_panel.Tree().GetItemRect(big, &r, TRUE);
    m_panel.BeginDrag(big, r.CenterPoint());
    EXPECT_TRUE(m_panel.IsDragging());
    m_panel.EndDrag(CPoint(500, 300));
    EXPECT_FALSE(m_panel.IsDragging());
    EXPECT_EQ(Opened(), (std::vector<std::pair<std::string, int>>{
                            {"DA/0", 2}, {"DA/1", 3}, {"DA/2", 4}, {"DA/3", 5}, {"DB/0", 6}, {"DB/1", 7}, {"DB/2", 8}}));
    // The selection ends on window 8, the last one filled, because there is no window after it.
    EXPECT_EQ(m_live.selected, 8);
    // The department is recorded once, not each channel that it opened.
    EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"Big"}));
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), big);
}

TEST_F(ProbeTreePanel, ADropOnTaskWindowsOpensNothingAndRecordsNothing)
{
    m_live.windowAtPoint = 2;
    // The drop lands on window 2, and both it and window 3 after it are marked as the task's. The
    // bottom tool reports no running task here, yet the marks alone keep the drop out.
    m_live.modes = {{2, 2}, {3, 2}};
    HTREEITEM device = DeviceItem("D1");
    m_panel.BeginDrag(device, CPoint(5, 5));
    m_panel.EndDrag(CPoint(500, 300));
    EXPECT_TRUE(Jobs().empty());
    EXPECT_TRUE(HistoryNames().empty());
}

TEST_F(ProbeTreePanel, OnlyDepartmentsDevicesAndChannelsCanBeDraggedAndARefillDropsTheDrag)
{
    m_panel.BeginDrag(m_panel.Tree().FindItemById(5, "12"), CPoint(5, 5));
    EXPECT_FALSE(m_panel.IsDragging()) << "a server cannot be dragged";

    m_live.windowAtPoint = 1;
    m_panel.BeginDrag(Channel("D1", 0), CPoint(5, 5));
    // Without a drag in progress at this point the checks below would pass for the wrong reason.
    ASSERT_TRUE(m_panel.IsDragging());
    // A refill replaces the tree's items, so a handle remembered by the drag would no longer name
    // a valid one. The drag is given up, and the drop that follows does nothing.
    m_panel.SendMessage(WM_KAVO_ORG_RELOADED);
    m_panel.EndDrag(CPoint(500, 300));
    EXPECT_FALSE(m_panel.IsDragging());
    EXPECT_TRUE(Jobs().empty());
    EXPECT_TRUE(m_live.selections.empty());
}

TEST_F(ProbeTreePanel, ExpansionIsRefusedForWhatCannotBeViewed)
{
    m_module.deviceStates["D1"] = 0;
    m_module.serverStates["12"] = {0, 0};
    // Offline devices and servers are refused, and so is a channel of an offline device. D2 and
    // the server S-1 stay online and may open.
    EXPECT_EQ(Expanding(DeviceItem("D1")), 1);
    EXPECT_EQ(Expanding(Channel("D1", 0)), 1);
    EXPECT_EQ(Expanding(m_panel.Tree().FindItemById(5, "12")), 1);
    EXPECT_EQ(Expanding(DeviceItem("D2")), 0);
    EXPECT_EQ(Expanding(m_panel.Tree().FindItemById(5, "S-1")), 0);
    EXPECT_EQ(Expanding(m_panel.Tree().GetRootItem()), 0);
    // D2 is still online here. Losing the live view right is enough to refuse it.
    Directory().FindDevice("D2")->rights.liveViewRight = 0;
    EXPECT_EQ(Expanding(DeviceItem("D2")), 1);
}

TEST_F(ProbeTreePanel, SearchWalksTheHitsAndWraps)
{
    m_panel.LayoutControls(-400); // a tree one row high, so that any item can come to the top
    // The text has three hits in tree order: the device D2 and its two channels. Case is ignored
    // and any part of a name matches, while D1's "Gate 1" does not contain "gate h".
    Search(L"GATE H");
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), DeviceItem("D2"));
    // The same text in another case carries on from the last hit and does not start over.
    Search(L"gate h");
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), Channel("D2", 0));
    Search(L"Gate H");
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), Channel("D2", 1));
    Search(L"gate house");
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), DeviceItem("D2")) << "after the last hit the first again";
    EXPECT_EQ(m_panel.Tree().GetFirstVisibleItem(), DeviceItem("D2"));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ProbeTreePanel, SearchSkipsChannelsOfOfflineDevices)
{
    m_module.deviceStates["D2"] = 0;
    Search(L"house");
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), DeviceItem("D2"));
    // The device is now the one hit, so the search wraps round to the item it already stands on.
    Search(L"house");
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), DeviceItem("D2")) << "its channels are no hits";
}

TEST_F(ProbeTreePanel, EmptyTextOrNoHitSaysCantFindNext)
{
    // An empty text counts as no hit, not as a match for everything, and gets the same message.
    Search(L"");
    Search(L"nothing like it");
    Search(L"12"); // servers are not in the search index
    EXPECT_EQ(Boxes(), (std::vector<std::pair<CString, UINT>>{{L"Can't find next!", MB_ICONEXCLAMATION},
                                                              {L"Can't find next!", MB_ICONEXCLAMATION},
                                                              {L"Can't find next!", MB_ICONEXCLAMATION}}));
}

TEST_F(ProbeTreePanel, TheEleventhSearchTextPushesOutTheOldest)
{
    // Eleven distinct texts that all find something (a text without a hit is not kept).
    for (const wchar_t* text : {L"Gate 1", L"Gate 2", L"Gate 3", L"Gate house 1", L"Gate house 2", L"Lobby cam 1",
                                L"HQ", L"Gate", L"Lobby", L"cam", L"house"})
        Search(text);
    // Had the repeated text moved to the end, the oldest would now be "Gate 3" and the newest
    // "Gate 2". The checks on front and back rule that out.
    Search(L"Gate 2"); // already there: the order stays
    const std::vector<CString>& recent = m_panel.RecentSearches();
    // Ten texts are kept. "Gate 1" was the first of eleven and is gone, which leaves "Gate 2" as
    // the oldest at the front and "house" as the newest at the back.
    ASSERT_EQ(recent.size(), 10u);
    EXPECT_EQ(recent.front(), CString(L"Gate 2"));
    EXPECT_EQ(recent.back(), CString(L"house"));
    HWND box = kavo::test::FindChildById(m_panel.GetSafeHwnd(), IDC_TREE_SEARCH_BOX);
    // The drop-down list of the box must keep step with the kept texts.
    EXPECT_EQ(::SendMessage(box, CB_GETCOUNT, 0, 0), 10);
    EXPECT_EQ(m_panel.GetSearchText(), CString(L"Gate 2"));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ProbeTreePanel, LayoutPlacesTheTreeSearchBoxAndPanels)
{
    m_panel.LayoutControls(100);
    EXPECT_EQ(PlaceOf(TreeWnd()), "0,34,167,561");
    HWND box = kavo::test::FindChildById(m_panel.GetSafeHwnd(), IDC_TREE_SEARCH_BOX);
    CRect boxPlace;
    ::GetWindowRect(box, &boxPlace);
    m_panel.ScreenToClient(&boxPlace);
    EXPECT_EQ(boxPlace.left, 2);
    // The box and the button share the top edge at 576. The box ends at 2 + 142 = 144, which
    // leaves 2 pixels before the button at 146.
    EXPECT_EQ(boxPlace.top, 576);
    EXPECT_EQ(boxPlace.Width(), 142); // a combo's height follows its font, whatever it is given
    EXPECT_EQ(PlaceOf(m_panel.GetDlgItem(IDC_TREE_SEARCH)->GetSafeHwnd()), "146,576,166,595");
    // Both pages start where the tree does but reach down to 600 instead of 561. They cover the
    // strip of the search controls, which are hidden while such a page is shown.
    EXPECT_EQ(PlaceOf(m_panel.FavoriteDlg().GetSafeHwnd()), "0,34,167,600");
    EXPECT_EQ(PlaceOf(m_panel.HistoryDlg().GetSafeHwnd()), "0,34,167,600");
}

TEST_F(ProbeTreePanel, TabButtonsSwitchPagesAndPressedLooks)
{
    // Reads the window's own style bit, so the answer does not depend on whether the parent is
    // visible.
    auto visible = [](CWnd* wnd) { return (wnd->GetStyle() & WS_VISIBLE) != 0; };
    // Sends the command a button click produces, with the button's handle in lParam, so the
    // panel's command routing is tested without the mouse.
    m_panel.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TREE_TAB_FAVORITE, BN_CLICKED),
                        HandleToLParam(m_panel.GetDlgItem(IDC_TREE_TAB_FAVORITE)->GetSafeHwnd()));
    EXPECT_EQ(m_panel.GetTabMode(), 1);
    EXPECT_TRUE(visible(&m_panel.FavoriteDlg()));
    EXPECT_FALSE(visible(&m_panel.HistoryDlg()));
    EXPECT_FALSE(visible(&m_panel.Tree()));
    EXPECT_FALSE(visible(m_panel.GetDlgItem(IDC_TREE_SEARCH)));
    // The box's two search controls go with the tree and must vanish together with it.
    EXPECT_FALSE(::IsWindowVisible(kavo::test::FindChildById(m_panel.GetSafeHwnd(), IDC_TREE_SEARCH_BOX)));
    ASSERT_NE(TabButton(IDC_TREE_TAB_FAVORITE), nullptr);
    EXPECT_TRUE(TabButton(IDC_TREE_TAB_FAVORITE)->m_bChecked);
    EXPECT_FALSE(TabButton(IDC_TREE_TAB_TREE)->m_bChecked);
    EXPECT_FALSE(TabButton(IDC_TREE_TAB_HISTORY)->m_bChecked);

    // Goes straight from one page to the other, so the page being left has to be hidden and its
    // button released without a stop at the tree.
    m_panel.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TREE_TAB_HISTORY, BN_CLICKED),
                        HandleToLParam(m_panel.GetDlgItem(IDC_TREE_TAB_HISTORY)->GetSafeHwnd()));
    EXPECT_EQ(m_panel.GetTabMode(), 2);
    EXPECT_TRUE(visible(&m_panel.HistoryDlg()));
    EXPECT_FALSE(visible(&m_panel.FavoriteDlg()));
    EXPECT_TRUE(TabButton(IDC_TREE_TAB_HISTORY)->m_bChecked);
    EXPECT_FALSE(TabButton(IDC_TREE_TAB_FAVORITE)->m_bChecked);

    m_panel.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TREE_TAB_TREE, BN_CLICKED),
                        HandleToLParam(m_panel.GetDlgItem(IDC_TREE_TAB_TREE)->GetSafeHwnd()));
    EXPECT_EQ(m_panel.GetTabMode(), 0);
    EXPECT_TRUE(visible(&m_panel.Tree()));
    EXPECT_TRUE(visible(m_panel.GetDlgItem(IDC_TREE_SEARCH)));
    EXPECT_FALSE(visible(&m_panel.HistoryDlg()));
    EXPECT_TRUE(TabButton(IDC_TREE_TAB_TREE)->m_bChecked);
}

TEST_F(ProbeTreePanel, TheFillGenerationRunsFrom10To65534)
{
    // The counter is shared by the whole process and stands wherever earlier tests left it. The
    // loop ends from any start because the numbers wrap round and pass 65534 again.
    while (CurrentFillGeneration() != 65534)
        NextFillGeneration();
    m_panel.SendMessage(WM_KAVO_ORG_RELOADED);
    // After 65534 comes 10, not 0 or 65535, so code that stores a generation may count on this
    // range.
    EXPECT_EQ(m_panel.GetFillGeneration(), 10);
    m_panel.SendMessage(WM_KAVO_ORG_RELOADED);
    EXPECT_EQ(m_panel.GetFillGeneration(), 11);
}

TEST_F(ProbeTreePanel, ImagesOnVideoAndRecordingResults)
{
    tagLogicMsg opened = MakeLogicMsg(201);
    opened.SetDeviceId("D1");
    // Offset 12 carries the channel number and offset 8 the result, where 0 is success.
    opened.SetInt(12, 1);
    opened.SetInt(8, 0);
    m_panel.UpdateChannelIcon(opened);
    EXPECT_EQ(Image(Channel("D1", 1)), 3);

    // The same message gives image 3 for channel 1 and 25 for channel 2. The difference comes from
    // the recording set, which therefore has to be filled before the update.
    m_module.recording.insert({"D1", 2});
    opened.SetInt(12, 2);
    m_panel.UpdateChannelIcon(opened);
    EXPECT_EQ(Image(Channel("D1", 2)), 25);

    tagLogicMsg camera = MakeLogicMsg(201);
    camera.SetDeviceId("C1");
    camera.SetInt(12, 5); // a channel the camera does not have: the device item
    m_panel.UpdateChannelIcon(camera);
    // An IPC camera shows its state on the device item itself, so a channel without an item of its
    // own still has a place for the image.
    EXPECT_EQ(Image(DeviceItem("C1")), 15);

    m_live.channelWnd = 0;
    tagLogicMsg closed = MakeLogicMsg(203);
    closed.SetDeviceId("D1");
    closed.SetInt(12, 1);
    m_panel.OnChannelClosed(closed);
    EXPECT_EQ(Image(Channel("D1", 1)), 2);

    m_module.recording.insert({"D2", 0});
    m_panel.OnRecordStarted("D2", 0);
    // Recording without a picture gives 24, not the 25 seen above, and the device item changes
    // along with its channel.
    EXPECT_EQ(Image(Channel("D2", 0)), 24);
    EXPECT_EQ(Image(DeviceItem("D2")), 32);
    m_module.recording.erase({"D2", 0});
    m_panel.OnRecordStopped("D2", 0);
    EXPECT_EQ(Image(Channel("D2", 0)), 2);
    // Channel 0 was the one channel of D2 that recorded, so the device falls back to its plain
    // image as well.
    EXPECT_EQ(Image(DeviceItem("D2")), 0);
}

TEST_F(ProbeTreePanel, SelectChannelAndOpenByNumber)
{
    m_panel.LayoutControls(-400); // a tree one row high, so that any item can come to the top
    m_panel.SelectChannelItem("D2", 1);
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), Channel("D2", 1));
    EXPECT_EQ(m_panel.Tree().GetFirstVisibleItem(), Channel("D2", 1));
    // D2 has no channel 9. The device item is selected instead, so the selection still lands close
    // to what was asked for.
    m_panel.SelectChannelItem("D2", 9);
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), DeviceItem("D2"));

    m_panel.OpenChannelByNumber(31); // the channel id of D2's channel 0
    // A number that no channel has opens nothing, so the one job below belongs to 31.
    m_panel.OpenChannelByNumber(-1);
    EXPECT_EQ(Opened(), (std::vector<std::pair<std::string, int>>{{"D2/0", 0}}));
}

TEST_F(ProbeTreePanel, RefreshMessagesForOneOrEveryDeviceAndServer)
{
    HTREEITEM d1 = DeviceItem("D1");
    // Opened first, so that the collapse checked below can be seen.
    m_panel.Tree().Expand(d1, TVE_EXPAND);
    m_module.deviceStates["D1"] = 0;
    const char* id = "D1";
    // The id travels as a bare pointer in wParam. That works because SendMessage returns after the
    // panel has handled it; a posted message would need memory that lives longer.
    m_panel.SendMessage(WM_KAVO_DEVICE_STATE, reinterpret_cast<WPARAM>(id));
    EXPECT_EQ(Image(d1), 1);
    EXPECT_FALSE(m_panel.Tree().GetItemState(d1, TVIS_EXPANDED) & TVIS_EXPANDED);

    m_module.deviceStates["C1"] = 0;
    m_module.deviceStates["D2"] = 0;
    // Without an id the message covers all devices. An offline camera shows 16 and an offline
    // recorder 1.
    m_panel.SendMessage(WM_KAVO_ALL_DEVICE_STATES);
    EXPECT_EQ(Image(DeviceItem("C1")), 16);
    EXPECT_EQ(Image(DeviceItem("D2")), 1);

    m_module.serverStates["12"] = {0, 0};
    const char* server = "12";
    // Servers are refreshed by a message of their own, again with one id or for all of them.
    m_panel.SendMessage(WM_KAVO_DEVICE_UPDATED, reinterpret_cast<WPARAM>(server));
    EXPECT_EQ(Image(m_panel.Tree().FindItemById(5, "12")), 18);
    m_module.serverStates["S-1"] = {0, 0};
    m_panel.SendMessage(WM_KAVO_ALL_DEVICES_UPDATED);
    EXPECT_EQ(Image(m_panel.Tree().FindItemById(5, "S-1")), 18);
    // The first number is still 0, a successful question, and the second is 1 for online. The
    // image returns to 17, so the refresh works in both directions.
    m_module.serverStates["12"] = {0, 1};
    m_panel.SendMessage(WM_KAVO_ALL_DEVICES_UPDATED);
    EXPECT_EQ(Image(m_panel.Tree().FindItemById(5, "12")), 17);
}

TEST_F(ProbeTreePanel, EnterSearchesAndEscLeavesFullScreen)
{
    CFrameWndStub frame;
    m_context->SetWindow(SLOT_MAIN_FRAME, &frame);
    m_panel.SetSearchText(L"lobby");
    HWND box = kavo::test::FindChildById(m_panel.GetSafeHwnd(), IDC_TREE_SEARCH_BOX);
    // Keys typed into an editable combo box go to its inner edit window, so Enter is sent there.
    // The box itself is the fallback when no such child is found.
    HWND edit = kavo::test::FindChildByClass(box, L"Edit");
    ::SetFocus(edit ? edit : box);
    kavo::test::PressKey(edit ? edit : box, VK_RETURN);
    kavo::test::PumpEvents();
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), DeviceItem("C1")) << "Enter runs the search";
    EXPECT_GT(m_live.popupHides, 0) << "the pop-up window is hidden first";

    frame.full = true;
    // The key goes to the tree, not to the panel, so Esc must be caught whichever child has the
    // focus.
    kavo::test::PressKey(TreeWnd(), VK_ESCAPE);
    kavo::test::PumpEvents();
    EXPECT_EQ(frame.leaves, 1);
    EXPECT_TRUE(::IsWindow(m_panel.GetSafeHwnd()));
    // A dialog closes on Esc by default, so the panel has to swallow the key after leaving full
    // screen.
    EXPECT_TRUE(m_panel.IsWindowVisible()) << "Esc does not end the panel";
    // The frame is a local variable and ends with this test, so its pointer must leave the slot
    // first. The checks above do not return early, which keeps this line reachable.
    m_context->SetWindow(SLOT_MAIN_FRAME, nullptr);
}

TEST_F(ProbeTreePanel, AnOrganisationChangeRefillsTheTreeAndItsSearchIndex)
{
    CRoutedEvents events(*m_context, [this] { return Directory().Reload(); });
    // The next reload builds the organisation from here: the usual world plus one department with
    // one device.
    m_module.fill = [](IFLXmlNode* root) {
        CTreeWorldBuilder b(root);
        PanelWorld(b);
        IFLXmlNode* annex = b.Department(nullptr, 9, "Annex");
        b.Device(annex, "Z1", "Zed", 1, 91);
    };
    const int generation = m_panel.GetFillGeneration();
    // Event 402 takes the whole path: the organisation is reloaded by the function given to the
    // router, then the panel refills its tree.
    events.Report(402);
    ASSERT_TRUE(DeviceItem("Z1")) << "the tree is refilled from the reloaded organisation";
    // Compared with the value from before and not with a fixed number, since the counter depends
    // on the tests that ran earlier.
    EXPECT_NE(m_panel.GetFillGeneration(), generation);
    Search(L"zed");
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), DeviceItem("Z1")) << "the search index covers the refilled tree";
    EXPECT_TRUE(Boxes().empty());
}
