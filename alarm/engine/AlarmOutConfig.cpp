/*
 * Edits the outputs linked to one alarm rule: message and voice receivers in two lists, CDS
 * servers as check boxes, and a TV-wall screen on a VMS. LoadRelation rebuilds the page from a
 * rule, and the user then edits the controls alone. OnOkButton copies the controls into the maps
 * and VMS members, then tells the parent, and GetOutputs hands out those copies. Edits are
 * therefore invisible to GetOutputs until OK, whereas IsCdsChanged reads the live check boxes.
 * Each entry of the VMS combo refers to m_sessions by index, so the two have to be refilled
 * together.
 */
#include "alarm/engine/AlarmOutConfig.h"

#include "alarm/engine/AlarmDialogPrompts.h"
#include "alarm/engine/AlarmOutConfigRules.h"
#include "alarm/engine/AlarmText.h"
#include "alarm/engine/DialogKeys.h"
#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/SourceAccess.h"
#include "organisation/model/TreeNodes.h"
#include "platform/win/CodePage.h"
#include "platform/win/DataExchange.h"
#include "res/resource.h"
#include "toolkit/ColumnFit.h"
#include "tvwall/TvWallHosts.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kButtonWidth = 54;
constexpr UINT kTvWallCellId = 1;
constexpr int kButtonHeight = 23;

CString Tr(LPCTSTR key)
{
    return CInitLanguage::GetInstance()->GetText(key);
}

CString Wide(const char* text, std::size_t width)
{
    return CString(kavo::ToWide(std::string(FieldView(text, width))).c_str());
}

std::string NarrowText(const char* text)
{
    return std::string(FieldView(text, 256));
}

// The number, address and port cells a voice row and a message row start
// with; the address and port stay empty for a new row.
template <typename Entry>
void FillAddressCells(CProcessListCtrl& list, int row, const Entry* entry)
{
    CString number;
    number.Format(L"%d", row + 1);
    list.InsertItem(row, number);
    CString port;
    if (entry)
        port.Format(L"%d", entry->port);
    list.SetCellEdit(row, 1, entry ? Wide(entry->ip, sizeof entry->ip) : CString(), 0);
    list.SetCellEdit(row, 2, port, 0);
}

} // namespace

BEGIN_MESSAGE_MAP(CAlarmOutConfig, CDialog)
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_LBUTTONDOWN()
    ON_NOTIFY(TCN_SELCHANGE, IDC_OUTCFG_TAB, &CAlarmOutConfig::OnTabChange)
    ON_BN_CLICKED(IDC_OUTCFG_ADD, &CAlarmOutConfig::OnAdd)
    ON_BN_CLICKED(IDC_OUTCFG_DELETE, &CAlarmOutConfig::OnDelete)
    ON_BN_CLICKED(IDC_OUTCFG_OK, &CAlarmOutConfig::OnOkButton)
    ON_BN_CLICKED(IDC_OUTCFG_CANCEL, &CAlarmOutConfig::OnCancelButton)
    ON_CBN_SELCHANGE(IDC_OUTCFG_VMS, &CAlarmOutConfig::OnVmsSelChange)
END_MESSAGE_MAP()

CAlarmOutConfig::CAlarmOutConfig() : CDialog(IDD, nullptr) {}

CAlarmOutConfig::~CAlarmOutConfig()
{
    // The check boxes go first, while the dialog that is their parent window still exists.
    ClearCdsButtons();
    DestroyWindow();
}

void CAlarmOutConfig::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OUTCFG_TAB, m_tab);
    DDX_Control(pDX, IDC_OUTCFG_SEND_LIST, m_listSend);
    DDX_Control(pDX, IDC_OUTCFG_TTS_LIST, m_listTts);
    DDX_Control(pDX, IDC_OUTCFG_VMS, m_comboVms);
    DDX_Text(pDX, IDC_OUTCFG_SCREEN, m_nScreen);
    DDX_Text(pDX, IDC_OUTCFG_WND, m_nWnd);
}

BOOL CAlarmOutConfig::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    // The tabs are inserted at their constants' positions, which lets ShowTab and the button
    // handlers compare GetCurSel with kTabMessages, kTabVoice and kTabVms directly.
    m_tab.InsertItem(kTabMessages, Tr(L"MsgOut"));
    m_tab.InsertItem(kTabVoice, Tr(L"TalkOut"));
    m_tab.InsertItem(kTabVms, Tr(L"VmsOut"));
    const LPCTSTR sendColumns[] = {L"NO.", L"LocationIP", L"LocationPort", L"TelephoneNumber"};
    const LPCTSTR ttsColumns[] = {L"NO.", L"LocationIP", L"LocationPort", L"LanguageType"};
    for (int i = 0; i < 4; ++i) {
        const int width = i == 0 ? 40 : 120;
        m_listSend.InsertColumn(i, Tr(sendColumns[i]), LVCFMT_CENTER, width);
        m_listTts.InsertColumn(i, Tr(ttsColumns[i]), LVCFMT_CENTER, width);
    }
    FitColumnsToHeadings(m_listSend);
    FitColumnsToHeadings(m_listTts);
    m_tvWnd.CreateChild(this, kTvWallCellId);
    return TRUE;
}

BOOL CAlarmOutConfig::PreTranslateMessage(MSG* pMsg)
{
    // Returning TRUE ends the key's handling here, before the dialog's default processing could
    // act on it.
    if (IsSwallowedDialogKey(pMsg))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CAlarmOutConfig::OnLButtonDown(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonDown(nFlags, point);
    // Reporting the click as one on the title bar lets the user drag the window by its client
    // area.
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

void CAlarmOutConfig::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // WM_SIZE already arrives during creation, before DDX_Control has attached the lists.
    if (!m_listSend.GetSafeHwnd() || !m_listTts.GetSafeHwnd())
        return;
    CRect place;
    // Both lists share the message list's place. GetWindowRect answers in screen coordinates,
    // while MoveWindow on a child needs the parent's client coordinates.
    m_listSend.GetWindowRect(&place);
    ScreenToClient(&place);
    for (CProcessListCtrl* list : {&m_listSend, &m_listTts}) {
        list->MoveWindow(&place);
        // This shows both lists at once. LoadRelation sizes the window before it calls ShowTab,
        // which then leaves one of them visible.
        list->ShowWindow(SW_SHOW);
    }
}

void CAlarmOutConfig::ClearCdsButtons()
{
    // The windows are destroyed before the map releases the button objects. The load states go
    // with them, since both maps describe the same set of servers.
    for (auto& [id, button] : m_mapCdsButton)
        if (button && button->GetSafeHwnd())
            button->DestroyWindow();
    m_mapCdsButton.clear();
    m_mapCdsLoad.clear();
}

CButton* CAlarmOutConfig::CdsButton(int32_t cdsId) const
{
    auto it = m_mapCdsButton.find(cdsId);
    return it == m_mapCdsButton.end() ? nullptr : it->second.get();
}

// Adds a check box for each CDS server and returns the bottom edge of the last one, or 0 without
// any, from which PlaceControls derives the layout. The maps must be empty beforehand, because
// their size gives each box its position and control id.
int CAlarmOutConfig::MakeCdsButtons()
{
    int lastBottom = 0;
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    if (!directory)
        return lastBottom;
    int count = 0;
    CFLServer* const* table = directory->GetServerTable(&count);
    for (int i = 0; table && i < count; ++i) {
        CFLServer* server = table[i];
        // Comparing four bytes includes the terminating zero, so "CDS" matches and "CDS2" does
        // not.
        if (!server || std::memcmp(server->serverType, "CDS", 4) != 0)
            continue;
        // The count comes from the boxes made so far, not from the table index, so skipped servers
        // leave no gap. With a CDS server at table positions 0 and 3, the boxes get n = 0 and n =
        // 1.
        const int n = static_cast<int>(m_mapCdsButton.size());
        const CRect place = CdsBoxRect(n);
        auto box = std::make_unique<CButton>();
        if (!box->Create(FieldWide(server->serverName), WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, place, this,
                         IDC_OUTCFG_FIRST_CDS + n))
            continue;
        const int32_t id = std::atoi(FieldText(server->serverId).c_str());
        // 0 records the server as not linked; LoadRelation raises it to 1 for the rule's servers,
        // and IsCdsChanged compares against it.
        m_mapCdsLoad[id] = 0;
        box->SetFont(GetFont());
        // Without the control right the box is greyed, not left out: a link already stored still
        // gets its tick in LoadRelation and is kept by OnOkButton.
        if (!CSourceAccess::Server(*server, SourceUse::Control))
            box->EnableWindow(FALSE);
        lastBottom = place.bottom;
        m_mapCdsButton[id] = std::move(box);
    }
    return lastBottom;
}

void CAlarmOutConfig::PlaceControls(int lastBoxBottom)
{
    CRect comboRect;
    m_comboVms.GetWindowRect(&comboRect);
    const int h = comboRect.Height();
    const tagOutPageLayout layout = OutPageLayout(lastBoxBottom, h);
    // Without an owner the rectangle equals the window's own width at the origin, so the
    // horizontal centring below gives 0.
    CRect parent(0, 0, layout.width, layout.height);
    if (CWnd* owner = m_pParentWnd)
        owner->GetWindowRect(&parent);
    // Shown first, so the size given is the whole window with its frame.
    ShowWindow(SW_SHOW);
    // Centres the window horizontally over the owner: with an owner 1000 wide at left 100 and a
    // layout 600 wide, the left edge is 400 / 2 + 100 = 300.
    SetWindowPos(nullptr, (parent.Width() - layout.width) / 2 + parent.left,
                 (parent.Height() - layout.extra - 392) / 2 + parent.top, layout.width, layout.height,
                 SWP_NOZORDER);
    if (CWnd* label = GetDlgItem(IDC_OUTCFG_TVWALL_LABEL))
        label->SetWindowPos(nullptr, 4, 29, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_comboVms.SetWindowPos(nullptr, 64, 25, 356, h, SWP_NOZORDER);
    // The rows hang on the combo's height, which depends on the system font. The combo starts at
    // 25 and so ends at h + 25, five pixels above the first label.
    const struct
    {
        UINT id;
        CRect place;
    } fields[] = {{IDC_OUTCFG_SCREEN_LABEL, CRect(10, h + 30, 80, h + 60)},
                  {IDC_OUTCFG_SCREEN, CRect(90, h + 30, 190, h + 50)},
                  {IDC_OUTCFG_WND_LABEL, CRect(10, h + 65, 80, h + 95)},
                  {IDC_OUTCFG_WND, CRect(90, h + 65, 190, h + 85)}};
    for (const auto& field : fields)
        if (CWnd* control = GetDlgItem(field.id))
            control->MoveWindow(&field.place);
    SetDlgItemText(IDC_OUTCFG_SCREEN_LABEL, Tr(L"Vms Screen number"));
    SetDlgItemText(IDC_OUTCFG_WND_LABEL, Tr(L"vms wnd"));
    // The window number is kept off the page; ShowTab hides these two controls as well and does
    // not show them again.
    for (UINT id : {IDC_OUTCFG_WND_LABEL, IDC_OUTCFG_WND})
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_HIDE);
    if (m_tvWnd.GetSafeHwnd())
        m_tvWnd.MoveWindow(&layout.tvCell);
    m_listSend.MoveWindow(&layout.lists);
    m_listTts.MoveWindow(&layout.lists);
    // The order must match kOutPageButtonX, which is read with the same index.
    const UINT buttons[] = {IDC_OUTCFG_ADD, IDC_OUTCFG_DELETE, IDC_OUTCFG_OK, IDC_OUTCFG_CANCEL};
    for (int i = 0; i < 4; ++i)
        if (CWnd* button = GetDlgItem(buttons[i]))
            button->MoveWindow(kOutPageButtonX[i], layout.buttonsY, kButtonWidth, kButtonHeight);
}

void CAlarmOutConfig::FillVoiceRow(int row, const tagRelateTts* entry)
{
    FillAddressCells(m_listTts, row, entry);
    // Zero-filled buffers and a limit of 255 characters guarantee a terminating zero even for a
    // long translation.
    wchar_t texts[2][256] = {};
    wcsncpy(texts[0], Tr(L"Chinese").GetString(), 255);
    wcsncpy(texts[1], Tr(L"English").GetString(), 255);
    // Values pair with the texts by index: 0 is Chinese, 1 English. A new row passes 0 and
    // OnOkButton reads the value back as the entry's language.
    const int values[2] = {0, 1};
    m_listTts.SetCellCombo(row, texts, values, entry ? entry->language : 0);
}

void CAlarmOutConfig::FillMessageRow(int row, const tagRelateSend* entry)
{
    FillAddressCells(m_listSend, row, entry);
    m_listSend.SetCellEdit(row, 3, entry ? Wide(entry->telephone, sizeof entry->telephone) : CString(), 0);
}

void CAlarmOutConfig::AddVmsSessions()
{
    // Only the session copies are cleared here. Callers empty the combo first, or its old rows
    // would carry indexes into the new list.
    m_sessions.clear();
    if (!m_vmsSessions)
        return;
    for (const tagVmsLoginEntry& session : m_vmsSessions()) {
        if (session.address.empty())
            continue;
        const int index = m_comboVms.AddString(CString(kavo::ToWide(session.address).c_str()));
        // The item data, not the row, leads to the session, so the lookup holds even if the combo
        // orders its rows differently. Sessions without an address take up neither a row nor an
        // index.
        m_comboVms.SetItemData(index, static_cast<DWORD_PTR>(m_sessions.size()));
        m_sessions.push_back(session);
    }
}

void CAlarmOutConfig::LoadRelation(const tagAlarmRelate& rule, int ruleId)
{
    // Boxes of the previous rule have to go before MakeCdsButtons counts from zero again, and the
    // boxes have to exist before PlaceControls can lay out what lies below them.
    ClearCdsButtons();
    m_bLoaded = 1;
    PlaceControls(MakeCdsButtons());
    m_mapCds.clear();
    m_mapTts.clear();
    m_mapSend.clear();
    for (int32_t id : rule.cds) {
        // A linked server that has no box is left out of m_mapCds. The key is the map's size
        // before the insertion, so positions run 0, 1, 2.
        if (CButton* box = CdsButton(id)) {
            box->SetCheck(BST_CHECKED);
            m_mapCds[static_cast<int>(m_mapCds.size())] = id;
        }
        if (auto it = m_mapCdsLoad.find(id); it != m_mapCdsLoad.end())
            it->second = 1;
    }
    m_listTts.DeleteAllRows();
    for (int i = 0; i < static_cast<int>(rule.tts.size()); ++i) {
        FillVoiceRow(i, &rule.tts[static_cast<size_t>(i)]);
        m_mapTts[i] = rule.tts[static_cast<size_t>(i)];
    }
    m_listSend.DeleteAllRows();
    for (int i = 0; i < static_cast<int>(rule.send.size()); ++i) {
        FillMessageRow(i, &rule.send[static_cast<size_t>(i)]);
        m_mapSend[i] = rule.send[static_cast<size_t>(i)];
    }
    // A page loaded for another rule starts without a VMS address or screen,
    // so none of them travels into this rule.
    m_nVmsAddress = 0;
    m_nScreen = 0;
    m_bVmsChosen = false;
    m_nVmsCommitted = 0;
    m_nVmsCurrent = 0;
    m_comboVms.ResetContent();
    AddVmsSessions();
    // Only the first TV-wall target is considered. If no listed session has its address, the first
    // session gets selected and the screen stays 0.
    if (!rule.tvwall.empty()) {
        const std::string address = Ipv4Text(rule.tvwall.front().devid);
        for (int i = 0; i < m_comboVms.GetCount(); ++i) {
            if (m_sessions[m_comboVms.GetItemData(i)].address != address)
                continue;
            m_nVmsCurrent = i;
            // The stored screen index starts at 0 and the field at 1: index 0 shows as 1.
            m_nScreen = rule.tvwall.front().chlindex + 1;
        }
    }
    if (m_comboVms.GetCount() > 0) {
        // SetCurSel sends no selection message, so OnVmsSelChange does not run and the members are
        // set by hand.
        m_comboVms.SetCurSel(m_nVmsCurrent);
        m_nVmsCommitted = m_nVmsCurrent;
    }
    // Has to follow the choice of m_nScreen, since it writes that value into the edit field.
    UpdateData(FALSE);
    m_tab.SetCurSel(kTabMessages);
    // Selecting a tab in code raises no TCN_SELCHANGE, so the page is switched explicitly.
    ShowTab(kTabMessages);
    m_nRuleId = ruleId;
}

// Hides every page control first and then shows those of the requested tab, so the result does not
// depend on the tab shown before. The server check boxes stay hidden on all tabs, yet their ticks
// still count in OnOkButton and IsCdsChanged.
void CAlarmOutConfig::ShowTab(int tab)
{
    for (auto& [id, box] : m_mapCdsButton)
        box->ShowWindow(SW_HIDE);
    for (UINT id : {IDC_OUTCFG_TVWALL_LABEL, IDC_OUTCFG_VMS, IDC_OUTCFG_SCREEN, IDC_OUTCFG_SCREEN_LABEL,
                    IDC_OUTCFG_WND_LABEL, IDC_OUTCFG_WND})
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_HIDE);
    if (m_tvWnd.GetSafeHwnd())
        m_tvWnd.ShowWindow(SW_HIDE);
    m_listSend.ShowWindow(SW_HIDE);
    m_listTts.ShowWindow(SW_HIDE);
    const bool lists = tab == kTabMessages || tab == kTabVoice;
    // Adding and deleting rows makes sense for the two lists only.
    for (UINT id : {IDC_OUTCFG_ADD, IDC_OUTCFG_DELETE})
        EnableDlgControl(*this, id, lists);
    if (tab == kTabMessages) {
        m_listSend.ShowWindow(SW_SHOW);
    } else if (tab == kTabVoice) {
        m_listTts.ShowWindow(SW_SHOW);
    } else if (tab == kTabVms) {
        for (UINT id : {IDC_OUTCFG_TVWALL_LABEL, IDC_OUTCFG_VMS, IDC_OUTCFG_SCREEN, IDC_OUTCFG_SCREEN_LABEL})
            if (CWnd* control = GetDlgItem(id))
                control->ShowWindow(SW_SHOW);
        // Refilled at each visit, as sessions may have come or gone since the last one.
        FillTvWallCombo();
    }
    // Any other tab ends the following, so the list viewer is registered only while the combo is
    // on display.
    FollowTvWallList(tab == kTabVms);
}

void CAlarmOutConfig::FillTvWallCombo()
{
    // The session chosen before the refill stays chosen while it is listed.
    const int before = m_comboVms.GetCurSel();
    // The address is copied before the refill, because AddVmsSessions clears m_sessions. The row
    // would not do as a key: if B stood at row 1 and the new list is C, A, B, it is found again at
    // row 2.
    const std::string chosen =
        before >= 0 ? m_sessions[m_comboVms.GetItemData(before)].address : std::string();
    m_comboVms.ResetContent();
    AddVmsSessions();
    // With no session listed, -1 remains as the mark for no selection.
    m_nVmsCommitted = -1;
    m_nVmsCurrent = -1;
    if (m_comboVms.GetCount() == 0)
        return;
    // Row 0 is the fallback when the earlier choice is gone or there was none.
    int select = 0;
    for (int i = 0; i < m_comboVms.GetCount(); ++i)
        if (m_sessions[m_comboVms.GetItemData(i)].address == chosen)
            select = i;
    m_comboVms.SetCurSel(select);
    m_nVmsCommitted = select;
    m_nVmsCurrent = select;
}

void CAlarmOutConfig::OnTabChange(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    ShowTab(m_tab.GetCurSel());
}

void CAlarmOutConfig::OnVmsSelChange()
{
    m_nVmsCurrent = m_comboVms.GetCurSel();
}

void CAlarmOutConfig::OnAdd()
{
    const int tab = m_tab.GetCurSel();
    // The item count is the index after the last row, so the new row is appended. It reaches the
    // maps only through OnOkButton.
    if (tab == kTabMessages)
        FillMessageRow(m_listSend.GetItemCount(), nullptr);
    else if (tab == kTabVoice)
        FillVoiceRow(m_listTts.GetItemCount(), nullptr);
    m_bModified = 1;
}

void CAlarmOutConfig::OnDelete()
{
    const int tab = m_tab.GetCurSel();
    if (tab == kTabMessages || tab == kTabVoice) {
        CProcessListCtrl& list = tab == kTabMessages ? m_listSend : m_listTts;
        // Goes from the bottom up because a removal shifts the rows below it. With rows 1 and 2
        // selected, an upward count would remove 1, move on to 2 and miss the row that had slipped
        // to 1.
        for (int row = list.GetItemCount() - 1; row >= 0; --row)
            if (list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)
                list.RemoveRowData(row, true);
        // The number cells are plain text, so removing the second of three rows would leave 1 and
        // 3 without this renumbering.
        for (int row = 0; row < list.GetItemCount(); ++row) {
            CString number;
            number.Format(L"%d", row + 1);
            list.SetItemText(row, 0, number);
        }
    }
    m_bModified = 1;
}

void CAlarmOutConfig::OnOkButton()
{
    // Brings the typed screen number into m_nScreen, from which GetOutputs builds the TV-wall
    // target.
    UpdateData(TRUE);
    // The maps still hold the loaded or last confirmed values and are gathered afresh, otherwise
    // deleted rows would survive.
    m_mapCds.clear();
    m_mapTts.clear();
    m_mapSend.clear();
    for (const auto& [id, box] : m_mapCdsButton)
        if (m_mapCdsLoad.count(id) && box->GetCheck() == BST_CHECKED)
            m_mapCds[static_cast<int>(m_mapCds.size())] = id;
    for (int row = 0; row < m_listSend.GetItemCount(); ++row) {
        tagListRowValues values{};
        // A row whose values cannot be read is skipped; taking the key from the map's size keeps
        // the positions without gaps.
        if (!m_listSend.GetRowControlValues(row, values))
            continue;
        tagRelateSend entry;
        SetAnsiField(entry.ip, sizeof entry.ip, NarrowText(values.text[1]));
        // atoi turns an empty or non-numeric port into 0 and stops at the first other character,
        // so "80a" gives 80.
        entry.port = std::atoi(values.text[2]);
        SetAnsiField(entry.telephone, sizeof entry.telephone, NarrowText(values.text[3]));
        m_mapSend[static_cast<int>(m_mapSend.size())] = entry;
    }
    for (int row = 0; row < m_listTts.GetItemCount(); ++row) {
        tagListRowValues values{};
        if (!m_listTts.GetRowControlValues(row, values))
            continue;
        tagRelateTts entry;
        SetAnsiField(entry.ip, sizeof entry.ip, NarrowText(values.text[1]));
        entry.port = std::atoi(values.text[2]);
        entry.language = values.value[3];
        m_mapTts[static_cast<int>(m_mapTts.size())] = entry;
    }
    const int selected = m_comboVms.GetCurSel();
    // Without a selection m_nVmsAddress keeps its former value; this flag goes to MakeTvWallTarget
    // along with it to tell the two cases apart.
    m_bVmsChosen = selected >= 0;
    if (m_bVmsChosen)
        m_nVmsAddress = ParseIpv4(m_sessions[m_comboVms.GetItemData(selected)].address);
    if (CWnd* parent = m_pParentWnd)
        parent->SendMessage(WM_RELATE_PAGE_CONFIRMED, 0, 0);
    EndDialog(IDOK);
}

void CAlarmOutConfig::GetOutputs(std::vector<int32_t>& cds, std::vector<tagRelateTts>& tts,
                                 std::vector<tagRelateSend>& send, std::vector<tagRelateTvWall>& tvwall,
                                 int& ruleId) const
{
    // Whatever the caller's vectors held is dropped, so they can be reused between calls.
    cds.clear();
    tts.clear();
    send.clear();
    tvwall.clear();
    for (const auto& [position, id] : m_mapCds)
        cds.push_back(id);
    for (const auto& [position, entry] : m_mapTts)
        tts.push_back(entry);
    for (const auto& [position, entry] : m_mapSend)
        send.push_back(entry);
    // At most one target is added, and the list stays empty when MakeTvWallTarget yields none.
    if (const auto target = MakeTvWallTarget(m_bVmsChosen, m_nVmsAddress, m_nScreen))
        tvwall.push_back(*target);
    ruleId = m_nRuleId;
}

int CAlarmOutConfig::IsCdsChanged() const
{
    for (const auto& [id, box] : m_mapCdsButton) {
        // Compares with the state at loading, so ticking a box and clearing it again counts as no
        // change. OnOkButton does not renew that state; the next LoadRelation does.
        auto it = m_mapCdsLoad.find(id);
        if (it != m_mapCdsLoad.end() && (box->GetCheck() == BST_CHECKED ? 1 : 0) != it->second)
            return 1;
    }
    return 0;
}

void CAlarmOutConfig::OnCancelButton()
{
    // The maps are left alone, so GetOutputs still returns what was loaded or last confirmed, not
    // the abandoned edits.
    m_bModified = 0;
    m_bLoaded = 0;
    EndDialog(IDCANCEL);
}

// While the VMS tab shows, the live view refills the VMS list when its
// TV-wall list changes.
void CAlarmOutConfig::FollowTvWallList(bool follow)
{
    // Only a change of state is passed on; switching between the two list tabs sends nothing.
    if (follow == m_bFollowingTvWalls)
        return;
    m_bFollowingTvWalls = follow;
    constexpr int kListViewerOutputPage = 3;
    CCommonData* context = CCommonData::PeekInstance();
    // A missing context, a missing window or one without the interface all end in null, and
    // nothing is registered. -1 withdraws this page as the viewer.
    if (auto* source = context ? dynamic_cast<ITvWallListSource*>(context->GetWindow(SLOT_MANAGE)) : nullptr)
        source->SetTvWallListViewer(follow ? kListViewerOutputPage : -1);
}

void CAlarmOutConfig::OnClose()
{
    // Closing only hides the window, so the following has to be ended here or the hidden page
    // would stay registered as the list's viewer.
    FollowTvWallList(false);
    m_tvWnd.ResetSelectedWall();
    ShowWindow(SW_HIDE);
}

int CAlarmOutConfig::IsTvWallChanged() const
{
    // Before OnInitDialog has created the wall view there can be no changed link, hence 0.
    return m_tvWnd.GetSafeHwnd() ? m_tvWnd.IsLinkChanged() : 0;
}

void CAlarmOutConfig::ClearTvWallLinks()
{
    if (m_tvWnd.GetSafeHwnd())
        m_tvWnd.ClearLinks();
}
