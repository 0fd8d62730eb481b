/*
 * Builds the live-view panel, routes its messages and takes it down again. CreatePanel makes the
 * window from the static template, and OnInitDialog then binds the video control, registers the
 * panel in the shared context, creates the owned panels and pop-ups, applies the start layout and
 * sets the timers. OnDestroy undoes this while the members still exist: recorders and timers stop
 * first, VMS logins end before their library is cleaned up, and the control's event sink and the
 * context's pointers to the panel are cleared last, before the base class.
 */
#include "liveview/ManageDlg.h"

#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/roles/LiveViewTargets.h"
#include "liveview/BottomToolDlg.h"
#include "liveview/ColorDlg.h"
#include "liveview/MinimiseOffer.h"
#include "schemes/SaveToTaskDlg.h"
#include "liveview/WndRecorder.h"
#include "liveview/MenuDlg.h"
#include "liveview/WindowToolBarDlg.h"
#include "liveview/VideoForRoomDlg.h"
#include "liveview/PTZControlDlg.h"
#include "liveview/RemoteDlg.h"
#include "liveview/RightToolDlg.h"
#include "liveview/ScreenDlg.h"
#include "platform/tolbex/Tolbex.h"
#include "platform/win/FileApi.h"
#include "tvwall/SendtoVMSDlg.h"
#include "tvwall/VmsChannelButton.h"
#include "liveview/SplitLayouts.h"
#include "res/resource.h"
#include "organisation/state/DevStateShowDlg.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "platform/marlet/GridMouse.h"
#include "platform/win/DataExchange.h"
#include "platform/win/ResourceTable.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WinCrt.h"
#include "schemes/MonitorDlg.h"

IMPLEMENT_DYNAMIC(CManageDlg, CDialog)

namespace {

// The panel's template: a borderless child holding the video control, which
// the panel places itself; the fixed design is 1024 x 768 pixels.
const kavo::res::DialogItemEntry kManageItems[] = {
    {kMarletClassId, L"", 0, static_cast<int>(CManageDlg::kVideoCtrlId), WS_CHILD | WS_VISIBLE, 0, 7, 20, 542, 432},
};
const kavo::res::DialogEntry kManageTemplate = {
    CManageDlg::IDD, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_CONTROL, 0, 0, 0, 683, 512, L"", 0, L"", 0, 0, 0, 0, L"",
    kManageItems, std::size(kManageItems)};

} // namespace

// The handlers entered with a range of one id take the command id as an argument, which plain
// ON_COMMAND does not pass.
BEGIN_MESSAGE_MAP(CManageDlg, CDialog)
    ON_WM_DESTROY()
    ON_MESSAGE(WM_KAVO_RECORD_PATH_WRONG, &CManageDlg::OnRecordPathWrong)
    ON_MESSAGE(WM_KAVO_ORG_RELOADED, &CManageDlg::OnOrgReloaded)
    ON_MESSAGE(CManageDlg::kMsgVmsLoginLost, &CManageDlg::OnVmsLoginLost)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_COMMAND_RANGE(IDC_SPLIT_1, IDC_SPLIT_64, &CManageDlg::OnSplitCommand)
    ON_COMMAND(IDC_MANAGE_MINIMIZE, &CManageDlg::OnMinimize)
    ON_COMMAND(IDC_MANAGE_QUIT, &CManageDlg::OnQuit)
    ON_COMMAND_RANGE(kFirstSideTabCommand, kFirstSideTabCommand + kSideTabCount - 1, &CManageDlg::OnSideTab)
    ON_COMMAND_RANGE(IDC_MANAGE_ALARM_CENTRE, IDC_MANAGE_MAP, &CManageDlg::OnBarCommand)
    ON_COMMAND_RANGE(IDC_MANAGE_LIGHT_ON, IDC_MANAGE_LIGHT_OFF, &CManageDlg::OnBarCommand)
    ON_COMMAND_RANGE(IDC_MANAGE_FULL_SCREEN, IDC_MANAGE_FULL_SCREEN, &CManageDlg::OnBarCommand)
    ON_COMMAND_RANGE(IDC_MANAGE_CLOSE_ALL, IDC_MANAGE_CLOSE_ALL, &CManageDlg::OnWndCommand)
    ON_COMMAND_RANGE(ID_WND_CLOSE, ID_WND_VOICE_TALK, &CManageDlg::OnWndCommand)
    ON_COMMAND_RANGE(IDC_MENU_FAV, IDC_MENU_EMAP, &CManageDlg::OnWndCommand)
    ON_COMMAND_RANGE(ID_BAR_TASK_MENU, ID_BAR_TASK_MENU, &CManageDlg::OnBarCommand)
    ON_COMMAND_RANGE(ID_BAR_SYSTEM_MENU, ID_BAR_SYSTEM_MENU, &CManageDlg::OnBarCommand)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_SETCURSOR()
    ON_COMMAND(IDC_MANAGE_MAXIMIZE, &CManageDlg::OnMaximiseCommand)
    ON_COMMAND(IDC_SPLIT_FIRST_SCREEN, &CManageDlg::OnPickerButton)
    ON_COMMAND(IDC_MANAGE_LAST_RELATE, &CManageDlg::OnLastAlarms)
    ON_COMMAND_RANGE(IDC_MANAGE_DEV_STATE, IDC_MANAGE_TV_WALL, &CManageDlg::OnStripCommand)
    ON_COMMAND(IDC_MANAGE_ZOOM_MODE, &CManageDlg::OnZoomCommand)
    ON_COMMAND(ID_MENU_SEND_VIDEO, &CManageDlg::OnSendVideoCommand)
END_MESSAGE_MAP()

CManageDlg::CManageDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    m_rcMonitor = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

CManageDlg::~CManageDlg()
{
    // Destroyed here, not in the base class, so that OnDestroy still finds this class's members.
    DestroyWindow();
}

BOOL CManageDlg::CreatePanel(CWnd* pParent)
{
    return CreateIndirect(&kManageTemplate, pParent);
}

void CManageDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kVideoCtrlId, m_VideoCtrl);
}

BOOL CManageDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which binds m_VideoCtrl to control 1001; the control must
    // not be used before it.
    CDialog::OnInitDialog();
    // Dialog units scale with the font, so the template's 683 x 512 is replaced by the design size
    // in pixels.
    MoveWindow(0, 0, kDesignWidth, kDesignHeight, FALSE);
    if (CCommonData* context = CCommonData::PeekInstance()) {
        context->SetWindow(SLOT_MANAGE, this);
        // A grant change stops what the user put on a VMS through the login live now.
        context->GetRequestDoor().SetVmsLogins(&m_VmsLogins);
    }

    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_INIT, {CMarletArg::Bstr(L"")});
    // The control's colour method paints the windows' borders, so the border key goes first.
    LoadVideoWndColors(L"MainWindow", L"VideoBorderColor", L"VideoBK", m_clrVideoWnd, m_VideoCtrl.GetSafeHwnd());
    // The lambda holds a bare this, so OnDestroy has to take the sink away before the panel goes.
    m_VideoCtrl.SetEventSink([this](int eventId, const CMarletArgs& args) { OnVideoCtrlEvent(eventId, args); });

    CreateSidePanels();
    CreateSkinButtons();
    UpdateMinimiseButton(*this);
    CreateStrips();
    CreateWndToolBar();
    CreateBottomBar();
    m_pMenuDlg = std::make_unique<CMenuDlg>();
    m_pMenuDlg->CreateHidden(this);
    m_pZoomDlg = std::make_unique<CVideoForRoomDlg>();
    m_pZoomDlg->CreateHidden(this);
    CreateFaceAndMessageWindows();

    ILiveViewApp* app = App();
    // _wtoi gives 0 for text that is no number, so such a setting also ends in the default of 4
    // below; without an application object the text is "4".
    const int start = _wtoi(app ? app->GetStartScreenCount() : CString(L"4"));
    // A stored count the grid cannot show starts with the default four.
    const int n = start >= 1 && start <= kMaxWindows ? start : 4;
    ApplyLayout(n, 1);
    m_nWndsInLayout = n;
    m_nPrevWndCount = n;
    // For a count without a normal layout command the answer is 0, and the command keeps its
    // initial value.
    if (const int command = NormalLayoutCommand(n))
        m_nLayoutCommand = command;
    SizeVideoCtrl();

    ApplyMaxScreen();
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_OWNER,
                             {CMarletArg::I4(static_cast<int32_t>(GetSafeHwnd().Value()))});
    m_nSelectedWnd = m_VideoCtrl.GetCurWnd();
    SetTimer(kTimerMeters, 1000);
    TOLBEX_Init();
    // 120000 ms, so a VMS server without a valid login is tried again every two minutes.
    SetTimer(kTimerVmsRelogin, kVmsReloginMs);
    // The TV-wall list is kept in "vms/vms.xml" of the program folder.
    m_strTvWallFile = VmsFolder() + L"/vms.xml";
    CreateDirectoryW(VmsFolder(), nullptr);
    SetTimer(kTimerDisk, 1000);
    PlaceButtons(kDesignWidth, kDesignHeight);
    // The side column as the view's first resize would lay it out.
    LayoutControls();
    return TRUE;
}

void CManageDlg::OnDestroy()
{
    // Recorders are stopped and joined before any window or stream handling they belong to is
    // taken apart.
    StopAllRecorders();
    KillTimer(kTimerMeters);
    KillTimer(kTimerDisk);
    KillTimer(kTimerVmsRelogin);
    // Log out while the library is still up: TOLBEX_CleanUp follows below.
    for (int handle : m_VmsLogins.TakeHandles())
        TOLBEX_Logout(handle);
    // With the handles taken, this puts 0 in the application's VMS list, so the tour configuration
    // does not read logins that have ended.
    SyncVmsListHandles();
    TOLBEX_CleanUp();
    ClearVmsServerList();
    m_MsgBar.Close();
    m_pColorDlg.reset();
    m_pMenuDlg.reset();
    m_pZoomDlg.reset();
    m_pWndToolBar.reset();
    m_pFaceShow.reset();
    m_pSystemText.reset();
    DestroyStrips();
    // A plain pointer to the bar that m_pBottomBar owns; cleared first so that it does not outlive
    // the bar.
    m_pBottomToolDlg = nullptr;
    m_pBottomBar.reset();
    DestroySidePanels();
    // An empty sink drops the lambda and the panel pointer in it.
    if (m_VideoCtrl.GetSafeHwnd())
        m_VideoCtrl.SetEventSink({});
    // Events that come in after the panel is gone must not find it.
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(SLOT_MANAGE) == this) {
        // Reached only while the slot still holds this panel, so another one registered there
        // since keeps its entry.
        context->SetWindow(SLOT_MANAGE, nullptr);
        context->GetRequestDoor().SetVmsLogins(nullptr);
    }
    CDialog::OnDestroy();
}

void CManageDlg::OnSplitCommand(UINT nID)
{
    // Finds the button by its id and takes the window count at the same index; an id in the range
    // but not in the table does nothing. LOWORD keeps the id part of the command value.
    for (int i = 0; i < kSplitButtonCount; ++i)
        if (kSplitButtonCommands[i] == LOWORD(nID))
            OnSplitLayout(NormalLayoutCommand(kSplitButtonCounts[i]));
}
