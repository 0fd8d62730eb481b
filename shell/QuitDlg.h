#pragma once

#include "toolkit/FadeWnd.h"
#include "toolkit/xSkinButton.h"

#include "platform/win/Dialog.h"
#include "res/resource.h"

#include <memory>

// The quit box: lock the screen, change user, quit, cancel, and enter or
// leave the all-rights state. Modal, top-most, built for each use; one
// second after it opens the screen behind it greys out.
class IShellSession;

class CQuitDlg : public CDialog
{
public:
    enum { IDD = IDD_QUIT };
    static constexpr UINT_PTR kFadeTimer = 1;
    static constexpr UINT kFadeDelayMs = 1000;

    explicit CQuitDlg(IShellSession& session, CWnd* pParent = nullptr);
    ~CQuitDlg() override;

    // Visibility and enabling of the buttons from the rights state.
    void UpdateButtons();

    CxSkinButton& EnterSuperButton() { return m_btnEnterSuper; }
    CxSkinButton& LeaveSuperButton() { return m_btnLeaveSuper; }
    bool IsFading() const { return m_pFade != nullptr; }
    bool IsQuitPending() const { return m_bQuitPending; }
    // What the caller does once the box is closed: the super-user buttons
    // close the box first, so that the unlock dialog is not stacked on it.
    enum AfterClose
    {
        QUIT_THEN_NOTHING,
        QUIT_THEN_ENTER_SUPER,
        QUIT_THEN_LEAVE_SUPER,
    };
    AfterClose GetAfterClose() const { return m_nAfterClose; }

protected:
    DECLARE_MESSAGE_MAP()

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { OnCancelButton(); }
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();
    void OnLock();
    void OnChange();
    void OnQuit();
    void OnCancelButton();
    void OnEnterSuper();
    void OnLeaveSuper();

private:
    void CreateInfoButton();
    void DestroyFade();

    IShellSession& m_session;
    CxSkinButton m_btnEnterSuper;
    CxSkinButton m_btnLeaveSuper;
    std::unique_ptr<CFadeWnd> m_pFade;
    bool m_bQuitPending = false;
    AfterClose m_nAfterClose = QUIT_THEN_NOTHING;
};
