/*
 * Turns stored alarm messages into coloured list rows and hands the operator's choice on a row
 * back as an alarm command. The records live in m_messages; ShowTab filters them by tab, AddRow
 * resolves their names through BuildSystemTextRow and stores the record's key as the row's item
 * data. That key is the way back: MarkRowSeen and PushRowAlarm find the record again by it.
 * OnInitDialog has to run before rows are added, as it sets up the columns, tabs and menu.
 */
#include "alarm/centre/SystemTextInfoDlg.h"

#include "core/context/CommonData.h"
#include "core/events/AlarmCommand.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/FLAlarm.h"
#include "organisation/model/FLChannel.h"
#include "organisation/model/FLDevice.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/CodePage.h"
#include "platform/win/Cursor.h"
#include "platform/win/DataExchange.h"
#include "toolkit/ColumnFit.h"

#include <cstring>
#include <string_view>

namespace {

constexpr int kTabHeight = 25;
constexpr int kExternalKind = 2;
constexpr int kAlarmEvent = 100;
constexpr int kStateConfirm = 3;
constexpr int kStateLinkage = 1;
constexpr COLORREF kWhite = RGB(255, 255, 255);

CString Tr(const wchar_t* key)
{
    return CInitLanguage::GetInstance()->GetText(key);
}

// The length is capped at the field's width, so a name that fills its array without a terminator
// is not read past the end.
CString Wide(const char* text, size_t width)
{
    return CString(kavo::ToWide(std::string(text, strnlen(text, width))).c_str());
}

} // namespace

// Resolves the names before it writes to row, so a false return leaves row as it was. Traced for
// kind 2, state 1, device A and input B: the description becomes "(外部报警)! 设备: A, 通道: B" with red
// and white as colours, the state "报警", and AddRow shows the two joined.
bool BuildSystemTextRow(COrganizationDirectory& directory, const tagSystemTextRecord& record, tagSystemTextRow& row)
{
    CFLDevice* device = directory.FindDevice(record.deviceId);
    if (device == nullptr)
        return false;
    const CString deviceName = Wide(device->deviceName, sizeof device->deviceName);
    CString channelName = deviceName;
    // An IPC stands for its own channel: its name fills both places of the text and record.channel
    // is not looked up. For other devices the kind decides whether that number means an alarm
    // input or a channel.
    if (std::string_view(device->deviceType) != "IPC") {
        if (record.alarmKind == kExternalKind) {
            CFLAlarm* input = directory.FindAlarmInput(device, record.channel);
            if (input == nullptr)
                return false;
            channelName = Wide(input->alarmName, sizeof input->alarmName);
        } else {
            CFLChannel* channel = directory.FindChannel(device, record.channel);
            if (channel == nullptr)
                return false;
            channelName = Wide(channel->channelName, sizeof channel->channelName);
        }
    }
    static constexpr struct
    {
        int kind;
        const wchar_t* format;
        COLORREF colour;
    } kKinds[] = {{1, L"(视频丢失)! 设备: %s, 通道: %s", RGB(0, 94, 0)},
                  {2, L"(外部报警)! 设备: %s, 通道: %s", RGB(255, 0, 0)},
                  {3, L"(移动侦测)! 设备: %s, 通道: %s", RGB(155, 155, 0)},
                  {4, L"(视频遮挡)! 设备: %s, 通道: %s", RGB(0, 0, 255)}};
    // A kind missing from the table keeps this empty description; the function still returns true
    // and the row shows its state text alone.
    row.description.Empty();
    row.first = static_cast<COLORREF>(record.key);
    row.second = static_cast<COLORREF>(record.key);
    for (const auto& kind : kKinds)
        if (kind.kind == record.alarmKind) {
            row.description.Format(kind.format, deviceName.GetString(), channelName.GetString());
            row.first = kind.colour;
            row.second = kWhite;
        }
    row.state = record.state == 1 ? L"报警" : L"报警消失";
    return true;
}

BEGIN_MESSAGE_MAP(CSystemTextInfoDlg, CDialog)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_NOTIFY(TCN_SELCHANGE, CSystemTextInfoDlg::kTabsId, &CSystemTextInfoDlg::OnTabChange)
    ON_NOTIFY(NM_RCLICK, CSystemTextInfoDlg::kListId, &CSystemTextInfoDlg::OnRClickList)
    ON_MESSAGE(WM_USER + 311, &CSystemTextInfoDlg::OnRowSeen)
    ON_COMMAND(CSystemTextInfoDlg::kConfirmCommand, &CSystemTextInfoDlg::OnConfirmAlarm)
    ON_COMMAND(CSystemTextInfoDlg::kLinkageCommand, &CSystemTextInfoDlg::OnRunLinkage)
END_MESSAGE_MAP()

CSystemTextInfoDlg::CSystemTextInfoDlg() : CDialog(IDD, nullptr) {}

CSystemTextInfoDlg::~CSystemTextInfoDlg()
{
    m_messages.clear();
    // The slot is cleared only while it still points to this window, so another window registered
    // there since keeps its place.
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(SLOT_SYSTEM_TEXT_INFO) == this)
        context->SetWindow(SLOT_SYSTEM_TEXT_INFO, nullptr);
    DestroyWindow();
}

void CSystemTextInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kTabsId, m_tabs);
    DDX_Control(pDX, kListId, m_list);
}

int CSystemTextInfoDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The window is registered only once the base has created it; -1 makes the creation fail and
    // leaves the slot untouched.
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_SYSTEM_TEXT_INFO, this);
    return 0;
}

BOOL CSystemTextInfoDlg::OnInitDialog()
{
    // The base call goes first because it runs the data exchange that binds m_tabs and m_list,
    // which the lines below use.
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    m_list.InsertColumn(0, Tr(L"NO."), LVCFMT_LEFT, 80);
    m_list.InsertColumn(1, Tr(L"时间"), LVCFMT_LEFT, 140);
    m_list.InsertColumn(2, Tr(L"事件描述"), LVCFMT_LEFT, 330);
    FitColumnsToHeadings(m_list);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // A tab's position is the number ShowTab compares with record.tab, so this order and that
    // field must agree. It is not the order of alarmKind: an external alarm is kind 2 but tab 4,
    // video cover is kind 4 but tab 2.
    const wchar_t* tabs[] = {L"所有信息", L"视频丢失", L"视频遮挡", L"移动侦测", L"外部报警"};
    for (int i = 0; i < 5; ++i)
        m_tabs.InsertItem(i, Tr(tabs[i]));
    m_tabs.SetCurSel(0);
    m_menuBar.CreateMenu();
    m_menu.CreatePopupMenu();
    m_menu.AppendMenu(MF_STRING, kConfirmCommand, L"确认报警");
    m_menu.AppendMenu(MF_STRING, kLinkageCommand, L"执行联动");
    m_menuBar.AppendMenu(MF_POPUP, static_cast<UINT_PTR>(m_menu.GetSafeHmenu().Value()), L"&File");
    return TRUE;
}

void CSystemTextInfoDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // A size message can arrive before the controls are bound, hence the handle tests. With cx 500
    // and cy 300 the tabs take 500 x 25 and the list the 275 below.
    if (m_tabs.GetSafeHwnd())
        m_tabs.MoveWindow(0, 0, cx, kTabHeight);
    // The list ends at the bottom edge: at the whole height below the tabs its
    // last rows and scroll bar would hang outside the window.
    if (m_list.GetSafeHwnd())
        m_list.MoveWindow(0, kTabHeight, cx, cy - kTabHeight);
}

// Hides the window without destroying it, so the records and the current tab survive. The handle
// test allows a call before the window exists.
void CSystemTextInfoDlg::ResetShown()
{
    m_shown = 0;
    m_visible = 0;
    if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
}

// The base handler is not called, so closing the window comes down to hiding it.
void CSystemTextInfoDlg::OnClose()
{
    ResetShown();
}

void CSystemTextInfoDlg::OnTabChange(NMHDR*, LRESULT* pResult)
{
    m_currentTab = m_tabs.GetCurSel();
    ShowTab();
    *pResult = 0;
}

// The map yields its records by ascending key, so the rows stand in key order, whatever their time
// texts say.
void CSystemTextInfoDlg::ShowTab()
{
    m_list.DeleteAllRows();
    for (const auto& [key, record] : m_messages)
        if (m_currentTab == 0 || record.tab == m_currentTab)
            AddRow(record);
}

void CSystemTextInfoDlg::AddRow(const tagSystemTextRecord& record)
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    tagSystemTextRow texts;
    // A record whose source cannot be resolved uses up no number, since numbers come from the rows
    // already present: after three rows the next is "4".
    if (directory == nullptr || !BuildSystemTextRow(*directory, record, texts))
        return;
    const int row = m_list.GetItemCount();
    CString number;
    number.Format(L"%d", row + 1);
    m_list.InsertColorRow(row, number, texts.first, texts.second, record.seen == 0);
    m_list.SetCellTextColors(row, 1, record.timeText, texts.first, texts.second);
    m_list.SetCellTextColors(row, 2, texts.state + texts.description, texts.first, texts.second);
    m_list.SetItemData(row, static_cast<DWORD_PTR>(record.key));
}

void CSystemTextInfoDlg::MarkRowSeen(int row, bool rightClick)
{
    // OnRClickList passes -1 when nothing is selected, and that ends here.
    if (row < 0 || row >= m_list.GetItemCount())
        return;
    const auto found = m_messages.find(static_cast<int>(m_list.GetItemData(row)));
    if (found == m_messages.end())
        return;
    // Seen is kept in the record as well as cleared on the row, so a rebuild by ShowTab does not
    // show it as unseen again.
    found->second.seen = 1;
    m_list.ClearRowMark(row);
    if (!rightClick || found->second.state != 1)
        return;
    POINT cursor{};
    GetCursorPos(&cursor);
    m_menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
}

void CSystemTextInfoDlg::OnRClickList(NMHDR*, LRESULT* pResult)
{
    POSITION position = m_list.GetFirstSelectedItemPosition();
    MarkRowSeen(position ? m_list.GetNextSelectedItem(position) : -1, true);
    *pResult = 0;
}

LRESULT CSystemTextInfoDlg::OnRowSeen(WPARAM wParam, LPARAM)
{
    MarkRowSeen(static_cast<int>(wParam), false);
    return 0;
}

// Works from the selection at the time of the command. With no selected row, an unknown key or no
// context, nothing is pushed.
void CSystemTextInfoDlg::PushRowAlarm(int state)
{
    POSITION position = m_list.GetFirstSelectedItemPosition();
    if (position == nullptr)
        return;
    const int row = m_list.GetNextSelectedItem(position);
    const auto found = m_messages.find(static_cast<int>(m_list.GetItemData(row)));
    CCommonData* context = CCommonData::PeekInstance();
    if (found == m_messages.end() || context == nullptr)
        return;
    tagAlarmCommand command{};
    command.type = kAlarmEvent;
    command.param1 = found->second.alarmKind;
    command.param2 = state;
    std::memcpy(command.deviceId, found->second.deviceId, sizeof command.deviceId);
    command.channel = found->second.channel;
    context->PushAlarmEvent(command);
}

void CSystemTextInfoDlg::OnConfirmAlarm()
{
    PushRowAlarm(kStateConfirm);
}

void CSystemTextInfoDlg::OnRunLinkage()
{
    PushRowAlarm(kStateLinkage);
}
