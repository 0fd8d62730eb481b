/*
 * Composes the outward form of an alarm: records for CDS servers, readable and spoken texts, and
 * the requests that carry them. ForwardIndexOf reduces alarm type and device class to an index,
 * which decides whether a channel node is required and which wording is used. LookUpForwardSource
 * copies the names out of the directory into a tagForwardSource, and the later steps work from
 * those copies. Texts are built wide, narrowed with AlarmTextAnsi and then cut to their place in
 * the request. No state is kept between calls.
 */
#include "alarm/centre/AlarmForwardRules.h"

#include "alarm/centre/AlarmVideoItems.h"
#include "core/events/IdmsAlarm.h"
#include "organisation/model/FLAlarm.h"
#include "organisation/model/FLAlarmHost.h"
#include "organisation/model/FLChannel.h"
#include "organisation/model/FLDepartment.h"
#include "organisation/model/FLDevice.h"
#include "organisation/model/FLHostChannel.h"
#include "organisation/model/FLServer.h"
#include "organisation/model/FLiDms.h"
#include "organisation/model/FLiDmsChannel.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/SourceAccess.h"
#include "platform/win/CodePage.h"
#include "tvwall/TNLAlarm.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Classes 2 and 3 get their own lookup; a different class value is handled as an ordinary device.
constexpr int kHostClass = 2;
constexpr int kIdmsClass = 3;
constexpr int kExternalIndex = 4;
constexpr int kDisconnectIndex = 5;
constexpr int kHostIndex = 6;
constexpr int kIdmsIndex = 7;
// The same number as kExternalIndex but on another scale: this one is compared with a relation's
// nodeType, the other with an alarm index.
constexpr int kInputNodeType = 4;
constexpr int kIdmsFirstType = 100;
// The block of request 802 from offset 304; texts are first made in
// buffers of this size.
constexpr size_t kTextBuffer = 1024;
constexpr size_t kVendorChars = 7;

// The length is bounded by width because a completely filled field carries no terminator.
std::string Field(const char* text, size_t width)
{
    return std::string(text, strnlen(text, width));
}

// Copies text into a fixed field, cut at a character boundary and terminated.
template <size_t N>
void CopyField(char (&field)[N], const std::string& text, size_t maxChars = N - 1)
{
    // The whole field is zeroed first so that no earlier bytes stay behind a shorter text.
    std::memset(field, 0, N);
    // The width passed on includes the terminator: maxChars 31 uses at most 32 bytes of a 64-byte
    // field, while a field smaller than that limits the copy by its own size.
    kavo::CopyNarrowToField(field, std::min(N, maxChars + 1), text);
}

// A parent is named only if it is a department or a device. Another kind of node, or null, fails
// both casts and gives an empty name.
std::string NodeName(CFLXmlNode* node)
{
    if (auto* department = dynamic_cast<CFLDepartment*>(node))
        return Field(department->departmentName, sizeof department->departmentName);
    if (auto* device = dynamic_cast<CFLDevice*>(node))
        return Field(device->deviceName, sizeof device->deviceName);
    return {};
}

// The source's device name, parent and channel id and name for the report.
struct tagReportNames
{
    std::string channelId;
    std::string channelName;
};

bool ReportChannel(const tagForwardAlarm& alarm, const tagForwardSource& source, int indexAfter,
                   tagReportNames& out)
{
    // A disconnection concerns the whole device, and an IPC stands for its own channel, so the
    // device's id and name fill the channel fields. With index 5 the result is therefore true even
    // if no channel node was found.
    if (indexAfter == kDisconnectIndex || source.ipc) {
        out.channelId = Field(alarm.deviceId, 32);
        out.channelName = source.deviceName;
        return true;
    }
    if (!source.channelFound)
        return false;
    out.channelId = source.channelId;
    out.channelName = source.channelName;
    return true;
}

} // namespace

std::string AlarmTextAnsi(const CString& text)
{
    std::string narrow = kavo::ToNarrow(std::wstring_view(text.GetString(), text.GetLength()));
    // At most 1023 bytes are kept, which leaves room for the terminator in the 1024-byte buffer.
    narrow.resize(kavo::CutLength(narrow, kTextBuffer - 1));
    return narrow;
}

// Both values are kept because they serve different steps: relations are searched by the one
// before the class rule, wording and channel rules use the one after. For class 3, index 2 becomes
// 7 and 5 stays 5; for class 2, 4 becomes 6 and 3 stays 3. A class 3 alarm with index -1 also ends
// at 7.
tagForwardIndex ForwardIndexOf(int alarmType, int deviceClass)
{
    tagForwardIndex index;
    if (alarmType >= kIdmsFirstType)
        index.before = AlarmCodeToIndex(alarmType);
    else
        index.before = EngineAlarmKind(alarmType);
    index.after = index.before;
    if (deviceClass == kHostClass && index.after == kExternalIndex)
        index.after = kHostIndex;
    if (deviceClass == kIdmsClass && index.after != kDisconnectIndex)
        index.after = kIdmsIndex;
    return index;
}

const tagCentreRelation* FindForwardRelation(const std::vector<tagCentreRelation>& relations, const char* deviceId,
                                             int channel, int deviceClass, int indexBefore)
{
    if (indexBefore < 0)
        return nullptr;
    // The index before the class rule is used, so an external alarm of a host is searched under 4
    // and not under 6.
    return MatchCentreRelation(relations, deviceId, channel, indexBefore, deviceClass, indexBefore >= kIdmsIndex);
}

bool LookUpForwardSource(COrganizationDirectory& directory, const tagForwardAlarm& alarm, bool alarmInput,
                         tagForwardSource& out)
{
    // Reset first, so that a reused object can't carry names from an earlier alarm. A missing
    // channel node is no failure here: channelFound stays false and ReportChannel decides whether
    // that matters.
    out = tagForwardSource();
    CFLXmlNode* node = nullptr;
    char number[16];
    if (alarm.deviceClass == kIdmsClass) {
        CFLiDms* unit = directory.FindIDms(alarm.deviceId);
        if (unit == nullptr)
            return false;
        node = unit;
        out.deviceName = Field(unit->iDmsName, sizeof unit->iDmsName);
        if (CFLiDmsChannel* channel = directory.FindIDmsChannel(unit, alarm.channel)) {
            out.channelFound = true;
            // An iDms channel id is already text, whereas zones, inputs and video channels have
            // numeric ids that are printed into the same string.
            out.channelId = Field(channel->channelId, sizeof channel->channelId);
            out.channelName = Field(channel->channelName, sizeof channel->channelName);
        }
    } else if (alarm.deviceClass == kHostClass) {
        CFLAlarmHost* host = directory.FindAlarmHost(alarm.deviceId);
        if (host == nullptr)
            return false;
        node = host;
        out.deviceName = Field(host->hostName, sizeof host->hostName);
        if (CFLHostChannel* zone = directory.FindHostChannel(host, alarm.channel)) {
            out.channelFound = true;
            std::snprintf(number, sizeof number, "%d", zone->channelId);
            out.channelId = number;
            out.channelName = Field(zone->channelName, sizeof zone->channelName);
        }
    } else {
        CFLDevice* device = directory.FindDevice(alarm.deviceId);
        if (device == nullptr)
            return false;
        node = device;
        out.deviceName = Field(device->deviceName, sizeof device->deviceName);
        out.vendor = Field(device->manufacturer, sizeof device->manufacturer);
        out.ipc = std::string_view(device->deviceType) == "IPC";
        // The same alarm.channel is read as an input or as a video channel, depending on this
        // flag; the other classes ignore it.
        if (alarmInput) {
            if (CFLAlarm* input = directory.FindAlarmInput(device, alarm.channel)) {
                out.channelFound = true;
                std::snprintf(number, sizeof number, "%d", input->alarmNumber);
                out.channelId = number;
                out.channelName = Field(input->alarmName, sizeof input->alarmName);
            }
        } else if (CFLChannel* channel = directory.FindChannel(device, alarm.channel)) {
            out.channelFound = true;
            std::snprintf(number, sizeof number, "%d", channel->channelId);
            out.channelId = number;
            out.channelName = Field(channel->channelName, sizeof channel->channelName);
        }
    }
    // The parent is asked of the source node itself, not of its channel.
    out.organiseName = NodeName(directory.FindParent(node));
    return true;
}

bool FillTunnelAlarm(CTNLAlarm& report, COrganizationDirectory& directory, const tagForwardAlarm& alarm,
                     const tagCentreRelation* relation, const std::string& userName)
{
    const tagForwardIndex index = ForwardIndexOf(alarm.alarmType, alarm.deviceClass);
    tagForwardSource source;
    // Only a relation set on an input node makes alarm.channel an input; without a relation it is
    // taken as a video channel.
    const bool byInput = relation != nullptr && relation->nodeType == kInputNodeType;
    if (!LookUpForwardSource(directory, alarm, byInput, source))
        return false;
    tagReportNames names;
    // Both checks come before the first write, so a false result leaves the report as the caller
    // passed it.
    if (!ReportChannel(alarm, source, index.after, names))
        return false;
    CopyField(report.ReportUserName, userName, 63);
    report.AlarmTime = alarm.time;
    report.AlarmLevel = 0;
    CopyField(report.DeviceID, Field(alarm.deviceId, 32), 31);
    CopyField(report.DeviceName, source.deviceName, 31);
    CopyField(report.ChannelID, names.channelId, 31);
    CopyField(report.ChannelName, names.channelName, 31);
    CopyField(report.DeviceType, source.ipc ? "IPC" : "");
    CopyField(report.OrganiseName, source.organiseName, 31);
    report.ChannelIndex = alarm.channel;
    // The original alarm type goes out; the index was only needed for the choices above.
    report.AlarmType = alarm.alarmType;
    report.DevClass = alarm.deviceClass;
    std::memset(report.m_Channels, 0, sizeof report.m_Channels);
    int kept = 0;
    // An empty vector of the same type lets the loop run over an existing object in both cases, so
    // the relation's channels aren't copied.
    const std::vector<tagCentreLinkedChannel> none;
    for (const tagCentreLinkedChannel& linked : relation ? relation->channels : none) {
        // Entries kept are counted, not links visited, so skipped links use up no place and the
        // array is never overrun.
        if (kept == kTunnelAlarmChannels)
            break;
        const std::string deviceId = Field(linked.deviceId, sizeof linked.deviceId);
        CFLDevice* device = directory.FindDevice(deviceId.c_str());
        // A channel of the organisation that is not his to watch goes nowhere.
        if (device != nullptr &&
            !directory.MayUse(tagSourceRef{SourceRefKind::Device, deviceId, linked.channel, false}, SourceUse::Live))
            continue;
        // The place is taken before the device test, so a vanished device leaves a zeroed entry
        // that still counts. With three links, the second not permitted and the third without a
        // device, entry 0 is filled, entry 1 is empty and kept is 2.
        tagTNLAlarmChannel& entry = report.m_Channels[kept++];
        if (device == nullptr)
            continue;
        entry.WndIndex = linked.window;
        CopyField(entry.DeviceID, deviceId);
        // ChannelID carries the printed channel id, ChannelIndex the channel number used for
        // lookups; the two may differ.
        std::snprintf(entry.ChannelID, sizeof entry.ChannelID, "%d", linked.channelId);
        entry.ChannelIndex = linked.channel;
        CopyField(entry.Manufacturer, Field(device->manufacturer, sizeof device->manufacturer), kVendorChars);
        entry.TimeSpan = 0;
        // A preset text that doesn't begin with a number gives 0.
        entry.PrePos = std::atoi(linked.preset);
    }
    report.VideoChannelNum = kept;
    return true;
}

bool FillTunnelAlarmVerify(CTNLAlarmVerify& verify, COrganizationDirectory& directory, const tagForwardAlarm& alarm,
                           const std::string& userName)
{
    const tagForwardIndex index = ForwardIndexOf(alarm.alarmType, alarm.deviceClass);
    tagForwardSource source;
    // No relation is at hand here, so the index decides: an external alarm is looked up by its
    // input, and others by their video channel.
    if (!LookUpForwardSource(directory, alarm, index.after == kExternalIndex, source))
        return false;
    tagReportNames names;
    // As in the report, nothing has been written to verify when this returns false.
    if (!ReportChannel(alarm, source, index.after, names))
        return false;
    CopyField(verify.ReportUserName, userName, 63);
    verify.AlarmTime = alarm.time;
    verify.AlarmLevel = 0;
    CopyField(verify.DeviceID, Field(alarm.deviceId, 32), 31);
    CopyField(verify.ChannelID, names.channelId, 31);
    CopyField(verify.DeviceType, source.ipc ? "IPC" : "");
    verify.ChannelIndex = alarm.channel;
    verify.AlarmType = alarm.alarmType;
    verify.DevClass = alarm.deviceClass;
    return true;
}

void FillVerifyAllCds(CTNLAlarmVerify& verify, int filter, const std::string& userName)
{
    // The filter is the row; the columns are alarm type and device class. Filter 2 gives type 4 of
    // class 1, filter 6 gives type 2 of class 2.
    static constexpr int kTypes[8][2] = {{0, 0}, {1, 1}, {4, 1}, {3, 1}, {2, 1}, {7, 0}, {2, 2}, {0, 0}};
    // A filter outside 0..7 falls back to row 0, which sets type and class to 0.
    const int row = filter >= 0 && filter < 8 ? filter : 0;
    CopyField(verify.ReportUserName, userName, 63);
    verify.AlarmTime = 0;
    verify.AlarmLevel = 0;
    verify.ChannelIndex = 0;
    verify.AlarmType = kTypes[row][0];
    verify.DevClass = kTypes[row][1];
}

// The directory finds servers by text id, so the number is printed first. An unknown id gives
// false without the access check being asked.
bool IsCdsAvailable(COrganizationDirectory& directory, int cdsId)
{
    char id[16];
    std::snprintf(id, sizeof id, "%d", cdsId);
    CFLServer* server = directory.FindServer(id);
    return server != nullptr && CSourceAccess::Server(*server, SourceUse::See);
}

bool BuildAlarmTexts(COrganizationDirectory& directory, const tagForwardAlarm& alarm, int indexAfter,
                     const tagForwardSource& source, const std::tm& now, const ForwardTranslateFn& translate,
                     tagAlarmTexts& out)
{
    const CString device(kavo::ToWide(source.deviceName).c_str());
    CString channel(kavo::ToWide(source.channelName).c_str());
    // The input is looked up again because source may have been filled from the video channel of
    // the same number. A failure returns before out is touched.
    if (indexAfter == kExternalIndex) {
        CFLDevice* node = directory.FindDevice(alarm.deviceId);
        CFLAlarm* input = node ? directory.FindAlarmInput(node, alarm.channel) : nullptr;
        if (input == nullptr)
            return false;
        channel = CString(kavo::ToWide(Field(input->alarmName, sizeof input->alarmName)).c_str());
    }
    // A camera's own alarms name the camera; its external alarm names the input.
    if (source.ipc && indexAfter >= 1 && indexAfter < kExternalIndex)
        channel = device;
    CString kindName;
    CString closing;
    // This range includes 4, while the renaming above stops before it. A camera's external alarm
    // therefore shows the input's name in the message, but its spoken text names only the device.
    bool ipcForm = source.ipc && indexAfter >= 1 && indexAfter <= kExternalIndex;
    bool empty = false;
    // kindName is translated at once, whereas closing holds a key that is translated later, so its
    // exact spelling is part of the lookup.
    switch (indexAfter) {
    case 1:
        kindName = translate(L"VideoLose");
        closing = L"Go Down VideoLose";
        break;
    case 2:
        kindName = translate(L"Video Cover");
        closing = source.ipc ? L"Go Down Video Covere" : L"Go Down Video Cover";
        break;
    case 3:
        kindName = translate(L"Motion Detect");
        closing = L"Go Down Motion Detect";
        break;
    case kExternalIndex:
        kindName = translate(L"OuterAlarm");
        closing = L"Go Down OuterAlarm";
        break;
    case kDisconnectIndex:
        kindName = translate(L"Discon");
        closing = L"Go Down Discon";
        break;
    case kHostIndex:
        kindName = translate(L"HostAlarm");
        closing = L"Go Down HostAlarm";
        break;
    // Reached with index 7 or with none. Types from 100 on get their own name; a lower type leaves
    // both parts empty, so the message is only the time and the alarm word.
    default:
        if (alarm.alarmType >= kIdmsFirstType) {
            kindName = GetIDmsAlarmName(alarm.alarmType);
            closing = L"Go Down HostAlarm";
        } else {
            empty = true;
        }
        break;
    }
    CString kindPart;
    CString spokenPart;
    if (!empty) {
        // An untranslated example: "(Motion Detect)! Device: Gate, Channel: Yard". A disconnection
        // stops after the device.
        kindPart = L"(" + kindName + L")! " + translate(L"Device") + L": " + device;
        if (indexAfter != kDisconnectIndex)
            kindPart += L", " + translate(L"Channel") + L": " + channel;
        if (ipcForm || indexAfter == kDisconnectIndex)
            spokenPart = translate(L"Device") + device + translate(closing);
        else
            spokenPart = translate(L"Device") + device + translate(L"Be long Channel") + channel + translate(closing);
    }
    CString stamp;
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024-01.
    stamp.Format(L"%04d-%02d-%02d %02d:%02d:%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour,
                 now.tm_min, now.tm_sec);
    out.message = stamp + translate(L"Alarm") + kindPart;
    CString number;
    // Each call formats and joins before it returns a new string, so sharing number is harmless
    // whatever order the calls below are evaluated in.
    auto part = [&](int value, const wchar_t* key) {
        number.Format(L"%d", value);
        return number + translate(key);
    };
    // Spoken numbers carry no leading zeros, and each is followed directly by its translated unit.
    out.spoken = part(now.tm_year + 1900, L"Year") + part(now.tm_mon + 1, L"Month") + part(now.tm_mday, L"Day") +
                 part(now.tm_hour, L"Hour") + part(now.tm_min, L"Minute") + part(now.tm_sec, L"Second") +
                 spokenPart;
    return true;
}

namespace {

// The offset counts bytes from the start of the record, and nothing is checked here: callers must
// keep offset plus width inside it.
void SetAnsiField(tagLogicMsg& request, size_t offset, size_t width, const std::string& text)
{
    kavo::CopyNarrowToField(reinterpret_cast<char*>(&request) + offset, width, text);
}

} // namespace

tagLogicMsg MakeTalkTextRequest(const tagCentreRelation::tagTalkOutput& output, const std::string& spoken)
{
    tagLogicMsg request = MakeLogicMsg(DORVAN_ALARM_TEXT);
    request.SetInt(AlarmTextField::kPort, output.port);
    // Kind 1 marks a talk output and 0 a message output. The block from offset 304 is laid out
    // differently for each, so the fields of both must not be mixed in one request.
    request.SetInt(AlarmTextField::kKind, 1);
    SetAnsiField(request, AlarmTextField::kAddress, AlarmTextField::kAddressWidth,
                 Field(output.ip, sizeof output.ip));
    request.SetInt(AlarmTextField::kLanguage, output.language);
    // The language number takes bytes 304 to 307, and the text gets the rest of the block: 1072 -
    // 308 = 764 bytes.
    SetAnsiField(request, AlarmTextField::kSpoken, AlarmTextField::kBlockEnd - AlarmTextField::kSpoken,
                 spoken);
    return request;
}

tagLogicMsg MakeMessageTextRequest(const tagCentreRelation::tagMessageOutput& output, const std::string& message)
{
    tagLogicMsg request = MakeLogicMsg(DORVAN_ALARM_TEXT);
    request.SetInt(AlarmTextField::kPort, output.port);
    request.SetInt(AlarmTextField::kKind, 0);
    SetAnsiField(request, AlarmTextField::kAddress, AlarmTextField::kAddressWidth,
                 Field(output.ip, sizeof output.ip));
    SetAnsiField(request, AlarmTextField::kTelephone, AlarmTextField::kTelephoneWidth,
                 Field(output.telephone, sizeof output.telephone));
    // Here the telephone takes the 32 bytes from 304, so the text starts at 336 and has 1072 - 336
    // = 736 bytes, fewer than a spoken text.
    SetAnsiField(request, AlarmTextField::kMessage, AlarmTextField::kBlockEnd - AlarmTextField::kMessage, message);
    return request;
}
