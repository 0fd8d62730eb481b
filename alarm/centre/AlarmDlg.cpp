/*
 * Runs the life of the alarm centre's window and routes its messages to the handlers of the class.
 * OnCreate makes a hidden tool window; OnInitDialog then attaches the controls, prepares menus,
 * columns, colours and buttons, and starts the refresh timer last. PopUpWindow chooses a
 * rectangle, shows the window without activating it and lets ResetView bring filter, lists and
 * layout to their starting state. Closing and hiding only take the window off the screen and clear
 * m_isShown, which PopUpWindow tests before doing anything. OnDestroy finishes pending work and
 * gives up the window's slot.
 */
#include "alarm/centre/AlarmDlg.h"

#include "alarm/centre/RelateWndToolDlg.h"
#include "alarm/centre/SaveToConfig.h"
#include "alarm/centre/iDmsAlarmInfoDlg.h"
#include "core/context/CommonData.h"
#include "core/context/SkinColors.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "core/roles/DeviceTreeTargets.h"
#include "core/roles/LiveViewTargets.h"
#include "core/roles/WindowRights.h"
#include "platform/fenwa/Fenwa.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Dc.h"
#include "platform/win/Resource.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WinApp.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinUser.h"
#include "res/resource.h"
#include "toolkit/ColumnFit.h"
#include "toolkit/SkinColorLoaders.h"
#include "tvwall/SendCDSDlg.h"

#include <vector>

// OnCategoryButton is mapped by two ranges, 1197 to 1198 and the single id 5073, because the range
// form passes the id to the handler and the iDms button's id lies apart from the other two.
BEGIN_MESSAGE_MAP(CAlarmDlg, CDialog)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_CTLCOLOR()
    ON_COMMAND(CAlarmDlg::kCloseCommand, &CAlarmDlg::OnCloseButton)
    ON_COMMAND(CAlarmDlg::kHideCommand, &CAlarmDlg::OnHideButton)
    ON_COMMAND(CAlarmDlg::kMaximiseCommand, &CAlarmDlg::OnMaximiseButton)
    ON_COMMAND_RANGE(CAlarmDlg::kFirstFilterCommand, CAlarmDlg::kLastFilterCommand, &CAlarmDlg::OnFilterButton)
    ON_COMMAND(CAlarmDlg::kConfirmKeyCommand, &CAlarmDlg::OnConfirmKey)
    ON_COMMAND(CAlarmDlg::kConfirmCommand, &CAlarmDlg::OnConfirmSelectedAlarms)
    ON_NOTIFY(NM_RCLICK, CAlarmDlg::kAlarmListId, &CAlarmDlg::OnRClickAlarmList)
    ON_NOTIFY(HDN_ITEMCLICK, 0, &CAlarmDlg::OnAlarmListHeaderClick)
    // Alarm video panes: the pane menu's talk and send-to-remote items
    ON_COMMAND(CAlarmDlg::kVideoMenuTalk, &CAlarmDlg::OnVideoMenuTalk)
    ON_COMMAND(CAlarmDlg::kVideoMenuSendToRemote, &CAlarmDlg::OpenAlarmVideosInMain)
    // Configuration buttons: the alarm editors and stop-all
    ON_COMMAND_RANGE(CAlarmDlg::kFirstConfigCommand, CAlarmDlg::kLastConfigCommand, &CAlarmDlg::OnConfigCommand)
    // "ConfigRelate" of the grid and tile menus: the linkage rule editor
    ON_COMMAND(CAlarmDlg::kConfigRelateCommands[0], &CAlarmDlg::OnConfigRelate)
    ON_COMMAND(CAlarmDlg::kConfigRelateCommands[1], &CAlarmDlg::OnConfigRelate)
    ON_COMMAND(CAlarmDlg::kConfigRelateCommands[2], &CAlarmDlg::OnConfigRelate)
    ON_COMMAND(CAlarmDlg::kConfigRelateCommands[3], &CAlarmDlg::OnConfigRelate)
    ON_COMMAND(CAlarmDlg::kConfigRelateCommands[4], &CAlarmDlg::OnConfigRelate)
    // device grid, task and plan lists, arming, save to task: tree refill, orders, check boxes, menus
    ON_MESSAGE(WM_USER + 305, &CAlarmDlg::OnRefreshTree)
    ON_MESSAGE(WM_KAVO_DROPPED_ALARMS, &CAlarmDlg::OnDroppedAlarms)
    ON_COMMAND(CAlarmDlg::kOrderByTreeCommand, &CAlarmDlg::OnOrderByTree)
    ON_COMMAND(CAlarmDlg::kOrderByNameCommand, &CAlarmDlg::OnOrderByName)
    ON_COMMAND(CAlarmDlg::kOrderByStateCommand, &CAlarmDlg::OnOrderByState)
    ON_COMMAND_RANGE(CAlarmDlg::kOrderByTreeButton, CAlarmDlg::kOrderByStateButton, &CAlarmDlg::OnOrderButton)
    ON_COMMAND_RANGE(CAlarmDlg::kFirstGridViewButton, CAlarmDlg::kLastGridViewButton, &CAlarmDlg::OnGridViewButton)
    ON_COMMAND_RANGE(CAlarmDlg::kDevicesButton, CAlarmDlg::kHostsButton, &CAlarmDlg::OnCategoryButton)
    ON_COMMAND_RANGE(CAlarmDlg::kIdmsButton, CAlarmDlg::kIdmsButton, &CAlarmDlg::OnCategoryButton)
    ON_COMMAND(CAlarmDlg::kShowSwitchButton, &CAlarmDlg::OnShowSwitchButton)
    ON_MESSAGE(WM_PLIST_CHECKTOGGLED6, &CAlarmDlg::OnTaskCheckToggled)
    ON_MESSAGE(WM_PLIST_CHECKTOGGLED7, &CAlarmDlg::OnPlanCheckToggled)
    // task and plan row messages of the visible list
    ON_MESSAGE(WM_PLIST_CHECKTOGGLED, &CAlarmDlg::OnTaskRowCheck)
    ON_MESSAGE(WM_PLIST_CLICKLAST, &CAlarmDlg::OnTaskRowSelect)
    ON_NOTIFY(NM_RCLICK, CAlarmDlg::kDeviceTreeId, &CAlarmDlg::OnRClickDeviceTree)
    ON_NOTIFY(NM_CLICK, CAlarmDlg::kDeviceTreeId, &CAlarmDlg::OnClickDeviceTree)
    ON_NOTIFY(TVN_GETINFOTIP, CAlarmDlg::kDeviceTreeId, &CAlarmDlg::OnConfigTreeInfoTip)
    ON_WM_INITMENUPOPUP()
    ON_COMMAND_RANGE(TREE_ARM_LOSS, TREE_ARM_BYPASS, &CAlarmDlg::OnTreeArmCommand)
    ON_NOTIFY(NM_RCLICK, CAlarmDlg::kDeviceGridId, &CAlarmDlg::OnRClickDeviceGrid)
    ON_COMMAND(CAlarmDlg::kSaveToConfigCommand, &CAlarmDlg::OnSaveToConfig)
    ON_COMMAND(CAlarmDlg::kSaveToConfigButton, &CAlarmDlg::OnSaveToConfig)
    ON_COMMAND(CAlarmDlg::kRelatePreviewCommand, &CAlarmDlg::OnRelatePreview)
    ON_COMMAND(CAlarmDlg::kHostRelatePreviewCommand, &CAlarmDlg::OnHostRelatePreview)
    ON_COMMAND(CAlarmDlg::kDeviceRelatePreviewCommand, &CAlarmDlg::OnDeviceRelatePreview)
    ON_COMMAND(CAlarmDlg::kZoneRelatePreviewCommand, &CAlarmDlg::OnRelatePreview)
    ON_COMMAND(CAlarmDlg::kGridArmCommand, &CAlarmDlg::OnGridArmSource)
    ON_COMMAND(CAlarmDlg::kGridDefendCommand, &CAlarmDlg::OnGridArmSource)
    ON_COMMAND(CAlarmDlg::kClearHostCommand, &CAlarmDlg::OnClearHost)
    ON_COMMAND(CAlarmDlg::kClearHostTileCommand, &CAlarmDlg::OnClearHost)
    ON_NOTIFY(NM_CLICK, CAlarmDlg::kDeviceGridId, &CAlarmDlg::OnClickDeviceGrid)
    ON_COMMAND_RANGE(CAlarmDlg::kFirstIdmsArmCommand, CAlarmDlg::kLastIdmsArmCommand, &CAlarmDlg::OnTreeIdmsCommand)
    // iDms alarm information window
    ON_COMMAND(CAlarmDlg::kIdmsAlarmInfoCommand, &CAlarmDlg::OnIdmsAlarmInfo)
    // tiles, layout and views: page buttons, tile switches, video and list size, tile menus
    ON_COMMAND_RANGE(CAlarmDlg::kFirstPageCommand, CAlarmDlg::kLastPageCommand, &CAlarmDlg::OnPageButton)
    ON_COMMAND(CAlarmDlg::kTilesOnCommand, &CAlarmDlg::OnTilesOn)
    ON_COMMAND(CAlarmDlg::kTilesOffCommand, &CAlarmDlg::OnTilesOff)
    ON_COMMAND(CAlarmDlg::kVideoButton, &CAlarmDlg::OnVideoButton)
    ON_COMMAND(CAlarmDlg::kListButton, &CAlarmDlg::OnListButton)
    ON_COMMAND(CAlarmDlg::kInfoNormalCommand, &CAlarmDlg::OnInfoNormal)
    ON_COMMAND(CAlarmDlg::kInfoLargeCommand, &CAlarmDlg::OnInfoLarge)
    ON_COMMAND(CAlarmDlg::kHostMenuRelatePreviewCommand, &CAlarmDlg::OnHostRelatePreview)
    ON_COMMAND(CAlarmDlg::kIdmsDisconnectPreviewCommand, &CAlarmDlg::OnIdmsDisconnectPreview)
    ON_COMMAND(CAlarmDlg::kIdmsDisconnectConfigCommand, &CAlarmDlg::OnIdmsDisconnectConfig)
    ON_COMMAND(CAlarmDlg::kIdmsRelateConfigCommand, &CAlarmDlg::OnIdmsRelateConfig)
    ON_COMMAND(CAlarmDlg::kIdmsRelatePreviewCommand, &CAlarmDlg::OnRelatePreview)
    ON_COMMAND(CAlarmDlg::kIdmsDefendCommand, &CAlarmDlg::ToggleIdmsArming)
    ON_COMMAND(CAlarmDlg::kHostDefendCommand, &CAlarmDlg::OnHostTileDefend)
    ON_COMMAND(CAlarmDlg::kConfirmAllCommand, &CAlarmDlg::OnConfirmAllAlarms)
    ON_NOTIFY(NM_DBLCLK, CAlarmDlg::kAlarmListId, &CAlarmDlg::OnAlarmListDblClk)
    ON_NOTIFY(NM_CLICK, CAlarmDlg::kAlarmListId, &CAlarmDlg::OnAlarmListClick)
    ON_COMMAND(CAlarmDlg::kSendToPlaybackCommand, &CAlarmDlg::OnSendToPlayback)
    // Send to CDS
    ON_COMMAND(CAlarmDlg::kSendCdsCommand, &CAlarmDlg::OnSendCdsCommand)
END_MESSAGE_MAP()

namespace {

// The top strip of the frame where a double click toggles maximised: 30
// pixels high, ending 400 pixels before the right edge.
constexpr int kTopStripHeight = 30;
constexpr int kTopStripRightSpare = 400;
// The window number PopUpWindow gives to GetWindowMonitor; the monitor it gets back is then turned
// into a rectangle.
constexpr int kAlarmMonitorWindow = 2;

// Video control methods called once while the window initialises.
constexpr int kVideoInit = 28;
constexpr int kVideoFlag = 39;
constexpr int kVideoOwner = 50;

// Gives the items of a popup, by position, the translations of the keys; an
// item beyond the keys gets an empty text. Items keep their ids and sub-menus.
void RetitleByPosition(CMenu* popup, std::initializer_list<const wchar_t*> keys)
{
    // GetSubMenu gives null when the resource has no popup at that position, so callers may pass
    // its result on unchecked.
    if (popup == nullptr)
        return;
    const CInitLanguage* language = CInitLanguage::GetInstance();
    const std::vector<const wchar_t*> texts(keys);
    for (int position = 0; position < popup->GetMenuItemCount(); ++position) {
        // Keys and items are matched by index alone, so an item inserted into the menu resource
        // shifts every text after it unless its key is inserted at the same place.
        const CString text = static_cast<size_t>(position) < texts.size() ? language->GetText(texts[position])
                                                                          : CString();
        // For an item that opens a sub-menu the id argument has to carry the sub-menu's handle,
        // because GetMenuItemID gives no usable id for such an item.
        if (CMenu* sub = popup->GetSubMenu(position))
            popup->ModifyMenu(position, MF_BYPOSITION | MF_POPUP,
                              static_cast<UINT_PTR>(sub->GetSafeHmenu().Value()), text);
        else
            popup->ModifyMenu(position, MF_BYPOSITION | MF_STRING, popup->GetMenuItemID(position), text);
    }
}

} // namespace

CAlarmDlg::CAlarmDlg() : CDialog(IDD, nullptr)
{
    // The primary screen with its origin at 0, 0, measured once here; OnPaint hands it to the
    // frame painter.
    m_screenRect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // The size is in tenths of a point, so 120 means 12 points.
    m_font.CreatePointFont(120, L"MS Shell Dlg");
    // Both brushes must live as long as the window, since OnCtlColor returns their handles and
    // Windows paints with them after the handler has ended.
    m_brushPanel = CreateSolidBrush(0x343434);
    m_brushPanelDark = CreateSolidBrush(0x1B1B1B);
    // A stock object belongs to Windows, which is why the destructor deletes the other two brushes
    // but not this one.
    m_nullBrush = HBRUSH::FromValue(GetStockObject(NULL_BRUSH).Value());
}

CAlarmDlg::~CAlarmDlg()
{
    // A rebuild in slices may still be queued and works on this object's rows, so it is ended
    // before the tiles and the members go.
    EndDeviceListFill();
    DestroyGridTiles();
    FlushAlarmRecords();
    SaveIdmsRecords();
    DeleteObject(m_brushPanel);
    DeleteObject(m_brushPanelDark);
    m_font.DeleteObject();
    // Called while the object is still a CAlarmDlg. Message handlers are found through a virtual
    // function, so a window destroyed later by a base destructor would not reach this class's
    // OnDestroy.
    DestroyWindow();
}

void CAlarmDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kDeviceGridId, m_deviceGrid);
    DDX_Control(pDX, kTaskListId, m_taskList);
    DDX_Control(pDX, kAlarmListId, m_alarmList);
    DDX_Control(pDX, kDeviceTreeId, m_deviceTree);
    DDX_Control(pDX, kPlanListId, m_planList);
    DDX_Control(pDX, kAlarmVideoId, m_alarmVideo);
}

int CAlarmDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    // A failed Create does not fail the dialog: the tool object stays without a window, and
    // OnDestroy tests its handle before destroying it.
    m_relateTool = std::make_unique<CRelateWndToolDlg>(this);
    if (m_relateTool->Create(CRelateWndToolDlg::IDD, this))
        m_relateTool->ShowWindow(SW_HIDE);
    return 0;
}

BOOL CAlarmDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the list, tree and video members to their
    // template controls. Everything below that uses those members depends on this having happened.
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    // Drawn without a caption, but named in the window lists.
    SetWindowText(CInitLanguage::GetInstance()->GetText(L"AlarmWindow"));
    // Registers the window so that it can be looked up by slot; OnDestroy takes the entry back.
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_ALARM, this);
    // The detail text has no member of its own and is looked up by id, so the loop tests for null
    // as well as for a missing window.
    for (CWnd* control : {static_cast<CWnd*>(&m_deviceGrid), static_cast<CWnd*>(&m_taskList),
                          static_cast<CWnd*>(&m_planList), static_cast<CWnd*>(&m_alarmList),
                          static_cast<CWnd*>(&m_deviceTree), GetDlgItem(kDetailTextId)})
        if (control && control->GetSafeHwnd())
            SetSwndProp(control->GetSafeHwnd(), 1, 0);
    // The tree shares the context's icon list and gets no copy, so that list must outlast the
    // tree's use of it.
    if (CCommonData* context = CCommonData::PeekInstance())
        m_deviceTree.SetImageList(&context->m_iconList, TVSIL_NORMAL);
    InitMenus();
    // The styles already set are read and kept, because SetExtendedStyle replaces the whole set.
    m_alarmList.SetExtendedStyle(m_alarmList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    InitListColumns();
    // Needs the two plan columns that InitListColumns has just inserted.
    FitPlanColumns();
    InitColours();
    {
        // The inner block ends the life of the device context as soon as the buttons are made, so
        // it is not held through the rest of the initialisation.
        CClientDC dc(this);
        CreateButtons(&dc);
    }
    InitVideoControl();
    CacheRecordLogin();
    // Started last, so the first tick finds columns, buttons and video control already set up.
    SetTimer(kRefreshTimer, kRefreshPeriod, nullptr);
    return TRUE;
}

void CAlarmDlg::InitMenus()
{
    CInitLanguage* language = CInitLanguage::GetInstance();
    m_menuAlarmBar.CreateMenu();
    m_menuAlarm.CreatePopupMenu();
    m_menuAlarmBar.AppendMenu(MF_POPUP, static_cast<UINT_PTR>(m_menuAlarm.GetSafeHmenu().Value()), L"&ALARM");
    m_menuFileBar.CreateMenu();
    m_menuFile.CreatePopupMenu();
    // Choosing this item sends command 10014, which the message map takes to OnConfirmKey.
    // GetFileMenu hands out this same popup, so the item has to be in place before a caller shows
    // it.
    m_menuFile.AppendMenu(MF_STRING, kConfirmKeyCommand, language->GetText(L"AlarmOK"));
    m_menuFileBar.AppendMenu(MF_POPUP, static_cast<UINT_PTR>(m_menuFile.GetSafeHmenu().Value()), L"&File");

    // Items whose resource text is "Defend" read "Linkage".
    if (m_gridMenu.LoadMenu(IDR_ALARM_GRID_MENU)) {
        // The top-level entries are popups picked by index, 0 to 5, so their order in the resource
        // must match the calls below.
        CMenu* device = m_gridMenu.GetSubMenu(0);
        RetitleByPosition(device, {L"SaveToConfig", L"Order"});
        // The order choices hang under position 1, the item just titled "Order". Retitling it kept
        // its sub-menu handle, so the sub-menu can still be fetched here.
        RetitleByPosition(device ? device->GetSubMenu(1) : nullptr, {L"ByTree", L"ByName", L"ByState"});
        RetitleByPosition(m_gridMenu.GetSubMenu(1), {L"RelatePre", L"Linkage", L"ConfigRelate"});
        RetitleByPosition(m_gridMenu.GetSubMenu(2), {L"RelatePre", L"ClearHost", L"ConfigRelate"});
        RetitleByPosition(m_gridMenu.GetSubMenu(3), {L"RelatePre", L"ConfigRelate"});
        RetitleByPosition(m_gridMenu.GetSubMenu(4), {L"Linkage"});
        RetitleByPosition(m_gridMenu.GetSubMenu(5), {L"RelatePre", L"ConfigRelate"});
    }
    m_videoMenu.LoadMenu(IDR_ALARM_VIDEO_MENU);
    if (m_hostMenu.LoadMenu(IDR_ALARM_HOST_MENU))
        RetitleByPosition(m_hostMenu.GetSubMenu(0), {L"RelatePre", L"Linkage", L"ClearHost", L"ConfigRelate"});
    if (m_idmsMenu.LoadMenu(IDR_ALARM_IDMS_MENU))
        RetitleByPosition(m_idmsMenu.GetSubMenu(0), {L"DisRelatePre", L"iDmsRelatePre", L"Linkage", L"DisRelateConfig",
                                                     L"iDmsRelateConfig", L"AlarmDetailInfo"});
}

void CAlarmDlg::InitVideoControl()
{
    // Without a window the control cannot take calls, so the pane setup is left out too.
    if (!m_alarmVideo.GetSafeHwnd())
        return;
    m_alarmVideo.InvokeHelper(kVideoInit, {CMarletArg::Bstr(L"")});
    m_alarmVideo.InvokeHelper(kVideoFlag, {CMarletArg::Bool(false)});
    // Window handles have only 32 significant bits even in a 64-bit process, so narrowing the
    // handle to an I4 argument loses nothing.
    m_alarmVideo.InvokeHelper(kVideoOwner, {CMarletArg::I4(static_cast<int32_t>(GetSafeHwnd().Value()))});
    // Comes after the three calls above, so the panes are set up on a control that already knows
    // its owner window.
    InitVideoPanes();
}

void CAlarmDlg::InitListColumns()
{
    CInitLanguage* language = CInitLanguage::GetInstance();
    struct Column
    {
        const wchar_t* title;
        int width;
        int format;
    };
    // Shared by the four lists: columns are numbered from 0 in the order written, and titles are
    // language keys that are translated here. The fit to the headings comes last because it needs
    // the translated titles in place.
    auto insert = [language](CListCtrl& list, std::initializer_list<Column> columns) {
        int index = 0;
        for (const Column& column : columns)
            list.InsertColumn(index++, language->GetText(column.title), column.format, column.width);
        FitColumnsToHeadings(list);
    };
    insert(m_alarmList, {{L"NO.", 40, LVCFMT_CENTER},
                         {L"flag", 40, LVCFMT_CENTER},
                         {L"time", 140, LVCFMT_CENTER},
                         {L"Status", 60, LVCFMT_CENTER},
                         {L"Event Description", 420, LVCFMT_CENTER}});
    // Column 3 is "Status". It is fitted to both texts it can show, since their lengths change
    // with the language.
    FitColumnToTexts(m_alarmList, 3, {language->GetText(L"NoAlarmConfirm"), language->GetText(L"AlarmConfirm")});
    m_alarmList.DrawOwnHeader();
    insert(m_taskList,
           {{L"AlarmArea", 140, LVCFMT_CENTER}, {L"Show", 50, LVCFMT_CENTER}, {L"AlarmArm", 50, LVCFMT_CENTER}});
    insert(m_planList, {{L"ArmPlan", 190, LVCFMT_CENTER}, {L"running", 50, LVCFMT_CENTER}});
    insert(m_deviceGrid, {{L"Devicelist", 90, LVCFMT_LEFT}, {L"Type", 130, LVCFMT_LEFT}});
    // The two columns before these take indexes 0 and 1, so number n sits in column n + 1: 1 goes
    // to column 2 and 32 to column 33. They are inserted after the heading fit, so they keep 30
    // pixels up to 16 and 40 from 17 on.
    for (int number = 1; number <= 32; ++number) {
        CString title;
        title.Format(L"%d", number);
        m_deviceGrid.InsertColumn(number + 1, title, LVCFMT_CENTER, number <= 16 ? 30 : 40);
    }
    // The grid's 24 state icons; their meanings are fixed by the grid's cells.
    static constexpr UINT kGridIcons[] = {1005, 1019, 150, 157, 162, 163, 164, 149, 160, 161, 168, 172,
                                          174,  170,  1006, 1028, 167, 169, 171, 173, 190, 191, 194, 193};
    // Any earlier list is dropped first, so that image indexes start again from 0.
    m_imageList.DeleteImageList();
    m_imageList.Create(16, 16, ILC_COLORDDB | ILC_MASK, 1, 1);
    // The position in the table becomes the image index: 1005 gets index 0 and 193 gets index 23.
    // New icons belong at the end, since reordering would change the pictures of existing cells.
    for (UINT id : kGridIcons)
        m_imageList.Add(LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(id)));
    m_deviceGrid.SetImageList(&m_imageList, LVSIL_SMALL);
    // Without the sub-item image style only the first column could show an icon, and the states in
    // the numbered columns would not appear.
    m_deviceGrid.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES);
}

void CAlarmDlg::InitColours()
{
    // One scratch record serves all the loaders below; only the tree's colours are kept, in
    // m_treeColors.
    tagSkinColor colour;
    m_treeColors[0] = ReadSkinColor(L"Alarm", L"AlarmTreeCtrlBK", colour);
    m_deviceTree.SetBkColor(m_treeColors[0]);
    m_treeColors[1] = ReadSkinColor(L"Alarm", L"AlarmTreeCtrlTextColor", colour);
    m_deviceTree.SetTextColor(m_treeColors[1]);
    LoadListBkColor(L"Alarm", L"AlarmInfoListCtrlBK", colour, &m_alarmList);
    LoadListTextBkColor(L"Alarm", L"AlarmInfoListCtrlTextBK", colour, &m_alarmList);
    // The plan and task lists use the same six key endings, so each key is put together from a
    // prefix and an ending: "AlarmPlanInfoListCtrl" and "BK" give "AlarmPlanInfoListCtrlBK". A new
    // ending must therefore exist in the skin for both lists.
    for (auto [list, prefix] :
         {std::pair<CProcessListCtrl*, const wchar_t*>{&m_planList, L"AlarmPlanInfoListCtrl"},
          std::pair<CProcessListCtrl*, const wchar_t*>{&m_taskList, L"AlarmConfigInfoListCtrl"}}) {
        LoadListBkColor(L"Alarm", CString(prefix) + L"BK", colour, list);
        LoadListTextBkColor(L"Alarm", CString(prefix) + L"TextBK", colour, list);
        LoadListTextColor(L"Alarm", CString(prefix) + L"TextColor", colour, list);
        LoadListCellBorderColor(L"Alarm", CString(prefix) + L"CellBorderColor", colour, list);
        LoadListCellBkColor(L"Alarm", CString(prefix) + L"CellBK", colour, list);
        LoadListCellTextColor(L"Alarm", CString(prefix) + L"CellText", colour, list);
    }
    LoadListBkColor(L"Alarm", L"AlarmDeviceInfoListCtrlBK", colour, &m_deviceGrid);
    LoadListTextBkColor(L"Alarm", L"AlarmDeviceInfoListCtrlTextBK", colour, &m_deviceGrid);
    LoadListTextColor(L"Alarm", L"AlarmDeviceInfoListCtrlTextColor", colour, &m_deviceGrid);
}

void CAlarmDlg::OnDestroy()
{
    // Comes first, while the child list still has its window: a "Confirm All" under way has lines
    // left to take out of it.
    FinishConfirmAll();
    KillTimer(kBlinkTimer);
    KillTimer(kWheelTimer);
    KillTimer(kRefreshTimer);
    // The slot is cleared only if it still points here, so a window registered since then is not
    // lost from it.
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(SLOT_ALARM) == this)
        context->SetWindow(SLOT_ALARM, nullptr);
    if (GetSafeHwnd())
        RemoveSwndProp(GetSafeHwnd());
    // Only the window goes here; the tool object itself is freed with the unique_ptr member.
    if (m_relateTool && m_relateTool->GetSafeHwnd())
        m_relateTool->DestroyWindow();
    CDialog::OnDestroy();
}

void CAlarmDlg::PopUpWindow()
{
    // An alarm pops the window up only for a user who may open it; the
    // alarm's other linkage runs all the same.
    if (m_isShown || !UserMayOpen(GUARDED_ALARM_CENTRE))
        return;
    // Collects the facts for the placement. A role the application or main panel does not offer
    // leaves its fields at their defaults, and the choice of rectangle is left to AlarmPopUpRect.
    tagAlarmPopUpPlace place;
    if (auto* app = dynamic_cast<IBottomToolApp*>(AfxGetApp()))
        place.monitorFound = app->GetMonitorRect(app->GetWindowMonitor(kAlarmMonitorWindow), &place.monitor);
    place.primaryScreen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    CCommonData* context = CCommonData::PeekInstance();
    CWnd* panel = context ? context->GetWindow(SLOT_MANAGE) : nullptr;
    // Casting a null panel simply gives null, so the case without a main panel needs no branch of
    // its own here.
    if (auto* manage = dynamic_cast<IManageDlgTreeTarget*>(panel))
        place.panelFullScreen = manage->IsFullScreen();
    if (auto* maximised = dynamic_cast<IManageDlgMaximised*>(panel); maximised && maximised->IsMaximised()) {
        place.panelMaximised = true;
        place.panelMonitor = maximised->GetMaximisedMonitor();
    }
    // Without a panel window the design size stands in: a rectangle from 0, 0 to 1024, 768.
    if (panel && panel->GetSafeHwnd())
        panel->GetWindowRect(&place.panel);
    else
        place.panel = CRect(0, 0, kViewWidth, kViewHeight);
    const CRect target = AlarmPopUpRect(place);
    // The window comes to the top of the z-order without being activated, so an alarm does not
    // take the keyboard away from what the operator is typing in.
    SetWindowPos(&CWnd::wndTop, target.left, target.top, target.Width(), target.Height(),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // From here on further alarms return at the test above, so they neither move the window nor
    // reset the view while it is in use.
    m_isShown = TRUE;
    m_isPoppedUp = TRUE;
    ResetView();
}

// Selections and filter are cleared first, then the lists are filled, and the layout follows.
// Tiles come last because they are placed within the panels arranged just before.
void CAlarmDlg::ResetView()
{
    m_isShown = TRUE;
    for (int& state : m_hostTileState)
        state = 0;
    // Index 0 is a real tile, so -1 stands for none selected.
    m_hostTileCurrent = -1;
    m_alarmFilter = 0;
    FilterAlarmList(0);
    // Tree and grid are refilled here only when the call returns false.
    if (!FillTaskAndPlanListsChanged()) {
        // Sent, not posted: the tree is refilled completely before FillDeviceList starts.
        SendMessage(WM_USER + 305);
        FillDeviceList();
    }
    LayoutControls(kViewWidth, kViewHeight);
    ShowLeftPanel();
    UpdateRightPanel();
    LayoutTiles();
}

// Reading the flag also clears it, so one request gives one repaint; a second call returns false
// until the flag is set again.
bool CAlarmDlg::TakeRepaintPending()
{
    const bool pending = m_bRepaintPending != 0;
    m_bRepaintPending = 0;
    return pending;
}

void CAlarmDlg::CloseOwnedEditors()
{
    // The alarm editors its buttons open stand over it: they go with it,
    // each asking first about work not saved.
    CCommonData* context = CCommonData::PeekInstance();
    if (!context)
        return;
    // WM_CLOSE is sent, so each editor finishes its closing, questions included, before the next
    // slot is read. An empty slot, a missing window and a hidden editor are passed over. The
    // replies are not looked at, so the caller goes on to hide the alarm centre whatever the
    // editors answer.
    for (WindowSlot slot : {SLOT_CONFIG_ALARM, SLOT_ALARM_PLAN, SLOT_GLOBAL_ALARM, SLOT_RELATE_ALARM})
        if (CWnd* editor = context->GetWindow(slot); editor && editor->GetSafeHwnd() && editor->IsWindowVisible())
            editor->SendMessage(WM_CLOSE);
}

// Does not call the base class, so the window survives and can be shown again. Device order, grid
// view, category and list size go back to 0 here, while OnHideButton leaves them as the operator
// set them.
void CAlarmDlg::OnClose()
{
    CloseOwnedEditors();
    m_isShown = FALSE;
    m_isPoppedUp = FALSE;
    m_deviceOrder = 0;
    m_gridView = 0;
    m_deviceKind = 0;
    m_infoSize = 0;
    // Taken before hiding, so the place and size last seen on the screen are remembered.
    GetWindowRect(&m_normalRect);
    ShowWindow(SW_HIDE);
}

void CAlarmDlg::OnCloseButton()
{
    m_isMaximised = FALSE;
    // Posted so that the button's click handling is over before OnClose starts closing editors,
    // which may ask questions.
    PostMessage(WM_CLOSE);
}

// Hides without resetting the view choices, and leaves m_isPoppedUp as it is; clearing m_isShown
// is enough to let the next alarm pop the window up.
void CAlarmDlg::OnHideButton()
{
    CloseOwnedEditors();
    m_isMaximised = FALSE;
    m_isShown = FALSE;
    GetWindowRect(&m_normalRect);
    ShowWindow(SW_HIDE);
}

void CAlarmDlg::OnMaximiseButton()
{
    ToggleMaximise();
}

// The position of an id in the table is the filter number. Button 1175 is at index 1 and calls
// FilterAlarmList(1), while 1174 is at index 3. The ids are distinct, so one click starts at most
// one rebuild.
void CAlarmDlg::OnFilterButton(UINT id)
{
    // The buttons' ids do not follow the filters' order.
    static constexpr UINT kFilterIds[kAlarmFilterCount] = {1173, 1175, 1177, 1174, 1176, 1178, 1179, 1180};
    // The filter shown already keeps its list, and the operator's sort with it.
    for (int filter = 0; filter < kAlarmFilterCount; ++filter)
        if (kFilterIds[filter] == id && filter != m_alarmFilter)
            FilterAlarmList(filter);
}

void CAlarmDlg::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case kBlinkTimer:
        OnBlinkTimer();
        break;
    // Serves the hover label over the grid, in spite of the timer's name.
    case kWheelTimer:
        OnHoverTimer();
        break;
    case kRefreshTimer:
        // RefreshOnlineStates is limited to 5000 blocks a tick, so a grid of 12000 blocks needs
        // three ticks to be gone through once.
        RefreshOnlineStates();
        UpdateHeadTileCounts();
        RecheckAdmission();
        // Rows confirmed or let go may take a scroll bar with them.
        KeepAlarmRowsWhole();
        break;
    case kRemoteSendTimer:
        SendNextAlarmVideoToRemote();
        break;
    case kDropReportTimer:
        ReportDroppedAlarms();
        break;
    case kConfirmAllTimer:
        // The click confirms the first 1000 lines itself and each tick takes up to 1000 more, so
        // 2500 lines need the click and two ticks.
        ConfirmAllSlice(kConfirmAllSliceRows);
        break;
    default:
        break;
    }
}

void CAlarmDlg::OnPaint()
{
    // Creating the paint context validates the update region; without it Windows would keep
    // sending WM_PAINT.
    CPaintDC dc(this);
    PaintAlarmFrame(&dc, m_isMaximised, m_screenRect);
}

BOOL CAlarmDlg::OnEraseBkgnd(CDC*)
{
    // Tells Windows the background is dealt with, so nothing is erased before OnPaint draws the
    // frame and the window does not flicker.
    return TRUE;
}

void CAlarmDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // There is no caption to drag by, so a press on the client area is passed on as a press on one
    // and Windows moves the window. A maximised window must stay in place and takes the ordinary
    // path.
    if (!m_isMaximised) {
        PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
        return;
    }
    CDialog::OnLButtonDown(nFlags, point);
}

void CAlarmDlg::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    // With a client area 1024 pixels wide the limit is 1024 - 400 = 624, so a double click toggles
    // for x up to 623 and y up to 29.
    if (point.y < kTopStripHeight && point.x < client.right - kTopStripRightSpare)
        ToggleMaximise();
    CDialog::OnLButtonDblClk(nFlags, point);
}

// The returned brushes stay the dialog's own. Controls that are neither static nor edit, and the
// dialog itself, get the lighter panel brush.
HBRUSH CAlarmDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_STATIC) {
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(0xFFFFFF);
        // The detail text and the device label need a solid brush, which wipes out the old text
        // when a new one is drawn. Other static controls get the null brush, so the painted frame
        // shows through behind their transparent text.
        if (pWnd && pWnd->GetDlgCtrlID() == static_cast<int>(kDetailTextId))
            return m_brushPanel;
        if (pWnd && pWnd->GetDlgCtrlID() == static_cast<int>(kDeviceLabelId))
            return m_brushPanelDark;
        return m_nullBrush;
    }
    if (nCtlColor == CTLCOLOR_EDIT) {
        pDC->SetTextColor(0xFFFFFF);
        // An edit control fills behind its characters with the text background colour and
        // elsewhere with the brush, so both must be the same 0x1B1B1B or the text would stand in
        // visible boxes.
        pDC->SetBkColor(0x1B1B1B);
        return m_brushPanelDark;
    }
    return m_brushPanel;
}
