/*
 * Fills the device tree from small made-up worlds and compares its text lines, image numbers and
 * expansion with tables of expected values. A typical test builds a world, sets states in the fake
 * module, calls Fill with a mode, a content, a stream mask and sometimes a family and an
 * alarm-only flag, then reads the result from m_tree. The refresh tests need a Fill first, since
 * they change states or rights afterwards and update the items already there. World, tree and
 * module state last for the whole test, so a loop must undo or overwrite what its previous case
 * set. The tests for channel collecting, alarm questions and department visibility call their
 * functions directly, without a Fill.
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

// Each setting of the tree filling and refresh, changed alone, with the
// items, images and expansion it must give.

namespace {

using Lines = std::vector<std::string>;

// A device from the builder starts with its rights granted, which other tests here rely on. Tests
// about single rights therefore clear everything first and then grant exactly one.
void ClearDeviceRights(IFLDevice* device)
{
    CFLRights& r = device->rights;
    r.liveViewRight = r.playbackRight = r.thirdRight = 0;
    // The channel arrays are indexed by channel number, 0 to 31. A right left set in any of them
    // could list a channel in the modes that accept more than one kind of right.
    for (int n = 0; n < 32; ++n)
        r.channelLiveView[n] = r.channelPlayback[n] = r.channelThirdRight[n] = 0;
}

// ---- Fill mode: which devices and channels a window's tree lists ----
TEST_F(TreeFixture, ModeDecidesWhichDevicesAndChannelsAreListed)
{
    // Each channel of Rec gets a different right and its fourth gets none, so the listed lines
    // show which rights a mode accepts. The cameras have no channels and carry the same three
    // rights on the device itself.
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        IFLDevice* rec = b.Device(hq, "D1", "Rec", 4, 11);
        // Rec keeps no device-level right, yet the expected lines include it in every mode: a
        // device with channels is listed through them, a camera without channels through its own
        // rights.
        ClearDeviceRights(rec);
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
    // Modes 2 and 16 accept any of the three rights, so Rec 4 and Wall 2, which have none, stay
    // out. Devices come in name order, not in the order they were built.
    const Lines allRights = {"HQ", "  Cam 3rd", "  Cam LV", "  Cam PB", "  Rec", "    Rec 1", "    Rec 2",
                             "    Rec 3", "Side", "  Wall", "    Wall 1"};
    struct Case
    {
        int mode;
        Lines lines;
    };
    // Mode 8 treats the two levels differently: among the cameras only the playback right counts,
    // so Cam PB alone is listed, while Rec shows all three channels that hold any right. Wall has
    // only a live-view right on a channel, and in mode 8 it drops out together with its department
    // Side.
    const Case cases[] = {
        {1, {"HQ", "  Cam LV", "  Rec", "    Rec 1", "Side", "  Wall", "    Wall 1"}},
        {2, allRights},
        {4, {"HQ", "  Cam 3rd", "  Cam LV", "  Cam PB", "  Rec", "    Rec 1", "    Rec 2", "    Rec 3", "    Rec 4",
             "Side", "  Wall", "    Wall 1", "    Wall 2"}},
        {8, {"HQ", "  Cam PB", "  Rec", "    Rec 1", "    Rec 2", "    Rec 3"}},
        {16, allRights},
    };
    // The modes run one after another on the same tree, so a row also checks that lines of the
    // previous fill are gone. Rec 4, listed by mode 4, must have vanished when mode 8 is checked.
    for (const Case& c : cases) {
        Fill(c.mode, 1, 256);
        EXPECT_EQ(TreeLines(), c.lines) << "mode " << c.mode;
    }
}

// ---- Content and family: which node kinds are listed ----
class UnitKindsTree : public TreeFixture
{
protected:
    // The base SetUp has to run first, because Build works on what the fixture prepares. HQ holds
    // one unit of every kind; Hosts and Servers hold one kind each, to show when a whole
    // department disappears.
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

TEST_F(UnitKindsTree, ContentDecidesWhichKindsAreListed)
{
    struct Case
    {
        int content;
        Lines lines;
    };
    // Units are grouped by kind in the order device, host, iDms, server, whatever the building
    // order was. Content 8 leaves out the host zones but keeps the alarm input and the iDms point.
    // Content 16 lists units without children, and although VMS appears under HQ, the department
    // Servers is left out.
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

TEST_F(UnitKindsTree, FamilyDecidesWhichUnitsAreListed)
{
    struct Case
    {
        int family;
        Lines lines;
    };
    // Families 0, 1 and 2 select devices, hosts and iDms units. The values -1 and 7 both give the
    // full list, so a number outside 0 to 2 does not empty the tree. Hosts is listed only when the
    // family lets Panel2 through.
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
        // Content stays at 2, which lists devices, hosts and iDms units but no servers, so the
        // family is the only thing that changes between rows.
        Fill(2, 2, 256, c.family);
        EXPECT_EQ(TreeLines(), c.lines) << "family " << c.family;
    }
}

// ---- Alarm only: what reports an alarm now ----
TEST_F(TreeFixture, AlarmOnlyListsWhatReportsAnAlarm)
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
    // The key is the unit id, the number inside the unit and the alarm kind. Numbers count from 0
    // while titles count from 1, so number 1 of D1 is the line "Rec 2".
    m_module.alarmStates[{"D1", 1, 1}] = 1;   // video kinds 3, 4, 1: the last one
    m_module.alarmStates[{"D1", 1, 2}] = 1;   // alarm input 1
    // A camera without channels is asked about under number 0. The state of 1 keeps Cam A in the
    // list, while Cam B has no entry and drops out.
    m_module.alarmStates[{"CA", 0, 4}] = 1;
    // The host alarm is stored under number -2 rather than a zone number, and it is enough to list
    // Panel together with its zone 0.
    m_module.alarmStates[{"H1", -2, 2}] = 1;
    m_module.alarmStates[{"I1", 1, 401}] = 1; // the last iDms kind
    struct Case
    {
        int alarmOnly;
        Lines lines;
    };
    // With the flag at 1 a unit needs an alarm of its own or below it: Quiet goes, Rec keeps only
    // channel 2 and Door1, and the department Hosts goes because Panel2 reports nothing. With the
    // flag at 0 the same states have no effect on the list.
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
TEST_F(TreeFixture, ModeDecidesDeviceAndChannelImages)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        b.Device(hq, "C1", "Cam", 0, 0, "IPC");
        b.Device(hq, "D2", "Off", 1, 21);
        b.Device(hq, "D3", "Rec", 1, 31);
    });
    // D2 is offline, while C1 and D3 both play and record, so each image column has a live state
    // that a mode can either show or ignore.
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
    // Mode 1 shows every live state. Mode 2 ignores them all, even offline. Modes 4 and 8 show
    // only the offline image. Mode 16 shows the recorder and its channel as active (32 and 25) but
    // leaves the camera at 14 and the offline device at 0.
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
        // Channels are looked up by their own id as text. The last number given to the builder is
        // the id of the first channel, so "31" is channel 0 of D3.
        EXPECT_EQ(Image(m_tree.FindChannelItemByKey(L"31")), c.recorderChannel) << "mode " << c.mode;
    }
}

// The stream mask a window passes decides whether a channel counts as playing.
TEST_F(TreeFixture, StreamMaskDecidesWhetherAChannelPlays)
{
    Build([](CTreeWorldBuilder& b) { b.Device(b.Department(nullptr, 1, "HQ"), "D1", "Rec", 1, 11); });
    struct Case
    {
        int entryMask;
        int fillMask;
        int image;
    };
    // Image 3 means playing and 2 idle. A channel plays when the two masks share a bit: 4 and 5
    // share bit 4, while 2 and 5 share none. A fill mask of 256 is a special case that accepts any
    // stream: 2 and 256 share no bit, yet the image is 3.
    const Case cases[] = {
        {1, 5, 3}, {4, 5, 3}, {2, 5, 2}, {2, 256, 3}, {2, 2, 3}, {1, 2, 2},
    };
    for (const Case& c : cases) {
        // Without clearing, the entry of an earlier row could match the fill mask. Row 3 expects
        // idle for entry mask 2 and would fail if the entry with mask 1 were still there.
        m_module.channels.clear();
        m_module.windows.clear();
        m_module.Playing("D1", 0, 500, c.entryMask);
        Fill(1, 4, c.fillMask);
        EXPECT_EQ(Image(m_tree.FindChannelItemByKey(L"11")), c.image)
            << "entry mask " << c.entryMask << " fill mask " << c.fillMask;
    }
}

// Channel types "2" and "3" and the play state 2 choose other images.
TEST_F(TreeFixture, ChannelTypeAndPlayStateChooseTheImage)
{
    Build([](CTreeWorldBuilder& b) {
        IFLDevice* d = b.Device(b.Department(nullptr, 1, "HQ"), "D1", "Rec", 3, 11);
        // Channel 0 keeps the builder's type, so the three image columns stand for the default
        // type, "2" and "3".
        SetText(dynamic_cast<IFLChannel*>(d->GetChannelAt(1))->channelType, "2");
        SetText(dynamic_cast<IFLChannel*>(d->GetChannelAt(2))->channelType, "3");
    });
    struct Case
    {
        int state;
        bool recording;
        int images[3];
    };
    // Only play state 1 counts as playing: state 2 gives the idle images 2, 10 and 12, and with
    // recording 24, 28 and 30. Playing adds one to each of these, for example 24 becomes 25.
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
            // State 0 is tested as a channel with no entry at all, not as an entry whose state is
            // 0.
            if (c.state)
                m_module.channels[{"D1", n}].push_back(CFakeDorvan::Entry("D1", n, 500, c.state, 1));
            if (c.recording)
                m_module.recording.insert({"D1", n});
        }
        Fill(1, 4, 256);
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(Image(m_tree.FindChannelItemByKey(CString(std::to_wstring(11 + n).c_str()))), c.images[n])
                << "state " << c.state << " recording " << c.recording << " channel " << n;
    }
}

// ---- Servers: the state answer, the listing rights and the mode ----
TEST_F(TreeFixture, ServerStateAnswerAndRightsDecideItsItem)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        b.Device(hq, "D1", "Rec", 1, 11);
        b.Server(hq, "S1", "Up", 1);
        b.Server(hq, "S2", "Down", 1);
        b.Server(hq, "S3", "Failing", 1);
        b.Server(hq, "S4", "Odd", 1);
        IFLServer* hidden = b.Server(hq, "S5", "Hidden", 1);
        // The server's own listing right hides it completely, although its state answer is good
        // and its channel is allowed.
        hidden->rights.serverListed = 0;
        IFLServer* narrow = b.Server(hq, "S6", "Narrow", 3);
        for (int n = 0; n < 32; ++n)
            narrow->rights.serverChannelRight[n] = 0;
        // Only the second output is allowed, so Narrow must show "out 1" alone. This proves that
        // server channels are filtered by number and not merely counted.
        narrow->rights.serverChannelRight[1] = 1;
    });
    // The pair is the result of the call and the state it reports. S1 and S6 have no entry and
    // count as up. S3 has a good state, but its call returns 1, and that alone keeps it out of the
    // tree.
    m_module.serverStates["S2"] = {0, 0};
    m_module.serverStates["S3"] = {1, 1};
    m_module.serverStates["S4"] = {0, 2};
    Fill(1, 4, 5);
    EXPECT_EQ(TreeLines(), (Lines{"HQ", "  Rec", "    Rec 1", "  Down", "    Down out 0", "  Narrow", "    Narrow out 1",
                                  "  Odd", "    Odd out 0", "  Up", "    Up out 0"}));
    struct Case
    {
        int mode;
        int up, down, odd;
    };
    // Modes 1 and 8 give image 18 for any state other than 1, so the odd state 2 looks like down.
    // Modes 2 and 16 show 17 whatever the state is. The failing server has no item in any of these
    // modes, hence the null handle.
    for (const Case& c : {Case{1, 17, 18, 18}, Case{2, 17, 17, 17}, Case{16, 17, 17, 17}, Case{8, 17, 18, 18}}) {
        Fill(c.mode, 16, 256);
        EXPECT_EQ(Image(m_tree.FindItemById(FL_NODE_SERVER, "S1")), c.up) << "mode " << c.mode;
        EXPECT_EQ(Image(m_tree.FindItemById(FL_NODE_SERVER, "S2")), c.down) << "mode " << c.mode;
        EXPECT_EQ(Image(m_tree.FindItemById(FL_NODE_SERVER, "S4")), c.odd) << "mode " << c.mode;
        EXPECT_EQ(m_tree.FindItemById(FL_NODE_SERVER, "S3"), HTREEITEM()) << "mode " << c.mode;
    }
}

// Channel numbers outside the 32 rights bytes: only mode 4 (no rights test) lists them.
TEST_F(TreeFixture, ChannelNumberOutsideTheRightsArrays)
{
    Build([](CTreeWorldBuilder& b) {
        IFLDevice* d = b.Device(b.Department(nullptr, 1, "HQ"), "D1", "Rec", 3, 11);
        // The numbers -1 and 32 lie directly outside the valid range 0 to 31, one on each side.
        // The middle channel keeps a valid number and must still be listed.
        dynamic_cast<IFLChannel*>(d->GetChannelAt(0))->channelNumber = -1;
        dynamic_cast<IFLChannel*>(d->GetChannelAt(2))->channelNumber = 32;
    });
    // The channel numbered -1 is also set to recording and playing, so the fill meets live state
    // under a number that has no rights entry. Mode 4 still shows image 2, since it ignores
    // playing and recording.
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
TEST_F(TreeFixture, RefreshModeDecidesTheDeviceImage)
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
    // The image follows the mode given to the refresh, not the mode 1 of the fill before it. Mode
    // 2 puts both cameras at 14. Modes 4 and 8 show offline as 16 but ignore playing and
    // recording.
    const Case cases[] = {{1, 16, 23}, {2, 14, 14}, {4, 16, 14}, {8, 16, 14}};
    for (const Case& c : cases) {
        // C1 must be online during the fill and go offline afterwards; otherwise the fill itself
        // would set the offline image and the refresh would have nothing to prove.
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
        // RefreshDeviceStates gets only the mode and the mask, so the shared fill settings are
        // pointed at this tree before the call. The one-item refresh takes the tree as an argument
        // instead.
        GetTreeFillSettings().tree = &m_tree;
        m_tree.RefreshDeviceStates(c.mode, 256);
        EXPECT_EQ(Image(m_tree.FindItemById(FL_NODE_DEVICE, "C1")), c.offline) << "all items, mode " << c.mode;
        EXPECT_EQ(Image(m_tree.FindItemById(FL_NODE_DEVICE, "C2")), c.busy) << "all items, mode " << c.mode;
    }
}

// The refresh collapses a device that is offline or lacks the live-view right, and renames it.
TEST_F(TreeFixture, RefreshCollapsesByStateAndRightAndRenames)
{
    // The pointers are kept so that the rights and name of a device can be changed after the
    // build, as if the directory had new data while the tree was already filled.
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
            // The item has to be open before the refresh, or a collapse could not be told from an
            // item that was never expanded.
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
            // The device is put back online, with its right and old name, because the next Fill
            // has to start from an ordinary expandable item.
            m_module.deviceStates["D2"] = 1;
            cams[1]->rights.liveViewRight = 1;
            SetText(cams[1]->deviceName, "B");
        }
    }
}

TEST_F(TreeFixture, ServerRefreshFollowsTheStateAnswer)
{
    IFLServer* server = nullptr;
    Build([&server](CTreeWorldBuilder& b) { server = b.Server(b.Department(nullptr, 1, "HQ"), "S1", "VMS", 1); });
    struct Case
    {
        int result, state;
        int liveRight;
        int image;
        bool expanded;
    };
    // The columns are call result, state, live-view right, image and expansion. A failed call
    // (result 1) leaves the item as it was, even with state 0. State 2 gets the down image 18 but
    // stays open, unlike a device in state 2. A missing right collapses the item without changing
    // its image.
    const Case cases[] = {
        {0, 1, 1, 17, true}, {0, 0, 1, 18, false}, {0, 2, 1, 18, true}, {1, 0, 1, 17, true}, {0, 1, 0, 17, false}};
    for (const bool all : {false, true}) {
        for (const Case& c : cases) {
            // Every case starts from a server that is up and has the right, so the fill lists it
            // with children and it can be expanded. The case's own values are set only after that.
            m_module.serverStates["S1"] = {0, 1};
            server->rights.liveViewRight = 1;
            Fill(1, 4, 5);
            const HTREEITEM item = m_tree.FindItemById(FL_NODE_SERVER, "S1");
            m_tree.Expand(item, TVE_EXPAND);
            m_module.serverStates["S1"] = {c.result, c.state};
            server->rights.liveViewRight = c.liveRight;
            if (all) {
                GetTreeFillSettings().tree = &m_tree;
                m_tree.RefreshServerStates();
            } else {
                RefreshServerTreeItem(&m_tree, "S1");
            }
            const std::string what = std::string(all ? "all" : "one") + " result " + std::to_string(c.result) +
                                     " state " + std::to_string(c.state) + " right " + std::to_string(c.liveRight);
            // The server pass asks through the directory, which passes the state only.
            if (all && c.result != 0)
                continue;
            EXPECT_EQ(Image(item), c.image) << what;
            EXPECT_EQ((m_tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0, c.expanded) << what;
        }
    }
}

// ---- Item lookups by kind ----
TEST_F(TreeFixture, LookupKindDecidesTheIndex)
{
    // All units share the id "7", and so does the first channel, so a lookup that ignored the kind
    // would return the wrong item.
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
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
    // Channels are not found through FindItemById, even though a channel with id 7 is in the tree.
    // They have their own lookups, by key or by device and number.
    EXPECT_EQ(m_tree.FindItemById(FL_NODE_CHANNEL, "7"), HTREEITEM());
    EXPECT_EQ(m_tree.GetItemText(m_tree.FindItemById(FL_NODE_ALARM_HOST, "7")), CString(L"Panel"));
    EXPECT_EQ(m_tree.GetItemText(m_tree.FindItemById(FL_NODE_IDMS, "7")), CString(L"Bank"));
    CFLDevice* node = Directory().FindDevice("7");
    // The number counts from 0, so 1 finds the title "Rec 2". The same number with the alarm kind
    // finds Door, and number 0 finds nothing because the device has no alarm input there.
    EXPECT_EQ(m_tree.GetItemText(m_tree.FindDeviceSubItem(1, node, FL_NODE_CHANNEL)), CString(L"Rec 2"));
    EXPECT_EQ(m_tree.GetItemText(m_tree.FindDeviceSubItem(1, node, FL_NODE_ALARM)), CString(L"Door"));
    EXPECT_EQ(m_tree.FindDeviceSubItem(0, node, FL_NODE_ALARM), HTREEITEM());
    // Content 2 lists no servers, so the tree is filled again with content 4 before the server
    // lookup.
    Fill(2, 4, 256);
    EXPECT_EQ(m_tree.GetItemText(m_tree.FindItemById(FL_NODE_SERVER, "7")), CString(L"VMS"));
}

// ---- The device tip: the maker code ----
TEST_F(TreeFixture, TipMakerLineByCode)
{
    IFLDevice* device = nullptr;
    Build([&device](CTreeWorldBuilder& b) {
        device = b.Device(b.Department(nullptr, 1, "HQ"), "D1", "Rec", 1, 11);
        SetText(device->ipAddress, "10.1.1.100");
    });
    Fill(1, 4, 5);
    const HTREEITEM item = m_tree.FindItemById(FL_NODE_DEVICE, "D1");
    // The code is changed after the fill and the tip follows at once, so the tip text is read from
    // the device on each call and not stored with the item.
    for (const char* code : {"dahua", "hik", "blue", "axdh", "axhk", "dali", "zl", "xm", "bk", "qy", "tvt"}) {
        SetText(device->manufacturer, code);
        CString tip;
        ASSERT_TRUE(m_tree.GetDeviceTipText(tip, item));
        EXPECT_EQ(tip, CString(L"IP:10.1.1.100\r\nTitle:Rec\r\nManuFac:") + CString(CA2W(code)) +
                           CString(L"\r\nDev Desc:\r\nDev Type:DVR"))
            << code;
    }
    // A code must match exactly. Other letter case, an extra letter or a trailing space all make
    // it unknown, and the maker line is then left empty but keeps its line break.
    for (const char* code : {"HIK", "hikx", "", "zl "}) {
        SetText(device->manufacturer, code);
        CString tip;
        ASSERT_TRUE(m_tree.GetDeviceTipText(tip, item));
        EXPECT_EQ(tip, CString(L"IP:10.1.1.100\r\nTitle:Rec\r\n\r\nDev Desc:\r\nDev Type:DVR")) << "'" << code << "'";
    }
    CString tip;
    // The root item is a department, which has no tip, so the call returns false.
    EXPECT_FALSE(m_tree.GetDeviceTipText(tip, m_tree.GetRootItem()));
}

// ---- Opening into windows: collecting a group's channels ----
TEST_F(TreeFixture, CollectOpenChannelsByKindStateAndMaximum)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        IFLXmlNode* sub = b.Department(hq, 2, "Sub");
        b.Device(sub, "D9", "Sub rec", 1, 91);
        IFLDevice* rec = b.Device(hq, "D1", "Rec", 4, 11);
        rec->rights.channelLiveView[1] = 0;
        b.Device(hq, "D2", "Off", 2, 21);
        b.Device(hq, "D3", "Odd", 2, 31);
        IFLDevice* cam = b.Device(hq, "C1", "Cam", 1, 41, "IPC");
        // This camera keeps its device-level live-view right but loses the one on its channel, and
        // Blind is the reverse. Together they show which of the two counts for a camera.
        cam->rights.channelLiveView[0] = 0;
        IFLDevice* blind = b.Device(hq, "C2", "Blind", 1, 51, "IPC");
        blind->rights.liveViewRight = 0;
    });
    m_module.deviceStates["D2"] = 0;
    m_module.deviceStates["D3"] = 2;
    using Pairs = std::vector<std::pair<std::string, int>>;
    // Ids and numbers come back in two vectors that belong together by index. If the numbers were
    // fewer than the ids, -99 would fill the gap and the comparison would fail instead of reading
    // past the end.
    auto collect = [](CFLXmlNode* node, int maximum) {
        std::vector<std::string> ids;
        std::vector<int> numbers;
        CollectOpenChannels(node, ids, numbers, maximum);
        Pairs pairs;
        for (size_t i = 0; i < ids.size(); ++i)
            pairs.emplace_back(ids[i], i < numbers.size() ? numbers[i] : -99);
        return pairs;
    };
    // Recorder channels need their own right, so number 1 is skipped. Only state 1 counts as
    // online, so D2 and D3 give nothing. C1 opens through its device right despite the cleared
    // channel right, and C2 stays closed.
    EXPECT_EQ(collect(Directory().FindDevice("D1"), 10), (Pairs{{"D1", 0}, {"D1", 2}, {"D1", 3}}));
    EXPECT_EQ(collect(Directory().FindDevice("D2"), 10), Pairs{});
    EXPECT_EQ(collect(Directory().FindDevice("D3"), 10), Pairs{});
    EXPECT_EQ(collect(Directory().FindDevice("C1"), 10), (Pairs{{"C1", 0}}));
    EXPECT_EQ(collect(Directory().FindDevice("C2"), 10), Pairs{});
    // Channel ids run on from the first one, so 13 is number 2 of D1. Id 12 lacks its right, and
    // id 21 belongs to an offline device.
    EXPECT_EQ(collect(Directory().FindChannelById(13), 10), (Pairs{{"D1", 2}}));
    EXPECT_EQ(collect(Directory().FindChannelById(12), 10), Pairs{});
    EXPECT_EQ(collect(Directory().FindChannelById(21), 10), Pairs{});
    // A department gives the channels of its subdepartments first, so D9 comes before D1. The
    // maximum can cut in the middle of a device: with 2, only the first channel of D1 is taken.
    EXPECT_EQ(collect(Directory().FindDepartment(1), 10), (Pairs{{"D9", 0}, {"D1", 0}, {"D1", 2}, {"D1", 3}, {"C1", 0}}));
    EXPECT_EQ(collect(Directory().FindDepartment(1), 2), (Pairs{{"D9", 0}, {"D1", 0}}));
    EXPECT_EQ(collect(Directory().GetRoot(), 3), (Pairs{{"D9", 0}, {"D1", 0}, {"D1", 2}}));
}

// ---- Alarm questions: classes and kinds ----
TEST_F(TreeContextFixture, AlarmStateClassesAskTheirKinds)
{
    struct Case
    {
        int alarmClass;
        int kind;
        BYTE state;
    };
    // Class 0 asks kinds 3, 4 and 1; classes 1 and 2 ask kind 2. Class 3 has ranges, tested at
    // both ends and one past: 100 to 108, 200 to 211, 300 to 301 and 400 to 401. Kind 2 gives
    // nothing for class 4.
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
    m_module.alarmStates[{"U1", 5, 4}] = 5;
    // Kind 4 is asked before kind 1, so its 5 wins although kind 1 holds the larger 7.
    EXPECT_EQ(QueryAlarmState(0, 5, "U1"), 5);
}

// ---- Which department is shown, by content ----
TEST_F(TreeContextFixture, DepartmentOfServersIsShownForContentFourOnly)
{
    Build([](CTreeWorldBuilder& b) {
        b.Server(b.Department(nullptr, 1, "Servers"), "S1", "VMS", 1);
        b.Host(b.Department(nullptr, 2, "Hosts"), "H1", "Panel", 1);
        // Outer has no server of its own, only a subdepartment with one, so its column shows that
        // the search goes down through nested departments.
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
    // The fourth argument is the family. A department of hosts is shown for family 1 and hidden
    // for 0 and 2.
    EXPECT_FALSE(IsNodeShown(Directory().FindDepartment(2), 2, 2, 0, -1));
    EXPECT_FALSE(IsNodeShown(Directory().FindDepartment(2), 2, 2, 2, -1));
    EXPECT_TRUE(IsNodeShown(Directory().FindDepartment(2), 2, 2, 1, -1));
}

// ---- Listing flags of units and the three iDms rights arrays ----
TEST_F(TreeFixture, ListingFlagsAndIDmsRightsDecideTheUnits)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        IFLDevice* unlisted = b.Device(hq, "D0", "Unlisted", 1, 11);
        unlisted->rights.listed = 0;
        b.Device(hq, "D1", "Rec", 1, 21);
        IFLAlarmHost* hidden = b.Host(hq, "H0", "Hidden host", 1);
        hidden->rights.listed = 0;
        b.Host(hq, "H1", "Empty host", 0);
        IFLiDms* unit = b.IDms(hq, "I1", "Bank", 4);
        // Clearing the first array shows that a right in either of the other two is enough. Point
        // 1 comes from the second array and point 2 from the third, while points 0 and 3 have none
        // and are left out.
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
    // Content 16 shows no points, yet Bare stays out. The rights of its points still decide
    // whether the unit is listed. The host without zones is missing under both contents.
    Fill(2, 16, 256);
    EXPECT_EQ(TreeLines(), (Lines{"HQ", "  Rec", "  Bank"}));
}

// A refill collapses every server item, whatever its state.
TEST_F(TreeFixture, FillCollapsesServerItems)
{
    Build([](CTreeWorldBuilder& b) { b.Server(b.Department(nullptr, 1, "HQ"), "S1", "VMS", 2); });
    for (const int state : {1, 0}) {
        m_module.serverStates["S1"] = {0, 1};
        Fill(1, 4, 5);
        const HTREEITEM item = m_tree.FindItemById(FL_NODE_SERVER, "S1");
        m_tree.Expand(item, TVE_EXPAND);
        ASSERT_TRUE(m_tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED);
        m_module.serverStates["S1"] = {0, state};
        Fill(1, 4, 5);
        // The handle is the same after the second fill, so a refill reuses existing items. The
        // collapse is therefore a step of the fill and not a side effect of building the item
        // anew.
        EXPECT_EQ(m_tree.FindItemById(FL_NODE_SERVER, "S1"), item);
        EXPECT_FALSE(m_tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) << "state " << state;
    }
}

} // namespace
