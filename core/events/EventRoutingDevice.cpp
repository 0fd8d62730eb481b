/*
 * Takes the records about devices, the password change, client updates and device clocks, and
 * hands each to the window that shows it, picked by the record's code. A slot that yields no
 * window drops its call without an error. Both alarm connection codes go to the map window as well
 * as the alarm window. The state report names a block of the module, which is shown first and then
 * freed here.
 */
#include "core/context/CommonData.h"
#include "core/events/EventRouting.h"
#include "core/events/RoutingMessages.h"

void CEventRouting::RouteDevice(tagLogicMsg& record)
{
    // The local string keeps the id alive for the whole switch, so the c_str() pointers below stay
    // good throughout their calls.
    const std::string deviceId = record.GetDeviceId();
    switch (record.code) {
    case DORVAN_ALARM_DEVICE_STATUS:
        if (auto* alarm = Find<IAlarmDlgRouting>(SLOT_ALARM, true)) {
            // 1 means the record names one device; with another value the id is not used and all
            // hosts are refreshed.
            if (record.arg1 == 1)
                alarm->UpdateAlarmHostConnection(deviceId.c_str());
            else
                alarm->UpdateAllAlarmHostConnections();
        }
        if (auto* map = Find<IPictureDlgRouting>(SLOT_PICTURE))
            map->OnMsgArea(record);
        break;
    case DORVAN_MODIFY_PASSWORD:
        if (auto* password = Find<IPasswordDlgRouting>(SLOT_PASSWORD))
            password->OnModifyPasswordResult(record.arg1);
        break;
    case DORVAN_CLIENT_UPDATE:
        if (auto* update = Find<ISoftUpdataDlgRouting>(SLOT_SOFT_UPDATE))
            update->OnUpdateResult(record);
        break;
    case DORVAN_CLIENT_UPDATE_FILES:
        if (auto* update = Find<ISoftUpdataDlgRouting>(SLOT_SOFT_UPDATE))
            update->OnUpdateFileList(record);
        break;
    case DORVAN_LOG_EVENT:
        // The handle is asked for at each event, and only when a function for it was set.
        if (m_parts.logWindow)
            Send(m_parts.logWindow(), WM_KAVO_LOG_EVENT, static_cast<WPARAM>(record.arg1));
        break;
    case DORVAN_ALARM_HOST_CONNECTION:
        if (auto* alarm = Find<IAlarmDlgRouting>(SLOT_ALARM, true)) {
            if (record.arg1 == 1)
                alarm->UpdateIdmsConnection(deviceId.c_str(), record.arg2);
            else
                alarm->UpdateAllIdmsConnections();
        }
        if (auto* map = Find<IPictureDlgRouting>(SLOT_PICTURE))
            map->OnMsgArea(record);
        break;
    case DORVAN_GET_DEVICE_TIME:
        if (auto* tree = Find<IDeviceTreeDlgRouting>(SLOT_DEVICE_TREE))
            tree->OnDeviceTimeResult(record);
        break;
    case DORVAN_SET_DEVICE_TIME:
        if (auto* tree = Find<IDeviceTreeDlgRouting>(SLOT_DEVICE_TREE))
            tree->OnSetDeviceTimeResult(record);
        break;
    case DORVAN_DEVICE_CONFIG_INFO:
        if (auto* manage = Find<IManageDlgRouting>(SLOT_MANAGE))
            manage->OnConfigInfoResult(record.result, record.arg1, record.arg2, record.arg3);
        break;
    case DORVAN_DEVICE_STATE_REPORT:
        if (auto* panel = Find<IDevStateShowDlgRouting>(SLOT_DEV_STATE_SHOW, true))
            panel->ShowDeviceState(Block(static_cast<uint32_t>(record.arg3)), 1);
        // Outside the if, so the block is freed when no panel is found too, and after the panel
        // has read it.
        FreeBlock(static_cast<uint32_t>(record.arg3));
        break;
    default:
        break;
    }
}
