// The alarm video area's bookkeeping without the window: the relation that
// links an alarm, the pane a linked video may take, and what the end of an
// alarm's linkage closes.

#include "alarm/centre/AlarmVideoItems.h"
#include "alarm/centre/tests/CentreRelations.h"


#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Checks how the alarm video area keeps its lists, using plain vectors and values in place of
// panes on screen. Links built here go through ChooseAlarmVideoPane, which decides whether a pane
// may be taken, and EndAlarmLinks, which removes an alarm's links from the same vector and reports
// what it closed. Separate tests cover which relation matches an alarm, how engine types map to
// kinds, and how CAlarmVideoList keeps track of sources with open items.
tagAlarmVideoLink Link(const char* deviceId, int pane, const char* timeText = "T1", int placeholder = 0)
{
    tagAlarmVideoLink link;
    CopyAlarmText(link.deviceId, deviceId);
    CopyAlarmText(link.timeText, timeText);
    link.channel = 1;
    link.kind = 3;
    link.sourceClass = 1;
    link.pane = pane;
    link.placeholder = placeholder;
    return link;
}

// The values are device, channel, kind, source class and time text. They equal what Link("D1",
// pane) fills in, so such a link belongs to this alarm until a test changes its device or time.
const tagAlarmVideoKey kAlarm{"D1", 1, 3, 1, "T1"};

struct PaneCase
{
    const char* name;
    std::vector<tagAlarmVideoLink> links;
    int handle;
    bool plays;
    // The handle itself when the pane may be taken, 0 when it may not.
    int expected;
};

std::ostream& operator<<(std::ostream& out, const PaneCase& c)
{
    return out << c.name;
}

class ChoosePaneTest : public ::testing::TestWithParam<PaneCase>
{
};

TEST_P(ChoosePaneTest, Rule)
{
    const PaneCase& c = GetParam();
    EXPECT_EQ(c.expected, ChooseAlarmVideoPane(c.links, kAlarm, c.handle, c.plays));
}

// An empty list accepts the pane even while it plays. Once there are links, the pane needs a
// nonzero handle, must be idle and not yet linked, and the links present must belong to the same
// alarm, time text included: a link from "T2" blocks an alarm from "T1". A placeholder blocks the
// panes as another alarm does.
INSTANTIATE_TEST_SUITE_P(
    Panes, ChoosePaneTest,
    ::testing::Values(PaneCase{"EmptyListTakesThePaneWhateverItShows", {}, 11, true, 11},
                      PaneCase{"FreePaneOfTheSameAlarm", {Link("D1", 11)}, 12, false, 12},
                      PaneCase{"PaneAlreadyUsedByALink", {Link("D1", 11)}, 11, false, 0},
                      PaneCase{"PanePlayingSomething", {Link("D1", 11)}, 12, true, 0},
                      PaneCase{"PaneWithoutHandle", {Link("D1", 11)}, 0, false, 0},
                      PaneCase{"AnotherAlarmHoldsThePanes", {Link("D2", 11)}, 12, false, 0},
                      PaneCase{"SameSourceOtherTime", {Link("D1", 11, "T2")}, 12, false, 0},
                      PaneCase{"APlaceholderHoldsThePanes", {Link("", 0, "", 1)}, 12, false, 0}),
    [](const ::testing::TestParamInfo<PaneCase>& info) { return std::string(info.param.name); });

TEST(AlarmVideoPanes, ThreeLinkedChannelsWithTheSecondPaneBusy)
{
    std::vector<tagAlarmVideoLink> links;
    const int handles[] = {101, 102, 103};
    const bool plays[] = {false, true, false};
    for (int index = 0; index < 3; ++index) {
        // Each choice sees the links added before it. The list is empty for 101, so it is taken;
        // 102 plays and gives 0; 103 is idle and joins the same alarm's link.
        const int pane = ChooseAlarmVideoPane(links, kAlarm, handles[index], plays[index]);
        if (pane != 0)
            links.push_back(Link("D1", pane));
    }
    ASSERT_EQ(2u, links.size());
    EXPECT_EQ(101, links[0].pane);
    EXPECT_EQ(103, links[1].pane);
}

TEST(AlarmLinkageEnd, ClosesTheAlarmsLinksAndDropsPlaceholders)
{
    // The placeholder has no device and no pane. It leaves the list with the alarm's links but is
    // not reported in closed, which therefore holds two entries and not three.
    std::vector<tagAlarmVideoLink> links = {Link("", 0, "", 1), Link("D1", 11), Link("D1", 12)};
    const tagLinkageEnd end = EndAlarmLinks(links, kAlarm, nullptr);
    EXPECT_TRUE(end.found);
    EXPECT_TRUE(end.nothingKept);
    ASSERT_EQ(2u, end.closed.size());
    EXPECT_EQ(11, end.closed[0].pane);
    EXPECT_TRUE(links.empty());
}

TEST(AlarmLinkageEnd, OtherAlarmsAndKeptTalkPanesStay)
{
    std::vector<tagAlarmVideoLink> links = {Link("D2", 11), Link("D1", 12)};
    tagLinkageEnd end = EndAlarmLinks(links, kAlarm, nullptr);
    EXPECT_TRUE(end.found);
    // The link of D2 is still in the list, so the area cannot be treated as empty although this
    // alarm was found and ended.
    EXPECT_FALSE(end.nothingKept);
    EXPECT_EQ(1u, links.size());

    links = {Link("D1", 11), Link("D1", 12)};
    // The callback names links to keep. Pane 12 is spared, so closed holds pane 11 alone and
    // nothingKept is false; a null callback spares none.
    end = EndAlarmLinks(links, kAlarm, [](const tagAlarmVideoLink& link) { return link.pane == 12; });
    EXPECT_FALSE(end.nothingKept);
    ASSERT_EQ(1u, end.closed.size());
    EXPECT_EQ(11, end.closed[0].pane);

    links = {Link("D2", 11)};
    end = EndAlarmLinks(links, kAlarm, nullptr);
    // No link of D1 exists, so found tells an alarm without linkage from one whose links were
    // closed.
    EXPECT_FALSE(end.found);
}

struct RelationCase
{
    const char* name;
    tagCentreRelation relation;
    int kind;
    int sourceClass;
    bool idms;
    bool matches;
};

std::ostream& operator<<(std::ostream& out, const RelationCase& c)
{
    return out << c.name;
}

class MatchRelationTest : public ::testing::TestWithParam<RelationCase>
{
};

TEST_P(MatchRelationTest, Rule)
{
    const RelationCase& c = GetParam();
    const std::vector<tagCentreRelation> relations = {c.relation};
    // Device "D1" and channel 2 are fixed here, so a row varies them on the relation's side. The
    // result is a pointer, null when nothing matches.
    EXPECT_EQ(c.matches, MatchCentreRelation(relations, "D1", 2, c.kind, c.sourceClass, c.idms) != nullptr);
}

// The last argument of CentreRelation is the node type, and it has to suit the source. Kind 4 from
// a host (class 2) needs node 5, and node 4 is refused; kind 5 needs node 6 from a host but 2 from
// a device. An IDMS alarm matches on node 8 and not on node 3.
INSTANTIATE_TEST_SUITE_P(
    Relations, MatchRelationTest,
    ::testing::Values(RelationCase{"DeviceMotion", CentreRelation("D1", 2, 3, 3), 3, 1, false, true},
                      RelationCase{"IdIsCaseSensitive", CentreRelation("d1", 2, 3, 3), 3, 1, false, false},
                      RelationCase{"OtherChannel", CentreRelation("D1", 3, 3, 3), 3, 1, false, false},
                      RelationCase{"DeviceKindOnAZoneNode", CentreRelation("D1", 2, 4, 5), 4, 1, false, false},
                      RelationCase{"DeviceDisconnection", CentreRelation("D1", 2, 5, 2), 5, 1, false, true},
                      RelationCase{"DeviceDisconnectionOnAHostNode", CentreRelation("D1", 2, 5, 6), 5, 1, false, false},
                      RelationCase{"HostZoneAlarm", CentreRelation("D1", 2, 4, 5), 4, 2, false, true},
                      RelationCase{"HostZoneAlarmOnAnInput", CentreRelation("D1", 2, 4, 4), 4, 2, false, false},
                      RelationCase{"HostDisconnection", CentreRelation("D1", 2, 5, 6), 5, 2, false, true},
                      RelationCase{"HostDisconnectionOnAZoneNode", CentreRelation("D1", 2, 5, 5), 5, 2, false, false},
                      RelationCase{"IdmsAlarm", CentreRelation("D1", 2, 9, 8), 9, 3, true, true},
                      RelationCase{"IdmsAlarmOnADevice", CentreRelation("D1", 2, 9, 3), 9, 3, true, false}),
    [](const ::testing::TestParamInfo<RelationCase>& info) { return std::string(info.param.name); });

TEST(AlarmVideoKinds, EngineTypesAndGlobalIndexes)
{
    const int types[] = {1, 2, 3, 4, 7, 8, 100};
    // Runs parallel to types. Types 2 and 4 change places as kinds 4 and 2, 7 becomes 5, and types
    // without a kind give -1.
    const int kinds[] = {1, 4, 3, 2, 5, -1, -1};
    for (size_t index = 0; index < std::size(types); ++index)
        EXPECT_EQ(kinds[index], EngineAlarmKind(types[index])) << types[index];
    // The source class matters for kind 4, which becomes 6 for class 2 and stays 4 for class 1;
    // kind 5 stays 5 for class 2.
    EXPECT_EQ(6, EngineGlobalIndex(4, 2));
    EXPECT_EQ(4, EngineGlobalIndex(4, 1));
    EXPECT_EQ(5, EngineGlobalIndex(5, 2));
}

tagAlarmVideoItem Item(const char* deviceId, int channel, int kind, int sourceClass, const char* timeText)
{
    tagAlarmVideoItem item;
    CopyAlarmText(item.deviceId, deviceId);
    item.channel = channel;
    item.kind = kind;
    item.sourceClass = sourceClass;
    CopyAlarmText(item.timeText, timeText);
    return item;
}

// The open items counted by source follow every change of the list: an item
// done, taken out or cleared no longer holds its source, another open item
// of the same source still does.
TEST(AlarmVideoItemsList, OpenItemsFollowEveryChangeOfTheList)
{
    CAlarmVideoList items;
    items.push_back(Item("D1", 1, 3, 1, "T0"));
    items.push_back(Item("D1", 1, 3, 1, "T1"));
    items.push_back(Item("D2", 1, 3, 1, "T1"));
    // The time differs from every item's, so a hit shows that an open source is found without
    // regard to time.
    const tagAlarmVideoKey otherTime{"D1", 1, 3, 1, "another time"};
    EXPECT_TRUE(items.HasOpen(otherTime)) << "any time text of the source";
    // Each key differs from the stored items in one part: channel, kind, source class, or the case
    // of the device id.
    for (const tagAlarmVideoKey& other : {tagAlarmVideoKey{"D1", 2, 3, 1, "T1"}, tagAlarmVideoKey{"D1", 1, 4, 1, "T1"},
                                          tagAlarmVideoKey{"D1", 1, 3, 2, "T1"}, tagAlarmVideoKey{"d1", 1, 3, 1, "T1"}})
        EXPECT_FALSE(items.HasOpen(other)) << other.deviceId << " " << other.channel << " " << other.kind;
    EXPECT_EQ(0, items.FirstOpen());

    items.MarkDone(0);
    // Marking the same item twice must count once. A second decrease would bring the source's
    // count to zero while the item from "T1" is still open.
    items.MarkDone(0);
    EXPECT_TRUE(items.HasOpen(otherTime)) << "the second item of the source is open";
    EXPECT_EQ(1, items.FirstOpen());
    // The later items move up by one, so index 0 is now the open item of D1 and index 1 that of
    // D2.
    items.Erase(0);
    EXPECT_TRUE(items.HasOpen(otherTime)) << "a done item taken out leaves the open one";
    items.MarkDone(0);
    EXPECT_FALSE(items.HasOpen(otherTime));
    EXPECT_EQ(1, items.FirstOpen());

    // This item was never marked done, so taking it out has to release its source as well.
    items.Erase(1);
    EXPECT_FALSE(items.HasOpen(tagAlarmVideoKey{"D2", 1, 3, 1, "T1"})) << "an open item taken out";
    // One item is left and it is done; -1 stands for no open item, not for an empty list.
    EXPECT_EQ(-1, items.FirstOpen());
    items.push_back(Item("D2", 1, 3, 1, "T2"));
    // Clearing must drop the counts along with the items, or the source of "T2" would still appear
    // open in an empty list.
    items.clear();
    EXPECT_TRUE(items.empty());
    EXPECT_FALSE(items.HasOpen(tagAlarmVideoKey{"D2", 1, 3, 1, "T2"}));
    EXPECT_EQ(-1, items.FirstOpen());
}

} // namespace
