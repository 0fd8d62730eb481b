#include "organisation/model/OrgDirectoryPart.h"

#include "core/context/CommonData.h"
#include "organisation/model/OrganizationDirectory.h"

std::unique_ptr<IOrgDirectoryService> CreateOrganizationDirectory(CCommonData& context)
{
    return std::make_unique<COrganizationDirectory>([&context] { return context.m_dorvan; });
}

COrganizationDirectory* GetOrgDirectory(const CCommonData* context)
{
    return context ? dynamic_cast<COrganizationDirectory*>(context->GetDirectory()) : nullptr;
}
