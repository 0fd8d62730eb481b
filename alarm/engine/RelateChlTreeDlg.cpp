/*
 * Shows the organisation tree as a pop-up and turns a double-clicked item into department, device
 * and channel nodes. The owner sets m_nRow before showing it; OnTreeDblClk resolves the item
 * through PickItem and sends the row to the parent, which reads the picked nodes from this
 * object's members. Losing the activation hides the window without destroying it, so the tree
 * survives between uses.
 */
#include "alarm/engine/RelateChlTreeDlg.h"

#include "alarm/engine/AlarmContextLookups.h"
#include "alarm/engine/AlarmSourceTree.h"
#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/TreeNodes.h"
#include "platform/win/DataExchange.h"
#include "res/resource.h"

#include <cwchar>

BEGIN_MESSAGE_MAP(CRelateChlTreeDlg, CDialog)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_ACTIVATE()
    ON_WM_SIZE()
    ON_NOTIFY(NM_DBLCLK, IDC_RELCHL_TREE, &CRelateChlTreeDlg::OnTreeDblClk)
    ON_NOTIFY(TVN_GETINFOTIP, IDC_RELCHL_TREE, &CRelateChlTreeDlg::OnTreeGetInfoTip)
    ON_MESSAGE(WM_KAVO_ORG_RELOADED, &CRelateChlTreeDlg::OnRefreshTree)
END_MESSAGE_MAP()

CRelateChlTreeDlg::CRelateChlTreeDlg() : CDialog(IDD, nullptr) {}

CRelateChlTreeDlg::~CRelateChlTreeDlg()
{
    // Destroying the window here lets OnDestroy still run as part of this class and give back its
    // slot.
    DestroyWindow();
}

int CRelateChlTreeDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The slot is claimed only once the base creation has succeeded; OnDestroy releases it again.
    ClaimWindowSlot(SLOT_RELATE_CHL_TREE, this);
    return 0;
}

void CRelateChlTreeDlg::OnDestroy()
{
    ReleaseWindowSlot(SLOT_RELATE_CHL_TREE, this);
    CDialog::OnDestroy();
}

void CRelateChlTreeDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RELCHL_TREE, m_tree);
}

BOOL CRelateChlTreeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without a shared context the tree simply goes without icons.
    if (CCommonData* context = CCommonData::PeekInstance())
        m_tree.SetImageList(&context->m_iconList, TVSIL_NORMAL);
    OnRefreshTree(0, 0);
    return TRUE;
}

// Serves both the first fill and the reload message, so a changed organisation shows up without
// reopening the picker.
LRESULT CRelateChlTreeDlg::OnRefreshTree(WPARAM, LPARAM)
{
    RefillAlarmSourceTree(m_tree, 1);
    return 0;
}

void CRelateChlTreeDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CDialog::OnActivate(nState, pWndOther, bMinimized);
    // Also happens when the user clicks elsewhere, which closes the pop-up without a pick.
    if (nState == WA_INACTIVE)
        ShowWindow(SW_HIDE);
}

void CRelateChlTreeDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (m_tree.GetSafeHwnd())
        m_tree.MoveWindow(0, 0, cx, cy);
}

void CRelateChlTreeDlg::OnTreeGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* tip = reinterpret_cast<NMTVGETINFOTIP*>(pNMHDR);
    CString text;
    if (tip->pszText && tip->cchTextMax > 0 && m_tree.GetDeviceTipText(text, tip->hItem))
        std::wcsncpy(tip->pszText, text.GetString(), static_cast<size_t>(tip->cchTextMax - 1));
}

void CRelateChlTreeDlg::ClearPick()
{
    m_pDepartment = nullptr;
    m_pDevice = nullptr;
    m_pChannel = nullptr;
    m_nKind = kPickChannel;
}

// Moves the tree selection only. Nothing counts as picked afterwards, and an empty or unknown id
// leaves the selection unchanged.
void CRelateChlTreeDlg::SelectDevice(const char* deviceId)
{
    ClearPick();
    if (!deviceId || !*deviceId)
        return;
    // Filling is completed first so that the search does not miss a device that has no item yet.
    m_tree.FinishFilling();
    if (HTREEITEM item = m_tree.FindItemById(FL_NODE_DEVICE, deviceId)) {
        m_tree.SelectItem(item);
        m_tree.EnsureVisible(item);
    }
}

bool CRelateChlTreeDlg::PickItem(HTREEITEM item)
{
    // The old pick goes first, so a failed attempt cannot leave nodes of an earlier one behind.
    ClearPick();
    CFLXmlNode* node = item ? NodeOfData(m_tree.GetItemData(item)) : nullptr;
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    if (!node || !directory)
        return false;
    // A device counts only if it is a network camera, where m_pChannel stays null. For a channel
    // the parents are climbed twice, first to the device and then to its department.
    if (NodeKind(node) == FL_NODE_DEVICE) {
        if (!IsIpcDevice(dynamic_cast<CFLDevice*>(node)))
            return false;
        m_pDevice = node;
        m_pDepartment = directory->FindParent(node);
        m_nKind = kPickIpc;
    } else if (NodeKind(node) == FL_NODE_CHANNEL) {
        m_pChannel = node;
        m_pDevice = directory->FindParent(node);
        m_pDepartment = m_pDevice ? directory->FindParent(m_pDevice) : nullptr;
        m_nKind = kPickChannel;
    } else {
        return false;
    }
    if (!m_pDevice || !m_pDepartment) {
        ClearPick();
        return false;
    }
    return true;
}

void CRelateChlTreeDlg::OnTreeDblClk(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    HTREEITEM item = TreeItemUnderCursor(m_tree);
    if (!item || !PickItem(item))
        return;
    // The message is sent, not posted, so the parent reads the nodes before another click can
    // change them.
    if (CWnd* parent = m_pParentWnd)
        parent->SendMessage(WM_RELATE_CHANNEL_PICKED, static_cast<WPARAM>(m_nRow), 0);
}
