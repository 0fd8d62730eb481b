/*
 * Sets up what a bottom bar test needs and takes it down again. SetUp builds the context with its
 * doubles, fills the directory through the fake module, points the folders at the test's own
 * folder and then creates the host and the panel, in that order, because the panel works on what
 * came before. A test steers the run through public fields of the application object, the module
 * and the window doubles, acts through the bar or Command, and then reads counters and recorded
 * codes. TearDown destroys the panel before the context.
 */
#pragma once

// A small world for the bottom bar's tests: the live-view panel (which
// creates the bar) on a context with a directory of a recorder "3001"
// (channels 100 "Gate" and 101 "Lobby") and a camera "5001" of type "IPC", a
// kept video request queue, a device-service double whose busy answer a test
// sets, role doubles for the windows the bar creates through the peer
// registry, and an application object with the plan and state schemes.

#include "core/context/CommonData.h"
#include "core/events/VideoRequestQueue.h"
#include "core/roles/BottomToolTargets.h"
#include "core/roles/LiveStripTargets.h"
#include "core/roles/LiveViewTargets.h"
#include "core/roles/LoginTargets.h"
#include "core/roles/SchemeEditorTargets.h"
#include "core/roles/WndRecordTargets.h"
#include "core/roles/WindowRights.h"
#include "core/roles/WndTalkTargets.h"
#include "liveview/BottomToolDlg.h"
#include "liveview/ManageDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/CodePage.h"
#include "platform/win/WinApp.h"
#include "platform/win/WinCrt.h"
#include "schemes/MonitorScheme.h"
#include "testsupport/FakeDorvan.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"
#include "tvwall/TvWallHosts.h"
#include "tvwall/VmsSchemeStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace bartest {

class CBusyModule : public CFakeDorvan
{
public:
    int busy = 0;
    int captureResult = 0;  // what a snapshot answers
    int IsBusy() override { return busy; }
    int CapturePicture(int, const char*) override { return captureResult; }
    // Reduces the recorded requests to their codes, in the order Requests() holds them, so a test
    // can compare a whole sequence with one vector.
    std::vector<int> Codes()
    {
        std::vector<int> codes;
        for (const tagLogicMsg& request : Requests())
            codes.push_back(request.code);
        return codes;
    }
};

class CKeptQueue : public CVideoRequestQueue
{
public:
    using CVideoRequestQueue::CVideoRequestQueue;
    // Drops the report callback and starts no worker, so requests are not drained on another
    // thread while a test looks at them.
    void StartThread(VideoQueueReportFn) override {}
};

// One object answers all eight role interfaces, so a value set in a field is seen the same way
// through each of them. The getters read the fields at call time, so a test may change a setting
// between two actions.
class CBarTestApp : public CWinApp,
                    public ILiveViewApp,
                    public IBottomToolApp,
                    public ISchemeEditorApp,
                    public ILiveStripApp,
                    public IWndRecordApp,
                    public IWndTalkApp,
                    public ITvWallApp,
                    public IUserRightsApp
{
public:
    // The talk-recording folder and the tool bar's setting.
    CString talkPath;
    CString windowToolbar = L"1";
    int osdState = 0;
    // The snapshot and recording folders.
    CString picturePath;
    CString recordPath;
    // Kept as text because GetMaxScreen hands out text; GetMaxScreenCount parses the same field,
    // so the two cannot disagree. Text that is not a number counts as 0.
    CString maxScreen = L"100";
    BYTE rights[28] = {};
    // While this is true the bytes in rights have no effect on HasUserRight. A test of a single
    // right must clear it first and then set the byte, for example rights[20] = 1.
    bool allRights = true;
    int loginState = 0;
    bool planLoaded = true;
    int planSaves = 0;
    // Filled by SetUp before the panel exists; both state scheme methods build their file paths
    // from it.
    std::string stateFolder;
    CString vmsFolder;
    CMonitorScheme plans;
    CMonitorScheme states;

    CString GetStartScreenCount() const override { return L"4"; }
    CString GetMaxScreen() const override { return maxScreen; }
    CString GetTalkRecord() const override { return L"1"; }
    // The range check comes before the array access, so -1 or 28 answers false instead of reading
    // outside the 28 bytes, unless all rights are on.
    bool HasUserRight(int byte) const override { return allRights || (byte >= 0 && byte < 28 && rights[byte]); }
    void SampleCpuUsage() override {}
    int GetAssistNumber(int which) const override { return which; }
    CString GetVmsFolder() const override { return vmsFolder; }

    const BYTE* GetUserRights() const override { return rights; }
    bool HasAllRights() const override { return allRights; }
    int GetMaxScreenCount() const override { return _wtoi(maxScreen); }
    bool IsBoardOn() const override { return false; }
    bool IsScreenLocked() const override { return false; }
    CMonitorScheme& GetPlanScheme() override { return plans; }
    CMonitorScheme& GetStateScheme() override { return states; }
    bool IsPlanLoaded() const override { return planLoaded; }
    // Only the flag changes and no file is read, so tasks a test has put into plans stay as they
    // are.
    void LoadPlanFile() override { planLoaded = true; }
    void MarkPlanNotLoaded() override { planLoaded = false; }
    // The comma operator counts the save and then returns 0; nothing is written to disk.
    int SavePlanScheme() override { return ++planSaves, 0; }
    // Unlike the plan, the state scheme goes to a real file, one for each perServer value: 0
    // writes state0.kavoMonitor and 1 writes state1.kavoMonitor. The result of SaveFile is passed
    // on.
    int SaveStateScheme(int perServer) override
    {
        return states.SaveFile((stateFolder + "/state" + std::to_string(perServer) + ".kavoMonitor").c_str());
    }
    void LoadStateScheme(int choice) override
    {
        // The choice is not the number in the file name: choice 1 reads state0, what was saved
        // with perServer 0, and any other choice reads state1. A negative result clears the
        // configs, so a failed load does not pass for an earlier one.
        if (states.LoadFile((stateFolder + "/state" + std::to_string(choice == 1 ? 0 : 1) + ".kavoMonitor").c_str()) < 0)
            states.ClearConfigs();
    }
    CString GetAutoTaskName() const override { return L""; }
    int GetAutoTaskId() const override { return 0; }
    CString GetLoginServer() const override { return L"10.0.0.1"; }
    CString GetLoginUser() const override { return L"admin"; }
    int GetLoginStateOption() const override { return loginState; }
    int GetWindowMonitor(int) const override { return 0; }
    bool GetMonitorRect(int, RECT*) const override { return false; }
    std::vector<int> GetCpuHistory() const override { return {}; }
    bool IsClosingAllDialogs() const override { return false; }
    RECT GetScreenRect() const override { return RECT{0, 0, 1600, 1000}; }
    void SetScreenRect(const RECT&) override {}
    CString GetRemoteSetting() const override { return L"1"; }
    bool IsLoginReady() const override { return true; }
    CString GetOnlyRead() const override { return L"0"; }
    CString GetPicturePath() const override { return picturePath; }
    CString GetRecordPath() const override { return recordPath; }
    CString GetRecordMinutes() const override { return L"30"; }
    CString GetTalkPath() const override { return talkPath; }
    CString GetWindowToolbar() const override { return windowToolbar; }
    int GetOsdState() const override { return osdState; }

    // The login's TV-wall send sets and VMS list.
    CMonitorScheme vmsScheme;
    CVmsSchemeStore vmsStore;
    CMonitorScheme& GetVmsScheme() override { return vmsScheme; }
    int SaveVmsScheme(CMonitorScheme&) override { return 0; }
    bool IsVmsLoaded() const override { return true; }
    void LoadVmsSchemes() override {}
    CVmsSchemeStore& GetVmsStore() override { return vmsStore; }
    CString GetVmsListPath() const override { return CString(); }
};

// Stands for the alarm centre the bar creates through the registry.
class CAlarmCentreDouble : public CWnd, public IAlarmCentreRole
{
public:
    // Counts calls made to the double, while unhandled works the other way: the test sets it and
    // GetUnhandledCount reports it.
    int resets = 0;
    int unhandled = 0;
    void ResetView() override { ++resets; }
    void UpdateMenuState() override {}
    int GetUnhandledCount() const override { return unhandled; }
    bool TakeRepaintPending() override { return false; }
};

// Stands for the playback window the bar creates through the registry.
class CPlaybackWindowDouble : public CWnd, public IPlaybackWindowRole
{
public:
    int defaultPages = 0;
    void ShowDefaultPage() override { ++defaultPages; }
    void EnablePageButtons() override {}
};

// Stands for the map the bar creates through the registry.
class CMapWindowDouble : public CWnd, public IMapWindowRole
{
public:
    void ShowMap() override {}
    void HideMap() override {}
    void OnMapFull() override {}
    void OnDblClickVideo() override {}
    bool IsMapFull() const override { return false; }
    bool IsVideoFull() const override { return false; }
};

// A hidden pop-up window of a double, as the registry creates it.
template <class Double>
PeerWindowCreator PopupOf(const wchar_t* title)
{
    // The lambda keeps the title pointer, not a copy of the text, so the title must live as long
    // as the creator; a string literal does. The parent is ignored, so the pop-up has no owner
    // window.
    return [title](CWnd*) -> std::unique_ptr<CWnd> {
        auto window = std::make_unique<Double>();
        window->CreateEx(0, nullptr, title, WS_POPUP, 0, 0, 10, 10, HWND(), HMENU());
        return window;
    };
}

// Stands for an alarm editor the bar opens over the alarm centre.
class CAlarmEditorDouble : public CWnd, public IAlarmEditorRole
{
public:
    int prepared = 0;
    void PrepareToShow() override { ++prepared; }
};

// The alarm engine as the bar reaches it: the commands posted.
class CEngineDouble : public IAlarmEngineService, public IAlarmEngineLoginTarget
{
public:
    // Keeps the command numbers in the order they were posted; the two further arguments are
    // dropped, so a test cannot check them here.
    std::vector<int> commands;
    void Start(const wchar_t*) override {}
    void Stop() override {}
    void PushAlarmEvent(const tagAlarmCommand&) override {}
    int SetTreeArm(const char*, int, int, int, int, bool) override { return 0; }
    void SetUserName(const CString&) override {}
    void PostCommand(int command, int, int) override { commands.push_back(command); }
};

// Taking the array by reference lets the compiler supply its size. Text that is too long is cut
// and still ends in a null: "Lobby" in a field of 4 becomes "Lob".
template <size_t N>
void SetField(char (&field)[N], const char* text)
{
    std::snprintf(field, N, "%s", text);
}

class BottomToolFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_context = CTestContextBuilder()
                        .Directory()
                        .VideoQueue([](CCommonData& context) {
                            // The second argument is a function, so the module is looked up in the
                            // context on each call and not fixed now. It holds a reference to the
                            // context, so it must not be called after the context is gone.
                            return std::make_unique<CKeptQueue>(GetOrgDirectory(&context),
                                                                [&context] { return context.m_dorvan; });
                        })
                        .Parts([this](tagContextParts& parts) {
                            parts.createAlarmEngine = [this](CCommonData&) -> std::unique_ptr<IAlarmEngineService> {
                                auto engine = std::make_unique<CEngineDouble>();
                                // Ownership leaves with the return, so a plain pointer is kept for
                                // tests to read the commands. It stays null until this factory
                                // runs and is valid only while the new owner keeps the engine.
                                m_engine = engine.get();
                                return engine;
                            };
                            parts.peerWindows.Register(SLOT_ALARM, [](CWnd* parent) -> std::unique_ptr<CWnd> {
                                auto window = std::make_unique<CAlarmCentreDouble>();
                                // Unlike the creators from PopupOf, this one passes the parent's
                                // handle on, which makes the parent the owner of the pop-up;
                                // without a parent it has none.
                                window->CreateEx(0, nullptr, L"alarm", WS_POPUP, 0, 0, 100, 100,
                                                 parent ? parent->GetSafeHwnd() : HWND(), HMENU());
                                return window;
                            });
                            parts.peerWindows.Register(SLOT_GLOBAL_ALARM, [](CWnd*) -> std::unique_ptr<CWnd> {
                                auto window = std::make_unique<CAlarmEditorDouble>();
                                window->CreateEx(0, nullptr, L"global", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU());
                                return window;
                            });
                            // SetUp runs after the fixture is fully constructed, so an override in
                            // a derived fixture is reached here, which would not be so from the
                            // constructor.
                            RegisterPeers(parts.peerWindows);
                        })
                        .Module(&module)
                        .Build();
        // Must be in place before the Reload below, or the directory would load without the
        // department and its two devices. The root doubles as the factory for the nodes.
        module.fill = [](IFLXmlNode* root) {
            auto* factory = dynamic_cast<IFLOrganization*>(root);
            IFLXmlNode* department = factory->CreateNode(FL_NODE_DEPARTMENT);
            dynamic_cast<IFLDepartment*>(department)->departmentId = 1;
            root->AddDepartment(0, department);
            // The last number is the id of the first channel and the rest count on from it: Gate
            // gets 100 and Lobby 101.
            AddDevice(factory, department, "3001", "NVR", 100, {"Gate", "Lobby"});
            AddDevice(factory, department, "5001", "IPC", 200, {"Cam"});
        };
        GetOrgDirectory(m_context.get())->Reload();
        // The panel's files (presets, the login log) go to the test's folder.
        m_context->m_programFolder = m_folder.Folder() + L"/";
        // Both folders are set before the panel is created, so files touched during its creation
        // already land in the test's folder.
        app.stateFolder = m_folder.Path().string();
        app.vmsFolder = m_folder.Folder();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // with a missing window or calls Bar() on a null pointer.
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, 0, 0, 1100, 800, HWND(), HMENU()));
        ASSERT_TRUE(panel.CreatePanel(&host));
        ASSERT_NE(panel.GetBottomBar(), nullptr);
    }
    void TearDown() override
    {
        // The panel's window goes first, while the context it works on still exists; closing it
        // after the reset would leave its clean-up without a context.
        panel.DestroyWindow();
        m_context.reset();
    }

    // More windows of peer folders that a fixture's bar creates.
    virtual void RegisterPeers(CPeerWindows&) {}

    // Builds one device node under the parent, with the id doubling as the device name. Channel
    // numbers start at 0 on each device, while channel ids run on from firstChannelId.
    static void AddDevice(IFLOrganization* factory, IFLXmlNode* parent, const char* id, const char* type,
                          int firstChannelId, std::vector<const char*> channels)
    {
        IFLXmlNode* node = factory->CreateNode(FL_NODE_DEVICE);
        auto* device = dynamic_cast<IFLDevice*>(node);
        SetField(device->deviceId, id);
        SetField(device->deviceType, type);
        SetField(device->deviceName, id);
        for (int n = 0; n < static_cast<int>(channels.size()); ++n) {
            IFLXmlNode* channelNode = factory->CreateNode(FL_NODE_CHANNEL);
            auto* channel = dynamic_cast<IFLChannel*>(channelNode);
            channel->channelNumber = n;
            channel->channelId = firstChannelId + n;
            SetField(channel->channelName, channels[n]);
            device->AddChannel(n, channelNode);
            // The administrator watches, records and plays back every channel.
            device->rights.channelLiveView[n] = 1;
            device->rights.channelPlayback[n] = 1;
        }
        device->rights.liveViewRight = 1;
        parent->AddDevice(0, node);
    }

    CBottomToolDlg& Bar() { return *panel.GetBottomBar(); }
    CVideoRequestQueue& Queue() { return *GetVideoRequestQueue(m_context.get()); }

    // A task of `windows` windows; window 0 rotates Gate (10 s), Lobby (20 s)
    // and the IPC camera (30 s), the others show the IPC camera.
    CSchemeTask* AddTask(const char* name, int windows)
    {
        // Needs at least one window, because window 0 is filled without a check. With 4 windows,
        // window 0 gets three entries and windows 1 to 3 one each, six in all. The camera is
        // entered by its device id 5001, not by its channel id 200.
        CSchemeTask* task = app.plans.AddTask(name, windows);
        task->SetWindowCount(windows);
        task->m_Windows[0]->AddChannel(100, 0, 10, 0, 3);
        task->m_Windows[0]->AddChannel(101, 0, 20, 0, 3);
        task->m_Windows[0]->AddChannel(5001, 0, 30, 0, 2);
        for (int i = 1; i < windows; ++i)
            task->m_Windows[i]->AddChannel(5001, 0, 10, 0, 2);
        return task;
    }

    // The bar made ready as after the first organisation load, with its menus built.
    void MakeReady()
    {
        // The ready flag is set by hand, before the refresh. Add tasks before calling this, since
        // the refresh runs once and does not cover tasks added later.
        Bar().m_bReady = 1;
        Bar().RefreshTaskPlanMenus();
    }

    // SendMessage returns only after the handler has run, so a test can check the outcome on the
    // next line.
    void Command(UINT id) { Bar().SendMessage(WM_COMMAND, id); }

    // Seconds since 1970 of today's local date at that hour and minute.
    static int TodayAt(int hour, int minute)
    {
        // Takes the current local date and replaces only the time of day, so schedules fall on the
        // day the test runs. mktime carries excess values over: hour 24, minute 0 is midnight at
        // the start of tomorrow.
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = 0;
        return static_cast<int>(std::mktime(&local));
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlasts the
    // application object, the module and the windows that may use it.
    CTestFolder m_folder{"kavo_bottombar"};
    CBarTestApp app;
    CBusyModule module;
    CWnd host;
    CManageDlg panel;
    CTestContext m_context;
    CEngineDouble* m_engine = nullptr;
};

} // namespace bartest
