/*
 * Drives a real device tree panel through its handlers and window messages, and checks the outcome
 * in queued video jobs, message boxes, item images, selection and drag state. Most tests walk a
 * table of cases: a row sets the fake module's states, entries and recordings or the rights held
 * in the directory, triggers the panel, and compares the result. Rows of one test share the same
 * panel, module and job list, so what an earlier row left is reset, or job counts are taken
 * relative to a starting value. Where images are compared after a recording or open result, the
 * tree is first refilled by the reload message and the inputs are changed after that, so the image
 * seen is the handler's and not the fill's.
 */
#include "organisation/tests/DeviceTreePanelFixture.h"
#include "organisation/tests/TreeTestWorld.h"
#include "organisation/tree/SearchDlg.h"
#include "organisation/tree/TreeImages.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Menu.h"
#include "platform/win/SysMetrics.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// The device tree panel's opens, expansion, drag, search, refresh messages
// and result images, by each input.

namespace {

// ---- The panel: opening an IPC camera depends on which stream plays ----
TEST_F(DeviceTreePanel, CameraOpensUnlessItsMainStreamPlays)
{
    struct Case
    {
        int state;
        int mask;
        size_t jobs;
    };
    // Only state 1 together with bit 1 of the mask holds the open back. Mask 3 contains that bit
    // (3 & 1 = 1) and queues nothing, masks 2 and 4 do not contain it, and state 2 queues a job
    // even with mask 1.
    const Case cases[] = {{1, 1, 0}, {1, 2, 1}, {1, 4, 1}, {1, 3, 0}, {2, 1, 1}};
    for (const Case& c : cases) {
        // An earlier row may have opened the camera, so the module's tables and the selected pane
        // are put back before the next entry is planted; otherwise a row's count could depend on
        // its predecessor.
        m_module.channels.clear();
        m_module.windows.clear();
        m_module.channels[{"C1", 0}].push_back(CFakeDorvan::Entry("C1", 0, 777, c.state, c.mask));
        m_live.selected = 0;
        // The job list is not emptied between rows, so only the growth counts.
        const size_t before = Jobs().size();
        m_panel.OpenItem(DeviceItem("C1"));
        EXPECT_EQ(Jobs().size() - before, c.jobs) << "state " << c.state << " mask " << c.mask;
    }
}

// The device state must be exactly 1 to open; the menu's gate is any non-zero state.
TEST_F(DeviceTreePanel, DeviceStateTwoRefusesOpensButOpensTheMenu)
{
    m_panel.Tree().Expand(DeviceItem("D1"), TVE_EXPAND);
    // State 2 tells the two checks apart: it fails a test for exactly 1 but passes a test for
    // non-zero.
    m_module.deviceStates["D1"] = 2;
    m_module.deviceStates["C1"] = 2;
    m_panel.OpenItem(Channel("D1", 0));
    m_panel.OpenItem(DeviceItem("C1"));
    EXPECT_TRUE(Jobs().empty());
    ASSERT_EQ(m_boxes.MessageBoxes().size(), 2U);
    EXPECT_EQ(m_boxes.MessageBoxes()[0].text, CString(L"Device discon or no right"));
    EXPECT_EQ(m_boxes.MessageBoxes()[1].text, CString(L"Device discon or no right"));
    m_panel.Tree().SelectItem(Channel("D1", 0));
    // The sub-stream command is refused as well, but silently: the box count stays at the two from
    // the opens above.
    m_panel.OnPlayBySub();
    EXPECT_TRUE(Jobs().empty());
    EXPECT_EQ(m_boxes.MessageBoxes().size(), 2U);

    for (const char* id : {"D1", "C1"}) {
        // The answer object is built anew for each item, so its menu count covers this one call.
        // The recorder is asked through a channel item and the camera through its device item,
        // which reach the menu by different node kinds.
        kavo::test::CScopedMenuAnswer menu(0u);
        m_panel.ShowTreeMenu(std::string(id) == "D1" ? Channel("D1", 0) : DeviceItem("C1"), CPoint(20, 20));
        kavo::test::PumpEvents();
        EXPECT_EQ(menu.Menus().size(), 1U) << id;
    }

    // The notification is built by hand and sent straight to the panel, so the handler's answer
    // can be read directly. For TVN_ITEMEXPANDING a non-zero result forbids the expansion, so 0
    // here means that state 2 is enough to expand.
    NMTREEVIEW note{};
    note.hdr.hwndFrom = m_panel.Tree().GetSafeHwnd();
    note.hdr.idFrom = IDC_DEVICE_TREE;
    note.hdr.code = TVN_ITEMEXPANDING;
    note.itemNew.hItem = DeviceItem("D1");
    EXPECT_EQ(m_panel.SendMessage(WM_NOTIFY, IDC_DEVICE_TREE, reinterpret_cast<LPARAM>(&note)), 0);
}

// Sub-stream open: stream 1 into the target, with the job fields of a double-click.
TEST_F(DeviceTreePanel, PlayBySubQueuesTheSubStream)
{
    m_panel.Tree().Expand(DeviceItem("D1"), TVE_EXPAND);
    m_live.selected = 1;
    m_panel.Tree().SelectItem(Channel("D1", 2));
    m_panel.OnPlayBySub();
    ASSERT_EQ(Jobs().size(), 1U);
    const tagVideoRequest job = Jobs()[0];
    EXPECT_EQ(job.kind, 1);
    EXPECT_EQ(job.phase, 1);
    EXPECT_EQ(job.priority, 1);
    EXPECT_EQ(job.windowKey, CFakeLiveView::Pane(1));
    EXPECT_EQ(std::string(job.deviceId), "D1");
    EXPECT_EQ(job.channel, 2);
    EXPECT_EQ(job.stream, 1);
    // The job went to pane 1, which was selected when the command ran; the selection then moved on
    // to pane 2. The window key must therefore be taken before the step.
    EXPECT_EQ(m_live.selected, 2);
}

// Expanding a server: its state and its listing right.
TEST_F(DeviceTreePanel, ServerExpansionNeedsStateAndListing)
{
    struct Case
    {
        int result, state;
        int listed;
        LRESULT refused;
    };
    // Any non-zero state tried here lets the server expand (1 and 2), while state 0 is refused.
    // With state 1 the missing listing right alone is enough for a refusal, which shows as result
    // 1.
    const Case cases[] = {{0, 1, 1, 0}, {0, 2, 1, 0}, {0, 0, 1, 1}, {0, 1, 0, 1}};
    CFLServer* server = Directory().FindServer("12");
    ASSERT_TRUE(server);
    for (const Case& c : cases) {
        m_module.serverStates["12"] = {c.result, c.state};
        // The right is changed in the directory object itself and the tree is not refilled between
        // rows, so the panel has to read state and right at the moment of the notification.
        server->rights.serverListed = c.listed;
        NMTREEVIEW note{};
        note.hdr.hwndFrom = m_panel.Tree().GetSafeHwnd();
        note.hdr.idFrom = IDC_DEVICE_TREE;
        note.hdr.code = TVN_ITEMEXPANDING;
        note.itemNew.hItem = m_panel.Tree().FindItemById(FL_NODE_SERVER, "12");
        EXPECT_EQ(m_panel.SendMessage(WM_NOTIFY, IDC_DEVICE_TREE, reinterpret_cast<LPARAM>(&note)), c.refused)
            << "state " << c.state << " listed " << c.listed;
    }
}

// ---- The search dialog: the ticked kinds ----
TEST_F(DeviceTreePanel, SearchDialogKindsDecideTheHits)
{
    CSearchDLg dialog;
    ASSERT_TRUE(dialog.Create(CSearchDLg::IDD, &m_parent));
    dialog.SetTree(&m_panel.Tree());
    const HTREEITEM d1 = DeviceItem("D1");
    const HTREEITEM d2 = DeviceItem("D2");
    const HTREEITEM c1 = DeviceItem("C1");
    // The list is filled by hand with one entry per kind, and all three texts contain "x-". The
    // ticked kinds alone therefore decide which entry is hit.
    dialog.SearchList() = {{tagSearchItem::KIND_ID, d1, L"x-1"},
                           {tagSearchItem::KIND_NAME, d2, L"x-2"},
                           {tagSearchItem::KIND_ADDRESS, c1, L"x-3"}};
    m_parent.ShowWindow(SW_SHOW);
    dialog.ShowWindow(SW_SHOW);
    auto click = [&](int id) {
        kavo::test::Click(dialog.GetDlgItem(id)->GetSafeHwnd());
        kavo::test::PumpEvents();
    };
    dialog.SetDlgItemText(IDC_SEARCH_TEXT, L"x-");
    click(IDC_SEARCH_FIND_NEXT);   // Name only
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), d2);
    // With a single matching entry the search wraps round and lands on it again instead of
    // reporting a miss.
    click(IDC_SEARCH_FIND_NEXT);
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), d2);
    click(IDC_SEARCH_BY_NAME);   // none
    click(IDC_SEARCH_BY_IP);     // IP only
    click(IDC_SEARCH_FIND_NEXT);
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), c1);
    // The hits now run d1, c1, d1: the name entry between them is passed over, and after the last
    // entry the search starts again from the first.
    click(IDC_SEARCH_BY_ID);     // ID and IP
    click(IDC_SEARCH_FIND_NEXT);
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), d1);
    click(IDC_SEARCH_FIND_NEXT);
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), c1);
    click(IDC_SEARCH_FIND_NEXT);
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), d1);
    // The match is case-sensitive, so "X-" finds none of the "x-" texts. The single box belongs to
    // this miss, which also shows that the finds before it raised none.
    dialog.SetDlgItemText(IDC_SEARCH_TEXT, L"X-");
    click(IDC_SEARCH_FIND_NEXT);
    EXPECT_EQ(Boxes().size(), 1U);
    dialog.DestroyWindow();
}

// ---- The panel's refresh messages: stream mask 5, one or all items ----
TEST_F(DeviceTreePanel, PanelRefreshMessagesPassStreamMaskFive)
{
    struct Case
    {
        int entryMask;
        int image;
    };
    // Mask 5 is 1 | 4, and an entry counts when it shares a bit with it: 1 & 5 and 4 & 5 are
    // non-zero and give image 15, while 2 & 5 and 8 & 5 are zero and give 14.
    const Case cases[] = {{1, 15}, {4, 15}, {2, 14}, {8, 14}};
    for (const bool all : {false, true}) {
        for (const Case& c : cases) {
            m_module.channels.clear();
            m_module.channels[{"C1", 0}].push_back(CFakeDorvan::Entry("C1", 0, 777, 1, c.entryMask));
            if (all)
                m_panel.SendMessage(WM_KAVO_ALL_DEVICE_STATES);
            else
                m_panel.SendMessage(WM_KAVO_DEVICE_STATE, reinterpret_cast<WPARAM>("C1"));
            EXPECT_EQ(Image(DeviceItem("C1")), c.image) << (all ? "all" : "one") << " entry mask " << c.entryMask;
        }
    }
    // The fill itself passes the same mask.
    m_module.channels.clear();
    m_module.channels[{"C1", 0}].push_back(CFakeDorvan::Entry("C1", 0, 777, 1, 2));
    m_panel.SendMessage(WM_KAVO_ORG_RELOADED);
    EXPECT_EQ(Image(DeviceItem("C1")), 14);
    // Setting the entry's priority field to 1 is enough to turn the image on the next fill, since
    // 1 & 5 is non-zero.
    m_module.channels[{"C1", 0}][0].priority = 1;
    m_panel.SendMessage(WM_KAVO_ORG_RELOADED);
    EXPECT_EQ(Image(DeviceItem("C1")), 15);
}

// A server item shows image 17 while its state is reported as 1 and 18 once it is reported as 0.
// The message for one server names it by id; the message for all servers carries no id and must
// still reach it.
TEST_F(DeviceTreePanel, PanelServerRefreshMessages)
{
    const HTREEITEM server = m_panel.Tree().FindItemById(FL_NODE_SERVER, "12");
    ASSERT_TRUE(server);
    EXPECT_EQ(Image(server), 17);
    m_module.serverStates["12"] = {0, 0};
    // The message carries a bare pointer to the id text. That works because SendMessage returns
    // only after the panel has handled it; a posted message would need the text to outlive the
    // call.
    m_panel.SendMessage(WM_KAVO_DEVICE_UPDATED, reinterpret_cast<WPARAM>("12"));
    EXPECT_EQ(Image(server), 18);
    m_module.serverStates["12"] = {0, 1};
    m_panel.SendMessage(WM_KAVO_ALL_DEVICES_UPDATED);
    EXPECT_EQ(Image(server), 17);
    // State 0 leads to image 18 only when the query's result is 0. With result 1 the item goes on
    // showing 17.
    m_module.serverStates["12"] = {1, 0};
    m_panel.SendMessage(WM_KAVO_DEVICE_UPDATED, reinterpret_cast<WPARAM>("12"));
    EXPECT_EQ(Image(server), 17);
}

// ---- The search index: departments, devices and channels by name ----
TEST_F(DeviceTreePanel, SearchIndexHoldsNamedKindsOnly)
{
    std::vector<std::pair<int, CString>> entries;
    for (const tagSearchItem& item : m_panel.SearchIndex())
        entries.emplace_back(item.kind, item.text);
    // The order is compared too. "Gate house" stands before "Lobby cam" although the camera was
    // added to the world first, and the channels of "Edge" stand before those of "VMS".
    const std::vector<std::pair<int, CString>> expected = {
        {2, L"HQ"},     {2, L"Gate"},        {2, L"Gate 1"},      {2, L"Gate 2"}, {2, L"Gate 3"},
        {2, L"Gate house"}, {2, L"Gate house 1"}, {2, L"Gate house 2"}, {2, L"Lobby cam"}, {2, L"Lobby cam 1"},
        // Channels of servers are channel nodes too; the servers themselves are not indexed.
        {2, L"Edge out 0"}, {2, L"VMS out 0"}, {2, L"VMS out 1"}};
    EXPECT_EQ(entries, expected);
}

// ---- Control-keyboard open by number: the channel index, then the device index ----
TEST_F(DeviceTreePanel, OpenByNumberLooksUpChannelsThenDevices)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        // The recorder's channels are numbered from 11, so channel 0 is 11 and channel 1 is 12.
        // The camera with id "11" collides with the first of them on purpose.
        b.Device(hq, "D1", "Rec", 2, 11);
        b.Device(hq, "50", "Cam", 1, 60, "IPC");
        b.Device(hq, "11", "Shadow", 1, 70, "IPC");
    });
    m_panel.SendMessage(WM_KAVO_ORG_RELOADED);
    struct Case
    {
        int number;
        std::string device;
        int channel;
    };
    // 12 is found as a channel number (11 + 1). 50 is no channel number, the cameras having 60 and
    // 70, so it falls through to the device with id "50". 11 fits both a channel and a device id,
    // and the channel wins. -1 and 99 fit neither and must queue nothing.
    const Case cases[] = {{12, "D1", 1}, {50, "50", 0}, {11, "D1", 0}, {-1, "", -1}, {99, "", -1}};
    for (const Case& c : cases) {
        m_module.channels.clear();
        m_module.windows.clear();
        m_live.selected = 0;
        const size_t before = Jobs().size();
        m_panel.OpenChannelByNumber(c.number);
        const auto jobs = Jobs();
        if (c.device.empty()) {
            EXPECT_EQ(jobs.size(), before) << c.number;
            continue;
        }
        ASSERT_EQ(jobs.size(), before + 1) << c.number;
        EXPECT_EQ(std::string(jobs.back().deviceId), c.device) << c.number;
        EXPECT_EQ(jobs.back().channel, c.channel) << c.number;
    }
}

// ---- The bottom bar's inputs: a running task, full screen, the map shown ----
class CBottomBarDouble : public CWnd, public IBottomToolTreeTarget
{
public:
    bool task = false;
    bool fullScreen = false;
    int playbacks = 0;
    // Counts the requests to open the map, so a test can tell a repeated request from a single
    // one.
    int maps = 0;
    bool HasRunningTask() override { return task; }
    bool IsFullScreen() const override { return fullScreen; }
    bool OpenPlaybackPage() override
    {
        ++playbacks;
        return true;
    }
    bool OpenElectricMap() override
    {
        ++maps;
        return true;
    }
};

// Adds a bottom bar to the panel's context, for the rules that depend on a running task, on full
// screen or on the map. The base set-up has to run first, because it prepares the context and the
// tree used here.
class PanelWithBottomBar : public DeviceTreePanel
{
protected:
    void SetUp() override
    {
        DeviceTreePanel::SetUp();
        m_context->SetWindow(SLOT_BOTTOM_TOOL, &m_bottom);
        m_panel.Tree().Expand(DeviceItem("D1"), TVE_EXPAND);
    }
    void TearDown() override
    {
        // The bar belongs to this derived class and is destroyed before the base's panel, so the
        // context must stop pointing at it before the rest is taken down.
        m_context->SetWindow(SLOT_BOTTOM_TOOL, nullptr);
        DeviceTreePanel::TearDown();
    }
    CBottomBarDouble m_bottom;
};

TEST_F(PanelWithBottomBar, RunningTaskStepsDoubleClicksAndSubStreamsButDropsAlwaysSkip)
{
    // Pane 0 has the same mode in both rows, so the running-task flag is the only input that
    // differs. Key 100 is the selected pane 0 and 101 the one after it.
    m_live.modes = {{0, 2}};
    struct Case
    {
        bool task;
        int doubleClickPane, subStreamPane, dropPane;
    };
    const Case cases[] = {{false, 100, 100, 101}, {true, 101, 101, 101}};
    for (const Case& c : cases) {
        m_bottom.task = c.task;
        m_live.selected = 0;
        m_panel.OpenItem(Channel("D1", 0));
        // An open can move the selection, so it is set back to pane 0 before each of the three
        // ways of opening; otherwise the second would start from wherever the first ended.
        m_live.selected = 0;
        m_panel.Tree().SelectItem(Channel("D1", 1));
        m_panel.OnPlayBySub();
        m_live.selected = 0;
        m_panel.OpenItemInWindows(Channel("D1", 2));
        const auto jobs = Jobs();
        // Jobs pile up over the rows, so this row's three are the last ones, in the order
        // double-click, sub-stream, drop. The assertion also keeps n - 3 from wrapping round, as n
        // is unsigned.
        ASSERT_GE(jobs.size(), 3U);
        const size_t n = jobs.size();
        EXPECT_EQ(jobs[n - 3].windowKey, c.doubleClickPane) << "task " << c.task;
        EXPECT_EQ(jobs[n - 2].windowKey, c.subStreamPane) << "task " << c.task;
        EXPECT_EQ(jobs[n - 1].windowKey, c.dropPane) << "task " << c.task;
    }
}

// At first the map object has no window at all, which counts as hidden, so the bottom bar is asked
// to open it. Once a visible window exists, a second command leaves the count at 1.
TEST_F(PanelWithBottomBar, MapIsShownOnlyWhenHidden)
{
    m_panel.Tree().SelectItem(DeviceItem("C1"));
    m_panel.OnGoToEMap();
    EXPECT_EQ(m_bottom.maps, 1);
    ASSERT_TRUE(m_map.CreateEx(0, AfxRegisterWndClass(0), L"map", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
    m_panel.OnGoToEMap();
    EXPECT_EQ(m_bottom.maps, 1);
    // The fixture's tear-down does not destroy the map's window, so the test that created it does.
    m_map.DestroyWindow();
}

TEST_F(PanelWithBottomBar, ChooserCentresOverTheScreenInFullScreen)
{
    ASSERT_TRUE(m_live.CreateEx(0, AfxRegisterWndClass(0), L"live", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    const CPoint screenCentre(GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2);
    struct Case
    {
        bool liveFull, bottomFull;
        CPoint centre;
    };
    // The live window spans 200 by 100, so its centre is (100, 50). Full screen reported by either
    // the live view or the bottom bar is enough to centre on the screen instead.
    const Case cases[] = {{false, false, CPoint(100, 50)}, {true, false, screenCentre}, {false, true, screenCentre}};
    for (const Case& c : cases) {
        m_live.fullScreen = c.liveFull;
        m_bottom.fullScreen = c.bottomFull;
        m_panel.Tree().SelectItem(Channel("D1", 0));
        m_panel.OnAddToFavorite();
        CRect rect;
        m_panel.FolderChooser().GetWindowRect(&rect);
        EXPECT_TRUE(m_panel.FolderChooser().IsWindowVisible());
        // One pixel of tolerance covers the halving of odd sizes in whole numbers.
        EXPECT_LE(std::abs(rect.CenterPoint().x - c.centre.x), 1) << c.liveFull << c.bottomFull;
        EXPECT_LE(std::abs(rect.CenterPoint().y - c.centre.y), 1) << c.liveFull << c.bottomFull;
        // Hidden again so that the visibility check of the next row proves a new showing.
        m_panel.FolderChooser().ShowWindow(SW_HIDE);
    }
    m_live.DestroyWindow();
}

// ---- Expanding a channel item: its device's state and the channel's right ----
TEST_F(DeviceTreePanel, ChannelExpansionNeedsDeviceStateAndChannelRight)
{
    m_panel.Tree().Expand(DeviceItem("D1"), TVE_EXPAND);
    CFLDevice* recorder = Directory().FindDevice("D1");
    struct Case
    {
        int state;
        BYTE right;
        LRESULT refused;
    };
    // State 2 is accepted just like 1, so any non-zero value tried here will do. State 0 or a
    // missing right refuses the expansion on its own. The right is that of index 1, the channel
    // whose item is expanded below.
    const Case cases[] = {{1, 1, 0}, {2, 1, 0}, {0, 1, 1}, {1, 0, 1}};
    for (const Case& c : cases) {
        m_module.deviceStates["D1"] = c.state;
        recorder->rights.channelLiveView[1] = c.right;
        NMTREEVIEW note{};
        note.hdr.hwndFrom = m_panel.Tree().GetSafeHwnd();
        note.hdr.idFrom = IDC_DEVICE_TREE;
        note.hdr.code = TVN_ITEMEXPANDING;
        note.itemNew.hItem = Channel("D1", 1);
        EXPECT_EQ(m_panel.SendMessage(WM_NOTIFY, IDC_DEVICE_TREE, reinterpret_cast<LPARAM>(&note)), c.refused)
            << "state " << c.state << " right " << int(c.right);
    }
}

// ---- Dragging: which kinds may be dragged ----
TEST_F(DeviceTreePanel, OnlyDepartmentsDevicesAndChannelsCanBeDragged)
{
    m_panel.Tree().Expand(DeviceItem("D1"), TVE_EXPAND);
    m_panel.Tree().Expand(m_panel.Tree().FindItemById(FL_NODE_SERVER, "12"), TVE_EXPAND);
    const HTREEITEM server = m_panel.Tree().FindItemById(FL_NODE_SERVER, "12");
    struct Case
    {
        const char* what;
        HTREEITEM item;
        bool drags;
    };
    // A channel below a server may be dragged although the server itself may not: the node's own
    // kind decides, not its parent's.
    const Case cases[] = {{"department", m_panel.Tree().GetRootItem(), true},
                          {"device", DeviceItem("D1"), true},
                          {"channel", Channel("D1", 1), true},
                          {"server", server, false},
                          {"server channel", m_panel.Tree().GetChildItem(server), true}};
    for (const Case& c : cases) {
        m_panel.BeginDrag(c.item, CPoint(5, 5));
        EXPECT_EQ(m_panel.IsDragging(), c.drags) << c.what;
        // The drop falls on no pane, so the drag must end without a target. For the server row no
        // drag was started, and EndDrag has to cope with that too.
        m_live.windowAtPoint = -1;
        m_panel.EndDrag(CPoint(5, 5));
        EXPECT_FALSE(m_panel.IsDragging()) << c.what;
    }
}

// ---- Icons on results: the inputs of each result handler ----
TEST_F(DeviceTreePanel, OpenResultImageByStateRecordingAndChannelNode)
{
    m_panel.Tree().Expand(DeviceItem("D1"), TVE_EXPAND);
    struct Case
    {
        const char* device;
        int channel;
        int state;
        bool recording;
        bool onDevice;   // the device item takes the image (no such channel node)
        int image;
    };
    // D1 has channels 0 to 2 and C1 only channel 0, so channels 9 and 5 have no node and the
    // result goes to the device item. For a listed channel, recording turns image 3 into 25, and
    // state 0 gives 2.
    const Case cases[] = {
        {"D1", 1, 1, false, false, 3}, {"D1", 1, 1, true, false, 25}, {"D1", 1, 0, false, false, 2},
        {"D1", 9, 1, false, true, 0},  {"C1", 5, 1, false, true, 15}, {"C1", 5, 0, false, true, 16},
    };
    for (const Case& c : cases) {
        m_panel.SendMessage(WM_KAVO_ORG_RELOADED);
        // Set after the refill, so the image can only have come from UpdateChannelIcon.
        m_module.deviceStates[c.device] = c.state;
        m_module.recording.clear();
        if (c.recording)
            m_module.recording.insert({c.device, c.channel});
        tagLogicMsg event = MakeLogicMsg(DORVAN_OPEN_VIDEO);
        // These stay zero in every row; the channel travels in arg2.
        event.result = event.arg1 = 0;
        event.arg2 = c.channel;
        event.SetDeviceId(c.device);
        m_panel.UpdateChannelIcon(event);
        const HTREEITEM item = c.onDevice ? DeviceItem(c.device) : Channel(c.device, c.channel);
        EXPECT_EQ(Image(item), c.image) << c.device << " " << c.channel << " state " << c.state << " rec "
                                        << c.recording;
        m_module.deviceStates.clear();
    }
}

// A channel that starts recording shows 25 if its first entry has state 1, and 24 otherwise. The
// rows {2, 1} and {0, 1} show that a later entry with state 1 is not considered. The recorder's
// own item shows 32 either way.
TEST_F(DeviceTreePanel, RecordStartTakesThePlayStateOfTheFirstEntry)
{
    m_panel.Tree().Expand(DeviceItem("D1"), TVE_EXPAND);
    struct Case
    {
        std::vector<int> states;
        int channelImage, deviceImage;
    };
    const Case cases[] = {{{}, 24, 32}, {{1}, 25, 32}, {{2, 1}, 24, 32}, {{0, 1}, 24, 32}};
    for (const Case& c : cases) {
        m_panel.SendMessage(WM_KAVO_ORG_RELOADED);
        m_module.channels.clear();
        for (const int state : c.states)
            m_module.channels[{"D1", 1}].push_back(CFakeDorvan::Entry("D1", 1, 500, state, 1));
        m_panel.OnRecordStarted("D1", 1);
        EXPECT_EQ(Image(Channel("D1", 1)), c.channelImage) << c.states.size();
        EXPECT_EQ(Image(DeviceItem("D1")), c.deviceImage) << c.states.size();
    }
    // A channel the tree does not list: only the device item (an IPC camera: kind 1).
    m_module.channels.clear();
    m_panel.OnRecordStarted("C1", 7);
    EXPECT_EQ(Image(DeviceItem("C1")), 22);
}

TEST_F(DeviceTreePanel, RecordStopDependsOnStateAndOtherRecordingChannels)
{
    m_panel.Tree().Expand(DeviceItem("D1"), TVE_EXPAND);
    struct Case
    {
        const char* what;
        int state;
        std::set<std::pair<std::string, int>> stillRecording;
        BYTE liveViewOfChannel0;
        int channelImage, deviceImage;
    };
    // Images 24 and 32 are those left by the start, so they mean that the stop changed nothing. In
    // the last two rows the stopped channel goes to 2 both times, but the device keeps 32 only if
    // the other recording channel has the live view right.
    const Case cases[] = {
        {"all stopped", 1, {}, 1, 2, 0},
        {"offline: nothing changes", 0, {}, 1, 24, 32},
        {"the channel still records: nothing changes", 1, {{"D1", 1}}, 1, 24, 32},
        {"another live channel records", 1, {{"D1", 0}}, 1, 2, 32},
        {"another channel without live view records", 1, {{"D1", 0}}, 0, 2, 0},
    };
    CFLDevice* recorder = Directory().FindDevice("D1");
    for (const Case& c : cases) {
        m_panel.SendMessage(WM_KAVO_ORG_RELOADED);
        // Each row begins from a running recording, and the assertion makes sure of it; without it
        // the "nothing changes" rows would prove nothing.
        m_module.recording = {{"D1", 1}};
        m_panel.OnRecordStarted("D1", 1);
        ASSERT_EQ(Image(Channel("D1", 1)), 24);
        // From here on the module describes the moment of the stop, which is what OnRecordStopped
        // has to judge by.
        m_module.recording = c.stillRecording;
        m_module.deviceStates["D1"] = c.state;
        recorder->rights.channelLiveView[0] = c.liveViewOfChannel0;
        m_panel.OnRecordStopped("D1", 1);
        EXPECT_EQ(Image(Channel("D1", 1)), c.channelImage) << c.what;
        EXPECT_EQ(Image(DeviceItem("D1")), c.deviceImage) << c.what;
        m_module.deviceStates.clear();
        // The right lives in the directory, which is not rebuilt between rows, so it is put back
        // by hand.
        recorder->rights.channelLiveView[0] = 1;
    }
}

} // namespace
