/*
 * Turns a decision to start or stop a recording into a flat tagRecordJob, and later that job into
 * the message for the device service. MakeRecordJob does all the formatting up front: cut device
 * id, time text and file name. BuildRecordRequest reads just the job's own fields, so a job can
 * wait in a queue after the caller's strings are gone.
 */
#include "schemes/RecordJob.h"

#include "core/base/SafeFileName.h"
#include "platform/dorvan/RecordRequests.h"
#include "platform/win/CodePage.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Clears the field and copies at most width - 1 bytes, so the text stays terminated; null gives an
// empty field. A 40-byte id in the 32-byte device field keeps its first 31 bytes.
void CopyField(char* field, size_t width, const char* text)
{
    std::memset(field, 0, width);
    if (text)
        std::memcpy(field, text, strnlen(text, width - 1));
}

} // namespace

tagRecordJob MakeRecordJob(int type, const char* deviceId, int channel, int kind, int minutes, int64_t fileTime)
{
    tagRecordJob job;
    std::memset(&job, 0, sizeof(job));
    job.type = type;
    job.minutes = minutes;
    job.channel = channel;
    job.kind = kind;
    CopyField(job.device, sizeof(job.device), deviceId);

    const std::time_t seconds = static_cast<std::time_t>(fileTime);
    std::tm local{};
    localtime_r(&seconds, &local);
    char time[64];
    std::snprintf(time, sizeof(time), "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    CopyField(job.time, sizeof(job.time), time);
    // Built from the cut job.device, not from deviceId, so the folder comes from the same text the
    // request carries.
    const CString safeDevice = SafeFileName(CString(kavo::ToWide(job.device).c_str()));
    const std::string folder = kavo::ToNarrow(static_cast<LPCWSTR>(safeDevice));
    std::snprintf(job.file, sizeof(job.file), "manual/%s/%d/%04d_%02d_%02d_%02d_%02d_%02d.dav", folder.c_str(),
                  channel, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec);
    return job;
}

tagLogicMsg BuildRecordRequest(const tagRecordJob& job)
{
    // Any type other than kRecordJobStart becomes a stop request.
    tagLogicMsg request =
        MakeLogicMsg(job.type == kRecordJobStart ? DORVAN_START_SERVICE_RECORDING : DORVAN_STOP_SERVICE_RECORDING);
    request.SetInt(RecordField::kChannel, job.channel);
    request.SetInt(RecordField::kKind, job.kind);
    request.SetInt64(RecordField::kReserved, 0);
    request.SetInt64(RecordField::kMinutes, job.minutes);
    // strnlen bounds each read to its field, even if a job was filled without a terminator.
    request.SetText(tagLogicMsg::kDeviceIdOffset, tagLogicMsg::kDeviceIdWidth,
                    std::string(job.device, strnlen(job.device, sizeof(job.device))));
    request.SetText(tagLogicMsg::kTextOffset, tagLogicMsg::kTextWidth,
                    std::string(job.file, strnlen(job.file, sizeof(job.file))));
    request.SetText(tagLogicMsg::kLongTextOffset, RecordField::kTimeWidth,
                    std::string(job.time, strnlen(job.time, sizeof(job.time))));
    return request;
}

tagLogicMsg BuildStorageLowRequest()
{
    return MakeLogicMsg(DORVAN_STORAGE_LOW);
}
