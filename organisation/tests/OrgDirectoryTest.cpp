/*
 * Tests the organisation directory by filling a tree of nodes through the module's fill callback,
 * reloading, and asking for nodes, parents, channels and servers. CTreeBuilder makes nodes through
 * the root's factory, sets their fields through facets and hangs them on a parent. The fill runs
 * inside Reload, so a test sets it first, and the locals it captures by reference carry node
 * pointers back for the checks. Other tests put state, record and play questions to the fake
 * module, and the last ones reload from the device service, where a failed fill must leave the
 * former tree in force.
 */
#include "organisation/model/OrganizationDirectory.h"
#include "testsupport/FakeDorvan.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/tests/DorvanFixture.h"

#include "platform/testing/CaseName.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// The facet of a node the factory made; a wrong kind ends the test.
template <class T>
T& Facet(IFLXmlNode* node)
{
    // A null node gives a null facet as well, so it ends in the same throw as a wrong kind.
    T* facet = dynamic_cast<T*>(node);
    // An exception is used because a fatal gtest assertion can only return from a void function,
    // and this one returns a reference.
    if (facet == nullptr)
        throw std::logic_error("wrong node kind");
    return *facet;
}

// Taking the array by reference lets the compiler supply its size. Text that is too long is cut to
// N - 1 characters and still ends in a zero.
template <size_t N>
void SetField(char (&field)[N], const char* text)
{
    std::snprintf(field, N, "%s", text);
}

// Joins prefix and number, so "S" and 31 give "S31". The result must fit 31 characters or its end
// is cut off.
std::string Numbered(const char* prefix, int number)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%s%d", prefix, number);
    return text;
}

// Builds a tree through the root's factory and the add operations, as the
// device service does.
class CTreeBuilder
{
public:
    // The root must carry the IFLOrganization facet: the cast result is kept unchecked, and the
    // methods below call the factory through it.
    explicit CTreeBuilder(IFLXmlNode* root) : m_root(root), m_factory(dynamic_cast<IFLOrganization*>(root)) {}

    // A null parent stands for the root here; the other methods need a real parent. The 0 passed
    // to AddDepartment is not the index the node gets, since a node numbers its departments
    // itself.
    IFLXmlNode* Department(IFLXmlNode* parent, int id)
    {
        IFLXmlNode* node = m_factory->CreateNode(FL_NODE_DEPARTMENT);
        Facet<IFLDepartment>(node).departmentId = id;
        (parent ? parent : m_root)->AddDepartment(0, node);
        return node;
    }
    // Numbers the channels from 0 and their ids from firstChannelId: 2 channels from 10 give
    // number 0 with id 10 and number 1 with id 11. The number is also the index the device files
    // the channel under.
    IFLXmlNode* Device(IFLXmlNode* parent, const char* id, int channels, int firstChannelId)
    {
        IFLXmlNode* node = m_factory->CreateNode(FL_NODE_DEVICE);
        IFLDevice* device = &Facet<IFLDevice>(node);
        SetField(device->deviceId, id);
        for (int n = 0; n < channels; ++n) {
            IFLXmlNode* channelNode = m_factory->CreateNode(FL_NODE_CHANNEL);
            IFLChannel* channel = &Facet<IFLChannel>(channelNode);
            channel->channelNumber = n;
            channel->channelId = firstChannelId + n;
            device->AddChannel(n, channelNode);
        }
        parent->AddDevice(0, node);
        return node;
    }
    IFLXmlNode* Server(IFLXmlNode* parent, const std::string& id)
    {
        IFLXmlNode* node = m_factory->CreateNode(FL_NODE_SERVER);
        SetField(Facet<IFLServer>(node).serverId, id.c_str());
        parent->AddServer(0, node);
        return node;
    }
    // Gives the host a single zone whose number and index are both 2, so a lookup by number 2 has
    // something to find.
    IFLXmlNode* Host(IFLXmlNode* parent, const char* id, int zoneId)
    {
        IFLXmlNode* node = m_factory->CreateNode(FL_NODE_ALARM_HOST);
        SetField(Facet<IFLAlarmHost>(node).hostId, id);
        IFLXmlNode* zone = m_factory->CreateNode(FL_NODE_HOST_CHANNEL);
        Facet<IFLHostChannel>(zone).channelId = zoneId;
        Facet<IFLHostChannel>(zone).channelNumber = 2;
        Facet<IFLAlarmHost>(node).AddChannel(2, zone);
        parent->AddAlarmHost(0, node);
        return node;
    }
    // The unit's one channel has number 1, which leaves 0 free for a lookup that must miss.
    IFLXmlNode* IDms(IFLXmlNode* parent, const char* id)
    {
        IFLXmlNode* node = m_factory->CreateNode(FL_NODE_IDMS);
        SetField(Facet<IFLiDms>(node).iDmsId, id);
        IFLXmlNode* channel = m_factory->CreateNode(FL_NODE_IDMS_CHANNEL);
        Facet<IFLiDmsChannel>(channel).channelNumber = 1;
        Facet<IFLiDms>(node).AddChannel(1, channel);
        parent->AddIDms(0, node);
        return node;
    }

private:
    IFLXmlNode* m_root;
    IFLOrganization* m_factory;
};

class OrgDirectoryTest : public testing::Test
{
protected:
    // Remembers the counters as they stand, because TearDown compares differences and not totals.
    void SetUp() override { m_blocksBefore = DorvanBlockCounts(); }
    void TearDown() override
    {
        // Every play list the module handed out was freed once.
        const tagDorvanBlockCounts after = DorvanBlockCounts();
        EXPECT_EQ(after.taken - m_blocksBefore.taken, after.freed - m_blocksBefore.freed);
        EXPECT_EQ(after.badFrees, m_blocksBefore.badFrees);
    }

    // Declared before the directory and so destroyed after it: the directory's callable hands out
    // this object's address.
    CFakeDorvan m_module;
    COrganizationDirectory m_directory{[this] { return &m_module; }};
    tagDorvanBlockCounts m_blocksBefore;
};

} // namespace

// Walk order: a department's sub-departments first (depth first), then its
// devices, servers, alarm hosts and iDms units.
TEST_F(OrgDirectoryTest, ReloadIndexesLaterDuplicatesAndKeeps32Servers)
{
    IFLXmlNode* earlyDevice = nullptr;
    IFLXmlNode* lateDevice = nullptr;
    IFLXmlNode* sub = nullptr;
    IFLXmlNode* top = nullptr;
    // The fill only runs in Reload below, and writes the four pointers above through its captures.
    m_module.fill = [&](IFLXmlNode* root) {
        CTreeBuilder tree(root);
        top = tree.Department(nullptr, 1);
        sub = tree.Department(top, 2);
        earlyDevice = tree.Device(sub, "D1", 2, 10);
        // The walk reaches sub before top, so these 20 servers, S0 to S19, take the first places
        // of the table. S20 to S31 from top fill it up to 32, and S32 to S39 find no place.
        for (int i = 0; i < 20; ++i)
            tree.Server(sub, Numbered("S", i));
        lateDevice = tree.Device(top, "D1", 2, 11);  // ids 11, 12: 11 is taken again
        for (int i = 20; i < 40; ++i)
            tree.Server(top, Numbered("S", i));
        tree.Host(top, "H1", 77);
        tree.IDms(sub, "I1");
    };
    EXPECT_EQ(m_directory.Reload(), 0);

    // Both devices are called D1. The walk meets top's own device after the one in sub, and the
    // later one takes over the id.
    EXPECT_EQ(m_directory.FindDevice("D1"), lateDevice);
    // Parents are looked up by node and not by id, so the device that lost its id is still found
    // with its own parent.
    EXPECT_EQ(m_directory.FindParent(AsNode(earlyDevice)), sub);
    EXPECT_EQ(m_directory.FindParent(AsNode(lateDevice)), top);
    CFLChannel* channel11 = m_directory.FindChannelById(11);
    ASSERT_NE(channel11, nullptr);
    // Channel ids are taken over one at a time: 11 moves to the later device, while 10, which the
    // later device does not use, stays with the earlier one.
    EXPECT_EQ(channel11->parent, lateDevice);
    EXPECT_EQ(m_directory.FindChannelById(10)->parent, earlyDevice);
    EXPECT_EQ(m_directory.FindDepartment(2), sub);
    EXPECT_EQ(m_directory.FindParent(AsNode(sub)), nullptr);  // departments are not in the parent index

    int count = 0;
    CFLServer* const* table = m_directory.GetServerTable(&count);
    EXPECT_EQ(count, 32);
    EXPECT_STREQ(table[0]->serverId, "S0");
    EXPECT_STREQ(table[31]->serverId, "S31");
    EXPECT_NE(m_directory.FindServer("S31"), nullptr);
    EXPECT_EQ(m_directory.FindServer("S32"), nullptr);  // in the tree, not in the table

    CFLAlarmHost* host = m_directory.FindAlarmHost("H1");
    ASSERT_NE(host, nullptr);
    // The parent index reaches below the department's direct children: a host's zone leads back to
    // its host.
    EXPECT_EQ(m_directory.FindParent(m_directory.FindHostChannel(host, 2)), host);
    CFLiDms* unit = m_directory.FindIDms("I1");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(m_directory.FindParent(unit), sub);
    EXPECT_NE(m_directory.FindIDmsChannel(unit, 1), nullptr);
    EXPECT_EQ(m_directory.FindIDmsChannel(unit, 0), nullptr);

    // Lookups that match nothing.
    EXPECT_EQ(m_directory.FindDevice("d1"), nullptr);  // ids compare case-sensitively
    EXPECT_EQ(m_directory.FindDevice(nullptr), nullptr);
    EXPECT_EQ(m_directory.FindChannelById(99), nullptr);
    EXPECT_EQ(m_directory.FindChannel(nullptr, 0), nullptr);

    std::vector<tagDeviceChannelCount> counts;
    m_directory.ListDeviceChannelCounts(counts);
    // Two devices share the id D1, yet the list has one row, and its count is 2 and not the 4 of
    // both together.
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_STREQ(counts[0].deviceId, "D1");
    EXPECT_EQ(counts[0].channelCount, 2);
}

TEST_F(OrgDirectoryTest, ReloadStartsAfresh)
{
    // Counts the fills, so the first reload brings D0 and the second D1, and a lookup shows which
    // tree is in force.
    int devices = 0;
    m_module.fill = [&](IFLXmlNode* root) {
        CTreeBuilder tree(root);
        IFLXmlNode* department = tree.Department(nullptr, 1);
        tree.Device(department, Numbered("D", devices++).c_str(), 1, 5);
    };
    EXPECT_EQ(m_directory.Reload(), 0);
    EXPECT_NE(m_directory.FindDevice("D0"), nullptr);
    // The first department had index 0 and indexes are not given out twice, so the new one gets 1
    // and Reload returns that.
    EXPECT_EQ(m_directory.Reload(), 1);  // indexes of the root's departments go on counting
    EXPECT_EQ(m_directory.FindDevice("D0"), nullptr);
    EXPECT_NE(m_directory.FindDevice("D1"), nullptr);
    // Only the new department is left; the one at index 0 went with the old tree.
    EXPECT_EQ(m_directory.GetRoot()->GetDepartmentCount(), 1);

    // A fill that brings no department leaves everything empty.
    m_module.fill = [](IFLXmlNode* root) {
        CTreeBuilder tree(root);
        IFLXmlNode* stray = Facet<IFLOrganization>(root).CreateNode(FL_NODE_DEVICE);
        SetField(Facet<IFLDevice>(stray).deviceId, "R1");
        root->AddDevice(0, stray);  // on the root itself: not indexed
    };
    // This -1 means that no department came. The empty tree is still adopted, so D1 from the
    // reload before is gone, unlike after a fill that fails.
    EXPECT_EQ(m_directory.Reload(), -1);
    EXPECT_EQ(m_directory.FindDevice("D1"), nullptr);
    EXPECT_EQ(m_directory.FindDevice("R1"), nullptr);
    // Id 5 belonged to the channel of D0 and then of D1, so the channel index has been emptied
    // too.
    EXPECT_EQ(m_directory.FindChannelById(5), nullptr);
    // Starts at -1 so that the 0 below shows the call has written the count.
    int count = -1;
    m_directory.GetServerTable(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(OrgDirectoryTest, FindNodeWithParent)
{
    IFLXmlNode* device = nullptr;
    m_module.fill = [&](IFLXmlNode* root) {
        CTreeBuilder tree(root);
        // Device "7" gets the channel ids 15 to 18. No device is called "15", so that text can
        // only match as a channel id.
        device = tree.Device(tree.Department(nullptr, 1), "7", 4, 15);
    };
    m_directory.Reload();
    // The root is a real node that no case expects as an answer, so an output left alone can be
    // told from one set to null.
    CFLXmlNode* const sentinel = m_directory.GetRoot();

    struct Case
    {
        const char* text;
        int kind;
        int result;
        bool channel;  // else the device
    };
    // The same text under different kinds shows which searches a kind allows: "15" reaches the
    // channel with kinds 3 and 4 but gives -1 with kind 2. "99" is neither a device nor a channel
    // id.
    const Case cases[] = {
        {"15", 4, 1, true},      // no device "15": the channel with id 15
        {"15", 3, 1, true},
        {" +15abc", 3, 1, true}, // the leading number
        {"15", 2, -1, false},    // kind 2 asks for devices only
        {"7", 2, 1, false},
        {"7", 0, 1, false},      // the device is tried first
        {"99", 4, -1, false},
    };
    for (const Case& c : cases) {
        CFLXmlNode* parent = sentinel;
        CFLXmlNode* node = sentinel;
        EXPECT_EQ(m_directory.FindNodeWithParent(c.text, c.kind, &parent, &node), c.result) << c.text;
        if (c.result == 1) {
            // The cast gives both arms of the conditional the same pointer type.
            EXPECT_EQ(node, c.channel ? static_cast<CFLXmlNode*>(m_directory.FindChannelById(15)) : AsNode(device));
            // The parent is one level up from the match: the device for a channel, department 1
            // for the device.
            EXPECT_EQ(parent, c.channel ? AsNode(device) : m_directory.FindDepartment(1));
        } else {
            // A number above 0 that matches nothing sets the node to null, unlike the texts
            // without such a number below.
            EXPECT_EQ(node, nullptr) << c.text;
        }
    }
    // No number above 0: the outputs stay untouched.
    for (const char* text : {"0", "-3", "abc"}) {
        CFLXmlNode* parent = sentinel;
        CFLXmlNode* node = sentinel;
        EXPECT_EQ(m_directory.FindNodeWithParent(text, 2, &parent, &node), -1);
        EXPECT_EQ(parent, sentinel);
        EXPECT_EQ(node, sentinel);
    }
    CFLXmlNode* parent = sentinel;
    CFLXmlNode* node = sentinel;
    // A null text is treated like one without a number: -1, and the node output is left alone.
    EXPECT_EQ(m_directory.FindNodeWithParent(nullptr, 2, &parent, &node), -1);
    EXPECT_EQ(node, sentinel);
}

TEST_F(OrgDirectoryTest, NumberLookupsLeaveTheCursorOnTheMatch)
{
    m_module.fill = [](IFLXmlNode* root) {
        CTreeBuilder tree(root);
        tree.Device(tree.Department(nullptr, 1), "D", 8, 100);
    };
    m_directory.Reload();
    CFLDevice* device = m_directory.FindDevice("D");
    ASSERT_NE(device, nullptr);
    CFLChannel* channel = m_directory.FindChannel(device, 3);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->channelNumber, 3);
    // FindChannel moves the device's own cursor, so a caller that is walking the channels by
    // cursor loses its place.
    EXPECT_EQ(device->channelCursor, 3);
    // Eight channels are numbered 0 to 7, so 8 is the first number that misses.
    EXPECT_EQ(m_directory.FindChannel(device, 8), nullptr);
    EXPECT_EQ(m_directory.FindAlarmInput(device, 0), nullptr);
}

TEST_F(OrgDirectoryTest, StateQuestionsNeedAReadyModule)
{
    m_module.stateAnswer = 1;
    EXPECT_EQ(m_directory.GetDeviceState("D"), 1);
    // The module would answer 1, so this 0 is the directory's own answer to a null id.
    EXPECT_EQ(m_directory.GetDeviceState(nullptr), 0);
    m_module.ready = false;
    // The count is taken before the four questions and compared after them: unchanged, it shows
    // that each 0 came from the directory and the module was not asked.
    const int asked = m_module.stateQuestions;
    EXPECT_EQ(m_directory.GetDeviceState("D"), 0);
    EXPECT_EQ(m_directory.GetServerState("S"), 0);
    EXPECT_EQ(m_directory.GetAlarmHostState("H"), 0);
    EXPECT_EQ(m_directory.GetIDmsState("I", -1), 0);
    EXPECT_EQ(m_module.stateQuestions, asked);

    m_module.recordState = 3;
    // The module is still not ready, yet the record calls below go through; they do not wait for
    // readiness as the state questions do. The record state 3 comes back as a plain 1.
    EXPECT_EQ(m_directory.IsChannelRecording(0, "D"), 1);
    m_module.recordState = 0;
    EXPECT_EQ(m_directory.IsChannelRecording(0, "D"), 0);
    // A channel of -1 is refused with -1, while the same call with channel 0 returns 7.
    EXPECT_EQ(m_directory.AlarmLinkageCall(-1, "D", 1, 0), -1);
    EXPECT_EQ(m_directory.AlarmLinkageCall(0, "D", 1, 0), 7);
    tagRecordStatus status{};
    EXPECT_EQ(m_directory.StartRecord("D", 0, 1, &status), 0);
    EXPECT_EQ(m_directory.StartRecord(nullptr, 0, 1, &status), -1);

    // With no module at all, a state question answers 0, the same as for an unknown state, while
    // the calls that report success or failure answer -1.
    COrganizationDirectory noModule{[] { return nullptr; }};
    EXPECT_EQ(noModule.GetDeviceState("D"), 0);
    EXPECT_EQ(noModule.StartRecord("D", 0, 1, &status), -1);
    EXPECT_EQ(noModule.Reload(), -1);
    tagPlayInfo entry{};
    EXPECT_EQ(noModule.FindPlayingInfo(5, &entry), -1);
}

// One question to GetChannelPlayState: the mask asked for, the entries playing on the channel in
// order, and the state expected back.
struct PlayStateCase
{
    int mask;
    std::vector<std::pair<int, int>> entries;  // state, stream mask
    int expected;
};

// Names the case in test names and failure messages.
void PrintTo(const PlayStateCase& c, std::ostream* os)
{
    *os << "mask " << c.mask;
    for (const auto& [state, mask] : c.entries)
        *os << " state " << state << " mask " << mask;
}

// Adds a parameter to the directory fixture, so each case gets a fresh module and the block check
// in TearDown.
class ChannelPlayStateTest : public OrgDirectoryTest, public testing::WithParamInterface<PlayStateCase>
{
};

TEST_P(ChannelPlayStateTest, AnswersFromTheFirstEntry)
{
    // The entries are pushed in the order of the case, which matters because the answer is the
    // first one's state.
    for (const auto& [state, mask] : GetParam().entries)
        m_module.channels[{"D", 2}].push_back(CFakeDorvan::Entry("D", 2, 9, state, mask));
    EXPECT_EQ(m_directory.GetChannelPlayState(GetParam().mask, 2, "D"), GetParam().expected);
}

// The masks decide whether there is an answer, and the first entry decides which. Mask 4 matches
// only the second entry {1, 4}, yet the result is 3, the state of the first. Mask 2 matches
// neither 1 nor 4 and gives 0, while 256 gives the first state although no entry has that mask.
INSTANTIATE_TEST_SUITE_P(Cases, ChannelPlayStateTest,
                         testing::Values(PlayStateCase{256, {{2, 1}, {1, 4}}, 2},   // any state of the first
                                         PlayStateCase{4, {{3, 1}, {1, 4}}, 3},     // a later entry's mask matches
                                         PlayStateCase{2, {{1, 1}, {1, 4}}, 0},     // no mask matches
                                         PlayStateCase{1, {}, 0}),
                         kavo::test::PrintedName());                 // nothing plays

TEST_F(OrgDirectoryTest, PlayTables)
{
    // Window 9 plays two entries, A with state 0 and B with state 1.
    m_module.windows[9] = {CFakeDorvan::Entry("A", 0, 9, 0, 1), CFakeDorvan::Entry("B", 1, 9, 1, 4)};
    tagPlayInfo entry{};
    ASSERT_EQ(m_directory.FindPlayingInfo(9, &entry), 0);
    // B is returned although A comes first: the entry with state 0 is passed over.
    EXPECT_STREQ(entry.deviceId, "B");
    // The 4 handed to Entry as the stream mask is read back from the field called priority.
    EXPECT_EQ(entry.priority, 4);
    EXPECT_EQ(m_directory.FindPlayingInfo(8, &entry), -1);

    std::vector<tagPlayInfo> entries;
    EXPECT_EQ(m_directory.GetWndPlayInfo(9, entries), 0);
    EXPECT_EQ(m_directory.GetWndPlayInfo(9, entries), 0);
    // Each call adds both entries, the one with state 0 included, so two calls make 4. A caller
    // who wants a fresh list has to clear the vector first.
    EXPECT_EQ(entries.size(), 4u);  // appended
    EXPECT_EQ(m_directory.GetWndPlayInfo(8, entries), -1);

    m_module.channels[{"A", 0}] = {CFakeDorvan::Entry("A", 0, 9, 1, 4)};
    EXPECT_EQ(m_directory.GetChannelStreamMask(0, "A"), 4);
    // Channel 1 of A has no entry, and the mask then falls back to 1.
    EXPECT_EQ(m_directory.GetChannelStreamMask(1, "A"), 1);
}

// The device service fills our nodes through its own view of them.
class OrgDirectoryFillTest : public DorvanFixture
{
};

TEST_F(OrgDirectoryFillTest, ReloadFromTheDeviceService)
{
    COrganizationDirectory directory{[this] { return m_dorvan; }};
    // Not logged in: the module fills nothing, and the directory keeps what it had.
    EXPECT_EQ(directory.Reload(), kOrganisationFillFailed);
    // A failed fill is not counted, so the number stays at 0.
    EXPECT_EQ(directory.ReloadCount(), 0u);
    Login();
    ASSERT_EQ(directory.Reload(), 0);

    CFLDevice* gate = directory.FindDevice("D1");
    ASSERT_NE(gate, nullptr);
    EXPECT_STREQ(gate->deviceName, "Gate DVR");
    EXPECT_EQ(directory.FindParent(gate), directory.FindDepartment(2));
    EXPECT_EQ(directory.FindParent(directory.FindDepartment(2)), nullptr);
    CFLChannel* channel = directory.FindChannelById(12);
    ASSERT_NE(channel, nullptr);
    // The id 12 and the number 1 on this device lead to the same channel object.
    EXPECT_EQ(directory.FindChannel(gate, 1), channel);
    EXPECT_EQ(directory.FindAlarmInput(gate, 0)->alarmNumber, 0);
    EXPECT_NE(directory.FindAlarmHost("H1"), nullptr);
    EXPECT_NE(directory.FindIDms("I1"), nullptr);
    EXPECT_NE(directory.FindServer("S1"), nullptr);
    EXPECT_EQ(directory.GetDeviceState("D1"), 1);

    m_world->SetDeviceOnline("D1", false);
    // The new state shows only after the pending work has run. No reload is needed, because the
    // state is asked of the module and not read from the tree.
    DorvanRunPending(m_dorvan);
    EXPECT_EQ(directory.GetDeviceState("D1"), 0);
}

// A fill the module fails leaves the last organisation in force: its nodes,
// its indexes and the count of reloads stay as they were.
TEST_F(OrgDirectoryFillTest, AFillThatFailsKeepsTheLastOrganisation)
{
    COrganizationDirectory directory{[this] { return m_dorvan; }};
    Login();
    ASSERT_EQ(directory.Reload(), 0);
    CFLDevice* gate = directory.FindDevice("D1");
    ASSERT_NE(gate, nullptr);

    // Only the next fill fails; the reload further down succeeds again without a reset.
    DorvanFailNextFill(m_dorvan);
    EXPECT_EQ(directory.Reload(), kOrganisationFillFailed);
    EXPECT_EQ(directory.ReloadCount(), 1u);
    // The same pointer comes back, so the old nodes were kept and not rebuilt, and gate may still
    // be read below.
    EXPECT_EQ(directory.FindDevice("D1"), gate);
    EXPECT_STREQ(gate->deviceName, "Gate DVR");
    EXPECT_EQ(directory.FindParent(gate), directory.FindDepartment(2));
    EXPECT_NE(directory.FindChannelById(12), nullptr);

    // The exact index is left open, since the root goes on counting its departments over reloads.
    EXPECT_GE(directory.Reload(), 0);
    EXPECT_EQ(directory.ReloadCount(), 2u);
    // The device is looked up again because the reload has replaced the tree that gate pointed
    // into.
    ASSERT_NE(directory.FindDevice("D1"), nullptr);
    EXPECT_EQ(directory.FindParent(directory.FindDevice("D1")), directory.FindDepartment(2));
}

