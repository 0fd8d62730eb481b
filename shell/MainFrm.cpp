#include "shell/MainFrm.h"

#include "shell/ConfigFile.h"
#include "shell/FramePlacement.h"
#include "shell/KavoAboutDlg.h"
#include "shell/KavoVideoMonitorApp.h"
#include "shell/DamagedFileNotice.h"
#include "shell/LicensedToDlg.h"
#include "shell/UnlockSecret.h"
#include "shell/LocalSetDlg.h"
#include "shell/LocalSetHost.h"
#include "shell/SoftUpdataDlg.h"
#include "shell/LogDlg.h"
#include "shell/LoginDlg.h"
#include "shell/PasswordDlg.h"
#include "shell/QuitActions.h"
#include "shell/ShellSession.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"

#include "core/context/CommonData.h"
#include "core/context/ContextProgramFolder.h"
#include "core/context/ModulePath.h"
#include "core/context/SplashSteps.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ModalLoops.h"
#include "platform/win/Monitor.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/View.h"
#include "platform/win/WinGdi.h"
#include "res/resource.h"

#include <utility>
#include <vector>

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_GETMINMAXINFO()
    ON_WM_ERASEBKGND()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_KAVO_EXIT_PROGRAM, &CMainFrame::OnExitProgram)
    ON_MESSAGE(WM_KAVO_USER_DELETED, &CMainFrame::OnUserDeleted)
    ON_MESSAGE(WM_KAVO_DAMAGED_FILES, &CMainFrame::OnDamagedFiles)
    ON_COMMAND(ID_KAVO_ABOUT, &CMainFrame::OnAbout)
    ON_COMMAND(ID_OTHERS_LICENSED_TO, &CMainFrame::OnLicensedTo)
    ON_COMMAND(ID_OTHERS_LOG, &CMainFrame::OnLog)
    ON_COMMAND(ID_OTHERS_CHANGE_PASSWORD, &CMainFrame::OnChangePassword)
    ON_COMMAND(ID_OTHERS_LOCAL_SET, &CMainFrame::OnLocalSet)
    ON_COMMAND(ID_OTHERS_UPDATA, &CMainFrame::OnSoftUpdate)
    ON_COMMAND(ID_OTHERS_QUIT, &CMainFrame::OnQuit)
    ON_COMMAND(ID_OTHERS_SCREEN_OUT, &CMainFrame::OnScreenOut)
END_MESSAGE_MAP()

namespace {

// Visible, minimised, system menu, minimise box: no caption, border or maximise box.
constexpr DWORD kKeptFrameStyles = WS_VISIBLE | WS_MINIMIZE | WS_SYSMENU | WS_MINIMIZEBOX;

RECT PrimaryWorkArea()
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info))
        return info.rcWork;
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

std::vector<RECT> MonitorRects(const CKavoVideoMonitorApp& app)
{
    std::vector<RECT> rects;
    for (const auto& [index, monitor] : app.m_Monitors) {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        rects.push_back(GetMonitorInfoW(monitor, &info) ? info.rcMonitor : RECT{});
    }
    return rects;
}

} // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame()
{
    if (m_pAboutDlg && m_pAboutDlg->GetSafeHwnd())
        m_pAboutDlg->DestroyWindow();
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.style &= kKeptFrameStyles;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    ShowSplashStep(9);
    ModifyStyle(WS_CAPTION, 0);
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    SetMenu(nullptr);

    const POINT at =
        ChooseMainFramePosition(MonitorRects(theApp), theApp.m_nManagePage, theApp.m_rcMainWnd, PrimaryWorkArea());
    MoveWindow(at.x, at.y, kMainFrameWidth, kMainFrameHeight);
    SetWindowText(L"VLX480 VideoMonitor");
    InstallDamagedFileNotice(GetSafeHwnd());
    return 0;
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    if (m_bFullScreen) {
        lpMMI->ptMaxSize = POINT{m_rcFullScreen.Width(), m_rcFullScreen.Height()};
        lpMMI->ptMaxTrackSize = lpMMI->ptMaxSize;
    } else if (m_bMaximized) {
        lpMMI->ptMaxSize = POINT{m_rcMaximized.Width(), m_rcMaximized.Height()};
        lpMMI->ptMaxTrackSize = lpMMI->ptMaxSize;
    } else {
        lpMMI->ptMaxSize = POINT{kMainFrameWidth, kMainFrameHeight};
        lpMMI->ptMaxTrackSize = lpMMI->ptMaxSize;
        lpMMI->ptMaxPosition = MaximisedFramePosition(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    }
    // The panel is laid out for this size alone: smaller, a window manager's
    // resize cut off its caption buttons, its side strip and its bottom bar.
    lpMMI->ptMinTrackSize = lpMMI->ptMaxTrackSize;
    CFrameWnd::OnGetMinMaxInfo(lpMMI);
}

BOOL CMainFrame::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

WINDOWPLACEMENT CMainFrame::PlacementAt(const CRect& rect)
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    placement.flags = 0;
    placement.showCmd = SW_SHOWNORMAL;
    placement.rcNormalPosition = rect;
    return placement;
}

void CMainFrame::EnterFullScreen(int left, int top, int right, int bottom)
{
    m_FullScreenPlacement.length = sizeof m_FullScreenPlacement;
    GetWindowPlacement(&m_FullScreenPlacement);
    m_rcFullScreen.SetRect(left, top, right, bottom);
    m_bFullScreen = TRUE;
    const WINDOWPLACEMENT placement = PlacementAt(m_rcFullScreen);
    SetWindowPlacement(&placement);
}

void CMainFrame::LeaveFullScreen()
{
    if (!m_bFullScreen)
        return;
    if (CView* view = GetActiveView())
        view->SendMessage(WM_KAVO_LEAVE_FULLSCREEN);
    m_bFullScreen = FALSE;
    SetWindowPlacement(&m_FullScreenPlacement);
}

void CMainFrame::MaximizeToRect(int left, int top, int right, int bottom, int save)
{
    if (save) {
        m_RectPlacement.length = sizeof m_RectPlacement;
        GetWindowPlacement(&m_RectPlacement);
    }
    m_rcMaximized.SetRect(left, top, right, bottom);
    m_bMaximized = TRUE;
    const WINDOWPLACEMENT placement = PlacementAt(m_rcMaximized);
    SetWindowPlacement(&placement);
}

void CMainFrame::RestoreRectPlacement()
{
    m_bMaximized = FALSE;
    if (m_RectPlacement.length == 0)
        return;
    SetWindowPlacement(&m_RectPlacement);
    m_RectPlacement = WINDOWPLACEMENT{};
}

void CMainFrame::SendRestoreToView()
{
    if (CView* view = GetActiveView())
        view->SendMessage(WM_KAVO_RESTORE_VIEW);
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN)) {
        if (m_bFullScreen)
            LeaveFullScreen();
        else if (m_bMaximized)
            SendRestoreToView();
        return TRUE;
    }
    return CFrameWnd::PreTranslateMessage(pMsg);
}

void CMainFrame::OnAbout()
{
    if (CCommonData* context = CCommonData::PeekInstance())
        context->HideAllPopups();
    if (!m_pAboutDlg)
        m_pAboutDlg = std::make_unique<CKavoAboutDlg>();
    CWnd* panel = CCommonData::PeekInstance() ? CCommonData::PeekInstance()->GetWindow(SLOT_MANAGE) : nullptr;
    m_pAboutDlg->Open(panel ? panel : this);
}

void CMainFrame::OnLicensedTo()
{
    if (!UserMayOpen(GUARDED_RIGHTS_EDITOR))
        return;
    if (!m_pLicensedToDlg) {
        // One login per process: the server and user stay those of the editor's first opening.
        CString server;
        CString user;
        if (theApp.m_pLoginDlg)
            theApp.m_pLoginDlg->GetServerAndUser(server, user);
        m_pLicensedToDlg = std::make_unique<CLicensedToDlg>(
            theApp.m_Rights, ContextProgramFolder(), server, user, this);
    }
    m_pLicensedToDlg->DoModal();
}

void CMainFrame::OnLog()
{
    if (!UserMayOpen(GUARDED_LOG))
        return;
    if (CCommonData* context = CCommonData::PeekInstance())
        context->HideAllPopups();
    if (theApp.m_pLogDlg)
        theApp.m_pLogDlg->Open(this);
}

void CMainFrame::OnChangePassword()
{
    CCommonData* context = CCommonData::PeekInstance();
    if (context)
        context->HideAllPopups();
    if (!theApp.m_pPasswordDlg)
        theApp.m_pPasswordDlg = std::make_unique<CPasswordDlg>(AppShellSession());
    CWnd* panel = context ? context->GetWindow(SLOT_MANAGE) : nullptr;
    theApp.m_pPasswordDlg->Open(panel ? panel : this);
}

void CMainFrame::OnLocalSet()
{
    if (!UserMayOpen(GUARDED_LOCAL_SETTINGS))
        return;
    if (!m_pLocalSetDlg)
        m_pLocalSetDlg = std::make_unique<CLocalSetDlg>(AppLocalSetHost());
    CCommonData* context = CCommonData::PeekInstance();
    CWnd* panel = context ? context->GetWindow(SLOT_MANAGE) : nullptr;
    m_pLocalSetDlg->Open(panel ? panel : this);
}

void CMainFrame::OnScreenOut()
{
    // The screens found at start-up are the ones the windows can be put on.
    const LPCTSTR text = theApp.m_Monitors.size() > 1
                             ? L"Choose the screen of each window in Local Settings, System, Monitors."
                             : L"Only one screen is connected: there is no other screen to show a window on.";
    MessageBox(LangText(text), LangText(L"System Prompt"), MB_OK | MB_ICONINFORMATION);
}

void CMainFrame::OnSoftUpdate()
{
    if (!UserMayOpen(GUARDED_SOFT_UPDATE))
        return;
    if (CCommonData* context = CCommonData::PeekInstance())
        context->HideAllPopups();
    CSoftUpdataDlg update(AppShellSession(), this);
    update.DoModal();
}

void CMainFrame::OnClose()
{
    // The system menu's close and Alt+F4 do not end the program: only
    // WM_USER+556 does.
}

void CMainFrame::OnQuit()
{
    // The bar's and the panel's quit: the quit box, or the unlock dialog
    // while the screen is locked.
    RunQuitCommand(AppShellSession());
}

void CMainFrame::OnDestroy()
{
    InstallDamagedFileNotice(HWND());
    // The view and its panels go before the frame: the panels' tool tips are
    // windows of the frame, and they must go with the panels' objects, not
    // while the frame is tearing down its own windows.
    if (CView* view = GetActiveView(); view && view->GetSafeHwnd())
        view->DestroyWindow();
    CFrameWnd::OnDestroy();
}

LRESULT CMainFrame::OnExitProgram(WPARAM wParam, LPARAM lParam)
{
    // Whoever opened a box that is still open is on the stack beneath it and
    // still uses windows the end frees: the end comes once the last box has closed.
    if (kavo::win::ModalLoopsOpen() > 0) {
        kavo::win::PostAfterModalLoops(m_hWnd, WM_KAVO_EXIT_PROGRAM, wParam, lParam, kEndWaitsForBoxesMs);
        return 0;
    }
    CRect rect;
    if (m_bMaximized)
        rect = m_RectPlacement.rcNormalPosition;
    else if (m_bFullScreen)
        rect = m_FullScreenPlacement.rcNormalPosition;
    else
        GetWindowRect(&rect);
    theApp.m_rcMainWnd = rect;
    WriteMainWndRect(theApp.m_strConfigIni, rect);
    StoreUnlockPassword(kavo::CSecretStore::Current(), theApp.m_strConfigIni, theApp.m_strUnlockPassword);
    theApp.m_bExiting = 1;
    CFrameWnd::OnClose();
    return 0;
}

LRESULT CMainFrame::OnUserDeleted(WPARAM, LPARAM)
{
    // Told once, however often the platform says it.
    if (std::exchange(m_bUserDeletedTold, TRUE))
        return 0;
    // The end is asked for first: it waits for this box, and for a box nobody
    // answers no longer than its bound. Nothing of the frame is used after the box.
    PostMessage(WM_KAVO_EXIT_PROGRAM);
    AfxMessageBox(LangText(L"The user had been delete!"));
    return 0;
}

LRESULT CMainFrame::OnDamagedFiles(WPARAM, LPARAM)
{
    ShowDamagedFileNotices();
    return 0;
}
