#pragma once

#include "platform/dorvan/LogicCodes.h"

// Command codes of the alarm engine (tagAlarmCommand::type).
enum AlarmEngineCommand : int
{
    kCmdLoadTasks = 1,
    kCmdSaveTasks = 2,
    kCmdRearmAll = 3,
    kCmdSwitchTask = 4,
    kCmdReportTreeTask = 5,
    kCmdShowTask = 6,
    kCmdSaveTasksQuiet = 7,
    kCmdRestartTask = 8,
    kCmdLoadGlobals = 10,
    kCmdSaveGlobals = 11,
    kCmdLoadRelations = 20,
    kCmdSaveRelations = 21,
    kCmdLoadPlans = 30,
    kCmdSavePlans = 31,
    kCmdSwitchPlan = 32,
    kCmdSavePlansQuiet = 33,
    kCmdRebuildSourceIds = 34,
    kCmdRebuildRelationIds = 35,
    kCmdAlarmEvent = 100,
    kCmdEndAlarms = 101,
    kCmdVideoClosed = 102,
    kCmdStopSound = 104,
    kCmdSaveDocument = 200,
    kCmdLoadDocument = 201,
    kCmdImportDone = 202,
    kCmdAlarmBatch = 300,
};

// Parts of command 200: which editor's change the save follows.
enum AlarmSavePart : int
{
    kSaveAligned = 0,   // the delayed save: plan entries aligned first, no report
    kSaveTasks = 1,
    kSavePlans = 2,
    kSaveGlobals = 3,
    kSaveRelations = 4,
};

// The engine's reports are the device-service event codes 1525 to 1552 of
// platform/dorvan/LogicCodes.h, routed by the event dispatcher.

// The engine's own device-tree task, never handed out to the editors.
constexpr int kTreeTaskId = 1000;
