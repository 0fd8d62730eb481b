#include "alarm/engine/SearchAlarmDlg.h"

#include "core/context/CommonData.h"
#include "core/context/ModulePath.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "core/roles/BottomToolTargets.h"
#include "organisation/tree/DeviceTreeFill.h"
#include "platform/win/Time.h"
#include "platform/win/WinApp.h"
#include "platform/win/CodePage.h"
#include "platform/win/DataExchange.h"
#include "platform/win/FileApi.h"
#include "platform/win/ResourceTable.h"

#include <filesystem>
#include <iterator>
#include <system_error>

namespace {

constexpr DWORD kCombo = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS;
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;

const kavo::res::DialogItemEntry kItems[] = {
    {L"SysTreeView32", L"", 0, CSearchAlarmDlg::IDC_SA_TREE,
     WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS |
         TVS_INFOTIP,
     0, 16, 33, 170, 427},
    {L"SysListView32", L"", 0, CSearchAlarmDlg::IDC_SA_LIST, WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, 0, 203,
     50, 465, 415},
    {L"SysDateTimePick32", L"", 0, CSearchAlarmDlg::IDC_SA_DATE, WS_CHILD | WS_VISIBLE, 0, 236, 12, 64, 14},
    {L"SysDateTimePick32", L"", 0, CSearchAlarmDlg::IDC_SA_BEGIN, WS_CHILD | WS_VISIBLE | DTS_TIMEFORMAT, 0, 346, 12,
     57, 14},
    {L"SysDateTimePick32", L"", 0, CSearchAlarmDlg::IDC_SA_END, WS_CHILD | WS_VISIBLE | DTS_TIMEFORMAT, 0, 456, 12,
     57, 14},
    {L"ComboBox", L"", 0, CSearchAlarmDlg::IDC_SA_KIND, kCombo, 0, 236, 31, 64, 120},
    {L"ComboBox", L"", 0, CSearchAlarmDlg::IDC_SA_STATE, kCombo, 0, 346, 31, 57, 60},
    {L"ComboBox", L"", 0, CSearchAlarmDlg::IDC_SA_USER, kCombo, 0, 456, 31, 57, 120},
    {L"Button", L"Search", 0, CSearchAlarmDlg::IDC_SA_SEARCH, kButton, 0, 530, 12, 50, 14},
    {L"Button", L"DeviceList", 0, CSearchAlarmDlg::IDC_SA_DEVICE_LIST, kButton | BS_PUSHLIKE | BS_AUTOCHECKBOX, 0, 16,
     12, 80, 14},
    {L"Button", L"HostList", 0, CSearchAlarmDlg::IDC_SA_HOST_LIST, kButton | BS_PUSHLIKE | BS_AUTOCHECKBOX, 0, 106,
     12, 80, 14},
    {L"Static", L"Date", 0, -1, WS_CHILD | WS_VISIBLE | SS_RIGHT, 0, 200, 14, 34, 10},
    {L"Static", L"StartTime", 0, -1, WS_CHILD | WS_VISIBLE | SS_RIGHT, 0, 302, 14, 42, 10},
    {L"Static", L"EndTime", 0, -1, WS_CHILD | WS_VISIBLE | SS_RIGHT, 0, 412, 14, 42, 10},
    {L"Static", L"Alarm Type", 0, -1, WS_CHILD | WS_VISIBLE | SS_RIGHT, 0, 200, 33, 34, 10},
    {L"Static", L"Status", 0, -1, WS_CHILD | WS_VISIBLE | SS_RIGHT, 0, 302, 33, 42, 10},
    {L"Static", L"UserList", 0, -1, WS_CHILD | WS_VISIBLE | SS_RIGHT, 0, 412, 33, 42, 10},
    {L"Static", L"", 0, CSearchAlarmDlg::IDC_SA_STATUS, WS_CHILD | WS_VISIBLE, 0, 530, 33, 150, 10},
};
const kavo::res::DialogEntry kTemplate = {
    CSearchAlarmDlg::IDD, WS_CHILD | DS_CONTROL, 0, 0, 0, 683, 489, L"", 0, L"", 8, 400, 0, 0, L"MS Shell Dlg",
    kItems, std::size(kItems)};

struct ColumnRow
{
    const wchar_t* title;
    int format;
    int width;
};
constexpr ColumnRow kColumns[] = {
    {L"SerialNum", LVCFMT_CENTER, 40},     {L"EventDescribe", LVCFMT_LEFT, 305}, {L"State", LVCFMT_CENTER, 80},
    {L"Link", LVCFMT_CENTER, 60},          {L"AppearTime", LVCFMT_CENTER, 120},  {L"DisappearTime", LVCFMT_CENTER, 120},
    {L"ConfirmTime", LVCFMT_CENTER, 120},
};
constexpr const wchar_t* kKindItems[] = {L"AllInfo",     L"Video Lose", L"OutAlarm", L"Dynamic Detect",
                                         L"Video Cover", L"Discon",     L"HostAlarm"};
constexpr const wchar_t* kStateItems[] = {L"NoConfirm", L"AlarmOK"};

} // namespace

BEGIN_MESSAGE_MAP(CSearchAlarmDlg, CDialog)
    ON_BN_CLICKED(IDC_SA_SEARCH, &CSearchAlarmDlg::OnSearchButton)
    ON_BN_CLICKED(IDC_SA_DEVICE_LIST, &CSearchAlarmDlg::OnShowDeviceList)
    ON_BN_CLICKED(IDC_SA_HOST_LIST, &CSearchAlarmDlg::OnShowHostList)
    ON_MESSAGE(WM_KAVO_ORG_RELOADED, &CSearchAlarmDlg::OnRefreshTree)
    ON_MESSAGE(WM_PLIST_LABELBUTTON, &CSearchAlarmDlg::OnCellButton)
    ON_MESSAGE(WM_KAVO_ALARM_SEARCH_BATCH, &CSearchAlarmDlg::OnSearchBatch)
END_MESSAGE_MAP()

CSearchAlarmDlg::CSearchAlarmDlg() : CDialog(IDD, nullptr) {}

CSearchAlarmDlg::~CSearchAlarmDlg()
{
    // The thread must not outlive the page: stop it without a list fill and
    // wait for it before the window goes.
    m_run.RequestStop(true);
    m_run.WaitFor(1000);
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(SLOT_SEARCH_ALARM) == this)
        context->SetWindow(SLOT_SEARCH_ALARM, nullptr);
    DestroyWindow();
}

BOOL CSearchAlarmDlg::Create(UINT, CWnd* pParentWnd)
{
    return CreateIndirect(&kTemplate, pParentWnd);
}

void CSearchAlarmDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SA_TREE, m_tree);
    DDX_Control(pDX, IDC_SA_LIST, m_list);
    DDX_Control(pDX, IDC_SA_DATE, m_date);
    DDX_Control(pDX, IDC_SA_BEGIN, m_begin);
    DDX_Control(pDX, IDC_SA_END, m_end);
    DDX_Control(pDX, IDC_SA_KIND, m_kindCombo);
    DDX_Control(pDX, IDC_SA_STATE, m_stateCombo);
    DDX_Control(pDX, IDC_SA_USER, m_userCombo);
    DDX_Control(pDX, IDC_SA_SEARCH, m_searchButton);
    DDX_Control(pDX, IDC_SA_DEVICE_LIST, m_deviceListButton);
    DDX_Control(pDX, IDC_SA_HOST_LIST, m_hostListButton);
    DDX_Control(pDX, IDC_SA_STATUS, m_status);
}

BOOL CSearchAlarmDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_SEARCH_ALARM, this);
    CInitLanguage::GetInstance()->TranslateWindow(this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i)
        m_list.InsertColumn(i, LangText(kColumns[i].title), kColumns[i].format, kColumns[i].width);
    for (const wchar_t* item : kKindItems)
        m_kindCombo.AddString(LangText(item));
    for (const wchar_t* item : kStateItems)
        m_stateCombo.AddString(LangText(item));
    m_kindCombo.SetCurSel(0);
    m_stateCombo.SetCurSel(0);

    SYSTEMTIME now{};
    GetLocalTime(&now);
    SYSTEMTIME begin = now;
    begin.wHour = begin.wMinute = begin.wSecond = begin.wMilliseconds = 0;
    SYSTEMTIME end = begin;
    end.wHour = 23;
    end.wMinute = 59;
    end.wSecond = 59;
    m_begin.SetTime(&begin);
    m_end.SetTime(&end);
    m_deviceListButton.SetCheck(BST_CHECKED);
    m_hostListButton.SetCheck(BST_UNCHECKED);
    m_linkDlg.Create(this);
    m_linkDlg.ShowWindow(SW_HIDE);
    FillUserCombo();
    OnRefreshTree(0, 0);
    return TRUE;
}

void CSearchAlarmDlg::FillUserCombo()
{
    m_userCombo.ResetContent();
    auto* app = dynamic_cast<IBottomToolApp*>(AfxGetApp());
    const CString user = app ? app->GetLoginUser() : CString();
    m_userCombo.AddString(user);
    if (app && app->HasAllRights()) {
        // The user folders of the log folder stand for the users known here.
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::path log = kavo::NativePath((CString(GetModulePathInfo(HINSTANCE()).folder) + L"log").GetString());
        fs::create_directories(log, error);
        for (fs::directory_iterator entry(log, error), last; !error && entry != last; entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            if (!entry->is_directory(error) || name.empty() || name[0] == '.')
                continue;
            const CString wide(kavo::ToWide(name, CP_UTF8).c_str());
            if (wide != user)
                m_userCombo.AddString(wide);
        }
    }
    if (!m_run.Running())
        m_bSearching = 0;
    m_userCombo.SetCurSel(0);
}

int CSearchAlarmDlg::CheckCloseWhileSearching()
{
    if (!m_run.Running())
        return FALSE;
    const int answer = m_closeAnswer != 0 ? m_closeAnswer
                                          : MessageBox(LangText(L"Are you sure to exit while Recode is searching?"),
                                                       LangText(L"System Prompt"), MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES)
        return TRUE;
    m_run.RequestStop(true);
    if (!m_run.WaitFor(1000)) {
        SetStatus(L"Faied to exit Searching Thread!Waiting...");
        return TRUE;
    }
    m_bSearching = 0;
    SetSearchCaption(L"Search");
    return FALSE;
}

void CSearchAlarmDlg::OnShowDeviceList()
{
    SetTreeMode(0);
}

void CSearchAlarmDlg::OnShowHostList()
{
    SetTreeMode(1);
}

void CSearchAlarmDlg::SetTreeMode(int mode)
{
    m_deviceListButton.SetCheck(mode == 0 ? BST_CHECKED : BST_UNCHECKED);
    m_hostListButton.SetCheck(mode == 1 ? BST_CHECKED : BST_UNCHECKED);
    if (m_nTreeMode == mode)
        return;
    m_nTreeMode = mode;
    SendMessage(WM_KAVO_ORG_RELOADED, 0, 0);
}

LRESULT CSearchAlarmDlg::OnRefreshTree(WPARAM, LPARAM)
{
    m_tree.ClearItemIndex();
    if (!m_tree.GetSafeHwnd())
        return 0;
    TreeFillSettings& settings = GetTreeFillSettings();
    settings.tree = &m_tree;
    settings.mode = TREE_MODE_ALARM;
    settings.content = 2;
    settings.streamMask = 256;
    settings.family = m_nTreeMode;
    settings.alarmOnly = 0;
    FillDeviceTree();
    return 0;
}

void CSearchAlarmDlg::SetStatus(const wchar_t* key)
{
    m_status.SetWindowText(LangText(key));
}

CString CSearchAlarmDlg::GetStatusText() const
{
    CString text;
    m_status.GetWindowText(text);
    return text;
}

void CSearchAlarmDlg::SetSearchCaption(const wchar_t* key)
{
    const CString caption = LangText(key);
    if (!caption.IsEmpty())
        m_searchButton.SetWindowText(caption);
    m_searchButton.Invalidate();
}

void CSearchAlarmDlg::SetSpan(const SYSTEMTIME& day, const SYSTEMTIME& begin, const SYSTEMTIME& end)
{
    m_date.SetTime(&day);
    m_begin.SetTime(&begin);
    m_end.SetTime(&end);
}

void CSearchAlarmDlg::SelectCombos(int kindIndex, int stateIndex)
{
    m_kindCombo.SetCurSel(kindIndex);
    m_stateCombo.SetCurSel(stateIndex);
}
