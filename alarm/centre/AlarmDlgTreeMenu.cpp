/*
 * Builds the arming menu and runs the chosen command. A right click selects the item and
 * ShowTreeArmMenu fills m_menuAlarm from the node's current arm flags; the command handler then
 * reads the tick back from that same menu to choose between arming and disarming, and passes the
 * selected node to ArmTreeNode. Menu and handler are thus tied by two shared things, the tree
 * selection and the ticks left in m_menuAlarm.
 */
#include "alarm/centre/AlarmDlg.h"

#include "core/context/CommonData.h"
#include "core/events/IdmsAlarm.h"
#include "core/language/InitLanguage.h"
#include "core/roles/DeviceTreeTargets.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/TreeNodes.h"
#include "platform/win/Cursor.h"
#include "platform/win/WinApp.h"

// The device tree's arming menu: rebuilt at every right click from the arm
// flags of the clicked node, its commands arm the node's sources.

namespace {

// An application object that does not offer IDeviceTreeApp counts as having no right.
bool MayArm()
{
    auto* app = dynamic_cast<IDeviceTreeApp*>(AfxGetApp());
    return app && app->HasUserRight(CAlarmDlg::kRightAlarmOnOff);
}

}  // namespace

CFLXmlNode* CAlarmDlg::SelectedTreeNode() const
{
    if (!m_deviceTree.GetSafeHwnd())
        return nullptr;
    HTREEITEM item = m_deviceTree.GetSelectedItem();
    return item ? NodeOfData(m_deviceTree.GetItemData(item)) : nullptr;
}

void CAlarmDlg::OnRClickDeviceTree(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    POINT cursor{};
    GetCursorPos(&cursor);
    CPoint point(cursor);
    m_deviceTree.ScreenToClient(&point);
    UINT flags = 0;
    HTREEITEM item = m_deviceTree.HitTest(point, &flags);
    if (!item)
        return;
    // Clicking with the right button does not by itself move a tree's selection, and
    // OnTreeArmCommand works on the selected node, so the item is selected before the menu opens.
    if (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON))
        m_deviceTree.SelectItem(item);
    // The menu gets the cursor in screen coordinates, which TrackPopupMenu expects, not the
    // converted point of the hit test.
    if (NodeOfData(m_deviceTree.GetItemData(item)))
        ShowTreeArmMenu(item, cursor);
}

// Collects the flags that decide the ticks. The node must not be null; without a directory the
// flags keep their initial values.
ArmFlagSet CAlarmDlg::TreeNodeArmFlags(CFLXmlNode* node)
{
    ArmFlagSet flags;
    CCommonData* context = CCommonData::PeekInstance();
    COrganizationDirectory* directory = GetOrgDirectory(context);
    if (!directory)
        return flags;
    const ArmStateQuery query = [context](const char* id, int channel, int group, tagAlarmStateFlags& states) {
        return context->QueryAlarmStates(id, channel, group, &states);
    };
    // Departments and organisations are gathered over their content, with the device kind shown in
    // the tree; other nodes are asked directly.
    if (node->nodeType == FL_NODE_DEPARTMENT || node->nodeType == FL_NODE_ORGANIZATION)
        QueryDepartmentArmFlags(*directory, node, m_deviceKind, flags, query);
    else
        QueryNodeArmFlags(*directory, node, flags, query);
    return flags;
}

void CAlarmDlg::ShowTreeArmMenu(HTREEITEM item, POINT cursor)
{
    CFLXmlNode* node = NodeOfData(m_deviceTree.GetItemData(item));
    if (!node)
        return;
    // Removing position 0 moves the rest up, so the loop runs until the menu is empty. The old
    // items are cleared here and not when the menu closes, as the handler still needs their ticks.
    while (m_menuAlarm.GetMenuItemCount() > 0)
        m_menuAlarm.RemoveMenu(0, MF_BYPOSITION);
    std::vector<CString> idmsNames;
    for (int i = 0; i < kIdmsFlagCount; ++i)
        idmsNames.push_back(GetIDmsAlarmNameByIndex(i));
    const CInitLanguage* language = CInitLanguage::GetInstance();
    // Greyed without the arming right, and where the command reaches nothing he may arm.
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    const bool mayArm = MayArm() && directory;
    // mayArm is tested first, and it includes the directory test, so the dereference is reached
    // only with a directory.
    const auto offered = [&](UINT command) { return mayArm && MayArmNode(*directory, node, command); };
    for (const TreeMenuItem& entry : BuildTreeArmMenu(TreeNodeArmFlags(node), offered, idmsNames)) {
        // Below TREE_ARM_IDMS_FIRST the text is a key to be translated; from there on it is
        // already a name from idmsNames.
        const CString text = entry.id < TREE_ARM_IDMS_FIRST ? language->GetText(entry.text) : entry.text;
        m_menuAlarm.AppendMenu(MF_STRING | (entry.ticked ? MF_CHECKED : 0) | (entry.greyed ? MF_GRAYED : 0),
                               entry.id, text);
    }
    m_menuAlarm.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
}

void CAlarmDlg::OnTreeIdmsCommand(UINT id)
{
    // The item after the 25 iDms kinds names none.
    if (IdmsCodeOfCommand(id) != 0)
        OnTreeArmCommand(id);
}

void CAlarmDlg::OnTreeArmCommand(UINT id)
{
    CFLXmlNode* node = SelectedTreeNode();
    if (!node || RefuseWithoutRight(kRightAlarmOnOff))
        return;
    // A ticked item is armed now, so choosing it disarms (0); an item without a tick arms (1).
    const int on = (m_menuAlarm.GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED) ? 0 : 1;
    ArmTreeNode(node, id, on);
}
