#pragma once

// The alarm engine as the alarm centre tells it of a voice talk started from
// the alarm video area: while the mark is set, an alarm video linked to that
// device channel is not ended with its alarm.
class IAlarmTalkHandOver
{
public:
    virtual ~IAlarmTalkHandOver() = default;
    virtual void SetTalkHandOver(int mark, const char* deviceId, int channel) = 0;
};
