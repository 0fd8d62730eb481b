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
#include "platform/brenlo/Comm.h"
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

// Which lock keeps the keyboard's port shut, and whose it is.
CString HeldLockText(const tagCommLockHolder& holder)
{
    const CString file(kavo::ToWide(holder.lockFile, CP_UTF8).c_str());
    CString text;
    if (holder.pid == 0)
        text.Format(LangText(L"The port is held by the lock %s, which names no process."), file);
    else if (holder.host[0] != '\0')
        text.Format(LangText(L"The port is held by the lock %s of process %lld on %s."), file, holder.pid,
                    CString(kavo::ToWide(holder.host, CP_UTF8).c_str()));
    else
        text.Format(LangText(L"The port is held by the lock %s of process %lld (%s)."), file, holder.pid,
                    CString(kavo::ToWide(holder.program[0] ? holder.program : "?", CP_UTF8).c_str()));
    return text;
}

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
    int check = 0;
    const bool goOn = CheckUser(user, password, check);
    // Cancelled, or the program told to quit, while the entries were made:
    // nothing is sent.
    if (!goOn || !ContinueModal())
        return;
    const tagLogicMsg request = BuildLoginRequest(m_nPort, check, server, user, password);
    m_bRequestOut = true;
    dorvan->PostRequest(&request);
    m_app.SetLoginPassword(password);
}

bool CLoginDlg::CheckUser(const CString& user, const CString& password, int& check)
{
    CCommonData* context = CCommonData::PeekInstance();
    const int handle = context ? context->m_configHandle : 0;
    const std::string userText = kavo::ToNarrow(user.GetString());
    const std::string passwordText = kavo::ToNarrow(password.GetString());
    const int result = Kavo_Config_IsCheckUser(handle, userText.c_str(), passwordText.c_str());
    check = 0;
    if (result != 0) {
        check = LoginCheckCode(result);
        return true;
    }

    BYTE* entries = nullptr;
    int count = 0;
    int userType = 1;
    int made = -1;
    // 100,000 devices make 457 MB of entries: they are made off the interface
    // thread, which delivers messages, timers and paints meanwhile.
    const bool goOn = kavo::win::WaitDelivering(
        [&] { made = Kavo_Config_SetLoginUser(handle, userText.c_str(), &entries, &count, &userType); });
    if (made == 0) {
        for (int i = 0; i < count && entries; ++i)
            context->m_dorvan->SetLoginUserInfo(entries + static_cast<std::size_t>(i) * KAVO_CONFIG_ENTRY_SIZE +
                                                    KAVO_CONFIG_ENTRY_DEVICE_PART,
                                                i, count - 1, 0, 0);
        Kavo_Config_FreeBuffer(handle, entries, count);
        m_app.SetUserType(userType);
    }
    return goOn;
}

LRESULT CLoginDlg::OnLoginAnswer(WPARAM wParam, LPARAM)
{
    // An answer to no request of this dialog (one before the request went,
    // a second one, one after the login) changes nothing.
    if (!m_bRequestOut)
        return 0;
    m_bRequestOut = false;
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
        if (m_app.IsLoginReady()) {
            CString text = LangText(L"Board select is not right!");
            tagCommLockHolder holder{};
            if (m_app.GetBoardLockHolder(holder))
                text += L"\n" + HeldLockText(holder);
            MessageBox(text, LangText(L"System Prompt"), MB_ICONEXCLAMATION);
        } else {
            m_app.SetBoardNotice(0);
        }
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
