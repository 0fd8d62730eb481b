/*
 * Runs a four-row editor of linked channels on top of a map keyed by window number, where row r
 * stands for window r + 1. LoadChannels fills the rows and the map; a click on a name cell opens
 * the picker, whose choice comes back as a message to OnChannelPicked, and the clean button
 * empties a row again. Preset texts and check marks changed by the user stay in the list cells
 * until OnClickOK copies them into the map and drops the unused rows. GetChannels therefore
 * returns those edits only after a confirmation.
 */
#include "alarm/engine/RelateChannelDlg.h"

#include "alarm/engine/AlarmDialogPrompts.h"
#include "alarm/engine/AlarmListColumns.h"
#include "alarm/engine/AlarmText.h"
#include "alarm/engine/DialogKeys.h"
#include "alarm/engine/RelateEditRules.h"
#include "alarm/engine/RelateMessages.h"
#include "core/context/CommonData.h"
#include "platform/win/Cursor.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/TreeNodes.h"
#include "platform/win/DataExchange.h"
#include "res/resource.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr COLORREF kListColour = RGB(173, 171, 166);
constexpr int kListWidth = 704;
// PlaceChannelsByWindow and the array m_used are also fixed at four windows, so this count cannot
// change on its own.
constexpr int kRows = 4;
// The preset cell takes digits only.
constexpr int kNumericEdit = 128;

CString Tr(LPCTSTR key)
{
    return CInitLanguage::GetInstance()->GetText(key);
}

CString Wide(const char (&field)[32])
{
    return FieldWide(field);
}

} // namespace

BEGIN_MESSAGE_MAP(CRelateChannelDlg, CDialog)
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_BN_CLICKED(IDC_RELCHL_OK, &CRelateChannelDlg::OnClickOK)
    ON_BN_CLICKED(IDC_RELCHL_CANCEL, &CRelateChannelDlg::OnClickCancel)
    ON_MESSAGE(WM_PLIST_CLICKFIRST, &CRelateChannelDlg::OnCellClick)
    ON_MESSAGE(WM_RELATE_CHANNEL_PICKED, &CRelateChannelDlg::OnChannelPicked)
    ON_MESSAGE(WM_PLIST_LABELBUTTON, &CRelateChannelDlg::OnCleanRow)
    ON_MESSAGE(WM_PLIST_CHECKTOGGLED, &CRelateChannelDlg::OnCellCheck)
    ON_MESSAGE(WM_PLIST_CLICKLAST, &CRelateChannelDlg::OnRowClicked)
END_MESSAGE_MAP()

CRelateChannelDlg::CRelateChannelDlg() : CDialog(IDD, nullptr) {}

CRelateChannelDlg::~CRelateChannelDlg()
{
    // The window goes while the list and picker members are still alive; when the base destructor
    // runs they are already gone.
    DestroyWindow();
}

void CRelateChannelDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RELCHL_LIST, m_list);
}

BOOL CRelateChannelDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_list to its control; the list calls
    // below depend on that.
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list.m_clrBorder = kListColour;
    m_list.m_clrBk = kListColour;
    m_list.m_nListKind = 3;
    // The order must follow the kCol constants, because cells are addressed by those indexes: the
    // second entry, Histology, is kColDepartment. The declared widths add up to 750, more than
    // kListWidth.
    constexpr tagListColumn columns[] = {{L"Window", LVCFMT_CENTER, 70}, {L"Histology", LVCFMT_LEFT, 110},
                                         {L"Device", LVCFMT_LEFT, 110}, {L"Channel", LVCFMT_LEFT, 110},
                                         {L"Preset", LVCFMT_CENTER, 70}, {L"light", LVCFMT_CENTER, 50},
                                         {L"Assist1", LVCFMT_CENTER, 60}, {L"Assist2", LVCFMT_CENTER, 60},
                                         {L"Record", LVCFMT_CENTER, 60}, {L"Oper", LVCFMT_CENTER, 50}};
    InsertListColumns(m_list, columns);
    // The picker is created once with this dialog as parent and then reused. If this attempt
    // leaves no window, OnCellClick tries again.
    m_picker.Create(CRelateChlTreeDlg::IDD, this);
    return TRUE;
}

BOOL CRelateChannelDlg::PreTranslateMessage(MSG* pMsg)
{
    // Returning TRUE marks the message as handled, so the key reaches neither the focused control
    // nor the default dialog keys.
    if (IsSwallowedDialogKey(pMsg))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CRelateChannelDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonDown(nFlags, point);
    // A press on the client area is passed on as a press on the caption, which lets the user drag
    // the dialog without a title bar.
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

void CRelateChannelDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive before OnInitDialog has attached the list.
    if (!m_list.GetSafeHwnd())
        return;
    // The width is fixed and only the height follows the dialog; SWP_NOMOVE makes the zero
    // position irrelevant.
    m_list.SetWindowPos(nullptr, 0, 0, kListWidth, cy + 4, SWP_NOMOVE | SWP_NOZORDER);
    FitNameColumns();
}

// The ten columns are wider than the list, which left the "Clean" buttons a
// sliver out of reach; the three name columns give up the difference.
void CRelateChannelDlg::FitNameColumns()
{
    CRect client;
    m_list.GetClientRect(&client);
    int total = 0;
    for (int column = 0; column <= kColClean; ++column)
        total += m_list.GetColumnWidth(column);
    const int excess = total - client.Width();
    if (excess <= 0)
        return;
    constexpr int kNameColumns = 3;
    // Rounded up so that three equal shares cover the whole excess. Columns totalling 750 in a
    // client width of 704 exceed it by 46, so each name column gives up (46 + 2) / 3 = 16 and the
    // total becomes 702.
    const int share = (excess + kNameColumns - 1) / kNameColumns;
    for (int column = 1; column <= kNameColumns; ++column)
        m_list.SetColumnWidth(column, std::max(0, m_list.GetColumnWidth(column) - share));
}

// Bit 0 of bits belongs to kColLight and bit 3 to kColRecord, the same layout that ChannelBits
// writes back. A value of 9, for example, ticks light and record and leaves both assist cells
// clear.
void CRelateChannelDlg::SetRowCells(int row, const char* point, int bits)
{
    m_list.SetCellEdit(row, kColPreset, CString(kavo::ToWide(std::string(FieldView(point, 32))).c_str()),
                       kNumericEdit);
    for (int column = kColLight; column <= kColRecord; ++column) {
        m_list.SetCellCheck(row, column, (bits & (1 << (column - kColLight))) ? TRUE : FALSE);
        m_list.EnableCellCheck(row, column, TRUE);
    }
    m_list.SetCellButton(row, kColClean, L"", Tr(L"Clean"));
}

// Fails before touching the row when the device or its department is not in the directory, so
// whatever the row showed earlier stays intact. PlaceChannelsByWindow relies on this when two
// channels name the same window.
bool CRelateChannelDlg::FillRow(int row, tagRelateChannel& channel)
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    CFLDevice* device = directory ? directory->FindDevice(channel.devid) : nullptr;
    auto* department = device ? dynamic_cast<CFLDepartment*>(directory->FindParent(device)) : nullptr;
    if (!device || !department)
        return false;
    // A row filled again drops the cells of its earlier channel first.
    m_list.RemoveRowData(row, false);
    // The names are refreshed in the channel record itself, which the caller stores after a
    // successful fill. A channel number the directory does not know is no failure: the saved
    // channel name is shown instead.
    SetAnsiField(channel.depname, sizeof channel.depname, FieldView(department->departmentName, 32));
    SetAnsiField(channel.devname, sizeof channel.devname, FieldView(device->deviceName, 32));
    if (CFLChannel* found = directory->FindChannel(device, channel.chlindex))
        SetAnsiField(channel.chlname, sizeof channel.chlname, FieldView(found->channelName, 32));
    m_list.SetItemText(row, kColDepartment, Wide(channel.depname));
    m_list.SetItemText(row, kColDevice, Wide(channel.devname));
    m_list.SetItemText(row, kColChannel, Wide(channel.chlname));
    SetRowCells(row, channel.point, channel.nparam2);
    m_list.SetItemData(row, static_cast<DWORD_PTR>(channel.id));
    return true;
}

// Gives the row blank controls and a fresh map entry that carries only its window number. The name
// columns are left alone, so callers set or clear those texts themselves.
void CRelateChannelDlg::ResetRow(int row)
{
    tagRelateChannel empty;
    empty.id = row + 1;
    SetRowCells(row, "", 0);
    m_list.SetItemData(row, static_cast<DWORD_PTR>(row + 1));
    m_mapChannel[row + 1] = empty;
}

void CRelateChannelDlg::EmptyRowTexts(int row)
{
    for (int column = kColDepartment; column <= kColPreset; ++column)
        m_list.SetItemText(row, column, L"");
}

// Rebuilds the page from saved channels. The rows must be inserted before FillRow writes to them,
// and ResetRow must wait until the placed map has been assigned, since that assignment would
// discard its entries.
void CRelateChannelDlg::LoadChannels(const std::vector<tagRelateChannel>& channels, int ruleId, const char* deviceId)
{
    m_mapChannel.clear();
    m_list.DeleteAllRows();
    for (int row = 0; row < kRows; ++row) {
        CString number;
        number.Format(L"%d", row + 1);
        m_list.InsertItem(row, number);
        m_used[row] = 0;
    }
    // A row filled once keeps its channel when a later one for the same
    // window cannot be shown.
    m_mapChannel = PlaceChannelsByWindow(
        channels, [this](int row, tagRelateChannel& channel) { return FillRow(row, channel); });
    for (const auto& [window, channel] : m_mapChannel)
        m_used[window - 1] = 1;
    for (int row = 0; row < kRows; ++row)
        if (!m_used[row])
            ResetRow(row);
    m_nRuleId = ruleId;
    std::memset(m_szDevId, 0, sizeof m_szDevId);
    // At most 31 bytes are copied into the zeroed buffer, so the id stays terminated even when the
    // source is longer.
    if (deviceId)
        std::memcpy(m_szDevId, deviceId, strnlen(deviceId, sizeof m_szDevId - 1));
    // Makes the next opening of the picker jump to the device of this rule.
    m_bSelectPending = 1;
}

// The channels come out in ascending window order. Before OnClickOK has run, the list can still
// contain blank entries of unused rows.
int CRelateChannelDlg::GetChannels(std::vector<tagRelateChannel>& channels) const
{
    channels.clear();
    for (const auto& [window, channel] : m_mapChannel)
        channels.push_back(channel);
    return m_nRuleId;
}

LRESULT CRelateChannelDlg::OnCellClick(WPARAM wParam, LPARAM)
{
    const int column = static_cast<int>(HIWORD(wParam));
    // The row is read as a signed 16-bit value so that 0xFFFF becomes -1 and is rejected, not
    // taken for row 65535.
    const auto row = static_cast<int16_t>(LOWORD(wParam));
    if (column < kColDepartment || column > kColChannel || row < 0)
        return 0;
    if (!m_picker.GetSafeHwnd() && !m_picker.Create(CRelateChlTreeDlg::IDD, this))
        return 0;
    CPoint cursor;
    GetCursorPos(&cursor);
    m_picker.SetWindowPos(&CWnd::wndTop, cursor.x, cursor.y, 236, 477, SWP_SHOWWINDOW);
    m_picker.m_nRow = row;
    // The preselection happens once per load; later openings leave the tree where the user last
    // had it.
    if (m_bSelectPending) {
        m_picker.SelectDevice(m_szDevId);
        m_bSelectPending = 0;
    }
    return 0;
}

// Handles the message that the picker sends on a double click, with the row in wParam and the
// nodes in the picker's members. A network camera has no channel node, so its device name doubles
// as the channel name and its channel index is 0.
LRESULT CRelateChannelDlg::OnChannelPicked(WPARAM wParam, LPARAM)
{
    const int row = static_cast<int>(wParam);
    auto* department = dynamic_cast<CFLDepartment*>(m_picker.m_pDepartment);
    auto* device = dynamic_cast<CFLDevice*>(m_picker.m_pDevice);
    auto* channel = dynamic_cast<CFLChannel*>(m_picker.m_pChannel);
    const bool ipc = m_picker.m_nKind == CRelateChlTreeDlg::kPickIpc;
    if (row >= 0 && row < kRows && department && device && (ipc || channel)) {
        m_bModified = 1;
        m_mapChannel.erase(row + 1);
        m_list.RemoveRowData(row, false);
        m_list.SetItemText(row, kColDepartment, Wide(department->departmentName));
        m_list.SetItemText(row, kColDevice, Wide(device->deviceName));
        m_list.SetItemText(row, kColChannel, ipc ? Wide(device->deviceName) : Wide(channel->channelName));
        m_list.SetItemText(row, kColPreset, L"");
        // This replaces the map entry, so the reference below must be taken afterwards. Preset and
        // switches of the earlier channel are cleared with it.
        ResetRow(row);
        tagRelateChannel& picked = m_mapChannel[row + 1];
        SetAnsiField(picked.depname, sizeof picked.depname, FieldView(department->departmentName, 32));
        SetAnsiField(picked.devid, sizeof picked.devid, FieldView(device->deviceId, 32));
        SetAnsiField(picked.devname, sizeof picked.devname, FieldView(device->deviceName, 32));
        SetAnsiField(picked.chlname, sizeof picked.chlname,
                     FieldView(ipc ? device->deviceName : channel->channelName, 32));
        picked.chlindex = ipc ? 0 : channel->channelNumber;
        picked.devtype = ipc ? 2 : 3;
        m_used[row] = 1;
    }
    m_picker.ShowWindow(SW_HIDE);
    return 0;
}

// The row keeps a blank map entry so it can be edited further; the cleared used flag makes
// OnClickOK drop that entry.
LRESULT CRelateChannelDlg::OnCleanRow(WPARAM wParam, LPARAM)
{
    const int row = static_cast<int>(LOWORD(wParam));
    if (row < 0 || row >= kRows)
        return 0;
    m_bModified = 1;
    m_mapChannel.erase(row + 1);
    m_list.RemoveRowData(row, false);
    EmptyRowTexts(row);
    ResetRow(row);
    m_used[row] = 0;
    return 0;
}

LRESULT CRelateChannelDlg::OnCellCheck(WPARAM, LPARAM)
{
    // Only the change is noted here; the state of the check cells is read in OnClickOK.
    m_bModified = 1;
    return 0;
}

LRESULT CRelateChannelDlg::OnRowClicked(WPARAM, LPARAM)
{
    return 0;
}

// Turns the cell contents into channel records. An empty map, as before the first LoadChannels, is
// refused with a warning and the dialog stays open.
void CRelateChannelDlg::OnClickOK()
{
    if (m_mapChannel.empty()) {
        WarnUser(*this, L"ReChannel Info is error!");
        return;
    }
    for (int row = 0; row < kRows; ++row) {
        tagListRowValues values{};
        m_list.GetRowControlValues(row, values);
        auto it = m_mapChannel.find(row + 1);
        if (it == m_mapChannel.end())
            continue;
        // Blank rows exist only for editing and must not be handed out as channels.
        if (!m_used[row]) {
            m_mapChannel.erase(it);
            continue;
        }
        SetAnsiField(it->second.point, sizeof it->second.point, FieldView(values.text[kColPreset], 32));
        // The four switches replace the low bits; the higher bits of nparam2 survive.
        it->second.nparam2 = ChannelBits(it->second.nparam2, values.value[kColLight], values.value[kColAssist1],
                                         values.value[kColAssist2], values.value[kColRecord]);
    }
    // SendMessage returns only after the parent has handled it, so the parent can read the
    // finished map before the dialog ends.
    if (CWnd* parent = m_pParentWnd)
        parent->SendMessage(WM_RELATE_PAGE_CONFIRMED, 0, 0);
    EndDialog(IDOK);
}

void CRelateChannelDlg::OnClickCancel()
{
    // A cancelled page must not look modified to code that reads the flag afterwards.
    m_bModified = 0;
    EndDialog(IDCANCEL);
}
