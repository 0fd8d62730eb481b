#pragma once

// What the live view's window recording reads of the application object.

#include "platform/win/CString.h"

class IWndRecordApp
{
public:
    virtual ~IWndRecordApp() = default;
    // The local settings' recording folder and minutes per file ("10".."120").
    virtual CString GetRecordPath() const = 0;
    virtual CString GetRecordMinutes() const = 0;
};
