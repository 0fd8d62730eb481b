#include "shell/QuitActions.h"

#include "shell/KavoVideoMonitorApp.h"
#include "shell/QuitDlg.h"
#include "shell/UnLockDlg.h"
#include "core/events/RoutingMessages.h"
#include "core/roles/LoginTargets.h"

#include "core/context/CommonData.h"
#include "platform/win/Profile.h"
#include "core/context/ModulePath.h"

int g_nOpenQuestionBoxes = 0;

namespace {

CWnd* MainWindow()
{
    return theApp.m_pMainWnd;
}

void WriteAutoLogin(LPCTSTR value)
{
    if (!theApp.m_strConfigIni.IsEmpty())
        WritePrivateProfileStringW(L"Login_Info", L"AutoLogin", value, theApp.m_strConfigIni);
}

void RunQuitOrUnlock();

} // namespace

CString ProgramFolder()
{
    if (CCommonData* context = CCommonData::PeekInstance())
        return context->m_programFolder;
    return GetModulePathInfo(HINSTANCE()).folder;
}

bool ChangeUserAndRestart()
{
    if (g_nOpenQuestionBoxes != 0)
        return false;
    theApp.SaveStateAndFreeImages();
    WriteAutoLogin(L"0");
    theApp.m_bRestartAfterExit = 1;
    if (CWnd* main = MainWindow(); main && main->GetSafeHwnd())
        main->SendMessage(WM_KAVO_EXIT_PROGRAM);
    return true;
}

bool QuitProgram(bool& pending)
{
    if (g_nOpenQuestionBoxes != 0 || pending)
        return false;
    theApp.SaveStateAndFreeImages();
    WriteAutoLogin(L"1");
    if (CWnd* main = MainWindow(); main && main->GetSafeHwnd())
        main->PostMessage(WM_KAVO_EXIT_PROGRAM);
    pending = true;
    return true;
}

void RunQuitCommand()
{
    // One quit box or unlock dialog at a time: clicks and closes that arrive
    // while one is open are not stacked on it.
    static bool open = false;
    if (open)
        return;
    open = true;
    RunQuitOrUnlock();
    open = false;
}

namespace {

void RunQuitOrUnlock()
{
    if (theApp.m_bScreenLocked) {
        theApp.m_bLockFlag2 = 1;
        CUnLockDlg unlock(MainWindow());
        unlock.DoModal();
        theApp.m_bLockFlag2 = 0;
        return;
    }
    CQuitDlg quit(MainWindow());
    quit.DoModal();
    if (quit.GetAfterClose() == CQuitDlg::QUIT_THEN_ENTER_SUPER)
        EnterSuperUserMode();
    else if (quit.GetAfterClose() == CQuitDlg::QUIT_THEN_LEAVE_SUPER)
        LeaveSuperUserMode();
}

} // namespace

void ApplyUserRightsToBar()
{
    if (CCommonData* context = CCommonData::PeekInstance())
        if (auto* bottom = dynamic_cast<IBottomToolLoginTarget*>(context->GetWindow(SLOT_BOTTOM_TOOL)))
            bottom->ApplyUserRights();
}

int EnterSuperUserMode()
{
    if (theApp.m_bAllRights)
        return theApp.m_bAllRights;
    theApp.m_nUnlockMode = 1;
    CUnLockDlg unlock(MainWindow());
    if (unlock.DoModal() == IDOK) {
        theApp.m_bAllRights = 1;
        ApplyUserRightsToBar();
    }
    theApp.m_nUnlockMode = 0;
    return theApp.m_bAllRights;
}

void LeaveSuperUserMode()
{
    theApp.m_bAllRights = 0;
    ApplyUserRightsToBar();
}
