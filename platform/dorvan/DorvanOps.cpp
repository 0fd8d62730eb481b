#include "platform/dorvan/detail/DorvanModule.h"

#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/RecordRequests.h"
#include "platform/dorvan/detail/DorvanCodes.h"
#include "platform/dorvan/detail/FieldText.h"
#include "platform/dorvan/detail/PtzHead.h"
#include "platform/dorvan/detail/SimGrants.h"
#include "platform/dorvan/detail/RecordingWriter.h"
#include "platform/dorvan/detail/SimClock.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <limits>
#include <cstring>

namespace {

// Refused moves closer together than this belong to one held button.
constexpr uint32_t kPtzPressGapMs = 300;

// An alarm host's arming report (803): every host or one; for one host the
// selector -1 (its arming) or a zone (its by-pass), and whether its by-passes
// changed with its arming.
constexpr int32_t kHostReportAll = 0;
constexpr int32_t kHostReportOne = 1;
constexpr int32_t kHostRefreshArming = -1;
constexpr int32_t kHostBypassKept = 0;
constexpr int32_t kHostBypassChanged = 1;

std::string Text(const char* text)
{
    return text ? std::string(text) : std::string();
}

std::string Id(const TreeArmRecord* record)
{
    return std::string(record->deviceId, strnlen(record->deviceId, sizeof(record->deviceId)));
}

} // namespace

bool CDorvan::IsDomeChannel(const std::string& deviceId, int channel) const
{
    const std::optional<tagSimDevice> device = m_world->FindDevice(deviceId);
    if (!device)
        return false;
    for (const tagSimChannel& c : device->channels)
        if (c.number == channel)
            return c.type == "3";
    return false;
}

// PTZ: only a dome moves. Moves (601) and lens steps (602) change its head by
// the speed, positioning (607) turns it towards the rectangle's centre; such a
// request for a camera without PTZ is logged and ignored.
// Presets are kept per channel (1 to 128) and answered with event 603; going
// to one brings the head to where it was stored.
void CDorvan::HandlePtz(const tagLogicMsg& request)
{
    const std::string deviceId = request.GetDeviceId();
    const int channel = request.arg2;
    const std::string params = "DevId=" + deviceId + "\nChl=" + std::to_string(channel);
    // A camera is moved only for whom it grants control; a preset call and
    // the preset and cruise requests are answered.
    if (!SimMayControl(m_user, deviceId, channel)) {
        if (request.code == DORVAN_PTZ_PRESET || request.code == DORVAN_PRESET_LIST ||
            request.code == DORVAN_CRUISE_LIST || request.code == DORVAN_CRUISE_CHANGE) {
            tagLogicMsg event = MakeLogicMsg(request.code);
            event.result = kDorvanNoRight;
            event.arg1 = kDorvanNoRight;
            event.arg2 = channel;
            if (request.code == DORVAN_PTZ_PRESET) {
                event.SetInt64(PresetField::kNumber, request.GetInt64(PresetField::kNumber));
                event.SetInt(PresetField::kEventOperation, request.arg1);
            }
            event.SetDeviceId(deviceId);
            QueueEvent(event);
        }
        return;
    }
    if (request.code != DORVAN_PTZ_PRESET) {
        if (!IsDomeChannel(deviceId, channel)) {
            tagDorvanChannelState& refused = m_channels[{deviceId, channel}];
            const uint32_t now = SimTickCount();
            const bool samePress = refused.ptzRefused && now - refused.ptzRefusedAt < kPtzPressGapMs;
            refused.ptzRefused = true;
            refused.ptzRefusedAt = now;
            // The log's table has no PTZ operation: the refusal is told here, once per press.
            if (!samePress)
                std::fprintf(stderr, "device service: %s channel %d has no PTZ (request %d)\n", deviceId.c_str(),
                             channel, request.code);
            return;
        }
        tagDorvanChannelState& state = m_channels[{deviceId, channel}];
        ++state.ptzCommands;
        ApplyPtzRequest(state, request);
        return;
    }
    tagDorvanChannelState& state = m_channels[{deviceId, channel}];
    ++state.ptzCommands;
    const int operation = request.arg1;
    const int64_t number = request.GetInt64(PresetField::kNumber);
    // A remote-keypad key travels as a preset request named "111": no answer.
    if (request.GetPathText() == "111")
        return;
    int32_t result = 0;
    std::optional<tagSimDevice> device = m_world->FindDevice(deviceId);
    if (!device || !device->online)
        result = kDorvanDisconnected;
    else if (m_failNextPreset.exchange(false))
        result = kDorvanInvalidOperation;
    else if (number < 1 || number > 128 || operation < 1 || operation > 3)
        result = kDorvanParamError;
    else if (operation == 1 && !state.presets[number - 1])
        result = kDorvanInvalidOperation;
    else if (operation == 1)
        GoToPtzPreset(state, static_cast<int>(number));
    else if (operation == 2)
        StorePtzPreset(state, static_cast<int>(number), request.GetText(PresetField::kName, PresetField::kNameWidth));
    else if (operation == 3)
        ClearPtzPreset(state, static_cast<int>(number));
    tagLogicMsg event = MakeLogicMsg(DORVAN_PTZ_PRESET);
    event.result = result;
    event.arg1 = result;
    event.arg2 = channel;
    event.SetInt64(PresetField::kNumber, number);
    event.SetInt(PresetField::kEventOperation, operation);
    event.SetDeviceId(deviceId);
    QueueEvent(event);
}

// Window recording: 206 starts, 207 stops; the channel is at 8, the device
// id at 48 and the file path at 304. Answered with events 206/207.
void CDorvan::HandleRecording(const tagLogicMsg& request)
{
    const bool start = request.code == DORVAN_START_RECORDING;
    const std::string deviceId = request.GetDeviceId();
    const int channel = request.arg1;
    const std::string path = request.GetPathText();
    int32_t result = 0;
    std::optional<tagSimDevice> device = m_world->FindDevice(deviceId);
    if (!device)
        result = kDorvanDeviceNotFound;
    else if (start && !SimMayUse(m_user, deviceId, channel, SimUse::Live))
        result = kDorvanNoRight;
    else if (start && !device->online)
        result = kDorvanDisconnected;
    if (result == 0) {
        tagDorvanChannelState& state = m_channels[{deviceId, channel}];
        state.recording = start;
        state.recordKind = kRecordKindWindow;
        state.limitMinutes = 0;
        state.limitStart = 0;
        const int64_t now = SimNowSeconds();
        // The file holds the channel's test card from the start to now: one
        // second at the start, its whole length at the stop.
        const int64_t begin = start ? now : state.fileStart;
        const std::string file = start ? path : state.recordPath;
        if (!file.empty() && begin > 0) {
            tagRecordingOrder order;
            order.deviceName = device->name;
            for (const tagSimChannel& c : device->channels)
                if (c.number == channel)
                    order.channelName = c.name;
            order.start = begin;
            order.end = std::max(now, begin + 1);
            order.makerTag = device->manufacturer;
            std::string error;
            if (!WriteRecordingFile(order, file, &error))
                Log(DorvanLogOp::RecordError, kDorvanWriteFileFailed,
                    "DevId=" + deviceId + "\nChl=" + std::to_string(channel) + "\nFile=" + file + "\nText=" + error);
        }
        state.fileStart = start ? now : 0;
        state.recordPath = start ? path : std::string();
    }
    tagLogicMsg event = MakeLogicMsg(request.code);
    event.result = result;
    event.arg1 = result;
    event.arg2 = channel;
    event.SetDeviceId(deviceId);
    event.SetPathText(path);
    QueueEvent(event);
    Log(start ? DorvanLogOp::StartRecord : DorvanLogOp::StopRecord, result,
        "DevId=" + deviceId + "\nChl=" + std::to_string(channel) + "\nFile=" + path);
}

// 416 reboot, 417 ask the device time, 418 set it (or, without a device,
// the client's time-check settings), 420 configuration information: each
// only for whom the device grants control.
void CDorvan::HandleDeviceManagement(const tagLogicMsg& request)
{
    const std::string deviceId = request.GetDeviceId();
    std::optional<tagSimDevice> device = m_world->FindDevice(deviceId);
    int32_t result = 0;
    if (!device)
        result = kDorvanDeviceNotFound;
    else if (!SimMayControlDevice(m_user, deviceId))
        result = kDorvanNoRight;
    else if (!device->online)
        result = kDorvanDisconnected;
    switch (request.code) {
    case DORVAN_REBOOT_DEVICE: {
        if (result != 0)
            return;
        tagDorvanWork reboot;
        reboot.kind = tagDorvanWork::Reboot;
        reboot.due = SimTickCount();
        reboot.line = deviceId;
        m_work.push_back(reboot);
        return;
    }
    case DORVAN_GET_DEVICE_TIME:
    case DORVAN_SET_DEVICE_TIME: {
        if (request.code == DORVAN_SET_DEVICE_TIME && deviceId.empty())
            return;
        tagLogicMsg event = MakeLogicMsg(request.code);
        event.result = result;
        event.arg1 = result;
        if (result == 0)
            event.SetInt64(DeviceTimeField::kTime, SimNowSeconds());
        event.SetDeviceId(deviceId);
        QueueEvent(event);
        return;
    }
    default: {
        // The answer names the record asked about at 4; the device's channel
        // count and port are the two values it reports.
        tagLogicMsg event = MakeLogicMsg(DORVAN_DEVICE_CONFIG_INFO);
        event.result = request.result;
        event.arg1 = result;
        event.arg2 = result == 0 ? static_cast<int32_t>(device->channels.size()) : 0;
        event.arg3 = result == 0 ? device->port : 0;
        event.SetDeviceId(deviceId);
        QueueEvent(event);
        return;
    }
    }
}

void CDorvan::HandleStopServerOutput(const tagLogicMsg& request)
{
    const std::string serverId = request.GetDeviceId();
    std::optional<tagSimServer> server = m_world->FindServer(serverId);
    int32_t result = 0;
    if (!server)
        result = kDorvanDeviceNotFound;
    else if (!SimMayUseServer(m_user, serverId))
        result = kDorvanNoRight;
    else if (!server->online)
        result = kDorvanDisconnected;
    std::string outputs;
    for (size_t i = 0; i < 32; ++i) {
        if (request.text[i] == 0)
            continue;
        if (!outputs.empty())
            outputs += ",";
        outputs += std::to_string(i);
    }
    Log(DorvanLogOp::WallPacket, result, "SevId=" + serverId + "\nNum=" + outputs);
}

void CDorvan::HandleOperationLog(const tagLogicMsg& request)
{
    // The client's own operation lines: kept in the posted list, nothing to
    // answer. A playback line hands over a copy of its descriptor, which the
    // module owns from then on.
    if (request.code == DORVAN_LOG_START_PLAYBACK || request.code == DORVAN_LOG_STOP_PLAYBACK)
        DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(request.GetInt(PlaybackLogField::kInfoBlock))));
}

// State questions.

int CDorvan::GetDeviceState(const char* deviceId, int* state)
{
    if (!deviceId || !state)
        return -1;
    const auto device = m_world->DeviceLiveState(deviceId);
    if (!device)
        return -1;
    // The platform's state: a device the client logged out of stays online
    // there (its video and records are refused until it is logged in again).
    *state = device->online ? 1 : 0;
    return 0;
}

int CDorvan::GetServerState(const char* serverId, int* state)
{
    std::optional<tagSimServer> server = serverId ? m_world->FindServer(serverId) : std::nullopt;
    if (!server || !state)
        return -1;
    *state = server->online ? 1 : 0;
    return 0;
}

int CDorvan::GetAlarmHostState(const char* hostId, int* state)
{
    std::optional<tagSimAlarmHost> host = hostId ? m_world->FindAlarmHost(hostId) : std::nullopt;
    if (!host || !state)
        return -1;
    *state = host->online ? 1 : 0;
    return 0;
}

int CDorvan::GetIDmsState(const char* iDmsId, int channel, int* state)
{
    std::optional<tagSimIDms> unit = iDmsId ? m_world->FindIDms(iDmsId) : std::nullopt;
    if (!unit || !state)
        return -1;
    bool known = channel < 0;
    for (const tagSimIDmsChannel& c : unit->channels)
        known = known || c.number == channel;
    if (!known)
        return -1;
    *state = unit->online ? 1 : 0;
    return 0;
}

int CDorvan::GetRecordState(const char* deviceId, int channel, int)
{
    if (!deviceId)
        return 0;
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_channels.find({deviceId, channel});
    if (it == m_channels.end() || !it->second.recording)
        return kRecordStateNone;
    return it->second.recordKind == kRecordKindWindow ? kRecordStateByWindow : kRecordStateByService;
}

int CDorvan::StartRecord(const char* deviceId, int channel, int streamClass, tagRecordStatus* status)
{
    return GetRecordStatus(deviceId, channel, streamClass, status);
}

int CDorvan::GetRecordStatus(const char* deviceId, int channel, int, tagRecordStatus* status)
{
    if (!deviceId || !status || !m_world->DeviceLiveState(deviceId))
        return -1;
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_channels.find({deviceId, channel});
    if (it == m_channels.end() || !it->second.recording)
        return 0;
    const tagDorvanChannelState& state = it->second;
    status->recording = 1;
    status->kind = state.recordKind;   // 0 for a recording started from a window
    status->limitMinutes = state.limitMinutes;
    status->limitStart = state.limitStart;
    status->fileStart = state.fileStart;
    return 0;
}

int CDorvan::SetTransferMode(int mode)
{
    if (mode < 0 || mode > 2)
        return -1;
    std::lock_guard<std::mutex> hold(m_lock);
    m_transferMode = mode;
    return 0;
}

int CDorvan::GetTransferMode()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_transferMode;
}

// Playback controls act on remote playback streams, which this platform
// does not serve yet: each answers "no such stream".
// Arming and defence.

// Every host's arming and by-passes change at once: one report for all hosts.
int CDorvan::ResetArming()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_armed.clear();
    m_bypassed.clear();
    tagLogicMsg event = MakeLogicMsg(DORVAN_HOST_ARM_STATE);
    event.arg2 = kHostReportAll;
    QueueEvent(event);
    return 0;
}

int CDorvan::SetArming(const TreeArmRecord* record, int)
{
    if (!record)
        return -1;
    const std::string id = Id(record);
    std::lock_guard<std::mutex> hold(m_lock);
    const DorvanLogOp operation = record->deviceClass == DORVAN_CLASS_ALARM_HOST
                                ? (record->on ? DorvanLogOp::AlarmArm : DorvanLogOp::AlarmNoArm)
                                : (record->on ? DorvanLogOp::AlarmLink : DorvanLogOp::AlarmNoLink);
    const std::string params = "AlarmType=" + std::to_string(record->alarmCode) + "\nDevId=" + id + "\nChl=" +
                               std::to_string(record->channel);
    // The platform arms nothing its sender may not control.
    if (!SimMayArm(m_user, id, record->channel, record->alarmCode, record->deviceClass)) {
        Log(operation, kDorvanNoRight, params);
        return kDorvanNoRight;
    }
    const auto key = std::make_tuple(id, record->channel, record->alarmCode);
    if (record->on)
        m_armed.insert(key);
    else
        m_armed.erase(key);
    if (record->deviceClass == DORVAN_CLASS_ALARM_HOST) {
        // As an alarm panel does, disarming a host restores its by-passed zones.
        size_t restored = 0;
        if (!record->on)
            restored = std::erase_if(m_bypassed, [&](const Key& zone) {
                return zone.first == id && (record->channel < 0 || zone.second == record->channel);
            });
        tagLogicMsg event = MakeLogicMsg(DORVAN_HOST_ARM_STATE);
        event.arg1 = record->alarmCode;
        event.arg2 = kHostReportOne;
        event.SetInt(AlarmField::kChannel, kHostRefreshArming);
        event.SetInt(AlarmField::kSourceClass, restored != 0 ? kHostBypassChanged : kHostBypassKept);
        event.SetDeviceId(id);
        QueueEvent(event);
    } else {
        tagLogicMsg event = MakeLogicMsg(DORVAN_ARMING);
        event.arg1 = record->alarmCode;
        event.arg2 = record->on ? 1 : 0;
        event.SetInt(AlarmField::kChannel, record->channel);
        event.SetInt(AlarmField::kSourceClass, record->on ? 1 : 0);
        event.SetDeviceId(id);
        QueueEvent(event);
    }
    Log(operation, 0, params);
    return 0;
}

int CDorvan::SetDefend(const TreeArmRecord* record, int)
{
    if (!record)
        return -1;
    const std::string id = Id(record);
    std::lock_guard<std::mutex> hold(m_lock);
    if (!SimMayArm(m_user, id, record->channel, record->alarmCode, DORVAN_CLASS_ALARM_HOST)) {
        Log(record->on ? DorvanLogOp::AlarmByPass : DorvanLogOp::AlarmNoByPass, kDorvanNoRight,
            "DevId=" + id + "\nChl=" + std::to_string(record->channel));
        return kDorvanNoRight;
    }
    if (record->on)
        m_bypassed.insert({id, record->channel});
    else
        m_bypassed.erase({id, record->channel});
    // The zone as the selector: only the host's by-pass rows are read again.
    tagLogicMsg event = MakeLogicMsg(DORVAN_HOST_ARM_STATE);
    event.arg1 = -1;
    event.arg2 = kHostReportOne;
    event.SetInt(AlarmField::kChannel, record->channel);
    event.SetInt(AlarmField::kSourceClass, kHostBypassChanged);
    event.SetDeviceId(id);
    QueueEvent(event);
    Log(record->on ? DorvanLogOp::AlarmByPass : DorvanLogOp::AlarmNoByPass, 0,
        "DevId=" + id + "\nChl=" + std::to_string(record->channel));
    return 0;
}

// Armed: the kind on that channel, or (channel -1) on any channel of the source.
// A source the platform does not hold is not answered.
int CDorvan::GetAlarmState(const char* id, int channel, int alarmType, char* state, int)
{
    if (!id || !state || !m_world->HoldsSource(id))
        return -1;
    std::lock_guard<std::mutex> hold(m_lock);
    bool armed = false;
    // The set is ordered by source first: only that source's entries are walked.
    const std::string source(id);
    for (auto it = m_armed.lower_bound({source, std::numeric_limits<int>::min(), std::numeric_limits<int>::min()});
         it != m_armed.end() && std::get<0>(*it) == source && !armed; ++it) {
        const auto& [unused, armedChannel, kind] = *it;
        armed = kind == alarmType && (channel < 0 || armedChannel == channel || armedChannel < 0);
    }
    *state = armed ? 1 : 0;
    return 0;
}

int CDorvan::GetChannelAlarmState(const char* id, int channel, int alarmType, char* state, int)
{
    if (!id || !state || !m_world->HoldsSource(id))
        return -1;
    *state = m_world->IsAlarmActive(id, channel, alarmType) ? 1 : 0;
    return 0;
}

int CDorvan::GetAnyAlarmState(const char* id, int channel, int, char* state)
{
    if (!id || !state || !m_world->HoldsSource(id))
        return -1;
    std::lock_guard<std::mutex> hold(m_lock);
    *state = m_bypassed.count({id, channel}) ? 1 : 0;
    return 0;
}

int CDorvan::ClearAlarmHost(const char* hostId)
{
    std::optional<tagSimAlarmHost> host = hostId ? m_world->FindAlarmHost(hostId) : std::nullopt;
    if (!host)
        return -1;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!SimMayArm(m_user, host->id, -1, -1, DORVAN_CLASS_ALARM_HOST)) {
            Log(DorvanLogOp::AlarmClearHost, kDorvanNoRight, "DevId=" + host->id);
            return kDorvanNoRight;
        }
    }
    for (const tagSimAlarm& alarm : m_world->ActiveAlarms()) {
        if (alarm.sourceId == host->id)
            m_world->EndAlarm(alarm);
    }
    std::lock_guard<std::mutex> hold(m_lock);
    Log(DorvanLogOp::AlarmClearHost, 0, "DevId=" + host->id);
    return 0;
}

// Returns at once: the worker clears the alarm. A "Confirm All" of a full
// list calls this once a line and must not wait for the worker meanwhile.
int CDorvan::AlarmCentreCall(const char* deviceId, int channel, int alarmType)
{
    tagDorvanWork work;
    work.kind = tagDorvanWork::AlarmConfirm;
    work.due = SimTickCount();
    work.record.SetDeviceId(Text(deviceId));
    work.record.arg1 = alarmType;
    work.record.arg2 = channel;
    PostWork(std::move(work));
    return 0;
}

void CDorvan::EndConfirmedAlarm(const tagLogicMsg& call)
{
    // The centre's confirmation clears the source's alarm (a host alarm, type
    // 8, is the zone's external input; channel -1 is the whole source).
    const std::string id = call.GetDeviceId();
    const int alarmType = call.arg1;
    const int channel = call.arg2;
    const int kind = alarmType == 8 ? 2 : alarmType;
    tagSimUser user;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        user = m_user;
    }
    // A confirm ends only the alarms the platform gives the sender.
    bool refused = false;
    m_answeringClient = true;
    for (const tagSimAlarm& alarm : m_world->ActiveAlarmsOf(id)) {
        if (alarm.kind != kind || (channel != -1 && alarm.channel != channel))
            continue;
        if (SimSeesAlarm(user, *m_world, alarm.sourceId, alarm.channel, alarm.kind))
            m_world->EndAlarm(alarm);
        else
            refused = true;
    }
    m_answeringClient = false;
    std::lock_guard<std::mutex> hold(m_lock);
    Log(DorvanLogOp::AlarmConfirm, refused ? kDorvanNoRight : 0,
        "AlarmType=" + std::to_string(alarmType) + "\nDevId=" + id + "\nChl=" + std::to_string(channel));
}

// Colour and device questions.

int CDorvan::SetVideoColor(const char* deviceId, int channel, int brightness, int contrast, int saturation,
                           int hue)
{
    if (!deviceId)
        return -1;
    std::lock_guard<std::mutex> hold(m_lock);
    // A channel's picture is set by whom may watch it, as the door asks.
    if (!SimMayUse(m_user, deviceId, channel, SimUse::Live)) {
        return kDorvanNoRight;
    }
    tagDorvanChannelState& state = m_channels[{deviceId, channel}];
    state.brightness = brightness;
    state.contrast = contrast;
    state.saturation = saturation;
    state.hue = hue;
    return 0;
}

int CDorvan::GetVideoColor(const char* deviceId, int channel, int* brightness, int* contrast,
                           int* saturation, int* hue)
{
    if (!deviceId || !brightness || !contrast || !saturation || !hue)
        return -1;
    std::lock_guard<std::mutex> hold(m_lock);
    const tagDorvanChannelState state = m_channels[{deviceId, channel}];
    *brightness = state.brightness;
    *contrast = state.contrast;
    *saturation = state.saturation;
    *hue = state.hue;
    return 0;
}

bool CDorvan::IsDeviceRebooting(const char* deviceId)
{
    const auto device = deviceId ? m_world->DeviceLiveState(deviceId) : std::nullopt;
    return device && device->rebooting;
}

bool CDorvan::IsDeviceLoggedIn(const char* deviceId)
{
    const auto device = deviceId ? m_world->DeviceLiveState(deviceId) : std::nullopt;
    std::lock_guard<std::mutex> hold(m_lock);
    return device && device->online && !m_loggedOutDevices.count(deviceId);
}

int CDorvan::LoginDevice(const char* deviceId, int login)
{
    std::optional<tagSimDevice> device = deviceId ? m_world->FindDevice(deviceId) : std::nullopt;
    if (!device)
        return -1;
    std::lock_guard<std::mutex> hold(m_lock);
    if (login) {
        m_loggedOutDevices.erase(device->id);
    } else {
        m_loggedOutDevices.insert(device->id);
        CloseStreamsOf(device->id, 3);
    }
    tagLogicMsg event = MakeLogicMsg(DORVAN_DEVICE_STATE);
    event.arg1 = 1;
    event.arg2 = device->online ? 1 : 0;
    event.SetDeviceId(device->id);
    QueueEvent(event);
    return 0;
}

int CDorvan::IsFaceDetectOn(const char* deviceId, int channel, int window)
{
    std::lock_guard<std::mutex> hold(m_lock);
    return deviceId && m_faceDetecting.count({deviceId, channel, window}) ? 1 : 0;
}

// Settings handed over by the client.

int CDorvan::SetAdminPath(const char* path)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_adminPath = Text(path);
    return 0;
}

int CDorvan::SetLoginUserInfo(const unsigned char*, int, int, int, int)
{
    // Rights come from the world's users: the entries are accepted and not read.
    return 0;
}

int CDorvan::SetSystemParam(const char*, int, int, int index, int, int)
{
    return index >= 0 && index <= 5 ? 0 : -1;
}

int CDorvan::SetLocalConfig(const char*, int, const char*, const char*, const char*, const char*, int, int,
                            int, int)
{
    // Face recognition settings: kept by no simulated device. The password is
    // deliberately neither stored nor logged.
    return 0;
}

// Device lists and state reports.

int CDorvan::GetDeviceCount(const char* vendor)
{
    int count = 0;
    for (const tagSimDevice& device : m_world->Devices()) {
        if (!vendor || !*vendor || device.manufacturer == vendor)
            ++count;
    }
    return count;
}

int CDorvan::GetDeviceList(const char* vendor, tagDorvanDeviceInfo* buffer, int count)
{
    if (!buffer || count <= 0)
        return 0;
    int filled = 0;
    for (const tagSimDevice& device : m_world->Devices()) {
        if (filled >= count)
            break;
        if (vendor && *vendor && device.manufacturer != vendor)
            continue;
        tagDorvanDeviceInfo& info = buffer[filled++];
        std::memset(&info, 0, sizeof(info));
        CopyText(info.deviceId, device.id);
        CopyText(info.deviceName, device.name);
        CopyText(info.manufacturer, device.manufacturer);
        CopyText(info.ipAddress, device.ipAddress);
        CopyText(info.deviceType, device.type);
        info.port = device.port;
        info.channelCount = static_cast<int32_t>(device.channels.size());
        info.online = device.online ? 1 : 0;
    }
    return filled;
}

namespace {

// The user's grant of a device in a poll's sight; null for an admin, who is
// granted everything, and for a device he is not granted.
const tagSimGrant* SightGrant(const std::unordered_map<std::string, tagSimGrant>& grants, bool admin,
                              const std::string& deviceId)
{
    if (admin)
        return nullptr;
    const auto found = grants.find(deviceId);
    return found == grants.end() ? nullptr : &found->second;
}

bool SightGranted(bool admin, const tagSimGrant* grant, uint32_t tagSimGrant::*mask, int number)
{
    return admin || (grant && ((grant->*mask >> number) & 1u));
}

// A channel whose states a report carries: numbered within the report and
// granted. A channel or input withheld from the user is not his to watch:
// its states stay "not available", as the organisation leaves it out.
bool ReportsChannel(bool admin, const tagSimGrant* grant, int number)
{
    return number >= 0 && number < 32 && SightGranted(admin, grant, &tagSimGrant::channels, number);
}

// The part of a device's report the world tells: its name and, while it is
// online, its channels' and inputs' alarms and its disk alarms. own: the
// world's active alarms of this device.
void FillWorldStates(const tagSimDevice& device, bool online, const std::vector<tagSimAlarm>& own, bool admin,
                     const tagSimGrant* grant, tagDevStateReport* report)
{
    std::memset(report, 0, sizeof(*report));
    CopyText(report->deviceName, device.name);
    // Nothing is known of a device out of reach: every state is "not available".
    if (!online)
        return;
    auto active = [&](int channel, int kind) {
        return std::any_of(own.begin(), own.end(), [&](const tagSimAlarm& alarm) {
            return alarm.channel == channel && alarm.kind == kind;
        });
    };
    for (const tagSimChannel& channel : device.channels) {
        if (!ReportsChannel(admin, grant, channel.number))
            continue;
        report->motionState[channel.number] = active(channel.number, DORVAN_ALARM_MOTION) ? 1 : 2;
        report->coverState[channel.number] = active(channel.number, DORVAN_ALARM_COVER) ? 1 : 2;
        report->lossState[channel.number] = active(channel.number, DORVAN_ALARM_VIDEO_LOSS) ? 1 : 2;
    }
    for (const tagSimPoint& input : device.alarmInputs) {
        if (input.number >= 0 && input.number < 32 && SightGranted(admin, grant, &tagSimGrant::inputs, input.number))
            report->alarmInState[input.number] = active(input.number, DORVAN_ALARM_INPUT) ? 1 : 2;
    }
    // A disk alarm concerns the whole device, whatever channel raised it.
    auto deviceAlarm = [&](int kind) {
        return std::any_of(own.begin(), own.end(), [&](const tagSimAlarm& alarm) { return alarm.kind == kind; });
    };
    report->diskError = deviceAlarm(DORVAN_ALARM_DISK_ERROR) ? 1 : 2;
    report->diskFull = deviceAlarm(DORVAN_ALARM_DISK_FULL) ? 1 : 2;
}

} // namespace

void CDorvan::MakeStateReport(const tagSimDevice& device, const tagStateSight& sight,
                              tagDevStateReport* report) const
{
    // The device's live state and alarms as the world has them now: the
    // event of any change the world made before is already queued, and the
    // event of a later one can only queue behind this report. A device
    // removed since its batch was taken is out of reach, and so is one the
    // client logged out.
    const std::optional<CSimWorld::tagDeviceLiveState> live = m_world->DeviceLiveState(device.id);
    const bool reachable = live && live->online && !m_loggedOutDevices.count(device.id);
    const tagSimGrant* grant = SightGrant(sight.grants, sight.admin, device.id);
    FillWorldStates(device, reachable, reachable ? m_world->ActiveAlarmsOf(device.id) : std::vector<tagSimAlarm>(),
                    sight.admin, grant, report);
    if (!reachable)
        return;
    for (const tagSimChannel& channel : device.channels) {
        if (ReportsChannel(sight.admin, grant, channel.number))
            report->recordState[channel.number] = 2;
    }
    // Only the channels the module keeps a state of are looked at: the
    // lock is held, and most channels have none.
    for (auto it = m_channels.lower_bound({device.id, std::numeric_limits<int>::min()});
         it != m_channels.end() && it->first.first == device.id; ++it) {
        const int number = it->first.second;
        // Only a channel the report carries (set to 2 above) is told.
        if (it->second.recording && number >= 0 && number < 32 && report->recordState[number] == 2)
            report->recordState[number] = 1;
    }
    // A device that takes no talk has no talk state.
    if (device.talk)
        report->talkState = m_talkingDevices.count(device.id) ? 1 : 2;
}

CDorvan::tagStateSight CDorvan::SightOfStates() const
{
    tagStateSight sight;
    sight.admin = m_user.admin;
    sight.userSet = m_userSet;
    for (const tagSimGrant& grant : m_user.grants)
        sight.grants.emplace(grant.deviceId, grant);
    return sight;
}

// Answers with one event 421 per device of the logged-in user's
// organisation, each carrying a report block the receiver frees with
// DeleteMemory; a device outside it is not reported on. A poll of every
// device is answered by the worker: reporting thousands is not the
// caller's wait.
bool CDorvan::RequestDeviceState(const char* deviceId)
{
    if (deviceId == nullptr) {
        if (!m_loggedIn)
            return false;
        tagDorvanWork work;
        work.kind = tagDorvanWork::StatePoll;
        work.due = SimTickCount();
        return PostWork(std::move(work));
    }
    std::optional<tagSimDevice> device = m_world->FindDevice(deviceId);
    if (!device)
        return false;
    bool given = false;
    return ReportDeviceStates(
        [&](std::vector<tagSimDevice>& batch) {
            if (std::exchange(given, true))
                return false;
            batch = {*device};
            return true;
        },
        false);
}

void CDorvan::ReportEveryDeviceState()
{
    // The world is copied a batch at a time: a copy of 100,000 devices at
    // once would hold the world's lock against every question of the client.
    // The walk goes by the ids the world held when the poll began.
    const std::vector<std::string> ids = m_world->DeviceIds();
    std::function<void()> whileMade;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        whileMade = m_whilePollBatchIsMade;
    }
    std::size_t next = 0;
    ReportDeviceStates(
        [&](std::vector<tagSimDevice>& batch) {
            if (next >= ids.size())
                return false;
            batch = m_world->DevicesOf(ids, next, kStateReportBatch);
            next += kStateReportBatch;
            return true;
        },
        true, whileMade);
}

bool CDorvan::ReportDeviceStates(const std::function<bool(std::vector<tagSimDevice>&)>& nextBatch, bool all,
                                 const std::function<void()>& made)
{
    // A batch's devices are picked by the rights as last read; its reports
    // are made by them as they are when it is queued.
    tagStateSight sight;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_stopping || !m_loggedIn)
            return false;
        sight = SightOfStates();
    }
    std::vector<tagStateDraft> drafts;
    const auto dropDrafts = [&drafts] {
        for (const tagStateDraft& draft : drafts)
            DeleteMemory(draft.report);
        drafts.clear();
    };
    bool any = false;
    std::vector<tagSimDevice> batch;
    while (nextBatch(batch)) {
        // The devices' copy and the report blocks are made without the
        // module's lock: the client's state questions never wait for them.
        tagDorvanWork reports;
        reports.kind = tagDorvanWork::StateReports;
        reports.reports.reserve(batch.size());
        drafts.reserve(batch.size());
        for (const tagSimDevice& device : batch) {
            if (!sight.admin && !sight.grants.count(device.id))
                continue;
            auto* report = static_cast<tagDevStateReport*>(NewMemory(sizeof(tagDevStateReport)));
            if (!report) {
                dropDrafts();
                return false;
            }
            drafts.push_back(tagStateDraft{&device, report});
            reports.reports.emplace_back(device.id, DorvanBlockHandle(report));
        }
        if (made)
            made();
        // The states and his rights are read and the batch is queued in one
        // hold of the lock that orders the module's events, a few lookups a
        // device: a report tells each device as it is when it is queued, so
        // it never goes behind the event of a later change (a device gone
        // offline, an alarm ended, a logout, a recording stopped, a grant
        // taken).
        std::lock_guard<std::mutex> hold(m_lock);
        // Logged out (or stopping) meanwhile: the reports are nobody's.
        if (m_stopping || !m_loggedIn) {
            dropDrafts();
            return false;
        }
        if (sight.userSet != m_userSet)
            sight = SightOfStates();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < drafts.size(); ++i) {
            // No longer his since the batch was picked: not reported on.
            if (!sight.admin && !sight.grants.count(drafts[i].device->id)) {
                DeleteMemory(drafts[i].report);
                continue;
            }
            MakeStateReport(*drafts[i].device, sight, drafts[i].report);
            if (kept != i)
                reports.reports[kept] = std::move(reports.reports[i]);
            ++kept;
        }
        reports.reports.resize(kept);
        drafts.clear();
        if (kept > 0) {
            reports.due = SimTickCount();
            m_work.push_back(std::move(reports));
            Wake();
            any = true;
        }
    }
    return any || (all && m_loggedIn);
}

tagDorvanChannelState CDorvan::ChannelState(const std::string& deviceId, int channel)
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_channels.find({deviceId, channel});
    return it == m_channels.end() ? tagDorvanChannelState() : it->second;
}

void DorvanWhilePollBatchIsMade(IDorvan* dorvan, std::function<void()> step)
{
    StandInOf(dorvan)->WhilePollBatchIsMade(std::move(step));
}

void DorvanFailNextPresetRequest(IDorvan* dorvan)
{
    StandInOf(dorvan)->FailNextPresetRequest();
}

void DorvanFailNextFill(IDorvan* dorvan)
{
    StandInOf(dorvan)->FailNextFill();
}

void DorvanRefuseWallWithdrawals(IDorvan* dorvan, int count)
{
    StandInOf(dorvan)->RefuseWallWithdrawals(count);
}

void DorvanCheckRightsAtLoginOnly(IDorvan* dorvan, bool atLogin)
{
    StandInOf(dorvan)->CheckRightsAtLoginOnly(atLogin);
}
