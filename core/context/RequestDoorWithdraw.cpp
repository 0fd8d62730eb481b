#include "core/context/RequestDoor.h"

#include "core/context/ContextServices.h"
#include "platform/dorvan/RecordRequests.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

// What runs for the user when his grants change, and its stop: the module's
// answers pass through here on their way to the client, so the door knows
// what the module took; the module is asked what runs where it can be.

namespace {

// The record status asked for the main stream, as the recording service asks it.
constexpr int kStatusStream = 1;
// Minutes handed with the stop of a recording that had no limit.
constexpr int64_t kStopMinutes = 15;

tagSourceRef DeviceSource(const std::string& deviceId, int channel)
{
    return tagSourceRef{SourceRefKind::Device, deviceId, channel, false};
}

std::string FieldText(const char* field, std::size_t width)
{
    return std::string(field, strnlen(field, width));
}

// Request 213 for the station's recording of the channel, named by the
// start of its file as the module reports it.
tagLogicMsg StopStationRecording(const std::string& deviceId, int channel, const tagRecordStatus& status)
{
    const std::time_t start = static_cast<std::time_t>(status.fileStart);
    std::tm local{};
    localtime_r(&start, &local);
    char file[160];
    std::snprintf(file, sizeof(file), "manual\\%s\\%d\\%04d_%02d_%02d_%02d_%02d_%02d.dav", deviceId.c_str(), channel,
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    char time[64];
    std::snprintf(time, sizeof(time), "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    tagLogicMsg stop = MakeLogicMsg(DORVAN_STOP_SERVICE_RECORDING);
    stop.SetInt(RecordField::kChannel, channel);
    stop.SetInt(RecordField::kKind, status.kind);
    stop.SetInt64(RecordField::kMinutes, status.limitMinutes > 0 ? status.limitMinutes : kStopMinutes);
    stop.SetDeviceId(deviceId);
    stop.SetPathText(file);
    stop.SetLongText(time);
    return stop;
}

DorvanLogOp StopOperation(int32_t code)
{
    switch (code) {
    case DORVAN_STOP_TALK:
        return DorvanLogOp::TalkClose;
    case DORVAN_STOP_PLAYBACK:
        return DorvanLogOp::PlaybackStop;
    default:
        return DorvanLogOp::StopDown;
    }
}

} // namespace

void CRequestDoor::ModuleEvent(const tagLogicMsg* event, void* self)
{
    if (event && self)
        static_cast<CRequestDoor*>(self)->OnModuleEvent(*event);
}

// The module's events come on its own threads. A start asked before the
// grants last changed and taken by the module after the door withdrew what
// ran is checked as its answer comes, after its window has the answer, and
// stopped at once when the grants no longer cover it.
void CRequestDoor::OnModuleEvent(const tagLogicMsg& event)
{
    const bool doorsAnswer = TakeScreenAnswer(event);
    // As each event passes: the door's questions past their bound, an
    // answer just taken aside.
    ExpireScreenQuestions();
    if (doorsAnswer)
        return;
    const std::optional<unsigned> started = m_ledger.NoteAnswer(event);
    Answer(event);
    IDorvan* module = Module();
    if (!module || !started || *started == m_grantChanges.load())
        return;
    if (event.code == DORVAN_OPEN_VIDEO)
        CloseUngrantedStreams(*module);
    else if (event.code == DORVAN_START_SERVICE_RECORDING)
        StopUngrantedRecording(*module, CDoorLedger::tagChannel{event.GetDeviceId(), event.arg2});
    else
        CarryOut(Withdrawal(*module), *module);
}

CDoorLedger::tagWithdrawal CRequestDoor::Withdrawal(IDorvan& module)
{
    return m_ledger.Withdraw([this](const tagSourceRef& source, SourceUse use) { return Granted(source, use); },
                             [&module](const std::string& deviceId) {
                                 return module.IsTalking(deviceId.c_str()) != 0;
                             });
}

void CRequestDoor::WithdrawUngranted()
{
    ++m_grantChanges;
    IDorvan* module = Module();
    if (!module)
        return;
    CloseUngrantedStreams(*module);
    StopUngrantedRecordings(*module);
    AskSentScreens(*module);
    CarryOut(Withdrawal(*module), *module);
    WithdrawUngrantedVms(false, std::string());
}

void CRequestDoor::CarryOut(const CDoorLedger::tagWithdrawal& withdrawal, IDorvan& module)
{
    for (const tagLogicMsg& stop : withdrawal.requests) {
        if (stop.code == DORVAN_STOP_PLAYBACK)
            LogRefusal(StopOperation(stop.code), "Wnd=" + std::to_string(stop.GetInt(PaneRequestField::kPane)));
        else
            LogRefusal(StopOperation(stop.code),
                       DeviceSource(stop.GetDeviceId(), stop.code == DORVAN_STOP_TALK
                                                             ? stop.GetInt(TalkField::kChannel)
                                                             : stop.GetInt(DownloadField::kChannel)));
        module.PostRequest(&stop);
    }
    for (const tagLogicMsg& event : withdrawal.events)
        Answer(event);
}

// The module's own table of open streams says what plays: each stream the
// user may no longer watch is closed as its pane would close it, and the
// module's answer tells the pane's window.
void CRequestDoor::CloseUngrantedStreams(IDorvan& module)
{
    tagPlayInfo* list = nullptr;
    int count = 0;
    if (module.GetAllPlayInfo(&list, &count) != 0 || !list)
        return;
    std::vector<tagPlayInfo> streams(list, list + std::max(count, 0));
    DeleteMemory(list);
    for (const tagPlayInfo& stream : streams) {
        const tagSourceRef source = DeviceSource(FieldText(stream.deviceId, sizeof stream.deviceId), stream.channel);
        if (Granted(source, SourceUse::Live))
            continue;
        LogRefusal(DorvanLogOp::RealPlayStop, source);
        tagLogicMsg close = MakeLogicMsg(DORVAN_CLOSE_VIDEO);
        // The opener's word comes back with the answer, so the map finds its pane's.
        close.SetInt(VideoField::kPriority, stream.priority);
        close.SetInt(VideoField::kWindow, stream.window);
        close.arg2 = stream.channel;
        close.SetDeviceId(source.id);
        module.PostRequest(&close);
    }
}

// The channels the station was asked to record are where it may record: the
// module's record state says which record now, for the station (a plan's or
// an alarm's recording; a window's own ends with its stream).
void CRequestDoor::StopUngrantedRecordings(IDorvan& module)
{
    for (const CDoorLedger::tagChannel& channel : m_ledger.RecordedChannels())
        StopUngrantedRecording(module, channel);
}

void CRequestDoor::StopUngrantedRecording(IDorvan& module, const CDoorLedger::tagChannel& channel)
{
    const tagSourceRef source = DeviceSource(channel.deviceId, channel.channel);
    if (Granted(source, SourceUse::Record))
        return;
    tagRecordStatus status{};
    if (module.GetRecordStatus(channel.deviceId.c_str(), channel.channel, kStatusStream, &status) < 0 ||
        status.recording <= 0 || status.kind < kRecordKindPlan)
        return;
    LogRefusal(DorvanLogOp::StopRecord, source);
    const tagLogicMsg stop = StopStationRecording(channel.deviceId, channel.channel, status);
    module.PostRequest(&stop);
}

