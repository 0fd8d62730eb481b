/*
 * Turns the window's configuration buttons and relation menus into calls on the engine, the bottom
 * bar and the relation editor. OnConfigCommand keeps import and export here and translates the
 * other button ids into WM_COMMAND messages for the bar. After an import, the kind of result
 * decides which load commands are posted to the engine. The relation commands take their target
 * from m_menuSource and reach the editor through RelationEditor, which has the bar open it when
 * its slot is empty.
 */
#include "alarm/centre/AlarmDlg.h"

#include "core/context/CommonData.h"
#include "core/context/ModulePath.h"
#include "core/language/InitLanguage.h"
#include "core/language/LangFilter.h"
#include "core/roles/AlarmConfigTransfer.h"
#include "core/roles/AlarmTaskTargets.h"
#include "platform/win/CommonDialogs.h"
#include "platform/win/MessageBox.h"
#include "core/roles/RelationEditorRole.h"
#include "res/resource.h"

// The configuration commands: the editors and stop-all are the bottom bar's
// (it owns the editors and the engine command that ends every alarm);
// import and export go through the engine, which knows the user's files.

namespace {

constexpr UINT kImportCommand = 1106;
constexpr UINT kExportCommand = 1107;
// Engine commands of an import.
constexpr int kCmdLoadTasks = 1;
constexpr int kCmdLoadGlobals = 10;
constexpr int kCmdLoadRelations = 20;
constexpr int kCmdLoadPlans = 30;
constexpr int kCmdSaveDocument = 200;
constexpr int kCmdLoadDocument = 201;
constexpr int kCmdImportDone = 202;

constexpr wchar_t kAlarmFilter[] = L"Alarm Files (*.kalarm) | *.kalarm|All Files(*.*)|*.*|";

// Null when there is no context, no engine, or an engine without this role. Import and export
// report that as a failed transfer, while DeleteConfigFiles just does nothing.
IAlarmConfigTransfer* Transfer()
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? dynamic_cast<IAlarmConfigTransfer*>(context->GetAlarmEngine()) : nullptr;
}

// Without an engine the command is dropped silently.
void PostEngine(int command)
{
    CCommonData* context = CCommonData::PeekInstance();
    if (auto* engine = context ? dynamic_cast<IAlarmTaskSource*>(context->GetAlarmEngine()) : nullptr)
        engine->PostCommand(command, 0, 0);
}

CString AlarmFolder()
{
    // No separator is added, so this names a subfolder only when the module folder already ends in
    // one.
    return CString(GetModulePathInfo(HINSTANCE()).folder) + L"Alarm";
}

} // namespace

void CAlarmDlg::OnStopAllAlarms()
{
    // The stop-all button shares the forwarding table of OnConfigCommand, where kLastEditorCommand
    // maps to ID_ALARM_STOP_ALL.
    OnConfigCommand(kLastEditorCommand);
}

void CAlarmDlg::OnConfigCommand(UINT nID)
{
    if (nID == kImportCommand) {
        OnImportAlarmConfig();
        return;
    }
    if (nID == kExportCommand) {
        OnExportAlarmConfig();
        return;
    }
    // Pairs a button of this window with the bar's own command id: button 1103, for example,
    // reaches the bar as ID_ALARM_RELATE. A button id that is not in the table is ignored.
    static constexpr struct
    {
        UINT button;
        UINT command;
    } kForward[] = {{1101, ID_ALARM_TASK},
                    {1102, ID_ALARM_PLAN},
                    {1103, ID_ALARM_RELATE},
                    {1104, ID_ALARM_GLOBAL},
                    {kLastEditorCommand, ID_ALARM_STOP_ALL}};
    CCommonData* context = CCommonData::PeekInstance();
    CWnd* bar = context ? context->GetWindow(SLOT_BOTTOM_TOOL) : nullptr;
    if (!bar || !bar->GetSafeHwnd())
        return;
    for (const auto& entry : kForward)
        if (entry.button == nID)
            bar->SendMessage(WM_COMMAND, entry.command, 0);
}

// The text doubles as the lookup key for its translation, so a changed wording here needs the same
// change in the language data.
void CAlarmDlg::ShowTransferMessage(LPCTSTR text)
{
    CInitLanguage* language = CInitLanguage::GetInstance();
    MessageBox(language->GetText(text), language->GetText(L"System Prompt"), MB_OK | MB_ICONWARNING);
}

void CAlarmDlg::OnImportAlarmConfig()
{
    const CString folder = AlarmFolder();
    CFileDialog dialog(TRUE, L"kalarm", nullptr, OFN_READONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, LangFilter(kAlarmFilter),
                       this);
    // The dialog structure keeps only a pointer to the characters, so folder must stay alive and
    // unchanged until DoModal returns.
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK)
        return;
    IAlarmConfigTransfer* transfer = Transfer();
    // A missing engine is treated as a failed import, so the user gets the same message in both
    // cases.
    const int result = transfer ? transfer->ImportConfigFile(dialog.GetPathName()) : IAlarmConfigTransfer::kImportFailed;
    if (result == IAlarmConfigTransfer::kImportFailed) {
        ShowTransferMessage(L"Failed to import Alarm file!");
        return;
    }
    ShowTransferMessage(L"Success to import Alarm file!");
    // An imported document needs a single load command. Any other successful result goes on to the
    // separate loads below, followed by the save and the done command in that order.
    if (result == IAlarmConfigTransfer::kImportDocument) {
        PostEngine(kCmdLoadDocument);
        return;
    }
    // The loaded binaries are stored in the document before they are deleted
    // (on the engine's report of 202), so the import outlives the session.
    for (int command : {kCmdLoadPlans, kCmdLoadTasks, kCmdLoadGlobals, kCmdLoadRelations, kCmdSaveDocument,
                        kCmdImportDone})
        PostEngine(command);
}

void CAlarmDlg::OnExportAlarmConfig()
{
    const CString folder = AlarmFolder();
    CFileDialog dialog(FALSE, L"kalarm", nullptr, OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, LangFilter(kAlarmFilter), this);
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK)
        return;
    IAlarmConfigTransfer* transfer = Transfer();
    if (!transfer || !transfer->ExportConfigFile(dialog.GetPathName())) {
        ShowTransferMessage(L"Failed to export Alarm file!");
        return;
    }
    ShowTransferMessage(L"Success to export Alarm file!");
}

void CAlarmDlg::DeleteConfigFiles()
{
    if (IAlarmConfigTransfer* transfer = Transfer())
        transfer->DeleteConfigFiles();
}

int CAlarmDlg::GetSelectedTask() const
{
    return SelectedItemData(m_taskList);
}

int CAlarmDlg::GetSelectedPlan() const
{
    return SelectedItemData(m_planList);
}

// Only the first selected row counts. A list without a window and a list without a selection both
// give 0, so callers can't tell these from a row whose item data is 0.
int CAlarmDlg::SelectedItemData(const CListCtrl& list)
{
    if (!list.GetSafeHwnd())
        return 0;
    POSITION position = list.GetFirstSelectedItemPosition();
    const int row = position ? list.GetNextSelectedItem(position) : -1;
    return row < 0 ? 0 : static_cast<int>(list.GetItemData(row));
}

void CAlarmDlg::OnConfigRelate()
{
    // The changes below are made on a copy, so m_menuSource keeps its channel of -1 for any later
    // command of the same menu.
    GridMenuSource source = m_menuSource;
    // A whole row stands for the device's own disconnection rule.
    constexpr int kDisconnection = 7;
    constexpr int kIdmsUnitSource = 7;
    // With channel -1 the kind becomes 7. A source of type 2 is then edited as channel 0, while a
    // source of type 7 keeps -1. Other channels pass through with the kind the menu gave them.
    if (source.channel == -1) {
        source.alarmKind = kDisconnection;
        if (source.sourceType != kIdmsUnitSource)
            source.channel = 0;
    }
    if (IRelationEditorRole* relations = RelationEditor())
        relations->EditRelationFor(source.deviceId, source.channel, source.sourceType, source.alarmKind);
}

IRelationEditorRole* CAlarmDlg::RelationEditor()
{
    CCommonData* context = CCommonData::PeekInstance();
    if (!context)
        return nullptr;
    CWnd* editor = context->GetWindow(SLOT_RELATE_ALARM);
    if (!editor) {
        // The bar makes the editor on its first opening.
        if (CWnd* bar = context->GetWindow(SLOT_BOTTOM_TOOL); bar && bar->GetSafeHwnd())
            bar->SendMessage(WM_COMMAND, ID_ALARM_RELATE, 0);
        // SendMessage returns only after the bar has handled the command, so an editor made by it
        // can be found at once. If the slot is still empty, the cast of the null pointer gives
        // null and the callers do nothing.
        editor = context->GetWindow(SLOT_RELATE_ALARM);
    }
    return dynamic_cast<IRelationEditorRole*>(editor);
}

void CAlarmDlg::OnIdmsDisconnectConfig()
{
    constexpr int kDisconnection = 7;
    // The kind is fixed to disconnection here whatever the menu target holds; OnIdmsRelateConfig
    // passes the target's own alarmKind instead.
    if (IRelationEditorRole* relations = RelationEditor())
        relations->EditIdmsRelation(m_menuSource.channel, kDisconnection, m_menuSource.deviceId);
}

void CAlarmDlg::OnIdmsRelateConfig()
{
    if (IRelationEditorRole* relations = RelationEditor())
        relations->EditIdmsRelation(m_menuSource.channel, m_menuSource.alarmKind, m_menuSource.deviceId);
}
