#pragma once

// The alarm editors on a small simulated platform: a DVR with two channels,
// a bank-terminal unit with two channels and a VMS server with a TV wall whose 1600 x 900 picture has a screen at
// (800, 450) of 400 x 225; the real event routing, organisation directory
// and alarm engine (without its worker: the test runs its cycles) over the
// stand-in device service; an application object whose TV-wall pictures go
// to the test's folder; message boxes and file dialogs answered by the test.

#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/AlarmEngineCodes.h"
#include "alarm/engine/tests/AlarmContextSteps.h"
#include "alarm/engine/tests/AlarmTestFixture.h"
#include "core/context/CommonData.h"
#include "core/context/OrgFlags.h"
#include "core/events/WorkerReports.h"
#include "core/roles/AlarmAppOptions.h"
#include "core/roles/SchemeEditorTargets.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/World.h"
#include "platform/win/UiHook.h"
#include "platform/win/WinApp.h"
#include "schemes/MonitorScheme.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"
#include "tvwall/TvWallHosts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace alarmeditortest {

class CEditorTestApp : public CWinApp, public ITvWallApp, public IAlarmAppOptions, public ISchemeEditorApp
{
public:
    CMonitorScheme& GetVmsScheme() override { return scheme; }
    int SaveVmsScheme(CMonitorScheme&) override { return 0; }
    bool IsVmsLoaded() const override { return true; }
    void LoadVmsSchemes() override {}
    CString GetVmsFolder() const override { return vmsFolder; }
    CVmsSchemeStore& GetVmsStore() override { return store; }
    CString GetVmsListPath() const override { return CString(); }
    bool IsIDmsEnabled() const override { return idms; }
    CMonitorScheme& GetPlanScheme() override { return scheme; }
    int SavePlanScheme() override { return 0; }
    bool IsClosingAllDialogs() const override { return closingAll; }

    CMonitorScheme scheme;
    CVmsSchemeStore store;
    bool closingAll = false;
    CString vmsFolder;
    bool idms = false;
};

inline std::shared_ptr<CSimWorld> EditorWorld()
{
    auto world = AdminWorld();
    tagSimDevice dvr;
    dvr.id = "D1";
    dvr.name = "Yard DVR";
    dvr.type = "DVR";
    dvr.departmentId = 1;
    dvr.channels = {{0, "Gate 1", 101, "1"}, {1, "Gate 2", 102, "1"}};
    world->SetDevice(dvr);
    tagSimIDms bank;
    bank.id = "B1";
    bank.name = "Bank Branch";
    bank.departmentId = 1;
    bank.channels = {{0, "ATM 1", "B1-0"}, {1, "ATM 2", "B1-1"}};
    world->SetIDms(bank);
    tagSimServer vms;
    vms.id = "9001";
    vms.name = "Wall server";
    vms.type = "VMS";
    vms.departmentId = 1;
    tagSimTvWall wall;
    wall.id = 1;
    wall.order = 1;
    wall.name = "Main Wall";
    wall.picture = "mainwall.bmp";
    wall.pictureWidth = 1600;
    wall.pictureHeight = 900;
    wall.screens = {{1, "Screen 1", "1", 800, 450, 400, 225}, {2, "Screen 2", "1", 0, 0, 400, 225}};
    vms.tvWalls = {wall};
    world->SetServer(vms);
    return world;
}

// The wall map as the live view hands it on: the wall under key 1, its
// screens under keys 1 and 2 on server 9001, indexes 0 and 1.
inline TvWallMap EditorWalls()
{
    TvWallMap walls;
    TvWallRecord& wall = walls[1];
    std::snprintf(wall.pic, sizeof wall.pic, "mainwall.bmp");
    std::snprintf(wall.title, sizeof wall.title, "Main Wall");
    wall.picWidth = 1600;
    wall.picHeight = 900;
    for (int key : {1, 2}) {
        TvWallScreen& screen = wall.screens[key];
        std::snprintf(screen.sid, sizeof screen.sid, "9001");
        screen.index = key - 1;
        screen.x = key == 1 ? 800 : 0;
        screen.y = key == 1 ? 450 : 0;
        screen.width = 400;
        screen.height = 225;
        screen.name = key == 1 ? L"Screen 1" : L"Screen 2";
    }
    return walls;
}

class AlarmEditorsFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app.vmsFolder = m_folder.Folder() + L"/vms";
        std::filesystem::create_directories(m_folder.Path() / "vms");
        m_wasLoaded = orgLoaded.load();
        orgLoaded = true;
        m_context = CTestContextBuilder()
                        .World(MakeWorld())
                        .Directory()
                        .Routing(&RoutingThatReloadsTheDirectory)
                        .Parts(SteppedAlarmEngineMaker(m_engine))
                        .Build();
        ASSERT_NE(m_context->m_dorvan, nullptr);
        ASSERT_NE(m_engine, nullptr);
        m_context->CreateMsgWnd(nullptr);
        LogInAsAdmin(*m_context);
        m_engine->SetNotify(&AlarmEngineReport);
        StoreEngineFilesIn(*m_engine, m_folder.Path());
        m_engine->PostCommand(kCmdLoadDocument, 0, 0);
        RunEngine();
        m_context->m_msgWnd.DrainQueue();
        DorvanClearPostedRequests(StandIn(*m_context));
    }

    void TearDown() override
    {
        m_context.reset();
        orgLoaded = m_wasLoaded;
        g_alarmSourceIds.Clear();
    }

    // The world the stand-in serves; a fixture may give its own.
    virtual std::shared_ptr<CSimWorld> MakeWorld() { return EditorWorld(); }

    void RunEngine() { RunEngineCycles(*m_engine); }

    // The requests with the code the editors posted to the device service.
    std::vector<tagLogicMsg> Posted(int code) { return PostedRequests(*m_context, code); }

    // Event answers of the stand-in delivered to the windows.
    void Deliver()
    {
        DorvanRunPending(StandIn(*m_context));
        m_context->m_msgWnd.DrainQueue();
    }

    CTestFolder m_folder{"alarm_editors"};
    CEditorTestApp m_app;
    kavo::CRecordingResponder m_ui;
    kavo::CScopedUiResponder m_scope{m_ui};
    CTestContext m_context;
    CAlarmEngine* m_engine = nullptr;
    bool m_wasLoaded = false;
};

} // namespace alarmeditortest
