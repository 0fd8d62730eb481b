#include "core/context/CommonData.h"
#include "core/events/EventRouting.h"

namespace {

// Requester word of results the live view did not ask for, and of results the
// map window asked for.
constexpr int kForeignResult = 16;
constexpr int kMapResult = 2;
constexpr int kRecordAlarmKind = 5;

} // namespace

void CEventRouting::RouteStream(tagLogicMsg& record)
{
    auto* manage = Find<IManageDlgRouting>(SLOT_MANAGE);
    if (record.code == 202) {
        if (manage)
            manage->OnStreamEvent(record, record.code);
        return;
    }
    const bool dropped = record.result == kForeignResult || (record.code == 201 && record.arg3 != 0);
    if (!dropped) {
        if (record.result == kMapResult)
            if (auto* map = Find<IPictureDlgRouting>(SLOT_PICTURE))
                map->OnMsgArea(record);
        if (manage)
            manage->OnStreamEvent(record, record.code);
    }
    if (record.code == 203)
        HideRoomPane(SLOT_VIDEO_FOR_ROOM, static_cast<uint32_t>(record.GetInt(40)));
}

void CEventRouting::RouteRecording(tagLogicMsg& record)
{
    const bool started = record.code == 206 || record.code == 212;
    if (record.arg1 == 0) {
        const std::string deviceId = record.GetDeviceId();
        auto* manage = Find<IManageDlgRouting>(SLOT_MANAGE);
        if (manage)
            manage->UpdateWndToolBar();
        if (auto* tree = Find<IDeviceTreeDlgRouting>(SLOT_DEVICE_TREE)) {
            if (started)
                tree->OnRecordStarted(deviceId.c_str(), record.arg2);
            else
                tree->OnRecordStopped(deviceId.c_str(), record.arg2);
        }
        if (manage)
            manage->OnChannelAlarm(deviceId.c_str(), record.arg2, kRecordAlarmKind);
    }
    SendRecordLog(record, started ? 1039 : 1040);
}

void CEventRouting::RouteTalk(tagLogicMsg& record)
{
    const bool start = record.code == 701;
    const bool success = record.arg1 == 0;
    if (success) {
        const auto& talk = start ? m_parts.beginTalk : m_parts.endTalk;
        if (talk)
            talk();
    }
    if (auto* manage = Find<IManageDlgRouting>(SLOT_MANAGE))
        manage->OnVoiceTalkResult(record.result, start, success, record.GetDeviceId().c_str(), record.arg2);
    SendTalkLog(record, start ? 1032 : 1033);
}
