/*
 * Holds the fixed table of keypad keys, finds a row by its command id and builds the request for
 * one press. A click thus goes from id to row, and the row's code goes into the request.
 */
#include "liveview/RemoteKeys.h"

namespace {

constexpr const char* kRemoteKeyName = "111";
constexpr int kGoOperation = 1;

} // namespace

// Row order pairs with the keypad's button array. The rows must fill the count: a missing one
// would be zeroed, with null text pointers. Codes are not unique, so rows are told apart by id:
// Esc, Stop and Out share 14, while EnterNumber, Enter and Menu share 15.
const std::array<tagRemoteKey, kRemoteKeyCount> kRemoteKeys = {{
    {1066, L"One", L"1", true, 1},
    {1067, L"Two", L"2", true, 2},
    {1068, L"Three", L"3", true, 3},
    {1069, L"Four", L"4", true, 4},
    {1070, L"Five", L"5", true, 5},
    {1071, L"Six", L"6", true, 6},
    {1072, L"Seven", L"7", true, 7},
    {1073, L"Eight", L"8", true, 8},
    {1074, L"Nine", L"9", true, 9},
    {1075, L"Zero", L"0", true, 32},
    {1076, L"EnterNumber", L"Enter", false, 15},
    {1065, L"Exit", L"", false, 0},
    {1077, L"Up", L"", false, 10},
    {1078, L"Down", L"", false, 11},
    {1079, L"Left", L"", false, 12},
    {1080, L"Right", L"", false, 13},
    {1081, L"Esc", L"Esc", false, 14},
    {1082, L"Enter", L"Enter", false, 15},
    {1083, L"JumpIn", L"JumpIn", true, 20},
    {1084, L"Slow", L"Slow", true, 22},
    {1085, L"Play", L"Play", true, 18},
    {1086, L"Stop", L"Stop", true, 14},
    {1087, L"Quick", L"Quick", true, 23},
    {1088, L"JumpOut", L"JumpOut", true, 21},
    {1089, L"Menu", L"Menu", true, 15},
    {1090, L"Muli", L"Muli", true, 17},
    {1091, L"Aid", L"Aid", true, 19},
    {1092, L"Record", L"Record", true, 16},
    {1093, L"Info", L"Info", true, 24},
    {1094, L"Out", L"Out", true, 14},
}};

const tagRemoteKey* FindRemoteKey(UINT id)
{
    for (const tagRemoteKey& key : kRemoteKeys)
        if (key.id == id)
            return &key;
    return nullptr;
}

// Key "0" on channel 2 gives operation 1, channel 2 and number 32. A null device id is sent as an
// empty string.
tagLogicMsg MakeRemoteKeyRequest(int code, const char* deviceId, int channel)
{
    tagLogicMsg request = MakeLogicMsg(DORVAN_PTZ_PRESET);
    request.SetInt(PresetField::kOperation, kGoOperation);
    request.SetInt(PresetField::kChannel, channel);
    request.SetInt64(PresetField::kNumber, code);
    request.SetDeviceId(deviceId ? deviceId : "");
    request.SetPathText(kRemoteKeyName);
    return request;
}
