#pragma once

#include "core/context/SkinColors.h"
#include "core/roles/BoardTargets.h"
#include "core/roles/LiveViewTargets.h"
#include "core/roles/RoutedWindows.h"
#include "organisation/favourites/SelFavFolderDlg.h"
#include "organisation/favourites/UserFavoriteDlg.h"
#include "organisation/favourites/UserHistoryDlg.h"
#include "organisation/tree/MyTreeCtrl.h"
#include "organisation/tree/SearchDlg.h"
#include "organisation/tree/TreeSearch.h"
#include "platform/win/Dialog.h"
#include "platform/win/GdiObject.h"
#include "platform/win/ImageList.h"
#include "platform/win/Menu.h"
#include "platform/win/TabCtrl.h"
#include "toolkit/SkinCbx.h"
#include "toolkit/StaticEx.h"
#include "toolkit/xSkinButton.h"

#include <cstdint>
#include <string>
#include <vector>

class CFLXmlNode;
class IManageDlgTreeTarget;

// The device tree panel at the left of the live view (window-table slot 1):
// the organisation tree from which channels are opened into the video
// windows by double-click or drag and drop, its search box, its context
// menu and the favourites and history tabs. The live view owns and places it.
class CDeviceTreeDlg : public CDialog,
                       public IDeviceTreeDlgRouting,
                       public IDeviceTreeLiveTarget,
                       public IDeviceTreeDlgBoard
{
    DECLARE_DYNAMIC(CDeviceTreeDlg)

public:
    enum { IDD = 104 };
    enum TabMode : int { TAB_TREE = 0, TAB_FAVORITE = 1, TAB_HISTORY = 2 };

    explicit CDeviceTreeDlg(CWnd* pParent = nullptr);
    ~CDeviceTreeDlg() override;

    // Called by the live view and the event routing.
    void LayoutControls(int height);
    void UpdateChannelIcon(const tagLogicMsg& event) override;
    void OnChannelClosed(const tagLogicMsg& event) override;
    void SelectChannelItem(const char* deviceId, int channel);
    void OpenChannelByNumber(int number) override;
    void RebuildSearchIndex() override;
    void OnRecordStarted(const char* deviceId, int channel) override;
    void OnRecordStopped(const char* deviceId, int channel) override;
    void OnDeviceTimeResult(tagLogicMsg& record) override;
    void OnSetDeviceTimeResult(tagLogicMsg& record) override;

    // Opening (double-click, control keyboard) and dropping an item.
    void OpenItem(HTREEITEM item);
    void OpenItemInWindows(HTREEITEM item);
    // The search box's find-next.
    void RunSearch();

    CMyTreeCtrl& Tree() { return m_tree; }
    CUserFavoriteDlg& FavoriteDlg() { return m_favoriteDlg; }
    CUserHistoryDlg& HistoryDlg() { return m_historyDlg; }
    CSelFavFolderDlg& FolderChooser() { return m_folderChooser; }
    int GetTabMode() const { return m_nTabMode; }
    void ShowTab(int mode);
    // The search index of the tree as it is now (made here when a reload left it to be made).
    const std::vector<tagSearchItem>& SearchIndex();
    const std::vector<CString>& RecentSearches() const { return m_search.Recent(); }
    CString GetSearchText() const;
    void SetSearchText(const CString& text);
    int GetFillGeneration() const { return m_nFillGeneration; }
    bool IsDragging() const { return m_nDragState == 1; }

    // Drag and drop: the drag of an item begins, the cursor moves, the button
    // is released at a screen point.
    void BeginDrag(HTREEITEM item, CPoint point);
    void EndDrag(CPoint screenPoint);

    // The context menu of a node (null when it gets none), shown at a screen point.
    void ShowTreeMenu(HTREEITEM item, CPoint screenPoint);
    // The context commands on the tree's selected item.
    void OnVoiceTalk();
    void OnAddToFavorite();
    void OnGoToPlayback();
    void OnGoToEMap();
    void OnGetDeviceTime();
    void OnRebootDevice();
    void OnLoginDevice();
    void OnRemoteConfig();
    void OnPlayBySub();
    void OnStopServerOutput();

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override;
    void OnCancel() override;

    LRESULT OnFillTree(WPARAM wParam, LPARAM lParam);
    LRESULT OnRefreshDevice(WPARAM wParam, LPARAM lParam);
    LRESULT OnRefreshServer(WPARAM wParam, LPARAM lParam);
    LRESULT OnRefreshAllDevices(WPARAM wParam, LPARAM lParam);
    LRESULT OnRefreshAllServers(WPARAM wParam, LPARAM lParam);
    LRESULT OnDeviceTimeTold(WPARAM wParam, LPARAM lParam);
    void OnTreeDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTreeBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTreeItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTreeRClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTreeGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTreeClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTabSelChange(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTreeTab();
    void OnFavoriteTab();
    void OnHistoryTab();
    void OnSearchButton();
    void OnSearchDropDown();
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnPaint();
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnNoAction();
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // A device-time answer (417 or 418) as it was routed, told after the
    // drain tick that routed it.
    struct tagDeviceTimeAnswer
    {
        int code = 0;
        int result = 0;
        std::string deviceId;
        int64_t deviceTime = 0;
    };
    void TellDeviceTimeAfter(tagDeviceTimeAnswer answer);
    void AskToSetDeviceTime(const tagDeviceTimeAnswer& answer);
    void TellDeviceTimeSet(const tagDeviceTimeAnswer& answer);

    void CreateSkinControls();
    void CreateTabPanels();
    void SetPanelRegion(int height);
    HBITMAP GetDeviceTreeImage(int index) const;
    CFLXmlNode* NodeOf(HTREEITEM item) const;
    CFLXmlNode* SelectedNode() const;
    void AddHistory(CFLXmlNode* node);
    void IndexSubtree(HTREEITEM item);
    void AddSearchItem(HTREEITEM item);
    void CollectSubtreeChannels(HTREEITEM item, int maximum);
    void RefillSearchBox();
    void SetItemImages(HTREEITEM item, int image);
    // The play image (1 playing, 0 not) of a channel, or of its device when the channel is not listed.
    void SetChannelPlayIcon(const std::string& deviceId, int channel, int playing);
    void EndDragState();
    bool IsTaskRunning() const;
    IManageDlgTreeTarget* LiveView() const;

    CTabCtrl m_tab;
    CMyTreeCtrl m_tree;
    CMenu m_alarmMenuBar;
    CMenu m_alarmPopup;
    CSearchDLg m_searchDlg;
    CUserFavoriteDlg m_favoriteDlg;
    CUserHistoryDlg m_historyDlg;
    CSelFavFolderDlg m_folderChooser;
    tagSkinColor m_color;
    CxSkinButton m_btnTree;
    CxSkinButton m_btnFavorite;
    CxSkinButton m_btnHistory;
    CxSkinButton m_btnSearch;
    CSkinCbx m_cbxSearch;
    CStaticEx m_titleTree;
    CStaticEx m_titleFavorite;
    CStaticEx m_titleHistory;
    CBrush m_brushBack;
    // The brush of the last colour request, the dark back brush until then.
    HBRUSH m_hBackBrush;
    CString m_strLoginText;

    CTreeSearch m_search;
    std::vector<tagSearchItem> m_searchIndex;
    bool m_searchIndexStale = false;
    std::vector<std::string> m_openIds;
    std::vector<int> m_openNumbers;
    int m_nWindowsLeft = 0;
    int m_nDragState = -1;
    CImageList* m_pDragImage = nullptr;
    HTREEITEM m_hDragItem;
    int m_nDragGeneration = 0;
    int m_nFillGeneration = 0;
    int m_nTabMode = TAB_TREE;
    std::vector<tagDeviceTimeAnswer> m_deviceTimeAnswers;
};
