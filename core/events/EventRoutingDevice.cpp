#include "core/context/CommonData.h"
#include "core/events/EventRouting.h"
#include "core/events/RoutingMessages.h"

void CEventRouting::RouteDevice(tagLogicMsg& record)
{
    const std::string deviceId = record.GetDeviceId();
    switch (record.code) {
    case 405:
        if (auto* alarm = Find<IAlarmDlgRouting>(SLOT_ALARM, true)) {
            if (record.arg1 == 1)
                alarm->UpdateDeviceStatus(deviceId.c_str());
            else
                alarm->UpdateAllDeviceStatus();
        }
        if (auto* map = Find<IPictureDlgRouting>(SLOT_PICTURE))
            map->OnMsgArea(record);
        break;
    case 408:
        if (auto* password = Find<IPasswordDlgRouting>(SLOT_PASSWORD))
            password->OnModifyPasswordResult(record.arg1);
        break;
    case 410:
        if (auto* update = Find<ISoftUpdataDlgRouting>(SLOT_SOFT_UPDATE))
            update->OnUpdateResult(record);
        break;
    case 411:
        if (auto* update = Find<ISoftUpdataDlgRouting>(SLOT_SOFT_UPDATE))
            update->OnUpdateFileList(record);
        break;
    case 412:
        if (m_parts.logWindow)
            Send(m_parts.logWindow(), WM_KAVO_LOG_EVENT, static_cast<WPARAM>(record.arg1));
        break;
    case 413:
        if (auto* alarm = Find<IAlarmDlgRouting>(SLOT_ALARM, true)) {
            if (record.arg1 == 1)
                alarm->UpdateHostConnection(deviceId.c_str(), record.arg2);
            else
                alarm->UpdateAllHostConnections();
        }
        if (auto* map = Find<IPictureDlgRouting>(SLOT_PICTURE))
            map->OnMsgArea(record);
        break;
    case 417:
        if (auto* tree = Find<IDeviceTreeDlgRouting>(SLOT_DEVICE_TREE))
            tree->OnDeviceTimeResult(record);
        break;
    case 418:
        if (auto* tree = Find<IDeviceTreeDlgRouting>(SLOT_DEVICE_TREE))
            tree->OnSetDeviceTimeResult(record);
        break;
    case 420:
        if (auto* manage = Find<IManageDlgRouting>(SLOT_MANAGE))
            manage->OnConfigInfoResult(record.result, record.arg1, record.arg2,
                                       Block(static_cast<uint32_t>(record.GetInt(32))));
        break;
    case 421:
        if (auto* panel = Find<IDevStateShowDlgRouting>(SLOT_DEV_STATE_SHOW, true))
            panel->ShowDeviceState(Block(static_cast<uint32_t>(record.arg3)), 1);
        FreeBlock(static_cast<uint32_t>(record.arg3));
        break;
    default:
        break;
    }
}
