/*
 * Gives an operation its "Op" text by using the enum value as an index into a table. Table and
 * enum must therefore change together, at the same position.
 */
#include "platform/dorvan/DorvanLogOps.h"

#include <iterator>

namespace {

// In the order of DorvanLogOp.
constexpr const char* kNames[] = {
    "Dorvan_Init",
    "CMS_Login",
    "DevOrg_Change",
    "DevStat_Change",
    "HostStat_Change",
    "VmsStat_Change",
    "RealPlay_Start",
    "RealPlay_Stop",
    "RealPlay_StreamBreak",
    "RealPlay_StreamContinue",
    "RealPlay_StreamStop",
    "Real Capture Pic",
    "Face_Start",
    "Face_Stop",
    "EPic_DownMapXml",
    "EPic_DownPic",
    "EPic_MapXmlChange",
    "VMS_DownXml",
    "VMS_DownPic",
    "VMS_Packet",
    "RealPlay_StartRecord",
    "RealPlay_StopRecord",
    "RealPlay_RecordError",
    "PlayBack_QueryRecord",
    "PlayBack_Start",
    "PlayBack_Stop",
    "PlayBack_Record_Start",
    "PlayBack_Record_Stop",
    "PlayBack_DownRecord",
    "PlayBack_StopDown",
    "AudioTalk_Open",
    "AudioTalk_Close",
    "Alarm_Generate",
    "Alarm_Clear",
    "Alarm_Arm",
    "Alarm_NoArm",
    "Alarm_Link",
    "Alarm_NoLink",
    "Alarm_ByPass",
    "Alarm_NoByPass",
    "Alarm_ClearHost",
    "Alarm_Output_SendNote",
    "Alarm_Confirm",
};
// Compares only the lengths: a forgotten name stops the build, but two swapped names would compile
// and mislabel log lines.
static_assert(std::size(kNames) == static_cast<std::size_t>(DorvanLogOp::Count), "one name per operation");

} // namespace

const char* DorvanLogOpName(DorvanLogOp op)
{
    const auto index = static_cast<std::size_t>(op);
    // FaceStart is 12 and yields "Face_Start". Count or a larger value yields an empty text, and a
    // negative one turns huge in the unsigned cast, so one comparison covers both ends.
    return index < std::size(kNames) ? kNames[index] : "";
}
