/*
 * Reads a source's alarm states from the device-service module into a flag record and passes
 * arming requests and alarm events on. The state query walks two tables, one of plain alarm types
 * and one of code bands, so another type needs a row and a flag to fill. Arming and defending go
 * to the module through m_dorvan, while tree arming and pushed events go to the alarm engine.
 */
#include "core/context/CommonData.h"

#include "core/events/AlarmCommand.h"

namespace {

// Alarm types asked for every source, in this order, and the flag each fills.
struct AlarmKindFlag
{
    int type;
    uint8_t tagAlarmStateFlags::*flag;
};
constexpr AlarmKindFlag kSourceKinds[] = {
    {DORVAN_ALARM_VIDEO_LOSS, &tagAlarmStateFlags::videoLoss},
    {DORVAN_ALARM_MOTION, &tagAlarmStateFlags::motion},
    {DORVAN_ALARM_COVER, &tagAlarmStateFlags::videoCover},
    {DORVAN_ALARM_INPUT, &tagAlarmStateFlags::externalInput},
};

// The iDms codes of one band and where their flags lie.
struct IdmsBand
{
    // A band runs from firstCode to firstCode + count - 1, so {100, 9} asks codes 100 to 108. The
    // count must stay within the flag array, because the query indexes it without another check.
    int firstCode;
    int count;
    uint8_t* (*flags)(tagAlarmStateFlags&);
};
constexpr IdmsBand kIdmsBands[] = {
    {100, 9, [](tagAlarmStateFlags& f) { return f.idmsBand1; }},
    {200, 12, [](tagAlarmStateFlags& f) { return f.idmsBand2; }},
    {300, 2, [](tagAlarmStateFlags& f) { return f.idmsBand3; }},
    {400, 2, [](tagAlarmStateFlags& f) { return f.idmsBand4; }},
};

} // namespace

int CCommonData::QueryAlarmStates(const char* deviceId, int channel, int kind, tagAlarmStateFlags* flags)
{
    if (m_dorvan == nullptr || deviceId == nullptr || flags == nullptr)
        return -1;
    int result = -1;
    for (const AlarmKindFlag& k : kSourceKinds) {
        char state = 0;
        if (m_dorvan->GetAlarmState(deviceId, channel, k.type, &state, kind) == 0) {
            // Written only after a successful answer, so a type the module could not report keeps
            // the value the caller passed in.
            flags->*k.flag = state != 0 ? 1 : 0;
            result = 1;
        }
    }
    if (kind == DORVAN_CLASS_ALARM_HOST) {
        char state = 0;
        // A failure here does not spoil the query: the result of the plain types above is returned
        // instead.
        if (m_dorvan->GetAnyAlarmState(deviceId, channel, -1, &state) == 0) {
            flags->anyAlarm = state != 0 ? 1 : 0;
            return 1;
        }
    } else if (kind == DORVAN_CLASS_IDMS) {
        for (const IdmsBand& band : kIdmsBands) {
            uint8_t* bandFlags = band.flags(*flags);
            for (int i = 0; i < band.count; ++i) {
                char state = 0;
                // The flag's index is the code's offset in its band: code 203 fills idmsBand2[3].
                if (m_dorvan->GetAlarmState(deviceId, channel, band.firstCode + i, &state, DORVAN_CLASS_IDMS) == 0) {
                    bandFlags[i] = state != 0 ? 1 : 0;
                    result = 1;
                }
            }
        }
    }
    return result;
}

int CCommonData::SetArming(const TreeArmRecord* record)
{
    if (m_dorvan == nullptr || record == nullptr)
        return -1;
    return m_dorvan->SetArming(record, 1);
}

int CCommonData::SetDefend(const TreeArmRecord* record)
{
    if (m_dorvan == nullptr || record == nullptr)
        return -1;
    return m_dorvan->SetDefend(record, 1);
}

int CCommonData::SetTreeArm(const char* deviceId, int channel, int deviceType, int alarmCode, int on, bool keep)
{
    if (m_alarmEngine == nullptr)
        return -1;
    return m_alarmEngine->SetTreeArm(deviceId, channel, deviceType, alarmCode, on, keep);
}

void CCommonData::PushAlarmEvent(const tagAlarmCommand& command)
{
    // Without an engine the event is dropped.
    if (m_alarmEngine)
        m_alarmEngine->PushAlarmEvent(command);
}
