#pragma once

// The program on the world that ships with it, as its default operator logs
// in through the login dialog: the program's parts and event routing, the
// video queue and the alarm engine stepped by the test, the alarm
// configuration and the station's recording plans in the test's folder, the
// VMS client module up, and the main panel with the shipped skin.

#include "shell/tests/PanelFixture.h"

#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/AlarmXmlFile.h"
#include "core/base/SafeFileName.h"
#include "core/events/VideoRequestQueue.h"
#include "alarm/engine/tests/SteppedAlarmEngine.h"
#include "liveview/ManageDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/World.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/tolbex/Tolbex.h"
#include "platform/tolbex/TolbexTest.h"
#include "platform/win/Clock.h"
#include "platform/win/CodePage.h"
#include "platform/win/Cursor.h"
#include "schemes/RecordPlanService.h"
#include "shell/AppParts.h"
#include "shell/KavoVideoMonitorApp.h"
#include "shell/LocalIPAddress.h"
#include "testsupport/TestContext.h"
#include "testsupport/WorldRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class OperatorWorldFixture : public PanelFixture
{
protected:
    std::shared_ptr<CSimWorld> MakeWorld() override { return ShippedWorld(); }

    tagContextParts ContextParts() override
    {
        tagAppHooks hooks;
        hooks.loginReady = [] { theApp.m_bLoginReady = 1; };
        // The program's log: the device-service log's queue, as the program wires it.
        hooks.deviceLogLine = [](const std::string& line) {
            CKavoVideoMonitorApp::OnDeviceLogLine(nullptr, line.c_str(), nullptr);
        };
        tagContextParts parts = MakeContextParts(std::move(hooks));
        parts.createVideoQueue = [](CCommonData& context) -> std::unique_ptr<IVideoQueueService> {
            return std::make_unique<CSteppedVideoQueue>(GetOrgDirectory(&context),
                                                        [&context] { return context.m_dorvan; });
        };
        parts.createAlarmEngine = [this](CCommonData&) -> std::unique_ptr<IAlarmEngineService> {
            return std::make_unique<CSteppedAlarmEngine>((m_folder.Path() / "Alarm").wstring() + L"/");
        };
        parts.createRecordService = [this](CCommonData& context) -> std::unique_ptr<IRecordPlanService> {
            CRecordPlanService::tagSources sources = ContextRecordSources(context);
            sources.programFolder = m_folder.Folder();
            return std::make_unique<CRecordPlanService>(std::move(sources));
        };
        return parts;
    }

    void SetUp() override
    {
        kavo::CClock::SetNowMs(1'800'000'000'000);
        m_loginReadyBefore = theApp.m_bLoginReady;
        TakeLoggedLines();
        PanelFixture::SetUp();
        ASSERT_EQ(TOLBEX_Init(), 0);
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
    }

    void TearDown() override
    {
        ClosePanel();
        TOLBEX_CleanUp();
        theApp.m_bLoginReady = m_loginReadyBefore;
        PanelFixture::TearDown();
        TakeLoggedLines();
    }

    // The alarm configuration the admin left for the operator, where his
    // login reads it (the login dialog offers the station's own address as
    // the server).
    void LeaveAlarmConfiguration(CAlarmXmlFile& document)
    {
        const std::filesystem::path folder = m_folder.Path() / "Alarm";
        std::filesystem::create_directories(folder);
        const CString name = SafeFileName(GetLocalIPAddress() + L"-operator") + L".kalarm";
        ASSERT_EQ(document.SaveFile((folder / kavo::ToNarrow(name.GetString())).string().c_str()), kAlarmXmlOk);
    }

    // The operator double-clicks the channel's row in the device tree, and
    // the video queue hands on what it took.
    void OpenByDoubleClick(const char* deviceId, int channel)
    {
        CMyTreeCtrl& tree = m_panel.GetDeviceTree()->Tree();
        tree.FinishFilling();
        const HTREEITEM item = tree.FindDeviceSubItem(channel, GetOrgDirectory(m_context)->FindDevice(deviceId),
                                                      FL_NODE_CHANNEL);
        ASSERT_TRUE(item) << deviceId;
        tree.EnsureVisible(item);
        tree.SelectItem(item);
        CRect row;
        ASSERT_TRUE(tree.GetItemRect(item, &row, TRUE));
        CPoint at = row.CenterPoint();
        tree.ClientToScreen(&at);
        SetCursorPos(at.x, at.y);
        kavo::test::DoubleClick(tree.GetSafeHwnd(), row.CenterPoint());
        auto* queue = dynamic_cast<CSteppedVideoQueue*>(GetVideoRequestQueue(m_context));
        ASSERT_NE(queue, nullptr);
        for (int cycle = 0; cycle < 20; ++cycle) {
            queue->RunCycle();
            Answer();
        }
    }

    // Whether the live view's message bar comes to show the line.
    bool BarTells(const CString& line)
    {
        return kavo::test::PumpUntil([&] { return m_panel.GetMsgBar().GetText().Find(line) >= 0; });
    }

    // The lines the program's log took since the last call.
    static std::vector<CString> TakeLoggedLines()
    {
        return theApp.m_Queues.TakeLogLines(theApp.m_Queues.LogLineCount());
    }

    // How many of them carry the text, as the door writes a notice.
    static int CountLogged(const std::vector<CString>& lines, const CString& text)
    {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const CString& line) {
            return line.Find(L"Text=" + text) >= 0;
        }));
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
        kavo::test::PumpEvents();
    }

    // He logs in; the platform raises only the alarms a test asks for; the
    // live view's relogin timer logs in to the VMS servers it knows.
    void LogInAsTheOperator()
    {
        ASSERT_EQ(LogInThroughTheDialog(L"operator", L"operator"), IDOK);
        Settle();
        DorvanSetAlarmSchedule(StandIn(*m_context), false);
        m_panel.SendMessage(WM_TIMER, CManageDlg::kTimerVmsRelogin);
        Settle();
    }

    // The platform takes his grant of the device away mid-session, as the
    // configuration module's user page does, and the change reaches him.
    void TakeGrantAway(const std::string& deviceId) { TakeGrantsAway({deviceId}); }

    // Several grants in one change, as the user page saves all of them at once.
    void TakeGrantsAway(const std::vector<std::string>& deviceIds)
    {
        tagSimUser user = *DorvanWorld()->FindUser("operator");
        std::erase_if(user.grants, [&](const tagSimGrant& grant) {
            return std::find(deviceIds.begin(), deviceIds.end(), grant.deviceId) != deviceIds.end();
        });
        DorvanWorld()->SetUser(user);
        Settle();
    }

    // The live view's login to the VMS at that address, 0 while it has none.
    int VmsLogin(const std::string& address) { return m_panel.GetVmsLogins().HandleOf(address); }

    // The VMS client reports the login lost on its own thread; waits (bounded).
    bool WaitForVmsLoginLost(const std::string& address)
    {
        return kavo::test::PumpUntil([&] { return VmsLogin(address) == 0; });
    }

    void ReloginTick()
    {
        m_panel.SendMessage(WM_TIMER, CManageDlg::kTimerVmsRelogin);
        Settle();
    }

    // Another login to the same VMS (another station's) plays the device's
    // first channel on the output (from 0).
    static void PlayThroughAnotherLogin(const char* address, int port, const std::string& deviceId, int output)
    {
        int value = 0;
        const int other = TOLBEX_Login(address, port, &value);
        ASSERT_GT(other, 0);
        const tagSimDevice device = *DorvanWorld()->FindDevice(deviceId);
        TOLBEX_DevInfo info{};
        std::snprintf(info.address, sizeof info.address, "%s", device.ipAddress.c_str());
        info.port = device.port;
        ASSERT_EQ(TOLBEX_StartRealPlay(other, &info, 0, output, -1, 0, 1), 0);
    }

    // The VMS drops his login, as a lost connection does (routine), and the
    // live view's relogin timer renews it: another handle from then on.
    void RenewVmsLogin(const std::string& address)
    {
        const int first = VmsLogin(address);
        ASSERT_GT(first, 0);
        ASSERT_TRUE(TolbexInjectDrop(first));
        ASSERT_TRUE(WaitForVmsLoginLost(address));
        ReloginTick();
        ASSERT_GT(VmsLogin(address), 0);
        ASSERT_NE(VmsLogin(address), first);
    }

    kavo::CFrozenClock m_clock;
    int m_loginReadyBefore = 0;
};
