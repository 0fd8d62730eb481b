#pragma once

// CConfigTvWallDlg (template 207): the tour configuration of the TV walls.
// For the VMS chosen in the list the operator edits its tour plans (per
// screen, numbered plans with daily start and end times and, per video
// window, channels with dwell times), saves the VMS's tour-plan file and
// sends it to the VMS. Created once by the right tool strip, shown and
// refreshed by it each time, hidden on close; every refresh re-reads the
// tour-plan files, so what was not saved is gone.

#include "res/resource.h"
#include "tvwall/TourPlanEditor.h"

#include "organisation/tree/MyTreeCtrl.h"
#include "platform/win/ComboBox.h"
#include "platform/win/DateTimeCtrl.h"
#include "platform/win/Dialog.h"
#include "platform/win/IPAddressCtrl.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/TabCtrl.h"
#include "toolkit/ListCtrlEdit.h"

#include <functional>
#include <memory>

class CConfigTvWallDlg : public CDialog
{
public:
    enum { IDD = IDD_CONFIG_TV_WALL };
    // The live view's login handle of the VMS at that address and port (0 when none).
    using LoginHandleFn = std::function<int(const char* ip, int port)>;

    CConfigTvWallDlg(CVmsSchemeStore& store, CString programFolder, CString listPath, LoginHandleFn loginHandle);
    ~CConfigTvWallDlg() override;

    // Refills the window from the VMS list and the tour-plan files.
    void RefreshVmsList();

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

    CMyTreeCtrl& Tree() { return m_treeDevices; }
    CListCtrl& Channels() { return m_listChannels; }
    CTourPlanEditor& Editor() { return m_editor; }

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose();
    LRESULT OnRefreshTree(WPARAM, LPARAM);
    LRESULT OnDwellEdited(WPARAM row, LPARAM column);
    void OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    void OnStartChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnEndChanged(NMHDR* pNMHDR, LRESULT* pResult);

private:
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
    void Warn(LPCTSTR text);

    CTourPlanEditor m_editor;
    LoginHandleFn m_loginHandle;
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
    int m_nPort = 0;
    int m_nWindowCount = 1;
};
