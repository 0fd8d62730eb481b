// The alarm centre of the default operator of the shipped world keeps to his
// sources: alarms of sources that are not his leave no row, blink, engine
// alarm, log request or record line even when they arrive; a bank unit's
// alarm is a record only when the unit is his; a row whose source stops
// being his goes at the next rebuild; arming a department from the tree
// reaches only what he controls, and host H-2 (his without control) is
// neither armed nor by-passed from its menu or the grid.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "organisation/tests/TreeTestWorld.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/testing/Pump.h"
#include "platform/win/Cursor.h"
#include "testsupport/TestFolder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace alarmcentretest {
namespace {

using namespace kavo::test;
using TreeArm = CRecordingEngine::TreeArm;

// The operator's devices in the shipped world (his grants), and what of them
// he may not arm: input 4 of the gate DVR.
const std::set<std::string> kHisDevices = {"2001", "2002", "2003", "2009", "2016",
                                           "3004", "3005", "3006", "3010", "3017"};

class AlarmGrantsTest : public AlarmCentreFixture
{
protected:
    void SetUp() override { StartAs(DefaultWorld(), User()); }
    virtual std::string User() const { return "operator"; }

    void StartAs(std::shared_ptr<CSimWorld> world, const std::string& user)
    {
        Start(std::move(world), user, user);
        DorvanSetAlarmSchedule(StandIn(*m_context), false);
        m_app.allRights = true;
        m_folder = std::make_unique<CTestFolder>("alarm-grants");
        m_dlg.m_recordFile = std::make_unique<CAlarmRecordFile>(m_folder->Path().string(), L"127.0.0.1",
                                                                CString(user.c_str()));
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        DorvanClearPostedRequests(StandIn(*m_context));
    }

    void TearDown() override
    {
        AlarmCentreFixture::TearDown();
        m_dlg.m_recordFile.reset();
        m_folder.reset();
    }

    // Every line of the day's record files.
    std::vector<std::string> RecordLines()
    {
        m_dlg.m_recordFile->Flush();
        std::vector<std::string> lines;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder->Path())) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            for (std::string line; std::getline(file, line);)
                if (!line.empty())
                    lines.push_back(line);
        }
        return lines;
    }

    // A right click on the item's label, choosing the command; the menu's texts.
    std::vector<CString> Choose(HTREEITEM item, UINT command)
    {
        CScopedMenuAnswer answer(command);
        CMyTreeCtrl& tree = m_dlg.m_deviceTree;
        tree.EnsureVisible(item);
        CRect label;
        EXPECT_TRUE(tree.GetItemRect(item, &label, TRUE));
        CPoint screen = label.CenterPoint();
        tree.ClientToScreen(&screen);
        SetCursorPos(screen.x, screen.y);
        RightClick(tree.GetSafeHwnd(), POINT{label.CenterPoint().x, label.CenterPoint().y});
        PumpEvents();
        return answer.Menus().empty() ? std::vector<CString>() : answer.Menus()[0].texts;
    }

    bool Armed(const char* id, int channel, int code, int deviceClass)
    {
        char state = 0;
        m_context->m_dorvan->GetAlarmState(id, channel, code, &state, deviceClass);
        return state != 0;
    }

    bool Bypassed(const char* hostId, int zone)
    {
        char state = 0;
        m_context->m_dorvan->GetAnyAlarmState(hostId, zone, -1, &state);
        return state != 0;
    }

    CTreeTestApp m_app;
    std::unique_ptr<CTestFolder> m_folder;
};

// As if a platform sent them all: his alarms and alarms of host H-1, of
// input 4 of the gate DVR and of Window IPC 7, each raised and ended.
TEST_F(AlarmGrantsTest, AlarmsOfSourcesNotHisLeaveNoTraceInTheCentre)
{
    struct Alarm
    {
        const char* id;
        int channel;
        int type;
        int sourceClass;
        int zoneFlag;
    };
    const Alarm his[] = {{"2009", 2, 1, 1, 1}, {"2009", 0, 2, 1, 1}, {"H-2", 1, 2, 2, 0}};
    const Alarm others[] = {{"H-1", 1, 2, 2, 0}, {"2009", 3, 2, 1, 1}, {"5007", 0, 3, 1, 1}};
    for (const Alarm& a : others)
        Deliver(a.id, a.channel, a.type, 1, a.sourceClass, a.zoneFlag);
    for (const Alarm& a : his)
        Deliver(a.id, a.channel, a.type, 1, a.sourceClass, a.zoneFlag);

    EXPECT_EQ(Descriptions(), (std::vector<CString>{
                                  L"Alarm(HostAlarm)! Histology: Warehouse, Device: Warehouse Alarm, Channel: Zone 2",
                                  L"Alarm(OuterAlarm)! Histology: North Gate, Device: Gate DVR 9, Channel: Input 1",
                                  L"Alarm(VideoLose)! Histology: North Gate, Device: Gate DVR 9, Channel: Guard Room 3",
                              }));
    EXPECT_EQ(m_dlg.m_alarms.size(), 3u) << "nothing kept behind the list either";
    std::set<std::string> blinking;
    for (const tagAlarmBmp& cell : m_dlg.m_blinkCells)
        blinking.insert(cell.deviceId);
    EXPECT_EQ(blinking, (std::set<std::string>{"2009", "H-2"}));
    std::set<std::string> toEngine;
    for (const tagAlarmCommand& event : m_engine->events)
        toEngine.insert(event.deviceId);
    EXPECT_EQ(toEngine, (std::set<std::string>{"2009", "H-2"})) << "no sound, no pop-up, no linkage";
    std::multiset<std::string> logged;
    for (const tagLogicMsg& request : Posted(1034))
        logged.insert(request.GetDeviceId());
    EXPECT_EQ(logged, (std::multiset<std::string>{"2009", "2009", "H-2"}));

    // Ended and confirmed, an alarm's line is written.
    for (const Alarm& a : others)
        Deliver(a.id, a.channel, a.type, 2, a.sourceClass, a.zoneFlag);
    for (const Alarm& a : his)
        Deliver(a.id, a.channel, a.type, 2, a.sourceClass, a.zoneFlag);
    m_dlg.OnConfirmAllAlarms();
    m_dlg.FinishConfirmAll();
    const std::vector<std::string> lines = RecordLines();
    EXPECT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("Perimeter"), std::string::npos) << line;
        EXPECT_EQ(line.find("Window IPC"), std::string::npos) << line;
        EXPECT_EQ(line.find("Input 4"), std::string::npos) << line;
    }
}

// An alarm of a device the directory does not hold is not withheld: it
// reaches the engine and the log as the alarm centre has always taken it,
// and makes no row, its source having no name.
TEST_F(AlarmGrantsTest, AnAlarmOfADeviceTheDirectoryDoesNotHoldIsTakenAsBefore)
{
    Deliver("9999", 0, 3, 1);
    ASSERT_EQ(m_engine->events.size(), 1u);
    EXPECT_STREQ(m_engine->events[0].deviceId, "9999");
    ASSERT_EQ(Posted(1034).size(), 1u);
    EXPECT_EQ(Posted(1034)[0].GetDeviceId(), "9999");
    EXPECT_TRUE(Descriptions().empty());
}

// The shipped world's own alarms, through the platform to the centre.
TEST_F(AlarmGrantsTest, OnlyHisAlarmsReachHisList)
{
    const tagSimAlarm alarms[] = {{"2009", 2, 1}, {"H-2", 1, 2}, {"H-1", 1, 2}, {"2009", 3, 2},
                                  {"5007", 0, 3}, {"B-1", 0, 101}};
    for (const tagSimAlarm& alarm : alarms)
        m_world->StartAlarm(alarm);
    AnswerAndRoute(*m_context);
    EXPECT_EQ(Descriptions(), (std::vector<CString>{
                                  L"Alarm(HostAlarm)! Histology: Warehouse, Device: Warehouse Alarm, Channel: Zone 2",
                                  L"Alarm(VideoLose)! Histology: North Gate, Device: Gate DVR 9, Channel: Guard Room 3",
                              }));
    EXPECT_EQ(m_dlg.m_idmsRecords.Count(), 0u);
}

// A report of the bank unit B-1, as a platform would send it.
class AlarmGrantsIdmsTest : public AlarmGrantsTest, public testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        auto world = DefaultWorld();
        tagSimUser user = *world->FindUser("operator");
        if (GetParam())
            user.grants.push_back({.deviceId = "B-1"});
        world->SetUser(user);
        StartAs(world, "operator");
    }

    void Report()
    {
        constexpr int kInfoBlockSize = 288 + 5 * 10396;
        void* block = NewMemory(kInfoBlockSize);
        ASSERT_NE(block, nullptr);
        std::memset(block, 0, kInfoBlockSize);
        tagLogicMsg event = MakeLogicMsg(DORVAN_IDMS_ALARM);
        event.arg1 = 101;
        event.arg3 = static_cast<int32_t>(DorvanBlockHandle(block));
        event.SetInt(AlarmField::kChannel, 1);
        event.SetDeviceId("B-1");
        DorvanInjectEvent(StandIn(*m_context), event);
        DorvanRunPending(StandIn(*m_context));
        m_context->m_msgWnd.DrainQueue();
    }
};

TEST_P(AlarmGrantsIdmsTest, ABankUnitsAlarmIsARecordOnlyWhenTheUnitIsHis)
{
    const tagDorvanBlockCounts before = DorvanBlockCounts();
    Report();
    const size_t expected = GetParam() ? 1 : 0;
    EXPECT_EQ(m_dlg.m_idmsRecords.Count(), expected);
    EXPECT_EQ(Posted(DORVAN_LOG_IDMS_ALARM).size(), expected);
    EXPECT_EQ(m_engine->events.empty(), !GetParam()) << "no alarm of a unit not his reaches the engine";
    const tagDorvanBlockCounts after = DorvanBlockCounts();
    EXPECT_EQ(after.freed - before.freed, after.taken - before.taken) << "the report's block is freed either way";
}

INSTANTIATE_TEST_SUITE_P(Granted, AlarmGrantsIdmsTest, testing::Bool());

// His grant of host H-2 is withdrawn at the platform: the organisation
// changes, and its alarm's row goes with the rebuild; the gate DVR's stays.
TEST_F(AlarmGrantsTest, ARowOfASourceNoLongerHisGoesAtTheNextRebuild)
{
    Deliver("H-2", 1, 2, 1, 2, 0);
    Deliver("2009", 2, 1, 1);
    ASSERT_EQ(Descriptions().size(), 2u);
    tagSimUser user = *m_world->FindUser("operator");
    std::erase_if(user.grants, [](const tagSimGrant& grant) { return grant.deviceId == "H-2"; });
    m_world->SetUser(user);
    AnswerAndRoute(*m_context);
    EXPECT_EQ(Descriptions(), (std::vector<CString>{
                                  L"Alarm(VideoLose)! Histology: North Gate, Device: Gate DVR 9, Channel: Guard Room 3",
                              }));
    EXPECT_EQ(m_dlg.m_alarms.size(), 1u);
}

// "Headquarters" from the tree: external alarms reach his inputs but input
// 4; motion his cameras and channels; nothing of the devices not his.
TEST_F(AlarmGrantsTest, ArmingTheDepartmentReachesOnlyHisSources)
{
    HTREEITEM headquarters = m_dlg.m_deviceTree.GetRootItem();
    ASSERT_NE(headquarters, nullptr);
    ASSERT_EQ(m_dlg.m_deviceTree.GetItemText(headquarters), CString(L"Headquarters"));
    for (UINT command : {1170u, 1169u}) {
        SCOPED_TRACE(command);
        m_engine->treeArms.clear();
        Choose(headquarters, command);
        ASSERT_FALSE(m_engine->treeArms.empty());
        std::set<std::string> reached;
        for (const TreeArm& arm : m_engine->treeArms) {
            reached.insert(arm.id);
            EXPECT_FALSE(arm.id == "2009" && arm.deviceClass == 4 && arm.channel == 3) << "input 4 is withheld";
        }
        EXPECT_TRUE(std::includes(kHisDevices.begin(), kHisDevices.end(), reached.begin(), reached.end()));
    }
    // External alarms: inputs 1-3 of the gate DVR and every input of his other recorders.
    m_engine->treeArms.clear();
    Choose(headquarters, 1170);
    EXPECT_EQ(m_engine->treeArms.size(), 3u + 8u + 4u + 8u);
}

// The operator of a world where he watches Gate IPC 1 without control: its
// cell switch arms nothing; Barrier IPC 2, which he controls, is armed.
class AlarmGrantsNoControlTest : public AlarmGrantsTest
{
protected:
    void SetUp() override
    {
        auto world = DefaultWorld();
        tagSimUser user = *world->FindUser("operator");
        for (tagSimGrant& grant : user.grants)
            if (grant.deviceId == "2001")
                grant.control = false;
        world->SetUser(user);
        StartAs(world, "operator");
    }
};

TEST_F(AlarmGrantsNoControlTest, ACameraWithoutControlIsNotArmedFromTheGrid)
{
    for (const char* id : {"2001", "2002"}) {
        GridMenuSource camera;
        std::strcpy(camera.deviceId, id);
        camera.channel = 0;
        camera.ownerClass = 1;
        camera.sourceType = 2;
        camera.alarmKind = 3;
        m_timers.Advance(200);
        m_dlg.ToggleGridSource(camera);
    }
    EXPECT_EQ(m_engine->treeArms, (std::vector<TreeArm>{{"2002", 0, 2, 3, 1}}));
}

// The administrator's centre, and an operator's after him on the same platform.
class AlarmGrantsAdminTest : public AlarmGrantsTest
{
protected:
    std::string User() const override { return "admin"; }
};

// In the hosts' tree H-1 is not his and H-2 is his without control: the
// department's host arming in the grid and in the armed-only view reaches
// neither, and H-1, armed by the administrator, stays armed.
TEST_F(AlarmGrantsAdminTest, ArmingTheDepartmentsHostsLeavesHostsTheOperatorDoesNotControl)
{
    Arm("H-1", -1, 2, 2);
    ASSERT_TRUE(Armed("H-1", -1, 2, 2));
    LogIn("operator", "operator");
    AnswerAndRoute(*m_context);
    m_dlg.ResetView();
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
    for (bool armedOnly : {false, true}) {
        SCOPED_TRACE(armedOnly ? "armed-only view" : "grid view");
        if (armedOnly)
            m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kShowSwitchButton);
        m_dlg.m_deviceTree.FinishFilling();
        HTREEITEM headquarters = m_dlg.m_deviceTree.GetRootItem();
        ASSERT_NE(headquarters, nullptr);
        Choose(headquarters, 1171);
        EXPECT_TRUE(Armed("H-1", -1, 2, 2)) << "not his: neither armed nor disarmed";
        EXPECT_FALSE(Armed("H-2", -1, 2, 2)) << "his without control";
    }
}

// H-2's own menu is greyed; its command, its zone's by-pass and the grid's
// host switch change nothing.
TEST_F(AlarmGrantsTest, HostH2IsNeitherArmedNorBypassed)
{
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
    COrganizationDirectory* directory = GetOrgDirectory(m_context.get());
    CFLAlarmHost* host = directory->FindAlarmHost("H-2");
    ASSERT_NE(host, nullptr);
    HTREEITEM hostItem = m_dlg.m_deviceTree.FindItemById(FL_NODE_ALARM_HOST, "H-2");
    ASSERT_NE(hostItem, nullptr) << "he sees the host";
    Choose(hostItem, 1171);
    EXPECT_EQ(m_dlg.m_menuAlarm.GetMenuState(1171, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    m_dlg.m_deviceTree.SelectItem(hostItem);
    m_dlg.SendMessage(WM_COMMAND, 1171, 0);
    EXPECT_FALSE(Armed("H-2", -1, 2, 2));

    HTREEITEM zone = m_dlg.m_deviceTree.FindHostChannelItem(host, 1);
    ASSERT_NE(zone, nullptr);
    Choose(zone, 1172);
    EXPECT_EQ(m_dlg.m_menuAlarm.GetMenuState(1172, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    m_dlg.m_deviceTree.SelectItem(zone);
    m_dlg.SendMessage(WM_COMMAND, 1172, 0);
    EXPECT_FALSE(Bypassed("H-2", 1));

    GridMenuSource hostRow;
    std::strcpy(hostRow.deviceId, "H-2");
    hostRow.ownerClass = 2;
    hostRow.sourceType = 6;
    hostRow.alarmKind = 2;
    hostRow.wholeRow = true;
    m_dlg.ToggleGridSource(hostRow);
    EXPECT_FALSE(Armed("H-2", -1, 2, 2)) << "the grid's host switch";
}

// In the hosts' tree a department offers "HostAlarm" as the hosts under it
// allow: the operator's one host there, H-2, is his without control, so
// neither its department nor the root offers it; the administrator's do.
TEST_F(AlarmGrantsTest, ADepartmentOffersHostAlarmOnlyWhenAHostUnderItIsHisToArm)
{
    for (const char* user : {"operator", "admin"}) {
        SCOPED_TRACE(user);
        const bool admin = std::string(user) == "admin";
        if (admin) {
            LogIn(user, user);
            AnswerAndRoute(*m_context);
            m_dlg.ResetView();
        }
        m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
        m_dlg.m_deviceTree.FinishFilling();
        HTREEITEM host = m_dlg.m_deviceTree.FindItemById(FL_NODE_ALARM_HOST, "H-2");
        ASSERT_NE(host, nullptr);
        HTREEITEM warehouse = m_dlg.m_deviceTree.GetParentItem(host);
        HTREEITEM headquarters = m_dlg.m_deviceTree.GetRootItem();
        for (HTREEITEM department : {warehouse, headquarters}) {
            ASSERT_NE(department, nullptr);
            SCOPED_TRACE(CStringA(m_dlg.m_deviceTree.GetItemText(department)).GetString());
            const std::vector<CString> texts = Choose(department, 0);
            ASSERT_NE(std::find(texts.begin(), texts.end(), CString(L"HostAlarm")), texts.end());
            EXPECT_EQ((m_dlg.m_menuAlarm.GetMenuState(1171, MF_BYCOMMAND) & MF_GRAYED) != 0, !admin);
        }
    }
}

// The other side: a user who controls the host arms it from its menu.
TEST_F(AlarmGrantsAdminTest, TheAdministratorArmsTheHostFromItsMenu)
{
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
    HTREEITEM hostItem = m_dlg.m_deviceTree.FindItemById(FL_NODE_ALARM_HOST, "H-2");
    ASSERT_NE(hostItem, nullptr);
    Choose(hostItem, 1171);
    EXPECT_EQ(m_dlg.m_menuAlarm.GetMenuState(1171, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_TRUE(Armed("H-2", -1, 2, 2));
}

} // namespace
} // namespace alarmcentretest
