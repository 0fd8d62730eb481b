#pragma once

// CAlarmEditorControls: what the task and plan editors share on screen. Each
// picks its record from a combo; while a record is edited a name edit stands
// over the combo and the add/remove/save/cancel buttons are on.

#include "platform/win/ComboBox.h"
#include "platform/win/Edit.h"
#include "platform/win/ListCtrl.h"

#include <string>

struct tagAlarmEditorIds
{
    UINT create;
    UINT modify;
    UINT remove;
    UINT addRows;
    UINT removeRows;
    UINT save;
    UINT cancel;
};

class CAlarmEditorControls
{
public:
    CAlarmEditorControls(CWnd& dialog, CComboBox& combo, CEdit& name, const tagAlarmEditorIds& ids);

    void Warn(LPCTSTR text) const;
    bool Ask(LPCTSTR text) const;
    void EnableButton(UINT id, bool enable) const;
    void ShowControl(UINT id, bool show) const;
    // New, and Modify with Del.
    void SetButtons(bool canCreate, bool canChange) const;
    void ShowEditMode() const;
    void ShowViewMode() const;
    // After a save: the selected entry shows `name` and keeps record `id`.
    void RenameSelected(const std::wstring& name, int id) const;
    // After a delete: the last entry left is selected and every button is
    // on; with none left the combo is blanked and only New is on. The id of
    // the selected record, or -1.
    int SelectLastEntry() const;

private:
    CWnd& m_dialog;
    CComboBox& m_combo;
    CEdit& m_name;
    tagAlarmEditorIds m_ids;
};

// No row selected.
void ClearRowSelection(CListCtrl& list);
// After rows were removed: the row that took the place of `removed`, else
// the last row, is selected.
void SelectRowNear(CListCtrl& list, int removed);
