#pragma once

#include "core/language/ResultNotice.h"
#include "core/roles/MessageBarRole.h"
#include "core/roles/RoutedWindows.h"
#include "organisation/tree/MyTreeCtrl.h"
#include "playback/DownloadQueueRunner.h"
#include "playback/HMTimeSectionDlg.h"
#include "playback/PageMessages.h"
#include "playback/RecordPages.h"
#include "playback/TreeNameSearch.h"
#include "playback/YMTimeSectionDlg.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/win/Button.h"
#include "platform/win/DateTimeCtrl.h"
#include "platform/win/Dialog.h"
#include "platform/win/Menu.h"
#include "platform/win/Time.h"
#include "toolkit/ProcessListCtrl.h"
#include "toolkit/SkinCbx.h"
#include "toolkit/xSkinButton.h"

#include <deque>
#include <memory>
#include <utility>
#include <vector>

// The download page of the playback container: a channel of its own tree and
// a day of its month grid are searched, the recordings found are listed and
// marked, and the queue downloads them one at a time into the user's dated
// download folder. Split by concern: VideoDownloadDlg.cpp (window, layout,
// painting, tree and its name search), VideoDownloadDlgSearch.cpp (search,
// results, list, selections, opening and closing), VideoDownloadDlgQueue.cpp
// (marking, stopping, menus, file names and the queue's rows).
class CVideoDownloadDlg : public CDialog,
                          public IVideoDownloadDlgRouting,
                          public IDeviceTreePageRouting,
                          public IMessageBarTarget,
                          public IDownloadQueueHost
{
public:
    enum { IDD = 111 };
    enum : int
    {
        IDC_DL_LIST = 1015,
        IDC_DL_TREE = 1021,
        IDC_DL_SOURCE = 1026,
        IDC_DL_TYPE = 1027,
        IDC_DL_START = 1050,
        IDC_DL_BEGIN_PICKER = 1084,
        IDC_DL_BEGIN_RADIO = 1086,
        IDC_DL_END_RADIO = 1087,
        IDC_DL_END_PICKER = 1088,
        IDC_DL_END = 1196,
        IDC_DL_TREE_SEARCH_TEXT = 4709,
        IDC_DL_TREE_SEARCH = 4710,
        ID_DL_START_DOWNLOAD = 10012,
        ID_DL_END_DOWNLOAD = 10013,
    };
    static constexpr int kStatusColumn = 8;
    static constexpr int kProgressColumn = 9;
    static constexpr int kShortestProgressColumn = 60;

    CVideoDownloadDlg();
    ~CVideoDownloadDlg() override;
    BOOL Create(CWnd* pParentWnd);

    // The container's calls.
    void OpenPage(const DownloadPageRequest& request);
    // 1 keeps the container open.
    int QueryClose();

    // Search.
    int SearchRecords(int range);
    void OnRecordQueryResult(const tagLogicMsg* result);
    void RefillList();
    void FocusEntryAt(__time64_t time);
    void SelectEntriesInRange(__time64_t begin, __time64_t end);
    __time64_t GetPickedTime(bool anchor);

    // Queue.
    void OnStartDownload();
    void OnEndDownload();
    void OnBtnStartDownload();
    void OnBtnEndDownload();
    CString GetDownloadTargetPath();
    std::vector<int> SelectedKeys();
    bool AnySelectedActive();
    void ShowPickers();

    // Tree name search.
    void RebuildTreeNameIndex() override;
    void OnTreeSearch();
    void OnSearchComboDropDown();
    void OnTreeInfoTip(NMHDR* pNMHDR, LRESULT* pResult);

    // IVideoDownloadDlgRouting, IDeviceTreePageRouting, IMessageBarTarget.
    void OnRecordQueryResult(tagLogicMsg& record) override { OnRecordQueryResult(&record); }
    void OnDownloadStartResult(tagLogicMsg& record) override;
    void OnDownloadStopResult(tagLogicMsg& record) override;
    void OnDownloadProgress(tagLogicMsg& record) override;
    void ClearDeviceTree() override;
    void ShowMessage(int colour, LPCTSTR text) override;

    // IDownloadQueueHost.
    IDorvan* GetDorvan() override;
    CString MakeDownloadFileName(const DownloadQueueEntry& entry) override;
    void StopPanesShowing(const char* deviceId, int channel) override;
    void SetRowStatus(int key, int state) override;
    void AddRowProgress(int key, int totalKb) override;
    void SetRowProgress(int key, int kb) override;
    void CompleteRowProgress(int key) override;
    void RemoveRowProgress(int key) override;
    void RedrawPendingTotal() override;

    CDownloadQueueRunner m_Queue{*this};
    CTreeNameSearch m_TreeSearch;
    int m_nSearchSeq = 0;
    int m_nOpened = 0;
    int m_nIdle = 1;
    __time64_t m_tBegin = 0;
    __time64_t m_tEnd = 0;
    // A picker the operator set by hand keeps its time when rows are clicked,
    // until the page is opened afresh.
    bool m_bBeginTyped = false;
    bool m_bEndTyped = false;
    // The row of each key as RefillList placed them, for m_indexedRows rows:
    // (key, row) in ascending key, one flat block (a refill of 50,000 rows
    // spent more on the nodes of a hash map, built and freed, than on its rows).
    std::vector<std::pair<int, int>> m_rowOfKey;
    int m_indexedRows = -1;
    // Where downloads go and whose folder: from the application unless a test sets them.
    CString m_strDownloadFolder;
    CString m_strUserName;
    CPageMessages m_Messages;
    // The answer the closing question gets instead of a message box (tests); 0 asks.
    int m_nCloseAnswer = 0;

    CMyTreeCtrl m_Tree;
    CProcessListCtrl m_RecordList;
    CSkinCbx m_SourceCombo;
    CSkinCbx m_TypeCombo;
    CSkinCbx m_TreeSearchText;
    CxSkinButton m_StartButton;
    CxSkinButton m_EndButton;
    CxSkinButton m_TreeSearchButton;
    CDateTimeCtrl m_BeginPicker;
    CDateTimeCtrl m_EndPicker;
    CButton m_BeginRadio;
    CButton m_EndRadio;
    CMenu m_MenuBar;
    CHMTimeSectionDlg m_TimeBar;
    CYMTimeSectionDlg m_MonthGrid;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    void OnMove(int x, int y);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnTimer(UINT_PTR nIDEvent);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnOK() override {}
    void OnCancel() override {}

    void OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    void OnListDeleteAll(NMHDR* pNMHDR, LRESULT* pResult);
    void OnListRClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTreeDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDateTimeChange(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnRefillTree(WPARAM wParam, LPARAM lParam);
    LRESULT OnRefreshTreeItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnRefreshTreeStates(WPARAM wParam, LPARAM lParam);
    LRESULT OnListSelectionSpan(WPARAM wParam, LPARAM lParam);
    LRESULT OnDayDoubleClicked(WPARAM wParam, LPARAM lParam);
    LRESULT OnBarClicked(WPARAM wParam, LPARAM lParam);
    LRESULT OnBarRangeSearch(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void CreateControls();
    void LayoutControls(int cx, int cy);
    void FitProgressColumn();
    void LoadSkinColours();
    void FillTree();
    void FillSearchCombo();
    void ReportClientCode(int code);
    int RowOfKey(int key);
    void SetBarTime(__time64_t time);
    void RebuildDayMap();
    void SelectRow();
    void DeselectRowsBut(int kept);
    void ApplySelectionSpan();
    void MarkRows(const std::vector<int>& keys, bool narrow);
    bool SelectTreeChannel(const char* deviceId, int channel);
    void ResetQueueView();

    CBitmap m_Background;
    // Behind the two radio buttons' labels.
    CBrush m_StaticBrush;
};
