/*
 * Runs the user page as a Windows dialog built from an in-memory template. OnInitDialog attaches
 * the controls and fills the device list once; Fill rebuilds the user list, and selecting a row
 * leads through OnItemChanged to Show. OnSave goes the other way, from Read to the module and back
 * to Fill. Row numbers index m_rowNames and m_deviceIds, so both vectors must keep the order of
 * their lists.
 */
#include "platform/pelmar/UserPageDlg.h"

#include "platform/pelmar/ConfigModule.h"

#include <algorithm>
#include <iterator>

IMPLEMENT_DYNAMIC(CUserPageDlg, CConfigPageDlg)

namespace
{

using Self = CUserPageDlg;

constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT;
constexpr DWORD kEdit = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kCheck = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
// LVS_SHOWSELALWAYS keeps the chosen user marked while the focus is in the edit fields, and
// LVS_SINGLESEL allows one selected row at a time.
constexpr DWORD kList = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;

// Labels take ids from 1300 so their texts can be translated by id.
const kavo::res::DialogItemEntry kItems[] = {
    {L"SysListView32", L"", 0, Self::IDC_USER_LIST, kList, 0, 7, 7, 140, 236},
    {L"Static", L"User Name", 0, 1300, kLabel, 0, 154, 9, 62, 10},
    {L"Edit", L"", 0, Self::IDC_USER_NAME, kEdit, 0, 218, 7, 135, 12},
    {L"Static", L"Password", 0, 1301, kLabel, 0, 154, 25, 62, 10},
    {L"Edit", L"", 0, Self::IDC_USER_PASSWORD, kEdit | ES_PASSWORD, 0, 218, 23, 135, 12},
    {L"Button", L"Administrator", 0, Self::IDC_USER_ADMIN, kCheck, 0, 218, 40, 135, 10},
    {L"Button", L"Locked", 0, Self::IDC_USER_LOCKED, kCheck, 0, 218, 54, 135, 10},
    {L"Static", L"Devices", 0, 1302, kLabel, 0, 154, 70, 62, 10},
    {L"SysListView32", L"", 0, Self::IDC_USER_DEVICES, kList | LVS_NOCOLUMNHEADER, 0, 218, 70, 176, 130},
    {L"Button", L"New", 0, Self::IDC_USER_NEW, kButton, 0, 218, 207, 56, 14},
    {L"Button", L"Save", 0, Self::IDC_USER_SAVE, kButton, 0, 278, 207, 56, 14},
    {L"Button", L"Delete", 0, Self::IDC_USER_REMOVE, kButton, 0, 338, 207, 56, 14},
    {L"Static", L"", 0, Self::IDC_USER_STATUS, kLabel, 0, 154, 229, 240, 10},
};

// The item count comes from the array, so a control added to kItems needs no change here, but it
// has to fit the 420 by 250 area.
const kavo::res::DialogEntry kTemplate = {
    0,      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 420, 250, L"", 0, L"", 0, 0, 0, 0, L"",
    kItems, std::size(kItems)};

// Tells only whether a grant exists; its rights and channels are not looked at.
bool HasGrant(const tagSimUser& user, const std::string& deviceId)
{
    return std::any_of(user.grants.begin(), user.grants.end(),
                       [&](const tagSimGrant& g) { return g.deviceId == deviceId; });
}

} // namespace

// Notices are mapped for the user list only. Ticking a device runs no handler here; the boxes are
// read when the user is saved.
BEGIN_MESSAGE_MAP(CUserPageDlg, CConfigPageDlg)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_USER_LIST, &CUserPageDlg::OnItemChanged)
    ON_BN_CLICKED(IDC_USER_NEW, &CUserPageDlg::OnNew)
    ON_BN_CLICKED(IDC_USER_SAVE, &CUserPageDlg::OnSave)
    ON_BN_CLICKED(IDC_USER_REMOVE, &CUserPageDlg::OnRemove)
END_MESSAGE_MAP()

CUserPageDlg::CUserPageDlg(CConfigModule& module) : CConfigPageDlg(module, kTemplate, L"User Config") {}

CUserPageDlg::~CUserPageDlg()
{
    // Called here while the control members still exist: they are destroyed before the base class
    // destructor runs.
    CloseQuietly();
}

BOOL CUserPageDlg::OnInitDialog()
{
    CConfigPageDlg::OnInitDialog();
    // The control members have to be attached to their windows before the limits, styles, columns
    // and rows below can reach them.
    m_list.SubclassDlgItem(IDC_USER_LIST, this);
    m_devices.SubclassDlgItem(IDC_USER_DEVICES, this);
    m_name.SubclassDlgItem(IDC_USER_NAME, this);
    m_password.SubclassDlgItem(IDC_USER_PASSWORD, this);
    // The login request carries name and password in fields of 64 bytes.
    m_name.SetLimitText(63);
    // 63 leaves room for the terminating zero in such a field.
    m_password.SetLimitText(63);

    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, Text(L"User Name"), LVCFMT_LEFT, 190);
    m_devices.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    m_devices.InsertColumn(0, Text(L"Devices"), LVCFMT_LEFT, 260);
    int row = 0;
    for (const tagSimDevice& device : m_module.World().Devices())
    {
        // Pushed in step with InsertItem, so the index in m_deviceIds is the row number that Show
        // and Read use for the check boxes.
        m_deviceIds.push_back(device.id);
        m_devices.InsertItem(row++, Wide(device.name));
    }

    Fill({});
    Show(tagSimUser());
    return TRUE;
}

// select must not refer to an element of m_rowNames, since that vector is cleared before the
// comparison.
void CUserPageDlg::Fill(const std::string& select)
{
    m_list.DeleteAllItems();
    m_rowNames.clear();
    for (const tagSimUser& user : m_module.World().Users())
        m_rowNames.push_back(user.name);
    // Rows are added only after m_rowNames is complete: selecting one raises LVN_ITEMCHANGED, and
    // OnItemChanged looks the name up by row in that vector.
    for (std::size_t row = 0; row < m_rowNames.size(); ++row)
    {
        m_list.InsertItem(int(row), Wide(m_rowNames[row]));
        if (m_rowNames[row] == select)
            m_list.SetItemState(int(row), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
}

void CUserPageDlg::Show(const tagSimUser& user)
{
    SetDlgItemText(IDC_USER_NAME, Wide(user.name));
    SetDlgItemText(IDC_USER_PASSWORD, Wide(user.password));
    CheckDlgButton(IDC_USER_ADMIN, user.admin ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_USER_LOCKED, user.locked ? BST_CHECKED : BST_UNCHECKED);
    // Each row is set, checked or not, so nothing remains of the user shown before.
    for (std::size_t row = 0; row < m_deviceIds.size(); ++row)
        m_devices.SetCheck(int(row), HasGrant(user, m_deviceIds[row]));
    // An old failure message goes away as soon as another user is shown.
    SetDlgItemText(IDC_USER_STATUS, L"");
}

// The user as edited: devices that stay checked keep their grant's rights,
// newly checked ones get every right.
tagSimUser CUserPageDlg::Read() const
{
    const std::string name = ItemUtf8(IDC_USER_NAME);
    const CSimWorld& world = m_module.World();
    // Old grants come from the user stored under the typed name, whichever row is selected. An
    // unknown name gives an empty user with nothing to keep.
    const tagSimUser before = world.FindUser(name).value_or(tagSimUser());
    tagSimUser user;
    user.name = name;
    user.password = ItemUtf8(IDC_USER_PASSWORD, false);
    user.admin = IsDlgButtonChecked(IDC_USER_ADMIN) == BST_CHECKED;
    user.locked = IsDlgButtonChecked(IDC_USER_LOCKED) == BST_CHECKED;
    for (std::size_t row = 0; row < m_deviceIds.size(); ++row)
    {
        if (!m_devices.GetCheck(int(row)))
            continue;
        const std::string& id = m_deviceIds[row];
        const auto kept = std::find_if(before.grants.begin(), before.grants.end(),
                                       [&](const tagSimGrant& g) { return g.deviceId == id; });
        // A live-only grant of a device that stays checked is copied as it is; a newly checked
        // device gets tagSimGrant{id}. The result lists these in row order, with the grants kept
        // by the loop below after them.
        user.grants.push_back(kept != before.grants.end() ? *kept : tagSimGrant{id});
    }
    // Grants of things this page does not list (servers, alarm hosts) stay.
    for (const tagSimGrant& grant : before.grants)
        if (std::find(m_deviceIds.begin(), m_deviceIds.end(), grant.deviceId) == m_deviceIds.end())
            user.grants.push_back(grant);
    return user;
}

void CUserPageDlg::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    *pResult = 0;
    // Only the change from unselected to selected counts. Moving from row 2 to row 5 also reports
    // row 2 losing its selection, which is skipped here, so Show runs for row 5 alone. The range
    // check also drops an index of -1, which stands for all rows.
    if (change->iItem < 0 || std::size_t(change->iItem) >= m_rowNames.size() ||
        !(change->uNewState & LVIS_SELECTED) || (change->uOldState & LVIS_SELECTED))
        return;
    if (const auto user = m_module.World().FindUser(m_rowNames[std::size_t(change->iItem)]))
        Show(*user);
}

void CUserPageDlg::OnNew()
{
    // Row -1 addresses all rows, so this clears the selection wherever it is. The notices it
    // causes lack LVIS_SELECTED and do not reload a user over the blank fields.
    m_list.SetItemState(-1, 0, LVIS_SELECTED);
    Show(tagSimUser());
    m_name.SetFocus();
}

void CUserPageDlg::OnSave()
{
    const tagSimUser user = Read();
    // On failure the fields keep what was typed, so it can be corrected and saved again.
    if (!m_module.SaveUser(user))
    {
        SetDlgItemText(IDC_USER_STATUS, Text(L"Save failed"));
        return;
    }
    SetDlgItemText(IDC_USER_STATUS, L"");
    // Selects the saved user again, which also reloads the fields with what the world now holds.
    Fill(user.name);
}

void CUserPageDlg::OnRemove()
{
    // Deletes the user named in the field, even if another row is selected. A refusal leaves the
    // list and the fields as they are.
    if (!m_module.RemoveUser(ItemUtf8(IDC_USER_NAME)))
        return;
    Fill({});
    Show(tagSimUser());
}
