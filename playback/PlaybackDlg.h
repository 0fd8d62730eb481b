#pragma once

#include "core/events/RoutingMessages.h"
#include "core/language/ResultNotice.h"
#include "core/roles/DeviceTreeTargets.h"
#include "core/roles/MessageBarRole.h"
#include "core/roles/PlaybackLinkTargets.h"
#include "core/roles/PlaybackPageRoles.h"
#include "core/roles/RoutedWindows.h"
#include "core/roles/SoundOwner.h"
#include "organisation/tree/MyTreeCtrl.h"
#include "playback/HMTimeSectionDlg.h"
#include "playback/LocalFileForRoomDlg.h"
#include "playback/PlaybackForRoomDlg.h"
#include "playback/PageMessages.h"
#include "playback/PbToolDlg.h"
#include "playback/PlayRecordList.h"
#include "playback/RecordPages.h"
#include "playback/TreeNameSearch.h"
#include "playback/PlaybackDlgView.h"
#include "playback/YMTimeSectionDlg.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/win/Dialog.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Time.h"
#include "platform/win/WinTypes.h"
#include "platform/win/WinUser.h"
#include "toolkit/ProcessListCtrl.h"
#include "toolkit/SkinCbx.h"
#include "toolkit/SkinSlider.h"
#include "toolkit/Videowindowctrl1.h"
#include "toolkit/xSkinButton.h"

#include <deque>
#include <memory>

// The remote playback window, the first page of the playback container:
// the organisation tree, a day in the month grid and a time on the time bar
// pick what to search; four panes play what was found. Split by concern:
// PlaybackDlg.cpp (panes), PlaybackDlgQuery.cpp (record search),
// PlaybackDlgWindow.cpp (creation, layout, painting, mouse and keys),
// PlaybackDlgControls.cpp (the controls as the search and the panes see
// them, commands and notifications), PlaybackDlgPlay.cpp (pane playback).
// Tests may hand it a view of their own; the window is its own view.
class CPlaybackDlg : public CDialog,
                     public IPlaybackDlgView,
                     public IPlaybackDlgRouting,
                     public IDeviceTreePageRouting,
                     public IMessageBarTarget,
                     public IPlaybackDlgTreeTarget,
                     public IPlaybackLinkedResourcesTarget,
                     public ISoundOwner
{
public:
    enum { IDD = 103 };
    static constexpr int kPaneCount = 4;
    static constexpr RECT kVolumeMeter = {706, 593, 770, 605};
    // Video control method: TRUE lets the current pane alone fill the control.
    static constexpr int kVideoMethodOnePane = 17;
    // Posted to itself when a located query has ended: play from its begin.
    static constexpr UINT kMsgPlayAtTime = WM_KAVO_TIMEBAR_PICK;
    // Posted by the player's end callback: lParam the port whose file ended.
    static constexpr UINT kMsgPlayerFileEnd = WM_USER + 550;
    // Posted by the player's index callback: lParam the port whose index is built.
    static constexpr UINT kMsgPlayerIndexReady = WM_USER + 549;
    // "Play the next recording" for a pane: lParam pane x 3 (551, 559) or pane x 3 + 1 (555, 557, 558).
    static constexpr UINT kMsgPlayNextFirst = WM_USER + 551;
    static constexpr UINT kMsgPlayNextLast = WM_USER + 559;
    // Moves the time bar along a centre file.
    static constexpr UINT_PTR kTimerCentrePosition = 100;
    static constexpr UINT kCentrePositionPeriod = 2000;
    // The pause of synchronous play after a pane is stopped and after it plays again.
    static constexpr UINT_PTR kTimerSynPlay = 101;
    static constexpr UINT kSynPlayWait = 2000;
    // Buttons of the window, named by their tips.
    enum : int
    {
        IDC_PB_VIDEO = 1002,
        IDC_PB_SOURCE = 1013,
        IDC_PB_TYPE = 1014,
        IDC_PB_QUICK = 1016,
        IDC_PB_SLOW = 1017,
        IDC_PB_PAUSE = 1018,
        IDC_PB_STOP = 1019,
        IDC_PB_LIST_TAB = 1024,
        IDC_PB_SNAPSHOT = 1037,
        IDC_PB_RECORD = 1038,
        IDC_PB_NEXT_FRAME = 1039,
        IDC_PB_ALL_STOP = 1040,
        IDC_PB_SYNC_PLAY = 1041,
        IDC_PB_VOLUME = 1042,
        IDC_PB_ORGANIZE_TAB = 145,
        IDC_PB_TREE = 1257,
        IDC_PB_LIST = 1258,
        IDC_PB_PLAY = 2003,
        IDC_PB_TREE_SEARCH = 4707,
        IDC_PB_FIND_NEXT = 4708,
        IDC_PB_SLICE = 4948,
        IDC_PB_FULL_SCREEN = 5053,
        IDC_PB_MAGNIFIER = 5687,
    };
    // Client message codes of the playback texts.
    enum : int
    {
        MSG_SELECT_WINDOW = 5,
        MSG_NO_RECORD_AT_TIME = 9,
        MSG_NO_RECORD = 10,
        MSG_PLAY_WINDOW = 12,
        MSG_PLAY_NEXT = 14,
        MSG_PAUSE_FAILED = 15,
        MSG_NOT_READY = 16,
        MSG_QUERY_RUNNING = 25,
    };

    explicit CPlaybackDlg(IPlaybackDlgView* view = nullptr, CWnd* pParent = nullptr);
    ~CPlaybackDlg() override;

    // Creates the window from its built-in template as a child of the container.
    BOOL Create(CWnd* pParentWnd);

    // Record search.
    int StartRecordQuery(int secondDate, BOOL located, __time64_t time);
    LRESULT OnQueryRange(WPARAM wParam, LPARAM lParam);
    void OnRecordQueryResult(const tagLogicMsg* result);
    int ChooseQueryPane(const char* deviceId, int channel);
    void FillRecordList(int pane);

    // Panes.
    int FillPaneRecords(int pane, const RecordFileInfo* infos, int count, int channel,
                        const char* deviceId, uint32_t minEnd);
    void ClearPaneRecords(int pane);
    void ClearAllPaneRecords();
    void SelectPane(int pane) override;
    int FindPaneByWindow(PaneHandle window);
    PaneHandle GetPaneWindow(int pane);

    // Pane playback: 1 done, -1 refused.
    int PlayRecord(int pane, int key, __time64_t time);
    int PlayRecordFrom(int expectedKey, int pane, int key, __time64_t time);
    int PauseRecord(int pane);
    int StopRecord(int pane, int key);
    int SeekRecord(int pane, int key, __time64_t time, int begin, int end);
    int SetNormalSpeed(int pane);
    void OnStartPlaybackResult(const tagLogicMsg* event);
    void OnPauseResult(const tagLogicMsg* event);
    void OnStopPlaybackResult(const tagLogicMsg* event);
    void UpdateControlBar(int pane);
    void EnableControlBar(int row);
    // Record in that button row for the current pane: a centre file on the
    // player is never saved, so the window and its bar grey it alike.
    bool RecordEnabled(int row) const;
    // Scrolls the record list to the row the pane plays.
    void ShowCurrentRow(int pane);
    void CloseSoundIfOwned(const char* deviceId, int channel);

    // Following a running playback and centre files on the player.
    LRESULT OnSliderMoved(WPARAM wParam, LPARAM lParam);
    LRESULT OnPlayerFileEnd(WPARAM wParam, LPARAM lParam);
    LRESULT OnPlayerIndexReady(WPARAM wParam, LPARAM lParam);
    LRESULT OnPlayNextMessage(WPARAM wParam, LPARAM lParam);
    int GetPlayerPercent(int pane, int* percent);
    void FollowTimeBar(__time64_t time);

    // Commands of the current pane (the window's buttons and the control bar).
    void OnPlay();
    void OnStop();
    void OnPause();
    void OnAllStop();
    void OnBtnFast();
    void OnBtnSlow();
    void OnBtnNextFrame();
    void OnBtnSynPlay();
    void OnBtnRecord();
    void OnBtnCapturePic();
    void OnBtnFullScreen();
    // Full screen: the bars the pointer's band asks for are shown, the others hidden.
    void FollowMouseInFullScreen(const POINT& screen);
    // The timer's step of synchronous play.
    void OnSynPlayTimer();

    // Saving and snapshots, named after the department, device and channel.
    void SaveStreamStart(int pane);
    void SaveStreamStop(int pane);
    int BuildSavePath(const char* deviceId, CString* path, int channel);
    int CaptureLocalSnapshot(int port, const char* deviceId);
    // The settings and user the names come from; the application object unless a test gives its own.
    IPlaybackSaveApp* m_pSaveApp = nullptr;
    // The file each pane's saving writes, and the last snapshot's path.
    CString m_strSavingPath[kPaneCount];
    CString m_strLastSnapshot;

    // Going to a recording from other windows: the tree item of the key is
    // selected and the stretch before the time searched (kind 0 a channel's
    // numeric id, other kinds a device id).
    void LocateAndQuery(const char* key, int kind, __time64_t time);
    // The window table's form: value1 is the time located, value2 is not read.
    // Another window sends the operator here: the container shows this page.
    void LocateAndQuery(const char* id, int isDevice, int value1, int value2) override;
    void PlayLinkedResources(int64_t alarmTime, std::vector<tagAlarmRecordLink> entries) override;
    // Locates the first resource left (skipped without a message when it
    // cannot be played back) and removes it from the list.
    void PlayNextLinkedResource();
    // The slice command: the current pane's channel goes to the slice analysis.
    void OnSliceButton();

    // Magnifier mode ("a part Multi"): a rectangle drawn on a playing pane
    // opens the magnifier over it.
    void OnMagnifierButton();
    void OnVideoRectangle(int pane, int left, int top, int right, int bottom);
    // Ends the pane's magnified region (the player's for a centre file).
    void CloseMagnifier(int pane);
    int m_nMagnifier = 0;

    // The tree name search under the tree: box 4707 with the recent texts,
    // find-next 4708 (and Enter outside the tree).
    void RebuildTreeNameIndex() override;
    void FillSearchCombo();
    void OnFindNext();
    void OnSearchDropDown();
    CTreeNameSearch m_TreeSearch;

    // Window helpers: the tree's tips, the current pane shown in the tree,
    // the record list's rows, every control shown or hidden at once, and the
    // shared sound channel closed under the current pane.
    void OnTreeInfoTip(NMHDR* pNMHDR, LRESULT* pResult);
    void SelectPaneInTree(int pane);
    int GetSelectedListRow();
    void ScrollListToRow(int row);
    void ShowAllControls(BOOL show);
    void OnSoundClosed(const char* deviceId, int channel) override;
    CPlaybackForRoomDlg m_PlaybackRoom;
    CLocalFileForRoomDlg m_LocalRoom;
    std::deque<tagAlarmRecordLink> m_LinkedResources;
    __time64_t m_tAlarmTime = 0;
    int m_nLinkedPlay = 0;

    // The container's calls.
    void PrepareForShow();
    // The download page's request for the current pane: kind 1 with its channel,
    // device and picked time once it holds records, kind 0 otherwise.
    void DescribeCurrentPane(DownloadPageRequest* request);
    void ResetForClose();
    void SetFullScreen(bool on);

    // IPlaybackDlgRouting, IDeviceTreePageRouting, IMessageBarTarget.
    void OnRecordQueryResult(tagLogicMsg& record) override { OnRecordQueryResult(&record); }
    void OnStartPlaybackResult(tagLogicMsg& record) override { OnStartPlaybackResult(&record); }
    void OnPauseResult(tagLogicMsg& record) override { OnPauseResult(&record); }
    void OnStopPlaybackResult(tagLogicMsg& record) override { OnStopPlaybackResult(&record); }
    void OnPlayProgress(tagLogicMsg& record) override;
    IVideoCtrlRouting* GetVideoCtrl() override;
    void ClearDeviceTree() override;
    void ShowMessage(int colour, LPCTSTR text) override;

    // IPlaybackDlgView, answered by the window's own controls.
    bool GetSelectedNodes(IFLXmlNode** node, IFLXmlNode** parent) override;
    __time64_t GetSelectedTime(int which) override;
    int GetRecordSourceChoice() override;
    int GetRecordTypeChoice() override;
    int GetGoToPlaybackBefore() override;
    bool IsPrepared() override { return m_nPrepared != 0; }
    void StopPanePlayback(int pane) override;
    void ShowPaneRecords(int pane) override;
    void UpdateStatusText(bool querying) override;
    void SetRecordListRedraw(bool on) override;
    void DeleteAllRecordRows() override;
    void AddRecordRow(const wchar_t* const* columns, int columnCount, int key) override;
    void PostToSelf(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool SelectTreeKey(const CString& key, int kind) override;

    void UpdateStatusText(int pane, bool querying);
    // The outcome of a file the operator asked for (snapshot, saved stream)
    // in the status box, until the pane's state next changes the text.
    void ShowPaneOutcome(int pane, const CString& text);
    void SelectListRowsByKey(int key);
    // The current pane's sound at a level of the volume meter (0 closes it);
    // false while the pane does not play.
    bool SetPaneVolume(int level, int meterWidth);
    // The pane's sound at its volume level: the player's for a centre file
    // (the only file heard), the shared sound channel for a device stream.
    void OpenPaneSound(int pane, int meterWidth);
    // The text of the status box and the pane it belongs to (-1 none).
    const CString& GetStatusText() const { return m_strStatus; }

    CPlayRecordList m_panes[kPaneCount];
    int m_nCurPane = 0;
    int m_nQuerySeq = 0;
    int m_nQueryIdle = 1;
    int m_nLocatedSeq = -1;
    __time64_t m_tLocatedBegin = 0;
    int m_nPrepared = 0;
    int m_nLeftPage = 1;
    int m_nPaneEnlarged = 0;
    int m_nFullScreen = 0;
    // 1 while the slice analysis page stands in for this window.
    int m_nSliceOpen = 0;
    int m_nControlRow = 0;
    // 1 while a centre file steps frame by frame on the player.
    int m_nLocalStepping = 0;
    // The speed step before frame stepping began.
    int m_nSavedSpeedStep = kNormalSpeedStep;
    int m_nStatusPane = -1;
    CString m_strStatus;
    CPageMessages m_Messages;

    CMyTreeCtrl m_Tree;
    CProcessListCtrl m_RecordList;
    CSkinCbx m_SourceCombo;
    CSkinCbx m_TypeCombo;
    CSkinCbx m_TreeSearchCombo;
    CxSkinButton m_FindNextButton;
    CxSkinButton m_OrganizeTab;
    CxSkinButton m_ListTab;
    CxSkinButton m_Buttons[16];
    CSkinSlider m_PosSlider;
    CHMTimeSectionDlg m_TimeBar;
    CYMTimeSectionDlg m_MonthGrid;
    CVideowindowctrl1 m_VideoCtrl;
    // The floating control bar of full screen, hidden until the mouse reaches the top edge.
    CPbToolDlg m_PbTool;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    void OnMove(int x, int y);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnLButtonDown(UINT nFlags, CPoint point);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnOK() override {}
    void OnCancel() override {}

    // Notifications and messages.
    void OnOrganizeTab();
    void OnListTab();
    void OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTreeDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    void OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnOrgReloaded(WPARAM wParam, LPARAM lParam);
    LRESULT OnDeviceChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnDayCommitted(WPARAM wParam, LPARAM lParam);
    LRESULT OnPlayAtTime(WPARAM wParam, LPARAM lParam);
    void OnVideoEvent(int eventId, const CMarletArgs& args);
    void OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnTimer(UINT_PTR nIDEvent);

    DECLARE_MESSAGE_MAP()

private:
    void ReportClientCode(int code);
    // Shows this page in its container, whichever page was shown; false, and
    // nothing shown, when the user may not use this page.
    bool ShowAsContainerPage();
    // The current pane a command acts on; -1 while a query runs (said) or
    // without a valid current pane.
    int IdleCommandPane();
    void WriteQueryLog(const tagLogicMsg& result, int pane);
    void WritePlayLog(int code, const tagLogicMsg& event, int pane, int key);
    static bool IsPanePlaying(const CPlayRecordList& pane);
    static bool IsCentrePane(const CPlayRecordList& pane);
    int OpenCentreFile(int pane, const PlayRecordEntry& entry, PaneHandle window, __time64_t time, bool resumePaused);
    void CloseCentreFile(CPlayRecordList& pane);
    void StopCentreFile(CPlayRecordList& pane);
    int PlayNextCentreEntry(int pane);
    void StepSpeed(bool up);
    void ContinueSynPlay();
    void WaitSynPlay();
    void ShowRecordPressed(bool pressed);
    IPlaybackSaveApp* SaveApp() const;
    int BuildSaveFile(const CString& root, LPCTSTR extension, const char* deviceId, int channel, CString* path);
    void SendRecordLog(int code, const PlayRecordEntry& entry, const CString& path);
    void ShowSnapshotOutcome(const CString& text);

    // Where synchronous play is: the pane next in turn and whether it waits to play again.
    struct tagSynPlay
    {
        bool running = false;
        int pane = 0;
        int phase = 0;
        int key = 0;
        int current = 0;
        __time64_t time = 0;
    };
    tagSynPlay m_SynPlay;
    // The control's current pane, once the window may change to it (no query
    // running: else the old pane is selected again and code 25 said).
    bool TakeControlPane(int* pane);
    bool SelectPaneFromControl();
    void EnlargePane();
    void EndPaneMagnifier(int pane, int x, int y);
    // Set while the tree is made to show the current pane's channel (or no
    // channel, at the reset), so that this selection starts no search of its own.
    bool m_bShowingPaneInTree = false;
    void CreateControls();
    void CreateMagnifiers();
    // Index of "a part Multi" in m_Buttons.
    static constexpr int kMagnifierButton = 13;
    void ShowTreeOrList(int page);
    void LayoutControls(int cx, int cy);
    void SetTimeBar(__time64_t time);
    void ResetTimeBar();
    void ShowPaneDayMap(int pane);
    void FillTree();
    void LoadSkinColours();
    bool SelectTreeAtTime();

    IPlaybackDlgView* m_view;
    CBitmap m_Background;
};
