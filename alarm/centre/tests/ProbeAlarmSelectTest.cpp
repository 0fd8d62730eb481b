// Blind probes of the alarm selection: "next" and "previous" over the
// linkage view, the pane menu of the alarm video area, and the detail text.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include <cstring>

namespace alarmcentretest {
namespace {

// Puts linked alarms into the alarm list and checks what moving the selection, building the pane
// menu and double-clicking the video area leave behind. LinkedAlarm is the way in: it builds on
// the engine globals added by SetUp, registers a relation, delivers the alarm and then sends the
// linkage message for the row that appeared. The selection shows in three places that must agree:
// the item's selected state, the row's highlight flag and the list's highlight key.
class ProbeAlarmSelect : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        // Kinds 3 and 1 are the two values LinkedAlarm can put in a relation, so each relation
        // finds a global with linked video on.
        for (int kind : {3, 1}) {
            tagCentreGlobal global;
            global.kind = kind;
            global.flags = kGlobalLinkedVideo;
            m_engine->globals.push_back(global);
        }
    }
    // A real alarm of D1 linked by the engine; answers its row key.
    int LinkedAlarm(int channel, int alarmType)
    {
        tagCentreRelation relation;
        std::strcpy(relation.deviceId, "D1");
        relation.channel = channel;
        relation.kind = alarmType == 1 ? 1 : 3;
        relation.nodeType = 3;
        m_engine->relations.push_back(relation);
        Deliver("D1", channel, alarmType, 1);
        int key = -1;
        // The row is found by channel and type. The loop does not stop at a match, so among
        // repeated alarms the last in map order wins. A result of -1 means that no row appeared,
        // and then no linkage message is sent.
        for (const auto& [rowKey, row] : m_dlg.m_alarms)
            if (row.channel == channel && row.alarmType == alarmType)
                key = rowKey;
        if (key == -1)
            return -1;
        tagLogicMsg event = MakeLogicMsg(1545);
        event.SetInt(8, alarmType);
        event.SetInt(12, 1);
        event.SetInt64(32, channel);
        event.SetDeviceId("D1");
        event.SetText(304, 32, m_dlg.m_alarms[key].timeTextA);
        m_context->m_msgWnd.PushMessage(&event);
        m_context->m_msgWnd.DrainQueue();
        return key;
    }
    bool Selected(int item) { return (m_dlg.m_alarmList.GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED) != 0; }
    int KeyAt(int item) { return static_cast<int>(m_dlg.m_alarmList.GetItemData(item)); }
    CString Detail()
    {
        CString text;
        m_dlg.GetDlgItemText(CAlarmDlg::kDetailTextId, text);
        return text;
    }
};

TEST_F(ProbeAlarmSelect, NextMovesUpOneRowAndStopsAtTheTop)
{
    const int first = LinkedAlarm(0, 3);
    // The newer alarm takes row 0 and pushes the first down to row 1, while the highlight stays on
    // the first.
    const int second = LinkedAlarm(1, 3);
    ASSERT_NE(first, -1);
    ASSERT_NE(second, -1);
    ASSERT_EQ(m_dlg.m_alarmFilter, 7);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 2);
    // The first alarm was the one shown: the bottom row.
    ASSERT_EQ(KeyAt(1), first);
    ASSERT_EQ(m_dlg.m_alarmList.GetHighlightKey(), first);

    m_dlg.SelectNextAlarm();
    EXPECT_TRUE(Selected(0));
    EXPECT_FALSE(Selected(1));
    EXPECT_EQ(m_dlg.m_alarms[second].highlight, 1);
    EXPECT_EQ(m_dlg.m_alarms[first].highlight, 0);
    EXPECT_EQ(m_dlg.m_alarmList.GetHighlightKey(), second);

    // Nothing lies above row 0, so this call must keep the selection there, neither wrapping to
    // row 1 nor clearing it.
    m_dlg.SelectNextAlarm();
    EXPECT_TRUE(Selected(0));
    EXPECT_FALSE(Selected(1));
    EXPECT_EQ(m_dlg.m_alarmList.GetHighlightKey(), second);
}

TEST_F(ProbeAlarmSelect, PreviousMovesDownOneRowAndStopsAtTheBottom)
{
    const int first = LinkedAlarm(0, 3);
    const int second = LinkedAlarm(1, 3);
    ASSERT_NE(second, -1);
    m_dlg.SelectNextAlarm();
    ASSERT_EQ(m_dlg.m_alarmList.GetHighlightKey(), second);

    m_dlg.SelectPreviousAlarm();
    EXPECT_TRUE(Selected(1));
    EXPECT_FALSE(Selected(0));
    EXPECT_EQ(m_dlg.m_alarmList.GetHighlightKey(), first);

    m_dlg.SelectPreviousAlarm();
    EXPECT_TRUE(Selected(1));
    EXPECT_EQ(m_dlg.m_alarmList.GetHighlightKey(), first);
}

TEST_F(ProbeAlarmSelect, DetailTextOfTheShownAlarmIsItsKindAndTheDeviceDescription)
{
    const int key = LinkedAlarm(0, 1);
    ASSERT_NE(key, -1);
    const CString detail = Detail();
    // Find gives 0 only when the text begins with the kind line; what follows the line break is
    // not compared.
    EXPECT_EQ(detail.Find(L"Video Lose\r\n"), 0) << static_cast<const wchar_t*>(detail);
}

TEST_F(ProbeAlarmSelect, PaneMenuOfAnIdlePaneDropsMapToVmsAndGreysPlaybackAndTalk)
{
    m_dlg.m_alarmVideo.InvokeHelper(20, {CMarletArg::I4(0)});
    // The second round updates a menu that was already adapted once, so the removal, the texts and
    // the greying must also hold when repeated.
    for (int round = 0; round < 2; ++round) {
        m_dlg.UpdateVideoWndMenu();
        CMenu* menu = m_dlg.m_videoMenu.GetSubMenu(0);
        ASSERT_NE(menu, nullptr);
        // GetMenuState answers -1 for a command that is not in the menu, which tells a removed
        // entry from a greyed one.
        EXPECT_EQ(menu->GetMenuState(32797, MF_BYCOMMAND), static_cast<UINT>(-1)) << round;
        CString text;
        menu->GetMenuString(32811, text, MF_BYCOMMAND);
        EXPECT_EQ(text, CString(L"send_to_remote"));
        menu->GetMenuString(32847, text, MF_BYCOMMAND);
        EXPECT_EQ(text, CString(L"send_to_playback"));
        EXPECT_NE(menu->GetMenuState(32847, MF_BYCOMMAND) & MF_GRAYED, 0u);
        menu->GetMenuString(32821, text, MF_BYCOMMAND);
        EXPECT_EQ(text, CString(L"Start Talk"));
        EXPECT_NE(menu->GetMenuState(32821, MF_BYCOMMAND) & MF_GRAYED, 0u);
    }
}

TEST_F(ProbeAlarmSelect, DoubleClickOnTheAlarmVideoFlipsTheSinglePaneSwitch)
{
    EXPECT_EQ(m_dlg.m_singlePane, 0);
    m_dlg.OnAlarmVideoDblClick();
    EXPECT_EQ(m_dlg.m_singlePane, 1);
    m_dlg.OnAlarmVideoDblClick();
    EXPECT_EQ(m_dlg.m_singlePane, 0);
}

} // namespace
} // namespace alarmcentretest
