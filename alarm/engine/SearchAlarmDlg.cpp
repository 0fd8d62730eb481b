/*
 * Runs the window side of the alarm search page: its controls, skin, tree, combos and close check.
 * OnInitDialog registers the page in its window slot, loads the skin before it fills the combos,
 * which the skin object holds, and ends by filling the tree. The tree mode decides what
 * OnRefreshTree fills, and a change of mode reaches it through WM_KAVO_ORG_RELOADED. The search
 * itself belongs to m_run; the destructor and CheckCloseWhileSearching both ask it to stop and
 * then wait up to a second.
 */
#include "alarm/engine/SearchAlarmDlg.h"

#include "alarm/engine/AlarmContextLookups.h"
#include "alarm/engine/AlarmListColumns.h"
#include "core/context/CommonData.h"
#include "core/context/ContextProgramFolder.h"
#include "core/context/ModulePath.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "core/roles/BottomToolTargets.h"
#include "organisation/tree/DeviceTreeFill.h"
#include "platform/fenwa/Fenwa.h"
#include "platform/win/CodePage.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Dc.h"
#include "platform/win/FileApi.h"
#include "platform/win/Rgn.h"
#include "platform/win/Time.h"
#include "platform/win/WinApp.h"
#include "toolkit/ColumnFit.h"
#include "toolkit/SkinColorLoaders.h"

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <iterator>
#include <system_error>

namespace {

constexpr tagListColumn kColumns[] = {
    {L"SerialNum", LVCFMT_CENTER, 40},     {L"EventDescribe", LVCFMT_LEFT, 305}, {L"State", LVCFMT_CENTER, 80},
    {L"Link", LVCFMT_CENTER, 60},          {L"AppearTime", LVCFMT_CENTER, 120},  {L"DisappearTime", LVCFMT_CENTER, 120},
    {L"ConfirmTime", LVCFMT_CENTER, 120},
};
// Language keys, translated as OnInitDialog adds them to the kind combo in this order.
constexpr const wchar_t* kKindItems[] = {L"AllInfo",     L"Video Lose", L"OutAlarm", L"Dynamic Detect",
                                         L"Video Cover", L"Discon",     L"HostAlarm"};
constexpr const wchar_t* kStateItems[] = {L"NoConfirm", L"AlarmOK"};
constexpr const wchar_t* kSearch = L"Search";
constexpr COLORREF kRegionKey = RGB(255, 0, 255);

} // namespace

BEGIN_MESSAGE_MAP(CSearchAlarmDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_NOTIFY(TVN_GETINFOTIP, IDC_SA_TREE, &CSearchAlarmDlg::OnTreeGetInfoTip)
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
    // Gives up the slot taken in OnInitDialog, so that a lookup by slot does not reach a page that
    // is gone.
    ReleaseWindowSlot(SLOT_SEARCH_ALARM, this);
    DestroyWindow();
}

void CSearchAlarmDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SA_TREE, m_tree);
    DDX_Control(pDX, IDC_SA_LIST, m_list);
    DDX_Control(pDX, IDC_SA_DATE, m_date);
    DDX_Control(pDX, IDC_SA_BEGIN, m_begin);
    DDX_Control(pDX, IDC_SA_END, m_end);
}

BOOL CSearchAlarmDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which binds the tree, list and time members; the steps
    // below need their windows.
    CDialog::OnInitDialog();
    CCommonData* context = CCommonData::PeekInstance();
    if (context)
        context->SetWindow(SLOT_SEARCH_ALARM, this);
    CInitLanguage::GetInstance()->TranslateWindow(this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    InsertListColumns(m_list, kColumns);
    // The three times are written whole: in the list's font a full date and
    // time is wider than the 120 pixels of their columns.
    for (const int column : {4, 5, 6})
        FitColumnToTexts(m_list, column, {L"0000-00-00 00:00:00"});
    // So is the state: "Not Confirmed" is wider than its 80 pixels.
    FitColumnToTexts(m_list, 2,
                     {LangText(L"NoConfirm") + L"(" + LangText(L"Exit") + L")", LangText(L"AlarmConfirm")});
    m_list.Header().MakeOwnerDraw();
    SetSwndProp(m_list.GetSafeHwnd(), 1, 0);
    SetSwndProp(m_tree.GetSafeHwnd(), 1, 0);

    const CString folder(GetModulePathInfo(HINSTANCE()).folder);
    m_skin.Init(this, L"/Interface/SearchAlarm_config.ini", folder + L"Interface", folder, 0);
    CRgn region;
    // SetWindowRgn hands the region to the system, so Detach keeps the CRgn destructor from
    // deleting it.
    if (m_skin.CreateMaskRegion(kRegionKey, &region))
        SetWindowRgn(HRGN(region.Detach().Value()), TRUE);
    LoadSkinColours();
    if (context)
        m_tree.SetImageList(&context->m_iconList, TVSIL_NORMAL);

    for (const wchar_t* item : kKindItems)
        m_skin.m_cbxAlarmType.AddString(LangText(item));
    for (const wchar_t* item : kStateItems)
        m_skin.m_cbxAlarmStatus.AddString(LangText(item));
    m_skin.m_cbxAlarmType.SetCurSel(0);
    m_skin.m_cbxAlarmStatus.SetCurSel(0);

    m_tree.MoveWindow(24, 50, 255, 657);
    m_list.MoveWindow(305, 77, 698, 638);
    // 99 wide: at 96 the drop button hides the last digit of the day.
    m_date.MoveWindow(355, 18, 99, 21);
    m_begin.MoveWindow(520, 18, 85, 21);
    m_end.MoveWindow(685, 18, 85, 21);

    // The page opens on the whole of today: begin is 00:00:00, and end is a copy of it moved to
    // 23:59:59.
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
    // Passing the current mode only sets the button checks: nothing has changed, so no refresh is
    // sent and the tree is filled once, by the OnRefreshTree call below.
    SetTreeMode(m_nTreeMode);
    // The link dialog is a child of this page, so it can be created only now that the page has a
    // window; it stays hidden at first.
    m_linkDlg.Create(this);
    m_linkDlg.ShowWindow(SW_HIDE);
    FillUserCombo();
    OnRefreshTree(0, 0);
    return TRUE;
}

// The list, tree and status colours of the colour file's "Search" section.
void CSearchAlarmDlg::LoadSkinColours()
{
    tagSkinColor colour;
    LoadListBkColor(kSearch, L"SearchAlarmListBK", colour, &m_list);
    LoadListHeadBkColor(kSearch, L"SearchAlarmListHeadBgColor", colour, &m_list);
    LoadListHeadTextColor(kSearch, L"SearchAlarmListHeadTextColor", colour, &m_list);
    LoadListCellBorderColor(kSearch, L"SearchAlarmListCellBorderColor", colour, &m_list);
    LoadListCellTextColor(kSearch, L"SearchAlarmListCellTextColor", colour, &m_list);
    LoadListCellBkColor(kSearch, L"SearchAlarmListCellBgColor", colour, &m_list);
    LoadTreeBkColor(kSearch, L"SearchAlarmTreeBK", colour, &m_tree);
    LoadTreeTextColor(kSearch, L"SearchAlarmTreeTextColor", colour, &m_tree);
}

void CSearchAlarmDlg::OnPaint()
{
    CPaintDC dc(this);
    m_skin.PaintBackground(&dc);
}

BOOL CSearchAlarmDlg::OnEraseBkgnd(CDC*)
{
    // TRUE tells Windows the background is dealt with: OnPaint draws it from the skin, and erasing
    // first would flicker.
    return TRUE;
}

// Drop-down lists of the combos in the "Search" colours. The brush is the
// colour cache's, one per colour for the process, so none is made per paint.
HBRUSH CSearchAlarmDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_LISTBOX)
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    tagSkinColor colour;
    pDC->SetBkColor(ReadSkinColor(kSearch, L"SearchAlarmComboxTextListBK", colour));
    pDC->SetTextColor(ReadSkinColor(kSearch, L"SearchAlarmComboxTextListColor", colour));
    return LoadBkBrush(kSearch, L"SearchAlarmComboxListBK", colour);
}

void CSearchAlarmDlg::OnTreeGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* tip = reinterpret_cast<NMTVGETINFOTIP*>(pNMHDR);
    CString text;
    // Without a buffer, or without a text for the item, the tip is left as it came.
    if (tip->pszText == nullptr || tip->cchTextMax <= 0 || !m_tree.GetDeviceTipText(text, tip->hItem))
        return;
    // cchTextMax counts the terminator: with room for 80, at most 79 characters are copied and the
    // zero lands at index 79 or before.
    const int length = std::min(text.GetLength(), tip->cchTextMax - 1);
    wmemcpy(tip->pszText, text.GetString(), static_cast<size_t>(length));
    tip->pszText[length] = L'\0';
}

void CSearchAlarmDlg::FillUserCombo()
{
    CSkinCbx& users = m_skin.m_cbxUserList;
    users.ResetContent();
    auto* app = dynamic_cast<IBottomToolApp*>(AfxGetApp());
    const CString user = app ? app->GetLoginUser() : CString();
    // The logged-in user goes in first, which makes index 0, selected at the end, their own name.
    // Without an application object it is an empty text.
    users.AddString(user);
    if (app && app->HasAllRights()) {
        // The user folders of the log folder stand for the users known here.
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::path log = kavo::NativePath((ContextProgramFolder() + L"log").GetString());
        // Makes the folder if it is missing, so that the walk below has something to open.
        SHCreateDirectoryExW(HWND(), kavo::WidePath(log), nullptr);
        // The error code forms do not throw: a folder that cannot be opened or read on ends the
        // loop. An error from is_directory only skips that entry, since increment sets the code
        // anew.
        for (fs::directory_iterator entry(log, error), last; !error && entry != last; entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            if (!entry->is_directory(error) || name.empty() || name[0] == '.')
                continue;
            const CString wide(kavo::ToWide(name, CP_UTF8).c_str());
            // The user's own folder is passed over, as that name already heads the list.
            if (wide != user)
                users.AddString(wide);
        }
    }
    // Clears the flag when no search is running; a running search keeps it through a refill of the
    // combo.
    if (!m_run.Running())
        m_bSearching = 0;
    users.SetCurSel(0);
}

// TRUE keeps the page open: the operator declined, or the thread did not end within the wait.
// FALSE lets the caller close, either at once when nothing runs or after a search has been
// stopped.
int CSearchAlarmDlg::CheckCloseWhileSearching()
{
    if (!m_run.Running())
        return FALSE;
    const int answer = MessageBox(LangText(L"Are you sure to exit while Recode is searching?"),
                                  LangText(L"System Prompt"), MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES)
        return TRUE;
    m_run.RequestStop(true);
    // On a timeout the flag and the button caption stay as they are, and the next attempt to close
    // starts again from the Running test.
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
    // Compared before the member is overwritten; afterwards the two would be equal and the tree
    // would not be refilled.
    const bool changed = m_nTreeMode != mode;
    m_nTreeMode = mode;
    // The two buttons act as a pair: mode 0 checks the device list, mode 1 the host list, and the
    // other is unchecked.
    m_skin.m_btnDeviceList.m_bChecked = mode == 0;
    m_skin.m_btnHostList.m_bChecked = mode == 1;
    // A button without a window has nothing to repaint, so it is passed over and keeps just the
    // new check state.
    for (CxSkinButton* button : {&m_skin.m_btnDeviceList, &m_skin.m_btnHostList})
        if (button->GetSafeHwnd())
            button->Invalidate(TRUE);
    // SendMessage returns only after the handler has run, so OnRefreshTree has already seen the
    // new mode when this method ends.
    if (changed)
        SendMessage(WM_KAVO_ORG_RELOADED, 0, 0);
}

LRESULT CSearchAlarmDlg::OnRefreshTree(WPARAM, LPARAM)
{
    // Cleared ahead of the window test, so the index is emptied even when there is no tree window
    // to fill.
    m_tree.ClearItemIndex();
    if (!m_tree.GetSafeHwnd())
        return 0;
    // The filler takes no arguments and works from this shared record, so the fields are set
    // before the call. The family is the tree mode: 0 after the device list button, 1 after the
    // host list button.
    TreeFillSettings& settings = GetTreeFillSettings();
    settings.tree = &m_tree;
    settings.mode = TREE_MODE_ALARM;
    settings.content = 2;
    settings.streamMask = 256;
    settings.family = m_nTreeMode;
    settings.alarmOnly = 0;
    FillDeviceTreeInSlices();
    return 0;
}

void CSearchAlarmDlg::SetStatus(const wchar_t* key)
{
    // Takes a language key, not a finished text; GetStatusText therefore gives back the
    // translation.
    m_skin.m_stResult.SetText(LangText(key));
}

CString CSearchAlarmDlg::GetStatusText() const
{
    return m_skin.m_stResult.GetText();
}

void CSearchAlarmDlg::SetSearchCaption(const wchar_t* key)
{
    m_skin.m_btnSearch.SetText(LangText(key));
    m_skin.m_btnSearch.Invalidate();
}

void CSearchAlarmDlg::SetSpan(const SYSTEMTIME& day, const SYSTEMTIME& begin, const SYSTEMTIME& end)
{
    // The day and the two times sit in separate controls, so a span is one day with a begin and an
    // end time.
    m_date.SetTime(&day);
    m_begin.SetTime(&begin);
    m_end.SetTime(&end);
}

void CSearchAlarmDlg::SelectCombos(int kindIndex, int stateIndex)
{
    // The items come from kKindItems, places 0 to 6, and kStateItems, places 0 and 1; the page
    // itself starts with 0 in both.
    m_skin.m_cbxAlarmType.SetCurSel(kindIndex);
    m_skin.m_cbxAlarmStatus.SetCurSel(stateIndex);
}
