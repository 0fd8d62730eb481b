#pragma once

#include "core/roles/DeviceTreeTargets.h"
#include "core/roles/LiveStripTargets.h"
#include "core/roles/LiveViewTargets.h"
#include "platform/win/FrameWnd.h"

#include <memory>

class CKavoAboutDlg;
class CLicensedToDlg;
class CLocalSetDlg;

// The captionless 1024 x 768 main frame. It places itself on its monitor or
// its saved rectangle, offers full screen and a placement maximised to a
// rectangle, swallows Esc and Enter, and ends the program only on
// WM_USER+556, saving its rectangle and the unlock password on the way; an
// end that comes while a box is open waits for it.
class CMainFrame : public CFrameWnd, public IMainFrameTreeTarget, public IMainFrameLiveTarget,
                   public IMainFrameScreenTarget
{
    DECLARE_DYNCREATE(CMainFrame)

public:
    // How long the end waits for the boxes open when it comes; past it, those
    // nobody answered are closed and the end goes on.
    static constexpr UINT kEndWaitsForBoxesMs = 60000;

    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void EnterFullScreen(int left, int top, int right, int bottom) override;
    void LeaveFullScreen() override;
    void MaximizeToRect(int left, int top, int right, int bottom, int save) override;
    void RestoreRectPlacement() override;
    void SendRestoreToView();
    bool IsFullScreen() const override { return m_bFullScreen != FALSE; }
    BOOL IsMaximizedToRect() const { return m_bMaximized; }
    // The program's about box ("About", 32799): created on
    // the first opening, later shown again over the live-view panel.
    void OnAbout();
    // The rights editor, modal, for the all-rights user (the bottom bar's
    // "LicensedToUser"): one editor for the session, so its "SelectAll"
    // state carries from one opening to the next.
    void OnLicensedTo();
    CLicensedToDlg* GetLicensedToDlg() const { return m_pLicensedToDlg.get(); }
    CKavoAboutDlg* GetAboutDlg() const { return m_pAboutDlg.get(); }
    // "Log" (32796): the log window over the main window, reset.
    void OnLog();
    // "Change Password" (32803): the password dialog, created on first use,
    // over the live-view panel.
    void OnChangePassword();
    // "LocalSet" (32802): the local settings, created on first use, refilled
    // and shown over the live-view panel.
    void OnLocalSet();
    // "Updata" (32814): the software update, modal.
    void OnSoftUpdate();
    // "Quit" (32804): the quit box, or the unlock dialog while locked.
    void OnQuit();
    // "ScreenOut" (32798): says where each window's screen is chosen, or,
    // with one screen, that there is no other to show a window on.
    void OnScreenOut();
    CLocalSetDlg* GetLocalSetDlg() const { return m_pLocalSetDlg.get(); }

protected:
    DECLARE_MESSAGE_MAP()

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnClose();
    void OnDestroy();
    LRESULT OnExitProgram(WPARAM wParam, LPARAM lParam);
    LRESULT OnUserDeleted(WPARAM wParam, LPARAM lParam);
    LRESULT OnDamagedFiles(WPARAM wParam, LPARAM lParam);

private:
    static WINDOWPLACEMENT PlacementAt(const CRect& rect);

    WINDOWPLACEMENT m_FullScreenPlacement{};
    CRect m_rcFullScreen;
    BOOL m_bFullScreen = FALSE;
    WINDOWPLACEMENT m_RectPlacement{};
    CRect m_rcMaximized;
    BOOL m_bMaximized = FALSE;
    BOOL m_bUserDeletedTold = FALSE;
    std::unique_ptr<CKavoAboutDlg> m_pAboutDlg;
    std::unique_ptr<CLocalSetDlg> m_pLocalSetDlg;
    std::unique_ptr<CLicensedToDlg> m_pLicensedToDlg;
};
