/*
 * Builds small organisations in memory, fills a tree control from them and checks the listed
 * lines, icons, expansion, selection and item lookups. Tests build the organisation first, set
 * device, server, alarm, recording or playing states on m_module, then call Fill and read m_tree
 * back. Later tests change those states and run the refresh passes on the items already there,
 * with no new fill. The last tests call the image lookups and the fill generation counter
 * directly, without an organisation.
 */
#include "organisation/model/TreeNodes.h"
#include "organisation/tests/TreeTestWorld.h"
#include "organisation/tree/DeviceTreeFill.h"
#include "organisation/tree/TreeImages.h"

#include "platform/testing/CaseName.h"

#include <gtest/gtest.h>

namespace {

using TextLines = std::vector<std::string>;

// HQ holds a sub-department with one recorder, a recorder with an alarm
// input, a camera, a server, an alarm host and an iDms unit; a second
// department holds only a server.
void SmallWorld(CTreeWorldBuilder& b)
{
    // A null parent makes a top-level department, so HQ and "Servers only" both appear without
    // indent in the expected lines.
    IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
    IFLXmlNode* yard = b.Department(hq, 2, "Yard");
    // The last two numbers are the channel count and the id of the first channel. Gate, with 2 and
    // 11, gets channels with ids 11 and 12, numbers 0 and 1, and names "Gate 1" and "Gate 2".
    // Names count from one while numbers count from zero.
    b.Device(yard, "D2", "Yard DVR", 1, 31);
    IFLDevice* gate = b.Device(hq, "D1", "Gate", 2, 11);
    b.AlarmInput(gate, 0, "Door");
    b.Device(hq, "C1", "Lobby cam", 1, 21, "IPC");
    b.Server(hq, "S1", "VMS", 2);
    b.Host(hq, "H1", "Host", 1);
    b.IDms(hq, "I1", "Bank", 1);
    IFLXmlNode* edge = b.Department(nullptr, 3, "Servers only");
    b.Server(edge, "S2", "Edge", 1);
}

// One row of the window table. The five numbers go to Fill in the order they are declared. A
// family of -1 lists every family, 0 keeps devices, 1 alarm hosts and 2 iDms units; alarmOnly 1
// keeps only what is alarming, and -1 leaves that filter off.
struct FillCase
{
    // Must differ between rows: the test name is made from it, and GoogleTest refuses two
    // parameters with the same name.
    const char* window;
    int mode, content, mask, family, alarmOnly;
    TextLines expected;
};

// Names the case in test names and failure messages.
void PrintTo(const FillCase& c, std::ostream* os)
{
    *os << c.window;
}

// Adds the parameter through WithParamInterface because TreeFixture already is a test class;
// TestWithParam would bring in a second Test base.
class FillByWindow : public TreeFixture, public ::testing::WithParamInterface<FillCase>
{
};

TEST_P(FillByWindow, ListsWhatTheWindowShows)
{
    const FillCase& c = GetParam();
    Build(SmallWorld);
    // The key is device id, channel number and alarm kind. Number 1 is "Gate 2", and kind 3 is one
    // of those asked for devices, so the alarming-only row keeps HQ, Gate and that one channel.
    // The state is set for every row, which also shows that the other rows do not filter by it.
    m_module.alarmStates[{"D1", 1, 3}] = 1;
    Fill(c.mode, c.content, c.mask, c.family, c.alarmOnly);
    EXPECT_EQ(TreeLines(), c.expected) << c.window;
}

// The same three lines stand in every row that lists Yard's recorder with its channel, always
// directly after HQ, because sub-departments come before a department's own devices.
const TextLines kYard = {"  Yard", "    Yard DVR", "      Yard DVR 1"};

// Appends the parts in the order given, so a row can put the shared Yard lines between its own.
TextLines Join(std::initializer_list<TextLines> parts)
{
    TextLines all;
    for (const TextLines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The rows differ mainly in what the content value lets through. "Door", an alarm input, appears
// with content 2 and 8; the host's zone appears with 2 but not with 8, where the host stands
// alone. Content 16 lists units without channels and puts the server last. "Servers only" shows up
// just in the first row, since a department with nothing to list is dropped.
INSTANTIATE_TEST_SUITE_P(
    Windows, FillByWindow,
    ::testing::Values(
        FillCase{"device tree panel", 1, 4, 5, -1, -1,
                 Join({{"HQ"}, kYard,
                       {"  Gate", "    Gate 1", "    Gate 2", "  Lobby cam", "    Lobby cam 1", "  VMS",
                        "    VMS out 0", "    VMS out 1", "Servers only", "  Edge", "    Edge out 0"}})},
        FillCase{"alarm centre", 2, 2, 256, -1, -1,
                 Join({{"HQ"}, kYard,
                       {"  Gate", "    Gate 1", "    Gate 2", "    Door", "  Lobby cam", "    Lobby cam 1",
                        "  Host", "    Host zone 0", "  Bank", "    Bank point 0"}})},
        FillCase{"alarm centre, alarm hosts only", 2, 2, 256, 1, -1, {"HQ", "  Host", "    Host zone 0"}},
        FillCase{"alarm centre, iDms units only", 2, 2, 256, 2, -1, {"HQ", "  Bank", "    Bank point 0"}},
        FillCase{"alarm centre, devices only", 2, 2, 256, 0, -1,
                 Join({{"HQ"}, kYard,
                       {"  Gate", "    Gate 1", "    Gate 2", "    Door", "  Lobby cam", "    Lobby cam 1"}})},
        FillCase{"alarm centre, alarming only", 2, 2, 256, -1, 1, {"HQ", "  Gate", "    Gate 2"}},
        FillCase{"alarm task editor", 2, 8, 256, -1, -1,
                 Join({{"HQ"}, kYard,
                       {"  Gate", "    Gate 1", "    Gate 2", "    Door", "  Lobby cam", "    Lobby cam 1",
                        "  Host", "  Bank", "    Bank point 0"}})},
        FillCase{"task editor", 2, 1, 256, -1, -1,
                 Join({{"HQ"}, kYard, {"  Gate", "    Gate 1", "    Gate 2", "  Lobby cam", "    Lobby cam 1"}})},
        FillCase{"TV-wall tours and local files", 4, 1, 256, -1, -1,
                 Join({{"HQ"}, kYard, {"  Gate", "    Gate 1", "    Gate 2", "  Lobby cam", "    Lobby cam 1"}})},
        FillCase{"playback and download", 8, 1, 256, -1, -1,
                 Join({{"HQ"}, kYard, {"  Gate", "    Gate 1", "    Gate 2", "  Lobby cam", "    Lobby cam 1"}})},
        FillCase{"log tree", 16, 16, 256, -1, -1,
                 {"HQ", "  Yard", "    Yard DVR", "  Gate", "  Lobby cam", "  Host", "  Bank", "  VMS"}}),
                         kavo::test::PrintedName());

TEST_F(TreeFixture, RefillKeepsItemsAndRemovesWhatVanished)
{
    Build(SmallWorld);
    Fill();
    const HTREEITEM gate = m_tree.FindItemById(FL_NODE_DEVICE, "D1");
    const HTREEITEM camera = m_tree.FindItemById(FL_NODE_DEVICE, "C1");
    ASSERT_TRUE(gate && camera);
    // Collapse and selection are set by hand here, so that the checks after the second fill can
    // tell kept items from recreated ones, which would lose both.
    m_tree.Expand(gate, TVE_COLLAPSE);
    m_tree.SelectItem(camera);
    const UINT count = m_tree.GetCount();

    // Building again creates new nodes with the same ids. The fill has to reuse the items yet
    // point their data at the new nodes, or the tree would go on referring to the earlier
    // organisation.
    Build(SmallWorld);
    Fill();
    EXPECT_EQ(m_tree.GetCount(), count);
    EXPECT_EQ(m_tree.FindItemById(FL_NODE_DEVICE, "D1"), gate);
    EXPECT_EQ(m_tree.FindItemById(FL_NODE_DEVICE, "C1"), camera);
    EXPECT_EQ(m_tree.GetSelectedItem(), camera);
    EXPECT_EQ(m_tree.GetItemState(gate, TVIS_EXPANDED) & TVIS_EXPANDED, 0U);
    // The items now carry the new nodes.
    EXPECT_EQ(NodeOfData(m_tree.GetItemData(camera)), Directory().FindDevice("C1"));

    // The first place under HQ keeps its item, which now names the camera.
    const HTREEITEM first = m_tree.GetChildItem(m_tree.GetRootItem());
    // Yard held the first place under HQ, and that item now shows C1. Items are therefore reused
    // by place rather than by id, and a handle kept across a fill may stand for another node
    // afterwards; look it up by id again.
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        b.Device(hq, "C1", "Lobby camera", 1, 21, "IPC");
    });
    Fill();
    EXPECT_EQ(TreeLines(), (TextLines{"HQ", "  Lobby camera", "    Lobby camera 1"}));
    EXPECT_FALSE(m_tree.FindItemById(FL_NODE_DEVICE, "D1"));
    EXPECT_EQ(m_tree.FindItemById(FL_NODE_DEVICE, "C1"), first);
}

TEST_F(TreeFixture, PlaybackListsOnlyDevicesWithAPlaybackChannel)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        IFLDevice* live = b.Device(hq, "D1", "Live only", 2, 11);
        IFLDevice* mixed = b.Device(hq, "D2", "Mixed", 3, 21);
        IFLXmlNode* hidden = b.Department(nullptr, 2, "Hidden");
        IFLDevice* none = b.Device(hidden, "D3", "None", 1, 31);
        // Takes the playback right from all 32 channel entries of the three devices, so only the
        // rights given back below can make one of them appear.
        for (IFLDevice* d : {live, mixed, none}) {
            for (int n = 0; n < 32; ++n)
                d->rights.channelPlayback[n] = 0;
        }
        // One channel with the playback right is enough to list the whole device. "Mixed 1"
        // appears without that right, and "Mixed 3", channel number 2, appears with neither live
        // view nor playback. D3 has nothing left, so its department "Hidden" disappears too.
        mixed->rights.channelPlayback[1] = 1;
        mixed->rights.channelLiveView[2] = 0;
        mixed->rights.channelThirdRight[2] = 1;
        none->rights.channelLiveView[0] = 0;
    });
    Fill(8, 1, 256);
    EXPECT_EQ(TreeLines(), (TextLines{"HQ", "  Mixed", "    Mixed 1", "    Mixed 2", "    Mixed 3"}));
}

TEST_F(TreeFixture, AlarmAndLogTreesShowEveryDeviceOnline)
{
    Build(SmallWorld);
    // D1 is offline and C1 is recording, two states that the alarm and log trees must not show.
    m_module.deviceStates["D1"] = 0;
    m_module.recording.insert({"C1", 0});
    for (int mode : {2, 16}) {
        // Mode 2 goes with content 2 and mode 16 with content 16. Both give the online icons 0 and
        // 14 whatever the module reports.
        Fill(mode, mode == 2 ? 2 : 16, 256);
        EXPECT_EQ(Image(m_tree.FindItemById(FL_NODE_DEVICE, "D1")), 0) << mode;
        EXPECT_EQ(Image(m_tree.FindItemById(FL_NODE_DEVICE, "C1")), 14) << mode;
    }
    // The same states in mode 1 change both icons: 1 for the offline recorder and 22 for the
    // recording camera.
    Fill(1, 4, 5);
    EXPECT_EQ(Image(m_tree.FindItemById(FL_NODE_DEVICE, "D1")), 1);
    EXPECT_EQ(Image(m_tree.FindItemById(FL_NODE_DEVICE, "C1")), 22);
}

TEST_F(TreeFixture, LiveTreeShowsRecordingAndPlayingChannels)
{
    Build(SmallWorld);
    // Only channel number 1, id 12, records and plays. Its icon becomes 25 while id 11 stays at
    // the idle icon 2. The recorder itself turns to 32, because one recording channel is enough to
    // mark the device.
    m_module.recording.insert({"D1", 1});
    m_module.Playing("D1", 1, 7);
    Fill();
    const HTREEITEM gate = m_tree.FindItemById(FL_NODE_DEVICE, "D1");
    EXPECT_EQ(Image(gate), 32);
    EXPECT_EQ(Image(m_tree.FindChannelItemByKey(L"11")), 2);
    EXPECT_EQ(Image(m_tree.FindChannelItemByKey(L"12")), 25);
}

TEST_F(TreeFixture, NoRightsModeListsANegativeChannelIdleWithoutAsking)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        IFLDevice* d = b.Device(hq, "D1", "Gate", 2, 11);
        // Makes the number of the first channel, id 11, negative. Its name and id stay, so it is
        // still listed as "Gate 1" and found by key.
        dynamic_cast<CFLDevice*>(d)->channels.begin()->second->channelNumber = -1;
    });
    // The module would answer "recording" and "playing" for number -1. The idle icon 2 expected
    // below shows that these answers do not reach the item.
    m_module.recording.insert({"D1", -1});
    m_module.Playing("D1", -1, 3);
    Fill(4, 1, 256);
    EXPECT_EQ(TreeLines(), (TextLines{"HQ", "  Gate", "    Gate 1", "    Gate 2"}));
    EXPECT_EQ(Image(m_tree.FindChannelItemByKey(L"11")), 2);
}

TEST_F(TreeFixture, ServerWhoseStateFailsIsLeftOut)
{
    Build(SmallWorld);
    // The pair is the result of the question and the state. A non-zero result leaves S1 out of the
    // tree, whereas S2 answers with state 0 and is listed as offline and collapsed.
    m_module.serverStates["S1"] = {-1, 0};
    m_module.serverStates["S2"] = {0, 0};
    Fill();
    EXPECT_FALSE(m_tree.FindItemById(FL_NODE_SERVER, "S1"));
    const HTREEITEM edge = m_tree.FindItemById(FL_NODE_SERVER, "S2");
    ASSERT_TRUE(edge);
    EXPECT_EQ(Image(edge), TREE_IMAGE_SERVER_OFFLINE);
    EXPECT_EQ(m_tree.GetItemState(edge, TVIS_EXPANDED) & TVIS_EXPANDED, 0U);
}

TEST_F(TreeFixture, TreeLevelExpandsDepartmentsAboveIt)
{
    Build(SmallWorld);
    auto expanded = [this](HTREEITEM item) { return (m_tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; };
    // With level 2 only departments above the second level open: HQ, at level 1, does, and Yard,
    // at level 2, does not.
    m_app.treeLevel = L"2";
    Fill();
    const HTREEITEM hq = m_tree.GetRootItem();
    const HTREEITEM yard = m_tree.GetChildItem(hq);
    EXPECT_TRUE(expanded(hq));
    EXPECT_FALSE(expanded(yard));

    // Level 0 sets no such limit, and the refill opens Yard, which the fill before had left
    // closed.
    m_app.treeLevel = L"0";
    Fill();
    EXPECT_TRUE(expanded(yard));
}

TEST_F(TreeFixture, IndexesFindItemsUntilCleared)
{
    Build(SmallWorld);
    Fill(2, 2, 256);
    CFLDevice* gate = Directory().FindDevice("D1");
    EXPECT_TRUE(m_tree.FindItemById(FL_NODE_ALARM_HOST, "H1"));
    EXPECT_TRUE(m_tree.FindItemById(FL_NODE_IDMS, "I1"));
    // Two ways to the same item: by channel number 1 within the device, and by channel id 12.
    EXPECT_EQ(m_tree.FindDeviceSubItem(1, gate, FL_NODE_CHANNEL), m_tree.FindChannelItemByKey(L"12"));
    EXPECT_EQ(m_tree.FindDeviceSubItem(0, gate, FL_NODE_ALARM), m_tree.FindIndexEntry(TREE_INDEX_ALARM_INPUTS, L"D1|0"));
    // The equality above would also hold if both lookups found nothing, so this checks that there
    // is an item.
    EXPECT_TRUE(m_tree.FindDeviceSubItem(0, gate, FL_NODE_ALARM));
    EXPECT_TRUE(m_tree.FindHostChannelItem(Directory().FindAlarmHost("H1"), 0));
    EXPECT_TRUE(m_tree.FindIndexEntry(TREE_INDEX_IDMS_CHANNELS, L"I1-0"));
    // A channel's id is not a device id.
    EXPECT_FALSE(m_tree.FindItemById(FL_NODE_CHANNEL, "11"));

    // After clearing, lookups by id, by device and number, and by key must all come back empty,
    // until the next fill enters the items again.
    m_tree.ClearItemIndex();
    EXPECT_FALSE(m_tree.FindItemById(FL_NODE_DEVICE, "D1"));
    EXPECT_FALSE(m_tree.FindDeviceSubItem(1, gate, FL_NODE_CHANNEL));
    EXPECT_FALSE(m_tree.FindDeviceItemByKey(L"D1"));

    // The next filling's entries are found again.
    Fill(2, 2, 256);
    EXPECT_TRUE(m_tree.FindItemById(FL_NODE_DEVICE, "D1"));
    EXPECT_TRUE(m_tree.FindDeviceSubItem(1, gate, FL_NODE_CHANNEL));
}

TEST_F(TreeFixture, DuplicateDeviceIdsKeepTheLastItem)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        // Sorting by name puts "A first" before "B second". The second item enters the index later
        // under the same id and replaces the first, so a lookup by D1 finds only that one.
        b.Device(hq, "D1", "A first", 1, 11);
        b.Device(hq, "D1", "B second", 1, 12);
    });
    Fill();
    const HTREEITEM item = m_tree.FindItemById(FL_NODE_DEVICE, "D1");
    EXPECT_EQ(m_tree.GetItemText(item), CString(L"B second"));
}

TEST_F(TreeFixture, CollectStopsAtTheMaximum)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        b.Device(hq, "D1", "First", 4, 11);
        b.Device(hq, "D2", "Second", 4, 21);
        b.Device(hq, "C1", "Camera", 1, 31, "IPC");
    });
    std::vector<std::string> ids;
    std::vector<int> numbers;
    // Ids and numbers are parallel lists, one entry per channel. The first device has four
    // channels, which uses up the maximum of 4. Devices are not taken in name order here, unlike
    // in the tree, where "Camera" would come first.
    CollectOpenChannels(Directory().FindDepartment(1), ids, numbers, 4);
    EXPECT_EQ(ids, (std::vector<std::string>(4, "D1")));
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3}));

    ids.clear();
    numbers.clear();
    // An offline device gives no channels, and a channel without the live view right is skipped
    // alone: D2 loses number 1 and keeps 0, 2 and 3.
    m_module.deviceStates["D1"] = 0;
    Directory().FindDevice("D2")->rights.channelLiveView[1] = 0;
    CollectOpenChannels(Directory().GetRoot(), ids, numbers, 100);
    EXPECT_EQ(ids, (std::vector<std::string>{"D2", "D2", "D2", "C1"}));
    EXPECT_EQ(numbers, (std::vector<int>{0, 2, 3, 0}));
}

TEST_F(TreeFixture, DevicePassFollowsTheModeAndCollapses)
{
    Build(SmallWorld);
    Fill();
    const HTREEITEM gate = m_tree.FindItemById(FL_NODE_DEVICE, "D1");
    const HTREEITEM camera = m_tree.FindItemById(FL_NODE_DEVICE, "C1");
    // Opened on purpose, so that the check at the end can see the refresh closing it.
    m_tree.Expand(gate, TVE_EXPAND);
    m_module.deviceStates["D1"] = 0;
    m_module.Playing("C1", 0, 4);
    m_module.recording.insert({"C1", 0});

    // One set of states gives different icons by mode. Mode 2 shows both devices online and idle;
    // mode 8 shows D1 offline but still ignores playing and recording; mode 1 shows C1 as playing
    // and recording, 23.
    m_tree.RefreshDeviceStates(2, 5);
    EXPECT_EQ(Image(gate), 0);
    EXPECT_EQ(Image(camera), 14);
    m_tree.RefreshDeviceStates(8, 5);
    EXPECT_EQ(Image(gate), 1);
    EXPECT_EQ(Image(camera), 14);
    m_tree.RefreshDeviceStates(1, 5);
    EXPECT_EQ(Image(camera), 23);
    EXPECT_EQ(m_tree.GetItemState(gate, TVIS_EXPANDED) & TVIS_EXPANDED, 0U);
}

TEST_F(TreeFixture, OneDeviceRefreshTouchesOnlyItsItem)
{
    Build(SmallWorld);
    Fill();
    const UINT count = m_tree.GetCount();
    m_module.deviceStates["C1"] = 0;
    // Reset after the fill, which asks about devices itself, so the count of 1 below belongs to
    // the single refresh.
    m_module.deviceQuestions = 0;
    RefreshDeviceTreeItem(1, 4, 5, &m_tree, "C1");
    EXPECT_EQ(Image(m_tree.FindItemById(FL_NODE_DEVICE, "C1")), 16);
    EXPECT_EQ(m_module.deviceQuestions, 1);
    EXPECT_EQ(m_tree.GetCount(), count);
}

// The states come in the order online, playing, recording, while GetDeviceImage and
// GetChannelImage take recording first and online third. An image of -1 means that no table row
// matches.
struct ImageCase
{
    int kind, online, playing, recording, image;
};

// A department lists its shown sub-departments, then its devices sorted by
// name (byte order), then its servers; what shows nothing is left out.
TEST_F(TreeFixture, DevicesAreSortedByNameBeforeTheServers)
{
    // In byte order "C" is 67, "a" 97 and "b" 98, so the capital comes first. The server is added
    // first and still listed last; the empty "Sub" and the unlisted "a2" leave no line.
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* a = b.Department(nullptr, 1, "A");
        b.Server(a, "SV", "Alpha server", 1);
        b.Device(a, "D1", "b", 1, 10);
        b.Device(a, "D2", "a", 1, 20);
        b.Device(a, "D3", "C", 1, 30);
        b.Department(a, 2, "Sub");
        b.Device(a, "D4", "a2", 1, 40)->rights.listed = 0;
    });
    Fill(1, 4, 5);
    EXPECT_EQ(TreeLines(), (TextLines{"A", "  C", "    C 1", "  a", "    a 1", "  b", "    b 1", "  Alpha server",
                                      "    Alpha server out 0"}));
}

// The alarm test of the alarm-only trees: the first non-zero state among the
// kinds of the class, asked in order.
TEST_F(TreeFixture, AlarmStateIsTheFirstNonZeroOfTheClassKinds)
{
    Build([](CTreeWorldBuilder& b) { b.Department(nullptr, 1, "A"); });
    // Kinds 1 and 4 are both set on channel 2. Class 0 asks 4 before 1 and therefore returns 7
    // rather than 5.
    m_module.alarmStates[{"D", 2, 1}] = 5;
    m_module.alarmStates[{"D", 2, 4}] = 7;
    EXPECT_EQ(QueryAlarmState(0, 2, "D"), 7) << "class 0 asks kinds 3, 4, 1";
    m_module.alarmStates[{"D", 2, 2}] = 9;
    EXPECT_EQ(QueryAlarmState(1, 2, "D"), 9);
    // Channel 2 has kinds 1, 2 and 4 set by now, yet class 4 gives 0 because it asks for none of
    // them.
    EXPECT_EQ(QueryAlarmState(4, 2, "D"), 0);
    m_module.alarmStates[{"I", 0, 401}] = 3;
    m_module.alarmStates[{"J", 0, 109}] = 3;
    EXPECT_EQ(QueryAlarmState(3, 0, "I"), 3);
    EXPECT_EQ(QueryAlarmState(3, 0, "J"), 0) << "kind 109 is not among the iDms kinds";
}

TEST(TreeImages, TableRowsAndOfflineWildcards)
{
    // An offline camera gets 16 even with playing and recording set, and kind 5 gets 12 online or
    // offline. The rows with -1 use a playing value, a kind or an online value that the table does
    // not have.
    const ImageCase cases[] = {
        {1, 1, 1, 1, 23}, {1, 1, 2, 0, 14}, {1, 0, 1, 1, 16}, {2, 1, 0, 1, 32}, {2, 0, 0, 0, 1},
        {3, 1, 1, 0, 3},  {4, 1, 2, 1, 28}, {5, 1, 0, 0, 12}, {5, 0, 1, 0, 12}, {3, 1, 3, 0, -1},
        {6, 1, 0, 0, -1}, {1, 2, 0, 0, -1},
    };
    for (const ImageCase& c : cases)
        EXPECT_EQ(LookUpTreeImage(c.kind, c.online, c.playing, c.recording), c.image)
            << c.kind << " " << c.online << " " << c.playing << " " << c.recording;
    // Without a type the device image falls back to 1, and without one the channel image falls
    // back to 2.
    EXPECT_EQ(GetDeviceImage(0, 0, 1, nullptr), 1);
    EXPECT_EQ(GetDeviceImage(0, 1, 1, "IPC"), 15);
    EXPECT_EQ(GetChannelImage(0, 0, 1, nullptr), 2);
    EXPECT_EQ(GetChannelImage(1, 1, 1, "3"), 31);
    EXPECT_EQ(GetChannelImage(1, 1, 1, "4"), 25);
}

TEST(FillGeneration, RunsFromTenTo65534)
{
    int generation = CurrentFillGeneration();
    // The counter is shared by the process, so its start depends on the fills made before. The
    // loop steps it up to the last value, at most 65524 steps from 10, and the next call must wrap
    // to 10, not to 0.
    while (generation != 65534)
        generation = NextFillGeneration();
    EXPECT_EQ(NextFillGeneration(), 10);
    EXPECT_EQ(NextFillGeneration(), 11);
}

} // namespace
