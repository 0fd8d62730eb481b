/*
 * Lets the user pick a favourites folder and a name, then adds either one given node or what is
 * playing in the video windows. Setup stores the node and the mode, and OnOkClicked checks folder
 * and name before anything is added. With a nonzero node mode the stored node is added directly;
 * otherwise AddWindows walks the windows that WindowRange derives from the radio buttons.
 */
#include "organisation/favourites/SelFavFolderDlg.h"

#include "core/language/InitLanguage.h"
#include "core/roles/FavoriteTargets.h"
#include "organisation/favourites/UserFavoriteDlg.h"
#include "organisation/favourites/WithheldEntry.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeEnv.h"
#include "platform/win/CodePage.h"
#include "platform/win/MessageBox.h"

#include <vector>

namespace {

constexpr int kMaxNameLength = 63;
constexpr int kAllWindows = 100;

} // namespace

BEGIN_MESSAGE_MAP(CSelFavFolderDlg, CDialog)
    ON_BN_CLICKED(IDOK, &CSelFavFolderDlg::OnOkClicked)
    ON_BN_CLICKED(IDC_FAV_CUR_WND, &CSelFavFolderDlg::OnCurWnd)
    ON_BN_CLICKED(IDC_FAV_SHOW_WND, &CSelFavFolderDlg::OnOtherWnd)
    ON_BN_CLICKED(IDC_FAV_ALL_WND, &CSelFavFolderDlg::OnOtherWnd)
END_MESSAGE_MAP()

CSelFavFolderDlg::CSelFavFolderDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
}

BOOL CSelFavFolderDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CInitLanguage* language = CInitLanguage::GetInstance())
        language->TranslateWindow(this);
    // Both controls must be attached before the fill, since adding rows needs the combo's window.
    m_folderCombo.SubclassDlgItem(IDC_FAV_FOLDER_COMBO, this);
    m_nameEdit.SubclassDlgItem(IDC_FAV_NAME, this);
    m_folderCombo.FillFolders();
    m_folderCombo.SetCurSel(0);
    return TRUE;
}

// The node mode decides what OK adds: nonzero takes the given node, zero takes the playing windows
// and enables the three radio buttons. When the name box is disabled its old text stays in it, but
// m_name still carries the name passed here.
void CSelFavFolderDlg::Setup(int nameEnabled, int nodeMode, CFLXmlNode* node, const CString& name)
{
    m_folderCombo.FillFolders();
    m_folderCombo.SetCurSel(0);
    m_nameEnabled = nameEnabled;
    m_nodeMode = nodeMode;
    m_node = node;
    m_name = name;
    CheckRadioButton(IDC_FAV_CUR_WND, IDC_FAV_ALL_WND, IDC_FAV_CUR_WND);
    m_nameEdit.EnableWindow(m_nameEnabled);
    if (m_nameEnabled)
        m_nameEdit.SetWindowText(m_name);
    for (int id : {IDC_FAV_CUR_WND, IDC_FAV_SHOW_WND, IDC_FAV_ALL_WND}) {
        if (CWnd* radio = GetDlgItem(id))
            radio->EnableWindow(m_nodeMode == 0);
    }
}

void CSelFavFolderDlg::OnCurWnd()
{
    m_nameEdit.EnableWindow(TRUE);
}

void CSelFavFolderDlg::OnOtherWnd()
{
    // A typed name fits a single window only; for the wider scopes AddWindows passes an empty
    // name.
    m_nameEdit.EnableWindow(FALSE);
}

void CSelFavFolderDlg::OnOkClicked()
{
    auto* favorites = TreeTarget<CUserFavoriteDlg>(SLOT_USER_FAVORITE);
    if (!favorites)
        return;
    const CFolderComboBox::FolderItem* item = m_folderCombo.ItemAt(m_folderCombo.GetCurSel());
    // The "Favorite" row has a null folder, so null means the top level here, as it also does when
    // no row is selected.
    m_folder = item ? item->folder : nullptr;
    // The list was filled at Setup: a folder deleted in the panel since then
    // is gone and must not be used, nor one that holds only what he may not
    // see since his grants changed.
    if (m_folder && (!favorites->GetDocument().ContainsFolder(m_folder) || !IsNodeShown(TreeDirectory(), *m_folder))) {
        // The pointer is cleared before the refill, because the refill gives up the reference that
        // kept this folder in memory.
        m_folder = nullptr;
        m_folderCombo.FillFolders();
        m_folderCombo.SetCurSel(0);
        MessageBox(LangText(L"The folder does not exist any more!"), LangText(L"System Prompt"),
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // A disabled box is neither read nor checked, and m_name stays as Setup left it.
    if (m_nameEdit.IsWindowEnabled()) {
        m_nameEdit.GetWindowText(m_name);
        if (m_name.IsEmpty() || m_name.GetLength() > kMaxNameLength) {
            MessageBox(LangText(L"The length of name must between 1 - 63!"), LangText(L"System Prompt"),
                       MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // Names are compared within the chosen folder only, so the same name elsewhere raises no
        // question. Any answer but Yes leaves the dialog open for another name.
        const std::string name = kavo::ToNarrow(m_name.GetString());
        const bool held = FindShownByName(TreeDirectory(),
                                          m_folder ? m_folder->children.Nodes() : favorites->GetDocument().Nodes(),
                                          name.c_str()) != nullptr;
        if (held && MessageBox(LangText(L"Exist same name, do you want to replace this?"), LangText(L"System Prompt"),
                               MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    m_windowScope = 0;
    if (IsDlgButtonChecked(IDC_FAV_SHOW_WND))
        m_windowScope = 1;
    else if (IsDlgButtonChecked(IDC_FAV_ALL_WND))
        m_windowScope = 2;

    if (m_nodeMode)
        favorites->AddToFavorites(m_node, m_folder, m_name);
    else
        AddWindows();
    CDialog::OnOK();
}

// Gives an empty range when the live view is not there for a scope that needs it. With scope 1,
// first visible window 4 and a layout of 4 windows, the range is [4, 8); in single-window display
// it is [4, 5).
void CSelFavFolderDlg::WindowRange(int* first, int* end) const
{
    *first = 0;
    *end = 0;
    auto* view = TreeTarget<IManageDlgTreeTarget>(SLOT_MANAGE);
    auto* panes = TreeTarget<IManageDlgFavoriteTarget>(SLOT_MANAGE);
    if (m_windowScope == 2) {
        *end = kAllWindows;
    } else if (m_windowScope == 1 && view && panes) {
        *first = view->GetFirstVisibleWnd();
        *end = *first + (panes->IsSingleWnd() ? 1 : view->GetLayoutWndCount());
    } else if (m_windowScope == 0 && panes) {
        *first = panes->GetCurWnd();
        *end = *first + 1;
    }
}

void CSelFavFolderDlg::AddWindows()
{
    auto* favorites = TreeTarget<CUserFavoriteDlg>(SLOT_USER_FAVORITE);
    auto* view = TreeTarget<IManageDlgTreeTarget>(SLOT_MANAGE);
    COrganizationDirectory* directory = TreeDirectory();
    if (!favorites || !view || !directory)
        return;
    const CString name = m_windowScope == 0 ? m_name : CString();
    int first = 0;
    int end = 0;
    WindowRange(&first, &end);
    // With no current window, a number of -1 gives the range [-1, 0); starting from 0 then adds
    // nothing.
    for (int window = std::max(first, 0); window < end; ++window) {
        std::vector<tagPlayInfo> entries;
        if (directory->GetWndPlayInfo(view->GetWndHandle(window), entries) != 0)
            continue;
        for (const tagPlayInfo& entry : entries) {
            // Only an entry in state 1 counts, and the break below ends the search at the first
            // one, so a window adds one favourite at most.
            if (entry.state != 1)
                continue;
            const std::string deviceId = FieldText(entry.deviceId);
            CFLDevice* device = directory->FindDevice(deviceId.c_str());
            // An IPC device is stored as the device itself, while another device is stored through
            // the channel that is playing.
            if (device && IsIpcDevice(device))
                favorites->AddToFavorites(device, m_folder, name);
            else
                favorites->AddToFavorites(device ? directory->FindChannel(device, entry.channel) : nullptr, m_folder,
                                          name);
            break;
        }
    }
}
