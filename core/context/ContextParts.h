#pragma once

#include "core/context/ContextServices.h"
#include "core/events/EventRouter.h"
#include "core/roles/PeerWindows.h"

#include <functional>
#include <memory>
#include <string>

class CCommonData;

// How the context gets the services built in other folders. The application
// fills this before the context is first asked for; a creator left empty
// leaves that service out (its start and stop steps are skipped).
struct tagContextParts
{
    std::function<std::unique_ptr<IOrgDirectoryService>(CCommonData&)> createDirectory;
    std::function<std::unique_ptr<IVideoQueueService>(CCommonData&)> createVideoQueue;
    std::function<std::unique_ptr<IRecordPlanService>(CCommonData&)> createRecordService;
    std::function<std::unique_ptr<IAlarmEngineService>(CCommonData&)> createAlarmEngine;
    std::function<std::unique_ptr<IEventRouter>(CCommonData&)> createRouter;
    // Empties the slots of the built-in skin picture table at teardown (the
    // pictures belong to the picture cache).
    std::function<void()> clearSkinImageTable;
    // Where the request door's refusals go: the device-service log the log
    // window drains. Left empty, they go to the standard error.
    std::function<void(const std::string& line)> refusalLog;
    // The creators of windows owned across peer folders (PeerWindows.h).
    CPeerWindows peerWindows;
};
