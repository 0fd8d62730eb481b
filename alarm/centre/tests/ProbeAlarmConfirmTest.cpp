// Blind probes of the confirmations: the shown alarm from the tool strip,
// one alarm by its source, and every alarm of the list at once.

#include "alarm/centre/tests/AlarmCentreFixture.h"
#include "platform/dorvan/DorvanTest.h"

#include <cstring>

namespace alarmcentretest {
namespace {

// Confirms alarms in three ways and checks what leaves the window and what remains in it. Deliver
// puts an alarm into the list, while EngineAlarm sends event 1545 through the message window and
// makes the alarm the shown one; LinkedRow joins both for one alarm. A confirmation is looked for
// in two places: requests with code 1035 posted to m_dorvan, and the engine's own Confirmations.
// Tests clear those records after the setup, so that only the confirmation itself is counted.
class ProbeAlarmConfirm : public AlarmCentreFixture
{
protected:
    // Adds a global record flagged for linked video and a relation for the device and channel. The
    // tests call it before EngineAlarm, so both are in place when the event is handled.
    void Link(int globalKind, const char* id, int channel, int kind, int nodeType)
    {
        tagCentreGlobal global;
        global.kind = globalKind;
        global.flags = kGlobalLinkedVideo;
        m_engine->globals.push_back(global);
        tagCentreRelation relation;
        std::strcpy(relation.deviceId, id);
        relation.channel = channel;
        relation.kind = kind;
        relation.nodeType = nodeType;
        m_engine->relations.push_back(relation);
    }
    void EngineAlarm(const char* id, int channel, int alarmType, int sourceClass, const std::string& timeText,
                     const char* tag = "")
    {
        tagLogicMsg event = MakeLogicMsg(1545);
        // Slot 8 holds the alarm type here, with the source class in 12 and the channel in 32. The
        // 1035 requests checked below are laid out differently: channel in 8, type in 12.
        event.SetInt(8, alarmType);
        event.SetInt(12, sourceClass);
        event.SetInt64(32, channel);
        event.SetDeviceId(id);
        event.SetText(304, 32, timeText);
        event.SetText(1072, 32, tag);
        m_context->m_msgWnd.PushMessage(&event);
        // Pushing only queues the event; draining handles it before the helper returns, so callers
        // can check the window at once.
        m_context->m_msgWnd.DrainQueue();
    }
    // Returns the key of the first row that matches, or -1. The time is not compared, so two
    // alarms that differ only in time can't be told apart here.
    int RowOf(const char* id, int channel, int alarmType)
    {
        for (const auto& [key, row] : m_dlg.m_alarms)
            if (std::strcmp(row.deviceId, id) == 0 && row.channel == channel && row.alarmType == alarmType)
                return key;
        return -1;
    }
    // Copies the matching requests in the order they were posted; an empty result means that none
    // had this code.
    std::vector<tagLogicMsg> Posted(int code)
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& request : DorvanPostedRequests(m_context->m_dorvan))
            if (request.code == code)
                found.push_back(request);
        return found;
    }
    CString Detail()
    {
        CString text;
        m_dlg.GetDlgItemText(CAlarmDlg::kDetailTextId, text);
        return text;
    }
    // An alarm row that the engine's event linked (and highlighted).
    int LinkedRow(const char* id, int channel, int alarmType, int sourceClass, int globalKind, int kind, int nodeType)
    {
        // The row must exist before the event is sent, because its time text is read back and
        // reused in the event.
        Deliver(id, channel, alarmType, 1, sourceClass);
        const int key = RowOf(id, channel, alarmType);
        if (key == -1)
            return -1;
        Link(globalKind, id, channel, kind, nodeType);
        // Device, channel, type, class and time all repeat the delivered row, so the event refers
        // to that row and not to a new alarm.
        EngineAlarm(id, channel, alarmType, sourceClass, m_dlg.m_alarms[key].timeTextA);
        return key;
    }
};

TEST_F(ProbeAlarmConfirm, ShownPreviewAlarmIsConfirmedOnceWithoutTouchingTheList)
{
    // No Deliver precedes this, so the shown alarm has no row of its own and confirming it must
    // leave the row count as it was.
    Link(3, "D1", 0, 3, 3);
    EngineAlarm("D1", 0, 3, 1, "2026-01-01 10:00:00", "yuyan");
    ASSERT_EQ(m_dlg.m_shownAlarm.state, 0);
    const int rows = m_dlg.m_alarmList.GetItemCount();
    m_engine->events.clear();

    m_dlg.ConfirmShownAlarm();

    const std::vector<tagAlarmCommand> confirmed = m_engine->Confirmations();
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(confirmed[0].param1, 3);
    EXPECT_STREQ(confirmed[0].deviceId, "D1");
    EXPECT_STREQ(confirmed[0].timeText, "2026-01-01 10:00:00");
    EXPECT_EQ(confirmed[0].channel, 0);
    EXPECT_EQ(confirmed[0].valid, 1);
    EXPECT_EQ(confirmed[0].deviceClass, 1);
    EXPECT_EQ(m_dlg.m_shownAlarm.state, -1);
    EXPECT_TRUE(Detail().IsEmpty());
    EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), rows);

    // The state is already -1, so a second call finds no shown alarm and the count stays at 1.
    m_dlg.ConfirmShownAlarm();
    EXPECT_EQ(m_engine->Confirmations().size(), 1u);
}

TEST_F(ProbeAlarmConfirm, HighlightedHostExternalAlarmIsRecordedAsTypeEight)
{
    // Channel 1, alarm type 2, source class 2; the last three arguments describe the link: global
    // kind 6, relation kind 4, node type 5.
    const int key = LinkedRow("H1", 1, 2, 2, 6, 4, 5);
    ASSERT_NE(key, -1);
    ASSERT_EQ(m_dlg.m_alarms[key].highlight, 1);
    ASSERT_EQ(m_dlg.m_lastAlarm.rowKey, key);
    // Cleared after LinkedRow, so that requests posted while the alarm came in are not counted.
    DorvanClearPostedRequests(m_context->m_dorvan);
    m_engine->events.clear();

    m_dlg.ConfirmShownAlarm();

    const std::vector<tagLogicMsg> confirmed = Posted(1035);
    ASSERT_EQ(confirmed.size(), 1u);
    // The posted request carries type 8, while the engine's confirmation further down keeps the
    // alarm's own type 2.
    EXPECT_EQ(confirmed[0].GetInt(12), 8);
    EXPECT_EQ(confirmed[0].GetInt(8), 1);
    ASSERT_EQ(m_engine->Confirmations().size(), 1u);
    EXPECT_EQ(m_engine->Confirmations()[0].param1, 2);
    EXPECT_EQ(m_dlg.m_alarms.count(key), 0u);
    EXPECT_EQ(m_dlg.m_alarmList.FindAlarmItem(key), -1);
    EXPECT_EQ(m_dlg.m_lastAlarm.rowKey, -1);
}

TEST_F(ProbeAlarmConfirm, HighlightedDisconnectionOfADeviceIsRecordedWithChannelMinusOne)
{
    const int key = LinkedRow("D1", 0, 7, 1, 5, 5, 2);
    ASSERT_NE(key, -1);
    DorvanClearPostedRequests(m_context->m_dorvan);
    const int before = m_dlg.m_deviceAlarmCount;

    m_dlg.ConfirmShownAlarm();

    const std::vector<tagLogicMsg> confirmed = Posted(1035);
    ASSERT_EQ(confirmed.size(), 1u);
    // The alarm came in on channel 0, but a disconnection concerns the whole device, so the
    // request carries -1.
    EXPECT_EQ(confirmed[0].GetInt(8), -1);
    EXPECT_EQ(confirmed[0].GetInt(12), 7);
    EXPECT_EQ(m_dlg.m_deviceAlarmCount, before - 1);
}

TEST_F(ProbeAlarmConfirm, ConfirmedLastAlarmIsReplayedThroughTheEngine)
{
    const int key = LinkedRow("D1", 0, 3, 1, 3, 3, 3);
    ASSERT_NE(key, -1);
    m_dlg.ConfirmShownAlarm();
    // Removes the events of the confirmation itself, so that the single event found below can only
    // come from the replay.
    m_engine->events.clear();
    EXPECT_EQ(m_dlg.ShowLastAlarms(), 0);
    ASSERT_EQ(m_engine->events.size(), 1u);
    EXPECT_EQ(m_engine->events[0].type, 300);
    EXPECT_STREQ(m_engine->events[0].tag, "Last");
}

TEST_F(ProbeAlarmConfirm, BySourceHostExternalAlarmSendsTypeEightAndDropsTheRow)
{
    Deliver("H1", 1, 2, 1, 2);
    const int key = RowOf("H1", 1, 2);
    ASSERT_NE(key, -1);
    // A copy of the time text, because the call below drops the row it came from while the
    // argument is still in use.
    const std::string timeText = m_dlg.m_alarms[key].timeTextA;
    const int before = m_dlg.m_deviceAlarmCount;
    DorvanClearPostedRequests(m_context->m_dorvan);

    // The time is passed along with the source; the last argument is the source class, 2 as
    // delivered.
    m_dlg.ConfirmAlarmBySource("H1", 1, 2, timeText.c_str(), 2);

    const std::vector<tagLogicMsg> confirmed = Posted(1035);
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(confirmed[0].GetInt(12), 8);
    EXPECT_EQ(confirmed[0].GetInt(8), 1);
    EXPECT_EQ(m_dlg.m_alarms.count(key), 0u);
    EXPECT_EQ(m_dlg.m_alarmList.FindAlarmItem(key), -1);
    EXPECT_EQ(m_dlg.m_deviceAlarmCount, before - 1);
}

TEST_F(ProbeAlarmConfirm, BySourceDisconnectionOfARecorderIsConfirmedWithChannelMinusOne)
{
    Deliver("D1", 0, 7, 1);
    const int key = RowOf("D1", 0, 7);
    ASSERT_NE(key, -1);
    const std::string timeText = m_dlg.m_alarms[key].timeTextA;
    DorvanClearPostedRequests(m_context->m_dorvan);
    m_dlg.ConfirmAlarmBySource("D1", 0, 7, timeText.c_str(), 1);
    const std::vector<tagLogicMsg> confirmed = Posted(1035);
    ASSERT_EQ(confirmed.size(), 1u);
    // Same rule as for the highlighted disconnection: delivered on channel 0, confirmed with -1.
    EXPECT_EQ(confirmed[0].GetInt(8), -1);
}

TEST_F(ProbeAlarmConfirm, BySourceWithAnotherTimeChangesNothing)
{
    Deliver("D1", 0, 3, 1);
    const int key = RowOf("D1", 0, 3);
    ASSERT_NE(key, -1);
    DorvanClearPostedRequests(m_context->m_dorvan);
    // Device, channel, type and class fit the row and only the time differs, so the time must be
    // part of the match.
    m_dlg.ConfirmAlarmBySource("D1", 0, 3, "1999-01-01 00:00:00", 1);
    EXPECT_TRUE(Posted(1035).empty());
    EXPECT_EQ(m_dlg.m_alarms.count(key), 1u);
}

TEST_F(ProbeAlarmConfirm, ConfirmAllInAKindFilterEndsThatKindOnly)
{
    Deliver("D1", 0, 3, 1);
    Deliver("D1", 1, 3, 1);
    Deliver("D1", 0, 1, 1);
    const int lossKey = RowOf("D1", 0, 1);
    ASSERT_NE(lossKey, -1);
    // Type 3 leaves two of the three alarms in the list; the type 1 alarm stays in m_alarms
    // without being shown.
    m_dlg.FilterAlarmList(3);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 2);
    m_engine->commands.clear();

    m_dlg.OnConfirmAllAlarms();
    // Confirming all takes two calls, and the test makes the second one itself before it checks
    // the result.
    m_dlg.FinishConfirmAll();

    EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), 0);
    // Three alarms minus the two of type 3 leaves the one that the filter had hidden.
    EXPECT_EQ(m_dlg.m_alarms.size(), 1u);
    EXPECT_EQ(m_dlg.m_alarms.count(lossKey), 1u);
    // Searches for command 101 with the filter's kind 3 as its parameter; other commands around it
    // are allowed.
    EXPECT_NE(std::find_if(m_engine->commands.begin(), m_engine->commands.end(),
                           [&](const std::array<int, 3>& c) { return c[0] == 101 && c[1] == 3; }),
              m_engine->commands.end());
}

TEST_F(ProbeAlarmConfirm, ConfirmAllInTheLinkageViewEndsTheShownAlarmWithoutCommandOneHundredOne)
{
    Link(3, "D1", 0, 3, 3);
    EngineAlarm("D1", 0, 3, 1, "2026-01-01 10:00:00", "yuyan");
    // The linked event itself has switched the list to filter 7; the test never calls
    // FilterAlarmList.
    ASSERT_EQ(m_dlg.m_alarmFilter, 7);
    m_engine->commands.clear();
    m_engine->events.clear();

    m_dlg.OnConfirmAllAlarms();
    m_dlg.FinishConfirmAll();

    EXPECT_EQ(m_dlg.m_shownAlarm.state, -1);
    EXPECT_EQ(m_engine->Confirmations().size(), 1u);
    for (const std::array<int, 3>& command : m_engine->commands)
        EXPECT_NE(command[0], 101);
}

} // namespace
} // namespace alarmcentretest
