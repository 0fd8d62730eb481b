/*
 * Sets up the panel window, draws it and switches its looks and pages. Two skins, docked and
 * full-screen, live side by side with their own buttons, while one set of page buttons and combos
 * is shared and moved between them. OnInitDialog loads the skins, then creates the page controls,
 * then lays them out; LayoutPageControls ends in ShowPage, which picks the controls of the current
 * page. m_bFullScreenLook decides which skin gives the region, the size and the background,
 * m_nPage which page controls show, and m_bControlsEnabled whether the controls accept input.
 * Closing merely hides the window, so its state survives until OnDestroy.
 */
#include "liveview/PTZControlDlg.h"

#include "core/context/CommonData.h"
#include "core/context/ModulePath.h"
#include "core/context/SkinColors.h"
#include "core/roles/BottomToolTargets.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "liveview/CuriseDlg.h"
#include "liveview/ManageDlg.h"
#include "liveview/SetPreset.h"
#include "platform/win/Dc.h"
#include "platform/win/FrameWnd.h"
#include "platform/win/FileApi.h"
#include "platform/win/View.h"
#include "platform/win/WinApp.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/SkinColorLoaders.h"
#include "toolkit/SkinImageCache.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPTZControlDlg, CDialog)

namespace {

// Empty means no override. Files() reads it through ProgramFolder on each call, but the skins take
// the folder once, in OnInitDialog.
CString g_programFolder;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr const wchar_t* kColorSection = L"MainWindow";

// The page buttons of the fixed control table, in its order, and their captions.
struct tagPageButton
{
    UINT id;
    const wchar_t* caption;
};
// The position in this table is also the index into m_pageButtons, so PageButton,
// CreatePageControls and LayoutPageControls all depend on the same order. Captions are keys passed
// through LangText, not the final text.
constexpr std::array<tagPageButton, CPTZControlDlg::kPageButtonCount> kPageButtons = {{
    {IDC_PTZ_GOTO_PRESET, L"Move to"},
    {IDC_PTZ_SET_PRESET, L"Set"},
    {IDC_PTZ_CRUISE_RUN, L"Start"},
    {IDC_PTZ_SET_CRUISE, L"Set"},
    {IDC_PTZ_LIGHT_ON, L"OpenLight"},
    {IDC_PTZ_LIGHT_OFF, L"CloseLight"},
    {IDC_PTZ_AUX1_ON, L"AUX1"},
    {IDC_PTZ_AUX1_OFF, L"CloseAUX1"},
    {IDC_PTZ_AUX2_ON, L"AUX2"},
    {IDC_PTZ_AUX2_OFF, L"CloseAUX2"},
    {IDC_PTZ_SCAN_AUTO, L"AutoTour"},
    {IDC_PTZ_SCAN_LINE, L"LineScan"},
    {IDC_PTZ_SCAN_DESIGN, L"DesignScan"},
}};

// Picture names of the shared cache: button normal, down, over, disabled; combo normal, over.
constexpr std::array<const wchar_t*, 6> kPagePictures = {L"PTZan_normal.bmp", L"PTZan_down.bmp",
                                                         L"PTZan_over.bmp",   L"PTZan_disable.bmp",
                                                         L"PTZcom_normal.bmp", L"PTZcom_over.bmp"};
constexpr RECT kButtonCut = {2, 1, 62, 22};
constexpr RECT kComboCut = {6, 3, 163, 22};

// The program folder, or the one a test set; ends with the separator.
CString ProgramFolder()
{
    // The first non-empty source wins: the override, then the shared context if it exists, then
    // the folder of the running module. A folder such as "D:/App" comes back as "D:/App/", so
    // callers can append a relative path directly.
    CString folder = g_programFolder;
    if (folder.IsEmpty())
        if (CCommonData* context = CCommonData::PeekInstance())
            folder = context->m_programFolder;
    if (folder.IsEmpty())
        folder = GetModulePathInfo(AfxGetInstanceHandle()).folder;
    if (folder.Right(1) != L"/")
        folder += L"/";
    return folder;
}

// MoveWindow takes a size, not a corner: {10, 20, 70, 41} becomes position 10, 20 with width 60
// and height 21. A control without a window is skipped, which lets layout run before creation.
void Place(CWnd& wnd, const RECT& r)
{
    if (wnd.GetSafeHwnd())
        wnd.MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

} // namespace

// The two ON_COMMAND_RANGE entries need the resource ids between their ends to be consecutive and
// free of other commands. OnPageTab also derives the page number from the id's distance to
// IDC_PTZ_TAB_PRESET.
BEGIN_MESSAGE_MAP(CPTZControlDlg, CDialog)
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_SHOWWINDOW()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOVE()
    ON_WM_CLOSE()
    ON_BN_CLICKED(IDC_PTZ_SIMULATE, &CPTZControlDlg::OnSimulate)
    ON_BN_CLICKED(IDC_PTZ_POSITION, &CPTZControlDlg::OnPositioning)
    ON_BN_CLICKED(IDC_PTZ_TOGGLE_SIZE, &CPTZControlDlg::OnToggleSize)
    ON_BN_CLICKED(IDC_PTZ_GOTO_PRESET, &CPTZControlDlg::OnGoToPreset)
    ON_BN_CLICKED(IDC_PTZ_SET_PRESET, &CPTZControlDlg::OnSetPreset)
    ON_BN_CLICKED(IDC_PTZ_CRUISE_RUN, &CPTZControlDlg::OnStartStopCruise)
    ON_BN_CLICKED(IDC_PTZ_SET_CRUISE, &CPTZControlDlg::OnEditCruise)
    ON_CBN_SELCHANGE(IDC_PTZ_CRUISE_COMBO, &CPTZControlDlg::OnCruiseSelChange)
    ON_WM_TIMER()
    ON_COMMAND_RANGE(IDC_PTZ_LIGHT_ON, IDC_PTZ_AUX2_OFF, &CPTZControlDlg::OnOutput)
    ON_BN_CLICKED(IDC_PTZ_CLOSE, &CPTZControlDlg::OnClosePanel)
    ON_COMMAND_RANGE(IDC_PTZ_TAB_PRESET, IDC_PTZ_TAB_AUX, &CPTZControlDlg::OnPageTab)
    ON_MESSAGE(WM_SKINSLIDER_POS, &CPTZControlDlg::OnSpeedChanged)
END_MESSAGE_MAP()

CPTZControlDlg::CPTZControlDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

// Defined here and not in the header, because the unique_ptr members hold editor classes the
// header only forward-declares; deleting them needs the complete types included above.
CPTZControlDlg::~CPTZControlDlg() = default;

void CPTZControlDlg::SetProgramFolder(const CString& folder)
{
    g_programFolder = folder;
}

// Built anew on each call, so a changed login or program folder takes effect at the next file
// access. If the application object does not offer IBottomToolApp, server and user stay empty.
CPtzFiles CPTZControlDlg::Files() const
{
    CString server;
    CString user;
    if (auto* app = dynamic_cast<IBottomToolApp*>(AfxGetApp())) {
        server = app->GetLoginServer();
        user = app->GetLoginUser();
    }
    return CPtzFiles(kavo::NativePath(ProgramFolder()), server, user);
}

// The order matters: the skins must be loaded before ApplyRegion can take a shape from one, and
// the page controls must exist before they are placed and enabled or disabled. The panel starts
// docked, on page 0, with its controls disabled and no channel shown.
BOOL CPTZControlDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_PTZ_CONTROL, this);
    const CString folder = ProgramFolder();
    m_skinFull.Init(this, L"Interface/Ptz_config.ini", L"Interface", folder, 0);
    m_skinDocked.Init(this, L"Interface/Manage_Ptz_config.ini", L"Interface", folder, 0);
    ApplyRegion();
    for (CPTZControlBackBmp* skin : {&m_skinDocked, &m_skinFull}) {
        const auto buttons = skin->PtzButtons();
        // Turns the button's index into its command: 0 to 7 become 1 to 8, while index 8 becomes
        // 15 and index 9 becomes 16. Reordering PtzButtons() would therefore change what the
        // buttons send.
        for (std::size_t i = 0; i < buttons.size(); ++i)
            buttons[i]->SetOwnerCommand(this, i < 8 ? static_cast<int>(i) + 1 : static_cast<int>(i) + 7);
    }
    CreatePageControls();
    CreateEditors();
    tagSkinColor color;
    m_hBrush = LoadBkBrush(kColorSection, L"PTZControlComboxListBK", color);
    Files().EnsureFolder();
    m_nPage = 0;
    m_bFullScreenLook = 0;
    m_bControlsEnabled = 0;
    m_shownKey.reset();
    LayoutPageControls();
    UpdateControlStates();
    return TRUE;
}

void CPTZControlDlg::OnDestroy()
{
    // Tours are stopped first, while the window and its timers still exist. The editor objects
    // outlive their windows here and are freed with the panel object.
    StopAllCruises();
    for (CDialog* editor : {static_cast<CDialog*>(m_pSetPreset.get()), static_cast<CDialog*>(m_pCuriseDlg.get())})
        if (editor && editor->GetSafeHwnd())
            editor->DestroyWindow();
    // The slot is cleared only if it still points to this panel, so another window registered
    // there meanwhile keeps its entry.
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(SLOT_PTZ_CONTROL) == this)
        context->SetWindow(SLOT_PTZ_CONTROL, nullptr);
    CDialog::OnDestroy();
}

void CPTZControlDlg::CreatePageControls()
{
    SkinImageCache& cache = SkinImageCache::Instance();
    for (std::size_t i = 0; i < kPagePictures.size(); ++i) {
        // Entries 0 to 3 are button pictures and 4 and 5 combo pictures, each group with its own
        // cut. A picture the cache does not find leaves its bitmap empty and the loop goes on.
        const RECT cut = i < 4 ? kButtonCut : kComboCut;
        if (HBITMAP picture = cache.Find(kPagePictures[i]))
            CopyBitmapRect(picture, &m_pagePictures[i], cut.left, cut.top, cut.right, cut.bottom);
    }
    for (std::size_t i = 0; i < kPageButtons.size(); ++i) {
        CxSkinButton& button = m_pageButtons[i];
        // Created at the docked position; LayoutPageControls moves the buttons later when the look
        // changes. The empty window text is deliberate in effect: the visible caption comes from
        // m_strCaption.
        button.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, PtzPageControlRect(kPageButtons[i].id, false), this,
                      kPageButtons[i].id);
        button.SetSkin(m_pagePictures[0], m_pagePictures[1], m_pagePictures[2], m_pagePictures[3]);
        button.m_strCaption = LangText(kPageButtons[i].caption);
        button.m_clrCaption = kWhite;
    }
    for (CSkinCbx* combo : {&m_cbxPreset, &m_cbxCruise}) {
        const UINT id = combo == &m_cbxPreset ? IDC_PTZ_PRESET_COMBO : IDC_PTZ_CRUISE_COMBO;
        RECT rect = PtzPageControlRect(id, false);
        // The height given to a drop-down combo includes its opened list, so 50 pixels are added
        // for the list. LayoutPageControls adds the same amount; without it there, a move would
        // shrink the list.
        rect.bottom += 50;
        combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_HASSTRINGS, rect, this, id);
        combo->SetBitmaps(m_pagePictures[4], m_pagePictures[4], m_pagePictures[5], m_pagePictures[4]);
        tagSkinColor color;
        LoadComboBkColor(kColorSection, L"PTZControlComboxBK", color, combo);
        LoadComboTextColor(kColorSection, L"PTZControlComboxTextColor", color, combo);
    }
}

// An id outside the table yields the first button instead of failing, so callers must pass one of
// the ids in kPageButtons.
CxSkinButton& CPTZControlDlg::PageButton(UINT id)
{
    for (std::size_t i = 0; i < kPageButtons.size(); ++i)
        if (kPageButtons[i].id == id)
            return m_pageButtons[i];
    return m_pageButtons[0];
}

void CPTZControlDlg::ApplyRegion()
{
    // If the skin yields no mask region, the window keeps the shape it had.
    CPTZControlBackBmp& skin = m_bFullScreenLook ? m_skinFull : m_skinDocked;
    if (!skin.CreateMaskRegion(kMaskColor, &m_region))
        return;
    // The window owns the region it is given; the panel keeps its own.
    CRgn shape;
    // CopyRgn needs an existing destination region, hence the empty rectangle. Detach then gives
    // up the handle, because after SetWindowRgn the system owns it and the local destructor must
    // not delete it.
    shape.CreateRectRgn(0, 0, 0, 0);
    shape.CopyRgn(&m_region);
    SetWindowRgn(HRGN(shape.Detach().Value()), TRUE);
}

void CPTZControlDlg::SetFullScreenLook(int flag)
{
    // Any non-zero flag counts as 1, so the comparison below recognises an unchanged look and
    // avoids a needless move and repaint.
    flag = flag ? 1 : 0;
    if (flag == m_bFullScreenLook)
        return;
    m_bFullScreenLook = flag;
    const SIZE size = (flag ? m_skinFull : m_skinDocked).GetMainWindowSize();
    CRect rect;
    GetWindowRect(&rect);
    // GetWindowRect gives screen coordinates, while MoveWindow on a child expects the parent's
    // client coordinates. Without the conversion the panel would jump by the parent's screen
    // offset.
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&rect);
    MoveWindow(rect.left, rect.top, size.cx, size.cy);
    ApplyRegion();
    LayoutPageControls();
    // The repaint does more than refresh the background: OnPaint is where the old skin's controls
    // are hidden and the new skin's shown.
    Invalidate(FALSE);
}

void CPTZControlDlg::LayoutPageControls()
{
    const bool full = m_bFullScreenLook != 0;
    for (std::size_t i = 0; i < kPageButtons.size(); ++i)
        Place(m_pageButtons[i], PtzPageControlRect(kPageButtons[i].id, full));
    for (CSkinCbx* combo : {&m_cbxPreset, &m_cbxCruise}) {
        RECT rect = PtzPageControlRect(combo == &m_cbxPreset ? IDC_PTZ_PRESET_COMBO : IDC_PTZ_CRUISE_COMBO, full);
        rect.bottom += 50;
        Place(*combo, rect);
    }
    ShowPage();
}

void CPTZControlDlg::ShowPage()
{
    // Both skins are updated, including the hidden one, so a later change of look already shows
    // the right tab as pressed.
    for (CPTZControlBackBmp* skin : {&m_skinDocked, &m_skinFull})
        for (int page = 0; page < 3; ++page) {
            CxSkinButton& tab = skin->Tab(page);
            tab.m_bChecked = page == m_nPage;
            // The pressed look marks the current tab; its caption stays white,
            // which reads on that blue as light blue did not.
            tab.m_clrCaption = kWhite;
            if (tab.GetSafeHwnd())
                tab.Invalidate(FALSE);
        }
    // Goes through the controls of every page and shows those on the current page's list, hiding
    // the rest. Controls not created yet are skipped.
    const std::vector<UINT> shown = PtzPageControls(m_nPage);
    for (UINT id : PtzAllPageControls())
        if (CWnd* control = GetDlgItem(static_cast<int>(id)))
            control->ShowWindow(std::find(shown.begin(), shown.end(), id) != shown.end() ? SW_SHOW : SW_HIDE);
}

void CPTZControlDlg::OnPageTab(UINT nID)
{
    const int page = static_cast<int>(nID - IDC_PTZ_TAB_PRESET);
    if (page == m_nPage)
        return;
    m_nPage = page;
    ShowPage();
}

void CPTZControlDlg::OnToggleSize()
{
    CRect rect;
    GetWindowRect(&rect);
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&rect);
    // Keeps the top left corner and sets a fixed width of 165; the new height is worked out from
    // the present one, so no separate flag records the toggle.
    MoveWindow(rect.left, rect.top, 165, PtzToggledHeight(rect.Height()));
}

// Every control of the page ranges follows the controls-enabled flag; the
// close button stays enabled.
void CPTZControlDlg::UpdateControlStates()
{
    // PreTranslateMessage calls this for every message it sees, so EnableWindow is called only
    // where the state differs. This avoids constant enable notifications and repaints.
    const BOOL enable = m_bControlsEnabled ? TRUE : FALSE;
    for (CPTZControlBackBmp* skin : {&m_skinDocked, &m_skinFull}) {
        CWnd* controls[] = {&skin->m_btnSimulate, &skin->m_btnPosition, &skin->m_slSpeed,     &skin->m_btnTabPreset,
                            &skin->m_btnTabCruise, &skin->m_btnTabAux};
        for (CWnd* control : controls)
            if (control->GetSafeHwnd() && control->IsWindowEnabled() != enable)
                control->EnableWindow(enable);
        for (CPtzButton* button : skin->PtzButtons())
            if (button->GetSafeHwnd() && button->IsWindowEnabled() != enable)
                button->EnableWindow(enable);
    }
    for (CxSkinButton& button : m_pageButtons)
        if (button.GetSafeHwnd() && button.IsWindowEnabled() != enable)
            button.EnableWindow(enable);
    for (CSkinCbx* combo : {&m_cbxPreset, &m_cbxCruise})
        if (combo->GetSafeHwnd() && combo->IsWindowEnabled() != enable)
            combo->EnableWindow(enable);
}

BOOL CPTZControlDlg::PreTranslateMessage(MSG* pMsg)
{
    // Any message reaching the panel closes the open right tool window, not just clicks.
    if (CManageDlg* manage = Manage(); manage && manage->m_pRightToolDlg && manage->m_pRightToolDlg->GetSafeHwnd() &&
                                       manage->m_pRightToolDlg->IsWindowVisible())
        manage->m_pRightToolDlg->ShowWindow(SW_HIDE);
    UpdateControlStates();
    // Escape and Return are consumed here, so the dialog's default key handling never sees them.
    // In the docked look Escape also asks the main frame's active view to restore itself; in the
    // full-screen look it does nothing more.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        if (!m_bFullScreenLook)
            if (CCommonData* context = CCommonData::PeekInstance())
                if (auto* frame = dynamic_cast<CFrameWnd*>(context->GetWindow(SLOT_MAIN_FRAME)))
                    if (CView* view = frame->GetActiveView())
                        view->SendMessage(WM_KAVO_RESTORE_VIEW, 0, 0);
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN)
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

// The bottom bar keeps the running task's rotation paused while the panel
// is shown.
void CPTZControlDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    if (!bShow)
        HideEditors();
    CCommonData* context = CCommonData::PeekInstance();
    CWnd* bar = context ? context->GetWindow(SLOT_BOTTOM_TOOL) : nullptr;
    if (bar && bar->GetSafeHwnd())
        bar->SendMessage(bShow ? WM_KAVO_BOTTOM_PTZ_NOTICE : WM_KAVO_PTZ_RELEASED,
                         static_cast<WPARAM>(GetSafeHwnd().Value()), 0);
}

void CPTZControlDlg::OnClosePanel()
{
    CCommonData* context = CCommonData::PeekInstance();
    CWnd* bar = context ? context->GetWindow(SLOT_BOTTOM_TOOL) : nullptr;
    if (bar && bar->GetSafeHwnd())
        bar->SendMessage(WM_KAVO_PTZ_RELEASED, static_cast<WPARAM>(GetSafeHwnd().Value()), 0);
    // Ends in OnClose, which hides the window without destroying it, so the panel can be shown
    // again with its state intact.
    SendMessage(WM_CLOSE, 0, 0);
}

void CPTZControlDlg::OnClose()
{
    ShowWindow(SW_HIDE);
}

void CPTZControlDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CManageDlg* manage = Manage();
    // In full screen the panel can be dragged by its background: the click is passed on as a press
    // on a title bar. That message carries screen coordinates, hence the conversion.
    if (manage && manage->IsFullScreen()) {
        CPoint screen = point;
        ClientToScreen(&screen);
        SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    }
    CDialog::OnLButtonDown(nFlags, point);
}

void CPTZControlDlg::OnMove(int, int)
{
    Invalidate(FALSE);
}

BOOL CPTZControlDlg::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, since OnPaint draws it; erasing first would flicker.
    return TRUE;
}

void CPTZControlDlg::OnPaint()
{
    CPaintDC dc(this);
    CPTZControlBackBmp& shown = m_bFullScreenLook ? m_skinFull : m_skinDocked;
    CPTZControlBackBmp& hidden = m_bFullScreenLook ? m_skinDocked : m_skinFull;
    // The other skin's controls go first, so that both sets are not visible together over the same
    // area.
    hidden.ShowControls(false);
    shown.ShowControls(true);
    shown.PaintBackground(&dc);
}

HBRUSH CPTZControlDlg::OnCtlColor(CDC* pDC, CWnd*, UINT)
{
    tagSkinColor color;
    LoadDCBkColor(kColorSection, L"PTZControlComboxBK", color, pDC);
    LoadDCTextColor(kColorSection, L"PTZControlComboxTextColor", color, pDC);
    // The brush belongs to the loader and is shared, so the panel must not delete it.
    return m_hBrush;
}
