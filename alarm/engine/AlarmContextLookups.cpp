/*
 * Finds the alarm engine and the alarm centre through the shared context, looked up anew on each
 * call and not cached, so callers have to check for null each time. Window slots are claimed and
 * given up through the same context.
 */
#include "alarm/engine/AlarmContextLookups.h"

#include "alarm/engine/AlarmEngine.h"
#include "core/context/CommonData.h"
#include "core/roles/AlarmTaskQuery.h"

CAlarmEngine* ContextAlarmEngine()
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? dynamic_cast<CAlarmEngine*>(context->GetAlarmEngine()) : nullptr;
}

IAlarmTaskQuery* ContextAlarmCentre()
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? dynamic_cast<IAlarmTaskQuery*>(context->GetWindow(SLOT_ALARM)) : nullptr;
}

void ClaimWindowSlot(WindowSlot slot, CWnd* window)
{
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(slot, window);
}

void ReleaseWindowSlot(WindowSlot slot, CWnd* window)
{
    // If window B claimed the slot after window A, A's release finds B there and leaves it.
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(slot) == window)
        context->SetWindow(slot, nullptr);
}
