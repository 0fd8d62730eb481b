#include "playback/LocalFileSearchDlg.h"

#include "platform/win/CodePage.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeFill.h"
#include "organisation/tree/SearchDlg.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/MessageBox.h"

#include <algorithm>

// The page's device tree: filling and refreshing it, and its name search.

void CLocalFileSearchDlg::FillTree()
{
    m_Tree.ClearItemIndex();
    if (!m_Tree.GetSafeHwnd())
        return;
    TreeFillSettings& s = GetTreeFillSettings();
    s = TreeFillSettings{&m_Tree, TREE_MODE_PLAYBACK, 1, 256, -1, -1};
    FillDeviceTree();
}

LRESULT CLocalFileSearchDlg::OnRefillTree(WPARAM, LPARAM)
{
    FillTree();
    return 0;
}

LRESULT CLocalFileSearchDlg::OnRefreshTreeItem(WPARAM wParam, LPARAM)
{
    if (wParam && m_Tree.GetSafeHwnd())
        RefreshDeviceTreeItem(TREE_MODE_PLAYBACK, 1, 256, &m_Tree, reinterpret_cast<const char*>(wParam));
    return 0;
}

LRESULT CLocalFileSearchDlg::OnRefreshTreeStates(WPARAM, LPARAM)
{
    if (m_Tree.GetSafeHwnd())
        m_Tree.RefreshDeviceStates(TREE_MODE_PLAYBACK, 256);
    return 0;
}

void CLocalFileSearchDlg::ClearDeviceTree()
{
    // The reload's WM_USER+305, sent just before, has refilled the tree; its
    // old items are gone, so the index and its hits are made anew.
    RebuildTreeNameIndex();
}

void CLocalFileSearchDlg::OnTreeGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* tip = reinterpret_cast<NMTVGETINFOTIP*>(pNMHDR);
    CString text;
    if (tip->pszText == nullptr || tip->cchTextMax <= 0 || !m_Tree.GetDeviceTipText(text, tip->hItem))
        return;
    const int length = std::min(text.GetLength(), tip->cchTextMax - 1);
    wmemcpy(tip->pszText, text.GetString(), static_cast<size_t>(length));
    tip->pszText[length] = L'\0';
}

void CLocalFileSearchDlg::RebuildTreeNameIndex()
{
    m_TreeSearch.ClearIndex();
    if (!m_Tree.GetSafeHwnd())
        return;
    if (const HTREEITEM root = m_Tree.GetRootItem())
        IndexTreeItems(root);
}

void CLocalFileSearchDlg::IndexTreeItems(HTREEITEM item)
{
    IndexTreeItem(item);
    for (HTREEITEM child = m_Tree.GetChildItem(item); child; child = m_Tree.GetNextSiblingItem(child))
        IndexTreeItems(child);
}

void CLocalFileSearchDlg::IndexTreeItem(HTREEITEM item)
{
    IFLXmlNode* node = NodeOfData(m_Tree.GetItemData(item));
    if (!node)
        return;
    const char* name = nullptr;
    switch (node->GetNodeType())
    {
    case FL_NODE_DEPARTMENT:
        if (auto* d = dynamic_cast<IFLDepartment*>(node))
            name = d->departmentName;
        break;
    case FL_NODE_DEVICE:
        if (auto* d = dynamic_cast<IFLDevice*>(node))
            name = d->deviceName;
        break;
    case FL_NODE_CHANNEL:
        if (auto* c = dynamic_cast<IFLChannel*>(node))
            name = c->channelName;
        break;
    default:
        break;
    }
    if (name)
        m_TreeSearch.IndexItem(item, CString(kavo::ToWide(name).c_str()));
}

void CLocalFileSearchDlg::FillSearchCombo()
{
    CSkinCbx& combo = m_Skin.m_TreeSearchCombo;
    if (!combo.GetSafeHwnd())
        return;
    combo.ResetContent();
    for (const CString& text : m_TreeSearch.History())
        combo.AddString(text);
}

void CLocalFileSearchDlg::OnBtnSearchTree()
{
    CString text;
    m_Skin.m_TreeSearchCombo.GetWindowText(text);
    const HTREEITEM hit = m_TreeSearch.FindNext(text);
    if (!hit)
    {
        ::MessageBoxW(GetSafeHwnd(), LangText(L"Can't find next!"), LangText(L"System Prompt"), MB_ICONEXCLAMATION);
        return;
    }
    m_Tree.SelectItem(hit);
    m_Tree.SelectSetFirstVisible(hit);
    FillSearchCombo();
    m_Skin.m_TreeSearchCombo.SetWindowText(text);
}

void CLocalFileSearchDlg::OnSearchComboDropDown()
{
    WidenDropDown(&m_Skin.m_TreeSearchCombo);
}
