#pragma once

// What the alarm editors read of the application object (a cast of
// AfxGetApp()): the bank-terminal option, which shows the global alarm
// settings' "iDmsAlarm" tab.
class IAlarmAppOptions
{
public:
    virtual ~IAlarmAppOptions() = default;
    virtual bool IsIDmsEnabled() const = 0;
};
