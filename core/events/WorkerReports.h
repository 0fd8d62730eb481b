#pragma once

#include "platform/dorvan/LogicMsg.h"

struct tagAlarmCommand;
struct tagVideoRequest;

// The callbacks through which the device service and the client's own
// worker threads report: each builds an event record and queues it in the
// context's event window, on the calling thread, and returns at once.

// Registered with IDorvan::SetMsgCallback; user is the context.
void DorvanEventCallback(const tagLogicMsg* record, void* user);
// The video request queue refused a job: event 1524.
void VideoQueueReport(const tagVideoRequest* job, int flag);
// A recording job found its channel not playing: event 1524.
void RecordServiceReport(int jobValue, int first, int second, const char* channelId);
// The alarm engine's notify callback.
void AlarmEngineReport(int code, const void* report, int value);

// The event records those callbacks queue.
tagLogicMsg BuildVideoQueueReport(const tagVideoRequest& job);
tagLogicMsg BuildRecordServiceReport(int jobValue, int first, int second, const char* channelId);
// For 1545 and 1552 with attached records, takes a block of NewMemory that
// the receiver frees.
tagLogicMsg BuildAlarmEngineReport(int code, const void* report, int value);
