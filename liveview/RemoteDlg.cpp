/*
 * Runs a skinned on-screen keypad whose buttons become control requests for the device in the
 * live-view panel's selected window. The buttons and the click handling both work from the
 * kRemoteKeys table: a click arrives as a command id, is looked up there, has to pass the user's
 * control right and is then posted to the module held by the shared context. OnInitDialog stores
 * the skin size that ShowKeypad later uses to place the window. The context also keeps the window
 * slot and the pop-up list, and each use of it allows for its absence.
 */
#include "liveview/RemoteDlg.h"

#include "core/context/CommonData.h"
#include "core/context/ModulePath.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "liveview/ManageDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/SourceAccess.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/win/Dc.h"
#include "platform/win/Monitor.h"

namespace {

constexpr COLORREF kMaskColor = RGB(255, 0, 255);
constexpr COLORREF kCaptionColor = RGB(255, 255, 255);

} // namespace

// Button i belongs to table row i, and UpdateKeys relies on that when it walks both arrays with
// one index. A caption such as "1" goes through LangText, "Esc" is shown as written, and an empty
// one leaves the button without text.
void CRemoteBmp::LoadControls()
{
    const CString ini = GetIniPath();
    for (int i = 0; i < kRemoteKeyCount; ++i) {
        const tagRemoteKey& key = kRemoteKeys[i];
        CreateSkinButton(key.skinKey, L"MainButtons", ini, &m_Keys[i], key.id);
        if (!m_Keys[i].GetSafeHwnd() || key.caption[0] == L'\0')
            continue;
        m_Keys[i].SetText(key.translated ? LangText(key.caption) : CString(key.caption));
        m_Keys[i].m_clrCaption = kCaptionColor;
    }
}

BEGIN_MESSAGE_MAP(CRemoteDlg, CDialog)
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_SHOWWINDOW()
    ON_WM_LBUTTONDOWN()
    ON_COMMAND_RANGE(IDC_REMOTE_ONE, IDC_REMOTE_OUT, &CRemoteDlg::OnKey)
    ON_COMMAND(IDC_REMOTE_EXIT, &CRemoteDlg::OnExit)
END_MESSAGE_MAP()

CRemoteDlg::CRemoteDlg(CManageDlg* panel, CWnd* pParent) : CDialog(IDD, pParent), m_pPanel(panel) {}

CRemoteDlg::~CRemoteDlg()
{
    // The window goes while this class's members still exist, so OnDestroy can still run and clear
    // the slot.
    DestroyWindow();
}

BOOL CRemoteDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_REMOTE, this);
    m_Skin.Init(this, L"/Interface/remote_config.ini", L"Interface", GetModulePathInfo(nullptr).folder, 0);
    const SIZE size = m_Skin.GetMainWindowSize();
    m_Skin.m_nWidth = size.cx;
    m_Skin.m_nHeight = size.cy;
    if (size.cx > 0 && size.cy > 0)
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_Skin.CreateMaskRegion(kMaskColor, &m_rgn)) {
        CRgn shape;
        shape.CreateRectRgn(0, 0, 0, 0);
        // SetWindowRgn passes ownership of the region handle to the system. A copy is detached and
        // given away, so m_rgn stays valid for this object and neither region object deletes the
        // handle the window now uses.
        shape.CopyRgn(&m_rgn);
        SetWindowRgn(HRGN(shape.Detach().Value()), TRUE);
    }
    return TRUE;
}

void CRemoteDlg::OnDestroy()
{
    // Cleared only while the slot still holds this window, so that another window registered there
    // since is not wiped out.
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(SLOT_REMOTE) == this)
        context->SetWindow(SLOT_REMOTE, nullptr);
    CDialog::OnDestroy();
}

void CRemoteDlg::OnPaint()
{
    CPaintDC dc(this);
    m_Skin.PaintBackground(&dc);
}

// A sent message has been handled by the bar before this returns, a posted one waits in its queue.
// Opening is sent, so the bar has reacted before the keypad appears; closing is posted, so hiding
// does not wait for the bar.
void CRemoteDlg::TellBottomBar(UINT message, bool send)
{
    CCommonData* context = CCommonData::PeekInstance();
    CWnd* bar = context ? context->GetWindow(SLOT_BOTTOM_TOOL) : nullptr;
    if (!bar || !bar->GetSafeHwnd())
        return;
    const WPARAM self = static_cast<WPARAM>(GetSafeHwnd().Value());
    if (send)
        bar->SendMessage(message, self, 0);
    else
        bar->PostMessage(message, self, 0);
}

void CRemoteDlg::ShowKeypad()
{
    if (IsWindowVisible()) {
        SetFocus();
        return;
    }
    if (CCommonData* context = CCommonData::PeekInstance())
        context->HideAllPopups();
    // The bar holds its running task while the keypad is open.
    TellBottomBar(WM_KAVO_KEYPAD_SHOWN, true);
    CRect place;
    if (m_pPanel && m_pPanel->m_bFullScreen) {
        RECT monitor{0, 0, 0, 0};
        CWnd* frame = GetTopLevelParent();
        MONITORINFO info{};
        info.cbSize = sizeof info;
        const HMONITOR found = MonitorFromWindow(frame ? frame->GetSafeHwnd() : GetSafeHwnd(), MONITOR_DEFAULTTONEAREST);
        if (found && GetMonitorInfoW(found, &info))
            monitor = info.rcMonitor;
        // Only left and top of this rectangle are used below. A 1920 x 1080 monitor at the origin
        // gives 1575 and 780.
        place.SetRect(monitor.right - 345, (monitor.bottom - monitor.top) - 300, 0, 0);
    } else if (m_pPanel) {
        CRect panel;
        m_pPanel->GetWindowRect(&panel);
        place.SetRect(panel.right - 345, panel.bottom - 300, 0, 0);
    }
    // The skin's own size: a fixed 270 pixels cut its right-hand keys and close box.
    const int width = m_Skin.m_nWidth > 0 ? m_Skin.m_nWidth : kWidth;
    const int height = m_Skin.m_nHeight > 0 ? m_Skin.m_nHeight : kHeight;
    SetWindowPos(nullptr, place.left, place.top, width, height,
                 SWP_NOACTIVATE | SWP_NOZORDER | SWP_SHOWWINDOW);
    UpdateKeys();
    if (CCommonData* context = CCommonData::PeekInstance())
        context->AddPopup(GetSafeHwnd());
}

// Without a panel or a selected window the keys keep their last state. ShowKeypad calls this on
// each opening, so the keys match the current selection.
void CRemoteDlg::UpdateKeys()
{
    if (!m_pPanel || m_pPanel->m_nSelectedWnd < 0)
        return;
    const PaneHandle pane = m_pPanel->m_VideoCtrl.GetWndHandle(m_pPanel->m_nSelectedWnd);
    const BOOL open = pane && m_pPanel->IsWndOpen(pane) ? TRUE : FALSE;
    for (int i = 0; i < kRemoteKeyCount; ++i)
        if (kRemoteKeys[i].id != kRemoteOutId && m_Skin.m_Keys[i].GetSafeHwnd())
            m_Skin.m_Keys[i].EnableWindow(open);
}

void CRemoteDlg::OnKey(UINT nID)
{
    const tagRemoteKey* key = FindRemoteKey(nID);
    // Exit has code 0 and closes through OnExit, so it must not become a request.
    if (!key || nID == kRemoteExitId)
        return;
    SendKey(*key);
}

void CRemoteDlg::SendKey(const tagRemoteKey& key)
{
    if (!m_pPanel || m_pPanel->m_nSelectedWnd < 0)
        return;
    char deviceId[32] = {};
    int channel = -1;
    m_pPanel->GetWndChannel(m_pPanel->m_nSelectedWnd, deviceId, &channel);
    CCommonData* context = CCommonData::PeekInstance();
    IDorvan* module = context ? context->m_dorvan : nullptr;
    COrganizationDirectory* directory = GetOrgDirectory(context);
    // A channel still at -1 becomes 0 here, before the rights check, so the check and the request
    // name the same channel.
    const int target = channel < 0 ? 0 : channel;
    // A key works the camera: only one the user controls.
    if (!module || !directory || !CSourceAccess::ChannelById(*directory, deviceId, target, SourceUse::Control))
        return;
    tagLogicMsg request = MakeRemoteKeyRequest(key.code, deviceId, target);
    module->PostRequest(&request);
}

void CRemoteDlg::OnExit()
{
    TellBottomBar(WM_KAVO_KEYPAD_HIDDEN, false);
    ShowWindow(SW_HIDE);
}

// Reports hides that do not come through OnExit. The hide in OnExit passes here as well, so one
// close can post the message twice.
void CRemoteDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    if (!bShow)
        TellBottomBar(WM_KAVO_KEYPAD_HIDDEN, false);
}

void CRemoteDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    // Presenting the click as one on a title bar starts the system's own window move, so the
    // keypad can be dragged by its background. Non-client mouse messages carry screen coordinates,
    // hence the conversion above.
    SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    CDialog::OnLButtonDown(nFlags, point);
}
