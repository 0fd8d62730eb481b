// The alarm centre's iDms records in the window: a unit's alarm report
// becomes a record, a log request and, with a relation, an alarm row; the
// file is read once at the first organisation change and written at the end;
// the information window lists a channel's alarms and hides on "CheckShow".

#include "alarm/centre/tests/AlarmCentreFixture.h"
#include "alarm/centre/tests/CentreRelations.h"

#include "alarm/centre/RelateWndToolDlg.h"
#include "alarm/centre/iDmsAlarmInfoDlg.h"
#include "core/events/WorkerReports.h"
#include "core/events/IdmsAlarm.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/win/CodePage.h"
#include "platform/testing/Pump.h"
#include "testsupport/TestFolder.h"

#include <cstring>
#include <filesystem>
#include <utility>

namespace alarmcentretest {
namespace {

class AlarmIdmsWindowTest : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        m_folder = std::make_unique<CTestFolder>("alarm-idms");
        m_dlg.m_recordFile = std::make_unique<CAlarmRecordFile>(m_folder->Path().string(), L"127.0.0.1", L"admin");
        tagSimIDms unit;
        unit.id = "B1";
        unit.name = "Branch";
        unit.departmentId = 1;
        unit.channels = {{0, "ATM 1", "B1-0"}, {1, "ATM 2", "B1-1"}};
        DorvanWorld()->SetIDms(unit);
        Pump();
        DorvanClearPostedRequests(StandIn(*m_context));
    }
    void TearDown() override
    {
        AlarmCentreFixture::TearDown();
        // The record file writes its last lines as it closes: closed before
        // its folder goes, it leaves nothing behind.
        m_dlg.m_recordFile.reset();
        m_folder.reset();
    }
    void Pump()
    {
        DorvanRunPending(StandIn(*m_context));
        m_context->m_msgWnd.DrainQueue();
    }
    // A report of the unit's channel as the stand-in makes it.
    void Report(int channel, int kind)
    {
        DorvanWorld()->StartAlarm({"B1", channel, kind});
        Pump();
        DorvanWorld()->EndAlarm({"B1", channel, kind});
        Pump();
    }
    std::filesystem::path IdmsFile() const { return m_folder->Path() / "admin" / "127.0.0.1_admin.idms"; }

    std::unique_ptr<CTestFolder> m_folder;
};

TEST_F(AlarmIdmsWindowTest, AReportMakesARecordALogRequestAndAnEngineAlarm)
{
    Report(1, 101);

    EXPECT_EQ(1u, m_dlg.m_idmsRecords.Count());
    EXPECT_EQ(1, m_dlg.GetAlarmCount("B1", 1, 101));
    const auto logs = Posted(DORVAN_LOG_IDMS_ALARM);
    ASSERT_EQ(1u, logs.size());
    EXPECT_EQ(1, logs[0].arg1);
    EXPECT_EQ(101, logs[0].arg2);
    EXPECT_EQ("B1", logs[0].GetDeviceId());
    EXPECT_EQ("1,2", logs[0].GetPathText()) << "the operations the terminal saw";
    const tagIdmsRecord* record = m_dlg.m_idmsRecords.Find(L"B1|1|0");
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(record->firstInfo, logs[0].GetInt(16));
    EXPECT_EQ(record->secondInfo, logs[0].GetInt(20));
    int64_t handled = 0;
    ASSERT_TRUE(logs[0].GetBytes(32, &handled, sizeof(handled)));
    EXPECT_EQ(record->handledTime, handled);
    // Without the live view nothing names the unit and its channel.
    EXPECT_EQ(kavo::ToNarrow(GetIDmsAlarmName(101).GetString(), CP_UTF8) + " Device:Nothing Channel:Nothing",
              logs[0].GetLongText());
    ASSERT_FALSE(m_engine->events.empty());
    const tagAlarmCommand& pushed = m_engine->events.front();
    EXPECT_EQ(100, pushed.type);
    EXPECT_EQ(101, pushed.param1);
    EXPECT_EQ(1, pushed.param2);
    EXPECT_STREQ("B1", pushed.deviceId);
    EXPECT_EQ(1, pushed.channel);
    EXPECT_EQ(1, pushed.valid) << "a device alarm";
    EXPECT_EQ(ALARM_SOURCE_IDMS, pushed.deviceClass);
    EXPECT_EQ(19u, std::strlen(pushed.timeText));
    EXPECT_EQ(0u, m_dlg.m_alarms.size()) << "no global setting: no row";
    EXPECT_EQ(0u, DorvanBlockCounts().taken - DorvanBlockCounts().freed) << "the information block is freed";
}

TEST_F(AlarmIdmsWindowTest, ARowIsMadeOnlyWithTheGlobalSwitchAndARelationOfTheSource)
{
    m_engine->globals = {{kIdmsFirstSlot, kGlobalLinkedVideo}};
    tagCentreRelation relation = CentreRelation("B1", 1, AlarmCodeToIndex(101), 8);
    tagCentreRelation otherNode = relation;
    otherNode.channel = 0;
    otherNode.nodeType = 3;
    m_engine->relations = {relation, otherNode};
    const int deviceAlarms = m_dlg.m_deviceAlarmCount;

    Report(0, 101);
    EXPECT_EQ(0u, m_dlg.m_alarms.size()) << "channel 0's relation is of another node type";
    Report(1, 101);

    ASSERT_EQ(1u, m_dlg.m_alarms.size());
    const tagAlarmInfo& row = m_dlg.m_alarms.begin()->second;
    EXPECT_STREQ("B1", row.deviceId);
    EXPECT_EQ(1, row.channel);
    EXPECT_EQ(101, row.alarmType);
    EXPECT_EQ(1, row.state);
    EXPECT_EQ(0, row.confirmed);
    EXPECT_EQ(0, row.linkage);
    EXPECT_EQ(ALARM_SOURCE_IDMS, row.sourceClass);
    EXPECT_EQ(kIdmsFirstSlot, row.kind);
    EXPECT_EQ(row.key, m_dlg.m_idmsRecords.Find(L"B1|1|1")->rowKey);
    EXPECT_EQ(deviceAlarms, m_dlg.m_deviceAlarmCount) << "iDms types are no device alarms";
}

// "AlarmOK" over selected rows leaves an iDms alarm as it is (its own
// handling confirms it) while a device alarm selected with it is confirmed.
TEST_F(AlarmIdmsWindowTest, ConfirmingSelectedRowsLeavesTheIdmsAlarm)
{
    m_engine->globals = {{kIdmsFirstSlot, kGlobalLinkedVideo}};
    tagCentreRelation relation = CentreRelation("B1", 1, AlarmCodeToIndex(101), 8);
    m_engine->relations = {relation};
    m_dlg.ResetView();
    m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Report(1, 101);
    Deliver("D1", 0, 3, 1);
    m_dlg.SortAlarmList(2); // a click on the time heading lists every alarm kept
    ASSERT_EQ(2, m_dlg.m_alarmList.GetItemCount());
    m_engine->events.clear();
    for (int item = 0; item < 2; ++item)
        m_dlg.m_alarmList.SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CAlarmDlg::kConfirmCommand, BN_CLICKED), 0);

    ASSERT_EQ(1, m_dlg.m_alarmList.GetItemCount());
    ASSERT_EQ(1u, m_dlg.m_alarms.size());
    EXPECT_STREQ("B1", m_dlg.m_alarms.begin()->second.deviceId);
    EXPECT_EQ(0, m_dlg.m_alarms.begin()->second.confirmed);
    const std::vector<tagAlarmCommand> confirmed = m_engine->Confirmations();
    ASSERT_EQ(1u, confirmed.size());
    EXPECT_STREQ("D1", confirmed[0].deviceId);
}

// Of the iDms global setting's flags only the linked-video switch (0x2) and
// the switch 0x20 let a report make a row; the record is kept either way.
TEST_F(AlarmIdmsWindowTest, OnlyTheTwoSwitchesOfTheGlobalSettingAllowARow)
{
    tagCentreRelation relation = CentreRelation("B1", 1, AlarmCodeToIndex(101), 8);
    m_engine->relations = {relation};
    const std::pair<int, size_t> cases[] = {{0x1 | 0x4 | 0x10, 0}, {0x20, 1}, {kGlobalLinkedVideo, 2}};
    size_t records = 0;
    for (const auto& [flags, rows] : cases) {
        m_engine->globals = {{kIdmsFirstSlot, flags}};
        Report(1, 101);
        EXPECT_EQ(rows, m_dlg.m_alarms.size()) << flags;
        EXPECT_EQ(++records, m_dlg.m_idmsRecords.Count()) << flags;
    }
}

// An iDms row (kind index 7) is confirmed from its own window only: the
// tool strip's Confirm stops at it even while it is the shown alarm, and
// "Confirm All" leaves its line, in the linkage view and in "All".
TEST_F(AlarmIdmsWindowTest, ConfirmAndConfirmAllLeaveAnIdmsRow)
{
    m_engine->globals = {{kIdmsFirstSlot, kGlobalLinkedVideo}};
    tagCentreRelation relation = CentreRelation("B1", 1, AlarmCodeToIndex(101), 8);
    m_engine->relations = {relation};
    Report(1, 101);
    ASSERT_EQ(1u, m_dlg.m_alarms.size());
    const int key = m_dlg.m_alarms.begin()->first;
    tagAlarmCommand report{};
    report.type = 100;
    report.param1 = 101;
    report.channel = 1;
    report.deviceClass = ALARM_SOURCE_IDMS;
    report.valid = 1;
    CopyAlarmText(report.deviceId, "B1");
    CopyAlarmText(report.timeText, m_dlg.m_alarms.at(key).timeTextA);
    const tagLogicMsg event = BuildAlarmEngineReport(DORVAN_ENGINE_ALARM, &report, 0);
    m_context->m_msgWnd.PushMessage(&event);
    m_context->m_msgWnd.DrainQueue();
    ASSERT_EQ(1, m_dlg.m_alarms.at(key).highlight) << "the linked iDms row is the shown alarm";
    ASSERT_EQ(1, m_dlg.m_alarmList.GetItemCount());
    m_engine->events.clear();
    DorvanClearPostedRequests(StandIn(*m_context));

    m_dlg.m_relateTool->SendMessage(WM_COMMAND, CRelateWndToolDlg::kConfirmId);
    for (int filter : {7, 0}) {
        m_dlg.FilterAlarmList(filter);
        m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kConfirmAllCommand);
        EXPECT_EQ(1, m_dlg.m_alarmList.GetItemCount()) << filter;
    }
    ASSERT_EQ(1u, m_dlg.m_alarms.count(key));
    EXPECT_EQ(0, m_dlg.m_alarms.at(key).confirmed);
    EXPECT_TRUE(m_engine->Confirmations().empty());
    EXPECT_TRUE(Posted(1035).empty());
}

TEST_F(AlarmIdmsWindowTest, TheFileIsReadOnceAndTheRunsRecordsAreWrittenBehindTheOlderOnes)
{
    Report(1, 101);
    m_dlg.SaveIdmsRecords();
    ASSERT_EQ(4 + kIdmsRecordSize, std::filesystem::file_size(IdmsFile()));

    // The window of the next run: the first organisation change reads the
    // file, a second one does not read it again.
    m_dlg.m_idmsRecords = CIdmsRecordBook();
    m_dlg.AppendIdmsRecord();
    EXPECT_EQ(1u, m_dlg.m_idmsRecords.Count());
    m_dlg.AppendIdmsRecord();
    EXPECT_EQ(1u, m_dlg.m_idmsRecords.Count());
    Report(0, 102);
    m_dlg.SaveIdmsRecords();
    EXPECT_EQ(4 + 2 * kIdmsRecordSize, std::filesystem::file_size(IdmsFile()));
}

TEST_F(AlarmIdmsWindowTest, ARunEndingBeforeTheFirstReadingKeepsTheOlderRecords)
{
    Report(1, 101);
    m_dlg.SaveIdmsRecords();
    m_dlg.m_idmsRecords = CIdmsRecordBook();

    Report(1, 103);
    m_dlg.SaveIdmsRecords();

    EXPECT_EQ(4 + 2 * kIdmsRecordSize, std::filesystem::file_size(IdmsFile()));
}

TEST_F(AlarmIdmsWindowTest, TheInformationWindowListsTheChannelsAlarmsAndCheckShowHidesIt)
{
    m_dlg.SetWindowPos(nullptr, 100, 50, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Report(1, 101);
    m_timers.Advance(1000);
    Report(1, 101);
    Report(1, 101);
    Report(1, 102);

    m_dlg.ShowIdmsAlarmInfo("B1", 1, 101);

    ASSERT_NE(nullptr, m_dlg.m_idmsInfo);
    CiDmsAlarmInfoDlg& info = *m_dlg.m_idmsInfo;
    EXPECT_TRUE(info.IsWindowVisible());
    CRect place;
    info.GetWindowRect(&place);
    EXPECT_EQ(place, CRect(CPoint(100 + (1024 - 282) / 2, 50 + (768 - 198) / 2), CSize(282, 198)))
        << "282 x 198 with its frame, centred on the alarm centre at the first opening";
    ASSERT_EQ(2, info.m_list.GetItemCount()) << "the two reports of one second are one row";
    EXPECT_EQ(CString(L"1"), info.m_list.GetItemText(0, 0));
    EXPECT_EQ(CString(L"2"), info.m_list.GetItemText(1, 0));
    EXPECT_EQ(2, info.RowItem(1)->recordNumber) << "the later record of the second";
    ASSERT_NE(nullptr, info.RowItem(0));
    EXPECT_STREQ("B1", info.RowItem(0)->unitId);

    // Esc and the close box leave it open; the close box drops the items once.
    info.SendMessage(WM_CLOSE);
    EXPECT_TRUE(info.IsWindowVisible());
    EXPECT_EQ(nullptr, info.RowItem(0));
    info.Reset("B1", 1, 101);
    EXPECT_EQ(0, info.m_list.GetItemCount());

    // Asked again while open: centred again on where the alarm centre is now.
    m_dlg.SetWindowPos(nullptr, 0, 0, 1001, 767, SWP_NOZORDER | SWP_NOACTIVATE);
    m_dlg.ShowIdmsAlarmInfo("B1", 1, 101);
    info.GetWindowRect(&place);
    EXPECT_EQ(place, CRect(CPoint(359, 284), CSize(282, 198)));

    // "CheckShow" hides every registered pop-up, and nothing else.
    CiDmsAlarmInfoDlg other;
    ASSERT_TRUE(other.Create(CiDmsAlarmInfoDlg::IDD, &m_dlg));
    other.ShowWindow(SW_SHOW);
    m_context->AddPopup(other.GetSafeHwnd());
    info.SendMessage(WM_PLIST_LABELBUTTON, 0, 0);
    EXPECT_FALSE(info.IsWindowVisible());
    EXPECT_FALSE(other.IsWindowVisible());
    EXPECT_TRUE(m_dlg.IsWindowVisible());
    other.DestroyWindow();
}

TEST_F(AlarmIdmsWindowTest, TheInformationWindowNamesTheChannelAndAlarmAndOffersCheckShowOnEachRow)
{
    Report(1, 101);
    m_dlg.ShowIdmsAlarmInfo("B1", 1, 101);
    ASSERT_NE(nullptr, m_dlg.m_idmsInfo);
    CiDmsAlarmInfoDlg& info = *m_dlg.m_idmsInfo;
    CString title;
    info.GetWindowText(title);
    EXPECT_EQ(title, CString(L"ATM 2-") + GetIDmsAlarmName(101));

    const wchar_t* titles[] = {L"NO.", L"time", L"Oper"};
    const int widths[] = {40, 140, 75};
    for (int c = 0; c < 3; ++c) {
        wchar_t text[64] = {};
        LVCOLUMN column{};
        column.mask = LVCF_TEXT;
        column.pszText = text;
        column.cchTextMax = 64;
        ASSERT_TRUE(info.m_list.GetColumn(c, &column));
        EXPECT_EQ(CString(text), CString(titles[c]));
        EXPECT_EQ(info.m_list.GetColumnWidth(c), widths[c]);
    }
    EXPECT_TRUE(info.m_list.GetExtendedStyle() & LVS_EX_FULLROWSELECT);
    const tagCellControls* cells = info.m_list.FindCells(0);
    ASSERT_NE(nullptr, cells);
    EXPECT_EQ(kCellButton, cells->type[2]);
    EXPECT_STREQ("CheckShow", cells->caption[2]);
    CRect list;
    info.m_list.GetWindowRect(&list);
    EXPECT_EQ(list.Size(), CSize(275, 175));
}

// Escape and Enter leave the window open; the next report of the unit hides
// it and its rows stay as they were.
TEST_F(AlarmIdmsWindowTest, KeysLeaveTheInformationWindowOpenAndTheNextReportHidesIt)
{
    Report(1, 101);
    m_dlg.ShowIdmsAlarmInfo("B1", 1, 101);
    ASSERT_NE(nullptr, m_dlg.m_idmsInfo);
    CiDmsAlarmInfoDlg& info = *m_dlg.m_idmsInfo;
    info.m_list.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    info.m_list.PostMessage(WM_KEYDOWN, VK_RETURN, 0);
    kavo::test::PumpEvents();
    EXPECT_TRUE(info.IsWindowVisible());

    DorvanWorld()->StartAlarm({"B1", 0, 102});
    Pump();
    EXPECT_FALSE(info.IsWindowVisible());
    EXPECT_EQ(1, info.m_list.GetItemCount()) << "the list does not follow later alarms";
}

// From the tiles: "ShowAlarmInfo" of a channel's alarm tile opens the window
// with that alarm's entries; on a tile of a kind without any it is offered
// all the same, and the empty list says there is none.
TEST_F(AlarmIdmsWindowTest, ShowAlarmInfoOfAChannelTileOpensItsWindowAndSaysWhenThereIsNoAlarm)
{
    m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Report(0, 101);
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kIdmsButton);
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kTilesOnCommand);
    auto tileOf = [&](int rowType, int channel, int kind) -> CAlarmShowBtn* {
        for (tagDeviceInfoList& row : m_dlg.m_deviceRows->rows)
            if (row.rowType == rowType && std::strcmp(row.deviceId, "B1") == 0 &&
                (rowType == GRID_ROW_IDMS || row.channel == channel))
                for (auto& [key, cell] : row.cells)
                    if (cell.tile && cell.tile->IsWindowVisible() && (kind < 0 || cell.alarmKind == kind))
                        return cell.tile;
        return nullptr;
    };
    CAlarmShowBtn* head = tileOf(GRID_ROW_IDMS, 0, -1);
    ASSERT_NE(head, nullptr);
    head->SendMessage(WM_LBUTTONDBLCLK, 0, 0);
    CAlarmShowBtn* quiet = tileOf(GRID_ROW_IDMS_CHANNEL, 0, 102);
    CAlarmShowBtn* alarmed = tileOf(GRID_ROW_IDMS_CHANNEL, 0, 101);
    ASSERT_NE(quiet, nullptr);
    ASSERT_NE(alarmed, nullptr);

    kavo::test::CScopedMenuAnswer menu(CAlarmDlg::kIdmsAlarmInfoCommand);
    CMenu* idmsMenu = m_dlg.m_idmsMenu.GetSubMenu(0);
    ASSERT_NE(idmsMenu, nullptr);
    quiet->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
    kavo::test::PumpEvents();
    EXPECT_FALSE(idmsMenu->GetMenuState(CAlarmDlg::kIdmsAlarmInfoCommand, MF_BYCOMMAND) & MF_GRAYED);
    ASSERT_EQ(menu.Menus().size(), 1u);
    ASSERT_NE(nullptr, m_dlg.m_idmsInfo);
    CiDmsAlarmInfoDlg& info = *m_dlg.m_idmsInfo;
    EXPECT_TRUE(info.IsWindowVisible());
    EXPECT_EQ(0, info.m_list.GetItemCount());
    ASSERT_TRUE(info.m_emptyNote.GetSafeHwnd());
    EXPECT_TRUE(info.m_emptyNote.IsWindowVisible()) << "the empty list says there is none";
    CString note;
    info.m_emptyNote.GetWindowText(note);
    EXPECT_EQ(note, CString(L"There is no alarm of this kind"));
    CRect noteRect;
    CRect listRect;
    info.m_emptyNote.GetWindowRect(&noteRect);
    info.m_list.GetWindowRect(&listRect);
    EXPECT_EQ(CRect().IntersectRect(&noteRect, &listRect), TRUE) << "the note stands over the list";

    alarmed->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
    kavo::test::PumpEvents();
    ASSERT_EQ(menu.Menus().size(), 2u);
    EXPECT_TRUE(info.IsWindowVisible());
    ASSERT_EQ(1, info.m_list.GetItemCount());
    EXPECT_EQ(0, info.RowItem(0)->channel);
    EXPECT_FALSE(info.m_emptyNote.IsWindowVisible()) << "a list with an alarm has no note";
}

TEST_F(AlarmIdmsWindowTest, AnUnknownChannelOpensNothingAndAChannelWithoutAlarmsAnEmptyList)
{
    m_dlg.ShowIdmsAlarmInfo("B1", 7, 101);
    m_dlg.ShowIdmsAlarmInfo("nope", 0, 101);
    EXPECT_EQ(nullptr, m_dlg.m_idmsInfo);

    Report(1, 101);
    m_dlg.ShowIdmsAlarmInfo("B1", 1, 101);
    ASSERT_NE(nullptr, m_dlg.m_idmsInfo);
    m_dlg.ShowIdmsAlarmInfo("B1", 7, 101);
    EXPECT_EQ(1, m_dlg.m_idmsInfo->m_list.GetItemCount()) << "the open window keeps its rows";

    m_dlg.m_idmsInfo->ShowWindow(SW_HIDE);
    m_dlg.ShowIdmsAlarmInfo("B1", 0, 105);
    EXPECT_TRUE(m_dlg.m_idmsInfo->IsWindowVisible());
    EXPECT_EQ(0, m_dlg.m_idmsInfo->m_list.GetItemCount());
}

} // namespace
} // namespace alarmcentretest
