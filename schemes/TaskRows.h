#pragma once

// The row editing of the task editor's channel list as plain functions over
// the rows: which tree leaf gives a row, and removing and moving the selected
// rows. The window reads its list into rows, applies one and writes them back.

#include "schemes/TaskChannelEntry.h"

class CFLXmlNode;

// A window holds at most this many channels.
inline constexpr int kTaskWindowRowLimit = 100;
// The dwell a new row starts with, in seconds.
inline constexpr int kTaskNewRowDwell = 20;

// The row of a tree leaf: a channel (its device is parentNode, the parent
// item's node) or a device of type exactly "IPC"; false for any other node.
// Column 0 is left to the caller's numbering.
bool MakeTreeLeafRow(CFLXmlNode* node, CFLXmlNode* parentNode, const tagTaskRowTexts& texts, tagTaskRow& row);

// Column 0 of every row: its position from 1.
void RenumberRows(std::vector<tagTaskRow>& rows);

// Deletes every selected row and selects the row now at the lowest deleted
// index (or the last row), renumbering. False when nothing was selected.
bool RemoveSelectedRows(std::vector<tagTaskRow>& rows);

// Each selected row moves one place up (down), in order, keeping its
// selection; a selected first (last) row stays and ends the walk. Column 0
// does not move. Returns the row to make visible, -1 when none.
int MoveSelectedRowsUp(std::vector<tagTaskRow>& rows);
int MoveSelectedRowsDown(std::vector<tagTaskRow>& rows);
