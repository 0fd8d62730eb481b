/*
 * Carries out talk requests for simulated devices and answers questions about talks in progress. A
 * start or stop is checked, changes the set of talking devices and the channel's flag if accepted,
 * and is answered with a queued event either way; the record requests are only logged. That set is
 * the shared state: CanTalk, IsTalking and TalkState read it under m_lock. One CTalkAudio serves
 * all talks, started by the first and stopped when the set becomes empty.
 */
#include "platform/dorvan/detail/DorvanModule.h"

#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/detail/DorvanCodes.h"
#include "platform/dorvan/detail/SimGrants.h"
#include "platform/dorvan/detail/ToneWav.h"
#include "platform/win/AtomicFile.h"

#include <cstdio>
#include <filesystem>
#include <string_view>

// Voice talk of the simulated devices: 701 starts and 702 stops a talk
// (answered with the same codes: kind at 4, result at 8, channel at 12),
// 210 and 703 record the talk into a file, 211 and 704 follow a talk. A
// device the world marks Talk="0" refuses every talk; a channel marked so
// refuses a channel talk.

namespace {

// The maker numbers the client puts at 32 of a start, by the device's maker tag.
int MakerCode(std::string_view tag)
{
    constexpr std::pair<std::string_view, int> kMakers[] = {{"dahua", 1}, {"hik", 2}, {"blue", 3},  {"axdh", 4},
                                                             {"axhk", 5},  {"dali", 6}, {"zl", 8},    {"xm", 9},
                                                             {"bk", 10},   {"qy", 11},  {"tvt", 12}};
    // The match is exact and case-sensitive. An unknown tag gives 0, so a start naming a non-zero
    // maker for such a device is refused.
    for (const auto& [name, code] : kMakers)
        if (name == tag)
            return code;
    return 0;
}

// The result points into device, so it is valid only while that object lives and its channels stay
// unchanged.
const tagSimChannel* FindChannel(const tagSimDevice& device, int channel)
{
    for (const tagSimChannel& c : device.channels)
        if (c.number == channel)
            return &c;
    return nullptr;
}

constexpr int kTalkRecordMs = 3000;

// A talk is control of the device and of the channel it names, if any.
bool MayTalk(const tagSimUser& user, const std::string& deviceId, int channel)
{
    // A negative channel means a talk with the whole device; 0 already counts as a channel.
    return channel < 0 ? SimMayControlDevice(user, deviceId) : SimMayControl(user, deviceId, channel);
}

} // namespace

void CDorvan::HandleTalk(const tagLogicMsg& request)
{
    const std::string deviceId = request.GetDeviceId();
    switch (request.code) {
    case DORVAN_RECORD_TALK_SHOWN:
    case DORVAN_START_TALK_RECORD: {
        const std::string path = request.GetText(TalkField::kPath, TalkField::kPathWidth);
        const int channel = request.GetInt(TalkField::kAfterChannel);
        int32_t result = 0;
        // Rights come first, so a refused user creates no file, and an empty path never reaches
        // the writer.
        if (!MayTalk(m_user, deviceId, channel))
            result = kDorvanNoRight;
        else if (path.empty() || !WriteTalkRecording(path))
            result = kDorvanWriteFileFailed;
        Log(DorvanLogOp::StartRecord, result,
            "DevId=" + deviceId + "\nChl=" + std::to_string(channel) + "\nFile=" + path);
        return;
    }
    case DORVAN_TALK_CHECK:
        return;
    case DORVAN_STOP_TALK_RECORD:
        Log(DorvanLogOp::StopRecord, 0,
            "DevId=" + deviceId + "\nChl=" + std::to_string(request.GetInt(TalkField::kAfterChannel)));
        return;
    default:
        break;
    }
    // Any other code that gets this far is handled as a stop.
    const bool start = request.code == DORVAN_START_TALK;
    const int channel = request.GetInt(TalkField::kChannel);
    const int maker = request.GetInt(TalkField::kMaker);
    int32_t result = 0;
    std::optional<tagSimDevice> device = m_world->FindDevice(deviceId);
    // The first matching reason wins: an offline device that also cannot talk reports
    // kDorvanDisconnected. A stop fails only for an unknown device, so stopping a silent one
    // succeeds. Maker 0 skips the maker check.
    if (!device)
        result = kDorvanDeviceNotFound;
    else if (start && !MayTalk(m_user, deviceId, channel))
        result = kDorvanNoRight;
    else if (start && !device->online)
        result = kDorvanDisconnected;
    else if (start && maker != 0 && maker != MakerCode(device->manufacturer))
        result = kDorvanParamError;
    else if (start && !device->talk)
        result = kDorvanDeviceCannotTalk;
    else if (start && m_talkingDevices.count(deviceId))
        result = kDorvanDeviceTalking;
    // A refused request leaves the set, the flag and the audio untouched.
    if (result == 0) {
        if (start)
            m_talkingDevices.insert(deviceId);
        else
            m_talkingDevices.erase(deviceId);
        m_channels[{deviceId, channel}].talking = start;
        if (!m_talkAudio)
            m_talkAudio = std::make_unique<CTalkAudio>(
                [](const std::string& line) { std::fprintf(stderr, "Device service: %s\n", line.c_str()); });
        // The set is updated before this test, so the audio stops only once no device is left
        // talking.
        if (start && !m_talkAudio->IsRunning())
            m_talkAudio->Start();
        else if (!start && m_talkingDevices.empty())
            m_talkAudio->Stop();
    }
    tagLogicMsg event = MakeLogicMsg(request.code);
    event.SetInt(TalkField::kKind, request.GetInt(TalkField::kKind));
    event.SetInt(TalkField::kResult, result);
    event.SetInt(TalkField::kChannel, channel);
    event.SetDeviceId(deviceId);
    QueueEvent(event);
    Log(start ? DorvanLogOp::TalkOpen : DorvanLogOp::TalkClose, result,
        "DevId=" + deviceId + "\nChl=" + std::to_string(channel) + "\nMaker=" + std::to_string(maker));
}

bool CDorvan::WriteTalkRecording(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path file(path);
    // The error_code overload reports a bad folder as false instead of throwing. A bare file name
    // has no parent and passes.
    if (file.has_parent_path() && !std::filesystem::is_directory(file.parent_path(), error))
        return false;
    const std::vector<int16_t> voice = MakeVoiceTone(kTalkRecordMs, CTalkAudio::kSampleRate);
    std::vector<uint8_t> wav = MakeToneWav(0, 0, CTalkAudio::kSampleRate);
    const uint32_t bytes = static_cast<uint32_t>(voice.size() * sizeof(int16_t));
    // The header of an empty tone, its two lengths set for the voice.
    for (int i = 0; i < 4; ++i) {
        // Both lengths are stored low byte first. For 1000 samples, bytes is 2000, so offset 40
        // gets D0 07 00 00 and offset 4 gets 2036, F4 07 00 00.
        wav[4 + i] = static_cast<uint8_t>((36u + bytes) >> (8 * i));
        wav[40 + i] = static_cast<uint8_t>(bytes >> (8 * i));
    }
    for (int16_t sample : voice) {
        // Samples also go low byte first: -2 becomes FE FF.
        wav.push_back(static_cast<uint8_t>(sample & 0xFF));
        wav.push_back(static_cast<uint8_t>((static_cast<uint16_t>(sample) >> 8) & 0xFF));
    }
    return kavo::CAtomicFile::Write(file, std::string_view(reinterpret_cast<const char*>(wav.data()), wav.size()));
}

bool CDorvan::CanTalk(const char* deviceId, int channel, int mode)
{
    std::optional<tagSimDevice> device = deviceId ? m_world->FindDevice(deviceId) : std::nullopt;
    if (!device || !device->online || !device->talk)
        return false;
    // Only mode 0 looks at the channel, which must exist and allow talk; other modes ignore it.
    if (mode == 0) {
        const tagSimChannel* c = FindChannel(*device, channel);
        if (!c || !c->talk)
            return false;
    }
    std::lock_guard<std::mutex> hold(m_lock);
    return !m_talkingDevices.count(device->id);
}

int CDorvan::IsTalking(const char* deviceId)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // The null test must come first, since count would build a string from the pointer.
    return deviceId && m_talkingDevices.count(deviceId) ? 1 : 0;
}

tagDorvanTalkState CDorvan::TalkState(const std::string& deviceId)
{
    std::lock_guard<std::mutex> hold(m_lock);
    tagDorvanTalkState state;
    state.talking = m_talkingDevices.count(deviceId) != 0;
    // A silent device keeps the defaults. Level and output belong to the shared audio, so devices
    // talking at once report the same source.
    if (state.talking && m_talkAudio) {
        state.inputLevel = m_talkAudio->InputLevel();
        state.voiceHeard = m_talkAudio->HasOutput();
    }
    return state;
}
