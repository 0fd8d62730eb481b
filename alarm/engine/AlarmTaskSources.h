#pragma once

// The alarm sources an organisation node gives an alarm task: what the task
// editor's ">>" and double-click add. Window-free.

#include "alarm/engine/AlarmRecords.h"

#include <functional>
#include <vector>

class CFLXmlNode;

using SourceIdAllocator = std::function<int()>;

// True when the task already holds a source of this device, channel and kind.
bool HasSource(const tagAlarmTask& task, const tagAlarmParam& source);

// Appends the node's sources that the task does not hold yet, each with a
// fresh id from `alloc`. A device or iDms unit whose ids run out adds
// nothing of itself.
void CollectSources(CFLXmlNode* node, const tagAlarmTask& task, std::vector<tagAlarmParam>& out,
                    const SourceIdAllocator& alloc);
