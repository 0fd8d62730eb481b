/*
 * Turns reports from the device service and the client's worker threads into tagLogicMsg records
 * for the context's event window. Each report callback pairs with a Build function that fills the
 * record, and Queue pushes the result; DorvanEventCallback passes on a finished record as it is.
 * What the numbered fields mean depends on the event code, so a receiver has to read them by code.
 * Records attached to an alarm are copied into a block of their own, whose handle travels in the
 * event.
 */
#include "core/events/WorkerReports.h"

#include "core/context/CommonData.h"
#include "core/events/AlarmCommand.h"
#include "core/events/VideoRequest.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/MemoryBlock.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// A fixed-width field of a record, which need not be terminated.
std::string FieldText(const char* field, size_t width)
{
    if (field == nullptr)
        return std::string();
    // strnlen stops at the field's width, so a field filled to its last byte is read without
    // running past it.
    return std::string(field, strnlen(field, width));
}

void Queue(const tagLogicMsg& record)
{
    // With no context present the record is dropped.
    if (CCommonData* context = CCommonData::PeekInstance())
        context->m_msgWnd.PushMessage(&record);
}

// Copies the report's attached 180-byte records into a block of its own,
// which the event carries to its receiver.
uint32_t CopyAttachedRecords(const tagAlarmCommand& report)
{
    const int count = report.param2;
    // The division tests the size before it is computed: at 180 bytes a record, 11930464 records
    // still fit an int and one more would overflow. A result of 0 means that no block was made.
    if (report.data == 0 || count <= 0 || count > INT_MAX / kAlarmRecordSize)
        return 0;
    const void* source = DorvanBlockFromHandle(report.data);
    if (source == nullptr)
        return 0;
    const int size = count * kAlarmRecordSize;
    void* block = NewMemory(size);
    if (block == nullptr)
        return 0;
    std::memcpy(block, source, static_cast<size_t>(size));
    return DorvanBlockHandle(block);
}

} // namespace

void DorvanEventCallback(const tagLogicMsg* record, void* user)
{
    if (record && user)
        static_cast<CCommonData*>(user)->m_msgWnd.PushMessage(record);
}

tagLogicMsg BuildVideoQueueReport(const tagVideoRequest& job)
{
    tagLogicMsg msg = MakeLogicMsg(DORVAN_WORKER_REFUSAL);
    // Jobs that CVideoRequestQueue::TakeJob refuses have phase 1, so this field reads 1 for them.
    msg.SetInt(WorkerField::kJobValue, job.phase);
    msg.SetInt(WorkerField::kFirst, job.priority);
    msg.SetInt(WorkerField::kSecond, job.channel);
    msg.SetDeviceId(FieldText(job.deviceId, sizeof(job.deviceId)));
    return msg;
}

void VideoQueueReport(const tagVideoRequest* job, int)
{
    if (job)
        Queue(BuildVideoQueueReport(*job));
}

tagLogicMsg BuildRecordServiceReport(int jobValue, int first, int second, const char* channelId)
{
    tagLogicMsg msg = MakeLogicMsg(DORVAN_WORKER_REFUSAL);
    msg.SetInt(WorkerField::kJobValue, jobValue);
    msg.SetInt(WorkerField::kFirst, first);
    msg.SetInt(WorkerField::kSecond, second);
    // channelId must be terminated or at least kDeviceIdWidth bytes long; a longer text is cut to
    // that width.
    msg.SetDeviceId(FieldText(channelId, tagLogicMsg::kDeviceIdWidth));
    return msg;
}

void RecordServiceReport(int jobValue, int first, int second, const char* channelId)
{
    Queue(BuildRecordServiceReport(jobValue, first, second, channelId));
}

tagLogicMsg BuildAlarmEngineReport(int code, const void* report, int value)
{
    tagLogicMsg msg = MakeLogicMsg(code);
    // For some codes this is no address at all, so nothing may be read through alarm before the
    // checks below have sorted those codes out.
    const auto* alarm = static_cast<const tagAlarmCommand*>(report);
    const bool carriesReport = code == DORVAN_ALARM_LINKAGE || code == DORVAN_ALARM_LINKAGE_END ||
                               code == DORVAN_ENGINE_ALARM || code == DORVAN_ALARM_LINKAGE_TIMEOUT ||
                               code == DORVAN_ENGINE_ALARM_NO_LINKS;
    if (code == DORVAN_ALARM_STATES_CHANGED || code == DORVAN_ALARM_STATES_CHECKED)
        return msg;
    if (!carriesReport) {
        // The engine hands an integer in the pointer's place.
        msg.SetInt(WorkerField::kFirst, static_cast<int32_t>(reinterpret_cast<intptr_t>(report)));
        msg.SetInt(WorkerField::kSecond, value);
        return msg;
    }
    // A linkage or alarm code without its report still yields an event, holding nothing but the
    // code.
    if (alarm == nullptr)
        return msg;

    msg.SetInt(WorkerField::kFirst, alarm->param1);
    msg.SetDeviceId(FieldText(alarm->deviceId, sizeof(alarm->deviceId)));
    msg.SetPathText(FieldText(alarm->timeText, sizeof(alarm->timeText)));
    msg.SetInt64(WorkerField::kWide1, alarm->channel);
    switch (code) {
    case DORVAN_ALARM_LINKAGE:
        msg.SetInt(WorkerField::kSecond, value);
        msg.SetInt(WorkerField::kThird, alarm->deviceClass);
        // The handle is passed on as it came, without a copy, unlike the default case.
        msg.SetInt(WorkerField::kFourth, static_cast<int32_t>(alarm->data));
        msg.SetInt(WorkerField::kFifth, alarm->extra);
        msg.SetInt64(WorkerField::kWide2, alarm->valid);
        msg.SetLongText(FieldText(alarm->tag, sizeof(alarm->tag)));
        break;
    case DORVAN_ALARM_LINKAGE_END:
    case DORVAN_ALARM_LINKAGE_TIMEOUT:
        msg.SetInt(WorkerField::kSecond, value);
        msg.SetInt(WorkerField::kThird, alarm->deviceClass);
        msg.SetInt(WorkerField::kFourth, alarm->valid);
        break;
    default:  // 1545, 1552
        msg.SetInt(WorkerField::kSecond, alarm->deviceClass);
        // kWide2 holds param2 even when the copy gave 0, so a receiver has to test this handle
        // before it relies on the count.
        msg.SetInt(WorkerField::kThird, static_cast<int32_t>(CopyAttachedRecords(*alarm)));
        msg.SetInt64(WorkerField::kWide2, alarm->param2);
        msg.SetLongText(FieldText(alarm->tag, sizeof(alarm->tag)));
        break;
    }
    return msg;
}

void AlarmEngineReport(int code, const void* report, int value)
{
    Queue(BuildAlarmEngineReport(code, report, value));
}
