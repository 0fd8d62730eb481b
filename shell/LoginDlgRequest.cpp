#include "shell/LoginDlg.h"

#include "core/roles/LoginTargets.h"
#include "shell/ConfigFile.h"
#include "shell/LoginApp.h"
#include "shell/LoginRequest.h"
#include "shell/LoginSecrets.h"

#include "alarm/engine/AlarmEngineCodes.h"
#include "core/context/CommonData.h"
#include "core/language/ErrorMessages.h"
#include "core/language/InitLanguage.h"
#include "core/roles/BoardTargets.h"
#include "organisation/favourites/UserFavoriteDlg.h"
#include "organisation/favourites/UserHistoryDlg.h"
#include "platform/pelmar/Pelmar.h"
#include "platform/sqlite/VLXSQLite.h"
#include "platform/win/CodePage.h"
#include "platform/win/Cursor.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WaitDelivering.h"
#include "platform/win/WinCrt.h"

namespace {

// Shown when there is no device-service module to log in through.
constexpr int32_t kConnectError = static_cast<int32_t>(0x81000005);
constexpr int kMaxPort = 65535;

template <class Target>
Target* FindTarget(CCommonData* context, WindowSlot slot)
{
    return context ? dynamic_cast<Target*>(context->GetWindow(slot)) : nullptr;
}

} // namespace

void CLoginDlg::OnLogin()
{
    // One request at a time: Enter while waiting must not send another.
    if (m_bBusy)
        return;
    CString user;
    CString password;
    CString server;
    CString port;
    m_Skin.m_cbxUser.GetWindowText(user);
    m_Skin.m_editPassword.GetWindowText(password);
    m_Skin.m_cbxServer.GetWindowText(server);
    m_Skin.m_editPort.GetWindowText(port);
    m_strUserName = user;
    m_strPassword = password;
    m_strServerIP = server;
    m_nPort = _wtoi(port);

    if (server.IsEmpty()) {
        ShowPrompt(L"IP must be written!");
        return;
    }
    if (user.IsEmpty()) {
        ShowPrompt(L"User Name can't be empty!");
        return;
    }
    if (m_nPort > kMaxPort) {
        ShowPrompt(L"This port is overload!");
        m_Skin.m_editPort.SetWindowText(L"");
        return;
    }

    // The answer comes through the event window, and the windows it fills
    // must exist: they are built first when the user was quicker.
    if (!EnsureMainWindow())
        return;
    CCommonData* context = CCommonData::PeekInstance();
    IDorvan* dorvan = context ? context->m_dorvan : nullptr;
    if (!dorvan) {
        // Nothing could ever answer: say so instead of waiting for ever.
        ShowServerError(kConnectError);
        return;
    }

    // Busy from here: the window goes on answering while the user check makes
    // a large organisation's entries, and Login or Enter meanwhile must not
    // start a second login.
    m_bBusy = 1;
    m_Skin.m_btnOk.EnableWindow(FALSE);
    const int check = CheckUser(user, password);
    // Cancelled while the entries were made: nothing is sent.
    if (!ContinueModal())
        return;
    const tagLogicMsg request = BuildLoginRequest(m_nPort, check, server, user, password);
    dorvan->PostRequest(&request);
    m_app.SetLoginPassword(password);
}

int CLoginDlg::CheckUser(const CString& user, const CString& password)
{
    CCommonData* context = CCommonData::PeekInstance();
    const int handle = context ? context->m_configHandle : 0;
    const std::string userText = kavo::ToNarrow(user.GetString());
    const std::string passwordText = kavo::ToNarrow(password.GetString());
    const int result = Kavo_Config_IsCheckUser(handle, userText.c_str(), passwordText.c_str());
    if (result != 0)
        return LoginCheckCode(result);

    BYTE* entries = nullptr;
    int count = 0;
    int userType = 1;
    int made = -1;
    // 100,000 devices make 457 MB of entries: they are made off the interface
    // thread, which delivers messages, timers and paints meanwhile.
    kavo::win::WaitDelivering(
        [&] { made = Kavo_Config_SetLoginUser(handle, userText.c_str(), &entries, &count, &userType); });
    if (made == 0) {
        for (int i = 0; i < count && entries; ++i)
            context->m_dorvan->SetLoginUserInfo(entries + static_cast<std::size_t>(i) * KAVO_CONFIG_ENTRY_SIZE +
                                                    KAVO_CONFIG_ENTRY_DEVICE_PART,
                                                i, count - 1, 0, 0);
        Kavo_Config_FreeBuffer(handle, entries, count);
        m_app.SetUserType(userType);
    }
    return 0;
}

LRESULT CLoginDlg::OnLoginAnswer(WPARAM wParam, LPARAM)
{
    // An answer nobody waits for (a second one, or after the login) changes nothing.
    if (!m_bBusy)
        return 0;
    const auto result = static_cast<int32_t>(wParam);
    if (result == 0) {
        FinishLogin();
        return 0;
    }
    BackToIdle();
    ShowServerError(result);
    return 0;
}

void CLoginDlg::BackToIdle()
{
    m_Skin.m_btnOk.EnableWindow(TRUE);
    m_Skin.m_btnCancel.EnableWindow(TRUE);
    m_bBusy = 0;
    SetCursor(LoadCursor(HINSTANCE(), IDC_ARROW));
}

void CLoginDlg::FinishLogin()
{
    ApplyLoginSettings();
    SaveLoginData();

    CCommonData* context = CCommonData::PeekInstance();
    if (auto* engine = context ? dynamic_cast<IAlarmEngineLoginTarget*>(context->GetAlarmEngine()) : nullptr) {
        engine->SetUserName(m_strServerIP + L"-" + m_strUserName);
        engine->PostCommand(kCmdLoadDocument, 0, 0);
    }

    if (m_app.GetLocalSettings().m_strStartFullScreen != L"0") {
        if (auto* screen = FindTarget<IScreenDlgBoard>(context, SLOT_SCREEN))
            screen->OnFullScreen();
        m_app.SetStartedFullScreen();
    }

    if (m_app.GetConfigSettings().m_nBoard != 0 && m_app.OpenBoard() != 0) {
        if (m_app.IsLoginReady())
            ShowPrompt(L"Board select is not right!");
        else
            m_app.SetBoardNotice(0);
    }

    m_bBusy = 0;
    m_app.SetLoggedIn();
    EndDialog(IDOK);
}

void CLoginDlg::ApplyLoginSettings()
{
    CCommonData* context = CCommonData::PeekInstance();
    const CLocalSettings& local = m_app.GetLocalSettings();
    if (auto* manage = FindTarget<IManageDlgLoginTarget>(context, SLOT_MANAGE)) {
        manage->SetVideoDisplayOptions(local.m_clrOsdBack, local.m_clrOsdText, local.m_nOsdTextSize,
                                       local.m_nOsdPosition, local.m_nOsdState);
        manage->SyncDeviceTime(local.m_nTimeInterval, local.m_nTimeBound);
    }
    if (auto* favorites = FindTarget<CUserFavoriteDlg>(context, SLOT_USER_FAVORITE))
        favorites->LoadFavorites(m_strServerIP, m_strUserName);
    if (auto* history = FindTarget<CUserHistoryDlg>(context, SLOT_USER_HISTORY))
        history->LoadHistory(m_strServerIP, m_strUserName);
    m_app.LoadRights(m_strServerIP, m_strUserName);
    if (auto* bottom = FindTarget<IBottomToolLoginTarget>(context, SLOT_BOTTOM_TOOL))
        bottom->ApplyUserRights();

    if (context && context->m_dorvan) {
        const tagFaceConfig& face = m_app.GetConfigSettings().m_FaceConfig;
        context->m_dorvan->SetLocalConfig(face.ipaddr, face.port, face.name, face.user, face.pass, face.path,
                                          face.maxFaceSize, face.minFaceSize, face.faceConfidence,
                                          face.eyeConfidence);
    }
}

void CLoginDlg::SaveLoginData()
{
    const bool save = m_bSavePassword != 0;
    const CString hex = StoreLoginPassword(kavo::CSecretStore::Current(), m_strUserName, m_strPassword, save);
    WriteLoginToIni(m_strIniPath, m_strUserName, hex, save);
    if (!hex.IsEmpty()) {
        // Private before the record reaches them: the log files take the database's mode.
        const CString database = m_app.GetProgramFolder() + L"KSoft_Sqlite.db";
        for (const CString& file : {database, database + L"-wal", database + L"-shm"})
            RestrictToOwner(file);
    }
    const LoginRecordBytes bytes = PackLoginRecord(MakeLoginRecord(m_bSavePassword, m_bAutoLogin, m_strUserName, hex));
    kavo_SQLite_AddLoginData(m_app.GetDatabase(), bytes.data());
    if (hex.IsEmpty()) {
        // A password saved before may linger in the write-ahead log.
        kavo_SQLite_Checkpoint(m_app.GetDatabase());
    }
}
