#pragma once

#include "tvwall/TNLProtocolBase.h"

#include <cstdint>

// At most this many linked channels travel with an alarm.
inline constexpr int kTunnelAlarmChannels = 16;

// One video channel linked to a forwarded alarm.
struct tagTNLAlarmChannel
{
    int WndIndex;
    char DeviceID[32];
    char ChannelID[32];
    int ChannelIndex;
    char Manufacturer[8];
    int TimeSpan;
    int PrePos;
};

// An alarm forwarded to another receiver (CmdType 1001), with its linked
// channels. Times are seconds since 1970 UTC.
class CTNLAlarm : public CTNLProtocolBase
{
public:
    CTNLAlarm();

    char ReportUserName[64];
    int64_t AlarmTime;
    int AlarmLevel;
    char DeviceID[32];
    char DeviceName[64];
    char ChannelID[32];
    char ChannelName[64];
    char DeviceType[32];
    char OrganiseName[32];
    int ChannelIndex;
    int AlarmType;
    int DevClass;
    // Channels that count; only the first 16 are written or read.
    int VideoChannelNum;
    tagTNLAlarmChannel m_Channels[kTunnelAlarmChannels];

protected:
    void BuildBody(TiXmlElement* tunnel) override;
    void ParseBody(TiXmlElement* tunnel) override;
};

// The confirmation of an alarm (CmdType 1002).
class CTNLAlarmVerify : public CTNLProtocolBase
{
public:
    CTNLAlarmVerify();

    char ReportUserName[64];
    int64_t AlarmTime;
    int AlarmLevel;
    char DeviceID[32];
    char ChannelID[32];
    char DeviceType[32];
    int ChannelIndex;
    int AlarmType;
    int DevClass;

protected:
    void BuildBody(TiXmlElement* tunnel) override;
    void ParseBody(TiXmlElement* tunnel) override;
};

// AlarmTime as written: local time "YYYY-MM-DD hh:mm:ss", "0" when the time
// has no calendar form.
std::string TunnelAlarmTimeText(int64_t time);
// AlarmTime as read: the six numbers taken as local standard time (no
// daylight saving); 0 for "0", an empty text or a failed conversion.
int64_t TunnelAlarmTimeValue(const std::string& text);
