#pragma once

#include "platform/win/CString.h"

// The application object as the download page sees it: the workstation's
// download folder (each user has a folder below it).
class IDownloadFolderApp
{
public:
    virtual ~IDownloadFolderApp() = default;
    virtual CString GetDownloadPath() const = 0;
};
