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
    char text[16];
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
    case 101:
        return code + "login user=" + r.GetText(tagLogicMsg::kTextOffset, 256) +
               " server=" + r.GetText(48, 256) + " port=" + std::to_string(r.arg1) +
               " check=" + std::to_string(r.arg2);
    case 201:
        return code + "open " + Channel(id, r.arg2) + " window=" + Hex(r.GetInt(8)) +
               " priority=" + std::to_string(r.GetInt(4)) + " preopen=" + std::to_string(r.arg3);
    case 203:
        return code + "close " + Channel(id, r.arg2) + " window=" + Hex(r.GetInt(8));
    case 206:
    case 207:
        return code + (r.code == 206 ? "record start " : "record stop ") + Channel(id, r.arg1) + " " +
               r.GetPathText();
    case 601: case 602: case 607: case 608:
        return code + "ptz " + Channel(id, r.arg2) + " value=" + std::to_string(r.arg1);
    case 603:
        return code + "preset " + Channel(id, r.arg2) + " op=" + std::to_string(r.arg1) +
               " number=" + std::to_string(r.GetInt64(32));
    case 701: case 702:
        return code + (r.code == 701 ? "talk start " : "talk stop ") + Channel(id, r.arg2);
    case 703: case 704:
        return code + "talk record " + Channel(id, r.arg1);
    case 416:
        return code + "reboot " + id;
    case 417: case 418:
        return code + "device time " + id;
    case 420:
        return code + "config info id=" + std::to_string(r.result);
    default:
        break;
    }
    if ((r.code >= 1000 && r.code <= 1041) || r.code == 1102)
        return code + "log " + r.GetLongText();
    return code + "unknown";
}
