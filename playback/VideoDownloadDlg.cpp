/*
 * Runs the page that downloads recordings: a searchable device tree, a record list with a progress
 * column, time pickers, a month grid and a time bar. Create builds the window from a template in
 * memory, and OnInitDialog binds the template's controls, adds the skinned ones, fills the tree
 * and starts the timer that drives m_Queue. The queue's slot also supplies the pending total that
 * OnPaint draws. Reload and device state messages keep the tree current, and each refill is
 * followed by renewing the name index in m_TreeSearch. OnDestroy gives back what the page shares
 * with the rest of the program.
 */
#include "playback/VideoDownloadDlg.h"

#include "core/base/TextDraw.h"
#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "organisation/tree/DeviceTreeFill.h"
#include "platform/fenwa/Fenwa.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Dc.h"
#include "platform/win/ResourceTable.h"
#include "organisation/tree/SearchDlg.h"
#include "playback/PlaybackTree.h"
#include "playback/VideoDownloadRules.h"
#include "toolkit/ColumnFit.h"
#include "toolkit/SkinColorLoaders.h"
#include "toolkit/SkinImageCache.h"
#include "toolkit/SkinTables.h"

#include <algorithm>

namespace {

// In client pixels, and used for filling, drawing and invalidating alike. It fits the gap
// LayoutControls leaves: the end button stops at 780 and the time bar begins at 621, so move them
// together.
constexpr RECT kPendingBox = {791, 590, 995, 610};
constexpr COLORREF kBoxColour = 0x1B1B1B;
// A COLORREF is ordered blue, green, red from the high byte down, so this is red 3, green 192,
// blue 226.
constexpr COLORREF kPendingColour = 0xE2C003;
constexpr COLORREF kRadioBack = RGB(62, 62, 62);
constexpr COLORREF kStaticText = RGB(160, 160, 160);
constexpr int kTimeBarWidth = 701;
constexpr UINT kCopyTimerPeriodMs = 100;
constexpr const wchar_t* kSearch = L"Search";

// Positions here are dialog units and last only until LayoutControls places the controls in
// pixels; the two statics share the id 0xFFFF and keep theirs. WS_GROUP on the begin radio with
// the end radio right after it makes the two exclude each other, so keep their order.
const kavo::res::DialogItemEntry kItems[] = {
    {L"SysTreeView32", L"", 0, CVideoDownloadDlg::IDC_DL_TREE,
     WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_INFOTIP, 0, 17,
     33, 167, 215},
    {L"SysListView32", L"", 0, CVideoDownloadDlg::IDC_DL_LIST,
     WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED,
     0, 200, 3, 470, 385},
    {L"SysDateTimePick32", L"", 0, CVideoDownloadDlg::IDC_DL_BEGIN_PICKER, WS_CHILD | WS_VISIBLE | DTS_TIMEFORMAT, 0,
     250, 392, 60, 14},
    {L"SysDateTimePick32", L"", 0, CVideoDownloadDlg::IDC_DL_END_PICKER, WS_CHILD | WS_VISIBLE | DTS_TIMEFORMAT, 0,
     355, 392, 60, 14},
    {L"Button", L"DownStartTime", 0, CVideoDownloadDlg::IDC_DL_BEGIN_RADIO,
     WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP, 0, 202, 392, 46, 14},
    {L"Button", L"DownEndTime", 0, CVideoDownloadDlg::IDC_DL_END_RADIO, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON,
     0, 311, 392, 43, 14},
    {L"Static", L"ReSource", 0, 0xFFFF, WS_CHILD | WS_VISIBLE, 0, 17, 303, 40, 10},
    {L"Static", L"ReType", 0, 0xFFFF, WS_CHILD | WS_VISIBLE, 0, 17, 323, 40, 10},
};
// WS_CLIPCHILDREN keeps OnPaint's full background from being drawn over the controls.
const kavo::res::DialogEntry kTemplate = {
    CVideoDownloadDlg::IDD, WS_CHILD | WS_CLIPCHILDREN | DS_CONTROL, 0, 0, 0, 683, 489, L"", 0, L"", 0, 0, 0, 0,
    L"", kItems, std::size(kItems)};

} // namespace

// ON_COMMAND serves button clicks as well as menu choices, because BN_CLICKED is 0.
BEGIN_MESSAGE_MAP(CVideoDownloadDlg, CDialog)
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_CTLCOLOR()
    ON_COMMAND(IDC_DL_START, &CVideoDownloadDlg::OnBtnStartDownload)
    ON_COMMAND(IDC_DL_END, &CVideoDownloadDlg::OnBtnEndDownload)
    ON_COMMAND(ID_DL_START_DOWNLOAD, &CVideoDownloadDlg::OnStartDownload)
    ON_COMMAND(ID_DL_END_DOWNLOAD, &CVideoDownloadDlg::OnEndDownload)
    ON_COMMAND(IDC_DL_TREE_SEARCH, &CVideoDownloadDlg::OnTreeSearch)
    ON_NOTIFY(NM_DBLCLK, IDC_DL_LIST, &CVideoDownloadDlg::OnListDblClk)
    ON_NOTIFY(LVN_DELETEALLITEMS, IDC_DL_LIST, &CVideoDownloadDlg::OnListDeleteAll)
    ON_NOTIFY(NM_RCLICK, IDC_DL_LIST, &CVideoDownloadDlg::OnListRClick)
    ON_NOTIFY(NM_DBLCLK, IDC_DL_TREE, &CVideoDownloadDlg::OnTreeDblClk)
    ON_NOTIFY(TVN_GETINFOTIP, IDC_DL_TREE, &CVideoDownloadDlg::OnTreeInfoTip)
    ON_CBN_DROPDOWN(IDC_DL_TREE_SEARCH_TEXT, &CVideoDownloadDlg::OnSearchComboDropDown)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_DL_BEGIN_PICKER, &CVideoDownloadDlg::OnDateTimeChange)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_DL_END_PICKER, &CVideoDownloadDlg::OnDateTimeChange)
    ON_MESSAGE(WM_KAVO_ORG_RELOADED, &CVideoDownloadDlg::OnRefillTree)
    ON_MESSAGE(WM_KAVO_DEVICE_STATE, &CVideoDownloadDlg::OnRefreshTreeItem)
    ON_MESSAGE(WM_KAVO_ALL_DEVICE_STATES, &CVideoDownloadDlg::OnRefreshTreeStates)
    ON_MESSAGE(WM_PLIST_CLICKLAST, &CVideoDownloadDlg::OnListSelectionSpan)
    ON_MESSAGE(WM_KAVO_MONTHGRID_COMMIT, &CVideoDownloadDlg::OnDayDoubleClicked)
    ON_MESSAGE(WM_KAVO_TIMEBAR_PICK, &CVideoDownloadDlg::OnBarClicked)
    ON_MESSAGE(WM_KAVO_TIMEBAR_RANGE, &CVideoDownloadDlg::OnBarRangeSearch)
END_MESSAGE_MAP()

CVideoDownloadDlg::CVideoDownloadDlg() : CDialog(IDD, nullptr)
{
    // Made once and kept as a member, because Windows does not delete a brush returned from
    // OnCtlColor; a new one for each message would leak.
    m_StaticBrush.CreateSolidBrush(kRadioBack);
}

CVideoDownloadDlg::~CVideoDownloadDlg()
{
    // The window has to go while this class is still whole, so that OnDestroy runs with its
    // members alive; in the base destructor it would be too late.
    DestroyWindow();
}

BOOL CVideoDownloadDlg::Create(CWnd* pParentWnd)
{
    // The dialog is modeless, and OnInitDialog runs inside this call, so the controls are ready
    // when it returns.
    return CreateIndirect(&kTemplate, pParentWnd);
}

void CVideoDownloadDlg::DoDataExchange(CDataExchange* pDX)
{
    // Called from CDialog::OnInitDialog. It binds only the controls that the template creates; the
    // skinned ones come from CreateControls and must not be listed here.
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DL_TREE, m_Tree);
    DDX_Control(pDX, IDC_DL_LIST, m_RecordList);
    DDX_Control(pDX, IDC_DL_BEGIN_PICKER, m_BeginPicker);
    DDX_Control(pDX, IDC_DL_END_PICKER, m_EndPicker);
    DDX_Control(pDX, IDC_DL_BEGIN_RADIO, m_BeginRadio);
    DDX_Control(pDX, IDC_DL_END_RADIO, m_EndRadio);
}

void CVideoDownloadDlg::CreateControls()
{
    CClientDC dc(this);
    CreateSkinComboFromTable(26, &m_SourceCombo, &dc, this);
    CreateSkinComboFromTable(27, &m_TypeCombo, &dc, this);
    CreateSkinComboFromTable(33, &m_TreeSearchText, &dc, this);
    CreateSkinButtonFromTable(34, this, &dc, &m_TreeSearchButton, L"", 0);
    CreateSkinButtonFromTable(28, this, &dc, &m_StartButton, LangText(L"StartDownload"), 0xFFFFFF);
    CreateSkinButtonFromTable(29, this, &dc, &m_EndButton, LangText(L"EndDownload"), 0xFFFFFF);
    // Without the bitmap m_Background stays empty and OnPaint falls back to a plain fill.
    if (HBITMAP background = SkinImageCache::Instance().Find(L"blackplay_bg_01.bmp"))
        m_Background.Attach(background);
    m_TimeBar.Create(this);
    m_MonthGrid.Create(this);
}

BOOL CVideoDownloadDlg::OnInitDialog()
{
    // Has to come first, since it binds the tree, list, pickers and radios used below.
    CDialog::OnInitDialog();
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_VIDEO_DOWNLOAD, this);
    // Runs before the skinned controls exist, which is why CreateControls passes its button
    // captions through LangText itself.
    CInitLanguage::GetInstance()->TranslateWindow(this);
    CreateControls();
    SetSwndProp(m_Tree.GetSafeHwnd(), 1, 0);
    SetSwndProp(m_RecordList.GetSafeHwnd(), 1, 0);
    for (const wchar_t* source : {L"device", L"platform"})
        m_SourceCombo.AddString(LangText(source));
    for (const wchar_t* type : {L"All", L"recordAlarm", L"move", L"Common Record"})
        m_TypeCombo.AddString(LangText(type));
    m_SourceCombo.SetCurSel(0);
    m_TypeCombo.SetCurSel(0);

    // The column constants used below are places in this table, where Status stands at 8 and
    // Degree at 9; inserting or moving a row means changing them too.
    const struct { const wchar_t* text; int width; } columns[] = {
        {L"NO.", 40},     {L"devicename", 80}, {L"channel", 40},    {L"begintime", 80}, {L"endtime", 80},
        {L"source", 60},  {L"type", 60},       {L"filelength", 70}, {L"Status", 65},    {L"Degree", 100}};
    for (int i = 0; i < static_cast<int>(std::size(columns)); ++i)
        m_RecordList.InsertColumn(i, LangText(columns[i].text), LVCFMT_CENTER, columns[i].width);
    FitColumnsToHeadings(m_RecordList);
    // The status column holds its longest text.
    FitColumnToTexts(m_RecordList, kStatusColumn,
                     {LangText(download_rules::StatusText(DOWNLOAD_WAITING)),
                      LangText(download_rules::StatusText(DOWNLOAD_RUNNING)),
                      LangText(download_rules::StatusText(DOWNLOAD_FINISHED))});
    // Needs the final widths of the other columns, so it follows both fitting calls.
    // LayoutControls repeats it whenever the list is resized.
    FitProgressColumn();
    m_RecordList.SetExtendedStyle(m_RecordList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_RecordList.m_nProgressColumn = kProgressColumn;
    m_RecordList.Header().MakeOwnerDraw();

    m_MenuBar.CreateMenu();
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, ID_DL_START_DOWNLOAD, LangText(L"Start Download"));
    popup.AppendMenu(MF_STRING, ID_DL_END_DOWNLOAD, LangText(L"End Download"));
    // Detach hands the popup to the menu bar, which destroys it along with itself. Otherwise the
    // local CMenu would destroy it at the end of this function and leave the bar with a dead
    // handle.
    m_MenuBar.AppendMenu(MF_POPUP, static_cast<UINT_PTR>(popup.Detach().Value()), L"&File");

    // The image list is only lent: a tree view does not destroy it, so the icons stay with the
    // context when the page goes.
    if (CCommonData* context = CCommonData::PeekInstance())
        m_Tree.SetImageList(&context->m_iconList, TVSIL_NORMAL);
    LoadSkinColours();
    FillTree();
    RebuildTreeNameIndex();
    FillSearchCombo();
    // Each tick goes through OnTimer to m_Queue until OnDestroy kills the timer.
    SetTimer(CDownloadQueueRunner::kCopyTimer, kCopyTimerPeriodMs, nullptr);
    return TRUE;
}

void CVideoDownloadDlg::OnDestroy()
{
    KillTimer(CDownloadQueueRunner::kCopyTimer);
    if (CCommonData* context = CCommonData::PeekInstance()) {
        // Clears the slot only if it still names this page, so another window registered there
        // since is left alone.
        if (context->GetWindow(SLOT_VIDEO_DOWNLOAD) == this)
            context->SetWindow(SLOT_VIDEO_DOWNLOAD, nullptr);
    }
    RemoveSwndProp(GetSafeHwnd());
    // The bitmap came from SkinImageCache. Without Detach the member's destructor would delete it
    // and the cache would go on handing out a dead handle.
    m_Background.Detach();
    CDialog::OnDestroy();
}

void CVideoDownloadDlg::OnTimer(UINT_PTR nIDEvent)
{
    // No id is filtered here, so any further timer set on this page would reach the queue as well.
    m_Queue.OnTimer(static_cast<int>(nIDEvent));
}

void CVideoDownloadDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    LayoutControls(cx, cy);
}

// The progress column takes what the other columns leave of the list's
// width, so its heading and bar end inside the list rather than past it
// (where the bar's text passed the list's edge, the speed was cut off); the
// list writes the bar's text smaller where the column is narrower than it.
void CVideoDownloadDlg::FitProgressColumn()
{
    // LayoutControls can call this before the columns are inserted, when there is nothing to fit.
    if (!m_RecordList.GetSafeHwnd() || m_RecordList.GetHeaderCtrl()->GetItemCount() <= kProgressColumn)
        return;
    CRect client;
    m_RecordList.GetClientRect(&client);
    int others = 0;
    for (int column = 0; column < kProgressColumn; ++column)
        others += m_RecordList.GetColumnWidth(column);
    // With a client width of 700 and the other columns adding up to 590, this column gets 110,
    // unless the minimum is larger; the list then scrolls sideways. The client width already
    // leaves out a vertical scroll bar.
    m_RecordList.SetColumnWidth(kProgressColumn, std::max(kShortestProgressColumn, client.Width() - others));
}

void CVideoDownloadDlg::LayoutControls(int cx, int)
{
    // WM_SIZE can arrive while the window is still being created, before the controls are bound.
    if (!m_Tree.GetSafeHwnd())
        return;
    // Only the tree's width follows the page; everything else has fixed pixels. The factor is 5/7:
    // a cx of 1024 gives 1024 - 731 - 40 = 253. Below about 140 the result turns negative, hence
    // the max with 0.
    const int treeWidth = cx - static_cast<int>(cx * 0.7142857142857143) - 40;
    m_Tree.MoveWindow(25, 50, std::max(treeWidth, 0), 323);
    m_TreeSearchText.MoveWindow(47, 387, 187, 23);
    m_TreeSearchButton.MoveWindow(239, 385, 30, 28);
    m_SourceCombo.MoveWindow(106, 453, 133, 20);
    m_TypeCombo.MoveWindow(106, 483, 133, 120);
    m_RecordList.MoveWindow(300, 4, 706, 578);
    // Must follow the list's move, because it reads the new client width.
    FitProgressColumn();
    m_BeginRadio.MoveWindow(303, 588, 70, 22);
    m_BeginPicker.MoveWindow(375, 588, 90, 22);
    m_EndRadio.MoveWindow(466, 588, 65, 22);
    m_EndPicker.MoveWindow(532, 588, 90, 22);
    m_StartButton.MoveWindow(620, 588, 75, 22);
    m_EndButton.MoveWindow(705, 588, 75, 22);
    m_MonthGrid.MoveWindow(28, 560, 249, 148);
    m_TimeBar.SetWidths(kTimeBarWidth);
    m_TimeBar.MoveWindow(301, 621, 705, 91);
}

BOOL CVideoDownloadDlg::OnEraseBkgnd(CDC*)
{
    // OnPaint covers the whole client area, so erasing first would only add flicker.
    return TRUE;
}

void CVideoDownloadDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (m_Background.GetSafeHandle())
        BlitBitmap(static_cast<HBITMAP>(m_Background), client, &dc);
    else
        dc.FillSolidRect(&client, 0x343434);
    // Drawn after the background, which would otherwise cover it.
    dc.FillSolidRect(&kPendingBox, kBoxColour);
    const CString text = download_rules::PendingTotalText(m_Queue.Slot());
    // Stays null without a context, and then there is no font to put back. The context's font is
    // shared, so it must not remain selected when the dc ends.
    CFont* old = nullptr;
    if (CCommonData* context = CCommonData::PeekInstance())
        old = dc.SelectObject(&context->m_font10x8);
    // DrawTextInRect keeps the text off the box's edges itself.
    DrawTextInRect(&dc, text, kPendingBox, kPendingColour, kBoxColour, TRUE);
    if (old)
        dc.SelectObject(old);
}

void CVideoDownloadDlg::RedrawPendingTotal()
{
    // Only the box is marked, so OnPaint's background drawing is clipped to it. FALSE is enough
    // because OnPaint fills the box again before writing the text.
    if (GetSafeHwnd())
        InvalidateRect(&kPendingBox, FALSE);
}

void CVideoDownloadDlg::LoadSkinColours()
{
    // Serves as working space for each loader in turn; its value is not read here.
    tagSkinColor colour;
    LoadListBkColor(kSearch, L"VideoDownFileListCtrlBK", colour, &m_RecordList);
    LoadListHeadBkColor(kSearch, L"VideoDownFileListCtrlHeadBgColor", colour, &m_RecordList);
    LoadListHeadTextColor(kSearch, L"VideoDownFileListCtrlHeadTextColor", colour, &m_RecordList);
    LoadListCellBorderColor(kSearch, L"VideoDownFileListCtrlCellBorderColor", colour, &m_RecordList);
    LoadListCellTextColor(kSearch, L"VideoDownFileListCtrlCellTextColor", colour, &m_RecordList);
    LoadListCellBkColor(kSearch, L"VideoDownFileListCtrlCellBgColor", colour, &m_RecordList);
    LoadTreeBkColor(kSearch, L"VideoDownDeviceTreeCtrlBK", colour, &m_Tree);
    LoadTreeTextColor(kSearch, L"VideoDownDeviceTreeCtrlTextColor", colour, &m_Tree);
}

HBRUSH CVideoDownloadDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    tagSkinColor colour;
    if (nCtlColor == CTLCOLOR_EDIT || nCtlColor == CTLCOLOR_LISTBOX) {
        pDC->SetBkColor(ReadSkinColor(kSearch, L"VideoDownFileSearchBK", colour));
        pDC->SetTextColor(ReadSkinColor(kSearch, L"VideoDownFileSearchTextColor", colour));
        return LoadBkBrush(kSearch, L"VideoDownFileSearchListBK", colour);
    }
    const HWND from = pWnd ? pWnd->GetSafeHwnd() : HWND();
    // Radio buttons ask for their colours as CTLCOLOR_STATIC, so they are told apart by handle.
    // Testing from first keeps a null pWnd from matching a radio that has no window yet.
    if (nCtlColor == CTLCOLOR_STATIC && from && (from == m_BeginRadio.GetSafeHwnd() || from == m_EndRadio.GetSafeHwnd())) {
        // The labels stand on the static brush, in the grey of the page's other labels.
        pDC->SetTextColor(kStaticText);
        // Has to equal the colour of m_StaticBrush, or the text would stand on a visible patch.
        pDC->SetBkColor(kRadioBack);
        return m_StaticBrush;
    }
    if (nCtlColor == CTLCOLOR_STATIC) {
        pDC->SetTextColor(kStaticText);
        pDC->SetBkMode(TRANSPARENT);
        // With a hollow brush and transparent text the page's background shows through the labels.
        // Nothing erases the old text, so changing a label also needs the page behind it redrawn.
        return HBRUSH(GetStockObject(HOLLOW_BRUSH).Value());
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CVideoDownloadDlg::PreTranslateMessage(MSG* pMsg)
{
    // Escape is swallowed because the dialog's default handling would turn it into IDCANCEL and
    // close the page; Enter is kept from becoming IDOK in the same way below.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE)
        return TRUE;
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        // Enter starts the name search from any control but the tree, where it does nothing.
        // Comparing pointers works because m_Tree is bound to its window, so GetFocus returns that
        // same object.
        if (GetFocus() != &m_Tree)
            OnTreeSearch();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CVideoDownloadDlg::ShowMessage(int colour, LPCTSTR text)
{
    m_Messages.Show(this, colour, text);
}

void CVideoDownloadDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    m_Messages.OnPageMoved();
}

// Tree and its name search.

void CVideoDownloadDlg::FillTree()
{
    FillPlaybackTree(m_Tree, TREE_MODE_PLAYBACK);
}

LRESULT CVideoDownloadDlg::OnRefillTree(WPARAM, LPARAM)
{
    FillTree();
    // The index holds tree item handles, and those from before the refill are no longer valid, so
    // this must follow FillTree.
    RebuildTreeNameIndex();
    return 0;
}

LRESULT CVideoDownloadDlg::OnRefreshTreeItem(WPARAM wParam, LPARAM)
{
    // wParam carries a pointer to narrow text, which the sender must keep alive until this handler
    // returns. A null one is ignored.
    if (wParam)
        RefreshDeviceTreeItem(TREE_MODE_PLAYBACK, 1, 256, &m_Tree, reinterpret_cast<const char*>(wParam));
    return 0;
}

LRESULT CVideoDownloadDlg::OnRefreshTreeStates(WPARAM, LPARAM)
{
    // The message may come while the tree has no window.
    if (m_Tree.GetSafeHwnd())
        m_Tree.RefreshDeviceStates(TREE_MODE_PLAYBACK, 256);
    return 0;
}

void CVideoDownloadDlg::ClearDeviceTree()
{
    // The reload's WM_USER+305, sent just before, has refilled the tree and its index.
}

void CVideoDownloadDlg::RebuildTreeNameIndex()
{
    // Passes the search state without the tree, unlike OnTreeSearch, which passes both. Call it
    // after every FillTree.
    IndexTreeNames(m_TreeSearch);
}

void CVideoDownloadDlg::FillSearchCombo()
{
    FillTreeSearchCombo(m_TreeSearchText, m_TreeSearch);
}

void CVideoDownloadDlg::OnTreeSearch()
{
    // Reached from the search command and from Enter in PreTranslateMessage, so both behave alike.
    SearchTreeName(GetSafeHwnd(), m_Tree, m_TreeSearch, m_TreeSearchText);
}

void CVideoDownloadDlg::OnSearchComboDropDown()
{
    // CBN_DROPDOWN comes just before the list opens, so a width set now already holds for this
    // opening.
    WidenDropDown(&m_TreeSearchText);
}

void CVideoDownloadDlg::OnTreeInfoTip(NMHDR* pNMHDR, LRESULT* pResult)
{
    // The tree asks for tips only because the template gives it TVS_INFOTIP.
    AnswerTreeInfoTip(m_Tree, pNMHDR, pResult);
}
