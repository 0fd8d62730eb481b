#include "organisation/model/OrgDirectoryPart.h"

#include "core/context/CommonData.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/OrganizationFill.h"


std::unique_ptr<IOrgDirectoryService> CreateOrganizationDirectory(CCommonData& context)
{
    return std::make_unique<COrganizationDirectory>([&context] { return context.m_dorvan; });
}

COrganizationDirectory* GetOrgDirectory(const CCommonData* context)
{
    return context ? dynamic_cast<COrganizationDirectory*>(context->GetDirectory()) : nullptr;
}

std::unique_ptr<IOrganisationFill> StartDirectoryReload(CCommonData& context)
{
    COrganizationDirectory* directory = GetOrgDirectory(&context);
    // The fill's thread may outlive the context: it is handed the module
    // behind the door, which the end leaves while a fill runs. The door
    // passes a fill on as it is.
    return directory ? std::make_unique<COrganizationFill>(*directory, context.GetRequestDoor().Module()) : nullptr;
}
