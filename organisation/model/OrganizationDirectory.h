#pragma once

#include "core/base/SimpleLock.h"
#include "core/context/ContextServices.h"
#include "organisation/model/DeviceIdIndex.h"
#include "organisation/model/FLAlarm.h"
#include "organisation/model/FLAlarmHost.h"
#include "organisation/model/FLChannel.h"
#include "organisation/model/FLDepartment.h"
#include "organisation/model/FLDevice.h"
#include "organisation/model/FLHostChannel.h"
#include "organisation/model/FLOrganization.h"
#include "organisation/model/FLServer.h"
#include "organisation/model/FLiDms.h"
#include "organisation/model/FLiDmsChannel.h"
#include "platform/dorvan/Dorvan.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A device and the number of its channels, as ListDeviceChannelCounts hands
// them out.
struct tagDeviceChannelCount
{
    char deviceId[32];
    int32_t channelCount;
};

// The client's one copy of the platform's organisation: the tree the device
// service fills, the indexes over it, the server table, and one lock that
// guards all of them and every question put to the module on the directory's
// behalf. Node pointers handed out stay valid until the next Reload.
// Live state is never kept here: it is asked from the module when wanted.
class COrganizationDirectory : public IOrgDirectoryService
{
public:
    static constexpr int kServerSlots = 32;
    // The module may come later than the directory (or never): it is asked
    // for at each use.
    using ModuleSource = std::function<IDorvan*()>;

    explicit COrganizationDirectory(ModuleSource module);
    ~COrganizationDirectory() override;
    COrganizationDirectory(const COrganizationDirectory&) = delete;
    COrganizationDirectory& operator=(const COrganizationDirectory&) = delete;

    // Has the module fill a new tree and, when the fill succeeds, puts it in
    // place of the old one and rebuilds every index; the root's first
    // department index, or -1 when the fill left no department. A fill the
    // module fails leaves the last tree, its indexes and the user's grants as
    // they were, and answers kOrganisationFillFailed.
    int Reload();
    // Reload in its three steps, for a fill on another thread. PrepareFill, on
    // the interface thread, gives an empty tree numbered on from this one;
    // Fill has the module fill it, from any thread and without the
    // directory, as the tree is no one else's yet and the fill may outlive
    // the directory at the program's end; Adopt, on the interface thread,
    // takes the filled tree and the fill's answer (0 when it succeeded) and
    // answers as Reload does. One fill at a time.
    std::unique_ptr<CFLOrganization> PrepareFill();
    static int Fill(IDorvan* module, CFLOrganization& fresh);
    int Adopt(CFLOrganization& fresh, int fillResult);

    // Reloads that replaced the tree so far: a holder of node pointers that
    // outlive a call (a refill done in slices) tells by it that they went
    // with a reload. Read from any thread.
    unsigned ReloadCount() const override { return m_reloads.load(); }

    CFLOrganization* GetRoot() { return &m_root; }

    // Lookups: null when nothing matches.
    CFLDevice* FindDevice(const char* deviceId);
    CFLAlarmHost* FindAlarmHost(const char* hostId);
    CFLiDms* FindIDms(const char* iDmsId);
    CFLChannel* FindChannelById(int channelId);
    CFLDepartment* FindDepartment(int departmentId);
    // By number within a parent; they walk the parent's collection with its
    // own cursor, which they leave on the match.
    CFLChannel* FindChannel(CFLDevice* device, int channelNumber);
    CFLAlarm* FindAlarmInput(CFLDevice* device, int alarmNumber);
    CFLHostChannel* FindHostChannel(CFLAlarmHost* host, int channelNumber);
    CFLiDmsChannel* FindIDmsChannel(CFLiDms* unit, int channelNumber);
    CFLServer* FindServer(const char* serverId);
    CFLXmlNode* FindParent(const CFLXmlNode* node);
    // Kind 2 a device by id, kind 3 a channel by the number the text starts
    // with, any other kind the device first, then the channel. 1 with both
    // outputs set; -1 otherwise (outputs untouched when the text holds no
    // number above 0).
    int FindNodeWithParent(const char* idText, int kind, CFLXmlNode** parent, CFLXmlNode** node);
    // The 32 slots of the server table; count gets the number of used slots.
    CFLServer* const* GetServerTable(int* count);
    // Appends one record per indexed device, in the order of their ids.
    void ListDeviceChannelCounts(std::vector<tagDeviceChannelCount>& records);

    // State questions put to the module under the lock. The first four answer
    // 0 when the id is null or the module is not ready.
    int GetDeviceState(const char* deviceId);
    int GetServerState(const char* serverId);
    int GetAlarmHostState(const char* hostId);
    int GetIDmsState(const char* iDmsId, int channel);
    int IsChannelRecording(int channel, const char* deviceId);
    // The module's recording status of the channel (the caller zeroes it);
    // negative when no status came.
    int GetRecordStatus(const char* deviceId, int channel, tagRecordStatus* status);
    // Mask 256: the first entry's state; any other mask: the first entry's
    // state when some entry's stream mask shares a bit with it; else 0.
    int GetChannelPlayState(int streamMask, int channel, const char* deviceId);
    // The first entry's stream mask; 1 when nothing came.
    int GetChannelStreamMask(int channel, const char* deviceId);
    int GetWndPlayInfo(int window, std::vector<tagPlayInfo>& entries) override;
    int GetChannelPlayInfo(const char* deviceId, int channel, int selector,
                           std::vector<tagPlayInfo>& entries) override;
    // Names for the log decoder, from the lookups above.
    tagOrgSourceName FindSourceName(const char* id) override;
    const char* FindServerName(const char* serverId) override;
    const char* FindSourceChannelName(OrgSourceKind kind, const char* sourceId, int channel,
                                      bool alarmInput) override;
    // By the user's rights on the source (CSourceAccess).
    bool IsAlarmWithheld(const char* sourceId, int channel, int alarmType, int sourceClass) override;
    // Whether the user may watch the device's channel live (CSourceAccess),
    // asked under the lock: a worker thread asks while a reload may run.
    bool MayWatchLive(const char* deviceId, int channel);
    // Under the lock: a reload under way is waited for.
    bool MayUse(const tagSourceRef& source, SourceUse use) override;
    // The first playing entry of the window into entry and 0; -1 when none.
    int FindPlayingInfo(int window, tagPlayInfo* entry);
    // IDorvan::StartRecord under the lock; -1 without a module.
    int StartRecord(const char* deviceId, int channel, int streamClass, tagRecordStatus* status);
    // -1 without asking the module for a negative channel.
    int AlarmLinkageCall(int channel, const char* deviceId, int value, int64_t time);

private:
    void TakeChildren(CFLOrganization& filled);
    void ClearIndexes();
    void IndexDepartment(CFLXmlNode* department);
    void IndexDevice(CFLDevice* device, CFLXmlNode* department);
    void IndexAlarmHost(CFLAlarmHost* host, CFLXmlNode* department);
    void IndexIDms(CFLiDms* unit, CFLXmlNode* department);
    void AddServer(CFLServer* server);
    IDorvan* Module() const;
    // Reads one of the module's play tables: appends its entries, frees the
    // module's list, answers the module's result (entries.size() tells how
    // many came).
    int ReadPlayTable(const std::function<int(tagPlayInfo**, int*)>& call, std::vector<tagPlayInfo>& entries);

    CFLOrganization m_root;
    std::atomic<unsigned> m_reloads{0};
    // The indexes' entries are taken from this pool and given back all at
    // once when the indexes are emptied (a reload makes millions of them).
    // Declared first among the indexes: it goes after them.
    std::pmr::monotonic_buffer_resource m_indexMemory;
    // Read without the lock (see CDeviceIdIndex): device lookups come from
    // every window and every alarm.
    CDeviceIdIndex m_deviceIndex;
    // Channel, host-channel and department ids are keyed by their number: the
    // decimal text of a number compares equal exactly when the numbers do.
    std::pmr::unordered_map<int, CFLChannel*> m_channelIndex{&m_indexMemory};
    std::pmr::unordered_map<const CFLXmlNode*, CFLXmlNode*> m_parentIndex{&m_indexMemory};
    std::pmr::unordered_map<std::wstring, CFLAlarmHost*> m_hostIndex{&m_indexMemory};
    std::pmr::unordered_map<int, CFLHostChannel*> m_hostChannelIndex{&m_indexMemory};
    std::pmr::unordered_map<std::wstring, CFLiDms*> m_iDmsIndex{&m_indexMemory};
    std::pmr::unordered_map<std::wstring, CFLiDmsChannel*> m_iDmsChannelIndex{&m_indexMemory};
    std::pmr::unordered_map<int, CFLDepartment*> m_departmentIndex{&m_indexMemory};
    std::array<CFLServer*, kServerSlots> m_serverTable{};
    CSimpleLock m_directoryLock;
    ModuleSource m_module;
};
