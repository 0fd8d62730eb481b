/*
 * Drives the device tree by changing its inputs one at a time, often from tables of cases, and
 * compares the lines, images, expansion states, queued jobs and menus with fixed expectations. A
 * test describes an organisation in Build, sets states, play entries and rights in the fakes or on
 * the nodes, then fills or refreshes the tree and reads it back. A changed input shows once a
 * fill, a refresh or a panel message has run. Tests without a tree question the directory and the
 * node model directly. Cases share a world, so loops undo or overwrite earlier changes.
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

// Each input of the device tree's filling, refresh, panel and menu, changed
// alone, with the outcome it must have.

namespace {

using Lines = std::vector<std::string>;

// Takes away the three device-wide rights and the three rights of the 32 channels. A case then
// grants one right back and can be sure that this one got the item listed. The listed flag is left
// alone.
void ClearDeviceRights(IFLDevice* device)
{
    CFLRights& r = device->rights;
    r.liveViewRight = r.playbackRight = r.thirdRight = 0;
    for (int n = 0; n < 32; ++n)
        r.channelLiveView[n] = r.channelPlayback[n] = r.channelThirdRight[n] = 0;
}

// ---- Fill mode: which devices and channels a window's tree lists ----
TEST_F(TreeFixture, ProbeL03ModeDecidesWhichDevicesAndChannelsAreListed)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        IFLDevice* rec = b.Device(hq, "D1", "Rec", 4, 11);
        ClearDeviceRights(rec);
        // One right per channel or camera: channel 0 has live view, 1 playback, 2 the third right
        // and 3 none, and the three cameras have one device-wide right apiece. A line in the
        // result thus points to the right that admitted it.
        rec->rights.channelLiveView[0] = 1;
        rec->rights.channelPlayback[1] = 1;
        rec->rights.channelThirdRight[2] = 1;
        IFLDevice* lv = b.Device(hq, "C1", "Cam LV", 0, 0, "IPC");
        ClearDeviceRights(lv);
        lv->rights.liveViewRight = 1;
        IFLDevice* pb = b.Device(hq, "C2", "Cam PB", 0, 0, "IPC");
        ClearDeviceRights(pb);
        pb->rights.playbackRight = 1;
        IFLDevice* third = b.Device(hq, "C3", "Cam 3rd", 0, 0, "IPC");
        ClearDeviceRights(third);
        third->rights.thirdRight = 1;
        IFLXmlNode* side = b.Department(nullptr, 2, "Side");
        IFLDevice* wall = b.Device(side, "D2", "Wall", 2, 21);
        ClearDeviceRights(wall);
        wall->rights.channelLiveView[0] = 1;
    });
    // What modes 2 and 16 list: whatever has one of the three rights, so Rec 4 is left out.
    // Devices come in name order, not in the order of building; Cam 3rd was added after the other
    // cameras.
    const Lines allRights = {"HQ", "  Cam 3rd", "  Cam LV", "  Cam PB", "  Rec", "    Rec 1", "    Rec 2",
                             "    Rec 3", "Side", "  Wall", "    Wall 1"};
    struct Case
    {
        int mode;
        Lines lines;
    };
    // Mode 1 goes by live view and mode 4 asks for no right, so Rec 4 and Wall 2 appear too. Mode
    // 8 admits a device by playback: Wall has none and goes. Under an admitted device a channel
    // with another right is still shown, hence Rec 1 and Rec 3.
    const Case cases[] = {
        {1, {"HQ", "  Cam LV", "  Rec", "    Rec 1", "Side", "  Wall", "    Wall 1"}},
        {2, allRights},
        {4, {"HQ", "  Cam 3rd", "  Cam LV", "  Cam PB", "  Rec", "    Rec 1", "    Rec 2", "    Rec 3", "    Rec 4",
             "Side", "  Wall", "    Wall 1", "    Wall 2"}},
        {8, {"HQ", "  Cam PB", "  Rec", "    Rec 1", "    Rec 2", "    Rec 3"}},
        {16, allRights},
    };
    for (const Case& c : cases) {
        Fill(c.mode, 1, 256);
        EXPECT_EQ(TreeLines(), c.lines) << "mode " << c.mode;
    }
}

// ---- Content and family: which node kinds are listed ----
class ProbeL03KindsTree : public TreeFixture
{
protected:
    // HQ holds one unit of each of the four kinds, while Hosts and Servers hold one kind alone.
    // That lets the cases show that a department disappears with the last thing listed under it.
    void SetUp() override
    {
        TreeFixture::SetUp();
        Build([](CTreeWorldBuilder& b) {
            IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
            IFLDevice* rec = b.Device(hq, "D1", "Rec", 1, 11);
            b.AlarmInput(rec, 0, "Door");
            b.Server(hq, "S1", "VMS", 1);
            b.Host(hq, "H1", "Panel", 1);
            b.IDms(hq, "I1", "Bank", 1);
            IFLXmlNode* hosts = b.Department(nullptr, 2, "Hosts");
            b.Host(hosts, "H2", "Panel2", 1);
            IFLXmlNode* servers = b.Department(nullptr, 3, "Servers");
            b.Server(servers, "S2", "VMS2", 1);
        });
    }
};

TEST_F(ProbeL03KindsTree, ProbeL03ContentDecidesWhichKindsAreListed)
{
    struct Case
    {
        int content;
        Lines lines;
    };
    // Servers come with content 4 and 16. Content 16 lists units without anything below them, and
    // 8 differs from 2 by leaving out the zones of the hosts but keeping the bank point. With 16
    // the department Servers is missing although VMS shows under HQ.
    const Case cases[] = {
        {1, {"HQ", "  Rec", "    Rec 1"}},
        {2, {"HQ", "  Rec", "    Rec 1", "    Door", "  Panel", "    Panel zone 0", "  Bank", "    Bank point 0",
             "Hosts", "  Panel2", "    Panel2 zone 0"}},
        {4, {"HQ", "  Rec", "    Rec 1", "  VMS", "    VMS out 0", "Servers", "  VMS2", "    VMS2 out 0"}},
        {8, {"HQ", "  Rec", "    Rec 1", "    Door", "  Panel", "  Bank", "    Bank point 0", "Hosts", "  Panel2"}},
        {16, {"HQ", "  Rec", "  Panel", "  Bank", "  VMS", "Hosts", "  Panel2"}},
    };
    for (const Case& c : cases) {
        Fill(2, c.content, 256);
        EXPECT_EQ(TreeLines(), c.lines) << "content " << c.content;
    }
}

TEST_F(ProbeL03KindsTree, ProbeL03FamilyDecidesWhichUnitsAreListed)
{
    struct Case
    {
        int family;
        Lines lines;
    };
    // Family 0 keeps recorders, 1 alarm hosts and 2 iDms units; -1 and the unknown 7 filter
    // nothing. Content 2 is what keeps servers out of these lists.
    const Case cases[] = {
        {0, {"HQ", "  Rec", "    Rec 1", "    Door"}},
        {1, {"HQ", "  Panel", "    Panel zone 0", "Hosts", "  Panel2", "    Panel2 zone 0"}},
        {2, {"HQ", "  Bank", "    Bank point 0"}},
        {-1, {"HQ", "  Rec", "    Rec 1", "    Door", "  Panel", "    Panel zone 0", "  Bank", "    Bank point 0",
              "Hosts", "  Panel2", "    Panel2 zone 0"}},
        {7, {"HQ", "  Rec", "    Rec 1", "    Door", "  Panel", "    Panel zone 0", "  Bank", "    Bank point 0",
             "Hosts", "  Panel2", "    Panel2 zone 0"}},
    };
    for (const Case& c : cases) {
        Fill(2, 2, 256, c.family);
        EXPECT_EQ(TreeLines(), c.lines) << "family " << c.family;
    }
}

// ---- Alarm only: what reports an alarm now ----
TEST_F(TreeFixture, ProbeL03AlarmOnlyListsWhatReportsAnAlarm)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        IFLDevice* rec = b.Device(hq, "D1", "Rec", 3, 11);
        b.AlarmInput(rec, 0, "Door0");
        b.AlarmInput(rec, 1, "Door1");
        b.Device(hq, "D3", "Quiet", 1, 31);
        b.Device(hq, "CA", "Cam A", 0, 0, "IPC");
        b.Device(hq, "CB", "Cam B", 0, 0, "IPC");
        b.Host(hq, "H1", "Panel", 1);
        b.IDms(hq, "I1", "Bank", 2);
        IFLXmlNode* hosts = b.Department(nullptr, 2, "Hosts");
        b.Host(hosts, "H2", "Panel2", 1);
    });
    // The key is unit id, number and kind. CA has no channels and is asked with number 0; the zone
    // shown as zone 0 of H1 reports under -2. H2 and CB report nothing.
    m_module.alarmStates[{"D1", 1, 1}] = 1;   // video kinds 3, 4, 1: the last one
    m_module.alarmStates[{"D1", 1, 2}] = 1;   // alarm input 1
    m_module.alarmStates[{"CA", 0, 4}] = 1;
    m_module.alarmStates[{"H1", -2, 2}] = 1;
    m_module.alarmStates[{"I1", 1, 401}] = 1; // the last iDms kind
    struct Case
    {
        int alarmOnly;
        Lines lines;
    };
    // With the filter on, a parent stays when something below it reports: Rec 2 and Door1 keep Rec
    // and HQ, while Hosts goes because Panel2 is quiet. The second row is the same tree
    // unfiltered.
    const Case cases[] = {
        {1, {"HQ", "  Cam A", "  Rec", "    Rec 2", "    Door1", "  Panel", "    Panel zone 0", "  Bank",
             "    Bank point 1"}},
        {0, {"HQ", "  Cam A", "  Cam B", "  Quiet", "    Quiet 1", "  Rec", "    Rec 1", "    Rec 2", "    Rec 3",
             "    Door0", "    Door1", "  Panel", "    Panel zone 0", "  Bank", "    Bank point 0", "    Bank point 1",
             "Hosts", "  Panel2", "    Panel2 zone 0"}},
    };
    for (const Case& c : cases) {
        Fill(2, 2, 256, -1, c.alarmOnly);
        EXPECT_EQ(TreeLines(), c.lines) << "alarm only " << c.alarmOnly;
    }
}

// ---- Images by mode and live state ----
TEST_F(TreeFixture, ProbeL03ModeDecidesDeviceAndChannelImages)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        b.Device(hq, "C1", "Cam", 0, 0, "IPC");
        b.Device(hq, "D2", "Off", 1, 21);
        b.Device(hq, "D3", "Rec", 1, 31);
    });
    // C1 and D3 play and record at the same time and D2 is offline, so a mode that ignores one of
    // these shows it by a plain image.
    m_module.deviceStates["D2"] = 0;
    m_module.Playing("C1", 0, 500);
    m_module.recording.insert({"C1", 0});
    m_module.Playing("D3", 0, 501);
    m_module.recording.insert({"D3", 0});
    struct Case
    {
        int mode;
        int camera, offline, recorder, recorderChannel;
    };
    // Mode 1 shows the states in full: the camera at 23, the offline recorder at 1, the recording
    // one at 32. Modes 2 and 16 draw D2 as if online, 0. Mode 16 marks recording on the recorder
    // and its channel but leaves the camera at 14.
    const Case cases[] = {
        {1, 23, 1, 32, 25},
        {2, 14, 0, 0, 2},
        {4, 14, 1, 0, 2},
        {8, 14, 1, 0, 2},
        {16, 14, 0, 32, 25},
    };
    for (const Case& c : cases) {
        Fill(c.mode, 1, 256);
        EXPECT_EQ(Image(m_tree.FindItemById(FL_NODE_DEVICE, "C1")), c.camera) << "mode " << c.mode;
        EXPECT_EQ(Image(m_tree.FindItemById(FL_NODE_DEVICE, "D2")), c.offline) << "mode " << c.mode;
        EXPECT_EQ(Image(m_tree.FindItemById(FL_NODE_DEVICE, "D3")), c.recorder) << "mode " << c.mode;
        EXPECT_EQ(Image(m_tree.FindChannelItemByKey(L"31")), c.recorderChannel) << "mode " << c.mode;
    }
}

// The stream mask a window passes decides whether a channel counts as playing.
TEST_F(TreeFixture, ProbeL03StreamMaskDecidesWhetherAChannelPlays)
{
    Build([](CTreeWorldBuilder& b) { b.Device(b.Department(nullptr, 1, "HQ"), "D1", "Rec", 1, 11); });
    struct Case
    {
        int entryMask;
        int fillMask;
        int image;
    };
    // A channel plays if its entry's mask and the fill mask share a bit: 4 and 5 share 4 and give
    // image 3, 2 and 5 share none and give 2. A fill mask of 256 takes a playing entry whatever
    // its mask, as the row 2, 256 shows.
    const Case cases[] = {
        {1, 5, 3}, {4, 5, 3}, {2, 5, 2}, {2, 256, 3}, {2, 2, 3}, {1, 2, 2},
    };
    for (const Case& c : cases) {
        m_module.channels.clear();
        m_module.windows.clear();
        m_module.Playing("D1", 0, 500, c.entryMask);
        Fill(1, 4, c.fillMask);
        EXPECT_EQ(Image(m_tree.FindChannelItemByKey(L"11")), c.image)
            << "entry mask " << c.entryMask << " fill mask " << c.fillMask;
    }
}

// Channel types "2" and "3" and the play state 2 choose other images.
TEST_F(TreeFixture, ProbeL03ChannelTypeAndPlayStateChooseTheImage)
{
    Build([](CTreeWorldBuilder& b) {
        IFLDevice* d = b.Device(b.Department(nullptr, 1, "HQ"), "D1", "Rec", 3, 11);
        // The first channel keeps the type given by the builder; it stands for the ordinary images
        // 2, 3, 24 and 25.
        SetText(dynamic_cast<IFLChannel*>(d->GetChannelAt(1))->channelType, "2");
        SetText(dynamic_cast<IFLChannel*>(d->GetChannelAt(2))->channelType, "3");
    });
    struct Case
    {
        int state;
        bool recording;
        int images[3];
    };
    // The three images belong to the plain type, type 2 and type 3. Playing adds 1 to the idle
    // image, 10 to 11 for type 2; recording moves to 24, 28 and 30, again plus 1 when playing.
    // State 2 counts as not playing.
    const Case cases[] = {
        {0, false, {2, 10, 12}},
        {1, false, {3, 11, 13}},
        {2, false, {2, 10, 12}},
        {2, true, {24, 28, 30}},
        {1, true, {25, 29, 31}},
    };
    for (const Case& c : cases) {
        m_module.channels.clear();
        m_module.recording.clear();
        for (int n = 0; n < 3; ++n) {
            if (c.state)
                m_module.channels[{"D1", n}].push_back(CFakeDorvan::Entry("D1", n, 500, c.state, 1));
            if (c.recording)
                m_module.recording.insert({"D1", n});
        }
        Fill(1, 4, 256);
        // Channel ids count up from 11, so channel n has the key 11 + n.
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(Image(m_tree.FindChannelItemByKey(CString(std::to_wstring(11 + n).c_str()))), c.images[n])
                << "state " << c.state << " recording " << c.recording << " channel " << n;
    }
}

// ---- Tree level ----
TEST_F(TreeFixture, ProbeL03TreeLevelExpandsTheDepartmentsAboveIt)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* a = b.Department(nullptr, 1, "A");
        IFLXmlNode* bb = b.Department(a, 2, "B");
        IFLXmlNode* c = b.Department(bb, 3, "C");
        b.Device(c, "D1", "Rec", 1, 11);
    });
    struct Case
    {
        const wchar_t* level;
        bool a, b, c;
    };
    // Level k opens the departments less deep than k: with 3, A at depth 1 and B at depth 2 are
    // open and C at 3 is closed. Level 0 opens the whole chain.
    const Case cases[] = {
        {L"0", true, true, true},
        {L"1", false, false, false},
        {L"2", true, false, false},
        {L"3", true, true, false},
        {L"4", true, true, true},
    };
    for (const Case& c : cases) {
        m_app.treeLevel = c.level;
        // A fresh tree each time: expansion is kept by a refill.
        m_tree.DeleteAllItems();
        Fill(1, 4, 5);
        // A and B have one child apiece, so the first child is the next department down.
        const HTREEITEM a = m_tree.GetRootItem();
        const HTREEITEM b = m_tree.GetChildItem(a);
        const HTREEITEM cc = m_tree.GetChildItem(b);
        EXPECT_EQ((m_tree.GetItemState(a, TVIS_EXPANDED) & TVIS_EXPANDED) != 0, c.a) << "level " << CW2A(c.level);
        EXPECT_EQ((m_tree.GetItemState(b, TVIS_EXPANDED) & TVIS_EXPANDED) != 0, c.b) << "level " << CW2A(c.level);
        EXPECT_EQ((m_tree.GetItemState(cc, TVIS_EXPANDED) & TVIS_EXPANDED) != 0, c.c) << "level " << CW2A(c.level);
    }
}

// ---- Servers: the state answer, the listing rights and the mode ----
TEST_F(TreeFixture, ProbeL03ServerStateAnswerAndRightsDecideItsItem)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        b.Device(hq, "D1", "Rec", 1, 11);
        b.Server(hq, "S1", "Up", 1);
        b.Server(hq, "S2", "Down", 1);
        b.Server(hq, "S3", "Failing", 1);
        b.Server(hq, "S4", "Odd", 1);
        // Hidden lacks the listing right. Narrow has three channels with a right on channel 1
        // alone, so one line, out 1, may appear under it.
        IFLServer* hidden = b.Server(hq, "S5", "Hidden", 1);
        hidden->rights.serverListed = 0;
        IFLServer* narrow = b.Server(hq, "S6", "Narrow", 3);
        for (int n = 0; n < 32; ++n)
            narrow->rights.serverChannelRight[n] = 0;
        narrow->rights.serverChannelRight[1] = 1;
    });
    // The pair is the result of the question and the state. S3 answers with result 1, a failure,
    // so its state 1 must not count.
    m_module.serverStates["S2"] = {0, 0};
    m_module.serverStates["S3"] = {1, 1};
    m_module.serverStates["S4"] = {0, 2};
    Fill(1, 4, 5);
    // Down and Odd are listed although not online; the failed answer keeps Failing out, as it does
    // in the modes tried below.
    EXPECT_EQ(TreeLines(), (Lines{"HQ", "  Rec", "    Rec 1", "  Down", "    Down out 0", "  Narrow", "    Narrow out 1",
                                  "  Odd", "    Odd out 0", "  Up", "    Up out 0"}));
    struct Case
    {
        int mode;
        int up, down, odd;
    };
    // Modes 2 and 16 draw a server as online, 17, whatever its state. Modes 1 and 8 give 17 to
    // state 1 and 18 to the states 0 and 2.
    for (const Case& c : {Case{1, 17, 18, 18}, Case{2, 17, 17, 17}, Case{16, 17, 17, 17}, Case{8, 17, 18, 18}}) {
        Fill(c.mode, 16, 256);
        EXPECT_EQ(Image(m_tree.FindItemById(FL_NODE_SERVER, "S1")), c.up) << "mode " << c.mode;
        EXPECT_EQ(Image(m_tree.FindItemById(FL_NODE_SERVER, "S2")), c.down) << "mode " << c.mode;
        EXPECT_EQ(Image(m_tree.FindItemById(FL_NODE_SERVER, "S4")), c.odd) << "mode " << c.mode;
        EXPECT_EQ(m_tree.FindItemById(FL_NODE_SERVER, "S3"), HTREEITEM()) << "mode " << c.mode;
    }
}

// Channel numbers outside the 32 rights bytes: only mode 4 (no rights test) lists them.
TEST_F(TreeFixture, ProbeL03ChannelNumberOutsideTheRightsArrays)
{
    Build([](CTreeWorldBuilder& b) {
        IFLDevice* d = b.Device(b.Department(nullptr, 1, "HQ"), "D1", "Rec", 3, 11);
        // -1 and 32 lie one step outside the valid 0 to 31 on either side; channel 1 in the middle
        // stays valid.
        dynamic_cast<IFLChannel*>(d->GetChannelAt(0))->channelNumber = -1;
        dynamic_cast<IFLChannel*>(d->GetChannelAt(2))->channelNumber = 32;
    });
    // Number -1 is made to record and play, and still shows the idle image 2, the same that mode 4
    // gave to a playing and recording channel in the test of the modes above.
    m_module.recording.insert({"D1", -1});
    m_module.channels[{"D1", -1}].push_back(CFakeDorvan::Entry("D1", -1, 500, 1, 1));
    Fill(4, 1, 256);
    EXPECT_EQ(TreeLines(), (Lines{"HQ", "  Rec", "    Rec 1", "    Rec 2", "    Rec 3"}));
    EXPECT_EQ(Image(m_tree.FindChannelItemByKey(L"11")), 2);
    Fill(1, 4, 256);
    EXPECT_EQ(TreeLines(), (Lines{"HQ", "  Rec", "    Rec 2"}));
    Fill(16, 1, 256);
    EXPECT_EQ(TreeLines(), (Lines{"HQ", "  Rec", "    Rec 2"}));
}

// ---- Refresh of one device, and of all devices, by mode ----
TEST_F(TreeFixture, ProbeL03RefreshModeDecidesTheDeviceImage)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        b.Device(hq, "C1", "Cam off", 1, 11, "IPC");
        b.Device(hq, "C2", "Cam busy", 1, 21, "IPC");
    });
    m_module.Playing("C2", 0, 500);
    m_module.recording.insert({"C2", 0});
    struct Case
    {
        int mode;
        int offline, busy;
    };
    // Mode 2 ignores that C1 is offline, and mode 1 is the one that shows C2 as busy, 23 against
    // 14. The mode of the refresh counts, since the fill before it is done in mode 1 throughout.
    const Case cases[] = {{1, 16, 23}, {2, 14, 14}, {4, 16, 14}, {8, 16, 14}};
    for (const Case& c : cases) {
        // C1 is online during the fill and goes offline after it, so its new image can come from
        // the refresh alone.
        m_module.deviceStates["C1"] = 1;
        Fill(1, 4, 256);
        m_module.deviceStates["C1"] = 0;
        RefreshDeviceTreeItem(c.mode, 4, 256, &m_tree, "C1");
        RefreshDeviceTreeItem(c.mode, 4, 256, &m_tree, "C2");
        EXPECT_EQ(Image(m_tree.FindItemById(FL_NODE_DEVICE, "C1")), c.offline) << "one item, mode " << c.mode;
        EXPECT_EQ(Image(m_tree.FindItemById(FL_NODE_DEVICE, "C2")), c.busy) << "one item, mode " << c.mode;

        m_module.deviceStates["C1"] = 1;
        Fill(1, 4, 256);
        m_module.deviceStates["C1"] = 0;
        // RefreshDeviceStates gets a mode and a mask but no content; the shared fill settings are
        // made to name this tree before the call.
        GetTreeFillSettings().tree = &m_tree;
        m_tree.RefreshDeviceStates(c.mode, 256);
        EXPECT_EQ(Image(m_tree.FindItemById(FL_NODE_DEVICE, "C1")), c.offline) << "all items, mode " << c.mode;
        EXPECT_EQ(Image(m_tree.FindItemById(FL_NODE_DEVICE, "C2")), c.busy) << "all items, mode " << c.mode;
    }
}

// The refresh collapses a device that is offline or lacks the live-view right, and renames it.
TEST_F(TreeFixture, ProbeL03RefreshCollapsesByStateAndRightAndRenames)
{
    // The nodes built here are the ones the tree shows: a right or a name changed through these
    // pointers is seen by the next refresh without a reload.
    IFLDevice* cams[3] = {};
    Build([&cams](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        cams[0] = b.Device(hq, "D1", "A", 1, 11);
        cams[1] = b.Device(hq, "D2", "B", 1, 21);
        cams[2] = b.Device(hq, "D3", "C", 1, 31);
    });
    struct Case
    {
        int state;
        int liveRight;
        bool expanded;
    };
    // Online is state 1 (a state 2 is not online, and collapses).
    const Case cases[] = {{1, 1, true}, {2, 1, false}, {0, 1, false}, {1, 0, false}};
    for (const bool all : {false, true}) {
        for (const Case& c : cases) {
            Fill(1, 4, 5);
            const HTREEITEM item = m_tree.FindItemById(FL_NODE_DEVICE, "D2");
            // A collapse can be seen on an open item alone, so the item is opened while the device
            // is still online.
            m_tree.Expand(item, TVE_EXPAND);
            m_module.deviceStates["D2"] = c.state;
            cams[1]->rights.liveViewRight = c.liveRight;
            SetText(cams[1]->deviceName, "B2");
            if (all) {
                GetTreeFillSettings().tree = &m_tree;
                m_tree.RefreshDeviceStates(1, 5);
                EXPECT_EQ(m_tree.GetItemText(item), CString(L"B2"));
            } else {
                RefreshDeviceTreeItem(1, 4, 5, &m_tree, "D2");
            }
            EXPECT_EQ((m_tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0, c.expanded)
                << (all ? "all" : "one") << " state " << c.state << " right " << c.liveRight;
            // The next round fills from the same nodes and must find D2 online, with its right and
            // its old name.
            m_module.deviceStates["D2"] = 1;
            cams[1]->rights.liveViewRight = 1;
            SetText(cams[1]->deviceName, "B");
        }
    }
}

TEST_F(TreeFixture, ProbeL03ServerRefreshFollowsTheStateAnswer)
{
    IFLServer* server = nullptr;
    Build([&server](CTreeWorldBuilder& b) { server = b.Server(b.Department(nullptr, 1, "HQ"), "S1", "VMS", 1); });
    struct Case
    {
        int result, state;
        int image;
        bool expanded;
    };
    // State 2 takes the offline image 18 but stays open, and state 0 closes the item too. With a
    // failed answer, result 1, the refresh leaves image and expansion alone, although the state
    // beside it is 0.
    const Case cases[] = {{0, 1, 17, true}, {0, 0, 18, false}, {0, 2, 18, true}, {1, 0, 17, true}};
    for (const bool all : {false, true}) {
        for (const Case& c : cases) {
            // Puts the server online for the fill, so the starting image is 17 and a change is the
            // refresh's doing.
            m_module.serverStates["S1"] = {0, 1};
            Fill(1, 4, 5);
            const HTREEITEM item = m_tree.FindItemById(FL_NODE_SERVER, "S1");
            m_tree.Expand(item, TVE_EXPAND);
            m_module.serverStates["S1"] = {c.result, c.state};
            if (all) {
                GetTreeFillSettings().tree = &m_tree;
                m_tree.RefreshServerStates();
            } else {
                RefreshServerTreeItem(&m_tree, "S1");
            }
            const std::string what = std::string(all ? "all" : "one") + " result " + std::to_string(c.result) +
                                     " state " + std::to_string(c.state);
            // The server pass asks through the directory, which passes the state only.
            if (all && c.result != 0)
                continue;
            EXPECT_EQ(Image(item), c.image) << what;
            EXPECT_EQ((m_tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0, c.expanded) << what;
        }
    }
    (void)server;
}

// ---- Item lookups by kind ----
TEST_F(TreeFixture, ProbeL03LookupKindDecidesTheIndex)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        // The recorder, its first channel, the server, the host and the iDms unit share the id 7.
        // The kind asked for is what tells them apart.
        IFLDevice* d = b.Device(hq, "7", "Rec", 2, 7);
        b.AlarmInput(d, 1, "Door");
        b.Server(hq, "7", "VMS", 1);
        b.Host(hq, "7", "Panel", 1);
        b.IDms(hq, "7", "Bank", 1);
    });
    Fill(2, 2, 256);
    const HTREEITEM device = m_tree.FindItemById(FL_NODE_DEVICE, "7");
    ASSERT_TRUE(device);
    EXPECT_EQ(m_tree.GetItemText(device), CString(L"Rec"));
    // FindItemById knows no channels, although a channel with id 7 is in the tree. Channels are
    // reached by key or through their device.
    EXPECT_EQ(m_tree.FindItemById(FL_NODE_CHANNEL, "7"), HTREEITEM());
    EXPECT_EQ(m_tree.GetItemText(m_tree.FindItemById(FL_NODE_ALARM_HOST, "7")), CString(L"Panel"));
    EXPECT_EQ(m_tree.GetItemText(m_tree.FindItemById(FL_NODE_IDMS, "7")), CString(L"Bank"));
    CFLDevice* node = Directory().FindDevice("7");
    // Number 1 is both a channel and an alarm input of the recorder, and the kind selects; input 0
    // doesn't exist.
    EXPECT_EQ(m_tree.GetItemText(m_tree.FindDeviceSubItem(1, node, FL_NODE_CHANNEL)), CString(L"Rec 2"));
    EXPECT_EQ(m_tree.GetItemText(m_tree.FindDeviceSubItem(1, node, FL_NODE_ALARM)), CString(L"Door"));
    EXPECT_EQ(m_tree.FindDeviceSubItem(0, node, FL_NODE_ALARM), HTREEITEM());
    // Servers are not listed with content 2, so the tree is filled again before the server can be
    // found.
    Fill(2, 4, 256);
    EXPECT_EQ(m_tree.GetItemText(m_tree.FindItemById(FL_NODE_SERVER, "7")), CString(L"VMS"));
}

// ---- The device tip: the maker code ----
TEST_F(TreeFixture, ProbeL03TipMakerLineByCode)
{
    IFLDevice* device = nullptr;
    Build([&device](CTreeWorldBuilder& b) {
        device = b.Device(b.Department(nullptr, 1, "HQ"), "D1", "Rec", 1, 11);
        SetText(device->ipAddress, "10.1.1.100");
    });
    Fill(1, 4, 5);
    const HTREEITEM item = m_tree.FindItemById(FL_NODE_DEVICE, "D1");
    // A known code is printed as it stands behind ManuFac. The node is changed without a refill,
    // so the tip is built from the node at the time of asking.
    for (const char* code : {"dahua", "hik", "blue", "axdh", "axhk", "dali", "zl", "xm", "bk", "qy", "tvt"}) {
        SetText(device->manufacturer, code);
        CString tip;
        ASSERT_TRUE(m_tree.GetDeviceTipText(tip, item));
        EXPECT_EQ(tip, CString(L"IP:10.1.1.100\r\nTitle:Rec\r\nManuFac:") + CString(CA2W(code)) +
                           CString(L"\r\nDev Desc:\r\nDev Type:DVR"))
            << code;
    }
    // The match is exact: another case, a letter more or a trailing blank is an unknown code. The
    // maker text is then left out while its line break stays, which gives the empty line.
    for (const char* code : {"HIK", "hikx", "", "zl "}) {
        SetText(device->manufacturer, code);
        CString tip;
        ASSERT_TRUE(m_tree.GetDeviceTipText(tip, item));
        EXPECT_EQ(tip, CString(L"IP:10.1.1.100\r\nTitle:Rec\r\n\r\nDev Desc:\r\nDev Type:DVR")) << "'" << code << "'";
    }
    CString tip;
    EXPECT_FALSE(m_tree.GetDeviceTipText(tip, m_tree.GetRootItem()));
}

// ---- Opening into windows: collecting a group's channels ----
TEST_F(TreeFixture, ProbeL03CollectOpenChannelsByKindStateAndMaximum)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        IFLXmlNode* sub = b.Department(hq, 2, "Sub");
        b.Device(sub, "D9", "Sub rec", 1, 91);
        // A device here differs from an openable one by one thing: Rec lacks the right on channel
        // 1, Off has state 0, Odd has state 2. C1 has the device right without the channel right,
        // and C2 the reverse.
        IFLDevice* rec = b.Device(hq, "D1", "Rec", 4, 11);
        rec->rights.channelLiveView[1] = 0;
        b.Device(hq, "D2", "Off", 2, 21);
        b.Device(hq, "D3", "Odd", 2, 31);
        IFLDevice* cam = b.Device(hq, "C1", "Cam", 1, 41, "IPC");
        cam->rights.channelLiveView[0] = 0;
        IFLDevice* blind = b.Device(hq, "C2", "Blind", 1, 51, "IPC");
        blind->rights.liveViewRight = 0;
    });
    m_module.deviceStates["D2"] = 0;
    m_module.deviceStates["D3"] = 2;
    using Pairs = std::vector<std::pair<std::string, int>>;
    auto collect = [](CFLXmlNode* node, int maximum) {
        std::vector<std::string> ids;
        std::vector<int> numbers;
        CollectOpenChannels(node, ids, numbers, maximum);
        Pairs pairs;
        // The ids and numbers come in two parallel lists. If the numbers are fewer, -99 fills the
        // gap and fails the comparison instead of a read beyond the end.
        for (size_t i = 0; i < ids.size(); ++i)
            pairs.emplace_back(ids[i], i < numbers.size() ? numbers[i] : -99);
        return pairs;
    };
    EXPECT_EQ(collect(Directory().FindDevice("D1"), 10), (Pairs{{"D1", 0}, {"D1", 2}, {"D1", 3}}));
    EXPECT_EQ(collect(Directory().FindDevice("D2"), 10), Pairs{});
    EXPECT_EQ(collect(Directory().FindDevice("D3"), 10), Pairs{});
    // A camera is judged by the device-wide live right and opened as channel 0, so C1 counts in
    // spite of its channel byte 0, and C2 does not.
    EXPECT_EQ(collect(Directory().FindDevice("C1"), 10), (Pairs{{"C1", 0}}));
    EXPECT_EQ(collect(Directory().FindDevice("C2"), 10), Pairs{});
    // Channel ids count from the base of the device: 13 is channel 2 of D1, 12 its channel 1
    // without the right, and 21 belongs to the offline D2.
    EXPECT_EQ(collect(Directory().FindChannelById(13), 10), (Pairs{{"D1", 2}}));
    EXPECT_EQ(collect(Directory().FindChannelById(12), 10), Pairs{});
    EXPECT_EQ(collect(Directory().FindChannelById(21), 10), Pairs{});
    // A group takes sub-departments before its own devices, so D9 comes first. The maximum cuts
    // the list at that many pairs: with 2, D9 and the first channel of D1 are left.
    EXPECT_EQ(collect(Directory().FindDepartment(1), 10), (Pairs{{"D9", 0}, {"D1", 0}, {"D1", 2}, {"D1", 3}, {"C1", 0}}));
    EXPECT_EQ(collect(Directory().FindDepartment(1), 2), (Pairs{{"D9", 0}, {"D1", 0}}));
    EXPECT_EQ(collect(Directory().GetRoot(), 3), (Pairs{{"D9", 0}, {"D1", 0}, {"D1", 2}}));
}

// ---- Directory: inputs of the lookups and state questions ----
TEST_F(TreeContextFixture, ProbeL03FindNodeWithParentByKindAndText)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        // The numbers cross: 15 is a device id and also a channel id under D2, and 40 is the
        // channel of device 15. The kind has to decide which is meant.
        b.Device(hq, "15", "Rec", 1, 40);
        b.Device(hq, "D2", "Other", 1, 15);
    });
    // An address that no node has. If an output still holds it after the call, the call hasn't
    // written to it, which a null start value could not show.
    CFLXmlNode* const untouched = reinterpret_cast<CFLXmlNode*>(0x1);
    struct Case
    {
        const char* text;
        int kind;
        int result;
        const char* deviceOrChannel;   // "dev:<id>" or "chl:<channel id>" or nullptr
    };
    // Kind 2 asks the devices, 3 the channels, and 4 the devices first and then the channels: 15
    // gives the device, 40 the channel. For channels the text is read up to the first character
    // that is no digit, so 15abc is 15. Zero, negative, null and non-numeric texts give -1 and
    // leave both outputs alone.
    const Case cases[] = {
        {"15", 2, 1, "dev:15"},   {"15", 3, 1, "chl:15"},   {"15", 4, 1, "dev:15"}, {"15", 9, 1, "dev:15"},
        {"40", 2, -1, nullptr},   {"40", 4, 1, "chl:40"},   {" +15", 3, 1, "chl:15"}, {"15abc", 3, 1, "chl:15"},
        {"0", 2, -1, "keep"},     {"-15", 3, -1, "keep"},   {nullptr, 3, -1, "keep"}, {"abc", 4, -1, "keep"},
    };
    for (const Case& c : cases) {
        CFLXmlNode* parent = untouched;
        CFLXmlNode* node = untouched;
        const std::string what = std::string(c.text ? c.text : "(null)") + " kind " + std::to_string(c.kind);
        EXPECT_EQ(Directory().FindNodeWithParent(c.text, c.kind, &parent, &node), c.result) << what;
        if (!c.deviceOrChannel) {
            continue;
        }
        const std::string want = c.deviceOrChannel;
        if (want == "keep") {
            EXPECT_EQ(parent, untouched) << what;
            EXPECT_EQ(node, untouched) << what;
        } else if (want.rfind("dev:", 0) == 0) {
            EXPECT_EQ(node, Directory().FindDevice(want.substr(4).c_str())) << what;
            EXPECT_EQ(parent, Directory().FindDepartment(1)) << what;
        } else {
            CFLChannel* channel = Directory().FindChannelById(std::stoi(want.substr(4)));
            EXPECT_EQ(node, channel) << what;
            EXPECT_EQ(parent, Directory().FindParent(channel)) << what;
        }
    }
}

TEST_F(TreeContextFixture, ProbeL03ChannelPlayStateByMaskAndEntries)
{
    Build([](CTreeWorldBuilder& b) { b.Device(b.Department(nullptr, 1, "HQ"), "D1", "Rec", 1, 11); });
    struct Entry
    {
        int state, mask;
    };
    struct Case
    {
        std::vector<Entry> entries;
        int mask;
        int state;
        int streamMask;
    };
    // The first entry decides. In the fourth row the second entry would fit mask 4, yet state 2
    // and mask 1 of the first are returned. State 1 holds if the masks share a bit: 6 and 5 share
    // 4, while 2 and 5 share none. Without entries the stream mask is 1.
    const Case cases[] = {
        {{}, 256, 0, 1},
        {{{2, 1}}, 256, 2, 1},
        {{{0, 8}}, 256, 0, 8},
        {{{2, 1}, {1, 4}}, 4, 2, 1},
        {{{1, 1}, {1, 2}}, 4, 0, 1},
        {{{1, 2}}, 5, 0, 2},
        {{{1, 6}}, 5, 1, 6},
    };
    for (const Case& c : cases) {
        m_module.channels.clear();
        for (const Entry& e : c.entries)
            m_module.channels[{"D1", 0}].push_back(CFakeDorvan::Entry("D1", 0, 500, e.state, e.mask));
        EXPECT_EQ(Directory().GetChannelPlayState(c.mask, 0, "D1"), c.state) << "mask " << c.mask;
        EXPECT_EQ(Directory().GetChannelStreamMask(0, "D1"), c.streamMask);
    }
}

TEST_F(TreeContextFixture, ProbeL03StateQuestionsWhenNotReadyAndNullIds)
{
    Build([](CTreeWorldBuilder& b) { b.Device(b.Department(nullptr, 1, "HQ"), "D1", "Rec", 1, 11); });
    m_module.deviceStates["D1"] = 3;
    EXPECT_EQ(Directory().GetDeviceState("D1"), 3);
    EXPECT_EQ(Directory().GetDeviceState(nullptr), 0);
    m_module.ready = false;
    // When the module isn't ready the answer is 0 without a question to it, so the counter must
    // stand still.
    const int asked = m_module.deviceQuestions;
    EXPECT_EQ(Directory().GetDeviceState("D1"), 0);
    EXPECT_EQ(m_module.deviceQuestions, asked);
    m_module.ready = true;
    EXPECT_EQ(Directory().GetServerState(nullptr), 0);
    EXPECT_EQ(Directory().IsChannelRecording(0, "D1"), 0);
    m_module.recording.insert({"D1", 0});
    EXPECT_EQ(Directory().IsChannelRecording(0, "D1"), 1);
    EXPECT_EQ(Directory().AlarmLinkageCall(-1, "D1", 0, 0), -1);
    EXPECT_EQ(Directory().AlarmLinkageCall(0, "D1", 0, 0), 7);
}

TEST_F(TreeContextFixture, ProbeL03ServerTableHoldsTheFirst32InWalkOrder)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        IFLXmlNode* sub = b.Department(hq, 2, "Sub");
        // 40 servers for 32 places. The walk takes Sub before the servers of HQ itself: A0 to A19
        // get places 0 to 19, B0 gets 20, B11 the last place 31, and B12 to B19 are left out.
        for (int i = 0; i < 20; ++i)
            b.Server(sub, "A" + std::to_string(i), "A", 0);
        for (int i = 0; i < 20; ++i)
            b.Server(hq, "B" + std::to_string(i), "B", 0);
    });
    int count = 0;
    CFLServer* const* table = Directory().GetServerTable(&count);
    EXPECT_EQ(count, 32);
    EXPECT_EQ(std::string(table[0]->serverId), "A0");
    EXPECT_EQ(std::string(table[20]->serverId), "B0");
    EXPECT_EQ(std::string(table[31]->serverId), "B11");
    // FindServer answers from the same set, so a server without a place in the table is not found.
    EXPECT_TRUE(Directory().FindServer("B11"));
    EXPECT_FALSE(Directory().FindServer("B12"));
    Build([](CTreeWorldBuilder&) {});
    // With an empty organisation Reload answers -1, and the table of the old one is gone all the
    // same.
    EXPECT_EQ(Directory().Reload(), -1);
    Directory().GetServerTable(&count);
    EXPECT_EQ(count, 0);
}

// ---- Node model: cursor rules that differ by collection ----
TEST_F(TreeContextFixture, ProbeL03MissingIndexMovesTheCursorByCollection)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        b.Department(hq, 2, "Sub");
        b.Device(hq, "D1", "Rec", 0, 0);
        b.Server(hq, "S1", "VMS", 0);
        b.Host(hq, "H1", "Panel", 0);
        b.IDms(hq, "I1", "Bank", 0);
    });
    CFLXmlNode* hq = Directory().FindDepartment(1);
    ASSERT_TRUE(hq);
    EXPECT_EQ(hq->GetDepartmentAt(0) != nullptr, true);
    // The good lookup before has set the cursor to 0. A miss leaves it there for departments but
    // sets it to -1 for devices, servers, hosts and iDms units, so the cursor can't be read the
    // same way for the five.
    EXPECT_EQ(hq->GetDepartmentAt(9), nullptr);
    EXPECT_EQ(hq->departmentCursor, 0);
    EXPECT_TRUE(hq->GetDeviceAt(0));
    EXPECT_EQ(hq->GetDeviceAt(9), nullptr);
    EXPECT_EQ(hq->deviceCursor, -1);
    EXPECT_TRUE(hq->GetServerAt(0));
    EXPECT_EQ(hq->GetServerAt(9), nullptr);
    EXPECT_EQ(hq->serverCursor, -1);
    EXPECT_TRUE(hq->GetAlarmHostAt(0));
    EXPECT_EQ(hq->GetAlarmHostAt(9), nullptr);
    EXPECT_EQ(hq->hostCursor, -1);
    EXPECT_TRUE(hq->GetIDmsAt(0));
    EXPECT_EQ(hq->GetIDmsAt(9), nullptr);
    EXPECT_EQ(hq->iDmsCursor, -1);
}

// ---- The panel: opening an IPC camera depends on which stream plays ----
TEST_F(DeviceTreePanel, ProbeL03CameraOpensUnlessItsMainStreamPlays)
{
    struct Case
    {
        int state;
        int mask;
        size_t jobs;
    };
    // The last column counts new jobs. None is queued if the state is 1 and the mask has bit 1, as
    // 1 and 3 do; playing on 2 or 4, or a state of 2, doesn't keep the camera from opening.
    const Case cases[] = {{1, 1, 0}, {1, 2, 1}, {1, 4, 1}, {1, 3, 0}, {2, 1, 1}};
    for (const Case& c : cases) {
        m_module.channels.clear();
        m_module.windows.clear();
        m_module.channels[{"C1", 0}].push_back(CFakeDorvan::Entry("C1", 0, 777, c.state, c.mask));
        // An open moves the selected pane on, so it is put back; the jobs of earlier cases stay in
        // the list, hence the difference.
        m_live.selected = 0;
        const size_t before = Jobs().size();
        m_panel.OpenItem(DeviceItem("C1"));
        EXPECT_EQ(Jobs().size() - before, c.jobs) << "state " << c.state << " mask " << c.mask;
    }
}

// The device state must be exactly 1 to open; the menu's gate is any non-zero state.
TEST_F(DeviceTreePanel, ProbeL03DeviceStateTwoRefusesOpensButOpensTheMenu)
{
    m_panel.Tree().Expand(DeviceItem("D1"), TVE_EXPAND);
    m_module.deviceStates["D1"] = 2;
    m_module.deviceStates["C1"] = 2;
    // Both opens are refused with a message box, while the sub-stream command below refuses
    // without one: the count stays at 2.
    m_panel.OpenItem(Channel("D1", 0));
    m_panel.OpenItem(DeviceItem("C1"));
    EXPECT_TRUE(Jobs().empty());
    ASSERT_EQ(m_boxes.MessageBoxes().size(), 2U);
    EXPECT_EQ(m_boxes.MessageBoxes()[0].text, CString(L"Device discon or no right"));
    EXPECT_EQ(m_boxes.MessageBoxes()[1].text, CString(L"Device discon or no right"));
    m_panel.Tree().SelectItem(Channel("D1", 0));
    m_panel.OnPlayBySub();
    EXPECT_TRUE(Jobs().empty());
    EXPECT_EQ(m_boxes.MessageBoxes().size(), 2U);

    for (const char* id : {"D1", "C1"}) {
        // Answers the popup with 0, no command, so that it closes by itself and just its
        // appearance is counted.
        kavo::test::CScopedMenuAnswer menu(0u);
        m_panel.ShowTreeMenu(std::string(id) == "D1" ? Channel("D1", 0) : DeviceItem("C1"), CPoint(20, 20));
        kavo::test::PumpEvents();
        EXPECT_EQ(menu.Menus().size(), 1U) << id;
    }

    NMTREEVIEW note{};
    note.hdr.hwndFrom = m_panel.Tree().GetSafeHwnd();
    note.hdr.idFrom = IDC_DEVICE_TREE;
    note.hdr.code = TVN_ITEMEXPANDING;
    note.itemNew.hItem = DeviceItem("D1");
    // 0 lets the tree expand the item and a non-zero answer stops it, so state 2 is enough for
    // expanding.
    EXPECT_EQ(m_panel.SendMessage(WM_NOTIFY, IDC_DEVICE_TREE, reinterpret_cast<LPARAM>(&note)), 0);
}

// Sub-stream open: stream 1 into the target, with the job fields of a double-click.
TEST_F(DeviceTreePanel, ProbeL03PlayBySubQueuesTheSubStream)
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
    // The job goes to the pane selected before the call, 1, and the selection then moves on to 2.
    EXPECT_EQ(job.windowKey, CFakeLiveView::Pane(1));
    EXPECT_EQ(std::string(job.deviceId), "D1");
    EXPECT_EQ(job.channel, 2);
    EXPECT_EQ(job.stream, 1);
    EXPECT_EQ(m_live.selected, 2);
}

// Expanding a server: its state and its listing right.
TEST_F(DeviceTreePanel, ProbeL03ServerExpansionNeedsStateAndListing)
{
    struct Case
    {
        int result, state;
        int listed;
        LRESULT refused;
    };
    // State 2 is enough to expand a server, while its popup menu needs state 1, as the test of the
    // menu gates shows. State 0 or a missing listing right answers 1, which stops the expansion.
    const Case cases[] = {{0, 1, 1, 0}, {0, 2, 1, 0}, {0, 0, 1, 1}, {0, 1, 0, 1}};
    CFLServer* server = Directory().FindServer("12");
    ASSERT_TRUE(server);
    for (const Case& c : cases) {
        m_module.serverStates["12"] = {c.result, c.state};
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

// ---- The context menu: each input of the IPC popup ----
class ProbeL03Menu : public DeviceTreePanel
{
protected:
    struct Shown
    {
        std::vector<CString> texts;
        std::vector<bool> enabled;
    };
    // The popup shown for an item (empty when none opened).
    std::vector<Shown> MenuOf(HTREEITEM item)
    {
        std::vector<Shown> shown;
        // Runs with the handle of the popup, so the entries are read while the menu exists.
        // Returning 0 picks no command.
        kavo::test::CScopedMenuAnswer menu([&shown](HMENU h) -> UINT {
            CMenu* m = CMenu::FromHandle(h);
            Shown s;
            for (int i = 0; i < m->GetMenuItemCount(); ++i) {
                CString text;
                m->GetMenuString(i, text, MF_BYPOSITION);
                s.texts.push_back(text);
                s.enabled.push_back((m->GetMenuState(i, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) == 0);
            }
            shown.push_back(s);
            return 0;
        });
        m_panel.ShowTreeMenu(item, CPoint(20, 20));
        kavo::test::PumpEvents();
        return shown;
    }
};

TEST_F(ProbeL03Menu, ProbeL03CameraMenuByEachInput)
{
    CFLDevice* camera = Directory().FindDevice("C1");
    struct Case
    {
        const char* what;
        // Goes into rightValue11. Without it the first entry reads StartVoiceTalk and is greyed;
        // with it the talk state chooses the text.
        int talkRight;
        // State 2 gives End VoiceTalk, 1 the greyed VoiceTalkConning, 0 and -1 Start VoiceTalk.
        int talkState;
        // ConfigControl is enabled in one row, for the maker zl without the talk right; with the
        // talk right the same maker has it greyed.
        const char* maker;
        bool rebooting, loggedIn;
        // allRights stands in for both application rights: the row that has it and an empty set
        // still gets playback and map.
        bool allRights;
        std::set<int> rights;
        // The playback entry needs the application's right and this device right together.
        int playbackRight;
        // The map entry needs the application's right and a camera that is on a map; the last row
        // has the right without the map.
        bool onMap;
        std::vector<std::pair<std::wstring, bool>> entries;
    };
    const Case cases[] = {
        {"plain", 0, 0, "hik", false, false, false, {}, 1, false,
         {{L"StartVoiceTalk", false}, {L"AddToFavorite", true}, {L"DevVerifyTime", true}, {L"Reboot", true},
          {L"Login", true}, {L"ConfigControl", false}, {L"send_to_playback", false}, {L"GoToEMap", false}}},
        {"zl maker", 0, 0, "zl", false, false, false, {}, 1, false,
         {{L"StartVoiceTalk", false}, {L"AddToFavorite", true}, {L"DevVerifyTime", true}, {L"Reboot", true},
          {L"Login", true}, {L"ConfigControl", true}, {L"send_to_playback", false}, {L"GoToEMap", false}}},
        {"talk right, zl", 1, 0, "zl", false, false, false, {}, 1, false,
         {{L"Start VoiceTalk", true}, {L"AddToFavorite", true}, {L"DevVerifyTime", true}, {L"Reboot", true},
          {L"Login", true}, {L"ConfigControl", false}, {L"send_to_playback", false}, {L"GoToEMap", false}}},
        {"talking", 1, 2, "hik", false, false, false, {}, 1, false,
         {{L"End VoiceTalk", true}, {L"AddToFavorite", true}, {L"DevVerifyTime", true}, {L"Reboot", true},
          {L"Login", true}, {L"ConfigControl", false}, {L"send_to_playback", false}, {L"GoToEMap", false}}},
        {"talk state -1", 1, -1, "hik", false, false, false, {}, 1, false,
         {{L"Start VoiceTalk", true}, {L"AddToFavorite", true}, {L"DevVerifyTime", true}, {L"Reboot", true},
          {L"Login", true}, {L"ConfigControl", false}, {L"send_to_playback", false}, {L"GoToEMap", false}}},
        {"setting up, rebooting, logged in", 1, 1, "zl", true, true, true, {}, 1, true,
         {{L"VoiceTalkConning", false}, {L"AddToFavorite", true}, {L"DevVerifyTime", true}, {L"Reboot", false},
          {L"Loginout", false}, {L"ConfigControl", false}, {L"send_to_playback", true}, {L"GoToEMap", true}}},
        {"rebooting, logged in", 0, 0, "hik", true, true, false, {kRightPlaybackType}, 1, true,
         {{L"StartVoiceTalk", false}, {L"AddToFavorite", true}, {L"DevVerifyTime", true}, {L"Rebooting", false},
          {L"Loginout", true}, {L"ConfigControl", false}, {L"send_to_playback", true}, {L"GoToEMap", false}}},
        {"playback type right, no device right", 0, 0, "hik", false, false, false, {kRightPlaybackType, kRightEmap}, 0,
         true,
         {{L"StartVoiceTalk", false}, {L"AddToFavorite", true}, {L"DevVerifyTime", true}, {L"Reboot", true},
          {L"Login", true}, {L"ConfigControl", false}, {L"send_to_playback", false}, {L"GoToEMap", true}}},
        {"emap right, not on a map", 0, 0, "hik", false, false, false, {kRightEmap}, 1, false,
         {{L"StartVoiceTalk", false}, {L"AddToFavorite", true}, {L"DevVerifyTime", true}, {L"Reboot", true},
          {L"Login", true}, {L"ConfigControl", false}, {L"send_to_playback", false}, {L"GoToEMap", false}}},
    };
    for (const Case& c : cases) {
        // Each input is written anew in every round, so no case depends on the one before.
        camera->rights.rightValue11 = c.talkRight;
        camera->rights.playbackRight = c.playbackRight;
        SetText(camera->manufacturer, c.maker);
        m_live.talkState = c.talkState;
        m_module.rebooting.clear();
        m_module.loggedIn.clear();
        if (c.rebooting)
            m_module.rebooting.insert("C1");
        if (c.loggedIn)
            m_module.loggedIn.insert("C1");
        m_app.allRights = c.allRights;
        m_app.rights = c.rights;
        m_map.onMap = c.onMap;
        const auto shown = MenuOf(DeviceItem("C1"));
        ASSERT_EQ(shown.size(), 1U) << c.what;
        std::vector<std::pair<std::wstring, bool>> entries;
        for (size_t i = 0; i < shown[0].texts.size(); ++i)
            entries.emplace_back(shown[0].texts[i].GetString(), shown[0].enabled[i]);
        EXPECT_EQ(entries, c.entries) << c.what;
    }
}

// The gates of the popup: busy service, device state and rights, server answers.
TEST_F(ProbeL03Menu, ProbeL03MenuOpensByStateRightsAndAnswers)
{
    m_panel.Tree().Expand(DeviceItem("D1"), TVE_EXPAND);
    m_panel.Tree().Expand(m_panel.Tree().FindItemById(FL_NODE_SERVER, "12"), TVE_EXPAND);
    CFLDevice* camera = Directory().FindDevice("C1");
    CFLDevice* recorder = Directory().FindDevice("D1");
    const HTREEITEM server = m_panel.Tree().FindItemById(FL_NODE_SERVER, "12");
    const HTREEITEM serverChannel = m_panel.Tree().GetChildItem(server);
    ASSERT_TRUE(serverChannel);
    struct Case
    {
        const char* what;
        // Changes one input just before the menu is asked for; the end of the loop takes the
        // changes back.
        std::function<void()> set;
        HTREEITEM item;
        size_t menus;
    };
    // A camera needs to be online with live view, while a recorder gets its popup offline and
    // without rights. A channel depends on its device's state and its own right. A server has to
    // answer with state 1 exactly, so state 2 and a failed answer open nothing.
    const std::vector<Case> cases = {
        {"camera online", [] {}, DeviceItem("C1"), 1},
        {"camera offline", [this] { m_module.deviceStates["C1"] = 0; }, DeviceItem("C1"), 0},
        {"camera without live right", [camera] { camera->rights.liveViewRight = 0; }, DeviceItem("C1"), 0},
        {"busy service", [this] { m_module.busy = 1; }, DeviceItem("C1"), 0},
        {"recorder offline", [this] { m_module.deviceStates["D1"] = 0; }, DeviceItem("D1"), 1},
        {"recorder without rights", [recorder] { ClearDeviceRights(recorder); }, DeviceItem("D1"), 1},
        {"channel online", [] {}, Channel("D1", 1), 1},
        {"channel of offline device", [this] { m_module.deviceStates["D1"] = 0; }, Channel("D1", 1), 0},
        {"channel without live right", [recorder] { recorder->rights.channelLiveView[1] = 0; }, Channel("D1", 1), 0},
        {"server online", [] {}, server, 1},
        {"server state 2", [this] { m_module.serverStates["12"] = {0, 2}; }, server, 0},
        {"server offline", [this] { m_module.serverStates["12"] = {0, 0}; }, server, 0},
        {"server answer fails", [this] { m_module.serverStates["12"] = {1, 1}; }, server, 0},
        {"server channel, server online", [] {}, serverChannel, 1},
        {"server channel, server offline", [this] { m_module.serverStates["12"] = {0, 0}; }, serverChannel, 0},
        {"department", [] {}, m_panel.Tree().GetRootItem(), 1},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(MenuOf(c.item).size(), c.menus) << c.what;
        // An empty map leaves the fake's own answers, with which the rows named online open a
        // menu.
        m_module.deviceStates.clear();
        m_module.serverStates.clear();
        m_module.busy = 0;
        camera->rights.liveViewRight = 1;
        CFLRights& r = recorder->rights;
        r.liveViewRight = r.playbackRight = r.thirdRight = 1;
        for (int n = 0; n < 32; ++n)
            r.channelLiveView[n] = r.channelPlayback[n] = 1;
    }
}

// The channel popup's playback entry: application right, device right, channel right.
TEST_F(ProbeL03Menu, ProbeL03ChannelPlaybackEntryNeedsThreeRights)
{
    m_panel.Tree().Expand(DeviceItem("D1"), TVE_EXPAND);
    CFLDevice* recorder = Directory().FindDevice("D1");
    struct Case
    {
        bool appRight;
        int deviceRight;
        int channelRight;
        bool enabled;
    };
    // The first row has the three rights and the others lack one apiece. A missing right greys the
    // entry but leaves it in its place at index 2.
    const Case cases[] = {{true, 1, 1, true}, {false, 1, 1, false}, {true, 0, 1, false}, {true, 1, 0, false}};
    for (const Case& c : cases) {
        m_app.rights = c.appRight ? std::set<int>{kRightPlaybackType} : std::set<int>{};
        recorder->rights.playbackRight = c.deviceRight;
        recorder->rights.channelPlayback[2] = c.channelRight;
        const auto shown = MenuOf(Channel("D1", 2));
        ASSERT_EQ(shown.size(), 1U);
        ASSERT_EQ(shown[0].texts.size(), 5U);
        EXPECT_EQ(shown[0].texts[2], CString(L"send_to_playback"));
        EXPECT_EQ(shown[0].enabled[2], c.enabled)
            << "app " << c.appRight << " device " << c.deviceRight << " channel " << c.channelRight;
        EXPECT_EQ(shown[0].texts[4], CString(L"playbysub"));
    }
}

// Login entry: the text last shown decides login or logout.
TEST_F(ProbeL03Menu, ProbeL03LoginCommandFollowsTheShownText)
{
    for (const bool loggedIn : {false, true}) {
        m_module.loggedIn.clear();
        if (loggedIn)
            m_module.loggedIn.insert("C1");
        // Both rounds choose the same command. The recorded pair ends in 1 for the login and in 0
        // for the logout, so the difference comes from the state the popup was built with.
        kavo::test::CScopedMenuAnswer menu(ID_TREE_LOGIN);
        m_panel.ShowTreeMenu(DeviceItem("C1"), CPoint(20, 20));
        kavo::test::PumpEvents();
    }
    EXPECT_EQ(m_module.logins, (std::vector<std::pair<std::string, int>>{{"C1", 1}, {"C1", 0}}));
}

// Stop on a server channel sets only that channel's byte.
TEST_F(ProbeL03Menu, ProbeL03StopOnAServerChannelSetsItsByte)
{
    m_panel.Tree().Expand(m_panel.Tree().FindItemById(FL_NODE_SERVER, "12"), TVE_EXPAND);
    // The second channel of the server, number 1, is taken, so that a mask marking the first byte
    // by default would fail.
    const HTREEITEM second = m_panel.Tree().GetNextSiblingItem(
        m_panel.Tree().GetChildItem(m_panel.Tree().FindItemById(FL_NODE_SERVER, "12")));
    ASSERT_TRUE(second);
    kavo::test::CScopedMenuAnswer menu(ID_TREE_STOP_OUTPUT);
    m_panel.ShowTreeMenu(second, CPoint(20, 20));
    kavo::test::PumpEvents();
    ASSERT_EQ(m_alarm.removed.size(), 1U);
    std::vector<BYTE> mask(32, 0);
    mask[1] = 1;
    EXPECT_EQ(m_alarm.removed[0].first, 12);
    EXPECT_EQ(m_alarm.removed[0].second, mask);
    const auto requests = m_module.Requests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].GetDeviceId(), "12");
    // The request is read as raw bytes: the 32 channel bytes sit at offsets 304 to 335, so their
    // place is checked along with their content.
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&requests[0]);
    EXPECT_EQ(std::vector<BYTE>(bytes + 304, bytes + 336), mask);
}

// ---- The panel's search: letter case, offline devices, recent texts ----
TEST_F(DeviceTreePanel, ProbeL03SearchIgnoresCaseAndSkipsChannelsOfOfflineDevices)
{
    m_module.deviceStates["D2"] = 0;
    m_panel.SetSearchText(L"GATE");
    std::vector<HTREEITEM> selected;
    for (int i = 0; i < 6; ++i) {
        m_panel.RunSearch();
        selected.push_back(m_panel.Tree().GetSelectedItem());
    }
    // Hits in index order: Gate, its three channels, Gate house (its channels skipped), then Gate again.
    const std::vector<HTREEITEM> expected = {DeviceItem("D1"), Channel("D1", 0), Channel("D1", 1),
                                             Channel("D1", 2), DeviceItem("D2"), DeviceItem("D1")};
    EXPECT_EQ(selected, expected);
    EXPECT_TRUE(Boxes().empty());

    // Eleven more texts that find something: the recent list keeps the last ten.
    const wchar_t* texts[] = {L"a", L"at", L"ate", L"te", L"e", L"ga", L"g", L"t", L"h", L"ho", L"hou"};
    // With GATE this makes 12 texts. The two oldest, GATE and a, fall out, and at to hou remain,
    // oldest first.
    for (const wchar_t* text : texts) {
        m_panel.SetSearchText(text);
        m_panel.RunSearch();
    }
    EXPECT_TRUE(Boxes().empty());
    const std::vector<CString> recent = m_panel.RecentSearches();
    std::vector<CString> expectedRecent;
    for (int i = 1; i < 11; ++i)
        expectedRecent.emplace_back(texts[i]);
    EXPECT_EQ(recent, expectedRecent);
}

// ---- The search dialog: the ticked kinds ----
TEST_F(DeviceTreePanel, ProbeL03SearchDialogKindsDecideTheHits)
{
    CSearchDLg dialog;
    ASSERT_TRUE(dialog.Create(CSearchDLg::IDD, &m_parent));
    dialog.SetTree(&m_panel.Tree());
    const HTREEITEM d1 = DeviceItem("D1");
    const HTREEITEM d2 = DeviceItem("D2");
    const HTREEITEM c1 = DeviceItem("C1");
    // The three texts share x- but belong to different kinds and items, so the selected item tells
    // which kind was searched.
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
    click(IDC_SEARCH_FIND_NEXT);
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), d2);
    click(IDC_SEARCH_BY_NAME);   // none
    click(IDC_SEARCH_BY_IP);     // IP only
    click(IDC_SEARCH_FIND_NEXT);
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), c1);
    // With two kinds ticked the search goes through the list in its order, d1 before c1, and
    // starts over behind the last hit.
    click(IDC_SEARCH_BY_ID);     // ID and IP
    click(IDC_SEARCH_FIND_NEXT);
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), d1);
    click(IDC_SEARCH_FIND_NEXT);
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), c1);
    click(IDC_SEARCH_FIND_NEXT);
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), d1);
    // Unlike the panel's own search this one heeds the case: X- finds nothing, which brings up one
    // message box.
    dialog.SetDlgItemText(IDC_SEARCH_TEXT, L"X-");
    click(IDC_SEARCH_FIND_NEXT);
    EXPECT_EQ(Boxes().size(), 1U);
    dialog.DestroyWindow();
}

// ---- The panel's refresh messages: stream mask 5, one or all items ----
TEST_F(DeviceTreePanel, ProbeL03PanelRefreshMessagesPassStreamMaskFive)
{
    struct Case
    {
        int entryMask;
        int image;
    };
    // 5 is 1 plus 4, so entries with mask 1 or 4 show the playing image 15, and 2 and 8 the idle
    // 14.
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
    // The mask handed to Entry above is kept in the field priority: changing it from 2 to 1 makes
    // the camera count as playing.
    m_module.channels[{"C1", 0}][0].priority = 1;
    m_panel.SendMessage(WM_KAVO_ORG_RELOADED);
    EXPECT_EQ(Image(DeviceItem("C1")), 15);
}

TEST_F(DeviceTreePanel, ProbeL03PanelServerRefreshMessages)
{
    const HTREEITEM server = m_panel.Tree().FindItemById(FL_NODE_SERVER, "12");
    ASSERT_TRUE(server);
    EXPECT_EQ(Image(server), 17);
    m_module.serverStates["12"] = {0, 0};
    m_panel.SendMessage(WM_KAVO_DEVICE_UPDATED, reinterpret_cast<WPARAM>("12"));
    EXPECT_EQ(Image(server), 18);
    m_module.serverStates["12"] = {0, 1};
    m_panel.SendMessage(WM_KAVO_ALL_DEVICES_UPDATED);
    EXPECT_EQ(Image(server), 17);
    // The answer fails, so the state 0 beside it is not used and the image stays 17.
    m_module.serverStates["12"] = {1, 0};
    m_panel.SendMessage(WM_KAVO_DEVICE_UPDATED, reinterpret_cast<WPARAM>("12"));
    EXPECT_EQ(Image(server), 17);
}

// ---- Node model: index counters survive removal and carry into copies ----
TEST_F(TreeContextFixture, ProbeL03IndexCountersSurviveRemovalAndCarryIntoCopies)
{
    IFLOrganization* factory = Directory().GetRoot();
    auto* source = dynamic_cast<CFLXmlNode*>(factory->CreateNode(FL_NODE_DEPARTMENT));
    auto* target = dynamic_cast<CFLXmlNode*>(factory->CreateNode(FL_NODE_DEPARTMENT));
    ASSERT_TRUE(source && target);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(source->AddDepartment(0, factory->CreateNode(FL_NODE_DEPARTMENT)), i);
    // The removal unlinks the node without deleting it, so the pointer is fetched before and
    // deleted by the test. Removing the same index again gives -1.
    IFLXmlNode* removed = source->GetDepartmentAt(1);
    EXPECT_EQ(source->RemoveDepartment(1, 0), 1);
    EXPECT_EQ(source->RemoveDepartment(1, 0), -1);
    delete dynamic_cast<CFLXmlNode*>(removed);
    // Index 1 is free but not used again; the new node gets 3, and three nodes are left.
    EXPECT_EQ(source->AddDepartment(0, factory->CreateNode(FL_NODE_DEPARTMENT)), 3);
    EXPECT_EQ(source->GetDepartmentCount(), 3);
    source->RemoveAll();
    EXPECT_EQ(source->AddDepartment(0, factory->CreateNode(FL_NODE_DEPARTMENT)), 4);
    EXPECT_EQ(source->departmentCursor, 4);

    // The two devices get 5 and 6, which leaves the counter at 7. The copy starts from that value
    // and not from 0: its devices are 7 and 8 with 9 next, and its department, copied at a counter
    // of 5, is 5 with 6 next.
    source->nextDeviceIndex = 5;
    source->AddDevice(0, factory->CreateNode(FL_NODE_DEVICE));
    source->AddDevice(0, factory->CreateNode(FL_NODE_DEVICE));
    source->CopyTo(target);
    EXPECT_EQ(target->GetFirstDeviceIndex(), 7);
    EXPECT_TRUE(target->GetDeviceAt(8));
    EXPECT_EQ(target->GetDeviceCount(), 2);
    EXPECT_EQ(target->nextDeviceIndex, 9);
    EXPECT_EQ(target->nextDepartmentIndex, 6);
    source->CopyTo(nullptr);
    delete source;
    delete target;
}

// ---- Directory: keys are exact and the later node wins ----
TEST_F(TreeContextFixture, ProbeL03DirectoryKeysAreExactAndTheLaterNodeWins)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* a = b.Department(nullptr, 1, "A");
        b.Device(a, "Dx", "First", 1, 11);
        IFLXmlNode* bb = b.Department(nullptr, 2, "B");
        // The second Dx has the same id and the same channel id 11, so both lookups must settle on
        // one of the two.
        b.Device(bb, "Dx", "Second", 1, 11);
        b.Device(bb, "dx", "Lower", 8, 21);
    });
    CFLDevice* found = Directory().FindDevice("Dx");
    ASSERT_TRUE(found);
    EXPECT_EQ(std::string(found->deviceName), "Second");
    EXPECT_EQ(std::string(Directory().FindDevice("dx")->deviceName), "Lower");
    EXPECT_EQ(Directory().FindDevice("DX"), nullptr);
    CFLDepartment* a = Directory().FindDepartment(1);
    // The earlier Dx lost its place in the lookup by id but is still a child of A, and FindParent,
    // which takes the node, finds it.
    auto* first = dynamic_cast<CFLXmlNode*>(a->GetDeviceAt(a->GetFirstDeviceIndex()));
    EXPECT_EQ(Directory().FindParent(first), static_cast<CFLXmlNode*>(a));
    EXPECT_EQ(Directory().FindParent(Directory().FindChannelById(11)), found);
    CFLDevice* lower = Directory().FindDevice("dx");
    // Ids start at 21 for this device, so channel 3 has id 24. The lookup also moves channelCursor
    // to 3.
    CFLChannel* third = Directory().FindChannel(lower, 3);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->channelId, 24);
    EXPECT_EQ(lower->channelCursor, 3);
    EXPECT_EQ(Directory().FindChannel(nullptr, 3), nullptr);
    EXPECT_EQ(Directory().FindChannel(lower, 8), nullptr);
}

TEST_F(TreeContextFixture, ProbeL03WindowPlayInfoTakesTheFirstPlayingEntry)
{
    struct Case
    {
        std::vector<int> states;
        int result;
        std::string device;
    };
    // State 1 is what counts as playing: in 2, 1, 1 the second entry, P1, is taken, and in 1, 1
    // the first. A list without state 1 gives -1.
    const Case cases[] = {
        {{}, -1, ""}, {{0}, -1, ""}, {{0, 1}, 0, "P1"}, {{2, 1, 1}, 0, "P1"}, {{1, 1}, 0, "P0"},
    };
    for (const Case& c : cases) {
        m_module.windows.clear();
        for (size_t i = 0; i < c.states.size(); ++i)
            m_module.windows[300].push_back(
                CFakeDorvan::Entry(("P" + std::to_string(i)).c_str(), 0, 300, c.states[i], 1));
        tagPlayInfo entry{};
        EXPECT_EQ(Directory().FindPlayingInfo(300, &entry), c.result);
        if (c.result == 0)
            EXPECT_EQ(std::string(entry.deviceId), c.device);
        std::vector<tagPlayInfo> entries;
        // This call hands out the entries whatever their state, and gives -1 when there are none.
        EXPECT_EQ(Directory().GetWndPlayInfo(300, entries), c.states.empty() ? -1 : 0);
        EXPECT_EQ(entries.size(), c.states.size());
    }
}

// ---- Alarm questions: classes and kinds ----
TEST_F(TreeContextFixture, ProbeL03AlarmStateClassesAskTheirKinds)
{
    struct Case
    {
        int alarmClass;
        int kind;
        BYTE state;
    };
    // Class 0 takes the kinds 3, 4 and 1, and classes 1 and 2 take kind 2, which class 4 does not.
    // The rows of class 3 sit on the edges of its ranges: 108 but not 109, 211 but not 212, 301
    // but not 302, 401 but not 402.
    const Case cases[] = {
        {0, 3, 1},   {0, 4, 1},   {0, 1, 1},   {0, 2, 0},   {1, 2, 1},   {2, 2, 1},   {1, 3, 0},
        {3, 100, 1}, {3, 108, 1}, {3, 109, 0}, {3, 200, 1}, {3, 211, 1}, {3, 212, 0}, {3, 300, 1},
        {3, 301, 1}, {3, 302, 0}, {3, 400, 1}, {3, 401, 1}, {3, 402, 0}, {3, 2, 0},   {4, 2, 0},
    };
    for (const Case& c : cases) {
        m_module.alarmStates.clear();
        m_module.alarmStates[{"U1", 5, c.kind}] = 1;
        EXPECT_EQ(QueryAlarmState(c.alarmClass, 5, "U1"), c.state) << "class " << c.alarmClass << " kind " << c.kind;
    }
    // The first non-zero state in the order of the kinds.
    m_module.alarmStates.clear();
    m_module.alarmStates[{"U1", 5, 1}] = 7;
    // Kind 4 is asked before kind 1, so its state 5 is the answer and the 7 is not reached.
    m_module.alarmStates[{"U1", 5, 4}] = 5;
    EXPECT_EQ(QueryAlarmState(0, 5, "U1"), 5);
}

// ---- Which department is shown, by content ----
TEST_F(TreeContextFixture, ProbeL03DepartmentOfServersIsShownForContentFourOnly)
{
    Build([](CTreeWorldBuilder& b) {
        b.Server(b.Department(nullptr, 1, "Servers"), "S1", "VMS", 1);
        b.Host(b.Department(nullptr, 2, "Hosts"), "H1", "Panel", 1);
        // Outer has nothing of its own and is shown or hidden by what its sub-department Inner
        // holds.
        IFLXmlNode* outer = b.Department(nullptr, 3, "Outer");
        b.Server(b.Department(outer, 4, "Inner"), "S2", "VMS2", 1);
    });
    struct Case
    {
        int content;
        bool servers, hosts, outer;
    };
    const Case cases[] = {{1, false, false, false}, {2, false, true, false}, {4, true, false, true},
                          {8, false, true, false},  {16, false, true, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsNodeShown(Directory().FindDepartment(1), c.content, 2, -1, -1), c.servers) << c.content;
        EXPECT_EQ(IsNodeShown(Directory().FindDepartment(2), c.content, 2, -1, -1), c.hosts) << c.content;
        EXPECT_EQ(IsNodeShown(Directory().FindDepartment(3), c.content, 2, -1, -1), c.outer) << c.content;
    }
    // The fourth argument is the family. Hosts holds an alarm host, family 1, so 0 and 2 hide it.
    EXPECT_FALSE(IsNodeShown(Directory().FindDepartment(2), 2, 2, 0, -1));
    EXPECT_FALSE(IsNodeShown(Directory().FindDepartment(2), 2, 2, 2, -1));
    EXPECT_TRUE(IsNodeShown(Directory().FindDepartment(2), 2, 2, 1, -1));
}

// ---- A refill keeps items in place and drops what left ----
TEST_F(TreeFixture, ProbeL03RefillKeepsItemsAndDropsRemovedOnes)
{
    // The callback holds a reference to the flag and runs again on Reload, so clearing the flag
    // removes D2 from the next organisation.
    bool withSecond = true;
    Build([&withSecond](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        b.Device(hq, "D1", "A", 2, 11);
        if (withSecond)
            b.Device(hq, "D2", "B", 2, 21);
        b.Device(hq, "D3", "C", 2, 31);
    });
    Fill(1, 4, 5);
    // Equal handles after the second fill mean that the items were kept, not deleted and added
    // again; the selection stays for the same reason.
    const HTREEITEM a = m_tree.FindItemById(FL_NODE_DEVICE, "D1");
    const HTREEITEM c = m_tree.FindItemById(FL_NODE_DEVICE, "D3");
    const HTREEITEM ch = m_tree.FindChannelItemByKey(L"12");
    m_tree.SelectItem(ch);
    Fill(1, 4, 5);
    EXPECT_EQ(m_tree.FindItemById(FL_NODE_DEVICE, "D1"), a);
    EXPECT_EQ(m_tree.FindItemById(FL_NODE_DEVICE, "D3"), c);
    EXPECT_EQ(m_tree.GetSelectedItem(), ch);
    withSecond = false;
    Directory().Reload();
    Fill(1, 4, 5);
    EXPECT_EQ(TreeLines(), (Lines{"HQ", "  A", "    A 1", "    A 2", "  C", "    C 1", "    C 2"}));
    EXPECT_EQ(m_tree.FindItemById(FL_NODE_DEVICE, "D1"), a);
    EXPECT_EQ(m_tree.FindItemById(FL_NODE_DEVICE, "D2"), HTREEITEM());
}

// ---- Context commands by node kind ----
TEST_F(DeviceTreePanel, ProbeL03VoiceTalkChannelByNodeKind)
{
    m_panel.Tree().Expand(DeviceItem("D1"), TVE_EXPAND);
    const std::vector<HTREEITEM> items = {DeviceItem("D1"), DeviceItem("C1"), Channel("D1", 2),
                                          m_panel.Tree().GetRootItem(),
                                          m_panel.Tree().FindItemById(FL_NODE_SERVER, "12")};
    for (const HTREEITEM item : items) {
        m_panel.Tree().SelectItem(item);
        m_panel.OnVoiceTalk();
    }
    // Five items give three talks: -1 stands for the recorder as a whole, 0 for a camera, and a
    // channel has its own number. The department and the server start none.
    EXPECT_EQ(m_live.talks, (std::vector<std::pair<std::string, int>>{{"D1", -1}, {"C1", 0}, {"D1", 2}}));
}

TEST_F(DeviceTreePanel, ProbeL03AddToFavoriteNamesOnlyChannels)
{
    m_panel.Tree().Expand(DeviceItem("D1"), TVE_EXPAND);
    struct Case
    {
        HTREEITEM item;
        int nameEnabled;
        CString name;
    };
    const Case cases[] = {{Channel("D1", 1), 1, L"Gate 2"}, {DeviceItem("C1"), 0, L""},
                          {m_panel.Tree().GetRootItem(), 0, L""}, {DeviceItem("D2"), 0, L""}};
    for (const Case& c : cases) {
        // Odd values are put in first, so that a field the command leaves untouched is noticed.
        m_panel.FolderChooser().m_nameEnabled = 7;
        m_panel.FolderChooser().m_name = L"stale";
        m_panel.Tree().SelectItem(c.item);
        m_panel.OnAddToFavorite();
        EXPECT_EQ(m_panel.FolderChooser().m_nameEnabled, c.nameEnabled);
        EXPECT_EQ(m_panel.FolderChooser().m_name, c.name);
        EXPECT_EQ(m_panel.FolderChooser().m_nodeMode, 1);
        EXPECT_EQ(m_panel.FolderChooser().m_node, reinterpret_cast<CFLXmlNode*>(m_panel.Tree().GetItemData(c.item)));
        m_panel.FolderChooser().ShowWindow(SW_HIDE);
    }
}

// ---- The search index: departments, devices and channels by name ----
TEST_F(DeviceTreePanel, ProbeL03SearchIndexHoldsNamedKindsOnly)
{
    std::vector<std::pair<int, CString>> entries;
    for (const tagSearchItem& item : m_panel.SearchIndex())
        entries.emplace_back(item.kind, item.text);
    // A device is followed directly by its channels, which is the order the search steps through.
    const std::vector<std::pair<int, CString>> expected = {
        {2, L"HQ"},     {2, L"Gate"},        {2, L"Gate 1"},      {2, L"Gate 2"}, {2, L"Gate 3"},
        {2, L"Gate house"}, {2, L"Gate house 1"}, {2, L"Gate house 2"}, {2, L"Lobby cam"}, {2, L"Lobby cam 1"},
        // Channels of servers are channel nodes too; the servers themselves are not indexed.
        {2, L"Edge out 0"}, {2, L"VMS out 0"}, {2, L"VMS out 1"}};
    EXPECT_EQ(entries, expected);
}

// ---- Control-keyboard open by number: the channel index, then the device index ----
TEST_F(DeviceTreePanel, ProbeL03OpenByNumberLooksUpChannelsThenDevices)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        b.Device(hq, "D1", "Rec", 2, 11);
        b.Device(hq, "50", "Cam", 1, 60, "IPC");
        // The id 11 belongs to this camera and to the first channel of D1. As the channels are
        // asked first, 11 opens D1 and not Shadow; 50 is no channel id and falls through to the
        // device.
        b.Device(hq, "11", "Shadow", 1, 70, "IPC");
    });
    // The panel still shows the fixture's world until this message makes it fill again.
    m_panel.SendMessage(WM_KAVO_ORG_RELOADED);
    struct Case
    {
        int number;
        std::string device;
        int channel;
    };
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
class CProbeBottom : public CWnd, public IBottomToolTreeTarget
{
public:
    bool task = false;
    bool fullScreen = false;
    int playbacks = 0;
    int maps = 0;
    bool HasRunningTask() override { return task; }
    bool IsFullScreen() const override { return fullScreen; }
    void OnPlayback() override { ++playbacks; }
    void OnElectricMap() override { ++maps; }
};

// Adds the bottom bar to the panel's world. It is entered after the base set-up and taken out
// before the base teardown, so the context doesn't keep a pointer to a member that is going away.
class ProbeL03Bottom : public DeviceTreePanel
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
        m_context->SetWindow(SLOT_BOTTOM_TOOL, nullptr);
        DeviceTreePanel::TearDown();
    }
    CProbeBottom m_bottom;
};

TEST_F(ProbeL03Bottom, ProbeL03RunningTaskStepsDoubleClicksAndSubStreamsButDropsAlwaysSkip)
{
    m_live.modes = {{0, 2}};
    struct Case
    {
        bool task;
        int doubleClickPane, subStreamPane, dropPane;
    };
    // Panes are numbered from 100, and pane 0 is selected before each open. A running task moves
    // the double-click and the sub-stream on to 101; OpenItemInWindows goes to 101 in both rows.
    const Case cases[] = {{false, 100, 100, 101}, {true, 101, 101, 101}};
    for (const Case& c : cases) {
        m_bottom.task = c.task;
        m_live.selected = 0;
        m_panel.OpenItem(Channel("D1", 0));
        m_live.selected = 0;
        m_panel.Tree().SelectItem(Channel("D1", 1));
        m_panel.OnPlayBySub();
        m_live.selected = 0;
        m_panel.OpenItemInWindows(Channel("D1", 2));
        const auto jobs = Jobs();
        ASSERT_GE(jobs.size(), 3U);
        // Jobs of the first round are still in the list, so the last three are taken.
        const size_t n = jobs.size();
        EXPECT_EQ(jobs[n - 3].windowKey, c.doubleClickPane) << "task " << c.task;
        EXPECT_EQ(jobs[n - 2].windowKey, c.subStreamPane) << "task " << c.task;
        EXPECT_EQ(jobs[n - 1].windowKey, c.dropPane) << "task " << c.task;
    }
}

TEST_F(ProbeL03Bottom, ProbeL03MapIsShownOnlyWhenHidden)
{
    m_panel.Tree().SelectItem(DeviceItem("C1"));
    // The map has no window yet, which counts as hidden, so the bar is asked to show it. Once a
    // visible window exists a second command leaves the count at 1.
    m_panel.OnGoToEMap();
    EXPECT_EQ(m_bottom.maps, 1);
    ASSERT_TRUE(m_map.CreateEx(0, AfxRegisterWndClass(0), L"map", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
    m_panel.OnGoToEMap();
    EXPECT_EQ(m_bottom.maps, 1);
    m_map.DestroyWindow();
}

TEST_F(ProbeL03Bottom, ProbeL03ChooserCentresOverTheScreenInFullScreen)
{
    ASSERT_TRUE(m_live.CreateEx(0, AfxRegisterWndClass(0), L"live", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    const CPoint screenCentre(GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2);
    struct Case
    {
        bool liveFull, bottomFull;
        CPoint centre;
    };
    // The live view covers 200 by 100 from the corner, so its centre is 100, 50. Full screen
    // reported by the live view or by the bottom bar alone moves the chooser to the centre of the
    // screen.
    const Case cases[] = {{false, false, CPoint(100, 50)}, {true, false, screenCentre}, {false, true, screenCentre}};
    for (const Case& c : cases) {
        m_live.fullScreen = c.liveFull;
        m_bottom.fullScreen = c.bottomFull;
        m_panel.Tree().SelectItem(Channel("D1", 0));
        m_panel.OnAddToFavorite();
        CRect rect;
        m_panel.FolderChooser().GetWindowRect(&rect);
        EXPECT_TRUE(m_panel.FolderChooser().IsWindowVisible());
        // Halving an odd width or height loses up to one pixel.
        EXPECT_LE(std::abs(rect.CenterPoint().x - c.centre.x), 1) << c.liveFull << c.bottomFull;
        EXPECT_LE(std::abs(rect.CenterPoint().y - c.centre.y), 1) << c.liveFull << c.bottomFull;
        m_panel.FolderChooser().ShowWindow(SW_HIDE);
    }
    m_live.DestroyWindow();
}

// ---- Listing flags of units and the three iDms rights arrays ----
TEST_F(TreeFixture, ProbeL03ListingFlagsAndIDmsRightsDecideTheUnits)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        IFLDevice* unlisted = b.Device(hq, "D0", "Unlisted", 1, 11);
        unlisted->rights.listed = 0;
        b.Device(hq, "D1", "Rec", 1, 21);
        IFLAlarmHost* hidden = b.Host(hq, "H0", "Hidden host", 1);
        hidden->rights.listed = 0;
        b.Host(hq, "H1", "Empty host", 0);
        // Bank has nothing in the first array, point 1 through the second and point 2 through the
        // third, so either is enough for a point; points 0 and 3 have no right.
        IFLiDms* unit = b.IDms(hq, "I1", "Bank", 4);
        for (int n = 0; n < 4; ++n)
            unit->rights.iDmsRightArray1[n] = 0;
        unit->rights.iDmsRightArray2[1] = 1;
        unit->rights.iDmsRightArray3[2] = 1;
        IFLiDms* bare = b.IDms(hq, "I2", "Bare", 2);
        bare->rights.iDmsRightArray1[0] = bare->rights.iDmsRightArray1[1] = 0;
        IFLiDms* off = b.IDms(hq, "I3", "Off", 1);
        off->rights.listed = 0;
    });
    Fill(2, 2, 256);
    EXPECT_EQ(TreeLines(), (Lines{"HQ", "  Rec", "    Rec 1", "  Bank", "    Bank point 1", "    Bank point 2"}));
    // Content 16 lists units without their points, and still leaves out Bare, which has no right
    // on a point, and Empty host, which has no zones.
    Fill(2, 16, 256);
    EXPECT_EQ(TreeLines(), (Lines{"HQ", "  Rec", "  Bank"}));
}

// ---- Expanding a channel item: its device's state and the channel's right ----
TEST_F(DeviceTreePanel, ProbeL03ChannelExpansionNeedsDeviceStateAndChannelRight)
{
    m_panel.Tree().Expand(DeviceItem("D1"), TVE_EXPAND);
    CFLDevice* recorder = Directory().FindDevice("D1");
    struct Case
    {
        int state;
        BYTE right;
        LRESULT refused;
    };
    // A device state of 2 is enough here too. State 0 or a channel byte of 0 answers 1 and stops
    // the expansion.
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
TEST_F(DeviceTreePanel, ProbeL03OnlyDepartmentsDevicesAndChannelsCanBeDragged)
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
    // A server can't be dragged, but its channels can, as they are channel nodes.
    const Case cases[] = {{"department", m_panel.Tree().GetRootItem(), true},
                          {"device", DeviceItem("D1"), true},
                          {"channel", Channel("D1", 1), true},
                          {"server", server, false},
                          {"server channel", m_panel.Tree().GetChildItem(server), true}};
    for (const Case& c : cases) {
        m_panel.BeginDrag(c.item, CPoint(5, 5));
        EXPECT_EQ(m_panel.IsDragging(), c.drags) << c.what;
        // No pane is under the pointer here; the drag has to end all the same.
        m_live.windowAtPoint = -1;
        m_panel.EndDrag(CPoint(5, 5));
        EXPECT_FALSE(m_panel.IsDragging()) << c.what;
    }
}

// ---- Device channel counts: one record per device, in key order ----
TEST_F(TreeContextFixture, ProbeL03ChannelCountsInKeyOrder)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        b.Device(hq, "b", "B", 2, 11);
        b.Device(hq, "a", "A", 3, 21);
        b.Device(b.Department(hq, 2, "Sub"), "C", "C", 0, 0);
    });
    std::vector<tagDeviceChannelCount> records;
    Directory().ListDeviceChannelCounts(records);
    std::vector<std::pair<std::string, int>> got;
    for (const tagDeviceChannelCount& r : records)
        got.emplace_back(r.deviceId, r.channelCount);
    // Keys compare byte by byte, so the capital C comes before a and b, although it sits in a
    // sub-department and was built last.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"C", 0}, {"a", 3}, {"b", 2}}));
}

// ---- Icons on results: the inputs of each result handler ----
TEST_F(DeviceTreePanel, ProbeL03OpenResultImageByStateRecordingAndChannelNode)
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
    // D1 has no channel 9 and C1 no channel 5, so the device item is checked. The camera turns to
    // 15 or 16 with its state, the recorder stays at 0. For a channel node, state 1 gives 3, or 25
    // while recording, and state 0 gives 2.
    const Case cases[] = {
        {"D1", 1, 1, false, false, 3}, {"D1", 1, 1, true, false, 25}, {"D1", 1, 0, false, false, 2},
        {"D1", 9, 1, false, true, 0},  {"C1", 5, 1, false, true, 15}, {"C1", 5, 0, false, true, 16},
    };
    for (const Case& c : cases) {
        // The reload redraws the tree, so images set by the case before are gone. The states are
        // changed after it, which leaves the new image to UpdateChannelIcon.
        m_panel.SendMessage(WM_KAVO_ORG_RELOADED);
        m_module.deviceStates[c.device] = c.state;
        m_module.recording.clear();
        if (c.recording)
            m_module.recording.insert({c.device, c.channel});
        tagLogicMsg event = MakeLogicMsg(DORVAN_OPEN_VIDEO);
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

TEST_F(DeviceTreePanel, ProbeL03RecordStartTakesThePlayStateOfTheFirstEntry)
{
    m_panel.Tree().Expand(DeviceItem("D1"), TVE_EXPAND);
    struct Case
    {
        std::vector<int> states;
        int channelImage, deviceImage;
    };
    // The first entry alone decides: 1 gives 25, playing and recording, but 2 followed by 1 gives
    // 24. The recorder's own item becomes 32 in each row.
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

TEST_F(DeviceTreePanel, ProbeL03RecordStopDependsOnStateAndOtherRecordingChannels)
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
    // The recorder drops to 0 when no other channel with live view still records. An offline
    // device, or a channel that goes on recording, keeps 24 and 32.
    const Case cases[] = {
        {"all stopped", 1, {}, 1, 2, 0},
        {"offline: nothing changes", 0, {}, 1, 24, 32},
        {"the channel still records: nothing changes", 1, {{"D1", 1}}, 1, 24, 32},
        {"another live channel records", 1, {{"D1", 0}}, 1, 2, 32},
        {"another channel without live view records", 1, {{"D1", 0}}, 0, 2, 0},
    };
    CFLDevice* recorder = Directory().FindDevice("D1");
    for (const Case& c : cases) {
        // Each round is brought to 24 and 32 first, so that an image left alone differs from one
        // that was reset to 2 and 0.
        m_panel.SendMessage(WM_KAVO_ORG_RELOADED);
        m_module.recording = {{"D1", 1}};
        m_panel.OnRecordStarted("D1", 1);
        ASSERT_EQ(Image(Channel("D1", 1)), 24);
        m_module.recording = c.stillRecording;
        m_module.deviceStates["D1"] = c.state;
        recorder->rights.channelLiveView[0] = c.liveViewOfChannel0;
        m_panel.OnRecordStopped("D1", 1);
        EXPECT_EQ(Image(Channel("D1", 1)), c.channelImage) << c.what;
        EXPECT_EQ(Image(DeviceItem("D1")), c.deviceImage) << c.what;
        m_module.deviceStates.clear();
        recorder->rights.channelLiveView[0] = 1;
    }
}

// A refill collapses every server item, whatever its state.
TEST_F(TreeFixture, ProbeL03FillCollapsesServerItems)
{
    Build([](CTreeWorldBuilder& b) { b.Server(b.Department(nullptr, 1, "HQ"), "S1", "VMS", 2); });
    for (const int state : {1, 0}) {
        // The server is online while it is opened; the state tried comes with the second fill.
        // Online or not, that fill closes the item, and the equal handle shows that it is the old
        // item and not a new one, which would be closed anyway.
        m_module.serverStates["S1"] = {0, 1};
        Fill(1, 4, 5);
        const HTREEITEM item = m_tree.FindItemById(FL_NODE_SERVER, "S1");
        m_tree.Expand(item, TVE_EXPAND);
        ASSERT_TRUE(m_tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED);
        m_module.serverStates["S1"] = {0, state};
        Fill(1, 4, 5);
        EXPECT_EQ(m_tree.FindItemById(FL_NODE_SERVER, "S1"), item);
        EXPECT_FALSE(m_tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) << "state " << state;
    }
}

// The popup of other devices: whatever their state, with the reboot entry by the module's answer.
TEST_F(ProbeL03Menu, ProbeL03OtherDevicePopupByRebootAnswer)
{
    for (const bool rebooting : {false, true}) {
        m_module.rebooting.clear();
        if (rebooting)
            m_module.rebooting.insert("D2");
        // The rebooting device is also set offline, and its popup opens all the same.
        m_module.deviceStates["D2"] = rebooting ? 0 : 1;
        const auto shown = MenuOf(DeviceItem("D2"));
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_EQ(shown[0].texts, (std::vector<CString>{L"AddToFavorite", L"DevVerifyTime",
                                                        rebooting ? L"Rebooting" : L"Reboot"}));
        EXPECT_EQ(shown[0].enabled, (std::vector<bool>{true, true, !rebooting}));
    }
}

} // namespace
