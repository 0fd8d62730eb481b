/*
 * Edits the presets of the panel's current channel: button and list handlers check the input, and
 * Request passes the change to the panel and then brings the dialog's list into line. UpdateData
 * loads m_nNumber and m_strName, Request sends them, and the result handlers use them for the row
 * before emptying them. The read-only style of the number field tells OnSet whether a picked row
 * is being renamed or a typed number stored. For an overwrite or rename, m_nPendingKind and
 * m_nPendingRow must be set before Request runs, because OnPresetReplaced finds its row through
 * them.
 */
#include "liveview/SetPreset.h"

#include "core/language/InitLanguage.h"
#include "liveview/PTZControlDlg.h"
#include "liveview/SetPresetRules.h"
#include "platform/win/CodePage.h"
#include "platform/win/DataExchange.h"
#include "toolkit/ColumnFit.h"

#include <vector>

IMPLEMENT_DYNAMIC(CSetPreset, CDialog)

BEGIN_MESSAGE_MAP(CSetPreset, CDialog)
    ON_BN_CLICKED(IDC_PRESET_SET, &CSetPreset::OnSet)
    ON_BN_CLICKED(IDC_PRESET_DELETE, &CSetPreset::OnDelete)
    ON_NOTIFY(NM_CLICK, IDC_PRESET_LIST, &CSetPreset::OnListClick)
END_MESSAGE_MAP()

CSetPreset::CSetPreset(CPTZControlDlg* panel) : CDialog(IDD, panel), m_pPanel(panel) {}

void CSetPreset::DoDataExchange(CDataExchange* pDX)
{
    // The controls are bound before any text is moved. The length check directly follows the
    // transfer of the name, since a DDV check applies to the field exchanged just before it.
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PRESET_NAME, m_editName);
    DDX_Control(pDX, IDC_PRESET_NUMBER, m_editNumber);
    DDX_Control(pDX, IDC_PRESET_LIST, m_list);
    DDX_Text(pDX, IDC_PRESET_NUMBER, m_nNumber);
    DDX_Text(pDX, IDC_PRESET_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, kMaxPresetNameChars);
}

BOOL CSetPreset::OnInitDialog()
{
    // The base call runs DoDataExchange, so m_list and both edits are usable only after it. It
    // also writes the initial 0 into the number field, which is why both fields are emptied at the
    // end.
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    m_list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_ONECLICKACTIVATE
                            | LVS_EX_FLATSB);
    m_list.InsertColumn(0, LangText(L"No."), LVCFMT_CENTER, 40);
    m_list.InsertColumn(1, LangText(L"Name"), LVCFMT_CENTER, 160);
    FitColumnsToHeadings(m_list);
    m_editNumber.SetWindowText(L"");
    m_editName.SetWindowText(L"");
    return TRUE;
}

void CSetPreset::Warn(const CString& key)
{
    MessageBox(LangText(key), LangText(L"System Prompt"), MB_ICONEXCLAMATION);
}

void CSetPreset::EnableButtons(bool enable)
{
    for (UINT id : {IDC_PRESET_SET, IDC_PRESET_DELETE})
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(enable ? TRUE : FALSE);
}

void CSetPreset::ClearSelectionMark()
{
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        m_list.SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

// The style serves as the mode flag: OnListClick sets it when a row is picked, and a click beside
// the rows, PrepareToShow, a completed OnSet and a deletion take it off.
bool CSetPreset::IsNumberReadOnly() const
{
    return (m_editNumber.GetStyle() & ES_READONLY) != 0;
}

void CSetPreset::PrepareToShow()
{
    m_editNumber.SetWindowText(L"");
    m_editName.SetWindowText(L"");
    m_editNumber.SetReadOnly(FALSE);
    ClearSelectionMark();
    // An editor already on screen keeps the present state of its buttons, so showing it again does
    // not undo the lock Request puts on them.
    if (!IsWindowVisible())
        EnableButtons(true);
}

// Takes the checks from plain text to channel state, and returns at the first that fails. These
// early returns leave the number field's read-only state alone, so a rename that was refused can
// be corrected and sent again.
void CSetPreset::OnSet()
{
    CString numberText;
    CString nameText;
    m_editNumber.GetWindowText(numberText);
    m_editName.GetWindowText(nameText);
    // The raw text is judged before UpdateData, so the conversion to int meets only digits reading
    // 1 to 128 and the operator gets this editor's own message.
    if (const CString error = PresetNumberError(numberText); !error.IsEmpty()) {
        Warn(error);
        return;
    }
    if (const CString error = PresetNameError(nameText); !error.IsEmpty()) {
        Warn(error);
        if (!nameText.IsEmpty())
            m_editName.SetWindowText(L"");
        return;
    }
    if (!UpdateData(TRUE)) {
        m_editNumber.SetWindowText(L"");
        return;
    }
    m_strName = m_strName.Left(kMaxPresetNameChars);
    tagChannelKey target;
    if (!m_pPanel->GetCurrentTarget(&target))
        return;
    if (m_pPanel->IsTourRunning(target)) {
        Warn(L"One cruise of this camera is running now,can not set preset point!");
        return;
    }
    if (m_nNumber <= 0 || m_strName.IsEmpty()) {
        Warn(L"Please input the No. and Name completely!");
        return;
    }
    // A locked number means the row was picked from the list: the number stays and only the name
    // can differ, so no duplicate search or question is needed.
    if (IsNumberReadOnly()) {
        m_nPendingKind = 1;
        m_nPendingRow = m_list.GetSelectionMark();
        RequestCover();
    } else {
        // Looks for the typed number by value, not by text, so 007 finds the row showing 7. The
        // loop ends at the first match.
        int found = -1;
        for (int row = 0; row < m_list.GetItemCount() && found < 0; ++row)
            if (LeadingPresetNumber(m_list.GetItemText(row, 0)) == m_nNumber)
                found = row;
        if (found < 0) {
            RequestSet();
        } else if (MessageBox(LangText(L"This preset point has already been existed, do you want to cover it?"),
                              LangText(L"System Prompt"), MB_YESNO | MB_ICONQUESTION)
                   == IDYES) {
            // Kind and row go in before the request, because Request calls OnPresetReplaced before
            // it returns.
            m_nPendingKind = 2;
            m_nPendingRow = found;
            RequestCover();
        } else {
            // Declining the overwrite empties the number alone; the name stays for another try
            // under a free number.
            m_editNumber.SetWindowText(L"");
        }
    }
    m_editNumber.SetReadOnly(FALSE);
    ClearSelectionMark();
}

void CSetPreset::OnDelete()
{
    tagChannelKey target;
    if (!m_pPanel->GetCurrentTarget(&target))
        return;
    // The mark is the row OnPresetDeleted later removes, so a deletion without one stops here.
    if (m_list.GetSelectionMark() < 0) {
        Warn(L"Please select an item!");
        return;
    }
    UpdateData(TRUE);
    m_strName = m_strName.Left(kMaxPresetNameChars);
    RequestDelete();
}

void CSetPreset::OnListClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const int row = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem;
    // A click outside the rows arrives as item -1 and returns the editor to entering a new number.
    if (row < 0) {
        ClearSelectionMark();
        m_editNumber.SetReadOnly(FALSE);
        return;
    }
    m_list.SetItemState(row, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    m_editNumber.SetWindowText(m_list.GetItemText(row, 0));
    m_editName.SetWindowText(m_list.GetItemText(row, 1));
    // Locking the number turns the next OnSet into a rename of this row.
    m_editNumber.SetReadOnly(TRUE);
}

// Number 0 stands for no input, the value the result handlers leave behind; both outputs are then
// untouched.
bool CSetPreset::GetInput(int* number, CString* name)
{
    if (m_nNumber == 0)
        return false;
    *number = m_nNumber;
    *name = m_strName.Left(kMaxPresetNameChars);
    return true;
}

// Runs one change from start to end: buttons off, pending operation announced to the panel, change
// applied, list updated. Each way out sets the panel's pending operation back to 0 and enables the
// buttons again, directly or through a result handler; a new exit must do both.
void CSetPreset::Request(int pending, int operation)
{
    EnableButtons(false);
    m_pPanel->SetPendingPresetOperation(pending);
    tagChannelKey target;
    if (!m_pPanel->GetCurrentTarget(&target)) {
        EnableButtons(true);
        m_pPanel->SetPendingPresetOperation(0);
        return;
    }
    int number = 0;
    CString name;
    if (!GetInput(&number, &name)) {
        OnOperationFailed();
        m_pPanel->SetPendingPresetOperation(0);
        return;
    }
    if (!m_pPanel->ApplyPresetChange(target, operation, number, kavo::ToNarrow(name.GetString()))) {
        OnOperationFailed();
    } else {
        // The handler is chosen by pending, not by operation, since a new preset and an overwrite
        // are both sent as operation 2.
        m_pPanel->FillPresetCombo();
        if (pending == 1)
            OnPresetAdded();
        else if (pending == 2)
            OnPresetReplaced();
        else
            OnPresetDeleted();
    }
    m_pPanel->SetPendingPresetOperation(0);
}

// Appends first and sorts afterwards: with rows 1 and 5, a new 3 gives 1, 5, 3 and then 1, 3, 5.
// The members are emptied last because AppendRow reads them.
void CSetPreset::OnPresetAdded()
{
    AppendRow(m_nNumber, m_strName);
    ClearSelectionMark();
    SortByNumber();
    m_editNumber.SetWindowText(L"");
    m_editName.SetWindowText(L"");
    m_nNumber = 0;
    m_strName.Empty();
    EnableButtons(true);
}

void CSetPreset::OnPresetReplaced()
{
    // The bounds test keeps a row index that does not fit the list from being written.
    if ((m_nPendingKind == 1 || m_nPendingKind == 2) && m_nPendingRow >= 0 && m_nPendingRow < m_list.GetItemCount()) {
        CString number;
        number.Format(L"%d", m_nNumber);
        m_list.SetItemText(m_nPendingRow, 0, number);
        m_list.SetItemText(m_nPendingRow, 1, m_strName);
    }
    ClearSelectionMark();
    m_editNumber.SetWindowText(L"");
    m_editName.SetWindowText(L"");
    EnableButtons(true);
    m_nPendingKind = 1;
    // Row -1 is what marks nothing as pending; the test above fails on it whatever the kind says.
    m_nPendingRow = -1;
    m_nNumber = 0;
    m_strName.Empty();
}

void CSetPreset::OnPresetDeleted()
{
    const int row = m_list.GetSelectionMark();
    if (row >= 0 && row < m_list.GetItemCount())
        m_list.DeleteItem(row);
    ClearSelectionMark();
    m_editNumber.SetWindowText(L"");
    m_editName.SetWindowText(L"");
    m_nNumber = 0;
    m_strName.Empty();
    // The picked row is gone, so the number may be typed again.
    m_editNumber.SetReadOnly(FALSE);
    EnableButtons(true);
}

// Leaves the rows and the text in both fields as they are and drops only the members and the
// pending row; the next UpdateData reads the fields afresh.
void CSetPreset::OnOperationFailed()
{
    Warn(L"Preset Operate Failed!");
    if (m_nPendingRow >= 0) {
        m_nPendingKind = 0;
        m_nPendingRow = -1;
    }
    m_strName.Empty();
    m_nNumber = 0;
    ClearSelectionMark();
    EnableButtons(true);
}

void CSetPreset::ClearList()
{
    // Without a list window there are no rows to remove, so a call before the dialog is created
    // does nothing.
    if (m_list.GetSafeHwnd())
        m_list.DeleteAllItems();
}

void CSetPreset::AppendRow(int number, const CString& name)
{
    CString text;
    text.Format(L"%d", number);
    const int row = m_list.InsertItem(m_list.GetItemCount(), text);
    m_list.SetItemText(row, 1, name);
}

// Rewrites the texts in place instead of moving rows. Numbers 5, 1, 3 give the order 1, 2, 0, so
// row 0 receives old row 1. Selection states stay at their positions and do not follow the text,
// which is why OnPresetAdded clears them first.
void CSetPreset::SortByNumber()
{
    std::vector<CString> numbers;
    std::vector<CString> names;
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        numbers.push_back(m_list.GetItemText(row, 0));
        names.push_back(m_list.GetItemText(row, 1));
    }
    const std::vector<int> order = PresetRowOrder(numbers);
    for (std::size_t row = 0; row < order.size(); ++row) {
        m_list.SetItemText(static_cast<int>(row), 0, numbers[order[row]]);
        m_list.SetItemText(static_cast<int>(row), 1, names[order[row]]);
    }
    m_list.Invalidate();
}
