#pragma once

// CCuriseDlg: the cruise editor of the PTZ panel. The operator creates,
// renames and deletes the cruises of the channel shown in the selected
// window and picks their preset points with a stay each. It keeps no cruise
// data of its own: every change goes into the panel's configuration of that
// channel, which the panel then stores; a failed store puts the
// configuration back (a new cruise removed; a change or deletion read back
// from the backup block). Created once, hidden, by the panel; leaving hides it.

#include "core/roles/RoutedWindows.h"
#include "platform/win/ComboBox.h"
#include "platform/win/CString.h"
#include "platform/win/Dialog.h"
#include "platform/win/Edit.h"
#include "platform/win/ListCtrl.h"
#include "res/resource.h"
#include "toolkit/ListCtrlEdit.h"

#include <vector>

class CCruiseConfig;
class CPTZControlDlg;

class CCuriseDlg : public CDialog, public ICuriseDlgRouting
{
    DECLARE_DYNAMIC(CCuriseDlg)

public:
    enum { IDD = IDD_CRUISE };
    enum { kNone = 0, kAdd = 1, kModify = 2, kDelete = 3 };

    explicit CCuriseDlg(CPTZControlDlg* panel);
    ~CCuriseDlg() override;

    // ---- Called by the panel when it shows the editor ----
    void FillCruiseList();
    void FillPresetList();
    void ShowFirstCruise();
    void AttachStayEditor();
    // Before the first entry with a larger id (equal ids go after).
    void InsertCruiseName(int id, const CString& name);

    // ---- Store outcomes (the panel; event 606) ----
    void RefreshLists() override;
    void OnCruiseResult() override;

    // ---- Commands ----
    void OnNew();
    void OnModify();
    void OnDelete();
    void OnSave();
    void OnCancelEdit();
    void OnExit();
    void OnAddPoints();
    void OnRemovePoints();
    void OnMoveUp();
    void OnMoveDown();
    void OnSelectCruise();

    void EnterViewMode();
    void EnterEditMode();
    int GetPendingOperation() const { return m_nPending; }
    int GetReservedId() const { return m_nReservedId; }

    CListCtrl m_listPresets;
    CListCtrl m_listPoints;
    CComboBox m_cbxCruise;
    CEdit m_editName;
    CListCtrlEdit m_editStay;

protected:
    DECLARE_MESSAGE_MAP()

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose();
    void OnPointsDblClk(NMHDR* pNMHDR, LRESULT* pResult);

private:
    void ShowCruise(int item);
    void Warn(const CString& key);
    bool Ask(const CString& key);
    void EnableNine(bool enable);
    int RunningCruiseId();
    int GetCruiseIdByText(const CString& name);
    void AppendPoint(int code, const CString& name, int stay);
    void AddPointsFromRows(CCruiseConfig& config, int id);
    // The configuration's XML into a new backup block; false without one.
    bool TakeBackup(CCruiseConfig& config);
    void ReleaseBackup();
    void Store();
    void ApplyRowMove(const std::vector<int>& order, const std::vector<bool>& selected);
    std::vector<bool> SelectedPoints() const;
    CString NameText();

    CPTZControlDlg* m_pPanel;
    char* m_pBackup = nullptr;
    int m_nPending = kNone;
    int m_nReservedId = -1;
    int m_nShownId = -1;
    CString m_strShownName;
    int m_nDeletedId = -1;
    CString m_strName;
};
