#pragma once

// CSendtoVMSDlg (template 205): sends the live view's windows, or the alarm
// centre's alarm windows, to screens of a TV wall. The operator picks a wall
// and its screens on the wall picture, the windows and the method; models
// (send sets of the TV-wall scheme) keep such a choice under a name. Created
// once by its opener, then shown by ReloadModelsAndWalls and hidden on close.

#include "res/resource.h"
#include "tvwall/SaveToVmsDlg.h"
#include "tvwall/TvWallWnd.h"

#include "platform/win/ComboBox.h"
#include "platform/win/Dialog.h"
#include "platform/win/Edit.h"

class ITvWallSendSource;

class CSendtoVMSDlg : public CDialog, public ITvWallWndOwner
{
public:
    enum { IDD = IDD_SEND_VMS };
    // Origins of a showing.
    enum { ORIGIN_ALARM_CENTRE = 0, ORIGIN_LIVE_VIEW = 1 };

    explicit CSendtoVMSDlg(ITvWallSendSource* source);
    ~CSendtoVMSDlg() override;

    void ReloadModelsAndWalls(int origin);
    // A wall key (isWall) or a send-set id (-1: no model).
    void ApplySelection(int id, bool isWall);
    int GetOrigin() const { return m_nOrigin; }
    CTvWallWnd& GetTvWallWnd() { return m_TvWallWnd; }
    CSaveToVmsDlg& GetSaveDlg() { return m_SaveDlg; }

    void GetSendSettings(int* wndKind, int* method, int* interval) override;
    void OnModelSaved(int result) override;
    void RestoreConfirmedWall() override;
    void ConfirmRequestedWall() override;

    void OnSend();
    void OnSaveModel();
    void OnDeleteModel();
    void OnClose();

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override;
    void OnModelSelChange();
    void OnTvWallSelChange();
    void OnMethodClicked(UINT id);

private:
    CComboBox* Combo(int id) const;
    void FillModels();
    void LayOutControls();
    // The interval check of "Accede round"; false after the message.
    bool CheckInterval(int* value);
    void Warn(LPCTSTR text);

    ITvWallSendSource* m_pSource;
    int m_nOrigin = ORIGIN_LIVE_VIEW;
    CTvWallWnd m_TvWallWnd;
    CComboBox m_ModelCombo;
    CComboBox m_TvWallCombo;
    CEdit m_IntervalEdit;
    CSaveToVmsDlg m_SaveDlg;
    int m_nRequestedWall = -1;
    int m_nConfirmedWall = -1;
};
