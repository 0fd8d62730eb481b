/*
 * Turns one request message into a single readable line: the numeric code, a few words for the
 * action, then the fields that matter for it. The switch picks the layout, because the same
 * argument means different things under different codes, such as the channel, which sits in arg2
 * for video and PTZ but in arg1 for recording. The result depends on the message alone; nothing is
 * stored or answered here.
 */
#include "platform/dorvan/DorvanTest.h"

#include <cstdio>
#include <string>

namespace {

std::string Channel(const std::string& deviceId, int channel)
{
    return deviceId + "/" + std::to_string(channel);
}

std::string Hex(int value)
{
    // With a 32-bit int the longest text is "0x" and eight digits, 11 bytes with the terminator,
    // so 16 are enough.
    char text[16];
    // The %x format takes an unsigned value; a negative one prints as its bit pattern, so -1 gives
    // 0xffffffff.
    std::snprintf(text, sizeof(text), "0x%x", static_cast<unsigned>(value));
    return text;
}

} // namespace

// One line per request, naming the code and the fields the module reads.
// The password of a login is never shown.
std::string DorvanDecodeRequest(const tagLogicMsg& r)
{
    const std::string code = std::to_string(r.code) + " ";
    const std::string id = r.GetDeviceId();
    switch (r.code) {
    case DORVAN_LOGIN:
        return code + "login user=" + r.GetText(LoginField::kCredentials, 256) +
               " server=" + r.GetText(LoginField::kServer, LoginField::kServerWidth) +
               " port=" + std::to_string(r.arg1) + " check=" + std::to_string(r.arg2);
    case DORVAN_OPEN_VIDEO:
        return code + "open " + Channel(id, r.arg2) + " window=" + Hex(r.GetInt(VideoField::kWindow)) +
               " priority=" + std::to_string(r.GetInt(VideoField::kPriority)) + " preopen=" + std::to_string(r.arg3);
    case DORVAN_CLOSE_VIDEO:
        return code + "close " + Channel(id, r.arg2) + " window=" + Hex(r.GetInt(VideoField::kWindow));
    case DORVAN_START_RECORDING:
    case DORVAN_STOP_RECORDING:
        return code + (r.code == DORVAN_START_RECORDING ? "record start " : "record stop ") + Channel(id, r.arg1) +
               " " + r.GetPathText();
    case DORVAN_PTZ_MOVE:
    case DORVAN_PTZ_LENS:
    case DORVAN_PTZ_POSITION:
    case DORVAN_SWITCH_OUTPUT:
        return code + "ptz " + Channel(id, r.arg2) + " value=" + std::to_string(r.arg1);
    case DORVAN_PTZ_PRESET:
        return code + "preset " + Channel(id, r.arg2) + " op=" + std::to_string(r.arg1) +
               " number=" + std::to_string(r.GetInt64(PresetField::kNumber));
    case DORVAN_START_TALK:
    case DORVAN_STOP_TALK:
        return code + (r.code == DORVAN_START_TALK ? "talk start " : "talk stop ") + Channel(id, r.arg2);
    case DORVAN_START_TALK_RECORD:
    case DORVAN_STOP_TALK_RECORD:
    case DORVAN_RECORD_TALK_SHOWN:
    case DORVAN_TALK_CHECK:
        // These codes share one text, so only the leading number tells them apart.
        return code + "talk record " + Channel(id, r.arg1);
    case DORVAN_REBOOT_DEVICE:
        return code + "reboot " + id;
    case DORVAN_GET_DEVICE_TIME:
    case DORVAN_SET_DEVICE_TIME:
        return code + "device time " + id;
    case DORVAN_DEVICE_CONFIG_INFO:
        // For this request the result field carries the id of the record asked about, not an
        // outcome.
        return code + "config info id=" + std::to_string(r.result);
    default:
        break;
    }
    // Tested after the switch, so a code with a case of its own never reaches it.
    if (IsDorvanOperationLog(r.code))
        return code + "log " + r.GetLongText();
    return code + "unknown";
}
