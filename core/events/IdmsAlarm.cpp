/*
 * Translates alarm codes into names and converts between codes and slots. Names come from one
 * table, searched by code or read by position, with a generic name as the fallback. The slot
 * conversions do not read that table: their fixed offsets must match its order and group sizes.
 */
#include "core/events/IdmsAlarm.h"

#include "core/language/InitLanguage.h"

namespace {

struct tagIdmsKind
{
    int code;
    LPCTSTR name;
};

// Entry i belongs to slot i + 7. The groups hold 9, 12, 2 and 2 entries, so an insertion shifts
// the later slots and the offsets and limits in both conversions.
constexpr tagIdmsKind kIdmsKinds[kIdmsAlarmKindCount] = {
    {100, L"PasteAlarm"},          {101, L"InvalidCardAlarm"},   {102, L"CdpBlockedAlarm"},
    {103, L"MnpBlockAlarm"},       {104, L"MnpInsertAlarm"},     {105, L"MoneyLeftAlarm"},
    {106, L"PanelBlockedAlarm"},   {107, L"FaceBlockedAlarm"},   {108, L"GpioAlarm"},
    {200, L"BaggageAlarm"},        {201, L"LieAlarm"},           {202, L"ManyPeopleAlarm"},
    {203, L"LingeringAlarm"},      {204, L"GatheringAlarm"},     {205, L"ForbidAccessAlarm"},
    {206, L"CameraBlockedAlarm"},  {207, L"CameraBrightAlarm"},  {208, L"CameraColorAlarm"},
    {209, L"CameraNoSignalAlarm"}, {210, L"CameraBlurAlarm"},    {211, L"CameraNoiseAlarm"},
    {300, L"FaceUnknownAlarm"},    {301, L"FaceKnownAlarm"},     {400, L"PlateUnknownAlarm"},
    {401, L"PlateKnownAlarm"},
};

constexpr LPCTSTR kGenericName = L"iDmsAlarm";

} // namespace

CString GetIDmsAlarmName(int code)
{
    for (const tagIdmsKind& kind : kIdmsKinds) {
        if (kind.code == code)
            return LangText(kind.name);
    }
    return LangText(kGenericName);
}

CString GetIDmsAlarmNameByIndex(int index)
{
    if (index < 0 || index >= kIdmsAlarmKindCount)
        return LangText(kGenericName);
    return LangText(kIdmsKinds[index].name);
}

int AlarmCodeToIndex(int code)
{
    if (code < 100)
        return kIdmsFirstSlot;
    // Codes 100 to 108 give slots 7 to 15; the next group follows on with 200 - 184 = 16.
    if (code < 200)
        return code - 93;
    if (code < 300)
        return code - 184;
    if (code < 400)
        return code - 272;
    return code - 370;
}

int AlarmIndexToCode(int index)
{
    // Undoes the offsets for slots 7 to 31: 27 gives 211 and 28 gives 300.
    if (index < 16)
        return index + 93;
    if (index < 28)
        return index + 184;
    if (index < 30)
        return index + 272;
    if (index < 32)
        return index + 370;
    return -1;
}
