#pragma once

// CLocalFileSearchDlg: the container's local recordings page. It searches the
// client's own recordings by user, kind, span and tree item on a worker (rows
// come back to this thread, which alone owns the list and the path table),
// plays a row in its one pane with status and speed, plays the list through,
// snapshots the played file, deletes rows' files and converts ".dad"
// recordings to AVI.

#include "core/roles/RoutedWindows.h"
#include "organisation/tree/MyTreeCtrl.h"
#include "playback/LocalAviConverter.h"
#include "playback/LocalFilePlayer.h"
#include "playback/LocalSearchWorker.h"
#include "playback/RecordPages.h"
#include "platform/dorvan/OrgNode.h"
#include "platform/win/Button.h"
#include "platform/win/ComboBox.h"
#include "platform/win/DateTimeCtrl.h"
#include "platform/win/ListCtrl.h"
#include "toolkit/SkinSlider.h"
#include "toolkit/StaticEx.h"
#include "toolkit/Videowindowctrl1.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class CLocalFileSearchDlg : public CRecordPage,
                            public IDeviceTreePageRouting,
                            private ILocalSearchSink,
                            private ILocalPlayerView
{
public:
    enum { IDD = 213 };
    enum : int
    {
        IDC_LF_PLAY = 145,
        IDC_LF_FRAME_BACK = 1036,
        IDC_LF_SNAPSHOT = 1082,
        IDC_LF_SLOW = 1106,
        IDC_LF_LIST = 1223,
        IDC_LF_STOP = 1225,
        IDC_LF_FAST = 1226,
        IDC_LF_FRAME_FORWARD = 1227,
        IDC_LF_SEARCH = 1229,
        IDC_LF_DELETE = 1232,
        IDC_LF_PAUSE = 1237,
        IDC_LF_MUTE = 1242,
        IDC_LF_OPEN_FILE = 1243,
        IDC_LF_PLAY_ALL = 1245,
        ID_LF_DELETE_FILE = 32834,
        ID_LF_TO_AVI = 32880,
        // Controls the page makes itself, from this page's own range.
        IDC_LF_TREE = 52500,
        IDC_LF_VIDEO = 52501,
        IDC_LF_USER = 52502,
        IDC_LF_KIND = 52503,
        IDC_LF_START_DATE = 52504,
        IDC_LF_START_TIME = 52505,
        IDC_LF_END_DATE = 52506,
        IDC_LF_END_TIME = 52507,
        IDC_LF_STATUS = 52508,
        IDC_LF_BACKGROUND = 52509,
        IDC_LF_SLIDER = 52510,
    };
    // Rows the worker found, waiting in the queue.
    static constexpr UINT WM_LF_ROWS = WM_USER + 560;
    static constexpr UINT TIMER_STATUS = 1;
    static constexpr UINT TIMER_AVI = 2;

    CLocalFileSearchDlg();
    ~CLocalFileSearchDlg() override;
    BOOL Create(CWnd* pParentWnd);

    void FillUserCombo();
    // Non-zero keeps the container open.
    int QueryClose();
    void ClearDeviceTree() override;

    // The roots of the four kinds, the login and the rights, from the application.
    struct tagPaths
    {
        std::array<CString, LOCAL_KIND_COUNT> roots;
        CString pictureRoot;
        CString user;
        bool allRights = false;
        CString logFolder;
    };
    void SetPaths(const tagPaths& paths) { m_Paths = paths; }

    // Commands, also driven by tests.
    void OnBtnSearch();
    void OnBtnPlay();
    void OnBtnPause();
    void OnBtnStop();
    void OnBtnFast();
    void OnBtnSlow();
    void OnBtnFrameBack();
    void OnBtnFrameForward();
    void OnBtnMute();
    void OnBtnOpenFile();
    void OnBtnPlayAll();
    void OnBtnSnapshot();
    void OnBtnDelete();
    void OnMenuToAvi();
    void PlayNext();
    // Delivers the worker's rows now (the message does the same).
    void TakeRows();

    bool Searching() const { return m_bSearching; }
    CString StatusText() const { return m_PlayInfo.GetText(); }
    CListCtrl& List() { return m_List; }
    const std::map<DWORD_PTR, CString>& RowPaths() const { return m_RowPaths; }
    CLocalFilePlayer& Player() { return *m_pPlayer; }
    tagLocalSearchCond& Condition() { return m_Cond; }
    std::set<int>& Departments() { return m_Departments; }
    // The search of m_Cond, as the button starts it after reading the controls.
    bool StartSearch();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    void OnTimer(UINT_PTR nIDEvent);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    void OnListRClick(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnRows(WPARAM, LPARAM);
    LRESULT OnSliderPos(WPARAM, LPARAM);
    LRESULT OnAnswerOne(WPARAM, LPARAM) { return 1; }
    LRESULT OnAnswerZero(WPARAM, LPARAM) { return 0; }

private:
    // ILocalSearchSink: on the worker thread, queued and posted.
    void OnLocalRow(const tagLocalSearchRow& row) override;
    void OnLocalSearchOver(int total, bool stopped) override;
    // ILocalPlayerView.
    HWND PaneHandle() override;
    void SetStateIcon(HWND pane, bool shown) override;
    void SetBackground(COLORREF colour) override;
    void ClearBackgroundText() override;
    void ShowPicture(const CString& path) override;
    void SetStatus(LPCWSTR text) override;
    void SetStatusLine(const CString& line) override;
    void SetControlState(int state) override;
    void SetZoomSelect(int mode) override;

    void CreateControls();
    void FillTree();
    void Layout(int cx, int cy);
    void UpdateControls(int state);
    void CollectDepartments(IFLXmlNode* node);
    bool ReadCondition();
    void AddRow(const tagLocalSearchRow& row);
    CString RowPath(int row) const;
    int FirstSelectedRow() const;
    void PlayRowPath(const CString& path);
    void SearchButtonCaption(LPCWSTR text);
    std::vector<CString> Roots() const;

    tagPaths m_Paths;
    tagLocalSearchCond m_Cond;
    std::set<int> m_Departments;
    std::atomic<bool> m_bSearching{false};
    CLocalSearchWorker m_Worker;
    int m_nRowCounter = 0;
    std::map<DWORD_PTR, CString> m_RowPaths;
    std::vector<DWORD_PTR> m_SearchRows;       // the item data of this search's rows, by worker row
    std::mutex m_QueueLock;
    std::deque<tagLocalSearchRow> m_Queue;
    bool m_bOverQueued = false;
    int m_nOverTotal = 0;
    bool m_bOverStopped = false;

    CKavoLocalVideoPort m_VideoPort;
    IQRAutioPlayer* m_pAudioA = nullptr;
    IQRAutioPlayer* m_pAudioB = nullptr;
    std::unique_ptr<CLocalFilePlayer> m_pPlayer;
    CLocalAviConverter m_Avi;
    int m_nPlayAll = 0;
    int m_nPlayAllRow = 0;
    int m_nControlState = 1;

    CMyTreeCtrl m_Tree;
    CListCtrl m_List;
    CComboBox m_UserCombo;
    CComboBox m_KindCombo;
    CDateTimeCtrl m_StartDate, m_StartTime, m_EndDate, m_EndTime;
    CVideowindowctrl1 m_VideoCtrl;
    CStaticEx m_PlayInfo;
    CStaticEx m_PlayBackground;
    CSkinSlider m_PosSlider;
    CButton m_Buttons[14];
    CStaticEx m_Labels[4];
};
