#include "shell/AppParts.h"

#include "alarm/engine/AlarmEngine.h"
#include "core/context/CommonData.h"
#include "core/events/EventRouting.h"
#include "core/events/VideoRequestQueue.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "schemes/RecordPlanService.h"
#include "toolkit/SkinTables.h"
#include "tvwall/TNLAlarm.h"
#include "tvwall/TNLVMSOperate.h"

#include <memory>
#include <utility>

std::unique_ptr<ITunnelMessage> CreateTunnelMessage(int cmdType)
{
    switch (cmdType) {
    case TUNNEL_CMD_ALARM:
        return std::make_unique<CTNLAlarm>();
    case TUNNEL_CMD_ALARM_VERIFY:
        return std::make_unique<CTNLAlarmVerify>();
    case TUNNEL_CMD_VMS_OPERATE:
        return std::make_unique<CTNLVMSOperate>();
    default:
        return nullptr;
    }
}

tagContextParts MakeContextParts(tagAppHooks hooks)
{
    tagContextParts parts;
    parts.createDirectory = &CreateOrganizationDirectory;
    parts.createVideoQueue = &CreateVideoRequestQueue;
    parts.createRecordService = &CreateRecordPlanService;
    parts.createAlarmEngine = [](CCommonData&) -> std::unique_ptr<IAlarmEngineService> {
        return std::make_unique<CAlarmEngine>();
    };
    parts.createRouter = [hooks = std::move(hooks)](CCommonData& context) -> std::unique_ptr<IEventRouter> {
        tagRouterParts router;
        router.reloadOrganisation = [&context] {
            COrganizationDirectory* directory = GetOrgDirectory(&context);
            return directory ? directory->Reload() : -1;
        };
        router.onUserDeleted = hooks.onUserDeleted;
        router.logWindow = hooks.logWindow;
        router.layoutSetting = hooks.layoutSetting;
        router.lampSectionSwitches = hooks.lampSectionSwitches;
        router.getTunnelCmdType = &GetTunnelCmdType;
        router.createTunnelMessage = &CreateTunnelMessage;
        return std::make_unique<CEventRouting>(context, std::move(router));
    };
    parts.clearSkinImageTable = &ClearSkinImageTable;
    return parts;
}
