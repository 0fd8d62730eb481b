#pragma once

#include "platform/dorvan/Dorvan.h"

// The device-service operations of the alarm side. The module may be absent
// (its pointer null): every call checks it first and then answers -1, or
// "not armed / not in alarm" for the state questions.
class CAlarmDeviceOps
{
public:
    explicit CAlarmDeviceOps(IDorvan* module = nullptr) : m_module(module) {}

    void SetModule(IDorvan* module) { m_module = module; }
    IDorvan* Module() const { return m_module; }

    int PostRequest(const tagLogicMsg& request) const;
    int ResetArming() const;
    int SetArming(const TreeArmRecord& record) const;
    // A zone of an alarm host: bypassed (on 1) or restored.
    int SetDefend(const TreeArmRecord& record) const;
    // True when that kind is armed on that source (and the module answered).
    bool IsArmed(const char* deviceId, int channel, int alarmCode, int deviceClass) const;
    // True while the source is in alarm.
    bool IsInAlarm(const char* deviceId, int channel, int alarmCode, int deviceClass) const;
    // True while the zone of an alarm host is bypassed.
    bool IsBypassed(const char* deviceId, int channel) const;
    int ClearAlarmHost(const char* hostId) const;
    int AlarmCentreCall(const char* deviceId, int channel, int kind) const;

private:
    IDorvan* m_module;
};

// The arming record of one source, its device id cut to its field.
TreeArmRecord MakeArmRecord(const char* deviceId, int channel, int alarmCode, int deviceClass, bool on);
