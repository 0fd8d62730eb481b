/*
 * Checks the pure rules behind editing alarm relations: which alarm types a source may still get,
 * which rule types a choice creates, which rules survive a save, and how channels, wall targets
 * and page controls are laid out. Small builders make rules and channels in memory, so each case
 * feeds plain values in and compares plain values out. The type tests follow the order the code
 * needs: used types are collected from a rule map, turned into a chooser state, optionally
 * preselected, and then read back as the types to create.
 */
#include "alarm/engine/AlarmOutConfigRules.h"
#include "alarm/engine/RelateEditRules.h"
#include "alarm/engine/tests/AlarmTestFixture.h"
#include "platform/dorvan/OrgNode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

tagAlarmRelate Rule(int id, const char* devid, int chlindex, int devtype, int alarmtype)
{
    tagAlarmRelate rule;
    rule.id = id;
    SetText(rule.devid, devid);
    rule.chlindex = chlindex;
    rule.devtype = devtype;
    rule.alarmtype = alarmtype;
    return rule;
}

// Keys each rule by its own id, as the rule maps under test are. Two rules given with the same id
// would collapse into the later one, so test data needs distinct ids.
RelateMap Rules(std::initializer_list<tagAlarmRelate> rules)
{
    RelateMap map;
    for (const tagAlarmRelate& rule : rules)
        map[rule.id] = rule;
    return map;
}

// Source kind x rules already there -> whether Add finds a type, and what
// the chooser offers.
struct tagKindCase
{
    // Becomes the test name suffix, so it must be unique within the suite and hold only letters
    // and digits.
    const char* name;
    int devtype;
    // Types the source already has rules for. The test numbers these rules from 1.
    std::vector<int> usedTypes;
    bool free;
    // Tick state for each box, in the order motion, cover, loss, disconnect, host, external. A
    // type already in use shows as ticked.
    std::array<int, kTypeBoxes> values;
    // Which boxes can still be ticked. A used type is ticked but disabled, so no case has a 1 at
    // the same place in both arrays.
    std::array<int, kTypeBoxes> enabled;
    // 1 for an IPC, 0 for a plain channel and -1 for the other kinds in the table.
    int showDisconnect;
};

class RelateKindTest : public testing::TestWithParam<tagKindCase>
{
};

// The same used set can end differently by kind: motion, cover and loss leave an IPC its
// disconnect type, so a type is still free, while a channel has nothing left. Zone and input share
// the external type but show it in different boxes, host for the zone and external for the input.
TEST_P(RelateKindTest, UsedTypesDecideWhatTheChooserOffers)
{
    const tagKindCase& c = GetParam();
    RelateMap rules;
    int id = 1;
    for (int type : c.usedTypes)
        rules[id] = Rule(id, "D1", 2, c.devtype, type), ++id;
    // A rule of another source or kind never counts.
    rules[50] = Rule(50, "D1", 3, c.devtype, kRelateMotion);
    // Rule 50 differs from the tested source only in channel index and this one only in device id,
    // so each part of the source match is tried by itself.
    rules[51] = Rule(51, "D2", 2, c.devtype, kRelateLoss);
    const UsedTypes used = CollectUsedTypes(rules, "D1", 2, c.devtype);
    EXPECT_EQ(HasFreeType(c.devtype, used), c.free);
    const tagTypeChoice choice = LoadTypeChoice(c.devtype, used);
    EXPECT_EQ(choice.values, c.values);
    EXPECT_EQ(choice.enabled, c.enabled);
    EXPECT_EQ(choice.showDisconnect, c.showDisconnect);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RelateKindTest,
    testing::Values(
        tagKindCase{"DeviceFree", kRelateDevice, {}, true, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0}, -1},
        tagKindCase{"DeviceUsed", kRelateDevice, {kRelateDisconnect}, false, {0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 0},
                    -1},
        tagKindCase{"IpcMotionAndCoverUsed", kRelateIpc, {kRelateMotion, kRelateCover}, true, {1, 1, 0, 0, 0, 0},
                    {0, 0, 1, 1, 0, 0}, 1},
        tagKindCase{"IpcOnlyDisconnectFree", kRelateIpc, {kRelateMotion, kRelateCover, kRelateLoss}, true,
                    {1, 1, 1, 0, 0, 0}, {0, 0, 0, 1, 0, 0}, 1},
        tagKindCase{"ChannelAllUsed", kRelateChannel, {kRelateMotion, kRelateCover, kRelateLoss}, false,
                    {1, 1, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0},
        tagKindCase{"ChannelNeverOffersDisconnect", kRelateChannel, {}, true, {0, 0, 0, 0, 0, 0}, {1, 1, 1, 0, 0, 0},
                    0},
        tagKindCase{"InputFree", kRelateInput, {}, true, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 1}, -1},
        tagKindCase{"ZoneUsed", kRelateZone, {kRelateExternal}, false, {0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0}, -1},
        tagKindCase{"HostFree", kRelateHost, {}, true, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0}, -1},
        tagKindCase{"IdmsUnitUsed", kRelateIdms, {kRelateDisconnect}, false, {0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 0},
                    -1}),
    [](const testing::TestParamInfo<tagKindCase>& info) { return std::string(info.param.name); });

// Source kind x service alarm kind -> the box preselected and the rule type
// it creates on a source without rules.
struct tagPreselectCase
{
    const char* name;
    int devtype;
    int serviceKind;
    // Index of the preselected box, or -1 when the service kind has no type that the source
    // offers.
    int box;
    std::vector<int> created;
};

class RelatePreselectTest : public testing::TestWithParam<tagPreselectCase>
{
};

TEST_P(RelatePreselectTest, PreselectedBoxCreatesOneRule)
{
    const tagPreselectCase& c = GetParam();
    // Starts from a source with no rules. The choice must not be const: PreselectType ticks the
    // box in it, and ChosenAlarmTypes then reads that tick, so the calls have to stay in this
    // order.
    tagTypeChoice choice = LoadTypeChoice(c.devtype, UsedTypes{});
    EXPECT_EQ(PreselectType(choice, c.devtype, c.serviceKind), c.box);
    EXPECT_EQ(ChosenAlarmTypes(choice), c.created);
    // With no box the created list is empty, and calling front() on it would be undefined.
    if (c.box >= 0) {
        EXPECT_EQ(TypeBoxToAlarmType(c.box), c.created.front());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RelatePreselectTest,
    testing::Values(tagPreselectCase{"IpcLoss", kRelateIpc, 1, kBoxLose, {kRelateLoss}},
                    tagPreselectCase{"IpcMotion", kRelateIpc, 3, kBoxDetect, {kRelateMotion}},
                    tagPreselectCase{"IpcCover", kRelateIpc, 4, kBoxCover, {kRelateCover}},
                    tagPreselectCase{"IpcOther", kRelateIpc, 7, kBoxDisconnect, {kRelateDisconnect}},
                    tagPreselectCase{"ChannelLoss", kRelateChannel, 1, kBoxLose, {kRelateLoss}},
                    tagPreselectCase{"ChannelDisconnectNothing", kRelateChannel, 7, -1, {}},
                    tagPreselectCase{"InputAny", kRelateInput, 9, kBoxExternal, {kRelateExternal}},
                    tagPreselectCase{"ZoneAny", kRelateZone, 2, kBoxHost, {kRelateExternal}},
                    tagPreselectCase{"HostAny", kRelateHost, 7, kBoxDisconnect, {kRelateDisconnect}},
                    tagPreselectCase{"DeviceAny", kRelateDevice, 1, kBoxDisconnect, {kRelateDisconnect}},
                    tagPreselectCase{"IdmsChannelAny", kRelateIdmsChannel, 1, kBoxDisconnect, {kRelateDisconnect}},
                    tagPreselectCase{"UnknownKindAny", 0, 3, kBoxDisconnect, {kRelateDisconnect}}),
    [](const testing::TestParamInfo<tagPreselectCase>& info) { return std::string(info.param.name); });

// The box is still returned when its type is in use, so the return value alone does not mean that
// a rule will be created. Service kind 2 on an IPC leads to disconnect, which rule 1 already
// holds.
TEST(RelateEditRules, PreselectingAUsedBoxCreatesNothing)
{
    const RelateMap rules = Rules({Rule(1, "C1", 0, kRelateIpc, kRelateDisconnect)});
    tagTypeChoice choice = LoadTypeChoice(kRelateIpc, CollectUsedTypes(rules, "C1", 0, kRelateIpc));
    EXPECT_EQ(PreselectType(choice, kRelateIpc, 2), kBoxDisconnect);
    EXPECT_TRUE(ChosenAlarmTypes(choice).empty());
}

TEST(RelateEditRules, OkWithoutATickCreatesNothing)
{
    EXPECT_TRUE(ChosenAlarmTypes(LoadTypeChoice(kRelateChannel, UsedTypes{})).empty());
}

TEST(RelateEditRules, ServiceKindsAndIdmsCodesMapToRuleTypes)
{
    // The two numberings differ, so a service kind can't be stored as a rule type directly: 4
    // becomes 2 and 2 becomes 4. Kinds without a counterpart give 0.
    const std::pair<int, int> service[] = {{1, 1}, {2, 4}, {3, 3}, {4, 2}, {7, 5}, {5, 0}, {0, 0}, {100, 0}};
    for (const auto& [kind, type] : service)
        EXPECT_EQ(ServiceKindToAlarmType(kind), type) << kind;
    EXPECT_EQ(IdmsCodeToAlarmType(7), kRelateDisconnect);
    EXPECT_EQ(IdmsCodeToAlarmType(50), 0);
    EXPECT_EQ(IdmsCodeToAlarmType(100), 7);
    EXPECT_EQ(IdmsCodeToAlarmType(401), 31);
}

TEST(RelateEditRules, NodeTypesGiveTheSourceKinds)
{
    // The IPC flag splits a device node into kinds 1 and 2. Server and department nodes carry no
    // rules and give 0.
    const std::tuple<int, bool, int> cases[] = {
        {FL_NODE_DEVICE, false, 1}, {FL_NODE_DEVICE, true, 2},      {FL_NODE_CHANNEL, false, 3},
        {FL_NODE_ALARM, false, 4},  {FL_NODE_HOST_CHANNEL, false, 5}, {FL_NODE_ALARM_HOST, false, 6},
        {FL_NODE_IDMS, false, 7},   {FL_NODE_IDMS_CHANNEL, false, 8}, {FL_NODE_SERVER, false, 0},
        {FL_NODE_DEPARTMENT, false, 0}};
    for (const auto& [node, ipc, kind] : cases)
        EXPECT_EQ(RelateKindOfNode(node, ipc), kind) << node;
}

TEST(RelateEditRules, AlarmTypeCellGoesByKindFirst)
{
    // A device shows Disconnect even with type 3, because its kind settles the text before the
    // type is looked at. Type 4 reads External on an input but Host on a zone.
    const std::tuple<int, int, std::wstring> cases[] = {
        {kRelateDevice, 3, L"Disconnect"}, {kRelateHost, 5, L"Disconnect"}, {kRelateIdms, 5, L"Disconnect"},
        {kRelateInput, 4, L"External"},    {kRelateZone, 4, L"Host"},       {kRelateIpc, 5, L"Disconnect"},
        {kRelateIpc, 3, L"Detect"},        {kRelateChannel, 2, L"Cover"},   {kRelateChannel, 1, L"Lose"},
        {kRelateIdmsChannel, 5, L"Disconnect"}, {kRelateIdmsChannel, 9, L""}};
    for (const auto& [devtype, alarmtype, key] : cases)
        EXPECT_EQ(AlarmTypeTextKey(devtype, alarmtype), key) << devtype << "/" << alarmtype;
    // An empty key goes with showing the IDMS name instead; type 9 has no fixed text, while
    // disconnect keeps its own.
    EXPECT_TRUE(ShowsIdmsName(kRelateIdmsChannel, 9));
    EXPECT_FALSE(ShowsIdmsName(kRelateIdmsChannel, 5));
}

TEST(RelateEditRules, UsedIdmsTypesCountOnlyTheChannelsRules)
{
    // Slot 0 stands for disconnect and the IDMS types follow from 7 at slot 1, so type 31 lands in
    // slot 25. Type 8 would fill slot 2, but its rule sits on channel 3 and is left out.
    RelateMap rules = Rules({Rule(1, "U1", 2, kRelateIdmsChannel, kRelateDisconnect),
                             Rule(2, "U1", 2, kRelateIdmsChannel, 7), Rule(3, "U1", 2, kRelateIdmsChannel, 31),
                             Rule(4, "U1", 3, kRelateIdmsChannel, 8), Rule(5, "U1", 2, kRelateIdms, 5)});
    UsedIdmsTypes used = CollectUsedIdmsTypes(rules, "U1", 2);
    EXPECT_EQ(used[0], 1);
    EXPECT_EQ(used[1], 1);
    EXPECT_EQ(used[2], 0);
    EXPECT_EQ(used[25], 1);
    EXPECT_TRUE(HasFreeIdmsType(used));
    used.fill(1);
    EXPECT_FALSE(HasFreeIdmsType(used));
}

TEST(RelateEditRules, SaveKeepsTheLowerIdOfTwoRulesForOneSourceAndType)
{
    // Rules 9 and 4 agree in device, channel, kind and type, so only 4 stays. Rule 5 differs in
    // type, 6 in kind and 7 in the letter case of the device id, which is enough to make it
    // another source.
    const RelateMap rules = Rules({Rule(9, "D1", 1, kRelateChannel, kRelateLoss),
                                   Rule(4, "D1", 1, kRelateChannel, kRelateLoss),
                                   Rule(5, "D1", 1, kRelateChannel, kRelateMotion),
                                   Rule(6, "D1", 1, kRelateIpc, kRelateLoss), Rule(7, "d1", 1, kRelateChannel, 1)});
    const AlarmRelateList kept = KeptRelations(rules);
    std::vector<int> ids;
    for (const tagAlarmRelate& rule : kept)
        ids.push_back(rule.id);
    // The kept rules come out in ascending id order, whatever order they were given in.
    EXPECT_EQ(ids, (std::vector<int>{4, 5, 6, 7}));
    EXPECT_TRUE(KeptRelations(RelateMap{}).empty());
}

TEST(RelateEditRules, ActionBitsComeFromTheFourCheckCells)
{
    // The four cells own the low four bits: 0x10F with all cells clear loses 0xF and keeps 0x100.
    // Bits outside the cells must survive an edit.
    EXPECT_EQ(ActionBits(0x10F, 0, 0, 0, 0), 0x100);
    EXPECT_EQ(ActionBits(0, 1, 0, 0, 1), kActionSound | kActionTvWall);
    EXPECT_EQ(ActionBits(0, 0, 1, 1, 0), kActionPage | kActionMap);
    EXPECT_EQ(ChannelBits(0x30, 1, 0, 1, 1), 0x30 | 0x1 | 0x4 | 0x8);
}

TEST(RelateEditRules, NewTvWallTargetsKeepTheOldReservedValue)
{
    const std::vector<tagRelateTvWall> old = {{0x0A000001, 2, 77}, {0x0A000002, 0, 5}};
    // A target is matched by device and index together. The first finds its old entry and takes
    // 77; the second has the same device but index 3, so it stays at 0.
    std::vector<tagRelateTvWall> fresh = {{0x0A000001, 2, 0}, {0x0A000001, 3, 0}};
    KeepTvWallReserved(old, fresh);
    EXPECT_EQ(fresh[0].reserved, 77);
    EXPECT_EQ(fresh[1].reserved, 0);
}

TEST(RelateEditRules, ATreeNodeSelectsItsOwnRules)
{
    // Device and IPC kinds stand for each other on the same device, in both directions. A
    // channel's rule does not belong to the device node above it, and an input's rule needs the
    // same index.
    EXPECT_TRUE(RuleBelongsToNode(Rule(1, "D1", 0, kRelateIpc, 1), kRelateDevice, "D1", 0));
    EXPECT_TRUE(RuleBelongsToNode(Rule(1, "D1", 0, kRelateDevice, 5), kRelateIpc, "D1", 0));
    EXPECT_FALSE(RuleBelongsToNode(Rule(1, "D1", 0, kRelateChannel, 1), kRelateDevice, "D1", 0));
    EXPECT_TRUE(RuleBelongsToNode(Rule(1, "U1", -1, kRelateIdms, 5), kRelateIdms, "U1", -1));
    EXPECT_FALSE(RuleBelongsToNode(Rule(1, "D1", 2, kRelateInput, 4), kRelateInput, "D1", 3));
}

tagRelateChannel Channel(int id, int chlindex)
{
    tagRelateChannel channel;
    channel.id = id;
    SetText(channel.devid, "D1");
    channel.chlindex = chlindex;
    return channel;
}

std::map<int, int> WindowsOf(const std::map<int, tagRelateChannel>& placed)
{
    std::map<int, int> windows;
    for (const auto& [window, channel] : placed) {
        // Placing rewrites the channel's id to its window number, so key and id must agree in each
        // entry.
        EXPECT_EQ(channel.id, window);
        windows[window] = channel.chlindex;
    }
    return windows;
}

// The callback says whether a channel can be shown; this one accepts each of them.
const ChannelRowFill kFillAll = [](int, tagRelateChannel&) { return true; };

TEST(RelateEditRules, ChannelsFromTheIdTableTakeTheWindowsInOrder)
{
    // Ids 7 to 20 are no window numbers, as windows run from 1 to 4, so each channel takes the
    // next free window. The fifth finds none and is dropped.
    const auto placed =
        PlaceChannelsByWindow({Channel(7, 0), Channel(9, 1), Channel(12, 2), Channel(15, 3), Channel(20, 4)}, kFillAll);
    EXPECT_EQ(WindowsOf(placed), (std::map<int, int>{{1, 0}, {2, 1}, {3, 2}, {4, 3}}));
}

TEST(RelateEditRules, ALaterChannelForAWindowReplacesTheEarlier)
{
    const auto placed = PlaceChannelsByWindow({Channel(2, 5), Channel(2, 6)}, kFillAll);
    EXPECT_EQ(WindowsOf(placed), (std::map<int, int>{{2, 6}}));
}

TEST(RelateEditRules, ChannelsWithoutAWindowTakeTheFirstFreeOne)
{
    // Ids 0 and -3 name no window, so they fill 2 and 3, the first ones free after channel 0 took
    // window 1.
    const auto placed = PlaceChannelsByWindow({Channel(1, 0), Channel(0, 1), Channel(-3, 2), Channel(4, 3)}, kFillAll);
    EXPECT_EQ(WindowsOf(placed), (std::map<int, int>{{1, 0}, {2, 1}, {3, 2}, {4, 3}}));
}

TEST(RelateEditRules, AChannelThatCannotBeShownLeavesItsWindowFree)
{
    // Refuses channel index 1, which asked for window 2. The window is not claimed, so the channel
    // with id 9 gets it.
    const ChannelRowFill fill = [](int, tagRelateChannel& channel) { return channel.chlindex != 1; };
    const auto placed = PlaceChannelsByWindow({Channel(1, 0), Channel(2, 1), Channel(9, 2)}, fill);
    EXPECT_EQ(WindowsOf(placed), (std::map<int, int>{{1, 0}, {2, 2}}));
}

// CDS server count -> last box, page height, button row.
struct tagCdsCase
{
    int servers;
    CRect last;
    int height;
    int buttonsY;
};

TEST(AlarmOutConfigRules, CdsBoxesGrowThePageOnlyPastItsHeight)
{
    // Boxes stand two to a row, 30 apart: the 18th is in the ninth row, at 40 + 8 * 30 = 280. With
    // 24 servers the last box ends at 385, and page height and button row both move down by 70.
    const tagCdsCase cases[] = {{0, CRect(), 392, 325},
                                {1, CRect(15, 40, 215, 55), 392, 325},
                                {2, CRect(230, 40, 430, 55), 392, 325},
                                {18, CRect(230, 280, 430, 295), 392, 325},
                                {24, CRect(230, 370, 430, 385), 462, 395}};
    for (const tagCdsCase& c : cases) {
        // No servers means no last box; index -1 must not reach CdsBoxRect.
        const CRect last = c.servers ? CdsBoxRect(c.servers - 1) : CRect();
        EXPECT_EQ(last, c.last) << c.servers;
        const tagOutPageLayout layout = OutPageLayout(last.bottom, 20);
        EXPECT_EQ(layout.height, c.height) << c.servers;
        EXPECT_EQ(layout.buttonsY, c.buttonsY) << c.servers;
        EXPECT_EQ(layout.lists, CRect(0, 25, 424, 25 + layout.extra + 290));
        // Starts 24 lower than the lists but is 24 shorter, so both end at 315 plus the extra
        // height.
        EXPECT_EQ(layout.tvCell, CRect(0, 49, 424, 49 + layout.extra + 266));
    }
}

TEST(AlarmOutConfigRules, ATvWallTargetNeedsAVmsAndAScreen)
{
    EXPECT_FALSE(MakeTvWallTarget(false, 0x0A000001, 3).has_value());
    EXPECT_FALSE(MakeTvWallTarget(true, 0x0A000001, 0).has_value());
    const auto target = MakeTvWallTarget(true, 0x0A000001, 3);
    // Ends the test here if there is no target, since the lines below dereference the optional.
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->devid, 0x0A000001u);
    // Screens count from 1 in the input and from 0 in the target, so screen 3 is stored as 2 and
    // screen 0 means none chosen.
    EXPECT_EQ(target->chlindex, 2);
    EXPECT_EQ(target->reserved, 0);
}

TEST(AlarmOutConfigRules, AddressesRoundTripInHostOrder)
{
    // The first octet is the highest byte: 192, 168, 1, 20 are C0, A8, 01, 14.
    EXPECT_EQ(ParseIpv4("192.168.1.20"), 0xC0A80114u);
    EXPECT_EQ(Ipv4Text(0xC0A80114u), "192.168.1.20");
    // Too few or too many parts, an octet above 255, letters and trailing text each give 0, which
    // callers have to treat as no address.
    for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "a.b.c.d", "1.2.3.4x"})
        EXPECT_EQ(ParseIpv4(bad), 0u) << bad;
}

} // namespace

// The global setting a rule's alarm runs with: a host's zone input goes by
// the host setting, a bank unit's alarms by the bank-terminal one, their
// disconnection by the disconnection setting.
TEST(RelateEditRules, ARulesGlobalKeyFollowsItsSourceClass)
{
    struct Case
    {
        int devtype;
        int alarmtype;
        int key;
    };
    // Type alone does not settle the key: external gives 4 on an input but 6 on a zone. Disconnect
    // gives 5 for host, bank unit and device alike.
    const Case cases[] = {{kRelateChannel, kRelateMotion, 3}, {kRelateIpc, kRelateCover, 2},
                          {kRelateInput, kRelateExternal, 4}, {kRelateZone, kRelateExternal, 6},
                          {kRelateHost, kRelateDisconnect, 5}, {kRelateIdmsChannel, kRelateFirstIdms + 3, 7},
                          {kRelateIdms, kRelateDisconnect, 5}, {kRelateDevice, kRelateDisconnect, 5}};
    for (const Case& c : cases) {
        tagAlarmRelate rule;
        rule.devtype = c.devtype;
        rule.alarmtype = c.alarmtype;
        EXPECT_EQ(GlobalKeyOfRule(rule), c.key) << c.devtype << "/" << c.alarmtype;
    }
}
