/*
 * Carries the results of live video, recording and talk to the windows, and has recording and talk
 * results logged. Stream results are filtered by who asked for them before the main window sees
 * them. Recording and talk results change the state on success only, but their log request is sent
 * after a failure too.
 */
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
    // A closed stream skips the filter below and goes to the main window whatever its result word
    // holds.
    if (record.code == DORVAN_STREAM_CLOSED) {
        if (manage)
            manage->OnStreamEvent(record, record.code);
        return;
    }
    // Result 16 is dropped for each code that gets here, a nonzero arg3 only for an opened video.
    // Result 2 with arg3 = 0 goes to the map window first and then to the main window.
    const bool dropped = record.result == kForeignResult || (record.code == DORVAN_OPEN_VIDEO && record.arg3 != 0);
    if (!dropped) {
        if (record.result == kMapResult)
            if (auto* map = Find<IPictureDlgRouting>(SLOT_PICTURE))
                map->OnMsgArea(record);
        if (manage)
            manage->OnStreamEvent(record, record.code);
    }
    // Stands outside the filter, so a close with result 16 still hides its room pane.
    if (record.code == DORVAN_CLOSE_VIDEO)
        HideRoomPane(SLOT_VIDEO_FOR_ROOM, static_cast<uint32_t>(record.GetInt(VideoField::kEventPane)));
}

void CEventRouting::RouteRecording(tagLogicMsg& record)
{
    // Either start code counts as started; any other code is treated as a stop.
    const bool started = record.code == DORVAN_START_RECORDING || record.code == DORVAN_START_SERVICE_RECORDING;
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
        // Sent for a stop as well as a start, so the call itself does not tell which it was.
        if (manage)
            manage->OnChannelAlarm(deviceId.c_str(), record.arg2, kRecordAlarmKind);
    }
    SendRecordLog(record, started ? DORVAN_LOG_START_RECORD : DORVAN_LOG_STOP_RECORD);
}

void CEventRouting::RouteTalk(tagLogicMsg& record)
{
    const bool start = record.code == DORVAN_START_TALK;
    const bool success = record.GetInt(TalkField::kResult) == 0;
    if (success) {
        // Bound by reference, so the function is not copied; an unset one is skipped.
        const auto& talk = start ? m_parts.beginTalk : m_parts.endTalk;
        if (talk)
            talk();
    }
    if (auto* manage = Find<IManageDlgRouting>(SLOT_MANAGE))
        manage->OnVoiceTalkResult(record.GetInt(TalkField::kKind), start, success, record.GetDeviceId().c_str(),
                                  record.GetInt(TalkField::kChannel));
    SendTalkLog(record, start ? DORVAN_LOG_START_TALK : DORVAN_LOG_STOP_TALK);
}
