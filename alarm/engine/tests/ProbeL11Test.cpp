// Each test changes one input of the linkage rule editor, its type chooser
// or the plan editor and checks the effect of every value of that input.

#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/AlarmOutConfigRules.h"
#include "alarm/engine/AlarmOutDlg.h"
#include "alarm/engine/AlarmPlanDlg.h"
#include "alarm/engine/AlarmTvWnd.h"
#include "alarm/engine/AlarmVideoWndDlg.h"
#include "core/events/VideoRequestQueue.h"
#include "alarm/engine/ConfigAlarmDlg.h"
#include "alarm/engine/AlarmPlanEditRules.h"
#include "alarm/engine/RelateAlarmDlg.h"
#include "alarm/engine/tests/AlarmEditorsFixture.h"
#include "alarm/engine/tests/EditorRecordsFixture.h"
#include "alarm/engine/tests/AlarmContextSteps.h"
#include "alarm/engine/tests/AlarmTestFixture.h"
#include "core/context/CommonData.h"
#include "core/context/OrgFlags.h"
#include "core/events/EventRouting.h"
#include "core/events/IdmsAlarm.h"
#include "core/events/RoutingMessages.h"
#include "organisation/model/FLXmlNode.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/UiHook.h"
#include "platform/win/WinApp.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "res/resource.h"
#include "tvwall/VmsChannelButton.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// A recorder with channels and inputs, a network camera, an alarm host with
// two zones and an iDms unit with two channels.
std::shared_ptr<CSimWorld> ProbeWorld()
{
    auto world = AdminWorld();
    tagSimDevice dvr;
    dvr.id = "D1";
    dvr.name = "Yard DVR";
    dvr.type = "DVR";
    dvr.departmentId = 1;
    dvr.channels = {{0, "Gate 1", 101, "1"}, {1, "Gate 2", 102, "1"}, {2, "Gate 3", 103, "1"}, {3, "Gate 4", 104, "1"}};
    dvr.alarmInputs = {{0, "Door"}, {1, "Window"}};
    world->SetDevice(dvr);
    tagSimDevice ipc;
    ipc.id = "C1";
    ipc.name = "Lobby IPC";
    ipc.type = "IPC";
    ipc.departmentId = 1;
    ipc.channels = {{0, "Lobby", 201, "2"}};
    world->SetDevice(ipc);
    tagSimAlarmHost host;
    host.id = "H1";
    host.name = "Vault Host";
    host.departmentId = 1;
    tagSimZone zoneA;
    zoneA.number = 0;
    zoneA.name = "Zone A";
    zoneA.id = 301;
    tagSimZone zoneB;
    zoneB.number = 1;
    zoneB.name = "Zone B";
    zoneB.id = 302;
    host.zones = {zoneA, zoneB};
    world->SetAlarmHost(host);
    tagSimIDms unit;
    unit.id = "U1";
    unit.name = "Bank Unit";
    unit.departmentId = 1;
    unit.channels = {{0, "ATM 1", "901"}, {1, "ATM 2", "902"}};
    world->SetIDms(unit);
    for (const char* id : {"31", "32", "33"}) {
        tagSimServer server;
        server.id = id;
        server.name = std::string("Server ") + id;
        server.type = std::strcmp(id, "33") == 0 ? "VMS" : "CDS";
        server.departmentId = 1;
        world->SetServer(server);
    }
    return world;
}

tagAlarmRelate Rule(int id, const char* devid, int chlindex, int devtype, int alarmtype, const char* chlname = "")
{
    tagAlarmRelate rule;
    rule.id = id;
    std::strncpy(rule.devid, devid, sizeof(rule.devid) - 1);
    rule.chlindex = chlindex;
    rule.devtype = devtype;
    rule.alarmtype = alarmtype;
    std::strncpy(rule.chlname, chlname, sizeof(rule.chlname) - 1);
    return rule;
}

class ProbeL11Relate : public testing::Test
{
protected:
    void SetUp() override
    {
        m_wasLoaded = orgLoaded.load();
        orgLoaded = true;
        m_context = CTestContextBuilder()
                        .World(ProbeWorld())
                        .Directory()
                        .Routing([](CCommonData& context) -> std::unique_ptr<IEventRouter> {
                            return std::make_unique<CEventRouting>(context, tagRouterParts{});
                        })
                        .Parts(SteppedAlarmEngineMaker(m_engine))
                        .Build();
        ASSERT_NE(m_engine, nullptr);
        m_context->m_programFolder = m_folder.Folder() + L"/";
        m_context->CreateMsgWnd(nullptr);
        LogInAsAdmin(*m_context);
        StoreEngineFilesIn(*m_engine, m_folder.Path());
        m_engine->PostCommand(kCmdLoadDocument, 0, 0);
        RunEngineCycles(*m_engine);
        g_relationIds.Clear();
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0), L"bar", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600),
                                     nullptr, 0));
        ASSERT_TRUE(m_dlg.Create(CRelateAlarmDlg::IDD, &m_owner));
        m_dlg.SetVmsSessionSource([this] { return m_sessions; });
        m_dlg.PrepareToShow();
        m_dlg.SetWindowPos(nullptr, 0, 0, 994, 460, SWP_NOZORDER | SWP_SHOWWINDOW);
    }

    void TearDown() override
    {
        m_dlg.DestroyWindow();
        m_owner.DestroyWindow();
        m_context.reset();
        orgLoaded = m_wasLoaded;
        g_relationIds.Clear();
    }

    // The list row whose item data is the rule id, or -1.
    int RowOf(int id)
    {
        CProcessListCtrl& list = m_dlg.List();
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (static_cast<int>(list.GetItemData(row)) == id)
                return row;
        return -1;
    }

    kavo::CRecordingResponder m_ui;
    kavo::CScopedUiResponder m_scope{m_ui};
    CTestFolder m_folder{"probe_relate"};
    CTestContext m_context;
    CAlarmEngine* m_engine = nullptr;
    bool m_wasLoaded = false;
    std::vector<tagVmsLoginEntry> m_sessions;
    CWnd m_owner;
    CRelateAlarmDlg m_dlg;
};

// Rows of stored rules: column 0 the source's name, column 1 the channel,
// input, zone or iDms channel name (the stored name when it is gone, the
// source's own name for whole-unit kinds), column 2 by devtype first; a rule
// whose source is gone gets no row and stays in the editor's map.
TEST_F(ProbeL11Relate, RowTextsGoBySourceKindThenAlarmType)
{
    struct Case
    {
        tagAlarmRelate rule;
        bool row;
        const wchar_t* device;
        const wchar_t* channel;
        std::wstring type;
    };
    const std::wstring idmsName = std::wstring(CInitLanguage::GetInstance()->GetText(GetIDmsAlarmNameByIndex(0)).GetString());
    const std::vector<Case> cases = {
        {Rule(1, "D1", 0, kRelateDevice, kRelateMotion), true, L"Yard DVR", L"Yard DVR", L"Disconnect"},
        {Rule(2, "C1", 0, kRelateIpc, kRelateLoss), true, L"Lobby IPC", L"Lobby IPC", L"Lose"},
        {Rule(3, "C1", 0, kRelateIpc, kRelateDisconnect), true, L"Lobby IPC", L"Lobby IPC", L"Disconnect"},
        {Rule(4, "D1", 1, kRelateChannel, kRelateCover), true, L"Yard DVR", L"Gate 2", L"Cover"},
        {Rule(5, "D1", 9, kRelateChannel, kRelateMotion, "Old cam"), true, L"Yard DVR", L"Old cam", L"Detect"},
        {Rule(6, "D1", 1, kRelateInput, kRelateExternal), true, L"Yard DVR", L"Window", L"External"},
        {Rule(7, "H1", 1, kRelateZone, kRelateExternal), true, L"Vault Host", L"Zone B", L"Host"},
        {Rule(8, "H1", 0, kRelateHost, kRelateLoss), true, L"Vault Host", L"Vault Host", L"Disconnect"},
        {Rule(9, "U1", -1, kRelateIdms, kRelateDisconnect), true, L"Bank Unit", L"Bank Unit", L"Disconnect"},
        {Rule(10, "U1", 0, kRelateIdmsChannel, kRelateDisconnect), true, L"Bank Unit", L"ATM 1", L"Disconnect"},
        {Rule(11, "U1", 1, kRelateIdmsChannel, kRelateFirstIdms), true, L"Bank Unit", L"ATM 2", idmsName},
        {Rule(12, "D9", 0, kRelateDevice, kRelateDisconnect), false, L"", L"", L""},
        {Rule(13, "H9", 2, kRelateZone, kRelateExternal), false, L"", L"", L""},
    };
    AlarmRelateList stored;
    for (const Case& c : cases)
        stored.push_back(c.rule);
    ASSERT_EQ(m_engine->SetRelationList(stored), 1);
    m_dlg.LoadRelations();
    m_dlg.PrepareToShow();

    CProcessListCtrl& list = m_dlg.List();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule.id);
        EXPECT_EQ(m_dlg.Rules().count(c.rule.id), 1u);
        const int row = RowOf(c.rule.id);
        if (!c.row) {
            EXPECT_EQ(row, -1);
            continue;
        }
        ASSERT_GE(row, 0);
        EXPECT_EQ(list.GetItemText(row, 0), CString(c.device));
        EXPECT_EQ(list.GetItemText(row, 1), CString(c.channel));
        EXPECT_EQ(list.GetItemText(row, 2), CString(c.type.c_str()));
        const tagAlarmRelate& kept = m_dlg.Rules().at(c.rule.id);
        EXPECT_EQ(CString(kept.chlname), CString(c.channel));
        EXPECT_EQ(CString(kept.devname), CString(c.device));
    }
    // Rows stand in id order.
    int last = 0;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        EXPECT_GT(static_cast<int>(list.GetItemData(row)), last);
        last = static_cast<int>(list.GetItemData(row));
    }
}

// The alarm centre opens the editor on an alarm: the service kind, mapped to
// the rule's type, and the source kind decide which rule is made (or none).
TEST_F(ProbeL11Relate, AnAlarmOfEachServiceKindMakesTheRuleItsSourceKindAllows)
{
    struct Case
    {
        const char* id;
        int chlindex;
        int devtype;
        int serviceKind;
        int made; // the new rule's alarmtype, 0 = none
    };
    const Case cases[] = {
        {"D1", 0, kRelateChannel, 1, kRelateLoss},
        {"D1", 1, kRelateChannel, 3, kRelateMotion},
        {"D1", 2, kRelateChannel, 4, kRelateCover},
        {"D1", 3, kRelateChannel, 7, 0},
        {"D1", 3, kRelateChannel, 2, 0},
        {"C1", 0, kRelateIpc, 2, kRelateDisconnect},
        {"D1", 1, kRelateInput, 9, kRelateExternal},
        {"H1", 0, kRelateZone, 1, kRelateExternal},
        {"D1", 0, kRelateDevice, 3, kRelateDisconnect},
        {"H1", 0, kRelateHost, 2, kRelateDisconnect},
        {"U1", -1, kRelateIdms, 1, kRelateDisconnect},
    };
    m_dlg.ShowWindow(SW_SHOW);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " kind " + std::to_string(c.devtype) + " service " +
                     std::to_string(c.serviceKind));
        const std::size_t before = m_dlg.Rules().size();
        m_dlg.EditRelationFor(c.id, c.chlindex, c.devtype, c.serviceKind);
        if (c.made == 0) {
            EXPECT_EQ(m_dlg.Rules().size(), before);
            continue;
        }
        ASSERT_EQ(m_dlg.Rules().size(), before + 1);
        const tagAlarmRelate* made = nullptr;
        for (const auto& [id, rule] : m_dlg.Rules())
            if (std::strcmp(rule.devid, c.id) == 0 && rule.chlindex == c.chlindex && rule.devtype == c.devtype)
                made = &rule;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->alarmtype, c.made);
        EXPECT_EQ(RowOf(made->id) >= 0, true);
    }
}

// A second alarm of the same kind on a source that has its rule makes no
// second rule; an alarm of a kind mapped to the same rule type (IPC: 2 and 7
// both end at "Disconnect") finds it as well only when the types agree.
TEST_F(ProbeL11Relate, AnAlarmWhoseRuleExistsSelectsItAndMakesNothing)
{
    m_dlg.ShowWindow(SW_SHOW);
    m_dlg.EditRelationFor("C1", 0, kRelateIpc, 7);
    ASSERT_EQ(m_dlg.Rules().size(), 1u);
    const int id = m_dlg.Rules().begin()->second.id;
    EXPECT_EQ(m_dlg.Rules().begin()->second.alarmtype, kRelateDisconnect);
    m_dlg.List().SetItemState(-1, 0, LVIS_SELECTED);
    m_dlg.EditRelationFor("C1", 0, kRelateIpc, 7);
    EXPECT_EQ(m_dlg.Rules().size(), 1u);
    EXPECT_TRUE(m_dlg.List().GetItemState(RowOf(id), LVIS_SELECTED) & LVIS_SELECTED);
    // Kind 2 maps to type 4, which an IPC never has: the chooser's
    // "Disconnect" is taken, so nothing new is made.
    m_dlg.EditRelationFor("C1", 0, kRelateIpc, 2);
    EXPECT_EQ(m_dlg.Rules().size(), 1u);
}

// The type chooser for each source kind: which boxes it shows and enables
// from the used types, and which box a service alarm kind ticks.
TEST_F(ProbeL11Relate, TheChooserPreselectsTheBoxOfTheSourceKindAndServiceKind)
{
    CReSelectTypeDlg& chooser = m_dlg.TypeChooser();
    struct Case
    {
        int devtype;
        int serviceKind;
        int result;
    };
    const Case cases[] = {
        {2, 1, kBoxLose},       {2, 3, kBoxDetect},     {2, 4, kBoxCover},    {2, 2, kBoxDisconnect},
        {2, 7, kBoxDisconnect}, {3, 1, kBoxLose},       {3, 3, kBoxDetect},   {3, 4, kBoxCover},
        {3, 7, -1},             {3, 2, -1},             {4, 1, kBoxExternal}, {4, 7, kBoxExternal},
        {5, 3, kBoxHost},       {1, 1, kBoxDisconnect}, {6, 3, kBoxDisconnect}, {7, 4, kBoxDisconnect},
        {8, 1, kBoxDisconnect}, {0, 1, kBoxDisconnect},
    };
    const UsedTypes none{};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.devtype) + "/" + std::to_string(c.serviceKind));
        chooser.LoadTypes("X1", none, 3, c.devtype);
        EXPECT_EQ(chooser.SourceKind(), c.devtype);
        EXPECT_EQ(chooser.SourceNumber(), 3);
        EXPECT_STREQ(chooser.SourceId(), "X1");
        EXPECT_EQ(chooser.PreselectType(c.devtype, c.serviceKind), c.result);
        for (int box = 0; box < kTypeBoxes; ++box) {
            const bool ticked = box == c.result;
            EXPECT_EQ(chooser.Choice().values[box], ticked ? 1 : 0) << box;
            if (ticked)
                EXPECT_EQ(chooser.Choice().enabled[box], 1) << box;
        }
        const int ids[kTypeBoxes] = {IDC_RETYPE_DETECT,     IDC_RETYPE_COVER, IDC_RETYPE_LOSE,
                                     IDC_RETYPE_DISCONNECT, IDC_RETYPE_HOST,  IDC_RETYPE_EXTERNAL};
        if (c.result >= 0)
            EXPECT_EQ(chooser.IsDlgButtonChecked(ids[c.result]), BST_CHECKED);
    }
}

// LoadTypes by source kind: which boxes take which used flag and are enabled
// where the flag is 0; "Disconnect" shown for an IPC and hidden for a channel.
TEST_F(ProbeL11Relate, TheChooserOffersTheBoxesOfTheSourceKindFromItsUsedTypes)
{
    CReSelectTypeDlg& chooser = m_dlg.TypeChooser();
    // motion and disconnection used; cover, loss and external free.
    const UsedTypes used{1, 0, 0, 0, 1};
    struct Case
    {
        int devtype;
        std::array<int, kTypeBoxes> values;
        std::array<int, kTypeBoxes> enabled;
        int disconnectShown; // -1 not checked
    };
    const Case cases[] = {
        {2, {1, 0, 0, 1, 0, 0}, {0, 1, 1, 0, 0, 0}, 1},
        {3, {1, 0, 0, 0, 0, 0}, {0, 1, 1, 0, 0, 0}, 0},
        {4, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 1}, -1},
        {5, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0}, -1},
        {1, {0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 0}, -1},
        {6, {0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 0}, -1},
        {7, {0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 0}, -1},
        {8, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, -1},
    };
    const int ids[kTypeBoxes] = {IDC_RETYPE_DETECT,     IDC_RETYPE_COVER, IDC_RETYPE_LOSE,
                                 IDC_RETYPE_DISCONNECT, IDC_RETYPE_HOST,  IDC_RETYPE_EXTERNAL};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.devtype);
        chooser.LoadTypes("D1", used, 0, c.devtype);
        for (int box = 0; box < kTypeBoxes; ++box) {
            EXPECT_EQ(chooser.Choice().values[box], c.values[box]) << box;
            EXPECT_EQ(chooser.Choice().enabled[box], c.enabled[box]) << box;
            EXPECT_EQ(chooser.GetDlgItem(ids[box])->IsWindowEnabled() ? 1 : 0, c.enabled[box]) << box;
            EXPECT_EQ(chooser.IsDlgButtonChecked(ids[box]) == BST_CHECKED ? 1 : 0, c.values[box]) << box;
        }
        if (c.disconnectShown >= 0)
            EXPECT_EQ((chooser.GetDlgItem(IDC_RETYPE_DISCONNECT)->GetStyle() & WS_VISIBLE) ? 1 : 0,
                      c.disconnectShown);
    }
}

// WM_SIZE: the list keeps its place and takes width 695 and the height of
// the tree's client area, whatever the editor's size.
TEST_F(ProbeL11Relate, TheListTakesWidth695AndTheTreesClientHeight)
{
    for (const CSize size : {CSize(994, 460), CSize(1200, 700), CSize(800, 400)}) {
        SCOPED_TRACE(size.cx);
        CRect before;
        m_dlg.List().GetWindowRect(&before);
        m_dlg.ScreenToClient(&before);
        m_dlg.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
        CRect list;
        m_dlg.List().GetWindowRect(&list);
        m_dlg.ScreenToClient(&list);
        CRect tree;
        m_dlg.Tree().GetClientRect(&tree);
        EXPECT_EQ(list.Width(), 695);
        EXPECT_EQ(list.Height(), tree.Height());
        EXPECT_EQ(list.TopLeft(), before.TopLeft());
    }
}

// The output page loaded with a relation: its CDS ids check the boxes of
// servers that are still CDS servers; its first TV-wall entry picks the VMS
// session with that address and the screen number (chlindex + 1), an address
// without a session leaves the first session and the previous number; OK
// returns the checked CDS ids and exactly one TV-wall entry {address of the
// chosen session, screen number - 1, 0}.
TEST_F(ProbeL11Relate, TheLoadedRelationsOutputsDecideThePagesChoices)
{
    m_sessions = {{"10.0.0.5", 9100, 1, 3}, {"10.0.0.6", 9100, 1, 4}};
    CAlarmOutConfig& page = m_dlg.OutputPage();
    ASSERT_NE(page.GetSafeHwnd(), nullptr);
    struct Case
    {
        const char* what;
        std::vector<tagRelateTvWall> tvwall;
        int vms;
        int screen;
    };
    const std::vector<Case> cases = {
        {"second session, chlindex 4", {{ParseIpv4("10.0.0.6"), 4, 0}, {ParseIpv4("10.0.0.5"), 1, 0}}, 1, 5},
        {"no session for the address", {{ParseIpv4("10.9.9.9"), 7, 0}}, 0, 5},
        {"no TV-wall entry", {}, 0, 5},
        {"first session, chlindex 0", {{ParseIpv4("10.0.0.5"), 0, 0}}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tagAlarmRelate rule = Rule(5, "D1", 0, kRelateDevice, kRelateDisconnect);
        rule.cds = {31, 99, 33, 32};
        rule.tvwall = c.tvwall;
        page.LoadRelation(rule, 5);
        EXPECT_EQ(page.VmsCombo().GetCurSel(), c.vms);
        EXPECT_EQ(page.ScreenNumber(), c.screen);
        ASSERT_NE(page.CdsButton(31), nullptr);
        ASSERT_NE(page.CdsButton(32), nullptr);
        EXPECT_EQ(page.CdsButton(33), nullptr);
        EXPECT_EQ(page.CdsButton(31)->GetCheck(), BST_CHECKED);
        EXPECT_EQ(page.CdsButton(32)->GetCheck(), BST_CHECKED);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OUTCFG_OK, BN_CLICKED),
                         LPARAM(page.GetDlgItem(IDC_OUTCFG_OK)->GetSafeHwnd()));
        std::vector<int32_t> cds;
        std::vector<tagRelateTts> tts;
        std::vector<tagRelateSend> send;
        std::vector<tagRelateTvWall> tvwall;
        int ruleId = 0;
        page.GetOutputs(cds, tts, send, tvwall, ruleId);
        EXPECT_EQ(ruleId, 5);
        EXPECT_EQ(cds, (std::vector<int32_t>{31, 32}));
        EXPECT_EQ(tvwall.size(), 1u);
        if (tvwall.empty())
            continue;
        EXPECT_EQ(tvwall[0].devid, ParseIpv4(m_sessions[c.vms].address));
        EXPECT_EQ(tvwall[0].chlindex, c.screen - 1);
        EXPECT_EQ(tvwall[0].reserved, 0);
    }
}

// Add on a source of a kind with one possible type makes its rule at once,
// without the chooser: input "External" (4), zone "Host" (4), host and iDms
// unit "Disconnect" (5); a second Add finds no free type and makes nothing.
TEST_F(ProbeL11Relate, AddOnASingleTypeSourceMakesItsRuleAtOnce)
{
    COrganizationDirectory* directory = GetOrgDirectory(m_context.get());
    CMyTreeCtrl& tree = m_dlg.Tree();
    struct Case
    {
        const char* what;
        HTREEITEM item;
        const char* devid;
        int chlindex;
        int devtype;
        int alarmtype;
        const wchar_t* channel;
        const wchar_t* type;
    };
    const Case cases[] = {
        {"input 1", tree.FindDeviceSubItem(1, directory->FindDevice("D1"), FL_NODE_ALARM), "D1", 1, kRelateInput,
         kRelateExternal, L"Window", L"External"},
        {"zone 1", tree.FindHostChannelItem(directory->FindAlarmHost("H1"), 1), "H1", 1, kRelateZone,
         kRelateExternal, L"Zone B", L"Host"},
        {"host", tree.FindItemById(FL_NODE_ALARM_HOST, "H1"), "H1", 0, kRelateHost, kRelateDisconnect,
         L"Vault Host", L"Disconnect"},
        {"iDms unit", tree.FindItemById(FL_NODE_IDMS, "U1"), "U1", -1, kRelateIdms, kRelateDisconnect, L"Bank Unit",
         L"Disconnect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.item, nullptr);
        for (int press = 0; press < 2; ++press) {
            const std::size_t before = m_dlg.Rules().size();
            tree.SelectItem(c.item);
            m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RELATE_ADD, BN_CLICKED),
                              LPARAM(m_dlg.GetDlgItem(IDC_RELATE_ADD)->GetSafeHwnd()));
            EXPECT_FALSE(m_dlg.TypeChooser().IsWindowVisible());
            EXPECT_EQ(m_dlg.Rules().size(), before + (press == 0 ? 1 : 0)) << "press " << press;
        }
        const tagAlarmRelate* made = nullptr;
        for (const auto& [id, rule] : m_dlg.Rules())
            if (std::strcmp(rule.devid, c.devid) == 0 && rule.devtype == c.devtype)
                made = &rule;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->chlindex, c.chlindex);
        EXPECT_EQ(made->alarmtype, c.alarmtype);
        EXPECT_EQ(CString(made->chlname), CString(c.channel));
        const int row = RowOf(made->id);
        ASSERT_GE(row, 0);
        EXPECT_EQ(m_dlg.List().GetItemText(row, 1), CString(c.channel));
        EXPECT_EQ(m_dlg.List().GetItemText(row, 2), CString(c.type));
    }
}

// A cell click on the linked-channel page (WM_USER+537): only columns 1 to 3
// of a row 0 or more open the picker.
TEST_F(ProbeL11Relate, OnlyTheNameColumnsOpenTheChannelPicker)
{
    CRelateChannelDlg& page = m_dlg.ChannelPage();
    page.LoadChannels({}, 1, "D1");
    CRelateChlTreeDlg& picker = page.Picker();
    const std::pair<int, int> cells[] = {{0, 0}, {1, 0}, {2, 1}, {3, 3}, {4, 0}, {5, 2}, {9, 0}, {1, -1}};
    for (const auto& [column, row] : cells) {
        SCOPED_TRACE(std::to_string(column) + "/" + std::to_string(row));
        if (picker.GetSafeHwnd())
            picker.ShowWindow(SW_HIDE);
        page.SendMessage(WM_USER + 537, WPARAM((column << 16) | (row & 0xFFFF)), 0);
        const bool opens = column >= 1 && column <= 3 && row >= 0;
        EXPECT_EQ(picker.GetSafeHwnd() != nullptr && picker.IsWindowVisible(), opens);
    }
}

// The output page's tab decides what Add and Del work on: tab 0 the message
// list, tab 1 the voice list, tab 2 neither; every tab sets the modified
// mark, and Cancel clears both marks.
TEST_F(ProbeL11Relate, TheOutputPagesTabDecidesWhatAddAndDelTouch)
{
    CAlarmOutConfig& page = m_dlg.OutputPage();
    struct Case
    {
        int tab;
        int messageRows;
        int voiceRows;
    };
    const Case cases[] = {{0, 1, 0}, {1, 0, 1}, {2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        page.LoadRelation(Rule(5, "D1", 0, kRelateDevice, kRelateDisconnect), 5);
        EXPECT_EQ(page.m_bLoaded, 1);
        page.m_bModified = 0;
        page.Tab().SetCurSel(c.tab);
        page.ShowTab(c.tab);
        page.OnAdd();
        EXPECT_EQ(page.MessageList().GetItemCount(), c.messageRows);
        EXPECT_EQ(page.VoiceList().GetItemCount(), c.voiceRows);
        EXPECT_EQ(page.m_bModified, 1);
        page.m_bModified = 0;
        page.MessageList().SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
        page.VoiceList().SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
        page.OnDelete();
        EXPECT_EQ(page.MessageList().GetItemCount(), 0);
        EXPECT_EQ(page.VoiceList().GetItemCount(), 0);
        EXPECT_EQ(page.m_bModified, 1);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(1141, BN_CLICKED), LPARAM(page.GetDlgItem(1141)->GetSafeHwnd()));
        EXPECT_EQ(page.m_bModified, 0);
        EXPECT_EQ(page.m_bLoaded, 0);
    }
}

// The linked-channel page's OK: a check cell of columns 5 to 8 sets bit 0x1,
// 0x2, 0x4 or 0x8 of the channel's nparam2 (bits above 3 kept) and the
// preset cell becomes its point.
TEST_F(ProbeL11Relate, TheChannelPagesCheckColumnDecidesTheChannelBit)
{
    CRelateChannelDlg& page = m_dlg.ChannelPage();
    tagRelateChannel channel;
    channel.id = 2;
    std::strcpy(channel.devid, "D1");
    channel.chlindex = 1;
    channel.devtype = kRelateChannel;
    channel.nparam2 = 0x30;
    std::strcpy(channel.point, "7");
    const std::pair<int, int> columns[] = {{5, 0x1}, {6, 0x2}, {7, 0x4}, {8, 0x8}};
    for (const auto& [column, bit] : columns) {
        SCOPED_TRACE(column);
        page.LoadChannels({channel}, 9, "D1");
        page.List().SetCellCheck(1, column, TRUE);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RELCHL_OK, BN_CLICKED),
                         LPARAM(page.GetDlgItem(IDC_RELCHL_OK)->GetSafeHwnd()));
        std::vector<tagRelateChannel> out;
        EXPECT_EQ(page.GetChannels(out), 9);
        ASSERT_EQ(out.size(), 1u) << "unused windows are erased at OK";
        EXPECT_EQ(out[0].id, 2);
        EXPECT_EQ(out[0].nparam2, 0x30 | bit);
        EXPECT_STREQ(out[0].point, "7");
    }
}

// WM_SIZE of the two linked-channel pages: the channel page's list takes
// width 704; the older page's list width 480 and the tree's client height
// plus 4; neither list moves.
TEST_F(ProbeL11Relate, TheChannelPagesListsTakeTheirGivenWidths)
{
    CRelateChannelDlg& page = m_dlg.ChannelPage();
    CAlarmRelateChannelDlg& older = m_dlg.LegacyChannelPage();
    ASSERT_NE(page.GetSafeHwnd(), nullptr);
    ASSERT_NE(older.GetSafeHwnd(), nullptr);
    const auto placeOf = [](CWnd& parent, CWnd& child) {
        CRect rect;
        child.GetWindowRect(&rect);
        parent.ScreenToClient(&rect);
        return rect;
    };
    const CPoint pageAt = placeOf(page, page.List()).TopLeft();
    const CPoint olderAt = placeOf(older, older.List()).TopLeft();
    for (const CSize size : {CSize(734, 215), CSize(900, 300), CSize(600, 400)}) {
        SCOPED_TRACE(size.cx);
        page.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
        older.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
        const CRect list = placeOf(page, page.List());
        EXPECT_EQ(list.Width(), 704);
        EXPECT_EQ(list.TopLeft(), pageAt);
        const CRect olderList = placeOf(older, older.List());
        CRect tree;
        older.Tree().GetClientRect(&tree);
        EXPECT_EQ(olderList.Width(), 480);
        EXPECT_EQ(olderList.Height(), tree.Height() + 4);
        EXPECT_EQ(olderList.TopLeft(), olderAt);
    }
}

// Save reads the four check cells of a row into the rule's action bits:
// column 3 0x1, 4 0x8, 5 0x2, 6 0x4; bits above 3 are kept; the engine gets
// the rule with those bits.
TEST_F(ProbeL11Relate, EachCheckColumnSavesItsActionBit)
{
    tagAlarmRelate stored = Rule(4, "D1", 1, kRelateChannel, kRelateMotion);
    stored.nparam2 = 0x30;
    ASSERT_EQ(m_engine->SetRelationList({stored}), 1);
    m_dlg.LoadRelations();
    m_dlg.PrepareToShow();
    const int row = RowOf(4);
    ASSERT_GE(row, 0);
    const std::pair<int, int> columns[] = {{3, 0x1}, {4, 0x8}, {5, 0x2}, {6, 0x4}};
    for (const auto& [column, bit] : columns) {
        SCOPED_TRACE(column);
        for (int other = 3; other <= 6; ++other)
            m_dlg.List().SetCellCheck(row, other, other == column);
        m_dlg.SaveRelations();
        RunEngineCycles(*m_engine);
        EXPECT_EQ(m_dlg.Rules().at(4).nparam2, 0x30 | bit);
        AlarmRelateList engine;
        m_engine->GetRelationList(engine);
        ASSERT_EQ(engine.size(), 1u);
        EXPECT_EQ(engine[0].nparam2, 0x30 | bit);
    }
}

// The editor's modified mark at closing: clear, no question; set by Add and
// answered No, the question comes; the mark is cleared only by the engine's
// saved notification, so the next closing asks again.
TEST_F(ProbeL11Relate, TheModifiedMarkDecidesTheClosingQuestion)
{
    const auto close = [this] {
        const std::size_t mark = m_ui.MessageBoxes().size();
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RELATE_EXIT, BN_CLICKED),
                          LPARAM(m_dlg.GetDlgItem(IDC_RELATE_EXIT)->GetSafeHwnd()));
        return m_ui.MessageBoxes().size() - mark;
    };
    const auto reopen = [this] {
        m_dlg.LoadRelations();
        m_dlg.PrepareToShow();
        m_dlg.ShowWindow(SW_SHOW);
    };
    EXPECT_FALSE(m_dlg.IsModified());
    EXPECT_EQ(close(), 0u) << "nothing changed";
    reopen();
    m_dlg.Tree().SelectItem(m_dlg.Tree().FindItemById(FL_NODE_DEVICE, "D1"));
    m_dlg.OnAdd();
    ASSERT_TRUE(m_dlg.IsModified());
    m_ui.QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(close(), 1u) << "Add, answered No";
    reopen();
    EXPECT_TRUE(m_dlg.IsModified());
    m_ui.QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(close(), 1u) << "reopened untouched after a No";
}

// The node types a refilled tree shows, walking every item.
std::set<int> NodeTypesOf(CMyTreeCtrl& tree)
{
    std::set<int> types;
    std::vector<HTREEITEM> stack;
    for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item))
        stack.push_back(item);
    while (!stack.empty()) {
        HTREEITEM item = stack.back();
        stack.pop_back();
        if (auto* node = reinterpret_cast<CFLXmlNode*>(tree.GetItemData(item)))
            types.insert(node->GetNodeType());
        for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
            stack.push_back(child);
    }
    return types;
}

// The organisation tree of each window after an organisation change: the
// rule editor shows devices with channels and alarm inputs, alarm hosts with
// zones and iDms units with channels; the channel picker devices with their
// channels only.
TEST_F(ProbeL11Relate, EachTreeRefillsWithItsOwnSetOfNodes)
{
    m_dlg.SendMessage(WM_KAVO_ORG_RELOADED, 0, 0);
    const std::set<int> editor = NodeTypesOf(m_dlg.Tree());
    for (int type : {FL_NODE_DEVICE, FL_NODE_CHANNEL, FL_NODE_ALARM, FL_NODE_ALARM_HOST, FL_NODE_HOST_CHANNEL,
                     FL_NODE_IDMS, FL_NODE_IDMS_CHANNEL})
        EXPECT_EQ(editor.count(type), 1u) << "editor, node type " << type;

    CRelateChlTreeDlg& picker = m_dlg.ChannelPage().Picker();
    ASSERT_NE(picker.GetSafeHwnd(), nullptr);
    picker.SendMessage(WM_KAVO_ORG_RELOADED, 0, 0);
    const std::set<int> picked = NodeTypesOf(picker.Tree());
    for (int type : {FL_NODE_DEVICE, FL_NODE_CHANNEL})
        EXPECT_EQ(picked.count(type), 1u) << "picker, node type " << type;
    for (int type : {FL_NODE_ALARM, FL_NODE_ALARM_HOST, FL_NODE_HOST_CHANNEL, FL_NODE_IDMS, FL_NODE_IDMS_CHANNEL})
        EXPECT_EQ(picked.count(type), 0u) << "picker, node type " << type;
}

// The plan editor over the engine, with task 0 to append.
class ProbeL11Plan : public alarmeditortest::AlarmEditorsFixture
{
protected:
    void SetUp() override
    {
        AlarmEditorsFixture::SetUp();
        AlarmTaskMap tasks{{0, Task(0, L"Subzone1")}};
        m_engine->SetTaskList(tasks);
        ASSERT_TRUE(m_dlg.Create(CAlarmPlanDlg::IDD, nullptr));
        m_dlg.PrepareToShow();
    }

    void TearDown() override
    {
        m_dlg.DestroyWindow();
        AlarmEditorsFixture::TearDown();
    }

    // The editor opened on these plans, as the bar opens it.
    void OpenOn(const AlarmPlanMap& plans)
    {
        m_engine->SetPlanList(plans);
        m_dlg.PrepareToShow();
    }

    // A new plan with one entry whose time cells read start and end.
    void NewEntry(const wchar_t* start, const wchar_t* end)
    {
        m_dlg.OnNew();
        m_dlg.TaskList().SetCurSel(0);
        m_dlg.OnAddTask();
        ASSERT_EQ(m_dlg.Entries().GetItemCount(), 1);
        if (start)
            m_dlg.Entries().SetItemText(0, 1, start);
        if (end)
            m_dlg.Entries().SetItemText(0, 2, end);
    }

    // The texts of the boxes shown since mark boxes had been shown.
    std::vector<CString> BoxesSince(std::size_t mark) const
    {
        std::vector<CString> texts;
        const auto boxes = m_ui.MessageBoxes();
        for (std::size_t i = mark; i < boxes.size(); ++i)
            texts.push_back(boxes[i].text);
        return texts;
    }

    CAlarmPlanDlg m_dlg;
};

// The plan ids present decide New: the lowest free id 0..255 and the name
// "Project" + (id + 1), raised past names in use; nothing at all when every
// id is taken or any id lies outside 0..255.
TEST_F(ProbeL11Plan, ThePlanIdsPresentDecideWhatNewMakes)
{
    AlarmPlanMap full;
    for (int id = 0; id <= 255; ++id)
        full[id] = Plan(id, L"P" + std::to_wstring(id));
    struct Case
    {
        const char* what;
        AlarmPlanMap plans;
        int id; // -1 = New does nothing
        std::wstring name;
    };
    const std::vector<Case> cases = {
        {"none", {}, 0, L"Project1"},
        {"0 and 2, name in use", Plans({Plan(0, L"A"), Plan(2, L"Project2")}), 1, L"Project3"},
        {"an id above 255", Plans({Plan(0, L"A"), Plan(300, L"B")}), -1, L""},
        {"an id below 0", Plans({Plan(-1, L"A")}), -1, L""},
        {"all 256", full, -1, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenOn(c.plans);
        const std::size_t before = m_dlg.Plans().size();
        m_dlg.OnNew();
        if (c.id < 0) {
            EXPECT_EQ(m_dlg.Plans().size(), before);
            EXPECT_EQ(m_dlg.GetEditMode(), kEditView);
            EXPECT_TRUE(m_ui.MessageBoxes().empty());
            continue;
        }
        EXPECT_EQ(m_dlg.GetEditMode(), kEditNew);
        ASSERT_EQ(m_dlg.Plans().count(c.id), 1u);
        EXPECT_EQ(PlanName(m_dlg.Plans().at(c.id)), c.name);
        EXPECT_EQ(m_dlg.Plans().at(c.id).change, kChangeEditing);
        EXPECT_EQ(m_dlg.CurrentPlanId(), c.id);
        m_dlg.OnCancelEdit();
    }
}

// The time cells at Save: equal texts pass (start at second 0, end at 59),
// an end a minute before its start is refused, an empty start cell keeps the
// entry's stored start.
TEST_F(ProbeL11Plan, TheTimeCellsDecideWhetherAPlanIsStored)
{
    struct Case
    {
        const wchar_t* start;
        const wchar_t* end;
        bool stored;
        const wchar_t* startShown;
        const wchar_t* endShown;
    };
    const Case cases[] = {
        {L"10:00", L"10:00", true, L"10:00", L"10:00"},
        {L"00:00", L"00:00", true, L"00:00", L"00:00"},
        {L"10:00", L"09:59", false, nullptr, nullptr},
        {L"23:59", L"00:00", false, nullptr, nullptr},
        {L"", L"08:00", true, L"00:00", L"08:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(L"[") + c.start + L"-" + c.end + L"]");
        const std::size_t mark = m_ui.MessageBoxes().size();
        NewEntry(c.start, c.end);
        const int id = m_dlg.CurrentPlanId();
        m_dlg.OnSave();
        if (!c.stored) {
            EXPECT_EQ(BoxesSince(mark), std::vector<CString>{CString(L"Endtime must be more than Starttime!")});
            EXPECT_EQ(m_dlg.GetEditMode(), kEditNew);
            m_dlg.OnCancelEdit();
            continue;
        }
        EXPECT_EQ(BoxesSince(mark), std::vector<CString>{});
        EXPECT_EQ(m_dlg.GetEditMode(), kEditView);
        AlarmPlanMap plans;
        m_engine->GetPlanList(plans);
        ASSERT_EQ(plans.count(id), 1u);
        ASSERT_EQ(plans.at(id).entries.size(), 1u);
        EXPECT_EQ(FormatTimeOfDay(plans.at(id).entries[0].start), c.startShown);
        EXPECT_EQ(FormatTimeOfDay(plans.at(id).entries[0].end), c.endShown);
    }
}

// Opening the plan combo box stores the shown times in any mode: a refused
// pair shows its message there too.
TEST_F(ProbeL11Plan, OpeningThePlanListChecksTheShownTimes)
{
    NewEntry(L"12:00", L"11:00");
    CWnd* combo = m_dlg.GetDlgItem(1083);
    ASSERT_NE(combo, nullptr);
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1083, CBN_DROPDOWN), LPARAM(combo->GetSafeHwnd()));
    ASSERT_EQ(m_ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_ui.MessageBoxes()[0].text, CString(L"Endtime must be more than Starttime!"));
    m_dlg.Entries().SetItemText(0, 2, L"12:30");
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1083, CBN_DROPDOWN), LPARAM(combo->GetSafeHwnd()));
    EXPECT_TRUE(BoxesSince(1).empty());
    EXPECT_EQ(FormatTimeOfDay(m_dlg.Plans().at(m_dlg.CurrentPlanId()).entries[0].end), L"12:30");
}

// The plan name at Save: 1 to 31 bytes in the ANSI code page.
TEST_F(ProbeL11Plan, ThePlanNameMustHold1To31Bytes)
{
    struct Case
    {
        std::wstring name;
        bool stored;
    };
    const Case cases[] = {
        {L"", false},
        {L"x", true},
        {std::wstring(31, L'a'), true},
        {std::wstring(32, L'b'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        const std::size_t mark = m_ui.MessageBoxes().size();
        m_dlg.OnNew();
        const int id = m_dlg.CurrentPlanId();
        m_dlg.NameEdit().SetWindowText(c.name.c_str());
        m_dlg.OnSave();
        if (c.stored) {
            EXPECT_TRUE(BoxesSince(mark).empty());
            EXPECT_EQ(PlanName(m_dlg.Plans().at(id)), c.name);
        } else {
            EXPECT_EQ(BoxesSince(mark), std::vector<CString>{CString(L"The alarmplan name is not correct!")});
            m_dlg.OnCancelEdit();
        }
    }
}

// A check cell of the task editor's source list toggled (WM_USER+308): the
// column decides the bit of the source's alarmtype (3: 0x4, 4: 0x1, 5: 0x2,
// 6: 0x10000); it works in view mode and leaves the task's change flag.
TEST_F(ProbeL11Plan, TheTaskEditorsCheckColumnDecidesTheSourceBit)
{
    tagAlarmTask task = MakeTask(0, L"A", 1);
    task.used = 0;
    task.change = kChangeStored;
    task.channels[0].alarmtype = 0;
    m_engine->SetTaskList(AlarmTaskMap{{0, task}});
    CConfigAlarmDlg editor;
    ASSERT_TRUE(editor.Create(CConfigAlarmDlg::IDD, nullptr));
    editor.PrepareToShow();
    auto* list = static_cast<CListCtrl*>(editor.GetDlgItem(1015));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 1);
    list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_EQ(editor.Tasks().at(0).change, kChangeStored);
    const int sourceId = task.channels[0].id;
    const auto bits = [&editor, sourceId] {
        for (const tagAlarmParam& source : editor.Tasks().at(0).channels)
            if (source.id == sourceId)
                return source.alarmtype;
        return -1;
    };
    const std::pair<int, int> columns[] = {{3, 0x4}, {4, 0x1}, {5, 0x2}, {6, 0x10000}};
    for (const auto& [column, bit] : columns) {
        SCOPED_TRACE(column);
        editor.SendMessage(WM_USER + 308, WPARAM(column << 16), 1);
        EXPECT_EQ(bits(), bit);
        editor.SendMessage(WM_USER + 308, WPARAM(column << 16), 0);
        EXPECT_EQ(bits(), 0);
    }
    editor.SendMessage(WM_USER + 308, WPARAM(3 << 16), 1);
    editor.SendMessage(WM_USER + 308, WPARAM(6 << 16), 1);
    EXPECT_EQ(bits(), 0x10004);
    EXPECT_EQ(editor.GetEditMode(), kEditView);
    EXPECT_EQ(editor.Tasks().at(0).change, kChangeStored);
    editor.DestroyWindow();
}

// A queue without its worker: the pane jobs stay unplayed.
class CProbeKeptVideoQueue : public CVideoRequestQueue
{
public:
    using CVideoRequestQueue::CVideoRequestQueue;
    void StartThread(VideoQueueReportFn) override {}
};

// The alarm video pop-up's detail text for the alarm clicked in its list:
// the source is the host for device class 2, else the device; the kind text
// by kind (4 "HostAlarm" from a host, "OuterAlarm" otherwise; 6 empty); a
// source that is not found leaves the text as it was.
TEST(ProbeL11AlarmVideo, TheDetailTextGoesByKindAndSourceClass)
{
    auto world = std::make_shared<CSimWorld>();
    world->SetUser({"admin", "admin", true, false, {}});
    world->SetDepartment({1, 0, "HQ"});
    world->SetDevice({"D1", "Gate DVR", "DVR", "dahua", "", "", 37777, "", 1, true, false,
                      {{0, "Gate", 11, "1"}, {1, "Back", 12, "1"}}, {}, {}});
    tagSimAlarmHost host;
    host.id = "H1";
    host.name = "Host";
    host.departmentId = 1;
    world->SetAlarmHost(host);
    CTestContext context = CTestContextBuilder()
                               .World(world)
                               .Directory()
                               .VideoQueue([](CCommonData& c) {
                                   return std::make_unique<CProbeKeptVideoQueue>(GetOrgDirectory(&c),
                                                                                 [&c] { return c.m_dorvan; });
                               })
                               .Build();
    tagLogicMsg login = MakeLogicMsg(DORVAN_LOGIN);
    const char credentials[] = "admin\0admin";
    std::memcpy(login.text, credentials, sizeof(credentials));
    login.SetText(48, 256, "127.0.0.1");
    context->m_dorvan->PostRequest(&login);
    DorvanRunPending(context->m_dorvan);
    GetOrgDirectory(context.get())->Reload();

    struct Case
    {
        const char* source;
        int kind;
        int sourceClass;
        CString detail; // empty: unchanged
    };
    const std::vector<Case> cases = {
        {"D1", 1, 1, CString(L"Gate DVR\r\n") + LangText(L"Video Lose")},
        {"D1", 2, 1, CString(L"Gate DVR\r\n") + LangText(L"VideoCover")},
        {"D1", 3, 1, CString(L"Gate DVR\r\n") + LangText(L"Moving Detect")},
        {"D1", 4, 1, CString(L"Gate DVR\r\n") + LangText(L"OuterAlarm")},
        {"H1", 4, 2, CString(L"Host\r\n") + LangText(L"HostAlarm")},
        {"D1", 5, 1, CString(L"Gate DVR\r\n") + LangText(L"Discon")},
        {"H1", 1, 2, CString(L"Host\r\n") + LangText(L"Video Lose")},
        {"D1", 6, 1, CString(L"Gate DVR\r\n")},
        {"D1", 3, 2, CString()},
        {"X9", 3, 1, CString()},
    };
    std::vector<tagAlarmVideoItem> items;
    for (const Case& c : cases) {
        tagAlarmVideoItem item;
        std::strcpy(item.deviceId, c.source);
        item.kind = c.kind;
        item.sourceClass = c.sourceClass;
        std::strcpy(item.timeText, "2020-01-01 10:00:00");
        items.push_back(item);
    }
    CAlarmVideoWndDlg dlg;
    ASSERT_TRUE(dlg.Create(CAlarmVideoWndDlg::IDD, nullptr));
    dlg.SetAlarms(items);
    CString last;
    for (std::size_t row = 0; row < cases.size(); ++row) {
        SCOPED_TRACE(row);
        dlg.SendMessage(WM_PLIST_CLICKLAST, MAKEWPARAM(row, 0), 0);
        EXPECT_EQ(dlg.CurrentRow(), static_cast<int>(row));
        const CString expected = cases[row].detail.IsEmpty() ? last : cases[row].detail;
        EXPECT_EQ(dlg.DetailText(), expected);
        last = dlg.DetailText();
    }
    dlg.DestroyWindow();
    GetVideoRequestQueue(context.get())->Stop();
}

// A double-click on a plan's time cell opens the time editor only while the
// plan's change flag is 3 (being edited): not in view mode, but after Modify.
TEST_F(ProbeL11Plan, TheTimeCellsOpenOnlyWhileThePlanIsEdited)
{
    tagAlarmPlan plan = Plan(0, L"A");
    plan.entries.push_back(Task(0, L"Subzone1"));
    OpenOn(Plans({plan}));
    m_dlg.ShowWindow(SW_SHOW);
    CListCtrl& entries = m_dlg.Entries();
    ASSERT_EQ(entries.GetItemCount(), 1);
    const CString start = entries.GetItemText(0, 1);
    const auto editorOpens = [&entries, &start] {
        CRect row;
        entries.GetItemRect(0, &row, LVIR_BOUNDS);
        kavo::test::DoubleClick(entries.GetSafeHwnd(), POINT{row.left + 80 + 35, (row.top + row.bottom) / 2});
        kavo::test::PumpEvents();
        const HWND focus = ::GetFocus();
        return focus && focus != entries.GetSafeHwnd() && kavo::test::IsVisible(focus) &&
               kavo::test::Text(focus) == start;
    };
    EXPECT_EQ(m_dlg.Plans().at(0).change, kChangeStored);
    EXPECT_FALSE(editorOpens()) << "view mode";
    m_dlg.OnModify();
    ASSERT_EQ(m_dlg.Plans().at(0).change, kChangeEditing);
    entries.SetFocus();
    EXPECT_TRUE(editorOpens()) << "being edited";
}

// The alarm output list's size follows its dialog: the dialog's window width
// - 10 by its window height - 100, without moving.
TEST(ProbeL11AlarmOut, TheListTakesTheDialogsSizeLessTenByLessHundred)
{
    kavo::CRecordingResponder ui;
    kavo::CScopedUiResponder scope{ui};
    CAlarmOutDlg dlg;
    ASSERT_TRUE(dlg.Create(CAlarmOutDlg::IDD, nullptr));
    dlg.ShowWindow(SW_SHOW);
    CRect first;
    dlg.List().GetWindowRect(&first);
    dlg.ScreenToClient(&first);
    for (const CSize size : {CSize(600, 400), CSize(900, 700), CSize(300, 250)}) {
        SCOPED_TRACE(size.cx);
        dlg.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
        CRect window;
        dlg.GetWindowRect(&window);
        CRect list;
        dlg.List().GetWindowRect(&list);
        dlg.ScreenToClient(&list);
        EXPECT_EQ(list.Size(), CSize(window.Width() - 10, window.Height() - 100));
        EXPECT_EQ(list.TopLeft(), first.TopLeft());
        EXPECT_TRUE(dlg.List().IsWindowVisible());
    }
    dlg.DestroyWindow();
}

// The TV-wall cell's screen buttons by the screen's server: a screen of a
// server in the organisation (rights granted) is enabled and marked from the
// split map; a screen whose server is not in the organisation stays disabled
// and unmarked though its link is in the split map. With a 1600 x 900
// picture in a 400 x 300 cell the screen at (800, 450) of 400 x 225 becomes a
// 100 x 56 button at (200, 150).
TEST_F(ProbeL11Plan, AScreenOfAServerOutsideTheOrganisationStaysDisabled)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"Page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 800),
                                nullptr, 0));
    {
        TvWallMap walls = alarmeditortest::EditorWalls();
        std::snprintf(walls[1].screens[2].sid, sizeof walls[1].screens[2].sid, "9999");
        CAlarmTvWnd cell;
        ASSERT_TRUE(cell.CreateChild(&parent, 1));
        cell.MoveWindow(0, 0, 400, 300);
        cell.SetScreenMap(walls, "http://vms/a", "http://vms/b");
        tagAlarmTvScreen known{};
        known.devid = 9001;
        known.chlindex = 0;
        known.wndnum = 4;
        tagAlarmTvScreen outside{};
        outside.devid = 9999;
        outside.chlindex = 1;
        outside.wndnum = 4;
        cell.SetScreenLinks({known, outside});
        cell.ShowTvWall(1);
        Deliver();
        kavo::test::PumpEvents();
        ASSERT_EQ(cell.GetShownWall(), 1);
        CVmsChannelButton* first = cell.GetScreenMap().at(1).screens.at(1).button;
        CVmsChannelButton* second = cell.GetScreenMap().at(1).screens.at(2).button;
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(first->IsWindowEnabled());
        EXPECT_TRUE(first->IsSelected());
        EXPECT_FALSE(second->IsWindowEnabled());
        EXPECT_FALSE(second->IsSelected());
        CRect placed;
        first->GetWindowRect(&placed);
        cell.ScreenToClient(&placed);
        EXPECT_EQ(placed, CRect(CPoint(200, 150), CSize(100, 56)));
        cell.DestroyWindow();
    }
    parent.DestroyWindow();
}

} // namespace
