/*
 * Turns the windows shown in the live view into a new task of the scheme. A view window that the
 * running task covers takes over that task window's channels with their settings; the others get
 * channels derived from the streams playing in their pane. Both ways skip an id the target window
 * already holds, so one window does not list a channel twice.
 */
#include "schemes/SaveToTaskRules.h"

#include "core/roles/SaveToTaskTargets.h"
#include "organisation/model/FLChannel.h"
#include "organisation/model/FLDevice.h"
#include "organisation/model/OrganizationDirectory.h"
#include "schemes/MonitorScheme.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// What a channel taken from a playing stream gets: a dwell of 20 s, no preset.
constexpr int kPlayingDwell = 20;
constexpr int kNoPreset = -1;
// Stored with a channel to tell what its id refers to: a device's own id or a channel's id.
constexpr int kKindDevice = 2;
constexpr int kKindChannel = 3;

// Stops at the array's size, so a field filled to its last byte without a terminator is not read
// past its end.
std::string Field(const char* text, std::size_t bytes)
{
    return std::string(text, strnlen(text, bytes));
}

void CopyRunningWindow(CSchemeWindow& target, CSchemeTask& running, int taskWindow)
{
    // An index outside the slots or an empty slot gives a null source, and nothing is copied.
    CSchemeWindow* source = taskWindow >= 0 && taskWindow < kSchemeWindowSlots ? running.m_Windows[taskWindow] : nullptr;
    for (XMLChannel* channel = source ? source->GetFirstChannel() : nullptr; channel;
         channel = source->GetNextChannel())
        if (!target.HasChannel(channel->id))
            target.AddChannel(channel->id, channel->subStream, channel->timeSpan, channel->presetPos,
                              channel->devType);
}

void CopyPlayingStreams(CSchemeWindow& target, int pane, COrganizationDirectory* directory)
{
    std::vector<tagPlayInfo> entries;
    if (!directory || !pane || directory->GetWndPlayInfo(pane, entries) != 0)
        return;
    for (const tagPlayInfo& entry : entries) {
        CFLDevice* device = directory->FindDevice(Field(entry.deviceId, sizeof entry.deviceId).c_str());
        if (!device)
            continue;
        int id = 0;
        int kind = 0;
        // An "IPC" device is entered under its own device id, without a channel lookup; other
        // devices go by the channel the stream plays.
        if (Field(device->deviceType, sizeof device->deviceType) == "IPC") {
            id = std::atoi(Field(device->deviceId, sizeof device->deviceId).c_str());
            kind = kKindDevice;
        } else {
            CFLChannel* channel = directory->FindChannel(device, entry.channel);
            if (!channel)
                continue;
            char idText[16];
            // The lookup takes the id as text; the longest 32-bit value, "-2147483648", needs 12
            // bytes with its terminator.
            std::snprintf(idText, sizeof idText, "%d", channel->channelId);
            CFLXmlNode* parent = nullptr;
            CFLXmlNode* node = nullptr;
            if (directory->FindNodeWithParent(idText, kKindChannel, &parent, &node) == 1 && node) {
                id = dynamic_cast<CFLChannel*>(node) ? dynamic_cast<CFLChannel*>(node)->channelId : 0;
                kind = id ? kKindChannel : 0;
            }
        }
        if (target.HasChannel(id))
            continue;
        // The stream flag is the byte at offset 36 of the play entry.
        const auto flag = static_cast<unsigned char>(entry.stream & 0xFF);
        // Flag 0 is stored as subStream 1, other values as 0. Only the low byte counts: a stream
        // of 0x100 has flag 0 and gives 1.
        target.AddChannel(id, flag == 0 ? 1 : 0, kPlayingDwell, kNoPreset, kind);
    }
}

} // namespace

CSchemeTask* BuildTaskFromView(CMonitorScheme& scheme, const std::string& name, ISaveToTaskView& view,
                               COrganizationDirectory* directory)
{
    const int first = view.GetFirstVisibleWnd();
    // Tested before AddTask, so a view without windows leaves no empty task behind.
    if (first < 0)
        return nullptr;
    const int count = view.GetShownWndCount();
    CSchemeTask* task = scheme.AddTask(name.c_str(), count);
    if (!task)
        return nullptr;
    task->SetWindowCount(count);
    CSchemeTask* running = view.GetRunningTask();
    // With first 4 and count 4, slots 0 to 3 take view windows 4 to 7; windows beyond the slot
    // limit are left out.
    for (int k = 0; k < count && k < kSchemeWindowSlots; ++k) {
        CSchemeWindow* window = task->m_Windows[k];
        if (!window)
            continue;
        const int w = first + k;
        const int taskWindow = running ? view.GetRunningTaskWnd(w) : -1;
        // The task index alone decides: a covered window whose task window is empty stays empty
        // and does not fall back to the playing streams.
        if (running && taskWindow >= 0)
            CopyRunningWindow(*window, *running, taskWindow);
        else
            CopyPlayingStreams(*window, view.GetWndPane(w), directory);
    }
    return task;
}
