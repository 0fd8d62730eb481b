/*
 * Shows and edits the world's devices in a native dialog. OnInitDialog attaches the controls,
 * registers for configuration answers and fills the list; from then on selecting a row leads
 * through OnItemChanged to Show. Saving and removing go through the module, after which the maker
 * choices and the list are rebuilt from the world. m_rowIds ties list rows to device ids, and
 * m_askedId ties an incoming answer to the last request.
 */
#include "platform/pelmar/DevicePageDlg.h"

#include "platform/pelmar/ConfigModule.h"
#include "platform/win/SysMetrics.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <string>

IMPLEMENT_DYNAMIC(CDevicePageDlg, CConfigPageDlg)

namespace
{

using Self = CDevicePageDlg;

constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT;
constexpr DWORD kEdit = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// Labels take ids from 1100 so their texts can be translated by id.
const kavo::res::DialogItemEntry kItems[] = {
    {L"SysListView32", L"", 0, Self::IDC_DEVICE_LIST,
     WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0, 7, 7, 200,
     236},
    {L"Static", L"Device ID", 0, 1100, kLabel, 0, 214, 9, 62, 10},
    {L"Edit", L"", 0, Self::IDC_DEVICE_ID, kEdit, 0, 278, 7, 112, 12},
    {L"Static", L"Device Name", 0, 1101, kLabel, 0, 214, 25, 62, 10},
    {L"Edit", L"", 0, Self::IDC_DEVICE_NAME, kEdit, 0, 278, 23, 112, 12},
    {L"Static", L"Device Type", 0, 1102, kLabel, 0, 214, 41, 62, 10},
    {L"Edit", L"", 0, Self::IDC_DEVICE_TYPE, kEdit, 0, 278, 39, 112, 12},
    {L"Static", L"Manufacturer", 0, 1103, kLabel, 0, 214, 57, 62, 10},
    {L"ComboBox", L"", 0, Self::IDC_DEVICE_MAKER, WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN | WS_VSCROLL, 0,
     278, 55, 112, 80},
    {L"Static", L"IP Address", 0, 1104, kLabel, 0, 214, 73, 62, 10},
    {L"Edit", L"", 0, Self::IDC_DEVICE_ADDRESS, kEdit, 0, 278, 71, 112, 12},
    {L"Static", L"Port", 0, 1105, kLabel, 0, 214, 89, 62, 10},
    {L"Edit", L"", 0, Self::IDC_DEVICE_PORT, kEdit | ES_NUMBER, 0, 278, 87, 60, 12},
    {L"Static", L"Channels", 0, 1106, kLabel, 0, 214, 105, 62, 10},
    {L"Edit", L"", 0, Self::IDC_DEVICE_CHANNELS, kEdit | ES_NUMBER, 0, 278, 103, 60, 12},
    {L"Button", L"New", 0, Self::IDC_DEVICE_NEW, kButton, 0, 214, 125, 56, 14},
    {L"Button", L"Save", 0, Self::IDC_DEVICE_SAVE, kButton, 0, 274, 125, 56, 14},
    {L"Button", L"Delete", 0, Self::IDC_DEVICE_REMOVE, kButton, 0, 334, 125, 56, 14},
    {L"Static", L"", 0, Self::IDC_DEVICE_STATUS, kLabel, 0, 214, 145, 176, 10},
    {L"Button", L"Read Config", 0, Self::IDC_DEVICE_READ_CONFIG, kButton, 0, 214, 163, 80, 14},
    {L"Static", L"", 0, Self::IDC_DEVICE_CONFIG_STATE, kLabel, 0, 214, 183, 176, 10},
};

// The base class keeps a reference to this template and reads its items again while opening, so it
// has to outlive the pages; at namespace scope it does. The caption is empty here because the base
// sets it from the title.
const kavo::res::DialogEntry kTemplate = {
    0,       WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 420, 250, L"", 0, L"", 0, 0, 0, 0, L"",
    kItems, std::size(kItems)};

// A whole number the field holds, or -1 when it holds none.
int Number(const CString& text)
{
    // Nine digits at most keep the value inside an int: 999999999 fits, while ten digits might
    // not.
    if (text.IsEmpty() || text.GetLength() > 9)
        return -1;
    wchar_t* end = nullptr;
    const long value = std::wcstol(text.GetString(), &end, 10);
    // The whole text must have been used: "80" gives 80, "80a" stops at the a and gives -1. A
    // minus sign does pass, so callers still check the range.
    return *end == 0 ? int(value) : -1;
}

} // namespace

BEGIN_MESSAGE_MAP(CDevicePageDlg, CConfigPageDlg)
    ON_WM_DESTROY()
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_DEVICE_LIST, &CDevicePageDlg::OnItemChanged)
    ON_BN_CLICKED(IDC_DEVICE_NEW, &CDevicePageDlg::OnNew)
    ON_BN_CLICKED(IDC_DEVICE_SAVE, &CDevicePageDlg::OnSave)
    ON_BN_CLICKED(IDC_DEVICE_REMOVE, &CDevicePageDlg::OnRemove)
    ON_BN_CLICKED(IDC_DEVICE_READ_CONFIG, &CDevicePageDlg::OnReadConfig)
END_MESSAGE_MAP()

CDevicePageDlg::CDevicePageDlg(CConfigModule& module, std::string selectId)
    : CConfigPageDlg(module, kTemplate, L"Device Config"), m_selectId(std::move(selectId))
{
}

CDevicePageDlg::~CDevicePageDlg()
{
    // Must happen here and not be left to the base destructor: the message map still reaches this
    // class's OnDestroy, which takes the listener holding this out of the module, and the control
    // members still exist.
    CloseQuietly();
}

BOOL CDevicePageDlg::OnInitDialog()
{
    CConfigPageDlg::OnInitDialog();
    // The members are attached to controls the template has already created; the limits and list
    // calls below work through them.
    m_list.SubclassDlgItem(IDC_DEVICE_LIST, this);
    m_id.SubclassDlgItem(IDC_DEVICE_ID, this);
    m_name.SubclassDlgItem(IDC_DEVICE_NAME, this);
    m_address.SubclassDlgItem(IDC_DEVICE_ADDRESS, this);
    m_port.SubclassDlgItem(IDC_DEVICE_PORT, this);
    m_channels.SubclassDlgItem(IDC_DEVICE_CHANNELS, this);
    m_maker.SubclassDlgItem(IDC_DEVICE_MAKER, this);
    // The widths of the records the device service and the login entries keep.
    m_id.SetLimitText(31);
    m_name.SetLimitText(63);
    m_address.SetLimitText(63);
    m_port.SetLimitText(5);
    // The limits bound the digits, not the value: 99999 and 99 can still be typed, so OnSave
    // checks both ranges.
    m_channels.SetLimitText(2);

    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    // The name takes the room the id and the state leave beside the scroll bar.
    CRect listRect;
    m_list.GetClientRect(&listRect);
    // With a client width of 400 and a scroll bar of 17, the name gets 400 - 110 - 60 - 17 = 213.
    // At 280 only 93 would be left, so the minimum of 130 applies and the list scrolls sideways.
    const int nameWidth = std::max(130, listRect.Width() - 110 - 60 - GetSystemMetrics(SM_CXVSCROLL));
    m_list.InsertColumn(0, Text(L"Device Name"), LVCFMT_LEFT, nameWidth);
    m_list.InsertColumn(1, Text(L"Device ID"), LVCFMT_LEFT, 110);
    m_list.InsertColumn(2, Text(L"State"), LVCFMT_LEFT, 60);

    // The listener captures this, so it must not stay in the module once the window is gone;
    // OnDestroy takes it out.
    m_module.SetAnswerListener([this](const std::string& deviceId) { ShowAnswer(deviceId); });
    m_module.AskDeviceLists();
    // Goes before Fill, because emptying the combo box also clears its edit field, and the
    // selection made by Fill writes the maker back.
    FillMakers();
    Fill(m_selectId);
    // No row matched, as with an empty or unknown id, so no selection has loaded the fields.
    if (m_list.GetSelectedCount() == 0)
        Show(tagSimDevice());
    return TRUE;
}

void CDevicePageDlg::OnDestroy()
{
    // An empty function replaces the listener, so later answers no longer call into this page.
    m_module.SetAnswerListener({});
    CConfigPageDlg::OnDestroy();
}

// Rebuilds the rows from the world; row n of the list belongs to m_rowIds[n], which holds as long
// as the list is not sorted by itself.
void CDevicePageDlg::Fill(const std::string& select)
{
    m_list.DeleteAllItems();
    m_rowIds.clear();
    // The ids are complete before the first row goes in, since list changes send notifications
    // that OnItemChanged looks up here.
    for (const tagSimDevice& device : m_module.World().Devices())
        m_rowIds.push_back(device.id);
    int selected = -1;
    int row = 0;
    for (const tagSimDevice& device : m_module.World().Devices())
    {
        m_list.InsertItem(row, Wide(device.name));
        m_list.SetItemText(row, 1, Wide(device.id));
        // Without word from the device service the state cell stays blank, which is different from
        // offline.
        if (const auto online = m_module.IsOnline(device.id))
            m_list.SetItemText(row, 2, Text(*online ? L"Online" : L"Offline"));
        if (device.id == select)
            selected = row;
        ++row;
    }
    if (selected >= 0)
    {
        // This raises the item change that makes OnItemChanged load the device into the fields.
        m_list.SetItemState(selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.EnsureVisible(selected, FALSE);
    }
}

void CDevicePageDlg::FillMakers()
{
    m_maker.ResetContent();
    for (const tagSimDevice& device : m_module.World().Devices())
    {
        const CString maker = Wide(device.manufacturer);
        // The search starts at the top and ignores case, so makers differing only in case share
        // the first spelling met.
        if (!maker.IsEmpty() && m_maker.FindStringExact(-1, maker) < 0)
            m_maker.AddString(maker);
    }
}

void CDevicePageDlg::Show(const tagSimDevice& device)
{
    SetDlgItemText(IDC_DEVICE_ID, Wide(device.id));
    SetDlgItemText(IDC_DEVICE_NAME, Wide(device.name));
    SetDlgItemText(IDC_DEVICE_TYPE, Wide(device.type));
    SetDlgItemText(IDC_DEVICE_MAKER, Wide(device.manufacturer));
    SetDlgItemText(IDC_DEVICE_ADDRESS, Wide(device.ipAddress));
    SetDlgItemInt(IDC_DEVICE_PORT, UINT(device.port), FALSE);
    SetDlgItemInt(IDC_DEVICE_CHANNELS, UINT(device.channels.size()), FALSE);
    SetDlgItemText(IDC_DEVICE_STATUS, L"");
}

void CDevicePageDlg::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    *pResult = 0;
    // One click can raise several changes. Only a row going from unselected to selected loads the
    // fields; a change of focus, a deselection or an index of -1, which stands for all items, does
    // not.
    if (change->iItem < 0 || std::size_t(change->iItem) >= m_rowIds.size() ||
        !(change->uNewState & LVIS_SELECTED) || (change->uOldState & LVIS_SELECTED))
        return;
    if (const auto device = m_module.World().FindDevice(m_rowIds[std::size_t(change->iItem)]))
        Show(*device);
}

void CDevicePageDlg::OnNew()
{
    // Index -1 addresses every row, and the mask limits the change to the selection.
    m_list.SetItemState(-1, 0, LVIS_SELECTED);
    Show(tagSimDevice());
    m_id.SetFocus();
}

void CDevicePageDlg::OnSave()
{
    CString text;
    GetDlgItemText(IDC_DEVICE_PORT, text);
    const int port = Number(text);
    GetDlgItemText(IDC_DEVICE_CHANNELS, text);
    const int count = Number(text);
    // Number gives -1 for an empty or malformed field, so this range check and the next one refuse
    // those too. Nothing is stored until both pass.
    if (port < 1 || port > 65535)
    {
        SetDlgItemText(IDC_DEVICE_STATUS, Text(L"Invalid port"));
        return;
    }
    if (count < 0 || count > kMaxChannels)
    {
        SetDlgItemText(IDC_DEVICE_STATUS, Text(L"Invalid channel count"));
        return;
    }

    // An existing device keeps what the page does not show; its channels keep
    // their names, new ones are named after their number.
    const std::string id = ItemUtf8(IDC_DEVICE_ID);
    // The typed id picks the device to change, whichever row is selected; an id the world lacks
    // starts from a default device.
    tagSimDevice device = m_module.World().FindDevice(id).value_or(tagSimDevice());
    device.id = id;
    device.name = ItemUtf8(IDC_DEVICE_NAME);
    device.type = ItemUtf8(IDC_DEVICE_TYPE);
    device.manufacturer = ItemUtf8(IDC_DEVICE_MAKER);
    device.ipAddress = ItemUtf8(IDC_DEVICE_ADDRESS);
    device.port = port;
    const std::size_t kept = device.channels.size();
    device.channels.resize(std::size_t(count));
    // With 4 stored channels and a count of 6, indexes 4 and 5 are new and their names end in 5
    // and 6. With a count of 2 the resize drops the last two and the loop does not run.
    for (std::size_t i = kept; i < device.channels.size(); ++i)
    {
        device.channels[i].number = int(i);
        device.channels[i].name = device.name + " " + std::to_string(i + 1);
    }
    if (!m_module.SaveDevice(device))
    {
        SetDlgItemText(IDC_DEVICE_STATUS, Text(L"Device ID and name are required"));
        return;
    }
    // The page's texts are renewed from the world from here on: makers first, then the list, whose
    // selection restores the maker field.
    SetDlgItemText(IDC_DEVICE_STATUS, L"");
    FillMakers();
    Fill(device.id);
}

void CDevicePageDlg::OnRemove()
{
    if (!m_module.RemoveDevice(ItemUtf8(IDC_DEVICE_ID)))
        return;
    FillMakers();
    Fill({});
    Show(tagSimDevice());
}

void CDevicePageDlg::OnReadConfig()
{
    const std::string id = ItemUtf8(IDC_DEVICE_ID);
    // Replaces any earlier request as the one being waited for, so ShowAnswer passes over a late
    // answer from a device asked before.
    m_askedId = id;
    SetDlgItemText(IDC_DEVICE_CONFIG_STATE,
                   Text(m_module.AskDeviceConfig(id) ? L"Asking the device..." : L"Device is not exist"));
}

void CDevicePageDlg::ShowAnswer(const std::string& deviceId)
{
    if (!GetSafeHwnd() || deviceId != m_askedId)
        return;
    const auto reply = m_module.ConfigAnswer(deviceId);
    // The device service reports the device's channel count and port; a
    // failed answer shows its code.
    CString text = Text(L"Device answered:");
    // Result 0 with the values 16 and 8000 reads, in English, "Device answered: Channels 16, Port
    // 8000"; result 7 reads "Device answered: 7".
    if (reply->result == 0) {
        text += L" " + Text(L"Channels") + L" " + std::to_wstring(reply->value1).c_str() + L", " + Text(L"Port") +
                L" " + std::to_wstring(reply->value2).c_str();
    } else {
        text += L" " + CString(std::to_wstring(reply->result).c_str());
    }
    SetDlgItemText(IDC_DEVICE_CONFIG_STATE, text);
}
