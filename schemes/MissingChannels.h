#pragma once

// The channels of a task that the organisation does not hold (a task written
// before the platform renumbered or removed them): what the task editor and
// the runner tell the operator about them, once for all of them.

#include "platform/win/CString.h"

#include <vector>

struct tagMissingChannel
{
    int window = 0; // 1-based
    int channelId = 0;
};

// The notice: the heading, the task's name, one line per window with the ids
// of its missing channels in rotation order ("Window:%d" translated), then
// the closing line (already translated). A long list is cut with "...".
CString MissingChannelsNotice(const CString& task, const std::vector<tagMissingChannel>& missing,
                              const CString& closing);
