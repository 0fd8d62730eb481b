#pragma once

// CConfigTvWallDlg (template 207): the tour configuration of the TV walls.
// For the VMS chosen in the list the operator edits its tour plans (per
// screen, numbered plans with daily start and end times and, per video
// window, channels with dwell times), saves the VMS's tour-plan file and
// sends it to the VMS. The wall picture (CConfigTvWnd) shows the VMS's wall;
// picking a screen there shows what the screen shows now (the screen view),
// which the operator may reorder and send back. Created once by the right
// tool strip, shown and refreshed by it each time, hidden on close. A refresh
// re-reads the tour-plan files of the VMS without unsaved changes; closing
// drops what the operator left unsaved.

#include "res/resource.h"
#include "core/roles/RoutedWindows.h"
#include "tvwall/ConfigTvWnd.h"
#include "tvwall/SaveToVmsDlg.h"
#include "tvwall/TourPlanEditor.h"
#include "tvwall/TvScreenView.h"

#include "organisation/tree/MyTreeCtrl.h"
#include "platform/win/ComboBox.h"
#include "platform/win/DateTimeCtrl.h"
#include "platform/win/Dialog.h"
#include "platform/win/IPAddressCtrl.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/TabCtrl.h"
#include "platform/win/Menu.h"
#include "toolkit/ListCtrlComboBox.h"
#include "toolkit/ListCtrlEdit.h"
#include "toolkit/xSkinButton.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CImageList;
class ITvWallSendSource;

class CConfigTvWallDlg : public CDialog, public IConfigTvWallDlgRouting, public IConfigTvWndOwner
{
public:
    enum { IDD = IDD_CONFIG_TV_WALL };
    // The live view's login handle of the VMS at that address and port (0 when none).
    using LoginHandleFn = std::function<int(const char* ip, int port)>;
    // Has the live view log in now to the listed VMS that have no login.
    using LoginNowFn = std::function<void()>;

    CConfigTvWallDlg(CVmsSchemeStore& store, CString programFolder, CString listPath, LoginHandleFn loginHandle,
                     LoginNowFn loginNow = {});
    ~CConfigTvWallDlg() override;

    // Refills the window from the VMS list and the tour-plan files.
    void RefreshVmsList();
    // The chosen VMS's state line follows the live view's login to it; called
    // whenever the live view's logins change.
    void ShowVmsState();

    // Commands, public for the walk-through tests.
    void OnAddVms();
    void OnDeleteVms();
    void OnVmsSelChange();
    void OnScreenSelChange();
    void OnPlanSelChange();
    void OnAddPlan();
    void OnDeletePlan();
    void OnAddSelected();
    void OnRemoveRows();
    void OnMoveUp() { MoveRows(-1); }
    void OnMoveDown() { MoveRows(1); }
    void OnSave();
    void OnSend();
    // Adds the tree item to the chosen plan; the next sibling becomes the
    // tree's selection with moveOn.
    void AddTreeItem(HTREEITEM item, bool moveOn);
    // 1, 4, 9, 16, 25 or 36 windows; -1 none (the split buttons stay off).
    void SetSplit(int n);
    void OnSplitButton(UINT id);
    void OnWindowTabChange();

    // The screen view.
    void ApplyVmsOperate(ITunnelMessage& message, int vmsId) override;
    void SelectScreen(int screenId, int screenIndex) override;
    void ResetScreenView();
    void CheckScreenChanged() override;
    void SendScreenOperate();
    void SaveAsConfig(const std::string& ansiName);
    void OnModelSelChange();
    void OnDeleteModel();
    // Menu 217: the last dwell text to every entry of the current window or of all windows.
    void OnCurTaskWindow() { ApplyLastDwell(false); }
    void OnAllTaskWindow() { ApplyLastDwell(true); }

    // Drag of a tree item, begun at a point in screen coordinates.
    void BeginDrag(HTREEITEM item, CPoint screenPoint);
    void EndDrag(CPoint screenPoint);

    CMyTreeCtrl& Tree() { return m_treeDevices; }
    CListCtrl& Channels() { return m_listChannels; }
    CTourPlanEditor& Editor() { return m_editor; }
    CConfigTvWnd& WallPicture() { return m_wndConfigTv; }
    CTabCtrl& WindowTabs() { return m_tabWindows; }
    CxSkinButton& SplitButton(int index) { return m_SplitButtons[static_cast<size_t>(index)]; }
    CMenu& DwellMenu() { return m_menuDwell; }
    const TvScreenView& WorkingView() const { return m_WorkingView; }
    const TvScreenView& SentView() const { return m_SentView; }
    int WindowCount() const { return m_nWindowCount; }
    int ReadyState() const { return m_nReady; }
    size_t PendingDropCount() const { return m_PendingDrops.size(); }
    void SetLastDwellText(const CString& text) { m_strLastDwell = text; }

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose();
    LRESULT OnRefreshTree(WPARAM, LPARAM);
    LRESULT OnRefreshDevice(WPARAM deviceId, LPARAM);
    LRESULT OnRefreshStates(WPARAM, LPARAM);
    LRESULT OnDwellEdited(WPARAM row, LPARAM column);
    void OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    void OnStartChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnEndChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTreeBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTreeItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTreeGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnVmsDropDown();

    // IConfigTvWndOwner
    void RestoreConfirmedVms() override;
    void ConfirmRequestedVms() override;
    void DropScreen() override;
    void ClearPendingDrops() override { m_PendingDrops.clear(); }

private:
    // Where the operator stands in a VMS with unsaved changes.
    struct tagTourChoice
    {
        const tagVmsEntry* vms = nullptr;
        int screenItem = -1;
        int plan = -1;
        int window = 0;
        int windowCount = 1;
        std::string start;
        std::string end;
    };
    bool TakeUnsavedChoice(tagTourChoice* choice) const;
    void RestoreChoice(const tagTourChoice& choice);
    void LayOutControls();
    tagVmsEntry* ChosenVms() const;
    int ChosenScreen() const;
    int ChosenPlan() const;
    void ShowVms(tagVmsEntry* vms);
    void ShowPlanHead(const tagTourPlanHead& head);
    void ShowWindowRows();
    void AppendRow(tagVmsLinkChannel* entry);
    void RenumberRows();
    void MoveRows(int step);
    void SetTimes(const std::string& start, const std::string& end);
    std::string PickerText(const CDateTimeCtrl& picker) const;
    void KeepTimesInOrder(bool startChanged);
    void MarkTimesUnsaved();
    void Warn(LPCTSTR text);
    bool Ask(LPCTSTR text);
    // The chosen plan's times and the VMS's tour go to its file; false, told, when not written.
    bool SavePlans(tagVmsEntry& vms);
    tagVmsLinkChannel* RowEntry(int row) const;
    void SetWindowTabs(int count);
    void ShowVmsWall(const tagVmsEntry* vms);
    ITvWallSendSource* LiveView() const;
    void SetGroupTitle(const CString& title);
    void AddScreenChannel(const tagTvScreenChannel& channel, int window);
    void FillModelList();
    void ApplyLastDwell(bool allWindows);
    void EndDragState();
    void CreateSplitButtons();

    // Rows of the screen view carry this instead of a tour entry.
    static constexpr DWORD_PTR kScreenRow = 1;

    CTourPlanEditor m_editor;
    LoginHandleFn m_loginHandle;
    LoginNowFn m_loginNow;
    CMyTreeCtrl m_treeDevices;
    CComboBox m_cbVms;
    CComboBox m_cbScreen;
    CComboBox m_cbPlan;
    CIPAddressCtrl m_ipVms;
    CDateTimeCtrl m_dtStart;
    CDateTimeCtrl m_dtEnd;
    CTabCtrl m_tabWindows;
    CListCtrl m_listChannels;
    CListCtrlEdit m_editDwell;
    CListCtrlComboBox m_cbStream;
    CComboBox m_cbModel;
    CConfigTvWnd m_wndConfigTv;
    std::array<CxSkinButton, 6> m_SplitButtons;
    std::unique_ptr<CSaveToModelDlg> m_pSaveToModel;
    CMenu m_menuDwell;
    std::vector<HTREEITEM> m_PendingDrops;
    TvScreenView m_WorkingView;
    TvScreenView m_SentView;
    CString m_strLastDwell;
    int m_nPort = 0;
    int m_nSyn = 0;
    int m_nWindowCount = -1;
    int m_nLoadedCount = -1;
    int m_nReady = -1;
    int m_nConfirmedVms = -1;
    int m_nRequestedVms = -1;
    int m_nDragging = -1;
    CImageList* m_pDragImage = nullptr;
    HTREEITEM m_hDragItem = HTREEITEM();
    int m_nDragGeneration = 0;
};
