/*
 * Carries out the edit steps for tasks and plans on a local copy of the engine's records.
 * FetchRecords fills the copy, Refill shows it, and New, Modify and Delete set a record's change
 * flag and the edit mode, which Save and Cancel then resolve. Save alone hands the whole copy back
 * to the engine, so until then an edit exists only here. The combo's item data ties each entry to
 * a record id, and m_currentId names the record whose rows are shown.
 */
#include "alarm/engine/AlarmRecordEditor.h"

#include "alarm/engine/AlarmContextLookups.h"
#include "alarm/engine/AlarmDialogPrompts.h"
#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/AlarmEngineCodes.h"
#include "core/language/InitLanguage.h"
#include "core/roles/AlarmTaskQuery.h"
#include "core/roles/SchemeEditorTargets.h"
#include "platform/win/WinApp.h"

namespace {

// Where tasks and plans differ for the engine and the alarm centre.
template <class Record>
struct tagRecordCalls;

// The general template has no body, so using the editor with a record type that lacks such a
// specialization fails to compile.
template <>
struct tagRecordCalls<tagAlarmTask>
{
    static void DropContent(tagAlarmTask& task) { task.channels.clear(); }
    static void Fetch(CAlarmEngine& engine, AlarmTaskMap& tasks) { engine.GetTaskList(tasks); }
    static void HandOver(CAlarmEngine& engine, const AlarmTaskMap& tasks) { engine.SetTaskList(tasks); }
    static bool IsRunning(const IAlarmTaskQuery& centre, int id) { return centre.IsTaskActive(id); }
    static int CentreSelection(const IAlarmTaskQuery& centre) { return centre.GetSelectedTask(); }
};

template <>
struct tagRecordCalls<tagAlarmPlan>
{
    static void DropContent(tagAlarmPlan& plan) { plan.entries.clear(); }
    static void Fetch(CAlarmEngine& engine, AlarmPlanMap& plans) { engine.GetPlanList(plans); }
    static void HandOver(CAlarmEngine& engine, const AlarmPlanMap& plans) { engine.SetPlanList(plans); }
    static bool IsRunning(const IAlarmTaskQuery& centre, int id) { return centre.IsPlanRunning(id); }
    static int CentreSelection(const IAlarmTaskQuery& centre) { return centre.GetSelectedPlan(); }
};

// Asks the alarm centre when there is one, otherwise a freshly fetched engine list. The editor's
// own copy is not consulted, as its `used` values date from the last fetch or switch. An id the
// engine does not hold counts as not running, which covers a new record that was never saved.
template <class Record>
bool IsRecordRunning(int id)
{
    if (IAlarmTaskQuery* centre = ContextAlarmCentre())
        return tagRecordCalls<Record>::IsRunning(*centre, id);
    // Without the alarm centre the engine's own state answers.
    std::map<int, Record> current;
    if (CAlarmEngine* engine = ContextAlarmEngine())
        tagRecordCalls<Record>::Fetch(*engine, current);
    const auto it = current.find(id);
    return it != current.end() && it->second.used != 0;
}

// Gives -1 without an alarm centre; Select finds no entry with that id and falls back to the first
// one.
template <class Record>
int CentreSelection()
{
    IAlarmTaskQuery* centre = ContextAlarmCentre();
    return centre ? tagRecordCalls<Record>::CentreSelection(*centre) : -1;
}

} // namespace

// The host, controls, combo and name edit are held by reference and must outlive the editor; the
// kind is copied.
template <class Record>
CAlarmRecordEditor<Record>::CAlarmRecordEditor(IAlarmRecordHost& host, CAlarmEditorControls& controls,
                                               CComboBox& combo, CEdit& name, const tagAlarmRecordKind& kind)
    : m_host(host), m_controls(controls), m_combo(combo), m_name(name), m_kind(kind)
{
}

template <class Record>
Record* CAlarmRecordEditor<Record>::Current()
{
    auto it = m_records.find(m_currentId);
    return it == m_records.end() ? nullptr : &it->second;
}

template <class Record>
bool CAlarmRecordEditor<Record>::RefusedWhileRunning()
{
    if (!IsRecordRunning<Record>(m_currentId))
        return false;
    m_controls.Warn(m_kind.running);
    return true;
}

template <class Record>
void CAlarmRecordEditor<Record>::FetchRecords()
{
    m_records.clear();
    if (CAlarmEngine* engine = ContextAlarmEngine())
        tagRecordCalls<Record>::Fetch(*engine, m_records);
}

template <class Record>
void CAlarmRecordEditor<Record>::AddToCombo(const Record& record)
{
    const int index = m_combo.AddString(RecordName(record).c_str());
    // The id is kept as item data so that an entry leads back to its record without relying on its
    // name or position.
    m_combo.SetItemData(index, static_cast<DWORD_PTR>(record.id));
}

template <class Record>
void CAlarmRecordEditor<Record>::Refill()
{
    m_shown = true;
    m_host.ClearRows();
    m_combo.ResetContent();
    m_combo.SetWindowText(L"");
    for (const auto& [id, record] : m_records)
        AddToCombo(record);
    if (m_records.empty()) {
        m_controls.SetButtons(true, false);
    } else {
        // Select does nothing while the combo lacks WS_VISIBLE, so it has to be shown first. The
        // selection is forced because the rows were just cleared and must be filled even when the
        // id has not changed.
        m_combo.ShowWindow(SW_SHOW);
        Select(CentreSelection<Record>(), true);
    }
    m_controls.ShowViewMode();
}

template <class Record>
void CAlarmRecordEditor<Record>::FillCombo()
{
    m_host.ClearRows();
    m_combo.ResetContent();
    for (auto& [id, record] : m_records) {
        AddToCombo(record);
        if (id == m_currentId) {
            // Takes the entry just added to be the last one, which holds as long as the combo does
            // not sort its entries.
            m_combo.SetCurSel(m_combo.GetCount() - 1);
            m_host.ShowRows(id);
        }
        record.change = kChangeStored;
    }
}

template <class Record>
void CAlarmRecordEditor<Record>::Select(int id, bool force)
{
    // The combo's own visibility: the bar fills the editor before it shows it.
    if ((m_combo.GetStyle() & WS_VISIBLE) == 0 || (id == m_currentId && !force) || m_combo.GetCount() == 0)
        return;
    // Index 0 stays when no entry carries the id: asked for 7 with entries 2 and 4, the editor
    // shows 2. m_currentId is therefore read back from the chosen entry and not set from the
    // argument.
    int index = 0;
    for (int i = 0; i < m_combo.GetCount(); ++i)
        if (static_cast<int>(m_combo.GetItemData(i)) == id)
            index = i;
    m_combo.SetCurSel(index);
    m_currentId = static_cast<int>(m_combo.GetItemData(index));
    m_host.ShowRows(m_currentId);
    const Record* record = Current();
    const bool editing = record && record->change == kChangeEditing;
    m_controls.SetButtons(!editing, !editing);
    if (editing)
        m_controls.ShowEditMode();
    else
        m_controls.ShowViewMode();
}

template <class Record>
void CAlarmRecordEditor<Record>::Switch(int id, bool on)
{
    // The engine holds every record: the bar's menu works with the editor closed.
    if (CAlarmEngine* engine = ContextAlarmEngine())
        engine->PostCommand(m_kind.switchCommand, id, on ? 1 : 0);
    if (auto it = m_records.find(id); it != m_records.end())
        it->second.used = on ? 1 : 0;
}

template <class Record>
void CAlarmRecordEditor<Record>::New()
{
    m_host.ClearRows();
    const int id = FreeRecordId(m_records, m_kind.lastId);
    if (id < 0)
        return;
    Record record;
    record.id = id;
    const CString prefix = CInitLanguage::GetInstance()->GetText(m_kind.namePrefix);
    // The name is made before the record enters the map, so the new record cannot clash with
    // itself.
    SetRecordName(record, MakeDefaultRecordName(m_records, id, std::wstring(prefix.GetString())));
    record.change = kChangeEditing;
    // The record joins the copy at once, flagged as being edited: Save turns it into a stored one,
    // Cancel erases it again.
    m_records[id] = record;
    m_editMode = kEditNew;
    const int index = m_combo.AddString(RecordName(record).c_str());
    m_combo.SetItemData(index, static_cast<DWORD_PTR>(id));
    m_combo.SetCurSel(index);
    m_currentId = id;
    m_controls.SetButtons(false, false);
    m_controls.ShowEditMode();
}

template <class Record>
void CAlarmRecordEditor<Record>::Modify()
{
    if (RefusedWhileRunning())
        return;
    Record* record = Current();
    if (m_combo.GetCurSel() < 0 || !record)
        return;
    // The backup is taken before the flag changes, so Cancel brings back the earlier change flag
    // together with the content.
    m_backup = *record;
    record->change = kChangeEditing;
    m_editMode = kEditModify;
    m_controls.SetButtons(false, false);
    m_controls.ShowEditMode();
}

template <class Record>
void CAlarmRecordEditor<Record>::Delete()
{
    if (RefusedWhileRunning())
        return;
    const int index = m_combo.GetCurSel();
    if (index < 0)
        return;
    // A record may start while the question is open (a plan, the bar's menu):
    // it is asked again after the answer.
    if (m_controls.Ask(m_kind.askDelete) && !RefusedWhileRunning()) {
        // The record is only emptied and flagged here; the save walk inside Save removes it from
        // the map. The edit mode must be set before that call, because in delete mode Save skips
        // the name check and the renaming of the combo entry.
        m_host.ClearRows();
        if (auto it = m_records.find(static_cast<int>(m_combo.GetItemData(index))); it != m_records.end()) {
            tagRecordCalls<Record>::DropContent(it->second);
            it->second.change = kChangeDeleted;
        }
        m_combo.DeleteString(static_cast<UINT>(index));
        m_editMode = kEditDelete;
        Save();
    }
    // m_currentId has to move on, as it may still name the record just deleted.
    m_currentId = m_controls.SelectLastEntry();
    if (m_currentId >= 0)
        m_host.ShowRows(m_currentId);
    m_controls.ShowViewMode();
}

// Settles the name, runs the save walk over the copy, hands the result to the engine, logs it and
// returns to view mode. A refused name returns before anything is changed, so the edit mode and
// flags stay and the user can correct the text.
template <class Record>
void CAlarmRecordEditor<Record>::Save()
{
    if (RefusedWhileRunning())
        return;
    // In view mode the name edit is hidden and holds no text typed for this
    // record (a check cell toggled there is saved on closing): the record
    // keeps its own name.
    std::wstring name;
    if (const Record* record = Current(); m_editMode == kEditView && record) {
        name = RecordName(*record);
    } else {
        CString text;
        m_name.GetWindowText(text);
        name = text.GetString();
    }
    if (m_editMode != kEditDelete && !m_host.AcceptName(name))
        return;
    // `name` is passed by reference: after a deletion it comes back as the deleted record's name,
    // which the log below then reports.
    ApplyRecordSave(m_records, m_currentId, name);
    if (CAlarmEngine* engine = ContextAlarmEngine()) {
        // The list goes to the engine before the save command is posted, so the document is
        // written from the new records.
        tagRecordCalls<Record>::HandOver(*engine, m_records);
        engine->PostCommand(kCmdSaveDocument, m_kind.savePart, 0);
    }
    // The log and the rename both depend on the edit mode, so it is reset only after them.
    SendAlarmEditLog(m_editMode, m_kind.log, name);
    if (m_editMode != kEditDelete)
        m_controls.RenameSelected(name, m_currentId);
    m_editMode = kEditView;
    m_controls.SetButtons(true, true);
    m_controls.ShowViewMode();
}

// A new record is erased from copy and combo, a modified one is overwritten with its backup. The
// engine needs no call, since it has not been given the edit.
template <class Record>
void CAlarmRecordEditor<Record>::Cancel()
{
    if (m_editMode == kEditNew) {
        const int index = m_combo.GetCurSel();
        if (index < 0)
            return;
        m_host.ClearRows();
        m_records.erase(static_cast<int>(m_combo.GetItemData(index)));
        m_combo.DeleteString(static_cast<UINT>(index));
    } else if (m_editMode == kEditModify) {
        if (Record* record = Current())
            *record = m_backup;
    }
    m_editMode = kEditView;
    m_controls.ShowViewMode();
    if (m_combo.GetCount() == 0)
        m_controls.SetButtons(true, false);
    else
        Select(CentreSelection<Record>(), true);
}

template <class Record>
bool CAlarmRecordEditor<Record>::OfferSaveOnClose()
{
    auto* app = dynamic_cast<ISchemeEditorApp*>(AfxGetApp());
    const bool closingAll = app && app->IsClosingAllDialogs();
    if (FirstEditedRecord(m_records) < 0 || closingAll)
        return true;
    // The question stays counted as open through its answer: the warning
    // that the record runs and the save's own refusals.
    COpenQuestionScope question;
    if (!m_controls.Ask(m_kind.askSave))
        return true;
    // Save makes this check too but returns no result, so it is made here first to be able to keep
    // the editor open.
    if (RefusedWhileRunning())
        return false;
    Save();
    return true;
}

template <class Record>
bool CAlarmRecordEditor<Record>::KeepsUnsavedCopy() const
{
    // Both tests are needed: a check cell toggled in view mode can leave a record to be saved
    // while the edit mode is still kEditView.
    return m_shown && (m_editMode != kEditView || FirstEditedRecord(m_records) >= 0);
}

// m_backup may keep old content, since Cancel reads it only in modify mode and Modify fills it
// before entering that mode.
template <class Record>
void CAlarmRecordEditor<Record>::Empty()
{
    m_shown = false;
    m_records.clear();
    m_editMode = kEditView;
    m_currentId = -1;
    m_host.ClearRows();
    m_combo.ResetContent();
    m_combo.SetWindowText(L"");
    m_controls.ShowViewMode();
}

// The member bodies are in a source file, so they must be instantiated here for each record type;
// a further type would need its own line or its users would not link.
template class CAlarmRecordEditor<tagAlarmTask>;
template class CAlarmRecordEditor<tagAlarmPlan>;
