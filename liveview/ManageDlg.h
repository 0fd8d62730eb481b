#pragma once

// CManageDlg: the live-view panel that fills the main window: a grid of up to
// 100 video windows (control 1001) with its skinned buttons, split layouts,
// window selection, the search for a free window, full-screen mode, and what
// it does with the stream results of every video control of the program.
// Created once by the view, stored in the window table (slot 2) and kept
// until exit. Interface thread only.
//
// Split over files by concern: ManageDlg.cpp (life cycle, message map),
// ManageDlgLayout.cpp (layouts, selection, window search, full screen),
// ManageDlgPaint.cpp (buttons, background, timers), ManageDlgQueries.cpp
// (window queries, names, texts, state icons), ManageDlgStreams.cpp (stream
// events, titles, operation-log lines), ManageDlgSide.cpp (the side panels
// and their tabs), ManageDlgBoard.cpp (the control keyboard's window and PTZ
// commands), ManageDlgPtz.cpp (the grid's mouse in the PTZ modes),
// ManageDlgMaximise.cpp (the strips and pop-ups it owns, the side panels as
// pop-ups, the forwarding commands, the disk-space line), ManageDlgTalk.cpp
// (voice talk and the talk check), ManageDlgToolBar.cpp (the per-window tool
// bar, the record item, playback and face detection of a window).

#include "core/context/ConfigBackEnd.h"
#include "core/context/SkinColors.h"
#include "core/language/ResultNotice.h"
#include "core/roles/BoardTargets.h"
#include "core/roles/DeviceTreeTargets.h"
#include "core/roles/DoorNoticeTarget.h"
#include "core/roles/FavoriteTargets.h"
#include "core/roles/LiveStripTargets.h"
#include "core/roles/LiveViewTargets.h"
#include "core/roles/LogPaneOwners.h"
#include "core/roles/LoginTargets.h"
#include "core/roles/MapTargets.h"
#include "core/roles/RoutedWindows.h"
#include "core/roles/SaveToTaskTargets.h"
#include "liveview/ConfigInfoWaits.h"
#include "liveview/FreeWndSearch.h"
#include "liveview/MonitorState.h"
#include "liveview/MsgBar.h"
#include "liveview/TvWallSend.h"
#include "tvwall/TvWallHosts.h"
#include "tvwall/VmsLogins.h"
#include "liveview/PanelButtons.h"
#include "liveview/SideTabs.h"
#include "liveview/TalkRules.h"
#include "toolkit/Videowindowctrl1.h"
#include "liveview/WndMenuRules.h"
#include "platform/win/Dialog.h"
#include "toolkit/xSkinButton.h"

#include <array>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

class CBottomToolDlg;
class CColorDlg;
class CWindowToolBarDlg;
class CSaveToTaskDlg;
class CWndRecorder;
class CMenuDlg;
class CVideoForRoomDlg;
class CDeviceTreeDlg;
class CMonitorScheme;
class CSchemeWindow;
class CVmsChannelButton;
class CSendtoVMSDlg;
class CRemoteDlg;
class CRightToolDlg;
class CScreenDlg;
class CDevStateShowDlg;
class CPTZControlDlg;
class CMonitorDlg;
class CMarletArg;
class COrganizationDirectory;
class IDorvan;
class ILiveViewApp;
struct tagPlayInfo;

// One channel being recorded from the live view (channel 0 for "IPC").
struct tagRecordInfo
{
    char deviceId[256];
    int channel;
};

class CManageDlg : public CDialog,
                   public IManageDlgRouting,
                   public IManageDlgTreeTarget,
                   public IPaneTextTarget,
                   public IManageDlgLoginTarget,
                   public IManageDlgFavoriteTarget,
                   public IManageDlgBoard,
                   public ISaveToTaskView,
                   public IManageDlgMapTarget,
                   public ITvWallSendSource,
                   public ITvWallListSource,
                   public IManageDlgBoardClose,
                   public IManageDlgAlarmTarget,
                   public IManageDlgMaximised,
                   public IManageDlgTalkRecord,
                   public IManageDlgWallTarget,
                   public IDoorNoticeTarget,
                   public IManageDlgConfig,
                   public IRightToolStripHost,
                   public ILogPaneOwner
{
    DECLARE_DYNAMIC(CManageDlg)

public:
    enum { IDD = 130 };
    static constexpr UINT kVideoCtrlId = 1001;
    static constexpr UINT_PTR kTimerMeters = 1;
    static constexpr UINT_PTR kTimerDisk = 100;
    static constexpr UINT_PTR kTimerVmsRelogin = 200;
    static constexpr UINT kVmsReloginMs = 120000;
    // Posted from the VMS client's thread when a login was lost.
    static constexpr UINT kMsgVmsLoginLost = WM_USER + 48010;
    // The fixed design of the panel outside maximised mode.
    static constexpr int kDesignWidth = 1024;
    static constexpr int kDesignHeight = 768;

    explicit CManageDlg(CWnd* pParent = nullptr);
    ~CManageDlg() override;

    // Creates the panel as a child of the view from its template.
    BOOL CreatePanel(CWnd* pParent);

    // ---- Layouts and selection (ManageDlgLayout.cpp) ----
    void OnSplitLayout(int command);
    void ApplyLayout(int n, int resend);
    void ApplyLayoutW(int n);
    void SelectWnd(int index) override;
    int GetFirstVisibleWnd() override;
    int GetWndAtPoint(POINT screen) override;
    int SelectWndAtPoint(POINT screen);
    int FindFreeWnd() override;
    void SetFullScreenMode(int on);
    // Command 4982 and the view at start on small screens: the panel and the
    // main frame fill the panel's monitor, or return to 1024 x 768.
    void ToggleMaximisedMode();
    bool IsMaximised() const override { return m_bMaximised != 0; }
    RECT GetMaximisedMonitor() const override { return m_rcMonitor; }
    // After the view re-lays out (leaving full screen): the panel shown again
    // in its current mode, the frame placed to match.
    void RestorePlacement();
    // The wheel over the view (direction 1 up, 2 down; whole notches): the
    // lens of the selected window's camera while it is in mouse-PTZ mode.
    void HandleMouseWheel(int direction, int steps);

    // ---- Window queries (ManageDlgQueries.cpp) ----
    bool IsWndOpen(PaneHandle pane) override;
    void GetWndChannel(int index, char* deviceId, int* channel);
    int GetWndStreamMask(PaneHandle pane);
    int FindChannelWnd(const char* deviceId, int channel) override;
    bool GetChannelDisplayName(const char* deviceId, int channel, int nodeKind, CString* deviceName,
                               CString* channelName) override;
    void ShowTextInWnd(int paneHandle, LPCTSTR text) override;
    void UpdateWndStateIcons(int set, const char* deviceId, int channel, PaneHandle pane, int kind);
    void OnChannelAlarm(const char* deviceId, int channel, int alarmKind) override;

    // ---- Stream events (ManageDlgStreams.cpp) ----
    void OnStreamEvent(tagLogicMsg& record, int code) override;
    void UpdateWndTitle(const char* deviceId, int channel, PaneHandle pane, int opened, int kind);
    void RefreshPlayingWnds() override;
    void UpdateWndToolBar() override;

    // ---- Strips, pop-ups and forwarding commands (ManageDlgMaximise.cpp) ----
    // One of the four side panels (tree, PTZ, task and plan, settings) as a
    // pop-up left of the right tool strip; a panel not in this build is skipped.
    void ShowSidePanel(int tab);
    // The side panels leave the context's pop-up table.
    void ClosePopups();
    void OnToggleZoomMode();
    // Timer 100: the disk-space line of the message bar.
    void OnDiskTimer();
    // On the same tick: whether the grants may be out of date, on the bar.
    void TellGrantsInDoubt();
    CScreenDlg* GetScreenDlg() { return m_pScreenDlg.get(); }
    CRightToolDlg* GetRightToolDlg() { return m_pRightTool.get(); }
    void HideRightToolStrip() override;
    CRemoteDlg* GetRemoteDlg() { return m_pRemoteDlg.get(); }
    CMsgBar& GetMsgBar() { return m_MsgBar; }
    bool IsZoomMode() const { return m_bZoomMode != 0; }

    // ---- TV walls (ManageDlgTvWall.cpp) ----
    // One wall of the panel's TV-wall list with its screens by key and their buttons.
    struct tagTvWallEntry
    {
        CStringA title;
        CStringA id;
        int value1 = 0;
        int value2 = 0;
        std::map<int, tagTvWallTarget> screens;
        std::vector<std::unique_ptr<CVmsChannelButton>> buttons;
        // The wall's picture and the screens' names, for the TV-wall windows.
        CStringA picture;
        int pictureWidth = 0;
        int pictureHeight = 0;
        std::map<int, CStringA> screenNames;
        ~tagTvWallEntry();
    };
    void ClearVmsServerList();
    // The screen key of the server's screen (from 0) in the list, 0 when absent.
    int FindVmsServer(const char* serverId, int screen) const override;
    void SetTvWallTargets(int followMode, int followedWnd, std::vector<tagTvWallTarget> targets);
    bool HasTvWallTargets() const;
    // Fills the "sendtomatrix" task of the scheme; see the TV-wall sending.
    int FillTvWallOperation(CMonitorScheme& scheme, int choice, int* followedWnd, int purpose, int fromSelected);
    // A task window's channels into the wall task's window; how many went.
    static int CopyTaskWindowToWall(CSchemeWindow& source, CSchemeWindow& target, COrganizationDirectory* directory);
    // Sends what the follow state asks, as he asked it: a wall task that
    // could not be filled is told in a box.
    void SendToTvWallTargets(int fromSelected);
    // A stream opened or stopped in the window: send again by the follow
    // rule. It runs inside the routing of the stream's record: a wall task
    // that could not be filled is told on the message bar and in the
    // program's log, never in a box.
    void FollowTvWall(int window);
    // Timer 200: log in every VMS server without a valid login.
    int ReloginVmsServers();
    // The login handles go into the entries of the application's VMS list,
    // which the tour configuration reads (0 where no login holds).
    void SyncVmsListHandles();
    // The VMS client's disconnect callback (its own thread).
    static void OnVmsDisconnect(const char* address, int port, int handle, void* user);
    // The open tour configuration shows the logins as they are now.
    LRESULT OnVmsLoginLost(WPARAM, LPARAM);
    void ShowVmsStatesInTourConfig();
    const std::vector<std::unique_ptr<tagTvWallEntry>>& GetTvWalls() const { return m_TvWalls; }

    // ---- Send to TV wall (ManageDlgSendVms.cpp) ----
    // Opens the send dialog (origin 1 live view, 0 alarm centre) once the
    // organisation of the login is loaded.
    void ShowSendToVmsDlg(int origin) override;
    CSendtoVMSDlg* GetSendToVmsDlg() { return m_pSendToVmsDlg.get(); }
    // The panel's walls as the TV-wall windows hold them.
    TvWallMap BuildTvWallMap() const;
    // The alarm windows' copy of the TV-wall list (ManageDlgSendVms.cpp).
    void GetTvWallList(TvWallMap& walls, CStringA& serverUrl, CStringA& serverUrl2) const override;
    void GetVmsList(int kind) override;
    void SetTvWallListViewer(int kind) override { m_nTvWallListViewer = kind; }
    int FillSendTask(CMonitorScheme& scheme, int wndKind, int* followedWnd, int method) override;
    void SetTvWallTargets(const std::vector<TvWallScreen>& screens, int wndKind, int followedWnd) override;
    CWnd* GetCentreWindow() override { return this; }
    void OnSendVideoCommand() { ShowSendToVmsDlg(1); }
    CVmsLogins& GetVmsLogins() override { return m_VmsLogins; }
    // The request door's notice, on the message bar (ManageDlgTvWall.cpp).
    void ShowDoorNotice(const CString& text) override;
    int m_nTvWallFollowMode = -1;
    int m_nTvWallFollowedWnd = -1;

    // ---- Side panels (ManageDlgSide.cpp) ----
    // Shows the side panel of tab (0..5) when it differs from the current one.
    void OnSideTab(UINT nID);
    int GetSideTab() const { return m_nSideTab; }
    CDeviceTreeDlg* GetDeviceTree() { return m_pDeviceTree.get(); }
    CDevStateShowDlg* GetDevStateShow() { return m_pDevStateShow.get(); }
    CPTZControlDlg* GetPtzControl() { return m_pPtzControl.get(); }

    // ---- The control keyboard (ManageDlgBoard.cpp) ----
    void SelectWndFromBoard(int number) override;
    // Request 601, 602 or 603 for the selected window's live stream, the
    // bottom bar told first so that a running task's rotation pauses.
    void PtzFromBoard(int value1, int value2, int request) override;
    void OnSplitLayout(UINT command) override { OnSplitLayout(static_cast<int>(command)); }

    // ---- The window menu and the window commands (ManageDlgMenu.cpp) ----
    // One window command: its menu rule and its handler (null: offered
    // disabled until the feature behind it is built).
    struct tagWndCommand
    {
        tagWndCommandRule rule;
        void (CManageDlg::*handler)();
    };
    // Every window command the panel handles, in the order of the window menu.
    static std::span<const tagWndCommand> WndCommands();
    // The command's row, null when the panel does not handle it.
    static const tagWndCommand* FindWndCommand(UINT id);
    void OnWndCommand(UINT nID);
    // The selected window and the user's rights as the menu sees them.
    tagWndMenuState GetWndMenuState();
    // Right click on window index at the screen point: the window menu, its
    // items enabled for the window and the user, at the cursor.
    void OnCtrlRightClick(int window, int x, int y);
    void OnCloseWindow() override;
    void OnCloseChannelWindows();
    void OnCloseAllWindows();
    // Close jobs for the play entries of that channel in every window.
    void CloseChannelWnds(const char* deviceId, int channel);
    // Every window idle, its streams closed, its title and state icon cleared.
    void CloseAllWnds();
    // Sound of the selected window's channel on or off.
    void OnAudio();

    // ---- The colour dialog (ManageDlgColor.cpp) ----
    // Opens the colour dialog on the selected window's channel.
    void OnColor();
    // The selected window's picture into the user's day folder, logged (1038).
    void OnCatchPicture();
    // The shown windows saved as a new task under a name the operator types.
    void OnSaveToTask();
    // Starts or stops recording the selected window's live stream.
    void OnRecord();
    // A main-panel stream closed: its recording stops, with its recorders.
    void StopRecordOnClose(const char* deviceId, int channel);
    // Stops and joins every recorder (panel destroy).
    void StopAllRecorders();
    bool IsWndRecording(int window, const char* deviceId, int channel) const;
    const std::vector<tagRecordInfo>& GetRecordList() const { return m_recordList; }
    LRESULT OnRecordPathWrong(WPARAM, LPARAM);
    // The organisation changed: the wall screens' buttons follow their servers' states.
    LRESULT OnOrgReloaded(WPARAM, LPARAM);
    // After a click: the open colour dialog follows the newly current window.
    void UpdateColorDlgForWnd();
    CColorDlg* GetColorDlg() { return m_pColorDlg.get(); }
    CSaveToTaskDlg* GetSaveToTaskDlg() { return m_pSaveToTaskDlg.get(); }
    CMenuDlg* GetWndMenu() { return m_pMenuDlg.get(); }
    CVideoForRoomDlg* GetZoomDlg() { return m_pZoomDlg.get(); }
    // In digital-zoom mode: window index leaves the zoom window and its rectangle mode.
    void ReleaseFromZoom(int index);

    // ---- The grid's mouse (ManageDlgMouse.cpp) ----
    void OnVideoCtrlEvent(int eventId, const CMarletArgs& args);
    void OnCtrlClick();
    void OnCtrlDblClick();
    void OnCtrlMouseMove(int window, int x, int y);
    void OnCtrlWndSwap(int first, int second);

    // ---- The grid's mouse in the PTZ modes (ManageDlgPtz.cpp) ----
    // Steering in mouse-PTZ mode: a move of the selected window's camera.
    void OnCtrlPtz(int window, int direction, int speed);
    // A rectangle drawn in positioning mode: request 607 for the selected window.
    void OnCtrlDragRect(int window, int x1, int y1, int x2, int y2, int leftwards);
    // The task and plan panel: the side column's scheme tab, or floating
    // beside the right strip (its "Task" button, 5016).
    CMonitorDlg* GetMonitorDlg() { return m_pMonitorDlg.get(); }
    void OnShowTaskPanel();

    // ---- What the save-as-task dialog reads (ManageDlgSaveToTask.cpp) ----
    int GetShownWndCount() const override;
    int GetWndPane(int w) override;
    int GetRunningTaskWnd(int w) override;
    CSchemeTask* GetRunningTask() override;

    // The control of a kind (1 the panel's own), null when it does not exist.
    CVideowindowctrl1* GetVideoCtrl(int kind);
    // The panel's own control, whose panes log lines number as main windows.
    IVideoCtrlRouting* GetLogVideoCtrl() override { return GetVideoCtrl(VIDEO_CTRL_PANEL); }
    // The control owning the pane, in the lookup order of the kinds, up to
    // lastKind; null (kind and index untouched) when none owns it.
    CVideowindowctrl1* FindPaneOwner(PaneHandle pane, int lastKind, int* kind, int* index);

    // ---- What the device tree asks ----
    int GetSelectedWnd() const override { return m_nSelectedWnd; }
    int GetLayoutWndCount() const override { return GetShownWndCount(); }
    bool IsFullScreen() const override { return m_bFullScreen != 0; }
    int GetWndHandle(int index) override { return static_cast<int>(m_VideoCtrl.GetWndHandle(index)); }
    int GetWndMode(int pane) override { return m_VideoCtrl.GetWndMode(static_cast<PaneHandle>(pane)); }
    int GetVoiceTalkState(const char* deviceId, int channel) override;
    void ToggleVoiceTalk(const char* deviceId, int channel, int flag) override;

    // ---- Voice talk (ManageDlgTalk.cpp) ----
    // Starts or stops talk with the channel playing in the window of that handle.
    void ToggleVoiceTalkOfWnd(int pane) override;
    // 1 when a start was asked for, else -1.
    int ToggleVoiceTalk(const tagPlayInfo& entry, int channel, int pane);
    // Command 32809: talk with the selected window's device.
    void OnVoiceTalkCommand();
    // Records the running talk into the talk folder (210 when shown in a window, else 703).
    void RecordTalk(const char* deviceId, int channel, int shown);
    // The talk and audio items of the window menu for the selected window.
    void UpdateTalkMenuItem(bool open);
    // The talk items of the alarm centre, the map and its pop-up, and the tool bar.
    void RefreshTalkControls();
    // The window from which the running talk was started (0 none).
    int GetTalkWnd() const { return m_nTalkWnd; }
    // The text key of the window menu's talk item, as last prepared.
    const wchar_t* GetTalkMenuText() const { return m_strTalkMenuText; }
    // The device may talk: known to the directory with its talk right set.
    bool CanTalkWith(const char* deviceId);
    // The map's video pane: the talk block's state and device.
    int GetTalkState(std::string* deviceId) override;
    int GetTalkRecord(std::string* deviceId, int* channel, int* kind) override;

    // ---- Per-window tool bar (ManageDlgToolBar.cpp) ----
    CWindowToolBarDlg* GetWndToolBar() { return m_pWndToolBar.get(); }
    // Over the selected window when the cursor is in its strip rectangle, else hidden.
    void TrackWndToolBar(int window, POINT screen);
    void HideWndToolBar();
    // The record item of the window menu for the selected window.
    void UpdateRecordMenuItem(bool open);
    const wchar_t* GetRecordMenuText() const { return m_strRecordMenuText; }
    // The playback window on the selected window's channel.
    void OnPlaybackFromWnd();

    // ---- Window commands on the selected window's channel (ManageDlgWndChannel.cpp) ----
    // Command 32775: the window's mouse-PTZ mode on or off, the running
    // task's rotation paused while it is on.
    void ToggleMousePtz(int window);
    void OnMousePtzCommand() { ToggleMousePtz(m_nSelectedWnd); }
    // The favourite-folder chooser on the current window's channel.
    void OnAddToFavorites();
    // The map opened on the selected window's camera.
    void OnLocateOnMap();
    // The live channel of the window of that handle has a camera on a map.
    int IsWndOnMap(PaneHandle pane);
    // The live channel of the window of that handle is online.
    int IsWndChannelOnline(PaneHandle pane);
    // After a click on a window: its channel selected in the device tree and
    // the device state list, and the device's lamps refreshed.
    void ShowWndChannelInPeers();
    // Face detection on the selected window's stream: 1101 to start (flag 0), 1102 to stop.
    void SendFaceDetect(int flag);
    void HidePopupWnd() override;

    // ---- What the login, the favourites and the history ask (ManageDlgPeers.cpp) ----
    void SetVideoDisplayOptions(COLORREF back, COLORREF text, int size, int position, int state) override;
    void SyncDeviceTime(int interval, int bound) override;
    int SelectWndAtPoint(int screenX, int screenY) override;
    int GetCurWnd() override { return m_VideoCtrl.GetCurWnd(); }
    int IsSingleWnd() const override { return m_bSingleWnd; }
    void ReopenLastVideos() override;

    // ---- Monitor state (ManageDlgState.cpp) ----
    // Records windows 0..63, the layout, the first window and the running
    // task or plan in the application's state scheme and writes it.
    void SaveMonitorState();
    // Reads the saved state of the login (when its "State" option is set)
    // into the reopen map and the saved task or plan.
    void LoadSavedMonitorState();
    // Window index goes idle and every stream of it is closed; the PTZ panel
    // hears of it first.
    void CloseWndStreams(int index);
    tagSavedMonitorState m_SavedState;

    // ---- The bottom bar and the status strip (ManageDlgBar.cpp) ----
    CBottomToolDlg* GetBottomBar() { return m_pBottomBar.get(); }
    void ApplyUserRights();

    // ---- Routed events of other Parts, answered by the panel as it stands ----
    void OpenChannelInWindow(int first, int second) override;
    void ReopenDeviceVideos(const char* deviceId) override;
    // Request 420 for a record of the configuration module, and its answer
    // handed back to the module (ManageDlgConfigInfo.cpp).
    void PostConfigInfo(const BYTE* record, int size) override;
    void OnConfigInfoResult(int id, int result, int value1, int value2) override;
    void OnTvWallConfig(const void* list, int count) override;
    void ReloadTvWallConfig() override;
    void LayoutControls() override;
    void OnVoiceTalkResult(int result, bool start, bool success, const char* deviceId, int channel) override;
    void OnFaceDetectShow(tagLogicMsg& record) override;
    IFaceShowDlgRouting* GetFaceShow() override;
    // The face strip and the system message window, created hidden.
    void CreateFaceAndMessageWindows();
    // In full screen the strips show while the cursor (x, y from the
    // monitor's corner) is in their bands at the right and bottom edges.
    void TrackStripEdge(int x, int y);

    // ---- Members other Parts read ----
    int m_nSelectedWnd = -1;
    int m_nWndsInLayout = 4;
    int m_nLayoutCommand = 4718;
    int m_nPrevWndCount = 4;
    int m_bSingleWnd = 0;
    int m_bFullScreen = 0;
    int m_bMaximised = 0;
    RECT m_rcMonitor = {0, 0, 0, 0};
    // The panel's rectangle in its parent before maximised mode (empty: none).
    RECT m_rcBeforeMaximised = {0, 0, 0, 0};
    tagTalkBlock m_talk = {};
    int m_nTalkWnd = 0;
    // The right tool strip and the bottom bar, owned by the panel once their
    // windows are created; full screen waits for both.
    CWnd* m_pRightToolDlg = nullptr;
    CWnd* m_pBottomToolDlg = nullptr;
    CVideowindowctrl1 m_VideoCtrl;
    std::array<CxSkinButton, kPanelButtonCount> m_Buttons;
    // Colours of the video windows (the border colour after loading).
    tagSkinColor m_clrVideoWnd;
    // The split button marked as the current layout, -1 for none.
    int m_nHighlightedSplit = -1;

protected:
    DECLARE_MESSAGE_MAP()

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override {}

    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnTimer(UINT_PTR nIDEvent);
    void OnSplitCommand(UINT nID);
    void OnMinimize();
    // The main window has no caption: it is dragged by the panel's background.
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnQuit();
    // ManageDlgMaximise.cpp
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnMaximiseCommand() { ToggleMaximisedMode(); }
    void OnPickerButton();
    void OnLastAlarms();
    void OnStripCommand(UINT nID);
    void OnZoomCommand() { OnToggleZoomMode(); }

private:
    class CGrid;

    // The sending of SendToTvWallTargets: false when the wall task could
    // not be filled (nothing was sent).
    bool SendToTvWalls(int fromSelected);

    // The side panels the panel owns, created hidden as its children; the
    // tab shown in the side column.
    std::unique_ptr<CDeviceTreeDlg> m_pDeviceTree;
    std::unique_ptr<CDevStateShowDlg> m_pDevStateShow;
    std::unique_ptr<CMonitorDlg> m_pMonitorDlg;
    std::unique_ptr<CBottomToolDlg> m_pBottomBar;
    std::unique_ptr<CPTZControlDlg> m_pPtzControl;
    // The settings panel, a shell window held by its role (SettingsPanelTargets.h).
    std::unique_ptr<CWnd> m_pSettings;
    std::unique_ptr<CWnd> m_pAlarmVideoWnd;
    // The digital zoom window, created hidden with the panel.
    std::unique_ptr<CVideoForRoomDlg> m_pZoomDlg;
    std::unique_ptr<CWnd> m_pFaceShow;
    std::unique_ptr<CWnd> m_pSystemText;
    // A rectangle dragged in digital-zoom mode opens the zoom window on it.
    void StartDigitalZoom(int window, int x1, int y1, int x2, int y2);
    // The skinned window menu, created hidden with the panel.
    std::unique_ptr<CMenuDlg> m_pMenuDlg;
    // Lives with the panel; its window exists only while it serves a channel.
    std::unique_ptr<CColorDlg> m_pColorDlg;
    std::unique_ptr<CSaveToTaskDlg> m_pSaveToTaskDlg;
    std::vector<tagRecordInfo> m_recordList;
    std::unique_ptr<CWindowToolBarDlg> m_pWndToolBar;
    const wchar_t* m_strTalkMenuText = L"StartVoiceTalk";
    const wchar_t* m_strRecordMenuText = L"Start Record";
    // ManageDlgToolBar.cpp
    void CreateWndToolBar();
    // ManageDlgTalk.cpp
    int TalkMaker(const char* deviceId);
    void PostTalkHold(UINT message);
    // Method 40 with (action, image) on every window showing the channel.
    void SetTalkIcons(const char* deviceId, int channel, int action, int image);
    bool IsChannelShown(const char* deviceId, int channel);
    std::map<std::tuple<int, std::string, int>, std::unique_ptr<CWndRecorder>> m_recorders;
    // The title of the colour dialog for a channel: the device's name, with
    // the channel's in brackets unless the device is a camera ("IPC"); false
    // when the device or, for a recorder, the channel is unknown.
    bool ColorDlgTitle(const char* deviceId, int channel, CString* title);
    int m_nSideTab = SIDE_TAB_TREE;
    // The layout picker, the right tool strip and the remote keypad; the
    // message bar with the disk-space line; the digital-zoom mode.
    std::unique_ptr<CScreenDlg> m_pScreenDlg;
    std::unique_ptr<CRightToolDlg> m_pRightTool;
    std::unique_ptr<CRemoteDlg> m_pRemoteDlg;
    CMsgBar m_MsgBar;
    CDiskNotice m_DiskNotice;
    CGrantsNotice m_GrantsNotice;
    int m_bZoomMode = 0;
    // The TV-wall list (from event 903 or "vms/vms.xml"), the chosen screen
    // targets, the VMS logins.
    std::vector<std::unique_ptr<tagTvWallEntry>> m_TvWalls;
    CStringA m_strServerUrl;
    CStringA m_strServerUrl2;
    std::vector<tagTvWallTarget> m_TvWallTargets;
    CString m_strTvWallFile;
    // The send dialog and which TV-wall window shows the list (-1 none).
    std::unique_ptr<CSendtoVMSDlg> m_pSendToVmsDlg;
    int m_nTvWallListViewer = -1;
    CVmsLogins m_VmsLogins;
    CConfigInfoWaits m_ConfigInfo;

    // ManageDlgPaint.cpp
    void CreateSkinButtons();
    void PlaceButtons(int width, int height);
    // Back at 1024 x 768: where the panel was before maximised mode, else
    // centred on the screen.
    void PlaceAtDesignSize();
    void ShowPanelButtons(bool show);
    void HighlightSplitButton(int count);
    void PaintSkinBackground(CDC* pDC);
    void ApplyMaxScreen();
    void OnMetersTimer();
    // ManageDlgMaximise.cpp
    void CreateStrips();
    void DestroyStrips();
    // ManageDlgLayout.cpp
    void SizeVideoCtrl();
    // ManageDlgSide.cpp
    void CreateSidePanels();
    void DestroySidePanels();
    bool HasSidePanel(int tab) const;
    // The task and plan panel and the settings panel show by the user's rights.
    static bool MayShowSidePanel(int tab);
    // ManageDlgBar.cpp
    void CreateBottomBar();
    void PaintStatusStrip(CDC* pDC);
    void OnBarCommand(UINT nID);
    bool OnStatusClick(CPoint point);
    // ManageDlgState.cpp
    // False when nothing was queued: a channel the user may not watch live.
    bool QueueReopen(int index, const tagSavedChannel& saved);
    void RestoreSavedLayout();
    // The selection or a stream of the selected window changed.
    void NotifyPtzOfSelection();
    // ManageDlgPtz.cpp
    void OnVideoCtrlPtzEvent(int eventId, const CMarletArgs& args);
    // ManageDlgStreams.cpp
    void OnOpenResult(tagLogicMsg& record, int kind, int index, CVideowindowctrl1* ctrl);
    void OnStreamClosed(tagLogicMsg& record, int kind, int index, CVideowindowctrl1* ctrl);
    void OnStreamStopped(tagLogicMsg& record, int kind, int index, CVideowindowctrl1* ctrl, bool closeResult);
    void SendPlayLog(int code, const tagLogicMsg& record, int kind, int index);
    // ManageDlgQueries.cpp
    COrganizationDirectory* Directory() const;
    IDorvan* Module() const;
    static ILiveViewApp* App();
    // Where the TV-wall list is kept ("vms" of the program folder).
    static CString VmsFolder();
    // Sets the idle mark of the window that shows the stream: the index in
    // the panel's and the alarm centre's controls, window 0 in the others.
    static void MarkIdle(CVideowindowctrl1* ctrl, int kind, int index, BOOL idle, bool repaint);
};
