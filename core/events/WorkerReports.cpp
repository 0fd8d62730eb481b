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
    return std::string(field, strnlen(field, width));
}

void Queue(const tagLogicMsg& record)
{
    if (CCommonData* context = CCommonData::PeekInstance())
        context->m_msgWnd.PushMessage(&record);
}

// Copies the report's attached 180-byte records into a block of its own,
// which the event carries to its receiver.
uint32_t CopyAttachedRecords(const tagAlarmCommand& report)
{
    const int count = report.param2;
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
    tagLogicMsg msg = MakeLogicMsg(kWorkerRefusalEvent);
    msg.SetInt(4, job.phase);
    msg.SetInt(8, job.priority);
    msg.SetInt(12, job.channel);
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
    tagLogicMsg msg = MakeLogicMsg(kWorkerRefusalEvent);
    msg.SetInt(4, jobValue);
    msg.SetInt(8, first);
    msg.SetInt(12, second);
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
    const auto* alarm = static_cast<const tagAlarmCommand*>(report);
    const bool carriesReport = code == 1536 || code == 1537 || code == 1545 || code == 1551 || code == 1552;
    if (code == 1538 || code == 1539)
        return msg;
    if (!carriesReport) {
        // The engine hands an integer in the pointer's place.
        msg.SetInt(8, static_cast<int32_t>(reinterpret_cast<intptr_t>(report)));
        msg.SetInt(12, value);
        return msg;
    }
    if (alarm == nullptr)
        return msg;

    msg.SetInt(8, alarm->param1);
    msg.SetDeviceId(FieldText(alarm->deviceId, sizeof(alarm->deviceId)));
    msg.SetPathText(FieldText(alarm->timeText, sizeof(alarm->timeText)));
    msg.SetInt64(32, alarm->channel);
    switch (code) {
    case 1536:
        msg.SetInt(12, value);
        msg.SetInt(16, alarm->deviceClass);
        msg.SetInt(20, static_cast<int32_t>(alarm->data));
        msg.SetInt(24, alarm->extra);
        msg.SetInt64(40, alarm->valid);
        msg.SetLongText(FieldText(alarm->tag, sizeof(alarm->tag)));
        break;
    case 1537:
    case 1551:
        msg.SetInt(12, value);
        msg.SetInt(16, alarm->deviceClass);
        msg.SetInt(20, alarm->valid);
        break;
    default:  // 1545, 1552
        msg.SetInt(12, alarm->deviceClass);
        msg.SetInt(16, static_cast<int32_t>(CopyAttachedRecords(*alarm)));
        msg.SetInt64(40, alarm->param2);
        msg.SetLongText(FieldText(alarm->tag, sizeof(alarm->tag)));
        break;
    }
    return msg;
}

void AlarmEngineReport(int code, const void* report, int value)
{
    Queue(BuildAlarmEngineReport(code, report, value));
}
