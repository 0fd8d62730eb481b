/*
 * Builds a small organization for each test and compares what the directory answers with the nodes
 * themselves or with the states placed in the fake module. Lookups and the server table depend on
 * the order in which the tree is walked, so the order of the Build calls matters in several tests.
 * Other tests work on the nodes directly and follow the cursors and index counters that adding,
 * reading, removing and copying leave behind.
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

// The directory's lookups and state questions: each argument and each
// answer of the module, changed alone.

namespace {

// ---- Directory: inputs of the lookups and state questions ----
TEST_F(TreeContextFixture, FindNodeWithParentByKindAndText)
{
    // Device takes the id, the name, the number of channels and the id of the first channel. The
    // text 15 therefore names both a device and the channel of D2, and only the kind decides
    // between them.
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        b.Device(hq, "15", "Rec", 1, 40);
        b.Device(hq, "D2", "Other", 1, 15);
    });
    // A marker that is compared but never dereferenced; it tells an output left alone from one set
    // to null.
    CFLXmlNode* const untouched = reinterpret_cast<CFLXmlNode*>(0x1);
    struct Case
    {
        const char* text;
        int kind;
        int result;
        const char* deviceOrChannel;   // "dev:<id>" or "chl:<channel id>" or nullptr
    };
    // Kind 2 finds devices only and kind 3 channels, while kind 4 tries the device first and then
    // the channel: 15 gives the device, 40 the channel. Channel text is read as a leading number,
    // so " +15" and "15abc" both mean 15. Null and text without a positive number are refused
    // before the outputs are touched.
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
        // 40 as kind 2 is a lookup that finds nothing; only its result is checked, not what
        // becomes of the outputs.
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

TEST_F(TreeContextFixture, ChannelPlayStateByMaskAndEntries)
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
    // State 1 counts only if the entry's mask shares a bit with the one asked for: 2 and 5 share
    // none and give 0, 6 and 5 share 4 and give 1. State 2 is reported even without a shared bit,
    // as with 1 against 256. The stream mask is that of the first entry, or 1 when there are none.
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
        // Entries are appended below, so those of the case before must go first.
        m_module.channels.clear();
        for (const Entry& e : c.entries)
            m_module.channels[{"D1", 0}].push_back(CFakeDorvan::Entry("D1", 0, 500, e.state, e.mask));
        EXPECT_EQ(Directory().GetChannelPlayState(c.mask, 0, "D1"), c.state) << "mask " << c.mask;
        EXPECT_EQ(Directory().GetChannelStreamMask(0, "D1"), c.streamMask);
    }
}

TEST_F(TreeContextFixture, StateQuestionsWhenNotReadyAndNullIds)
{
    Build([](CTreeWorldBuilder& b) { b.Device(b.Department(nullptr, 1, "HQ"), "D1", "Rec", 1, 11); });
    m_module.deviceStates["D1"] = 3;
    EXPECT_EQ(Directory().GetDeviceState("D1"), 3);
    EXPECT_EQ(Directory().GetDeviceState(nullptr), 0);
    m_module.ready = false;
    // The question count shows that a module that is not ready is not asked at all, rather than
    // asked and its answer 3 dropped.
    const int asked = m_module.deviceQuestions;
    EXPECT_EQ(Directory().GetDeviceState("D1"), 0);
    EXPECT_EQ(m_module.deviceQuestions, asked);
    // Made ready again so that the zeros below come from the null id and the missing recording.
    m_module.ready = true;
    EXPECT_EQ(Directory().GetServerState(nullptr), 0);
    EXPECT_EQ(Directory().IsChannelRecording(0, "D1"), 0);
    m_module.recording.insert({"D1", 0});
    EXPECT_EQ(Directory().IsChannelRecording(0, "D1"), 1);
    EXPECT_EQ(Directory().AlarmLinkageCall(-1, "D1", 0, 0), -1);
    EXPECT_EQ(Directory().AlarmLinkageCall(0, "D1", 0, 0), 7);
}

TEST_F(TreeContextFixture, ServerTableHoldsTheFirst32InWalkOrder)
{
    // The servers of a subdepartment come before those of its parent. A0 to A19 take places 0 to
    // 19, B0 to B11 take 20 to 31, and B12 to B19 find no room.
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        IFLXmlNode* sub = b.Department(hq, 2, "Sub");
        for (int i = 0; i < 20; ++i)
            b.Server(sub, std::string("A").append(std::to_string(i)), "A", 0);
        for (int i = 0; i < 20; ++i)
            b.Server(hq, std::string("B").append(std::to_string(i)), "B", 0);
    });
    int count = 0;
    CFLServer* const* table = Directory().GetServerTable(&count);
    EXPECT_EQ(count, 32);
    EXPECT_EQ(std::string(table[0]->serverId), "A0");
    EXPECT_EQ(std::string(table[20]->serverId), "B0");
    EXPECT_EQ(std::string(table[31]->serverId), "B11");
    EXPECT_TRUE(Directory().FindServer("B11"));
    // A server that did not fit in the table cannot be found by id either.
    EXPECT_FALSE(Directory().FindServer("B12"));
    // An empty organization makes Reload answer -1, yet the old table is cleared and not kept.
    Build([](CTreeWorldBuilder&) {});
    EXPECT_EQ(Directory().Reload(), -1);
    Directory().GetServerTable(&count);
    EXPECT_EQ(count, 0);
}

// ---- Node model: cursor rules that differ by collection ----
TEST_F(TreeContextFixture, MissingIndexMovesTheCursorByCollection)
{
    // Every collection gets one member, at index 0, so index 9 is missing from each.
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
    EXPECT_EQ(hq->GetDepartmentAt(9), nullptr);
    // A miss leaves the department cursor on the last hit, while the device, server, host and iDms
    // cursors below go to -1. Code that reads a cursor after a failed read has to know which
    // collection it is in.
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

// ---- Node model: index counters survive removal and carry into copies ----
TEST_F(TreeContextFixture, IndexCountersSurviveRemovalAndCarryIntoCopies)
{
    IFLOrganization* factory = Directory().GetRoot();
    auto* source = dynamic_cast<CFLXmlNode*>(factory->CreateNode(FL_NODE_DEPARTMENT));
    auto* target = dynamic_cast<CFLXmlNode*>(factory->CreateNode(FL_NODE_DEPARTMENT));
    ASSERT_TRUE(source && target);
    // AddDepartment returns the index it gave, here 0, 1 and 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(source->AddDepartment(0, factory->CreateNode(FL_NODE_DEPARTMENT)), i);
    // Fetched before the removal because RemoveDepartment returns only the index; the node itself
    // outlives the call and is deleted by the test.
    IFLXmlNode* removed = source->GetDepartmentAt(1);
    EXPECT_EQ(source->RemoveDepartment(1, 0), 1);
    EXPECT_EQ(source->RemoveDepartment(1, 0), -1);
    delete dynamic_cast<CFLXmlNode*>(removed);
    // Index 1 is free but is not given out again: the next one is 3, leaving 0, 2 and 3. Even
    // RemoveAll does not set the counter back, so 4 follows.
    EXPECT_EQ(source->AddDepartment(0, factory->CreateNode(FL_NODE_DEPARTMENT)), 3);
    EXPECT_EQ(source->GetDepartmentCount(), 3);
    source->RemoveAll();
    EXPECT_EQ(source->AddDepartment(0, factory->CreateNode(FL_NODE_DEPARTMENT)), 4);
    EXPECT_EQ(source->departmentCursor, 4);

    // The two devices get 5 and 6, leaving the counter at 7. The copy takes over that counter
    // before it adds its own, so its devices are 7 and 8 and its counter ends at 9. The one
    // department left goes in at 5, and that counter ends at 6.
    source->nextDeviceIndex = 5;
    source->AddDevice(0, factory->CreateNode(FL_NODE_DEVICE));
    source->AddDevice(0, factory->CreateNode(FL_NODE_DEVICE));
    source->CopyTo(target);
    EXPECT_EQ(target->GetFirstDeviceIndex(), 7);
    EXPECT_TRUE(target->GetDeviceAt(8));
    EXPECT_EQ(target->GetDeviceCount(), 2);
    EXPECT_EQ(target->nextDeviceIndex, 9);
    EXPECT_EQ(target->nextDepartmentIndex, 6);
    // A null target is tolerated.
    source->CopyTo(nullptr);
    delete source;
    delete target;
}

// ---- Directory: keys are exact and the later node wins ----
TEST_F(TreeContextFixture, DirectoryKeysAreExactAndTheLaterNodeWins)
{
    // Both Dx devices also share channel id 11, so device and channel keys clash together, while
    // dx differs only in case and must stay separate.
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* a = b.Department(nullptr, 1, "A");
        b.Device(a, "Dx", "First", 1, 11);
        IFLXmlNode* bb = b.Department(nullptr, 2, "B");
        b.Device(bb, "Dx", "Second", 1, 11);
        b.Device(bb, "dx", "Lower", 8, 21);
    });
    CFLDevice* found = Directory().FindDevice("Dx");
    ASSERT_TRUE(found);
    EXPECT_EQ(std::string(found->deviceName), "Second");
    EXPECT_EQ(std::string(Directory().FindDevice("dx")->deviceName), "Lower");
    EXPECT_EQ(Directory().FindDevice("DX"), nullptr);
    CFLDepartment* a = Directory().FindDepartment(1);
    // The first Dx can no longer be found by id but is still in its department, and its parent is
    // still known because FindParent goes by the node and not by the id.
    auto* first = dynamic_cast<CFLXmlNode*>(a->GetDeviceAt(a->GetFirstDeviceIndex()));
    EXPECT_EQ(Directory().FindParent(first), static_cast<CFLXmlNode*>(a));
    EXPECT_EQ(Directory().FindParent(Directory().FindChannelById(11)), found);
    CFLDevice* lower = Directory().FindDevice("dx");
    CFLChannel* third = Directory().FindChannel(lower, 3);
    ASSERT_TRUE(third);
    // Channel numbers start at 0, so number 3 of a device whose ids begin at 21 has id 24. Finding
    // it also moves the device's channel cursor.
    EXPECT_EQ(third->channelId, 24);
    EXPECT_EQ(lower->channelCursor, 3);
    EXPECT_EQ(Directory().FindChannel(nullptr, 3), nullptr);
    // With 8 channels the last number is 7, so 8 is just past the end.
    EXPECT_EQ(Directory().FindChannel(lower, 8), nullptr);
}

TEST_F(TreeContextFixture, WindowPlayInfoTakesTheFirstPlayingEntry)
{
    struct Case
    {
        std::vector<int> states;
        int result;
        std::string device;
    };
    // Only state 1 counts as playing. In {2, 1, 1} the entry P0 is passed over and P1 is taken,
    // though P2 plays too.
    const Case cases[] = {
        {{}, -1, ""}, {{0}, -1, ""}, {{0, 1}, 0, "P1"}, {{2, 1, 1}, 0, "P1"}, {{1, 1}, 0, "P0"},
    };
    for (const Case& c : cases) {
        m_module.windows.clear();
        // Each device id carries the position of its entry, so the id that comes back tells which
        // entry was chosen.
        for (size_t i = 0; i < c.states.size(); ++i)
            m_module.windows[300].push_back(
                CFakeDorvan::Entry(std::string("P").append(std::to_string(i)).c_str(), 0, 300, c.states[i], 1));
        tagPlayInfo entry{};
        EXPECT_EQ(Directory().FindPlayingInfo(300, &entry), c.result);
        if (c.result == 0) {
            EXPECT_EQ(std::string(entry.deviceId), c.device);
        }
        std::vector<tagPlayInfo> entries;
        // The full list does not look at the state: it returns entries that are not playing too,
        // and fails only when the window has none.
        EXPECT_EQ(Directory().GetWndPlayInfo(300, entries), c.states.empty() ? -1 : 0);
        EXPECT_EQ(entries.size(), c.states.size());
    }
}

// ---- Device channel counts: one record per device, in key order ----
TEST_F(TreeContextFixture, ChannelCountsInKeyOrder)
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
    // Keys compare by character code, so the capital C comes before a and b whatever the build
    // order. A device without channels still gets a record, and so does one in a subdepartment.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"C", 0}, {"a", 3}, {"b", 2}}));
}

} // namespace
