/*
 * Serves the configuration module from a shared CSimWorld: it checks logins, works out which
 * devices a user may use and how, saves and removes devices and users, and reports to the client
 * through one callback. Login keeps the user name and a digest of the entries handed out; a
 * successful save or removal recomputes the digest and sends new entries only if it differs.
 * Device configurations go by question and answer: AskDeviceConfig issues a number, and
 * TakeConfigAnswer uses it to find the device again.
 */
#include "platform/pelmar/ConfigModule.h"
#include "platform/pelmar/RecordFields.h"

#include "platform/win/CodePage.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

namespace
{

using kavo::pelmar::PutInt;
using kavo::pelmar::PutText;

constexpr int kRightLive = 1;
constexpr int kRightPlayback = 2;
constexpr int kRightControl = 4;
// Longest password the platform keeps (the login request carries it beside
// the user name in 766 bytes).
constexpr std::size_t kMaxPassword = 63;
// A device record of the device service: id char[32] at 0, online int at 168.
constexpr std::size_t kDeviceInfoSize = 196;

// Devices, servers, alarm hosts and IDms are searched in that order and the first match gives the
// name; an unknown id gives an empty one.
std::string NameOf(const CSimWorld& world, const std::string& id)
{
    if (auto device = world.FindDevice(id))
        return device->name;
    if (auto server = world.FindServer(id))
        return server->name;
    if (auto host = world.FindAlarmHost(id))
        return host->name;
    if (auto unit = world.FindIDms(id))
        return unit->name;
    return {};
}

// The six system parameters handed on to the device service: the platform's
// service addresses by name, port and on/off.
struct tagSystemParam
{
    const char* name;
    int port;
    int enabled;
};

constexpr tagSystemParam kSystemParams[6] = {
    {"MediaServer", 9100, 1}, {"AlarmServer", 9200, 1},   {"StorageServer", 9300, 1},
    {"MapServer", 9400, 1},   {"UpgradeServer", 9500, 0}, {"TalkServer", 9600, 1},
};

} // namespace

// Converts from the ANSI code page to UTF-8 by way of wide characters; a null pointer becomes an
// empty string.
std::string FromClientText(const char* text)
{
    return kavo::ToNarrow(kavo::ToWide(text ? text : "", CP_ACP), CP_UTF8);
}

std::string ToClientText(const std::string& utf8)
{
    return kavo::ToNarrow(kavo::ToWide(utf8, CP_UTF8), CP_ACP);
}

CConfigModule::CConfigModule(int hConfig, std::shared_ptr<CSimWorld> world)
    : m_hConfig(hConfig), m_world(std::move(world))
{
}

void CConfigModule::SetMsgCallback(KAVO_CONFIG_MSGCALLBACK pfnCallback, void* pUser)
{
    m_pfnMsg = pfnCallback;
    m_pUser = pUser;
}

CString CConfigModule::Text(const wchar_t* english) const
{
    return m_pfnText ? m_pfnText(CString(english)) : CString(english);
}

bool CConfigModule::TranslateDialog(CWnd* page) const
{
    if (!m_pfnDialog)
        return false;
    m_pfnDialog(page);
    return true;
}

// Callers in this class pass pointers into local buffers, so a callback that needs the data later
// must copy it before returning.
void CConfigModule::Notify(int type, void* data, int size)
{
    if (m_pfnMsg)
        m_pfnMsg(m_hConfig, type, data, size, m_pUser);
}

int CConfigModule::CheckUser(const std::string& user, const std::string& password) const
{
    const auto found = m_world->FindUser(user);
    if (!found)
        return KAVO_CONFIG_E_NO_USER;
    // Tested before the password, so a locked user gets this code even with the right password.
    if (found->locked)
        return KAVO_CONFIG_E_LOCKED;
    return found->password == password ? 0 : KAVO_CONFIG_E_PASSWORD;
}

std::vector<tagEntrySource> CConfigModule::SourcesOf(const tagSimUser& user) const
{
    std::vector<tagEntrySource> sources;
    // An administrator's grants are not consulted: each device is listed with rights 1 | 2 | 4 = 7
    // and all 32 channel bits set.
    if (user.admin)
    {
        m_world->ForEachDevice([&sources](const tagSimDevice& device) {
            sources.push_back({device.id, device.name, kRightLive | kRightPlayback | kRightControl, 0xFFFFFFFFu});
        });
        return sources;
    }
    sources.reserve(user.grants.size());
    for (const tagSimGrant& grant : user.grants)
    {
        // Live and control without playback give 1 | 4 = 5.
        const int rights = (grant.live ? kRightLive : 0) | (grant.playback ? kRightPlayback : 0) |
                           (grant.control ? kRightControl : 0);
        sources.push_back({grant.deviceId, NameOf(*m_world, grant.deviceId), rights, grant.channels});
    }
    return sources;
}

bool CConfigModule::Login(const std::string& user, CLoginEntries& entries, int& userType)
{
    const auto found = m_world->FindUser(user);
    // An unknown user leaves the entries, the user type and the remembered login untouched.
    if (!found)
        return false;
    const std::vector<tagEntrySource> sources = SourcesOf(*found);
    WriteLoginEntries(sources, entries);
    userType = found->admin ? 0 : 1;
    const std::size_t digest = DigestOfLoginEntries(sources);
    // Entries and digest are worked out beforehand, so the lock covers just the two members that
    // must change together.
    std::lock_guard<std::mutex> hold(m_loginLock);
    m_loginUser = user;
    m_loginDigest = digest;
    return true;
}

std::string CConfigModule::LoginUser() const
{
    std::lock_guard<std::mutex> hold(m_loginLock);
    return m_loginUser;
}

int CConfigModule::ModifyPassword(const std::string& oldPassword, const std::string& newPassword)
{
    const std::string loginUser = LoginUser();
    if (loginUser.empty())
        return KAVO_CONFIG_E_NOT_LOGGED_IN;
    const auto user = m_world->FindUser(loginUser);
    // The user may have been removed since logging in, which counts as not logged in.
    if (!user)
        return KAVO_CONFIG_E_NOT_LOGGED_IN;
    if (user->password != oldPassword)
        return KAVO_CONFIG_E_PASSWORD;
    // The limit is in bytes: 63 pass, 64 are refused.
    if (newPassword.size() > kMaxPassword)
        return KAVO_CONFIG_E_PARAM;
    return m_world->SetPassword(loginUser, newPassword) ? 0 : KAVO_CONFIG_E_NOT_LOGGED_IN;
}

// The block holds the flag at 0, six 32-byte names from 12, six ports from 204 and six on/off
// values from 228. For i = 2 these are offsets 76, 212 and 236. Bytes that no field fills stay
// zero from the memset.
void CConfigModule::FillSystemParams(BYTE* block) const
{
    std::memset(block, 0, KAVO_CONFIG_SYSTEM_PARAM_SIZE);
    PutInt(block, 0, uint32_t(m_world->SystemParamFlag()));
    for (int i = 0; i < 6; ++i)
    {
        PutText(block, 12 + 32 * i, 32, kSystemParams[i].name);
        PutInt(block, 204 + 4 * i, uint32_t(kSystemParams[i].port));
        PutInt(block, 228 + 4 * i, uint32_t(kSystemParams[i].enabled));
    }
}

void CConfigModule::ReportRightsChange()
{
    const std::string loginUser = LoginUser();
    if (loginUser.empty())
        return;
    const auto user = m_world->FindUser(loginUser);
    // A login user who no longer exists counts as having no entries, so a removal is reported too.
    const std::vector<tagEntrySource> sources = user ? SourcesOf(*user) : std::vector<tagEntrySource>();
    const std::size_t digest = DigestOfLoginEntries(sources);
    {
        std::lock_guard<std::mutex> hold(m_loginLock);
        if (digest == m_loginDigest)
            return;
        // Stored under the same lock as the comparison, so two threads arriving with the same new
        // digest send one notice. The lock ends before Notify because the callback may call back
        // into LoginUser, which takes this non-recursive mutex.
        m_loginDigest = digest;
    }
    CLoginEntries entries;
    WriteLoginEntries(sources, entries);
    Notify(KAVO_CONFIG_NOTICE_USER_RIGHTS, entries.empty() ? nullptr : entries.data(), int(entries.size()));
}

bool CConfigModule::SaveDevice(const tagSimDevice& device)
{
    if (device.id.empty() || device.name.empty())
        return false;
    const auto before = m_world->FindDevice(device.id);
    // A device is compared with its stored state before SetDevice replaces it. A new device,
    // another channel count or a different name at some position counts as a change; other channel
    // fields do not. The size test comes first because std::equal would otherwise read past a
    // shorter old list.
    const bool channelsChanged =
        !before || before->channels.size() != device.channels.size() ||
        !std::equal(device.channels.begin(), device.channels.end(), before->channels.begin(),
                    [](const tagSimChannel& a, const tagSimChannel& b) { return a.name == b.name; });
    m_world->SetDevice(device);
    ReportRightsChange();
    if (channelsChanged)
        Notify(KAVO_CONFIG_NOTICE_CHANNELS);
    return true;
}

void CConfigModule::AskDeviceLists()
{
    std::vector<std::string> vendors;
    for (const tagSimDevice& device : m_world->Devices())
        if (!device.manufacturer.empty() &&
            std::find(vendors.begin(), vendors.end(), device.manufacturer) == vendors.end())
            vendors.push_back(device.manufacturer);
    // One notice goes out per distinct manufacturer, in order of first appearance. The size
    // includes the terminating zero, so a three-byte name is sent as 4.
    for (std::string& vendor : vendors)
        Notify(KAVO_CONFIG_NOTICE_DEVICE_LIST, vendor.data(), int(vendor.size() + 1));
}

// Records lie 196 bytes apart, so record 2 starts at byte 392, and the caller must supply count *
// 196 readable bytes.
void CConfigModule::TakeDeviceInfo(const BYTE* records, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const BYTE* record = records + std::size_t(i) * kDeviceInfoSize;
        // An id that fills all 32 bytes has no terminator, hence the bounded length.
        const std::string id(reinterpret_cast<const char*>(record), strnlen(reinterpret_cast<const char*>(record), 32));
        int32_t online;
        std::memcpy(&online, record + 168, 4);
        m_online[FromClientText(id.c_str())] = online != 0;
    }
}

int CConfigModule::AskDeviceConfig(const std::string& deviceId)
{
    const auto device = m_world->FindDevice(deviceId);
    if (!device)
        return 0;
    const int id = m_nextConfigId++;
    std::vector<BYTE> record(KAVO_CONFIG_ENTRY_SIZE, 0);
    PutInt(record.data(), 0, uint32_t(id));
    PutText(record.data(), 4, 64, device->id);
    PutText(record.data(), 76, 64, device->ipAddress);
    PutText(record.data(), 140, 64, device->name);
    // Remembered before the notice goes out, so a callback that answers at once through
    // TakeConfigAnswer finds its question.
    m_askedConfigs[id] = device->id;
    Notify(KAVO_CONFIG_NOTICE_CONFIG_INFO, record.data(), int(record.size()));
    return id;
}

bool CConfigModule::TakeConfigAnswer(const BYTE* record, int size)
{
    if (!record || size != KAVO_CONFIG_ENTRY_SIZE)
        return false;
    auto readInt = [record](int offset) {
        int32_t value;
        std::memcpy(&value, record + offset, 4);
        return value;
    };
    const auto asked = m_askedConfigs.find(readInt(0));
    if (asked == m_askedConfigs.end())
        return false;
    // The id is copied because erasing the entry destroys the original string. With the entry
    // gone, a second answer to the same number is refused.
    const std::string deviceId = asked->second;
    m_askedConfigs.erase(asked);
    m_configAnswers[deviceId] = {readInt(4568), readInt(208), readInt(2260)};
    // Called after the answer is stored, so the listener can already fetch it with ConfigAnswer.
    if (m_answerListener)
        m_answerListener(deviceId);
    return true;
}

std::optional<CConfigModule::tagConfigAnswer> CConfigModule::ConfigAnswer(const std::string& deviceId) const
{
    const auto it = m_configAnswers.find(deviceId);
    return it == m_configAnswers.end() ? std::nullopt : std::optional<tagConfigAnswer>(it->second);
}

void CConfigModule::SetAnswerListener(std::function<void(const std::string&)> listener)
{
    m_answerListener = std::move(listener);
}

std::optional<bool> CConfigModule::IsOnline(const std::string& id) const
{
    const auto it = m_online.find(id);
    // An empty result means no record has named this id, which differs from false, reported as
    // offline.
    return it == m_online.end() ? std::nullopt : std::optional<bool>(it->second);
}

bool CConfigModule::RemoveDevice(const std::string& id)
{
    if (!m_world->RemoveDevice(id))
        return false;
    ReportRightsChange();
    return true;
}

bool CConfigModule::SaveUser(const tagSimUser& user)
{
    if (user.name.empty() || user.password.size() > kMaxPassword)
        return false;
    m_world->SetUser(user);
    // Changed grants of the logged-in user lead to a notice; a new password alone does not, since
    // the entries are built without it.
    ReportRightsChange();
    return true;
}

bool CConfigModule::RemoveUser(const std::string& name)
{
    if (!m_world->RemoveUser(name))
        return false;
    ReportRightsChange();
    return true;
}
