/*
 * Checks how arm flags are read from the organisation tree, how the tree's arm menu is built from
 * them, and which sources an arm command reaches. The fixture builds a small tree through a fake
 * module and reloads the directory; the tests then look nodes up by id and hand them to the code
 * under test. Flag queries get their answers from the table m_states through Query(), so a test
 * fills the table before it asks. The arming plans take a task map instead, in which a used task
 * holds its sources back. A later test builds a tree of its own, because it needs a second iDms
 * unit and full control over the order in which units are asked.
 */
#include "alarm/centre/TreeArming.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/tests/TreeTestWorld.h"
#include "testsupport/FakeDorvan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>

namespace {

// The user controls the device: he may arm its channels and inputs.
IFLDevice* Controlled(IFLDevice* device)
{
    device->rights.rightValue11 = 1;
    std::fill(std::begin(device->rights.channelThirdRight), std::end(device->rights.channelThirdRight), 1);
    return device;
}

// Department "HQ" with sub-department "Yard": recorder R1 (channels 0-1,
// input 0), recorder R2 (one channel, no inputs), IPC C1, host H1 (two
// zones), host H2 (no zones), iDms unit I1 (one channel); the user controls
// every one of them.
class TreeArmingTest : public testing::Test
{
protected:
    // The builder is handed to the module before Reload, and m_hq and m_yard are taken from the
    // directory only after it, since they point at the directory's nodes.
    void SetUp() override
    {
        m_module.fill = [](IFLXmlNode* root) {
            CTreeWorldBuilder builder(root);
            IFLXmlNode* hq = builder.Department(nullptr, 1, "HQ");
            IFLXmlNode* yard = builder.Department(hq, 2, "Yard");
            // R1 is placed in the sub-department on purpose: whatever a test over HQ finds of R1
            // proves that the walk goes down into Yard.
            builder.AlarmInput(Controlled(builder.Device(yard, "R1", "Gate", 2, 100)), 0, "Door");
            Controlled(builder.Device(hq, "R2", "Store", 1, 200));
            Controlled(builder.Device(hq, "C1", "Lobby", 1, 300, "IPC"));
            IFLAlarmHost* vault = builder.Host(hq, "H1", "Vault", 2);
            for (int zone : {0, 1})
                vault->rights.hostRightArray1[zone] = vault->rights.hostRightArray2[zone] = 1;
            builder.Host(hq, "H2", "Empty", 0);
            builder.IDms(hq, "I1", "Bank", 1);
        };
        m_directory.Reload();
        m_hq = m_directory.GetRoot()->departments.begin()->second;
        m_yard = m_hq->departments.begin()->second;
    }

    // Answers from the table: (id, channel) -> states.
    ArmStateQuery Query()
    {
        // The key is the id and the number alone; the third argument, which could tell a channel
        // from an input, is ignored. Without an entry the answer is 1 with the flags left as the
        // caller passed them, or -1 for no answer once m_answerAll is false.
        return [this](const char* id, int channel, int, tagAlarmStateFlags& flags) {
            auto it = m_states.find({id, channel});
            if (it == m_states.end())
                return m_answerAll ? 1 : -1;
            flags = it->second;
            return 1;
        };
    }
    // The arguments run loss, cover, motion, external, while the expected vectors run cover, loss,
    // motion, external. The bypass value travels in anyAlarm.
    static tagAlarmStateFlags States(int loss, int cover, int motion, int external, int bypass = 0)
    {
        tagAlarmStateFlags flags{};
        flags.videoLoss = static_cast<uint8_t>(loss);
        flags.videoCover = static_cast<uint8_t>(cover);
        flags.motion = static_cast<uint8_t>(motion);
        flags.externalInput = static_cast<uint8_t>(external);
        flags.anyAlarm = static_cast<uint8_t>(bypass);
        return flags;
    }
    CFLXmlNode* Device(const char* id) { return m_directory.FindDevice(id); }
    CFLXmlNode* Host(const char* id) { return m_directory.FindAlarmHost(id); }
    std::vector<int> Basic(const ArmFlagSet& flags) { return {flags.basic, flags.basic + 6}; }

    CFakeDorvan m_module;
    COrganizationDirectory m_directory{[this] { return static_cast<IDorvan*>(&m_module); }};
    std::map<std::pair<std::string, int>, tagAlarmStateFlags> m_states;
    bool m_answerAll = true;
    CFLXmlNode* m_hq = nullptr;
    CFLXmlNode* m_yard = nullptr;
};

// Flags in order: cover, loss, motion, external, host, bypass.
TEST_F(TreeArmingTest, NodeFlagsMergeByKindOfNode)
{
    // R1 merges its sources: motion comes from channel 1, loss from channel 0 and external from
    // input 0, which gives 0, 1, 1, 1 in the order of the flags.
    m_states[{"R1", 1}] = States(0, 0, 1, 0);
    m_states[{"R1", 0}] = States(1, 0, 0, 1);  // input 0 shares number 0 with channel 0
    m_states[{"C1", 0}] = States(0, 1, 0, 0);
    m_states[{"H1", 1}] = States(0, 0, 0, 1, 1);
    struct Case
    {
        const char* what;
        // The node is looked up when its case runs, so a failed lookup is reported under that
        // case's own name.
        std::function<CFLXmlNode*()> node;
        std::vector<int> flags;
    };
    // In the expected vectors 1 is on, 0 is off and 2 means the kind does not apply to the node.
    // The -1 values are flags the query does not set. R2 without inputs gets 2 for external, but
    // the IPC gets 0. Input 0 of R1 reads the same table entry as channel 0, yet takes only the
    // external flag from it and ignores the loss.
    const Case cases[] = {
        {"recorder with channels and input", [&] { return Device("R1"); }, {0, 1, 1, 1, -1, -1}},
        {"recorder without inputs", [&] { return Device("R2"); }, {0, 0, 0, 2, -1, -1}},
        {"IPC", [&] { return Device("C1"); }, {1, 0, 0, 0, -1, -1}},
        {"channel", [&] { return m_directory.FindChannel(static_cast<CFLDevice*>(Device("R1")), 1); },
         {0, 0, 1, 2, -1, -1}},
        {"alarm input", [&] { return m_directory.FindAlarmInput(static_cast<CFLDevice*>(Device("R1")), 0); },
         {2, 2, 2, 1, -1, -1}},
        {"host with an armed zone", [&] { return Host("H1"); }, {2, 2, 2, 2, 1, -1}},
        {"host without zones", [&] { return Host("H2"); }, {2, 2, 2, 2, 2, 2}},
        {"bypassed zone", [&] { return m_directory.FindHostChannel(static_cast<CFLAlarmHost*>(Host("H1")), 1); },
         {2, 2, 2, 2, 2, 1}},
    };
    for (const Case& c : cases) {
        ArmFlagSet flags;
        CFLXmlNode* node = c.node();
        ASSERT_NE(node, nullptr) << c.what;
        QueryNodeArmFlags(m_directory, node, flags, Query());
        EXPECT_EQ(Basic(flags), c.flags) << c.what;
    }
}

TEST_F(TreeArmingTest, DepartmentFlagsCombineItsDevicesAndKeepArmedFlags)
{
    m_states[{"R1", 1}] = States(0, 0, 1, 0);
    ArmFlagSet flags;
    // The number after the node is the category: 0 asks the devices, 1 the alarm hosts and 2 the
    // iDms units.
    QueryDepartmentArmFlags(m_directory, m_hq, 0, flags, Query());
    // Motion from R1 in the sub-department survives R2's and C1's clear answers.
    EXPECT_EQ(Basic(flags), (std::vector<int>{0, 0, 1, 0, -1, -1}));
    ArmFlagSet hosts;
    // H1 answers with no armed zone, which gives 0 for the host flag; H2 has no zones, and its 2
    // does not override that. Unlike the query for H1 alone, bypass comes out as 2 here and not as
    // -1.
    QueryDepartmentArmFlags(m_directory, m_hq, 1, hosts, Query());
    EXPECT_EQ(Basic(hosts), (std::vector<int>{2, 2, 2, 2, 0, 2}));
}

TEST_F(TreeArmingTest, UnansweredQuestionsLeaveTheFlagsCleared)
{
    // Every question now returns -1. The flags that apply to R1 still end as 0, so a device that
    // does not answer reads as not armed; external is among them because R1 has an input.
    m_answerAll = false;
    ArmFlagSet flags;
    QueryNodeArmFlags(m_directory, Device("R1"), flags, Query());
    EXPECT_EQ(Basic(flags), (std::vector<int>{0, 0, 0, 0, -1, -1}));
}

TEST_F(TreeArmingTest, MenuKeepsTicksRemovesInapplicableAndGreysWithoutTheRight)
{
    ArmFlagSet flags;
    flags.basic[ARM_FLAG_MOTION] = 1;
    flags.basic[ARM_FLAG_LOSS] = 0;
    flags.basic[ARM_FLAG_COVER] = 0;
    flags.basic[ARM_FLAG_EXTERNAL] = 2;
    // The iDms commands start at 5074, so flag 3 appears as command 5074 + 3 = 5077.
    flags.idms[3] = 1;
    auto items = BuildTreeArmMenu(flags, [](UINT) { return true; }, std::vector<CString>(kIdmsFlagCount, L"x"));
    std::vector<std::tuple<UINT, bool, bool>> shape;
    for (const TreeMenuItem& item : items)
        shape.emplace_back(item.id, item.ticked, item.greyed);
    // The order is motion, loss, cover and then iDms. External is missing because its flag is 2,
    // and so are the flags this test never set.
    EXPECT_EQ(shape, (std::vector<std::tuple<UINT, bool, bool>>{
                         {1169, true, false}, {1167, false, false}, {1168, false, false}, {5077, true, false}}));
    // The predicate is asked with the item's command id. A refusal greys an item but does not
    // remove it, and a ticked item is greyed too.
    for (const TreeMenuItem& item : BuildTreeArmMenu(flags, [](UINT) { return false; }, {}))
        EXPECT_TRUE(item.greyed) << item.id;
    // Each item as its own command is offered.
    for (const TreeMenuItem& item : BuildTreeArmMenu(flags, [](UINT id) { return id == 1167; }, {}))
        EXPECT_EQ(item.greyed, item.id != 1167) << item.id;
}

TEST_F(TreeArmingTest, DepartmentArmReachesByKindAndSkipsActiveTaskSources)
{
    // The task is in use and names channel 1 of R1 by id, channel index and source kind 3, a
    // channel.
    AlarmTaskMap tasks;
    tasks[1].used = 1;
    tasks[1].channels.resize(1);
    std::strcpy(tasks[1].channels[0].devid, "R1");
    tasks[1].channels[0].chlindex = 1;
    tasks[1].channels[0].devtype = 3;
    // Kind 3 is motion. R1 comes first although it lies in the sub-department, and the IPC is
    // listed with source kind 2 where a recorder's channels have 3.
    const TreeArmPlan motion = PlanTreeArm(m_directory, m_hq, 3, tasks);
    EXPECT_EQ(motion.sources, (std::vector<TreeArmTarget>{{"R1", 0, 3}, {"R2", 0, 3}, {"C1", 0, 2}}))
        << "inputs not reached, R1 channel 1 held by the task";
    // Kind 2 is the external input, so only input 0 of R1 is reached, with source kind 4. The task
    // holds a channel and does not block it.
    const TreeArmPlan external = PlanTreeArm(m_directory, m_hq, 2, tasks);
    EXPECT_EQ(external.sources, (std::vector<TreeArmTarget>{{"R1", 0, 4}}));
    // With the task no longer in use, channel 1 of R1 returns, which makes four sources: two of
    // R1, one of R2 and one of C1.
    tasks[1].used = 0;
    EXPECT_EQ(PlanTreeArm(m_directory, m_hq, 3, tasks).sources.size(), 4u) << "an inactive task holds nothing";
}

TEST_F(TreeArmingTest, HostArmListsHostsNotHeldByATask)
{
    AlarmTaskMap tasks;
    tasks[2].used = 1;
    tasks[2].channels.resize(1);
    std::strcpy(tasks[2].channels[0].devid, "H2");
    tasks[2].channels[0].devtype = 5;
    // Kind 8 arms hosts. They are returned by id in hosts, and sources stays empty.
    const TreeArmPlan plan = PlanTreeArm(m_directory, m_hq, 8, tasks);
    EXPECT_TRUE(plan.hasHost);
    EXPECT_EQ(plan.hosts, (std::vector<std::string>{"H1"}));
    EXPECT_TRUE(plan.sources.empty());
}

}  // namespace

namespace {

TEST(TreeArmIdmsItems, CommandsMapToTheCodesInTheFlagsOrder)
{
    // The distance from 5074 is the position in the flags: 5083 is position 9, the first after the
    // nine codes 100 to 108, and so gives 200. The pairs check both ends of each range, and 5073
    // and 5099 lie just outside and give 0.
    const std::pair<UINT, int> cases[] = {
        {5074, 100}, {5082, 108}, {5083, 200}, {5094, 211}, {5095, 300},
        {5096, 301}, {5097, 400}, {5098, 401}, {5099, 0},   {5073, 0},   {1169, 0},
    };
    for (const auto& [command, code] : cases)
        EXPECT_EQ(IdmsCodeOfCommand(command), code) << command;
}

TEST_F(TreeArmingTest, IdmsKindOnAUnitOrItsDepartmentArmsEveryChannelNotHeldByATask)
{
    CFLXmlNode* unit = m_directory.FindIDms("I1");
    ASSERT_NE(unit, nullptr);
    AlarmTaskMap tasks;
    EXPECT_EQ(PlanTreeArm(m_directory, unit, 205, tasks).sources, (std::vector<TreeArmTarget>{{"I1", 0, 7}}));
    EXPECT_EQ(PlanTreeArm(m_directory, m_hq, 205, tasks).sources, (std::vector<TreeArmTarget>{{"I1", 0, 7}}));
    EXPECT_TRUE(PlanTreeArm(m_directory, unit, 3, tasks).sources.empty()) << "a video kind reaches no iDms channel";
    // The task names the unit with source kind 7 and leaves the channel index at its default,
    // which matches the unit's only channel.
    tasks[4].used = 1;
    tasks[4].channels.resize(1);
    std::strcpy(tasks[4].channels[0].devid, "I1");
    tasks[4].channels[0].devtype = 7;
    EXPECT_TRUE(PlanTreeArm(m_directory, unit, 205, tasks).sources.empty());
}

// Over a department only the units of the window's category are asked, and
// the walk stops early: devices once loss, cover, motion and external are
// all on; iDms units after the first whose first iDms flag is not 0 (the
// second unit's armed kind then stays unticked).
TEST(TreeArmDepartmentWalk, TheCategorysUnitsAreAskedUntilItsFlagsAreOn)
{
    // Declared before the directory, whose callback refers to it, so that it is destroyed after
    // the directory.
    CFakeDorvan module;
    module.fill = [](IFLXmlNode* root) {
        CTreeWorldBuilder builder(root);
        IFLXmlNode* hq = builder.Department(nullptr, 1, "HQ");
        builder.AlarmInput(builder.Device(hq, "R1", "Gate", 1, 100), 0, "Door");
        builder.Device(hq, "R2", "Store", 1, 200);
        builder.Host(hq, "H1", "Vault", 1);
        builder.IDms(hq, "I1", "Bank", 1);
        builder.IDms(hq, "I2", "Branch", 1);
    };
    COrganizationDirectory directory{[&module] { return static_cast<IDorvan*>(&module); }};
    directory.Reload();
    CFLXmlNode* hq = directory.GetRoot()->departments.begin()->second;
    // With a single unit, the check that only I1 is asked would pass without any early stop.
    ASSERT_EQ(hq->iDmsUnits.size(), 2u);
    std::map<std::string, tagAlarmStateFlags> states;
    states["R1"].videoLoss = states["R1"].videoCover = states["R1"].motion = states["R1"].externalInput = 1;
    states["H1"].externalInput = 1;
    states["I1"].idmsBand1[0] = 1;
    states["I2"].idmsBand1[5] = 1;
    std::set<std::string> asked;
    // The channel number is ignored, so every source of a unit gives the same answer; a unit
    // without an entry, such as R2, would answer with cleared flags.
    const ArmStateQuery query = [&](const char* id, int, int, tagAlarmStateFlags& flags) {
        asked.insert(id);
        flags = states[id];
        return 1;
    };
    const struct
    {
        int category;
        std::set<std::string> asked;
    } cases[] = {{0, {"R1"}}, {1, {"H1"}}, {2, {"I1"}}};
    for (const auto& c : cases) {
        asked.clear();
        ArmFlagSet flags;
        QueryDepartmentArmFlags(directory, hq, c.category, flags, query);
        EXPECT_EQ(asked, c.asked) << "category " << c.category;
        if (c.category == 2) {
            EXPECT_EQ(flags.idms[0], 1);
            EXPECT_EQ(flags.idms[5], 0);
        }
    }
}

}  // namespace

namespace {

// What the user may not arm stays out of a department's command: a recorder
// he watches without control, an input withheld from him, a host whose zones
// are none of his to arm, a unit channel not his.
TEST_F(TreeArmingTest, DepartmentArmLeavesWhatHeMayNotArm)
{
    auto* store = static_cast<CFLDevice*>(Device("R2"));
    // Clearing this one right is enough to keep R2 out, although its channel rights are still set.
    store->rights.rightValue11 = 0;
    static_cast<CFLDevice*>(Device("R1"))->rights.alarmInputRight[0] = 0;
    auto* vault = static_cast<CFLAlarmHost*>(Host("H1"));
    std::fill(std::begin(vault->rights.hostRightArray1), std::end(vault->rights.hostRightArray1), 0);
    std::fill(std::begin(vault->rights.hostRightArray2), std::end(vault->rights.hostRightArray2), 0);
    m_directory.FindIDms("I1")->rights.iDmsRightArray1[0] = 0;
    const AlarmTaskMap none;
    // No task holds anything here, so both channels of R1 are listed; the withheld input does not
    // affect them.
    EXPECT_EQ(PlanTreeArm(m_directory, m_hq, 3, none).sources,
              (std::vector<TreeArmTarget>{{"R1", 0, 3}, {"R1", 1, 3}, {"C1", 0, 2}}));
    EXPECT_TRUE(PlanTreeArm(m_directory, m_hq, 2, none).sources.empty());
    // H1 is left out for its rights; H2, which has no zones, is not listed either.
    EXPECT_TRUE(PlanTreeArm(m_directory, m_hq, 8, none).hosts.empty());
    EXPECT_TRUE(PlanTreeArm(m_directory, m_hq, 101, none).sources.empty());
}

} // namespace
