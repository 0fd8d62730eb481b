// The screen locked, alarms whose linkage brings windows up: the map (its
// camera flashing) and the alarm centre's pop-up come up over the main
// window, and the band that says the screen is locked stays above them, in
// view: before, the map covered it and the screen looked live.

#include "shell/tests/PanelFixture.h"

#include "core/events/AlarmCommand.h"
#include "core/events/WorkerReports.h"
#include "emap/PictureDlg.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/testing/Pump.h"
#include "platform/win/Cursor.h"
#include "shell/AppParts.h"
#include "shell/LockSign.h"
#include "shell/MainFrm.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace kavo::test;

namespace {

const char* const kMaps = R"(<Maps imgRoot="maps/" url1="http://127.0.0.1/" url2="http://127.0.0.2/">
  <Map id="1" name="Gate" title="Gate" image="gate.png" linkPos="0,0">
    <Camera id="11" type="2" direction="0" deviceid="D1" pos="200,200" num="1" title="Gate 1" deviceclass="DVR"/>
  </Map>
</Maps>)";

class LockBandEndToEnd : public PanelFixture
{
protected:
    // The program's services and its windows, as the program makes them.
    tagContextParts ContextParts() override
    {
        tagContextParts parts;
        UseTheProgramsServices(parts);
        parts.peerWindows = MakePeerWindows();
        return parts;
    }

    void SetUp() override
    {
        PanelFixture::SetUp();
        DorvanWorld()->SetMapsXml(kMaps);
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
        ASSERT_EQ(LogInThroughTheDialog(L"admin", L"admin"), IDOK);
        for (int round = 0; round < 4; ++round)
            Answer();
        // The main window lies where the panel is.
        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, L"frame", WS_POPUP | WS_VISIBLE));
        CRect panel;
        m_panel.GetWindowRect(&panel);
        m_frame->MoveWindow(&panel);
        m_context->SetWindow(SLOT_MAIN_FRAME, m_frame);
        m_mainBefore = theApp.m_pMainWnd;
        theApp.m_pMainWnd = m_frame;
    }

    void TearDown() override
    {
        theApp.m_bScreenLocked = 0;
        theApp.m_pMainWnd = m_mainBefore;
        m_context->SetWindow(SLOT_MAIN_FRAME, nullptr);
        if (m_frame)
            m_frame->DestroyWindow();
        ClosePanel();
        PanelFixture::TearDown();
    }

    // The alarm engine's report of a linkage to the target, as its worker posts it.
    void Linkage(int target)
    {
        tagAlarmCommand command{};
        command.type = 100;
        command.param1 = 1;
        std::snprintf(command.deviceId, sizeof(command.deviceId), "%s", "D1");
        command.channel = 0;
        command.deviceClass = 1;
        const tagLogicMsg report = BuildAlarmEngineReport(DORVAN_ALARM_LINKAGE, &command, target);
        m_context->m_msgWnd.PushMessage(&report);
        Answer();
        PumpEvents();
    }

    CMainFrame* m_frame = nullptr;
    CWnd* m_mainBefore = nullptr;
};

TEST_F(LockBandEndToEnd, WindowsALinkageBringsUpWhileLockedStayUnderTheLockBand)
{
    theApp.m_bScreenLocked = 1;
    // The next message after the lock, as any the user makes.
    m_frame->PostMessage(WM_NULL);
    PumpEvents();
    ASSERT_NE(theApp.m_pLockSign, nullptr);
    ASSERT_TRUE(theApp.m_pLockSign->IsShown());
    CRect band;
    theApp.m_pLockSign->GetWindowRect(&band);
    const HWND sign = theApp.m_pLockSign->GetSafeHwnd();

    const struct
    {
        const char* window;
        WindowSlot slot;
        int target;
    } cases[] = {
        {"the map", SLOT_PICTURE, 4},
        {"the alarm centre's pop-up", SLOT_ALARM, 3},
    };
    for (const auto& c : cases) {
        Linkage(c.target);
        CWnd* raised = m_context->GetWindow(c.slot);
        ASSERT_NE(raised, nullptr) << c.window;
        ASSERT_TRUE(raised->IsWindowVisible()) << c.window << " comes up";
        CRect over;
        raised->GetWindowRect(&over);
        ASSERT_TRUE(over.PtInRect(band.CenterPoint())) << c.window << " lies where the band is";
        EXPECT_EQ(::WindowFromPoint(band.CenterPoint()), sign) << "the band stays above " << c.window;
        EXPECT_TRUE(theApp.m_pLockSign->IsShown());
    }
    EXPECT_EQ(theApp.m_bScreenLocked, 1) << "the lock holds";
}

} // namespace
