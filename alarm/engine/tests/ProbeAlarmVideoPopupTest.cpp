// Blind probes of the alarm video pop-up: the detail text of each kind, the
// close and open jobs of a row change in their order, the steps at the ends
// of the queue, the confirmation's event, the close box's engine command and
// the send-to-live requests.

#include "alarm/engine/AlarmVideoWndDlg.h"

#include "core/context/ContextServices.h"
#include "core/events/AlarmCommand.h"
#include "core/events/RoutingMessages.h"
#include "core/events/VideoRequestQueue.h"
#include "core/language/InitLanguage.h"
#include "core/roles/AlarmTaskTargets.h"
#include "core/roles/AlarmVideoPopupTargets.h"
#include "core/roles/LiveViewTargets.h"
#include "core/roles/RoutedWindows.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Menu.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Keeps the worker thread from starting, so no job is taken out of the queue and Jobs() sees the
// whole run of them in the order they were added.
class CProbeKeptQueue : public CVideoRequestQueue
{
public:
    using CVideoRequestQueue::CVideoRequestQueue;
    void StartThread(VideoQueueReportFn) override {}
};

// Records what the dialog sends to the engine. The remaining calls return fixed values and fill
// nothing, so a list asked for here stays as the caller passed it.
class CProbeEngine : public IAlarmEngineService, public IAlarmTaskSource
{
public:
    void Start(const wchar_t*) override {}
    void Stop() override {}
    void PushAlarmEvent(const tagAlarmCommand& command) override { events.push_back(command); }
    int SetTreeArm(const char*, int, int, int, int, bool) override { return 0; }
    int GetTaskList(AlarmTaskMap&) override { return 0; }
    int SetTaskList(const AlarmTaskMap&) override { return 0; }
    int GetPlanList(AlarmPlanMap&) override { return 0; }
    void PostCommand(int type, int param1, int param2) override { commands.push_back({type, param1, param2}); }
    int AllocSourceId() override { return 1; }
    int AddBypass(int, const char*, int, int, int) override { return 0; }
    int RemoveBypass(int, const char*, int, int, int, int*, bool) override { return 0; }
    int ClearBypass(int) override { return 0; }
    std::vector<tagAlarmCommand> events;
    std::vector<std::array<int, 3>> commands;
};

class CProbeCentre : public CWnd, public IAlarmDlgVideoPopupTarget
{
public:
    CProbeCentre()
    {
        file.CreatePopupMenu();
        file.AppendMenu(MF_STRING, CAlarmVideoWndDlg::kConfirmMenuCommand, L"AlarmOK");
    }
    void ConfirmAlarmBySource(const char* deviceId, int channel, int alarmType, const char* timeText,
                              int deviceClass) override
    {
        // Joins all five arguments so that one comparison checks them together: a text starting
        // with D1/1/4/ means device D1, channel 1 and alarm type 4.
        confirmed.push_back(std::string(deviceId) + "/" + std::to_string(channel) + "/" + std::to_string(alarmType) +
                            "/" + timeText + "/" + std::to_string(deviceClass));
    }
    CMenu* GetFileMenu() override { return &file; }
    CMenu file;
    std::vector<std::string> confirmed;
};

class CProbeManage : public CWnd, public IManageDlgAlarmTarget, public IManageDlgRouting
{
public:
    void ShowSendToVmsDlg(int) override {}
    // Hands out freeWindows in order, one per call, then -1 from there on. With {6} the first call
    // gets 6 and the second -1; an empty list gives -1 at once.
    int FindFreeWnd() override { return next < freeWindows.size() ? freeWindows[next++] : -1; }
    void ToggleVoiceTalkOfWnd(int pane) override { talks.push_back(pane); }
    void OnStreamEvent(tagLogicMsg&, int) override {}
    void UpdateWndToolBar() override {}
    void OnChannelAlarm(const char*, int, int) override {}
    void OpenChannelInWindow(int first, int second) override { restored.push_back({first, second}); }
    void RefreshPlayingWnds() override {}
    void ReopenDeviceVideos(const char*) override {}
    void OnConfigInfoResult(int, int, int, int) override {}
    void OnTvWallConfig(const void*, int) override {}
    void ReloadTvWallConfig() override {}
    void LayoutControls() override {}
    void OnVoiceTalkResult(int, bool, bool, const char*, int) override {}
    bool GetChannelDisplayName(const char*, int, int, CString*, CString*) override { return false; }
    void OnFaceDetectShow(tagLogicMsg&) override {}
    IFaceShowDlgRouting* GetFaceShow() override { return nullptr; }
    std::vector<int> freeWindows;
    size_t next = 0;
    std::vector<int> talks;
    std::vector<std::array<int, 2>> restored;
};

// The preset is text: "5" reaches the video job as the number 5 and an empty text as 0. Both texts
// must fit their fixed fields.
tagCentreLinkedChannel Linked(const char* device, int channel, const char* preset)
{
    tagCentreLinkedChannel linked;
    std::strcpy(linked.deviceId, device);
    linked.channel = channel;
    std::strcpy(linked.preset, preset);
    return linked;
}

tagAlarmVideoItem Item(const char* device, int kind, int sourceClass, const char* time,
                       std::vector<tagCentreLinkedChannel> channels, int channel = 0)
{
    tagAlarmVideoItem item;
    std::strcpy(item.deviceId, device);
    item.kind = kind;
    item.channel = channel;
    item.sourceClass = sourceClass;
    std::strcpy(item.timeText, time);
    item.channels = std::move(channels);
    return item;
}

class ProbeAlarmVideoPopup : public testing::Test
{
protected:
    void SetUp() override
    {
        auto world = std::make_shared<CSimWorld>();
        world->SetUser({"admin", "admin", true, false, {}});
        world->SetDepartment({1, 0, "HQ"});
        // D1 owns channels 0 to 2, which the rows below link to, while H1 is entered only as an
        // alarm host, so the name Vault has to come from the host entry.
        world->SetDevice({"D1", "Gate DVR", "DVR", "dahua", "", "", 37777, "", 1, true, false,
                          {{0, "Gate", 11, "1"}, {1, "Back", 12, "1"}, {2, "Yard", 13, "1"}}, {}, {}});
        tagSimAlarmHost host;
        host.id = "H1";
        host.name = "Vault";
        host.departmentId = 1;
        host.zones = {{0, "Window", 1}};
        world->SetAlarmHost(host);
        m_context = CTestContextBuilder()
                        .World(world)
                        .Directory()
                        .VideoQueue([](CCommonData& context) {
                            return std::make_unique<CProbeKeptQueue>(GetOrgDirectory(&context),
                                                                     [&context] { return context.m_dorvan; });
                        })
                        .Parts([this](tagContextParts& parts) {
                            parts.createAlarmEngine = [this](CCommonData&) -> std::unique_ptr<IAlarmEngineService> {
                                auto engine = std::make_unique<CProbeEngine>();
                                // The raw pointer is taken before ownership is handed over. The
                                // context keeps the engine, so m_engine is valid only until
                                // m_context is reset.
                                m_engine = engine.get();
                                return engine;
                            };
                        })
                        .Build();
        tagLogicMsg login = MakeLogicMsg(DORVAN_LOGIN);
        const char credentials[] = "admin\0admin";
        // Two strings separated by a zero byte: copying by sizeof brings over both, 12 bytes with
        // the closing zero, where strcpy would stop after the first.
        std::memcpy(login.text, credentials, sizeof(credentials));
        login.SetText(48, 256, "127.0.0.1");
        m_context->m_dorvan->PostRequest(&login);
        // The login is carried out before the directory reloads, and the posted requests are
        // dropped after both, so that tests find only what comes later.
        DorvanRunPending(m_context->m_dorvan);
        GetOrgDirectory(m_context.get())->Reload();
        DorvanClearPostedRequests(m_context->m_dorvan);
        m_context->SetWindow(SLOT_ALARM, &m_centre);
        m_context->SetWindow(SLOT_MANAGE, &m_manage);
        ASSERT_TRUE(m_dlg.Create(CAlarmVideoWndDlg::IDD, nullptr));
        m_dlg.ShowWindow(SW_SHOW);
        // Row 0 has kind 3 and two links, row 1 comes from an alarm host but links to D1, row 2
        // has kind 6, which has no text, and row 3 is a video cover on channel 1. Rows 2 and 3
        // have no links and so no video to open.
        m_dlg.SetAlarms({Item("D1", 3, 1, "2020-01-01 10:00:00", {Linked("D1", 0, "5"), Linked("D1", 1, "")}, 2),
                         Item("H1", 4, 2, "2020-01-01 10:05:00", {Linked("D1", 2, "")}),
                         Item("D1", 6, 1, "2020-01-01 10:06:00", {}),
                         Item("D1", 2, 1, "2020-01-01 10:07:00", {}, 1)});
    }
    void TearDown() override
    {
        // The slots point at members of this fixture, so they are emptied first. The dialog is
        // destroyed while the context still exists, and the context goes last.
        m_context->SetWindow(SLOT_ALARM, nullptr);
        m_context->SetWindow(SLOT_MANAGE, nullptr);
        m_dlg.DestroyWindow();
        m_context.reset();
    }

    std::vector<tagVideoRequest> Jobs()
    {
        // Nothing empties this list during a test, so each count includes the jobs of earlier
        // clicks.
        return GetVideoRequestQueue(m_context.get())->GetIncoming();
    }
    int Pane(int index) { return static_cast<int>(m_dlg.Video().GetWndHandle(index)); }
    // A mouse click 20 pixels in from the left edge, at half the row's height. Pumping afterwards
    // lets the dialog handle what the click posted before a test looks at its state.
    void ClickRow(int row)
    {
        CRect place;
        m_dlg.Queue().GetItemRect(row, &place, LVIR_BOUNDS);
        kavo::test::Click(m_dlg.Queue().GetSafeHwnd(), POINT{place.left + 20, place.CenterPoint().y});
        kavo::test::PumpEvents();
    }
    // Sent, not posted, so the handler has finished when Press returns.
    void Press(UINT id) { m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    void Key(UINT vk) { kavo::test::PressKey(m_dlg.Queue().GetSafeHwnd(), vk); }

    CTestContext m_context;
    CProbeEngine* m_engine = nullptr;
    CProbeCentre m_centre;
    CProbeManage m_manage;
    CAlarmVideoWndDlg m_dlg;
};

// Kind 3 gives Moving Detect, 4 gives HostAlarm and 2 gives VideoCover. Passing the expected words
// through LangText makes the comparison hold for whichever language is loaded.
TEST_F(ProbeAlarmVideoPopup, TheDetailTextNamesTheSourceAndItsKind)
{
    ClickRow(0);
    ASSERT_EQ(m_dlg.CurrentRow(), 0);
    EXPECT_EQ(m_dlg.DetailText(), CString(L"Gate DVR\r\n") + LangText(L"Moving Detect"));
    // The only link of this row is on D1, so seeing Vault proves that the name comes from the
    // alarm's source and not from the linked channel.
    ClickRow(1);
    ASSERT_EQ(m_dlg.CurrentRow(), 1);
    EXPECT_EQ(m_dlg.DetailText(), CString(L"Vault\r\n") + LangText(L"HostAlarm"));
    ClickRow(2);
    ASSERT_EQ(m_dlg.CurrentRow(), 2);
    EXPECT_EQ(m_dlg.DetailText(), CString(L"Gate DVR\r\n")) << "a kind of 6 has no text";
    ClickRow(3);
    EXPECT_EQ(m_dlg.DetailText(), CString(L"Gate DVR\r\n") + LangText(L"VideoCover"));
}

TEST_F(ProbeAlarmVideoPopup, ARowChangeClosesTheShownPanesBeforeOpeningTheNewLinks)
{
    ClickRow(0);
    ClickRow(1);
    const auto jobs = Jobs();
    ASSERT_EQ(jobs.size(), 5u);
    // Phase 1 opens and phase 0 closes. Row 0 opens panes 0 and 1, then row 1 closes both and
    // opens channel 2 in pane 0: 2 + 2 + 1 = 5 jobs. A close queued after the open would shut the
    // new picture in pane 0.
    const struct
    {
        int phase;
        int pane;
        int channel;
        int preset;
    } expected[] = {{1, 0, 0, 5}, {1, 1, 1, 0}, {0, 0, 0, 0}, {0, 1, 1, 0}, {1, 0, 2, 0}};
    for (size_t i = 0; i < jobs.size(); ++i) {
        EXPECT_EQ(jobs[i].kind, 1) << i;
        EXPECT_EQ(jobs[i].phase, expected[i].phase) << i;
        EXPECT_EQ(jobs[i].priority, 8) << i;
        EXPECT_EQ(jobs[i].windowKey, Pane(expected[i].pane)) << i;
        EXPECT_EQ(std::string(jobs[i].deviceId), "D1") << i;
        EXPECT_EQ(jobs[i].channel, expected[i].channel) << i;
        EXPECT_EQ(jobs[i].stream, 0) << i;
        if (expected[i].phase == 1) {
            EXPECT_EQ(jobs[i].preset, expected[i].preset) << i;
        }
    }
    EXPECT_EQ(m_dlg.ShownPanes().size(), 1u);
    ClickRow(1);
    EXPECT_EQ(Jobs().size(), 5u) << "clicking the current row does nothing";
}

TEST_F(ProbeAlarmVideoPopup, UpOnTheFirstRowAndDownOnTheLastDoNothing)
{
    Key(VK_DOWN);
    EXPECT_EQ(m_dlg.CurrentRow(), -1) << "Down needs a current row";
    ClickRow(0);
    const size_t afterClick = Jobs().size();
    Key(VK_UP);
    EXPECT_EQ(m_dlg.CurrentRow(), 0);
    EXPECT_EQ(Jobs().size(), afterClick);
    Key(VK_DOWN);
    EXPECT_EQ(m_dlg.CurrentRow(), 1);
    EXPECT_EQ(m_dlg.Queue().GetItemState(1, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(m_dlg.Queue().GetItemState(0, LVIS_SELECTED), 0u);
    Press(CAlarmVideo::IDC_AVW_DOWN);
    Press(CAlarmVideo::IDC_AVW_DOWN);
    EXPECT_EQ(m_dlg.CurrentRow(), 3);
    // Taken after the buttons have moved from row 1 to row 3, so jobs of those moves are already
    // counted and one more Down must add none.
    const size_t atLast = Jobs().size();
    Key(VK_DOWN);
    EXPECT_EQ(m_dlg.CurrentRow(), 3);
    EXPECT_EQ(Jobs().size(), atLast);
}

TEST_F(ProbeAlarmVideoPopup, ConfirmingAVideoCoverEndsItWithTypeFourAndKeepsTheRow)
{
    ClickRow(3);
    m_dlg.Queue().SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    Press(CAlarmVideo::IDC_AVW_CONFIRM);
    ASSERT_EQ(m_engine->events.size(), 1u);
    const tagAlarmCommand& event = m_engine->events[0];
    EXPECT_EQ(event.type, 100);
    // An item of kind 2 goes out as alarm type 4, so the two numberings differ, and the call to
    // the centre window checked below must carry the same 4.
    EXPECT_EQ(event.param1, 4);
    EXPECT_EQ(event.param2, 3);
    EXPECT_EQ(std::string(event.deviceId), "D1");
    EXPECT_EQ(std::string(event.timeText), "2020-01-01 10:07:00");
    EXPECT_EQ(event.channel, 1);
    EXPECT_EQ(event.valid, 1);
    EXPECT_EQ(event.deviceClass, 1);
    EXPECT_EQ(m_centre.confirmed, (std::vector<std::string>{"D1/1/4/2020-01-01 10:07:00/1"}));
    EXPECT_EQ(m_dlg.Queue().GetItemCount(), 4);
}

TEST_F(ProbeAlarmVideoPopup, TheCloseBoxPostsEngineCommand102AndHides)
{
    m_dlg.SendMessage(WM_CLOSE, 0, 0);
    const std::vector<std::array<int, 3>> commands = {{102, 0, 0}};
    EXPECT_EQ(m_engine->commands, commands);
    EXPECT_FALSE(m_dlg.IsWindowVisible());
}

TEST_F(ProbeAlarmVideoPopup, SendToLiveStopsAtThePaneThatFindsNoFreeWindow)
{
    ClickRow(0);
    // Row 0 shows two panes but only window 6 is free: the first pane gets 6, the second gets -1
    // and ends the run, so just one request of type 201 is expected.
    m_manage.freeWindows = {6};
    DorvanClearPostedRequests(m_context->m_dorvan);
    Press(CAlarmVideo::IDC_AVW_SEND);
    kavo::test::PumpFor(300);
    std::vector<tagLogicMsg> sent;
    for (const tagLogicMsg& request : DorvanPostedRequests(m_context->m_dorvan))
        if (*reinterpret_cast<const int32_t*>(&request) == 201)
            sent.push_back(request);
    ASSERT_EQ(sent.size(), 1u);
    const char* bytes = reinterpret_cast<const char*>(&sent[0]);
    // Reads a field by its byte offset; memcpy works at any alignment. The 6 expected at offset 8
    // is the free window handed out above, and the device id starts at byte 48.
    const auto at = [bytes](int offset) {
        int32_t value = 0;
        std::memcpy(&value, bytes + offset, sizeof value);
        return value;
    };
    EXPECT_EQ(at(4), 8);
    EXPECT_EQ(at(8), 6);
    EXPECT_EQ(at(12), 0);
    EXPECT_EQ(at(32), 0);
    EXPECT_EQ(at(36), 0);
    EXPECT_STREQ(bytes + 48, "D1");
}

} // namespace
