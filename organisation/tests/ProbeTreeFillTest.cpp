// Blind probes of the device tree filling: which nodes each window's settings
// list, the images from live state, refills in place and the tree level.

#include "organisation/tests/TreeTestWorld.h"
#include "organisation/tree/TreeImages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Fills the tree with different settings and compares the whole result as indented lines, then
// checks images, index keys and expansion. Fill takes the mode, the content, a stream mask, the
// device family and an alarm-only switch. The mode decides rights and live images, and the content
// decides which kinds of nodes are listed.
class ProbeTreeFill : public TreeFixture
{
protected:
    // Searches depth first from the given item, or from the roots when none is given, and returns
    // the first item with exactly this text. Where a name occurs twice, the upper one wins.
    HTREEITEM Find(const std::string& text, HTREEITEM parent = HTREEITEM()) const
    {
        for (HTREEITEM item = parent ? m_tree.GetChildItem(parent) : m_tree.GetRootItem(); item;
             item = m_tree.GetNextSiblingItem(item)) {
            if (kavo::ToNarrow(m_tree.GetItemText(item).GetString()) == text)
                return item;
            // The recursion passes a valid item, so it searches below it and does not start again
            // at the roots.
            if (HTREEITEM below = Find(text, item))
                return below;
        }
        return HTREEITEM();
    }
    bool Expanded(HTREEITEM item) const { return (m_tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; }
    // Collects the handles from top to bottom, each parent before its children. Comparing two such
    // lists shows whether a refill kept the items and their order.
    std::vector<HTREEITEM> AllItems(HTREEITEM parent = HTREEITEM()) const
    {
        std::vector<HTREEITEM> items;
        for (HTREEITEM item = parent ? m_tree.GetChildItem(parent) : m_tree.GetRootItem(); item;
             item = m_tree.GetNextSiblingItem(item)) {
            items.push_back(item);
            for (HTREEITEM below : AllItems(item))
                items.push_back(below);
        }
        return items;
    }
};

struct ImageCase
{
    // One row of the table: the four inputs of the lookup and the image expected. An image of -1
    // means the table has no such combination.
    int kind, online, playing, recording, image;
};

} // namespace

TEST(ProbeTreeImages, TheImageTableByKindAndLiveState)
{
    // Playing 2 gives the same image as playing 0 in these rows: {1, 1, 2, 1} and {1, 1, 0, 1}
    // both give 22. For an offline camera device the other states do not matter, 16 in both rows.
    // The last three rows go out of range in kind, playing and online.
    const ImageCase cases[] = {
        {1, 1, 1, 0, 15}, {1, 1, 1, 1, 23}, {1, 1, 0, 1, 22}, {1, 1, 0, 0, 14}, {1, 1, 2, 1, 22}, {1, 1, 2, 0, 14},
        {1, 0, 1, 1, 16}, {1, 0, 0, 0, 16}, {2, 1, 1, 0, 0},  {2, 1, 1, 1, 32}, {2, 1, 0, 1, 32}, {2, 1, 0, 0, 0},
        {2, 1, 2, 1, 32}, {2, 1, 2, 0, 0},  {2, 0, 2, 1, 1},  {3, 1, 1, 0, 3},  {3, 1, 1, 1, 25}, {3, 1, 0, 1, 24},
        {3, 1, 0, 0, 2},  {3, 1, 2, 1, 24}, {3, 1, 2, 0, 2},  {3, 0, 1, 1, 2},  {4, 1, 1, 0, 11}, {4, 1, 1, 1, 29},
        {4, 1, 0, 1, 28}, {4, 1, 0, 0, 10}, {4, 1, 2, 1, 28}, {4, 1, 2, 0, 10}, {4, 0, 1, 0, 10}, {5, 1, 1, 0, 13},
        {5, 1, 1, 1, 31}, {5, 1, 0, 1, 30}, {5, 1, 0, 0, 12}, {5, 1, 2, 1, 30}, {5, 1, 2, 0, 12}, {5, 0, 0, 1, 12},
        {6, 1, 0, 0, -1}, {1, 1, 3, 0, -1}, {3, 2, 0, 0, -1},
    };
    for (const ImageCase& c : cases)
        EXPECT_EQ(LookUpTreeImage(c.kind, c.online, c.playing, c.recording), c.image)
            << "kind " << c.kind << " online " << c.online << " playing " << c.playing << " recording "
            << c.recording;

    // The first argument is the recording state: with 0 a playing camera gives 15, the row {1, 1,
    // 1, 0} of the table.
    EXPECT_EQ(GetDeviceImage(1, 1, 1, nullptr), 1) << "a null type text gives image 1";
    EXPECT_EQ(GetDeviceImage(0, 1, 1, "IPC"), 15);
    EXPECT_EQ(GetDeviceImage(0, 1, 1, "ipc"), 0) << "only \"IPC\" is kind 1";
    EXPECT_EQ(GetChannelImage(1, 1, 1, nullptr), 2) << "a null type text gives image 2";
    // Channel types are compared whole: "2" chooses kind 4 and "3" kind 5, while "23" falls back
    // to the ordinary kind 3.
    EXPECT_EQ(GetChannelImage(0, 1, 1, "2"), 11);
    EXPECT_EQ(GetChannelImage(0, 1, 1, "3"), 13);
    EXPECT_EQ(GetChannelImage(0, 1, 1, "23"), 3);
}

TEST_F(ProbeTreeFill, ServersMakeADepartmentShownOnlyWithContentFour)
{
    Build([](CTreeWorldBuilder& b) {
        // S holds nothing but a server, while T has a device too. With content 16 S disappears,
        // although T still lists its server. With content 4 the server alone is enough to show S.
        IFLXmlNode* s = b.Department(nullptr, 1, "S");
        b.Server(s, "SV1", "Lonely", 1);
        IFLXmlNode* t = b.Department(nullptr, 2, "T");
        b.Device(t, "D1", "Dev", 2, 10);
        b.Server(t, "SV2", "Srv", 1);
    });
    Fill(16, 16, 256);
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"T", "  Dev", "  Srv"}));

    Fill(1, 4, 5);
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"S", "  Lonely", "    Lonely out 0", "T", "  Dev", "    Dev 1",
                                                     "    Dev 2", "  Srv", "    Srv out 0"}));
}

TEST_F(ProbeTreeFill, DevicesAreSortedByNameBeforeTheServers)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* a = b.Department(nullptr, 1, "A");
        // The server is added first and its name would sort before "b", yet it must come after the
        // devices. In byte order "C" (0x43) stands before "a" (0x61), so the capital letter leads.
        b.Server(a, "SV", "Alpha server", 1);
        b.Device(a, "D1", "b", 1, 10);
        b.Device(a, "D2", "a", 1, 20);
        b.Device(a, "D3", "C", 1, 30);
        b.Department(a, 2, "Sub");
        b.Device(a, "D4", "a2", 1, 40)->rights.listed = 0;
    });
    Fill(1, 4, 5);
    // "Sub" holds nothing shown; devices sorted by byte order; unlisted D4 left out.
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"A", "  C", "    C 1", "  a", "    a 1", "  b", "    b 1",
                                                     "  Alpha server", "    Alpha server out 0"}));
}

TEST_F(ProbeTreeFill, PlaybackModeWantsAPlaybackChannelAndThenListsEveryRightedChannel)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* a = b.Department(nullptr, 1, "A");
        // L keeps its live-view rights but has no playback right at all, so playback mode leaves
        // the whole device out.
        IFLDevice* live = b.Device(a, "L", "L", 2, 10);
        for (int n = 0; n < 32; ++n)
            live->rights.channelPlayback[n] = 0;
        // Channels 0, 1 and 2 hold one right each and channel 3 none. The playback right of
        // channel 1 lets the device in, and then the other two rights are enough to list their
        // channels.
        IFLDevice* p = b.Device(a, "P", "P", 4, 20);
        for (int n = 0; n < 32; ++n)
            p->rights.channelPlayback[n] = p->rights.channelLiveView[n] = 0;
        p->rights.channelLiveView[0] = 1;
        p->rights.channelPlayback[1] = 1;
        p->rights.channelThirdRight[2] = 1;
    });
    Fill(8, 1, 256);
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"A", "  P", "    P 1", "    P 2", "    P 3"}));
}

TEST_F(ProbeTreeFill, FamilyChoosesAlarmHostsOrEncodingDevices)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* a = b.Department(nullptr, 1, "A");
        b.Device(a, "CAM", "Cam", 1, 10);
        b.Host(a, "H1", "Host", 2);
        b.IDms(a, "I1", "Bank", 1);
        IFLXmlNode* only = b.Department(nullptr, 2, "B");
        b.Device(only, "ONLY", "Only", 1, 20);
    });
    // The fourth argument is the family: 1 lists alarm hosts, 0 encoding devices and -1 both, with
    // the iDms units as well. Department B holds a camera alone, so it vanishes under family 1.
    Fill(2, 2, 256, 1, -1);
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"A", "  Host", "    Host zone 0", "    Host zone 1"}));
    Fill(2, 2, 256, 0, -1);
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"A", "  Cam", "    Cam 1", "B", "  Only", "    Only 1"}));
    Fill(2, 2, 256, -1, -1);
    EXPECT_EQ(TreeLines(),
              (std::vector<std::string>{"A", "  Cam", "    Cam 1", "  Host", "    Host zone 0", "    Host zone 1",
                                        "  Bank", "    Bank point 0", "B", "  Only", "    Only 1"}));
}

TEST_F(ProbeTreeFill, ContentEightListsHostsWithoutZonesAndInputsAndUnits)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* a = b.Department(nullptr, 1, "A");
        IFLDevice* d = b.Device(a, "D", "Dvr", 1, 10);
        b.AlarmInput(d, 0, "Door");
        IFLDevice* e = b.Device(a, "E", "Eye", 1, 20);
        b.AlarmInput(e, 1, "Bell");
        // Takes away the right on the bell's input. E keeps its channel line but loses the input
        // line that D has.
        e->rights.alarmInputRight[1] = 0;
        b.Host(a, "H", "Host", 2);
        IFLiDms* unit = b.IDms(a, "I", "Bank", 3);
        // Point 1 loses its entry in the first array and is dropped. Point 2 loses it too, but the
        // third array still grants it, so either array is enough.
        unit->rights.iDmsRightArray1[1] = 0;
        unit->rights.iDmsRightArray3[2] = 1;
        unit->rights.iDmsRightArray1[2] = 0;
    });
    Fill(2, 8, 256);
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"A", "  Dvr", "    Dvr 1", "    Door", "  Eye", "    Eye 1",
                                                     "  Host", "  Bank", "    Bank point 0", "    Bank point 2"}));
}

TEST_F(ProbeTreeFill, AlarmOnlyListsWhatAlarmsNow)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* a = b.Department(nullptr, 1, "A");
        b.Device(a, "D", "D", 3, 10);
        b.Device(a, "E", "E", 2, 20);
        IFLXmlNode* quiet = b.Department(nullptr, 2, "Quiet");
        b.Device(quiet, "F", "F", 1, 30);
    });
    // Channel numbers start at 0 and names at 1, so the alarm on channel 1 lists "D 2". E and the
    // department "Quiet" have nothing in alarm and are left out.
    m_module.alarmStates[{"D", 1, 3}] = 1; // motion detection on D's channel 1
    Fill(2, 2, 256, -1, 1);
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"A", "  D", "    D 2"}));
}

TEST_F(ProbeTreeFill, AlarmAndLogTreesShowEveryDeviceOnline)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* a = b.Department(nullptr, 1, "A");
        b.Device(a, "C", "Cam", 1, 10, "IPC");
        b.Device(a, "D", "Dvr", 1, 20);
    });
    // Both devices are offline in the module. Modes 2 and 16 must still show the online images 14
    // and 0, and the fill in mode 1 then shows the real 16 and 1.
    m_module.deviceStates["C"] = 0;
    m_module.deviceStates["D"] = 0;
    for (int mode : {2, 16}) {
        Fill(mode, mode == 2 ? 2 : 16, 256);
        EXPECT_EQ(Image(m_tree.FindItemById(2, "C")), 14) << "mode " << mode;
        EXPECT_EQ(Image(m_tree.FindItemById(2, "D")), 0) << "mode " << mode;
    }
    Fill(1, 4, 5);
    EXPECT_EQ(Image(m_tree.FindItemById(2, "C")), 16);
    EXPECT_EQ(Image(m_tree.FindItemById(2, "D")), 1);
}

TEST_F(ProbeTreeFill, NoRightsModeListsANegativeChannelIdle)
{
    // The function is set directly and the directory reloaded by hand, because this channel is
    // made from raw nodes and not with the builder's device calls.
    m_module.fill = [](IFLXmlNode* root) {
        CTreeWorldBuilder b(root);
        IFLXmlNode* a = b.Department(nullptr, 1, "A");
        // One ordinary channel makes the device shown; the tree lists the other.
        IFLDevice* device = b.Device(a, "N", "Neg", 1, 50);
        IFLXmlNode* node = dynamic_cast<IFLOrganization*>(root)->CreateNode(FL_NODE_CHANNEL);
        auto* channel = dynamic_cast<IFLChannel*>(node);
        // The number -1 lies outside the 32 rights. Mode 4 tests no rights and lists the channel,
        // while mode 1 must refuse it without reading the array at that place.
        channel->channelNumber = -1;
        channel->channelId = 99;
        SetText(channel->channelName, "Minus");
        device->AddChannel(-1, node);
    };
    Directory().Reload();
    // Recording and playing are both reported for channel -1, yet its image must stay the idle 2.
    m_module.recording.insert({"N", -1});
    m_module.Playing("N", -1, 300);
    Fill(4, 1, 256);
    HTREEITEM channel = m_tree.FindChannelItemByKey(L"99");
    ASSERT_TRUE(channel);
    EXPECT_EQ(kavo::ToNarrow(m_tree.GetItemText(channel).GetString()), "Minus");
    EXPECT_EQ(Image(channel), 2);
    Fill(1, 4, 5);
    EXPECT_FALSE(m_tree.FindChannelItemByKey(L"99")) << "a number outside the rights array is not granted";
}

TEST_F(ProbeTreeFill, ImagesFollowRecordingAndPlayingWithTheStreamMask)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* a = b.Department(nullptr, 1, "A");
        b.Device(a, "D", "Dvr", 3, 10);
        b.Device(a, "C", "Cam", 1, 20, "IPC");
    });
    // The fill's mask is 5. Streams with mask 1 or 4 share a bit with it and count as playing,
    // while mask 2 does not. So channel 10 stays idle at 2, channel 11 records at 24 and channel
    // 12 plays at 3.
    m_module.recording.insert({"D", 1});
    m_module.Playing("D", 2, 301, 1);
    m_module.Playing("D", 0, 302, 2); // mask 2 shares no bit with 5
    m_module.Playing("C", 0, 303, 4);
    Fill(1, 4, 5);
    EXPECT_EQ(Image(m_tree.FindChannelItemByKey(L"10")), 2);
    EXPECT_EQ(Image(m_tree.FindChannelItemByKey(L"11")), 24);
    EXPECT_EQ(Image(m_tree.FindChannelItemByKey(L"12")), 3);
    EXPECT_EQ(Image(m_tree.FindItemById(2, "D")), 32) << "a recording channel marks its device";
    EXPECT_EQ(Image(m_tree.FindItemById(2, "C")), 15);
    EXPECT_EQ(Image(m_tree.FindChannelItemByKey(L"20")), 3);

    // Mode 8 ignores the recording and the streams set above, so the same channel and camera
    // return to their idle images.
    Fill(8, 1, 256);
    EXPECT_EQ(Image(m_tree.FindChannelItemByKey(L"11")), 2) << "playback trees show channels idle";
    EXPECT_EQ(Image(m_tree.FindItemById(2, "C")), 14);
}

TEST_F(ProbeTreeFill, ServerItemsByTheirStateAnswer)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* a = b.Department(nullptr, 1, "A");
        b.Server(a, "S1", "Failing", 1);
        b.Server(a, "S2", "Down", 1);
        b.Server(a, "S3", "Up", 2);
    });
    // The first number is the answer of the state call. When it fails, the server is left out of
    // the tree even though its flag says online. A good answer with flag 0 keeps the server and
    // shows it offline.
    m_module.serverStates["S1"] = {-1, 1};
    m_module.serverStates["S2"] = {0, 0};
    Fill(1, 4, 5);
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"A", "  Down", "    Down out 0", "  Up", "    Up out 0",
                                                     "    Up out 1"}));
    EXPECT_EQ(Image(m_tree.FindItemById(5, "S2")), 18);
    EXPECT_EQ(Image(m_tree.FindItemById(5, "S3")), 17);
    // Server outputs are indexed as server id, bar and output number, counted from 0.
    EXPECT_EQ(Image(m_tree.FindIndexEntry(TREE_INDEX_SERVER_CHANNELS, L"S3|1")), 19);
    EXPECT_FALSE(Expanded(m_tree.FindItemById(5, "S3"))) << "the server item is collapsed";
    // Mode 2 does not use the real server state, so the server that is down gets the online image
    // 17.
    Fill(2, 4, 256);
    EXPECT_EQ(Image(m_tree.FindItemById(5, "S2")), 17) << "alarm trees show servers online";
}

TEST_F(ProbeTreeFill, EveryFilledItemIsIndexedUnderItsKey)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* a = b.Department(nullptr, 1, "A");
        IFLDevice* d = b.Device(a, "D", "Dvr", 1, 10);
        b.AlarmInput(d, 3, "Door");
        b.Host(a, "H", "Host", 2);
        b.IDms(a, "I", "Bank", 2);
    });
    Fill(2, 2, 256);
    // Inputs and host zones join id and number with a bar, as in "D|3" and "H|1", but iDms points
    // use a hyphen, as in "I-1". A lookup with the wrong sign finds nothing.
    HTREEITEM input = m_tree.FindIndexEntry(TREE_INDEX_ALARM_INPUTS, L"D|3");
    ASSERT_TRUE(input);
    EXPECT_EQ(kavo::ToNarrow(m_tree.GetItemText(input).GetString()), "Door");
    EXPECT_EQ(Image(input), 36);
    HTREEITEM zone = m_tree.FindIndexEntry(TREE_INDEX_HOST_CHANNELS, L"H|1");
    ASSERT_TRUE(zone);
    EXPECT_EQ(Image(zone), 36);
    EXPECT_EQ(Image(m_tree.FindItemById(6, "H")), 0);
    EXPECT_EQ(Image(m_tree.FindItemById(8, "I")), 0);
    HTREEITEM point = m_tree.FindIndexEntry(TREE_INDEX_IDMS_CHANNELS, L"I-1");
    ASSERT_TRUE(point);
    EXPECT_EQ(Image(point), 36);
    EXPECT_EQ(Image(Find("A")), 6);
}

TEST_F(ProbeTreeFill, ARefillKeepsTheItemsAndDropsWhatLeft)
{
    auto world = [](bool withB) {
        // The inner function holds withB by value, since it is used after the outer call has
        // returned.
        return [withB](CTreeWorldBuilder& b) {
            IFLXmlNode* a = b.Department(nullptr, 1, "A");
            b.Device(a, "A1", "Alpha", 2, 10);
            if (withB)
                b.Device(a, "B1", "Beta", 2, 20);
            b.Device(a, "C1", "Gamma", 2, 30);
        };
    };
    Build(world(true));
    Fill();
    const std::vector<HTREEITEM> before = AllItems();
    const std::vector<std::string> linesBefore = TreeLines();
    // Builds the same organisation a second time. The refill must match the new nodes to the items
    // already there, so the handles have to be equal and not just the texts.
    Build(world(true));
    Fill();
    EXPECT_EQ(AllItems(), before) << "the same organisation keeps every item";
    EXPECT_EQ(TreeLines(), linesBefore);

    Build(world(false));
    Fill();
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"A", "  Alpha", "    Alpha 1", "    Alpha 2", "  Gamma",
                                                     "    Gamma 1", "    Gamma 2"}));
    EXPECT_FALSE(m_tree.FindItemById(2, "B1"));
    HTREEITEM gamma = m_tree.FindItemById(2, "C1");
    ASSERT_TRUE(gamma);
    // A kept item must carry the node of the present directory, not one from before the rebuild.
    // The cast to CFLXmlNode comes first because a base part may lie at another address than the
    // whole object.
    EXPECT_EQ(m_tree.GetItemData(gamma), reinterpret_cast<DWORD_PTR>(static_cast<CFLXmlNode*>(Directory().FindDevice("C1"))));
}

TEST_F(ProbeTreeFill, TreeLevelExpandsDepartmentsAboveIt)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* top = b.Department(nullptr, 1, "Top");
        IFLXmlNode* mid = b.Department(top, 2, "Mid");
        IFLXmlNode* low = b.Department(mid, 3, "Low");
        b.Device(top, "T", "TopDev", 1, 10);
        b.Device(mid, "M", "MidDev", 1, 20);
        b.Device(low, "L", "LowDev", 1, 30);
    });
    // Level 2 opens departments of depth 1: "Top" is open, "Mid" at depth 2 and "Low" at depth 3
    // stay closed. Level 0 opens all three.
    m_app.treeLevel = L"2";
    Fill();
    EXPECT_TRUE(Expanded(Find("Top")));
    EXPECT_FALSE(Expanded(Find("Mid")));
    EXPECT_FALSE(Expanded(Find("Low")));

    // A refill keeps existing items, so the tree is emptied first and the new level acts on fresh
    // ones.
    m_tree.DeleteAllItems();
    m_app.treeLevel = L"0";
    Fill();
    EXPECT_TRUE(Expanded(Find("Top")));
    EXPECT_TRUE(Expanded(Find("Mid")));
    EXPECT_TRUE(Expanded(Find("Low")));
}

TEST_F(ProbeTreeFill, CollectOpenChannelsStopsAtTheMaximum)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* a = b.Department(nullptr, 1, "A");
        b.Device(a, "D1", "One", 4, 10);
        b.Device(a, "D2", "Two", 4, 20);
        b.Device(a, "C1", "Cam", 1, 30, "IPC");
        b.Device(a, "OFF", "Off", 2, 40);
    });
    m_module.deviceStates["OFF"] = 0;
    std::vector<std::string> ids;
    std::vector<int> numbers;
    // The two lists run in parallel, a device id and its channel number at the same place. The
    // limit is 4, which D1 fills with channels 0 to 3, so D2 adds nothing.
    CollectOpenChannels(Directory().FindDepartment(1), ids, numbers, 4);
    EXPECT_EQ(ids, (std::vector<std::string>{"D1", "D1", "D1", "D1"}));
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3}));

    // The calls append to the lists, so they are cleared once here and then gather the results of
    // three calls.
    ids.clear();
    numbers.clear();
    CollectOpenChannels(Directory().FindDevice("C1"), ids, numbers, 10);
    // Ids count up from each device's first one: 41 is the second channel of OFF and adds nothing,
    // while 22 is channel 2 of D2.
    CollectOpenChannels(Directory().FindChannelById(41), ids, numbers, 10); // channel of an offline device
    CollectOpenChannels(Directory().FindChannelById(22), ids, numbers, 10);
    EXPECT_EQ(ids, (std::vector<std::string>{"C1", "D2"}));
    EXPECT_EQ(numbers, (std::vector<int>{0, 2}));
}

TEST_F(ProbeTreeFill, QueryAlarmStateAsksTheKindsInOrder)
{
    Build([](CTreeWorldBuilder& b) { b.Department(nullptr, 1, "A"); });
    // Kinds 1 and 4 both have a state, and the answer is the first one found that is not 0. Kind 4
    // is asked before kind 1, so 7 comes back and not 5.
    m_module.alarmStates[{"D", 2, 1}] = 5;
    m_module.alarmStates[{"D", 2, 4}] = 7;
    EXPECT_EQ(QueryAlarmState(0, 2, "D"), 7) << "class 0 asks kinds 3, 4, 1";
    // Class 1 reads kind 2. Class 4 gives 0 although this device has states under kinds 1, 2 and
    // 4.
    m_module.alarmStates[{"D", 2, 2}] = 9;
    EXPECT_EQ(QueryAlarmState(1, 2, "D"), 9);
    EXPECT_EQ(QueryAlarmState(4, 2, "D"), 0);
    m_module.alarmStates[{"I", 0, 401}] = 3;
    m_module.alarmStates[{"J", 0, 109}] = 3;
    EXPECT_EQ(QueryAlarmState(3, 0, "I"), 3);
    EXPECT_EQ(QueryAlarmState(3, 0, "J"), 0) << "kind 109 is not among the iDms kinds";
}
