#include "alarm/engine/SAResLinkDlg.h"

#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "core/roles/BottomToolTargets.h"
#include "core/roles/DeviceTreeTargets.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/TreeNodes.h"
#include "platform/win/CodePage.h"
#include "platform/win/DataExchange.h"
#include "platform/win/ResourceTable.h"

#include <iterator>

namespace {

const kavo::res::DialogItemEntry kItems[] = {
    {L"SysListView32", L"", 0, CSAResLinkDlg::IDC_SARL_LIST, WS_CHILD | WS_VISIBLE | LVS_REPORT | WS_BORDER, 0, 7, 7,
     321, 97},
    {L"Button", L"GoToAllPlayback", 0, CSAResLinkDlg::IDC_SARL_PLAY_ALL, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0,
     197, 105, 70, 14},
    {L"Button", L"Exit", 0, IDCANCEL, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 278, 105, 50, 14},
};
const kavo::res::DialogEntry kTemplate = {
    CSAResLinkDlg::IDD, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 0, 335, 126, L"Alarm Linkage", 0,
    L"", 8, 400, 0, 0, L"MS Shell Dlg", kItems, std::size(kItems)};

constexpr COLORREF kListColour = RGB(173, 171, 166);

} // namespace

BEGIN_MESSAGE_MAP(CSAResLinkDlg, CDialog)
    ON_MESSAGE(WM_PLIST_LABELBUTTON, &CSAResLinkDlg::OnSwitchTo)
END_MESSAGE_MAP()

CSAResLinkDlg::CSAResLinkDlg() : CDialog(IDD, nullptr) {}

CSAResLinkDlg::~CSAResLinkDlg()
{
    DestroyWindow();
}

BOOL CSAResLinkDlg::Create(CWnd* pParentWnd)
{
    return CreateIndirect(&kTemplate, pParentWnd);
}

void CSAResLinkDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SARL_LIST, m_list);
}

BOOL CSAResLinkDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list.SetBkColor(kListColour);
    m_list.SetTextBkColor(kListColour);
    const struct
    {
        const wchar_t* title;
        int format;
        int width;
    } columns[] = {{L"Window", LVCFMT_LEFT, 60},
                   {L"DeviceName", LVCFMT_CENTER, 100},
                   {L"ChannelName", LVCFMT_CENTER, 100},
                   {L"Playback", LVCFMT_CENTER, 100},
                   {L"LocalFile", LVCFMT_CENTER, 100}};
    for (int i = 0; i < static_cast<int>(std::size(columns)); ++i)
        m_list.InsertColumn(i, LangText(columns[i].title), columns[i].format, columns[i].width);
    return TRUE;
}

void CSAResLinkDlg::Load(int64_t start, int64_t end, const std::vector<tagAlarmRecordLink>& entries)
{
    m_entries = entries;
    m_start = start;
    m_end = end;
}

void CSAResLinkDlg::FillList()
{
    m_list.DeleteAllItems();
    CString number;
    for (int row = 0; row < 4; ++row) {
        number.Format(L"%d", row + 1);
        m_list.InsertItem(row, number);
    }
    const CString switchTo = LangText(L"SwitchTo");
    for (const tagAlarmRecordLink& entry : m_entries) {
        const int row = entry.window - 1;
        if (row < 0 || row > 3)
            continue;
        m_list.SetItemText(row, 1, FieldWide(entry.deviceTitle));
        m_list.SetItemText(row, 2, FieldWide(entry.channelName));
        m_list.SetCellButton(row, 3, switchTo, switchTo);
        m_list.SetCellButton(row, 4, switchTo, switchTo);
    }
    m_list.ShowWindow(SW_SHOW);
}

CString CSAResLinkDlg::RowText(int row, int column) const
{
    return m_list.GetItemText(row, column);
}

LRESULT CSAResLinkDlg::OnSwitchTo(WPARAM wParam, LPARAM)
{
    SwitchTo(static_cast<int>(HIWORD(wParam)), static_cast<int>(LOWORD(wParam)));
    return 0;
}

void CSAResLinkDlg::SwitchTo(int column, int row)
{
    if (column != 3)
        return;
    const tagAlarmRecordLink* entry = nullptr;
    for (const tagAlarmRecordLink& candidate : m_entries)
        if (candidate.window == row + 1) {
            entry = &candidate;
            break;
        }
    if (!entry)
        return;
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    CFLDevice* device = directory ? directory->FindDevice(entry->deviceId) : nullptr;
    if (!device)
        return;
    if (IsIpcDevice(device)) {
        Jump(FieldText(device->deviceId), 1);
        return;
    }
    for (const auto& [index, child] : device->channels)
        if (auto* channel = dynamic_cast<CFLChannel*>(child); channel && channel->channelNumber == entry->channel) {
            Jump(std::to_string(channel->channelId), 0);
            return;
        }
}

void CSAResLinkDlg::Jump(const std::string& id, int isDevice)
{
    if (m_jump) {
        m_jump(id, isDevice, m_start, m_end);
        return;
    }
    // The playback page of the container that holds the search comes to the
    // front before it is told where to go.
    for (CWnd* owner = GetParent(); owner; owner = owner->GetParent())
        if (auto* container = dynamic_cast<IPlaybackWindowRole*>(owner)) {
            container->ShowDefaultPage();
            break;
        }
    CCommonData* context = CCommonData::PeekInstance();
    auto* playback = context ? dynamic_cast<IPlaybackDlgTreeTarget*>(context->GetWindow(SLOT_PLAYBACK)) : nullptr;
    if (playback)
        playback->LocateAndQuery(id.c_str(), isDevice, static_cast<int>(m_start), static_cast<int>(m_end));
}
