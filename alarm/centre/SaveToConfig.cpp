/*
 * Saves the armed sources of the device grid as a named alarm task, through a small name dialog.
 * OnSave gathers the engine, directory, name and rows and hands them to SaveArmedSourcesAsTask,
 * which checks everything before it replaces the engine's task list. Its result decides whether
 * the dialog shows a message, stays open silently or hides. Saving and cancelling both post the
 * command that rebuilds the source ids.
 */
#include "alarm/centre/SaveToConfig.h"

#include "alarm/centre/AlarmDlg.h"
#include "alarm/centre/ArmedSources.h"
#include "core/context/CommonData.h"
#include "core/events/TaskPlanRequests.h"
#include "core/language/InitLanguage.h"
#include "core/roles/AlarmTaskTargets.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/win/Edit.h"
#include "platform/win/MessageBox.h"

#include <cwchar>

namespace {

constexpr int kCmdSaveDocument = 200;
constexpr int kSaveTasksPart = 1;
constexpr int kCmdRebuildSourceIds = 34;

}  // namespace

// The task and the engine's list are changed only after the name and the collected sources have
// passed. The name is tested first, so a refused name takes no source ids from the engine.
SaveTaskResult SaveArmedSourcesAsTask(IAlarmTaskSource& engine, tagAlarmTask& task, const CString& name,
                                      const GridRowList& rows, COrganizationDirectory& directory,
                                      IDorvan* module)
{
    AlarmTaskMap fresh;
    engine.GetTaskList(fresh);
    // A name of exactly kMaxNameLength characters is still accepted.
    if (name.GetLength() > CSaveToConfig::kMaxNameLength)
        return SaveTaskResult::NameTooLong;
    // The comparison is exact, so names differing only in case count as different. The task's own
    // id is not exempt: saving it again under its stored name gives NameTaken.
    for (const auto& [id, kept] : fresh)
        if (name == CString(kept.name))
            return SaveTaskResult::NameTaken;
    const ArmedSources armed = CollectArmedSources(rows, directory, module, [&engine] { return engine.AllocSourceId(); });
    if (armed.nodeMissing)
        return SaveTaskResult::NodeMissing;
    if (armed.idsExhausted)
        return SaveTaskResult::IdsExhausted;
    AppendNewSources(task, armed.sources);
    // wcsncpy writes no terminator when the name fills the space it is given, so the last element
    // is set by hand.
    std::wcsncpy(task.name, name.GetString(), std::size(task.name) - 1);
    task.name[std::size(task.name) - 1] = L'\0';
    // Into the copy just taken, so that changes made meanwhile survive.
    fresh[task.id] = task;
    // The new list goes in before the commands are posted, so that the document save and the id
    // rebuild find the new task in it.
    engine.SetTaskList(fresh);
    engine.PostCommand(kCmdSaveDocument, kSaveTasksPart, 0);
    engine.PostCommand(kCmdRebuildSourceIds, 0, 0);
    // Without a module the task is still saved; only the request about the new task is left out.
    if (module) {
        const tagLogicMsg request = BuildTaskPlanRequest(DORVAN_LOG_NEW_ALARM_TASK, name);
        module->PostRequest(&request);
    }
    return SaveTaskResult::Saved;
}

BEGIN_MESSAGE_MAP(CSaveToConfig, CDialog)
    ON_COMMAND(CSaveToConfig::kSaveId, &CSaveToConfig::OnSave)
    ON_COMMAND(CSaveToConfig::kCancelId, &CSaveToConfig::OnCancelButton)
END_MESSAGE_MAP()

CSaveToConfig::CSaveToConfig(CAlarmDlg* owner) : m_owner(owner) {}

BOOL CSaveToConfig::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    return TRUE;
}

// Selects the whole proposed name, so that typing replaces it at once.
void CSaveToConfig::ShowName()
{
    CWnd* edit = GetDlgItem(kNameEditId);
    if (!edit)
        return;
    edit->SetWindowText(m_task.name);
    // GetDlgItem may return a plain CWnd wrapper rather than a CEdit; the cast then gives null and
    // the same selection is made by message.
    if (auto* field = dynamic_cast<CEdit*>(edit))
        field->SetSel(0, -1);
    else
        edit->SendMessage(EM_SETSEL, 0, -1);
}

// The English text doubles as the language table's key, so rewording it here also changes the
// lookup. Focus returns to the name field once the message box is closed.
void CSaveToConfig::Refuse(LPCTSTR key)
{
    const CInitLanguage* language = CInitLanguage::GetInstance();
    MessageBox(language->GetText(key), language->GetText(L"System Prompt"), MB_ICONEXCLAMATION);
    if (CWnd* edit = GetDlgItem(kNameEditId))
        edit->SetFocus();
}

void CSaveToConfig::OnSave()
{
    CCommonData* context = CCommonData::PeekInstance();
    COrganizationDirectory* directory = GetOrgDirectory(context);
    IAlarmTaskSource* engine = m_owner ? m_owner->TaskSource() : nullptr;
    if (!engine || !directory)
        return;
    CString name;
    if (CWnd* edit = GetDlgItem(kNameEditId))
        edit->GetWindowText(name);
    // The armed sources of the whole grid: a rebuild under way ends first.
    m_owner->FinishDeviceListFill();
    // Static, so the reference below can bind to an empty list when the grid has no rows object,
    // without copying the real rows.
    static const GridRowList kNoRows;
    const GridRowList& rows = m_owner->m_deviceRows ? m_owner->m_deviceRows->rows : kNoRows;
    switch (SaveArmedSourcesAsTask(*engine, m_task, name, rows, *directory, context->m_dorvan)) {
    case SaveTaskResult::NameTooLong: Refuse(L"Config name is too long!"); return;
    case SaveTaskResult::NameTaken: Refuse(L"Config name cann't same!"); return;
    case SaveTaskResult::IdsExhausted: Refuse(L"Config Total can not more than 10000!"); return;
    // The dialog stays open without a word, as the save left everything as it was.
    case SaveTaskResult::NodeMissing: return;
    case SaveTaskResult::Saved: break;
    }
    // The window is hidden, not destroyed, and then taken off the context's popups by its handle,
    // which therefore still exists at that point.
    ShowWindow(SW_HIDE);
    if (context)
        context->RemovePopup(GetSafeHwnd());
}

// The rebuild is posted even though nothing was saved; m_task keeps its contents.
void CSaveToConfig::OnCancelButton()
{
    if (IAlarmTaskSource* engine = m_owner ? m_owner->TaskSource() : nullptr)
        engine->PostCommand(kCmdRebuildSourceIds, 0, 0);
    ShowWindow(SW_HIDE);
    if (CCommonData* context = CCommonData::PeekInstance())
        context->RemovePopup(GetSafeHwnd());
}
