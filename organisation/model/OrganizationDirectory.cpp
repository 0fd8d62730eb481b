#include "organisation/model/OrganizationDirectory.h"

#include "core/base/AutoLock.h"
#include "platform/win/CodePage.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace {

// Ids as the client receives them are cut at 1023 characters, like the
// wide buffer every key passes through.
constexpr size_t kKeyChars = 1023;

std::wstring KeyOf(const char* text, size_t width)
{
    return kavo::ToWide(std::string_view(text, strnlen(text, width)));
}

std::string_view FieldText(const char* field, size_t width)
{
    return std::string_view(field, strnlen(field, width));
}

// The decimal number the text starts with: blanks skipped, an optional sign,
// the digits up to the first other character; 0 when there are none.
int LeadingNumber(const char* text)
{
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

template <class Index>
typename Index::mapped_type Lookup(const Index& index, const typename Index::key_type& key)
{
    auto it = index.find(key);
    return it == index.end() ? nullptr : it->second;
}

// The first child in index order whose number equals the wanted one, walked
// with the parent's own cursor as every reader of the tree does.
template <class Child, class Parent>
Child* FindByNumber(Parent* parent, int number, int Child::*field,
                    int (Parent::*first)(), IFLXmlNode* (Parent::*at)(int),
                    IFLXmlNode* (Parent::*next)(), bool (Parent::*has)())
{
    if (parent == nullptr)
        return nullptr;
    const int index = (parent->*first)();
    if (index == -1)
        return nullptr;
    for (IFLXmlNode* node = (parent->*at)(index); node != nullptr && (parent->*has)(); node = (parent->*next)()) {
        Child* child = dynamic_cast<Child*>(node);
        if (child != nullptr && child->*field == number)
            return child;
    }
    return nullptr;
}

} // namespace

COrganizationDirectory::COrganizationDirectory(ModuleSource module) : m_module(std::move(module))
{
    // The root lives inside the directory: no Release may delete it.
    m_root.SetHeld(true);
}

COrganizationDirectory::~COrganizationDirectory()
{
    m_directoryLock.Destroy();
}

IDorvan* COrganizationDirectory::Module() const
{
    return m_module ? m_module() : nullptr;
}

void COrganizationDirectory::ClearIndexes()
{
    m_serverTable.fill(nullptr);
    // Every index lets go of its memory before the pool gives it all back;
    // each then makes room for as many entries as it held, as a reload mostly
    // finds what the last one did.
    const std::size_t sizes[] = {m_channelIndex.size(),      m_parentIndex.size(),
                                 m_hostIndex.size(),         m_hostChannelIndex.size(),
                                 m_iDmsIndex.size(),         m_iDmsChannelIndex.size(),
                                 m_departmentIndex.size()};
    auto empty = [](auto& index) { index = std::remove_reference_t<decltype(index)>(index.get_allocator()); };
    empty(m_channelIndex);
    empty(m_parentIndex);
    empty(m_hostIndex);
    empty(m_hostChannelIndex);
    empty(m_iDmsIndex);
    empty(m_iDmsChannelIndex);
    empty(m_departmentIndex);
    m_indexMemory.release();
    m_channelIndex.reserve(sizes[0]);
    m_parentIndex.reserve(sizes[1]);
    m_hostIndex.reserve(sizes[2]);
    m_hostChannelIndex.reserve(sizes[3]);
    m_iDmsIndex.reserve(sizes[4]);
    m_iDmsChannelIndex.reserve(sizes[5]);
    m_departmentIndex.reserve(sizes[6]);
}

int COrganizationDirectory::Reload()
{
    std::unique_ptr<CFLOrganization> fresh = PrepareFill();
    return Adopt(*fresh, Fill(Module(), *fresh));
}

std::unique_ptr<CFLOrganization> COrganizationDirectory::PrepareFill()
{
    CAutoLock hold(m_directoryLock);
    // The new tree is filled beside the old one, numbered on from it, and
    // takes its place only once the module filled it whole.
    auto fresh = std::make_unique<CFLOrganization>();
    fresh->SetHeld(true);
    fresh->nextDepartmentIndex = m_root.nextDepartmentIndex;
    fresh->nextDeviceIndex = m_root.nextDeviceIndex;
    fresh->nextServerIndex = m_root.nextServerIndex;
    fresh->nextHostIndex = m_root.nextHostIndex;
    fresh->nextIDmsIndex = m_root.nextIDmsIndex;
    return fresh;
}

int COrganizationDirectory::Fill(IDorvan* module, CFLOrganization& fresh)
{
    return module ? module->FillOrganization(&fresh) : 0;
}

int COrganizationDirectory::Adopt(CFLOrganization& fresh, int fillResult)
{
    if (fillResult != 0)
        return kOrganisationFillFailed;
    CAutoLock hold(m_directoryLock);
    // Device lookups without the lock wait from here until every index is
    // whole again.
    CDeviceIdIndex::CRewrite rewrite(m_deviceIndex);
    ++m_reloads;
    m_root.RemoveAll();
    // The indexes point into the tree just emptied: they go with it, so
    // nothing can read a deleted node meanwhile.
    ClearIndexes();
    TakeChildren(fresh);

    const int first = m_root.GetFirstDepartmentIndex();
    for (const auto& entry : m_root.departments) {
        if (auto* department = dynamic_cast<CFLDepartment*>(entry.second)) {
            m_departmentIndex[department->departmentId] = department;
            IndexDepartment(department);
        }
    }
    return first;
}

// The filled root's children, cursors and counters become the root's own.
void COrganizationDirectory::TakeChildren(CFLOrganization& filled)
{
    m_root.departments.swap(filled.departments);
    m_root.devices.swap(filled.devices);
    m_root.servers.swap(filled.servers);
    m_root.alarmHosts.swap(filled.alarmHosts);
    m_root.iDmsUnits.swap(filled.iDmsUnits);
    for (CFLXmlNode::NodeMap* children :
         {&m_root.departments, &m_root.devices, &m_root.servers, &m_root.alarmHosts, &m_root.iDmsUnits})
        for (const auto& entry : *children)
            entry.second->parent = &m_root;
    m_root.departmentCursor = filled.departmentCursor;
    m_root.deviceCursor = filled.deviceCursor;
    m_root.serverCursor = filled.serverCursor;
    m_root.hostCursor = filled.hostCursor;
    m_root.iDmsCursor = filled.iDmsCursor;
    m_root.nextDepartmentIndex = filled.nextDepartmentIndex;
    m_root.nextDeviceIndex = filled.nextDeviceIndex;
    m_root.nextServerIndex = filled.nextServerIndex;
    m_root.nextHostIndex = filled.nextHostIndex;
    m_root.nextIDmsIndex = filled.nextIDmsIndex;
}

// Departments depth first, then devices, servers, alarm hosts and iDms units,
// each collection in index order; a later node with a key already indexed
// replaces the earlier one.
void COrganizationDirectory::IndexDepartment(CFLXmlNode* department)
{
    for (const auto& entry : department->departments) {
        if (auto* child = dynamic_cast<CFLDepartment*>(entry.second)) {
            m_departmentIndex[child->departmentId] = child;
            IndexDepartment(child);
        }
    }
    for (const auto& entry : department->devices) {
        if (auto* device = dynamic_cast<CFLDevice*>(entry.second))
            IndexDevice(device, department);
    }
    for (const auto& entry : department->servers) {
        if (auto* server = dynamic_cast<CFLServer*>(entry.second))
            AddServer(server);
    }
    for (const auto& entry : department->alarmHosts) {
        if (auto* host = dynamic_cast<CFLAlarmHost*>(entry.second))
            IndexAlarmHost(host, department);
    }
    for (const auto& entry : department->iDmsUnits) {
        if (auto* unit = dynamic_cast<CFLiDms*>(entry.second))
            IndexIDms(unit, department);
    }
}

void COrganizationDirectory::IndexDevice(CFLDevice* device, CFLXmlNode* department)
{
    m_parentIndex[device] = department;
    m_deviceIndex.Insert(CDeviceIdIndex::KeyOf(device->deviceId, sizeof(device->deviceId)), device);
    for (const auto& entry : device->channels) {
        m_parentIndex[entry.second] = device;
        m_channelIndex[entry.second->channelId] = entry.second;
    }
}

void COrganizationDirectory::IndexAlarmHost(CFLAlarmHost* host, CFLXmlNode* department)
{
    m_parentIndex[host] = department;
    m_hostIndex[KeyOf(host->hostId, sizeof(host->hostId))] = host;
    for (const auto& entry : host->channels) {
        m_parentIndex[entry.second] = host;
        m_hostChannelIndex[entry.second->channelId] = entry.second;
    }
}

void COrganizationDirectory::IndexIDms(CFLiDms* unit, CFLXmlNode* department)
{
    m_parentIndex[unit] = department;
    m_iDmsIndex[KeyOf(unit->iDmsId, sizeof(unit->iDmsId))] = unit;
    for (const auto& entry : unit->channels) {
        m_parentIndex[entry.second] = unit;
        m_iDmsChannelIndex[KeyOf(entry.second->channelId, sizeof(entry.second->channelId))] = entry.second;
    }
}

// Servers past the 32nd stay in the tree but not in the table.
void COrganizationDirectory::AddServer(CFLServer* server)
{
    for (CFLServer*& slot : m_serverTable) {
        if (slot == nullptr) {
            slot = server;
            return;
        }
    }
}

CFLDevice* COrganizationDirectory::FindDevice(const char* deviceId)
{
    if (deviceId == nullptr)
        return nullptr;
    const CDeviceIdIndex::tagKey key = CDeviceIdIndex::KeyOf(deviceId, kKeyChars);
    CFLDevice* device = nullptr;
    if (m_deviceIndex.TryFind(key, &device))
        return device;
    CAutoLock hold(m_directoryLock);
    return m_deviceIndex.Find(key);
}

CFLAlarmHost* COrganizationDirectory::FindAlarmHost(const char* hostId)
{
    if (hostId == nullptr)
        return nullptr;
    CAutoLock hold(m_directoryLock);
    return Lookup(m_hostIndex, KeyOf(hostId, kKeyChars));
}

CFLiDms* COrganizationDirectory::FindIDms(const char* iDmsId)
{
    if (iDmsId == nullptr)
        return nullptr;
    CAutoLock hold(m_directoryLock);
    return Lookup(m_iDmsIndex, KeyOf(iDmsId, kKeyChars));
}

CFLChannel* COrganizationDirectory::FindChannelById(int channelId)
{
    CAutoLock hold(m_directoryLock);
    return Lookup(m_channelIndex, channelId);
}

CFLDepartment* COrganizationDirectory::FindDepartment(int departmentId)
{
    CAutoLock hold(m_directoryLock);
    return Lookup(m_departmentIndex, departmentId);
}

CFLChannel* COrganizationDirectory::FindChannel(CFLDevice* device, int channelNumber)
{
    CAutoLock hold(m_directoryLock);
    return FindByNumber<CFLChannel>(device, channelNumber, &CFLChannel::channelNumber,
                                    &CFLDevice::GetFirstChannelIndex, &CFLDevice::GetChannelAt,
                                    &CFLDevice::GetNextChannel, &CFLDevice::HasCurrentChannel);
}

CFLAlarm* COrganizationDirectory::FindAlarmInput(CFLDevice* device, int alarmNumber)
{
    CAutoLock hold(m_directoryLock);
    return FindByNumber<CFLAlarm>(device, alarmNumber, &CFLAlarm::alarmNumber,
                                  &CFLDevice::GetFirstAlarmInIndex, &CFLDevice::GetAlarmInAt,
                                  &CFLDevice::GetNextAlarmIn, &CFLDevice::HasCurrentAlarmIn);
}

CFLHostChannel* COrganizationDirectory::FindHostChannel(CFLAlarmHost* host, int channelNumber)
{
    CAutoLock hold(m_directoryLock);
    return FindByNumber<CFLHostChannel>(host, channelNumber, &CFLHostChannel::channelNumber,
                                        &CFLAlarmHost::GetFirstChannelIndex, &CFLAlarmHost::GetChannelAt,
                                        &CFLAlarmHost::GetNextChannel, &CFLAlarmHost::HasCurrentChannel);
}

CFLiDmsChannel* COrganizationDirectory::FindIDmsChannel(CFLiDms* unit, int channelNumber)
{
    CAutoLock hold(m_directoryLock);
    return FindByNumber<CFLiDmsChannel>(unit, channelNumber, &CFLiDmsChannel::channelNumber,
                                        &CFLiDms::GetFirstChannelIndex, &CFLiDms::GetChannelAt,
                                        &CFLiDms::GetNextChannel, &CFLiDms::HasCurrentChannel);
}

// Taken under the lock as well: a reload on another thread would otherwise
// change the table while it is read.
CFLServer* COrganizationDirectory::FindServer(const char* serverId)
{
    if (serverId == nullptr)
        return nullptr;
    CAutoLock hold(m_directoryLock);
    const std::string_view wanted(serverId);
    for (CFLServer* server : m_serverTable) {
        if (server != nullptr && FieldText(server->serverId, sizeof(server->serverId)) == wanted)
            return server;
    }
    return nullptr;
}

CFLXmlNode* COrganizationDirectory::FindParent(const CFLXmlNode* node)
{
    CAutoLock hold(m_directoryLock);
    return Lookup(m_parentIndex, node);
}

int COrganizationDirectory::FindNodeWithParent(const char* idText, int kind, CFLXmlNode** parent, CFLXmlNode** node)
{
    if (idText == nullptr || parent == nullptr || node == nullptr)
        return -1;
    const int number = LeadingNumber(idText);
    if (number <= 0)
        return -1;
    *parent = nullptr;
    *node = nullptr;
    CAutoLock hold(m_directoryLock);
    CFLXmlNode* found = nullptr;
    if (kind == 3) {
        found = FindChannelById(number);
    } else {
        found = FindDevice(idText);
        if (found == nullptr && kind != 2)
            found = FindChannelById(number);
    }
    if (found == nullptr)
        return -1;
    CFLXmlNode* owner = Lookup(m_parentIndex, static_cast<const CFLXmlNode*>(found));
    if (owner == nullptr)
        return -1;
    *node = found;
    *parent = owner;
    return 1;
}

CFLServer* const* COrganizationDirectory::GetServerTable(int* count)
{
    CAutoLock hold(m_directoryLock);
    if (count != nullptr) {
        *count = 0;
        for (CFLServer* server : m_serverTable) {
            if (server != nullptr)
                ++*count;
        }
    }
    return m_serverTable.data();
}

void COrganizationDirectory::ListDeviceChannelCounts(std::vector<tagDeviceChannelCount>& records)
{
    // Only the copy is made under the lock: the recording service's thread
    // asks for 100,000 devices at a large site, and the interface's state
    // questions wait for the lock meanwhile.
    using RawId = std::array<char, sizeof(CFLDevice::deviceId)>;
    std::vector<std::pair<RawId, int32_t>> listed;
    {
        CAutoLock hold(m_directoryLock);
        listed.reserve(m_deviceIndex.Size());
        for (CFLDevice* device : m_deviceIndex.Devices()) {
            RawId id{};
            std::memcpy(id.data(), device->deviceId, id.size());
            listed.emplace_back(id, device->GetChannelCount());
        }
    }
    std::vector<std::pair<std::wstring, std::size_t>> order;
    order.reserve(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i)
        order.emplace_back(KeyOf(listed[i].first.data(), listed[i].first.size()), i);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    records.reserve(records.size() + listed.size());
    for (const auto& entry : order) {
        const auto& [id, channels] = listed[entry.second];
        tagDeviceChannelCount record{};
        kavo::CopyNarrowToField(record.deviceId, sizeof(record.deviceId), FieldText(id.data(), id.size()));
        record.channelCount = channels;
        records.push_back(record);
    }
}
