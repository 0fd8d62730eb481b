/*
 * Runs the modal unlock box: it takes an entry, has the check judge it and either closes or shows
 * the reply in the message line. A half-set new password lives in the dialog's own check, while
 * the wait after wrong entries belongs to the session and outlasts the box. The mode is read once
 * at opening and decides both the prompt and the password compared. Quitting the program or
 * changing the user also ends the box, as a cancel.
 */
#include "shell/UnLockDlg.h"

#include "shell/QuitDlgBMP.h"
#include "shell/QuitActions.h"
#include "shell/QuitDlgBMP.h"
#include "shell/QuitRules.h"
#include "shell/ShellSession.h"
#include "shell/UserRights.h"
#include "core/events/RoutingMessages.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "platform/win/Clock.h"
#include "platform/win/Dc.h"

namespace {

constexpr COLORREF kBackColour = 0x343434;
constexpr COLORREF kTextColour = 0xB3B3B3;

} // namespace

BEGIN_MESSAGE_MAP(CUnLockDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_UNLOCK_OK, &CUnLockDlg::OnOK)
    ON_BN_CLICKED(IDC_UNLOCK_CANCEL, &CUnLockDlg::OnCancel)
    ON_COMMAND(IDC_UNLOCK_QUIT, &CUnLockDlg::OnQuitProgram)
    ON_COMMAND(IDC_UNLOCK_CHANGE_USER, &CUnLockDlg::OnChangeUser)
END_MESSAGE_MAP()

CUnLockDlg::CUnLockDlg(IShellSession& session, CWnd* pParent) : CDialog(IDD, pParent), m_session(session) {}

BOOL CUnLockDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nMode = m_session.UnlockMode();
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_UNLOCK, this);
    CInitLanguage::GetInstance()->TranslateWindow(this);
    m_session.UnlockSkin().Init(this, L"Interface/unlock_config.ini", L"Interface", m_session.ProgramFolder(), 0);
    m_edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, kEditRect, this,
                  IDC_UNLOCK_EDIT);
    ShowMessage(LangText(m_nMode == 1 ? L"TextOutLicense" : L"TextOutPassword"));
    ModifyStyle(WS_CAPTION, 0);
    SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    CenterWindow();
    m_edit.SetFocus();
    // FALSE keeps the focus just set on the edit; TRUE would let the dialog move it to its first
    // control.
    return FALSE;
}

CString CUnLockDlg::GetMessageText() const
{
    return m_session.UnlockSkin().m_message.GetText();
}

void CUnLockDlg::ShowMessage(const CString& text)
{
    CStaticEx& label = m_session.UnlockSkin().m_message;
    if (!label.GetSafeHwnd())
        return;
    label.ShowWindow(SW_HIDE);
    label.SetText(text);
    label.ShowWindow(SW_SHOW);
}

BOOL CUnLockDlg::PreTranslateMessage(MSG* pMsg)
{
    // Escape is swallowed here, so the key cannot close the box.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE)
        return TRUE;
    // Enter counts as OK whichever control has the focus.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        OnOK();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CUnLockDlg::OnOK()
{
    CString entry;
    m_edit.GetWindowText(entry);
    tagUnlockAccount account;
    account.loginPassword = &m_session.LoginPassword();
    account.unlockPassword = &m_session.UnlockPassword();
    account.userType = m_session.UserType();
    account.rights = &m_session.Rights();
    const tagUnlockReply reply = m_check.Check(m_nMode, entry, account, m_session.UnlockDelay(), GetTickCount());
    // The typed text is dropped from both the variable and the edit whatever the outcome, so each
    // new try starts empty.
    entry.Empty();
    m_edit.SetWindowText(L"");
    if (reply.outcome == UNLOCK_CLOSE_OK) {
        // Only mode 0 lifts the screen lock; in mode 1 IDOK alone tells the caller.
        if (m_nMode == 0)
            m_session.ScreenLocked() = 0;
        EndDialog(IDOK);
        return;
    }
    CString message = LangText(reply.messageKey);
    if (reply.messageKey == CUnlockCheck::kWait) {
        // Format writes into message, so the pattern is read from a copy.
        CString format = message;
        message.Format(format, reply.waitSeconds);
    }
    ShowMessage(message);
    m_edit.SetFocus();
}

void CUnLockDlg::OnCancel()
{
    m_check.Leave();
    EndDialog(IDCANCEL);
}

void CUnLockDlg::OnQuitProgram()
{
    if (!MayQuitFromUnlock(m_session.AllRights(), m_session.Rights(), g_nOpenQuestionBoxes))
        return;
    // Posted, not sent, so this handler goes on to end the box before the main window acts on the
    // message.
    if (CWnd* main = m_session.MainWindow(); main && main->GetSafeHwnd())
        main->PostMessage(WM_KAVO_EXIT_PROGRAM);
    // The end waits for every box to close, this one too.
    EndDialog(IDCANCEL);
}

void CUnLockDlg::OnChangeUser()
{
    if (ChangeUserAndRestart(m_session))
        EndDialog(IDCANCEL);
}

void CUnLockDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kBackColour);
    m_session.UnlockSkin().PaintBackground(&dc);
}

HBRUSH CUnLockDlg::OnCtlColor(CDC* pDC, CWnd*, UINT)
{
    pDC->SetBkColor(kBackColour);
    pDC->SetTextColor(kTextColour);
    // Made on first use and kept as a member, because the returned brush must outlive this call.
    if (!m_brush.GetSafeHandle())
        m_brush.CreateSolidBrush(kBackColour);
    return static_cast<HBRUSH>(m_brush);
}

void CUnLockDlg::OnDestroy()
{
    // The slot is cleared only when it still points here, so another dialog's entry is not wiped.
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(SLOT_UNLOCK) == this)
        context->SetWindow(SLOT_UNLOCK, nullptr);
    CDialog::OnDestroy();
}
