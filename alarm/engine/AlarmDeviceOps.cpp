/*
 * Passes the alarm side's requests to the device module and turns its state answers into booleans.
 * A state question is true only with a module, a device id, a return of 0 and a nonzero state
 * byte, so false can also mean that the query failed.
 */
#include "alarm/engine/AlarmDeviceOps.h"

#include "alarm/engine/AlarmText.h"

namespace {

// Also the answer of ClearAlarmHost and AlarmCentreCall to a null id, so -1 does not tell that
// case from an absent module.
constexpr int kNoModule = -1;
constexpr int kFlagApply = 1;
constexpr int kAnyKind = -1;

} // namespace

int CAlarmDeviceOps::PostRequest(const tagLogicMsg& request) const
{
    return m_module ? m_module->PostRequest(&request) : kNoModule;
}

int CAlarmDeviceOps::ResetArming() const
{
    return m_module ? m_module->ResetArming() : kNoModule;
}

int CAlarmDeviceOps::SetArming(const TreeArmRecord& record) const
{
    return m_module ? m_module->SetArming(&record, kFlagApply) : kNoModule;
}

int CAlarmDeviceOps::SetDefend(const TreeArmRecord& record) const
{
    return m_module ? m_module->SetDefend(&record, kFlagApply) : kNoModule;
}

bool CAlarmDeviceOps::IsArmed(const char* deviceId, int channel, int alarmCode, int deviceClass) const
{
    // Preset to 0, so a call that returns 0 without writing the byte reads as not armed.
    char state = 0;
    return m_module && deviceId && m_module->GetAlarmState(deviceId, channel, alarmCode, &state, deviceClass) == 0 &&
           state != 0;
}

bool CAlarmDeviceOps::IsInAlarm(const char* deviceId, int channel, int alarmCode, int deviceClass) const
{
    char state = 0;
    return m_module && deviceId &&
           m_module->GetChannelAlarmState(deviceId, channel, alarmCode, &state, deviceClass) == 0 && state != 0;
}

bool CAlarmDeviceOps::IsBypassed(const char* deviceId, int channel) const
{
    char state = 0;
    // kAnyKind stands where the two queries above pass an alarm code, and no device class is sent.
    return m_module && deviceId && m_module->GetAnyAlarmState(deviceId, channel, kAnyKind, &state) == 0 &&
           state != 0;
}

int CAlarmDeviceOps::ClearAlarmHost(const char* hostId) const
{
    return m_module && hostId ? m_module->ClearAlarmHost(hostId) : kNoModule;
}

int CAlarmDeviceOps::AlarmCentreCall(const char* deviceId, int channel, int kind) const
{
    return m_module && deviceId ? m_module->AlarmCentreCall(deviceId, channel, kind) : kNoModule;
}

TreeArmRecord MakeArmRecord(const char* deviceId, int channel, int alarmCode, int deviceClass, bool on)
{
    // Zeroed first, so fields not set below hold no leftover stack bytes.
    TreeArmRecord record{};
    SetAnsiField(record.deviceId, sizeof(record.deviceId), deviceId ? deviceId : "");
    record.channel = channel;
    record.alarmCode = alarmCode;
    record.deviceClass = deviceClass;
    record.on = on;
    return record;
}
