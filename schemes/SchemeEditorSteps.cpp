/*
 * Carries out the steps that follow an edit in the task and plan editors. They look up the
 * application or context at the time of the call; without it the save reports failure and the
 * other two do nothing. They do not call one another, so their order is the caller's choice.
 */
#include "schemes/SchemeEditorSteps.h"

#include "core/context/CommonData.h"
#include "core/events/TaskPlanRequests.h"
#include "core/language/InitLanguage.h"
#include "core/roles/BottomToolTargets.h"
#include "core/roles/SchemeEditorTargets.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WinApp.h"
#include "platform/win/Wnd.h"

#include <vector>

bool SaveSchemeFile()
{
    auto* app = dynamic_cast<ISchemeEditorApp*>(AfxGetApp());
    return app && app->SavePlanScheme() >= 0;
}

void SendSchemeRequest(int code, const CString& name)
{
    CCommonData* context = CCommonData::PeekInstance();
    if (!context || !context->m_dorvan)
        return;
    const tagLogicMsg request = BuildTaskPlanRequest(code, name);
    context->SendLogicCommand(&request);
}

void RefreshBarTaskPlanMenus()
{
    CCommonData* context = CCommonData::PeekInstance();
    // The cast gives null for an empty slot as well as for a window without this role.
    if (auto* bar = context ? dynamic_cast<IBottomToolSchemeTarget*>(context->GetWindow(SLOT_BOTTOM_TOOL)) : nullptr)
        bar->RefreshTaskPlanMenus();
}

bool AskSaveBeforeExit(CWnd& editor)
{
    const std::vector<kavo::CBoxButtonText> buttons = {{IDYES, LangText(L"Save and exit")},
                                                       {IDNO, LangText(L"Exit without saving")}};
    // The ids in the button list must match those of MB_YESNO. A result other than IDYES counts as
    // not saving.
    return kavo::win::MessageBoxWithButtonTexts(editor.GetSafeHwnd(), LangText(L"Are you sure to exit the window?"),
                                                LangText(L"System Prompt"), MB_YESNO | MB_ICONQUESTION,
                                                buttons) == IDYES;
}
