/*
 * Carries the panel's session into a scheme as one configuration and back out again. Writing
 * clears the scheme first, so reading, which looks only at the first configuration, finds the
 * state last written. The layout travels as a plain number, which LayoutCommandOfSaved turns into
 * a menu command.
 */
#include "liveview/MonitorState.h"

#include "liveview/SplitLayouts.h"
#include "platform/win/CodePage.h"
#include "schemes/MonitorScheme.h"

#include <algorithm>
#include <cstring>

void WriteMonitorState(CMonitorScheme& scheme, const tagMonitorStateHeader& header,
                       const std::vector<std::vector<tagSavedChannel>>& windows)
{
    scheme.ClearConfigs();
    CSchemeConfig* config =
        scheme.AddConfig(header.name.c_str(), 100, header.id, header.type, header.firstWindow, header.layout);
    if (!config)
        return;
    config->SetWindowCount(kSavedWindows);
    // Windows past the 64th are dropped; a shorter list leaves the remaining windows without
    // channels.
    const int count = std::min(static_cast<int>(windows.size()), kSavedWindows);
    for (int i = 0; i < count; ++i) {
        for (const tagSavedChannel& saved : windows[i]) {
            XMLChannel* channel = config->m_Windows[i]->AddChannel(saved.id, saved.subStream, saved.timeSpan,
                                                                   saved.presetPos, saved.devType);
            if (!channel)
                continue;
            kavo::CopyNarrowToField(channel->deviceId, sizeof channel->deviceId, saved.deviceId);
            channel->no = saved.channel;
        }
    }
}

bool ReadMonitorState(CMonitorScheme& scheme, tagSavedMonitorState& state)
{
    CSchemeConfig* config = scheme.GetFirstConfig();
    if (!config)
        return false;
    // The name may fill its field with no terminator, so its length is bounded by the field.
    const CString name(kavo::ToWide(std::string(config->name, strnlen(config->name, sizeof config->name))).c_str());
    // With any other type, the task and plan members keep what the caller had in them.
    if (config->type == MONITOR_STATE_TASK) {
        state.taskName = name;
        state.taskId = config->id;
    } else if (config->type == MONITOR_STATE_PLAN) {
        state.planName = name;
        state.planId = config->id;
    }
    state.layout = config->num;
    state.firstWindow = config->wndNO;
    for (int i = 0; i < config->windows; ++i) {
        std::vector<tagSavedChannel> list;
        // The count comes from the scheme and may exceed 64; a window beyond the array is read as
        // one without channels.
        CSchemeWindow* window = i < kSavedWindows ? config->m_Windows[i] : nullptr;
        for (XMLChannel* channel = window ? window->GetFirstChannel() : nullptr; channel;
             channel = window->GetNextChannel()) {
            tagSavedChannel saved;
            saved.id = channel->id;
            saved.subStream = channel->subStream;
            saved.timeSpan = channel->timeSpan;
            saved.presetPos = channel->presetPos;
            saved.devType = channel->devType;
            saved.channel = channel->no;
            saved.deviceId = std::string(channel->deviceId, strnlen(channel->deviceId, sizeof channel->deviceId));
            list.push_back(std::move(saved));
        }
        // Stored even when empty, so a window saved without channels loses its older list.
        state.reopen[i] = std::move(list);
    }
    return true;
}

int LayoutCommandOfSaved(int layout)
{
    // Layout 1 skips the lookup and gets the first layout command, as does a count for which the
    // lookup gives 0.
    const int command = layout == 1 ? 0 : NormalLayoutCommand(layout);
    return command ? command : kFirstLayoutCommand;
}
