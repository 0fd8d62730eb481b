#pragma once

#include "shell/UnlockRules.h"

#include "platform/win/Dialog.h"
#include "platform/win/Edit.h"
#include "platform/win/GdiObject.h"
#include "res/resource.h"

// The unlock dialog: asks for the login password (mode 0, lifts the screen
// lock) or the unlock password (mode 1, lets the caller grant all rights;
// with none set yet it takes a new one twice). The mode is the application's
// m_nUnlockMode when the dialog opens. Modal, top-most, built for each use.
class IShellSession;

class CUnLockDlg : public CDialog
{
public:
    enum { IDD = IDD_UNLOCK };
    static constexpr RECT kEditRect{56, 39, 188, 59};

    explicit CUnLockDlg(IShellSession& session, CWnd* pParent = nullptr);

    CEdit& PasswordEdit() { return m_edit; }
    // The message line's text as shown.
    CString GetMessageText() const;

protected:
    DECLARE_MESSAGE_MAP()

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnDestroy();
    void OnQuitProgram();
    void OnChangeUser();

private:
    void ShowMessage(const CString& text);

    IShellSession& m_session;
    int m_nMode = 0;
    CEdit m_edit;
    CUnlockCheck m_check;
    CBrush m_brush;
};
