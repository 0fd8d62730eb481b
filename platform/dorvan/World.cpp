/*
 * Keeps the state of the simulated platform in memory behind one shared mutex. Queries take the
 * lock shared and hand out copies, apart from ForEachDevice; changes take it exclusively. A change
 * that others must hear of closes its locked scope first and then calls Notify, which takes the
 * lock again for a moment to fetch the listener. Passwords, logins, the schedule, screen content
 * and the plain settings change without a notification. Devices are found through m_deviceIndex,
 * which has to match the positions in m_devices whenever the lock is released; the other lists are
 * searched from the front.
 */
#include "platform/dorvan/World.h"

#include "platform/dorvan/detail/SimClock.h"

#include <algorithm>

namespace {

// Overwrites the item with the same id where it stands, so the list keeps its order, or appends a
// new one. The result tells whether the id was there before. The caller must hold the lock
// exclusively.
template <class T>
bool Replace(std::vector<T>& items, const T& item)
{
    for (T& existing : items) {
        if (existing.id == item.id) {
            existing = item;
            return true;
        }
    }
    items.push_back(item);
    return false;
}

// Returns a copy, so the result stays valid after the caller has released the lock.
template <class T>
std::optional<T> FindById(const std::vector<T>& items, const std::string& id)
{
    for (const T& item : items) {
        if (item.id == id)
            return item;
    }
    return std::nullopt;
}

// Two answers: the return value says whether the id exists, changed says whether its state really
// flipped. changed is written only when the id is found, so callers set it to false beforehand.
// Online to online gives true with changed false, and the callers then send no notification.
template <class T>
bool SetOnline(std::vector<T>& items, const std::string& id, bool online, bool* changed)
{
    for (T& item : items) {
        if (item.id == id) {
            *changed = item.online != online;
            item.online = online;
            return true;
        }
    }
    return false;
}

// Source, channel and kind together identify an alarm: StartAlarm uses this to drop a repeated
// start, EndAlarm to find the entry to remove.
bool SameSource(const tagSimAlarm& a, const tagSimAlarm& b)
{
    return a.sourceId == b.sourceId && a.channel == b.channel && a.kind == b.kind;
}

} // namespace

// An empty function turns notifications off, since Notify tests the listener before it calls it.
void CSimWorld::SetListener(Listener listener)
{
    std::lock_guard<std::shared_mutex> hold(m_lock);
    m_listener = std::move(listener);
}

// Call this only after the caller's own lock is released: it locks m_lock itself, and a
// shared_mutex cannot be taken twice by one thread. The listener is copied under the lock and
// called outside it, so it may query or change the world. A call already under way can still reach
// a listener that SetListener has just replaced.
void CSimWorld::Notify(SimChange change, const std::string& id, int channel, int kind)
{
    Listener listener;
    {
        std::lock_guard<std::shared_mutex> hold(m_lock);
        listener = m_listener;
    }
    if (listener)
        listener(change, id, channel, kind);
}

// Rebuilds the whole index from the positions in m_devices, in time linear in the number of
// devices. The caller must hold the lock exclusively.
void CSimWorld::ReindexDevices()
{
    m_deviceIndex.clear();
    for (size_t i = 0; i < m_devices.size(); ++i)
        m_deviceIndex[m_devices[i].id] = i;
}

std::vector<tagSimUser> CSimWorld::Users() const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    // The returned copy is built before hold is destroyed, so it is complete even if a writer is
    // waiting. The other list getters rely on the same order.
    return m_users;
}

std::optional<tagSimUser> CSimWorld::FindUser(const std::string& name) const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    for (const tagSimUser& user : m_users) {
        if (user.name == name)
            return user;
    }
    return std::nullopt;
}

// Users are keyed by name and have no id field, so Replace does not fit here. The whole record is
// overwritten, password and grants included. In the notification, channel -1 stands for no
// particular channel.
void CSimWorld::SetUser(const tagSimUser& user)
{
    {
        std::lock_guard<std::shared_mutex> hold(m_lock);
        auto it = std::find_if(m_users.begin(), m_users.end(),
                               [&](const tagSimUser& u) { return u.name == user.name; });
        if (it != m_users.end())
            *it = user;
        else
            m_users.push_back(user);
    }
    Notify(SimChange::Organisation, user.name, -1, 0);
}

bool CSimWorld::RemoveUser(const std::string& name)
{
    {
        std::lock_guard<std::shared_mutex> hold(m_lock);
        auto it = std::find_if(m_users.begin(), m_users.end(),
                               [&](const tagSimUser& u) { return u.name == name; });
        // An unknown name returns before Notify, so listeners hear only of users that were really
        // removed.
        if (it == m_users.end())
            return false;
        m_users.erase(it);
    }
    Notify(SimChange::Organisation, name, -1, 0);
    return true;
}

// Touches the password alone and leaves rights and the lock state as they are. Unlike SetUser it
// sends no notification; false means there is no such user.
bool CSimWorld::SetPassword(const std::string& name, const std::string& password)
{
    std::lock_guard<std::shared_mutex> hold(m_lock);
    for (tagSimUser& user : m_users) {
        if (user.name == name) {
            user.password = password;
            return true;
        }
    }
    return false;
}

void CSimWorld::SetSessionUser(const std::string& name)
{
    std::lock_guard<std::shared_mutex> hold(m_lock);
    m_sessionUser = name;
}

std::string CSimWorld::SessionUser() const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    return m_sessionUser;
}

std::vector<tagSimDepartment> CSimWorld::Departments() const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    return m_departments;
}

void CSimWorld::SetDepartment(const tagSimDepartment& department)
{
    {
        std::lock_guard<std::shared_mutex> hold(m_lock);
        Replace(m_departments, department);
    }
    // Notify carries text ids, so the numeric department id is converted: department 7 is reported
    // as "7".
    Notify(SimChange::Organisation, std::to_string(department.id), -1, 0);
}

std::vector<tagSimDevice> CSimWorld::Devices() const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    return m_devices;
}

std::vector<std::string> CSimWorld::DeviceIds() const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    std::vector<std::string> ids;
    ids.reserve(m_devices.size());
    for (const tagSimDevice& device : m_devices)
        ids.push_back(device.id);
    return ids;
}

std::vector<tagSimDevice> CSimWorld::DevicesOf(const std::vector<std::string>& ids, std::size_t from,
                                               std::size_t count) const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    std::vector<tagSimDevice> devices;
    // Writing i - from < count rather than i < from + count keeps a very large count from
    // overflowing the sum. With from 2 and count 3 the positions 2, 3 and 4 are looked at. Ids no
    // longer in the world use up their place, so the result can be shorter than count; a caller
    // should move on by count, not by the number of devices returned.
    for (std::size_t i = from; i < ids.size() && i - from < count; ++i) {
        const auto it = m_deviceIndex.find(ids[i]);
        if (it != m_deviceIndex.end())
            devices.push_back(m_devices[it->second]);
    }
    return devices;
}

// The reference passed to visit is valid only during that call. A visit that came back into the
// world would lock m_lock a second time on the same thread, which a shared_mutex does not allow. A
// slow visit also holds up every writer.
void CSimWorld::ForEachDevice(const std::function<void(const tagSimDevice&)>& visit) const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    for (const tagSimDevice& device : m_devices)
        visit(device);
}

// Copies the whole device with its channels and alarm points; DeviceLiveState is the cheaper way
// to ask for the two flags alone.
std::optional<tagSimDevice> CSimWorld::FindDevice(const std::string& id) const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    auto it = m_deviceIndex.find(id);
    if (it == m_deviceIndex.end())
        return std::nullopt;
    return m_devices[it->second];
}

std::optional<CSimWorld::tagDeviceLiveState> CSimWorld::DeviceLiveState(const std::string& id) const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    auto it = m_deviceIndex.find(id);
    if (it == m_deviceIndex.end())
        return std::nullopt;
    const tagSimDevice& device = m_devices[it->second];
    return tagDeviceLiveState{device.online, device.rebooting};
}

// Logins live in a map of their own, apart from the device record, so SetDevice does not disturb
// them. The id is not checked against the devices, which lets a login be stored before its device.
void CSimWorld::SetDeviceLogin(const std::string& id, const tagSimDeviceLogin& login)
{
    std::lock_guard<std::shared_mutex> hold(m_lock);
    m_deviceLogins[id] = login;
}

tagSimDeviceLogin CSimWorld::DeviceLogin(const std::string& id) const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    const auto found = m_deviceLogins.find(id);
    return found == m_deviceLogins.end() ? tagSimDeviceLogin() : found->second;
}

void CSimWorld::SetDevice(const tagSimDevice& device)
{
    {
        std::lock_guard<std::shared_mutex> hold(m_lock);
        auto it = m_deviceIndex.find(device.id);
        if (it != m_deviceIndex.end()) {
            // The position stays the same, so the index needs no update. The whole record is
            // replaced, including channels and the online and rebooting flags.
            m_devices[it->second] = device;
        } else {
            // The size is read before the push_back, when it equals the position the new device
            // will get: with 3 devices present the new one is stored at 3.
            m_deviceIndex[device.id] = m_devices.size();
            m_devices.push_back(device);
        }
    }
    Notify(SimChange::Organisation, device.id, -1, 0);
}

bool CSimWorld::RemoveDevice(const std::string& id)
{
    {
        std::lock_guard<std::shared_mutex> hold(m_lock);
        auto it = m_deviceIndex.find(id);
        if (it == m_deviceIndex.end())
            return false;
        // Erasing moves every later device down by one, so their index entries are wrong until
        // ReindexDevices has run; both steps must stay under the same lock. With A, B and C at 0,
        // 1 and 2, removing B leaves C at 1.
        m_devices.erase(m_devices.begin() + static_cast<std::ptrdiff_t>(it->second));
        ReindexDevices();
    }
    Notify(SimChange::Organisation, id, -1, 0);
    return true;
}

// Channels are matched by number, not by name or platform-wide id. A new number is appended, so
// the list keeps the order of insertion and its positions need not equal the channel numbers.
bool CSimWorld::SetChannel(const std::string& deviceId, const tagSimChannel& channel)
{
    {
        std::lock_guard<std::shared_mutex> hold(m_lock);
        auto it = m_deviceIndex.find(deviceId);
        if (it == m_deviceIndex.end())
            return false;
        std::vector<tagSimChannel>& channels = m_devices[it->second].channels;
        auto found = std::find_if(channels.begin(), channels.end(),
                                  [&](const tagSimChannel& c) { return c.number == channel.number; });
        if (found != channels.end())
            *found = channel;
        else
            channels.push_back(channel);
    }
    Notify(SimChange::Organisation, deviceId, channel.number, 0);
    return true;
}

std::vector<tagSimServer> CSimWorld::Servers() const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    return m_servers;
}

std::optional<tagSimServer> CSimWorld::FindServer(const std::string& id) const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    return FindById(m_servers, id);
}

void CSimWorld::SetServer(const tagSimServer& server)
{
    {
        std::lock_guard<std::shared_mutex> hold(m_lock);
        Replace(m_servers, server);
    }
    Notify(SimChange::Organisation, server.id, -1, 0);
}

// Erasing keeps the order of the remaining servers. Servers have no index to rebuild, unlike
// devices.
bool CSimWorld::RemoveServer(const std::string& id)
{
    {
        std::lock_guard<std::shared_mutex> hold(m_lock);
        const auto found = std::find_if(m_servers.begin(), m_servers.end(),
                                        [&](const tagSimServer& server) { return server.id == id; });
        if (found == m_servers.end())
            return false;
        m_servers.erase(found);
    }
    Notify(SimChange::Organisation, id, -1, 0);
    return true;
}

std::vector<tagSimAlarmHost> CSimWorld::AlarmHosts() const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    return m_hosts;
}

std::optional<tagSimAlarmHost> CSimWorld::FindAlarmHost(const std::string& id) const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    return FindById(m_hosts, id);
}

void CSimWorld::SetAlarmHost(const tagSimAlarmHost& host)
{
    {
        std::lock_guard<std::shared_mutex> hold(m_lock);
        Replace(m_hosts, host);
    }
    Notify(SimChange::Organisation, host.id, -1, 0);
}

std::vector<tagSimIDms> CSimWorld::IDmsUnits() const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    return m_iDmsUnits;
}

std::optional<tagSimIDms> CSimWorld::FindIDms(const std::string& id) const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    return FindById(m_iDmsUnits, id);
}

// The device index is asked first, so a device id is answered without walking the other two lists.
// Servers are not counted as sources: an id held only by a server gives false.
bool CSimWorld::HoldsSource(const std::string& id) const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    auto same = [&id](const auto& item) { return item.id == id; };
    return m_deviceIndex.count(id) != 0 || std::any_of(m_hosts.begin(), m_hosts.end(), same) ||
           std::any_of(m_iDmsUnits.begin(), m_iDmsUnits.end(), same);
}

void CSimWorld::SetIDms(const tagSimIDms& unit)
{
    {
        std::lock_guard<std::shared_mutex> hold(m_lock);
        Replace(m_iDmsUnits, unit);
    }
    Notify(SimChange::Organisation, unit.id, -1, 0);
}

bool CSimWorld::SetDeviceOnline(const std::string& id, bool online)
{
    {
        std::lock_guard<std::shared_mutex> hold(m_lock);
        auto it = m_deviceIndex.find(id);
        if (it == m_deviceIndex.end())
            return false;
        tagSimDevice& device = m_devices[it->second];
        // Setting the state it already has counts as success but sends no notification, so
        // repeated calls do not flood the listener.
        if (device.online == online)
            return true;
        device.online = online;
    }
    Notify(SimChange::DeviceState, id, -1, 0);
    return true;
}

// Sets both flags together, so no reader can see a device that is rebooting and still online.
// Ending the reboot puts the device online even if it was offline before it. Unlike
// SetDeviceOnline, this notifies on each call for a known device, even when nothing changed.
bool CSimWorld::SetDeviceRebooting(const std::string& id, bool rebooting)
{
    {
        std::lock_guard<std::shared_mutex> hold(m_lock);
        auto it = m_deviceIndex.find(id);
        if (it == m_deviceIndex.end())
            return false;
        tagSimDevice& device = m_devices[it->second];
        device.rebooting = rebooting;
        // A rebooting device is unreachable until it is back.
        device.online = !rebooting;
    }
    Notify(SimChange::DeviceState, id, -1, 0);
    return true;
}

// The flag is changed under the lock and changed is carried out of the scope, so that Notify can
// run after the release. SetIDmsOnline and SetServerOnline follow the same pattern.
bool CSimWorld::SetAlarmHostOnline(const std::string& id, bool online)
{
    bool changed = false;
    {
        std::lock_guard<std::shared_mutex> hold(m_lock);
        if (!SetOnline(m_hosts, id, online, &changed))
            return false;
    }
    if (changed)
        Notify(SimChange::HostState, id, -1, 0);
    return true;
}

bool CSimWorld::SetIDmsOnline(const std::string& id, bool online)
{
    bool changed = false;
    {
        std::lock_guard<std::shared_mutex> hold(m_lock);
        if (!SetOnline(m_iDmsUnits, id, online, &changed))
            return false;
    }
    if (changed)
        Notify(SimChange::IDmsState, id, -1, 0);
    return true;
}

bool CSimWorld::SetServerOnline(const std::string& id, bool online)
{
    bool changed = false;
    {
        std::lock_guard<std::shared_mutex> hold(m_lock);
        if (!SetOnline(m_servers, id, online, &changed))
            return false;
    }
    if (changed)
        Notify(SimChange::ServerState, id, -1, 0);
    return true;
}

void CSimWorld::StartAlarm(const tagSimAlarm& alarm)
{
    {
        std::lock_guard<std::shared_mutex> hold(m_lock);
        // Creates the list when the source has no alarm yet. It cannot be left behind empty: the
        // early return below needs a matching entry, and otherwise one is added.
        auto& active = m_alarms[alarm.sourceId];
        for (const auto& [serial, other] : active) {
            if (SameSource(other, alarm))
                return;
        }
        // The serial counts up across all sources, which lets ActiveAlarms restore the order of
        // starts over the whole world. A repeated start returns earlier and uses up no number.
        active.emplace_back(++m_alarmSerial, alarm);
    }
    Notify(SimChange::AlarmStarted, alarm.sourceId, alarm.channel, alarm.kind);
}

// Ending an alarm that is not active does nothing and notifies nobody, so each AlarmEnded belongs
// to an entry that was really removed.
void CSimWorld::EndAlarm(const tagSimAlarm& alarm)
{
    {
        std::lock_guard<std::shared_mutex> hold(m_lock);
        const auto source = m_alarms.find(alarm.sourceId);
        if (source == m_alarms.end())
            return;
        auto& active = source->second;
        const auto it = std::find_if(active.begin(), active.end(),
                                     [&](const auto& entry) { return SameSource(entry.second, alarm); });
        if (it == active.end())
            return;
        active.erase(it);
        // Sources without alarms are dropped, so the map holds only those with something active.
        // The reference active dies with this erase and must not be used after it.
        if (active.empty())
            m_alarms.erase(source);
    }
    Notify(SimChange::AlarmEnded, alarm.sourceId, alarm.channel, alarm.kind);
}

// A negative channel matches any channel, and a kind of 0 or below matches any kind. For example,
// channel -1 with kind 2 asks for an alarm of kind 2 anywhere on the source, and -1 with 0 asks
// for any alarm at all.
bool CSimWorld::IsAlarmActive(const std::string& sourceId, int channel, int kind) const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    const auto source = m_alarms.find(sourceId);
    if (source == m_alarms.end())
        return false;
    for (const auto& [serial, active] : source->second) {
        if ((channel < 0 || active.channel == channel) && (kind <= 0 || active.kind == kind))
            return true;
    }
    return false;
}

std::vector<tagSimAlarm> CSimWorld::ActiveAlarms() const
{
    // The map has no useful order, so the alarms are gathered with their serials and sorted by
    // them. Only the copying happens under the lock; the sort works on local data. If one source
    // holds serials 1 and 3 and another holds 2, the result runs 1, 2, 3.
    std::vector<std::pair<uint64_t, tagSimAlarm>> started;
    {
        std::shared_lock<std::shared_mutex> hold(m_lock);
        for (const auto& [source, active] : m_alarms)
            started.insert(started.end(), active.begin(), active.end());
    }
    // In the order they started.
    std::sort(started.begin(), started.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<tagSimAlarm> alarms;
    alarms.reserve(started.size());
    for (auto& entry : started)
        alarms.push_back(std::move(entry.second));
    return alarms;
}

std::vector<tagSimAlarm> CSimWorld::ActiveAlarmsOf(const std::string& sourceId) const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    std::vector<tagSimAlarm> alarms;
    // No sort is needed here: a source's entries are appended with rising serials, and erasing one
    // keeps the order of the rest. An unknown source gives an empty list.
    if (const auto source = m_alarms.find(sourceId); source != m_alarms.end())
        for (const auto& [serial, alarm] : source->second)
            alarms.push_back(alarm);
    return alarms;
}

bool CSimWorld::SetStreamPaused(const std::string& deviceId, int channel, bool paused)
{
    bool changed = false;
    {
        std::lock_guard<std::shared_mutex> hold(m_lock);
        const auto index = m_deviceIndex.find(deviceId);
        if (index == m_deviceIndex.end())
            return false;
        const std::vector<tagSimChannel>& channels = m_devices[index->second].channels;
        // The channel must exist on the device, so a mistyped number gives false instead of an
        // entry in the set that no stream matches.
        if (std::none_of(channels.begin(), channels.end(),
                         [channel](const tagSimChannel& c) { return c.number == channel; }))
            return false;
        const std::pair<std::string, int> key{deviceId, channel};
        // Both branches tell whether the set really changed: insert reports true only for a new
        // key, erase returns 0 when the key was absent. Pausing a paused stream therefore succeeds
        // without a second notification.
        changed = paused ? m_pausedStreams.insert(key).second : m_pausedStreams.erase(key) != 0;
    }
    if (changed)
        Notify(SimChange::StreamState, deviceId, channel, paused ? 1 : 0);
    return true;
}

bool CSimWorld::IsStreamPaused(const std::string& deviceId, int channel) const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    // An unknown device or channel simply counts as not paused.
    return m_pausedStreams.count({deviceId, channel}) != 0;
}

std::vector<tagSimScheduledAlarm> CSimWorld::AlarmSchedule() const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    return m_schedule;
}

// Replaces the schedule as a whole; the list is taken by value and moved in, so a caller that
// passes a temporary pays for no copy.
void CSimWorld::SetAlarmSchedule(std::vector<tagSimScheduledAlarm> schedule)
{
    std::lock_guard<std::shared_mutex> hold(m_lock);
    m_schedule = std::move(schedule);
}

void CSimWorld::AddRecording(const tagSimRecording& recording)
{
    {
        std::lock_guard<std::shared_mutex> hold(m_lock);
        m_recordings.push_back(recording);
    }
    Notify(SimChange::Recording, recording.deviceId, recording.channel, recording.kind);
}

std::vector<tagSimRecording> CSimWorld::Recordings(const std::string& deviceId, int channel) const
{
    // A device has recorded up to the platform's clock and no further: a
    // stretch laid out to the end of today stops at now, one not begun yet is
    // not there.
    const int64_t now = SimNowSeconds();
    std::shared_lock<std::shared_mutex> hold(m_lock);
    std::vector<tagSimRecording> found;
    for (const tagSimRecording& recording : m_recordings) {
        // A negative channel asks for all channels of the device. With now at 1000, a recording
        // from 900 to 1200 is returned as 900 to 1000, and one that starts at 1000 or later is
        // left out.
        if (recording.deviceId != deviceId || (channel >= 0 && recording.channel != channel) ||
            recording.start >= now)
            continue;
        found.push_back(recording);
        // Only the returned copy is cut short. The stored recording keeps its full end, so a later
        // call gives a longer stretch as the clock moves on.
        found.back().end = std::min(recording.end, now);
    }
    return found;
}

// Counts all stored recordings, including those whose start still lies ahead, which Recordings
// leaves out.
size_t CSimWorld::RecordingCount() const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    return m_recordings.size();
}

// Adds up the channels of devices only; those of servers and iDms units are not included.
size_t CSimWorld::ChannelCount() const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    size_t count = 0;
    for (const tagSimDevice& device : m_devices)
        count += device.channels.size();
    return count;
}

int CSimWorld::UpdateFiles() const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    return m_updateFiles;
}

void CSimWorld::SetUpdateFiles(int files)
{
    std::lock_guard<std::shared_mutex> hold(m_lock);
    // Negative counts are stored as 0, which means no update is offered.
    m_updateFiles = files < 0 ? 0 : files;
}

int CSimWorld::SystemParamFlag() const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    return m_systemParamFlag;
}

void CSimWorld::SetSystemParamFlag(int flag)
{
    std::lock_guard<std::shared_mutex> hold(m_lock);
    m_systemParamFlag = flag;
}

std::string CSimWorld::MapsXml() const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    return m_mapsXml;
}

void CSimWorld::SetMapsXml(const std::string& xml)
{
    {
        std::lock_guard<std::shared_mutex> hold(m_lock);
        m_mapsXml = xml;
    }
    Notify(SimChange::Maps, "", 0, 0);
}

bool CSimWorld::HasMapImage(const std::string& image) const
{
    // Without this test an empty name would search for an empty image attribute and could find one
    // in the description.
    if (image.empty())
        return false;
    // The description names each picture in an image attribute.
    const std::string quoted = "image=\"" + image + "\"";
    std::shared_lock<std::shared_mutex> hold(m_lock);
    return m_mapsXml.find(quoted) != std::string::npos;
}

// Wraps each channel with 0 seconds and an empty login, so TakeScreenChannels will not remove
// these entries later. It takes no lock itself because SetScreenChannels does.
void CSimWorld::SetScreenContent(const std::string& serverId, int screen, const std::vector<std::string>& channels,
                                 bool add)
{
    std::vector<tagSimScreenChannel> entries;
    for (const std::string& channel : channels)
        entries.push_back({channel, 0});
    SetScreenChannels(serverId, screen, entries, add);
}

void CSimWorld::SetScreenChannels(const std::string& serverId, int screen,
                                  const std::vector<tagSimScreenChannel>& channels, bool add)
{
    std::lock_guard<std::shared_mutex> hold(m_lock);
    // Creates the screen's entry on first use; neither the server nor the screen number is
    // checked. Without add, an empty list blanks the screen. With add, the new entries go to the
    // end of the rotation, and a channel already shown is listed again.
    std::vector<tagSimScreenChannel>& content = m_screenContent[{serverId, screen}];
    if (!add)
        content.clear();
    content.insert(content.end(), channels.begin(), channels.end());
}

// Reads through ScreenChannels, which holds the lock only while it makes its copy; locking here as
// well would take m_lock twice on one thread.
std::vector<std::string> CSimWorld::ScreenContent(const std::string& serverId, int screen) const
{
    std::vector<std::string> shown;
    for (const tagSimScreenChannel& entry : ScreenChannels(serverId, screen))
        shown.push_back(entry.channel);
    return shown;
}

std::vector<tagSimScreenChannel> CSimWorld::ScreenChannels(const std::string& serverId, int screen) const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    const auto it = m_screenContent.find({serverId, screen});
    return it == m_screenContent.end() ? std::vector<tagSimScreenChannel>() : it->second;
}

int CSimWorld::TakeScreenChannels(const std::string& serverId, int screen, const std::string& login,
                                  const std::vector<std::string>& channels)
{
    std::lock_guard<std::shared_mutex> hold(m_lock);
    const auto it = m_screenContent.find({serverId, screen});
    // An empty login takes nothing, so entries without a sender cannot be removed this way.
    if (it == m_screenContent.end() || login.empty())
        return 0;
    // Both the login and the channel must match, and repeated entries each count. If the screen
    // shows A from user1, B from user1 and A from user2, taking A for user1 removes the first
    // entry and returns 1. The rest keep their rotation order.
    return static_cast<int>(std::erase_if(it->second, [&](const tagSimScreenChannel& entry) {
        return entry.login == login && std::find(channels.begin(), channels.end(), entry.channel) != channels.end();
    }));
}
