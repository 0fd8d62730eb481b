/*
 * Passes the answers on presets and cruises to the PTZ panel, and the face results to the main
 * window. In both methods arg1 == 0 means success. The list answers carry a block, which is freed
 * on success and failure alike, with or without a panel.
 */
#include "core/context/CommonData.h"
#include "core/events/EventRouting.h"

void CEventRouting::RoutePtz(tagLogicMsg& record)
{
    auto* ptz = Find<IPTZControlDlgRouting>(SLOT_PTZ_CONTROL);
    const bool success = record.arg1 == 0;
    const auto block = static_cast<uint32_t>(record.arg3);
    switch (record.code) {
    case DORVAN_PTZ_PRESET: {
        const int operation = record.GetInt(PresetField::kEventOperation);
        // Operation 1 fails silently: with arg1 = 5 it takes neither branch, while operation 2
        // reports the failure.
        if (ptz && success)
            ptz->OnPresetOperationDone(operation, 0);
        else if (ptz && operation != 1)
            ptz->OnPresetOperationFailed();
        break;
    }
    case DORVAN_PRESET_LIST:
        if (ptz) {
            // A failure still reaches the panel, as a null list with count 0.
            if (success)
                ptz->OnPresetList(Block(block), record.arg2);
            else
                ptz->OnPresetList(nullptr, 0);
        }
        // The panel keeps a copy of what it takes; the module's list is ours to free.
        FreeBlock(block);
        break;
    case DORVAN_CRUISE_LIST:
        // The temporary strings last until the call returns. An arg2 of 3 is passed as 4.
        if (ptz && success)
            ptz->OnCruiseList(BlockText(block).c_str(), record.GetDeviceId().c_str(), record.arg2 + 1);
        FreeBlock(block);
        break;
    case DORVAN_CRUISE_CHANGE:
        if (ICuriseDlgRouting* cruise = ptz ? ptz->GetCruiseDlg() : nullptr) {
            if (success)
                cruise->RefreshLists();
            else
                cruise->OnCruiseResult();
        }
        break;
    default:
        break;
    }
}

void CEventRouting::RouteFace(tagLogicMsg& record)
{
    if (record.arg1 != 0)
        return;
    auto* manage = Find<IManageDlgRouting>(SLOT_MANAGE);
    if (manage == nullptr)
        return;
    if (record.code == DORVAN_FACE_FOUND) {
        if (IFaceShowDlgRouting* faces = manage->GetFaceShow())
            faces->AddFace(record);
        return;
    }
    manage->UpdateWndToolBar();
    manage->OnFaceDetectShow(record);
}
