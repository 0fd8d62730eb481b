#include "shell/QuitActions.h"

#include "shell/QuitDlg.h"
#include "shell/ShellSession.h"
#include "shell/UnLockDlg.h"
#include "core/events/RoutingMessages.h"
#include "core/roles/LoginTargets.h"
#include "core/roles/UserListOwner.h"

#include "core/context/CommonData.h"
#include "platform/win/Profile.h"

namespace {

void WriteAutoLogin(IShellSession& session, LPCTSTR value)
{
    const CString ini = session.ConfigIni();
    if (!ini.IsEmpty())
        WritePrivateProfileStringW(L"Login_Info", L"AutoLogin", value, ini);
}

// The user lists of the log window, the local recordings page and the
// alarm search page, filled again for the rights in force.
void RefillUserLists()
{
    CCommonData* context = CCommonData::PeekInstance();
    if (!context)
        return;
    for (WindowSlot slot : {SLOT_LOG, SLOT_LOCAL_FILE_SEARCH, SLOT_SEARCH_ALARM})
        if (auto* owner = dynamic_cast<IUserListOwner*>(context->GetWindow(slot)))
            owner->FillUserCombo();
}

void RunQuitOrUnlock(IShellSession& session)
{
    if (session.ScreenLocked()) {
        session.LockFlag2() = 1;
        CUnLockDlg unlock(session, session.MainWindow());
        unlock.DoModal();
        session.LockFlag2() = 0;
        return;
    }
    CQuitDlg quit(session, session.MainWindow());
    quit.DoModal();
    if (quit.GetAfterClose() == CQuitDlg::QUIT_THEN_ENTER_SUPER)
        EnterSuperUserMode(session);
    else if (quit.GetAfterClose() == CQuitDlg::QUIT_THEN_LEAVE_SUPER)
        LeaveSuperUserMode(session);
}

} // namespace

bool ChangeUserAndRestart(IShellSession& session)
{
    if (g_nOpenQuestionBoxes != 0)
        return false;
    session.PreExit();
    WriteAutoLogin(session, L"0");
    session.RestartAfterExit() = 1;
    if (CWnd* main = session.MainWindow(); main && main->GetSafeHwnd())
        main->SendMessage(WM_KAVO_EXIT_PROGRAM);
    return true;
}

bool QuitProgram(IShellSession& session, bool& pending)
{
    if (g_nOpenQuestionBoxes != 0 || pending)
        return false;
    session.PreExit();
    WriteAutoLogin(session, L"1");
    if (CWnd* main = session.MainWindow(); main && main->GetSafeHwnd())
        main->PostMessage(WM_KAVO_EXIT_PROGRAM);
    pending = true;
    return true;
}

void RunQuitCommand(IShellSession& session)
{
    // Clicks and closes that arrive while a box is open are not stacked on it.
    static bool open = false;
    if (open)
        return;
    open = true;
    RunQuitOrUnlock(session);
    open = false;
}

void ApplyUserRightsToBar()
{
    if (CCommonData* context = CCommonData::PeekInstance())
        if (auto* bottom = dynamic_cast<IBottomToolLoginTarget*>(context->GetWindow(SLOT_BOTTOM_TOOL)))
            bottom->ApplyUserRights();
}

int EnterSuperUserMode(IShellSession& session)
{
    if (session.AllRights())
        return session.AllRights();
    session.UnlockMode() = 1;
    CUnLockDlg unlock(session, session.MainWindow());
    if (unlock.DoModal() == IDOK) {
        session.AllRights() = 1;
        // All rights list every user's folder in the windows that list users.
        RefillUserLists();
        ApplyUserRightsToBar();
    }
    session.UnlockMode() = 0;
    return session.AllRights();
}

void LeaveSuperUserMode(IShellSession& session)
{
    session.AllRights() = 0;
    // The lists fall back to the user himself, open windows included.
    RefillUserLists();
    ApplyUserRightsToBar();
}
