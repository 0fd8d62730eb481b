#include "tvwall/ConfigTvWallDlg.h"

#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "core/roles/WindowSlots.h"
#include "organisation/tree/DeviceTreeFill.h"
#include "platform/tolbex/Tolbex.h"
#include "platform/win/CodePage.h"
#include "platform/win/DataExchange.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Time.h"

#include <cstdio>

namespace {

constexpr int kDwellMin = 10;
constexpr int kDwellMax = 3600;
constexpr int kColumnDwell = 4;

struct tagColumn
{
    LPCTSTR heading;
    int format;
    int width;
};

const tagColumn kColumns[] = {
    {L"NO.", LVCFMT_CENTER, 50},       {L"Histology", LVCFMT_LEFT, 120},  {L"Device", LVCFMT_LEFT, 120},
    {L"Channel", LVCFMT_LEFT, 120},    {L"StopTime(s)", LVCFMT_CENTER, 100}, {L"MaLiu", LVCFMT_CENTER, 50},
};

// Places of the controls in the window's client area, in pixels.
struct tagPlace
{
    int id;
    int x, y, width, height;
};

const tagPlace kPlaces[] = {
    {IDC_TVC_TREE_LABEL, 7, 7, 120, 15},    {IDC_TVC_TREE, 8, 33, 288, 696},
    {IDC_TVC_ADD, 303, 540, 40, 26},        {IDC_TVC_REMOVE, 303, 582, 40, 26},
    {IDC_TVC_UP, 303, 624, 40, 26},         {IDC_TVC_DOWN, 303, 666, 40, 26},
    {IDC_TVC_INFO_LABEL, 348, 7, 120, 15},  {IDC_TVC_WALL_GROUP, 348, 28, 653, 442},
    {IDC_TVC_VMS, 358, 48, 560, 24},        {IDC_TVC_VMS_ADD, 928, 48, 60, 24},
    {IDC_TVC_VMS_DELETE, 928, 80, 60, 24},  {IDC_TVC_VMS_GROUP, 358, 80, 400, 170},
    {IDC_TVC_IP_LABEL, 380, 105, 100, 30},  {IDC_TVC_PORT_LABEL, 380, 135, 100, 30},
    {IDC_TVC_SCREEN_LABEL, 380, 165, 100, 30}, {IDC_TVC_IP, 490, 105, 200, 22},
    {IDC_TVC_PORT, 490, 135, 200, 22},      {IDC_TVC_SCREEN, 490, 165, 200, 22},
    {IDC_TVC_VMS_STATE, 380, 210, 300, 30}, {IDC_TVC_PLAN_GROUP, 358, 270, 400, 135},
    {IDC_TVC_PLAN_LABEL, 380, 295, 100, 30}, {IDC_TVC_PLAN, 490, 295, 100, 22},
    {IDC_TVC_PLAN_ADD, 620, 295, 50, 22},   {IDC_TVC_PLAN_DELETE, 680, 295, 50, 22},
    {IDC_TVC_START_LABEL, 380, 335, 100, 30}, {IDC_TVC_START, 490, 335, 200, 22},
    {IDC_TVC_END_LABEL, 380, 375, 100, 30}, {IDC_TVC_END, 490, 375, 200, 22},
    {IDC_TVC_CHANNEL_GROUP, 348, 487, 653, 242}, {IDC_TVC_TABS, 358, 507, 633, 24},
    {IDC_TVC_CHANNELS, 358, 531, 633, 163}, {IDC_TVC_SAVE, 688, 699, 70, 24},
    {IDC_TVC_SEND, 763, 699, 70, 24},
};

CString Number(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CConfigTvWallDlg, CDialog)
    ON_WM_CLOSE()
    ON_MESSAGE(WM_KAVO_ORG_RELOADED, &CConfigTvWallDlg::OnRefreshTree)
    ON_MESSAGE(WM_LISTCELL_NUMBERCHANGED, &CConfigTvWallDlg::OnDwellEdited)
    ON_BN_CLICKED(IDC_TVC_VMS_ADD, &CConfigTvWallDlg::OnAddVms)
    ON_BN_CLICKED(IDC_TVC_VMS_DELETE, &CConfigTvWallDlg::OnDeleteVms)
    ON_CBN_SELCHANGE(IDC_TVC_VMS, &CConfigTvWallDlg::OnVmsSelChange)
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
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_TVC_START, &CConfigTvWallDlg::OnStartChanged)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_TVC_END, &CConfigTvWallDlg::OnEndChanged)
END_MESSAGE_MAP()

CConfigTvWallDlg::CConfigTvWallDlg(CVmsSchemeStore& store, CString programFolder, CString listPath,
                                   LoginHandleFn loginHandle)
    : CDialog(IDD, nullptr), m_editor(store, std::move(programFolder), std::move(listPath)),
      m_loginHandle(std::move(loginHandle))
{
}

CConfigTvWallDlg::~CConfigTvWallDlg()
{
    if (CCommonData* context = CCommonData::PeekInstance())
        if (context->GetWindow(SLOT_CONFIG_TV_WALL) == this)
            context->SetWindow(SLOT_CONFIG_TV_WALL, nullptr);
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
    DDX_Text(pDX, IDC_TVC_PORT, m_nPort);
}

BOOL CConfigTvWallDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    if (CCommonData* context = CCommonData::PeekInstance()) {
        context->SetWindow(SLOT_CONFIG_TV_WALL, this);
        m_treeDevices.SetImageList(&context->m_iconList, TVSIL_NORMAL);
    }
    m_editDwell.AttachToList(this, &m_listChannels);
    m_editDwell.m_nMin = kDwellMin;
    m_editDwell.m_nMax = kDwellMax;
    m_editDwell.m_map.Register(&m_listChannels, kColumnDwell, &m_editDwell);
    for (int column = 0; column < static_cast<int>(std::size(kColumns)); ++column)
        m_listChannels.InsertColumn(column, LangText(kColumns[column].heading), kColumns[column].format,
                                    kColumns[column].width);
    m_listChannels.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_tabWindows.InsertItem(0, L"1");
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

void CConfigTvWallDlg::OnClose()
{
    ShowWindow(SW_HIDE);
}

LRESULT CConfigTvWallDlg::OnRefreshTree(WPARAM, LPARAM)
{
    m_treeDevices.ClearItemIndex();
    if (m_treeDevices.GetSafeHwnd()) {
        GetTreeFillSettings() = TreeFillSettings{&m_treeDevices, TREE_MODE_NO_CHANNEL_RIGHTS, 1, 256, -1, -1};
        FillDeviceTree();
    }
    NextFillGeneration();
    return 0;
}

void CConfigTvWallDlg::Warn(LPCTSTR text)
{
    MessageBox(LangText(text), LangText(L"System Prompt"), MB_ICONEXCLAMATION);
}

void CConfigTvWallDlg::LayOutControls()
{
    for (const tagPlace& place : kPlaces)
        if (CWnd* control = GetDlgItem(place.id))
            control->MoveWindow(place.x, place.y, place.width, place.height);
}

void CConfigTvWallDlg::RefreshVmsList()
{
    LayOutControls();
    m_listChannels.DeleteAllItems();
    m_cbVms.ResetContent();
    m_cbScreen.ResetContent();
    m_cbPlan.ResetContent();
    m_editor.ReloadPlans();
    CVmsSchemeStore& store = m_editor.Store();
    {
        std::lock_guard<std::mutex> hold(store.m_csVmsList);
        for (const auto& entry : store.m_VmsList) {
            if (m_loginHandle)
                entry->loginHandle = m_loginHandle(entry->ip, entry->port);
            const int item = m_cbVms.AddString(CString(kavo::ToWide(entry->ip)));
            m_cbVms.SetItemData(item, reinterpret_cast<DWORD_PTR>(entry.get()));
        }
    }
    SetTimes("00:00:00", "23:59:59");
    SetDlgItemText(IDC_TVC_VMS_STATE, L"");
    if (m_cbVms.GetCount() > 0) {
        m_cbVms.SetCurSel(0);
        ShowVms(ChosenVms());
    }
    OnRefreshTree(0, 0);
}

tagVmsEntry* CConfigTvWallDlg::ChosenVms() const
{
    const int item = m_cbVms.GetCurSel();
    return item < 0 ? nullptr : reinterpret_cast<tagVmsEntry*>(m_cbVms.GetItemData(item));
}

int CConfigTvWallDlg::ChosenScreen() const
{
    const int item = m_cbScreen.GetCurSel();
    return item < 0 ? 1 : item + 1;
}

int CConfigTvWallDlg::ChosenPlan() const
{
    const int item = m_cbPlan.GetCurSel();
    return item < 0 ? -1 : static_cast<int>(m_cbPlan.GetItemData(item));
}

void CConfigTvWallDlg::ShowVms(tagVmsEntry* vms)
{
    if (!vms)
        return;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (std::sscanf(vms->ip, "%u.%u.%u.%u", &a, &b, &c, &d) == 4)
        m_ipVms.SetAddress(static_cast<BYTE>(a), static_cast<BYTE>(b), static_cast<BYTE>(c), static_cast<BYTE>(d));
    m_nPort = vms->port;
    SetDlgItemText(IDC_TVC_VMS_STATE, LangText(CString(CTourPlanEditor::StatusText(*vms))));
    m_cbScreen.ResetContent();
    for (int screen = 1; screen <= vms->screenCount; ++screen)
        m_cbScreen.AddString(Number(screen));
    m_cbScreen.SetCurSel(0);
    ShowPlanHead(m_editor.PlanHead(vms->ip, 1));
    UpdateData(FALSE);
}

void CConfigTvWallDlg::ShowPlanHead(const tagTourPlanHead& head)
{
    m_cbPlan.ResetContent();
    for (int plan : head.plans)
        m_cbPlan.SetItemData(m_cbPlan.AddString(Number(plan)), static_cast<DWORD_PTR>(plan));
    m_nWindowCount = head.windowCount;
    m_listChannels.DeleteAllItems();
    if (head.plans.empty())
        return;
    m_cbPlan.SetCurSel(0);
    SetTimes(head.start, head.end);
    ShowWindowRows();
}

void CConfigTvWallDlg::OnVmsSelChange()
{
    ShowVms(ChosenVms());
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
    const tagTourPlanHead head = m_editor.PlanHead(vms->ip, ChosenScreen(), ChosenPlan());
    m_nWindowCount = head.windowCount;
    SetTimes(head.start, head.end);
    ShowWindowRows();
}

void CConfigTvWallDlg::OnAddVms()
{
    UpdateData(TRUE);
    BYTE a = 0, b = 0, c = 0, d = 0;
    m_ipVms.GetAddress(a, b, c, d);
    char ip[32];
    std::snprintf(ip, sizeof ip, "%u.%u.%u.%u", a, b, c, d);
    switch (m_editor.AddVms(ip, m_nPort)) {
    case VmsAddStatus::Added:
        break;
    case VmsAddStatus::NoAddress:
        return;
    case VmsAddStatus::BadPort:
        Warn(L"Port is invalid!");
        return;
    case VmsAddStatus::Listed:
        Warn(L"This vms exists!");
        return;
    case VmsAddStatus::NotSaved:
        Warn(L"Fail to save vms!");
        return;
    }
    RefreshVmsList();
    for (int item = 0; item < m_cbVms.GetCount(); ++item) {
        auto* vms = reinterpret_cast<tagVmsEntry*>(m_cbVms.GetItemData(item));
        if (vms && std::string(vms->ip) == ip && vms->port == m_nPort) {
            m_cbVms.SetCurSel(item);
            ShowVms(vms);
        }
    }
}

void CConfigTvWallDlg::OnDeleteVms()
{
    tagVmsEntry* vms = ChosenVms();
    if (!vms)
        return;
    m_editor.DeleteVms(vms);
    m_ipVms.SetAddress(0);
    m_nPort = 0;
    UpdateData(FALSE);
    RefreshVmsList();
}

void CConfigTvWallDlg::OnAddPlan()
{
    tagVmsEntry* vms = ChosenVms();
    if (!vms)
        return;
    const int plan = m_editor.AddPlan(vms->ip, ChosenScreen());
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
    OnScreenSelChange();
    if (m_cbPlan.GetCount() == 0)
        SetTimes("00:00:00", "23:59:59");
}

void CConfigTvWallDlg::OnSave()
{
    tagVmsEntry* vms = ChosenVms();
    if (!vms)
        return;
    if (!m_editor.Save(*vms, ChosenScreen(), ChosenPlan(), PickerText(m_dtStart), PickerText(m_dtEnd)))
        Warn(L"Fail to save plan!");
}

void CConfigTvWallDlg::OnSend()
{
    if (tagVmsEntry* vms = ChosenVms())
        m_editor.Send(*vms, &TOLBEX_SendTourXML);
}
