#include "schemes/SchemeEditorSteps.h"

#include "core/context/CommonData.h"
#include "core/events/TaskPlanRequests.h"
#include "core/roles/BottomToolTargets.h"
#include "core/roles/SchemeEditorTargets.h"
#include "platform/win/WinApp.h"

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
    if (auto* bar = context ? dynamic_cast<IBottomToolSchemeTarget*>(context->GetWindow(SLOT_BOTTOM_TOOL)) : nullptr)
        bar->RefreshTaskPlanMenus();
}
