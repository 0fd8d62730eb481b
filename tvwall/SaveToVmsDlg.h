#pragma once

// The two model-name dialogs: CSaveToVmsDlg names a send set of the send
// dialog (template 206) and hands it to the wall picture window's SaveAsModel;
// CSaveToModelDlg names a TV-wall configuration (template 211) for the tour
// configuration. Both are created once by their owner and shown and hidden.

#include "res/resource.h"
#include "tvwall/TvWallRules.h"

#include "platform/win/Dialog.h"
#include "platform/win/Edit.h"

#include <functional>
#include <string>

// Shows the refusal of a name; true when the name may be used.
bool ReportModelNameCheck(CWnd* owner, ModelNameResult result);

class CSaveToVmsDlg : public CDialog
{
public:
    enum { IDD = IDD_SAVE_TO_VMS };
    CSaveToVmsDlg();

    void SetModelName(const CString& name);

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSaveClicked();

private:
    CEdit m_NameEdit;
};

class CSaveToModelDlg : public CDialog
{
public:
    enum { IDD = IDD_SAVE_TO_MODEL };
    // save gets the accepted name; isEmpty tells whether the working screen
    // view of the tour configuration holds no window.
    CSaveToModelDlg(std::function<void(const std::string&)> save, std::function<bool()> isEmpty);

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnInitDialog() override;
    void OnSaveClicked();

private:
    std::function<void(const std::string&)> m_save;
    std::function<bool()> m_isEmpty;
};
