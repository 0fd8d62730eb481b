/*
 * Runs a skinned, partly see-through button strip that passes clicks to the live-view panel and
 * repaints a stream rate once a second. OnCreate loads the skin, shapes the window and starts the
 * timer; each tick invalidates the rate area, and OnPaint then asks the module for the figure. The
 * panel is looked up anew through the shared context for each click and each paint, so nothing
 * here holds a pointer to it, and without a panel clicks do nothing and no rate is drawn.
 * SetProgramFolder has to be called before the window is created, since OnCreate reads the folder.
 */
#include "liveview/WindowToolBarDlg.h"

#include "core/context/CommonData.h"
#include "core/context/ModulePath.h"
#include "liveview/ManageDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Library.h"

#include <cstring>
#include <string_view>

namespace {

constexpr COLORREF kMaskColor = RGB(255, 0, 255);
// The skin's see-through colour: pure green.
constexpr COLORREF kSeeThroughKey = RGB(0, 255, 0);
constexpr COLORREF kRateColor = RGB(0x15, 0xA7, 0xFC);

// A static inside the function is constructed on first use, so it is ready even if
// SetProgramFolder is called during static initialisation.
CString& ProgramFolderOverride()
{
    static CString folder;
    return folder;
}

CString ProgramFolder()
{
    return ProgramFolderOverride().IsEmpty() ? GetModulePathInfo(nullptr).folder : ProgramFolderOverride();
}

// Null when the context, the slot or the panel's window is absent, or when the slot holds a window
// of another class. Callers test this one result.
CManageDlg* Panel()
{
    CCommonData* context = CCommonData::PeekInstance();
    auto* panel = context ? dynamic_cast<CManageDlg*>(context->GetWindow(SLOT_MANAGE)) : nullptr;
    return panel && panel->GetSafeHwnd() ? panel : nullptr;
}

using SetLayeredFn = BOOL (*)(HWND, COLORREF, BYTE, DWORD);

} // namespace

// The position in this table is also the index into m_Buttons: LoadControls fills the array by it
// and Button searches by it.
const std::array<tagWndToolBarButton, kWndToolBarButtonCount> kWndToolBarButtons = {{
    {L"Record", IDC_WNDBAR_RECORD},
    {L"Pic", IDC_WNDBAR_PIC},
    {L"Color", IDC_WNDBAR_COLOR},
    {L"Talk", IDC_WNDBAR_TALK},
    {L"Pb", IDC_WNDBAR_PB},
    {L"Face", IDC_WNDBAR_FACE},
}};

void CWindowToolBarBmp::LoadControls()
{
    const CString ini = GetIniPath();
    for (int i = 0; i < kWndToolBarButtonCount; ++i)
        CreateSkinButton(kWndToolBarButtons[i].key, L"MainButtons", ini, &m_Buttons[i], kWndToolBarButtons[i].command);
}

BEGIN_MESSAGE_MAP(CWindowToolBarDlg, CDialog)
    ON_WM_CREATE()
    ON_WM_ACTIVATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_WNDBAR_RECORD, &CWindowToolBarDlg::OnRecord)
    ON_BN_CLICKED(IDC_WNDBAR_PIC, &CWindowToolBarDlg::OnPicture)
    ON_BN_CLICKED(IDC_WNDBAR_COLOR, &CWindowToolBarDlg::OnColor)
    ON_BN_CLICKED(IDC_WNDBAR_TALK, &CWindowToolBarDlg::OnTalk)
    ON_BN_CLICKED(IDC_WNDBAR_PB, &CWindowToolBarDlg::OnPlayback)
    ON_BN_CLICKED(IDC_WNDBAR_FACE, &CWindowToolBarDlg::OnFace)
END_MESSAGE_MAP()

void CWindowToolBarDlg::SetProgramFolder(const CString& folder)
{
    ProgramFolderOverride() = folder;
}

CWindowToolBarDlg::CWindowToolBarDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

// Destroys the window while the skin and its buttons still exist.
CWindowToolBarDlg::~CWindowToolBarDlg()
{
    DestroyWindow();
}

int CWindowToolBarDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Returning -1 makes Windows abandon the creation of the window.
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_Skin.Init(this, L"/Interface/ToolBar_config.ini", L"Interface", ProgramFolder(), 0);
    if (m_Skin.CreateMaskRegion(kMaskColor, &m_rgn)) {
        // The window owns a region once SetWindowRgn has taken it, so it gets a detached copy and
        // m_rgn stays with this class. CopyRgn needs an existing region as its target, hence the
        // empty rectangle first.
        CRgn shape;
        shape.CreateRectRgn(0, 0, 0, 0);
        shape.CopyRgn(&m_rgn);
        SetWindowRgn(HRGN(shape.Detach().Value()), TRUE);
    }
    // The layered style must be set before the colour key, because SetLayeredWindowAttributes
    // works only on a layered window.
    ModifyStyleEx(0, WS_EX_LAYERED);
    if (HMODULE user = LoadLibraryW(L"User32.DLL")) {
        // The function is looked up at run time, so the strip is still created when it cannot be
        // found. The zero opacity has no effect, since LWA_COLORKEY alone is passed.
        if (auto set = reinterpret_cast<SetLayeredFn>(GetProcAddress(user, "SetLayeredWindowAttributes")))
            set(GetSafeHwnd(), kSeeThroughKey, 0, LWA_COLORKEY);
        FreeLibrary(user);
    }
    SetTimer(kRateTimer, kRateMs, nullptr);
    return 0;
}

BOOL CWindowToolBarDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

// The strip hides itself as soon as another window becomes active.
void CWindowToolBarDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CDialog::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE)
        ShowWindow(SW_HIDE);
}

// OnPaint draws the skin background itself; reporting the erase as done avoids a flash of the
// default background.
BOOL CWindowToolBarDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CWindowToolBarDlg::OnTimer(UINT_PTR nIDEvent)
{
    // Only the rate area is invalidated, so a tick does not redraw the whole strip.
    if (nIDEvent == kRateTimer)
        InvalidateRect(&kWndToolBarRateRect, FALSE);
    CDialog::OnTimer(nIDEvent);
}

// Stays at -1 when the panel, directory or module is absent, no window is selected, or the
// window's device or channel is not found.
int CWindowToolBarDlg::SelectedWndRate()
{
    CManageDlg* panel = Panel();
    CCommonData* context = CCommonData::PeekInstance();
    COrganizationDirectory* directory = GetOrgDirectory(context);
    IDorvan* module = context ? context->m_dorvan : nullptr;
    if (!panel || !directory || !module || panel->m_nSelectedWnd < 0)
        return -1;
    // Zeroed first, so an empty id after the call means that the window has no device.
    char deviceId[33] = {};
    int channel = -1;
    panel->GetWndChannel(panel->m_nSelectedWnd, deviceId, &channel);
    CFLDevice* device = deviceId[0] ? directory->FindDevice(deviceId) : nullptr;
    if (!device)
        return -1;
    int rate = -1;
    // The type field may fill its array without a terminator, so the length is bounded. For "IPC"
    // channel 0 is asked whatever channel the window reports: a window on channel 3 of such a
    // device still queries 0. Other types need the channel to be in the directory.
    if (std::string_view(device->deviceType, strnlen(device->deviceType, sizeof device->deviceType)) == "IPC")
        module->GetStreamRate(device->deviceId, 0, 1, &rate);
    else if (directory->FindChannel(device, channel))
        module->GetStreamRate(device->deviceId, channel, 1, &rate);
    return rate;
}

void CWindowToolBarDlg::OnPaint()
{
    // Must be constructed even when no rate follows: it validates the dirty area, and without that
    // Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    m_Skin.PaintBackground(&dc);
    // Stored before the empty check, so GetRateText also reports that no rate was painted.
    m_strRate = WndToolBarRateText(SelectedWndRate());
    if (m_strRate.IsEmpty())
        return;
    CFont font;
    LOGFONT face{};
    face.lfHeight = 15;
    face.lfWeight = 100;
    wcscpy(face.lfFaceName, L"MS Shell Dlg");
    font.CreateFontIndirect(&face);
    CFont* old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kRateColor);
    RECT rate = kWndToolBarRateRect;
    dc.DrawText(m_strRate, &rate, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // GDI does not delete a font that is still selected into a device context, so the old one goes
    // back first.
    dc.SelectObject(old);
    font.DeleteObject();
}

CxSkinButton& CWindowToolBarDlg::Button(UINT command)
{
    for (int i = 0; i < kWndToolBarButtonCount; ++i)
        if (kWndToolBarButtons[i].command == command)
            return m_Skin.m_Buttons[i];
    // An unknown command yields the first button, Record, so the reference is valid in every case.
    return m_Skin.m_Buttons[0];
}

// WndToolBarLook turns the three states into looks, which are then applied to the buttons. The
// checked flags are set even before the button windows exist; enabling and repainting need a
// handle. Record is only pressed or released here, never disabled.
void CWindowToolBarDlg::SetButtonStates(int talk, int record, int face)
{
    const tagWndToolBarLook look = WndToolBarLook(talk, record, face);
    CxSkinButton& recordButton = Button(IDC_WNDBAR_RECORD);
    CxSkinButton& talkButton = Button(IDC_WNDBAR_TALK);
    CxSkinButton& faceButton = Button(IDC_WNDBAR_FACE);
    for (CxSkinButton* button : {&talkButton, &recordButton, &faceButton}) {
        button->m_bChecked = FALSE;
        if (button->GetSafeHwnd())
            button->Invalidate(TRUE);
    }
    if (talkButton.GetSafeHwnd())
        talkButton.EnableWindow(look.talkEnabled ? TRUE : FALSE);
    if (faceButton.GetSafeHwnd())
        faceButton.EnableWindow(look.faceEnabled ? TRUE : FALSE);
    recordButton.m_bChecked = look.recordPressed ? TRUE : FALSE;
    talkButton.m_bChecked = look.talkPressed ? TRUE : FALSE;
    faceButton.m_bChecked = look.facePressed ? TRUE : FALSE;
    for (CxSkinButton* button : {&talkButton, &recordButton, &faceButton})
        if (button->GetSafeHwnd())
            button->Invalidate(TRUE);
}

void CWindowToolBarDlg::EnablePlayback(bool enabled)
{
    CxSkinButton& button = Button(IDC_WNDBAR_PB);
    // Acts only on a change, so repeated calls with the same value do not repaint the button.
    if (button.GetSafeHwnd() && (button.IsWindowEnabled() != 0) != enabled) {
        button.EnableWindow(enabled ? TRUE : FALSE);
        button.Invalidate(TRUE);
    }
}

void CWindowToolBarDlg::OnRecord()
{
    if (CManageDlg* panel = Panel())
        panel->OnRecord();
}

void CWindowToolBarDlg::OnPicture()
{
    if (CManageDlg* panel = Panel())
        panel->OnCatchPicture();
}

void CWindowToolBarDlg::OnColor()
{
    if (CManageDlg* panel = Panel())
        panel->OnColor();
}

void CWindowToolBarDlg::OnTalk()
{
    if (CManageDlg* panel = Panel())
        panel->OnVoiceTalkCommand();
}

void CWindowToolBarDlg::OnPlayback()
{
    if (CManageDlg* panel = Panel())
        panel->OnPlaybackFromWnd();
}

void CWindowToolBarDlg::OnFace()
{
    // Passes the button's checked flag as it stands at the click; SetButtonStates is what sets
    // that flag in this class.
    if (CManageDlg* panel = Panel())
        panel->SendFaceDetect(Button(IDC_WNDBAR_FACE).m_bChecked ? 1 : 0);
}
