/*
 * Runs the cruise editor, which switches between viewing cruises and editing one. While editing,
 * the name box and the point rows are only a draft; the channel's configuration changes when
 * OnSave or OnDelete runs. Those set m_nPending, lock the buttons and call Store, which ends in
 * RefreshLists on success or OnCruiseResult on failure, and both of these read m_nPending to know
 * what to finish or undo. A modify or delete is undone from an XML backup, an add by deleting the
 * new cruise.
 */
#include "liveview/CuriseDlg.h"

#include "core/language/InitLanguage.h"
#include "liveview/CruiseConfig.h"
#include "liveview/CruiseEditRules.h"
#include "liveview/PTZControlDlg.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/win/CodePage.h"
#include "toolkit/ColumnFit.h"
#include "toolkit/ListCtrlMap.h"

#include <array>
#include <cwchar>
#include <vector>

namespace {

// Seconds given to each newly added point; it lies within the range set for the stay editor.
constexpr int kDefaultStay = 5;
// The buttons locked while a change is being stored; Exit is not among them.
constexpr UINT kNineButtons[] = {IDC_CRUISE_NEW,  IDC_CRUISE_MODIFY, IDC_CRUISE_DELETE,
                                 IDC_CRUISE_SAVE, IDC_CRUISE_CANCEL, IDC_CRUISE_ADD,
                                 IDC_CRUISE_REMOVE, IDC_CRUISE_UP,   IDC_CRUISE_DOWN};
constexpr UINT kEditButtons[] = {IDC_CRUISE_SAVE,   IDC_CRUISE_CANCEL, IDC_CRUISE_ADD,
                                 IDC_CRUISE_REMOVE, IDC_CRUISE_UP,     IDC_CRUISE_DOWN};

// Stops at the first character that is no digit, so the "12  " that AppendPoint writes reads back
// as 12; text without a number gives 0.
int LeadingNumber(const CString& text)
{
    return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
}

// A name as the configuration keeps it: code-page bytes cut to 31.
std::string AnsiName(const CString& name)
{
    std::string ansi = kavo::ToNarrow(name.GetString());
    ansi.resize(kavo::CutLength(ansi, CCruise::kNameBytes - 1));
    return ansi;
}

} // namespace

IMPLEMENT_DYNAMIC(CCuriseDlg, CDialog)

BEGIN_MESSAGE_MAP(CCuriseDlg, CDialog)
    ON_WM_CLOSE()
    ON_BN_CLICKED(IDC_CRUISE_NEW, &CCuriseDlg::OnNew)
    ON_BN_CLICKED(IDC_CRUISE_MODIFY, &CCuriseDlg::OnModify)
    ON_BN_CLICKED(IDC_CRUISE_DELETE, &CCuriseDlg::OnDelete)
    ON_BN_CLICKED(IDC_CRUISE_SAVE, &CCuriseDlg::OnSave)
    ON_BN_CLICKED(IDC_CRUISE_CANCEL, &CCuriseDlg::OnCancelEdit)
    ON_BN_CLICKED(IDC_CRUISE_EXIT, &CCuriseDlg::OnExit)
    ON_BN_CLICKED(IDC_CRUISE_ADD, &CCuriseDlg::OnAddPoints)
    ON_BN_CLICKED(IDC_CRUISE_REMOVE, &CCuriseDlg::OnRemovePoints)
    ON_BN_CLICKED(IDC_CRUISE_UP, &CCuriseDlg::OnMoveUp)
    ON_BN_CLICKED(IDC_CRUISE_DOWN, &CCuriseDlg::OnMoveDown)
    ON_CBN_SELCHANGE(IDC_CRUISE_NAME, &CCuriseDlg::OnSelectCruise)
    ON_NOTIFY(NM_DBLCLK, IDC_CRUISE_POINTS, &CCuriseDlg::OnPointsDblClk)
END_MESSAGE_MAP()

CCuriseDlg::CCuriseDlg(CPTZControlDlg* panel) : CDialog(IDD, panel), m_pPanel(panel) {}

// A backup can still be held if the dialog goes away before a store has ended.
CCuriseDlg::~CCuriseDlg()
{
    ReleaseBackup();
}

BOOL CCuriseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The members must be attached to their controls before the column, limit and mode calls below
    // can use them.
    m_listPresets.SubclassDlgItem(IDC_CRUISE_PRESETS, this);
    m_listPoints.SubclassDlgItem(IDC_CRUISE_POINTS, this);
    m_cbxCruise.SubclassDlgItem(IDC_CRUISE_NAME, this);
    m_editName.SubclassDlgItem(IDC_CRUISE_NAME_EDIT, this);
    CInitLanguage::GetInstance()->TranslateWindow(this);
    for (CListCtrl* list : {&m_listPresets, &m_listPoints})
        list->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_listPresets.InsertColumn(0, LangText(L"NO."), LVCFMT_CENTER, 50);
    m_listPresets.InsertColumn(1, LangText(L"Name"), LVCFMT_CENTER, 80);
    m_listPoints.InsertColumn(0, LangText(L"NO."), LVCFMT_CENTER, 50);
    m_listPoints.InsertColumn(1, LangText(L"Name"), LVCFMT_CENTER, 80);
    m_listPoints.InsertColumn(2, LangText(L"StayTime(s)"), LVCFMT_CENTER, 80);
    FitColumnsToHeadings(m_listPresets);
    FitColumnsToHeadings(m_listPoints);
    m_editStay.m_nMin = kMinCruiseStay;
    m_editStay.m_nMax = kMaxCruiseStay;
    // Counts characters, not bytes: in a double-byte code page 15 characters take at most 30
    // bytes, within the 31 a cruise name can hold.
    m_editName.LimitText(kMaxCruiseNameChars);
    EnterViewMode();
    return TRUE;
}

// Enter and Esc in the dialog itself neither close it nor press a button.
BOOL CCuriseDlg::PreTranslateMessage(MSG* pMsg)
{
    // The stay editor is exempt so that it receives Enter and Esc itself; elsewhere TRUE swallows
    // the key before the dialog handles it.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)
        && !(m_editStay.GetSafeHwnd() && pMsg->hwnd == m_editStay.GetSafeHwnd()))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CCuriseDlg::Warn(const CString& key)
{
    MessageBox(LangText(key), LangText(L"System Prompt"), MB_ICONEXCLAMATION);
}

bool CCuriseDlg::Ask(const CString& key)
{
    return MessageBox(LangText(key), LangText(L"System Prompt"), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CCuriseDlg::EnableNine(bool enable)
{
    for (UINT id : kNineButtons)
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(enable ? TRUE : FALSE);
}

// Changes only the controls. Callers set m_nPending and choose the cruise to show themselves.
void CCuriseDlg::EnterViewMode()
{
    for (UINT id : {IDC_CRUISE_NEW, IDC_CRUISE_MODIFY, IDC_CRUISE_DELETE})
        GetDlgItem(id)->EnableWindow(TRUE);
    for (UINT id : kEditButtons)
        GetDlgItem(id)->ShowWindow(SW_HIDE);
    m_cbxCruise.ShowWindow(SW_SHOW);
    m_cbxCruise.EnableWindow(TRUE);
    m_editName.ShowWindow(SW_HIDE);
    m_editName.EnableWindow(FALSE);
}

void CCuriseDlg::EnterEditMode()
{
    for (UINT id : {IDC_CRUISE_NEW, IDC_CRUISE_MODIFY, IDC_CRUISE_DELETE})
        GetDlgItem(id)->EnableWindow(FALSE);
    for (UINT id : kEditButtons) {
        GetDlgItem(id)->ShowWindow(SW_SHOW);
        // EnableNine(false) may have left these disabled, so showing them is not enough.
        GetDlgItem(id)->EnableWindow(TRUE);
    }
    m_cbxCruise.ShowWindow(SW_HIDE);
    m_editName.ShowWindow(SW_SHOW);
    m_editName.EnableWindow(TRUE);
    m_editName.SetFocus();
}

// Gives -1 without a current channel. As m_nShownId is also -1 when no cruise is shown, callers
// check m_nShownId >= 0 before comparing, or "nothing" would count as running.
int CCuriseDlg::RunningCruiseId()
{
    const std::optional<tagChannelKey> key = m_pPanel->GetCurrentChannelKey();
    return key ? m_pPanel->GetRunningCruiseId(*key) : -1;
}

// Looks the name up in its stored byte form and gives -1 when there is no configuration or no such
// cruise.
int CCuriseDlg::GetCruiseIdByText(const CString& name)
{
    CCruiseConfig* config = m_pPanel->GetCurrentCruiseConfig();
    const std::string ansi = AnsiName(name);
    return config && config->HasCruiseName(ansi.c_str()) ? config->GetCruiseIdByName(ansi.c_str()) : -1;
}

CString CCuriseDlg::NameText()
{
    CString text;
    m_editName.GetWindowText(text);
    return text;
}

// Keeps the names in order of id, which is stored as item data: with 1 and 3 present, id 2 goes to
// position 1. An equal id goes behind the existing one.
void CCuriseDlg::InsertCruiseName(int id, const CString& name)
{
    int at = 0;
    while (at < m_cbxCruise.GetCount() && static_cast<int>(m_cbxCruise.GetItemData(at)) <= id)
        ++at;
    const int item = m_cbxCruise.InsertString(at, name);
    m_cbxCruise.SetItemData(item, static_cast<DWORD_PTR>(id));
}

void CCuriseDlg::FillCruiseList()
{
    m_cbxCruise.ResetContent();
    CCruiseConfig* config = m_pPanel->GetCurrentCruiseConfig();
    if (!config)
        return;
    // The walk uses the configuration's own cursor, so the loop body must not start another one.
    // The list comes out by id, whatever the order in the configuration.
    for (CCruise* cruise = config->FirstCruise(); cruise; cruise = config->NextCruise())
        InsertCruiseName(cruise->GetId(), CString(kavo::ToWide(cruise->GetName()).c_str()));
}

void CCuriseDlg::FillPresetList()
{
    m_listPresets.DeleteAllItems();
    for (const auto& [number, record] : m_pPanel->GetPresets().presets) {
        CString text;
        // OnAddPoints later reads the preset number back from this text, so the column must begin
        // with it.
        text.Format(L"%d", number);
        const int row = m_listPresets.InsertItem(m_listPresets.GetItemCount(), text);
        m_listPresets.SetItemText(row, 1, CString(kavo::ToWide(record.name).c_str()));
    }
}

// May be called repeatedly, as an existing editor is kept. OnExit destroys the editor window, so
// it has to be attached again before stays can be edited after that. Column 2 is the stay time.
void CCuriseDlg::AttachStayEditor()
{
    if (m_editStay.GetSafeHwnd())
        return;
    m_editStay.AttachToList(this, &m_listPoints);
    m_editStay.m_map.Register(&m_listPoints, 2, &m_editStay);
}

void CCuriseDlg::ShowFirstCruise()
{
    if (m_cbxCruise.GetCount() == 0) {
        m_cbxCruise.SetCurSel(-1);
        m_listPoints.DeleteAllItems();
        m_nShownId = -1;
        return;
    }
    // SetCurSel sends no selection message, so OnSelectCruise does not run and the points must be
    // filled in here.
    m_cbxCruise.SetCurSel(0);
    ShowCruise(0);
}

void CCuriseDlg::OnSelectCruise()
{
    const int item = m_cbxCruise.GetCurSel();
    if (item >= 0)
        ShowCruise(item);
}

// A point whose preset the channel lacks is dropped from the configuration
// (the stored file keeps it until the next store); a running cruise keeps its
// points and the point is only left out of the list.
void CCuriseDlg::ShowCruise(int item)
{
    m_cbxCruise.GetLBText(item, m_strName);
    // Kept apart from m_strName, which OnSave overwrites with the new text; RefreshLists needs the
    // old name to find the item.
    m_strShownName = m_strName;
    m_listPoints.DeleteAllItems();
    m_nShownId = GetCruiseIdByText(m_strName);
    CCruiseConfig* config = m_pPanel->GetCurrentCruiseConfig();
    CCruise* cruise = config ? config->FindCruiseById(m_nShownId) : nullptr;
    if (!cruise)
        return;
    const bool running = RunningCruiseId() == m_nShownId;
    const auto& presets = m_pPanel->GetPresets().presets;
    // Ids are collected and deleted after the walk. DeletePoint on the current point would set the
    // cursor to end(), NextPoint would give null, and the points behind it would never be listed.
    std::vector<int> lost;
    for (tagCruisePoint* point = cruise->FirstPoint(); point; point = cruise->NextPoint()) {
        if (const auto it = presets.find(point->code); it != presets.end())
            AppendPoint(point->code, CString(kavo::ToWide(it->second.name).c_str()), point->stay);
        else if (!running)
            lost.push_back(point->pointId);
    }
    for (const int pointId : lost)
        cruise->DeletePoint(pointId);
}

void CCuriseDlg::AppendPoint(int code, const CString& name, int stay)
{
    CString number;
    number.Format(L"%d  ", code);
    CString seconds;
    seconds.Format(L"%d", stay);
    const int row = m_listPoints.InsertItem(m_listPoints.GetItemCount(), number);
    m_listPoints.SetItemText(row, 1, name);
    m_listPoints.SetItemText(row, 2, seconds);
}

// Opens an empty draft under a reserved number. The number survives a cancelled or failed edit and
// is offered again; only when it is negative is a new one searched.
void CCuriseDlg::OnNew()
{
    // A number of 129 means that no free one was found. It stays reserved until a deletion in
    // RefreshLists lowers it.
    if (m_nReservedId > kMaxCruiseId) {
        Warn(L"MAX Curise Number");
        return;
    }
    m_listPoints.DeleteAllItems();
    EnterEditMode();
    const CString base = LangText(L"NewCurise");
    if (m_nReservedId < 0) {
        CCruiseConfig* config = m_pPanel->GetCurrentCruiseConfig();
        if (!config)
            return;
        m_nReservedId = OfferCruiseId(*config, AnsiName(base));
    }
    CString name;
    name.Format(L"%s%d", base.GetString(), m_nReservedId);
    m_editName.SetWindowText(name);
    m_editName.SetSel(0, -1);
    m_nPending = kAdd;
}

// Puts the shown name into the edit box and leaves the point rows as they are, so the draft starts
// from the cruise on display.
void CCuriseDlg::OnModify()
{
    if (m_cbxCruise.GetCurSel() < 0)
        return;
    if (m_nShownId >= 0 && RunningCruiseId() == m_nShownId) {
        Warn(L"This cruise is running now,can not be modified!");
        return;
    }
    m_editName.SetWindowText(m_strShownName);
    m_editName.SetSel(0, -1);
    m_nPending = kModify;
    EnterEditMode();
}

void CCuriseDlg::OnDelete()
{
    if (m_cbxCruise.GetCurSel() < 0) {
        Warn(L"Please select an item!");
        return;
    }
    if (m_nShownId >= 0 && RunningCruiseId() == m_nShownId) {
        Warn(L"This cruise is running now,can not be deleted!");
        return;
    }
    if (!Ask(L"Do you really want to delete this cruise?"))
        return;
    CCruiseConfig* config = m_pPanel->GetCurrentCruiseConfig();
    // Taken before the cruise is removed, since a failed store restores from it; without a backup
    // nothing is deleted.
    if (!config || !TakeBackup(*config))
        return;
    // RefreshLists compares this id with the reserved number once the deletion is stored.
    m_nDeletedId = m_nShownId;
    config->DeleteCruise(m_nShownId);
    // Must be set before Store, which may finish the whole operation before it returns.
    m_nPending = kDelete;
    EnableNine(false);
    Store();
}

// Turns the draft rows into points in row order. Ids count on from the cruise's last number: if
// that was 3 before ClearPoints, two rows become points 4 and 5.
void CCuriseDlg::AddPointsFromRows(CCruiseConfig& config, int id)
{
    CCruise* cruise = config.FindCruiseById(id);
    if (!cruise)
        return;
    for (int row = 0; row < m_listPoints.GetItemCount(); ++row)
        cruise->AddPoint(LeadingNumber(m_listPoints.GetItemText(row, 0)),
                         LeadingNumber(m_listPoints.GetItemText(row, 2)));
}

void CCuriseDlg::OnSave()
{
    if (m_nPending != kAdd && m_nPending != kModify)
        return;
    const CString text = NameText();
    // The limit on the edit box applies to typing, not to SetWindowText, so a long translated
    // default name can still exceed it.
    if (text.GetLength() > kMaxCruiseNameChars) {
        CString message = LangText(L"Please enter no more than %1 characters.");
        message.Replace(L"%1", L"15");
        Warn(message);
        return;
    }
    m_strName = text;
    // OnNew can open the editor with 129 when all numbers are taken, and that draft is stopped
    // here.
    if (m_nPending == kAdd && (m_nReservedId < 1 || m_nReservedId > kMaxCruiseId)) {
        Warn(L"Please enter an integer between 1 and 128!");
        return;
    }
    if (m_strName.IsEmpty()) {
        Warn(L"Please input the tour Name!");
        return;
    }
    CCruiseConfig* config = nullptr;
    if (m_nPending == kAdd) {
        config = m_pPanel->GetCurrentCruiseConfig();
        if (!config)
            return;
        const std::string ansi = AnsiName(m_strName);
        if (config->HasCruiseId(m_nReservedId) || config->HasCruiseName(ansi.c_str())) {
            Warn(L"This cruise has already existed!");
            // The focus moves to the name only when the name is the clash; another name would not
            // free a number that is in use.
            if (!config->HasCruiseId(m_nReservedId))
                m_editName.SetFocus();
            return;
        }
        if (!config->AddCruise(ansi.c_str(), m_nReservedId)) {
            Warn(L"Add this Cruise failed!");
            return;
        }
        AddPointsFromRows(*config, m_nReservedId);
    } else {
        if (m_nShownId >= 0 && RunningCruiseId() == m_nShownId) {
            Warn(L"This cruise is running now,can not be modified!");
            return;
        }
        config = m_pPanel->GetCurrentCruiseConfig();
        if (!config)
            return;
        CCruise* cruise = config->FindCruiseById(m_nShownId);
        if (!cruise) {
            Warn(L"Failed to save this cruise!");
            return;
        }
        // Must come before the first change to the cruise. Saving the XML leaves the list as it
        // is, so the cruise pointer found above stays valid.
        if (!TakeBackup(*config))
            return;
        cruise->SetName(AnsiName(m_strName).c_str());
        // The draft rows are the complete new content, so the old points go first; otherwise the
        // rows would be appended to them.
        cruise->ClearPoints();
        AddPointsFromRows(*config, m_nShownId);
    }
    EnableNine(false);
    Store();
}

// Keeps the configuration as XML text in a block of the size SaveXml expects. An older backup is
// released first, so one at most is held, and on failure none is.
bool CCuriseDlg::TakeBackup(CCruiseConfig& config)
{
    ReleaseBackup();
    m_pBackup = static_cast<char*>(NewMemory(static_cast<int>(CCruiseConfig::kXmlBufferSize)));
    if (!m_pBackup)
        return false;
    // SaveXml adds to this value, so it starts at 0; the result itself is not needed, as the text
    // ends with a zero.
    int length = 0;
    if (config.SaveXml(m_pBackup, length) != CCruiseConfig::kOk) {
        ReleaseBackup();
        return false;
    }
    return true;
}

void CCuriseDlg::ReleaseBackup()
{
    // The block comes from NewMemory and must go back through DeleteMemory. Clearing the pointer
    // makes a second call do nothing.
    if (m_pBackup)
        DeleteMemory(m_pBackup);
    m_pBackup = nullptr;
}

// Both branches leave the dialog in view mode with nothing pending, so callers have no work after
// it.
void CCuriseDlg::Store()
{
    if (m_pPanel->SaveCruiseFile())
        RefreshLists();
    else
        OnCruiseResult();
}

// Finishes a stored change by adjusting the name list for the pending operation, then returns to
// view mode. The backup goes first, since there is nothing left to undo.
void CCuriseDlg::RefreshLists()
{
    ReleaseBackup();
    if (m_nPending == kAdd) {
        InsertCruiseName(m_nReservedId, m_strName);
        // The number is now in use, so the next OnNew searches again.
        m_nReservedId = -1;
    } else if (m_nPending == kModify) {
        const int item = m_cbxCruise.FindStringExact(-1, m_strShownName);
        if (item >= 0) {
            // Deleting the item loses its id, so the id is read first and given to the renamed
            // item at the same position.
            const DWORD_PTR id = m_cbxCruise.GetItemData(item);
            m_cbxCruise.DeleteString(item);
            m_cbxCruise.SetItemData(m_cbxCruise.InsertString(item, m_strName), id);
        } else {
            InsertCruiseName(m_nShownId, m_strName);
        }
        m_strShownName.Empty();
    } else if (m_nPending == kDelete) {
        if (const int item = m_cbxCruise.GetCurSel(); item >= 0)
            m_cbxCruise.DeleteString(item);
        // A freed lower number is offered next: with 129 reserved and cruise 5 deleted, OnNew
        // offers 5. A reserved -1 stays as it is and leads to a fresh search.
        if (m_nDeletedId < m_nReservedId)
            m_nReservedId = m_nDeletedId;
        m_nDeletedId = -1;
    }
    m_pPanel->FillCruiseCombo();
    m_nPending = kNone;
    EnableNine(true);
    EnterViewMode();
    ShowFirstCruise();
}

// Undoes a change that could not be stored. The configuration is put back before the message
// appears, and the name list is then rebuilt from it.
void CCuriseDlg::OnCruiseResult()
{
    if (m_nPending == kModify || m_nPending == kDelete) {
        if (m_pBackup)
            m_pPanel->RestoreCurrentCruiseConfig(m_pBackup);
        ReleaseBackup();
        EnableNine(true);
        Warn(m_nPending == kModify ? L"Failed to modify this cruise!" : L"Failed to delete this cruise!");
        m_nDeletedId = -1;
    } else if (m_nPending == kAdd) {
        // An add has no backup; removing the cruise with the reserved number is enough. The number
        // stays reserved for the next try.
        if (CCruiseConfig* config = m_pPanel->GetCurrentCruiseConfig())
            config->DeleteCruise(m_nReservedId);
        EnableNine(true);
        Warn(L"Failed to save this cruise!");
    }
    m_nPending = kNone;
    FillCruiseList();
    EnterViewMode();
    ShowFirstCruise();
}

// One flag for each row, so its size matches the list, which ApplyRowMove depends on.
std::vector<bool> CCuriseDlg::SelectedPoints() const
{
    std::vector<bool> selected;
    for (int row = 0; row < m_listPoints.GetItemCount(); ++row)
        selected.push_back((m_listPoints.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0);
    return selected;
}

void CCuriseDlg::OnAddPoints()
{
    if (m_listPresets.GetSelectedCount() == 0) {
        Warn(L"Please select an item!");
        return;
    }
    int last = -1;
    for (int row = 0; row < m_listPresets.GetItemCount(); ++row) {
        if (!(m_listPresets.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
            continue;
        // The old selection is cleared so that only the row chosen below stays selected.
        m_listPresets.SetItemState(row, 0, LVIS_SELECTED);
        // No count limit: a cruise too long for its stored document fails
        // when it is stored, and the editor says so.
        AppendPoint(LeadingNumber(m_listPresets.GetItemText(row, 0)), m_listPresets.GetItemText(row, 1),
                    kDefaultStay);
        last = row;
    }
    if (m_listPoints.GetItemCount() > 0)
        m_listPoints.EnsureVisible(m_listPoints.GetItemCount() - 1, FALSE);
    if (last >= 0) {
        // Selects the row after the last one added, so repeated clicks go down the presets: adding
        // rows 0 and 3 of five selects row 4. On the last row the selection stays there.
        const int next = last + 1 < m_listPresets.GetItemCount() ? last + 1 : last;
        m_listPresets.SetItemState(next, LVIS_SELECTED, LVIS_SELECTED);
    }
}

void CCuriseDlg::OnRemovePoints()
{
    const std::vector<bool> selected = SelectedPoints();
    int topmost = -1;
    // From the bottom up, as each deletion shifts only the rows below it and the flags still fit
    // the rest.
    for (int row = static_cast<int>(selected.size()) - 1; row >= 0; --row)
        if (selected[row]) {
            m_listPoints.DeleteItem(row);
            topmost = row;
        }
    if (topmost < 0) {
        Warn(L"please select one channel to remove!");
        return;
    }
    const int count = m_listPoints.GetItemCount();
    if (count > 0)
        m_listPoints.SetItemState(topmost < count ? topmost : count - 1, LVIS_SELECTED, LVIS_SELECTED);
}

void CCuriseDlg::ApplyRowMove(const std::vector<int>& order, const std::vector<bool>& selected)
{
    // All texts are copied first because the loop below overwrites rows that later positions still
    // have to read from.
    std::vector<std::array<CString, 3>> rows;
    for (int row = 0; row < m_listPoints.GetItemCount(); ++row)
        rows.push_back({m_listPoints.GetItemText(row, 0), m_listPoints.GetItemText(row, 1),
                        m_listPoints.GetItemText(row, 2)});
    for (std::size_t row = 0; row < order.size(); ++row) {
        for (int column = 0; column < 3; ++column)
            m_listPoints.SetItemText(static_cast<int>(row), column, rows[order[row]][column]);
        m_listPoints.SetItemState(static_cast<int>(row), selected[row] ? LVIS_SELECTED : 0, LVIS_SELECTED);
        if (selected[row])
            m_listPoints.EnsureVisible(static_cast<int>(row), FALSE);
    }
}

void CCuriseDlg::OnMoveUp()
{
    const tagRowMove move = MoveRowsUp(SelectedPoints());
    ApplyRowMove(move.order, move.selected);
}

void CCuriseDlg::OnMoveDown()
{
    const tagRowMove move = MoveRowsDown(SelectedPoints());
    ApplyRowMove(move.order, move.selected);
}

void CCuriseDlg::OnPointsDblClk(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    // In view mode a double click does nothing, so stays can be changed only in a draft.
    if (m_nPending == kAdd || m_nPending == kModify)
        CListCtrlMap::OnListClick(&m_listPoints, &m_editStay, pNMHDR);
}

void CCuriseDlg::OnCancelEdit()
{
    if (!Ask(L"Are you sure to cancel this cruise edit?"))
        return;
    // The draft never reached the configuration, so showing a cruise from it again is enough. That
    // is the first cruise, not necessarily the one being edited.
    m_listPoints.DeleteAllItems();
    ShowFirstCruise();
    EnterViewMode();
    m_nPending = kNone;
}

// Only hides the dialog, so its lists and the reserved number remain for the next showing. An
// unfinished edit is dropped after a question, and answering no keeps the dialog open.
void CCuriseDlg::OnExit()
{
    if (m_nPending != kNone) {
        if (!Ask(L"Are you sure to cancel this cruise edit and exit?"))
            return;
        m_listPoints.DeleteAllItems();
        ShowFirstCruise();
        EnterViewMode();
        m_nPending = kNone;
    }
    // Leaves no editor window behind; its missing handle is what lets AttachStayEditor attach a
    // new one.
    if (m_editStay.GetSafeHwnd())
        m_editStay.DestroyWindow();
    ShowWindow(SW_HIDE);
}

// Takes the same path as the Exit button, including the question; the base class handler is not
// called.
void CCuriseDlg::OnClose()
{
    OnExit();
}
