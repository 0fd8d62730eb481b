/*
 * Carries tasks and plans between a chosen .kplan file and the program's own plan scheme. Import
 * takes two steps: OnImport reads the file into the selection dialog's m_ImportScheme and shows
 * its check boxes, then ImportSelectedTaskPlans merges the ticked entries into the application's
 * scheme and saves it. Export writes the application's scheme straight to the chosen path. Both
 * file commands need the same scheme transfer right.
 */
#include "liveview/BottomToolDlg.h"

#include "core/context/CommonData.h"
#include "core/context/ModulePath.h"
#include "core/language/InitLanguage.h"
#include "core/language/LangFilter.h"
#include "liveview/TaskImport.h"
#include "platform/win/CodePage.h"
#include "platform/win/CommonDialogs.h"
#include "schemes/MonitorScheme.h"

namespace {

const wchar_t kPlanFilter[] = L"XML Files (*.kplan) | *.kplan|All Files(*.*)|*.*|";
// Paths handed to the scheme are cut to this many bytes.
constexpr std::size_t kPathBytes = 255;

std::string SchemePath(const CString& path)
{
    const std::string narrow = kavo::ToNarrow(std::wstring_view(path.GetString(), path.GetLength()));
    return narrow.substr(0, kavo::CutLength(narrow, kPathBytes));
}

} // namespace

void CBottomToolDlg::OnImport()
{
    if (!UserMayOpen(GUARDED_SCHEME_TRANSFER))
        return;
    // An import is refused while a task or plan is being edited, and below while one is running.
    if (!m_TaskDlg.m_strEditingTask.IsEmpty() || !m_PlanDlg.m_strEditingPlan.IsEmpty()) {
        Prompt(L"please stop in config!");
        return;
    }
    if (!m_TaskDlg.m_strRunningTask.IsEmpty() || !m_PlanDlg.m_strRunningPlan.IsEmpty()) {
        Prompt(L"please stop in!");
        return;
    }
    CFileDialog dialog(TRUE, L"kplan", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, LangFilter(kPlanFilter), this);
    const CString folder(GetModulePathInfo(HINSTANCE()).folder);
    // lpstrInitialDir only borrows the pointer, so folder has to outlive DoModal.
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK)
        return;
    if (!m_SelectTaskDlg.GetSafeHwnd() && !m_SelectTaskDlg.Create(CSelectTaskDlg::IDD, nullptr))
        return;
    if (CCommonData* context = CCommonData::PeekInstance())
        context->HideAllPopups();
    CMonitorScheme& imported = m_SelectTaskDlg.m_ImportScheme;
    if (imported.LoadFile(SchemePath(dialog.GetPathName()).c_str()) < 0) {
        Prompt(L"Failed to import file!");
    } else if (imported.GetTaskCount() == 0 && imported.GetPlanCount() == 0) {
        Prompt(L"No Task and Plan to In!");
    } else {
        m_SelectTaskDlg.BuildCheckBoxes();
        if (CCommonData* context = CCommonData::PeekInstance())
            context->AddPopup(m_SelectTaskDlg.GetSafeHwnd());
    }
    // Reached after a failed or empty load too; the next command that checks IsPlanLoaded then
    // loads the plan file again.
    if (IBottomToolApp* app = BottomToolApp())
        app->MarkPlanNotLoaded();
}

void CBottomToolDlg::ImportSelectedTaskPlans()
{
    IBottomToolApp* app = BottomToolApp();
    if (!app)
        return;
    // The merge needs the saved plans in memory first, since the save below writes the scheme as
    // it then stands.
    if (!app->IsPlanLoaded())
        app->LoadPlanFile();
    std::vector<int> tasks;
    std::vector<int> plans;
    // The second argument selects the kind of box: 1 collects the task ids, 0 the plan ids.
    m_SelectTaskDlg.GetCheckedIds(tasks, 1);
    m_SelectTaskDlg.GetCheckedIds(plans, 0);
    MergeImportedSchemes(app->GetPlanScheme(), m_SelectTaskDlg.m_ImportScheme, tasks, plans);
    // A failed save has shown its own message; the merged scheme stays in memory.
    if (app->SavePlanScheme() == 0)
        Prompt(L"Success to import file!", MB_ICONINFORMATION);
    RefreshTaskPlanMenus();
}

void CBottomToolDlg::OnExport()
{
    IBottomToolApp* app = BottomToolApp();
    if (!app || !UserMayOpen(GUARDED_SCHEME_TRANSFER))
        return;
    CFileDialog dialog(FALSE, L"kplan", nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, LangFilter(kPlanFilter), this);
    const CString folder(GetModulePathInfo(HINSTANCE()).folder);
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK)
        return;
    // Without this an export before the plan file was first loaded would write a scheme not yet
    // filled from it.
    if (!app->IsPlanLoaded())
        app->LoadPlanFile();
    if (app->GetPlanScheme().SaveFile(SchemePath(dialog.GetPathName()).c_str()) < 0)
        Prompt(L"Failed to export file!");
    else
        Prompt(L"Success to export file!", MB_ICONINFORMATION);
}
