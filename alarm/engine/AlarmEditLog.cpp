/*
 * Chooses the operation log code for an editor's save and sends it with the record's name, a
 * delete by one route and the other changes by another.
 */
#include "alarm/engine/AlarmEditLog.h"

#include "alarm/engine/AlarmArming.h"
#include "alarm/engine/AlarmTaskEditRules.h"
#include "core/context/CommonData.h"

void SendAlarmEditLog(int editMode, const tagEditLogCodes& codes, const std::wstring& name)
{
    int code = 0;
    if (editMode == kEditNew)
        code = codes.created;
    else if (editMode == kEditModify)
        code = codes.modified;
    else if (editMode == kEditDelete)
        code = codes.deleted;
    CCommonData* context = CCommonData::PeekInstance();
    // A code of 0 in `codes` also mutes that one action.
    if (code == 0 || !context)
        return;
    const tagLogicMsg request = BuildAlarmLogRequest(code, name.c_str());
    if (editMode == kEditDelete)
        context->SendLogicCommand(&request);
    else if (context->m_dorvan)
        context->m_dorvan->PostRequest(&request);
}
