#pragma once

#include "platform/win/CString.h"

// The application object as the local recordings page reads it: the four
// folders it searches (voice talk, local recordings, snapshots, downloads),
// the login's name and whether it holds every right.
class ILocalRecordingsApp
{
public:
    virtual ~ILocalRecordingsApp() = default;
    virtual CString GetTalkFolder() const = 0;
    virtual CString GetRecordFolder() const = 0;
    virtual CString GetPictureFolder() const = 0;
    virtual CString GetDownloadFolder() const = 0;
    virtual CString GetLoginUserName() const = 0;
    virtual bool LoginHasAllRights() const = 0;
};
