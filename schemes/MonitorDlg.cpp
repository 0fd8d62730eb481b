/*
 * Shows the tasks and plans in two lists above or beside five buttons and passes the operator's
 * choices to the bottom bar as WM_COMMAND messages. OnInitDialog builds the controls in the docked
 * layout; Relayout then moves them and reshapes the window. FillLists rebuilds the rows from the
 * application's plan scheme and the running names held by the task editor. Those partners are
 * looked up at each use and may be absent. m_bFullScreen chooses between the docked and the
 * floating form, and layout, region, painting and dragging all depend on it.
 */
#include "schemes/MonitorDlg.h"

#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "core/roles/BottomToolTargets.h"
#include "core/roles/LiveStripTargets.h"
#include "core/roles/WindowSlots.h"
#include "platform/fenwa/Fenwa.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Dc.h"
#include "platform/win/Rgn.h"
#include "platform/win/WinApp.h"
#include "res/resource.h"
#include "schemes/MonitorScheme.h"
#include "schemes/TaskDlg.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/ColumnFit.h"
#include "toolkit/EdgeRegion.h"
#include "toolkit/SkinColorLoaders.h"
#include "toolkit/SkinImageCache.h"

#include <algorithm>

namespace {

// The arrays of ids, texts and commands share one index order, that of the PANEL_ constants. The
// ids also have to be consecutive, because OnPanelButton subtracts the first one to find the
// command.
constexpr UINT kButtonIds[PANEL_BUTTONS] = {IDC_MONITOR_TASK, IDC_MONITOR_PLAN, IDC_MONITOR_PAUSE,
                                            IDC_MONITOR_IMPORT, IDC_MONITOR_EXPORT};
constexpr LPCTSTR kButtonTexts[PANEL_BUTTONS] = {L"Task", L"Plan", L"Pause", L"Import", L"Export"};
// The runner's command for each button.
constexpr UINT kRunnerCommands[PANEL_BUTTONS] = {ID_MONITOR_TASK, ID_MONITOR_PLAN, ID_MONITOR_PAUSE, ID_MONITOR_IN,
                                                 ID_MONITOR_OUT};
// Normal, down, over, disabled: the order in which the pictures are handed to SetSkin.
constexpr LPCTSTR kButtonStates[4] = {L"Monitor_normal.bmp", L"Monitor_down.bmp", L"Monitor_over.bmp",
                                      L"Monitor_disable.bmp"};
constexpr LPCTSTR kCloseStates[4] = {L"MonitorConfigHead_normal.bmp", L"MonitorConfigHead_down.bmp",
                                     L"MonitorConfigHead_over.bmp", L"MonitorConfigHead_disable.bmp"};
// Serves twice: as the button's place in the panel and as the part cut out of the header pictures.
const CRect kCloseRect(162, 4, 175, 17);
// The title reaches to the close button (162), so "Monitor Scheme" is not cut.
const CRect kTitleRect(7, 7, 158, 20);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);

// The handle still belongs to the cache. Callers select it or cut from it but do not delete it,
// and they have to expect null.
HBITMAP Picture(LPCTSTR name)
{
    return SkinImageCache::Instance().Find(name);
}

// Null when there is no context or no bar, so callers test the result before sending.
CWnd* BottomBar()
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? context->GetWindow(SLOT_BOTTOM_TOOL) : nullptr;
}

} // namespace

IMPLEMENT_DYNAMIC(CMonitorDlg, CDialog)

BEGIN_MESSAGE_MAP(CMonitorDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOVE()
    ON_WM_LBUTTONDOWN()
    ON_COMMAND_RANGE(IDC_MONITOR_TASK, IDC_MONITOR_EXPORT, &CMonitorDlg::OnPanelButton)
    ON_BN_CLICKED(IDC_MONITOR_CLOSE, &CMonitorDlg::OnClosePanel)
    ON_MESSAGE(WM_PLIST_CHECKTOGGLED6, &CMonitorDlg::OnTaskBoxToggled)
    ON_MESSAGE(WM_PLIST_CHECKTOGGLED7, &CMonitorDlg::OnPlanBoxToggled)
END_MESSAGE_MAP()

CMonitorDlg::CMonitorDlg() : CDialog(IDD, nullptr) {}

// Destroys the window while the list and button members still exist; when the base destructor
// runs, they are already gone.
CMonitorDlg::~CMonitorDlg()
{
    DestroyWindow();
}

void CMonitorDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MONITOR_TASK_LIST, m_listTasks);
    DDX_Control(pDX, IDC_MONITOR_PLAN_LIST, m_listPlans);
}

// Runs for each queued message to the panel or its children, so even a mouse move over it hides
// the strip.
BOOL CMonitorDlg::PreTranslateMessage(MSG* pMsg)
{
    // The panel pops up beside the right tool strip and puts it away.
    if (CCommonData* context = CCommonData::PeekInstance())
        if (auto* live = dynamic_cast<IRightToolStripHost*>(context->GetWindow(SLOT_MANAGE)))
            live->HideRightToolStrip();
    // The panel never closes on Enter or Esc.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CMonitorDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which ties m_listTasks and m_listPlans to their windows.
    // Nothing may use the lists before it.
    CDialog::OnInitDialog();
    SetSwndProp(m_listTasks.GetSafeHwnd(), 1, 0);
    SetSwndProp(m_listPlans.GetSafeHwnd(), 1, 0);
    CreateButtons();
    m_title.Create(LangText(L"MonitorProject"), WS_CHILD | WS_VISIBLE, kTitleRect, this, 0xFFFF);
    m_title.SetTextAndColor(LangText(L"MonitorProject"), kWhite);

    m_listTasks.InsertColumn(0, LangText(L"Mission"), LVCFMT_CENTER, 100);
    m_listTasks.InsertColumn(1, LangText(L"running"), LVCFMT_CENTER, 50);
    // Kind 6 goes with WM_PLIST_CHECKTOGGLED6, whose handler reads its row from this list; kind 7
    // does the same for the plans. A changed number needs its message changed too.
    m_listTasks.m_nListKind = 6;
    m_listPlans.InsertColumn(0, LangText(L"Project"), LVCFMT_CENTER, 100);
    m_listPlans.InsertColumn(1, LangText(L"running"), LVCFMT_CENTER, 50);
    // Has to follow the InsertColumn calls, since the translated headings decide the width; 100
    // and 50 are starting values.
    FitColumnsToHeadings(m_listTasks);
    FitColumnsToHeadings(m_listPlans);
    m_listPlans.m_nListKind = 7;

    // The two lists' keys differ in the colour file as they always have.
    LoadListBkColor(L"MainWindow", L"TaskListCtrlBK", m_color, &m_listTasks);
    LoadListTextBkColor(L"MainWindow", L"TaskListCtrlTextBK", m_color, &m_listTasks);
    LoadListCellBorderColor(L"MainWindow", L"TaskListCtrlCellBorderColor", m_color, &m_listTasks);
    LoadListCellBkColor(L"MainWindow", L"TaskListCtrlCellBgColor", m_color, &m_listTasks);
    LoadListCellTextColor(L"MainWindow", L"TaskListCtrlCellTextColor", m_color, &m_listTasks);
    LoadListBkColor(L"MainWindow", L"PlanListCtrlBK", m_color, &m_listPlans);
    LoadListTextBkColor(L"MainWindow", L"PlanListCtrlTextBK", m_color, &m_listPlans);
    LoadListCellBorderColor(L"MainWindow", L"PlanListCtrlBorderColor", m_color, &m_listPlans);
    LoadListCellBkColor(L"MainWindow", L"PlanListCtrlCellBgColor", m_color, &m_listPlans);
    LoadListCellTextColor(L"MainWindow", L"PlanListCtrlTextColor", m_color, &m_listPlans);
    return TRUE;
}

void CMonitorDlg::CreateButtons()
{
    CClientDC dc(this);
    // Each skin picture shows the whole panel in one state, and the button's face is the part
    // lying under its rectangle. The four cuts are made here and deleted here once SetSkin has
    // returned; a missing picture leaves null for its state.
    auto skin = [&dc](CxSkinButton& button, const LPCTSTR (&states)[4], const CRect& rect) {
        HBITMAP cut[4] = {};
        for (int state = 0; state < 4; ++state)
            if (HBITMAP full = Picture(states[state]))
                cut[state] = CutBitmapRect(&dc, full, rect);
        button.SetSkin(cut[0], cut[1], cut[2], cut[3]);
        for (HBITMAP picture : cut)
            if (picture)
                ::DeleteObject(picture);
    };
    const tagPanelLayout docked = PanelLayout(false, 0);
    for (int i = 0; i < PANEL_BUTTONS; ++i) {
        m_buttons[i].Create(LangText(kButtonTexts[i]), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, docked.buttons[i], this,
                            kButtonIds[i]);
        // The cut uses the docked rectangle. When Relayout moves the button later, the face stays
        // as cut here.
        skin(m_buttons[i], kButtonStates, docked.buttons[i]);
        m_buttons[i].SetText(LangText(kButtonTexts[i]));
        m_buttons[i].m_clrCaption = kWhite;
    }
    m_btnClose.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, kCloseRect, this, IDC_MONITOR_CLOSE);
    skin(m_btnClose, kCloseStates, kCloseRect);
    m_btnClose.SetToolTipText(LangText(L"Close"));
}

// An application without the IBottomToolApp interface yields default-constructed rights.
tagPanelRights CMonitorDlg::Rights() const
{
    auto* app = dynamic_cast<IBottomToolApp*>(AfxGetApp());
    return app ? PanelRights(app->HasAllRights(), app->GetUserRights()) : tagPanelRights{};
}

// Makes the bar rebuild its task and plan menus. Without a bar the cast gives null and nothing
// happens.
void CMonitorDlg::RefreshRunner()
{
    if (auto* bar = dynamic_cast<IBottomToolSchemeTarget*>(BottomBar()))
        bar->RefreshTaskPlanMenus();
}

// Set m_bFullScreen before calling this, since the layout, the corner pictures and the header's
// visibility follow from it. The extra amount is passed on to PanelLayout.
void CMonitorDlg::Relayout(int extra)
{
    const tagPanelLayout layout = PanelLayout(m_bFullScreen != 0, extra);
    ApplyWindowRegion(layout);
    RefreshRunner();
    m_btnClose.ShowWindow(layout.headerShown ? SW_SHOW : SW_HIDE);
    m_title.ShowWindow(layout.headerShown ? SW_SHOW : SW_HIDE);
    for (int i = 0; i < PANEL_BUTTONS; ++i)
        m_buttons[i].MoveWindow(layout.buttons[i]);
    m_listTasks.MoveWindow(layout.taskList);
    m_listPlans.MoveWindow(layout.planList);
}

// Shapes the window as the union of the two body rectangles and four corner pieces taken from the
// pictures' outlines. All coordinates count from the window's top left corner.
void CMonitorDlg::ApplyWindowRegion(const tagPanelLayout& layout)
{
    CRgn region;
    region.CreateRectRgnIndirect(layout.body[0]);
    CRgn middle;
    middle.CreateRectRgnIndirect(layout.body[1]);
    region.CombineRgn(&region, &middle, RGN_OR);
    // The floating form takes its corners from the header and footer pictures, the docked form
    // from the two background pictures.
    HBITMAP upper = Picture(m_bFullScreen ? L"MonitorConfig_top.bmp" : L"Monitor_bg.bmp");
    HBITMAP lower = Picture(m_bFullScreen ? L"MonitorConfig_bottom.bmp" : L"MonitorConfig_mid.bmp");
    const struct
    {
        int corner;
        HBITMAP picture;
        int top;
    } corners[] = {{EDGE_TOP_LEFT, upper, layout.upperCornerY},
                   {EDGE_TOP_RIGHT, upper, layout.upperCornerY},
                   {EDGE_BOTTOM_LEFT, lower, layout.lowerCornerY},
                   {EDGE_BOTTOM_RIGHT, lower, layout.lowerCornerY}};
    for (const auto& c : corners) {
        // Without its picture the corner is left out of the region, and the window is still shaped
        // from the rest.
        if (!c.picture)
            continue;
        const HRGN shape = CreateEdgeRegion(c.corner, c.picture, 0, c.top);
        ::CombineRgn(region, region, shape, RGN_OR);
        ::DeleteObject(shape);
    }
    // After SetWindowRgn the system owns the region, so it is detached first; otherwise the CRgn
    // destructor would delete a region in use.
    SetWindowRgn(HRGN::FromValue(region.Detach().Value()), TRUE);
}

// The pause button is left out on purpose of this method: its state depends on whether something
// runs, and SetPauseText sets it.
void CMonitorDlg::UpdateButtonRights()
{
    const tagPanelRights rights = Rights();
    m_buttons[PANEL_TASK].EnableWindow(rights.task);
    m_buttons[PANEL_PLAN].EnableWindow(rights.plan);
    m_buttons[PANEL_IMPORT].EnableWindow(rights.importExport);
    m_buttons[PANEL_EXPORT].EnableWindow(rights.importExport);
    RefreshRunner();
}

// The button names the next action, so a paused runner gives "Resume"; an idle one disables it.
// The lists are refilled as well, because the same change can move the running mark.
void CMonitorDlg::SetPauseText(bool paused, bool idle)
{
    const CString text = LangText(paused ? L"Resume" : L"Pause");
    m_buttons[PANEL_PAUSE].SetWindowText(text);
    m_buttons[PANEL_PAUSE].SetText(text);
    m_buttons[PANEL_PAUSE].EnableWindow(!idle);
    FillLists();
}

// The rows are removed before the application is looked up, so without one both lists end up empty
// instead of showing old rows.
void CMonitorDlg::FillLists()
{
    m_listTasks.DeleteAllRows();
    m_listPlans.DeleteAllRows();
    auto* app = dynamic_cast<IBottomToolApp*>(AfxGetApp());
    if (!app)
        return;
    CCommonData* context = CCommonData::PeekInstance();
    // The editor window holds the names of the running task and plan. Without it the names stay
    // empty.
    const auto* editor = context ? dynamic_cast<CTaskDlg*>(context->GetWindow(SLOT_TASK)) : nullptr;
    const CString runningTask = editor ? editor->m_strRunningTask : CString();
    const CString runningPlan = editor ? editor->m_strRunningPlan : CString();
    const bool boxes = Rights().boxes;
    FillList(m_listTasks, PanelTaskRows(app->GetPlanScheme(), runningTask, boxes));
    FillList(m_listPlans, PanelPlanRows(app->GetPlanScheme(), runningPlan, boxes));
}

// Expects an emptied list, so that row numbers match the positions in rows; the scrolling below
// relies on that.
void CMonitorDlg::FillList(CProcessListCtrl& list, const std::vector<tagPanelRow>& rows)
{
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const int row = list.InsertItem(i, rows[i].text);
        // The row carries its own command id, which RunRowCommand reads back when the box is
        // clicked.
        list.SetItemData(row, rows[i].command);
        list.SetCellCheck(row, 1, rows[i].checked);
        list.EnableCellCheck(row, 1, rows[i].enabled);
    }
    // The running row is scrolled to the top of its list.
    const auto running = std::find_if(rows.begin(), rows.end(), [](const tagPanelRow& r) { return r.checked; });
    CRect first;
    // Row 0 is measured for the row height. A height of 0 would make the scroll distance
    // meaningless.
    if (running != rows.end() && list.GetItemRect(0, &first, LVIR_BOUNDS) && first.Height() > 0) {
        const int row = static_cast<int>(running - rows.begin());
        // The distance is relative to the present top row and in pixels: with row 2 on top and
        // rows 18 high, reaching row 7 takes (7 - 2) * 18 = 90.
        list.Scroll(CSize(0, (row - list.GetTopIndex()) * first.Height()));
    }
}

void CMonitorDlg::OnPanelButton(UINT nID)
{
    CWnd* bar = BottomBar();
    // The bounds keep the index inside kRunnerCommands: IDC_MONITOR_PAUSE gives 2, which is
    // ID_MONITOR_PAUSE.
    if (!bar || nID < IDC_MONITOR_TASK || nID > IDC_MONITOR_EXPORT)
        return;
    bar->SendMessage(WM_COMMAND, kRunnerCommands[nID - IDC_MONITOR_TASK]);
}

// Hides without destroying, so the lists and buttons keep their state for the next showing.
void CMonitorDlg::OnClosePanel()
{
    ShowWindow(SW_HIDE);
}

// The low word of the cell value is the row. It is unsigned, so the upper bound is the one to
// check, and a row that has gone sends nothing. SendMessage waits for the bar, so the menus are
// refreshed after the command has been handled.
void CMonitorDlg::RunRowCommand(CProcessListCtrl& list, WPARAM cell)
{
    const int row = static_cast<int>(LOWORD(cell));
    if (CWnd* bar = BottomBar(); bar && row < list.GetItemCount())
        bar->SendMessage(WM_COMMAND, static_cast<WPARAM>(list.GetItemData(row)));
    RefreshRunner();
}

LRESULT CMonitorDlg::OnTaskBoxToggled(WPARAM wParam, LPARAM)
{
    RunRowCommand(m_listTasks, wParam);
    return 0;
}

LRESULT CMonitorDlg::OnPlanBoxToggled(WPARAM wParam, LPARAM)
{
    RunRowCommand(m_listPlans, wParam);
    return 0;
}

// Reports the background as done; OnPaint draws the pictures over it, and erasing first would
// flicker.
BOOL CMonitorDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CMonitorDlg::OnMove(int, int)
{
    // Repaints the whole panel after a move, then lets the default handling see the message.
    Invalidate();
    Default();
}

void CMonitorDlg::OnLButtonDown(UINT, CPoint point)
{
    // The floating panel is dragged by its body.
    if (m_bFullScreen) {
        // Non-client messages carry screen coordinates. With HTCAPTION the system treats the press
        // as one on a title bar and runs its own move loop.
        ClientToScreen(&point);
        SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    }
    Default();
}

void CMonitorDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect window;
    GetWindowRect(&window);
    const int height = window.Height();
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    // Copies a picture unscaled, or its first row stretched when rows is 1.
    auto draw = [&](LPCTSTR name, int x, int y, int cx, int cy, bool firstRow) {
        HBITMAP picture = Picture(name);
        // A missing picture, or a window too short for the stretched part, leaves that area
        // unpainted.
        if (!picture || cx <= 0 || cy <= 0)
            return;
        const SIZE size = SkinBitmapSize(picture);
        CBitmap* old = memory.SelectObject(CBitmap::FromHandle(picture));
        if (firstRow)
            dc.StretchBlt(x, y, cx, cy, &memory, 0, 0, size.cx, 1, SRCCOPY);
        else
            dc.BitBlt(x, y, cx, cy, &memory, 0, 0, SRCCOPY);
        // The old bitmap goes back in, so the cached picture is no longer selected when the memory
        // DC is destroyed or the next picture is drawn.
        memory.SelectObject(old);
    };
    if (m_bFullScreen) {
        draw(L"Monitor_bg.bmp", 6, 23, 167, 201, false);
        // The stretched middle fills what the fixed parts leave: it starts at 23 + 201 = 224 and
        // ends 11 above the bottom, hence height - 235. Across, 6 + 167 + 9 gives the full width
        // of 182.
        draw(L"MonitorConfig_mid.bmp", 6, 224, 167, height - 235, true);
        draw(L"MonitorConfig_top.bmp", 0, 0, 182, 23, false);
        draw(L"MonitorConfig_bottom.bmp", 0, height - 11, 182, 11, false);
        draw(L"Monitor_left.bmp", 0, 23, 6, 475, false);
        draw(L"Monitor_right.bmp", 173, 23, 9, 475, false);
    } else {
        // Docked, there is no frame or header, so the background starts at the corner and the
        // stretched row fills everything below 201.
        draw(L"Monitor_bg.bmp", 0, 0, 167, 201, false);
        draw(L"MonitorConfig_mid.bmp", 0, 201, 167, height - 201, true);
    }
}
