#pragma once

// CAlarmDlg: the alarm centre, owned by the bottom bar, created hidden once
// and only hidden when closed. One class over several files by concern:
//   AlarmDlg.cpp              life cycle, message map, timers, pop-up, reset, close, frame commands
//   AlarmDlgFrame.cpp         skinned frame, buttons, region (over AlarmFrame.h)
//   AlarmDlgAlarmList.cpp     alarm arrival, alarm rows, the list filter (over AlarmRows.h)
//   AlarmDlgListCommands.cpp  confirmation, the list's context menu, header sort
//   AlarmDlgTaskLists.cpp     task and plan lists
//   AlarmDlgGrid.cpp          device grid rows, cells and their states
//   AlarmDlgConfig.cpp        configuration commands, import and export
//   AlarmDlgArrival.cpp       engine alarm events: linking a row, the alarm video items
//   AlarmDlgVideo.cpp         the alarm video panes and the linked videos
//   AlarmDlgSelect.cpp        selection, detail text and the alarm video tool strip
//   AlarmDlgVideoPane.cpp     pane clicks, the pane menu, talk from a pane, pane results
//   AlarmDlgRecords.cpp       log requests and the daily alarm record file
//   AlarmDlgConfirm.cpp       confirming the shown alarm
//   AlarmDlgRecordSearch.cpp  record search results addressed to the alarm centre
//   AlarmDlgForward.cpp       forwarding an alarm to CDS servers and talk and message outputs
//   AlarmDlgCds.cpp           verification to CDS servers and the manual send to CDS
//   AlarmDlgTvWall.cpp        TV-wall linkage of alarms
//   AlarmDlgSendSet.cpp       the alarm video panes as a TV-wall send set
//   AlarmDlgInput.cpp         keyboard and mouse filter, floating arm switch, the grid's hover label
//   AlarmDlgGridCells.cpp     grid cell states, blinking, clicks on cells, the tiles they tell
//   AlarmDlgTreeArm.cpp       arming from the device tree, scrolling the grid to a tree node
//   AlarmDlgTreeMenu.cpp      the device tree's arming menu
//   AlarmDlgGridMenu.cpp      the grid's context menu, save-to-task, linkage preview, clear host
//   AlarmDlgLayout.cpp        frame region, layout for any size, maximise, left and right panels
//   AlarmDlgTiles.cpp         tile board: layout, pages, selection, tile clicks, head counters
//   AlarmDlgSourceState.cpp   device-service state events on the grid's records and tiles
//   AlarmDlgArming.cpp        arming rights, iDms kind arming, the control keyboard's task switch
//   AlarmDlgConfirmSource.cpp confirmation by source, confirm all, going to a source, to playback
//   AlarmDlgCommands.cpp      view commands, relation previews, cell tips and arm states
//   AlarmDlgTasks.cpp         rights on buttons and menus, the log line of a task switched on

#include "alarm/centre/AlarmDevInfoListCtrl.h"
#include "alarm/centre/AlarmFrame.h"
#include "alarm/centre/AlarmInfoListCtrl.h"
#include "alarm/centre/AlarmKeeping.h"
#include "alarm/centre/AlarmLayout.h"
#include "alarm/centre/AlarmRecordFile.h"
#include "alarm/centre/AlarmRows.h"
#include "alarm/centre/AlarmShowBtn.h"
#include "alarm/centre/BlinkCells.h"
#include "alarm/centre/AlarmTaskRows.h"
#include "alarm/centre/AlarmVideoItems.h"
#include "alarm/centre/DeviceGridRows.h"
#include "alarm/centre/IdmsRecordFile.h"
#include "alarm/centre/TreeArming.h"
#include "core/context/ConfigBackEnd.h"
#include "core/context/SlicedFill.h"
#include "core/roles/AlarmRecordSource.h"
#include "core/roles/AlarmTaskQuery.h"
#include "core/roles/BoardTargets.h"
#include "core/roles/AlarmTaskTargets.h"
#include "core/roles/AlarmVideoPopupTargets.h"
#include "core/roles/BottomToolTargets.h"
#include "core/roles/DeviceTreeTargets.h"
#include "core/roles/LiveViewTargets.h"
#include "core/roles/LogPaneOwners.h"
#include "core/roles/MapTargets.h"
#include "core/roles/RoutedWindows.h"
#include "organisation/tree/MyTreeCtrl.h"
#include "platform/dorvan/DorvanRecords.h"
#include "platform/marlet/MarletCtrl.h"
#include "platform/win/Dialog.h"
#include "platform/win/GdiObject.h"
#include "platform/win/ImageList.h"
#include "platform/win/Menu.h"
#include "toolkit/ProcessListCtrl.h"
#include "toolkit/StaticEx.h"
#include "toolkit/Videowindowctrl1.h"
#include "toolkit/xSkinButton.h"
#include "tvwall/TvWallHosts.h"

#include <array>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CMonitorScheme;
class IRelationEditorRole;
class CRelateWndToolDlg;
class CSendCDSDlg;
class CiDmsAlarmInfoDlg;
class CSaveToConfig;
class CSliceBudget;

class CAlarmDlg : public CDialog,
                  public IAlarmCentreRole,
                  public IAlarmDlgRouting,
                  public IAlarmDlgConfig,
                  public IAlarmRecordSource,
                  public IAlarmDlgMapTarget,
                  public IAlarmDlgVideoPopupTarget,
                  public IAlarmTaskQuery,
                  public IAlarmTileParent,
                  public IAlarmDlgBoard,
                  public IAlarmDlgTreeTarget,
                  public IAlarmSendSetSource,
                  public IAlarmDlgLiveTarget,
                  public IVideoCtrlHost,
                  public ILogPaneOwner
{
public:
    enum { IDD = 154 };

    // Controls of the template.
    static constexpr UINT kAlarmListId = 1092;
    static constexpr UINT kTaskListId = 1093;
    static constexpr UINT kDeviceTreeId = 1094;
    static constexpr UINT kDeviceGridId = 1095;
    static constexpr UINT kPlanListId = 1096;
    static constexpr UINT kDetailTextId = 1131;
    static constexpr UINT kAlarmVideoId = 1132;
    // Commands.
    static constexpr UINT kCloseCommand = 1098;
    static constexpr UINT kHideCommand = 1099;
    static constexpr UINT kMaximiseCommand = 1100;
    static constexpr UINT kConfirmCommand = 1108;
    static constexpr UINT kFirstFilterCommand = 1173;
    static constexpr UINT kLastFilterCommand = 1180;
    static constexpr UINT kConfirmKeyCommand = 10014;
    // Timers.
    static constexpr UINT_PTR kBlinkTimer = 1;
    static constexpr UINT_PTR kWheelTimer = 2;
    static constexpr UINT_PTR kRefreshTimer = 3;
    static constexpr UINT kBlinkPeriod = 500;
    static constexpr UINT kRefreshPeriod = 1000;
    // At most this many blocks have their online state asked in one tick of
    // the refresh timer (tens of milliseconds on a loaded machine, so the
    // interface stays quick while idle); a larger grid is gone through over
    // the next ticks, while the device service's connection events turn a
    // block at once.
    static constexpr size_t kOnlineRowsPerTick = 5000;
    // The size the window is laid out for.
    static constexpr int kViewWidth = 1024;
    static constexpr int kViewHeight = 768;

    CAlarmDlg();
    ~CAlarmDlg() override;

    // --- life cycle, pop-up and reset (AlarmDlg.cpp) ---
    void ResetView() override;
    void PopUpWindow() override;
    void UpdateMenuState() override;
    // The alarms waiting in the list to be confirmed, whatever the filter shows:
    // a confirmed alarm leaves the map.
    int GetUnhandledCount() const override { return static_cast<int>(m_alarms.size()); }
    bool TakeRepaintPending() override;

    // --- frame and buttons (AlarmDlgFrame.cpp) ---
    void CreateButtons(CDC* pDC);
    // The button of a row of the alarm button table (row 30 is never made).
    CxSkinButton* ButtonOfRow(int row);
    CxSkinButton* ButtonOfId(UINT id);
    void LayoutControls(int width, int height);

    // --- alarm arrival, rows and filter (AlarmDlgAlarmList.cpp) ---
    void OnAlarmArrived(tagLogicMsg& record, int64_t alarmTime) override;
    // Puts the alarm's row on top of the list, or with atBottom below the
    // last row (a rebuild, which goes from the first row of its order down).
    int FormatAlarmRow(const tagAlarmInfo& alarm, bool atBottom = false);
    void FilterAlarmList(int filter) override;
    int AlarmFilter() const override { return m_alarmFilter; }
    // Keeps an alarm under its key, within the bound of alarms kept.
    void StoreAlarm(const tagAlarmInfo& alarm);

    // --- confirmation and sorting (AlarmDlgListCommands.cpp) ---
    void OnConfirmSelectedAlarms();
    // The list menu's "AlarmOK": the alarms whose rows were selected when the
    // menu opened, those still kept (an alarm arriving under the menu may take
    // the selection).
    void OnConfirmKey();
    void OnRClickAlarmList(NMHDR* pNMHDR, LRESULT* pResult);
    // The keys of the selected rows, bottom row first.
    std::vector<int> SelectedAlarmKeys() const;
    // Confirms the kept alarms of these keys, passing over iDms alarms.
    void ConfirmAlarmKeys(const std::vector<int>& keys);
    // The keys of the rows selected when the list menu opened.
    std::vector<int> m_menuAlarmKeys;
    void OnAlarmListHeaderClick(NMHDR* pNMHDR, LRESULT* pResult);
    void SortAlarmList(int column);
    void RebuildAlarmList(int filter);

    // --- task and plan lists (AlarmDlgTaskLists.cpp) ---
    void FillTaskAndPlanLists() override;
    bool FillTaskAndPlanListsChanged();

    // --- device grid (AlarmDlgGrid.cpp) ---
    void FillDeviceList() override;
    // The rebuild in slices on the context's slice queue: the new rows are
    // laid aside while the grid shows the old ones, then take their place
    // and reach the list a few blocks at a time, each cell as the module
    // answers when its block comes. Any other rebuild of the list replaces
    // what is left of it.
    void FillDeviceListInSlices() override;
    void UpdateDeviceConnection(const char* deviceId) override;
    void UpdateAllDeviceConnections() override;
    void UpdateAlarmHostConnection(const char* hostId) override;
    void UpdateAllAlarmHostConnections() override;
    void UpdateIdmsConnection(const char* unitId, int channel) override;
    void UpdateAllIdmsConnections() override;
    void UpdateAlarmCell(const char* deviceId, int channel, int state, int alarmKind, int sourceClass) override;
    void OnHostArmState(const char* hostId, int channel, int value) override;
    void RefreshHostArmStates() override;
    void RefreshAlarmCells() override;
    void UpdateIdmsChannelState(const char* unitId, const char* channels, const char* states, int result) override;
    CString GetCellTipText(int row, int column);
    void RefreshOnlineStates();

    // --- configuration commands (AlarmDlgConfig.cpp) ---
    void OnStopAllAlarms() override;
    // 1101..1105: the alarm task, plan, relation and global editors and
    // stop-all, run by the bottom bar; 1106 and 1107 import and export the
    // user's alarm configuration (AlarmDlgConfig.cpp).
    static constexpr UINT kFirstConfigCommand = 1101;
    static constexpr UINT kLastEditorCommand = 1105;
    static constexpr UINT kLastConfigCommand = 1107;
    void OnConfigCommand(UINT nID);
    void OnImportAlarmConfig();
    void OnExportAlarmConfig();
    // What the alarm editors ask: the selected task or plan (0 none).
    int GetSelectedTask() const override;
    int GetSelectedPlan() const override;
    // "ConfigRelate" of the grid and tile menus: the linkage rule editor on
    // the remembered source (AlarmDlgConfig.cpp).
    static constexpr UINT kConfigRelateCommands[] = {32824, 32825, 32826, 32839, 32855};
    void OnConfigRelate();
    // "DisRelateConfig" and "iDmsRelateConfig" of the iDms channel menu: the
    // editor on the channel's disconnection rule or on the menu's alarm kind.
    static constexpr UINT kIdmsDisconnectConfigCommand = 32850;
    static constexpr UINT kIdmsRelateConfigCommand = 32851;
    void OnIdmsDisconnectConfig();
    void OnIdmsRelateConfig();
    // The linkage rule editor, made by the bottom bar when it has no window yet.
    IRelationEditorRole* RelationEditor();

    // --- record search results (AlarmDlgRecordSearch.cpp); configuration files (AlarmDlgConfig.cpp) ---
    void OnRecordSearchResult(tagLogicMsg& record) override;
    void DeleteConfigFiles() override;

    // --- outward linkage: CDS, talk and message outputs, TV wall, send set
    // (AlarmDlgForward.cpp, AlarmDlgCds.cpp, AlarmDlgTvWall.cpp, AlarmDlgSendSet.cpp) ---
    static constexpr UINT kSendCdsCommand = 4711;
    // The logged-in user as reports name him (ANSI).
    static std::string ReportUserName();
    // The CDS ids of the alarm's relation (the report went to those available).
    std::vector<int> ForwardAlarm(const char* deviceId, int channel, int sourceClass, int alarmType, int64_t time);
    void SendAlarmVerify(const char* deviceId, int channel, int deviceClass, int alarmType, int64_t time,
                         std::vector<int> cdsIds);
    void SendVerifyToAllCds();
    void OnSendCdsCommand();
    void SendToCds();
    void SendAlarmToCds(const char* deviceId, int channel, int deviceClass, int alarmType, int64_t time,
                        std::vector<int>& cdsIds);
    // The plays the alarm's TV-wall linkage started.
    std::vector<tagAlarmTvPlay> StartAlarmTvWall(int alarmType, const char* deviceId, int channel, int sourceClass,
                                                 const char* timeText);
    void StopAlarmTvWall(std::vector<tagAlarmTvPlay> plays);
    void StopAllAlarmTvWall();
    void RemoveAlarmTvEntry(int serverId, const BYTE (&mask)[32]) override;
    // 1 something to send, -1 nothing plays, 0 no pane visible or no task.
    int SendToMatrix(CMonitorScheme& scheme, int scope, int method) override;
    int GetFirstVisiblePane();
    int m_tvPlayCounter = 0;
    std::unique_ptr<CSendCDSDlg> m_sendCds;

    // --- engine alarm events (AlarmDlgArrival.cpp) ---
    void OnLastAlarmEvent(const void* records, const char* deviceId, int channel, int alarmKind,
                          const char* timeText, int sourceClass, int count) override;
    void OnAlarmEvent(const char* timeText, const char* deviceId, int channel, int alarmKind, int sourceClass,
                      int noLinks, bool voice) override;
    // The iDms variant of an engine alarm.
    void OnHostAlarmEvent(const char* timeText, const char* deviceId, int channel, int alarmKind,
                          bool voice) override;
    int ShowLastAlarms() override;
    CString GetAlarmKindText(int kind, int sourceClass);
    // A linkage preview's forward and TV-wall linkage, kept as the shown alarm.
    void LinkPreviewAlarm(const char* timeText, const char* deviceId, int channel, int alarmType, int sourceClass);

    // --- alarm video panes (AlarmDlgVideo.cpp) ---
    void QueueAlarmVideo(tagLogicMsg& record) override;
    void OnAlarmLinkageEvent(tagLogicMsg& record, bool linkageEnded) override;
    void ReopenAlarmVideos() override;
    void CloseAlarmVideos();
    void InitVideoPanes();
    int AlarmPaneHandle(int index);
    // The linkage video control, whose panes log lines number as relate windows.
    IVideoCtrlRouting* GetLogVideoCtrl() override;
    // The alarm video control, through which the live view follows its streams.
    CVideowindowctrl1* GetVideoCtrlOfKind(int kind) override;
    void ShowAlarmVideoItem(const tagAlarmVideoItem& item);
    void PostAlarmVideoJob(int pane, const char* deviceId, int channel, int preset, bool open);
    void EndAlarmVideoTalk();

    // --- selection, detail text and the tool strip (AlarmDlgSelect.cpp) ---
    void ShowAlarmDetail();
    void RefreshShownDetail();
    void ShowSelectedAlarm(int switchVideos, int force);
    // Detail text of the alarm's source under that kind text, for the alarm
    // of that list row (-1 an alarm without one); false when not found.
    bool SetSourceDetail(const CString& kindText, const char* deviceId, int sourceClass, int rowKey);
    void SetRowDetail(const tagAlarmInfo& row);
    void ClearDetailText();
    // The detail text goes with the alarm it shows.
    void ForgetDetailOf(int rowKey);
    void SelectListRow(int key, bool highlight);
    void SelectNextAlarm();
    void SelectPreviousAlarm();
    void ToggleAlarmVideoTalk();
    void OpenAlarmVideosInMain();
    void SendNextAlarmVideoToRemote();
    void OnVideoMenuTalk();

    // --- the panes as the operator works them (AlarmDlgVideoPane.cpp) ---
    void OnAlarmVideoEvent(int eventId);
    void OnAlarmVideoDblClick();
    void UpdateVideoWndMenu();
    // The live view's result of an operation on a pane: a failure is shown.
    void OnAlarmVideoResult(const tagLogicMsg& record);
    void ShowVideoWndMenuWithResult(const tagLogicMsg& record) override { OnAlarmVideoResult(record); }
    void ShowVideoWndMenu() override;
    // A click selects what plays in the current pane in the device tree and
    // the device state list.
    void SelectPaneSource();
    // What plays in the current pane (the playing entry), if anything.
    std::optional<tagPlayInfo> CurrentPanePlay();
    // The main panel's talk record; its state, 0 without a main panel.
    int MainPanelTalk(std::string* deviceId, int* channel, int* kind);
    // The linked channel is the one the main panel talks to.
    bool IsLinkTalkedTo(const tagAlarmVideoLink& link);
    // The engine told the talk mark with the main panel's current talk.
    void TellEngineTalk();

    // --- alarm records (AlarmDlgRecords.cpp) ---
    // step 0 start at time, 1 end at time, 2 the alarm of start confirmed at time.
    void RecordAlarmEvent(int step, const char* deviceId, int channel, int alarmType, int64_t time,
                          int sourceClass, int64_t start);
    void WriteAlarmRecord(AlarmRecordEntry record);
    void FlushAlarmRecords();
    void FindRecordLinks(const char* deviceId, int channel, int alarmType, std::vector<AlarmRecordEntry>& out) override;
    void GetAlarmLinkChannels(const char* deviceId, int channel, int alarmType, int sourceClass,
                              std::vector<tagCentreLinkedChannel>& out);
    void CacheRecordLogin();
    // The text of a log request: kind, device and channel names.
    static CString AlarmLogText(bool confirm, const char* deviceId, int channel, int alarmType, int sourceClass);

    // --- frame, layout and views (AlarmDlgLayout.cpp, AlarmLayout.h) ---
    static constexpr UINT kVideoButton = 1203;
    static constexpr UINT kListButton = 1204;
    static constexpr UINT kInfoNormalCommand = 1205;
    static constexpr UINT kInfoLargeCommand = 1206;
    static constexpr UINT kDeviceLabelId = 1088;
    void SetFrameRegion(int width, int height);
    void LayoutLeftColumn();
    void LayoutInfoArea();
    // The height at which the alarm list, placed there, shows whole rows
    // only: at most the place's, never a row cut through.
    int AlarmListWholeRowsHeight(const CRect& place);
    // The list's scroll bars take from its rows' room as they come and go
    // (more rows than it shows, a description wider than its column): the
    // list is fitted again to its place when they have changed.
    void KeepAlarmRowsWhole();
    int AlarmListBars();
    void ShowLeftPanel();
    void UpdateRightPanel();
    void ToggleMaximise();
    void OnVideoButton();
    void OnListButton();
    void OnInfoNormal();
    void OnInfoLarge();
    // A control of the window by id: a skinned button, the tool strip or a child.
    CWnd* PlacedControl(UINT id);
    void MoveControls(const std::vector<tagControlPlace>& places);
    void ShowControl(UINT id, bool show);
    // Tiles stand for the grid while the tile switch is on or iDms units are shown.
    bool TileViewOn() const;
    int m_extraDeviceHeight = 0;
    int m_extraListHeight = 0;
    // The alarm list's place as laid out, and its scroll bars when fitted.
    CRect m_alarmListPlace;
    int m_alarmListBars = 0;

    // --- tile board (AlarmDlgTiles.cpp, TileBoard.h) ---
    static constexpr UINT kFirstPageCommand = 5067;
    static constexpr UINT kLastPageCommand = 5070;
    static constexpr UINT kTilesOnCommand = 5071;
    static constexpr UINT kTilesOffCommand = 5072;
    static constexpr UINT kIdmsDefendCommand = 32849;
    static constexpr UINT kHostDefendCommand = 32854;
    // The menus a tile opens.
    enum
    {
        kTileMenuNone,
        kTileMenuDevice,
        kTileMenuHost,
        kTileMenuChannel,
        kTileMenuZone,
        kTileMenuIdms
    };
    void LayoutTiles();
    int TileCellWidth(int areaWidth);
    void ShowTilePage();
    void ShowTiles(bool show);
    void ShowPageButtons(bool show);
    void OnPageButton(UINT id);
    void OnTilesOn();
    void OnTilesOff();
    // A tile click: selects the tile and, with a point, fills the context
    // target, then opens the tile's menu or arms its source.
    void SelectTile(CAlarmShowBtn* tile, const POINT* screen, bool menu);
    // Fills the context target from a tile; the menu the tile opens.
    int FillTileTarget(const tagDeviceInfoList& row, const GridCellState& cell);
    void ShowTileMenu(int subMenu, POINT screen);
    void UpdateHeadTileCounts();
    // Stores the source's arm and alarm state in a non-head tile's cell.
    void AskTileState(const tagDeviceInfoList& row, GridCellState& cell);
    bool RecordOnline(const tagDeviceInfoList& row);
    void OnTileClick(CAlarmShowBtn* tile, const POINT* screen, bool menu) override;
    void OnHeadTileToggled(CAlarmShowBtn* tile) override;
    bool MayArmByClick() override;
    int m_tileSwitch = 0;
    int m_tilePageCount = -1;
    int m_tilePage = -1;
    char m_selectedSource[32] = {};
    int m_selectedChannel = -1;
    int m_selectedType = -1;

    // --- relation previews, host tile arming, cell tips (AlarmDlgCommands.cpp) ---
    static constexpr UINT kHostMenuRelatePreviewCommand = 32852;
    static constexpr UINT kIdmsDisconnectPreviewCommand = 32848;
    static constexpr UINT kIdmsRelatePreviewCommand = 32859;
    void OnHostRelatePreview();
    void OnDeviceRelatePreview();
    void OnIdmsDisconnectPreview();
    void OnHostTileDefend();
    void OnAlarmListClick(NMHDR* pNMHDR, LRESULT* pResult);
    // A double click on the alarm list: the first highlighted row loses its highlight.
    void ClearFirstHighlight();

    // --- device-service state events on the records (AlarmDlgSourceState.cpp) ---
    // Applies state 0 or 1 to a record's tiles and, for a block's head, its icon.
    void ApplyConnection(tagDeviceInfoList& row, int state, bool hostIcons);
    void UpdateOneConnection(const char* id, bool host);
    void UpdateEveryConnection(bool host);
    // State 0 or 1 on the offline flags of a unit's head tile (channel -1)
    // or of one of its channels' tiles.
    void ApplyIdmsState(const char* unitId, int channel, int state);
    // A zone record's cells after a host's arming report (selector -1: all of them).
    void ApplyHostArmState(tagDeviceInfoList& row, int selector, int bypassFlag);
    void AfterHostArmStates();

    // --- confirmation by source, confirm all, going to a source (AlarmDlgConfirmSource.cpp) ---
    static constexpr UINT kConfirmAllCommand = 1166;
    static constexpr UINT kSendToPlaybackCommand = 32847;
    // Tells the engine that the alarm ended by confirmation.
    void PushAlarmEnd(const char* deviceId, int channel, int alarmType, const char* timeText, int sourceClass);
    void OnConfirmAllAlarms();
    // A long list is confirmed a slice of lines at a time, so the window
    // answers meanwhile: the first slice at once, each next one on this
    // timer. Whatever rebuilds or walks the whole list finishes the run first.
    static constexpr UINT_PTR kConfirmAllTimer = 37;
    static constexpr size_t kConfirmAllSliceRows = 1000;
    // True while lines of the last "Confirm All" are still to be confirmed.
    bool IsConfirmingAll() const { return m_confirmAllNext < m_confirmAllKeys.size(); }
    // Confirms at once what is left of a "Confirm All" under way.
    void FinishConfirmAll();
    void ConfirmAllSlice(size_t rows);
    // The key of each line at the click, the last line first; the next to
    // visit; and the lines kept below it (iDms rows, which stay).
    std::vector<int> m_confirmAllKeys;
    size_t m_confirmAllNext = 0;
    int m_confirmAllKept = 0;
    void OnAlarmListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    // Selects the alarm's source in the tree and scrolls the grid to its block.
    void GoToAlarmSource(int key);
    void OnSendToPlayback();
    // What "send_to_playback" locates: the linked channel of the current pane
    // when he may play its recordings back, by the key the playback page
    // takes (a device id, or a channel's numeric id), isDevice for a device.
    struct tagPlaybackTarget
    {
        std::string key;
        int isDevice = 0;
    };
    std::optional<tagPlaybackTarget> CurrentPanePlaybackTarget();

    // --- rights, task log line, configuration files (AlarmDlgTasks.cpp) ---
    // Request 1016 for a task switched on from its row.
    void SendTaskStartLog(const wchar_t* taskName);

    // --- iDms kind arming and the control keyboard's task switch (AlarmDlgArming.cpp) ---
    // Switches one source (on 1 arms): through the tree task when no running
    // task holds it, else with the "Alarm" switch through the holders'
    // by-pass lists; false when nothing was switched.
    bool ToggleHeldSource(const char* id, int channel, int type, int kind, int on);
    void ToggleIdmsArming();
    void SwitchTaskByNumber(int action, int number) override;

    // --- confirmation of the shown alarm (AlarmDlgConfirm.cpp) ---
    void ConfirmShownAlarm();
    void ConfirmAlarmBySource(const char* deviceId, int channel, int alarmType, const char* timeText,
                              int deviceClass) override;
    CMenu* GetFileMenu() override { return &m_menuFile; }
    // Confirms one row: record, the module's confirmation, the list line and
    // the row itself go. listItem: the row's list item when the caller knows
    // it, so a confirmation of every row does not search the list for each.
    void ConfirmRow(std::map<int, tagAlarmInfo>::iterator found, int listItem = -1);

    // Set when the window must be repainted on its next opening.
    int m_bRepaintPending = 0;

    // --- members (in the window's order) ---
    CAlarmDevInfoListCtrl m_deviceGrid;
    CProcessListCtrl m_taskList;
    CProcessListCtrl m_planList;
    CAlarmInfoListCtrl m_alarmList;
    CMyTreeCtrl m_deviceTree;
    CMenu m_menuAlarmBar;
    CMenu m_menuAlarm;
    CMenu m_menuFileBar;
    CMenu m_menuFile;
    int m_alarmFilter = 0;
    BOOL m_isShown = FALSE;
    BOOL m_isPoppedUp = FALSE;
    std::map<int, tagAlarmInfo> m_alarms;
    CImageList m_imageList;
    int m_deviceKind = 0;
    CMenu m_gridMenu;
    int m_deviceOrder = 0;
    // The grid row the next refresh of online states starts at.
    size_t m_onlineCursor = 0;
    CBlinkCells m_blinkCells;
    int m_blinkPhase = 0;
    BOOL m_sortTime = TRUE;
    BOOL m_sortConfirm = TRUE;
    BOOL m_sortKind = TRUE;
    std::list<tagAlarmInfo> m_sortRows;
    BOOL m_isMaximised = FALSE;
    // Rows 0..46 of the alarm button table; row 47 is m_btnShowSwitch.
    std::array<CxSkinButton, kAlarmButtonCount - 1> m_buttons;
    COLORREF m_treeColors[3] = {};
    HBRUSH m_nullBrush;
    RECT m_screenRect = {};
    RECT m_normalRect = {};
    int m_lastClickTick[3] = {};
    CFont m_font;
    HBRUSH m_brushPanel;
    HBRUSH m_brushPanelDark;
    int m_gridView = 0;
    std::unique_ptr<CRelateWndToolDlg> m_relateTool;
    CVideowindowctrl1 m_alarmVideo;
    int m_talkFromAlarmVideo = 0;
    CMenu m_videoMenu;
    int m_infoSize = 0;
    // The selected alarm, shown in the detail text (-1 none).
    int m_detailId = -1;
    // The list row whose alarm the detail text shows, however it came there
    // (-1 none, or an alarm without a row).
    int m_detailTextKey = -1;
    int m_hostTileState[8] = {};
    int m_hostTileCurrent = -1;
    CMenu m_hostMenu;
    CMenu m_idmsMenu;
    int m_deviceAlarmCount = 0;
    CxSkinButton m_btnShowSwitch;

    // The bound on the alarms kept (AlarmDlgAlarmList.cpp): what goes first,
    // and the drops of a burst reported once it has passed. The notice of
    // unconfirmed drops is told after the tick, by a message of its own; it
    // is open from then until its box has closed.
    CAlarmKeeping m_alarmKeeping;
    size_t m_burstDropped = 0;
    size_t m_burstUnconfirmedDropped = 0;
    bool m_dropNoticeOpen = false;
    static constexpr UINT_PTR kDropReportTimer = 36;
    static constexpr UINT kDropReportDelay = 1000;
    void ReportDroppedAlarms();
    // wParam: the unconfirmed alarms to tell of; 0 once the notice has closed.
    LRESULT OnDroppedAlarms(WPARAM wParam, LPARAM lParam);

    // --- members the other half adds go below ---
    // Alarm video area: alarms waiting or shown, and the panes asked open.
    CAlarmVideoList m_alarmVideoItems;
    std::vector<tagAlarmVideoLink> m_alarmVideoLinks;
    int m_videoInDeviceArea = 0;
    int m_singlePane = 0;
    // Linked videos still to send to the main panel, one per timer tick.
    std::vector<tagAlarmVideoLink> m_remoteQueue;
    // The alarm shown without a row (linkage preview, "Last" replay).
    struct tagShownAlarm
    {
        char deviceId[32] = {};
        int channel = 0;
        int alarmType = 0;
        int sourceClass = 0;
        std::vector<int> forwards;
        std::vector<tagAlarmTvPlay> tvPlays;
        char timeText[32] = {};
        int64_t time = 0;
        int state = -1;
    } m_shownAlarm;
    // The last alarm that was linked with a row, for the replay of command 4984.
    struct tagLastAlarm
    {
        int rowKey = -1;
        char deviceId[32] = {};
        int channel = 0;
        int alarmType = 0;
        int sourceClass = 0;
        std::vector<tagCentreLinkedChannel> channels;
    } m_lastAlarm;
    // Pending alarm records and the login's record file.
    CAlarmRecordBook m_records;
    std::unique_ptr<CAlarmRecordFile> m_recordFile;
    // A run over many rows (a confirmation of every alarm): the record lines
    // it completes are written together when it closes.
    class CRowRun
    {
    public:
        explicit CRowRun(CAlarmDlg& dlg) : m_dlg(dlg) { ++m_dlg.m_rowRuns; }
        ~CRowRun()
        {
            if (--m_dlg.m_rowRuns == 0 && m_dlg.m_recordFile)
                m_dlg.m_recordFile->Flush();
        }
        CRowRun(const CRowRun&) = delete;
        CRowRun& operator=(const CRowRun&) = delete;

    private:
        CAlarmDlg& m_dlg;
    };
    int m_rowRuns = 0;
    static constexpr UINT_PTR kRemoteSendTimer = 35;
    static constexpr UINT kVideoMenuTalk = 32821;
    static constexpr UINT kVideoMenuSendToRemote = 32811;
    static constexpr UINT kRemoteSendPeriod = 100;

    // --- device grid rows and cells, tree refill (AlarmDlgGrid.cpp, AlarmDlgGridCells.cpp) ---
    // Order commands and buttons.
    static constexpr UINT kOrderByTreeCommand = 32798;
    static constexpr UINT kOrderByNameCommand = 32799;
    static constexpr UINT kOrderByStateCommand = 32800;
    static constexpr UINT kOrderByTreeButton = 1187;
    static constexpr UINT kOrderByStateButton = 1189;
    LRESULT OnRefreshTree(WPARAM wParam, LPARAM lParam);
    // The grid's views (device list, task view, plan view, by buttons
    // 1199-1202), the category of units (1197 devices, 1198 alarm hosts,
    // 5073 iDms units) and "Show Switch" (5676, armed sources only).
    static constexpr UINT kFirstGridViewButton = 1199;
    static constexpr UINT kLastGridViewButton = 1202;
    static constexpr UINT kDevicesButton = 1197;
    static constexpr UINT kHostsButton = 1198;
    static constexpr UINT kIdmsButton = 5073;
    static constexpr UINT kShowSwitchButton = 5676;
    void OnGridViewButton(UINT id);
    void OnCategoryButton(UINT id);
    void OnShowSwitchButton();
    void RebuildForView();
    void OnOrderByTree();
    void OnOrderByName();
    void OnOrderByState();
    void OnOrderButton(UINT id);
    // 0 or more when the row belongs in the grid under the current view and category.
    int FilterDeviceRow(const char* deviceId, int channel, int rowType);
    void RelinkBlinkEntries();
    void BuildDeviceGridItems();
    // Inserts the items of the blocks built (in list order, after those in the list).
    void InsertGridItems(GridItems built);
    bool FillDeviceListSlice(CSliceBudget& budget);
    void EndDeviceListFill();
    // The grid whole now: what is left of a rebuild in slices runs at once.
    void FinishDeviceListFill();
    // Sets one cell's image in the list.
    void SetGridImage(int row, int column, int image);
    // One blink tick over the blinking cells.
    void BlinkGridCells();
    bool IsSourceArmed(int ownerClass, int kind, int channel, const char* deviceId);
    // The grid's rows; made on the first fill over the directory of that time.
    std::unique_ptr<DeviceGridRows> m_deviceRows;
    // A rebuild in slices: the rows being laid aside (walked once the job's
    // turn comes), then the next row of m_deviceRows to reach the list.
    std::unique_ptr<DeviceGridRows> m_layingRows;
    bool m_layingWalked = false;
    size_t m_gridItemsAt = 0;
    CSlicedFill m_gridFill;

    // --- task and plan lists (AlarmDlgTaskLists.cpp) ---
    // The check-box rights byte "TaskAlarmOnOff".
    static constexpr int kRightTaskAlarmOnOff = 19;
    LRESULT OnTaskCheckToggled(WPARAM wParam, LPARAM lParam);
    LRESULT OnPlanCheckToggled(WPARAM wParam, LPARAM lParam);
    void ApplyPlanRowCheck(int planId, int state);
    // The engine's task side; null without an engine.
    IAlarmTaskSource* TaskSource() const;
    bool IsTaskActive(int taskId) const override;
    bool IsPlanRunning(int planId) const override;
    // The plan list's columns fitted to its client area and its "running"
    // title (PlanListColumns); again whenever the list's width may change.
    void FitPlanColumns();
    AlarmTaskMap m_tasks;
    AlarmPlanMap m_plans;
    AlarmTaskMap m_gridTasks;

    // --- arming from the device tree (AlarmDlgTreeMenu.cpp, AlarmDlgTreeArm.cpp) ---
    // The arming rights byte "AlarmOnOff".
    static constexpr int kRightAlarmOnOff = 18;
    void OnRClickDeviceTree(NMHDR* pNMHDR, LRESULT* pResult);
    void OnClickDeviceTree(NMHDR* pNMHDR, LRESULT* pResult);
    void OnConfigTreeInfoTip(NMHDR* pNMHDR, LRESULT* pResult);
    // The tree's arming menu is prepared only for a selected organisation node.
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    void ShowTreeArmMenu(HTREEITEM item, POINT cursor);
    ArmFlagSet TreeNodeArmFlags(CFLXmlNode* node);
    void OnTreeArmCommand(UINT id);
    CFLXmlNode* SelectedTreeNode() const;
    // Arms (on 1) or disarms what a menu command reaches under the node.
    void ArmTreeNode(CFLXmlNode* node, UINT command, int on);
    void DefendHostZone(int zone, const char* hostId, int on);
    // 1 to go on, 0 when not permitted, -1 when the host has no zone row.
    int MarkHostZoneCells(int what, int on, const char* hostId, int zone);
    void ScrollGridToNode(CFLXmlNode* node);
    // Selects the tiles of the source a tree node stands for.
    void SelectNodeTiles(CFLXmlNode* node);

    // --- grid context menu and save-to-task (AlarmDlgGridMenu.cpp, SaveToConfig.h) ---
    static constexpr UINT kSaveToConfigCommand = 32796;
    static constexpr UINT kSaveToConfigButton = 1186;
    // "RelatePre" of the sub-menus "DeviceInfo", "HostInfo", "DeviceDis" and "HostChl".
    static constexpr UINT kRelatePreviewCommand = 32801;
    static constexpr UINT kHostRelatePreviewCommand = 32840;
    static constexpr UINT kDeviceRelatePreviewCommand = 32841;
    static constexpr UINT kZoneRelatePreviewCommand = 32830;
    static constexpr UINT kGridArmCommand = 32828;
    static constexpr UINT kGridDefendCommand = 32829;
    void OnRClickDeviceGrid(NMHDR* pNMHDR, LRESULT* pResult);
    void ShowGridMenu(int item, int column, POINT cursor);
    // Arms or disarms the remembered source.
    void OnGridArmSource();
    int FindFreeTaskIdOfCopy() const;
    void OnSaveToConfig();
    void OnRelatePreview();
    GridMenuSource m_menuSource;
    std::unique_ptr<CSaveToConfig> m_saveToConfig;
    static constexpr UINT kClearHostCommand = 32818;
    static constexpr UINT kClearHostTileCommand = 32853;
    // Arms or disarms a source of the grid, with the arming right.
    void ToggleGridSource(const GridMenuSource& source);
    void OnClearHost();

    // --- keyboard and mouse filter, arm switch, hover label (AlarmDlgInput.cpp) ---
    // The floating arm switch: row 28 of the button table, a child of the grid.
    static constexpr int kArmSwitchRow = 28;
    static constexpr UINT kWheelPeriod = 100;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The "Ex" "Defend" setting of the application.
    static bool IsDefendOn();
    void FollowGridMouse(const MSG& msg);
    void HideArmSwitch();
    // The "Type" cell of a list row, in grid client coordinates.
    CRect TypeCellRect(int item);
    void OnGridSwitchClick();
    // Timer 2: the kind of the row under the cursor in the hover label.
    void OnHoverTimer();
    RECT m_switchRect = {};
    int m_wheelTimer = 0;
    CStaticEx m_hoverLabel;

    // --- grid clicks and tiles (AlarmDlgGridCells.cpp) ---
    void OnClickDeviceGrid(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGridCellCommand(int item, int column);
    // Marks the tiles of a source selected (channel -1: the whole device).
    void SelectSourceTiles(const char* deviceId, int channel, int sourceClass);
    // Pushes every cell's alarm and arm state into its tile.
    void TellAllTiles();
    void DestroyGridTiles();

    // --- iDms items of the tree's arming menu (AlarmDlgTreeMenu.cpp) ---
    static constexpr UINT kFirstIdmsArmCommand = 5074;
    static constexpr UINT kLastIdmsArmCommand = 5099;
    void OnTreeIdmsCommand(UINT id);

    // --- armed-source keys, task and plan row messages (AlarmDlgTasks.cpp), admission re-check (AlarmDlgGrid.cpp) ---
    // The keys of the sources of the tasks whose "Show" box is ticked; the
    // task view admits by them.
    void RebuildArmedKeys();
    // WM_USER+308: a check box of the visible task or plan list changed
    // (wParam low word row, high word column; lParam the new value).
    LRESULT OnTaskRowCheck(WPARAM wParam, LPARAM lParam);
    // WM_USER+315: a row of the visible list was selected (wParam's low word
    // the row); an open editor follows it.
    LRESULT OnTaskRowSelect(WPARAM wParam, LPARAM lParam);
    void ApplyTaskRowCheck(int row, int column, int value);
    // 1 when a source of the grid's rows is not armed.
    int AnyRowDisarmed();
    // The 1 s timer: the grid is rebuilt when a row's admission changed.
    void RecheckAdmission();
    ArmedSourceKeys m_armedKeys;
    // True, after the client's "No right" text, when the user lacks that
    // rights byte (AlarmDlgArming.cpp).
    bool RefuseWithoutRight(int right);

    // --- iDms alarm records and their information window (AlarmDlgIdms.cpp) ---
    static constexpr UINT kIdmsAlarmInfoCommand = 32858;
    void AppendIdmsRecord() override;
    void LoadIdmsRecords();
    void SaveIdmsRecords();
    CString AddIdmsAlarmInfo(const void* block, size_t blockSize, const char* unitId, int channel, int alarmKind,
                             int64_t alarmTime) override;
    void OnIdmsAlarm(tagLogicMsg& record, const CString& recordKey, int64_t alarmTime) override;
    int GetAlarmCount(const char* id, int channel, int type) override;
    // The map's report of an alarm picture path: nothing is kept of it.
    void NotifyMapPath(const char* first, const char* second, const char* third);
    void OnIdmsAlarmInfo();
    void ShowIdmsAlarmInfo(const char* unitId, int channel, int alarmKind);
    void FillIdmsInfoWindow(const char* unitId, int channel, int alarmKind);
    void HideIdmsAlarmInfo();
    std::string IdmsRecordPath();
    CIdmsRecordBook m_idmsRecords;
    std::unique_ptr<CiDmsAlarmInfoDlg> m_idmsInfo;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override {}
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnClose();
    void CloseOwnedEditors();
    void OnTimer(UINT_PTR nIDEvent);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnCloseButton();
    void OnHideButton();
    void OnMaximiseButton();
    void OnFilterButton(UINT id);
    void OnBlinkTimer();

    DECLARE_MESSAGE_MAP()

private:
    // --- import and export (AlarmDlgConfig.cpp) ---
    void ShowTransferMessage(LPCTSTR text);
    static int SelectedItemData(const CListCtrl& list);

    void InitListColumns();
    void InitMenus();
    void InitVideoControl();
    void InitColours();
};
