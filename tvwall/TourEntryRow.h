#pragma once

// A tour entry and its channel-list row from a device-tree item: a channel
// (its device and the device's department above it) or an "IPC" device (its
// department above it). Anything else gives nothing.

#include "tvwall/VmsSchemeStore.h"

#include "platform/win/CString.h"

#include <memory>

class CFLXmlNode;

struct tagTourRowTexts
{
    CString department;
    CString device;
    CString channel;
};

// The entry has the channel fields filled and a dwell of 20 seconds; the plan,
// screen, window and times are the caller's. Null when the item cannot be added.
std::unique_ptr<tagVmsLinkChannel> MakeTourEntry(CFLXmlNode* node, CFLXmlNode* parent, CFLXmlNode* grandParent,
                                                 tagTourRowTexts* texts);

inline constexpr int kTourNewEntryDwell = 20;
