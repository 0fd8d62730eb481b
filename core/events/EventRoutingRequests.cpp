/*
 * Builds what goes out in response to routed results: alarm commands pushed to the shared context,
 * and log requests for recording, talk and arming. The three log senders work alike: they make a
 * request for the given code, copy the fields from the event, put together a translated line and
 * send the request. The helpers at the top supply the translated words and the names of alarm
 * kinds.
 */
#include "core/context/CommonData.h"
#include "core/events/AlarmCommand.h"
#include "core/events/EventRouting.h"
#include "core/events/IdmsAlarm.h"
#include "core/language/InitLanguage.h"
#include "platform/win/CodePage.h"
#include "platform/win/Time.h"

#include <cstdio>
#include <string_view>

namespace {

constexpr int kAlarmEventCommand = 100;
constexpr int kHostAlarmKind = 8;
// Equal to kAlarmEventCommand by number only: this one is a lower bound for alarm kinds, the other
// a command type.
constexpr int kFirstIdmsKind = 100;

CString Tr(LPCTSTR key)
{
    // Without a language object the key itself becomes the text, so the log line still has its
    // words.
    CInitLanguage* language = CInitLanguage::GetInstance();
    return language ? language->GetText(key) : CString(key);
}

std::wstring_view View(const CString& text)
{
    // The view borrows the string's buffer, so the CString must outlive it and stay unchanged
    // meanwhile.
    return {text.GetString(), static_cast<size_t>(text.GetLength())};
}

// The log line goes to offset 1072 in UTF-8, cut at a character boundary.
void SetLogLine(tagLogicMsg& request, const CString& line)
{
    request.SetLongText(kavo::ToNarrow(View(line), CP_UTF8));
}

CString AlarmKindName(int kind)
{
    switch (kind) {
    case 1: return Tr(L"Video Lose");
    case 2: return Tr(L"OuterAlarm");
    case 3: return Tr(L"Motion Detect");
    case 4: return Tr(L"VideoCover");
    case 7: return Tr(L"DisconAlarm");
    case kHostAlarmKind: return Tr(L"HostAlarm");
    // Kinds from 100 up get their names from GetIDmsAlarmName; a gap such as 5 or 50 gives
    // "Nothing".
    default: return kind >= kFirstIdmsKind ? GetIDmsAlarmName(kind) : Tr(L"Nothing");
    }
}

// The node whose name an arming line shows for an alarm kind.
int NodeKindOfAlarm(int kind)
{
    // Kind 2 gives an alarm input, 8 a host zone, 120 an IDMS channel, and 3 a plain channel.
    if (kind == 2)
        return DISPLAY_NODE_ALARM_INPUT;
    if (kind == kHostAlarmKind)
        return DISPLAY_NODE_HOST_ZONE;
    return kind >= kFirstIdmsKind ? DISPLAY_NODE_IDMS_CHANNEL : DISPLAY_NODE_CHANNEL;
}

} // namespace

void CEventRouting::PushAlarmCommand(const tagLogicMsg& record, int second, int last) const
{
    // Starts zeroed, so a field not set below goes out as zero.
    tagAlarmCommand command{};
    command.type = kAlarmEventCommand;
    command.param1 = record.arg1;
    command.param2 = second;
    const std::string deviceId = record.GetDeviceId();
    kavo::CopyNarrowToField(command.deviceId, sizeof(command.deviceId), deviceId);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char timeText[64];
    // The padded parts make 19 characters and a terminator for a four-digit year, well within the
    // 64.
    std::snprintf(timeText, sizeof(timeText), "%04d-%02d-%02d %02d:%02d:%02d", now.wYear, now.wMonth, now.wDay,
                  now.wHour, now.wMinute, now.wSecond);
    kavo::CopyNarrowToField(command.timeText, sizeof(command.timeText), timeText);
    command.channel = record.GetInt(AlarmField::kChannel);
    command.valid = 1;
    command.deviceClass = last;
    m_context.PushAlarmEvent(command);
}

CString CEventRouting::ResultWord(const tagLogicMsg& event) const
{
    return event.arg1 == 0 ? Tr(L"Success") : Tr(L"Fail");
}

void CEventRouting::SendRecordLog(const tagLogicMsg& event, int code) const
{
    tagLogicMsg request = MakeLogicMsg(code);
    // Any nonzero result is logged as 1, so arg1 = 7 gives 1.
    request.SetInt(LogField::kFailed, event.arg1 == 0 ? 0 : 1);
    request.SetInt(LogField::kFlag, 1);
    request.SetInt64(LogField::kChannel, event.arg2);
    request.SetDeviceId(event.GetDeviceId());
    // The path arrives in the ANSI code page and leaves as UTF-8, so it must pass through wide
    // text; using one code page for both would garble other than ASCII names.
    const CString path(kavo::ToWide(event.GetPathText(), CP_ACP).c_str());
    // With untranslated keys a failed start reads "Start RecordFail Path:" followed by the path.
    SetLogLine(request, Tr(code == DORVAN_LOG_START_RECORD ? L"Start Record" : L"End Record") + ResultWord(event) + L" "
                            + Tr(L"Path") + L":" + path);
    SendRequest(request);
}

void CEventRouting::SendTalkLog(const tagLogicMsg& event, int code) const
{
    tagLogicMsg request = MakeLogicMsg(code);
    request.SetInt(LogField::kFailed, event.arg1 == 0 ? 0 : 1);
    const std::string deviceId = event.GetDeviceId();
    request.SetDeviceId(deviceId);
    // Both names are preset, so the line is still complete when there is no main window to look
    // them up.
    CString deviceName = Tr(L"Nothing");
    CString channelName = deviceName;
    if (auto* manage = Find<IManageDlgRouting>(SLOT_MANAGE))
        manage->GetChannelDisplayName(deviceId.c_str(), event.arg2, DISPLAY_NODE_CHANNEL, &deviceName, &channelName);
    SetLogLine(request, Tr(code == DORVAN_LOG_START_TALK ? L"StartTalk" : L"StopTalk") + ResultWord(event) + L" "
                            + Tr(L"Device") + L":" + channelName);
    SendRequest(request);
}

void CEventRouting::SendArmLog(const tagLogicMsg& event) const
{
    // Here arg1 is the alarm kind and not a result, which is why this line has no result word and
    // the failed field is not set.
    const int kind = event.arg1;
    tagLogicMsg request = MakeLogicMsg(DORVAN_LOG_ARMING);
    request.SetInt(AlarmField::kKind, kind);
    request.SetInt(AlarmField::kState, event.arg2);
    request.SetInt(AlarmField::kChannel, event.GetInt(AlarmField::kChannel));
    request.SetInt(AlarmField::kArmValue, event.GetInt(AlarmField::kArmValue));
    const std::string deviceId = event.GetDeviceId();
    request.SetDeviceId(deviceId);
    CString deviceName = Tr(L"Nothing");
    CString channelName = deviceName;
    if (auto* manage = Find<IManageDlgRouting>(SLOT_MANAGE))
        manage->GetChannelDisplayName(deviceId.c_str(), event.GetInt(AlarmField::kChannel), NodeKindOfAlarm(kind),
                                      &deviceName, &channelName);
    // Only state 1 reads as armed. Kind 3 with state 1 starts with the words for "Motion Detect"
    // and "AlarmArm", then the device name.
    CString line = AlarmKindName(kind) + Tr(event.arg2 == 1 ? L"AlarmArm" : L"AlarmDisArm") + L" " + Tr(L"Device")
                   + L":" + deviceName;
    // A host alarm line ends with the device; its zone name is looked up but not shown.
    if (kind != kHostAlarmKind)
        line += L" " + Tr(L"Channel") + L":" + channelName;
    SetLogLine(request, line);
    SendRequest(request);
}
