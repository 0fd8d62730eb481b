#pragma once

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <array>
#include <cstdint>

struct tagLogicMsg;

// What the event routing calls on the windows it reaches through the window
// table. Each window class derives from the interfaces of its role besides
// CWnd; the routing finds them with a cast of the slot's window, so a window
// that does not exist yet (or lacks the role) is simply not called. A record
// is the dispatcher's copy of the event: a handler may keep what it needs of
// it, and blocks the routing frees are gone when the call returns.

// The pane of a video control as the device service names it: the raw value
// of the pane's window handle, as events carry it.
using PaneHandle = uint32_t;

// The video control of a window (`CVideowindowctrl1`), as far as results of
// remote playback change it.
class IVideoCtrlRouting
{
public:
    virtual ~IVideoCtrlRouting() = default;
    // Method 41: the index of the pane, -1 when the control does not own it.
    virtual int GetWndIndex(PaneHandle pane) = 0;
    // Method 40 (pane, action, image, show).
    virtual void SetWndStateIcon(PaneHandle pane, int action, int image, int show) = 0;
    // Method 23 (pane index, idle).
    virtual void SetWndIdle(int index, BOOL idle) = 0;
    // Method 32 (pane index).
    virtual void RefreshWnd(int index) = 0;
};

// `CPictureDlg`, slot 4.
class IPictureDlgRouting
{
public:
    virtual ~IPictureDlgRouting() = default;
    virtual void OnMsgArea(tagLogicMsg& record) = 0;
    virtual void OnMapAlarm(tagLogicMsg& record) = 0;
    virtual void OnMapAlarmEnd(tagLogicMsg& record) = 0;
};

// `CFaceShowDlg`, the face strip of the live view.
class IFaceShowDlgRouting
{
public:
    virtual ~IFaceShowDlgRouting() = default;
    virtual void AddFace(tagLogicMsg& record) = 0;
};

// Node kinds of `CManageDlg::GetChannelDisplayName`.
enum DisplayNodeKind : int
{
    DISPLAY_NODE_CHANNEL = 3,
    DISPLAY_NODE_ALARM_INPUT = 4,
    DISPLAY_NODE_HOST_ZONE = 6,
    DISPLAY_NODE_IDMS_CHANNEL = 7
};

// `CManageDlg`, slot 2.
class IManageDlgRouting
{
public:
    virtual ~IManageDlgRouting() = default;
    // Events 201, 202, 203 and 209.
    virtual void OnStreamEvent(tagLogicMsg& record, int code) = 0;
    virtual void UpdateWndToolBar() = 0;
    virtual void OnChannelAlarm(const char* deviceId, int channel, int alarmKind) = 0;
    virtual void OpenChannelInWindow(int first, int second) = 0;
    virtual void RefreshPlayingWnds() = 0;
    virtual void ReopenDeviceVideos(const char* deviceId) = 0;
    // Event 420: the id of the configuration record asked about (at 4), the
    // result (at 8) and the device's two values (at 12 and 16).
    virtual void OnConfigInfoResult(int id, int result, int value1, int value2) = 0;
    // Events 402 and 903: the TV-wall list of `count` bytes, or null.
    virtual void OnTvWallConfig(const void* list, int count) = 0;
    virtual void ReloadTvWallConfig() = 0;
    virtual void LayoutControls() = 0;
    // Events 701 (start true) and 702.
    virtual void OnVoiceTalkResult(int result, bool start, bool success, const char* deviceId,
                                   int channel) = 0;
    // Names of a device and of its node of that kind; false, with the outputs
    // left as they were, when a node is missing.
    virtual bool GetChannelDisplayName(const char* deviceId, int channel, int nodeKind,
                                       CString* deviceName, CString* channelName) = 0;
    virtual void OnFaceDetectShow(tagLogicMsg& record) = 0;
    // The face strip, null while it does not exist.
    virtual IFaceShowDlgRouting* GetFaceShow() = 0;
};

// `CDeviceTreeDlg`, slot 1 (besides the messages of RoutingMessages.h).
class IDeviceTreeDlgRouting
{
public:
    virtual ~IDeviceTreeDlgRouting() = default;
    virtual void RebuildSearchIndex() = 0;
    virtual void OnRecordStarted(const char* deviceId, int channel) = 0;
    virtual void OnRecordStopped(const char* deviceId, int channel) = 0;
    virtual void OnDeviceTimeResult(tagLogicMsg& record) = 0;
    virtual void OnSetDeviceTimeResult(tagLogicMsg& record) = 0;
};

// The record pages with a device tree of their own (`CPlaybackDlg`,
// `CVideoDownloadDlg`, `CLocalFileSearchDlg`): emptied after a reload, and
// their tree name search indexed anew once all three have refilled.
class IDeviceTreePageRouting
{
public:
    virtual ~IDeviceTreePageRouting() = default;
    virtual void ClearDeviceTree() = 0;
    virtual void RebuildTreeNameIndex() = 0;
};

// `CPlaybackDlg`, slot 5.
class IPlaybackDlgRouting
{
public:
    virtual ~IPlaybackDlgRouting() = default;
    virtual void OnRecordQueryResult(tagLogicMsg& record) = 0;
    virtual void OnStartPlaybackResult(tagLogicMsg& record) = 0;
    virtual void OnPauseResult(tagLogicMsg& record) = 0;
    virtual void OnStopPlaybackResult(tagLogicMsg& record) = 0;
    virtual void OnPlayProgress(tagLogicMsg& record) = 0;
    // The window's video control, null while it does not exist.
    virtual IVideoCtrlRouting* GetVideoCtrl() = 0;
};

// `CVideoDownloadDlg`, slot 9.
class IVideoDownloadDlgRouting
{
public:
    virtual ~IVideoDownloadDlgRouting() = default;
    virtual void OnRecordQueryResult(tagLogicMsg& record) = 0;
    virtual void OnDownloadStartResult(tagLogicMsg& record) = 0;
    virtual void OnDownloadStopResult(tagLogicMsg& record) = 0;
    virtual void OnDownloadProgress(tagLogicMsg& record) = 0;
};

// `CSliceAnalyseDlg`, slot 38.
class ISliceAnalyseDlgRouting
{
public:
    virtual ~ISliceAnalyseDlgRouting() = default;
    // 1..20 a slice pane, 21 the zoom pane, 0 none of them.
    virtual int WindowIndexOf(PaneHandle pane) = 0;
    virtual void OnRecordQueryResult(tagLogicMsg& record) = 0;
    virtual void OnStartPlaybackResult(tagLogicMsg& record) = 0;
    virtual void OnPauseResult(tagLogicMsg& record) = 0;
    virtual void OnStopPlaybackResult(tagLogicMsg& record) = 0;
    virtual void OnPlayProgress(tagLogicMsg& record) = 0;
    virtual void OnAnalyseStepResult(tagLogicMsg& record) = 0;
    virtual void OnPlayControlResult(tagLogicMsg& record) = 0;
};

// The pop-up windows of one pane (`CVideoForRoomDlg`, slot 41, and
// `CPlaybackForRoomDlg`, slot 42), hidden when their pane's stream ends.
class IRoomPaneRouting
{
public:
    virtual ~IRoomPaneRouting() = default;
    virtual PaneHandle GetPaneHandle() const = 0;
};

// `CPlaybackForRoomDlg`, slot 42.
class IPlaybackForRoomDlgRouting
{
public:
    virtual ~IPlaybackForRoomDlgRouting() = default;
    // Results 502 (stopped 0) and 504 (stopped 1): true when the result was this pane's.
    virtual bool HandlePlayResult(PaneHandle pane, int result, int stopped) = 0;
};

// `CAlarmDlg`, slot 27.
class IAlarmDlgRouting
{
public:
    virtual ~IAlarmDlgRouting() = default;
    virtual void FillDeviceList() = 0;
    // The same rebuild done in slices (after an organisation reload).
    virtual void FillDeviceListInSlices() = 0;
    virtual void FilterAlarmList(int filter) = 0;
    // The alarm list's filter as the operator left it (0 all .. 7).
    virtual int AlarmFilter() const = 0;
    virtual void AppendIdmsRecord() = 0;
    virtual void UpdateDeviceConnection(const char* deviceId) = 0;
    virtual void UpdateAllDeviceConnections() = 0;
    // Event 405: an alarm host's state; 413: an iDms unit's (channel -1) or
    // one of its channels' state.
    virtual void UpdateAlarmHostConnection(const char* hostId) = 0;
    virtual void UpdateAllAlarmHostConnections() = 0;
    virtual void UpdateIdmsConnection(const char* unitId, int channel) = 0;
    virtual void UpdateAllIdmsConnections() = 0;
    virtual void OnRecordSearchResult(tagLogicMsg& record) = 0;
    virtual void UpdateAlarmCell(const char* deviceId, int channel, int state, int alarmKind,
                                 int sourceClass) = 0;
    virtual void OnAlarmArrived(tagLogicMsg& record, int64_t alarmTime) = 0;
    virtual void OnHostArmState(const char* hostId, int channel, int value) = 0;
    virtual void RefreshHostArmStates() = 0;
    // Event 807: the information block of blockSize bytes (freed by the
    // routing afterwards); answers the key of the alarm record it made.
    virtual CString AddIdmsAlarmInfo(const void* block, size_t blockSize, const char* unitId, int channel,
                                     int alarmKind, int64_t alarmTime) = 0;
    virtual void OnIdmsAlarm(tagLogicMsg& record, const CString& recordKey, int64_t alarmTime) = 0;
    // Event 808: the states ("&"-joined, 1 online, 0 offline) of the unit's
    // channels ("&"-joined numbers).
    virtual void UpdateIdmsChannelState(const char* unitId, const char* channels, const char* states,
                                        int result) = 0;
    virtual void FillTaskAndPlanLists() = 0;
    virtual void QueueAlarmVideo(tagLogicMsg& record) = 0;
    virtual void PopUpWindow() = 0;
    virtual void OnAlarmLinkageEvent(tagLogicMsg& record, bool linkageEnded) = 0;
    virtual void RefreshAlarmCells() = 0;
    virtual void ReopenAlarmVideos() = 0;
    // Batch end (tag "Last"): the attached records' block, freed by the routing afterwards.
    virtual void OnLastAlarmEvent(const void* records, const char* deviceId, int channel, int alarmKind,
                                  const char* timeText, int sourceClass, int count) = 0;
    virtual void OnAlarmEvent(const char* timeText, const char* deviceId, int channel, int alarmKind,
                              int sourceClass, int noLinks, bool voice) = 0;
    virtual void OnHostAlarmEvent(const char* timeText, const char* deviceId, int channel, int alarmKind,
                                  bool voice) = 0;
    virtual void DeleteConfigFiles() = 0;
};

// `CDeviceState`, slot 19.
class IDeviceStateRouting
{
public:
    virtual ~IDeviceStateRouting() = default;
    virtual void ReloadDeviceList() = 0;
    virtual void RefreshAllStates() = 0;
    virtual void OnAlarm(const char* deviceId, int channel, int state, int alarmKind) = 0;
    virtual void RefreshRows() = 0;
};

// Windows told of a device's state change (`CDeviceState`, `CUserFavoriteDlg`
// slot 36, `CUserHistoryDlg` slot 37); null stands for every device.
class IDeviceStateWatcher
{
public:
    virtual ~IDeviceStateWatcher() = default;
    virtual void OnDeviceStateChanged(const char* deviceId) = 0;
};

// `CCuriseDlg`, the cruise editor of the PTZ panel.
class ICuriseDlgRouting
{
public:
    virtual ~ICuriseDlgRouting() = default;
    virtual void OnCruiseResult() = 0;
    virtual void RefreshLists() = 0;
};

// `CPTZControlDlg`, slot 7.
class IPTZControlDlgRouting
{
public:
    virtual ~IPTZControlDlgRouting() = default;
    virtual void RefreshForCurrentWnd() = 0;
    virtual void OnPresetOperationFailed() = 0;
    virtual void OnPresetOperationDone(int operation, int value) = 0;
    // 36-byte entries; null and 0 for none. The routing frees the block afterwards.
    virtual void OnPresetList(const void* entries, int count) = 0;
    // The cruise XML of the channel (1-based) of a device; the routing frees its block afterwards.
    virtual void OnCruiseList(const char* text, const char* deviceId, int channel) = 0;
    // The cruise editor, null while it does not exist.
    virtual ICuriseDlgRouting* GetCruiseDlg() = 0;
};

// `CBottomToolDlg`, slot 8.
class IBottomToolDlgRouting
{
public:
    virtual ~IBottomToolDlgRouting() = default;
    virtual void OnLoginReady() = 0;
    virtual void SetTaskMenuCheck(int id, int check) = 0;
};

// The five lamp-section switches of the local settings (recording, motion
// detection, video cover, video loss, external alarm; non-zero shows it).
using LampSwitchArray = std::array<int, 5>;

// `CDevStateShowDlg`, slot 40.
class IDevStateShowDlgRouting
{
public:
    virtual ~IDevStateShowDlgRouting() = default;
    virtual void LayoutSections(const LampSwitchArray& switches) = 0;
    // Null: every device.
    virtual void RefreshDevice(const char* deviceId) = 0;
    // Event 421: the state report block, freed by the routing afterwards.
    virtual void ShowDeviceState(const void* report, int flag) = 0;
};

// `CPasswordDlg`, slot 23.
class IPasswordDlgRouting
{
public:
    virtual ~IPasswordDlgRouting() = default;
    virtual void OnModifyPasswordResult(int result) = 0;
};

// `CSoftUpdataDlg`, slot 26.
class ISoftUpdataDlgRouting
{
public:
    virtual ~ISoftUpdataDlgRouting() = default;
    virtual void OnUpdateResult(tagLogicMsg& record) = 0;
    virtual void OnUpdateFileList(tagLogicMsg& record) = 0;
};

// The TV-wall picture windows (`CTvWallWnd` 29, `CAlarmTvWnd` 30,
// `CAlarmOutTvWnd` 31, `CConfigTvWnd` 33).
class ITvWallPictureRouting
{
public:
    virtual ~ITvWallPictureRouting() = default;
    // The selected wall becomes -1 (a new TV-wall list came).
    virtual void ResetSelectedWall() = 0;
    // Event 904 of the window's requester kind: the wall key (offset 4) and
    // the result (offset 8, 0 = the picture file was written).
    virtual void OnPictureDownloaded(int wallKey, int result) = 0;
};

// A "Tunnel" message object (`CTNLAlarm`, `CTNLAlarmVerify`,
// `CTNLVMSOperate`); destroying it deletes the message object.
class ITunnelMessage
{
public:
    virtual ~ITunnelMessage() = default;
    virtual bool Parse(const char* text) = 0;
    virtual int GetCmdType() const = 0;
};

// `CConfigTvWallDlg`, slot 32.
class IConfigTvWallDlgRouting
{
public:
    virtual ~IConfigTvWallDlgRouting() = default;
    // A parsed VMS-operate message (command type 1500) for that VMS.
    virtual void ApplyVmsOperate(ITunnelMessage& message, int vmsId) = 0;
};

// `CConfigAlarmDlg`, slot 11.
class IConfigAlarmDlgRouting
{
public:
    virtual ~IConfigAlarmDlgRouting() = default;
    virtual void FillTaskCombo() = 0;
};

// `CAlarmPlanDlg`, slot 16.
class IAlarmPlanDlgRouting
{
public:
    virtual ~IAlarmPlanDlgRouting() = default;
    virtual void FillPlanCombo() = 0;
    virtual void ReloadTasks() = 0;
};

// The alarm editors that wait for the engine to store their changes
// (`CGlobalAlarmDlg` 12, `CRelateAlarmDlg` 13): enable again the buttons
// disabled while waiting and clear the waiting flags.
class ISaveWaitRouting
{
public:
    virtual ~ISaveWaitRouting() = default;
    virtual void OnSaveFinished() = 0;
};
