/*
 * Puts the panel between doubles whose inputs are plain public members and whose effects can be
 * read back. SetUp prepares the folder, the context, the directory and the host window, in that
 * order; the panel and its peers appear only when a test calls CreatePanel and CreatePeers. The
 * four peers write to one shared log, so the order of calls across different windows can be
 * checked. Event builds the records of the device service, and the Pane and PaneState helpers give
 * access to the video panes. TearDown removes the panel's window before the context.
 */
#pragma once

// A small world for the live-view panel's tests: a context whose directory is
// filled from a device service double (two devices), a test application with
// the panel's settings, the panel itself on a host window, and one recording
// window that stands for every other window the panel talks to through the
// window table (tree, PTZ panel, keypad, colour dialog, device state list,
// map window with its two video panes, alarm centre, digital zoom window).

#include "core/context/CommonData.h"
#include "core/roles/LiveStripTargets.h"
#include "core/roles/LiveViewTargets.h"
#include "core/roles/WindowRights.h"
#include "liveview/ManageDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/marlet/detail/GridWidget.h"
#include "platform/win/CodePage.h"
#include "platform/win/WinApp.h"
#include "testsupport/FakeDorvan.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"
#include "tvwall/TvWallHosts.h"
#include "tvwall/VmsSchemeStore.h"
#include "schemes/MonitorScheme.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace livetest {

using CallLog = std::vector<std::string>;

// The device service double with alarm states and the whole play table.
class CLiveModule : public CFakeDorvan
{
public:
    std::set<std::tuple<std::string, int, int>> alarms;  // device, channel, kind

    // Only the first byte of state is written, as the number 1 or 0 and not as a digit character.
    // The call reports success for unknown devices too, with state 0.
    int GetChannelAlarmState(const char* id, int channel, int kind, char* state, int) override
    {
        *state = alarms.count({id, channel, kind}) ? 1 : 0;
        return 0;
    }
    int GetAllPlayInfo(tagPlayInfo** list, int* count) override
    {
        // The entries of all windows are joined into one list first, because the caller expects a
        // single block and a count.
        std::vector<tagPlayInfo> all;
        for (const auto& [window, entries] : windows)
            all.insert(all.end(), entries.begin(), entries.end());
        *count = static_cast<int>(all.size());
        // With nothing playing, only the count is written and the list pointer stays as the caller
        // left it, so the count has to be looked at first.
        if (all.empty())
            return 0;
        // The vector ends with this call, so the entries are copied into memory that outlives it.
        // The byte-wise copy requires tagPlayInfo to stay a plain, trivially copyable record.
        auto* block = static_cast<tagPlayInfo*>(NewMemory(static_cast<int>(all.size() * sizeof(tagPlayInfo))));
        std::memcpy(block, all.data(), all.size() * sizeof(tagPlayInfo));
        *list = block;
        return 0;
    }
    // The operation-log requests posted so far.
    std::vector<tagLogicMsg> Logs()
    {
        // Other requests are filtered out and the posting order is kept, so a test can compare
        // start and stop entries by position.
        std::vector<tagLogicMsg> logs;
        for (const tagLogicMsg& request : Requests())
            if (request.code == DORVAN_LOG_START_LIVE || request.code == DORVAN_LOG_STOP_LIVE)
                logs.push_back(request);
        return logs;
    }
};

class CLiveTestApp : public CWinApp,
                     public ILiveViewApp,
                     public ILiveStripApp,
                     public ITvWallApp,
                     public IUserRightsApp
{
public:
    RECT screen = {0, 0, 1600, 1000};
    CString remote = L"1";
    bool loginReady = false;
    CString onlyRead = L"0";
    CString picturePath;
    CString startScreenCount = L"4";
    CString maxScreen = L"100";
    CString talkRecord = L"1";
    CString vmsFolder;
    int cpuSamples = 0;

    CString GetStartScreenCount() const override { return startScreenCount; }
    CString GetMaxScreen() const override { return maxScreen; }
    CString GetTalkRecord() const override { return talkRecord; }
    // Every right is granted here, whatever its number, and HasAllRights agrees; this application
    // cannot show how the panel behaves for a restricted user.
    bool HasUserRight(int) const override { return true; }
    void SampleCpuUsage() override { ++cpuSamples; }
    // Any number other than 1 gives the second value.
    int GetAssistNumber(int which) const override { return which == 1 ? assist1 : assist2; }
    CString GetVmsFolder() const override { return vmsFolder; }

    int assist1 = 1;
    int assist2 = 2;
    RECT GetScreenRect() const override { return screen; }
    void SetScreenRect(const RECT& rect) override { screen = rect; }
    CString GetRemoteSetting() const override { return remote; }
    bool IsLoginReady() const override { return loginReady; }
    bool HasAllRights() const override { return true; }
    CString GetOnlyRead() const override { return onlyRead; }
    CString GetPicturePath() const override { return picturePath; }

    // The login's VMS list and tours.
    CMonitorScheme vmsScheme;
    CVmsSchemeStore vmsStore;
    CString vmsListPath;
    CMonitorScheme& GetVmsScheme() override { return vmsScheme; }
    // Reports success without storing anything, so a test cannot find a saved scheme through this
    // call.
    int SaveVmsScheme(CMonitorScheme&) override { return 0; }
    // Starts as loaded. To exercise loading, a test sets this to false; LoadVmsSchemes then counts
    // the call and sets it back to true.
    bool vmsLoaded = true;
    int vmsLoads = 0;
    bool IsVmsLoaded() const override { return vmsLoaded; }
    void LoadVmsSchemes() override
    {
        ++vmsLoads;
        vmsLoaded = true;
    }
    CVmsSchemeStore& GetVmsStore() override { return vmsStore; }
    CString GetVmsListPath() const override { return vmsListPath; }
};

// Stands for every window the panel calls; records each call as "Name.Call(args)".
class CPeerWnd : public CWnd,
                 public IVideoCtrlHost,
                 public IPictureDlgLiveTarget,
                 public IAlarmDlgLiveTarget,
                 public IDeviceTreeLiveTarget,
                 public IDeviceStateLiveTarget,
                 public IPTZControlDlgRouting,
                 public IPTZControlLiveTarget,
                 public IRemoteDlgLiveTarget,
                 public IColorDlgLiveTarget
{
public:
    // The log is kept by reference and must outlive the window.
    CPeerWnd(CallLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    // The window is destroyed in the destructor body, while the control objects in m_ctrls still
    // exist; members are released only afterwards.
    ~CPeerWnd() override { DestroyWindow(); }

    // A visible 400 x 300 window; each kind given gets a video control of its own.
    void Make(std::vector<int> kinds)
    {
        CreateEx(0, nullptr, L"peer", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, HWND(), HMENU());
        for (int kind : kinds) {
            auto ctrl = std::make_unique<CVideowindowctrl1>();
            ctrl->Create(nullptr, L"", WS_VISIBLE, CRect(0, 0, 400, 300), this, 1000 + kind);
            ctrl->InvokeHelper(CVideowindowctrl1::DISPID_INIT, {CMarletArg::Bstr(L"")});
            // The alarm control is set to four panes, each other kind to one.
            ctrl->InvokeHelper(CVideowindowctrl1::DISPID_SET_COUNT, {CMarletArg::I4(kind == VIDEO_CTRL_ALARM ? 4 : 1)});
            // The map owns the control. Pointers handed out by GetVideoCtrlOfKind hold until the
            // peer ends or Make stores another control of the same kind.
            m_ctrls[kind] = std::move(ctrl);
        }
    }
    CVideowindowctrl1* GetVideoCtrlOfKind(int kind) override
    {
        // Uses find because operator[] would add an empty entry for an unknown kind. A kind that
        // was not made gives null, as with a peer made from an empty list.
        auto it = m_ctrls.find(kind);
        return it == m_ctrls.end() ? nullptr : it->second.get();
    }

    void RefreshTalkButton() override { Rec("RefreshTalkButton"); }
    void RefreshFullPaneButtons() override { Rec("RefreshFullPaneButtons"); }
    void ShowVideoWndMenuWithResult(const tagLogicMsg& r) override { Rec("ShowVideoWndMenuWithResult", r.arg1); }
    void ShowVideoWndMenu() override { Rec("ShowVideoWndMenu"); }
    int ShowLastAlarms() override
    {
        Rec("ShowLastAlarms");
        return 0;
    }
    // Only the event code is recorded here; device and channel do not appear in the log.
    void UpdateChannelIcon(const tagLogicMsg& r) override { Rec("UpdateChannelIcon", r.code); }
    void OnChannelClosed(const tagLogicMsg& r) override { Rec("OnChannelClosed", r.code); }
    void UpdatePlayingChannel(const char* id, int opened, int channel) override
    {
        // The opened flag comes before the channel: device N1, opened 1, channel 0 on the peer
        // "Peer" is logged as "Peer.UpdatePlayingChannel(N1,1,0)".
        Rec("UpdatePlayingChannel", std::string(id) + "," + std::to_string(opened) + "," + std::to_string(channel));
    }
    void RefreshForCurrentWnd() override { Rec("RefreshForCurrentWnd"); }
    // Preset and cruise answers are accepted without a log entry, so an empty log does not prove
    // that none arrived.
    void OnPresetOperationFailed() override {}
    void OnPresetOperationDone(int, int) override {}
    void OnPresetList(const void*, int) override {}
    void OnCruiseList(const char*, const char*, int) override {}
    ICuriseDlgRouting* GetCruiseDlg() override { return nullptr; }
    void OnChannelStreamStopped(const char* id, int channel, int index) override
    {
        Rec("OnChannelStreamStopped", std::string(id) + "," + std::to_string(channel) + "," + std::to_string(index));
    }
    void UpdateKeys() override { Rec("UpdateKeys"); }
    // Answers from the field below and is not logged; a test sets the field before the panel asks.
    bool ServesChannel() const override { return servesChannel; }
    void OnClose() override { Rec("OnClose"); }

    bool servesChannel = false;

private:
    // The brackets stay when there are no arguments, so expected entries read like
    // "Map.UpdateKeys()".
    void Rec(const char* call, const std::string& args = "") { m_log.push_back(m_name + "." + call + "(" + args + ")"); }
    void Rec(const char* call, int arg) { Rec(call, std::to_string(arg)); }

    CallLog& m_log;
    std::string m_name;
    std::map<int, std::unique_ptr<CVideowindowctrl1>> m_ctrls;
};

// Taking the array by reference yields its real size N, and a plain pointer will not compile. Text
// longer than N - 1 characters is cut and still terminated, and the "%s" keeps percent signs in a
// name from being read as a format.
template <size_t N>
void SetField(char (&field)[N], const char* text)
{
    std::snprintf(field, N, "%s", text);
}

// The panel on a host, a context with a directory of two devices the user
// may watch: "N1", a recorder named "NVR 1" with channels 0 "Gate" and 1
// "Lobby", and "C1", a camera of type "IPC" named "Cam 1".
class LiveViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.vmsFolder = m_folder.Folder();
        // Built here and not in a constructor, so that the virtual FillParts reaches the override
        // of a derived fixture. A derived SetUp has to call this one before CreatePanel.
        m_context = CTestContextBuilder()
                        .Directory()
                        .Module(&module)
                        .Parts([this](tagContextParts& parts) { FillParts(parts); })
                        .Build();
        // The panel's files (presets among them) go to the test's folder.
        m_context->m_programFolder = m_folder.Folder() + L"/";
        // Set before the Reload below, so that the devices are in place when the directory is
        // loaded.
        module.fill = [](IFLXmlNode* root) {
            // The root node doubles as the factory for every node under it, which is why it is
            // cast to the organisation interface.
            auto* factory = dynamic_cast<IFLOrganization*>(root);
            IFLXmlNode* department = factory->CreateNode(FL_NODE_DEPARTMENT);
            dynamic_cast<IFLDepartment*>(department)->departmentId = 1;
            root->AddDepartment(0, department);
            AddDevice(factory, department, "N1", "NVR", "NVR 1", {"Gate", "Lobby"});
            AddDevice(factory, department, "C1", "IPC", "Cam 1", {"Cam 1"});
        };
        GetOrgDirectory(m_context.get())->Reload();
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, 0, 0, 1100, 800, HWND(), HMENU()));
    }
    void TearDown() override
    {
        // Also reached when a test never created the panel. The window goes first because the
        // panel finds the other windows through the context.
        panel.DestroyWindow();
        m_context.reset();
    }

    static void AddDevice(IFLOrganization* factory, IFLXmlNode* parent, const char* id, const char* type,
                          const char* name, std::vector<const char*> channels)
    {
        IFLXmlNode* node = factory->CreateNode(FL_NODE_DEVICE);
        auto* device = dynamic_cast<IFLDevice*>(node);
        SetField(device->deviceId, id);
        SetField(device->deviceType, type);
        SetField(device->deviceName, name);
        for (int n = 0; n < static_cast<int>(channels.size()); ++n) {
            IFLXmlNode* channelNode = factory->CreateNode(FL_NODE_CHANNEL);
            auto* channel = dynamic_cast<IFLChannel*>(channelNode);
            channel->channelNumber = n;
            // Ids start at 100 for each device, so channel 0 of N1 and channel 0 of C1 both have
            // id 100. Only device id and channel number together identify a channel.
            channel->channelId = 100 + n;
            SetField(channel->channelName, channels[n]);
            device->AddChannel(n, channelNode);
            device->rights.channelLiveView[n] = 1;
        }
        // The user watches every channel, and an IP camera as a whole.
        device->rights.liveViewRight = 1;
        parent->AddDevice(0, node);
    }

    // Further parts of the context a test needs (peer window creators...).
    virtual void FillParts(tagContextParts&) {}

    // A failed ASSERT leaves only this helper; the calling test goes on unless it checks for the
    // failure itself.
    void CreatePanel() { ASSERT_TRUE(panel.CreatePanel(&host)); }

    // The other windows, each in its slot of the window table.
    void CreatePeers()
    {
        map.Make({VIDEO_CTRL_MAP, VIDEO_CTRL_MAP_FULL});
        alarm.Make({VIDEO_CTRL_ALARM});
        zoom.Make({VIDEO_CTRL_ZOOM});
        others.Make({});
        // The table gets plain pointers to members of the fixture, so SetUp must have built the
        // context, and the context must end before the peers do.
        m_context->SetWindow(SLOT_PICTURE, &map);
        m_context->SetWindow(SLOT_ALARM, &alarm);
        m_context->SetWindow(SLOT_VIDEO_FOR_ROOM, &zoom);
        // Five slots share one peer, so their entries all begin with "Peer." and only the call
        // name tells what was addressed.
        for (WindowSlot slot : {SLOT_DEVICE_TREE, SLOT_PTZ_CONTROL, SLOT_REMOTE, SLOT_COLOR, SLOT_DEVICE_STATE})
            m_context->SetWindow(slot, &others);
    }

    // Needs a created panel that has a control of this kind, since the pointer is used directly.
    PaneHandle Pane(int kind, int index) { return panel.GetVideoCtrl(kind)->GetWndHandle(index); }
    static const tagPaneState& PaneState(CVideowindowctrl1* ctrl, int index)
    {
        // Reads the state of the grid widget behind the control, without going through the panel.
        // The result is a reference, so copy it before an action if the old values are needed for
        // comparison.
        return CGridWidget::FromHandle(ctrl->GetSafeHwnd())->State().grid.Pane(index);
    }
    const tagPaneState& PaneState(int kind, int index) { return PaneState(panel.GetVideoCtrl(kind), index); }

    // An event of the device service about a pane.
    static tagLogicMsg Event(int code, int result, PaneHandle pane, const char* deviceId, int channel)
    {
        // Only builds the record; the test delivers it. The result goes to arg1 and the channel to
        // arg2, while the pane has its own field.
        tagLogicMsg record = MakeLogicMsg(code);
        record.arg1 = result;
        record.arg2 = channel;
        record.SetInt(VideoField::kEventPane, static_cast<int32_t>(pane));
        record.SetDeviceId(deviceId);
        return record;
    }

    static std::string Text(const std::wstring& text) { return kavo::ToNarrow(text, CP_UTF8); }

    // The declaration order matters, as members are destroyed in reverse: the context goes first,
    // then the peers, then the log they refer to, and the folder last.
    CTestFolder m_folder{"kavo_liveview"};
    CLiveTestApp app;
    CLiveModule module;
    CWnd host;
    CManageDlg panel;
    CallLog calls;
    CPeerWnd map{calls, "Map"};
    CPeerWnd alarm{calls, "Alarm"};
    CPeerWnd zoom{calls, "Zoom"};
    CPeerWnd others{calls, "Peer"};
    CTestContext m_context;
};

} // namespace livetest
