// The alarm video panes as the operator works them: a failed pane result is
// shown in the pane, a click selects what plays in the device state list,
// the pane menu follows the pane and the main panel's talk, and a talk
// started from a pane keeps only that pane open at the end of the linkage.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "alarm/centre/AlarmTvWallRules.h"
#include "alarm/centre/AlarmVideoMenuRules.h"
#include "alarm/centre/RelateWndToolDlg.h"
#include "core/language/ResultNotice.h"
#include "core/roles/LiveViewTargets.h"
#include "organisation/tests/TreeTestWorld.h"
#include "organisation/state/DeviceState.h"
#include "res/resource.h"
#include "schemes/MonitorScheme.h"
#include "schemes/SchemeTask.h"
#include "tvwall/SendtoVMSDlg.h"
#include "tvwall/TNLVMSOperate.h"
#include "tvwall/TvWallHosts.h"
#include "tvwall/VmsChannelButton.h"
#include "tvwall/tests/WallPictureFile.h"
#include "platform/win/CodePage.h"
#include "platform/win/WinApp.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

namespace alarmcentretest {
namespace {

constexpr int kGetCurrentPane = 19;
constexpr int kSelectPane = 20;

// The main panel as the alarm video area reaches it: its talk record, the
// panes it was asked to talk to and the texts written into panes.
class CTalkPanel : public CWnd, public IManageDlgAlarmTarget, public IManageDlgTalkRecord, public IPaneTextTarget
{
public:
    void ShowSendToVmsDlg(int argument) override { vmsDialogs.push_back(argument); }
    int FindFreeWnd() override { return freeWnd; }
    // Records the pane and leaves talkState alone. A test that wants the talk to be running has to
    // set the state, device and channel afterwards, which lets it check the moment between the
    // request and the panel's report.
    void ToggleVoiceTalkOfWnd(int pane) override { toggled.push_back(pane); }
    // Each out pointer may be null, so a caller can ask for just the parts it needs. The state
    // itself is the return value.
    int GetTalkRecord(std::string* deviceId, int* channel, int* kind) override
    {
        if (deviceId)
            *deviceId = talkDevice;
        if (channel)
            *channel = talkChannel;
        if (kind)
            *kind = talkKind;
        return talkState;
    }
    // The text is copied into a CString, so the record stays valid once the caller's buffer is
    // gone.
    void ShowTextInWnd(int pane, LPCTSTR text) override { texts.emplace_back(pane, CString(text)); }

    // -1 answers that no window of the main view is free.
    int freeWnd = -1;
    std::vector<int> vmsDialogs;
    // The tests use 0 for no talk and 2 for a running one. The device and channel below may keep
    // old values while the state is 0.
    int talkState = 0;
    std::string talkDevice;
    int talkChannel = -1;
    int talkKind = 1;
    std::vector<int> toggled;
    std::vector<std::pair<int, CString>> texts;
};

class AlarmVideoPaneWindowTest : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        ASSERT_TRUE(m_panel.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        // The panel is registered once its window exists, and TearDown takes it out of the slot
        // before destroying that window, so a lookup in between never yields a panel without a
        // window.
        m_context->SetWindow(SLOT_MANAGE, &m_panel);
    }
    void TearDown() override
    {
        m_context->SetWindow(SLOT_MANAGE, nullptr);
        m_panel.DestroyWindow();
        AlarmCentreFixture::TearDown();
    }
    int Pane(int index) { return m_dlg.AlarmPaneHandle(index); }
    // The stand-in plays the channel in the pane.
    void Play(int index, const char* deviceId, int channel)
    {
        tagLogicMsg open = MakeLogicMsg(DORVAN_OPEN_VIDEO);
        open.SetInt(VideoField::kPriority, 8);
        open.SetInt(VideoField::kWindow, Pane(index));
        open.arg2 = channel;
        open.SetInt64(VideoField::kPriority64, 8);
        open.SetDeviceId(deviceId);
        m_context->SendLogicCommand(&open);
        DorvanRunPending(StandIn(*m_context));
        m_context->m_msgWnd.DrainQueue();
    }
    // The control takes the position of the pane, 0 for the first, and not the window key that
    // Pane returns.
    void SelectPane(int index) { m_dlg.m_alarmVideo.InvokeHelper(kSelectPane, {CMarletArg::I4(index)}); }
    // The area shows one alarm: motion of D1 channel 1, of a device.
    void ShowMotionAlarmOfD1()
    {
        tagAlarmVideoItem item;
        CopyAlarmText(item.deviceId, "D1");
        item.channel = 1;
        item.kind = 3;
        item.sourceClass = 1;
        // Link and LinkageEnded repeat this device and time text to refer to the same alarm, so a
        // change here has to be made there too.
        CopyAlarmText(item.timeText, "2026-01-01 10:00:00");
        m_dlg.m_alarmVideoItems.clear();
        m_dlg.m_alarmVideoItems.push_back(item);
    }

    // The device and channel fields name the alarm, D1 channel 1, while the linked ones name the
    // video shown in the pane. Link(1, "C9", 0) is therefore C9's video in the second pane on
    // behalf of D1's alarm.
    tagAlarmVideoLink Link(int index, const char* linkedId, int linkedChannel)
    {
        tagAlarmVideoLink link;
        CopyAlarmText(link.deviceId, "D1");
        link.channel = 1;
        link.kind = 3;
        CopyAlarmText(link.timeText, "2026-01-01 10:00:00");
        CopyAlarmText(link.linkedDeviceId, linkedId);
        link.linkedChannel = linkedChannel;
        link.pane = Pane(index);
        link.sourceClass = 1;
        return link;
    }
    void LinkageEnded(int origin)
    {
        tagLogicMsg event = MakeLogicMsg(DORVAN_ALARM_LINKAGE_TIMEOUT);
        event.SetInt(WorkerField::kFirst, 3);
        event.SetInt(WorkerField::kSecond, 2);
        event.SetInt(WorkerField::kThird, 1);
        // The origin decides whether a talked pane may survive: with 1 it stays open, with 2 it is
        // closed like the others.
        event.SetInt(WorkerField::kFourth, origin);
        event.SetInt64(WorkerField::kWide1, 1);
        event.SetDeviceId("D1");
        event.SetPathText("2026-01-01 10:00:00");
        // The event is handed straight to the dialog. The test that runs both origins pushes it
        // through the message window instead, which covers the delivery as well.
        m_dlg.OnAlarmLinkageEvent(event, true);
    }
    // Phase 0 marks a request to close a pane, phase 1 one to open it. The queue is read without
    // being emptied, so the result covers the whole test so far, in the order the requests were
    // made.
    std::vector<int> ClosedPanes()
    {
        std::vector<int> panes;
        for (const tagVideoRequest& job : GetVideoRequestQueue(m_context.get())->GetIncoming())
            if (job.phase == 0)
                panes.push_back(job.windowKey);
        return panes;
    }
    // The pane menu is the first submenu of the loaded menu, and items are found by command id, so
    // their position does not matter.
    CString MenuText(UINT id)
    {
        CString text;
        m_dlg.m_videoMenu.GetSubMenu(0)->GetMenuString(id, text, MF_BYCOMMAND);
        return text;
    }
    // For an id that is not in the menu GetMenuState returns -1, which has every bit set and so
    // reads as greyed here.
    bool Greyed(UINT id) { return (m_dlg.m_videoMenu.GetSubMenu(0)->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0; }

    CTalkPanel m_panel;
};

TEST_F(AlarmVideoPaneWindowTest, AFailedPaneResultIsShownInThePaneAndSuccessIsNot)
{
    tagLogicMsg result = MakeLogicMsg(DORVAN_OPEN_VIDEO);
    result.SetInt(VideoField::kEventPane, Pane(2));
    result.SetDeviceId("D1");
    m_dlg.ShowVideoWndMenuWithResult(result);
    EXPECT_TRUE(m_panel.texts.empty());
    // arg1 holds the result. The message as made counts as a success and wrote nothing; 3 counts
    // as a failure and puts one text into the pane named by kEventPane.
    result.arg1 = 3;
    m_dlg.ShowVideoWndMenuWithResult(result);
    ASSERT_EQ(m_panel.texts.size(), 1u);
    EXPECT_EQ(m_panel.texts[0].first, Pane(2));
    EXPECT_FALSE(m_panel.texts[0].second.IsEmpty());
}

TEST_F(AlarmVideoPaneWindowTest, AClickSelectsThePlayingDeviceInTheStateList)
{
    CDeviceState list;
    ASSERT_TRUE(list.Create(IDD_DEVICE_STATE, nullptr));
    // The list is filled first, so that the count of 0 after the first click speaks about the
    // selection and not about an empty list.
    list.ReloadDeviceList();
    Play(1, "C9", 0);
    SelectPane(0);
    // -600 is the standard OLE click event, DISPID_CLICK. It carries no pane, so the dialog works
    // with the one selected just before.
    m_dlg.OnAlarmVideoEvent(-600);
    EXPECT_EQ(list.GetList().GetSelectedCount(), 0u) << "an idle pane selects nothing";
    SelectPane(1);
    m_dlg.OnAlarmVideoEvent(-600);
    ASSERT_EQ(list.GetList().GetSelectedCount(), 1u);
    POSITION position = list.GetList().GetFirstSelectedItemPosition();
    const int row = list.GetList().GetNextSelectedItem(position);
    EXPECT_EQ(list.GetList().GetItemText(row, 0), CString(L"Lobby cam"));
    list.DestroyWindow();
}

TEST_F(AlarmVideoPaneWindowTest, APlayingPaneEnablesPlaybackAndTalkItems)
{
    CTreeTestApp app;
    // Right 6 is what the playback item depends on: with it item 32847 is enabled, and once the
    // rights are cleared the item is greyed while the talk item stays enabled.
    app.rights = {6};
    m_dlg.m_alarmVideoLinks = {Link(0, "D1", 0)};
    Play(0, "D1", 0);
    SelectPane(0);
    m_dlg.UpdateVideoWndMenu();
    EXPECT_FALSE(Greyed(32847)) << "a playing pane of a linked channel can go to playback";
    app.rights.clear();
    m_dlg.UpdateVideoWndMenu();
    EXPECT_TRUE(Greyed(32847)) << "not without the playback page's right";
    EXPECT_FALSE(Greyed(32821));
    EXPECT_EQ(MenuText(32821), CString(L"Start Talk"));
    m_panel.talkState = 2;
    // The talk's channel is still -1 while the pane plays channel 0 of D1. The item turns to Close
    // Talk all the same, so a record with the pane's device and channel -1 counts as this pane's
    // talk.
    m_panel.talkDevice = "D1";
    m_dlg.UpdateVideoWndMenu();
    EXPECT_EQ(MenuText(32821), CString(L"Close Talk"));
    // The tool strip's first button follows the same update as the menu, so the two show the same
    // talk state.
    EXPECT_TRUE(m_dlg.m_relateTool->m_skin.m_buttons[0].m_bChecked);
}

// The pane menu is made for the channel its pane plays: chosen once the work
// under the menu has run, its talk reaches the pane while the pane plays the
// same, and is dropped when an alarm's video took the pane meanwhile.
class AlarmPaneMenuTest : public AlarmVideoPaneWindowTest
{
protected:
    // Plays D1 channel 0 in the first pane, opens its menu and runs the given work while the menu
    // is up, before the talk item is returned as the choice. The work thus falls between the
    // moment the menu was made and the moment its choice is acted on.
    void ChooseTalkOnTheFirstPaneWhile(const std::function<void()>& work)
    {
        m_dlg.m_alarmVideoLinks = {Link(0, "D1", 0)};
        Play(0, "D1", 0);
        SelectPane(0);
        kavo::test::CScopedMenuAnswer answer([&](HMENU) {
            work();
            return CAlarmDlg::kVideoMenuTalk;
        });
        m_dlg.OnAlarmVideoEvent(1);
        // Messages still waiting are handled before the caller looks at what reached the panel.
        kavo::test::PumpEvents();
        // Without this check the test for a dropped talk could pass merely because no menu had
        // opened, as its list of toggled panes would be empty then too.
        ASSERT_EQ(answer.Menus().size(), 1u);
    }
};

TEST_F(AlarmPaneMenuTest, TalkReachesThePaneThatStillPlaysWhatTheMenuWasOpenedFor)
{
    ChooseTalkOnTheFirstPaneWhile([] {});
    EXPECT_EQ(m_panel.toggled, std::vector<int>{Pane(0)});
}

TEST_F(AlarmPaneMenuTest, TalkIsDroppedWhenAnotherChannelTookThePaneUnderTheMenu)
{
    ChooseTalkOnTheFirstPaneWhile([this] {
        // Both the playing channel and the link change to C9, so the pane is again a consistent
        // linked pane. What speaks against the talk is that the menu was opened for D1 channel 0.
        Play(0, "C9", 0);
        m_dlg.m_alarmVideoLinks = {Link(0, "C9", 0)};
    });
    EXPECT_TRUE(m_panel.toggled.empty());
}

TEST_F(AlarmVideoPaneWindowTest, TalkFromTheAreaKeepsOnlyTheTalkedPaneAndTellsTheEngine)
{
    Play(0, "D1", 0);
    Play(1, "C9", 0);
    m_dlg.m_alarmVideoLinks = {Link(0, "D1", 0), Link(1, "C9", 0)};
    ShowMotionAlarmOfD1();
    SelectPane(0);
    m_dlg.ToggleAlarmVideoTalk();
    EXPECT_EQ(m_panel.toggled, std::vector<int>{Pane(0)});
    // A hand-over reads as flag, device and channel. The flag is already 1 after the toggle, but
    // the panel reports no talk yet, so the device is empty and the channel is -1.
    EXPECT_EQ(m_engine->handOvers, std::vector<std::string>{"1::-1"}) << "the talk is being set up";
    // The panel reports its running talk.
    m_panel.talkState = 2;
    m_panel.talkDevice = "D1";
    m_panel.talkChannel = 0;
    // Updating the menu reads the panel's talk record again and passes it to the engine, which
    // turns "1::-1" into "1:D1:0".
    m_dlg.ShowVideoWndMenu();
    EXPECT_EQ(m_engine->handOvers.back(), "1:D1:0");

    LinkageEnded(1);
    EXPECT_EQ(ClosedPanes(), std::vector<int>{Pane(1)}) << "only the talked pane stays open";
    ASSERT_EQ(m_dlg.m_alarmVideoLinks.size(), 1u);
    EXPECT_EQ(m_dlg.m_alarmVideoLinks[0].pane, Pane(0));
    // The end of the linkage leaves the talk flag set, because the talked pane is still open. It
    // is CloseAlarmVideos below that resets it and clears the hand-over.
    EXPECT_EQ(m_dlg.m_talkFromAlarmVideo, 1);

    m_dlg.CloseAlarmVideos();
    EXPECT_EQ(m_dlg.m_talkFromAlarmVideo, 0);
    EXPECT_EQ(m_engine->handOvers.back().substr(0, 2), "0:") << "the hand-over is cleared at the end";
}

// The end of the linkage (1551 through the event window) keeps the pane
// talked to from the alarm video area only for an alarm that is not a
// replayed last alarm (origin 2).
TEST_F(AlarmVideoPaneWindowTest, TheTalkedPaneStaysAtTheEndUnlessTheAlarmIsAReplay)
{
    struct Case
    {
        int origin;
        std::vector<int> closed;
        size_t kept;
    };
    // Both cases link panes 0 and 1 and talk in pane 0. Origin 1 closes pane 1 and keeps one link;
    // origin 2 closes both and keeps none.
    const Case cases[] = {{1, {Pane(1)}, 1u}, {2, {Pane(0), Pane(1)}, 0u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin);
        // The queue keeps the requests of the previous case, so the closes are counted from this
        // size onwards.
        const size_t before = GetVideoRequestQueue(m_context.get())->GetIncoming().size();
        m_dlg.m_alarmVideoLinks = {Link(0, "D1", 0), Link(1, "C9", 0)};
        ShowMotionAlarmOfD1();
        SelectPane(0);
        m_dlg.ToggleAlarmVideoTalk();
        m_panel.talkState = 2;
        m_panel.talkDevice = "D1";
        m_panel.talkChannel = 0;

        tagLogicMsg event = MakeLogicMsg(DORVAN_ALARM_LINKAGE_TIMEOUT);
        event.SetInt(WorkerField::kFirst, 3);
        event.SetInt(WorkerField::kSecond, 2);
        event.SetInt(WorkerField::kThird, 1);
        event.SetInt(WorkerField::kFourth, c.origin);
        event.SetInt64(WorkerField::kWide1, 1);
        event.SetDeviceId("D1");
        event.SetPathText("2026-01-01 10:00:00");
        m_context->m_msgWnd.PushMessage(&event);
        m_context->m_msgWnd.DrainQueue();

        std::vector<int> closed;
        const std::vector<tagVideoRequest> jobs = GetVideoRequestQueue(m_context.get())->GetIncoming();
        for (size_t index = before; index < jobs.size(); ++index)
            if (jobs[index].phase == 0)
                closed.push_back(jobs[index].windowKey);
        EXPECT_EQ(closed, c.closed);
        EXPECT_EQ(m_dlg.m_alarmVideoLinks.size(), c.kept);
        // Talk flag and panel state go back to no talk, so that the toggle in the next case starts
        // a talk again instead of meeting the old one.
        m_dlg.CloseAlarmVideos();
        m_panel.talkState = 0;
    }
}

TEST_F(AlarmVideoPaneWindowTest, TheStripsTalkMainAndVmsButtonsReachTheMainPanel)
{
    Play(0, "D1", 0);
    m_dlg.m_alarmVideoLinks = {Link(0, "D1", 0), Link(1, "C9", 0)};
    SelectPane(0);
    const auto press = [this](UINT id) { m_dlg.m_relateTool->SendMessage(WM_COMMAND, id); };
    press(CRelateWndToolDlg::kTalkId);
    EXPECT_EQ(m_panel.toggled, std::vector<int>{Pane(0)});
    press(CRelateWndToolDlg::kVmsId);
    EXPECT_EQ(m_panel.vmsDialogs, std::vector<int>{0});

    // Main: each linked video goes to a free window of the main view.
    DorvanClearPostedRequests(StandIn(*m_context));
    m_panel.freeWnd = 6;
    press(CRelateWndToolDlg::kMainId);
    std::vector<tagLogicMsg> opened;
    for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
        if (request.code == DORVAN_OPEN_VIDEO)
            opened.push_back(request);
    ASSERT_FALSE(opened.empty());
    // arg1 is the free window the panel offered and arg2 the linked channel, here D1's channel 0
    // from the first link.
    EXPECT_EQ(opened[0].arg1, 6);
    EXPECT_EQ(opened[0].arg2, 0);
    EXPECT_EQ(opened[0].GetDeviceId(), "D1");

    // No free window for the second entry: the sending ends there.
    const auto sent = [this] {
        size_t count = 0;
        for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
            count += request.code == DORVAN_OPEN_VIDEO ? 1 : 0;
        return count;
    };
    ASSERT_EQ(sent(), 1u) << "the second entry waits 100 ms";
    // The second entry comes due after 100 ms and finds no free window, which ends the sending.
    // Window 7 becoming free later does not resume it, so after another 100 ms the count is still
    // 1.
    m_panel.freeWnd = -1;
    m_timers.Advance(100);
    m_panel.freeWnd = 7;
    m_timers.Advance(100);
    EXPECT_EQ(sent(), 1u);
}

TEST_F(AlarmVideoPaneWindowTest, ATalkEndedElsewhereIsTheEnginesTalkAtOnce)
{
    Play(0, "D1", 0);
    SelectPane(0);
    m_dlg.ToggleAlarmVideoTalk();
    m_panel.talkState = 2;
    m_panel.talkDevice = "D1";
    m_panel.talkChannel = 0;
    m_dlg.ShowVideoWndMenu();
    ASSERT_EQ(m_engine->handOvers.back(), "1:D1:0");
    // The live view closes the talk itself, or talks to another channel.
    m_panel.talkState = 0;
    m_dlg.ShowVideoWndMenu();
    EXPECT_EQ(m_engine->handOvers.back(), "1::-1") << "no talk holds the alarm's video any more";
    m_panel.talkState = 2;
    m_panel.talkDevice = "C9";
    // talkChannel is still 0 from the first talk, hence "1:C9:0".
    m_dlg.ShowVideoWndMenu();
    EXPECT_EQ(m_engine->handOvers.back(), "1:C9:0");
}

TEST_F(AlarmVideoPaneWindowTest, APlayingPaneRefusesALinkedVideoAndAnIdlePaneTakesIt)
{
    // What the operator watches in pane 2.
    Play(1, "C9", 0);
    // The fourth argument is a pane number counted from 1. Number 2 means Pane(1), which already
    // plays C9, so that video is refused, while numbers 1 and 3 go to Pane(0) and Pane(2).
    RouteLinkedVideo("D1", 1, 3, 1, "D1", 0);
    RouteLinkedVideo("D1", 1, 3, 2, "D1", 1);
    RouteLinkedVideo("D1", 1, 3, 3, "C9", 0);
    std::vector<int> opened;
    for (const tagVideoRequest& job : GetVideoRequestQueue(m_context.get())->GetIncoming())
        if (job.phase == 1)
            opened.push_back(job.windowKey);
    EXPECT_EQ(opened, (std::vector<int>{Pane(0), Pane(2)}));
    // The refused video leaves no link behind either, so the entry for the third pane follows
    // directly after the first.
    ASSERT_EQ(m_dlg.m_alarmVideoLinks.size(), 2u);
    EXPECT_EQ(m_dlg.m_alarmVideoLinks[1].pane, Pane(2));
}

TEST_F(AlarmVideoPaneWindowTest, AReplayedAlarmClosesEvenTheTalkedPane)
{
    Play(0, "D1", 0);
    m_dlg.m_alarmVideoLinks = {Link(0, "D1", 0)};
    SelectPane(0);
    m_dlg.ToggleAlarmVideoTalk();
    m_panel.talkState = 2;
    m_panel.talkDevice = "D1";
    m_panel.talkChannel = 0;
    LinkageEnded(2);
    EXPECT_EQ(ClosedPanes(), std::vector<int>{Pane(0)});
    EXPECT_TRUE(m_dlg.m_alarmVideoLinks.empty());
    // The hand-over is cleared by the linkage end itself here. With origin 1 it remains until
    // CloseAlarmVideos is called.
    EXPECT_EQ(m_engine->handOvers.back().substr(0, 2), "0:");
}

// The send-to-VMS dialog asks the alarm centre, found in the window table,
// for the channels its panes play: one task "sendtomatrix" whose windows
// carry them, by the scope and method chosen.
TEST_F(AlarmVideoPaneWindowTest, TheSendSetCarriesThePlayingPanesByScope)
{
    auto* source = dynamic_cast<IAlarmSendSetSource*>(m_context->GetWindow(SLOT_ALARM));
    ASSERT_NE(source, nullptr);
    {
        CMonitorScheme scheme;
        // The task is created even though the call answers -1, with a window for each of the four
        // panes. Once something plays, the same scope makes windows for the playing panes alone.
        EXPECT_EQ(source->SendToMatrix(scheme, kSendScopeShown, 0), -1) << "nothing plays";
        ASSERT_NE(scheme.FindTask("sendtomatrix"), nullptr);
        EXPECT_EQ(scheme.FindTask("sendtomatrix")->windows, 4) << "one window for each pane shown";
    }
    // The panes are filled in the order 0, 3, 2, so the expected lists below show that the task
    // follows pane order and not the order of opening.
    Play(0, "D1", 1);
    Play(3, "C9", 0);
    Play(2, "D1", 0);
    // Writes each window as device:channel#id, or "-" for a window without a channel. D1's channel
    // 1 with id 102 becomes "D1:1#102".
    const auto channels = [](CSchemeTask* task) {
        std::vector<std::string> texts;
        for (int w = 0; w < task->windows; ++w) {
            XMLChannel* channel = task->m_Windows[w]->GetFirstChannel();
            texts.push_back(channel ? std::string(channel->deviceId) + ":" + std::to_string(channel->no) + "#" +
                                          std::to_string(channel->id)
                                    : std::string("-"));
        }
        return texts;
    };
    {
        CMonitorScheme scheme;
        ASSERT_EQ(source->SendToMatrix(scheme, kSendScopeShown, 0), 1);
        CSchemeTask* task = scheme.FindTask("sendtomatrix");
        ASSERT_NE(task, nullptr);
        // Pane 1 is idle and gets no window, so the three playing panes move together.
        EXPECT_EQ(channels(task), (std::vector<std::string>{"D1:1#102", "D1:0#101", "C9:0#0"}));
        XMLChannel* first = task->m_Windows[0]->GetFirstChannel();
        EXPECT_EQ(first->subStream, 0);
        EXPECT_EQ(first->timeSpan, 10);
        EXPECT_EQ(first->presetPos, -1);
    }
    {
        CMonitorScheme scheme;
        ASSERT_EQ(source->SendToMatrix(scheme, kSendScopeAll, 0), 1);
        CSchemeTask* task = scheme.FindTask("sendtomatrix");
        ASSERT_NE(task, nullptr);
        // With this scope the idle pane 1 keeps an empty window, so that a window's index equals
        // its pane's position.
        EXPECT_EQ(channels(task), (std::vector<std::string>{"D1:1#102", "-", "D1:0#101", "C9:0#0"}))
            << "every pane keeps its window";
    }
    {
        SelectPane(2);
        CMonitorScheme scheme;
        ASSERT_EQ(source->SendToMatrix(scheme, kSendScopeCurrent, kSendMethodAccede), 1);
        CSchemeTask* task = scheme.FindTask("sendtomatrix");
        ASSERT_NE(task, nullptr);
        // The selected pane 2 lands in window 2, with empty windows before it to keep its
        // position. Pane 3 plays as well but is left out.
        EXPECT_EQ(channels(task), (std::vector<std::string>{"-", "-", "D1:0#101"}));
    }
}

// Each window of the send set carries its device's vendor code; a vendor
// outside the table writes none.
TEST_F(AlarmVideoPaneWindowTest, TheSendSetCarriesEachDevicesVendorCode)
{
    for (auto [id, vendor] : {std::pair{"D1", "hik"}, std::pair{"C9", "acme"}}) {
        tagSimDevice device = *m_world->FindDevice(id);
        device.manufacturer = vendor;
        m_world->SetDevice(device);
    }
    DorvanRunPending(StandIn(*m_context));
    m_context->m_msgWnd.DrainQueue();
    // The directory is reloaded after the changed devices have been announced, so that the vendors
    // are in it before the send set is built.
    GetOrgDirectory(m_context.get())->Reload();
    Play(0, "D1", 1);
    Play(1, "C9", 0);
    auto* source = dynamic_cast<IAlarmSendSetSource*>(m_context->GetWindow(SLOT_ALARM));
    ASSERT_NE(source, nullptr);
    CMonitorScheme scheme;
    ASSERT_EQ(source->SendToMatrix(scheme, kSendScopeShown, 0), 1);
    CSchemeTask* task = scheme.FindTask("sendtomatrix");
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(task->windows, 2);
    std::vector<int> codes;
    for (int w = 0; w < task->windows; ++w)
        if (XMLChannel* channel = task->m_Windows[w]->GetFirstChannel())
            codes.push_back(channel->devType);
    // The vendor "hik" gives 2. The vendor "acme" is not in the table, so the field stays at 0.
    EXPECT_EQ(codes, (std::vector<int>{2, 0}));
}

// The application's TV-wall side: the folder the wall picture is kept in.
class CWallApp : public CWinApp, public ITvWallApp
{
public:
    CMonitorScheme& GetVmsScheme() override { return scheme; }
    int SaveVmsScheme(CMonitorScheme&) override { return 0; }
    bool IsVmsLoaded() const override { return true; }
    void LoadVmsSchemes() override {}
    CString GetVmsFolder() const override { return folder; }
    CVmsSchemeStore& GetVmsStore() override { return store; }
    CString GetVmsListPath() const override { return CString(); }
    CMonitorScheme scheme;
    CString folder;
    CVmsSchemeStore store;
};

// The live view as the send dialog reaches it: its TV-wall list, one wall
// of one screen on VMS 9001; it is never asked for its own windows here.
class CLiveSendSource : public ITvWallSendSource
{
public:
    // Answers at once by filling the dialog's wall list. The dialog pointer is not owned and has
    // to be set before the dialog asks, otherwise the request does nothing.
    void GetVmsList(int) override
    {
        if (dialog)
            dialog->GetTvWallWnd().SetTvWalls(walls, "http://a", "http://b");
    }
    void SetTvWallListViewer(int) override {}
    int FillSendTask(CMonitorScheme&, int, int*, int) override
    {
        // Counted so that the test can show that a send from the alarm centre does not ask the
        // live view for its windows.
        ++asked;
        return 0;
    }
    void SetTvWallTargets(const std::vector<TvWallScreen>&, int, int) override {}
    CWnd* GetCentreWindow() override { return nullptr; }
    int FindVmsServer(const char*, int) const override { return 1; }
    CSendtoVMSDlg* dialog = nullptr;
    TvWallMap walls;
    int asked = 0;
};

// The send dialog opened from the alarm centre: its Send asks the alarm
// centre found in the window table for the channels its panes play, and
// the wall's server is told to show them.
TEST_F(AlarmVideoPaneWindowTest, TheSendDialogsSendPutsTheAlarmPanesOnTheWall)
{
    // The wall's server has to be in the organisation directory before sending, so it is added to
    // the simulated world and the directory is reloaded.
    tagSimServer vms{"9001", "Wall VMS", "VMS", "10.0.0.9", 9100, 1, true, {}, {}};
    vms.tvWalls.push_back({1, "Main", {{1, "Left"}}, "", 0, 0, 1});
    DorvanWorld()->SetServer(vms);
    DorvanRunPending(StandIn(*m_context));
    m_context->m_msgWnd.DrainQueue();
    GetOrgDirectory(m_context.get())->Reload();
    Play(0, "D1", 1);
    Play(2, "C9", 0);

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kavo-alarm-sendvms";
    std::filesystem::create_directories(folder);
    WritePicture(folder / "alarmwall.bmp");
    CWallApp app;
    app.folder = CString((folder.wstring() + L"/").c_str());
    CLiveSendSource live;
    TvWallRecord& wall = live.walls[5];
    // The picture name matches the file written above, in the folder the application object
    // returns.
    kavo::CopyNarrowToField(wall.pic, sizeof wall.pic, "alarmwall.bmp");
    kavo::CopyNarrowToField(wall.title, sizeof wall.title, "Main");
    TvWallScreen& screen = wall.screens[1];
    kavo::CopyNarrowToField(screen.sid, sizeof screen.sid, "9001");
    screen.index = 0;
    screen.width = 10;
    screen.height = 20;
    screen.name = L"Left";
    CSendtoVMSDlg dialog(&live);
    // Set before Create, so that a request for the wall list made while the dialog is being built
    // or reloaded can already be answered.
    live.dialog = &dialog;
    ASSERT_TRUE(dialog.Create(CSendtoVMSDlg::IDD, nullptr));
    dialog.ReloadModelsAndWalls(CSendtoVMSDlg::ORIGIN_ALARM_CENTRE);
    CVmsChannelButton* left = dialog.GetTvWallWnd().GetTvWalls().at(5).screens.at(1).button;
    ASSERT_NE(left, nullptr);
    // Pressing and releasing the screen's button picks it as the place to send to. The keys 5 and
    // 1 used to find the button are those under which the wall and screen were stored above.
    left->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    left->SendMessage(WM_LBUTTONUP, 0, 0);
    // The scope is set to the panes shown and the method to replacing, one from each radio group.
    dialog.CheckRadioButton(IDC_SEND_VMS_CUR_WND, IDC_SEND_VMS_ALL_WND, IDC_SEND_VMS_SHOW_WND);
    dialog.CheckRadioButton(IDC_SEND_VMS_REPLACE, IDC_SEND_VMS_SYNCHRO, IDC_SEND_VMS_REPLACE);
    DorvanClearPostedRequests(StandIn(*m_context));

    kavo::test::Click(dialog.GetDlgItem(IDC_SEND_VMS_OK)->GetSafeHwnd());

    EXPECT_EQ(live.asked, 0) << "the live view's windows are not what is sent";
    EXPECT_TRUE(m_boxes.MessageBoxes().empty());
    const std::vector<tagLogicMsg> posted = DorvanPostedRequests(StandIn(*m_context));
    const std::vector<std::string> texts = DorvanPostedBlockTexts(StandIn(*m_context));
    std::vector<std::string> operations;
    // The two lists run in parallel: texts[i] is the block sent with posted[i].
    for (size_t i = 0; i < posted.size(); ++i)
        if (posted[i].code == DORVAN_TV_WALL_OPERATE)
            operations.push_back(texts[i]);
    ASSERT_EQ(operations.size(), 1u);
    CTNLVMSOperate operation;
    ASSERT_TRUE(operation.Parse(operations[0].c_str()));
    ASSERT_EQ(operation.WindowNum, 2) << "the two playing panes, in pane order";
    XMLProtocalChannel* first = operation.m_Windows[0]->GetFirstChannel();
    XMLProtocalChannel* second = operation.m_Windows[1]->GetFirstChannel();
    ASSERT_TRUE(first && second);
    EXPECT_STREQ(first->deviceId, "D1");
    EXPECT_EQ(first->id, 102);
    EXPECT_STREQ(second->deviceId, "C9");
    EXPECT_FALSE(dialog.IsWindowVisible()) << "the dialog closes after sending";
    // Sending only hides the dialog; its window still exists and is destroyed before the objects
    // it uses go out of scope.
    dialog.DestroyWindow();
    std::filesystem::remove_all(folder);
}

TEST(AlarmVideoMenuRules, TalkItemFollowsTheRightAndTheMainPanelsTalk)
{
    struct Case
    {
        bool idle;
        bool found;
        bool canTalk;
        AlarmPaneTalk talk;
        const wchar_t* text;
        bool enabled;
        bool pressed;
    };
    // Close Talk needs the full set {2, true, 1}; {2, false, 1} and {2, true, 0} both leave an
    // enabled Start Talk. State 1 greys the item while the connection is made. Without the right
    // to talk the item stays greyed even during a running talk, as the second row shows.
    const Case cases[] = {
        {true, false, false, {}, L"Start Talk", false, false},
        {false, true, false, {2, true, 1}, L"Start Talk", false, false},
        {false, true, true, {}, L"Start Talk", true, false},
        {false, true, true, {1, false, 1}, L"VoiceTalkConning", false, false},
        {false, true, true, {2, true, 1}, L"Close Talk", true, true},
        {false, true, true, {2, false, 1}, L"Start Talk", true, false},
        {false, true, true, {2, true, 0}, L"Start Talk", true, false},
    };
    for (const Case& c : cases) {
        // Each row runs with and without the playback right, which shows that the talk item does
        // not depend on it. Playback needs a pane that is not idle as well as the right, so the
        // first row expects false both times.
        for (const bool mayPlayBack : {false, true}) {
            const AlarmVideoMenuState menu = AlarmVideoMenuFor(c.idle, c.found, c.canTalk, c.talk, mayPlayBack);
            EXPECT_STREQ(menu.talkText, c.text);
            EXPECT_EQ(menu.talkEnabled, c.enabled) << c.text;
            EXPECT_EQ(menu.talkPressed, c.pressed) << c.text;
            EXPECT_EQ(menu.playbackEnabled, !c.idle && mayPlayBack) << "only what the item's opener acts on";
        }
    }
}

} // namespace
} // namespace alarmcentretest
