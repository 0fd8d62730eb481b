// The alarm centre's iDms records in the window: a unit's alarm report
// becomes a record, a log request and, with a relation, an alarm row; the
// file is read once at the first organisation change and written at the end;
// the information window lists a channel's alarms and hides on "CheckShow".

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "alarm/centre/iDmsAlarmInfoDlg.h"
#include "core/events/IdmsAlarm.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/testing/Pump.h"
#include "testsupport/TestFolder.h"

#include <cstring>
#include <filesystem>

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
        DorvanClearPostedRequests(m_context->m_dorvan);
    }
    void TearDown() override
    {
        AlarmCentreFixture::TearDown();
        m_folder.reset();
    }
    void Pump()
    {
        DorvanRunPending(m_context->m_dorvan);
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
    std::vector<tagLogicMsg> Posted(int code)
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& request : DorvanPostedRequests(m_context->m_dorvan))
            if (request.code == code)
                found.push_back(request);
        return found;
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
    ASSERT_FALSE(m_engine->events.empty());
    const tagAlarmCommand& pushed = m_engine->events.front();
    EXPECT_EQ(100, pushed.type);
    EXPECT_EQ(101, pushed.param1);
    EXPECT_EQ(1, pushed.param2);
    EXPECT_EQ(0u, m_dlg.m_alarms.size()) << "no global setting: no row";
    EXPECT_EQ(0u, DorvanBlockCounts().taken - DorvanBlockCounts().freed) << "the information block is freed";
}

TEST_F(AlarmIdmsWindowTest, ARowIsMadeOnlyWithTheGlobalSwitchAndARelationOfTheSource)
{
    m_engine->globals = {{kIdmsFirstSlot, kGlobalLinkedVideo}};
    tagCentreRelation relation;
    CopyAlarmText(relation.deviceId, "B1");
    relation.channel = 1;
    relation.kind = AlarmCodeToIndex(101);
    relation.nodeType = 8;
    m_engine->relations = {relation};

    Report(0, 101);
    EXPECT_EQ(0u, m_dlg.m_alarms.size()) << "another channel has no relation";
    Report(1, 101);

    ASSERT_EQ(1u, m_dlg.m_alarms.size());
    const tagAlarmInfo& row = m_dlg.m_alarms.begin()->second;
    EXPECT_STREQ("B1", row.deviceId);
    EXPECT_EQ(ALARM_SOURCE_IDMS, row.sourceClass);
    EXPECT_EQ(kIdmsFirstSlot, row.kind);
    EXPECT_EQ(row.key, m_dlg.m_idmsRecords.Find(L"B1|1|1")->rowKey);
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
    info.SendMessage(WM_PLIST_LABELBUTTON, 0, 0);
    EXPECT_FALSE(info.IsWindowVisible());
}

// From the tiles: "ShowAlarmInfo" of a channel's alarm tile opens the window
// with that alarm's entries, and is grey on a tile of a kind without any.
TEST_F(AlarmIdmsWindowTest, ShowAlarmInfoOfAChannelTileOpensItsWindowAndIsGreyWithoutAlarms)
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
    EXPECT_TRUE(idmsMenu->GetMenuState(CAlarmDlg::kIdmsAlarmInfoCommand, MF_BYCOMMAND) & MF_GRAYED);
    alarmed->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(idmsMenu->GetMenuState(CAlarmDlg::kIdmsAlarmInfoCommand, MF_BYCOMMAND) & MF_GRAYED);
    kavo::test::PumpEvents();
    ASSERT_EQ(menu.Menus().size(), 2u);
    ASSERT_NE(nullptr, m_dlg.m_idmsInfo);
    EXPECT_TRUE(m_dlg.m_idmsInfo->IsWindowVisible());
    ASSERT_EQ(1, m_dlg.m_idmsInfo->m_list.GetItemCount());
    EXPECT_EQ(0, m_dlg.m_idmsInfo->RowItem(0)->channel);
}

TEST_F(AlarmIdmsWindowTest, AnUnknownChannelOpensNothing)
{
    m_dlg.ShowIdmsAlarmInfo("B1", 7, 101);
    m_dlg.ShowIdmsAlarmInfo("nope", 0, 101);
    EXPECT_EQ(nullptr, m_dlg.m_idmsInfo);
}

} // namespace
} // namespace alarmcentretest
