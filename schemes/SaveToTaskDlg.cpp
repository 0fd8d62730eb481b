/*
 * Stores what the live view shows as a new plan task under a typed name. Opening the dialog makes
 * sure the plan is loaded, checks the task limit, shows the window and proposes a name. Saving
 * checks the name, adds the task to the scheme, writes the plan, reports the new task and
 * refreshes the bottom bar's menus.
 */
#include "schemes/SaveToTaskDlg.h"

#include "core/context/CommonData.h"
#include "core/events/TaskPlanRequests.h"
#include "core/language/InitLanguage.h"
#include "core/roles/BottomToolTargets.h"
#include "core/roles/SaveToTaskTargets.h"
#include "core/roles/SchemeEditorTargets.h"
#include "core/roles/WindowSlots.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "platform/win/CodePage.h"
#include "platform/win/WinApp.h"
#include "res/resource.h"
#include "schemes/MonitorScheme.h"
#include "schemes/SaveToTaskRules.h"
#include "schemes/TaskEditRules.h"

namespace {

// Null when there is no application object or it lacks this interface, so callers test the result.
ISchemeEditorApp* App()
{
    return dynamic_cast<ISchemeEditorApp*>(AfxGetApp());
}

// Takes an owner because the task limit is checked before the dialog's own window may exist.
void PromptOver(CWnd* owner, LPCTSTR text)
{
    if (owner)
        owner->MessageBox(LangText(text), LangText(L"System Prompt"), MB_OK | MB_ICONWARNING);
}

} // namespace

IMPLEMENT_DYNAMIC(CSaveToTaskDlg, CDialog)

BEGIN_MESSAGE_MAP(CSaveToTaskDlg, CDialog)
    ON_BN_CLICKED(IDC_SAVE_TO_TASK_SAVE, &CSaveToTaskDlg::OnSave)
    ON_BN_CLICKED(IDC_SAVE_TO_TASK_CANCEL, &CSaveToTaskDlg::OnCancelButton)
END_MESSAGE_MAP()

CSaveToTaskDlg::CSaveToTaskDlg() : CDialog(IDD, nullptr) {}

CSaveToTaskDlg::~CSaveToTaskDlg()
{
    // Destroyed here, while the object is still a whole CSaveToTaskDlg; in a base destructor
    // virtual calls no longer reach its overrides.
    DestroyWindow();
}

BOOL CSaveToTaskDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    return TRUE;
}

void CSaveToTaskDlg::Warn(LPCTSTR text)
{
    MessageBox(LangText(text), LangText(L"System Prompt"), MB_OK | MB_ICONWARNING);
}

void CSaveToTaskDlg::SuggestName()
{
    ISchemeEditorApp* app = App();
    CWnd* edit = GetDlgItem(IDC_SAVE_TO_TASK_NAME);
    if (!app || !edit)
        return;
    edit->SetWindowText(SuggestTaskName(app->GetPlanScheme(), LangText(L"NewTask")));
    // With the whole text selected, the first key typed replaces the proposal.
    edit->SendMessage(EM_SETSEL, 0, -1);
    edit->SendMessage(EM_SCROLLCARET);
}

void CSaveToTaskDlg::OnSave()
{
    ISchemeEditorApp* app = App();
    if (!app)
        return;
    CMonitorScheme& scheme = app->GetPlanScheme();
    CString typed;
    GetDlgItem(IDC_SAVE_TO_TASK_NAME)->GetWindowText(typed);
    const CString name = TrimTaskName(typed);
    // CheckTaskName returns null for an acceptable name, otherwise the message to show. The check
    // runs before a task is added, so a refusal leaves the scheme unchanged and the dialog open.
    if (LPCTSTR refusal = CheckTaskName(name, scheme, true)) {
        Warn(refusal);
        return;
    }
    CCommonData* context = CCommonData::PeekInstance();
    auto* view = context ? dynamic_cast<ISaveToTaskView*>(context->GetWindow(SLOT_MANAGE)) : nullptr;
    // Adds the task to the scheme in memory, so it has to come before SavePlanScheme.
    if (!view || !BuildTaskFromView(scheme, kavo::ToNarrow(name.GetString()), *view, GetOrgDirectory(context)))
        return;
    // A failed save has shown its own message; nothing is logged for it.
    if (app->SavePlanScheme() >= 0 && context && context->m_dorvan) {
        const tagLogicMsg request = BuildTaskPlanRequest(DORVAN_NEW_TASK, name);
        context->SendLogicCommand(&request);
    }
    if (auto* bar = dynamic_cast<IBottomToolSchemeTarget*>(context ? context->GetWindow(SLOT_BOTTOM_TOOL) : nullptr))
        bar->RefreshTaskPlanMenus();
    OnOK();
}

void OpenSaveToTaskDlg(CSaveToTaskDlg& dlg, CWnd* liveView)
{
    ISchemeEditorApp* app = App();
    if (!app || !liveView)
        return;
    // Loaded before the limit test, which would otherwise count the tasks of a plan not yet read.
    if (auto* loader = dynamic_cast<IBottomToolApp*>(app); loader && !loader->IsPlanLoaded())
        loader->LoadPlanFile();
    if (TaskLimitReached(app->GetPlanScheme())) {
        PromptOver(liveView, L"Task number can't more than 100!");
        return;
    }
    // The handle is null only while no window exists, so later openings skip Create.
    if (!dlg.GetSafeHwnd() && !dlg.Create(CSaveToTaskDlg::IDD, liveView))
        return;
    // Popups are hidden before the dialog is shown: it is registered as a popup itself, so hiding
    // them afterwards could hide it too.
    CCommonData* context = CCommonData::PeekInstance();
    if (context)
        context->HideAllPopups();
    dlg.CenterWindow(liveView);
    dlg.ShowWindow(SW_SHOW);
    if (context)
        context->AddPopup(dlg.GetSafeHwnd());
    dlg.SuggestName();
}
