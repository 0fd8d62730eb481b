#pragma once

// What the live-view panel uses of the windows around it and of the
// application object. Each is an interface the owner implements besides its
// own base; the panel finds it with a cast of the window-table slot (or of
// the application object), so a window that does not exist yet is simply not
// asked.

#include "core/roles/RoutedWindows.h"
#include "core/roles/VideoCtrlKind.h"
#include "platform/win/CString.h"

#include <cstdint>
#include <string>

class CVideowindowctrl1;
class CVmsLogins;

// A window that hosts video controls of the kinds above: the map window
// (slot 4: kinds 2 and 4), the alarm centre (slot 27: kind 3) and the digital
// zoom window (slot 41: kind 5).
class IVideoCtrlHost
{
public:
    virtual ~IVideoCtrlHost() = default;
    // The control of that kind, null when the window has none (yet).
    virtual CVideowindowctrl1* GetVideoCtrlOfKind(int kind) = 0;
};

// `CPictureDlg`, slot 4.
class IPictureDlgLiveTarget
{
public:
    virtual ~IPictureDlgLiveTarget() = default;
    virtual void RefreshTalkButton() = 0;
    // The tool buttons of the enlarged pane.
    virtual void RefreshFullPaneButtons() = 0;
};

// `CAlarmDlg`, slot 27.
class IAlarmDlgLiveTarget
{
public:
    virtual ~IAlarmDlgLiveTarget() = default;
    virtual void ShowVideoWndMenuWithResult(const tagLogicMsg& record) = 0;
    virtual void ShowVideoWndMenu() = 0;
    // The panel's "Recent Alarms": the last linked alarm shown again, or
    // replayed through the engine once its row was confirmed.
    virtual int ShowLastAlarms() = 0;
};

// `CManageDlg`, slot 2: its maximised mode, by which the big windows opened
// over it are placed.
class IManageDlgMaximised
{
public:
    virtual ~IManageDlgMaximised() = default;
    virtual bool IsMaximised() const = 0;
    // The monitor the maximised panel fills (the rectangle kept for full screen).
    virtual RECT GetMaximisedMonitor() const = 0;
};

// `CManageDlg`, slot 2, as the alarm centre's windows reach it.
class IManageDlgAlarmTarget
{
public:
    virtual ~IManageDlgAlarmTarget() = default;
    // Creates the send-to-VMS dialog when needed and shows it.
    virtual void ShowSendToVmsDlg(int flag) = 0;
    // A main-panel window free for a video, or negative when none is.
    virtual int FindFreeWnd() = 0;
    // Starts or ends the voice talk of the device playing in that pane.
    virtual void ToggleVoiceTalkOfWnd(int pane) = 0;
};

// `CManageDlg`, slot 2: its voice-talk record as the alarm video area reads
// it (state 0 none, 1 being set up, 2 running; kind 1 a talk with a device).
class IManageDlgTalkRecord
{
public:
    virtual ~IManageDlgTalkRecord() = default;
    virtual int GetTalkRecord(std::string* deviceId, int* channel, int* kind) = 0;
};

// `CManageDlg`, slot 2, as the alarm centre's TV-wall linkage reaches it.
class IManageDlgWallTarget
{
public:
    virtual ~IManageDlgWallTarget() = default;
    // The VMS logins, shared with the VMS client's disconnect callback.
    virtual CVmsLogins& GetVmsLogins() = 0;
    // Non-zero when the TV-wall list has that output of that server.
    virtual int FindVmsServer(const char* serverId, int screen) const = 0;
};

// The face strip `CFaceShowDlg` as the live view drives it.
class IFaceShowLiveTarget
{
public:
    virtual ~IFaceShowLiveTarget() = default;
    // Event 1101: the strip follows that device, channel and stream, empty.
    virtual void BindChannel(const tagLogicMsg& event) = 0;
    // Hides the one-face window, then the strip.
    virtual void HideFaces() = 0;
};

// The system message window `CSystemTextInfoDlg`, slot 20.
class ISystemTextInfoTarget
{
public:
    virtual ~ISystemTextInfoTarget() = default;
    // Stop-all: neither shown nor visible any more, and hidden.
    virtual void ResetShown() = 0;
};

// `CDeviceTreeDlg`, slot 1.
class IDeviceTreeLiveTarget
{
public:
    virtual ~IDeviceTreeLiveTarget() = default;
    // The channel's picture from its online, recording and playing state.
    virtual void UpdateChannelIcon(const tagLogicMsg& record) = 0;
    // Resets the channel's item unless the live view still plays it elsewhere.
    virtual void OnChannelClosed(const tagLogicMsg& record) = 0;
};

// `CDeviceState`, slot 19.
class IDeviceStateLiveTarget
{
public:
    virtual ~IDeviceStateLiveTarget() = default;
    // opened 1 adds the channel and window pair, 0 removes it.
    virtual void UpdatePlayingChannel(const char* deviceId, int opened, int channel) = 0;
};

// `CPTZControlDlg`, slot 7, besides IPTZControlDlgRouting.
class IPTZControlLiveTarget
{
public:
    virtual ~IPTZControlLiveTarget() = default;
    virtual void OnChannelStreamStopped(const char* deviceId, int channel, int windowIndex) = 0;
};

// `CPTZControlDlg`, slot 7: the panel's mouse wheel over a window in
// mouse-PTZ mode drives the lens.
class IPTZControlWheelTarget
{
public:
    virtual ~IPTZControlWheelTarget() = default;
    // A stream in state 1 plays in the window with that handle.
    virtual bool IsWndPlaying(uint32_t pane) = 0;
    // Request 602: lens command, operation, speed.
    virtual void SendLens(int command, int operation, int speed) = 0;
};

// `CPTZControlDlg`, slot 7: what the bottom bar calls when the panel told it
// (WM_USER+529) that it was hidden.
class IPTZControlBottomTarget
{
public:
    virtual ~IPTZControlBottomTarget() = default;
    // Ends the channel's tour and switches both picture modes off in every window.
    virtual void OnPanelHidden() = 0;
};

// The main frame, slot 3: the panel's maximised mode places it.
class IMainFrameLiveTarget
{
public:
    virtual ~IMainFrameLiveTarget() = default;
    // Places the frame on the rectangle; save 1 keeps its placement first.
    virtual void MaximizeToRect(int left, int top, int right, int bottom, int save) = 0;
    // Restores the placement kept by MaximizeToRect and forgets it; nothing
    // when none is kept.
    virtual void RestoreRectPlacement() = 0;
};

// `CRemoteDlg`, slot 24.
class IRemoteDlgLiveTarget
{
public:
    virtual ~IRemoteDlgLiveTarget() = default;
    virtual void UpdateKeys() = 0;
};

// `CColorDlg`, slot 18.
class IColorDlgLiveTarget
{
public:
    virtual ~IColorDlgLiveTarget() = default;
    // The dialog serves a channel (its no-target flag is 0).
    virtual bool ServesChannel() const = 0;
    virtual void OnClose() = 0;
};

// The application object: the settings and rights the panel reads.
class ILiveViewApp
{
public:
    virtual ~ILiveViewApp() = default;
    // Window count at start (text, "4" by default).
    virtual CString GetStartScreenCount() const = 0;
    // Largest window count offered (text; "100" offers every layout).
    virtual CString GetMaxScreen() const = 0;
    // "0" when talks are not recorded.
    virtual CString GetTalkRecord() const = 0;
    // The all-rights flag is set or the right's byte is 1.
    virtual bool HasUserRight(int rightByte) const = 0;
    // One processor-load sample for the meters (once a second).
    virtual void SampleCpuUsage() = 0;
    // The PTZ panel's auxiliary output numbers: which 1 "Assist1", 2 "Assist2".
    virtual int GetAssistNumber(int which) const = 0;
    // "vms" of the program folder: the TV-wall list "vms.xml" and the wall pictures.
    virtual CString GetVmsFolder() const = 0;
};
