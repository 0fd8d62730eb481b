/*
 * Turns a tree command into arm requests, and a tree click into a grid position. ArmTreeNode sends
 * a by-pass to DefendHostZone and has PlanTreeArm work out the targets of the other commands;
 * sources go straight to the context, while hosts and zones first pass MarkHostZoneCells, which
 * paints the grid and decides whether the request goes out. A click selects the item, then its
 * tiles, then scrolls the grid to the owning device. The code that reads the grid rows calls
 * FinishDeviceListFill first, so that it works on complete rows.
 */
#include "alarm/centre/AlarmDlg.h"

#include "alarm/centre/AlarmShowBtn.h"
#include "core/context/CommonData.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/SourceAccess.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/TreeTips.h"
#include "platform/dorvan/DorvanRecords.h"
#include "platform/win/Cursor.h"

#include <cstdio>
#include <cstring>

// Arming from the device tree: the sources a tree command reaches go to the
// engine's tree task, alarm hosts and zones to the device service.

namespace {

constexpr int kCmdReportTreeTask = 5;
constexpr int kHostClass = 2;
constexpr int kKindExternal = 2;
constexpr int kMarkHost = 6;
constexpr int kMarkZone = 5;
constexpr int kArmedOnlyView = 1;
constexpr int kZoneMarkImage = 22;
constexpr int kHostMarkImage = 23;

// Builds the record for a whole host or one zone. ArmTreeNode passes channel -1 with code
// kKindExternal for the host, DefendHostZone the zone number with code -1. An id longer than the
// field is cut, yet stays terminated.
TreeArmRecord HostRecord(const char* hostId, int channel, int code, int on)
{
    TreeArmRecord record{};
    std::snprintf(record.deviceId, sizeof(record.deviceId), "%s", hostId);
    record.channel = channel;
    record.alarmCode = code;
    record.deviceClass = kHostClass;
    record.on = on != 0;
    return record;
}

// Whether the host reports an alarm on the zone (alarm) or itself armed.
bool AskHostZone(bool alarm, const char* hostId, int zone)
{
    // Without a context or device module the state stays 0, so the answer is "no alarm" or "not
    // armed".
    CCommonData* context = CCommonData::PeekInstance();
    char state = 0;
    if (context && context->m_dorvan) {
        if (alarm)
            context->m_dorvan->GetChannelAlarmState(hostId, zone, kKindExternal, &state, kHostClass);
        else
            context->m_dorvan->GetAlarmState(hostId, zone, kKindExternal, &state, kHostClass);
    }
    return state != 0;
}

}  // namespace

// Applies one menu command to a node; on is 1 to arm and 0 to disarm. By-pass is handled apart
// because it concerns a single zone and has no arm kind.
void CAlarmDlg::ArmTreeNode(CFLXmlNode* node, UINT command, int on)
{
    CCommonData* context = CCommonData::PeekInstance();
    COrganizationDirectory* directory = GetOrgDirectory(context);
    if (!context || !directory || !node)
        return;
    if (command == TREE_ARM_BYPASS) {
        if (node->nodeType != FL_NODE_HOST_CHANNEL)
            return;
        // The zone node carries only its channel number; the host id has to come from its parent.
        auto* host = dynamic_cast<CFLAlarmHost*>(directory->FindParent(node));
        if (host)
            DefendHostZone(dynamic_cast<CFLHostChannel*>(node)->channelNumber, host->hostId, on);
        return;
    }
    // Kind 0 means the command is not an arming command, so nothing is planned or sent.
    const int kind = TreeArmKindOfCommand(command);
    if (kind == 0)
        return;
    const TreeArmPlan plan = PlanTreeArm(*directory, node, kind, m_tasks);
    for (const TreeArmTarget& source : plan.sources)
        context->SetTreeArm(source.id.c_str(), source.channel, source.deviceClass, kind, on, true);
    for (const std::string& hostId : plan.hosts) {
        // Only 1 lets the request out. A host with no zone rows (-1), or one whose zones all
        // refuse the use (0), is passed over and the next host is tried.
        if (MarkHostZoneCells(kMarkHost, on, hostId.c_str(), -1) != 1)
            continue;
        const TreeArmRecord record = HostRecord(hostId.c_str(), -1, kKindExternal, on);
        context->SetArming(&record);
    }
    // The report goes to the engine once for the whole command, after the requests, and also when
    // the plan was empty. Kind 8 sends none.
    if (kind != 8)
        if (IAlarmTaskSource* engine = TaskSource())
            engine->PostCommand(kCmdReportTreeTask, 0, on);
}

// By-passes one zone or takes that back. The user's access is tested before MarkHostZoneCells,
// because that call already paints the mark.
void CAlarmDlg::DefendHostZone(int zone, const char* hostId, int on)
{
    CCommonData* context = CCommonData::PeekInstance();
    COrganizationDirectory* directory = GetOrgDirectory(context);
    if (!context || !directory || !MayBypassZone(*directory, hostId, zone) ||
        MarkHostZoneCells(kMarkZone, on, hostId, zone) != 1)
        return;
    const TreeArmRecord record = HostRecord(hostId, zone, -1, on);
    context->SetDefend(&record);
}

// Paints the mark of a host or zone and tells the caller whether to send the request: 1 to send, 0
// when refused, -1 when the grid has no rows for the host. For a host, zone is not used and each
// permitted zone cell is painted; for a zone, the walk ends at its row.
int CAlarmDlg::MarkHostZoneCells(int what, int on, const char* hostId, int zone)
{
    // In this view no cell is touched and the answer is 1.
    if (m_gridView == kArmedOnlyView)
        return 1;
    // The host's rows decide whether it is armed: those of the whole grid.
    FinishDeviceListFill();
    if (!m_deviceRows)
        return -1;
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    CFLAlarmHost* host = directory ? directory->FindAlarmHost(hostId) : nullptr;
    if (!host)
        return 0;
    bool anyZone = false;
    bool marked = false;
    for (tagDeviceInfoList& row : m_deviceRows->rows) {
        if (row.rowType != GRID_ROW_ZONE || std::strcmp(row.deviceId, hostId) != 0)
            continue;
        anyZone = true;
        // Zones are laid out in groups of kZonesPerGroup, each group taking two list rows, and the
        // first zone of a group stands in column 2. Zone 0 is at firstRow, column 2; zone
        // kZonesPerGroup is at firstRow + 2, column 2 again.
        const int listRow = row.firstRow + 2 * (row.channel / kZonesPerGroup);
        const int column = row.channel % kZonesPerGroup + 2;
        if (what == kMarkHost) {
            // Arming and disarming are separate uses, so a user may be allowed one of them on a
            // zone and not the other. A refused zone is skipped without stopping the others.
            if (!CSourceAccess::HostZone(*host, row.channel, on ? SourceUse::Arm : SourceUse::Disarm))
                continue;
            SetGridImage(listRow, column, kHostMarkImage);
            row.cells[5].armed = 2;
            if (row.cells[5].tile)
                row.cells[5].tile->SetArmState(2);
            marked = true;
        } else if (row.channel == zone) {
            // A zone in alarm, of an armed host, or kept out of by-pass is not by-passed.
            if (!CSourceAccess::HostZone(*host, zone, SourceUse::Bypass) || AskHostZone(true, hostId, zone) ||
                AskHostZone(false, hostId, -1))
                return 0;
            // The by-pass mark goes in the lower list row of the pair; the host mark above uses
            // the upper one.
            SetGridImage(listRow + 1, column, kZoneMarkImage);
            return 1;
        }
    }
    // Zone rows without the wanted zone, or without a permitted one, give 0; no zone row at all
    // gives -1.
    if (!anyZone)
        return -1;
    return marked ? 1 : 0;
}

void CAlarmDlg::OnConfigTreeInfoTip(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    AnswerDeviceTip(m_deviceTree, pNMHDR);
}

void CAlarmDlg::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    if (SelectedTreeNode())
        CDialog::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
}

void CAlarmDlg::OnClickDeviceTree(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // The click notification is not read for a position, so the cursor is asked for and converted
    // to the tree's client coordinates for the hit test.
    POINT cursor{};
    GetCursorPos(&cursor);
    CPoint point(cursor);
    m_deviceTree.ScreenToClient(&point);
    UINT flags = 0;
    HTREEITEM item = m_deviceTree.HitTest(point, &flags);
    // Only the icon, the label and the state icon count. A click on the expand button or beside
    // the text leaves tiles and grid as they are.
    if (!item || !(flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)))
        return;
    m_deviceTree.SelectItem(item);
    CFLXmlNode* node = NodeOfData(m_deviceTree.GetItemData(item));
    SelectNodeTiles(node);
    ScrollGridToNode(node);
}

// Maps a node to the device id, channel and row type that SelectSourceTiles takes. Channel -1
// stands for the device itself; a channel, input or zone borrows the id of its parent.
void CAlarmDlg::SelectNodeTiles(CFLXmlNode* node)
{
    FinishDeviceListFill();
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    if (!node || !directory)
        return;
    // The directory's answer comes first; the node's own parent link is the fallback when it knows
    // none.
    CFLXmlNode* parent = directory->FindParent(node);
    if (!parent)
        parent = node->parent;
    switch (node->nodeType) {
    case FL_NODE_DEVICE: {
        auto* device = dynamic_cast<CFLDevice*>(node);
        // An IPC is selected as channel 0 of an IPC row, any other device as channel -1 of a
        // recorder row.
        const bool ipc = std::strcmp(device->deviceType, "IPC") == 0;
        SelectSourceTiles(device->deviceId, ipc ? 0 : -1, ipc ? GRID_ROW_IPC : GRID_ROW_RECORDER);
        break;
    }
    case FL_NODE_CHANNEL:
        // The cast also tests the parent: a channel that does not hang under a device selects
        // nothing.
        if (auto* device = dynamic_cast<CFLDevice*>(parent))
            SelectSourceTiles(device->deviceId, dynamic_cast<CFLChannel*>(node)->channelNumber, GRID_ROW_CHANNEL);
        break;
    case FL_NODE_ALARM:
        if (auto* device = dynamic_cast<CFLDevice*>(parent))
            SelectSourceTiles(device->deviceId, dynamic_cast<CFLAlarm*>(node)->alarmNumber, GRID_ROW_ALARM_INPUT);
        break;
    case FL_NODE_ALARM_HOST: SelectSourceTiles(dynamic_cast<CFLAlarmHost*>(node)->hostId, -1, GRID_ROW_HOST); break;
    case FL_NODE_HOST_CHANNEL:
        if (auto* host = dynamic_cast<CFLAlarmHost*>(parent))
            SelectSourceTiles(host->hostId, dynamic_cast<CFLHostChannel*>(node)->channelNumber, GRID_ROW_ZONE);
        break;
    case FL_NODE_IDMS: SelectSourceTiles(dynamic_cast<CFLiDms*>(node)->iDmsId, -1, GRID_ROW_IDMS); break;
    case FL_NODE_IDMS_CHANNEL:
        if (auto* unit = dynamic_cast<CFLiDms*>(parent))
            SelectSourceTiles(unit->iDmsId, dynamic_cast<CFLiDmsChannel*>(node)->channelNumber,
                              GRID_ROW_IDMS_CHANNEL);
        break;
    default: break;
    }
}

// Brings the owning device's first row to the top of the grid as far as the scroll range allows.
// Nodes whose owner is neither a device nor an alarm host, such as departments, leave the grid
// where it is.
void CAlarmDlg::ScrollGridToNode(CFLXmlNode* node)
{
    FinishDeviceListFill();
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    if (!node || !directory || !m_deviceRows || !m_deviceGrid.GetSafeHwnd())
        return;
    CFLXmlNode* owner = node;
    if (node->nodeType == FL_NODE_CHANNEL || node->nodeType == FL_NODE_ALARM ||
        node->nodeType == FL_NODE_HOST_CHANNEL) {
        owner = directory->FindParent(node);
        if (!owner)
            owner = node->parent;
    }
    const char* id = nullptr;
    bool host = false;
    if (auto* device = dynamic_cast<CFLDevice*>(owner)) {
        id = device->deviceId;
    } else if (auto* alarmHost = dynamic_cast<CFLAlarmHost*>(owner)) {
        id = alarmHost->hostId;
        host = true;
    }
    if (!id)
        return;
    for (const tagDeviceInfoList& row : m_deviceRows->rows) {
        // The row type is compared as well as the id, because zone rows carry their host's id too
        // and would match on the id alone.
        const bool match = host ? row.rowType == GRID_ROW_HOST
                                : (row.rowType == GRID_ROW_RECORDER || row.rowType == GRID_ROW_IPC);
        if (!match || std::strcmp(row.deviceId, id) != 0)
            continue;
        CRect rowRect;
        // Scroll counts in pixels, so the distance in rows is multiplied by the height of row 0.
        // With firstRow 40, top index 10 and a height of 18 the grid moves down 540 pixels; a row
        // above the top gives a negative distance and scrolls up.
        if (m_deviceGrid.GetItemCount() > 0 && m_deviceGrid.GetItemRect(0, &rowRect, LVIR_BOUNDS))
            m_deviceGrid.Scroll(CSize(0, (row.firstRow - m_deviceGrid.GetTopIndex()) * rowRect.Height()));
        return;
    }
}
