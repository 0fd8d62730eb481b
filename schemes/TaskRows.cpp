/*
 * Turns tree nodes into list rows, and deletes, moves and numbers rows held in a vector. A new row
 * comes back with its number cell empty, so the caller appends it and then runs RenumberRows.
 * Removal renumbers by itself, while the two moves swap everything but the number cell and need no
 * renumbering.
 */
#include "schemes/TaskRows.h"

#include "organisation/model/FLChannel.h"
#include "organisation/model/FLDevice.h"
#include "platform/win/CodePage.h"

#include <cstring>
#include <string_view>
#include <utility>

namespace {

// strnlen stops at the array's end, so a field filled to its last byte without a terminator is
// still read within its bounds.
template <std::size_t N>
CString FieldText(const char (&field)[N])
{
    return CString(kavo::ToWide(std::string_view(field, strnlen(field, N))).c_str());
}

void SwapRowContent(tagTaskRow& a, tagTaskRow& b)
{
    // Starts past the number column, so numbers stay with their positions. The selected flag is
    // not swapped either; the two move functions set it themselves.
    for (int column = TASK_COL_DEVICE; column < TASK_COL_COUNT; ++column)
        std::swap(a.cells[column], b.cells[column]);
    std::swap(a.kind, b.kind);
}

} // namespace

bool MakeTreeLeafRow(CFLXmlNode* node, CFLXmlNode* parentNode, const tagTaskRowTexts& texts, tagTaskRow& row)
{
    if (!node)
        return false;
    // Resets the row before the node type is known, so a false return for an unsuitable node still
    // wipes what the caller had in it.
    row = tagTaskRow{};
    if (node->GetNodeType() == FL_NODE_CHANNEL) {
        auto* channel = dynamic_cast<CFLChannel*>(node);
        // The cast gives null for a null parent or one that is not a device, and the device cell
        // then stays empty.
        auto* device = dynamic_cast<CFLDevice*>(parentNode);
        row.cells[TASK_COL_DEVICE] = device ? FieldText(device->deviceName) : CString();
        row.cells[TASK_COL_CHANNEL] = FieldText(channel->channelName);
        row.cells[TASK_COL_ID].Format(L"%d", channel->channelId);
        row.kind = kTaskEntryChannel;
    } else if (node->GetNodeType() == FL_NODE_DEVICE) {
        auto* device = dynamic_cast<CFLDevice*>(node);
        if (std::strncmp(device->deviceType, "IPC", sizeof device->deviceType) != 0)
            return false;
        row.cells[TASK_COL_DEVICE] = FieldText(device->deviceName);
        row.cells[TASK_COL_CHANNEL] = row.cells[TASK_COL_DEVICE];
        row.cells[TASK_COL_ID] = FieldText(device->deviceId);
        row.kind = kTaskEntryDevice;
    } else {
        return false;
    }
    row.cells[TASK_COL_DWELL].Format(L"%d", kTaskNewRowDwell);
    row.cells[TASK_COL_PRESET] = texts.nothing;
    row.cells[TASK_COL_STREAM] = texts.major;
    return true;
}

void RenumberRows(std::vector<tagTaskRow>& rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].cells[TASK_COL_NUMBER].Format(L"%d", static_cast<int>(i) + 1);
}

bool RemoveSelectedRows(std::vector<tagTaskRow>& rows)
{
    int lowest = -1;
    // Walks from the end so that an erase shifts only rows already visited; the last index stored
    // is therefore the lowest one deleted.
    for (int i = static_cast<int>(rows.size()) - 1; i >= 0; --i) {
        if (!rows[i].selected)
            continue;
        rows.erase(rows.begin() + i);
        lowest = i;
    }
    if (lowest < 0)
        return false;
    if (!rows.empty()) {
        // Deleting rows 3 and 4 of five gives lowest 3 with three rows left, so row 2, the new
        // last one, is selected.
        const std::size_t select = std::min(static_cast<std::size_t>(lowest), rows.size() - 1);
        rows[select].selected = true;
    }
    RenumberRows(rows);
    return true;
}

int MoveSelectedRowsUp(std::vector<tagTaskRow>& rows)
{
    int visible = -1;
    // Going from the top keeps a block in order: with rows 1 and 2 selected, 1 swaps with 0 and
    // then 2 with 1.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].selected)
            continue;
        if (i == 0)
            return 0;
        SwapRowContent(rows[i], rows[i - 1]);
        rows[i].selected = false;
        rows[i - 1].selected = true;
        visible = static_cast<int>(i) - 1;
    }
    return visible;
}

int MoveSelectedRowsDown(std::vector<tagTaskRow>& rows)
{
    int visible = -1;
    // Goes from the bottom for the same reason: a selected neighbour below has already moved out
    // of the way.
    for (int i = static_cast<int>(rows.size()) - 1; i >= 0; --i) {
        if (!rows[i].selected)
            continue;
        if (i == static_cast<int>(rows.size()) - 1)
            return i;
        SwapRowContent(rows[i], rows[i + 1]);
        rows[i].selected = false;
        rows[i + 1].selected = true;
        visible = i + 1;
    }
    return visible;
}
