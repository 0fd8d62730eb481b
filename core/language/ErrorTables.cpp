/*
 * Holds the failure texts of the platform, the device service and the client, with the two lookups
 * that read them. FindErrorText searches whichever code table the caller passes, while
 * GetClientMessage indexes the numbered list directly. Both return pointers to the constant texts,
 * which callers must neither free nor change.
 */
#include "core/language/ErrorTables.h"

// The rows are not in code order (525 follows 536, and 542 follows 557), so they can't be searched
// by halves. The spelling belongs to the language key: LangText looks up the exact wording, so a
// word corrected here alone would lose its translation. Removing a row without lowering the 77
// would leave a row with code 0 and a null text.
const tagErrorText ServerErrorTable[77] = {
    {421, L"User ID is not exist"},
    {422, L"The user cann't find ID"},
    {423, L"User is not exist"},
    {424, L"Password error"},
    {425, L"User ID error"},
    {426, L"The user is locked"},
    {427, L"The user has logined"},
    {428, L"Session is not exist"},
    {431, L"Camera ID error"},
    {432, L"Not find device"},
    {531, L"User is not exist"},
    {535, L"Another user is usering this camera"},
    {536, L"Having been limited to playback"},
    {525, L"No MTS to be userd"},
    {537, L"No DMS to be userd"},
    {545, L"No SS to be userd"},
    {546, L"Query timeout"},
    {547, L"Query playback video error"},
    {0x81000003, L"Request timeout"},
    {0x81000004, L"Param error"},
    {0x81000005, L"Connect error"},
    {0x81000006, L"Connect Discon"},
    {0x81000007, L"Device is not exist"},
    {0x81000009, L"The user is locked"},
    {0x8100000A, L"The user is deleted"},
    {0x8100000B, L"No right"},
    {0x8100000C, L""},
    {0x8100000D, L"File has been userd"},
    {0x8100000E, L"Discon"},
    {0x8100000F, L"Having been record"},
    {0x81000010, L"Palyback video has been used"},
    {0x81000011, L"Conflict"},
    {0x81000012, L"Failed to write file"},
    {0x81000019, L"Failed to login in device"},
    {0x8100001A, L"Refuse to connect device"},
    {0x8100001B, L"Refuse to ask media"},
    {0x8100001C, L"Failed to play media"},
    {548, L"The MTS which relate this device cann't be userd"},
    {549, L"The device is talking"},
    {550, L"The device dont talk"},
    {551, L"System cann't use monitor"},
    {552, L"System cann't use playback"},
    {553, L"System cann't use alarm"},
    {554, L"System cann't use map"},
    {555, L"System cann't use SS"},
    {556, L"User number have been more than bound"},
    {557, L"Have been more than system playback bound"},
    {542, L"Have been more than system reach bound"},
    {1000, L"SS error"},
    {1001, L"SS already login"},
    {1002, L"SS session id is invalid"},
    {1003, L"SS not login"},
    {1004, L"SS connect invalid"},
    {1005, L"SS device type invalid"},
    {1006, L"SS camera id invalid"},
    {1007, L"SS camera session exist"},
    {1008, L"SS camera session not exist"},
    {1009, L"SS find the same token"},
    {1010, L"SS unknown record type"},
    {1011, L"SS file name is invalid"},
    {1012, L"SS time is invalid"},
    {1013, L"SS can not find session"},
    {1014, L"SS rtsp url is invalid"},
    {1015, L"SS plan exist"},
    {1101, L"SS device not login"},
    {1102, L"SS sdk operate failed"},
    {1103, L"SS session user out"},
    {1104, L"SS rtsp connect failed"},
    {1105, L"SS rtsp listen failed"},
    {1106, L"SS rtsp setup failed"},
    {1107, L"SS rtsp play failed"},
    {1108, L"SS add rtsp session failed"},
    {1109, L"SS disk space not enough"},
    {1110, L"SS open file failed"},
    {1111, L"SS not find rtsp client"},
    {1112, L"SS rtsp disconnect"},
    {1113, L"SS record query timeout"},
};

// The position is the message number, so a text inserted in the middle renumbers those after it
// and callers would show the wrong one. New texts belong at the end, with kClientMessageCount
// raised to match.
const LPCTSTR ClientMessageTable[kClientMessageCount] = {
    L"Unkonw error",
    L"Device discon or no right",
    L"Device no right",
    L"No video sign",
    L"Please select video window",
    L"Please select which channel to query",
    L"Fail to query video",
    L"No playback video",
    L"Cann't find playback video which in the time",
    L"Cann't find playback video",
    L"The video window has been used",
    L"Play window error",
    L"Playback video play error",
    L"Play next playback video",
    L"Pause playback video error",
    L"The playback video is playing or not prepare",
    L"Finish playing",
    L"Download file error",
    L"Stop file error",
    L"Please select which channel to download",
    L"Platback video is downlaoding, cann't query",
    L"Not find playback video",
    L"Please select device",
    L"Please select one alarm area",
    L"Querying playback video don't finish,please wait",
    L"Finish querying playback video",
    L"Stop the playback video while query again",
    L"The num of slice is more than 20",
    L"The time of interval is more than total time",
    L"Success to analyse playback slice!",
    L"Failed to anaylyse playback slice!",
    L"Play to next slice!",
    L"Failed to find the time of slice!",
};

// ServerErrorTable has both codes with other wording; 427 there says that the user has logged in.
// Searching this table first is what gives the playback text.
const tagErrorText PlaybackBusyTable[2] = {
    {427, L"The Playback video is playing or used"},
    {0x81000010, L"The Playback video is playing or used"},
};

const tagErrorText DownloadBusyTable[1] = {
    {427, L"The Playback video is used"},
};

const tagErrorText LiveOpenErrorTable[1] = {
    {431, L"Camera ID error"},
};

LPCTSTR FindErrorText(std::span<const tagErrorText> table, int32_t code)
{
    // The tables store unsigned codes: -2130706429 arrives here as 0x81000003 and finds its row.
    // Compared without the cast, signed and unsigned values would mix.
    const auto pattern = static_cast<uint32_t>(code);
    // The first match wins, so a second row with the same code would never be reached.
    for (const tagErrorText& row : table) {
        if (row.code == pattern)
            return row.text;
    }
    return nullptr;
}

LPCTSTR GetClientMessage(int number)
{
    // Checked before the subtraction below, so 0 or 34 can't index outside the table.
    if (number < 1 || number > kClientMessageCount)
        return nullptr;
    // Message 5 is entry 4, "Please select video window".
    return ClientMessageTable[number - 1];
}
