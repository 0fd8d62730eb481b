// Blind probes of the engine's alarm events in the alarm centre: the kind
// names, the matching of global settings and relations by source class, the
// alarm video items and the placeholder, the replay of the last alarm, and
// the linked-video panes.

#include "alarm/centre/tests/AlarmCentreFixture.h"
#include "core/events/IdmsAlarm.h"

#include <cstring>

namespace alarmcentretest {
namespace {

// The time of events that belong to no row in the list. A test about a delivered alarm passes that
// row's own time text instead.
constexpr const char* kTime = "2026-01-01 10:00:00";

class ProbeAlarmArrival : public AlarmCentreFixture
{
protected:
    // A global setting for one kind. The flags default to linked video on; a test passes 0 to
    // switch it off.
    void Global(int kind, int flags = kGlobalLinkedVideo)
    {
        tagCentreGlobal global;
        global.kind = kind;
        global.flags = flags;
        m_engine->globals.push_back(global);
    }
    // Windows count from 1 and channels from 0, so window 2 shows channel 1. The linked channels
    // are those of D1, whichever device raises the alarm.
    void Relation(const char* id, int channel, int kind, int nodeType, int linkedChannels = 1)
    {
        tagCentreRelation relation;
        std::strcpy(relation.deviceId, id);
        relation.channel = channel;
        relation.kind = kind;
        relation.nodeType = nodeType;
        for (int window = 1; window <= linkedChannels; ++window) {
            tagCentreLinkedChannel linked;
            linked.window = window;
            std::strcpy(linked.deviceId, "D1");
            linked.channel = window - 1;
            relation.channels.push_back(linked);
        }
        m_engine->relations.push_back(relation);
    }
    // The engine's alarm event (1545 with links, 1552 without) through the event window.
    void EngineAlarm(int code, const char* id, int channel, int alarmType, int sourceClass, const char* tag = "",
                     const char* timeText = kTime)
    {
        tagLogicMsg event = MakeLogicMsg(code);
        event.SetInt(8, alarmType);
        event.SetInt(12, sourceClass);
        event.SetInt64(32, channel);
        event.SetDeviceId(id);
        event.SetText(304, 32, timeText);
        event.SetText(1072, 32, tag);
        m_context->m_msgWnd.PushMessage(&event);
        m_context->m_msgWnd.DrainQueue();
    }
    CString Detail()
    {
        CString text;
        m_dlg.GetDlgItemText(CAlarmDlg::kDetailTextId, text);
        return text;
    }
    // The key of the first row of that source, -1 when none.
    int RowOf(const char* id, int alarmType)
    {
        for (const auto& [key, row] : m_dlg.m_alarms)
            if (std::strcmp(row.deviceId, id) == 0 && row.alarmType == alarmType)
                return key;
        return -1;
    }
};

TEST_F(ProbeAlarmArrival, KindTextOfEveryKindIndex)
{
    struct Case
    {
        int kind;
        int sourceClass;
        CString text;
    };
    // The source class matters as well as the kind: kind 4 is "OuterAlarm" for class 1 and
    // "HostAlarm" for class 2. For class 3 the kinds map to iDms codes in runs: 7 to 15 are 100 to
    // 108 (kind plus 93), 16 to 27 are 200 to 211 (kind plus 184), then come 300, 301, 400 and
    // 401. Kind 32 gets the name for code -1.
    const Case cases[] = {
        {1, 1, L"Video Lose"},        {2, 1, L"VideoCover"},          {3, 1, L"Moving Detect"},
        {4, 1, L"OuterAlarm"},        {4, 2, L"HostAlarm"},           {5, 1, L"Discon"},
        {6, 2, L""},                  {7, 3, GetIDmsAlarmName(100)},  {15, 3, GetIDmsAlarmName(108)},
        {16, 3, GetIDmsAlarmName(200)}, {27, 3, GetIDmsAlarmName(211)}, {28, 3, GetIDmsAlarmName(300)},
        {29, 3, GetIDmsAlarmName(301)}, {30, 3, GetIDmsAlarmName(400)}, {31, 3, GetIDmsAlarmName(401)},
        {32, 3, GetIDmsAlarmName(-1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_dlg.GetAlarmKindText(c.kind, c.sourceClass), c.text) << c.kind << "/" << c.sourceClass;
}

TEST_F(ProbeAlarmArrival, HostExternalAlarmMatchesGlobalSixAndAZoneRelationOfKindFour)
{
    // A host's external alarm is looked up under two numbers: 6 among the globals but 4 among the
    // relations. The item made from it carries the relation's 4.
    Global(6);
    Relation("H1", 1, 4, 5);
    EngineAlarm(1545, "H1", 1, 2, 2);
    ASSERT_EQ(m_dlg.m_alarmVideoItems.size(), 1u);
    EXPECT_EQ(m_dlg.m_alarmVideoItems[0].kind, 4);
    EXPECT_EQ(m_dlg.m_alarmVideoItems[0].sourceClass, 2);
    EXPECT_EQ(m_dlg.m_alarmVideoItems[0].channels.size(), 1u);
    const CString detail = Detail();
    // Find must answer 0, which means that the detail text begins with the kind name on a line of
    // its own.
    EXPECT_EQ(detail.Find(L"HostAlarm\r\n"), 0) << static_cast<const wchar_t*>(detail);
    EXPECT_EQ(m_dlg.m_alarmFilter, 7);
}

TEST_F(ProbeAlarmArrival, HostExternalAlarmFindsNothingWithoutGlobalSix)
{
    // Global 4 has the same number as the relation's kind, yet it does not let a host alarm
    // through.
    Global(4);
    Relation("H1", 1, 4, 5);
    EngineAlarm(1545, "H1", 1, 2, 2);
    EXPECT_TRUE(m_dlg.m_alarmVideoItems.empty());
}

TEST_F(ProbeAlarmArrival, DisconnectionRelationNodeTypeBySourceClass)
{
    struct Case
    {
        const char* id;
        int sourceClass;
        int nodeType;
        bool matches;
    };
    // A disconnection matches a relation on node type 2 for source class 1 and on node type 6 for
    // source class 2. Node type 5, which fits the zone alarm of a host, does not fit its
    // disconnection.
    const Case cases[] = {{"D1", 1, 2, true}, {"D1", 1, 6, false}, {"H1", 2, 6, true}, {"H1", 2, 5, false}};
    for (const Case& c : cases) {
        // Items and settings from the case before must go, or a case that expects no item would
        // find the old one.
        m_dlg.m_alarmVideoItems.clear();
        m_engine->globals.clear();
        m_engine->relations.clear();
        Global(5);
        Relation(c.id, 0, 5, c.nodeType);
        EngineAlarm(1545, c.id, 0, 7, c.sourceClass);
        EXPECT_EQ(m_dlg.m_alarmVideoItems.size(), c.matches ? 1u : 0u) << c.id << " node type " << c.nodeType;
    }
}

TEST_F(ProbeAlarmArrival, TwoEventsOfTheSameOpenAlarmMakeOneItem)
{
    Global(3);
    Relation("D1", 0, 3, 3);
    EngineAlarm(1545, "D1", 0, 3, 1);
    // Device, channel, type and time are all the same as before, so this is taken as the alarm
    // already open and not as a second one.
    EngineAlarm(1545, "D1", 0, 3, 1);
    EXPECT_EQ(m_dlg.m_alarmVideoItems.size(), 1u);
}

TEST_F(ProbeAlarmArrival, LinkedVideoSwitchOffGivesAnItemWithoutChannels)
{
    // The relation offers two channels, but without the flag none is taken. The item itself is
    // still made, so the alarm is known even with no video to show.
    Global(3, 0);
    Relation("D1", 0, 3, 3, 2);
    EngineAlarm(1545, "D1", 0, 3, 1);
    ASSERT_EQ(m_dlg.m_alarmVideoItems.size(), 1u);
    EXPECT_TRUE(m_dlg.m_alarmVideoItems[0].channels.empty());
}

TEST_F(ProbeAlarmArrival, AnEventWithoutLinksOnAnEmptyListLeavesAPlaceholder)
{
    EngineAlarm(1552, "D1", 0, 3, 1);
    ASSERT_EQ(m_dlg.m_alarmVideoLinks.size(), 1u);
    // The placeholder is a link entry with no device, so the list of links is not empty although
    // no video is linked.
    EXPECT_EQ(m_dlg.m_alarmVideoLinks[0].placeholder, 1);
    EXPECT_STREQ(m_dlg.m_alarmVideoLinks[0].deviceId, "");
}

TEST_F(ProbeAlarmArrival, RealAlarmLinksItsRowOnceAndBecomesTheLastAlarm)
{
    Deliver("D1", 0, 3, 1);
    const int key = RowOf("D1", 3);
    ASSERT_NE(key, -1);
    // The event repeats the row's own time text, so that it describes the very alarm already in
    // the list.
    const std::string timeText = m_dlg.m_alarms[key].timeTextA;
    Global(3);
    Relation("D1", 0, 3, 3, 2);
    EngineAlarm(1545, "D1", 0, 3, 1, "", timeText.c_str());

    EXPECT_EQ(m_dlg.m_alarms[key].linkage, 1);
    ASSERT_EQ(m_dlg.m_alarmVideoItems.size(), 1u);
    EXPECT_EQ(m_dlg.m_alarmVideoItems[0].rowKey, key);
    // The last alarm remembers the row and both linked channels, which is what a later replay
    // works from.
    EXPECT_EQ(m_dlg.m_lastAlarm.rowKey, key);
    EXPECT_EQ(m_dlg.m_lastAlarm.channels.size(), 2u);
    EXPECT_EQ(m_dlg.m_alarms[key].highlight, 1);
    EXPECT_EQ(m_dlg.m_alarmList.GetHighlightKey() != -1, true);
}

TEST_F(ProbeAlarmArrival, PreviewAlarmRunsWithoutTouchingRowsOrTheLastAlarm)
{
    Deliver("D1", 0, 3, 1);
    const int key = RowOf("D1", 3);
    ASSERT_NE(key, -1);
    const std::string timeText = m_dlg.m_alarms[key].timeTextA;
    Global(3);
    Relation("D1", 0, 3, 3);
    // The tag sets this event apart from that of a real alarm. The row stays unlinked and the last
    // alarm unset, but the shown alarm and a video item are still made, the item with row key -1
    // because it belongs to no row.
    EngineAlarm(1545, "D1", 0, 3, 1, "yuyan", timeText.c_str());
    EXPECT_EQ(m_dlg.m_alarms[key].linkage, 0);
    EXPECT_EQ(m_dlg.m_lastAlarm.rowKey, -1);
    EXPECT_EQ(m_dlg.m_shownAlarm.state, 0);
    EXPECT_STREQ(m_dlg.m_shownAlarm.deviceId, "D1");
    ASSERT_EQ(m_dlg.m_alarmVideoItems.size(), 1u);
    EXPECT_EQ(m_dlg.m_alarmVideoItems[0].rowKey, -1);
}

TEST_F(ProbeAlarmArrival, ReplayWithNoLastAlarmDoesNothingAndAnswersZero)
{
    // Events recorded during the set-up are cleared, so that an empty list afterwards proves that
    // the replay sent none.
    m_engine->events.clear();
    EXPECT_EQ(m_dlg.ShowLastAlarms(), 0);
    EXPECT_TRUE(m_engine->events.empty());
}

TEST_F(ProbeAlarmArrival, ReplayOfAConfirmedLastAlarmAsksTheEngineWithTypeThreeHundred)
{
    // The last alarm is filled in by hand as it stands once its row is gone: key -1, but the
    // source and the linked channels still known.
    m_dlg.m_lastAlarm.rowKey = -1;
    std::strcpy(m_dlg.m_lastAlarm.deviceId, "D1");
    m_dlg.m_lastAlarm.channel = 1;
    m_dlg.m_lastAlarm.alarmType = 3;
    m_dlg.m_lastAlarm.sourceClass = 1;
    m_dlg.m_lastAlarm.channels.resize(2);
    m_engine->events.clear();
    // The answer is 0 here as well, the same as with nothing to replay, so the request shows in
    // the engine's events and not in the result.
    EXPECT_EQ(m_dlg.ShowLastAlarms(), 0);
    ASSERT_EQ(m_engine->events.size(), 1u);
    const tagAlarmCommand& replay = m_engine->events[0];
    EXPECT_EQ(replay.type, 300);
    EXPECT_EQ(replay.param1, 3);
    EXPECT_EQ(replay.param2, 2);
    EXPECT_STREQ(replay.deviceId, "D1");
    EXPECT_STREQ(replay.tag, "Last");
    EXPECT_EQ(replay.channel, 1);
    EXPECT_EQ(replay.valid, 2);
    EXPECT_EQ(replay.deviceClass, 1);
    // The length of a time written like kTime, with date, space and time of day, is 19 characters.
    EXPECT_EQ(std::strlen(replay.timeText), 19u);
}

TEST_F(ProbeAlarmArrival, LastEventMakesAnItemFromItsArrayAndSetsTheShownAlarm)
{
    // Two records packed one after the other, with the fields at the offsets given by
    // LinkedChannelRecord. The numbers go in by memcpy, since a byte array promises no alignment
    // for an int.
    unsigned char records[2 * LinkedChannelRecord::kSize] = {};
    for (int i = 0; i < 2; ++i) {
        unsigned char* record = records + i * LinkedChannelRecord::kSize;
        const int window = i + 1;
        std::memcpy(record + LinkedChannelRecord::kWindow, &window, 4);
        std::strcpy(reinterpret_cast<char*>(record + LinkedChannelRecord::kDeviceId), "D1");
        std::memcpy(record + LinkedChannelRecord::kChannel, &i, 4);
    }
    // No global or relation is set up here: the channels of the item come from the array alone.
    m_dlg.OnLastAlarmEvent(records, "D1", 1, 3, kTime, 1, 2);
    ASSERT_EQ(m_dlg.m_alarmVideoItems.size(), 1u);
    EXPECT_EQ(m_dlg.m_alarmVideoItems[0].kind, 3);
    ASSERT_EQ(m_dlg.m_alarmVideoItems[0].channels.size(), 2u);
    EXPECT_EQ(m_dlg.m_alarmVideoItems[0].channels[1].window, 2);
    EXPECT_EQ(m_dlg.m_shownAlarm.state, 0);
    EXPECT_TRUE(m_dlg.m_shownAlarm.forwards.empty());
    EXPECT_EQ(m_dlg.m_alarmFilter, 7);
    EXPECT_EQ(m_dlg.m_videoInDeviceArea, 1);
}

// Linked videos: the pane of each linked channel, refused while another
// alarm holds the panes.
TEST_F(ProbeAlarmArrival, SecondAlarmGetsNoPaneWhileTheFirstHoldsThem)
{
    // The arguments are the alarm's device, channel and type, then the window, the linked device
    // and its channel. Window 1 goes to pane 0 and window 3 to pane 2.
    RouteLinkedVideo("D1", 0, 3, 1, "D1", 0);
    ASSERT_EQ(m_dlg.m_alarmVideoLinks.size(), 1u);
    EXPECT_EQ(m_dlg.m_alarmVideoLinks[0].pane, m_dlg.AlarmPaneHandle(0));
    // Window 2 is still free, but the panes belong to the alarm of D1 until it ends, so the link
    // of another alarm is refused and not stored.
    RouteLinkedVideo("C9", 0, 3, 2, "C9", 0);
    EXPECT_EQ(m_dlg.m_alarmVideoLinks.size(), 1u);
    // The same alarm may go on taking panes.
    RouteLinkedVideo("D1", 0, 3, 3, "D1", 1);
    ASSERT_EQ(m_dlg.m_alarmVideoLinks.size(), 2u);
    EXPECT_EQ(m_dlg.m_alarmVideoLinks[1].pane, m_dlg.AlarmPaneHandle(2));
    EXPECT_EQ(m_dlg.m_alarmVideoLinks[1].linkedChannel, 1);
}

TEST_F(ProbeAlarmArrival, EventOneThousandFiveHundredFortyFourClosesEverything)
{
    RouteLinkedVideo("D1", 0, 3, 1, "D1", 0);
    // An item is put in by hand, so that there is surely one for the event to clear away besides
    // the link.
    m_dlg.m_alarmVideoItems.push_back(tagAlarmVideoItem{});
    tagLogicMsg event = MakeLogicMsg(1544);
    m_context->m_msgWnd.PushMessage(&event);
    m_context->m_msgWnd.DrainQueue();
    EXPECT_TRUE(m_dlg.m_alarmVideoLinks.empty());
    EXPECT_TRUE(m_dlg.m_alarmVideoItems.empty());
    EXPECT_EQ(m_dlg.m_videoInDeviceArea, 0);
}

TEST_F(ProbeAlarmArrival, AnAlarmThatOpenedNoPaneIsRemovedAndItsRowUnlinkedAtItsEnd)
{
    Deliver("D1", 0, 3, 1);
    const int key = RowOf("D1", 3);
    ASSERT_NE(key, -1);
    const std::string timeText = m_dlg.m_alarms[key].timeTextA;
    // With linked video off the item has no channels, so this alarm never takes a pane and its end
    // has none to close.
    Global(3, 0);
    Relation("D1", 0, 3, 3);
    EngineAlarm(1545, "D1", 0, 3, 1, "", timeText.c_str());
    ASSERT_EQ(m_dlg.m_alarmVideoItems.size(), 1u);

    // The end event is built by hand because its fields differ from those that EngineAlarm sets:
    // offset 12 holds 2 here although the alarm's source class is 1, and offsets 16 and 20 are
    // used too. Type, channel, device and time lie where they do in the arrival event and name the
    // alarm that ends.
    tagLogicMsg end = MakeLogicMsg(1551);
    end.SetInt(8, 3);
    end.SetInt(12, 2);
    end.SetInt(16, 1);
    end.SetInt(20, 1);
    end.SetInt64(32, 0);
    end.SetDeviceId("D1");
    end.SetText(304, 32, timeText);
    m_context->m_msgWnd.PushMessage(&end);
    m_context->m_msgWnd.DrainQueue();

    EXPECT_TRUE(m_dlg.m_alarmVideoItems.empty());
    EXPECT_EQ(m_dlg.m_alarms[key].linkage, 0);
    // An answer of -1 means that the list no longer shows the row.
    EXPECT_EQ(m_dlg.m_alarmList.FindAlarmItem(key), -1);
}

TEST_F(ProbeAlarmArrival, WhenTheFirstAlarmEndsTheWaitingAlarmGetsItsPanesAndItsRowSelected)
{
    Global(3);
    // The first alarm has one linked channel and the second has two, so the number of open links
    // tells which of them holds the panes.
    Relation("D1", 0, 3, 3, 1);
    Relation("D1", 1, 3, 3, 2);
    Deliver("D1", 0, 3, 1);
    Deliver("D1", 1, 3, 1);
    int first = -1;
    int second = -1;
    for (const auto& [key, row] : m_dlg.m_alarms)
        (row.channel == 0 ? first : second) = key;
    ASSERT_NE(first, -1);
    ASSERT_NE(second, -1);
    const std::string firstTime = m_dlg.m_alarms[first].timeTextA;
    const std::string secondTime = m_dlg.m_alarms[second].timeTextA;

    // For both alarms the video links come first and the arrival event after them. The first alarm
    // takes pane 0.
    RouteLinkedVideo("D1", 0, 3, 1, "D1", 0, firstTime.c_str());
    EngineAlarm(1545, "D1", 0, 3, 1, "", firstTime.c_str());
    // Both links of the second alarm are refused while the first holds the panes, which is why one
    // link is counted below. Its arrival event still makes an item, and that item is what waits.
    RouteLinkedVideo("D1", 1, 3, 1, "D1", 0, secondTime.c_str());
    RouteLinkedVideo("D1", 1, 3, 2, "D1", 1, secondTime.c_str());
    EngineAlarm(1545, "D1", 1, 3, 1, "", secondTime.c_str());
    ASSERT_EQ(m_dlg.m_alarmVideoLinks.size(), 1u);
    ASSERT_EQ(m_dlg.m_alarmVideoItems.size(), 2u);
    // The arrival of the waiting alarm does not move the selection away from the first.
    ASSERT_EQ(m_dlg.m_alarmList.GetHighlightKey(), first);

    // This ends the alarm on channel 0 alone; its time text is the one stored in the first row.
    tagLogicMsg end = MakeLogicMsg(1551);
    end.SetInt(8, 3);
    end.SetInt(12, 2);
    end.SetInt(16, 1);
    end.SetInt(20, 1);
    end.SetInt64(32, 0);
    end.SetDeviceId("D1");
    end.SetText(304, 32, firstTime);
    m_context->m_msgWnd.PushMessage(&end);
    m_context->m_msgWnd.DrainQueue();

    ASSERT_EQ(m_dlg.m_alarmVideoItems.size(), 1u);
    EXPECT_EQ(m_dlg.m_alarmVideoItems[0].rowKey, second);
    // No video link is routed again after the end: the two links are opened from what was kept for
    // the waiting alarm, starting over at pane 0, the one just freed.
    ASSERT_EQ(m_dlg.m_alarmVideoLinks.size(), 2u);
    EXPECT_EQ(m_dlg.m_alarmVideoLinks[0].channel, 1);
    EXPECT_EQ(m_dlg.m_alarmVideoLinks[0].pane, m_dlg.AlarmPaneHandle(0));
    EXPECT_EQ(m_dlg.m_alarmVideoLinks[1].pane, m_dlg.AlarmPaneHandle(1));
    EXPECT_EQ(m_dlg.m_alarmList.FindAlarmItem(first), -1);
    // The selection, the highlight and the detail text follow the panes to the second alarm, so
    // list and video show the same one.
    EXPECT_EQ(m_dlg.m_alarmList.GetHighlightKey(), second);
    EXPECT_EQ(m_dlg.m_alarms[second].highlight, 1);
    EXPECT_EQ(Detail().Find(L"Moving Detect\r\n"), 0) << static_cast<const wchar_t*>(Detail());
}

} // namespace
} // namespace alarmcentretest
