/*
 * Carries a task's channels between the scheme's windows, a flat entry list and the display rows
 * of a single window. ReadTaskEntries flattens the task, WindowRows and StoreWindowRows take one
 * window to rows and back, and WriteTaskEntries adds the entries to a task. Order within a window
 * is the rotation order, and each step keeps it. Presets are recognised by their translated text,
 * so both row directions need the same tagTaskRowTexts.
 */
#include "schemes/TaskChannelEntry.h"

#include "organisation/model/FLChannel.h"
#include "organisation/model/FLDevice.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/CodePage.h"
#include "schemes/SchemeTask.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

template <std::size_t N>
CString FieldText(const char (&field)[N])
{
    return CString(kavo::ToWide(std::string_view(field, strnlen(field, N))).c_str());
}

CString Number(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

} // namespace

bool NameTaskEntry(tagTaskChannelEntry& entry, COrganizationDirectory* directory)
{
    const CString id = Number(entry.channelId);
    CFLXmlNode* parent = nullptr;
    CFLXmlNode* node = nullptr;
    const std::string idText = kavo::ToNarrow(id.GetString());
    if (!directory || directory->FindNodeWithParent(idText.c_str(), entry.kind, &parent, &node) != 1 || !node) {
        entry.deviceName = id;
        entry.channelName = id;
        return false;
    }
    entry.deviceName.Empty();
    entry.channelName.Empty();
    if (node->GetNodeType() == FL_NODE_CHANNEL) {
        entry.channelName = FieldText(dynamic_cast<CFLChannel*>(node)->channelName);
        // A parent that is not a device leaves the device name empty; the channel still counts as
        // found.
        if (auto* device = dynamic_cast<CFLDevice*>(parent))
            entry.deviceName = FieldText(device->deviceName);
    } else if (node->GetNodeType() == FL_NODE_DEVICE) {
        auto* device = dynamic_cast<CFLDevice*>(node);
        // A device of another type keeps both names empty but still returns true, so it is not
        // reported as missing.
        if (std::strcmp(device->deviceType, "IPC") == 0) {
            entry.deviceName = FieldText(device->deviceName);
            entry.channelName = entry.deviceName;
        }
    }
    return true;
}

// The walk uses each window's own cursor, so the name callback must not walk the same window's
// channels.
std::vector<tagTaskChannelEntry> ReadTaskEntries(CSchemeTask& task, const TaskEntryNamer& name)
{
    std::vector<tagTaskChannelEntry> entries;
    // Window numbers 1 to 100 map to slots 0 to 99; the second test holds the loop inside the
    // array when the task's count is larger.
    for (int w = 1; w <= task.windows && w <= kSchemeWindowSlots; ++w) {
        CSchemeWindow* window = task.m_Windows[w - 1];
        if (!window)
            continue;
        for (XMLChannel* channel = window->GetFirstChannel(); channel; channel = window->GetNextChannel()) {
            tagTaskChannelEntry entry;
            entry.window = w;
            entry.channelId = channel->id;
            entry.dwell = channel->timeSpan;
            entry.preset = channel->presetPos >= 1 && channel->presetPos <= 128 ? channel->presetPos : -1;
            entry.stream = channel->subStream;
            entry.kind = channel->devType;
            if (name)
                name(entry);
            entries.push_back(entry);
        }
    }
    return entries;
}

// Only appends: channels already in a window stay ahead of the new ones, so a caller that wants to
// replace them must clear the windows first.
void WriteTaskEntries(const std::vector<tagTaskChannelEntry>& entries, CSchemeTask& task, int lastWindow)
{
    for (int w = 1; w <= lastWindow && w <= kSchemeWindowSlots; ++w) {
        CSchemeWindow* window = task.m_Windows[w - 1];
        if (!window)
            continue;
        for (const tagTaskChannelEntry& entry : entries)
            if (entry.window == w)
                window->AddChannel(entry.channelId, entry.stream, entry.dwell, entry.preset, entry.kind);
    }
}

int LargestEntryWindow(const std::vector<tagTaskChannelEntry>& entries)
{
    int largest = 0;
    for (const tagTaskChannelEntry& entry : entries)
        largest = std::max(largest, entry.window);
    return largest;
}

std::vector<tagTaskRow> WindowRows(const std::vector<tagTaskChannelEntry>& entries, int window,
                                   const tagTaskRowTexts& texts)
{
    std::vector<tagTaskRow> rows;
    for (const tagTaskChannelEntry& entry : entries) {
        if (entry.window != window)
            continue;
        tagTaskRow row;
        row.cells[TASK_COL_NUMBER] = Number(static_cast<int>(rows.size()) + 1);
        row.cells[TASK_COL_DEVICE] = entry.deviceName;
        row.cells[TASK_COL_CHANNEL] = entry.channelName;
        row.cells[TASK_COL_ID] = Number(entry.channelId);
        row.cells[TASK_COL_DWELL] = Number(entry.dwell);
        row.cells[TASK_COL_PRESET] = entry.preset == -1 ? texts.nothing : Number(entry.preset);
        // The entry's own stream is not shown. StoreWindowRows stores 0, so a stream of 1 becomes
        // 0 after a trip through the rows.
        row.cells[TASK_COL_STREAM] = texts.major;
        row.kind = entry.kind;
        rows.push_back(row);
    }
    return rows;
}

void StoreWindowRows(std::vector<tagTaskChannelEntry>& entries, int window, const std::vector<tagTaskRow>& rows,
                     const tagTaskRowTexts& texts)
{
    // Storing window 1 into entries of windows 1, 2, 1 leaves the 2 in front and puts the new rows
    // behind it. The order between windows carries no meaning, since readers filter by window
    // number.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [window](const tagTaskChannelEntry& entry) { return entry.window == window; }),
                  entries.end());
    for (const tagTaskRow& row : rows) {
        tagTaskChannelEntry entry;
        entry.window = window;
        entry.deviceName = row.cells[TASK_COL_DEVICE];
        entry.channelName = row.cells[TASK_COL_CHANNEL];
        entry.channelId = CellNumber(row.cells[TASK_COL_ID]);
        entry.dwell = CellNumber(row.cells[TASK_COL_DWELL]);
        entry.preset = row.cells[TASK_COL_PRESET] == texts.nothing ? -1 : CellNumber(row.cells[TASK_COL_PRESET]);
        entry.stream = 0;
        entry.kind = row.kind;
        entries.push_back(entry);
    }
}

// Reading stops at the first character that is not a digit: "12s" gives 12, while "-5" and an
// empty cell give 0.
int CellNumber(const CString& text)
{
    const std::string narrow = kavo::ToNarrow(text.GetString());
    long value = 0;
    for (char c : narrow) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > 0x7FFFFFFF)
            return 0x7FFFFFFF;
    }
    return static_cast<int>(value);
}
