#pragma once

// The alarm centre on a small simulated platform: a department with a DVR
// (two channels, one alarm input), an IP camera and an alarm host with one
// zone; the real event routing and organisation directory over the stand-in
// device service, an alarm engine that records the alarm events it is
// handed, the default skin's pictures in the cache, and the window created
// hidden as the bottom bar creates it. Window timers, the clock and the
// video request queue (no worker) are the test's.

#include "alarm/centre/AlarmDlg.h"
#include "core/context/CommonData.h"
#include "core/events/AlarmCommand.h"
#include "core/roles/AlarmTalkHandOver.h"
#include "core/roles/AlarmTaskTargets.h"
#include "core/events/VideoRequestQueue.h"
#include "core/roles/AlarmConfigTransfer.h"
#include "core/roles/AlarmLinkSource.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanRecords.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/dorvan/World.h"
#include "platform/testing/WinTest.h"
#include "platform/win/GdiObject.h"
#include "platform/win/UiHook.h"
#include "testsupport/TestContext.h"
#include "testsupport/WorldRoad.h"
#include "toolkit/SkinImageCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace alarmcentretest {

// Keeps the alarm events the window hands to the engine, answers the global
// settings and relations the test gives it, and answers for the task side
// from lists the test sets, keeping the commands posted.
class CRecordingEngine : public IAlarmEngineService, public IAlarmLinkSource, public IAlarmTaskSource,
                         public IAlarmConfigTransfer, public IAlarmTalkHandOver
{
public:
    // The talk hand-overs the window told, as "mark:device:channel".
    void SetTalkHandOver(int mark, const char* deviceId, int channel) override
    {
        handOvers.push_back(std::to_string(mark) + ":" + deviceId + ":" + std::to_string(channel));
    }
    std::vector<std::string> handOvers;

    // Import and export: the answers the test sets, the paths asked for.
    int ImportConfigFile(const wchar_t* path) override { importPaths.emplace_back(path); return importResult; }
    bool ExportConfigFile(const wchar_t* path) override { exportPaths.emplace_back(path); return exportWritten; }
    void DeleteConfigFiles() override { ++deletions; }
    int importResult = kImportFailed;
    bool exportWritten = false;
    std::vector<std::wstring> importPaths;
    std::vector<std::wstring> exportPaths;
    int deletions = 0;

    int GetTaskList(AlarmTaskMap& copy) override { copy = tasks; return 0; }
    int SetTaskList(const AlarmTaskMap& list) override { tasks = list; ++taskListsSet; return 0; }
    int GetPlanList(AlarmPlanMap& copy) override { copy = plans; return 0; }
    void PostCommand(int type, int param1, int param2) override { commands.push_back({type, param1, param2}); }
    int AllocSourceId() override { return nextSourceId <= 9999 ? nextSourceId++ : -1; }
    // By-pass lists by task: (device id, channel, type, kind) entries.
    int AddBypass(int taskId, const char* deviceId, int channel, int devtype, int alarmCode) override
    {
        const int first = bypass.count(taskId) == 0 ? 1 : 0;
        bypass[taskId].push_back({deviceId, channel, devtype, alarmCode, 0});
        return first;
    }
    int RemoveBypass(int taskId, const char* deviceId, int channel, int devtype, int alarmCode, int* found,
                     bool remove) override
    {
        auto list = bypass.find(taskId);
        const TreeArm wanted{deviceId, channel, devtype, alarmCode, 0};
        if (found)
            *found = 0;
        if (list == bypass.end())
            return 0;
        auto entry = std::find(list->second.begin(), list->second.end(), wanted);
        if (entry == list->second.end())
            return 0;
        if (found)
            *found = 1;
        if (!remove)
            return 0;
        list->second.erase(entry);
        if (!list->second.empty())
            return 0;
        bypass.erase(list);
        return 1;
    }
    int ClearBypass(int taskId) override { return bypass.erase(taskId) > 0 ? 1 : 0; }
    int nextSourceId = 1;
    AlarmTaskMap tasks;
    AlarmPlanMap plans;
    std::vector<std::array<int, 3>> commands;
    int taskListsSet = 0;

    void Start(const wchar_t*) override {}
    void Stop() override {}
    void PushAlarmEvent(const tagAlarmCommand& command) override { events.push_back(command); }
    int SetTreeArm(const char* deviceId, int channel, int deviceType, int alarmCode, int on, bool) override
    {
        treeArms.push_back({deviceId, channel, deviceType, alarmCode, on});
        return 0;
    }
    struct TreeArm
    {
        std::string id;
        int channel;
        int deviceClass;
        int kind;
        int on;
        bool operator==(const TreeArm&) const = default;
    };
    std::vector<TreeArm> treeArms;
    std::map<int, std::vector<TreeArm>> bypass;
    // The confirmations among them (event kind 3).
    std::vector<tagAlarmCommand> Confirmations() const
    {
        std::vector<tagAlarmCommand> found;
        for (const tagAlarmCommand& command : events)
            if (command.type == 100 && command.param2 == 3)
                found.push_back(command);
        return found;
    }
    void GetCentreGlobals(std::vector<tagCentreGlobal>& out) override { out = globals; }
    void GetCentreRelationsOf(const char* deviceId, std::vector<tagCentreRelation>& out) override
    {
        out.clear();
        for (const tagCentreRelation& relation : relations)
            if (std::strncmp(relation.deviceId, deviceId, sizeof(relation.deviceId)) == 0)
                out.push_back(relation);
    }
    bool GetCentreTvScreens(std::vector<tagCentreTvScreen>& out) override
    {
        out = tvScreens;
        return hasTvWall;
    }
    void SetCentreTvScreens(const std::vector<tagCentreTvScreen>& screens) override { tvScreens = screens; }
    bool hasTvWall = false;
    std::vector<tagCentreTvScreen> tvScreens;
    std::vector<tagAlarmCommand> events;
    std::vector<tagCentreGlobal> globals;
    std::vector<tagCentreRelation> relations;
};

inline std::mutex g_linesLock;
inline std::vector<std::string> g_lines;

inline void KeepLine(void*, const char* line, void*)
{
    std::lock_guard hold(g_linesLock);
    g_lines.emplace_back(line);
}

// The device service's log lines that hold the text.
inline std::vector<std::string> LinesWith(const std::string& text)
{
    std::lock_guard hold(g_linesLock);
    std::vector<std::string> found;
    for (const std::string& line : g_lines)
        if (line.find(text) != std::string::npos)
            found.push_back(line);
    return found;
}

// A queue without its worker: the jobs the window appends stay in the
// incoming list for the test to read, rather than being taken by a thread at
// a time the test does not control.
class CKeptVideoQueue : public CVideoRequestQueue
{
public:
    using CVideoRequestQueue::CVideoRequestQueue;
    void StartThread(VideoQueueReportFn) override {}
};

inline std::shared_ptr<CSimWorld> SmallWorld()
{
    auto world = std::make_shared<CSimWorld>();
    world->SetUser({"admin", "admin", true, false, {}});
    world->SetDepartment({1, 0, "HQ"});
    tagSimDevice dvr;
    dvr.id = "D1";
    dvr.name = "Yard DVR";
    dvr.type = "DVR";
    dvr.departmentId = 1;
    dvr.channels = {{0, "Gate 1", 101, "1"}, {1, "Gate 2", 102, "1"}};
    dvr.alarmInputs = {{1, "Door"}};
    world->SetDevice(dvr);
    tagSimDevice camera;
    camera.id = "C9";
    camera.name = "Lobby cam";
    camera.type = "IPC";
    camera.departmentId = 1;
    camera.channels = {{0, "Lobby", 901, "2"}};
    world->SetDevice(camera);
    tagSimAlarmHost host;
    host.id = "H1";
    host.name = "Vault host";
    host.departmentId = 1;
    host.zones = {{1, "Zone A", 501}};
    world->SetAlarmHost(host);
    return world;
}

// A network camera C7 with one alarm input, for a test that adds one to the
// world.
inline tagSimDevice BellCamera()
{
    return {.id = "C7", .name = "Bell cam", .type = "IPC", .departmentId = 1, .channels = {{0, "Bell", 701, "2"}},
            .alarmInputs = {{0, "Bell in"}}};
}

// A bank-terminal unit U1 "Branch" with two channels, for a test that adds
// one to the world.
inline tagSimIDms BranchUnit()
{
    return {.id = "U1", .name = "Branch", .departmentId = 1, .channels = {{0, "ATM 1", "U1-0"}, {1, "ATM 2", "U1-1"}}};
}

class AlarmCentreFixture : public testing::Test
{
protected:
    void SetUp() override { Start(SmallWorld()); }

    // The set-up on a world, with that user logged in.
    void Start(std::shared_ptr<CSimWorld> world, const std::string& user = "admin",
               const std::string& password = "admin")
    {
        SetLogCallbackFunc(&KeepLine, nullptr);
        LoadSkinPictures();
        m_world = std::move(world);
        m_context = CTestContextBuilder()
                        .World(m_world)
                        .Directory()
                        .VideoQueue([](CCommonData& context) {
                            return std::make_unique<CKeptVideoQueue>(GetOrgDirectory(&context),
                                                                     [&context] { return context.m_dorvan; });
                        })
                        .Routing(&RoutingThatReloadsTheDirectory)
                        .Parts([this](tagContextParts& parts) {
                            parts.createAlarmEngine = [this](CCommonData&) -> std::unique_ptr<IAlarmEngineService> {
                                auto engine = std::make_unique<CRecordingEngine>();
                                m_engine = engine.get();
                                return engine;
                            };
                        })
                        .Build();
        ASSERT_NE(m_context->m_dorvan, nullptr);
        m_context->CreateMsgWnd(nullptr);
        LogIn(user, password);
        ASSERT_TRUE(m_dlg.Create(CAlarmDlg::IDD, nullptr));
    }

    // The world file that ships with the program.
    static std::shared_ptr<CSimWorld> DefaultWorld()
    {
        auto world = std::make_shared<CSimWorld>();
        std::string error;
        EXPECT_TRUE(world->Load(std::string(std::getenv("KAVO_BIN_DIR")) + "/sim/world.xml", &error)) << error;
        return world;
    }

    void TearDown() override
    {
        m_dlg.DestroyWindow();
        m_context.reset();
        SetLogCallbackFunc(nullptr, nullptr);
        SkinImageCache::Instance().Clear();
        std::lock_guard hold(g_linesLock);
        g_lines.clear();
    }

    // Every picture of the default skin the alarm centre and its strip use.
    static void LoadSkinPictures()
    {
        const std::filesystem::path folder = std::filesystem::path(std::getenv("KAVO_BIN_DIR")) / "bmp";
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("alarm", 0) != 0 && name.rfind("Alarm", 0) != 0 && name.rfind("Redio", 0) != 0)
                continue;
            CBitmap picture;
            if (picture.LoadFromFile(CString(entry.path().wstring().c_str())))
                SkinImageCache::Instance().Store(CString(entry.path().filename().wstring().c_str()),
                                                 HBITMAP::FromValue(picture.Detach().Value()));
        }
    }

    void LogIn(const std::string& user = "admin", const std::string& password = "admin")
    {
        SendLogin(*m_context, user, password);
        DorvanRunPending(StandIn(*m_context));
        GetOrgDirectory(m_context.get())->Reload();
    }

    // An alarm event 801 of the device service, delivered and dispatched.
    void Deliver(const char* deviceId, int channel, int alarmType, int state, int sourceClass = 1, int zoneFlag = 1)
    {
        tagLogicMsg event = MakeLogicMsg(DORVAN_DEVICE_ALARM);
        event.arg1 = alarmType;
        event.arg2 = state;
        event.SetInt(AlarmField::kChannel, channel);
        event.SetInt(AlarmField::kSourceClass, sourceClass);
        event.SetInt(AlarmField::kHostFlag, zoneFlag);
        event.SetDeviceId(deviceId);
        DorvanInjectEvent(StandIn(*m_context), event);
        DorvanRunPending(StandIn(*m_context));
        m_context->m_msgWnd.DrainQueue();
    }

    // The engine's event 1536 through the event window: a linked channel of
    // an alarm asked into the alarm video pane of that number (from 1).
    void RouteLinkedVideo(const char* deviceId, int channel, int kind, int paneNumber, const char* linkedId,
                          int linkedChannel, const char* timeText = "2026-01-01 10:00:00")
    {
        tagLogicMsg event = MakeLogicMsg(DORVAN_ALARM_LINKAGE);
        event.SetInt(WorkerField::kFirst, kind);
        event.SetInt(WorkerField::kSecond, 2);
        event.SetInt(WorkerField::kFourth, ALARM_SOURCE_DEVICE);
        event.SetInt(WorkerField::kFifth, paneNumber);
        event.SetInt64(WorkerField::kWide1, channel);
        event.SetInt64(WorkerField::kWide2, linkedChannel);
        event.SetDeviceId(deviceId);
        event.SetPathText(linkedId);
        event.SetLongText(timeText);
        m_context->m_msgWnd.PushMessage(&event);
        m_context->m_msgWnd.DrainQueue();
    }

    // The arming of a source's alarm kind as the device service holds it.
    void Arm(const char* id, int channel, int code, int deviceClass, bool on = true)
    {
        TreeArmRecord record{};
        std::strcpy(record.deviceId, id);
        record.channel = channel;
        record.alarmCode = code;
        record.deviceClass = deviceClass;
        record.on = on;
        m_context->m_dorvan->SetArming(&record, 1);
    }

    // The picture of a cell of the device grid.
    int Image(int row, int column) { return ListCellImage(m_dlg.m_deviceGrid, row, column); }

    // The requests with `code` posted to the device service.
    std::vector<tagLogicMsg> Posted(int code)
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
            if (request.code == code)
                found.push_back(request);
        return found;
    }

    // The description column of each row, top first.
    std::vector<CString> Descriptions()
    {
        std::vector<CString> rows;
        for (int item = 0; item < m_dlg.m_alarmList.GetItemCount(); ++item)
            rows.push_back(m_dlg.m_alarmList.GetItemText(item, 4));
        return rows;
    }

    // Message boxes are answered and kept, never shown.
    kavo::CRecordingResponder m_boxes;
    kavo::CScopedUiResponder m_boxScope{m_boxes};
    kavo::test::CManualTimers m_timers;
    std::shared_ptr<CSimWorld> m_world;
    CTestContext m_context;
    CRecordingEngine* m_engine = nullptr;
    CAlarmDlg m_dlg;
};

} // namespace alarmcentretest
