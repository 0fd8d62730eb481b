#pragma once

#include "shell/LocalSetSave.h"

#include "platform/win/CString.h"

#include <utility>
#include <vector>

// What the local settings dialog reads of the program and where its save
// lands. The program hands the application object (LocalSetAppLink.cpp);
// tests hand their own.
class ILocalSetHost
{
public:
    virtual ~ILocalSetHost() = default;
    virtual CLocalSettings& Settings() = 0;
    // Ending with its separator.
    virtual CString ProgramFolder() const = 0;
    // "KSoft_Config.ini" [Hide] "MaxScreen".
    virtual int MaxScreen() const = 0;
    virtual int MonitorCount() const = 0;
    // The plan scheme's tasks in order: id and name.
    virtual std::vector<std::pair<int, CString>> Tasks() const = 0;
    // The language the next start takes (1 to 8): a choice made since this
    // start, here or in the bar's Language menu, stands until changed.
    virtual int Language() const = 0;
    // The control-keyboard reader holds a serial port: the number of ports found (at most 10), else -1.
    virtual int SerialPortCount() const = 0;
    // The device service's current transfer mode (0 without a module).
    virtual int CurrentTransferMode() const = 0;
    virtual ILocalSetTargets& Targets() = 0;
};

// The application object's host.
ILocalSetHost& AppLocalSetHost();
