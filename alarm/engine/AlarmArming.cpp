/*
 * Translates between the forms in which an armed alarm is stored: type codes, the bits of
 * alarmtype and the bytes of idmsalarm. Two constant tables carry these rules, one for the bits
 * and one for the iDms codes, and the lookups in both directions read the same table so that they
 * stay each other's inverse. The rest decides whether a daily window holds a given time and fills
 * the operation-log requests. Nothing here keeps state between calls.
 */
#include "alarm/engine/AlarmArming.h"

#include "core/language/InitLanguage.h"
#include "platform/win/CodePage.h"

#include <cwchar>
#include <string>

namespace {

// A run of consecutive codes stored in consecutive bytes. Code 205 lies in the run from 200, which
// starts at byte 9, so its byte is 9 + 205 - 200 = 14, and byte 14 leads back to 205.
struct tagIdmsRange
{
    int firstCode;
    int firstByte;
    int count;
};

// Bytes 0..8 codes 100..108, 9..20 codes 200..211, 21..22 codes 300..301,
// 23..24 codes 400..401.
constexpr tagIdmsRange kIdmsRanges[] = {{100, 0, 9}, {200, 9, 12}, {300, 21, 2}, {400, 23, 2}};

struct tagKindBit
{
    int bit;
    int code;
};

// The order of the entries is the order in which ArmedAlarmCodes returns the codes, so reordering
// them changes the order of arming.
constexpr tagKindBit kArmOrder[] = {
    {kArmMotion, kAlarmMotion}, {kArmVideoLoss, kAlarmVideoLoss}, {kArmCover, kAlarmCover}, {kArmInput, kAlarmInput}};

constexpr size_t kNameOffset = 48;
constexpr size_t kNameWidth = 256;
constexpr size_t kUtf8NameOffset = 304;
// The UTF-8 name may fill the space up to the long text and no more, which keeps it from
// overwriting the action text.
constexpr size_t kUtf8NameWidth = tagLogicMsg::kLongTextOffset - kUtf8NameOffset;

// The English words are the keys that BuildAlarmLogRequest passes to GetText for translation, so
// they are not free to be reworded here.
const wchar_t* ActionWord(int code)
{
    switch (code) {
    case kLogTaskStarted:
        return L"Start config";
    case kLogTaskStopped:
        return L"Stop config";
    case kLogPlanStarted:
        return L"Start project";
    case kLogPlanStopped:
        return L"Stop project";
    case kLogTaskNew:
        return L"New config";
    case kLogTaskModified:
        return L"Modify config";
    case kLogTaskDeleted:
        return L"Delete config";
    case kLogPlanNew:
        return L"New project";
    case kLogPlanModified:
        return L"Modify project";
    case kLogPlanDeleted:
        return L"Delete project";
    case kLogGlobalModified:
        return L"Modify global";
    default:
        return L"";
    }
}

std::time_t TodayAt(const std::tm& today, const std::tm& timeOfDay)
{
    std::tm at = today;
    at.tm_hour = timeOfDay.tm_hour;
    at.tm_min = timeOfDay.tm_min;
    at.tm_sec = timeOfDay.tm_sec;
    // -1 lets mktime work out daylight saving for the resulting time; the value copied from today
    // could be wrong on the day the clocks change.
    at.tm_isdst = -1;
    return std::mktime(&at);
}

std::tm LocalOf(int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

} // namespace

std::vector<int> ArmedAlarmCodes(int devtype, int alarmtype, const uint8_t (&idmsalarm)[kIdmsAlarmBytes])
{
    std::vector<int> codes;
    for (const tagKindBit& kind : kArmOrder)
        if ((alarmtype & kind.bit) != 0)
            codes.push_back(kind.code);
    // The sub-alarms follow the input code itself. An iDms source with alarmtype 0x10001 and byte
    // 9 set to 1 gives 1, 2, 200.
    if (devtype == kSourceIdms && (alarmtype & kArmInput) != 0)
        for (int i = 0; i < kIdmsAlarmBytes; ++i)
            if (idmsalarm[i] == 1)
                codes.push_back(IdmsCodeOfByte(i));
    return codes;
}

int DeviceClassOfSource(int devtype)
{
    if (devtype == kSourceAlarmHost)
        return kClassAlarmHost;
    if (devtype == kSourceIdms)
        return kClassIdms;
    return kClassEncoder;
}

int IdmsByteOfCode(int code)
{
    for (const tagIdmsRange& range : kIdmsRanges)
        if (code >= range.firstCode && code < range.firstCode + range.count)
            return range.firstByte + code - range.firstCode;
    return -1;
}

int IdmsCodeOfByte(int index)
{
    for (const tagIdmsRange& range : kIdmsRanges)
        if (index >= range.firstByte && index < range.firstByte + range.count)
            return range.firstCode + index - range.firstByte;
    return -1;
}

void SetAlarmKindBit(int& alarmtype, int code, bool on)
{
    for (const tagKindBit& kind : kArmOrder) {
        if (kind.code == code) {
            alarmtype = on ? (alarmtype | kind.bit) : (alarmtype & ~kind.bit);
            return;
        }
    }
}

bool IsInDailyWindow(std::time_t now, int64_t start, int64_t end)
{
    // Only the time of day of start and end counts, not their dates. For 22:00 to 06:00 at 23:00,
    // now is past today's 06:00, so the result is false.
    std::tm today{};
    localtime_r(&now, &today);
    // An overnight window (end before start) thus never holds now.
    return TodayAt(today, LocalOf(start)) <= now && now <= TodayAt(today, LocalOf(end));
}

tagLogicMsg BuildAlarmLogRequest(int code, const wchar_t* name)
{
    tagLogicMsg request = MakeLogicMsg(code);
    // At most 32 characters of the name are read and kept, and a null name becomes an empty one.
    const std::wstring wideName(name ? name : L"", name ? wcsnlen(name, 32) : 0);
    auto* bytes = reinterpret_cast<char*>(&request);
    kavo::CopyNarrowToField(bytes + kNameOffset, kNameWidth, kavo::ToNarrow(wideName));
    const std::string utf8Name = kavo::ToNarrow(wideName, CP_UTF8);
    request.SetText(kUtf8NameOffset, kUtf8NameWidth, utf8Name);
    const CString action = CInitLanguage::GetInstance()->GetText(ActionWord(code));
    const std::wstring wideAction(action.GetString(), static_cast<size_t>(action.GetLength()));
    request.SetLongText(kavo::ToNarrow(wideAction, CP_UTF8) + ":" + utf8Name);
    return request;
}
