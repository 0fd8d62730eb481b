/*
 * Builds alarm task sources from the rows of a device grid and adds them to a task. For each row
 * the organisation supplies the names and the module is asked which alarms are armed; a row with
 * none armed yields no source and uses up no id. Collection stops early when a row's node is gone
 * or the ids run out, and the result flags which of the two happened. Merging into the task is a
 * second step that passes over sources the task already holds.
 */
#include "alarm/centre/ArmedSources.h"

#include "organisation/model/OrganizationDirectory.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kBitLoss = 0x1;
constexpr int32_t kBitCover = 0x2;
constexpr int32_t kBitMotion = 0x4;
constexpr int32_t kBitInput = 0x10000;
constexpr int32_t kVideoBits = kBitLoss | kBitCover | kBitMotion;

template <std::size_t N>
void Copy(char (&target)[N], const char* text)
{
    // Longer text is cut to N - 1 characters and the result is terminated; text must not be null.
    std::snprintf(target, N, "%s", text);
}

struct Asker
{
    IDorvan* module;
    bool operator()(const char* id, int channel, int kind, int deviceClass) const
    {
        // The state starts at 0, so without a module nothing counts as armed and the collection
        // yields no sources.
        char state = 0;
        if (module)
            module->GetAlarmState(id, channel, kind, &state, deviceClass);
        return state != 0;
    }
};

int32_t VideoBits(const Asker& armed, const char* id, int channel)
{
    // The kinds asked do not follow the bit order: 1 sets 0x1, 3 sets 0x4 and 4 sets 0x2. Loss and
    // motion armed together give 0x5.
    int32_t bits = 0;
    if (armed(id, channel, 1, 1))
        bits |= kBitLoss;
    if (armed(id, channel, 3, 1))
        bits |= kBitMotion;
    if (armed(id, channel, 4, 1))
        bits |= kBitCover;
    return bits;
}

// The iDms codes in the order of the idmsalarm bytes.
std::vector<int> IdmsCodes()
{
    // The position in this list is the index into idmsalarm, so inserting or reordering codes
    // would shift the bytes. The 25 codes run from 100 at index 0 through 200 at 9 and 300 at 21
    // to 401 at 24.
    std::vector<int> codes;
    for (int code = 100; code <= 108; ++code)
        codes.push_back(code);
    for (int code = 200; code <= 211; ++code)
        codes.push_back(code);
    for (int code : {300, 301, 400, 401})
        codes.push_back(code);
    return codes;
}

// Whether the organisation still holds the node a grid row names: an iDms
// unit, an alarm host or a device, by the row's type.
bool NodeStillHeld(const tagDeviceInfoList& row, COrganizationDirectory& directory)
{
    switch (row.rowType) {
    case GRID_ROW_IDMS:
    case GRID_ROW_IDMS_CHANNEL: return directory.FindIDms(row.deviceId) != nullptr;
    case GRID_ROW_HOST:
    case GRID_ROW_ZONE: return directory.FindAlarmHost(row.deviceId) != nullptr;
    default: return directory.FindDevice(row.deviceId) != nullptr;
    }
}

}  // namespace

ArmedSources CollectArmedSources(const GridRowList& rows, COrganizationDirectory& directory,
                                 IDorvan* module, const std::function<int()>& allocId)
{
    ArmedSources result;
    const Asker armed{module};
    for (const tagDeviceInfoList& row : rows) {
        // A missing node ends the whole collection, while a missing channel or input under a held
        // node only skips its row. Sources gathered before this point stay in the result.
        if (!NodeStillHeld(row, directory)) {
            result.nodeMissing = true;
            return result;
        }
        tagAlarmParam source;
        Copy(source.devid, row.deviceId);
        switch (row.rowType) {
        case GRID_ROW_IPC: {
            CFLDevice* device = directory.FindDevice(row.deviceId);
            if (!device)
                continue;
            const bool inputs = !device->alarmInputs.empty();
            source.devtype = 2;
            source.chlindex = 0;
            Copy(source.devname, device->deviceName);
            Copy(source.chlname, device->deviceName);
            source.alarmtype = VideoBits(armed, row.deviceId, 0);
            // Input alarms are asked for only when the device has inputs. Loss and input armed
            // together give 0x10001.
            if (inputs && armed(row.deviceId, 0, 2, 1))
                source.alarmtype |= kBitInput;
            // Valid holds the bits this source can have at all, armed or not: 0x10007 with inputs,
            // 0x7 without.
            source.valid = kVideoBits | (inputs ? kBitInput : 0);
            break;
        }
        case GRID_ROW_CHANNEL: {
            CFLDevice* device = directory.FindDevice(row.deviceId);
            CFLChannel* channel = device ? directory.FindChannel(device, row.channel) : nullptr;
            if (!channel)
                continue;
            source.devtype = 3;
            source.chlindex = row.channel;
            Copy(source.devname, device->deviceName);
            Copy(source.chlname, channel->channelName);
            source.alarmtype = VideoBits(armed, row.deviceId, row.channel);
            source.valid = kVideoBits;
            break;
        }
        case GRID_ROW_ALARM_INPUT: {
            CFLDevice* device = directory.FindDevice(row.deviceId);
            CFLAlarm* input = device ? directory.FindAlarmInput(device, row.channel) : nullptr;
            if (!input)
                continue;
            source.devtype = 4;
            source.chlindex = row.channel;
            Copy(source.devname, device->deviceName);
            Copy(source.chlname, input->alarmName);
            source.alarmtype = armed(row.deviceId, row.channel, 2, 1) ? kBitInput : 0;
            source.valid = kBitInput;
            break;
        }
        case GRID_ROW_HOST: {
            CFLAlarmHost* host = directory.FindAlarmHost(row.deviceId);
            if (!host)
                continue;
            source.devtype = 5;
            // The host node's number, as the task editor keeps a host source.
            source.chlindex = host->auxValue2;
            Copy(source.devname, host->hostName);
            Copy(source.chlname, host->hostName);
            // A host is asked about as a whole, with channel -1 and device class 2.
            source.alarmtype = armed(row.deviceId, -1, 2, 2) ? kBitInput : 0;
            source.valid = kBitInput;
            break;
        }
        case GRID_ROW_IDMS_CHANNEL: {
            CFLiDms* unit = directory.FindIDms(row.deviceId);
            CFLiDmsChannel* channel = unit ? directory.FindIDmsChannel(unit, row.channel) : nullptr;
            if (!channel)
                continue;
            source.devtype = 7;
            source.chlindex = row.channel;
            Copy(source.devname, unit->iDmsName);
            Copy(source.chlname, channel->channelName);
            bool any = false;
            const std::vector<int> codes = IdmsCodes();
            // Each armed code sets its own byte, and alarmtype only tells that at least one is
            // set. Code 201 armed alone sets byte 10.
            for (std::size_t i = 0; i < codes.size(); ++i)
                if (armed(row.deviceId, row.channel, codes[i], 3)) {
                    source.idmsalarm[i] = 1;
                    any = true;
                }
            source.alarmtype = any ? kBitInput : 0;
            source.valid = kBitInput;
            break;
        }
        // Other row types, such as the iDms unit's own row, give no source; its channels have rows
        // of their own type.
        default: continue;
        }
        if (source.alarmtype == 0)
            continue;
        // The id is taken last, so only a source that will be kept asks for one. An id of -1 ends
        // the collection with the earlier sources still in the result.
        source.id = allocId();
        if (source.id == -1) {
            result.idsExhausted = true;
            return result;
        }
        result.sources.push_back(source);
    }
    return result;
}

void AppendNewSources(tagAlarmTask& task, const std::vector<tagAlarmParam>& sources)
{
    // A source is the same when device id, channel index and device type all agree; the type keeps
    // a device apart from its channel 0. The entry already in the task stays unchanged, including
    // its alarm bits. Sources added in this call are compared too, so a duplicate within the new
    // list is added once.
    for (const tagAlarmParam& source : sources) {
        bool held = false;
        for (const tagAlarmParam& kept : task.channels)
            held = held || (std::strcmp(kept.devid, source.devid) == 0 && kept.chlindex == source.chlindex &&
                            kept.devtype == source.devtype);
        if (!held)
            task.channels.push_back(source);
    }
}
