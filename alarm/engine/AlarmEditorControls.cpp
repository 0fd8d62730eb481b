/*
 * Switches an editor dialog between viewing, where a combo picks the record, and editing, where a
 * name edit covers that combo. It holds references to the dialog's controls, so the dialog must
 * outlive it. The records stay with the caller, who gets only ids back.
 */
#include "alarm/engine/AlarmEditorControls.h"

#include "alarm/engine/AlarmDialogPrompts.h"

CAlarmEditorControls::CAlarmEditorControls(CWnd& dialog, CComboBox& combo, CEdit& name,
                                           const tagAlarmEditorIds& ids)
    : m_dialog(dialog), m_combo(combo), m_name(name), m_ids(ids)
{
}

void CAlarmEditorControls::Warn(LPCTSTR text) const
{
    WarnUser(m_dialog, text);
}

bool CAlarmEditorControls::Ask(LPCTSTR text) const
{
    return AskUser(m_dialog, text);
}

void CAlarmEditorControls::EnableButton(UINT id, bool enable) const
{
    EnableDlgControl(m_dialog, id, enable);
}

void CAlarmEditorControls::ShowControl(UINT id, bool show) const
{
    ShowDlgControl(m_dialog, id, show);
}

void CAlarmEditorControls::SetButtons(bool canCreate, bool canChange) const
{
    EnableButton(m_ids.create, canCreate);
    EnableButton(m_ids.modify, canChange);
    EnableButton(m_ids.remove, canChange);
}

void CAlarmEditorControls::ShowEditMode() const
{
    EnableButton(m_ids.addRows, true);
    EnableButton(m_ids.removeRows, true);
    ShowControl(m_ids.save, true);
    ShowControl(m_ids.cancel, true);
    CRect place;
    // The combo's rectangle comes in screen coordinates, while MoveWindow on a child expects those
    // of the parent's client area, hence the conversion.
    m_combo.GetWindowRect(&place);
    m_dialog.ScreenToClient(&place);
    CString text;
    m_combo.GetWindowText(text);
    m_name.MoveWindow(place.left, place.top, place.Width(), place.Height());
    m_name.SetWindowText(text);
    m_name.ShowWindow(SW_SHOW);
    // Focus moves before the combo is hidden, so it does not stay on an invisible window; the
    // whole name is then selected and typing replaces it.
    m_name.SetFocus();
    m_name.SetSel(0, -1);
    m_combo.ShowWindow(SW_HIDE);
}

void CAlarmEditorControls::ShowViewMode() const
{
    EnableButton(m_ids.addRows, false);
    EnableButton(m_ids.removeRows, false);
    ShowControl(m_ids.save, false);
    ShowControl(m_ids.cancel, false);
    m_combo.ShowWindow(SW_SHOW);
    m_combo.SetFocus();
    m_name.ShowWindow(SW_HIDE);
}

void CAlarmEditorControls::RenameSelected(const std::wstring& name, int id) const
{
    const int index = m_combo.GetCurSel();
    if (index < 0)
        return;
    // A combo entry's text cannot be changed in place. Deleting it also drops its item data and
    // the selection, so both are set again after the insert at the same index.
    m_combo.DeleteString(static_cast<UINT>(index));
    m_combo.InsertString(index, name.c_str());
    m_combo.SetItemData(index, static_cast<DWORD_PTR>(id));
    m_combo.SetCurSel(index);
}

int CAlarmEditorControls::SelectLastEntry() const
{
    if (m_combo.GetCount() == 0) {
        SetButtons(true, false);
        m_combo.SetWindowText(L"");
        return -1;
    }
    const int last = m_combo.GetCount() - 1;
    // Selecting from code sends no selection-change notice, so the caller has to load the record
    // from the returned id.
    m_combo.SetCurSel(last);
    SetButtons(true, true);
    return static_cast<int>(m_combo.GetItemData(last));
}

void ClearRowSelection(CListCtrl& list)
{
    for (int row = 0; row < list.GetItemCount(); ++row)
        list.SetItemState(row, 0, LVIS_SELECTED);
}

void SelectRowNear(CListCtrl& list, int removed)
{
    const int count = list.GetItemCount();
    // With 3 rows left, removed 1 selects row 1 and removed 3 selects row 2, the last. Other
    // selected rows stay selected.
    if (count > 0)
        list.SetItemState(removed < count ? removed : count - 1, LVIS_SELECTED, LVIS_SELECTED);
}
