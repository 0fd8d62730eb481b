/*
 * Turns an alarm's linked channels into messages for a TV wall. Channels the user may not watch
 * are dropped, the number left is spread over the screens' windows, and each placement is written
 * into one screen message. Placements have to be filled in the order they were allocated, because
 * a shared position in the channel list moves on from message to message. The allocator also
 * changes the windows in use of the list it is given, so a later call with that list continues
 * from there. The send plan at the end is separate arithmetic on video panes.
 */
#include "alarm/centre/AlarmTvWallRules.h"

#include "alarm/centre/AlarmForwardRules.h"
#include "organisation/model/FLChannel.h"
#include "organisation/model/FLDevice.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/SourceAccess.h"
#include "platform/win/CodePage.h"
#include "tvwall/TNLVMSOperate.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr int kHostClass = 2;
constexpr int kExternalIndex = 4;
constexpr int kHostIndex = 6;
constexpr int kAlarmLinkage = 2;
constexpr int kScreenTimeSpan = 10;
constexpr size_t kAlarmIdChars = 255;

// Zeroing the whole target supplies the terminator, since at most N - 1 characters are copied. The
// source length is bounded by its own array, so a field filled to its last byte is not read past
// its end.
template <size_t N, size_t M>
void CopyBounded(char (&to)[N], const char (&from)[M])
{
    std::memset(to, 0, N);
    std::memcpy(to, from, std::min(N - 1, strnlen(from, M)));
}

bool HasFree(const tagCentreTvScreen& screen)
{
    return screen.inUse < screen.windowCount;
}

} // namespace

int VendorCode(const char* vendor)
{
    static constexpr struct
    {
        const char* text;
        int code;
    } kCodes[] = {{"dahua", 1}, {"hik", 2}, {"blue", 3}, {"axdh", 4}, {"axhk", 5}, {"dali", 6},
                  {"zl", 8},    {"xm", 9},  {"bk", 10},  {"qy", 11},  {"tvt", 12}};
    // The match is exact and case-sensitive, so "Dahua" gives 0. A null vendor fails each
    // comparison and ends at 0 too.
    for (const auto& entry : kCodes)
        if (vendor != nullptr && std::strcmp(vendor, entry.text) == 0)
            return entry.code;
    return 0;
}

std::string DottedAddress(uint32_t hostOrder)
{
    // Four numbers of up to three digits, three dots and the terminator take at most 16
    // characters.
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (hostOrder >> 24) & 0xFF, (hostOrder >> 16) & 0xFF,
                  (hostOrder >> 8) & 0xFF, hostOrder & 0xFF);
    return text;
}

int WallKindIndexOf(int alarmType, int deviceClass)
{
    const int before = ForwardIndexOf(alarmType, deviceClass).before;
    return deviceClass == kHostClass && before == kExternalIndex ? kHostIndex : before;
}

TOLBEX_DevInfo MakeTolbexDevInfo(const CFLDevice& device)
{
    TOLBEX_DevInfo info{};
    CopyBounded(info.vendor, device.manufacturer);
    CopyBounded(info.address, device.ipAddress);
    info.port = device.auxValue1;
    CopyBounded(info.text2, device.auxText1);
    CopyBounded(info.text3, device.auxText2);
    return info;
}

std::vector<tagCentreLinkedChannel> WatchedWallChannels(COrganizationDirectory& directory,
                                                        const std::vector<tagCentreLinkedChannel>& channels)
{
    std::vector<tagCentreLinkedChannel> watched;
    for (const tagCentreLinkedChannel& linked : channels) {
        CFLDevice* device = directory.FindDevice(linked.deviceId);
        // An unknown device is kept without asking for the live right; FillAlarmScreenOperate then
        // uses up a window for it and leaves that window empty.
        if (device == nullptr || CSourceAccess::LiveStream(*device, linked.channel)) {
            watched.push_back(linked);
            continue;
        }
        // The length is bounded by the field, because the id may fill it without a terminator.
        const std::string id(linked.deviceId, strnlen(linked.deviceId, sizeof linked.deviceId));
        std::fprintf(stderr, "alarm centre: linked channel %d of %s left off the wall: not the user's\n",
                     linked.channel, id.c_str());
    }
    return watched;
}

std::vector<tagScreenMessage> AllocateAlarmScreens(std::vector<tagCentreTvScreen>& screens,
                                                   const std::vector<bool>& usable, int linkedCount)
{
    std::vector<tagScreenMessage> messages;
    // A screen without windows could never take a channel: offering it would
    // allocate nothing and ask again for ever.
    auto offered = [&](size_t i) { return i < usable.size() && usable[i] && screens[i].windowCount > 0; };
    // Each pass yields one message and takes at least one channel off the remainder. One screen of
    // 4 free windows without alarms, given 10 channels, gets three messages of 4, 4 and 2 windows,
    // each from window 0, and ends with 2 in use.
    int remaining = linkedCount;
    while (remaining > 0) {
        tagScreenMessage message;
        bool chosen = false;
        // First choice is a screen with free windows and no alarms; its windows are filled behind
        // those already in use.
        for (size_t i = 0; i < screens.size() && !chosen; ++i)
            if (offered(i) && HasFree(screens[i]) && screens[i].alarms.empty()) {
                message.screen = i;
                message.start = screens[i].inUse;
                message.count = std::min(remaining, screens[i].windowCount - screens[i].inUse);
                chosen = true;
            }
        if (!chosen) {
            // Finds the first offered screen whose free state and alarm state are both as asked,
            // or -1.
            auto first = [&](bool free, bool withAlarms) -> std::ptrdiff_t {
                for (size_t i = 0; i < screens.size(); ++i)
                    if (offered(i) && HasFree(screens[i]) == free && screens[i].alarms.empty() != withAlarms)
                        return static_cast<std::ptrdiff_t>(i);
                return -1;
            };
            // This has to be known before the loop further down rewrites the windows in use.
            bool anyFree = false;
            for (size_t i = 0; i < screens.size(); ++i)
                anyFree = anyFree || (offered(i) && HasFree(screens[i]));
            // Refilling a full screen without alarms comes before sharing a screen that shows
            // alarms; a full screen with alarms is the last resort.
            std::ptrdiff_t candidate = first(false, false);
            if (candidate < 0)
                candidate = first(true, true);
            if (candidate < 0)
                candidate = first(false, true);
            // No screen can be offered at all, so the remaining channels stay unplaced and the
            // messages made so far are returned.
            if (candidate < 0)
                break;
            const auto c = static_cast<size_t>(candidate);
            // Screens before the candidate count as full and those after it as empty, so the next
            // pass can take a later screen without alarms. With two full screens of 4 windows, no
            // alarms and 6 channels, screen 0 is refilled with 4 and screen 1, now empty, takes
            // the other 2.
            for (size_t i = 0; i < screens.size(); ++i)
                if (i < c)
                    screens[i].inUse = screens[i].windowCount;
                else if (i > c)
                    screens[i].inUse = 0;
            tagCentreTvScreen& screen = screens[c];
            message.screen = c;
            // The screen is refilled from window 0 when no offered screen had room or when it is
            // itself full without alarms; otherwise the channels go behind the windows in use. The
            // candidate's own count is still untouched here.
            if (!anyFree || (!HasFree(screen) && screen.alarms.empty())) {
                message.start = 0;
                message.count = std::min(remaining, screen.windowCount);
            } else {
                message.start = screen.inUse;
                message.count = std::min(remaining, screen.windowCount - screen.inUse);
            }
        }
        // A refilled screen's windows in use are those just filled.
        screens[message.screen].inUse = message.start + message.count;
        remaining -= message.count;
        messages.push_back(message);
    }
    return messages;
}

std::string AlarmWallId(const std::string& userName, int kindIndex, int sequence, const char* timeText)
{
    // A null time leaves the last part empty, as in "user|4|12|". Anything over the limit is cut
    // from the end, so the time is shortened first.
    std::string id = userName + "|" + std::to_string(kindIndex) + "|" + std::to_string(sequence) + "|" +
                     std::string(timeText ? timeText : "");
    id.resize(kavo::CutLength(id, kAlarmIdChars));
    return id;
}

void FillAlarmScreenOperate(CTNLVMSOperate& message, COrganizationDirectory& directory,
                            const tagCentreTvScreen& screen, const tagScreenMessage& place,
                            const std::vector<tagCentreLinkedChannel>& channels, size_t& next,
                            const std::string& alarmId)
{
    message.SetWindowNum(screen.windowCount);
    message.SendType = VMS_SEND_ALARM_LINK;
    message.Alarm = kAlarmLinkage;
    std::snprintf(message.AlarmId, sizeof message.AlarmId, "%s", alarmId.c_str());
    message.SetScreenFlag(screen.output, true);
    // With start 2, count 3 and next at 4, channels 4, 5 and 6 go to windows 2, 3 and 4 and next
    // ends at 7. The position moves before any check, so a skipped channel uses up its window and
    // those after it keep theirs.
    for (int window = place.start; window < place.start + place.count && next < channels.size(); ++window) {
        const tagCentreLinkedChannel& linked = channels[next++];
        if (window >= kVmsOperateWindows || message.m_Windows[window] == nullptr)
            continue;
        CFLDevice* device = directory.FindDevice(linked.deviceId);
        if (device == nullptr)
            continue;
        const bool ipc = std::string_view(device->deviceType) == "IPC";
        CFLChannel* node = directory.FindChannel(device, linked.channel);
        if (node == nullptr)
            continue;
        // An IPC is addressed by its device id read as a number, any other device by the id of the
        // channel node. The title below follows the same split.
        const int id = ipc ? std::atoi(device->deviceId) : node->channelId;
        XMLProtocalChannel* channel =
            message.m_Windows[window]->AddChannel(id, 0, kScreenTimeSpan, -1, VendorCode(device->manufacturer));
        if (channel == nullptr)
            continue;
        channel->SetDeviceId(device->deviceId);
        channel->no = linked.channel;
        char title[64] = {};
        std::snprintf(title, sizeof title, "%s", ipc ? device->deviceName : node->channelName);
        channel->SetChlTitle(title);
    }
}

void FillReleaseScreenOperate(CTNLVMSOperate& message, const tagAlarmTvPlay& play)
{
    // Carries the window number, output and AlarmId kept with the play, but Alarm is 0 and no
    // channel is added.
    message.SetWindowNum(play.screenWindows);
    message.SendType = VMS_SEND_ALARM_LINK;
    message.Alarm = 0;
    std::snprintf(message.AlarmId, sizeof message.AlarmId, "%s", play.alarmId.c_str());
    message.SetScreenFlag(play.output, true);
}

tagSendSetPlan PlanAlarmSendSet(int scope, int method, bool singlePane, int firstVisible, int currentPane)
{
    tagSendSetPlan plan;
    int pane = firstVisible;
    int first = 0;
    if (scope == kSendScopeCurrent) {
        // The offset of the current pane from the first visible one: first visible 4 and current 6
        // give 2.
        first = currentPane - pane;
        pane = currentPane;
    }
    if (pane < 0)
        return plan;
    if (singlePane) {
        plan.windowCount = 1;
    } else if (scope == kSendScopeCurrent && method != kSendMethodAccede) {
        // Without the accede method the current pane goes alone into window 0, whatever its
        // offset.
        plan.windowCount = 1;
        first = 0;
    } else {
        // With accede the pane keeps its offset: at offset 2 the task has 3 windows and only
        // window 2 is filled. The other scopes fill 4 windows from the first visible pane.
        plan.windowCount = scope == kSendScopeCurrent ? 1 + first : 4;
    }
    plan.valid = true;
    plan.firstWindow = first;
    plan.firstPane = pane;
    return plan;
}
