/*
 * Works out what a right-click on a tree node offers, without showing anything. BuildTreeMenu
 * picks a builder by node kind; a channel is then split by its parent, so a server's channel ends
 * in the same popup as the server itself. The builders read device state, talk state and rights at
 * the moment of the call and keep nothing, so a menu describes only that moment. An empty result
 * means no popup at all, while a missing right on one entry usually leaves it listed but disabled.
 * The functions after BuildTreeMenu stand apart from it: they pack requests, parse a server id and
 * print a clock.
 */
#include "organisation/tree/DeviceTreeMenu.h"

#include "core/roles/WindowRights.h"
#include "organisation/model/SourceAccess.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeEnv.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int kTalkSettingUp = 1;

// Asks with channel -1 from both the IPC and the channel popup, so a channel shows the talk of its
// whole device. Without a live view the state is 0, which TalkEntry offers as a talk that can be
// started.
int TalkState(const tagTreeMenuSources& sources, const std::string& id)
{
    return sources.live ? sources.live->GetVoiceTalkState(id.c_str(), -1) : 0;
}

// The playback and map entries are offered as their windows open.
bool MayOpen(const tagTreeMenuSources& sources, GuardedWindow window)
{
    // Without an application there is nobody to ask about rights, so the entry is disabled rather
    // than offered.
    const IDeviceTreeApp* app = sources.app;
    return app && MayOpenWindow(window, false, [app](int byte) { return app->HasUserRight(byte); });
}

bool OnMap(const tagTreeMenuSources& sources, const std::string& id, int channel)
{
    return sources.map && sources.map->FindMapCamera(id.c_str(), channel);
}

// Position 0 of the IPC and device popups: talk is the device's control.
tagTreeMenuEntry TalkEntry(const CFLDevice& device, int talkState)
{
    // The right is tested before the state, so a user without control sees a disabled start entry
    // even while a talk is running. With the right, state 1 is the disabled connecting entry, 2
    // and above can be ended, and 0 or a negative state can be started.
    if (!CSourceAccess::Device(device, SourceUse::Control))
        return {ID_TREE_VOICE_TALK, L"StartVoiceTalk", false};
    if (talkState == kTalkSettingUp)
        return {ID_TREE_VOICE_TALK, L"VoiceTalkConning", false};
    if (talkState > 1)
        return {ID_TREE_VOICE_TALK, L"End VoiceTalk", true};
    return {ID_TREE_VOICE_TALK, L"Start VoiceTalk", true};
}

// Rebooting a device and setting its clock are its control, as talk is.
tagTreeMenuEntry RebootEntry(const CFLDevice& device, UINT command, bool rebooting)
{
    // A running reboot disables the entry whatever the rights are, so the right is only asked once
    // this is ruled out.
    if (rebooting)
        return {command, L"Rebooting", false};
    return {command, L"Reboot", CSourceAccess::Device(device, SourceUse::Control)};
}

tagTreeMenuEntry TimeEntry(const CFLDevice& device, UINT command)
{
    return {command, L"DevVerifyTime", CSourceAccess::Device(device, SourceUse::Control)};
}

std::optional<tagTreeMenu> IpcMenu(const CFLDevice& device, const tagTreeMenuSources& sources)
{
    COrganizationDirectory* directory = TreeDirectory();
    IDorvan* module = TreeModule();
    const std::string id = FieldText(device.deviceId);
    // State 0 alone refuses the popup here; OpenTreeNode is stricter and wants exactly 1.
    if (directory == nullptr || directory->GetDeviceState(id.c_str()) == 0 ||
        !CSourceAccess::Device(device, SourceUse::Live))
        return std::nullopt;
    const int talk = TalkState(sources, id);
    // Without a module both answers are false, so the entries read "Reboot" and "Login".
    const bool rebooting = module && module->IsDeviceRebooting(id.c_str());
    const bool loggedIn = module && module->IsDeviceLoggedIn(id.c_str());
    // Remote configuration is control, as talk is: offered only with it, and
    // only the "zl" makers have the configuration page.
    const bool configurable =
        CSourceAccess::Device(device, SourceUse::Control) && FieldText(device.manufacturer) == "zl";
    tagTreeMenu menu{TREE_POPUP_IPC,
                     {TalkEntry(device, talk),
                      {ID_TREE_ADD_FAVORITE, L"AddToFavorite", true},
                      TimeEntry(device, ID_TREE_IPC_TIME),
                      RebootEntry(device, ID_TREE_IPC_REBOOT, rebooting),
                      {ID_TREE_LOGIN, loggedIn ? L"Loginout" : L"Login", true},
                      {ID_TREE_CONFIG, L"ConfigControl", configurable},
                      {ID_TREE_GO_PLAYBACK, L"send_to_playback",
                       MayOpen(sources, GUARDED_PLAYBACK_PAGE) && CSourceAccess::Device(device, SourceUse::Playback)},
                      {ID_TREE_GO_EMAP, L"GoToEMap", MayOpen(sources, GUARDED_MAP) && OnMap(sources, id, 0)}}};
    // While a talk is being set up, reboot, login and configuration are locked. The indexes 3, 4
    // and 5 are the positions of those entries in the list above, so inserting or moving an entry
    // there means changing them here. The replacements also fix the labels: "Loginout" appears
    // even if the device was not reported as logged in.
    if (talk == kTalkSettingUp) {
        menu.entries[3] = {ID_TREE_IPC_REBOOT, L"Reboot", false};
        menu.entries[4] = {ID_TREE_LOGIN, L"Loginout", false};
        menu.entries[5] = {ID_TREE_CONFIG, L"ConfigControl", false};
    }
    return menu;
}

std::optional<tagTreeMenu> ServerMenu(const CFLServer& server)
{
    IDorvan* module = TreeModule();
    int state = 0;
    // The state counts only when the call returned 0, and only state 1 gives a popup.
    if (module == nullptr || module->GetServerState(FieldText(server.serverId).c_str(), &state) != 0 || state != 1)
        return std::nullopt;
    return tagTreeMenu{TREE_POPUP_ALARM, {{ID_TREE_STOP_OUTPUT, L"Stop", true}}};
}

std::optional<tagTreeMenu> ChannelMenu(const CFLChannel& channel, const tagTreeMenuSources& sources)
{
    // A null parent fails both casts and ends in no popup.
    if (auto* server = dynamic_cast<CFLServer*>(channel.parent))
        return ServerMenu(*server);
    auto* device = dynamic_cast<CFLDevice*>(channel.parent);
    COrganizationDirectory* directory = TreeDirectory();
    if (device == nullptr || directory == nullptr)
        return std::nullopt;
    const std::string id = FieldText(device->deviceId);
    const int n = channel.channelNumber;
    if (directory->GetDeviceState(id.c_str()) == 0 || !CSourceAccess::Channel(*device, n, SourceUse::Live))
        return std::nullopt;
    // Playback needs the right on the device and on the channel, while the popup itself asks for
    // live view on the channel only.
    const bool played = CSourceAccess::Device(*device, SourceUse::Playback) &&
                        CSourceAccess::Channel(*device, n, SourceUse::Playback);
    return tagTreeMenu{
        TREE_POPUP_DEVICE,
        {TalkEntry(*device, TalkState(sources, id)),
         {ID_TREE_ADD_FAVORITE, L"AddToFavorite", true},
         {ID_TREE_GO_PLAYBACK, L"send_to_playback",
          MayOpen(sources, GUARDED_PLAYBACK_PAGE) && played},
         {ID_TREE_GO_EMAP, L"GoToEMap", MayOpen(sources, GUARDED_MAP) && OnMap(sources, id, n)},
         {ID_TREE_PLAY_BY_SUB, L"playbysub", true}}};
}

} // namespace

std::optional<tagTreeMenu> BuildTreeMenu(CFLXmlNode* node, const tagTreeMenuSources& sources)
{
    switch (NodeKind(node)) {
    case FL_NODE_DEVICE: {
        auto* device = dynamic_cast<CFLDevice*>(node);
        if (device == nullptr)
            return std::nullopt;
        if (IsIpcDevice(device))
            return IpcMenu(*device, sources);
        // Devices that are not IPC get their popup without a state check, so it also opens for one
        // that is offline. Missing control then only disables the clock and reboot entries.
        IDorvan* module = TreeModule();
        const bool rebooting = module && module->IsDeviceRebooting(FieldText(device->deviceId).c_str());
        return tagTreeMenu{TREE_POPUP_DEPART,
                           {{ID_TREE_ADD_FAVORITE, L"AddToFavorite", true},
                            TimeEntry(*device, ID_TREE_DEPART_TIME),
                            RebootEntry(*device, ID_TREE_DEPART_REBOOT, rebooting)}};
    }
    case FL_NODE_CHANNEL:
        if (auto* channel = dynamic_cast<CFLChannel*>(node))
            return ChannelMenu(*channel, sources);
        return std::nullopt;
    case FL_NODE_SERVER:
        if (auto* server = dynamic_cast<CFLServer*>(node))
            return ServerMenu(*server);
        return std::nullopt;
    case FL_NODE_DEPARTMENT:
        return tagTreeMenu{TREE_POPUP_RECORD, {{ID_TREE_ADD_FAVORITE, L"AddToFavorite", true}}};
    default:
        return std::nullopt;
    }
}

tagLogicMsg MakeDeviceRequest(int code, const std::string& deviceId)
{
    tagLogicMsg request = MakeLogicMsg(code);
    request.SetDeviceId(deviceId);
    return request;
}

tagLogicMsg MakeStopOutputRequest(const std::string& serverId, const BYTE (&mask)[32])
{
    tagLogicMsg request = MakeLogicMsg(DORVAN_STOP_SERVER_OUTPUT);
    request.SetDeviceId(serverId);
    // The mask is binary and may hold zero bytes, so all 32 bytes are copied one by one; a string
    // copy would stop at the first zero. The array reference in the signature makes the compiler
    // refuse a buffer of another size.
    for (size_t i = 0; i < 32; ++i)
        reinterpret_cast<unsigned char*>(request.text)[i] = mask[i];
    return request;
}

std::optional<int> ParseServerId(const std::string& serverId)
{
    // Ten digits are enough for INT_MAX (2147483647) and keep the value far inside long long, so
    // strtoll cannot overflow. "2147483648" passes the length and digit tests and is turned away
    // by the range test; "-1" fails on its sign, and "007" gives 7.
    if (serverId.empty() || serverId.size() > 10)
        return std::nullopt;
    for (char c : serverId) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    const long long value = std::strtoll(serverId.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

CString FormatDeviceTime(int64_t seconds)
{
    // These values stay when the conversion fails, and the text is then "0000-00-00 -1:-1:-1".
    int year = 0, month = 0, day = 0, hour = -1, minute = -1, second = -1;
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&time, &local) != nullptr) {
        // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024-01.
        year = local.tm_year + 1900;
        month = local.tm_mon + 1;
        day = local.tm_mday;
        hour = local.tm_hour;
        minute = local.tm_min;
        second = local.tm_sec;
    }
    CString text;
    text.Format(L"%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return text;
}
