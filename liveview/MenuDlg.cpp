/*
 * Runs the window menu: a main popup, four cascades beside it, and the skinned buttons on both.
 * Buttons pass their mouse moves up to the menu, where TrackHover decides which cascade to show. A
 * click on an item in either place ends in RunItem, which hides everything and sends the matching
 * command to the manage panel. The windows are created hidden once and then only shown and hidden,
 * and the activation handlers close the menu when focus leaves it. CreateHidden has to come before
 * ShowAt, and a program folder override before CreateHidden, since the skins load during creation.
 */
#include "liveview/MenuDlg.h"

#include "core/context/CommonData.h"
#include "core/context/ModulePath.h"
#include "core/language/InitLanguage.h"
#include "liveview/ManageDlg.h"
#include "platform/win/Dc.h"
#include "platform/win/SysMetrics.h"
#include "toolkit/SkinImageCache.h"
#include "toolkit/SkinPaint.h"

#include <algorithm>

namespace {

constexpr COLORREF kItemText = RGB(255, 255, 255);
constexpr int kTextLeft = 45;

// Each row is the id, the button's name in the skin file and the language key of its caption. The
// first row has no key because SetTitle supplies its text at run time.
const std::vector<tagMenuItem> kMainItems = {
    {IDC_MENU_WINDOW, L"Window", nullptr},      {IDC_MENU_TALK, L"Talk", L"VoiceTalk"},
    {IDC_MENU_PIC, L"Pic", L"CatchPIC"},        {IDC_MENU_RECORD, L"Record", L"Record"},
    {IDC_MENU_OUT, L"Out", L"Output"},          {IDC_MENU_SAVE, L"Save", L"Saveto..."},
    {IDC_MENU_ORIENT, L"Orient", L"SwitchTo"},  {IDC_MENU_WALL, L"Wall", L"TvWall"},
    {IDC_MENU_CLOSE, L"Close", L"CloseCurrentWnd"},
};

// The "selected" buttons: id, pictures, place.
struct tagSelectedButton
{
    UINT id;
    const wchar_t* pictures[4];  // normal, pressed, hover, disabled
    RECT rect;
    const wchar_t* textKey;
};
// CreateSelectedButton picks rows by position: 0 for talk, 1 for record, 2 for audio. Reordering
// them gives the buttons the wrong id, pictures and place.
const tagSelectedButton kSelectedButtons[] = {
    {IDC_MENU_TALK_SEL,
     {L"menutalkSel_normal.bmp", L"menutalkSel_down.bmp", L"menutalkSel_over.bmp", L"menutalkSel_disable.bmp"},
     {3, 40, 132, 61},
     L"VoiceTalk"},
    {IDC_MENU_RECORD_SEL,
     {L"menurecordSel_normal.bmp", L"menurecordSel_down.bmp", L"menurecordSel_over.bmp",
      L"menurecordSel_disable.bmp"},
     {3, 84, 132, 105},
     L"Record"},
    {IDC_MENU_AUDIO_SEL,
     {L"menuaudioSel_normal.bmp", L"menuaudioSel_down.bmp", L"menuaudioSel_over.bmp", L"menuaudioSel_disable.bmp"},
     {3, 10, 172, 31},
     L"Audio"},
};

// The panel's window command of an item; 0 for items without one.
UINT PanelCommand(UINT item)
{
    // A plain item and its "selected" twin give the same command, so the panel need not know which
    // of the two was clicked. The last group has no separate window command; the item's own id is
    // sent.
    switch (item) {
    case IDC_MENU_TALK:
    case IDC_MENU_TALK_SEL:
        return ID_WND_VOICE_TALK;
    case IDC_MENU_PIC:
        return ID_WND_CATCH_PIC;
    case IDC_MENU_RECORD:
    case IDC_MENU_RECORD_SEL:
        return ID_WND_RECORD;
    case IDC_MENU_CLOSE:
        return ID_WND_CLOSE;
    case IDC_MENU_AUDIO:
    case IDC_MENU_AUDIO_SEL:
        return ID_WND_AUDIO;
    case IDC_MENU_COLOR:
        return ID_WND_COLOR;
    case IDC_MENU_TASK:
        return ID_WND_SAVE_TO_TASK;
    case IDC_MENU_FAV:
    case IDC_MENU_SEND_PB:
    case IDC_MENU_EMAP:
        return item;
    default:
        return 0;
    }
}

CString& ProgramFolderOverride()
{
    // A function-local static is built on first use, so the override can be set at any point in
    // start-up. An empty string means the folder of the running module.
    static CString folder;
    return folder;
}

CString ProgramFolder()
{
    return ProgramFolderOverride().IsEmpty() ? GetModulePathInfo(nullptr).folder : ProgramFolderOverride();
}

CManageDlg* Panel()
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? dynamic_cast<CManageDlg*>(context->GetWindow(SLOT_MANAGE)) : nullptr;
}

} // namespace

// ---- CMenuButton ----

BEGIN_MESSAGE_MAP(CMenuButton, CxSkinButton)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CMenuButton::Forward(UINT message, UINT nFlags, CPoint point)
{
    // Mouse messages go to the button under the pointer, so without this the menu would miss moves
    // over its own items. The point is converted through screen coordinates: in a button placed at
    // (3, 40) of the parent's client area, (10, 5) becomes (13, 45). SendMessage is synchronous,
    // so the parent has reacted before the button handles the message itself.
    CWnd* parent = GetParent();
    if (!parent)
        return;
    CPoint there = point;
    ClientToScreen(&there);
    parent->ScreenToClient(&there);
    parent->SendMessage(message, nFlags, MAKELPARAM(there.x, there.y));
}

void CMenuButton::OnMouseMove(UINT nFlags, CPoint point)
{
    Forward(WM_MOUSEMOVE, nFlags, point);
    CxSkinButton::OnMouseMove(nFlags, point);
}

void CMenuButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    Forward(WM_LBUTTONDOWN, nFlags, point);
    CxSkinButton::OnLButtonDown(nFlags, point);
}

void CMenuButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // The caption is emptied while the base class draws, so it paints the pictures without text of
    // its own; the text is then drawn below, left-aligned. It must be put back, or the next paint
    // would have nothing to write.
    const CString text = m_strCaption;
    m_strCaption.Empty();
    CxSkinButton::DrawItem(lpDrawItemStruct);
    m_strCaption = text;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect rect(lpDrawItemStruct->rcItem);
    // The DC belongs to the caller, so font, colours and alignment are restored after drawing.
    const int saved = pDC->SaveDC();
    pDC->SetBkMode(TRANSPARENT);
    pDC->SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics{};
    pDC->GetTextMetrics(&metrics);
    pDC->SetTextAlign(TA_LEFT);
    pDC->SetTextColor(IsWindowEnabled() ? kItemText : ::GetSysColor(COLOR_GRAYTEXT));
    // Captions start 45 pixels from the left edge and are centred vertically: in a button 21 high
    // with a 13 pixel font the text begins 4 pixels down. ETO_CLIPPED cuts a long caption at the
    // button's edge.
    pDC->ExtTextOut(rect.left + kTextLeft, rect.top + (rect.Height() - metrics.tmHeight) / 2, ETO_CLIPPED, &rect,
                    text, nullptr);
    pDC->RestoreDC(saved);
}

void CreateSelectedButton(CWnd* parent, CMenuButton& button, int entry)
{
    const tagSelectedButton& row = kSelectedButtons[entry];
    SkinImageCache& cache = SkinImageCache::Instance();
    // Made without WS_VISIBLE, so the button stays hidden until ShowItem shows it. BS_OWNERDRAW is
    // what brings painting to DrawItem.
    button.Create(L"", WS_CHILD | BS_OWNERDRAW, row.rect, parent, row.id);
    button.SetSkin(cache.Find(row.pictures[0]), cache.Find(row.pictures[1]), cache.Find(row.pictures[2]),
                   cache.Find(row.pictures[3]));
    button.SetText(LangText(row.textKey));
    button.m_clrCaption = kItemText;
}

// ---- CMenuBmp ----

void CMenuBmp::LoadControls()
{
    const CString ini = GetIniPath();
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        // Items and buttons are parallel: button i belongs to item i, which Find relies on.
        CreateSkinButton(m_Items[i].skinName, L"MainButtons", ini, &m_Buttons[i], m_Items[i].id);
        if (m_Items[i].textKey)
            m_Buttons[i].SetText(LangText(m_Items[i].textKey));
        m_Buttons[i].m_clrCaption = kItemText;
    }
}

CMenuButton* CMenuBmp::Find(UINT id)
{
    for (std::size_t i = 0; i < m_Items.size(); ++i)
        if (m_Items[i].id == id)
            return &m_Buttons[i];
    return nullptr;
}

// ---- CMenuPopupDlg ----

BEGIN_MESSAGE_MAP(CMenuPopupDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ACTIVATE()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CMenuPopupDlg::CMenuPopupDlg(CMenuDlg* menu, UINT templateId, const wchar_t* skinFile, std::vector<tagMenuItem> items,
                             SIZE size)
    : CDialog(templateId, nullptr), m_pMenu(menu), m_nTemplate(templateId), m_szSkinFile(skinFile),
      m_Skin(std::move(items)), m_size(size), m_brush(RGB(255, 255, 255))
{
}

CMenuPopupDlg::~CMenuPopupDlg()
{
    // Destroyed here, while the skin and buttons still exist, because the window's children are
    // those members.
    DestroyWindow();
}

BOOL CMenuPopupDlg::CreateHidden(CWnd* pParent)
{
    return Create(m_nTemplate, pParent);
}

BOOL CMenuPopupDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    // A cascade never takes the activation, even where a window manager
    // focuses every window it maps: the menu stays active under it, so going
    // onto a cascade does not close the menu.
    ModifyStyleEx(0, WS_EX_NOACTIVATE);
    m_Skin.Init(this, m_szSkinFile, L"Interface", ProgramFolder(), 0);
    // Only the Out cascade carries the "selected" audio button; FindItem later reaches it by its
    // control id.
    if (m_nTemplate == IDD_MENU_OUT) {
        CreateSelectedButton(this, m_AudioSel, 2);
    }
    // A skin drawn wider than the cascade (for longer translations) widens it,
    // so its items are not cut.
    const SIZE skin = m_Skin.GetMainWindowSize();
    // Each side grows on its own: a 150 x 60 skin in a 136 x 68 cascade gives 150 x 68.
    m_size.cx = std::max(m_size.cx, skin.cx);
    m_size.cy = std::max(m_size.cy, skin.cy);
    SetWindowPos(nullptr, 0, 0, m_size.cx, m_size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

BOOL CMenuPopupDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // The test depends on the numeric order of the resource ids: a new cascade item must lie
    // between these two, or its click never reaches RunItem.
    if (id >= IDC_MENU_AUDIO && id <= IDC_MENU_SYN) {
        m_pMenu->RunItem(id);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CMenuPopupDlg::OnCancel()
{
    // Cancelling a cascade closes the whole menu. The windows are only hidden, so they can be
    // shown again.
    m_pMenu->HideAll();
}

void CMenuPopupDlg::OnPaint()
{
    CPaintDC dc(this);
    m_Skin.PaintBackground(&dc);
}

// A cascade going inactive hides itself, and the whole menu unless the
// menu or another cascade takes over.
void CMenuPopupDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CDialog::OnActivate(nState, pWndOther, bMinimized);
    if (nState != WA_INACTIVE)
        return;
    ShowWindow(SW_HIDE);
    if (!m_pMenu->OwnsWindow(pWndOther))
        m_pMenu->HideAll();
}

HBRUSH CMenuPopupDlg::OnCtlColor(CDC*, CWnd*, UINT)
{
    // The brush stays owned by the dialog, which has to outlive its use by the controls; the
    // handle is not created per call.
    return static_cast<HBRUSH>(m_brush);
}

// ---- CMenuDlg ----

BEGIN_MESSAGE_MAP(CMenuDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_ACTIVATE()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CMenuDlg::CMenuDlg() : CDialog(IDD, nullptr), m_Skin(kMainItems), m_brush(RGB(255, 255, 255))
{
    // Only the objects are made here; their windows follow in OnInitDialog. Every slot must be
    // filled, because the loops over m_Cascades dereference each entry without a test.
    m_Cascades[MENU_CASCADE_OUT] = std::make_unique<CMenuPopupDlg>(
        this, IDD_MENU_OUT, L"/Interface/MenuOut_config.ini",
        std::vector<tagMenuItem>{{IDC_MENU_AUDIO, L"Audio", L"Audio"}, {IDC_MENU_COLOR, L"Color", L"Colour"}},
        SIZE{136, 68});
    m_Cascades[MENU_CASCADE_SAVE] = std::make_unique<CMenuPopupDlg>(
        this, IDD_MENU_SAVE, L"/Interface/MenuSave_config.ini",
        std::vector<tagMenuItem>{{IDC_MENU_TASK, L"Task", L"Mission"}, {IDC_MENU_FAV, L"Fav", L"Favorite"}},
        SIZE{136, 68});
    m_Cascades[MENU_CASCADE_ORIENT] = std::make_unique<CMenuPopupDlg>(
        this, IDD_MENU_LOCATE, L"/Interface/MenuLocate_config.ini",
        std::vector<tagMenuItem>{{IDC_MENU_PLAY_PB, L"PlayPb", L"PbNow"},
                                 {IDC_MENU_SEND_PB, L"SendPb", L"SendPb"},
                                 {IDC_MENU_EMAP, L"Emap", L"MapPos"}},
        SIZE{136, 100});
    m_Cascades[MENU_CASCADE_WALL] = std::make_unique<CMenuPopupDlg>(
        this, IDD_MENU_TV_WALL, L"/Interface/MenuTvWall_config.ini",
        std::vector<tagMenuItem>{{IDC_MENU_VMS, L"Vms", L"SendVideo"}, {IDC_MENU_SYN, L"Syn", L"SynCancel"}},
        SIZE{136, 68});
}

CMenuDlg::~CMenuDlg()
{
    // The cascades were created with this window as parent, so they are taken down before it.
    for (auto& cascade : m_Cascades)
        cascade->DestroyWindow();
    DestroyWindow();
}

void CMenuDlg::SetProgramFolder(const CString& folder)
{
    ProgramFolderOverride() = folder;
}

BOOL CMenuDlg::CreateHidden(CWnd* pParent)
{
    // Repeated calls are harmless: an existing window counts as success and is not created again.
    return GetSafeHwnd() || Create(IDD, pParent);
}

BOOL CMenuDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    m_Skin.Init(this, L"/Interface/ManageMenu_config.ini", L"Interface", ProgramFolder(), 0);
    CreateSelectedButton(this, m_TalkSel, 0);
    CreateSelectedButton(this, m_RecordSel, 1);
    // The cascades must have their windows before the EnableItem calls below, because EnableItem
    // passes over an item without a window and the "SendVideo" item sits in a cascade.
    for (auto& cascade : m_Cascades)
        cascade->CreateHidden(this);
    // The Wall item and its "SendVideo" are made disabled; nothing enables them.
    EnableItem(IDC_MENU_WALL, false);
    EnableItem(IDC_MENU_VMS, false);
    return TRUE;
}

CWnd* CMenuDlg::FindItem(UINT id)
{
    if (CWnd* item = m_Skin.Find(id))
        return item;
    if (id == IDC_MENU_TALK_SEL)
        return &m_TalkSel;
    if (id == IDC_MENU_RECORD_SEL)
        return &m_RecordSel;
    // Ids missing from the main menu are sought in the cascades, so callers can address an item
    // without knowing which popup holds it.
    for (auto& cascade : m_Cascades) {
        if (CWnd* item = cascade->Skin().Find(id))
            return item;
        if (id == IDC_MENU_AUDIO_SEL && cascade->GetSafeHwnd())
            if (CWnd* item = cascade->GetDlgItem(id))
                return item;
    }
    return nullptr;
}

void CMenuDlg::SetTitle(const CString& text)
{
    if (CMenuButton* title = m_Skin.Find(IDC_MENU_WINDOW)) {
        title->SetText(text);
        if (title->GetSafeHwnd())
            title->Invalidate();
    }
}

void CMenuDlg::EnableItem(UINT id, bool enable)
{
    if (CWnd* item = FindItem(id); item && item->GetSafeHwnd())
        item->EnableWindow(enable ? TRUE : FALSE);
}

void CMenuDlg::ShowItem(UINT id, bool show)
{
    if (CWnd* item = FindItem(id); item && item->GetSafeHwnd())
        item->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

bool CMenuDlg::IsItemEnabled(UINT id)
{
    CWnd* item = FindItem(id);
    return item && item->GetSafeHwnd() && item->IsWindowEnabled();
}

bool CMenuDlg::IsItemShown(UINT id)
{
    CWnd* item = FindItem(id);
    // Reads the item's own style bit. IsWindowVisible would also depend on the parent and report
    // false for each item while the menu is hidden.
    return item && item->GetSafeHwnd() && (item->GetStyle() & WS_VISIBLE) != 0;
}

void CMenuDlg::EnableStreamItems(bool enable)
{
    // Save, Wall and Close are left as they are.
    for (UINT id : {IDC_MENU_TALK, IDC_MENU_PIC, IDC_MENU_RECORD, IDC_MENU_OUT, IDC_MENU_ORIENT})
        EnableItem(id, enable);
}

void CMenuDlg::ShowAt(POINT corner, SIZE size)
{
    // The menu is activated on purpose: it closes itself on losing the activation, so it must hold
    // it first.
    SetWindowPos(&CWnd::wndTopMost, corner.x, corner.y, size.cx, size.cy, SWP_SHOWWINDOW);
    SetActiveWindow();
}

void CMenuDlg::HideAll()
{
    for (auto& cascade : m_Cascades)
        if (cascade->GetSafeHwnd())
            cascade->ShowWindow(SW_HIDE);
    if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
}

bool CMenuDlg::OwnsWindow(CWnd* window)
{
    // Windows passes null when the activation goes to another application's window; that counts as
    // leaving the menu.
    if (!window)
        return false;
    if (window->GetSafeHwnd() == GetSafeHwnd())
        return true;
    for (auto& cascade : m_Cascades)
        if (window->GetSafeHwnd() == cascade->GetSafeHwnd())
            return true;
    return false;
}

void CMenuDlg::RunItem(UINT id)
{
    // Hidden first, because SendMessage returns only when the panel has finished the command and
    // the topmost menu would otherwise stay on screen meanwhile.
    HideAll();
    CManageDlg* panel = Panel();
    if (!panel)
        return;
    // Handled by a direct call, as PanelCommand has no command for this item.
    if (id == IDC_MENU_SYN) {
        panel->SetTvWallTargets(-1, -1, {});
        return;
    }
    // An id that maps to 0 sends nothing, so the click just closes the menu.
    if (const UINT command = PanelCommand(id))
        panel->SendMessage(WM_COMMAND, command);
}

BOOL CMenuDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Clicks on the title and on the items that open cascades are swallowed. This test comes first
    // so that such an id cannot fall into the wider range below and close the menu.
    if (id == IDC_MENU_WINDOW || (id >= IDC_MENU_OUT && id <= IDC_MENU_WALL))
        return TRUE;
    if (id >= IDC_MENU_TALK && id <= IDC_MENU_CLOSE) {
        RunItem(id);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CMenuDlg::TrackHover(CPoint point)
{
    // An item without a window keeps an empty rectangle and counts as disabled.
    RECT items[kMenuCascadeCount] = {};
    bool enabled[kMenuCascadeCount] = {};
    // The order must match the MENU_CASCADE_ indexes, since position i here also selects
    // m_Cascades[i].
    const UINT ids[kMenuCascadeCount] = {IDC_MENU_OUT, IDC_MENU_SAVE, IDC_MENU_ORIENT, IDC_MENU_WALL};
    for (int i = 0; i < kMenuCascadeCount; ++i) {
        CWnd* item = FindItem(ids[i]);
        if (!item || !item->GetSafeHwnd())
            continue;
        CRect rect;
        item->GetWindowRect(&rect);
        // The point arrives in client coordinates, so the rectangles are brought into the same
        // system.
        ScreenToClient(&rect);
        items[i] = rect;
        enabled[i] = item->IsWindowEnabled() != FALSE;
    }
    const tagMenuHover hover = MenuHover(point, items, enabled);
    if (hover.action == tagMenuHover::Keep)
        return;
    // Any action other than Keep hides the cascades that are not chosen, so at most one stays
    // open.
    for (int i = 0; i < kMenuCascadeCount; ++i) {
        CMenuPopupDlg& cascade = *m_Cascades[static_cast<std::size_t>(i)];
        if (!cascade.GetSafeHwnd())
            continue;
        if (hover.action == tagMenuHover::ShowOne && hover.cascade == i) {
            // The cascade opens at the item's top right corner. With the client origin at (500,
            // 300), an item ending at x 132 with its top at 62 puts it at (632, 362).
            // SWP_NOACTIVATE leaves the menu active.
            CPoint corner(items[i].right, items[i].top);
            ClientToScreen(&corner);
            const SIZE size = cascade.GetShownSize();
            cascade.SetWindowPos(&CWnd::wndTopMost, corner.x, corner.y, size.cx, size.cy,
                                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
        } else {
            cascade.ShowWindow(SW_HIDE);
        }
    }
}

void CMenuDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    // Reached both by moves over the menu's bare area and by those its buttons forward.
    TrackHover(point);
    CDialog::OnMouseMove(nFlags, point);
}

void CMenuDlg::OnPaint()
{
    CPaintDC dc(this);
    m_Skin.PaintBackground(&dc);
}

// Going inactive to anything but a cascade hides the menu.
void CMenuDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CDialog::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE && !OwnsWindow(pWndOther))
        HideAll();
}

HBRUSH CMenuDlg::OnCtlColor(CDC*, CWnd*, UINT)
{
    return static_cast<HBRUSH>(m_brush);
}
