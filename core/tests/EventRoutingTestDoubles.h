/*
 * Stands in for the real windows, so a test can check which calls the routing makes, with which
 * arguments and in what order. The LogArg overloads turn arguments into text, CallRecorder::Rec
 * joins them into one line, and RecordingWnd adds a window whose procedure feeds the same log. The
 * doubles put a routing interface on top of one of these, and some own a child double that logs
 * under its own name. Where the interface wants an answer, the double gives a fixed or simply
 * computed one. The log is held by reference and must outlive the doubles.
 */
#pragma once

// Windows of the window table as the routing sees them: each records every
// call and every routing message it gets, in one shared log, as
// "Name.Method(arg,arg)".

#include "core/events/RoutingMessages.h"
#include "core/roles/RoutedWindows.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/win/CodePage.h"
#include "platform/win/Wnd.h"

#include <functional>
#include <string>
#include <vector>

using CallLog = std::vector<std::string>;

// These overloads must stand before CallRecorder: built-in types bring no argument-dependent
// lookup, so Rec finds only the overloads declared above it.
inline std::string LogArg(int value) { return std::to_string(value); }
// Gives bool arguments a word instead of 1 or 0. A BOOL is an int and so takes the overload above.
inline std::string LogArg(bool value) { return value ? "true" : "false"; }
// An exact match for texts, so they are printed as they are and do not fall to the block overload,
// which would put them in brackets.
inline std::string LogArg(const char* text) { return text ? text : "null"; }
// Only the code is printed: a record with code 12 gives "#12", and two records that differ in
// other fields look the same in the log.
inline std::string LogArg(const tagLogicMsg& record) { return "#" + std::to_string(record.code); }
// Blocks of the tests hold a short text naming them.
inline std::string LogArg(const void* block)
{
    // Reads up to the first zero byte, so a block passed by a test must be zero-terminated text
    // even where the call also hands over a size or count. A block holding "abc" gives "[abc]".
    // Without this overload the pointer would convert to bool and print as "true".
    return block ? "[" + std::string(static_cast<const char*>(block)) + "]" : "null";
}
inline std::string LogArg(const CString& text)
{
    // The length is passed along, so the conversion does not depend on a terminating zero. The log
    // holds UTF-8.
    return kavo::ToNarrow(std::wstring_view(text.GetString(), static_cast<size_t>(text.GetLength())), CP_UTF8);
}

class CallRecorder
{
public:
    // Keeps a reference to the log but its own copy of the name, so a temporary string is fine for
    // the name and not for the log.
    CallRecorder(CallLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}

    // Takes any number of arguments, as long as LogArg accepts each one. It is const so that const
    // methods can record too.
    template <class... Args>
    void Rec(const char* method, const Args&... args) const
    {
        std::string line = m_name + "." + method + "(";
        // The fold below runs from left to right and clears this after the first argument, so a
        // comma precedes each later one. Name "Ctrl", method "SetWndIdle" and arguments 7 and 1
        // give "Ctrl.SetWndIdle(7,1)"; no arguments give "()".
        bool first = true;
        ((line += (first ? "" : ",") + LogArg(args), first = false), ...);
        // The line is stored before the calling double goes on, so whatever it triggers afterwards
        // is logged behind it.
        m_log.push_back(line + ")");
    }

private:
    CallLog& m_log;
    std::string m_name;
};

// A real window (so messages reach it and "created" can be told) that records
// the routing messages.
class RecordingWnd : public CWnd, protected CallRecorder
{
public:
    // Creates no window yet: until CreateHidden is called the object has no handle and no message
    // can reach it.
    RecordingWnd(CallLog& log, std::string name) : CallRecorder(log, std::move(name)) {}
    // Destroys the window while the recorder and the WindowProc override still exist; left to the
    // CWnd destructor, the last messages would bypass both. Does nothing if no window was created.
    ~RecordingWnd() override { DestroyWindow(); }

    // The style lacks WS_VISIBLE, so nothing shows on screen. With a null class name MFC supplies
    // its default window class.
    bool CreateHidden() { return CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 20, 20), nullptr, 0) != FALSE; }

protected:
    // Logs the routing messages and ends them here; other messages go on to CWnd. The lParam is
    // not logged.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // These two messages carry a pointer to text in wParam, so the text must still exist when
        // the message is handled. The log keeps a copy of it.
        const bool textArg = message == WM_KAVO_DEVICE_STATE || message == WM_KAVO_DEVICE_UPDATED;
        if (message == WM_KAVO_LOGIN_ANSWER || message == WM_KAVO_ORG_RELOADED || textArg
            || message == WM_KAVO_ALL_DEVICE_STATES || message == WM_KAVO_ALL_DEVICES_UPDATED
            || message == WM_KAVO_LOG_EVENT) {
            // The number is the offset from WM_USER: message WM_USER + 5 with wParam 2, sent to a
            // window named "Map", gives "Map.WM5(2)". A change to the message constants therefore
            // changes the expected log lines.
            const std::string name = "WM" + std::to_string(message - WM_USER);
            if (textArg)
                Rec(name.c_str(), reinterpret_cast<const char*>(wParam));
            else
                Rec(name.c_str(), static_cast<int>(wParam));
            // The sender gets 0, and the message never reaches a CWnd message map.
            return 0;
        }
        // A zero wParam means the window is being hidden; showing it leaves no line. There is no
        // return here, so the default handling still follows.
        if (message == WM_SHOWWINDOW && wParam == 0)
            Rec("Hide");
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The same object is both the CWnd and the routing interface, so its messages and calls appear
// under one name.
class MapDouble : public RecordingWnd, public IPictureDlgRouting
{
public:
    using RecordingWnd::RecordingWnd;
    void OnMsgArea(tagLogicMsg& r) override { Rec("OnMsgArea", r); }
    void OnMapAlarm(tagLogicMsg& r) override { Rec("OnMapAlarm", r); }
    void OnMapAlarmEnd(tagLogicMsg& r) override { Rec("OnMapAlarmEnd", r); }
};

// Not a window, so it needs no CreateHidden and gets no messages.
class FaceDouble : public IFaceShowDlgRouting, CallRecorder
{
public:
    using CallRecorder::CallRecorder;
    void AddFace(tagLogicMsg& r) override { Rec("AddFace", r); }
};

class ManageDouble : public RecordingWnd, public IManageDlgRouting
{
public:
    // The child writes to the same log under a fixed name, so a call made through GetFaceShow
    // reads "Faces.AddFace(#12)" whatever this window is called.
    ManageDouble(CallLog& log, std::string name) : RecordingWnd(log, std::move(name)), m_faces(log, "Faces") {}
    void OnStreamEvent(tagLogicMsg& r, int code) override { Rec("OnStreamEvent", r, code); }
    void UpdateWndToolBar() override { Rec("UpdateWndToolBar"); }
    void OnChannelAlarm(const char* id, int channel, int kind) override { Rec("OnChannelAlarm", id, channel, kind); }
    void OpenChannelInWindow(int a, int b) override { Rec("OpenChannelInWindow", a, b); }
    void RefreshPlayingWnds() override { Rec("RefreshPlayingWnds"); }
    void ReopenDeviceVideos(const char* id) override { Rec("ReopenDeviceVideos", id); }
    void OnConfigInfoResult(int id, int result, int a, int b) override { Rec("OnConfigInfoResult", id, result, a, b); }
    void OnTvWallConfig(const void* list, int count) override { Rec("OnTvWallConfig", list, count); }
    void ReloadTvWallConfig() override { Rec("ReloadTvWallConfig"); }
    void LayoutControls() override { Rec("LayoutControls"); }
    // The two flags are bool and print as words: result 0, start true, success false, id "d1" and
    // channel 2 give "(0,true,false,d1,2)".
    void OnVoiceTalkResult(int result, bool start, bool success, const char* id, int channel) override
    {
        Rec("OnVoiceTalkResult", result, start, success, id, channel);
    }
    // Always succeeds, and both output pointers must be valid. The device name is fixed and only
    // the channel shapes the other: channel 4 gives "Gate" and "Cam4".
    bool GetChannelDisplayName(const char* id, int channel, int kind, CString* device, CString* name) override
    {
        Rec("GetChannelDisplayName", id, channel, kind);
        *device = L"Gate";
        name->Format(L"Cam%d", channel);
        return true;
    }
    void OnFaceDetectShow(tagLogicMsg& r) override { Rec("OnFaceDetectShow", r); }
    // The child belongs to this double and dies with it, so the caller must not delete it.
    // Fetching it is not logged.
    IFaceShowDlgRouting* GetFaceShow() override { return &m_faces; }

private:
    FaceDouble m_faces;
};

class TreeDouble : public RecordingWnd, public IDeviceTreeDlgRouting
{
public:
    using RecordingWnd::RecordingWnd;
    void RebuildSearchIndex() override { Rec("RebuildSearchIndex"); }
    void OnRecordStarted(const char* id, int channel) override { Rec("OnRecordStarted", id, channel); }
    void OnRecordStopped(const char* id, int channel) override { Rec("OnRecordStopped", id, channel); }
    void OnDeviceTimeResult(tagLogicMsg& r) override { Rec("OnDeviceTimeResult", r); }
    void OnSetDeviceTimeResult(tagLogicMsg& r) override { Rec("OnSetDeviceTimeResult", r); }
};

// Also the base of the playback and download doubles, which thereby answer the tree calls under
// their own names.
class TreePageDouble : public RecordingWnd, public IDeviceTreePageRouting
{
public:
    using RecordingWnd::RecordingWnd;
    void ClearDeviceTree() override { Rec("ClearDeviceTree"); }
    void RebuildTreeNameIndex() override { Rec("RebuildTreeNameIndex"); }
};

// The playback window's control owns pane 0x4100 as its pane 7.
class VideoCtrlDouble : public IVideoCtrlRouting, CallRecorder
{
public:
    using CallRecorder::CallRecorder;
    int GetWndIndex(PaneHandle pane) override
    {
        // The cast picks the int overload, so panes appear in decimal: 0x4100 is logged as 16640.
        Rec("GetWndIndex", static_cast<int>(pane));
        // -1 tells the caller that the pane is not one of this control's.
        return pane == 0x4100 ? 7 : -1;
    }
    void SetWndStateIcon(PaneHandle pane, int action, int image, int show) override
    {
        Rec("SetWndStateIcon", static_cast<int>(pane), action, image, show);
    }
    // The idle flag prints as a number, so TRUE shows as 1 and not as "true".
    void SetWndIdle(int index, BOOL idle) override { Rec("SetWndIdle", index, static_cast<int>(idle)); }
    void RefreshWnd(int index) override { Rec("RefreshWnd", index); }
};

class PlaybackDouble : public TreePageDouble, public IPlaybackDlgRouting
{
public:
    // Calls on the control are logged as "Ctrl", apart from those on the window itself.
    PlaybackDouble(CallLog& log, std::string name) : TreePageDouble(log, std::move(name)), m_control(log, "Ctrl") {}
    void OnRecordQueryResult(tagLogicMsg& r) override { Rec("OnRecordQueryResult", r); }
    void OnStartPlaybackResult(tagLogicMsg& r) override { Rec("OnStartPlaybackResult", r); }
    void OnPauseResult(tagLogicMsg& r) override { Rec("OnPauseResult", r); }
    void OnStopPlaybackResult(tagLogicMsg& r) override { Rec("OnStopPlaybackResult", r); }
    void OnPlayProgress(tagLogicMsg& r) override { Rec("OnPlayProgress", r); }
    IVideoCtrlRouting* GetVideoCtrl() override { return &m_control; }

private:
    VideoCtrlDouble m_control;
};

class DownloadDouble : public TreePageDouble, public IVideoDownloadDlgRouting
{
public:
    using TreePageDouble::TreePageDouble;
    void OnRecordQueryResult(tagLogicMsg& r) override { Rec("OnRecordQueryResult", r); }
    void OnDownloadStartResult(tagLogicMsg& r) override { Rec("OnDownloadStartResult", r); }
    void OnDownloadStopResult(tagLogicMsg& r) override { Rec("OnDownloadStopResult", r); }
    void OnDownloadProgress(tagLogicMsg& r) override { Rec("OnDownloadProgress", r); }
};

// Pane 0x5100 is a slice pane.
class SliceDouble : public RecordingWnd, public ISliceAnalyseDlgRouting
{
public:
    using RecordingWnd::RecordingWnd;
    // Other panes give 0 here, where VideoCtrlDouble gives -1. The question is not logged.
    int WindowIndexOf(PaneHandle pane) override { return pane == 0x5100 ? 3 : 0; }
    void OnRecordQueryResult(tagLogicMsg& r) override { Rec("OnRecordQueryResult", r); }
    void OnStartPlaybackResult(tagLogicMsg& r) override { Rec("OnStartPlaybackResult", r); }
    void OnPauseResult(tagLogicMsg& r) override { Rec("OnPauseResult", r); }
    void OnStopPlaybackResult(tagLogicMsg& r) override { Rec("OnStopPlaybackResult", r); }
    void OnPlayProgress(tagLogicMsg& r) override { Rec("OnPlayProgress", r); }
    void OnAnalyseStepResult(tagLogicMsg& r) override { Rec("OnAnalyseStepResult", r); }
    void OnPlayControlResult(tagLogicMsg& r) override { Rec("OnPlayControlResult", r); }
};

class RoomDouble : public RecordingWnd, public IRoomPaneRouting
{
public:
    // The pane is fixed for the life of the double, so a test picks here which results the room
    // will answer for.
    RoomDouble(CallLog& log, std::string name, PaneHandle pane) : RecordingWnd(log, std::move(name)), m_pane(pane) {}
    PaneHandle GetPaneHandle() const override { return m_pane; }

private:
    PaneHandle m_pane;
};

// Claims the results of its own pane.
class PlaybackRoomDouble : public RoomDouble, public IPlaybackForRoomDlgRouting
{
public:
    using RoomDouble::RoomDouble;
    bool HandlePlayResult(PaneHandle pane, int result, int stopped) override
    {
        // Logged before the decision, so a room that is asked and declines leaves a line too.
        Rec("HandlePlayResult", static_cast<int>(pane), result, stopped);
        // Only the pane decides, not result or stopped: a room built with 0x4200 returns false
        // when asked about 0x4100.
        return pane == GetPaneHandle();
    }
};

class AlarmDouble : public RecordingWnd, public IAlarmDlgRouting
{
public:
    using RecordingWnd::RecordingWnd;
    void FillDeviceList() override { Rec("FillDeviceList"); }
    void FillDeviceListInSlices() override { Rec("FillDeviceListInSlices"); }
    // The parameter hides the field of the same name: the value is logged, but the field that
    // AlarmFilter returns stays as it was.
    void FilterAlarmList(int filter) override { Rec("FilterAlarmList", filter); }
    // Leaves no line in the log. A test can set the public field below to get another answer.
    int AlarmFilter() const override { return filter; }
    // The operator looks at motion alarms: a reload keeps it.
    int filter = 3;
    void AppendIdmsRecord() override { Rec("AppendIdmsRecord"); }
    void UpdateDeviceConnection(const char* id) override { Rec("UpdateDeviceConnection", id); }
    void UpdateAllDeviceConnections() override { Rec("UpdateAllDeviceConnections"); }
    void UpdateAlarmHostConnection(const char* id) override { Rec("UpdateAlarmHostConnection", id); }
    void UpdateAllAlarmHostConnections() override { Rec("UpdateAllAlarmHostConnections"); }
    void UpdateIdmsConnection(const char* id, int channel) override { Rec("UpdateIdmsConnection", id, channel); }
    void UpdateAllIdmsConnections() override { Rec("UpdateAllIdmsConnections"); }
    void OnRecordSearchResult(tagLogicMsg& r) override { Rec("OnRecordSearchResult", r); }
    void UpdateAlarmCell(const char* id, int channel, int state, int kind, int source) override
    {
        Rec("UpdateAlarmCell", id, channel, state, kind, source);
    }
    // The 64-bit number is left out of the log, so a test cannot check it here.
    void OnAlarmArrived(tagLogicMsg& r, int64_t) override { Rec("OnAlarmArrived", r); }
    void OnHostArmState(const char* id, int channel, int value) override { Rec("OnHostArmState", id, channel, value); }
    void RefreshHostArmStates() override { Rec("RefreshHostArmStates"); }
    // Neither the size nor the 64-bit number is logged. The block is printed as text and must end
    // in a zero byte.
    CString AddIdmsAlarmInfo(const void* block, size_t, const char* id, int channel, int kind, int64_t) override
    {
        Rec("AddIdmsAlarmInfo", block, id, channel, kind);
        // A fixed key, which OnIdmsAlarm logs when it is handed on: a record with code 12 then
        // gives "OnIdmsAlarm(#12,K1)".
        return L"K1";
    }
    void OnIdmsAlarm(tagLogicMsg& r, const CString& key, int64_t) override { Rec("OnIdmsAlarm", r, key); }
    void UpdateIdmsChannelState(const char* id, const char* channels, const char* states, int result) override
    {
        Rec("UpdateIdmsChannelState", id, channels, states, result);
    }
    void FillTaskAndPlanLists() override { Rec("FillTaskAndPlanLists"); }
    void QueueAlarmVideo(tagLogicMsg& r) override { Rec("QueueAlarmVideo", r); }
    void PopUpWindow() override { Rec("PopUpWindow"); }
    void OnAlarmLinkageEvent(tagLogicMsg& r, bool ended) override { Rec("OnAlarmLinkageEvent", r, ended); }
    void RefreshAlarmCells() override { Rec("RefreshAlarmCells"); }
    void ReopenAlarmVideos() override { Rec("ReopenAlarmVideos"); }
    void OnLastAlarmEvent(const void* records, const char* id, int channel, int kind, const char* time, int source,
                          int count) override
    {
        Rec("OnLastAlarmEvent", records, id, channel, kind, time, source, count);
    }
    // noLinks is an int and prints as a number, while voice prints as "true" or "false".
    void OnAlarmEvent(const char* time, const char* id, int channel, int kind, int source, int noLinks,
                      bool voice) override
    {
        Rec("OnAlarmEvent", time, id, channel, kind, source, noLinks, voice);
    }
    void OnHostAlarmEvent(const char* time, const char* id, int channel, int kind, bool voice) override
    {
        Rec("OnHostAlarmEvent", time, id, channel, kind, voice);
    }
    void DeleteConfigFiles() override { Rec("DeleteConfigFiles"); }
};

class WatcherDouble : public RecordingWnd, public IDeviceStateWatcher
{
public:
    using RecordingWnd::RecordingWnd;
    void OnDeviceStateChanged(const char* id) override { Rec("OnDeviceStateChanged", id); }
};

// Takes its window and its watcher part from WatcherDouble, so there is one CWnd and one name for
// both interfaces.
class DeviceStateDouble : public WatcherDouble, public IDeviceStateRouting
{
public:
    using WatcherDouble::WatcherDouble;
    void ReloadDeviceList() override { Rec("ReloadDeviceList"); }
    void RefreshAllStates() override { Rec("RefreshAllStates"); }
    void OnAlarm(const char* id, int channel, int state, int kind) override { Rec("OnAlarm", id, channel, state, kind); }
    void RefreshRows() override { Rec("RefreshRows"); }
};

class CruiseDouble : public ICuriseDlgRouting, CallRecorder
{
public:
    using CallRecorder::CallRecorder;
    void OnCruiseResult() override { Rec("OnCruiseResult"); }
    void RefreshLists() override { Rec("RefreshLists"); }
};

class PtzDouble : public RecordingWnd, public IPTZControlDlgRouting
{
public:
    // The cruise child shares the log as "Cruise" and, like the other children, lives exactly as
    // long as its owner.
    PtzDouble(CallLog& log, std::string name) : RecordingWnd(log, std::move(name)), m_cruise(log, "Cruise") {}
    void RefreshForCurrentWnd() override { Rec("RefreshForCurrentWnd"); }
    void OnPresetOperationFailed() override { Rec("OnPresetOperationFailed"); }
    void OnPresetOperationDone(int operation, int value) override { Rec("OnPresetOperationDone", operation, value); }
    // The entries are read as zero-terminated text; count is only logged and does not limit the
    // reading.
    void OnPresetList(const void* entries, int count) override { Rec("OnPresetList", entries, count); }
    void OnCruiseList(const char* text, const char* id, int channel) override { Rec("OnCruiseList", text, id, channel); }
    ICuriseDlgRouting* GetCruiseDlg() override { return &m_cruise; }

private:
    CruiseDouble m_cruise;
};

class BottomDouble : public RecordingWnd, public IBottomToolDlgRouting
{
public:
    using RecordingWnd::RecordingWnd;
    // Logs first and then runs the test's hook, so lines caused by the hook come after this one.
    void OnLoginReady() override
    {
        Rec("OnLoginReady");
        // The hook is optional; calling an empty std::function would throw.
        if (onLoginReady)
            onLoginReady();
    }
    void SetTaskMenuCheck(int id, int check) override { Rec("SetTaskMenuCheck", id, check); }
    // Lets a test act in the middle of the routing, at the moment the login is reported ready.
    std::function<void()> onLoginReady;
};

class LampPanelDouble : public RecordingWnd, public IDevStateShowDlgRouting
{
public:
    using RecordingWnd::RecordingWnd;
    // LogArg has no overload for the array, so its first five entries are logged one by one, in
    // index order.
    void LayoutSections(const LampSwitchArray& s) override { Rec("LayoutSections", s[0], s[1], s[2], s[3], s[4]); }
    void RefreshDevice(const char* id) override { Rec("RefreshDevice", id); }
    void ShowDeviceState(const void* report, int flag) override { Rec("ShowDeviceState", report, flag); }
};

class PasswordDouble : public RecordingWnd, public IPasswordDlgRouting
{
public:
    using RecordingWnd::RecordingWnd;
    void OnModifyPasswordResult(int result) override { Rec("OnModifyPasswordResult", result); }
};

class UpdateDouble : public RecordingWnd, public ISoftUpdataDlgRouting
{
public:
    using RecordingWnd::RecordingWnd;
    void OnUpdateResult(tagLogicMsg& r) override { Rec("OnUpdateResult", r); }
    void OnUpdateFileList(tagLogicMsg& r) override { Rec("OnUpdateFileList", r); }
};

class WallDouble : public RecordingWnd, public ITvWallPictureRouting
{
public:
    using RecordingWnd::RecordingWnd;
    void ResetSelectedWall() override { Rec("ResetSelectedWall"); }
    void OnPictureDownloaded(int result, int state) override { Rec("OnPictureDownloaded", result, state); }
};

class ConfigTvWallDouble : public RecordingWnd, public IConfigTvWallDlgRouting
{
public:
    using RecordingWnd::RecordingWnd;
    void ApplyVmsOperate(ITunnelMessage& message, int vmsId) override
    {
        // Logs the message by its command type: a TunnelDouble of type 9 with vmsId 2 gives
        // "(9,2)". The message is only read during the call and not kept.
        Rec("ApplyVmsOperate", message.GetCmdType(), vmsId);
    }
};

class ConfigAlarmDouble : public RecordingWnd, public IConfigAlarmDlgRouting
{
public:
    using RecordingWnd::RecordingWnd;
    void FillTaskCombo() override { Rec("FillTaskCombo"); }
};

class AlarmPlanDouble : public RecordingWnd, public IAlarmPlanDlgRouting
{
public:
    using RecordingWnd::RecordingWnd;
    void FillPlanCombo() override { Rec("FillPlanCombo"); }
    void ReloadTasks() override { Rec("ReloadTasks"); }
};

class SaveWaitDouble : public RecordingWnd, public ISaveWaitRouting
{
public:
    using RecordingWnd::RecordingWnd;
    void OnSaveFinished() override { Rec("OnSaveFinished"); }
};

// A Tunnel message of one command type that parses texts holding "ok".
class TunnelDouble : public ITunnelMessage, CallRecorder
{
public:
    TunnelDouble(CallLog& log, int type) : CallRecorder(log, "Tunnel"), m_type(type) {}
    // Makes the moment of deletion visible, so a test can see that the message is freed and after
    // which calls. The log must still exist then.
    ~TunnelDouble() override { Rec("Delete"); }
    bool Parse(const char* text) override
    {
        Rec("Parse", text);
        // The match is case-sensitive and may sit anywhere: "xoky" parses, "OK" and an empty text
        // do not. The text must not be null.
        return std::string(text).find("ok") != std::string::npos;
    }
    // The type comes from the constructor and does not depend on Parse. Asking for it leaves no
    // line.
    int GetCmdType() const override { return m_type; }

private:
    int m_type;
};
