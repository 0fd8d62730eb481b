#pragma once

// CLocalFileSearchDlg: the container's local recordings page. It searches the
// client's own recordings by user, kind, span and tree item on a worker (rows
// come back to this thread, which alone owns the list and the path table),
// plays a row in its one pane with status and speed, plays the list through,
// snapshots the played file, deletes rows' files and converts ".dad"
// recordings to AVI.

#include "core/roles/RoutedWindows.h"
#include "core/roles/UserListOwner.h"
#include "organisation/tree/MyTreeCtrl.h"
#include "platform/dorvan/OrgNode.h"
#include "platform/win/DateTimeCtrl.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Menu.h"
#include "platform/win/Rgn.h"
#include "playback/LocalAviConverter.h"
#include "playback/LocalFSearchBmp.h"
#include "playback/LocalFileForRoomDlg.h"
#include "playback/LocalFilePlayer.h"
#include "playback/LocalSearchWorker.h"
#include "playback/LocalVolumeBar.h"
#include "playback/RecordPages.h"
#include "playback/TreeNameSearch.h"
#include "toolkit/ProcessListCtrl.h"
#include "toolkit/Videowindowctrl1.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class CLocalFileSearchDlg : public CRecordPage,
                            public IDeviceTreePageRouting,
                            public IUserListOwner,
                            private ILocalSearchSink,
                            private ILocalPlayerView
{
public:
    enum { IDD = IDD_LOCAL_FILE_SEARCH };
    // Rows the worker found, waiting in the queue.
    static constexpr UINT WM_LF_ROWS = WM_USER + 560;
    static constexpr UINT TIMER_STATUS = 1;
    static constexpr UINT TIMER_AVI = 2;
    static constexpr COLORREF kPageColour = 0x343434;

    CLocalFileSearchDlg();
    ~CLocalFileSearchDlg() override;
    // The page from its template, its skin from the program folder's "Interface".
    BOOL Create(CWnd* pParentWnd);
    // Where the skin file is read from; the program's folder unless set before Create.
    void SetProgramFolder(const CString& folder) { m_strProgramFolder = folder; }

    // The logged-in user, and with all rights every user folder under "log".
    void FillUserCombo() override;
    // Non-zero keeps the container open.
    int QueryClose();
    // After an organisation reload (the page has just refilled its tree).
    void ClearDeviceTree() override;
    void RebuildTreeNameIndex() override;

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
    // The list menu's "DeleteFile": the rows selected when the menu opened
    // (the play-all may move the selection under the menu).
    void OnMenuDeleteFile();
    void OnMenuToAvi();
    void OnBtnSearchTree();
    void OnSearchComboDropDown();
    void PlayNext();
    // Delivers the worker's rows now (the message does the same).
    void TakeRows();

    bool Searching() const { return m_bSearching; }
    CString StatusText() const { return m_Skin.m_PlayInfo.GetText(); }
    CListCtrl& List() { return m_List; }
    CMyTreeCtrl& Tree() { return m_Tree; }
    CLocalFSearchBmp& Skin() { return m_Skin; }
    const CTreeNameSearch& TreeSearch() const { return m_TreeSearch; }
    const CLocalVolumeBar& VolumeBar() const { return m_VolumeBar; }
    CMenu& ListMenu() { return m_Menu; }
    const std::map<DWORD_PTR, CString>& RowPaths() const { return m_RowPaths; }
    CLocalFilePlayer& Player() { return *m_pPlayer; }
    CLocalFileForRoomDlg& Magnifier() { return m_LocalRoom; }
    CVideowindowctrl1& VideoCtrl() { return m_VideoCtrl; }
    tagLocalSearchCond& Condition() { return m_Cond; }
    std::set<int>& Departments() { return m_Departments; }
    // The search of m_Cond, as the button starts it after reading the controls.
    bool StartSearch();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
    void OnDestroy();
    void OnTimer(UINT_PTR nIDEvent);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    void OnListRClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTreeGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnRows(WPARAM, LPARAM);
    LRESULT OnSliderPos(WPARAM, LPARAM);
    LRESULT OnRefillTree(WPARAM, LPARAM);
    LRESULT OnRefreshTreeItem(WPARAM wParam, LPARAM);
    LRESULT OnRefreshTreeStates(WPARAM, LPARAM);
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

    void LoadSkinColours();
    void PlaceControls();
    void FillTree();
    void FillSearchCombo();
    void UpdateControls(int state);
    void CollectDepartments(IFLXmlNode* node);
    bool ReadCondition();
    void AddRow(const tagLocalSearchRow& row);
    CString RowPath(int row) const;
    int FirstSelectedRow() const;
    // The item data of the selected rows, bottom row first.
    std::vector<DWORD_PTR> SelectedRowKeys() const;
    int RowOfKey(DWORD_PTR key) const;
    // Asks, then deletes the files of the rows of these keys that are still
    // listed: what is decided before the question (or a refusal's box) is
    // found again by its key after it, the play-all moving the selection
    // meanwhile.
    void DeleteRowFiles(const std::vector<DWORD_PTR>& keys);
    void PlayRowPath(const CString& path);
    void SearchButtonCaption(LPCWSTR text);
    std::vector<CString> Roots() const;
    CxSkinButton& Button(CLocalFSearchBmp::Button which) { return m_Skin.m_Buttons[which]; }

    CString m_strProgramFolder;
    tagPaths m_Paths;
    tagLocalSearchCond m_Cond;
    std::set<int> m_Departments;
    std::atomic<bool> m_bSearching{false};
    CLocalSearchWorker m_Worker;
    int m_nRowCounter = 0;
    std::map<DWORD_PTR, CString> m_RowPaths;
    std::vector<DWORD_PTR> m_SearchRows;       // the item data of this search's rows, by worker row
    std::vector<DWORD_PTR> m_MenuRowKeys;      // the rows selected when the list menu opened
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
    CLocalVolumeBar m_VolumeBar;

    CMyTreeCtrl m_Tree;
    CProcessListCtrl m_List;
    CDateTimeCtrl m_StartDate, m_StartTime, m_EndDate, m_EndTime;
    CVideowindowctrl1 m_VideoCtrl;

    // Zoom selection ("Multi") and the magnifier of the played file.
    void CreateZoomControls();
    void OnBtnZoom();
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnPaneRectSelected(int pane, int left, int top, int right, int bottom);
    CLocalFileForRoomDlg m_LocalRoom;
    int m_nZoomMode = 0;
    CLocalFSearchBmp m_Skin;
    CRgn m_Region;
    CMenu m_Menu;
    CTreeNameSearch m_TreeSearch;
};
