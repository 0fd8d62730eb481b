/*
 * Connects the session interface of the dialogs to the application object. Most accessors hand out
 * references to members of theApp, so what a dialog writes changes the program's state at once,
 * with no separate save step. The two skins are the exception: they belong to the session object
 * and are built when first asked for.
 */
#include "shell/ShellSession.h"

#include "shell/KavoVideoMonitorApp.h"
#include "shell/LoginDlg.h"
#include "shell/QuitDlgBMP.h"

#include "core/context/CommonData.h"
#include "core/context/ModulePath.h"

#include <memory>

namespace {

// The session as the one application object holds it.
class CTheAppSession : public IShellSession
{
public:
    int& ScreenLocked() override { return theApp.m_bScreenLocked; }
    int& LockFlag2() override { return theApp.m_bLockFlag2; }
    int& AllRights() override { return theApp.m_bAllRights; }
    int UserType() const override { return theApp.m_nUserType; }
    int& UnlockMode() override { return theApp.m_nUnlockMode; }
    const tagUserRights& Rights() const override { return theApp.m_Rights; }
    CString& LoginPassword() override { return theApp.m_strLoginPassword; }
    CString& UnlockPassword() override { return theApp.m_strUnlockPassword; }
    // Without a login dialog the user name is empty.
    CString UserName() const override { return theApp.m_pLoginDlg ? theApp.m_pLoginDlg->m_strUserName : CString(); }
    BYTE& RestartAfterExit() override { return theApp.m_bRestartAfterExit; }
    CUnlockDelay& UnlockDelay() override { return theApp.m_UnlockDelay; }

    CWnd* MainWindow() const override { return theApp.m_pMainWnd; }
    CString ConfigIni() const override { return theApp.m_strConfigIni; }
    CString ProgramFolder() const override { return GetModulePathInfo(HINSTANCE()).folder; }
    void PreExit() override { theApp.SaveStateAndFreeImages(); }
    CQuitDlgBMP& QuitSkin() override
    {
        // Made once and then kept, so references handed out earlier stay valid and the same
        // control objects serve the next opening.
        if (!m_pQuitSkin)
            m_pQuitSkin = std::make_unique<CQuitDlgBMP>();
        return *m_pQuitSkin;
    }
    CUnLockDlgBmp& UnlockSkin() override
    {
        if (!m_pUnlockSkin)
            m_pUnlockSkin = std::make_unique<CUnLockDlgBmp>();
        return *m_pUnlockSkin;
    }

private:
    std::unique_ptr<CQuitDlgBMP> m_pQuitSkin;
    std::unique_ptr<CUnLockDlgBmp> m_pUnlockSkin;
};

} // namespace

IShellSession& AppShellSession()
{
    // Built on the first call; later calls return the same object, and with it the same skins.
    static CTheAppSession session;
    return session;
}
