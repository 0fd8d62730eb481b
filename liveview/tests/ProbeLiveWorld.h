/*
 * Runs the real panel against recording doubles, so a probe can act on it and read what it asked
 * for. The base SetUp builds the context, loads the organisation and opens the host window; only
 * then may CreatePeers and CreatePanel be called. A probe places streams with Play, drives the
 * panel by commands or by Route, and reads the requests in the module, the jobs in the queue or
 * the state of the grid. Play and the panel meet in the module's tables, which are keyed by pane
 * handle and not by window index. TearDown destroys the panel before the context.
 */
#pragma once

// The world of the live-view probes: the panel on a host window, a context
// with the program's event routing (events are pushed into the event window
// and drained, so they pass the dispatcher), a kept video request queue whose
// jobs a probe reads, a device-service double that records every request and
// snapshot, peer windows with video controls for the map, its enlarged pane
// and the alarm centre, and an application object with the settings the
// panel reads.
//
// Organisation: department "North" (id 12) holding
//   "7701" a recorder "Gate" (maker "dahua"), channels 0 "Yard" (id 300) and 3 "Door" (id 303);
//   "7702" a camera "Cam" of type "IPC" (maker "axhk"), channel 0 "Cam" (id 400);
//   "8801" a recorder "Hall" (maker "hik"), channel 0 "Entry" (id 500).

#include "core/context/CommonData.h"
#include "core/events/VideoRequestQueue.h"
#include "core/roles/BottomToolTargets.h"
#include "core/roles/FavoriteTargets.h"
#include "core/roles/LiveStripTargets.h"
#include "core/roles/LiveViewTargets.h"
#include "core/roles/SchemeEditorTargets.h"
#include "core/roles/WndRecordTargets.h"
#include "core/roles/WndTalkTargets.h"
#include "liveview/BottomToolDlg.h"
#include "liveview/ManageDlg.h"
#include "liveview/tests/LiveTestWorld.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/World.h"
#include "platform/marlet/detail/GridWidget.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/CodePage.h"
#include "platform/win/UiHook.h"
#include "platform/win/WinApp.h"
#include "platform/win/WinCrt.h"
#include "schemes/MonitorScheme.h"
#include "testsupport/FakeDorvan.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"
#include "tvwall/TvWallHosts.h"
#include "tvwall/VmsSchemeStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace probe {

// The double of the device service: the live module of the live-view tests,
// with the snapshots recorded and their result chosen by the probe.
class CProbeModule : public livetest::CLiveModule
{
public:
    // Returned by each snapshot call until changed, so a probe sets it before it triggers the
    // snapshot.
    int captureResult = 0;
    struct tagCapture
    {
        int window;
        std::string path;
    };
    std::vector<tagCapture> captures;

    int CapturePicture(int window, const char* path) override
    {
        // The call is recorded whatever result is returned, so failed snapshots can be counted
        // too. A null path is stored as empty text, because a std::string must not be built from a
        // null pointer.
        captures.push_back({window, path ? path : ""});
        return captureResult;
    }
    // Returns copies in the order of sending, so the result stays usable after the probe clears
    // the module's requests.
    std::vector<tagLogicMsg> OfCode(int code)
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& request : Requests())
            if (request.code == code)
                found.push_back(request);
        return found;
    }
    // Keeps order and repeats, which lets a probe compare a whole sequence of requests at once.
    std::vector<int> Codes()
    {
        std::vector<int> codes;
        for (const tagLogicMsg& request : Requests())
            codes.push_back(request.code);
        return codes;
    }
};

// The queue whose worker never runs: the jobs the panel appends stay to be read.
class CProbeQueue : public CVideoRequestQueue
{
public:
    using CVideoRequestQueue::CVideoRequestQueue;
    // The report function is dropped and no thread starts, so a probe can read the queue without a
    // worker taking jobs away.
    void StartThread(VideoQueueReportFn) override {}
};

// The settings are public fields that the getters read on each call, so a probe can change one in
// mid-test and the next read sees it. Most actions only set a flag, count or return a fixed
// answer.
class CProbeApp : public CWinApp,
                  public ILiveViewApp,
                  public IBottomToolApp,
                  public ISchemeEditorApp,
                  public ILiveStripApp,
                  public IWndRecordApp,
                  public IWndTalkApp,
                  public ITvWallApp,
                  public IFavoriteApp
{
public:
    CString startScreenCount = L"4";
    // Kept as text and served in two forms: GetMaxScreen returns it as it is, and
    // GetMaxScreenCount converts it, so "100" becomes 100 and text without a leading number
    // becomes 0.
    CString maxScreen = L"100";
    CString talkRecord = L"1";
    CString talkPath;
    CString picturePath;
    CString recordPath;
    CString recordMinutes = L"30";
    CString windowToolbar = L"1";
    CString user = L"op";
    CString vmsFolder;
    RECT screen = {0, 0, 1600, 1000};
    // HasUserRight looks at these bytes only while allRights is false, but GetUserRights hands
    // them out in either case. By default a caller therefore sees all zeros there together with
    // HasAllRights being true.
    BYTE rights[28] = {};
    bool allRights = true;
    int loginState = 1;
    bool planLoaded = true;
    int cpuSamples = 0;
    std::string stateFolder;
    std::vector<int> stateSaves;
    // Logs each rectangle set, while the screen field keeps just the latest.
    std::vector<RECT> screenSets;
    CMonitorScheme plans;
    CMonitorScheme states;
    CMonitorScheme vmsScheme;
    CVmsSchemeStore vmsStore;

    // ILiveViewApp
    CString GetStartScreenCount() const override { return startScreenCount; }
    CString GetMaxScreen() const override { return maxScreen; }
    CString GetTalkRecord() const override { return talkRecord; }
    // With allRights off, an index outside 0 to 27 is refused before the array is touched: 27
    // reads the last byte, 28 gives false. With allRights on, even 28 gives true.
    bool HasUserRight(int byte) const override { return allRights || (byte >= 0 && byte < 28 && rights[byte]); }
    void SampleCpuUsage() override { ++cpuSamples; }
    // Echoes its argument, so the number in a result shows which one was asked for.
    int GetAssistNumber(int which) const override { return which; }
    CString GetVmsFolder() const override { return vmsFolder; }
    // IBottomToolApp
    const BYTE* GetUserRights() const override { return rights; }
    bool HasAllRights() const override { return allRights; }
    int GetMaxScreenCount() const override { return _wtoi(maxScreen); }
    bool IsBoardOn() const override { return false; }
    bool IsScreenLocked() const override { return false; }
    CMonitorScheme& GetPlanScheme() override { return plans; }
    CMonitorScheme& GetStateScheme() override { return states; }
    bool IsPlanLoaded() const override { return planLoaded; }
    // Only the flag changes; the plans stay whatever the probe put there.
    void LoadPlanFile() override { planLoaded = true; }
    void MarkPlanNotLoaded() override { planLoaded = false; }
    int SavePlanScheme() override { return 0; }
    int SaveStateScheme(int perServer) override
    {
        // The argument is noted before the write, so a save that fails still leaves its trace.
        stateSaves.push_back(perServer);
        // This save does reach the disk, unlike SavePlanScheme. An argument of 1 writes
        // state1.kavoMonitor into stateFolder.
        return states.SaveFile((stateFolder + "/state" + std::to_string(perServer) + ".kavoMonitor").c_str());
    }
    void LoadStateScheme(int) override {}
    CString GetAutoTaskName() const override { return L""; }
    int GetAutoTaskId() const override { return 0; }
    CString GetLoginServer() const override { return L"10.0.0.1"; }
    CString GetLoginUser() const override { return user; }
    int GetLoginStateOption() const override { return loginState; }
    int GetWindowMonitor(int) const override { return 0; }
    // Reports failure and leaves the rectangle as the caller passed it, so its contents mean
    // nothing afterwards.
    bool GetMonitorRect(int, RECT*) const override { return false; }
    std::vector<int> GetCpuHistory() const override { return {}; }
    // ISchemeEditorApp
    bool IsClosingAllDialogs() const override { return false; }
    // ILiveStripApp
    RECT GetScreenRect() const override { return screen; }
    void SetScreenRect(const RECT& rect) override
    {
        screen = rect;
        screenSets.push_back(rect);
    }
    CString GetRemoteSetting() const override { return L"1"; }
    bool IsLoginReady() const override { return true; }
    CString GetOnlyRead() const override { return L"0"; }
    CString GetPicturePath() const override { return picturePath; }
    // IWndRecordApp
    CString GetRecordPath() const override { return recordPath; }
    CString GetRecordMinutes() const override { return recordMinutes; }
    // IWndTalkApp
    CString GetTalkPath() const override { return talkPath; }
    CString GetWindowToolbar() const override { return windowToolbar; }
    int GetOsdState() const override { return 0; }
    // ITvWallApp
    CMonitorScheme& GetVmsScheme() override { return vmsScheme; }
    int SaveVmsScheme(CMonitorScheme&) override { return 0; }
    bool IsVmsLoaded() const override { return true; }
    void LoadVmsSchemes() override {}
    CVmsSchemeStore& GetVmsStore() override { return vmsStore; }
    CString GetVmsListPath() const override { return CString(); }
};

// A derived fixture that overrides SetUp must call this one first, and its TearDown must end here,
// since this class owns the context, the host and the panel.
class ProbeLiveFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.picturePath = m_folder.Folder() + L"/PIC";
        app.recordPath = m_folder.Folder() + L"/Record";
        app.talkPath = m_folder.Folder() + L"/Talk";
        app.vmsFolder = m_folder.Folder() + L"/vms";
        // The state file name is put together as narrow text, so this folder is kept as a
        // std::string, unlike the CString paths above.
        app.stateFolder = m_folder.Path().string();
        m_context = CTestContextBuilder()
                        .World(m_world)
                        .Directory()
                        .VideoQueue([](CCommonData& context) {
                            // The inner lambda holds the context by reference and reads m_dorvan
                            // when it is called, so the queue uses the value current at that
                            // moment rather than the one at construction.
                            return std::make_unique<CProbeQueue>(GetOrgDirectory(&context),
                                                                 [&context] { return context.m_dorvan; });
                        })
                        .Routing(RoutingThatReloadsTheDirectory)
                        .Parts([this](tagContextParts& parts) { FillParts(parts); })
                        .Module(&module)
                        .Build();
        // The closing slash lets a file name be appended directly.
        m_context->m_programFolder = m_folder.Folder() + L"/";
        // Has to be in place before Reload below, which loads the directory. The root node doubles
        // as the factory for all the nodes under it.
        module.fill = [](IFLXmlNode* root) {
            auto* factory = dynamic_cast<IFLOrganization*>(root);
            IFLXmlNode* departmentNode = factory->CreateNode(FL_NODE_DEPARTMENT);
            auto* department = dynamic_cast<IFLDepartment*>(departmentNode);
            department->departmentId = 12;
            livetest::SetField(department->departmentName, "North");
            root->AddDepartment(0, departmentNode);
            // Channel number 3 is second in the list, so for this device number and position
            // differ, and code that confuses them shows up.
            AddDevice(factory, departmentNode, "7701", "NVR", "Gate", "dahua", {{0, "Yard", 300}, {3, "Door", 303}});
            AddDevice(factory, departmentNode, "7702", "IPC", "Cam", "axhk", {{0, "Cam", 400}});
            AddDevice(factory, departmentNode, "8801", "NVR", "Hall", "hik", {{0, "Entry", 500}});
        };
        GetOrgDirectory(m_context.get())->Reload();
        // The host is created visible because IsWindowVisible is true for a child only when its
        // parents are visible as well.
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, 0, 0, 1100, 800, HWND(), HMENU()));
    }
    void TearDown() override
    {
        // The panel goes first, while the context and the host window it was built on still exist.
        panel.DestroyWindow();
        m_context.reset();
    }

    // Called from within Build to let a derived fixture add its own parts. SetUp runs after
    // construction, so the override and its members are ready by then.
    virtual void FillParts(tagContextParts&) {}

    struct tagChannelSpec
    {
        int number;
        const char* name;
        int id;
    };
    // Builds one device with its channels and then links it to the parent. All the rights set here
    // are granted, so a probe about a missing right has to take it away itself.
    static void AddDevice(IFLOrganization* factory, IFLXmlNode* parent, const char* id, const char* type,
                          const char* name, const char* maker, std::vector<tagChannelSpec> channels)
    {
        IFLXmlNode* node = factory->CreateNode(FL_NODE_DEVICE);
        auto* device = dynamic_cast<IFLDevice*>(node);
        livetest::SetField(device->deviceId, id);
        livetest::SetField(device->deviceType, type);
        livetest::SetField(device->deviceName, name);
        livetest::SetField(device->manufacturer, maker);
        // A reference, so the values go into the node itself and not into a copy.
        CFLRights& r = device->rights;
        r.listed = r.liveViewRight = r.rightValue2 = r.rightValue4 = r.thirdRight = r.playbackRight = 1;
        r.rightValue7 = r.rightValue8 = r.rightValue9 = r.serverListed = r.rightValue11 = r.rightValue12 = 1;
        // Covers channel numbers 0 to 31, whether or not the device has such a channel.
        for (int n = 0; n < 32; ++n)
            r.channelLiveView[n] = r.channelPlayback[n] = r.rightArray3[n] = r.channelThirdRight[n] =
                r.alarmInputRight[n] = r.serverChannelRight[n] = r.rightArray7[n] = 1;
        for (const tagChannelSpec& spec : channels) {
            IFLXmlNode* channelNode = factory->CreateNode(FL_NODE_CHANNEL);
            auto* channel = dynamic_cast<IFLChannel*>(channelNode);
            channel->channelNumber = spec.number;
            channel->channelId = spec.id;
            livetest::SetField(channel->channelName, spec.name);
            // The channel is added under its own number, so the recorder's second channel goes in
            // with 3, not 1.
            device->AddChannel(spec.number, channelNode);
        }
        parent->AddDevice(0, node);
    }

    void CreatePanel() { ASSERT_TRUE(panel.CreatePanel(&host)); }

    // The map window (video pane and enlarged pane) and the alarm centre, as
    // recording peers in their slots.
    void CreatePeers()
    {
        map.Make({VIDEO_CTRL_MAP, VIDEO_CTRL_MAP_FULL});
        alarm.Make({VIDEO_CTRL_ALARM});
        // The slots get the addresses of fixture members, so Make may be called on them first and
        // the members must outlive the context.
        m_context->SetWindow(SLOT_PICTURE, &map);
        m_context->SetWindow(SLOT_ALARM, &alarm);
    }

    // Follows the pointer without a check, so it may be used only after CreatePanel has succeeded.
    CVideowindowctrl1& Ctrl() { return *panel.GetVideoCtrl(VIDEO_CTRL_PANEL); }
    PaneHandle Pane(int index) { return Ctrl().GetWndHandle(index); }
    // Finds the grid through the control's window handle, so it works for a peer's control as well
    // as for the panel's.
    static const tagMarletState& CtrlState(CVideowindowctrl1* ctrl)
    {
        return CGridWidget::FromHandle(ctrl->GetSafeHwnd())->State();
    }
    const tagMarletState& State() { return CtrlState(&Ctrl()); }
    const tagPaneState& PaneState(int index) { return State().grid.Pane(index); }

    // A stream of the channel in the panel's window index (state 1 = live).
    void Play(int index, const char* deviceId, int channel, int state = 1, int mask = 1)
    {
        PaneHandle pane = Pane(index);
        // Window handles carry only 32 significant bits, so the cast to int loses nothing even in
        // a 64-bit process.
        tagPlayInfo entry = CFakeDorvan::Entry(deviceId, channel, static_cast<int>(pane), state, mask);
        module.windows[static_cast<int>(pane)].push_back(entry);
        // The same entry goes into both tables, so a lookup by pane and one by device and channel
        // agree. Filling just one would show a stream that half of the queries cannot find.
        module.channels[{deviceId, channel}].push_back(entry);
    }
    // For panes outside the panel's grid, such as those of the map or alarm peers, which Play
    // cannot reach by index.
    void PlayPane(PaneHandle pane, const char* deviceId, int channel, int state = 1, int mask = 1)
    {
        tagPlayInfo entry = CFakeDorvan::Entry(deviceId, channel, static_cast<int>(pane), state, mask);
        module.windows[static_cast<int>(pane)].push_back(entry);
        module.channels[{deviceId, channel}].push_back(entry);
    }

    // An event of the device service about a pane: result at 8, channel at
    // 12, the pane at 40, the device id at 48.
    static tagLogicMsg Event(int code, int result, PaneHandle pane, const char* deviceId, int channel)
    {
        tagLogicMsg record = MakeLogicMsg(code);
        record.arg1 = result;
        record.arg2 = channel;
        // The pane travels as a 32-bit number, the same form that keys the module's window table.
        record.SetInt(VideoField::kEventPane, static_cast<int32_t>(pane));
        record.SetDeviceId(deviceId);
        return record;
    }
    // Through the event window and the dispatcher.
    void Route(const tagLogicMsg& record)
    {
        m_context->m_msgWnd.PushMessage(&record);
        // The queue is drained in the same call, so a probe needs no message pump to have the
        // record dispatched.
        m_context->m_msgWnd.DrainQueue();
    }

    // The queue comes from the context builder, so this is valid between SetUp and TearDown.
    CVideoRequestQueue& Queue() { return *GetVideoRequestQueue(m_context.get()); }

    static std::string Narrow(const CString& text) { return kavo::ToNarrow(std::wstring(text), CP_UTF8); }

    // Members are destroyed in reverse order, so what the context refers to is declared before it
    // and outlives it even if TearDown has not reset it.
    std::shared_ptr<CSimWorld> m_world = std::make_shared<CSimWorld>();
    CTestFolder m_folder{"kavo_probe_live"};
    CProbeApp app;
    CProbeModule module;
    CWnd host;
    CManageDlg panel;
    // Declared ahead of the peers, which are constructed with it and log into it.
    livetest::CallLog calls;
    livetest::CPeerWnd map{calls, "Map"};
    livetest::CPeerWnd alarm{calls, "Alarm"};
    CTestContext m_context;
};

} // namespace probe
