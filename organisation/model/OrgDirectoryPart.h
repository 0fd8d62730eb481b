#pragma once

#include <memory>

class CCommonData;
class COrganizationDirectory;
class IOrgDirectoryService;
class IOrganisationFill;

// How the context gets its organisation directory: the creator for
// tagContextParts::createDirectory. The directory asks the context for the
// device service at each use, since the module is created after it.
std::unique_ptr<IOrgDirectoryService> CreateOrganizationDirectory(CCommonData& context);

// The context's directory; null without a context or a directory.
COrganizationDirectory* GetOrgDirectory(const CCommonData* context);

// The router's reload of the context's directory (tagRouterParts::startReload):
// the module fills on a thread of its own; none without a directory.
std::unique_ptr<IOrganisationFill> StartDirectoryReload(CCommonData& context);
