// Blind probes of the organisation directory: the walk order of its indexes,
// the server table's bound, the id lookups and the state questions.

#include "organisation/tests/TreeTestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Adds nothing to TreeContextFixture; it gives these tests their own suite name while they use its
// Build, Directory and m_module.
class ProbeOrgDirectory : public TreeContextFixture
{
};

} // namespace

// The id index has room for one device per id, so the later one in the walk replaces the earlier.
// Parents are looked up by node instead, so both devices still lead to their own departments.
TEST_F(ProbeOrgDirectory, ALaterDeviceOfTheSameIdWinsTheIndexButKeepsItsOwnParent)
{
    IFLXmlNode* first = nullptr;
    IFLXmlNode* second = nullptr;
    IFLDevice* earlier = nullptr;
    IFLDevice* later = nullptr;
    Build([&](CTreeWorldBuilder& b) {
        first = b.Department(nullptr, 1, "First");
        second = b.Department(nullptr, 2, "Second");
        earlier = b.Device(first, "SAME", "Earlier", 1, 10);
        later = b.Device(second, "SAME", "Later", 1, 20);
    });
    CFLDevice* found = Directory().FindDevice("SAME");
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->deviceName, "Later");
    // The builder hands out interface pointers, while FindParent works on CFLXmlNode. The
    // dynamic_cast crosses over to that base, so the comparisons are between pointers of the same
    // type.
    auto* earlierNode = dynamic_cast<CFLXmlNode*>(earlier);
    EXPECT_EQ(Directory().FindParent(earlierNode), dynamic_cast<CFLXmlNode*>(first));
    EXPECT_EQ(Directory().FindParent(found), dynamic_cast<CFLXmlNode*>(second));
    EXPECT_EQ(Directory().FindDevice("same"), nullptr) << "keys compare case-sensitively";
    EXPECT_EQ(Directory().FindDevice("missing"), nullptr);
}

TEST_F(ProbeOrgDirectory, FindNodeWithParentByTheLeadingNumber)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        b.Device(hq, "D1", "Gate", 2, 15); // channel ids 15 and 16
    });
    // An address that is never dereferenced. It differs from null, so the checks can tell an
    // output left untouched from one that was cleared.
    auto* sentinel = reinterpret_cast<CFLXmlNode*>(0x1234);
    CFLXmlNode* parent = sentinel;
    CFLXmlNode* node = sentinel;
    // The id must read as a number other than 0. A text that fails this, or a null one, is turned
    // down before either output is written, so callers can't rely on the outputs being null after
    // -1.
    EXPECT_EQ(Directory().FindNodeWithParent("0", 2, &parent, &node), -1);
    EXPECT_EQ(parent, sentinel);
    EXPECT_EQ(node, sentinel);
    EXPECT_EQ(Directory().FindNodeWithParent(nullptr, 2, &parent, &node), -1);
    EXPECT_EQ(parent, sentinel);
    EXPECT_EQ(node, sentinel);
    EXPECT_EQ(Directory().FindNodeWithParent("abc", 4, &parent, &node), -1) << "no digits reads as 0";
    EXPECT_EQ(node, sentinel);

    // The channel comes back in node and the device that holds it in parent.
    ASSERT_EQ(Directory().FindNodeWithParent("15", 4, &parent, &node), 1);
    CFLDevice* device = Directory().FindDevice("D1");
    EXPECT_EQ(parent, device);
    ASSERT_NE(dynamic_cast<CFLChannel*>(node), nullptr);
    EXPECT_EQ(dynamic_cast<CFLChannel*>(node)->channelId, 15);

    ASSERT_EQ(Directory().FindNodeWithParent("  +16xyz", 3, &parent, &node), 1)
        << "blanks and a sign before the digits, anything after them";
    EXPECT_EQ(dynamic_cast<CFLChannel*>(node)->channelId, 16);

    // The same id succeeded above with kind 4. Here 15 passes the number test, which clears both
    // outputs, and the search then fails because no device has that id.
    EXPECT_EQ(Directory().FindNodeWithParent("15", 2, &parent, &node), -1)
        << "kind 2 asks only the device index";
    EXPECT_EQ(parent, nullptr) << "past the number test both outputs are cleared";
    EXPECT_EQ(node, nullptr);
}

TEST_F(ProbeOrgDirectory, TheServerTableHoldsTheFirst32InWalkOrder)
{
    // Walk order: a department's sub-departments come before its own servers.
    Build([](CTreeWorldBuilder& b) {
        // The servers of Top are added before those of Sub, so a table in order of insertion would
        // start with T0. Starting with S0 shows that the walk decides the order.
        IFLXmlNode* top = b.Department(nullptr, 1, "Top");
        IFLXmlNode* sub = b.Department(top, 2, "Sub");
        for (int i = 0; i < 20; ++i)
            b.Server(top, "T" + std::to_string(i), "Top server", 1);
        for (int i = 0; i < 20; ++i)
            b.Server(sub, "S" + std::to_string(i), "Sub server", 1);
    });
    // Starts at -1, so a call that left count unwritten would not pass as an empty table.
    int count = -1;
    CFLServer* const* table = Directory().GetServerTable(&count);
    ASSERT_NE(table, nullptr);
    // 40 servers compete for 32 places: S0 to S19 take 0 to 19, T0 to T11 take 20 to 31, and T12
    // to T19 are left out.
    EXPECT_EQ(count, 32);
    std::vector<std::string> ids;
    for (int i = 0; i < 32; ++i)
        ids.push_back(table[i] ? table[i]->serverId : "(null)");
    EXPECT_EQ(ids[0], "S0");
    EXPECT_EQ(ids[19], "S19");
    EXPECT_EQ(ids[20], "T0");
    EXPECT_EQ(ids[31], "T11");
    // The lookup by id obeys the same bound as the table, so a server can be in the tree and still
    // not be found here.
    EXPECT_NE(Directory().FindServer("T11"), nullptr);
    EXPECT_EQ(Directory().FindServer("T12"), nullptr) << "a server past the 32nd is not recorded";
}

TEST_F(ProbeOrgDirectory, ReloadAnswersTheRootsFirstDepartmentIndex)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        b.Device(hq, "D1", "Gate", 1, 10);
    });
    // The root's counters survive RemoveAll, so the second fill numbers its
    // department 1.
    EXPECT_EQ(Directory().Reload(), 1);

    // Takes the place of the fill that Build installed, so the next Reload produces a tree without
    // departments.
    m_module.fill = [](IFLXmlNode* root) {
        CTreeWorldBuilder b(root);
        // A device straight under the root is not indexed; no department.
        b.Device(root, "ROOT", "Loose", 1, 90);
    };
    // With no department there is no first index to answer, hence -1, although the root did
    // receive a device.
    EXPECT_EQ(Directory().Reload(), -1);
    // The loose device and its channel 90 are both missing from the indexes. D1 is gone too, so a
    // reload drops the old entries and doesn't merge new ones into them.
    EXPECT_EQ(Directory().FindDevice("ROOT"), nullptr);
    EXPECT_EQ(Directory().FindDevice("D1"), nullptr);
    EXPECT_EQ(Directory().FindChannelById(90), nullptr);
    int count = -1;
    Directory().GetServerTable(&count);
    EXPECT_EQ(count, 0);
    std::vector<tagDeviceChannelCount> records;
    Directory().ListDeviceChannelCounts(records);
    EXPECT_TRUE(records.empty());
}

// The devices are added in neither key order nor walk order, so the sorted list can only come from
// the index's own ordering.
TEST_F(ProbeOrgDirectory, DepartmentsChannelsAndDeviceCountsByKey)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 7, "HQ");
        IFLXmlNode* sub = b.Department(hq, 8, "Sub");
        // Three channels whose ids count up from 30 while their numbers count from 0, so id 31
        // belongs to channel number 1.
        b.Device(sub, "b", "Bee", 3, 30);
        b.Device(hq, "A", "Ay", 1, 40);
        b.Device(hq, "a", "ay", 2, 50);
    });
    ASSERT_NE(Directory().FindDepartment(8), nullptr);
    EXPECT_STREQ(Directory().FindDepartment(8)->departmentName, "Sub");
    ASSERT_NE(Directory().FindChannelById(31), nullptr);
    EXPECT_EQ(Directory().FindChannelById(31)->channelNumber, 1);

    std::vector<tagDeviceChannelCount> records;
    Directory().ListDeviceChannelCounts(records);
    // Upper case sorts before lower case: "A" is 65, "a" 97 and "b" 98. "A" and "a" also stay two
    // separate devices, since the keys are case-sensitive.
    ASSERT_EQ(records.size(), 3u);
    // Key order: ordinal wide text.
    EXPECT_STREQ(records[0].deviceId, "A");
    EXPECT_EQ(records[0].channelCount, 1);
    EXPECT_STREQ(records[1].deviceId, "a");
    EXPECT_EQ(records[1].channelCount, 2);
    EXPECT_STREQ(records[2].deviceId, "b");
    EXPECT_EQ(records[2].channelCount, 3);
}

// The lookup has a side effect on the device: its channel cursor ends on the match. Code that is
// halfway through a walk of the same device's channels loses its place when it calls this.
TEST_F(ProbeOrgDirectory, FindChannelLeavesTheDevicesCursorOnTheMatch)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        b.Device(hq, "D8", "Eight", 8, 100);
    });
    CFLDevice* device = Directory().FindDevice("D8");
    ASSERT_NE(device, nullptr);
    CFLChannel* channel = Directory().FindChannel(device, 3);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->channelNumber, 3);
    EXPECT_EQ(device->channelCursor, 3);
    EXPECT_EQ(Directory().FindChannel(nullptr, 3), nullptr);
    // Eight channels are numbered 0 to 7, so 9 names none of them.
    EXPECT_EQ(Directory().FindChannel(device, 9), nullptr);
}

// The mask only decides whether there is an answer; the state itself is taken from the first
// entry, whichever entry matched.
TEST_F(ProbeOrgDirectory, ChannelPlayStateByStreamMask)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        b.Device(hq, "D1", "Gate", 2, 10);
    });
    // Entries: the first in state 2 with mask 1, the second in state 1 with mask 4.
    m_module.channels[{"D1", 0}] = {CFakeDorvan::Entry("D1", 0, 100, 2, 1), CFakeDorvan::Entry("D1", 0, 101, 1, 4)};
    EXPECT_EQ(Directory().GetChannelPlayState(256, 0, "D1"), 2) << "mask 256: the first entry's state, even not 1";
    // Only the second entry, in state 1, has bit 4, yet the answer is 2, the state of the first.
    EXPECT_EQ(Directory().GetChannelPlayState(4, 0, "D1"), 2) << "a bit shared by any entry gives the first state";
    // 2 & 1 and 2 & 4 are both 0, so no entry matches and the answer is 0, the same as for a
    // channel that plays nothing.
    EXPECT_EQ(Directory().GetChannelPlayState(2, 0, "D1"), 0) << "no entry shares a bit";
    EXPECT_EQ(Directory().GetChannelPlayState(256, 1, "D1"), 0) << "nothing plays";
    EXPECT_EQ(Directory().GetChannelStreamMask(0, "D1"), 1);
    // The stream mask is the first entry's priority field, the one Entry fills from its last
    // argument. Changing it there changes the answer from 1 to 4.
    m_module.channels[{"D1", 0}].front().priority = 4;
    EXPECT_EQ(Directory().GetChannelStreamMask(0, "D1"), 4);
    EXPECT_EQ(Directory().GetChannelStreamMask(1, "D1"), 1) << "1 when no entry comes";
}

TEST_F(ProbeOrgDirectory, PlayTablesOfAWindow)
{
    Build([](CTreeWorldBuilder& b) { b.Department(nullptr, 1, "HQ"); });
    m_module.windows[200] = {CFakeDorvan::Entry("D1", 0, 200, 0, 1), CFakeDorvan::Entry("D2", 5, 200, 1, 1)};
    tagPlayInfo entry{};
    // D1 comes first but is in state 0, so the search passes over it to D2, the entry in state 1.
    // The return value is 0 for a hit and -1 for none.
    EXPECT_EQ(Directory().FindPlayingInfo(200, &entry), 0);
    EXPECT_STREQ(entry.deviceId, "D2");
    EXPECT_EQ(entry.channel, 5);
    EXPECT_EQ(Directory().FindPlayingInfo(201, &entry), -1);

    std::vector<tagPlayInfo> entries;
    // Unlike FindPlayingInfo, this returns the window's entries whatever their state, so both D1
    // and D2 come back.
    EXPECT_EQ(Directory().GetWndPlayInfo(200, entries), 0);
    EXPECT_EQ(entries.size(), 2u);
    std::vector<tagPlayInfo> none;
    EXPECT_EQ(Directory().GetWndPlayInfo(201, none), -1);
    EXPECT_TRUE(none.empty());
}

TEST_F(ProbeOrgDirectory, StateQuestionsWhileTheModuleIsNotReady)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        b.Device(hq, "D1", "Gate", 1, 10);
    });
    m_module.deviceStates["D1"] = 1;
    EXPECT_EQ(Directory().GetDeviceState("D1"), 1);
    EXPECT_EQ(Directory().GetDeviceState(nullptr), 0);
    m_module.ready = false;
    // Remembers how often the module was asked, so the check below can tell a 0 given without
    // asking from a 0 that the module answered.
    const int asked = m_module.deviceQuestions;
    EXPECT_EQ(Directory().GetDeviceState("D1"), 0);
    EXPECT_EQ(m_module.deviceQuestions, asked) << "the state is not asked while not ready";
    EXPECT_EQ(Directory().GetServerState("S"), 0);
    EXPECT_EQ(Directory().GetAlarmHostState("H"), 0);
    EXPECT_EQ(Directory().GetIDmsState("I", -1), 0);

    m_module.ready = true;
    m_module.recording.insert({"D1", 0});
    EXPECT_EQ(Directory().IsChannelRecording(0, "D1"), 1);
    EXPECT_EQ(Directory().IsChannelRecording(1, "D1"), 0);
    // A negative channel gets -1, while channel 0 is valid and reaches the module, whose result
    // comes back unchanged.
    EXPECT_EQ(Directory().AlarmLinkageCall(-1, "D1", 0, 0), -1);
    EXPECT_EQ(Directory().AlarmLinkageCall(0, "D1", 0, 0), 7) << "the module's own result";
}

// A null from FindParent means only that the node has no entry in the parent index, not that it
// has no parent: Sub lies under HQ and still gives null.
TEST_F(ProbeOrgDirectory, HostsUnitsAndWhatHasNoParentEntry)
{
    IFLXmlNode* hq = nullptr;
    IFLServer* server = nullptr;
    IFLXmlNode* sub = nullptr;
    Build([&](CTreeWorldBuilder& b) {
        hq = b.Department(nullptr, 1, "HQ");
        sub = b.Department(hq, 2, "Sub");
        IFLDevice* device = b.Device(hq, "D1", "Gate", 1, 10);
        b.AlarmInput(device, 2, "Door");
        IFLAlarmHost* host = b.Host(hq, "H1", "Host", 3);
        for (int n = 0; n < 3; ++n) {
            // The zones get the ids 70, 71 and 72 by hand, different from their numbers 0 to 2.
            // Looking up zone 1 and reading id 71 thus proves that the search goes by number.
            CFLHostChannel* zone = dynamic_cast<CFLHostChannel*>(AsNode(
                dynamic_cast<CFLAlarmHost*>(host)->GetChannelAt(n)));
            zone->channelId = 70 + n;
        }
        b.IDms(hq, "I1", "Bank", 2);
        server = b.Server(hq, "S1", "Vms", 1);
    });
    CFLAlarmHost* host = Directory().FindAlarmHost("H1");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(Directory().FindParent(host), dynamic_cast<CFLXmlNode*>(hq));
    CFLHostChannel* zone = Directory().FindHostChannel(host, 1);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->channelId, 71);
    EXPECT_EQ(Directory().FindParent(zone), host);
    CFLiDms* unit = Directory().FindIDms("I1");
    ASSERT_NE(unit, nullptr);
    CFLiDmsChannel* point = Directory().FindIDmsChannel(unit, 1);
    ASSERT_NE(point, nullptr);
    // A point's id is text made of the unit's id, a dash and the point's number.
    EXPECT_STREQ(point->channelId, "I1-1");
    EXPECT_EQ(Directory().FindParent(point), unit);
    EXPECT_EQ(Directory().FindIDmsChannel(nullptr, 1), nullptr);
    EXPECT_EQ(Directory().FindHostChannel(nullptr, 1), nullptr);

    CFLDevice* device = Directory().FindDevice("D1");
    // The input is found through its device, which is the way to reach it, as it has no entry of
    // its own.
    CFLAlarm* input = Directory().FindAlarmInput(device, 2);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(Directory().FindParent(input), nullptr) << "alarm inputs are in no index";
    EXPECT_EQ(Directory().FindParent(Directory().FindDepartment(2)), nullptr) << "departments are not in the parent index";
    EXPECT_EQ(Directory().FindParent(dynamic_cast<CFLXmlNode*>(server)), nullptr);
    EXPECT_EQ(Directory().FindServer("S1"), dynamic_cast<CFLServer*>(server));
    EXPECT_EQ(Directory().FindServer("s1"), nullptr);
    EXPECT_EQ(Directory().FindAlarmHost("h1"), nullptr);
}
