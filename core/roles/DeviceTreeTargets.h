#pragma once

#include "core/roles/WindowSlots.h"
#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

class CFLXmlNode;
class CWnd;

// What the device tree uses of the windows and objects around it. Each is an
// interface the owner implements besides its own base; the tree finds it with
// a cast of the window-table slot (or of the application object), so a
// window that does not exist yet is simply not asked.

// The application object.
class IDeviceTreeApp
{
public:
    virtual ~IDeviceTreeApp() = default;
    // The tree-level text of the local settings (0 to 9).
    virtual CString GetTreeLevel() const = 0;
    // The all-rights flag is set or the right's byte is 1.
    virtual bool HasUserRight(int rightByte) const = 0;
};

// The live view `CManageDlg`, slot 2.
class IManageDlgTreeTarget
{
public:
    virtual ~IManageDlgTreeTarget() = default;
    // The selected window index (0-99) and the number of windows the layout
    // shows: 1 while one window is shown alone, which then takes what opens.
    virtual int GetSelectedWnd() const = 0;
    virtual int GetLayoutWndCount() const = 0;
    virtual bool IsFullScreen() const = 0;
    // Index of the first pane wider than 1 pixel, -1 when none.
    virtual int GetFirstVisibleWnd() = 0;
    virtual void SelectWnd(int index) = 0;
    // Index of the pane under the screen point, -1 when none.
    virtual int GetWndAtPoint(POINT screen) = 0;
    // Number of the pane that plays the device's channel, 0 when none.
    virtual int FindChannelWnd(const char* deviceId, int channel) = 0;
    // Video control method 21: the raw value of the pane's window handle (the key
    // of its streams), 0 when there is no such pane.
    virtual int GetWndHandle(int index) = 0;
    // Video control method 48: 2 for a window of the running task.
    virtual int GetWndMode(int pane) = 0;
    virtual int GetVoiceTalkState(const char* deviceId, int window) = 0;
    virtual void ToggleVoiceTalk(const char* deviceId, int channel, int flag) = 0;
    // Hides the live view's pop-up window when it is visible.
    virtual void HidePopupWnd() = 0;
};

// The bottom bar `CBottomToolDlg`, slot 8.
class IBottomToolTreeTarget
{
public:
    virtual ~IBottomToolTreeTarget() = default;
    virtual bool HasRunningTask() = 0;
    virtual bool IsFullScreen() const = 0;
    // The openers of the playback window on its playback page and of the
    // map, which ask the user's right first: false when nothing opened.
    virtual bool OpenPlaybackPage() = 0;
    virtual bool OpenElectricMap() = 0;
};

// The main frame, slot 3.
class IMainFrameTreeTarget
{
public:
    virtual ~IMainFrameTreeTarget() = default;
    virtual bool IsFullScreen() const = 0;
    virtual void LeaveFullScreen() = 0;
};

// The map window `CPictureDlg`, slot 4.
class IPictureDlgTreeTarget
{
public:
    virtual ~IPictureDlgTreeTarget() = default;
    virtual bool FindMapCamera(const char* deviceId, int channel) = 0;
    virtual void LocateCamera(const char* deviceId, int channel) = 0;
};

// The playback window `CPlaybackDlg`, slot 5.
class IPlaybackDlgTreeTarget
{
public:
    virtual ~IPlaybackDlgTreeTarget() = default;
    virtual void LocateAndQuery(const char* id, int isDevice, int value1, int value2) = 0;
};

// The alarm centre `CAlarmDlg`, slot 27.
class IAlarmDlgTreeTarget
{
public:
    virtual ~IAlarmDlgTreeTarget() = default;
    // Removes the server's TV-wall output entry for the outputs set in mask.
    virtual void RemoveAlarmTvEntry(int serverId, const BYTE (&mask)[32]) = 0;
};

// The history panel `CUserHistoryDlg`, slot 37.
class IUserHistoryTarget
{
public:
    virtual ~IUserHistoryTarget() = default;
    virtual void AddHistory(CFLXmlNode* node) = 0;
};

// The favourite folder chooser `CSelFavFolderDlg`, a child of the panel.
class IFavFolderChooser
{
public:
    virtual ~IFavFolderChooser() = default;
    virtual void Setup(int nameEnabled, int nodeMode, CFLXmlNode* node, const CString& name) = 0;
};

