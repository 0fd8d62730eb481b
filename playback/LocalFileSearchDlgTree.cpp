#include "playback/LocalFileSearchDlg.h"

#include "organisation/tree/DeviceTreeFill.h"
#include "organisation/tree/SearchDlg.h"
#include "playback/PlaybackTree.h"

// The page's device tree: filling and refreshing it, and its name search.

void CLocalFileSearchDlg::FillTree()
{
    FillPlaybackTree(m_Tree, TREE_MODE_NO_CHANNEL_RIGHTS);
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
    // The reload's WM_USER+305, sent just before, has refilled the tree; the
    // dispatcher then has the name index made anew.
}

void CLocalFileSearchDlg::OnTreeGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult)
{
    AnswerTreeInfoTip(m_Tree, pNMHDR, pResult);
}

void CLocalFileSearchDlg::RebuildTreeNameIndex()
{
    IndexTreeNames(m_TreeSearch);
}

void CLocalFileSearchDlg::FillSearchCombo()
{
    FillTreeSearchCombo(m_Skin.m_TreeSearchCombo, m_TreeSearch);
}

void CLocalFileSearchDlg::OnBtnSearchTree()
{
    SearchTreeName(GetSafeHwnd(), m_Tree, m_TreeSearch, m_Skin.m_TreeSearchCombo);
}

void CLocalFileSearchDlg::OnSearchComboDropDown()
{
    WidenDropDown(&m_Skin.m_TreeSearchCombo);
}
