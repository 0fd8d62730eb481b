/*
 * Edits alarm linkage rules on a private copy and returns them to the engine as one set.
 * PrepareToShow fills m_mapRelate and builds a list row for each rule whose source the directory
 * still knows; the row carries the rule's id, the link back into the map. Ticks live in the list
 * cells until SaveRelations folds them into the rules and hands the result over. CloseEditor drops
 * the copy and hides the window, which stays created with its pages for the next opening.
 */
#include "alarm/engine/RelateAlarmDlg.h"

#include "alarm/engine/AlarmContextLookups.h"
#include "alarm/engine/AlarmDialogPrompts.h"
#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/AlarmEngineCodes.h"
#include "alarm/engine/AlarmGlobalPageRules.h"
#include "alarm/engine/AlarmListColumns.h"
#include "alarm/engine/AlarmSourceTree.h"
#include "alarm/engine/AlarmText.h"
#include "alarm/engine/DialogKeys.h"
#include "core/context/CommonData.h"
#include "core/context/OpenQuestionBoxes.h"
#include "core/events/IdmsAlarm.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "core/roles/SchemeEditorTargets.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/TreeNodes.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/win/CodePage.h"
#include "platform/win/DataExchange.h"
#include "platform/win/WinApp.h"
#include "platform/win/WinGdi.h"
#include "res/resource.h"
#include "toolkit/ColumnFit.h"

#include <algorithm>

namespace {

// The list takes this width, as far as the window leaves room for it.
constexpr int kListWidth = 695;
constexpr COLORREF kListColour = RGB(173, 171, 166);
// The operation-log line of a save of the rules.
constexpr int kLogRelationsModified = 1024;

} // namespace

BEGIN_MESSAGE_MAP(CRelateAlarmDlg, CDialog)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_BN_CLICKED(IDC_RELATE_ADD, &CRelateAlarmDlg::OnAdd)
    ON_BN_CLICKED(IDC_RELATE_DELETE, &CRelateAlarmDlg::OnDelete)
    ON_BN_CLICKED(IDC_RELATE_SAVE, &CRelateAlarmDlg::SaveRelations)
    ON_BN_CLICKED(IDC_RELATE_OK, &CRelateAlarmDlg::OnConfirm)
    ON_BN_CLICKED(IDC_RELATE_EXIT, &CRelateAlarmDlg::CloseEditor)
    ON_NOTIFY(NM_CLICK, IDC_RELATE_TREE, &CRelateAlarmDlg::OnTreeClick)
    ON_NOTIFY(TVN_GETINFOTIP, IDC_RELATE_TREE, &CRelateAlarmDlg::OnTreeGetInfoTip)
    ON_MESSAGE(WM_KAVO_ORG_RELOADED, &CRelateAlarmDlg::OnRefreshTree)
    ON_MESSAGE(WM_PLIST_CHECKTOGGLED, &CRelateAlarmDlg::OnCellCheck)
    ON_MESSAGE(WM_PLIST_LABELBUTTON, &CRelateAlarmDlg::OnCellButton)
    ON_MESSAGE(WM_RELATE_PAGE_CONFIRMED, &CRelateAlarmDlg::OnPageConfirmed)
    ON_MESSAGE(WM_RELATE_TYPES_CHOSEN, &CRelateAlarmDlg::OnTypesChosen)
END_MESSAGE_MAP()

CRelateAlarmDlg::CRelateAlarmDlg() : CDialog(IDD, nullptr) {}

CRelateAlarmDlg::~CRelateAlarmDlg()
{
    // The window goes while this object is still whole: in this body OnDestroy and WindowProc
    // still run as this class, and the members they touch are alive. Left to the base destructor,
    // those members would already be gone.
    DestroyWindow();
}

int CRelateAlarmDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    ClaimWindowSlot(SLOT_RELATE_ALARM, this);
    // Windows sends WM_CREATE before it makes the controls of a dialog template, so m_list and
    // m_tree are not bound yet and CreatePages must not touch them.
    CreatePages();
    return 0;
}

void CRelateAlarmDlg::CreatePages()
{
    m_AlarmRelateChannel.Create(CAlarmRelateChannelDlg::IDD, this);
    m_SelectType.Create(CReSelectTypeDlg::IDD, this);
    m_RelateChannel.Create(CRelateChannelDlg::IDD, this);
    m_OutConfig.Create(CAlarmOutConfig::IDD, this);
}

void CRelateAlarmDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RELATE_TREE, m_tree);
    DDX_Control(pDX, IDC_RELATE_LIST, m_list);
}

BOOL CRelateAlarmDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage* language = CInitLanguage::GetInstance();
    language->TranslateWindow(this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list.m_clrBorder = kListColour;
    m_list.m_clrBk = kListColour;
    m_tree.SetBkColor(kListColour);
    if (CCommonData* context = CCommonData::PeekInstance())
        m_tree.SetImageList(&context->m_iconList, TVSIL_NORMAL);
    m_list.m_nListKind = 4;
    // The order has to match the kCol* numbers of the class, as ticks and buttons are addressed by
    // index: the fourth entry is column 3, kColSound.
    constexpr tagListColumn columns[] = {{L"Device", LVCFMT_LEFT, 95}, {L"Channel", LVCFMT_LEFT, 95},
                                         {L"AlarmType", LVCFMT_CENTER, 70}, {L"SoundForPrompt", LVCFMT_CENTER, 60},
                                         {L"TvWall", LVCFMT_CENTER, 60}, {L"AlarmPage", LVCFMT_CENTER, 70},
                                         {L"ElectricMap", LVCFMT_CENTER, 70}, {L"RelateCamera", LVCFMT_CENTER, 80},
                                         {L"AlarmOutput", LVCFMT_CENTER, 70}};
    InsertListColumns(m_list, columns);
    // A heading wider than its column widens it; no column gives up its
    // width, so the names keep their room and the list scrolls sideways to
    // the last columns where the headings need more than the list is wide.
    FitColumnsToHeadings(m_list);
    OnRefreshTree(0, 0);
    return TRUE;
}

void CRelateAlarmDlg::OnDestroy()
{
    ReleaseWindowSlot(SLOT_RELATE_ALARM, this);
    CDialog::OnDestroy();
}

BOOL CRelateAlarmDlg::PreTranslateMessage(MSG* pMsg)
{
    if (IsSwallowedDialogKey(pMsg))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CRelateAlarmDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // WM_SIZE also comes during creation, before the controls are bound.
    if (!m_list.GetSafeHwnd() || !m_tree.GetSafeHwnd())
        return;
    CRect tree;
    m_tree.GetClientRect(&tree);
    // The list ends inside the window, with the tree's margin: where the
    // dialog's units come out wider than designed, the last columns scroll
    // into view rather than being cut at the window's edge.
    CRect treePlace;
    m_tree.GetWindowRect(&treePlace);
    ScreenToClient(&treePlace);
    CRect listPlace;
    m_list.GetWindowRect(&listPlace);
    ScreenToClient(&listPlace);
    // The tree's left margin is repeated as the gap at the right. With cx 900, the tree at 10 and
    // the list at 250, room is 900 - 10 - 250 = 640 and the list gets 640; with cx 1000 room is
    // 740 and kListWidth caps it at 695. A room of zero or less falls back to the full width, so
    // no negative width is passed on.
    const int room = cx - treePlace.left - listPlace.left;
    const int width = room > 0 ? std::min(kListWidth, room) : kListWidth;
    m_list.SetWindowPos(nullptr, 0, 0, width, tree.Height(), SWP_NOMOVE | SWP_NOZORDER);
}

LRESULT CRelateAlarmDlg::OnRefreshTree(WPARAM, LPARAM)
{
    RefillAlarmSourceTree(m_tree, 2);
    return 0;
}

void CRelateAlarmDlg::OnTreeGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* tip = reinterpret_cast<NMTVGETINFOTIP*>(pNMHDR);
    CString text;
    if (tip->pszText && tip->cchTextMax > 0 && m_tree.GetDeviceTipText(text, tip->hItem))
        wcsncpy(tip->pszText, text.GetString(), static_cast<size_t>(tip->cchTextMax - 1));
}

void CRelateAlarmDlg::PostEngine(int command, int param1, int param2) const
{
    if (CAlarmEngine* engine = ContextAlarmEngine())
        engine->PostCommand(command, param1, param2);
}

void CRelateAlarmDlg::LoadRelations()
{
    m_mapRelate.clear();
    AlarmRelateList relations;
    if (CAlarmEngine* engine = ContextAlarmEngine())
        engine->GetRelationList(relations);
    for (const tagAlarmRelate& rule : relations)
        m_mapRelate[rule.id] = rule;
}

void CRelateAlarmDlg::PrepareToShow()
{
    // Hidden with unsaved changes by another window opened (each hides
    // every pop-up), not closed: shown again as it was left.
    if (m_bOpen && GetSafeHwnd() && AnythingModified())
        return;
    // The bar opens the editor with PrepareToShow alone; the editor's own
    // copy comes first.
    LoadRelations();
    // AllocUnusedRelationId checks the ids it gets against the copy, so adding rules does not
    // depend on this command having run.
    PostEngine(kCmdRebuildRelationIds, 0, 0);
    if (!GetSafeHwnd())
        return;
    m_list.DeleteAllRows();
    int row = 0;
    for (auto& [id, rule] : m_mapRelate) {
        // InsertRuleRow adds no row when the rule's source is not in the directory, so the
        // position moves by what was really added. If the second of three rules has lost its
        // device, the third goes to row 1, not row 2. The second stays in the copy without a row
        // and still goes to KeptRelations on a save.
        const int before = m_list.GetItemCount();
        InsertRuleRow(rule, row, false);
        row += m_list.GetItemCount() - before;
    }
    m_bOpen = true;
}

// Adds the row for one rule and refreshes the names stored in that rule on the way, hence the
// changeable reference. If the source is not found, no row is added and the rule is left as it
// was. The cell calls use the index InsertItem returned, not the one asked for.
void CRelateAlarmDlg::InsertRuleRow(tagAlarmRelate& rule, int row, bool selected)
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    if (!directory)
        return;
    CFLDevice* device = nullptr;
    CFLAlarmHost* host = nullptr;
    CFLiDms* unit = nullptr;
    std::string name;
    if (rule.devtype >= kRelateDevice && rule.devtype <= kRelateInput) {
        device = directory->FindDevice(rule.devid);
        if (device)
            name = FieldText(device->deviceName);
    } else if (rule.devtype == kRelateZone || rule.devtype == kRelateHost) {
        host = directory->FindAlarmHost(rule.devid);
        if (host)
            name = FieldText(host->hostName);
    } else if (rule.devtype == kRelateIdms || rule.devtype == kRelateIdmsChannel) {
        unit = directory->FindIDms(rule.devid);
        if (unit)
            name = FieldText(unit->iDmsName);
    }
    if (!device && !host && !unit)
        return;
    const int item = m_list.InsertItem(row, CString(kavo::ToWide(name).c_str()));
    SetAnsiField(rule.devname, sizeof rule.devname, name);

    // Stays null when the owner exists but its channel, input or zone does not. The name already
    // stored in the rule is then kept and shown.
    const char* part = nullptr;
    switch (rule.devtype) {
    case kRelateChannel:
        if (CFLChannel* channel = directory->FindChannel(device, rule.chlindex))
            part = channel->channelName;
        break;
    case kRelateInput:
        if (CFLAlarm* input = directory->FindAlarmInput(device, rule.chlindex))
            part = input->alarmName;
        break;
    case kRelateZone:
        if (CFLHostChannel* zone = directory->FindHostChannel(host, rule.chlindex))
            part = zone->channelName;
        break;
    case kRelateIdmsChannel:
        if (CFLiDmsChannel* channel = directory->FindIDmsChannel(unit, rule.chlindex))
            part = channel->channelName;
        break;
    default:
        part = name.c_str();
        break;
    }
    if (part)
        SetAnsiField(rule.chlname, sizeof rule.chlname, FieldView(part, 32));
    m_list.SetItemText(item, kColChannel, FieldWide(rule.chlname));

    CInitLanguage* language = CInitLanguage::GetInstance();
    const CString typeText = ShowsIdmsName(rule.devtype, rule.alarmtype)
                                 ? GetIDmsAlarmNameByIndex(rule.alarmtype - kRelateFirstIdms)
                                 : language->GetText(AlarmTypeTextKey(rule.devtype, rule.alarmtype).c_str());
    m_list.SetItemText(item, kColType, typeText);
    // The bits of nparam2 are only read here. A later click changes the cell alone, and
    // SaveRelations brings the cells back into the bits.
    const std::pair<int, int> checks[] = {
        {kColSound, kActionSound}, {kColTvWall, kActionTvWall}, {kColPage, kActionPage}, {kColMap, kActionMap}};
    for (const auto& [column, bit] : checks) {
        m_list.SetCellCheck(item, column, (rule.nparam2 & bit) ? TRUE : FALSE);
        m_list.EnableCellCheck(item, column, TRUE);
    }
    CString count;
    count.Format(L"%d", static_cast<int>(rule.channels.size()));
    m_list.SetCellButton(item, kColChannels, count, language->GetText(L"Config"));
    m_list.SetCellButton(item, kColOutput, L"", language->GetText(L"Output"));
    m_list.SetItemData(item, static_cast<DWORD_PTR>(rule.id));
    if (selected)
        m_list.SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
}

// Gives null for a row outside the list and for an id the copy does not hold. The pointer leads
// into m_mapRelate and must not be kept across a deletion, a reload or a close.
tagAlarmRelate* CRelateAlarmDlg::RuleOfRow(int row)
{
    if (row < 0 || row >= m_list.GetItemCount())
        return nullptr;
    auto it = m_mapRelate.find(static_cast<int>(m_list.GetItemData(row)));
    return it == m_mapRelate.end() ? nullptr : &it->second;
}

LRESULT CRelateAlarmDlg::OnCellCheck(WPARAM wParam, LPARAM lParam)
{
    m_nModified = 1;
    const int column = static_cast<int>(HIWORD(wParam));
    const int row = static_cast<int>(LOWORD(wParam));
    if (column == kColPage && lParam != 0)
        if (const tagAlarmRelate* rule = RuleOfRow(row))
            TellWhatThePageNeeds(*rule);
    // Unticking the TV wall throws the rule's screens out of the copy at once, and ticking it
    // again does not bring them back. The engine's own rule keeps them until a save.
    if (column == kColTvWall && lParam == 0) {
        if (tagAlarmRelate* rule = RuleOfRow(row))
            rule->tvwall.clear();
        m_OutConfig.ClearTvWallLinks();
    }
    return 0;
}

void CRelateAlarmDlg::TellWhatThePageNeeds(const tagAlarmRelate& rule)
{
    // The engine pops the alarm centre up for a ticked rule only while the
    // global setting of the rule's kind has its linkage ticked too.
    CAlarmEngine* engine = ContextAlarmEngine();
    const int key = GlobalKeyOfRule(rule);
    if (!engine || engine->HasGlobalPopup(key) == 1)
        return;
    CInitLanguage* language = CInitLanguage::GetInstance();
    CString where = language->GetText(L"AlarmGlobal");
    for (const tagGlobalTab& tab : GlobalAlarmTabs(true))
        if (tab.kind == key)
            where += L" > " + language->GetText(tab.text);
    where += L" > " + language->GetText(L"RelateAlarm");
    MessageBox(language->GetText(L"The alarm page comes up only when this is ticked too:") + L"\n" + where,
               language->GetText(L"System Prompt"), MB_OK | MB_ICONINFORMATION);
}

void CRelateAlarmDlg::OnDelete()
{
    // Runs from the bottom up because each removal moves the rows below it up by one. Going down
    // with rows 1 and 2 selected, removing row 1 would turn the old row 2 into row 1, and the loop
    // would step over it.
    for (int row = m_list.GetItemCount() - 1; row >= 0; --row) {
        if ((m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) == 0)
            continue;
        m_mapRelate.erase(static_cast<int>(m_list.GetItemData(row)));
        m_list.RemoveRowData(row, true);
    }
    m_nModified = 1;
}

void CRelateAlarmDlg::EnableSaveButtons(bool enable)
{
    for (UINT id : {IDC_RELATE_SAVE, IDC_RELATE_OK})
        EnableDlgControl(*this, id, enable);
}

// Does not wait for the outcome: after the rules are handed over, the save buttons stay off and
// m_nModified keeps its value until OnSaveFinished is called.
void CRelateAlarmDlg::SaveRelations()
{
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        tagListRowValues values{};
        if (!m_list.GetRowControlValues(row, values))
            continue;
        // ActionBits takes sound, page, map and TV wall in that order, which is not the order of
        // the columns; a swapped pair would compile and save the wrong action.
        if (tagAlarmRelate* rule = RuleOfRow(row))
            rule->nparam2 = ActionBits(rule->nparam2, values.value[kColSound], values.value[kColPage],
                                       values.value[kColMap], values.value[kColTvWall]);
    }
    const AlarmRelateList kept = KeptRelations(m_mapRelate);
    EnableSaveButtons(false);
    m_RelateChannel.m_bModified = 0;
    m_OutConfig.m_bModified = 0;
    if (CAlarmEngine* engine = ContextAlarmEngine()) {
        // The list has to be set before the save is posted, as the command itself carries no
        // rules.
        engine->SetRelationList(kept);
        engine->PostCommand(kCmdSaveDocument, kSaveRelations, 0);
    }
    tagLogicMsg request = MakeLogicMsg(kLogRelationsModified);
    const CString action = CInitLanguage::GetInstance()->GetText(L"Modify relate");
    request.SetLongText(kavo::ToNarrow(std::wstring(action.GetString()), CP_UTF8));
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->m_dorvan)
        context->m_dorvan->PostRequest(&request);
}

void CRelateAlarmDlg::OnSaveFinished()
{
    EnableSaveButtons(true);
    m_nModified = 0;
    m_AlarmRelateChannel.m_bModified = 0;
}

void CRelateAlarmDlg::OnConfirm()
{
    SaveRelations();
    CloseEditor();
}

LRESULT CRelateAlarmDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Follow runs after the message has been handled, so it sees flags the handler has just
    // changed. Code that sets a flag need not report it; one changed inside a page is picked up
    // with the next message this window gets.
    const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
    m_keepAbove.Follow();
    return result;
}

void CRelateAlarmDlg::OnClose()
{
    CloseEditor();
}

bool CRelateAlarmDlg::AnythingModified() const
{
    return m_nModified || m_RelateChannel.m_bModified || m_OutConfig.m_bModified
           || (m_OutConfig.m_bLoaded && (m_OutConfig.IsCdsChanged() || m_OutConfig.IsTvWallChanged()));
}

void CRelateAlarmDlg::CloseEditor()
{
    // An application object without this interface counts as not closing everything, so the
    // question is still asked. While everything is being closed there is no question, and unsaved
    // changes go with the copy.
    auto* app = dynamic_cast<ISchemeEditorApp*>(AfxGetApp());
    const bool closingAll = app && app->IsClosingAllDialogs();
    if (AnythingModified() && !closingAll) {
        bool save = false;
        {
            COpenQuestionScope question;
            save = AskUser(*this, L"Do you save the contents?");
        }
        if (save)
            SaveRelations();
    }
    // AddRule draws ids for rules that may never be saved, so the engine is asked to rebuild its
    // ids once the editor is done with them.
    PostEngine(kCmdRebuildRelationIds, 0, 0);
    m_mapRelate.clear();
    m_RelateChannel.m_bModified = 0;
    m_list.DeleteAllRows();
    // Lets the next PrepareToShow load afresh, whatever the modified flags say, and makes the
    // condition of m_keepAbove false.
    m_bOpen = false;
    ShowWindow(SW_HIDE);
}
