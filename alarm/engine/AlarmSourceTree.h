#pragma once

// The device tree the alarm editors and channel pickers pick sources from.

#include "platform/win/TreeCtrl.h"

class CMyTreeCtrl;

// Refilled from the organisation in alarm mode, every stream, every family;
// `content` as the tree fill takes it (1 channels only, 2 and 8 with alarm
// inputs, hosts and iDms units). A tree without a window is only cleared.
void RefillAlarmSourceTree(CMyTreeCtrl& tree, int content);

// The item Add works on: the selected one of the whole tree (a fill under
// way ends first); null, after the message asking the operator to select
// one, when none is.
HTREEITEM PickedTreeItem(CMyTreeCtrl& tree);

// The item whose label or icon is under the mouse, or null.
HTREEITEM TreeItemUnderCursor(CMyTreeCtrl& tree);
