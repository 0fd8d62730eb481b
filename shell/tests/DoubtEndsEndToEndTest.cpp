// What ends a use while the default operator's grants are in doubt (a
// change whose organisation fill failed), on the world that ships with the
// program: the PTZ panel's light switched off, his alarm's outputs switched
// off at the alarm's end, the alarm centre's release of the wall windows his
// alarm took and its confirmation of the alarm reach the platform and take
// effect there, under the grants last loaded. A light or an output switched
// on, and a new wall send, are refused until the organisation is loaded
// again.
//
// What his own request started his request ends whatever his grants say
// now: the light his alarm switched on goes off at its end after the
// platform took the camera. And an alarm that comes while his grants are in
// doubt keeps its wall linkage until they are loaded again: it goes then if
// they allow it, he is told if not, and nothing goes for an alarm he
// confirmed meanwhile.

#include "shell/tests/OperatorWorldFixture.h"

#include "alarm/centre/AlarmDlg.h"
#include "alarm/engine/AlarmXmlFile.h"
#include "core/base/SafeFileName.h"
#include "core/context/OrgFlags.h"
#include "core/events/FillRetry.h"
#include "core/events/MsgWnd.h"
#include "core/language/InitLanguage.h"
#include "core/roles/WindowSlots.h"
#include "liveview/BottomToolDlg.h"
#include "liveview/PTZControlDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "platform/testing/WinTest.h"
#include "platform/win/CodePage.h"
#include "platform/win/Cursor.h"
#include "res/resource.h"
#include "shell/LocalIPAddress.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace kavo::test;

namespace {

const tagSimAlarm kMotionOnGate{"2001", 0, 3};
constexpr int kChannelRule = 3;
constexpr int kActionOutputs = 0x4;
constexpr int kActionWall = 0x20;
constexpr int kLinkLight = 0x1;
// How long the outputs stay on: until the alarm ends, or for a number of seconds.
constexpr int kOutputsUntilTheEnd = 0x1;
constexpr int kOutputsForSeconds = 0x2;
const wchar_t kRefusedNotice[] =
    L"What was asked of a device you may not use now was refused; the program's log names it.";
const wchar_t kLinkageNotSent[] =
    L"An alarm's TV wall linkage held while your grants were in doubt was not sent; the program's log names it.";

class DoubtEndsEndToEnd : public OperatorWorldFixture
{
protected:
    // The operator's alarm configuration as the admin left it: motion on
    // Gate IPC 1 (2001) links Barrier IPC 2 (2002), whose light it switches
    // on (until the alarm ends unless told), and shows it on the first
    // screen of the control room's wall.
    void LeaveConfiguration(int outputOptions, int outputDuration)
    {
        tagAlarmRelate rule;
        rule.id = 1;
        std::strcpy(rule.devid, "2001");
        rule.devtype = kChannelRule;
        rule.alarmtype = kMotionOnGate.kind;
        tagRelateChannel linked;
        linked.id = 1;
        std::strcpy(linked.devid, "2002");
        linked.nparam2 = kLinkLight;
        rule.channels = {linked};
        tagAlarmGlobal motion;
        motion.alarmtype = kMotionOnGate.kind;
        motion.actions = kActionOutputs | kActionWall;
        motion.assistOptions = outputOptions;
        motion.assistDuration = outputDuration;
        tagAlarmGlobal wall;
        wall.alarmtype = -1;
        tagAlarmTvScreen first;
        first.devid = 9001;
        first.wndnum = 4;
        wall.screens = {first};
        CAlarmXmlFile document;
        document.SetLists({}, {}, {motion, wall}, {rule});
        ASSERT_NO_FATAL_FAILURE(LeaveAlarmConfiguration(document));
    }

    void LogInWithHisAlarmCentre(int outputOptions = kOutputsUntilTheEnd, int outputDuration = 1)
    {
        ASSERT_NO_FATAL_FAILURE(LeaveConfiguration(outputOptions, outputDuration));
        ASSERT_NO_FATAL_FAILURE(LogInAsTheOperator());
        m_panel.GetBottomBar()->SendMessage(WM_COMMAND, IDC_BAR_ALARM);
        ASSERT_NE(Centre(), nullptr);
        Settle();
    }

    CAlarmDlg* Centre() { return dynamic_cast<CAlarmDlg*>(m_context->GetWindow(SLOT_ALARM)); }

    // The platform takes Guard Room IPC 3 (2003) away, and the fill of the
    // organisation the change brings fails: his grants are in doubt.
    void PutHisGrantsInDoubt()
    {
        DorvanFailNextFill(StandIn(*m_context));
        TakeGrantAway("2003");
        ASSERT_TRUE(grantsInDoubt.load());
    }

    bool LightOn(const char* deviceId) { return DorvanChannelState(StandIn(*m_context), deviceId, 0).light; }

    void ConfirmTheAlarm()
    {
        Centre()->m_alarmList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        Centre()->SendMessage(WM_COMMAND, CAlarmDlg::kConfirmCommand);
        Settle();
    }
};

// The event window is made under the main window, as the program makes it:
// the door's notices are told through it, and its tick tries a failed fill
// again.
class HisLinkageEndToEnd : public DoubtEndsEndToEnd
{
protected:
    void SetUp() override
    {
        DoubtEndsEndToEnd::SetUp();
        m_context->CreateMsgWnd(&m_host);
        ASSERT_TRUE(m_context->m_msgWnd.GetSafeHwnd());
    }

    // The event window's tick once the failed fill's wait is over, and the
    // fill it starts waited out.
    void TryTheFillAgain()
    {
        kavo::CClock::Advance(CFillRetry::kFirstWaitMs);
        m_context->m_msgWnd.OnTimer(CMsgWnd::kDrainTimer);
        m_context->m_msgWnd.DrainQueue();
        Settle();
    }

    // The lines of the program's log since the last call that carry all the texts.
    static int CountLoggedWith(const std::vector<CString>& texts)
    {
        const std::vector<CString> lines = TakeLoggedLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const CString& line) {
            return std::all_of(texts.begin(), texts.end(), [&](const CString& text) { return line.Find(text) >= 0; });
        }));
    }
};

} // namespace

// He plays Gate IPC 1 and switches its light on from the PTZ panel; in the
// doubt he switches it off, and the camera's light goes off. Switched on
// again meanwhile, it stays off.
TEST_F(DoubtEndsEndToEnd, ThePtzPanelsLightSwitchedOffGoesOff)
{
    ASSERT_NO_FATAL_FAILURE(LogInAsTheOperator());
    ASSERT_NO_FATAL_FAILURE(OpenByDoubleClick("2001", 0));
    m_panel.SelectWnd(0);
    Click(m_panel.GetDlgItem(IDC_SIDE_PTZ_CONTROL)->GetSafeHwnd());
    CPTZControlDlg* ptz = m_panel.GetPtzControl();
    ASSERT_NE(ptz, nullptr);
    ASSERT_TRUE(ptz->AreControlsEnabled());
    Click(ptz->DockedSkin().m_btnTabAux.GetSafeHwnd());
    Click(ptz->PageButton(IDC_PTZ_LIGHT_ON).GetSafeHwnd());
    Settle();
    ASSERT_TRUE(LightOn("2001"));
    ASSERT_NO_FATAL_FAILURE(PutHisGrantsInDoubt());

    Click(ptz->PageButton(IDC_PTZ_LIGHT_OFF).GetSafeHwnd());
    Settle();
    EXPECT_FALSE(LightOn("2001"));
    Click(ptz->PageButton(IDC_PTZ_LIGHT_ON).GetSafeHwnd());
    Settle();
    EXPECT_FALSE(LightOn("2001")) << "a light switched on is something new";
}

// His alarm switched Barrier IPC 2's light on; the alarm ends in the doubt
// and the linkage's end switches it off. The alarm raised again meanwhile
// switches nothing on.
TEST_F(DoubtEndsEndToEnd, HisAlarmsOutputGoesOffAtTheAlarmsEnd)
{
    ASSERT_NO_FATAL_FAILURE(LogInWithHisAlarmCentre());
    DorvanWorld()->StartAlarm(kMotionOnGate);
    Settle();
    ASSERT_TRUE(LightOn("2002"));
    ASSERT_NO_FATAL_FAILURE(PutHisGrantsInDoubt());

    DorvanWorld()->EndAlarm(kMotionOnGate);
    Settle();
    EXPECT_FALSE(LightOn("2002"));
    DorvanWorld()->StartAlarm(kMotionOnGate);
    Settle();
    EXPECT_FALSE(LightOn("2002")) << "an output switched on is something new";
}

// His alarm put Barrier IPC 2 on the control room's first screen; in the
// doubt he confirms the alarm in his alarm centre: the release takes the
// camera off the screen and the confirmation clears the alarm on the
// platform. The alarm raised again meanwhile puts nothing on the wall.
TEST_F(DoubtEndsEndToEnd, HisAlarmsReleaseAndConfirmationGo)
{
    ASSERT_NO_FATAL_FAILURE(LogInWithHisAlarmCentre());
    DorvanWorld()->StartAlarm(kMotionOnGate);
    Settle();
    ASSERT_EQ(TolbexScreenContent("9001", 1), std::vector<std::string>{"2002:0"});
    ASSERT_EQ(Centre()->m_alarmList.GetItemCount(), 1);
    ASSERT_NO_FATAL_FAILURE(PutHisGrantsInDoubt());

    Centre()->m_alarmList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    Centre()->SendMessage(WM_COMMAND, CAlarmDlg::kConfirmCommand);
    Settle();
    EXPECT_TRUE(TolbexScreenContent("9001", 1).empty());
    EXPECT_FALSE(DorvanWorld()->IsAlarmActive(kMotionOnGate.sourceId, kMotionOnGate.channel, kMotionOnGate.kind))
        << "the confirmation cleared the alarm";
    DorvanWorld()->StartAlarm(kMotionOnGate);
    Settle();
    EXPECT_TRUE(TolbexScreenContent("9001", 1).empty()) << "a wall send is something new";
}

// His alarm switched Barrier IPC 2's light on for 5 s; the platform takes
// 2002 from him before they are over. At their end the linkage's timer
// switches the light off all the same: his alarm switched it on.
TEST_F(HisLinkageEndToEnd, TheLightHisAlarmSwitchedOnGoesOffAtItsEndThoughItsGrantWentBefore)
{
    ASSERT_NO_FATAL_FAILURE(LogInWithHisAlarmCentre(kOutputsForSeconds, 5));
    DorvanWorld()->StartAlarm(kMotionOnGate);
    Settle();
    ASSERT_TRUE(LightOn("2002"));
    TakeGrantAway("2002");
    ASSERT_FALSE(grantsInDoubt.load());
    TakeLoggedLines();

    kavo::CClock::Advance(4000);
    Settle();
    EXPECT_TRUE(LightOn("2002")) << "its 5 s are not over";
    kavo::CClock::Advance(1000);
    Settle();
    EXPECT_FALSE(LightOn("2002"));
    EXPECT_EQ(CountLoggedWith({L"DevStat_Change", L"DevId=2002"}), 0) << "nothing refused";
}

// The platform took 2002 from him before his alarm: its linkage switches no
// light of it on, nor off at the end (he never switched it on), and each
// refusal is in the program's log and told on the message bar.
TEST_F(HisLinkageEndToEnd, ALightOfACameraTakenBeforeHisAlarmIsRefusedOnAndOffAndHeIsTold)
{
    ASSERT_NO_FATAL_FAILURE(LogInWithHisAlarmCentre(kOutputsForSeconds, 5));
    TakeGrantAway("2002");
    TakeLoggedLines();

    DorvanWorld()->StartAlarm(kMotionOnGate);
    Settle();
    EXPECT_FALSE(LightOn("2002"));
    EXPECT_TRUE(BarTells(LangText(kRefusedNotice)));
    kavo::CClock::Advance(5000);
    Settle();
    EXPECT_FALSE(LightOn("2002"));
    EXPECT_EQ(CountLoggedWith({L"DevStat_Change", L"DevId=2002"}), 2) << "the switch on and the switch off";
}

// His alarm comes while his grants are in doubt: its wall linkage of
// Barrier IPC 2, his throughout, waits and goes to the control room's first
// screen once a try again loads the organisation. His confirmation then
// releases it.
TEST_F(HisLinkageEndToEnd, HisAlarmsWallLinkageOfACameraHisThroughoutGoesOnceTheFillComesBack)
{
    ASSERT_NO_FATAL_FAILURE(LogInWithHisAlarmCentre());
    ASSERT_NO_FATAL_FAILURE(PutHisGrantsInDoubt());
    DorvanWorld()->StartAlarm(kMotionOnGate);
    Settle();
    ASSERT_EQ(Centre()->m_alarmList.GetItemCount(), 1);
    EXPECT_TRUE(TolbexScreenContent("9001", 1).empty()) << "nothing new while in doubt";

    TryTheFillAgain();
    ASSERT_FALSE(grantsInDoubt.load());
    EXPECT_EQ(TolbexScreenContent("9001", 1), std::vector<std::string>{"2002:0"});
    ConfirmTheAlarm();
    EXPECT_TRUE(TolbexScreenContent("9001", 1).empty());
}

// The organisation that ends the doubt took 2002 as well: the linkage is
// not sent, and he is told once, on the message bar and in the program's log.
TEST_F(HisLinkageEndToEnd, HisAlarmsWallLinkageOfACameraTheNewOrganisationTookIsNotSentAndHeIsTold)
{
    ASSERT_NO_FATAL_FAILURE(LogInWithHisAlarmCentre());
    ASSERT_NO_FATAL_FAILURE(PutHisGrantsInDoubt());
    DorvanWorld()->StartAlarm(kMotionOnGate);
    Settle();
    TakeLoggedLines();

    TakeGrantAway("2002");
    ASSERT_FALSE(grantsInDoubt.load());
    EXPECT_TRUE(TolbexScreenContent("9001", 1).empty());
    EXPECT_TRUE(BarTells(LangText(kLinkageNotSent)));
    EXPECT_EQ(CountLoggedWith({L"Text=" + LangText(kLinkageNotSent)}), 1);
}

// He confirms his alarm in the doubt: its release passes, and the linkage
// it held goes with it. The try again sends nothing and tells nothing.
TEST_F(HisLinkageEndToEnd, TheWallLinkageOfAnAlarmHeConfirmedInTheDoubtIsNotSent)
{
    ASSERT_NO_FATAL_FAILURE(LogInWithHisAlarmCentre());
    ASSERT_NO_FATAL_FAILURE(PutHisGrantsInDoubt());
    DorvanWorld()->StartAlarm(kMotionOnGate);
    Settle();
    ConfirmTheAlarm();
    TakeLoggedLines();

    TryTheFillAgain();
    ASSERT_FALSE(grantsInDoubt.load());
    EXPECT_TRUE(TolbexScreenContent("9001", 1).empty());
    EXPECT_EQ(CountLoggedWith({L"Text=" + LangText(kLinkageNotSent)}), 0);
}
