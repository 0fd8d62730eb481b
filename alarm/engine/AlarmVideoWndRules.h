#pragma once

// The decisions of the alarm video pop-up without its window: the kind text
// of a queued alarm, the device-service alarm type a confirmation carries,
// the engine event that ends the alarm, the pane jobs of the video request
// queue and the steps through the queue.

#include "core/events/AlarmCommand.h"
#include "core/events/VideoRequest.h"
#include "core/roles/AlarmVideoItem.h"

// The language key of an item's kind: 1 "Video Lose", 2 "VideoCover",
// 3 "Moving Detect", 4 "OuterAlarm" ("HostAlarm" from an alarm host),
// 5 "Discon"; empty for any other kind.
const wchar_t* AlarmVideoKindKey(int kind, int deviceClass);

// The device service's alarm type of an item's kind: 1 -> 1, 2 -> 4, 3 -> 3,
// 4 -> 2, 5 -> 7, others 0.
int AlarmTypeOfVideoKind(int kind);

// The engine event that ends the item's alarm (type 100, occurrence 3).
tagAlarmCommand MakeAlarmVideoEndEvent(const tagAlarmVideoItem& item);

// A job of the video request queue for one pane: kind 1, priority 8, the
// main stream; open jobs carry the preset.
tagVideoRequest MakeAlarmPaneJob(int paneHandle, const char* deviceId, int channel, int preset, bool open);

// The row a step moves to from the current one in a queue of count rows,
// or -1 when it does not move: up only from a row above 0, down only from a
// current row above the last.
int StepAlarmVideoRow(int current, int count, int delta);
