#pragma once

// Steps the alarm dialogs' tests share over a test context: the alarm engine
// the context builder makes, run by the test without its worker thread, the
// admin login through the logic command path, the engine's cycles and the
// requests the dialogs posted to the stand-in device service.

#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/tests/SteppedAlarmEngine.h"
#include "core/context/CommonData.h"
#include "core/events/WorkerReports.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/World.h"
#include "testsupport/TestContext.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

// For the context builder: it makes a CSteppedAlarmEngine, remembered in
// `engine`.
inline std::function<void(tagContextParts&)> SteppedAlarmEngineMaker(CAlarmEngine*& engine)
{
    return [&engine](tagContextParts& parts) {
        parts.createAlarmEngine = [&engine](CCommonData&) -> std::unique_ptr<IAlarmEngineService> {
            auto made = std::make_unique<CSteppedAlarmEngine>();
            engine = made.get();
            return made;
        };
    };
}

// A world holding the admin user of LogInAsAdmin and department 1 "HQ".
inline std::shared_ptr<CSimWorld> AdminWorld()
{
    auto world = std::make_shared<CSimWorld>();
    world->SetUser({"admin", "admin", true, false, {}});
    world->SetDepartment({1, 0, "HQ"});
    return world;
}

// admin/admin at 127.0.0.1, then the organisation the world holds.
inline void LogInAsAdmin(CCommonData& context)
{
    SendAdminLogin(context);
    DorvanRunPending(StandIn(context));
    GetOrgDirectory(&context)->Reload();
}

// The engine's files go to `folder`, under the name LogInAsAdmin logs in with.
inline void StoreEngineFilesIn(CAlarmEngine& engine, const std::filesystem::path& folder)
{
    engine.SetStorageFolder((folder.wstring() + L"/").c_str());
    engine.SetUserName(L"127.0.0.1-admin");
}

// Until the engine has nothing left to do.
inline void RunEngineCycles(CAlarmEngine& engine)
{
    while (engine.RunCycle()) {
    }
}

// The requests with `code` posted to the device service.
inline std::vector<tagLogicMsg> PostedRequests(CCommonData& context, int code)
{
    std::vector<tagLogicMsg> found;
    for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(context)))
        if (request.code == code)
            found.push_back(request);
    return found;
}
