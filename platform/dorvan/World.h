#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

// The simulated surveillance platform the device service acts on: users and
// rights, departments, devices with channels and alarm points, servers with TV
// walls, alarm hosts with zones, iDms units, recordings and live alarms.
// Every member is safe to call from any thread; readers get copies.
// Every field of the records below has its initializer, so a record written
// with only some of its fields named is whole.

struct tagSimChannel
{
    int number = 0;            // within its device or server, from 0
    std::string name{};
    int id = 0;                // platform-wide channel id
    std::string type = "1";    // "1" camera, "2" IP camera, "3" dome
    bool talk = true;          // a talk with this channel (mode 0) may start
};

struct tagSimPoint
{
    int number = 0;
    std::string name{};
};

struct tagSimDevice
{
    std::string id{};
    std::string name{};
    std::string type{};          // "DVR", "NVR", "IPC" (an IP camera: its video is channel 0)
    std::string manufacturer{};  // "dahua", "hik", "blue", "axdh", "axhk", "dali", "zl", "xm", "bk", "qy", "tvt"
    std::string model{};
    std::string ipAddress{};
    int port = 37777;
    std::string description{};
    int departmentId = 0;
    bool online = true;
    bool rebooting = false;
    std::vector<tagSimChannel> channels{};
    std::vector<tagSimPoint> alarmInputs{};
    std::vector<tagSimPoint> alarmOutputs{};
    bool talk = true;          // false: every talk with the device is refused
    bool download = true;      // false: the device hands out no recording as a file (509 refused)
};

// A device's own login (<Device User= Password=>), which the platform hands to
// its clients so a VMS can show the device on its walls. Never logged.
struct tagSimDeviceLogin
{
    std::string user{};
    std::string password{};
};

// A screen of a wall: an output of its server. Its number (from 1) is its
// place on the wall and its key; the TV-wall list names it by the server's id.
// A screen's place on its wall's picture, in picture pixels.
struct tagSimScreen
{
    int id = 0;
    std::string name{};
    std::string type = "1";
    int x = 0;
    int y = 0;
    int width = 160;
    int height = 120;
    bool enabled = true;   // the server's enable byte of this screen: off, the screen takes no video
};

// One channel a wall screen shows: "device:channel" (or a channel id text)
// and the seconds it stays before the next one of the screen, and the
// platform login whose send put it there (empty: the VMS's own, a tour's).
struct tagSimScreenChannel
{
    std::string channel{};
    int dwellSeconds = 0;
    std::string login{};

    bool operator==(const tagSimScreenChannel&) const = default;
};

// A wall's picture is a plain file name (the client writes it into its own
// folder); the order key is what the client calls the wall by.
struct tagSimTvWall
{
    int id = 0;
    std::string name{};
    std::vector<tagSimScreen> screens{};
    std::string picture{};
    int pictureWidth = 0;
    int pictureHeight = 0;
    int order = 0;
};

struct tagSimServer
{
    std::string id{};
    std::string name{};
    std::string type{};          // "VMS", "CDS"
    std::string ipAddress{};
    int port = 0;
    int departmentId = 0;
    bool online = true;
    std::vector<tagSimChannel> channels{};
    std::vector<tagSimTvWall> tvWalls{};
    // Whether its answer to a question of a wall screen marks each entry as
    // the asker's or another's (<Server MarksSenders="0">: a VMS that keeps
    // no sender).
    bool marksSenders = true;
};

struct tagSimZone
{
    int number = 0;
    std::string name{};
    int id = 0;
    // Whether the host lets the zone be armed, disarmed and by-passed.
    bool arm = true;
    bool disarm = true;
    bool bypass = true;
};

struct tagSimAlarmHost
{
    std::string id{};
    std::string name{};
    int departmentId = 0;
    bool online = true;
    std::vector<tagSimZone> zones{};
    std::vector<tagSimPoint> outputs{};
};

struct tagSimIDmsChannel
{
    int number = 0;
    std::string name{};
    std::string id{};
};

struct tagSimIDms
{
    std::string id{};
    std::string name{};
    int departmentId = 0;
    bool online = true;
    std::vector<tagSimIDmsChannel> channels{};
};

struct tagSimDepartment
{
    int id = 0;
    int parentId = 0;          // 0: a top-level department
    std::string name{};
};

// A stretch of recording on a device channel; times in seconds since 1970.
struct tagSimRecording
{
    std::string deviceId{};
    int channel = 0;
    int kind = 6;              // 2 alarm, 3 motion, 4 by hand, 6 timed, ...
    int64_t start = 0;
    int64_t end = 0;
    int source = 2;            // 2 kept on the device, 3 copied to the centre
    std::string maker{};         // centre recordings: the maker tag of the file's format ("dahua", "hik", ...)
};

// What one user may do with one device (or server, alarm host, iDms unit).
struct tagSimGrant
{
    std::string deviceId{};
    bool live = true;
    bool playback = true;
    bool control = true;       // PTZ, talk, arming, configuration
    uint32_t channels = 0xFFFFFFFFu;   // bit n: channel n granted
    uint32_t inputs = 0xFFFFFFFFu;     // bit n: alarm input n granted
};

struct tagSimUser
{
    std::string name{};
    std::string password{};
    bool admin = false;        // every right on every device
    bool locked = false;
    std::vector<tagSimGrant> grants{};
};

// A live alarm of a source: device channel (kind 1, 3, 4), alarm input (2),
// host zone (8) or iDms channel (100 and up).
struct tagSimAlarm
{
    std::string sourceId{};
    int channel = 0;
    int kind = 0;
};

// What a schedule entry does while it lasts.
enum class SimScheduled
{
    Alarm,         // the source's alarm of that kind on the channel or zone
    Outage,        // the device, alarm host or iDms unit is offline (channel and kind unused)
    StreamPause,   // the device channel's video stops coming and then runs again (kind unused)
};

// Something the world does by itself: the source's channel or zone, the
// kind, the first start in seconds after the first login, its length and,
// when above 0, the period after which it comes again.
struct tagSimScheduledAlarm
{
    std::string sourceId{};
    int channel = 0;
    int kind = 0;
    int startSeconds = 0;
    int lengthSeconds = 0;
    int repeatSeconds = 0;
    SimScheduled what = SimScheduled::Alarm;
};

// What changed in the world, for the device service's listener.
enum class SimChange
{
    Organisation,      // users, rights, departments, devices, channels
    DeviceState,       // online, offline or rebooting (id: the device)
    HostState,         // an alarm host went on- or offline
    IDmsState,         // an iDms unit went on- or offline
    ServerState,       // a server went on- or offline
    AlarmStarted,      // id, channel, kind
    AlarmEnded,
    StreamState,       // a device channel's video paused (kind 1) or runs again (kind 0)
    Recording,         // a recording appeared
    Maps,              // the map description changed
};

class CSimWorld
{
public:
    using Listener = std::function<void(SimChange change, const std::string& id, int channel, int kind)>;

    CSimWorld() = default;
    CSimWorld(const CSimWorld&) = delete;
    CSimWorld& operator=(const CSimWorld&) = delete;

    // Reads a world file. On failure the world is left as it was and error
    // holds one line naming the file, the line and the problem.
    bool Load(const std::string& path, std::string* error);
    // Reads a world from XML text; name stands for the file in errors.
    bool LoadText(const std::string& xml, const std::string& name, std::string* error);
    // The same, for a text made by the program itself (a generated world of
    // many devices), which may pass the size allowed for a world file.
    bool LoadGeneratedText(const std::string& xml, const std::string& name, std::string* error);

    // Tells the device service about changes; called on the changing thread
    // with no lock of the world held.
    void SetListener(Listener listener);

    // Users and rights.
    std::vector<tagSimUser> Users() const;
    std::optional<tagSimUser> FindUser(const std::string& name) const;
    void SetUser(const tagSimUser& user);              // adds or replaces by name
    bool RemoveUser(const std::string& name);
    bool SetPassword(const std::string& name, const std::string& password);
    // The user the client's platform session serves: the last one the device
    // service logged in; empty before. The platform's VMS servers take a
    // login of the client for that user.
    void SetSessionUser(const std::string& name);
    std::string SessionUser() const;

    // Organisation.
    std::vector<tagSimDepartment> Departments() const;
    void SetDepartment(const tagSimDepartment& department);
    std::vector<tagSimDevice> Devices() const;
    // The ids of the devices, in the order Devices() gives them.
    std::vector<std::string> DeviceIds() const;
    // The devices of up to count of the ids from the one at from on, in that
    // order, those still in the world: a walk of a large world copies a few
    // at a time, so the world's lock is never held for all of them, and a
    // device removed meanwhile moves no other out of the walk.
    std::vector<tagSimDevice> DevicesOf(const std::vector<std::string>& ids, std::size_t from,
                                        std::size_t count) const;
    // Calls visit with each device, in the order Devices() gives them, the
    // world's lock held: a walk of 100,000 devices without their copy. visit
    // must not call the world.
    void ForEachDevice(const std::function<void(const tagSimDevice&)>& visit) const;
    std::optional<tagSimDevice> FindDevice(const std::string& id) const;
    // A device's live state without a copy of the device, for questions asked
    // of every device every second; nullopt when there is no such device.
    struct tagDeviceLiveState
    {
        bool online = false;
        bool rebooting = false;
    };
    std::optional<tagDeviceLiveState> DeviceLiveState(const std::string& id) const;
    void SetDevice(const tagSimDevice& device);        // adds or replaces by id
    void SetDeviceLogin(const std::string& id, const tagSimDeviceLogin& login);
    tagSimDeviceLogin DeviceLogin(const std::string& id) const;   // empty when none
    bool RemoveDevice(const std::string& id);
    bool SetChannel(const std::string& deviceId, const tagSimChannel& channel);
    std::vector<tagSimServer> Servers() const;
    std::optional<tagSimServer> FindServer(const std::string& id) const;
    void SetServer(const tagSimServer& server);
    bool RemoveServer(const std::string& id);
    std::vector<tagSimAlarmHost> AlarmHosts() const;
    std::optional<tagSimAlarmHost> FindAlarmHost(const std::string& id) const;
    void SetAlarmHost(const tagSimAlarmHost& host);
    std::vector<tagSimIDms> IDmsUnits() const;
    std::optional<tagSimIDms> FindIDms(const std::string& id) const;
    void SetIDms(const tagSimIDms& unit);
    // Whether a device, an alarm host or an iDms unit has that id.
    bool HoldsSource(const std::string& id) const;

    // Live state.
    bool SetDeviceOnline(const std::string& id, bool online);
    bool SetDeviceRebooting(const std::string& id, bool rebooting);
    bool SetAlarmHostOnline(const std::string& id, bool online);
    bool SetIDmsOnline(const std::string& id, bool online);
    bool SetServerOnline(const std::string& id, bool online);
    void StartAlarm(const tagSimAlarm& alarm);
    void EndAlarm(const tagSimAlarm& alarm);
    bool IsAlarmActive(const std::string& sourceId, int channel, int kind) const;
    std::vector<tagSimAlarm> ActiveAlarms() const;
    // The active alarms of one source, in the order they started.
    std::vector<tagSimAlarm> ActiveAlarmsOf(const std::string& sourceId) const;
    // A device channel whose video stops coming for a while: its streams stay
    // open. False for a device or channel the world does not hold.
    bool SetStreamPaused(const std::string& deviceId, int channel, bool paused);
    bool IsStreamPaused(const std::string& deviceId, int channel) const;

    // Alarms, outages and stream pauses the world has on its own (<AlarmSchedule>).
    std::vector<tagSimScheduledAlarm> AlarmSchedule() const;
    void SetAlarmSchedule(std::vector<tagSimScheduledAlarm> schedule);
    // What the wall screens of a VMS show: one "device:channel" (the
    // channel's number on its device, from 0) or channel id text per
    // channel, in rotation order, each with its dwell time. add 0 replaces
    // the content; channels set without dwell times stay 0 seconds.
    void SetScreenContent(const std::string& serverId, int screen, const std::vector<std::string>& channels,
                          bool add);
    void SetScreenChannels(const std::string& serverId, int screen, const std::vector<tagSimScreenChannel>& channels,
                           bool add);
    std::vector<std::string> ScreenContent(const std::string& serverId, int screen) const;
    std::vector<tagSimScreenChannel> ScreenChannels(const std::string& serverId, int screen) const;
    // Takes off the screen the entries of those channels that the login put
    // there, whatever else shows beside them; answers how many went.
    int TakeScreenChannels(const std::string& serverId, int screen, const std::string& login,
                           const std::vector<std::string>& channels);

    // Recordings.
    void AddRecording(const tagSimRecording& recording);
    // What the channel has recorded by the platform's clock: nothing after now.
    std::vector<tagSimRecording> Recordings(const std::string& deviceId, int channel) const;
    size_t RecordingCount() const;

    // The platform's map description ("map.xml" text, empty when the world has
    // no maps) and whether a map picture of that name exists.
    std::string MapsXml() const;
    void SetMapsXml(const std::string& xml);
    bool HasMapImage(const std::string& image) const;
    // Client files the platform offers as an update (<Update files="N"/>); 0: none.
    int UpdateFiles() const;
    void SetUpdateFiles(int files);
    // The flag the configuration module writes before its six system
    // parameters (<SystemParams Flag="N"/>): 1 enables them, any other value not.
    int SystemParamFlag() const;
    void SetSystemParamFlag(int flag);
    // Counts, for the generator and the benchmarks.
    size_t ChannelCount() const;

private:
    friend class CSimWorldReader;

    void Notify(SimChange change, const std::string& id, int channel, int kind);
    void ReindexDevices();

    // Read by every question of the client and the module, written by the
    // world's changes: readers never wait for one another.
    mutable std::shared_mutex m_lock;
    Listener m_listener;
    std::vector<tagSimUser> m_users;
    std::string m_sessionUser;
    std::vector<tagSimDepartment> m_departments;
    std::vector<tagSimDevice> m_devices;
    std::unordered_map<std::string, size_t> m_deviceIndex;   // id -> position in m_devices
    std::map<std::string, tagSimDeviceLogin> m_deviceLogins;
    std::vector<tagSimServer> m_servers;
    std::vector<tagSimAlarmHost> m_hosts;
    std::vector<tagSimIDms> m_iDmsUnits;
    std::vector<tagSimRecording> m_recordings;
    // Active alarms by source, each with its start number: the questions
    // of the alarm centre's timers look at one source, not at every alarm.
    std::unordered_map<std::string, std::vector<std::pair<uint64_t, tagSimAlarm>>> m_alarms;
    uint64_t m_alarmSerial = 0;
    std::set<std::pair<std::string, int>> m_pausedStreams;   // (device id, channel)
    std::vector<tagSimScheduledAlarm> m_schedule;
    std::string m_mapsXml;
    std::map<std::pair<std::string, int>, std::vector<tagSimScreenChannel>> m_screenContent;
    int m_updateFiles = 0;
    int m_systemParamFlag = 1;
};
