#pragma once

// CAlarmRecordEditor: the editing steps the alarm task and plan editors take
// alike over their copy of the engine's tasks or plans: the name combo and
// its selection, New, Modify, Del, Save and Cancel with the edit modes and
// the records' change flags, the offer to save on closing, the switch from
// the bar's menu, and the refusal while the current record runs. The window
// gives its rows and its name rule through IAlarmRecordHost, the texts and
// codes through tagAlarmRecordKind.

#include "alarm/engine/AlarmEditLog.h"
#include "alarm/engine/AlarmEditRecords.h"
#include "alarm/engine/AlarmEditorControls.h"
#include "alarm/engine/AlarmRecords.h"

#include <map>
#include <string>

class IAlarmRecordHost
{
public:
    virtual ~IAlarmRecordHost() = default;
    virtual void ClearRows() = 0;
    virtual void ShowRows(int id) = 0;
    // Whether the typed name may be stored; a refusal has told the user.
    virtual bool AcceptName(const std::wstring& name) = 0;
};

struct tagAlarmRecordKind
{
    const wchar_t* running;     // warned while the current record runs
    const wchar_t* askDelete;
    const wchar_t* askSave;     // on closing with a record being edited
    const wchar_t* namePrefix;  // of a new record's name, translated
    int lastId;                 // ids 0..lastId
    int savePart;               // the engine's document save after a save
    int switchCommand;          // the engine command that starts or stops one
    tagEditLogCodes log;
};

template <class Record>
class CAlarmRecordEditor
{
public:
    using Map = std::map<int, Record>;

    CAlarmRecordEditor(IAlarmRecordHost& host, CAlarmEditorControls& controls, CComboBox& combo, CEdit& name,
                       const tagAlarmRecordKind& kind);

    Map& Records() { return m_records; }
    const Map& Records() const { return m_records; }
    int CurrentId() const { return m_currentId; }
    int EditMode() const { return m_editMode; }
    Record* Current();

    // The copy taken from the engine again.
    void FetchRecords();
    // Rows and combo emptied and the combo filled from the copy; with no
    // record only New is on, else the alarm centre's selection is shown.
    void Refill();
    // The engine stored the records: the combo again, the current record
    // selected with its rows, every record stored.
    void FillCombo();
    // Shown unless it is the current one (force shows it again); an absent
    // id shows the first record.
    void Select(int id, bool force);
    // The bar's menu: the engine is told at once, the copy follows only
    // when it holds the record.
    void Switch(int id, bool on);
    void New();
    void Modify();
    void Delete();
    void Save();
    void Cancel();
    // The first record being edited is offered for saving (not while every
    // dialog closes); false when the editor must stay open.
    bool OfferSaveOnClose();
    // Filled for showing and not emptied by closing since, with a record or
    // a mode being edited: a hide by another window's opening keeps them.
    bool KeepsUnsavedCopy() const;
    // The copy, the rows and the combo emptied, view mode.
    void Empty();
    // The warning, and true, while the current record runs: it is then
    // neither changed nor deleted.
    bool RefusedWhileRunning();

private:
    void AddToCombo(const Record& record);

    IAlarmRecordHost& m_host;
    CAlarmEditorControls& m_controls;
    CComboBox& m_combo;
    CEdit& m_name;
    tagAlarmRecordKind m_kind;
    Map m_records;
    Record m_backup;
    int m_currentId = -1;
    int m_editMode = kEditView;
    bool m_shown = false;
};
