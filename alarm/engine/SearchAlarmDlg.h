#pragma once

// CSearchAlarmDlg: the alarm search page of the playback container, a child
// of the container created through the peer registry. The operator picks a
// source in the tree, a day with a time span, a kind, a state and a user;
// the search runs on a thread (CAlarmSearchRun) and posts its results back,
// so the list, the status line and the result map are only touched here on
// the interface thread.

#include "alarm/engine/AlarmSearchRun.h"
#include "alarm/engine/SAResLinkDlg.h"
#include "alarm/engine/SearchAlarmBmp.h"
#include "core/roles/PlaybackPageRoles.h"
#include "organisation/tree/MyTreeCtrl.h"
#include "platform/win/DateTimeCtrl.h"
#include "platform/win/Dialog.h"
#include "toolkit/ProcessListCtrl.h"

#include <map>
#include <string>

class CSearchAlarmDlg : public CDialog, public IAlarmSearchPageRole
{
public:
    enum {
        IDD = 232,
        IDC_SA_SEARCH = 145,
        IDC_SA_DATE = 1084,
        IDC_SA_BEGIN = 1088,
        IDC_SA_DEVICE_LIST = 1228,
        IDC_SA_HOST_LIST = 1245,
        IDC_SA_TREE = 1280,
        IDC_SA_LIST = 1281,
        IDC_SA_END = 1282,
        IDC_SA_KIND = 1283,
        IDC_SA_USER = 1284,
        IDC_SA_STATE = 1285,
    };

    CSearchAlarmDlg();
    ~CSearchAlarmDlg() override;

    // Creates the page from template 232 as a child of the container.
    using CDialog::Create;

    void FillUserCombo() override;
    int CheckCloseWhileSearching() override;

    // The Search button: starts a search, or stops the running one.
    void OnSearch();
    void FillResultList();
    CString GetStatusText() const;
    const AlarmSearchResults& Results() const { return m_mapResults; }
    const tagAlarmSearchConditions& Conditions() const { return m_conditions; }
    CProcessListCtrl& ResultList() { return m_list; }
    CMyTreeCtrl& Tree() { return m_tree; }
    CSAResLinkDlg& LinkDialog() { return m_linkDlg; }
    CAlarmSearchRun& SearchRun() { return m_run; }
    void SetSpan(const SYSTEMTIME& day, const SYSTEMTIME& begin, const SYSTEMTIME& end);
    void SelectCombos(int kindIndex, int stateIndex);
    // The folder of the users' record folders; the program's "Alarm" folder
    // unless set (tests).
    void SetRecordRoot(const std::string& folder) { m_recordRoot = folder; }
    // The folder of the language files whose kind texts a record may carry;
    // the program's "Language" folder unless set (tests).
    void SetLanguageFolder(const std::string& folder) { m_languageFolder = folder; }
    // The kind texts the next search recognises: the keys, then the
    // translations of every language file.
    std::vector<std::pair<std::string, int>> RecordKindTexts() const;
    CSearchAlarmBmp& Skin() { return m_skin; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnTreeGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSearchButton();
    void OnShowDeviceList();
    void OnShowHostList();
    LRESULT OnRefreshTree(WPARAM wParam, LPARAM lParam);
    LRESULT OnCellButton(WPARAM wParam, LPARAM lParam);
    LRESULT OnSearchBatch(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void StartSearch();
    void StopSearch();
    void SetStatus(const wchar_t* key);
    void SetSearchCaption(const wchar_t* key);
    void SetTreeMode(int mode);
    void LoadSkinColours();
    std::vector<std::vector<AlarmRecordEntry>> CopyKeptRecords() const;

    tagAlarmSearchConditions m_conditions;
    int m_bSearching = 0;
    AlarmSearchResults m_mapResults;
    std::map<int, CString> m_mapRowKeys;
    CDateTimeCtrl m_date;
    CDateTimeCtrl m_begin;
    CDateTimeCtrl m_end;
    CProcessListCtrl m_list;
    CMyTreeCtrl m_tree;
    int m_nTreeMode = 0;
    std::string m_recordRoot;
    std::string m_languageFolder;
    CSearchAlarmBmp m_skin;
    CAlarmSearchRun m_run;
    CSAResLinkDlg m_linkDlg;
};
