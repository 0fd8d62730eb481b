/*
 * Builds the playback page, lays it out and paints it, and handles its keys, clicks and
 * full-screen bars. The template holds just the video control, the tree and the record list;
 * OnInitDialog adds the skinned controls and then fills them. The status box and the volume meter
 * are painted by the page itself, so a change to m_strStatus or to a pane's volumeLevel shows only
 * after the matching rectangle is invalidated. m_nFullScreen chooses between two layouts, and
 * LayoutControls must run after it changes.
 */
#include "playback/PlaybackDlg.h"

#include "core/base/TextDraw.h"
#include "core/context/CommonData.h"
#include "core/context/SkinColors.h"
#include "core/language/InitLanguage.h"
#include "core/roles/SoundOwner.h"
#include "organisation/tree/DeviceTreeFill.h"
#include "organisation/tree/SearchDlg.h"
#include "platform/fenwa/Fenwa.h"
#include "platform/marlet/MarletCtrl.h"
#include "platform/win/Cursor.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Dc.h"
#include "platform/win/ResourceTable.h"
#include "playback/FullScreenBands.h"
#include "playback/PlaybackRules.h"
#include "playback/PlaybackTree.h"
#include "playback/VideoImplementation.h"
#include "toolkit/ColumnFit.h"
#include "toolkit/ProcessHeaderCtrl.h"
#include "toolkit/SkinColorLoaders.h"
#include "toolkit/SkinImageCache.h"
#include "toolkit/SkinTables.h"

#include <algorithm>

namespace {

constexpr RECT kVolumeMeter = CPlaybackDlg::kVolumeMeter;
// In client pixels, 204 wide and 20 high. It lies in the gap between the video control, which ends
// at y = 4 + 578 = 582, and the time bar, which starts at 621.
constexpr RECT kStatusBox = {791, 590, 995, 610};
constexpr COLORREF kBoxColour = 0x1B1B1B;
// A COLORREF is laid out as 0xBBGGRR, so this is red 0x03, green 0xC0, blue 0xE2, a light blue.
constexpr COLORREF kStatusColour = 0xE2C003;
// Cyan, not yellow, by the same byte order.
constexpr COLORREF kMeterColour = 0xFFFF00;
constexpr int kTimeBarWidth = 701;
constexpr const wchar_t* kSearch = L"Search";

// Skin table rows of the control buttons and their tips; index into m_Buttons.
struct ButtonRow
{
    int row;
    const wchar_t* tip;
};
// Position here is the index into m_Buttons, so that array needs at least as many elements as this
// table, 14 now, and moving a row moves its button to another index. A null tip leaves the button
// without one.
constexpr ButtonRow kButtonRows[] = {
    {10, L"play"},   {14, L"stop"},    {11, L"Quick"},   {12, L"Slow"},     {9, L"Pause"},
    {7, L"CapturePic"}, {8, L"Record"}, {13, L"Next Frame"}, {15, L"Allstop"}, {16, L"Synplay"},
    {17, nullptr},   {35, L"Slice"},   {36, L"FullScreen"}, {39, L"a part Multi"},
};

// Tree and list share one rectangle, and the list starts without WS_VISIBLE; ShowTreeOrList
// decides which of them is seen. These are dialog units, replaced by pixels in LayoutControls.
const kavo::res::DialogItemEntry kItems[] = {
    {kMarletClassId, L"", 0, CPlaybackDlg::IDC_PB_VIDEO, WS_CHILD | WS_VISIBLE, 0, 200, 3, 470, 385},
    {L"SysTreeView32", L"", 0, CPlaybackDlg::IDC_PB_TREE,
     WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_INFOTIP, 0, 17,
     33, 167, 215},
    {L"SysListView32", L"", 0, CPlaybackDlg::IDC_PB_LIST,
     WS_CHILD | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED, 0, 17, 33, 167, 215},
};
// DS_CONTROL lets the page sit as a child inside its container, and WS_CLIPCHILDREN keeps OnPaint
// from drawing over the controls.
const kavo::res::DialogEntry kTemplate = {
    CPlaybackDlg::IDD, WS_CHILD | WS_CLIPCHILDREN | DS_CONTROL, 0, 0, 0, 683, 489, L"", 0, L"", 0, 0, 0, 0, L"",
    kItems, std::size(kItems)};

} // namespace

// Several messages share a handler: both device state messages go to OnDeviceChanged, which looks
// at wParam alone, and five WM_USER numbers go to OnPlayNextMessage.
BEGIN_MESSAGE_MAP(CPlaybackDlg, CDialog)
    ON_WM_DESTROY()
    ON_WM_SHOWWINDOW()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_CTLCOLOR()
    ON_COMMAND(IDC_PB_PLAY, &CPlaybackDlg::OnPlay)
    ON_COMMAND(IDC_PB_STOP, &CPlaybackDlg::OnStop)
    ON_COMMAND(IDC_PB_PAUSE, &CPlaybackDlg::OnPause)
    ON_COMMAND(IDC_PB_ALL_STOP, &CPlaybackDlg::OnAllStop)
    ON_COMMAND(IDC_PB_QUICK, &CPlaybackDlg::OnBtnFast)
    ON_COMMAND(IDC_PB_SLOW, &CPlaybackDlg::OnBtnSlow)
    ON_COMMAND(IDC_PB_NEXT_FRAME, &CPlaybackDlg::OnBtnNextFrame)
    ON_COMMAND(IDC_PB_SYNC_PLAY, &CPlaybackDlg::OnBtnSynPlay)
    ON_COMMAND(IDC_PB_RECORD, &CPlaybackDlg::OnBtnRecord)
    ON_COMMAND(IDC_PB_SNAPSHOT, &CPlaybackDlg::OnBtnCapturePic)
    ON_COMMAND(IDC_PB_FULL_SCREEN, &CPlaybackDlg::OnBtnFullScreen)
    ON_COMMAND(IDC_PB_SLICE, &CPlaybackDlg::OnSliceButton)
    ON_COMMAND(IDC_PB_MAGNIFIER, &CPlaybackDlg::OnMagnifierButton)
    ON_WM_SETCURSOR()
    ON_COMMAND(IDC_PB_ORGANIZE_TAB, &CPlaybackDlg::OnOrganizeTab)
    ON_COMMAND(IDC_PB_LIST_TAB, &CPlaybackDlg::OnListTab)
    ON_NOTIFY(TVN_SELCHANGED, IDC_PB_TREE, &CPlaybackDlg::OnTreeSelChanged)
    ON_NOTIFY(NM_DBLCLK, IDC_PB_TREE, &CPlaybackDlg::OnTreeDblClk)
    ON_NOTIFY(TVN_GETINFOTIP, IDC_PB_TREE, &CPlaybackDlg::OnTreeInfoTip)
    ON_NOTIFY(NM_DBLCLK, IDC_PB_LIST, &CPlaybackDlg::OnListDblClk)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_PB_LIST, &CPlaybackDlg::OnListItemChanged)
    ON_NOTIFY(NM_CLICK, IDC_PB_LIST, &CPlaybackDlg::OnListClick)
    ON_COMMAND(IDC_PB_FIND_NEXT, &CPlaybackDlg::OnFindNext)
    ON_CBN_DROPDOWN(IDC_PB_TREE_SEARCH, &CPlaybackDlg::OnSearchDropDown)
    ON_MESSAGE(WM_KAVO_ORG_RELOADED, &CPlaybackDlg::OnOrgReloaded)
    ON_MESSAGE(WM_KAVO_DEVICE_STATE, &CPlaybackDlg::OnDeviceChanged)
    ON_MESSAGE(WM_KAVO_ALL_DEVICE_STATES, &CPlaybackDlg::OnDeviceChanged)
    ON_MESSAGE(WM_KAVO_MONTHGRID_COMMIT, &CPlaybackDlg::OnDayCommitted)
    ON_MESSAGE(WM_KAVO_TIMEBAR_PICK, &CPlaybackDlg::OnPlayAtTime)
    ON_MESSAGE(WM_KAVO_TIMEBAR_RANGE, &CPlaybackDlg::OnQueryRange)
    ON_MESSAGE(WM_SKINSLIDER_POS, &CPlaybackDlg::OnSliderMoved)
    ON_MESSAGE(kMsgPlayerFileEnd, &CPlaybackDlg::OnPlayerFileEnd)
    ON_MESSAGE(kMsgPlayerIndexReady, &CPlaybackDlg::OnPlayerIndexReady)
    ON_MESSAGE(WM_USER + 551, &CPlaybackDlg::OnPlayNextMessage)
    ON_MESSAGE(WM_USER + 555, &CPlaybackDlg::OnPlayNextMessage)
    ON_MESSAGE(WM_USER + 557, &CPlaybackDlg::OnPlayNextMessage)
    ON_MESSAGE(WM_USER + 558, &CPlaybackDlg::OnPlayNextMessage)
    ON_MESSAGE(WM_USER + 559, &CPlaybackDlg::OnPlayNextMessage)
    ON_WM_TIMER()
END_MESSAGE_MAP()

BOOL CPlaybackDlg::Create(CWnd* pParentWnd)
{
    return CreateIndirect(&kTemplate, pParentWnd);
}

// Runs from within CDialog::OnInitDialog. Before that these three members have no window, which is
// why LayoutControls tests for the video control.
void CPlaybackDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PB_VIDEO, m_VideoCtrl);
    DDX_Control(pDX, IDC_PB_TREE, m_Tree);
    DDX_Control(pDX, IDC_PB_LIST, m_RecordList);
}

// Runs after TranslateWindow has gone over the page, so captions and tips are put through LangText
// here.
void CPlaybackDlg::CreateControls()
{
    CClientDC dc(this);
    CreateSkinButtonFromTable(4, this, &dc, &m_OrganizeTab, LangText(L"Organize"), 0xFFFFFF);
    CreateSkinButtonFromTable(5, this, &dc, &m_ListTab, LangText(L"record list"), 0xFFFFFF);
    for (size_t i = 0; i < std::size(kButtonRows); ++i) {
        CreateSkinButtonFromTable(kButtonRows[i].row, this, &dc, &m_Buttons[i], L"", 0);
        if (kButtonRows[i].tip)
            m_Buttons[i].SetToolTipText(LangText(kButtonRows[i].tip));
    }
    CreateSkinSliderFromTable(&dc, &m_PosSlider, this);
    CreateSkinComboFromTable(24, &m_SourceCombo, &dc, this);
    CreateSkinComboFromTable(25, &m_TypeCombo, &dc, this);
    CreateSkinComboFromTable(31, &m_TreeSearchCombo, &dc, this);
    CreateSkinButtonFromTable(32, this, &dc, &m_FindNextButton, L"", 0);
    if (HBITMAP background = SkinImageCache::Instance().Find(L"blackplay_bg_01.bmp"))
        m_Background.Attach(background);
    m_TimeBar.Create(this);
}

BOOL CPlaybackDlg::OnInitDialog()
{
    // Has to come first: it binds the video control, the tree and the list used below.
    CDialog::OnInitDialog();
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_PLAYBACK, this);
    CInitLanguage::GetInstance()->TranslateWindow(this);
    CreateControls();
    SetSwndProp(m_Tree.GetSafeHwnd(), 1, 0);
    SetSwndProp(m_RecordList.GetSafeHwnd(), 1, 0);

    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_INIT, {CMarletArg::Bstr(L"")});
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_OWNER,
                             {CMarletArg::I4(static_cast<int32_t>(GetSafeHwnd().Value()))});
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_SET_COUNT, {CMarletArg::I4(kPaneCount)});
    m_VideoCtrl.SetEventSink([this](int eventId, const CMarletArgs& args) { OnVideoEvent(eventId, args); });
    m_nPaneEnlarged = 0;
    // The control may report a negative window number; pane 0 is then taken, so that m_nCurPane
    // starts as a usable index.
    m_nCurPane = std::max(0, m_VideoCtrl.GetCurWnd());

    m_MonthGrid.Create(this);
    for (const wchar_t* source : {L"device", L"platform"})
        m_SourceCombo.AddString(LangText(source));
    for (const wchar_t* type : {L"All", L"recordAlarm", L"move", L"Common Record"})
        m_TypeCombo.AddString(LangText(type));
    // Starts the search choices at the first strings added, "device" and "All".
    m_SourceCombo.SetCurSel(0);
    m_TypeCombo.SetCurSel(0);

    const struct { const wchar_t* text; int width; } columns[] = {
        {L"NO.", 40}, {L"begintime", 80}, {L"endtime", 80}, {L"source", 60}, {L"type", 60}, {L"filelength", 70}};
    for (int i = 0; i < static_cast<int>(std::size(columns)); ++i)
        m_RecordList.InsertColumn(i, LangText(columns[i].text), LVCFMT_CENTER, columns[i].width);
    // Needs the columns in place; the widths in the table above are the starting values.
    FitColumnsToHeadings(m_RecordList);
    m_RecordList.SetExtendedStyle(m_RecordList.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    if (CCommonData* context = CCommonData::PeekInstance())
        m_Tree.SetImageList(&context->m_iconList, TVSIL_NORMAL);
    LoadSkinColours();
    // m_nLeftPage goes through the same check as a click on a tab, so a value other than 2 comes
    // out as the tree page.
    ShowTreeOrList(m_nLeftPage);
    EnableControlBar(0);
    // Port 0 passes the playerPort >= 0 tests made by the sound code, so a pane without a player
    // has to start at -1 rather than 0.
    for (CPlayRecordList& pane : m_panes) {
        pane.playerPort = -1;
        pane.indexReady = 0;
        pane.fileOpen = 0;
    }
    FillTree();
    // The search combo is filled from m_TreeSearch, so the index must be built before
    // FillSearchCombo.
    RebuildTreeNameIndex();
    FillSearchCombo();
    SetTimer(kTimerCentrePosition, kCentrePositionPeriod, nullptr);
    m_PbTool.Create(this);
    // Owned by the container it floats over in full screen (a pop-up's owner
    // is otherwise the main window): a window manager keeps a transient in
    // its owner's layer, and a window covering the monitor stands above all
    // others.
    if (CWnd* container = GetParent())
        m_PbTool.SetParent(container);
    // Stays hidden until FollowMouseInFullScreen finds the pointer in the top band.
    m_PbTool.ShowWindow(SW_HIDE);
    CreateMagnifiers();
    return TRUE;
}

void CPlaybackDlg::OnDestroy()
{
    if (CCommonData* context = CCommonData::PeekInstance()) {
        // The slot is cleared only while it still holds this page, so another window registered
        // there meanwhile is left alone.
        if (context->GetWindow(SLOT_PLAYBACK) == this)
            context->SetWindow(SLOT_PLAYBACK, nullptr);
    }
    // The sink installed in OnInitDialog captures this page by raw pointer; an event arriving
    // after the page is gone would call into freed memory.
    if (m_VideoCtrl.GetSafeHwnd())
        m_VideoCtrl.SetEventSink({});
    RemoveSwndProp(GetSafeHwnd());
    // The bitmap came from SkinImageCache. Detaching keeps the destructor of m_Background from
    // deleting a handle that the cache gave out.
    m_Background.Detach();
    CDialog::OnDestroy();
}

void CPlaybackDlg::FillTree()
{
    FillPlaybackTree(m_Tree, TREE_MODE_PLAYBACK);
}

// The name index is rebuilt along with the tree, so that a later search works on the reloaded
// organisation.
LRESULT CPlaybackDlg::OnOrgReloaded(WPARAM, LPARAM)
{
    FillTree();
    RebuildTreeNameIndex();
    return 0;
}

// A nonzero wParam is a pointer to a device id, and just that device's item is refreshed; zero
// refreshes the states of the whole tree. The id text must stay valid until this handler has run,
// which matters to a sender that posts the message.
LRESULT CPlaybackDlg::OnDeviceChanged(WPARAM wParam, LPARAM)
{
    if (wParam)
        RefreshDeviceTreeItem(TREE_MODE_PLAYBACK, 1, 256, &m_Tree, reinterpret_cast<const char*>(wParam));
    else if (m_Tree.GetSafeHwnd())
        m_Tree.RefreshDeviceStates(TREE_MODE_PLAYBACK, 256);
    return 0;
}

void CPlaybackDlg::ClearDeviceTree()
{
    // The reload's WM_USER+305, sent just before, has refilled the tree in
    // place with fresh indexes; emptying it here would lose that fill.
}

void CPlaybackDlg::RebuildTreeNameIndex()
{
    IndexTreeNames(m_TreeSearch);
}

void CPlaybackDlg::FillSearchCombo()
{
    FillTreeSearchCombo(m_TreeSearchCombo, m_TreeSearch);
}

void CPlaybackDlg::OnFindNext()
{
    SearchTreeName(GetSafeHwnd(), m_Tree, m_TreeSearch, m_TreeSearchCombo);
}

void CPlaybackDlg::OnSearchDropDown()
{
    WidenDropDown(&m_TreeSearchCombo);
}

// Page 2 is the record list; other values mean the tree. In full screen the choice is merely
// remembered, and LayoutControls applies it by calling this again once full screen ends.
void CPlaybackDlg::ShowTreeOrList(int page)
{
    m_nLeftPage = page == 2 ? 2 : 1;
    if (m_nFullScreen)
        return;
    const int tree = m_nLeftPage == 1 ? SW_SHOW : SW_HIDE;
    const int list = m_nLeftPage == 2 ? SW_SHOW : SW_HIDE;
    m_Tree.ShowWindow(tree);
    for (CWnd* control : std::initializer_list<CWnd*>{&m_TreeSearchCombo, &m_FindNextButton}) {
        if (control->GetSafeHwnd())
            control->ShowWindow(tree);
    }
    m_RecordList.ShowWindow(list);
    // The position slider belongs to the list page, while the search combo and its button belong
    // to the tree page.
    if (m_PosSlider.GetSafeHwnd())
        m_PosSlider.ShowWindow(list);
    m_OrganizeTab.m_bChecked = m_nLeftPage == 1;
    m_ListTab.m_bChecked = m_nLeftPage == 2;
    m_OrganizeTab.Invalidate();
    m_ListTab.Invalidate();
}

void CPlaybackDlg::OnOrganizeTab()
{
    ShowTreeOrList(1);
}

void CPlaybackDlg::OnListTab()
{
    ShowTreeOrList(2);
    // Done after the switch, when the list is visible.
    ScrollListToRow(GetSelectedListRow());
}

void CPlaybackDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    LayoutControls(cx, cy);
}

// Positions are fixed pixels made for one page size. Only the width of the left page, and the
// video control in full screen, follow the size passed in.
void CPlaybackDlg::LayoutControls(int cx, int cy)
{
    // WM_SIZE can arrive while the dialog is still being created, before the controls are bound.
    if (!m_VideoCtrl.GetSafeHwnd())
        return;
    m_TimeBar.SetWidths(kTimeBarWidth);
    m_MonthGrid.MoveWindow(28, 560, 249, 148);
    // Also puts the time bar back in its place after FollowMouseInFullScreen has moved it to the
    // bottom band.
    m_TimeBar.MoveWindow(301, 621, 705, 91);
    const int listWidth = playback_rules::LeftPageWidth(cx);
    m_Tree.MoveWindow(25, 50, listWidth, 323);
    m_RecordList.MoveWindow(25, 50, listWidth, 323);
    const int show = m_nFullScreen ? SW_HIDE : SW_SHOW;
    for (CWnd* control : std::initializer_list<CWnd*>{&m_MonthGrid, &m_TimeBar, &m_SourceCombo, &m_TypeCombo,
                                                      &m_OrganizeTab, &m_ListTab, &m_PosSlider}) {
        if (control->GetSafeHwnd())
            control->ShowWindow(show);
    }
    for (CxSkinButton& button : m_Buttons) {
        if (button.GetSafeHwnd())
            button.ShowWindow(show);
    }
    if (m_nFullScreen) {
        for (CWnd* control : std::initializer_list<CWnd*>{&m_Tree, &m_RecordList, &m_TreeSearchCombo,
                                                          &m_FindNextButton}) {
            if (control->GetSafeHwnd())
                control->ShowWindow(SW_HIDE);
        }
        // The video control takes the whole client area; the time bar and the control bar appear
        // above it when the pointer reaches their bands.
        m_VideoCtrl.MoveWindow(0, 0, cx, cy);
    } else {
        // Must follow the loop above, which shows the position slider regardless of page; this
        // hides it again when the tree page is selected.
        ShowTreeOrList(m_nLeftPage);
        m_VideoCtrl.MoveWindow(300, 4, 706, 578);
    }
}

// The flag is set first because LayoutControls, ShowTreeOrList and OnPaint all read it.
void CPlaybackDlg::SetFullScreen(bool on)
{
    m_nFullScreen = on ? 1 : 0;
    // The control bar is a pop-up and LayoutControls does not touch it, so it has to be hidden
    // here. The time bar is handled by LayoutControls.
    if (!on && m_PbTool.GetSafeHwnd())
        m_PbTool.ShowWindow(SW_HIDE);
    // Left out while a pane is enlarged, so switching full screen does not disturb that pane.
    if (!m_nPaneEnlarged)
        m_VideoCtrl.InvokeHelper(kVideoMethodOnePane, {CMarletArg::Bool(on)});
    CRect client;
    GetClientRect(&client);
    LayoutControls(client.Width(), client.Height());
    Invalidate();
}

// Reports the background as erased. OnPaint covers the whole client area itself, and erasing first
// would make it flicker.
BOOL CPlaybackDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CPlaybackDlg::OnPaint()
{
    // Created before the full-screen return on purpose: it validates the update region, and
    // without it Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (m_nFullScreen)
        return;
    CRect client;
    GetClientRect(&client);
    if (m_Background.GetSafeHandle())
        BlitBitmap(static_cast<HBITMAP>(m_Background), client, &dc);
    else
        dc.FillSolidRect(&client, 0x343434);
    dc.FillSolidRect(&kStatusBox, kBoxColour);
    // The text belongs to the pane in m_nStatusPane. When another pane is current the box stays
    // blank instead of showing a status that is not its own.
    if (m_nStatusPane == m_nCurPane && !m_strStatus.IsEmpty()) {
        CFont* old = nullptr;
        if (CCommonData* context = CCommonData::PeekInstance())
            old = dc.SelectObject(&context->m_font12x7);
        DrawTextInRect(&dc, m_strStatus, kStatusBox, kStatusColour, kBoxColour, TRUE);
        // The font belongs to the context, so it must not stay selected when the device context is
        // released.
        if (old)
            dc.SelectObject(old);
    }
    dc.FillSolidRect(&kVolumeMeter, kBoxColour);
    // Without a valid current pane the meter is drawn as an empty box.
    if (m_nCurPane >= 0 && m_nCurPane < kPaneCount) {
        for (const RECT& bar : playback_rules::VolumeBars(kVolumeMeter, m_panes[m_nCurPane].volumeLevel))
            dc.FillSolidRect(&bar, kMeterColour);
    }
}

// Colours of the skin colour file's "Search" section.
void CPlaybackDlg::LoadSkinColours()
{
    tagSkinColor colour;
    LoadListBkColor(kSearch, L"VideoBackFileListCtrlBK", colour, &m_RecordList);
    LoadListHeadBkColor(kSearch, L"VideoBackFileListCtrlHeadBgColor", colour, &m_RecordList);
    LoadListHeadTextColor(kSearch, L"VideoBackFileListCtrlHeadTextColor", colour, &m_RecordList);
    LoadListCellBorderColor(kSearch, L"VideoBackFileListCtrlCellBorderColor", colour, &m_RecordList);
    LoadListCellTextColor(kSearch, L"VideoBackFileListCtrlCellTextColor", colour, &m_RecordList);
    LoadListCellBkColor(kSearch, L"VideoBackFileListCtrlCellBgColor", colour, &m_RecordList);
    LoadTreeBkColor(kSearch, L"VideoBackOrgFrameTreeCtrlBK", colour, &m_Tree);
    LoadTreeTextColor(kSearch, L"VideoBackOrgFrameTreeCtrlTextColor", colour, &m_Tree);
    LoadVideoWndColors(kSearch, L"VideoBackVideoBackColor", L"VideoBackVideoBorderColor", colour,
                       m_VideoCtrl.GetSafeHwnd());
}

HBRUSH CPlaybackDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    tagSkinColor colour;
    if (nCtlColor == CTLCOLOR_EDIT || nCtlColor == CTLCOLOR_LISTBOX) {
        pDC->SetBkColor(ReadSkinColor(kSearch, L"VideoBackOrgFrameSearchBoxListTextBK", colour));
        pDC->SetTextColor(ReadSkinColor(kSearch, L"VideoBackOrgFrameSearchBoxTextColor", colour));
        return LoadBkBrush(kSearch, L"VideoBackOrgFrameSearchBoxListBK", colour);
    }
    if (nCtlColor == CTLCOLOR_STATIC) {
        pDC->SetBkColor(ReadSkinColor(kSearch, L"VideoBackOrgFrameSearchBoxLabelBK", colour));
        pDC->SetTextColor(ReadSkinColor(kSearch, L"VideoBackOrgFrameSearchBoxLabelTextColor", colour));
        pDC->SetBkMode(TRANSPARENT);
        // The hollow brush and the transparent text mode let the page's painted background show
        // through behind labels.
        return HBRUSH(GetStockObject(HOLLOW_BRUSH).Value());
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

// In full screen the pointer at the top band brings the control bar, at the
// bottom band the time bar; each hides again once the pointer leaves its band.
void CPlaybackDlg::FollowMouseInFullScreen(const POINT& screen)
{
    if (!m_nFullScreen)
        return;
    CRect window;
    GetWindowRect(&window);
    CRect timeClient;
    if (m_TimeBar.GetSafeHwnd())
        m_TimeBar.GetClientRect(&timeClient);
    // The bands are worked out in screen coordinates from the page's window rectangle, to match
    // the pointer position passed in.
    const tagFullScreenBands bands = FullScreenBandsOf(window, SIZE{timeClient.Width(), timeClient.Height()});
    const tagBarsShown shown = BarsAtPointer(bands, screen);
    if (m_TimeBar.GetSafeHwnd()) {
        // The bar is moved or hidden only when its state changes; otherwise each mouse move would
        // place and redraw it again.
        const bool visible = m_TimeBar.IsWindowVisible() != FALSE;
        if (shown.timeBar && !visible) {
            CRect band(bands.timeBar);
            // The time bar is a child of this page and needs client coordinates. The control bar
            // below is a pop-up and takes the band in screen coordinates as it is.
            ScreenToClient(&band);
            m_TimeBar.SetWindowPos(&CWnd::wndTop, band.left, band.top, band.Width(), band.Height(), SWP_SHOWWINDOW);
        } else if (!shown.timeBar && visible) {
            m_TimeBar.ShowWindow(SW_HIDE);
        }
    }
    if (m_PbTool.GetSafeHwnd()) {
        const bool visible = m_PbTool.IsWindowVisible() != FALSE;
        if (shown.controlBar && !visible) {
            const CRect band(bands.controlBar);
            // SWP_NOACTIVATE leaves activation where it was, so the bar does not take the keyboard
            // away when it appears.
            m_PbTool.SetWindowPos(&CWnd::wndTopMost, band.left, band.top, band.Width(), band.Height(),
                                  SWP_SHOWWINDOW | SWP_NOACTIVATE);
            // The pane's state may have changed while the bar was hidden, so its buttons are
            // brought up to date as it is shown.
            m_PbTool.EnableButtons(m_nControlRow);
            m_PbTool.Invalidate(FALSE);
        } else if (!shown.controlBar && visible) {
            m_PbTool.ShowWindow(SW_HIDE);
        }
    }
}

// The container covers the monitor with this page, or gives it back its place.
void CPlaybackDlg::OnBtnFullScreen()
{
    if (auto* container = dynamic_cast<CVideoImplementation*>(GetParent()))
        container->ToggleFullScreen();
}

// Sees messages for the page's child controls before they are dispatched, which is how it catches
// keys and mouse moves wherever the focus or pointer is.
BOOL CPlaybackDlg::PreTranslateMessage(MSG* pMsg)
{
    // Over the bars themselves the video control hears nothing of the pointer.
    if (pMsg->message == WM_MOUSEMOVE && m_nFullScreen) {
        // The coordinates in the message are relative to whichever window received it, so the
        // screen position is asked for instead.
        POINT cursor{};
        ::GetCursorPos(&cursor);
        FollowMouseInFullScreen(cursor);
    }
    // Swallowed outside full screen as well, because CDialog would otherwise turn Escape into a
    // cancel of the page.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        if (m_nFullScreen) {
            if (auto* container = dynamic_cast<CVideoImplementation*>(GetParent()))
                container->ToggleFullScreen();
        }
        return TRUE;
    }
    // Swallowed too, since CDialog would treat Enter as OK. It starts a name search unless the
    // tree has the focus or no window has it.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        CWnd* focus = GetFocus();
        if (focus && focus != &m_Tree)
            OnFindNext();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// A press outside the meter is handed to the container as a press on its caption, so the window
// can be dragged by the page's empty areas.
void CPlaybackDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    const CRect meter(kVolumeMeter);
    if (!meter.PtInRect(point)) {
        if (CWnd* container = GetParent()) {
            CPoint screen = point;
            ClientToScreen(&screen);
            container->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
        }
        return;
    }
    // The level is the pixel offset into the meter: a click 30 pixels from its left edge gives 30.
    // The first pixel gives 0, which closes the sound. PtInRect leaves out the right edge, so the
    // level stays below the width.
    if (!SetPaneVolume(point.x - meter.left, meter.Width()))
        return;
    InvalidateRect(&meter, FALSE);
    CDialog::OnLButtonDown(nFlags, point);
}

void CPlaybackDlg::UpdateStatusText(bool querying)
{
    UpdateStatusText(m_nCurPane, querying);
}

// The box is shared by the panes, so a change in a pane that is not current is dropped.
void CPlaybackDlg::UpdateStatusText(int pane, bool querying)
{
    if (pane < 0 || pane >= kPaneCount || pane != m_nCurPane)
        return;
    const CPlayRecordList& p = m_panes[pane];
    m_strStatus = playback_rules::StatusText(pane, p.state, p.speedStep, querying);
    // An empty text leaves no pane owning the box, and OnPaint then draws it blank.
    m_nStatusPane = m_strStatus.IsEmpty() ? -1 : pane;
    if (GetSafeHwnd())
        InvalidateRect(&kStatusBox, FALSE);
    // The full-screen bar has a status box of its own that must be redrawn alongside the page's.
    if (m_PbTool.GetSafeHwnd() && m_PbTool.IsWindowVisible())
        m_PbTool.InvalidateRect(&CPbToolDlg::kStatusBox, FALSE);
}

// Replaces the pane's playing status in the box until the next UpdateStatusText for the current
// pane writes over it.
void CPlaybackDlg::ShowPaneOutcome(int pane, const CString& text)
{
    if (pane < 0 || pane >= kPaneCount || pane != m_nCurPane)
        return;
    // The outcome alone: with the window's number in front it no longer fits the box.
    m_strStatus = text.Left(255);
    m_nStatusPane = pane;
    if (GetSafeHwnd())
        InvalidateRect(&kStatusBox, FALSE);
    if (m_PbTool.GetSafeHwnd() && m_PbTool.IsWindowVisible())
        m_PbTool.InvalidateRect(&CPbToolDlg::kStatusBox, FALSE);
}

// ShowSnapshotOutcome ends here when the playback slot holds no message bar target.
void CPlaybackDlg::ShowMessage(int colour, LPCTSTR text)
{
    m_Messages.Show(this, colour, text);
}

void CPlaybackDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    m_Messages.OnPageMoved();
}
