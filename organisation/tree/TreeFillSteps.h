#pragma once

#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeFill.h"
#include "organisation/tree/MyTreeCtrl.h"
#include "platform/win/CString.h"

// Shared steps of the tree filling (DeviceTreeFill*.cpp).

// Reuses the item where the next child belongs (after previous, else the
// parent's first child) or appends one; sets text, images and the node as
// item data. 0 when the control cannot insert.
HTREEITEM PlaceTreeItem(CMyTreeCtrl& tree, HTREEITEM parent, HTREEITEM previous, const CString& text,
                        int image, CFLXmlNode* node);
// Deletes every item after last under parent (all of them when last is 0).
void DeleteLeftoverItems(CMyTreeCtrl& tree, HTREEITEM parent, HTREEITEM last);

// Whether an iDms channel passes the alarm test and has any of its three rights.
bool IDmsChannelListed(const CFLiDms& unit, const CFLiDmsChannel& channel, int alarmOnly);
