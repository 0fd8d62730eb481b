/*
 * Fills a popup tree from the organisation and hands the double-clicked device to its owner
 * through a callback. FillTree runs at creation and again on each reload message; a double-click
 * goes through OnTreeDblClick to PickItem, where LogDeviceOfNode turns the node into an id, kind
 * and name. The window is hidden, not destroyed, when it loses activation or a device is picked,
 * so the tree is kept for the next showing.
 */
#include "shell/LogTreeDlg.h"

#include "core/events/RoutingMessages.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeFill.h"

#include "core/context/CommonData.h"
#include "platform/win/Cursor.h"

#include <utility>

namespace {

// Devices, servers, alarm hosts and iDms units, without their children.
constexpr int kLogTreeContent = 16;

} // namespace

std::optional<tagLogDevice> LogDeviceOfNode(const CFLXmlNode* node)
{
    // The kind chooses the class to cast to; a node of another kind, or one whose class does not
    // match its kind, gives nothing.
    switch (NodeKind(node)) {
    case FL_NODE_DEVICE:
        if (auto* device = dynamic_cast<const CFLDevice*>(node))
            return tagLogDevice{FieldText(device->deviceId), FL_NODE_DEVICE, FieldWide(device->deviceName)};
        break;
    case FL_NODE_SERVER:
        if (auto* server = dynamic_cast<const CFLServer*>(node))
            return tagLogDevice{FieldText(server->serverId), FL_NODE_SERVER, FieldWide(server->serverName)};
        break;
    case FL_NODE_ALARM_HOST:
        if (auto* host = dynamic_cast<const CFLAlarmHost*>(node))
            return tagLogDevice{FieldText(host->hostId), FL_NODE_ALARM_HOST, FieldWide(host->hostName)};
        break;
    case FL_NODE_IDMS:
        if (auto* unit = dynamic_cast<const CFLiDms*>(node))
            return tagLogDevice{FieldText(unit->iDmsId), FL_NODE_IDMS, FieldWide(unit->iDmsName)};
        break;
    default:
        break;
    }
    return std::nullopt;
}

BEGIN_MESSAGE_MAP(CLogTreeDlg, CDialog)
    ON_WM_SIZE()
    ON_WM_ACTIVATE()
    ON_WM_DESTROY()
    ON_NOTIFY(NM_DBLCLK, IDC_LOG_TREE_DEVICES, &CLogTreeDlg::OnTreeDblClick)
    ON_MESSAGE(WM_KAVO_ORG_RELOADED, &CLogTreeDlg::OnOrganisationReloaded)
END_MESSAGE_MAP()

CLogTreeDlg::CLogTreeDlg(tagCallbacks callbacks) : CDialog(IDD, nullptr), m_callbacks(std::move(callbacks)) {}

BOOL CLogTreeDlg::CreateHidden(CWnd* parent)
{
    return Create(IDD, parent);
}

BOOL CLogTreeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CCommonData* context = CCommonData::PeekInstance();
    if (context) {
        context->SetWindow(SLOT_LOG_TREE, this);
    }
    // FillTree works through m_tree, so the control is attached first.
    m_tree.SubclassDlgItem(IDC_LOG_TREE_DEVICES, this);
    if (context)
        m_tree.SetImageList(&context->m_iconList, TVSIL_NORMAL);
    FillTree();
    return TRUE;
}

void CLogTreeDlg::OnDestroy()
{
    // The slot is cleared only while it still holds this window, so another window's entry is left
    // alone.
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(SLOT_LOG_TREE) == this)
        context->SetWindow(SLOT_LOG_TREE, nullptr);
    CDialog::OnDestroy();
}

void CLogTreeDlg::FillTree()
{
    m_tree.ClearItemIndex();
    m_tree.DeleteAllItems();
    // This is a reference to shared settings; the fill call takes no arguments, so they must be
    // set before it.
    TreeFillSettings& settings = GetTreeFillSettings();
    settings = TreeFillSettings{&m_tree, TREE_MODE_LOG, kLogTreeContent, 256, -1, -1};
    FillDeviceTreeInSlices();
}

void CLogTreeDlg::OnSize(UINT, int cx, int cy)
{
    // A size message can arrive before OnInitDialog has attached the tree.
    if (m_tree.GetSafeHwnd())
        m_tree.MoveWindow(0, 0, cx, cy);
}

void CLogTreeDlg::OnActivate(UINT nState, CWnd*, BOOL)
{
    if (nState == WA_INACTIVE)
        ShowWindow(SW_HIDE);
}

void CLogTreeDlg::OnTreeDblClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // The double-click notification carries no position, so the cursor's is taken and converted to
    // the tree's client coordinates, which HitTest expects.
    CPoint point;
    GetCursorPos(&point);
    m_tree.ScreenToClient(&point);
    UINT flags = 0;
    const HTREEITEM item = m_tree.HitTest(point, &flags);
    // Double-clicks on the expand button or the empty space beside a label pick nothing.
    if (item && (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)))
        PickItem(item);
}

void CLogTreeDlg::PickItem(HTREEITEM item)
{
    const std::optional<tagLogDevice> device = LogDeviceOfNode(NodeOfData(m_tree.GetItemData(item)));
    // A node that is no log device leaves the popup open.
    if (!device)
        return;
    ShowWindow(SW_HIDE);
    if (m_callbacks.picked)
        m_callbacks.picked(*device);
}

LRESULT CLogTreeDlg::OnOrganisationReloaded(WPARAM, LPARAM)
{
    FillTree();
    if (m_callbacks.reloaded)
        m_callbacks.reloaded();
    return 0;
}
