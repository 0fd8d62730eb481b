/*
 * Runs the login window from creation to its end, apart from the request itself. OnInitDialog
 * shapes the window and merges the stored record with the ini file into one tagLoginStart, which
 * ApplyStart copies into the members and the skin's controls. From then on the check and monitor
 * handlers change a member and redraw the controls from it, while OnLogin reads user, password,
 * server and port back from the controls. The first paint posts a message that builds the main
 * window; OnLogin uses the same EnsureMainWindow, so whichever comes first does the work.
 */
#include "shell/LoginDlg.h"

#include "shell/ConfigFile.h"
#include "shell/LocalIPAddress.h"
#include "shell/LoginApp.h"
#include "shell/LoginRecord.h"
#include "shell/LoginSecrets.h"

#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "platform/sqlite/VLXSQLite.h"
#include "platform/win/Cursor.h"
#include "platform/win/Dc.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Resource.h"
#include "platform/win/ResourceTable.h"
#include "platform/win/SysMetrics.h"

IMPLEMENT_DYNAMIC(CLoginDlg, CDialog)

namespace {

// The login's template: a captionless pop-up without controls of its own.
const kavo::res::DialogEntry kLoginTemplate = {
    CLoginDlg::IDD, WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 237, 155, L"", 0, L"", 0, 0, 0, 0, L"", nullptr, 0};

// Magenta, full red and blue without green, so it reads the same in RGB and BGR byte order.
constexpr COLORREF kMaskColor = 0xFF00FF;
constexpr UINT kAppIcon = 128;

} // namespace

// The monitor buttons share one range handler, so their three ids must stay consecutive.
BEGIN_MESSAGE_MAP(CLoginDlg, CDialog)
    ON_MESSAGE(WM_KAVO_LOGIN_ANSWER, &CLoginDlg::OnLoginAnswer)
    ON_MESSAGE(WM_KAVO_LOGIN_PREPARE, &CLoginDlg::OnPrepareMainWindow)
    ON_BN_CLICKED(IDC_LOGIN_OK, &CLoginDlg::OnOkButton)
    ON_BN_CLICKED(IDC_LOGIN_CANCEL, &CLoginDlg::OnCancelButton)
    ON_BN_CLICKED(IDC_LOGIN_SAVE_PASSWORD, &CLoginDlg::OnSavePasswordCheck)
    ON_BN_CLICKED(IDC_LOGIN_AUTO_LOGIN, &CLoginDlg::OnAutoLoginCheck)
    ON_BN_CLICKED(IDC_LOGIN_HIGH, &CLoginDlg::OnToggleMore)
    ON_COMMAND_RANGE(IDC_LOGIN_MONITOR1, IDC_LOGIN_MONITOR3, &CLoginDlg::OnMonitorStateChoice)
    ON_CBN_SELCHANGE(IDC_LOGIN_USER, &CLoginDlg::OnUserSelChange)
    ON_CBN_EDITCHANGE(IDC_LOGIN_USER, &CLoginDlg::OnUserEditChange)
    ON_WM_LBUTTONDOWN()
    ON_WM_SIZE()
    ON_WM_CTLCOLOR()
    ON_WM_SETCURSOR()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CLoginDlg::CLoginDlg(ILoginApp& app, CWnd* pParent) : m_app(app)
{
    InitModalIndirect(&kLoginTemplate, pParent);
}

CLoginDlg::~CLoginDlg()
{
    // Destroyed here, while the skin and the handlers of this class still exist for the messages
    // that destruction sends.
    DestroyWindow();
}

BOOL CLoginDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_LOGIN, this);
    // Gives the captionless pop-up a taskbar button.
    ModifyStyleEx(0, WS_EX_APPWINDOW);

    const CString address = GetLocalIPAddress();
    if (!address.IsEmpty())
        m_strServerIP = address;

    const CString folder = m_app.GetProgramFolder();
    const CString skinFile = CString(L"Interface/") + LoginSkinFile(CInitLanguage::GetInstance()->GetLanguageIndex());
    m_Skin.Init(this, skinFile, L"Interface", folder, 0);
    if (m_Skin.CreateMaskRegion(kMaskColor, &m_rgn)) {
        // The window owns the region it is given; the skin keeps its own.
        CRgn shape;
        // CopyRgn needs an existing region to copy into, hence the empty one first. Detach then
        // keeps the CRgn destructor from deleting what the window now owns.
        shape.CreateRectRgn(0, 0, 0, 0);
        shape.CopyRgn(&m_rgn);
        SetWindowRgn(HRGN(shape.Detach().Value()), TRUE);
    }

    m_strIniPath = folder + kConfigIniName;
    LoginRecordBytes stored{};
    const bool found = kavo_SQLite_SelectLoginData(m_app.GetDatabase(), stored.data()) > 0;
    // Without a stored row the buffer is still all zero and unpacks to a blank record; passing
    // nullptr below keeps that from counting as a real one.
    const tagLoginRecord record = UnpackLoginRecord(stored);
    tagLoginStart start =
        ReadLoginStart(m_strIniPath, found ? &record : nullptr, m_app.GetConfigSettings().m_nAutoLogin);
    if (MoveSavedPasswordsToKeyring(kavo::CSecretStore::Current(), m_strIniPath, start)) {
        // The stored record is replaced by one with the same two flags but no password, and the
        // checkpoint carries the change from the write-ahead log into the database file.
        const LoginRecordBytes bytes =
            PackLoginRecord(MakeLoginRecord(record.savePassword, record.autoLogin, start.userName, CString()));
        kavo_SQLite_AddLoginData(m_app.GetDatabase(), bytes.data());
        kavo_SQLite_Checkpoint(m_app.GetDatabase());
    }
    ApplyStart(start);

    SetWindowText(L"VLX480 VideoMonitor");
    const HICON icon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(kAppIcon));
    SetIcon(icon, TRUE);
    SetIcon(icon, FALSE);

    // Has to come after ApplyStart, because OnLogin takes its input from the controls. It also
    // runs before the first paint, so here OnLogin itself has the main window built.
    if (start.loginNow)
        OnLogin();
    return TRUE;
}

void CLoginDlg::ApplyStart(const tagLoginStart& start)
{
    m_bSavePassword = start.savePassword;
    m_bAutoLogin = start.autoLogin;
    m_strUserName = start.userName;
    m_strPassword = start.password;
    m_SavedUsers = start.savedUsers;
    m_nMonitorState = start.monitorState;

    CComboBox& users = m_Skin.m_cbxUser;
    for (const CString& name : start.users)
        users.AddString(name);
    // The index counts within start.users, so the combo must keep the order in which the names
    // were added. A negative index means the name is not in the list and is shown as plain text.
    if (start.selectedUser >= 0)
        users.SetCurSel(start.selectedUser);
    else
        users.SetWindowText(m_strUserName);

    CComboBox& server = m_Skin.m_cbxServer;
    server.AddString(m_strServerIP);
    server.SetCurSel(0);
    server.EnableWindow(FALSE);

    m_Skin.m_editPassword.SetWindowText(m_strPassword);
    ShowChecks();
    CString port;
    port.Format(L"%d", m_nPort);
    m_Skin.m_editPort.SetWindowText(port);
    m_Skin.m_editPort.EnableWindow(FALSE);
    MarkMonitorChoice();
}

// The two flags are what counts and the buttons only mirror them: change the flag first, then call
// this.
void CLoginDlg::ShowChecks()
{
    m_Skin.m_chkSavePassword.m_bChecked = m_bSavePassword ? TRUE : FALSE;
    m_Skin.m_chkAutoLogin.m_bChecked = m_bAutoLogin ? TRUE : FALSE;
    m_Skin.m_chkSavePassword.Invalidate();
    m_Skin.m_chkAutoLogin.Invalidate();
}

void CLoginDlg::MarkMonitorChoice()
{
    // Choice 1 marks "Monitor1", 2 "Monitor2", 0 "Monitor3"; others none.
    const int marked = m_nMonitorState == 1 ? 0 : m_nMonitorState == 2 ? 1 : m_nMonitorState == 0 ? 2 : -1;
    for (int i = 0; i < 3; ++i) {
        CxSkinButton& button = m_Skin.m_btnMonitor[static_cast<std::size_t>(i)];
        button.m_bChecked = i == marked ? TRUE : FALSE;
        button.Invalidate();
    }
}

void CLoginDlg::SetPasswordText(const CString& password)
{
    m_Skin.m_editPassword.SetWindowText(password);
}

// The text is the key for LangText, so callers pass it untranslated.
void CLoginDlg::ShowPrompt(LPCTSTR text)
{
    MessageBox(LangText(text), LangText(L"System Prompt"), MB_ICONEXCLAMATION);
}

// Gives the values of the start or of the last OnLogin, not what the boxes show now.
void CLoginDlg::GetServerAndUser(CString& server, CString& user) const
{
    server = m_strServerIP;
    user = m_strUserName;
}

BOOL CLoginDlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter logs in whichever control has the focus. Returning TRUE swallows the key, so the
    // dialog's default button handling never sees it.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        OnLogin();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CLoginDlg::OnOkButton()
{
    OnLogin();
}

void CLoginDlg::OnCancelButton()
{
    // This may arrive while CheckUser is still working; OnLogin then sees through ContinueModal
    // that the dialog has ended and sends nothing.
    EndDialog(IDCANCEL);
}

// True only when a saved password was filled in. A known user without one gets an empty box and a
// cleared save check; for other results nothing changes and the caller decides.
bool CLoginDlg::SelectSavedUser(const CString& name)
{
    CString password;
    const int found = LookUpSavedPassword(kavo::CSecretStore::Current(), m_SavedUsers, name, &password);
    if (found == 1) {
        m_strPassword = password;
        SetPasswordText(password);
        m_bSavePassword = 1;
        ShowChecks();
        return true;
    }
    if (found == 0) {
        SetPasswordText(L"");
        m_bSavePassword = 0;
        ShowChecks();
    }
    return false;
}

void CLoginDlg::OnUserSelChange()
{
    CString name;
    // The name is taken from the list, since the edit part still holds the old text while this
    // notification runs.
    const int selected = m_Skin.m_cbxUser.GetCurSel();
    if (selected >= 0)
        m_Skin.m_cbxUser.GetLBText(selected, name);
    SelectSavedUser(name);
    m_bClearPassword = 1;
}

void CLoginDlg::OnUserEditChange()
{
    if (m_bClearPassword) {
        SetPasswordText(L"");
        m_bClearPassword = 0;
    }
    CString name;
    m_Skin.m_cbxUser.GetWindowText(name);
    // Runs at every keystroke: with a password saved for "anna", typing "ann" leaves the box empty
    // and the last letter fills it.
    if (!SelectSavedUser(name))
        SetPasswordText(L"");
}

void CLoginDlg::OnSavePasswordCheck()
{
    m_bSavePassword = !m_bSavePassword;
    // Auto login at the next start needs a saved password, so dropping one drops the other;
    // OnAutoLoginCheck does the reverse.
    if (!m_bSavePassword)
        m_bAutoLogin = 0;
    ShowChecks();
}

void CLoginDlg::OnAutoLoginCheck()
{
    m_bAutoLogin = !m_bAutoLogin;
    if (m_bAutoLogin)
        m_bSavePassword = 1;
    ShowChecks();
}

void CLoginDlg::OnToggleMore()
{
    // Cleared before resizing, or OnSize would set the height straight back from 310 to 233.
    m_bFirstSize = 0;
    m_bExpanded = !m_bExpanded;
    SetWindowPos(nullptr, 0, 0, kWidth, m_bExpanded ? kExpandedHeight : kHeight, SWP_NOMOVE | SWP_NOZORDER);
}

void CLoginDlg::OnMonitorStateChoice(UINT nID)
{
    m_nMonitorState = nID == IDC_LOGIN_MONITOR1 ? 1 : nID == IDC_LOGIN_MONITOR2 ? 2 : 0;
    MarkMonitorChoice();
    // Written at once, so the choice is kept even when the login is cancelled.
    WriteMonitorState(m_strIniPath, m_nMonitorState);
}

void CLoginDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonDown(nFlags, point);
    // A press on the background moves the captionless window.
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

void CLoginDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // Until the first toggle the window is held at its fixed pixel size, centred on the primary
    // screen: at 1920 x 1080 its corner is at 782, 423. The comparison below ends the recursion,
    // as SetWindowPos can send WM_SIZE again.
    if (!m_bFirstSize)
        return;
    const CRect wanted(CPoint((GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2,
                              (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2),
                       CSize(kWidth, kHeight));
    CRect now;
    GetWindowRect(&now);
    if (!now.EqualRect(&wanted))
        SetWindowPos(nullptr, wanted.left, wanted.top, kWidth, kHeight, SWP_NOZORDER);
}

HBRUSH CLoginDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    const HBRUSH brush = m_app.GetLoginBrush();
    if (!brush)
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    pDC->SetTextColor(CLoginInterface::kTextColor);
    // The text background takes the configured login colour to match the brush. The brush stays
    // the application's; without one the default colours apply.
    pDC->SetBkColor(m_app.GetConfigSettings().m_clrLogin);
    return brush;
}

BOOL CLoginDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Windows asks again at each mouse move, so the wait cursor has to be set here for as long as
    // the dialog is busy.
    if (m_bBusy) {
        SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
        return TRUE;
    }
    return CDialog::OnSetCursor(pWnd, nHitTest, message);
}

void CLoginDlg::OnPaint()
{
    {
        // The inner block ends the paint before the message is posted. The two flags keep later
        // repaints from posting again, and skip the post when an automatic login has already built
        // everything.
        CPaintDC dc(this);
        m_Skin.PaintBackground(&dc);
    }
    // Once the window is on the screen, the rest of start-up may take its time.
    if (!m_bPreparePosted && !m_bMainPrepared) {
        m_bPreparePosted = true;
        PostMessage(WM_KAVO_LOGIN_PREPARE);
    }
}

LRESULT CLoginDlg::OnPrepareMainWindow(WPARAM, LPARAM)
{
    EnsureMainWindow();
    return 0;
}

bool CLoginDlg::EnsureMainWindow()
{
    if (m_bMainPrepared)
        return true;
    // On failure the flag stays false and the dialog is ending, so callers must stop when this
    // returns false.
    m_bMainPrepared = m_app.PrepareMainWindow();
    if (!m_bMainPrepared)
        EndDialog(IDABORT);
    return m_bMainPrepared;
}

BOOL CLoginDlg::OnEraseBkgnd(CDC*)
{
    // Claims the background as erased, which avoids a flicker before OnPaint draws it.
    return TRUE;
}
