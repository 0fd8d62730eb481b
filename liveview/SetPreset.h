#pragma once

// CSetPreset: the preset editor of the PTZ panel. The operator sets,
// overwrites, renames and deletes the presets (1 to 128, names of 1 to 15
// characters) of the channel shown in the selected window. Each change goes
// to the device as request 603 and, at the same time, into the panel's
// preset list and the channel's ".Preset" file; the panel puts both back
// when the device refuses (its answer comes later). Created once, hidden,
// by the panel; Esc hides it.

#include "platform/win/CString.h"
#include "platform/win/Dialog.h"
#include "platform/win/Edit.h"
#include "platform/win/ListCtrl.h"
#include "res/resource.h"

class CPTZControlDlg;

class CSetPreset : public CDialog
{
    DECLARE_DYNAMIC(CSetPreset)

public:
    enum { IDD = IDD_SET_PRESET };

    explicit CSetPreset(CPTZControlDlg* panel);

    void OnSet();
    void OnDelete();
    void SortByNumber();
    // False for number 0; the name cut to 15 characters.
    bool GetInput(int* number, CString* name);
    void OnPresetAdded();
    void OnPresetReplaced();
    void OnPresetDeleted();
    void OnOperationFailed();
    // The panel refills the list from its presets.
    void ClearList();
    void AppendRow(int number, const CString& name);
    // Fresh fields and buttons each time the panel shows the editor.
    void PrepareToShow();

    CEdit m_editName;
    CEdit m_editNumber;
    CListCtrl m_list;
    // The row an overwrite or rename replaces; -1 when none.
    int m_nPendingRow = -1;
    // 1 rename of the picked row, 2 overwrite of the typed number.
    int m_nPendingKind = 0;
    int m_nNumber = 0;
    CString m_strName;

protected:
    DECLARE_MESSAGE_MAP()

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override { OnSet(); }
    void OnCancel() override { ShowWindow(SW_HIDE); }
    void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);

private:
    void RequestSet() { Request(1, 2); }
    void RequestCover() { Request(2, 2); }
    void RequestDelete() { Request(3, 3); }
    // pending: the panel's pending operation (1 new, 2 overwrite, 3 delete);
    // operation: request 603's (2 set, 3 delete).
    void Request(int pending, int operation);
    void EnableButtons(bool enable);
    void Warn(const CString& key);
    void ClearSelectionMark();
    bool IsNumberReadOnly() const;

    CPTZControlDlg* m_pPanel;
};
