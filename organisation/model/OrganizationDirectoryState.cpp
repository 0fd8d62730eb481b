/*
 * Forwards questions about states, recordings and playing streams to the module, after checking
 * that there is a module and that the pointers passed in are not null. The state getters fall back
 * to 0, while the calls that hand back a result code use -1 for a refused request. Play tables
 * come through ReadPlayTable, which GetWndPlayInfo and GetChannelPlayInfo wrap with the lock; the
 * functions that look for one entry work on the copied vector after the lock is released.
 */
#include "organisation/model/OrganizationDirectory.h"

#include "core/base/AutoLock.h"

// The questions put to the device service on the directory's behalf. Each
// holds the directory's lock for the module call, and copies the module's
// lists before freeing them under that lock.

int COrganizationDirectory::ReadPlayTable(const std::function<int(tagPlayInfo**, int*)>& call,
                                          std::vector<tagPlayInfo>& entries)
{
    tagPlayInfo* list = nullptr;
    // Starting at -1 means a call that sets the list but no count copies nothing, while the list
    // is still freed below. Entries are appended, so what the caller's vector already held stays
    // in front.
    int count = -1;
    const int result = call(&list, &count);
    if (list != nullptr) {
        if (count > 0)
            entries.insert(entries.end(), list, list + count);
        DeleteMemory(list);
    }
    return result;
}

int COrganizationDirectory::GetDeviceState(const char* deviceId)
{
    CAutoLock hold(m_directoryLock);
    IDorvan* module = Module();
    // The four state getters also require the organisation to be ready. A null id, a missing
    // module, an organisation not yet ready and a module call that writes nothing all come out as
    // 0, so a caller cannot tell these cases apart.
    if (deviceId == nullptr || module == nullptr || !module->IsOrganizationReady())
        return 0;
    int state = 0;
    module->GetDeviceState(deviceId, &state);
    return state;
}

int COrganizationDirectory::GetServerState(const char* serverId)
{
    CAutoLock hold(m_directoryLock);
    IDorvan* module = Module();
    if (serverId == nullptr || module == nullptr || !module->IsOrganizationReady())
        return 0;
    int state = 0;
    module->GetServerState(serverId, &state);
    return state;
}

int COrganizationDirectory::GetAlarmHostState(const char* hostId)
{
    CAutoLock hold(m_directoryLock);
    IDorvan* module = Module();
    if (hostId == nullptr || module == nullptr || !module->IsOrganizationReady())
        return 0;
    int state = 0;
    module->GetAlarmHostState(hostId, &state);
    return state;
}

int COrganizationDirectory::GetIDmsState(const char* iDmsId, int channel)
{
    CAutoLock hold(m_directoryLock);
    IDorvan* module = Module();
    if (iDmsId == nullptr || module == nullptr || !module->IsOrganizationReady())
        return 0;
    int state = 0;
    module->GetIDmsState(iDmsId, channel, &state);
    return state;
}

int COrganizationDirectory::IsChannelRecording(int channel, const char* deviceId)
{
    CAutoLock hold(m_directoryLock);
    IDorvan* module = Module();
    if (deviceId == nullptr || module == nullptr)
        return 0;
    // Only a positive answer counts as recording: 2 becomes 1, while 0 and a negative error code
    // both become 0.
    return module->GetRecordState(deviceId, channel, 1) > 0 ? 1 : 0;
}

int COrganizationDirectory::GetRecordStatus(const char* deviceId, int channel, tagRecordStatus* status)
{
    CAutoLock hold(m_directoryLock);
    IDorvan* module = Module();
    // Here -1 means the module was not asked; otherwise its own result is passed on unchanged.
    if (deviceId == nullptr || status == nullptr || module == nullptr)
        return -1;
    return module->GetRecordStatus(deviceId, channel, 1, status);
}

int COrganizationDirectory::GetChannelPlayState(int streamMask, int channel, const char* deviceId)
{
    std::vector<tagPlayInfo> entries;
    // GetChannelPlayInfo can answer 0 without adding an entry, when the module reports 0 and an
    // empty list, so emptiness is tested as well: front() on an empty vector is undefined.
    if (GetChannelPlayInfo(deviceId, channel, 1, entries) != 0 || entries.empty())
        return 0;
    if (streamMask == 256)
        return entries.front().state;
    for (const tagPlayInfo& entry : entries) {
        if ((entry.priority & streamMask) != 0)
            return entries.front().state;
    }
    return 0;
}

int COrganizationDirectory::GetChannelStreamMask(int channel, const char* deviceId)
{
    std::vector<tagPlayInfo> entries;
    // Without an entry the mask is 1 rather than 0, so a caller still gets a mask with one bit
    // set.
    if (GetChannelPlayInfo(deviceId, channel, 1, entries) != 0 || entries.empty())
        return 1;
    return entries.front().priority;
}

int COrganizationDirectory::GetWndPlayInfo(int window, std::vector<tagPlayInfo>& entries)
{
    CAutoLock hold(m_directoryLock);
    IDorvan* module = Module();
    if (module == nullptr)
        return -1;
    // Success is judged by growth, because the vector may come in filled: with 3 entries before
    // and 2 added, 5 > 3 gives 0. The module's own result is dropped, and a window without entries
    // gives -1.
    const size_t before = entries.size();
    ReadPlayTable([&](tagPlayInfo** list, int* count) { return module->GetWndPlayInfo(window, list, count); },
                  entries);
    return entries.size() > before ? 0 : -1;
}

int COrganizationDirectory::GetChannelPlayInfo(const char* deviceId, int channel, int selector,
                                               std::vector<tagPlayInfo>& entries)
{
    CAutoLock hold(m_directoryLock);
    IDorvan* module = Module();
    if (deviceId == nullptr || module == nullptr)
        return -1;
    const size_t before = entries.size();
    const int result = ReadPlayTable(
        [&](tagPlayInfo** list, int* count) {
            return module->GetChannelPlayInfo(deviceId, channel, selector, list, count);
        },
        entries);
    // Unlike for a window, the module's result is kept when nothing was added; when entries did
    // arrive, the answer is 0 whatever that result was.
    return entries.size() > before ? 0 : result;
}

int COrganizationDirectory::FindPlayingInfo(int window, tagPlayInfo* entry)
{
    std::vector<tagPlayInfo> entries;
    // The result needs no check: on failure the vector stays empty, the loop is skipped and -1 is
    // returned, with the caller's entry untouched.
    GetWndPlayInfo(window, entries);
    for (const tagPlayInfo& candidate : entries) {
        if (candidate.state == 1) {
            // A null entry is allowed, for a caller that only asks whether something is playing in
            // the window.
            if (entry != nullptr)
                *entry = candidate;
            return 0;
        }
    }
    return -1;
}

int COrganizationDirectory::StartRecord(const char* deviceId, int channel, int streamClass, tagRecordStatus* status)
{
    CAutoLock hold(m_directoryLock);
    IDorvan* module = Module();
    if (module == nullptr || deviceId == nullptr || status == nullptr)
        return -1;
    return module->StartRecord(deviceId, channel, streamClass, status);
}

int COrganizationDirectory::AlarmLinkageCall(int channel, const char* deviceId, int value, int64_t time)
{
    if (channel < 0)
        return -1;
    CAutoLock hold(m_directoryLock);
    IDorvan* module = Module();
    if (module == nullptr || deviceId == nullptr)
        return -1;
    return module->AlarmLinkageCall(deviceId, channel, value, time);
}
