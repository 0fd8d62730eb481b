#pragma once

// The device tip of an organisation tree's item (TVN_GETINFOTIP), copied
// into the notification's buffer, cut to its size with the closing zero.

#include "organisation/tree/MyTreeCtrl.h"
#include "platform/win/CommCtrl.h"

void AnswerDeviceTip(const CMyTreeCtrl& tree, NMHDR* header);
