#pragma once

// What the electronic map `CPictureDlg` uses of the application object and of
// the pop-up video window `CVideoDlg` (a live-view class the map creates
// through the peer registry under PEER_VIDEO_POPUP).

#include "core/roles/PeerWindows.h"
#include "core/roles/RoutedWindows.h"
#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <string>

struct tagLogicMsg;
class CVideowindowctrl1;

inline constexpr WindowSlot PEER_VIDEO_POPUP = static_cast<WindowSlot>(WINDOW_SLOT_COUNT + 1);

// The map window, as the local settings' save reaches it: the map control's
// device names (1 shown) and picture display (0 shown in full) at once.
class IMapSettingsTarget
{
public:
    virtual ~IMapSettingsTarget() = default;
    virtual void ApplyMapSettings(int showDevName, int mapShowMode) = 0;
};

// The application object: the two local settings the map control follows.
class IMapWindowApp
{
public:
    virtual ~IMapWindowApp() = default;
    // "DevName" "Show" and "MapShow" "FullShow" as stored.
    virtual CString GetShowDevName() const = 0;
    virtual CString GetMapShowMode() const = 0;
};

// The pop-up video window: one video window next to a map icon.
class IMapVideoPopupRole
{
public:
    virtual ~IMapVideoPopupRole() = default;
    // The handle of its one video window (the key of its stream).
    virtual uint32_t GetVideoWndHandle() = 0;
    // Remembers what it shows (stream 0 is the main stream).
    virtual void SetChannel(int channel, int stream, const char* deviceId) = 0;
    // What it shows: false when nothing.
    virtual bool GetChannel(std::string* deviceId, int* channel, int* stream) const = 0;
    // Stops its stream (request 203) and forgets the channel.
    virtual void CloseVideo() = 0;
    // Corrects a screen position so that the window stays on its monitor.
    virtual void PlaceWindow(int* x, int* y) = 0;
    virtual void SaveWindowRect() = 0;
    // Video results (201, 203, 209) of its own window.
    virtual void OnMsg(const tagLogicMsg& record) = 0;
    // 0 to 3: the failure texts of the map's video opening.
    virtual void ShowOpenError(int index) = 0;
    // Its menu and buttons after the live view's talk state changed.
    virtual void UpdateControls() = 0;
    // Its video control: the map's enlarged pane, as the live view finds its panes.
    virtual CVideowindowctrl1* GetVideoCtrl() = 0;
};

// The alarm centre `CAlarmDlg`, slot 27, as the map's tips ask it.
class IAlarmDlgMapTarget
{
public:
    virtual ~IAlarmDlgMapTarget() = default;
    // Unhandled alarms of one type on a channel of a source.
    virtual int GetAlarmCount(const char* id, int channel, int type) = 0;
};

// The live view `CManageDlg`, slot 2, as the map's video pane commands use it.
class IManageDlgMapTarget
{
public:
    virtual ~IManageDlgMapTarget() = default;
    // The handle of a free window (the layout grown to show it), negative when none.
    virtual int FindFreeWnd() = 0;
    // The device service reports a stream for the window.
    virtual bool IsWndOpen(PaneHandle pane) = 0;
    // The talk block: its state (0 none, 1 being set up, 2 talking) and the
    // device of the talk (at most 32 characters).
    virtual int GetTalkState(std::string* deviceId) = 0;
};

// The PTZ panel `CPTZControlDlg`, slot 7, as the map's mouse-PTZ mode reads it.
class IPTZControlMapTarget
{
public:
    virtual ~IPTZControlMapTarget() = default;
    // The panel's current speed.
    virtual int GetPtzSpeed() = 0;
};
