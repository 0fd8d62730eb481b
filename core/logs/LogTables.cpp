/*
 * Holds the fixed tables that turn the operation names and numbers of a log line into text keys,
 * and for operations also into the class and type of the row. The lookups give keys, not finished
 * texts: the decoder passes them to LangText. Nothing here changes at run time, so the pointers
 * handed out stay valid for the whole run. An unknown operation or enumeration value gives null,
 * which the decoder takes as nothing to show, while an unknown result code still gets a general
 * error key.
 */
#include "core/logs/LogTables.h"

#include <cwchar>
#include <iterator>

namespace {

// Each row holds the name in the line, the key of its text, the class and the type. Rows are
// grouped by type: 11, 13 and 18 belong to class 1, 12 and 14 to 16 to class 2, and 17 to class 3.
// Names must be unique, since the search stops at the first match, but text keys may repeat:
// "CapturePic" serves both live video (12) and playback (15).
const tagLogOperation kOperations[] = {
    {L"CMS_Login", L"Start up CMS", 1, 11},
    {L"CMS_Logout", L"Close CMS", 1, 11},
    {L"CMS_Discon", L"Stop CMS", 1, 11},
    {L"CMS_Recon", L"Recon CMS", 1, 11},
    {L"Rtsp_Con", L"Con Rtsp", 1, 11},
    {L"Rtsp_Discon", L"Stop Rtsp", 1, 11},
    {L"Dms_Con", L"Con DMS", 1, 11},
    {L"Dms_Discon", L"Stop DMS", 1, 11},
    {L"VmsStat_Change", L"VMS state change", 1, 11},
    {L"DevOrg_Change", L"Device org change", 1, 11},
    {L"DevStat_Change", L"Device state change", 1, 11},
    {L"HostStat_Change", L"Host state change", 1, 11},
    {L"User_Deleted", L"Delete user", 1, 11},
    {L"User_Locked", L"Lock user", 1, 11},

    {L"RealPlay_Start", L"Open video", 2, 12},
    {L"RealPlay_Pause", L"Pause video", 2, 12},
    {L"RealPlay_Stop", L"Stop video", 2, 12},
    {L"RealPlay_StartTask", L"Open task", 2, 12},
    {L"RealPlay_PauseTask", L"Pause task", 2, 12},
    {L"RealPlay_RenewTask", L"Renew task", 2, 12},
    {L"RealPlay_StopTask", L"Stop task", 2, 12},
    {L"RealPlay_StartPlan", L"Start plan", 2, 12},
    {L"RealPlay_StopPlan", L"Stop plan", 2, 12},
    {L"RealPlay_NewTask", L"New task", 2, 12},
    {L"RealPlay_ModifyTask", L"Modify task", 2, 12},
    {L"RealPlay_DeleteTask", L"Delete task", 2, 12},
    {L"RealPlay_NewPlan", L"New plan", 2, 12},
    {L"RealPlay_ModifyPlan", L"Modify plan", 2, 12},
    {L"RealPlay_DeletePlan", L"Delete plan", 2, 12},
    {L"RealPlay_StreamBreak", L"Break stream", 2, 12},
    {L"RealPlay_StreamContinue", L"Recon stream", 2, 12},
    {L"RealPlay_StreamStop", L"Stop stream", 2, 12},
    {L"Real Capture Pic", L"CapturePic", 2, 12},
    {L"Face_Start", L"FaceStart", 2, 12},
    {L"Face_Stop", L"FaceStop", 2, 12},

    {L"EPic_DownMapXml", L"Download map xml file", 1, 13},
    {L"EPic_DownPic", L"Download map pic file", 1, 13},
    {L"EPic_MapXmlChange", L"Change map xml file", 1, 13},
    {L"VMS_DownXml", L"Download tvwall xml file", 1, 13},
    {L"VMS_DownPic", L"Download tvwall pic file", 1, 13},
    {L"VMS_XmlChange", L"Change tvwall xml file", 1, 13},
    {L"VMS_Packet", L"Packet tvwall", 1, 13},

    {L"RealPlay_StartRecord", L"Start record", 2, 14},
    {L"RealPlay_StopRecord", L"Stop record", 2, 14},
    {L"RealPlay_RecordError", L"Error record", 2, 14},

    {L"PlayBack_QueryRecord", L"Query playback", 2, 15},
    {L"PlayBack_Start", L"Play playback", 2, 15},
    {L"PlayBack_Pause", L"Pause playback", 2, 15},
    {L"PlayBack_Stop", L"Stop playback", 2, 15},
    {L"PlayBack_Record_Start", L"Start playback record", 2, 15},
    {L"PlayBack_Record_Stop", L"Stop playback record", 2, 15},
    {L"PlayBack_DownRecord", L"Download playback", 2, 15},
    {L"PlayBack_StopDown", L"Stop download playback", 2, 15},
    {L"PlayBack_StreamBreak", L"Break playback stream", 2, 15},
    {L"PlayBack_StreamContinue", L"Recon playback stream", 2, 15},
    {L"PlayBack_StreamStop", L"Stop playback stream", 2, 15},
    {L"Pb Capture Pic", L"CapturePic", 2, 15},

    {L"AudioTalk_Open", L"Open talk", 2, 16},
    {L"AudioTalk_Close", L"Hide talk", 2, 16},
    {L"AudioTalk_StreamBreak", L"Break talk stream", 2, 16},
    {L"AudioTalk_StreamContinue", L"Recon talk stream", 2, 16},
    {L"AudioTalk_StreamStop", L"Stop talk stream", 2, 16},

    {L"Alarm_Generate", L"Alarm appear", 3, 17},
    {L"Alarm_Clear", L"Alarm disappear", 3, 17},
    {L"Alarm_Arm", L"Host arm", 3, 17},
    {L"Alarm_NoArm", L"Host disarm", 3, 17},
    {L"Alarm_Link", L"Channel arm", 3, 17},
    {L"Alarm_NoLink", L"Channel disarm", 3, 17},
    {L"Alarm_ByPass", L"Host bypass", 3, 17},
    {L"Alarm_NoByPass", L"Host disbypass", 3, 17},
    {L"Alarm_ClearHost", L"Host clear", 3, 17},
    {L"Alarm_NewConfig", L"New config", 3, 17},
    {L"Alarm_ModifyConfig", L"Modify config", 3, 17},
    {L"Alarm_DeleteConfig", L"Delete config", 3, 17},
    {L"Alarm_StartConfig", L"Start config", 3, 17},
    {L"Alarm_StopConfig", L"Stop config", 3, 17},
    {L"Alarm_NewProject", L"New project", 3, 17},
    {L"Alarm_ModifyProject", L"Modify project", 3, 17},
    {L"Alarm_DeleteProject", L"Delete project", 3, 17},
    {L"Alarm_StartProject", L"Start project", 3, 17},
    {L"Alarm_StopProject", L"Stop project", 3, 17},
    {L"Alarm_ModifyGlobal", L"Modify global", 3, 17},
    {L"Alarm_ModifyRelate", L"Modify relate", 3, 17},
    {L"Alarm_Output_SendNote", L"MsgOut", 3, 17},
    {L"Alarm_Output_TTS", L"TalkOut", 3, 17},
    {L"Alarm_Confirm", L"Alarm confirm", 3, 17},

    {L"AppUpdate_Notify", L"Update file", 1, 18},
    {L"AppUpdate_Update", L"Finish update", 1, 18},
    {L"AppUpdate_Progress", L"Progress update", 1, 18},
};

// One of these names discards the whole line. A name that is in neither table is different: its
// line is still stored, without an operation text of its own.
const wchar_t* const kDropped[] = {L"Dorvan_Uninit", L"DorvanObj_Uninit", L"Dorvan_Init", L"DorvanObj_Init"};

// Codes 0x81000002 .. 0x81000016, in order.
constexpr int32_t kFirstFailure = static_cast<int32_t>(0x81000002u);
// The position is the code's distance from the first failure, so an entry put in or taken out in
// the middle shifts the meaning of all codes after it. 0x81000005 is 3 past the first and gives
// "Connect error". The strings are keys for LangText, so a changed wording is a changed key.
const wchar_t* const kFailureTexts[] = {
    L"Fail to new memory",
    L"Request timeout",
    L"Param error",
    L"Connect error",
    L"Connect Discon",
    L"Device is not exist",
    L"Device type is not exist",
    L"The user is locked",
    L"The user is deleted",
    L"The user has no right",
    L"Window is used",
    L"File has been userd",
    L"Discon",
    L"Playback video has been recorded",
    L"Palyback video has been used",
    L"Echo oper",
    L"Failed to write file",
    L"VMS discon",
    L"Error old password",
    L"Attest fail",
    L"Invalid oper",
};

// Numbered from 1 in the log lines: 1 is "Device and platform", 3 is "Platform".
const wchar_t* const kRecordSources[] = {L"Device and platform", L"Device", L"Platform"};
// Numbered from 1 as well, up to 8 for "Video Cover record".
const wchar_t* const kRecordTypes[] = {L"All record source", L"Alarm Record",  L"Dynamic Detect record",
                                       L"hand",              L"Card Record",   L"TimeRecord",
                                       L"VideoLose record",  L"Video Cover record"};
// Numbered from 0. The decoder compares with 2, "OutAlarm", by number when it names a channel, so
// the order here must stay.
const wchar_t* const kAlarmTypes[] = {L"Unknow",      L"VideoLose",  L"OutAlarm", L"Dynamic Detect", L"Video Cover",
                                      L"Full disk",   L"Disk bug",   L"Discon",   L"HostAlarm"};
// Numbered from 0, so 0 and 1 are the only values with a text.
const wchar_t* const kStatChanges[] = {L"Device Dicon", L"Device recon"};

// The bounds-checked access shared by the four enumerations. The size comes from the array's type,
// so a table can grow at its end without a change here.
template <size_t N>
const wchar_t* Entry(const wchar_t* const (&table)[N], int index)
{
    // The negative test matters for the tables counted from 1: a value of 0, which is also what
    // _wtoi gives for text without a number, arrives as -1 and yields null.
    return index >= 0 && index < static_cast<int>(N) ? table[index] : nullptr;
}

} // namespace

const tagLogOperation* FindLogOperation(const wchar_t* op)
{
    for (const tagLogOperation& row : kOperations) {
        // The whole name is compared, with case and spaces: "Real Capture Pic" matches only in
        // exactly that form.
        if (std::wcscmp(row.op, op) == 0)
            return &row;
    }
    return nullptr;
}

// Gives the whole table in its stored order, with the number of rows in count, which must not be
// null.
const tagLogOperation* LogOperations(int* count)
{
    *count = static_cast<int>(std::size(kOperations));
    return kOperations;
}

bool IsDroppedLogOperation(const wchar_t* op)
{
    for (const wchar_t* dropped : kDropped) {
        if (std::wcscmp(dropped, op) == 0)
            return true;
    }
    return false;
}

// Gives a key for every number: "Par" for 0, a specific text for the known failure codes and
// "Error" for the rest, so the result column is not left without a key.
const wchar_t* LogResultKey(int32_t ret)
{
    if (ret == 0)
        return L"Par";
    // Widened to 64 bits because the first failure is a large negative number: for 2147483647 the
    // difference is 4278190077, which a 32-bit integer cannot hold.
    const int64_t index = static_cast<int64_t>(ret) - kFirstFailure;
    // The codes 0x81000002 to 0x81000016 give the positions 0 to 20. Lower codes come out negative
    // and fail the first test.
    if (index >= 0 && index < static_cast<int64_t>(std::size(kFailureTexts)))
        return kFailureTexts[index];
    return L"Error";
}

// The entry at position i belongs to the code 0x81000002 + i. As with the operations, count must
// not be null.
const wchar_t* const* LogFailureTexts(int* count)
{
    *count = static_cast<int>(std::size(kFailureTexts));
    return kFailureTexts;
}

// One is taken off because the lines count sources and record types from 1 while arrays start at
// 0: source 2 reads position 1, "Device".
const wchar_t* LogRecordSourceKey(int value) { return Entry(kRecordSources, value - 1); }
const wchar_t* LogRecordTypeKey(int value) { return Entry(kRecordTypes, value - 1); }
// No shift here, since alarm types and state changes start at 0. Alarm types from 100 up are named
// elsewhere by the decoder and would give null here.
const wchar_t* LogAlarmTypeKey(int value) { return Entry(kAlarmTypes, value); }
const wchar_t* LogStatChangeKey(int value) { return Entry(kStatChanges, value); }
