// Each input of the alarm centre's frame, layout and forwarding, changed
// alone: the alarm kind and source class that pick the global setting and
// the relation of a forwarded alarm, the window size that places the
// controls, and the list size and maximised state that place the alarm list.

#include "AlarmCentreFixture.h"

#include "alarm/centre/AlarmForwardRules.h"
#include "alarm/centre/RelateWndToolDlg.h"
#include "tvwall/TNLVMSOperate.h"
#include "alarm/centre/iDmsAlarmInfoDlg.h"
#include "core/events/IdmsAlarm.h"
#include "alarm/centre/AlarmTvWallRules.h"
#include "schemes/MonitorScheme.h"
#include "schemes/SchemeTask.h"
#include "core/context/OrgFlags.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/LogicCodes.h"
#include "testsupport/TestFolder.h"
#include "core/roles/AlarmCentreApp.h"
#include "organisation/tests/TreeTestWorld.h"
#include "core/roles/LiveViewTargets.h"
#include "platform/tolbex/Tolbex.h"
#include "platform/tolbex/TolbexTest.h"
#include "tvwall/VmsLogins.h"

namespace alarmcentretest {
namespace {

CRect ClientRectOf(CWnd& parent, CWnd* control)
{
    CRect rect;
    if (!control)
        return rect;
    control->GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
    return rect;
}

// x, y, width, height as the layout states them.
CRect Place(int x, int y, int width, int height)
{
    return CRect(x, y, x + width, y + height);
}

class ProbeL15Test : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        std::shared_ptr<CSimWorld> world = DorvanWorld();
        world->SetIDms({"M1", "Bank ATM", 1, true, {{1, "Slot", "601"}}});
        world->SetServer({"71", "Centre 71", "CDS", "10.0.0.7", 9000, 1, true, {}, {}});
        tagSimServer vms{"9001", "Wall VMS", "VMS", "10.0.0.9", 9100, 1, true, {}, {}};
        vms.tvWalls.push_back({1, "Main", {{1, "Left"}, {2, "Right"}}, "", 0, 0, 1});
        world->SetServer(vms);
        DorvanRunPending(m_context->m_dorvan);
        m_context->m_msgWnd.DrainQueue();
        GetOrgDirectory(m_context.get())->Reload();
        DorvanClearPostedRequests(m_context->m_dorvan);
    }

    int Reports()
    {
        int count = 0;
        for (const tagLogicMsg& request : DorvanPostedRequests(m_context->m_dorvan))
            if (request.code == DORVAN_TUNNEL_ALARM)
                ++count;
        return count;
    }

    void TearDown() override
    {
        m_context->SetWindow(SLOT_MANAGE, nullptr);
        TOLBEX_CleanUp();
        AlarmCentreFixture::TearDown();
    }

    // The live view as the TV-wall linkage reaches it: its VMS logins.
    class CWallPanel : public CWnd, public IManageDlgWallTarget
    {
    public:
        CVmsLogins& GetVmsLogins() override { return logins; }
        int FindVmsServer(const char*, int) const override { return 1; }
        CVmsLogins logins;
    };

    void LogInToWall()
    {
        ASSERT_EQ(TOLBEX_Init(), 0);
        m_panel.logins.AddServer("10.0.0.9", 9100);
        ASSERT_EQ(m_panel.logins.Relogin(&TOLBEX_Login).size(), 1u);
        m_context->SetWindow(SLOT_MANAGE, &m_panel);
    }
    CWallPanel m_panel;

    void Show(int width, int height)
    {
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
};

tagCentreRelation RelationOf(const char* deviceId, int channel, int kind, int nodeType)
{
    tagCentreRelation relation;
    CopyAlarmText(relation.deviceId, deviceId);
    relation.channel = channel;
    relation.kind = kind;
    relation.nodeType = nodeType;
    relation.cdsIds = {71};
    return relation;
}

// The alarm type, with the source class, gives the index compared with the
// relations (before the class rule) and the index of the global setting
// (after it); an alarm type outside the table matches no global setting.
TEST_F(ProbeL15Test, ProbeForwardIndexBeforeAndAfterTheClassRule)
{
    struct Case
    {
        const char* name;
        const char* deviceId;
        int channel;
        int deviceClass;
        int alarmType;
        int globalKind;
        int relationKind;
        int relationType;
        bool sent;
    };
    const Case cases[] = {
        {"iDms 100..199: type - 93", "M1", 1, 3, 150, 7, 57, 8, true},
        {"iDms 200..299: type - 184", "M1", 1, 3, 201, 7, 17, 8, true},
        {"iDms 300..399: type - 272", "M1", 1, 3, 301, 7, 29, 8, true},
        {"iDms 400 and up: type - 370", "M1", 1, 3, 401, 7, 31, 8, true},
        {"iDms kind needs source type 8", "M1", 1, 3, 201, 7, 17, 3, false},
        {"iDms kind is not looked up under its own index", "M1", 1, 3, 201, 17, 17, 8, false},
        {"iDms disconnection keeps index 5", "M1", 1, 3, 7, 5, 5, 8, true},
        {"iDms disconnection is not index 7", "M1", 1, 3, 7, 7, 5, 8, false},
        {"iDms motion turns into 7", "M1", 1, 3, 3, 7, 3, 8, true},
        {"video cover is index 2", "D1", 0, 1, 4, 2, 2, 3, true},
        {"video cover of a device refuses source type 5", "D1", 0, 1, 4, 2, 2, 5, false},
        {"host motion: relation source type 5", "H1", 1, 2, 3, 3, 3, 5, true},
        {"host motion refuses another source type", "H1", 1, 2, 3, 3, 3, 3, false},
        {"alarm type outside the table", "D1", 0, 1, 5, -1, -1, 3, false},
        {"alarm type 99 outside the table", "D1", 0, 1, 99, -1, -1, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DorvanClearPostedRequests(m_context->m_dorvan);
        m_engine->globals = {{c.globalKind, kGlobalAlarmOutput}};
        m_engine->relations = {RelationOf(c.deviceId, c.channel, c.relationKind, c.relationType)};
        const std::vector<int> ids = m_dlg.ForwardAlarm(c.deviceId, c.channel, c.deviceClass, c.alarmType, 1700000000);
        EXPECT_EQ(ids, c.sent ? std::vector<int>{71} : std::vector<int>{});
        EXPECT_EQ(Reports(), c.sent ? 1 : 0);
    }
}

// The alarm's kind and source class give the wall kind index that a direct
// play records in the configured screen's alarm map: the index before the
// class rule, an alarm host's external alarm 6.
TEST_F(ProbeL15Test, ProbeWallKindIndexOfADirectPlay)
{
    LogInToWall();
    constexpr uint32_t kVmsAddress = 0x0A000009; // 10.0.0.9
    struct Case
    {
        const char* name;
        const char* deviceId;
        int channel;
        int deviceClass;
        int alarmType;
        int relationKind;
        int relationType;
        int wallKind;
    };
    const Case cases[] = {
        {"device external alarm", "D1", 1, 1, 2, 4, 4, 4},
        {"host external alarm", "H1", 1, 2, 2, 4, 5, 6},
        {"device disconnection", "D1", 0, 1, 7, 5, 3, 5},
        {"host disconnection", "H1", 0, 2, 7, 5, 6, 5},
        {"iDms alarm 201", "M1", 1, 3, 201, 17, 8, 17},
        {"iDms motion", "M1", 1, 3, 3, 3, 8, 3},
        {"video cover", "D1", 0, 1, 4, 2, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tagCentreRelation relation = RelationOf(c.deviceId, c.channel, c.relationKind, c.relationType);
        tagCentreLinkedChannel linked;
        linked.window = 1;
        CopyAlarmText(linked.deviceId, "D1");
        linked.channel = 0;
        linked.channelId = 101;
        relation.channels = {linked};
        relation.wallOutputs = {{kVmsAddress, 1, 0}};
        m_engine->relations = {relation};
        m_engine->hasTvWall = true;
        m_engine->tvScreens = {{static_cast<int>(kVmsAddress), 1, 4, 0, {}}};
        const std::vector<tagAlarmTvPlay> plays =
            m_dlg.StartAlarmTvWall(c.alarmType, c.deviceId, c.channel, c.deviceClass, "2026-12-12 10:00:00");
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(m_engine->tvScreens[0].alarms, (std::map<int, int>{{plays[0].sequence, c.wallKind}}));
        m_dlg.StopAlarmTvWall(plays);
    }
}

class CProbeRightsApp : public CTreeTestApp, public IAlarmCentreApp
{
public:
    bool IsDefendOn() const override { return true; }
    bool IsAlarmSwitchOn() const override { return false; }
};

// Each rights byte alone enables its own menu items and no other: 13 the
// "ConfigRelate" items of the grid, tile, host and iDms menus; 15
// "SaveToConfig"; 18 the "Defend" items.
TEST_F(ProbeL15Test, ProbeRightsBytesEnableTheirMenuItems)
{
    CProbeRightsApp app;
    auto greyed = [this](UINT id, bool* found) {
        for (CMenu* menu : {&m_dlg.m_gridMenu, &m_dlg.m_hostMenu, &m_dlg.m_idmsMenu}) {
            const UINT state = menu->GetMenuState(id, MF_BYCOMMAND);
            if (state != static_cast<UINT>(-1)) {
                *found = true;
                return (state & MF_GRAYED) != 0;
            }
        }
        *found = false;
        return false;
    };
    const std::pair<int, std::vector<UINT>> table[] = {
        {13, {32824, 32825, 32826, 32839, 32855, 32850, 32851}},
        {15, {32796}},
        {18, {32828, 32829, CAlarmDlg::kHostDefendCommand, CAlarmDlg::kIdmsDefendCommand}},
    };
    app.allRights = false;
    for (const auto& [byte, items] : table) {
        app.rights = {byte};
        m_dlg.UpdateMenuState();
        for (const auto& [otherByte, ids] : table)
            for (UINT id : ids) {
                bool found = false;
                const bool isGreyed = greyed(id, &found);
                if (!found) {
                    ADD_FAILURE() << "no menu item " << id;
                    continue;
                }
                EXPECT_EQ(isGreyed, otherByte != byte) << "byte " << byte << ", item " << id;
            }
    }
}

// The caption strip that maximises on a double click ends 400 pixels short of
// the right edge and 30 pixels below the top.
TEST_F(ProbeL15Test, ProbeCaptionDoubleClickBounds)
{
    Show(1024, 768);
    struct Case
    {
        int x;
        int y;
        bool maximises;
    };
    const Case cases[] = {
        {0, 0, true}, {1024 - 401, 10, true}, {1024 - 399, 10, false}, {1024 - 300, 10, false},
        {200, 29, true}, {200, 31, false}, {200, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        ASSERT_FALSE(m_dlg.m_isMaximised);
        m_dlg.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(c.x, c.y));
        EXPECT_EQ(m_dlg.m_isMaximised != FALSE, c.maximises);
        if (m_dlg.m_isMaximised)
            m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kMaximiseCommand);
    }
}

// The send set's scope, method and the single-pane switch: "CurWnd" with
// "Replace" or "Synchro" sends the current pane alone in one window; with
// "Accede round" the current pane keeps its place; in single-pane view one
// window; nothing playing gives -1.
TEST_F(ProbeL15Test, ProbeSendSetByScopeMethodAndSinglePane)
{
    Show(1024, 768);
    auto pane = [this](int index) { return m_dlg.AlarmPaneHandle(index); };
    auto play = [&](int index, const char* deviceId, int channel) {
        tagLogicMsg open = MakeLogicMsg(DORVAN_OPEN_VIDEO);
        open.SetInt(VideoField::kPriority, 8);
        open.SetInt(VideoField::kWindow, pane(index));
        open.arg2 = channel;
        open.SetInt64(VideoField::kPriority64, 8);
        open.SetDeviceId(deviceId);
        m_context->SendLogicCommand(&open);
        DorvanRunPending(m_context->m_dorvan);
        m_context->m_msgWnd.DrainQueue();
    };
    auto select = [this](int index) { m_dlg.m_alarmVideo.InvokeHelper(20, {CMarletArg::I4(index)}); };
    auto windows = [](CMonitorScheme& scheme) {
        std::vector<std::string> texts;
        CSchemeTask* task = scheme.FindTask("sendtomatrix");
        if (!task)
            return texts;
        for (int w = 0; w < task->windows; ++w) {
            XMLChannel* channel = task->m_Windows[w]->GetFirstChannel();
            texts.push_back(channel ? std::string(channel->deviceId) + ":" + std::to_string(channel->no) : "-");
        }
        return texts;
    };
    play(0, "D1", 1);
    play(2, "D1", 0);
    play(3, "C9", 0);
    using Windows = std::vector<std::string>;
    struct Case
    {
        const char* name;
        int current;
        int scope;
        int method;
        int result;
        Windows expected;
    };
    const Case cases[] = {
        {"CurWnd Replace", 2, 0, 0, 1, {"D1:0"}},
        {"CurWnd Synchro", 2, 0, 2, 1, {"D1:0"}},
        {"CurWnd Accede round, pane 3", 3, 0, 1, 1, {"-", "-", "-", "C9:0"}},
        {"CurWnd Accede round on an idle pane", 1, 0, 1, -1, {"-", "-"}},
        {"CurWnd Replace on an idle pane", 1, 0, 0, -1, {"-"}},
        {"AllWnd", 0, 2, 0, 1, {"D1:1", "-", "D1:0", "C9:0"}},
        {"ShowWnd", 0, 1, 1, 1, {"D1:1", "D1:0", "C9:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.current);
        CMonitorScheme scheme;
        EXPECT_EQ(m_dlg.SendToMatrix(scheme, c.scope, c.method), c.result);
        EXPECT_EQ(windows(scheme), c.expected);
    }
    // Single-pane view of pane 2: one window, whatever the scope asks.
    select(2);
    m_dlg.OnAlarmVideoEvent(-601);
    ASSERT_EQ(m_dlg.m_singlePane, 1);
    for (int scope : {0, 2}) {
        SCOPED_TRACE(scope);
        CMonitorScheme scheme;
        EXPECT_EQ(m_dlg.SendToMatrix(scheme, scope, kSendMethodAccede), 1);
        EXPECT_EQ(windows(scheme), Windows{"D1:0"});
    }
}

// Confirm-all's verification goes to every server whose type text is exactly
// "CDS" and whose availability flag is set; a per-alarm verification to each
// available id of its list, in the list's order.
TEST_F(ProbeL15Test, ProbeVerificationReceiversByTypeAndAvailability)
{
    std::shared_ptr<CSimWorld> world = DorvanWorld();
    world->SetServer({"74", "Lower", "cds", "10.0.0.8", 9000, 1, true, {}, {}});
    world->SetServer({"75", "Off", "CDS", "10.0.0.10", 9000, 1, true, {}, {}});
    world->SetServer({"76", "Spaced", "CDS ", "10.0.0.11", 9000, 1, true, {}, {}});
    world->SetServer({"77", "Second", "CDS", "10.0.0.12", 9000, 1, true, {}, {}});
    DorvanRunPending(m_context->m_dorvan);
    m_context->m_msgWnd.DrainQueue();
    GetOrgDirectory(m_context.get())->Reload();
    GetOrgDirectory(m_context.get())->FindServer("75")->rights.serverListed = 0;
    auto receivers = [this] {
        std::vector<int> ids;
        for (const tagLogicMsg& request : DorvanPostedRequests(m_context->m_dorvan))
            if (request.code == DORVAN_TUNNEL_ALARM_VERIFY)
                ids.push_back(request.arg1);
        return ids;
    };
    DorvanClearPostedRequests(m_context->m_dorvan);
    m_dlg.SendVerifyToAllCds();
    std::vector<int> all = receivers();
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<int>{71, 77}));

    DorvanClearPostedRequests(m_context->m_dorvan);
    m_dlg.SendAlarmVerify("D1", 0, 1, 3, 1700000000, {77, 75, 74, 71, 9});
    EXPECT_EQ(receivers(), (std::vector<int>{77, 74, 71})) << "the alarm's own list, available ones, any type";
}

// The screens' windows in use and alarm maps decide which screen an alarm's
// linked channels go to and from which window: a free screen without alarms
// at once; else a full screen without alarms, then a screen with alarms and
// free windows (from its first free window), then a full screen with alarms
// (from window 0); the screens after the candidate are marked empty.
TEST_F(ProbeL15Test, ProbeScreenAllocationByWindowsInUseAndAlarms)
{
    LogInToWall();
    struct Case
    {
        const char* name;
        std::vector<tagCentreTvScreen> screens;
        int linked;
        int output;              // of the one message
        std::vector<int> windows; // filled by it
        std::vector<int> inUseAfterOthers; // -1: not checked
    };
    const Case cases[] = {
        {"free screen without alarms", {{9001, 0, 4, 2, {{1, 3}}}, {9001, 1, 4, 0, {}}}, 3, 1, {0, 1, 2}, {2, -1}},
        {"full without alarms before free with alarms", {{9001, 0, 4, 4, {}}, {9001, 1, 4, 2, {{1, 3}}}}, 1, 0, {0},
         {-1, 0}},
        {"free with alarms continues after its windows", {{9001, 0, 4, 2, {{1, 3}}}, {9001, 1, 4, 4, {{2, 3}}}}, 2, 0,
         {2, 3}, {4, 0}},
        {"every screen full with alarms", {{9001, 0, 4, 4, {{1, 3}}}, {9001, 1, 4, 4, {{2, 3}}}}, 2, 0, {0, 1},
         {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tagCentreRelation relation = RelationOf("D1", 0, 3, 3);
        for (int i = 0; i < c.linked; ++i) {
            tagCentreLinkedChannel linked;
            linked.window = i + 1;
            CopyAlarmText(linked.deviceId, "D1");
            linked.channel = 0;
            linked.channelId = 101;
            relation.channels.push_back(linked);
        }
        m_engine->relations = {relation};
        m_engine->hasTvWall = true;
        m_engine->tvScreens = c.screens;
        DorvanClearPostedRequests(m_context->m_dorvan);
        const std::vector<tagAlarmTvPlay> plays = m_dlg.StartAlarmTvWall(3, "D1", 0, 1, "2026-12-12 10:00:00");
        const std::vector<tagLogicMsg> posted = DorvanPostedRequests(m_context->m_dorvan);
        const std::vector<std::string> texts = DorvanPostedBlockTexts(m_context->m_dorvan);
        std::vector<std::string> messages;
        for (size_t i = 0; i < posted.size(); ++i)
            if (posted[i].code == DORVAN_TV_WALL_OPERATE)
                messages.push_back(texts[i]);
        ASSERT_EQ(messages.size(), 1u);
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].output, c.output);
        CTNLVMSOperate message;
        ASSERT_TRUE(message.Parse(messages[0].c_str())) << messages[0];
        std::vector<int> filled;
        for (int w = 0; w < kVmsOperateWindows; ++w)
            if (message.m_Windows[w] && message.m_Windows[w]->GetFirstChannel())
                filled.push_back(w);
        EXPECT_EQ(filled, c.windows) << messages[0];
        for (size_t s = 0; s < c.inUseAfterOthers.size(); ++s)
            if (c.inUseAfterOthers[s] >= 0)
                EXPECT_EQ(m_engine->tvScreens[s].inUse, c.inUseAfterOthers[s]) << "screen " << s;
        m_engine->tvScreens.clear();
    }
}

// The window's size alone places the grid, the detail text, its caption, the
// alarm video control and its tool strip; the extra heights are computed with
// division towards zero and the list height never falls below 0.
TEST_F(ProbeL15Test, ProbeLayoutFollowsTheWindowSize)
{
    struct Case
    {
        int w;
        int h;
        int b;
        int c;
    };
    const Case cases[] = {
        {1024, 768, 0, 1},
        {1024, 700, -67, 0},    // c negative: c = 0, b = h - 767
        {800, 768, -168, 169},  // b negative
        {1100, 900, 57, 76},
        {297, 768, -545, 546},  // (891 - 900) / 4 is -2 towards zero
        {1281, 1024, 192, 65},  // (3843 - 900) / 4 = 735
    };
    Show(1024, 768);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        m_dlg.SetWindowPos(nullptr, 0, 0, c.w, c.h, SWP_NOZORDER | SWP_NOACTIVATE);
        m_dlg.LayoutControls(c.w, c.h);
        EXPECT_EQ(m_dlg.m_extraDeviceHeight, c.b);
        EXPECT_EQ(m_dlg.m_extraListHeight, c.c);
        if (c.b + 513 <= 0 || c.w - 304 <= 0)
            continue;
        EXPECT_EQ(ClientRectOf(m_dlg, &m_dlg.m_deviceGrid), Place(290, 91, c.w - 304, c.b + 513));
        EXPECT_EQ(ClientRectOf(m_dlg, m_dlg.GetDlgItem(CAlarmDlg::kDetailTextId)),
                  Place(12, c.h - c.c - 188, 250, c.c + 172));
        EXPECT_EQ(ClientRectOf(m_dlg, m_dlg.GetDlgItem(1089)), Place(24, c.h - c.c - 209, 196, 16));
        EXPECT_EQ(ClientRectOf(m_dlg, &m_dlg.m_alarmVideo), Place(288, 68, c.w - 300, c.b + 543));
        EXPECT_EQ(ClientRectOf(m_dlg, m_dlg.m_relateTool.get()), Place(288 + (c.w - 658) / 2, c.b + 563, 358, 48));
        EXPECT_EQ(ClientRectOf(m_dlg, m_dlg.ButtonOfId(CAlarmDlg::kHideCommand)), Place(c.w - 182, 2, 57, 21));
        EXPECT_EQ(ClientRectOf(m_dlg, m_dlg.ButtonOfId(5067)), Place(c.w - 237, 66, 40, 23));
        EXPECT_EQ(ClientRectOf(m_dlg, m_dlg.ButtonOfId(5070)), Place(c.w - 83, 66, 39, 23));
        EXPECT_EQ(ClientRectOf(m_dlg, m_dlg.ButtonOfId(CAlarmDlg::kTilesOffCommand)), Place(c.w - 42, 66, 30, 23));
    }
}

// The list size (normal or enlarged) and the maximised state (W and H from
// the monitor rectangle) place the alarm list, the two confirm buttons and
// the eight kind filter buttons.
TEST_F(ProbeL15Test, ProbeInfoAreaFollowsTheListSizeAndTheMaximisedState)
{
    Show(1024, 768);
    struct Filter
    {
        UINT id;
        int x;
    };
    const Filter filters[] = {{1173, 287}, {1180, 346}, {1174, 405}, {1177, 464},
                              {1175, 523}, {1176, 582}, {1179, 641}, {1178, 701}};
    for (bool maximised : {false, true}) {
        if (maximised)
            m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kMaximiseCommand);
        ASSERT_EQ(m_dlg.m_isMaximised != FALSE, maximised);
        const CRect monitor(m_dlg.m_screenRect);
        const int W = maximised ? monitor.Width() : 1024;
        const int H = maximised ? monitor.Height() : 768;
        const int A = m_dlg.m_extraDeviceHeight;
        for (bool large : {true, false}) {
            SCOPED_TRACE(std::string(maximised ? "maximised " : "") + (large ? "enlarged" : "normal"));
            m_dlg.SendMessage(WM_COMMAND, large ? CAlarmDlg::kInfoLargeCommand : CAlarmDlg::kInfoNormalCommand);
            const int top = large ? 71 : A + 631;
            const int filterTop = large ? 80 : A + 640;
            if (large)
                EXPECT_EQ(ClientRectOf(m_dlg, &m_dlg.m_alarmList), Place(290, 99, W - 304, H - 115));
            else
                EXPECT_EQ(ClientRectOf(m_dlg, &m_dlg.m_alarmList),
                          Place(290, A + 659, W - 304, H - 16 - (A + 659)));
            EXPECT_EQ(ClientRectOf(m_dlg, m_dlg.ButtonOfId(CAlarmDlg::kConfirmCommand)), Place(W - 159, top, 74, 28));
            EXPECT_EQ(ClientRectOf(m_dlg, m_dlg.ButtonOfId(CAlarmDlg::kConfirmAllCommand)), Place(W - 85, top, 74, 28));
            const UINT bar = large ? CAlarmDlg::kInfoNormalCommand : CAlarmDlg::kInfoLargeCommand;
            EXPECT_EQ(ClientRectOf(m_dlg, m_dlg.ButtonOfId(bar)), Place(284, large ? 63 : A + 621, W - 291, 9));
            for (const Filter& f : filters)
                EXPECT_EQ(ClientRectOf(m_dlg, m_dlg.ButtonOfId(f.id)), Place(f.x, filterTop, 59, 19)) << f.id;
        }
    }
}


// The unit, channel and alarm type asked: with channel -1 and type -1 every
// entry of the unit; otherwise only the entries under that channel and type,
// 0 when a level is missing.
class ProbeL15IdmsTest : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        m_folder = std::make_unique<CTestFolder>("probe-idms");
        m_dlg.m_recordFile = std::make_unique<CAlarmRecordFile>(m_folder->Path().string(), L"127.0.0.1", L"admin");
        tagSimIDms unit;
        unit.id = "B1";
        unit.name = "Branch";
        unit.departmentId = 1;
        unit.channels = {{0, "ATM 1", "B1-0"}, {1, "ATM 2", "B1-1"}};
        DorvanWorld()->SetIDms(unit);
        Pump();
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
    void Report(int channel, int kind)
    {
        DorvanWorld()->StartAlarm({"B1", channel, kind});
        Pump();
        DorvanWorld()->EndAlarm({"B1", channel, kind});
        Pump();
    }
    std::unique_ptr<CTestFolder> m_folder;
};

TEST_F(ProbeL15IdmsTest, ProbeAlarmCountByUnitChannelAndType)
{
    Report(0, 101);
    Report(1, 101);
    Report(1, 204);
    struct Case
    {
        const char* unit;
        int channel;
        int type;
        int count;
    };
    const Case cases[] = {
        {"B1", -1, -1, 3}, {"B1", 1, 101, 1}, {"B1", 1, 204, 1}, {"B1", 0, 101, 1}, {"B1", 0, 204, 0},
        {"B1", -1, 101, 0}, {"B1", 1, -1, 0},  {"B2", -1, -1, 0}, {"B2", 1, 101, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_dlg.GetAlarmCount(c.unit, c.channel, c.type), c.count)
            << c.unit << " " << c.channel << " " << c.type;
}


// The information window: the alarm centre's place and size centre it
// (282 x 198, halves truncated towards zero); the channel and alarm type pick
// its rows and its title.
TEST_F(ProbeL15IdmsTest, ProbeInformationWindowPlaceRowsAndTitle)
{
    Report(1, 101);
    Report(1, 204);
    Report(0, 101);
    struct Case
    {
        CRect centre;
        int channel;
        int type;
        int rows;
        const wchar_t* channelName;
    };
    const Case cases[] = {
        {CRect(0, 0, 1024, 768), 1, 101, 1, L"ATM 2"},
        {CRect(100, 50, 1380, 1074), 1, 204, 1, L"ATM 2"},
        {CRect(300, 200, 501, 301), 0, 101, 1, L"ATM 1"}, // spare space negative and odd
        {CRect(0, 0, 1024, 768), 0, 204, 0, L"ATM 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        m_dlg.SetWindowPos(nullptr, c.centre.left, c.centre.top, c.centre.Width(), c.centre.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        m_dlg.ShowIdmsAlarmInfo("B1", c.channel, c.type);
        ASSERT_NE(m_dlg.m_idmsInfo, nullptr);
        CRect window;
        m_dlg.m_idmsInfo->GetWindowRect(&window);
        const int left = c.centre.left + (c.centre.Width() - 282) / 2;
        const int top = c.centre.top + (c.centre.Height() - 198) / 2;
        EXPECT_EQ(window, CRect(left, top, left + 282, top + 198));
        EXPECT_TRUE(m_dlg.m_idmsInfo->IsWindowVisible());
        EXPECT_EQ(m_dlg.m_idmsInfo->m_list.GetItemCount(), c.rows);
        CString title;
        m_dlg.m_idmsInfo->GetWindowText(title);
        EXPECT_EQ(title, CString(c.channelName) + L"-" + GetIDmsAlarmName(c.type));
    }
}

} // namespace
} // namespace alarmcentretest
