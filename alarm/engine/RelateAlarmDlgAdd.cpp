/*
 * Turns alarm sources into linkage rules and brings the pages' results back into them. A source is
 * a kind, an id and an index, taken from a tree item by SourceOfItem or given by another window
 * through the Edit methods. Either way a rule is filled by FillSource and then given an id, a row
 * and a place in m_mapRelate by AddRule. OnCellButton loads a page from a rule and OnPageConfirmed
 * stores what it returns. New and changed rules stay in the editor's copy until SaveRelations.
 */
#include "alarm/engine/AlarmText.h"
#include "alarm/engine/AlarmSourceTree.h"
#include "alarm/engine/RelateAlarmDlg.h"
#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/TreeNodes.h"
#include "res/resource.h"

#include <cstring>

namespace {

// A page or chooser of the editor centred over it with a size in pixels.
void CentreOver(CWnd& owner, CWnd& page, int width, int height)
{
    CRect over;
    owner.GetWindowRect(&over);
    page.SetWindowPos(&CWnd::wndTop, over.left + (over.Width() - width) / 2, over.top + (over.Height() - height) / 2,
                      width, height, SWP_SHOWWINDOW);
}

void AddPopup(CWnd& window)
{
    if (CCommonData* context = CCommonData::PeekInstance())
        context->AddPopup(window.GetSafeHwnd());
}

COrganizationDirectory* Directory()
{
    return GetOrgDirectory(CCommonData::PeekInstance());
}

// The first id the table gives that no rule of the copy holds: rules loaded
// since the engine last rebuilt the table may hold ids it counts as free.
int AllocUnusedRelationId(const RelateMap& rules)
{
    // The bound ends the search even if the table keeps giving ids that are in use. A negative id
    // means the table has none left and is passed on as it is. If the copy holds 0 and 1 and the
    // table gives 0, 1, 2, the third try returns 2.
    for (int tries = 0; tries <= kLastRelationId; ++tries) {
        const int id = AllocRelationId();
        if (id < 0 || rules.count(id) == 0)
            return id;
    }
    return -1;
}

} // namespace

// Gives the kind, id and index that identify a rule's source. Whole devices and hosts get index 0,
// whole iDms units -1, and parts get their own number. On false the outputs may be partly written,
// so callers must not use them.
bool CRelateAlarmDlg::SourceOfItem(HTREEITEM item, int& devtype, std::string& devid, int& chlindex)
{
    CFLXmlNode* node = item ? NodeOfData(m_tree.GetItemData(item)) : nullptr;
    if (!node)
        return false;
    auto* device = dynamic_cast<CFLDevice*>(node);
    devtype = RelateKindOfNode(NodeKind(node), IsIpcDevice(device));
    switch (devtype) {
    case kRelateDevice:
    case kRelateIpc:
        devid = FieldText(device->deviceId);
        chlindex = 0;
        return true;
    case kRelateHost:
        devid = FieldText(dynamic_cast<CFLAlarmHost*>(node)->hostId);
        chlindex = 0;
        return true;
    case kRelateIdms:
        devid = FieldText(dynamic_cast<CFLiDms*>(node)->iDmsId);
        chlindex = -1;
        return true;
    case 0:
        return false;
    default:
        break;
    }
    // A channel, an input, a zone or an iDms channel: the owner is the parent item.
    HTREEITEM parentItem = m_tree.GetParentItem(item);
    CFLXmlNode* parent = parentItem ? NodeOfData(m_tree.GetItemData(parentItem)) : nullptr;
    if (!parent)
        return false;
    // The parent's type and the item's kind have to agree, which also makes the cast of the node
    // fit the kind. A channel whose direct parent is not a device, for example, ends in the last
    // branch and gives no source.
    if (auto* owner = dynamic_cast<CFLDevice*>(parent); owner && devtype == kRelateChannel) {
        devid = FieldText(owner->deviceId);
        chlindex = dynamic_cast<CFLChannel*>(node)->channelNumber;
    } else if (owner && devtype == kRelateInput) {
        devid = FieldText(owner->deviceId);
        chlindex = dynamic_cast<CFLAlarm*>(node)->alarmNumber;
    } else if (auto* host = dynamic_cast<CFLAlarmHost*>(parent); host && devtype == kRelateZone) {
        devid = FieldText(host->hostId);
        chlindex = dynamic_cast<CFLHostChannel*>(node)->channelNumber;
    } else if (auto* unit = dynamic_cast<CFLiDms*>(parent); unit && devtype == kRelateIdmsChannel) {
        devid = FieldText(unit->iDmsId);
        chlindex = dynamic_cast<CFLiDmsChannel*>(node)->channelNumber;
    } else {
        return false;
    }
    return true;
}

void CRelateAlarmDlg::OnAdd()
{
    HTREEITEM item = PickedTreeItem(m_tree);
    if (!item)
        return;
    int devtype = 0;
    int chlindex = 0;
    std::string devid;
    if (!SourceOfItem(item, devtype, devid, chlindex))
        return;
    if (devtype == kRelateIdmsChannel) {
        const UsedIdmsTypes used = CollectUsedIdmsTypes(m_mapRelate, devid.c_str(), chlindex);
        if (HasFreeIdmsType(used))
            ShowIdmsChooser(used, devid.c_str(), chlindex);
        return;
    }
    const UsedTypes used = CollectUsedTypes(m_mapRelate, devid.c_str(), chlindex, devtype);
    if (!HasFreeType(devtype, used))
        return;
    // These two kinds let the user choose among several types. OnAdd ends here, and the choice
    // comes back later as WM_RELATE_TYPES_CHOSEN, where OnTypesChosen makes the rules.
    if (devtype == kRelateIpc || devtype == kRelateChannel) {
        CentreOver(*this, m_SelectType, 300, 80);
        m_SelectType.LoadTypes(devid.c_str(), used, chlindex, devtype);
        AddPopup(m_SelectType);
        return;
    }
    // For the other kinds the chooser is not brought up; it only supplies the choice that
    // CreateRules reads from it.
    m_SelectType.LoadTypes(devid.c_str(), used, chlindex, devtype);
    m_SelectType.PreselectType(devtype, 0);
    m_SelectType.ReadBoxes();
    CreateRules(devtype, devid.c_str(), chlindex);
}

LRESULT CRelateAlarmDlg::OnTypesChosen(WPARAM wParam, LPARAM lParam)
{
    const auto* devid = reinterpret_cast<const char*>(lParam);
    if (!devid)
        return 0;
    // The low word is read as a signed 16-bit number so that a negative index survives the
    // packing: 0xFFFF comes back as -1, not 65535. The id is a bare pointer, so the sender has to
    // keep the string alive until this handler returns.
    CreateRules(static_cast<int>(HIWORD(wParam)), devid, static_cast<int16_t>(LOWORD(wParam)));
    return 0;
}

// Writes to the rule only after every lookup has succeeded, so on false the rule is unchanged. It
// is stricter than InsertRuleRow: an existing rule may show a stored name for a channel that has
// gone, but a new rule is not made for a part the directory cannot find.
bool CRelateAlarmDlg::FillSource(tagAlarmRelate& rule, int devtype, const char* sourceId, int chlindex)
{
    COrganizationDirectory* directory = Directory();
    if (!directory)
        return false;
    const char* name = nullptr;
    const char* part = nullptr;
    if (devtype >= kRelateDevice && devtype <= kRelateInput) {
        CFLDevice* device = directory->FindDevice(sourceId);
        if (!device)
            return false;
        name = device->deviceName;
        if (devtype == kRelateChannel) {
            CFLChannel* channel = directory->FindChannel(device, chlindex);
            part = channel ? channel->channelName : nullptr;
        } else if (devtype == kRelateInput) {
            CFLAlarm* input = directory->FindAlarmInput(device, chlindex);
            part = input ? input->alarmName : nullptr;
        } else {
            part = name;
        }
    } else if (devtype == kRelateZone || devtype == kRelateHost) {
        CFLAlarmHost* host = directory->FindAlarmHost(sourceId);
        if (!host)
            return false;
        name = host->hostName;
        CFLHostChannel* zone = devtype == kRelateZone ? directory->FindHostChannel(host, chlindex) : nullptr;
        part = devtype == kRelateZone ? (zone ? zone->channelName : nullptr) : name;
    } else if (devtype == kRelateIdms || devtype == kRelateIdmsChannel) {
        CFLiDms* unit = directory->FindIDms(sourceId);
        if (!unit)
            return false;
        name = unit->iDmsName;
        CFLiDmsChannel* channel = devtype == kRelateIdmsChannel ? directory->FindIDmsChannel(unit, chlindex) : nullptr;
        part = devtype == kRelateIdmsChannel ? (channel ? channel->channelName : nullptr) : name;
    }
    // Also catches a kind that none of the branches handles, since both names are still null then.
    if (!name || !part)
        return false;
    SetAnsiField(rule.devid, sizeof rule.devid, FieldView(sourceId, 32));
    SetAnsiField(rule.devname, sizeof rule.devname, FieldView(name, 32));
    SetAnsiField(rule.chlname, sizeof rule.chlname, FieldView(part, 32));
    rule.chlindex = chlindex;
    rule.devtype = devtype;
    return true;
}

bool CRelateAlarmDlg::AddRule(tagAlarmRelate& rule)
{
    rule.id = AllocUnusedRelationId(m_mapRelate);
    if (rule.id < 0)
        return false;
    // Clears the low four bits and leaves the higher ones: 0x1F becomes 0x10.
    rule.nparam2 &= ~0xF;
    // The id has to be set before this call, because the row stores it. The row comes before the
    // map entry because InsertRuleRow refreshes the names in the rule, and the entry takes them
    // over. Until the next line RuleOfRow gives null for the new row.
    InsertRuleRow(rule, m_list.GetItemCount(), true);
    m_mapRelate[rule.id] = rule;
    m_nModified = 1;
    return true;
}

// Makes one rule for each type chosen in m_SelectType and stops at the first that fails. If three
// types are chosen and the ids run out at the third, the first two rules stay.
void CRelateAlarmDlg::CreateRules(int devtype, const char* sourceId, int chlindex)
{
    for (int alarmtype : ChosenAlarmTypes(m_SelectType.Choice())) {
        tagAlarmRelate rule;
        if (!FillSource(rule, devtype, sourceId, chlindex))
            return;
        rule.alarmtype = alarmtype;
        if (!AddRule(rule))
            return;
    }
}

void CRelateAlarmDlg::AddIdmsRule(const char* unitId, int channel, int alarmtype)
{
    tagAlarmRelate rule;
    if (!FillSource(rule, kRelateIdmsChannel, unitId, channel))
        return;
    rule.alarmtype = alarmtype;
    AddRule(rule);
}

void CRelateAlarmDlg::AddIdmsRelations(const char* unitId, int channel, const char* flags, int count)
{
    if (!unitId || !flags)
        return;
    for (int i = 0; i < count && i < kIdmsRuleTypes; ++i) {
        // Row 0 of the chooser is the disconnect type; the rows after it are numbered with an
        // offset of 6, so row 1 gives type 7 and row 2 gives type 8.
        const int alarmtype = i == 0 ? kRelateDisconnect : i + 6;
        // The chooser hands back the types the source already had as chosen too.
        if (flags[i] == 1 && !FindRule(m_mapRelate, unitId, channel, kRelateIdmsChannel, alarmtype))
            AddIdmsRule(unitId, channel, alarmtype);
    }
}

void CRelateAlarmDlg::OpenFromBar()
{
    CCommonData* context = CCommonData::PeekInstance();
    CWnd* bar = context ? context->GetWindow(SLOT_BOTTOM_TOOL) : nullptr;
    if (bar && bar->GetSafeHwnd()) {
        // SendMessage returns only after the bar has handled the command, so the callers can test
        // IsWindowVisible straight afterwards to learn whether the editor came up.
        bar->SendMessage(WM_COMMAND, ID_ALARM_RELATE, 0);
        return;
    }
    // Without the bar (a test of the editor alone) the editor shows itself.
    PrepareToShow();
    ShowWindow(SW_SHOW);
}

void CRelateAlarmDlg::ClearRowSelection()
{
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        m_list.SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

void CRelateAlarmDlg::ShowRule(int id)
{
    // Selects the rule's row and clears the others in one pass. A rule without a row leaves
    // nothing selected.
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        if (static_cast<int>(m_list.GetItemData(row)) != id) {
            m_list.SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
            continue;
        }
        m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.EnsureVisible(row, FALSE);
    }
}

void CRelateAlarmDlg::EditRelationFor(const char* sourceId, int chlindex, int devtype, int serviceKind)
{
    if (!sourceId)
        return;
    const int alarmtype = ServiceKindToAlarmType(serviceKind);
    if (!IsWindowVisible())
        OpenFromBar();
    // The bar opens the editor only for a user who may edit relations.
    if (!IsWindowVisible())
        return;
    // Has to come after the opening, because PrepareToShow may reload the copy; types collected
    // before it could describe rules that are no longer there. A rule that already exists is only
    // shown, so no duplicate is made.
    const UsedTypes used = CollectUsedTypes(m_mapRelate, sourceId, chlindex, devtype);
    if (const tagAlarmRelate* rule = FindRule(m_mapRelate, sourceId, chlindex, devtype, alarmtype)) {
        ShowRule(rule->id);
        return;
    }
    ClearRowSelection();
    m_SelectType.LoadTypes(sourceId, used, chlindex, devtype);
    m_SelectType.PreselectType(devtype, serviceKind);
    CreateRules(devtype, sourceId, chlindex);
}

void CRelateAlarmDlg::EditIdmsRelation(int channel, int code, const char* unitId)
{
    if (!unitId)
        return;
    const int alarmtype = IdmsCodeToAlarmType(code);
    if (!IsWindowVisible())
        OpenFromBar();
    if (!IsWindowVisible())
        return;
    if (const tagAlarmRelate* rule = FindRule(m_mapRelate, unitId, channel, kRelateIdmsChannel, alarmtype))
        ShowRule(rule->id);
    else
        AddIdmsRule(unitId, channel, alarmtype);
}

void CRelateAlarmDlg::OnTreeClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // NM_CLICK arrives before the tree has moved its selection, so the item is taken from the
    // cursor position and SelectRulesOfItem selects it itself.
    if (HTREEITEM item = TreeItemUnderCursor(m_tree))
        SelectRulesOfItem(item);
}

void CRelateAlarmDlg::SelectRulesOfItem(HTREEITEM item)
{
    ClearRowSelection();
    m_tree.SelectItem(item);
    int devtype = 0;
    int chlindex = 0;
    std::string devid;
    if (!SourceOfItem(item, devtype, devid, chlindex))
        return;
    bool first = true;
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        const tagAlarmRelate* rule = RuleOfRow(row);
        if (!rule || !RuleBelongsToNode(*rule, devtype, devid.c_str(), chlindex))
            continue;
        m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        // Only the first match is scrolled to; later ones would push it out of view again.
        if (first)
            m_list.EnsureVisible(row, FALSE);
        first = false;
    }
}

LRESULT CRelateAlarmDlg::OnCellButton(WPARAM wParam, LPARAM)
{
    const int column = static_cast<int>(HIWORD(wParam));
    const int row = static_cast<int>(LOWORD(wParam));
    tagAlarmRelate* rule = RuleOfRow(row);
    if (!rule)
        return 0;
    if (column == kColChannels) {
        if (!m_RelateChannel.GetSafeHwnd() && !m_RelateChannel.Create(CRelateChannelDlg::IDD, this))
            return 0;
        m_RelateChannel.LoadChannels(rule->channels, rule->id, rule->devid);
        CentreOver(*this, m_RelateChannel, 734, 215);
        AddPopup(m_RelateChannel);
    } else if (column == kColOutput) {
        if (!m_OutConfig.GetSafeHwnd() && !m_OutConfig.Create(CAlarmOutConfig::IDD, this))
            return 0;
        m_OutConfig.LoadRelation(*rule, rule->id);
        AddPopup(m_OutConfig);
    } else {
        return 0;
    }
    // Set only once a page has been loaded, so a failed creation or another column leaves the
    // earlier values. OnPageConfirmed uses the column to tell which page is answering and the row
    // to update the cell.
    m_nEditRow = row;
    m_nEditPage = column;
    return 0;
}

LRESULT CRelateAlarmDlg::OnPageConfirmed(WPARAM, LPARAM)
{
    if (m_nEditPage == kColChannels) {
        std::vector<tagRelateChannel> channels;
        const int id = m_RelateChannel.GetChannels(channels);
        // The rule is found by the id the page hands back. If it has been deleted meanwhile, the
        // result is dropped.
        auto it = m_mapRelate.find(id);
        if (it == m_mapRelate.end())
            return 0;
        it->second.channels = channels;
        CString count;
        count.Format(L"%d", static_cast<int>(channels.size()));
        m_list.SetCellButton(m_nEditRow, kColChannels, count, CInitLanguage::GetInstance()->GetText(L"Config"));
        return 0;
    }
    std::vector<int32_t> cds;
    std::vector<tagRelateTts> tts;
    std::vector<tagRelateSend> send;
    std::vector<tagRelateTvWall> tvwall;
    int id = 0;
    m_OutConfig.GetOutputs(cds, tts, send, tvwall, id);
    auto it = m_mapRelate.find(id);
    if (it == m_mapRelate.end())
        return 0;
    tagAlarmRelate& rule = it->second;
    // These three lists are replaced even when the page returns them empty. The screens are not;
    // unticking the TV wall cell is what removes them.
    rule.cds = cds;
    rule.tts = tts;
    rule.send = send;
    // No target from the page leaves the rule's screens as they are: a VMS
    // that is not logged in now must not cost the rule its target.
    if (tvwall.empty())
        return 0;
    // Needs the old screens as well as the new ones, so it has to run before the assignment below.
    KeepTvWallReserved(rule.tvwall, tvwall);
    rule.tvwall = tvwall;
    rule.nparam2 |= kActionTvWall;
    // The bit alone would not last: SaveRelations takes the ticks from the cells, so the cell has
    // to show the same state as the rule.
    m_list.SetCellCheck(m_nEditRow, kColTvWall, TRUE);
    m_list.EnableCellCheck(m_nEditRow, kColTvWall, TRUE);
    return 0;
}

void CRelateAlarmDlg::ShowIdmsChooser(const UsedIdmsTypes& used, const char* unitId, int channel)
{
    if (!m_ConfigiDms.GetSafeHwnd() && !m_ConfigiDms.Create(CConfigiDmsDlg::IDD, this))
        return;
    // The answer does not come back from this call. The chooser's confirmation reaches
    // AddIdmsRelations, which leaves out the types that already have a rule.
    m_ConfigiDms.ShowForRelation(used.data(), unitId, channel);
    CentreOver(*this, m_ConfigiDms, 251, 223);
    AddPopup(m_ConfigiDms);
}
