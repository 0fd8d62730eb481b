// Probes of the "sendtomatrix" task the alarm centre fills from its alarm
// video panes for the send-to-VMS dialog, read from its stated behaviour.

#include "AlarmCentreFixture.h"

#include "platform/dorvan/LogicCodes.h"
#include "platform/marlet/MarletCtrl.h"
#include "schemes/MonitorScheme.h"
#include "schemes/SchemeTask.h"
#include "schemes/SchemeWindow.h"
#include "schemes/XMLChannel.h"

#include <string>

namespace alarmcentretest {
namespace {

// Plays channels in chosen alarm panes, lets the dialog write them into a scheme's "sendtomatrix"
// task and reads the task's windows back. The second argument of SendToMatrix picks the panes: 0
// the current one, 1 the shown ones that play, 2 all of them. The third matters for the current
// pane, where 0 replaces and 1 keeps the pane's position. The answer is 1 when something was sent
// and -1 when nothing was playing.
constexpr int kSelectPaneId = 20;
constexpr int kOnePaneEnlargedId = 17;

class ProbeAlarmSendSet : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        std::shared_ptr<CSimWorld> world = DorvanWorld();
        // This is a copy of the simulated device, so the new manufacturer takes effect only
        // through SetDevice.
        tagSimDevice dvr = *world->FindDevice("D1");
        dvr.manufacturer = "dahua";
        world->SetDevice(dvr);
        tagSimDevice camera;
        camera.id = "5005";
        camera.name = "Roof cam";
        camera.type = "IPC";
        camera.manufacturer = "hik";
        camera.departmentId = 1;
        camera.channels = {{0, "Roof", 905, "2"}};
        world->SetDevice(camera);
        DorvanRunPending(m_context->m_dorvan);
        m_context->m_msgWnd.DrainQueue();
        // The directory is reloaded after the pending device events have run, so that it is read
        // with the added camera in place, and the view is reset after that.
        GetOrgDirectory(m_context.get())->Reload();
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }

    void Play(int pane, const char* deviceId, int channel)
    {
        tagLogicMsg open = MakeLogicMsg(DORVAN_OPEN_VIDEO);
        open.SetInt(VideoField::kPriority, 8);
        // The stream is tied to its pane by the pane's window handle, so the dialog must already
        // have its panes when Play is called.
        open.SetInt(VideoField::kWindow, m_dlg.AlarmPaneHandle(pane));
        open.arg2 = channel;
        open.SetInt64(VideoField::kPriority64, 8);
        open.SetDeviceId(deviceId);
        m_context->SendLogicCommand(&open);
        // The open request is completed first and its messages are handled next; only then does
        // the dialog know that the pane is playing.
        DorvanRunPending(m_context->m_dorvan);
        m_context->m_msgWnd.DrainQueue();
    }

    void SelectPane(int pane) { m_dlg.m_alarmVideo.InvokeHelper(kSelectPaneId, {CMarletArg::I4(pane)}); }

    static CSchemeTask* Task(CMonitorScheme& scheme) { return scheme.FindTask("sendtomatrix"); }

    // "deviceId:no" of a window's first channel, "" when it has none.
    static std::string WindowChannel(CSchemeTask* task, int window)
    {
        // A missing task, a window number past the slots, an unused slot and a window without a
        // channel all read as "", so a test that cares whether the task exists must check that
        // separately.
        if (!task || window >= kSchemeWindowSlots || !task->m_Windows[window])
            return "";
        XMLChannel* channel = task->m_Windows[window]->GetFirstChannel();
        return channel ? std::string(channel->deviceId) + ":" + std::to_string(channel->no) : "";
    }
};

TEST_F(ProbeAlarmSendSet, ShownPanesThatPlayFillTheTaskInPaneOrder)
{
    Play(0, "D1", 1);
    Play(3, "5005", 0);
    CMonitorScheme scheme;

    EXPECT_EQ(m_dlg.SendToMatrix(scheme, 1, 0), 1);

    CSchemeTask* task = Task(scheme);
    ASSERT_NE(task, nullptr);
    // Panes 1 and 2 are silent and leave no gap: pane 0 becomes window 0 and pane 3 becomes window
    // 1.
    EXPECT_EQ(task->windows, 2);
    EXPECT_EQ(WindowChannel(task, 0), "D1:1");
    EXPECT_EQ(WindowChannel(task, 1), "5005:0");
    XMLChannel* dvr = task->m_Windows[0]->GetFirstChannel();
    EXPECT_EQ(dvr->id, 102);
    EXPECT_EQ(dvr->subStream, 0);
    EXPECT_EQ(dvr->timeSpan, 10);
    EXPECT_EQ(dvr->presetPos, -1);
    EXPECT_EQ(dvr->devType, 1);
    XMLChannel* camera = task->m_Windows[1]->GetFirstChannel();
    // The camera's channel record holds 905, but the expected id is 5005, taken from the device
    // id.
    EXPECT_EQ(camera->id, 5005) << "an IPC device's id read as a number";
    EXPECT_EQ(camera->devType, 2);
}

TEST_F(ProbeAlarmSendSet, TheCurrentPaneWithAccedeRoundKeepsItsPlaceInTheTask)
{
    Play(2, "D1", 0);
    SelectPane(2);
    CMonitorScheme scheme;

    EXPECT_EQ(m_dlg.SendToMatrix(scheme, 0, 1), 1);

    CSchemeTask* task = Task(scheme);
    ASSERT_NE(task, nullptr);
    // Pane 2 keeps its number, so the task needs windows 0 to 2, which makes three, with the first
    // two empty.
    EXPECT_EQ(task->windows, 3);
    EXPECT_EQ(WindowChannel(task, 2), "D1:0");
    EXPECT_EQ(WindowChannel(task, 0), "");
    EXPECT_EQ(WindowChannel(task, 1), "");
}

TEST_F(ProbeAlarmSendSet, TheCurrentPaneWithReplaceGoesToTheOnlyWindow)
{
    Play(2, "D1", 0);
    SelectPane(2);
    CMonitorScheme scheme;

    EXPECT_EQ(m_dlg.SendToMatrix(scheme, 0, 0), 1);

    CSchemeTask* task = Task(scheme);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->windows, 1);
    EXPECT_EQ(WindowChannel(task, 0), "D1:0");
}

TEST_F(ProbeAlarmSendSet, AllPanesKeepTheirWindowNumbers)
{
    Play(1, "D1", 1);
    CMonitorScheme scheme;

    EXPECT_EQ(m_dlg.SendToMatrix(scheme, 2, 0), 1);

    CSchemeTask* task = Task(scheme);
    ASSERT_NE(task, nullptr);
    // Silent panes count here, unlike with scope 1: four panes give four windows, and pane 1 stays
    // window 1.
    EXPECT_EQ(task->windows, 4);
    EXPECT_EQ(WindowChannel(task, 0), "");
    EXPECT_EQ(WindowChannel(task, 1), "D1:1");
}

TEST_F(ProbeAlarmSendSet, NothingPlayingAnswersMinusOne)
{
    EXPECT_EQ(m_dlg.GetFirstVisiblePane(), 0);
    for (int scope : {0, 1, 2})
    {
        // A fresh scheme for each scope keeps one call's task from being taken for the next one's.
        CMonitorScheme scheme;
        EXPECT_EQ(m_dlg.SendToMatrix(scheme, scope, 1), -1) << scope;
        if (scope == 1)
        {
            ASSERT_NE(Task(scheme), nullptr);
            EXPECT_EQ(Task(scheme)->windows, 4) << "four panes shown";
        }
    }
}

TEST_F(ProbeAlarmSendSet, InSinglePaneViewTheEnlargedPaneIsTheOnlyWindow)
{
    Play(2, "D1", 0);
    SelectPane(2);
    // The control and the dialog's switch are set separately here, and both must say single pane
    // for the view to be consistent.
    m_dlg.m_alarmVideo.InvokeHelper(kOnePaneEnlargedId, {CMarletArg::Bool(true)});
    m_dlg.m_singlePane = 1;
    ASSERT_EQ(m_dlg.GetFirstVisiblePane(), 2);

    CMonitorScheme all;
    EXPECT_EQ(m_dlg.SendToMatrix(all, 2, 0), 1);
    ASSERT_NE(Task(all), nullptr);
    EXPECT_EQ(Task(all)->windows, 1);
    EXPECT_EQ(WindowChannel(Task(all), 0), "D1:0");

    CMonitorScheme accede;
    EXPECT_EQ(m_dlg.SendToMatrix(accede, 0, 1), 1);
    ASSERT_NE(Task(accede), nullptr);
    // In the four-pane view the same arguments for pane 2 give three windows; here the pane's
    // position no longer counts.
    EXPECT_EQ(Task(accede)->windows, 1) << "single-pane view: one window whatever the method";
    EXPECT_EQ(WindowChannel(Task(accede), 0), "D1:0");
}

TEST_F(ProbeAlarmSendSet, ShownPanesWithNothingPlayingInSinglePaneViewMakeOneWindow)
{
    m_dlg.m_singlePane = 1;
    CMonitorScheme scheme;
    EXPECT_EQ(m_dlg.SendToMatrix(scheme, 1, 0), -1);
    ASSERT_NE(Task(scheme), nullptr);
    EXPECT_EQ(Task(scheme)->windows, 1);
}

} // namespace
} // namespace alarmcentretest
