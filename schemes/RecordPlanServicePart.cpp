/*
 * Binds the recording service to a context by wrapping its needs in callbacks. Those that need the
 * context hold a reference to it, so it must outlive the service. The directory and the request
 * module are looked up again at the time of a call, so a null lookup ends in a fallback result or
 * no action.
 */
#include "schemes/RecordPlanService.h"

#include "core/context/CommonData.h"
#include "core/context/ModulePath.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/FileApi.h"

CRecordPlanService::tagSources ContextRecordSources(CCommonData& context)
{
    CRecordPlanService::tagSources sources;
    sources.listDevices = [&context](std::vector<tagDeviceChannelCount>& devices) {
        if (COrganizationDirectory* directory = GetOrgDirectory(&context))
            directory->ListDeviceChannelCounts(devices);
    };
    sources.getRecordStatus = [&context](const char* deviceId, int channel, tagRecordStatus* status) {
        COrganizationDirectory* directory = GetOrgDirectory(&context);
        // Without a directory the result is -1 and the status is left unwritten.
        return directory ? directory->GetRecordStatus(deviceId, channel, status) : -1;
    };
    sources.deviceState = [&context](const char* deviceId) {
        COrganizationDirectory* directory = GetOrgDirectory(&context);
        return directory ? directory->GetDeviceState(deviceId) : 0;
    };
    sources.sendRequest = [&context](const tagLogicMsg& request) { context.SendLogicCommand(&request); };
    sources.postRequest = [&context](const tagLogicMsg& request) {
        if (context.m_dorvan)
            context.m_dorvan->PostRequest(&request);
    };
    // Plan recording also rests while the alarm engine switches a channel to alarm recording.
    sources.isPaused = [&context] {
        return context.m_bRecordPlanPaused.load() != 0 || context.m_bEngineRecording.load() != 0;
    };
    sources.measure = [](const CString& folder, ULONGLONG* freeBytes, ULONGLONG* totalBytes) {
        ULARGE_INTEGER available{};
        ULARGE_INTEGER total{};
        ULARGE_INTEGER totalFree{};
        // The second argument is the space open to the calling user, which a disk quota can make
        // smaller than what is free on the volume. The total free figure is passed on instead. On
        // failure both outputs keep the caller's values.
        if (!GetDiskFreeSpaceExW(folder, &available, &total, &totalFree))
            return false;
        *freeBytes = totalFree.QuadPart;
        *totalBytes = total.QuadPart;
        return true;
    };
    // The context sets its own paths only after its parts are built.
    sources.programFolder = GetModulePathInfo(HINSTANCE()).folder;
    return sources;
}

std::unique_ptr<IRecordPlanService> CreateRecordPlanService(CCommonData& context)
{
    return std::make_unique<CRecordPlanService>(ContextRecordSources(context));
}
