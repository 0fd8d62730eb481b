/*
 * Ties the login dialog to the running program. The dialog talks only to ILoginApp; the adapter
 * here passes those calls on to the global theApp, the module path lookup and the CBoardControl
 * singleton, and keeps no data of its own. The default CLoginDlg constructor hands the dialog this
 * adapter.
 */
#include "shell/LoginDlg.h"

#include "shell/BoardControl.h"
#include "shell/KavoVideoMonitorApp.h"
#include "shell/LoginApp.h"

#include "core/context/ModulePath.h"

namespace {

// The login's view of the one application object.
class CTheAppLogin : public ILoginApp
{
public:
    CString GetProgramFolder() const override { return GetModulePathInfo(HINSTANCE()).folder; }
    const CLocalSettings& GetLocalSettings() const override { return theApp; }
    const CConfigSettings& GetConfigSettings() const override { return theApp; }
    HANDLE GetDatabase() const override { return theApp.m_hDatabase; }
    HBRUSH GetLoginBrush() const override { return theApp.m_hLoginBrush; }
    bool IsLoginReady() const override { return theApp.m_bLoginReady != 0; }

    void SetUserType(int userType) override { theApp.m_nUserType = userType; }
    void SetLoginPassword(const CString& password) override { theApp.m_strLoginPassword = password; }
    // The user type comes from theApp and not from an argument, so SetUserType has to come first:
    // CheckUser stores the type before the request goes out, and the rights are loaded once the
    // answer has arrived.
    void LoadRights(const CString& server, const CString& user) override
    {
        LoadUserRights(theApp.m_Rights, theApp.m_bAllRights, theApp.m_nUserType, GetProgramFolder(), server, user);
    }
    int OpenBoard() override
    {
        return CBoardControl::GetInstance()->Open(theApp.m_nBoardComm, theApp.m_nBoardBaudRate, theApp.m_nBoardParity,
                                                  theApp.m_nBoardByteSize, theApp.m_nBoardStopBits);
    }
    bool GetBoardLockHolder(tagCommLockHolder& holder) override
    {
        return CBoardControl::GetInstance()->GetLockHolder(holder);
    }
    void SetStartedFullScreen() override { theApp.m_bStartedFullScreen = 1; }
    void SetBoardNotice(int notice) override { theApp.m_nBoardNotice = notice; }
    void SetLoggedIn() override { theApp.m_bLoggedIn = 1; }
    bool PrepareMainWindow() override { return theApp.PrepareMainWindow(); }
};

// The dialog keeps a reference to this object, so it has to live at least as long as the dialog.
CTheAppLogin g_theAppLogin;

} // namespace

// Kept apart from the dialog so that tests, which hand the dialog their own
// application, do not link the program's application object.
CLoginDlg::CLoginDlg() : CLoginDlg(g_theAppLogin)
{
}
