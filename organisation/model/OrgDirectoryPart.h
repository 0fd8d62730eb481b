#pragma once

#include <memory>

class CCommonData;
class COrganizationDirectory;
class IOrgDirectoryService;

// How the context gets its organisation directory: the creator for
// tagContextParts::createDirectory. The directory asks the context for the
// device service at each use, since the module is created after it.
std::unique_ptr<IOrgDirectoryService> CreateOrganizationDirectory(CCommonData& context);

// The context's directory; null without a context or a directory.
COrganizationDirectory* GetOrgDirectory(const CCommonData* context);
