/*
 * Connects the alarm engine to the running program by filling its table of callbacks. Each
 * callback looks up the shared context anew when called and keeps no pointer, so it follows a
 * context that appears late or goes away. If something is absent, a callback answers with a value
 * the engine can handle, such as null, -1 or a refusal.
 */
#include "alarm/engine/AlarmEngineLinks.h"

#include "core/context/CommonData.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/Sound.h"

tagAlarmEngineLinks MakeContextAlarmLinks()
{
    tagAlarmEngineLinks links;
    links.module = []() -> IDorvan* {
        CCommonData* context = CCommonData::PeekInstance();
        return context ? context->m_dorvan : nullptr;
    };
    links.startRecord = [](const char* deviceId, int channel, int streamClass, tagRecordStatus* status) {
        COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
        // The engine takes a negative result as a failed query and then neither stops nor starts a
        // recording.
        return directory ? directory->StartRecord(deviceId, channel, streamClass, status) : -1;
    };
    links.alarmLinkageCall = [](int channel, const char* deviceId, int value, int64_t time) {
        COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
        return directory ? directory->AlarmLinkageCall(channel, deviceId, value, time) : -1;
    };
    links.mayWatch = [](const char* deviceId, int channel) {
        COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
        // Without a directory the right cannot be confirmed, so the answer is no.
        return directory != nullptr && directory->MayWatchLive(deviceId, channel);
    };
    // Without a recording service no alarm recording starts.
    links.isInAlarmRecordPlan = [](const char* deviceId, int kind, int channel) {
        CCommonData* context = CCommonData::PeekInstance();
        IRecordPlanService* service = context ? context->GetRecordService() : nullptr;
        return service ? service->IsInAlarmRecordPlan(deviceId, kind, channel) : 0;
    };
    links.setEngineRecording = [](bool on) {
        CCommonData* context = CCommonData::PeekInstance();
        // The exchange sets the flag and fetches its old value in one step, so of two callers
        // raising it at once only one sees false and has to lower it. Without a context the answer
        // is true, which leaves nothing to lower.
        return context ? context->m_bEngineRecording.exchange(on ? 1 : 0) != 0 : true;
    };
    links.playSound = [](LPCWSTR path, DWORD flags) { return PlaySoundW(path, nullptr, flags); };
    return links;
}
