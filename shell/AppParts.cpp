#include "shell/AppParts.h"

#include "core/CommonData.h"
#include "core/EventRouting.h"
#include "core/VideoRequestQueue.h"
#include "organisation/OrgDirectoryPart.h"
#include "organisation/OrganizationDirectory.h"
#include "toolkit/SkinTables.h"

#include <memory>
#include <utility>

tagContextParts MakeContextParts(tagAppHooks hooks)
{
    tagContextParts parts;
    parts.createDirectory = &CreateOrganizationDirectory;
    parts.createVideoQueue = &CreateVideoRequestQueue;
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
        return std::make_unique<CEventRouting>(context, std::move(router));
    };
    parts.clearSkinImageTable = &ClearSkinImageTable;
    return parts;
}
