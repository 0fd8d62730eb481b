/*
 * Drives the window as a cascade of choices: a VMS fills the screen and plan boxes, a plan gives
 * the daily times and the window count, and SetSplit and ShowWindowRows then bring tabs and
 * channel rows in line. The combo boxes carry their data as item data (entry pointers for VMS,
 * plan numbers for plans), and the Chosen helpers read it back, so the boxes are the record of
 * what is being edited. Edits, saving and sending go through m_editor, whose unsaved state decides
 * whether a refresh restores the operator's place and whether closing or sending asks first. The
 * requested and confirmed VMS positions are kept apart so that a choice can be taken back.
 */
#include "tvwall/ConfigTvWallDlg.h"

#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "core/roles/SchemeEditorTargets.h"
#include "core/roles/WindowSlots.h"
#include "organisation/tree/DeviceTreeFill.h"
#include "platform/win/CodePage.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Dc.h"
#include "platform/win/MessageBox.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Time.h"
#include "platform/win/WinApp.h"
#include "toolkit/ColumnFit.h"
#include "tvwall/ScreenSplitButton.h"
#include "tvwall/TvWallHosts.h"
#include "tvwall/VmsAccess.h"

#include <cstdio>

namespace {

// Bounds handed to the dwell cell editor. The column counts in seconds, so a channel can be given
// ten seconds up to one hour.
constexpr int kDwellMin = 10;
constexpr int kDwellMax = 3600;
// Positions in kColumns, counted from zero; the cell editors are registered by these numbers, so a
// reordered table needs both changed.
constexpr int kColumnDwell = 4;
constexpr int kColumnStream = 5;
// Viewer numbers given to the live view: the first goes with GetVmsList on each refresh, the
// second is set when the window closes.
constexpr int kListViewerTourConfig = 4;
constexpr int kListViewerNone = -1;
constexpr int kTabWidth = 39;
constexpr int kTabHeight = 19;


struct tagColumn
{
    // Passed through LangText when the column is inserted, so this is the lookup text and not
    // necessarily the words shown.
    LPCTSTR heading;
    int format;
    int width;
};

// The order here is the column order, as OnInitDialog inserts each entry at its own index.
const tagColumn kColumns[] = {
    {L"NO.", LVCFMT_CENTER, 50},       {L"Histology", LVCFMT_LEFT, 120},  {L"Device", LVCFMT_LEFT, 120},
    {L"Channel", LVCFMT_LEFT, 120},    {L"StopTime(s)", LVCFMT_CENTER, 100}, {L"MaLiu", LVCFMT_CENTER, 50},
};

// Places of the controls in the window's client area, in pixels. The two
// captions get 120 pixels so that their words are whole.
struct tagPlace
{
    int id;
    int x, y, width, height;
};

// LayOutControls walks this table and skips ids for which the dialog has no control. The tab strip
// and the channel list have the same rectangle here. The split buttons and the wall picture are
// not in the table and are placed separately.
const tagPlace kPlaces[] = {
    {IDC_TVC_TREE_LABEL, 7, 7, 120, 15},    {IDC_TVC_TREE, 8, 33, 288, 696},
    {IDC_TVC_ADD, 303, 540, 40, 26},        {IDC_TVC_REMOVE, 303, 582, 40, 26},
    {IDC_TVC_UP, 303, 624, 40, 26},         {IDC_TVC_DOWN, 303, 666, 40, 26},
    {IDC_TVC_INFO_LABEL, 348, 7, 120, 15},  {IDC_TVC_WALL_GROUP, 348, 28, 653, 442},
    {IDC_TVC_VMS, 358, 48, 560, 24},        {IDC_TVC_VMS_ADD, 928, 48, 60, 24},
    {IDC_TVC_VMS_DELETE, 928, 80, 60, 24},  {IDC_TVC_VMS_GROUP, 358, 80, 400, 170},
    {IDC_TVC_IP_LABEL, 380, 105, 100, 30},  {IDC_TVC_PORT_LABEL, 380, 135, 100, 30},
    {IDC_TVC_SCREEN_LABEL, 380, 165, 100, 30}, {IDC_TVC_IP, 490, 105, 200, 20},
    {IDC_TVC_PORT, 490, 135, 200, 20},      {IDC_TVC_SCREEN, 490, 165, 200, 22},
    {IDC_TVC_VMS_STATE, 380, 210, 300, 30}, {IDC_TVC_PLAN_GROUP, 358, 270, 400, 135},
    {IDC_TVC_PLAN_LABEL, 380, 295, 100, 30}, {IDC_TVC_PLAN, 490, 295, 100, 22},
    {IDC_TVC_PLAN_ADD, 620, 295, 50, 20},   {IDC_TVC_PLAN_DELETE, 680, 295, 50, 20},
    {IDC_TVC_START_LABEL, 380, 335, 100, 30}, {IDC_TVC_START, 490, 335, 200, 20},
    {IDC_TVC_END_LABEL, 380, 375, 100, 30}, {IDC_TVC_END, 490, 375, 200, 20},
    {IDC_TVC_CHANNEL_GROUP, 348, 487, 653, 242}, {IDC_TVC_TABS, 358, 507, 633, 187},
    {IDC_TVC_CHANNELS, 358, 507, 633, 187}, {IDC_TVC_SAVE, 688, 699, 70, 24},
    {IDC_TVC_SEND, 763, 699, 70, 24},       {IDC_TVC_SPLIT_LABEL, 938, 202, 60, 20},
    {IDC_TVC_SEND_STATE, 718, 470, 200, 15},
};

// The wall picture shows walls here, so it takes the free column of the wall
// area beside the VMS and plan groups rather than lying over them.
constexpr RECT kWallPicture = {766, 112, 766 + 164, 112 + 350};

CString Number(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

} // namespace

// The range 4744 to 4749 spans six command ids, as many as m_SplitButtons has elements; all of
// them arrive at OnSplitButton, which gets the id as its argument.
BEGIN_MESSAGE_MAP(CConfigTvWallDlg, CDialog)
    ON_WM_CLOSE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(WM_KAVO_ORG_RELOADED, &CConfigTvWallDlg::OnRefreshTree)
    ON_MESSAGE(WM_KAVO_DEVICE_STATE, &CConfigTvWallDlg::OnRefreshDevice)
    ON_MESSAGE(WM_KAVO_ALL_DEVICE_STATES, &CConfigTvWallDlg::OnRefreshStates)
    ON_MESSAGE(WM_LISTCELL_NUMBERCHANGED, &CConfigTvWallDlg::OnDwellEdited)
    ON_BN_CLICKED(IDC_TVC_VMS_ADD, &CConfigTvWallDlg::OnAddVms)
    ON_BN_CLICKED(IDC_TVC_VMS_DELETE, &CConfigTvWallDlg::OnDeleteVms)
    ON_CBN_SELCHANGE(IDC_TVC_VMS, &CConfigTvWallDlg::OnVmsSelChange)
    ON_CBN_DROPDOWN(IDC_TVC_VMS, &CConfigTvWallDlg::OnVmsDropDown)
    ON_CBN_SELCHANGE(IDC_TVC_MODEL, &CConfigTvWallDlg::OnModelSelChange)
    ON_BN_CLICKED(IDC_TVC_MODEL_DELETE, &CConfigTvWallDlg::OnDeleteModel)
    ON_CONTROL_RANGE(BN_CLICKED, 4744, 4749, &CConfigTvWallDlg::OnSplitButton)
    ON_COMMAND(ID_TVWALL_CUR_TASK_WINDOW, &CConfigTvWallDlg::OnCurTaskWindow)
    ON_COMMAND(ID_TVWALL_ALL_TASK_WINDOW, &CConfigTvWallDlg::OnAllTaskWindow)
    ON_CBN_SELCHANGE(IDC_TVC_SCREEN, &CConfigTvWallDlg::OnScreenSelChange)
    ON_CBN_SELCHANGE(IDC_TVC_PLAN, &CConfigTvWallDlg::OnPlanSelChange)
    ON_BN_CLICKED(IDC_TVC_PLAN_ADD, &CConfigTvWallDlg::OnAddPlan)
    ON_BN_CLICKED(IDC_TVC_PLAN_DELETE, &CConfigTvWallDlg::OnDeletePlan)
    ON_BN_CLICKED(IDC_TVC_ADD, &CConfigTvWallDlg::OnAddSelected)
    ON_BN_CLICKED(IDC_TVC_REMOVE, &CConfigTvWallDlg::OnRemoveRows)
    ON_BN_CLICKED(IDC_TVC_UP, &CConfigTvWallDlg::OnMoveUp)
    ON_BN_CLICKED(IDC_TVC_DOWN, &CConfigTvWallDlg::OnMoveDown)
    ON_BN_CLICKED(IDC_TVC_SAVE, &CConfigTvWallDlg::OnSave)
    ON_BN_CLICKED(IDC_TVC_SEND, &CConfigTvWallDlg::OnSend)
    ON_NOTIFY(NM_DBLCLK, IDC_TVC_CHANNELS, &CConfigTvWallDlg::OnListDblClk)
    ON_NOTIFY(NM_CLICK, IDC_TVC_CHANNELS, &CConfigTvWallDlg::OnListClick)
    ON_NOTIFY(TCN_SELCHANGE, IDC_TVC_TABS, &CConfigTvWallDlg::OnTabChange)
    ON_NOTIFY(TVN_BEGINDRAG, IDC_TVC_TREE, &CConfigTvWallDlg::OnTreeBeginDrag)
    ON_NOTIFY(TVN_ITEMEXPANDING, IDC_TVC_TREE, &CConfigTvWallDlg::OnTreeItemExpanding)
    ON_NOTIFY(TVN_GETINFOTIP, IDC_TVC_TREE, &CConfigTvWallDlg::OnTreeGetInfoTip)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_TVC_START, &CConfigTvWallDlg::OnStartChanged)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_TVC_END, &CConfigTvWallDlg::OnEndChanged)
END_MESSAGE_MAP()

CConfigTvWallDlg::CConfigTvWallDlg(CVmsSchemeStore& store, CString programFolder, CString listPath,
                                   LoginHandleFn loginHandle, LoginNowFn loginNow)
    : CDialog(IDD, nullptr), m_editor(store, std::move(programFolder), std::move(listPath), DirectoryTourAccess()),
      m_loginHandle(std::move(loginHandle)), m_loginNow(std::move(loginNow))
{
}

CConfigTvWallDlg::~CConfigTvWallDlg()
{
    // The slot is cleared only while it still names this window, so a different window registered
    // there since is left alone.
    if (CCommonData* context = CCommonData::PeekInstance())
        if (context->GetWindow(SLOT_CONFIG_TV_WALL) == this)
            context->SetWindow(SLOT_CONFIG_TV_WALL, nullptr);
    EndDragState();
    // This box was not created as a child of the dialog, so it has to be destroyed by itself, and
    // its callbacks hold this dialog's pointer.
    if (m_pSaveToModel)
        m_pSaveToModel->DestroyWindow();
    // Destroyed here, in the derived destructor, while the member controls attached to the child
    // windows still exist.
    DestroyWindow();
}

void CConfigTvWallDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TVC_TREE, m_treeDevices);
    DDX_Control(pDX, IDC_TVC_VMS, m_cbVms);
    DDX_Control(pDX, IDC_TVC_SCREEN, m_cbScreen);
    DDX_Control(pDX, IDC_TVC_PLAN, m_cbPlan);
    DDX_Control(pDX, IDC_TVC_IP, m_ipVms);
    DDX_Control(pDX, IDC_TVC_START, m_dtStart);
    DDX_Control(pDX, IDC_TVC_END, m_dtEnd);
    DDX_Control(pDX, IDC_TVC_TABS, m_tabWindows);
    DDX_Control(pDX, IDC_TVC_CHANNELS, m_listChannels);
    DDX_Control(pDX, IDC_TVC_MODEL, m_cbModel);
    // The port and the check box travel only with UpdateData. Code that sets m_nPort must end with
    // UpdateData(FALSE), and code that reads what the operator typed must begin with
    // UpdateData(TRUE).
    DDX_Text(pDX, IDC_TVC_PORT, m_nPort);
    DDX_Check(pDX, IDC_TVC_SYN, m_nSyn);
}

BOOL CConfigTvWallDlg::OnInitDialog()
{
    // Comes first because the controls bound in DoDataExchange are used directly below.
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    if (CCommonData* context = CCommonData::PeekInstance()) {
        context->SetWindow(SLOT_CONFIG_TV_WALL, this);
        m_treeDevices.SetImageList(&context->m_iconList, TVSIL_NORMAL);
    }
    m_editDwell.AttachToList(this, &m_listChannels);
    m_editDwell.m_nMin = kDwellMin;
    m_editDwell.m_nMax = kDwellMax;
    // The editor is registered for the dwell column alone, and the stream box below for its own
    // column, so other columns get no editor from here.
    m_editDwell.m_map.Register(&m_listChannels, kColumnDwell, &m_editDwell);
    if (m_cbStream.AttachToList(&m_listChannels)) {
        m_cbStream.m_map.Register(&m_listChannels, kColumnStream, &m_cbStream);
        m_cbStream.AddString(LangText(L"Major"));
    }
    for (int column = 0; column < static_cast<int>(std::size(kColumns)); ++column)
        m_listChannels.InsertColumn(column, LangText(kColumns[column].heading), kColumns[column].format,
                                    kColumns[column].width);
    // Runs after the headings are in place, since it works from them; the widths in kColumns are
    // the starting values.
    FitColumnsToHeadings(m_listChannels);
    m_listChannels.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    CreateSplitButtons();
    // Both callbacks capture this. That holds because the box is owned by a member and destroyed
    // in the destructor. The second one tells the box whether the working screen view is empty.
    m_pSaveToModel = std::make_unique<CSaveToModelDlg>([this](const std::string& name) { SaveAsConfig(name); },
                                                       [this] { return m_WorkingView.empty(); });
    m_pSaveToModel->Create(CSaveToModelDlg::IDD, nullptr);
    m_tabWindows.SetItemSize(CSize(kTabWidth, kTabHeight));
    m_tabWindows.InsertItem(0, L"1");
    // Loaded once only. The two entries get translated text by position but keep their command
    // ids, which the message map relies on.
    if (!m_menuDwell.GetSafeHmenu() && m_menuDwell.LoadMenu(IDR_MENU_TV_WALL))
        if (CMenu* popup = m_menuDwell.GetSubMenu(0)) {
            popup->ModifyMenu(0, MF_BYPOSITION | MF_STRING, popup->GetMenuItemID(0), LangText(L"CurTaskWindow"));
            popup->ModifyMenu(1, MF_BYPOSITION | MF_STRING, popup->GetMenuItemID(1), LangText(L"AllTaskWindow"));
        }
    m_wndConfigTv.CreateChild(this, 1, this);
    SetDlgItemText(IDC_TVC_VMS_GROUP, LangText(L"Vms Server info"));
    SetDlgItemText(IDC_TVC_IP_LABEL, LangText(L"Vms Server IP"));
    SetDlgItemText(IDC_TVC_PORT_LABEL, LangText(L"Vms Server port"));
    SetDlgItemText(IDC_TVC_SCREEN_LABEL, LangText(L"Vms Screen number"));
    SetDlgItemText(IDC_TVC_PLAN_GROUP, LangText(L"Vms plan info"));
    SetDlgItemText(IDC_TVC_PLAN_LABEL, LangText(L"Vms plan id"));
    SetDlgItemText(IDC_TVC_START_LABEL, LangText(L"Plan start time"));
    SetDlgItemText(IDC_TVC_END_LABEL, LangText(L"Plan end time"));
    return TRUE;
}

// Closing drops what was not saved (the next opening re-reads the files), so
// the operator is asked first when there is such a change, except while the
// close-all command runs.
void CConfigTvWallDlg::OnClose()
{
    // When the application object does not offer this interface, closingAll is false and the
    // operator is still asked.
    auto* app = dynamic_cast<ISchemeEditorApp*>(AfxGetApp());
    const bool closingAll = app && app->IsClosingAllDialogs();
    if (!closingAll && m_editor.HasUnsavedPlans() && !Ask(L"Are you sure to exit the window?"))
        return;
    // What the operator left unsaved goes now, not at a later refresh.
    if (m_editor.HasUnsavedPlans())
        m_editor.ReloadPlans();
    // The window is only hidden, so a drag in progress would otherwise outlive its closing.
    EndDragState();
    if (ITvWallSendSource* live = LiveView())
        live->SetTvWallListViewer(kListViewerNone);
    m_wndConfigTv.SetCurrentWall(-1);
    ShowWindow(SW_HIDE);
}

// Gives null when there is no context, when the slot is empty or when the window there is not a
// send source, so callers test the result each time.
ITvWallSendSource* CConfigTvWallDlg::LiveView() const
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? dynamic_cast<ITvWallSendSource*>(context->GetWindow(SLOT_MANAGE)) : nullptr;
}

void CConfigTvWallDlg::Warn(LPCTSTR text)
{
    MessageBox(LangText(text), LangText(L"System Prompt"), MB_ICONEXCLAMATION);
}

// Only an explicit Yes counts as consent; a box that could not be shown reads as No.
bool CConfigTvWallDlg::Ask(LPCTSTR text)
{
    return MessageBox(LangText(text), LangText(L"System Prompt"), MB_ICONQUESTION | MB_YESNO) == IDYES;
}

void CConfigTvWallDlg::LayOutControls()
{
    for (const tagPlace& place : kPlaces)
        if (CWnd* control = GetDlgItem(place.id))
            control->MoveWindow(place.x, place.y, place.width, place.height);
    m_wndConfigTv.MoveWindow(&kWallPicture);
    // The buttons stand in one column, 30 pixels apart: the first at y 232, the third at 232 + 60
    // = 292, the sixth at 382. Buttons without a window yet are passed over.
    for (size_t k = 0; k < m_SplitButtons.size(); ++k)
        if (m_SplitButtons[k].GetSafeHwnd())
            m_SplitButtons[k].MoveWindow(938, 232 + 30 * static_cast<int>(k), 30, 26);
    SetWindowTabs(1);
}

// A refresh comes on every opening and, while the window is open, with every
// new TV-wall list (events 402 and 903): a VMS with unsaved changes keeps its
// plans as edited, and when it is the chosen one the operator's place too.
void CConfigTvWallDlg::RefreshVmsList()
{
    // Brings the typed values into the members first, because the UpdateData(FALSE) calls further
    // on write the members back over the controls.
    UpdateData(TRUE);
    tagTourChoice kept;
    // Has to run before the boxes are emptied, since it reads the operator's place from their
    // selections.
    const bool keepChoice = TakeUnsavedChoice(&kept);
    ResetScreenView();
    m_listChannels.DeleteAllItems();
    m_cbVms.ResetContent();
    m_cbModel.ResetContent();
    m_cbScreen.ResetContent();
    m_cbPlan.ResetContent();
    m_nSyn = 0;
    // Both positions index m_cbVms, which has just been emptied, so they name nothing until it is
    // filled again.
    m_nConfirmedVms = -1;
    m_nRequestedVms = -1;
    m_editor.ReloadSavedPlans();
    CVmsSchemeStore& store = m_editor.Store();
    {
        // The lock covers the walk through the list and the writing of the handles, and ends with
        // this block, before the live view is called.
        std::lock_guard<std::mutex> hold(store.m_csVmsList);
        for (const auto& entry : store.m_VmsList) {
            // Called with the list's mutex held. A std::mutex cannot be taken twice by one thread,
            // so the callback must not lock m_csVmsList itself.
            if (m_loginHandle)
                entry->loginHandle = m_loginHandle(entry->ip, entry->port);
            const int item = m_cbVms.AddString(CString(kavo::ToWide(entry->ip)));
            // The box borrows the pointer and the store's list keeps ownership, so an item must
            // not stay in the box after its entry is gone.
            m_cbVms.SetItemData(item, reinterpret_cast<DWORD_PTR>(entry.get()));
        }
    }
    LayOutControls();
    // The wall picture gets the live view's walls and shows the chosen VMS's wall.
    if (ITvWallSendSource* live = LiveView())
        live->GetVmsList(kListViewerTourConfig);
    m_nWindowCount = 1;
    m_nLoadedCount = 1;
    SetTimes("00:00:00", "23:59:59");
    SetDlgItemText(IDC_TVC_VMS_STATE, L"");
    // The first VMS is shown by default; a kept choice replaces it further down.
    if (m_cbVms.GetCount() > 0) {
        m_cbVms.SetCurSel(0);
        ShowVms(ChosenVms());
        m_nConfirmedVms = 0;
        m_nRequestedVms = 0;
        // ShowVms has already drawn the tabs and rows of a VMS with plans. The steps are repeated
        // so that one without plans also ends with matching tabs and rows.
        m_nReady = 0;
        SetSplit(m_nWindowCount);
        ShowWindowRows();
        ShowVmsWall(ChosenVms());
    } else {
        m_wndConfigTv.ShowTvWall(-1);
    }
    CheckDlgButton(IDC_TVC_REPLACE, BST_CHECKED);
    for (int id : {IDC_TVC_REPLACE, IDC_TVC_ACCEDE, IDC_TVC_SEND_STATE})
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_HIDE);
    // Comes after the default filling, which would otherwise overwrite the restored screen, plan,
    // tab and times.
    if (keepChoice)
        RestoreChoice(kept);
    UpdateData(FALSE);
    if (m_pSaveToModel && m_pSaveToModel->GetSafeHwnd() && m_pSaveToModel->IsWindowVisible())
        m_pSaveToModel->ShowWindow(SW_HIDE);
    // The message handler is called directly; it takes no information from its arguments.
    OnRefreshTree(0, 0);
}

// Returns false and leaves the choice untouched when no VMS is chosen or the chosen one has
// nothing unsaved. The times are taken from the pickers, so they are the ones on display.
bool CConfigTvWallDlg::TakeUnsavedChoice(tagTourChoice* choice) const
{
    const tagVmsEntry* vms = ChosenVms();
    if (!vms || !m_editor.HasUnsavedPlans(vms->ip))
        return false;
    choice->vms = vms;
    choice->screenItem = m_cbScreen.GetCurSel();
    choice->plan = ChosenPlan();
    // No selected tab counts as the first window.
    choice->window = std::max(0, m_tabWindows.GetCurSel());
    choice->windowCount = m_nWindowCount;
    choice->start = PickerText(m_dtStart);
    choice->end = PickerText(m_dtEnd);
    return true;
}

void CConfigTvWallDlg::RestoreChoice(const tagTourChoice& choice)
{
    int item = 0;
    // Looks for the same entry by pointer, not by position. The pointer is only compared here and
    // is followed only once the box is known to hold it; an entry that has left the list ends the
    // restore.
    while (item < m_cbVms.GetCount() && reinterpret_cast<const tagVmsEntry*>(m_cbVms.GetItemData(item)) != choice.vms)
        ++item;
    if (item == m_cbVms.GetCount())
        return;
    m_cbVms.SetCurSel(item);
    ShowVms(ChosenVms());
    m_nConfirmedVms = item;
    m_nRequestedVms = item;
    // Without a usable screen item, the first screen chosen by ShowVms stays.
    if (choice.screenItem >= 0 && choice.screenItem < m_cbScreen.GetCount()) {
        m_cbScreen.SetCurSel(choice.screenItem);
        ShowPlanHead(m_editor.PlanHead(choice.vms->ip, ChosenScreen()));
    }
    // Matches the plan's number, not its place: with plans 1 and 3 listed, a kept 3 selects item
    // 1. If the number is gone, the selection made by ShowPlanHead stays.
    for (int plan = 0; plan < m_cbPlan.GetCount(); ++plan)
        if (static_cast<int>(m_cbPlan.GetItemData(plan)) == choice.plan)
            m_cbPlan.SetCurSel(plan);
    // Set after ShowPlanHead, which puts the plan head's own window count here.
    m_nWindowCount = choice.windowCount;
    m_nReady = 0;
    SetSplit(m_nWindowCount);
    if (choice.window < m_tabWindows.GetItemCount())
        m_tabWindows.SetCurSel(choice.window);
    // Puts back the picker times last, over the ones ShowPlanHead took from the plan head.
    SetTimes(choice.start, choice.end);
    ShowWindowRows();
    ShowVmsWall(choice.vms);
}

// A null VMS shows no wall. The wall is looked up by address and port together.
void CConfigTvWallDlg::ShowVmsWall(const tagVmsEntry* vms)
{
    m_wndConfigTv.ShowTvWall(vms ? m_wndConfigTv.FindWallOfVms(vms->ip, vms->port) : -1);
}

// Goes back to the last confirmed VMS, refilling the window from it. The position is checked
// against the box because items may have been removed; when it is out of range, the selection
// stays as it is.
void CConfigTvWallDlg::RestoreConfirmedVms()
{
    if (m_nConfirmedVms >= 0 && m_nConfirmedVms < m_cbVms.GetCount()) {
        m_cbVms.SetCurSel(m_nConfirmedVms);
        ShowVms(ChosenVms());
    }
    m_nRequestedVms = m_nConfirmedVms;
}

void CConfigTvWallDlg::ConfirmRequestedVms()
{
    m_nConfirmedVms = m_nRequestedVms;
}

void CConfigTvWallDlg::OnVmsDropDown()
{
    CClientDC dc(&m_cbVms);
    // A new device context starts with the system's default font, so the box's own font is
    // selected to get true widths.
    CFont* old = dc.SelectObject(m_cbVms.GetFont());
    int widest = 0;
    for (int item = 0; item < m_cbVms.GetCount(); ++item) {
        CString text;
        m_cbVms.GetLBText(item, text);
        widest = std::max(widest, static_cast<int>(dc.GetTextExtent(text).cx));
    }
    // Leaves room for a scroll bar and about one digit beside the longest address.
    widest += GetSystemMetrics(SM_CXVSCROLL) + dc.GetTextExtent(CString(L"0")).cx;
    // The earlier font goes back before the context is released, as GDI expects of a borrowed
    // context.
    dc.SelectObject(old);
    m_cbVms.SetDroppedWidth(widest);
}

tagVmsEntry* CConfigTvWallDlg::ChosenVms() const
{
    const int item = m_cbVms.GetCurSel();
    return item < 0 ? nullptr : reinterpret_cast<tagVmsEntry*>(m_cbVms.GetItemData(item));
}

// Screens count from 1 while items count from 0, so item 2 is screen 3. With nothing selected the
// answer is screen 1, the same screen ShowVms asks for first.
int CConfigTvWallDlg::ChosenScreen() const
{
    const int item = m_cbScreen.GetCurSel();
    return item < 0 ? 1 : item + 1;
}

// Gives the plan's number from the item data, which can differ from its position in the box, or -1
// when no plan is selected.
int CConfigTvWallDlg::ChosenPlan() const
{
    const int item = m_cbPlan.GetCurSel();
    return item < 0 ? -1 : static_cast<int>(m_cbPlan.GetItemData(item));
}

void CConfigTvWallDlg::ShowVms(tagVmsEntry* vms)
{
    if (!vms)
        return;
    // Starts from one window; ShowPlanHead raises the count if the first screen has plans.
    m_nWindowCount = 1;
    m_nLoadedCount = 1;
    unsigned a = 0, b = 0, c = 0, d = 0;
    // The address control is written only when all four numbers are read; otherwise it keeps its
    // content.
    if (std::sscanf(vms->ip, "%u.%u.%u.%u", &a, &b, &c, &d) == 4)
        m_ipVms.SetAddress(static_cast<BYTE>(a), static_cast<BYTE>(b), static_cast<BYTE>(c), static_cast<BYTE>(d));
    m_nPort = vms->port;
    SetDlgItemText(IDC_TVC_VMS_STATE, LangText(CString(CTourPlanEditor::StatusText(*vms))));
    m_cbScreen.ResetContent();
    for (int screen = 1; screen <= vms->screenCount; ++screen)
        m_cbScreen.AddString(Number(screen));
    m_cbScreen.SetCurSel(0);
    ShowPlanHead(m_editor.PlanHead(vms->ip, 1));
    // Without plans the VMS shows one window, its tabs with it.
    if (m_cbPlan.GetCount() == 0)
        SetSplit(m_nWindowCount);
    UpdateData(FALSE);
}

// May be called before the window exists, since it follows the logins and not the operator;
// without a window or a chosen VMS it does nothing.
void CConfigTvWallDlg::ShowVmsState()
{
    tagVmsEntry* vms = GetSafeHwnd() ? ChosenVms() : nullptr;
    if (!vms)
        return;
    if (m_loginHandle) {
        // The handle is written under the same mutex as in RefreshVmsList, so the callback is
        // bound by the same rule against locking it.
        std::lock_guard<std::mutex> hold(m_editor.Store().m_csVmsList);
        vms->loginHandle = m_loginHandle(vms->ip, vms->port);
    }
    SetDlgItemText(IDC_TVC_VMS_STATE, LangText(CString(CTourPlanEditor::StatusText(*vms))));
}

// A screen without plans keeps the layout the tabs show, so a plan added
// there next is made in that layout, window count and tabs agreeing.
void CConfigTvWallDlg::ShowPlanHead(const tagTourPlanHead& head)
{
    m_cbPlan.ResetContent();
    // The number is stored as item data too, so ChosenPlan need not parse the text.
    for (int plan : head.plans)
        m_cbPlan.SetItemData(m_cbPlan.AddString(Number(plan)), static_cast<DWORD_PTR>(plan));
    m_listChannels.DeleteAllItems();
    if (head.plans.empty())
        return;
    m_nWindowCount = head.windowCount;
    // The plan is selected before the rows are filled, so that ChosenPlan already answers for the
    // new plan.
    m_cbPlan.SetCurSel(0);
    SetTimes(head.start, head.end);
    m_nReady = 0;
    SetSplit(m_nWindowCount);
    ShowWindowRows();
}

// The times are cut after the second colon: a start of 08:15:42 becomes 08:15:00 and an end of
// 17:30:10 becomes 17:30:59. Without plans the pickers are left alone.
void CConfigTvWallDlg::OnVmsSelChange()
{
    ShowVms(ChosenVms());
    // Chosen from the list, a plan shows whole minutes: from the start of its
    // first minute to the end of its last.
    if (m_cbPlan.GetCount() > 0)
        SetTimes(PickerText(m_dtStart).substr(0, 6) + "00", PickerText(m_dtEnd).substr(0, 6) + "59");
    // Only the requested position moves. The confirmed one stays behind, so that
    // RestoreConfirmedVms can still undo this choice.
    m_nRequestedVms = m_cbVms.GetCurSel();
    m_nReady = 0;
    SetSplit(m_nWindowCount);
    ShowWindowRows();
    ShowVmsWall(ChosenVms());
}

void CConfigTvWallDlg::OnScreenSelChange()
{
    if (tagVmsEntry* vms = ChosenVms())
        ShowPlanHead(m_editor.PlanHead(vms->ip, ChosenScreen()));
}

void CConfigTvWallDlg::OnPlanSelChange()
{
    tagVmsEntry* vms = ChosenVms();
    if (!vms)
        return;
    // Asks for the chosen plan by number and, unlike ShowPlanHead, leaves the plan box filled and
    // its selection in place.
    const tagTourPlanHead head = m_editor.PlanHead(vms->ip, ChosenScreen(), ChosenPlan());
    m_nWindowCount = head.windowCount;
    SetTimes(head.start, head.end);
    m_nReady = 0;
    SetSplit(m_nWindowCount);
    ShowWindowRows();
}

// Only the new VMS joins the list: the other VMS keep their plans as edited.
void CConfigTvWallDlg::OnAddVms()
{
    UpdateData(TRUE);
    BYTE a = 0, b = 0, c = 0, d = 0;
    m_ipVms.GetAddress(a, b, c, d);
    char ip[32];
    std::snprintf(ip, sizeof ip, "%u.%u.%u.%u", a, b, c, d);
    // Each refusal returns before the list or the shown plan is touched, leaving the window on the
    // VMS it had.
    switch (m_editor.AddVms(ip, m_nPort)) {
    case VmsAddStatus::Added:
        break;
    case VmsAddStatus::NoAddress:
        Warn(L"Please input the vms ip!");
        return;
    case VmsAddStatus::BadPort:
        Warn(L"Port is invalid!");
        return;
    case VmsAddStatus::NotOwn:
        Warn(L"This vms is not in your organization!");
        return;
    case VmsAddStatus::Listed:
        Warn(L"This vms exists!");
        return;
    case VmsAddStatus::NotSaved:
        Warn(L"Fail to save vms!");
        return;
    }
    // The box needs the stored entry's pointer, which AddVms does not hand back, so it is looked
    // up by the same address and port.
    tagVmsEntry* added = m_editor.FindVms(ip, m_nPort);
    if (!added)
        return;
    const int item = m_cbVms.AddString(CString(kavo::ToWide(added->ip)));
    m_cbVms.SetItemData(item, reinterpret_cast<DWORD_PTR>(added));
    m_cbVms.SetCurSel(item);
    m_nRequestedVms = item;
    // The operator sees at once whether the VMS answers, not two minutes later.
    if (m_loginNow)
        m_loginNow();
    // Follows the login request so that the handle it fetches can already reflect it.
    ShowVmsState();
    m_cbScreen.ResetContent();
    m_cbScreen.AddString(Number(1));
    m_cbScreen.SetCurSel(0);
    m_cbPlan.ResetContent();
    m_nWindowCount = 1;
    m_nLoadedCount = 1;
    m_nReady = 0;
    SetSplit(1);
    SetTimes("00:00:00", "23:59:59");
    m_listChannels.DeleteAllItems();
    ShowVmsWall(added);
    UpdateData(FALSE);
}

// The VMS leaves the list with its file; the others keep their plans as
// edited. One whose tours cannot be taken out of its file stays, and the
// operator is told.
void CConfigTvWallDlg::OnDeleteVms()
{
    tagVmsEntry* vms = ChosenVms();
    // The position is taken before the deletion because the item has to be removed by it
    // afterwards.
    const int item = m_cbVms.GetCurSel();
    if (!vms || item < 0)
        return;
    if (!m_editor.DeleteVms(vms)) {
        Warn(L"Fail to save plan!");
        return;
    }
    // The item still carries the removed entry's pointer, so it goes before anything asks
    // ChosenVms again.
    m_cbVms.DeleteString(item);
    if (m_cbVms.GetCount() == 0) {
        m_ipVms.SetAddress(0);
        m_nPort = 0;
        SetDlgItemText(IDC_TVC_VMS_STATE, L"");
        m_cbScreen.ResetContent();
        m_cbPlan.ResetContent();
        m_listChannels.DeleteAllItems();
        m_wndConfigTv.ShowTvWall(-1);
    } else {
        m_cbVms.SetCurSel(0);
        ShowVms(ChosenVms());
        m_nReady = 0;
        SetSplit(m_nWindowCount);
        ShowWindowRows();
        ShowVmsWall(ChosenVms());
    }
    // Removing an item shifts those after it, so the old positions could name another VMS; both
    // are set to the first item, which is now the selected one. With an empty box,
    // RestoreConfirmedVms finds 0 out of range and selects nothing.
    m_nConfirmedVms = 0;
    m_nRequestedVms = 0;
    UpdateData(FALSE);
}

void CConfigTvWallDlg::OnAddPlan()
{
    tagVmsEntry* vms = ChosenVms();
    if (!vms)
        return;
    const int plan = m_editor.AddPlan(vms->ip, ChosenScreen());
    // The position returned by AddString is used for both the number and the selection, so nothing
    // depends on where the box puts the item.
    const int item = m_cbPlan.AddString(Number(plan));
    m_cbPlan.SetItemData(item, static_cast<DWORD_PTR>(plan));
    m_cbPlan.SetCurSel(item);
    SetTimes("00:00:00", "23:59:59");
    m_listChannels.DeleteAllItems();
}

void CConfigTvWallDlg::OnDeletePlan()
{
    tagVmsEntry* vms = ChosenVms();
    const int plan = ChosenPlan();
    if (!vms || plan < 0)
        return;
    m_editor.DeletePlan(vms->ip, ChosenScreen(), plan);
    // Refills the plan box and selects the first remaining plan. When none is left, ShowPlanHead
    // returns before setting times, which is why the whole day is set below.
    OnScreenSelChange();
    if (m_cbPlan.GetCount() == 0)
        SetTimes("00:00:00", "23:59:59");
}

void CConfigTvWallDlg::OnSave()
{
    if (tagVmsEntry* vms = ChosenVms())
        SavePlans(*vms);
}

// The pickers are read at the moment of saving, so the plan gets the times on display. The result
// lets OnSend stop when the file was not written.
bool CConfigTvWallDlg::SavePlans(tagVmsEntry& vms)
{
    if (m_editor.Save(vms, ChosenScreen(), ChosenPlan(), PickerText(m_dtStart), PickerText(m_dtEnd)))
        return true;
    Warn(L"Fail to save plan!");
    return false;
}

// The VMS takes the tour file as last saved, so the tour it gets is the one
// shown only once the changes are saved: the operator is asked to save them
// first, and told how the send went.
void CConfigTvWallDlg::OnSend()
{
    tagVmsEntry* vms = ChosenVms();
    if (!vms)
        return;
    // Evaluated left to right: nothing unsaved goes straight to sending, a No ends here without
    // saving, and a failed save ends here after its warning.
    if (m_editor.HasUnsavedPlans(vms->ip) &&
        (!Ask(L"The tour has unsaved changes. Save it and send it?") || !SavePlans(*vms)))
        return;
    // The editor supplies the login handle and the file path, and the callback adds the address
    // and port of the chosen VMS. A result of 0 is success and decides the icon below.
    const int result = m_editor.Send(*vms, [vms](int handle, const char* path) {
        return SendOwnTour(vms->ip, vms->port, handle, path);
    });
    MessageBox(LangText(TourSendText(result)), LangText(L"System Prompt"),
               result == 0 ? MB_ICONINFORMATION : MB_ICONEXCLAMATION);
}
