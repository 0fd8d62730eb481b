#pragma once

// CLoginDlg: the modal login of start-up. Remembers users and passwords in
// "KSoft_Config.ini" and the last login in the storage module's record, can
// log in on its own, checks the user with the configuration module, sends
// request 101 and waits for its answer (WM_USER+304). After a login it stays
// alive until the program ends and holds the user, password and server.
//
// Split over files by concern: LoginDlg.cpp (life cycle, messages, checks and
// combo), LoginDlgRequest.cpp (the login request and its answer, the steps of
// a successful login), LoginAppLink.cpp (the program's application object).

#include "shell/LoginIni.h"
#include "shell/LoginInterface.h"

#include "platform/win/Dialog.h"
#include "platform/win/Rgn.h"

#include <map>

class ILoginApp;

class CLoginDlg : public CDialog
{
    DECLARE_DYNAMIC(CLoginDlg)

public:
    enum { IDD = 108 };
    static constexpr int kWidth = 356;
    static constexpr int kHeight = 233;
    static constexpr int kExpandedHeight = 310;

    // With the program's application object.
    CLoginDlg();
    explicit CLoginDlg(ILoginApp& app, CWnd* pParent = nullptr);
    ~CLoginDlg() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Posted after the first paint: the rest of start-up is built while the
    // login window waits for its user.
    static constexpr UINT WM_KAVO_LOGIN_PREPARE = WM_USER + 40500;

    // Validate, check the user, send request 101.
    void OnLogin();
    bool IsMainWindowPrepared() const { return m_bMainPrepared; }
    bool SelectSavedUser(const CString& name);
    void GetServerAndUser(CString& server, CString& user) const;

    CString m_strUserName;
    CString m_strPassword;
    CString m_strServerIP = L"0.0.0.0";
    int m_nPort = 9000;

    // The state the dialog shows, read by its owner and by tests.
    int IsBusy() const { return m_bBusy; }
    int GetSavePassword() const { return m_bSavePassword; }
    int GetAutoLogin() const { return m_bAutoLogin; }
    int GetMonitorState() const { return m_nMonitorState; }
    CLoginInterface& GetSkin() { return m_Skin; }

protected:
    DECLARE_MESSAGE_MAP()

    BOOL OnInitDialog() override;

    LRESULT OnLoginAnswer(WPARAM wParam, LPARAM lParam);
    LRESULT OnPrepareMainWindow(WPARAM wParam, LPARAM lParam);
    void ApplyLoginSettings();
    void SaveLoginData();

    void OnOkButton();
    void OnCancelButton();
    void OnUserSelChange();
    void OnUserEditChange();
    void OnSavePasswordCheck();
    void OnAutoLoginCheck();
    void OnToggleMore();
    void OnMonitorStateChoice(UINT nID);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnSize(UINT nType, int cx, int cy);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);

private:
    void ApplyStart(const tagLoginStart& start);
    void ShowChecks();
    void MarkMonitorChoice();
    void SetPasswordText(const CString& password);
    void ShowPrompt(LPCTSTR text);
    // Ends the busy state: buttons enabled, cursor restored.
    void BackToIdle();
    // The configuration module's user check; its result as request 101
    // carries it. False when the program was told to quit meanwhile.
    bool CheckUser(const CString& user, const CString& password, int& check);
    void FinishLogin();
    // Has the application build the rest of start-up once; when it cannot,
    // the dialog ends with IDABORT.
    bool EnsureMainWindow();

    ILoginApp& m_app;
    int m_bSavePassword = 0;
    int m_bAutoLogin = 0;
    CString m_strIniPath;
    CLoginInterface m_Skin;
    CRgn m_rgn;
    int m_bBusy = 0;
    // Request 101 is out: only now does a login answer belong to this dialog.
    bool m_bRequestOut = false;
    int m_nMonitorState = 0;
    int m_bExpanded = 0;
    int m_bFirstSize = 1;
    std::map<CString, CString> m_SavedUsers;
    BYTE m_bClearPassword = 1;
    bool m_bPreparePosted = false;
    bool m_bMainPrepared = false;
};
