/*
 * Runs the side panel that shows the device tree, the favourites or the history, one at a time,
 * under a skinned head with three tab buttons. OnInitDialog creates the controls and the two
 * panels and ends in ShowTab, which decides what is visible and keeps the mode in m_nTabMode.
 * LayoutControls places everything for a new height and calls ShowTab again. Messages about
 * reloads and device states arrive through the message map and fill or refresh the tree, partly by
 * way of the shared fill settings. Other windows are reached through the slot table, where this
 * panel and its two children must be cleared when it is destroyed.
 */
#include "organisation/tree/DeviceTreeDlg.h"

#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeEnv.h"
#include "organisation/tree/DeviceTreeFill.h"
#include "organisation/tree/DeviceTreeMenu.h"
#include "res/resource.h"
#include "platform/fenwa/Fenwa.h"
#include "platform/win/BenchMark.h"
#include "platform/win/Dc.h"
#include "platform/win/FrameWnd.h"
#include "platform/win/View.h"
#include "platform/win/Rgn.h"
#include "platform/win/WinGdi.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/EdgeRegion.h"
#include "toolkit/SkinImageCache.h"

IMPLEMENT_DYNAMIC(CDeviceTreeDlg, CDialog)

namespace {

constexpr int kPanelWidth = 167;
// The favourites and history panels lie under the head, this high until the first layout.
constexpr int kTabPanelTop = 34;
// Equals height + 466 in LayoutControls for a height of 58, the same height for which the search
// controls in the table below stand at 534.
constexpr int kTabPanelInitialHeight = 524;
// The favourites and history panels' own layout variant: the normal one.
constexpr int kTabPanelLayoutFlag = 0;
constexpr DWORD kSkinButtonStyle = 0x5000000B;

// The position in this list is the picture's index, used by the table below, OnPaint and
// SetPanelRegion: 0 is the head, 1 the middle, 2 the foot. The null entries hold their places, so
// removing them would shift the button pictures.
constexpr LPCTSTR kPictureNames[] = {
    L"DeviceTree_head.bmp",       L"DeviceTree_mid.bmp",      L"DeviceTree_bg.bmp", nullptr, nullptr, nullptr,
    nullptr,                      L"DeviceTreeHead_normal.bmp", L"DeviceTreeHead_down.bmp",
    L"DeviceTreeHead_over.bmp",   L"DeviceTree_normal.bmp",   L"DeviceTree_down.bmp", L"DeviceTree_over.bmp",
};

// The skinned controls: pictures (normal, pressed, hovered, disabled), the
// rectangle cut from each, the rectangle the control is created at.
struct tagSkinControl
{
    UINT id;
    int pictures[4];
    RECT cut;
    RECT at;
};

// The disabled state reuses the normal picture. The search box and its button are cut from the
// same pictures side by side. Their cut starts at 15, and LayoutControls puts them at height +
// 476, which is 15 below the foot's top at height + 461, so the pieces fit the background.
constexpr tagSkinControl kSkinControls[] = {
    {IDC_TREE_TAB_TREE, {7, 8, 9, 7}, {88, 6, 105, 22}, {88, 6, 105, 22}},
    {IDC_TREE_TAB_FAVORITE, {7, 8, 9, 7}, {114, 6, 130, 22}, {114, 6, 130, 22}},
    {IDC_TREE_TAB_HISTORY, {7, 8, 9, 7}, {140, 6, 157, 22}, {140, 6, 157, 22}},
    {IDC_TREE_SEARCH_BOX, {10, 11, 12, 10}, {2, 15, 144, 34}, {2, 534, 144, 553}},
    {IDC_TREE_SEARCH, {10, 11, 12, 10}, {146, 15, 166, 34}, {146, 534, 166, 553}},
};

} // namespace

// A handler is reached only through its entry here; without one the message goes on to the base
// class. The time and reboot commands each have two ids that end in one handler.
BEGIN_MESSAGE_MAP(CDeviceTreeDlg, CDialog)
    ON_MESSAGE(WM_KAVO_ORG_RELOADED, &CDeviceTreeDlg::OnFillTree)
    ON_MESSAGE(WM_KAVO_DEVICE_STATE, &CDeviceTreeDlg::OnRefreshDevice)
    ON_MESSAGE(WM_KAVO_DEVICE_UPDATED, &CDeviceTreeDlg::OnRefreshServer)
    ON_MESSAGE(WM_KAVO_ALL_DEVICE_STATES, &CDeviceTreeDlg::OnRefreshAllDevices)
    ON_MESSAGE(WM_KAVO_ALL_DEVICES_UPDATED, &CDeviceTreeDlg::OnRefreshAllServers)
    ON_MESSAGE(WM_KAVO_DEVICE_TIME_TOLD, &CDeviceTreeDlg::OnDeviceTimeTold)
    ON_NOTIFY(NM_DBLCLK, IDC_DEVICE_TREE, &CDeviceTreeDlg::OnTreeDblClk)
    ON_NOTIFY(TVN_BEGINDRAG, IDC_DEVICE_TREE, &CDeviceTreeDlg::OnTreeBeginDrag)
    ON_NOTIFY(TVN_ITEMEXPANDING, IDC_DEVICE_TREE, &CDeviceTreeDlg::OnTreeItemExpanding)
    ON_NOTIFY(NM_RCLICK, IDC_DEVICE_TREE, &CDeviceTreeDlg::OnTreeRClick)
    ON_NOTIFY(TVN_GETINFOTIP, IDC_DEVICE_TREE, &CDeviceTreeDlg::OnTreeGetInfoTip)
    ON_NOTIFY(NM_CLICK, IDC_DEVICE_TREE, &CDeviceTreeDlg::OnTreeClick)
    ON_NOTIFY(TCN_SELCHANGE, IDC_DEVICE_TREE_TAB, &CDeviceTreeDlg::OnTabSelChange)
    ON_BN_CLICKED(IDC_TREE_TAB_TREE, &CDeviceTreeDlg::OnTreeTab)
    ON_BN_CLICKED(IDC_TREE_TAB_FAVORITE, &CDeviceTreeDlg::OnFavoriteTab)
    ON_BN_CLICKED(IDC_TREE_TAB_HISTORY, &CDeviceTreeDlg::OnHistoryTab)
    ON_BN_CLICKED(IDC_TREE_SEARCH, &CDeviceTreeDlg::OnSearchButton)
    ON_CBN_DROPDOWN(IDC_TREE_SEARCH_BOX, &CDeviceTreeDlg::OnSearchDropDown)
    ON_COMMAND(ID_TREE_VOICE_TALK, &CDeviceTreeDlg::OnVoiceTalk)
    ON_COMMAND(ID_TREE_ADD_FAVORITE, &CDeviceTreeDlg::OnAddToFavorite)
    ON_COMMAND(ID_TREE_GO_PLAYBACK, &CDeviceTreeDlg::OnGoToPlayback)
    ON_COMMAND(ID_TREE_GO_EMAP, &CDeviceTreeDlg::OnGoToEMap)
    ON_COMMAND(ID_TREE_DEPART_TIME, &CDeviceTreeDlg::OnGetDeviceTime)
    ON_COMMAND(ID_TREE_IPC_TIME, &CDeviceTreeDlg::OnGetDeviceTime)
    ON_COMMAND(ID_TREE_DEPART_REBOOT, &CDeviceTreeDlg::OnRebootDevice)
    ON_COMMAND(ID_TREE_IPC_REBOOT, &CDeviceTreeDlg::OnRebootDevice)
    ON_COMMAND(ID_TREE_LOGIN, &CDeviceTreeDlg::OnLoginDevice)
    ON_COMMAND(ID_TREE_CONFIG, &CDeviceTreeDlg::OnRemoteConfig)
    ON_COMMAND(ID_TREE_PLAY_BY_SUB, &CDeviceTreeDlg::OnPlayBySub)
    ON_COMMAND(ID_TREE_STOP_OUTPUT, &CDeviceTreeDlg::OnStopServerOutput)
    ON_COMMAND(ID_TREE_NO_ACTION_1, &CDeviceTreeDlg::OnNoAction)
    ON_COMMAND(ID_TREE_NO_ACTION_2, &CDeviceTreeDlg::OnNoAction)
    ON_COMMAND(ID_TREE_NO_ACTION_3, &CDeviceTreeDlg::OnNoAction)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDeviceTreeDlg::CDeviceTreeDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    m_brushBack.CreateSolidBrush(RGB(52, 52, 52));
    // Borrowed from m_brushBack, which owns the brush. OnCtlColor later replaces the handle with
    // the skin's brush.
    m_hBackBrush = m_brushBack;
}

CDeviceTreeDlg::~CDeviceTreeDlg() = default;

// The order matters: the controls from the template are subclassed before they are used, and the
// two panels exist before ShowTab, which hides and shows them. The context may be absent, so it is
// asked for by PeekInstance and tested at both places.
BOOL CDeviceTreeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_DEVICE_TREE, this);
    m_tab.SubclassDlgItem(IDC_DEVICE_TREE_TAB, this);
    m_tree.SubclassDlgItem(IDC_DEVICE_TREE, this);
    SetSwndProp(m_tree.GetSafeHwnd(), 1, 0);
    CreateSkinControls();
    if (m_tab.GetSafeHwnd()) {
        m_tab.InsertItem(0, LangText(L"Organize"));
        m_tab.SetCurSel(0);
    }
    m_tree.ShowWindow(SW_SHOW);

    // The menu's one item, Stop, sends ID_TREE_STOP_OUTPUT, which the message map leads to
    // OnStopServerOutput.
    m_alarmMenuBar.CreateMenu();
    m_alarmPopup.CreatePopupMenu();
    m_alarmPopup.AppendMenu(MF_STRING, ID_TREE_STOP_OUTPUT, LangText(L"Stop"));
    m_alarmMenuBar.AppendMenu(MF_POPUP, static_cast<UINT_PTR>(m_alarmPopup.GetSafeHmenu().Value()),
                              L"&ALARM");
    // The icon list stays with the context: a tree view does not destroy a normal image list that
    // was set on it.
    if (CCommonData* context = CCommonData::PeekInstance())
        m_tree.SetImageList(&context->m_iconList, TVSIL_NORMAL);

    m_searchDlg.Create(CSearchDLg::IDD, this);
    if (m_searchDlg.GetSafeHwnd())
        m_searchDlg.ShowWindow(SW_HIDE);
    m_searchDlg.SetTree(&m_tree);
    LoadTreeBkColor(L"MainWindow", L"DeviceTreeCtrlBK", m_color, &m_tree);
    LoadTreeTextColor(L"MainWindow", L"DeviceTreeCtrlTextColor", m_color, &m_tree);
    RebuildSearchIndex();
    RefillSearchBox();
    CreateTabPanels();
    // Comes last, because the controls and titles were created visible and the three titles lie on
    // top of one another.
    ShowTab(TAB_TREE);
    return TRUE;
}

void CDeviceTreeDlg::CreateTabPanels()
{
    const std::pair<CDialog*, UINT> panels[] = {{&m_favoriteDlg, static_cast<UINT>(CUserFavoriteDlg::IDD)},
                                                {&m_historyDlg, static_cast<UINT>(CUserHistoryDlg::IDD)}};
    for (const auto& [panel, templateId] : panels) {
        // A panel that cannot be created is left without a window and the rest goes on. The other
        // methods therefore test its handle before using it.
        if (!panel->Create(templateId, this))
            continue;
        panel->MoveWindow(0, kTabPanelTop, kPanelWidth, kTabPanelInitialHeight);
        panel->ShowWindow(SW_HIDE);
    }
    m_btnTree.m_bChecked = TRUE;
    if (m_folderChooser.Create(CSelFavFolderDlg::IDD, this))
        m_folderChooser.ShowWindow(SW_HIDE);
}

// Cuts the four state pictures for each row of the table and creates the matching control with
// them. The search box is a combo box and takes its own path; the other rows become buttons.
void CDeviceTreeDlg::CreateSkinControls()
{
    CClientDC dc(this);
    for (const tagSkinControl& control : kSkinControls) {
        HBITMAP pictures[4];
        for (int i = 0; i < 4; ++i)
            pictures[i] = CutBitmapRect(&dc, GetDeviceTreeImage(control.pictures[i]), control.cut);
        const CRect at(control.at);
        if (control.id == IDC_TREE_SEARCH_BOX) {
            // For a drop-down combo box the given height includes the opened list, so 50 is added
            // below: the closed box ends at 553, the list at 603.
            m_cbxSearch.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                               CRect(at.left, at.top, at.right, at.bottom + 50), this, IDC_TREE_SEARCH_BOX);
            m_cbxSearch.SetBitmaps(pictures[0], pictures[1], pictures[2], pictures[3]);
            continue;
        }
        // Whatever id is not named here falls to the search button. A new row in the table needs
        // its own branch, or m_btnSearch would be created twice.
        CxSkinButton* button = control.id == IDC_TREE_TAB_TREE       ? &m_btnTree
                               : control.id == IDC_TREE_TAB_FAVORITE ? &m_btnFavorite
                               : control.id == IDC_TREE_TAB_HISTORY  ? &m_btnHistory
                                                                  : &m_btnSearch;
        button->Create(L"", kSkinButtonStyle, at, this, control.id);
        button->SetSkin(pictures[0], pictures[1], pictures[2], pictures[3]);
        button->m_clrCaption = RGB(255, 255, 255);
    }
    m_btnTree.SetToolTipText(LangText(L"DeviceTree"));
    m_btnFavorite.SetToolTipText(LangText(L"Favorite"));
    m_btnHistory.SetToolTipText(LangText(L"History"));
    // The three titles share one rectangle; ShowTab makes sure that one of them is seen.
    const CRect titleRect(7, 7, 59, 20);
    const std::pair<CStaticEx*, LPCTSTR> titles[] = {
        {&m_titleTree, L"DeviceList"}, {&m_titleFavorite, L"Favorite"}, {&m_titleHistory, L"History"}};
    for (const auto& [title, text] : titles) {
        title->Create(L"", WS_CHILD | WS_VISIBLE, titleRect, this);
        title->SetTextAndColor(LangText(text), RGB(255, 255, 255));
    }
}

// Gives a null handle for an index out of range or an empty place in the list. The bitmap comes
// from the shared image cache, so callers use it without deleting it.
HBITMAP CDeviceTreeDlg::GetDeviceTreeImage(int index) const
{
    if (index < 0 || index >= static_cast<int>(std::size(kPictureNames)) || kPictureNames[index] == nullptr)
        return HBITMAP();
    return SkinImageCache::Instance().Find(kPictureNames[index]);
}

// No item gives no node, so SelectedNode can pass on an empty selection without a test of its own.
CFLXmlNode* CDeviceTreeDlg::NodeOf(HTREEITEM item) const
{
    return item ? NodeOfData(m_tree.GetItemData(item)) : nullptr;
}

CFLXmlNode* CDeviceTreeDlg::SelectedNode() const
{
    return NodeOf(m_tree.GetSelectedItem());
}

IManageDlgTreeTarget* CDeviceTreeDlg::LiveView() const
{
    return TreeTarget<IManageDlgTreeTarget>(SLOT_MANAGE);
}

// Without a bottom tool window the answer is no.
bool CDeviceTreeDlg::IsTaskRunning() const
{
    auto* bottom = TreeTarget<IBottomToolTreeTarget>(SLOT_BOTTOM_TOOL);
    return bottom && bottom->HasRunningTask();
}

// With no history window in the slot the node is dropped without a message.
void CDeviceTreeDlg::AddHistory(CFLXmlNode* node)
{
    if (auto* history = TreeTarget<IUserHistoryTarget>(SLOT_USER_HISTORY))
        history->AddHistory(node);
}

// Hides every page's controls first and then shows those of the wanted mode, so it does not depend
// on what was visible before. That also makes it fit for a repeated call with the current mode, as
// LayoutControls does. Controls without a window are passed over.
void CDeviceTreeDlg::ShowTab(int mode)
{
    CWnd* favorites = &m_favoriteDlg;
    CWnd* history = &m_historyDlg;
    for (CWnd* window : {favorites, history, static_cast<CWnd*>(&m_tree), static_cast<CWnd*>(&m_btnSearch),
                         static_cast<CWnd*>(&m_cbxSearch), static_cast<CWnd*>(&m_titleTree),
                         static_cast<CWnd*>(&m_titleFavorite), static_cast<CWnd*>(&m_titleHistory)}) {
        if (window && window->GetSafeHwnd())
            window->ShowWindow(SW_HIDE);
    }
    m_btnTree.m_bChecked = m_btnFavorite.m_bChecked = m_btnHistory.m_bChecked = FALSE;
    m_nTabMode = mode;
    auto show = [](CWnd* window) {
        if (window && window->GetSafeHwnd())
            window->ShowWindow(SW_SHOW);
    };
    switch (mode) {
    case TAB_TREE:
        show(&m_tree);
        show(&m_titleTree);
        show(&m_btnSearch);
        show(&m_cbxSearch);
        m_btnTree.m_bChecked = TRUE;
        break;
    case TAB_FAVORITE:
        // The panel's content is brought in line with the user's rights before it becomes visible,
        // so he does not see entries from an earlier state. The history branch does the same.
        if (m_favoriteDlg.GetSafeHwnd())
            m_favoriteDlg.ShowWhatHeMaySee();
        show(favorites);
        show(&m_titleFavorite);
        m_btnFavorite.m_bChecked = TRUE;
        break;
    // A mode other than tree or favourites lands on the history page.
    default:
        if (m_historyDlg.GetSafeHwnd())
            m_historyDlg.ShowWhatHeMaySee();
        show(history);
        show(&m_titleHistory);
        m_btnHistory.m_bChecked = TRUE;
        break;
    }
    // Setting m_bChecked is a plain assignment and repaints nothing. UpdateWindow draws the
    // buttons at once instead of waiting for the next paint message.
    for (CxSkinButton* button : {&m_btnTree, &m_btnFavorite, &m_btnHistory}) {
        if (button->GetSafeHwnd()) {
            button->Invalidate();
            button->UpdateWindow();
        }
    }
}

// A click on the open tab does nothing, as in the two handlers below; this avoids hiding and
// showing the same controls again.
void CDeviceTreeDlg::OnTreeTab()
{
    if (m_nTabMode != TAB_TREE)
        ShowTab(TAB_TREE);
}

void CDeviceTreeDlg::OnFavoriteTab()
{
    if (m_nTabMode != TAB_FAVORITE)
        ShowTab(TAB_FAVORITE);
}

void CDeviceTreeDlg::OnHistoryTab()
{
    if (m_nTabMode != TAB_HISTORY)
        ShowTab(TAB_HISTORY);
}

// The height given is not the panel's own: the panel is 500 larger. For 58 it is 558 high, the
// tree runs from 34 to 34 + 485 = 519 where the foot begins, and the search controls stand at 534.
void CDeviceTreeDlg::LayoutControls(int height)
{
    SetPanelRegion(height);
    if (m_favoriteDlg.GetSafeHwnd())
        m_favoriteDlg.Layout(height, kTabPanelLayoutFlag);
    if (m_historyDlg.GetSafeHwnd())
        m_historyDlg.Layout(height, kTabPanelLayoutFlag);
    if (m_tree.GetSafeHwnd())
        m_tree.MoveWindow(0, 34, kPanelWidth, height + 466 - 39);
    if (m_cbxSearch.GetSafeHwnd())
        m_cbxSearch.MoveWindow(2, height + 476, 142, 19);
    if (m_btnSearch.GetSafeHwnd())
        m_btnSearch.MoveWindow(146, height + 476, 20, 19);
    // These panels reach from 34 to height + 500, the bottom edge, and so cover the foot too. The
    // tree stops above it to leave room for the search controls.
    for (CDialog* panel : {static_cast<CDialog*>(&m_favoriteDlg), static_cast<CDialog*>(&m_historyDlg)}) {
        if (panel->GetSafeHwnd())
            panel->MoveWindow(0, kTabPanelTop, kPanelWidth, height + 466);
    }
    ShowTab(m_nTabMode);
}

// Builds the window's shape from two overlapping rectangles, which form a cross and leave out a
// square of 10 by 10 at each corner. The rounded parts are then added from the pictures' outlines.
void CDeviceTreeDlg::SetPanelRegion(int height)
{
    CRgn region;
    region.CreateRectRgn(0, 10, kPanelWidth, height + 490);
    CRgn middle;
    middle.CreateRectRgn(10, 0, 157, height + 500);
    region.CombineRgn(&region, &middle, RGN_OR);
    // The rounded corners come from the head picture at the top and the foot
    // picture at the bottom, both laid at the panel's left edge.
    const struct
    {
        int corner;
        int picture;
        int top;
    } corners[] = {{EDGE_TOP_LEFT, 0, 0},
                   {EDGE_TOP_RIGHT, 0, 0},
                   {EDGE_BOTTOM_LEFT, 2, height + 461},
                   {EDGE_BOTTOM_RIGHT, 2, height + 461}};
    for (const auto& c : corners) {
        // The foot picture is 39 high, so its top is at height + 500 - 39 = height + 461.
        // CombineRgn copies the shape, which is why it can be deleted right after.
        const HRGN shape = CreateEdgeRegion(c.corner, GetDeviceTreeImage(c.picture), 0, c.top);
        ::CombineRgn(region, region, shape, RGN_OR);
        ::DeleteObject(shape);
    }
    // The system owns a region once it is set on a window. Detach makes the local object let go of
    // it, or its destructor would delete a region in use.
    SetWindowRgn(HRGN::FromValue(region.Detach().Value()), TRUE);
}

LRESULT CDeviceTreeDlg::OnFillTree(WPARAM, LPARAM)
{
    // The index refers to items of the old tree, so it is emptied before the fill replaces them.
    m_tree.ClearItemIndex();
    if (m_tree.GetSafeHwnd()) {
        TreeFillSettings& s = GetTreeFillSettings();
        // The settings are shared, and the fill takes no arguments, so they must be set before it
        // starts. The other refresh handlers use the same values, 4 as content and 5 as stream
        // mask.
        s = TreeFillSettings{&m_tree, TREE_MODE_LIVE, 4, 5, -1, -1};
        // Works in slices, so the tree need not be full when this returns. What depends on a full
        // tree belongs in WhenFilled.
        FillDeviceTreeInSlices();
        // The benchmark's end of a login: the tree holds the organisation.
        m_tree.WhenFilled([] { kavo::NoteBenchMark("tree-filled"); });
    }
    m_nFillGeneration = NextFillGeneration();
    // His grants came with the organisation: the favourites and the history
    // show what they cover.
    if (m_favoriteDlg.GetSafeHwnd())
        m_favoriteDlg.ShowWhatHeMaySee();
    if (m_historyDlg.GetSafeHwnd())
        m_historyDlg.ShowWhatHeMaySee();
    return 0;
}

// The message carries a pointer to the device id in wParam, so the text has to stay alive until
// the handler has run. OnRefreshServer expects the same.
LRESULT CDeviceTreeDlg::OnRefreshDevice(WPARAM wParam, LPARAM)
{
    RefreshDeviceTreeItem(TREE_MODE_LIVE, 4, 5, &m_tree, reinterpret_cast<const char*>(wParam));
    return 0;
}

LRESULT CDeviceTreeDlg::OnRefreshServer(WPARAM wParam, LPARAM)
{
    RefreshServerTreeItem(&m_tree, reinterpret_cast<const char*>(wParam));
    return 0;
}

// Sets four fields of the shared settings and leaves the others as the last fill set them. The
// states are refreshed on the existing items, without a new fill.
LRESULT CDeviceTreeDlg::OnRefreshAllDevices(WPARAM, LPARAM)
{
    if (m_tree.GetSafeHwnd()) {
        TreeFillSettings& s = GetTreeFillSettings();
        s.tree = &m_tree;
        s.mode = TREE_MODE_LIVE;
        s.content = 4;
        s.streamMask = 5;
        m_tree.RefreshDeviceStates(TREE_MODE_LIVE, 5);
    }
    return 0;
}

LRESULT CDeviceTreeDlg::OnRefreshAllServers(WPARAM, LPARAM)
{
    if (m_tree.GetSafeHwnd()) {
        GetTreeFillSettings().tree = &m_tree;
        m_tree.RefreshServerStates();
    }
    return 0;
}

// A result of 0 lets the tree go on with its normal handling of the click.
void CDeviceTreeDlg::OnTreeClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
}

void CDeviceTreeDlg::OnTabSelChange(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
}

void CDeviceTreeDlg::OnNoAction()
{
}

// Reports the background as erased. OnPaint covers the whole panel with pictures, and erasing
// first would make it flicker.
BOOL CDeviceTreeDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// Draws three strips that add up to the window's height: 34 for the head, height - 73 for the
// middle and 39 for the foot. At 558 that is 34 + 485 + 39. Each picture is stretched to its
// strip; one that is missing leaves its strip undrawn.
void CDeviceTreeDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect window;
    GetWindowRect(&window);
    const int height = window.Height();
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    auto draw = [&](int index, int x, int y, int cx, int cy) {
        HBITMAP picture = GetDeviceTreeImage(index);
        if (!picture)
            return;
        const SIZE size = SkinBitmapSize(picture);
        CBitmap* old = memory.SelectObject(CBitmap::FromHandle(picture));
        dc.StretchBlt(x, y, cx, cy, &memory, 0, 0, size.cx, size.cy, SRCCOPY);
        // The picture belongs to the cache and must not stay selected in this DC, since a bitmap
        // can be selected into one DC at a time.
        memory.SelectObject(old);
    };
    draw(0, 0, 0, kPanelWidth, 34);
    draw(1, 0, 34, kPanelWidth, height - 73);
    draw(2, 0, height - 39, kPanelWidth, 39);
}

HBRUSH CDeviceTreeDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The base class goes first because it may set colours on the DC; the skin's colours then
    // replace them. Its brush is not used.
    CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    LoadDCBkColor(L"MainWindow", L"InputBoxBK", m_color, pDC);
    LoadDCTextColor(L"MainWindow", L"InputBoxTextColor", m_color, pDC);
    m_hBackBrush = LoadBkBrush(L"MainWindow", L"InputBoxListBK", m_color);
    return m_hBackBrush;
}

// Hides the live view's popup on whatever message comes by. Escape and Return are taken here and
// do not reach the dialog's default handling, even when nothing is done with them. Escape leaves
// full screen or else asks the active view to restore itself; Return starts a search.
BOOL CDeviceTreeDlg::PreTranslateMessage(MSG* pMsg)
{
    if (IManageDlgTreeTarget* live = LiveView())
        live->HidePopupWnd();
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN)) {
        if (pMsg->wParam == VK_ESCAPE) {
            auto* frame = TreeTarget<IMainFrameTreeTarget>(SLOT_MAIN_FRAME);
            if (frame && frame->IsFullScreen())
                frame->LeaveFullScreen();
            else if (auto* main = dynamic_cast<CFrameWnd*>(TreeSlotWindow(SLOT_MAIN_FRAME)))
                if (CView* view = main->GetActiveView())
                    view->SendMessage(WM_KAVO_RESTORE_VIEW);
        } else if (GetFocus() != &m_tree && IsWindowVisible()) {
            // Reached for Return when the focus is not on the tree and the panel is visible, so
            // the key does not search from a hidden panel.
            RunSearch();
        }
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// Empty on purpose of the dialog's life: the base version would end the dialog, but this panel
// stays until its parent destroys it. OnCancel is empty for the same reason.
void CDeviceTreeDlg::OnOK()
{
}

void CDeviceTreeDlg::OnCancel()
{
}

void CDeviceTreeDlg::OnDestroy()
{
    RemoveSwndProp(m_hWnd);
    EndDragState();
    // The panels die with this panel: nobody may reach them through the window table afterwards.
    if (CCommonData* context = CCommonData::PeekInstance()) {
        const std::pair<WindowSlot, CWnd*> owned[] = {
            {SLOT_DEVICE_TREE, this}, {SLOT_USER_FAVORITE, &m_favoriteDlg}, {SLOT_USER_HISTORY, &m_historyDlg}};
        for (const auto& [slot, window] : owned) {
            // A slot is cleared only if it still holds this window; another window may have been
            // registered there since, and it must stay reachable.
            if (context->GetWindow(slot) == window)
                context->SetWindow(slot, nullptr);
        }
    }
    CDialog::OnDestroy();
}
