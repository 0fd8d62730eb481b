// The alarm engine at work with the device service: a task is started and
// arms its source at the module, the world raises an alarm on that source,
// the engine reports it and runs its linkage (preset, light, looping sound),
// and the world's end of the alarm ends the linkage and the sound.

#include "shell/tests/LoginFixture.h"

#include "alarm/engine/AlarmArming.h"
#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/tests/SteppedAlarmEngine.h"
#include "alarm/engine/AlarmEngineCodes.h"
#include "alarm/engine/RelateAlarmDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "core/events/WorkerReports.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Clock.h"
#include "platform/win/Sound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

using namespace kavo::test;

namespace {

std::mutex g_reportLock;
std::vector<std::pair<int, int>> g_reports;

// Keeps every report and hands it on to the event window as the program does.
void RecordReport(int code, const void* p1, int p2)
{
    {
        std::lock_guard<std::mutex> hold(g_reportLock);
        g_reports.emplace_back(code, p2);
    }
    AlarmEngineReport(code, p1, p2);
}

class AlarmEngineEndToEnd : public LoginFixture
{
protected:
    tagContextParts ContextParts() override
    {
        tagContextParts parts = LoginFixture::ContextParts();
        // The linkage editor finds its sources in the organisation.
        parts.createDirectory = &CreateOrganizationDirectory;
        parts.createAlarmEngine = [this](CCommonData&) -> std::unique_ptr<IAlarmEngineService> {
            return std::make_unique<CSteppedAlarmEngine>((m_folder.Path() / "Alarm").wstring() + L"/", &RecordReport);
        };
        return parts;
    }

    void SetUp() override
    {
        kavo::CClock::SetNowMs(1'800'000'000'000);
        LoginFixture::SetUp();
        WriteSkin();
        g_reports.clear();
        kavo::CSoundHook::StartRecording();
    }

    void TearDown() override
    {
        kavo::CSoundHook::StopRecording();
        LoginFixture::TearDown();
    }

    CAlarmEngine& Engine() { return dynamic_cast<CAlarmEngine&>(*m_context->GetAlarmEngine()); }

    // The module answers, the event window routes, the engine takes its turns.
    void Settle()
    {
        for (int i = 0; i < 4; ++i) {
            Answer();
            while (Engine().RunCycle()) {
            }
        }
    }

    void LogIn()
    {
        ASSERT_EQ(LogInThroughTheDialog(L"operator", L"operator"), IDOK);
        Settle();
        // The operator's organisation: the grants the request door asks.
        GetOrgDirectory(m_context)->Reload();
        std::lock_guard<std::mutex> hold(g_reportLock);
        g_reports.clear();
    }

    std::vector<int> Requests(int code)
    {
        std::vector<int> found;
        for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
            if (request.code == code)
                found.push_back(request.arg1);
        return found;
    }

    std::vector<std::pair<int, int>> Reports()
    {
        std::lock_guard<std::mutex> hold(g_reportLock);
        return g_reports;
    }

    kavo::CFrozenClock m_clock;
};

// Task 4 arms motion on Gate 2; its rule links sound and the map, and Gate 1
// with preset 2 and its light; the motion kind's global setting loops a sound
// until the device ends the alarm, and shows video and switches outputs by
// the same rule.
void GiveConfiguration(CAlarmEngine& engine)
{
    tagAlarmTask task;
    task.id = 4;
    std::wcscpy(task.name, L"Gate");
    tagAlarmParam source;
    source.id = 1;
    std::strcpy(source.devid, "D1");
    source.chlindex = 1;
    source.devtype = kSourceChannel;
    source.alarmtype = kArmMotion;
    task.channels.push_back(source);
    engine.SetTaskList({{4, task}});

    tagAlarmRelate rule;
    rule.id = 1;
    std::strcpy(rule.devid, "D1");
    rule.chlindex = 1;
    rule.devtype = kSourceChannel;
    rule.alarmtype = 3;
    rule.nparam2 = 0x1 | 0x4;
    tagRelateChannel linked;
    linked.id = 7;
    std::strcpy(linked.devid, "D1");
    linked.chlindex = 0;
    std::strcpy(linked.point, "2");
    linked.nparam2 = 0x1;
    rule.channels.push_back(linked);
    engine.SetRelationList({rule});

    tagAlarmGlobal motion;
    motion.alarmtype = 3;
    motion.actions = 0x1 | 0x2 | 0x4;
    motion.soundOptions = 0x10001;
    motion.soundDuration = 1;
    std::strcpy(motion.soundFile, "Sound/alarm.wav");
    motion.videoOptions = 0x1;
    motion.videoDuration = 1;
    motion.assistOptions = 0x1;
    motion.assistDuration = 1;
    engine.SetGlobalAlarmList({motion});
}

} // namespace

TEST_F(AlarmEngineEndToEnd, AScheduledAlarmOnAnArmedSourceRunsItsLinkageUntilTheDeviceEndsIt)
{
    DorvanWorld()->SetAlarmSchedule({{"D1", 1, 3, 10, 20, 0}});
    LogIn();
    GiveConfiguration(Engine());
    Engine().PostCommand(kCmdSwitchTask, 4, 1);
    Settle();
    char armed = 0;
    ASSERT_EQ(m_context->m_dorvan->GetAlarmState("D1", 1, 3, &armed, 1), 0);
    EXPECT_EQ(armed, 1) << "the task armed its source at the module";

    kavo::CClock::Advance(10000);
    Settle();
    const std::vector<std::pair<int, int>> raised = Reports();
    const std::vector<std::pair<int, int>> expected = {
        {DORVAN_TASK_MENU_CHECK, 1}, {DORVAN_ALARM_STATES_CHANGED, 0}, {DORVAN_ALARM_LINKAGE, 4},
        {DORVAN_ALARM_LINKAGE, 2},   {DORVAN_ENGINE_ALARM, 0}};
    EXPECT_EQ(raised, expected);
    EXPECT_EQ(Requests(DORVAN_PTZ_PRESET), (std::vector<int>{1}));
    EXPECT_EQ(Requests(DORVAN_SWITCH_OUTPUT), (std::vector<int>{1}));
    std::vector<kavo::tagSoundCall> calls = kavo::CSoundHook::Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].path, L"Sound/alarm.wav");
    EXPECT_EQ(calls[0].flags, 0x20009u);

    kavo::CClock::Advance(20000);
    Settle();
    calls = kavo::CSoundHook::Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[1].path.empty()) << "the sound stops when the alarm's linkage ends";
    EXPECT_EQ(Requests(DORVAN_SWITCH_OUTPUT), (std::vector<int>{1, 0}));
    EXPECT_TRUE(Engine().ActiveAlarms().empty());
}

// The alarm centre's linkage preview is an alarm shown only (valid 0): the
// linked camera's light goes on at the device like a real alarm's and off
// again 10 s later, together with the sound.
TEST_F(AlarmEngineEndToEnd, ALinkagePreviewLightsTheLinkedCameraForTenSeconds)
{
    LogIn();
    GiveConfiguration(Engine());
    tagAlarmCommand preview{};
    preview.type = kCmdAlarmEvent;
    preview.param1 = 3;
    preview.param2 = 1;
    std::strcpy(preview.deviceId, "D1");
    std::strcpy(preview.timeText, "2027-01-15 08:00:00");
    std::strcpy(preview.tag, "yuyan");
    preview.channel = 1;
    preview.valid = 0;
    preview.deviceClass = 1;
    m_context->PushAlarmEvent(preview);
    Settle();
    EXPECT_TRUE(DorvanChannelState(StandIn(*m_context), "D1", 0).light);
    ASSERT_EQ(kavo::CSoundHook::Calls().size(), 1u);

    kavo::CClock::Advance(9999);
    Settle();
    EXPECT_TRUE(DorvanChannelState(StandIn(*m_context), "D1", 0).light);
    kavo::CClock::Advance(1);
    Settle();
    EXPECT_FALSE(DorvanChannelState(StandIn(*m_context), "D1", 0).light);
    const std::vector<kavo::tagSoundCall> calls = kavo::CSoundHook::Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[1].path.empty());
}

// The operator makes the rule in the linkage editor: Gate 2's video loss
// pops up the alarm page and links Gate 1 with preset 5 and Gate 3; the
// video loss kind shows video and the pop-up. When the world's video loss on
// Gate 2 arrives, the engine asks for the preset and reports both channels.
TEST_F(AlarmEngineEndToEnd, ALinkageRuleMadeInTheEditorRunsWhenItsAlarmArrives)
{
    DorvanWorld()->SetAlarmSchedule({{"D1", 1, 1, 10, 20, 0}});
    LogIn();
    GetOrgDirectory(m_context)->Reload();
    CRelateAlarmDlg editor;
    ASSERT_TRUE(editor.Create(CRelateAlarmDlg::IDD, nullptr));
    editor.PrepareToShow();
    editor.ShowWindow(SW_SHOW);
    editor.EditRelationFor("D1", 1, 3, 1);
    ASSERT_EQ(editor.Rules().size(), 1u);
    editor.List().SetCellCheck(0, CRelateAlarmDlg::kColPage, TRUE);

    editor.OnCellButton(MAKEWPARAM(0, CRelateAlarmDlg::kColChannels), 0);
    CRelateChannelDlg& page = editor.ChannelPage();
    CRelateChlTreeDlg& picker = page.Picker();
    CFLDevice* gate = GetOrgDirectory(m_context)->FindDevice("D1");
    for (const auto& [row, channel] : {std::pair{0, 0}, std::pair{1, 2}}) {
        ASSERT_TRUE(picker.PickItem(picker.Tree().FindDeviceSubItem(channel, gate, 3)));
        page.SendMessage(WM_RELATE_CHANNEL_PICKED, static_cast<WPARAM>(row), 0);
    }
    page.List().FindCells(0)->control[CRelateChannelDlg::kColPreset]->SetWindowText(L"5");
    page.OnClickOK();
    editor.SaveRelations();

    tagAlarmTask task;
    task.id = 4;
    std::wcscpy(task.name, L"Gate");
    tagAlarmParam source;
    source.id = 1;
    std::strcpy(source.devid, "D1");
    source.chlindex = 1;
    source.devtype = kSourceChannel;
    source.alarmtype = kArmVideoLoss;
    task.channels.push_back(source);
    Engine().SetTaskList({{4, task}});
    tagAlarmGlobal loss;
    loss.alarmtype = 1;
    loss.actions = 0x2 | 0x8;
    loss.videoOptions = 0x1;
    loss.videoDuration = 1;
    loss.popupLimit = 4;
    Engine().SetGlobalAlarmList({loss});
    Engine().PostCommand(kCmdSwitchTask, 4, 1);
    Settle();
    {
        std::lock_guard<std::mutex> hold(g_reportLock);
        g_reports.clear();
    }
    DorvanClearPostedRequests(StandIn(*m_context));

    kavo::CClock::Advance(10000);
    Settle();
    int videos = 0;
    int popups = 0;
    for (const auto& [code, target] : Reports()) {
        videos += code == DORVAN_ALARM_LINKAGE && target == 2 ? 1 : 0;
        popups += code == DORVAN_ALARM_LINKAGE && target == 3 ? 1 : 0;
    }
    EXPECT_EQ(videos, 2);
    EXPECT_EQ(popups, 1);
    const std::vector<tagLogicMsg> presets = [this] {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
            if (request.code == DORVAN_PTZ_PRESET)
                found.push_back(request);
        return found;
    }();
    ASSERT_EQ(presets.size(), 1u);
    editor.DestroyWindow();
}
