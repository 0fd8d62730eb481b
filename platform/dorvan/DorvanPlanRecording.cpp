#include "platform/dorvan/detail/DorvanModule.h"

#include "platform/dorvan/RecordRequests.h"
#include "platform/dorvan/detail/DorvanCodes.h"
#include "platform/dorvan/detail/SimClock.h"
#include "platform/dorvan/detail/SimGrants.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/FileApi.h"

#include <filesystem>
#include <string>

namespace {

std::string RecordFolder(const tagDorvanSettings& settings)
{
    if (!settings.recordFolder.empty())
        return settings.recordFolder;
    const std::string world = DorvanDefaultWorldPath();
    return std::filesystem::path(world).parent_path().parent_path().string() + "/record";
}

// A relative path that stays below its folder: no root, no "..".
bool IsPathBelow(const std::string& relative)
{
    if (relative.empty() || relative[0] == '/' || relative[0] == '\\')
        return false;
    std::string normal = relative;
    for (char& c : normal) {
        if (c == '\\')
            c = '/';
    }
    for (const auto& part : std::filesystem::path(normal)) {
        if (part == "..")
            return false;
    }
    return true;
}

// The recording itself is not simulated: one short line stands for the file.
bool WriteStandInFile(const std::string& folder, const std::string& relative, const std::string& line)
{
    std::string normal = relative;
    for (char& c : normal) {
        if (c == '\\')
            c = '/';
    }
    const std::filesystem::path path = std::filesystem::path(folder) / normal;
    SHCreateDirectoryExW(HWND(), kavo::WidePath(path.parent_path()), nullptr);
    return kavo::CAtomicFile::Write(path, line + '\n');
}

} // namespace

// Requests of the local recording service: 212 starts a recording of a kind
// and a length, 213 stops it, 215 says a recording volume is low. A start or
// a stop is answered with its own code when the module has done it or not
// (the result at 8, the channel at 12, the device id and the file), so the
// client learns when a recording it asked for runs; each leaves a log line.
void CDorvan::HandleServiceRecording(const tagLogicMsg& request)
{
    if (request.code == DORVAN_STORAGE_LOW) {
        Log(DorvanLogOp::RecordError, 0, "");
        return;
    }
    const bool start = request.code == DORVAN_START_SERVICE_RECORDING;
    const std::string deviceId = request.GetDeviceId();
    const int channel = request.GetInt(RecordField::kChannel);
    const int kind = request.GetInt(RecordField::kKind);
    const int64_t minutes = request.GetInt64(RecordField::kMinutes);
    const std::string file = request.GetPathText();
    const std::string time = request.GetText(tagLogicMsg::kLongTextOffset, RecordField::kTimeWidth);

    int32_t result = 0;
    std::optional<tagSimDevice> device = m_world->FindDevice(deviceId);
    if (!device)
        result = kDorvanDeviceNotFound;
    else if (start && !SimMayUse(m_user, deviceId, channel, SimUse::Live))
        result = kDorvanNoRight;
    else if (start && !device->online)
        result = kDorvanDisconnected;
    else if (start && !IsPathBelow(file))
        result = kDorvanParamError;
    else if (start && !WriteStandInFile(RecordFolder(m_settings), file,
                                        deviceId + " " + std::to_string(channel) + " " + time))
        result = kDorvanWriteFileFailed;

    if (result == 0) {
        // A time-limited recording that stops (or gives way) joins the world's recordings.
        EndLimitedRecording(deviceId, channel, SimNowSeconds());
        tagDorvanChannelState& state = m_channels[{deviceId, channel}];
        state.recording = start;
        state.recordKind = start ? kind : 0;
        state.limitMinutes = start && kind >= kRecordKindFirstLimited ? static_cast<int>(minutes) : 0;
        state.limitStart = start && kind >= kRecordKindFirstLimited ? SimNowSeconds() : 0;
        state.fileStart = start ? SimNowSeconds() : 0;
    }
    tagLogicMsg event = MakeLogicMsg(request.code);
    event.result = result;
    event.arg1 = result;
    event.arg2 = channel;
    event.SetDeviceId(deviceId);
    event.SetPathText(file);
    QueueEvent(event);
    Log(start ? DorvanLogOp::StartRecord : DorvanLogOp::StopRecord, result,
        "DevId=" + deviceId + "\nChl=" + std::to_string(channel) + "\nKind=" + std::to_string(kind) +
            "\nMinutes=" + std::to_string(minutes) + "\nFile=" + file);
}

void CDorvan::SetRecording(const std::string& deviceId, int channel, int kind, int limitMinutes, long long start)
{
    std::lock_guard<std::mutex> hold(m_lock);
    tagDorvanChannelState& state = m_channels[{deviceId, channel}];
    state.recording = true;
    state.recordKind = kind;
    state.limitMinutes = limitMinutes;
    state.limitStart = kind >= kRecordKindFirstLimited ? start : 0;
    state.fileStart = start;
}

void DorvanSetRecording(IDorvan* dorvan, const std::string& deviceId, int channel, int kind, int limitMinutes,
                        long long start)
{
    StandInOf(dorvan)->SetRecording(deviceId, channel, kind, limitMinutes, start);
}
