#include "shell/LicensedToDlg.h"

#include "core/roles/LoginTargets.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "core/language/StoreFailure.h"
#include "platform/win/CodePage.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Cursor.h"

CLicensedToDlg::CLicensedToDlg(tagUserRights& rights, const CString& programFolder, const CString& server,
                               const CString& user, CWnd* pParent)
    : CDialog(IDD, pParent), m_rights(rights), m_strProgramFolder(programFolder), m_strServer(server),
      m_strUser(user)
{
}

BEGIN_MESSAGE_MAP(CLicensedToDlg, CDialog)
    ON_NOTIFY(NM_CLICK, IDC_RIGHTS_TREE, &CLicensedToDlg::OnTreeClick)
    ON_BN_CLICKED(IDC_RIGHTS_SELECT_ALL, &CLicensedToDlg::OnSelectAll)
END_MESSAGE_MAP()

BOOL CLicensedToDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    CenterWindow();
    m_tree.SubclassDlgItem(IDC_RIGHTS_TREE, this);
    // Switched off and on so that the check boxes exist.
    m_tree.ModifyStyle(TVS_CHECKBOXES, 0);
    m_tree.ModifyStyle(0, TVS_CHECKBOXES);
    m_tree.DeleteAllItems();

    for (int i = 0; i < CRightsEditModel::kItemCount; ++i) {
        const CRightsEditModel::tagItem& item = CRightsEditModel::kItems[i];
        const HTREEITEM parent = item.parent < 0 ? TVI_ROOT : m_items[static_cast<std::size_t>(item.parent)];
        m_items[static_cast<std::size_t>(i)] = m_tree.InsertItem(LangText(item.text), parent, TVI_LAST);
        m_tree.SetItemData(m_items[static_cast<std::size_t>(i)], static_cast<DWORD_PTR>(i + 1));
    }
    for (HTREEITEM item : m_items)
        if (m_tree.ItemHasChildren(item))
            m_tree.Expand(item, TVE_EXPAND);

    m_model.Load(m_rights);
    ShowChecks();
    return TRUE;
}

void CLicensedToDlg::ShowChecks()
{
    for (int i = 0; i < CRightsEditModel::kItemCount; ++i)
        m_tree.SetCheck(m_items[static_cast<std::size_t>(i)], m_model.IsChecked(i) ? TRUE : FALSE);
}

void CLicensedToDlg::OnTreeClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    CPoint point;
    GetCursorPos(&point);
    m_tree.ScreenToClient(&point);
    UINT flags = 0;
    const HTREEITEM item = m_tree.HitTest(point, &flags);
    if (!item || !(flags & TVHT_ONITEMSTATEICON))
        return;
    const int index = static_cast<int>(m_tree.GetItemData(item)) - 1;
    if (index < 0 || index >= CRightsEditModel::kItemCount)
        return;
    // The control toggled the clicked box when the button went down; the
    // click spreads from the state before it. Boxes toggled with the keyboard
    // count as they stand, unspread.
    tagUserRights before = TreeRights();
    before.bytes[index] = before.bytes[index] ? 0 : 1;
    m_model.Load(before);
    m_tree.SelectItem(item);
    m_model.Click(index);
    // Every box, the clicked one too, is set from the model (the root keeps its state).
    ShowChecks();
    *pResult = 1;
}

void CLicensedToDlg::OnSelectAll()
{
    SetDlgItemText(IDC_RIGHTS_SELECT_ALL, LangText(m_model.ToggleSelectAll()));
    ShowChecks();
}

tagUserRights CLicensedToDlg::TreeRights() const
{
    tagUserRights rights{};
    for (int i = 0; i < CRightsEditModel::kItemCount; ++i)
        rights.bytes[i] = m_tree.GetCheck(m_items[static_cast<std::size_t>(i)]) ? 1 : 0;
    return rights;
}

void CLicensedToDlg::OnOK()
{
    m_rights = TreeRights();
    if (CCommonData* context = CCommonData::PeekInstance())
        if (auto* bottom = dynamic_cast<IBottomToolLoginTarget*>(context->GetWindow(SLOT_BOTTOM_TOOL)))
            bottom->ApplyUserRights();
    // A file that cannot be written is left as it was and told; the record
    // in use changed all the same, and the editor stays for another try.
    std::string why;
    if (!SaveUserRights(m_rights, m_strProgramFolder, m_strServer, m_strUser, &why)) {
        const tagStoreFailure failure =
            StoreFailureOf(RightsFilePath(m_strProgramFolder, m_strServer, m_strUser), kavo::ToWide(why).c_str());
        MessageBox(StoreFailureText(failure), LangText(L"System Prompt"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(IDOK);
}
