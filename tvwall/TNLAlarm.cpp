/*
 * Writes alarms and their confirmations as children of a tunnel XML element and reads them back.
 * Each class sets its command type and zeroes its fields on construction; BuildBody and ParseBody
 * then use the same element names, so a name changed in one has to change in the other. Times
 * travel as local text through one shared pair of conversions. Linked channels are nested below
 * LinkCfg, bounded on both ways by the size of the channel array.
 */
#include "tvwall/TNLAlarm.h"

#include "tvwall/TunnelXml.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Keeps every index into m_Channels valid whatever the count says: -1 gives 0, 20 gives 16. Both
// the writing and the reading loop depend on it, the latter with a number taken from received XML.
int LinkedCount(int videoChannelNum)
{
    return std::clamp(videoChannelNum, 0, kTunnelAlarmChannels);
}

} // namespace

// The text depends on the time zone of the machine that writes it and carries no zone itself. 0 is
// a valid time and is written as a date; only negative or unconvertible values give "0".
std::string TunnelAlarmTimeText(int64_t time)
{
    if (time < 0)
        return "0";
    const auto seconds = static_cast<std::time_t>(time);
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return "0";
    char text[64];
    // tm counts years from 1900 and months from 0, so tm_year 124 and tm_mon 0 are written as
    // 2024-01.
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// Written in local time but read as standard time: a peer reads and writes
// the times this way, so the hour a summer time shifts is kept as it is.
int64_t TunnelAlarmTimeValue(const std::string& text)
{
    // Parts that are not found stay 0. A date alone, such as 2024-01-05, is thus read as midnight,
    // while "0" or an empty text leads to a date far before 1970 and ends as 0 below.
    int parts[6] = {};
    std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &parts[0], &parts[1], &parts[2], &parts[3], &parts[4],
                &parts[5]);
    std::tm local{};
    local.tm_year = parts[0] - 1900;
    local.tm_mon = parts[1] - 1;
    local.tm_mday = parts[2];
    local.tm_hour = parts[3];
    local.tm_min = parts[4];
    local.tm_sec = parts[5];
    // With a zone of UTC+1 and a summer time of UTC+2, noon UTC in July is written as 14:00 and
    // read back as 13:00 UTC; in winter the value returns unchanged.
    local.tm_isdst = 0;
    // The calendar conversion of the peers refuses times before 1970.
    const std::time_t value = std::mktime(&local);
    // mktime reports failure as -1, so this one test covers both failed conversions and early
    // dates.
    return value < 0 ? 0 : static_cast<int64_t>(value);
}

// The fields are plain arrays and numbers without initialisers, so they would hold arbitrary
// values without this. Zeroed text buffers are also valid empty strings, and a zero
// VideoChannelNum means no linked channels.
CTNLAlarm::CTNLAlarm()
{
    std::memset(ReportUserName, 0, sizeof(ReportUserName));
    AlarmTime = 0;
    AlarmLevel = 0;
    std::memset(DeviceID, 0, sizeof(DeviceID));
    std::memset(DeviceName, 0, sizeof(DeviceName));
    std::memset(ChannelID, 0, sizeof(ChannelID));
    std::memset(ChannelName, 0, sizeof(ChannelName));
    std::memset(DeviceType, 0, sizeof(DeviceType));
    std::memset(OrganiseName, 0, sizeof(OrganiseName));
    ChannelIndex = 0;
    AlarmType = 0;
    DevClass = 0;
    VideoChannelNum = 0;
    std::memset(m_Channels, 0, sizeof(m_Channels));
    m_nCmdType = TUNNEL_CMD_ALARM;
}

// VideoChannelNum is written as it stands, while the number of Channel elements is limited: a
// count of 20 is written as 20, followed by 16 elements.
void CTNLAlarm::BuildBody(TiXmlElement* tunnel)
{
    tunnel::AddText(tunnel, "ReportUserName", tunnel::FieldText(ReportUserName));
    tunnel::AddText(tunnel, "AlarmTime", TunnelAlarmTimeText(AlarmTime));
    tunnel::AddNumber(tunnel, "AlarmLevel", AlarmLevel);
    tunnel::AddText(tunnel, "DeviceID", tunnel::FieldText(DeviceID));
    tunnel::AddText(tunnel, "DeviceName", tunnel::FieldText(DeviceName));
    tunnel::AddText(tunnel, "ChannelID", tunnel::FieldText(ChannelID));
    tunnel::AddText(tunnel, "ChannelName", tunnel::FieldText(ChannelName));
    tunnel::AddText(tunnel, "DeviceType", tunnel::FieldText(DeviceType));
    tunnel::AddText(tunnel, "OrganiseName", tunnel::FieldText(OrganiseName));
    tunnel::AddNumber(tunnel, "ChannelIndex", ChannelIndex);
    tunnel::AddNumber(tunnel, "AlarmType", AlarmType);
    tunnel::AddNumber(tunnel, "DevClass", DevClass);
    // LinkCfg and Channel carry no text of their own; they serve as parents for the values added
    // below them.
    TiXmlElement* link = tunnel::AddText(tunnel, "LinkCfg", "");
    tunnel::AddNumber(link, "VideoChannelNum", VideoChannelNum);
    for (int i = 0; i < LinkedCount(VideoChannelNum); ++i) {
        const tagTNLAlarmChannel& channel = m_Channels[i];
        TiXmlElement* element = tunnel::AddText(link, "Channel", "");
        tunnel::AddNumber(element, "WndIndex", channel.WndIndex);
        tunnel::AddText(element, "DeviceID", tunnel::FieldText(channel.DeviceID));
        tunnel::AddText(element, "ChannelID", tunnel::FieldText(channel.ChannelID));
        tunnel::AddNumber(element, "ChannelIndex", channel.ChannelIndex);
        tunnel::AddText(element, "Manufacturer", tunnel::FieldText(channel.Manufacturer));
        tunnel::AddNumber(element, "TimeSpan", channel.TimeSpan);
        tunnel::AddNumber(element, "PrePos", channel.PrePos);
    }
}

// The sizeof arguments give CopyValue the room in each buffer. They work only because the fields
// are arrays; for a pointer, sizeof would give the size of the pointer.
void CTNLAlarm::ParseBody(TiXmlElement* tunnel)
{
    tunnel::CopyValue(tunnel, "ReportUserName", ReportUserName, sizeof(ReportUserName));
    AlarmTime = TunnelAlarmTimeValue(tunnel::Value(tunnel, "AlarmTime"));
    AlarmLevel = tunnel::Number(tunnel, "AlarmLevel");
    tunnel::CopyValue(tunnel, "DeviceID", DeviceID, sizeof(DeviceID));
    tunnel::CopyValue(tunnel, "DeviceName", DeviceName, sizeof(DeviceName));
    tunnel::CopyValue(tunnel, "ChannelID", ChannelID, sizeof(ChannelID));
    tunnel::CopyValue(tunnel, "ChannelName", ChannelName, sizeof(ChannelName));
    tunnel::CopyValue(tunnel, "DeviceType", DeviceType, sizeof(DeviceType));
    tunnel::CopyValue(tunnel, "OrganiseName", OrganiseName, sizeof(OrganiseName));
    ChannelIndex = tunnel::Number(tunnel, "ChannelIndex");
    AlarmType = tunnel::Number(tunnel, "AlarmType");
    DevClass = tunnel::Number(tunnel, "DevClass");
    // Without LinkCfg the count and the channels keep their earlier values, which are zero in a
    // newly built object.
    TiXmlElement* link = tunnel->FirstChildElement("LinkCfg");
    if (!link)
        return;
    VideoChannelNum = tunnel::Number(link, "VideoChannelNum");
    TiXmlElement* element = link->FirstChildElement("Channel");
    // Ends at the count or at the last element, whichever comes first. A count of 3 with two
    // Channel elements fills entries 0 and 1 and leaves entry 2 as it was; with a count of 2, a
    // third element is ignored.
    for (int i = 0; i < LinkedCount(VideoChannelNum) && element; ++i) {
        tagTNLAlarmChannel& channel = m_Channels[i];
        channel.WndIndex = tunnel::Number(element, "WndIndex");
        tunnel::CopyValue(element, "DeviceID", channel.DeviceID, sizeof(channel.DeviceID));
        tunnel::CopyValue(element, "ChannelID", channel.ChannelID, sizeof(channel.ChannelID));
        channel.ChannelIndex = tunnel::Number(element, "ChannelIndex");
        tunnel::CopyValue(element, "Manufacturer", channel.Manufacturer, sizeof(channel.Manufacturer));
        channel.TimeSpan = tunnel::Number(element, "TimeSpan");
        channel.PrePos = tunnel::Number(element, "PrePos");
        // Asks for the next sibling by name, so other elements between the channels are skipped.
        element = element->NextSiblingElement("Channel");
    }
}

// The same zeroing as for the alarm, with the command type that marks a confirmation.
CTNLAlarmVerify::CTNLAlarmVerify()
{
    std::memset(ReportUserName, 0, sizeof(ReportUserName));
    AlarmTime = 0;
    AlarmLevel = 0;
    std::memset(DeviceID, 0, sizeof(DeviceID));
    std::memset(ChannelID, 0, sizeof(ChannelID));
    std::memset(DeviceType, 0, sizeof(DeviceType));
    ChannelIndex = 0;
    AlarmType = 0;
    DevClass = 0;
    m_nCmdType = TUNNEL_CMD_ALARM_VERIFY;
}

// Repeats the identifying values of the alarm under the same element names and in the same time
// format, but without the device, channel and organisation names and without linked channels.
void CTNLAlarmVerify::BuildBody(TiXmlElement* tunnel)
{
    tunnel::AddText(tunnel, "ReportUserName", tunnel::FieldText(ReportUserName));
    tunnel::AddText(tunnel, "AlarmTime", TunnelAlarmTimeText(AlarmTime));
    tunnel::AddNumber(tunnel, "AlarmLevel", AlarmLevel);
    tunnel::AddText(tunnel, "DeviceID", tunnel::FieldText(DeviceID));
    tunnel::AddText(tunnel, "ChannelID", tunnel::FieldText(ChannelID));
    tunnel::AddText(tunnel, "DeviceType", tunnel::FieldText(DeviceType));
    tunnel::AddNumber(tunnel, "ChannelIndex", ChannelIndex);
    tunnel::AddNumber(tunnel, "AlarmType", AlarmType);
    tunnel::AddNumber(tunnel, "DevClass", DevClass);
}

// AlarmTime goes through the same conversion as in CTNLAlarm, so an alarm and its confirmation
// that carry the same text give equal values on the same machine.
void CTNLAlarmVerify::ParseBody(TiXmlElement* tunnel)
{
    tunnel::CopyValue(tunnel, "ReportUserName", ReportUserName, sizeof(ReportUserName));
    AlarmTime = TunnelAlarmTimeValue(tunnel::Value(tunnel, "AlarmTime"));
    AlarmLevel = tunnel::Number(tunnel, "AlarmLevel");
    tunnel::CopyValue(tunnel, "DeviceID", DeviceID, sizeof(DeviceID));
    tunnel::CopyValue(tunnel, "ChannelID", ChannelID, sizeof(ChannelID));
    tunnel::CopyValue(tunnel, "DeviceType", DeviceType, sizeof(DeviceType));
    ChannelIndex = tunnel::Number(tunnel, "ChannelIndex");
    AlarmType = tunnel::Number(tunnel, "AlarmType");
    DevClass = tunnel::Number(tunnel, "DevClass");
}
